// The suppliers tab against the development server. Desktop: the number and sum of each supplier's
// orders without cancelled or supplier-less ones, a foreign order summed in its own currency, a
// failed ledger as a debt of 0 hidden by the debt filter, an overpaid supplier in green, the lists
// read before any ledger and at most six ledgers at a time, the selection kept across a reload.
// Phone: the search. Editor: a new supplier with only a name, an existing one with all five keys,
// an empty name refused.
#include "PurchaseFixture.h"
#include "Scripts.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/suppliers/SupplierEditScreen.h"
#include "purchasing/suppliers/SuppliersPc.h"
#include "purchasing/suppliers/SuppliersPcTable.h"
#include "purchasing/suppliers/SuppliersScreen.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Labels.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// Checks the suppliers tab and its editor through the widgets and through what the development
// server received and stored. A test calls _start first, because the window's width decides
// between the desktop table and the phone list. Orders, ledger rows and scripted answers have to
// be in the server before _show opens the tab, which reads them while loading. _cell and _clickRow
// go through the desktop model, so they need a wide window. _edit runs the editor in a coroutine
// that reports its end in _saved.
class TestSuppliersPc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // QtTest runs this after each test function, even one that a failed QVERIFY left early, so the
    // next _start begins without the earlier fixture.
    void cleanup() { _f.reset(); }

    void countsSumsAndDebts() {
        QVERIFY(_start(1280));
        _order("sup1", "received", 1000);
        _order("sup1", "draft", 500);
        // Neither this order nor the next may count: one is canceled, the other has no supplier.
        // What remains for sup1 is 1000 + 500 = 1500 in 2 orders.
        _order("sup1", "canceled", 9000);
        _order("", "draft", 7000);
        _order("sup4", "sent", 173, "USD");
        _ledger("sup1", "purchase", 1500);
        // 100 bought less 400 paid gives -300. The table cell shows that as 0, while the
        // supplier's details show 300 under the overpaid label.
        _ledger("sup2", "purchase", 100);
        _ledger("sup2", "payment", 400); // overpaid by 300
        _ledger("sup3", "purchase", 800);
        // The failure has to be scripted before _show. sup3 has 800 in its stored ledger, so a
        // debt of 0 can only come from the failed answer.
        _f->app->server().script("GET", "/suppliers/sup3/ledger",
                                 answerScript(500, QJsonObject{{"message", "down"}, {"statusCode", 500}}));
        QVERIFY(_show());
        SuppliersPc* pc = _pc();
        QCOMPARE(pc->ordersBySupplier().value("sup1").size(), 2);
        QVERIFY(!pc->ordersBySupplier().contains(""));
        QCOMPARE(_cell("sup1", 2), QStringLiteral("2"));
        QCOMPARE(_cell("sup1", 3), formatMoney(1500.0, "UZS"));
        // A foreign sum with the cents of its currency.
        QVERIFY(ut::waitUntil([] { return CurrencyRates::instance().precisionOf("USD").has_value(); }));
        // U+202A and U+202C are the Unicode marks that open and close a left-to-right run, so the
        // expected text contains them although they are invisible.
        QCOMPARE(_cell("sup4", 3), QChar(0x202A) + QString("173,00 USD") + QChar(0x202C));
        QCOMPARE(_cell("sup1", 4), formatMoney(1500.0, "UZS"));
        QCOMPARE(_cell("sup2", 4), formatMoney(0.0, "UZS"));
        QCOMPARE(_cell("sup3", 4), formatMoney(0.0, "UZS"));
        QCOMPARE(pc->debts().value("sup3"), 0.0);
        // Sorted by name: Eski Bozor, Flora Import, Gulbog' Agro, Holland Direct.
        QStringList order;
        for (const QJsonObject& s : pc->shown())
            order << s.value("id").toString();
        QCOMPARE(order, QStringList({"sup3", "sup2", "sup1", "sup4"}));
        // The lists first, every ledger after both.
        const QList<dev::LoggedRequest> log = _f->app->server().log();
        // Keeps the last position of a list request and the first of a ledger request. _show
        // cleared the log, so position 0 is the first request after that, and two list requests
        // put the last one at 1 or later.
        int lists = -1, firstLedger = -1;
        for (int i = 0; i < log.size(); ++i) {
            if (log.at(i).route == "/suppliers" || log.at(i).route == "/purchase-orders") lists = std::max(lists, i);
            if (log.at(i).route.endsWith("/ledger") && firstLedger < 0) firstLedger = i;
        }
        QVERIFY(lists >= 1 && firstLedger > lists);
        // Only a debt above 0 passes the filter: sup1 with 1500 stays, while sup2 at -300 and sup3
        // and sup4 at 0 go.
        pc->setDebtOnly(true);
        QCOMPARE(pc->shown().size(), 1);
        QCOMPARE(pc->shown().first().value("id").toString(), QStringLiteral("sup1"));
        // The first supplier of the service's list is selected; an overpaid one shows green.
        QCOMPARE(pc->selected()->value("id").toString(), QStringLiteral("sup1"));
        // The filter must be off before the click, because sup2 is not among the filtered rows.
        pc->setDebtOnly(false);
        ut::settle();
        QVERIFY(_clickRow("sup2"));
        ut::settle();
        QCOMPARE(_f->label("supplierDebtLabel"), kestrova::tr("sk_overpaid"));
        QCOMPARE(_f->label("supplierDebtAmount"), formatMoney(300.0, "UZS"));
        QCOMPARE(static_cast<ui::Label*>(_f->find("supplierDebtAmount"))->textStyle().color, supplierColors().paidInk);
        // A reload keeps the supplier selected.
        await(pc->_load());
        // The tab started on sup1, so finding sup2 here shows that the reload did not go back to
        // its initial choice.
        QCOMPARE(pc->selected()->value("id").toString(), QStringLiteral("sup2"));
    }

    void sixLedgersAtATime() {
        QVERIFY(_start(1280));
        _f->app->server().withData([](dev::DevServer& s) {
            for (int i = 0; i < 14; ++i)
                s.collection("org1", "suppliers").append(QJsonObject{{"id", QString("x%1").arg(i)}, {"name", "X"}});
            return true;
        });
        // Each answer is held for 150 ms, long enough for the polling below to see requests
        // overlap. The 4 demo suppliers and the 14 added ones are all slowed.
        for (int i = 1; i <= 4; ++i)
            _f->app->server().script("GET", QString("/suppliers/sup%1/ledger").arg(i), delayScript(150));
        for (int i = 0; i < 14; ++i)
            _f->app->server().script("GET", QString("/suppliers/x%1/ledger").arg(i), delayScript(150));
        // The rates the page follows are fresh already: only ledgers are in flight.
        await(CurrencyRates::instance().load());
        _f->app->server().clearLog();
        auto* pc = new SuppliersPc;
        pc->resize(1200, 800);
        int most = 0;
        // The condition doubles as the probe: each poll samples the requests in flight before it
        // asks whether the first load has ended.
        QVERIFY(ut::waitUntil([&] {
            most = std::max(most, Api::inFlightForTests());
            return pc->loads() == 1;
        }));
        QVERIFY(most <= SuppliersPc::ledgersInFlight);
        // Sampling can miss the peak, so the test demands just 2 at once, enough to show that the
        // ledgers are not read one after another.
        QVERIFY(most >= 2);
        // 4 + 14 = 18 suppliers, so the ledgers held back by the limit were read in the end too.
        QCOMPARE(pc->debts().size(), 18);
        delete pc;
    }

    void phoneSearch() {
        QVERIFY(_start(600));
        QVERIFY(_show());
        auto* screen = _screen();
        QVERIFY(!screen->pc());
        // The spaces around the number are part of the test: the search must still find sup2.
        _f->type("suppliersSearch", " +998 71 ");
        QCOMPARE(screen->shown().size(), 1);
        QCOMPARE(screen->shown().first().value("id").toString(), QStringLiteral("sup2"));
        QVERIFY(_f->find("supplierTile_sup2"));
        QVERIFY(!_f->find("supplierTile_sup1"));
        _f->type("suppliersSearch", "zzz");
        QCOMPARE(_f->label("suppliersMessage"), kestrova::tr("no_suppliers"));
    }

    void editorBodies() {
        QVERIFY(_start(600));
        // A new supplier sends its name only; an empty name is refused first.
        _edit(std::nullopt);
        QVERIFY(_f->press("supplierSave"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == kestrova::tr("name_required"); }));
        // The refused editor is still open and is used again here. The spaces around the name must
        // be gone from the body.
        _f->type("supplierName", "  Tulip House ");
        QVERIFY(_f->press("supplierSave"));
        QVERIFY(ut::waitUntil([&] { return _saved.has_value(); }));
        QCOMPARE(*_saved, true);
        // One request in all, so the press with the empty name sent nothing.
        QCOMPARE(_f->app->server().log("POST", "/suppliers").size(), 1);
        QCOMPARE(_f->app->server().log("POST", "/suppliers").first().object(), QJsonObject({{"name", "Tulip House"}}));
        QVERIFY(!_f->find("supplierActive"));
        // An existing one sends all five keys, the empty ones too.
        _edit(QJsonObject{{"id", "sup1"}, {"name", "Gulbog' Agro"}, {"phone", "+998"}, {"isActive", true}});
        QVERIFY(_f->find("supplierActive"));
        _f->type("supplierPhone", "");
        QVERIFY(_f->press("supplierActive"));
        QVERIFY(_f->press("supplierSave"));
        QVERIFY(ut::waitUntil([&] { return _saved.has_value(); }));
        QCOMPARE(_f->app->server().log("PATCH", "/suppliers/sup1").first().object(),
                 QJsonObject({{"name", "Gulbog' Agro"}, {"phone", ""}, {"email", ""}, {"notes", ""}, {"isActive", false}}));
        const QJsonObject stored = _f->app->server().withData(
            [](dev::DevServer& s) { return s.get("org1", "suppliers", "sup1").value_or(QJsonObject()); });
        QCOMPARE(stored.value("isActive"), QJsonValue(false));
    }

private:
    bool _start(int width) {
        _f = std::make_unique<PurchaseFixture>();
        if (!_f->start(width, 900)) return false;
        setLanguage(QStringLiteral("en"));
        return true;
    }
    // Puts an order straight into the server's data. An empty supplier is stored as JSON null, and
    // the creation time comes from the application's clock.
    void _order(const QString& supplier, const QString& status, double total, const QString& currency = "UZS") {
        _f->app->server().withData([&](dev::DevServer& s) {
            QJsonObject o{{"number", "PO"}, {"status", status}, {"locationId", "loc1"}, {"currency", currency},
                          {"total", total}, {"createdAt", Clock::now().toUTC().toString(Qt::ISODate)},
                          {"supplierId", supplier.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(supplier)}};
            return s.insert("org1", "purchase_orders", o);
        });
    }
    void _ledger(const QString& supplier, const QString& type, double amount) {
        _f->addLedgerRow(supplier, type, amount);
    }
    bool _show() {
        _f->app->server().clearLog();
        // The navigator is a parameter and not a capture: parameters live in the coroutine's
        // frame, while captures would die with the temporary lambda at the first suspension.
        spawn(
            [](ui::Navigator* nav) -> QCoro::Task<> {
                auto pushing = nav->push(new ui::AppRoute([] { return new SuppliersScreen; }));
                co_await std::move(pushing);
            }(_f->nav),
            QStringLiteral("suppliers tab under test"));
        // On the desktop the lists alone are not enough, so this also waits for a counted load of
        // the table. The settle after the comma runs only if the wait succeeded.
        return ut::waitUntil([this] {
                   SuppliersScreen* s = _screen();
                   return s && !s->loading() && (!s->pc() || s->pc()->loads() >= 1);
               }) &&
               (ut::settle(), true);
    }
    SuppliersScreen* _screen() const { return static_cast<SuppliersScreen*>(_f->find("suppliersScreen")); }
    SuppliersPc* _pc() const { return _screen() ? _screen()->pc() : nullptr; }
    QString _cell(const QString& id, int column) const {
        SuppliersPcModel* model = _pc()->model();
        const int row = model->rowOf(id);
        if (row < 0) return QStringLiteral("<none>");
        return model->index(row).data(SuppliersPcModel::CellsRole).toStringList().value(column);
    }
    bool _clickRow(const QString& id) const {
        QListView* list = _pc()->list();
        const int row = _pc()->model()->rowOf(id);
        return row >= 0 && ut::click(list->viewport(), list->visualRect(_pc()->model()->index(row)).center());
    }
    // _saved is emptied first, so that a wait on it cannot be satisfied by the editor opened
    // before.
    void _edit(std::optional<QJsonObject> supplier) {
        _saved.reset();
        spawn(
            [](TestSuppliersPc* self, QCoro::Task<std::optional<QJsonObject>> pushed) -> QCoro::Task<> {
                const std::optional<QJsonObject> saved = co_await std::move(pushed);
                self->_savedSupplier = saved;
                self->_saved = saved.has_value();
            }(this, openSupplierEditor(_f->root, supplier)),
            QStringLiteral("supplier editor under test"));
        ut::waitUntil([this] { return _f->find("supplierEdit") != nullptr; });
        ut::settle();
    }

    std::unique_ptr<PurchaseFixture> _f;
    // Empty while the editor is open, true once it closed with a supplier, false once it closed
    // without one.
    std::optional<bool> _saved;
    std::optional<QJsonObject> _savedSupplier; // the supplier the editor closed with
};

QTEST_MAIN(TestSuppliersPc)

#include "tst_supplierspc.moc"
