/// The core's own calls for copies of unsaved work: the places a copy may go, files written whole only when new, and a folder's names.
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "kernel_files.h"

namespace {

UINT CopyFolderName(const std::string& folder, LPSTR buffer, UINT size) {
    if (folder.empty() || !buffer || folder.size() + 1 > size) return 0;
    memcpy(buffer, folder.c_str(), folder.size() + 1);
    return UINT(folder.size());
}

// A hidden folder of ours in `parent`, made (0700) when missing and `make`.
// Taken only when it is a folder itself (no link), the user's own, closed to
// everyone else and writable: in a shared folder another user may have made
// the name first.
std::string OwnHiddenFolder(const std::string& parent, const std::string& name, bool make) {
    if (parent.empty()) return "";
    std::string folder = parent + "/" + name;
    if (make) mkdir(folder.c_str(), 0700);
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0 || access(folder.c_str(), W_OK | X_OK) != 0)
        return "";
    return folder;
}

// The document's folder as an absolute path, so that a note names its copy
// wherever the next start runs; "" when there is no such folder.
std::string AbsoluteFolderOf(const char* path) {
    if (!path || !path[0]) return "";
    char folder[PATH_MAX];
    return realpath(FolderOf(path).c_str(), folder) ? std::string(folder) : std::string();
}

bool WriteAll(int fd, const void* bytes, UINT count) {
    const char* next = static_cast<const char*>(bytes);
    for (UINT left = count; left > 0;) {
        ssize_t done = write(fd, next, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        next += done;
        left -= UINT(done);
    }
    return true;
}

// The folder's own flush, so that the new name survives a power cut too.
void FlushFolderOf(const char* path) {
    int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

}  // namespace

UINT GetRecoveryDirectory(LPSTR buffer, UINT size) {
    std::string folder = RecoveryDirectory();
    if (access(folder.c_str(), W_OK | X_OK) != 0) return 0;
    return CopyFolderName(folder, buffer, size);
}

UINT GetSpareRecoveryDirectory(UINT place, LPCSTR documentPath, BOOL make, LPSTR buffer, UINT size) {
    std::string hidden = std::string(".") + PlatformCurrentProgram().name + "-recovery";
    std::string folder;
    switch (place) {
    case RECOVERY_BESIDE_DOCUMENT:
        folder = OwnHiddenFolder(AbsoluteFolderOf(documentPath), hidden, make);
        break;
    case RECOVERY_IN_HOME: folder = OwnHiddenFolder(HomeFolder(), hidden, make); break;
    case RECOVERY_IN_TEMP:
        // Shared by every user: the name is the user's own.
        folder = OwnHiddenFolder(TemporaryFolder(), hidden + "-" + std::to_string(geteuid()), make);
        break;
    }
    return CopyFolderName(folder, buffer, size);
}

BOOL WriteNewFile(LPCSTR path, const void* bytes, UINT count) {
    if (!path || !path[0]) return FALSE;
    // O_EXCL decides in the kernel: of two programs asking at once, one wins,
    // and a link of that name is never followed.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return FALSE;
    bool whole = !FaultInjected(PlatformCall::WriteFile) && WriteAll(fd, bytes, count) &&
                 !FaultInjected(PlatformCall::FlushFile) && fsync(fd) == 0;
    whole = close(fd) == 0 && whole;
    if (!whole) {
        unlink(path);  // ours: made just now
        return FALSE;
    }
    FlushFolderOf(path);
    return TRUE;
}

BOOL RemoveFile(LPCSTR path) { return path && path[0] && remove(path) == 0; }

BOOL EnumFolder(LPCSTR folder, FOLDERENUMPROC proc, LPARAM lParam) {
    DIR* listing = folder && proc ? opendir(folder) : nullptr;
    if (!listing) return FALSE;
    while (const dirent* entry = readdir(listing)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        if (!proc(entry->d_name, lParam)) break;
    }
    closedir(listing);
    return TRUE;
}
