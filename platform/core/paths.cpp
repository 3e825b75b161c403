/// Paths and the program's folders: the name parts of a path, where the program, its data, its settings and its recovery copies live.

#include <climits>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "internal.h"

// Where installed programs keep their data, from their own folder (set by the build).
#ifndef PLATFORM_DATA_ROOT_FROM_BIN
#define PLATFORM_DATA_ROOT_FROM_BIN "../share"
#endif

namespace {

// A folder of the user's: $variable when it names an absolute folder, else
// `underHome` in the home folder (UserFolder("XDG_CONFIG_HOME", ".config")).
std::string UserFolder(const char* variable, const char* underHome) {
    const char* xdg = getenv(variable);
    if (xdg && xdg[0] == '/') return xdg;  // a relative one is to be ignored
    std::string home = HomeFolder();
    return home.empty() ? std::string(underHome) : home + "/" + underHome;
}

// Makes `path` and the folders on its way, private to the user.
void MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

}  // namespace

std::string HomeFolder() {
    const char* home = getenv("HOME");
    if (!home || !home[0]) {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir ? user->pw_dir : nullptr;
    }
    return home ? home : "";
}

std::string TemporaryFolder() {
    const char* temporary = getenv("TMPDIR");
    return temporary && temporary[0] == '/' ? temporary : "/tmp";
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

size_t NameOffsetOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string BaseNameOf(const std::string& path) { return path.substr(NameOffsetOf(path)); }

std::string ProgramFolder() {
    char exe[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return "";
    return FolderOf(std::string(exe, (size_t)length));
}

std::string ProgramDataFolder(const char* programName) {
    std::string program = ProgramFolder();
    if (program.empty() || !*programName) return "";
    return program + "/" + PLATFORM_DATA_ROOT_FROM_BIN + "/" + programName;
}

std::string SettingsFolder(const char* programName) {
    return UserFolder("XDG_CONFIG_HOME", ".config") + "/" + programName;
}

std::string StateFolder(const char* programName) {
    return UserFolder("XDG_STATE_HOME", ".local/state") + "/" + programName;
}

std::string WindowsDirectory() {
    std::string folder = SettingsFolder(PlatformCurrentProgram().name);
    MakeFolders(folder);
    return folder;
}

std::string RecoveryDirectory() {
    std::string folder = StateFolder(PlatformCurrentProgram().name);
    MakeFolders(folder);
    return folder;
}

UINT GetProgramDataDirectory(LPSTR buffer, UINT size) {
    std::string folder = ProgramFolder();
    char data[PATH_MAX];
    struct stat info;
    if (!folder.empty() && realpath(ProgramDataFolder(PlatformCurrentProgram().name).c_str(), data) &&
        stat(data, &info) == 0 && S_ISDIR(info.st_mode)) {
        folder = data;
    }
    if (!buffer || folder.empty() || folder.size() >= size) return 0;
    memcpy(buffer, folder.c_str(), folder.size() + 1);
    return (UINT)folder.size();
}
