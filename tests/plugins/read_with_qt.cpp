/// Reads a texture through QImageReader, as every Qt program does, and compares it with a PNG of it.
///
/// read_with_qt TEXTURE EXPECTED_PNG: the texture is read by its file name (the plugin is found
/// through Qt's plugin path and the name's suffix); a short file must be refused. Exit status 0
/// when all holds, 1 with a line saying what did not.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int Fail(const QString& message) {
    fprintf(stderr, "FAIL: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) return Fail("usage: read_with_qt TEXTURE EXPECTED_PNG");
    const QString texture = argv[1], expectedPng = argv[2];
    if (!QImageReader::supportedImageFormats().contains("r8")) return Fail("Qt has no r8 image plugin");

    QImageReader reader(texture);
    QImage shown = reader.read();
    if (shown.isNull()) return Fail(texture + " is not read: " + reader.errorString());
    if (shown.size() != QSize(256, 256) || shown.format() != QImage::Format_Indexed8 ||
        shown.colorCount() != 256)
        return Fail(texture + " does not read as an indexed 256 x 256 image of 256 colours");
    QImage expected(expectedPng);
    if (expected.isNull()) return Fail(expectedPng + " is not read");
    if (shown.convertToFormat(QImage::Format_RGB32) != expected.convertToFormat(QImage::Format_RGB32))
        return Fail(texture + "'s pixels differ from " + expectedPng);

    QTemporaryDir work;
    QFile whole(texture), shortFile(work.filePath("SHORT.R8"));
    if (!whole.open(QIODevice::ReadOnly) || !shortFile.open(QIODevice::WriteOnly))
        return Fail("no short file");
    shortFile.write(whole.read(65535));
    shortFile.close();
    QImageReader shortReader(shortFile.fileName());
    if (!shortReader.read().isNull()) return Fail("a file of 65535 bytes was read as a texture");
    printf("ok: %s reads as %s through QImageReader; a short file is refused\n", argv[1], argv[2]);
    return 0;
}
