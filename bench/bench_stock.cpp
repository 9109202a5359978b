// The stock screens' hot paths: a keystroke in the desktop stock search over 20,000 rows (the
// filter, the page of 50 and the table that shows it; budget 5 ms), and a page of 40 movements
// appended to a history of 4,000 on the phone list (budget 5 ms).
#include "core/Theme.h"
#include "stock/pc/StockPc.h"
#include "stock/pc/StockPcModel.h"
#include "stock/views/MovementsTab.h"
#include "stock/views/StockList.h"
#include "ui/Testing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonObject>
#include <QListView>

using namespace kestrova;

namespace {

// Five neighbouring rows share a product name, so 20,000 rows hold 4,000 products. Row 7, for
// example, is "Роза 1", 60 см (40 + 2 × 10), SKU-00007, barcode 4780000000007, quantity 7, 1
// reserved, with a low-stock threshold of 10 because 7 divides by 7.
QList<QJsonObject> _stockRows(int n) {
    QList<QJsonObject> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QJsonObject variant{{"name", QStringLiteral("%1 см").arg(40 + i % 5 * 10)},
                                  {"sku", QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'))},
                                  {"barcode", QStringLiteral("478%1").arg(i, 10, 10, QLatin1Char('0'))},
                                  {"product", QJsonObject{{"name", QStringLiteral("Роза %1").arg(i / 5)}}}};
        out << QJsonObject{{"id", QStringLiteral("inv-%1").arg(i)}, {"variantId", QStringLiteral("v%1").arg(i)},
                           {"locationId", "loc1"}, {"quantity", i % 40}, {"reserved", i % 3},
                           {"lowStockThreshold", i % 7 == 0 ? 10 : 0}, {"variant", variant}};
    }
    return out;
}

// `from` shifts the ids as well as the pattern: (40, 4000) gives mv4000 to mv4039, which cannot
// clash with the mv0 to mv3999 of the history. Every third movement is a purchase of 10, the
// others are sales of -1, and every fourth has a note.
QList<QJsonObject> _movements(int n, int from = 0) {
    QList<QJsonObject> out;
    for (int i = from; i < from + n; ++i)
        out << QJsonObject{{"id", QStringLiteral("mv%1").arg(i)}, {"type", i % 3 ? "sale" : "purchase"},
                           {"quantity", i % 3 ? -1 : 10}, {"createdAt", "2026-03-01T08:00:00.000Z"},
                           {"notes", i % 4 ? QJsonValue() : QJsonValue("note")},
                           {"variant", QJsonObject{{"name", "50 см"}, {"product", QJsonObject{{"name", "Роза"}}}}}};
    return out;
}

// The rows pass through a chain: model, filter, page, table. A new query therefore reaches the
// view only as a change of the page proxy.
void BM_StockSearchKeystroke(benchmark::State& state) {
    ui::testing::TestWindow win(1200, 800);
    auto* model = new StockPcModel(&win);
    auto* filtered = new StockFilterProxy(&win);
    filtered->setSourceModel(model);
    auto* paged = new StockPageProxy(&win);
    paged->setSourceModel(filtered);
    model->setRows(_stockRows(20000));
    QString selected;
    auto* table = new QListView;
    // Lets the view take one item's size for all of them instead of asking the delegate for each.
    table->setUniformItemSizes(true);
    table->setModel(paged);
    table->setItemDelegate(new StockPcDelegate(&selected, table));
    win.setContent(table);
    win.show();
    ui::testing::settle();
    // Every prefix of each word, as typing would produce them: 7 + 8 + 8 + 3 = 26 queries. They
    // differ in yield: 47800000 begins every barcode, sku-0199 fits only SKU-01990 to SKU-01999
    // when case is ignored, and zzz occurs in no row.
    QStringList typed;
    for (const QString& word : {QStringLiteral("роза 12"), QStringLiteral("sku-0199"), QStringLiteral("47800000"), QStringLiteral("zzz")})
        for (int n = 1; n <= word.size(); ++n) typed << word.left(n);
    qsizetype k = 0;
    for (auto _ : state) {
        filtered->setQuery(typed[k]);
        // A new query starts again from the first page. The events are then processed inside the
        // timing, so that the layout and painting they bring count too.
        paged->setPage(0);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(paged->rowCount());
        // Wraps round after the last prefix, so the reported time is a mean over short and long
        // queries alike.
        k = (k + 1) % typed.size();
    }
    state.counters["rows"] = 20000;
    state.SetLabel("budget 5 ms");
}
BENCHMARK(BM_StockSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_MovementsAppendPage(benchmark::State& state) {
    ui::testing::TestWindow win(600, 900);
    auto* model = new JsonRowsModel(&win);
    auto* frame = new StockListFrame(model);
    frame->view()->setItemDelegate(new MovementDelegate(frame->view()));
    win.setContent(frame);
    win.show();
    // Made once outside the loop; only appending it is timed.
    const QList<QJsonObject> page = _movements(40, 4000);
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the history back to 4,000 rows, or it would grow by 40 a round. The list is
        // scrolled to its end, where a next page arrives, and the events of the reset are used up
        // before the clock starts.
        model->setRows(_movements(4000));
        frame->view()->scrollToBottom();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        model->append(page);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(model->rowCount());
    }
    state.SetLabel("budget 5 ms");
}
BENCHMARK(BM_MovementsAppendPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, since the platform is chosen there; a value from the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::testing::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
