/// COMMDLG: GetOpenFileName and GetSaveFileName, asked of the host as one modal file dialog.
///
/// The chosen path reaches the program's buffer only whole: a path or file
/// title that does not fit its buffer is refused, never cut short, and
/// CommDlgExtendedError tells that refusal from a Cancel.

#include <cstring>
#include <filesystem>

#include "internal.h"
#include "kernel_files.h"

namespace {

// What CommDlgExtendedError reports about the last dialog.
DWORD lastDialogError = 0;

// Pairs of NUL-terminated strings, ended by an empty one.
std::vector<std::pair<std::string, std::string>> ParseFilters(LPCSTR list) {
    std::vector<std::pair<std::string, std::string>> filters;
    if (!list) return filters;
    while (*list) {
        std::string description = list;
        list += description.size() + 1;
        if (!*list) break;  // a description without a pattern ends the list
        std::string pattern = list;
        list += pattern.size() + 1;
        filters.emplace_back(description, pattern);
    }
    return filters;
}

FileDialogRequest MakeRequest(const OPENFILENAME* ofn, bool save) {
    FileDialogRequest request;
    request.save = save;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? "Save As" : "Open";
    request.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    request.initialFile = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    request.filters = ParseFilters(ofn->lpstrFilter);
    int filterCount = (int)request.filters.size();
    request.filterIndex =
        ofn->nFilterIndex >= 1 && (int)ofn->nFilterIndex <= filterCount ? (int)ofn->nFilterIndex : 1;
    std::string ext = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    request.defaultExt = !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
    request.overwritePrompt = (ofn->Flags & OFN_OVERWRITEPROMPT) != 0;
    request.maxPath = ofn->nMaxFile - 1;
    return request;
}

// The offset of the extension after its dot; 0 when the name ends in a dot,
// the path's length when it has none. A dot that starts the name is no extension's.
size_t ExtensionOffset(const std::string& path) {
    size_t name = NameOffsetOf(path);
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= name) return path.size();
    return dot + 1 == path.size() ? 0 : dot + 1;
}

// The host answers; "" is Cancel.
std::string AskHost(HWND owner, const FileDialogRequest& request) {
    int token = ModalBegin();
    CurrentHost()->BeginFileDialog(token, owner, request);
    std::string path;
    ModalWait(token, &path);
    return path;
}

BOOL RunFileDialog(OPENFILENAME* ofn, bool save) {
    lastDialogError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0 || !CurrentHost()) return FALSE;
    FileDialogRequest request = MakeRequest(ofn, save);
    std::string path;
    for (;;) {
        std::string answer = AskHost(ofn->hwndOwner, request);
        if (answer.empty()) return FALSE;
        path = answer;
        if (!request.defaultExt.empty() && ExtensionOffset(path) == path.size()) {
            path += "." + request.defaultExt;
        }
        if (path.size() > request.maxPath) {
            lastDialogError = FNERR_BUFFERTOOSMALL;
            return FALSE;
        }
        // The host asked about the name it returned; a name the extension
        // made is asked about here, and No goes back to the dialog.
        std::error_code unreadable;  // a path that cannot be looked at counts as free
        if (path == answer || !request.overwritePrompt || !std::filesystem::exists(path, unreadable)) break;
        std::string question = path + " already exists.\nDo you want to replace it?";
        if (MessageBox(ofn->hwndOwner, question.c_str(), request.title.c_str(),
                       MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
            break;
        }
        request.initialFile = path;
    }
    size_t nameOffset = NameOffsetOf(path);
    std::string title = path.substr(nameOffset);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0 && title.size() >= ofn->nMaxFileTitle) {
        lastDialogError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        memcpy(ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
    }
    ofn->nFileOffset = (WORD)nameOffset;
    ofn->nFileExtension = (WORD)ExtensionOffset(path);
    return TRUE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, false); }

BOOL GetSaveFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return lastDialogError; }
