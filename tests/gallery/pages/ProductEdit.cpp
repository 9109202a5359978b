// The product editor: a new product and a saved one with variants, photos, visibility, usage and
// movements, at phone and desktop widths (from 1000 the desktop layout with its three tabs).
//   kestrova-gallery --out DIR --widths 600,1200 --page product-edit-new --page product-edit-saved ...

#include "Gallery.h"

#include <catalog/editor/ProductEditScreen.h>
#include <shell/kit/Chips.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kestrova;
using namespace kestrova::gallery;
namespace t = kestrova::ui::testing;

namespace {

// Turns a JSON array into the list of objects that applyLists() takes. Text that doesn't parse, or
// isn't an array, gives an empty list without any error, so a typo in the samples shows up only as
// missing choices.
QList<QJsonObject> _rows(const char* json) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(json).array()) out.append(v.toObject());
    return out;
}

// Fills in the categories, brands and units, in that order. It works on a copy, so the caller has
// to keep the returned state, as _saved() does with s = _lists(s).
ProductEditState _lists(ProductEditState s) {
    s.applyLists(_rows(R"([{"id":"c1","name":"Розы"},{"id":"c2","name":"Тюльпаны"}])"),
                 _rows(R"([{"id":"b1","name":"Gulzor"}])"), _rows(R"([{"id":"u1","name":"шт"},{"id":"u2","name":"пучок"}])"));
    return s;
}

ProductEditState _new() {
    return _lists(ProductEditState());
}

ProductEditState _saved() {
    ProductEditState s;
    s.productId = "p101";
    s = _lists(s);
    // The ids refer to rows from _lists(): c1 is "Розы", b1 "Gulzor" and u1 "шт". Keep both in
    // step. The first variant has stock in two places, 50 and 12, so 62 in all.
    s.applyProduct(QJsonDocument::fromJson(R"({"id":"p101","name":"Роза Red Naomi","description":"Крупный бутон, 40–70 см",
        "categoryId":"c1","brandId":"b1","unitId":"u1","hasVariants":true,"showOnStorefront":true,"useInBouquets":true,
        "badge":"bestseller","sortOrder":3,"variants":[
          {"id":"v1001","name":"40 см","sku":"RS-RN-01","barcode":"4780123000014","price":12000,"costPrice":6600,
           "inventory":[{"locationId":"loc1","quantity":50},{"locationId":"loc2","quantity":12}]},
          {"id":"v1002","name":"50 см","sku":"RS-RN-02","price":15000,"costPrice":8200,
           "inventory":[{"locationId":"loc1","quantity":80}]}]})").object());
    s.usage = QJsonDocument::fromJson(R"({"reservations":[{"isHeld":true,"heldLabel":"Стол 2","quantity":3},
        {"isHeld":false,"orderNumber":"1042","quantity":5}],"listings":[{"id":"l1","name":"Нежность","perUnit":7}]})").object();
    // Newest first, and each row adds up: 100 - 12 = 88 for the sale, 0 + 100 = 100 for the
    // purchase before it.
    for (const char* m : {R"({"type":"sale","quantity":-12,"quantityBefore":100,"quantityAfter":88,
                             "createdAt":"2026-03-02T10:15:00Z","location":{"name":"Chilonzor"},"user":{"name":"Malika"}})",
                          R"({"type":"purchase","quantity":100,"quantityBefore":0,"quantityAfter":100,
                             "createdAt":"2026-03-01T08:00:00Z","location":{"name":"Chilonzor"},"notes":"Поставка"})"})
        s.movements.append(QJsonDocument::fromJson(m).object());
    return s;
}

QWidget* _page(ProductEditState state) {
    return new ui::Navigator(new ui::AppRoute([state] { return new ProductEditScreen(state); }));
}

// Tabs count from 0: 1 opens the variants and 2 the stock. A missing tab bar or chip skips the
// click, and the picture then shows the first view. The cast relies on "peTabs" being a ChipTabs.
void _tab(QWidget* window, int tab) {
    if (auto* tabs = static_cast<ChipTabs*>(window->findChild<QWidget*>("peTabs")))
        if (QWidget* chip = tabs->tab(tab)) t::click(chip);
    t::settle();
}

// The empty braces mean no step after building; the last number is the window's height.
const Registration _newPage(Screen{"product-edit-new", [] { return _page(_new()); }, {}, 1100});
const Registration _savedPage(Screen{"product-edit-saved", [] { return _page(_saved()); }, {}, 1800});
const Registration _variantsTab(Screen{"product-edit-saved-variants", [] { return _page(_saved()); },
                                       [](QWidget* w) { _tab(w, 1); }, 1100});
const Registration _stockTab(Screen{"product-edit-saved-stock", [] { return _page(_saved()); },
                                    [](QWidget* w) { _tab(w, 2); }, 900});

} // namespace
