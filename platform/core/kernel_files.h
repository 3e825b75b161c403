/// What the KERNEL parts of the core share: file access without the host's injected faults.
///
/// OpenFile and the _l* calls are these plus the faults a test asks for; the
/// profile and help code use these directly, so that a fault meant for the
/// program's texture file never lands on the settings file instead. The
/// public file helpers (files.h) come with them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files.h"
#include "win16.h"

// OpenFile without faults. On failure returns HFILE_ERROR with the DOS error number in *dosError.
HFILE KernelOpen(const char* path, UINT mode, WORD* dosError);
UINT KernelWrite(HFILE file, const void* buffer, UINT count);
HFILE KernelClose(HFILE file);

// Reads all of the regular file `fd` from its start, at most `limit` bytes.
// False with an errno value in *error (EFBIG when it is longer).
bool ReadAllOf(int fd, size_t limit, std::string* bytes, int* error);

// `text` without the blanks, tabs and carriage returns at either end, as the
// settings and help readers compare names and keys.
inline std::string Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}
