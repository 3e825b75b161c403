/// Tests of dialog boxes from templates (dialog_box.cpp).
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog_box.h"
#include "qt_fixture.h"
#include "test_program.h"

namespace {

// Runs one modal template dialog four times, ended by a different input each time, and compares
// the result, caption and button place with the template's record. Each round queues a closure
// with WhenShown, then blocks in DialogBox, whose loop runs it. The closure copies what it reads
// into locals, because the checks come after the dialog has ended.
TEST_F(QtHostTest, DialogBoxFromItsTemplate) {
    const DialogResource* about = nullptr;
    for (const DialogResource& dialog : TestProgram.resources->dialogs)
        if (std::string(dialog.name) == "TestDialog") about = &dialog;
    ASSERT_TRUE(about);
    RECT okPlace{};
    for (const DialogControlResource& control : about->controls)
        if (control.id == IDOK)
            okPlace = DialogUnitsToPixels(*about, control.x, control.y, control.cx, control.cy);

    struct Case {
        const char* how;
        std::function<void(TemplateDialog*)> end;
        int result;
    } cases[] = {
        {"Enter", [](TemplateDialog* d) { SendKey(d, Qt::Key_Return, true); }, 1},
        {"Esc", [](TemplateDialog* d) { SendKey(d, Qt::Key_Escape, true); }, 0},
        {"close box", [](TemplateDialog* d) { d->close(); }, 0},
        {"button", [](TemplateDialog* d) { d->findChild<QPushButton*>()->click(); }, 1},
    };
    for (const Case& c : cases) {
        QString title;
        QRect button;
        // Queued before DialogBox, which returns only once the dialog has ended; queued after it,
        // the closure could never end the dialog.
        WhenShown<TemplateDialog>([&](TemplateDialog* dialog) {
            title = dialog->windowTitle();
            button = dialog->findChild<QPushButton*>()->geometry();
            c.end(dialog);
        });
        int result = DialogBox(instance, "TestDialog", hwnd, (FARPROC)AboutProc);
        EXPECT_EQ(result, c.result) << c.how;
        EXPECT_EQ(title.toStdString(), about->caption) << c.how;
        EXPECT_EQ(button, QRect(okPlace.left, okPlace.top, okPlace.right - okPlace.left,
                                okPlace.bottom - okPlace.top));
        // Runs pending deletions here, so that one round's dialog does not linger into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(Shown<TemplateDialog>()) << c.how;
    }
}

}  // namespace
