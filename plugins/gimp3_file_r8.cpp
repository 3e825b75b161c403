/// GIMP 3's file plug-in for textures: open a texture as an indexed image, export an image as a texture.

#include <libgimp/gimp.h>
#include <libgimp/gimpui.h>

#include "gimp_picture.h"

namespace {

// Registers two procedures with GIMP, one that opens a texture as an indexed image and one that
// writes an image as a texture. GIMP first asks QueryProcedures for the names, then
// CreateProcedure for the procedure behind a name, which ties it to OpenTexture or ExportImage.
// Both callbacks start GEGL, turn the GFile into a local path and leave decoding, palettes and
// writing to the shared texture code. A failure comes back as a false result with a message, which
// Failure turns into GIMP's error values. The callbacks keep no state between runs; the export
// choice travels in the procedure's config.
constexpr const char* kLoadProcedure = "file-veltrik-r8-load";
constexpr const char* kExportProcedure = "file-veltrik-r8-export";
constexpr const char* kBinary = "file-veltrik-r8";

std::vector<std::string> SampleFolders() { return ProgramSampleFolders(VELTRIK_DATA_FROM_PLUGIN); }

// The file's name is put in front of the message, which goes in through "%s" so that a percent
// sign in it is not read as a format. The returned values take over the GError, so it is not freed
// here.
GimpValueArray* Failure(GimpProcedure* procedure, GFile* file, const std::string& message) {
    GError* error = g_error_new(G_FILE_ERROR, G_FILE_ERROR_FAILED, "%s: %s", gimp_file_get_utf8_name(file),
                                message.c_str());
    return gimp_procedure_new_return_values(procedure, GIMP_PDB_EXECUTION_ERROR, error);
}

GimpValueArray* OpenTexture(GimpProcedure* procedure, GimpRunMode, GFile* file, GimpMetadata*,
                            GimpMetadataLoadFlags*, GimpProcedureConfig*, gpointer) {
    // GEGL must be started in the plug-in's own process before a babl format or a drawable's
    // buffer is used.
    gegl_init(nullptr, nullptr);
    // Null for a file with no local path, such as one on a remote share. The chain below then
    // stops at once and leaves the message empty, which is how the failure line knows to say "not
    // a local file".
    gchar* path = g_file_get_path(file);
    Bytes bytes;
    ShownTexture shown;
    std::string message;
    bool read = path && ReadInputFile(path, kTextureBytes + 1, &bytes, &message) &&
                ShowTexture(bytes, SampleFolders(), &shown, &message);
    g_free(path);
    if (!read) return Failure(procedure, file, message.empty() ? "not a local file" : message);

    // The image is made only once the texture and its palette are both in hand, so a failed read
    // leaves no half-made image in GIMP.
    GimpImage* image = gimp_image_new(kTextureSide, kTextureSide, GIMP_INDEXED);
    // The palette is handed over as one run of bytes starting at the first red. This holds only
    // while Palette is a flat array and Rgb is exactly red, green and blue, one byte each with no
    // padding.
    gimp_palette_set_colormap(gimp_image_get_palette(image), babl_format("R'G'B' u8"), &shown.palette[0].red,
                              sizeof shown.palette);
    gchar* name = g_file_get_basename(file);
    GimpLayer* layer = gimp_layer_new(image, name, kTextureSide, kTextureSide, GIMP_INDEXED_IMAGE, 100,
                                      gimp_image_get_default_new_layer_mode(image));
    g_free(name);
    gimp_image_insert_layer(image, layer, nullptr, 0);
    // Rows come out top-down: image row 0 is texture row 255, and texture row 0 ends up at the
    // bottom of the image.
    Bytes rows = shown.PictureIndices();
    GeglBuffer* buffer = gimp_drawable_get_buffer(GIMP_DRAWABLE(layer));
    // The null format means the buffer's own, so the bytes go in as palette indices with no colour
    // conversion. The layer has no alpha, hence one byte a pixel, as in `rows`.
    gegl_buffer_set(buffer, GEGL_RECTANGLE(0, 0, kTextureSide, kTextureSide), 0, nullptr, rows.data(),
                    GEGL_AUTO_ROWSTRIDE);
    // Letting go of the buffer sends its pixels back to GIMP, so it has to happen before the
    // procedure returns.
    g_object_unref(buffer);

    GimpValueArray* results = gimp_procedure_new_return_values(procedure, GIMP_PDB_SUCCESS, nullptr);
    // Value 0 is the status, so the image is value 1.
    GIMP_VALUES_SET_IMAGE(results, 1, image);
    return results;
}

// The drawable as the converter's picture: its colour map and indices when indexed, else its colours.
Picture PictureOf(GimpImage* image, GimpDrawable* drawable) {
    // For a drawable that is not indexed, the map stays null and the count 0, and the null map is
    // what makes PictureOfBuffer read true colours instead of indices.
    gint colours = 0;
    gsize mapBytes = 0;
    guint8* map = gimp_drawable_is_indexed(drawable)
                      ? gimp_palette_get_colormap(gimp_image_get_palette(image), babl_format("R'G'B' u8"),
                                                  &colours, &mapBytes)
                      : nullptr;
    // PictureOfBuffer releases the buffer itself, so it must not be unreferenced here. The picture
    // copies the colours it needs, which lets the map be freed straight after.
    Picture picture =
        PictureOfBuffer(gimp_drawable_get_buffer(drawable), gimp_drawable_get_width(drawable),
                        gimp_drawable_get_height(drawable), map, colours, gimp_drawable_has_alpha(drawable));
    g_free(map);
    return picture;
}

GimpValueArray* ExportImage(GimpProcedure* procedure, GimpRunMode mode, GimpImage* image, GFile* file,
                            GimpExportOptions* options, GimpMetadata*, GimpProcedureConfig* config,
                            gpointer) {
    gegl_init(nullptr, nullptr);
    // Only an interactive run shows the dialog, which stores the user's choices in `config`. Other
    // runs use the config as the caller filled it. Cancelling returns before the image is copied
    // or a file touched.
    if (mode == GIMP_RUN_INTERACTIVE) {
        gimp_ui_init(kBinary);
        GtkWidget* dialog = gimp_export_procedure_dialog_new(GIMP_EXPORT_PROCEDURE(procedure), config, image);
        gimp_procedure_dialog_fill(GIMP_PROCEDURE_DIALOG(dialog), nullptr);
        bool run = gimp_procedure_dialog_run(GIMP_PROCEDURE_DIALOG(dialog));
        gtk_widget_destroy(dialog);
        if (!run) return gimp_procedure_new_return_values(procedure, GIMP_PDB_CANCEL, nullptr);
    }
    // Layers and masks flattened into one drawable on a copy, as for every format of one layer.
    GimpExportReturn flattened = gimp_export_options_get_image(options, &image);
    // `image` may by now point at the flattened copy, so the layers are read from it after that
    // call. The array is freed but its layers are not, as they belong to the image.
    GimpLayer** layers = gimp_image_get_layers(image);
    Picture picture = PictureOf(image, GIMP_DRAWABLE(layers[0]));
    g_free(layers);
    // Only GIMP_EXPORT_EXPORT means that a copy was made. With another result `image` is still the
    // user's own and must not be deleted. The pixels are already in `picture`, so the copy is no
    // longer needed.
    if (flattened == GIMP_EXPORT_EXPORT) gimp_image_delete(image);

    // Must be a gboolean: g_object_get writes an int through the pointer, which would overrun a
    // C++ bool.
    gboolean paletteBeside = FALSE;
    g_object_get(config, "palette-beside", &paletteBeside, nullptr);
    gchar* path = g_file_get_path(file);
    // Set beforehand because a null path ends the chain below before ExportTexture can give a
    // message.
    std::string message = path ? "" : "not a local file";
    bool written = path && ExportTexture(picture, SampleFolders(), path, paletteBeside, &message);
    g_free(path);
    if (!written) return Failure(procedure, file, message);
    return gimp_procedure_new_return_values(procedure, GIMP_PDB_SUCCESS, nullptr);
}

// The part common to both procedures. The cast to GimpFileProcedure works for each, as load and
// export procedures both derive from it. The extension is given without its dot.
void Describe(GimpProcedure* procedure, const char* blurb, const char* help) {
    gimp_procedure_set_menu_label(procedure, "FS5 texture");
    gimp_procedure_set_documentation(procedure, blurb, help, nullptr);
    gimp_procedure_set_attribution(procedure, "Veltrik developers", "Veltrik developers", "2027");
    GimpFileProcedure* fileProcedure = GIMP_FILE_PROCEDURE(procedure);
    gimp_file_procedure_set_format_name(fileProcedure, "FS5 texture");
    gimp_file_procedure_set_mime_types(fileProcedure, "image/x-veltrik-r8");
    gimp_file_procedure_set_extensions(fileProcedure, "r8");
}

// GIMP frees the list and its strings, so the constant names are handed over as copies.
GList* QueryProcedures(GimpPlugIn*) {
    return g_list_append(g_list_append(nullptr, g_strdup(kLoadProcedure)), g_strdup(kExportProcedure));
}

// The names compared here must be the ones QueryProcedures gives out. Another name gets null.
GimpProcedure* CreateProcedure(GimpPlugIn* plugIn, const gchar* name) {
    if (g_strcmp0(name, kLoadProcedure) == 0) {
        GimpProcedure* procedure =
            gimp_load_procedure_new(plugIn, name, GIMP_PDB_PROC_TYPE_PLUGIN, OpenTexture, nullptr, nullptr);
        Describe(procedure, "Opens an FS5 texture",
                 "Opens a texture (.R8: 256 x 256 palette indices) as an indexed image in the palette the "
                 "texture editor's settings name, else the sample palette.");
        return procedure;
    }
    if (g_strcmp0(name, kExportProcedure) == 0) {
        GimpProcedure* procedure = gimp_export_procedure_new(plugIn, name, GIMP_PDB_PROC_TYPE_PLUGIN, FALSE,
                                                             ExportImage, nullptr, nullptr);
        // The star takes in the variants with alpha. Greyscale is not listed, so the export is not
        // offered for such images as they are.
        gimp_procedure_set_image_types(procedure, "INDEXED*, RGB*");
        Describe(
            procedure, "Exports an FS5 texture",
            "Writes a 256 x 256 image as a texture (.R8). An indexed image in the editor's palette keeps "
            "its indices; other colours take the nearest palette colour.");
        // Neither layers nor alpha are claimed, so GIMP merges and flattens the image before
        // ExportImage reads its first layer. The cast is needed because joining two enum values
        // with | gives an int in C++.
        gimp_export_procedure_set_capabilities(
            GIMP_EXPORT_PROCEDURE(procedure),
            GimpExportCapabilities(GIMP_EXPORT_CAN_HANDLE_RGB | GIMP_EXPORT_CAN_HANDLE_INDEXED), nullptr,
            nullptr, nullptr);
        // ExportImage reads this argument by the same name, "palette-beside", so the two strings
        // must change together. The dialog shows it too, as it is filled with all the arguments.
        gimp_procedure_add_boolean_argument(
            procedure, "palette-beside", "Write the colour map as the texture's _palette beside it",
            "Write the colour map as NAME.PAL beside the texture and keep the indices as they stand", FALSE,
            G_PARAM_READWRITE);
        return procedure;
    }
    return nullptr;
}

}  // namespace

// The plug-in's GObject type, as GIMP 3 asks of every plug-in.
struct TexturePlugIn {
    // GObject treats a pointer to this struct as a pointer to its parent, so the parent must stay
    // the first member. The same goes for the class struct.
    GimpPlugIn parent;
};
struct TexturePlugInClass {
    GimpPlugInClass parent;
};
// Defines texture_plug_in_get_type and expects functions named texture_plug_in_class_init and
// texture_plug_in_init, which is why the empty init below has to exist.
G_DEFINE_TYPE(TexturePlugIn, texture_plug_in, GIMP_TYPE_PLUG_IN)

static void texture_plug_in_class_init(TexturePlugInClass* type) {
    GimpPlugInClass* plugIn = GIMP_PLUG_IN_CLASS(type);
    plugIn->query_procedures = QueryProcedures;
    plugIn->create_procedure = CreateProcedure;
    plugIn->set_i18n = nullptr;  // the plug-in's texts are in English only
}

static void texture_plug_in_init(TexturePlugIn*) {}

GIMP_MAIN(texture_plug_in_get_type())
