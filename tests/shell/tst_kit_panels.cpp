// The kit's panels, tables, cards, thumbnails and initials: the measures sections rely on, the
// cases of the first-letter and colour rules, image addresses, and clicks reaching callbacks.

#include <core/Config.h>
#include <core/Format.h>
#include <core/ImageUrl.h>
#include <core/Language.h>
#include <core/Theme.h>
#include <core/Tr.h>
#include <shell/kit/Cards.h>
#include <shell/kit/Initials.h>
#include <shell/kit/Panel.h>
#include <shell/kit/Pill.h>
#include <shell/kit/ProductThumb.h>
#include <shell/kit/Table.h>
#include <shell/kit/Tone.h>
#include <ui/Labels.h>
#include <ui/Testing.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/ScrollColumn.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QLabel>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtTest>

#include <ctime>

using namespace kestrova;
using ui::testing::click;
using ui::testing::settle;

namespace {

// Local time is fixed before anything reads it: five hours ahead of UTC, as a POSIX rule.
[[maybe_unused]] const bool _zoneSet = [] {
    // POSIX counts offsets westwards, so the minus means ahead of UTC: "-5" turns 00:00 UTC into
    // 05:00 local time. The rule is complete in itself and needs no time zone database.
    qputenv("TZ", "<+05>-5");
    // Makes the C library read the variable now. This runs while the program's static objects are
    // built, before main and thus before the application exists.
    tzset();
    return true;
}();

// What a widget paints, on a transparent picture of its own size.
QImage _paint(QWidget* w) {
    // The picture takes the widget's present size, so a widget that is not in a layout has to be
    // resized before it is painted.
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves out the window's own background. A pixel
    // nobody painted therefore keeps alpha 0, which the tests read as "nothing here".
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

QColor _at(const QImage& img, int x, int y) {
    return img.pixelColor(x, y);
}

// A window showing `content` at `width`, laid out.
struct Shown {
    explicit Shown(QWidget* content, int width = 800, int height = 600) : window(width, height) {
        window.setContent(content);
        window.show();
        // Lets the layouts run before the constructor returns, so a test can read geometries on
        // the next line.
        settle();
    }
    // The content lives in this window, so the Shown has to stay in scope for as long as a test
    // uses pointers into that content.
    ui::testing::TestWindow window;
};

// A tiny HTTP server for thumbnails: answers a PNG at the paths it knows and 404 otherwise, and
// counts what it was asked.
class ImageServer : public QObject {
public:
    ImageServer() {
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            // Takes all the connections that are waiting, in case several arrived before the
            // signal was handled.
            while (QTcpSocket* s = _server.nextPendingConnection()) {
                // The socket is also the context of the connection, so the handler ends together
                // with the socket it uses.
                connect(s, &QTcpSocket::readyRead, s, [this, s] { _answer(s); });
                // Deleted later rather than at once, because the socket is still in the middle of
                // emitting this signal.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // No port is named, so the system picks a free one and test runs side by side do not
        // collide; base() reads the number back.
        _server.listen(QHostAddress::LocalHost);
    }
    // Has the shape of a service address, with the seven characters "/api/v1" at its end. A test
    // that needs the bare origin chops off those seven.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(_server.serverPort()); }
    // The path is the exact key a request is looked up by, so it has to be the thumbnail's address
    // and not the original's. The bytes are PNG whatever the path ends in, so a loader has to go
    // by the content.
    void serve(const QString& path, const QImage& img) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        _files.insert(path, bytes);
    }
    // Known and unknown paths alike, in order and with repeats, so a second request for the same
    // picture shows up as a second entry.
    QStringList asked;

private:
    void _answer(QTcpSocket* s) {
        QByteArray& in = _pending[s];
        in += s->readAll();
        // A request may arrive in pieces. The bytes gather per socket until the blank line that
        // ends the headers, and nothing is answered before that; a GET has no body to wait for.
        if (!in.contains("\r\n\r\n")) return;
        // In "GET /u/p1/thumb.webp HTTP/1.1" the part at index 1 is the path. value(1) gives an
        // empty path for a line without blanks instead of reading past the end.
        const QString path = QString::fromLatin1(in.split(' ').value(1));
        // The reference `in` points into this entry and is dead from here on, which is why the
        // path was copied out first.
        _pending.remove(s);
        asked.append(path);
        const auto found = _files.constFind(path);
        const QByteArray body = found != _files.constEnd() ? found.value() : QByteArray("missing");
        const QByteArray status = found != _files.constEnd() ? "200 OK" : "404 Not Found";
        // The type is deliberately neutral and does not name an image format. Content-Length has
        // to match the body, so that the client can tell a whole answer from a cut one.
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes after the bytes already written have been sent, as the header announced.
        s->disconnectFromHost();
    }
    QTcpServer _server;
    QHash<QString, QByteArray> _files;
    QHash<QTcpSocket*, QByteArray> _pending;
};

QList<Col> _threeCols() {
    // Shares of 2, 1 and 1, so Name gets half the width. The true on Amount puts its values at the
    // end of their slot, while the other two columns stand at the start.
    return {Col{"Name", 2}, Col{"Amount", 1, true}, Col{"Status", 1}};
}

} // namespace

// Checks the kit's widgets by their measures and pixels, and its text, colour and address rules by
// tables of cases. A widget tested alone is resized and painted with _paint, where unpainted
// pixels stay transparent; one that depends on a layout goes into a Shown window first. Language
// and thumbnail cache are shared by the whole process, so they are reset around the tests, and a
// test that overrides the service address puts it back itself. Expected sizes are mostly written
// as sums, so that each part of a measure can be seen.
class TestKitPanels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::testing::init();
        // Proves that the fixed zone has taken hold; without it the date rows further down would
        // depend on the machine they run on.
        QCOMPARE(QDateTime(QDate(2026, 3, 7), QTime(0, 0), Qt::UTC).toLocalTime().time(), QTime(5, 0));
    }
    // Loaded and failed addresses are remembered beyond the life of a thumbnail, so one test's
    // result would otherwise answer for the next one's.
    void init() { ThumbImages::resetForTests(); }
    void cleanup() {
        // Also runs after a test that stopped at a failed check, so a language set there does not
        // leak into the tests that follow.
        setLanguage(QStringLiteral("ru"));
        ThumbImages::resetForTests();
    }

    // ---- first letters ----

    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one word") << "anna" << "A";
        QTest::newRow("two words") << "anna petrova" << "AP";
        // The letters come from the first two words, "anna" and "maria"; "petrova" adds nothing.
        // Runs of blanks and the tab do not count as words of their own.
        QTest::newRow("three words, blanks around and between")
            << "  anna \t  maria   petrova  " << "AM";
        QTest::newRow("no-break space separates") << QString::fromUtf8("anna\u00A0bell") << "AB";
        QTest::newRow("Cyrillic") << QString::fromUtf8("иван петров") << QString::fromUtf8("ИП");
        // The sign after the o is a letter of its own and not a combining mark, so the first
        // character is the plain "o" and the sign is left behind.
        QTest::newRow("Uzbek with a modifier letter") << QString::fromUtf8("oʻktam gʻaniyev")
                                                      << QString::fromUtf8("OG");
        // The thumb and its skin tone take two UTF-16 units each. The four units have to stay
        // together, or the avatar would show half a character or the wrong colour.
        QTest::newRow("emoji with skin tone") << QString::fromUtf8("👍🏽 ann") << QString::fromUtf8("👍🏽A");
        QTest::newRow("family emoji joined by ZWJ")
            << QString::fromUtf8("👩‍👩‍👧 shop") << QString::fromUtf8("👩‍👩‍👧S");
        // A flag is a pair of regional letters, two units each; taking the first letter alone
        // would show a lone symbol instead of the flag.
        QTest::newRow("flag") << QString::fromUtf8("🇺🇿 bozor") << QString::fromUtf8("🇺🇿B");
        QTest::newRow("combining acute stays with its letter")
            << QString::fromUtf8("e\u0301mile zola") << QString::fromUtf8("E\u0301Z");
        // One word gives one initial. Upper-casing changes the base letter, and the breve behind
        // it is kept as a separate mark, not merged into a single character.
        QTest::newRow("combining breve in Cyrillic")
            << QString::fromUtf8("\u0438\u0306ошкар") << QString::fromUtf8("\u0418\u0306");
        QTest::newRow("digits") << "7 days" << "7D";
        // A name without a character to show gives a question mark, so an avatar is not left
        // empty; the row of blanks below has to end the same way.
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("blank") << " \t\n " << "?";
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(initialsOf(name), expected);
    }

    void initialsAvatarIsALightBlueDisc() {
        Initials avatar("anna maria petrova", 52);
        avatar.resize(avatar.sizeHint());
        QCOMPARE(avatar.sizeHint(), QSize(52, 52));
        QCOMPARE(avatar.text(), QString("AM"));
        const QImage img = _paint(&avatar);
        // The disc has its centre at (26, 26) and a radius of 26. This point lies 23 above the
        // centre: inside the disc, but clear of the letters. The point (1, 1) is about 35 away and
        // so outside.
        QCOMPARE(_at(img, 26, 3), theme().colors.selectedBackground);
        QCOMPARE(_at(img, 1, 1).alpha(), 0); // outside the circle
        bool accent = false;                 // the letters are painted in the accent
        // The edges of the letters are blended with the disc, so the middle 32 by 20 pixels are
        // searched for one pixel of the pure accent. The exact shape depends on the font.
        for (int x = 10; x < 42 && !accent; ++x)
            for (int y = 16; y < 36 && !accent; ++y)
                accent = _at(img, x, y) == theme().colors.accent;
        QVERIFY(accent);
    }

    // ---- thumbnails ----

    void thumbTile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        QTest::newRow("A: 65 mod 6 is 5") << "A" << "A" << 5 << QColor(0xE6F6F8) << QColor(0x0E9384);
        // With no characters the sum is 0, which picks colour 0, and the letter falls back to the
        // question mark.
        QTest::newRow("empty") << "" << "?" << 0 << QColor(0xFDECEF) << QColor(0xD9466B);
        // The sum runs over the name as written: 114 + 111 + 115 + 101 = 441 and 441 = 73 * 6 + 3.
        // Upper-casing is for the letter shown and must not change the colour.
        QTest::newRow("rose: 441 mod 6 is 3") << "rose" << "R" << 3 << QColor(0xFFF4E5) << QColor(0xDC6803);
        QTest::newRow("B: 66 mod 6 is 0") << "B" << "B" << 0 << QColor(0xFDECEF) << QColor(0xD9466B);
        QTest::newRow("C: 67 mod 6 is 1") << "C" << "C" << 1 << QColor(0xEAF0FF) << QColor(0x2563EB);
        QTest::newRow("D: 68 mod 6 is 2") << "D" << "D" << 2 << QColor(0xE8F7EF) << QColor(0x12B76A);
        QTest::newRow("F: 70 mod 6 is 4") << "F" << "F" << 4 << QColor(0xF1ECFE) << QColor(0x7A5AF8);
        // Surrogates count as two code units: 0xD83C + 0xDF39 = 121717, mod 6 is 1.
        QTest::newRow("emoji") << QString::fromUtf8("🌹 bouquet") << QString::fromUtf8("🌹")
                               << int((0xD83C + 0xDF39 + 32 + 98 + 111 + 117 + 113 + 117 + 101 + 116) % 6)
                               << QColor() << QColor();
    }
    void thumbTile() {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QFETCH(int, index);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);
        QCOMPARE(thumbLetter(name), letter);
        QCOMPARE(thumbColorIndex(name), index);
        // The emoji row carries default colours, which Qt treats as invalid; it checks the letter
        // and the index and stops here.
        if (!background.isValid()) return;
        QCOMPARE(thumbColors(name).background, background);
        QCOMPARE(thumbColors(name).foreground, foreground);
        // With an empty address there is nothing to load, so the tile stands there from the start
        // and can be painted without waiting.
        ProductThumb thumb("", name, 8);
        thumb.resize(56, 56);
        QVERIFY(thumb.showsFallback());
        QCOMPARE(thumb.letter(), letter);
        const QImage img = _paint(&thumb);
        // Half-way across and near the top: away from the rounded corners and above the letter, so
        // the plain background shows.
        QCOMPARE(_at(img, 28, 3), background);
        bool letterPainted = false;
        for (int x = 14; x < 42 && !letterPainted; ++x)
            for (int y = 14; y < 42 && !letterPainted; ++y)
                letterPainted = _at(img, x, y) == foreground;
        QVERIFY(letterPainted);
    }

    void thumbCornersFollowTheRadius() {
        // The name "A" gives colour 5 to both, so the radius is the one difference between them:
        // 12 cuts the corner pixel away, 0 keeps it.
        ProductThumb round("", "A", 12), square("", "A", 0);
        round.resize(60, 60);
        square.resize(60, 60);
        const QImage r = _paint(&round), s = _paint(&square);
        QCOMPARE(_at(r, 0, 0).alpha(), 0);
        QCOMPARE(_at(r, 59, 59).alpha(), 0);
        QCOMPARE(_at(r, 30, 0), QColor(0xE6F6F8)); // the straight edge is not cut
        QCOMPARE(_at(s, 0, 0), QColor(0xE6F6F8));
        QCOMPARE(_at(s, 59, 59), QColor(0xE6F6F8));
    }

    void thumbLoadsTheThumbnailOnceAndFallsBackOnFailure() {
        ImageServer server;
        // Twice as wide as high, unlike the square box, so the checks below can tell covering the
        // box from fitting inside it.
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(QColor(0xCC, 0x11, 0x22));
        server.serve("/u/p1/thumb.webp", red);
        // The address is global, so it is kept here and put back at the end of the test.
        const QString before = config::baseUrl();
        config::overrideBaseUrlForTests(server.base());
        const QString origin = server.base().chopped(7);

        ProductThumb thumb("/u/p1/image.webp", "Rose", 8);
        thumb.resize(48, 48);
        QCOMPARE(thumb.address(), origin + "/u/p1/thumb.webp");
        // The answer can only arrive through the event loop, which has not run since the
        // constructor, so the thumbnail is certain to be still loading.
        QCOMPARE(thumb.state(), ThumbImages::State::Loading);
        QVERIFY(!thumb.showsFallback());
        QCOMPARE(_at(_paint(&thumb), 24, 24).alpha(), 0); // empty while it loads
        // Waits for the end of loading and not for success, so that a failed load shows up at once
        // in the next comparison instead of as a timeout.
        QVERIFY(ui::testing::waitUntil([&] { return thumb.state() != ThumbImages::State::Loading; }));
        QCOMPARE(thumb.state(), ThumbImages::State::Loaded);
        const QImage img = _paint(&thumb);
        QCOMPARE(_at(img, 24, 24), QColor(0xCC, 0x11, 0x22)); // covers the box, cropped
        // Covering scales 40 by 20 up by 2.4 to 96 by 48 and crops 24 at each side. Fitting inside
        // would give 48 by 24 and leave this row, one pixel from the top, empty.
        QCOMPARE(_at(img, 24, 1), QColor(0xCC, 0x11, 0x22));
        QCOMPARE(_at(img, 0, 0).alpha(), 0); // clipped corner

        // Loaded already in the constructor, without a turn of the event loop; the list of
        // requests below still has its single entry.
        ProductThumb again("/u/p1/image.webp", "Rose", 8);
        QCOMPARE(again.state(), ThumbImages::State::Loaded); // from memory
        QCOMPARE(server.asked, QStringList({"/u/p1/thumb.webp"}));

        // The server was given no picture at this path and answers 404. The address also lacks its
        // leading slash, which has to be added when it is joined to the origin.
        ProductThumb missing("u/p2.webp", "Tulip", 8);
        missing.resize(48, 48);
        QCOMPARE(missing.address(), origin + "/u/p2-thumb.webp");
        QVERIFY(ui::testing::waitUntil([&] { return missing.state() != ThumbImages::State::Loading; }));
        QCOMPARE(missing.state(), ThumbImages::State::Failed);
        QVERIFY(missing.showsFallback());
        QCOMPARE(_at(_paint(&missing), 24, 3), thumbColors("Tulip").background);
        // A screen rebuilt soon after does not ask for it again.
        ProductThumb rebuilt("u/p2.webp", "Tulip", 8);
        // A failure is remembered like a success: the new widget knows it from the start, and the
        // count below stays at one request.
        QCOMPARE(rebuilt.state(), ThumbImages::State::Failed);
        QCOMPARE(server.asked.count("/u/p2-thumb.webp"), 1);
        config::overrideBaseUrlForTests(before);
    }

    // ---- image addresses ----

    void imageUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("thumb");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("expected");
        const QString o = "https://api.example.uz";
        // The two rules for names: a file called image.webp has its thumbnail beside it as
        // thumb.webp, while another webp such as p1.webp has it as p1-thumb.webp.
        QTest::newRow("image.webp thumbnail") << "/u/p1/image.webp" << true << o << o + "/u/p1/thumb.webp";
        QTest::newRow("name.webp thumbnail") << "/u/p1.webp" << true << o << o + "/u/p1-thumb.webp";
        QTest::newRow("relative without thumb gains the origin") << "/u/p1/image.webp" << false << o
                                                                 << o + "/u/p1/image.webp";
        // Thumbnails are derived for webp names; a png keeps its address even when a thumbnail is
        // asked for. An absolute address keeps its own host.
        QTest::newRow("absolute png with thumb") << "https://cdn.example/a.png" << true << o
                                                 << "https://cdn.example/a.png";
        QTest::newRow("absolute png without thumb") << "https://cdn.example/a.png" << false << o
                                                    << "https://cdn.example/a.png";
        QTest::newRow("absolute webp thumbnail") << "http://cdn.example/x/image.webp" << true << o
                                                 << "http://cdn.example/x/thumb.webp";
        QTest::newRow("only the first image.webp") << "/image.webp/image.webp" << true << o
                                                   << o + "/thumb.webp/image.webp";
        QTest::newRow("relative png keeps its name") << "/u/logo.png" << true << o << o + "/u/logo.png";
        QTest::newRow("path without a leading slash") << "u/p1.webp" << true << o << o + "/u/p1-thumb.webp";
        // Together with the row above: exactly one slash stands between origin and path, whether
        // both sides bring one or neither does.
        QTest::newRow("origin with a trailing slash") << "/u/a.png" << false << o + "/" << o + "/u/a.png";
        // Stays empty rather than turning into the bare origin, which would look like an address
        // worth loading.
        QTest::newRow("empty names no image") << "" << true << o << "";
    }
    void imageUrl() {
        QFETCH(QString, url);
        QFETCH(bool, thumb);
        QFETCH(QString, origin);
        QFETCH(QString, expected);
        QCOMPARE(imageUrlOf(url, thumb, origin), expected);
    }

    void imageUrlJoinsTheServiceOrigin() {
        const QString before = config::baseUrl();
        // The pictures lie at the root of the host, so "/api/v1" must be gone from the joined
        // address. No origin is passed below, which makes imageUrlOf take it from this setting.
        config::overrideBaseUrlForTests("https://shop.example.uz/api/v1");
        QCOMPARE(imageUrlOf("/u/p1/image.webp", true), QString("https://shop.example.uz/u/p1/thumb.webp"));
        QCOMPARE(imageUrlOf("/u/p1/image.webp"), QString("https://shop.example.uz/u/p1/image.webp"));
        config::overrideBaseUrlForTests(before);
    }

    // ---- dates ----

    void humanDateInTheLanguage_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("year");
        QTest::addColumn<QString>("expected");
        // The month stands in the form used after a day number, "марта" and not "март".
        QTest::newRow("ru") << "ru" << "2026-03-07T09:05:00" << false << false << QString::fromUtf8("7 марта");
        QTest::newRow("uz with time") << "uz" << "2026-03-07T09:05:00" << true << false << "7 mart 09:05";
        QTest::newRow("en, year before time") << "en" << "2026-03-07T09:05:00" << true << true
                                              << "7 March 2026 09:05";
        // 23:30 UTC plus five hours is 04:30 on the next day, so the day changes from 6 to 7 along
        // with the hour.
        QTest::newRow("UTC before midnight shows the local day")
            << "en" << "2026-03-06T23:30:00.000Z" << true << false << "7 March 04:30";
        // Read as UTC, the bare date would show 05:00 here, and in a zone behind UTC it would even
        // show the day before.
        QTest::newRow("bare date is local midnight") << "ru" << "2026-12-01" << true << false
                                                     << QString::fromUtf8("1 декабря 00:00");
        QTest::newRow("second table language") << "fr" << "2026-08-15T10:00:00" << false << false
                                                << QString::fromUtf8("15 août");
    }
    void humanDateInTheLanguage() {
        QFETCH(QString, lang);
        QFETCH(QString, value);
        QFETCH(bool, time);
        QFETCH(bool, year);
        QFETCH(QString, expected);
        setLanguage(lang);
        // A value without a zone mark is taken as local time, so 09:05 is shown as 09:05 and is
        // not shifted by five hours.
        const std::optional<QDateTime> parsed = parseDate(QJsonValue(value));
        QVERIFY(parsed);
        QCOMPARE(humanDate(*parsed, time, year), expected);
    }

    // ---- tones and pills ----

    void tones_data() {
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        QTest::newRow("success") << int(Tone::success) << "Tone.success" << QColor(0xE7F7EE) << QColor(0x027A48);
        QTest::newRow("warning") << int(Tone::warning) << "Tone.warning" << QColor(0xFEF3E2) << QColor(0xB54708);
        QTest::newRow("danger") << int(Tone::danger) << "Tone.danger" << QColor(0xFEECEB) << QColor(0xB42318);
        QTest::newRow("info") << int(Tone::info) << "Tone.info" << QColor(0xEAF0FF) << QColor(0x2563EB);
        QTest::newRow("neutral") << int(Tone::neutral) << "Tone.neutral" << QColor(0xF1F3F6) << QColor(0x667085);
    }
    void tones() {
        QFETCH(int, tone);
        QFETCH(QString, name);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);
        QCOMPARE(toneName(Tone(tone)), name);
        QCOMPARE(toneColors(Tone(tone)).background, background);
        QCOMPARE(toneColors(Tone(tone)).foreground, foreground);
        Pill pill("Delivered", Tone(tone));
        pill.resize(pill.sizeHint());
        const QImage img = _paint(&pill);
        // Two pixels from the left edge is still inside the padding, so the fill is read and not a
        // letter.
        QCOMPARE(_at(img, 2, pill.height() / 2), background);
        QCOMPARE(_at(img, 0, 0).alpha(), 0); // 6-pixel corners
    }

    void pillIsSizedToItsContent() {
        // The same style the pill writes in, size 12 and weight 600, so that the expected widths
        // come from the same metrics.
        const QFontMetricsF fm(TextStyle{12, 16, 600, {}, {}}.font());
        Pill plain("Paid", Tone::success), withIcon("Paid", Tone::success, 0xe86c);
        QCOMPARE(plain.sizeHint().height(), 22);
        // 16 is the padding of both sides together. The text is rounded up, because a width short
        // by a fraction of a pixel would already cut it.
        QCOMPARE(plain.sizeHint().width(), 16 + int(std::ceil(fm.horizontalAdvance("Paid"))));
        // 13 for the icon and 4 for the gap between it and the text.
        QCOMPARE(withIcon.sizeHint().width(), plain.sizeHint().width() + 13 + 4);
        // Without an abbreviation it keeps its padding and cuts; with one it keeps that whole.
        QCOMPARE(plain.minimumSizeHint().width(), 16);
        Pill partly("Partly received", Tone::warning);
        partly.setShortText("Part. recv.");
        // Qt holds back the resize event of a hidden widget until it is shown. Shown first, the
        // pill takes in each new size below at once.
        partly.show();
        QCOMPARE(partly.minimumSizeHint().width(), 16 + int(std::ceil(fm.horizontalAdvance("Part. recv."))));
        // At exactly its least width the pill shows the abbreviation whole and offers the full
        // word as tooltip. At its full width, further down, the word is readable and the tooltip
        // has to go.
        partly.resize(partly.minimumSizeHint());
        QCOMPARE(partly.shownText(), QString("Part. recv."));
        QCOMPARE(partly.toolTip(), QString("Partly received"));
        partly.resize(partly.sizeHint());
        QCOMPARE(partly.shownText(), QString("Partly received"));
        QCOMPARE(partly.toolTip(), QString());
    }

    // A status in a column too narrow for its word shows the abbreviation the translations give
    // it, at its own size, with the word as its tooltip; the amount beside it stays whole.
    void pillShowsItsWordOrItsAbbreviation_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("ru wide") << "ru" << 900 << true;
        QTest::newRow("ru narrow") << "ru" << 300 << false;
        QTest::newRow("en narrow") << "en" << 280 << false;
        QTest::newRow("ar narrow, English word and abbreviation") << "ar" << 280 << false;
    }
    void pillShowsItsWordOrItsAbbreviation() {
        QFETCH(QString, lang);
        QFETCH(int, width);
        QFETCH(bool, whole);
        // Set before anything is translated or measured, because both the word and the width of
        // its pill depend on the language.
        setLanguage(lang);
        const QString word = kestrova::tr("po_partial");
        const QString abbreviation = kestrova::tr("po_partial_short");
        // The abbreviation is found from the translated word itself. The pill below is given
        // nothing but the word, so it depends on this lookup.
        QCOMPARE(trShort(word), abbreviation);
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 0);
        QList<Col> cols{Col{"Supplier", 3}, Col{"Sum", 2, true}, Col{"Status", 2, false, true}};
        const QList<QList<TableCell>> cells{
            {"Flora Import", formatMoney(1572000, "UZS"), new Pill(word, Tone::warning)}};
        // Changes cols in place from the widths of the values, so it has to run before the head
        // and the row are made from that list; otherwise they would be laid out by the bare
        // shares.
        fitColumns(cols, cells);
        col->addWidget(new TableHead(cols));
        auto* row = new TableRowTile(cols, cells.first());
        col->addWidget(row);
        col->addStretch();
        Shown shown(page, width);
        auto* pill = static_cast<Pill*>(row->cellWidget(2));
        QCOMPARE(pill->shownText(), whole ? word : abbreviation);
        QVERIFY(pill->width() >= (whole ? pill->sizeHint().width() : pill->leastWidth()));
        // Being wide enough is not sufficient: the pill must also stay within its column and not
        // reach over its neighbour.
        QVERIFY(row->slotRects()[2].contains(pill->geometry()));
        QCOMPARE(pill->toolTip(), whole ? QString() : word);
        auto* amount = static_cast<ui::Label*>(row->cellWidget(1));
        // The room for the pill must not be taken from the money: the amount keeps the width it
        // asks for in the narrow cases too.
        QCOMPARE(amount->width(), amount->sizeHint().width());
        setLanguage("ru");
    }

    // ---- panels ----

    void panelClipsItsContentToTheRoundedBorder() {
        auto* holder = new QWidget;
        auto* fill = new QWidget;
        // The green fills the child right into its square corners, so a missing clip would show as
        // green at the panel's corners.
        fill->setAutoFillBackground(true);
        QPalette pal = fill->palette();
        pal.setColor(QPalette::Window, QColor(0x33, 0x99, 0x33));
        fill->setPalette(pal);
        fill->setMinimumSize(200, 120);
        // The first margins are the padding inside the border, the second the space around the
        // box. With no padding the child starts directly at the border, one pixel in from the box.
        auto* panel = new Panel(fill, QMargins(0, 0, 0, 0), QMargins(10, 10, 10, 10));
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(panel);
        Shown shown(holder, 400, 300);
        QCOMPARE(panel->box()->geometry(), panel->rect().adjusted(10, 10, -10, -10));
        QCOMPARE(fill->geometry(), panel->box()->rect().adjusted(1, 1, -1, -1)); // inside the border
        // The whole window is pictured and not the panel alone, because the corners have to show
        // the page behind the panel.
        const QImage img = ui::testing::picture(&shown.window);
        const QPoint o = panel->box()->mapTo(&shown.window, QPoint(0, 0));
        const int w = panel->box()->width(), h = panel->box()->height();
        const QColor page = theme().colors.pageBackground;
        QCOMPARE(_at(img, o.x(), o.y()), page);                 // the corner ear
        QCOMPARE(_at(img, o.x() + w - 1, o.y() + h - 1), page); // and the opposite one
        QCOMPARE(_at(img, o.x() + w / 2, o.y()), theme().colors.border);
        QCOMPARE(_at(img, o.x(), o.y() + h / 2), theme().colors.border);
        QCOMPARE(_at(img, o.x() + w / 2, o.y() + h / 2), QColor(0x33, 0x99, 0x33));
        QCOMPARE(_at(img, o.x() - 5, o.y() + h / 2), page); // the margin is outside
    }

    void panelPaddingLiesInsideTheBorder() {
        auto* child = new QWidget;
        Panel panel(child, QMargins(24, 16, 24, 16));
        panel.resize(300, 200);
        panel.show();
        settle();
        // Padding is counted from inside the one-pixel border: 24 + 1 = 25 from the left and 16 +
        // 1 = 17 from the top, which leaves 250 by 166 for the child.
        QCOMPARE(child->geometry(), QRect(25, 17, 300 - 50, 200 - 34));
        QCOMPARE(panel.padding(), QMargins(24, 16, 24, 16));
    }

    // ---- tables ----

    void tableHeadIs44HighAndSharesTheColumns() {
        TableHead head(_threeCols());
        QCOMPARE(head.sizeHint().height(), 44);
        // 416 is the inner width plus 16 at each side. Amount's share begins at 16 + 192 = 208;
        // after the gap its label starts at 216 and has 96 - 8 = 88 left.
        head.resize(416, 44);
        // Inner width 384: shares 192, 96, 96; an 8-pixel gap before every cell but the first.
        QCOMPARE(head.labelRects(), QList<QRect>({QRect(16, 0, 192, 44), QRect(216, 0, 88, 44),
                                                  QRect(312, 0, 88, 44)}));
        const QImage img = _paint(&head);
        QCOMPARE(_at(img, 1, 1), QColor(0xF7F8FB));
        head.setLayoutDirection(Qt::RightToLeft);
        // Each rectangle is mirrored in the width of 416: Amount's left edge becomes 416 - 216 -
        // 88 = 112. The gap thus stays on the side where the cell's text starts.
        QCOMPARE(head.labelRects(), QList<QRect>({QRect(208, 0, 192, 44), QRect(112, 0, 88, 44),
                                                  QRect(16, 0, 88, 44)}));
    }

    void rowCellsLineUpWithTheHead_data() {
        QTest::addColumn<int>("direction");
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }
    void rowCellsLineUpWithTheHead() {
        QFETCH(int, direction);
        auto* page = new QWidget;
        page->setLayoutDirection(Qt::LayoutDirection(direction));
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        // Head and row are separate widgets that work out their columns on their own. They line up
        // because both get the same columns and the same width.
        auto* head = new TableHead(_threeCols());
        auto* row = new TableRowTile(_threeCols(), {"Rose bouquet", formatMoney(125000, "UZS"),
                                                    new Pill("Paid", Tone::success)});
        col->addWidget(head);
        col->addWidget(row);
        col->addStretch();
        Shown shown(page, 700);
        QCOMPARE(row->height(), 56);
        // The rectangles are in each widget's own coordinates. The two can be compared because the
        // page's layout gives both the same left edge.
        const QList<QRect> labels = head->labelRects(), boxes = row->slotRects();
        QCOMPARE(boxes.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(boxes[i].left(), labels[i].left());
            QCOMPARE(boxes[i].width(), labels[i].width());
        }
        const bool rtl = direction == Qt::RightToLeft;
        QCOMPARE(boxes[0].left() > boxes[1].left(), rtl); // the first column stands at the start
        // A start-aligned cell stands at the start of its slot; the amount at its end.
        QWidget* pill = row->cellWidget(2);
        // QRect's right() is the last pixel inside the rectangle, so equal values on both sides
        // mean flush edges, with no correction by one.
        QCOMPARE(rtl ? pill->geometry().right() : pill->geometry().left(),
                 rtl ? boxes[2].right() : boxes[2].left());
        // Plain text in a cell becomes a Label. Checked here, because the cast further down does
        // not check the type itself.
        QVERIFY(dynamic_cast<ui::Label*>(row->cellWidget(1)));
        QWidget* amount = row->cellWidget(1);
        QCOMPARE(rtl ? amount->geometry().left() : amount->geometry().right(), rtl ? boxes[1].left() : boxes[1].right());
        QCOMPARE(amount->width(), amount->sizeHint().width()); // it fits: not scaled
        QCOMPARE(static_cast<ui::Label*>(row->cellWidget(1))->textStyle().size, 14);
        // A line of 18 in a row of 56 leaves 38, so 19 above the text.
        QCOMPARE(row->cellWidget(1)->geometry().top(), (56 - 18) / 2); // centred vertically
    }

    void rowWithFewerCellsLeavesSlotsEmpty() {
        TableRowTile shorter(_threeCols(), {"Rose", "12 000"});
        // Counts the columns, not the cells given: the missing third cell has a slot but no
        // widget, so callers have to expect a null pointer there.
        QCOMPARE(shorter.cellCount(), 3);
        QVERIFY(shorter.cellWidget(0));
        QVERIFY(shorter.cellWidget(1));
        QVERIFY(!shorter.cellWidget(2));
        auto* extra = new QLabel("extra");
        // The row is handed this label and has to get rid of it; the pointer turning null shows
        // that it was deleted and did not leak.
        QPointer<QLabel> guard(extra);
        TableRowTile longer(_threeCols(), {"a", "b", "c", extra});
        QCOMPARE(longer.cellCount(), 3);
        // Lets a deferred deletion run before the pointer is looked at.
        settle();
        QVERIFY(!guard); // cells beyond the columns are not shown
        TableRowTile empty(_threeCols(), {});
        QCOMPARE(empty.heightForWidth(600), 56);
    }

    // A narrow table: names give way and are cut, amounts and statuses keep the width of their
    // widest value at the body size, on every row alike.
    void narrowTableKeepsAmountsWholeAndCutsNames_data() {
        QTest::addColumn<int>("direction");
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }
    void narrowTableKeepsAmountsWholeAndCutsNames() {
        QFETCH(int, direction);
        auto* page = new QWidget;
        page->setLayoutDirection(Qt::LayoutDirection(direction));
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        // By shares alone Price would get a sixth of the 388 inner pixels, about 65 before the
        // gap, too little for the amounts. The test thus depends on the columns being fitted to
        // their values.
        QList<Col> cols{Col{"Name", 4}, Col{"Price", 1, true}, Col{"Status", 1, true}};
        const QList<QList<TableCell>> cells{
            {"Ваза стеклянная цилиндрическая, 40 см", formatMoney(11823500, "UZS"),
             new Pill("Awaiting the courier", Tone::warning)},
            {"Роза", formatMoney(85000, "UZS"), new Pill("Paid", Tone::success)},
        };
        // Takes all rows at once: the widest value of a column decides its width for the whole
        // table. Fitting row by row would leave the rows out of line.
        fitColumns(cols, cells);
        auto* head = new TableHead(cols);
        col->addWidget(head);
        QList<TableRowTile*> rows;
        for (const QList<TableCell>& c : cells) {
            rows.append(new TableRowTile(cols, c));
            col->addWidget(rows.last());
        }
        col->addStretch();
        Shown shown(page, 420);
        const bool rtl = direction == Qt::RightToLeft;
        for (TableRowTile* row : rows) {
            const QList<QRect> boxes = row->slotRects();
            const QList<QRect> labels = head->labelRects();
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(boxes[i].left(), labels[i].left());
                QCOMPARE(boxes[i].width(), labels[i].width());
            }
            auto* amount = static_cast<ui::Label*>(row->cellWidget(1));
            QCOMPARE(amount->textStyle().size, 14); // never shrunk below the body size
            QCOMPARE(amount->width(), amount->sizeHint().width());
            QVERIFY(boxes[1].contains(amount->geometry()));
            QCOMPARE(rtl ? amount->geometry().left() : amount->geometry().right(),
                     rtl ? boxes[1].left() : boxes[1].right());
            auto* pill = static_cast<Pill*>(row->cellWidget(2));
            // The longest status is shown as its full word; neither an abbreviation nor a cut is
            // accepted at this width.
            QCOMPARE(pill->shownText(), pill->text());
            QCOMPARE(pill->width(), pill->sizeHint().width());
            QVERIFY(boxes[2].contains(pill->geometry()));
        }
        // The long name is the one cut: its column gave the amounts their room.
        auto* name = dynamic_cast<ui::ElidedLabel*>(rows[0]->cellWidget(0));
        QVERIFY(name);
        // The name wants more than its slot offers, so it really is cut. Without this the test
        // could pass on a table that had room for everything.
        QVERIFY(name->sizeHint().width() > rows[0]->slotRects()[0].width());
        const int wide = tableTextWidth(formatMoney(11823500, "UZS"));
        QVERIFY(rows[1]->slotRects()[1].width() >= wide); // the short amount's row lines up with the long one
    }

    // A row whose table did not size its columns still never cuts or shrinks a value: it stands
    // whole at its side of the slot, reaching over the name.
    void unsizedAmountStandsWhole() {
        const QList<Col> cols{Col{"Name", 1}, Col{"Amount", 1, true}};
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        auto* row = new TableRowTile(cols, {"A very long product name that cannot fit", formatMoney(1234567890123LL, "UZS")});
        col->addWidget(row);
        Shown shown(page, 300);
        QWidget* amount = row->cellWidget(1);
        // Makes sure the case is real: were the value to fit its slot, the checks below would
        // prove nothing.
        QVERIFY(amount->sizeHint().width() > row->slotRects()[1].width());
        QCOMPARE(amount->width(), amount->sizeHint().width());
        QCOMPARE(amount->geometry().right(), row->slotRects()[1].right());
    }

    // Laid out in right-to-left text, a figure, a phone number and a date keep their left-to-right
    // order: 2 251 does not read "251 2", nor a phone number "998 ... +".
    void figuresReadLeftToRightInArabicText_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("first");  // a character that stands left of ...
        QTest::addColumn<int>("second"); // ... this one, counted in the value
        // The values are formatted while the rows are built, so Arabic has to be set here and not
        // in the test, which works on the finished strings.
        setLanguage("ar");
        // In "2 251" position 0 is the 2 and position 3 the 5. If the groups changed places, the 5
        // would stand left of the 2 and the test would fail.
        QTest::newRow("figure") << groupDigits(2251) << 0 << 3;
        QTest::newRow("money") << formatMoney(2251, "UZS") << 0 << 3;
        QTest::newRow("phone") << ltrValue("+998 90 123 45 67") << 0 << 5;
        QTest::newRow("date and time")
            << formatDateTime(QDateTime(QDate(2026, 3, 5), QTime(9, 7))) << 0 << 11;
        setLanguage("ru");
    }
    void figuresReadLeftToRightInArabicText() {
        QFETCH(QString, value);
        QFETCH(int, first);
        QFETCH(int, second);
        // Arabic words on both sides put the value in the middle of a right-to-left line, where
        // its groups would change places if nothing held them together.
        const QString lead = QStringLiteral("المجموع ");
        const QString text = lead + value + QStringLiteral(" اليوم");
        // Counted in the visible characters of the value, past its opening mark.
        const int skip = value.startsWith(QChar(0x2066)) || value.startsWith(QChar(0x202A)) ? 1 : 0;
        QTextLayout layout(text, TextStyle{14, 18, 400, {}, {}}.font());
        QTextOption option;
        // Sets the direction outright, so the layout does not work it out from the characters of
        // the text.
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Wide enough to hold the whole text in this one line; a wrapped rest could not be asked
        // for its position here.
        line.setLineWidth(2000);
        layout.endLayout();
        // Cursor places just after each character: inside the run, so each has one place.
        const int a = int(lead.size()) + skip + first + 1, b = int(lead.size()) + skip + second + 1;
        // The words before the value take 8 characters. For the figure without an opening mark, a
        // is 8 + 0 + 0 + 1 = 9 and b is 8 + 0 + 3 + 1 = 12; a mark moves both by one. The message
        // gives both characters and their places.
        QVERIFY2(line.cursorToX(a) < line.cursorToX(b), qPrintable(QString("%1 at %2, %3 at %4")
                                                                       .arg(text[a - 1])
                                                                       .arg(line.cursorToX(a))
                                                                       .arg(text[b - 1])
                                                                       .arg(line.cursorToX(b))));
    }

    // A left-to-right name cut in right-to-left text ends in its ellipsis on its own (right) end,
    // and an Arabic one on its left end.
    void cutTextEndsWhereItRuns_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ellipsisRight");
        QTest::newRow("latin") << "Rose Red Naomi, 60 cm, a bouquet of twenty-five" << true;
        QTest::newRow("arabic") << "باقة من خمس وعشرين وردة حمراء طويلة الساق للمناسبات" << false;
    }
    void cutTextEndsWhereItRuns() {
        QFETCH(QString, text);
        QFETCH(bool, ellipsisRight);
        const QFont font = TextStyle{14, 18, 400, {}, {}}.font();
        // The cut text alone may not tell which way the whole one runs, so the original is passed
        // along with it.
        const QString shown = cutLine(QFontMetricsF(font).elidedText(text, Qt::ElideRight, 120), text);
        // At 120 pixels both texts have to be cut, otherwise there is no ellipsis to look for.
        QVERIFY(shown != text);
        const int dots = int(shown.indexOf(QChar(0x2026)));
        // Refuses a missing ellipsis, which gives -1, as well as one at the very start with no
        // letter before it.
        QVERIFY(dots > 0);
        QTextLayout layout(shown, font);
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(400);
        layout.endLayout();
        // Just after the first visible letter against just before the ellipsis: places inside the run.
        const int first = (shown.at(0) == QChar(0x2068) ? 1 : 0) + 1;
        // An opening isolate mark moves the first letter from index 0 to 1, so the place after it
        // is 2 instead of 1. One comparison covers both rows: the ellipsis lies right of the first
        // letter for Latin and left of it for Arabic.
        QCOMPARE(line.cursorToX(dots) > line.cursorToX(first), ellipsisRight);
    }

    void rowClickReachesItsCallback() {
        int taps = 0;
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        auto* row = new TableRowTile(_threeCols(), {"Rose", "12 000", new Pill("Paid", Tone::success)},
                                     [&taps] { ++taps; });
        auto* still = new TableRowTile(_threeCols(), {"Tulip", "9 000"});
        col->addWidget(row);
        col->addWidget(still);
        col->addStretch();
        Shown shown(page, 700);
        QVERIFY(row->isTappable());
        QVERIFY(click(row));
        QCOMPARE(taps, 1);
        // Aimed at the name's text: the label lying over the row must let the click through to it.
        QVERIFY(click(row, row->cellWidget(0)->geometry().center())); // on a cell's text
        QCOMPARE(taps, 2);
        // Here the click goes to the pill itself. It has no action of its own, so the row below
        // has to receive it.
        QVERIFY(click(row->cellWidget(2))); // on the pill
        QCOMPARE(taps, 3);
        // A row that can be clicked must be usable from the keyboard too: with the focus on it,
        // Return does the same as a click.
        row->setFocus(Qt::TabFocusReason);
        ui::testing::key(row, Qt::Key_Return);
        QCOMPARE(taps, 4);
        // Without a callback the row takes no focus and shows no hover.
        QVERIFY(!still->isTappable());
        QCOMPARE(still->focusPolicy(), Qt::NoFocus);
        QVERIFY(!still->testAttribute(Qt::WA_Hover));
        click(still);
        QCOMPARE(taps, 4);
    }

    void selectedRowIsLightBlueWithoutItsLine() {
        // The plain row has no callback. The other gets an empty one and true as its last
        // argument, which makes it start out selected.
        TableRowTile plain(_threeCols(), {"Rose"}), selected(_threeCols(), {"Tulip"}, [] {}, true);
        for (TableRowTile* r : {&plain, &selected})
            r->resize(400, 56);
        const QImage a = _paint(&plain), b = _paint(&selected);
        QCOMPARE(_at(a, 200, 55), QColor(0xF0F2F5)); // the line along the bottom
        QCOMPARE(_at(a, 2, 55).alpha(), 0);           // inset 4 from the table's edges
        QCOMPARE(_at(a, 300, 28).alpha(), 0);         // no background
        QCOMPARE(_at(b, 300, 28), QColor(0xEAF0FF));
        const QColor outline = _at(b, 200, 55); // #2563EB at 50 % over the fill
        // Half of each colour: red (37 + 234) / 2 = 135 and green (99 + 240) / 2 = 169. A
        // difference of 2 is let through for the rounding done in blending.
        QVERIFY2(std::abs(outline.red() - (0x25 + 0xEA) / 2) <= 2 && std::abs(outline.green() - (0x63 + 0xF0) / 2) <= 2,
                 qPrintable(outline.name()));
        QCOMPARE(_at(b, 300, 54), QColor(0xEAF0FF)); // no bottom line inside the outline
        // Changing the selection moves to the other look (at once, without motion in tests).
        selected.setSelected(false);
        QCOMPARE(_at(_paint(&selected), 300, 28).alpha(), 0);
        QCOMPARE(_at(_paint(&selected), 200, 55), QColor(0xF0F2F5));
    }

    void miniTableMeasuresAndTexts() {
        MiniTable table({Col{"Variant", 2}, Col{"Qty", 1, true}, Col{"Price", 1, true}},
                        {{"Red, 60 cm", "12", "15 000"}, {"White"}, {"Pink", "1", "98 765 432 109 876 сум", "x"}});
        // Two border lines of 1, a head of 34 and three rows of 38 make 150.
        QCOMPARE(table.sizeHint().height(), 2 + 34 + 3 * 38);
        // The second row has one cell and reads as empty beyond it. The "x" in the third row has
        // no column and is dropped, so rows of uneven length do no harm.
        QCOMPARE(table.text(1, 1), QString());
        QCOMPARE(table.text(2, 3), QString()); // beyond the columns
        table.resize(320, table.sizeHint().height());
        QCOMPARE(table.headRect(), QRect(1, 1, 318, 34));
        // The first row starts directly below the head, at 1 + 34 = 35; the width is 320 less the
        // two border lines.
        QCOMPARE(table.rowRect(0), QRect(1, 35, 318, 38));
        // The long price keeps its whole width; the variant's column gives way.
        const QList<QRect> boxes = table.slotRects(table.rowRect(2));
        // The column's share alone would be too small for this price. The slot has to be at least
        // as wide as the text in the table's own font.
        QVERIFY(boxes[2].width() >= int(QFontMetricsF(TextStyle{14, 14 * 1.2, 600, {}, {}}.font())
                                            .horizontalAdvance(table.text(2, 2))));
        const QImage img = _paint(&table);
        QCOMPARE(_at(img, 160, 10), QColor(0xF7F8FB));
        QCOMPARE(_at(img, 160, 0), theme().colors.border);
        QCOMPARE(_at(img, 160, 35), QColor(0xF0F2F5)); // the line over the first row
        QCOMPARE(_at(img, 0, 0).alpha(), 0);             // 8-pixel corners
        QCOMPARE(_at(img, 200, 60).alpha(), 0);          // no background of its own
    }

    // ---- cards ----

    void cardActionsShareTheRowAndCallBack() {
        int primary = 0, secondary = 0;
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 0);
        auto* both = new CardActions(CardAction{"Cancel", [&] { ++secondary; }}, CardAction{"Save", [&] { ++primary; }});
        auto* alone = new CardActions(std::nullopt, CardAction{"Receive the whole purchase order", [&] { ++primary; }});
        // Two actions without callbacks: their buttons are still shown and take their room, but
        // are disabled.
        auto* off = new CardActions(CardAction{"Back"}, CardAction{"Post"});
        col->addWidget(both);
        col->addWidget(alone);
        col->addWidget(off);
        col->addStretch();
        Shown shown(page, 332);
        QCOMPARE(both->height(), 44);
        // Of 332 pixels 12 are the gap. The remaining 320 are split two to three, 128 and 192, so
        // the second button starts at 128 + 12 = 140.
        QCOMPARE(both->secondaryButton()->geometry(), QRect(0, 0, 128, 44));
        QCOMPARE(both->primaryButton()->geometry(), QRect(140, 0, 192, 44));
        // Without a secondary action there is neither a gap nor an empty place: the button takes
        // the full width.
        QCOMPARE(alone->primaryButton()->geometry(), QRect(0, 0, 332, 44));
        QVERIFY(!alone->secondaryButton());
        QVERIFY(click(both->primaryButton()));
        QVERIFY(click(both->secondaryButton()));
        QVERIFY(click(alone->primaryButton()));
        // Two, because both the paired and the lone primary button count into the same variable.
        QCOMPARE(primary, 2);
        QCOMPARE(secondary, 1);
        QVERIFY(!off->primaryButton()->isEnabled());
        QVERIFY(!off->secondaryButton()->isEnabled());
        page->setLayoutDirection(Qt::RightToLeft);
        settle();
        // In right-to-left order the secondary button moves to the right end, 332 - 128 = 204, and
        // keeps its width.
        QCOMPARE(both->secondaryButton()->geometry(), QRect(204, 0, 128, 44));
    }

    void factRowCutsTheLabelNeverTheValue() {
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 0);
        auto* row = new FactRow("A label far too long for the narrow side card it sits in",
                                formatMoney(1250000, "UZS"));
        // The true asks for the emphasised form, larger and heavier, and the last argument colours
        // the value.
        auto* total = new FactRow("Total", formatMoney(99, "UZS"), true, theme().colors.error);
        col->addWidget(row);
        col->addWidget(total);
        col->addStretch();
        Shown shown(page, 240);
        QCOMPARE(row->valueWidget()->width(), row->valueWidget()->sizeHint().width());
        // The last pixel of a row is its width less one, so the value ends flush with the row.
        QCOMPARE(row->valueWidget()->geometry().right(), row->width() - 1);
        QVERIFY(row->labelWidget()->width() < row->labelWidget()->sizeHint().width());
        // One line of 18 between paddings of 6: the long label is cut and not wrapped, so the row
        // does not grow.
        QCOMPARE(row->height(), 6 + 18 + 6);
        QCOMPARE(total->valueWidget()->textStyle().size, 17);
        QCOMPARE(total->valueWidget()->textStyle().weight, 800);
        QCOMPARE(total->valueWidget()->textStyle().color, theme().colors.error);
        QCOMPARE(total->labelWidget()->textStyle().weight, 800);
    }

    void infoRowGivesTheLabelAThird() {
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 0);
        auto* shortRow = new InfoRow("Customer", "Anna");
        auto* longRow = new InfoRow("Delivery address of the customer for the evening",
                                    "Tashkent, Yunusobod district, block 4, house 17, flat 52, entrance from the yard");
        col->addWidget(shortRow);
        col->addWidget(longRow);
        col->addStretch();
        Shown shown(page, 612);
        // 600 after the gap: the label 200, the value at most 400 and at the end.
        QCOMPARE(shortRow->labelWidget()->geometry().width(), 200);
        QCOMPARE(shortRow->valueWidget()->geometry().right(), 611);
        // The short value takes its own width and not the 400 it might have; it is set at the end
        // of the row, with the free space before it.
        QCOMPARE(shortRow->valueWidget()->width(), shortRow->valueWidget()->sizeHint().width());
        QCOMPARE(longRow->labelWidget()->geometry().width(), 200);
        QCOMPARE(longRow->valueWidget()->geometry().width(), 400);
        QVERIFY(longRow->labelWidget()->height() > 18); // both wrap
        QVERIFY(longRow->valueWidget()->height() > 18);
        // When both wrap to different heights they start at the same line, rather than being
        // centred against each other.
        QCOMPARE(longRow->labelWidget()->geometry().top(), longRow->valueWidget()->geometry().top());
        page->setLayoutDirection(Qt::RightToLeft);
        settle();
        QCOMPARE(shortRow->labelWidget()->geometry().right(), 611);
        QCOMPARE(shortRow->valueWidget()->geometry().left(), 0);
    }

    void fieldFactSharesOneBaseline() {
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 0);
        auto* plain = new FieldFact("SKU", "RS-60-RED");
        // The last argument sets the width of the label's column, here 140 in place of the 230
        // that the plain row shows.
        auto* emphasis = new FieldFact("Total", formatMoney(125000, "UZS"), true, 140);
        col->addWidget(plain);
        col->addWidget(emphasis);
        col->addStretch();
        Shown shown(page, 600);
        // Works out where the letters stand: the line height is divided in the ratio of ascent to
        // descent. With an ascent of 15, a descent of 5 and a line of 20, the baseline lies 15
        // below the label's top.
        auto baseline = [](ui::Label* l) {
            const QFontMetricsF fm(l->textStyle().font());
            return l->geometry().top() + l->textStyle().lineHeight * fm.ascent() / (fm.ascent() + fm.descent());
        };
        QCOMPARE(plain->labelWidget()->geometry().width(), 230);
        QCOMPARE(emphasis->labelWidget()->geometry().width(), 140);
        QCOMPARE(emphasis->valueWidget()->geometry().left(), 140);
        // The value is set larger than the label, so their tops differ while the baselines must
        // meet. Widgets stand on whole pixels, hence the half pixel of tolerance.
        QVERIFY(std::abs(baseline(emphasis->labelWidget()) - baseline(emphasis->valueWidget())) <= 0.5);
        QCOMPARE(emphasis->valueWidget()->textStyle().size, 20);
        QCOMPARE(emphasis->valueWidget()->textStyle().weight, 800);
        QCOMPARE(plain->valueWidget()->textStyle().weight, 500);
        QCOMPARE(plain->height(), 8 + 22 + 8);
    }

    void figureScalesItsValueDown() {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        auto* fig = new Figure("Revenue", formatMoney(123456789012LL, "UZS"), theme().colors.accent, 28);
        row->addWidget(fig);
        Shown shown(page, 120);
        // The value is a label that scales what it paints to its width. Its text style therefore
        // still says 28 below, although the figure is drawn smaller.
        QVERIFY(dynamic_cast<ui::FitLabel*>(fig->valueWidget()));
        QVERIFY(fig->valueWidget()->width() < fig->valueWidget()->sizeHint().width());
        // ... but never below the body size: a layout keeps 14 of its 28 pixels for it.
        QVERIFY(fig->valueWidget()->minimumSizeHint().width() >= fig->valueWidget()->sizeHint().width() / 2 - 1);
        // The figure passes the value's least width on as its own, so a layout around it cannot
        // squeeze the value any further.
        QVERIFY(fig->minimumSizeHint().width() >= fig->valueWidget()->minimumSizeHint().width());
        QCOMPARE(fig->valueWidget()->textStyle().size, 28);
        // bottom() is the label's last pixel, so 1 leads to the first row below it and 4 is the
        // gap.
        QCOMPARE(fig->valueWidget()->geometry().top(), fig->labelWidget()->geometry().bottom() + 1 + 4);
    }

    void sideCardKeepsItsFooterWhileTheListScrolls() {
        QList<QWidget*> facts;
        // Forty rows of 30 pixels make 1200, far more than the card's 668, so the list is certain
        // to scroll.
        for (int i = 0; i < 40; ++i)
            facts.append(new FactRow(QString("Line %1").arg(i), "1"));
        auto* actions = new CardActions(std::nullopt, CardAction{"Save", [] {}});
        auto* card = new SideCard(facts, actions);
        auto* split = new PcSplit(new QWidget, card);
        Shown shown(split, 1200, 700);
        QCOMPARE(card->width(), 380);
        // The card keeps 16 from the window's edges: its left edge is at 1200 - 16 - 380 = 804 and
        // its height is 700 - 32 = 668. The list gets the rest less a gap of 16, which is 772.
        QCOMPARE(card->geometry(), QRect(1200 - 16 - 380, 16, 380, 700 - 32));
        QCOMPARE(split->list()->geometry(), QRect(16, 16, 1200 - 32 - 16 - 380, 700 - 32));
        QVERIFY(card->column()->verticalScrollBar()->maximum() > 0);
        // The buttons' geometry is relative to their own parent, so it is moved into the card's
        // coordinates before it is compared with the card's edges.
        const QRect foot = actions->geometry().translated(actions->parentWidget()->mapTo(card, QPoint(0, 0)));
        QCOMPARE(foot.bottom(), card->height() - 1 - 24 - 1); // 24 below, inside the border
        QCOMPARE(foot.left(), 1 + 24);
        // Scrolled to the very end; the footer must come out at the same place, which shows that
        // it lies outside the scrolling column.
        card->column()->verticalScrollBar()->setValue(card->column()->verticalScrollBar()->maximum());
        settle();
        QCOMPARE(actions->geometry().translated(actions->parentWidget()->mapTo(card, QPoint(0, 0))), foot);
    }

    void cardTitleWraps() {
        CardTitle title("A card title long enough to need a second line in a narrow card");
        // One line of 24 between paddings of 8, so 40 in all.
        QCOMPARE(title.heightForWidth(2000), 8 + 24 + 8);
        // At 200 pixels the title needs a second line, so at least 64. The exact number of lines
        // depends on the font, hence no upper limit.
        QVERIFY(title.heightForWidth(200) >= 8 + 48 + 8);
        QCOMPARE(title.label()->textStyle().weight, 700);
        QCOMPARE(title.label()->textStyle().size, 17);
    }
};

// Makes the application object and runs the private slots as tests. The class is defined in this
// source file and not in a header, so its generated moc code has to be included below.
QTEST_MAIN(TestKitPanels)
#include "tst_kit_panels.moc"
