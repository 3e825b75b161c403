/// Helpers for the document tests: texture files, the texts of the program's boxes, and checks of the boxes shown.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "document.h"
#include "harness.h"
#include "resource_ids.h"

namespace document_test {

const char* const kWrongLength = "Texture file is wrong length.\nIt may need to be decompressed";
const char* const kReadError = "Error reading file";
const char* const kWriteError = "Error writing file";
const char* const kPathTooLong = "File path is too long (at most 99 characters)";
// The longest path a file dialog may give the program: its path buffers hold 100 bytes.
constexpr size_t kLongestPath = 99;
const char* const kSaveQuestion = "Bitmap has changed.\n\n Save changes first?";
inline std::string OpenError(int dosError) {
    return "Error opening file - DOS error code " + std::to_string(dosError);
}

// A caption and a text, as one shown box.
using Box = std::pair<std::string, std::string>;

inline uint8_t Grey(int k) { return (uint8_t)(k * 7 + k / 256 * 3); }
inline uint32_t GreyColour(int i) { return (uint32_t)i * 0x010101u; }

}  // namespace document_test

class DocumentTest : public EditorTest {
protected:
    // A texture file in the temporary folder whose texel k is pattern(k).
    std::string WriteTexture(const std::string& name, uint8_t (*pattern)(int) = document_test::Grey) {
        std::string path = Path(name);
        WriteBytes(path, MakeTexture(pattern));
        return path;
    }

    // The boxes shown so far as (caption, text), in order.
    std::vector<document_test::Box> Boxes() const {
        std::vector<document_test::Box> shown;
        for (const ScriptedHost::ShownBox& box : host.boxes) shown.emplace_back(box.caption, box.text);
        return shown;
    }

    // Every box shown so far was a warning with OK over the main window.
    void ExpectWarningBoxes() const {
        for (const ScriptedHost::ShownBox& box : host.boxes) {
            EXPECT_EQ(box.type, (UINT)(MB_OK | MB_ICONEXCLAMATION)) << box.text;
            EXPECT_EQ(box.owner, editor.hwndMain) << box.text;
        }
    }

    // The folder the sample palette was installed in, where the palette dialog starts.
    static std::string DataFolder() {
        char folder[4096] = "";
        GetProgramDataDirectory(folder, sizeof folder);
        return folder;
    }

    // The main window's title now.
    std::string Title() const {
        char text[200];
        GetWindowText(editor.hwndMain, text, sizeof text);
        return text;
    }

    std::vector<BYTE> Texels() const {
        return std::vector<BYTE>(editor.TextureBits, editor.TextureBits + 65536);
    }

    // The settings file's text holds this line.
    bool SettingsHold(const std::string& line) const {
        return ("\n" + ReadSettings() + "\n").find("\n" + line + "\n") != std::string::npos;
    }
};
