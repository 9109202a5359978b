// The printer settings screen driven as a user would: the stored settings shown, the status pill
// following the host while it is typed, saving into the printer preferences, and the test print
// with the values on the screen sent to a listener on the loopback address (never anywhere else).

#include "PluginDoubles.h"

#include "core/Language.h"
#include "core/Tr.h"
#include "settings/PrinterSettingsScreen.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Settings.h"
#include "trade/ReceiptPrinter.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kestrova;
namespace t = kestrova::ui::testing;

namespace {

// A printer on 127.0.0.1 that keeps what it received until the sender closed.
struct Listener {
    QTcpServer server;
    QByteArray received;
    bool closed = false;
    // Only the signals are wired here. The test calls listen() itself, without naming a port, and
    // reads the one the system chose from serverPort().
    Listener() {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // The loop empties the queue of waiting connections, so that one which is already
            // pending does not have to wait for another signal.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QIODevice::readyRead, s, [this, s] { received += s->readAll(); });
                QObject::connect(s, &QAbstractSocket::disconnected, s, [this, s] {
                    // Bytes can still be in the socket's buffer when the sender hangs up. They are
                    // taken before closed is set, so a test that waited for closed can compare the
                    // complete data.
                    received += s->readAll();
                    closed = true;
                });
            }
        });
    }
};

// The first widget of type T under root (the kit's classes have no meta-object of their own).
template <class T> T* _find(const QWidget* root) {
    // The search lists plain QWidgets, which findChildren can match, and leaves the real type test
    // to dynamic_cast. The root itself is not among its own children, so it is not returned even
    // if it is a T; without a match the result is null.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

// A listener on 127.0.0.1 whose queue of connections is full: the system drops further
// connection attempts without an answer, as a printer that is switched off or unplugged does.
class SilentPrinter {
public:
    // Plain system calls are used because a QTcpServer takes connections off its queue as soon as
    // the event loop runs, and the queue would not stay full. Nothing here calls accept(). On a
    // failed step the constructor returns with port still 0, which the test checks before it goes
    // on.
    SilentPrinter() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port was left at zero, which asks the system for a free port. getsockname() below
        // then fills addr with the port that bind() picked. The conditions run from left to right,
        // so no call gets a descriptor that could not be opened.
        socklen_t len = sizeof addr;
        if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(_fd, 0) != 0 ||
            ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port = ntohs(addr.sin_port);
        // Connections nobody accepts, until one of them gets no answer either.
        for (int i = 0; i < 4; ++i) {
            // A connection succeeds once the system has queued it, without any accept(). If the
            // queue has room for one, filler 0 connects, filler 1 is still waiting after 500 ms,
            // and the constructor returns with the queue full.
            auto filler = std::make_unique<QTcpSocket>();
            filler->connectToHost(QHostAddress::LocalHost, quint16(port));
            const bool taken = filler->waitForConnected(500);
            // The socket is kept before the result is looked at, since destroying a filler would
            // end its connection or its attempt. All of them live as long as the printer.
            _fillers.push_back(std::move(filler));
            if (!taken) return;
        }
    }
    ~SilentPrinter() {
        // Members are destroyed after this body has run, so the fillers are cleared by hand to let
        // them go before the listening socket is closed.
        _fillers.clear();
        if (_fd >= 0) ::close(_fd);
    }
    int port = 0;

private:
    int _fd = -1;
    std::vector<std::unique_ptr<QTcpSocket>> _fillers;
};

// Gives a port on which a connection is refused at once, the opposite of SilentPrinter, where the
// attempt stays open. The system picks a free port for the probe, which is closed again before the
// number is returned; 0 means that listening failed.
int _closedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Each test fills the preferences if it needs stored values, calls _open(), works the fields
// through the helpers and then reads the toast, the pill, the preferences or what a local listener
// received. The preferences have to be set before _open(), because the screen loads them while it
// opens.
class TestPrinterSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::PluginDoubles> _plugins;
    // Declared after _plugins and so destroyed before it. _nav and _screen are set by _open() and
    // are not deleted by this class.
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    PrinterSettingsScreen* _screen = nullptr;

    void _open(bool embedded = false, int width = 1200) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        _screen = new PrinterSettingsScreen(embedded);
        // The route's builder captures this local copy and not the member, so it keeps returning
        // the screen made here even if a later _open() gives _screen another value.
        auto* screen = _screen;
        _nav = new ui::Navigator(new ui::AppRoute([screen] { return screen; }));
        _win->setContent(_nav);
        _win->show();
        // The stored settings arrive after the screen is built. Waiting for them keeps a test from
        // reading a field too early or typing into one that is still to be filled.
        QVERIFY(t::waitUntil([&] { return _screen->isLoaded(); }));
        t::settle();
    }
    ui::TextField* _field(const char* name) { return t::findByName<ui::TextField>(_screen, name); }
    // A missing pill gives an empty string, so the comparison in the test fails with a readable
    // message and no null pointer is used.
    QString _pill() {
        auto* p = t::findByName<Pill>(_screen, "printerStatus");
        return p ? p->text() : QString();
    }
    QString _toast() {
        auto* area = ui::ToastArea::of(_screen);
        // The text counts only while the toast is showing, so one that has gone does not satisfy a
        // later wait.
        return area->isShowing() ? area->text() : QString();
    }
    void _setHost(const QString& host) {
        // Typing adds to what is there, so the field is emptied first. With an empty host the
        // clearing is all that happens.
        _field("printerHost")->lineEdit()->clear();
        t::type(_field("printerHost")->lineEdit(), host);
    }
    void _setPort(const QString& port) {
        _field("printerPort")->lineEdit()->clear();
        t::type(_field("printerPort")->lineEdit(), port);
    }
    // The entries are not children of the screen: opening the field puts a route on the navigator,
    // and the entry is looked up in the content of that top route. A width of 32 picks "58 mm",
    // any other width "80 mm". The last wait lets the route close, so that the next press reaches
    // the screen.
    void _choosePaper(int width) {
        auto* paper = t::findByName<ui::DropdownField>(_screen, "printerPaper");
        paper->open();
        QVERIFY(t::waitUntil([&] { return _nav->depth() > 1; }));
        QWidget* entry = t::findByText(_nav->top()->content(), width == 32 ? "58 mm" : "80 mm");
        QVERIFY(entry);
        QVERIFY(t::click(entry));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1; }));
    }
    void _press(const char* name) { QVERIFY(t::click(t::findByName(_screen, name))); }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        setLanguage(QStringLiteral("en"));
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
    }
    void cleanup() {
        // The window goes first and settle() lets pending work finish while the plugin doubles are
        // still installed; only then are they removed.
        _win.reset();
        t::settle();
        _plugins.reset();
    }

    void nothingStoredShowsTheDefaultsAndThePillFollowsTheHost() {
        _open();
        QCOMPARE(_field("printerHost")->text(), QString());
        QCOMPARE(_field("printerPort")->text(), QString("9100"));
        QCOMPARE(t::findByName<ui::DropdownField>(_screen, "printerPaper")->currentText(), QString("58 mm"));
        QVERIFY(!t::findByName<SwitchRow>(_screen, "printerAutoPrint")->value());
        QCOMPARE(_pill(), kestrova::tr("v3_printer_unset"));

        t::type(_field("printerHost")->lineEdit(), "10.0.0.7");
        QCOMPARE(_pill(), kestrova::tr("v3_printer_set"));
        // Blanks alone count as no host, so the pill has to go back although the field is not
        // empty.
        _setHost("   ");
        QCOMPARE(_pill(), kestrova::tr("v3_printer_unset"));
        // Typing saves nothing.
        QVERIFY(_plugins->preferences.isEmpty());
    }

    void storedSettingsAreShown() {
        // All four values differ from the defaults checked in the test above (empty, 9100, 58 mm,
        // off), so a default shown by mistake cannot pass for a stored value.
        _plugins->preferences = {{"printer.host", "192.168.1.50"}, {"printer.port", 9200},
                                 {"printer.width", 48}, {"printer.autoPrint", true}};
        _open();
        QCOMPARE(_field("printerHost")->text(), QString("192.168.1.50"));
        QCOMPARE(_field("printerPort")->text(), QString("9200"));
        QCOMPARE(t::findByName<ui::DropdownField>(_screen, "printerPaper")->currentText(), QString("80 mm"));
        QVERIFY(t::findByName<SwitchRow>(_screen, "printerAutoPrint")->value());
        QCOMPARE(_pill(), kestrova::tr("v3_printer_set"));
        QCOMPARE(_screen->paperWidth(), 48);
    }

    void saveWritesWhatTheScreenHolds_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("storedHost");
        QTest::addColumn<int>("storedPort");
        QTest::newRow("host trimmed") << " 192.168.1.100 " << "9101" << "192.168.1.100" << 9101;
        // A port that is no number is saved as 9100, the same value the field shows when nothing
        // is stored. The save is not refused.
        QTest::newRow("letters as port") << "printer.local" << "abc" << "printer.local" << 9100;
        QTest::newRow("empty host") << "" << " 9100 " << "" << 9100;
    }
    void saveWritesWhatTheScreenHolds() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, storedHost);
        QFETCH(int, storedPort);
        _open();
        _setHost(host);
        _setPort(port);
        // The paper and the switch are both moved away from their defaults, so a save that left
        // either of them out would show in the preferences.
        _choosePaper(48);
        QVERIFY(t::click(t::findByName<SwitchRow>(_screen, "printerAutoPrint")->toggle()));
        _press("printerSave");
        // The toast is the sign that saving is done; the preferences are compared only after it.
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("saved"); }));
        QCOMPARE(_plugins->preferences.value("printer.host").toString(), storedHost);
        QCOMPARE(_plugins->preferences.value("printer.port").toInt(), storedPort);
        QCOMPARE(_plugins->preferences.value("printer.width").toInt(), 48);
        QCOMPARE(_plugins->preferences.value("printer.autoPrint").toBool(), true);
    }

    void testPrintSendsTheTestLinesWithTheUnsavedValues() {
        // The stored host differs from the listener's address. If the screen printed with stored
        // values, nothing would arrive at the listener and the wait would run out.
        _plugins->preferences = {{"printer.host", "192.168.1.50"}, {"printer.port", 9100}};
        Listener printer;
        QVERIFY(printer.server.listen(QHostAddress::LocalHost));
        _open();
        _setHost("127.0.0.1");
        _setPort(QString::number(printer.server.serverPort()));
        _choosePaper(48);
        _press("printerTest");
        // The two ends finish independently: the listener has to see the connection closed for its
        // data to be complete, and the screen has to be done before its toast is compared.
        QVERIFY(t::waitUntil([&] { return printer.closed && !_screen->isTesting(); }));

        const QStringList lines = PrinterSettingsScreen::testLines(48);
        QCOMPARE(printer.received, ReceiptPrinter::encode(lines));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[1], QString(48, u'-'));
        // A centred line has blanks on the left only. "48 / 80 mm" has 10 characters, so the line
        // is 24 + 5 = 29 long: 19 blanks and the text.
        QCOMPARE(lines[3].size(), 48 / 2 + QString("48 / 80 mm").size() / 2);
        QCOMPARE(lines[3].trimmed(), QString("48 / 80 mm"));
        QVERIFY(lines[0].startsWith(ReceiptPrinter::boldMarker.toString()));
        QCOMPARE(lines[0].mid(3).trimmed(), QString("Kestrova"));
        QCOMPARE(_toast(), kestrova::tr("printed"));
        // The stored settings stay as they were until "save".
        QCOMPARE(_plugins->preferences.value("printer.host").toString(), QString("192.168.1.50"));
        QVERIFY(t::findByName(_screen, "printerTest")->isEnabled());
    }

    void testLinesAtBothWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("last");
        QTest::newRow("58 mm") << 32 << "32 / 58 mm";
        QTest::newRow("80 mm") << 48 << "48 / 80 mm";
    }
    void testLinesAtBothWidths() {
        QFETCH(int, width);
        QFETCH(QString, last);
        // Russian text shows that centring counts characters and not bytes: a Cyrillic letter is
        // one unit in a QString but two bytes in UTF-8.
        setLanguage(QStringLiteral("ru"));
        const QStringList lines = PrinterSettingsScreen::testLines(width);
        const QString text = kestrova::tr("test_print_text");
        QCOMPARE(lines[2], QString((width - text.size()) / 2, u' ') + text);
        // For width 32 the text "32 / 58 mm" has 10 characters and gets (32 - 10) / 2 = 11 blanks.
        // An odd remainder is rounded down, so the spare blank is missing on the right, where no
        // padding is written.
        QCOMPARE(lines[3], QString((width - last.size()) / 2, u' ') + last);
    }

    void testPrintFailuresShowTheirToast() {
        _open();
        // Nothing is stored and nothing was typed, so the press is answered with the message for a
        // missing host.
        _press("printerTest");
        QVERIFY(t::waitUntil([&] { return !_toast().isEmpty() && !_screen->isTesting(); }));
        QCOMPARE(_toast(), kestrova::tr("no_printer"));
        QVERIFY(ui::ToastArea::of(_screen)->isError());

        const int port = _closedPort();
        _setHost("127.0.0.1");
        _setPort(QString::number(port));
        _press("printerTest");
        // The comparison stops at the opening bracket; the reason inside it is left unchecked.
        // Waiting for this prefix, and not just for some toast, also keeps the earlier
        // "no_printer" message from being taken for the new one.
        const QString prefix = kestrova::tr("printer_error") + QStringLiteral(": 127.0.0.1:%1 (").arg(port);
        QVERIFY(t::waitUntil([&] { return _toast().startsWith(prefix) && !_screen->isTesting(); }));
        QVERIFY(ui::ToastArea::of(_screen)->isError());
        // The test can be repeated.
        QVERIFY(t::findByName(_screen, "printerTest")->isEnabled());
    }

    void aPrinterThatDoesNotAnswerEndsInAMessage() {
        SilentPrinter printer;
        QVERIFY(printer.port > 0);
        _open();
        _setHost("127.0.0.1");
        _setPort(QString::number(printer.port));
        _press("printerTest");
        // Checked right after the press: with no answer and no refusal from the other side, the
        // attempt has to be still running.
        QVERIFY(_screen->isTesting());
        const QString prefix =
            kestrova::tr("printer_error") + QStringLiteral(": 127.0.0.1:%1 (").arg(printer.port);
        // The screen gives up by itself after its own time limit, so the wait has to be longer
        // than answerMs; ten seconds are added as a margin.
        QVERIFY(t::waitUntil([&] { return _toast().startsWith(prefix) && !_screen->isTesting(); },
                             ReceiptPrinter::answerMs + 10000));
        QVERIFY(ui::ToastArea::of(_screen)->isError());
        QVERIFY(t::findByName(_screen, "printerTest")->isEnabled());
    }

    void embeddedHasNoAppBar() {
        _open(true);
        QVERIFY(!_find<ui::AppBar>(_screen));
        // The first window is removed before the second is made, so the two do not exist side by
        // side.
        _win.reset();
        t::settle();
        _open(false);
        auto* bar = _find<ui::AppBar>(_screen);
        QVERIFY(bar);
        QCOMPARE(bar->title(), kestrova::tr("printer"));
    }

    void narrowWidthStacksThePreviewBelow() {
        _open(false, 800);
        auto* columns = _find<SettingsColumns>(_screen);
        QVERIFY(columns);
        QVERIFY(!columns->isTwoColumns());
        // The same SettingsColumns object is asked again after the resize: the layout has to
        // change in place, without the screen being built anew.
        _win->resize(1300, 900);
        QVERIFY(t::waitUntil([&] { return columns->isTwoColumns(); }));
    }
};

QTEST_MAIN(TestPrinterSettings)
#include "tst_printersettings.moc"
