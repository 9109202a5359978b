// The bouquets tab: on phones the chips over the listing tiles and over the ready bouquets; on
// desktops the ready tab as cards and as a table, the recipes table, and the listings as cards and
// as a table. The rows come from the response cache of a folder of the gallery's own, as after a
// restart offline.
//   kestrova-gallery --out DIR --widths 600,1200 --page bouquets-tab --page bouquets-tab-ready
//       --page bouquets-tab-ready-table --page bouquets-tab-recipes --page bouquets-tab-listings
//       --page bouquets-tab-listings-table

#include "Gallery.h"

#include <bouquets/tab/BouquetsPcView.h>
#include <bouquets/tab/BouquetsScreen.h>
#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;
namespace t = kestrova::ui::testing;

namespace {

// The one name fills both name and productName, so the same helper serves the components of ready
// bouquets and the recipes of listings.
QJsonObject _tabStem(const char* name, double quantity, double price) {
    return QJsonObject{{"name", name}, {"productName", name}, {"quantity", quantity}, {"price", price}};
}

QJsonArray _tabReady() {
    const char* names[] = {"Букет «Весенний»", "Пионы в крафте", "Нежность", "Розовое облако", "Солнечный",
                           "Классика", "Рассвет"};
    QJsonArray rows;
    // The remainders vary the rows: roses go 7, 6, 5 and stock 1, 2, 3 in turn, even rows add
    // paper, and every third adds ribbon and assembly. Row 0 therefore has five components, row 1
    // two, row 2 three and row 3 four. Prices climb from 180000 to 390000. The bound of 7 is the
    // length of names, so the two change together.
    for (int i = 0; i < 7; ++i) {
        QJsonArray comps{_tabStem("Роза Pink Floyd", 7 - i % 3, 16000), _tabStem("Эвкалипт", 3, 8000)};
        if (i % 2 == 0) comps.append(_tabStem("Крафт-бумага", 1, 6000));
        if (i % 3 == 0) {
            comps.append(_tabStem("Лента атласная", 1, 3000));
            comps.append(_tabStem("Сборка букета", 1, 20000));
        }
        rows.append(QJsonObject{{"id", QStringLiteral("rb%1").arg(i + 1)},
                                {"name", names[i]},
                                {"price", 180000 + 35000 * i},
                                {"status", "available"},
                                {"stock", 1 + i % 3},
                                {"imageUrl", QJsonValue::Null},
                                {"components", comps}});
    }
    return rows;
}

// Each listing shows another state. The first is complete, with names in three languages; the
// second has a name of blanks only, no badge, no picture and none available; the third is
// inactive, named in Uzbek alone and marked as waiting in the offline queue; the fourth has a
// Russian name only and no images field at all.
QJsonArray _tabListings() {
    return QJsonArray{
        QJsonObject{{"id", "bl1"}, {"name", "Букет «Нежность»"},
                    {"names", QJsonObject{{"ru", "Букет «Нежность»"}, {"uz", "«Nafosat»"}, {"en", "Tenderness"}}},
                    {"price", 250000}, {"badge", "bestseller"}, {"isActive", true}, {"showOnStorefront", true},
                    {"images", QJsonArray{"/u/1.jpg", "/u/2.jpg"}}, {"availableCount", 6},
                    {"recipe", QJsonArray{_tabStem("Роза Pink Floyd", 9, 16000), _tabStem("Эустома", 4, 12000),
                                          _tabStem("Плёнка матовая", 1, 7000)}}},
        QJsonObject{{"id", "bl2"}, {"name", "Букет «Солнечный»"},
                    {"names", QJsonObject{{"ru", "Букет «Солнечный»"}, {"uz", "  "}}},
                    {"price", 90000}, {"badge", QJsonValue::Null}, {"isActive", true}, {"showOnStorefront", false},
                    {"images", QJsonArray{}}, {"imageUrl", QJsonValue::Null}, {"availableCount", 0},
                    {"recipe", QJsonArray{_tabStem("Тюльпан Strong Gold", 11, 9000), _tabStem("Крафт-бумага", 1, 6000)}}},
        QJsonObject{{"id", "bl3"}, {"name", "Kuzgi guldasta"}, {"names", QJsonObject{{"uz", "Kuzgi guldasta"}}},
                    {"price", 165000}, {"badge", "new"}, {"isActive", false}, {"showOnStorefront", false},
                    {"_queued", true}, {"availableCount", 3},
                    {"recipe", QJsonArray{_tabStem("Хризантема Baltica", 5, 14000), _tabStem("Эвкалипт", 3, 8000)}}},
        QJsonObject{{"id", "bl4"}, {"name", "Пионы и эвкалипт"}, {"names", QJsonObject{{"ru", "Пионы и эвкалипт"}}},
                    {"price", 400000}, {"badge", "limited"}, {"isActive", true}, {"showOnStorefront", true},
                    {"availableCount", 2},
                    {"recipe", QJsonArray{_tabStem("Пион Sarah Bernhardt", 9, 40000), _tabStem("Эвкалипт", 4, 8000)}}},
    };
}

void _tabShop() {
    // All the pages here share one builder, so the set-up runs for the first and is skipped for
    // the rest.
    static bool done = false;
    if (done) return;
    done = true;
    // Must outlive this function: the folder goes when the object does, and the cached answers are
    // read from it later.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"},
                                           {"language", "ru"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    // The sign-in answer above carries no token, so one is set by hand, after the sign-in so that
    // the sign-in cannot replace it.
    Api::instance().setToken(QStringLiteral("gallery"));
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    // An answer is remembered under its full address, query included, so path and status here must
    // be the same as in the tab's own request. These calls also come after the base address was
    // overridden, as the address is built from it.
    QCoro::waitFor(offline.remember(api.url("/composites", QJsonObject{{"status", "available"}}), _tabReady()));
    QCoro::waitFor(offline.remember(api.url("/bouquet-listings"), _tabListings()));
}

QWidget* _tabPage() {
    _tabShop();
    // The screen is made inside the lambda, so it does not exist until the route is built, by
    // which time the cache has been filled.
    return new ui::Navigator(new ui::AppRoute([] { return new BouquetsScreen; }));
}

// On a wide window: the desktop view on `tab`, as cards or as the table.
std::function<void(QWidget*)> _tabPc(int tab, bool grid) {
    // Returns the step instead of running it: the registrations below call this at program start,
    // long before there is a window. Both arguments are captured by value because the call is over
    // by the time the step runs.
    return [tab, grid](QWidget* window) {
        // By name: the views have no meta-object of their own for findChild to tell them apart.
        auto* pc = static_cast<BouquetsPcView*>(window->findChild<QWidget*>(QStringLiteral("bouquetsPc")));
        // A static_cast checks nothing at run time, so the object names must stay with these two
        // classes. A null from findChild stays null through the cast, which is what the tests
        // below rely on.
        auto* phone = static_cast<BouquetsScreen*>(window->findChild<QWidget*>(QStringLiteral("bouquetsScreen")));
        // The view that is found decides the case. The desktop one takes both the tab and the
        // layout; the phone one can only be moved to the ready bouquets, and only for tab 0. For
        // tabs 1 and 2 a narrow window is left as it opened.
        if (pc) {
            pc->setTab(tab);
            pc->setGrid(grid);
            // Checked after both settings, since either may start work that has to end before the
            // picture is taken.
            t::waitUntil([pc] { return !pc->busy(); }, 3000);
        } else if (phone && tab == 0) {
            phone->select(QStringLiteral("available"));
            t::waitUntil([phone] { return !phone->busy(); }, 3000);
        }
        t::settle(6);
    };
}

// Chooses nothing, so it shows what the tab opens with at each width.
const Registration _tabListingsPage(Screen{"bouquets-tab", _tabPage, [](QWidget*) { t::settle(8); }, 900});
// The first argument is the tab, 0 for ready bouquets, 1 for recipes and 2 for listings; the
// second is true for cards and false for the table.
const Registration _tabReadyPage(Screen{"bouquets-tab-ready", _tabPage, _tabPc(0, true), 900});
const Registration _tabReadyTablePage(Screen{"bouquets-tab-ready-table", _tabPage, _tabPc(0, false), 900});
const Registration _tabRecipesPage(Screen{"bouquets-tab-recipes", _tabPage, _tabPc(1, false), 900});
const Registration _tabListingCardsPage(Screen{"bouquets-tab-listings", _tabPage, _tabPc(2, true), 900});
const Registration _tabListingTablePage(Screen{"bouquets-tab-listings-table", _tabPage, _tabPc(2, false), 900});

} // namespace
