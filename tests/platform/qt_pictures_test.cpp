/// Tests of the pictures made from resources (pictures.cpp): cursors.
#include <QBitmap>
#include <QColor>
#include <QCursor>
#include <QImage>

#include <gtest/gtest.h>

#include "pictures.h"

namespace {

// Builds a cursor from a one-row picture and reads its bitmap and mask back pixel by pixel, then
// checks the shapes given for a null resource, which depend on the id alone.
TEST(CursorTest, TwoColourRowsBecomeBitmapAndMask) {
    // One character per column: '#' is black, 'o' white, '.' transparent and '~' inverted. The 2,
    // 0 is the hot spot.
    CursorResource shape{"Test", 4, 1, 2, 0, {"#o.~"}};
    QCursor cursor = CursorFromResource(&shape, 0);
    QImage bitmap = cursor.bitmap().toImage();
    QImage mask = cursor.mask().toImage();
    // A set bit of a QBitmap reads back as black.
    auto set = [](const QImage& image, int x) { return QColor(image.pixel(x, 0)) == QColor(Qt::black); };
    // Qt's pairs: black 1/1, white 0/1, transparent 0/0, inverted 1/0.
    const bool wantBitmap[4] = {true, false, false, true};
    const bool wantMask[4] = {true, true, false, false};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(set(bitmap, x), wantBitmap[x]) << "column " << x;
        EXPECT_EQ(set(mask, x), wantMask[x]) << "column " << x;
    }
    EXPECT_EQ(cursor.hotSpot(), QPoint(2, 0));
    EXPECT_EQ(CursorFromResource(nullptr, 32514).shape(), Qt::WaitCursor);
    EXPECT_EQ(CursorFromResource(nullptr, 0).shape(), Qt::BlankCursor);
}

}  // namespace
