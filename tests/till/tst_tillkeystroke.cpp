// The till's catalog kept up to date step by step rather than rebuilt: what each keystroke shows
// (typing on, backspaces, a category) against a plain filter of Store's items, the query and the
// categories across a sync that changes the items, the cart's quantities after a cart change
// with the query unchanged, and the page and the pager after a filter.
#include "CheckoutFixture.h"

#include "till/catalog/CatalogPane.h"
#include "till/catalog/ChipStrip.h"
#include "till/catalog/TillSearch.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QJsonDocument>
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

QJsonObject _packProduct(int n, const QString& name, const QString& category) {
    const QString id = QString::number(n);
    return QJsonDocument::fromJson(QStringLiteral(R"({"id": "p%1", "name": "%2", "isActive": true,
        "category": {"id": "c-%3", "name": "%3"}, "categoryId": "c-%3",
        "variants": [{"id": "v%1", "sku": "PK-%1", "barcode": "BC-%1", "price": 5000,
                      "inventory": [{"locationId": "loc1", "quantity": 40}]}]})")
                                       .arg(id, name, category)
                                       .toUtf8())
        .object();
}

QStringList _variants(const QList<Item>& items) {
    QStringList out;
    for (const Item& i : items) out << i.variantId;
    return out;
}

QStringList _rows(QListView* view) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data(CatalogPane::VariantIdRole).toString();
    return out;
}

} // namespace

class TestTillKeystroke : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<CheckoutFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    // Each step of the typing shows what a plain filter of Store's items gives for the text.
    void everyKeystrokeShowsThePlainFilter_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("category"); // empty: none chosen
        QTest::newRow("typing on and back") << QStringList{"р", "ро", "роз", "роза", "роза ", "роза a", "роза",
                                                           "ро", "", "a", "av", "a", "4780"}
                                            << QString();
        QTest::newRow("a new word over the old") << QStringList{"ava", "avalanche", "juliet", "jul", "x", "zzz", "z"}
                                                 << QString();
        QTest::newRow("in a category") << QStringList{"", "р", "ро", "р", "", "a"} << QStringLiteral("Розы");
    }
    void everyKeystrokeShowsThePlainFilter() {
        QFETCH(QStringList, typed);
        QFETCH(QString, category);
        TillScreen* till = _f->till();
        const std::optional<QString> chosen = category.isEmpty() ? std::nullopt : std::optional<QString>(category);
        if (chosen) till->setCategory(chosen);
        for (const QString& text : typed) {
            _f->search()->setText(text);
            const QList<Item> expected = tillsearch::filterItems(Store::instance().items(), text, chosen);
            QCOMPARE(_variants(till->items()), _variants(expected));
            if (!expected.isEmpty() && !till->catalog()->showsCategoryTiles())
                QCOMPARE(_rows(till->catalog()->gridView()),
                         _variants(expected.mid(0, CatalogPane::pageSize)));
        }
    }

    // A sync that brings other items keeps the typed query and shows the new items and categories.
    void aSyncKeepsTheQueryAndRenewsTheCategories() {
        TillScreen* till = _f->till();
        const QStringList before = till->categories();
        QVERIFY(!before.contains(QStringLiteral("Кашпо")));
        ut::type(_f->search(), "avalanche");
        const qsizetype shown = till->items().size();
        QVERIFY(shown > 0);
        _f->app->server().withData([](dev::DevServer& s) {
            s.insert("org1", "products", _packProduct(9001, QStringLiteral("Кашпо Avalanche"), QStringLiteral("Кашпо")));
            return 0;
        });
        await(Store::instance().sync());
        ut::settle();
        QCOMPARE(_f->search()->text(), QStringLiteral("avalanche"));
        QCOMPARE(till->query(), QStringLiteral("avalanche"));
        QCOMPARE(till->items().size(), shown + 1);
        QVERIFY(_rows(till->catalog()->gridView()).contains(QStringLiteral("v9001")));
        QVERIFY(till->categories().contains(QStringLiteral("Кашпо")));
        QCOMPARE(till->categories(), tillsearch::categoriesOf(Store::instance().items()));
        // The chips follow the categories, and the category tiles count the new item.
        QStringList chips;
        for (QAbstractButton* b : till->catalog()->chipStrip()->findChildren<QAbstractButton*>(QStringLiteral("chipCategory")))
            chips << b->text();
        QCOMPARE(chips, till->categories());
        _f->search()->clear();
        ut::settle();
        QVERIFY(till->catalog()->showsCategoryTiles());
        QAbstractItemModel* tiles = till->catalog()->categoryTilesView()->model();
        bool counted = false;
        for (int r = 0; r < tiles->rowCount(); ++r)
            if (tiles->index(r, 0).data(CatalogPane::CategoryRole).toString() == QStringLiteral("Кашпо"))
                counted = tiles->index(r, 0).data(CatalogPane::CountRole).toLongLong() == 1;
        QVERIFY(counted);
    }

    // A cart change with the query unchanged repaints the shown tiles in place with the new
    // quantities: the rows stay, the model is not reset.
    void cartChangesShowTheirQuantitiesInPlace() {
        TillScreen* till = _f->till();
        ut::type(_f->search(), "avalanche");
        QListView* grid = till->catalog()->gridView();
        const QStringList rows = _rows(grid);
        QVERIFY(!rows.isEmpty());
        QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(grid->model(), &QAbstractItemModel::dataChanged);
        tillCart().add(CheckoutFixture::item(rows.first()));
        tillCart().add(CheckoutFixture::item(rows.first()));
        QCOMPARE(grid->model()->index(0, 0).data(CatalogPane::InCartRole).toDouble(), 2.0);
        QCOMPARE(resets.size(), 0);
        QVERIFY(changes.size() > 0);
        QCOMPARE(_rows(grid), rows);
        tillCart().clear();
        QCOMPARE(grid->model()->index(0, 0).data(CatalogPane::InCartRole).toDouble(), 0.0);
    }

    // A filter that changes the number of items goes back to the first page, and the one pager
    // follows the pages: boxes for the new count, no box past it, the same widget throughout.
    void thePageAndThePagerAfterAFilter() {
        _f->app->server().withData([](dev::DevServer& s) {
            for (int i = 1; i <= 120; ++i)
                s.insert("org1", "products",
                         _packProduct(7000 + i, QStringLiteral("Пачка %1").arg(i, 3, 10, QChar('0')), QStringLiteral("Пачка")));
            return 0;
        });
        await(Store::instance().sync());
        ut::settle();
        TillScreen* till = _f->till();
        CatalogPane* pane = till->catalog();
        ut::type(_f->search(), "пачка");
        ut::settle();
        QCOMPARE(pane->pages(), 3);
        QWidget* pager = ut::findByName(_f->win.get(), "catalogPager");
        QVERIFY(pager && pager->isVisible());
        QVERIFY(_f->tap("catalogPagerBox3"));
        QCOMPARE(pane->page(), 2);
        QCOMPARE(pane->gridView()->model()->rowCount(), 20);
        // The same count again (another text, the same items) keeps the page.
        _f->search()->setText(QStringLiteral("пачка "));
        QCOMPARE(pane->page(), 2);
        _f->search()->setText(QStringLiteral("пачка 0"));
        ut::settle();
        QCOMPARE(pane->page(), 0);
        QCOMPARE(pane->pages(), 2); // 001..099
        QVERIFY(_f->find("catalogPagerBox2"));
        QVERIFY(!ut::findByName(_f->win.get(), "catalogPagerBox3"));
        QVERIFY(_f->tap("catalogPagerNext"));
        QCOMPARE(pane->page(), 1);
        QCOMPARE(_rows(pane->gridView()).first(), QStringLiteral("v7051"));
        _f->search()->setText(QStringLiteral("пачка 00"));
        ut::settle();
        QCOMPARE(pane->pages(), 1);
        QVERIFY(!ut::findByName(_f->win.get(), "catalogPagerBox1"));
        QVERIFY(!ut::findByName(_f->win.get(), "catalogPagerNext"));
        QCOMPARE(ut::findByName(_f->win.get(), "catalogPager"), pager);
    }

private:
    std::unique_ptr<CheckoutFixture> _f;
};

QTEST_MAIN(TestTillKeystroke)
#include "tst_tillkeystroke.moc"
