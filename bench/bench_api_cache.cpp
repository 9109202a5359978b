// A cached Api.get answered from the response cache while the index holds 800 lines: one index
// lookup, the answer held in memory (its file read once) and the overlay, before any network traffic (the
// re-check it starts is sent to a closed port and handled outside the timing). And the overlay alone of 1,000
// queued writes on a 200-row answer, as a shop offline for a long day would see its orders list.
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
#include <QUuid>

#include <cstdio>
#include <optional>

using namespace kestrova;

namespace {

// The coroutine holds raw pointers to locals of _run, which is sound because _run does not return
// before the answer is stored. The answer is written before the quit, so a loop that ends finds it
// there.
QCoro::Task<> _drive(QCoro::Task<QJsonValue> task, std::optional<QJsonValue>* out, QEventLoop* loop) {
    *out = co_await std::move(task);
    // A quit on a loop that is not running yet has no effect on a later exec, which is why _run
    // looks at the answer first.
    loop->quit();
}

// Turns the asynchronous task into a blocking call, so that a timed round covers it from start to
// answer.
QJsonValue _run(QCoro::Task<QJsonValue> task) {
    std::optional<QJsonValue> out;
    QEventLoop loop;
    auto runner = _drive(std::move(task), &out, &loop);
    // A task answered at once, as from memory, has finished inside _drive before this line.
    // Entering the loop then would wait for a quit that has already passed.
    if (!out) loop.exec();
    return *out;
}

// The address and the answer are taken by value because the coroutine's frame must keep them
// across the suspension. The flag belongs to the caller and has to outlive the task.
QCoro::Task<> _remember(QUrl url, QJsonValue answer, bool* done) {
    co_await Offline::instance().remember(url, answer);
    *done = true;
}

// A page of 30 orders as the list screens ask for it.
QJsonObject _ordersPage() {
    QJsonArray rows;
    for (int i = 0; i < 30; ++i) {
        QJsonArray items;
        // Ids run on across the orders: order 2 holds v6, v7 and v8, so the page has 90 different
        // variants, v0 to v89.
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

// Each write gets its own fresh UUID, so no two of the queued writes share one.
QCoro::Task<> _enqueue(QString method, QString path, QJsonObject body, bool* done) {
    co_await Offline::instance().enqueue(method, path, body,
                                         QUuid::createUuid().toString(QUuid::WithoutBraces));
    *done = true;
}

// The flag is taken by reference so that the loop sees the coroutine set it. It polls without
// sleeping and returns at once if the write is already done.
void _wait(const bool& done) {
    while (!done)
        QCoreApplication::processEvents();
}

// A page of `count` orders.
QJsonObject _ordersOf(int count) {
    // Ids run from o0 to o(count - 1), the same form the queued writes put in their paths, so
    // those writes meet real rows.
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"id", QString("o%1").arg(i)},
                                {"number", 1000 + i},
                                {"status", "new"},
                                {"customerName", "Дилноза Каримова"},
                                {"deliveryDate", "2024-05-20T10:00:00"},
                                {"total", 135000},
                                {"locationId", "loc1"}});
    return QJsonObject{{"data", rows}, {"total", count}, {"page", 1}, {"limit", count}};
}

} // namespace

// 1,000 queued writes of a day: a quarter new orders, a quarter changes of orders on the page, a
// quarter status changes of them and a quarter writes of other sections, laid over 200 orders.
static void BM_OverlayOf1000QueuedWritesOn200Rows(benchmark::State& state) {
    // The library may call this function several times while it settles on a number of rounds, so
    // every call builds its own folder and queue.
    QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    Offline::resetForTests();
    Offline& offline = Offline::instance();
    for (int i = 0; i < 1000; ++i) {
        // The step of 7 scatters the writes over the page: i = 1, 5, 9 patch o7, o35, o63. The
        // patches fall on 50 orders and the status changes on 50 others, five writes to each.
        const QString order = QString("o%1").arg((i * 7) % 200);
        bool done = false;
        // Declared outside the switch so that the task lives until the wait below has ended.
        QCoro::Task<> t;
        switch (i % 4) {
        case 0:
            t = _enqueue(
                "POST", "/orders",
                {{"customerName", QString("Покупатель %1").arg(i)}, {"locationId", "loc1"}, {"total", 90000}},
                &done);
            break;
        case 1:
            t = _enqueue("PATCH", "/orders/" + order, {{"note", QString("Заметка %1").arg(i)}}, &done);
            break;
        case 2:
            t = _enqueue("POST", "/orders/" + order + "/status", {{"status", "ready"}}, &done);
            break;
        default:
            t = _enqueue("POST", "/expenses", {{"amount", 15000 + i}, {"category", "Доставка"}}, &done);
            break;
        }
        // Waiting here puts the writes in the queue one after another, and keeps the flag alive
        // until the coroutine has set it.
        _wait(done);
    }
    if (offline.queue().size() != 1000) state.SkipWithError("the queue does not hold 1,000 writes");

    // The location is the one carried by the page's rows and by the queued new orders.
    const QJsonObject query{{"page", 1}, {"limit", 200}, {"locationId", "loc1"}};
    const QJsonValue page = _ordersOf(200);
    for (auto _ : state) {
        const QJsonValue shown = offline.overlay("/orders", query, page);
        benchmark::DoNotOptimize(shown);
    }
    // Only printed beside the result: 1,000 µs is the goal, and a slower run does not fail.
    state.counters["goal_us"] = 1000;
    // The queue is reset and pending events are run while the temporary folder still exists; it is
    // removed when the function returns.
    Offline::resetForTests();
    QCoreApplication::processEvents();
    Disk::setDirForTests({});
}
BENCHMARK(BM_OverlayOf1000QueuedWritesOn200Rows)->Unit(benchmark::kMicrosecond);

static void BM_CachedGetWith800IndexLines(benchmark::State& state) {
    QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    quint16 closedPort = 0;
    {
        // Listening without a port number lets the system choose a free one. The probe closes at
        // the end of this block, so connections to that port are then refused quickly.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    // Set before the first api.url() call, since the addresses remembered below are built by it.
    config::overrideBaseUrlForTests(QString("http://127.0.0.1:%1/api/v1").arg(closedPort));
    Api::resetForTests();
    Offline::resetForTests();
    Api& api = Api::instance();
    api.setToken("bench-token");

    const QJsonObject query{{"page", 1}, {"limit", 30}, {"openOnly", "true"}};
    const QJsonObject page = _ordersPage();
    // Pages 2 to 800 without openOnly, so none of these 799 addresses equals the measured one; the
    // entry added after them makes 800.
    for (int i = 0; i < 799; ++i) {
        bool done = false;
        auto t = _remember(api.url("/orders", {{"page", i + 2}, {"limit", 30}}), page, &done);
        while (!done)
            QCoreApplication::processEvents();
    }
    bool done = false;
    // The same query object is used here and in the timed get, so both lead to the same address.
    auto t = _remember(api.url("/orders", query), page, &done);
    while (!done)
        QCoreApplication::processEvents();
    if (Offline::instance().cacheIndex().size() != 800)
        state.SkipWithError("the index does not hold 800 lines");

    for (auto _ : state) {
        const QJsonValue answer = _run(api.get("/orders", query));
        benchmark::DoNotOptimize(answer);
        // The events of the re-check are run with the clock stopped, so they neither count here
        // nor pile up for the next round.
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
    // Initialize has taken out the flags it knows; whatever is left is a mistyped one and ends the
    // run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
