/// KERNEL file access: OpenFile, _llseek, _lread, _lwrite and _lclose over the host's files.
///
/// A file opened with OF_CREATE is never cut short in place: it is written to a
/// temporary file beside its destination, and _lclose puts that over the
/// destination only when every write succeeded. So a failed save leaves the old
/// file whole. The exception is a folder that takes no new file while the file
/// itself may be written: that file is written in place, as there is no other way.
/// A save that is killed leaves its temporary behind; the next successful save
/// of the same file removes such leftovers of earlier runs.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "kernel_files.h"

namespace {

// DOS error numbers as OFSTRUCT.nErrCode reports them.
constexpr WORD kFileNotFound = 2;
constexpr WORD kPathNotFound = 3;
constexpr WORD kTooManyOpenFiles = 4;
constexpr WORD kAccessDenied = 5;
constexpr WORD kNotEnoughMemory = 8;
constexpr WORD kGeneralFailure = 31;
constexpr WORD kSharingViolation = 32;
constexpr WORD kDiskFull = 39;
constexpr WORD kFileExists = 80;

constexpr int kMaxSymlinkHops = 40;
constexpr size_t kTemporarySuffixLength = 6;  // mkostemp's XXXXXX: letters and digits

// When this process began. A temporary last written before then belongs to
// no save of this process. File times come from the kernel's coarse clock:
// read by the same clock, a file made after this moment never looks older.
const timespec processStart = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

struct OpenHandle {
    int fd;
    std::string destination;  // the file a temporary replaces at _lclose
    std::string temporary;    // empty for a file written in place
    bool writeFailed;         // a write failed or was short: keep the destination
};

// Keyed by the descriptor, which is also the HFILE the program sees.
std::map<HFILE, OpenHandle> openHandles;

OpenHandle* FindHandle(HFILE file) {
    auto found = openHandles.find(file);
    return found == openHandles.end() ? nullptr : &found->second;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string BaseNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The one table from the host's errno values to DOS error numbers.
WORD DosErrorFromErrno(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        // A missing file in an existing folder, or a missing folder on the way.
        return IsFolder(FolderOf(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:
    case ENODEV:
        return kAccessDenied;
    case ENOMEM:
        return kNotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
        return kSharingViolation;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    case EEXIST:
        return kFileExists;
    default:
        return kGeneralFailure;
    }
}

HFILE Register(int fd, const std::string& destination, const std::string& temporary) {
    openHandles[fd] = OpenHandle{fd, destination, temporary, false};
    return fd;
}

// Opening used O_NONBLOCK so that a FIFO never blocks the open; a plain
// file then reads and writes as usual.
void ClearNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Follows symbolic links to the file they name, also when that file does not
// exist yet. False with errno set when the chain is broken or endless.
bool ResolveLinks(const std::string& path, std::string* target) {
    std::string current = path;
    for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) return false;
            *target = current;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            *target = current;
            return true;
        }
        char link[PATH_MAX];
        ssize_t length = readlink(current.c_str(), link, sizeof link);
        if (length < 0) return false;
        if (length == (ssize_t)sizeof link) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(link, (size_t)length);
        current = next[0] == '/' ? next : FolderOf(current) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

// The name of a temporary for `target` up to its random suffix: ".name.".
std::string TemporaryPrefix(const std::string& target) {
    return "." + BaseNameOf(target).substr(0, 200) + ".";  // room for the suffix within NAME_MAX
}

// A new, empty file in the folder of `target`, for writing the replacement.
int MakeTemporaryBeside(const std::string& target, std::string* name) {
    std::string buffer = FolderOf(target) + "/" + TemporaryPrefix(target) +
                         std::string(kTemporarySuffixLength, 'X');
    int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0) *name = buffer;
    return fd;
}

bool IsTemporaryOf(const std::string& name, const std::string& prefix) {
    return name.size() == prefix.size() + kTemporarySuffixLength &&
           name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + (long)prefix.size(), name.end(),
                       [](char c) { return isalnum((unsigned char)c) != 0; });
}

bool EarlierThan(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the temporaries of `target` that killed saves of earlier runs left:
// only plain files of ours, named as we name them, last written before this
// process began. A save of another editor still running at worst fails, and
// is reported there; its destination stays whole either way.
void RemoveStaleTemporaries(const std::string& target) {
    std::string prefix = TemporaryPrefix(target);
    DIR* folder = opendir(FolderOf(target).c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        struct stat info;
        if (!IsTemporaryOf(entry->d_name, prefix) ||
            fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            EarlierThan(info.st_mtim, processStart)) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}

// In a sticky folder (such as /tmp) only the owners may rename over another
// user's file, even one that is writable to all.
bool StickyFolderForbidsRename(const std::string& target, const struct stat& file) {
    struct stat folder;
    if (stat(FolderOf(target).c_str(), &folder) != 0) return false;
    uid_t me = geteuid();
    return (folder.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && folder.st_uid != me;
}

mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The replacement takes the destination's owner (where we may) and permissions;
// a new file gets the usual mode for new files.
bool GiveDestinationPermissions(int fd, const std::string& destination) {
    struct stat info;
    if (stat(destination.c_str(), &info) != 0) return fchmod(fd, NewFileMode()) == 0;
    // Only root may give a file away; for anyone else the file keeps our owner.
    if (fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) return false;
    return fchmod(fd, info.st_mode & 07777) == 0;
}

// After a rename the folder's entry must reach the disk too.
void SyncFolder(const std::string& path) {
    int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

HFILE OpenForReplacement(const char* path, int accessFlags, WORD* dosError) {
    std::string target;
    if (!ResolveLinks(path, &target)) {
        *dosError = DosErrorFromErrno(errno, path);
        return HFILE_ERROR;
    }
    struct stat info;
    if (stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            *dosError = DosErrorFromErrno(errno, target);
            return HFILE_ERROR;
        }
        std::string temporary;
        int fd = MakeTemporaryBeside(target, &temporary);
        if (fd < 0) {
            *dosError = DosErrorFromErrno(errno, target);
            return HFILE_ERROR;
        }
        return Register(fd, target, temporary);
    }
    if (!S_ISREG(info.st_mode)) {
        // A folder or a device is never replaced by a file.
        *dosError = kAccessDenied;
        return HFILE_ERROR;
    }
    // A file that may not be written is refused here, before any temporary exists.
    int inPlace = open(target.c_str(), accessFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (inPlace < 0) {
        *dosError = DosErrorFromErrno(errno, target);
        return HFILE_ERROR;
    }
    if (!StickyFolderForbidsRename(target, info)) {
        std::string temporary;
        int fd = MakeTemporaryBeside(target, &temporary);
        if (fd >= 0) {
            close(inPlace);
            return Register(fd, target, temporary);
        }
        if (errno != EACCES && errno != EPERM && errno != EROFS) {
            *dosError = DosErrorFromErrno(errno, target);
            close(inPlace);
            return HFILE_ERROR;
        }
    }
    // The folder takes no new file, but the file may be written: write it in place.
    ClearNonBlocking(inPlace);
    if (ftruncate(inPlace, 0) != 0) {
        *dosError = DosErrorFromErrno(errno, target);
        close(inPlace);
        return HFILE_ERROR;
    }
    return Register(inPlace, target, "");
}

// Fills OFSTRUCT's path with the full path, or leaves it empty when it does not fit.
void SetFullPathName(const char* path, OFSTRUCT* of) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder)) full = std::string(folder) + "/" + full;
    }
    if (full.size() < sizeof of->szPathName) memcpy(of->szPathName, full.c_str(), full.size() + 1);
}

bool Injected(PlatformCall call) {
    return FaultInjected(call);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

HFILE KernelOpen(const char* path, UINT mode, WORD* dosError) {
    UINT access = mode & 3;
    int accessFlags = access == OF_WRITE ? O_WRONLY : access == OF_READWRITE ? O_RDWR : O_RDONLY;
    if (mode & OF_CREATE) {
        return OpenForReplacement(path, accessFlags == O_RDONLY ? O_WRONLY : accessFlags, dosError);
    }
    int fd = open(path, accessFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *dosError = DosErrorFromErrno(errno, path);
        return HFILE_ERROR;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        *dosError = kAccessDenied;
        return HFILE_ERROR;
    }
    // A FIFO or a device stays non-blocking: a read then gives what is there
    // and never waits for a writer that may never write.
    if (S_ISREG(info.st_mode)) ClearNonBlocking(fd);
    return Register(fd, "", "");
}

UINT KernelWrite(HFILE file, const void* buffer, UINT count) {
    OpenHandle* handle = FindHandle(file);
    if (!handle) return (UINT)-1;
    const char* bytes = static_cast<const char*>(buffer);
    size_t written = 0;
    while (written < count) {
        ssize_t done = write(handle->fd, bytes + written, count - written);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            handle->writeFailed = true;
            return written > 0 ? (UINT)written : (UINT)-1;
        }
        written += (size_t)done;
    }
    return (UINT)written;
}

HFILE KernelClose(HFILE file) {
    auto found = openHandles.find(file);
    if (found == openHandles.end()) return HFILE_ERROR;
    OpenHandle handle = found->second;
    openHandles.erase(found);

    if (handle.temporary.empty()) return close(handle.fd) == 0 ? 0 : HFILE_ERROR;

    bool whole = !handle.writeFailed && fsync(handle.fd) == 0 &&
                 GiveDestinationPermissions(handle.fd, handle.destination);
    if (close(handle.fd) != 0) whole = false;
    if (whole && rename(handle.temporary.c_str(), handle.destination.c_str()) == 0) {
        SyncFolder(handle.destination);
        RemoveStaleTemporaries(handle.destination);
        return 0;
    }
    unlink(handle.temporary.c_str());
    return HFILE_ERROR;
}

bool ReadWholeFile(const std::string& path, size_t limit, std::string* text, int* error) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) info.st_mode = 0;
    if (!S_ISREG(info.st_mode)) {
        *error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return false;
    }
    if ((unsigned long long)info.st_size > limit) {
        *error = EFBIG;
        close(fd);
        return false;
    }
    text->clear();
    char chunk[65536];
    for (;;) {
        ssize_t done = read(fd, chunk, sizeof chunk);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) {
            *error = errno;
            close(fd);
            return false;
        }
        if (done == 0) break;
        text->append(chunk, (size_t)done);
        if (text->size() > limit) {  // it grew while we read
            *error = EFBIG;
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

// ---------------------------------------------------------------------------
// The API
// ---------------------------------------------------------------------------
HFILE OpenFile(LPCSTR path, OFSTRUCT* of, UINT mode) {
    OFSTRUCT unused;
    if (!of) of = &unused;
    memset(of, 0, sizeof *of);
    of->cBytes = sizeof *of;
    of->fFixedDisk = 1;
    if (!path) {
        of->nErrCode = kFileNotFound;
        return HFILE_ERROR;
    }
    if (Injected(PlatformCall::OpenFile)) {
        of->nErrCode = kAccessDenied;
        return HFILE_ERROR;
    }
    WORD dosError = 0;
    HFILE file = KernelOpen(path, mode, &dosError);
    if (file == HFILE_ERROR) {
        of->nErrCode = dosError;
        return HFILE_ERROR;
    }
    SetFullPathName(path, of);
    return file;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    OpenHandle* handle = FindHandle(file);
    if (!handle || origin < 0 || origin > 2) return -1;
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t before = lseek(handle->fd, 0, SEEK_CUR);
    off_t position = lseek(handle->fd, offset, kWhence[origin]);
    if (position < 0) return -1;
    if (position > (off_t)INT32_MAX) {
        // A position past 2 GiB would wrap in a LONG; it is a failure, not a small number.
        if (before >= 0) lseek(handle->fd, before, SEEK_SET);
        return -1;
    }
    return (LONG)position;
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    OpenHandle* handle = FindHandle(file);
    if (!handle || Injected(PlatformCall::ReadFile)) return (UINT)-1;
    char* bytes = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < count) {
        ssize_t done = read(handle->fd, bytes + got, count - got);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return got > 0 ? (UINT)got : (UINT)-1;
        if (done == 0) break;
        got += (size_t)done;
    }
    return (UINT)got;
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    OpenHandle* handle = FindHandle(file);
    if (!handle) return (UINT)-1;
    if (Injected(PlatformCall::WriteFile)) {
        handle->writeFailed = true;
        return (UINT)-1;
    }
    return KernelWrite(file, buffer, count);
}

HFILE _lclose(HFILE file) {
    return KernelClose(file);
}
