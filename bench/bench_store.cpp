// The till's shop data with a 20,000-variant catalog: loading the catalog document and rebuilding
// Store.items (budget 250 ms), and Store.addSale until the outbox document is written (20 ms).
#include "CatalogGenerator.h"

#include "core/Api.h"
#include "core/Disk.h"
#include "core/Offline.h"
#include "core/Store.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <optional>

using namespace kestrova;

namespace {

// The task is taken by value so that it lives in this coroutine's own frame, while the result and
// the loop are only pointed to: the caller must keep both alive until the task has finished.
template <typename T> QCoro::Task<> _drive(QCoro::Task<T> task, std::optional<T>* out, QEventLoop* loop) {
    *out = co_await std::move(task);
    // Ends the caller's wait. If the task finished without suspending, the loop is not running yet
    // and this call has no effect, which is why the callers look at the result before they enter
    // the loop.
    loop->quit();
}

// The same for a task without a value: there is no result to test for, so a flag tells that it has
// finished.
QCoro::Task<> _driveVoid(QCoro::Task<> task, bool* done, QEventLoop* loop) {
    co_await std::move(task);
    *done = true;
    loop->quit();
}

// Blocks until the task is done while events go on being handled, so file or timer callbacks the
// task waits for can still arrive.
template <typename T> T _run(QCoro::Task<T> task) {
    std::optional<T> out;
    QEventLoop loop;
    auto runner = _drive<T>(std::move(task), &out, &loop);
    // A QCoro task starts running when it is called, so the result may be here already. Entering
    // the loop then would wait for a quit that has already passed.
    if (!out) loop.exec();
    return *out;
}

void _run(QCoro::Task<> task) {
    bool done = false;
    QEventLoop loop;
    auto runner = _driveVoid(std::move(task), &done, &loop);
    if (!done) loop.exec();
}

// The generated rows in the shape the service sends: stock as "inventory" rows and the category
// as an object, both of which the items are built from.
QJsonArray _serviceProducts() {
    // JSON values are copied on reading, so each product and variant is changed as a copy and put
    // into a new array; changing the copy alone would leave the source as it was.
    QJsonArray out;
    for (const QJsonValue& pv : bench::generateProducts(20000)) {
        QJsonObject p = pv.toObject();
        const QString category = p.value("categoryId").toString();
        p.insert("category", QJsonObject{{"id", category}, {"name", "Category " + category}});
        // True only from two variants up; a product with a single one counts as having none.
        p.insert("hasVariants", p.value("variants").toArray().size() > 1);
        QJsonArray variants;
        for (const QJsonValue& vv : p.value("variants").toArray()) {
            QJsonObject v = vv.toObject();
            QJsonArray inventory = v.value("stock").toArray();
            // Every variant gets stock at a second location on top of what was generated, so the
            // items are built from more than one inventory row. The old "stock" key goes, leaving
            // the rows under one name.
            inventory.append(QJsonObject{{"locationId", "loc2"}, {"quantity", 7}});
            v.insert("inventory", inventory);
            v.remove("stock");
            variants.append(v);
        }
        p.insert("variants", variants);
        out.append(p);
    }
    return out;
}

// Lives around a whole benchmark: it points Disk at its folder before anything is reset or
// written, and undoes this in the opposite order at the end.
struct CatalogFolder {
    QTemporaryDir dir;
    CatalogFolder() {
        Disk::setDirForTests(dir.path());
        Api::resetForTests(); // no token: start loads the documents and its sync does nothing
        Offline::resetForTests();
        const QJsonObject doc{
            {"products", _serviceProducts()},
            {"paymentMethods", QJsonArray{QJsonObject{{"id", "pm1"}, {"name", "Cash"}, {"type", "cash"}}}},
            {"locations", QJsonArray{QJsonObject{{"id", "loc1"}, {"name", "Main"}, {"isActive", true}}}},
            {"customers", QJsonArray{}},
            {"bouquets", QJsonArray{}},
            {"orgSettings", QJsonObject{{"shiftsEnabled", true}}},
            {"shift", QJsonValue::Null},
            {"syncedAt", "2024-05-20T10:00:00.000"}};
        // Written straight away, so that the document is there when Store's start looks for it.
        Disk::writeNow("catalog", doc);
    }
    // The singletons are dropped and the posted events run while Disk still points at the folder.
    // The folder itself is removed after this body, when dir is destroyed.
    ~CatalogFolder() {
        Store::resetForTests();
        Offline::resetForTests();
        QCoreApplication::processEvents();
        Disk::setDirForTests({});
    }
};

} // namespace

static void BM_LoadCatalogAndRebuildItems(benchmark::State& state) {
    CatalogFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        // Without the reset, the next start would meet a store that already holds its items.
        // Dropping the old one, with the events that follow, stays outside the time.
        Store::resetForTests();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        _run(Store::instance().start());
        benchmark::DoNotOptimize(Store::instance().items().size());
    }
    // A load that failed would look like a very fast one, so a short list turns the result into an
    // error. The limit sits a little under the 20,000 asked of the generator.
    if (Store::instance().items().size() < 19000) state.SkipWithError("the catalog did not load");
    state.counters["items"] = double(Store::instance().items().size());
}
BENCHMARK(BM_LoadCatalogAndRebuildItems)->Unit(benchmark::kMillisecond);

static void BM_AddSale(benchmark::State& state) {
    CatalogFolder folder;
    // The shop has to be loaded first: the payload below takes its variants from the middle and
    // the start of the items, which must not be empty.
    _run(Store::instance().start());
    Store& store = Store::instance();
    const QString variant = store.items().at(store.items().size() / 2).variantId;
    // The sums agree: 1 × 15,000 + 2 × 9,000 = 33,000, the amount paid and the total in the meta
    // data.
    const QJsonObject payload{
        {"locationId", "loc1"},
        {"items", QJsonArray{QJsonObject{{"variantId", variant}, {"quantity", 1}, {"unitPrice", 15000}},
                             QJsonObject{{"variantId", store.items().first().variantId},
                                         {"quantity", 2},
                                         {"unitPrice", 9000}}}},
        {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 33000}}}}};
    const QJsonObject meta{{"total", 33000}, {"lines", QJsonArray{"A × 1", "B × 2"}}};
    for (auto _ : state) {
        // Waits for the whole task, so the time includes the writing and not just the call.
        const QString id = _run(store.addSale(payload, meta));
        benchmark::DoNotOptimize(id);
        state.PauseTiming();
        QCoreApplication::processEvents();
        // A till's outbox holds a handful of sales; start again before it grows past that.
        if (store.outbox().size() >= 20) {
            Disk::removeNow("outbox");
            Store::resetForTests();
            _run(Store::instance().start());
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddSale)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // No widgets are used, so the core application is enough; it must exist before the event loops
    // in _run are entered.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
