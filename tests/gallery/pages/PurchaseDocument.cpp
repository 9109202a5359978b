// The purchase-order page of the demo flower shop in each status (a foreign order sent, a draft
// with a new product, an order partly received, a received one, a cancelled one), the receive
// dialog over a partly received order, and the purchases tab's phone list. The orders come from
// the response cache of a folder of the gallery's own, as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <purchasing/detail/PurchaseScreen.h>
#include <purchasing/list/PurchasesScreen.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

QJsonObject _docLine(const char* id, const char* product, const char* variant, double ordered,
                     double received, double cost) {
    // The total covers what was ordered, not what has arrived: 100 stems at 0.85 make 85 even with
    // none received.
    QJsonObject line{{"id", id},
                     {"quantityOrdered", ordered},
                     {"quantityReceived", received},
                     {"costPrice", cost},
                     {"total", ordered * cost}};
    // Without a variant the line has no product object at all, and the name goes into
    // newProductName. That is how the draft gets its new product.
    if (variant)
        line.insert("variant", QJsonObject{{"name", variant}, {"product", QJsonObject{{"name", product}}}});
    else
        line.insert("newProductName", product);
    return line;
}

QJsonObject _docOrder(const char* id, const char* number, const char* status, QJsonArray lines,
                      const char* currency = "UZS", double rate = 1, double extra = 0,
                      const char* notes = nullptr) {
    // Total and unit count are summed from the lines, so they can't drift from them: po-sent has
    // 85 + 88 = 173 and 180 units. Extra costs stay in a field of their own and are not added to
    // the total.
    double total = 0, units = 0;
    for (const QJsonValue& v : lines) {
        total += v.toObject().value("total").toDouble();
        units += v.toObject().value("quantityOrdered").toDouble();
    }
    QJsonObject order{{"id", id},
                      {"number", number},
                      {"status", status},
                      {"supplier", QJsonObject{{"id", "sup2"}, {"name", "Flora Import"}}},
                      {"location", QJsonObject{{"id", "loc1"}, {"name", "Chilonzor"}}},
                      {"currency", currency},
                      {"exchangeRate", rate},
                      {"total", total},
                      {"extraCostsTotal", extra},
                      {"unitsCount", units},
                      {"createdAt", "2026-12-04T07:05:00.000Z"},
                      {"items", lines}};
    // Without notes the key is left out altogether instead of being stored as an empty text.
    if (notes) order.insert("notes", notes);
    return order;
}

QList<QJsonObject> _docOrders() {
    // The partial order holds the awkward cases: 30 of 50 received, nothing of 25, 32 where 30
    // were ordered, and a fractional 2 of 12.5. Its units add up to 117.5, so counts here are not
    // whole numbers.
    return {
        _docOrder("po-sent", "PO-0108", "sent",
                  {_docLine("a1", "Роза Freedom", "60 см", 100, 0, 0.85),
                   _docLine("a2", "Роза Red Naomi", "60 см", 80, 0, 1.1)},
                  "USD", 12650, 40, "Holland, auction lot 4471"),
        _docOrder("po-draft", "PO-0111", "draft",
                  {_docLine("b1", "Гипсофила Million Stars", nullptr, 10, 0, 21000),
                   _docLine("b2", "Роза Avalanche", "60 см", 40, 0, 10400)}),
        _docOrder("po-partial", "PO-0105", "partial",
                  {_docLine("c1", "Роза Explorer", "60 см", 50, 30, 11000),
                   _docLine("c2", "Роза Explorer", "80 см", 25, 0, 15400),
                   _docLine("c3", "Эвкалипт Cinerea", nullptr, 30, 32, 3500),
                   _docLine("c4", "Лента атласная, м", nullptr, 12.5, 2, 800)},
                  "UZS", 1, 45000, "Остаток Explorer 80 см придёт в следующую поставку"),
        _docOrder("po-received", "PO-0104", "received",
                  {_docLine("d1", "Роза Mondial", "60 см", 60, 60, 9900),
                   _docLine("d2", "Роза Mondial", "70 см", 30, 30, 11500)}),
        _docOrder("po-canceled", "PO-0102", "canceled",
                  {_docLine("e1", "Тюльпан Strong Gold", "Штука", 200, 0, 4900)}),
    };
}

// Signs in to the demo shop and stores the answers the pages will ask for. It runs again for every
// page built here; only the folder is made once. Being static, the folder lasts until the program
// ends, so the files are still there when a page reads them after this call.
void _docPrepare() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    // waitFor() runs the event loop until the sign-in is finished, so the token and the stored
    // answers below come after it and not in between.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    Store::resetForTests();
    Api& api = Api::instance();
    QJsonArray page;
    // The loop takes each order by value because the body alters it.
    for (QJsonObject order : _docOrders()) {
        // The full order is stored under the URL of that single order, so the id in the URL and
        // the one PurchaseScreen is opened with must agree.
        QCoro::waitFor(
            Offline::instance().remember(api.url("/purchase-orders/" + order.value("id").toString()), order));
        // Removed only after the full order has been stored. The list gets the short form without
        // lines, while the order's own page still finds them.
        order.remove("items");
        page.append(order);
    }
    // The list is stored under its complete query. Location, page and limit must match what
    // PurchasesScreen asks for, or the stored answer is not found; loc1 is also the location
    // signed in above.
    QCoro::waitFor(Offline::instance().remember(
        api.url("/purchase-orders", QJsonObject{{"locationId", "loc1"}, {"page", 1}, {"limit", 30}}),
        QJsonObject{{"data", page}}));
    setLanguage(QStringLiteral("ru"));
}

// The answers are stored before the navigator exists, so the screen can't ask for its order too
// early. The id is captured by value, as the route's function outlives the reference.
QWidget* _docPage(const QString& id) {
    _docPrepare();
    return new ui::Navigator(new ui::AppRoute([id] { return new PurchaseScreen(id); }));
}

void _docLoaded(QWidget* window) {
    // The screen may not exist yet, so the pointer is tested before its order. The result of the
    // wait is not read: if the time runs out, the picture is taken of whatever the page shows.
    ui::testing::waitUntil(
        [window] {
            auto* page = ui::testing::findByName<PurchaseScreen>(window, QStringLiteral("purchaseScreen"));
            return page && page->order().has_value();
        },
        3000);
    ui::testing::settle();
}

// Each step relies on the one before: the order has to be loaded before the button is clicked, and
// the dialog is waited for because it need not be there as soon as the click returns.
void _docReceive(QWidget* window) {
    _docLoaded(window);
    ui::testing::click(ui::testing::findByName(window, QStringLiteral("docReceive")));
    ui::testing::waitUntil(
        [window] { return ui::testing::findByName(window, QStringLiteral("receiveDialog")) != nullptr; },
        2000);
    ui::testing::settle();
}

QWidget* _docList() {
    _docPrepare();
    return new ui::Navigator(new ui::AppRoute([] { return new PurchasesScreen; }));
}

void _docListLoaded(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* list = ui::testing::findByName<PurchasesScreen>(window, QStringLiteral("purchasesScreen"));
            // The list must exist and have finished loading; a check for rows would wait in vain
            // if the shop had no orders.
            return list && !list->loading();
        },
        3000);
    ui::testing::settle();
}

const Registration _sent(Screen{"purchase-doc-sent-foreign", [] { return _docPage("po-sent"); }, _docLoaded,
                                800});
const Registration _draft(Screen{"purchase-doc-draft", [] { return _docPage("po-draft"); }, _docLoaded, 800});
const Registration _partial(Screen{"purchase-doc-partial", [] { return _docPage("po-partial"); }, _docLoaded,
                                   900});
const Registration _received(Screen{"purchase-doc-received", [] { return _docPage("po-received"); },
                                    _docLoaded, 700});
const Registration _canceled(Screen{"purchase-doc-canceled", [] { return _docPage("po-canceled"); },
                                    _docLoaded, 600});
// Uses the same order as purchase-doc-partial, because a partly received one gives the dialog
// lines that are untouched, begun and already over the ordered quantity.
const Registration _dialog(Screen{"purchase-receive-dialog", [] { return _docPage("po-partial"); },
                                  _docReceive, 900});
const Registration _list(Screen{"purchases-phone-list", [] { return _docList(); }, _docListLoaded, 800});

} // namespace
