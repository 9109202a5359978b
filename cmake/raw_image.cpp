// A build step: writes a picture as the premultiplied 32-bit pixels it is drawn from, so that the
// application draws it straight from its own resources, with nothing to decode first (decoding a
// picture loads every image plug-in the machine has, and holds the picture twice).
//   kestrova-raw-image <picture> <output>
// The output is the application's raw picture format with the pixels' fingerprint
// (app/shell/RawPicture.h), read in place from the library's resources.
#include "shell/RawPicture.h"

#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrova-raw-image <picture> <output>\n");
        return 2;
    }
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "kestrova-raw-image: %s could not be read\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "kestrova-raw-image: %s could not be written\n", argv[2]);
        return 1;
    }
    // 32-bit lines have no padding: the buffer is the lines, one after another.
    const QByteArray bytes = kestrova::rawpicture::encode(
        image, kestrova::rawpicture::fingerprint(image.constBits(), image.sizeInBytes()));
    if (bytes.isEmpty() || out.write(bytes) != bytes.size() || !out.flush()) {
        std::fprintf(stderr, "kestrova-raw-image: %s could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
