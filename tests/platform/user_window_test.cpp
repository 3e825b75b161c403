/// Tests of window classes and windows: creation and its failures, sizes and places, moving, titles, metrics.
#include <cstdlib>

#include "user_fixture.h"

namespace {

// The frame takes 4 pixels on each side, the caption 20 and a menu bar 18. An outer 784 x 578 with
// a menu therefore leaves 784 - 8 = 776 by 578 - 8 - 20 - 18 = 532; without a menu, 300 x 200
// leaves 292 x 172.
TEST_F(UserTest, ClientAreaIsTheOuterSizeLessCaptionMenuAndFrames) {
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 18);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYFRAME), 4);
    const struct {
        const char* menu;
        int width, height;
        int clientWidth, clientHeight;
    } cases[] = {
        {"MainMenu", 784, 532 + 46, 776, 532},  // the large layout's main window
        {"MainMenu", 492, 464 + 46, 484, 464},  // the small layout's
        {nullptr, 300, 200, 292, 200 - 28},     // no menu bar
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Register(c.menu);
        HWND hwnd = Create(c.width, c.height, 30, 40);
        ASSERT_NE(hwnd, nullptr);
        RECT client, outer;
        GetClientRect(hwnd, &client);
        GetWindowRect(hwnd, &outer);
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, c.clientHeight);
        EXPECT_EQ(outer.left, 30);
        EXPECT_EQ(outer.top, 40);
        EXPECT_EQ(outer.right - outer.left, c.width);
        EXPECT_EQ(outer.bottom - outer.top, c.height);
        POINT origin = {0, 0};
        ClientToScreen(hwnd, &origin);
        EXPECT_EQ(origin.x, 34);
        // The client area starts below the top frame, the caption and the menu bar if there is
        // one: 82 with a menu, 64 without.
        EXPECT_EQ(origin.y, 40 + 4 + 20 + (c.menu ? 18 : 0));
        DestroyWindow(hwnd);
        // The next case registers the same class name with another menu, and a name that is still
        // registered is refused. The window is destroyed first so that the class is no longer in
        // use.
        EXPECT_TRUE(UnregisterClass("UserTest", instance));
    }
}

TEST_F(UserTest, DefaultPlaceLiesInsideTheScreen) {
    host.screenWidth = 800;
    host.screenHeight = 600;
    // The platform is started again after the host's screen size changes, so the window is placed
    // on the 800 x 600 screen. A window of 784 x 578 leaves only 16 pixels across and 22 down for
    // the default place.
    PlatformStop();
    instance = PlatformStart(&host, TestProgram);
    Register();
    HWND hwnd = Create(784, 578, CW_USEDEFAULT, 0);
    RECT outer;
    GetWindowRect(hwnd, &outer);
    EXPECT_GE(outer.left, 0);
    EXPECT_GE(outer.top, 0);
    EXPECT_LE(outer.right, 800);
    EXPECT_LE(outer.bottom, 600);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
}

// The setting reads as width, height and depth. One bad part rejects it whole: "640x480x16" has a
// usable size, yet the host's 1024 x 768 is taken.
TEST_F(UserTest, ScreenSettingOverridesTheHostsScreenUnlessInvalid) {
    const struct {
        const char* setting;
        int width, height;
    } cases[] = {
        {"799x600x4", 799, 600},
        {"640x480x16", 1024, 768},  // no such depth
        {"wide", 1024, 768},
        {"800x600x8x", 1024, 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        PlatformStop();
        // The variable is set only around PlatformStart, so no later start sees it. The metrics
        // are read after it is removed, which shows that the size is settled at the start.
        setenv("WIN16_SCREEN", c.setting, 1);
        instance = PlatformStart(&host, TestProgram);
        unsetenv("WIN16_SCREEN");
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.width);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.height);
    }
    // The last case was invalid, so the depth is also back from the 4 of the first case to the
    // host's.
    EXPECT_EQ(ScreenDepth(), 24);
}

TEST_F(UserTest, CreationSendsCreateWithItsArgumentsThenSizeAndMove) {
    Register("MainMenu");
    int param = 7;
    CREATESTRUCT seen = {};
    HMENU menuSeen = nullptr;
    handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        if (message != WM_CREATE) return kDefault;
        // The message carries only a pointer to the structure, so it is copied here to be examined
        // after CreateWindow returns.
        seen = *(const CREATESTRUCT*)lParam;
        menuSeen = GetMenu(hwnd);  // the class menu is there already
        return 0;
    };
    HWND hwnd = CreateWindow("UserTest", "Title", WS_OVERLAPPEDWINDOW, 5, 6, 300, 200, nullptr, nullptr,
                             instance, &param);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ(seen.x, 5);
    EXPECT_EQ(seen.cy, 200);
    EXPECT_STREQ(seen.lpszName, "Title");
    EXPECT_NE(menuSeen, nullptr);
    // WM_SIZE carries the client size, not the outer one: 300 - 8 = 292 and 200 - 8 - 20 - 18 =
    // 154.
    EXPECT_EQ(received[1].lParam, MAKELPARAM(292, 200 - 46));
    EXPECT_TRUE(host.frameOpen);
    // The style has no WS_VISIBLE, so the frame exists but stays hidden until ShowWindow.
    EXPECT_FALSE(host.frameShown);
    EXPECT_EQ(host.menuBar.size(), 3u);
}

TEST_F(UserTest, CreateReturningMinusOneDestroysTheWindow) {
    Register();
    HWND made = nullptr;
    handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_CREATE) {
            // CreateWindow will return null, so this is the one chance to keep the handle and
            // check later that the window is gone.
            made = hwnd;
            return -1;
        }
        return kDefault;
    };
    EXPECT_EQ(Create(), nullptr);
    // WM_SIZE and WM_MOVE are not sent once WM_CREATE has refused.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(made));
    EXPECT_FALSE(host.frameOpen);
}

TEST_F(UserTest, InjectedFaultsFailRegistrationAndCreationOnce) {
    host.FailNext(PlatformCall::RegisterClass);
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "UserTest";
    // An injected failure must leave no class behind, or the second call would fail as a
    // duplicate.
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);  // the class exists already

    host.FailNext(PlatformCall::CreateWindow, 2);
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(Create(), nullptr);
    EXPECT_FALSE(host.frameOpen);
    EXPECT_NE(Create(), nullptr);
    // Only injected failures are counted: the duplicate registration also returned 0, yet the
    // count stays 1.
    EXPECT_EQ(host.failures[PlatformCall::RegisterClass], 1);
    EXPECT_EQ(host.failures[PlatformCall::CreateWindow], 2);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr), nullptr);
}

TEST_F(UserTest, DestroyedWindowIsGoneForEveryCall) {
    HWND hwnd = Shown();
    PostMessage(hwnd, WM_COMMAND, 1, 0);
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_FALSE(PostMessage(hwnd, WM_COMMAND, 2, 0));
    // Sending to a dead handle gives 0 without calling the window procedure; the message list
    // below still holds WM_DESTROY alone.
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 3, 0), 0);
    Drain();  // what was posted to it went with it
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_DESTROY}));
    EXPECT_FALSE(host.frameOpen);
    EXPECT_EQ(GetClassWord(hwnd, GCW_HCURSOR), 0u);
}

// The first run leaves a window, a class, a posted message, a quit request, a pressed key and a
// cursor behind. After the restart each of them is checked to be gone.
TEST_F(UserTest, StopLeavesNothingForTheNextRun) {
    HWND hwnd = Shown("MainMenu");
    PostMessage(hwnd, WM_COMMAND, 1, 0);
    PostQuitMessage(1);
    PlatformKey(hwnd, VK_SHIFT, true, false);
    MSG key;
    // The key state changes when the key message is taken from the queue, not when the host
    // reports it. The filter takes that message alone, so the posted command and the quit request
    // are still pending at PlatformStop.
    ASSERT_TRUE(PeekMessage(&key, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));  // Shift now down
    ASSERT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    PlatformStop();
    EXPECT_FALSE(host.frameOpen);

    instance = PlatformStart(&host, TestProgram);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    Register();  // the class is gone too
    // SetCursor returns the previous cursor, so null here means the wait cursor was forgotten.
    EXPECT_EQ(SetCursor(nullptr), nullptr);
}

TEST_F(UserTest, ClassWordsGiveTheClassCursorIconAndBrush) {
    HWND hwnd = Shown();
    EXPECT_EQ(GetClassWord(hwnd, GCW_HCURSOR), (UINT_PTR)LoadCursor(nullptr, IDC_ARROW));
    // A class may give a system colour plus one in place of a brush handle; the one added keeps
    // colour 0 apart from a null brush.
    EXPECT_EQ(GetClassWord(hwnd, GCW_HBRBACKGROUND), UINT_PTR(COLOR_GRAYTEXT + 1));
    EXPECT_EQ(GetClassWord(hwnd, GCW_HICON), 0u);
    EXPECT_EQ(SystemColour(COLOR_GRAYTEXT), RGB(128, 128, 128));
}

TEST_F(UserTest, ShowingPaintsTheWholeClientAreaErased) {
    Register();
    HWND hwnd = Create();
    Drain();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));  // no paint while hidden
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_TRUE(host.frameShown);
    received.clear();
    Drain();
    // WM_PAINT comes first because the erase is sent from inside its handling, by BeginPaint.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(host.Pixel(hwnd, 0, 0), kGrey);
    EXPECT_EQ(host.Pixel(hwnd, client.right - 1, client.bottom - 1), kGrey);
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_FALSE(host.frameShown);
}

TEST_F(UserTest, TitleGoesToTheFrame) {
    HWND hwnd = Shown();
    SetWindowText(hwnd, "Veltrik - a.R8");
    char buffer[8];
    // The size counts the terminator, so 8 bytes hold the 7 characters of "Veltrik"; the frame
    // still gets the whole title.
    EXPECT_EQ(GetWindowText(hwnd, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Veltrik");
    EXPECT_EQ(host.titles, (std::vector<std::string>{"Veltrik - a.R8"}));
}

TEST_F(UserTest, MovesAndResizesTellTheWindowAndRepaintNewParts) {
    HWND hwnd = Shown();
    MoveWindow(hwnd, 50, 60, 300, 200, FALSE);  // moved only
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_MOVE}));
    // WM_MOVE carries the client area's corner on the screen, not the window's: 50 + 4 = 54 and 60
    // + 4 + 20 = 84.
    EXPECT_EQ(received[0].lParam, MAKELPARAM(54, 84));
    RECT update;
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));

    received.clear();
    // The first rectangle is the outer frame and the second the client area, both in screen
    // coordinates. The client corner stays at 54, 84, so there is no WM_MOVE; its size becomes 406
    // - 54 = 352 by 256 - 84 = 172.
    PlatformFrameMoved(hwnd, {50, 60, 410, 260}, {54, 84, 406, 256});  // wider, by the user
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SIZE}));
    EXPECT_EQ(received[0].lParam, MAKELPARAM(352, 172));
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 352);
    EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update.right, 352);  // a class that redraws on resizing: all of it
    Drain();
    EXPECT_EQ(host.Pixel(hwnd, 351, 171), kGrey);
    EXPECT_EQ(host.Pixel(hwnd, 352, 0), 0xFFFFFFFFu);  // outside the client area
}

// The desktop's frame (here 1 pixel at the sides, a 30-pixel caption and menu
// bar, a 5-pixel grip) is the one the core keeps: the program's MoveWindow
// then sizes the client area by it, not by Windows 3.x's metrics.
TEST_F(UserTest, TheFrameTheHostReportsStaysForLaterMoves) {
    HWND hwnd = Shown();
    PlatformFrameMoved(hwnd, {100, 50, 402, 285}, {101, 80, 401, 280});
    // The reported frame takes 1 + 1 pixels across and 30 + 5 down, so 402 x 235 leaves a client
    // area of 400 x 200. The system metrics would have left 394 x 207.
    MoveWindow(hwnd, 10, 20, 402, 235, FALSE);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 200);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    // The same frame places the client corner: 10 + 1 = 11 and 20 + 30 = 50.
    EXPECT_EQ(origin.x, 11);
    EXPECT_EQ(origin.y, 50);
}

}  // namespace
