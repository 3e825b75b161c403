/// The texture image on disk: reading and writing the 65536-byte R8 file.
#include <cstring>

#include "document.h"
#include "editor_state.h"
#include "report.h"
#include "resource_ids.h"

static const UINT halfTexture = textureBytes / 2;

// The file's bytes until both halves have arrived: a read that breaks off in
// the middle must not leave TextureBits a mixture of two files.
static BYTE incomingTexture[textureBytes];

// The palette named in the settings, or, when none is named, one chosen by the
// user and then named. 0 when the user cancelled the choice.
static int NamePalette()
{
    if (ReadSetting("Palette Name", editor.paletteFileName) < 0)
        ReportError("Palette File Read", IDS_PATHTOOLONG, NULL);
    if (editor.paletteFileName[0] != '\0') return 1;

    if (!ChoosePalette(editor.hwndMain)) return 0;
    if (!WriteSetting("Palette Name", editor.paletteFileName))
        ReportError("INI File Write", IDS_WRITEERROR, NULL);
    return 1;
}

// ---------------------------------------------------------------------------
// ReadTexture: reads the palette named in the settings, then the texture at
// `path` into TextureBits. The palette is read again for every texture.
// ---------------------------------------------------------------------------
int ReadTexture(const char* path)
{
    if (!NamePalette()) return 0;
    if (!ReadPaletteFile(editor.paletteFileName)) return 0;

    OFSTRUCT of;
    HFILE file = OpenFile(path, &of, OF_READ);
    if (file == HFILE_ERROR) {
        ReportOpenError("R8 File Read", &of);
        return 0;
    }

    // Compressed textures exist and are not read; any length but 65536
    // (a failed seek's -1 included) is refused.
    if (_llseek(file, 0, 2) != (LONG)textureBytes) {
        ReportError("R8 File Read", IDS_WRONGLENGTH, NULL);
        _lclose(file);
        return 0;
    }
    _llseek(file, 0, 0);

    for (UINT half = 0; half < textureBytes; half += halfTexture) {
        if (_lread(file, incomingTexture + half, halfTexture) != halfTexture) {
            ReportError("R8 File Read", IDS_READERROR, NULL);
            _lclose(file);
            return 0;
        }
    }
    _lclose(file);

    memcpy(editor.TextureBits, incomingTexture, textureBytes);
    return 1;
}

// ---------------------------------------------------------------------------
// WriteTexture: writes TextureBits to `path`, in two halves. The platform
// replaces an existing file only when the file is closed after every write
// succeeded, so a failure here leaves the old file whole.
// ---------------------------------------------------------------------------
int WriteTexture(const char* path)
{
    OFSTRUCT of;
    HFILE file = OpenFile(path, &of, OF_CREATE | OF_WRITE);
    if (file == HFILE_ERROR) {
        ReportOpenError("R8 File Write", &of);
        return 0;
    }

    for (UINT half = 0; half < textureBytes; half += halfTexture) {
        if (_lwrite(file, editor.TextureBits + half, halfTexture) != halfTexture) {
            ReportError("R8 File Write", IDS_WRITEERROR, NULL);
            _lclose(file);
            return 0;
        }
    }

    // The close is where the new file takes the old one's place; when it
    // fails, nothing was saved.
    if (_lclose(file) == HFILE_ERROR) {
        ReportError("R8 File Write", IDS_WRITEERROR, NULL);
        return 0;
    }
    return 1;
}
