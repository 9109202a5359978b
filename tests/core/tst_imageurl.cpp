// Display addresses of stored images: the cases beyond the kit's own table, where a path without a
// leading "/" meets origins with and without a trailing one, and the origin taken from Api.

#include "core/Config.h"
#include "core/ImageUrl.h"

#include <QtTest>

using namespace kestrova;

class TestImageUrl : public QObject {
    Q_OBJECT
private slots:
    void slashlessPaths_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("thumb");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("expected");
        const QString o = "https://api.example.uz";
        QTest::newRow("slash-less, no thumb") << "u/p1/image.webp" << false << o << o + "/u/p1/image.webp";
        QTest::newRow("slash-less image.webp thumb") << "u/p1/image.webp" << true << o << o + "/u/p1/thumb.webp";
        QTest::newRow("slash-less, origin ends in /") << "u/a.png" << false << o + "/" << o + "/u/a.png";
        QTest::newRow("both slashes: one kept") << "/u/a.png" << true << o + "/" << o + "/u/a.png";
        QTest::newRow("origin with a port") << "u/a.webp" << true << "http://127.0.0.1:8080"
                                            << "http://127.0.0.1:8080/u/a-thumb.webp";
    }
    void slashlessPaths() {
        QFETCH(QString, url);
        QFETCH(bool, thumb);
        QFETCH(QString, origin);
        QFETCH(QString, expected);
        QCOMPARE(imageUrlOf(url, thumb, origin), expected);
    }

    // The service's origin is its base address without "/api/v1": a slash-less path must not be
    // glued onto the host name.
    void slashlessPathAgainstTheService() {
        const QString before = config::baseUrl();
        config::overrideBaseUrlForTests("https://shop.example.uz/api/v1");
        const QString got = imageUrlOf("u/p1.webp", true);
        config::overrideBaseUrlForTests(before);
        QCOMPARE(got, QString("https://shop.example.uz/u/p1-thumb.webp"));
    }
};

QTEST_GUILESS_MAIN(TestImageUrl)
#include "tst_imageurl.moc"
