/// Tests of message boxes and dialog boxes: answers, what was shown, the modal loop, dialog units and EndDialog.
#include "user_fixture.h"

namespace {

// Runs message boxes and dialogs against a scripted host and checks their results, what the host
// recorded and which messages arrived. MessageBox and DialogBox return only once the box has
// ended, so a test queues its answers, steps or dialog actions before the call. The dialog
// procedure is static and finds the running test through a shared pointer set in SetUp; it records
// each message before the test's own handler may act on it. Tests of a quit then read the queue
// again to see that the quit is still there.
class DialogTest : public UserTest {
protected:
    void SetUp() override {
        // The base must start the platform first: Shown registers its class with the instance that
        // this call sets. Shown also clears the recorded messages, so a test begins with none.
        UserTest::SetUp();
        current = this;
        owner = Shown();
    }
    // What the dialog procedure does beyond recording; FALSE leaves a message to the default.
    std::function<BOOL(HWND, UINT, WPARAM)> dialogHandler;
    std::vector<UINT> dialogMessages;
    HWND owner = nullptr;

    // With no handler set the answer is FALSE, which leaves the message to the default handling.
    static BOOL CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        current->dialogMessages.push_back(message);
        return current->dialogHandler ? current->dialogHandler(dialog, message, wParam) : FALSE;
    }
    // The thunk must last as long as the dialog. It can be freed here because DialogBox does not
    // return until the modal loop is over.
    int About() {
        FARPROC thunk = MakeProcInstance((FARPROC)DialogProc, instance);
        int result = DialogBox(instance, "TestDialog", owner, thunk);
        FreeProcInstance(thunk);
        return result;
    }
    static inline DialogTest* current = nullptr;
};

// Only the first of three boxes has an answer queued. The host answers the others itself, with OK
// for MB_OK and IDCANCEL for MB_YESNO, and counts both as unanswered. A null caption is recorded
// as such but shown as "Error".
TEST_F(DialogTest, MessageBoxGivesTheScriptedAnswerAndRecordsTheBox) {
    host.boxAnswers = {IDNO};
    EXPECT_EQ(MessageBox(owner, "Save changes?", "Exit Confirmation", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Error invoking HELP", nullptr, MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(MessageBox(owner, "Again?", "Q", MB_YESNO), IDCANCEL);
    ASSERT_EQ(host.boxes.size(), 3u);
    ExpectBox(host.boxes[0], "Exit Confirmation", "Save changes?", MB_YESNOCANCEL, owner);
    ExpectBox(host.boxes[1], nullptr, "Error invoking HELP", MB_OK | MB_ICONEXCLAMATION, nullptr);
    EXPECT_EQ(host.boxes[1].caption, "Error");
    EXPECT_EQ(host.unansweredBoxes, 2);
}

// Leaving the box open makes its modal loop wait, and that wait is what runs the queued step. The
// press and the key sent to the owner vanish entirely: not even the WM_SETCURSOR that a press
// normally causes is recorded.
TEST_F(DialogTest, ModalLoopPaintsAndKeepsInputFromTheOwner) {
    host.boxAnswers = {ScriptedHost::kLeaveOpen};
    bool painted = false;
    handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_PAINT) painted = true;
        return kDefault;
    };
    host.steps.push_back([&] {
        EXPECT_TRUE(painted);  // the box's loop ran the paint first
        PlatformPointer(owner, WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
        PlatformKey(owner, 'A', true, false);
        EXPECT_TRUE(host.AnswerOpenBox(IDYES));
    });
    InvalidateRect(owner, nullptr, FALSE);
    EXPECT_EQ(MessageBox(owner, "Replace?", "Q", MB_YESNO), IDYES);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_PAINT}));  // no input while the box was up
}

// The box returns 0, which is no button's id, so a caller can tell a quit from an answer. The quit
// code 3 must still reach the outer GetMessage, or the program would go on running after its box
// closed.
TEST_F(DialogTest, QuitDuringABoxEndsItAndIsKeptForTheMainLoop) {
    host.boxAnswers = {ScriptedHost::kLeaveOpen};
    host.steps.push_back([] { PostQuitMessage(3); });
    EXPECT_EQ(MessageBox(owner, "Waiting", "Q", MB_OKCANCEL), 0);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

// The rectangles are read in WM_INITDIALOG before MoveWindow, so they hold the place the template
// gave. The host keeps both that place and the later one.
TEST_F(DialogTest, DialogOpensFromItsTemplateInDialogUnits) {
    RECT outer = {}, client = {};
    dialogHandler = [&](HWND dialog, UINT message, WPARAM wParam) -> BOOL {
        if (message == WM_INITDIALOG) {
            GetWindowRect(dialog, &outer);
            GetClientRect(dialog, &client);
            MoveWindow(dialog, 100, 120, outer.right - outer.left, outer.bottom - outer.top, FALSE);
            return TRUE;
        }
        if (message == WM_COMMAND && wParam == IDOK) EndDialog(dialog, 1);
        return message == WM_COMMAND;
    };
    host.dialogActions.push_back([](HWND dialog) { PostMessage(dialog, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(About(), 1);

    // 8-point font: 6 x 13 pixels per 4 x 8 units; (6, 18) and 150 x 83 units.
    POINT origin = {0, 0};
    ClientToScreen(owner, &origin);
    // Worked through: left 6 * 6 / 4 = 9, top 18 * 13 / 8 = 29.25, cut to 29; client width 150 * 6
    // / 4 = 225, height 83 * 13 / 8 = 134.875, cut to 134. The frame adds 8 each way and the
    // caption 20 more in height, so the whole is 162 high and ends at 282 after the move to 120.
    EXPECT_EQ(outer.left, origin.x + 9);
    EXPECT_EQ(outer.top, origin.y + 29);
    EXPECT_EQ(client.right, 225);
    EXPECT_EQ(client.bottom, 134);
    EXPECT_EQ(outer.right - outer.left, 225 + 8);
    EXPECT_EQ(outer.bottom - outer.top, 134 + 20 + 8);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].templateName, "TestDialog");
    EXPECT_EQ(host.dialogs[0].owner, owner);
    EXPECT_EQ(host.dialogs[0].outer.left, outer.left);
    EXPECT_EQ(host.dialogs[0].movedTo.left, 100);
    EXPECT_EQ(host.dialogs[0].movedTo.bottom, 120 + 162);
    EXPECT_TRUE(host.dialogs[0].closed);
    EXPECT_EQ(dialogMessages.front(), (UINT)WM_INITDIALOG);
}

// The handler returns FALSE for WM_CLOSE, and the default handling turns that into a WM_COMMAND
// with IDCANCEL. The close box therefore ends the dialog with 0 along the same path as Cancel.
TEST_F(DialogTest, DialogEndsWithEndDialogsResultAndCloseBecomesCancel) {
    dialogHandler = [](HWND dialog, UINT message, WPARAM wParam) -> BOOL {
        if (message != WM_COMMAND) return FALSE;  // WM_CLOSE to the default
        if (wParam == IDOK) EndDialog(dialog, 1);
        if (wParam == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    };
    const struct {
        const char* way;
        UINT message;
        WPARAM wParam;
        int result;
    } ways[] = {
        {"OK", WM_COMMAND, IDOK, 1},
        {"Cancel", WM_COMMAND, IDCANCEL, 0},
        {"Close box", WM_CLOSE, 0, 0},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        dialogMessages.clear();
        // The action holds way by reference, so it has to run within this pass of the loop, which
        // it does before About returns.
        host.dialogActions.push_back([&](HWND dialog) { PostMessage(dialog, way.message, way.wParam, 0); });
        EXPECT_EQ(About(), way.result);
        EXPECT_TRUE(IsWindow(owner));
    }
    // The list is cleared on each pass, so what is left belongs to the last way, the close box.
    EXPECT_EQ(dialogMessages, (std::vector<UINT>{WM_INITDIALOG, WM_CLOSE, WM_COMMAND, WM_DESTROY}));
    EXPECT_EQ(host.unansweredDialogs, 0);

    host.dialogActions.clear();  // no action left: the host cancels
    EXPECT_EQ(About(), 0);
    EXPECT_EQ(host.unansweredDialogs, 1);
}

// The empty action counts as an answer and keeps the host from cancelling the dialog, so it is the
// quit that ends it. A cancel would give 0 as well; the closing GetMessage with code 4 tells the
// two apart.
TEST_F(DialogTest, QuitDuringADialogClosesItAndIsKeptForTheMainLoop) {
    host.dialogActions.push_back([](HWND) {});  // the user does nothing
    host.steps.push_back([] { PostQuitMessage(4); });
    EXPECT_EQ(About(), 0);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_TRUE(host.dialogs[0].closed);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 4u);
}

// The result -1 differs from the 0 of a cancelled dialog. The failure comes before anything is
// opened: the host sees no dialog and the procedure gets no WM_INITDIALOG.
TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
    FARPROC thunk = MakeProcInstance((FARPROC)DialogProc, instance);
    EXPECT_EQ(DialogBox(instance, "NoSuchDialog", owner, thunk), -1);
    FreeProcInstance(thunk);
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_TRUE(dialogMessages.empty());
}

TEST_F(DialogTest, DialogUnitsScaleWithThePointSize) {
    DialogResource tmpl = {"T", 0, "", "Helv", 8, 0, 0, 0, 0, {}};
    POINT base = DialogBaseUnits(tmpl);
    EXPECT_EQ(base.x, 6);
    EXPECT_EQ(base.y, 13);
    RECT button = DialogUnitsToPixels(tmpl, 55, 65, 40, 14);
    // Each value is converted by itself and rounded down: 55 * 6 / 4 = 82.5 gives 82, 65 * 13 / 8
    // = 105.625 gives 105, 40 units give 60 and 14 * 13 / 8 = 22.75 gives 22.
    EXPECT_EQ(button, (RECT{82, 105, 82 + 60, 105 + 22}));
    tmpl.pointSize = 16;
    base = DialogBaseUnits(tmpl);
    EXPECT_EQ(base.x, 12);
    EXPECT_EQ(base.y, 26);
}

}  // namespace
