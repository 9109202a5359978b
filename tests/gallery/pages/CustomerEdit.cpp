// The customer editor of the demo flower shop: a new customer with two pending events, an existing
// customer with every field, a clothing shop's customer with its sizes, and the event dialog. The
// shop's tags and customer sources come from the response cache of a folder of the gallery's own,
// as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <customers/CustomerEditScreen.h>
#include <ui/DatePicker.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/TextField.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Registers four screens that show a customer editor filled from the JSON texts below. Each has a
// build function that resets the shared singletons and returns the editor in a navigator, and a
// second step that drives the finished window. That second step finds widgets by object name and
// waits for them to appear or vanish, because lists and dialogs do not come at once. The build
// must run first: it signs in and fills the cache on which the editor's lists depend.
const char* _customerTags = R"({"data": [{"id": "tg1", "name": "VIP", "color": "#F59E0B"},
  {"id": "tg2", "name": "Корпоратив", "color": "#3B82F6"}, {"id": "tg3", "name": "Свадьбы", "color": "#EC4899"},
  {"id": "tg4", "name": "Оптовик", "color": "#22C55E"}, {"id": "tg5", "name": "Без цвета", "color": "#zz"}]})";

// A bare array, whereas the tags sit under "data" in an object. This is why one is stored with
// .array() and the other with .object().
const char* _customerSources = R"([{"id": "cs1", "name": "Instagram"}, {"id": "cs2", "name": "Telegram"},
  {"id": "cs3", "name": "Рекомендация"}])";

// Source and tags match entries of the cached lists: "Instagram" is cs1, and the tags are tg1 and
// tg3 of the five.
const char* _kamila = R"({"id": "cu7", "name": "Камила Абдуллаева", "phone": "+998901119900",
  "email": "kamila@example.uz", "instagram": "@kamila.flowers", "telegram": "@kamila_a",
  "address": "Ташкент, ул. Шота Руставели, 12, кв. 5", "notes": "Любит пастельные тона, звонить после 10:00",
  "personalDiscount": 10, "gender": "female", "birthday": "1990-06-15",
  "customFields": {"source": "Instagram", "fav_flowers": "Пионы, ранункулюсы", "allergies": "Лилии",
                   "preferred_budget": "300 000 – 500 000"},
  "tags": [{"id": "tg1", "name": "VIP", "color": "#F59E0B"}, {"id": "tg3", "name": "Свадьбы", "color": "#EC4899"}]})";

// Unlike the record above, the source is not among the three cached ones and the gender is spelled
// "women". The editor therefore also meets values outside its own lists.
const char* _sevinch = R"({"id": "cu23", "name": "Севинч Хасанова", "phone": "+998935557788",
  "gender": "women", "birthday": "1996-02-03", "clothingSize": "S", "shoeSize": "37",
  "customFields": {"source": "Сайт"}, "tags": []})";

// The shop and its cached lists; done at every build, since other pages change the same singletons.
void _customerPrepare(const QString& storeType) {
    // Static, so the folder outlives this call and is shared by all builds. A plain local would
    // delete the folder on return while Disk still points at it.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // The loopback address keeps requests on this machine. The override comes before the api.url()
    // calls below, so the cache entries are filed under this base.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    // The store type also picks the organization: "flowers" gives org1, anything else org2, so the
    // two shops are not the same organization with a changed type.
    const QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                             {"org", QJsonObject{{"id", storeType == u"flowers" ? "org1" : "org2"},
                                                 {"name", "Gulzor Flowers"},
                                                 {"storeType", storeType},
                                                 {"currency", "UZS"}}},
                             {"location", QJsonObject{{"id", "loc1"}}}};
    // waitFor runs an event loop until the coroutine is done, so the session is complete before
    // the next line.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api& api = Api::instance();
    api.setToken(QStringLiteral("gallery"));
    // The answer is filed under the full URL, including page 1 and limit 200. A request for tags
    // with other parameters has another URL and would not match this entry.
    QCoro::waitFor(Offline::instance().remember(api.url(QStringLiteral("/tags"), QJsonObject{{"page", 1}, {"limit", 200}}),
                                                QJsonDocument::fromJson(QByteArray(_customerTags)).object()));
    QCoro::waitFor(Offline::instance().remember(api.url(QStringLiteral("/customer-sources")),
                                                QJsonDocument::fromJson(QByteArray(_customerSources)).array()));
    setLanguage(QStringLiteral("ru"));
}

// A null record means a new customer. The preparation comes first, so the session, cache and
// language are ready before any screen is created.
QWidget* _customerEditor(const QString& storeType, const char* record) {
    _customerPrepare(storeType);
    // Stays empty for a new customer, which is different from an empty object. The route's lambda
    // captures it by value and so can run after this function has returned.
    std::optional<QJsonObject> customer;
    if (record) customer = QJsonDocument::fromJson(QByteArray(record)).object();
    return new ui::Navigator(new ui::AppRoute([customer] { return new CustomerEditScreen(customer); }, 640));
}

// The first tag widget serves as the sign that the cached lists have arrived. The outcome of the
// wait is not checked, so the steps go on after the time limit too.
void _customerLists(QWidget* window) {
    ui::testing::waitUntil([window] { return window->findChild<QWidget*>(QStringLiteral("customerEditTag")); }, 2000);
    ui::testing::settle();
}

// Adds a pending event through its dialog, as a user would.
void _customerEvent(QWidget* window, const QString& title, const QDate& day, bool close = true) {
    QWidget* add = window->findChild<QWidget*>(QStringLiteral("customerEditAddEvent"));
    // The button may lie below the visible part of the column, so it is scrolled into view before
    // the click.
    if (auto* column = window->findChild<QScrollArea*>(QStringLiteral("customerEditColumn")); column && add)
        column->ensureWidgetVisible(add);
    ui::testing::settle();
    ui::testing::click(add);
    ui::testing::waitUntil([window] { return window->findChild<QWidget*>(QStringLiteral("eventDialog")); }, 2000);
    ui::testing::settle();
    if (auto* t = window->findChild<ui::TextField*>(QStringLiteral("eventTitle"))) t->setText(title);
    ui::testing::click(window->findChild<QWidget*>(QStringLiteral("eventDate")));
    ui::DatePicker* picker = nullptr;
    // The condition also does the assignment: each try stores what findChild returns, and the wait
    // ends once that is not null.
    ui::testing::waitUntil([&] { return (picker = window->findChild<ui::DatePicker*>(QStringLiteral("datePicker"))); },
                           2000);
    // Without a picker no day can be chosen; the function stops here and leaves the event dialog
    // open.
    if (!picker) return;
    picker->choose(day);
    ui::testing::click(window->findChild<QWidget*>(QStringLiteral("datePickerOk")));
    // Waits for the picker to be gone, so that the confirm click does not land while it still
    // covers the dialog.
    ui::testing::waitUntil([window] { return !window->findChild<ui::DatePicker*>(QStringLiteral("datePicker")); }, 2000);
    ui::testing::settle();
    // With close set to false the filled dialog stays open, which is what the event dialog screen
    // shows.
    if (close) {
        ui::testing::click(window->findChild<QWidget*>(QStringLiteral("eventConfirm")));
        // If the old dialog were still there, the next call would find it at once by its name and
        // type into it.
        ui::testing::waitUntil([window] { return !window->findChild<QWidget*>(QStringLiteral("eventDialog")); }, 2000);
        ui::testing::settle();
    }
}

// The two events are added one after the other. Each call closes its dialog before returning, so
// the second starts from the plain editor.
void _customerNew(QWidget* window) {
    _customerLists(window);
    if (auto* f = window->findChild<ui::TextField*>(QStringLiteral("customerEditName"))) f->setText("Нилуфар Каримова");
    if (auto* f = window->findChild<ui::TextField*>(QStringLiteral("customerEditPhone"))) f->setText("+998 90 555 44 33");
    _customerEvent(window, QStringLiteral("Годовщина свадьбы"), QDate(2027, 2, 14));
    _customerEvent(window, QStringLiteral("День рождения мамы"), QDate(2027, 4, 1));
}

const Registration _customerNewPage(Screen{"customer-edit-new", [] { return _customerEditor("flowers", nullptr); },
                                           [](QWidget* w) { _customerNew(w); }, 1500});
const Registration _customerExistingPage(Screen{"customer-edit-existing",
                                                [] { return _customerEditor("flowers", _kamila); },
                                                [](QWidget* w) { _customerLists(w); }, 1500});
// The only screen with another store type, and so the only one that signs in to org2.
const Registration _customerClothingPage(Screen{"customer-edit-clothing",
                                                [] { return _customerEditor("clothing_and_shoes", _sevinch); },
                                                [](QWidget* w) { _customerLists(w); }, 1300});
const Registration _customerEventPage(Screen{"customer-event-dialog",
                                             [] { return _customerEditor("flowers", nullptr); },
                                             [](QWidget* w) {
                                                 _customerLists(w);
                                                 // The last argument keeps the dialog from being
                                                 // confirmed, so the event is filled in but not yet
                                                 // added to the customer.
                                                 _customerEvent(w, QStringLiteral("Годовщина свадьбы"), QDate(2027, 2, 14),
                                                                false);
                                             },
                                             800});

} // namespace
