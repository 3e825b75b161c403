/// Benchmarks of editing: one drag step that paints a texel, and a colour replaced throughout the texture.
#include "editing_bench.h"

#include "bench_support.h"
#include "editor_state.h"

namespace {

// The centre of zoom-view cell (column, rowFromTop).
LPARAM ZoomCellPoint(int column, int rowFromTop) {
    return MAKELPARAM(layout.zoomX + column * layout.zoomCell + layout.zoomCell / 2,
                      layout.zoomY + rowFromTop * layout.zoomCell + layout.zoomCell / 2);
}

// What the message loop does with the queue: every message, then the paint.
void HandleQueue() {
    MSG msg;
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace

// One move with the button down over a zoom-view cell, from the host's input
// call through the queue, the readout, the cell's invalidation and WM_PAINT
// to the presented pixels. The colour alternates, so every step paints.
void DragStep(benchmark::State& state) {
    const LPARAM at = ZoomCellPoint(5, 7);
    short colours[2] = {10, 200};
    int step = 0;
    for (auto _ : state) {
        editor.currentColour = colours[step++ & 1];
        PlatformPointer(editor.hwndMain, WM_MOUSEMOVE, LOWORD(at), HIWORD(at), MK_LBUTTON);
        HandleQueue();
    }
    if (editor.TextureBits[(editor.zoomOriginY + 8) * 256 + editor.zoomOriginX + 5] !=
        (BYTE)editor.currentColour)
        state.SkipWithError("the drag painted no texel");
}

namespace {

// A press in the zoom view with Change One Colour armed: the pressed texel's
// value takes the current colour throughout the texture. Half the texels hold
// the replaced value, and the two colours swap places every time.
void ColourReplacement(benchmark::State& state) {
    for (UINT offset = 0; offset < textureBytes; offset++)
        editor.TextureBits[offset] = (offset & 1) ? 10 : (BYTE)offset;
    editor.undoSaved = 1;                    // the undo block is taken by the first press only
    const LPARAM at = ZoomCellPoint(1, 15);  // texel (zoomOriginX + 1, zoomOriginY), an odd one
    short colours[2] = {200, 10};
    int step = 0;
    for (auto _ : state) {
        editor.currentColour = colours[step++ & 1];
        editor.changeColourArmed = 1;
        SendMessage(editor.hwndMain, WM_LBUTTONDOWN, MK_LBUTTON, at);
    }
    ValidateRect(editor.hwndMain, NULL);
}

}  // namespace

void PrepareEditing() {
    FillBenchDocument();
    InvalidateRect(editor.hwndMain, NULL, TRUE);
    UpdateWindow(editor.hwndMain);
}

void AddEditingBenchmarks() {
    Measured(benchmark::RegisterBenchmark("DragStep/24bit", DragStep));
    Measured(benchmark::RegisterBenchmark("ColourReplacement", ColourReplacement));
}
