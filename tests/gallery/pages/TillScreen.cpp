// The whole till screen of the demo flower shop with a receipt in progress (a group with a pinned
// price, a repriced line, a bouquet with its composition open, a discount and a final total), in
// Russian and in Arabic (right to left, also with the chips scrolled to their end); with a
// customer and a personal discount; with an undo beside the receipt's actions; the receipt page of
// narrow windows; the discount dialog.
// The shop's data is loaded from files in a temporary folder as after a restart offline.
#include "Gallery.h"

#include <core/Async.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Session.h>
#include <core/Store.h>
#include <till/TillScreen.h>
#include <till/catalog/ChipStrip.h>
#include <till/receipt/ReceiptPanel.h>
#include <trade/TillCart.h>
#include <trade/TillData.h>
#include <trade/TillDialogs.h>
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

const char* _products = R"([
 {"id": "p101", "name": "Роза Red Naomi", "hasVariants": true, "category": {"name": "Розы"}, "variants": [
   {"id": "v1001", "name": "40 см", "sku": "RS-RN-01", "barcode": "4780123000014", "price": 12000,
    "inventory": [{"locationId": "loc1", "quantity": 50}]},
   {"id": "v1002", "name": "50 см", "sku": "RS-RN-02", "price": 15000,
    "inventory": [{"locationId": "loc1", "quantity": 4}]}]},
 {"id": "p102", "name": "Роза кустовая Lydia", "category": {"name": "Розы"}, "variants": [
   {"id": "v1005", "sku": "RS-LY-01", "price": 9000, "inventory": [{"locationId": "loc1", "quantity": 120}]}]},
 {"id": "p110", "name": "Тюльпан Strong Gold", "category": {"name": "Тюльпаны"}, "variants": [
   {"id": "v1017", "sku": "TL-SG-01", "price": 8000, "inventory": [{"locationId": "loc1", "quantity": 60}]}]},
 {"id": "p117", "name": "Гипсофила", "category": {"name": "Зелень"}, "variants": [
   {"id": "v1028", "sku": "GR-GY-01", "price": 7000, "inventory": [{"locationId": "loc1", "quantity": 30}]}]},
 {"id": "p131", "name": "Открытка", "category": {"name": "Подарки"}, "variants": [
   {"id": "v1054", "sku": "GF-PC-01", "price": 5000, "inventory": [{"locationId": "loc1", "quantity": 12}]}]}
])";

const char* _listing = R"({"id": "bl2", "name": "Букет «Солнечный»", "price": 180000, "recipe": [
  {"variantId": "v1017", "productName": "Тюльпан Strong Gold", "quantity": 15, "price": 8000},
  {"variantId": "v1028", "productName": "Гипсофила", "quantity": 2, "price": 7000}]})";

void _prepareShop() {
    static bool done = false;
    if (done) return;
    done = true;
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    const QJsonArray products = QJsonDocument::fromJson(QByteArray(_products)).array();
    const QJsonObject listing = QJsonDocument::fromJson(QByteArray(_listing)).object();
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", products}, {"bouquets", QJsonArray{listing}}});
    Disk::writeNow(QStringLiteral("till_data"), QJsonObject{{"reserved", QJsonObject{{"v1002", 1}}}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    QCoro::waitFor(TillData::instance().load());
}

// A receipt in progress: two loose lines (one repriced, one low in stock), a group with a pinned
// price, and a bouquet.
void _fillCart(bool full) {
    Cart& cart = tillCart();
    cart.clear();
    if (!full) return;
    const Store& store = Store::instance();
    cart.add(*store.byVariant("v1001"), 3);
    cart.add(*store.byVariant("v1002"), 2);
    cart.setUnitPrice(cart.lines().first(), 11000);
    cart.addGroup(QStringLiteral("Группа"));
    const QString group = cart.activeGroup().value_or(QString());
    cart.add(*store.byVariant("v1005"), 5);
    cart.add(*store.byVariant("v1054"), 1);
    cart.setGroupPrice(group, 45000);
    cart.addBouquet(QJsonDocument::fromJson(QByteArray(_listing)).object());
    cart.setDiscount(5, true);
}

QWidget* _till(bool full, const QString& lang) {
    _prepareShop();
    _fillCart(full);
    setLanguage(lang);
    const Qt::LayoutDirection dir = lang == u"ar" ? Qt::RightToLeft : Qt::LeftToRight;
    QApplication::setLayoutDirection(dir);
    auto* nav = new ui::Navigator(new ui::AppRoute([] { return new TillScreen; }));
    // The next page is drawn in Russian, left to right.
    QObject::connect(nav, &QObject::destroyed, [] {
        setLanguage(QStringLiteral("ru"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    });
    return nav;
}

// Steps the chip row forward until its last chip is in view.
void _chipsToEnd(QWidget* window) {
    auto* strip = static_cast<ChipStrip*>(window->findChild<QWidget*>(QStringLiteral("catalogChipStrip")));
    for (int i = 0; strip && i < 10 && strip->canScrollForward(); ++i) {
        strip->step(true);
        ui::testing::settle();
    }
}

void _openComposition(QWidget* window) {
    if (auto* toggle = window->findChild<QWidget*>(QStringLiteral("bouquetToggle")))
        if (toggle->isVisible()) ui::testing::click(toggle);
}

const Registration _screen(Screen{"till-screen", [] { return _till(true, QStringLiteral("ru")); },
                                  [](QWidget* w) { _openComposition(w); }, 900});
const Registration _screenAr(Screen{"till-screen-ar", [] { return _till(true, QStringLiteral("ar")); },
                                    [](QWidget* w) { _openComposition(w); }, 900});
// Right to left, the chips scrolled to their end with the arrow back at the right.
const Registration _chipsAr(Screen{"till-screen-ar-chips-end", [] { return _till(true, QStringLiteral("ar")); },
                                   _chipsToEnd, 900});
// A customer with points, a personal discount and a birthday: the row shows all of them.
const Registration _customer(Screen{"till-screen-customer",
                                    [] {
                                        QWidget* till = _till(true, QStringLiteral("ru"));
                                        tillCart().setCustomer(QJsonDocument::fromJson(R"({"id": "cu1",
                                            "name": "Дилноза Юсупова", "phone": "+998901112233",
                                            "loyaltyAccount": {"balance": 3700}, "personalDiscount": 5,
                                            "birthday": "1992-03-08"})").object());
                                        return till;
                                    },
                                    {}, 900});
// An undo offered while the receipt's actions are on screen: the bar stands beside them, or above
// them in a narrow window.
const Registration _undo(Screen{"till-screen-undo", [] { return _till(true, QStringLiteral("ru")); },
                                [](QWidget* w) {
                                    if (auto* till = w->findChild<QWidget*>(QStringLiteral("tillScreen")))
                                        undoToast(till, QStringLiteral("Роза Red Naomi, 40 см"), [] {});
                                },
                                900});
const Registration _empty(Screen{"till-screen-empty", [] { return _till(false, QStringLiteral("ru")); }, {}, 720});
const Registration _page(Screen{"till-receipt-page", [] { return _till(true, QStringLiteral("ru")); },
                                [](QWidget* w) {
                                    if (auto* till = w->findChild<QWidget*>(QStringLiteral("tillScreen")))
                                        static_cast<TillScreen*>(till)->openReceipt();
                                    ui::testing::settle();
                                    _openComposition(w);
                                },
                                720});
const Registration _discount(Screen{"till-receipt-discount", [] { return _till(true, QStringLiteral("ru")); },
                                    [](QWidget* w) {
                                        auto* found = w->findChild<QWidget*>(QStringLiteral("tillScreen"));
                                        if (!found) return;
                                        auto* till = static_cast<TillScreen*>(found);
                                        spawn([](QPointer<QWidget> on) -> QCoro::Task<> {
                                            auto asking = askDiscount(on, tillCart());
                                            co_await std::move(asking);
                                        }(till->receipt()));
                                    },
                                    720});

} // namespace
