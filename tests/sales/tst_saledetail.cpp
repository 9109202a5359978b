// The sale detail against the development server: the layout it picks by its size, the actions it
// offers by the sale's state in each layout, the receipt printed again over TCP, a return from the
// desktop page followed by a reload and a sync, and a return made without network, which keeps the
// return actions away until it has left the queue.
#include "SalesFixture.h"
#include "Scripts.h"
#include "core/Language.h"

#include "core/Format.h"
#include "core/Tr.h"
#include "sales/SaleRecord.h"
#include "sales/detail/SaleDetailScreen.h"
#include "sales/detail/SaleDocumentPage.h"
#include "sales/detail/SaleReturnPage.h"
#include "shell/SplitView.h"
#include "ui/controls/Toggles.h"

#include <QListView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

using Layout = SaleDetailScreen::Layout;

// A completed sale whose one line was sold without a variant: nothing of it can go back.
QJsonObject _noVariantSale() {
    return json(R"({"id": "sale-nv", "number": "1099", "status": "completed",
        "createdAt": "2026-12-15T09:00:00.000Z", "locationId": "loc1",
        "items": [{"id": "si-nv", "productName": "Упаковка", "quantity": 1, "unitPrice": 5000, "total": 5000}],
        "payments": [{"paymentMethodId": "pm1", "paymentMethod": {"type": "cash", "name": "Наличные"}, "amount": 5000}],
        "returns": [], "subtotal": 5000, "discount": 0, "total": 5000})");
}

} // namespace

class TestSaleDetail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void cleanup() { _f.reset(); }

    // How the screen is placed decides its layout; while loading it is the phone page.
    void layout_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("place"); // "pane", or a page's maximum width ("0": unbounded)
        QTest::addColumn<int>("layout");
        QTest::newRow("the pane of a split view at 1 280") << 1280 << "pane" << int(Layout::card);
        QTest::newRow("a page of 840 on a desktop window") << 1280 << "840" << int(Layout::phone);
        QTest::newRow("an unbounded page on a desktop window") << 1280 << "0" << int(Layout::page);
        QTest::newRow("an unbounded page on a narrow window") << 860 << "0" << int(Layout::phone);
    }
    void layout() {
        QFETCH(int, window);
        QFETCH(QString, place);
        QFETCH(int, layout);
        start(window);
        SaleDetailScreen* screen = open("sale-d2", place);
        QVERIFY(screen);
        QVERIFY(ut::waitUntil([&] { return screen->sale().has_value(); }));
        ut::settle();
        QCOMPARE(int(screen->shownLayout()), layout);
    }

    void loadingAndFailure() {
        start(860);
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        // The answer is held long enough for the loading state to be seen on a busy machine.
        dev::Script held = oneShot(dev::Script::Action::Delay);
        held.delayMs = 2000;
        _f->app->server().script("GET", "/sales/nowhere", held);
        SaleDetailScreen* screen = open("nowhere", "0");
        QVERIFY(screen);
        // While loading: the phone page titled "sale", without a print button.
        QCOMPARE(int(screen->shownLayout()), int(Layout::phone));
        QVERIFY(ut::findByText(screen, kestrova::tr("sale")));
        QVERIFY(!_f->find("saleBarPrint"));
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 1; }));
        ut::settle();
        QCOMPARE(_f->text("saleError"), QStringLiteral("Sale not found"));
    }

    // What each sale offers, in each of the three layouts.
    void actions_data() {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<bool>("canReturn");
        QTest::addColumn<bool>("canUndo");
        QTest::newRow("completed") << "sale-d1" << true << false;
        QTest::newRow("partly returned with lines left") << "sale-d2" << true << true;
        QTest::newRow("returned") << "sale-d3" << false << true;
        QTest::newRow("a line without a variant") << "sale-nv" << false << false;
    }
    void actions() {
        QFETCH(QString, sale);
        QFETCH(bool, canReturn);
        QFETCH(bool, canUndo);
        for (const QString& place : {QStringLiteral("840"), QStringLiteral("0"), QStringLiteral("pane")}) {
            start(1280);
            SaleDetailScreen* screen = open(sale, place);
            QVERIFY(screen);
            QVERIFY(ut::waitUntil([&] { return screen->sale().has_value(); }));
            ut::settle();
            QVERIFY2(_f->find("salePrint"), qPrintable(place));
            QVERIFY2((_f->find("saleReturn") != nullptr) == canReturn, qPrintable(place));
            if (place == u"pane") {
                // The card offers the rest through its menu.
                QVERIFY(_f->press("saleMenu"));
                QWidget* menu = ui::Navigator::of(screen)->top()->content();
                QVERIFY(ut::findByText(menu, kestrova::tr("print_receipt")));
                QCOMPARE(ut::findByText(menu, kestrova::tr("exchange")) != nullptr, canReturn);
                QCOMPARE(ut::findByText(menu, kestrova::tr("undo_return")) != nullptr, canUndo);
                ui::Navigator::of(screen)->top()->close();
            } else {
                QVERIFY2((_f->find("saleExchange") != nullptr) == canReturn, qPrintable(place));
                QVERIFY2((_f->find("saleUndo") != nullptr) == canUndo, qPrintable(place));
            }
            _f.reset();
        }
    }

    // The desktop page's money: the change of a cash sale paid with more than its total; the phone
    // page shows what was paid. Discounts: a hyphen on the phone page, U+2212 elsewhere.
    void money() {
        start(1280);
        SaleDetailScreen* page = open("sale-d4", "0");
        QVERIFY(ut::waitUntil([&] { return page->sale().has_value(); }));
        ut::settle();
        const QString c = Session::instance().currency();
        QCOMPARE(paidIn(*page->sale()), 200000.0);
        QCOMPARE(changeDue(*page->sale(), 199000), 1000.0);
        QVERIFY(ut::findByText(_f->find("saleDocPayments"), formatMoney(200000.0, c)));
        QVERIFY(ut::findByText(_f->find("saleDocChange"), formatMoney(1000.0, c)));
        QVERIFY(ut::findByText(_f->find("saleDocumentPage"), formatMinusMoney(10000, c)));
        _f.reset();

        start(860);
        SaleDetailScreen* phone = open("sale-d4", "0");
        QVERIFY(ut::waitUntil([&] { return phone->sale().has_value(); }));
        ut::settle();
        QVERIFY(ut::findByText(_f->find("salePaymentRow"), formatMoney(199000.0, c)));
        QVERIFY(ut::findByText(_f->find("salePhonePage"), "-" + formatMoney(10000.0, c)));
        QVERIFY(!_f->find("saleDocChange"));
        // Two payments adding up to the total leave no change.
        QCOMPARE(changeDue(json(R"({"payments": [{"amount": 500}, {"amount": 300, "tenderedAmount": 500}]})"), 1000),
                 0.0);
    }

    // The receipt goes to the configured printer; without a host nothing is opened.
    void print_data() {
        QTest::addColumn<QString>("host"); // "listen": the loopback server; "refused": a port nobody listens on
        QTest::addColumn<QString>("toast");
        QTest::newRow("printed") << "listen" << kestrova::tr("printed");
        QTest::newRow("no printer") << "   " << kestrova::tr("no_printer");
        QTest::newRow("refused") << "refused" << kestrova::tr("printer_error") + ": 127.0.0.1:";
    }
    void print() {
        QFETCH(QString, host);
        QFETCH(QString, toast);
        start(860);
        QTcpServer printer;
        QVERIFY(printer.listen(QHostAddress::LocalHost));
        QByteArray received;
        int connections = 0;
        connect(&printer, &QTcpServer::newConnection, &printer, [&] {
            ++connections;
            QTcpSocket* socket = printer.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&, socket] { received += socket->readAll(); });
        });
        quint16 port = printer.serverPort();
        if (host == u"refused") {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        _f->plugins->preferences.insert("printer.host", host == u"listen" || host == u"refused" ? "127.0.0.1" : host);
        _f->plugins->preferences.insert("printer.port", int(port));
        SaleDetailScreen* screen = open("sale-d1", "0");
        QVERIFY(ut::waitUntil([&] { return screen->sale().has_value(); }));
        QVERIFY(_f->press("salePrint"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text().startsWith(toast); }));
        if (host == u"listen") {
            QVERIFY(ut::waitUntil([&] { return received.contains("1001"); }));
        } else {
            QCOMPARE(connections, 0);
            QVERIFY(received.isEmpty());
        }
    }

    // A return from the desktop page, opened by the pane's card: the page covers list and pane,
    // the service gets the ticked lines, the card reloads the sale and the till's data is synced.
    void returnFromDesktopPage() {
        start(1280);
        SaleDetailScreen* card = open("sale-d1", "pane");
        QVERIFY(ut::waitUntil([&] { return card->sale().has_value(); }));
        ut::settle();
        QCOMPARE(int(card->shownLayout()), int(Layout::card));
        const auto syncedBefore = Store::instance().syncedAt();
        QVERIFY(_f->press("saleReturn"));
        QVERIFY(ut::waitUntil([&] { return _f->find("saleReturnPage"); }));
        // Pushed on the stack that holds the split view, not in the pane.
        QCOMPARE(ui::Navigator::of(_f->find("saleReturnPage")), _f->nav);
        QVERIFY(_f->press("returnPageTick_si-d2"));
        QVERIFY(_f->press("returnPageMinus_si-d2"));
        QVERIFY(_f->press("returnPageSubmit"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("saleReturnPage"); }));
        const QList<dev::LoggedRequest> posts = _f->posts("/sales/sale-d1/return");
        QCOMPARE(posts.size(), 1);
        QJsonObject sent = posts.first().object();
        QVERIFY(!sent.take("clientId").toString().isEmpty());
        QCOMPARE(sent, json(R"({"reason": "not_satisfied", "refundMethodId": "pm1",
                                "items": [{"orderItemId": "si-d2", "variantId": "v1017", "quantity": 2}]})"));
        QVERIFY(ut::waitUntil([&] { return card->sale() && !saleList(*card->sale(), "returns").isEmpty(); }));
        QVERIFY(ut::waitUntil([&] { return Store::instance().syncedAt() != syncedBefore; }));
        ut::settle();
        QVERIFY(_f->find("saleCardReturn"));
    }

    // The service's reads of the sale still answer it as it was before the return: the card
    // shows it as the return's answer left it.
    void returnShowsWhateverTheReadsLag() {
        start(1280);
        SaleDetailScreen* card = open("sale-d1", "pane");
        QVERIFY(ut::waitUntil([&] { return card->sale().has_value(); }));
        ut::settle();
        _f->app->server().script("GET", "/sales/sale-d1", answerScript(200, *card->sale()));
        QVERIFY(_f->press("saleReturn"));
        QVERIFY(ut::waitUntil([&] { return _f->find("saleReturnPage"); }));
        QVERIFY(_f->press("returnPageTick_si-d2"));
        QVERIFY(_f->press("returnPageSubmit"));
        QVERIFY(ut::waitUntil([&] { return card->sale() && !saleList(*card->sale(), "returns").isEmpty(); }));
        QCOMPARE(saleStatusOf(*card->sale()), QString("partial_return"));
    }

    // Offline: the return waits in the queue and the screen offers no second one until the queue
    // has delivered it; then it shows the service's record with what is left.
    void offlineReturn() {
        start(860);
        SaleDetailScreen* screen = open("sale-d1", "0");
        QVERIFY(ut::waitUntil([&] { return screen->sale().has_value(); }));
        ut::settle();
        _f->app->server().script("POST", "/sales/sale-d1/return", always(dev::Script::Action::Drop));
        QVERIFY(_f->press("saleReturn"));
        QVERIFY(ut::waitUntil([&] { return _f->find("returnDialog"); }));
        QVERIFY(_f->press("returnQty_si-d1Plus"));
        QVERIFY(_f->press("returnSubmit"));
        QVERIFY(ut::waitUntil([&] { return screen->writeQueued() && screen->sale().has_value(); }));
        ut::settle();
        QCOMPARE(Offline::instance().queue().size(), 1);
        QVERIFY(_f->find("saleQueued"));
        QVERIFY(_f->find("salePrint"));
        QVERIFY(!_f->find("saleReturn"));
        QVERIFY(!_f->find("saleExchange"));
        QVERIFY(!_f->find("saleUndo"));

        _f->app->server().clearScripts();
        const int loads = screen->loads();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        QVERIFY(ut::waitUntil([&] { return screen->loads() > loads && !screen->writeQueued(); }));
        ut::settle();
        QVERIFY(!_f->find("saleQueued"));
        QVERIFY(_f->find("saleReturn"));
        QVERIFY(_f->find("saleUndo"));
        QCOMPARE(saleList(*screen->sale(), "returns").size(), 1);
    }

    // While a return, an undo or an exchange goes out, its dialog or page holds: the trigger and
    // the sale's own actions are greyed, a tap outside, Escape or back leave it where it is. Closed
    // anyway, what follows the write still runs: the sale is read again and the till is synced.
    void aWriteHoldsAndWhatFollowsRuns_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("choose");
        QTest::addColumn<QString>("submit");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("greyed"); // the screen's other write controls
        // clang-format off
        QTest::addRow("return dialog")
            << 860 << "sale-d1" << "saleReturn" << "returnDialog" << QStringList{"returnQty_si-d1Plus"}
            << "returnSubmit" << "/return" << QStringList{"returnCancel"};
        // Its exchange segment too: the same lines would go back twice.
        QTest::addRow("return page")
            << 1280 << "sale-d1" << "saleReturn" << "saleReturnPage" << QStringList{"returnPageTick_si-d2"}
            << "returnPageSubmit" << "/return"
            << QStringList{"returnPageSwitch", "returnPageCancel", "returnPageBack"};
        QTest::addRow("exchange page")
            << 860 << "sale-d1" << "saleExchange" << "exchangeScreen"
            << QStringList{"exchangeBack_si-d1Plus", "pick"} << "exchangeSubmit" << "/exchange" << QStringList{};
        QTest::addRow("undo dialog")
            << 860 << "sale-d2" << "saleUndo" << "undoDialog" << QStringList{}
            << "undoSubmit" << "/undo-return" << QStringList{"undoCancel"};
        // clang-format on
    }
    void aWriteHoldsAndWhatFollowsRuns() {
        QFETCH(int, window);
        QFETCH(QString, sale);
        QFETCH(QString, action);
        QFETCH(QString, screen);
        QFETCH(QStringList, choose);
        QFETCH(QString, submit);
        QFETCH(QString, path);
        QFETCH(QStringList, greyed);
        start(window);
        SaleDetailScreen* detail = open(sale, "0");
        QVERIFY(ut::waitUntil([&] { return detail->sale().has_value(); }));
        ut::settle();
        QVERIFY(_f->press(action));
        QVERIFY(ut::waitUntil([&] { return _f->find(screen); }));
        ut::settle();
        for (const QString& name : choose) {
            if (name == u"pick") {
                QVERIFY(_f->press("exchangeAdd"));
                QVERIFY(ut::waitUntil([&] { return _f->find("itemPicker") != nullptr; }));
                QWidget* picker = _f->find("itemPicker");
                ut::type(ut::findByName(picker, "itemPickerSearch"), "pink floyd 50");
                auto* list = ut::findByName<QListView>(picker, "itemPickerList");
                QVERIFY(ut::waitUntil([&] { return list->model()->rowCount() == 1; }));
                ut::settle();
                QVERIFY(ut::click(list->viewport(), list->visualRect(list->model()->index(0, 0)).center()));
                QVERIFY(ut::waitUntil([&] { return _f->find("itemPicker") == nullptr; }));
                ut::settle();
            } else {
                QVERIFY(_f->press(name));
            }
        }
        const QString route = "/sales/" + sale + path;
        _f->app->server().script("POST", route, delayScript(3000));
        _f->app->server().clearLog();
        const auto syncedBefore = Store::instance().syncedAt();
        QWidget* shown = _f->find(screen);
        ui::Route* held = ui::Route::of(shown);
        QVERIFY(_f->press(submit));

        QVERIFY(!_f->find(submit)->isEnabled());
        for (QWidget* w : detail->findChildren<QWidget*>(action))
            QVERIFY(!w->isEnabled());
        if (held->kind() == ui::Route::Kind::Modal) ut::click(held->frame(), QPoint(5, 5));
        ut::key(_f->win.get(), Qt::Key_Escape);
        ut::key(_f->win.get(), Qt::Key_Back);
        if (QWidget* back = _f->find("returnPageBack")) ut::click(back);
        ut::settle();
        QVERIFY(_f->find(screen) == shown && shown->isVisible());

        // Closed another way while its write runs: the sale is still read again and the till synced.
        held->close();
        QVERIFY(ut::waitUntil([&] { return !_f->find(screen); }));
        QVERIFY(ut::waitUntil([&] {
            const QList<dev::LoggedRequest> posts = _f->app->server().log("POST", route);
            return !posts.isEmpty() && posts.last().status / 100 == 2;
        }));
        QVERIFY(ut::waitUntil([&] {
            const QList<dev::LoggedRequest> log = _f->app->server().log();
            bool posted = false;
            for (const dev::LoggedRequest& r : log) {
                posted = posted || (r.method == u"POST" && r.route == route);
                if (posted && r.method == u"GET" && r.route == "/sales/" + sale) return true;
            }
            return false;
        }));
        QVERIFY(ut::waitUntil([&] { return Store::instance().syncedAt() != syncedBefore; }));
        QVERIFY(ut::waitUntil([&] { return detail->sale().has_value(); }));
        QCOMPARE(_f->app->server().log("POST", route).size(), 1);
        // The sale's actions are offered again once it is shown as the service now has it.
        ut::settle();
        for (QWidget* w : detail->findChildren<QWidget*>("salePrint"))
            QVERIFY(w->isEnabled());
    }

private:
    void start(int window) {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(window, 900));
        _f->useDemoSales();
        _f->putSale(_noVariantSale());
    }

    // Opens the detail in a split view's pane ("pane") or as a page at most `place` pixels wide.
    SaleDetailScreen* open(const QString& id, const QString& place) {
        if (place == u"pane") {
            QWidget* list = nullptr;
            _f->push([&list] {
                list = new QWidget;
                return new SplitView(QStringLiteral("sales"), list, 460);
            });
            if (!list) return nullptr;
            ui::spawn(SplitView::open(list, [id] { return new SaleDetailScreen(id); }, id));
        } else {
            const int width = place.toInt();
            _f->push([id] { return new SaleDetailScreen(id); }, width > 0 ? qreal(width) : ui::AppRoute::unlimited);
        }
        ut::settle();
        return ut::findByName<SaleDetailScreen>(_f->win.get(), "saleDetail");
    }

    std::unique_ptr<SalesFixture> _f;
};

QTEST_MAIN(TestSaleDetail)
#include "tst_saledetail.moc"
