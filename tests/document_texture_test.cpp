/// Tests of the R8 file: its length, its byte order, round trips, and failures that must not harm the data.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "document_fixture.h"
#include "windowless_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;

namespace {

uint8_t Ascending(int k) { return (uint8_t)(k * 13 + k / 256); }

// --- Length -----------------------------------------------------------------

class WrongLengthTest : public DocumentTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(WrongLengthTest, IsRefusedAndLeavesTheDocumentAsItWas) {
    UsePalette(GreyColour);
    std::string good = WriteTexture("good.R8");
    std::string wrong = Path("wrong.R8");
    WriteBytes(wrong, std::vector<uint8_t>(GetParam(), 0x55));
    Step([&] {
        std::vector<BYTE> before = Texels();
        EXPECT_EQ(LoadTexture(wrong.c_str()), 0);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Read", kWrongLength}}));
        ExpectWarningBoxes();
        EXPECT_EQ(Texels(), before);
        EXPECT_STREQ(editor.textureFileName, good.c_str());
        EXPECT_EQ(Title(), "VELTRIK - " + good);
    });
    EXPECT_EQ(Run(good), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(Lengths, WrongLengthTest, ::testing::Values(0, 65535, 65537, 131072),
                         NumberCaseName("Bytes"));

// --- Byte order ---------------------------------------------------------------

uint8_t TwoBottomRows(int k) { return k < 256 ? 5 : k < 512 ? 7 : 9; }
uint32_t Distinct(int i) { return i == 5 ? 0xFF0000u : i == 7 ? 0x00FF00u : 0x0000FFu; }

TEST_F(DocumentTest, FirstFileByteIsTheBottomLeftTexel) {
    UsePalette(Distinct);
    std::string path = WriteTexture("rows.R8", TwoBottomRows);
    Step([&] {
        EXPECT_EQ(editor.TextureBits[0], 5);
        EXPECT_EQ(editor.TextureBits[256], 7);  // texel (0, 1)
        // On screen row 0 is the overview's bottom row, with row 1 just above it.
        int bottom = layout.overviewSize - 2;
        EXPECT_EQ(Pixel(0, bottom), 0xFF0000u);
        int y = bottom;
        while (y > 0 && Pixel(0, y) == 0xFF0000u) y--;
        EXPECT_EQ(Pixel(0, y), 0x00FF00u);
        EXPECT_EQ(Pixel(0, 0), 0x0000FFu);
        if (HasFailure()) SavePicture();
    });
    EXPECT_EQ(Run(path), kScriptRanOut);
}

// --- Round trips --------------------------------------------------------------

TEST_F(DocumentTest, SavedTextureReadsBackTheSame) {
    UsePalette(GreyColour);
    std::string original = WriteTexture("original.R8", Ascending);
    std::string fresh = Path("fresh.R8");
    std::string longer = Path("longer.R8");
    WriteBytes(longer, std::vector<uint8_t>(131072, 0xAA));
    host.fileAnswers = {fresh, longer};
    Step([&] {
        editor.TextureBits[1000] = 200;
        Command(IDM_SAVEAS);
        Command(IDM_SAVEAS);  // over a file twice as long
    });
    Step([&] {
        std::vector<uint8_t> expected = MakeTexture(Ascending);
        expected[1000] = 200;
        EXPECT_EQ(ReadBytes(fresh), expected);
        EXPECT_EQ(ReadBytes(longer), expected);
        EXPECT_TRUE(Boxes().empty());
        // And back in: the file read is what was written.
        std::fill(editor.TextureBits, editor.TextureBits + 65536, 0);
        EXPECT_EQ(LoadTexture(longer.c_str()), 1);
        EXPECT_EQ(Texels(), expected);
    });
    EXPECT_EQ(Run(original), kScriptRanOut);
}

// --- Failed opens -------------------------------------------------------------

TEST_F(DocumentTest, MissingTextureIsReportedAfterThePaletteWasRead) {
    UsePalette([](int i) { return 0x102030u; });
    Step([&] {
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Read", OpenError(2)}}));
        ExpectWarningBoxes();
        EXPECT_EQ(editor.PaletteRGB[0], 0x10);
        EXPECT_EQ(editor.PaletteRGB[767], 0x30);
        EXPECT_STREQ(editor.textureFileName, "");
        EXPECT_EQ(Title(), "Veltrik");
    });
    EXPECT_EQ(Run(Path("absent.R8")), kScriptRanOut);
}

// Makes a file that no one may write, root included (root ignores the mode
// bits, but not the immutable attribute). Undone by the destructor.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : path_(path) {
        chmod(path.c_str(), 0444);
        if (geteuid() != 0) {
            made_ = true;
            return;
        }
        made_ = SetImmutable(true);
    }
    ~ReadOnlyFile() {
        if (geteuid() == 0) SetImmutable(false);
        chmod(path_.c_str(), 0644);
    }
    bool Made() const { return made_; }

private:
    bool SetImmutable(bool on) {
        int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }
    std::string path_;
    bool made_ = false;
};

TEST_F(DocumentTest, ReadOnlyDestinationIsRefusedWithAccessDenied) {
    UsePalette(GreyColour);
    std::string path = WriteTexture("locked.R8", Ascending);
    ReadOnlyFile locked(path);
    if (!locked.Made()) GTEST_SKIP() << "cannot make a file read-only for root here";
    Step([&] {
        editor.TextureBits[0] = 99;
        editor.modified = 1;
        Command(IDM_SAVE);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Write", OpenError(5)}}));
        ExpectWarningBoxes();
        EXPECT_EQ(ReadBytes(path), MakeTexture(Ascending));
        EXPECT_EQ(editor.modified, 1);
        // No temporary file is left beside it either.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(tempDir))
            files += entry.is_regular_file();
        EXPECT_EQ(files, 2);  // the texture and the palette
    });
    EXPECT_EQ(Run(path), kScriptRanOut);
}

// --- Failures in the middle of a transfer ---------------------------------------

struct BrokenTransfer {
    const char* name;
    PlatformCall call;
    int number;  // the palette takes the first read
};
void PrintTo(const BrokenTransfer& c, std::ostream* out) { *out << c.name; }

// ReadTexture and WriteTexture called directly, with no window: the boxes have
// no owner, and TextureBits is a block of the test's own.
class BrokenTransferTest : public WindowlessTest<::testing::TestWithParam<BrokenTransfer>> {};

TEST_P(BrokenTransferTest, LeavesTheDataThatWasThere) {
    const BrokenTransfer& broken = GetParam();
    host_.FailNext(broken.call, 1, 0, broken.number - 1);
    std::string path = dir_ + "/texture.R8";
    std::vector<uint8_t> onDisk(65536);
    for (int k = 0; k < 65536; k++) onDisk[k] = Ascending(k);
    WriteFile(path, onDisk);

    if (broken.call == PlatformCall::ReadFile) {
        EXPECT_EQ(ReadTexture(path.c_str()), 0);
        EXPECT_EQ(texels_, std::vector<BYTE>(65536, 0x11));
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].caption, "R8 File Read");
        EXPECT_EQ(host_.boxes[0].text, kReadError);
    } else {
        EXPECT_EQ(WriteTexture(path.c_str()), 0);
        EXPECT_EQ(ReadFile(path), onDisk);
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].caption, "R8 File Write");
        EXPECT_EQ(host_.boxes[0].text, kWriteError);
    }
    EXPECT_EQ(host_.boxes[0].type, (UINT)(MB_OK | MB_ICONEXCLAMATION));
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()),
              3);  // the texture, the palette and the settings folder
}

INSTANTIATE_TEST_SUITE_P(Halves, BrokenTransferTest,
                         ::testing::Values(BrokenTransfer{"ReadFirstHalf", PlatformCall::ReadFile, 2},
                                           BrokenTransfer{"ReadSecondHalf", PlatformCall::ReadFile, 3},
                                           BrokenTransfer{"WriteFirstHalf", PlatformCall::WriteFile, 1},
                                           BrokenTransfer{"WriteSecondHalf", PlatformCall::WriteFile, 2}),
                         [](const ::testing::TestParamInfo<BrokenTransfer>& info) {
                             return info.param.name;
                         });

// Through the program: a failed Save keeps both the old file and the changes.
TEST_F(DocumentTest, FailedSaveKeepsTheOldFileAndTheChanges) {
    UsePalette(GreyColour);
    std::string path = WriteTexture("kept.R8", Ascending);
    Step([&] {
        editor.TextureBits[5] = 1;
        editor.modified = 1;
        host.FailNext(PlatformCall::WriteFile);
        Command(IDM_SAVE);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Write", kWriteError}}));
        EXPECT_EQ(ReadBytes(path), MakeTexture(Ascending));
        EXPECT_EQ(editor.modified, 1);
        Command(IDM_SAVE);  // and the next Save succeeds
        EXPECT_EQ(ReadBytes(path)[5], 1);
        EXPECT_EQ(editor.modified, 0);
    });
    EXPECT_EQ(Run(path), kScriptRanOut);
}

}  // namespace
