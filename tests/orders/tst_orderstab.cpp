// The orders tab against the development server, in its split view: the pages it asks for as the
// list is scrolled, the status chips and the search that start it over, the count on the desktop
// chip, the first order opened in the pane once, the views switched without loading the list, a
// filter or search changed while a slow page is out, an empty or failed list, an order queued
// without network at the top, an order opened as a page that reloads the list when closed, a
// move on the board shown in the pane at once, and the new-order buttons of the page the shell
// builds.
#include "BoardFixture.h"
#include "Scripts.h"

#include "core/Api.h"
#include "core/Tr.h"
#include "orders/OrderRecord.h"
#include "orders/OrderWrites.h"
#include "orders/OrdersListModel.h"
#include "orders/OrdersScreen.h"
#include "orders/board/KanbanViews.h"
#include "orders/board/OrdersKanban.h"
#include "shell/HomeShell.h"
#include "shell/SectionPages.h"
#include "shell/SplitView.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Toolbar.h"
#include "ui/Labels.h"
#include "ui/controls/PullListView.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// 65 open orders (the three open statuses in turn), 4 delivered and 2 cancelled ones.
QJsonArray _tabOrders() {
    static const char* open[] = {"pending", "confirmed", "in_delivery"};
    QJsonArray out;
    for (int i = 1; i <= 65; ++i)
        out.append(order(QStringLiteral("o%1").arg(i), open[i % 3], {},
                         {{"customerName", QStringLiteral("Клиент %1").arg(i)},
                          {"customerPhone", QStringLiteral("+99890%1").arg(i, 7, 10, QLatin1Char('0'))}}));
    for (int i = 1; i <= 4; ++i)
        out.append(order(QStringLiteral("d%1").arg(i), "delivered"));
    for (int i = 1; i <= 2; ++i)
        out.append(order(QStringLiteral("c%1").arg(i), "cancelled"));
    return out;
}

using Query = QMap<QString, QString>;

Query _query(std::initializer_list<std::pair<QString, QString>> pairs) {
    QMap<QString, QString> out;
    for (const auto& [k, v] : pairs)
        out.insert(k, v);
    return out;
}

} // namespace

class TestOrdersTab : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<BoardFixture>();
        QVERIFY(_f->start(_tabOrders()));
    }
    void cleanup() { _f.reset(); }

    // Scrolled to its end the list asks for the next page; once every order is held it asks for
    // none.
    void pagesByScrolling() {
        OrdersScreen* s = _tab(600);
        QVERIFY(_settled(s, 30));
        _scrollToEnd(s);
        QVERIFY(_settled(s, 60));
        _scrollToEnd(s);
        QVERIFY(_settled(s, 65));
        QCOMPARE(s->total(), 65);
        const QList<dev::LoggedRequest> pages = _pages();
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(pages.at(i).query,
                     _query({{"page", QString::number(i + 1)}, {"limit", "30"}, {"openOnly", "true"}}));
        _scrollToEnd(s);
        await(s->loadMore());
        QVERIFY(!s->loading());
        QCOMPARE(_pages().size(), 3);
        QCOMPARE(s->rows().at(30).value("id").toString(), QStringLiteral("o31"));
    }

    // A new chip starts over at page 1 with "status" and without "openOnly"; the chip already
    // selected sends nothing.
    void statusChips() {
        OrdersScreen* s = _tab(600);
        QVERIFY(_settled(s, 30));
        _scrollToEnd(s);
        QVERIFY(_settled(s, 60));
        QVERIFY(ut::click(_named("ordersChip_delivered")));
        QVERIFY(_settled(s, 4));
        QCOMPARE(s->status(), QStringLiteral("delivered"));
        QCOMPARE(_pages().last().query, _query({{"page", "1"}, {"limit", "30"}, {"status", "delivered"}}));
        for (const QJsonObject& o : s->rows())
            QCOMPARE(o.value("status").toString(), QStringLiteral("delivered"));
        const int sent = int(_pages().size());
        QVERIFY(ut::click(_named("ordersChip_delivered")));
        QVERIFY(!s->loading());
        ut::settle();
        QCOMPARE(_pages().size(), sent);
        QCOMPARE(s->rows().size(), 4);
        QVERIFY(static_cast<QAbstractButton*>(_named("ordersChip_delivered"))->isChecked());
    }

    // Typing within 400 ms searches once, for the trimmed text; spaces alone ask for nothing: the
    // first page shown a moment ago comes back at once.
    void searchOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Query>("query");
        QTest::addColumn<int>("rows");
        QTest::newRow("a number, spaces around")
            << " o1 " << _query({{"page", "1"}, {"limit", "30"}, {"openOnly", "true"}, {"q", "o1"}}) << 11;
        QTest::newRow("a phone")
            << "0000042" << _query({{"page", "1"}, {"limit", "30"}, {"openOnly", "true"}, {"q", "0000042"}})
            << 1;
        QTest::newRow("spaces alone")
            << "   " << _query({{"page", "1"}, {"limit", "30"}, {"openOnly", "true"}}) << 30;
    }
    void searchOnce() {
        QFETCH(QString, typed);
        QFETCH(Query, query);
        QFETCH(int, rows);
        OrdersScreen* s = _tab(1400);
        QVERIFY(_settled(s, 30));
        const int sent = int(_pages().size());
        auto* search = ut::findByName<ToolbarSearch>(_f->win.get(), "ordersSearch");
        QVERIFY(search);
        ut::type(search->lineEdit(), typed);
        QVERIFY(s->searchTimer()->isActive());
        QCOMPARE(_pages().size(), sent);
        if (typed.trimmed().isEmpty()) {
            QVERIFY(ut::waitUntil([&] { return s->query() == typed && !s->loading(); }));
            await(Api::instance().get("/auth/me", {}, false)); // would come after a request for it
            QCOMPARE(_pages().size(), sent);
            QCOMPARE(_pages().last().query, query);
            QCOMPARE(s->rows().size(), rows);
            return;
        }
        QVERIFY(ut::waitUntil([&] { return _pages().size() > sent && !s->loading(); }));
        QCOMPARE(_pages().size(), sent + 1);
        QCOMPARE(_pages().last().query, query);
        QCOMPARE(s->rows().size(), rows);
        QCOMPARE(s->query(), typed);
    }

    // The desktop chip of the filter carries the total, but not while a page loads.
    void chipCount() {
        // Long enough that the page is still loading once the tab is shown on a busy machine.
        _f->app->server().script("GET", "/orders", delayScript(2500));
        OrdersScreen* s = _tab(1400);
        QVERIFY(s->desktop());
        QVERIFY(s->loading());
        auto* chips = ut::findByName<FilterChips>(_f->win.get(), "ordersChips");
        QVERIFY(chips);
        QCOMPARE(chips->chip(0)->suffix(), QString());
        QVERIFY(_settled(s, 30));
        QVERIFY(ut::waitUntil([&] {
            auto* c = ut::findByName<FilterChips>(_f->win.get(), "ordersChips");
            return c && c->isVisible() && c->chip(0)->suffix() == QStringLiteral("65");
        }));
        chips = ut::findByName<FilterChips>(_f->win.get(), "ordersChips");
        for (int i = 1; i < chips->options().size(); ++i)
            QCOMPARE(chips->chip(i)->suffix(), QString());
    }

    // The first order opens in the pane by itself, once: not again after the list reloads, and
    // opened that way it does not reload the list when another order takes the pane.
    void firstInPane() {
        OrdersScreen* s = _tab(1400);
        QVERIFY(_settled(s, 30));
        QVERIFY(ut::waitUntil([&] { return _detailId() == QStringLiteral("o1"); }));
        const int sent = int(_pages().size());
        QVERIFY(_clickRow(s, 1));
        QVERIFY(ut::waitUntil([&] { return _detailId() == QStringLiteral("o2"); }));
        ut::settle();
        QCOMPARE(_pages().size(), sent);
        // The table marks the order in the pane.
        QVERIFY(SplitView::isOpen(s, QStringLiteral("o2")));
        s->list()->refresh();
        QVERIFY(ut::waitUntil([&] { return _pages().size() > sent && !s->loading(); }));
        QCOMPARE(s->rows().size(), 30);
        ut::settle();
        QCOMPARE(_detailId(), QStringLiteral("o2"));
    }

    // A change of the order in the pane that ends after another order took the pane's place still
    // shows in the list, and its message still shows.
    void aChangeEndsAfterItsPaneWasReplaced() {
        OrdersScreen* s = _tab(1400);
        QVERIFY(_settled(s, 30));
        QVERIFY(ut::waitUntil([&] { return _detailId() == QStringLiteral("o1"); }));
        auto* d = ut::findByName<OrderDetailScreen>(_f->win.get(), "orderDetail");
        QVERIFY(ut::waitUntil([&] { return d->order().has_value(); }));
        ut::settle();
        _f->app->server().script("PATCH", "/orders/o1", delayScript(2500));
        QWidget* menu = ut::findByName(d, "orderDetailMenu");
        QVERIFY(ut::click(menu));
        ui::Navigator* stack = ui::Navigator::of(menu);
        QVERIFY(
            ut::waitUntil([&] { return stack->top() && stack->top()->kind() == ui::Route::Kind::Modal; }));
        QVERIFY(ut::click(ut::findByText(stack->top()->content(), kestrova::tr("send_to_delivery"))));
        QVERIFY(ut::waitUntil([&] { return _f->patches("o1").size() == 1; }));
        QVERIFY(_clickRow(s, 1));
        QVERIFY(ut::waitUntil([&] { return _detailId() == QStringLiteral("o2"); }));
        const auto statusOfO1 = [s] {
            for (const QJsonObject& o : s->rows())
                if (o.value("id").toString() == u"o1") return o.value("status").toString();
            return QString();
        };
        QVERIFY(ut::waitUntil([&] { return statusOfO1() == QStringLiteral("in_delivery"); }, 8000));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == kestrova::tr("order_updated"); }));
        QCOMPARE(_f->patches("o1").size(), 1);
    }

    // A card moved on the board shows its new status at once in the pane that shows its order
    // (the first order, opened by itself, or one opened by a tap on its card), before the service
    // answered; a refusal puts the old one back there too.
    void aMoveOnTheBoardShowsInThePane_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the first order") << "o1"
                                         << "confirmed"
                                         << "in_delivery" << false;
        QTest::newRow("a tapped card") << "o2"
                                       << "in_delivery"
                                       << "pending" << false;
        QTest::newRow("refused") << "o1"
                                 << "confirmed"
                                 << "in_delivery" << true;
    }
    void aMoveOnTheBoardShowsInThePane() {
        QFETCH(QString, id);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, refused);
        dev::Script slow =
            refused ? answerScript(422, QJsonObject{{"message", "Нельзя"}}, 1) : delayScript(3000);
        slow.delayMs = 3000;
        _f->app->server().script("PATCH", "/orders/" + id, slow);
        OrdersScreen* s = _tab(1400);
        QVERIFY(_settled(s, 30));
        QVERIFY(ut::waitUntil([&] { return _detailId() == QStringLiteral("o1"); }));
        s->setView(QStringLiteral("kanban"));
        auto* board = ut::findByName<OrdersKanban>(_f->win.get(), "ordersKanban");
        QVERIFY(board);
        QVERIFY(ut::waitUntil([&] { return !board->loading() && board->column(from)->card(id); }));
        ut::settle();
        KanbanCard* card = board->column(from)->card(id);
        if (id != u"o1") {
            QVERIFY(ut::click(card));
            QVERIFY(ut::waitUntil([&] { return _detailId() == id; }));
        }
        const auto shows = [&](const QString& status) {
            OrderDetailScreen* d = _detail();
            if (!d || !d->order() || d->order()->value("status").toString() != status) return false;
            for (QWidget* w : d->findChildren<QWidget*>())
                if (auto* p = dynamic_cast<Pill*>(w);
                    p && p->isVisible() && p->text() == orderStatusLabel(status))
                    return true;
            return false;
        };
        QVERIFY(ut::waitUntil([&] { return shows(from); }));
        bool answered = false;
        QObject watch;
        connect(&OrderNotices::instance(), &OrderNotices::orderChanged, &watch, [&] { answered = true; });
        const auto ended = [&] { return answered || _f->toasts()->isError(); };
        KanbanColumn* target = board->column(to);
        QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
        QVERIFY(ut::waitUntil([&] { return board->dragging().has_value(); }, 2000));
        const QPoint over =
            card->mapFromGlobal(target->mapToGlobal(QPoint(target->width() / 2, target->height() / 3)));
        QTest::mouseMove(card, over);
        QTest::mouseRelease(card, Qt::LeftButton, {}, over);
        QVERIFY(ut::waitUntil([&] { return shows(to) || ended(); }, 8000));
        QVERIFY2(!ended(), "the pane waited for the service's answer");
        QVERIFY(shows(to));
        QVERIFY(ut::waitUntil(ended, 8000));
        QVERIFY(ut::waitUntil([&] { return shows(refused ? from : to); }));
        QCOMPARE(_f->patches(id).size(), 1);
    }

    // The view switch stands in one place, at one size, in the list, the calendar and the board.
    void viewSwitchStaysInPlace_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("phone") << 600;
        QTest::newRow("desktop") << 1000;
        QTest::newRow("wide desktop") << 1400;
    }
    void viewSwitchStaysInPlace() {
        QFETCH(int, width);
        OrdersScreen* s = _tab(width);
        QVERIFY(_settled(s, 30));
        const auto place = [&] {
            QWidget* w = _named("ordersViewSwitch");
            return w ? QRect(w->mapTo(_f->win.get(), QPoint(0, 0)), w->size()) : QRect();
        };
        QVERIFY(ut::waitUntil([&] { return place().isValid(); }));
        ut::settle();
        const QRect inList = place();
        for (const char* view : {"calendar", "kanban", "list"}) {
            s->setView(QString::fromLatin1(view));
            QVERIFY2(ut::waitUntil([&] { return place() == inList; }, 3000),
                     qPrintable(QStringLiteral("%1: %2,%3 %4x%5 against %6,%7 %8x%9")
                                    .arg(view)
                                    .arg(place().x())
                                    .arg(place().y())
                                    .arg(place().width())
                                    .arg(place().height())
                                    .arg(inList.x())
                                    .arg(inList.y())
                                    .arg(inList.width())
                                    .arg(inList.height())));
        }
    }

    // Switching to the board and back keeps the rows and asks nothing for the list; a search in
    // the board's view reloads the board as well.
    void viewsKeepRows() {
        OrdersScreen* s = _tab(600);
        QVERIFY(_settled(s, 30));
        const int sent = int(_pages().size());
        s->setView(QStringLiteral("kanban"));
        auto* board = ut::findByName<OrdersKanban>(_f->win.get(), "ordersKanban");
        QVERIFY(board);
        QVERIFY(ut::waitUntil([&] { return !board->loading(); }));
        QCOMPARE(board->orders().size(), 71);
        auto* search = ut::findByName<ToolbarSearch>(_f->win.get(), "ordersSearch");
        QVERIFY(search && search->isVisible());
        ut::type(search->lineEdit(), "o6");
        QVERIFY(ut::waitUntil([&] {
            const QList<dev::LoggedRequest> gets = _f->gets();
            return !gets.isEmpty() && gets.last().query == _query({{"limit", "200"}, {"q", "o6"}});
        }));
        QVERIFY(ut::waitUntil([&] { return board->orders().size() == 7 && !s->loading(); }));
        s->setView(QStringLiteral("list"));
        s->setView(QStringLiteral("calendar"));
        ut::settle();
        QVERIFY(!_named("ordersSearch")); // the calendars take no search
        s->setView(QStringLiteral("list"));
        ut::settle();
        // One list request for the search, none for the switches.
        QCOMPARE(_pages().size(), sent + 1);
        QCOMPARE(s->rows().size(), 7);
        QCOMPARE(static_cast<ToolbarSearch*>(_named("ordersSearch"))->text(), QStringLiteral("o6"));
    }

    // A filter or a search changed while a slow page is out ends with the rows of the new one.
    void changeDuringSlowPage_data() {
        QTest::addColumn<bool>("search");
        QTest::newRow("a chip") << false;
        QTest::newRow("a search") << true;
    }
    void changeDuringSlowPage() {
        QFETCH(bool, search);
        _f->app->server().script("GET", "/orders", delayScript(1500));
        OrdersScreen* s = _tab(600);
        QVERIFY(s->loading());
        if (search) {
            ut::type(static_cast<ToolbarSearch*>(_named("ordersSearch"))->lineEdit(), "0000012");
            QVERIFY(ut::waitUntil([&] { return s->query() == QStringLiteral("0000012"); }));
        } else {
            QVERIFY(ut::click(_named("ordersChip_delivered")));
        }
        QVERIFY(s->loading());
        QVERIFY(s->rows().isEmpty());
        QVERIFY(_settled(s, search ? 1 : 4));
        QCOMPARE(_pages().size(), 2);
        QCOMPARE(_pages().last().query.value(search ? "q" : "status"),
                 search ? QStringLiteral("0000012") : QStringLiteral("delivered"));
        if (search) QCOMPARE(s->rows().first().value("id").toString(), QStringLiteral("o12"));
    }

    // No rows: the text of an empty answer or of a failed one.
    void emptyOrFailed_data() {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("neither data nor total") << 200 << QJsonValue(QJsonObject{}) << "no_orders";
        QTest::newRow("refused") << 500 << QJsonValue(QJsonObject{{"message", "Сбой"}})
                                 << "orders_need_network";
        QTest::newRow("no network") << 0 << QJsonValue() << "orders_need_network";
    }
    void emptyOrFailed() {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, text);
        _f->app->server().script("GET", "/orders", status ? answerScript(status, body) : dropScript());
        OrdersScreen* s = _tab(600);
        // The screen is not loading before its first read starts either: wait for the message.
        ui::Label* message = nullptr;
        QVERIFY(ut::waitUntil(
            [&] {
                message = ut::findByName<ui::Label>(_f->win.get(), "ordersMessage");
                return !s->loading() && message && message->isVisible() &&
                       message->text() == kestrova::tr(text);
            },
            8000));
        QVERIFY(s->rows().isEmpty());
        QCOMPARE(s->total(), 0);
        QCOMPARE(s->failed(), text != u"no_orders");
    }

    // An order made without network stands at the top of the list, without a number yet.
    void queuedOrderOnTop() {
        _f->app->server().script("POST", "/orders", dropScript());
        const QJsonObject body{
            {"customerName", "Без связи"},
            {"locationId", "loc1"},
            {"items", QJsonArray{QJsonObject{{"variantId", "v1001"}, {"quantity", 1}, {"unitPrice", 50000}}}},
            {"total", 50000}};
        const QJsonObject queued = await(Api::instance().post("/orders", body)).toObject();
        QVERIFY(queued.value("_queued").toBool());
        // The refusal stays: a replay of the queue keeps failing and the order stays queued.
        OrdersScreen* s = _tab(1400);
        QVERIFY(ut::waitUntil([&] { return !s->rows().isEmpty() && !s->loading(); }));
        const QJsonObject top = s->rows().first();
        QVERIFY(top.value("_queued").toBool());
        QVERIFY(top.value("number").toString().isEmpty());
        QCOMPARE(s->model()->data(s->model()->index(0), Qt::DisplayRole).toString(), QString());
        QCOMPARE(s->rows().at(1).value("id").toString(), QStringLiteral("o1"));
        QVERIFY(!ut::picture(s->list()->viewport()).isNull());
    }

    // An order waiting in the queue heads every page, yet the pages are counted by the orders
    // the service sent: the next page is asked for and the queued order is listed once.
    void queuedOrderDoesNotCountForPages() {
        _f->app->server().withData([](dev::DevServer& s) {
            QJsonArray& rows = s.collection("org1", "orders");
            while (rows.size() > 31)
                rows.removeLast();
            return true;
        });
        _f->app->server().script("POST", "/orders", dropScript());
        const QJsonObject body{
            {"customerName", "Без связи"},
            {"locationId", "loc1"},
            {"items",
             QJsonArray{QJsonObject{{"variantId", "v1001"}, {"quantity", 1}, {"unitPrice", 50000}}}}};
        QVERIFY(await(Api::instance().post("/orders", body)).toObject().value("_queued").toBool());
        OrdersScreen* s = _tab(600);
        QVERIFY(_settled(s, 31));
        QCOMPARE(s->total(), 31);
        _scrollToEnd(s);
        QVERIFY(_settled(s, 32));
        QCOMPARE(_pages().last().query, _query({{"page", "2"}, {"limit", "30"}, {"openOnly", "true"}}));
        QCOMPARE(s->rows().last().value("id").toString(), QStringLiteral("o31"));
        int queued = 0;
        for (const QJsonObject& o : s->rows())
            queued += o.value("_queued").toBool() ? 1 : 0;
        QCOMPARE(queued, 1);
    }

    // The shell's reload after a stale answer builds the tab anew: the chosen view stays. Another
    // tab and back starts at the list.
    void viewSurvivesTheStaleReload() {
        _f->win = std::make_unique<ut::TestWindow>(600, 800);
        _f->win->setContent(new ui::Navigator(new ui::AppRoute([] { return new HomeShell(); })));
        _f->win->show();
        HomeShell* shell = nullptr;
        QVERIFY(ut::waitUntil([&] { return (shell = HomeShell::live()) && shell->page(); }));
        shell->selectTab(int(shell->keys().indexOf("orders")));
        QVERIFY(ut::waitUntil([&] { return _shownTab() != nullptr; }));
        // The view switch's kanban segment, as the user picks it.
        _shownTab()->setView("kanban");
        const int reloads = shell->reloadCounter();
        _stale();
        QVERIFY(ut::waitUntil([&] { return shell->reloadCounter() > reloads; }, 5000));
        QVERIFY(ut::waitUntil([&] { return _shownTab() != nullptr; }));
        QCOMPARE(_shownTab()->view(), QStringLiteral("kanban"));
        shell->selectTab(int(shell->keys().indexOf("customers")));
        ut::settle();
        shell->selectTab(int(shell->keys().indexOf("orders")));
        QVERIFY(ut::waitUntil([&] { return _shownTab() != nullptr; }));
        QCOMPARE(_shownTab()->view(), QStringLiteral("list"));
    }

    // On a phone an order opens as a page; closing it reloads the list from page 1.
    void pageReloadsWhenClosed() {
        OrdersScreen* s = _tab(600);
        QVERIFY(_settled(s, 30));
        _scrollToEnd(s);
        QVERIFY(_settled(s, 60));
        s->list()->scrollToTop();
        ut::settle();
        QVERIFY(_clickRow(s, 0));
        QVERIFY(ut::waitUntil([&] { return _f->detail() != nullptr; }));
        QCOMPARE(_f->detail()->orderId(), QStringLiteral("o1"));
        const int sent = int(_pages().size());
        _f->nav->pop();
        QVERIFY(ut::waitUntil([&] { return _pages().size() > sent && !s->loading(); }));
        QCOMPARE(_pages().last().query.value("page"), QStringLiteral("1"));
        QCOMPARE(s->rows().size(), 30);
    }

    // The tab's page as the shell builds it: both new-order buttons select the till.
    void newOrderOpensTill_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("phone, the outlined plus") << 600;
        QTest::newRow("desktop, the toolbar's button") << 1400;
    }
    void newOrderOpensTill() {
        QFETCH(int, width);
        const SectionPageFactory factory = sectionPage(QStringLiteral("orders"));
        QVERIFY(factory);
        QStringList opened;
        _f->show<SplitView>(
            width, [&] { return static_cast<SplitView*>(factory([&](QString key) { opened << key; })); });
        auto* s = ut::findByName<OrdersScreen>(_f->win.get(), "ordersScreen");
        QVERIFY(s);
        QVERIFY(_settled(s, 30));
        QCOMPARE(s->desktop(), width >= SplitView::wideFrom);
        QVERIFY(ut::click(_named("ordersNew")));
        QCOMPARE(opened, QStringList{"till"});
    }

private:
    OrdersScreen* _tab(int width) {
        _f->show<SplitView>(width, [] {
            return new SplitView(QStringLiteral("orders"), new OrdersScreen([] {}), OrdersScreen::paneWidth);
        });
        return ut::findByName<OrdersScreen>(_f->win.get(), "ordersScreen");
    }
    // The orders tab on show, not one the shell has let go.
    OrdersScreen* _shownTab() const {
        for (QWidget* w : _f->win->findChildren<QWidget*>(QStringLiteral("ordersScreen")))
            if (w->isVisible() && !ui::isDiscarded(w)) return dynamic_cast<OrdersScreen*>(w);
        return nullptr;
    }
    // A cached answer that changes on its re-check: the shell hears of a stale answer.
    void _stale() {
        const QJsonObject query{{"search", "Stale"}};
        await(Api::instance().get("/customers", query));
        _f->app->server().withData([](dev::DevServer& s) {
            s.collection("org1", "customers").append(QJsonObject{{"id", "stale1"}, {"name", "Stale 1"}});
            return 0;
        });
        const int before = Api::instance().stale();
        await(Api::instance().get("/customers", query));
        QVERIFY(ut::waitUntil([&] { return Api::instance().stale() > before; }));
    }
    QWidget* _named(const QString& name) const {
        for (QWidget* w : _f->win->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // The list's requests (the board's and the calendars' carry no page).
    QList<dev::LoggedRequest> _pages() const {
        QList<dev::LoggedRequest> out;
        for (const dev::LoggedRequest& r : _f->gets())
            if (r.query.contains("page")) out.append(r);
        return out;
    }
    bool _settled(OrdersScreen* s, int rows) {
        return ut::waitUntil([&] { return !s->loading() && s->rows().size() == rows; }, 8000);
    }
    void _scrollToEnd(OrdersScreen* s) {
        ut::settle();
        QScrollBar* bar = s->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    bool _clickRow(OrdersScreen* s, int row) {
        const QRect r = s->list()->visualRect(s->model()->index(row));
        return !r.isEmpty() && ut::click(s->list()->viewport(), r.center());
    }
    OrderDetailScreen* _detail() const {
        for (QWidget* d : _f->win->findChildren<QWidget*>(QStringLiteral("orderDetail")))
            if (d->isVisible() && !ui::isDiscarded(d)) return static_cast<OrderDetailScreen*>(d);
        return nullptr;
    }
    QString _detailId() const {
        for (QWidget* d : _f->win->findChildren<QWidget*>(QStringLiteral("orderDetail")))
            if (d->isVisible() && !ui::isDiscarded(d)) return static_cast<OrderDetailScreen*>(d)->orderId();
        return {};
    }

    std::unique_ptr<BoardFixture> _f;
};

QTEST_MAIN(TestOrdersTab)
#include "tst_orderstab.moc"
