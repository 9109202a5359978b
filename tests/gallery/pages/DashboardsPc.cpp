// The desktop dashboard for the owner (every tab) and for a cashier (the till, sales and orders),
// and the desktop AI report page, on its report and with its history open. The answers come from
// the response cache of a folder of the gallery's own, as after a restart offline; so today's
// figures "until now", which are never cached, show the summary's.
#include "Gallery.h"

#include <analytics/AnRange.h>
#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Json.h>
#include <core/Format.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <dashboards/ChatTab.h>
#include <dashboards/DashTimer.h>
#include <dashboards/DashboardScreen.h>
#include <dashboards/ReportsList.h>
#include <dashboards/ReportsScreen.h>
#include <dashboards/pc/DashboardPc.h>
#include <dashboards/pc/ReportsPc.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Registers the desktop pages of the dashboard, for an owner and for a cashier, and of the AI
// reports, with the history closed and open. _prepareDashboardsPc signs in the chosen user, brings
// up a fresh Store and caches an answer for each query listed there, many of them with dates
// worked out from the current day. The builders then create the same screens as on a phone, and
// the wait functions need desktop() to be there before they count its loads. The reports page
// takes a further step after loading: it opens the history or waits for the period's figures.
const char* _galleryPcSummary = R"json({
 "today_revenue": 1287000, "completed_sales_count": 14, "today_sales": 15, "sold_out_count": 3,
 "total_customers": 248, "recent_sales": [],
 "top_products": [
  {"productName": "Роза Red Naomi", "variantName": "40 см", "variantId": "v1001", "quantity": 120, "revenue": 1440000},
  {"productName": "Тюльпан Strong Gold", "variantId": "v1017", "quantity": 85, "revenue": 680000},
  {"productName": "Букет «Нежность» из пятнадцати кустовых роз и эвкалипта", "variantId": "v2001", "quantity": "6",
   "revenue": "1140000"},
  {"productName": "Хризантема кустовая", "variantId": "v1030", "quantity": 40, "revenue": 320000},
  {"productName": "Гипсофила", "variantId": "v1040", "quantity": 12, "revenue": 96000}]
})json";

// The rows come in different shapes: the customer is a customerName or a nested customer, a
// product is a productName or a nested product, and the last order has an empty time slot and no
// items.
const char* _galleryPcOrders = R"json([
 {"number": "ORD-001201", "customerName": "Шахло Каримова", "status": "confirmed", "deliveryTimeSlot": "10:00-11:00",
  "items": [{"productName": "Открытка", "quantity": 3}, {"productName": "Букет «Нежность»", "quantity": 1}]},
 {"number": "ORD-001202", "customer": {"name": "Дилноза Юсупова"}, "status": "pending", "deliveryTimeSlot": "13:00-14:00",
  "items": [{"product": {"name": "Букет «Нежность»"}, "quantity": 2}]},
 {"number": "ORD-001203", "customerName": "Бахтиёр Рашидов", "status": "in_delivery", "deliveryTimeSlot": "16:00-17:00",
  "items": [{"productName": "Роза Red Naomi", "quantity": 25}]},
 {"number": "ORD-001204", "customerName": "Нодира Саидова", "status": "delivered", "deliveryTimeSlot": "",
  "items": []}
])json";

// Payments that did not go through are mixed in. Counting only the completed ones, the open
// amounts are 260000 - 100000 = 160000, 64500, 126000 - 50000 = 76000 and 0, which is 300500 in
// all.
const char* _galleryPcOpen = R"json([
 {"status": "pending", "paymentStatus": "partial", "total": 260000,
  "payments": [{"amount": 100000, "status": "completed"}, {"amount": 160000, "status": "failed"}]},
 {"status": "confirmed", "paymentStatus": "unpaid", "total": 64500, "payments": []},
 {"status": "in_delivery", "paymentStatus": "partial", "total": 126000,
  "payments": [{"amount": 50000, "status": "completed"}, {"amount": 20000, "status": "refunded"}]},
 {"status": "pending", "paymentStatus": "paid", "total": 90000, "payments": []}
])json";

// The period of r2 is repeated as a literal where its overview is cached, so the two have to be
// changed together. The period of r0 is 30d and not a pair of dates, a form that code reading
// periods also has to expect.
const char* _galleryPcReports = R"json([
 {"id": "r3", "status": "processing", "title": "Отчёт за 16.11.26 – 16.12.26", "period": "16.11.26 – 16.12.26",
  "content": null, "errorMessage": null, "createdAt": "2026-12-16T11:50:00.000Z"},
 {"id": "r2", "status": "completed", "title": "Отчёт за 01.11.26 – 30.11.26", "period": "01.11.26 – 30.11.26",
  "content": "Короткий обзор месяца.\n## 1. Итоги периода\nВыручка **4 870 000 сум** — на 12% больше, чем в октябре.\n\n> Розы Red Naomi дали треть выручки.\n\n---\n## 2. Что продаётся\n| Товар | Продано | Остаток |\n|---|---|---|\n| Роза Red Naomi | 120 | — |\n| Тюльпан | 85 | 40 |\n## 3. Что сделать\n1. Пополните хризантемы: запаса хватит на 3 дня.\n2. Предложите постоянным клиентам букеты к Новому году.",
  "errorMessage": null, "createdAt": "2026-12-01T06:10:00.000Z"},
 {"id": "r1", "status": "failed", "title": "Отчёт за 01.10.26 – 31.10.26", "period": "01.10.26 – 31.10.26",
  "content": null, "errorMessage": null, "createdAt": "2026-11-01T06:10:00.000Z"},
 {"id": "r0", "status": "completed", "title": "Отчёт за 30 дней", "period": "30d", "content": "## Итог\nСпокойный месяц.",
  "errorMessage": null, "createdAt": "2026-10-01T06:10:00.000Z"}
])json";

// The signed-in user (the owner, or a cashier with the till, sales and orders) and the cached
// answers; done at every build, since other pages of the gallery change the same singletons.
void _prepareDashboardsPc(bool owner) {
    // One folder for the owner and the cashier pages; whatever the previous build cached stays in
    // it until the same key is written again.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    DashTimer::setManualForTests(true);
    // Emptied before the Store starts, so the page does not pick up products or unsent entries
    // from an earlier build.
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", QJsonArray{}}});
    Disk::writeNow(QStringLiteral("outbox"), QJsonArray{});
    Disk::writeNow(QStringLiteral("rejected"), QJsonArray{});
    QJsonObject user{{"id", "u1"}, {"name", owner ? "Алексей Петров" : "Нигора"}, {"role", owner ? "owner" : "cashier"}};
    // Only the cashier's answer has a permissions key; the owner's has none and goes by the role
    // alone.
    if (!owner) user.insert("permissions", QJsonArray{"pos", "sales", "orders"});
    const QJsonObject answer{{"user", user},
                             {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
                             {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // The Store is replaced after the sign-in, since the user may have changed from owner to
    // cashier since the last build. It is started to the end and then stopped, so it keeps its
    // state without further work in the background.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    // Waits until the answer is stored, under a key that includes the query. The answer parameter
    // hides the sign-in answer of the same name above.
    const auto keep = [&](const QString& path, const QJsonObject& query, const QJsonValue& answer) {
        QCoro::waitFor(offline.remember(api.url(path, query), answer));
    };
    keep("/organizations/me/dashboard", {}, parseJson(_galleryPcSummary));
    // lastDays(7) gives the query here and for the chart, so both keys cover the same span. The
    // average is the revenue divided by the orders: 8450000 / 97 is about 87113.
    keep("/analytics/overview", lastDays(7),
         QJsonObject{{"revenue", 8450000}, {"orderCount", 97}, {"aov", 87113}, {"changes", QJsonObject{{"revenue", 8.6}}}});
    QJsonArray week;
    const QDate today = QDate::currentDate();
    // Oldest day first, with eight values because the span runs from seven days ago up to and
    // including today. Today's is 0.
    const QList<double> revenue{920000, 1180000, 1040000, 1610000, 2240000, 1430000, 1287000, 0};
    // Counts back from seven days ago to today while 7 - i walks the list forwards: i = 7 takes
    // 920000 for the oldest day, i = 1 takes 1287000 for yesterday and i = 0 takes 0 for today.
    // Both ends change together if the number of days does.
    for (int i = 7; i >= 0; --i)
        week.append(QJsonObject{{"date", today.addDays(-i).toString(Qt::ISODate)}, {"revenue", revenue.value(7 - i)}});
    keep("/analytics/chart", lastDays(7), week);
    // Midnight in local time, so the range is the shop's day as this machine sees it. The end is
    // 23:59:59 of the same day, and both ends have to give the very text the dashboard sends, as
    // they are part of the key.
    const QDateTime midnight(today, QTime(0, 0));
    // The total of 6 is above the four rows and also above the limit of 5, so it cannot be had by
    // counting the rows.
    keep("/orders",
         QJsonObject{{"deliveryDateFrom", isoUtc(midnight)},
                     {"deliveryDateTo", isoUtc(QDateTime(today, QTime(23, 59, 59)))},
                     {"limit", 5}},
         QJsonObject{{"data", parseJson(_galleryPcOrders)}, {"total", 6}});
    // openOnly is the string true and not a boolean, and it stays that way here to match the
    // query.
    keep("/orders", QJsonObject{{"openOnly", "true"}, {"limit", 100}},
         QJsonObject{{"data", parseJson(_galleryPcOpen)}, {"total", 4}});
    keep("/inquiries/unread-count", {}, QJsonObject{{"count", 3}});
    keep("/analytics/inventory-planning", QJsonObject{{"lookbackDays", 30}},
         QJsonObject{{"summary", QJsonObject{{"belowReorder", 5}, {"outOfStock", 2}}}});
    // Shared by the reports and the chat; the chat's answer is an empty list, so the page opens
    // without messages.
    const QJsonObject page{{"page", 1}, {"limit", 200}};
    keep("/analytics/ai-report", page, parseJson(_galleryPcReports));
    keep("/analytics/ai-chat", page, QJsonArray{});
    // The screen's own function turns the period into dates, so the key agrees with what the page
    // asks for. If the text cannot be read as a span, nothing is cached and the figures that
    // _galleryWaitReportsPc waits for have no answer. The average is 4870000 / 56, about 86964.
    if (const auto span = ReportsPc::_span(QStringLiteral("01.11.26 – 30.11.26")))
        keep("/analytics/overview", QJsonObject{{"from", isoUtc(span->from)}, {"to", isoUtc(span->to)}},
             QJsonObject{{"revenue", 4870000}, {"orderCount", 56}, {"aov", 86964}, {"unitsSold", 431}});
    setLanguage(QStringLiteral("ru"));
}

// The owner flag goes only into the preparation; the screen is created the same way for both and
// learns who is signed in from the session.
QWidget* _galleryDashboardPc(bool owner) {
    _prepareDashboardsPc(owner);
    return new ui::Navigator(new ui::AppRoute([] { return new DashboardScreen([](QString) {}); }));
}

QWidget* _galleryReportsPc() {
    _prepareDashboardsPc(true);
    return new ui::Navigator(new ui::AppRoute([] { return new ReportsScreen; }));
}

// The condition cannot hold while desktop() is null, so the window has to be wide enough for the
// desktop layout.
void _galleryWaitDashboardPc(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* s = window->findChild<DashboardScreen*>(QStringLiteral("dashboardScreen"));
            return s && s->desktop() && s->desktop()->loadsEnded() > 0;
        },
        5000);
    ui::testing::settle(6);
}

// Waits in two stages, because the history can be opened and the figures checked only once the
// reports themselves are in.
void _galleryWaitReportsPc(QWidget* window, bool history) {
    ui::testing::waitUntil(
        [window] {
            auto* s = window->findChild<ReportsScreen*>(QStringLiteral("reportsScreen"));
            return s && s->desktop() && s->desktop()->loadsEnded() > 0 && s->desktop()->chatLoadsEnded() > 0;
        },
        5000);
    // Fetched again since the pointer inside the wait was local to it, and tested again because
    // the wait may have run out without the screen being ready.
    if (auto* s = window->findChild<ReportsScreen*>(QStringLiteral("reportsScreen")); s && s->desktop()) {
        if (history) s->desktop()->_showHistory(true);
        // With the history open the condition is true at the first check. Otherwise it holds until
        // the figures for the report's period are there; they come from a request of their own,
        // which the load counters above do not vouch for.
        ui::testing::waitUntil([s, history] { return history || s->desktop()->figures().has_value(); }, 3000);
    }
    ui::testing::settle(6);
}

const Registration _galleryPcOwner(Screen{"dashboard-pc-owner", [] { return _galleryDashboardPc(true); },
                                          _galleryWaitDashboardPc, 1000});
const Registration _galleryPcCashier(Screen{"dashboard-pc-cashier", [] { return _galleryDashboardPc(false); },
                                            _galleryWaitDashboardPc, 1000});
const Registration _galleryPcReportsPage(Screen{"ai-reports-pc", _galleryReportsPc,
                                            [](QWidget* w) { _galleryWaitReportsPc(w, false); }, 1100});
// The same builder as the page above; only the flag given to the wait function makes the history
// open.
const Registration _galleryPcHistory(Screen{"ai-reports-pc-history", _galleryReportsPc,
                                            [](QWidget* w) { _galleryWaitReportsPc(w, true); }, 900});

} // namespace
