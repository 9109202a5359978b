// The till's catalog pane driven as a cashier would, wired to the till's search state as the till
// screen wires it: typing, scanning with Enter, the category chips and tiles, stock and
// reservations on the tiles, the cart badges, paging, the view switch, the 600-pixel switch, the
// category looks from the service, and the stem search page.
#include "AppFixture.h"
#include "Tap.h"
#include "TestSupport.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "till/bouquet/ItemSearchPage.h"
#include "till/catalog/CatalogPane.h"
#include "till/catalog/ChipStrip.h"
#include "till/catalog/ItemSelection.h"
#include "till/catalog/TillSearch.h"
#include "trade/TillCart.h"
#include "trade/TillData.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// Runs every case on a fresh fixture: init() signs in, seeds the fixture's server with products
// and one reservation, then brings them into the app's singletons, and only then does a case build
// its window. In most cases a tap or keystroke leaves the pane through a handler, changes
// TillSearch or the cart, and comes back as a full setData() from Till::rebuild(). The checks read
// the result from the views' models by role, or from widgets found by object name. Store,
// TillData, Session and the cart are shared by the whole process, so they are reset around each
// case. A few cases skip Till and feed the pane by hand or call static functions directly.
QJsonObject _parsed(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

// All ids derive from the one number: "951" gives product p951, variant v951, SKU SK-951 and
// barcode BC-951, and category "Тест" gets the id c-Тест. The texts go into the JSON unescaped, so
// a quote or backslash in a name would make the parse fail and return an empty object. The stock
// is one entry, for the given location only.
QJsonObject _product(const QString& id, const QString& name, const QString& category, const QString& location,
                     int quantity, bool service = false) {
    const QString inventory = QStringLiteral("{\"locationId\": \"%1\", \"quantity\": %2}").arg(location).arg(quantity);
    return _parsed(QStringLiteral(R"({"id": "p%1", "name": "%2", "isActive": true, "isService": %5,
        "category": {"id": "c-%3", "name": "%3"}, "categoryId": "c-%3",
        "variants": [{"id": "v%1", "sku": "SK-%1", "barcode": "BC-%1", "price": 5000, "inventory": [%4]}]})")
                       .arg(id, name, category, inventory, service ? QStringLiteral("true") : QStringLiteral("false"))
                       .toUtf8());
}

// The cart's quantity per variant of its plain lines, the last line winning, as the till hands it.
QHash<QString, double> _inCart() {
    QHash<QString, double> out;
    // Bouquet lines are left out because the pane looks quantities up by variant.
    for (const auto& line : tillCart().lines())
        if (!line->isBouquet()) out.insert(line->item.variantId, line->quantity);
    return out;
}

// The pane wired to the till's search state and cart, as the till screen does it.
struct Till {
    // A code found by submit() reaches the cart through the same call as a tap on a tile.
    TillSearch search{[](const Item& i, double q) { tillCart().add(i, q); }};
    CatalogPane* pane = nullptr;
    // Counts calls of onBouquet, so a case can tell one tap from none or two.
    int bouquets = 0;

    // With flowers false onBouquet stays unset, which is how the pane learns that the shop makes
    // no bouquets. The handlers capture this, so a Till must stay where it was built while its
    // pane can still call them.
    explicit Till(bool flowers = true) {
        CatalogPane::Handlers h;
        h.onCategory = [this](const std::optional<QString>& c) {
            search.setCategory(c);
            // Changing the search does not redraw anything by itself; the new category shows only
            // once rebuild() hands it to the pane.
            rebuild();
        };
        h.onQuery = [this](const QString& text) {
            search.setQuery(text);
            rebuild();
        };
        h.onSubmit = [this](const QString& text) {
            search.submit(text, pane);
            // Rebuilds even if the code added nothing, since submitting can change the query
            // without touching the cart.
            rebuild();
        };
        // No rebuild here: the cart's own changed signal, connected below, brings the new quantity
        // back to the tiles.
        h.onAdd = [](const Item& i, double q) { tillCart().add(i, q); };
        if (flowers) h.onBouquet = [this] { ++bouquets; };
        pane = new CatalogPane(h);
        // The pane is the context object, so the connection ends with the pane although the cart
        // lives on.
        QObject::connect(&tillCart(), &Notifier::changed, pane, [this] { rebuild(); });
        rebuild();
    }
    // Hands over the whole state each time, never a difference. A case that changes search
    // directly, and not through a handler, has to call this itself before it looks at the pane.
    void rebuild() { pane->setData(search.filtered(), TillSearch::categories(), search.category(), _inCart()); }
};

// The first visible view, or null. isVisible() is also false while a parent is hidden, so this
// works only once the pane sits in a shown window.
QListView* _shownView(CatalogPane* pane) {
    for (QListView* v : {pane->categoryTilesView(), pane->gridView(), pane->listView()})
        if (v->isVisible()) return v;
    return nullptr;
}

// Reads the model and not the screen, so rows scrolled out of sight count too; in the paged grid
// that still means the current page only.
QStringList _titles(QListView* v) {
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r) out << v->model()->index(r, 0).data().toString();
    return out;
}

// The first row whose role reads as the text. Without a match the index is invalid, and its data()
// is an empty QVariant that converts to 0 or an empty string.
QModelIndex _rowOf(QListView* v, const QString& text, int role = Qt::DisplayRole) {
    for (int r = 0; r < v->model()->rowCount(); ++r)
        if (v->model()->index(r, 0).data(role).toString() == text) return v->model()->index(r, 0);
    return {};
}

// Settles after the click so that the caller can check the outcome at once. The result says
// whether the click was made, not whether it had an effect.
bool _tapName(QWidget* root, const QString& name) {
    const bool ok = t::click(t::findByName(root, name));
    t::settle();
    return ok;
}

// Adds up all plain lines of the variant, where _inCart() keeps only the last one; 0 when the
// variant is not in the cart.
double _qtyOf(const QString& variantId) {
    double q = 0;
    for (const auto& line : tillCart().lines())
        if (!line->isBouquet() && line->item.variantId == variantId) q += line->quantity;
    return q;
}

} // namespace

// QtTest runs init() and cleanup() around each test function, and again for each row of a function
// that has a _data partner, so no case sees the cart or search of another.
class TestCatalogPane : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    // The order matters: the sign-in sets the location that stock is read for, the seeding has to
    // precede the sync that fetches it, and both awaits must end before a case builds a Till,
    // whose constructor reads the items at once.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _reset();
        await(Session::instance().signIn(_app->signIn()));
        // The seeded stock is laid out around loc1; under another location the expected stock
        // lines would not hold.
        QCOMPARE(Session::instance().locationId(), QStringLiteral("loc1"));
        _app->server().withData([](dev::DevServer& s) {
            // Five products of one category, each for a stock case: 3 with 1 reserved, an entry of
            // 0, 12, an entry at loc2 only, and a service that has a quantity all the same.
            s.insert("org1", "products", _product("951", "Тест Мало", "Тест", "loc1", 3));
            s.insert("org1", "products", _product("952", "Тест Ноль", "Тест", "loc1", 0));
            s.insert("org1", "products", _product("953", "Тест Много", "Тест", "loc1", 12));
            s.insert("org1", "products", _product("954", "Тест Чужой", "Тест", "loc2", 5));
            s.insert("org1", "products", _product("955", "Тест Услуга", "Тест", "loc1", 7, true));
            s.insert("org1", "reservations", QJsonObject{{"variantId", "v951"}, {"locationId", "loc1"}, {"quantity", 1}});
            // 120 items make two full pages of 50 and a last one of 20. The number is padded to
            // three digits so that names sort in number order, and the ids end in the same digits:
            // "Пачка 011" is v2011.
            for (int i = 1; i <= 120; ++i)
                s.insert("org1", "products", _product(QString::number(2000 + i), QStringLiteral("Пачка %1").arg(i, 3, 10, QChar('0')), "Пачка", "loc1", 40));
            return 0;
        });
        await(Store::instance().sync());
        await(TillData::instance().refresh());
    }
    // The singletons are cleared while the fixture and its server still exist.
    void cleanup() {
        _reset();
        _app.reset();
    }

    // A tap that lands after a sync replaced Store's items, before the pane has drawn the new ones,
    // is the item that was drawn there; once the old items are gone it is none, never another.
    void aTapDuringASyncIsTheDrawnItem() {
        // Takes the first three positions of Store's current list, as a view would on drawing
        // them. at() later gives the item drawn at that position, or null once it is gone.
        const ShownItems shown = ShownItems::ofStore({0, 1, 2});
        QStringList drawn;
        for (int i = 0; i < 3; ++i)
            drawn << shown.at(i)->variantId;
        // Copied now, because at(0) will be null by the end of the case.
        const QString first = shown.at(0)->productId;
        // The first item goes: every position names another item in the new list.
        _app->server().withData([&](dev::DevServer& s) { return s.remove("org1", "products", first); });
        QStringList atTheNotice;
        // Looks from inside the notification, the moment when Store already has its new list and
        // nothing has been redrawn.
        auto c = connect(&Store::instance(), &Notifier::changed, this, [&] {
            const QList<Item>& now = Store::instance().items();
            // Skips notices that come before the new list is in place, when it is empty or still
            // starts with the removed product, and records only the first one after that.
            if (!atTheNotice.isEmpty() || now.isEmpty() || now.first().productId == first) return;
            // With the first item gone, position 0 of the new list holds what was at 1. A lookup
            // by position in the new list would thus give the second to fourth items here, and the
            // comparison with drawn would fail.
            for (int i = 0; i < 3; ++i)
                atTheNotice << (shown.at(i) ? shown.at(i)->variantId : QStringLiteral("none"));
        });
        await(Store::instance().sync());
        // The lambda refers to locals of this function, while its context, the test object,
        // outlives them.
        disconnect(c);
        QCOMPARE(atTheNotice, drawn);
        // The old items are still held at the notice and are released some time later, hence the
        // wait.
        QVERIFY(t::waitUntil([&] { return !shown.at(0); }));
    }

    // Chips past the row's end are reached with the arrow at that edge; the last one then lies
    // fully in view, clear of the arrow back, and a tap on it chooses its category.
    void chipsPastTheRowsEndAreReachable_data() {
        // 600 is the narrowest width with the wide layout; the second row mirrors the strip, so
        // that the arrows change sides.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("600") << 600 << false;
        QTest::newRow("1200 right to left") << 1200 << true;
    }
    void chipsPastTheRowsEndAreReachable() {
        QFETCH(int, width);
        QFETCH(bool, rtl);
        t::TestWindow win(width, 800);
        win.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        Till till;
        win.setContent(till.pane);
        t::settle();
        ChipStrip* strip = till.pane->chipStrip();
        QVERIFY(strip->canScrollForward());
        QVERIFY(!strip->canScrollBack());
        // The bound of 30 clicks keeps a strip that never reaches its end from looping forever;
        // the check after the loop then fails instead.
        for (int i = 0; i < 30 && strip->canScrollForward(); ++i)
            QVERIFY(t::click(t::findByName(&win, "catalogChipsForward")));
        QVERIFY(!strip->canScrollForward());
        QVERIFY(t::findByName(&win, "catalogChipsBack")->isVisible());

        const QString last = TillSearch::categories().last();
        QWidget* chip = t::findByText(strip, last);
        QVERIFY(chip);
        // Strip and chip have different parents, so both rectangles are taken in window
        // coordinates before they are compared.
        const auto inWindow = [&win](const QWidget* w) { return QRect(w->mapTo(&win, QPoint()), w->size()); };
        // Cuts off the width of the arrow back, which lies at the left edge, or at the right one
        // in a right-to-left layout. The other side stays whole because the strip is at its end
        // and cannot scroll forward.
        const QRect shown = inWindow(strip).adjusted(rtl ? 0 : ChipStrip::edgeWidth, 0, rtl ? -ChipStrip::edgeWidth : 0, 0);
        QVERIFY(shown.contains(inWindow(chip)));
        QVERIFY(t::click(chip));
        QVERIFY(t::waitUntil([&] { return till.search.category() == std::optional<QString>(last); }));
    }

    // One continuous walk in which later steps build on earlier ones: the scanned v1001 is still
    // in the cart when the tiles of "Розы" are checked.
    void cashierTypesScansAndTaps() {
        t::TestWindow win(1200, 800);
        Till till;
        win.setContent(till.pane);
        t::settle();
        CatalogPane* pane = till.pane;
        QLineEdit* edit = pane->searchEdit();
        QVERIFY(edit->hasFocus());
        QVERIFY(pane->showsCategoryTiles());
        QCOMPARE(_shownView(pane), pane->categoryTilesView());
        const QStringList tiles = _titles(pane->categoryTilesView());
        QCOMPARE(tiles.first(), QStringLiteral("Вазы"));
        QCOMPARE(tiles.last(), QStringLiteral("Все товары"));
        const QModelIndex tests = _rowOf(pane->categoryTilesView(), "Тест");
        // All five seeded products count, also the one without stock, the one at another location
        // and the service.
        QCOMPARE(tests.data(CatalogPane::CountRole).toInt(), 5);
        QCOMPARE(_rowOf(pane->categoryTilesView(), "Все товары").data(CatalogPane::CountRole).toInt(),
                 int(Store::instance().items().size()));

        // One character hides the tiles; emptying the field brings them back.
        t::type(edit, "Тест м");
        t::settle();
        QCOMPARE(_shownView(pane), pane->gridView());
        // The small "м" finds the capital in "Мало" and "Много", so case is ignored; the other
        // three names have no "м" after "Тест".
        QCOMPARE(_titles(pane->gridView()), (QStringList{"Тест Мало", "Тест Много"}));
        edit->clear();
        t::settle();
        QCOMPARE(_shownView(pane), pane->categoryTilesView());

        // "All products" dismisses the tiles until "categories" is tapped.
        QVERIFY(_tapName(&win, "chipAllProducts"));
        QVERIFY(pane->tilesDismissed());
        QCOMPARE(_shownView(pane), pane->gridView());
        // The same typing and clearing brought the tiles back a moment ago. Now they stay away,
        // because the dismissal outlives a change of the query.
        t::type(edit, "x");
        edit->clear();
        t::settle();
        QCOMPARE(_shownView(pane), pane->gridView());
        QVERIFY(_tapName(&win, "chipCategories"));
        QCOMPARE(_shownView(pane), pane->categoryTilesView());

        // A scan: the code and Enter; the field is emptied and keeps the focus.
        t::type(edit, "4780123000014");
        // Enter goes through onSubmit to TillSearch::submit(), which finds v1001 by this code and
        // adds 1.
        t::key(edit, Qt::Key_Return);
        t::settle();
        QCOMPARE(_qtyOf("v1001"), 1.0);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(till.search.query(), QString());
        QVERIFY(edit->hasFocus());
        QCOMPARE(_shownView(pane), pane->categoryTilesView()); // the tiles come back after a scan

        // A category tile, then two taps on one item: one line of 2, badge and border follow.
        QVERIFY(tap(pane->categoryTilesView(), _rowOf(pane->categoryTilesView(), "Розы")));
        QCOMPARE(till.search.category().value_or(QString()), QStringLiteral("Розы"));
        QCOMPARE(_shownView(pane), pane->gridView());
        QListView* grid = pane->gridView();
        // This 1 comes from the scan above, not from a tap in the grid.
        QCOMPARE(_rowOf(grid, "v1001", CatalogPane::VariantIdRole).data(CatalogPane::InCartRole).toDouble(), 1.0);
        QVERIFY(tap(grid, _rowOf(grid, "v1002", CatalogPane::VariantIdRole)));
        QVERIFY(tap(grid, _rowOf(grid, "v1002", CatalogPane::VariantIdRole)));
        // One line from the scan and one for both taps: adding the same item again raises the
        // quantity of its line.
        QCOMPARE(tillCart().lines().size(), 2);
        QCOMPARE(_qtyOf("v1002"), 2.0);
        QCOMPARE(_rowOf(grid, "v1002", CatalogPane::VariantIdRole).data(CatalogPane::InCartRole).toDouble(), 2.0);
        QCOMPARE(_rowOf(grid, "v1003", CatalogPane::VariantIdRole).data(CatalogPane::InCartRole).toDouble(), 0.0);
        t::grab(&win, "catalogpane-walk");
    }

    // An entry of 0 differs from no entry: v952 says that 0 are available, while v954, stocked at
    // loc2 only, says nothing. For v951 the text shows 3 - 1 = 2 with other wording and names the
    // reservation apart. The service stays blank despite its quantity of 7.
    void stockLine_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("reserve");
        QTest::newRow("3 with 1 reserved: left 2") << "v951" << "Осталось: 2" << "Резерв: 1";
        QTest::newRow("0, nothing reserved") << "v952" << "Доступно: 0" << "";
        QTest::newRow("12: plain") << "v953" << "Доступно: 12" << "";
        QTest::newRow("no entry for the location") << "v954" << "" << "";
        QTest::newRow("service") << "v955" << "" << "";
    }
    void stockLine() {
        QFETCH(QString, variant);
        QFETCH(QString, stock);
        QFETCH(QString, reserve);
        t::TestWindow win(1200, 800);
        Till till;
        win.setContent(till.pane);
        // Sets the category past the pane's handler, so the rebuild has to be called by hand.
        till.search.setCategory(QStringLiteral("Тест"));
        till.rebuild();
        t::settle();
        const QModelIndex i = _rowOf(till.pane->gridView(), variant, CatalogPane::VariantIdRole);
        QVERIFY(i.isValid());
        QCOMPARE(i.data(CatalogPane::StockTextRole).toString(), stock);
        QCOMPARE(i.data(CatalogPane::ReserveTextRole).toString(), reserve);
        // Adding never checks stock.
        QVERIFY(tap(till.pane->gridView(), i));
        QCOMPARE(_qtyOf(variant), 1.0);
    }

    // page() counts from 0 and the boxes from 1: box 3 opens page 2, which holds items 101 to 120,
    // so 20 rows.
    void pagesOfFifty() {
        t::TestWindow win(1200, 800);
        Till till;
        win.setContent(till.pane);
        CatalogPane* pane = till.pane;
        till.search.setCategory(QStringLiteral("Пачка"));
        till.rebuild();
        t::settle();
        QCOMPARE(pane->pages(), 3);
        QListView* grid = pane->gridView();
        QCOMPARE(_titles(grid).first(), QStringLiteral("Пачка 001"));
        QCOMPARE(grid->model()->rowCount(), 50);
        QVERIFY(!t::findByName(&win, "catalogPagerPrev")->isEnabled());
        QVERIFY(_tapName(&win, "catalogPagerNext"));
        QCOMPARE(pane->page(), 1);
        QCOMPARE(_titles(grid).first(), QStringLiteral("Пачка 051"));
        QVERIFY(_tapName(&win, "catalogPagerBox3"));
        QCOMPARE(grid->model()->rowCount(), 20);
        QVERIFY(!t::findByName(&win, "catalogPagerNext")->isEnabled());
        auto* total = t::findByName<ui::Label>(&win, "catalogPagerTotal");
        QCOMPARE(total->text(), itemsCount(120));

        // Typing that changes the number of items goes back to the first page.
        t::type(pane->searchEdit(), "11");
        t::settle();
        QCOMPARE(pane->page(), 0);
        // Eleven of the 120 contain "11": 011 and 110 to 119. They fit on one page, so the third
        // page, open until now, no longer exists.
        QCOMPARE(_titles(grid), (QStringList{"Пачка 011", "Пачка 110", "Пачка 111", "Пачка 112", "Пачка 113",
                                             "Пачка 114", "Пачка 115", "Пачка 116", "Пачка 117", "Пачка 118",
                                             "Пачка 119"}));
        QVERIFY(!t::findByName(&win, "catalogPagerBox1")); // one page: no boxes
    }

    // The pane gets no handlers and no Till here; paging is its own affair and needs neither.
    void pagerBoxesAroundThePage() {
        t::TestWindow win(1200, 800);
        CatalogPane* pane = new CatalogPane({});
        win.setContent(pane);
        // Twelve full pages, enough to have boxes missing on both sides of the current one.
        QList<Item> many;
        for (int i = 0; i < 12 * CatalogPane::pageSize; ++i)
            many << Item(QStringLiteral("Item %1").arg(i), 100, "p", QString::number(i));
        pane->setData(many, {}, std::nullopt, {});
        t::settle();
        for (int i = 0; i < 7; ++i) QVERIFY(_tapName(&win, "catalogPagerNext"));
        QCOMPARE(pane->page(), 7);
        // Seven steps from page 0 lead to page 7, the box labelled 8. Boxes exist for it and two
        // neighbours on each side, 6 to 10; the others are absent, not merely hidden.
        for (int label = 1; label <= 12; ++label)
            QCOMPARE(bool(win.findChild<QWidget*>(QStringLiteral("catalogPagerBox%1").arg(label))),
                     label >= 6 && label <= 10);
        // Another category (none to one here) goes back to page 0.
        pane->setData(many, {"A"}, QStringLiteral("A"), {});
        // The items are the same and still fill 12 pages, so it is the category alone that resets
        // the page here.
        QCOMPARE(pane->page(), 0);
    }

    void viewSwitchShowsEveryRow() {
        t::TestWindow win(1200, 800);
        Till till;
        win.setContent(till.pane);
        CatalogPane* pane = till.pane;
        till.search.setCategory(QStringLiteral("Пачка"));
        till.rebuild();
        t::settle();
        QVERIFY(_tapName(&win, "catalogViewList"));
        QVERIFY(pane->listMode());
        QCOMPARE(_shownView(pane), pane->listView());
        QCOMPARE(pane->listView()->model()->rowCount(), 120); // no paging in rows
        QCOMPARE(t::findByName<ui::Label>(&win, "catalogListCount")->text(), itemsCount(120));
        // Either is accepted in the list view: a pager that does not exist or one that is hidden.
        QVERIFY(!t::findByName(&win, "catalogPager") || !t::findByName(&win, "catalogPager")->isVisible());
        QVERIFY(tap(pane->listView(), _rowOf(pane->listView(), "Пачка 002")));
        QCOMPARE(_qtyOf("v2002"), 1.0);
        // The row's tap takes the same way as a tile's: onAdd, the cart, its signal, then a
        // rebuild that brings the quantity back.
        QCOMPARE(_rowOf(pane->listView(), "Пачка 002").data(CatalogPane::InCartRole).toDouble(), 1.0);
        t::grab(&win, "catalogpane-list");
        QVERIFY(_tapName(&win, "catalogViewGrid"));
        QCOMPARE(_shownView(pane), pane->gridView());
        QCOMPARE(pane->gridView()->model()->rowCount(), 50);
    }

    void narrowAndWide_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("599") << 599 << false;
        QTest::newRow("600") << 600 << true;
    }
    // Width decides several things together: the view switch, which of the two bouquet buttons
    // shows, and paging. The narrow grid has no pages and holds all 120 items at once.
    void narrowAndWide() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        t::TestWindow win(width, 800);
        Till till;
        win.setContent(till.pane);
        CatalogPane* pane = till.pane;
        till.search.setCategory(QStringLiteral("Пачка"));
        till.rebuild();
        t::settle();
        QCOMPARE(pane->wide(), wide);
        QCOMPARE(t::findByName(&win, "catalogViewSwitch")->isVisible(), wide);
        QCOMPARE(t::findByName(&win, "catalogBouquetSquare")->isVisible(), !wide);
        QCOMPARE(t::findByName(&win, "catalogBouquetButton")->isVisible(), wide);
        QCOMPARE(pane->gridView()->model()->rowCount(), wide ? 50 : 120);
        // The pager may be null in the narrow layout, so the pointer is tested before its
        // visibility.
        QWidget* pager = t::findByName(&win, "catalogPager");
        QCOMPARE(pager && pager->isVisible(), wide);
        // A grid cell is the tile plus the 12 pixels of gap below it. The height is worked out
        // from the pane's own width, not the window's.
        QCOMPARE(pane->gridView()->gridSize().height(), CatalogPane::gridTileHeight(pane->width(), wide) + 12);
        QVERIFY(_tapName(&win, wide ? "catalogBouquetButton" : "catalogBouquetSquare"));
        QCOMPARE(till.bouquets, 1);
        t::grab(&win, QStringLiteral("catalogpane-%1").arg(width));
    }

    // The two column counts can differ: at 2000 wide there are 8 for items and 6 for category
    // tiles. A width of 100 still gives 2 of each.
    void gridGeometry_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("tileColumns");
        QTest::newRow("narrow 360") << 360 << false << 2 << 2;
        QTest::newRow("narrow 599") << 599 << false << 3 << 3;
        QTest::newRow("wide 800") << 800 << true << 3 << 3;
        QTest::newRow("wide 2000") << 2000 << true << 8 << 6;
        QTest::newRow("tiny") << 100 << false << 2 << 2;
    }
    void gridGeometry() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(int, columns);
        QFETCH(int, tileColumns);
        QCOMPARE(CatalogPane::gridColumns(width, wide), columns);
        QCOMPARE(CatalogPane::categoryColumns(width, wide), tileColumns);
        // Takes 32 off the width and 12 for each gap between columns. For 800 and 3 columns: 800 -
        // 32 - 24 = 744, so a tile is 248 wide and 248 / 1.5 + 92 = 257.33 gives 257. For 599 the
        // sum is 212.67, which must be rounded to 213, not cut to 212.
        const double tile = double(width - 32 - (columns - 1) * 12) / columns;
        QCOMPARE(CatalogPane::gridTileHeight(width, wide), int(std::lround(tile / 1.5 + 92)));
    }

    // Without categories the chip row stays only where bouquets are made, so the one flag decides
    // both columns.
    void withoutCategorisedItems_data() {
        QTest::addColumn<bool>("flowers");
        QTest::addColumn<bool>("chips");
        QTest::newRow("flower shop") << true << true;
        QTest::newRow("other shop") << false << false;
    }
    void withoutCategorisedItems() {
        QFETCH(bool, flowers);
        QFETCH(bool, chips);
        t::TestWindow win(1200, 800);
        Till till(flowers);
        win.setContent(till.pane);
        Item loose("Без категории", 100, "p", "v");
        // Replaces what Till's constructor has drawn from Store. A cart change would trigger
        // rebuild() and bring Store's items back, so this case leaves the cart alone.
        till.pane->setData({loose}, {}, std::nullopt, {});
        t::settle();
        QVERIFY(!till.pane->showsCategoryTiles());
        QCOMPARE(_shownView(till.pane), till.pane->gridView());
        QCOMPARE(t::findByName(&win, "catalogChips")->isVisible(), chips);
        if (chips) {
            QVERIFY(t::findByName(&win, "chipCategories")->isVisible());
            QVERIFY(t::findByName(&win, "chipAllProducts")->isVisible());
            // The category list is empty, so the row holds its fixed chips only.
            QVERIFY(!t::findByName(&win, "chipCategory"));
            QVERIFY(t::findByName(&win, "catalogBouquetButton")->isVisible());
        }
    }

    void emptyTexts() {
        t::TestWindow win(1200, 800);
        Till till;
        win.setContent(till.pane);
        t::type(till.pane->searchEdit(), "zzzz");
        t::settle();
        auto* empty = t::findByName<ui::Label>(&win, "catalogEmpty");
        QVERIFY(empty->isVisible());
        // Qualified because a plain tr inside a QObject class means QObject::tr.
        QCOMPARE(empty->text(), kestrova::tr("not_found"));
        // The query "zzzz" is still set, so the empty catalog takes precedence over a search
        // without matches. The text is checked without settling, as setData() updates it before it
        // returns.
        Store::resetForTests();
        till.rebuild();
        QCOMPARE(empty->text(), kestrova::tr("no_products"));
    }

    void categoryLooksFromTheService() {
        // Scripted before the pane exists, so that its request meets this answer. The four entries
        // stand for a good colour, seven characters that are not hex, an image without a colour,
        // and a colour that is too short.
        _app->server().script("GET", "/categories",
                              dev::Script{dev::Script::Action::Answer, 200,
                                          QJsonArray{QJsonObject{{"name", "Розы"}, {"color", "#E11D48"}},
                                                     QJsonObject{{"name", "Тюльпаны"}, {"color", "#zz0000"}},
                                                     QJsonObject{{"name", "Вазы"}, {"imageUrl", "/img/vase.webp"}},
                                                     QJsonObject{{"name", "Зелень"}, {"color", "#12"}}},
                                          0, -1});
        t::TestWindow win(1200, 800);
        Till till;
        win.setContent(till.pane);
        QVERIFY(t::waitUntil([&] { return !till.pane->categoryStyles().isEmpty(); }));
        t::settle();
        QListView* tiles = till.pane->categoryTilesView();
        QCOMPARE(_rowOf(tiles, "Розы").data(CatalogPane::ColorRole).value<QColor>(), QColor(0xE1, 0x1D, 0x48));
        // Long enough but unreadable gives grey, while the short "#12" of "Зелень" gives no colour
        // at all; categoryFill() has the same two outcomes.
        QCOMPARE(_rowOf(tiles, "Тюльпаны").data(CatalogPane::ColorRole).value<QColor>(), QColor(0x9E, 0x9E, 0x9E));
        QVERIFY(!_rowOf(tiles, "Зелень").data(CatalogPane::ColorRole).isValid());
        QCOMPARE(_rowOf(tiles, "Вазы").data(CatalogPane::ImageRole).toString(), QStringLiteral("/img/vase.webp"));
        QVERIFY(!_rowOf(tiles, "Все товары").data(CatalogPane::ColorRole).isValid());
        t::grab(&win, "catalogpane-styles");
    }

    void categoryLooksFailQuietly() {
        _app->server().script("GET", "/categories", dev::Script{dev::Script::Action::Answer, 500, {}, 0, -1});
        t::TestWindow win(1200, 800);
        Till till;
        win.setContent(till.pane);
        // A failed answer changes nothing in the pane that could be waited for, so the wait is for
        // the request in the server's log; settling then lets the answer arrive.
        QVERIFY(t::waitUntil([&] { return !_app->server().log("GET", "/categories").isEmpty(); }));
        t::settle();
        QVERIFY(till.pane->categoryStyles().isEmpty());
        QVERIFY(till.pane->showsCategoryTiles());
        QVERIFY(!_rowOf(till.pane->categoryTilesView(), "Розы").data(CatalogPane::ColorRole).isValid());
    }

    // A text under seven characters gives no fill. Otherwise the six characters after the first
    // are read as hex and the rest is ignored: "#2563ebff" gives #2563eb. The first character is
    // not checked, and anything but a hex digit among the six gives grey, also the plus sign that
    // a number parser might accept.
    void categoryFill_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fill"); // empty: none
        QTest::newRow("hex") << "#2563EB" << "#2563eb";
        QTest::newRow("lower-case, longer") << "#2563ebff" << "#2563eb";
        QTest::newRow("too short") << "#2563E" << "";
        QTest::newRow("not hex") << "#GGGGGG" << "#9e9e9e";
        QTest::newRow("sign inside") << "#+12345" << "#9e9e9e";
        QTest::newRow("no hash still read") << "x2563EB" << "#2563eb";
    }
    void categoryFill() {
        QFETCH(QString, text);
        QFETCH(QString, fill);
        const std::optional<QColor> got = CatalogPane::categoryFill(text);
        // Tells no fill from the grey one, which is a value like any other colour.
        QCOMPARE(got.has_value(), !fill.isEmpty());
        if (got) QCOMPARE(got->name(), fill);
    }

    void stemSearchSuggestions() {
        const QList<Item> roses = ItemSearchPage::suggestions("  РОЗА red ");
        // Keeps the loop below from passing on an empty list. The query is trimmed and lower-cased
        // before it is compared.
        QVERIFY(!roses.isEmpty());
        for (const Item& i : roses) QVERIFY(i._haystack().contains("роза red"));
        // "Тест Услуга" matches the text too, but services are not offered as stems.
        for (const Item& i : ItemSearchPage::suggestions("тест")) QVERIFY(!i.isService);
        // An empty query is no filter: it gives the head of Store's list, cut at the maximum.
        QCOMPARE(ItemSearchPage::suggestions("").size(), ItemSearchPage::maxSuggestions);
        QCOMPARE(ItemSearchPage::suggestions("").first().variantId, Store::instance().items().first().variantId);
        const Item rose = *Store::instance().byVariant("v1001");
        QCOMPARE(ItemSearchPage::subtitleOf(rose), formatMoney(12000, "UZS") + " · Остаток: 50");
        // Its 5 pieces are at loc2, so the remainder here is 0. This page writes the zero, where
        // the catalog tile leaves the stock text blank.
        const Item away = *Store::instance().byVariant("v954");
        QCOMPARE(ItemSearchPage::subtitleOf(away), formatMoney(5000, "UZS") + " · Остаток: 0");
    }

    void stemSearchPicksOrGoesBack() {
        t::TestWindow win(800, 700);
        // pick() opens its page over the one it is called from, so a navigator with a blank first
        // page stands in for the till.
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        win.setContent(nav);
        t::settle();
        QWidget* context = nav->top()->content();

        // Not awaited yet: the result comes only when the page closes, and the typing and tapping
        // that close it are still to be done.
        auto picking = ItemSearchPage::pick(context);
        t::settle();
        auto* edit = t::findByName<QLineEdit>(&win, "itemSearchEdit");
        QVERIFY(edit);
        // The title has a comma after "Naomi" that the typed text lacks, and the item is found all
        // the same.
        t::type(edit, "naomi 60");
        t::settle();
        auto* list = t::findByName<QListView>(&win, "itemSearchList");
        QCOMPARE(_titles(list), QStringList{"Роза Red Naomi, 60 см"});
        QVERIFY(tap(list, list->model()->index(0, 0)));
        const std::optional<Item> picked = await(std::move(picking));
        QVERIFY(picked);
        QCOMPARE(picked->variantId, QStringLiteral("v1003"));

        // The second round leaves without a choice: clearing only empties the field and keeps the
        // page open, then going back ends the pick with no item.
        auto again = ItemSearchPage::pick(context);
        t::settle();
        t::type(t::findByName<QLineEdit>(&win, "itemSearchEdit"), "роза");
        QVERIFY(_tapName(&win, "itemSearchClear"));
        QCOMPARE(t::findByName<QLineEdit>(&win, "itemSearchEdit")->text(), QString());
        QVERIFY(_tapName(&win, "itemSearchBack"));
        QVERIFY(!await(std::move(again)));
    }

private:
    // Called from both init() and cleanup(), so that a case neither finds nor leaves anything in
    // the shared state.
    static void _reset() {
        tillcart::resetForTests();
        TillData::resetForTests();
        Store::resetForTests();
        Session::resetForTests();
    }

    // Made anew for each case, so a product removed or an answer scripted in one does not carry
    // over to the next.
    std::unique_ptr<AppFixture> _app;
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestCatalogPane)
#include "tst_catalogpane.moc"
