/// Fuzzing the settings reader and writer: any file content, read and rewritten.
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_files.h"
#include "win16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzScratchFile("FUZZ.INI");
    WriteScratchFile(path, data, size);

    char value[100];
    GetPrivateProfileString("Veltrik", "Palette Name", "", value, sizeof value, path.c_str());
    if (strlen(value) >= sizeof value) __builtin_trap();
    GetPrivateProfileString("veltrik", "LAST R8 FILE", "none", value, sizeof value, path.c_str());
    if (strlen(value) >= sizeof value) __builtin_trap();

    // A write keeps every other section and key: what was readable stays readable.
    char before[100];
    GetPrivateProfileString("Other", "Key", "", before, sizeof before, path.c_str());
    WritePrivateProfileString("Veltrik", "Texture Path", "/tmp/textures", path.c_str());
    char after[100];
    GetPrivateProfileString("Other", "Key", "", after, sizeof after, path.c_str());
    if (strcmp(before, after) != 0) __builtin_trap();
    GetPrivateProfileString("Veltrik", "Texture Path", "", value, sizeof value, path.c_str());
    if (strcmp(value, "/tmp/textures") != 0) __builtin_trap();
    return 0;
}
