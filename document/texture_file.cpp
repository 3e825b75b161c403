/// The texture image on disk: reading and writing the R8 file.
#include <cstdio>
#include <cstring>

#include "document.h"
#include "editor_state.h"
#include "report.h"
#include "resource_ids.h"

static const UINT halfTexture = textureBytes / 2;

// The file's bytes until both halves have arrived: a read that breaks off in
// the middle must not leave TextureBits a mixture of two files.
static BYTE incomingTexture[textureBytes];

// The texture file as this program last read or wrote it, so that a save
// never writes over another program's change to it without asking.
static char knownPath[sizeof(editor.textureFileName)];
static OFSTRUCT knownFile;

static void NoteTextureFile(const char* path, const OFSTRUCT* of) {
    knownPath[0] = '\0';
    if (strlen(path) >= sizeof(knownPath)) return;
    strcpy(knownPath, path);
    knownFile = *of;
}

// 1 when the save may go on: the file at `path` is as this program left it,
// is gone (a new one is made), or the user says Yes to writing over the
// change. Save As onto another file never asks.
static int ConfirmSaveOverChange(const char* path) {
    if (strcmp(path, knownPath) != 0) return 1;
    OFSTRUCT check = knownFile;
    HFILE file = OpenFile(path, &check, OF_VERIFY | OF_READ);
    if (file != HFILE_ERROR) {
        _lclose(file);
        return 1;
    }
    if (check.nErrCode != 0) return 1;  // gone or unreadable: the write reports what it finds

    char format[100] = "";
    char question[220];
    LoadString(editor.hInstance, IDS_CHANGEDONDISK, format, sizeof format);
    snprintf(question, sizeof question, format, path);
    return MessageBox(editor.hwndMain, question, "R8 File Write", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The palette named in the settings, or, when none is named, one chosen by the
// user and then named. 0 when the user cancelled the choice.
static int NamePalette() {
    if (ReadSetting(paletteNameKey, editor.paletteFileName) < 0)
        ReportError("Palette File Read", IDS_PATHTOOLONG, NULL);
    if (editor.paletteFileName[0] != '\0') return 1;

    if (!ChoosePalette(editor.hwndMain)) return 0;
    if (!WriteSetting(paletteNameKey, editor.paletteFileName))
        ReportError("INI File Write", IDS_WRITEERROR, NULL);
    return 1;
}

// ---------------------------------------------------------------------------
// ReadTexture: reads the palette named in the settings, then the texture at
// `path` into TextureBits. The palette is read again for every texture.
// ---------------------------------------------------------------------------
int ReadTexture(const char* path) {
    if (!NamePalette()) return 0;
    if (!ReadPaletteFile(editor.paletteFileName)) return 0;

    OFSTRUCT of;
    HFILE file = OpenFile(path, &of, OF_READ);
    if (file == HFILE_ERROR) {
        ReportOpenError("R8 File Read", &of);
        return 0;
    }

    // Compressed textures exist and are not read; any length but textureBytes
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
    NoteTextureFile(path, &of);
    return 1;
}

// ---------------------------------------------------------------------------
// WriteTexture: writes TextureBits to `path`, in two halves. The core
// replaces an existing file only when the file is closed after every write
// succeeded, so a failure here leaves the old file whole. A file that another
// program changed since it was read or written here is written only when the
// user says so; No gives 0 like a failed write, with nothing more to report.
// ---------------------------------------------------------------------------
int WriteTexture(const char* path) {
    if (!ConfirmSaveOverChange(path)) return 0;

    OFSTRUCT of;
    HFILE file = OpenFile(path, &of, OF_CREATE | OF_WRITE);
    if (file == HFILE_ERROR) {
        ReportOpenError("R8 File Write", &of);
        return 0;
    }

    for (UINT half = 0; half < textureBytes; half += halfTexture) {
        if (_lwrite(file, editor.TextureBits + half, halfTexture) != halfTexture) {
            // Closed first: the temporary goes before the box waits for the user.
            _lclose(file);
            ReportError("R8 File Write", IDS_WRITEERROR, NULL);
            return 0;
        }
    }

    // The close is where the new file takes the old one's place; when it
    // fails, nothing was saved.
    if (_lclose(file) == HFILE_ERROR) {
        ReportError("R8 File Write", IDS_WRITEERROR, NULL);
        return 0;
    }
    NoteTextureFile(path, &of);
    return 1;
}
