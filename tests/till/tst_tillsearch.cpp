// The till's search and barcode entry: the filter by text and category, the categories of the
// catalog, and each road of Enter in the search field (catalog code, single match, online lookup
// and its failures) against the development server.
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Session.h"
#include "core/Store.h"
#include "till/catalog/TillSearch.h"
#include "trade/TillCart.h"
#include "trade/TillData.h"
#include "ui/Labels.h"
#include "ui/Testing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Both ids are built from the sku, as in "p-RS-RN-01" and "v-RS-RN-01", so items made with the
// same sku also share their ids. The price is 1000 for each one, as no test here compares prices.
Item _item(const QString& name, const QString& variant, const QString& sku, const QString& barcode,
           const QString& category, bool service = false) {
    Item i(name, 1000, "p-" + sku, "v-" + sku);
    i.variantName = variant;
    i.sku = sku;
    i.barcode = barcode;
    i.category = category;
    i.isService = service;
    return i;
}

// Built once, on the first call, and handed out by const reference, so a test that needs more
// items must copy the list first. The order of the entries counts: the rows of filter_data expect
// their results in this same order.
const QList<Item>& _catalog() {
    static const QList<Item> items{
        _item("Роза Red Naomi", "40 см", "RS-RN-01", "4780123000014", "Розы"),
        _item("Роза Red Naomi", "50 см", "RS-RN-02", "4780123000021", "Розы"),
        _item("Тюльпан Barcelona", {}, "TL-BC-01", "4780123000182", "Тюльпаны"),
        _item("Café crème", {}, "CF-01", {}, "Подарки"),
        _item("Доставка", {}, "SV-DL-01", {}, "Услуги", true),
        _item("Лента", {}, "PK-LN-01", {}, {}),
    };
    return items;
}

// Keeps order and duplicates, so comparing two of these lists also checks the order of the items
// and not just which ones are there.
QStringList _skus(const QList<Item>& items) {
    QStringList out;
    for (const Item& i : items) out << i.sku;
    return out;
}

// Malformed JSON gives an empty object and no error. A typo in one of the literals below therefore
// shows up only later, as a product that is missing.
QJsonObject _parsed(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Adds up the lines that carry the variant. Bouquet lines are passed over before their item is
// read. A variant that is not in the cart gives 0.
double _qtyOf(const QString& variantId) {
    double q = 0;
    for (const auto& line : tillCart().lines())
        if (!line->isBouquet() && line->item.variantId == variantId) q += line->quantity;
    return q;
}

} // namespace

class TestTillSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    // Runs before each test and each data row. The order matters: the server has to be up before
    // the sign-in, the extra product has to be in its data before the sync, and the log is cleared
    // only after the sync.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        // Cart, till data, store and session outlive a single test, so they start blank here
        // before the new sign-in.
        _reset();
        await(Session::instance().signIn(_app->signIn()));
        // A category with one item, for Enter on an empty field.
        _app->server().withData([](dev::DevServer& s) {
            // Goes into the server's data directly, so the store learns of it only through the
            // sync below. It is the one item the "Кашпо" row of submit_data counts on; a second
            // one in that category would turn Single into Nothing.
            s.insert("org1", "products", _parsed(R"({"id": "p900", "name": "Кашпо", "isActive": true,
                "category": {"id": "c90", "name": "Кашпо"}, "categoryId": "c90",
                "variants": [{"id": "v900", "sku": "KP-01", "price": 30000, "barcode": "4780000009001",
                              "inventory": [{"locationId": "loc1", "quantity": 3}]}]})"));
            return 0;
        });
        await(Store::instance().sync());
        // A failure here makes Qt Test skip the test itself. With an empty store, the rows that
        // expect nothing to be added could pass for the wrong reason.
        QVERIFY(!Store::instance().items().isEmpty());
        // The sync itself asks for /products. Clearing the log here lets submit() demand that no
        // such request is logged, and lets the lookup test take the first entry as its own.
        _app->server().clearLog();
        _clicks = 0;
        tillsearch::setClickForTests([this] { ++_clicks; });
    }
    // The click hook holds a pointer to this object and is taken out first. The shared state is
    // then reset while the fixture and its server still exist.
    void cleanup() {
        tillsearch::setClickForTests({});
        _reset();
        _app.reset();
    }

    void filter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("category"); // "-": none chosen
        QTest::addColumn<QStringList>("skus");
        const QStringList all = _skus(_catalog());
        QTest::newRow("everything") << "" << "-" << all;
        QTest::newRow("blank query") << "   " << "-" << all;
        // The query becomes "роза" and still finds "Роза", so upper and lower case are evened out
        // on the item's side as well, Cyrillic included.
        QTest::newRow("trimmed, lower-cased") << "  РОЗА " << "-" << QStringList{"RS-RN-01", "RS-RN-02"};
        QTest::newRow("variant name") << "50 см" << "-" << QStringList{"RS-RN-02"};
        QTest::newRow("sku part") << "tl-bc" << "-" << QStringList{"TL-BC-01"};
        // The tail of 4780123000021. The other rose ends in 3000014 and the tulip in 3000182, so
        // one item is left.
        QTest::newRow("barcode part") << "3000021" << "-" << QStringList{"RS-RN-02"};
        // The query runs from the last word of the name into the variant, so the two must be
        // searched together. "Роза Red Naomi" with "50 см" drops out because of the 40.
        QTest::newRow("words in haystack order") << "naomi 40" << "-" << QStringList{"RS-RN-01"};
        QTest::newRow("no folding of accents") << "cafe" << "-" << QStringList{};
        QTest::newRow("accented") << "café" << "-" << QStringList{"CF-01"};
        QTest::newRow("services included") << "доставка" << "-" << QStringList{"SV-DL-01"};
        QTest::newRow("category alone") << "" << "Розы" << QStringList{"RS-RN-01", "RS-RN-02"};
        // Both conditions must hold: the category leaves two roses, and "50" keeps the one with
        // the variant "50 см".
        QTest::newRow("category and query") << "50" << "Розы" << QStringList{"RS-RN-02"};
        QTest::newRow("query outside category") << "тюльпан" << "Розы" << QStringList{};
        // Unlike the query, the category is compared as it stands, since it is picked from the
        // list and not typed.
        QTest::newRow("category is case-sensitive") << "" << "розы" << QStringList{};
    }
    void filter() {
        QFETCH(QString, query);
        QFETCH(QString, category);
        QFETCH(QStringList, skus);
        // Only "-" turns into no category. An empty string would be passed on as a chosen
        // category, which is a different request.
        const std::optional<QString> chosen = category == "-" ? std::nullopt : std::optional<QString>(category);
        QCOMPARE(_skus(tillsearch::filterItems(_catalog(), query, chosen)), skus);
    }

    // The additions come out of order and repeat "Розы", which must appear once. "Zeta" sorts
    // before "alpha" because Z is U+005A and a is U+0061, and Cyrillic follows Latin; a
    // locale-aware sort would put "alpha" first. "Лента" has no category and must not add an empty
    // entry.
    void categoriesAreDistinctInCodeOrder() {
        QList<Item> items = _catalog();
        items << _item("Zeta", {}, "Z1", {}, "Zeta") << _item("alpha", {}, "A1", {}, "alpha")
              << _item("Роза", {}, "R9", {}, "Розы");
        QCOMPARE(tillsearch::categoriesOf(items),
                 (QStringList{"Zeta", "alpha", "Подарки", "Розы", "Тюльпаны", "Услуги"}));
    }

    void submit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("added"); // variant id, empty: nothing
        QTest::addColumn<bool>("click");
        using S = TillSearch::Submitted;
        // The variant ids in these rows come from the synced store, not from _catalog(), whose ids
        // look like "v-RS-RN-01".
        QTest::newRow("barcode") << "4780123000014" << "" << int(S::Code) << "v1001" << true;
        QTest::newRow("barcode with spaces") << " 4780123000014 " << "" << int(S::Code) << "v1001" << true;
        QTest::newRow("sku") << "RS-RN-02" << "" << int(S::Code) << "v1002" << true;
        // The code match respects case, so "rs-rn-02" is not taken as a code. The text search
        // ignores case and finds exactly one item, which is added without the click that marks a
        // code.
        QTest::newRow("sku in other case: single search match") << "rs-rn-02" << "" << int(S::Single) << "v1002"
                                                                << false;
        QTest::newRow("empty field, one item in category") << "" << "Кашпо" << int(S::Single) << "v900" << false;
        QTest::newRow("empty field, several in category") << "" << "Тюльпаны" << int(S::Nothing) << "" << false;
        QTest::newRow("several matches") << "тюльпан" << "" << int(S::Nothing) << "" << false;
        QTest::newRow("empty field, no category") << "" << "" << int(S::Nothing) << "" << false;
    }
    // Drives the search as the field does: set the query, then press Enter. No row expects a
    // lookup, so no window is passed for a toast.
    void submit() {
        QFETCH(QString, text);
        QFETCH(QString, category);
        QFETCH(int, outcome);
        QFETCH(QString, added);
        QFETCH(bool, click);
        TillSearch search([](const Item& i, double q) { tillCart().add(i, q); });
        search.setQuery(text);
        if (!category.isEmpty()) search.setCategory(category);
        QCOMPARE(int(search.submit(text, nullptr)), outcome);
        // The query is cleared after each outcome in the table, also when nothing was added.
        QCOMPARE(search.query(), QString());
        // The number of lines is checked as well as the quantity, so a second, unwanted item would
        // also fail the test.
        QCOMPARE(tillCart().lines().size(), added.isEmpty() ? 0 : 1);
        if (!added.isEmpty()) QCOMPARE(_qtyOf(added), 1.0);
        QCOMPARE(_clicks, click ? 1 : 0);
        QVERIFY(_app->server().log("GET", "/products").isEmpty()); // nothing asked online
    }

    // submit() returns Lookup at once and the work goes on in the event loop, so the cart and the
    // store are polled until they change.
    void unknownCodeIsLookedUpAddedAndSynced() {
        ui::testing::TestWindow win(800, 600);
        win.show();
        TillSearch search([](const Item& i, double q) { tillCart().add(i, q); });
        const QString code = QStringLiteral("4780123009992"); // known to the service, not yet listed
        // A precondition: if the store already knew the code, submit() would answer Code and never
        // go online.
        QVERIFY(!Store::instance().byBarcode(code));
        search.setQuery(code);
        QCOMPARE(search.submit(code, &win), TillSearch::Submitted::Lookup);
        QVERIFY(AppFixture::settle([] { return _qtyOf("v1190") == 1.0; }));
        // The sync that follows teaches the store the product.
        QVERIFY(AppFixture::settle([&] { return Store::instance().byBarcode(code).has_value(); }));
        // Two kinds of request end up in the log: first the lookup, which carries the barcode, and
        // last the sync, which asks for products without one.
        const auto lookups = _app->server().log("GET", "/products");
        QVERIFY(lookups.size() >= 2);
        QCOMPARE(lookups.first().query.value("barcode"), code);
        QVERIFY(!lookups.last().query.contains("barcode"));
        QCOMPARE(_clicks, 0);
        QVERIFY(!ui::testing::findByName<ui::Label>(&win, "toast"));
    }

    // Each row scripts one answer to a lookup of "CODE7". Products without "isActive" count as
    // active, as the rows that add w1 and w3 show.
    void lookupChoice_data() {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("added");
        const QJsonObject one = _parsed(R"({"id": "p1", "name": "Один", "variants": [
            {"id": "w1", "sku": "S1", "barcode": "999"}]})");
        // The match is the second variant, and by sku only, so taking the first variant or
        // comparing barcodes alone would fail.
        const QJsonObject two = _parsed(R"({"id": "p2", "name": "Два", "variants": [
            {"id": "w2", "sku": "S2", "barcode": "888"}, {"id": "w3", "sku": "CODE7", "barcode": "777"}]})");
        // The barcode matches the code exactly, so only the inactive flag can keep this variant
        // out of the cart.
        const QJsonObject off = _parsed(R"({"id": "p3", "name": "Снят", "isActive": false, "variants": [
            {"id": "w4", "barcode": "CODE7"}]})");
        QTest::newRow("sku match in a list") << QJsonValue(QJsonArray{two}) << "w3";
        // Neither S1 nor 999 equals CODE7, yet a sole item is accepted. With two such items, as in
        // the next row, there is no telling which is meant and nothing is added.
        QTest::newRow("only item of a data map") << QJsonValue(QJsonObject{{"data", QJsonArray{one}}}) << "w1";
        QTest::newRow("two items, none matching") << QJsonValue(QJsonArray{one, _parsed(R"({"id": "p5",
            "name": "Пять", "variants": [{"id": "w5", "barcode": "555"}]})")}) << "";
        QTest::newRow("inactive product gives nothing") << QJsonValue(QJsonArray{off}) << "";
        QTest::newRow("empty answer") << QJsonValue(QJsonArray{}) << "";
    }
    void lookupChoice() {
        QFETCH(QJsonValue, answer);
        QFETCH(QString, added);
        _app->server().script("GET", "/products", dev::Script{dev::Script::Action::Answer, 200, answer, 0, 1});
        ui::testing::TestWindow win(800, 600);
        win.show();
        // Calls the lookup directly, without submit(), to get a task that can be awaited to its
        // end.
        auto run = TillSearch::lookupOnline("CODE7", [](const Item& i, double q) { tillCart().add(i, q); }, &win);
        await(std::move(run));
        if (added.isEmpty()) {
            QVERIFY(tillCart().isEmpty());
            auto* bar = ui::testing::findByName<ui::Label>(&win, "toast");
            QVERIFY(bar);
            QCOMPARE(bar->text(), QStringLiteral("Не найдено: CODE7"));
        } else {
            QCOMPARE(_qtyOf(added), 1.0);
        }
    }

    void failedLookupToastsAndUsesNoCache() {
        ui::testing::TestWindow win(800, 600);
        win.show();
        auto add = [](const Item& i, double q) { tillCart().add(i, q); };
        // A first answer that a cache could keep, then no answer at all: the second lookup must
        // not be answered from a cached copy.
        auto first = TillSearch::lookupOnline("4780123000014", add, &win);
        await(std::move(first));
        QCOMPARE(_qtyOf("v1001"), 1.0);
        _app->server().script("GET", "/products", dev::Script{dev::Script::Action::Drop, 0, {}, 0, -1});
        auto second = TillSearch::lookupOnline("4780123000014", add, &win);
        await(std::move(second));
        // Still 1.0: an answer from a cached copy would have added the item again and made it 2.0.
        QCOMPARE(_qtyOf("v1001"), 1.0);
        auto* bar = ui::testing::findByName<ui::Label>(&win, "toast");
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Не найдено: 4780123000014"));

        // A service error toasts the same way; a screen gone by then gets no toast.
        _app->server().script("GET", "/products", dev::Script{dev::Script::Action::Answer, 500, {}, 0, -1});
        auto* gone = new QWidget;
        QPointer<QWidget> context(gone);
        auto third = TillSearch::lookupOnline("123", add, context);
        // The widget is deleted while the lookup is still under way, so the task finishes with its
        // context gone. It must get through that without touching the widget.
        delete gone;
        await(std::move(third));
        // The one line is from the first lookup; neither failure added another.
        QCOMPARE(tillCart().lines().size(), 1);
    }

    // A code scanned in one shop and answered after the switch to another adds nothing to the
    // next shop's cart.
    void aLookupAnsweredAfterAShopSwitchAddsNothing() {
        // The delay holds the answer back so that the sign-in to the other shop can happen in
        // between.
        _app->server().script("GET", "/products", dev::Script{dev::Script::Action::Delay, 200, {}, 300, 1});
        ui::testing::TestWindow win(800, 600);
        win.show();
        // The callback sets this flag and leaves the cart alone, so the flag tells whether it was
        // called at all.
        bool added = false;
        auto run = TillSearch::lookupOnline(
            "4780123000014", [&added](const Item&, double) { added = true; }, &win);
        // Waits until the server has logged the request, so that the lookup clearly belongs to the
        // first shop.
        QVERIFY(AppFixture::settle([&] { return !_app->server().log("GET", "/products").isEmpty(); }));
        await(Session::instance().signIn(_app->signIn("demo@kestrova.app", "org2")));
        // Only once the lookup has run to its end does an unset flag mean that the answer was
        // dropped and not merely late.
        await(std::move(run));
        QVERIFY(!added);
        QVERIFY(tillCart().isEmpty());
    }

private:
    // Called before and after each test, as these objects belong to the process and not to the
    // fixture.
    static void _reset() {
        tillcart::resetForTests();
        TillData::resetForTests();
        Store::resetForTests();
        Session::resetForTests();
    }

    std::unique_ptr<AppFixture> _app;
    int _clicks = 0;
};

QTEST_MAIN(TestTillSearch)
#include "tst_tillsearch.moc"
