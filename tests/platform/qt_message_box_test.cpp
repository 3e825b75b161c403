/// Tests of message boxes (message_box.cpp): text, caption, icon, buttons and frame.
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "qt_fixture.h"

namespace {

// Opens message boxes through the Win16 MessageBox call and examines the QMessageBox that appears.
// MessageBox returns only once the box is answered, so each test first hands WhenShown a callback
// that copies what it needs from the box and then closes it. The checks run afterwards on those
// copies.
TEST_F(QtHostTest, MessageBoxesShowTheirTextCaptionIconAndButtons) {
    struct Case {
        UINT type;
        const char* caption;
        int key;  // pressed in the box, or 0 to click `click`
        QMessageBox::StandardButton click;
        QMessageBox::StandardButtons buttons;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, nullptr, Qt::Key_Escape, {}, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, "Caption", Qt::Key_Escape, {}, QMessageBox::Ok | QMessageBox::Cancel, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, "Exit Confirmation", 0, QMessageBox::No,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, IDNO},
        {MB_YESNOCANCEL,
         "Exit Confirmation",
         Qt::Key_Escape,
         {},
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         IDCANCEL},
        {MB_YESNO, "Question", 0, QMessageBox::Yes, QMessageBox::Yes | QMessageBox::No, IDYES},
    };
    // The line breaks, the leading space and the tags must all come back unchanged from the box's
    // text.
    const char* text = "Bitmap has changed.\n\n Save changes first? <b>not markup</b>";
    for (const Case& c : cases) {
        QString title, shownText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            shownText = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            // Escape answers a box with a Cancel button as IDCANCEL, and a box with OK alone as
            // IDOK. The rows with key 0 click a button instead, as MB_YESNO does with Yes for
            // IDYES.
            if (c.key) SendKey(box, c.key, true);
            else box->button(c.click)->click();
        });
        int answer = MessageBox(hwnd, text, c.caption, c.type);
        EXPECT_EQ(answer, c.answer) << "type " << c.type;
        // A null caption shows as "Error".
        EXPECT_EQ(title.toStdString(), c.caption ? c.caption : "Error");
        EXPECT_EQ(shownText.toStdString(), text);
        EXPECT_EQ(buttons, c.buttons) << "type " << c.type;
        // The icon is a field within the type, so it is masked out before comparing; a type
        // without one must give NoIcon.
        EXPECT_EQ(icon,
                  (c.type & MB_ICONMASK) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon);
    }
}

// A box has a close button only, belongs to the program's window even when
// shown without an owner, and is wide enough for its caption.
TEST_F(QtHostTest, MessageBoxesHaveACloseButtonOnlyAndRoomForTheirCaption) {
    const char* caption = "A Caption Much Longer Than Its Text";
    Qt::WindowFlags flags;
    QWidget* parent = nullptr;
    int width = 0;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        flags = box->windowFlags();
        parent = box->parentWidget();
        width = box->width();
        SendKey(box, Qt::Key_Escape, true);
    });
    // The null owner is the point here: the parent must still be the frame.
    MessageBox(nullptr, "Short", caption, MB_OK);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(parent, Frame());
    // Measures the caption in the bold title bar font, because the short text alone would leave
    // the box too narrow for it.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    EXPECT_GT(width, QFontMetrics(titleFont).horizontalAdvance(caption));
}

}  // namespace
