// The pickers the till and the stock screens open over a page: the item picker and the showcase
// of bouquets, over a small local catalog.

#include "Gallery.h"

#include <core/Async.h>
#include <core/Disk.h>
#include <core/Store.h>
#include <core/Theme.h>
#include <shell/kit/AdaptiveModal.h>
#include <stock/ItemPicker.h>
#include <till/bouquet/BouquetPicker.h>
#include <ui/Navigator.h>
#include <ui/Async.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Registers three gallery screens: the item picker as it opens, the same picker with a query, and
// the bouquet picker. They share _base, which seeds Store once from this catalog and puts a blank
// page in a Navigator. The step of each screen then opens its picker over the content of the top
// route, which _top finds.
const char* _catalog = R"({
  "products": [
    {"id": "p1", "name": "Роза Red Naomi", "hasVariants": true, "variants": [
      {"id": "v1", "name": "40 см", "price": 12000, "sku": "RS-RN-01"},
      {"id": "v2", "name": "50 см", "price": 15000, "sku": "RS-RN-02"},
      {"id": "v3", "name": "60 см", "price": 18000, "sku": "RS-RN-03"}]},
    {"id": "p2", "name": "Тюльпан", "variants": [{"id": "v4", "price": 9000}]},
    {"id": "p3", "name": "Эустома белая", "variants": [{"id": "v5", "price": 14000}]},
    {"id": "p4", "name": "Гипсофила", "variants": [{"id": "v6", "price": 8000}]},
    {"id": "p5", "name": "Плёнка крафт", "variants": [{"id": "v7", "price": 3000}]},
    {"id": "p6", "name": "Лента атласная", "variants": [{"id": "v8", "price": 2000}]},
    {"id": "p7", "name": "Доставка", "isService": true, "variants": [{"id": "v9", "price": 20000}]}
  ],
  "bouquets": [
    {"id": "bl1", "name": "Букет «Нежность»", "price": 250000, "availableCount": 4},
    {"id": "bl2", "name": "Букет «Солнечный»", "price": 180000, "availableCount": 0},
    {"id": "bl3", "name": "Букет «Классика» 25 роз", "price": 520000, "availableCount": "2"},
    {"id": "bl4", "name": "Букет «Весенний» с очень длинным названием", "price": 300000, "availableCount": 7}
  ],
  "orgSettings": {"posAllowNegativeStock": false}
})";

// Store reads the catalog document from a folder of the gallery's own, once.
void _seed() {
    static bool done = false;
    if (done) return;
    done = true;
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // The sample mixes shapes on purpose of coverage: variants with and without a name, a service,
    // a count of 0 and a count given as the string "2".
    Disk::writeNow("catalog", QJsonDocument::fromJson(_catalog).object());
    QEventLoop loop;
    bool finished = false;
    // The pointers are passed as parameters because those are copied into the coroutine's frame;
    // captures would die with the temporary lambda while the coroutine is still suspended.
    spawn([](bool* f, QEventLoop* l) -> QCoro::Task<> {
        co_await Store::instance().start();
        Store::instance().stop();
        *f = true;
        l->quit();
    }(&finished, &loop));
    // If the coroutine ended inside spawn, quit came before exec and the loop would never stop,
    // hence the flag.
    if (!finished) loop.exec();
}

QWidget* _base() {
    _seed();
    auto* page = new QWidget;
    // A plain QWidget paints the palette's Window colour only with this set.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    page->setPalette(pal);
    // The route hands out the one page built above, not a new page per call.
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}

QWidget* _top(QWidget* window) {
    // Falls back to the window when there is no navigator or no route on top.
    auto* nav = window->findChild<ui::Navigator*>();
    return nav && nav->top() ? nav->top()->content() : window;
}

Screen itemPicker() {
    return Screen{"item-picker", _base, [](QWidget* w) { ui::spawn(pickItem(_top(w))); }};
}

Screen itemPickerSearch() {
    return Screen{"item-picker-search", _base, [](QWidget* w) {
                      ui::spawn(pickItem(_top(w)));
                      // Left to the next pass of the event loop, to let the picker open first;
                      // with w as context the call is dropped if the window goes away.
                      QTimer::singleShot(0, w, [w] {
                          if (auto* p = w->findChild<ItemPicker*>(QStringLiteral("itemPicker"))) p->setQuery("роза");
                      });
                  }};
}

Screen bouquetPicker() {
    return Screen{"bouquet-picker", _base,
                  [](QWidget* w) { ui::spawn(showBouquetPicker(_top(w), {QStringLiteral("bl4")})); }, 820};
}

Registration _items(itemPicker());
Registration _itemsSearch(itemPickerSearch());
Registration _bouquets(bouquetPicker());

} // namespace
