// The receipt printer: its settings in the preference store, the ESC/POS frame and code page 866
// byte for byte, and prints sent to a listening socket on the loopback address (never anywhere
// else) or to a port where nothing listens.

#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/Language.h"
#include "trade/ReceiptData.h"
#include "trade/ReceiptPrinter.h"

#include <engine/Channels.h>

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <unistd.h>

#include <memory>

// Lets a QVariant carry the settings, which the "settings" column of settingsRead_data needs. It
// has to stand outside any namespace.
Q_DECLARE_METATYPE(kestrova::PrinterSettings)

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// ESC @ resets the printer and comes first, as a reset after ESC t would undo the choice of the
// character table that the cp866 bytes rely on.
const QByteArray _head("\x1B\x40\x1C\x2E\x1B\x74\x11", 7);
// The length is spelled out because the last byte is zero. Built from the pointer alone, the array
// would stop before it.
const QByteArray _tail("\n\n\n\x1D\x56\x42\x00", 7);

// Takes ints so that values above 127 can stand in the braces, where converting them to char would
// be a narrowing error.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// Open sockets of this process, counted from its file descriptors.
int openSockets() {
    int n = 0;
    // On Linux each entry here is a link, and the link of a socket points to no real file. QDir
    // lists such dangling links when System is among the filters.
    const QStringList fds =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fd : fds) {
        char target[256] = {};
        const QByteArray path = "/proc/self/fd/" + fd.toLatin1();
        // readlink writes no terminating zero, so its returned length is used. A descriptor closed
        // since the listing gives -1 and is skipped.
        const ssize_t len = ::readlink(path.constData(), target, sizeof target - 1);
        if (len > 0 && QByteArray(target, int(len)).startsWith("socket:")) ++n;
    }
    return n;
}

// A printer on 127.0.0.1 that keeps what each connection sent and whether it was closed.
struct FakePrinter {
    QTcpServer server;
    // Shared between the list and the two slots of the socket, so a slot's record stays valid
    // however the list changes. The socket is a child of the server, which deletes it unless a
    // test has done so before.
    struct Peer {
        QTcpSocket* socket;
        QByteArray received;
        bool closed = false;
    };
    QList<std::shared_ptr<Peer>> peers;

    // Listens on a port chosen by the system, so tests don't collide on a fixed one.
    FakePrinter() {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // Several clients may be waiting by the time the signal is handled, so the queue is
            // emptied in one go.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto peer = std::make_shared<Peer>(Peer{s, {}, false});
                peers << peer;
                QObject::connect(s, &QIODevice::readyRead, s,
                                 [peer] { peer->received += peer->socket->readAll(); });
                QObject::connect(s, &QAbstractSocket::disconnected, s, [peer] {
                    // Takes whatever readyRead hasn't collected before setting closed. A test that
                    // sees closed can therefore rely on received being complete.
                    peer->received += peer->socket->readAll();
                    peer->closed = true;
                });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
};

// The port is an int, as in the settings, so that portOutOfRange can pass 70000 unchanged. Width
// and autoPrint keep their defaults.
PrinterSettings loopback(int port, const QString& host = QStringLiteral("127.0.0.1")) {
    PrinterSettings s;
    s.host = host;
    s.port = port;
    return s;
}

// A port of the loopback address that was free a moment ago and has nothing listening now.
int closedPort() {
    QTcpServer probe;
    // 0 stands for failure, which nothingListening rejects before it prints.
    if (!probe.listen(QHostAddress::LocalHost)) return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// The message of the PrinterException that the print raises; a test failure when there is none.
QString printFailure(PrinterSettings settings, QStringList lines) {
    // A successful print returns "<printed>", which matches no message the tests expect, so the
    // caller's comparison fails. Exceptions of other types pass through.
    try {
        await(ReceiptPrinter::printLines(std::move(settings), std::move(lines)));
    } catch (const PrinterException& e) {
        return e.message();
    }
    return QStringLiteral("<printed>");
}

// The characters that iconv's code page 866 gives for the bytes.
QString iconvCp866(const QByteArray& input) {
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP866"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8")});
    if (!iconv.waitForStarted()) return {};
    iconv.write(input);
    // Marks the end of the input. iconv reads until then and would otherwise not finish.
    iconv.closeWriteChannel();
    if (!iconv.waitForFinished() || iconv.exitCode() != 0) return {};
    return QString::fromUtf8(iconv.readAllStandardOutput());
}

} // namespace

// The tests go from the settings through the encoded bytes to real connections. The frame checked
// by the encode tests then serves as the expected value for what FakePrinter receives. The
// printing tests also compare the number of open sockets before and after, so a connection left
// open fails them.
class TestPrinter : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test row. The new doubles start with an empty preference store, which
    // settingsDefaults depends on.
    void init() {
        _plugins = std::make_unique<PluginDoubles>();
        _plugins->install();
    }
    void cleanup() { _plugins.reset(); }

    // ---- settings ----

    void settingsDefaults() {
        // Nothing is stored, so each field takes its default. The empty host is what makes the
        // settings count as not configured.
        const PrinterSettings s = await(PrinterSettings::load());
        QCOMPARE(s.host, QString());
        QVERIFY(!s.configured());
        QCOMPARE(s.port, 9100);
        QCOMPARE(s.width, 32);
        QCOMPARE(s.autoPrint, false);
    }

    void settingsSaveTrimsAndLoads() {
        QStringList order;
        // Record the order of the writes on the way to the in-memory store.
        _plugins->registry.channel(engine::channels::preferences)
            ->setMethodCallHandler([this, &order](const engine::MethodCall& c, engine::MethodResult r) {
                const QVariantMap a = c.arguments.toMap();
                // Calls other than "set" are answered as reads. The return inside this branch
                // keeps a write from being answered twice.
                if (c.method == "set") {
                    order << a.value("key").toString();
                    _plugins->preferences.insert(a.value("key").toString(), a.value("value"));
                    return r.success(true);
                }
                r.success(_plugins->preferences.value(a.value("key").toString()));
            });
        PrinterSettings s;
        s.host = QStringLiteral("  192.168.1.100 \t");
        s.port = 9101;
        s.width = 48;
        s.autoPrint = true;
        await(s.save());
        // Pins which keys are written and in what order. The host loses its surrounding blanks on
        // the way into the store.
        QCOMPARE(order, (QStringList{"printer.host", "printer.port", "printer.width", "printer.autoPrint"}));
        QCOMPARE(_plugins->preferences.value("printer.host"), QVariant(QStringLiteral("192.168.1.100")));
        QCOMPARE(_plugins->preferences.value("printer.port"), QVariant(9101));
        QCOMPARE(_plugins->preferences.value("printer.autoPrint"), QVariant(true));

        PrinterSettings want = s;
        want.host = QStringLiteral("192.168.1.100");
        QCOMPARE(await(PrinterSettings::load()), want);
        QVERIFY(want.configured());
    }

    // The host's store may hand values back as texts (an INI file does); unreadable ones take
    // their defaults, and stored numbers are used as they are.
    void settingsRead_data() {
        // An invalid QVariant stands for a key that isn't in the store.
        QTest::addColumn<QVariant>("host");
        QTest::addColumn<QVariant>("port");
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("autoPrint");
        QTest::addColumn<PrinterSettings>("settings");
        const auto make = [](QString host, int port, int width, bool autoPrint) {
            PrinterSettings s;
            s.host = host;
            s.port = port;
            s.width = width;
            s.autoPrint = autoPrint;
            return s;
        };
        QTest::newRow("typed values") << QVariant("10.0.0.5") << QVariant(9200) << QVariant(48)
                                      << QVariant(true) << make("10.0.0.5", 9200, 48, true);
        QTest::newRow("texts") << QVariant("p.local") << QVariant("9300") << QVariant("48")
                               << QVariant("true") << make("p.local", 9300, 48, true);
        // Three keys are missing and take their defaults, while the text "false" must read as
        // false and not as a non-empty, hence true, value.
        QTest::newRow("text false") << QVariant() << QVariant() << QVariant() << QVariant("false")
                                    << make("", 9100, 32, false);
        QTest::newRow("unreadable") << QVariant(QStringList{"x"}) << QVariant("abc")
                                    << QVariant(QVariantMap{}) << QVariant("maybe")
                                    << make("", 9100, 32, false);
        // Loading doesn't trim or check ranges: the blanks around the host, port 0 and width 20
        // come back unchanged, and the number 1 reads as true.
        QTest::newRow("odd numbers kept")
            << QVariant(" h ") << QVariant(0) << QVariant(20) << QVariant(1) << make(" h ", 0, 20, true);
    }
    void settingsRead() {
        QFETCH(QVariant, host);
        QFETCH(QVariant, port);
        QFETCH(QVariant, width);
        QFETCH(QVariant, autoPrint);
        QFETCH(PrinterSettings, settings);
        const auto put = [this](const char* key, const QVariant& v) {
            // Skipped instead of stored, so that load() meets a missing key and not an empty
            // value.
            if (v.isValid()) _plugins->preferences.insert(key, v);
        };
        put("printer.host", host);
        put("printer.port", port);
        put("printer.width", width);
        put("printer.autoPrint", autoPrint);
        QCOMPARE(await(PrinterSettings::load()), settings);
    }

    // ---- the frame ----

    void encodeNoLines() {
        // With no lines the head is followed directly by the tail. The bytes are written out here
        // rather than taken from _head and _tail, so a slip in those constants shows up.
        QCOMPARE(ReceiptPrinter::encode({}), bytes({27, 64, 28, 46, 27, 116, 17, 10, 10, 10, 29, 86, 66, 0}));
    }

    void encodeLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("body"); // between the head and the tail
        // Bold is switched on before the text and off after the line feed, so the 10 comes ahead
        // of 27, 69, 0.
        QTest::newRow("bold ABC") << QStringList{ReceiptPrinter::bold("ABC")}
                                  << bytes({27, 69, 1, 65, 66, 67, 10, 27, 69, 0});
        // Each line ends with its own 10, so an empty line is a lone 10 and the last line has one
        // too.
        QTest::newRow("plain and empty lines")
            << QStringList{"ab", "", "c"} << bytes({97, 98, 10, 10, 99, 10});
        QTest::newRow("Cyrillic") << QStringList{"Итого №1"}
                                  << bytes({0x88, 0xE2, 0xAE, 0xA3, 0xAE, 0x20, 0xFC, 0x31, 10});
        // The money text's direction marks would print as "?" on each side of the amount.
        QTest::newRow("amount without its marks")
            << QStringList{QStringLiteral("\u202A1 500 UZS\u202C")} << QByteArray("1 500 UZS\n");
        // So would the isolate around a label of a right-to-left interface shown in English.
        QTest::newRow("label without its isolate")
            << QStringList{QStringLiteral("\u2066Cashier\u2069: Demo")} << QByteArray("Cashier: Demo\n");
        // The code page has no multiplication sign; a plain x keeps the quantity readable where
        // "?" would stand.
        QTest::newRow("quantity sign as x")
            << QStringList{QStringLiteral("  2 \u00D7 100")} << QByteArray("  2 x 100\n");
        // Control characters in a name could start printer commands (ESC p opens the drawer).
        const QString controls = QStringLiteral("A") + QChar(0x1B) + QStringLiteral("p") + QChar(0) +
                                 QChar(0x19) + QChar(0x7F) + QStringLiteral("B");
        // Each of the four control characters becomes one space and the p stays: one space before
        // it, three after it.
        QTest::newRow("control characters as spaces") << QStringList{controls} << QByteArray("A p   B\n");
        // bold() puts a marker before the text. Further into a line the marker isn't obeyed: its
        // control character prints as a space and the rest as the letters "B:".
        QTest::newRow("marker only at the start")
            << QStringList{QStringLiteral("x") + ReceiptPrinter::bold("y")} << QByteArray("x B:y\n");
        // The direction marks are dropped inside a bold line as well, not just in plain ones.
        QTest::newRow("bold amount") << QStringList{ReceiptPrinter::bold(
                                            QStringLiteral("TOTAL \u202A5 UZS\u202C"))}
                                     << bytes({27, 69, 1}) + QByteArray("TOTAL 5 UZS\n") + bytes({27, 69, 0});
    }
    void encodeLines() {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, body);
        QCOMPARE(ReceiptPrinter::encode(lines), _head + body + _tail);
    }

    void cp866_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("ASCII") << "Az 09 ~\t" << QByteArray("Az 09 ~\t");
        QTest::newRow("number sign") << "\u2116" << bytes({0xFC});
        QTest::newRow("short U") << "\u040E\u045E" << bytes({0xF6, 0xF7});
        QTest::newRow("Yo") << "\u0401\u0451" << bytes({0xF0, 0xF1});
        // Lower case is split in the code page: it runs from 0xA0 to 0xAF and goes on at 0xE0, not
        // at 0xB0. The letters on both sides of the gap are tested for that reason.
        QTest::newRow("edges of the alphabet")
            << "\u0410\u042F\u0430\u043F\u0440\u044F" << bytes({0x80, 0x9F, 0xA0, 0xAF, 0xE0, 0xEF});
        // Letters missing from the code page fall back to the nearest Russian ones in the same
        // case: U+0492 becomes 0x83 and U+0493 becomes 0xA3.
        QTest::newRow("Uzbek letters folded")
            << "\u0492\u0493\u049A\u049B\u04B2\u04B3" << bytes({0x83, 0xA3, 0x8A, 0xAA, 0x95, 0xE5});
        QTest::newRow("Uzbek apostrophes") << "o\u02BBg\u02BC\u2018\u2019" << QByteArray("o'g'''");
        // The emoji takes two UTF-16 units but must give one question mark, hence three for three
        // characters.
        QTest::newRow("accent, Greek, emoji") << "\u00E9\u03B1\U0001F600" << QByteArray("???");
        // Half a pair gives its own "?" and must not swallow the letter that follows it.
        QTest::newRow("lone surrogates") << QString(QChar(0xD83D)) + "a" + QChar(0xDE00) << QByteArray("?a?");
        // The conversion must not look for the second half beyond the end of the text.
        QTest::newRow("high surrogate at the end") << "a" + QString(QChar(0xD83D)) << QByteArray("a?");
        // cp866() itself turns the marks into question marks; encode() is what leaves them out, as
        // the frame tests show.
        QTest::newRow("direction marks alone") << "\u202A\u202C" << QByteArray("??");
    }
    void cp866() {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(kestrova::cp866(text), encoded);
    }

    // The table agrees with the system's own code page 866 for every character it shares with it.
    void cp866AgreesWithIconv() {
        QByteArray high;
        for (int b = 0x80; b <= 0xFF; ++b)
            high += char(b);
        const QString decoded = iconvCp866(high);
        // One character per byte is what lets index i stand for byte 0x80 + i below. The check
        // also fails when iconv couldn't run and the text is empty.
        QCOMPARE(decoded.size(), 128);
        int mapped = 0;
        for (int i = 0; i < 128; ++i) {
            const QString c = decoded.mid(i, 1);
            const QByteArray ours = kestrova::cp866(c);
            if (ours == "?") continue; // box drawing and the like: not in the table
            QCOMPARE(ours, QByteArray(1, char(0x80 + i)));
            ++mapped;
        }
        // The loop skips characters that come out as "?", so without this count a table that had
        // lost letters would still pass. The sum is 69.
        QCOMPARE(mapped, 64 + 2 + 2 + 1); // А–я, Ёё, Ўў, №

        // Covers the printable ASCII bytes 0x20 to 0x7E, which must come back unchanged.
        QByteArray low;
        for (int b = 0x20; b < 0x7F; ++b)
            low += char(b);
        QCOMPARE(kestrova::cp866(iconvCp866(low)), low);
        // The folded Uzbek letters print as the letters iconv reads back.
        QCOMPARE(iconvCp866(kestrova::cp866(QStringLiteral("ҒғҚқҲҳ"))), QStringLiteral("ГгКкХх"));
    }

    // ---- printing ----

    void printsTheFrameAndCloses() {
        // The language is global and toLines takes its labels from it. It is set back before the
        // first check, since a failing check returns from the test at once.
        setLanguage(QStringLiteral("ru"));
        ReceiptData r;
        r.shopName = QStringLiteral("Гулзор");
        r.date = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
        r.lines = {{QStringLiteral("Роза"), 2, 1500, 3000}};
        r.total = 3000;
        r.payments = {{QStringLiteral("Наличные"), 3000, 5000}};
        const QStringList lines = r.toLines(32, QStringLiteral("UZS"));
        setLanguage(QStringLiteral("en"));

        FakePrinter printer;
        // Counted after the fake printer has started, so its listening socket is in both counts.
        const int before = openSockets();
        // Spaces around the host are dropped, as when the user typed them.
        await(ReceiptPrinter::printLines(loopback(printer.port(), QStringLiteral("  127.0.0.1 ")), lines));
        // closed is set on disconnection, so this also shows that the printing side hangs up by
        // itself after sending.
        QTRY_VERIFY(printer.peers.size() == 1 && printer.peers[0]->closed);
        const QByteArray got = printer.peers[0]->received;
        QCOMPARE(got, ReceiptPrinter::encode(lines));
        // No question mark means that each character of the Russian receipt had a byte in the
        // table.
        QVERIFY(!got.contains('?'));
        QVERIFY(got.contains(QByteArray("3 000 \xE1\xE3\xAC\n"))); // the amount in "сум", without marks
        // The accepted end of the connection lives in this process too. It is deleted so that the
        // count below shows just what the print left behind.
        delete printer.peers[0]->socket;
        QCOMPARE(openSockets(), before);
    }

    void twoPrintsUseTwoConnections() {
        FakePrinter printer;
        // The first print is started but not awaited until the second has finished, so the two may
        // overlap. Each must still arrive whole on its own connection. Sets are compared because
        // the order of arrival isn't fixed.
        auto first = ReceiptPrinter::printLines(loopback(printer.port()), {QStringLiteral("one")});
        await(ReceiptPrinter::printLines(loopback(printer.port()), {QStringLiteral("two")}));
        await(std::move(first));
        QTRY_VERIFY(printer.peers.size() == 2 && printer.peers[0]->closed && printer.peers[1]->closed);
        QSet<QByteArray> got{printer.peers[0]->received, printer.peers[1]->received};
        QCOMPARE(got, (QSet<QByteArray>{ReceiptPrinter::encode({"one"}), ReceiptPrinter::encode({"two"})}));
    }

    // The message must be the address, a space and a reason in brackets. The wording of the reason
    // isn't pinned; the size check just asks for at least one character between the brackets. A
    // failed print must not leave its socket open.
    void nothingListening() {
        const int port = closedPort();
        QVERIFY(port > 0);
        const int before = openSockets();
        const QString message = printFailure(loopback(port), {QStringLiteral("x")});
        const QString prefix = QStringLiteral("127.0.0.1:") + QString::number(port) + QStringLiteral(" (");
        QVERIFY2(message.startsWith(prefix) && message.endsWith(u')') && message.size() > prefix.size() + 1,
                 qPrintable(message));
        QCOMPARE(openSockets(), before);
    }

    void noHostOpensNothing_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("empty") << "";
        QTest::newRow("white space") << " \t ";
    }
    // The port passed in has a live listener, so a print that fell back to the local host for a
    // blank name would be noticed here. The exact text "no_printer" is compared, with no address
    // in it.
    void noHostOpensNothing() {
        QFETCH(QString, host);
        FakePrinter printer;
        const int before = openSockets();
        QCOMPARE(printFailure(loopback(printer.port(), host), {}), QStringLiteral("no_printer"));
        QCOMPARE(openSockets(), before);
        // Gives a connection made by mistake the chance to be reported before the lists are
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(!printer.server.hasPendingConnections() && printer.peers.isEmpty());
    }

    // A stored port beyond the TCP range would wrap around to another port of the printer's host.
    void portOutOfRange() {
        // Cut to 16 bits, 70000 would become 4464. The print must fail with the port as it was
        // stored, and without leaving a socket.
        const int before = openSockets();
        QCOMPARE(printFailure(loopback(70000), {}), QStringLiteral("127.0.0.1:70000 (Invalid port)"));
        QCOMPARE(openSockets(), before);
    }

private:
    std::unique_ptr<PluginDoubles> _plugins;
};

// No test here creates a widget, so the program runs without a GUI application. It still has the
// event loop that sockets and awaited prints need.
QTEST_GUILESS_MAIN(TestPrinter)
#include "tst_printer.moc"
