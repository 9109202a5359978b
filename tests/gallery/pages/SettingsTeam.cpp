// The settings tabs of people, places and currencies: the roles, the locations, the team with its
// open invitations and the shop's currencies, each list with its editor, the new member's form, the
// currency chooser and the colour dialog. There is no service: the owner is signed in without a
// token and the answers are put into the response cache first.

#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <settings/SettingsScreen.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace kestrova::gallery {

namespace {

namespace t = kestrova::ui::testing;

// The roles differ on purpose: role1 is held by user u3, role2 has seven permissions but no
// members, and role3 has neither field, so the list must cope with their absence.
const char* _roles = R"json([
  {"id": "role1", "name": "Флорист", "permissions": ["pos", "orders", "bouquets", "customers", "inquiries"], "members": 2},
  {"id": "role2", "name": "Бухгалтер", "permissions": ["sales", "expenses", "analytics", "reports", "settings", "purchases", "suppliers"], "members": 0},
  {"id": "role3", "name": "Стажёр"}
])json";

// Covers a default location, an inactive one and an online one. loc4 has no isActive key at all,
// which is not the same input as the false of loc3.
const char* _locations = R"json([
  {"id": "loc1", "name": "Chilonzor", "address": "Chilonzor 9", "city": "Tashkent", "phone": "+998 71 200 00 00", "isActive": true, "isDefault": true},
  {"id": "loc2", "name": "Yunusobod", "address": "Amir Temur 108", "isActive": true},
  {"id": "loc3", "name": "Sergeli", "isActive": false},
  {"id": "loc4", "name": "Instagram", "isOnline": true}
])json";

// u3 has the role "cashier" and also a customRoleId that points to role1, while u2 has a null
// there. u4 has an empty name and no locations, so its row has only the address to go by.
const char* _users = R"json([
  {"id": "u1", "name": "Dilnoza Karimova", "email": "demo@kestrova.app", "phone": "+998901234567", "role": "owner", "isOwner": true, "locationIds": ["loc1"]},
  {"id": "u2", "name": "Aziz Rakhimov", "email": "cashier@kestrova.app", "role": "cashier", "customRoleId": null, "locationIds": ["loc1"]},
  {"id": "u3", "name": "Malika Yusupova", "email": "florist@kestrova.app", "phone": "+998971112233", "role": "cashier", "customRoleId": "role1", "locationIds": ["loc2"]},
  {"id": "u4", "name": "", "email": "night@kestrova.app", "role": "warehouse", "locationIds": []}
])json";

const char* _invitations = R"json([
  {"id": "inv1", "email": "sardor@kestrova.app", "role": "manager", "inviterName": "Dilnoza Karimova", "expiresAt": "2026-12-30T10:00:00Z"}
])json";

// The details sit in a nested "currency" object. KZT comes without it, without isActive and with a
// colour name in place of a hex value, the barest entry the list has to draw.
const char* _shopCurrencies = R"json([
  {"code": "USD", "color": "#22c55e", "isActive": true, "currency": {"code": "USD", "name": "US dollar", "symbol": "$"}},
  {"code": "EUR", "color": "#3b82f6", "isActive": true, "currency": {"code": "EUR", "name": "Euro", "symbol": "€"}},
  {"code": "RUB", "color": null, "isActive": false, "currency": {"code": "RUB", "name": "Russian ruble", "symbol": "₽"}},
  {"code": "KZT", "color": "teal"}
])json";

// Eight currencies for the chooser. Four of them, USD, EUR, RUB and KZT, are already in
// _shopCurrencies, which leaves UZS, CNY, TRY and GBP.
const char* _currencies = R"json([
  {"code": "UZS", "name": "Uzbek sum", "symbol": "so'm"}, {"code": "USD", "name": "US dollar", "symbol": "$"},
  {"code": "EUR", "name": "Euro", "symbol": "€"}, {"code": "RUB", "name": "Russian ruble", "symbol": "₽"},
  {"code": "KZT", "name": "Kazakh tenge", "symbol": "₸"}, {"code": "CNY", "name": "Chinese yuan", "symbol": "¥"},
  {"code": "TRY", "name": "Turkish lira", "symbol": "₺"}, {"code": "GBP", "name": "Pound sterling", "symbol": "£"}
])json";

// Stores a list under the address of its first page of 200; the tabs must ask with the same two
// values to find it. The text has to be a JSON array, since anything else becomes an empty list
// without an error.
void _cacheList(const char* path, const char* json) {
    runToEnd(Offline::instance().remember(Api::instance().url(path, {{"page", 1}, {"limit", 200}}),
                                          QJsonDocument::fromJson(json).array()));
}

// The session and all answers are in place before the screen is built, so its tabs never start
// from an empty cache. Unlike the storefront pages, this one starts no store and writes no
// catalog.
QWidget* _teamSettings() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // Comes before the _cacheList calls, because the addresses they store under are built from
    // this base.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Dilnoza Karimova"}, {"role", "owner"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"storeType", "flowers"}}}};
    runToEnd(Session::instance().signIn(answer));
    _cacheList("/roles", _roles);
    _cacheList("/locations", _locations);
    _cacheList("/users", _users);
    _cacheList("/org-currencies", _shopCurrencies);
    _cacheList("/currencies", _currencies);
    // Kept apart from _cacheList because this address has no page or limit; with them added it
    // would be a different entry.
    runToEnd(Offline::instance().remember(Api::instance().url("/invitations"),
                                          QJsonDocument::fromJson(_invitations).array()));
    auto* screen = new SettingsScreen;
    return new ui::Navigator(new ui::AppRoute([screen] { return screen; }));
}

// Opens a group and its tab, then waits for the tab's list.
void _openTab(QWidget* window, const QString& group, int tab) {
    t::settle(3);
    // A wide window has rows of the hub and a narrow one has menu items, so the row is tried first
    // and the item only if there is no row.
    if (QWidget* row = t::findByName(window, "settingsGroupRow_" + group))
        t::click(row);
    else if (QWidget* item = t::findByName(window, "settingsGroup_" + group))
        t::click(item);
    t::settle(5);
    // SettingsGroupPage is found by its type, and only a visible one is switched, so a page hidden
    // behind the current one keeps its tab.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (auto* page = dynamic_cast<SettingsGroupPage*>(w); page && page->isVisible()) page->selectTab(tab);
    // The first lookup guards the second: the list may not exist yet, and isVisible() must not be
    // called on null.
    t::waitUntil(
        [window] {
            return t::findByName(window, "settingsList") &&
                   t::findByName(window, "settingsList")->isVisible();
        },
        3000);
    t::settle(8);
}

// Settles even when nothing was tapped, so calls can follow one another and each looks for its
// widget after the last one has taken effect.
void _tapThen(QWidget* window, const QString& name) {
    if (QWidget* w = t::findByName(window, name)) t::click(w);
    t::settle(8);
}

// Builds the entry for one tab, with an optional step once its list is there. The lambda runs long
// after this function has returned, so group, tab and then are captured by value.
Screen _teamScreen(const char* name, QString group, int tab, std::function<void(QWidget*)> then = {}) {
    return Screen{name, _teamSettings,
                  [group, tab, then](QWidget* window) {
                      _openTab(window, group, tab);
                      // Plain list pages pass no step, and calling an empty std::function would
                      // throw.
                      if (then) then(window);
                  },
                  900};
}

// The tab numbers are positions within a group: in tab_shop 1 is the locations, 2 the team and 3
// the roles; in sg_money 2 is the currencies. Moving a tab in the settings means changing them
// here.
const Registration _rolesPage(_teamScreen("settings-roles", "tab_shop", 3));
const Registration _roleEdit(_teamScreen("settings-role-edit", "tab_shop", 3,
                                         [](QWidget* w) { _tapThen(w, "roleRow_role2"); }));
// Two taps in order: the template is looked for only after the add button has opened the form.
const Registration _roleNew(_teamScreen("settings-role-new", "tab_shop", 3, [](QWidget* w) {
    _tapThen(w, "settingsListAdd");
    _tapThen(w, "roleTemplate_role_cashier");
}));
const Registration _locationsPage(_teamScreen("settings-locations", "tab_shop", 1));
// loc2 has an address but no city or phone, so the editor is shown with some fields empty.
const Registration _locationEdit(_teamScreen("settings-location-edit", "tab_shop", 1,
                                             [](QWidget* w) { _tapThen(w, "locationRow_loc2"); }));
const Registration _teamPage(_teamScreen("settings-team", "tab_shop", 2));
// u3 is the member with a role of the shop's own, so the editor has to show role1 and not just
// "cashier".
const Registration _userEdit(_teamScreen("settings-user-edit", "tab_shop", 2,
                                         [](QWidget* w) { _tapThen(w, "teamRow_u3"); }));
const Registration _userNew(_teamScreen("settings-user-new", "tab_shop", 2, [](QWidget* w) {
    _tapThen(w, "settingsListAdd");
    _tapThen(w, "inviteWithPassword");
}));
const Registration _currenciesPage(_teamScreen("settings-currencies", "sg_money", 2));
const Registration _currencyPicker(_teamScreen("settings-currency-picker", "sg_money", 2,
                                               [](QWidget* w) { _tapThen(w, "settingsListAdd"); }));
const Registration _currencyColour(_teamScreen("settings-currency-colour", "sg_money", 2, [](QWidget* w) {
    // The dot is searched for inside the USD row, because its name carries no currency code; a
    // search of the whole window could return the dot of another row.
    if (QWidget* row = t::findByName(w, "currencyRow_USD"))
        if (QWidget* dot = t::findByName(row, "currencyDot")) t::click(dot);
    t::settle(8);
}));

} // namespace

} // namespace kestrova::gallery
