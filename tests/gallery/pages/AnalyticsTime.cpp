// The analytics forecast and operations tabs over answers kept in the response cache (the
// service's address is a closed port): the forecast with its insights and, on desktops, the
// day-by-day part; the forecast without enough history; the operations tab with a heatmap cell
// selected (and on desktops its figure tiles and order stages).

#include "Gallery.h"

#include <analytics/AnRequests.h>
#include <analytics/AnTab.h>
#include <analytics/AnalyticsScreen.h>
#include <analytics/tabs/HeatmapView.h>
#include <analytics/tabs/OperationsTab.h>
#include <core/Api.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cmath>

namespace kestrova::gallery {

namespace {

namespace tg = kestrova::ui::testing;

// Fills the offline cache with forecast and operations answers and lets the real analytics screen
// load them itself, so no data is handed to a tab directly. Preparation must come before the
// screen is built: it signs in, restarts the store and remembers an answer under the URL of each
// request the two tabs' request lists contain. The screens then wait until the current tab has
// data and is no longer loading. Dates are counted from today, so the rows move with the day of
// the run.
QJsonObject _timeForecast(bool enough) {
    if (!enough)
        return QJsonObject{{"enoughData", false},
                           {"history", QJsonArray{QJsonObject{{"ym", "2026-11"}, {"revenue", 4'200'000}}}},
                           {"forecast", QJsonArray()}};
    // The first of the month is a safe start for addMonths, which shortens the day in shorter
    // months.
    const QDate month(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    QJsonArray history;
    const double base[] = {31, 29, 34, 52, 38, 36, 33, 35, 37, 40, 39, 44};
    // Oldest month first: i = 12 reads base[0], and i = 1, last month, reads base[11] = 44
    // million.
    for (int i = 12; i >= 1; --i)
        history.append(QJsonObject{{"ym", month.addMonths(-i).toString("yyyy-MM")}, {"revenue", base[12 - i] * 1'000'000}});
    QJsonArray forecast;
    const double ahead[] = {47, 41, 58};
    // The forecast starts with the current month, right after the history. The band widens from 8
    // to 10 to 12 percent on either side: 47 million lies between 43.24 and 50.76, 58 million
    // between 51.04 and 64.96. The first value is repeated by hand as nextMonthForecast.
    for (int k = 0; k < 3; ++k)
        forecast.append(QJsonObject{{"ym", month.addMonths(k).toString("yyyy-MM")},
                                    {"revenue", ahead[k] * 1'000'000},
                                    {"lower", ahead[k] * (0.92 - 0.02 * k) * 1'000'000},
                                    {"upper", ahead[k] * (1.08 + 0.02 * k) * 1'000'000}});
    return QJsonObject{{"enoughData", true},
                       {"history", history},
                       {"forecast", forecast},
                       {"insights", QJsonObject{{"trendMonthlyPct", 2.4},
                                                {"peakMonth", 3},
                                                {"peakUpliftPct", 41.2},
                                                {"yoyPct", 12.5},
                                                {"nextMonthForecast", 47'000'000}}}};
}

QJsonArray _timeDaily() {
    const QDate today = QDate::currentDate();
    QJsonArray rows;
    // Both ends are included, which makes 57 days from the oldest to today.
    for (int i = 56; i >= 0; --i) {
        const QDate day = today.addDays(-i);
        // Qt numbers the days from Monday = 1 to Sunday = 7, hence the minus one below. Saturday
        // has the highest factor, 2.1; today's wobble is exactly 1, so a run on a Saturday gives
        // 1'890'000 for today.
        const double weekday[] = {1.1, 1.0, 0.9, 1.2, 1.5, 2.1, 1.7};
        const double wobble = 1 + 0.15 * std::sin(i * 1.7);
        rows.append(QJsonObject{{"date", day.toString(Qt::ISODate)},
                                {"revenue", std::round(weekday[day.dayOfWeek() - 1] * wobble * 900'000)},
                                {"count", 12}});
    }
    return rows;
}

QJsonObject _timeOps() {
    const QDate today = QDate::currentDate();
    QJsonArray trend;
    for (int i = 90; i >= 0; --i) {
        // Days with i % 11 == 5 have no orders, eight of the 91; the others have 10 to 18. On an
        // empty day the average is null and not 0, which also avoids dividing by zero.
        const int count = i % 11 == 5 ? 0 : 10 + (i * 7) % 9;
        const double revenue = count * (82'000 + 9'000 * std::sin(i * 0.3));
        trend.append(QJsonObject{{"date", today.addDays(-i).toString(Qt::ISODate)},
                                 {"aov", count ? QJsonValue(std::round(revenue / count)) : QJsonValue()},
                                 {"count", count},
                                 {"revenue", std::round(revenue)}});
    }
    QJsonArray cells;
    for (int dow = 1; dow <= 7; ++dow)
        for (int hour = 8; hour <= 21; ++hour) {
            // A bell curve around 13:30, raised by 1.6 from Friday to Sunday. Hour 13 gives 29
            // orders on the other days and 47 on these three. By hour 21 the count rounds to 0,
            // and such cells are still written, so the grid has no gaps.
            const double busy = std::exp(-std::pow((hour - 13.5) / 3.5, 2)) * (dow >= 5 ? 1.6 : 1.0);
            const int count = int(std::round(busy * 30));
            cells.append(QJsonObject{{"dow", dow}, {"hour", hour}, {"count", count}, {"revenue", count * (78'000.0 + hour * 900)}});
        }
    // The insight is written by hand and not computed from the cells. Its peak day and hour, 6 and
    // 13, name the cell that the operations screen selects.
    return QJsonObject{{"aovTrend", trend},
                       {"heatmap", QJsonObject{{"cells", cells}}},
                       {"insight", QJsonObject{{"peakDow", 6},
                                               {"peakHour", 13},
                                               {"peakCount", 48},
                                               {"peakAovDow", 5},
                                               {"peakAovHour", 19},
                                               {"peakAovValue", 118'000}}}};
}

// aov is entered by hand as revenue over orders, such as 108'400'000 / 1284, about 84'424, so it
// must be changed along with them.
QJsonArray _timeEmployees() {
    return QJsonArray{
        QJsonObject{{"name", "Дилноза Каримова"}, {"orderCount", 1284}, {"revenue", 108'400'000}, {"aov", 84'424}},
        QJsonObject{{"name", "Азиз Рахимов"}, {"orderCount", 960}, {"revenue", 77'100'000}, {"aov", 80'312}},
        QJsonObject{{"name", "Нодира Каримова"}, {"orderCount", 402}, {"revenue", 36'900'000}, {"aov", 91'791}}};
}

// The signed-in owner of a flower shop with two points of sale and the two tabs' answers in the
// cache; done at every build, since other pages change the same singletons.
void _timePrepare(bool enough) {
    // Static, so the folder outlives this call: the screen is built and loaded after it returns.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    Disk::writeNow(QStringLiteral("catalog"),
                   QJsonObject{{"locations", QJsonArray{QJsonObject{{"id", "loc1"}, {"name", "Chilonzor"}},
                                                        QJsonObject{{"id", "loc2"}, {"name", "Yunusobod"}}}}});
    Disk::writeNow(QStringLiteral("outbox"), QJsonArray{});
    const QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                             {"org", QJsonObject{{"id", "org1"},
                                                 {"name", "Gulzor Flowers"},
                                                 {"storeType", "flowers"},
                                                 {"currency", "UZS"}}},
                             {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    const QDateTime now = Clock::now();
    // The keys are the request names looked up in the loop below. A request with a name that isn't
    // here would be remembered with an undefined value.
    const QJsonObject answers{{"f", _timeForecast(enough)},
                              {"daily", _timeDaily()},
                              {"ops", _timeOps()},
                              {"emp", _timeEmployees()},
                              {"stats", QJsonObject{{"pending", 3}, {"confirmed", 5}, {"inDelivery", 2}, {"delivered", 41}, {"cancelled", 4}}},
                              {"pipeline", QJsonObject{{"pending", 4}, {"confirmed", 7}, {"inDelivery", 3}, {"delivered", 12}, {"cancelled", 1}}}};
    // The arguments fit the generated data: three forecast months and 90 days of trend. An answer
    // is found only under the same path and query, so these have to match what the tabs ask for,
    // including the time.
    const AnRequests all = forecastRequests(3, {}, true, now) + operationsRequests(90, {}, true, now);
    for (const AnRequest& r : all)
        QCoro::waitFor(Offline::instance().remember(Api::instance().url(r.path, r.query), answers.value(r.name)));
    setLanguage(QStringLiteral("ru"));
}

QWidget* _timeScreen(int tab, bool enough) {
    _timePrepare(enough);
    // tab is captured by value, because the route may call the factory after this function has
    // returned.
    return new ui::Navigator(new ui::AppRoute([tab] {
        auto* s = new AnalyticsScreen;
        s->setIndex(tab);
        return s;
    }));
}

// Looks the tab up afresh on each call and returns null while the screen doesn't exist yet, so the
// waits below can poll it from the start.
AnTab* _timeTab(QWidget* window) {
    auto* s = dynamic_cast<AnalyticsScreen*>(window->findChild<QWidget*>("analyticsScreen"));
    return s ? s->tab(s->index()) : nullptr;
}

void _timeLoaded(QWidget* window) {
    tg::waitUntil(
        [window] {
            // Having data is part of the condition because a tab that hasn't begun to load isn't
            // loading either. From a width of 1000 the tab must also have turned wide, so that the
            // desktop parts are included.
            AnTab* tab = _timeTab(window);
            return tab && !tab->loading() && !tab->data().isEmpty() && (window->width() < 1000 || tab->wide());
        },
        8000);
    // Checks loading alone once more, with its own time limit, before the last settling.
    tg::waitUntil([window] { return _timeTab(window) && !_timeTab(window)->loading(); }, 8000);
    tg::settle(5);
}

// The number is the tab's index in the analytics screen: 3 here, 5 for operations.
const Registration _timeForecastPage(Screen{"analytics-forecast", [] { return _timeScreen(3, true); }, _timeLoaded, 1900});
const Registration _timeNotEnough(Screen{"analytics-forecast-not-enough", [] { return _timeScreen(3, false); }, _timeLoaded, 1500});
const Registration _timeOperations(Screen{
    "analytics-operations-heatmap", [] { return _timeScreen(5, true); },
    [](QWidget* window) {
        _timeLoaded(window);
        // The cell is selected after the load, when the heatmap has its data. If the current tab
        // is of another type, the selection is skipped.
        if (auto* ops = dynamic_cast<OperationsTab*>(_timeTab(window))) ops->selectCell(HeatKey{6, 13});
        tg::settle(5);
    },
    1700});

} // namespace

} // namespace kestrova::gallery
