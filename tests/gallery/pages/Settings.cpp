// The settings tab: the menu of groups (narrow) and the desktop hub (wide), the payment methods
// with their editor, a new method's form, and the shop's profile with its till switches. There is
// no service: the shop is signed in without a token and the answers are put into the response
// cache first.

#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <settings/SettingsScreen.h>
#include <settings/payments/PaymentMethods.h>
#include <settings/shop/ShopTab.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace kestrova::gallery {

namespace {

namespace t = kestrova::ui::testing;

const char* _methods = R"json([
  {"id": "pm1", "name": "Наличные", "type": "cash", "isActive": true},
  {"id": "pm2", "name": "Карта (Uzcard/Humo)", "type": "card", "isActive": true},
  {"id": "pm3", "name": "Payme", "type": "qr"},
  {"id": "pm4", "name": "Перечисление на расчётный счёт организации", "type": "transfer", "isActive": false},
  {"id": "pm5", "name": "Баллы", "type": "loyalty", "isActive": true},
  {"id": "pm6", "name": "USDT", "type": "crypto", "isActive": true}
])json";

const char* _org = R"({
  "id": "org1", "name": "Gulzor Flowers", "phone": "+998 90 123 45 67", "email": "shop@gulzor.uz",
  "storeType": "flowers", "timezone": "Asia/Tashkent", "defaultCurrency": "UZS", "defaultLanguage": "ru",
  "dailyAlertsEnabled": true, "logoUrl": null,
  "settings": {"shiftsEnabled": true, "posShowHold": true, "posAllowNegativeStock": false}
})";

const char* _products = R"([
 {"id": "p1", "name": "Роза Red Naomi", "variants": [{"id": "v1", "name": "60 см", "price": 18000}]},
 {"id": "p2", "name": "Тюльпан", "variants": [{"id": "v2", "price": 9000}]},
 {"id": "p3", "name": "Эустома белая", "variants": [{"id": "v3", "price": 14000}]}
])";

// The owner signed in without a token, the catalog for the receipt preview, and the cached
// answers the tabs read; the service's address is a closed local port.
void _prepare() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    Disk::writeNow(QStringLiteral("catalog"),
                   QJsonObject{{"products", QJsonDocument::fromJson(_products).array()}});
    const QJsonObject org = QJsonDocument::fromJson(_org).object();
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Dilnoza Karimova"}, {"role", "owner"}}}, {"org", org}};
    runToEnd(Session::instance().signIn(answer));
    runToEnd(Store::instance().start());
    Store::instance().stop();
    runToEnd(Offline::instance().remember(Api::instance().url("/payment-methods", {{"page", 1}, {"limit", 200}}),
                                      QJsonDocument::fromJson(_methods).array()));
    runToEnd(Offline::instance().remember(Api::instance().url("/organizations/me"), org));
}

QWidget* _settings() {
    _prepare();
    auto* screen = new SettingsScreen;
    return new ui::Navigator(new ui::AppRoute([screen] { return screen; }));
}

// Opens a group: its row in the hub, or its page from the menu.
void _openGroup(QWidget* window, const QString& key) {
    t::settle(3);
    if (QWidget* row = t::findByName(window, "settingsGroupRow_" + key))
        t::click(row);
    else if (QWidget* item = t::findByName(window, "settingsGroup_" + key))
        t::click(item);
    t::settle(5);
}

void _loaded(QWidget* window) {
    t::waitUntil([window] {
        // The tabs have no meta-object of their own: find them by their type.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (auto* p = dynamic_cast<PaymentMethodsTab*>(w); p && p->isLoading()) return false;
            if (auto* s = dynamic_cast<ShopTab*>(w); s && s->isLoading()) return false;
        }
        return true;
    });
    t::settle(5);
}

const Registration _hub(Screen{"settings", _settings, [](QWidget* window) { _loaded(window); }, 900});
const Registration _money(Screen{"settings-payment-methods", _settings,
                                 [](QWidget* window) {
                                     _openGroup(window, "sg_money");
                                     _loaded(window);
                                 },
                                 900});
const Registration _newMethod(Screen{"settings-payment-method-new", _settings,
                                     [](QWidget* window) {
                                         _openGroup(window, "sg_money");
                                         _loaded(window);
                                         if (QWidget* add = t::findByName(window, "paymentMethodAdd"))
                                             t::click(add);
                                         t::settle(5);
                                     },
                                     900});
const Registration _shop(Screen{"settings-shop", _settings,
                                [](QWidget* window) {
                                    if (!t::findByName(window, "settingsHub")) _openGroup(window, "tab_shop");
                                    _loaded(window);
                                },
                                1800});

} // namespace

} // namespace kestrova::gallery
