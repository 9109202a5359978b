// The screens that act on a sale: the return dialog, the exchange and the undo dialog, each opened
// from a page that holds a sale of the demo flower shop (two lines, one partly returned), with
// some pieces chosen. The shop's data comes from a folder of the gallery's own.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Session.h>
#include <core/Store.h>
#include <core/Theme.h>
#include <sales/ExchangeScreen.h>
#include <sales/ReturnDialog.h>
#include <sales/UndoReturnDialog.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// The sale below sells v1001 and v1017, and the exchange page adds v1002 and v1059, so these ids
// have to stay in step with _saleRecord and _exchangePage.
const char* _saleProducts = R"([
 {"id": "p101", "name": "Роза Red Naomi", "hasVariants": true, "variants": [
   {"id": "v1001", "name": "40 см", "price": 12000}, {"id": "v1002", "name": "50 см", "price": 15000}]},
 {"id": "p109", "name": "Тюльпан Strong Gold", "variants": [{"id": "v1017", "price": 9000}]},
 {"id": "p140", "name": "Доставка по Ташкенту", "isService": true, "variants": [{"id": "v1059", "price": 30000}]}
])";

// The lines add up to the payment: 120000 + 25000 = 145000. The second line's total is 2000 below
// 3 x 9000, so a price worked out from quantity and unitPrice differs from the stored one. The
// earlier return took 2 of the 10 roses, 2 x 12000 = 24000, which leaves 8. The ids si-d3 and
// si-d4 are also part of the button names pressed further down.
const char* _saleRecord = R"json({
  "id": "sale-d2", "number": "1002", "status": "partial_return", "createdAt": "2026-12-10T11:05:00.000Z",
  "items": [
    {"id": "si-d3", "variantId": "v1001", "productName": "Роза Red Naomi", "variantName": "40 см",
     "quantity": 10, "unitPrice": 12000, "total": 120000},
    {"id": "si-d4", "variantId": "v1017", "productName": "Тюльпан Strong Gold", "variantName": "Штука",
     "quantity": 3, "unitPrice": 9000, "total": 25000}],
  "payments": [{"paymentMethodId": "pm2", "paymentMethod": {"type": "card", "name": "Карта (Uzcard/Humo)"},
                "amount": 145000}],
  "returns": [{"createdAt": "2026-12-11T09:30:00.000Z", "total": 24000,
               "items": [{"orderItemId": "si-d3", "quantity": 2}]}],
  "total": 145000
})json";

void _salesPrepare() {
    // Static, so the folder lasts until the program ends and not just until this function returns;
    // the pages of this file share it and each call writes the catalog anew.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // A loopback address keeps requests from leaving the machine.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    const QJsonArray methods{
        QJsonObject{{"id", "pm1"}, {"name", "Наличные"}, {"type", "cash"}, {"isActive", true}},
        QJsonObject{{"id", "pm2"}, {"name", "Карта (Uzcard/Humo)"}, {"type", "card"}, {"isActive", true}}};
    // Written after the folder is set and before the store starts, so that the catalog is already
    // on disk by then.
    Disk::writeNow(QStringLiteral("catalog"),
                   QJsonObject{{"products", QJsonDocument::fromJson(QByteArray(_saleProducts)).array()},
                               {"paymentMethods", methods}});
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
        {"location", QJsonObject{{"id", "loc1"}}}};
    // waitFor runs an event loop until the coroutine is done, so the sign-in has finished before
    // the token is set and the store starts.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // The store is shared by the whole program and another page may have used it already, so it is
    // reset before it is started on this catalog.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    setLanguage(QStringLiteral("ru"));
}

// Parses the text on each call, so a page may change the object it gets, as the undo page does,
// without touching the sale of the others.
QJsonObject _sale() {
    return QJsonDocument::fromJson(QByteArray(_saleRecord)).object();
}

QWidget* _salesHost() {
    _salesPrepare();
    auto* page = new QWidget;
    // Qt doesn't paint the background of a plain child widget by itself; without this flag the
    // palette colour set below would not show.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    page->setPalette(pal);
    // The route hands out the page built above instead of making one, so the page exists before
    // the navigator asks for it.
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}

// Gives the widget a dialog is opened from: the content of the navigator's top route. findChild
// looks at descendants only, so when there is no navigator below the window, or it has no top
// route, the window itself is used.
QWidget* _salesTop(QWidget* window) {
    auto* nav = window->findChild<ui::Navigator*>();
    return nav && nav->top() ? nav->top()->content() : window;
}

void _salesPress(QWidget* window, const QString& name, int times = 1) {
    // The button is looked up again for each press, after the screen has settled, so no pointer is
    // kept across a click that may rebuild the row.
    for (int i = 0; i < times; ++i) {
        ui::testing::settle();
        QWidget* w = nullptr;
        // There is no break, so if several visible widgets share the name the last one found is
        // pressed. If none is visible the press is skipped without an error.
        for (QWidget* c : window->findChildren<QWidget*>(name))
            if (c->isVisible()) w = c;
        if (w) ui::testing::click(w);
    }
    ui::testing::settle();
}

const Registration _returnPage(Screen{"sales-return-dialog", _salesHost,
                                      [](QWidget* w) {
                                          // Spawned and not waited for, because the presses below
                                          // need the dialog while it is still open.
                                          ui::spawn(showReturnDialog(_salesTop(w), _sale()));
                                          // Two roses and one tulip: 8 roses and 3 tulips are
                                          // still with the buyer, so both choices stay within what
                                          // can come back.
                                          _salesPress(w, "returnQty_si-d3Plus", 2);
                                          _salesPress(w, "returnQty_si-d4Plus");
                                      },
                                      720});

const Registration _exchangePage(Screen{"sales-exchange", _salesHost,
                                        [](QWidget* w) {
                                            ui::spawn(pushExchangeScreen(_salesTop(w), _sale()));
                                            _salesPress(w, "exchangeBack_si-d3Plus");
                                            auto* screen = w->findChild<ExchangeScreen*>("exchangeScreen");
                                            if (!screen) return;
                                            // The lookup is dereferenced at once, so both variants
                                            // must be in _saleProducts. The new goods come to
                                            // 15000 + 30000 = 45000, one of them a service.
                                            screen->addItem(*Store::instance().byVariant("v1002"));
                                            screen->addItem(*Store::instance().byVariant("v1059"));
                                            ui::testing::settle();
                                        },
                                        820});

const Registration _undoPage(Screen{
    "sales-undo-dialog", _salesHost,
    [](QWidget* w) {
        QJsonObject sale = _sale();
        QJsonArray returns = sale.value("returns").toArray();
        // Adds a second return, one tulip for 9000, so that both lines of the sale have something
        // to undo: 2 pieces of si-d3 and 1 of si-d4.
        returns.append(QJsonObject{
            {"total", 9000}, {"items", QJsonArray{QJsonObject{{"orderItemId", "si-d4"}, {"quantity", 1}}}}});
        // toArray() gave a separate copy, so the longer array has to be put back for the dialog to
        // see it.
        sale.insert("returns", returns);
        ui::spawn(showUndoReturnDialog(_salesTop(w), sale));
        _salesPress(w, "undoQty_si-d3Minus");
    },
    640});

} // namespace
