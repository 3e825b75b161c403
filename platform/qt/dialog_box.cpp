/// A dialog box from a template: its buttons and texts at their places, input posted to the core.
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <strings.h>

#include "dialog_box.h"
#include "pictures.h"

namespace {

// RECT's right and bottom lie just outside the area, so the differences are the width and height:
// left 10 and right 110 give a width of 100.
QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

bool IsClass(const DialogControlResource& control, const char* name) {
    return control.className && strcasecmp(control.className, name) == 0;
}

// The dialog units come from the template's font; the texts are laid out in
// them, so the font shown must be no wider and no taller than that one: its
// average letter no wider than a horizontal base unit.
QFont FontForUnits(QFont font, POINT baseUnits) {
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Tries sizes from the largest down and takes the first that fits: a unit height of 16 tries
    // 14, 13 and so on to 7. Below that, 6 is used unmeasured.
    for (int pixels = baseUnits.y - 2; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        QFontMetrics metrics(font);
        // The width of all 52 letters is compared at once, so no average is rounded: a unit width
        // of 8 allows 416 pixels.
        if (metrics.horizontalAdvance(letters) <= baseUnits.x * letters.size() &&
            metrics.height() <= baseUnits.y)
            return font;
    }
    font.setPixelSize(6);
    return font;
}

}  // namespace

Qt::WindowFlags BoxFrameFlags(bool closeButton) {
    // CustomizeWindowHint drops Qt's default title bar buttons, so only the hints named here
    // count.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           (closeButton ? Qt::WindowCloseButtonHint : Qt::WindowType(0));
}

TemplateDialog::TemplateDialog(HWND dialog, const DialogResource& tmpl, RECT client, QWidget* owner)
    : QDialog(owner, BoxFrameFlags((tmpl.style & WS_SYSMENU) != 0)), dialog_(dialog) {
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString::fromLocal8Bit(tmpl.caption ? tmpl.caption : ""));
    setFont(FontForUnits(font(), DialogBaseUnits(tmpl)));

    QWidget* firstTabStop = nullptr;
    for (const DialogControlResource& control : tmpl.controls) {
        QRect place = ToQRect(DialogUnitsToPixels(tmpl, control.x, control.y, control.cx, control.cy));
        QString text = QString::fromLocal8Bit(control.text ? control.text : "");
        QWidget* widget = nullptr;
        if (IsClass(control, "BUTTON")) {
            auto* button = new QPushButton(text, this);
            // A button in a QDialog is auto-default unless told otherwise, and the default mark
            // would then follow the focus.
            button->setAutoDefault(false);
            button->setDefault(control.id == IDOK || (control.style & BS_DEFPUSHBUTTON));
            int id = control.id;
            connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
            widget = button;
        } else if (IsClass(control, "STATIC") && (control.style & 0x0F) == SS_ICON) {
            auto* label = new QLabel(this);
            if (const IconResource* icon = FindIcon(control.text)) {
                // An icon control takes the icon's own size.
                label->setPixmap(PixmapFromIcon(*icon));
                place.setSize(QSize(icon->width, icon->height));
            }
            widget = label;
        } else {
            auto* label = new QLabel(this);
            // Without this, QLabel would guess the format and could read a text with tags as rich
            // text.
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
        }
        widget->setGeometry(place);
        if (!firstTabStop && (control.style & WS_TABSTOP)) firstTabStop = widget;
    }
    setFixedSize(client.right - client.left, client.bottom - client.top);
    if (firstTabStop) firstTabStop->setFocus();
}

// move() places the frame, title bar included, while the fixed size is the area inside it; hence
// one rectangle for each.
void TemplateDialog::Place(RECT outer, RECT client) {
    setFixedSize(client.right - client.left, client.bottom - client.top);
    move(outer.left, outer.top);
}

void TemplateDialog::Command(int id) { PlatformDialogCommand(dialog_, id); }

// Only keys the focused control leaves unhandled come here. Enter and Escape go to the core as
// IDOK and IDCANCEL, not to QDialog, which would click the default button or call the empty
// reject().
void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Command(IDOK); break;
    case Qt::Key_Escape: Command(IDCANCEL); break;
    default: QDialog::keyPressEvent(event); break;
    }
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the box on screen until the core ends it.
    event->ignore();
    PlatformDialogClose(dialog_);
}
