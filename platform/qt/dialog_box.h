/// A dialog box from a template: its buttons and texts at their places, input posted to the core.
#pragma once

#include <QDialog>

#include "host.h"
#include "resource.h"

// The frame of a box or dialog: a caption and, when asked, a close button,
// never a minimise or maximise button.
Qt::WindowFlags BoxFrameFlags(bool closeButton);

class TemplateDialog : public QDialog {
public:
    TemplateDialog(HWND dialog, const DialogResource& tmpl, RECT client, QWidget* owner);
    void Place(RECT outer, RECT client);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The core ends the dialog (EndDialog): Qt must never close it by itself.
    void reject() override {}
    void accept() override {}

private:
    void Command(int id);

    HWND dialog_;
};
