// The loyalty programme, the tags list with its dialog, and the storefront's three tabs with the
// rename and custom-domain dialogs. There is no service: the shop is signed in without a token
// and the answers are put into the response cache first.

#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <settings/SettingsGroups.h>
#include <settings/loyalty/Loyalty.h>
#include <settings/storefront/Storefront.h>
#include <settings/tags/NamedColors.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace kestrova::gallery {

namespace {

namespace t = kestrova::ui::testing;

// One record serves both as the organisation of the sign-in and as the cached answer of
// /organizations/me, so the two can't disagree.
const char* _sfOrg = R"({
  "id": "org1", "name": "Gulzor Flowers", "storeType": "flowers", "defaultCurrency": "UZS", "slug": "gulzor",
  "publicCatalogEnabled": true, "publicAccentColor": "#ec4899", "logoUrl": null, "publicOgImageUrl": null,
  "publicStoreTitle": "Gulzor Flowers: bouquets in Tashkent",
  "publicStoreDescription": "Fresh bouquets with delivery across Tashkent in two hours",
  "telegramUsername": "gulzor_flowers", "instagramUsername": "gulzor.uz", "whatsappPhone": "998901234567"
})";

// One domain for each of three states: active, failed with its error text, and pending. The list
// sits under "data" next to "dnsHelp", so this answer is cached as an object, unlike the plain
// array of tags.
const char* _sfDomains = R"({"data": [
  {"id": "dom1", "domain": "gulzor.uz", "status": "active", "isPrimary": false},
  {"id": "dom2", "domain": "buket.example.com", "status": "failed", "isPrimary": false,
   "lastError": "The CNAME record of buket.example.com points to another host"},
  {"id": "dom3", "domain": "shop.gulzor.uz", "status": "pending", "isPrimary": false}
 ], "dnsHelp": {"cname": "shops.kestrova.app", "a": "203.0.113.10"}})";

// The last tag has a null colour, to show a row without one. The dialog page opens tg2 by its id.
const char* _sfTags = R"([
  {"id": "tg1", "name": "VIP", "color": "#eab308"},
  {"id": "tg2", "name": "Корпоратив", "color": "#3b82f6"},
  {"id": "tg3", "name": "Свадьбы", "color": "#ec4899"},
  {"id": "tg4", "name": "Без цвета", "color": null}
])";

const char* _sfProducts = R"([
 {"id": "p1", "name": "Роза Red Naomi", "variants": [{"id": "v1", "name": "60 см", "price": 18000}]}
])";

// The order matters: the folder and the address are set first, the catalog is written before the
// store starts, and the answers are stored last, under addresses built from the overridden base.
void _sfPrepare() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // Nothing useful answers at this address, so the tabs depend on the answers remembered below.
    // It must be set before the first api.url() call, or the answers would be kept under another
    // base.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    Disk::writeNow(QStringLiteral("catalog"),
                   QJsonObject{{"products", QJsonDocument::fromJson(_sfProducts).array()}});
    // If the text above did not parse, this would be an empty object and the pages would show a
    // shop without data, with no error raised here.
    const QJsonObject org = QJsonDocument::fromJson(_sfOrg).object();
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Dilnoza Karimova"}, {"role", "owner"}}}, {"org", org}};
    runToEnd(Session::instance().signIn(answer));
    runToEnd(Store::instance().start());
    Store::instance().stop();
    Offline& o = Offline::instance();
    Api& api = Api::instance();
    runToEnd(o.remember(api.url("/organizations/me"), org));
    runToEnd(o.remember(api.url("/custom-domains"), QJsonDocument::fromJson(_sfDomains).object()));
    // The page and limit are part of the address. They have to equal what the tags tab asks for,
    // otherwise its read would not match this entry.
    runToEnd(o.remember(api.url("/tags", {{"page", 1}, {"limit", 200}}),
                      QJsonDocument::fromJson(_sfTags).array()));
    // maxRedeem is an explicit null and not a missing key, while maxRedeemPercent is 50, so the
    // form is shown with one of the two limits empty.
    runToEnd(o.remember(api.url("/loyalty/program"), QJsonObject{{"name", "Gulzor Club"},
                                                               {"earnRate", 2.5},
                                                               {"redeemRate", 1},
                                                               {"minRedeem", 1000},
                                                               {"maxRedeem", QJsonValue::Null},
                                                               {"maxRedeemPercent", 50},
                                                               {"isActive", true}}));
}

// Prepares the shop before make() runs, so a tab that starts reading in its constructor already
// finds the session and the cached answers.
template <class F> QWidget* _sfPage(F make) {
    _sfPrepare();
    QWidget* content = make();
    return new ui::Navigator(new ui::AppRoute([content] { return content; }));
}

void _sfLoaded(QWidget* window) {
    t::waitUntil([window] {
        // Each widget is tried against the three tab types and the first one still loading ends
        // the check with false. Since the whole tree is searched, tabs wrapped in a FormPanel or
        // ListPanel count too.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (auto* s = dynamic_cast<StorefrontTab*>(w); s && s->isLoading()) return false;
            if (auto* l = dynamic_cast<LoyaltyTab*>(w); l && l->isLoading()) return false;
            if (auto* n = dynamic_cast<NamedColorTab*>(w); n && n->isLoading()) return false;
        }
        return true;
    });
    // Loading may end before the new rows are laid out, so the window gets a few more rounds.
    t::settle(5);
}

QWidget* _sfStorefront() {
    return _sfPage([] { return new StorefrontTab; });
}

// Waits for the data before switching, so the tab is shown with its content. By the pages
// registered below, 0 is the main tab, 1 the domains and 2 the contacts.
void _sfShowTab(QWidget* window, int index) {
    _sfLoaded(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (auto* s = dynamic_cast<StorefrontTab*>(w)) s->showTab(index);
    t::settle(5);
}

// A name that is not found is passed over and the window only settles, so a renamed widget shows
// up as a picture without its dialog and not as a failure.
void _sfTap(QWidget* window, const char* name) {
    if (QWidget* w = t::findByName(window, name)) t::click(w);
    t::settle(8);
}

const Registration _sfLoyalty(Screen{"settings-loyalty",
                                     [] { return _sfPage([] { return new FormPanel(new LoyaltyTab); }); },
                                     _sfLoaded, 1000});
// "/tags" is the same path the tags were cached under in _sfPrepare; the two must change together.
const Registration _sfTagList(Screen{
    "settings-tags",
    [] { return _sfPage([] { return new ListPanel(new NamedColorTab("/tags", "tags_empty")); }); }, _sfLoaded,
    600});
const Registration _sfTagDialog(Screen{
    "settings-tag-dialog",
    [] { return _sfPage([] { return new ListPanel(new NamedColorTab("/tags", "tags_empty")); }); },
    [](QWidget* window) {
        _sfLoaded(window);
        // The row's name ends in the tag's id, so this opens the second tag of _sfTags, which has
        // a colour.
        _sfTap(window, "namedColorRow_tg2");
    },
    600});
const Registration _sfMain(Screen{"settings-storefront", _sfStorefront, [](QWidget* w) { _sfShowTab(w, 0); },
                                  1500});
const Registration _sfDomainsTab(Screen{"settings-storefront-domains", _sfStorefront,
                                        [](QWidget* w) { _sfShowTab(w, 1); }, 900});
const Registration _sfContacts(Screen{"settings-storefront-contacts", _sfStorefront,
                                      [](QWidget* w) { _sfShowTab(w, 2); }, 800});
const Registration _sfRename(Screen{"settings-storefront-rename", _sfStorefront,
                                    [](QWidget* w) {
                                        // The tile is tapped with the domains tab in front, so the
                                        // dialog is pictured over that tab; the add page below
                                        // works in the same way.
                                        _sfShowTab(w, 1);
                                        _sfTap(w, "sfSlugTile");
                                    },
                                    900});
const Registration _sfDomainAdd(Screen{"settings-storefront-domain-add", _sfStorefront,
                                       [](QWidget* w) {
                                           _sfShowTab(w, 1);
                                           _sfTap(w, "sfAddDomain");
                                       },
                                       900});

} // namespace

} // namespace kestrova::gallery
