/// Texture documents and files: the R8 and PAL files, settings, file dialogs, the document's life.
#pragma once

#include "win16.h"

// Functions in document/texture_file.cpp
int ReadTexture(const char* path);
int WriteTexture(const char* path);

// Functions in document/palette_file.cpp
int ReadPaletteFile(const char* path);
void OpenPaletteCommand(HWND hwnd);

// Functions in document/settings.cpp: section "Veltrik" of "VELTRIK.INI"
int ReadSetting(const char* key, char* buffer);          // characters read; 0 = missing
int WriteSetting(const char* key, const char* value);    // 1, or 0 when the write failed

// Functions in document/file_dialogs.cpp
BOOL ChooseTextureToOpen(HWND owner);
BOOL ChoosePalette(HWND owner);
BOOL ChooseTextureToSave(HWND owner);

// Functions in document/lifecycle.cpp
int LoadTexture(const char* path);
int QuerySaveChanges(const char* caption);
void OpenCommand(HWND hwnd);
void SaveCommand(HWND hwnd);
void SaveAsCommand(HWND hwnd);
void RecentFileCommand(HWND hwnd);
void DropFiles(HWND hwnd, HDROP drop);
void AddRecentFileItem(HWND hwnd);
