// The windows of the analytics requests at a fixed clock in Asia/Tashkent (five hours ahead of UTC,
// no clock changes), one window across a change of clocks, and the request map of every tab.

#include "analytics/AnRange.h"
#include "analytics/AnRequests.h"
#include "core/Clock.h"

#include <QtTest>

#include <ctime>

namespace kestrova {

namespace {

// Checks the request builders without sending anything: each test passes a fixed local time, a
// period and sometimes a location or a wide flag, then compares the names, paths and JSON queries
// that come back. The window tests fix exact UTC instants, and the tab tests after them reuse
// lastDays and prevDays for their expected queries, so a fault in those two shows first in the
// windows rows. The zone and the Clock are process-wide state, set before the first test and put
// back after each one. Local midnight here is 19:00 UTC of the day before, which explains the odd
// hours in the expected strings.
const QDateTime _now(QDate(2024, 5, 31), QTime(14, 0)); // local, Tashkent

// Keeps the list's order, so comparing the result checks order as well as membership.
QStringList _names(const AnRequests& list) {
    QStringList out;
    for (const AnRequest& r : list)
        out << r.name;
    return out;
}

// Returns the first match as a pointer into the caller's list, valid only while that list lives
// unchanged, or null when the name is absent. Call it on a named list, not on a temporary. Most
// callers dereference without a check because they have compared the names first, and a failed
// QCOMPARE leaves the test.
const AnRequest* _find(const AnRequests& list, const QString& name) {
    for (const AnRequest& r : list)
        if (r.name == name) return &r;
    return nullptr;
}

QJsonObject _range(const char* from, const char* to) {
    return {{"from", from}, {"to", to}};
}

// The variable alone is not enough: tzset makes the C library read TZ again, so later local-time
// conversions use the new zone.
void _zone(const char* tz) {
    qputenv("TZ", tz);
    tzset();
}

} // namespace


// Qt Test runs each private slot as a test, apart from initTestCase, cleanup and the _data slots,
// which supply the rows for the slot of the same name.
class TestAnRequests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { _zone("Asia/Tashkent"); }
    // Runs after every test and every data row, also after a failed one, so neither Berlin time
    // nor a set clock leaks into the next.
    void cleanup() {
        _zone("Asia/Tashkent");
        Clock::reset();
    }

    // The rows compute their queries here, while the table is built, so the zone must already be
    // set; initTestCase runs before any _data slot.
    void windows_data() {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QJsonObject>("expected");
        const QDateTime now = _now;
        // Both ends are whole local days and today is included, so 30 days back from 31 May starts
        // on 1 May at 00:00 and covers 31 calendar days.
        QTest::newRow("lastDays(30)")
            << lastDays(30, {}, now) << _range("2024-04-30T19:00:00.000Z", "2024-05-31T18:59:59.999Z");
        QTest::newRow("lastDays(0): today")
            << lastDays(0, {}, now) << _range("2024-05-30T19:00:00.000Z", "2024-05-31T18:59:59.999Z");
        QJsonObject located = _range("2024-05-23T19:00:00.000Z", "2024-05-31T18:59:59.999Z");
        located.insert("locationId", "loc2");
        QTest::newRow("lastDays(7) at a location") << lastDays(7, "loc2", now) << located;
        // This window ends one millisecond before lastDays(30) begins, on 30 April, and starts on
        // 1 April, so it covers 30 calendar days against the 31 of the current window.
        QTest::newRow("prevDays(30): D-60 to D-31")
            << prevDays(30, {}, now) << _range("2024-03-31T19:00:00.000Z", "2024-04-30T18:59:59.999Z");
        const OverviewPeriod week{"7d", {}};
        // prevWindow keeps the length of the window it is given. The 7d window is 24 to 31 May,
        // eight calendar days, so the previous one is 16 to 23 May.
        QTest::newRow("7d's previous: D-15 to D-8")
            << rangeQuery(prevWindow(overviewWindow(week, now)))
            << _range("2024-05-15T19:00:00.000Z", "2024-05-23T18:59:59.999Z");
        const OverviewPeriod month;
        // A default OverviewPeriod behaves as 30 days, 31 calendar days with today. The previous
        // window has the same length and so starts on 31 March, one day earlier than prevDays(30)
        // does.
        QTest::newRow("30d's previous: D-61 to D-31")
            << rangeQuery(prevWindow(overviewWindow(month, now)))
            << _range("2024-03-30T19:00:00.000Z", "2024-04-30T18:59:59.999Z");
        const OverviewPeriod day{"custom", std::pair{QDate(2024, 5, 10), QDate(2024, 5, 10)}};
        QTest::newRow("one custom day's previous: the day before")
            << rangeQuery(prevWindow(overviewWindow(day, now)))
            << _range("2024-05-08T19:00:00.000Z", "2024-05-09T18:59:59.999Z");
        // 365 days before 31 May 2024 is 1 June 2023, because 29 February lies in between.
        QTest::newRow("a key of its own counts as a year")
            << rangeQuery(overviewWindow(OverviewPeriod{"1y", {}}, now))
            << _range("2023-05-31T19:00:00.000Z", "2024-05-31T18:59:59.999Z");
    }
    void windows() {
        QFETCH(QJsonObject, query);
        QFETCH(QJsonObject, expected);
        QCOMPARE(query, expected);
    }

    // The clock moves on by itself: the window follows Clock.
    void windowsFollowTheClock() {
        // Without a time argument lastDays reads Clock. One day later the window must end on 1
        // June, which shows that the time is not kept from the first call.
        Clock::setForTests(_now);
        QCOMPARE(lastDays(30), lastDays(30, {}, _now));
        Clock::setForTests(_now.addDays(1));
        QCOMPARE(lastDays(30).value("to").toString(), QString("2024-06-01T18:59:59.999Z"));
    }

    // N days are N × 24 hours: just after a spring-forward night the day found that way is one
    // calendar day earlier, as the warm-up counts it.
    void aDaylightSavingNight() {
        _zone("Europe/Berlin");
        const QDateTime now(QDate(2024, 4, 1), QTime(0, 30)); // CEST, the night after the change
        // 00:30 on 1 April is 22:30 UTC on 31 March. Taking off 24 hours gives 23:30 local time on
        // 30 March, since the night lost an hour, so the window opens at the start of 30 March.
        // Calendar arithmetic would give 31 March.
        QCOMPARE(lastDays(1, {}, now), _range("2024-03-29T23:00:00.000Z", "2024-04-01T21:59:59.999Z"));
        const AnWindow w =
            overviewWindow(OverviewPeriod{"custom", std::pair{QDate(2024, 3, 31), QDate(2024, 3, 31)}}, now);
        // A custom day of 23 hours: the previous window is 23 hours long, on instants.
        QCOMPARE(rangeQuery(prevWindow(w)), _range("2024-03-30T00:00:00.000Z", "2024-03-30T22:59:59.999Z"));
    }

    void overview_data() {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("flowers");
        QTest::addColumn<QStringList>("names");
        const QStringList head{"overview", "chart"};
        const QStringList extra{"chartPrev", "profit", "aiReports"};
        const QStringList rest{"products", "categories",    "payments", "funnel", "hourly",
                               "rfm",      "abc",           "channels", "basket", "dead",
                               "geo",      "concentration", "inquiries"};
        // The last name depends on the shop: calendar for a flower shop, insights for the others.
        // The wide rows put their three extra calls after chart, not at the end.
        QTest::newRow("narrow, flower shop") << false << true << head + rest + QStringList{"calendar"};
        QTest::newRow("narrow, other shop") << false << false << head + rest + QStringList{"insights"};
        QTest::newRow("wide, flower shop") << true << true << head + extra + rest + QStringList{"calendar"};
        QTest::newRow("wide, other shop") << true << false << head + extra + rest + QStringList{"insights"};
    }
    void overview() {
        QFETCH(bool, wide);
        QFETCH(bool, flowers);
        QFETCH(QStringList, names);
        const AnRequests list = overviewRequests(OverviewPeriod{}, wide, flowers, "uz", _now);
        QCOMPARE(_names(list), names);
        QCOMPARE(list.size(), wide ? 19 : 16);
        const QJsonObject period = lastDays(30, {}, _now); // the default period is the warm-up's window
        for (const AnRequest& r : list) {
            // The overview covers the whole shop, so no request may carry a location.
            QVERIFY2(!r.query.contains("locationId"), qPrintable(r.name));
            // These four take no period at all, so their queries must be empty rather than hold
            // the default window.
            if (r.name == "rfm" || r.name == "dead" || r.name == "insights" || r.name == "aiReports")
                QVERIFY2(r.query.isEmpty(), qPrintable(r.name));
            else if (r.name == "calendar")
                QCOMPARE(r.query, QJsonObject({{"lang", "uz"}}));
            else if (r.name == "chartPrev")
                QCOMPARE(r.query, rangeQuery(prevWindow(lastDaysWindow(30, _now))));
            else
                QCOMPARE(r.query, period);
        }
        if (wide) {
            QVERIFY(_find(list, "aiReports")->all);
            QCOMPARE(_find(list, "aiReports")->path, QString("/analytics/ai-report"));
            QCOMPARE(_find(list, "chartPrev")->path, QString("/analytics/chart"));
        }
        QCOMPARE(_find(list, "payments")->path, QString("/analytics/payment-methods"));
        QCOMPARE(_find(list, "dead")->path, QString("/analytics/dead-stock"));
    }

    void products() {
        const AnRequests list = productsRequests(30, "loc2", _now);
        QCOMPARE(_names(list),
                 QStringList({"profit", "abc", "turnover", "overview", "prevOverview", "prevAbc"}));
        // The request name and the last part of the path differ: abc is the key of the answer,
        // while the path asks for abc-full.
        QCOMPARE(_find(list, "abc")->path, QString("/analytics/abc-full"));
        QCOMPARE(_find(list, "prevAbc")->path, QString("/analytics/abc-full"));
        for (const char* name : {"profit", "abc", "turnover", "overview"})
            QCOMPARE(_find(list, name)->query, lastDays(30, "loc2", _now));
        // The comparison calls use prevDays, the window that ends just before the current one, and
        // keep the same location.
        QCOMPARE(_find(list, "prevOverview")->query, prevDays(30, "loc2", _now));
        QCOMPARE(_find(list, "prevOverview")->query.value("locationId").toString(), QString("loc2"));
    }

    void planning_data() {
        QTest::addColumn<QString>("safety");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QJsonObject>("query");
        QTest::newRow("defaults") << "3"
                                  << ""
                                  << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 3}};
        // A lead time is sent only when the trimmed text is a positive whole number. Zero,
        // negatives, fractions, exponents and words drop the key instead of sending 0, as the rows
        // below show.
        QTest::newRow("lead 0 sends none") << "3"
                                           << "0"
                                           << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 3}};
        QTest::newRow("lead -3 sends none") << "3"
                                            << "-3"
                                            << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 3}};
        QTest::newRow("lead abc sends none") << "3"
                                             << "abc"
                                             << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 3}};
        QTest::newRow("lead 7.5 sends none") << "3"
                                             << "7.5"
                                             << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 3}};
        QTest::newRow("lead -2 sends none") << "3"
                                            << "-2"
                                            << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 3}};
        QTest::newRow("lead 1e1 sends none") << "3"
                                             << "1e1"
                                             << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 3}};
        QTest::newRow("lead trimmed")
            << "3"
            << " 7 "
            << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 3}, {"leadTimeDays", 7}};
        // Safety days behave differently from the lead time: the key is sent in each row, and text
        // that is no number becomes 0.
        QTest::newRow("safety empty is 0") << ""
                                           << ""
                                           << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 0}};
        QTest::newRow("safety x is 0") << "x"
                                       << ""
                                       << "" << QJsonObject{{"lookbackDays", 30}, {"safetyDays", 0}};
        QTest::newRow("location") << " 2 "
                                  << ""
                                  << "loc1"
                                  << QJsonObject{
                                         {"lookbackDays", 30}, {"safetyDays", 2}, {"locationId", "loc1"}};
    }
    void planning() {
        QFETCH(QString, safety);
        QFETCH(QString, lead);
        QFETCH(QString, location);
        QFETCH(QJsonObject, query);
        const AnRequests list = planningRequests(30, safety, lead, location);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().name, QString("plan"));
        QCOMPARE(list.first().path, QString("/analytics/inventory-planning"));
        QCOMPARE(list.first().query, query);
    }

    void forecast() {
        // Compares whole requests, so fields left at their defaults count too. The empty location
        // must add no key to the query.
        QCOMPARE(forecastRequests(3, {}, false, _now),
                 AnRequests({AnRequest{"f", "/analytics/forecast", {{"months", 3}}}}));
        const AnRequests wide = forecastRequests(6, "loc1", true, _now);
        QCOMPARE(_names(wide), QStringList({"f", "daily"}));
        QCOMPARE(wide.at(0).query, QJsonObject({{"months", 6}, {"locationId", "loc1"}}));
        QCOMPARE(wide.at(1).path, QString("/analytics/chart"));
        // The daily chart looks back 56 days, eight whole weeks, although six months are forecast.
        QCOMPARE(wide.at(1).query, lastDays(56, "loc1", _now));
    }

    void customersNeverALocation() {
        QCOMPARE(_names(customersRequests(60, false, _now)), QStringList({"ltv", "churn"}));
        const AnRequests wide = customersRequests(60, true, _now);
        QCOMPARE(_names(wide), QStringList({"ltv", "churn", "rfm", "funnel", "overview"}));
        // Churn gets the chosen number of days as a plain count, not as a from and to range.
        QCOMPARE(_find(wide, "churn")->query, QJsonObject({{"days", 60}}));
        QVERIFY(_find(wide, "ltv")->query.isEmpty());
        QVERIFY(_find(wide, "rfm")->query.isEmpty());
        // The funnel and overview calls stay at 30 days even though 60 were chosen.
        QCOMPARE(_find(wide, "funnel")->query, lastDays(30, {}, _now));
        QCOMPARE(_find(wide, "overview")->query, lastDays(30, {}, _now));
    }

    void operations() {
        QCOMPARE(_names(operationsRequests(90, "loc2", false, _now)), QStringList({"ops", "emp"}));
        const AnRequests wide = operationsRequests(90, "loc2", true, _now);
        QCOMPARE(_names(wide), QStringList({"ops", "emp", "stats", "pipeline"}));
        const QJsonObject range = lastDays(90, "loc2", _now);
        QCOMPARE(_find(wide, "ops")->query, range);
        QCOMPARE(_find(wide, "emp")->query, range);
        // The order stats carry the window's delivery dates and never a location.
        QCOMPARE(_find(wide, "stats")->path, QString("/orders/stats"));
        QCOMPARE(_find(wide, "stats")->query, QJsonObject({{"deliveryDateFrom", range.value("from")},
                                                           {"deliveryDateTo", range.value("to")}}));
        // The pipeline call takes neither the period nor the location, although both were passed
        // in.
        QVERIFY(_find(wide, "pipeline")->query.isEmpty());
    }

    void finance() {
        QCOMPARE(_names(financeRequests(180, {}, false, _now)), QStringList({"pnl"}));
        const AnRequests wide = financeRequests(365, "loc1", true, _now);
        QCOMPARE(_names(wide), QStringList({"pnl", "pay"}));
        QCOMPARE(wide.at(0).query, lastDays(365, "loc1", _now));
        // Both finance calls must cover the same window and location, so their figures describe
        // the same period.
        QCOMPARE(wide.at(1).query, wide.at(0).query);
        QCOMPARE(wide.at(1).path, QString("/analytics/payment-methods"));
    }
};

} // namespace kestrova

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(kestrova::TestAnRequests)
#include "tst_an_requests.moc"
