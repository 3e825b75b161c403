/// Resources: the string table, icons and cursors from the program's resources and the predefined ones, and the shown cursor.
#include <algorithm>
#include <cstring>
#include <deque>
#include <strings.h>

#include "user.h"

struct PlatformCursor {
    const CursorResource* shape;  // NULL for a predefined cursor
    int predefined;               // its IDC_* number
};

struct PlatformIcon {
    const IconResource* image;  // NULL for a predefined icon
    int predefined;
};

namespace {

PlatformCursor predefinedCursors[] = {
    {nullptr, 32512},  // IDC_ARROW
    {nullptr, 32513},  // IDC_IBEAM
    {nullptr, 32514},  // IDC_WAIT
    {nullptr, 32515},  // IDC_CROSS
};
PlatformIcon applicationIcon = {nullptr, 32512};

// One handle per resource, so that loading twice gives the same cursor or icon.
std::deque<PlatformCursor> resourceCursors;
std::deque<PlatformIcon> resourceIcons;

HCURSOR currentCursor = nullptr;
int cursorCount = 0;  // ShowCursor's display count: shown while 0 or more

void ShowOnHost() {
    Host* host = CurrentHost();
    if (!host) return;
    if (cursorCount < 0 || !currentCursor) host->SetCursorShape(nullptr, 0);
    else host->SetCursorShape(currentCursor->shape, currentCursor->predefined);
}

}  // namespace

bool ResourceNameIs(LPCSTR name, const char* resourceName) {
    if (!name || !resourceName || IS_INTRESOURCE(name)) return false;
    return strcasecmp(name, resourceName) == 0;
}

int CopyText(const std::string& text, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    size_t count = std::min(text.size(), size_t(size - 1));
    memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return int(count);
}

void ResetCursors() {
    resourceCursors.clear();
    resourceIcons.clear();
    currentCursor = nullptr;
    cursorCount = 0;
}

int LoadString(HINSTANCE hInstance, UINT id, LPSTR buffer, int size) {
    for (const StringResource& res : CurrentResources().strings)
        if (res.id == id && res.text) return CopyText(res.text, buffer, size);
    return CopyText("", buffer, size);
}

HICON LoadIcon(HINSTANCE hInstance, LPCSTR name) {
    if (!hInstance) return name == IDI_APPLICATION ? &applicationIcon : nullptr;
    for (const IconResource& res : CurrentResources().icons) {
        if (!ResourceNameIs(name, res.name)) continue;
        for (PlatformIcon& icon : resourceIcons)
            if (icon.image == &res) return &icon;
        resourceIcons.push_back({&res, 0});
        return &resourceIcons.back();
    }
    return nullptr;
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR name) {
    if (!hInstance) {
        for (PlatformCursor& cursor : predefinedCursors)
            if (name == MAKEINTRESOURCE(cursor.predefined)) return &cursor;
        return nullptr;
    }
    for (const CursorResource& res : CurrentResources().cursors) {
        if (!ResourceNameIs(name, res.name)) continue;
        for (PlatformCursor& cursor : resourceCursors)
            if (cursor.shape == &res) return &cursor;
        resourceCursors.push_back({&res, 0});
        return &resourceCursors.back();
    }
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = currentCursor;
    if (cursor == previous) return previous;
    currentCursor = cursor;
    ShowOnHost();
    return previous;
}

int ShowCursor(BOOL show) {
    cursorCount += show ? 1 : -1;
    // Only the steps across the threshold change what the host shows.
    if ((show && cursorCount == 0) || (!show && cursorCount == -1)) ShowOnHost();
    return cursorCount;
}
