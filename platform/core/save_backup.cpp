/// The old bytes of a file written over in place, kept in the recovery folder until the new ones are safe, and what the next start does with those a kill left.
///
/// A copy back first writes and flushes two files of its own in the recovery
/// folder's saves/: NAME.old-XXXXXX.EXT, the old bytes as they were (the file a user
/// can be sent to), and beside it the hidden record .NAME.old-XXXXXX.EXT.save:
/// the file's path, device and inode, its old times and the new bytes. The
/// record is written as .save.part and renamed when whole, and stays locked
/// (flock) for as long as its save runs, so that another editor starting
/// meanwhile leaves it alone. Both go once the new bytes and length are
/// flushed, the old bytes first: a record without its backup is a save that
/// got through.
///
/// A record left behind is a save that was killed. The file it names is put
/// back only when it is provably the one that save left half written: the
/// same device and inode, and every byte the old one or the new one at its
/// place, with a length between the two. A file that is the old or the new one
/// whole needs nothing. Anything else (changed since, moved, gone) is not
/// touched: the backup stays, and the program is told where it is.
///
/// The recovery folder rather than the file's own: it is always ours and
/// private (0700), the next start knows where to look, and a file is copied
/// back precisely where its own folder may take no new file (a 0555 folder,
/// an append-only one, another user's). A folder of their own within it, made
/// at the first such save, so that the start's one listing of the recovery
/// copies and this one each read only their own files.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_replace.h"
#include "internal.h"
#include "kernel_files.h"

namespace {

const char kBackupInfix[] = ".old-";
const char kRecordSuffix[] = ".save";
const char kPartSuffix[] = ".part";
const char kRecordHeader[] = "in-place save 1\n";
constexpr size_t kRandomLength = 6;  // mkostemps' XXXXXX

// Where the backups and records are; made (0700) when `make`.
std::string SavesFolder(bool make) {
    std::string folder = RecoveryDirectory();
    if (folder.empty() || folder.back() != '/') folder += '/';
    folder += "saves";
    if (make) mkdir(folder.c_str(), 0700);
    return folder;
}

// A record in memory: what a save wrote over, and with what.
struct SaveRecord {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    timespec accessed{};
    timespec modified{};
    std::string path;
    size_t oldLength = 0;
    std::string newBytes;
};

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += (size_t)wrote;
    }
    return true;
}

std::string Number(unsigned long long value) { return std::to_string(value); }
std::string Time(const timespec& time) {
    return std::to_string((long long)time.tv_sec) + " " + std::to_string((long long)time.tv_nsec);
}

std::string RecordText(const SaveRecord& record) {
    return kRecordHeader +
           ("device " + Number(record.device) + "\ninode " + Number(record.inode) + "\naccessed " +
            Time(record.accessed) + "\nmodified " + Time(record.modified) + "\nold " +
            Number(record.oldLength) + "\nnew " + Number(record.newBytes.size()) + "\npath " +
            Number(record.path.size()) + "\n") +
           record.path + "\n" + record.newBytes;
}

// Reads "key NUMBER[ NUMBER]\n" at *at.
bool ReadField(const std::string& text, size_t* at, const char* key, long long* first, long long* second) {
    size_t keyLength = strlen(key);
    if (text.compare(*at, keyLength, key) != 0 || text.compare(*at + keyLength, 1, " ") != 0) return false;
    size_t end = text.find('\n', *at);
    if (end == std::string::npos) return false;
    std::string line = text.substr(*at + keyLength + 1, end - *at - keyLength - 1);
    char* rest = nullptr;
    errno = 0;
    *first = strtoll(line.c_str(), &rest, 10);
    if (second) *second = strtoll(rest, &rest, 10);
    if (errno != 0 || *rest != '\0' || *first < 0) return false;
    *at = end + 1;
    return true;
}

bool ParseRecord(const std::string& text, SaveRecord* record) {
    size_t at = sizeof kRecordHeader - 1;
    if (text.compare(0, at, kRecordHeader) != 0) return false;
    long long device, inode, accessed, accessedNs, modified, modifiedNs, oldLength, newLength, pathLength;
    if (!ReadField(text, &at, "device", &device, nullptr) ||
        !ReadField(text, &at, "inode", &inode, nullptr) ||
        !ReadField(text, &at, "accessed", &accessed, &accessedNs) ||
        !ReadField(text, &at, "modified", &modified, &modifiedNs) ||
        !ReadField(text, &at, "old", &oldLength, nullptr) ||
        !ReadField(text, &at, "new", &newLength, nullptr) ||
        !ReadField(text, &at, "path", &pathLength, nullptr)) {
        return false;
    }
    if ((unsigned long long)pathLength + 1 + (unsigned long long)newLength != text.size() - at ||
        text[at + (size_t)pathLength] != '\n') {
        return false;
    }
    record->device = (unsigned long long)device;
    record->inode = (unsigned long long)inode;
    record->accessed = {(time_t)accessed, (long)accessedNs};
    record->modified = {(time_t)modified, (long)modifiedNs};
    record->oldLength = (size_t)oldLength;
    record->path = text.substr(at, (size_t)pathLength);
    record->newBytes = text.substr(at + (size_t)pathLength + 1);
    return !record->path.empty() && record->path[0] == '/';
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// For the name of a record or of its unfinished form, the name of its backup;
// "" for any other name.
std::string BackupNameOf(const std::string& name, bool* finished) {
    std::string record = kRecordSuffix;
    std::string part = record + kPartSuffix;
    *finished = EndsWith(name, record);
    if (name.empty() || name[0] != '.' || (!*finished && !EndsWith(name, part))) return "";
    std::string backup = name.substr(1, name.size() - 1 - (*finished ? record.size() : part.size()));
    size_t infix = backup.rfind(kBackupInfix);
    if (infix == std::string::npos || backup.size() < infix + sizeof kBackupInfix - 1 + kRandomLength)
        return "";
    auto random = backup.begin() + (long)(infix + sizeof kBackupInfix - 1);
    bool ours =
        std::all_of(random, random + kRandomLength, [](char c) { return isalnum((unsigned char)c) != 0; });
    return ours ? backup : "";
}

void SyncFolderAt(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char folder[PATH_MAX];
    return getcwd(folder, sizeof folder) ? std::string(folder) + "/" + path : "";
}

// Every byte of `now` is the old or the new byte at its place, and its length
// lies between the two: a file only a save of those new bytes over those old
// ones (or the putting back of the old ones) could have left.
bool IsBetween(const std::string& now, const std::string& old, const std::string& written) {
    if (now.size() < std::min(old.size(), written.size()) ||
        now.size() > std::max(old.size(), written.size()))
        return false;
    for (size_t i = 0; i < now.size(); ++i) {
        bool fromOld = i < old.size() && now[i] == old[i];
        bool fromNew = i < written.size() && now[i] == written[i];
        if (!fromOld && !fromNew) return false;
    }
    return true;
}

bool PutBack(int fd, const std::string& old, const SaveRecord& record) {
    bool put =
        pwrite(fd, old.data(), old.size(), 0) == (ssize_t)old.size() && ftruncate(fd, (off_t)old.size()) == 0;
    const timespec times[2] = {record.accessed, record.modified};
    futimens(fd, times);  // only the owner may; the bytes are what counts
    return put && fsync(fd) == 0;
}

enum class Outcome { Settled, Kept, Busy };

// What the next start does with one finished record, open and locked as `fd`.
// Its file's path lands in *path.
Outcome Settle(const std::string& folder, const std::string& backupName, int fd, std::string* path) {
    std::string text, old;
    int error = 0;
    SaveRecord record;
    if (!ReadAllOf(fd, SIZE_MAX, &text, &error) || !ParseRecord(text, &record)) return Outcome::Busy;
    *path = record.path;
    std::string backup = folder + "/" + backupName;
    // No backup: the save had got through and was tidying up.
    if (!ReadWholeFile(backup, record.oldLength, &old, &error))
        return error == ENOENT ? Outcome::Settled : Outcome::Busy;
    if (old.size() != record.oldLength) return Outcome::Busy;

    int file = open(record.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) file = open(record.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return Outcome::Kept;
    struct stat info;
    std::string now;
    bool same = fstat(file, &info) == 0 && S_ISREG(info.st_mode) &&
                (unsigned long long)info.st_dev == record.device &&
                (unsigned long long)info.st_ino == record.inode &&
                ReadAllOf(file, std::max(old.size(), record.newBytes.size()), &now, &error);
    Outcome outcome = Outcome::Kept;
    if (same && (now == old || now == record.newBytes)) outcome = Outcome::Settled;
    else if (same && IsBetween(now, old, record.newBytes) && PutBack(file, old, record))
        outcome = Outcome::Settled;
    close(file);
    return outcome;
}

bool IsOurFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_uid == geteuid(); }

// A new unfinished record from `pattern`, locked. A start that finds an
// unfinished record unlocked takes it for a killed save's and removes it;
// one made a moment ago and not locked yet is then made anew.
int MakeLockedRecord(const std::string& pattern, size_t suffixLength, std::string* name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        *name = pattern;
        int fd = mkostemps(name->data(), (int)suffixLength, O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat info;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        close(fd);
    }
    return -1;
}

}  // namespace

bool KeepOldBytes(const std::string& destination, const struct stat& old, const std::string& oldBytes,
                  const std::string& newBytes, SaveBackup* backup) {
    SaveRecord record;
    record.device = (unsigned long long)old.st_dev;
    record.inode = (unsigned long long)old.st_ino;
    record.accessed = old.st_atim;
    record.modified = old.st_mtim;
    record.path = AbsolutePath(destination);
    record.oldLength = oldBytes.size();
    record.newBytes = newBytes;
    if (record.path.empty()) return false;
    std::string folder = SavesFolder(true);

    // NAME.old-XXXXXX.EXT: the extension stays last, so the backup opens as what it is.
    std::string name = BaseNameOf(record.path).substr(0, 150);  // room within NAME_MAX
    size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    std::string stem = name.substr(0, name.size() - extension.size());
    std::string suffix = extension + kRecordSuffix + kPartSuffix;
    std::string pattern = folder + "/." + stem + kBackupInfix + std::string(kRandomLength, 'X') + suffix;
    std::string part;
    int fd = MakeLockedRecord(pattern, suffix.size(), &part);
    if (fd < 0) return false;
    bool finished = false;
    std::string backupPath = FolderOf(part) + "/" + BackupNameOf(BaseNameOf(part), &finished);
    std::string recordPath = part.substr(0, part.size() - strlen(kPartSuffix));

    int kept = open(backupPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    bool made = kept >= 0 && WriteAll(kept, oldBytes) && fsync(kept) == 0;
    if (kept >= 0) made = close(kept) == 0 && made;
    made = made && WriteAll(fd, RecordText(record)) && fsync(fd) == 0 &&
           rename(part.c_str(), recordPath.c_str()) == 0;
    if (!made) {
        if (kept >= 0) unlink(backupPath.c_str());
        unlink(part.c_str());
        close(fd);
        return false;
    }
    SyncFolderAt(folder);
    *backup = {fd, recordPath, backupPath};
    return true;
}

void DropOldBytes(SaveBackup* backup) {
    if (backup->record < 0) return;
    unlink(backup->backupPath.c_str());
    unlink(backup->recordPath.c_str());
    close(backup->record);
    backup->record = -1;
}

UINT RecoverInterruptedSaves(LPSTR list, UINT size) {
    std::string folder = SavesFolder(false);
    DIR* entries = opendir(folder.c_str());
    if (!entries) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries)) names.push_back(entry->d_name);
    closedir(entries);
    std::sort(names.begin(), names.end());

    UINT count = 0, used = 0;
    for (const std::string& name : names) {
        bool finished = false;
        std::string backupName = BackupNameOf(name, &finished);
        std::string path = folder + "/" + name;
        struct stat info;
        if (backupName.empty() || lstat(path.c_str(), &info) != 0 || !IsOurFile(info)) continue;
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // Locked: its save is still running in another editor.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        // An unfinished record: its save stopped before it wrote over anything.
        std::string original;
        Outcome outcome = finished ? Settle(folder, backupName, fd, &original) : Outcome::Settled;
        if (outcome == Outcome::Settled) {
            unlink((folder + "/" + backupName).c_str());
            unlink(path.c_str());
        } else if (outcome == Outcome::Kept) {
            std::string pair = original + '\0' + folder + "/" + backupName + '\0';
            if (list && used + pair.size() < size) {
                memcpy(list + used, pair.data(), pair.size());
                used += (UINT)pair.size();
                ++count;
            }
        }
        close(fd);
    }
    if (list && size > 0) list[used] = '\0';
    return count;
}

BOOL ForgetInterruptedSave(LPCSTR backup) {
    if (!backup) return FALSE;
    std::string path = backup;
    std::string record = FolderOf(path) + "/." + BaseNameOf(path) + kRecordSuffix;
    bool finished = false;
    struct stat info;
    if (FolderOf(path) != SavesFolder(false) ||
        BackupNameOf(BaseNameOf(record), &finished) != BaseNameOf(path) ||
        lstat(record.c_str(), &info) != 0 || !IsOurFile(info)) {
        return FALSE;
    }
    return unlink(record.c_str()) == 0;
}
