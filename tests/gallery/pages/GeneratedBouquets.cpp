// The bouquet views under an order's lines: an order of the demo flower shop with a bouquet line
// whose stems are unfolded and two AI-generated proposals (one with both notes, one ordered), and
// the editor of a proposal's recipe with a typed price.
//   kestrova-gallery --out DIR --widths 600,1200 --page order-detail-generated --page generated-recipe-editor
// The order comes from the response cache of a folder of the gallery's own; the proposals, which
// are never cached, are put into the card directly.

#include "Gallery.h"

#include <bouquets/generated/GeneratedBouquetsCard.h>
#include <bouquets/generated/GeneratedRecipeEditor.h>
#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <orders/detail/OrderDetailModel.h>
#include <orders/detail/OrderDetailScreen.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/TextField.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;
namespace t = kestrova::ui::testing;

namespace {

// Registers two gallery screens around one demo order: its detail page with two proposals, and the
// editor opened on the first proposal. Each builder calls _gbShop before making its screen; that
// signs in over a temporary folder and remembers the order's answers under the urls Api builds. It
// also wraps the registered bouquet views, so that this order gets a card filled from
// _gbProposals. _gbOpen and _gbType then work on the finished window, clicking or typing to bring
// it to the state to be shown.
const char* _gbOrder = R"json({
 "id": "ord-g44", "number": "1044", "status": "confirmed", "customer": {"id": "cu1", "name": "Дилноза Юсупова",
 "phone": "+998901112233"}, "recipientName": "Малика Рахимова", "deliveryDate": "2026-12-18T06:00:00.000Z",
 "deliveryTimeSlot": "11:00-12:00", "cardText": "С праздником, мама!",
 "items": [
  {"bouquetListingId": "bl1", "productName": "Букет «Нежность»", "unitPrice": 250000, "quantity": 1, "total": 250000,
   "composition": [{"name": "Роза Pink Floyd", "variantName": "50 см", "quantity": 7, "productId": "p103"},
                   {"name": "Эустома", "variantName": "Белая", "quantity": 3, "productId": "p116"},
                   {"name": "Эвкалипт", "quantity": 2.5}]},
  {"productId": "p133", "variantId": "v1054", "productName": "Открытка", "variantName": "Штука",
   "unitPrice": 10000, "quantity": 1, "total": 10000, "product": {"id": "p133", "name": "Открытка"}}],
 "discount": 0, "total": 260000, "paymentStatus": "paid",
 "payments": [{"id": "pay1", "paymentMethod": {"id": "pm1", "name": "Наличные"}, "amount": 260000,
   "status": "completed", "createdAt": "2026-12-11T09:12:00.000Z"}],
 "createdAt": "2026-12-11T09:05:00.000Z"})json";

// The first proposal has imageUrl and one colour as null, while the second leaves out imageUrl and
// both notes altogether, so null and absent keys are both covered. priceTotal is a value of its
// own, not the sum of the lines: the first recipe adds up to 112000 + 51000 + 24000 + 7000 =
// 194000 beside a priceTotal of 250000.
const char* _gbProposals = R"json([
 {"id": "gb1", "orderId": "ord-g44", "status": "generated", "name": "Нежное утро",
  "description": "Розовые розы и белая эустома с эвкалиптом в пудровой плёнке", "imageUrl": null,
  "budget": 250000, "priceTotal": 250000,
  "recipe": [{"variantId": "v1007", "productName": "Роза Pink Floyd", "color": "розовая", "quantity": 7, "unitPrice": 16000},
             {"variantId": "v1026", "productName": "Эустома", "color": "белая", "quantity": 3, "unitPrice": 17000},
             {"variantId": "v1034", "productName": "Эвкалипт", "color": null, "quantity": 3, "unitPrice": 8000},
             {"variantId": "v1038", "productName": "Плёнка матовая", "color": "пудровая", "quantity": 1, "unitPrice": 7000}],
  "floristNote": "Круглый букет, без гипсофилы. Ленту белую.", "cardText": "С праздником, мама!"},
 {"id": "gb2", "orderId": "ord-g44", "status": "ordered", "name": "Солнечный день",
  "description": "Жёлтые хризантемы и тюльпаны в крафте", "budget": 250000, "priceTotal": 172000,
  "recipe": [{"variantId": "v1022", "productName": "Хризантема Baltica", "color": "жёлтая", "quantity": 5, "unitPrice": 14000},
             {"variantId": "v1017", "productName": "Тюльпан Strong Gold", "color": "жёлтый", "quantity": 9, "unitPrice": 9000},
             {"variantId": "v1035", "productName": "Рускус", "color": null, "quantity": 3, "unitPrice": 5000}]}
])json";

// Keeps the order of the JSON, which _gbEditor relies on when it takes the first row. Text that
// does not parse gives an empty list, not an error.
QList<QJsonObject> _gbRows() {
    QList<QJsonObject> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(_gbProposals)).array())
        out << v.toObject();
    return out;
}

void _gbShop() {
    // Static, because QTemporaryDir deletes its folder when destroyed; a local one would take the
    // files away before the screens read them.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", QJsonArray{}}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    // waitFor runs an event loop until the task ends, so the steps below already find the shop
    // signed in.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // Both builders come through here and Store is a single shared instance, so it is reset before
    // each start.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    // The sums in the order agree: 250000 + 10000 gives the total of 260000, and the one payment
    // covers it. Only the first line has a composition, with a fractional quantity of 2.5 among
    // its stems.
    QCoro::waitFor(Offline::instance().remember(Api::instance().url("/orders/ord-g44"),
                                                QJsonDocument::fromJson(QByteArray(_gbOrder)).object()));
    QCoro::waitFor(Offline::instance().remember(Api::instance().url("/orders/ord-g44/events"), QJsonArray{}));
    setLanguage(QStringLiteral("ru"));
    // This order's proposals come without a service; every other order's card stays as it is.
    static bool wrapped = false;
    // Everything above is repeated for each page, but the views are wrapped once; a second pass
    // would take the wrapper for the real views and wrap it again.
    if (wrapped) return;
    wrapped = true;
    // Taken before registering and captured by value: asking for the views inside the callback
    // would return the wrapper itself and recurse.
    const OrderBouquetViews real = orderBouquetViews();
    registerOrderBouquetViews(OrderBouquetViews{real.recipe, [real](const QString& id) -> QWidget* {
                                                    // The earlier views may have no generated callback,
                                                    // and then other orders get no card.
                                                    if (id != u"ord-g44") return real.generated ? real.generated(id) : nullptr;
                                                    auto* card = new GeneratedBouquetsCard(id);
                                                    card->showForTests(_gbRows());
                                                    return card;
                                                }});
}

// The order id here has to match the cached urls and the test in the wrapped callback, or the page
// finds neither its order nor its proposals.
QWidget* _gbDetail() {
    _gbShop();
    return new ui::Navigator(new ui::AppRoute([] { return new OrderDetailScreen(QStringLiteral("ord-g44")); }));
}

// The order loaded, the stems of its bouquet unfolded, and the view scrolled to the proposals.
void _gbOpen(QWidget* window) {
    t::waitUntil([window] { return window->findChild<QWidget*>(QStringLiteral("recipeInlineHeader")) != nullptr; },
                 3000);
    // Looked up again, since the wait above can run out without a header; the click is then
    // skipped.
    if (auto* header = window->findChild<QWidget*>(QStringLiteral("recipeInlineHeader"))) t::click(header);
    // Unfolding changes the heights, so the layout settles before the scroll position is worked
    // out.
    t::settle(6);
    // A window can hold several scroll areas; only one that contains the order line can bring it
    // into view.
    if (auto* items = window->findChild<QWidget*>(QStringLiteral("orderDetailItem")))
        for (auto* area : window->findChildren<QScrollArea*>())
            if (area->isAncestorOf(items)) area->ensureWidgetVisible(items, 0, 8);
    t::settle(4);
}

// Needs at least one parsed proposal, as first() must not be called on an empty list.
QWidget* _gbEditor() {
    _gbShop();
    return new ui::Navigator(new ui::AppRoute([] { return new GeneratedRecipeEditor(_gbRows().first()); }));
}

void _gbType(QWidget* window) {
    if (auto* f = window->findChild<ui::TextField*>(QStringLiteral("recipePrice")))
        if (f->lineEdit()) {
            // Without clearing, the typed digits would join whatever price the field already
            // holds.
            f->lineEdit()->clear();
            t::type(f->lineEdit(), QStringLiteral("240000"));
        }
    // A QLineEdit that loses focus emits editingFinished, so the typed price counts as entered,
    // and no text cursor is left in the picture.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    t::settle(4);
}

// These objects are built before main runs, so they are given functions and not widgets; no
// QWidget may exist before the QApplication.
const Registration _gbDetailPage(Screen{"order-detail-generated", _gbDetail, _gbOpen, 1700});
const Registration _gbEditorPage(Screen{"generated-recipe-editor", _gbEditor, _gbType, 900});

} // namespace
