// The resident memory of the signed-in application while a user goes through every section of the
// side menu: the real app root (sign-in shell, side menu, section pages) at 1400 × 900 on the
// offscreen platform, against the development server in a child process of its own (so that the
// figure is the client's alone) holding a shop's data: 20,000 variants, 20,000 customers and
// 5,000 orders beside its demo rows.
//
// Figures (VmRSS of this process): after sign-in with the store synced and the home tab shown,
// after one round through every section, and after ten more rounds, each taken in a pause on the
// home page once nothing loads or syncs and the application has handed back what it freed (as it
// does a few seconds after the user stops); growth_per_round_MB is the slope over those ten
// rounds, and rss_peak_MB the most the process held at any moment. heap_growth_per_round_MB is the same slope of the memory the
// allocator has handed out and not had back (glibc only): a page, a cache row or a coroutine kept
// per visit shows there, while what the allocator keeps free for later shows in the resident set
// alone. Each section counts as loaded once its page is on screen, no
// request of the client is in flight and no progress ring shows, and that has held for a moment.
// Run it alone; it takes about four minutes.
#include "CatalogGenerator.h"
#include "ProcessMemory.h"

#include "DevServer.h"
#include "routes/Common.h"

#include "core/Api.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/MemoryTrim.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/startup/KestrovaApp.h"
#include "shell/HomeShell.h"
#include "ui/Testing.h"
#include "ui/controls/Spinner.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/prctl.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace kestrova;

namespace {

constexpr int variantsInShop = 20000;
constexpr int customersInShop = 20000;
constexpr int ordersInShop = 5000;

// The memory allocated and not yet freed, in MB (-1 where the allocator does not tell; 0 where a
// sanitizer stands in for it).
double _heapInUseMb() {
#ifdef __GLIBC__
    const struct mallinfo2 m = ::mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
    return -1;
#endif
}

// The least-squares slope of `readings` over their index, so that one reading caught
// mid-collection does not stand for the trend.
double _slope(const std::vector<double>& readings) {
    const double n = double(readings.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < readings.size(); ++i) {
        sx += double(i);
        sy += readings[i];
        sxx += double(i) * double(i);
        sxy += double(i) * readings[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// `count` rows made from the demo's own rows in turn, each with an id (and a number and phone,
// where the row has one) of its own, so that the service's routes treat them as they do its own.
QJsonArray _grown(const QJsonArray& demo, int count) {
    QJsonArray out = demo;
    for (int i = int(demo.size()); i < count && !demo.isEmpty(); ++i) {
        QJsonObject row = demo.at(i % demo.size()).toObject();
        row.insert("id", QString("%1-m%2").arg(row.value("id").toString()).arg(i));
        if (row.value("number").isString()) row.insert("number", QString("M%1").arg(i, 6, 10, QChar('0')));
        if (row.value("phone").isString()) row.insert("phone", QString("+99891%1").arg(i, 7, 10, QChar('0')));
        if (row.value("name").isString())
            row.insert("name", QString("%1 %2").arg(row.value("name").toString()).arg(i));
        out.append(row);
    }
    return out;
}

// This program as the service (`--service`): the development server with the shop's data grown,
// printing its base URL and the demo owner's sign-in answer on one line each, serving until killed.
int _serviceMain(int argc, char** argv) {
    // Ends with the benchmark, should that end without stopping it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    dev::DevServer server;
    if (!server.start()) return 1;
    const QJsonObject answer = server.withData([](dev::DevServer& s) {
        const QString org = QStringLiteral("org1");
        QJsonArray& products = s.collection(org, "products");
        for (const QJsonValue& row : bench::serviceRows(variantsInShop))
            products.append(row);
        QJsonArray& customers = s.collection(org, "customers");
        customers = _grown(customers, customersInShop);
        QJsonArray& orders = s.collection(org, "orders");
        orders = _grown(orders, ordersInShop);
        for (const QJsonValue& v : s.collection("", "users")) {
            const QJsonObject user = v.toObject();
            if (user.value("email").toString() == u"demo@kestrova.app")
                return dev::signInAnswer(s, user.value("id").toString(), org).parsed().toObject();
        }
        return QJsonObject();
    });
    std::printf("%s\n%s\n", qPrintable(server.baseUrl()),
                QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return app.exec();
}

// The service as a child process of this program.
class ServiceProcess {
public:
    bool start() {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(QCoreApplication::applicationFilePath(), {"--service"});
        QDeadlineTimer deadline(120000);
        QList<QByteArray> lines;
        while (lines.size() < 2 && _process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            if (_process.canReadLine())
                lines << _process.readLine().trimmed();
            else
                _process.waitForReadyRead(1000);
        }
        if (lines.size() < 2) return false;
        baseUrl = QString::fromUtf8(lines.at(0));
        signInAnswer = QJsonDocument::fromJson(lines.at(1)).object();
        return !signInAnswer.value("token").toString().isEmpty();
    }
    ~ServiceProcess() {
        _process.kill();
        _process.waitForFinished(5000);
    }
    QString baseUrl;
    QJsonObject signInAnswer;

private:
    QProcess _process;
};

QCoro::Task<> _drive(QCoro::Task<> task, bool* done) {
    co_await std::move(task);
    *done = true;
}

// Runs the event loop until `condition` has held without a break for `quietMs`, or `timeoutMs`
// passes; returns whether it settled.
bool _settled(const std::function<bool()>& condition, int quietMs, int timeoutMs = 60000) {
    QDeadlineTimer deadline(timeoutMs);
    QElapsedTimer held;
    while (!deadline.hasExpired()) {
        if (!condition())
            held.invalidate();
        else if (!held.isValid())
            held.start();
        else if (held.elapsed() >= quietMs)
            return true;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

// The shown page of the shell is the one built for `key`, it asks the service for nothing and
// shows no progress ring.
bool _pageLoaded(HomeShell* shell, const QString& key) {
    if (!shell || shell->selectedKey() != key || !shell->page() || !shell->page()->isVisible()) return false;
    if (Api::inFlightForTests() > 0) return false;
    // (Spinner has no meta-object of its own: found by its C++ type.)
    for (const QWidget* w : shell->page()->findChildren<QWidget*>())
        if (w->isVisible() && dynamic_cast<const ui::Spinner*>(w)) return false;
    return true;
}

// A user's pause on the home page: nothing is loading or syncing, and what the application
// freed has been handed back (it does that once it is quiet), held for a moment.
bool _paused(HomeShell* shell) {
    return _settled(
        [shell] {
            return _pageLoaded(shell, shell->keys().value(0)) && !Store::instance().syncing() &&
                   !MemoryTrim::instance().pending();
        },
        500, 60000);
}

// Opens `key` from the side menu as a user would, and waits for its page to have loaded.
bool _visit(HomeShell* shell, const QString& key) {
    // Settings sits at the foot of the menu under a name of its own.
    QWidget* item = ui::testing::findByName(shell, key == u"settings" ? QStringLiteral("menuSettings")
                                                                      : "menuItem_" + key);
    if (!item || !ui::testing::click(item)) return false;
    return _settled([shell, key] { return _pageLoaded(shell, key); }, 150);
}

bool _round(HomeShell* shell) {
    for (const QString& key : shell->keys())
        if (!_visit(shell, key)) {
            std::fprintf(stderr, "the section \"%s\" did not load\n", qPrintable(key));
            return false;
        }
    // Back home, as a user ends the round, so that every reading is taken on the same page.
    return _visit(shell, shell->keys().value(0)) && _paused(shell);
}

// The most this process has held resident, in MB; -1 where the system does not tell.
double _peakResidentMb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

static void BM_ResidentOverSectionRounds(benchmark::State& state) {
    for (auto _ : state) {
        ServiceProcess service;
        if (!service.start()) {
            state.SkipWithError("the service did not start");
            return;
        }
        QTemporaryDir dir;
        Disk::setDirForTests(dir.path());
        config::overrideBaseUrlForTests(service.baseUrl);
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Api::instance().setToken(service.signInAnswer.value("token").toString());
        bool signedIn = false;
        auto signIn = _drive(Session::instance().signIn(service.signInAnswer), &signedIn);
        _settled([&] { return signedIn; }, 0);

        QWidget window;
        window.resize(1400, 900);
        auto* root = new KestrovaApp(&window);
        root->resize(window.size());
        window.show();
        const bool started = _settled(
            [&] {
                HomeShell* shell = HomeShell::live();
                return shell && Store::instance().items().size() >= variantsInShop * 9 / 10 &&
                       Store::instance().customers().size() >= customersInShop &&
                       _pageLoaded(shell, shell->keys().value(0));
            },
            500, 30000);
        QPointer<HomeShell> shell = HomeShell::live();
        if (!started || !shell || !_paused(shell)) {
            state.SkipWithError("the shell did not load the shop");
            return;
        }
        const double afterSignIn = bench::residentMb();

        if (!_round(shell)) {
            state.SkipWithError("a section did not load");
            return;
        }
        const double afterOne = bench::residentMb();
        std::vector<double> readings{afterOne};
        std::vector<double> heap{_heapInUseMb()};
        for (int r = 0; r < 10; ++r) {
            if (!_round(shell)) {
                state.SkipWithError("a section did not load");
                return;
            }
            readings.push_back(bench::residentMb());
            heap.push_back(_heapInUseMb());
        }
        const double slope = _slope(readings);

        state.counters["sections"] = double(shell->keys().size());
        state.counters["rss_after_sign_in_MB"] = afterSignIn;
        state.counters["rss_after_one_round_MB"] = afterOne;
        state.counters["rss_after_eleven_rounds_MB"] = readings.back();
        state.counters["rss_peak_MB"] = _peakResidentMb();
        state.counters["growth_per_round_MB"] = slope;
        if (heap.front() > 0) {
            state.counters["heap_in_use_after_eleven_rounds_MB"] = heap.back();
            state.counters["heap_growth_per_round_MB"] = _slope(heap);
        }
        state.counters["goal_one_round_MB"] = 150;
        // Memory that settles (the allocator keeping freed pages, caches filled once) shows in the
        // first round; a leak of a page, a connection or a cache row per visit keeps adding, and
        // even a small page's widgets are worth more than 0.1 MB a round across 18 sections.
        state.counters["goal_growth_per_round_MB"] = 0.1;

        delete root;
        QCoreApplication::processEvents();
        Store::resetForTests();
        Api::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        Disk::setDirForTests({});
    }
}
BENCHMARK(BM_ResidentOverSectionRounds)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--service") == 0) return _serviceMain(argc, argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // What screens keep between starts goes to a folder of this run's own.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
