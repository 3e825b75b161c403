/// How OF_CREATE puts new bytes in a file's place: by renaming a temporary over it, or by copying them back over the old ones.
///
/// A rename is the one replacement a kill cannot leave half done, but it makes
/// a new file: a new inode of our owner and our group, with none of the old
/// one's ACLs, extended attributes, file attributes, set-ID bits or other
/// names. So it is used only where the new file is the old one apart from its
/// bytes. Everywhere else the old bytes are kept, in memory and flushed to a
/// backup in the recovery folder (save_backup.cpp), and the new ones are
/// written over them in place, which keeps everything but the bytes; any
/// failure puts the old bytes back, and the next start does so after a kill.

#include "file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "formats.h"
#include "kernel_files.h"

namespace {

// Temporaries are named as formats.h says, as the converter names its own,
// so that a save removes the leftovers of either.

// When this process began. A temporary last written before then belongs to
// no save of this process. File times come from the kernel's coarse clock:
// read by the same clock, a file made after this moment never looks older.
const timespec processStart = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

bool EarlierThan(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// File attributes (chattr) that a new file would not have. The ones a file
// system keeps for itself (extents, inline data ...) do not count.
constexpr int kAttributesANewFileLoses = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                                         FS_NOATIME_FL | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL |
                                         FS_NOCOW_FL | FS_DAX_FL | FS_PROJINHERIT_FL;

bool HasFileAttributes(int fd) {
    int flags = 0;
    return ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & kAttributesANewFileLoses) != 0;
}

// Removes the temporaries of `target` that killed saves of earlier runs left:
// only plain files of ours, named as we name them, last written before this
// process began. A save of another editor still running at worst fails, and
// is reported there; its destination stays whole either way.
void RemoveStaleTemporaries(const std::string& target) {
    std::string name = BaseNameOf(target);
    DIR* folder = opendir(FolderOf(target).c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        struct stat info;
        if (!IsTemporaryNameOf(entry->d_name, name) ||
            fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISREG(info.st_mode) && info.st_uid == geteuid() && EarlierThan(info.st_mtim, processStart)) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}

// The group a file made now in `folder` gets: the folder's when it hands its
// group down (set-group-ID), else ours.
gid_t NewFileGroup(const struct stat& folder) {
    return (folder.st_mode & S_ISGID) ? folder.st_gid : getegid();
}

bool MayGiveGroup(gid_t group) {
    if (geteuid() == 0 || getegid() == group) return true;
    int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups((size_t)count);
    count = getgroups(count, groups.data());
    return count > 0 && std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

// ACLs are extended attributes too. A file system without any has none to lose.
bool HasExtendedAttributes(int fd) {
    ssize_t length = flistxattr(fd, nullptr, 0);
    return length > 0 || (length < 0 && errno != ENOTSUP);
}

bool Flush(int fd, FaultCheck faults) {
    if (faults && faults(PlatformCall::FlushFile)) return false;
    return fsync(fd) == 0;
}

// The descriptor is gone afterwards whatever the result, as with close itself.
bool Close(int fd, FaultCheck faults) {
    bool failed = faults && faults(PlatformCall::CloseFile);
    return close(fd) == 0 && !failed;
}

// The replacement takes the destination's group and permissions (we are its
// owner already, or there would be no rename); a new file gets the usual mode.
bool GiveDestinationPermissions(int fd, const std::string& destination) {
    struct stat info;
    if (stat(destination.c_str(), &info) != 0) {
        mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, 0666 & ~mask) == 0;
    }
    return fchown(fd, (uid_t)-1, info.st_gid) == 0 && fchmod(fd, info.st_mode & 07777) == 0;
}

// After a rename the folder's entry must reach the disk too.
void SyncFolder(const std::string& path) {
    int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

// Writes `bytes` at the start of `fd`; *written says how far it got.
bool PutBytes(int fd, const std::string& bytes, size_t* written) {
    *written = 0;
    while (*written < bytes.size()) {
        ssize_t done = pwrite(fd, bytes.data() + *written, bytes.size() - *written, (off_t)*written);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        *written += (size_t)done;
    }
    return true;
}

// A write by anyone without the right to keep them (all but root) clears the
// set-user-ID and set-group-ID bits; the owner may set them again. Another
// user cannot, and a write of theirs loses them as any program's would.
void KeepSetIdBits(int fd, const struct stat& old) {
    struct stat now;
    if ((old.st_mode & (S_ISUID | S_ISGID)) != 0 && fstat(fd, &now) == 0 && now.st_mode != old.st_mode)
        fchmod(fd, old.st_mode & 07777);
}

// Puts the old bytes back over what a failed copy back changed, the old
// length, and (where we may: the owner) the old times, so that the file looks
// unchanged to whoever noted it. True when the old bytes and length are back
// and flushed; the failure that brought us here is the one reported either way.
bool Restore(int fd, const std::string& oldBytes, size_t changed, const struct stat& old) {
    size_t written = 0;
    bool back = PutBytes(fd, oldBytes.substr(0, std::min(changed, oldBytes.size())), &written);
    struct stat info;
    back = back && fstat(fd, &info) == 0 &&
           (info.st_size == (off_t)oldBytes.size() || ftruncate(fd, (off_t)oldBytes.size()) == 0);
    KeepSetIdBits(fd, old);
    const timespec times[2] = {old.st_atim, old.st_mtim};
    futimens(fd, times);
    return fsync(fd) == 0 && back;
}

}  // namespace

// Whether the folder takes a new file and lets us remove it again: writable
// to us, and neither append-only (nothing in it may be removed or renamed
// over) nor immutable.
bool FolderTakesNewFiles(const std::string& folder, struct stat* info) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool takes = fstat(fd, info) == 0 && faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
                 !(ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)));
    close(fd);
    return takes;
}

FileIdentity IdentityFrom(const struct stat& info) {
    return {(unsigned long long)info.st_dev, (unsigned long long)info.st_ino, (long long)info.st_size,
            (long long)info.st_mtim.tv_sec,  (long long)info.st_mtim.tv_nsec, (long long)info.st_ctim.tv_sec,
            (long long)info.st_ctim.tv_nsec};
}

bool IdentityOf(int fd, FileIdentity* identity) {
    struct stat info;
    if (fstat(fd, &info) != 0) return false;
    *identity = IdentityFrom(info);
    return true;
}

bool RenameKeepsTheFile(int fd, const std::string& target, const struct stat& info) {
    struct stat folder;
    return info.st_uid == geteuid() && info.st_nlink == 1 && (info.st_mode & (S_ISUID | S_ISGID)) == 0 &&
           !HasExtendedAttributes(fd) && !HasFileAttributes(fd) &&
           FolderTakesNewFiles(FolderOf(target), &folder) &&
           (info.st_gid == NewFileGroup(folder) || MayGiveGroup(info.st_gid));
}

int MakeTemporaryBeside(const std::string& target, std::string* name) {
    std::string buffer = FolderOf(target) + "/" + TemporaryNameTemplate(BaseNameOf(target));
    int fd = mkostemps(buffer.data(), temporarySuffixLength, O_CLOEXEC);
    if (fd >= 0) *name = buffer;
    return fd;
}

bool RenameIntoPlace(int fd, const std::string& temporary, const std::string& destination, FaultCheck faults,
                     FileIdentity* identity, FileIdentity* restored) {
    bool whole = Flush(fd, faults) && GiveDestinationPermissions(fd, destination);
    // The identity is the renamed file's: a rename moves its change time.
    int renamed = whole ? dup(fd) : -1;
    whole = Close(fd, faults) && whole && renamed >= 0;
    if (whole && rename(temporary.c_str(), destination.c_str()) == 0) {
        SyncFolder(destination);
        IdentityOf(renamed, identity);
        close(renamed);
        RemoveStaleTemporaries(destination);
        return true;
    }
    // A bind-mounted destination (EBUSY), or a folder or mount that refuses
    // the rename after all: the bytes go in by copy back instead.
    bool refused = whole && (errno == EBUSY || errno == EPERM || errno == EXDEV);
    if (renamed >= 0) close(renamed);
    std::string newBytes;
    int error = 0;
    refused = refused && ReadWholeFile(temporary, SIZE_MAX, &newBytes, &error);
    unlink(temporary.c_str());
    if (!refused) return false;

    int target = open(destination.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::string oldBytes;
    if (target < 0) return false;
    if (!ReadAllOf(target, kMaxCopyBackBytes, &oldBytes, &error)) {
        close(target);
        return false;
    }
    return CopyBack(target, destination, oldBytes, newBytes, faults, identity, restored);
}

bool CopyBack(int fd, const std::string& destination, const std::string& oldBytes,
              const std::string& newBytes, FaultCheck faults, FileIdentity* identity,
              FileIdentity* restored) {
    // A close that fails must still leave a way to put the old bytes back.
    int spare = dup(fd);
    struct stat old;
    SaveBackup backup;
    if (spare < 0 || fstat(fd, &old) != 0 || !KeepOldBytes(destination, old, oldBytes, newBytes, &backup)) {
        if (spare >= 0) close(spare);
        close(fd);
        return false;
    }
    size_t written = 0;
    bool cut = false;
    bool whole = PutBytes(fd, newBytes, &written);
    // Only now, with every new byte in place, is a longer old file cut to size.
    if (whole && newBytes.size() < oldBytes.size()) {
        cut = true;
        whole = ftruncate(fd, (off_t)newBytes.size()) == 0;
    }
    KeepSetIdBits(fd, old);
    whole = whole && Flush(fd, faults) && IdentityOf(fd, identity);
    whole = Close(fd, faults) && whole;
    // A restore that does not get through leaves the backup to the next start.
    if (whole ||
        (Restore(spare, oldBytes, cut ? oldBytes.size() : written, old) && IdentityOf(spare, restored)))
        DropOldBytes(&backup);
    close(spare);
    return whole;
}
