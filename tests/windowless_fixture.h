/// The document routines called directly, with no window: a temporary settings folder, the platform on the test's own host, and a texture block of the test's own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_state.h"
#include "host.h"

// Base is ::testing::Test or ::testing::TestWithParam<...>. Boxes shown have
// no owner, since there is no main window.
template <class Base> class WindowlessTest : public Base {
protected:
    // A fresh temporary folder, also the settings folder; with namePalette a
    // grey palette named in the settings, so that reads need no dialog. Then
    // the platform is started on `host`.
    void StartWindowless(Host* host, bool namePalette)
    {
        char folder[] = "/tmp/veltrik-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        if (namePalette) {
            std::filesystem::create_directories(dir_ + "/veltrik");
            WriteFile(dir_ + "/grey.pal", std::vector<uint8_t>(768, 0x40));
            WriteFile(dir_ + "/veltrik/VELTRIK.INI", "[Veltrik]\nPalette Name=" + dir_ + "/grey.pal\n");
        }
        editor = EditorState();
        editor.hInstance = PlatformStart(host, TheProgram);
        editor.TextureBits = texels_.data();
    }
    void TearDown() override
    {
        PlatformStop();
        editor = EditorState();
        std::filesystem::remove_all(dir_);
    }

    template <class Bytes> static void WriteFile(const std::string& path, const Bytes& bytes)
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    // The file's bytes (up to 200000), or none when it cannot be opened.
    static std::vector<uint8_t> ReadFile(const std::string& path)
    {
        std::vector<uint8_t> bytes(200000);
        FILE* file = fopen(path.c_str(), "rb");
        if (file == nullptr) return {};
        bytes.resize(fread(bytes.data(), 1, bytes.size(), file));
        fclose(file);
        return bytes;
    }

    std::string dir_;
    std::vector<BYTE> texels_ = std::vector<BYTE>(65536, 0x11);
};
