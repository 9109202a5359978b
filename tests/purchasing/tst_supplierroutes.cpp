// The development server's supplier routes: the ledger derived from receipts and payments by local
// days (opening balance, entries with their running balance, closing balance), the refusals of
// payments and suppliers with the service's message and status, and the purchase-order list's
// search and period.
#include "AppFixture.h"
#include "TestSupport.h"
#include "core/Language.h"

#include "core/Api.h"
#include "core/ApiException.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// The status and body of a write, refusals included.
std::pair<int, QJsonObject> _send(const QString& method, const QString& path, const QJsonObject& body = {}) {
    // A refusal reaches the caller as an ApiException and is flattened into the same pair as a
    // success, so a test can compare status and body without a try block of its own. Every write
    // that does not throw is reported as 200.
    try {
        // Stays null unless one of the three method names below matches, so a row with another
        // method would send nothing and still come back as 200 with an empty object.
        QJsonValue answer;
        if (method == "POST") answer = await(Api::instance().post(path, body, false));
        if (method == "PATCH") answer = await(Api::instance().patch(path, body, false));
        // A DELETE goes out without the body argument, so whatever a data row gives as its body is
        // ignored here.
        if (method == "DELETE") answer = await(Api::instance().deleteResource(path, false));
        return {200, answer.toObject()};
    } catch (const ApiException& e) {
        // A refusal whose body is not a JSON object turns into an empty object here, which then
        // fails the message check in refusals().
        return {e.status(), e.body().toObject()};
    }
}

} // namespace

// Every test talks to a fresh development server whose supplier ledger holds just the five rows
// written by init(). Reads go straight through Api, while writes whose status matters go through
// _send(). QtTest finds the slots by name: init() and cleanup() run around each test and each data
// row, and refusals_data() supplies the rows for refusals().
class TestSupplierRoutes : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _app->signIn();
        _app->server().withData([](dev::DevServer& s) {
            QJsonArray& ledger = s.collection("org1", "supplier_ledger");
            // The collection is held by reference, so this empties the server's own ledger. The
            // balances checked later then come from the rows below alone.
            ledger = QJsonArray();
            // Received on the 3rd and the 20th of November (local noon), paid on the 10th and the 25th.
            const auto at = [](int day) { return QDateTime(QDate(2026, 11, day), QTime(12, 0)).toUTC().toString(Qt::ISODate); };
            // The stamps are written in UTC but chosen by local day. At UTC+5, for example, noon
            // on the 3rd is stored as 07:00Z and still belongs to the 3rd when read back locally.
            ledger.append(QJsonObject{{"id", "a"}, {"supplierId", "sup1"}, {"type", "purchase"}, {"amount", 1000},
                                      {"number", "PO-1"}, {"createdAt", at(3)}});
            // The payment's paidAt and createdAt name the same day, so its place in a period is
            // the same by either field.
            ledger.append(QJsonObject{{"id", "b"}, {"supplierId", "sup1"}, {"type", "payment"}, {"amount", 400},
                                      {"method", "cash"}, {"paidAt", "2026-11-10"}, {"note", "n"}, {"createdAt", at(10)}});
            ledger.append(QJsonObject{{"id", "c"}, {"supplierId", "sup1"}, {"type", "purchase"}, {"amount", 300},
                                      {"number", "PO-2"}, {"createdAt", at(20)}});
            ledger.append(QJsonObject{{"id", "d"}, {"supplierId", "sup1"}, {"type", "payment"}, {"amount", 100},
                                      {"method", "card"}, {"paidAt", "2026-11-25"}, {"createdAt", at(25)}});
            // Another supplier's purchase, dated inside the narrower period tested below. If it
            // leaked into sup1's act, the closing balances would be 805 and 905 instead of 800 and
            // 900.
            ledger.append(QJsonObject{{"id", "e"}, {"supplierId", "sup2"}, {"type", "purchase"}, {"amount", 5},
                                      {"number", "PO-3"}, {"createdAt", at(10)}});
            return true;
        });
    }
    void cleanup() { _app.reset(); }

    void ledgerByLocalDays() {
        const QJsonObject all = await(Api::instance().get("/suppliers/sup1/ledger", {}, false)).toObject();
        // Without a period nothing precedes the first entry, so the act opens at 0 and closes at
        // 1000 - 400 + 300 - 100 = 800.
        QCOMPARE(all.value("openingBalance").toDouble(), 0.0);
        QCOMPARE(all.value("closingBalance").toDouble(), 800.0);
        QCOMPARE(all.value("entries").toArray().size(), 4);
        QCOMPARE(all.value("supplier").toObject().value("name").toString(), QStringLiteral("Gulbog' Agro"));
        // The end carries a time of day so that the whole of the 20th counts. Cut off at midnight,
        // the purchase made at noon that day would drop out and the act would close at 600.
        const QJsonObject mid = await(Api::instance().get(
                                          "/suppliers/sup1/ledger", {{"from", "2026-11-10"}, {"to", "2026-11-20T23:59:59"}}, false))
                                    .toObject();
        // Only the purchase of the 3rd lies before the period, hence 1000. The payment takes it to
        // 600 and the purchase of the 20th to 900; the payment of the 25th falls after the end and
        // must not count.
        QCOMPARE(mid.value("openingBalance").toDouble(), 1000.0);
        QCOMPARE(mid.value("closingBalance").toDouble(), 900.0);
        const QJsonArray entries = mid.value("entries").toArray();
        QCOMPARE(entries.size(), 2);
        const QJsonObject pay = entries.at(0).toObject();
        QCOMPARE(pay.value("type").toString(), QStringLiteral("payment"));
        // The label depends on the entry's type: a payment shows its method, a purchase its order
        // number.
        QCOMPARE(pay.value("label").toString(), QStringLiteral("cash"));
        QCOMPARE(pay.value("credit").toDouble(), 400.0);
        QCOMPARE(pay.value("balance").toDouble(), 600.0);
        QCOMPARE(pay.value("note").toString(), QStringLiteral("n"));
        // Converted to local time before the day is taken, because a UTC stamp can carry a
        // different calendar date from the local one.
        QCOMPARE(QDateTime::fromString(pay.value("date").toString(), Qt::ISODate).toLocalTime().date(),
                 QDate(2026, 11, 10));
        const QJsonObject purchase = entries.at(1).toObject();
        QCOMPARE(purchase.value("label").toString(), QStringLiteral("PO-2"));
        QCOMPARE(purchase.value("debit").toDouble(), 300.0);
        QCOMPARE(purchase.value("balance").toDouble(), 900.0);
        // The field must be present and null. A missing key would read as undefined, which does
        // not equal null.
        QCOMPARE(purchase.value("note"), QJsonValue(QJsonValue::Null));
    }

    // Each row is one write the service must refuse. refusals() fetches the columns by name and
    // type, so both sides have to change together. Invalid input to a known path expects 422, a
    // payment that cannot be found 404.
    void refusals_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("amount 0") << "POST" << "/suppliers/sup1/payments"
                                  << QByteArray(R"({"amount": 0, "method": "cash", "paidAt": "2026-12-01"})") << 422;
        QTest::newRow("negative amount") << "POST" << "/suppliers/sup1/payments"
                                         << QByteArray(R"({"amount": -5, "method": "cash", "paidAt": "2026-12-01"})") << 422;
        // Amount, method and date are all valid here, which leaves the shift id as the only reason
        // to refuse.
        QTest::newRow("unknown shift") << "POST" << "/suppliers/sup1/payments"
                                       << QByteArray(R"({"amount": 5, "method": "cash", "paidAt": "2026-12-01", "shiftId": "none"})")
                                       << 422;
        QTest::newRow("unknown payment") << "DELETE" << "/suppliers/sup1/payments/zzz" << QByteArray("{}") << 404;
        // Entry "a" exists and belongs to sup1, but it is a purchase. The payment route has to
        // look at the type as well as the id, or it would delete a purchase.
        QTest::newRow("a purchase is no payment") << "DELETE" << "/suppliers/sup1/payments/a" << QByteArray("{}") << 404;
        // The name is two spaces, so a test for the empty string alone would let it through; it
        // has to be trimmed first.
        QTest::newRow("new without a name") << "POST" << "/suppliers" << QByteArray(R"({"name": "  "})") << 422;
        QTest::newRow("name emptied") << "PATCH" << "/suppliers/sup1" << QByteArray(R"({"name": ""})") << 422;
    }
    void refusals() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Malformed text in a row would parse to an empty object without any error, and the row
        // would then test a different request, so the literals must stay valid JSON.
        const auto [got, answer] = _send(method, path, QJsonDocument::fromJson(body).object());
        QCOMPARE(got, status);
        QVERIFY(!answer.value("message").toString().isEmpty());
        // The status is repeated inside the body and must agree with the one carried by the
        // response.
        QCOMPARE(answer.value("statusCode").toInt(), status);
    }

    void closedShiftRefused() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        const QString shift =
            await(Api::instance().post("/shifts/open", {{"locationId", "loc1"}, {"openingCash", 0}}, false))
                .toObject()
                .value("id")
                .toString();
        // The shift exists but is closed by the time of the payment, a different case from the
        // unknown id among the refusals rows.
        await(Api::instance().post("/shifts/" + shift + "/close", {{"countedCash", 0}}, false));
        const auto [got, answer] = _send("POST", "/suppliers/sup1/payments",
                                         {{"amount", 5}, {"method", "cash"}, {"paidAt", "2026-12-01"}, {"shiftId", shift}});
        QCOMPARE(got, 422);
        QCOMPARE(answer.value("message").toString(), QStringLiteral("The shift is closed"));
    }

    // Removing a payment taken from a shift gives the shift its cash back.
    void removalReversesTheShift() {
        const QJsonObject shift =
            await(Api::instance().post("/shifts/open", {{"locationId", "loc1"}, {"openingCash", 1000}}, false)).toObject();
        const QString id = shift.value("id").toString();
        const auto [status, payment] = _send("POST", "/suppliers/sup1/payments",
                                             {{"amount", 300}, {"method", "cash"}, {"paidAt", "2026-12-01"}, {"shiftId", id}});
        // Checked before the answer is used, since the payment's id taken from it builds the
        // DELETE path further down.
        QCOMPARE(status, 200);
        QJsonObject after = await(Api::instance().get("/shifts/" + id, {}, false)).toObject();
        // 1000 in the till at opening less the 300 paid out leaves 700 expected, and the payment
        // is listed on the shift.
        QCOMPARE(after.value("expectedCash").toDouble(), 700.0);
        QCOMPARE(after.value("supplierPaymentEntries").toArray().size(), 1);
        QCOMPARE(_send("DELETE", "/suppliers/sup1/payments/" + payment.value("id").toString()).first, 200);
        // The shift has to be fetched again, as the object read before the removal is only a copy.
        // Both the sum and the list of payments must be back where they started.
        after = await(Api::instance().get("/shifts/" + id, {}, false)).toObject();
        QCOMPARE(after.value("expectedCash").toDouble(), 1000.0);
        QVERIFY(after.value("supplierPaymentEntries").toArray().isEmpty());
    }

    void suppliersCreatedAndEdited() {
        // The name is padded on purpose: the service is expected to store it trimmed. isActive is
        // left out to show that a new supplier starts active.
        const auto [status, created] = _send("POST", "/suppliers", {{"name", " Tulip "}, {"phone", "+1"}});
        QCOMPARE(status, 200);
        QCOMPARE(created.value("name").toString(), QStringLiteral("Tulip"));
        QCOMPARE(created.value("isActive"), QJsonValue(true));
        const QString id = created.value("id").toString();
        const auto [patched, edited] =
            _send("PATCH", "/suppliers/" + id, {{"name", "Tulip"}, {"phone", ""}, {"email", ""}, {"notes", ""}, {"isActive", false}});
        QCOMPARE(patched, 200);
        // Clearing the phone stores null, not the empty string that was sent. It was "+1" before,
        // so the null is the result of this edit.
        QCOMPARE(edited.value("phone"), QJsonValue(QJsonValue::Null));
        QCOMPARE(edited.value("isActive"), QJsonValue(false));
    }

    void orderSearchAndPeriod() {
        _app->server().withData([](dev::DevServer& s) {
            QJsonArray& orders = s.collection("org1", "purchase_orders");
            // The stored orders are replaced, so the lists of ids compared below can be exact.
            orders = QJsonArray();
            const auto at = [](int m, int d) { return QDateTime(QDate(2026, m, d), QTime(12, 0)).toUTC().toString(Qt::ISODate); };
            // The two orders lie on neighbouring days across a month's end, so an error of one day
            // at either edge of a period changes the result.
            orders.append(QJsonObject{{"id", "1"}, {"number", "PO-0101"}, {"createdAt", at(11, 30)},
                                      {"supplier", QJsonObject{{"id", "sup2"}, {"name", "Flora Import"}}}});
            orders.append(QJsonObject{{"id", "2"}, {"number", "PO-0202"}, {"createdAt", at(12, 1)},
                                      {"supplier", QJsonObject{{"id", "sup1"}, {"name", "Gulbog' Agro"}}}});
            return true;
        });
        // Returns the ids in the order the service lists them, so each comparison also proves that
        // nothing else matched.
        const auto ids = [](const QJsonObject& query) {
            QStringList out;
            const QJsonValue page = await(Api::instance().get("/purchase-orders", query, false));
            for (const QJsonValue& v : page.toObject().value("data").toArray())
                out << v.toObject().value("id").toString();
            return out;
        };
        // The search covers the supplier's name and ignores case, as "FLORA" finds "Flora Import";
        // the next check shows that part of an order number is enough too.
        QCOMPARE(ids({{"search", "FLORA"}}), QStringList({"1"}));
        QCOMPARE(ids({{"search", "0202"}}), QStringList({"2"}));
        QCOMPARE(ids({{"from", "2026-12-01"}}), QStringList({"2"}));
        // The end reaches to the last second of 30 November, which keeps the order made at noon
        // that day and leaves out the one of 1 December.
        QCOMPARE(ids({{"from", "2026-11-01"}, {"to", "2026-11-30T23:59:59"}}), QStringList({"1"}));
    }

private:
    std::unique_ptr<AppFixture> _app;
};

QTEST_MAIN(TestSupplierRoutes)

#include "tst_supplierroutes.moc"
