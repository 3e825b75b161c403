/// The keyboard focus kept on a modal box on X11, where a click on the window it blocks would take it.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <cstring>

#include "modal_focus.h"

namespace {

// On X11 a click on a window blocked by a modal box moves the keyboard focus
// there (Qt activates a window on every press), and keys then go nowhere: the
// focus goes back to the box.
class ModalFocusKeeper : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const uint8_t kFocusIn = 9;
        if (type != "xcb_generic_event_t") return false;
        const auto* bytes = static_cast<const uint8_t*>(message);
        if ((bytes[0] & 0x7f) != kFocusIn) return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return false;
        uint32_t window;  // the event's window, after type, detail and sequence
        std::memcpy(&window, bytes + 4, sizeof window);
        QWidget* focused = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->internalWinId() == window) focused = top;
        if (!focused || focused == modal || !Blocks(modal, focused)) return false;
        QMetaObject::invokeMethod(
            modal, [modal] { modal->activateWindow(); }, Qt::QueuedConnection);
        return false;
    }

private:
    static bool Blocks(QWidget* modal, QWidget* window) {
        if (modal->windowModality() == Qt::ApplicationModal) return true;
        for (QWidget* owner = modal->parentWidget(); owner; owner = owner->parentWidget())
            if (owner->window() == window) return true;
        return false;
    }
};

ModalFocusKeeper modalFocusKeeper;

}  // namespace

void KeepFocusOnModalBoxes(bool keep) {
    if (keep) qApp->installNativeEventFilter(&modalFocusKeeper);
    else qApp->removeNativeEventFilter(&modalFocusKeeper);
}
