/// The menu bar of a frame: built from the core's menu items, or brought up to date in place.
#include <QMenu>

#include "menu_bar.h"

namespace {

// Menus have the same shape when only texts and greying differ.
bool SameShape(const std::vector<HostMenuItem>& a, const std::vector<HostMenuItem>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].separator != b[i].separator || a[i].id != b[i].id) return false;
        if (a[i].popup.empty() != b[i].popup.empty() || !SameShape(a[i].popup, b[i].popup)) return false;
    }
    return true;
}

// "&File" is "File"; "&&" stands for "&".
QString WithoutMnemonic(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

// An item's text, with its key after a tab: QMenu shows that part in its
// column of shortcuts, but it is no QAction shortcut, so Qt never takes the
// key itself; the core's TranslateAccelerator runs the command, once.
QString ActionText(const HostMenuItem& item) {
    QString text = QString::fromLocal8Bit(item.text);
    if (!item.shortcut.empty()) text += u'\t' + QString::fromLocal8Bit(item.shortcut);
    return text;
}

// A pop-up's own window carries its name, so that scripts driving the
// editor can tell which menu is open.
QMenu* AddPopup(QWidget* parent, const HostMenuItem& item) {
    QString text = QString::fromLocal8Bit(item.text);
    auto* menu = new QMenu(text, parent);
    menu->setWindowTitle(WithoutMnemonic(text));
    menu->setEnabled(!item.grayed);
    return menu;
}

// The items of the menu bar (a QMenuBar) or of a pop-up (a QMenu).
template <typename Menu>
void FillMenu(Menu* menu, HWND hwnd, const std::vector<HostMenuItem>& items) {
    for (const HostMenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (!item.popup.empty()) {
            QMenu* popup = AddPopup(menu, item);
            menu->addMenu(popup);
            FillMenu(popup, hwnd, item.popup);
        } else {
            QAction* action = menu->addAction(ActionText(item));
            action->setEnabled(!item.grayed);
            UINT id = item.id;
            QObject::connect(action, &QAction::triggered, [hwnd, id] { PlatformMenuCommand(hwnd, id); });
        }
    }
}

// Brings the actions of a menu of the same shape up to date in place, so that
// a menu open on the screen keeps working while the program greys an item.
void UpdateActions(const QList<QAction*>& actions, const std::vector<HostMenuItem>& items) {
    for (size_t i = 0; i < items.size() && i < (size_t)actions.size(); ++i) {
        QAction* action = actions[(qsizetype)i];
        if (items[i].separator) continue;
        action->setText(ActionText(items[i]));
        action->setEnabled(!items[i].grayed);
        if (action->menu()) UpdateActions(action->menu()->actions(), items[i].popup);
    }
}

}  // namespace

void ShowMenuBar(QMenuBar* bar, HWND hwnd, const std::vector<HostMenuItem>& shown,
                 const std::vector<HostMenuItem>& items) {
    if (SameShape(items, shown) && !shown.empty()) {
        UpdateActions(bar->actions(), items);
    } else {
        const QList<QAction*> old = bar->actions();
        bar->clear();
        for (QAction* action : old)
            if (action->menu()) action->menu()->deleteLater();
        FillMenu(bar, hwnd, items);
    }
}
