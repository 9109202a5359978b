// The item picker over a 20,000-variant catalog, per keystroke (budget 8 ms): the items a query
// selects from Store's catalog, and the whole keystroke on a shown picker (the filter, the list's
// model and its view).
#include "CatalogGenerator.h"

#include "core/Api.h"
#include "core/Disk.h"
#include "core/Offline.h"
#include "core/Store.h"
#include "stock/ItemPicker.h"
#include "ui/Testing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

void _run(QCoro::Task<> task) {
    bool done = false;
    QEventLoop loop;
    auto runner = [](QCoro::Task<> t, bool* d, QEventLoop* l) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
        l->quit();
    }(std::move(task), &done, &loop);
    if (!done) loop.exec();
}

// The catalog as the service sends it, loaded into Store from its document.
struct Catalog {
    QTemporaryDir dir;
    Catalog() {
        Disk::setDirForTests(dir.path());
        Api::resetForTests();
        Offline::resetForTests();
        Store::resetForTests();
        QJsonArray products;
        for (const QJsonValue& pv : bench::generateProducts(20000)) {
            QJsonObject p = pv.toObject();
            p.insert("hasVariants", p.value("variants").toArray().size() > 1);
            p.insert("category", QJsonObject{{"name", p.value("categoryId")}});
            products.append(p);
        }
        Disk::writeNow("catalog",
                       QJsonObject{{"products", products}, {"syncedAt", "2024-05-20T10:00:00.000"}});
        _run(Store::instance().start());
        Store::instance().stop();
    }
};

const Catalog& _catalog() {
    static const Catalog c;
    return c;
}

// What a user types into the picker, one keystroke at a time: a name with its size, a SKU, a
// barcode and a text that matches nothing.
const QStringList& _keystrokes() {
    static const QStringList typed = [] {
        QStringList out;
        for (const QString& word : {QStringLiteral("rose 60"), QStringLiteral("sku-0123"),
                                    QStringLiteral("4780000019"), QStringLiteral("zzz")})
            for (int n = 1; n <= word.size(); ++n)
                out << word.left(n);
        return out;
    }();
    return typed;
}

void BM_PickableItemsPerKeystroke(benchmark::State& state) {
    _catalog();
    if (Store::instance().items().size() < 19000) state.SkipWithError("the catalog did not load");
    const QStringList& typed = _keystrokes();
    qsizetype k = 0;
    for (auto _ : state) {
        QList<Item> shown = pickableItems(typed[k]);
        benchmark::DoNotOptimize(shown.size());
        k = (k + 1) % typed.size();
    }
    state.counters["items"] = double(Store::instance().items().size());
    state.SetLabel("budget 8 ms");
}
BENCHMARK(BM_PickableItemsPerKeystroke)->Unit(benchmark::kMillisecond);

// A query that keeps few items walks the whole catalog: the slowest filter.
void BM_PickableItemsNoMatch(benchmark::State& state) {
    _catalog();
    for (auto _ : state) {
        QList<Item> shown = pickableItems(QStringLiteral("no such item"));
        benchmark::DoNotOptimize(shown.size());
    }
    state.SetLabel("budget 8 ms");
}
BENCHMARK(BM_PickableItemsNoMatch)->Unit(benchmark::kMillisecond);

void BM_PickerKeystroke(benchmark::State& state) {
    _catalog();
    ui::testing::TestWindow win(1200, 800);
    auto* picker = new ItemPicker;
    win.setContent(picker);
    win.show();
    ui::testing::settle();
    const QStringList& typed = _keystrokes();
    qsizetype k = 0;
    for (auto _ : state) {
        picker->setQuery(typed[k]);
        QCoreApplication::processEvents(); // the list's layout and paint of the new rows
        benchmark::DoNotOptimize(picker->shown().size());
        k = (k + 1) % typed.size();
    }
    state.SetLabel("budget 8 ms");
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::testing::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Store::resetForTests();
    Disk::setDirForTests({});
    return 0;
}
