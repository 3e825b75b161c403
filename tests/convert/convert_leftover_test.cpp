/// Temporaries left by a killed write: the converter's and the editor's are named alike, so each removes the other's.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>

#include "convert_fixture.h"
#include "win16.h"

namespace {

class KilledWrite : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/convert-leftover.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        target_ = folder_ + "/OUT.R8";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The folder's names, sorted, hidden ones included.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs `write` in a child whose files may not grow past 1000 bytes: the
    // kernel kills it with SIGXFSZ in the middle of the write, as a kill
    // would, and what it was writing stays behind.
    void KillDuringWrite(const std::function<void()>& write) const {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_DFL);
            rlimit limit = {1000, 1000};
            setrlimit(RLIMIT_FSIZE, &limit);
            write();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    }

    // The one name beside the target's that is a temporary of it, made an
    // hour old: left by a run that ended before this process began.
    std::string AgedLeftover() const {
        std::vector<std::string> names = Names();
        auto found = std::find_if(names.begin(), names.end(),
                                  [](const std::string& name) { return IsTemporaryNameOf(name, "OUT.R8"); });
        if (found == names.end()) {
            ADD_FAILURE() << "no temporary of OUT.R8 was left";
            return "";
        }
        std::string path = folder_ + "/" + *found;
        struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), hourAgo, 0), 0) << path;
        return *found;
    }

    // The editor's File > Save: OpenFile with OF_CREATE, the texels, _lclose.
    static bool EditorSave(const std::string& path, const Texture& texture) {
        OFSTRUCT of;
        HFILE file = OpenFile(path.c_str(), &of, OF_CREATE | OF_WRITE);
        if (file == HFILE_ERROR) return false;
        bool written = _lwrite(file, texture.data(), textureBytes) == textureBytes;
        return _lclose(file) == 0 && written;
    }

    std::string folder_, target_;
};

TEST_F(KilledWrite, TheEditorsSaveRemovesWhatAKilledConverterLeft) {
    Bytes bytes(textureBytes, 7);
    KillDuringWrite([&] {
        std::string error;
        WriteOutputFile(target_, bytes, false, &error);
    });
    std::string leftover = AgedLeftover();
    ASSERT_EQ(Names(), std::vector<std::string>{leftover}) << "a killed converter made OUT.R8 after all";

    ASSERT_TRUE(EditorSave(target_, RandomTexture()));
    EXPECT_EQ(Names(), std::vector<std::string>{"OUT.R8"});
}

TEST_F(KilledWrite, TheConvertersReplacementRemovesWhatAKilledEditorLeft) {
    Texture texture = RandomTexture();
    std::string error;
    ASSERT_TRUE(WriteOutputFile(target_, texture, false, &error)) << error;
    KillDuringWrite([&] { EditorSave(target_, texture); });
    std::string leftover = AgedLeftover();
    ASSERT_EQ(Names(), (std::vector<std::string>{leftover, "OUT.R8"}));

    ASSERT_TRUE(WriteOutputFile(target_, texture, true, &error)) << error;
    EXPECT_EQ(Names(), std::vector<std::string>{"OUT.R8"});
}

}  // namespace
