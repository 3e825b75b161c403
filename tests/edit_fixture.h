/// Helpers for the editing tests: a loaded texture, view coordinates of texels, update rectangles.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "harness.h"
#include "resource_ids.h"

class EditingTest : public EditorTest {
protected:
    // Writes a grey palette and the test texture; returns the texture's path
    // for Run().
    std::string PrepareTexture(const std::string& name = "test.R8") {
        UsePalette([](int i) { return (uint32_t)i * 0x010101u; });
        return WriteTestTexture(name);
    }

    static BYTE& TexelAt(int column, int row) { return editor.TextureBits[row * 256 + column]; }

    // A copy of the 16 x 16 block at (originX, originY), row by row from its lowest row.
    static std::vector<BYTE> Block(int originX, int originY) {
        std::vector<BYTE> block;
        for (int row = originY; row < originY + 16; row++)
            for (int column = originX; column < originX + 16; column++) block.push_back(TexelAt(column, row));
        return block;
    }
    static std::vector<BYTE> WholeTexture() {
        return std::vector<BYTE>(editor.TextureBits, editor.TextureBits + 65536);
    }

    // Client points that address things in the views of the current layout.
    // The overview press that makes (originX, originY) the zoom block (0..240, unclamped).
    void ChooseBlock(int originX, int originY) {
        Press((originX + 8) * layout.overviewScale, (247 - originY) * layout.overviewScale);
    }
    void PickColour(int index) {
        Press(layout.paletteX + index % 16 * layout.paletteCell + 1,
              layout.paletteBottom - layout.paletteSize + index / 16 * layout.paletteCell + 1);
    }
    // The middle of the zoom-view cell that shows texel (column, row) of the zoom block.
    static POINT ZoomPoint(int column, int row) {
        int i = column - editor.zoomOriginX;
        int j = 15 - (row - editor.zoomOriginY);
        return {layout.zoomX + i * layout.zoomCell + layout.zoomCell / 2,
                layout.zoomY + j * layout.zoomCell + layout.zoomCell / 2};
    }
    void PressTexel(int column, int row) {
        POINT point = ZoomPoint(column, row);
        Press(point.x, point.y);
    }

    // The bounds of what is waiting to be painted, as (left, top, right, bottom);
    // all zero when nothing is.
    static std::tuple<int, int, int, int> Pending() {
        RECT rect = {0, 0, 0, 0};
        if (!GetUpdateRect(editor.hwndMain, &rect, FALSE)) return {0, 0, 0, 0};
        return {rect.left, rect.top, rect.right, rect.bottom};
    }
    static std::tuple<int, int, int, int> WholeClient() {
        RECT client;
        GetClientRect(editor.hwndMain, &client);
        return {client.left, client.top, client.right, client.bottom};
    }
};
