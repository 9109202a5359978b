// The completed sale's view: its summary, paper and actions cards, printing to a printer on the
// loopback address or to none, and sharing the receipt as plain text.
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/Format.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Tr.h"
#include "trade/ReceiptPrinter.h"
#include "trade/payment/SaleDone.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// Expected amounts go through formatMoney() instead of being written out, so the tests don't
// depend on separators or the place of the currency sign.
QString _money(double v) { return formatMoney(v, QStringLiteral("UZS")); }

// With the defaults the two lines, 5 × 20000 and 2.5 × 20000, add up to the total of 150000. The
// subtotal is worked back from the total: 135000 with a discount of 15000 gives 150000.
ReceiptData _receipt(QList<ReceiptPayment> payments, double total = 150000, double discount = 0) {
    ReceiptData r;
    r.shopName = QStringLiteral("Gulzor Flowers");
    r.date = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    r.lines = {ReceiptLine{QStringLiteral("Rose, Red"), 5, 20000, 100000},
               ReceiptLine{QStringLiteral("Tulip"), 2.5, 20000, 50000 + discount}};
    r.subtotal = total + discount;
    r.discount = discount;
    r.total = total;
    r.payments = std::move(payments);
    return r;
}

// The amount shown by a row of the view, or nothing when the row is absent.
std::optional<QString> _rowValue(QWidget* root, const QString& rowName, int index = 0) {
    const QList<QWidget*> rows = root->findChildren<QWidget*>(rowName);
    // Running past the last row gives nullopt, which is what ends the loop in
    // cardsShowPaymentsAndChange().
    if (index >= rows.size()) return std::nullopt;
    auto* value = rows.at(index)->findChild<QWidget*>(QStringLiteral("value"));
    // A row without a "value" child gives an empty string, so it can still be told from an absent
    // row.
    return value ? t::textOf(value) : QString();
}

} // namespace

class TestSaleDone : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    // Qt Test runs this before each test function and each data row, so no test sees the
    // preferences, toasts or shared texts of another. The width of 1200 is one at which the view
    // opens as a dialog.
    void init() {
        setLanguage(QStringLiteral("en"));
        Session::resetForTests();
        _plugins = std::make_unique<PluginDoubles>();
        _plugins->install();
        _win = std::make_unique<t::TestWindow>(1200, 800);
        _nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(_nav);
        _win->show();
    }
    // The window goes first, so the plugin doubles are still there while its widgets are
    // destroyed.
    void cleanup() {
        _win.reset();
        _plugins.reset();
    }

    void cardsShowPaymentsAndChange_data() {
        QTest::addColumn<ReceiptData>("receipt");
        QTest::addColumn<QStringList>("summaryPayments");
        QTest::addColumn<QString>("summaryChange"); // empty: no row
        QTest::addColumn<QString>("actionsChange");
        QTest::addColumn<QString>("left");          // empty: no row
        // The third field is the cash handed over: 200000 against 150000 gives 50000 change. The
        // summary lists the 200000, not the amount of 150000 that the payment covers.
        QTest::newRow("cash with change")
            << _receipt({ReceiptPayment{"Cash", 150000, 200000.0}}) << QStringList{_money(200000)}
            << _money(50000) << _money(50000) << QString();
        QTest::newRow("card only") << _receipt({ReceiptPayment{"Card", 150000, std::nullopt}})
                                   << QStringList{_money(150000)} << QString() << _money(0) << QString();
        QTest::newRow("split, cash exact")
            << _receipt({ReceiptPayment{"Cash", 100000, 100000.0}, ReceiptPayment{"Card", 50000, std::nullopt}})
            << QStringList{_money(100000), _money(50000)} << QString() << _money(0) << QString();
        // 100000 paid of 150000 leaves 50000, and only this case has the "left" row.
        QTest::newRow("paid short") << _receipt({ReceiptPayment{"Card", 100000, std::nullopt}})
                                    << QStringList{_money(100000)} << QString() << _money(0) << _money(50000);
    }
    void cardsShowPaymentsAndChange() {
        QFETCH(ReceiptData, receipt);
        QFETCH(QStringList, summaryPayments);
        QFETCH(QString, summaryChange);
        QFETCH(QString, actionsChange);
        QFETCH(QString, left);
        SaleDone view(receipt, false, true);
        QStringList shown;
        // Rows are read by index until one is missing, so their number and order must both match
        // the payments.
        for (int i = 0; auto v = _rowValue(&view, "summaryPayment", i); ++i) shown << *v;
        QCOMPARE(shown, summaryPayments);
        // An absent row becomes an empty string here, which is how the data marks "no row".
        QCOMPARE(_rowValue(&view, "summaryChange").value_or(QString()), summaryChange);
        // The actions card keeps its change row even when the change is zero, so the optional
        // itself is compared and a missing row fails.
        QCOMPARE(_rowValue(&view, "actionsChange"), std::optional<QString>(actionsChange));
        QCOMPARE(_rowValue(&view, "actionsLeft").value_or(QString()), left);
        QCOMPARE(_rowValue(&view, "actionsToPay"), std::optional<QString>(_money(150000)));
    }

    void titleAndPaperRows() {
        SaleDone plain(_receipt({ReceiptPayment{"Card", 150000, std::nullopt}}), false, false);
        QCOMPARE(t::textOf(plain.findChild<QWidget*>("saleDoneTitle")), kestrova::tr("v3_payment_accepted"));
        // The view is never shown here, so isVisible() would be false for any child. isVisibleTo()
        // asks whether the label would appear if the view did.
        QVERIFY(!plain.findChild<QWidget*>("paperNumber")->isVisibleTo(&plain)); // a sale just made has no number yet
        QVERIFY(!plain.findChild<QWidget*>("paperDiscount")); // nor a discount row without one
        QCOMPARE(_rowValue(&plain, "paperTotal"), std::optional<QString>(_money(150000)));
        QCOMPARE(plain.findChildren<QWidget*>("paperLine").size(), 2);

        // The second argument alone switches the title from an accepted payment to a queued sale.
        SaleDone queued(_receipt({ReceiptPayment{"Card", 135000, std::nullopt}}, 135000, 15000), true, false);
        QCOMPARE(t::textOf(queued.findChild<QWidget*>("saleDoneTitle")), kestrova::tr("sale_queued"));
        QCOMPARE(_rowValue(&queued, "paperDiscount"), std::optional<QString>(formatMinusMoney(15000, Session::instance().currency())));
    }

    // The widths lie on either side of 900, where the view changes from a dialog to a page.
    void newReceiptAndEnterClose_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("dialog, button") << 1200 << false;
        QTest::newRow("dialog, Enter") << 1200 << true;
        QTest::newRow("page, Enter") << 600 << true;
    }
    void newReceiptAndEnterClose() {
        QFETCH(int, width);
        QFETCH(bool, byEnter);
        _win->resize(width, 800);
        // The new width has to be in effect before the view opens, since it decides between dialog
        // and page.
        t::settle();
        bool closed = false;
        // The lambda captures nothing and takes its values as parameters. Parameters are copied
        // into the coroutine's frame, while captures would die with the temporary lambda at the
        // end of this statement, before the coroutine resumes.
        spawn([](QWidget* ctx, bool* done) -> QCoro::Task<> {
            auto shown = showSaleDone(ctx, _receipt({ReceiptPayment{"Card", 150000, std::nullopt}}), false);
            co_await std::move(shown);
            *done = true;
        }(_nav, &closed));
        QWidget* view = nullptr;
        QVERIFY(t::waitUntil([&] { return (view = t::findByName(_win.get(), "saleDone")) && view->isVisible(); }));
        QCOMPARE(bool(t::findByName(_win.get(), "saleDoneDialog")), width >= 900);
        auto* newReceipt = t::findByName(_win.get(), "newReceipt");
        // Enter works without a click only because this button takes the focus by itself, so the
        // focus is awaited before the key is sent.
        QVERIFY(t::waitUntil([&] { return newReceipt->hasFocus(); }));
        if (byEnter) t::key(newReceipt, Qt::Key_Return);
        else QVERIFY(t::click(newReceipt));
        QVERIFY(t::waitUntil([&] { return closed; }));
    }

    void printWithoutPrinterSendsNothing() {
        QTcpServer printer;
        QVERIFY(printer.listen(QHostAddress::LocalHost));
        // A host of nothing but spaces counts as no printer. The port is that of a listening
        // server, so a connection made by mistake would show up.
        _plugins->preferences.insert("printer.host", "   ");
        _plugins->preferences.insert("printer.port", printer.serverPort());
        auto* view = _show();
        await(view->print());
        QVERIFY(ui::ToastArea::of(view)->isShowing());
        QCOMPARE(ui::ToastArea::of(view)->text(), kestrova::tr("no_printer"));
        QVERIFY(ui::ToastArea::of(view)->isError());
        // The refusal came before any connection: none can be on its way.
        t::settle();
        QVERIFY(!printer.hasPendingConnections());
    }

    void printSendsTheReceiptToThePrinter() {
        QTcpServer printer;
        QVERIFY(printer.listen(QHostAddress::LocalHost));
        QByteArray received;
        bool closed = false;
        // TCP may deliver the receipt in several pieces, so they are appended as they come, and
        // whatever is left is read on disconnect before `closed` is set.
        connect(&printer, &QTcpServer::newConnection, &printer, [&] {
            QTcpSocket* s = printer.nextPendingConnection();
            connect(s, &QIODevice::readyRead, s, [&, s] { received += s->readAll(); });
            connect(s, &QAbstractSocket::disconnected, s, [&, s] {
                received += s->readAll();
                closed = true;
            });
        });
        _plugins->preferences.insert("printer.host", "127.0.0.1");
        _plugins->preferences.insert("printer.port", printer.serverPort());
        _plugins->preferences.insert("printer.width", 48);
        auto* view = _show();
        await(view->print());
        // The end of print() doesn't mean that the server has read everything; the closed
        // connection does.
        QVERIFY(t::waitUntil([&] { return closed; }));
        // The width of 48 set in the preferences is the number of columns the receipt is laid out
        // in.
        QCOMPARE(received, ReceiptPrinter::encode(view->receipt().toLines(48, QStringLiteral("UZS"))));
        QCOMPARE(ui::ToastArea::of(view)->text(), kestrova::tr("printed"));
        QVERIFY(!ui::ToastArea::of(view)->isError());
    }

    void printFailureIsReported() {
        quint16 port = 0;
        {
            // The system picks a free port, and the end of this block closes it again, so the
            // connection is refused.
            QTcpServer probe; // free a moment ago, nothing listening now
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        _plugins->preferences.insert("printer.host", "127.0.0.1");
        _plugins->preferences.insert("printer.port", port);
        auto* view = _show();
        await(view->print());
        QVERIFY(ui::ToastArea::of(view)->isError());
        QVERIFY(ui::ToastArea::of(view)->text().startsWith(kestrova::tr("printer_error") + ": 127.0.0.1:"));
        QVERIFY(view->isVisible()); // the view stays for another try
    }

    void shareGivesPlainTextOfFortyColumns() {
        auto* view = _show();
        await(view->share());
        QCOMPARE(_plugins->shared.size(), 1);
        QCOMPARE(_plugins->shared.first().value("method").toString(), QStringLiteral("shareText"));
        const QString text = _plugins->shared.first().value("text").toString();
        QVERIFY(!text.contains(ReceiptPrinter::boldMarker));
        QStringList expected = view->receipt().toLines(40, QStringLiteral("UZS"));
        // The expected lines still carry the bold markers meant for the printer, which the shared
        // text must not have.
        for (QString& line : expected) line.remove(ReceiptPrinter::boldMarker.toString());
        QCOMPARE(text, expected.join('\n'));
        QVERIFY(text.contains(QStringLiteral("Gulzor Flowers")));
    }

private:
    // Opens the view through showSaleDone() and returns while it is still open. The cash of 200000
    // for 150000 puts change on the receipt.
    SaleDone* _show() {
        // The flag lives on the heap because the coroutine outlasts this function; it is deleted
        // there once the view has closed.
        bool* never = new bool(false);
        spawn([](QWidget* ctx, bool* done) -> QCoro::Task<> {
            auto shown = showSaleDone(ctx, _receipt({ReceiptPayment{"Cash", 150000, 200000.0}}), false);
            co_await std::move(shown);
            *done = true;
            delete done;
        }(_nav, never));
        QWidget* view = nullptr;
        t::waitUntil([&] { return (view = t::findByName(_win.get(), "saleDone")) && view->isVisible(); });
        return static_cast<SaleDone*>(view);
    }

    std::unique_ptr<PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
};

// The tests create windows, so they need the full application object that QTEST_MAIN sets up.
QTEST_MAIN(TestSaleDone)
#include "tst_saledone.moc"
