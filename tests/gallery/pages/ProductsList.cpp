// The products tab with a slice of the demo flower shop: the phone list, the desktop table with
// two products ticked and with none (the rows stand where they stand with the bar), and the
// desktop grid. The shop's data is loaded from files in a temporary
// folder as after a restart offline, so the pictures need no service.
#include "Gallery.h"

#include <catalog/products/ProductsScreen.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Session.h>
#include <core/Store.h>
#include <trade/TillData.h>
#include <ui/Navigator.h>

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
   {"id": "v1002", "name": "50 см", "sku": "RS-RN-02", "barcode": "4780123000021", "price": 15000,
    "inventory": [{"locationId": "loc1", "quantity": 4}]},
   {"id": "v1003", "name": "60 см", "sku": "RS-RN-03", "price": 18000,
    "inventory": [{"locationId": "loc1", "quantity": 0}]}]},
 {"id": "p103", "name": "Роза Avalanche белая", "category": {"name": "Розы"}, "variants": [
   {"id": "v1006", "sku": "RS-AV-01", "price": 14000, "inventory": [{"locationId": "loc1", "quantity": 3}]}]},
 {"id": "p110", "name": "Тюльпан Strong Gold", "category": {"name": "Тюльпаны"}, "variants": [
   {"id": "v1017", "sku": "TL-SG-01", "price": 8000, "inventory": [{"locationId": "loc1", "quantity": 60}]}]},
 {"id": "p117", "name": "Гипсофила", "category": {"name": "Зелень"}, "variants": [
   {"id": "v1028", "sku": "GR-GY-01", "price": 7000, "inventory": []}]},
 {"id": "p130", "name": "Ваза керамическая", "category": {"name": "Вазы"}, "variants": [
   {"id": "v1050", "sku": "VS-CE-01", "price": 95000, "inventory": [{"locationId": "loc1", "quantity": 8}]}]},
 {"id": "p140", "name": "Доставка по Ташкенту", "isService": true, "category": {"name": "Услуги"}, "variants": [
   {"id": "v1059", "sku": "SV-DL-01", "price": 30000, "inventory": []}]}
])";

void _prepareShop() {
    static bool done = false;
    if (done) return;
    done = true;
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    const QJsonArray products = QJsonDocument::fromJson(QByteArray(_products)).array();
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", products}});
    Disk::writeNow(QStringLiteral("till_data"), QJsonObject{{"reserved", QJsonObject{{"v1001", 25}, {"v1006", 1}}}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                       {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    auto signIn = Session::instance().signIn(answer);
    QCoro::waitFor(signIn);
    auto start = Store::instance().start();
    QCoro::waitFor(start);
    Store::instance().stop();
    auto load = TillData::instance().load();
    QCoro::waitFor(load);
}

QWidget* _screen(bool grid, bool ticked, const QString& lang = QStringLiteral("ru")) {
    _prepareShop();
    setLanguage(lang);
    QApplication::setLayoutDirection(lang == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
    auto* nav = new ui::Navigator(new ui::AppRoute([grid, ticked] {
        auto* s = new ProductsScreen;
        s->setGrid(grid);
        if (ticked) {
            s->tick(QStringLiteral("p130"), true);
            s->tick(QStringLiteral("p101"), true);
        }
        return s;
    }));
    // The next page is drawn in Russian, left to right.
    QObject::connect(nav, &QObject::destroyed, [] {
        setLanguage(QStringLiteral("ru"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    });
    return nav;
}

const Registration _table(Screen{"products-list", [] { return _screen(false, true); }});
const Registration _none(Screen{"products-list-none", [] { return _screen(false, false); }});
const Registration _grid(Screen{"products-grid", [] { return _screen(true, false); }});
// Prices and figures in right-to-left text: kept whole and read left to right.
const Registration _tableAr(Screen{"products-list-ar",
                                   [] { return _screen(false, false, QStringLiteral("ar")); }});

} // namespace
