/// Scratch files for the fuzz targets: one private folder per fuzzing process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Gives each process one mkdtemp folder, made on first use, so parallel runs cannot overwrite each
// other's files; setup failures abort.
inline const std::string& FuzzScratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/veltrik-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) abort();
        return std::string(made);
    }();
    return folder;
}

inline std::string FuzzScratchFile(const char* name) { return FuzzScratchFolder() + "/" + name; }

inline void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    // Empty input skips fwrite, since data may then be null, and leaves an empty file.
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
}
