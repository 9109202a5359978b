// The product editor's rules that need no screen: what a save refuses, the bodies it sends, the
// in-store barcodes, the quick category's slug, the points of sale and the movement list.

#include "catalog/editor/ProductEditState.h"
#include "core/Language.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

using namespace kestrova;

namespace {

// A literal with a syntax error does not fail here: fromJson returns a null document, and its
// object() is empty. A typo in a test's JSON therefore shows up as a mismatch against {}, not as a
// parse error.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Puts exactly one variant in the state, so a test may index variants[0] straight away. The other
// fields keep their defaults, which the bodies in createAndChangeBodies rely on.
ProductEditState named(const QString& name, const QString& price) {
    ProductEditState s;
    s.name = name;
    EditVariant v;
    v.price = price;
    s.variants = {v};
    return s;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the rows for the slot
// of the same name without the suffix. Column names and types in the two must match, because
// QFETCH looks them up at run time. Each test builds its own state, so their order does not
// matter.
class TestProductEditRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the first test. The titles in movementTitles are compared as
    // English text, so they depend on this choice.
    void initTestCase() { setLanguage(QStringLiteral("en")); }

    // The refusal column holds a message key, and an empty one means the save is accepted. Rows
    // with two faults at once fix the order of the checks: name, then sort order, then prices.
    void validation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sortOrder");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("hasVariants");
        QTest::addColumn<QString>("variantName");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("fine") << "Rose" << "" << "12 000" << false << "" << "";
        QTest::newRow("blank name") << "  " << "" << "12 000" << false << "" << "name_required";
        QTest::newRow("name before price") << "" << "" << "" << false << "" << "name_required";
        QTest::newRow("sort order 0") << "Rose" << "0" << "100" << false << "" << "st_sort_order_bad";
        QTest::newRow("sort order -3") << "Rose" << "-3" << "100" << false << "" << "st_sort_order_bad";
        QTest::newRow("sort order abc") << "Rose" << "abc" << "100" << false << "" << "st_sort_order_bad";
        // Spaces around the number are tolerated, and an empty sort order is accepted by the first
        // row. Only text that is not a whole number above zero is refused.
        QTest::newRow("sort order 7") << "Rose" << " 7 " << "100" << false << "" << "";
        QTest::newRow("sort order before price") << "Rose" << "x" << "" << false << "" << "st_sort_order_bad";
        QTest::newRow("price empty") << "Rose" << "" << "" << false << "" << "price_required";
        QTest::newRow("price 0") << "Rose" << "" << "0" << false << "" << "price_required";
        QTest::newRow("price of no digits") << "Rose" << "" << "abc" << false << "" << "price_required";
        // Twenty digits do not fit in a 64-bit integer. Such a price is refused like a missing one
        // and must not wrap round to some other amount.
        QTest::newRow("price beyond an amount") << "Rose" << "" << "99999999999999999999" << false << "" << "price_required";
        QTest::newRow("no variant name needed") << "Rose" << "" << "1" << false << "" << "";
        // A single space counts as no name. The row above has an empty variant name too, but
        // passes because hasVariants is off.
        QTest::newRow("variant name needed") << "Rose" << "" << "1" << true << " " << "variant_name_required";
        QTest::newRow("variant named") << "Rose" << "" << "1" << true << "Red" << "";
    }
    void validation() {
        QFETCH(QString, name);
        QFETCH(QString, sortOrder);
        QFETCH(QString, price);
        QFETCH(bool, hasVariants);
        QFETCH(QString, variantName);
        QFETCH(QString, refusal);
        ProductEditState s = named(name, price);
        s.sortOrder = sortOrder;
        s.hasVariants = hasVariants;
        s.variants[0].name = variantName;
        QCOMPARE(s.validate(), refusal);
    }

    // The second variant keeps its empty default price. hasVariants is still off here, so the
    // price check has to walk the whole list whatever that flag says.
    void priceOfEveryVariantIsChecked() {
        ProductEditState s = named("Rose", "100");
        EditVariant second;
        s.variants.append(second);
        QCOMPARE(s.validate(), QStringLiteral("price_required"));
    }

    // The same state goes through both bodies to show how they differ on blanks: a create leaves
    // the key out, while a change sends null so that a stored value is cleared. The blank unit is
    // the exception, absent from both.
    void createAndChangeBodies() {
        ProductEditState s = named(" Rose ", "12 000");
        s.description = "   ";
        s.unitId = "";
        const QJsonObject create = s.productBody(true);
        // QJsonObject equality ignores key order but not extra keys, so a stray null for
        // description or badge would fail this comparison.
        QCOMPARE(create, json(R"({"name":"Rose","hasVariants":false,"isActive":true,"isService":false,
            "productType":"physical","attributes":{},"showOnStorefront":false,"useInBouquets":false,
            "useInBunch":false,"locationIds":[]})"));
        const QJsonObject change = s.productBody(false);
        QCOMPARE(change, json(R"({"name":"Rose","description":null,"categoryId":null,"brandId":null,
            "hasVariants":false,"isActive":true,"isService":false,"productType":"physical","attributes":{},
            "showOnStorefront":false,"useInBouquets":false,"useInBunch":false,"badge":null,"sortOrder":null,
            "locationIds":[]})"));

        // Filled fields appear in a create as well. The sort order is typed as text but must leave
        // as a JSON number: toInt() on a JSON string would give 0, not 3.
        s.isService = true;
        s.unitId = "u1";
        s.sortOrder = "3";
        s.productBadge = "new";
        s.locationIds = {"loc2"};
        const QJsonObject set = s.productBody(true);
        QCOMPARE(set.value("productType").toString(), QStringLiteral("service"));
        QCOMPARE(set.value("unitId").toString(), QStringLiteral("u1"));
        QCOMPARE(set.value("sortOrder").toInt(), 3);
        QCOMPARE(set.value("badge").toString(), QStringLiteral("new"));
        QCOMPARE(set.value("locationIds").toArray(), QJsonArray{"loc2"});
    }

    void variantBodies_data() {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("withStock");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject base = json(R"({"name":"Red","price":12500,"costPrice":null})");
        QJsonObject with = base;
        with.insert("stock", 2.5);
        QTest::newRow("2,5 sent as 2.5") << "2,5" << false << true << with;
        // insert replaces the value under an existing key, so the same object serves the second
        // row. The first row already holds its own copy with 2.5.
        with.insert("stock", 1000.0);
        QTest::newRow("1 000 sent as 1000") << "1 000" << false << true << with;
        // Unreadable stock is left out of the body instead of being sent as 0, which would look
        // like a real count.
        QTest::newRow("not a number") << "a lot" << false << true << base;
        QTest::newRow("a service's stock") << "5" << true << true << base;
        QJsonObject change = base;
        change.insert("attributes", QJsonObject());
        QTest::newRow("a change never sends stock; attributes always") << "5" << false << false << change;
    }
    // Blank sku and barcode vanish from the body, yet a blank cost is sent as null in every row.
    // The name is trimmed, and the price "12 500" becomes the number 12500.
    void variantBodies() {
        QFETCH(QString, stock);
        QFETCH(bool, service);
        QFETCH(bool, withStock);
        QFETCH(QJsonObject, expected);
        ProductEditState s;
        s.isService = service;
        EditVariant v;
        v.name = " Red ";
        v.sku = "  ";
        v.barcode = "";
        v.price = "12 500";
        v.cost = " ";
        v.stock = stock;
        QCOMPARE(s.variantBody(v, withStock), expected);
    }

    void loadedVariantsAndStock() {
        ProductEditState s;
        s.productId = "p1";
        // The payload mixes the shapes the loader has to accept: category and unit as nested
        // objects but the brand as a plain id, prices and quantities as text or numbers, and one
        // variant id as a number.
        s.applyProduct(json(R"({"id":"p1","name":"Rose","description":null,"hasVariants":true,
            "category":{"id":"c1"},"brandId":"b2","unit":{"id":"u1"},"productType":"service","sortOrder":4,
            "images":[],"imageUrl":"/a.jpg","locationIds":["loc1"],
            "variants":[
              {"id":"v1","name":"40 cm","sku":null,"price":"12000","costPrice":null,
               "inventory":[{"locationId":"loc1","quantity":5},{"locationId":"loc2","quantity":"2.5"}]},
              {"id":"v2","isActive":false,"price":1},
              {"id":7,"name":"60 cm","price":9000,"costPrice":0,"imageUrl":"/v.jpg","attributes":{"color":"red"}}]})"));
        QCOMPARE(s.categoryId, QStringLiteral("c1"));
        QCOMPARE(s.brandId, QStringLiteral("b2"));
        QCOMPARE(s.unitId, QStringLiteral("u1"));
        QVERIFY(s.isService);
        QCOMPARE(s.sortOrder, QStringLiteral("4"));
        // The images list is empty, so the single imageUrl takes its place.
        QCOMPARE(s.images, QStringList{"/a.jpg"});
        QCOMPARE(s.locationIds, QStringList{"loc1"});
        // The inactive v2 is skipped, so index 1 below is the third entry of the payload.
        QCOMPARE(s.variants.size(), 2);
        QCOMPARE(s.variants[0].price, QStringLiteral("12 000"));
        QCOMPARE(s.variants[0].cost, QString());
        // Stock is summed over all the variant's locations, 5 + 2.5 = 7.5, even though the product
        // itself lists only loc1.
        QCOMPARE(s.variants[0].stock, QStringLiteral("7.5"));
        QCOMPARE(s.variants[1].id, QStringLiteral("7"));
        QCOMPARE(s.variants[1].image, QStringLiteral("/v.jpg"));
        QCOMPARE(s.variants[1].stock, QStringLiteral("0"));
        QCOMPARE(s.variants[1].attrs.value("color").toString(), QStringLiteral("red"));
        QCOMPARE(s.stockRows.size(), 2);
        QCOMPARE(s.stockRows[1].qty, 2.5);

        // When every variant is inactive the editor still gets one blank variant to fill in. Its
        // empty id shows that it is not the stored v9.
        ProductEditState inactive;
        inactive.productId = "p2";
        inactive.applyProduct(json(R"({"id":"p2","name":"X","variants":[{"id":"v9","isActive":false}]})"));
        QCOMPARE(inactive.variants.size(), 1);
        QVERIFY(inactive.variants[0].id.isEmpty());
    }

    // The draws are random, so the loop checks properties that hold for any code: 13 digits, the
    // prefix 200, and a weighted sum divisible by 10. Weights alternate 1 and 3 from the left, and
    // the check digit at index 12 has weight 1.
    void ean13OverManyDraws() {
        for (int i = 0; i < 2000; ++i) {
            const QString code = generateEan13();
            QCOMPARE(code.size(), 13);
            QVERIFY(code.startsWith("200"));
            int sum = 0;
            for (int d = 0; d < 13; ++d) {
                QVERIFY(code.at(d).isDigit());
                sum += code.at(d).digitValue() * (d % 2 == 0 ? 1 : 3);
            }
            QCOMPARE(sum % 10, 0);
        }
        // Bytes of 250 and above are drawn again, so that every digit is as likely.
        QList<quint8> bytes{255, 250, 1, 2, 3, 4, 5, 6, 7, 8, 249};
        // The list holds exactly enough bytes: 255 and 250 are rejected, and the other nine give
        // the digits after 200, with 249 % 10 = 9 as the last. One draw more would take from an
        // empty list.
        const QString drawn = generateEan13([&] { return bytes.takeFirst(); });
        QCOMPARE(drawn.left(12), QStringLiteral("200123456789"));
        // For 200123456789 the sum is 22 + 3 * 25 = 97, so the check digit is 3. The next line
        // compares with a fixed digit, since this one would still pass if both sides shared a
        // mistake.
        QCOMPARE(drawn.right(1).toInt(), ean13CheckDigit("200123456789"));
        QCOMPARE(ean13CheckDigit("400638133393"), 1);
    }

    // Expected values end in a dash because the test appends the time after it. Runs of other
    // characters become one dash and dashes at the edges go. Letters outside the Latin alphabet
    // are dropped, not transliterated, and a name with nothing left becomes "cat".
    void slug_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slug");
        QTest::newRow("words and symbols") << "Red Roses!" << "red-roses-";
        QTest::newRow("symbols only") << "!!!" << "cat-";
        QTest::newRow("cyrillic only") << "Розы" << "cat-";
        QTest::newRow("runs and edges") << "--a__b  9--" << "a-b-9-";
    }
    void slug() {
        QFETCH(QString, name);
        QFETCH(QString, slug);
        // The time is passed in, not read from the clock, so the base 36 suffix can be worked out
        // here. It needs 64 bits.
        const qint64 now = 1767225600000;
        QCOMPARE(_slug(name, now), slug + QString::number(now, 36));
    }

    // An empty location list means every point. Unticking b from it therefore has to write out the
    // others, a and c, and ticking the last missing point back collapses the list to empty again.
    void points_data() {
        QTest::addColumn<QStringList>("all");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("after");
        const QStringList three{"a", "b", "c"};
        QTest::newRow("untick one of all") << three << QStringList() << "b" << false << true << QStringList{"a", "c"};
        QTest::newRow("tick the last back") << three << QStringList{"a", "c"} << "b" << true << true << QStringList();
        // Removing the only entry would leave an empty list, which means all points, so the toggle
        // is refused and the list stays as it was.
        QTest::newRow("the last point stays")
            << QStringList{"a", "b"} << QStringList{"a"} << "a" << false << false << QStringList{"a"};
        // An id that is not among the known points is kept, in its place, and the ticked one is
        // added at the end.
        QTest::newRow("a stored stranger stays")
            << QStringList{"a", "b"} << QStringList{"x", "a"} << "b" << true << true << QStringList{"x", "a", "b"};
        QTest::newRow("a stranger counts") << QStringList{"a", "b"} << QStringList{"x"} << "a" << true << true
                                           << QStringList();
    }
    void points() {
        QFETCH(QStringList, all);
        QFETCH(QStringList, before);
        QFETCH(QString, id);
        QFETCH(bool, on);
        QFETCH(bool, changed);
        QFETCH(QStringList, after);
        ProductEditState s;
        s.locationIds = before;
        QCOMPARE(s.togglePoint(all, id, on), changed);
        QCOMPARE(s.locationIds, after);
    }

    // The states build on each other. A photo still waiting in pendingPhotos is enough to drop the
    // photo hint, and being a service outranks both, as the photo is still there in the last
    // check.
    void bouquetHint() {
        ProductEditState s;
        s.useInBouquets = true;
        QCOMPARE(s.inBouquetsHint(), QStringLiteral("st_in_bouquets_photo"));
        s.pendingPhotos.append({QByteArray("x"), "a.jpg"});
        QCOMPARE(s.inBouquetsHint(), QStringLiteral("st_in_bouquets_hint"));
        s.isService = true;
        QCOMPARE(s.inBouquetsHint(), QStringLiteral("st_in_bouquets_service"));
    }

    // The reference type wins over the movement type: the first row is a sale, yet it is titled as
    // an assembly. A null name shows as a dash, and types without a title of their own fall back
    // to "Adjustment".
    void movementTitles_data() {
        QTest::addColumn<QJsonObject>("movement");
        QTest::addColumn<QString>("title");
        QTest::newRow("assembly without a name")
            << json(R"({"type":"sale","referenceType":"composite_assembly","referenceName":null})") << "Assembly: -";
        QTest::newRow("disassembly") << json(R"({"referenceType":"composite_disassembly","referenceName":"Joy"})")
                                     << "Disassembly: Joy";
        QTest::newRow("sale") << json(R"({"type":"sale"})") << "Sale";
        QTest::newRow("purchase") << json(R"({"type":"purchase"})") << "Purchase";
        QTest::newRow("write-off") << json(R"({"type":"write_off"})") << "Write-off";
        QTest::newRow("return") << json(R"({"type":"return_in"})") << "Return";
        QTest::newRow("transfer") << json(R"({"type":"transfer_out"})") << "Adjustment";
        QTest::newRow("none") << QJsonObject() << "Adjustment";
    }
    void movementTitles() {
        QFETCH(QJsonObject, movement);
        QFETCH(QString, title);
        QCOMPARE(describeMovement(movement), title);
    }

    // Both lists run from oldest to newest, with b two hours after a on each day, so the merged
    // order is b7, a7, b6, a6 and so on, and the tenth is a3. The third reply has no data and must
    // add nothing.
    void tenNewestOfTwoVariants() {
        QJsonArray a, b;
        for (int i = 0; i < 8; ++i) {
            a.append(QJsonObject{{"id", QString("a%1").arg(i)}, {"createdAt", QString("2026-03-0%1T10:00:00Z").arg(i + 1)}});
            b.append(QJsonObject{{"id", QString("b%1").arg(i)}, {"createdAt", QString("2026-03-0%1T12:00:00Z").arg(i + 1)}});
        }
        const QList<QJsonObject> newest =
            newestMovements({QJsonObject{{"data", a}}, QJsonObject{{"data", b}}, QJsonObject()});
        QCOMPARE(newest.size(), 10);
        QCOMPARE(newest.first().value("id").toString(), QStringLiteral("b7"));
        QCOMPARE(newest.at(1).value("id").toString(), QStringLiteral("a7"));
        QCOMPARE(newest.last().value("id").toString(), QStringLiteral("a3"));
    }
};

// The class with Q_OBJECT lives in this .cpp, so its moc output has to be included here, after the
// class is defined.
QTEST_MAIN(TestProductEditRules)
#include "tst_productedit_rules.moc"
