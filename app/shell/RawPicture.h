#pragma once

// Pictures kept as the 32-bit pixels they are drawn from, read where they lie with nothing to
// decode: "KRAW" (premultiplied) or "KRGB" (opaque), then the width, the height and the bytes of a
// line as 32-bit numbers, then the 64-bit fingerprint of the pixels as two (low half first), all in
// the machine's own byte order; then the lines, top first. The build writes the sign-in picture
// this way (cmake/raw_image.cpp); the copy scaled for its first paint is kept the same way between
// starts, with the fingerprint of what it was scaled from.

#include <QImage>
#include <QString>

namespace kestrova::rawpicture {

inline constexpr qint64 headerSize = 24;

// The picture in `bytes`, which must stay valid while it is drawn (nothing is copied), and its
// fingerprint; a null image when the bytes do not add up.
QImage view(const uchar* bytes, qint64 size, quint64* fingerprint = nullptr);

// FNV-1a over `size` bytes, going on from `from` (a fingerprint of what came before), the
// fingerprint the header carries.
quint64 fingerprint(const uchar* bytes, qsizetype size, quint64 from = 14695981039346656037ull);

// The header and lines of `image`: opaque if it is in QImage::Format_RGB32, otherwise converted to
// premultiplied pixels if it is not in them.
QByteArray encode(const QImage& image, quint64 fingerprint);

// A picture scaled for one size, kept in one file between starts so that the next start draws it
// without scaling again. A file that is missing, damaged, of another size or scaled from another
// picture is never used.
class KeptScale {
public:
    explicit KeptScale(QString path) : _path(std::move(path)) {}

    // The kept picture when it was scaled from the picture with that fingerprint to `size`, read
    // where the file is mapped (the mapping goes with the image's last copy).
    QImage find(quint64 source, QSize size) const;
    // Replaces the kept picture with `scaled` as a whole (a reader never sees half a file).
    bool keep(const QImage& scaled, quint64 source) const;
    const QString& path() const { return _path; }

private:
    QString _path;
};

} // namespace kestrova::rawpicture
