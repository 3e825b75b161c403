/// Accelerators: the program's key tables, the keys they turn into commands, and how a menu names those keys.
#include <algorithm>
#include <deque>

#include "user.h"

struct PlatformAccelerators {
    const AcceleratorTableResource* table;
};

namespace {

// One handle per table, so that loading twice gives the same handle.
std::deque<PlatformAccelerators> loadedTables;

const AcceleratorTableResource* TableOf(HACCEL accelerators) {
    for (const PlatformAccelerators& loaded : loadedTables)
        if (&loaded == accelerators) return loaded.table;
    return nullptr;
}

// The key's name on a desktop's menus; empty for one without a name here.
std::string KeyName(UINT key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
    if (key >= VK_F1 && key < VK_F1 + 12) return "F" + std::to_string(key - VK_F1 + 1);
    switch (key) {
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_DELETE: return "Del";
    default: return "";
    }
}

bool KeyIsDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

void ResetAccelerators() { loadedTables.clear(); }

const AcceleratorTableResource* AcceleratorTableNamed(const char* name) {
    for (const AcceleratorTableResource& table : CurrentResources().accelerators)
        if (ResourceNameIs(name, table.name)) return &table;
    return nullptr;
}

std::string AcceleratorKeyText(const AcceleratorTableResource* table, UINT id) {
    if (!table) return "";
    for (const AcceleratorResource& entry : table->keys) {
        if (entry.id != id || !(entry.flags & FVIRTKEY)) continue;
        std::string name = KeyName(entry.key);
        if (name.empty()) continue;
        std::string text;
        if (entry.flags & FCONTROL) text += "Ctrl+";
        if (entry.flags & FALT) text += "Alt+";
        if (entry.flags & FSHIFT) text += "Shift+";
        return text + name;  // the first key of the command, as a menu has room for one
    }
    return "";
}

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR name) {
    for (const AcceleratorTableResource& table : CurrentResources().accelerators) {
        if (!ResourceNameIs(name, table.name)) continue;
        for (PlatformAccelerators& loaded : loadedTables)
            if (loaded.table == &table) return &loaded;
        loadedTables.push_back({&table});
        return &loadedTables.back();
    }
    return nullptr;
}

int TranslateAccelerator(HWND hwnd, HACCEL accelerators, MSG* msg) {
    const AcceleratorTableResource* table = TableOf(accelerators);
    PlatformWindow* window = LiveWindow(hwnd);
    if (!table || !window || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    // The state of Shift and Ctrl as the key's own message found it; Alt is
    // the message's context bit, set for an Alt chord.
    UINT held = (KeyIsDown(VK_SHIFT) ? FSHIFT : 0) | (KeyIsDown(VK_CONTROL) ? FCONTROL : 0) |
                ((DWORD(msg->lParam) & (1u << 29)) ? FALT : 0);
    auto entry = std::find_if(table->keys.begin(), table->keys.end(), [&](const AcceleratorResource& key) {
        return (key.flags & FVIRTKEY) && key.key == msg->wParam &&
               (key.flags & (FSHIFT | FCONTROL | FALT)) == held;
    });
    if (entry == table->keys.end()) return FALSE;
    // What a click on the command's menu item would do: nothing while it is
    // greyed or a modal box or dialog is up over the window.
    if (window->disabled == 0 && !MenuCommandGrayed(window->menu, entry->id))
        SendMessage(hwnd, WM_COMMAND, entry->id, MAKELPARAM(0, 1));
    return TRUE;
}
