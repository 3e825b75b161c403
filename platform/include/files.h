/// The platform's file helpers for every program, with or without a window: paths, the program's folders, reading a whole file.
///
/// The core finds its own folders and reads its settings and help files with
/// these; the converter, which runs without a host, uses them for its inputs
/// and the editor's settings.
#pragma once

#include <cstddef>
#include <string>

// --- Paths (core/paths.cpp) ---------------------------------------------------
// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);
// Where the name part of a path begins: just past its last '/', 0 for a bare name.
size_t NameOffsetOf(const std::string& path);
// The name part of a path: what follows its last '/'.
std::string BaseNameOf(const std::string& path);

// --- The program's folders (core/paths.cpp); none of them is made here --------
// The folder of the running program; "" when it cannot be told.
std::string ProgramFolder();
// The installed data folder of the program named: share/<programName> beside
// the program's bin/; "" when the name is empty or the program's folder unknown.
std::string ProgramDataFolder(const char* programName);
// The settings folder of the program named, $XDG_CONFIG_HOME/<programName>
// (~/.config/<programName> without an absolute $XDG_CONFIG_HOME): the Windows
// directory, where a bare INI file name is found.
std::string SettingsFolder(const char* programName);
// The state folder of the program named, $XDG_STATE_HOME/<programName>
// (~/.local/state/<programName>): where its recovery copies are kept.
std::string StateFolder(const char* programName);
// The home folder ($HOME, else the user's entry; "" when neither says), and the
// temporary folder ($TMPDIR when it is absolute, else /tmp).
std::string HomeFolder();
std::string TemporaryFolder();

// --- Reading (core/whole_file.cpp) --------------------------------------------
// Reads a whole regular file of at most `limit` bytes into *text. Never blocks
// on a FIFO. False with an errno value in *error otherwise (EFBIG when larger,
// EISDIR or EINVAL when it is no regular file).
bool ReadWholeFile(const std::string& path, size_t limit, std::string* text, int* error);
