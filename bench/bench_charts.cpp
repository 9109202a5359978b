// The analytics charts and the overview tab as a user meets them. One whole frame of a 365-point
// line chart with a band, a filled and a dashed series at 1,200 × 280, as the chart on screen makes
// it when it is given new data: its layers painted by a task of the global thread pool, then the
// marks laid over them, the wall time until the picture is on screen (budget 4 ms); and the UI
// thread's own share of that frame, the waiting for the task left out (budget 4 ms). The same for
// 365 columns. The frame the chart on screen builds after a new pick, for both (budget 4 ms: its
// layers are kept, the marks laid again); the overview tab built and laid out from a year's answers
// on a phone window and on a desktop window (budget 20 ms each).
#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/tabs/OverviewTab.h"
#include "core/Language.h"
#include "core/Theme.h"
#include "ui/controls/Style.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>
#include <QEventLoop>
#include <QJsonArray>

#include <cmath>

namespace kestrova {

namespace {

double _chartsBenchWave(int i, double base) {
    return base * (1 + 0.3 * std::sin(i / 4.0) + (i % 7 == 5 ? 0.35 : 0) + i / 900.0);
}

AnChartConfig _chartsBenchLine() {
    AnChartConfig c;
    ChartSeries fact{"Revenue", {}, analyticsColors().accent, false, true};
    ChartSeries prev{"Previous", {}, analyticsColors().grey, true, false};
    ChartBand band;
    const QDate first(2024, 1, 1);
    for (int i = 0; i < 365; ++i) {
        c.labels << first.addDays(i).toString(QStringLiteral("dd.MM"));
        fact.values << (i % 50 == 17 ? std::optional<double>() : _chartsBenchWave(i, 1'000'000));
        prev.values << _chartsBenchWave(i + 3, 850'000);
        band << std::pair{_chartsBenchWave(i, 800'000), _chartsBenchWave(i, 1'250'000)};
    }
    c.series = {prev, fact};
    c.band = band;
    c.height = 280;
    c.axisLabel = shortNum;
    return c;
}

// A drawing area 1,200 wide with the chart's height, on screen.
struct ChartsBenchArea {
    QWidget window;
    ChartPlot* plot = new ChartPlot;

    explicit ChartsBenchArea(const AnChartConfig& chart) {
        auto* col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(plot);
        col->addStretch(1);
        window.resize(1200, chart.height + ChartPlot::overflowTop + 40);
        window.show();
        QCoreApplication::processEvents();
    }

    // Until the layers of the chart on show are back from the pool.
    void waitForLayers() {
        while (!plot->layersReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// One whole frame per round, as a new chart needs it: `uiOnly` leaves out the waiting for the
// layers, so that what is left is the UI thread's own work (the chart's data and labels taken,
// the task started, the marks laid over the layers and the picture painted).
void _chartsBenchFrame(benchmark::State& state, const AnChartConfig& chart, bool uiOnly) {
    ChartsBenchArea area(chart);
    int index = 0;
    const auto frame = [&](bool timed) {
        // Another configuration object, as a tab's new answers give it.
        area.plot->setChart(std::make_shared<const AnChartConfig>(chart), index++ % 365);
        area.plot->repaint(); // starts the layers
        if (timed) state.PauseTiming();
        area.waitForLayers();
        if (timed) state.ResumeTiming();
        area.plot->repaint(); // the marks over the layers, on screen
    };
    frame(false); // the first frame loads the fonts and glyphs once per process
    for (auto _ : state)
        frame(uiOnly);
    state.SetLabel(uiOnly ? "UI thread's share, budget 4 ms" : "whole frame, budget 4 ms");
}

void BM_LineChart365(benchmark::State& state) {
    _chartsBenchFrame(state, _chartsBenchLine(), false);
}
BENCHMARK(BM_LineChart365)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LineChart365UiThread(benchmark::State& state) {
    _chartsBenchFrame(state, _chartsBenchLine(), true);
}
BENCHMARK(BM_LineChart365UiThread)->Unit(benchmark::kMillisecond)->UseRealTime();

AnChartConfig _chartsBenchColumns() {
    AnChartConfig c = _chartsBenchLine();
    c.kind = ChartKind::columns;
    c.band.reset();
    c.series = {c.series.last()};
    return c;
}

void BM_Columns365(benchmark::State& state) {
    _chartsBenchFrame(state, _chartsBenchColumns(), false);
}
BENCHMARK(BM_Columns365)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Columns365UiThread(benchmark::State& state) {
    _chartsBenchFrame(state, _chartsBenchColumns(), true);
}
BENCHMARK(BM_Columns365UiThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The chart on screen after a new pick: its layers are kept, the marks laid again over them.
void _chartsBenchPick(benchmark::State& state, AnChartConfig config) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 0);
    auto* chart = new AnChart(std::move(config));
    col->addWidget(chart);
    window.resize(1200, 400);
    window.show();
    QCoreApplication::processEvents();
    ChartPlot* plot = chart->plot();
    plot->repaint();
    while (!plot->layersReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    int x = 0;
    for (auto _ : state) {
        chart->pick(ChartGeometry::left + (x++ % 1100), plot->width());
        plot->repaint();
    }
    state.SetLabel("budget 4 ms");
}

void BM_LineChart365Pick(benchmark::State& state) {
    _chartsBenchPick(state, _chartsBenchLine());
}
BENCHMARK(BM_LineChart365Pick)->Unit(benchmark::kMillisecond);

void BM_Columns365Pick(benchmark::State& state) {
    _chartsBenchPick(state, _chartsBenchColumns());
}
BENCHMARK(BM_Columns365Pick)->Unit(benchmark::kMillisecond);

// A year of the overview's answers, as the development server's demo shop gives them; `salt`
// changes the figures so that every build meets new answers.
QJsonObject _chartsBenchYear(int salt) {
    QJsonArray chart, prev, products, hourly;
    const QDate first(2023, 3, 16);
    for (int i = 0; i <= 365; ++i) {
        chart.append(QJsonObject{{"date", first.addDays(i).toString(Qt::ISODate)},
                                 {"revenue", std::round(_chartsBenchWave(i + salt, 2'400'000))},
                                 {"count", 20 + (i * 7 + salt) % 30}});
        prev.append(QJsonObject{{"date", first.addDays(i - 366).toString(Qt::ISODate)},
                                {"revenue", std::round(_chartsBenchWave(i, 2'000'000))},
                                {"count", 18 + i % 25}});
    }
    for (int i = 0; i < 80; ++i)
        products.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(i)},
                                    {"name", QStringLiteral("Product %1").arg(i)},
                                    {"variantName", i % 3 ? QJsonValue(QStringLiteral("50 cm")) : QJsonValue()},
                                    {"quantity", 900 - i * 9 + (salt + i) % 13},
                                    {"revenue", 40'000'000 - i * 400'000}});
    for (int h = 8; h <= 21; ++h)
        hourly.append(QJsonObject{{"hour", h},
                                  {"label", QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'))},
                                  {"revenue", std::round(_chartsBenchWave(h + salt, 30'000'000))},
                                  {"count", 400 + h * 10}});
    QJsonArray categories, payments;
    for (int i = 0; i < 9; ++i)
        categories.append(QJsonObject{{"name", QStringLiteral("Category %1").arg(i)}, {"revenue", 90'000'000 - i * 8'000'000}});
    const char* types[] = {"cash", "card", "transfer", "payme", "click", "uzum", "humo"};
    for (int i = 0; i < 7; ++i)
        payments.append(QJsonObject{{"type", types[i]}, {"name", types[i]}, {"amount", 300'000'000 / (i + 1) + salt}});
    return QJsonObject{
        {"overview", QJsonObject{{"revenue", 876'000'000 + salt},
                                 {"orderCount", 9800},
                                 {"unitsSold", 21'450},
                                 {"newCustomers", 640},
                                 {"aov", 89'400},
                                 {"returnCount", 31},
                                 {"changes", QJsonObject{{"revenue", 18.2}, {"orderCount", 12.4}, {"unitsSold", -3.1},
                                                         {"newCustomers", 0}, {"aov", 5.5}}}}},
        {"chart", chart},
        {"chartPrev", prev},
        {"products", products},
        {"categories", categories},
        {"payments", payments},
        {"funnel", QJsonObject{{"total", 2400}, {"activePeriod", 1300}, {"repeatAll", 700}, {"loyal", 210}}},
        {"hourly", hourly},
    };
}

void _chartsBenchOverview(benchmark::State& state, int width) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 0);
    auto* tab = new AnalyticsOverviewTab;
    col->addWidget(tab);
    window.resize(width, 900);
    window.show();
    QCoreApplication::processEvents();
    const QJsonObject answers[2] = {_chartsBenchYear(0), _chartsBenchYear(1)};
    int round = 0;
    for (auto _ : state) {
        tab->showDataForTests(answers[round++ % 2]);
        // Laid out as it would be before its first frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(tab->revenueChart());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel("budget 20 ms");
}

void BM_OverviewPhone(benchmark::State& state) {
    _chartsBenchOverview(state, 800);
}
BENCHMARK(BM_OverviewPhone)->Unit(benchmark::kMillisecond);

void BM_OverviewDesktop(benchmark::State& state) {
    _chartsBenchOverview(state, 1200);
}
BENCHMARK(BM_OverviewDesktop)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestrova

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kestrova::setLanguage(QStringLiteral("en"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
