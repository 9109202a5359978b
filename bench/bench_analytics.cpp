// The analytics views as the tabs build them. A 200-row table: built and laid out in a desktop
// window (budget 25 ms), and laid out again the first time its window crosses below 700 pixels,
// into the stacked rows (budget 25 ms).
#include "analytics/kit/AnTable.h"
#include "core/Theme.h"
#include "ui/controls/Style.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>

namespace kestrova {

namespace {

QList<AnRow> _anBenchRows() {
    QList<AnRow> rows;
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
    QWidget window;
    QVBoxLayout* column;
    explicit AnBenchHost(int width) : column(new QVBoxLayout(&window)) {
        window.resize(width, 900);
        window.show();
        QCoreApplication::processEvents();
    }
};

void _anBenchLayout(QWidget& window, AnTable* table) {
    const int w = window.width() - 24;
    table->setGeometry(12, 12, w, table->heightForWidth(w));
}

void BM_TableBuilt(benchmark::State& state) {
    const QList<AnRow> rows = _anBenchRows();
    AnBenchHost host(1200);
    for (auto _ : state) {
        auto* table = new AnTable({"Product", "Qty", "Revenue", "Share"}, rows, {4}, &host.window);
        table->show();
        _anBenchLayout(host.window, table);
        benchmark::DoNotOptimize(table->rowRect(199));
        state.PauseTiming();
        delete table;
        state.ResumeTiming();
    }
    state.SetLabel("budget 25 ms");
}
BENCHMARK(BM_TableBuilt)->Unit(benchmark::kMillisecond);

// Each crossing is the table's first at that width: nothing it measured before helps.
void BM_TableAcross700(benchmark::State& state) {
    const QList<AnRow> rows = _anBenchRows();
    AnBenchHost host(700);
    bool narrow = false;
    for (auto _ : state) {
        state.PauseTiming();
        host.window.resize(700, 900);
        auto* table = new AnTable({"Product", "Qty", "Revenue", "Share"}, rows, {4}, &host.window);
        table->show();
        _anBenchLayout(host.window, table);
        state.ResumeTiming();
        host.window.resize(699, 900); // the table follows its window's width
        _anBenchLayout(host.window, table);
        benchmark::DoNotOptimize(table->rowRect(199));
        narrow = !table->wide();
        state.PauseTiming();
        delete table;
        state.ResumeTiming();
        if (!narrow) state.SkipWithError("the layout did not switch");
    }
    state.SetLabel("budget 25 ms");
}
BENCHMARK(BM_TableAcross700)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestrova

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
