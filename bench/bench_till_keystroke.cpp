// A keystroke in the till's search field over Store's catalog of 2,000, 20,000 and 100,000
// variants, on a shown till screen with its catalog pane: from the field's new text (the till's
// setQuery) to the updated model (goal 3 ms at 20,000 variants, 15 ms at 100,000), and from the
// text to the painted window (goal: within one frame, 16.7 ms).
#include "CatalogGenerator.h"

#include "core/Api.h"
#include "core/Disk.h"
#include "core/Offline.h"
#include "core/Store.h"
#include "till/TillScreen.h"
#include "till/catalog/CatalogPane.h"
#include "ui/Testing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace kestrova;

namespace {

void _runTask(QCoro::Task<> task) {
    bool done = false;
    QEventLoop loop;
    auto runner = [](QCoro::Task<> t, bool* d, QEventLoop* l) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
        l->quit();
    }(std::move(task), &done, &loop);
    if (!done) loop.exec();
}

// Store loaded from a catalog document of `variants` variants, as after a start with the catalog
// on disk; the till screen shown over it in a 1440 x 900 window.
struct Till {
    int variants = 0;
    QTemporaryDir dir;
    std::unique_ptr<ui::testing::TestWindow> win;
    TillScreen* screen = nullptr;

    explicit Till(int n) : variants(n) {
        Disk::setDirForTests(dir.path());
        Api::resetForTests();
        Offline::resetForTests();
        Store::resetForTests();
        QJsonArray products;
        for (const QJsonValue& pv : bench::generateProducts(n)) {
            QJsonObject p = pv.toObject();
            p.insert("hasVariants", p.value("variants").toArray().size() > 1);
            p.insert("category", QJsonObject{{"name", p.value("categoryId")}});
            products.append(p);
        }
        Disk::writeNow("catalog", QJsonObject{{"products", products}, {"syncedAt", "2024-05-20T10:00:00.000"}});
        _runTask(Store::instance().start());
        Store::instance().stop();
        win = std::make_unique<ui::testing::TestWindow>(1440, 900);
        screen = new TillScreen;
        win->setContent(screen);
        win->show();
        ui::testing::settle();
    }
    ~Till() {
        win.reset();
        Store::resetForTests();
    }
};

// One till at a time, gone before the application.
std::unique_ptr<Till> till;

Till& _till(int variants) {
    if (!till || till->variants != variants) {
        till.reset();
        till = std::make_unique<Till>(variants);
    }
    return *till;
}

// What a cashier types, one keystroke at a time: a name with its size and two backspaces, a SKU,
// a barcode, a code that matches nothing; the field emptied after each, as a scan leaves it.
const QStringList& _keystrokes() {
    static const QStringList typed = [] {
        QStringList out;
        for (const QString& word : {QStringLiteral("chrysanthemum 40"), QStringLiteral("sku-0123"),
                                    QStringLiteral("4780000019"), QStringLiteral("zzz")}) {
            for (int n = 1; n <= word.size(); ++n) out << word.left(n);
            if (word.size() > 10)
                for (int n = word.size() - 1; n >= word.size() - 2; --n) out << word.left(n);
            out << QString();
        }
        return out;
    }();
    return typed;
}

const char* _goal(int variants, bool pixels) {
    if (pixels) return "goal 16.7 ms (one frame)";
    return variants >= 100000 ? "goal 15 ms" : variants >= 20000 ? "goal 3 ms" : "goal 3 ms (20,000)";
}

// From the field's new text to the catalog's updated model.
void BM_TillKeystrokeToModel(benchmark::State& state) {
    Till& till = _till(int(state.range(0)));
    if (Store::instance().items().size() < state.range(0) * 9 / 10) state.SkipWithError("the catalog did not load");
    QLineEdit* edit = till.screen->catalog()->searchEdit();
    const QStringList& typed = _keystrokes();
    qsizetype k = 0;
    for (auto _ : state) {
        edit->setText(typed[k]);
        benchmark::DoNotOptimize(till.screen->catalog()->gridView()->model()->rowCount());
        // The paint of the previous keystroke is not this one's.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        k = (k + 1) % typed.size();
    }
    state.counters["items"] = double(Store::instance().items().size());
    state.SetLabel(_goal(int(state.range(0)), false));
}
BENCHMARK(BM_TillKeystrokeToModel)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// From the field's new text to the window painted and flushed: the model, the views' layout and
// the paint of the visible tiles.
void BM_TillKeystrokeToPixels(benchmark::State& state) {
    Till& till = _till(int(state.range(0)));
    QLineEdit* edit = till.screen->catalog()->searchEdit();
    QWidget* window = till.screen->window();
    const QStringList& typed = _keystrokes();
    qsizetype k = 0;
    QList<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        edit->setText(typed[k]);
        QCoreApplication::processEvents(); // layouts and the pending update requests
        window->repaint();                 // everything painted and flushed now
        ms << double(t.nsecsElapsed()) / 1e6;
        k = (k + 1) % typed.size();
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.isEmpty()) {
        state.counters["p90_ms"] = ms[qsizetype(double(ms.size() - 1) * 0.9)];
        state.counters["max_ms"] = ms.last();
    }
    state.SetLabel(_goal(int(state.range(0)), true));
}
BENCHMARK(BM_TillKeystrokeToPixels)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::testing::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    till.reset();
    Store::resetForTests();
    Disk::setDirForTests({});
    return 0;
}
