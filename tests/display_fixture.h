/// Helpers for the display tests: screens of both layouts and depths, a test document, pictures of areas.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "display.h"
#include "harness.h"

namespace display_test {

// A screen setting for the platform, and what the program makes of it.
struct Screen {
    const char* setting;  // WIN16_SCREEN
    bool large;           // the large layout (800 pixels wide or more)
    int depth;
};
inline void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.setting; }
inline std::string ScreenName(const testing::TestParamInfo<Screen>& info) {
    return std::string(info.param.large ? "Large" : "Small") + std::to_string(info.param.depth) + "Bit";
}
inline const Screen kLarge24 = {"1024x768x24", true, 24};
inline const Screen kSmall24 = {"640x480x24", false, 24};
inline const Screen kLarge4 = {"1024x768x4", true, 4};
inline const Screen kSmall4 = {"640x480x4", false, 4};

// Palette colour i: its red component is i, so every colour differs.
inline uint32_t TestColour(int i) { return (uint32_t)(i << 16 | (255 - i) << 8 | ((i * 77) & 255)); }
// The row whose column-0 texel of the test texture is `index`.
inline int RowOfColumnZeroTexel(int index) { return (index * 197) & 255; }

// The ten 3 x 3 dither blocks as they look on the screen, top row first: 'B'
// is a pixel of ditherColourB, '.' one of ditherColourA. Written out by hand,
// apart from the program's own patterns, so that a block the program turns,
// mirrors or flips shows (levels 3, 5, 6 and 7 are not symmetric).
inline const char* const kDitherBlocks[10][3] = {
    {"...", "...", "..."}, {"...", ".B.", "..."}, {"...", ".B.", "B.."}, {".B.", ".B.", "B.."},
    {".B.", ".BB", "B.."}, {".B.", ".BB", "B.B"}, {"BB.", ".BB", "B.B"}, {"BB.", ".BB", "BBB"},
    {"BB.", "BBB", "BBB"}, {"BBB", "BBB", "BBB"},
};
// Whether pixel (x, y) of a tile at `level`, counted from the tile's
// bottom-left pixel, where every tile starts its blocks afresh, is ditherColourB.
inline bool DitherBlockPixelIsB(int level, int x, int y) {
    return kDitherBlocks[level][2 - y % 3][x % 3] == 'B';
}

// A program run on one screen, with a loaded test document when asked.
class DisplayTest : public EditorTest {
protected:
    void TearDown() override {
        unsetenv("WIN16_SCREEN");
        EditorTest::TearDown();
    }
    void UseScreen(const Screen& screen) { setenv("WIN16_SCREEN", screen.setting, 1); }

    // Writes the test palette and texture; the texture's path for Run().
    std::string PrepareTexture() {
        UsePalette(TestColour);
        return WriteTestTexture("test.R8");
    }

    // System colour n of a sixteen-colour screen as the program read it.
    static uint32_t SystemColour(int n) {
        const PALETTEENTRY& entry = editor.systemColours->palPalEntry[n];
        return (uint32_t)(entry.peRed << 16 | entry.peGreen << 8 | entry.peBlue);
    }
    // Pixel (x, y) from the bottom-left of a dithered tile of index k, by the blocks above.
    static uint32_t DitheredColour(int k, int x, int y) {
        bool b = DitherBlockPixelIsB(editor.ditherLevel[k], x, y);
        return SystemColour(b ? editor.ditherColourB[k] : editor.ditherColourA[k]);
    }

    // Repaints the whole client area now, erasing first when asked.
    static void RepaintAll(BOOL erase) {
        InvalidateRect(editor.hwndMain, NULL, erase);
        UpdateWindow(editor.hwndMain);
    }

    // Compares every pixel of `area` with `expected`(x, y) in client
    // coordinates; on a mismatch reports the first one and the count, and
    // saves the client area as a picture named after the test and `what`,
    // with the expected one beside it (the same outside `area`).
    bool ExpectArea(const std::string& what, RECT area,
                    const std::function<uint32_t(int x, int y)>& expected) {
        int wrong = 0;
        std::string first;
        for (int y = area.top; y < area.bottom; y++)
            for (int x = area.left; x < area.right; x++) {
                uint32_t actual = Pixel(x, y), wanted = expected(x, y);
                if (actual != wanted && wrong++ == 0)
                    first = testing::PrintToString(x) + ", " + testing::PrintToString(y) + ": " +
                            Hex(actual) + " instead of " + Hex(wanted);
            }
        if (wrong > 0) {
            ADD_FAILURE() << what << ": " << wrong << " pixels differ, first at " << first;
            SavePicture(what,
                        [&](int x, int y) { return Inside(area, x, y) ? expected(x, y) : Pixel(x, y); });
        }
        return wrong == 0;
    }
    // Every pixel of `area` in one colour.
    void ExpectUniform(const std::string& what, RECT area, uint32_t colour) {
        ExpectArea(what, area, [colour](int, int) { return colour; });
    }
    RECT Client() const {
        RECT client;
        GetClientRect(editor.hwndMain, &client);
        return client;
    }
    static RECT SwatchArea() {
        return {layout.swatchX, layout.swatchY, layout.swatchX + layout.swatchSize,
                layout.swatchY + layout.swatchSize};
    }
    static bool Inside(const RECT& area, int x, int y) {
        return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
    }

    // The client area, pixel by pixel, rows from the top.
    std::vector<uint32_t> Capture() const {
        const RECT client = Client();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < client.bottom; y++)
            for (int x = 0; x < client.right; x++) pixels.push_back(Pixel(x, y));
        return pixels;
    }
    uint32_t Captured(const std::vector<uint32_t>& pixels, int x, int y) const {
        return pixels[(size_t)y * Client().right + x];
    }
    static std::string Hex(uint32_t colour) {
        char text[12];
        snprintf(text, sizeof text, "%06X", (unsigned)colour);
        return text;
    }
};

// The same tests on every screen of a list.
class ScreenTest : public DisplayTest, public testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        UseScreen(GetParam());
    }
};

}  // namespace display_test
