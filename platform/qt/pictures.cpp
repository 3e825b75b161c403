/// Cursors and icons of the program's resources as Qt shows them.
#include <QBitmap>
#include <QImage>
#include <strings.h>

#include <cstring>

#include "host.h"
#include "pictures.h"

namespace {

// A one-bit image whose set bits QBitmap::fromImage reads as colour 1. A new
// mono image's colour table is {black, white}, and fromImage maps by colour:
// without the swapped table the cursor comes out inverted.
QImage BlankMask(int width, int height) {
    QImage image(width, height, QImage::Format_MonoLSB);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    return image;
}

Qt::CursorShape PredefinedShape(int predefined) {
    switch (predefined) {
    case 32513: return Qt::IBeamCursor;  // IDC_IBEAM
    case 32514: return Qt::WaitCursor;   // IDC_WAIT
    case 32515: return Qt::CrossCursor;  // IDC_CROSS
    default: return Qt::ArrowCursor;     // IDC_ARROW and anything unknown
    }
}

}  // namespace

QCursor CursorFromResource(const CursorResource* shape, int predefined) {
    if (!shape) return predefined ? QCursor(PredefinedShape(predefined)) : QCursor(Qt::BlankCursor);
    // Qt's bitmap/mask pairs: 1/1 black, 0/1 white, 0/0 transparent, 1/0 inverted.
    QImage bitmap = BlankMask(shape->width, shape->height);
    QImage mask = BlankMask(shape->width, shape->height);
    for (int y = 0; y < shape->height && y < (int)shape->rows.size(); ++y) {
        const char* row = shape->rows[y];
        int length = (int)std::strlen(row);
        for (int x = 0; x < shape->width && x < length; ++x) {
            switch (row[x]) {
            case '#':
                bitmap.setPixel(x, y, 1);
                mask.setPixel(x, y, 1);
                break;
            case 'o': mask.setPixel(x, y, 1); break;
            case '~': bitmap.setPixel(x, y, 1); break;
            default: break;  // '.': transparent
            }
        }
    }
    return QCursor(QBitmap::fromImage(bitmap), QBitmap::fromImage(mask), shape->hotX, shape->hotY);
}

QPixmap PixmapFromIcon(const IconResource& icon) {
    std::vector<uint32_t> pixels = IconPixels(icon);
    // ARGB32 is 0xAARRGGBB in a uint32_t, as IconPixels gives them; the copy
    // lets the pixmap outlive the vector.
    QImage image(reinterpret_cast<const uchar*>(pixels.data()), icon.width, icon.height, icon.width * 4,
                 QImage::Format_ARGB32);
    return QPixmap::fromImage(image.copy());
}

const IconResource* FindIcon(const char* name) {
    for (const IconResource& icon : PlatformCurrentProgram().resources->icons)
        if (name && strcasecmp(icon.name, name) == 0) return &icon;
    return nullptr;
}
