/// The smallest Qt Widgets window that shows what the editor's first frame shows:
/// a menu bar of three menus over a client area of the editor's size that
/// presents one image. Started by bench/startup.sh beside the editor, it gives
/// the start-up time and memory of Qt itself on the same machine and load.
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <time.h>

#include <cstdio>

namespace {

// The editor's client area in its larger layout.
constexpr int kClientWidth = 776;
constexpr int kClientHeight = 532;

class ImageView : public QWidget {
public:
    explicit ImageView(QWidget* parent) : QWidget(parent), image_(kClientWidth, kClientHeight, QImage::Format_RGB32) {
        for (int y = 0; y < image_.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < image_.width(); ++x) row[x] = qRgb(x, y, x ^ y);
        }
        setFixedSize(image_.size());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawImage(0, 0, image_);
        static bool traced = false;
        if (traced) return;
        traced = true;
        // The line bench/startup.sh waits for, as the editor's Qt host writes it.
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        std::fprintf(stderr, "first-frame -1 %lld\n", (long long)wall.tv_sec * 1000000 + wall.tv_nsec / 1000);
    }

private:
    QImage image_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menuBar = new QMenuBar(&frame);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    for (const char* item : {"&Open...", "&Save", "Save &As...", "Open &Palette...", "E&xit"})
        file->addAction(QString::fromLatin1(item));
    QMenu* edit = menuBar->addMenu(QStringLiteral("&Edit"));
    for (const char* item : {"&Undo", "&Fill Zoomed Area", "&Fill Entire File...", "&Change One Colour..."})
        edit->addAction(QString::fromLatin1(item));
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    for (const char* item : {"&Contents", "&Search for Help on...", "&About...", "&Mouse-Driven Help"})
        help->addAction(QString::fromLatin1(item));
    layout->setMenuBar(menuBar);
    layout->addWidget(new ImageView(&frame));
    frame.setWindowTitle(QStringLiteral("Reference window"));
    frame.show();
    return app.exec();
}
