/// Tests of painting: update regions and erasing, BeginPaint's rectangle and clip, EndPaint's presenting, window DCs.
#include "user_fixture.h"

namespace {

// Each test invalidates parts of a shown window, lets its messages run, and compares three
// records: the messages received, the PAINTSTRUCT that BeginPaint filled, and the host's pixels or
// presented areas. The paint handler is installed before the messages run, and its PAINTSTRUCT
// lives in the test class so that it can still be read once the handler has returned. An erase
// leaves grey, so tests that must see one first fill the client area blue through a window DC.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

class PaintTest : public UserTest {
protected:
    // The window procedure's WM_PAINT: keeps the PAINTSTRUCT and fills the
    // whole client area red through the paint DC (the clip decides what changes).
    void PaintRedOnPaint() {
        // The lambda stays installed after this method returns and writes to the member `paint`.
        // Other messages get kDefault, so an erase sent from inside BeginPaint still takes the
        // default path.
        handler = [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message != WM_PAINT) return kDefault;
            BeginPaint(hwnd, &paint);
            Fill(paint.hdc, {0, 0, 1000, 1000}, kRed);
            EndPaint(hwnd, &paint);
            return 0;
        };
    }
    PAINTSTRUCT paint = {};
};

TEST_F(PaintTest, InvalidationsUniteAndPaintOnlyTheirRegion) {
    HWND hwnd = Shown();
    PaintRedOnPaint();
    RECT a = {10, 10, 20, 20}, b = {40, 30, 50, 35};
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, FALSE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.bottom, 35);
    host.presented.clear();
    Drain();

    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_PAINT}));  // one paint, no erase
    EXPECT_EQ(paint.rcPaint, (RECT{10, 10, 50, 35}));
    EXPECT_FALSE(paint.fErase);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));  // BeginPaint validated it
    EXPECT_EQ(host.Pixel(hwnd, 10, 10), kRed);
    EXPECT_EQ(host.Pixel(hwnd, 49, 34), kRed);
    EXPECT_EQ(host.Pixel(hwnd, 30, 15), kGrey);  // between the two: clipped
    EXPECT_EQ(host.Pixel(hwnd, 20, 20), kGrey);
    ASSERT_EQ(host.presented.size(), 1u);
    EXPECT_EQ(host.presented[0].area.left, 10);
    EXPECT_EQ(host.presented[0].area.right, 50);
}

TEST_F(PaintTest, EraseIsKeptUntilThePaintAndUsesTheClassBrush) {
    HWND hwnd = Shown();
    HDC dc = GetDC(hwnd);
    Fill(dc, {0, 0, 100, 100}, kBlue);
    ReleaseDC(hwnd, dc);
    handler = [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message != WM_PAINT) return kDefault;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);  // draws nothing: what shows is the erase
        return 0;
    };
    RECT erased = {0, 0, 10, 10}, kept = {20, 20, 30, 30};
    InvalidateRect(hwnd, &erased, TRUE);
    InvalidateRect(hwnd, &kept, FALSE);  // a later FALSE does not cancel the erase
    Drain();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_FALSE(paint.fErase);  // DefWindowProc erased
    EXPECT_EQ(host.Pixel(hwnd, 5, 5), kGrey);
    EXPECT_EQ(host.Pixel(hwnd, 25, 25), kGrey);  // the whole region is erased
    EXPECT_EQ(host.Pixel(hwnd, 15, 15), kBlue);

    received.clear();
    InvalidateRect(hwnd, &erased, FALSE);
    Drain();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_PAINT}));  // the erase went with the last paint
}

TEST_F(PaintTest, WindowThatErasesItselfIsToldByFErase) {
    HWND hwnd = Shown();
    handler = [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_ERASEBKGND) return 0;  // leaves it to the paint
        if (message != WM_PAINT) return kDefault;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    };
    InvalidateRect(hwnd, nullptr, TRUE);
    Drain();
    EXPECT_TRUE(paint.fErase);
}

TEST_F(PaintTest, WindowDrawingStaysUntilAPaintCoversIt) {
    HWND hwnd = Shown();
    host.presented.clear();
    HDC dc = GetDC(hwnd);
    Fill(dc, {0, 0, 40, 40}, kBlue);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    ASSERT_EQ(host.presented.size(), 1u);
    EXPECT_EQ(host.presented[0].area.right, 40);

    PaintRedOnPaint();
    RECT elsewhere = {50, 50, 60, 60}, part = {0, 0, 10, 10};
    InvalidateRect(hwnd, &elsewhere, TRUE);
    Drain();
    EXPECT_EQ(host.Pixel(hwnd, 0, 0), kBlue);
    InvalidateRect(hwnd, &part, FALSE);
    Drain();
    EXPECT_EQ(host.Pixel(hwnd, 0, 0), kRed);
    EXPECT_EQ(host.Pixel(hwnd, 39, 39), kBlue);
}

TEST_F(PaintTest, GetUpdateRectMayEraseAtOnceAndKeepsTheRegion) {
    HWND hwnd = Shown();
    HDC dc = GetDC(hwnd);
    Fill(dc, {0, 0, 100, 100}, kBlue);
    ReleaseDC(hwnd, dc);
    RECT area = {0, 0, 10, 10}, update;
    InvalidateRect(hwnd, &area, TRUE);
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, TRUE));
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_ERASEBKGND}));
    EXPECT_EQ(host.Pixel(hwnd, 5, 5), kGrey);
    EXPECT_EQ(host.Pixel(hwnd, 10, 10), kBlue);
    received.clear();
    Drain();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_PAINT}));  // still to paint, no second erase
}

TEST_F(PaintTest, ValidatingPartOfTheRegionLeavesTheRest) {
    HWND hwnd = Shown();
    RECT area = {0, 0, 100, 50}, left = {0, 0, 60, 50};
    InvalidateRect(hwnd, &area, TRUE);
    ValidateRect(hwnd, &left);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update.left, 60);
    EXPECT_EQ(update.right, 100);
    ValidateRect(hwnd, nullptr);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
    Drain();
    EXPECT_TRUE(received.empty());

    // Rectangles outside the client area add nothing.
    RECT outside = {1000, 1000, 1100, 1100};
    InvalidateRect(hwnd, &outside, TRUE);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndOnlyWhenNeeded) {
    HWND hwnd = Shown();
    PaintRedOnPaint();
    UpdateWindow(hwnd);
    EXPECT_TRUE(received.empty());
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessage(hwnd, WM_COMMAND, 1, 0);
    UpdateWindow(hwnd);  // ahead of what was posted
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_PAINT}));
    EXPECT_EQ(host.Pixel(hwnd, 0, 0), kRed);
}

}  // namespace
