// The till's search over a 20,000-variant catalog, per keystroke (budget 8 ms): the filter by the
// typed text (and by a category) that the catalog pane shows, each prefix of a word as it is typed.
#include "CatalogGenerator.h"

#include "core/Item.h"
#include "till/catalog/ItemSelection.h"
#include "till/catalog/TillSearch.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace kestrova;

namespace {

// The catalog as Store keeps it: one item per variant, sorted by the lower-cased title.
QList<Item> _freshItems() {
    static const QJsonArray rows = bench::generateProducts(20000);
    QList<Item> out;
    for (const QJsonValue& row : rows) {
        QJsonObject p = row.toObject();
        p.insert("category", QJsonObject{{"name", p.value("categoryId").toString()}});
        out.append(itemsFromProduct(p));
    }
    std::sort(out.begin(), out.end(),
              [](const Item& a, const Item& b) { return a.title().toLower() < b.title().toLower(); });
    return out;
}

// The same with the search texts built, as they are after the first keystroke.
const QList<Item>& _items() {
    static const QList<Item> items = [] {
        QList<Item> out = _freshItems();
        for (const Item& i : out) (void)i._haystack();
        return out;
    }();
    return items;
}

// What a cashier types, one keystroke at a time: a name, a name with its size, a SKU and a code
// that matches nothing.
const QStringList& _keystrokes() {
    static const QStringList typed = [] {
        QStringList out;
        for (const QString& word : {QStringLiteral("chrysanthemum 40"), QStringLiteral("sku-0123"),
                                   QStringLiteral("4780000019"), QStringLiteral("zzz")})
            for (int n = 1; n <= word.size(); ++n) out << word.left(n);
        return out;
    }();
    return typed;
}

void BM_SearchPerKeystroke(benchmark::State& state) {
    const QList<Item>& items = _items();
    const QStringList& typed = _keystrokes();
    qsizetype k = 0;
    for (auto _ : state) {
        QList<Item> shown = tillsearch::filterItems(items, typed[k], std::nullopt);
        benchmark::DoNotOptimize(shown.size());
        k = (k + 1) % typed.size();
    }
}
BENCHMARK(BM_SearchPerKeystroke)->Unit(benchmark::kMillisecond);

// The worst keystrokes: a first letter keeps much of the catalog, and the start of a SKU keeps
// all of it, so every item is copied into the result.
void BM_SearchWideResult(benchmark::State& state) {
    const QList<Item>& items = _items();
    const QString query = state.range(0) ? QStringLiteral("sku-0") : QStringLiteral("e");
    for (auto _ : state) {
        QList<Item> shown = tillsearch::filterItems(items, query, std::nullopt);
        benchmark::DoNotOptimize(shown.size());
    }
}
BENCHMARK(BM_SearchWideResult)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The first keystroke after Store rebuilt its items (each sync): the search texts are built here.
void BM_FirstKeystrokeAfterLoad(benchmark::State& state) {
    QList<Item> items;
    QList<Item> shown;
    for (auto _ : state) {
        // Building the catalog and freeing the previous round's lists are not the keystroke.
        state.PauseTiming();
        shown = {};
        items = _freshItems();
        state.ResumeTiming();
        shown = tillsearch::filterItems(items, QStringLiteral("r"), std::nullopt);
        benchmark::DoNotOptimize(shown.size());
    }
}
BENCHMARK(BM_FirstKeystrokeAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SearchInCategory(benchmark::State& state) {
    const QList<Item>& items = _items();
    const QStringList& typed = _keystrokes();
    const std::optional<QString> category = QStringLiteral("c3");
    qsizetype k = 0;
    for (auto _ : state) {
        QList<Item> shown = tillsearch::filterItems(items, typed[k], category);
        benchmark::DoNotOptimize(shown.size());
        k = (k + 1) % typed.size();
    }
}
BENCHMARK(BM_SearchInCategory)->Unit(benchmark::kMillisecond);

// What the till runs per keystroke instead: positions, no item copied, the search texts matched
// as one block, each query narrowing the result of the one before it (as typing does).
void BM_PositionsPerKeystroke(benchmark::State& state) {
    const QList<Item>& items = _items();
    const tillsearch::SearchBlock block(items);
    const QStringList& typed = _keystrokes();
    qsizetype k = 0;
    QString previous;
    QList<qsizetype> hits;
    for (auto _ : state) {
        const QString q = tillsearch::normalizedQuery(typed[k]);
        const bool narrows = !previous.isEmpty() && q.contains(previous);
        hits = tillsearch::matchPositions(items, q, std::nullopt, narrows ? &hits : nullptr, &block);
        benchmark::DoNotOptimize(hits.size());
        previous = q;
        k = (k + 1) % typed.size();
    }
    state.SetLabel("goal 3 ms for the whole keystroke");
}
BENCHMARK(BM_PositionsPerKeystroke)->Unit(benchmark::kMillisecond);

// The widest first keystroke over the block: every item tried, most kept.
void BM_PositionsWideResult(benchmark::State& state) {
    const QList<Item>& items = _items();
    const tillsearch::SearchBlock block(items);
    const QString query = state.range(0) ? QStringLiteral("sku-0") : QStringLiteral("e");
    for (auto _ : state) {
        QList<qsizetype> hits = tillsearch::matchPositions(items, query, std::nullopt, nullptr, &block);
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_PositionsWideResult)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The categories of the catalog, worked out once per change of the items.
void BM_CategoryIndex(benchmark::State& state) {
    const QList<Item>& items = _items();
    for (auto _ : state) {
        tillsearch::CategoryIndex index = tillsearch::categoryIndexOf(items);
        benchmark::DoNotOptimize(index.names.size());
    }
}
BENCHMARK(BM_CategoryIndex)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
