/*
 * Writes pictures as a 24-byte header plus raw lines and reads them back in place. encode builds
 * the bytes and view checks them and wraps them in an image; KeptScale puts the two on either side
 * of a file, writing with keep and mapping it again with find. The fingerprint in the header ties
 * a scaled copy to its source; view reports it without recomputing it from the pixels.
 */
#include "shell/RawPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdint>
#include <cstring>
#include <memory>

namespace kestrova::rawpicture {

QImage view(const uchar* bytes, qint64 size, quint64* fingerprint) {
    if (!bytes || size < headerSize) return QImage();
    const bool opaque = std::memcmp(bytes, "KRGB", 4) == 0;
    if (!opaque && std::memcmp(bytes, "KRAW", 4) != 0) return QImage();
    std::uint32_t header[5] = {};
    std::memcpy(header, bytes + 4, sizeof header);
    // The limits on w and h come first, so w * 4 cannot overflow. A 2 by 3 picture needs a line of
    // 8 and at least 24 pixel bytes after the header; extra bytes at the end are accepted.
    const auto [w, h, line, low, high] = header;
    // The lines are read in place, as 32-bit pixels.
    if (w == 0 || h == 0 || w > 16384 || h > 16384 || line != w * 4 || size - headerSize < qint64(line) * h ||
        reinterpret_cast<std::uintptr_t>(bytes) % 4 != 0)
        return QImage();
    if (fingerprint) *fingerprint = quint64(low) | (quint64(high) << 32);
    return QImage(bytes + headerSize, int(w), int(h), int(line),
                  opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
}

// The product wraps at 64 bits by design. Data hashed in pieces, each call starting from the last
// result, gives the same value as one call over the whole; size 0 returns `from`.
quint64 fingerprint(const uchar* bytes, qsizetype size, quint64 from) {
    for (qsizetype i = 0; i < size; ++i)
        from = (from ^ bytes[i]) * 1099511628211ull;
    return from;
}

QByteArray encode(const QImage& picture, quint64 fingerprint) {
    const bool opaque = picture.format() == QImage::Format_RGB32;
    const QImage image = opaque ? picture : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return QByteArray();
    const std::uint32_t line = std::uint32_t(image.width()) * 4;
    const std::uint32_t header[5] = {std::uint32_t(image.width()), std::uint32_t(image.height()), line,
                                     std::uint32_t(fingerprint), std::uint32_t(fingerprint >> 32)};
    QByteArray out;
    out.reserve(headerSize + qsizetype(line) * image.height());
    out.append(opaque ? "KRGB" : "KRAW", 4);
    out.append(reinterpret_cast<const char*>(header), sizeof header);
    // Lines are copied one by one with just width * 4 bytes each, so padding in the source image
    // never reaches the output.
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), line);
    return out;
}

QImage KeptScale::find(quint64 source, QSize size) const {
    auto file = std::make_unique<QFile>(_path);
    if (!file->open(QIODevice::ReadOnly)) return QImage();
    const qint64 length = file->size();
    // The exact length is checked before mapping: for 2 by 3 it must be 24 + 2 * 4 * 3 = 48 bytes.
    // A failed map gives null, which view turns into a null image.
    if (length != headerSize + qint64(size.width()) * 4 * size.height()) return QImage();
    const uchar* bytes = file->map(0, length);
    quint64 fingerprint = 0;
    const QImage image = view(bytes, length, &fingerprint);
    if (image.isNull() || image.size() != size || fingerprint != source) return QImage();
    // The file (and so its mapping) lives as long as the image's pixels are used.
    return QImage(
        image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format(),
        [](void* kept) { delete static_cast<QFile*>(kept); }, file.release());
}

bool KeptScale::keep(const QImage& scaled, quint64 source) const {
    const QByteArray bytes = encode(scaled, source);
    if (bytes.isEmpty() || !QDir().mkpath(QFileInfo(_path).absolutePath())) return false;
    QSaveFile out(_path);
    // QSaveFile replaces the old file only in commit; if opening or writing fails, the previous
    // picture stays.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

} // namespace kestrova::rawpicture
