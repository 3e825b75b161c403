/// What the KERNEL parts of the core share: file access without the host's injected faults.
///
/// OpenFile and the _l* calls are these plus the faults a test asks for; the
/// profile and help code use these directly, so that a fault meant for the
/// program's texture file never lands on the settings file instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "win16.h"

// OpenFile without faults. On failure returns HFILE_ERROR with the DOS error number in *dosError.
HFILE KernelOpen(const char* path, UINT mode, WORD* dosError);
UINT KernelWrite(HFILE file, const void* buffer, UINT count);
HFILE KernelClose(HFILE file);

// Reads a whole regular file of at most `limit` bytes into *text. Never blocks
// on a FIFO. False with an errno value in *error otherwise (EFBIG when larger,
// EISDIR or EINVAL when it is no regular file).
bool ReadWholeFile(const std::string& path, size_t limit, std::string* text, int* error);

// The folder of the running program ("" when it cannot be told), the installed
// data folder of the program named (share/<programName> beside its bin/, "" when
// the name is empty), and a folder of the user's: $variable when it names an
// absolute folder, else `underHome` in the home folder
// (UserFolder("XDG_CONFIG_HOME", ".config")). None of them is made.
std::string ProgramFolder();
std::string ProgramDataFolder(const char* programName);
std::string UserFolder(const char* variable, const char* underHome);
// The home folder ($HOME, else the user's entry; "" when neither says), and the
// temporary folder ($TMPDIR when it is absolute, else /tmp).
std::string HomeFolder();
std::string TemporaryFolder();

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);
// Where the name part of a path begins: just past its last '/', 0 for a bare name.
size_t NameOffsetOf(const std::string& path);
// The name part of a path: what follows its last '/'.
std::string BaseNameOf(const std::string& path);

// `text` without the blanks, tabs and carriage returns at either end, as the
// settings and help readers compare names and keys.
inline std::string Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}
