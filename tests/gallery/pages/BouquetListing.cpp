// The bouquet listing editor: a new listing and a saved one with a discount and a stem short of
// stock, at phone and desktop widths (from 1000 the desktop page with its preview), and the stem
// picker over the editor.
//   kestrova-gallery --out DIR --widths 600,1200 --page listing-new --page listing-saved --page stem-picker

#include "Gallery.h"

#include <bouquets/BouquetListingScreen.h>
#include <bouquets/StemPicker.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Session.h>
#include <core/Store.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/DropdownField.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;
namespace t = kestrova::ui::testing;

namespace {

// The stems cover the cases a picker meets: a variant with plenty of stock and one with 6, a stem
// held only at loc2 while the session is at loc1, a service with no inventory, and a ready
// composite. The json delimiter is needed because the composite's name ends in a bracket followed
// by a quote, which would close a plain raw string there.
const char* _stems = R"json([
 {"id": "p103", "name": "Роза Pink Floyd", "hasVariants": true, "variants": [
   {"id": "v1007", "name": "50 см", "sku": "RS-PF-01", "price": 16000, "inventory": [{"locationId": "loc1", "quantity": 80}]},
   {"id": "v1008", "name": "60 см", "sku": "RS-PF-02", "price": 19000, "inventory": [{"locationId": "loc1", "quantity": 6}]}]},
 {"id": "p116", "name": "Эустома", "variants": [
   {"id": "v1026", "name": "Белая", "price": 17000, "inventory": [{"locationId": "loc1", "quantity": 40}]}]},
 {"id": "p123", "name": "Эвкалипт", "variants": [
   {"id": "v1034", "name": "Ветка", "price": 8000, "inventory": [{"locationId": "loc2", "quantity": 9}]}]},
 {"id": "p139", "name": "Сборка букета", "isService": true, "productType": "service", "variants": [
   {"id": "v1061", "price": 20000}]},
 {"id": "cmp1", "name": "Букет «Нежность» (готовый)", "productType": "composite", "variants": [
   {"id": "cmv1", "price": 250000, "inventory": [{"locationId": "loc1", "quantity": 2}]}]}
])json";

void _prepareShop() {
    // The builders for new and saved listings both call this, so the flag lets the first call do
    // the work and the rest return at once.
    static bool done = false;
    if (done) return;
    done = true;
    // Static, since the folder is deleted together with this object and Disk goes on using its
    // path after the return.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    // The catalog must be in the folder before Store::start() below, so it is written directly and
    // not left for later.
    Disk::writeNow(QStringLiteral("catalog"),
                   QJsonObject{{"products", QJsonDocument::fromJson(QByteArray(_stems)).array()}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"},
                                           {"language", "ru"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    // waitFor() runs an event loop until the task is done, so the sign-in is complete before the
    // store starts, and the start before the stop.
    QCoro::waitFor(Session::instance().signIn(answer));
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
}

ListingState _new() {
    // Done before the state is made, and so before _page() builds a screen from it: the argument
    // is evaluated first.
    _prepareShop();
    ListingState s;
    s.nameLang = s.descLang = QStringLiteral("ru");
    return s;
}

ListingState _saved() {
    _prepareShop();
    ListingState s;
    s.id = QStringLiteral("bl1");
    // The recipe has one line of each kind: 7 stems of 80 in stock, 9 wanted with only 6 there, so
    // three short, and a service whose stock of 0 is marked by isService. The price of 225000
    // against 250000 makes a discount of 10%.
    s.apply(QJsonDocument::fromJson(R"({"id": "bl1", "name": "Букет «Нежность»",
        "names": {"ru": "Букет «Нежность»", "en": "Tenderness bouquet"},
        "descriptions": {"ru": "Розовые розы с эустомой в пудровой плёнке"},
        "price": 225000, "comparePrice": 250000, "badge": "bestseller", "isActive": true, "showOnStorefront": true,
        "images": [], "recipe": [
          {"variantId": "v1007", "productId": "p103", "productName": "Роза Pink Floyd", "variantName": "50 см",
           "price": 16000, "availableStock": 80, "quantity": 7},
          {"variantId": "v1008", "productId": "p103", "productName": "Роза Pink Floyd", "variantName": "60 см",
           "price": 19000, "availableStock": 6, "quantity": 9},
          {"variantId": "v1061", "productId": "p139", "productName": "Сборка букета", "price": 20000,
           "availableStock": 0, "isService": true, "quantity": 1}]})")
                .object());
    // Set after apply(), so the editor opens both texts in Russian whatever the applied listing
    // did to these fields.
    s.nameLang = s.descLang = QStringLiteral("ru");
    return s;
}

QWidget* _page(ListingState state) {
    // The state is captured by value and the screen is made inside the lambda, so each build of
    // the route starts a fresh editor from the same listing.
    return new ui::Navigator(new ui::AppRoute([state] { return new BouquetListingScreen(state); }));
}

// The picker over a new listing, with a stem already in the recipe.
void _openPicker(QWidget* window) {
    auto* nav = window->findChild<ui::Navigator*>();
    if (!nav) return;
    // The task ends with a choice, and nobody chooses here. Waiting for it would hold the page up,
    // so it is spawned and left open while the next line watches for the picker to appear.
    auto picking = pickStem(nav, {QStringLiteral("cmp1")}, {{QStringLiteral("v1007"), 7}});
    ui::spawn(std::move(picking));
    t::waitUntil([window] { return window->findChild<QWidget*>(QStringLiteral("stemPicker")) != nullptr; });
    t::settle(6);
}

// The badge drop-down opened over a saved listing: on the desktop page each badge as its info pill.
QWidget* _badgeMenuPage(const QString& lang) {
    // Set before the page is built, as texts may be read during construction, and put back when
    // the page is destroyed, because the language belongs to the whole process.
    setLanguage(lang);
    QWidget* page = _page(_saved());
    // The next page is drawn in Russian.
    QObject::connect(page, &QObject::destroyed, [] { setLanguage(QStringLiteral("ru")); });
    return page;
}

void _openBadgeMenu(QWidget* window) {
    t::settle(6);
    auto* badge = window->findChild<ui::DropdownField*>(QStringLiteral("listingBadge"));
    if (!badge) return;
    t::click(badge);
    // The menu opens some time after the click, so the first pill is the sign that its entries
    // exist. The limit keeps a width whose menu has no pills from waiting long.
    t::waitUntil(
        [window] { return window->findChild<QWidget*>(QStringLiteral("badgeEntryPill")) != nullptr; }, 1000);
    t::settle(6);
}

// The empty braces mean there is no step after the page is built; both listing pages are drawn as
// they open.
const Registration _newPage(Screen{"listing-new", [] { return _page(_new()); }, {}, 1500});
const Registration _savedPage(Screen{"listing-saved", [] { return _page(_saved()); }, {}, 2000});
const Registration _badgeMenu(Screen{
    "listing-badge-menu", [] { return _badgeMenuPage(QStringLiteral("ru")); }, _openBadgeMenu, 1100});
const Registration _badgeMenuEn(Screen{
    "listing-badge-menu-en", [] { return _badgeMenuPage(QStringLiteral("en")); }, _openBadgeMenu, 1100});
// Built just like listing-new; only the step that opens the picker sets the two apart.
const Registration _pickerPage(Screen{"stem-picker", [] { return _page(_new()); }, _openPicker, 900});

} // namespace
