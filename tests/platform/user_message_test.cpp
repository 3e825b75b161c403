/// Tests of the message queue: its order, waiting, merged moves, the host's input, closing and the session's end.
#include "user_fixture.h"

namespace {

// Fills the message queue from the program's side with posts and from the host's side with input,
// then checks what a message loop hands on and in what order. The two constants are ordinary
// message numbers that serve as markers for posted messages. The fixture's window procedure
// records what it gets, so the list shows the order once the queue is drained. WM_SETCURSOR is
// sent straight to the window and is recorded before any draining, which is why tests of moves
// clear the list between the input and the loop.
constexpr UINT kFirst = WM_COMMAND, kSecond = WM_KEYDOWN;

TEST_F(UserTest, PostedMessagesComeFirstInOrderThenQuitThenPaint) {
    HWND hwnd = Shown();
    // The window is invalidated before anything is posted, so the order found below comes from the
    // kind of message and not from its age.
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessage(hwnd, kFirst, 1, 0);
    PostMessage(hwnd, kSecond, 2, 0);
    PostQuitMessage(5);
    MSG msg;
    std::vector<UINT> order;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        order.push_back(msg.message);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{kFirst, kSecond}));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
    // The paint waited behind the quit message and is still due.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);
    EXPECT_EQ(msg.hwnd, hwnd);
}

TEST_F(UserTest, PaintComesOnlyWhenNothingIsPostedAndRepeatsUntilValidated) {
    HWND hwnd = Shown();
    int paints = 0;
    handler = [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message != WM_PAINT) return kDefault;
        // The first WM_PAINT leaves the region invalid, so another falls due. The second must
        // validate it, or Drain would never find the queue empty.
        if (++paints == 2) ValidateRect(hwnd, nullptr);
        return 0;  // the first time without BeginPaint: the region stays
    };
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessage(hwnd, kFirst, 0, 0);
    Drain();
    EXPECT_EQ(Messages(), (std::vector<UINT>{kFirst, WM_PAINT, WM_PAINT}));
}

// GetMessage finds the queue empty and lets the host run a step, which posts the next message.
// When no step is left the host ends the loop with a quit whose code is exitWhenExhausted, here
// 42. The script does not count as exhausted while the second message is still being handled.
TEST_F(UserTest, GetMessageWaitsForTheHostAndEndsWhenTheScriptDoes) {
    HWND hwnd = Shown();
    host.steps.push_back([&] { PostMessage(hwnd, kFirst, 0, 0); });
    host.steps.push_back([&] { PostMessage(hwnd, kSecond, 0, 0); });
    host.exitWhenExhausted = 42;
    MSG msg;
    std::vector<UINT> order;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        order.push_back(msg.message);
        EXPECT_FALSE(host.scriptExhausted);
    }
    EXPECT_EQ(order, (std::vector<UINT>{kFirst, kSecond}));
    EXPECT_EQ(msg.wParam, 42u);
    EXPECT_TRUE(host.scriptExhausted);
}

// The moves to (1, 1) and (2, 2) arrive as one at (2, 2). The button press stands between them and
// the later pair, so (4, 4) and (5, 6) become a second move, at (5, 6). Merging across the press
// would lose where the pointer was when the button went down.
TEST_F(UserTest, ConsecutiveMovesAreMergedIntoTheLast) {
    HWND hwnd = Shown();
    PlatformPointer(hwnd, WM_MOUSEMOVE, 1, 1, 0);
    PlatformPointer(hwnd, WM_MOUSEMOVE, 2, 2, 0);
    PlatformPointer(hwnd, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
    PlatformPointer(hwnd, WM_MOUSEMOVE, 4, 4, MK_LBUTTON);
    PlatformPointer(hwnd, WM_MOUSEMOVE, 5, 6, MK_LBUTTON);
    received.clear();  // the WM_SETCURSORs, sent at once
    Drain();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}));
    EXPECT_EQ(received[0].lParam, MAKELPARAM(2, 2));
    EXPECT_EQ(received[2].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(received[2].wParam, (WPARAM)MK_LBUTTON);
}

// Only moves to one window are merged: each window keeps the last move it was sent.
TEST_F(UserTest, MovesToTwoWindowsAreNotMerged) {
    HWND first = Shown();
    HWND second = Create(200, 100, 400, 10);
    ShowWindow(second, SW_SHOWNORMAL);
    Drain();
    // The first window's moves to (1, 1) and (5, 6) both survive because the other window's moves
    // lie between them. Only the neighbours (2, 2) and (3, 4) are merged.
    PlatformPointer(first, WM_MOUSEMOVE, 1, 1, 0);
    PlatformPointer(second, WM_MOUSEMOVE, 2, 2, 0);
    PlatformPointer(second, WM_MOUSEMOVE, 3, 4, 0);
    PlatformPointer(first, WM_MOUSEMOVE, 5, 6, 0);
    received.clear();  // the WM_SETCURSORs, sent at once
    Drain();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE}));
    EXPECT_EQ(received[0].hwnd, first);
    EXPECT_EQ(received[0].lParam, MAKELPARAM(1, 1));
    EXPECT_EQ(received[1].hwnd, second);
    EXPECT_EQ(received[1].lParam, MAKELPARAM(3, 4));
    EXPECT_EQ(received[2].hwnd, first);
    EXPECT_EQ(received[2].lParam, MAKELPARAM(5, 6));
}

TEST_F(UserTest, PointerSetsTheCursorFirstFromTheClassOrTheArrow) {
    HWND hwnd = Shown();
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    // Setting the wait cursor first makes the return to the arrow visible; otherwise the check
    // below could pass with nothing done.
    SetCursor(wait);
    EXPECT_EQ(host.cursorPredefined, 32514);
    PlatformPointer(hwnd, WM_LBUTTONDOWN, 7, 8, MK_LBUTTON);
    // Nothing has been drained yet: the cursor message is already recorded while the press itself
    // still waits. Its lParam carries the part of the window hit in the low word and the mouse
    // message in the high word.
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SETCURSOR}));
    EXPECT_EQ(LOWORD(received[0].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(received[0].lParam), WM_LBUTTONDOWN);
    EXPECT_EQ(host.cursorPredefined, 32512);  // the class cursor
    EXPECT_EQ(host.cursorShape, nullptr);
    EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);

    SetCursor(wait);
    received.clear();
    PlatformPointerOverFrame(hwnd, HTMENU);
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SETCURSOR}));
    EXPECT_EQ(LOWORD(received[0].lParam), HTMENU);
    EXPECT_EQ(host.cursorPredefined, 32512);
}

// F10 gives system key messages even without Alt, while 'F' does so only because Alt is passed
// with it.
TEST_F(UserTest, KeysKeepTheirStateAndBecomeKeyOrSystemKeyMessages) {
    HWND hwnd = Shown();
    const struct {
        int vk;
        bool alt;
        UINT down, up;
    } cases[] = {
        {VK_SHIFT, false, WM_KEYDOWN, WM_KEYUP},
        {VK_F10, false, WM_SYSKEYDOWN, WM_SYSKEYUP},
        {'F', true, WM_SYSKEYDOWN, WM_SYSKEYUP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vk);
        received.clear();
        PlatformKey(hwnd, c.vk, true, c.alt);
        Drain();
        EXPECT_TRUE(GetKeyState(c.vk) & 0x8000);
        // The state is a signed short and 0x8000 is its sign bit, so a key that is down also reads
        // as negative, a test programs often use.
        EXPECT_LT(GetKeyState(c.vk), 0);
        PlatformKey(hwnd, c.vk, false, c.alt);
        Drain();
        EXPECT_FALSE(GetKeyState(c.vk) & 0x8000);
        ASSERT_EQ(Messages(), (std::vector<UINT>{c.down, c.up}));
        EXPECT_EQ(received[0].wParam, WPARAM(c.vk));
    }
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

TEST_F(UserTest, KeyStateIsThatOfTheMessageBeingHandled) {
    HWND hwnd = Shown();
    short shiftAtF1 = 0;
    handler = [&](HWND, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_KEYDOWN && wParam == VK_F1) shiftAtF1 = GetKeyState(VK_SHIFT);
        return kDefault;
    };
    // Typed quickly: Shift is up again before the F1 is read.
    PlatformKey(hwnd, VK_SHIFT, true, false);
    PlatformKey(hwnd, VK_F1, true, false);
    PlatformKey(hwnd, VK_F1, false, false);
    PlatformKey(hwnd, VK_SHIFT, false, false);
    // All four key events are queued by now, yet Shift reads as up because the state changes only
    // as messages are read. That lets the handler see Shift down at F1 although it was released
    // before the loop ran.
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);  // nothing read yet
    Drain();
    EXPECT_TRUE(shiftAtF1 & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

// The request arrives as WM_SYSCOMMAND with SC_CLOSE, and DefWindowProc turns that into WM_CLOSE.
// Returning 0 there ends the matter and the window lives on; passing it to the default destroys
// the window.
TEST_F(UserTest, CloseRequestGoesThroughTheSystemCommandAndMayBeRefused) {
    HWND hwnd = Shown();
    bool refuse = true;
    handler = [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_CLOSE && refuse ? 0 : kDefault;
    };
    PlatformCloseRequest(hwnd);
    Drain();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
    EXPECT_EQ(received[0].wParam, (WPARAM)SC_CLOSE);
    EXPECT_TRUE(IsWindow(hwnd));

    // The handler holds refuse by reference, so the change takes effect without installing a new
    // one.
    refuse = false;
    received.clear();
    PlatformCloseRequest(hwnd);
    Drain();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(host.frameOpen);
}

// The answer comes back as the call's own result with no Drain, so the question is sent to the
// window and not queued. Zero from the window procedure refuses the end of the session.
TEST_F(UserTest, SessionEndIsTheWindowsAnswer) {
    HWND hwnd = Shown();
    EXPECT_TRUE(PlatformQueryEndSession(hwnd));  // DefWindowProc agrees
    handler = [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_QUERYENDSESSION ? 0 : kDefault;
    };
    EXPECT_FALSE(PlatformQueryEndSession(hwnd));
}

}  // namespace
