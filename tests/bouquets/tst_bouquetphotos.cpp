// A bouquet's photo shrunk into its tile is drawn smoothly: fine detail averages out instead of
// leaving a grain of single light and dark pixels.
#include "ui/Paint.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

class TestBouquetPhotos : public QObject {
    Q_OBJECT
private slots:
    void shrunkPhotoIsSmooth_data() {
        QTest::addColumn<int>("side");
        QTest::newRow("a tenth") << 60;
        QTest::newRow("a fifteenth") << 40;
    }
    void shrunkPhotoIsSmooth() {
        QFETCH(int, side);
        // Stripes of three dark and three light pixels: any smooth reduction is an even grey.
        QImage photo(600, 600, QImage::Format_RGB32);
        for (int x = 0; x < photo.width(); ++x)
            for (int y = 0; y < photo.height(); ++y)
                photo.setPixel(x, y, (x / 3) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        QImage tile(side, side, QImage::Format_RGB32);
        tile.fill(Qt::red);
        {
            QPainter p(&tile);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            kestrova::ui::drawCover(p, QRectF(0, 0, side, side), photo);
        }
        for (int x = 1; x < side - 1; ++x) {
            const int grey = qGray(tile.pixel(x, side / 2));
            QVERIFY2(grey > 90 && grey < 165, qPrintable(QStringLiteral("x %1: %2").arg(x).arg(grey)));
        }
    }
};

QTEST_MAIN(TestBouquetPhotos)
#include "tst_bouquetphotos.moc"
