// The desktop bouquets tab over 5,000 ready bouquets: a keystroke in its search (the filter over
// names and stems' names, the page of 50 and the cards or table rows that show it) and a change of
// page. Budget 5 ms each. The rows come from the response cache, as the view reads them offline.
#include "bouquets/tab/BouquetsPcView.h"
#include "core/Api.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

// Bouquet i gets 2 + i % 4 stems, from two to five, taken in turn from the seven names: i = 5 has
// three, at indexes 5, 6 and 0. With at most five in a row, no name comes twice in one bouquet.
QJsonArray _readyRows(int n) {
    const char* stems[] = {"Роза Pink Floyd", "Эвкалипт", "Пион Sarah Bernhardt", "Тюльпан Strong Gold",
                           "Хризантема Baltica", "Крафт-бумага", "Лента атласная"};
    QJsonArray rows;
    for (int i = 0; i < n; ++i) {
        QJsonArray comps;
        for (int k = 0; k < 2 + i % 4; ++k)
            comps.append(QJsonObject{{"name", stems[(i + k) % 7]}, {"quantity", 1 + (i + k) % 9}, {"price", 8000 + 1000 * k}});
        rows.append(QJsonObject{{"id", QStringLiteral("rb%1").arg(i)},
                                {"name", QStringLiteral("Букет «Весна» %1").arg(i)},
                                {"price", 150000 + i % 40 * 5000},
                                {"status", "available"},
                                {"stock", 1 + i % 5},
                                {"components", comps}});
    }
    return rows;
}

// The signed-in state both benchmarks share. The disk folder is set first, so the sign-in and the
// remembered rows go to the temporary one.
struct Shop {
    QTemporaryDir dir;
    Shop() {
        Disk::setDirForTests(dir.path());
        config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
        const QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                                 {"org", QJsonObject{{"id", "org1"}, {"storeType", "flowers"}, {"currency", "UZS"}}},
                                 {"location", QJsonObject{{"id", "loc1"}}}};
        QCoro::waitFor(Session::instance().signIn(answer));
        Api::instance().setToken(QStringLiteral("bench"));
        // The rows are found only under the address they were remembered for, so path and query
        // must stay equal to what the view asks for.
        QCoro::waitFor(Offline::instance().remember(
            Api::instance().url("/composites", QJsonObject{{"status", "available"}}), _readyRows(5000)));
    }
};

// Built at the first call, when main has already made the QApplication; a plain global would be
// built before it. Later calls reuse the same 5,000 rows.
Shop& _shop() {
    static Shop shop;
    return shop;
}

// processEvents alone does not deliver deferred deletions outside a running event loop, so they
// are sent by hand. The second pass handles what the deletions themselves posted.
void _flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void _run(benchmark::State& state, bool search) {
    _shop();
    ui::testing::TestWindow win(1600, 1000);
    BouquetsPcView* pc = nullptr;
    // The route's builder runs later and writes the view into pc, so pc stays null until then and
    // the wait below tests it first.
    win.setContent(new ui::Navigator(new ui::AppRoute([&pc] { return pc = new BouquetsPcView; })));
    win.show();
    ui::testing::waitUntil([&] { return pc && pc->ready().size() == 5000 && !pc->busy(); }, 20000);
    pc->setGrid(state.range(0) != 0);
    // Lets the switch between cards and table finish before the clock starts.
    _flush();
    QStringList typed;
    for (const QString& word : {QStringLiteral("роза"), QStringLiteral("весна 12"), QStringLiteral("эвкалипт"),
                                QStringLiteral("zzz")})
        for (int n = 1; n <= word.size(); ++n) typed << word.left(n);
    qsizetype k = 0;
    for (auto _ : state) {
        if (search) {
            pc->setSearch(typed[k]);
            k = (k + 1) % typed.size();
        } else {
            pc->setPage(int(k));
            // 5,000 bouquets at 50 a page make pages 0 to 99.
            k = (k + 1) % 100;
        }
        // Inside the timing on purpose: the rebuilding and the removal of old widgets are part of
        // what the user waits for.
        _flush();
        benchmark::DoNotOptimize(pc->pageShown());
    }
    state.counters["rows"] = 5000;
    state.SetLabel(state.range(0) ? "cards; budget 5 ms" : "table; budget 5 ms");
}

void BM_BouquetsSearchKeystroke(benchmark::State& state) {
    _run(state, true);
}
// The argument 1 shows cards and 0 the table.
BENCHMARK(BM_BouquetsSearchKeystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BouquetsPageChange(benchmark::State& state) {
    _run(state, false);
}
BENCHMARK(BM_BouquetsPageChange)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform when it is built. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::testing::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
