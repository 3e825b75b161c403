/// GIMP 2.10's file plug-in for textures: open a texture as an indexed image, export an image as a texture.

#include <libgimp/gimp.h>
#include <libgimp/gimpui.h>

#include "gimp_picture.h"

namespace {

// Query registers the procedures under these names and Run compares against them to choose its
// work. The export name is also the key under which the last choices are stored.
constexpr const char* kLoadProcedure = "file-veltrik-r8-load";
constexpr const char* kExportProcedure = "file-veltrik-r8-save";
constexpr const char* kBinary = "file-veltrik-r8";

// Whether the last export wrote the colour map beside the texture; kept by GIMP between exports.
struct ExportChoices {
    // The struct is stored and fetched as raw bytes, so it must hold plain values only, no
    // pointers or strings.
    gint32 paletteBeside = 0;
};

std::vector<std::string> SampleFolders() { return ProgramSampleFolders(VELTRIK_DATA_FROM_PLUGIN); }

// GIMP calls this to learn what the plug-in offers. Run reads its arguments by position, so the
// order in the tables below is binding: the file name is argument 1 for loading and 3 for
// exporting.
void Query() {
    static const GimpParamDef loadArguments[] = {
        {GIMP_PDB_INT32, (gchar*)"run-mode",
         (gchar*)"The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"},
        {GIMP_PDB_STRING, (gchar*)"filename", (gchar*)"The name of the texture to open"},
        {GIMP_PDB_STRING, (gchar*)"raw-filename", (gchar*)"The name as the user typed it"},
    };
    static const GimpParamDef loadResults[] = {{GIMP_PDB_IMAGE, (gchar*)"image", (gchar*)"The opened image"}};
    gimp_install_procedure(kLoadProcedure, "Opens an FS5 texture",
                           "Opens a texture (.R8: 256 x 256 palette indices) as an indexed image in the "
                           "palette the texture editor's settings name, else the sample palette.",
                           "Veltrik developers", "Veltrik developers", "2027", "FS5 texture", nullptr,
                           GIMP_PLUGIN, G_N_ELEMENTS(loadArguments), G_N_ELEMENTS(loadResults), loadArguments,
                           loadResults);
    gimp_register_file_handler_mime(kLoadProcedure, "image/x-veltrik-r8");
    // The handlers refer to a procedure by name, so each is registered after the procedure is
    // installed.
    gimp_register_load_handler(kLoadProcedure, "r8", "");

    static const GimpParamDef exportArguments[] = {
        {GIMP_PDB_INT32, (gchar*)"run-mode",
         (gchar*)"The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"},
        {GIMP_PDB_IMAGE, (gchar*)"image", (gchar*)"The image to export"},
        {GIMP_PDB_DRAWABLE, (gchar*)"drawable", (gchar*)"The drawable to export"},
        {GIMP_PDB_STRING, (gchar*)"filename", (gchar*)"The name of the texture to write"},
        {GIMP_PDB_STRING, (gchar*)"raw-filename", (gchar*)"The name as the user typed it"},
        {GIMP_PDB_INT32, (gchar*)"palette-beside",
         (gchar*)"Write the colour map as the texture's palette (NAME.PAL beside it) and keep the indices "
                 "(0, 1)"},
    };
    // The type list accepts indexed and RGB images, with or without alpha; greyscale is not among
    // them. The export has no results of its own beyond the status.
    gimp_install_procedure(kExportProcedure, "Exports an FS5 texture",
                           "Writes a 256 x 256 image as a texture (.R8). An indexed image in the editor's "
                           "palette keeps its indices; other colours take the nearest palette colour.",
                           "Veltrik developers", "Veltrik developers", "2027", "FS5 texture",
                           "INDEXED*, RGB*", GIMP_PLUGIN, G_N_ELEMENTS(exportArguments), 0, exportArguments,
                           nullptr);
    gimp_register_file_handler_mime(kExportProcedure, "image/x-veltrik-r8");
    gimp_register_save_handler(kExportProcedure, "r8", "");
}

// Returns the new image's id, or -1 with error set. Reading and converting share one message, and
// the conversion is skipped when reading fails, so the message comes from the step that failed.
gint32 OpenTexture(const char* path, GError** error) {
    Bytes bytes;
    ShownTexture shown;
    std::string message;
    if (!ReadInputFile(path, kTextureBytes + 1, &bytes, &message) ||
        !ShowTexture(bytes, SampleFolders(), &shown, &message)) {
        g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, "%s: %s", gimp_filename_to_utf8(path),
                    message.c_str());
        return -1;
    }
    gint32 image = gimp_image_new(kTextureSide, kTextureSide, GIMP_INDEXED);
    gimp_image_set_filename(image, path);
    // GIMP reads the colour map as packed red, green, blue bytes starting at the first entry's
    // red, so the palette's entries must stay three bytes each, in that order and without padding.
    gimp_image_set_colormap(image, &shown.palette[0].red, kPaletteColours);
    gchar* name = g_path_get_basename(path);
    gint32 layer = gimp_layer_new(image, name, kTextureSide, kTextureSide, GIMP_INDEXED_IMAGE, 100,
                                  GIMP_LAYER_MODE_NORMAL);
    g_free(name);
    // A new layer is not part of the image until it is inserted; position 0 is the top of the
    // stack.
    gimp_image_insert_layer(image, layer, -1, 0);
    Bytes rows = shown.PictureIndices();
    GeglBuffer* buffer = gimp_drawable_get_buffer(layer);
    // With no format given, the bytes are taken in the layer's own format, so the indices go in
    // unchanged instead of being converted as colours. The rows must supply kTextureSide *
    // kTextureSide bytes.
    gegl_buffer_set(buffer, GEGL_RECTANGLE(0, 0, kTextureSide, kTextureSide), 0, nullptr, rows.data(),
                    GEGL_AUTO_ROWSTRIDE);
    // Releasing the buffer lets its pending tiles be written back to the layer before the image is
    // handed over.
    g_object_unref(buffer);
    return image;
}

// The drawable as the converter's picture: its colour map and indices when indexed, else its colours.
Picture PictureOf(gint32 image, gint32 drawable) {
    gint colours = 0;
    // For a drawable that is not indexed the map stays null and the count 0. Otherwise the map is
    // a copy owned by this function and freed below once the picture is made; g_free accepts null.
    guchar* map = gimp_drawable_is_indexed(drawable) ? gimp_image_get_colormap(image, &colours) : nullptr;
    Picture picture =
        PictureOfBuffer(gimp_drawable_get_buffer(drawable), gimp_drawable_width(drawable),
                        gimp_drawable_height(drawable), map, colours, gimp_drawable_has_alpha(drawable));
    g_free(map);
    return picture;
}

bool AskExportChoices(ExportChoices* choices) {
    // GTK must be initialised through this call before any widget is made.
    gimp_ui_init(kBinary, FALSE);
    GtkWidget* dialog = gimp_export_dialog_new("FS5 texture", kBinary, kExportProcedure);
    GtkWidget* toggle =
        gtk_check_button_new_with_mnemonic("Write the colour map as the texture's _palette beside it");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggle), choices->paletteBeside);
    gtk_container_set_border_width(GTK_CONTAINER(toggle), 12);
    gtk_box_pack_start(GTK_BOX(gimp_export_dialog_get_content_area(dialog)), toggle, FALSE, FALSE, 0);
    gtk_widget_show(toggle);
    gtk_widget_show(dialog);
    bool run = gimp_dialog_run(GIMP_DIALOG(dialog)) == GTK_RESPONSE_OK;
    // Read before the dialog is destroyed, since the toggle goes with it. The choice is updated on
    // Cancel too, but Run then neither exports nor stores it.
    choices->paletteBeside = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle));
    gtk_widget_destroy(dialog);
    return run;
}

GimpPDBStatusType ExportImage(GimpRunMode mode, gint32 image, gint32 drawable, const char* path,
                              const ExportChoices& choices, GError** error) {
    // Stays equal to image unless gimp_export_image puts a copy in its place, which is how the
    // deletion below tells a temporary copy from the user's own image. A non-interactive call
    // skips the flattening and exports exactly the drawable it was given.
    gint32 exported = image;
    if (mode != GIMP_RUN_NONINTERACTIVE) {
        // Layers and masks flattened into one drawable on a copy, as for every format of one layer.
        GimpExportReturn flattened = gimp_export_image(
            &exported, &drawable, "FS5 texture",
            GimpExportCapabilities(GIMP_EXPORT_CAN_HANDLE_RGB | GIMP_EXPORT_CAN_HANDLE_INDEXED));
        if (flattened == GIMP_EXPORT_CANCEL) return GIMP_PDB_CANCEL;
    }
    Picture picture = PictureOf(exported, drawable);
    // Deleted only after the picture has been read, because the drawable then belongs to the copy.
    // Doing it before the export also covers the path where writing fails.
    if (exported != image) gimp_image_delete(exported);
    std::string message;
    if (!ExportTexture(picture, SampleFolders(), path, choices.paletteBeside != 0, &message)) {
        g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, "%s: %s", gimp_filename_to_utf8(path),
                    message.c_str());
        return GIMP_PDB_EXECUTION_ERROR;
    }
    return GIMP_PDB_SUCCESS;
}

void Run(const gchar* name, gint argumentCount, const GimpParam* arguments, gint* resultCount,
         GimpParam** results) {
    // Static because GIMP reads the results after Run has returned.
    static GimpParam values[2];
    *resultCount = 1;
    *results = values;
    values[0].type = GIMP_PDB_STATUS;
    // This status stands when the name matches neither procedure or too few arguments came; the
    // branches below overwrite it.
    values[0].data.d_status = GIMP_PDB_CALLING_ERROR;
    // GEGL has to be running before a drawable's buffer is opened, for loading and exporting
    // alike.
    gegl_init(nullptr, nullptr);
    GimpRunMode mode = (GimpRunMode)arguments[0].data.d_int32;
    GError* error = nullptr;
    if (g_strcmp0(name, kLoadProcedure) == 0 && argumentCount >= 2) {
        gint32 image = OpenTexture(arguments[1].data.d_string, &error);
        if (image != -1) {
            *resultCount = 2;
            values[0].data.d_status = GIMP_PDB_SUCCESS;
            values[1].type = GIMP_PDB_IMAGE;
            values[1].data.d_image = image;
        } else {
            values[0].data.d_status = GIMP_PDB_EXECUTION_ERROR;
        }
    } else if (g_strcmp0(name, kExportProcedure) == 0 && argumentCount >= 4) {
        ExportChoices choices;
        // Leaves choices untouched when nothing has been stored yet, so the first export starts
        // from the default 0.
        gimp_get_data(kExportProcedure, &choices);
        GimpPDBStatusType status = GIMP_PDB_SUCCESS;
        if (mode == GIMP_RUN_NONINTERACTIVE) {
            // A script's choice comes from its arguments and not from the last export; with only
            // four or five arguments it is 0. The remaining mode, running with the last values,
            // keeps the stored choice and shows no dialog.
            choices.paletteBeside = argumentCount >= 6 ? arguments[5].data.d_int32 : 0;
        } else if (mode == GIMP_RUN_INTERACTIVE && !AskExportChoices(&choices)) {
            status = GIMP_PDB_CANCEL;
        }
        if (status == GIMP_PDB_SUCCESS) {
            status = ExportImage(mode, arguments[1].data.d_image, arguments[2].data.d_drawable,
                                 arguments[3].data.d_string, choices, &error);
        }
        // Stored only after a successful export, so a cancelled or failed one does not change what
        // the next dialog starts with. A successful non-interactive export is remembered as well.
        if (status == GIMP_PDB_SUCCESS) gimp_set_data(kExportProcedure, &choices, sizeof choices);
        values[0].data.d_status = status;
    }
    if (error) {
        // GIMP shows this message as the procedure's error.
        *resultCount = 2;
        values[1].type = GIMP_PDB_STRING;
        // The result points into the error, which therefore must not be freed here. The status in
        // the first value stays as the branch above set it.
        values[1].data.d_string = error->message;
    }
}

}  // namespace

// The members are the init, quit, query and run procedures in that order; the first two are not
// needed here.
const GimpPlugInInfo PLUG_IN_INFO = {nullptr, nullptr, Query, Run};

// Expands to the program's entry point, which passes PLUG_IN_INFO to libgimp, so the structure
// must keep that name.
MAIN()
