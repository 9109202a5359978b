// The products tab: the stock filter and availability tables, the rows the filters leave, and the
// tab driven against the development server: bulk hiding in the order products were ticked, one
// request after another, the statuses put back after a refusal, opening the editor, and the
// read-only list of a user without the products permission.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "catalog/editor/ProductEditScreen.h"
#include "catalog/products/ProductsScreen.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/kit/Table.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QListView>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

// QTest::addColumn() and QFETCH identify a column by its meta type, so the optional and enum types
// used as columns are declared here. The macro specialises a Qt template, so it has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<Tone>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(kestrova::StockFilter)

namespace {

// Without a stock the inventory is an empty array, not an entry of 0. The screen has to turn that
// gap into 0 for goods and into no stock at all for a service, so the two cases must stay apart
// here.
QJsonObject _variant(const QString& id, const QString& name, double price, const QString& sku,
                     std::optional<double> stock) {
    QJsonObject v{{"id", id}, {"name", name}, {"price", price}, {"sku", sku}, {"isActive", true}};
    QJsonArray inventory;
    // The entry belongs to "loc1", the location that show() sets on the session. Under another id
    // the row would count as having no entry here.
    if (stock) inventory.append(QJsonObject{{"locationId", "loc1"}, {"quantity", *stock}});
    v.insert("inventory", inventory);
    return v;
}

// hasVariants follows from the array: the rose with two variants gets true, a product with a
// single unnamed variant gets false.
QJsonObject _product(const QString& id, const QString& name, const QString& category, QJsonArray variants,
                     bool service = false) {
    return {{"id", id},           {"name", name},       {"isActive", true},
            {"isService", service}, {"hasVariants", variants.size() > 1},
            {"category", QJsonObject{{"name", category}}}, {"variants", variants}};
}

// Roses in two variants, tulips without stock here, vases low, and a delivery service.
QJsonArray _catalog() {
    // Four products give five rows. White at 3 and the vase at 2 are low, Red at 20 is neither low
    // nor out. Tulip and Delivery both lack an entry, so the service flag alone makes the first
    // out of stock and exempts the second.
    return {_product("p1", "Rose", "Flowers",
                     {_variant("v1", "Red", 12000, "R-RED", 20), _variant("v2", "White", 13000, "R-WHT", 3)}),
            _product("p2", "Tulip", "Flowers", {_variant("v3", "", 9000, "TUL", std::nullopt)}),
            _product("p3", "Vase", "Decor", {_variant("v4", "", 50000, "VAS", 2)}),
            _product("p4", "Delivery", "", {_variant("v5", "", 30000, "DLV", std::nullopt)}, true)};
}

// Keeps the order of the rows, so comparing the result with a list checks the sorting as well as
// the filtering.
QStringList _titles(const QList<ProductRow>& rows) {
    QStringList out;
    for (const ProductRow& r : rows) out << r.item.title();
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of its data
// table, so a status changed in one case does not reach the next. initTestCase() runs once, before
// all of them.
class TestProducts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    void init() {
        _app = std::make_unique<testing::AppFixture>();
        // A failed check in init() makes Qt Test skip the test function, so no test runs against a
        // server that did not start.
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        // The catalog has to be on the server before show() syncs the Store, because the rows of
        // the screen come from that sync.
        _app->server().withData([](dev::DevServer& s) {
            s.collection("org1", "products") = _catalog();
            return 0;
        });
    }

    void cleanup() {
        // The window goes first, while the Store, the Session and the server behind the screen are
        // still there. The application fixture, made first in init(), goes last.
        _win.reset();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    void stockFilter_data() {
        QTest::addColumn<StockFilter>("filter");
        QTest::addColumn<std::optional<double>>("stock");
        QTest::addColumn<bool>("kept");
        // An empty optional is how a service reaches keepStock(). It is different from 0, which
        // counts as out of stock.
        const std::optional<double> service;
        // The rows fix the edges: 3 is still low, 3.5 is neither low nor out, and 0 or less is out
        // but not low. A service passes under "all" alone.
        QTest::newRow("3 is low") << StockFilter::low << std::optional<double>(3) << true;
        QTest::newRow("3.5 is not low") << StockFilter::low << std::optional<double>(3.5) << false;
        QTest::newRow("3.5 is not out") << StockFilter::out << std::optional<double>(3.5) << false;
        QTest::newRow("0 is not low") << StockFilter::low << std::optional<double>(0) << false;
        QTest::newRow("0 is out") << StockFilter::out << std::optional<double>(0) << true;
        QTest::newRow("-2 is out") << StockFilter::out << std::optional<double>(-2) << true;
        QTest::newRow("service not low") << StockFilter::low << service << false;
        QTest::newRow("service not out") << StockFilter::out << service << false;
        QTest::newRow("service in all") << StockFilter::all << service << true;
        QTest::newRow("stock in all") << StockFilter::all << std::optional<double>(-1) << true;
    }
    void stockFilter() {
        QFETCH(StockFilter, filter);
        QFETCH(std::optional<double>, stock);
        QFETCH(bool, kept);
        QCOMPARE(keepStock(filter, stock), kept);
    }

    void availability_data() {
        QTest::addColumn<double>("available");
        QTest::addColumn<std::optional<Tone>>("tone");
        // The row name holds the subtraction and the cell its result: 6 - 2 is passed as 4.0.
        // Danger covers 0 and below, 5 still warns, and an empty optional stands for no tone.
        QTest::newRow("6 - 2: warning") << 4.0 << std::optional<Tone>(Tone::warning);
        QTest::newRow("2 - 2: danger") << 0.0 << std::optional<Tone>(Tone::danger);
        QTest::newRow("below 0: danger") << -1.0 << std::optional<Tone>(Tone::danger);
        QTest::newRow("5: warning") << 5.0 << std::optional<Tone>(Tone::warning);
        QTest::newRow("20 - 2: plain") << 18.0 << std::optional<Tone>();
    }
    void availability() {
        QFETCH(double, available);
        QFETCH(std::optional<Tone>, tone);
        QCOMPARE(availabilityTone(available), tone);
    }

    // The rows that search, stock, category and status leave on the desktop.
    void desktopFilters_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<StockFilter>("filter");
        QTest::addColumn<std::optional<QString>>("category");
        QTest::addColumn<std::optional<bool>>("status");
        QTest::addColumn<QStringList>("titles");
        // An empty optional means that the filter is off. For the status this differs from false,
        // which asks for hidden products.
        const std::optional<QString> anyCategory;
        const std::optional<bool> anyStatus;
        // The titles are expected in alphabetical order, not in catalog order, where the roses
        // come first.
        QTest::newRow("all") << "" << StockFilter::all << anyCategory << anyStatus
                             << QStringList{"Delivery", "Rose, Red", "Rose, White", "Tulip", "Vase"};
        // The query matches without regard to case and outer spaces: "  r-wht " finds the SKU
        // R-WHT.
        QTest::newRow("search by sku, trimmed") << "  r-wht " << StockFilter::all << anyCategory << anyStatus
                                                << QStringList{"Rose, White"};
        QTest::newRow("low") << "" << StockFilter::low << anyCategory << anyStatus << QStringList{"Rose, White", "Vase"};
        // Delivery has no stock entry either, but as a service it stays out of this list.
        QTest::newRow("out: no stock entry") << "" << StockFilter::out << anyCategory << anyStatus << QStringList{"Tulip"};
        QTest::newRow("category") << "" << StockFilter::all << std::optional<QString>("Flowers") << anyStatus
                                  << QStringList{"Rose, Red", "Rose, White", "Tulip"};
        // Both conditions must hold: low alone leaves the white rose and the vase, and the
        // category then drops the rose.
        QTest::newRow("category and low") << "" << StockFilter::low << std::optional<QString>("Decor") << anyStatus
                                          << QStringList{"Vase"};
        // _product() makes everything active, so asking for hidden products leaves nothing and the
        // empty notice has to show.
        QTest::newRow("hidden: none yet") << "" << StockFilter::all << anyCategory << std::optional<bool>(false)
                                          << QStringList{};
        QTest::newRow("nothing matches") << "zzz" << StockFilter::all << anyCategory << anyStatus << QStringList{};
    }
    void desktopFilters() {
        QFETCH(QString, query);
        QFETCH(StockFilter, filter);
        QFETCH(std::optional<QString>, category);
        QFETCH(std::optional<bool>, status);
        QFETCH(QStringList, titles);
        // 1400 is wide enough for the desktop layout; phoneRows() uses 600 for the other one.
        show("demo@kestrova.app", 1400);
        _screen->setQuery(query);
        _screen->setFilter(filter);
        _screen->setCategory(category);
        _screen->setStatus(status);
        QCOMPARE(_titles(_screen->shownRows()), titles);
        // The notice is looked up in each case, also when rows are left. It exists all the time
        // and is merely shown or hidden, so its visibility must equal the emptiness of the list.
        auto* empty = t::findByName<QWidget>(_screen, "productsEmpty");
        QCOMPARE(empty->isVisible(), titles.isEmpty());
        if (titles.isEmpty()) QCOMPARE(t::textOf(empty), kestrova::tr("not_found"));
    }

    void phoneRows() {
        show("demo@kestrova.app", 600);
        QVERIFY(!_screen->desktop());
        const QList<ProductRow> rows = _screen->shownRows();
        // The order by title is Delivery, Rose Red, Rose White, Tulip, Vase; the indexes 0, 3 and
        // 4 below rely on it.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(3).item.title(), QStringLiteral("Tulip"));
        QCOMPARE(rows.at(3).stock, std::optional<double>(0)); // no entry here: 0 and out of stock
        QVERIFY(!rows.at(0).stock);                           // the service has none
        QCOMPARE(productSubtitle(rows.at(4)), QStringLiteral("Decor · VAS"));
        // Typing on the phone filters without paging; a row opens the editor.
        t::type(t::findByName<QWidget>(_screen, "productsPhoneSearch")->findChild<QWidget*>(), "tul");
        // "tul" matches the tulip alone. The wait lets the typed text reach the rows, so that
        // index 0 below is the tulip and not still the delivery.
        QVERIFY(t::waitUntil([&] { return _screen->shownRows().size() == 1; }));
        auto* list = t::findByName<QListView>(_screen, "productsPhoneList");
        // visualRect() answers in viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        t::click(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
    }

    // Ticking the vase first and then a rose sends the vase first; each request waits for the one
    // before. The two variants of the rose share one tick.
    void bulkHideInTickOrder() {
        show("demo@kestrova.app", 1400);
        clickCheck("v4");
        clickCheck("v2");
        // The selection holds product ids in tick order, not variant ids: v4 belongs to p3 and v2
        // to p1.
        QCOMPARE(_screen->selected(), (QStringList{"p3", "p1"}));
        QVERIFY(rowOf("v1").selected && rowOf("v2").selected);
        // Slows the answer for the vase. In that gap a request for the rose would show in the log
        // if the batch did not wait.
        _app->server().script("PATCH", "/products/p3", {dev::Script::Action::Delay, 200, {}, 300, 1});
        _app->server().clearLog();
        t::click(t::findByName<QWidget>(_screen, "productsBulkHide"));
        QVERIFY(!_screen->isActive("p1") && !_screen->isActive("p3")); // at once, before any answer
        // The server logs a request before its delayed answer goes out, so this wait ends while
        // the vase is still unanswered.
        QVERIFY(t::waitUntil([&] { return _app->server().log("PATCH", "/products/p3").size() == 1; }));
        t::settle();
        QCOMPARE(_app->server().log("PATCH", "/products/p1").size(), 0); // still waiting for the vase
        QVERIFY(t::waitUntil([&] { return patches().size() == 2; }));
        QCOMPARE(patches(), (QStringList{"/products/p3", "/products/p1"}));
        // Compares the whole body, so a request that carried another product field along with the
        // status would fail.
        for (const auto& r : _app->server().log())
            if (r.method == "PATCH") QCOMPARE(r.object(), (QJsonObject{{"isActive", false}}));
        QCOMPARE(_screen->selected(), (QStringList{"p3", "p1"})); // the action leaves the selection
        // v1 was not clicked: the status belongs to the product, so hiding through v2 hides both
        // rows.
        QVERIFY(!rowOf("v1").active);
        _screen->setStatus(false);
        QCOMPARE(_titles(_screen->shownRows()), (QStringList{"Rose, Red", "Rose, White", "Vase"}));
    }

    // The first tick moves nothing: a second click where the pointer already was ticks the row
    // that lay there.
    void firstTickLeavesTheRowsInPlace() {
        show("demo@kestrova.app", 1400);
        // A copy of the rows as they stood before the first tick; the ids compared at the end come
        // from it.
        const QList<ProductRow> rows = _screen->shownRows();
        // A row of another product than the rows before it, so that a click a row off shows.
        qsizetype aimedRow = -1;
        // With this catalog the products of the rows are p4, p1, p1, p2, p3. Row 2 repeats the
        // product of row 1, so the search stops at row 3, the tulip. A click one row too high
        // would tick p1, one too low p3.
        for (qsizetype i = 2; i < rows.size() && aimedRow < 0; ++i)
            if (rows.at(i).item.productId != rows.at(i - 1).item.productId &&
                rows.at(i).item.productId != rows.at(0).item.productId)
                aimedRow = i;
        QVERIFY(aimedRow > 0);
        // Taken before the first tick on purpose. A point worked out afterwards would follow a row
        // that had moved and hide the shift.
        const QPoint aimed = checkPoint(rows.at(aimedRow).item.variantId);
        clickCheck(rows.at(0).item.variantId);
        QCOMPARE(_screen->selected(), QStringList{rows.at(0).item.productId});
        // Lets any layout change caused by the first tick take effect before the second click.
        t::settle();
        t::click(_win.get(), aimed);
        QCOMPARE(_screen->selected(), (QStringList{rows.at(0).item.productId, rows.at(aimedRow).item.productId}));
    }

    // A refusal stops the batch and puts back what the refused product and those not yet sent
    // showed before; the one already accepted keeps its new status.
    void refusalPutsBack() {
        show("demo@kestrova.app", 1400);
        // Gives the products different statuses to return to: p1 and p3 are active, p2 is hidden.
        await(_screen->setActive({"p2"}, false)); // tulip hidden earlier in this view
        QVERIFY(!_screen->isActive("p2"));
        _app->server().script("PATCH", "/products/p3",
                              {dev::Script::Action::Answer, 422, QJsonObject{{"message", "Refused"}}, 0, 1});
        // Removes the request that hid the tulip, which would otherwise come first in patches().
        _app->server().clearLog();
        await(_screen->setActive({"p1", "p3", "p2"}, true));
        QCOMPARE(patches(), (QStringList{"/products/p1", "/products/p3"}));
        QVERIFY(_screen->isActive("p1"));
        // The request asked for the status p3 already had, so going back means the earlier value,
        // not the opposite of the requested one.
        QVERIFY(_screen->isActive("p3"));
        QVERIFY(!_screen->isActive("p2")); // never sent: back to hidden

        // Shows the tulip again. In the next batch the very first product is refused, so p3 behind
        // it is not sent and both keep their active status.
        await(_screen->setActive({"p2"}, true));
        _app->server().script("PATCH", "/products/p1",
                              {dev::Script::Action::Answer, 422, QJsonObject{{"message", "Refused"}}, 0, 1});
        await(_screen->setActive({"p1", "p3"}, false));
        QVERIFY(_screen->isActive("p1")); // refused: shown as before
        QVERIFY(_screen->isActive("p3")); // not sent
    }

    void openEditor() {
        show("demo@kestrova.app", 1400);
        // Half the width lies between the tick box on the left and the status column near the
        // right edge, both of which react in their own way.
        clickRow("v3", 0.5);
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        _nav->pop();
        // Without this wait the depth of 2 left from the first editor could satisfy the last check
        // before the create button did anything.
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1; }));
        t::click(t::findByName<QWidget>(_screen, "productsCreate"));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
    }

    // A cashier sees the list and nothing that changes it.
    void readOnlyWithoutPermission_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("phone") << 600;
        QTest::newRow("desktop") << 1400;
    }
    void readOnlyWithoutPermission() {
        QFETCH(int, width);
        show("cashier@kestrova.app", width);
        QVERIFY(!_screen->canEdit());
        QCOMPARE(_screen->shownRows().size(), 5);
        _app->server().clearLog();
        // Parts the two widths of the table, 600 and 1400, because each layout has its own widgets
        // to look for.
        if (width < 1000) {
            QVERIFY(!t::findByName<QWidget>(_screen, "productsAdd")->isVisible());
            auto* list = t::findByName<QListView>(_screen, "productsPhoneList");
            t::click(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
        } else {
            QVERIFY(!t::findByName<QWidget>(_screen, "productsCreate")->isVisible());
            QVERIFY(!t::findByName<QWidget>(_screen, "productsPageCheck")->isVisible());
            // Clicks the place where the tick box would lie, then the status column, then the row
            // itself: the three ways in which a permitted user changes or opens something.
            clickCheck("v1");
            clickRow("v1", 0.97); // the status column
            clickRow("v1", 0.5);
            QVERIFY(_screen->selected().isEmpty());
            QVERIFY(!t::findByName<QWidget>(_screen, "productsBulk")->isVisible());
        }
        // Nothing is expected to happen, so there is no condition to wait for. Settling gives a
        // wrongly opened editor or a request time to appear.
        t::settle();
        QCOMPARE(_nav->depth(), 1);
        QVERIFY(patches().isEmpty());
    }

private:
    // Account, location and synced Store come before the window, so the screen is built on
    // complete data. The user and the width are what tell the tests apart.
    void show(const QString& email, int width) {
        await(Session::instance().signIn(_app->signIn(email)));
        await(Session::instance().setLocation("loc1"));
        await(Store::instance().sync());
        _win = std::make_unique<t::TestWindow>(width, 900);
        // The route builds the screen through this function, possibly later than this line, which
        // is why the wait below first checks that _screen is set.
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new ProductsScreen;
            return _screen.data();
        }));
        _win->setContent(_nav);
        _win->show();
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible(); }));
        t::settle();
    }

    const ProductRow& rowOf(const QString& variantId) {
        for (const ProductRow& r : _screen->shownRows())
            if (r.item.variantId == variantId) return r;
        // The result is a reference, so the fallback for an unknown variant is static and outlives
        // the call. A default row is returned instead of a failure.
        static ProductRow none;
        return none;
    }
    // Gives the position among the shown rows, or -1 when the filters drop the variant. clickRow()
    // and checkPoint() use it as the model row, so the variant must be on show.
    int indexOf(const QString& variantId) {
        const auto& rows = _screen->shownRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).item.variantId == variantId) return i;
        return -1;
    }
    // Clicks the table row of a variant at a fraction of its width.
    void clickRow(const QString& variantId, qreal at) {
        auto* table = t::findByName<QListView>(_screen, "productsTable");
        const QRect r = table->visualRect(table->model()->index(indexOf(variantId), 0));
        // The fraction runs from the left edge: in a row 1000 wide that starts at 0, 0.97 gives x
        // = 970.
        t::click(table->viewport(), QPoint(r.left() + int(r.width() * at), r.center().y()));
    }
    // Where a row's tick box lies, in the window.
    QPoint checkPoint(const QString& variantId) {
        auto* table = t::findByName<QListView>(_screen, "productsTable");
        const QRect r = table->visualRect(table->model()->index(indexOf(variantId), 0));
        // Repeats the column layout of a row: inset and padding come off both sides, the rest is
        // shared by eight weighted columns, and slot 0 holds the tick box. A change to the table's
        // columns has to be made here too.
        const QRect slot = tableSlots(
            {{"", 1}, {"", 6}, {"", 2}, {"", 2}, {"", 2}, {"", 2}, {"", 2}, {"", 2}},
            r.adjusted(TableRowTile::inset + TableRowTile::paddingX, 0, -(TableRowTile::inset + TableRowTile::paddingX), 0),
            Qt::LeftToRight)[0];
        // Six pixels into the slot hits the box. The point is in window coordinates, so a test can
        // keep it and click it after the rows have changed.
        return table->viewport()->mapTo(_win.get(), QPoint(slot.left() + 6, r.center().y()));
    }
    void clickCheck(const QString& variantId) { t::click(_win.get(), checkPoint(variantId)); }
    // The routes of the PATCH requests in the order the server logged them; sign-in, sync and
    // other reads are left out.
    QStringList patches() const {
        QStringList out;
        for (const auto& r : _app->server().log())
            if (r.method == "PATCH") out << r.route;
        return out;
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // Set by show() and not cleared by cleanup(), so it is meaningful only while the window of the
    // same test exists.
    ui::Navigator* _nav = nullptr;
    // Turns null when the screen is deleted, so the wait in show() cannot mistake the screen of an
    // earlier test for the new one.
    QPointer<ProductsScreen> _screen;
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestProducts)
#include "tst_products.moc"
