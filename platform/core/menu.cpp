/// Menus: built from the program's menu resources or at run time, looked at and changed, and shown by the host.
#include <algorithm>
#include <cstring>
#include <memory>

#include "user.h"

// Menus form trees of PlatformMenu nodes, all owned by one flat list, so an HMENU is a plain
// pointer that stays good until ResetMenus. LoadMenu builds a tree from a resource, AppendMenu
// grows one item by item, and lookups go by position or by command id. Parent links lead from a
// pop-up up to its bar, which knows its window. AttachMenu, EnableMenuItem and AppendMenu end in
// MenuNotify, which climbs those links and hands the host a fresh copy of the whole bar.
struct MenuItem {
    std::string text;  // empty for a separator
    UINT id = 0;
    UINT flags = 0;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED
    HMENU popup = nullptr;
};

struct PlatformMenu {
    std::vector<MenuItem> items;
    HMENU parent = nullptr;  // the menu that holds this one as a pop-up
    HWND window = nullptr;   // the window whose menu bar this is
    // The accelerator table named as the menu's resource, whose keys its
    // commands show; NULL for none (and in pop-ups, which show their bar's).
    const AcceleratorTableResource* keys = nullptr;
};

namespace {

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// Held by pointer so that a menu keeps its address, and with it its handle, when the vector grows.
std::vector<std::unique_ptr<PlatformMenu>> menus;  // every menu made, until the core stops

HMENU NewMenu() {
    menus.push_back(std::make_unique<PlatformMenu>());
    return menus.back().get();
}

// Compares addresses without reading through the handle, so a stale or foreign one is simply not
// found.
bool IsMenu(HMENU menu) {
    return menu && std::any_of(menus.begin(), menus.end(), [&](const auto& m) { return m.get() == menu; });
}

HMENU BuildMenu(const std::vector<MenuItemResource>& items) {
    HMENU menu = NewMenu();
    for (const MenuItemResource& res : items) {
        MenuItem item;
        item.flags = res.flags;
        if (res.flags & MF_POPUP) {
            item.popup = BuildMenu(res.popup);
            item.popup->parent = menu;
        } else if (!(res.flags & MF_SEPARATOR)) {
            item.id = res.id;
        }
        if (res.text && !(res.flags & MF_SEPARATOR)) item.text = res.text;
        menu->items.push_back(std::move(item));
    }
    return menu;
}

// The item with command `id`, looked for through the pop-ups as well.
MenuItem* FindCommand(HMENU menu, UINT id) {
    // Depth first, and the first match wins when an id occurs twice. A pop-up item is searched but
    // never matched itself. The pointer returned goes into the items vector, so appending to that
    // menu can invalidate it.
    for (MenuItem& item : menu->items) {
        if (item.popup) {
            if (MenuItem* found = FindCommand(item.popup, id)) return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
    if (!IsMenu(menu)) return nullptr;
    // A position counts in this menu alone, separators included; a command id is sought through
    // the pop-ups too.
    if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
    return FindCommand(menu, item);
}

// The bar's keys are passed down the recursion because a pop-up's own field is NULL.
std::vector<HostMenuItem> Snapshot(HMENU menu, const AcceleratorTableResource* keys) {
    std::vector<HostMenuItem> items;
    for (const MenuItem& item : menu->items) {
        HostMenuItem shown;
        shown.text = item.text;
        shown.id = item.id;
        shown.separator = (item.flags & MF_SEPARATOR) != 0;
        shown.grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        if (item.popup) shown.popup = Snapshot(item.popup, keys);
        else if (!shown.separator) shown.shortcut = AcceleratorKeyText(keys, item.id);
        items.push_back(std::move(shown));
    }
    return items;
}

}  // namespace

void MenuNotify(HMENU menu) {
    while (menu && menu->parent) menu = menu->parent;
    Host* host = CurrentHost();
    // A menu that names a window as its own but has since been replaced there must not be shown,
    // hence the comparison with GetMenu.
    if (!menu || !host || !LiveWindow(menu->window) || GetMenu(menu->window) != menu) return;
    host->MenuChanged(menu->window, Snapshot(menu, menu->keys));
}

bool MenuCommandEnabled(HMENU menu, UINT id) {
    MenuItem* item = IsMenu(menu) ? FindCommand(menu, id) : nullptr;
    return item && !(item->flags & (MF_GRAYED | MF_DISABLED));
}

// Not the opposite of MenuCommandEnabled: for an id that is not in the menu both are false.
bool MenuCommandGrayed(HMENU menu, UINT id) {
    MenuItem* item = IsMenu(menu) ? FindCommand(menu, id) : nullptr;
    return item && (item->flags & (MF_GRAYED | MF_DISABLED));
}

void AttachMenu(HMENU menu, HWND hwnd) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (!window || !IsMenu(menu)) return;
    window->menu = menu;
    menu->window = hwnd;
    MenuNotify(menu);
}

void ResetMenus() { menus.clear(); }

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR name) {
    for (const MenuResource& res : CurrentResources().menus) {
        if (!ResourceNameIs(name, res.name)) continue;
        HMENU menu = BuildMenu(res.items);
        menu->keys = AcceleratorTableNamed(res.name);
        return menu;
    }
    return nullptr;
}

HMENU GetMenu(HWND hwnd) {
    PlatformWindow* window = LiveWindow(hwnd);
    return window ? window->menu : nullptr;
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (!IsMenu(menu) || position < 0 || size_t(position) >= menu->items.size()) return nullptr;
    return menu->items[position].popup;
}

int GetMenuItemCount(HMENU menu) { return IsMenu(menu) ? int(menu->items.size()) : -1; }

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* found = FindItem(menu, item, flags);
    if (!found) return UINT(-1);
    // For example, a grayed pop-up with three items gives MF_GRAYED 0x001, MF_POPUP 0x010 and 3 <<
    // 8 = 0x300, together 0x311.
    UINT state = found->flags & (kStateFlags | MF_SEPARATOR);
    // A pop-up answers with its item count in the high byte.
    if (found->popup) state |= MF_POPUP | (UINT(found->popup->items.size()) << 8);
    return state;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    MenuItem* found = FindItem(menu, item, flags);
    // Without a buffer the call asks for the length, terminator not counted.
    if (found && !buffer) return int(found->text.size());
    return CopyText(found ? found->text : std::string(), buffer, size);
}

UINT GetMenuItemID(HMENU menu, int position) {
    if (!IsMenu(menu) || position < 0 || size_t(position) >= menu->items.size()) return UINT(-1);
    const MenuItem& item = menu->items[position];
    // A separator answers 0, the id it was left with; a pop-up has no command and answers -1.
    return item.popup ? UINT(-1) : item.id;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* found = FindItem(menu, item, flags);
    if (!found) return -1;
    int previous = int(found->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together, so flags without either enable the item, while its check
    // mark stays.
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    MenuNotify(menu);
    return previous;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text) {
    if (!IsMenu(menu)) return FALSE;
    MenuItem item;
    item.flags = flags & (kStateFlags | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_SEPARATOR) {
        item.flags = MF_SEPARATOR;
    } else {
        if (!text) return FALSE;
        item.text = text;
        if (flags & MF_POPUP) {
            HMENU popup = HMENU(idNewItem);
            // Refusals come before the item is pushed, so a failed call leaves the menu as it was.
            if (!IsMenu(popup) || popup == menu) return FALSE;
            item.popup = popup;
            // Lets a later change inside the pop-up find its way to the bar.
            popup->parent = menu;
        } else {
            item.id = UINT(idNewItem);
        }
    }
    menu->items.push_back(std::move(item));
    MenuNotify(menu);
    return TRUE;
}
