// Ready bouquets: the page of one bouquet while available (with a stem short of stock), sold and
// written off, on phones and desktops (from 1000 the desktop page), and the assembly form with two
// stems, a price and copies.
//   kestrova-gallery --out DIR --widths 600,1200 --page bouquet-available --page bouquet-sold
//       --page bouquet-written-off --page bouquet-form

#include "Gallery.h"

#include <bouquets/ready/BouquetFormScreen.h>
#include <bouquets/ready/BouquetScreen.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Session.h>
#include <core/Store.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/TextField.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;
namespace t = kestrova::ui::testing;

namespace {

// Shows one bouquet in three statuses and an assembly form filled with two stems. _readyShop signs
// in and loads these stems into the store once, and both page builders call it first. For a
// bouquet, _readyPage gives an empty first page and _readyPush then lays the screen with the row
// from _readyRow over it. For the form, _readyForm takes the stems from the store as lines, and
// _readyFill enters the name, quantity, price and copies.
const char* _readyStems = R"json([
 {"id": "p103", "name": "Роза Pink Floyd", "hasVariants": true, "variants": [
   {"id": "v1007", "name": "50 см", "price": 16000, "inventory": [{"locationId": "loc1", "quantity": 80}]}]},
 {"id": "p123", "name": "Эвкалипт", "variants": [
   {"id": "v1034", "name": "Ветка", "price": 8000, "inventory": [{"locationId": "loc1", "quantity": 9}]}]}
])json";

// The flag makes every later call return at once, so the folder, session and store are set up by
// the first page that is built. The catalog has to be on disk before the store starts. Its stock
// is kept under loc1, the same location that the sign-in answer names.
void _readyShop() {
    static bool done = false;
    if (done) return;
    done = true;
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    Disk::writeNow(QStringLiteral("catalog"),
                   QJsonObject{{"products", QJsonDocument::fromJson(QByteArray(_readyStems)).array()}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"},
                                           {"language", "ru"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
}

QJsonObject _readyRow(const char* status) {
    // The row brings its own names, prices and stock and does not depend on the catalog. One
    // bouquet takes 3 eucalyptus branches and the row has 2, which is the stem short of stock. The
    // service line has stock 0 as well, but is marked with isService.
    QJsonObject row = QJsonDocument::fromJson(R"({"id": "rb1", "name": "Букет «Весенний»", "price": 250000,
        "stock": 3, "locationId": "loc1", "createdAt": "2026-12-14T08:30:00.000Z", "category": "Букеты",
        "components": [
          {"productId": "p103", "name": "Роза Pink Floyd", "variantName": "50 см", "quantity": 7,
           "price": 16000, "stock": 80},
          {"productId": "p123", "name": "Эвкалипт", "variantName": "Ветка", "quantity": 3, "price": 8000,
           "stock": 2},
          {"productId": "p125", "name": "Крафт-бумага", "variantName": "", "quantity": 1, "price": 6000,
           "stock": 60},
          {"productId": "p139", "name": "Сборка букета", "quantity": 1, "price": 20000, "stock": 0,
           "isService": true}]})")
                          .object();
    row.insert("status", QString::fromLatin1(status));
    // QByteArray compares the characters, where two plain pointers would compare addresses. A
    // bouquet that is sold or written off has none left, so the 3 in the row becomes 0.
    if (QByteArray(status) != "available") row.insert("stock", 0);
    return row;
}

// The status does not change this page; it takes effect in the row given to _readyPush.
QWidget* _readyPage(const char* status) {
    _readyShop();
    Q_UNUSED(status);
    return new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
}

// The page is pushed above a first one, so that the phone's app bar shows its back arrow.
void _readyPush(QWidget* window, QJsonObject row) {
    auto* nav = window->findChild<ui::Navigator*>();
    if (!nav) return;
    // The lambda keeps its own copy of the row, so the route can build the screen after this
    // function has returned. The push is started and not waited for; settle then gives the page
    // time to appear.
    ui::spawn(nav->push(new ui::AppRoute([row] { return new BouquetScreen(row); })));
    t::settle(6);
}

QWidget* _readyForm() {
    _readyShop();
    return new ui::Navigator(new ui::AppRoute([] {
        auto* form = new BouquetFormScreen;
        for (const char* v : {"v1007", "v1034"})
            if (const std::optional<Item> item = Store::instance().byVariant(QString::fromLatin1(v)))
                form->addLine(*item);
        return form;
    }));
}

void _readyFill(QWidget* window) {
    const auto type = [window](const char* name, const QString& text) {
        if (auto* f = window->findChild<ui::TextField*>(QString::fromLatin1(name)))
            if (f->lineEdit()) t::type(f->lineEdit(), text);
    };
    type("formName", QStringLiteral("Весна"));
    t::settle(2);
    // The whole text is replaced here, where typed keys would add to what the field holds. With
    // the 2 copies below, 7 roses each come to 14 of the 80 in stock.
    if (auto* f = window->findChild<ui::TextField*>(QStringLiteral("formQty0")))
        f->setText(QStringLiteral("7"));
    type("formPrice", QStringLiteral("180000"));
    if (auto* f = window->findChild<ui::TextField*>(QStringLiteral("formCopies")))
        f->setText(QStringLiteral("2"));
    t::settle(4);
}

const Registration _availablePage(Screen{"bouquet-available", [] { return _readyPage("available"); },
                                         [](QWidget* w) { _readyPush(w, _readyRow("available")); }, 1100});
const Registration _soldPage(Screen{"bouquet-sold", [] { return _readyPage("sold"); },
                                    [](QWidget* w) { _readyPush(w, _readyRow("sold")); }, 1000});
// The page name has hyphens, while the status in the row is spelled with an underscore.
const Registration _writtenOffPage(Screen{"bouquet-written-off", [] { return _readyPage("written_off"); },
                                          [](QWidget* w) { _readyPush(w, _readyRow("written_off")); }, 1000});
const Registration _formPage(Screen{"bouquet-form", _readyForm, _readyFill, 900});

} // namespace
