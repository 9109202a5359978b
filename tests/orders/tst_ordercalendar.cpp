// The phone calendar and the desktop week grid against the development server, on the week of
// Wednesday 16 December 2026 in Tashkent: the two reads and their queries, cancelled orders left
// out, the strip's counts, the day list and the undated chip, a load that stands only when both
// reads answer, the week moves, the grid's hour rows and chips, the day handed to the pane, and
// two quick week moves of which only the last answer counts.
#include "BoardFixture.h"
#include "Scripts.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderDays.h"
#include "orders/calendar/OrdersCalendar.h"
#include "orders/calendar/OrdersWeekGrid.h"
#include "orders/calendar/WeekChip.h"
#include "orders/cards/OrderTile.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Spinner.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

const QDate _wednesday(2026, 12, 16);

QJsonArray _calendarOrders() {
    return QJsonArray{
        order("c1", "pending", "2026-12-14T05:00:00.000Z", {{"deliveryTimeSlot", "14:00-16:00"}}),
        order("c2", "confirmed", "2026-12-16T04:30:00.000Z"),
        order("c3", "pending", "2026-12-15T19:00:00.000Z"), // Wednesday at midnight
        order("c4", "in_delivery", "2026-12-16T16:00:00.000Z", {{"deliveryTimeSlot", "21:00-22:00"}}),
        order("c5", "cancelled", "2026-12-16T06:00:00.000Z", {{"deliveryTimeSlot", "11:00"}}),
        order("c6", "pending", "2026-12-20T18:30:00.000Z"), // Sunday 23:30
        order("c7", "pending", "2026-12-20T19:00:00.000Z"), // the next Monday at midnight
        order("c8", "pending"),
        order("c9", "delivered"),
        order("c10", "pending", "2026-12-31T07:00:00.000Z", {{"deliveryTimeSlot", "12:00-13:00"}}),
        order("c11", "confirmed", "2027-01-01T05:00:00.000Z"),
    };
}

QStringList _ids(const QList<QJsonObject>& orders) {
    QStringList out;
    for (const QJsonObject& o : orders)
        out << o.value("id").toString();
    return out;
}

} // namespace

class TestOrderCalendar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<BoardFixture>();
        QVERIFY(_f->start(_calendarOrders()));
        Clock::setForTests(QDateTime(_wednesday, QTime(12, 0)));
        _days.clear();
    }
    void cleanup() {
        _f.reset();
        Clock::reset();
    }

    void phoneReadsTheWeekAndTheUndated() {
        OrdersCalendar* c = _phone();
        QVERIFY(c);
        QCOMPARE(_f->gets().size(), 2);
        QList<QMap<QString, QString>> queries{_f->gets().at(0).query, _f->gets().at(1).query};
        QVERIFY(queries.contains(QMap<QString, QString>{{"deliveryDateFrom", "2026-12-13T19:00:00.000Z"},
                                                        {"deliveryDateTo", "2026-12-20T18:59:59.999Z"},
                                                        {"limit", "100"}}));
        QVERIFY(queries.contains(
            QMap<QString, QString>{{"noDate", "true"}, {"openOnly", "true"}, {"limit", "50"}}));
        QCOMPARE(_ids(c->weekOrders()), (QStringList{"c1", "c2", "c3", "c4", "c6"}));
        QCOMPARE(_ids(c->undatedOrders()), QStringList{"c8"});
        QCOMPARE(c->countOn(_wednesday), 3);
        QCOMPARE(c->countOn(QDate(2026, 12, 20)), 1);
        QCOMPARE(c->day(), _wednesday);
        // Wednesday's cards by their slot text, else their date's text.
        QCOMPARE(_ids(c->listed()), (QStringList{"c3", "c2", "c4"}));
        QCOMPARE(_tiles(c), (QStringList{"c3", "c2", "c4"}));
        auto* chip = ut::findByName<ui::Chip>(c, "calendarNoDate");
        QCOMPARE(chip->text(), kestrova::tr("no_date") + QStringLiteral(" \u00B7 1"));
        // The chip lists the undated orders; a day takes it back.
        QVERIFY(ut::click(chip));
        QVERIFY(ut::waitUntil([&] { return _tiles(c) == QStringList{"c8"}; }));
        QVERIFY(c->undatedShown() && chip->isSelected());
        auto* strip = ut::findByName(c, "calendarStrip");
        QVERIFY(ut::click(strip, QPoint(strip->width() / 14, strip->height() / 2)));
        QVERIFY(ut::waitUntil([&] { return _tiles(c) == QStringList{"c1"}; }));
        QVERIFY(!c->undatedShown() && !chip->isSelected());
        QCOMPARE(c->day(), QDate(2026, 12, 14));
        QCOMPARE(_f->gets().size(), 2); // a day is picked without a load
    }

    // Either read failing keeps both lists as they were.
    void phoneLoadStandsOnlyWhenBothAnswer() {
        OrdersCalendar* c = _phone();
        _f->app->server().withData([](dev::DevServer& s) {
            s.insert("org1", "orders", order("c12", "pending"));
            return true;
        });
        _f->app->server().script("GET", "/orders", answerScript(500, QJsonObject{{"message", "down"}}, 1));
        // Both past the cache, so that each reaches the service.
        await(Offline::instance().clearCache());
        await(c->load());
        QVERIFY(c->failed());
        QCOMPARE(_ids(c->undatedOrders()), QStringList{"c8"});
        QCOMPARE(c->weekOrders().size(), 5);
        await(Offline::instance().clearCache());
        await(c->load());
        QVERIFY(!c->failed());
        QCOMPARE(_ids(c->undatedOrders()), (QStringList{"c8", "c12"}));
    }

    void phoneWeekMovesAndTheDetail() {
        OrdersCalendar* c = _phone();
        QVERIFY(ut::click(ut::findByName(c, "calendarNext")));
        QVERIFY(ut::waitUntil([&] { return !c->loading() && _f->gets().size() == 4; }));
        QCOMPARE(c->week(), QDate(2026, 12, 21).startOfDay());
        QCOMPARE(c->day(), QDate(2026, 12, 21));
        QCOMPARE(ut::textOf(ut::findByName(c, "calendarRange")), QStringLiteral("21.12 - 27.12"));
        QCOMPARE(_ids(c->weekOrders()), QStringList{"c7"});
        QVERIFY(ut::waitUntil([&] { return _tiles(c) == QStringList{"c7"}; }));
        // The card opens the order's page; closing it reads the week again.
        QVERIFY(ut::click(ut::findByName(c, "orderTile")));
        QVERIFY(ut::waitUntil([&] { return _f->detail() != nullptr; }));
        QCOMPARE(_f->detail()->orderId(), QStringLiteral("c7"));
        _f->nav->pop();
        QVERIFY(ut::waitUntil([&] { return _f->gets().size() == 6 && !c->loading(); }));
        // The range button is back to this week and today.
        QVERIFY(ut::click(ut::findByName(c, "calendarRange")));
        QVERIFY(ut::waitUntil([&] { return _f->gets().size() == 8 && !c->loading(); }));
        QCOMPARE(c->day(), _wednesday);
        QCOMPARE(c->weekOrders().size(), 5);
    }

    // A day lists its orders by their time of day, not by the text of their slot.
    void phoneDayByTimeOfDay() {
        _f->app->server().withData([](dev::DevServer& s) {
            s.insert(
                "org1", "orders",
                order("t1", "pending", "2026-12-17T09:00:00.000Z", {{"deliveryTimeSlot", "14:00-16:00"}}));
            s.insert(
                "org1", "orders",
                order("t2", "pending", "2026-12-17T04:00:00.000Z", {{"deliveryTimeSlot", "9:00-10:00"}}));
            s.insert("org1", "orders", order("t3", "confirmed", "2026-12-17T06:30:00.000Z")); // 11:30
            return true;
        });
        OrdersCalendar* c = _phone();
        c->pickDay(QDate(2026, 12, 17));
        QCOMPARE(_ids(c->listed()), (QStringList{"t2", "t3", "t1"}));
        QVERIFY(ut::waitUntil([&] { return _tiles(c) == QStringList{"t2", "t3", "t1"}; }));
    }

    // A load overtaken by a newer one (two quick week moves, the first answering first) neither
    // ends the loading nor shows the empty text of a week it does not hold.
    void phoneOvertakenLoad() {
        OrdersCalendar* c = _phone();
        const qsizetype before = _f->gets().size();
        _f->app->server().script("GET", "/orders", delayScript(800, 2));
        _f->app->server().script("GET", "/orders", delayScript(6000, 2));
        c->shift(1);
        QVERIFY(ut::waitUntil([&] { return _f->gets().size() == before + 2; }));
        c->shift(1);
        QVERIFY(ut::waitUntil([&] {
            const auto gets = _f->gets();
            return gets.size() == before + 4 && gets.at(before).status == 200 &&
                   gets.at(before + 1).status == 200;
        }));
        ut::settle();
        QVERIFY(c->loading());
        QWidget* empty = _shown(c, "calendarEmpty");
        QVERIFY(empty);
        QVERIFY(dynamic_cast<ui::Spinner*>(empty));
        QVERIFY(ut::waitUntil([&] { return !c->loading(); }, 20000));
        QCOMPARE(c->week(), QDate(2026, 12, 28).startOfDay());
        QCOMPARE(_ids(c->weekOrders()), (QStringList{"c10", "c11"}));
    }

    void gridRowsChipsAndThePane() {
        OrdersWeekGrid* g = _grid();
        QVERIFY(g);
        QCOMPARE(_f->gets().size(), 1);
        QCOMPARE(_f->gets().first().query,
                 (QMap<QString, QString>{{"deliveryDateFrom", "2026-12-13T19:00:00.000Z"},
                                         {"deliveryDateTo", "2026-12-20T18:59:59.999Z"},
                                         {"limit", "100"}}));
        QCOMPARE(_ids(g->weekOrders()), (QStringList{"c1", "c2", "c3", "c4", "c6"}));
        // Sunday's 23:30 and the 21:00 slot add their rows; the midnight order has the first.
        QCOMPARE(g->plan().hours, (QList<int>{-1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 23}));
        // Today's orders went to the pane as soon as the week arrived: no hour first.
        QCOMPARE(_days.size(), 1);
        QCOMPARE(_days.first().first, _wednesday);
        QCOMPARE(_ids(_days.first().second), (QStringList{"c3", "c2", "c4"}));
        // Monday's 14:00 cell holds c1's chip; a tap opens it.
        const QList<int>& heights = g->body()->rowHeights();
        int top = 0;
        for (int r = 0; r < 6; ++r)
            top += heights.at(r);
        const QRect chip = g->body()->chipRect(0);
        QCOMPARE(chip.top(), top + 4);
        QVERIFY(chip.left() >= OrdersWeekGrid::hourLabelWidth);
        QVERIFY(chip.right() <
                OrdersWeekGrid::hourLabelWidth + (g->body()->width() - OrdersWeekGrid::hourLabelWidth) / 7);
        QVERIFY(ut::click(g->body(), chip.center()));
        QCOMPARE(_ids(_f->opened), QStringList{"c1"});
        QVERIFY(ut::waitUntil([&] { return _f->detail() != nullptr; }));
        _f->nav->pop();
        QVERIFY(ut::waitUntil([&] { return _f->detail() == nullptr; }));
        QVERIFY(g->body()->chipRect(4).isValid()); // c6, Sunday at 23:30
        // Picking a day hands it to the pane from what is held.
        auto* days = ut::findByName(g, "gridDays");
        QVERIFY(ut::click(days, QPoint(64 + (days->width() - 64) / 14, days->height() / 2)));
        QCOMPARE(_days.size(), 2);
        QCOMPARE(_days.last().first, QDate(2026, 12, 14));
        QCOMPARE(_ids(_days.last().second), QStringList{"c1"});
        QCOMPARE(_f->gets().size(), 1);
    }

    // A card too narrow for its time and number on one line puts the number under the time; only
    // the customer's name is shortened, never the time, the number or the money.
    void gridCardLaysItsValuesOnLines_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("narrow") << 100 << true;
        QTest::newRow("wide") << 240 << false;
    }
    void gridCardLaysItsValuesOnLines() {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        const QJsonObject o = order("x1", "confirmed", "2026-12-16T05:00:00.000Z",
                                    {{"number", "ORD-001201"},
                                     {"deliveryTimeSlot", "10:00-12:00"},
                                     {"customerName", "Нигора Абдуллаева"},
                                     {"total", 1250000}});
        const orders::ChipLayout c = orders::layChip(o, width);
        QCOMPARE(c.time, QStringLiteral("10:00"));
        QCOMPARE(c.number, QStringLiteral("\u21161201"));
        QCOMPARE(c.money, formatMoney(1250000.0, Session::instance().currency()));
        QCOMPARE(c.stacked, stacked);
        QCOMPARE(c.customer.endsWith(QChar(0x2026)), stacked);
        QVERIFY(QFontMetrics(theme().text.labelSmall.font()).horizontalAdvance(c.customer) <= width - 10);
        QCOMPARE(c.height, orders::layChip(o, 240).height + (stacked ? 16 : 0));
    }

    // In a narrow grid the days keep the width of their cards' values and scroll sideways, the
    // headings with them.
    void gridNarrowKeepsCardValuesWhole() {
        OrdersWeekGrid* g = _grid(560);
        QVERIFY(g);
        const QFontMetrics title(theme().text.labelMedium.withWeight(700).font());
        const QFontMetrics money(moneyStyle(12).font());
        const QList<QJsonObject>& week = g->weekOrders();
        QCOMPARE(week.size(), 5);
        for (int i = 0; i < week.size(); ++i) {
            const int inner = g->body()->chipRect(i).width() - 10;
            const orders::ChipLayout c = orders::layChip(week.at(i), inner + 10);
            QVERIFY2(title.horizontalAdvance(c.time) + 11 <= inner, qPrintable(c.time));
            QVERIFY2(title.horizontalAdvance(c.number) <= inner, qPrintable(c.number));
            QVERIFY2(money.horizontalAdvance(c.money) <= inner, qPrintable(c.money));
        }
        auto* scroll = ut::findByName<QScrollArea>(g, "gridScroll");
        QScrollBar* bar = scroll->horizontalScrollBar();
        QVERIFY(ut::waitUntil([bar] { return bar->isVisible() && bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        // Sunday's heading, at the right end, picks Sunday; its card opens its order.
        auto* days = ut::findByName(g, "gridDays");
        const int sunday = scroll->viewport()->width() - 20;
        QVERIFY(ut::click(days, QPoint(sunday, days->height() / 2)));
        QCOMPARE(_days.last().first, QDate(2026, 12, 20));
        const QRect chip = g->body()->chipRect(4); // c6, Sunday at 23:30, in the last row
        const QPoint at = g->body()->mapTo(scroll->widget(), chip.center());
        scroll->ensureVisible(at.x(), at.y());
        QVERIFY(ut::click(g->body(), chip.center()));
        QCOMPARE(_ids(_f->opened), QStringList{"c6"});
    }

    void gridTwoQuickWeekMovesOnlyTheLastAnswer() {
        OrdersWeekGrid* g = _grid();
        _f->app->server().script("GET", "/orders", delayScript(600));
        g->shift(1);
        g->shift(1);
        QVERIFY(ut::waitUntil([&] {
            const auto gets = _f->gets();
            return gets.size() == 3 && gets.at(1).status == 200 && gets.at(2).status == 200 && !g->loading();
        }));
        ut::settle();
        QCOMPARE(g->week(), QDate(2026, 12, 28).startOfDay());
        QCOMPARE(_ids(g->weekOrders()), (QStringList{"c10", "c11"}));
        QCOMPARE(OrdersWeekGrid::rangeText(g->week().date()),
                 orders::dayMonth(QDate(2026, 12, 28)) + QStringLiteral(" \u2013 ") +
                     orders::dayMonth(QDate(2027, 1, 3)) + QStringLiteral(" 2027"));
        // The chosen day stays; the today button brings this week and today's list back.
        QCOMPARE(g->day(), _wednesday);
        QCOMPARE(_days.size(), 1);
        QVERIFY(ut::click(ut::findByName(g, "gridToday")));
        QVERIFY(ut::waitUntil([&] { return _days.size() == 2; }));
        QCOMPARE(_ids(_days.last().second), (QStringList{"c3", "c2", "c4"}));
        QCOMPARE(OrdersWeekGrid::rangeText(g->week().date()), QStringLiteral("14\u2013") +
                                                                  orders::dayMonth(QDate(2026, 12, 20)) +
                                                                  QStringLiteral(" 2026"));
    }

private:
    OrdersCalendar* _phone() {
        OrdersCalendar* c = _f->show<OrdersCalendar>(
            420, std::function<OrdersCalendar*()>([] { return new OrdersCalendar; }));
        if (!c || !ut::waitUntil([c] { return !c->loading(); })) return nullptr;
        ut::settle();
        return c;
    }
    OrdersWeekGrid* _grid(int width = 1400) {
        BoardFixture* f = _f.get();
        auto* days = &_days;
        OrdersWeekGrid* g = f->show<OrdersWeekGrid>(
            width, std::function<OrdersWeekGrid*()>([f, days] {
                return new OrdersWeekGrid({}, f->opener(),
                                          [days](const QDate& d, const QList<QJsonObject>& orders) {
                                              days->append({d, orders});
                                          });
            }));
        if (!g || !ut::waitUntil([g] { return !g->loading(); })) return nullptr;
        ut::settle();
        return g;
    }
    static QWidget* _shown(QWidget* root, const QString& name) {
        for (QWidget* w : root->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // The shown cards from the top down.
    static QStringList _tiles(QWidget* root) {
        QList<std::pair<int, QString>> shown;
        // By name: the cards have no meta-object of their own.
        for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("orderTile")))
            if (auto* t = dynamic_cast<OrderTile*>(w); t && t->isVisible())
                shown.append({t->mapTo(root, QPoint(0, 0)).y(), t->order().value("id").toString()});
        std::stable_sort(shown.begin(), shown.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList out;
        for (const auto& [y, id] : shown)
            out << id;
        return out;
    }

    std::unique_ptr<BoardFixture> _f;
    QList<std::pair<QDate, QList<QJsonObject>>> _days;
};

int main(int argc, char** argv) {
    // The shop's zone for the whole process, before anything reads the local time.
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestOrderCalendar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ordercalendar.moc"
