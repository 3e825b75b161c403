/// Saves a kill cut short: at start, one box says where the old files are that could not be put back.
#include <cstdio>
#include <cstring>
#include <string>

#include "document.h"
#include "editor_state.h"
#include "resource_ids.h"

// ---------------------------------------------------------------------------
// AnnounceInterruptedSaves: the platform puts back every file that a killed
// save left half written; a file changed, moved or removed since is left
// alone, and its old contents stay where the save kept them. Those are named
// here, each once, at most a few in one box so that it fits on the screen;
// the others wait for a later start.
// ---------------------------------------------------------------------------
void AnnounceInterruptedSaves(HWND hwnd) {
    static const UINT maxNamed = 5;
    static char list[4096];
    UINT count = RecoverInterruptedSaves(list, sizeof list);
    if (count == 0) return;
    if (count > maxNamed) count = maxNamed;

    char format[120] = "";
    LoadString(editor.hInstance, IDS_SAVEINTERRUPTED, format, sizeof format);
    std::string text;
    const char* entry = list;
    for (UINT i = 0; i < count; i++) {
        const char* file = entry;
        const char* backup = file + strlen(file) + 1;
        std::string line(strlen(format) + strlen(file) + strlen(backup), '\0');
        line.resize((size_t)snprintf(line.data(), line.size() + 1, format, file, backup));
        if (!text.empty()) text += "\n\n";
        text += line;
        entry = backup + strlen(backup) + 1;
    }
    if (MessageBox(hwnd, text.c_str(), "R8 File Write", MB_OK | MB_ICONEXCLAMATION) != IDOK) return;
    entry = list;
    for (UINT i = 0; i < count; i++) {
        const char* backup = entry + strlen(entry) + 1;
        ForgetInterruptedSave(backup);
        entry = backup + strlen(backup) + 1;
    }
}
