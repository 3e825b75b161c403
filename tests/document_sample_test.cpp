/// Tests of the sample texture and palette made at build time: the editor opens them as they are.
#include <filesystem>
#include <set>

#include "document_fixture.h"
#include "editor_state.h"

namespace {

// The build folder's sample/, beside the tests' folder.
std::string SampleFolder() {
    std::error_code error;
    std::filesystem::path tests = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    return (tests.parent_path() / "sample").string();
}

TEST_F(DocumentTest, SampleOpensWithItsPalette) {
    std::string texture = SampleFolder() + "/SAMPLE.R8";
    std::string palette = SampleFolder() + "/SAMPLE.PAL";
    ASSERT_TRUE(Exists(texture) && Exists(palette)) << "no sample in " << SampleFolder();
    WriteSettings("[Veltrik]\nPalette Name=" + palette + "\n");
    Step([&] {
        EXPECT_TRUE(Boxes().empty());
        EXPECT_STREQ(editor.textureFileName, texture.c_str());
        // A picture with many colours, not a flat field.
        std::set<BYTE> used(editor.TextureBits, editor.TextureBits + 65536);
        EXPECT_GE(used.size(), 64u);
        std::set<uint32_t> colours;
        for (int i = 0; i < 256; i++)
            colours.insert(editor.PaletteRGB[3 * i] << 16 | editor.PaletteRGB[3 * i + 1] << 8 |
                           editor.PaletteRGB[3 * i + 2]);
        EXPECT_GE(colours.size(), 240u);
    });
    EXPECT_EQ(Run(texture), kScriptRanOut);
}

}  // namespace
