/// KERNEL file access: OpenFile, _llseek, _lread, _lwrite and _lclose over the host's files.
///
/// A file opened with OF_CREATE is never cut short before its new bytes are
/// safe, and a failed save leaves the old file whole. It is replaced in one of
/// two ways, chosen at the open (file_replace.cpp):
/// - rename: the writes go to a temporary file beside the destination, which
///   _lclose flushes and renames over it. Only where the new file is the same
///   as the old one apart from its bytes (ours, one link, no ACL or other
///   extended attribute, no file attribute or set-ID bit, in a folder that
///   takes new files).
/// - copy back: everywhere else. The old bytes are kept (and flushed to a
///   backup in the recovery folder), the writes held, and _lclose writes them
///   over the old ones in place, flushes, cuts a longer file to size only
///   then, and on any failure puts the old bytes back.
/// A save that is killed in the rename way leaves its temporary behind; the
/// next successful save of the same file removes such leftovers of earlier
/// runs. One killed in the copy back leaves its backup, which the next start
/// deals with (RecoverInterruptedSaves).

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "file_replace.h"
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

// How an open file reaches the disk.
enum class Method {
    Direct,    // opened for reading or writing as it is
    Rename,    // OF_CREATE: a temporary renamed over the destination at _lclose
    CopyBack,  // OF_CREATE: the writes held and put over the old bytes at _lclose
};

struct OpenHandle {
    int fd;  // the file, or for Rename the temporary
    Method method;
    std::string destination;   // OF_CREATE: the file that is replaced
    std::string temporary;     // Rename
    std::string oldBytes;      // CopyBack: the destination as it was
    FileIdentity oldIdentity;  // CopyBack: and its identity
    std::string newBytes;      // CopyBack: what the program wrote so far
    size_t position;           // CopyBack: where the next read or write starts in newBytes
    OFSTRUCT* identityOut;     // takes the replaced file's identity at _lclose, or null
    bool writeFailed;          // a write failed or was short: keep the destination
};

// Keyed by the descriptor, which is also the HFILE the program sees.
std::map<HFILE, OpenHandle> openHandles;

// Files that a failed copy back put back as they were: the old bytes and
// times, but a change time that no one can set back. OF_VERIFY takes the one
// identity for the other, since the change was ours. The latest few are kept.
struct RestoredFile {
    FileIdentity before;
    FileIdentity after;
};
std::vector<RestoredFile> restoredFiles;
constexpr size_t kRestoredFilesKept = 8;

bool SameAsBefore(const FileIdentity& noted, const FileIdentity& now) {
    if (now == noted) return true;
    return std::any_of(restoredFiles.begin(), restoredFiles.end(),
                       [&](const RestoredFile& file) { return file.before == noted && file.after == now; });
}

OpenHandle* FindHandle(HFILE file) {
    auto found = openHandles.find(file);
    return found == openHandles.end() ? nullptr : &found->second;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The one table from the host's errno values to DOS error numbers.
WORD DosErrorFromErrno(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        // A missing file in an existing folder, or a missing folder on the way.
        return IsFolder(FolderOf(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EBADF:  // a file we may write but not read, which a copy back must read
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:
    case ENODEV: return kAccessDenied;
    case ENOMEM: return kNotEnoughMemory;
    case EBUSY:
    case ETXTBSY: return kSharingViolation;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EEXIST: return kFileExists;
    default: return kGeneralFailure;
    }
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

HFILE Register(int fd, Method method, const std::string& destination = "",
               const std::string& temporary = "") {
    openHandles[fd] = OpenHandle{fd, method, destination, temporary, "", {}, "", 0, nullptr, false};
    return fd;
}

HFILE Refuse(WORD error, WORD* dosError) {
    *dosError = error;
    return HFILE_ERROR;
}

// The replacement way is decided here, before anything is made: a temporary
// that could not be renamed could, in an append-only folder, not be removed either.
HFILE OpenForReplacement(const char* path, WORD* dosError) {
    std::string target;
    if (!ResolveLinks(path, &target)) return Refuse(DosErrorFromErrno(errno, path), dosError);
    std::string temporary;
    struct stat info;
    if (stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) return Refuse(DosErrorFromErrno(errno, target), dosError);
        struct stat folder;
        if (FolderTakesNewFiles(FolderOf(target), &folder)) {
            int fd = MakeTemporaryBeside(target, &temporary);
            if (fd < 0) return Refuse(DosErrorFromErrno(errno, target), dosError);
            return Register(fd, Method::Rename, target, temporary);
        }
        // A folder that keeps what is made in it (append-only): a temporary
        // could never be renamed or removed, so the file itself is made and
        // its bytes copied in; a failed save leaves it empty.
        int fd = open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) return Refuse(DosErrorFromErrno(errno, target), dosError);
        return Register(fd, Method::CopyBack, target);
    }
    // A folder or a device is never replaced by a file. A file without any
    // write permission is read-only, also to root, who passes every check.
    if (!S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0) return Refuse(kAccessDenied, dosError);

    // Opening the file for writing refuses one we may not write.
    int fd = open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refuse(DosErrorFromErrno(errno, target), dosError);
    ClearNonBlocking(fd);
    if (fstat(fd, &info) == 0 && RenameKeepsTheFile(fd, target, info)) {
        int replacement = MakeTemporaryBeside(target, &temporary);
        if (replacement >= 0) {
            close(fd);
            return Register(replacement, Method::Rename, target, temporary);
        }
    }
    // Copy back: the old bytes must be had first, to put back on failure.
    std::string oldBytes;
    int error = 0;
    if (!ReadAllOf(fd, kMaxCopyBackBytes, &oldBytes, &error)) {
        close(fd);
        return Refuse(error == EFBIG ? kNotEnoughMemory : DosErrorFromErrno(error, target), dosError);
    }
    Register(fd, Method::CopyBack, target);
    openHandles[fd].oldBytes = std::move(oldBytes);
    IdentityOf(fd, &openHandles[fd].oldIdentity);
    return fd;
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

bool Injected(PlatformCall call) { return FaultInjected(call); }

void NoteIdentity(const FileIdentity& identity, OFSTRUCT* of) {
    static_assert(sizeof identity <= sizeof of->reserved);
    memcpy(of->reserved, &identity, sizeof identity);
}

FileIdentity NotedIdentity(const OFSTRUCT& of) {
    FileIdentity identity;
    memcpy(&identity, of.reserved, sizeof identity);
    return identity;
}

// Closes `file`; for OF_CREATE puts the new bytes in place. `faults` are the
// host's faults that may land on the flush and the close.
HFILE CloseHandle(HFILE file, FaultCheck faults) {
    auto found = openHandles.find(file);
    if (found == openHandles.end()) return HFILE_ERROR;
    OpenHandle handle = std::move(found->second);
    openHandles.erase(found);

    if (handle.method == Method::Direct) return close(handle.fd) == 0 ? 0 : HFILE_ERROR;
    if (handle.writeFailed) {
        close(handle.fd);
        if (handle.method == Method::Rename) unlink(handle.temporary.c_str());
        return HFILE_ERROR;
    }
    FileIdentity identity{}, restored{};
    bool replaced =
        handle.method == Method::Rename
            ? RenameIntoPlace(handle.fd, handle.temporary, handle.destination, faults, &identity, &restored)
            : CopyBack(handle.fd, handle.destination, handle.oldBytes, handle.newBytes, faults, &identity,
                       &restored);
    if (!replaced) {
        if (handle.method == Method::CopyBack && !(restored == FileIdentity{})) {
            if (restoredFiles.size() == kRestoredFilesKept) restoredFiles.erase(restoredFiles.begin());
            restoredFiles.push_back({handle.oldIdentity, restored});
        }
        return HFILE_ERROR;
    }
    if (handle.identityOut) NoteIdentity(identity, handle.identityOut);
    return 0;
}

}  // namespace

HFILE KernelOpen(const char* path, UINT mode, WORD* dosError) {
    if (mode & OF_CREATE) return OpenForReplacement(path, dosError);
    UINT access = mode & 3;
    int accessFlags = access == OF_WRITE ? O_WRONLY : access == OF_READWRITE ? O_RDWR : O_RDONLY;
    int fd = open(path, accessFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refuse(DosErrorFromErrno(errno, path), dosError);
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return Refuse(kAccessDenied, dosError);
    }
    // A FIFO or a device stays non-blocking: a read then gives what is there
    // and never waits for a writer that may never write.
    if (S_ISREG(info.st_mode)) ClearNonBlocking(fd);
    return Register(fd, Method::Direct);
}

UINT KernelWrite(HFILE file, const void* buffer, UINT count) {
    OpenHandle* handle = FindHandle(file);
    if (!handle) return (UINT)-1;
    const char* bytes = static_cast<const char*>(buffer);
    if (handle->method == Method::CopyBack) {
        // Held until _lclose, so that the old bytes stay whole until then.
        if (handle->position + count > kMaxCopyBackBytes) {
            handle->writeFailed = true;
            return (UINT)-1;
        }
        if (handle->newBytes.size() < handle->position + count)
            handle->newBytes.resize(handle->position + count);
        memcpy(handle->newBytes.data() + handle->position, bytes, count);
        handle->position += count;
        return count;
    }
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

HFILE KernelClose(HFILE file) { return CloseHandle(file, nullptr); }

// ---------------------------------------------------------------------------
// The API
// ---------------------------------------------------------------------------
HFILE OpenFile(LPCSTR path, OFSTRUCT* of, UINT mode) {
    OFSTRUCT unused;
    bool verify = of && (mode & OF_VERIFY);
    FileIdentity noted = verify ? NotedIdentity(*of) : FileIdentity{};
    OFSTRUCT* caller = of;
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
    if (verify) {
        // Another file now, or this one changed: the caller decides what to do.
        struct stat info;
        if (stat(path, &info) != 0) {
            of->nErrCode = DosErrorFromErrno(errno, path);
            return HFILE_ERROR;
        }
        if (!SameAsBefore(noted, IdentityFrom(info))) {
            NoteIdentity(noted, of);
            SetFullPathName(path, of);
            return HFILE_ERROR;
        }
    }
    WORD dosError = 0;
    HFILE file = KernelOpen(path, mode & ~OF_VERIFY, &dosError);
    if (file == HFILE_ERROR) {
        of->nErrCode = dosError;
        return HFILE_ERROR;
    }
    SetFullPathName(path, of);
    OpenHandle* handle = FindHandle(file);
    struct stat info;
    if (handle->method == Method::Direct && fstat(handle->fd, &info) == 0)
        NoteIdentity(IdentityFrom(info), of);
    handle->identityOut = caller;
    return file;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    OpenHandle* handle = FindHandle(file);
    if (!handle || origin < 0 || origin > 2) return -1;
    if (handle->method == Method::CopyBack) {
        long long base = origin == 0   ? 0
                         : origin == 1 ? (long long)handle->position
                                       : (long long)handle->newBytes.size();
        if (base + offset < 0 || base + offset > INT32_MAX) return -1;
        handle->position = (size_t)(base + offset);
        return (LONG)handle->position;
    }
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
    if (handle->method == Method::CopyBack) {
        // What was written so far, as the replaced file would give it.
        if (handle->position >= handle->newBytes.size()) return 0;
        size_t got = std::min((size_t)count, handle->newBytes.size() - handle->position);
        memcpy(bytes, handle->newBytes.data() + handle->position, got);
        handle->position += got;
        return (UINT)got;
    }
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

HFILE _lclose(HFILE file) { return CloseHandle(file, Injected); }
