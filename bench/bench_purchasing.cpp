// The purchase-order page of an order of 300 lines: built, its answer taken from the response
// cache and laid out at a phone's width (budget 30 ms).
#include "core/Api.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "purchasing/detail/PurchaseScreen.h"
#include "ui/Testing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

QJsonObject _benchOrder(int lines) {
    QJsonArray items;
    double total = 0;
    for (int i = 0; i < lines; ++i) {
        const double cost = 5000 + i * 7;
        const QJsonValue variant =
            i % 5 == 4 ? QJsonValue(QJsonValue::Null)
                       : QJsonValue(QJsonObject{
                             {"name", QStringLiteral("%1 см").arg(40 + i % 4 * 10)},
                             {"product", QJsonObject{{"name", QStringLiteral("Роза %1").arg(i)}}}});
        items.append(QJsonObject{{"id", QStringLiteral("l%1").arg(i)},
                                 {"variant", variant},
                                 {"newProductName", QStringLiteral("Новый товар %1").arg(i)},
                                 {"quantityOrdered", 10 + i % 20},
                                 {"quantityReceived", i % 3},
                                 {"costPrice", cost},
                                 {"total", cost * (10 + i % 20)}});
        total += cost * (10 + i % 20);
    }
    return {{"id", "po-big"},
            {"number", "PO-0300"},
            {"status", "partial"},
            {"currency", "USD"},
            {"exchangeRate", 12650},
            {"total", total},
            {"extraCostsTotal", 1200},
            {"supplier", QJsonObject{{"id", "sup1"}, {"name", "Flora Import"}}},
            {"location", QJsonObject{{"id", "loc1"}, {"name", "Chilonzor"}}},
            {"createdAt", "2026-12-04T07:05:00.000Z"},
            {"items", items}};
}

void BM_PurchaseDocument300Lines(benchmark::State& state) {
    QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor"}, {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("bench"));
    QCoro::waitFor(Offline::instance().remember(
        Api::instance().url(QStringLiteral("/purchase-orders/po-big")), _benchOrder(300)));
    ui::testing::TestWindow win(600, 900);
    win.show();
    ui::testing::settle();
    for (auto _ : state) {
        auto* page = new PurchaseScreen(QStringLiteral("po-big"), &win);
        page->setGeometry(win.rect());
        page->show();
        while (!page->order())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the coalesced refresh and the layout
        benchmark::DoNotOptimize(page->height());
        state.PauseTiming();
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = 300;
    state.SetLabel("budget 30 ms");
}
BENCHMARK(BM_PurchaseDocument300Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::testing::init();
    setLanguage(QStringLiteral("ru"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
