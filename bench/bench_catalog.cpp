// Decoding a 20,000-variant catalog document: the floor under loading the till's catalog.
#include "CatalogGenerator.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>

static void BM_DecodeCatalogDocument(benchmark::State& state) {
    // Generated once per call, outside the timed loop, so only the parsing and the read of the
    // product count are measured.
    const QByteArray doc = kestrova::bench::generateCatalogDocument(20000);
    for (auto _ : state) {
        QJsonDocument parsed = QJsonDocument::fromJson(doc);
        benchmark::DoNotOptimize(parsed.object().value("products").toArray().size());
    }
    // Lets the report show throughput in bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * doc.size());
}
BENCHMARK(BM_DecodeCatalogDocument)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
