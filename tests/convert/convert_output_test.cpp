/// Safe outputs, preview locations and the previews' scaling.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "convert_fixture.h"

namespace {

// Gives each test a new folder under /tmp and shows what the writers leave in it. The tests write
// through WriteOutputFile or WritePreviewFile, then compare contents and the whole listing, so a
// temporary left beside the target fails them just as wrong bytes do. The thumbnail tests touch no
// files and do without the fixture.
class ConvertOutput : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char folder[] = "/tmp/convert-output.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + folder_ + "'").c_str()), 0); }

    // Sorted because readdir promises no order. Only "." and ".." are dropped, so a leftover with
    // a hidden name shows up too.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        DIR* folder = opendir(folder_.c_str());
        while (const dirent* entry = readdir(folder)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        }
        closedir(folder);
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that can't be opened reads as an empty string, so a match with non-empty text also
    // proves that the file exists.
    std::string Read(const std::string& name) {
        std::ifstream file(folder_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::string folder_;
};

TEST_F(ConvertOutput, AnExistingFileIsReplacedOnlyWhenAskedAndNothingIsLeftBeside) {
    const std::string path = folder_ + "/OUT.R8";
    std::string error;
    ASSERT_TRUE(WriteOutputFile(path, Bytes{'n', 'e', 'w'}, false, &error)) << error;
    EXPECT_FALSE(WriteOutputFile(path, Bytes{'t', 'w', 'o'}, false, &error));
    EXPECT_EQ(error, "exists already (--force replaces it)");
    EXPECT_EQ(Read("OUT.R8"), "new");
    // Under the common umask 022 a new file gets 0644, so finding 0640 later shows that the mode
    // came from the replaced file.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteOutputFile(path, Bytes{'t', 'w', 'o'}, true, &error)) << error;
    EXPECT_EQ(Read("OUT.R8"), "two");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replacement keeps the file's permissions";
    EXPECT_EQ(Names(), std::vector<std::string>{"OUT.R8"});
}

TEST_F(ConvertOutput, APreviewTakesThePlaceOfTheFileTheFileManagerMadeForIt) {
    const std::string path = folder_ + "/preview.png";
    std::string error;
    ASSERT_TRUE(WritePreviewFile(path, Bytes{'o', 'n', 'e'}, &error)) << error;
    EXPECT_EQ(Read("preview.png"), "one");
    std::ofstream(path, std::ios::trunc).close();  // empty, as a file manager makes it before it calls
    ASSERT_TRUE(WritePreviewFile(path, Bytes{'t', 'w', 'o'}, &error)) << error;
    EXPECT_EQ(Read("preview.png"), "two");
    EXPECT_EQ(Names(), std::vector<std::string>{"preview.png"});
    ASSERT_EQ(mkdir((folder_ + "/folder.png").c_str(), 0755), 0);
    // The refusal must leave the folder in place and no temporary beside it, which the listing
    // checks.
    EXPECT_FALSE(WritePreviewFile(folder_ + "/folder.png", Bytes{'x'}, &error));
    EXPECT_EQ(error, "is a folder");
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.png", "preview.png"}));
}

TEST(ConvertThumbnail, LocationsArePathsOrLocalFileUris) {
    struct Case {
        const char* location;
        const char* path;  // nullptr: refused
    };
    const Case cases[] = {
        {"/a b/GRASS.R8", "/a b/GRASS.R8"},
        {"relative%20name.R8", "relative%20name.R8"},  // a path is never decoded
        {"file:///a%20b/Gr%C3%BCn.R8", "/a b/Grün.R8"},
        {"file://localhost/x/%41.R8", "/x/A.R8"},
        {"file://other.host/x.R8", nullptr},
        {"file:///x%2", nullptr},
        {"file:///x%zz", nullptr},
        {"file:///x%00y", nullptr},
        {"smb://server/x.R8", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        std::string path;
        EXPECT_EQ(PathFromLocation(c.location, &path), c.path != nullptr);
        if (c.path) {
            EXPECT_EQ(path, c.path);
        }
    }
}

TEST(ConvertThumbnail, TexelsBecomeSquaresOfAWholeNumberOfPixels) {
    const Palette palette = RampPalette();
    const Texture texture = RandomTexture();
    // For a requested size, side is the expected width and height: 300 gives 256, one pixel per
    // texel; 100 gives 64, every fourth texel, since 256 / 100 is not whole; 5000 stops at 1024.
    struct Case {
        int size;
        int side;
    };
    for (Case c :
         {Case{128, 128}, Case{256, 256}, Case{512, 512}, Case{300, 256}, Case{100, 64}, Case{5000, 1024}}) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        Bytes png;
        Picture picture;
        std::string error;
        ASSERT_TRUE(EncodeThumbnail(texture, palette, c.size, &png, &error)) << error;
        ASSERT_TRUE(DecodePng(png, false, &picture, &error)) << error;
        ASSERT_EQ(picture.width, c.side);
        ASSERT_EQ(picture.height, c.side);
        // Pixel (x, y) from the top shows texel (x * 256 / side, 255 - y * 256 / side) when reduced,
        // and texel (x / factor, 255 - y / factor) when enlarged: the same formula.
        for (int y = 0; y < c.side; y += 7) {
            // Steps of 5 and 7 are odd and the squares' sides are powers of two, so samples land
            // at varying places within a square.
            for (int x = 0; x < c.side; x += 5) {
                // Multiplying comes first because 256 / 512 would be 0 in integers. At side 64,
                // pixel (5, 7) shows texel (20, 227).
                int texelX = x * 256 / c.side, texelY = 255 - y * 256 / c.side;
                Rgb expected = palette[texture[(size_t)texelY * 256 + texelX]];
                ASSERT_EQ(picture.At((size_t)y * c.side + x).Colour(), expected)
                    << "pixel " << x << ", " << y;
            }
        }
    }
}

}  // namespace
