// The till's catalog pane with the demo flower shop: the category tiles, a category's tiles with
// items in the cart (a name on two lines among them, the chips running past the row's end at 600),
// the chips scrolled to their end, the rows, and the stem search page. The shop's data is loaded from files in a
// temporary folder as after a restart offline, so the pictures need no service.
#include "Gallery.h"

#include <core/Config.h>
#include <core/Disk.h>
#include <core/Session.h>
#include <core/Store.h>
#include <till/bouquet/ItemSearchPage.h>
#include <till/catalog/CatalogPane.h>
#include <till/catalog/ChipStrip.h>
#include <till/catalog/TillSearch.h>
#include <trade/TillCart.h>
#include <trade/TillData.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// A slice of the demo shop "Gulzor Flowers": product rows as the service sends them.
const char* _products = R"([
 {"id": "p101", "name": "Роза Red Naomi", "hasVariants": true, "category": {"name": "Розы"}, "variants": [
   {"id": "v1001", "name": "40 см", "sku": "RS-RN-01", "barcode": "4780123000014", "price": 12000,
    "inventory": [{"locationId": "loc1", "quantity": 50}]},
   {"id": "v1002", "name": "50 см", "sku": "RS-RN-02", "barcode": "4780123000021", "price": 15000,
    "inventory": [{"locationId": "loc1", "quantity": 4}]},
   {"id": "v1003", "name": "60 см", "sku": "RS-RN-03", "barcode": "4780123000038", "price": 18000,
    "inventory": [{"locationId": "loc1", "quantity": 0}]}]},
 {"id": "p102", "name": "Роза кустовая Lydia", "category": {"name": "Розы"}, "variants": [
   {"id": "v1005", "sku": "RS-LY-01", "price": 9000, "inventory": [{"locationId": "loc1", "quantity": 120}]}]},
 {"id": "p104", "name": "Роза пионовидная Juliet персиковая", "category": {"name": "Розы"}, "variants": [
   {"id": "v1008", "sku": "RS-JL-01", "price": 32000, "inventory": [{"locationId": "loc1", "quantity": 2}]}]},
 {"id": "p103", "name": "Роза Avalanche белая", "category": {"name": "Розы"}, "variants": [
   {"id": "v1006", "sku": "RS-AV-01", "price": 14000, "inventory": [{"locationId": "loc1", "quantity": 3}]}]},
 {"id": "p110", "name": "Тюльпан Strong Gold", "category": {"name": "Тюльпаны"}, "variants": [
   {"id": "v1017", "sku": "TL-SG-01", "price": 8000, "inventory": [{"locationId": "loc1", "quantity": 60}]}]},
 {"id": "p111", "name": "Тюльпан Barcelona", "category": {"name": "Тюльпаны"}, "variants": [
   {"id": "v1018", "sku": "TL-BC-01", "price": 8000, "inventory": [{"locationId": "loc1", "quantity": 50}]}]},
 {"id": "p112", "name": "Хризантема Бакарди", "category": {"name": "Хризантемы"}, "variants": [
   {"id": "v1021", "sku": "CH-BK-01", "price": 11000, "inventory": [{"locationId": "loc1", "quantity": 40}]}]},
 {"id": "p117", "name": "Гипсофила", "category": {"name": "Зелень"}, "variants": [
   {"id": "v1028", "sku": "GR-GY-01", "price": 7000, "inventory": [{"locationId": "loc1", "quantity": 30}]}]},
 {"id": "p120", "name": "Крафт-бумага", "category": {"name": "Упаковка"}, "variants": [
   {"id": "v1040", "sku": "PK-KR-01", "price": 3000, "inventory": [{"locationId": "loc1", "quantity": 200}]}]},
 {"id": "p130", "name": "Ваза керамическая", "category": {"name": "Вазы"}, "variants": [
   {"id": "v1050", "sku": "VS-CE-01", "price": 95000, "inventory": [{"locationId": "loc1", "quantity": 8}]}]},
 {"id": "p131", "name": "Открытка", "category": {"name": "Подарки"}, "variants": [
   {"id": "v1054", "sku": "GF-PC-01", "price": 5000, "inventory": [{"locationId": "loc1", "quantity": 12}]}]},
 {"id": "p140", "name": "Доставка по Ташкенту", "isService": true, "category": {"name": "Услуги"}, "variants": [
   {"id": "v1059", "sku": "SV-DL-01", "price": 30000, "inventory": []}]}
])";

// Blocks the caller until the task is done while events keep being handled, so the steps of
// _prepareShop() can be written one after another.
void _await(QCoro::Task<> task) {
    QCoro::waitFor(task);
}

// Once per run: the files of the shop, the signed-in shop without a token (so nothing is asked of
// the service) and the data loaded from those files.
void _prepareShop() {
    // The flag is static, so all screens of this page share one loaded shop. What differs between
    // them, the cart and the search state, is set up in _pane().
    static bool done = false;
    if (done) return;
    done = true;
    static QTemporaryDir dir;
    // The folder has to be set before anything is written or loaded. It is static so that it
    // outlives this call and stays until the program ends.
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    const QJsonArray products = QJsonDocument::fromJson(QByteArray(_products)).array();
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", products}});
    // Reserved quantities by variant, to go with the stock in the products: 25 of the 50 pieces of
    // v1001 and 1 of the 3 pieces of v1006.
    Disk::writeNow(QStringLiteral("till_data"),
                   QJsonObject{{"reserved", QJsonObject{{"v1001", 25}, {"v1006", 1}}}});
    // The location id must be the one in the products' inventory rows, which hold the stock per
    // location.
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    // The order counts: the shop is signed in first, then the store loads the catalog file and is
    // stopped again, and the till's own data comes last. Each step is waited for, so the first
    // picture already finds everything loaded.
    _await(Session::instance().signIn(answer));
    _await(Store::instance().start());
    Store::instance().stop();
    _await(TillData::instance().load());
}

// Quantities by variant, as the pane takes them. Bouquet lines are left out because they do not
// stand for a single variant. The hash keeps one entry per variant, so of two lines with the same
// variant the later one's quantity is kept.
QHash<QString, double> _inCart() {
    QHash<QString, double> out;
    for (const auto& line : tillCart().lines())
        if (!line->isBouquet()) out.insert(line->item.variantId, line->quantity);
    return out;
}

// The pane wired to the till's search state and cart, as the till screen does it.
struct Wiring {
    // What the search adds goes straight to the till's shared cart. Nothing here redraws the pane,
    // so a change of the search state or the cart shows after the next rebuild().
    TillSearch search{[](const Item& i, double q) { tillCart().add(i, q); }};
    CatalogPane* pane = nullptr;
    // Hands the pane a full new set of data from the current search state and cart. `pane` must be
    // set before the first call.
    void rebuild() { pane->setData(search.filtered(), TillSearch::categories(), search.category(), _inCart()); }
};

// The cart is one object for the whole process, so it is emptied first; otherwise items of the
// picture before would show up here. `category` without a value means that none is chosen.
QWidget* _pane(std::optional<QString> category, bool list, QStringList cart) {
    _prepareShop();
    tillCart().clear();
    // An id that is listed twice is added twice, so {"v1001", "v1001", "v1005"} makes two pieces
    // of the first and one of the second. Ids the store does not know are passed over.
    for (const QString& variant : cart)
        if (auto item = Store::instance().byVariant(variant)) tillCart().add(*item, 1);
    // Lives on the heap because the handlers below keep a bare pointer to it long after this
    // function has returned. It is deleted when the pane is destroyed.
    auto* w = new Wiring;
    CatalogPane::Handlers h;
    // The pane reports the choice but does not filter by itself: the search state changes first,
    // and the rebuild then gives the pane the items that match.
    h.onCategory = [w](const std::optional<QString>& c) {
        w->search.setCategory(c);
        w->rebuild();
    };
    h.onQuery = [w](const QString& text) {
        w->search.setQuery(text);
        w->rebuild();
    };
    // A submit can change the search state or the cart, so the pane is rebuilt after it as well.
    h.onSubmit = [w](const QString& text) {
        w->search.submit(text, w->pane);
        w->rebuild();
    };
    h.onAdd = [](const Item& i, double q) { tillCart().add(i, q); };
    // The pictures do not open a bouquet, so this handler does nothing.
    h.onBouquet = [] {};
    w->pane = new CatalogPane(h);
    QObject::connect(w->pane, &QObject::destroyed, [w] { delete w; });
    // Comes after the pane is created and stored in `w`, since rebuild() uses that pointer. This
    // first rebuild fills the pane.
    w->search.setCategory(std::move(category));
    w->rebuild();
    // The list view is reached through the pane's own button, as a user would do it. The click is
    // invoked by name because the button is found as a plain widget.
    if (list) {
        if (auto* toList = w->pane->findChild<QWidget*>(QStringLiteral("catalogViewList")))
            QMetaObject::invokeMethod(toList, "click");
    }
    return w->pane;
}

// Steps the chip row forward until its last chip is in view.
void _chipsToEnd(QWidget* window) {
    // If there is no strip, the null pointer ends the loop at once. Ten steps are the limit, so a
    // strip that never reports its end cannot hang the run.
    auto* strip = static_cast<ChipStrip*>(window->findChild<QWidget*>(QStringLiteral("catalogChipStrip")));
    for (int i = 0; strip && i < 10 && strip->canScrollForward(); ++i) {
        // The layout and scrolling must settle before canScrollForward() is asked again, or the
        // answer could describe the old position.
        strip->step(true);
        ui::testing::settle();
    }
}

const Registration _tiles(Screen{"till-catalog-tiles", [] { return _pane(std::nullopt, false, {}); }});
// Tall enough for the rows that hold the name on two lines above its price.
const Registration _grid(Screen{"till-catalog-grid",
                                [] { return _pane(QStringLiteral("Розы"), false, {"v1001", "v1001", "v1005"}); },
                                {}, 1100});
// The same category as the grid above with an empty cart; the scrolling is done after the pane is
// shown, when the strip has its real width.
const Registration _chipsEnd(Screen{"till-catalog-chips-end", [] { return _pane(QStringLiteral("Розы"), false, {}); },
                                    _chipsToEnd});
const Registration _rows(Screen{"till-catalog-list",
                                [] { return _pane(QStringLiteral("Розы"), true, {"v1002"}); }});
// Starts without a category and types into the pane's field, so the text travels through onQuery
// like a cashier's. Two products of the demo shop have this word in their names.
const Registration _search(Screen{"till-catalog-typed", [] { return _pane(std::nullopt, false, {}); },
                                  [](QWidget* window) {
                                      if (auto* edit = window->findChild<QLineEdit*>("catalogSearchEdit"))
                                          ui::testing::type(edit, QStringLiteral("тюльпан"));
                                  }});
// This page does not go through _pane(), so it prepares the shop itself. A picked item is ignored,
// and the typed word stands in the names of four products.
const Registration _stems(Screen{"till-stem-search",
                                 [] {
                                     _prepareShop();
                                     return new ui::Navigator(new ui::AppRoute([] {
                                         return new ItemSearchPage([](const Item&) {});
                                     }));
                                 },
                                 [](QWidget* window) {
                                     if (auto* edit = window->findChild<QLineEdit*>("itemSearchEdit"))
                                         ui::testing::type(edit, QStringLiteral("роза"));
                                 }});

} // namespace
