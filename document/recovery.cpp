/// Recovery copies: the unsaved texture kept when the session ends without a question, and the next start's word about it.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "document.h"
#include "editor_state.h"
#include "resource_ids.h"

// Copy n is RECOVER<n>.R8 in the core's recovery folder. Beside it,
// RECOVER<n>.INI, section "Recovered", says what it was: "Original" (the
// document's path; empty for an untitled one), "Time" (when it was kept, UTC)
// and "Announced" (1 once a start has told the user).
static const int maxRecoveryCopies = 99;
static const char recoverySection[] = "Recovered";

struct RecoveryNames {
    char copy[300];
    char info[300];
};

// The names of copy `number` in `folder`; 0 when they do not fit.
static int RecoveryCopyNames(const char* folder, int number, RecoveryNames* names) {
    int copyLength = snprintf(names->copy, sizeof names->copy, "%s/RECOVER%d.R8", folder, number);
    int infoLength = snprintf(names->info, sizeof names->info, "%s/RECOVER%d.INI", folder, number);
    return copyLength < (int)sizeof names->copy && infoLength < (int)sizeof names->info;
}

// Said on stderr: at the end of a session there is no one to answer a box.
static int ReportRecoveryFailure(const char* where) {
    char format[80] = "";
    LoadString(editor.hInstance, IDS_RECOVERYFAILED, format, sizeof format);
    fprintf(stderr, "Veltrik: ");
    fprintf(stderr, format, where);
    fprintf(stderr, "\n");
    return 0;
}

// The lowest number whose copy does not exist yet, taken in one step so that
// two editors ending at once never take the same one; 0 when none is left.
static int ReserveRecoveryCopy(const char* folder, RecoveryNames* names) {
    for (int number = 1; number <= maxRecoveryCopies; number++) {
        if (!RecoveryCopyNames(folder, number, names)) return 0;
        if (CreateNewFile(names->copy)) return 1;
    }
    return 0;
}

// The texture's bytes to `path`, through the core's safe replacement.
static int WriteRecoveryBytes(const char* path) {
    OFSTRUCT of;
    HFILE file = OpenFile(path, &of, OF_CREATE | OF_WRITE);
    if (file == HFILE_ERROR) return 0;
    int written = _lwrite(file, editor.TextureBits, textureBytes) == textureBytes;
    // The close is where the copy takes its name: it counts as part of the write.
    return (_lclose(file) != HFILE_ERROR) && written;
}

// ---------------------------------------------------------------------------
// WriteRecoveryCopy: at WM_ENDSESSION. A new name is taken for every copy, so
// an earlier copy is never written over.
// ---------------------------------------------------------------------------
int WriteRecoveryCopy() {
    if (!editor.modified) return 1;

    char folder[256];
    if (GetRecoveryDirectory(folder, sizeof folder) == 0) return ReportRecoveryFailure("the recovery folder");

    RecoveryNames names;
    if (!ReserveRecoveryCopy(folder, &names)) return ReportRecoveryFailure(folder);
    if (!WriteRecoveryBytes(names.copy)) return ReportRecoveryFailure(names.copy);

    char when[32];
    time_t now = time(nullptr);
    struct tm utc;
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", gmtime_r(&now, &utc));
    if (!WritePrivateProfileString(recoverySection, "Original", editor.textureFileName, names.info) ||
        !WritePrivateProfileString(recoverySection, "Time", when, names.info) ||
        !WritePrivateProfileString(recoverySection, "Announced", "0", names.info))
        return ReportRecoveryFailure(names.info);
    return 1;
}

// ---------------------------------------------------------------------------
// AnnounceRecoveryCopies: the copies kept since the last start, in one box.
// ---------------------------------------------------------------------------
void AnnounceRecoveryCopies(HWND hwnd) {
    char folder[256];
    if (GetRecoveryDirectory(folder, sizeof folder) == 0) return;

    char format[80] = "";
    LoadString(editor.hInstance, IDS_RECOVERED, format, sizeof format);
    std::string text;
    std::vector<std::string> announced;  // the info files of the copies named in the box
    for (int number = 1; number <= maxRecoveryCopies; number++) {
        RecoveryNames names;
        char value[300];
        if (!RecoveryCopyNames(folder, number, &names)) break;
        // A copy whose info was never finished has no time: there is nothing to say about it.
        if (GetPrivateProfileString(recoverySection, "Time", "", value, sizeof value, names.info) == 0)
            continue;
        GetPrivateProfileString(recoverySection, "Announced", "0", value, sizeof value, names.info);
        if (strcmp(value, "0") != 0) continue;
        GetPrivateProfileString(recoverySection, "Original", "", value, sizeof value, names.info);

        char line[800];
        snprintf(line, sizeof line, format, value[0] ? value : "Untitled", names.copy);
        if (!text.empty()) text += "\n\n";
        text += line;
        announced.push_back(names.info);
    }
    if (text.empty()) return;

    if (MessageBox(hwnd, text.c_str(), "R8 File Recovery", MB_OK | MB_ICONINFORMATION) != IDOK) return;
    for (const std::string& info : announced)
        WritePrivateProfileString(recoverySection, "Announced", "1", info.c_str());
}
