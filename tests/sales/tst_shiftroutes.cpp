// The development server's cash shifts: cash taken out of the drawer, the detail with both names
// of its totals and its entry lists, the expected cash following sales and cash-outs, the
// refusals that change nothing, and the demo shop's shifts that the server's own process shows.
#include "SalesFixture.h"

#include "routes/ShiftsDemo.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// Each test runs against its own SalesFixture and talks to that fixture's server through the Api
// singleton. The tests that write post to a shift route and then read the shift back, so a write
// is judged by what the server kept as well as by its answer. _open supplies the id that the paths
// are built from, and _refusal turns a thrown ApiException into a number that can be compared.
class TestShiftRoutes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Qt Test calls this before each test function and again before each data row, so a row that
    // closes its shift leaves nothing behind for the next row.
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start());
    }
    // Runs after a failed test too, because a failing QCOMPARE or QVERIFY just returns from the
    // test function.
    void cleanup() { _f.reset(); }

    // The sales are 2 x 12000 = 24000 in cash and 9000 by card. The card sale must not move the
    // expected cash, so it ends at 100000 + 24000 - 5000 = 119000.
    void figuresFollowSalesAndCashOuts() {
        const QString id = _open(100000);
        _f->sell({{"v1001", 2, 12000}}, "pm1"); // cash
        _f->sell({{"v1017", 1, 9000}}, "pm2");  // card
        const QJsonObject answer =
            await(Api::instance().post("/shifts/" + id + "/expense",
                                       QJsonObject{{"amount", 5000}, {"category", "Такси"}}, false))
                .toObject();
        QCOMPARE(answer.value("id").toString(), id);
        QCOMPARE(answer.value("expenses").toDouble(), 5000.0);
        QCOMPARE(answer.value("expectedCash").toDouble(), 100000.0 + 24000 - 5000);

        const QJsonObject detail = await(Api::instance().get("/shifts/" + id, {}, false)).toObject();
        // The detail carries these figures under a plain name and under one ending in "Total". A
        // reader may use either, so the two must agree.
        for (const auto& [plain, total] :
             {std::pair{"cashSales", "cashSalesTotal"}, std::pair{"expenses", "expensesTotal"},
              std::pair{"supplierPayments", "supplierPaymentsTotal"}})
            QCOMPARE(detail.value(total).toDouble(), detail.value(plain).toDouble());
        QCOMPARE(detail.value("cashSales").toDouble(), 24000.0);
        QCOMPARE(detail.value("nonCashSales").toDouble(), 9000.0);
        QCOMPARE(detail.value("ordersCount").toInt(), 2);
        const QJsonArray orders = detail.value("orders").toArray();
        QCOMPARE(orders.size(), 2);
        // The orders come in the order of the sales. The card sale has 0 in "cash" and its 9000 in
        // "total" alone.
        QCOMPARE(orders.at(0).toObject().value("cash").toDouble(), 24000.0);
        QCOMPARE(orders.at(1).toObject().value("cash").toDouble(), 0.0);
        QCOMPARE(orders.at(1).toObject().value("total").toDouble(), 9000.0);
        const QJsonArray entries = detail.value("expenseEntries").toArray();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).toObject().value("category").toString(), QString("Такси"));
        QCOMPARE(entries.at(0).toObject().value("amount").toDouble(), 5000.0);
        QVERIFY(!entries.at(0).toObject().value("createdAt").toString().isEmpty());
        // No supplier was paid here, yet the key must still hold an array; isArray() is false for
        // a missing key.
        QVERIFY(detail.value("supplierPaymentEntries").isArray());

        // The list's rows carry the figures, not the entries.
        const QJsonObject page =
            await(Api::instance().get("/shifts",
                                      QJsonObject{{"locationId", "loc1"}, {"page", 1}, {"limit", 30}}, false))
                .toObject();
        // On an empty array at(0) gives an undefined value and toObject() an empty object, so a
        // missing row fails the id comparison instead of crashing.
        const QJsonObject row = page.value("items").toArray().at(0).toObject();
        QCOMPARE(row.value("id").toString(), id);
        QCOMPARE(row.value("expectedCash").toDouble(), 119000.0);
        QVERIFY(!row.contains("orders") && !row.contains("expenseEntries"));
    }

    void cashOutRefusals_data() {
        QTest::addColumn<QJsonValue>("amount");
        QTest::addColumn<bool>("closed");
        // 422 is for an amount the route does not take, 409 for a shift whose state forbids the
        // write. The 409 row therefore uses 100, which is a valid amount.
        QTest::addColumn<int>("status");
        QTest::newRow("0") << QJsonValue(0) << false << 422;
        // 0.5 is above zero, so this row shows that the limit is 1 and not merely "positive".
        QTest::newRow("below 1") << QJsonValue(0.5) << false << 422;
        QTest::newRow("a text") << QJsonValue("100") << false << 422;
        QTest::newRow("missing") << QJsonValue() << false << 422;
        QTest::newRow("a closed shift") << QJsonValue(100) << true << 409;
    }
    void cashOutRefusals() {
        QFETCH(QJsonValue, amount);
        QFETCH(bool, closed);
        QFETCH(int, status);
        const QString id = _open(1000);
        if (closed)
            await(
                Api::instance().post("/shifts/" + id + "/close", QJsonObject{{"countedCash", 1000}}, false));
        QJsonObject body;
        if (!amount.isUndefined()) body.insert("amount", amount);
        // An accepted cash-out would give 0 and a refusal without a proper message -1, so either
        // one fails the comparison with 422 or 409.
        const int answered = _refusal("/shifts/" + id + "/expense", body);
        QCOMPARE(answered, status);
        // Read after the attempt: neither the total nor the entry list may have taken in any part
        // of the refused cash-out.
        const QJsonObject after = await(Api::instance().get("/shifts/" + id, {}, false)).toObject();
        QCOMPARE(after.value("expenses").toDouble(), 0.0);
        QVERIFY(after.value("expenseEntries").toArray().isEmpty());
    }

    void closingTwiceIsRefused() {
        const QString id = _open(1000);
        const QJsonObject closed =
            await(Api::instance().post("/shifts/" + id + "/close", QJsonObject{{"countedCash", 1500}}, false))
                .toObject();
        QCOMPARE(closed.value("status").toString(), QString("closed"));
        // The second close sends another count, 1, so that an overwrite would show: the shift read
        // afterwards must still hold 1500.
        QCOMPARE(_refusal("/shifts/" + id + "/close", QJsonObject{{"countedCash", 1}}), 409);
        const QJsonObject after = await(Api::instance().get("/shifts/" + id, {}, false)).toObject();
        QCOMPARE(after.value("countedCash").toDouble(), 1500.0);
    }

    // Newest first: the open one with its sales and a cash-out, one closed over, one exact; every
    // expected cash adds up.
    void demoShifts() {
        _f->app->server().withData([](dev::DevServer& s) { dev::useDemoShifts(s, "org1"); });
        // The second call must add nothing. Three rows are expected below, although the demo
        // shifts were set up twice.
        _f->app->server().withData([](dev::DevServer& s) { dev::useDemoShifts(s, "org1"); });
        const QJsonArray rows =
            await(Api::instance().get("/shifts", QJsonObject{{"locationId", "loc1"}}, false))
                .toObject()
                .value("items")
                .toArray();
        QCOMPARE(rows.size(), 3);
        QStringList ids;
        for (const QJsonValue& v : rows) {
            const QJsonObject r = v.toObject();
            ids << r.value("id").toString();
            // The sum is made from the row's own fields, so it holds for whatever figures the demo
            // uses. QCOMPARE allows doubles a small relative difference.
            QCOMPARE(r.value("expectedCash").toDouble(),
                     r.value("openingCash").toDouble() + r.value("cashSales").toDouble() -
                         r.value("expenses").toDouble() - r.value("supplierPayments").toDouble());
        }
        QCOMPARE(ids, QStringList({"sh-d3", "sh-d2", "sh-d1"}));
        QCOMPARE(rows.at(0).toObject().value("status").toString(), QString("open"));
        // Counted minus expected is positive, so this shift was closed with 2000 more in the
        // drawer than its figures call for.
        QCOMPARE(rows.at(1).toObject().value("countedCash").toDouble() -
                     rows.at(1).toObject().value("expectedCash").toDouble(),
                 2000.0);
        QCOMPARE(rows.at(2).toObject().value("countedCash").toDouble(),
                 rows.at(2).toObject().value("expectedCash").toDouble());
        // The entries come with the detail and not with the list rows, so the open shift is read
        // again by its id.
        const QJsonObject open = await(Api::instance().get("/shifts/sh-d3", {}, false)).toObject();
        QVERIFY(!open.value("orders").toArray().isEmpty());
        QCOMPARE(open.value("expenseEntries").toArray().size(), 1);
    }

private:
    // Opens a shift at loc1 through the route itself and returns the id the server gave it. Call
    // it before building a path, since the id is not known earlier.
    QString _open(double cash) {
        const QJsonObject shift =
            await(Api::instance().post("/shifts/open",
                                       QJsonObject{{"locationId", "loc1"}, {"openingCash", cash}}, false))
                .toObject();
        return shift.value("id").toString();
    }
    // The status of a refused write, which must carry a message; 0 when it was not refused.
    int _refusal(const QString& path, const QJsonObject& body) {
        try {
            await(Api::instance().post(path, body, false));
        } catch (const ApiException& e) {
            // A message that is just the status, such as "HTTP 422", counts as no message. The
            // result is then -1, which equals no expected status, so the caller's comparison
            // fails.
            if (e.message().isEmpty() || e.message().startsWith("HTTP")) return -1;
            return e.status();
        }
        return 0;
    }

    std::unique_ptr<SalesFixture> _f;
};

QTEST_MAIN(TestShiftRoutes)
#include "tst_shiftroutes.moc"
