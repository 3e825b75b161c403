/// How OF_CREATE puts new bytes in a file's place: the method, the temporaries, the copy back.
#pragma once

#include <cstddef>
#include <string>

#include <sys/stat.h>

#include "host.h"

// The file's identity: another writer changes at least one part of it. The
// change time is the one a writer cannot set: a rewrite that puts the
// modification time back still moves it.
struct FileIdentity {
    unsigned long long device;
    unsigned long long inode;
    long long size;
    long long modifiedSeconds;
    long long modifiedNanoseconds;
    long long changedSeconds;
    long long changedNanoseconds;

    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityFrom(const struct stat& info);
bool IdentityOf(int fd, FileIdentity* identity);

// The largest file a copy back keeps in memory; a larger one is refused (DOS error 8).
constexpr size_t kMaxCopyBackBytes = 64u << 20;

// Which of a host's faults may land on a file: none for the core's own
// files (settings, help), the test host's for the program's.
using FaultCheck = bool (*)(PlatformCall call);

// True when a new file renamed over `target` would be the same file as
// before apart from its bytes. `fd` is the target, open; `info` its status.
bool RenameKeepsTheFile(int fd, const std::string& target, const struct stat& info);

// Whether `folder` takes a new file and lets it go again: writable to us, and
// neither append-only (nothing in it may be removed or renamed over) nor
// immutable. Its status lands in *info.
bool FolderTakesNewFiles(const std::string& folder, struct stat* info);

// A new, empty file of ours in the folder of `target`, for the replacement.
int MakeTemporaryBeside(const std::string& target, std::string* name);

// Rename: the temporary `fd` is flushed, takes the destination's group and
// mode, is closed and renamed over the destination. A rename the folder or
// the mount refuses falls back to a copy back. False, with the temporary
// gone and the destination whole, on any failure.
bool RenameIntoPlace(int fd, const std::string& temporary, const std::string& destination, FaultCheck faults,
                     FileIdentity* identity, FileIdentity* restored);

// Copy back: keeps the old bytes of `destination` (open as `fd`, holding
// `oldBytes`) in a backup, writes `newBytes` over them, flushes, cuts the file
// to size when it was longer, closes `fd` and removes the backup. On any
// failure the old bytes and length are put back, and *restored takes the
// file's identity then (zero when nothing was put back); a save whose backup
// cannot be made touches nothing. True when the new bytes are in place.
bool CopyBack(int fd, const std::string& destination, const std::string& oldBytes,
              const std::string& newBytes, FaultCheck faults, FileIdentity* identity, FileIdentity* restored);

// The old bytes of a file about to be written over in place, kept in the
// recovery folder (save_backup.cpp) until the new ones are flushed.
struct SaveBackup {
    int record = -1;  // open and locked while the save runs
    std::string recordPath;
    std::string backupPath;
};
// Writes and flushes the old bytes and the record of the save that is to
// write `newBytes` over `destination` (status `old`). False, with nothing
// left behind, when they cannot be kept: the save must not go on.
bool KeepOldBytes(const std::string& destination, const struct stat& old, const std::string& oldBytes,
                  const std::string& newBytes, SaveBackup* backup);
// Once the new bytes and length are flushed, or the old ones put back.
void DropOldBytes(SaveBackup* backup);
