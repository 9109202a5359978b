#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QStandardPaths>
#include <QVariantMap>

namespace kestrova::host {

namespace {

QString imageFilter() {
    QStringList patterns;
    for (const QByteArray& fmt : QImageReader::supportedImageFormats()) patterns << "*." + QString::fromLatin1(fmt);
    return QObject::tr("Images (%1)").arg(patterns.join(' '));
}

} // namespace

void registerImagePicker(engine::PluginRegistrar* registrar) {
    registrar->channel(engine::channels::imagePicker)
        ->setMethodCallHandler([](const engine::MethodCall& call, engine::MethodResult result) {
            if (call.method != "pickImage") return result.notImplemented();
            const QVariantMap args = call.arguments.toMap();
            const int maxWidth = args.value("maxWidth", 2000).toInt();
            const int quality = qBound(1, args.value("quality", 85).toInt(), 100);

            const QString path = QFileDialog::getOpenFileName(
                nullptr, QObject::tr("Choose a photo"),
                QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), imageFilter());
            if (path.isEmpty()) return result.success(QVariant());  // cancelled

            QImageReader reader(path);
            reader.setAutoTransform(true);
            QImage image = reader.read();
            if (image.isNull()) return result.error("unreadable", reader.errorString());
            if (maxWidth > 0 && image.width() > maxWidth)
                image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);

            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpg");
            writer.setQuality(quality);
            if (!writer.write(image.convertToFormat(QImage::Format_RGB888)))
                return result.error("encode_failed", writer.errorString());

            result.success(QVariantMap{{"bytes", bytes},
                                       {"name", QFileInfo(path).completeBaseName() + ".jpg"},
                                       {"mime", "image/jpeg"}});
        });
}

} // namespace kestrova::host
