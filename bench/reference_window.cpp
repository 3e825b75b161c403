/// The smallest Qt Widgets window that shows what the editor's first frame shows:
/// a menu bar of three menus over a client area of the editor's size that
/// presents one image. Started by bench/startup.sh beside the editor, it gives
/// the start-up time and memory of Qt itself on the same machine and load.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QDir>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <time.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The editor's client area in its larger layout.
constexpr int kClientWidth = 776;
constexpr int kClientHeight = 532;

// The overview's picture of a texture: two pixels a texel, row 0 at the bottom.
void DrawTexture(QImage& image, const QByteArray& texels, const QByteArray& palette) {
    for (int y = 0; y < 512; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const char* texelRow = texels.constData() + (255 - y / 2) * 256;
        for (int x = 0; x < 512; ++x) {
            const auto* rgb = reinterpret_cast<const unsigned char*>(palette.constData()) +
                              3 * (unsigned char)texelRow[x / 2];
            row[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
}

class ImageView : public QWidget {
public:
    ImageView(QWidget* parent, const QString& texturePath, const QString& palettePath)
        : QWidget(parent), image_(kClientWidth, kClientHeight, QImage::Format_RGB32) {
        for (int y = 0; y < image_.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < image_.width(); ++x) row[x] = qRgb(x, y, x ^ y);
        }
        QFile texture(texturePath), palette(palettePath);
        if (!texturePath.isEmpty() && texture.open(QIODevice::ReadOnly) &&
            palette.open(QIODevice::ReadOnly)) {
            QByteArray texels = texture.read(65536), colours = palette.read(768);
            if (texels.size() == 65536 && colours.size() == 768) DrawTexture(image_, texels, colours);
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

// "RSS KiB, Private_Dirty KiB" of this process now.
std::string Memory() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string key, rss, dirty;
    while (rollup >> key) {
        if (key == "Rss:") rollup >> rss;
        else if (key == "Private_Dirty:") rollup >> dirty;
    }
    return rss + " " + dirty;
}

// Opens and cancels Qt's own file dialog `count` times in `folder`, as the
// editor's File > Open does: the widget-based dialog, window-modal over the
// window, with the editor's title and filters.
void OpenAndCancelDialogs(QWidget* owner, int count, const QString& folder) {
    for (int i = 1; i <= count; ++i) {
        auto* dialog = new QFileDialog(owner);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setWindowTitle(QStringLiteral("R8 File Open"));
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::HideNameFilterDetails);
        dialog->setNameFilters(
            {QStringLiteral("FS5 Texture Files (*.[rR]8)"), QStringLiteral("All Files (*)")});
        dialog->setDefaultSuffix(QStringLiteral("R8"));
        dialog->setDirectory(folder);
        dialog->open();
        // Shown and painted, as a user sees it, before it is cancelled.
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        dialog->reject();
        delete dialog;
        QCoreApplication::processEvents();
        if (i == 1 || i == count) std::printf("dialogs %d memory_kib %s\n", i, Memory().c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString texturePath, palettePath;
    int dialogs = 0;
    QString dialogFolder = QDir::homePath();
    if (argc >= 3 && QByteArray(argv[1]) == "--dialogs") {
        dialogs = std::atoi(argv[2]);
        if (argc == 4) dialogFolder = QFile::decodeName(argv[3]);
    } else if (argc == 3) {
        texturePath = QFile::decodeName(argv[1]);
        palettePath = QFile::decodeName(argv[2]);
    }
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
    layout->addWidget(new ImageView(&frame, texturePath, palettePath));
    frame.setWindowTitle(QStringLiteral("Reference window"));
    frame.show();
    if (dialogs > 0) {
        OpenAndCancelDialogs(&frame, dialogs, dialogFolder);
        return 0;
    }
    return app.exec();
}
