// A cached Api.get answered from the response cache while the index holds 800 lines: one index
// lookup, the answer held in memory (its file read once) and the overlay, before any network traffic (the re-check it starts is
// sent to a closed port and handled outside the timing).
#include "core/Api.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Offline.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

using namespace kestrova;

namespace {

QCoro::Task<> _drive(QCoro::Task<QJsonValue> task, std::optional<QJsonValue>* out, QEventLoop* loop) {
    *out = co_await std::move(task);
    loop->quit();
}

QJsonValue _run(QCoro::Task<QJsonValue> task) {
    std::optional<QJsonValue> out;
    QEventLoop loop;
    auto runner = _drive(std::move(task), &out, &loop);
    if (!out) loop.exec();
    return *out;
}

QCoro::Task<> _remember(QUrl url, QJsonValue answer, bool* done) {
    co_await Offline::instance().remember(url, answer);
    *done = true;
}

// A page of 30 orders as the list screens ask for it.
QJsonObject _ordersPage() {
    QJsonArray rows;
    for (int i = 0; i < 30; ++i) {
        QJsonArray items;
        for (int j = 0; j < 3; ++j)
            items.append(QJsonObject{
                {"variantId", QString("v%1").arg(i * 3 + j)}, {"qty", j + 1}, {"price", 45000 + j * 1000}});
        rows.append(QJsonObject{{"id", QString("o%1").arg(i)},
                                {"number", 1000 + i},
                                {"status", "new"},
                                {"customerName", "Дилноза Каримова"},
                                {"phone", "+998901234567"},
                                {"deliveryDate", "2024-05-20T10:00:00"},
                                {"total", 135000},
                                {"paid", 50000},
                                {"items", items},
                                {"note", "Позвонить за час до доставки"}});
    }
    return QJsonObject{{"data", rows}, {"total", 30}, {"page", 1}, {"limit", 30}};
}

} // namespace

static void BM_CachedGetWith800IndexLines(benchmark::State& state) {
    QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    config::overrideBaseUrlForTests(QString("http://127.0.0.1:%1/api/v1").arg(closedPort));
    Api::resetForTests();
    Offline::resetForTests();
    Api& api = Api::instance();
    api.setToken("bench-token");

    const QJsonObject query{{"page", 1}, {"limit", 30}, {"openOnly", "true"}};
    const QJsonObject page = _ordersPage();
    for (int i = 0; i < 799; ++i) {
        bool done = false;
        auto t = _remember(api.url("/orders", {{"page", i + 2}, {"limit", 30}}), page, &done);
        while (!done)
            QCoreApplication::processEvents();
    }
    bool done = false;
    auto t = _remember(api.url("/orders", query), page, &done);
    while (!done)
        QCoreApplication::processEvents();
    if (Offline::instance().cacheIndex().size() != 800)
        state.SkipWithError("the index does not hold 800 lines");

    for (auto _ : state) {
        const QJsonValue answer = _run(api.get("/orders", query));
        benchmark::DoNotOptimize(answer);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["goal_us"] = 100;
    Api::resetForTests();
    Offline::resetForTests();
    QCoreApplication::processEvents();
    Disk::setDirForTests({});
}
BENCHMARK(BM_CachedGetWith800IndexLines)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
