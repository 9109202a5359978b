// The customers tab of the demo flower shop and its card: the list on a phone and as a desktop
// table with the first card in the pane, the birthdays tab, the card as a page, its data tab with
// events, and the AI summary's dialog. The answers come from the response cache of a folder of the
// gallery's own, as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Async.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Tr.h>
#include <customers/card/CustomerScreen.h>
#include <customers/list/CustomersScreen.h>
#include <shell/SplitView.h>
#include <ui/Modals.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Registers the gallery pages of the customers screens, each built from JSON constants instead of
// a live server. A page's builder calls _galleryPrepare, which signs in a demo shop and stores the
// constants in the offline cache under the URLs the Api builds; the screen inside a Navigator then
// finds its answers there. The second function of each registration works on the finished window:
// it waits for the load, switches tabs or opens a dialog, and lets the layout settle. The session,
// clock, language and cache are process-wide, so every builder prepares them anew before it
// creates a widget.
const char* _galleryCustomers = R"([
  {"id": "local-1f0c", "name": "Нилуфар Каримова", "phone": "+998905554433", "_queued": true},
  {"id": "cu6", "name": "Ольга Ким", "phone": "+998909876543", "totalSpent": 640000, "visitCount": 5,
   "lastVisitAt": "2026-11-28T12:40:00.000Z", "birthday": "1979-09-14",
   "loyaltyAccount": {"balance": 1280},
   "tags": [{"id": "tg1", "name": "VIP", "color": "#F59E0B"}, {"id": "tg3", "name": "Свадьбы", "color": "#EC4899"}]},
  {"id": "cu1", "name": "Дилноза Юсупова", "phone": "+998901112233", "totalSpent": 1850000, "visitCount": 12,
   "lastVisitAt": "2025-03-02T09:00:00.000Z", "birthday": "1992-03-08", "tags": [{"id": "tg2", "name": "Корпоратив", "color": "#3B82F6"}]},
  {"id": "cu2", "name": "Азиз Каримов", "phone": "+998935556677", "totalSpent": 420000, "visitCount": 3},
  {"id": "cu9", "email": "guest@example.uz", "totalSpent": 0, "visitCount": 0},
  {"id": "cu3", "name": "Малика Рахимова", "phone": "+998977778899", "totalSpent": 960000, "visitCount": 7,
   "lastVisitAt": "2026-12-10T15:00:00.000Z"}])";

// The daysUntilBirthday values are written by hand and must agree with the clock set in
// _galleryPrepare: from 16 December 2026, 12-16 gives 0, 12-23 gives 7 and 12-24 gives 8.
const char* _galleryBirthdays = R"([
  {"id": "cu4", "name": "Шахноза Тошматова", "birthday": "1995-12-16", "phone": "+998991234560", "daysUntilBirthday": 0},
  {"id": "cu5", "name": "Бобур Алиев", "birthday": "1988-12-23", "phone": "+998901234567", "personalDiscount": 10,
   "daysUntilBirthday": 7},
  {"id": "cu8", "name": "Камола Валиева", "birthday": "1990-12-24", "daysUntilBirthday": 8}])";

// The same customer as cu6 in the list, but with totalSpent 640001 against 640000 there, so the
// figure on screen tells which of the two answers it came from. The second event carries a local-
// id and _queued, as the first row of the list does.
const char* _galleryOlga = R"({"id": "cu6", "name": "Ольга Ким", "phone": "+998 90 987-65-43",
  "email": "olga.kim@example.uz", "instagram": "@olga.kim", "telegram": "@olga_kim",
  "address": "Ташкент, ул. Шота Руставели, 12, кв. 5", "notes": "Любит пастельные тона, звонить после 10:00",
  "personalDiscount": 10, "gender": "female", "birthday": "1979-09-14", "clothingSize": "M",
  "customFields": {"source": "Instagram"}, "loyaltyAccount": {"balance": 1280},
  "events": [{"id": "ev61", "title": "Годовщина свадьбы", "date": "2019-09-21"},
             {"id": "local-9a", "title": "День рождения мамы", "date": "2027-03-08", "_queued": true}],
  "totalSpent": 640001, "visitCount": 5, "lastVisitAt": "2026-11-28T12:40:00.000Z",
  "createdAt": "2024-04-01T17:05:00.000Z",
  "tags": [{"id": "tg1", "name": "VIP", "color": "#F59E0B"}, {"id": "tg3", "name": "Свадьбы", "color": "#EC4899"}]})";

// The total of 24 is larger than the three rows given, so the answer says there are more sales
// than this page holds. The three statuses differ, one for each way a sale can be shown here.
const char* _galleryOlgaSales = R"({"data": [
  {"id": "s1", "number": "1045", "createdAt": "2026-11-28T12:40:00.000Z", "status": "completed", "total": 185000},
  {"id": "s2", "number": "1031", "createdAt": "2026-10-02T09:10:00.000Z", "status": "partial_return", "total": 95000},
  {"id": "s3", "number": "1002", "createdAt": "2026-06-14T16:20:00.000Z", "status": "returned", "total": 120000}],
  "total": 24})";

const char* _galleryOlgaOrders = R"({"data": [
  {"id": "o7", "number": "1042", "createdAt": "2026-12-14T08:00:00.000Z", "total": 450000}]})";

// The atRisk rows are uneven on purpose of display: the second has no name and gives totalSpent as
// a string, the third has no phone. Code that reads them has to cope with a missing key and with
// either type of amount.
const char* _galleryInsights =
    R"({"insights": "За месяц вернулись 18 постоянных клиентов. Пятеро давно не покупали: стоит предложить им скидку ко дню рождения.",
  "newThisWeek": 4, "atRisk": [
  {"name": "Азиз Каримов", "phone": "+998935556677", "visitCount": 3, "totalSpent": 420000},
  {"phone": "+998901110000", "visitCount": 2, "totalSpent": "150000"},
  {"name": "Малика Рахимова", "visitCount": 7, "totalSpent": 960000}]})";

// Accepts an array or an object at the top level. Text that does not parse gives a null document,
// which is not an array, so the result is an empty object and no error: a typo in a constant shows
// up as a page without data.
QJsonValue _galleryJson(const char* text) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Brings the process-wide state to a known point before a page is built. The folder and the base
// URL come first, since the sign-in and the cache entries below depend on where data is kept and
// on the URLs made from the base.
void _galleryPrepare() {
    // Static, so the folder is made on the first call, shared by later ones and removed only when
    // the process ends; a local one would be deleted while the page still reads from it.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // A loopback address, so a request that is sent does not leave the machine.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    // Fixed so that the dates in the constants keep their distance from today; the visit of 28
    // November 2026, for instance, stays 18 days back on every run.
    Clock::setForTests(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                             {"org", QJsonObject{{"id", "org1"},
                                                 {"name", "Gulzor Flowers"},
                                                 {"storeType", "flowers"},
                                                 {"currency", "UZS"}}},
                             {"location", QJsonObject{{"id", "loc1"}}}};
    // Runs the event loop until the sign-in has finished, so the token and the cache entries below
    // are set for a session that is already there.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api& api = Api::instance();
    api.setToken(QStringLiteral("gallery"));
    Offline& offline = Offline::instance();
    // Stores one answer under the URL made from the path and the query, and waits until that is
    // done. The query is part of the key: a page or limit that differs from what the screen asks
    // for leaves the entry unfound.
    const auto keep = [&](const QString& path, const QJsonObject& query, const char* json) {
        QCoro::waitFor(offline.remember(api.url(path, query), _galleryJson(json)));
    };
    // The query comes from the screen itself, so the key follows when its paging changes.
    keep("/customers", CustomersScreen::pageQuery(1, {}), _galleryCustomers);
    keep("/customers/birthdays", {}, _galleryBirthdays);
    // All three ids get the same card, sales and orders, so opening cu1 or cu3 also shows the data
    // of cu6. The ids of the other list rows have no card in the cache.
    for (const char* id : {"cu6", "cu1", "cu3"}) {
        const QString base = QStringLiteral("/customers/") + QLatin1String(id);
        keep(base, {}, _galleryOlga);
        // These paging numbers are written out here and have to be kept equal to the ones the card
        // sends, as does the limit of 50 for the orders.
        keep(base + "/sales", QJsonObject{{"page", 1}, {"limit", 20}}, _galleryOlgaSales);
        keep("/orders", QJsonObject{{"customerId", id}, {"limit", 50}}, _galleryOlgaOrders);
    }
    setLanguage(QStringLiteral("ru"));
}

// The language is set after _galleryPrepare, which ends by choosing Russian and would otherwise
// undo the argument.
QWidget* _galleryTab(const QString& lang = QStringLiteral("ru")) {
    _galleryPrepare();
    setLanguage(lang);
    auto* nav = new ui::Navigator(new ui::AppRoute(
        [] { return new SplitView(QStringLiteral("customers"), new CustomersScreen, 460); }));
    // The next page is drawn in Russian.
    QObject::connect(nav, &QObject::destroyed, [] { setLanguage(QStringLiteral("ru")); });
    return nav;
}

// Waits for the list to be there, then lets the layout settle. An empty list does not count as
// loaded, since a screen that has not begun its request is not loading either.
void _galleryLoaded(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            // Looked up again at each check, because the route may create the screen only after
            // the wait has begun; a null pointer just means not yet.
            auto* s = window->findChild<CustomersScreen*>(QStringLiteral("customersScreen"));
            return s && !s->loading() && !s->customers().isEmpty();
        },
        3000);
    ui::testing::settle(6);
}

QWidget* _galleryCard() {
    _galleryPrepare();
    return new ui::Navigator(new ui::AppRoute([] { return new CustomerScreen(QStringLiteral("cu6")); }, 840));
}

// Waits for the customer and the sales. The orders have no condition of their own, so only the
// settling afterwards gives them time to appear.
void _galleryCardLoaded(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* c = window->findChild<CustomerScreen*>(QStringLiteral("customerCard"));
            return c && c->customer() && !c->salesLoading();
        },
        3000);
    ui::testing::settle(6);
}

// Constructed during static initialisation, when nothing is prepared yet; the work sits in the
// lambdas and runs when the page is called for. The builder is wrapped because a default argument
// is not part of a function pointer's type.
const Registration _galleryTabPage(Screen{"customers", [] { return _galleryTab(); },
                                          [](QWidget* w) { _galleryLoaded(w); }, 900});

// The cards' last visit and birthday line on two lines where it does not fit one, in English.
const Registration _galleryTabPageEn(Screen{"customers-en", [] { return _galleryTab(QStringLiteral("en")); },
                                            [](QWidget* w) { _galleryLoaded(w); }, 900});

// The customers list is loaded first and the tab is switched after that, so the two loads do not
// overlap and the second wait is about the birthdays alone.
const Registration _galleryBirthdayPage(Screen{
    "customers-birthdays", [] { return _galleryTab(); },
    [](QWidget* w) {
        _galleryLoaded(w);
        if (auto* s = w->findChild<CustomersScreen*>("customersScreen"))
            s->switchTab(QStringLiteral("birthdays"));
        ui::testing::waitUntil(
            [w] {
                // Both conditions are needed: birthdays() is empty until its answer has come, and
                // loading() covers a request that is still running.
                auto* s = w->findChild<CustomersScreen*>("customersScreen");
                return s && s->birthdays() && !s->loading();
            },
            3000);
        ui::testing::settle(6);
    },
    700});

const Registration _galleryCardPage(Screen{"customer-card", [] { return _galleryCard(); },
                                           [](QWidget* w) { _galleryCardLoaded(w); }, 1300});

const Registration _galleryCardDataPage(Screen{
    "customer-card-data", [] { return _galleryCard(); },
    [](QWidget* w) {
        _galleryCardLoaded(w);
        // More than one tab bar can carry this name, so only a visible one is clicked. The tab is
        // found by its Russian label, which works because _galleryPrepare has set that language.
        for (auto* tabs : w->findChildren<QWidget*>("customerCardTabs"))
            if (tabs->isVisible()) ui::testing::click(ui::testing::findByText(tabs, "Данные"));
        ui::testing::settle(6);
    },
    1400});

// The empty QLabel is only a page for the dialog to open over; the screen behind it plays no part.
const Registration _galleryInsightsPage(Screen{
    "customer-insights",
    [] {
        _galleryPrepare();
        return new ui::Navigator(new ui::AppRoute([] { return new QLabel; }));
    },
    [](QWidget* w) {
        // findChild looks at descendants and not at the widget itself, so the cast covers the case
        // where the window is the navigator.
        auto* nav = w->findChild<ui::Navigator*>();
        if (!nav) nav = qobject_cast<ui::Navigator*>(w);
        if (!nav) return;
        const QJsonObject answer = _galleryJson(_galleryInsights).toObject();
        // The navigator and the answer are parameters and not captures: a coroutine copies its
        // parameters into its frame, while the lambda object is a temporary that is gone once this
        // statement ends. The task is spawned and not waited for, so the code below runs while the
        // dialog is open.
        spawn([](ui::Navigator* nav, QJsonObject answer) -> QCoro::Task<> {
            auto showing = ui::showDialog(nav->top()->content(), [answer] {
                return CustomersScreen::insightsDialog(std::nullopt, answer, QStringLiteral("UZS"));
            });
            co_await std::move(showing);
        }(nav, answer));
        ui::testing::settle(6);
    },
    800});

// The counterpart of the page above: here the first argument of insightsDialog is a message and
// the answer is empty, where the other passes no message and a full answer.
const Registration _galleryInsightsOfflinePage(Screen{
    "customer-insights-offline",
    [] {
        _galleryPrepare();
        return new ui::Navigator(new ui::AppRoute([] { return new QLabel; }));
    },
    [](QWidget* w) {
        auto* nav = w->findChild<ui::Navigator*>();
        if (!nav) nav = qobject_cast<ui::Navigator*>(w);
        if (!nav) return;
        // As above, nav has to be a parameter, or the coroutine would read it from a destroyed
        // lambda after its first suspension.
        spawn([](ui::Navigator* nav) -> QCoro::Task<> {
            auto showing = ui::showDialog(nav->top()->content(), [] {
                return CustomersScreen::insightsDialog(kestrova::tr("cu_ai_offline"), {},
                                                       QStringLiteral("UZS"));
            });
            co_await std::move(showing);
        }(nav));
        ui::testing::settle(6);
    },
    500});

} // namespace
