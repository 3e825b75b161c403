/// GTK's image loader for textures (a gdk-pixbuf module): image viewers and file choosers show a texture.

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "texture_image.h"

namespace {

// One texture being loaded: its bytes as they come, and whom to hand the picture.
struct Load {
    Bytes bytes;
    GdkPixbufModulePreparedFunc prepared;
    GdkPixbufModuleUpdatedFunc updated;
    gpointer user;
};

gpointer BeginLoad(GdkPixbufModuleSizeFunc, GdkPixbufModulePreparedFunc prepared,
                   GdkPixbufModuleUpdatedFunc updated, gpointer user, GError**) {
    return new Load{{}, prepared, updated, user};
}

gboolean LoadIncrement(gpointer context, const guchar* data, guint size, GError** error) {
    Load* load = static_cast<Load*>(context);
    // More than a texture holds is refused when it arrives, not after a file of any size is kept.
    if (load->bytes.size() + size > kTextureBytes) {
        g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                    "Not an FS5 texture: longer than %zu bytes", kTextureBytes);
        return FALSE;
    }
    load->bytes.insert(load->bytes.end(), data, data + size);
    return TRUE;
}

gboolean StopLoad(gpointer context, GError** error) {
    Load* load = static_cast<Load*>(context);
    ShownTexture shown;
    std::string message;
    std::vector<std::string> samples =
        ModuleSampleFolders((const void*)&StopLoad, VELTRIK_DATA_FROM_PIXBUF_LOADER);
    bool read = ShowTexture(load->bytes, samples, &shown, &message);
    if (read) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kTextureSide, kTextureSide);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int row = 0; row < kTextureSide; ++row) {
            for (int x = 0; x < kTextureSide; ++x) {
                const Rgb& colour = shown.palette[shown.At(x, row)];
                guchar* pixel = pixels + (size_t)row * stride + 3 * x;
                pixel[0] = colour.red;
                pixel[1] = colour.green;
                pixel[2] = colour.blue;
            }
        }
        if (load->prepared) load->prepared(pixbuf, nullptr, load->user);
        if (load->updated) load->updated(pixbuf, 0, 0, kTextureSide, kTextureSide, load->user);
        g_object_unref(pixbuf);
    } else {
        g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "Not an FS5 texture: %s",
                    message.c_str());
    }
    delete load;
    return read;
}

}  // namespace

extern "C" {

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
    module->begin_load = BeginLoad;
    module->load_increment = LoadIncrement;
    module->stop_load = StopLoad;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
    // A texture has no magic number: it is known by its name and type, never by its bytes.
    static GdkPixbufModulePattern signature[] = {{nullptr, nullptr, 0}};
    static gchar* mimeTypes[] = {(gchar*)"image/x-veltrik-r8", nullptr};
    static gchar* extensions[] = {(gchar*)"r8", nullptr};
    info->name = (gchar*)"r8";
    info->signature = signature;
    info->description = (gchar*)"FS5 texture";
    info->mime_types = mimeTypes;
    info->extensions = extensions;
    info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
    info->license = (gchar*)"MIT";
}

}  // extern "C"
