// The item picker over a local catalog, and the small helpers every stock screen shares.
#include "TestSupport.h"

#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Disk.h"
#include "core/Language.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "stock/ItemPicker.h"
#include "stock/StockHelpers.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Wraps a single variant and marks the product as having no variants; init changes that by hand
// for the rose.
QJsonObject _product(const QString& id, const QString& name, const QJsonObject& variant, bool service = false) {
    return QJsonObject{{"id", id}, {"name", name}, {"isService", service}, {"hasVariants", false},
                       {"variants", QJsonArray{variant}}};
}

QStringList _titles(const QList<Item>& items) {
    QStringList out;
    for (const Item& i : items) out << i.title();
    return out;
}

// Numbers are padded to two digits, so 7 gives "Tulip 07" and sorting by name is also sorting by
// number. Both ends are included.
QStringList _tulips(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << QStringLiteral("Tulip %1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

} // namespace

class TestItemPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    void init() {
        QVERIFY(_dir.isValid());
        // The directory has to be set before the store starts, or the store would read its catalog
        // from somewhere else.
        Disk::setDirForTests(_dir.path());
        Store::resetForTests();
        QJsonArray products;
        for (const QString& name : _tulips(1, 75))
            products.append(_product("p-" + name, name, QJsonObject{{"id", "v-" + name}, {"price", 1000}}));
        QJsonObject rose = _product("p-rose", "Rose", QJsonObject{{"id", "v-rose"}, {"name", "Red"}, {"price", 5000},
                                                                  {"sku", "RS-1"}, {"barcode", "4780000000001"}});
        // Turns the rose into a product with two variants, keeping the red one just built. White
        // gets no sku or barcode, so searches by those find Red alone.
        rose.insert("hasVariants", true);
        rose.insert("variants", QJsonArray{rose.value("variants").toArray().first(),
                                           QJsonObject{{"id", "v-rose-w"}, {"name", "White"}, {"price", 5000}}});
        products.append(rose);
        products.append(_product("p-del", "Delivery tulip", QJsonObject{{"id", "v-del"}, {"price", 20000}}, true));
        // Written straight to disk, because start() below loads the catalog from there.
        Disk::writeNow("catalog", QJsonObject{{"products", products}});
        await(Store::instance().start());
        // Stopped at once: the loaded items stay in memory, and no background work changes them
        // during a test.
        Store::instance().stop();
        // 75 tulips, 2 rose variants and 1 service. The store keeps the service; leaving it out is
        // the picker's job.
        QCOMPARE(Store::instance().items().size(), 78);
    }
    void cleanup() {
        // The store is reset while the temporary directory is still in force, and only then is the
        // directory put back.
        Store::resetForTests();
        Disk::setDirForTests({});
    }

    void filter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("titles");
        // The roses were written after the tulips but come first, so the order is by name and not
        // by place in the file. 2 roses and 58 tulips fill the limit of 60.
        QTest::newRow("empty: the first 60 in catalog order, no service")
            << "" << (QStringList{"Rose, Red", "Rose, White"} + _tulips(1, 58));
        // "Delivery tulip" contains the word too, but as a service it is left out, so it takes
        // none of the 60 places.
        QTest::newRow("75 matches, 60 shown") << "tulip" << _tulips(1, 60);
        // Once trimmed and compared without case, "tulip 7" fits 70 to 75. "Tulip 07" and "Tulip
        // 17" do not match.
        QTest::newRow("spaces and capitals") << "  TULIP 7 " << _tulips(70, 75);
        QTest::newRow("sku") << "rs-1" << QStringList{"Rose, Red"};
        QTest::newRow("barcode") << "4780000000001" << QStringList{"Rose, Red"};
        // The title has a comma between the two names, yet the query without one matches.
        QTest::newRow("across name and variant") << "rose red" << QStringList{"Rose, Red"};
        QTest::newRow("service never") << "delivery" << QStringList{};
    }
    void filter() {
        QFETCH(QString, query);
        QFETCH(QStringList, titles);
        QCOMPARE(_titles(pickableItems(query)), titles);
        // The same query goes through the widget, so the list on screen cannot drift from
        // pickableItems.
        ItemPicker picker;
        picker.setQuery(query);
        QCOMPARE(_titles(picker.shown()), titles);
    }

    void typingAndChoosing() {
        ui::testing::TestWindow win(1200, 800);
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        win.setContent(nav);
        win.show();
        ui::testing::settle();
        // Two optionals with two meanings: the outer one is set when the picker has finished, the
        // inner one holds the item if one was chosen.
        auto result = std::make_shared<std::optional<std::optional<Item>>>();
        // The task and the result pointer are passed as arguments, not captured: a coroutine keeps
        // its parameters in its own frame, while the captures would die with this temporary
        // lambda.
        spawn([](QCoro::Task<std::optional<Item>> t, auto r) -> QCoro::Task<> { *r = co_await std::move(t); }(
            pickItem(nav->top()->content()), result));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(&win, "itemPicker") != nullptr; }));
        auto* picker = static_cast<ItemPicker*>(ui::testing::findByName(&win, "itemPicker"));
        ui::testing::type(ui::testing::findByName(picker, "itemPickerSearch"), "White");
        QCOMPARE(_titles(picker->shown()), QStringList{"Rose, White"});
        auto* list = ui::testing::findByName<QListView>(picker, "itemPickerList");
        // The list needs its new layout after the filtering, or visualRect could give the place of
        // an old row.
        ui::testing::settle();
        // Clicked on the viewport because visualRect is in the viewport's coordinates, not those
        // of the list with its frame.
        QVERIFY(ui::testing::click(list->viewport(), list->visualRect(list->model()->index(0, 0)).center()));
        QVERIFY(ui::testing::waitUntil([&] { return result->has_value(); }));
        QVERIFY(result->value().has_value());
        QCOMPARE(result->value()->variantId, QStringLiteral("v-rose-w"));
    }

    void dismissedGivesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "close";
        QTest::newRow("a tap outside") << "outside";
        QTest::newRow("Escape") << "escape";
    }
    void dismissedGivesNothing() {
        QFETCH(QString, how);
        ui::testing::TestWindow win(1200, 800);
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        win.setContent(nav);
        win.show();
        ui::testing::settle();
        // The outer optional tells "closed without a choice" from "still open"; a single one would
        // be empty in both cases.
        auto result = std::make_shared<std::optional<std::optional<Item>>>();
        spawn([](QCoro::Task<std::optional<Item>> t, auto r) -> QCoro::Task<> { *r = co_await std::move(t); }(
            pickItem(nav->top()->content()), result));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(&win, "itemPicker") != nullptr; }));
        // Each way out must end the same waiting task. The tap at (8, 8) is in the corner of a
        // window of 1200 by 800, clear of the dialog.
        if (how == "close")
            QVERIFY(ui::testing::click(ui::testing::findByName(&win, "adaptiveClose")));
        else if (how == "outside")
            QVERIFY(ui::testing::click(&win, QPoint(8, 8)));
        else
            ui::testing::key(ui::testing::findByName(&win, "itemPicker"), Qt::Key_Escape);
        QVERIFY(ui::testing::waitUntil([&] { return result->has_value(); }));
        QVERIFY(!result->value().has_value());
    }

    void errorText() {
        setLanguage("en");
        // Status 0 means that no answer came, so the user gets the translated offline text and not
        // the raw "timeout". With a real status the message is passed on as it is.
        QCOMPARE(_err(ApiException(0, "timeout")), kestrova::tr("need_online"));
        QCOMPARE(_err(ApiException(422, "Not enough stock")), QStringLiteral("Not enough stock"));
        QCOMPARE(_err(ApiException(500, "HTTP 500")), QStringLiteral("HTTP 500"));
    }

    void quantities_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        // Spaces between digits are grouping and a comma is the decimal sign, so "1 000,5" gives
        // 1000.5.
        QTest::newRow("grouped with comma") << "1 000,5" << true << 1000.5;
        QTest::newRow("spaces around") << "  7  " << true << 7.0;
        QTest::newRow("negative") << "-2" << true << -2.0;
        QTest::newRow("point") << "0.25" << true << 0.25;
        // The value in the invalid rows is just a filler; quantities() compares it for valid rows
        // alone.
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        // The usual number parsers would read this as 1000, so parseQty has to turn exponents down
        // itself.
        QTest::newRow("exponent") << "1e3" << false << 0.0;
    }
    void quantities() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::optional<double> parsed = parseQty(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) QCOMPARE(*parsed, value);
    }

    void variantNames_data() {
        QTest::addColumn<QByteArray>("variant");
        QTest::addColumn<QString>("name");
        QTest::newRow("own name") << QByteArray(R"({"name": "50 cm", "product": {"name": "Rose"}})") << "Rose, 50 cm";
        QTest::newRow("empty name") << QByteArray(R"({"name": "", "product": {"name": "Rose"}})") << "Rose";
        QTest::newRow("no name") << QByteArray(R"({"product": {"name": "Rose"}})") << "Rose";
        // Without a product its name is empty but the separator stays, hence the leading comma.
        QTest::newRow("no product") << QByteArray(R"({"name": "50 cm"})") << ", 50 cm";
    }
    void variantNames() {
        QFETCH(QByteArray, variant);
        QFETCH(QString, name);
        QCOMPARE(_name(QJsonDocument::fromJson(variant).object()), name);
    }

private:
    // One directory for the whole run; init writes the catalog afresh before each test and row, so
    // nothing carries over.
    QTemporaryDir _dir;
};

QTEST_MAIN(TestItemPicker)
#include "tst_itempicker.moc"
