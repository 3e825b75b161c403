/// SHELL: files dropped on a window, from the host's drop to DragQueryFile and DragFinish.

#include <cstring>
#include <set>

#include "internal.h"

struct PlatformDrop {
    std::vector<std::string> paths;
};

namespace {

// Drops posted and not yet finished; anything else is no drop handle.
std::set<HDROP> liveDrops;

constexpr UINT kCountQuery = 0xFFFF;

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    Host* host = CurrentHost();
    if (host && hwnd) host->AcceptDrops(hwnd, accept != FALSE);
}

void PlatformDropFiles(HWND hwnd, const std::vector<std::string>& paths, POINT at) {
    if (paths.empty()) return;
    HDROP drop = new PlatformDrop{paths};
    liveDrops.insert(drop);
    if (!PostMessage(hwnd, WM_DROPFILES, (WPARAM)drop, 0)) DragFinish(drop);
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    if (!liveDrops.count(drop)) return 0;
    if (index == kCountQuery || index == (UINT)-1) return (UINT)drop->paths.size();
    if (index >= drop->paths.size()) return 0;
    const std::string& path = drop->paths[index];
    if (!buffer) return (UINT)path.size();
    if (size <= path.size()) {
        // A path cut short would name another file: hand over none.
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    memcpy(buffer, path.c_str(), path.size() + 1);
    return (UINT)path.size();
}

void DragFinish(HDROP drop) {
    if (liveDrops.erase(drop)) delete drop;
}
