/// Message boxes as Qt message boxes: the buttons and icon of a box type, and a caption that fits.
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>
#include <vector>

#include "message_box.h"

#include "dialog_box.h"

namespace {

struct BoxButton {
    QMessageBox::StandardButton button;
    int answer;  // ID*
};

// The buttons of a message box type, in order; the first is the default.
std::vector<BoxButton> BoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon BoxIcon(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The width a box needs for its caption in the title bar: the title in a bold
// face of the title bar font, with room for the frame's icon and buttons on
// both sides, as a window manager that centres the caption on the whole bar
// needs (some also draw minimise and maximise buttons on a box that asks for
// neither).
int CaptionWidth(const QString& caption) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 8 * metrics.height();
}

// A row across the box's layout as wide as its caption needs: Qt sizes the box
// to its layout, then centres it over its owner.
void WidenForCaption(QMessageBox* box) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid) return;
    QMargins margins = grid->contentsMargins();
    int width = CaptionWidth(box->windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A text line wraps only where it would make the box wider than 5/8 of the
// screen, as boxes have it on Windows: Qt wraps at half the screen's width,
// and on a 640-pixel screen that breaks lines a box has room for.
void WidenForText(QMessageBox* box, QWidget* owner) {
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    QScreen* screen = owner && owner->screen() ? owner->screen() : QApplication::primaryScreen();
    if (!label || !screen) return;
    QFontMetrics metrics(label->font());
    int longest = 0;
    for (const QString& line : label->text().split('\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // The icon's column and the margins take about four lines' height beside the text.
    int room = screen->availableGeometry().width() * 5 / 8 - 4 * metrics.height();
    label->setMinimumWidth(std::min(longest, room));
}

}  // namespace

void BeginQtMessageBox(int token, QWidget* owner, const char* text, const char* caption, UINT type,
                       std::function<void()> answered) {
    auto* box = new QMessageBox(owner);
    box->setWindowFlags(BoxFrameFlags(true));
    box->setIcon(BoxIcon(type));
    box->setWindowTitle(QString::fromLocal8Bit(caption ? caption : "Error"));
    box->setTextFormat(Qt::PlainText);  // the exact text, never read as markup
    box->setText(QString::fromLocal8Bit(text ? text : ""));
    WidenForCaption(box);
    WidenForText(box, owner);
    std::vector<BoxButton> buttons = BoxButtons(type);
    int escapeAnswer = buttons.size() == 1 ? buttons[0].answer : IDCANCEL;
    for (const BoxButton& button : buttons) {
        QPushButton* added = box->addButton(button.button);
        if (&button == &buttons.front()) box->setDefaultButton(added);
        if (button.answer == escapeAnswer) box->setEscapeButton(added);
    }
    QObject::connect(box, &QMessageBox::finished, [box, buttons, escapeAnswer, token, answered] {
        int answer = escapeAnswer;
        QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
        for (const BoxButton& button : buttons)
            if (button.button == clicked) answer = button.answer;
        box->deleteLater();
        answered();
        PlatformEndModal(token, answer);
    });
    box->open();
}
