// The phone expenses list with a long scroll behind it (budget 5 ms): a further page of 40
// entries appended to 4,000 already loaded, as the list's model inserts them, with the view's
// layout and the painting of what shows.
#include "sales/expenses/ExpensesList.h"
#include "ui/Testing.h"
#include "ui/controls/PullListView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonObject>
#include <QScrollBar>

#include <memory>

namespace kestrova {

namespace {

// Fields depend only on the index, so equal arguments give equal rows. Ids carry the index, so
// entries made from 4000 on don't repeat those of 0 to 3999. Odd indexes have notes, even ones
// null.
QList<QJsonObject> _benchEntries(int from, int n) {
    QList<QJsonObject> out;
    out.reserve(n);
    for (int i = from; i < from + n; ++i)
        out.append(QJsonObject{
            {"id", QStringLiteral("exp-%1").arg(i)},
            {"type", "expense"},
            {"date", "2026-12-15"},
            {"category", i % 3 ? "Упаковка" : "Доставка"},
            {"amount", 15000 + i},
            {"notes", i % 2 ? QJsonValue("Курьер за цветами на базу") : QJsonValue(QJsonValue::Null)},
            {"locationId", "loc1"}});
    return out;
}

void BM_AppendPage(benchmark::State& state) {
    ui::testing::TestWindow window(600, 900);
    auto* list = new ui::PullListView;
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setUniformItemSizes(true); // as the screen sets it
    auto* model = new ExpensesListModel(list);
    list->setModel(model);
    list->setItemDelegate(new ExpensesListDelegate(list));
    window.setContent(list);
    window.show();
    const QList<QJsonObject> loaded = _benchEntries(0, 4000);
    const QList<QJsonObject> page = _benchEntries(4000, 40);
    for (auto _ : state) {
        state.PauseTiming();
        // Put back to 4,000 rows off the clock on each pass; otherwise the list would grow by 40
        // per iteration and later passes would measure a longer one.
        model->setRows(loaded, false, QStringLiteral("UZS"));
        list->doItemsLayout();
        // The scroll range follows from the layout just done, so the maximum is read only after
        // it.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        list->viewport()->repaint();
        state.ResumeTiming();
        model->appendRows(page);
        // Layout and repaint are called directly to run inside the timed part, not later from the
        // event loop.
        list->doItemsLayout();
        list->viewport()->repaint();
        benchmark::DoNotOptimize(model->rowCount());
    }
    state.SetLabel("40 appended to 4,000 entries (budget 5 ms)");
}
BENCHMARK(BM_AppendPage)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestrova

int main(int argc, char** argv) {
    // Set before QApplication, which picks its platform plugin when constructed. A non-empty value
    // from the caller is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    kestrova::ui::testing::init();
    benchmark::Initialize(&argc, argv);
    // Qt and the benchmark library have each removed their own options from argv by now.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
