/*
 * Answers a channel call by letting the user choose a picture file, decoding it, narrowing it if
 * needed and returning the encoded bytes with a name and MIME type. The handler runs these steps
 * in order, and a step that fails answers the call and returns, so later steps can rely on a
 * readable image. Backing out of the dialog is a success with a null value, while decoding and
 * encoding failures are errors.
 */
#include "HostFiles.h"
#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QVariantMap>

namespace kestrova::host {

namespace {

// The patterns come from the formats Qt can read at run time, so png and jpg would fill the text's
// place marker with "*.png *.jpg".
QString imageFilter() {
    QStringList patterns;
    for (const QByteArray& fmt : QImageReader::supportedImageFormats())
        patterns << "*." + QString::fromLatin1(fmt);
    return hostText("images").arg(patterns.join(' '));
}

} // namespace

void registerImagePicker(engine::PluginRegistrar* registrar) {
    registrar->channel(engine::channels::imagePicker)
        ->setMethodCallHandler([](const engine::MethodCall& call, engine::MethodResult result) {
            if (call.method != "pickImage") return result.notImplemented();
            const QVariantMap args = call.arguments.toMap();
            // The default applies only when the argument is absent; a value that is not a number
            // converts to 0, which turns the scaling below off.
            const int maxWidth = args.value("maxWidth", 2000).toInt();
            const int quality = qBound(1, args.value("quality", 85).toInt(), 100);

            const QString path = hostDialogs().open(
                hostText("pick_photo"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                imageFilter());
            if (path.isEmpty()) return result.success(QVariant()); // cancelled

            QImageReader reader(path);
            // Turns the picture upright from its orientation metadata while reading, so the width
            // compared below is the one the user sees.
            reader.setAutoTransform(true);
            QImage image = reader.read();
            if (image.isNull()) return result.error("unreadable", hostText("unreadable_image"));
            // Pictures are only ever narrowed, and the height follows: 4000 by 3000 with a limit
            // of 2000 becomes 2000 by 1500.
            if (maxWidth > 0 && image.width() > maxWidth)
                image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);

            QString error;
            const std::optional<EncodedImage> encoded =
                encodePicked(image, quality, QFileInfo(path).completeBaseName(), &error);
            if (!encoded) return result.error("encode_failed", error);
            result.success(
                QVariantMap{{"bytes", encoded->bytes}, {"name", encoded->name}, {"mime", encoded->mime}});
        });
}

} // namespace kestrova::host
