// The purchase-order page of an order of 300 lines: built, its answer taken from the response
// cache and laid out at a phone's width (budget 30 ms). A keystroke in the desktop suppliers
// search over 10,000 suppliers with debts: filtered, sorted and the rows on screen built (budget
// 5 ms). A ledger of 10,000 entries put into the act's model and its rows (budget 30 ms).
#include "core/Api.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "purchasing/detail/PurchaseScreen.h"
#include "purchasing/suppliers/SupplierLedger.h"
#include "purchasing/suppliers/SupplierScreen.h"
#include "purchasing/suppliers/SuppliersPc.h"
#include "ui/Testing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

// Builds the order as a service answer, with figures that agree with each other: the order's total
// is the sum of its line totals, and extraCostsTotal stays outside it. Each line has 0 to 2
// received out of at least 10 ordered, so none is complete, in keeping with the status "partial".
QJsonObject _benchOrder(int lines) {
    QJsonArray items;
    double total = 0;
    for (int i = 0; i < lines; ++i) {
        // For i = 3 the cost is 5021 and the quantity 13, which makes a line total of 65273. The
        // quantity expression is repeated below for the line and for the sum; change them
        // together.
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
    // The id has to stay the same as in the address the answer is remembered under and in the id
    // given to PurchaseScreen.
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

// The folder and base address are switched before signing in, so that whatever the sign-in stores
// or requests already uses them. The caller owns the folder and must keep it until its widgets are
// gone; both callers declare their QTemporaryDir first, so it is destroyed last.
void _benchSignIn(const QString& dirPath) {
    Disk::setDirForTests(dirPath);
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor"}, {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    // Runs an event loop until the coroutine ends, so the session is ready when this returns.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("bench"));
}

void BM_PurchaseDocument300Lines(benchmark::State& state) {
    QTemporaryDir dir;
    _benchSignIn(dir.path());
    // Comes after _benchSignIn, so the address is formed with the replaced base, the same one the
    // page will use for its request.
    QCoro::waitFor(Offline::instance().remember(
        Api::instance().url(QStringLiteral("/purchase-orders/po-big")), _benchOrder(300)));
    ui::testing::TestWindow win(600, 900);
    win.show();
    ui::testing::settle();
    for (auto _ : state) {
        auto* page = new PurchaseScreen(QStringLiteral("po-big"), &win);
        page->setGeometry(win.rect());
        page->show();
        // Turns the event loop until the page holds its order. There is no time limit, so the wait
        // depends on the answer remembered above being available.
        while (!page->order())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the coalesced refresh and the layout
        benchmark::DoNotOptimize(page->height());
        state.PauseTiming();
        // The page is destroyed and its leftover events are handled off the clock, so the next
        // pass starts with an empty window and pays only for its own page.
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = 300;
    state.SetLabel("budget 30 ms");
}
BENCHMARK(BM_PurchaseDocument300Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SuppliersSearchKeystroke(benchmark::State& state) {
    QTemporaryDir dir;
    _benchSignIn(dir.path());
    ui::testing::TestWindow win(1280, 900);
    auto* pc = new SuppliersPc;
    win.setContent(pc);
    win.show();
    // The first load finds no service; the lists are then put in as a load would.
    while (pc->loads() < 1)
        QCoreApplication::processEvents();
    QList<QJsonObject> suppliers;
    QHash<QString, QList<QJsonObject>> orders;
    QHash<QString, double> debts;
    for (int i = 0; i < 10000; ++i) {
        const QString id = QStringLiteral("s%1").arg(i);
        // The number before the index repeats every 97 suppliers, so names don't sort in the order
        // they were added: supplier 97 is "0 97" and supplier 1 is "1 1".
        suppliers.append(QJsonObject{{"id", id},
                                     {"name", QStringLiteral("Поставщик %1 %2").arg(i % 97).arg(i)},
                                     {"phone", QStringLiteral("+998 90 %1").arg(1000000 + i)},
                                     {"isActive", i % 11 != 0}});
        // Gives the debt filter all three signs: supplier 0 has 0, supplier 1 has 150001 and
        // supplier 2 has -2000, then the pattern repeats.
        debts.insert(id, i % 3 == 0 ? 0 : (i % 3 == 1 ? 150000 + i : -2000));
        // Only every fourth supplier has an order, so the other ids are absent from the hash.
        if (i % 4 == 0)
            orders[id].append(QJsonObject{{"id", QStringLiteral("po%1").arg(i)}, {"supplierId", id},
                                          {"total", 100000 + i}, {"status", "received"}});
    }
    // Applied after the first load has finished, so that its result can't replace these lists. The
    // events are then run before the loop, which keeps the first build of the rows out of the
    // measurement.
    pc->apply(suppliers, orders, debts);
    pc->setDebtOnly(true);
    QCoreApplication::processEvents();
    // Each keystroke changes the rows shown: a digit more or less of a phone number or a name.
    const QStringList typed{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("12"),
                            QStringLiteral("1"), QString()};
    int i = 0;
    for (auto _ : state) {
        // No text equals the one before it, even when the sequence wraps from its sixth entry to
        // its first. The 60 iterations make ten full rounds, so each text weighs the same.
        pc->setSearch(typed.at(i++ % typed.size()));
        // The old rows go and the new ones are laid out in the same turn, as on screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With no event loop running, processEvents would leave deferred deletes of the old rows
        // pending, which is why they are sent by name first.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(pc->shown().size());
    }
    state.counters["rows"] = 10000;
    state.SetLabel("budget 5 ms");
}
BENCHMARK(BM_SuppliersSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(60);

// Purchases and payments alternate, and each payment is half its amount, so the running balance
// keeps rising overall: 10000 after the first entry, 4999.5 after the second, 15001.5 after the
// third.
void BM_Ledger10000IntoModel(benchmark::State& state) {
    QJsonArray entries;
    double balance = 0;
    for (int i = 0; i < 10000; ++i) {
        const bool purchase = i % 2 == 0;
        const double amount = 10000 + i;
        // The payment is subtracted here but written below as a positive credit; the two must stay
        // the same size for the balances to add up.
        balance += purchase ? amount : -amount / 2;
        entries.append(QJsonObject{{"id", QStringLiteral("e%1").arg(i)},
                                   {"type", purchase ? "purchase" : "payment"},
                                   {"date", "2026-12-04T07:05:00.000Z"},
                                   {"label", purchase ? QStringLiteral("PO-%1").arg(i) : QStringLiteral("cash")},
                                   {"debit", purchase ? amount : 0},
                                   {"credit", purchase ? 0 : amount / 2},
                                   {"balance", balance},
                                   {"note", QJsonValue::Null}});
    }
    ui::testing::TestWindow win(600, 900);
    auto* model = new LedgerModel(&win);
    auto* rows = new LedgerRowsView;
    // The view is attached and shown before the loop, so each fill of the model also reaches a
    // live view.
    rows->setModel(model);
    win.setContent(rows);
    win.show();
    for (auto _ : state) {
        model->setEntries(entries);
        benchmark::DoNotOptimize(rows->height());
        state.PauseTiming();
        // Emptied off the clock, so every timed call fills an empty model and never includes the
        // cost of dropping 10,000 old entries.
        model->setEntries({});
        state.ResumeTiming();
    }
    state.counters["entries"] = 10000;
    state.SetLabel("budget 30 ms");
}
BENCHMARK(BM_Ledger10000IntoModel)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // An unset and an empty variable are treated alike, and the choice must be made before
    // QApplication loads its platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::testing::init();
    // Fixes the language before any page is built, so the texts laid out don't depend on the
    // machine's settings.
    setLanguage(QStringLiteral("ru"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
