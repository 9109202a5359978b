// Store with a large catalog and the till open, against a stand-in service on a thread of its own:
// - a full sync with 20,000 customers in the shop, and the till's, the notifications' and the
//   badges' polls begun on the same frame: the stretches the UI thread stays away from its event
//   loop meanwhile, measured as the gaps between the ticks of a 1 ms timer (goals: longest 16 ms
//   and p99 8 ms at 20,000 variants, longest 50 ms at 100,000);
// - a signed-in start with the catalog on disk, the start begun and the till built as the home
//   shell does: when the till first shows its catalog with products (goal 400 ms at 20,000
//   variants), and whether it ever said that there are no products meanwhile;
// - the resident memory after two syncs (goal 120 MB; run it alone: --benchmark_filter=Resident),
//   with the stand-in in a process of its own so that the figure is the client's alone;
// - Store.addSale as the till calls it, with the till's listeners attached and 1,000 sales
//   queued (goal 5 ms).
// Scaling runs at 2,000, 20,000 and 100,000 variants. Every figure is printed beside its goal.
#include "CatalogGenerator.h"
#include "ProcessMemory.h"

#include "core/Api.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/NavBadges.h"
#include "shell/NotificationsFeed.h"
#include "till/HeldSales.h"
#include "trade/TillData.h"
#include "till/TillScreen.h"
#include "ui/Labels.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

using namespace kestrova;

namespace {

template <typename T> QCoro::Task<> _syncDrive(QCoro::Task<T> task, std::optional<T>* out, QEventLoop* loop) {
    *out = co_await std::move(task);
    loop->quit();
}

QCoro::Task<> _syncDriveVoid(QCoro::Task<> task, bool* done, QEventLoop* loop) {
    co_await std::move(task);
    *done = true;
    loop->quit();
}

template <typename T> T _syncRun(QCoro::Task<T> task) {
    std::optional<T> out;
    QEventLoop loop;
    auto runner = _syncDrive<T>(std::move(task), &out, &loop);
    if (!out) loop.exec();
    return *out;
}

void _syncRun(QCoro::Task<> task) {
    bool done = false;
    QEventLoop loop;
    auto runner = _syncDriveVoid(std::move(task), &done, &loop);
    if (!done) loop.exec();
}

// A stand-in for the service on its own thread, so that its work is not the UI thread's: the
// product pages of one of two catalogs (`flip` chooses) and small fixed answers for the rest.
class StandIn : public QObject {
public:
    void setCatalogs(const QJsonArray& a, const QJsonArray& b) {
        QMutexLocker lock(&_mutex);
        _pages[0] = _paged(a);
        _pages[1] = _paged(b);
    }
    // The shop's customers, as "/customers" pages them.
    void setCustomers(int count) {
        QJsonArray rows;
        for (int i = 0; i < count; ++i)
            rows.append(QJsonObject{{"id", QString("c%1").arg(i)},
                                    {"name", QString("Customer %1").arg(i)},
                                    {"phone", QString("+99890%1").arg(i, 7, 10, QChar('0'))},
                                    {"loyaltyPoints", i % 500},
                                    {"totalSpent", double(i % 97) * 15000}});
        QMutexLocker lock(&_mutex);
        _customerPages = _paged(rows);
    }
    void flip(int which) {
        QMutexLocker lock(&_mutex);
        _which = which;
    }
    quint16 start() {
        _thread.start();
        quint16 port = 0;
        QMetaObject::invokeMethod(
            this,
            [this, &port] {
                _server = new QTcpServer(this);
                _server->listen(QHostAddress::LocalHost);
                port = _server->serverPort();
                connect(_server, &QTcpServer::newConnection, this, [this] { _accept(); });
            },
            Qt::BlockingQueuedConnection);
        return port;
    }
    StandIn() { moveToThread(&_thread); }
    ~StandIn() override {
        QMetaObject::invokeMethod(this, [this] { delete _server; }, Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }

private:
    static QList<QByteArray> _paged(const QJsonArray& rows) {
        QList<QByteArray> pages;
        for (qsizetype at = 0; at <= rows.size(); at += 200) {
            QJsonArray page;
            for (qsizetype i = at; i < std::min(rows.size(), at + 200); ++i)
                page.append(rows.at(i));
            pages << QJsonDocument(QJsonObject{{"data", page}, {"total", rows.size()}}).toJson(QJsonDocument::Compact);
        }
        return pages;
    }

    QByteArray _answer(const QByteArray& target) {
        const QUrl url(QString::fromUtf8(target));
        const QString path = url.path();
        if (path.startsWith("/bench/flip/")) {
            flip(path.endsWith('1') ? 1 : 0);
            return "{}";
        }
        if (path.endsWith("/products")) {
            const int page = QUrlQuery(url).queryItemValue("page").toInt();
            QMutexLocker lock(&_mutex);
            const QList<QByteArray>& pages = _pages[_which];
            if (page >= 1 && page <= pages.size()) return pages.at(page - 1);
            return R"({"data":[],"total":0})";
        }
        if (path.endsWith("/payment-methods")) return R"([{"id":"pm1","name":"Cash","type":"cash"}])";
        if (path.endsWith("/locations")) return R"([{"id":"loc1","name":"Main","isActive":true,"isDefault":true}])";
        if (path.endsWith("/customers")) {
            const int page = QUrlQuery(url).queryItemValue("page").toInt();
            QMutexLocker lock(&_mutex);
            if (page >= 1 && page <= _customerPages.size()) return _customerPages.at(page - 1);
            return R"({"data":[],"total":0})";
        }
        // The polls' answers, the same at every poll as they mostly are.
        if (path.endsWith("/inventory/reserved")) return R"({"v1":2,"v2":1,"v3":4})";
        if (path.endsWith("/loyalty/program"))
            return R"({"isActive":true,"redeemRate":1,"maxRedeemPercent":50,"minRedeem":100})";
        if (path.endsWith("/notifications/unread-count")) return R"({"count":2})";
        if (path.endsWith("/notifications")) {
            QByteArray rows;
            for (int i = 0; i < 20; ++i)
                rows +=
                    (i ? "," : "") + QByteArray(R"({"id":"n)") + QByteArray::number(i) +
                    R"(","type":"order_new","title":"New order","isRead":true,"createdAt":"2024-05-20T10:00:00.000Z"})";
            return R"({"data":[)" + rows + "]}";
        }
        if (path.endsWith("/orders/stats")) return R"({"pending":1,"confirmed":2,"inDelivery":0})";
        if (path.endsWith("-count")) return R"({"count":0})";
        if (path.endsWith("/organizations/me")) return R"({"id":"org1","name":"Bench","settings":{}})";
        return "[]";
    }

    void _accept() {
        while (QTcpSocket* socket = _server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                for (;;) {
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    const QByteArray head = buffer->left(end);
                    buffer->remove(0, end + 4);
                    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
                    const QByteArray body = line.size() > 1 ? _answer(line.at(1)) : QByteArray();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                }
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QThread _thread;
    QTcpServer* _server = nullptr;
    QMutex _mutex;
    QList<QByteArray> _pages[2];
    QList<QByteArray> _customerPages;
    int _which = 0;
};

// A shop's customers, as the service holds them for every figure here.
constexpr int customersInShop = 20000;

// A signed-in till with a catalog document of `variants` on disk, loaded, and the till open.
// The catalog document a previous session left on disk, holding `rows`.
void _writeCatalogDoc(const QJsonArray& rows) {
    const QJsonObject doc{
        {"products", rows},
        {"paymentMethods", QJsonArray{QJsonObject{{"id", "pm1"}, {"name", "Cash"}, {"type", "cash"}}}},
        {"locations", QJsonArray{QJsonObject{{"id", "loc1"}, {"name", "Main"}, {"isActive", true}, {"isDefault", true}}}},
        {"customers", QJsonArray{}},
        {"bouquets", QJsonArray{}},
        {"orgSettings", QJsonObject{}},
        {"shift", QJsonValue::Null},
        {"syncedAt", "2024-05-20T10:00:00.000"}};
    Disk::writeNow("catalog", doc);
}

// The stand-in run as a child process (this program with `--stand-in variants dir`): it writes
// the catalog document into `dir`, prints its port and serves until it is killed. `flip` asks
// it over HTTP.
class StandInProcess {
public:
    quint16 start(int variants, const QString& dir) {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(QCoreApplication::applicationFilePath(), {"--stand-in", QString::number(variants), dir});
        while (_process.state() != QProcess::NotRunning && !_process.canReadLine()) _process.waitForReadyRead(1000);
        _port = quint16(_process.readLine().trimmed().toUInt());
        return _port;
    }
    void flip(int which) const {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, _port);
        if (!socket.waitForConnected(5000)) return;
        socket.write(QByteArray("GET /bench/flip/") + QByteArray::number(which) + " HTTP/1.1\r\nHost: x\r\n\r\n");
        socket.waitForBytesWritten(5000);
        while (!socket.readAll().contains("{}") && socket.waitForReadyRead(5000)) {
        }
    }
    ~StandInProcess() {
        _process.kill();
        _process.waitForFinished(5000);
    }

private:
    QProcess _process;
    quint16 _port = 0;
};

int _standInMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int variants = QString::fromLocal8Bit(argv[2]).toInt();
    StandIn service;
    {
        const QJsonArray first = bench::serviceRows(variants, 0, true);
        service.setCatalogs(first, bench::serviceRows(variants, 1, true));
        service.setCustomers(customersInShop);
        Disk::setDirForTests(QString::fromLocal8Bit(argv[3]));
        _writeCatalogDoc(first);
    }
    const quint16 port = service.start();
    std::printf("%u\n", unsigned(port));
    std::fflush(stdout);
    return app.exec();
}

struct OpenTill {
    QTemporaryDir dir;
    std::unique_ptr<StandIn> service;
    std::unique_ptr<StandInProcess> process;
    std::unique_ptr<TillScreen> till;

    // `ownProcess`: the stand-in runs in a child process, not on a thread of this one.
    explicit OpenTill(int variants, const QJsonArray& outbox = {}, bool withTill = true, bool ownProcess = false) {
        quint16 port = 0;
        if (ownProcess) {
            process = std::make_unique<StandInProcess>();
            port = process->start(variants, dir.path());
        } else {
            service = std::make_unique<StandIn>();
            const QJsonArray first = bench::serviceRows(variants, 0, true);
            service->setCatalogs(first, bench::serviceRows(variants, 1, true));
            service->setCustomers(customersInShop);
            port = service->start();
            Disk::setDirForTests(dir.path());
            _writeCatalogDoc(first);
        }
        Disk::setDirForTests(dir.path());
        config::overrideBaseUrlForTests(QString("http://127.0.0.1:%1/api/v1").arg(port));
        Api::resetForTests();
        Offline::resetForTests();
        Store::resetForTests();
        Store::instance().afterSync = nullptr; // no cache warm-up traffic in the figures
        if (!outbox.isEmpty()) Disk::writeNow("outbox", outbox);
        _syncRun(Session::instance().setLocation("loc1"));
        if (withTill) {
            till = std::make_unique<TillScreen>();
            till->resize(1400, 900);
            till->show();
        }
        _syncRun(Store::instance().start());
        _settle(300);
    }
    ~OpenTill() {
        till.reset();
        Store::resetForTests();
        Offline::resetForTests();
        Api::resetForTests();
        QCoreApplication::processEvents();
        Disk::setDirForTests({});
    }

    void flip(int which) {
        if (process) process->flip(which);
        else service->flip(which);
    }

    // Runs the event loop for `ms`, so that whatever Store or the till queued is done.
    static void _settle(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // The gaps between the ticks of a 1 ms timer while something ran, in ms, and the UI thread's
    // own CPU time in its busiest gap: on a loaded machine a gap also holds the time the thread
    // waited for a core, which says nothing of the code.
    struct Slices {
        double longest = 0;
        double p99 = 0;
        double busiest = 0;
    };
    static qint64 _threadCpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    // One sync with a token, the polls begun on the same frame (`withPolls`), up to 300 ms after
    // the sync ended (the till's refresh included).
    Slices timedSync(bool withPolls = false) {
        Api::instance().setToken("bench-token");
        const Slices slices = slicesOf([withPolls]() -> QCoro::Task<> {
            QCoro::Task<> sync = Store::instance().sync();
            if (withPolls) {
                spawn(TillData::instance().refresh(), QStringLiteral("till data"));
                spawn(HeldSales::instance().refresh(), QStringLiteral("held"));
                spawn(NotificationsFeed::instance().load(), QStringLiteral("notifications"));
                spawn(NotificationsFeed::instance().loadEvents(), QStringLiteral("events"));
                spawn(NavBadges::instance().refresh(true), QStringLiteral("badges"));
            }
            co_await std::move(sync);
        });
        Api::instance().setToken({});
        return slices;
    }

    static Slices slicesOf(const std::function<QCoro::Task<>()>& work) {
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 lastCpu = _threadCpuNs();
        qint64 busiest = 0;
        std::vector<qint64> gaps;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = _threadCpuNs();
            gaps.push_back(now - last);
            busiest = std::max(busiest, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
        clock.start();
        tick.start();
        _syncRun(work());
        _settle(300);
        tick.stop();
        gaps.push_back(clock.nsecsElapsed() - last);
        std::sort(gaps.begin(), gaps.end());
        return Slices{double(gaps.back()) / 1e6, double(gaps.at(gaps.size() * 99 / 100)) / 1e6,
                      double(busiest) / 1e6};
    }

    static double longestSliceOf(const std::function<QCoro::Task<>()>& work) {
        return slicesOf(work).longest;
    }
};

} // namespace

// Args: variants, whether the service's rows differ from those loaded (stock moved), whether the
// till is open (without it: Store's own share of the UI thread).
static void BM_SyncLongestUiSlice(benchmark::State& state) {
    OpenTill open(int(state.range(0)), {}, state.range(2) != 0);
    const bool changes = state.range(1) != 0;
    std::vector<double> slices, p99s, busiest;
    int which = 0;
    for (auto _ : state) {
        if (changes) which = 1 - which;
        open.flip(which);
        const OpenTill::Slices slice = open.timedSync(state.range(2) != 0);
        slices.push_back(slice.longest);
        p99s.push_back(slice.p99);
        busiest.push_back(slice.busiest);
        state.SetIterationTime(slice.longest / 1000.0);
    }
    if (Store::instance().items().size() < state.range(0) * 9 / 10) state.SkipWithError("the catalog did not load");
    if (Store::instance().customers().size() < customersInShop)
        state.SkipWithError("the customers did not load");
    std::sort(slices.begin(), slices.end());
    std::sort(p99s.begin(), p99s.end());
    state.counters["longest_slice_ms_median"] = slices.at(slices.size() / 2);
    state.counters["longest_slice_ms_max"] = slices.back();
    std::sort(busiest.begin(), busiest.end());
    state.counters["p99_slice_ms_median"] = p99s.at(p99s.size() / 2);
    state.counters["busiest_slice_cpu_ms_median"] = busiest.at(busiest.size() / 2);
    state.counters["busiest_slice_cpu_ms_max"] = busiest.back();
    const bool large = state.range(0) > 20000;
    state.counters["goal_longest_ms"] = large ? 50 : 16;
    if (!large) state.counters["goal_p99_ms"] = 8;
}
BENCHMARK(BM_SyncLongestUiSlice)
    ->ArgsProduct({{2000, 20000, 100000}, {0, 1}, {0, 1}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// When the till first paints its catalog with products, and whether its empty state ever said
// "no products" before, measured from a clock started before the start.
class CatalogPaints : public QObject {
public:
    explicit CatalogPaints(const QElapsedTimer& since) : _since(since) { qApp->installEventFilter(this); }
    double productsAt = -1; // ms
    bool saidNone = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (watched->objectName() == u"catalogEmpty") {
            if (auto* label = dynamic_cast<ui::Label*>(watched);
                label && label->text() == kestrova::tr("no_products"))
                saidNone = true;
            return false;
        }
        if (productsAt >= 0) return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
        if (!view || view->viewport() != watched || !view->model() || view->model()->rowCount() == 0)
            return false;
        const QString name = view->objectName();
        if (name == u"catalogGrid" || name == u"catalogList" || name == u"catalogCategoryTiles")
            productsAt = double(_since.nsecsElapsed()) / 1e6;
        return false;
    }

private:
    const QElapsedTimer& _since;
};

// A signed-in start with the catalog on disk, ordered as the home shell does it (the start, then
// the till built and shown): how long the UI thread is held at most, when Store has the items,
// and when the till paints them.
static void BM_StartWithCatalog(benchmark::State& state) {
    OpenTill open(int(state.range(0)));
    std::vector<double> slices, filled, painted;
    bool saidNone = false;
    for (auto _ : state) {
        open.till.reset();
        Store::resetForTests();
        Store::instance().afterSync = nullptr;
        QCoreApplication::processEvents();
        QElapsedTimer since;
        since.start();
        CatalogPaints paints(since);
        double itemsIn = -1;
        QMetaObject::Connection c = QObject::connect(&Store::instance(), &Store::changed, [&] {
            if (itemsIn < 0 && !Store::instance().items().isEmpty()) itemsIn = double(since.nsecsElapsed()) / 1e6;
        });
        const double slice = OpenTill::longestSliceOf([&open]() -> QCoro::Task<> {
            QCoro::Task<> start = Store::instance().start();
            open.till = std::make_unique<TillScreen>();
            open.till->resize(1400, 900);
            open.till->show();
            co_await std::move(start);
        });
        QObject::disconnect(c);
        slices.push_back(slice);
        filled.push_back(itemsIn);
        painted.push_back(paints.productsAt);
        saidNone = saidNone || paints.saidNone;
        state.SetIterationTime(slice / 1000.0);
    }
    std::sort(slices.begin(), slices.end());
    std::sort(filled.begin(), filled.end());
    std::sort(painted.begin(), painted.end());
    if (painted.front() < 0) state.SkipWithError("the till never painted its products");
    state.counters["longest_slice_ms_median"] = slices.at(slices.size() / 2);
    state.counters["items_in_ms_median"] = filled.at(filled.size() / 2);
    state.counters["till_painted_ms_median"] = painted.at(painted.size() / 2);
    state.counters["till_painted_ms_max"] = painted.back();
    state.counters["goal_till_painted_ms"] = 400;
    state.counters["said_no_products"] = saidNone ? 1 : 0;
    state.counters["goal_said_no_products"] = 0;
}
BENCHMARK(BM_StartWithCatalog)->Arg(2000)->Arg(20000)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// After the start and two syncs with changes, the till open.
static void BM_ResidentAfterTwoSyncs(benchmark::State& state) {
    for (auto _ : state) {
        OpenTill open(int(state.range(0)), {}, true, true);
        open.flip(1);
        open.timedSync();
        open.flip(0);
        open.timedSync();
        OpenTill::_settle(500);
        if (Store::instance().items().size() < state.range(0) * 9 / 10) state.SkipWithError("the catalog did not load");
        state.counters["rss_MB"] = bench::residentMb();
        state.counters["goal_MB"] = 120;
    }
}
BENCHMARK(BM_ResidentAfterTwoSyncs)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Store.addSale until the till has its answer, 1,000 sales queued before it, the till's
// listeners attached; what they run afterwards is outside the figure.
static void BM_AddSaleWith1000Queued(benchmark::State& state) {
    QJsonArray queued;
    for (int i = 0; i < 1000; ++i) {
        queued.append(QJsonObject{
            {"clientId", QString("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0'))},
            {"occurredAt", "2024-05-20T10:00:00.000Z"},
            {"locationId", "loc1"},
            {"items", QJsonArray{QJsonObject{{"variantId", "none"}, {"quantity", 1}, {"unitPrice", 15000}}}},
            {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 15000}}}},
            {"_meta", QJsonObject{{"total", 15000}, {"lines", QJsonArray{"A × 1"}}}}});
    }
    OpenTill open(int(state.range(0)), queued);
    Store& store = Store::instance();
    if (store.outbox().size() != 1000) state.SkipWithError("the outbox did not load");
    const QString variant = store.items().at(store.items().size() / 2).variantId;
    const QJsonObject payload{
        {"locationId", "loc1"},
        {"items", QJsonArray{QJsonObject{{"variantId", variant}, {"quantity", 1}, {"unitPrice", 15000}}}},
        {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 15000}}}}};
    const QJsonObject meta{{"total", 15000}, {"lines", QJsonArray{"A × 1"}}};
    for (auto _ : state) {
        const QString id = _syncRun(store.addSale(payload, meta));
        benchmark::DoNotOptimize(id);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["queued_at_end"] = double(store.outbox().size());
    state.counters["goal_ms"] = 5;
}
BENCHMARK(BM_AddSaleWith1000Queued)->Arg(20000)->Iterations(100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--stand-in") == 0) return _standInMain(argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
