// The purchase-order page driven as a user drives it, against the development server: a partial
// receipt with a margin and then the rest without one, read back from the server; the receive
// dialog's prefill, suffixes and refused input; the actions of each status with their
// confirmations; a refusal and a write queued offline; the spreadsheet export.
#include "PurchaseFixture.h"
#include "Scripts.h"

#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/Platform.h"
#include "core/Tr.h"
#include "purchasing/detail/PurchaseLinesView.h"
#include "purchasing/detail/PurchaseScreen.h"
#include "purchasing/detail/ReceiveDialog.h"
#include "ui/controls/Spinner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Also builds the expected request bodies: comparing parsed objects makes key order and spacing
// irrelevant.
QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// A test puts an order into the server with _insert or a POST, opens its page with _open, and
// works the widgets by object name. It then checks the labels, the log of requests and the stored
// data. Actions finish asynchronously, so checks wait with ut::waitUntil first.
class TestPurchaseScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<PurchaseFixture>();
        QVERIFY(_f->start(600, 900));
        // Set before any page opens, because the tests compare English labels.
        setLanguage(QStringLiteral("en"));
    }
    // The fixture goes first: should tearing it down still close a page, the result that _open's
    // task then writes is cleared afterwards.
    void cleanup() {
        _f.reset();
        _result.reset();
    }

    // Six of ten roses and all four new peonies with a margin of 12,5 %, then the other four
    // roses without a margin; each receipt read back from the server.
    void partialThenRest() {
        // The delivery is spread by quantity: 1 400 over 14 units is 100 each, so 1 000 falls on
        // the roses and 400 on the peonies.
        const QJsonObject created = await(Api::instance().post("/purchase-orders", _json(R"({
            "locationId": "loc1", "supplierId": "sup1", "currency": "UZS",
            "items": [{"variantId": "v1001", "quantityOrdered": 10, "costPrice": 6000},
                      {"newProductName": "Пион Sarah", "newProductPrice": 9000, "quantityOrdered": 4,
                       "costPrice": 2000}],
            "extraCosts": [{"label": "Доставка", "amount": 1400, "mode": "by_quantity"}]})"),
                                                               false))
                                        .toObject();
        const QString id = created.value("id").toString();
        const QJsonArray lines = created.value("items").toArray();
        // The service gives the lines their ids, and the receipts must name them.
        const QString rose = lines.at(0).toObject().value("id").toString();
        const QString peony = lines.at(1).toObject().value("id").toString();
        const double before = _f->stock("v1001");
        QVERIFY(_open(id));
        QCOMPARE(_f->label("docStatus"), QStringLiteral("Draft"));

        QVERIFY(_openReceive());
        // The fields start with what is still open, ordered less received; nothing has come yet.
        QCOMPARE(_dialog()->lineField(0)->text(), QStringLiteral("10"));
        QCOMPARE(_dialog()->lineField(1)->text(), QStringLiteral("4"));
        // Only the roses are changed; the peonies go out with their prefilled 4.
        _f->type("receiveQty_0", "6");
        // A decimal comma is accepted. The percentage is sent as a fraction, 0.125.
        _f->type("receiveMargin", "12,5");
        // This returns when the dialog has closed; the request and the reload may still run, hence
        // the wait for both the idle page and the new label.
        QVERIFY(_confirmReceive());
        QVERIFY(
            ut::waitUntil([&] { return !_screen()->busy() && _f->label("docStatus") == "Partly received"; }));
        const QList<dev::LoggedRequest> first = _receipts(id);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.at(0).object(),
                 QJsonObject({{"items", QJsonArray{QJsonObject{{"itemId", rose}, {"quantityReceived", 6}},
                                                   QJsonObject{{"itemId", peony}, {"quantityReceived", 4}}}},
                              {"marginPct", 0.125}}));
        // This flag becomes the page's result when it closes.
        QVERIFY(_screen()->changed());
        // The subtitle goes on after the quantities, so just its first characters are compared.
        QCOMPARE(_screen()->linesView()->rows().at(0).subtitle.left(10), QStringLiteral("6 / 10 pcs"));
        QCOMPARE(_screen()->linesView()->rows().at(1).subtitle.left(9), QStringLiteral("4 / 4 pcs"));
        // The landed cost of a rose is 6 000 and its share of the delivery, 1 000 over 10.
        QCOMPARE(_f->stock("v1001"), before + 6);
        QCOMPARE(_variant("v1001").value("costPrice").toDouble(), 6100.0);
        QCOMPARE(_variant("v1001").value("price").toDouble(), 6863.0); // 6 100 × 1.125, rounded
        const QString newVariant =
            _serverOrder(id).value("items").toArray().at(1).toObject().value("variantId").toString();
        QCOMPARE(_f->stock(newVariant), 4.0);
        // 2 000 plus a share of 400 over 4 units; the price is then 2 100 × 1.125 = 2 362.5,
        // rounded to 2 363.
        QCOMPARE(_variant(newVariant).value("costPrice").toDouble(), 2100.0);
        QCOMPARE(_variant(newVariant).value("price").toDouble(), 2363.0);
        // The supplier is charged for the units that came, at landed cost, not for the whole
        // order.
        QCOMPARE(_ledger(), QList<double>{45000}); // 6 × 6 100 + 4 × 2 100

        // The dialog opens again with the remainder: 10 - 6 = 4 roses and no peonies.
        QVERIFY(_openReceive());
        QCOMPARE(_dialog()->lineField(0)->text(), QStringLiteral("4"));
        QCOMPARE(_dialog()->lineField(1)->text(), QStringLiteral("0"));
        QVERIFY(_confirmReceive());
        QVERIFY(ut::waitUntil([&] { return !_screen()->busy() && _f->label("docStatus") == "Received"; }));
        QCOMPARE(_receipts(id).size(), 2);
        // With the margin left blank the key is absent, not 0. A line with quantity 0 is still
        // listed.
        QCOMPARE(
            _receipts(id).at(1).object(),
            QJsonObject({{"items", QJsonArray{QJsonObject{{"itemId", rose}, {"quantityReceived", 4}},
                                              QJsonObject{{"itemId", peony}, {"quantityReceived", 0}}}}}));
        QCOMPARE(_f->stock("v1001"), before + 10);
        QCOMPARE(_f->stock(newVariant), 4.0);
        QCOMPARE(_variant("v1001").value("price").toDouble(), 6863.0); // no margin: the price stays
        // The second receipt adds its own entry, 4 × 6 100, and leaves the first as it was.
        QCOMPARE(_ledger(), (QList<double>{45000, 24400}));
        // Receiving the rest swaps the buttons: nothing is left to receive, and the receipt can
        // now be undone.
        QVERIFY(!_f->find("docReceive"));
        QVERIFY(_f->find("docUnpost"));
    }

    // Prefill and suffix of an over-received line and of a fractional remainder; a quantity that is
    // not a whole number and a margin with an exponent keep the dialog open with what was typed.
    void receiveDialogInput() {
        // l1 has two more than ordered and l2 is ordered in fractions, two states that the dialog
        // must show without altering them.
        const QString id = _insert(R"({"status": "partial", "items": [
            {"id": "l1", "variant": {"name": "40 см", "product": {"name": "Роза Red Naomi"}}, "variantId": "v1001",
             "quantityOrdered": 5, "quantityReceived": 7, "costPrice": 10, "total": 50},
            {"id": "l2", "newProductName": "Лента", "quantityOrdered": 2.5, "quantityReceived": 1, "costPrice": 4,
             "total": 10}]})");
        QVERIFY(_open(id));
        QVERIFY(_openReceive());
        // The remainder is 5 - 7 = -2. The field is held at 0, while the suffix below shows the
        // true -2.
        QCOMPARE(_dialog()->lineField(0)->text(), QStringLiteral("0"));
        QCOMPARE(_dialog()->lineField(1)->text(), QStringLiteral("1.5"));
        QCOMPARE(_suffix(0), QStringLiteral("/ -2"));
        QCOMPARE(_suffix(1), QStringLiteral("/ 1.5"));

        _dialog()->confirm(); // the untouched fraction is no whole number
        QVERIFY(_dialog());
        // The error marks just the line at fault; 0 is a valid quantity.
        QVERIFY(_dialog()->lineField(0)->error().isEmpty());
        QVERIFY(!_dialog()->lineField(1)->error().isEmpty());
        // Trailing letters are refused, not cut off: "2a" must not be read as 2.
        _f->type("receiveQty_0", "2a");
        _f->type("receiveQty_1", "1");
        // An ordinary number parser would read this as 1000, and "inf" below as infinity; the
        // margin field refuses both.
        _f->type("receiveMargin", "1e3");
        _dialog()->confirm();
        QVERIFY(_dialog());
        QCOMPARE(_dialog()->lineField(0)->text(), QStringLiteral("2a"));
        QVERIFY(!_dialog()->lineField(0)->error().isEmpty());
        // Confirming again clears the error of a line that has been put right.
        QVERIFY(_dialog()->lineField(1)->error().isEmpty());
        QVERIFY(!_dialog()->marginField()->error().isEmpty());
        // With both quantities valid, the margin alone keeps the dialog open.
        _f->type("receiveQty_0", "0");
        _f->type("receiveMargin", "inf");
        _dialog()->confirm();
        QVERIFY(_dialog());
        // A negative margin does not block the receipt, but it is left out: the expected body has
        // no marginPct.
        _f->type("receiveMargin", "-5");
        QVERIFY(_confirmReceive());
        QVERIFY(ut::waitUntil([&] { return _receipts(id).size() == 1 && !_screen()->busy(); }));
        QCOMPARE(_receipts(id).at(0).object(), _json(R"({"items": [{"itemId": "l1", "quantityReceived": 0},
                                                                    {"itemId": "l2", "quantityReceived": 1}]})"));
    }

    // The dialog cancelled sends nothing; an order without lines receives with an empty list.
    void receiveCancelledAndWithoutLines() {
        // The order gets the empty item list that _insert supplies by default.
        const QString id = _insert(R"({"status": "sent"})");
        QVERIFY(_open(id));
        QVERIFY(_openReceive());
        // Null is the answer for a line that does not exist.
        QVERIFY(!_dialog()->lineField(0));
        QVERIFY(_f->press("receiveCancel"));
        QVERIFY(ut::waitUntil([&] { return !_dialog(); }));
        QVERIFY(_openReceive());
        // The dialog does not stop an empty receipt; the decision is left to the service. One
        // logged request after this also proves that the cancelled dialog sent none.
        QVERIFY(_confirmReceive());
        // Nothing to receive is the service's refusal, shown in red.
        QVERIFY(ut::waitUntil([&] { return _receipts(id).size() == 1 && !_screen()->busy(); }));
        QCOMPARE(_receipts(id).at(0).object(), _json(R"({"items": []})"));
        QVERIFY(_f->toasts()->isShowing() && _f->toasts()->isError());
        // A refused write must not make the list behind the page reload.
        QVERIFY(!_screen()->changed());
    }

    // The page's counterpart of poActions: the same statuses, checked by the buttons that are
    // really there.
    void actionsPerStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("draft") << "draft" << QStringList{"docReceive", "docCancel", "docDelete"};
        QTest::newRow("sent") << "sent" << QStringList{"docReceive", "docCancel"};
        QTest::newRow("partial") << "partial" << QStringList{"docReceive", "docCancel"};
        QTest::newRow("received") << "received" << QStringList{"docUnpost"};
        QTest::newRow("canceled") << "canceled" << QStringList{};
        QTest::newRow("another value") << "archived" << QStringList{};
    }
    void actionsPerStatus() {
        QFETCH(QString, status);
        QFETCH(QStringList, buttons);
        // The status is pasted into the JSON unescaped, so rows must not contain quotes or
        // backslashes.
        QVERIFY(_open(_insert(QByteArray(R"({"status": ")") + status.toUtf8() + "\"}")));
        QStringList shown;
        // The names are probed in this fixed order, so the expected lists must follow it; the test
        // says nothing of the layout on the page.
        for (const char* name : {"docReceive", "docCancel", "docDelete", "docUnpost"})
            if (_f->find(name)) shown << name;
        QCOMPARE(shown, buttons);
        QVERIFY(_f->find("docExport")); // every status exports
    }

    // Each question declined sends nothing (the accepted one after it is the only request); cancel
    // and unpost reload the page, delete closes it with true.
    void confirmedActions_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("after"); // the status shown after; empty: the page closed
        QTest::newRow("cancel") << "partial"
                                << "docCancel"
                                << "POST"
                                << "/cancel"
                                << "Cancelled";
        // Unposting takes the order back to a draft, from which it can be received again.
        QTest::newRow("unpost") << "received"
                                << "docUnpost"
                                << "POST"
                                << "/unpost"
                                << "Draft";
        QTest::newRow("delete") << "draft"
                                << "docDelete"
                                << "DELETE"
                                << ""
                                << "";
    }
    void confirmedActions() {
        QFETCH(QString, status);
        QFETCH(QString, button);
        QFETCH(QString, method);
        QFETCH(QString, suffix);
        QFETCH(QString, after);
        const QString id = _insert(QByteArray(R"({"status": ")") + status.toUtf8() + "\"}");
        QVERIFY(_open(id));
        // Declining comes first, so that the single logged request at the end can only be the
        // accepted one.
        QVERIFY(_answer(button, false));
        QVERIFY(_answer(button, true));
        const QString path = "/purchase-orders/" + id + suffix;
        if (after.isEmpty()) {
            // A deleted order has no page to reload; the page closes and its result arrives
            // through _open's task.
            QVERIFY(ut::waitUntil([&] { return _result.has_value(); }));
            QCOMPARE(*_result, true);
            QVERIFY(!_f->app->server().withData(
                [&](dev::DevServer& s) { return s.get("org1", "purchase_orders", id); }));
        } else {
            QVERIFY(ut::waitUntil([&] { return !_screen()->busy() && _f->label("docStatus") == after; }));
            QVERIFY(_screen()->changed());
        }
        QCOMPARE(_f->app->server().log(method, path).size(), 1);
        // The action is wholly in the path: the body is an empty object.
        if (method == "POST") QCOMPARE(_f->app->server().log(method, path).at(0).object(), QJsonObject());
    }

    // A refusal: a red toast with the service's message, the buttons back, nothing changed; the
    // page then closes with false.
    void refusal() {
        const QString id = _insert(R"({"status": "draft"})");
        QVERIFY(_open(id));
        // Scripted once the page is open, and for this path alone, so that loading the order is
        // not affected.
        _f->app->server().script(
            "POST", "/purchase-orders/" + id + "/cancel",
            answerScript(409, QJsonObject{{"message", "The order is locked"}, {"statusCode", 409}}));
        QVERIFY(_answer("docCancel", true));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
        QCOMPARE(_f->toasts()->text(), QStringLiteral("The order is locked"));
        QVERIFY(_f->toasts()->isError());
        // The toast can appear before the page is idle again, so the buttons are checked after a
        // second wait.
        QVERIFY(ut::waitUntil([&] { return !_screen()->busy(); }));
        QVERIFY(_f->find("docCancel")->isEnabled());
        QVERIFY(!_screen()->changed());
        QCOMPARE(_f->label("docStatus"), QStringLiteral("Draft"));
        // Goes back as a user would; the page then hands over its changed flag, which a refusal
        // leaves false.
        QVERIFY(_f->nav->maybePop());
        QVERIFY(ut::waitUntil([&] { return _result.has_value(); }));
        QCOMPARE(*_result, false);
    }

    // Without an answer the write waits in the queue: that is a success, and the page closes with
    // true.
    void queuedOfflineCountsAsSuccess() {
        const QString id = _insert(R"({"status": "sent"})");
        QVERIFY(_open(id));
        // The request gets no reply, unlike the refusal above, where the service did answer.
        _f->app->server().script("POST", "/purchase-orders/" + id + "/cancel", dropScript());
        QVERIFY(_answer("docCancel", true));
        // Allows 15 seconds for the client to give up on the request and queue it.
        QVERIFY(ut::waitUntil([&] { return _screen()->changed() && !_screen()->busy(); }, 15000));
        QCOMPARE(Offline::instance().queue().size(), 1);
        QCOMPARE(Offline::instance().queue().at(0).value("path").toString(),
                 "/purchase-orders/" + id + "/cancel");
        // A toast may or may not show at this point; it just must not be an error.
        QVERIFY(!_f->toasts()->isShowing() || !_f->toasts()->isError());
        QVERIFY(_f->nav->maybePop());
        QVERIFY(ut::waitUntil([&] { return _result.has_value(); }));
        QCOMPARE(*_result, true);
    }

    // The service's bytes in an owner-only file named after the number, handed once to the share
    // sheet; the button turns while the file comes.
    void exportShares() {
        // The space and the slash cannot stay in the file name; both become underscores, giving
        // PO_12_3.
        const QString id = _insert(R"({"status": "received", "number": "PO 12/3"})");
        const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/PO_12_3.xlsx";
        // A file left by an earlier run could otherwise pass for the one written here.
        QFile::remove(path);
        QVERIFY(_open(id));
        // The delay keeps the export running long enough for the spinner to be observed.
        _f->app->server().script("GET", "/purchase-orders/" + id + "/export.xlsx", delayScript(400));
        QVERIFY(_f->press("docExport"));
        QVERIFY(ut::waitUntil([&] { return _screen()->exporting(); }));
        QVERIFY(_f->find("docExportSpinner"));
        // The spinner takes the button's place, so a second export cannot be started meanwhile.
        QVERIFY(!_f->find("docExport"));
        QVERIFY(ut::waitUntil([&] { return !_screen()->exporting(); }));
        QCOMPARE(_f->plugins->shared.size(), 1);
        QCOMPARE(_f->plugins->shared.at(0).value("method").toString(), QStringLiteral("shareFiles"));
        QCOMPARE(_f->plugins->shared.at(0).value("paths").toList(), QVariantList{path});
        // The development server's own resource, to compare with the written file byte for byte.
        QFile served(":/devserver/static/exports/purchase-order.xlsx");
        QVERIFY(served.open(QIODevice::ReadOnly));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), served.readAll());
        // Everything the file must not grant: any right of group or others, and execution by the
        // owner. Qt also reports the current user's rights as separate User flags, which are left
        // out here on purpose.
        const QFileDevice::Permissions others =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ExeOwner;
        QCOMPARE(written.permissions() & others, QFileDevice::Permissions());
        QVERIFY(written.permissions() & QFileDevice::ReadOwner);
        const QList<dev::LoggedRequest> asked =
            _f->app->server().log("GET", "/purchase-orders/" + id + "/export.xlsx");
        QCOMPARE(asked.size(), 1);
        // The spreadsheet is asked for in the app's language, set to English in init.
        QCOMPARE(asked.at(0).query.value("lang"), QStringLiteral("en"));
        QVERIFY(_f->find("docExport"));
        QFile::remove(path);
    }

    // Unlike a write, an export cannot wait in the queue: without a connection it fails with a
    // message, and neither a file nor a share may follow.
    void exportOffline() {
        const QString id = _insert(R"({"status": "draft", "number": "PO-77"})");
        const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/PO-77.xlsx";
        // Needed for the last check, which takes the file's absence as proof that nothing was
        // written.
        QFile::remove(path);
        QVERIFY(_open(id));
        _f->app->server().script("GET", "/purchase-orders/" + id + "/export.xlsx", dropScript());
        QVERIFY(_f->press("docExport"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }, 15000));
        // Qualified because a plain tr inside a QObject class would find QObject::tr.
        QCOMPARE(_f->toasts()->text(), kestrova::tr("need_online"));
        QVERIFY(_f->toasts()->isError());
        QVERIFY(ut::waitUntil([&] { return !_screen()->exporting(); }));
        QVERIFY(_f->plugins->shared.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // The head of a foreign order: its total in its currency, the converted total and the rate.
    void foreignHead() {
        // The total to pay is 100 + 20.5 = 120.5 dollars, and 120.5 × 12 650 = 1 524 325 in the
        // shop's currency.
        const QString id =
            _insert(R"({"status": "sent", "currency": "USD", "exchangeRate": 12650, "total": 100,
            "extraCostsTotal": 20.5, "supplier": {"id": "sup4", "name": "Holland Direct"},
            "location": {"id": "loc1", "name": "Chilonzor"}, "notes": "lot 4471", "createdAt": "2026-11-28T12:00:00Z"})");
        QVERIFY(_open(id));
        QCOMPARE(_f->label("docSupplier"), QStringLiteral("Supplier: Holland Direct"));
        QCOMPARE(_f->label("docLocation"), kestrova::tr("location") + ": Chilonzor");
        QCOMPARE(_f->label("docNotes"), QStringLiteral("lot 4471"));
        QCOMPARE(_f->label("docTotal"), _money("120,50 USD"));
        QCOMPARE(_f->label("docConverted"), "= " + formatMoney(1524325, "UZS"));
        QCOMPARE(_f->label("docRate"), QStringLiteral("1 USD = 12 650 UZS"));
    }

    // Money of a foreign order keeps the currency's cents: the line's cost and total, the order's
    // total, a whole amount with its ",00"; the converted total in whole sum.
    void foreignMoneyKeepsItsCents() {
        // The sum is chosen for its half: (3 + 0.45) × 12 650 = 43 642.5, shown as 43 643.
        const QString id = _insert(R"({"status": "sent", "currency": "USD", "exchangeRate": 12650, "total": 3,
            "extraCostsTotal": 0.45, "items": [
            {"id": "l1", "newProductName": "Лента", "quantityOrdered": 3, "quantityReceived": 0, "costPrice": 0.85,
             "total": 2.55}]})");
        QVERIFY(_open(id));
        // The number of decimals for USD may arrive after the page has opened, so the amounts are
        // read only once it is known and the page has settled.
        QVERIFY(ut::waitUntil([] { return CurrencyRates::instance().precisionOf("USD").has_value(); }));
        ut::settle();
        auto* lines = static_cast<PurchaseLinesView*>(_f->find("poLines"));
        QVERIFY(lines);
        QCOMPARE(lines->rows().size(), 1);
        // The quantity comes first in the subtitle, so its end is compared; the full text is
        // printed on failure.
        QVERIFY2(lines->rows().first().subtitle.endsWith(" × " + _money("0,85 USD")),
                 qPrintable(lines->rows().first().subtitle));
        QCOMPARE(lines->rows().first().total, _money("2,55 USD"));
        QCOMPARE(_f->label("docTotal"), _money("3,45 USD"));
        QCOMPARE(_f->label("docConverted"), "= " + formatMoney(43643, "UZS"));
    }

private:
    // An order of the shop put straight into the server's data.
    QString _insert(const QByteArray& json) {
        // Defaults that make a complete order, so a test states just what matters to it. Going
        // round the create route also allows states it would not produce, such as an over-received
        // line.
        QJsonObject order{{"number", "PO-9"},
                          {"locationId", "loc1"},
                          {"currency", "UZS"},
                          {"total", 0},
                          {"createdAt", "2026-12-01T09:00:00Z"},
                          {"items", QJsonArray()}};
        const QJsonObject extra = _json(json);
        // Inserting an existing key replaces it, so the test's values win over the defaults.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            order.insert(it.key(), it.value());
        return _f->app->server()
            .withData([&](dev::DevServer& s) { return s.insert("org1", "purchase_orders", order); })
            .value("id")
            .toString();
    }
    // Clears the old result first, so that a value in _result belongs to the page opened here.
    bool _open(const QString& id) {
        _result.reset();
        // The lambda takes the test and the task as parameters, not captures: parameters are kept
        // in the coroutine's frame, whereas captures would die with the lambda object at the end
        // of this statement while the page is still open.
        spawn(
            [](TestPurchaseScreen* self, QCoro::Task<bool> pushed) -> QCoro::Task<> {
                // Suspended here until the page closes.
                const bool changed = co_await std::move(pushed);
                self->_result = changed;
            }(this, openPurchase(_f->root, id)),
            QStringLiteral("purchase page under test"));
        // The page exists before its order has loaded, so both are awaited. The comma expression
        // lets the page settle and then yields true, and is skipped if the wait failed.
        return ut::waitUntil([this] { return _screen() && _screen()->order().has_value(); }, 15000) &&
               (ut::settle(), true);
    }
    // Wraps the amount in the Unicode marks for left-to-right embedding and its end, which the
    // labels carry so that the number and the currency keep their order in right-to-left text.
    static QString _money(const QString& text) { return QChar(0x202A) + text + QChar(0x202C); }
    // Looked up anew on each call and null when no page is open, so tests hold no pointer to a
    // destroyed page. The cast is unchecked and relies on the object name.
    PurchaseScreen* _screen() const { return static_cast<PurchaseScreen*>(_f->find("purchaseScreen")); }
    ReceiveDialog* _dialog() const { return static_cast<ReceiveDialog*>(_f->find("receiveDialog")); }
    bool _openReceive() {
        return _f->press("docReceive") && ut::waitUntil([this] { return _dialog() != nullptr; }) &&
               (ut::settle(), true);
    }
    // Input that the dialog refuses leaves it open, and this then returns false when the wait runs
    // out.
    bool _confirmReceive() {
        return _f->press("receiveConfirm") && ut::waitUntil([this] { return !_dialog(); });
    }
    // Valid only while the dialog is open.
    QString _suffix(int index) const { return _dialog()->lineSuffix(index); }
    // Presses an action button and answers its question.
    bool _answer(const QString& button, bool yes) {
        if (!_f->press(button)) return false;
        // Waits for the question to appear before pressing, and below for it to go, so that a
        // following _answer cannot hit the old one.
        if (!ut::waitUntil([this] { return _f->find("confirmOk") != nullptr; })) return false;
        if (!_f->press(yes ? "confirmOk" : "confirmCancel")) return false;
        return ut::waitUntil([this] { return _f->find("confirmOk") == nullptr; });
    }
    // The log includes refused requests too, as receiveCancelledAndWithoutLines relies on.
    QList<dev::LoggedRequest> _receipts(const QString& id) const {
        return _f->app->server().log("POST", "/purchase-orders/" + id + "/receive");
    }
    // Dereferences the lookup, so the order must exist.
    QJsonObject _serverOrder(const QString& id) const {
        return _f->app->server().withData(
            [&](dev::DevServer& s) { return *s.get("org1", "purchase_orders", id); });
    }
    // Reads the variant as stored, to check the cost and price after a receipt; the id must exist.
    QJsonObject _variant(const QString& variantId) const {
        return _f->app->server().withData([&](dev::DevServer& s) {
            return dev::variantAt(s, "org1", *dev::findVariant(s, "org1", variantId));
        });
    }
    // Entries of sup1 alone, the supplier of the order in partialThenRest, in the order they are
    // stored.
    QList<double> _ledger() const {
        return _f->app->server().withData([](dev::DevServer& s) {
            QList<double> amounts;
            for (const QJsonValue& v : s.collection("org1", "supplier_ledger"))
                if (v.toObject().value("supplierId") == "sup1")
                    amounts << v.toObject().value("amount").toDouble();
            return amounts;
        });
    }

    std::unique_ptr<PurchaseFixture> _f;
    // Empty while the page is open; afterwards true if something was changed, or false.
    std::optional<bool> _result;
};

QTEST_MAIN(TestPurchaseScreen)

#include "tst_purchasescreen.moc"
