// The operations tab: the heatmap's model (active hours inside 14 and beyond, no active cell,
// count against revenue, values of at most 1, widths that scroll, later cells replacing earlier,
// cells out of range), the selection line with and without data, the order-value chart's gaps and
// captions, the desktop totals. Then against the development server: its operations, employees
// and windowed order stats; and through the screen the metric switch changing colours only, a
// tapped cell kept across a reload, phone to desktop loading once more and back not, failed order
// stats beside answered stages, bad answers, and the tab offline.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnHelpers.h"
#include "analytics/AnRange.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnTable.h"
#include "analytics/tabs/HeatmapView.h"
#include "analytics/tabs/OperationsModel.h"
#include "analytics/tabs/OperationsTab.h"
#include "core/Api.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "shell/HomeShell.h"
#include "shell/kit/Segments.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/Chip.h"

#include <QJsonArray>
#include <QtTest>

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

// Both the signed-in app and the lastDays() call take this moment, so the window of the last 30
// days ends on 31 May. The fixed dates below lean on it: 20 and 30 May fall inside that window, 2
// January outside.
const QDateTime _now(QDate(2024, 5, 31), QTime(15, 0)); // a Friday, Tashkent

// Takes raw JSON values rather than numbers, so that a row can also carry strings and junk such as
// "12.7" or "x".
QJsonObject _cell(QJsonValue dow, QJsonValue hour, QJsonValue count, QJsonValue revenue) {
    return QJsonObject{{"dow", dow}, {"hour", hour}, {"count", count}, {"revenue", revenue}};
}

} // namespace

// Qt Test runs the private slots in the order written, and a slot ending in _data feeds the rows
// of the slot it is named after. The pure tests call the model functions directly; the others get
// a fresh app from init() and reach the tab mainly through open(), which sets _screen and _tab.
class TestAnOperations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The zone must be set before tzset(), which makes the C library read it again. Local days
        // and hours would otherwise follow the zone of the machine running the test.
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
        // The expected texts below are English, down to the weekday names and the plural of
        // orders.
        setLanguage("en");
    }

    // ---- pure ----

    void hours_data() {
        QTest::addColumn<QList<QJsonObject>>("cells");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("labelled");
        // An hour is active when either figure is above zero: 20 has no orders but a revenue of
        // 50, so it ends the range, while 23 has neither and does not extend it. 9 to 20 makes 12
        // hours, few enough to label each.
        QTest::newRow("9 to 20, every hour labelled")
            << QList<QJsonObject>{_cell(1, 9, 2, 100), _cell(5, 20, 0, 50), _cell(3, 23, 0, 0)} << 9 << 20
            << QStringList{"9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
        // 6 to 22 makes 17 hours, so labels step by three from the first hour shown and the last,
        // 22, gets none. The figures given as "3" and "900" must be read as numbers for 22 to
        // count as active.
        QTest::newRow("6 to 22, every third") << QList<QJsonObject>{_cell(2, 6, 1, 0), _cell(7, 22, "3", "900")} << 6
                                              << 22 << QStringList{"6", "9", "12", "15", "18", "21"};
        // A negative count is no activity either, so nothing is active and the whole day from 0 to
        // 23 is shown.
        QTest::newRow("no active cell") << QList<QJsonObject>{_cell(1, 12, 0, 0), _cell(2, 13, -1, 0)} << 0 << 23
                                        << QStringList{"0", "3", "6", "9", "12", "15", "18", "21"};
        // Weekdays 0 and 8 and hour 24 are dropped before the hours are worked out. The hour
        // "12.7" is cut to 12, not rounded to 13, which leaves a range of one hour.
        QTest::newRow("out of range left out")
            << QList<QJsonObject>{_cell(0, 10, 5, 5), _cell(8, 10, 5, 5), _cell(1, 24, 5, 5), _cell(1, "12.7", 1, 1)} << 12
            << 12 << QStringList{"12"};
    }
    void hours() {
        QFETCH(QList<QJsonObject>, cells);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, labelled);
        for (bool byRevenue : {false, true}) { // the hours follow both figures, whatever the metric
            const HeatmapModel m = heatmapModel(cells, byRevenue, 800);
            QCOMPARE(m.hours.first(), first);
            QCOMPARE(m.hours.last(), last);
            // With the first and last hour, the size shows that idle hours between them are kept:
            // 9 to 20 must give 12 entries, not just the active ones.
            QCOMPARE(m.hours.size(), last - first + 1);
            QStringList got;
            // Hours without a label hold an empty string in the list, so these are left out before
            // comparing.
            for (const QString& label : m.hourLabels)
                if (!label.isEmpty()) got << label;
            QCOMPARE(got, labelled);
        }
    }

    void widths_data() {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("width");
        // 24 columns of at least 22 plus 36 for the weekday labels make 564. That is more than the
        // 400 available, so the grid keeps its 564 and scrolls; at 1000 the columns stretch
        // instead, to (1000 - 36) / 24, about 40.2 each.
        QTest::newRow("400 scrolls") << 400.0 << 24 * 22 + 36.0;
        QTest::newRow("1000 fills") << 1000.0 << 1000.0;
    }
    void widths() {
        QFETCH(double, available);
        QFETCH(double, width);
        // Cells at hours 0 and 23 force all 24 columns, which the expected widths count on.
        const HeatmapModel m = heatmapModel({_cell(1, 0, 1, 1), _cell(1, 23, 1, 1)}, false, available);
        QCOMPARE(m.width, width);
        QCOMPARE(m.column, (width - 36) / 24);
        // One unit inside the last column and the seventh row: 36 is the strip of weekday labels
        // on the left, 20 the strip above the rows and 24 the height of a row, so y is 165. A
        // change to these sizes in the model has to be followed here.
        QCOMPARE(m.cellAt(36 + m.column * 23 + 1, 20 + 24 * 6 + 1), std::optional(HeatKey{7, 23}));
        QCOMPARE(m.cellAt(10, 30), std::nullopt); // the weekday labels
    }

    void opacity() {
        // Values of at most 1: the top of the scale is 1.
        const QList<QJsonObject> cells{_cell(1, 10, 1, 0.5), _cell(1, 11, 0, 0), _cell(2, 10, "x", 0.25),
                                       _cell(3, 11, 0.5, 0)};
        // The active hours are 10 and 11, so index 0 in a row of opacities is hour 10 and index 1
        // is hour 11. The rows are weekdays counted from 0, so opacity[2] is Wednesday.
        const HeatmapModel count = heatmapModel(cells, false, 600);
        QCOMPARE(count.max, 1.0);
        QCOMPARE(count.opacity[0].at(0), std::optional<double>(1.0)); // one order: full
        QCOMPARE(count.opacity[0].at(1), std::nullopt);               // grey
        QCOMPARE(count.opacity[1].at(0), std::nullopt);               // a count that is no number
        QCOMPARE(count.opacity[2].at(0), std::nullopt);               // no cell
        // The largest revenue is 0.5, but the scale still ends at 1, so that cell gets 0.56 and
        // not full colour. Tuesday's cell, without colour by count because of its "x", has one
        // here from its revenue of 0.25.
        const HeatmapModel revenue = heatmapModel(cells, true, 600);
        QCOMPARE(revenue.hours, count.hours);
        QCOMPARE(*revenue.opacity[0].at(0), 0.12 + 0.88 * 0.5); // 0.56
        QCOMPARE(*revenue.opacity[1].at(0), 0.12 + 0.88 * 0.25);

        // Against the largest value; a later cell of one pair replaces the earlier one.
        const HeatmapModel big = heatmapModel({_cell(3, 9, 40, 0), _cell(3, 10, 10, 0), _cell(3, 10, 20, 0)}, false, 600);
        QCOMPARE(big.max, 40.0);
        // 20 of 40 is half the scale, giving 0.56. Had the earlier 10 stayed the result would be
        // 0.34, and had the two been added, 0.78.
        QCOMPARE(*big.opacity[2].at(1), 0.12 + 0.88 * 0.5);
        QCOMPARE(big.cells.value(HeatKey{3, 10}).count, 20.0);
    }

    void selection_data() {
        QTest::addColumn<QList<QJsonObject>>("cells");
        QTest::addColumn<std::optional<HeatKey>>("selected");
        QTest::addColumn<QString>("text");
        const QList<QJsonObject> cells{_cell(3, 14, 4, 250000), _cell(5, 9, 0, 0)};
        QTest::newRow("none") << cells << std::optional<HeatKey>() << "Tap a cell to see its figures";
        // The average is revenue over orders, 250000 / 4 = 62500.
        QTest::newRow("with data") << cells << std::optional(HeatKey{3, 14})
                                   << "Wed 14:00 · 4 orders · " + money(250000) + " · average check " + money(62500);
        // A cell with no orders shows an average of 0 instead of dividing by zero. Only hour 14 is
        // active here, so this cell lies outside the hours shown and its figures still come from
        // the model's cells.
        QTest::newRow("no orders") << cells << std::optional(HeatKey{5, 9})
                                   << "Fri 09:00 · 0 orders · " + money(0) + " · average check " + money(0);
        QTest::newRow("no cell") << cells << std::optional(HeatKey{7, 23}) << "Sun 23:00";
    }
    void selection() {
        QFETCH(QList<QJsonObject>, cells);
        QFETCH(std::optional<HeatKey>, selected);
        QFETCH(QString, text);
        // The model is built by revenue, yet the line still gives orders, revenue and average: the
        // metric does not choose what it says.
        QCOMPARE(heatSelection(heatmapModel(cells, true, 600), selected), text);
    }

    void aovChart() {
        const AovChartData d = aovChartData({QJsonObject{{"date", "2024-05-30"}, {"aov", 120000}, {"count", 3}},
                                             QJsonObject{{"date", "2024-05-31"}, {"aov", QJsonValue()}},
                                             QJsonObject{{"date", "junk"}, {"aov", "5"}, {"count", "7"}}},
                                            QDate(2024, 5, 31));
        // The last row's date cannot be read, so its axis label is that of the day passed in,
        // 31.05, while its caption keeps an empty date.
        QCOMPARE(d.labels, (QStringList{"30.05", "31.05", "31.05"}));
        // A null average stays an empty value, which the chart leaves as a gap; a 0 would draw a
        // drop to the axis. The string "5" is read as a number.
        QCOMPARE(d.values, (QList<std::optional<double>>{120000, std::nullopt, 5}));
        QVERIFY(d.captions.at(0).startsWith("30.05.2024 · average check "));
        QVERIFY(d.captions.at(0).endsWith(" · 3 orders"));
        QCOMPARE(d.captions.at(1), QString("31.05.2024 · average check - · 0 orders"));
        QVERIFY(d.captions.at(2).startsWith(" · average check "));
        QVERIFY(d.captions.at(2).endsWith(" · 7 orders"));
    }

    void totals() {
        // The receipts are 3 + 2 and the revenue 1000 + 501, with strings read as numbers. The
        // orders add up the five known stages, 1 + 2 + 3 + 4 + 5 = 15, and the key "new" with its
        // 100 is not one of them.
        const OpsTotals t = opsTotals({QJsonObject{{"count", 3}, {"revenue", 1000}}, QJsonObject{{"count", "2"}, {"revenue", "501"}}},
                                      QJsonObject{{"pending", 1}, {"confirmed", 2}, {"inDelivery", "3"}, {"delivered", 4},
                                                  {"cancelled", 5}, {"new", 100}});
        QCOMPARE(t.receipts, 5.0);
        QCOMPARE(t.revenue, 1501.0);
        // 1501 / 5 is 300.2, and the average is rounded to a whole number.
        QCOMPARE(t.aov(), 300.0);
        QCOMPARE(t.orders, 15.0);
        QCOMPARE(t.cancelled, 5.0);
        // Without receipts the average is 0, not the result of a division by zero.
        QCOMPARE(opsTotals({}, {}).aov(), 0.0);
    }

    // ---- against the development server ----

    void init() {
        // The tests named here skip the app and the server, which init() would otherwise start
        // before each test and each data row. A new pure test has to be added by its exact slot
        // name.
        static const QStringList pure{"hours", "widths", "opacity", "selection", "aovChart", "totals"};
        if (pure.contains(QString::fromUtf8(QTest::currentTestFunction()))) return;
        QVERIFY(testing::startSignedIn(_app, _plugins, _now));
    }

    void cleanup() {
        // The window goes first, so that its screens are destroyed while the app and plugin
        // doubles they work with still exist.
        _win.reset();
        testing::stopSignedIn(_app, _plugins);
    }

    // The server's operations and employees agree with the daily chart; the order stats count
    // only the deliveries of the window.
    void serverAnswers() {
        const QJsonObject range = lastDays(30, {}, _now);
        const QJsonObject ops = await(Api::instance().get("/analytics/operations", range, false)).toObject();
        const QJsonArray trend = ops.value("aovTrend").toArray();
        const QJsonArray chart = await(Api::instance().get("/analytics/chart", range, false)).toArray();
        QCOMPARE(trend.size(), chart.size());
        double revenue = 0, count = 0, cellCount = 0;
        for (const QJsonValue& v : trend) {
            const QJsonObject row = v.toObject();
            revenue += row.value("revenue").toDouble();
            count += row.value("count").toDouble();
            // Compares two truths, so it holds in both directions: a day without sales must have a
            // null average, and a day with sales must not.
            QCOMPARE(row.value("aov").isNull(), row.value("count").toDouble() == 0);
        }
        for (const QJsonValue& v : ops.value("heatmap").toObject().value("cells").toArray()) {
            const QJsonObject c = v.toObject();
            QVERIFY(c.value("dow").toInt() >= 1 && c.value("dow").toInt() <= 7);
            QVERIFY(c.value("hour").toInt() >= 0 && c.value("hour").toInt() <= 23);
            cellCount += c.value("count").toDouble();
        }
        QVERIFY(count > 0);
        // Each sale must land in exactly one cell: one lost or counted twice in the heatmap would
        // break the equality with the daily trend.
        QCOMPARE(cellCount, count);
        const QJsonObject insight = ops.value("insight").toObject();
        for (const char* key : {"peakDow", "peakHour", "peakCount", "peakAovDow", "peakAovHour", "peakAovValue"})
            QVERIFY2(insight.value(key).isDouble(), key);

        const QJsonArray people = await(Api::instance().get("/analytics/employees", range, false)).toArray();
        QVERIFY(people.size() >= 2);
        double byPeople = 0, ordersByPeople = 0;
        for (const QJsonValue& v : people) {
            byPeople += v.toObject().value("revenue").toDouble();
            ordersByPeople += v.toObject().value("orderCount").toDouble();
            QVERIFY(!v.toObject().value("name").toString().isEmpty());
        }
        QCOMPARE(ordersByPeople, count);
        // Order counts must match exactly, but the revenue is summed in another grouping, so a
        // difference below 1 is allowed.
        QVERIFY(std::abs(byPeople - revenue) < 1);

        _app->server().withData([](dev::DevServer& s) {
            // A reference into the server's own data, so the assignment replaces the orders it
            // answers from. Of the four, o1 and o2 are delivered within the window, o3 in January,
            // and o4 has no delivery date at all.
            QJsonArray& orders = s.collection("org1", "orders");
            orders = QJsonArray{QJsonObject{{"id", "o1"}, {"status", "pending"}, {"deliveryDate", "2024-05-20T06:00:00.000Z"}},
                                QJsonObject{{"id", "o2"}, {"status", "cancelled"}, {"deliveryDate", "2024-05-30T06:00:00.000Z"}},
                                QJsonObject{{"id", "o3"}, {"status", "delivered"}, {"deliveryDate", "2024-01-02T06:00:00.000Z"}},
                                QJsonObject{{"id", "o4"}, {"status", "confirmed"}}};
            return 0;
        });
        const QJsonObject all = await(Api::instance().get("/orders/stats", {}, false)).toObject();
        QCOMPARE(all.value("total").toInt(), 4);
        const QJsonObject window = await(Api::instance().get(
            "/orders/stats", {{"deliveryDateFrom", range.value("from")}, {"deliveryDateTo", range.value("to")}}, false))
                                       .toObject();
        // Without a window all four orders count; with one, o3 falls outside and o4, lacking a
        // date, cannot match, which leaves the pending and the cancelled one.
        QCOMPARE(window.value("total").toInt(), 2);
        QCOMPARE(window.value("pending").toInt(), 1);
        QCOMPARE(window.value("cancelled").toInt(), 1);
        QCOMPARE(window.value("delivered").toInt(), 0);
    }

    // The metric switch changes the colours, never the hours or the requests; a tapped cell keeps
    // its selection across a reload of another period.
    void metricAndSelection() {
        open(800);
        QVERIFY(_wait([&] { return _tab->heatmap(); }));
        HeatmapView* view = _tab->heatmap();
        // A copy, because the metric switch replaces the view this model belongs to.
        const HeatmapModel counts = view->model();
        QVERIFY(!counts.hours.isEmpty());
        auto* line = t::findByName<ui::Label>(_tab, "anHeatSelection");
        QCOMPARE(line->text(), QString("Tap a cell to see its figures"));
        // Taken once the tab is loaded; the same total after the switch shows that it asked the
        // server for nothing.
        const qsizetype asked = _app->server().log().size();

        auto* metric = t::findByName<SegmentTabs>(_tab, "anHeatMetric");
        t::click(metric->segment(1));
        // A view at another address means the tab has rebuilt the heatmap for the new metric, so
        // the next line does not read the old model.
        QVERIFY(_wait([&] { return _tab->byRevenue() && _tab->heatmap() && _tab->heatmap() != view; }));
        const HeatmapModel revenue = _tab->heatmap()->model();
        QCOMPARE(revenue.hours, counts.hours);
        QVERIFY(revenue.opacity != counts.opacity);
        QVERIFY(revenue.max > counts.max);
        // Gives a request set off by the switch time to reach the log before it is counted.
        t::settle();
        QCOMPARE(_app->server().log().size(), asked);

        // Tap Wednesday at the first hour shown.
        view = _tab->heatmap();
        // The key is weekday then hour, with 3 for Wednesday. The first hour shown is the leftmost
        // column, so the tap needs no scrolling.
        const HeatKey wednesday{3, view->model().hours.first()};
        const auto box = view->model().boxOf(wednesday);
        QVERIFY(box);
        t::click(view, QPoint(int(box->x + box->w / 2), int(box->y + box->h / 2)));
        QCOMPARE(_tab->selectedCell(), std::optional(wednesday));
        // The separator at the end demands figures after the hour. A pair without a cell would
        // show the weekday and hour alone and fail here.
        const QString picked = "Wed " + hourLabel(wednesday.second) + " · ";
        QVERIFY(t::findByName<ui::Label>(_tab, "anHeatSelection")->text().startsWith(picked));
        QCOMPARE(_tab->heatmap(), view); // updated in place

        // Read before the tap on the chip, so that the wait below ends on the load this tap causes
        // and not on the earlier state.
        const int loads = _tab->reloads();
        t::click(chip("30 days"));
        QVERIFY(_wait([&] { return _tab->reloads() == loads + 1 && _tab->heatmap(); }));
        QCOMPARE(_tab->selectedCell(), std::optional(wednesday));
        // The reload rebuilds the line and the heatmap, so the label is looked up again on each
        // try and may be missing for a while. The new view must also have been given the selection
        // the tab kept.
        QVERIFY(_wait([&] {
            auto* l = t::findByName<ui::Label>(_tab, "anHeatSelection");
            return l && l->text().startsWith(picked) && _tab->heatmap()->selected() == _tab->selectedCell();
        }));
        QVERIFY(_tab->byRevenue());
    }

    // A selected cell without data after a change shows only its weekday and hour.
    void selectionWithoutData() {
        // Scripted before the window opens, so that the tab's first load gets this answer.
        _app->server().script("GET", "/analytics/operations",
                              testing::answer(200, QJsonObject{{"heatmap", QJsonObject{{"cells", QJsonArray{_cell(1, 9, 1, 10)}}}}}));
        open(800);
        // Set through the tab and not by a tap: the only active hour is 9, so the grid has no
        // column for 20:00 to tap.
        _tab->selectCell(HeatKey{6, 20});
        QVERIFY(_wait([&] {
            auto* l = t::findByName<ui::Label>(_tab, "anHeatSelection");
            return l && l->text() == "Sat 20:00";
        }));
    }

    // A phone window widened loads once more with the stats; narrowed again, nothing more.
    void phoneToDesktopOnce() {
        open(800);
        QCOMPARE(_app->server().log("GET", "/orders/stats").size(), 0);
        // Counted after the phone layout has loaded, so that the widening can be held to exactly
        // one more request.
        const qsizetype asked = _app->server().log("GET", "/analytics/operations").size();
        _win->resize(1200, 800);
        QVERIFY(_wait([&] { return _tab->wide() && !_tab->loading() && _tab->data().contains("pipeline"); }));
        QCOMPARE(_app->server().log("GET", "/analytics/operations").size(), asked + 1);
        // Two calls on one path: the stats of the window and the pipeline over all orders.
        QCOMPARE(_app->server().log("GET", "/orders/stats").size(), 2);
        QVERIFY(_wait([&] { return t::findByName<QWidget>(_tab, "anOpsStages"); }));
        _win->resize(800, 800);
        QVERIFY(_wait([&] { return !_tab->wide() && !t::findByName<QWidget>(_tab, "anOpsStages"); }));
        // Leaves time for a load wrongly started by the narrowing to show up in the log.
        t::settle(10);
        QVERIFY(!_tab->loading());
        QCOMPARE(_app->server().log("GET", "/analytics/operations").size(), asked + 1);
        QCOMPARE(_app->server().log("GET", "/orders/stats").size(), 2);
    }

    // Failed order stats of the window beside an answered pipeline: zero order and cancellation
    // tiles, the stages filled. Both calls share a path, so the one refusal is retried until it
    // lands on the window's call.
    void statsFailStagesStay() {
        _app->server().withData([](dev::DevServer& s) {
            // Only o1 and o2 carry a delivery date within the window, so the tiles show 2 orders
            // and 1 cancellation. The stages count all five: 1 pending, 2 confirmed, 1 in
            // delivery.
            s.collection("org1", "orders") = QJsonArray{
                QJsonObject{{"id", "o1"}, {"status", "pending"}, {"deliveryDate", "2024-05-20T06:00:00.000Z"}},
                QJsonObject{{"id", "o2"}, {"status", "cancelled"}, {"deliveryDate", "2024-05-30T06:00:00.000Z"}},
                QJsonObject{{"id", "o3"}, {"status", "confirmed"}}, QJsonObject{{"id", "o4"}, {"status", "confirmed"}},
                QJsonObject{{"id", "o5"}, {"status", "in_delivery"}}};
            return 0;
        });
        open(1200);
        QVERIFY(_wait([&] { return _tab->data().contains("pipeline") && !_tab->loading(); }));
        QVERIFY(_wait([&] { return tile("anOpsTile_orders") == "2"; }));
        QCOMPARE(tile("anOpsTile_cancels"), QString("1"));
        // Empties the cache of answers, so that the figures checked after the refusal cannot come
        // from the load before it.
        await(Offline::instance().clearCache());
        bool landed = false;
        for (int attempt = 0; attempt < 10 && !landed; ++attempt) {
            // One refusal is set for each reload, and whichever of the two calls arrives first
            // takes it. If that was the pipeline's, "pipeline" is missing from the data and the
            // next round tries again.
            _app->server().script("GET", "/orders/stats", testing::answer(500, QJsonObject{{"message", "Broken"}}, 0, 1));
            await(_tab->reload());
            landed = !_tab->data().contains("stats") && _tab->data().contains("pipeline");
        }
        QVERIFY(landed);
        QVERIFY(_wait([&] { return tile("anOpsTile_orders") == "0"; }));
        QCOMPARE(tile("anOpsTile_cancels"), QString("0"));
        QVERIFY(tile("anOpsTile_receipts") != "0"); // from the trend
        QCOMPARE(stage("anOpsStage_pending"), QString("1"));
        QCOMPARE(stage("anOpsStage_confirmed"), QString("2"));
        QCOMPARE(stage("anOpsStage_inDelivery"), QString("1"));
        QCOMPARE(stage("anOpsStage_delivered"), QString("0"));
    }

    // Bad answers: fields that are no lists read as empty, no peak line without its hour, a
    // non-numeric figure as 0; the employees in their order.
    void badAnswers() {
        // The trend is a string and the cells are an object, so both read as empty lists. The
        // first peak has a null hour and gets no line; the second is complete once "3" and "1500"
        // are read as numbers and 18.6 is cut to 18.
        _app->server().script(
            "GET", "/analytics/operations",
            testing::answer(200, QJsonObject{{"aovTrend", "soon"},
                                     {"heatmap", QJsonObject{{"cells", QJsonObject{{"dow", 1}}}}},
                                     {"insight", QJsonObject{{"peakDow", 2}, {"peakHour", QJsonValue()}, {"peakCount", 9},
                                                             {"peakAovDow", "3"}, {"peakAovHour", 18.6},
                                                             {"peakAovValue", "1500"}}}}));
        // The entry "nobody" is not an object and is passed over, which leaves two rows in the
        // order of the answer.
        _app->server().script("GET", "/analytics/employees",
                              testing::answer(200, QJsonArray{QJsonObject{{"name", "Zarina"}, {"orderCount", 12345}, {"revenue", "x"}},
                                                      "nobody", QJsonObject{{"name", "Aziz"}}}));
        open(800);
        // Two such texts, one in place of the chart and one in place of the heatmap; the employees
        // table has rows.
        QVERIFY(_wait([&] { return t::findAllByText(_tab, "No data for this period").size() == 2; }));
        QVERIFY(!_tab->heatmap());
        const QList<QWidget*> peaks = _tab->findChildren<QWidget*>("anOpsPeak");
        QCOMPARE(peaks.size(), 1);
        QCOMPARE(t::textOf(peaks.first()), "• Highest average check: Wed at 18:00 (" + money(1500) + ")");
        AnTable* table = nullptr;
        for (QWidget* w : _tab->findChildren<QWidget*>()) // AnTable has no meta-object of its own
            if (!table) table = dynamic_cast<AnTable*>(w);
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->shownTexts(0).first(), QString("Zarina"));
        // Accepts a plain space between the groups or whatever separator groupDigits() puts there.
        QVERIFY(table->shownTexts(0).join("|").contains("12 345") || table->shownTexts(0).join("|").contains(groupDigits(12345.0)));
        QCOMPARE(table->shownTexts(1).first(), QString("Aziz"));
    }

    // The order-value chart over the demo: a caption from the start, gaps on days without sales.
    void aovOverTheDemo() {
        // The second day has no average at all, which must give the same gap as a null one.
        _app->server().script("GET", "/analytics/operations",
                              testing::answer(200, QJsonObject{{"aovTrend", QJsonArray{QJsonObject{{"date", "2024-05-30"}, {"aov", 1000}, {"count", 2}},
                                                                               QJsonObject{{"date", "2024-05-31"}, {"count", 0}}}}}));
        open(800);
        QVERIFY(_wait([&] { return _tab->aovChart(); }));
        AnChart* chart = _tab->aovChart();
        QCOMPARE(chart->chart().series.first().values, (QList<std::optional<double>>{1000, std::nullopt}));
        // Before any touch the caption belongs to the last day, even though that day is a gap.
        QCOMPARE(chart->captionText(), QString("31.05.2024 · average check - · 0 orders"));
    }

    // The desktop button opens the till.
    void newOrderOpensTill() {
        // Builds the whole shell instead of calling open(), because the button leads to another
        // page of the shell, which a lone analytics screen does not have. The width gives the
        // desktop layout that holds the button.
        _win = std::make_unique<t::TestWindow>(1280, 900);
        _win->setContent(new ui::Navigator(new ui::AppRoute([] { return new HomeShell(); })));
        QVERIFY(_wait([] { return HomeShell::live() && HomeShell::live()->page(); }));
        QVERIFY(t::click(t::findByName(HomeShell::live(), "menuItem_analytics")));
        QVERIFY(_wait([&] {
            _screen = dynamic_cast<AnalyticsScreen*>(t::findByName<QWidget>(HomeShell::live(), "analyticsScreen"));
            return _screen != nullptr;
        }));
        _screen->setIndex(5);
        _tab = dynamic_cast<OperationsTab*>(_screen->tab(5));
        QVERIFY(_wait([&] { return _tab && _tab->data().contains("pipeline") && !_tab->loading(); }));
        QWidget* button = nullptr;
        // The button is looked up anew on each try, so a rebuild of the tab in between does not
        // leave an old pointer to click.
        QVERIFY(_wait([&] { return (button = t::findByName<QWidget>(_tab, "anOpsNewOrder")) && button->isVisible(); }));
        QVERIFY(t::click(button));
        QVERIFY(_wait([] { return HomeShell::live()->selectedKey() == "till"; }));
    }

    // Offline: the tab from the cache; with nothing cached, the offline text under a usable header.
    void offline() {
        // This first load, with the server running, fills the cache that the second one depends
        // on. The width is the same both times, so the order stats are stored too.
        open(1200);
        QVERIFY(_wait([&] { return _tab->data().contains("pipeline") && !_tab->loading(); }));
        _win.reset();
        _app->server().stop();
        // A new window with the server stopped: what it shows, the pipeline included, can only
        // come from the cache.
        open(1200);
        QVERIFY(_wait([&] { return _tab->wide() && !_tab->loading() && _tab->data().contains("pipeline"); }));
        QVERIFY(_wait([&] { return _tab->heatmap() && t::findByName<QWidget>(_tab, "anOpsStages"); }));
        _win.reset();
        await(Offline::instance().clearCache());
        open(800);
        QVERIFY(_wait([&] { return t::findByText(_tab, "No internet connection"); }));
        // The period chips belong to the header and must stay although the load failed.
        QVERIFY(chip("90 days"));
    }

private:
    void open(int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        // The route calls this function to make its screen, so _screen is set only once the
        // navigator has built it; hence the wait before it is used.
        auto* nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            return _screen.data();
        }));
        _win->setContent(nav);
        QVERIFY(_wait([&] { return _screen && _screen->isVisible(); }));
        // Index 5 is the operations tab, as the cast on the next line confirms.
        _screen->setIndex(5);
        // Tries the cast again on each round, so it does not matter whether the tab exists as soon
        // as the index is set.
        QVERIFY(_wait([&] { return (_tab = dynamic_cast<OperationsTab*>(_screen->tab(5))) && _tab->isVisible(); }));
        // From 1000 up the tab must also have switched to its desktop layout, or a test could
        // start on the phone one.
        QVERIFY(_wait([&] { return !_tab->loading() && (width < 1000 || _tab->wide()); }));
        // Going wide can start one more load, for the order stats, so the end of loading is
        // awaited again.
        QVERIFY(_wait([&] { return !_tab->loading(); }));
        t::settle();
    }

    ui::Chip* chip(const QString& label) const {
        // Goes through the buttons with a cast and skips hidden ones, so that a tap lands on a
        // chip in view. Gives null when there is none, which a QVERIFY can test directly.
        for (QAbstractButton* b : _tab->findChildren<QAbstractButton*>())
            if (auto* c = dynamic_cast<ui::Chip*>(b); c && c->isVisible() && c->text() == label) return c;
        return nullptr;
    }
    QString tile(const char* name) const {
        // The value label has the same name in each tile, so the search starts inside the panel
        // asked for. An empty string stands for a missing panel, which lets a wait poll while the
        // tab is being rebuilt.
        auto* panel = t::findByName<QWidget>(_tab, name);
        auto* value = panel ? t::findByName<ui::Label>(panel, "anOpsTileValue") : nullptr;
        return value ? value->text() : QString();
    }
    QString stage(const char* name) const {
        // Works like tile(): the row is found first, then the count within it, and a missing row
        // gives an empty string, not a zero.
        auto* row = t::findByName<QWidget>(_tab, name);
        auto* value = row ? t::findByName<ui::Label>(row, "anOpsStageCount") : nullptr;
        return value ? value->text() : QString();
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // Becomes null by itself when the window deletes the screen.
    QPointer<AnalyticsScreen> _screen;
    // A plain pointer into the window's widgets. After _win.reset() it must not be used until
    // open() has set it again.
    OperationsTab* _tab = nullptr;
};

} // namespace kestrova

// The class is declared in a source file, so the moc output included below is what gives Qt its
// slots.
QTEST_MAIN(kestrova::TestAnOperations)
#include "tst_an_operations.moc"
