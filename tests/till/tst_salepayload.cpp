/*
 * Checks the JSON a Cart gives out: the payload that submits a sale, and the snapshot a cart is
 * held as and restored from. The tests build carts through the cart's own calls, most often with
 * _fullCart(), and compare the result with literal JSON. The payload tests follow stems, groups,
 * discounts and totals into the submitted fields, and the snapshot tests send a cart through
 * toHeld() and restore() and compare the two carts. Bad snapshots are also tried, some of which
 * are repaired field by field and others refused whole.
 */
#include "CartFixtures.h"

#include "trade/Cart.h"
#include "trade/SalePayload.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// The payments are passed on as given and not matched to the cart: fullPayload() sends these 3000
// beside a final total of 3900.
const QJsonArray _cash = json("[{'paymentMethodId': 'pm1', 'amount': 3000}]").toArray();

// Cart line `index`'s stem by variant id.
qsizetype _stem(const CartLinePtr& line, const QString& variantId) {
    // The line must be a bouquet, since `parts` is dereferenced unchecked. For the roses and
    // tulips of roseListing(), "rose" gives 0 and "tulip" 1; an id that isn't there gives -1.
    for (qsizetype i = 0; i < line->parts->size(); ++i)
        if (line->parts->at(i).variantId == variantId) return i;
    return -1;
}

// A cart with every kind of content: a plain line with an edited price, a pinned group holding a
// bouquet whose stems were edited and a plain line, an unedited bouquet, a customer with a
// personal discount, an order discount, a final total and notes.
void _fullCart(Cart& cart) {
    (void)cart.restore(json("{'lines': [], 'notes': 'wrap in paper'}"), {});
    // The restore() above has to come first, because it replaces the cart's whole content; it is
    // there to bring in the notes.
    cart.add(item("vase", 500, "Vase", "Large"));
    cart.setUnitPrice(cart.lines()[0], 450);
    cart.addGroup("Group"); // the vase becomes "Group 1", new lines go to "Group 2"
    cart.addBouquet(roseListing("L1"));
    const CartLinePtr spring = cart.lines()[1];
    cart.setQty(spring, 2);
    // Roses go from 5 to 7 and tulips from 3 to 0. The edited bouquet is then priced by its stems,
    // 7 × 150 = 1050, instead of the listing's 2000.
    cart.setPartQty(spring, _stem(spring, "rose"), 7);
    cart.setPartQty(spring, _stem(spring, "tulip"), 0);
    cart.add(item("card", 20, "Card"), 2);
    // Unpinned, the group would cost 2 × 1050 + 2 × 20 = 2140.
    cart.setGroupPrice("Group 2", 2000);
    // Without an active group the second bouquet stays outside both groups, so it gets no group
    // label.
    cart.setActiveGroup(std::nullopt);
    cart.addBouquet(roseListing("L2"));
    cart.setDiscount(10, true);
    cart.setCustomer(QJsonObject{{"id", "cust-9"}, {"name", "Dilnoza"}, {"personalDiscount", 5}});
    cart.setFinalTotal(3900);
}

} // namespace

// Every test builds its own cart, so they don't depend on the order they run in.
class TestSalePayload : public QObject {
    Q_OBJECT
private slots:
    // ---- sale payload ----

    void minimalPayload() {
        Cart cart;
        cart.add(item("v1", 1500), 2);
        const QJsonObject payload = cart.toPayload("loc1", _cash, {}, {});
        // What the cart doesn't have is left out instead of sent as null: there is no customer,
        // discount, custom total, group prices or notes, and no label on a line outside any group.
        QCOMPARE(reparsed(payload),
                 json("{'locationId': 'loc1',"
                      " 'items': [{'variantId': 'v1', 'quantity': 2, 'unitPrice': 1500, 'discount': 0}],"
                      " 'payments': [{'paymentMethodId': 'pm1', 'amount': 3000}]}"));
        QCOMPARE(cart.lines().size(), 1); // the cart is only read
    }

    void fullPayload() {
        Cart cart;
        _fullCart(cart);
        // vase 450 (Group 1, unpinned); Group 2 pinned at 2,000; L2 at 2,000: subtotal 4,450.
        // 10 % = 445; personal 5 % = 222.5 -> 223; discount 668; computed 3,782; final 3,900.
        QCOMPARE(cart.subtotal(), 4450.0);
        // Both percentages are taken of the same 4450. Taking the 5 % after the 10 % would give
        // 200.25 instead of 222.5.
        QCOMPARE(cart.discount(), 668.0);
        // Maps each listing to the variant id of its assembled bouquet, which replaces the listing
        // in the payload's items.
        const QHash<QString, QString> assembled{{"L1", "ready-1"}, {"L2", "ready-2"}};
        const QJsonObject payload = cart.toPayload("loc1", _cash, "Spring × 2\nSpring × 1", assembled);

        // The custom total is sent before the discount: 3900 + 668 = 4568. Stock adjustments are
        // the stem changes times the bouquets sold: roses (7 - 5) × 2 = 4, tulips (0 - 3) × 2 =
        // -6. The tulips, now at zero, are left out of the composition, and the unedited L2 has
        // neither a composition nor adjustments. Group 1 has a label but no pinned price, so only
        // Group 2 is in `groupPrices`.
        QCOMPARE(reparsed(payload), json(R"({
            'locationId': 'loc1',
            'customerId': 'cust-9',
            'items': [
              {'variantId': 'vase', 'quantity': 1, 'unitPrice': 450, 'discount': 0, 'groupLabel': 'Group 1'},
              {'variantId': 'ready-1', 'quantity': 2, 'unitPrice': 1050, 'discount': 0, 'groupLabel': 'Group 2',
               'composition': [{'variantId': 'rose', 'quantity': 7}]},
              {'variantId': 'card', 'quantity': 2, 'unitPrice': 20, 'discount': 0, 'groupLabel': 'Group 2'},
              {'variantId': 'ready-2', 'quantity': 1, 'unitPrice': 2000, 'discount': 0},
              {'variantId': 'rose', 'quantity': 4, 'unitPrice': 0, 'discount': 0, 'stockAdjustment': true},
              {'variantId': 'tulip', 'quantity': -6, 'unitPrice': 0, 'discount': 0, 'stockAdjustment': true}
            ],
            'payments': [{'paymentMethodId': 'pm1', 'amount': 3000}],
            'discount': 668,
            'customTotal': 4568,
            'groupPrices': {'Group 2': 2000},
            'notes': 'wrap in paper\nSpring × 2\nSpring × 1'
        })"));
    }

    void customTotalOnlyWhenOverridden() {
        Cart cart;
        cart.add(item("v1", 1000));
        cart.setDiscount(100, false);
        // A discount by itself doesn't count as overriding the total.
        QVERIFY(!cart.toPayload("loc1", {}, {}, {}).contains("customTotal"));
        QCOMPARE(cart.toPayload("loc1", {}, {}, {}).value("discount").toDouble(), 100.0);
        cart.setCustomTotal(800); // price base 800, minus 100
        // The custom total is already the price before the discount, so it is sent as 800. A final
        // total comes after it and gets the discount added back, as in fullPayload().
        QCOMPARE(cart.toPayload("loc1", {}, {}, {}).value("customTotal").toDouble(), 800.0);
    }

    void pinsWithoutLinesAreSent() {
        Cart cart;
        cart.add(item("v1", 1000));
        // No line belongs to "Gone", yet its pin is sent: the payload takes the pins from the
        // cart, not from the groups of its lines.
        cart.setGroupPrice("Gone", 300);
        QCOMPARE(reparsed(cart.toPayload("loc1", {}, {}, {}).value("groupPrices")), json("{'Gone': 300}"));
    }

    void notes_data() {
        QTest::addColumn<QString>("cartNotes");
        QTest::addColumn<QString>("assemblyNote");
        QTest::addColumn<QJsonValue>("expected"); // undefined: no key
        // A note of only whitespace counts as none, so no empty first line is left before the
        // assembly note.
        QTest::newRow("blank notes, assembly note") << "  "
                                                    << "A" << QJsonValue("A");
        QTest::newRow("notes, no assembly note") << "x"
                                                 << "" << QJsonValue("x");
        QTest::newRow("both blank") << " "
                                    << "\n " << QJsonValue(QJsonValue::Undefined);
        // Trimming only decides whether a note is blank. The text itself is joined as typed, with
        // one line break between the two parts.
        QTest::newRow("both, untrimmed") << " x "
                                         << "A\nB" << QJsonValue(" x \nA\nB");
    }

    void notes() {
        QFETCH(QString, cartNotes);
        QFETCH(QString, assemblyNote);
        Cart cart;
        // The notes get into the cart through a snapshot; with no lines in it, there is nothing to
        // look up and an empty lookup will do.
        QJsonObject snapshot{{"lines", QJsonArray{}}, {"notes", cartNotes}};
        QVERIFY(cart.restore(snapshot, {}).ok());
        cart.add(item("v1", 10));
        // value() returns Undefined for a missing key, so the "both blank" row checks that the key
        // is absent, not merely empty.
        QTEST(cart.toPayload("loc1", {}, assemblyNote, {}).value("notes"), "expected");
    }

    void missingListingIsAnError() {
        Cart cart;
        cart.add(item("v1", 10));
        // Only L1 gets an assembled variant below, so the error has to name L2. The plain line
        // needs none.
        cart.addBouquet(roseListing("L1"));
        cart.addBouquet(roseListing("L2"));
        try {
            (void)cart.toPayload("loc1", _cash, {}, {{"L1", "ready-1"}});
            QFAIL("a payload was built without the assembled bouquet of L2");
        } catch (const PayloadError& e) {
            QCOMPARE(e.listingId(), QStringLiteral("L2"));
        }
    }

    void unEditedBouquetHasNoCompositionNorAdjustments() {
        Cart cart;
        cart.addBouquet(roseListing());
        // Changing how many bouquets are sold is not a stem edit: the price stays at the listing's
        // 2000 and no stock is adjusted.
        cart.setQty(cart.lines()[0], 3);
        QCOMPARE(reparsed(cart.toPayload("loc1", {}, {}, {{"L1", "ready"}}).value("items")),
                 json("[{'variantId': 'ready', 'quantity': 3, 'unitPrice': 2000, 'discount': 0}]"));
    }

    void saleMeta() {
        Cart cart;
        cart.add(item("v1", 1200, "Rose", "Red"), 3);
        cart.add(item("v2", 80, "Ribbon"), 1.5);
        // The lines come to 3 × 1200 + 1.5 × 80 = 3720, so the 3500 expected below shows that the
        // final total is the one reported.
        cart.setFinalTotal(3500);
        QCOMPARE(reparsed(kestrova::saleMeta(cart)),
                 json("{'total': 3500, 'lines': ['Rose, Red × 3', 'Ribbon × 1.5']}"));
    }

    // ---- stems ----

    void stemJson() {
        BouquetPart p;
        p.variantId = "rose";
        p.name = "Rose";
        p.quantity = 7;
        p.originalQty = 5;
        p.unitPrice = 150;
        // A missing variant name is written as null, while a missing image has no key at all.
        QCOMPARE(reparsed(p.toJson()), json("{'variantId': 'rose', 'name': 'Rose', 'variantName': null,"
                                            " 'quantity': 7, 'originalQty': 5, 'unitPrice': 150}"));
        p.variantName = "Red";
        p.imageUrl = "/r.jpg";
        // The image is set by now, so the optional fields are covered on the way back too.
        QCOMPARE(BouquetPart::fromJson(p.toJson()), p);
    }

    void stemFromRecipeRow() {
        // A recipe row uses other keys and looser types: `productName` stands in for the name and
        // `price` for the unit price, numbers may be strings, and the numeric id 12 becomes "12".
        // With no original quantity the current one is taken, so the stem starts as unedited.
        const BouquetPart p = BouquetPart::fromJson(
            json("{'variantId': 12, 'productName': 'Tulip', 'quantity': '3', 'price': '90'}").toObject());
        QCOMPARE(p.variantId, QStringLiteral("12"));
        QCOMPARE(p.name, QStringLiteral("Tulip"));
        QCOMPARE(p.variantName, std::optional<QString>());
        QCOMPARE(p.quantity, 3.0);
        QCOMPARE(p.originalQty, 3.0);
        QCOMPARE(p.unitPrice, 90.0);
        QCOMPARE(p.imageUrl, std::optional<QString>());

        // An explicit null is treated like a missing key: the original quantity falls back to the
        // quantity of 2, the price to 0 and the name to an empty string.
        const BouquetPart q = BouquetPart::fromJson(
            json("{'variantId': 'a', 'name': null, 'originalQty': null, 'unitPrice': null, 'quantity': 2}")
                .toObject());
        QCOMPARE(q.name, QString());
        QCOMPARE(q.originalQty, 2.0);
        QCOMPARE(q.unitPrice, 0.0);
    }

    // ---- cart snapshot ----

    void snapshotForm() {
        Cart cart;
        _fullCart(cart);
        // Unlike the payload, the snapshot keeps the tulips at quantity 0 beside their original 3,
        // since a restored cart needs both numbers to work out the stock adjustment again.
        // Bouquets are stored under "bouquet:" and the listing id, with no assembled variant. Here
        // the final total is stored as the customer pays it, 3900, without the discount added
        // back.
        QCOMPARE(reparsed(cart.toHeld()), json(R"({
            'lines': [
              {'variantId': 'vase', 'productId': 'p-vase', 'name': 'Vase', 'variantName': 'Large',
               'quantity': 1, 'unitPrice': 450, 'group': 'Group 1'},
              {'variantId': 'bouquet:L1', 'productId': 'L1', 'name': 'Spring', 'quantity': 2, 'unitPrice': 1050,
               'group': 'Group 2', 'listingId': 'L1', 'parts': [
                 {'variantId': 'rose', 'name': 'Rose', 'variantName': 'Red', 'quantity': 7, 'originalQty': 5,
                  'unitPrice': 150, 'imageUrl': '/img/rose.jpg'},
                 {'variantId': 'tulip', 'name': 'Tulip', 'variantName': null, 'quantity': 0, 'originalQty': 3,
                  'unitPrice': 100}]},
              {'variantId': 'card', 'productId': 'p-card', 'name': 'Card', 'quantity': 2, 'unitPrice': 20,
               'group': 'Group 2'},
              {'variantId': 'bouquet:L2', 'productId': 'L2', 'name': 'Spring', 'quantity': 1, 'unitPrice': 2000,
               'listingId': 'L2', 'parts': [
                 {'variantId': 'rose', 'name': 'Rose', 'variantName': 'Red', 'quantity': 5, 'originalQty': 5,
                  'unitPrice': 150, 'imageUrl': '/img/rose.jpg'},
                 {'variantId': 'tulip', 'name': 'Tulip', 'variantName': null, 'quantity': 3, 'originalQty': 3,
                  'unitPrice': 100}]}
            ],
            'discountInput': 10,
            'discountIsPercent': true,
            'customer': {'id': 'cust-9', 'name': 'Dilnoza', 'personalDiscount': 5},
            'groupPrices': {'Group 2': 2000},
            'finalTotal': 3900,
            'notes': 'wrap in paper',
            'total': 3900
        })"));

        Cart empty;
        // An empty cart still writes its discount fields, a null customer and the total, but
        // leaves out the group prices, final total and notes.
        QCOMPARE(reparsed(empty.toHeld()), json("{'lines': [], 'discountInput': 0, 'discountIsPercent': "
                                                "false, 'customer': null, 'total': 0}"));
    }

    void roundTrip() {
        Cart cart;
        _fullCart(cart);
        cart.setCustomTotal(4000); // clears the final total
        // Has to follow the custom total, which would otherwise clear it again.
        cart.setFinalTotal(3100);
        // Group 1 is made active so that it differs from the group restore() picks.
        cart.setActiveGroup(QStringLiteral("Group 1"));
        // Only the plain items are in the catalog. The bouquets must come back from the snapshot
        // alone.
        Catalog catalog;
        catalog.add(item("vase", 500, "Vase", "Large"));
        catalog.add(item("card", 20, "Card"));

        Cart back;
        // The spies must exist before restore() is called, as they only record signals sent after
        // that.
        QSignalSpy changed(&back, &Cart::changed);
        QSignalSpy dropped(&back, &Cart::pinsDropped);
        const RestoreResult result = back.restore(reparsed(cart.toHeld()), catalog.lookup());
        QVERIFY(result.ok());
        QCOMPARE(result.dropped, 0);
        // One signal for the whole restore, not one for each line.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(dropped.count(), 0);

        QCOMPARE(back.total(), cart.total());
        QCOMPARE(back.subtotal(), cart.subtotal());
        QCOMPARE(back.discount(), cart.discount());
        QCOMPARE(back.submittedCustomTotal(), cart.submittedCustomTotal());
        QCOMPARE(back.groups(), cart.groups());
        QCOMPARE(back.groupPrices(), cart.groupPrices());
        QCOMPARE(back.discountInput(), 10.0);
        QVERIFY(back.discountIsPercent());
        QCOMPARE(back.notes(), cart.notes());
        QCOMPARE(back.customer(), cart.customer());
        QCOMPARE(back.activeGroup(), std::optional<QString>("Group 2")); // the last group, not the active one
        // The active groups differ by now, so this also shows that the snapshot doesn't hold the
        // active group.
        QCOMPARE(reparsed(back.toHeld()), reparsed(cart.toHeld()));
        QCOMPARE(reparsed(back.toPayload("loc1", _cash, {}, {{"L1", "r1"}, {"L2", "r2"}})),
                 reparsed(cart.toPayload("loc1", _cash, {}, {{"L1", "r1"}, {"L2", "r2"}})));

        // The vase keeps its stored price of 450 and shows as price-edited.
        QCOMPARE(back.lines()[0]->unitPrice, 450.0);
        QVERIFY(back.lines()[0]->priceEdited());
        QVERIFY(back.lines()[1]->partsEdited());
        QVERIFY(back.lines()[1]->item.isService);
    }

    void restoreDropsUnknownPlainLines() {
        Cart cart;
        _fullCart(cart);
        Catalog nothing;
        Cart back;
        const RestoreResult result = back.restore(cart.toHeld(), nothing.lookup());
        QVERIFY(result.ok());
        // The vase and the card can't be found in the empty catalog and are dropped, which is not
        // an error. The bouquets carry their own stems and stay.
        QCOMPARE(result.dropped, 2);
        QCOMPARE(back.lines().size(), 2);
        QVERIFY(back.lines()[0]->isBouquet());
        QVERIFY(back.lines()[1]->isBouquet());
    }

    void restoreReplacesEverything() {
        Cart cart;
        _fullCart(cart);
        cart.setCustomTotal(4000);
        cart.setFinalTotal(3100);
        // Fields of the wrong type don't make the snapshot fail: the string '2' is read as 2, the
        // price 'x' as 0, and a group, customer or pin list of the wrong kind counts as absent.
        // The listing id makes the line a bouquet, so it needs no lookup and its variant id 'v'
        // gives way to "bouquet:L9".
        const RestoreResult result = cart.restore(json("{'lines': [{'variantId': 'v', 'listingId': 'L9', "
                                                       "'name': 'Box', 'quantity': '2', 'unitPrice': 'x',"
                                                       "            'group': 5}],"
                                                       " 'customer': 'nobody', 'groupPrices': [1], "
                                                       "'discountIsPercent': 'true', 'discountInput': '7'}"),
                                                  {});
        QVERIFY(result.ok());
        QCOMPARE(cart.customTotal(), std::optional<double>());
        QCOMPARE(cart.finalTotal(), std::optional<double>());
        QVERIFY(!cart.customer());
        QCOMPARE(cart.notes(), QString());
        QVERIFY(cart.groupPrices().isEmpty());
        QVERIFY(!cart.discountIsPercent()); // only exactly true
        QCOMPARE(cart.discountInput(), 7.0);
        QCOMPARE(cart.lines().size(), 1);
        const CartLinePtr box = cart.lines()[0];
        QCOMPARE(box->item.variantId, QStringLiteral("bouquet:L9"));
        QCOMPARE(box->quantity, 2.0);
        QCOMPARE(box->unitPrice, 0.0);
        QCOMPARE(box->group, std::optional<QString>());
        // Missing stems give an empty list, not a null one, so the line still counts as a bouquet.
        QCOMPARE(box->parts->size(), 0);
        QCOMPARE(cart.activeGroup(), std::optional<QString>());
    }

    void malformedSnapshot_data() {
        QTest::addColumn<QJsonValue>("snapshot");
        QTest::newRow("not an object") << json("[1, 2]");
        QTest::newRow("no lines") << json("{'discountInput': 5}");
        QTest::newRow("lines null") << json("{'lines': null}");
        QTest::newRow("lines not a list") << json("{'lines': {'variantId': 'v1'}}");
        // The first line is good, and so is the first stem in the last row: one bad entry after it
        // is enough to refuse everything.
        QTest::newRow("a line not an object")
            << json("{'lines': [{'variantId': 'v1', 'quantity': 1}, 'v2']}");
        QTest::newRow("stems not a list") << json("{'lines': [{'listingId': 'L1', 'parts': 'roses'}]}");
        QTest::newRow("a stem not an object")
            << json("{'lines': [{'listingId': 'L1', 'parts': [{'variantId': 'r'}, 3]}]}");
    }

    void malformedSnapshot() {
        QFETCH(QJsonValue, snapshot);
        Cart cart;
        // The cart starts full so that a restore that clears it before checking the snapshot would
        // be noticed.
        _fullCart(cart);
        const QJsonValue before = reparsed(cart.toHeld());
        Catalog catalog;
        // With v1 known to the catalog, the refusal can only come from the snapshot's form. An
        // unknown item would be dropped and the restore would still succeed.
        catalog.add(item("v1", 10));
        QSignalSpy changed(&cart, &Cart::changed);

        const RestoreResult result = cart.restore(snapshot, catalog.lookup());

        QVERIFY(!result.ok());
        QVERIFY(!result.reason.isEmpty());
        // Since nothing changed, listeners must not be told otherwise.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(reparsed(cart.toHeld()), before); // refused whole: nothing was emptied
    }
};

// No widgets are used here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSalePayload)
#include "tst_salepayload.moc"
