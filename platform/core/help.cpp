/// Windows Help: WinHelp finds and reads the help file, then asks the host's viewer to show it.

#include "internal.h"

BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, UINT_PTR data) {
    Host* host = CurrentHost();
    if (!host || !helpFile) return FALSE;

    // Closing the viewer needs no readable file and always succeeds.
    if (command == HELP_QUIT) {
        std::string found = FindHelpFile(helpFile);
        host->ShowHelp(hwnd, found.empty() ? std::string(helpFile) : found, HelpFile{}, HELP_QUIT, 0);
        return TRUE;
    }
    if (FaultInjected(PlatformCall::WinHelp)) return FALSE;
    bool known = command == HELP_CONTEXT || command == HELP_INDEX || command == HELP_PARTIALKEY;
    if (!known) return FALSE;

    std::string path = FindHelpFile(helpFile);
    if (path.empty()) return FALSE;
    HelpFile file;
    std::string error;
    if (!ReadHelpFile(path, PlatformCurrentProgram().helpFileHeader, &file, &error)) return FALSE;
    if (command == HELP_CONTEXT && !HelpTopicByContext(file, (int)data)) return FALSE;
    if (command == HELP_PARTIALKEY && !data) data = (UINT_PTR) "";
    return host->ShowHelp(hwnd, path, file, command, data) ? TRUE : FALSE;
}
