/// Message boxes and dialog boxes: the host's modal requests, dialogs from templates, and dialog units.
#include "user.h"

namespace {

// What a modal box or dialog does to its owner: no input reaches it until the box ends.
class OwnerDisabled {
public:
    explicit OwnerDisabled(HWND owner) : owner_(owner) {
        // A count, not a flag, so that nested boxes over one owner keep it disabled until the last
        // one ends. TranslateAccelerator sends no command unless it is 0.
        if (PlatformWindow* window = LiveWindow(owner_)) window->disabled++;
    }
    ~OwnerDisabled() {
        // Looked up again, since the owner may have been destroyed while the box was up.
        if (PlatformWindow* window = LiveWindow(owner_)) window->disabled--;
    }
    // A copy would lower the count a second time.
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    HWND owner_;
};

const DialogResource* FindDialogTemplate(LPCSTR name) {
    for (const DialogResource& res : CurrentResources().dialogs)
        if (ResourceNameIs(name, res.name)) return &res;
    return nullptr;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    Host* host = CurrentHost();
    if (!host) return 0;
    OwnerDisabled disabled(owner);
    int token = ModalBegin();
    host->BeginMessageBox(token, owner, text ? text : "", caption, type);
    return ModalWait(token);
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE hInstance) { return proc; }

void FreeProcInstance(FARPROC proc) {}

POINT DialogBaseUnits(const DialogResource& tmpl) {
    int points = tmpl.pointSize > 0 ? tmpl.pointSize : 8;
    // Adding 4 before dividing by 8 rounds to the nearest pixel: 8 points give 6 x 13, 10 points
    // give 8 x 16.
    return {(6 * points + 4) / 8, (13 * points + 4) / 8};
}

RECT DialogUnitsToPixels(const DialogResource& tmpl, int x, int y, int cx, int cy) {
    POINT base = DialogBaseUnits(tmpl);
    // Horizontal units are quarters of the base width, vertical ones eighths of its height. With a
    // 6 x 13 base, x = 10 gives 15 and y = 16 gives 26.
    int left = x * base.x / 4, top = y * base.y / 8;
    return {left, top, left + cx * base.x / 4, top + cy * base.y / 8};
}

int DialogBox(HINSTANCE hInstance, LPCSTR templateName, HWND owner, FARPROC proc) {
    Host* host = CurrentHost();
    const DialogResource* tmpl = FindDialogTemplate(templateName);
    if (!host || !tmpl || !proc) return -1;

    // The template gives the outer rectangle's corner, relative to the owner's
    // client area, and the size of the client area within the caption and frames.
    RECT edges;
    if (!host->DialogFrameEdges(owner, &edges)) edges = MetricEdges(false);
    RECT inside = DialogUnitsToPixels(*tmpl, tmpl->x, tmpl->y, tmpl->cx, tmpl->cy);
    POINT corner = {inside.left, inside.top};
    ClientToScreen(owner, &corner);
    // The frame is added outside the template's size: the client area starts one left and top edge
    // in from the corner and keeps its full width and height.
    RECT client = {corner.x + edges.left, corner.y + edges.top,
                   corner.x + edges.left + inside.right - inside.left,
                   corner.y + edges.top + inside.bottom - inside.top};

    PlatformWindow* dialog = NewWindow();
    dialog->dialogProc = (DLGPROC)proc;
    dialog->title = tmpl->caption ? tmpl->caption : "";
    dialog->edges = edges;
    dialog->outer = OuterFromClient(client, edges);
    dialog->client = client;
    dialog->visible = true;
    // Set before WM_INITDIALOG is sent, because EndDialog, which the dialog procedure may call
    // from there, ends the wait through this token.
    dialog->dialogToken = ModalBegin();

    // Lasts until the return, so the owner takes input again only after the dialog is destroyed.
    OwnerDisabled disabled(owner);
    host->OpenWindow(dialog, HostWindow{WindowKind::Dialog, dialog->title.c_str(), tmpl->style, owner, tmpl,
                                        dialog->outer, dialog->client});
    SendMessage(dialog, WM_INITDIALOG, 0, 0);
    int result = ModalWait(dialog->dialogToken);
    DestroyWindow(dialog);
    return result;
}

// Posted, not sent, so the caller gets control back before the dialog procedure runs.
void PlatformDialogCommand(HWND dialog, int id) { PostMessage(dialog, WM_COMMAND, (WPARAM)id, 0); }

void PlatformDialogClose(HWND dialog) { PostMessage(dialog, WM_CLOSE, 0, 0); }

void EndDialog(HWND dialog, int result) {
    PlatformWindow* window = LiveWindow(dialog);
    // Only ends the wait; DialogBox then destroys the window and returns the result.
    if (window && window->dialogProc) PlatformEndModal(window->dialogToken, result);
}
