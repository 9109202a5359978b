// The orders board against the development server in a test host window: what it asks for and
// how it lays the columns out at 1,000 and 1,600, a card dragged with the mouse to another column
// (moved, refused and put back, queued without network, refused on its own column, and kept with
// its order opened when it would be delivered with money due), Escape and focus loss, the edge
// scroll, a tap, and the refresh that waits for the drag to end.
#include "BoardFixture.h"
#include "Scripts.h"

#include "core/Offline.h"
#include "core/Tr.h"
#include "orders/board/KanbanColumns.h"
#include "orders/board/KanbanViews.h"
#include "orders/board/OrdersKanban.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// The pending orders are listed out of date order so that the sorting shows: b3, b1, b2. b4 has
// 300000 - 100000 = 200000 still due, which the delivery case relies on. Six orders give five
// cards, because b6 has no column.
QJsonArray _boardOrders() {
    return QJsonArray{
        order("b1", "pending", "2026-12-18T06:00:00.000Z"),
        order("b2", "pending"), // undated: last
        order("b3", "pending", "2026-12-16T06:00:00.000Z"),
        order("b4", "confirmed", "2026-12-17T06:00:00.000Z",
              {{"total", 300000}, {"paymentStatus", "partial"},
               {"payments", QJsonArray{QJsonObject{{"amount", 100000}, {"status", "completed"}}}}}),
        order("b5", "in_delivery", "2026-12-17T08:00:00.000Z"),
        order("b6", "returned", "2026-12-17T08:00:00.000Z"), // in no column
    };
}

// Keeps the order of the cards, so comparing the result checks the sorting as well as the
// membership.
QStringList _ids(KanbanColumn* column) {
    QStringList out;
    for (KanbanCard* c : column->cards()) out << c->orderId();
    return out;
}

} // namespace

// Each case, and each data row, gets its own server, window and board through init(). A drag runs
// through the helpers at the end in a fixed order: _board, _card, _hold, _moveOver, _release.
// Mouse events go to the card itself during the whole drag.
class TestOrderBoard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<BoardFixture>();
        // The orders are on the server before a board exists, because the board's first load reads
        // them.
        QVERIFY(_f->start(_boardOrders()));
    }
    // Qt Test calls this after a failed case too, so the next one still starts from nothing.
    void cleanup() { _f.reset(); }

    void columnsAndWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("column");
        QTest::addColumn<bool>("scrolls");
        // Five columns of 264 need 1320 pixels, more than the window has, so the board scrolls
        // sideways.
        QTest::newRow("1,000: the narrowest column, scrolling") << 1000 << 264.0 << true;
        // 5 × 305.6 = 1528, which leaves 72 pixels of the 1,600 for what surrounds the columns.
        QTest::newRow("1,600: five fit") << 1600 << 305.6 << false;
    }
    void columnsAndWidths() {
        QFETCH(int, width);
        QFETCH(double, column);
        QFETCH(bool, scrolls);
        OrdersKanban* b = _board(width, QStringLiteral("  "));
        QCOMPARE(b->columnWidth(), column);
        // The computed width is fractional but a widget's is whole: 305.6 becomes 305.
        QCOMPARE(b->column("pending")->width(), int(column));
        QCOMPARE(b->scroller()->horizontalScrollBar()->maximum() > 0, scrolls);
        // A search of spaces asks without "q".
        QCOMPARE(_f->gets().size(), 1);
        // The whole map is compared, so an empty "q" would fail here.
        QCOMPARE(_f->gets().first().query, (QMap<QString, QString>{{"limit", "200"}}));
        QCOMPARE(_ids(b->column("pending")), (QStringList{"b3", "b1", "b2"}));
        QCOMPARE(_ids(b->column("confirmed")), QStringList{"b4"});
        QCOMPARE(_ids(b->column("delivered")), QStringList{});
        int cards = 0;
        // 3 pending, 1 confirmed and 1 in delivery make 5; the returned order is the one left out.
        for (const char* s : {"pending", "confirmed", "in_delivery", "delivered", "cancelled"})
            cards += int(b->column(s)->cards().size());
        QCOMPARE(cards, 5);
    }

    void searchReloads() {
        OrdersKanban* b = _board(1600);
        b->setSearch(QStringLiteral(" ORD-b4 "));
        // The request count is part of the condition because loading() alone may be false before
        // the new request has started.
        QVERIFY(ut::waitUntil([&] { return _f->gets().size() == 2 && !b->loading(); }));
        QVERIFY(ut::waitUntil([&] { return b->orders().size() == 1; }));
        QCOMPARE(_f->gets().last().query.value("q"), QStringLiteral("ORD-b4"));
        // Only the ends' spaces change: it asks again, with the same "q".
        b->setSearch(QStringLiteral("ORD-b4"));
        QVERIFY(ut::waitUntil([&] { return _f->gets().size() == 3; }));
        QCOMPARE(_f->gets().last().query.value("q"), QStringLiteral("ORD-b4"));
    }

    void failedLoadShowsTheMessage() {
        // Scripted before the board is made, so that its first load meets the failure.
        _f->app->server().script("GET", "/orders", answerScript(500, QJsonObject{{"message", "down"}}));
        // Does not wait in the helper, since no rows are going to come.
        OrdersKanban* b = _board(1600, {}, false);
        QVERIFY(ut::waitUntil([&] { return !b->loading(); }));
        QVERIFY(b->failed());
        QVERIFY(ut::findByName(_f->win.get(), "kanbanMessage")->isVisible());
        QVERIFY(!b->scroller()->isVisible());
    }

    // What each drop sends, where the card ends, and what the board says.
    void drops_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("script"); // "", "refuse", "drop"
        // lit and sent part ways in one row: b4 lights the delivered column while it is held
        // there, but letting go sends nothing.
        QTest::addColumn<bool>("lit");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("endsIn");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("opens");
        QTest::newRow("moved") << "b1" << "confirmed" << "" << true << true << "confirmed" << "" << false;
        // The card is expected back in pending, and the service's own text is what the toast
        // shows.
        QTest::newRow("refused: back with the message") << "b1" << "confirmed" << "refuse" << true << true << "pending"
                                                        << "Нельзя изменить статус" << false;
        // Without an answer the move is kept on the board and the change waits in the offline
        // queue, so no error is shown.
        QTest::newRow("no answer: stays and is queued") << "b1" << "in_delivery" << "drop" << true << true
                                                        << "in_delivery" << "" << false;
        QTest::newRow("its own column: nothing") << "b1" << "pending" << "" << false << false << "pending" << ""
                                                 << false;
        // 200000 is still due on b4, so the drop sends no PATCH, the card stays in confirmed and
        // the order opens. The toast column holds a translation key here.
        QTest::newRow("delivered with money due: opens the order") << "b4" << "delivered" << "" << true << false
                                                                   << "confirmed" << "orders_due_before_done" << true;
        QTest::newRow("delivered and paid") << "b5" << "delivered" << "" << true << true << "delivered" << "" << false;
    }
    void drops() {
        QFETCH(QString, id);
        QFETCH(QString, to);
        QFETCH(QString, script);
        QFETCH(bool, lit);
        QFETCH(bool, sent);
        QFETCH(QString, endsIn);
        QFETCH(QString, toast);
        QFETCH(bool, opens);
        if (script == u"refuse")
            _f->app->server().script("PATCH", "/orders/" + id,
                                     answerScript(422, QJsonObject{{"message", "Нельзя изменить статус"}}, 1));
        if (script == u"drop") _f->app->server().script("PATCH", "/orders/" + id, dropScript());
        OrdersKanban* b = _board(1600);
        // Taken before the drag; the loop at the end compares the other orders with it.
        const QList<QJsonObject> before = b->orders();
        KanbanCard* card = _card(b, id);
        QVERIFY(_hold(b, card));
        QVERIFY(ut::findByName(b, "kanbanGhost"));
        KanbanColumn* target = b->column(to);
        _moveOver(card, target);
        // The card's own column does not count as a target, so neither the board's hover nor the
        // column's light is set for it.
        QCOMPARE(b->hover().has_value(), lit);
        QCOMPARE(target->lit(), lit);
        _release(card, target);
        // The drag is over as soon as the button is released, before any answer to the PATCH.
        QVERIFY(!b->dragging() && !b->hover());

        if (sent) {
            QVERIFY(ut::waitUntil([&] { return !_f->patches(id).isEmpty(); }));
            QCOMPARE(_f->patches(id).first().object(), (QJsonObject{{"status", to}}));
        } else {
            // The next load is the request that would follow a PATCH sent at the drop.
            const int gets = int(_f->gets().size());
            ui::spawn(b->load());
            // Once this later request is in the log, a PATCH sent at the drop would be there too;
            // checking straight after the release could pass too early.
            QVERIFY(ut::waitUntil([&] { return _f->gets().size() > gets; }));
            QVERIFY(_f->patches(id).isEmpty());
        }
        // Waits for the refusal first, so that the column check below sees the card after it was
        // put back.
        if (script == u"refuse") QVERIFY(ut::waitUntil([&] { return _f->toasts()->isError(); }));
        if (script == u"drop") {
            QVERIFY(ut::waitUntil([] { return !Offline::instance().queue().isEmpty(); }));
            const QJsonObject queued = Offline::instance().queue().first();
            // The queue must hold all that is needed to send the change later: method, path and
            // body.
            QCOMPARE(queued.value("method").toString(), QStringLiteral("PATCH"));
            QCOMPARE(queued.value("path").toString(), "/orders/" + id);
            QCOMPARE(queued.value("body").toObject(), (QJsonObject{{"status", to}}));
        }
        QVERIFY(ut::waitUntil([&] { return _ids(b->column(endsIn)).contains(id); }));
        if (toast.isEmpty()) {
            // A toast without an error is allowed here; the failure would be an error toast.
            QVERIFY(!_f->toasts()->isShowing() || !_f->toasts()->isError());
        } else {
            // The prefix tells a translation key from a literal message of the service.
            const QString text = toast.startsWith("orders_") ? kestrova::tr(toast) : toast;
            QCOMPARE(_f->toasts()->text(), text);
        }
        QCOMPARE(!_f->opened.isEmpty(), opens);
        if (opens) {
            // opened is filled by the callback that _board() hands to the board.
            QCOMPARE(_f->opened.first().value("id").toString(), id);
            QVERIFY(ut::waitUntil([&] { return _f->detail() != nullptr; }));
            QCOMPARE(_f->detail()->orderId(), id);
        }
        // Every other order is as it was.
        for (const QJsonObject& o : before) {
            if (o.value("id").toString() == id) continue;
            // Compares whole objects and ignores their position, since a move may reorder the
            // list.
            bool same = false;
            for (const QJsonObject& now : b->orders()) same = same || now == o;
            QVERIFY2(same, qPrintable(o.value("id").toString()));
        }
    }

    // A refresh that lands between the move and its refusal is kept: only the moved order goes back.
    void refusalAfterARefresh() {
        OrdersKanban* b = _board(1600);
        dev::Script slow = answerScript(422, QJsonObject{{"message", "Нет"}}, 1);
        // Holds the refusal back for 400 ms, which leaves time for the refresh to land while the
        // move is still unanswered.
        slow.delayMs = 400;
        _f->app->server().script("PATCH", "/orders/b1", slow);
        _f->app->server().withData([](dev::DevServer& s) {
            // Changes b3 on the server behind the board's back, so that only a fresh load can show
            // it as confirmed.
            QJsonObject b3 = *s.get("org1", "orders", "b3");
            b3.insert("status", "confirmed");
            return s.put("org1", "orders", b3);
        });
        KanbanCard* card = _card(b, "b1");
        QVERIFY(_hold(b, card));
        _moveOver(card, b->column("in_delivery"));
        _release(card, b->column("in_delivery"));
        // Read past the cache, as a refresh after another screen's change would.
        await(Offline::instance().clearCache());
        ui::spawn(b->load());
        // The order of the waits matters: the refreshed b3 must be visible before the refusal
        // arrives, or the case would not cover the overlap.
        QVERIFY(ut::waitUntil([&] { return _ids(b->column("confirmed")).contains("b3"); }));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == u"Нет"; }));
        QVERIFY(ut::waitUntil([&] { return _ids(b->column("pending")).contains("b1"); }));
        // Restoring the whole list from before the move would have put b3 back in pending as well.
        QVERIFY(_ids(b->column("confirmed")).contains("b3"));
    }

    // A refresh sent before a move's change answers with the order as it was then: it lands
    // after the move and must not put the card back.
    void aRefreshSentBeforeAMoveKeepsTheCard() {
        OrdersKanban* b = _board(1600);
        dev::Script stale = answerScript(200, QJsonObject{{"data", _boardOrders()}}, 1);
        // Long enough for the press, the drag and the PATCH to finish before this answer arrives
        // with b1 still pending.
        stale.delayMs = 2500;
        _f->app->server().script("GET", "/orders", stale);
        // Read past the cache, as a refresh after another screen's change would.
        await(Offline::instance().clearCache());
        const int gets = int(_f->gets().size());
        bool landed = false;
        // The board and the flag are parameters, not captures: a coroutine copies its parameters
        // into its frame, while captures live in the lambda object, which is gone after this
        // statement although the load still runs.
        ui::spawn([](OrdersKanban* b, bool* landed) -> QCoro::Task<> {
            auto loading = b->load();
            co_await std::move(loading);
            *landed = true;
        }(b, &landed));
        // The refresh must be on its way before the drag starts, otherwise it would not be older
        // than the move.
        QVERIFY(ut::waitUntil([&] { return _f->gets().size() > gets; }));
        KanbanCard* card = _card(b, "b1");
        QVERIFY(_hold(b, card));
        _moveOver(card, b->column("confirmed"));
        _release(card, b->column("confirmed"));
        QVERIFY(ut::waitUntil([&] { return _f->patches("b1").size() == 1; }));
        // Only now has the stale answer been handled; checking earlier would prove nothing.
        QVERIFY(ut::waitUntil([&] { return landed; }));
        for (const QJsonObject& o : b->orders())
            if (o.value("id").toString() == u"b1")
                QCOMPARE(o.value("status").toString(), QStringLiteral("confirmed"));
        ut::settle();
        // Checks the column too: the order's data and the card drawn from it could disagree.
        QVERIFY(_ids(b->column("confirmed")).contains("b1"));
        // The next refresh, sent after the move, shows the order as the service has it.
        _f->app->server().withData([](dev::DevServer& s) {
            // The server now holds a third status, neither the old one nor the one dropped on.
            // Seeing it proves that the move does not shield the order from later refreshes.
            QJsonObject b1 = *s.get("org1", "orders", "b1");
            b1.insert("status", "in_delivery");
            return s.put("org1", "orders", b1);
        });
        await(Offline::instance().clearCache());
        ui::spawn(b->load());
        QVERIFY(ut::waitUntil([&] { return _ids(b->column("in_delivery")).contains("b1"); }));
    }

    void overAColumnAndAwayAgain() {
        OrdersKanban* b = _board(1600);
        KanbanCard* card = _card(b, "b1");
        QVERIFY(_hold(b, card));
        _moveOver(card, b->column("cancelled"));
        QCOMPARE(b->hover(), std::optional<QString>("cancelled"));
        // Above the columns, over nothing: the light goes, and letting go there changes nothing.
        QTest::mouseMove(card, card->mapFromGlobal(b->mapToGlobal(QPoint(b->width() / 2, 2))));
        QVERIFY(!b->hover());
        // Released at the same point above the columns, so there is no target at the moment of the
        // drop.
        QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(b->mapToGlobal(QPoint(b->width() / 2, 2))));
        QVERIFY(!b->dragging());
        // The ghost may be either deleted or merely hidden by now.
        QVERIFY(!ut::findByName(b, "kanbanGhost") || !ut::findByName(b, "kanbanGhost")->isVisible());
        const int gets = int(_f->gets().size());
        ui::spawn(b->load());
        // A later request in the log shows that no PATCH was sent before it.
        QVERIFY(ut::waitUntil([&] { return _f->gets().size() > gets; }));
        QVERIFY(_f->patches("b1").isEmpty());
    }

    void escapeOrFocusLossEndsTheDrag_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("the window loses focus") << false;
    }
    void escapeOrFocusLossEndsTheDrag() {
        QFETCH(bool, escape);
        OrdersKanban* b = _board(1600);
        KanbanCard* card = _card(b, "b1");
        QVERIFY(_hold(b, card));
        _moveOver(card, b->column("confirmed"));
        QVERIFY(b->hover());
        if (escape) {
            // The key goes to the card, which is the widget that took the press.
            QTest::keyClick(card, Qt::Key_Escape);
        } else {
            // Sent straight to the window, so the case does not depend on how the platform moves
            // the focus.
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(_f->win.get(), &deactivate);
        }
        // The drag must have ended while the button is still down.
        QVERIFY(!b->dragging() && !b->hover());
        // The release that follows drops nothing.
        _release(card, b->column("confirmed"));
        const int gets = int(_f->gets().size());
        ui::spawn(b->load());
        QVERIFY(ut::waitUntil([&] { return _f->gets().size() > gets; }));
        QVERIFY(_f->patches("b1").isEmpty());
        QVERIFY(_ids(b->column("pending")).contains("b1"));
    }

    void heldAtTheEdgeTheColumnsScroll() {
        // At 1,000 the columns do not fit, so there is something to scroll.
        OrdersKanban* b = _board(1000);
        QScrollBar* bar = b->scroller()->horizontalScrollBar();
        QCOMPARE(bar->value(), 0);
        KanbanCard* card = _card(b, "b1");
        QVERIFY(_hold(b, card));
        // Ten pixels inside the right edge, halfway down.
        const QPoint edge(b->width() - 10, b->height() / 2);
        QTest::mouseMove(card, card->mapFromGlobal(b->mapToGlobal(edge)));
        // The mouse does not move during this wait: holding it still at the edge is enough to
        // scroll to the very end.
        QVERIFY(ut::waitUntil([&] { return bar->value() == bar->maximum(); }));
        // Away from the edge it stops; the column under the pointer is lit.
        QTest::mouseMove(card, card->mapFromGlobal(b->mapToGlobal(QPoint(b->width() / 2, b->height() / 2))));
        const int stopped = bar->value();
        QVERIFY(b->hover());
        // Which column lies under the middle depends on how far the board has scrolled, so the
        // target is taken from hover(), which the line above has shown to be set.
        _release(card, b->column(*b->hover()));
        // Neither the move away nor the drop may scroll the board any further.
        QCOMPARE(bar->value(), stopped);
    }

    void aTapOpensTheOrder() {
        OrdersKanban* b = _board(1600);
        // A click lets go before the press has lasted long enough for a drag, so the card opens
        // its order instead.
        QVERIFY(ut::click(_card(b, "b4")));
        QVERIFY(!b->dragging());
        QCOMPARE(_f->opened.size(), 1);
        QCOMPARE(_f->opened.first().value("id").toString(), QStringLiteral("b4"));
        QVERIFY(ut::waitUntil([&] { return _f->detail() != nullptr; }));
    }

    void noRefreshWhileDragging() {
        OrdersKanban* b = _board(1600);
        // Shortened so that three ticks pass in about 120 ms.
        b->refreshTimer()->setInterval(40);
        const int gets = int(_f->gets().size());
        KanbanCard* card = _card(b, "b1");
        QVERIFY(_hold(b, card));
        const int ticks = b->ticks();
        // The ticks go on during the drag, which proves the timer is running; the unchanged
        // request count is then due to the drag and not to a stopped timer.
        QVERIFY(ut::waitUntil([&] { return b->ticks() >= ticks + 3; }));
        QCOMPARE(int(_f->gets().size()), gets);
        // Let go over nothing: the next tick loads.
        QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(b->mapToGlobal(QPoint(b->width() / 2, 2))));
        QVERIFY(ut::waitUntil([&] { return int(_f->gets().size()) > gets; }));
    }

    void moreThan200OnlyTheFirst() {
        QJsonArray many;
        // The ids run from 0 to 204, so the last one kept must be 199.
        for (int i = 0; i < 205; ++i) many.append(order(QString::number(i), "pending"));
        _f->app->server().script("GET", "/orders", answerScript(200, many, 1));
        OrdersKanban* b = _board(1600);
        QCOMPARE(b->orders().size(), 200);
        QCOMPARE(b->column("pending")->cards().size(), 200);
        QCOMPARE(b->orders().last().value("id").toString(), QStringLiteral("199"));
    }

private:
    // With waitForRows false the board is returned while its first load may still be running,
    // which the failure case needs. The search is passed at construction, so it belongs to the
    // first request.
    OrdersKanban* _board(int width, const QString& search = {}, bool waitForRows = true) {
        BoardFixture* f = _f.get();
        OrdersKanban* b = f->show<OrdersKanban>(
            width, std::function<OrdersKanban*()>([f, search] { return new OrdersKanban(search, f->opener()); }));
        if (!b) return nullptr;
        if (waitForRows) {
            ut::waitUntil([b] { return !b->loading(); });
            ut::settle();
        }
        return b;
    }
    // Looks through the five columns and gives null for an order without a card, such as b6;
    // _hold() turns that null into a failed check.
    static KanbanCard* _card(OrdersKanban* b, const QString& id) {
        for (const char* s : {"pending", "confirmed", "in_delivery", "delivered", "cancelled"})
            if (KanbanCard* c = b->column(s)->card(id)) return c;
        return nullptr;
    }
    // Presses the card and keeps the button down until the press has lasted long enough.
    static bool _hold(OrdersKanban* b, KanbanCard* card) {
        if (!card) return false;
        QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
        // No mouse movement is needed to start a drag; it begins after the press has been held,
        // well within the two seconds allowed.
        return ut::waitUntil([b] { return b->dragging().has_value(); }, 2000);
    }
    // Mouse positions are given relative to the card, even when the pointer is over another
    // column. The point is therefore turned into screen coordinates and back into the card's, and
    // may be negative or beyond its size.
    static QPoint _over(KanbanCard* card, QWidget* target) {
        return card->mapFromGlobal(target->mapToGlobal(QPoint(target->width() / 2, target->height() / 3)));
    }
    static void _moveOver(KanbanCard* card, QWidget* target) { QTest::mouseMove(card, _over(card, target)); }
    // Uses the same point as _moveOver(), so the drop lands where the pointer was last seen.
    static void _release(KanbanCard* card, QWidget* target) {
        QTest::mouseRelease(card, Qt::LeftButton, {}, _over(card, target));
    }

    // Made new in init() and released in cleanup(), so no board or server outlives its case.
    std::unique_ptr<BoardFixture> _f;
};

QTEST_MAIN(TestOrderBoard)

#include "tst_orderboard.moc"
