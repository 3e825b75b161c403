/// The document routines called directly, with no window: a temporary settings folder, the platform on the test's own host, and a texture block of the test's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_state.h"
#include "host.h"
#include "scripted_host.h"
#include "support.h"

// Base is ::testing::Test or ::testing::TestWithParam<...>. Boxes shown have
// no owner, since there is no main window. By default the platform runs on
// host_ with a grey palette named.
template <class Base>
class WindowlessTest : public Base {
protected:
    void SetUp() override { StartWindowless(&host_, true); }
    // A fresh temporary folder, also the settings folder, and another for
    // the recovery folder; with namePalette a grey palette named in the
    // settings, so that reads need no dialog. Then the platform is started on `host`.
    void StartWindowless(Host* host, bool namePalette) {
        ASSERT_TRUE(folder_.Create());
        ASSERT_TRUE(state_.Create());
        dir_ = folder_.Path();
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        setenv("XDG_STATE_HOME", state_.Path().c_str(), 1);
        if (namePalette) {
            std::filesystem::create_directories(dir_ + "/veltrik");
            WriteFile(dir_ + "/grey.pal", std::vector<uint8_t>(768, 0x40));
            WriteFile(dir_ + "/veltrik/VELTRIK.INI", "[Veltrik]\nPalette Name=" + dir_ + "/grey.pal\n");
        }
        editor = EditorState();
        editor.hInstance = PlatformStart(host, TheProgram);
        editor.TextureBits = texels_.data();
    }
    void TearDown() override {
        PlatformStop();
        editor = EditorState();
        folder_.Remove();
        state_.Remove();
    }

    template <class Bytes>
    static void WriteFile(const std::string& path, const Bytes& bytes) {
        WriteFileBytes(path, bytes);
    }
    static std::vector<uint8_t> ReadFile(const std::string& path) { return ReadFileBytes(path); }

    ScriptedHost host_;
    TempFolder folder_;
    TempFolder state_;  // $XDG_STATE_HOME
    std::string dir_;
    std::vector<BYTE> texels_ = std::vector<BYTE>(65536, 0x11);
};
