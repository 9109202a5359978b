// The listing editor's figures and record: the price with its discount in both modes and on both
// layouts, the margins and discount percentages with their halves, the price that follows the
// cost, the typed input, the languages, and a listing read and written back.
#include "AppFixture.h"
#include "TestSupport.h"

#include "bouquets/ListingState.h"
#include "core/SecureStore.h"
#include "core/Session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Text that fails to parse yields an empty object, so a slip in a literal shows up as missing
// fields in the assertions, not as a parse error.
QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// Stock is 10 at loc1 and 4 at loc2, so a test can tell whether a line counted one location (10)
// or all of them (14).
Item _item(const QString& variantId, double price, bool service = false) {
    Item item(QStringLiteral("Stem ") + variantId, price, QStringLiteral("p-") + variantId, variantId);
    item.isService = service;
    item.stock.insert(QStringLiteral("loc1"), 10);
    item.stock.insert(QStringLiteral("loc2"), 4);
    return item;
}

// The price goes through typePrice, as if typed into the field, so grouped text such as "1 000" is
// parsed and the price no longer follows the cost.
ListingState _priced(const QString& price) {
    ListingState s;
    s.typePrice(price);
    return s;
}

} // namespace

// Qt Test runs the private slots as tests. A slot with a _data twin runs once per row, and init
// and cleanup surround every such run, so no row sees the session or state of another.
class TestListingState : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
    }
    // Runs after failed tests too. The session is reset while the in-memory store is still
    // installed, and the fixture goes last.
    void cleanup() {
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _app.reset();
    }

    void thePriceTable_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<qint64>("final");
        QTest::addColumn<qint64>("compare"); // -1: none
        QTest::newRow("no discount") << "1 000" << false << "" << false << false << qint64(1000)
                                     << qint64(-1);
        // 1 000 × 85 / 100 = 850. Once a discount applies, compare() carries the undiscounted
        // price.
        QTest::newRow("15 %") << "1 000" << true << "15" << false << false << qint64(850) << qint64(1000);
        QTest::newRow("an amount") << "1 000" << false << "100" << false << false << qint64(900)
                                   << qint64(1000);
        // The result stops at 0 instead of becoming -500, and the full price is still given for
        // comparison.
        QTest::newRow("an amount above the price")
            << "1 000" << false << "1 500" << false << false << qint64(0) << qint64(1000);
        QTest::newRow("100 %") << "1 000" << true << "100" << false << false << qint64(0) << qint64(1000);
        QTest::newRow("more than 100 %")
            << "1 000" << true << "250" << false << false << qint64(0) << qint64(1000);
        // 1 150 × 97 / 100 = 1 115.5: the half goes up.
        QTest::newRow("an exact half")
            << "1 150" << true << "3" << false << false << qint64(1116) << qint64(1150);
        // Stray characters are dropped and the digits joined: "1a5%" reads as 15, hence 850.
        QTest::newRow("letters in a percentage")
            << "1 000" << true << "1a5%" << false << false << qint64(850) << qint64(1000);
        // With no digits left there is no discount at all, so compare() is empty too.
        QTest::newRow("letters in an amount")
            << "1 000" << false << "abc" << false << false << qint64(1000) << qint64(-1);
        // A fractional percentage is refused whole. Reading it as 12 would give 880, and joining
        // the digits to 125 would give 0.
        QTest::newRow("a percentage with a point")
            << "1 000" << true << "12.5" << false << false << qint64(1000) << qint64(-1);
        QTest::newRow("a percentage with a comma")
            << "1 000" << true << "12,5" << false << false << qint64(1000) << qint64(-1);
        // On the wide layout the switch decides whether the discount counts. The narrow rows above
        // also have the switch off, yet their discounts apply.
        QTest::newRow("desktop, switch off")
            << "1 000" << false << "100" << true << false << qint64(1000) << qint64(-1);
        QTest::newRow("desktop, switch on")
            << "1 000" << false << "100" << true << true << qint64(900) << qint64(1000);
        QTest::newRow("desktop, switch off, a percentage with a point")
            << "1 000" << true << "12.5" << true << false << qint64(1000) << qint64(-1);
        QTest::newRow("desktop, switch on, a percentage with a point")
            << "1 000" << true << "12.5" << true << true << qint64(1000) << qint64(-1);
        // 9 × 10^18 fits in a qint64, whose limit is about 9.22 × 10^18, but multiplying it by 90
        // before dividing by 100 would overflow. The row demands the exact result all the same.
        QTest::newRow("percentage of a large price")
            << "9 000 000 000 000 000 000" << true << "10" << false << false
            << qint64(8'100'000'000'000'000'000) << qint64(9'000'000'000'000'000'000);
    }
    void thePriceTable() {
        QFETCH(QString, price);
        QFETCH(bool, percent);
        QFETCH(QString, discount);
        QFETCH(bool, wide);
        QFETCH(bool, switchOn);
        QFETCH(qint64, final);
        QFETCH(qint64, compare);
        ListingState s = _priced(price);
        // The mode must be chosen before the text is set, because switching to percentages clears
        // the discount text.
        s.chooseMode(percent);
        // Assigned directly, not through typeDiscount, so raw text such as "abc" reaches the
        // calculation without being tidied first.
        s.discountText = discount;
        s.wide = wide;
        s.discountOn = switchOn;
        QCOMPARE(s.finalPrice(), final);
        QCOMPARE(s.compare().value_or(-1), compare);
        // Judged only while the discount applies.
        QCOMPARE(s.percentRefused(),
                 percent && (discount.contains('.') || discount.contains(',')) && (!wide || switchOn));
    }

    void marginsAndDiscountPercentsRoundHalvesAwayFromZero_data() {
        QTest::addColumn<double>("stemPrice");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amountOff");
        QTest::addColumn<qint64>("marginPercent");
        QTest::addColumn<qint64>("discountPercent");
        // The margin is a share of the final price, not of the cost: (8 - 7) / 8 = 12.5 %, rounded
        // to 13. Measured against the cost of 7 it would be about 14 %.
        QTest::newRow("12.5 % up") << 7.0 << "8"
                                   << "" << qint64(13) << qint64(0);
        // (8 - 9) / 8 = -12.5 %, which must become -13. Adding a half and rounding down would give
        // -12.
        QTest::newRow("-12.5 % down") << 9.0 << "8"
                                      << "" << qint64(-13) << qint64(0);
        // The two percentages have different bases: the margin is 150 / 850 = 17.6 %, against the
        // discounted price, while the discount is 150 / 1 000 = 15 %, against the full one.
        QTest::newRow("850 against 1 000") << 700.0 << "1 000"
                                           << "150" << qint64(18) << qint64(15);
        // 1 / 200 = 0.5 % rounds up to 1, and the margin is 99 / 199 = 49.7 %, shown as 50.
        QTest::newRow("a 0.5 % discount") << 100.0 << "200"
                                          << "1" << qint64(50) << qint64(1);
        // The final price is 0, so the margin percentage has nothing to divide by and is reported
        // as 0.
        QTest::newRow("nothing to pay") << 100.0 << "100"
                                        << "100" << qint64(0) << qint64(100);
    }
    void marginsAndDiscountPercentsRoundHalvesAwayFromZero() {
        QFETCH(double, stemPrice);
        QFETCH(QString, price);
        QFETCH(QString, amountOff);
        QFETCH(qint64, marginPercent);
        QFETCH(qint64, discountPercent);
        ListingState s;
        s.addStem(_item("v1", stemPrice));
        s.typePrice(price);
        s.typeDiscount(amountOff);
        QCOMPARE(s.marginPercent(), marginPercent);
        QCOMPARE(s.discountPercent(), discountPercent);
        // The margin in money is taken after the discount and is not rounded to a percentage: 850
        // - 700 = 150 in the third row.
        QCOMPARE(s.margin(), double(s.finalPrice()) - stemPrice);
    }

    void thePriceFollowsTheCostUntilTyped() {
        signIn("ru", "owner", "loc1");
        ListingState s;
        s.addStem(_item("v1", 12000));
        QCOMPARE(s.priceText, QString("12 000"));
        s.addStem(_item("v1", 12000)); // the same stem again: one more on its line
        QCOMPARE(s.lines.size(), 1);
        QCOMPARE(s.lines.first().quantity, qint64(2));
        // Only the stock at loc1, the working location, is counted.
        QCOMPARE(s.lines.first().availableStock, 10.0);
        s.setQty(0, 0); // a quantity stepped below 1 stays 1
        QCOMPARE(s.lines.first().quantity, qint64(1));
        s.addStem(_item("v2", 1234.5, true));
        // The cost 13 234.5 is shown and kept as a whole price.
        QCOMPARE(s.priceText, QString("13 235"));
        QCOMPARE(s.listPrice(), qint64(13235));
        // Removing the first line leaves a cost of 1 234.5, so the price is worked out again and
        // rounds up to 1 235.
        s.removeLine(0);
        QCOMPARE(s.priceText, QString("1 235"));
        // From this call on the price counts as typed, and the stem added next must not move it.
        QCOMPARE(s.typePrice("5 0a00"), QString("5 000"));
        s.addStem(_item("v3", 500));
        QCOMPARE(s.priceText, QString("5 000"));
        // Clearing the field gives a price of 0. It does not go back to following the cost.
        s.typePrice("");
        QCOMPARE(s.listPrice(), qint64(0));
        QCOMPARE(s.finalPrice(), qint64(0));
    }

    void withoutAWorkingLocationAStemCountsItsStockEverywhere() {
        // An empty location makes the helper skip setLocation, so the stem's stock is summed over
        // both places: 10 + 4 = 14.
        signIn("ru", "owner", {});
        ListingState s;
        s.addStem(_item("v1", 100));
        QCOMPARE(s.lines.first().availableStock, 14.0);
    }

    void typedInput() {
        ListingState s;
        QCOMPARE(s.typePrice("1234567"), QString("1 234 567"));
        QVERIFY(s.priceTyped);
        // A lone zero is treated as an empty field.
        QCOMPARE(s.typePrice("0"), QString());
        // More digits than an amount holds: the field keeps what it showed.
        s.typePrice("12");
        QCOMPARE(s.typePrice("99999999999999999999"), QString("12"));
        // In amount mode letters are dropped and the digits grouped.
        QCOMPARE(s.typeDiscount("12a34"), QString("1 234"));
        s.chooseMode(true);
        QVERIFY(s.discountText.isEmpty());
        // In percentage mode the point stays in the text, which lets percentRefused() notice it.
        // Stripping it would turn 12.5 into 125.
        QCOMPARE(s.typeDiscount("12.5"), QString("12.5"));
    }

    void languages_data() {
        QTest::addColumn<QJsonObject>("org");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("uz") << _json(R"({"language": "uz"})") << QStringList{"uz", "ru", "en"};
        QTest::newRow("en") << _json(R"({"language": "en"})") << QStringList{"en", "ru", "uz"};
        // defaultLanguage is used when the organisation has no language of its own.
        QTest::newRow("the default language")
            << _json(R"({"defaultLanguage": "en"})") << QStringList{"en", "ru", "uz"};
        // An unsupported language falls back to the same order as none at all, with Russian first.
        QTest::newRow("outside ru, uz, en")
            << _json(R"({"language": "fr"})") << QStringList{"ru", "uz", "en"};
        QTest::newRow("none") << QJsonObject() << QStringList{"ru", "uz", "en"};
    }
    void languages() {
        QFETCH(QJsonObject, org);
        QFETCH(QStringList, order);
        QJsonObject answer = _app->signIn();
        QJsonObject o = answer.value("org").toObject();
        // Both keys are removed first, so that only the row's own keys decide the order and not
        // whatever the fixture's answer holds.
        o.remove("language");
        o.remove("defaultLanguage");
        for (auto it = org.begin(); it != org.end(); ++it)
            o.insert(it.key(), it.value());
        answer.insert("org", o);
        await(Session::instance().signIn(answer));
        QCOMPARE(ListingState::langOrder(), order);
        QCOMPARE(ListingState::mainLang(), order.first());
    }

    void aListingIsReadAndWrittenBack() {
        signIn("uz", "owner", "loc1");
        ListingState s;
        s.apply(_json(R"({"id": 7, "name": "Shown", "names": {"ru": "Весна", "en": "Spring"},
            "descriptions": {"ru": "Нежный"}, "price": 900, "comparePrice": 1000, "badge": "sale",
            "showOnStorefront": true, "images": ["/a.jpg", "/b.jpg"],
            "recipe": [{"variantId": 1007, "quantity": 5.7, "productId": "p103", "productName": "Роза",
                        "variantName": "50 см", "price": "16000", "availableStock": 3},
                       {"variantId": "v1061", "productName": "Сборка", "isService": true}]})"));
        // The field shows the price before the discount, taken from comparePrice, and the discount
        // becomes the difference as an amount: 1 000 - 900 = 100.
        QCOMPARE(s.priceText, QString("1 000"));
        QVERIFY(!s.percent);
        QCOMPARE(s.discountText, QString("100"));
        // A loaded price counts as typed, so editing the recipe will not overwrite it. The listing
        // is active although the record has no isActive.
        QVERIFY(s.discountOn && s.priceTyped && s.isActive);
        QCOMPARE(s.images, (QStringList{"/a.jpg", "/b.jpg"}));
        QCOMPARE(s.lines.size(), 2);
        // A numeric variantId is turned into text.
        QCOMPARE(s.lines[0].variantId, QString("1007"));
        // A fractional quantity is cut, not rounded: 5.7 becomes 5.
        QCOMPARE(s.lines[0].quantity, qint64(5));
        QCOMPARE(s.lines[0].price.value_or(-1), 16000.0);
        QCOMPARE(s.lines[0].title(), QString("Роза, 50 см"));
        // The line needs 5 and only 3 are available.
        QVERIFY(s.lines[0].isShort());
        // A missing price stays absent instead of becoming 0, while a missing quantity is read as
        // 0.
        QVERIFY(!s.lines[1].price.has_value());
        QVERIFY(s.lines[1].isService && !s.lines[1].isShort());
        QCOMPARE(s.lines[1].quantity, qint64(0));
        QCOMPARE(s.headerName(), QString("Весна")); // no Uzbek name: the first of ru, uz, en

        // Saved unchanged it sends what it read; an empty Uzbek name is left out.
        const QJsonObject expected = _json(R"({"names": {"ru": "Весна", "en": "Spring"},
            "descriptions": {"ru": "Нежный"}, "price": 900, "comparePrice": 1000, "badge": "sale",
            "showOnStorefront": true, "recipe": [{"variantId": "1007", "quantity": 5},
            {"variantId": "v1061", "quantity": 0}]})");
        // Whole objects are compared, so an extra key fails as surely as a missing one. The images
        // and the plain name are not part of the body.
        QCOMPARE(s.saveBody(false), expected);
        QJsonObject patch = expected;
        // The argument true adds isActive and changes nothing else.
        patch.insert("isActive", true);
        QCOMPARE(s.saveBody(true), patch);
    }

    void aListingWithoutADiscountOrNames() {
        signIn("uz", "owner", "loc1");
        ListingState s;
        s.apply(_json(R"({"name": "Kuz", "names": {}, "price": 500, "comparePrice": 500, "isActive": false,
                          "names": {}, "descriptions": {"uz": "  "}})"));
        // With no translated names, the plain name is filed under the main language, here Uzbek.
        QCOMPARE(s.names.value("uz"), QString("Kuz"));
        QCOMPARE(s.priceText, QString("500"));
        // A comparePrice equal to the price means no discount.
        QVERIFY(s.discountText.isEmpty());
        QVERIFY(!s.isActive && !s.showOnStorefront);
        s.lines.append(ListingLine{"v1", {}, {}, {}, "Stem", 10.0, 5, false, 1});
        QVERIFY(s.canSave());
        const QJsonObject body = s.saveBody(true);
        // A missing key would read as undefined, which differs from null, so this proves the key
        // is sent with an explicit null.
        QCOMPARE(body.value("comparePrice"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("badge"), QJsonValue(QJsonValue::Null));
        // A description of spaces alone is left out.
        QCOMPARE(body.value("descriptions").toObject(), QJsonObject());
        QCOMPARE(body.value("isActive"), QJsonValue(false));
        // A name of spaces alone blocks saving and is dropped from the body, just like an empty
        // one.
        s.names["uz"] = "   ";
        QVERIFY(!s.canSave());
        QCOMPARE(s.saveBody(false).value("names").toObject(), QJsonObject());
    }

    void aCashierIsTold() {
        signIn("ru", "cashier", "loc1");
        QVERIFY(ListingState::cashier());
        signIn("ru", "manager", "loc1");
        QVERIFY(!ListingState::cashier());
    }

private:
    // Being outside the slots section, this helper is not run as a test. It edits the fixture's
    // answer, and calling it again within a test replaces the role.
    void signIn(const QString& language, const QString& role, const QString& location) {
        QJsonObject answer = _app->signIn();
        QJsonObject org = answer.value("org").toObject();
        org.insert("language", language);
        answer.insert("org", org);
        QJsonObject user = answer.value("user").toObject();
        user.insert("role", role);
        answer.insert("user", user);
        // Dropped so that the answer brings no location of its own. The working location is set
        // only by the call below, once the sign-in has finished.
        answer.remove("location");
        await(Session::instance().signIn(answer));
        if (!location.isEmpty()) await(Session::instance().setLocation(location));
    }

    std::unique_ptr<AppFixture> _app;
};

QTEST_MAIN(TestListingState)
#include "tst_listingstate.moc"
