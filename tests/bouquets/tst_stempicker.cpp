// The stem picker: which of the till's items it offers for a query, what a row shows, what the
// sheet gives back, and the ready-bouquet products it leaves out; the assembly form's item picker
// leaves them out as well.
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "bouquets/StemPicker.h"
#include "bouquets/ready/BouquetFormScreen.h"
#include "core/Api.h"
#include "core/Disk.h"
#include "core/Format.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "stock/ItemPicker.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// The fourth argument is the product id with "-v" added, so "p1" gives "p1-v". Items built with
// the same product id therefore share it, and tests over this list must tell rows apart by
// position.
Item _item(const QString& name, const QString& productId, const QString& sku = {},
           const QString& barcode = {}) {
    Item item(name, 1000, productId, productId + QStringLiteral("-v"));
    item.sku = sku;
    item.barcode = barcode;
    return item;
}

// Positions matter here: offeredRows_data names rows by index. 0 is the rose with variant name,
// SKU and barcode, 1 the tulip, 2 the ready bouquet of product "pc", 3 a service, and 4 to 103 the
// fillers. Add new items at the end or the expected indexes shift.
QList<Item> _catalog() {
    QList<Item> items{_item("Роза Red Naomi", "p1", "RZ-50", "4780000000017"), _item("тюльпан белый", "p2"),
                      _item("Ready bouquet", "pc"), _item("Сборка букета", "p3")};
    items[0].variantName = "50 см";
    items[3].isService = true;
    // A hundred fillers push the list past the 80 rows a query may return. Numbers are padded to
    // three digits, from "Filler 000" to "Filler 099".
    for (int i = 0; i < 100; ++i)
        items.append(_item(QString("Filler %1").arg(i, 3, 10, QChar('0')), "pf"));
    return items;
}

} // namespace

class TestStemPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    // QtTest runs this before each test function and each data row, so no row sees the session or
    // store of the one before. The in-memory secure store goes in before Session and Store are
    // reset. A failed check here keeps the test function from running.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
    }
    // Takes things down in the reverse order of init(). The window goes first, so that no picker
    // is still alive when the store and session under it are reset.
    void cleanup() {
        _win.reset();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // The rows column holds just the start of the expected result, while count and last pin down
    // its length and its end. That way a result of 80 rows need not be written out.
    void offeredRows_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qsizetype>>("rows");
        QTest::addColumn<int>("count");
        QTest::addColumn<qsizetype>("last");
        // Row 2 is the excluded bouquet, so the result is 0, 1, 3 and then 77 fillers from 4 to
        // 80: 80 rows, the last being 80.
        QTest::newRow("blanks are no query") << "   " << QList<qsizetype>{0, 1, 3, 4} << 80 << qsizetype(80);
        QTest::newRow("capitals") << "ТЮЛЬПАН" << QList<qsizetype>{1} << 1 << qsizetype(1);
        // Spaces around the query are dropped and case is ignored, so this finds "50 см".
        QTest::newRow("the variant name") << " 50 СМ " << QList<qsizetype>{0} << 1 << qsizetype(0);
        QTest::newRow("the SKU") << "rz-50" << QList<qsizetype>{0} << 1 << qsizetype(0);
        // Twelve of the barcode's thirteen digits are enough: part of a barcode matches.
        QTest::newRow("the barcode") << "478000000001" << QList<qsizetype>{0} << 1 << qsizetype(0);
        // The name does contain "ready"; the row is missing because its product id is in the
        // excluded set. With no rows, last takes the default of -1.
        QTest::newRow("a ready bouquet never") << "ready" << QList<qsizetype>{} << 0 << qsizetype(-1);
        QTest::newRow("services are offered") << "сборка" << QList<qsizetype>{3} << 1 << qsizetype(3);
        QTest::newRow("the first 80 in order")
            << "filler" << QList<qsizetype>{4, 5, 6} << 80 << qsizetype(83);
    }
    void offeredRows() {
        QFETCH(QString, query);
        QFETCH(QList<qsizetype>, rows);
        QFETCH(int, count);
        QFETCH(qsizetype, last);
        // The set holds product ids to leave out; the returned numbers are indexes into the list
        // passed in.
        const QList<qsizetype> got = stemRows(_catalog(), {"pc"}, query);
        QCOMPARE(got.size(), count);
        QCOMPARE(got.mid(0, rows.size()), rows);
        // On an empty result the index is -1, which value() answers with its default instead of
        // reading out of range.
        QCOMPARE(got.value(got.size() - 1, -1), last);
    }

    // Needs a session, since both the currency and the working location come from it.
    void aRowShowsThePriceAndTheStockAtTheWorkingLocation() {
        signIn();
        Item stem = _item("Роза", "p1");
        stem.price = 12000;
        // Stock at another location must not leak into the row: with 7 at loc2 the text still says
        // 0.
        stem.stock.insert("loc2", 7);
        const QString price = formatMoney(12000.0, Session::instance().currency());
        // No entry for loc1, the working location: a stock of 0.
        QCOMPARE(stemSubtitle(stem), price + " · " + kestrova::tr("stock") + ": 0");
        // A fractional stock keeps its decimals.
        stem.stock.insert("loc1", 2.5);
        QCOMPARE(stemSubtitle(stem), price + " · " + kestrova::tr("stock") + ": 2.5");
        // A service loses the stock part altogether, although the item still has stock entries.
        stem.isService = true;
        QCOMPARE(stemSubtitle(stem), price);
    }

    // The recipe quantities are keyed by variant id, so just one of the two variants found gets a
    // mark.
    void aStemAlreadyInTheRecipeIsMarkedWithItsQuantity() {
        signIn();
        await(Store::instance().sync());
        open();
        // The push is spawned, not awaited, so the test can go on working with the picker while it
        // is open.
        auto push = _nav->push(new ui::AppRoute([] { return new StemPicker({}, {{"v1007", 3}}); }));
        ui::spawn(std::move(push));
        StemPicker* picker = nullptr;
        QVERIFY(t::waitUntil(
            [&] { return (picker = t::findByName<StemPicker>(_win.get(), "stemPicker")) != nullptr; }));
        t::type(t::findByName<ui::TextField>(picker, "stemSearch")->lineEdit(), "pink floyd");
        QCOMPARE(picker->query(), QString("pink floyd"));
        QCOMPARE(picker->rowCount(), 2); // 70 cm is not sold
        auto* list = t::findByName<QListView>(picker, "stemList");
        QStringList marks;
        for (int r = 0; r < picker->rowCount(); ++r)
            marks << list->model()->data(list->model()->index(r, 0), StemRowsModel::markRole).toString();
        // Fixes which row comes first, as the marks below are compared by position. 0xD7 is the
        // multiplication sign, so three stems read "×3", and a variant outside the recipe has an
        // empty mark.
        QCOMPARE(picker->rowItem(0).variantId, QString("v1007"));
        QCOMPARE(marks, (QStringList{QString(QChar(0xD7)) + "3", ""}));
    }

    void theSheetGivesThePickedItemOrNothing() {
        signIn();
        await(Store::instance().sync());
        open();
        // Two levels: the outer optional is set once the sheet has finished, the inner one holds
        // the item or is empty when the sheet was dismissed.
        std::optional<std::optional<Item>> result;
        // Clears the result before opening, so that the second round cannot be satisfied by the
        // answer to the first. The picker is returned unchecked, because QVERIFY cannot be used in
        // a lambda that returns a value; callers check it.
        const auto pick = [&] {
            result.reset();
            // The context and the output are parameters, not captures: parameters live in the
            // coroutine frame, whereas the captures of this temporary lambda would be gone after
            // the first suspension.
            ui::spawn([](QWidget* ctx, std::optional<std::optional<Item>>* out) -> QCoro::Task<> {
                auto picking = pickStem(ctx, {"p101"}, {});
                *out = co_await std::move(picking);
            }(_nav, &result));
            StemPicker* picker = nullptr;
            t::waitUntil(
                [&] { return (picker = t::findByName<StemPicker>(_win.get(), "stemPicker")) != nullptr; });
            return picker;
        };
        StemPicker* picker = pick();
        QVERIFY(picker);
        picker->setQuery("роза");
        // Roses of product p101 are left out.
        for (int r = 0; r < picker->rowCount(); ++r)
            QVERIFY(picker->rowItem(r).productId != "p101");
        // Copied before choosing, because the choice ends the sheet.
        const Item first = picker->rowItem(0);
        picker->choose(0);
        QVERIFY(t::waitUntil([&] { return result.has_value(); }));
        QVERIFY(result->has_value());
        QCOMPARE((*result)->variantId, first.variantId);

        picker = pick();
        QVERIFY(picker);
        ui::Route::of(picker)->close(); // dismissed
        QVERIFY(t::waitUntil([&] { return result.has_value(); }));
        QVERIFY(!result->has_value());
    }

    // Three states of the kept catalog: nothing stored, a bare array, and an object with
    // "products". The first two give an empty set, even though the array holds a composite entry.
    void compositeProductIdsComeFromTheKeptCatalog() {
        QCOMPARE(await(compositeProductIds()), QSet<QString>());
        Disk::writeNow("catalog", QJsonArray{QJsonObject{{"productType", "composite"}, {"id", "x"}}});
        QCOMPARE(await(compositeProductIds()), QSet<QString>());
        Disk::writeNow(
            "catalog",
            QJsonObject{{"products", QJsonArray{QJsonObject{{"id", "p1"}, {"productType", "physical"}},
                                                QJsonObject{{"id", 42}, {"productType", "composite"}},
                                                QJsonObject{{"id", "cmp7"}, {"productType", "composite"}}}}});
        // The numeric id 42 comes back as the text "42", and the physical product is left out.
        QCOMPARE(await(compositeProductIds()), (QSet<QString>{"42", "cmp7"}));
    }

    // The assembly form of ready bouquets picks its stems with the item picker: a ready bouquet of
    // the catalog is not offered there either, and the other stems still are.
    void theAssemblyFormOffersNoReadyBouquet_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("offered");
        QTest::newRow("the ready bouquet") << QString::fromUtf8("Весна") << false;
        QTest::newRow("a stem") << "pink floyd" << true;
    }
    void theAssemblyFormOffersNoReadyBouquet() {
        QFETCH(QString, query);
        QFETCH(bool, offered);
        signIn();
        // The bouquet is made on the server before the sync, so it reaches the store the way any
        // catalog product does.
        const QJsonObject made =
            await(Api::instance().post(
                      "/composites",
                      QJsonObject{
                          {"name", QString::fromUtf8("Весна")},
                          {"price", 60000},
                          {"locationId", "loc1"},
                          {"copies", 1},
                          {"components", QJsonArray{QJsonObject{{"variantId", "v1007"}, {"quantity", 3}}}}},
                      false))
                .toObject();
        QVERIFY(!made.value("id").toString().isEmpty());
        await(Store::instance().sync());
        Store::instance().stop();
        bool inCatalog = false;
        for (const Item& item : Store::instance().items())
            if (item.name == QString::fromUtf8("Весна")) inCatalog = true;
        // Without this check the test could pass simply because the bouquet never reached the
        // catalog.
        QVERIFY(inCatalog);
        open();
        auto push = _nav->push(new ui::AppRoute([] { return new BouquetFormScreen; }));
        ui::spawn(std::move(push));
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "formAddStem") != nullptr; }));
        t::settle();
        QVERIFY(t::click(t::findByName(_win.get(), "formAddStem")));
        ItemPicker* picker = nullptr;
        QVERIFY(t::waitUntil(
            [&] { return (picker = t::findByName<ItemPicker>(_win.get(), "itemPicker")) != nullptr; }));
        t::type(t::findByName<ui::TextField>(picker, "itemPickerSearch")->lineEdit(), query);
        // For the bouquet's name the list must be empty; for the stem it must not be, which shows
        // that the filter does not drop everything.
        QCOMPARE(!picker->shown().isEmpty(), offered);
        for (const Item& item : picker->shown())
            QVERIFY(item.name != QString::fromUtf8("Весна"));
    }

private:
    // The tests count on loc1 as the working location, so it is set whenever sign-in lands
    // elsewhere.
    void signIn() {
        await(Session::instance().signIn(_app->signIn()));
        if (Session::instance().locationId() != "loc1") await(Session::instance().setLocation("loc1"));
    }
    // An empty page serves as the root route, so pickers are pushed on top of it as they would be
    // in the till.
    void open() {
        _win = std::make_unique<t::TestWindow>(600, 900);
        _nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(_nav);
        _win->show();
        t::settle();
    }

    std::unique_ptr<AppFixture> _app;
    std::unique_ptr<PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // Set by open(); a test that doesn't call open() has no navigator to use.
    ui::Navigator* _nav = nullptr;
};

QTEST_MAIN(TestStemPicker)
#include "tst_stempicker.moc"
