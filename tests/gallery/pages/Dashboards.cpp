// The home dashboard with today's figures, the AI reports list with a completed, a written and a
// failed report, one report's page, and the AI chat with a question and its answer. The answers
// come from the response cache of a folder of the gallery's own, as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Json.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <dashboards/ChatTab.h>
#include <dashboards/DashTimer.h>
#include <dashboards/DashboardScreen.h>
#include <dashboards/ReportDetailScreen.h>
#include <dashboards/ReportsList.h>
#include <dashboards/ReportsScreen.h>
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

// Registers the phone pages for the dashboard, the AI reports and the AI chat, fed from JSON
// constants. Each builder calls _prepareDashboards, which signs in an owner, starts and stops a
// fresh Store over empty files and puts the constants in the offline cache; only then is the
// screen created in a Navigator. A wait function then polls the screen's own state until its data
// is in. The report page differs, as its report is handed to the constructor directly.
const char* _galleryDashSummary = R"json({
 "today_revenue": 1287000, "completed_sales_count": 14, "today_sales": 15, "sold_out_count": 3,
 "total_customers": 248,
 "recent_sales": [
  {"id": "s-1", "number": "1048", "createdAt": "2026-12-16T11:42:00.000Z", "customer": {"name": "Малика Юсупова"},
   "total": 187000, "status": "completed"},
  {"id": "s-2", "number": "1047", "createdAt": "2026-12-16T11:05:00.000Z", "customer": null, "total": 64000,
   "status": "partial_return"},
  {"id": "s-3", "number": "1046", "createdAt": "2026-12-16T10:31:00.000Z", "customer": {"name": "Азиз Рахимов"},
   "total": 420000, "status": "returned"},
  {"id": "s-4", "number": "1045", "createdAt": "2026-12-16T09:12:00.000Z", "customer": null, "total": 36000,
   "status": "pending"}],
 "top_products": [
  {"productName": "Роза Red Naomi", "variantName": "40 см", "variantId": "v1001", "quantity": 120, "revenue": 1440000},
  {"productName": "Тюльпан Strong Gold", "variantName": "Тюльпан Strong Gold", "variantId": "v1017", "quantity": 85,
   "revenue": 680000},
  {"productName": "Букет «Нежность» из пятнадцати кустовых роз и эвкалипта", "variantName": "", "variantId": "v2001",
   "quantity": "6", "revenue": "1140000"}]
})json";

// The order matters: _galleryReportPage takes the element at index 1, the completed one. In a raw
// string the \n stays as two characters, and the JSON parser turns it into a line break. The json
// delimiter is needed as well, because the text has a closing bracket followed by a quote after
// chart.png, which would end a plain raw string.
const char* _galleryDashReports = R"json([
 {"id": "r3", "status": "processing", "title": "Отчёт за 16.11.26 – 16.12.26", "period": "16.11.26 – 16.12.26",
  "content": null, "errorMessage": null, "createdAt": "2026-12-16T11:50:00.000Z"},
 {"id": "r2", "status": "completed", "title": "Отчёт за 01.11.26 – 30.11.26", "period": "01.11.26 – 30.11.26",
  "content": "## Итоги периода\nВыручка **4 870 000 сум**, 56 продаж, средний чек **87 000 сум**.\n\n### Что продаётся\n- Розы Red Naomi дали треть выручки\n- Тюльпаны раскупают к выходным\n\n### Что сделать\n1. Пополните хризантемы: запаса хватит на 3 дня.\n2. Предложите постоянным клиентам букеты к Новому году.\n\nПодробнее — в [справке](https://kestrova.app/help/reports).\n\n<b>Сырой тег</b> остаётся текстом.\n\n![график](file:///etc/kestrova/chart.png)",
  "errorMessage": null, "createdAt": "2026-12-01T06:10:00.000Z"},
 {"id": "r1", "status": "failed", "title": "Отчёт за 01.10.26 – 31.10.26", "period": "01.10.26 – 31.10.26",
  "content": null, "errorMessage": null, "createdAt": "2026-11-01T06:10:00.000Z"}
])json";

// The last message is a question from the user with no answer after it, so the chat ends on the
// user's side.
const char* _galleryDashChat = R"json([
 {"role": "user", "content": "Какие товары лучше всего продавались в этом месяце?"},
 {"role": "assistant", "content": "Лидеры месяца:\n\n1. **Роза Red Naomi** — 120 шт, 1 440 000 сум\n2. **Тюльпан Strong Gold** — 85 шт\n\nРозы дают треть выручки. Подробнее — в [отчётах](https://kestrova.app/help/reports)."},
 {"role": "user", "content": "Что заказать на выходные?"}
])json";

// The signed-in owner and the cached answers; done at every build, since other pages of the
// gallery change the same singletons.
void _prepareDashboards() {
    // Kept for the whole process and shared by every build of these pages, so files from an
    // earlier build are still there and are overwritten below.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    DashTimer::setManualForTests(true);
    // The catalog, the outbox and the rejected entries are written empty before the Store is reset
    // and started, so nothing left in the folder by an earlier build gets into the page.
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", QJsonArray{}}});
    Disk::writeNow(QStringLiteral("outbox"), QJsonArray{});
    Disk::writeNow(QStringLiteral("rejected"), QJsonArray{});
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
        {"location", QJsonObject{{"id", "loc1"}}}};
    // Finished before the Store starts, so the Store comes up with this user, shop and location
    // signed in.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // The old instance is dropped first; start() is then waited for to its end, and stop() follows
    // at once, so the Store holds its loaded state but does not go on working while the page is
    // drawn.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    // Used for the reports and the chat alike, and part of both cache keys, so it has to match the
    // query that each of them sends.
    const QJsonObject page{{"page", 1}, {"limit", 200}};
    // The summary mixes types: the third product gives quantity and revenue as strings, and two of
    // the four sales have a null customer.
    QCoro::waitFor(
        offline.remember(api.url("/organizations/me/dashboard"), parseJson(_galleryDashSummary)));
    QCoro::waitFor(
        offline.remember(api.url("/analytics/ai-report", page), parseJson(_galleryDashReports)));
    QCoro::waitFor(offline.remember(api.url("/analytics/ai-chat", page), parseJson(_galleryDashChat)));
    setLanguage(QStringLiteral("ru"));
}

// The callback does nothing, so whatever the screen passes to it leaves the page as it is.
QWidget* _galleryDashboard() {
    _prepareDashboards();
    return new ui::Navigator(new ui::AppRoute([] { return new DashboardScreen([](QString) {}); }));
}

// The chat is tab 1 of the same screen, chosen before the route shows it; _galleryWaitReports
// tests for the same number.
QWidget* _galleryReports(bool chat) {
    _prepareDashboards();
    return new ui::Navigator(new ui::AppRoute([chat] {
        auto* s = new ReportsScreen;
        if (chat) s->setTab(1);
        return s;
    }));
}

// Parsed from the constant and not read through the cache. Index 1 is r2, the only report of the
// three with content; the other two have null there.
QWidget* _galleryReportPage() {
    _prepareDashboards();
    const QJsonObject report = parseJson(_galleryDashReports).toArray().at(1).toObject();
    return new ui::Navigator(new ui::AppRoute([report] { return new ReportDetailScreen(report); }, 840));
}

// Only the summary is waited for, as it is the one answer prepared for this screen.
void _galleryWaitDashboard(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* s = window->findChild<DashboardScreen*>(QStringLiteral("dashboardScreen"));
            return s && s->summary().has_value();
        },
        3000);
    ui::testing::settle(6);
}

// Serves both the list and the chat page, so it has to find out which layout and tab it is looking
// at before it can tell what finished means.
void _galleryWaitReports(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* s = window->findChild<ReportsScreen*>(QStringLiteral("reportsScreen"));
            if (!s) return false;
            // The desktop layout loads reports and chat side by side, so both counters must have
            // moved. They count ended loads, which cannot be confused with a load that has not
            // begun.
            if (s->desktop()) return s->desktop()->loadsEnded() > 0 && s->desktop()->chatLoadsEnded() > 0;
            // chat() and list() are checked for null first, since either part may not exist yet
            // when the screen does.
            if (s->tab() == 1) return s->chat() && !s->chat()->loading();
            return s->list() && !s->list()->loading();
        },
        3000);
    ui::testing::settle(6);
}

// There is no condition to poll, because the report was given to the screen when it was built; the
// layout just needs time to settle.
void _galleryWaitPage(QWidget*) {
    ui::testing::settle(4);
}

const Registration _galleryDash(Screen{"dashboard", _galleryDashboard, _galleryWaitDashboard, 1000});
// The lambda fixes the bool, as a builder takes no arguments; the chat page below does the same
// with true and shares the wait function.
const Registration _galleryReportsList(Screen{"ai-reports", [] { return _galleryReports(false); },
                                              _galleryWaitReports, 800});
const Registration _galleryReportDetail(Screen{"ai-report-page", _galleryReportPage, _galleryWaitPage, 900});
const Registration _galleryChat(Screen{"ai-chat", [] { return _galleryReports(true); }, _galleryWaitReports,
                                       800});

} // namespace
