// The desktop purchases table against the development server: the period queries (a January's
// previous month included), one search request for fast typing and none for blanks, the selection
// kept or moved to the first row, the side card's debt rows and total with extra costs, a foreign
// order's amounts in its own currency, an order without a supplier, a payment from the card, and
// a draft saved from the table selected once its page closes.
#include "PurchaseFixture.h"
#include "Scripts.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Tr.h"
#include "purchasing/PurchaseFormScreen.h"
#include "purchasing/list/PurchasesPc.h"
#include "purchasing/list/PurchasesScreen.h"
#include "purchasing/suppliers/PaymentDialog.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// Checks the desktop table in a 1280 by 900 window: its queries, its selection and the side card
// that follows the selection. Tests seed orders and supplier ledger rows on the server, open the
// screen with _show(), then use either the table's setters through _pc() or real clicks and
// typing. Orders, balances and order details arrive at different times, so the tests wait for the
// value or widget they need instead of for one common signal. _show() clears the request log, and
// _reads() picks out the table's own requests by their limit of 200. The fixture and the clock are
// reset after each test.
class TestPurchasesPc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<PurchaseFixture>();
        QVERIFY(_f->start(1280, 900));
        setLanguage(QStringLiteral("en"));
    }
    void cleanup() {
        _f.reset();
        // The clock is set globally by periodQueries(); left fixed, it would date the orders of
        // the tests that follow.
        Clock::reset();
    }

    void periodQueries() {
        // In January the previous month lies in another year, which a plain "month minus one"
        // would get wrong.
        Clock::setForTests(QDateTime(QDate(2027, 1, 9), QTime(10, 0)));
        QVERIFY(_show());
        QCOMPARE(_reads().size(), 1);
        // The table opens on the current month: it is asked for from its first day, with no "to"
        // at all.
        QCOMPARE(_reads().first().query, (QMap<QString, QString>{
                                             {"locationId", "loc1"}, {"page", "1"}, {"limit", "200"}, {"from", "2027-01-01"}}));
        // With the clock at 9 January 2027, `prev` is the whole of December 2026, up to its last
        // second. `quarter` is the current month and the two before it, so it starts on 1 November
        // and not at the calendar quarter's 1 January. Empty strings stand for a key that must not
        // be sent.
        const struct {
            PoPeriod period;
            QString from, to;
        } cases[] = {{PoPeriod::prev, "2026-12-01", "2026-12-31T23:59:59"},
                     {PoPeriod::quarter, "2026-11-01", ""},
                     {PoPeriod::all, "", ""}};
        for (const auto& c : cases) {
            // Taken afresh for each case, so that each change of period is held to exactly one
            // more read.
            const int before = int(_reads().size());
            _pc()->setPeriod(c.period);
            QVERIFY(ut::waitUntil([&] { return _reads().size() == before + 1 && !_pc()->loading(); }));
            const QMap<QString, QString> q = _reads().last().query;
            QCOMPARE(q.value("from"), c.from);
            QCOMPARE(q.value("to"), c.to);
            // value() gives an empty string both for a missing key and for an empty one;
            // contains() makes sure that an unused bound is left out and not sent blank.
            QCOMPARE(q.contains("from"), !c.from.isEmpty());
            QCOMPARE(q.contains("to"), !c.to.isEmpty());
        }
        // The status and supplier filters go as they are.
        _pc()->setStatus(QString("sent"));
        QVERIFY(ut::waitUntil([&] { return _reads().last().query.value("status") == "sent" && !_pc()->loading(); }));
        _pc()->setSupplier(QString("sup2"));
        QVERIFY(ut::waitUntil([&] { return _reads().last().query.value("supplierId") == "sup2" && !_pc()->loading(); }));
        // Choosing a supplier keeps the status chosen before: the filters add up.
        QCOMPARE(_reads().last().query.value("status"), QStringLiteral("sent"));
    }

    // Four letters typed quickly give one request, with the text as typed; blanks send no search.
    void searchAfterTyping() {
        // "flor" occurs in this order's supplier name and nowhere in the other order, so the
        // search has one match.
        _insert("PO-1", "draft", QJsonObject{{"id", "sup2"}, {"name", "Flora Import"}});
        _insert("PO-2", "draft", QJsonObject{{"id", "sup1"}, {"name", "Gulbog' Agro"}});
        QVERIFY(_show());
        auto* search = ut::findByName<ToolbarSearch>(_f->win.get(), "purchasesPcSearch");
        // The starting point for the load counts below, which are relative because the opening has
        // already loaded the table.
        const int loads = _pc()->loads();
        // Keystrokes closer together than the delay, however busy the machine.
        for (const QChar c : QStringLiteral("flor"))
            search->lineEdit()->insert(QString(c));
        QVERIFY(ut::waitUntil([&] { return _pc()->loads() == loads + 1; }));
        // The opening read and one search. A request for each letter would have made five.
        QCOMPARE(_reads().size(), 2);
        QCOMPARE(_reads().last().query.value("search"), QStringLiteral("flor"));
        QCOMPARE(_pc()->rows().size(), 1);
        QCOMPARE(_pc()->rows().first().value("number").toString(), QStringLiteral("PO-1"));
        // Clearing and the three spaces all change the text, yet none of it may reach the server
        // as a search.
        search->lineEdit()->clear();
        for (int i = 0; i < 3; ++i)
            search->lineEdit()->insert(QStringLiteral(" "));
        // A blank search ends in a read without "search" (a reload meanwhile may add a read).
        QVERIFY(ut::waitUntil(
            [&] { return _pc()->loads() >= loads + 2 && !_reads().last().query.contains("search"); }));
        // Both orders are back, so the blank text no longer filters the table.
        QCOMPARE(_pc()->rows().size(), 2);
    }

    void selection() {
        // The smaller last argument makes PO-1 the newer order, so it comes first and is selected
        // on opening.
        const QString a = _insert("PO-1", "draft", {}, 1);
        const QString b = _insert("PO-2", "sent", {}, 2);
        QVERIFY(_show());
        QCOMPARE(_pc()->selectedId(), std::optional<QString>(a)); // the newest first
        // A read of the list that lands meanwhile (the cached page checked again) redraws the rows:
        // the click goes to the row on screen once there is one.
        QVERIFY(ut::waitUntil([&] {
            QWidget* row = _f->find("purchaseRow_" + b);
            return row && ut::click(row) && _pc()->selectedId() == std::optional<QString>(b);
        }));
        _pc()->setStatus(QString("sent"));
        QVERIFY(ut::waitUntil([&] { return _pc()->rows().size() == 1 && !_pc()->loading(); }));
        // PO-2 passes the new filter, so the selection stays on it.
        QCOMPARE(_pc()->selectedId(), std::optional<QString>(b));
        _pc()->setStatus(QString("draft"));
        // The old and the new list both hold one row, so the count alone cannot tell them apart;
        // loading() has to.
        QVERIFY(ut::waitUntil([&] { return _pc()->rows().size() == 1 && !_pc()->loading(); }));
        // PO-2 is no longer listed, so the selection moves to the first row, which is PO-1.
        QCOMPARE(_pc()->selectedId(), std::optional<QString>(a));
        _pc()->setStatus(QString("canceled"));
        QVERIFY(ut::waitUntil([&] { return _pc()->rows().isEmpty() && !_pc()->loading(); }));
        // With no rows there is nothing to move to: the selection is empty, and the card goes with
        // it.
        QVERIFY(!_pc()->selectedId());
        ut::settle();
        QVERIFY(!_f->find("purchaseCard"));
        QCOMPARE(_f->label("purchasesPcMessage"), kestrova::tr("no_purchases"));
    }

    void cardWithDebtAndExtras() {
        // Purchases raise the debt and payments lower it: 900000 − 250000 = 650000.
        _ledger("sup1", "purchase", 900000);
        _ledger("sup1", "payment", 250000);
        _insert("PO-7", "partial", QJsonObject{{"id", "sup1"}, {"name", "Gulbog' Agro"}}, 0,
                QJsonObject{{"total", 100000}, {"extraCostsTotal", 20000}, {"items", _lines()}});
        QVERIFY(_show());
        // The balances are not part of the orders' answer, so the debt rows can appear later than
        // the card itself.
        QVERIFY(ut::waitUntil([&] { return !_pc()->balances().isEmpty() && _f->find("purchaseCardDebtStrong"); }));
        QCOMPARE(_fact("purchaseCardSum"), formatMoney(100000.0, "UZS"));
        QCOMPARE(_fact("purchaseCardExtras"), formatMoney(20000.0, "UZS"));
        // 100000 for the goods + 20000 of extra costs = 120000; the order's "total" does not
        // include the extras.
        QCOMPARE(_fact("purchaseCardTotal"), formatMoney(120000.0, "UZS"));
        QCOMPARE(_fact("purchaseCardDebt"), formatMoney(650000.0, "UZS"));
        QCOMPARE(_fact("purchaseCardDebtStrong"), formatMoney(650000.0, "UZS"));
        QCOMPARE(_f->label("purchaseCardSupplierName"), QStringLiteral("Gulbog' Agro"));
        // A line without "quantityReceived" shows what was ordered; one with 0 shows 0.
        auto* lines = ut::findByName<MiniTable>(_f->win.get(), "purchaseCardLines");
        QCOMPARE(lines->text(0, 1), QStringLiteral("5 pcs"));
        // 4 were ordered and 0 received. Treating 0 like a missing value would show "4 pcs" here.
        QCOMPARE(lines->text(1, 1), QStringLiteral("0 pcs"));
        // The line's cost price, shown without a currency.
        QCOMPARE(lines->text(0, 2), QStringLiteral("12 000"));
    }

    void settledSupplierAndNoSupplier() {
        // 100 bought and 400 paid leaves the supplier 300 ahead, a balance below zero.
        _ledger("sup2", "purchase", 100);
        _ledger("sup2", "payment", 400);
        const QString withSupplier = _insert("PO-1", "sent", QJsonObject{{"id", "sup2"}, {"name", "Flora Import"}}, 1);
        // The newer of the two, so the table opens with the order that has no supplier.
        const QString without = _insert("PO-2", "draft", {}, 0);
        QVERIFY(_show());
        QVERIFY(ut::waitUntil([&] { return _f->find("purchaseCard") && !_f->find("purchaseCardSupplier"); }));
        QVERIFY(!_f->find("purchaseCardDebt"));
        // Without a supplier there is nobody to pay, so the button is there but disabled.
        QVERIFY(!static_cast<ui::Button*>(_f->find("purchaseCardPay"))->isEnabled());
        Q_UNUSED(without);
        QVERIFY(ut::click(_f->find("purchaseRow_" + withSupplier)));
        QVERIFY(ut::waitUntil([&] { return _f->find("purchaseCardDebt") != nullptr; }));
        // The balance of −300 is shown as 0, not as a negative debt.
        QCOMPARE(_fact("purchaseCardDebt"), formatMoney(0.0, "UZS"));
        QCOMPARE(static_cast<FactRow*>(_f->find("purchaseCardDebt"))->valueWidget()->color(),
                 theme().colors.textSecondary);
        // The strong debt row is left out when nothing is owed, while the pay button stays enabled
        // for a supplier without debt.
        QVERIFY(!_f->find("purchaseCardDebtStrong"));
        QVERIFY(static_cast<ui::Button*>(_f->find("purchaseCardPay"))->isEnabled());
    }

    // A foreign order's amounts are its own currency's, in the table and in the card.
    void foreignOrder() {
        // The rate of 12650 is given so that a conversion into the local currency would show up as
        // a wildly different amount.
        _insert("PO-8", "sent", QJsonObject{{"id", "sup4"}, {"name", "Holland Direct"}}, 0,
                QJsonObject{{"currency", "USD"}, {"exchangeRate", 12650}, {"total", 173}, {"extraCostsTotal", 12}});
        QVERIFY(_show());
        QVERIFY(ut::waitUntil([&] { return !_pc()->details().isEmpty(); }));
        // With the currency's record its cents show: "173,00 USD".
        QVERIFY(ut::waitUntil([] { return CurrencyRates::instance().precisionOf("USD").has_value(); }));
        ut::settle();
        // Builds the expected text with the same direction marks the money format puts around a
        // foreign amount; without them the comparison fails although both look alike.
        const auto usd = [](const char* digits) {
            return QChar(0x202A) + QString(digits) + " USD" + QChar(0x202C);
        };
        // The table and the card are awaited separately, as each has to redraw once the currency's
        // precision is known.
        QVERIFY(ut::waitUntil([&] { return ut::findByText(_f->find("purchasesPcRows"), usd("173,00")); }));
        QVERIFY(ut::waitUntil([&] { return _fact("purchaseCardSum") == usd("173,00"); }));
        // 173 + 12 = 185, with the extra costs taken in the order's currency as well.
        QCOMPARE(_fact("purchaseCardTotal"), usd("185,00"));
    }

    void payFromTheCard() {
        _ledger("sup1", "purchase", 900000);
        _insert("PO-7", "sent", QJsonObject{{"id", "sup1"}, {"name", "Gulbog' Agro"}});
        QVERIFY(_show());
        // The strong row shows that the debt has loaded, so its later disappearance can be put
        // down to the payment.
        QVERIFY(ut::waitUntil([&] { return _f->find("purchaseCardDebtStrong") != nullptr; }));
        QVERIFY(_f->press("purchaseCardPay"));
        QVERIFY(ut::waitUntil([&] { return _f->find("paymentDialog") != nullptr; }));
        auto* dialog = static_cast<PaymentDialog*>(_f->find("paymentDialog"));
        QCOMPARE(dialog->supplierId(), QStringLiteral("sup1"));
        // The dialog first looks for shifts; the amount is typed once that is over.
        QVERIFY(ut::waitUntil([&] { return dialog->shiftsLooked(); }));
        // Exactly the debt of 900000, so the balance ends at 0.
        _f->type("payAmount", "900000");
        QVERIFY(_f->press("paySave"));
        // The card has to follow the new balance without the screen being opened again.
        QVERIFY(ut::waitUntil([&] { return _pc()->balances().value("sup1") == 0 && !_f->find("purchaseCardDebtStrong"); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("cu_sp_payment_added"));
    }

    // A draft saved from the table's new-order page is the selected order once the page closes,
    // its row marked and its card shown.
    void aSavedDraftIsSelected() {
        // Selected on opening, so the test can see the selection leave it for the new order.
        const QString older = _insert("PO-1", "sent", {}, 1);
        QVERIFY(_show());
        QCOMPARE(_pc()->selectedId(), std::optional<QString>(older));
        QVERIFY(_f->press("purchasesPcAdd"));
        // The form opens before its suppliers and currencies have loaded; both are needed before
        // an item is added and the draft saved.
        QVERIFY(ut::waitUntil(
            [&] {
                PurchaseFormScreen* f = _f->form();
                return f && !f->suppliers().isEmpty() && !f->currencies().isEmpty();
            },
            15000));
        QVERIFY(_f->addItem("Red Naomi", 0));
        QVERIFY(_f->press("poSaveDraft"));
        // One creation on the server and the form gone: the save has gone through and its page has
        // closed.
        QVERIFY(ut::waitUntil([&] { return _f->creations().size() == 1 && !_f->form(); }));
        // The new order's id and number are given by the server, so it is found as the order that
        // is not the older one.
        QString created, number;
        for (const QJsonValue& o : _f->serverOrders())
            if (o.toObject().value("id").toString() != older) {
                created = o.toObject().value("id").toString();
                number = o.toObject().value("number").toString();
            }
        // An empty id would make the row name below just "purchaseRow_" and end in an unclear
        // timeout.
        QVERIFY(!created.isEmpty());
        // The widgets are fetched anew on each poll, as the reload can replace the rows. The old
        // row must also have lost its mark, so that two rows are not selected at once.
        QVERIFY(ut::waitUntil([&] {
            auto* row = static_cast<TableRowTile*>(_f->find("purchaseRow_" + created));
            auto* old = static_cast<TableRowTile*>(_f->find("purchaseRow_" + older));
            return _pc()->selectedId() == std::optional<QString>(created) && row && row->isSelected() &&
                   old && !old->isSelected() && _f->find("purchaseCard") &&
                   _f->label("purchaseCardNumber") == number;
        }));
    }

private:
    QJsonArray _lines() {
        // The line totals, 60000 + 40000, match the order total of 100000 used with them. The
        // first line has no "quantityReceived" and the second has it at 0; the second also names a
        // new product instead of a variant.
        return QJsonDocument::fromJson(R"([ {"id": "l1", "variant": {"name": "60 cm", "product": {"name": "Rose"}}, "quantityOrdered": 5, "costPrice": 12000, "total": 60000}, {"id": "l2", "newProductName": "Eucalyptus", "quantityOrdered": 4, "quantityReceived": 0, "costPrice": 10000, "total": 40000}])")
            .array();
    }
    // An order made `daysAgo` days before now.
    QString _insert(const QString& number, const QString& status, const QJsonObject& supplier, int daysAgo = 0,
                    const QJsonObject& extra = {}) {
        // The last step in time is a minute: `daysAgo` 0 gives an order 60 seconds old, 1 gives
        // 120 and 2 gives 180. This keeps the orders in a known sequence and, being taken from
        // Clock, close to the time the screen works with.
        QJsonObject order{{"number", number},
                          {"status", status},
                          {"locationId", "loc1"},
                          {"currency", "UZS"},
                          {"total", 1000},
                          {"unitsCount", 3},
                          {"createdAt", Clock::now().addSecs(-60 - daysAgo * 60).toUTC().toString(Qt::ISODate)},
                          {"items", QJsonArray()}};
        // An empty object leaves out both keys, which is how a test asks for an order without a
        // supplier.
        if (!supplier.isEmpty()) {
            order.insert("supplier", supplier);
            order.insert("supplierId", supplier.value("id"));
        }
        // Merged last, so `extra` can replace any default, for example the total or the currency.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            order.insert(it.key(), it.value());
        return _f->app->server()
            .withData([&](dev::DevServer& s) { return s.insert("org1", "purchase_orders", order); })
            .value("id")
            .toString();
    }
    void _ledger(const QString& supplier, const QString& type, double amount) {
        // The order number is the same in all ledger rows, also for tests whose order is PO-7; the
        // balance depends on supplier, type and amount.
        _f->addLedgerRow(supplier, type, amount, "PO-1", 7200);
    }
    bool _show() {
        _f->app->server().clearLog();
        // As the lambda is a temporary, the navigator goes in as an argument, which the coroutine
        // keeps; a capture would dangle once it is suspended.
        spawn(
            [](ui::Navigator* nav) -> QCoro::Task<> {
                auto pushing = nav->push(new ui::AppRoute([] { return new PurchasesScreen; }));
                co_await std::move(pushing);
            }(_f->nav),
            QStringLiteral("purchases tab under test"));
        // "Not loading" is also true before the first load has begun, so at least one finished
        // load is required too.
        return ut::waitUntil([this] { return _pc() && !_pc()->loading() && _pc()->loads() >= 1; }) &&
               (ut::settle(), true);
    }
    PurchasesPc* _pc() const {
        auto* screen = static_cast<PurchasesScreen*>(_f->find("purchasesScreen"));
        // Null until the screen is found, so waiting code has to test the result before using it.
        return screen ? screen->pc() : nullptr;
    }
    // The table's reads (the phone list under it reads its own first page of 30).
    QList<dev::LoggedRequest> _reads() const {
        // Without this filter the phone list's requests would be counted too, and checks such as
        // "exactly one read" could not hold.
        QList<dev::LoggedRequest> out;
        for (const dev::LoggedRequest& r : _f->app->server().log("GET", "/purchase-orders"))
            if (r.query.value("limit") == "200") out.append(r);
        return out;
    }
    QString _fact(const QString& name) const {
        auto* row = static_cast<FactRow*>(_f->find(name));
        // A missing row gives a text that no amount equals, so QCOMPARE fails with a readable
        // message instead of the test crashing on a null pointer.
        return row ? row->valueWidget()->text() : QStringLiteral("<none>");
    }

    std::unique_ptr<PurchaseFixture> _f;
};

QTEST_MAIN(TestPurchasesPc)

#include "tst_purchasespc.moc"
