// The purchase form of the demo flower shop: empty, filled in a foreign currency with a new
// product and extra costs, refused with its marked fields, and the currency sheet over it. The
// shop's data, suppliers and currencies come from files and the response cache in a folder of the
// gallery's own, as after a restart offline; the exchange rates are set as if just loaded.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/CurrencyRates.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <purchasing/PurchaseFormScreen.h>
#include <stock/ItemPicker.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/TextField.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Builds the purchase form on prepared data and drives it with clicks and typed text into the
// states the gallery draws. _prepare fills the folder, session, store, response cache and rates,
// and has to finish before _form makes the screen. Each registration pairs _form with an action
// that gets the window, waits through _loaded for suppliers and currencies, and then works on
// widgets found by object name. _find and _type pass over hidden widgets, so an action has to open
// a part of the form before it can fill it.
const char* _products = R"([
 {"id": "p101", "name": "Роза Red Naomi", "hasVariants": true, "variants": [
   {"id": "v1001", "name": "40 см", "price": 12000}, {"id": "v1002", "name": "50 см", "price": 15000}]},
 {"id": "p117", "name": "Гипсофила", "variants": [{"id": "v1028", "price": 13000}]}
])";

const char* _suppliers = R"({"data": [{"id": "sup1", "name": "Gulbog' Agro", "isActive": true},
  {"id": "sup2", "name": "Flora Import", "isActive": true}], "total": 2, "page": 1, "limit": 200})";

const char* _currencies = R"([{"code": "UZS", "name": "Uzbek sum", "symbol": "so'm", "precision": 0},
  {"code": "USD", "name": "US dollar", "symbol": "$", "precision": 2},
  {"code": "EUR", "name": "Euro", "symbol": "€", "precision": 2},
  {"code": "RUB", "name": "Russian ruble", "symbol": "₽", "precision": 2}])";

// Text that does not parse gives an empty object and no error: the null document is no array, and
// object() then returns an empty one.
QJsonValue _parse(const char* text) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Called for each screen, because the singletons it sets up are shared by the whole program. The
// folder and the base URL come first, the catalog is on disk before the store starts, and the
// cached answers are filed last, since api.url makes their keys.
void _prepare() {
    // Static, so one folder serves every call and is removed only when the program ends.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    Disk::writeNow(QStringLiteral("catalog"),
                   QJsonObject{{"products", _parse(_products)}, {"paymentMethods", QJsonArray{}}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    // The sign-in answer above carries no token, so one is set by hand.
    Api::instance().setToken(QStringLiteral("gallery"));
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    Api& api = Api::instance();
    QCoro::waitFor(Offline::instance().remember(api.url(QStringLiteral("/currencies")), _parse(_currencies)));
    // The answer is filed under the URL with its query, so page and limit are part of the key.
    // They agree with the page 1 and limit 200 inside the answer itself.
    QCoro::waitFor(Offline::instance().remember(
        api.url(QStringLiteral("/suppliers"), QJsonObject{{"page", 1}, {"limit", 200}}), _parse(_suppliers)));
    const QJsonObject currencies =
        QJsonObject{{"USD", QJsonObject{{"code", "USD"}, {"precision", 2}, {"symbol", "$"}}},
                    {"EUR", QJsonObject{{"code", "EUR"}, {"precision", 2}, {"symbol", "€"}}},
                    {"RUB", QJsonObject{{"code", "RUB"}, {"precision", 2}, {"symbol", "₽"}}}};
    // Rates are text and give the price of one unit in UZS, so 1 USD is 12650.00. UZS needs no
    // entry of its own, and RUB has a rate but no colour in the last object.
    CurrencyRates::setForTests(QJsonArray{QJsonObject{{"code", "USD"}, {"rateToUzs", "12650.00"}},
                                          QJsonObject{{"code", "EUR"}, {"rateToUzs", "14385.70"}},
                                          QJsonObject{{"code", "RUB"}, {"rateToUzs", "160.42"}}},
                               currencies, QJsonObject{{"USD", "#22c55e"}, {"EUR", "#3b82f6"}});
    setLanguage(QStringLiteral("ru"));
}

QWidget* _form() {
    _prepare();
    return new ui::Navigator(new ui::AppRoute([] { return new PurchaseFormScreen; }));
}

// A hidden widget counts as absent. The waits for a null result therefore end as soon as a sheet
// or picker is hidden, even if its object still exists.
QWidget* _find(QWidget* window, const QString& name) {
    QWidget* w = ui::testing::findByName(window, name);
    return w && w->isVisible() ? w : nullptr;
}

// Does nothing when the field is missing or hidden, so callers have to settle the window after a
// click that adds fields.
void _type(QWidget* window, const QString& name, const QString& text) {
    auto* field = ui::testing::findByName<ui::TextField>(window, name);
    if (!field || !field->isVisible() || !field->lineEdit()) return;
    field->lineEdit()->clear();
    ui::testing::type(field->lineEdit(), text);
    // Puts the cursor at the start without selecting, so that a text longer than the field is
    // drawn from its beginning.
    field->lineEdit()->home(false);
}

void _loaded(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            // The cast is unchecked: the name purchaseForm has to stay with a PurchaseFormScreen.
            auto* form = static_cast<PurchaseFormScreen*>(_find(window, QStringLiteral("purchaseForm")));
            return form && !form->suppliers().isEmpty() && !form->currencies().isEmpty();
        },
        2000);
}

void _addItem(QWidget* window, int row) {
    ui::testing::click(_find(window, QStringLiteral("poAddItem")));
    ui::testing::waitUntil([window] { return _find(window, QStringLiteral("itemPicker")) != nullptr; }, 2000);
    if (auto* picker = static_cast<ItemPicker*>(_find(window, QStringLiteral("itemPicker"))))
        picker->choose(row);
    // The old picker has to be gone before the next call, or that call would find it at once and
    // choose in it instead of in the new one.
    ui::testing::waitUntil([window] { return _find(window, QStringLiteral("itemPicker")) == nullptr; }, 2000);
    ui::testing::settle();
}

void _foreign(QWidget* window) {
    _loaded(window);
    ui::testing::click(_find(window, QStringLiteral("poCurrency")));
    ui::testing::waitUntil([window] { return _find(window, QStringLiteral("currencyRow_USD")) != nullptr; },
                           2000);
    ui::testing::click(_find(window, QStringLiteral("currencyRow_USD")));
    ui::testing::waitUntil([window] { return _find(window, QStringLiteral("currencySheet")) == nullptr; },
                           2000);
    ui::testing::settle();
    _type(window, "poRate", "12 650,5");
    _addItem(window, 0);
    _addItem(window, 2);
    _type(window, "poLine0Qty", "50");
    _type(window, "poLine0Cost", "0.85");
    _type(window, "poLine1Qty", "20");
    _type(window, "poLine1Cost", "1200");
    ui::testing::click(_find(window, QStringLiteral("poAddNew")));
    // The fields of the new product have to exist before the typing starts, as _type skips a
    // missing one silently.
    ui::testing::settle();
    _type(window, "poNew0Name", "Пион Sarah Bernhardt");
    _type(window, "poNew0Sku", "PN-SB");
    _type(window, "poNew0Price", "4.5");
    _type(window, "poNew0Qty", "30");
    _type(window, "poNew0Cost", "2.10");
    ui::testing::click(_find(window, QStringLiteral("poExtraAdd")));
    ui::testing::settle();
    _type(window, "poExtra0Label", "Доставка из Ташкента");
    _type(window, "poExtra0Amount", "45");
    // Without focus no field shows a text cursor in the picture.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    ui::testing::settle();
}

void _refused(QWidget* window) {
    _loaded(window);
    _addItem(window, 0);
    _addItem(window, 1);
    _type(window, "poLine0Qty", "2.5");
    _type(window, "poLine1Qty", "10");
    _type(window, "poLine1Cost", "1e3");
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    ui::testing::click(_find(window, QStringLiteral("poSaveDraft")));
    ui::testing::settle();
}

// Stops with the sheet open: no row is clicked, so it stays above the form.
void _sheet(QWidget* window) {
    _loaded(window);
    ui::testing::click(_find(window, QStringLiteral("poCurrency")));
    ui::testing::waitUntil([window] { return _find(window, QStringLiteral("currencySheet")) != nullptr; },
                           2000);
    ui::testing::settle();
}

// These objects are constructed before main runs, when no QApplication exists yet, so they hold
// functions that build the widgets later and not the widgets themselves.
const Registration _empty(Screen{"purchase-form", [] { return _form(); }, [](QWidget* w) { _loaded(w); },
                                 900});
const Registration _filled(Screen{"purchase-form-foreign", [] { return _form(); }, _foreign, 1500});
const Registration _error(Screen{"purchase-form-error", [] { return _form(); }, _refused, 1000});
const Registration _currency(Screen{"purchase-currency-sheet", [] { return _form(); }, _sheet, 800});

} // namespace
