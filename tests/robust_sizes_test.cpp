/// Robustness: texture files whose size does not fit, or changes between the length test and the reads.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "document_fixture.h"
#include "windowless_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;

namespace {

uint8_t Ascending(int k) { return (uint8_t)(k * 13 + k / 256); }

// 4 GiB + 65536 bytes, sparse: cut to 32 bits its length would pass as a texture's.
TEST_F(DocumentTest, FourGigabytesAndOneTextureIsTheWrongLength) {
    UsePalette(GreyColour);
    std::string huge = Path("huge.R8");
    int fd = open(huge.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, ((off_t)1 << 32) + 65536), 0) << "this file system takes no sparse file";
    close(fd);
    Step([&] {
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Read", kWrongLength}}));
        EXPECT_STREQ(editor.textureFileName, "");
    });
    StepClose();
    EXPECT_EQ(Run(huge), 0);
}

// --- A file that changes size between the length test and the reads ------------

struct Resize {
    const char* name;
    int before;    // the read before which the file changes
    off_t size;    // its new size
    bool shrinks;  // a half then comes short
};

void PrintTo(const Resize& resize, std::ostream* out) { *out << resize.name; }

// ReadTexture called directly, with no window, on a block of the test's own.
class ResizeTest : public WindowlessTest<::testing::TestWithParam<Resize>> {};

TEST_P(ResizeTest, GivesTheWholeTextureOrLeavesTheImageAsItWas) {
    const Resize& resize = GetParam();
    std::vector<uint8_t> onDisk(65536);
    for (int k = 0; k < 65536; k++) onDisk[k] = Ascending(k);
    const std::string path = dir_ + "/texture.R8";
    WriteFile(path, onDisk);
    // No read is failed. Read 1 is the palette's, 2 and 3 are the texture's halves.
    host_.BeforeCall(PlatformCall::ReadFile, resize.before,
                     [&] { EXPECT_EQ(truncate(path.c_str(), resize.size), 0); });

    if (resize.shrinks) {
        EXPECT_EQ(ReadTexture(path.c_str()), 0);
        EXPECT_EQ(texels_, std::vector<BYTE>(65536, 0x11)) << "a part of the file reached the image";
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].caption, "R8 File Read");
        EXPECT_EQ(host_.boxes[0].text, kReadError);
    } else {
        // Grown at the end: the texture is still the file's first 65536 bytes.
        EXPECT_EQ(ReadTexture(path.c_str()), 1);
        EXPECT_EQ(texels_, onDisk);
        EXPECT_TRUE(host_.boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeTest,
                         ::testing::Values(Resize{"EmptiedBeforeTheFirstHalf", 2, 0, true},
                                           Resize{"ShortenedInTheFirstHalf", 2, 10000, true},
                                           Resize{"ShortenedInTheSecondHalf", 3, 40000, true},
                                           Resize{"OneByteShortBeforeTheSecondHalf", 3, 65535, true},
                                           Resize{"GrownBeforeTheFirstHalf", 2, 131072, false},
                                           Resize{"GrownBeforeTheSecondHalf", 3, 65537, false}),
                         [](const ::testing::TestParamInfo<Resize>& info) { return info.param.name; });

}  // namespace
