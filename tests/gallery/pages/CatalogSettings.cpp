// The catalog settings and the printer settings: the category tree with its side editor (wide)
// and alone (narrow), the couriers list and a courier's dialog, and the printer settings page.
// A category and a courier whose change waits in the offline queue carry its mark.
// There is no service here: the lists come from answers put into the response cache first.

#include "Gallery.h"

#include <catalog/settings/Brands.h>
#include <catalog/settings/Categories.h>
#include <catalog/settings/Couriers.h>
#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <settings/PrinterSettingsScreen.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/TextField.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;
namespace t = kestrova::ui::testing;

namespace {

// A flat list in which parentId makes the tree: c10 and c11 lie under c1, c12 under c6, c13 under
// c8. Among the cases are a category with no colour and a queued edit (c3), one hidden from the
// storefront (c12) and a name long enough to be cut (c13).
const char* _categories = R"([
  {"id": "c1", "name": "Розы", "color": "#ef4444"},
  {"id": "c10", "name": "Розы кустовые", "parentId": "c1", "color": "#ec4899"},
  {"id": "c11", "name": "Пионовидные розы", "parentId": "c1", "color": "#a855f7"},
  {"id": "c2", "name": "Тюльпаны", "color": "#eab308"},
  {"id": "c3", "name": "Хризантемы", "_queued": true, "_queuedActions": ["edit"]},
  {"id": "c6", "name": "Упаковка", "color": "#6b7280"},
  {"id": "c12", "name": "Ленты и бумага", "parentId": "c6", "showOnStorefront": false},
  {"id": "c8", "name": "Подарки", "color": "#22c55e", "description": "Открытки, игрушки и сладости"},
  {"id": "c13", "name": "Открытки с очень длинным названием для проверки обрезки", "parentId": "c8"}
])";

// The first row is the one the dialog page opens, so its id must stay cr1. The last has no phone
// and carries a queued edit.
const char* _couriers = R"([
  {"id": "cr1", "name": "Азиз Каримов", "phone": "+998 90 123 45 67", "token": "a1b2c3d4"},
  {"id": "cr2", "name": "Дилноза Юсупова", "phone": "+998 93 765 43 21", "token": "0f1e2d3c"},
  {"id": "cr3", "name": "Сардор", "token": "11223344", "_queued": true, "_queuedActions": ["edit"]}
])";

// The cached answers the tabs read, in a data folder of this page's own; no request leaves the
// machine (the service's address is a closed local port).
void _seed() {
    // Made on the first call and kept, while the lines after it run for every tab that is built.
    // That points Disk and the base address back here after a page that set them to its own.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    // The query is part of the address the answers are stored under, so page and limit have to
    // match what the tabs ask for, or the lists would not be found.
    const QJsonObject query{{"page", 1}, {"limit", 200}};
    // Both paths decay to const char*, which gives the two pairs one type although the literals
    // differ in length; the braced list needs that to be deduced.
    for (const auto& [path, json] : {std::pair{"/categories", _categories}, std::pair{"/couriers", _couriers}}) {
        const QUrl url = Api::instance().url(QString::fromLatin1(path), query);
        gallery::runToEnd(Offline::instance().remember(url, QJsonDocument::fromJson(json).array()));
    }
}

template <class Tab> QWidget* _tab() {
    // The cache is filled before the tab is constructed, as the tab may start loading at once. The
    // route hands back this one tab, so it is meant to be built a single time.
    _seed();
    auto* tab = new Tab;
    return new ui::Navigator(new ui::AppRoute([tab] { return tab; }));
}

void _loaded(QWidget* window) {
    // Serves both tabs: whichever is found decides when the wait is over. With neither in the
    // window there is nothing to wait for, so it ends at once.
    t::waitUntil([window] {
        auto* c = window->findChild<QWidget*>("categoriesTab");
        auto* k = window->findChild<QWidget*>("couriersTab");
        if (c) return !static_cast<CategoriesTab*>(c)->isLoading();
        if (k) return !static_cast<CouriersTab*>(k)->isLoading();
        return true;
    });
    t::settle(5);
}

const Registration _cats(Screen{"catalog-categories", [] { return _tab<CategoriesTab>(); }, _loaded, 860});
// Folding comes after the load, because the row of c1 exists only once the list is there. Its
// children c10 and c11 are what the fold hides.
const Registration _catsFolded(Screen{"catalog-categories-folded", [] { return _tab<CategoriesTab>(); },
                                      [](QWidget* window) {
                                          _loaded(window);
                                          if (QWidget* f = t::findByName(window, "categoryFold_c1")) t::click(f);
                                          t::settle(5);
                                      },
                                      860});
const Registration _couriersList(Screen{"catalog-couriers", [] { return _tab<CouriersTab>(); }, _loaded, 640});

// The same lists in English.
template <class Tab> QWidget* _tabEn() {
    // Comes before _tab() so that the widgets are constructed with English texts; the reset waits
    // for the page to be destroyed, so it does not reach a page still on show.
    setLanguage(QStringLiteral("en"));
    QWidget* page = _tab<Tab>();
    QObject::connect(page, &QObject::destroyed, [] { setLanguage(QStringLiteral("ru")); });
    return page;
}
const Registration _catsEn(Screen{"catalog-categories-en", [] { return _tabEn<CategoriesTab>(); }, _loaded,
                                  860});
const Registration _couriersEn(Screen{"catalog-couriers-en", [] { return _tabEn<CouriersTab>(); }, _loaded,
                                      640});
// The click waits for the load too, since the couriers' rows are made from the answer. If the row
// is missing, the plain list is drawn.
const Registration _courierDialog(Screen{"catalog-courier-dialog", [] { return _tab<CouriersTab>(); },
                                         [](QWidget* window) {
                                             _loaded(window);
                                             if (QWidget* r = t::findByName(window, "courierRow_cr1")) t::click(r);
                                             t::settle(5);
                                         },
                                         640});

QWidget* _printer(bool embedded) {
    auto* screen = new PrinterSettingsScreen(embedded);
    return new ui::Navigator(new ui::AppRoute([screen] { return screen; }));
}

void _printerLoaded(QWidget* window) {
    t::waitUntil([window] {
        auto* s = window->findChild<QWidget*>("printerSettingsScreen");
        // Unlike in _loaded(), a screen that is not there yet counts as not ready, so the wait
        // covers both its creation and its loading.
        return s && static_cast<PrinterSettingsScreen*>(s)->isLoaded();
    });
    t::settle(3);
}

const Registration _printerPage(Screen{"printer-settings", [] { return _printer(false); }, _printerLoaded, 900});
// The embedded form of the screen, with a host filled in. The typing follows the load so that
// loaded settings do not replace it, and it goes to the line edit inside the field, as a user's
// keys would.
const Registration _printerSet(Screen{"printer-settings-set", [] { return _printer(true); },
                                      [](QWidget* window) {
                                          _printerLoaded(window);
                                          if (auto* host = t::findByName<ui::TextField>(window, "printerHost"))
                                              t::type(host->lineEdit(), "192.168.1.100");
                                          t::settle(3);
                                      },
                                      900});

} // namespace
