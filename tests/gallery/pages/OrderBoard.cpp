// The orders' board and calendars in a host window, on the week of Wednesday 16 December 2026:
// the board's five columns, the phone calendar with today's cards, and the week grid beside the
// day pane it fills. The orders come from the response cache of a folder of the gallery's own,
// as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <orders/board/OrdersKanban.h>
#include <orders/calendar/CalendarDates.h>
#include <orders/calendar/CalendarReads.h>
#include <orders/calendar/OrdersCalendar.h>
#include <orders/calendar/OrdersWeekGrid.h>
#include <orders/cards/DayOrders.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QBoxLayout>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Every date in the sample orders is an offset from this day, and the clock is set to it too.
// Moving it moves orders and "today" together, but another weekday would push some offsets out of
// the Monday to Sunday week.
const QDate _galleryBoardDay(2026, 12, 16);

// The hour and minute are local time and the result is UTC, so the text can carry another date
// than the day meant. At UTC+5, _galleryAt(0, 0, 0) gives 2026-12-15T19:00:00.000Z, which is
// midnight of the 16th locally.
QString _galleryAt(int dayOffset, int hour, int minute) {
    return QDateTime(_galleryBoardDay.addDays(dayOffset), QTime(hour, minute)).toUTC().toString(Qt::ISODateWithMs);
}

// An empty due date, a null slot or a null address leaves its key out altogether instead of
// storing null. _prepareOrderBoard() relies on this when it tells dated orders from undated ones
// by the presence of deliveryDate.
QJsonObject _galleryBoardOrder(const char* id, const char* number, const char* status, const QString& due,
                               const char* slot, const char* customer, const char* address, double total,
                               const char* payment, double paid) {
    QJsonObject o{{"id", id}, {"number", number}, {"status", status}, {"total", total}, {"paymentStatus", payment},
                  {"customerName", customer}};
    if (!due.isEmpty()) o.insert("deliveryDate", due);
    if (slot) o.insert("deliveryTimeSlot", slot);
    if (address) o.insert("deliveryAddress", address);
    // The array is always stored, empty when nothing was paid. A partial order gets one completed
    // payment: g1 has 100000 of 320000 paid, leaving 220000 due.
    QJsonArray payments;
    if (paid > 0) payments.append(QJsonObject{{"amount", paid}, {"status", "completed"}});
    o.insert("payments", payments);
    return o;
}

// Offsets -2 to 4 spread the dated orders from Monday the 14th to Sunday the 20th, and g8 has no
// date. Today holds three: g2, g9 and g3, the last at midnight without a slot. g7, at 23:30 on
// Sunday, sits close to the end of the week.
QJsonArray _galleryBoardOrders() {
    return QJsonArray{
        _galleryBoardOrder("g1", "ORD-001101", "pending", _galleryAt(-2, 10, 0), "10:00-12:00", "Нигора Абдуллаева",
                           "Ташкент, Мирабад, ул. Нукус, 44", 320000, "partial", 100000),
        _galleryBoardOrder("g2", "ORD-001102", "confirmed", _galleryAt(0, 14, 0), "14:00-16:00", "Шахзод Турсунов",
                           "Ташкент, Юнусабад, 11-14-52", 185000, "paid", 185000),
        _galleryBoardOrder("g3", "ORD-001103", "pending", _galleryAt(0, 0, 0), nullptr, "Феруза Каримова", nullptr,
                           96000, "unpaid", 0),
        _galleryBoardOrder("g4", "ORD-001104", "in_delivery", _galleryAt(1, 21, 0), "21:00-22:00", "Рустам Алиев",
                           "Ташкент, Чиланзар, 9-квартал, 17", 410000, "partial", 200000),
        _galleryBoardOrder("g5", "ORD-001105", "delivered", _galleryAt(2, 9, 30), nullptr, "Гульнора Хасанова", nullptr,
                           140000, "paid", 140000),
        _galleryBoardOrder("g6", "ORD-001106", "cancelled", _galleryAt(3, 11, 0), "11:00-12:00", "Отменённый клиент",
                           "Ташкент, Сергели, 5", 90000, "unpaid", 0),
        _galleryBoardOrder("g7", "ORD-001107", "pending", _galleryAt(4, 23, 30), nullptr, "Азиза Ниязова",
                           "Ташкент, Яккасарай, Шота Руставели, 12", 275000, "unpaid", 0),
        _galleryBoardOrder("g8", "ORD-001108", "pending", {}, nullptr, "Бобур Мирзаев", nullptr, 60000, "unpaid", 0),
        _galleryBoardOrder("g9", "ORD-001109", "confirmed", _galleryAt(0, 16, 0), "16:00-17:00", "Лола Сафарова",
                           "Ташкент, Алмазар, 3", 120000, "partial", 50000),
    };
}

// Sets up all that the three screens read, and must run before any of them is created. The folder,
// base URL and clock come first because the sign-in, the cache keys and the week range below are
// worked out after them.
void _prepareOrderBoard() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // A base URL on the local machine keeps the screens away from any real server, so their orders
    // have to come from the cached responses.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    Clock::setForTests(QDateTime(_galleryBoardDay, QTime(12, 0)));
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    // waitFor() blocks until the coroutine is done, so the session exists before the responses are
    // stored.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    const QJsonArray all = _galleryBoardOrders();
    // Responses are stored under the request URL, query included. The parameters here and in the
    // two calls below must stay the same as those the screens send, or a screen will not find its
    // entry.
    QCoro::waitFor(offline.remember(api.url("/orders", QJsonObject{{"limit", 200}}), QJsonObject{{"data", all}}));
    // With the clock at noon on the 16th, this is Monday the 14th.
    const QDateTime week = orders::mondayOf(Clock::now());
    const orders::WeekRange range = orders::weekRange(week);
    QJsonArray dated, undated;
    // Eight orders go to the dated list and g8 alone to the undated one.
    for (const QJsonValue& v : all)
        (v.toObject().contains("deliveryDate") ? dated : undated).append(v);
    QCoro::waitFor(offline.remember(api.url("/orders", QJsonObject{{"deliveryDateFrom", range.from},
                                                                   {"deliveryDateTo", range.to},
                                                                   {"limit", orders::weekLimit}}),
                                    QJsonObject{{"data", dated}}));
    // No server applies noDate or openOnly to this stored answer, so the records must fit the
    // query themselves: g8 has no date and is still pending.
    QCoro::waitFor(offline.remember(
        api.url("/orders", QJsonObject{{"noDate", "true"}, {"openOnly", "true"}, {"limit", orders::undatedLimit}}),
        QJsonObject{{"data", undated}}));
    setLanguage(QStringLiteral("ru"));
}

// The preparation runs at once, while the widget is made inside the route's builder, so the board
// is created with the cache already filled.
QWidget* _galleryBoard() {
    _prepareOrderBoard();
    return new ui::Navigator(new ui::AppRoute([] { return new OrdersKanban(QString(), [](const QJsonObject&) {}); }));
}

QWidget* _galleryPhoneCalendar() {
    _prepareOrderBoard();
    return new ui::Navigator(new ui::AppRoute([] { return new OrdersCalendar; }));
}

// The grid with a 460-pixel pane for the chosen day, as the orders tab lays them out.
QWidget* _galleryWeekGrid() {
    _prepareOrderBoard();
    return new ui::Navigator(new ui::AppRoute([]() -> QWidget* {
        auto* split = new QWidget;
        auto* row = new QHBoxLayout(split);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* pane = new QWidget;
        pane->setFixedWidth(460);
        auto* paneBox = new QVBoxLayout(pane);
        paneBox->setContentsMargins(0, 0, 0, 0);
        // The grid reports the chosen day with its orders, and this callback is the only thing
        // that fills the pane. Adding the grid and the pane to the row makes both children of
        // split, which then owns them.
        auto* grid = new OrdersWeekGrid({}, [](const QJsonObject&) {},
                                        [pane, paneBox](const QDate& day, const QList<QJsonObject>& orders) {
                                            // takeAt() gives up only the layout item; the widget
                                            // would remain a child of the pane, so both are
                                            // deleted. The loop ends when takeAt() returns null,
                                            // which on the first call is at once.
                                            while (QLayoutItem* item = paneBox->takeAt(0)) {
                                                delete item->widget();
                                                delete item;
                                            }
                                            paneBox->addWidget(new DayOrders(day, orders, [](const QJsonObject&) {}, [] {}));
                                            pane->update();
                                        });
        // The stretch factor gives the grid all the width beyond the fixed pane: 940 pixels in a
        // 1400-pixel window.
        row->addWidget(grid, 1);
        row->addWidget(pane);
        return split;
    }));
}

// Polls for up to 3000 ms. While the board does not exist yet, findChild() returns null, the cast
// passes null on, and the wait goes on.
void _galleryWaitForBoard(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* b = dynamic_cast<OrdersKanban*>(window->findChild<QWidget*>(QStringLiteral("ordersKanban")));
            return b && !b->loading();
        },
        3000);
    ui::testing::settle();
}

void _galleryWaitForCalendar(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* c = dynamic_cast<OrdersCalendar*>(window->findChild<QWidget*>(QStringLiteral("ordersCalendar")));
            auto* g = dynamic_cast<OrdersWeekGrid*>(window->findChild<QWidget*>(QStringLiteral("ordersWeekGrid")));
            // One wait serves both calendar screens, each of which holds just one of the two
            // widgets. For the grid, finishing its load is not enough: dayOrders appears only
            // after the grid has called back with a day, and without that check the pane could
            // still be empty.
            return (c && !c->loading()) || (g && !g->loading() && window->findChild<QWidget*>(QStringLiteral("dayOrders")));
        },
        3000);
    ui::testing::settle();
}

const Registration _galleryBoardPage(Screen{"order-board", [] { return _galleryBoard(); }, _galleryWaitForBoard, 760});
const Registration _galleryPhonePage(
    Screen{"order-calendar-phone", [] { return _galleryPhoneCalendar(); }, _galleryWaitForCalendar, 900});
const Registration _galleryGridPage(
    Screen{"order-week-grid", [] { return _galleryWeekGrid(); }, _galleryWaitForCalendar, 900});

} // namespace
