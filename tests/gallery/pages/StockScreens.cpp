// The stock tab with a slice of the demo flower shop: the phone page's three tabs, the adjustment
// sheet over the stock list, and the whole screen, which from 1,000 pixels is the desktop view
// with its side card. The service's answers are cached answers in a data folder of this page's
// own; no request leaves the machine (the service's address is a closed local port).
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <stock/InventoryScreen.h>
#include <stock/pc/StockPc.h>
#include <stock/views/StockTab.h>
#include <stock/views/TransferTab.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;
namespace t = kestrova::ui::testing;

namespace {

// Shared by stock rows and movements, so both carry the same shape of variant. A default
// QJsonValue is JSON null, so the product has no picture.
QJsonObject _stockGalleryVariant(const char* product, const char* name, const char* sku) {
    return {{"name", name}, {"sku", sku}, {"product", QJsonObject{{"name", product}, {"imageUrl", QJsonValue()}}}};
}

// The row's id is built from the variant's id: "v1006" gives "inv-v1006-loc1". The desktop page
// selects a row by that text, so the two must change together.
QJsonObject _stockGalleryRow(const char* id, const char* product, const char* name, const char* sku, double q,
                             double reserved, double threshold) {
    return {{"id", QStringLiteral("inv-%1-loc1").arg(id)}, {"variantId", id}, {"locationId", "loc1"}, {"quantity", q},
            {"reserved", reserved}, {"lowStockThreshold", threshold}, {"variant", _stockGalleryVariant(product, name, sku)}};
}

// The rows cover different states: plenty (50, of which 25 reserved, threshold 20), below the
// threshold (8 against 10, 3 against 5), none at all, and a fractional 12.5. The quantities add up
// to 137.5, which the summary answer repeats as a fixed number.
QJsonArray _stockGalleryRows() {
    return {_stockGalleryRow("v1001", "Роза Red Naomi", "40 см", "RS-RN-01", 50, 25, 20),
            _stockGalleryRow("v1002", "Роза Red Naomi", "50 см", "RS-RN-02", 4, 0, 0),
            _stockGalleryRow("v1003", "Роза Red Naomi", "60 см", "RS-RN-03", 0, 0, 0),
            _stockGalleryRow("v1006", "Роза Avalanche", "60 см", "RS-AV-01", 8, 1, 10),
            _stockGalleryRow("v1017", "Тюльпан Strong Gold", "Штука", "TL-SG-01", 60, 0, 0),
            _stockGalleryRow("v1028", "Гипсофила", "Ветка", "GR-GY-01", 12.5, 0, 0),
            _stockGalleryRow("v1050", "Ваза керамическая", "Белая", "VS-CE-01", 3, 0, 5)};
}

QJsonArray _stockGalleryMoves() {
    // `q` is signed, and the quantity after is derived from it: the sale of -5 from 55 leaves 50,
    // the quantity v1001 has in the stock rows.
    auto move = [](const char* id, const char* type, double q, double before, const char* at, QJsonValue notes) {
        return QJsonObject{{"id", id}, {"type", type}, {"quantity", q}, {"quantityBefore", before},
                           {"quantityAfter", before + q}, {"createdAt", at}, {"notes", notes},
                           {"location", QJsonObject{{"name", "Chilonzor"}}},
                           {"variant", _stockGalleryVariant("Роза Red Naomi", "40 см", "RS-RN-01")}};
    };
    // Newest first. The entries are a selection and do not form an unbroken chain: mv1 ends at
    // 100, while mv2 starts from 70.
    return {move("mv6", "sale", -5, 55, "2026-03-05T16:10:00.000Z", QJsonValue()),
            move("mv3", "write_off", -3, 88, "2026-03-03T18:40:00.000Z", "Завяли"),
            move("mv5", "adjustment", -2, 90, "2026-03-02T12:00:00.000Z", QJsonValue()),
            move("mv2", "transfer_in", 20, 70, "2026-03-02T10:15:00.000Z", QJsonValue()),
            move("mv1", "purchase", 100, 0, "2026-03-01T08:00:00.000Z", "Поставка из Голландии")};
}

// Takes the task by value, so the coroutine stays alive until waitFor has seen it finish.
void _stockGalleryRun(QCoro::Task<> task) { QCoro::waitFor(task); }

void _stockGallerySeed() {
    static bool done = false;
    if (done) return;
    done = true;
    // Static, because the screens read from the folder after this function has returned.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    // A smaller set than the stock rows: three variants, with the same quantities at loc1 as their
    // rows there. Keep the two in step when changing either.
    const QJsonArray products = QJsonDocument::fromJson(R"([
      {"id": "p101", "name": "Роза Red Naomi", "hasVariants": true, "variants": [
        {"id": "v1001", "name": "40 см", "sku": "RS-RN-01", "price": 12000, "inventory": [{"locationId": "loc1", "quantity": 50}]},
        {"id": "v1002", "name": "50 см", "sku": "RS-RN-02", "price": 15000, "inventory": [{"locationId": "loc1", "quantity": 4}]}]},
      {"id": "p110", "name": "Тюльпан Strong Gold", "variants": [
        {"id": "v1017", "sku": "TL-SG-01", "price": 8000, "inventory": [{"locationId": "loc1", "quantity": 60}]}]}
    ])").array();
    // loc1 is the location signed in to below; loc2 is there as the destination the transfer page
    // sets.
    const QJsonArray locations{QJsonObject{{"id", "loc1"}, {"name", "Chilonzor"}, {"isActive", true}},
                               QJsonObject{{"id", "loc2"}, {"name", "Yunusobod"}, {"isActive", true}}};
    // Must be on disk before the store starts, since the transfer page takes its items from the
    // store and no server can supply them.
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", products}, {"locations", locations}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                       {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    // Sign-in comes before the store's start. Each task is held in a variable, so it outlives the
    // wait for it.
    auto signIn = Session::instance().signIn(answer);
    QCoro::waitFor(signIn);
    auto start = Store::instance().start();
    QCoro::waitFor(start);
    Store::instance().stop();
    Offline& off = Offline::instance();
    Api& api = Api::instance();
    const QJsonObject rows{{"data", _stockGalleryRows()}, {"total", _stockGalleryRows().size()}};
    // An answer is stored under its full address, query included, so the same seven rows are
    // remembered once for a limit of 30 and once for 1000. A request with another limit would not
    // match either.
    _stockGalleryRun(off.remember(api.url("/inventory", {{"locationId", "loc1"}, {"page", 1}, {"limit", 30}}), rows));
    _stockGalleryRun(off.remember(api.url("/inventory", {{"locationId", "loc1"}, {"page", 1}, {"limit", 1000}}), rows));
    // `totalUnits` is the sum of the row quantities (50 + 4 + 0 + 8 + 60 + 12.5 + 3) and has to be
    // corrected by hand when a row changes.
    _stockGalleryRun(off.remember(api.url("/inventory/summary", {{"locationId", "loc1"}}),
                                  QJsonObject{{"totalUnits", 137.5}, {"totalValueRetail", 1864000}}));
    const QJsonObject moves{{"data", _stockGalleryMoves()}};
    _stockGalleryRun(off.remember(api.url("/inventory/movements", {{"locationId", "loc1"}, {"page", 1}, {"limit", 40}}), moves));
    // Serves the row that the desktop page selects, v1006. Selecting another row there calls for
    // an answer with that variant's id here.
    _stockGalleryRun(off.remember(
        api.url("/inventory/movements", {{"variantId", "v1006"}, {"locationId", "loc1"}, {"page", 1}, {"limit", 6}}), moves));
}

// `tab` counts from 0: stock, movements, transfer, as the registrations below use it.
QWidget* _stockGalleryPage(int tab) {
    _stockGallerySeed();
    return new ui::Navigator(new ui::AppRoute([tab]() -> QWidget* {
        auto* page = new StockPhonePage;
        // Set before the page is handed to the route, so the page is first shown on the wanted
        // tab.
        page->setTab(tab);
        return page;
    }));
}

void _stockGallerySettle(QWidget*) { t::settle(20); }

const Registration _stockGalleryTab(Screen{"stock-tab", [] { return _stockGalleryPage(0); }, _stockGallerySettle, 760});
const Registration _stockGalleryMovesPage(Screen{"stock-movements", [] { return _stockGalleryPage(1); }, _stockGallerySettle, 760});
const Registration _stockGalleryTransfer(Screen{"stock-transfer",
                                                [] { return _stockGalleryPage(2); },
                                                [](QWidget* window) {
                                                    // The cast is unchecked and relies on this object
                                                    // name belonging to a TransferTab. When nothing is
                                                    // found, the null pointer skips the block.
                                                    if (auto* tab = static_cast<TransferTab*>(t::findByName(window, "transferTab"))) {
                                                        // The lines of the transfer are whatever the store
                                                        // holds, so the catalog written above decides what
                                                        // this page shows.
                                                        for (const Item& i : Store::instance().items()) tab->addItem(i);
                                                        tab->setDestination("loc2");
                                                    }
                                                    t::settle(10);
                                                },
                                                760});
const Registration _stockGallerySheet(Screen{"stock-sheet",
                                             [] { return _stockGalleryPage(0); },
                                             [](QWidget* window) {
                                                 // Lets the list load first, because the sheet is
                                                 // opened for a row by its index.
                                                 t::settle(20);
                                                 // Spawned instead of waited for: the page is to be
                                                 // drawn while the sheet is open, and nothing here
                                                 // closes it.
                                                 if (auto* tab = static_cast<StockTab*>(t::findByName(window, "stockTab"))) ui::spawn(tab->open(0));
                                                 t::settle(20);
                                             },
                                             760});
const Registration _stockGalleryDesktop(Screen{"stock-desktop",
                                               [] {
                                                   _stockGallerySeed();
                                                   return new ui::Navigator(new ui::AppRoute([] { return new InventoryScreen; }));
                                               },
                                               [](QWidget* window) {
                                                   // The desktop view and its rows have to be there
                                                   // before one can be selected.
                                                   t::settle(20);
                                                   // At widths where the screen shows the phone layout
                                                   // there is no such view, and the selection is
                                                   // skipped.
                                                   if (auto* pc = static_cast<StockPc*>(t::findByName(window, "stockPc"))) pc->select("inv-v1006-loc1");
                                                   // The second round gives the side card time to read
                                                   // the movements of the selected row.
                                                   t::settle(20);
                                               },
                                               760});

} // namespace
