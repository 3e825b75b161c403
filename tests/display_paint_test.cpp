/// Tests of painting the main window on the scripted screen: the four views in both layouts and depths, partial repaints, failures.
#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "display_fixture.h"
#include "resource_ids.h"

namespace display_test {
namespace {

// The views on each screen, and what each of their pixels must show.
class PaintTest : public ScreenTest {
protected:
    bool Dithered() const { return GetParam().depth == 4; }

    static RECT GridArea() {
        return {layout.paletteX, layout.paletteBottom - layout.paletteSize,
                layout.paletteX + layout.paletteSize, layout.paletteBottom};
    }
    static RECT ZoomArea() {
        return {layout.zoomX, layout.zoomY, layout.zoomX + layout.zoomSize, layout.zoomY + layout.zoomSize};
    }
    // Cell k at column k % 16 and row k / 16 from the top.
    uint32_t ExpectedGrid(int x, int y) const {
        const int cell = layout.paletteCell;
        const int across = x - layout.paletteX, down = y - GridArea().top;
        const int k = down / cell * 16 + across / cell;
        return Dithered() ? DitheredColour(k, across % cell, cell - 1 - down % cell) : TestColour(k);
    }
    // Texel (zoomOriginX, zoomOriginY) in the bottom-left cell.
    uint32_t ExpectedZoom(int x, int y) const {
        const int cell = layout.zoomCell;
        const int across = x - layout.zoomX, down = y - layout.zoomY;
        const int k = TestTexel(editor.zoomOriginX + across / cell, editor.zoomOriginY + 15 - down / cell);
        return Dithered() ? DitheredColour(k, across % cell, cell - 1 - down % cell) : TestColour(k);
    }
    uint32_t ExpectedSwatch(int x, int y) const {
        const int across = x - layout.swatchX, down = y - layout.swatchY;
        return Dithered() ? DitheredColour(editor.currentColour, across, layout.swatchSize - 1 - down)
                          : TestColour(editor.currentColour);
    }

    // In the small layout the blue text's box reaches two rows into the zoom
    // view: a repaint without a colour shows the whole view.
    static void HideSwatchTexts() {
        editor.currentColour = -1;
        RepaintAll(TRUE);
    }

    // Loads the test document and, once painted, runs `check` with a zoom
    // block at (32, 48) and colour 77 chosen.
    void RunWithDocument(const std::function<void()>& check) {
        std::string path = PrepareTexture();
        Step([] {
            editor.zoomOriginX = 32;
            editor.zoomOriginY = 48;
            editor.currentColour = 77;
            RepaintAll(TRUE);
        });
        Step(check);
        StepClose();
        EXPECT_EQ(Run(path), 0);
    }
};

TEST_P(PaintTest, NothingButTheBackgroundBeforeAPalette) {
    Step([this] {
        editor.currentColour = 77;  // not even the swatch and its texts without a palette
        editor.zoomOriginX = editor.zoomOriginY = 0;
        RepaintAll(TRUE);
        const uint32_t background = Pixel(0, 0);
        EXPECT_EQ(background >> 16, background & 0xFF) << "a grey background";
        ExpectUniform("client", Client(), background);
    });
    StepClose();
    EXPECT_EQ(Run(), 0);
}

TEST_P(PaintTest, GridZoomViewAndSwatchInPlace) {
    RunWithDocument([this] {
        ExpectArea("grid", GridArea(), [this](int x, int y) { return ExpectedGrid(x, y); });
        ExpectArea("swatch", SwatchArea(), [this](int x, int y) { return ExpectedSwatch(x, y); });
        HideSwatchTexts();
        ExpectArea("zoom", ZoomArea(), [this](int x, int y) { return ExpectedZoom(x, y); });
    });
}

TEST_P(PaintTest, NoZoomViewOrSwatchBeforeTheyAreChosen) {
    RunWithDocument([this] {
        const uint32_t background = Pixel(layout.paletteX - 1, 0);  // between overview and grid
        editor.zoomOriginX = editor.zoomOriginY = -1;
        editor.currentColour = -1;
        RepaintAll(TRUE);
        ExpectUniform("zoom", ZoomArea(), background);
        ExpectUniform(
            "strip",
            {layout.paletteX, layout.paletteBottom, layout.paletteX + layout.paletteSize, layout.zoomY},
            background);
    });
}

// Each update rectangle repaints exactly what lies inside it: the grid and
// the overview where the rectangle reaches them, the zoom view and the
// swatch whatever it is. The client is scribbled over first, so anything
// not repainted shows; the update rectangle is erased, so that the gaps
// between the views are repainted too.
TEST_P(PaintTest, PartialRepaintsDrawWhatTheyCover) {
    RunWithDocument([this] {
        const RECT client = Client();
        const int cell = layout.zoomCell;
        const struct {
            const char* name;
            RECT area;
        } cases[] = {
            {"zoom-view", ZoomArea()},
            {"swatch-strip",
             {layout.paletteX, layout.paletteBottom, layout.paletteX + layout.paletteSize, layout.zoomY}},
            {"zoom-cell",
             {layout.zoomX + 3 * cell, layout.zoomY + 5 * cell, layout.zoomX + 4 * cell,
              layout.zoomY + 6 * cell}},
            {"right-of-the-overview", {layout.overviewSize, 0, client.right, client.bottom}},
            {"overview-below-grid", {0, layout.paletteBottom, 200, layout.paletteBottom + 40}},
            {"overview-and-grid", {layout.overviewSize - 8, 20, layout.paletteX + 20, 60}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            RepaintAll(TRUE);
            const std::vector<uint32_t> painted = Capture();

            struct {
                BITMAPINFOHEADER header;
                RGBQUAD colours[1];
            } scribble = {{sizeof(BITMAPINFOHEADER), 1, 1, 1, 8, BI_RGB, 4, 1, 1, 1, 0}, {{255, 0, 255, 0}}};
            const BYTE dot[4] = {0, 0, 0, 0};
            HDC dc = GetDC(editor.hwndMain);
            StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, 1, 1, dot,
                          (const BITMAPINFO*)&scribble, DIB_RGB_COLORS, SRCCOPY);
            ReleaseDC(editor.hwndMain, dc);
            const std::vector<uint32_t> scribbled = Capture();

            InvalidateRect(editor.hwndMain, &c.area, TRUE);
            UpdateWindow(editor.hwndMain);
            ExpectArea(c.name, client, [&](int x, int y) {
                return Captured(Inside(c.area, x, y) ? painted : scribbled, x, y);
            });
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, PaintTest, testing::Values(kLarge24, kSmall24, kLarge4, kSmall4),
                         ScreenName);

// ---------------------------------------------------------------------------
// The overview on deep screens: 512 x 511 or 256 x 255, texture row 0 at the
// bottom, the top row shown once or not at all.
// ---------------------------------------------------------------------------
using OverviewTest = PaintTest;

TEST_P(OverviewTest, OneRowLessHighThanWideWithRowZeroAtTheBottom) {
    RunWithDocument([this] {
        const int size = layout.overviewSize, scale = layout.overviewScale;
        const uint32_t background = Pixel(size + 1, 0);
        EXPECT_NE(background, Pixel(size - 1, 0));
        ExpectUniform("row below", {0, size - 1, size, size}, background);
        ExpectUniform("column right", {size, 0, size + 1, size - 1}, background);

        int previousRow = 256, sameRows = 0;
        for (int y = 0; y < size - 1; y++) {
            const int row = RowOfColumnZeroTexel((int)(Pixel(0, y) >> 16));
            ASSERT_LE(row, previousRow) << "screen row " << y;
            sameRows = row == previousRow ? sameRows + 1 : 1;
            ASSERT_LE(sameRows, scale) << "screen row " << y;
            if (!ExpectArea("row", {0, y, size, y + 1},
                            [&](int x, int) { return TestColour(TestTexel(x / scale, row)); }))
                break;
            previousRow = row;
        }
        EXPECT_EQ(previousRow, 0) << "texture row 0 is the bottom one";
        EXPECT_GE(RowOfColumnZeroTexel((int)(Pixel(0, 0) >> 16)), 254) << "the top row";
    });
}

INSTANTIATE_TEST_SUITE_P(DeepScreens, OverviewTest, testing::Values(kLarge24, kSmall24), ScreenName);

// ---------------------------------------------------------------------------
// The sixteen-colour screen: dithered cells, the overview through the palette.
// ---------------------------------------------------------------------------
using SixteenColourTest = PaintTest;

// The tiles of a colour, written out pixel by pixel as the screen shows them,
// counted from each tile's bottom-left pixel: partial blocks along the top and
// right edges of 14-pixel cells, whole blocks in 12-pixel cells. Level 3 is
// not symmetric, so a block turned or flipped shows; level 8 leaves
// ditherColourA only at each block's top-right pixel.
TEST_P(SixteenColourTest, TilesOfCellsSwatchAndZoomView) {
    struct Case {
        short level;
        const char* block[3];  // top row first; 'B' = system colour 8, '.' = system colour 0
    } cases[] = {
        {3, {".B.", ".B.", "B.."}},
        {8, {"BB.", "BBB", "BBB"}},
    };
    RunWithDocument([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << c.level);
            editor.ditherColourA[5] = 0;
            editor.ditherColourB[5] = 8;
            editor.ditherLevel[5] = c.level;
            for (int row = 0; row < 16; row++)
                for (int column = 0; column < 16; column++)
                    editor.TextureBits[(48 + row) * 256 + 32 + column] = 5;
            editor.currentColour = 5;
            RepaintAll(TRUE);

            auto tile = [&c](int side, int left, int top) {
                return [=](int x, int y) {
                    const int across = (x - left) % side, up = side - 1 - (y - top) % side;
                    return SystemColour(c.block[2 - up % 3][across % 3] == 'B' ? 8 : 0);
                };
            };
            const int cell = layout.paletteCell;
            ExpectArea("grid cell", {layout.paletteX + 5 * cell, 0, layout.paletteX + 6 * cell, cell},
                       tile(cell, layout.paletteX + 5 * cell, 0));
            ExpectArea("swatch", SwatchArea(), tile(layout.swatchSize, layout.swatchX, layout.swatchY));
            HideSwatchTexts();
            ExpectArea("zoom", ZoomArea(), tile(layout.zoomCell, layout.zoomX, layout.zoomY));
        }
    });
}

TEST_P(SixteenColourTest, OverviewIsNotDithered) {
    RunWithDocument([this] {
        int k = 0;
        while (k < 256 && (editor.ditherLevel[k] < 1 || editor.ditherLevel[k] > 8 ||
                           SystemColour(editor.ditherColourA[k]) == SystemColour(editor.ditherColourB[k])))
            k++;
        ASSERT_LT(k, 256) << "no palette colour of two system colours";
        memset(editor.TextureBits, k, 65536);
        RepaintAll(TRUE);

        const int size = layout.overviewSize, cell = layout.paletteCell;
        ExpectUniform("overview", {0, 0, size, size - 1}, Pixel(0, 0));
        std::set<uint32_t> cellColours;
        const int left = layout.paletteX + k % 16 * cell, top = k / 16 * cell;
        for (int y = top; y < top + cell; y++)
            for (int x = left; x < left + cell; x++) cellColours.insert(Pixel(x, y));
        EXPECT_EQ(cellColours.size(), 2u) << "grid cell " << k << " is dithered";
    });
}

INSTANTIATE_TEST_SUITE_P(SixteenColourScreens, SixteenColourTest, testing::Values(kLarge4, kSmall4),
                         ScreenName);

// ---------------------------------------------------------------------------
// The four texts of the swatch, compared with the same strings drawn by
// TextOut at the same places on a repaint without them.
// ---------------------------------------------------------------------------
struct TextCase {
    Screen screen;
    int colour;
    const char* texts[4];  // index, red, green, blue
    POINT at[4];
};
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.screen.setting << ", colour " << c.colour; }

class SwatchTextTest : public DisplayTest, public testing::WithParamInterface<TextCase> {};

TEST_P(SwatchTextTest, FourTextsAtTheirPlaces) {
    const TextCase& c = GetParam();
    UseScreen(c.screen);
    UsePalette([](int i) -> uint32_t { return i == 0 ? 0x0712C8 : i == 255 ? 0xFF0063 : TestColour(i); });
    std::string path = WriteTestTexture("test.R8");

    Step([&] {
        editor.currentColour = (short)c.colour;
        RepaintAll(TRUE);
        const std::vector<uint32_t> painted = Capture();
        const uint32_t background = Pixel(c.at[0].x, c.at[0].y - 2);

        editor.currentColour = -1;
        RepaintAll(TRUE);
        HDC dc = GetDC(editor.hwndMain);
        SetBkMode(dc, OPAQUE);
        for (int n = 0; n < 4; n++) TextOut(dc, c.at[n].x, c.at[n].y, c.texts[n], (int)strlen(c.texts[n]));
        ReleaseDC(editor.hwndMain, dc);
        for (int n = 0; n < 4; n++)
            EXPECT_NE(Pixel(c.at[n].x, c.at[n].y), background) << "text " << n << " has a box";

        ExpectArea("texts", Client(), [&](int x, int y) {
            return Inside(SwatchArea(), x, y) ? Pixel(x, y) : Captured(painted, x, y);
        });
    });
    StepClose();
    EXPECT_EQ(Run(path), 0);
}

const POINT kLargeTextPlaces[4] = {{662, 248}, {570, 228}, {570, 248}, {570, 268}};
const POINT kSmallTextPlaces[4] = {{388, 218}, {300, 198}, {300, 218}, {300, 238}};

TextCase MakeTextCase(const Screen& screen, int colour, std::array<const char*, 4> texts) {
    TextCase c = {screen, colour, {}, {}};
    for (int n = 0; n < 4; n++) {
        c.texts[n] = texts[n];
        c.at[n] = screen.large ? kLargeTextPlaces[n] : kSmallTextPlaces[n];
    }
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SwatchTextTest,
    testing::Values(MakeTextCase(kLarge24, 0, {"000 (00h) ", "R:007", "G:018", "B:200"}),
                    MakeTextCase(kLarge24, 255, {"255 (FFh) ", "R:255", "G:000", "B:099"}),
                    MakeTextCase(kSmall24, 0, {"000 (00h) ", "R:007", "G:018", "B:200"}),
                    MakeTextCase(kSmall4, 255, {"255 (FFh) ", "R:255", "G:000", "B:099"}),
                    MakeTextCase(kLarge4, 0, {"000 (00h) ", "R:007", "G:018", "B:200"})),
    [](const testing::TestParamInfo<TextCase>& info) {
        return ScreenName(testing::TestParamInfo<Screen>(info.param.screen, info.index)) + "Colour" +
               std::to_string(info.param.colour);
    });

// ---------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------
class PaintFailureTest : public DisplayTest {
protected:
    // Runs the program on `screen` with the test document under `failing`,
    // which runs `steps`.
    void RunFailing(const Screen& screen, const std::vector<std::function<void()>>& steps) {
        UseScreen(screen);
        std::string path = PrepareTexture();
        for (const auto& step : steps) failing.steps.push_back(step);
        failing.steps.push_back([] { SendMessage(editor.hwndMain, WM_CLOSE, 0, 0); });
        EXPECT_EQ(Run(failing, path), 0);
    }
    ScriptedHost failing;
};

// Any of the three image headers missing: the box, the quit, and an update
// region validated with nothing drawn.
TEST_F(PaintFailureTest, NoMemoryForAnImageHeader) {
    for (int passing : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << passing << " headers taken");
        failing.boxes.clear();
        failing.steps.clear();
        RunFailing(kLarge24, {[&] {
                       editor.currentColour = 77;
                       failing.FailNext(PlatformCall::LocalAlloc, 1, 0, passing);
                       RepaintAll(TRUE);
                       RECT pending;
                       EXPECT_FALSE(GetUpdateRect(editor.hwndMain, &pending, FALSE));
                       ExpectUniform("client", Client(), Pixel(0, 0));
                   }});
        ExpectStepsLeftUnrun(1, failing);  // the quit ends the program before its last step
        ASSERT_EQ(failing.boxes.size(), 1u);
        ExpectBox(failing.boxes[0], nullptr, "Can't allocate memory for BitsInfo", MB_OK | MB_ICONEXCLAMATION,
                  editor.hwndMain);
    }
}

// While memory stays short the box is shown once: the update region is
// validated before the box's own message loop could paint again.
TEST_F(PaintFailureTest, LastingShortageShowsOneBox) {
    // The box stays open, as a real one does, until the program waits for
    // input: its message loop runs meanwhile.
    failing.boxAnswers = {ScriptedHost::kLeaveOpen};
    failing.laterAnswers = {IDOK};
    RunFailing(kLarge24, {[&] {
                   failing.FailNext(PlatformCall::LocalAlloc, 30);
                   RepaintAll(TRUE);
               }});
    ExpectStepsLeftUnrun(1, failing);  // the report's quit ends the program before the close
    ASSERT_EQ(failing.boxes.size(), 1u);
    EXPECT_EQ(failing.boxes[0].text, "Can't allocate memory for BitsInfo");
}

// No memory for the dithered swatch: the report, no swatch and no texts, the
// other views drawn; the next paint draws the swatch again.
TEST_F(PaintFailureTest, NoMemoryForTheSwatchTile) {
    RunFailing(kLarge4, {[&] {
                   const RECT strip = {layout.paletteX, layout.paletteBottom,
                                       layout.paletteX + layout.paletteSize, layout.zoomY};
                   const uint32_t background = Pixel(layout.paletteX - 1, 0);
                   editor.currentColour = 77;
                   editor.zoomOriginX = editor.zoomOriginY = 0;
                   failing.FailNext(PlatformCall::LocalAlloc, 1, 0, 3);  // past the three headers
                   RepaintAll(TRUE);
                   ASSERT_EQ(failing.boxes.size(), 1u);
                   EXPECT_EQ(failing.boxes[0].text, "Error trying to allocate memory");
                   EXPECT_EQ(failing.boxes[0].caption, "Painting");
                   ExpectUniform("strip", strip, background);
                   EXPECT_NE(Pixel(layout.zoomX, layout.zoomY + layout.zoomSize - 1), background)
                       << "zoom view";
                   EXPECT_NE(Pixel(layout.paletteX + 1, 1), background) << "grid";

                   RepaintAll(TRUE);
                   EXPECT_EQ(failing.boxes.size(), 1u);
                   EXPECT_EQ(Pixel(layout.swatchX, layout.swatchY + layout.swatchSize - 1),
                             DitheredColour(77, 0, 0));
               }});
}

}  // namespace
}  // namespace display_test
