/// Texture documents and files: the R8 and PAL files, settings, file dialogs, the document's life.
#pragma once

#include "win16.h"

// Functions in document/texture_file.cpp
int ReadTexture(const char* path);
int WriteTexture(const char* path);

// Functions in document/palette_file.cpp
int ReadPaletteFile(const char* path);
void OpenPaletteCommand(HWND hwnd);

// Functions in document/settings.cpp: the settings file's section (formats.h)
// ReadSetting fills a 100-byte buffer: the value's length; 0 = missing or empty;
// -1 = too long for a path buffer (the buffer is left empty, as for a missing value).
int ReadSetting(const char* key, char* buffer);
int WriteSetting(const char* key, const char* value);  // 1, or 0 when the write failed

// Functions in document/file_dialogs.cpp: TRUE when a file was chosen, FALSE
// when the dialog was cancelled, which is no failure and is not reported.
BOOL ChooseTextureToOpen(HWND owner);
BOOL ChoosePalette(HWND owner);
BOOL ChooseTextureToSave(HWND owner);
// The Open dialog's entry for the last file's type: 1 and the two texts
// (24 and 8 bytes), or 0 when there is none.
int LastFileTypeFilter(const char* lastFile, char* description, char* pattern);

// Functions in document/lifecycle.cpp
int LoadTexture(const char* path);
// 1 lets the caller go on; 0 abandons its action: Cancel (not reported), or a
// save that did not happen (reported by the save).
int QuerySaveChanges(const char* caption);
void OpenCommand(HWND hwnd);
void SaveCommand(HWND hwnd);
void SaveAsCommand(HWND hwnd);
void RecentFileCommand(HWND hwnd);
void OnDropFiles(HWND hwnd, HDROP drop);
void AddRecentFileItem(HWND hwnd);
void RecentFileText(const char* path, char* text);  // the recent-file item's text, 33 bytes

// Functions in document/recovery.cpp: copies of unsaved work
// When the session ends without a question: a modified texture (untitled too)
// goes to a new copy in the recovery folder, or in a spare place when that
// cannot take it, with a note naming its path. 1, or 0 when no place could
// keep it (said on stderr: no box can be shown any more).
int WriteRecoveryCopy();
// At start: one box, owned by hwnd, naming the ten newest copies not yet
// announced and what they were, and counting the others by folder; OK marks
// all of those as announced.
void AnnounceRecoveryCopies(HWND hwnd);

// Functions in document/interrupted_saves.cpp
// At start: files a killed save left half written are put back; one box,
// owned by hwnd, names those that could not be and where their old bytes are.
void AnnounceInterruptedSaves(HWND hwnd);
