/// Qt's image reader for textures: every Qt 6 program's QImageReader reads format "r8".

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <cstring>

#include "texture_image.h"

namespace {

class TextureHandler : public QImageIOHandler {
public:
    bool canRead() const override {
        if (!device()) return false;
        setFormat("r8");
        return true;
    }

    bool read(QImage* image) override {
        QByteArray bytes = device()->read((qint64)kTextureBytes + 1);
        ShownTexture shown;
        std::string error;
        std::vector<std::string> samples =
            ModuleSampleFolders((const void*)&InThisModule, VELTRIK_DATA_FROM_QT_PLUGIN);
        if (!ShowTexture({(const uint8_t*)bytes.constData(), (size_t)bytes.size()}, samples, &shown,
                         &error)) {
            qWarning("Not an FS5 texture: %s", error.c_str());
            return false;
        }
        QImage texture(kTextureSide, kTextureSide, QImage::Format_Indexed8);
        QList<QRgb> colours;
        for (const Rgb& colour : shown.palette) colours.append(qRgb(colour.red, colour.green, colour.blue));
        texture.setColorTable(colours);
        Bytes indices = shown.PictureIndices();
        for (int row = 0; row < kTextureSide; ++row)
            memcpy(texture.scanLine(row), &indices[(size_t)row * kTextureSide], kTextureSide);
        *image = texture;
        return true;
    }

    bool supportsOption(ImageOption option) const override { return option == Size || option == ImageFormat; }

    QVariant option(ImageOption option) const override {
        if (option == Size) return QSize(kTextureSide, kTextureSide);
        if (option == ImageFormat) return QImage::Format_Indexed8;
        return {};
    }

    // An address inside this module, to find the module's own folder.
    static void InThisModule() {}
};

}  // namespace

class TextureImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "r8.json")

public:
    // Read when asked for "r8" by name or by a file's .r8 suffix; a texture has no magic number to
    // know it by from its bytes alone.
    Capabilities capabilities(QIODevice*, const QByteArray& format) const override {
        return format.toLower() == "r8" ? CanRead : Capabilities();
    }

    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new TextureHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

#include "qt_image_plugin.moc"
