/// What the program's tests and the platform's share: a temporary folder, whole files read and written, rectangles compared and printed, checks of a box shown.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scripted_host.h"

// The source tree's top folder (help/, resources/ ...), as the build gave it:
// the one way the tests find it, run by ctest or by hand.
inline std::string SourceFolder() { return VELTRIK_SOURCE_FOLDER; }

// A fresh folder under /tmp for one test, removed with everything in it.
class TempFolder {
public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { Remove(); }

    // Makes the folder, open to an unprivileged child that must reach the
    // files inside; false, with a test failure, when it cannot.
    bool Create() {
        char pattern[] = "/tmp/veltrik-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder";
            return false;
        }
        path_ = pattern;
        chmod(path_.c_str(), 0755);
        return true;
    }
    // Removes it, folders a test made unreadable included.
    void Remove() {
        if (path_.empty()) return;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) chmod(entry.path().c_str(), 0755);
        std::filesystem::remove_all(path_, ignored);
        path_.clear();
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Writes `bytes` (a string or a vector of bytes) as the whole file; a test
// failure when it cannot.
template <class Bytes>
void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    if (!out.good()) ADD_FAILURE() << "cannot write " << path;
}
// The file's bytes, or none when it cannot be opened.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& rect, std::ostream* out) {
    *out << "(" << rect.left << ", " << rect.top << ") - (" << rect.right << ", " << rect.bottom << ")";
}

// A file-dialog request compared whole (EXPECT_EQ(request, FileDialogRequest{
// .save = ...})): a failed check prints both, every field named.
inline bool operator==(const FileDialogRequest& a, const FileDialogRequest& b) {
    return a.save == b.save && a.title == b.title && a.initialDir == b.initialDir &&
           a.initialFile == b.initialFile && a.filters == b.filters && a.filterIndex == b.filterIndex &&
           a.defaultExt == b.defaultExt && a.overwritePrompt == b.overwritePrompt && a.maxPath == b.maxPath;
}
inline void PrintTo(const FileDialogRequest& request, std::ostream* out) {
    *out << "{save " << request.save << ", title \"" << request.title << "\", initialDir \""
         << request.initialDir << "\", initialFile \"" << request.initialFile << "\", filters";
    for (const auto& [description, pattern] : request.filters)
        *out << " \"" << description << "\" " << pattern;
    *out << ", filterIndex " << request.filterIndex << ", defaultExt \"" << request.defaultExt
         << "\", overwritePrompt " << request.overwritePrompt << ", maxPath " << request.maxPath << "}";
}

// The box shown has this text, type and owner, and this caption; nullptr for
// a box the program gave no caption (the host shows "Error").
inline void ExpectBox(const ScriptedHost::ShownBox& box, const char* caption, const std::string& text,
                      UINT type, HWND owner) {
    EXPECT_EQ(box.text, text);
    if (caption) EXPECT_EQ(box.caption, caption) << box.text;
    else EXPECT_TRUE(box.nullCaption) << box.text << ": captioned " << box.caption;
    EXPECT_EQ(box.type, type) << box.text;
    EXPECT_EQ(box.owner, owner) << box.text;
}

// Names for the cases of a table (INSTANTIATE_TEST_SUITE_P's name generator).
// CaseName makes one of what gtest prints of the case, its PrintTo or
// operator<<: the words run together, each from a capital, everything but
// letters and digits dropped, and "_" between two numbers ("screen 799, press
// at 260, 0" gives "Screen799PressAt260_0").
inline std::string CaseName(const std::string& text) {
    std::string name;
    bool wordStart = true;
    for (char c : text) {
        if (!isalnum((unsigned char)c)) {
            wordStart = true;
            continue;
        }
        if (wordStart && isdigit((unsigned char)c) && !name.empty() && isdigit((unsigned char)name.back()))
            name += '_';
        name += wordStart ? (char)toupper((unsigned char)c) : c;
        wordStart = false;
    }
    return name;
}
struct PrintedCaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return CaseName(testing::PrintToString(info.param));
    }
};
// For a table of numbers: `prefix` and the number ("Bytes767").
inline auto NumberCaseName(std::string prefix) {
    return [prefix](const auto& info) { return prefix + std::to_string(info.param); };
}
