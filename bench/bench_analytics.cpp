// The analytics views as the tabs build them. A 200-row table: built and laid out in a desktop
// window (budget 25 ms), and laid out again the first time its window crosses below 700 pixels,
// into the stacked rows (budget 25 ms). The whole desktop overview, its top and in-depth cards
// included, built and laid out from a year's answers (budget 20 ms). The desktop daily forecast
// computed over 365 days of history for 30 days (budget 0.5 ms), and the operations heatmap's
// model with the painting of its 7 × 24 grid (budget 4 ms). The customers tab's desktop head over
// five segment lists of 2,000 customers each, built and laid out (budget 5 ms); the phone
// customers tab with a cohort table of 24 months, built and laid out (budget 15 ms). The planning
// work list over a 5,000-variant plan, ordered by urgency (once per plan), filtered and searched
// once per search keystroke (budget 5 ms), and the desktop work list shown again for a keystroke (no budget:
// measured so that its cost is known).
#include "analytics/kit/AnTable.h"
#include "analytics/tabs/CustomersPcTop.h"
#include "analytics/tabs/CustomersTab.h"
#include "analytics/tabs/ForecastModel.h"
#include "analytics/tabs/HeatmapView.h"
#include "analytics/tabs/OverviewTab.h"
#include "analytics/tabs/PlanningModel.h"
#include "analytics/tabs/PlanningPc.h"
#include "core/Language.h"
#include "core/Theme.h"
#include "ui/controls/Style.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace kestrova {

namespace {

QList<AnRow> _anBenchRows() {
    QList<AnRow> rows;
    // The names are long enough to wrap in a narrow column. Rows 0, 7, 14 and so on carry a colour
    // and even rows a tap handler, so plain, coloured and tappable rows are all measured.
    for (int i = 0; i < 200; ++i) {
        AnRow r;
        r.cells = {QStringLiteral("Product %1 with a longer name to wrap · 50 cm").arg(i), i * 3,
                   QStringLiteral("%1 UZS").arg(i * 12000), QStringLiteral("%1%").arg(i % 100)};
        if (i % 7 == 0) r.color = analyticsColors().bad;
        if (i % 2 == 0) r.onTap = [] {};
        rows << r;
    }
    return rows;
}

// A window as wide as asked holding the table in a column, laid out as it would be shown.
struct AnBenchHost {
    // Declared before `column`, because members are built in this order and the layout needs its
    // window. The window is the layout's parent and deletes it.
    QWidget window;
    QVBoxLayout* column;
    explicit AnBenchHost(int width) : column(new QVBoxLayout(&window)) {
        window.resize(width, 900);
        window.show();
        // Handles the events of the first show here, so that they do not fall into the first timed
        // round.
        QCoreApplication::processEvents();
    }
};

void _anBenchLayout(QWidget& window, AnTable* table) {
    // Leaves 12 pixels on each side: a 1200-pixel window gives the table 1176, one of 699 gives
    // 675. The height has to be asked for that same width, since wrapped text makes it depend on
    // the width.
    const int w = window.width() - 24;
    table->setGeometry(12, 12, w, table->heightForWidth(w));
}

void BM_TableBuilt(benchmark::State& state) {
    const QList<AnRow> rows = _anBenchRows();
    AnBenchHost host(1200);
    for (auto _ : state) {
        // A child of the window, so it must be deleted in each round; otherwise the tables of
        // earlier rounds would pile up in the window and slow the later ones.
        auto* table = new AnTable({"Product", "Qty", "Revenue", "Share"}, rows, {4}, &host.window);
        table->show();
        _anBenchLayout(host.window, table);
        // Row 199 is the last of the 200, so its rectangle depends on the layout of the whole
        // table. DoNotOptimize keeps the compiler from dropping the call.
        benchmark::DoNotOptimize(table->rowRect(199));
        // Destroying the table is no part of the budget, so the clock stands still for it.
        state.PauseTiming();
        delete table;
        state.ResumeTiming();
    }
    // The label only prints the budget beside the measured time; nothing here compares the two.
    state.SetLabel("budget 25 ms");
}
BENCHMARK(BM_TableBuilt)->Unit(benchmark::kMillisecond);

// Each crossing is the table's first at that width: nothing it measured before helps.
void BM_TableAcross700(benchmark::State& state) {
    const QList<AnRow> rows = _anBenchRows();
    AnBenchHost host(700);
    bool narrow = false;
    for (auto _ : state) {
        // Building the table and its first layout at 700 pixels are set-up. The clock runs only
        // for the step to 699 and the layout that follows it.
        state.PauseTiming();
        host.window.resize(700, 900);
        auto* table = new AnTable({"Product", "Qty", "Revenue", "Share"}, rows, {4}, &host.window);
        table->show();
        _anBenchLayout(host.window, table);
        state.ResumeTiming();
        host.window.resize(699, 900); // the table follows its window's width
        _anBenchLayout(host.window, table);
        benchmark::DoNotOptimize(table->rowRect(199));
        // Read before the table is deleted. If the table were still wide at 699, the time would be
        // that of an ordinary second layout, so the run is reported as an error.
        narrow = !table->wide();
        state.PauseTiming();
        delete table;
        state.ResumeTiming();
        if (!narrow) state.SkipWithError("the layout did not switch");
    }
    state.SetLabel("budget 25 ms");
}
BENCHMARK(BM_TableAcross700)->Unit(benchmark::kMillisecond);

// A year of every answer the desktop overview reads; `salt` changes the figures so that every
// build meets new answers.
QJsonObject _anBenchYear(int salt) {
    // Swings 30 percent around the base: 2'400'000 moves between 1'680'000 and 3'120'000, and one
    // full wave takes about 38 steps. Rounding keeps the amounts whole.
    const auto wave = [](int i, double base) { return std::round(base * (1 + 0.3 * std::sin(i / 6.0))); };
    QJsonArray chart, prev, products, hourly, categories, payments, basket, geo, channels, top, topA, dead,
        reports;
    const QDate first(2023, 3, 16);
    // Both ends count, so this gives 366 days, from 2023-03-16 to 2024-03-15. The earlier series
    // has 360 days, from 2022-03-15 to 2023-03-09, so the two differ in length.
    for (int i = 0; i <= 365; ++i) {
        chart.append(QJsonObject{{"date", first.addDays(i).toString(Qt::ISODate)},
                                 {"revenue", wave(i + salt, 2'400'000)},
                                 {"count", 20 + (i * 7 + salt) % 30}});
        if (i < 360)
            prev.append(QJsonObject{{"date", first.addDays(i - 366).toString(Qt::ISODate)},
                                    {"revenue", wave(i, 2'000'000)}});
    }
    // Every third product has a null variant name, so rows with and without one both occur.
    // Revenue falls steadily from 40'000'000 to 8'400'000, which leaves the list already sorted by
    // it.
    for (int i = 0; i < 80; ++i)
        products.append(
            QJsonObject{{"productId", QStringLiteral("p%1").arg(i)},
                        {"name", QStringLiteral("Product %1").arg(i)},
                        {"variantName", i % 3 ? QJsonValue(QStringLiteral("50 cm")) : QJsonValue()},
                        {"quantity", 900 - i * 9 + (salt + i) % 13},
                        {"revenue", 40'000'000 - i * 400'000}});
    // Only the hours 8 to 21 are present; the other ten are left out, not sent as zeros.
    for (int h = 8; h <= 21; ++h)
        hourly.append(
            QJsonObject{{"hour", h}, {"revenue", wave(h + salt, 30'000'000)}, {"count", 400 + h * 10}});
    for (int i = 0; i < 9; ++i)
        categories.append(QJsonObject{{"name", QStringLiteral("Category %1").arg(i)},
                                      {"revenue", 90'000'000 - i * 8'000'000}});
    const char* types[] = {"cash", "card", "transfer", "payme", "click", "uzum", "humo"};
    // Integer division makes a falling series: 300, 150, 100, 75 million and so on, each plus the
    // salt.
    for (int i = 0; i < 7; ++i)
        payments.append(
            QJsonObject{{"type", types[i]}, {"name", types[i]}, {"amount", 300'000'000 / (i + 1) + salt}});
    QJsonObject rfm, counts;
    // Each list holds the same customers c0 to c49. The counts are separate figures, so with a
    // salt of 1 they say 51 while the lists still hold 50.
    for (const char* key : {"champions", "loyal", "atRisk", "newCustomers", "hibernating"}) {
        QJsonArray list;
        for (int i = 0; i < 50; ++i)
            list.append(QJsonObject{{"customerId", QStringLiteral("c%1").arg(i)},
                                    {"name", QStringLiteral("Customer %1").arg(i)},
                                    {"phone", "+998 90 123 45 67"},
                                    {"frequency", 12 - i % 10},
                                    {"recencyDays", i},
                                    {"monetary", 4'000'000 - i * 30'000 + salt}});
        rfm.insert(key, list);
        counts.insert(key, 50 + salt % 7);
    }
    rfm.insert("counts", counts);
    // Five lists of twelve rows each, falling in value. The rows of topA use the ids, names and
    // revenues of the first twelve products above, so the two answers agree.
    for (int i = 0; i < 12; ++i) {
        topA.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(i)},
                                {"name", QStringLiteral("Product %1").arg(i)},
                                {"revenue", 40'000'000 - i * 400'000},
                                {"share", 9.5 - i * 0.4}});
        basket.append(QJsonObject{{"a", QStringLiteral("Product %1").arg(i)},
                                  {"b", QStringLiteral("Wrap %1").arg(i)},
                                  {"count", 90 - i}});
        geo.append(QJsonObject{{"district", QStringLiteral("District %1").arg(i)},
                               {"count", 300 - i * 20},
                               {"revenue", 30'000'000 - i * 1'000'000}});
        top.append(QJsonObject{{"customerId", QStringLiteral("c%1").arg(i)},
                               {"name", QStringLiteral("Customer %1").arg(i)},
                               {"revenue", 12'000'000 - i * 500'000},
                               {"share", 2.4 - i * 0.1}});
        dead.append(QJsonObject{{"productId", QStringLiteral("d%1").arg(i)},
                                {"name", QStringLiteral("Vase %1").arg(i)},
                                {"qty", 4 + i},
                                {"frozenSum", 900'000 - i * 20'000}});
    }
    for (const char* c : {"pos", "online", "manual", "import"})
        channels.append(
            QJsonObject{{"channel", c}, {"count", 2000 + salt}, {"aov", 89'000}, {"revenue", 180'000'000}});
    // The first report is still pending and has no content; the second carries a heading, a list
    // item, bold text and a link.
    reports.append(QJsonObject{{"status", "pending"}});
    reports.append(QJsonObject{
        {"status", "completed"},
        {"content", "## Summary\n- point\nSales grew **12%** — mainly [roses](https://x.invalid). "
                    "Next week looks calm."}});
    // The changes cover a rise, a fall and an exact zero. The salt reaches the headline revenue,
    // the chart and several lists, while answers such as the funnel and the profit are the same in
    // both versions.
    return QJsonObject{
        {"overview", QJsonObject{{"revenue", 876'000'000 + salt},
                                 {"orderCount", 9800},
                                 {"unitsSold", 21'450},
                                 {"newCustomers", 640},
                                 {"aov", 89'400},
                                 {"returnCount", 31},
                                 {"changes", QJsonObject{{"revenue", 18.2},
                                                         {"orderCount", 12.4},
                                                         {"unitsSold", -3.1},
                                                         {"newCustomers", 0},
                                                         {"aov", -5.5}}}}},
        {"chart", chart},
        {"chartPrev", prev},
        {"profit", QJsonObject{{"totals", QJsonObject{{"revenue", 876'000'000},
                                                      {"grossProfit", 301'000'000},
                                                      {"margin", 34.4}}}}},
        {"aiReports", reports},
        {"products", products},
        {"categories", categories},
        {"payments", payments},
        {"funnel", QJsonObject{{"total", 2400}, {"activePeriod", 1300}, {"repeatAll", 700}, {"loyal", 210}}},
        {"hourly", hourly},
        {"rfm", rfm},
        {"abc", QJsonObject{{"a", 41}, {"b", 57}, {"c", 133 + salt}, {"topA", topA}}},
        {"channels", channels},
        {"basket", basket},
        {"dead", QJsonObject{{"items", dead}, {"totalFrozen", 8'400'000}}},
        {"geo", geo},
        {"concentration", QJsonObject{{"topShare", 21.5}, {"top", top}}},
        {"inquiries", QJsonObject{{"total", 120}, {"resolved", 88}, {"sold", 41}, {"conversionRate", 34.2}}},
        {"insights", QJsonObject{{"kind", "low_stock"},
                                 {"items", QJsonArray{QJsonObject{{"name", "Rose"}, {"qty", 2}}}}}},
    };
}

void BM_OverviewDesktopWhole(benchmark::State& state) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; addWidget gives it to the window, which deletes it when the
    // function ends.
    auto* tab = new AnalyticsOverviewTab;
    col->addWidget(tab);
    window.resize(1400, 900);
    window.show();
    QCoreApplication::processEvents();
    // Both answers are built before the clock starts. The loop alternates them, so no round shows
    // the same figures as the one before it.
    const QJsonObject answers[2] = {_anBenchYear(0), _anBenchYear(1)};
    int round = 0;
    for (auto _ : state) {
        tab->showDataForTests(answers[round++ % 2]);
        // Laid out as it would be before its first frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(tab->revenuePcChart());
        state.PauseTiming();
        // processEvents() leaves deferred deletions alone when no event loop is running, so they
        // are sent by hand. Without this, widgets released through deleteLater() would stay alive
        // and weigh on later rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Without the chart the time would belong to some other form of the page, so the run is
    // reported as an error.
    if (!tab->revenuePcChart()) state.SkipWithError("the desktop top was not built");
    state.SetLabel("budget 20 ms");
}
BENCHMARK(BM_OverviewDesktopWhole)->Unit(benchmark::kMillisecond);

void BM_DailyForecast365(benchmark::State& state) {
    // A fixed day instead of the current date, so the weekdays and months in the history are the
    // same on every run.
    const QDate today(2026, 12, 17);
    QList<QJsonObject> rows;
    // Oldest day first, ending yesterday; today itself has no row. Revenue stays between 1'000'000
    // and 1'499'999: for i = 100, 791'900 % 500'000 adds 291'900.
    for (int i = 365; i >= 1; --i)
        rows << QJsonObject{{"date", today.addDays(-i).toString(Qt::ISODate)},
                            {"revenue", 1'000'000 + (i * 7919) % 500'000}};
    for (auto _ : state) {
        const DailyForecast f = computeDailyForecast(rows, 30, today);
        benchmark::DoNotOptimize(f.expected);
    }
    state.SetLabel("budget 0.5 ms");
}
// Reported in microseconds, so the budget of 0.5 ms reads as 500 here.
BENCHMARK(BM_DailyForecast365)->Unit(benchmark::kMicrosecond);

void BM_HeatmapModelAndPaint(benchmark::State& state) {
    QList<QJsonObject> cells;
    // Fills all 168 cells with counts from 0 to 39. Day 3 at hour 12 gives 123 % 40 = 3 and a
    // revenue of 255'000; day 1 at hour 21 gives 160 % 40 = 0, so empty cells occur too.
    for (int dow = 1; dow <= 7; ++dow)
        for (int hour = 0; hour < 24; ++hour)
            cells << QJsonObject{{"dow", dow}, {"hour", hour}, {"count", (dow * 13 + hour * 7) % 40},
                                 {"revenue", ((dow * 13 + hour * 7) % 40) * 85'000.0}};
    // Allocated once and reused, so the loop does not time the allocation. Premultiplied ARGB is a
    // format that Qt's raster painter handles quickly.
    QImage image(1000, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const HeatmapModel m = heatmapModel(cells, true, 1000);
        // Clears the last round's picture, so translucent colours do not build up on it.
        image.fill(Qt::white);
        QPainter p(&image);
        HeatmapView::paintHeatmap(p, m, HeatKey{3, 12});
        // The painter has to finish before the pixels are read and before the next round opens
        // another painter on the same image.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("budget 4 ms");
}
BENCHMARK(BM_HeatmapModelAndPaint)->Unit(benchmark::kMillisecond);
// Five segment lists of 2,000 customers each; `salt` changes the amounts.
QJsonObject _anBenchSegments(int salt) {
    QJsonObject rfm, counts;
    // Runs on through all five lists, so they hold 10,000 different customers, unlike
    // _anBenchYear, whose lists repeat the same fifty.
    int n = 0;
    for (const char* key : {"champions", "loyal", "atRisk", "newCustomers", "hibernating"}) {
        QJsonArray list;
        // The amounts are scattered and not sorted: customer 2000 gets 15'838'000 % 10'000'000 =
        // 5'838'000. The largest product, 9999 * 7919, is about 79 million and fits an int.
        for (int i = 0; i < 2000; ++i, ++n)
            list.append(QJsonObject{{"customerId", QStringLiteral("c%1").arg(n)},
                                    {"name", QStringLiteral("Customer %1").arg(n)},
                                    {"phone", "+998 90 123 45 67"},
                                    {"frequency", 1 + n % 40},
                                    {"recencyDays", n % 365},
                                    {"monetary", double((n * 7919 + salt) % 10'000'000)}});
        rfm.insert(key, list);
        counts.insert(key, 2000);
    }
    rfm.insert("counts", counts);
    QJsonArray cohorts;
    // Months are padded to two digits, "2023-01" to "2023-12". The last two cohorts have a null
    // third month.
    for (int m = 0; m < 12; ++m)
        cohorts.append(QJsonObject{{"cohort", QStringLiteral("2023-%1").arg(m + 1, 2, 10, QChar('0'))},
                                   {"size", 40 + m},
                                   {"m1", 40.5 - m},
                                   {"m2", 25 - m},
                                   {"m3", m > 9 ? QJsonValue() : QJsonValue(12.5)}});
    const QJsonObject answer{
        {"rfm", rfm},
        {"ltv", QJsonObject{{"repeatShare", 38.4}, {"cohorts", cohorts}}},
        {"churn", QJsonObject{{"churnedCount", 120 + salt}}},
        {"funnel", QJsonObject{{"activePeriod", 1312}}},
        {"overview", QJsonObject{{"newCustomers", 73}, {"aov", 89'330}}},
    };
    // Parsed from text as the answers arrive from the service or the response cache: objects
    // built in code store their keys differently and read back slower than the real ones.
    return QJsonDocument::fromJson(QJsonDocument(answer).toJson(QJsonDocument::Compact)).object();
}

void BM_CustomersPcTop(benchmark::State& state) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    window.resize(1400, 900);
    window.show();
    QCoreApplication::processEvents();
    // The costly building and parsing of 10,000 customers happens here, outside the timed loop.
    const QJsonObject answers[2] = {_anBenchSegments(0), _anBenchSegments(1)};
    int round = 0;
    for (auto _ : state) {
        // The views come back as separate widgets, so the loop adds them to the column itself.
        // That step is timed together with the building and the layout.
        const QList<QWidget*> views = customersPcTop(&window, answers[round++ % 2], 30);
        for (QWidget* v : views)
            col->addWidget(v);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Needs at least one view, since last() must not be called on an empty list.
        benchmark::DoNotOptimize(views.last()->height());
        state.PauseTiming();
        // Deleting a widget also takes it out of its layout, so the next round starts with an
        // empty column.
        for (QWidget* v : views)
            delete v;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel("budget 5 ms");
}
BENCHMARK(BM_CustomersPcTop)->Unit(benchmark::kMillisecond);

void BM_CohortTable24(benchmark::State& state) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 0);
    auto* tab = new CustomerAnalyticsTab;
    col->addWidget(tab);
    // At this width the tab has to take its phone form; the lookup after the loop fails the run if
    // that table is absent.
    window.resize(800, 900);
    window.show();
    QCoreApplication::processEvents();
    QJsonObject answers[2];
    for (int salt = 0; salt < 2; ++salt) {
        QJsonArray cohorts;
        // Integer division moves the year on after twelve months: m = 13 gives 2022 + 1 and month
        // 2, so "2023-02". The last two cohorts have no third month yet, and the salt changes the
        // sizes and the other third months.
        for (int m = 0; m < 24; ++m)
            cohorts.append(QJsonObject{{"cohort", QStringLiteral("%1-%2").arg(2022 + m / 12).arg(m % 12 + 1, 2, 10, QChar('0'))},
                                       {"size", 40 + m + salt},
                                       {"m1", 52.5 - m},
                                       {"m2", 30 - m},
                                       {"m3", m > 21 ? QJsonValue() : QJsonValue(9.5 + salt)}});
        answers[salt] = QJsonObject{{"ltv", QJsonObject{{"avgLtv", 1'284'000}, {"repeatShare", 38.4}, {"cohorts", cohorts}}},
                                    {"churn", QJsonObject{{"churnedCount", 3}}}};
    }
    int round = 0;
    for (auto _ : state) {
        tab->showDataForTests(answers[round++ % 2]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The lookup by object name runs while the clock does, so its cost is part of the figure.
        benchmark::DoNotOptimize(tab->findChild<QWidget*>(QStringLiteral("anCohortPhoneTable")));
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!tab->findChild<QWidget*>(QStringLiteral("anCohortPhoneTable"))) state.SkipWithError("no cohort table");
    state.SetLabel("budget 15 ms");
}
BENCHMARK(BM_CohortTable24)->Unit(benchmark::kMillisecond);

// A plan of 5,000 variants: a third below the reorder point, some to order, some without sales,
// ties on days, and names that a search narrows step by step.
QList<QJsonObject> _anBenchPlanItems() {
    const QStringList names{"Rose Red Naomi", "Rose Avalanche", "Tulip mix", "Chrysanthemum", "Eucalyptus", "Peony"};
    QList<QJsonObject> items;
    // The flags and figures come from separate remainders of i, so belowReorder does not follow
    // from stock and reorderPoint: item 3 has a stock of 21 and is still flagged. Items divisible
    // by 9 sell nothing and have null days. The other days run from 0 to 29.5 in halves, so 5,000
    // items share at most 60 values and ties are certain.
    for (int i = 0; i < 5000; ++i)
        items << QJsonObject{{"productId", QStringLiteral("p%1").arg(i / 4)},
                             {"variantId", QStringLiteral("v%1").arg(i)},
                             {"name", names.at(i % names.size()) + QStringLiteral(" %1").arg(i / 6)},
                             {"variantName", QStringLiteral("%1 cm").arg(40 + (i % 4) * 10)},
                             {"stock", (i * 7) % 40},
                             {"avgDailySales", (i % 9) * 0.5},
                             {"daysUntilStockout", i % 9 == 0 ? QJsonValue() : QJsonValue((i * 13) % 60 / 2.0)},
                             {"reorderPoint", 10},
                             {"suggestedQty", i % 5 == 0 ? 0 : (i % 17)},
                             {"belowReorder", i % 3 == 0}};
    return items;
}

void BM_PlanningKeystroke(benchmark::State& state) {
    // Built once before the loop, as a plan is indexed once and then searched many times.
    // BM_PlanningIndex measures this part by itself.
    const PlanIndex items = planIndex(_anBenchPlanItems());
    // Types a query letter by letter and deletes it again, down to the empty one. The result is
    // thus a mean over broad and narrow searches: "rose" fits 1,668 names, "rose r" only 834.
    const QStringList typed{"r", "ro", "ros", "rose", "rose ", "rose r", "rose", "ros", "ro", "r", ""};
    int round = 0;
    qsizetype kept = 0;
    for (auto _ : state) {
        const QList<QJsonObject> rows = planRows(items, typed.at(round++ % typed.size()), QStringLiteral("all"));
        kept += rows.size();
        benchmark::DoNotOptimize(rows.constData());
    }
    // A search that keeps nothing in any round would look very fast, so it counts as an error.
    if (kept == 0) state.SkipWithError("nothing kept");
    state.SetLabel("budget 5 ms");
}
BENCHMARK(BM_PlanningKeystroke)->Unit(benchmark::kMillisecond);

// What a new plan costs once: the urgency order and the search texts of 5,000 variants.
void BM_PlanningIndex(benchmark::State& state) {
    const QList<QJsonObject> items = _anBenchPlanItems();
    // The items are made beforehand; each round builds a whole index and throws it away, so its
    // destruction is timed as well.
    for (auto _ : state)
        benchmark::DoNotOptimize(planIndex(items).items.constData());
    state.SetLabel("no budget: once per load");
}
BENCHMARK(BM_PlanningIndex)->Unit(benchmark::kMillisecond);

void BM_PlanningPcKeystroke(benchmark::State& state) {
    QJsonArray list;
    for (const QJsonObject& item : _anBenchPlanItems())
        list.append(item);
    // 1667 is the number of items with belowReorder set: every third of 5,000, counted from item
    // 0.
    const QJsonObject plan{{"summary", QJsonObject{{"belowReorder", 1667}}},
                           {"params", QJsonObject{{"leadTimeDays", 7}}},
                           {"items", list}};
    QWidget window;
    window.resize(1400, 900);
    auto* col = new QVBoxLayout(&window);
    auto* pc = new PlanningPc(plan, nullptr);
    // Hands the widget to the window, which then owns it; it was created without a parent.
    col->addWidget(pc);
    window.show();
    QCoreApplication::processEvents();
    // Each query fits the name "Rose Red Naomi" and no other in the plan, so by name the matches
    // stay the same from one keystroke to the next.
    const QStringList typed{"rose r", "rose re", "rose red", "rose re", "rose r"};
    int round = 0;
    for (auto _ : state) {
        pc->setQuery(typed.at(round++ % typed.size()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.PauseTiming();
        // Clears away widgets released by this keystroke while the clock is stopped, so the next
        // one does not start with them still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Counts the rows shown after the last query, to give the time a size to be read against.
    state.SetLabel(QStringLiteral("%1 rows").arg(pc->shownIds().size()).toStdString());
}
// Five iterations are fixed, so each entry of the query list is used exactly once.
BENCHMARK(BM_PlanningPcKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

} // namespace kestrova

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin when it is built. A value
    // set by the caller is kept, so the benchmarks can also run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every benchmark that makes widgets needs this object, so it is created first and outlives
    // the runs.
    QApplication app(argc, argv);
    // One fixed language keeps the texts, and with them the widths and wrapping, independent of
    // the machine's settings.
    kestrova::setLanguage(QStringLiteral("en"));
    // Takes the library's own flags out of argc and argv. Whatever is left counts as unknown on
    // the next line and ends the program with 1, so a mistyped flag does not start a run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
