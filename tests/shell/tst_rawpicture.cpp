#include "shell/RawPicture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

namespace {

QImage _picture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 5 % 256, (x + y) % 256, 255));
    return image;
}

} // namespace

class TestRawPicture : public QObject {
    Q_OBJECT
private slots:
    // Pixels and fingerprint come back from their bytes as they went in; bytes that do not add up
    // give no picture.
    void viewReadsWhatEncodeWrote() {
        const QImage picture = _picture(QSize(13, 7));
        const QByteArray bytes = rawpicture::encode(picture, 0x0123456789abcdefull);
        quint64 fingerprint = 0;
        const QImage back =
            rawpicture::view(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), &fingerprint);
        QCOMPARE(back, picture);
        QCOMPARE(fingerprint, 0x0123456789abcdefull);
        // The fingerprint is FNV-1a, and it goes on from a previous one.
        const uchar a = 'a', b = 'b';
        QCOMPARE(rawpicture::fingerprint(&a, 1), 0xaf63dc4c8601ec8cull);
        const uchar ab[] = {'a', 'b'};
        QCOMPARE(rawpicture::fingerprint(&b, 1, rawpicture::fingerprint(&a, 1)),
                 rawpicture::fingerprint(ab, 2));

        const auto broken = [&](const std::function<void(QByteArray&)>& damage) {
            QByteArray copy = bytes;
            damage(copy);
            return rawpicture::view(reinterpret_cast<const uchar*>(copy.constData()), copy.size()).isNull();
        };
        QVERIFY(broken([](QByteArray& b) { b[0] = 'X'; }));              // not this format
        QVERIFY(broken([](QByteArray& b) { b.chop(1); }));               // a line short
        QVERIFY(broken([](QByteArray& b) { b.truncate(10); }));          // not even a header
        QVERIFY(broken([](QByteArray& b) { b[12] = char(b[12] + 4); })); // line length not the width's
        QVERIFY(broken([](QByteArray& b) { std::memset(b.data() + 4, 0, 4); })); // no width
        QVERIFY(rawpicture::view(nullptr, 0).isNull());

        // An opaque picture stays opaque.
        const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
        const QByteArray kept = rawpicture::encode(opaque, 1);
        const QImage read = rawpicture::view(reinterpret_cast<const uchar*>(kept.constData()), kept.size());
        QCOMPARE(read.format(), QImage::Format_RGB32);
        QCOMPARE(read, opaque);
    }

    // A kept scale is used only for the picture it was scaled from and the size it was scaled to.
    void keptScaleIsUsedOnlyWhenItMatches() {
        QTemporaryDir dir;
        const rawpicture::KeptScale kept(dir.filePath("cache/picture.kraw")); // its folder is made
        const QImage scaled = _picture(QSize(40, 30));
        QVERIFY(kept.find(7, scaled.size()).isNull()); // nothing kept yet
        QVERIFY(kept.keep(scaled, 7));

        QImage found = kept.find(7, scaled.size());
        QCOMPARE(found, scaled);
        QVERIFY(kept.find(8, scaled.size()).isNull()); // scaled from another picture
        QVERIFY(kept.find(7, QSize(41, 30)).isNull()); // another size
        // A newer scale replaces it, and the image found before keeps its own pixels.
        const QImage other = _picture(QSize(20, 10)).mirrored();
        QVERIFY(kept.keep(other, 9));
        QCOMPARE(found, scaled);
        found = QImage();
        QCOMPARE(kept.find(9, other.size()), other);
        QVERIFY(kept.find(7, scaled.size()).isNull());

        // A damaged file is not used.
        QFile file(kept.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() - 4));
        file.close();
        QVERIFY(kept.find(9, other.size()).isNull());
    }
};

QTEST_MAIN(TestRawPicture)
#include "tst_rawpicture.moc"
