// The forecast tab: the daily forecast over a small hand-made history for 7, 14 and 30 days (text
// revenue, a row of today, an unparsable date, a weekday of one value, an empty weekday, ties among
// the peaks), no history, a long history; the monthly chart's series; the insight lines. Then
// against the development server: its forecast answer and refusals, and through the screen a
// horizon change that asks nothing, six months asking both desktop calls, phone to desktop
// loading once more and back not, the not-enough card, and the tab offline from the cache or with
// the offline text.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnHelpers.h"
#include "analytics/AnRange.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/ForecastModel.h"
#include "analytics/tabs/ForecastTab.h"
#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "shell/kit/Segments.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <ctime>

namespace kestrova {
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

// A wait for a load or a rebuild: the screen's overview loads beside the tab, and a loaded machine
// running the sanitizers can take far longer than the kit's default; a condition met returns at once.
bool _wait(const std::function<bool()>& condition) {
    return t::waitUntil(condition, 30000);
}

const QDateTime _now(QDate(2024, 3, 18), QTime(10, 0)); // a Monday, Tashkent
const QDate _today = _now.date();

QJsonObject _row(const char* date, QJsonValue revenue) {
    return QJsonObject{{"date", date}, {"revenue", revenue}};
}

// Mondays 100, 200, "300"; a Tuesday of 50; Thursdays 200 and 200 (a tie with Monday's mean);
// Saturdays 900 and 100; a Sunday whose revenue is no number; no Wednesday or Friday; a row of
// today and one whose date does not read.
QList<QJsonObject> _history() {
    return {_row("2024-02-26", "300"),         _row("2024-03-04", 200),     _row("2024-03-07", 200),
            _row("2024-03-09T12:00:00", 900),  _row("2024-03-11", 100),     _row("2024-03-12", 50),
            _row("2024-03-14", 200),           _row("2024-03-16", 100),     _row("2024-03-17T10:00:00", "abc"),
            _row("2024-03-18", 5000),          _row("someday", 700)};
}

QJsonObject _monthRow(const char* ym, double revenue) {
    return QJsonObject{{"ym", ym}, {"revenue", revenue}};
}
QJsonObject _fcRow(const char* ym, double revenue, double lower, double upper) {
    return QJsonObject{{"ym", ym}, {"revenue", revenue}, {"lower", lower}, {"upper", upper}};
}

} // namespace

class TestAnForecast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
        setLanguage("en");
    }

    // ---- pure ----

    void daily_data() {
        QTest::addColumn<int>("horizon");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<QList<QDate>>("peaks");
        const double satHigh = 500 + std::sqrt(320000.0); // 900 and 100: SD 565.69
        QTest::newRow("7 days") << 7 << 950.0 << 350.0 << 300 + 50 + 200 + satHigh
                                << QList<QDate>{QDate(2024, 3, 18), QDate(2024, 3, 19), QDate(2024, 3, 21),
                                                QDate(2024, 3, 23)};
        // Ties keep date order: the Monday and Thursday of the first week, not of the second.
        QTest::newRow("14 days") << 14 << 1900.0 << 700.0 << 2 * (550 + satHigh)
                                 << QList<QDate>{QDate(2024, 3, 18), QDate(2024, 3, 21), QDate(2024, 3, 23),
                                                 QDate(2024, 3, 30)};
        QTest::newRow("30 days") << 30 << 4 * 950.0 + 250 << 4 * 350.0 + 150 << 4 * (550 + satHigh) + 350
                                 << QList<QDate>{QDate(2024, 3, 23), QDate(2024, 3, 30), QDate(2024, 4, 6),
                                                 QDate(2024, 4, 13)};
    }
    void daily() {
        QFETCH(int, horizon);
        QFETCH(double, expected);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(QList<QDate>, peaks);
        const DailyForecast f = computeDailyForecast(_history(), horizon, _today);
        QVERIFY(!f.empty);
        QCOMPARE(f.days.size(), horizon);
        QCOMPARE(f.days.first().day, _today); // today is the first forecast day
        QCOMPARE(f.recent.size(), 9);         // neither today's row nor the unreadable one
        QCOMPARE(f.recent.last(), std::pair(QDate(2024, 3, 17), 0.0));
        QCOMPARE(f.means, (std::array<double, 7>{200, 50, 0, 200, 0, 500, 0}));
        QCOMPARE(f.sds[0], 100.0);
        QCOMPARE(f.sds[1], 0.0); // one value
        QCOMPARE(f.days.at(0), (DailyPoint{QDate(2024, 3, 18), 200, 100, 300}));
        QCOMPARE(f.days.at(1), (DailyPoint{QDate(2024, 3, 19), 50, 50, 50}));
        QCOMPARE(f.days.at(2), (DailyPoint{QDate(2024, 3, 20), 0, 0, 0})); // no Wednesday at all
        QCOMPARE(f.days.at(5).low, 0.0);                                     // floored
        QVERIFY(std::abs(f.days.at(5).high - (500 + std::sqrt(320000.0))) < 1e-9);
        QCOMPARE(f.expected, expected);
        QCOMPARE(f.lower, lower);
        QVERIFY(std::abs(f.upper - upper) < 1e-6);
        QList<QDate> got;
        for (const DailyPoint& p : f.peaks)
            got << p.day;
        QCOMPARE(got, peaks);
    }

    void dailyWithoutHistory_data() {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::newRow("no rows") << QList<QJsonObject>{};
        QTest::newRow("all zero") << QList<QJsonObject>{_row("2024-03-11", 0), _row("2024-03-12", "0")};
        QTest::newRow("only today and later") << QList<QJsonObject>{_row("2024-03-18", 10), _row("2024-03-19", 10)};
    }
    void dailyWithoutHistory() {
        QFETCH(QList<QJsonObject>, rows);
        const DailyForecast f = computeDailyForecast(rows, 14, _today);
        QVERIFY(f.empty);
        QVERIFY(f.days.isEmpty());
    }

    // A row's day is the day it carries, whatever its zone and the device's: "…T00:00:00+09:00"
    // is that day, not the one before in Tashkent; today's row stays out of the history.
    void zonedRowsStayOnTheirDay() {
        const QList<QJsonObject> rows{
            _row("2024-03-15T00:00:00+09:00", 100), _row("2024-03-16T00:00:00Z", 200),
            _row("2024-03-17T23:30:00-03:00", 300), _row("2024-03-18T00:00:00+09:00", 999)};
        const DailyForecast f = computeDailyForecast(rows, 7, _today);
        QCOMPARE(f.recent,
                 (QList<std::pair<QDate, double>>{
                     {QDate(2024, 3, 15), 100}, {QDate(2024, 3, 16), 200}, {QDate(2024, 3, 17), 300}}));
        QCOMPARE(dayOf(QJsonValue("2024-03-05")), std::optional<QDate>(QDate(2024, 3, 5)));
        QCOMPARE(dayOf(QJsonValue("2024-03-05T00:00:00+05:00")), std::optional<QDate>(QDate(2024, 3, 5)));
        QCOMPARE(dayOf(QJsonValue("2024-03-05T00:00:00.000Z")), std::optional<QDate>(QDate(2024, 3, 5)));
        QCOMPARE(dayOf(QJsonValue("2024-02-30")), std::nullopt);
        QCOMPARE(dayOf(QJsonValue("soon")), std::nullopt);
    }

    // 40 days: the chart shows the last 14, the weekday means take all 40.
    void dailyLongHistory() {
        QList<QJsonObject> rows;
        for (int i = 40; i >= 1; --i)
            rows << QJsonObject{{"date", _today.addDays(-i).toString(Qt::ISODate)}, {"revenue", i}};
        const DailyForecast f = computeDailyForecast(rows, 7, _today);
        QCOMPARE(f.recent.size(), 14);
        QCOMPARE(f.recent.first().first, _today.addDays(-14));
        QCOMPARE(f.recent.last().first, _today.addDays(-1));
        // Mondays 7, 14, 21, 28, 35 days back: mean 21.
        QCOMPARE(f.means[0], 21.0);
    }

    void monthlyChart() {
        const MonthlyChartData m = monthlyChartData(
            {_monthRow("2024-01", 100), _monthRow("2024-02", 200), _monthRow("2024-03", 300)},
            {_fcRow("2024-04", 310, 280, 340), _fcRow("2024-05", 320, 280, 360), _fcRow("2024-06", 330, 270, 390)});
        QCOMPARE(m.labels, (QStringList{"Jan 24", "Feb 24", "Mar 24", "Apr 24", "May 24", "Jun 24"}));
        using V = QList<std::optional<double>>;
        QCOMPARE(m.history, (V{100, 200, 300, std::nullopt, std::nullopt, std::nullopt}));
        QCOMPARE(m.forecast, (V{std::nullopt, std::nullopt, 300, 310, 320, 330}));
        QCOMPARE(m.band, (ChartBand{std::nullopt, std::nullopt, std::pair(300.0, 300.0), std::pair(280.0, 340.0),
                                    std::pair(280.0, 360.0), std::pair(270.0, 390.0)}));
        QCOMPARE(m.captions.size(), 6);
        QVERIFY(m.captions.at(2).startsWith("Mar 24 · Actual: "));
        QVERIFY(m.captions.at(3).startsWith("Apr 24 · Forecast: "));
        QVERIFY(m.captions.at(3).contains(" - "));
        QVERIFY(m.captions.at(3).endsWith(")"));

        const MonthlyChartData none = monthlyChartData({}, {_fcRow("2024-04", 310, 280, 340), _fcRow("2024-05", 1, 0, 2)});
        QCOMPARE(none.labels.size(), 2);
        QCOMPARE(none.history, (V{std::nullopt, std::nullopt}));
        QCOMPARE(none.forecast, (V{310, 1}));
        QCOMPARE(none.band, (ChartBand{std::pair(280.0, 340.0), std::pair(0.0, 2.0)}));
        QCOMPARE(none.captions.value(5), QString()); // past the last label
    }

    void insights_data() {
        QTest::addColumn<QJsonObject>("insights");
        QTest::addColumn<QStringList>("lines");
        const QString flat = "Revenue is holding steady";
        QTest::newRow("flat up") << QJsonObject{{"trendMonthlyPct", 0.4}} << QStringList{flat};
        QTest::newRow("flat down") << QJsonObject{{"trendMonthlyPct", -0.4}} << QStringList{flat};
        QTest::newRow("absent trend") << QJsonObject{} << QStringList{flat};
        QTest::newRow("up") << QJsonObject{{"trendMonthlyPct", 0.5}}
                            << QStringList{"Revenue grows by 0.5% a month on average"};
        QTest::newRow("down, a text") << QJsonObject{{"trendMonthlyPct", "-2"}}
                                      << QStringList{"Revenue falls by 2% a month on average"};
        QTest::newRow("peak") << QJsonObject{{"trendMonthlyPct", 12.345}, {"peakMonth", 3}, {"peakUpliftPct", "41.5"}}
                              << QStringList{"Revenue grows by 12.345% a month on average",
                                             "Sales peak in March: 41.5% above the average"};
        QTest::newRow("no peak uplift") << QJsonObject{{"peakMonth", 3}} << QStringList{flat};
        QTest::newRow("yoy 0") << QJsonObject{{"yoyPct", 0}} << QStringList{flat, "0% more than a year ago"};
        QTest::newRow("yoy down") << QJsonObject{{"yoyPct", -7.5}} << QStringList{flat, "7.5% less than a year ago"};
        QTest::newRow("yoy null") << QJsonObject{{"yoyPct", QJsonValue()}} << QStringList{flat};
    }
    void insights() {
        QFETCH(QJsonObject, insights);
        QFETCH(QStringList, lines);
        QCOMPARE(insightLines(insights), lines);
    }

    // ---- against the development server ----

    void init() {
        static const QStringList pure{
            "daily",   "dailyWithoutHistory", "dailyLongHistory", "zonedRowsStayOnTheirDay", "monthlyChart",
            "insights"};
        if (pure.contains(QString::fromUtf8(QTest::currentTestFunction()))) return;
        QVERIFY(testing::startSignedIn(_app, _plugins, _now));
    }

    void cleanup() {
        _win.reset();
        testing::stopSignedIn(_app, _plugins);
    }

    // The server's forecast over the generated history, and its refusals.
    void serverForecast() {
        for (int months : {3, 6}) {
            const QJsonObject f = await(Api::instance().get("/analytics/forecast", {{"months", months}}, false)).toObject();
            QCOMPARE(f.value("enoughData"), QJsonValue(true));
            const QJsonArray history = f.value("history").toArray();
            QCOMPARE(history.size(), 12);
            QCOMPARE(history.last().toObject().value("ym").toString(), QString("2024-02"));
            const QJsonArray forecast = f.value("forecast").toArray();
            QCOMPARE(forecast.size(), months);
            QCOMPARE(forecast.first().toObject().value("ym").toString(), QString("2024-03"));
            for (const QJsonValue& v : forecast) {
                const QJsonObject row = v.toObject();
                QVERIFY(row.value("lower").toDouble() <= row.value("revenue").toDouble());
                QVERIFY(row.value("upper").toDouble() >= row.value("revenue").toDouble());
                QVERIFY(row.value("revenue").toDouble() > 0);
            }
            const QJsonObject insights = f.value("insights").toObject();
            for (const char* key : {"trendMonthlyPct", "peakMonth", "peakUpliftPct", "yoyPct", "nextMonthForecast"})
                QVERIFY2(insights.value(key).isDouble(), key);
            QCOMPARE(insights.value("nextMonthForecast"), forecast.first().toObject().value("revenue"));
        }
        for (const QJsonObject& q : {QJsonObject{{"months", 4}}, QJsonObject{{"months", "six"}}, QJsonObject{}}) {
            try {
                await(Api::instance().get("/analytics/forecast", q, false));
                QFAIL("answered");
            } catch (const ApiException& e) {
                QCOMPARE(e.status(), 400);
                QCOMPARE(e.body().toObject().value("statusCode").toInt(), 400);
                QVERIFY(!e.body().toObject().value("message").toString().isEmpty());
            }
        }
        // A point of sale that sold nothing has not enough history.
        const QJsonObject none =
            await(Api::instance().get("/analytics/forecast", {{"months", 3}, {"locationId", "nowhere"}}, false)).toObject();
        QCOMPARE(none.value("enoughData"), QJsonValue(false));
        // The 56 days of the daily forecast: one row a day through today.
        const QJsonArray daily = await(Api::instance().get("/analytics/chart", lastDays(56, {}, _now), false)).toArray();
        QCOMPARE(daily.size(), 57);
        QCOMPARE(daily.last().toObject().value("date").toString(), QString("2024-03-18"));
    }

    // Desktop: the daily part from the demo, a horizon change that only redraws, six months asking
    // both calls again.
    void desktopHorizonAndMonths() {
        open(1200);
        QVERIFY(_wait([&] { return _tab->data().contains("daily") && !_tab->loading(); }));
        QVERIFY(_wait([&] { return dailyChart(); }));
        AnChart* chart = dailyChart();
        QCOMPARE(chart->chart().labels.size(), 14 + 14);
        QVERIFY(t::findByText(_tab, "Expected revenue"));
        QVERIFY(t::findByName<QWidget>(_tab, "anFcChart")); // the monthly chart under it
        QCOMPARE(t::findAllByText(_tab, "Next 14 days").size(), 1);

        const qsizetype forecasts = _app->server().log("GET", "/analytics/forecast").size();
        const int charts = dailyAsked();
        auto* menu = t::findByName<PeriodMenu>(_tab, "anFcHorizon");
        QVERIFY(menu);
        t::click(menu->button());
        QWidget* item = nullptr;
        QVERIFY(_wait([&] {
            for (QWidget* w : t::findAllByText(_win.get(), "Next 30 days"))
                if (!menu->isAncestorOf(w)) item = w;
            return item != nullptr;
        }));
        t::click(item);
        QVERIFY(_wait([&] { return _tab->horizon() == 30 && dailyChart() && dailyChart()->chart().labels.size() == 44; }));
        QVERIFY(!_tab->loading());
        QCOMPARE(_app->server().log("GET", "/analytics/forecast").size(), forecasts);
        QCOMPARE(dailyAsked(), charts);

        const int loads = _tab->reloads();
        auto* months = t::findByName<SegmentTabs>(_tab, "anFcMonths");
        QVERIFY(months);
        months->segment(1)->click();
        QVERIFY(_wait([&] { return _tab->reloads() == loads + 1; }));
        QCOMPARE(_tab->months(), 6);
        QCOMPARE(_app->server().log("GET", "/analytics/forecast").size(), forecasts + 1);
        QCOMPARE(_app->server().log("GET", "/analytics/forecast").last().query.value("months"), QString("6"));
        QCOMPARE(dailyAsked(), charts + 1);
        QVERIFY(_wait([&] {
            auto* c = t::findByName<AnChart>(_tab, "anFcChart");
            return c && c->chart().labels.size() == 12 + 6;
        }));
        QCOMPARE(_tab->horizon(), 30); // kept
    }

    // A picked day or month stays picked when the horizon changes and when a load starts and
    // ends: the charts are the same, given the new data.
    void picksSurviveRebuilds() {
        open(1200);
        QVERIFY(_wait([&] { return _tab->data().contains("daily") && !_tab->loading(); }));
        QVERIFY(_wait([&] { return dailyChart() && t::findByName<AnChart>(_tab, "anFcChart"); }));
        AnChart* daily = dailyChart();
        AnChart* monthly = t::findByName<AnChart>(_tab, "anFcChart");
        daily->pick(daily->plot()->width() / 2.0, daily->plot()->width());
        monthly->pick(monthly->plot()->width() / 2.0, monthly->plot()->width());
        const std::optional<int> dailyPick = daily->picked();
        const std::optional<int> monthlyPick = monthly->picked();
        QVERIFY(dailyPick && monthlyPick);

        auto* menu = t::findByName<PeriodMenu>(_tab, "anFcHorizon");
        t::click(menu->button());
        QWidget* item = nullptr;
        QVERIFY(_wait([&] {
            for (QWidget* w : t::findAllByText(_win.get(), "Next 30 days"))
                if (!menu->isAncestorOf(w)) item = w;
            return item != nullptr;
        }));
        t::click(item);
        QVERIFY(_wait([&] {
            return _tab->horizon() == 30 && dailyChart() && dailyChart()->chart().labels.size() == 44;
        }));
        QCOMPARE(dailyChart(), daily);
        QCOMPARE(daily->picked(), dailyPick);

        const int loads = _tab->reloads();
        t::findByName<SegmentTabs>(_tab, "anFcMonths")->segment(1)->click();
        QVERIFY(_wait([&] { return _tab->reloads() == loads + 1 && !_tab->loading(); }));
        t::settle();
        QCOMPARE(t::findByName<AnChart>(_tab, "anFcChart"), monthly);
        QCOMPARE(monthly->picked(), monthlyPick);
        QCOMPARE(dailyChart(), daily);
        QCOMPARE(daily->picked(), dailyPick);
    }

    // A phone-sized window widened loads once more with the daily rows; narrowed again, nothing.
    void phoneToDesktopOnce() {
        open(800);
        QVERIFY(t::findByName<QWidget>(_tab, "anFcHelp"));
        QVERIFY(!_tab->data().contains("daily"));
        QVERIFY(_wait([&] { return t::findByText(_tab, "Insights"); }));
        const qsizetype asked = _app->server().log("GET", "/analytics/forecast").size();
        QCOMPARE(dailyAsked(), 0);
        _win->resize(1200, 800);
        QVERIFY(_wait([&] { return _tab->wide() && !_tab->loading() && _tab->data().contains("daily"); }));
        QCOMPARE(_app->server().log("GET", "/analytics/forecast").size(), asked + 1);
        QVERIFY(_wait([&] { return dailyChart(); }));
        _win->resize(800, 800);
        QVERIFY(_wait([&] {
            auto* help = t::findByName<QWidget>(_tab, "anFcHelp");
            return !_tab->wide() && help && help->isVisible();
        }));
        t::settle(10);
        QVERIFY(!_tab->loading());
        QCOMPARE(_app->server().log("GET", "/analytics/forecast").size(), asked + 1);
        QCOMPARE(dailyAsked(), 1);
    }

    // "enoughData" that is not the JSON value true shows the not-enough card only; the desktop's
    // daily part stays.
    void notEnough_data() {
        QTest::addColumn<QJsonValue>("flag");
        QTest::newRow("false") << QJsonValue(false);
        QTest::newRow("the text true") << QJsonValue("true");
        QTest::newRow("absent") << QJsonValue();
    }
    void notEnough() {
        QFETCH(QJsonValue, flag);
        QJsonObject f{{"history", QJsonArray{_monthRow("2024-01", 1)}}, {"insights", QJsonObject{{"yoyPct", 3}}}};
        if (!flag.isNull()) f.insert("enoughData", flag);
        _app->server().script("GET", "/analytics/forecast", testing::answer(200, f));
        open(1200);
        QVERIFY(_wait([&] { return _tab->data().contains("daily") && !_tab->loading(); }));
        QVERIFY(_wait([&] { return t::findByName<QWidget>(_tab, "anFcNotEnough"); }));
        QVERIFY(!t::findByName<QWidget>(_tab, "anFcChart"));
        QVERIFY(!t::findByName<QWidget>(_tab, "anFcInsights"));
        QVERIFY(dailyChart());
    }

    // A failed daily call beside a forecast: the no-history panel above the monthly cards.
    void dailyFails() {
        _app->server().script("GET", "/analytics/chart", testing::answer(500, QJsonObject{{"message", "Broken"}}));
        open(1200);
        QVERIFY(_wait([&] { return _tab->wide() && !_tab->loading() && _tab->data().contains("f"); }));
        QVERIFY(_wait([&] { return t::findByName<QWidget>(_tab, "anDailyNoHistory"); }));
        QVERIFY(t::findByName<QWidget>(_tab, "anFcChart"));
    }

    // Offline: what was shown comes back from the cache; with nothing cached, the offline text.
    void offline() {
        open(1200);
        QVERIFY(_wait([&] { return _tab->data().contains("daily") && !_tab->loading(); }));
        _win.reset();
        _app->server().stop();
        open(1200);
        QVERIFY(_wait([&] { return _tab->wide() && !_tab->loading() && _tab->data().contains("daily"); }));
        QVERIFY(_wait([&] { return dailyChart() && t::findByName<QWidget>(_tab, "anFcChart"); }));

        _win.reset();
        await(Offline::instance().clearCache());
        open(800);
        QVERIFY(_wait([&] { return !_tab->loading() && _tab->data().isEmpty(); }));
        QVERIFY(_wait([&] { return t::findByText(_tab, "No internet connection"); }));
        QVERIFY(t::findByName<SegmentTabs>(_tab, "anFcMonths")); // the header stays usable
    }

private:
    void open(int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        auto* nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            return _screen.data();
        }));
        _win->setContent(nav);
        QVERIFY(_wait([&] { return _screen && _screen->isVisible(); }));
        _screen->setIndex(3);
        QVERIFY(_wait([&] { return (_tab = dynamic_cast<ForecastTab*>(_screen->tab(3))) && _tab->isVisible(); }));
        QVERIFY(_wait([&] { return !_tab->loading() && (width < 1000 || _tab->wide()); }));
        QVERIFY(_wait([&] { return !_tab->loading(); }));
    }

    // The 56-day chart calls (the overview, built first, asks the chart of its own window).
    int dailyAsked() const {
        int n = 0;
        for (const auto& r : _app->server().log("GET", "/analytics/chart"))
            n += r.query.value("from") == lastDays(56, {}, _now).value("from").toString() ? 1 : 0;
        return n;
    }

    AnChart* dailyChart() const { return t::findByName<AnChart>(_tab, "anDailyChart"); }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    QPointer<AnalyticsScreen> _screen;
    ForecastTab* _tab = nullptr;
};

} // namespace kestrova

QTEST_MAIN(kestrova::TestAnForecast)
#include "tst_an_forecast.moc"
