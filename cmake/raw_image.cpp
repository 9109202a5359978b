// A build step: writes a picture as the premultiplied 32-bit pixels it is drawn from, so that the
// application draws it straight from its own resources, with nothing to decode first (decoding a
// picture loads every image plug-in the machine has, and holds the picture twice).
//   kestrova-raw-image <picture> <output>
// The output: "KRAW", then the width, the height and the bytes of a line as 32-bit numbers, then a
// 64-bit fingerprint of the pixels (FNV-1a) as two, low half first, all in the machine's own byte
// order; then the lines, top first. The application reads it in place (app/shell/RawPicture.h).
#include <QFile>
#include <QImage>

#include <cstdint>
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
    const std::uint32_t line = std::uint32_t(image.width()) * 4;
    std::uint64_t fingerprint = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* bytes = image.constScanLine(y);
        for (std::uint32_t i = 0; i < line; ++i)
            fingerprint = (fingerprint ^ bytes[i]) * 1099511628211ull;
    }
    const std::uint32_t header[5] = {std::uint32_t(image.width()), std::uint32_t(image.height()), line,
                                     std::uint32_t(fingerprint), std::uint32_t(fingerprint >> 32)};
    bool ok = out.write("KRAW", 4) == 4 &&
              out.write(reinterpret_cast<const char*>(header), sizeof header) == sizeof header;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), line) == qint64(line);
    if (!ok || !out.flush()) {
        std::fprintf(stderr, "kestrova-raw-image: %s could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
