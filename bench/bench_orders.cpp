// The orders' board and week grid as a load that answered fills them (budget 30 ms each): the
// board's columns from an answer of 5,000 orders (the first 200 held, sorted into the five
// columns, their cards built and laid out), the same columns sorted from all 5,000, and the week
// grid placing 2,000 orders of one week in its hour rows. Then the orders tab's list holding 5,000
// orders, on a phone and as the desktop table: a page of 30 appended and the visible rows painted
// (budget 5 ms). Their own reads go to a closed port and are answered outside the timing.
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Session.h"
#include "orders/OrdersListModel.h"
#include "orders/OrdersScreen.h"
#include "orders/board/KanbanColumns.h"
#include "orders/board/OrdersKanban.h"
#include "orders/calendar/CalendarDates.h"
#include "orders/calendar/OrdersWeekGrid.h"
#include "shell/SplitView.h"
#include "ui/Navigator.h"
#include "ui/controls/PullListView.h"
#include "ui/Testing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QTemporaryDir>

#include <memory>

namespace kestrova {

namespace {

const QStringList _benchStatuses{"pending", "confirmed", "in_delivery", "delivered", "cancelled"};

// `n` orders spread over the week of `monday`: every fifth without a date, every third with a
// slot, the rest at a time of day.
QList<QJsonObject> _benchOrders(int n, const QDate& monday) {
    QList<QJsonObject> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        QJsonObject o{{"id", QString::number(i)},
                      {"number", QStringLiteral("ORD-%1").arg(i, 6, 10, QLatin1Char('0'))},
                      {"status", _benchStatuses.at(i % 5)},
                      {"total", 50000 + i},
                      {"paymentStatus", i % 2 ? "paid" : "partial"},
                      {"customerName", QStringLiteral("Клиент %1").arg(i)},
                      {"deliveryAddress", QStringLiteral("Ташкент, ул. %1").arg(i)}};
        if (i % 5 != 4) {
            const QDateTime at(monday.addDays(i % 7), QTime(8 + i % 13, (i * 7) % 60));
            o.insert("deliveryDate", at.toUTC().toString(Qt::ISODateWithMs));
        }
        if (i % 3 == 0) o.insert("deliveryTimeSlot", QStringLiteral("%1:00-%2:00").arg(9 + i % 10).arg(10 + i % 10));
        out.append(o);
    }
    return out;
}

struct Host {
    QTemporaryDir dir;
    std::unique_ptr<ui::testing::TestWindow> boardWindow, gridWindow;
    std::unique_ptr<ui::testing::TestWindow> phoneWindow, deskWindow;
    OrdersKanban* board = nullptr;
    OrdersWeekGrid* grid = nullptr;
    OrdersScreen* phoneTab = nullptr;
    OrdersScreen* deskTab = nullptr;

    Host() {
        Disk::setDirForTests(dir.path());
        config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
        const QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                                 {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}}};
        QCoro::waitFor(Session::instance().signIn(answer));
        boardWindow = std::make_unique<ui::testing::TestWindow>(1600, 900);
        auto* b = new OrdersKanban(QString(), [](const QJsonObject&) {});
        board = b;
        boardWindow->setContent(new ui::Navigator(new ui::AppRoute([b] { return b; })));
        boardWindow->show();
        gridWindow = std::make_unique<ui::testing::TestWindow>(1400, 900);
        auto* g = new OrdersWeekGrid({}, [](const QJsonObject&) {}, [](const QDate&, const QList<QJsonObject>&) {});
        grid = g;
        gridWindow->setContent(new ui::Navigator(new ui::AppRoute([g] { return g; })));
        gridWindow->show();
        ui::testing::waitUntil([this] { return !board->loading() && !grid->loading(); }, 30000);
        phoneTab = _tab(phoneWindow, 600);
        deskTab = _tab(deskWindow, 1400);
        ui::testing::waitUntil([this] { return !phoneTab->loading() && !deskTab->loading(); }, 30000);
        ui::testing::settle();
    }

    static OrdersScreen* _tab(std::unique_ptr<ui::testing::TestWindow>& window, int width) {
        window = std::make_unique<ui::testing::TestWindow>(width, 900);
        auto* tab = new OrdersScreen([] {});
        window->setContent(new ui::Navigator(new ui::AppRoute(
            [tab] { return new SplitView(QStringLiteral("orders"), tab, OrdersScreen::paneWidth); })));
        window->show();
        return tab;
    }
};

Host* _host = nullptr;

void BM_BoardFromAnswer(benchmark::State& state) {
    const QList<QJsonObject> orders = _benchOrders(5000, orders::mondayOf(Clock::now()).date());
    QJsonArray answer;
    for (const QJsonObject& o : orders) answer.append(o);
    for (auto _ : state) {
        _host->board->place(answer);
        _host->board->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(_host->board->orders().size());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetLabel("5,000 answered, 200 on the board (budget 30 ms)");
}
BENCHMARK(BM_BoardFromAnswer)->Unit(benchmark::kMillisecond);

void BM_BoardColumnsOfAll(benchmark::State& state) {
    const QList<QJsonObject> orders = _benchOrders(5000, orders::mondayOf(Clock::now()).date());
    for (auto _ : state) benchmark::DoNotOptimize(kanbanColumns(orders));
    state.SetLabel("5,000 orders sorted into the columns (budget 30 ms)");
}
BENCHMARK(BM_BoardColumnsOfAll)->Unit(benchmark::kMillisecond);

void BM_GridPlacesAWeek(benchmark::State& state) {
    const QList<QJsonObject> orders = _benchOrders(2000, _host->grid->week().date());
    for (auto _ : state) {
        _host->grid->place(orders);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(_host->grid->plan().hours.size());
    }
    state.SetLabel("2,000 orders of a week (budget 30 ms)");
}
BENCHMARK(BM_GridPlacesAWeek)->Unit(benchmark::kMillisecond);

QJsonArray _benchPage(const QList<QJsonObject>& orders, int from, int count) {
    QJsonArray out;
    for (int i = from; i < from + count; ++i) out.append(orders.at(i % orders.size()));
    return out;
}

// The tab's list with 5,000 orders shown, as pages that answered left it.
void _benchFillTab(OrdersScreen* tab, const QList<QJsonObject>& orders) {
    tab->model()->clear();
    tab->model()->append(_benchPage(orders, 0, 5000));
    // Another view and back shows the rows held (the failed first read showed its text).
    tab->setView(QStringLiteral("kanban"));
    tab->setView(QStringLiteral("list"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tab->list()->viewport()->repaint();
}

void _benchAppendPage(benchmark::State& state, OrdersScreen* tab) {
    const QList<QJsonObject> orders = _benchOrders(5000, orders::mondayOf(Clock::now()).date());
    _benchFillTab(tab, orders);
    int next = 5000;
    for (auto _ : state) {
        tab->model()->append(_benchPage(orders, next, OrdersScreen::pageSize));
        // The view's delayed layout of its rows, as its timer would run it, then the paint.
        tab->list()->doItemsLayout();
        tab->list()->viewport()->repaint();
        next += OrdersScreen::pageSize;
        if (next >= 5000 + 100 * OrdersScreen::pageSize) {
            state.PauseTiming();
            _benchFillTab(tab, orders);
            next = 5000;
            state.ResumeTiming();
        }
    }
}

void BM_TabListAppendsPhone(benchmark::State& state) {
    _benchAppendPage(state, _host->phoneTab);
    state.SetLabel("a page of 30 after 5,000 cards, painted (budget 5 ms)");
}
BENCHMARK(BM_TabListAppendsPhone)->Unit(benchmark::kMillisecond);

void BM_TabListAppendsTable(benchmark::State& state) {
    _benchAppendPage(state, _host->deskTab);
    state.SetLabel("a page of 30 after 5,000 table rows, painted (budget 5 ms)");
}
BENCHMARK(BM_TabListAppendsTable)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestrova

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    kestrova::ui::testing::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto host = std::make_unique<kestrova::Host>();
    kestrova::_host = host.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host.reset();
    return 0;
}
