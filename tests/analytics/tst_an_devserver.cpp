// The development server's analytics family on its generated year: windows that are no instants
// refused, the five shared answer formats in full and consistent with each other, a location and
// a settable clock honoured, and every path of the tabs' request maps answering.

#include "AppFixture.h"
#include "TestSupport.h"

#include "analytics/AnRange.h"
#include "analytics/AnRequests.h"
#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Clock.h"

#include <QJsonArray>
#include <QtTest>

#include <ctime>

namespace kestrova {
using kestrova::testing::await;

namespace {

const QDateTime _now(QDate(2024, 5, 31), QTime(15, 0)); // Tashkent

// Adds up one field over all rows. A missing field or one that isn't a number counts as 0, so it
// shows up as a total that is too small.
double _sum(const QJsonArray& rows, const char* key) {
    double total = 0;
    for (const QJsonValue& v : rows)
        total += v.toObject().value(key).toDouble();
    return total;
}

} // namespace

// Each test talks to the development server through the same Api the app uses, with no screens
// involved. The server's clock is a stored record that setServerNow rewrites, so a test can move
// the server's time without touching the app's own. Most checks compare two answers for one window
// instead of fixed amounts, so they don't depend on the exact figures generated.
class TestAnDevServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("TZ", "Asia/Tashkent");
        tzset();
    }
    // Each test and each data row gets its own server and sign-in, so a moved clock or a created
    // holiday can't reach the next one. App and server are set to the same moment; otherwise
    // windows built from _now would not fit the server's idea of today.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _app->signIn();
        Clock::setForTests(_now);
        setServerNow(_now);
    }
    void cleanup() { _app.reset(); }

    void refusedWindows_data() {
        QTest::addColumn<QJsonObject>("query");
        // Each row has one thing wrong with it: no time of day, a word instead of a date, a
        // missing end, and a start that lies after the end.
        QTest::newRow("a date only") << QJsonObject{{"from", "2024-05-01"},
                                                    {"to", "2024-05-31T18:59:59.999Z"}};
        QTest::newRow("junk") << QJsonObject{{"from", "yesterday"}, {"to", "2024-05-31T18:59:59.999Z"}};
        QTest::newRow("to missing") << QJsonObject{{"from", "2024-05-01T00:00:00.000Z"}};
        QTest::newRow("from after to")
            << QJsonObject{{"from", "2024-06-01T00:00:00.000Z"}, {"to", "2024-05-31T18:59:59.999Z"}};
    }
    void refusedWindows() {
        QFETCH(QJsonObject, query);
        // The same refusal must come from three different reads, so the check of the window can't
        // belong to one of them alone.
        for (const char* path : {"/analytics/overview", "/analytics/chart", "/analytics/pnl"}) {
            try {
                await(Api::instance().get(path, query, false));
                // Reached if the server accepted the window, since a refusal throws out of the
                // line above.
                QFAIL("answered");
            } catch (const ApiException& e) {
                QCOMPARE(e.status(), 400);
                QVERIFY(!e.message().isEmpty());
                // The status is repeated inside the JSON body, and the two must agree.
                QCOMPARE(e.body().toObject().value("statusCode").toInt(), 400);
            }
        }
    }

    // The overview, the daily chart and the sold products tell the same story of one window.
    void formatsAgree() {
        const QJsonObject range = lastDays(30, {}, _now);
        const QJsonObject overview = get("/analytics/overview", range).toObject();
        // isDouble refuses null and text, so these figures have to be real numbers. For the
        // changes below it is enough that the key is there.
        for (const char* key : {"revenue", "orderCount", "unitsSold", "newCustomers", "aov", "returnCount"})
            QVERIFY2(overview.value(key).isDouble(), key);
        QVERIFY(overview.value("revenue").toDouble() > 0);
        const QJsonObject changes = overview.value("changes").toObject();
        for (const char* key : {"revenue", "orderCount", "unitsSold", "newCustomers", "aov"})
            QVERIFY2(changes.contains(key), key);

        const QJsonArray chart = get("/analytics/chart", range).toArray();
        QCOMPARE(chart.size(), 31); // D - 30 through today
        QCOMPARE(chart.first().toObject().value("date").toString(), QString("2024-05-01"));
        QCOMPARE(chart.last().toObject().value("date").toString(), QString("2024-05-31"));
        // The daily revenues add up to the overview's total, so no sale is lost or counted twice
        // at the edges of the days.
        QCOMPARE(_sum(chart, "revenue"), overview.value("revenue").toDouble());

        const QJsonArray products = get("/analytics/products", range).toArray();
        QVERIFY(!products.isEmpty());
        // The products must add up to the same total as well, which a list cut down to the best
        // sellers would not do.
        QCOMPARE(_sum(products, "revenue"), overview.value("revenue").toDouble());
        QCOMPARE(_sum(products, "quantity"), overview.value("unitsSold").toDouble());
        const QJsonObject top = products.first().toObject();
        for (const char* key : {"productId", "name", "variantName", "quantity", "revenue"})
            QVERIFY2(top.contains(key), key);
        // Compares the two ends of the list, which should run from the highest revenue to the
        // lowest.
        QVERIFY(top.value("revenue").toDouble() >= products.last().toObject().value("revenue").toDouble());
    }

    // Today holds the sales up to now only; the clock can be set, and a location narrows.
    void clockAndLocation() {
        // The window is built once from 15:00 and used for both reads, so the server's clock is
        // the one thing that differs between them.
        const QJsonObject today = lastDays(0, {}, _now);
        const double afternoon = get("/analytics/overview", today).toObject().value("orderCount").toDouble();
        setServerNow(_now.addSecs(-6 * 3600)); // 09:00
        const double morning = get("/analytics/overview", today).toObject().value("orderCount").toDouble();
        QVERIFY(morning < afternoon);
        // Back to 15:00 before the months are compared, so the later reads share one moment.
        setServerNow(_now);
        const QJsonObject month = lastDays(30, {}, _now);
        const double all = get("/analytics/overview", month).toObject().value("revenue").toDouble();
        const double one =
            get("/analytics/overview", lastDays(30, "loc1", _now)).toObject().value("revenue").toDouble();
        const double two =
            get("/analytics/overview", lastDays(30, "loc2", _now)).toObject().value("revenue").toDouble();
        QVERIFY(one > 0 && two > 0);
        // The two locations make up the whole revenue: nothing is sold outside them, and no sale
        // is counted in both.
        QCOMPARE(one + two, all);
        // A day's sales stay what they were when the clock moves on.
        const QJsonObject may10 = rangeQuery(dayWindow(QDate(2024, 5, 10), QDate(2024, 5, 10)));
        // 10 May is already over at both moments, so the complete answer, not just its total, must
        // be the same after the clock has moved 20 days on.
        const QJsonValue before = get("/analytics/chart", may10);
        setServerNow(_now.addDays(20));
        QCOMPARE(get("/analytics/chart", may10), before);
    }

    void deadStockAndPlan() {
        const QJsonObject dead = get("/analytics/dead-stock", {}).toObject();
        const QJsonArray items = dead.value("items").toArray();
        QVERIFY(!items.isEmpty());
        // The total equals the sum over the rows, so the list holds all that the total counts.
        QCOMPARE(_sum(items, "frozenSum"), dead.value("totalFrozen").toDouble());
        for (const char* key : {"productId", "name", "qty", "frozenSum", "daysIdle"})
            QVERIFY2(items.first().toObject().contains(key), key);

        // The 5 passed here has to come back as the lead time in days, marked "manual". The second
        // request further down passes an empty text instead and gets "default".
        const QJsonObject plan =
            get("/analytics/inventory-planning", planningQuery(30, "3", "5", "loc1")).toObject();
        const QJsonArray rows = plan.value("items").toArray();
        QVERIFY(!rows.isEmpty());
        QCOMPARE(plan.value("params").toObject().value("leadTimeDays").toInt(), 5);
        QCOMPARE(plan.value("params").toObject().value("leadTimeSource").toString(), QString("manual"));
        QCOMPARE(plan.value("summary").toObject().value("totalSkus").toInt(), rows.size());
        int below = 0;
        // Once a row without a stockout date has been seen, any later row with one fails. An order
        // such as 2, 7, null, null passes, and 2, null, 7 doesn't.
        bool sawNull = false;
        for (const QJsonValue& v : rows) {
            const QJsonObject r = v.toObject();
            for (const char* key : {"productId", "variantId", "name", "stock", "avgDailySales",
                                    "daysUntilStockout", "reorderPoint", "suggestedQty", "belowReorder"})
                QVERIFY2(r.contains(key), key);
            below += r.value("belowReorder").toBool() ? 1 : 0;
            // Variants without sales come last, their days null.
            if (r.value("daysUntilStockout").isNull())
                sawNull = true;
            else
                QVERIFY(!sawNull);
        }
        // The summary's number is compared with a count made from the rows themselves, so the two
        // can't drift apart.
        QCOMPARE(plan.value("summary").toObject().value("belowReorder").toInt(), below);
        const QJsonObject byDefault =
            get("/analytics/inventory-planning", planningQuery(30, "3", "", {})).toObject();
        QCOMPARE(byDefault.value("params").toObject().value("leadTimeSource").toString(), QString("default"));
    }

    // The in-depth reads and the desktop top's tell the story of the same window.
    void deepAnswers() {
        const QJsonObject range = lastDays(30, {}, _now);
        const double revenue = get("/analytics/overview", range).toObject().value("revenue").toDouble();
        const QJsonObject abc = get("/analytics/abc", range).toObject();
        const int products = int(get("/analytics/products", range).toArray().size());
        QVERIFY(abc.value("a").toInt() > 0);
        // The number of rows in the products answer serves as an upper limit for the three classes
        // together, not as an exact count.
        QVERIFY(abc.value("a").toInt() + abc.value("b").toInt() + abc.value("c").toInt() <= products);
        QCOMPARE(abc.value("topA").toArray().size(), abc.value("a").toInt());
        QCOMPARE(_sum(get("/analytics/channels", range).toArray(), "revenue"), revenue);
        const QJsonObject profit = get("/analytics/profit", range).toObject().value("totals").toObject();
        QCOMPARE(profit.value("revenue").toDouble(), revenue);
        // Gross profit must be above zero and below revenue, which also shows that some cost was
        // taken off.
        QVERIFY(profit.value("grossProfit").toDouble() > 0 &&
                profit.value("grossProfit").toDouble() < revenue);
        const QJsonObject conc = get("/analytics/concentration", range).toObject();
        const QJsonArray top = conc.value("top").toArray();
        QVERIFY(!top.isEmpty() && top.size() <= 10);
        QVERIFY(conc.value("topShare").toDouble() > 0);
        QVERIFY(top.first().toObject().value("revenue").toDouble() >=
                top.last().toObject().value("revenue").toDouble());
        const QJsonArray basket = get("/analytics/basket", range).toArray();
        QVERIFY(!basket.isEmpty());
        QVERIFY(!get("/analytics/geo", range).toArray().isEmpty());
        const QJsonObject rfm = get("/analytics/rfm", {}).toObject();
        // Collects the segment counts so that the check after the loop can rule out an answer in
        // which all of them are zero, which would pass the comparisons inside it.
        int segmented = 0;
        for (const char* key : {"champions", "loyal", "atRisk", "newCustomers", "hibernating"}) {
            const int count = rfm.value("counts").toObject().value(key).toInt();
            segmented += count;
            // Each segment's list stops at 50 customers while its count goes on: a count of 70
            // would come with 50 rows, a count of 12 with 12.
            QCOMPARE(rfm.value(key).toArray().size(), std::min(count, 50));
        }
        QVERIFY(segmented > 0);
    }

    // The shop's own holidays: refused without a name or with a day or month out of range; merged
    // into the calendar with the days left on the server's clock; deleted only when the shop's own.
    void customHolidays_data() {
        // One fault in each body. A name of blanks counts as no name, a month sent as text isn't
        // converted, and a day has to be a whole number.
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("no name") << QJsonObject{{"name", "  "}, {"month", 3}, {"day", 8}};
        QTest::newRow("month 0") << QJsonObject{{"name", "A"}, {"month", 0}, {"day", 8}};
        QTest::newRow("month 13") << QJsonObject{{"name", "A"}, {"month", 13}, {"day", 8}};
        QTest::newRow("month as text") << QJsonObject{{"name", "A"}, {"month", "3"}, {"day", 8}};
        QTest::newRow("day 32") << QJsonObject{{"name", "A"}, {"month", 3}, {"day", 32}};
        QTest::newRow("day 1.5") << QJsonObject{{"name", "A"}, {"month", 3}, {"day", 1.5}};
    }
    void customHolidays() {
        QFETCH(QJsonObject, body);
        try {
            // A refused holiday answers 422, unlike the 400 for a bad window.
            await(Api::instance().post("/analytics/custom-holidays", body, false));
            QFAIL("accepted");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 422);
        }
        // The valid holiday is created for each data row, after the refused one. 31 February is
        // accepted: the day is checked against 1 to 31 and not against the length of its month.
        // The blanks around the name are removed.
        const QJsonObject made =
            await(Api::instance().post("/analytics/custom-holidays",
                                       {{"name", " Shop day "}, {"month", 2}, {"day", 31}, {"note", "Ours"}},
                                       false))
                .toObject();
        const QString id = made.value("id").toString();
        const QJsonArray calendar = get("/analytics/uz-calendar", {{"lang", "en"}}).toArray();
        // Both start out empty, so an entry missing from the calendar fails the comparisons below.
        QJsonObject ours, women;
        for (const QJsonValue& v : calendar) {
            if (v.toObject().value("id").toString() == id) ours = v.toObject();
            if (v.toObject().value("name") == "International Women's Day") women = v.toObject();
        }
        QCOMPARE(ours.value("name").toString(), QString("Shop day"));
        QCOMPARE(ours.value("custom").toBool(), true);
        QCOMPARE(ours.value("daysUntil").toInt(), 276); // 31 February 2025 is 3 March, from 31 May 2024
        // Five days after the shop's own day: 8 March against 3 March 2025, so 276 + 5 = 281.
        QCOMPARE(women.value("daysUntil").toInt(), 281);
        QCOMPARE(women.value("custom").toBool(), false);
        // Not the shop's own, the shop's own, then already gone.
        const QList<std::pair<QString, int>> deletes{{"uz-3-8", 404}, {id, 200}, {id, 404}};
        // The order matters: the built-in holiday is refused, the shop's own goes, and a second
        // delete of the same id finds nothing.
        for (const auto& [gone, status] : deletes) {
            // A call that doesn't throw has succeeded, so 200 stands unless the exception brings
            // another status.
            int got = 200;
            try {
                await(Api::instance().deleteResource("/analytics/custom-holidays/" + gone, false));
            } catch (const ApiException& e) {
                got = e.status();
            }
            QCOMPARE(got, status);
        }
        for (const QJsonValue& v : get("/analytics/uz-calendar", {{"lang", "en"}}).toArray())
            QVERIFY(v.toObject().value("id").toString() != id);
    }

    // Every call of every tab answers JSON, on narrow and desktop maps alike.
    void everyPathAnswers() {
        // Gathers the request lists that the tabs themselves use, so a path added to a tab is
        // tried here without changing this test. The two overview lists differ in their period and
        // in the second flag.
        AnRequests all = overviewRequests(OverviewPeriod{"90d", {}}, true, true, "ru", _now);
        all += overviewRequests(OverviewPeriod{}, true, false, "ru", _now);
        all += productsRequests(90, "loc1", _now);
        all += planningRequests(30, "3", "", {});
        all += forecastRequests(3, {}, true, _now);
        all += customersRequests(30, true, _now);
        all += operationsRequests(90, "loc2", true, _now);
        all += financeRequests(180, {}, true, _now);
        for (const AnRequest& r : all) {
            // A request marked as all goes through Api::all, which takes no query here; its result
            // is wrapped so that both kinds can be checked in the same way.
            const QJsonValue answer = r.all ? QJsonValue(await(Api::instance().all(r.path, false)))
                                            : await(Api::instance().get(r.path, r.query, false));
            // Null or a bare value fails, and the message names the path that gave it.
            QVERIFY2(answer.isObject() || answer.isArray(), qPrintable(r.path));
        }
    }

private:
    // Reads a path and waits for the answer. A refusal throws ApiException, so a test that calls
    // this outside a try block fails on it.
    QJsonValue get(const QString& path, const QJsonObject& query) {
        return await(Api::instance().get(path, query, false));
    }
    // Replaces the stored clock with one record holding the moment in UTC, so the local 15:00 of
    // _now is written as 10:00. It needs _app to be running and leaves the app's own Clock as it
    // is.
    void setServerNow(const QDateTime& at) {
        _app->server().withData([at](dev::DevServer& s) {
            s.collection("", "dev_clock") =
                QJsonArray{QJsonObject{{"id", "now"}, {"at", at.toUTC().toString(Qt::ISODateWithMs)}}};
            return 0;
        });
    }

    std::unique_ptr<testing::AppFixture> _app;
};

} // namespace kestrova

QTEST_MAIN(kestrova::TestAnDevServer)
#include "tst_an_devserver.moc"
