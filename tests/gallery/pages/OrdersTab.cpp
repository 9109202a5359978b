// The orders tab in its split view on the week of Wednesday 16 December 2026: the list of cards on
// phones and the desktop table with the first order in the pane, then the calendar and the board
// in the list's place. The orders come from the response cache of a folder of the gallery's own,
// as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <orders/OrdersScreen.h>
#include <orders/board/OrdersKanban.h>
#include <orders/calendar/CalendarDates.h>
#include <orders/calendar/CalendarReads.h>
#include <orders/calendar/OrdersCalendar.h>
#include <orders/calendar/OrdersWeekGrid.h>
#include <orders/detail/OrderDetailScreen.h>
#include <shell/SplitView.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// The orders are dated from -1 to +4 days around this day, so from Tuesday 15 to Sunday 20
// December, all within the week starting Monday 14. A later weekday here would push the last
// orders into the next week, although they are cached as this week's answer.
const QDate _galleryTabDay(2026, 12, 16);

// Takes a local time and writes it in UTC, so the screens show the intended hour in whatever time
// zone the gallery runs. In a zone five hours ahead, day 1 at 0:00 becomes
// 2026-12-16T19:00:00.000Z, whose written date is the day before.
QString _galleryTabAt(int dayOffset, int hour, int minute) {
    return QDateTime(_galleryTabDay.addDays(dayOffset), QTime(hour, minute))
        .toUTC()
        .toString(Qt::ISODateWithMs);
}

// A null text or an empty date leaves its key out of the order altogether instead of storing an
// empty value. _galleryPrepareTab relies on this when it tells undated orders by the missing
// deliveryDate.
QJsonObject _galleryTabOrder(int n, const char* status, const QString& due, const char* slot,
                             const char* customer, const char* address, double total, const char* payment,
                             double paid) {
    // The number is padded with zeros to six digits: order 1 becomes ORD-001201.
    QJsonObject o{{"id", QStringLiteral("t%1").arg(n)},
                  {"number", QStringLiteral("ORD-%1").arg(1200 + n, 6, 10, QLatin1Char('0'))},
                  {"status", status},
                  {"total", total},
                  {"paymentStatus", payment}};
    if (customer) o.insert("customerName", customer);
    if (!due.isEmpty()) o.insert("deliveryDate", due);
    if (slot) o.insert("deliveryTimeSlot", slot);
    if (address) o.insert("deliveryAddress", address);
    // A paid amount becomes one completed payment, and zero leaves the list empty. The payment
    // status is passed separately, so the two must be kept in step by hand: 100,000 of 320,000
    // goes with partial.
    QJsonArray payments;
    if (paid > 0) payments.append(QJsonObject{{"amount", paid}, {"status", "completed"}});
    o.insert("payments", payments);
    o.insert("items", QJsonArray{});
    return o;
}

QJsonArray _galleryTabOrders() {
    // The set covers the uneven cases on purpose of layout: order 3 has no customer, slot or
    // address and is due at midnight, order 7 has no date, and order 9 was due the day before and
    // is still in delivery.
    return QJsonArray{
        _galleryTabOrder(1, "pending", _galleryTabAt(0, 10, 0), "10:00-12:00", "Нигора Абдуллаева",
                         "Ташкент, Мирабад, ул. Нукус, 44", 320000, "partial", 100000),
        _galleryTabOrder(2, "confirmed", _galleryTabAt(0, 14, 0), "14:00-16:00", "Шахзод Турсунов",
                         "Ташкент, Юнусабад, 11-14-52", 185000, "paid", 185000),
        _galleryTabOrder(3, "pending", _galleryTabAt(1, 0, 0), nullptr, nullptr, nullptr, 96000, "unpaid", 0),
        _galleryTabOrder(4, "in_delivery", _galleryTabAt(1, 21, 0), "21:00-22:00", "Рустам Алиев",
                         "Ташкент, Чиланзар, 9-квартал, 17", 410000, "partial", 200000),
        _galleryTabOrder(5, "confirmed", _galleryTabAt(2, 9, 30), nullptr, "Гульнора Хасанова", nullptr,
                         140000, "paid", 140000),
        _galleryTabOrder(6, "pending", _galleryTabAt(3, 11, 0), "11:00-12:00", "Азиза Ниязова",
                         "Ташкент, Яккасарай, Шота Руставели, 12", 275000, "unpaid", 0),
        _galleryTabOrder(7, "pending", {}, nullptr, "Бобур Мирзаев", nullptr, 60000, "unpaid", 0),
        _galleryTabOrder(8, "confirmed", _galleryTabAt(4, 16, 0), "16:00-17:00", "Лола Сафарова",
                         "Ташкент, Алмазар, 3", 1250000, "partial", 50000),
        _galleryTabOrder(9, "in_delivery", _galleryTabAt(-1, 12, 0), "12:00-13:00", "Феруза Каримова",
                         "Ташкент, Сергели, 5", 230000, "paid", 230000),
        // Early in the day: the phone calendar lists it before 10:00 and 14:00.
        _galleryTabOrder(10, "confirmed", _galleryTabAt(0, 9, 0), "9:00-10:00", "Камола Рашидова",
                         "Ташкент, Шайхантахур, 8", 150000, "unpaid", 0),
    };
}

// Sets up the session and stores an answer for the list, the order details, the board and the
// calendar, all from one array, so an order looks the same in whichever view shows it.
void _galleryPrepareTab() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    // Pinned to noon of the gallery's day. This must come before Clock::now() is read below, since
    // the week used in the cache key is worked out from it.
    Clock::setForTests(QDateTime(_galleryTabDay, QTime(12, 0)));
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    const QJsonArray all = _galleryTabOrders();
    // The list's first page, as the warm-up asks for it.
    QCoro::waitFor(
        offline.remember(api.url("/orders", QJsonObject{{"page", 1}, {"limit", 30}, {"openOnly", "true"}}),
                         QJsonObject{{"data", all}, {"total", all.size()}}));
    // The answers for the detail and its history are stored for all the orders, so the pane can
    // open whichever one is chosen.
    for (const QJsonValue& v : all) {
        const QString id = v.toObject().value("id").toString();
        QCoro::waitFor(offline.remember(api.url("/orders/" + id), v));
        QCoro::waitFor(offline.remember(api.url("/orders/" + id + "/events"),
                                        QJsonArray{QJsonObject{{"eventType", "created"},
                                                               {"toStatus", "pending"},
                                                               {"createdAt", "2026-12-11T09:05:00.000Z"}}}));
    }
    // An empty list is stored so that a request for couriers still finds an answer.
    QCoro::waitFor(offline.remember(api.url(QStringLiteral("/couriers")), QJsonArray{}));
    // The board's and the calendars' reads.
    QCoro::waitFor(
        offline.remember(api.url("/orders", QJsonObject{{"limit", 200}}), QJsonObject{{"data", all}}));
    // For 16 December this gives Monday the 14th. The range and the limits come from the
    // calendar's own headers, so the keys below follow when those change.
    const QDateTime week = orders::mondayOf(Clock::now());
    const orders::WeekRange range = orders::weekRange(week);
    // A cached answer is a fixed text that no server filters by the query, so the orders are
    // divided here: nine with a date and order 7 without one.
    QJsonArray dated, undated;
    for (const QJsonValue& v : all)
        (v.toObject().contains("deliveryDate") ? dated : undated).append(v);
    QCoro::waitFor(offline.remember(api.url("/orders", QJsonObject{{"deliveryDateFrom", range.from},
                                                                   {"deliveryDateTo", range.to},
                                                                   {"limit", orders::weekLimit}}),
                                    QJsonObject{{"data", dated}}));
    // Order 7 is pending, which fits the request for open orders without a date.
    QCoro::waitFor(offline.remember(
        api.url("/orders",
                QJsonObject{{"noDate", "true"}, {"openOnly", "true"}, {"limit", orders::undatedLimit}}),
        QJsonObject{{"data", undated}}));
    setLanguage(QStringLiteral("ru"));
}

QWidget* _galleryTab(const QString& lang = QStringLiteral("ru")) {
    _galleryPrepareTab();
    // Has to follow the preparation, which ends by setting Russian.
    setLanguage(lang);
    // The direction belongs to the whole application and is set before the page is made, so its
    // widgets are laid out in it from the start.
    QApplication::setLayoutDirection(lang == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
    auto* nav = new ui::Navigator(new ui::AppRoute([] {
        return new SplitView(QStringLiteral("orders"), new OrdersScreen([] {}), OrdersScreen::paneWidth);
    }));
    // The next page is drawn in Russian, left to right.
    QObject::connect(nav, &QObject::destroyed, [] {
        // Language and direction outlive the page, so they are put back when it is destroyed. The
        // function captures nothing, as the page is already being taken down at that moment.
        setLanguage(QStringLiteral("ru"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    });
    return nav;
}

// Gives null while the screen does not exist, and the callers check for that. The cast itself is
// unchecked, so the name ordersScreen must belong to an OrdersScreen.
OrdersScreen* _galleryTabScreen(QWidget* window) {
    return static_cast<OrdersScreen*>(window->findChild<QWidget*>(QStringLiteral("ordersScreen")));
}

// Waits up to three seconds for rows in the list. In the desktop layout it also waits for the
// order in the pane, which loads separately and could otherwise be caught half empty; on a phone
// the list alone is enough.
void _galleryWaitForList(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            OrdersScreen* s = _galleryTabScreen(window);
            if (!s || s->loading() || s->rows().isEmpty()) return false;
            if (!s->desktop()) return true;
            auto* d =
                static_cast<OrderDetailScreen*>(window->findChild<QWidget*>(QStringLiteral("orderDetail")));
            return d && d->order().has_value();
        },
        3000);
    ui::testing::settle();
}

// Switches the view after the list has loaded, then waits for the new view to finish its own
// reading. If the screen is not found the switch is skipped.
void _galleryShowView(QWidget* window, const QString& view) {
    _galleryWaitForList(window);
    if (OrdersScreen* s = _galleryTabScreen(window)) s->setView(view);
    ui::testing::waitUntil(
        [window] {
            // The three lookups are tried on every pass because the caller names just a view, and
            // the calendar can appear as either of two widgets. A widget that is absent or of
            // another type gives null and does not count.
            auto* b =
                dynamic_cast<OrdersKanban*>(window->findChild<QWidget*>(QStringLiteral("ordersKanban")));
            auto* c =
                dynamic_cast<OrdersCalendar*>(window->findChild<QWidget*>(QStringLiteral("ordersCalendar")));
            auto* g =
                dynamic_cast<OrdersWeekGrid*>(window->findChild<QWidget*>(QStringLiteral("ordersWeekGrid")));
            // One finished view is enough. The week grid must also have its dayOrders part, which
            // is looked up separately from the grid's loading state.
            return (b && !b->loading()) || (c && !c->loading()) ||
                   (g && !g->loading() && window->findChild<QWidget*>(QStringLiteral("dayOrders")));
        },
        3000);
    ui::testing::settle();
}

// The wait needs nothing but the window, so it is passed as it is; the entries for the calendar
// and the board wrap _galleryShowView to give it the name of the view.
const Registration _galleryTabList(Screen{"orders-tab", [] { return _galleryTab(); }, _galleryWaitForList,
                                          900});
const Registration _galleryTabCalendar(Screen{
    "orders-tab-calendar", [] { return _galleryTab(); },
    [](QWidget* window) { _galleryShowView(window, QStringLiteral("calendar")); }, 900});
// The phone calendar's weekday strip and a day's cards by time of day, in English.
const Registration _galleryTabCalendarEn(Screen{
    "orders-tab-calendar-en", [] { return _galleryTab(QStringLiteral("en")); },
    [](QWidget* window) { _galleryShowView(window, QStringLiteral("calendar")); }, 900});
// The week's cards in right-to-left text: times, numbers and amounts whole.
const Registration _galleryTabCalendarAr(Screen{
    "orders-tab-calendar-ar", [] { return _galleryTab(QStringLiteral("ar")); },
    [](QWidget* window) { _galleryShowView(window, QStringLiteral("calendar")); }, 900});
// Order numbers, times and amounts in right-to-left text: whole, read left to right.
const Registration _galleryTabAr(Screen{"orders-tab-ar", [] { return _galleryTab(QStringLiteral("ar")); },
                                        _galleryWaitForList, 900});
// Builds the same page as the list and changes to the board afterwards, so the board is reached as
// a user would reach it.
const Registration _galleryTabBoard(Screen{
    "orders-tab-board", [] { return _galleryTab(); },
    [](QWidget* window) { _galleryShowView(window, QStringLiteral("kanban")); }, 800});

} // namespace
