// The purchase form driven as a user drives it, against the development server: a foreign order
// with catalog lines, a new product and extra costs of both modes; which lines qualify and which
// typed texts block the save; the currency sheet; a planning prefill; save and receive online, offline
// and after a failed receiving.
#include "PurchaseFixture.h"
#include "Scripts.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "purchasing/CurrencySheet.h"
#include "purchasing/PurchaseOrder.h"
#include "ui/DatePicker.h"
#include "ui/Modals.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Text that does not parse gives an empty object rather than an error, so a slip in an expected
// body shows up as a failed comparison. Key order does not matter when two objects are compared,
// but the order of array elements does.
QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// Each slot runs on a newly started fixture. Slots named with the ending _data feed rows to the
// slot of the same name, which runs once per row, with init and cleanup around each run.
class TestPurchaseForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // A failed check here makes Qt Test skip the test function. English is set because some tests
    // compare labels with literal English text such as "Total: ".
    void init() {
        _f = std::make_unique<PurchaseFixture>();
        QVERIFY(_f->start());
        setLanguage(QStringLiteral("en"));
    }
    // Destroys the old fixture before init builds the next one. The assignment in init alone would
    // construct the new fixture while the old one still existed.
    void cleanup() { _f.reset(); }

    void foreignOrder() {
        QVERIFY(_f->open());
        QVERIFY(_f->choose("poSupplier", "Flora Import"));
        // The form opens in the shop's own currency, so the rate field is absent until a foreign
        // one is picked.
        QVERIFY(!_f->find("poRate"));
        QVERIFY(_f->pickCurrency("USD"));
        QCOMPARE(_f->text("poRate"), QStringLiteral("12650")); // the service's rate, suggested
        // A grouping blank and a decimal comma must both be understood: the body below carries
        // 12650.5.
        _f->type("poRate", "12 650,5");

        // The second argument selects the variant of the product: 0 gives v1001 and 1 gives v1002,
        // as the posted items confirm.
        QVERIFY(_f->addItem("Red Naomi", 0));
        QVERIFY(_f->addItem("Red Naomi", 1));
        _f->type("poLine0Qty", "10");
        _f->type("poLine0Cost", "1.20");
        QCOMPARE(_f->text("poLine0Cost"), QStringLiteral("1.20"));
        // The blanks around the 2 must not reach the request, which carries the number 2.
        _f->type("poLine1Qty", " 2 ");
        _f->type("poLine1Cost", "1500");
        QCOMPARE(_f->text("poLine1Cost"), QStringLiteral("1 500"));
        _f->type("poLine1Cost", "0.5"); // the 0 typed first empties the field; the point brings it back
        QCOMPARE(_f->text("poLine1Cost"), QStringLiteral("0.5"));
        // Restores the cost that the totals and the posted body below are computed from.
        _f->type("poLine1Cost", "1500");

        QVERIFY(_f->press("poAddNew"));
        ut::settle();
        // A new product's line starts with a quantity of 1, unlike the empty rate field of a
        // currency without a known rate.
        QCOMPARE(_f->text("poNew0Qty"), QStringLiteral("1"));
        _f->type("poNew0Name", "Пион Sarah");
        _f->type("poNew0Sku", "PS-1");
        _f->type("poNew0Price", "3.5");
        _f->type("poNew0Qty", "4");
        _f->type("poNew0Cost", "2");

        // Two rows are needed to cover both modes. The first is never switched and is posted as
        // by_quantity, so that is the mode a row starts with.
        QVERIFY(_f->press("poExtraAdd"));
        QVERIFY(_f->press("poExtraAdd"));
        ut::settle();
        _f->type("poExtra0Label", "Доставка");
        _f->type("poExtra0Amount", "30");
        _f->type("poExtra1Label", "Таможня");
        _f->type("poExtra1Amount", "12.5");
        QVERIFY(_f->press("poExtra1Mode"));
        // The choice appears some time after the press, so the test waits for its text before
        // clicking it. The namespace is spelled out because inside a QObject class a plain tr
        // would find QObject::tr.
        QVERIFY(ut::waitUntil([&] { return ut::findByText(_f->win.get(), kestrova::tr("extra_by_value")); }));
        QVERIFY(ut::click(ut::findByText(_f->win.get(), kestrova::tr("extra_by_value"))));
        ut::settle();
        QCOMPARE(_f->text("poExtra1Label"), QStringLiteral("Таможня")); // the mode changes, the texts stay
        QCOMPARE(_f->form()->draft().extras.at(1).mode, QStringLiteral("by_value"));

        // 10 x 1.2 + 2 x 1500 + 4 x 2, and 42.5 of extra costs.
        const double grand = 12 + 3000 + 8 + 42.5;
        // 3062.5 x 12650.5 = 38742156.25, which rounds to 38742156. The conversion is rounded
        // once, on the grand total, not line by line.
        const double converted = std::round(grand * 12650.5);
        QCOMPARE(_f->label("poExtraTotal"), "Extra costs: " + purchaseMoneyText(42.5, "USD"));
        QCOMPARE(_f->label("poTotal"), "Total: " + purchaseMoneyText(grand, "USD"));
        QCOMPARE(_f->label("poConverted"), "= " + formatMoney(converted, "UZS"));

        // Saving as a draft creates the order and closes the page; the result stays empty until
        // then, which is why the tests wait on it.
        QVERIFY(_f->press("poSaveDraft"));
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }));
        QCOMPARE(*_f->result, true);
        const QList<dev::LoggedRequest> posts = _f->creations();
        QCOMPARE(posts.size(), 1);
        // The whole body is compared, so an unexpected key fails as well. No expectedAt may appear
        // here, for instance, because no day was chosen.
        QCOMPARE(posts.first().object(), _json(R"({
            "locationId": "loc1", "supplierId": "sup2", "currency": "USD", "exchangeRate": 12650.5,
            "items": [{"variantId": "v1001", "quantityOrdered": 10, "costPrice": 1.2},
                      {"variantId": "v1002", "quantityOrdered": 2, "costPrice": 1500},
                      {"newProductName": "Пион Sarah", "newProductSku": "PS-1", "newProductPrice": 3.5,
                       "quantityOrdered": 4, "costPrice": 2}],
            "extraCosts": [{"label": "Доставка", "amount": 30, "mode": "by_quantity"},
                           {"label": "Таможня", "amount": 12.5, "mode": "by_value"}]})"));
        // A draft must not touch the stock, so no receiving may be among the logged requests.
        for (const dev::LoggedRequest& r : _f->app->server().log())
            QVERIFY(!r.route.endsWith("/receive"));

        // The service's record of it shows the same totals and conversion as the page did.
        const QJsonArray orders = _f->serverOrders();
        QCOMPARE(orders.size(), 1);
        const QJsonObject order = orders.first().toObject();
        QCOMPARE(order.value("status").toString(), QStringLiteral("draft"));
        QCOMPARE(order.value("number").toString(), QStringLiteral("PO-0001"));
        // 10 + 2 + 4 units, the new product's included.
        QCOMPARE(order.value("unitsCount").toDouble(), 16.0);
        QCOMPARE(poGrandTotal(order), grand);
        // An optional is compared exactly, not with the tolerance QCOMPARE gives plain doubles.
        // That works because both sides are rounded to whole units.
        QCOMPARE(poConvertedTotal(order, "UZS"), std::optional<double>(converted));
        // Delivery spread by quantity (10, 2, 4 of 16), customs by goods value (12, 3000, 8 of 3020).
        const QJsonArray lines = order.value("items").toArray();
        // The shares are per line, not per unit: about 18.80, 16.17 and 7.53, which add up to the
        // 42.5 of extra costs. The first is 18.75 of delivery plus 0.05 of customs.
        const double expected[] = {30.0 * 10 / 16 + 12.5 * 12 / 3020, 30.0 * 2 / 16 + 12.5 * 3000 / 3020,
                                   30.0 * 4 / 16 + 12.5 * 8 / 3020};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(lines.at(i).toObject().value("extraCost").toDouble(), expected[i]);
    }

    // Which quantities qualify a line, and which texts block the save with a mark on their field.
    void qualification_data() {
        QTest::addColumn<QString>("qty");      // of the first line
        QTest::addColumn<QString>("cost");     // of the first line
        QTest::addColumn<QString>("otherQty"); // of a second line; empty: none
        QTest::addColumn<QString>("toast");    // the refusal; empty: sent
        QTest::addColumn<QString>("marked");   // the field marked, and its error key
        QTest::addColumn<QString>("error");
        QTest::newRow("zero") << "0"
                              << ""
                              << ""
                              << "add_items_first"
                              << ""
                              << "";
        // A cost alone does not qualify a line: without a quantity it counts as not filled in.
        QTest::newRow("empty") << ""
                               << "5"
                               << ""
                               << "add_items_first"
                               << ""
                               << "";
        // A bad quantity is reported as such even when no line qualifies, and takes precedence
        // over the request to add items.
        QTest::newRow("only a decimal") << "2.5"
                                        << ""
                                        << ""
                                        << "po_fix_fields"
                                        << "poLine0Qty"
                                        << "po_qty_whole";
        // The good second line must not let the bad first one be dropped silently; the whole save
        // is refused.
        QTest::newRow("decimal beside a good line") << "2.5"
                                                    << ""
                                                    << "3"
                                                    << "po_fix_fields"
                                                    << "poLine0Qty"
                                                    << "po_qty_whole";
        QTest::newRow("negative beside a good line") << "-3"
                                                     << ""
                                                     << "3"
                                                     << "po_fix_fields"
                                                     << "poLine0Qty"
                                                     << "po_qty_whole";
        // Common number parsers read 1e3 as 1000, so the form has to refuse the notation itself.
        QTest::newRow("exponent beside a good line") << "1e3"
                                                     << ""
                                                     << "3"
                                                     << "po_fix_fields"
                                                     << "poLine0Qty"
                                                     << "po_qty_whole";
        QTest::newRow("price with an exponent") << "1"
                                                << "1e3"
                                                << ""
                                                << "po_fix_fields"
                                                << "poLine0Cost"
                                                << "po_price_bad";
        QTest::newRow("price nan") << "1"
                                   << "nan"
                                   << ""
                                   << "po_fix_fields"
                                   << "poLine0Cost"
                                   << "po_price_bad";
        QTest::newRow("price too long") << "1"
                                        << "12345678901234567"
                                        << ""
                                        << "po_fix_fields"
                                        << "poLine0Cost"
                                        << "po_price_bad";
        QTest::newRow("blanks around a quantity") << " 7 "
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "";
        // A zero is a valid way to leave a line out, unlike a fraction or a negative number, which
        // blocks the save.
        QTest::newRow("zero beside a good line: left out") << "0"
                                                           << ""
                                                           << "3"
                                                           << ""
                                                           << ""
                                                           << "";
    }
    // Rows that are refused try both buttons, check that the form is untouched, and then mend the
    // marked field and save. Rows that are accepted go straight to the save. Both paths meet at
    // the final checks, except for refusals without a marked field.
    void qualification() {
        QFETCH(QString, qty);
        QFETCH(QString, cost);
        QFETCH(QString, otherQty);
        QFETCH(QString, toast);
        QFETCH(QString, marked);
        QFETCH(QString, error);
        QVERIFY(_f->open());
        QVERIFY(_f->addItem("Red Naomi", 0));
        if (!otherQty.isEmpty()) {
            QVERIFY(_f->addItem("Red Naomi", 1));
            _f->type("poLine1Qty", otherQty);
        }
        _f->type("poLine0Qty", qty);
        _f->type("poLine0Cost", cost);
        // The cost field may regroup what is typed, as "1500" becomes "1 500", so the later check
        // compares with what the field showed and not with the typed text.
        const QString costShown = _f->text("poLine0Cost");
        // Saving a draft and receiving must refuse the same inputs with the same message.
        for (const char* button : {"poSaveDraft", "poReceive"}) {
            // For a row that is accepted, a press here would already send the order, so the loop
            // is left before the first one.
            if (toast.isEmpty()) break;
            QVERIFY(_f->press(button));
            QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
            QCOMPARE(_f->toasts()->text(), kestrova::tr(toast));
            QVERIFY(_f->toasts()->isError());
            if (!marked.isEmpty()) QCOMPARE(_f->error(marked), kestrova::tr(error));
            // Without this the wait after the second button would be satisfied by the first
            // button's toast.
            _f->toasts()->dismiss();
        }
        if (!toast.isEmpty()) {
            // Nothing was sent and nothing typed is lost.
            ut::settle();
            // The settling before this gives a request sent by mistake time to reach the log; an
            // immediate check could pass too early.
            QVERIFY(_f->creations().isEmpty());
            QVERIFY(!_f->result.has_value());
            QCOMPARE(_f->text("poLine0Qty"), qty);
            QCOMPARE(_f->text("poLine0Cost"), costShown);
            if (!marked.isEmpty()) {
                // Mended, the mark goes and the order goes out.
                _f->type(marked, "4");
                // The mark is cleared by the typing itself, before the next save is tried.
                QCOMPARE(_f->error(marked), QString());
                QVERIFY(_f->press("poSaveDraft"));
            } else {
                // With no line filled in there is no field to mend, so the refusal is the end of
                // this row.
                return;
            }
        } else {
            QVERIFY(_f->press("poSaveDraft"));
        }
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }));
        QCOMPARE(_f->creations().size(), 1);
        QVERIFY(!_f->creations().first().object().value("items").toArray().isEmpty());
    }

    void rateIsRequiredForAForeignCurrency() {
        QVERIFY(_f->open());
        QVERIFY(_f->pickCurrency("TRY")); // no rate known: the field starts empty
        QCOMPARE(_f->text("poRate"), QString());
        // The text of a hidden field can still be read, as the end of this test shows, so finding
        // the field is what proves that it is visible.
        QVERIFY(_f->find("poRate"));
        QVERIFY(_f->addItem("Red Naomi", 0));
        QVERIFY(_f->press("poReceive"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("cu_rate_required"));
        // An exponent counts as no rate at all and gets the same message. The empty list of
        // creations after it covers both presses.
        _f->type("poRate", "1e3");
        QVERIFY(_f->press("poReceive"));
        ut::settle();
        QCOMPARE(_f->toasts()->text(), kestrova::tr("cu_rate_required"));
        QVERIFY(_f->creations().isEmpty());

        // Back to the shop's currency: the rate hides, reads 1, and no rate is sent.
        QVERIFY(_f->pickCurrency("UZS"));
        QVERIFY(!_f->find("poRate"));
        QCOMPARE(_f->text("poRate"), QStringLiteral("1"));
        // The order goes out with no rate typed: the refusals above do not outlast the switch of
        // currency.
        QVERIFY(_f->press("poSaveDraft"));
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }));
        QVERIFY(!_f->creations().first().object().contains("exchangeRate"));
    }

    void currencyRows_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("all, the shop's first")
            << "" << QStringList{"UZS", "USD", "EUR", "RUB", "KZT", "CNY", "TRY"};
        QTest::newRow("by code, any case") << "usd" << QStringList{"USD"};
        QTest::newRow("by name") << "dollar" << QStringList{"USD"};
        // EUR, RUB and TRY match by their code. USD has no R in its code and matches through its
        // name, yet it keeps its place ahead of them.
        QTest::newRow("code or name, order kept") << "r" << QStringList{"USD", "EUR", "RUB", "TRY"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void currencyRows() {
        QFETCH(QString, query);
        QFETCH(QStringList, codes);
        QVERIFY(_f->open());
        // The demo lists the sum first; the sheet would put it first anyway.
        QList<QJsonObject> currencies = _f->form()->currencies();
        // Moves the shop's currency from the front to the very end, so the expected order holds
        // only if the function brings it forward and leaves the others in sequence.
        std::rotate(currencies.begin(), currencies.begin() + 1, currencies.end());
        QStringList got;
        // The qualification is required: this test function has the same name and would hide the
        // free function.
        for (const QJsonObject& c : kestrova::currencyRows(currencies, "UZS", query))
            got << c.value("code").toString();
        QCOMPARE(got, codes);

        // The sheet lists the same rows as it is searched.
        QVERIFY(_f->press("poCurrency"));
        QVERIFY(ut::waitUntil([&] { return _f->find("currencySheet"); }));
        _f->type("currencySearch", query);
        // The cast is unchecked and relies on the object name belonging to a CurrencySheet; the
        // wait above has established that the object exists.
        auto* sheet = static_cast<CurrencySheet*>(_f->find("currencySheet"));
        QStringList shown;
        for (const QJsonObject& c : sheet->shown())
            shown << c.value("code").toString();
        QCOMPARE(shown, codes);
    }

    void currencySheetWithoutCurrencies() {
        // With an empty list the shop's currency is still offered, its code standing in for the
        // name.
        QCOMPARE(kestrova::currencyRows({}, "UZS", ""),
                 (QList<QJsonObject>{_json(R"({"code": "UZS", "name": "UZS"})")}));
        QCOMPARE(kestrova::currencyRows({}, "UZS", "x"), QList<QJsonObject>{});
    }

    void planningPrefill() {
        // The planning tab's one line, a variant the till does not know, and an inactive supplier.
        QVERIFY(_f->open(QStringLiteral("sup3"), {{"v1001", 1200}, {"v-gone", 3}}));
        // The unknown variant is dropped without stopping the form from opening; only v1001
        // becomes a line.
        QCOMPARE(_f->form()->draft().lines.size(), 1);
        // Quantities are shown without grouping, unlike costs, where 1500 reads "1 500".
        QCOMPARE(_f->text("poLine0Qty"), QStringLiteral("1200"));
        QStringList offered;
        for (const QJsonObject& s : _f->form()->suppliers())
            offered << s.value("id").toString();
        // The inactive sup3 is missing from the choices, yet the body below still carries it,
        // because the prefill names it directly.
        QCOMPARE(offered, (QStringList{"sup1", "sup2", "sup4"}));
        QVERIFY(_f->press("poSaveDraft"));
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }));
        // A cost left alone is sent as 0, not omitted. No exchangeRate goes with it, since the
        // order is in the shop's currency.
        QCOMPARE(_f->creations().first().object(), _json(R"({"locationId": "loc1", "supplierId": "sup3",
            "currency": "UZS", "items": [{"variantId": "v1001", "quantityOrdered": 1200, "costPrice": 0}]})"));
    }

    // A fractional suggestion is rounded up to whole units, which the form accepts and sends.
    void fractionalPrefillIsRoundedUp() {
        // 2.4 becomes 3, where rounding to the nearest would give 2. The supplier is left out
        // here, so the save does not depend on one.
        QVERIFY(_f->open(std::nullopt, {{"v1001", 2.4}}));
        QCOMPARE(_f->text("poLine0Qty"), QStringLiteral("3"));
        QVERIFY(_f->press("poSaveDraft"));
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }));
        QCOMPARE(_f->creations().first().object().value("items").toArray().first().toObject().value(
                     "quantityOrdered"),
                 QJsonValue(3));
    }

    // The only line's quantity is no whole number: the line is marked, not "add items first".
    void onlyLineWithAFractionIsMarked() {
        // The line starts valid with a quantity of 1, so the refusal comes from the typed text and
        // not from the prefill.
        QVERIFY(_f->open(std::nullopt, {{"v1001", 1}}));
        _f->type("poLine0Qty", "2.5");
        QVERIFY(_f->press("poSaveDraft"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("po_fix_fields"));
        QCOMPARE(_f->error("poLine0Qty"), kestrova::tr("po_qty_whole"));
        QVERIFY(_f->creations().isEmpty());
    }

    void saveAndReceiveOnline() {
        QVERIFY(_f->open());
        QVERIFY(_f->addItem("Red Naomi", 0));
        _f->type("poLine0Qty", "5");
        _f->type("poLine0Cost", "6600");
        const double before = _f->stock("v1001");
        // The till and the service must agree at the start; otherwise the equal stocks at the end
        // would not prove that the sync brought the change.
        QCOMPARE(Store::instance().byVariant("v1001")->stockAt("loc1"), before);
        int logAtClose = -1;
        // Records how many requests had been logged at the moment the page closed. The initial -1
        // cannot equal a real count, so a page that never closes fails the later comparison.
        connect(ui::Route::of(_f->form()), &ui::Route::closed, this,
                [&] { logAtClose = int(_f->app->server().log().size()); });
        // Drops the requests made while opening the form, so that the positions found below count
        // from the press.
        _f->app->server().clearLog();
        QVERIFY(_f->press("poReceive"));
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }));
        QCOMPARE(*_f->result, true);

        // Created, received with an empty object, synced, then closed.
        const QList<dev::LoggedRequest> log = _f->app->server().log();
        // The service assigns the id, so the receiving's path can only be built once the order
        // exists.
        const QString id = _f->serverOrders().first().toObject().value("id").toString();
        qsizetype create = -1, receive = -1;
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log.at(i).method == "POST" && log.at(i).route == "/purchase-orders") create = i;
            if (log.at(i).method == "POST" && log.at(i).route == "/purchase-orders/" + id + "/receive")
                receive = i;
        }
        QCOMPARE(_f->creations().size(), 1);
        // Both requests must have been found, and the receiving has to follow the creation whose
        // id it uses.
        QVERIFY(create >= 0 && receive > create);
        QCOMPARE(log.at(receive).object(), QJsonObject{});
        QVERIFY2(log.size() > receive + 1, "no sync after the receiving");
        // Only reads may follow the receiving; another write would mean something was sent twice
        // or out of turn.
        for (qsizetype i = receive + 1; i < log.size(); ++i)
            QCOMPARE(log.at(i).method, QStringLiteral("GET"));
        // Equal counts show that the sync's requests were made before the close and that nothing
        // was logged between the close and this snapshot.
        QCOMPARE(logAtClose, int(log.size()));
        QCOMPARE(_f->serverOrders().first().toObject().value("status").toString(),
                 QStringLiteral("received"));
        QCOMPARE(_f->stock("v1001"), before + 5);
        // The sync between the receiving and the close brought the new stock to the till.
        QCOMPARE(Store::instance().byVariant("v1001")->stockAt("loc1"), before + 5);
    }

    void saveAndReceiveOffline() {
        QVERIFY(_f->open());
        QVERIFY(_f->addItem("Red Naomi", 0));
        _f->type("poLine0Qty", "5");
        const double before = _f->stock("v1001");
        // Points the app at a local port where nothing is expected to answer, so both writes fail
        // to reach the service. The form was opened and filled beforehand, while its reads still
        // worked.
        config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
        QVERIFY(_f->press("poReceive"));
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }, 15000));
        // Being queued counts as success for the user: the page closes with the same result as
        // online.
        QCOMPARE(*_f->result, true);

        // Both wait in the queue, the receiving on the creation's placeholder.
        const QList<QJsonObject> queue = Offline::instance().queue();
        QCOMPARE(queue.size(), 2);
        QCOMPARE(queue.at(0).value("path").toString(), QStringLiteral("/purchase-orders"));
        const QString local = queue.at(0).value("localId").toString();
        QVERIFY(isLocalId(local));
        // The receiving cannot know the real id yet, so its path holds the local one. The order of
        // the queue matters, because the creation has to be replayed first to supply the real id.
        QCOMPARE(queue.at(1).value("path").toString(), "/purchase-orders/" + local + "/receive");

        config::overrideBaseUrlForTests(_f->app->server().baseUrl());
        // A replay may have begun while the service was out of reach (an answer to a read sent
        // before marks it reachable again) and ends at its first write; a flush joins it, and
        // the one after it reaches the service.
        QVERIFY(ut::waitUntil([] {
            await(Offline::instance().flush());
            return Offline::instance().queue().isEmpty();
        }));
        // An empty queue does not by itself show that the writes were accepted; the list of
        // rejected ones has to be empty too.
        QVERIFY(Offline::instance().rejected().isEmpty());
        const QJsonArray orders = _f->serverOrders();
        QCOMPARE(orders.size(), 1);
        const QJsonObject order = orders.first().toObject();
        QCOMPARE(order.value("status").toString(), QStringLiteral("received"));
        QCOMPARE(_f->creations().size(), 1);
        // The receiving arrived under the service's id, so the placeholder was replaced in the
        // replay, and it arrived exactly once.
        QCOMPARE(_f->app->server()
                     .log("POST", "/purchase-orders/" + order.value("id").toString() + "/receive")
                     .size(),
                 1);
        QCOMPARE(_f->stock("v1001"), before + 5);
    }

    // A receiving answered 500 (no answer of the service's) leaves the created order in place and
    // says that a second try is safe: pressed again, the page only receives it.
    void receiveFailsThenAgain() {
        QVERIFY(_f->open());
        QVERIFY(_f->addItem("Red Naomi", 0));
        _f->type("poLine0Qty", "3");
        // The next id the server gives is the order's.
        const QString probe = _f->app->server().nextId("probe");
        // Cutting off the five letters of "probe" leaves the counter's number: after probe41 the
        // order gets po42. This relies on one counter for all prefixes and on no other id being
        // drawn before the creation.
        const QString id = "po" + QString::number(probe.mid(5).toInt() + 1);
        const QString receivePath = "/purchase-orders/" + id + "/receive";
        // The script must be in place before the press, which is why the id is worked out ahead.
        // The last argument limits it to one answer, so the second receiving gets through.
        _f->app->server().script("POST", receivePath,
                                 answerScript(500, QJsonObject{{"message", "Склад недоступен"}}, 1));
        QVERIFY(_f->press("poReceive"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
        // The page shows its own message about a missing answer, not the text that came with the
        // 500.
        QCOMPARE(_f->toasts()->text(), kestrova::tr("write_no_answer"));
        QVERIFY(!_f->result.has_value());
        // The remembered id is what lets the second press skip the creation and go straight to the
        // receiving.
        QCOMPARE(_f->form()->createdId(), std::optional<QString>(id));
        // The form must leave its saving state after the failure, or a second press could not
        // start anything.
        QVERIFY(!_f->form()->saving());
        QCOMPARE(_f->text("poLine0Qty"), QStringLiteral("3"));

        QVERIFY(_f->press("poReceive"));
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }));
        QCOMPARE(_f->creations().size(), 1);
        // The failed attempt is logged too, so two receivings stand against a single creation.
        QCOMPARE(_f->app->server().log("POST", receivePath).size(), 2);
        QCOMPARE(_f->serverOrders().size(), 1);
        QCOMPARE(_f->serverOrders().first().toObject().value("status").toString(),
                 QStringLiteral("received"));
    }

    void expectedDay() {
        // The clock is fixed before the form opens, so the limits of the picker can be stated as
        // dates.
        Clock::setForTests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        QVERIFY(_f->open());
        QVERIFY(_f->addItem("Red Naomi", 0));
        QCOMPARE(_f->label("poExpected"), kestrova::tr("expected_date"));
        QVERIFY(_f->press("poExpected"));
        QVERIFY(ut::waitUntil([&] { return _f->find("datePicker"); }));
        auto* picker = static_cast<ui::DatePicker*>(_f->find("datePicker"));
        // The range runs from 30 days back to 365 days ahead, both ends included: from 10 March
        // 2026 that is 8 February 2026 to 10 March 2027. Each end is tested with the last day
        // inside and the first day outside.
        QVERIFY(!picker->selectable(QDate(2026, 2, 7))); // 31 days back
        QVERIFY(picker->selectable(QDate(2026, 2, 8)));
        QVERIFY(picker->selectable(QDate(2027, 3, 10))); // 365 days on
        QVERIFY(!picker->selectable(QDate(2027, 3, 11)));
        QVERIFY(picker->choose(QDate(2026, 3, 14)));
        picker->accept();
        // Accepting closes the picker, and the label is read only once it is gone.
        QVERIFY(ut::waitUntil([&] { return !_f->find("datePicker"); }));
        ut::settle();
        QCOMPARE(_f->label("poExpected"), kestrova::tr("expected_date") + ": 14.03.2026");
        QVERIFY(_f->press("poSaveDraft"));
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }));
        Clock::reset();
        // The chosen day is sent as its midnight, with milliseconds and no zone suffix, whatever
        // the time on the clock was.
        QCOMPARE(_f->creations().first().object().value("expectedAt").toString(),
                 QStringLiteral("2026-03-14T00:00:00.000"));
    }

private:
    // Held by pointer so that each test can have a fixture of its own, built in init and released
    // in cleanup.
    std::unique_ptr<PurchaseFixture> _f;
};

int main(int argc, char** argv) {
    // The zone is set before any Qt object exists, and tzset makes the C library read it, so local
    // times do not depend on the machine running the tests. This is why main is written out
    // instead of using the QTEST_MAIN macro.
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestPurchaseForm test;
    // The exit code is the number of failed tests, so zero means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_purchaseform.moc"
