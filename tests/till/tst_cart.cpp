/*
 * Checks the cart's arithmetic and editing rules without a window or a server. Short texts such as
 * "2*500@A" are turned into cart calls by the helpers, and the larger tests take their inputs and
 * expected values from data tables. Prices flow from lines to group sums, which a pinned price may
 * replace, then through the discounts to the total, which can itself be overridden. Each test
 * builds its own cart, so no state passes between them. Where signals are counted, listening
 * starts after the cart has been prepared, so that only the operation under test is seen.
 */
#include "CartFixtures.h"

#include "trade/Cart.h"

#include <QMap>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace kestrova;
using namespace kestrova::testing;

// Lets an optional number travel in a QVariant, which the data columns need. The macro has to
// stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A table cell must have exactly its column's type. A bare `std::nullopt` has a type of its own
// and would not match an optional double column.
std::optional<double> none() {
    return std::nullopt;
}

// "3*1200;1*450@G": lines of quantity * price, optionally in a group; each line its own variant.
void _fill(Cart& cart, const QString& text) {
    // The counter runs over the whole text, so "2*500@A;1*300@B;1*100" gives v1 in A, v2 in B and
    // v3 in no group. Distinct variants keep the lines from merging.
    int n = 0;
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList at = part.split('@');
        const QStringList qp = at[0].split('*');
        // The cart places a new line in its active group, so the group is set before each add, and
        // cleared for a part without "@". The last part's group stays active afterwards, which
        // some tests rely on.
        cart.setActiveGroup(at.size() > 1 ? std::optional<QString>(at[1]) : std::optional<QString>());
        cart.add(item(QStringLiteral("v%1").arg(++n), qp[1].toDouble()), qp[0].toDouble());
    }
}

// "A=900;B=100": pinned group prices.
void _pin(Cart& cart, const QString& text) {
    // Call it after the lines are filled in: a further line in a pinned group changes the group's
    // sum and would drop the pin. An empty text sets no pins.
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList kv = part.split('=');
        cart.setGroupPrice(kv[0], kv[1].toDouble());
    }
}

QStringList _labels(const GroupAmounts& g) {
    return g.labels();
}

} // namespace

// Tests often keep a line's pointer before changing the cart, because removing, inserting or
// merging lines shifts the indexes.
class TestCart : public QObject {
    Q_OBJECT
private slots:
    // ---- totals ----

    void totals_data() {
        // The first seven columns are the cart's input and the other six what it must answer. The
        // names of the latter are repeated as strings in totals(), so a renamed column has to be
        // renamed there too.
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("pins");
        QTest::addColumn<double>("discountInput");
        QTest::addColumn<bool>("isPercent");
        QTest::addColumn<QString>(
            "personal"); // the customer's "personalDiscount" as JSON; empty = no customer
        QTest::addColumn<std::optional<double>>("customTotal");
        QTest::addColumn<std::optional<double>>("finalTotal");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("orderDiscount");
        QTest::addColumn<double>("personalDiscount");
        QTest::addColumn<double>("computedTotal");
        QTest::addColumn<double>("total");
        // The price base to submit: the final total with both discounts added back, else the
        // custom total, else none when neither override is set.
        QTest::addColumn<std::optional<double>>("submitted");

        // subtotal 4,050; 10 % = 405; personal 5 % of the base = 202.5 -> 203.
        QTest::newRow("worked example") << "3*1200;1*450"
                                        << "" << 10.0 << true << "5" << none() << none() << 4050.0 << 405.0
                                        << 203.0 << 3442.0 << 3442.0 << none();
        // 3,400 is what the customer pays. The discounts stay at 405 and 203, so the submitted
        // base is 3400 + 405 + 203 = 4008, from which the same discounts lead back to 3,400.
        QTest::newRow("worked example, final total 3,400")
            << "3*1200;1*450"
            << "" << 10.0 << true << "5" << none() << std::optional<double>(3400) << 4050.0 << 405.0 << 203.0
            << 3442.0 << 3400.0 << std::optional<double>(4008);
        // 350 * 57 / 100 is exactly 199.5, which rounds up; 350 * 0.57 would give 199.
        QTest::newRow("350 at 57 %") << "1*350"
                                     << "" << 57.0 << true << "" << none() << none() << 350.0 << 200.0 << 0.0
                                     << 150.0 << 150.0 << none();
        // The personal discount follows the same rounding as the order discount: exactly 199.5
        // becomes 200.
        QTest::newRow("personal 57 % of 350") << "1*350"
                                              << "" << 0.0 << false << "57" << none() << none() << 350.0
                                              << 0.0 << 200.0 << 150.0 << 150.0 << none();
        QTest::newRow("personal without order discount")
            << "2*500"
            << "" << 0.0 << false << "15" << none() << none() << 1000.0 << 0.0 << 150.0 << 850.0 << 850.0
            << none();
        // A percentage that arrives as a string counts like a number: 7 % of 1,000 is 70.
        QTest::newRow("personal percent sent as text") << "2*500"
                                                       << "" << 0.0 << false << "'7'" << none() << none()
                                                       << 1000.0 << 0.0 << 70.0 << 930.0 << 930.0 << none();
        // 10 % of 1,000 would be 100, but the order discount leaves only 50, so the personal
        // discount stops there and the total ends at 0 instead of going negative.
        QTest::newRow("personal capped by what the order discount left")
            << "1*1000"
            << "" << 950.0 << false << "10" << none() << none() << 1000.0 << 950.0 << 50.0 << 0.0 << 0.0
            << none();
        // The personal percentage is taken from the full base, not from what the order discount
        // left: 10 % of 1,000 is 100, where 10 % of 900 would be 90.
        QTest::newRow("personal on a base with an amount discount")
            << "1*1000"
            << "" << 100.0 << false << "10" << none() << none() << 1000.0 << 100.0 << 100.0 << 800.0 << 800.0
            << none();
        // The order discount is capped at the base, 4,050 instead of 6,075, which leaves nothing
        // for the personal 5 %.
        QTest::newRow("150 % takes the whole base, personal nothing")
            << "3*1200;1*450"
            << "" << 150.0 << true << "5" << none() << none() << 4050.0 << 4050.0 << 0.0 << 0.0 << 0.0
            << none();
        // An amount has the same cap as a percentage: 5,000 shrinks to the base of 4,050.
        QTest::newRow("amount above the base") << "3*1200;1*450"
                                               << "" << 5000.0 << false << "" << none() << none() << 4050.0
                                               << 4050.0 << 0.0 << 0.0 << 0.0 << none();
        QTest::newRow("amount rounded half away from zero")
            << "1*1000"
            << "" << 100.5 << false << "" << none() << none() << 1000.0 << 101.0 << 0.0 << 899.0 << 899.0
            << none();
        QTest::newRow("groups without pins") << "2*500@A;1*300@B;1*100"
                                             << "" << 0.0 << false << "" << none() << none() << 1400.0 << 0.0
                                             << 0.0 << 1400.0 << 1400.0 << none();
        // Group A's lines come to 1,000 but count as 900, so the subtotal is 900 + 300 + 100.
        QTest::newRow("pinned group counts at its pin") << "2*500@A;1*300@B;1*100"
                                                        << "A=900" << 0.0 << false << "" << none() << none()
                                                        << 1300.0 << 0.0 << 0.0 << 1300.0 << 1300.0 << none();
        // A pin of 0 is a real price, not a missing one: 900 + 0 + 100 = 1,000, and the 10 % is
        // taken from that.
        QTest::newRow("pins on both groups, percent of the pinned base")
            << "2*500@A;1*300@B;1*100"
            << "A=900;B=0" << 10.0 << true << "" << none() << none() << 1000.0 << 100.0 << 0.0 << 900.0
            << 900.0 << none();
        QTest::newRow("pin of a label no line bears does not count")
            << "2*500@A;1*100"
            << "Z=5000" << 0.0 << false << "" << none() << none() << 1100.0 << 0.0 << 0.0 << 1100.0 << 1100.0
            << none();
        // The custom total replaces the base for the discount, 10 % of 3,000, while the subtotal
        // goes on reporting the sum of the lines, 4,050.
        QTest::newRow("price base with a discount")
            << "3*1200;1*450"
            << "" << 10.0 << true << "" << std::optional<double>(3000) << none() << 4050.0 << 300.0 << 0.0
            << 2700.0 << 2700.0 << std::optional<double>(3000);
        // A final total may also raise the price. With no discount to add back, 1,200 is submitted
        // as it is.
        QTest::newRow("final total above the computed total")
            << "1*1000"
            << "" << 0.0 << false << "" << none() << std::optional<double>(1200) << 1000.0 << 0.0 << 0.0
            << 1000.0 << 1200.0 << std::optional<double>(1200);
        // 800 plus the discount of 100 gives a submitted base of 900.
        QTest::newRow("final total below the computed total")
            << "1*1000"
            << "" << 10.0 << true << "" << none() << std::optional<double>(800) << 1000.0 << 100.0 << 0.0
            << 900.0 << 800.0 << std::optional<double>(900);
        // A final total of 0 is an override in its own right and must not be taken for "not set".
        QTest::newRow("final total zero")
            << "1*1000"
            << "" << 0.0 << false << "" << none() << std::optional<double>(0) << 1000.0 << 0.0 << 0.0
            << 1000.0 << 0.0 << std::optional<double>(0);
        // Line sums are not rounded; only the discount is.
        QTest::newRow("fractional quantities") << "0.5*1999;1.25*80"
                                               << "" << 10.0 << true << "" << none() << none() << 1099.5
                                               << 110.0 << 0.0 << 989.5 << 989.5 << none();
        // 2.5 * 3 is 7.5, and 10 % of it, 0.75, rounds to 1. The half in the base remains in the
        // total of 6.5.
        QTest::newRow("fractional quantity, discount half rounds up")
            << "2.5*3"
            << "" << 10.0 << true << "" << none() << none() << 7.5 << 1.0 << 0.0 << 6.5 << 6.5 << none();
        // The lines of A come to 300 and are pinned at 250. With the loose 50 the base is 300
        // again, and 3 % of it is 9.
        QTest::newRow("fractional group sum under a pin")
            << "0.75*400@A;1*50"
            << "A=250" << 0.0 << false << "3" << none() << none() << 300.0 << 0.0 << 9.0 << 291.0 << 291.0
            << none();
    }

    void totals() {
        QFETCH(QString, lines);
        QFETCH(QString, pins);
        QFETCH(double, discountInput);
        QFETCH(bool, isPercent);
        QFETCH(QString, personal);
        QFETCH(std::optional<double>, customTotal);
        QFETCH(std::optional<double>, finalTotal);

        Cart cart;
        _fill(cart, lines);
        _pin(cart, pins);
        cart.setDiscount(discountInput, isPercent);
        // A row without a percentage gets no customer at all, rather than one with a discount of
        // 0.
        if (!personal.isEmpty())
            cart.setCustomer(
                QJsonObject{{"id", "c1"}, {"personalDiscount", json(personal.toUtf8().constData())}});
        cart.setCustomTotal(customTotal);
        // The final total comes last, because setting the discount or the custom total clears it.
        cart.setFinalTotal(finalTotal);

        // QTEST compares with the value in the named column of the current row.
        QTEST(cart.subtotal(), "subtotal");
        QTEST(cart.orderDiscount(), "orderDiscount");
        QTEST(cart.personalDiscount(), "personalDiscount");
        QCOMPARE(cart.discount(), cart.orderDiscount() + cart.personalDiscount());
        QTEST(cart.computedTotal(), "computedTotal");
        QTEST(cart.total(), "total");
        QTEST(cart.submittedCustomTotal(), "submitted");
    }

    // An override that says what the cart would say anyway is not stored, so nothing is submitted
    // for it.
    void overridesEqualToTheirValueAreNone() {
        Cart cart;
        _fill(cart, "3*1200;1*450");
        cart.setDiscount(10, true);
        cart.setFinalTotal(3000);
        // Though this value is itself discarded, the call still clears the final total of 3,000
        // set above.
        cart.setCustomTotal(4050); // equal to the subtotal
        QCOMPARE(cart.customTotal(), none());
        QCOMPARE(cart.finalTotal(), none()); // any price base change clears the final total
        // 4,050 less 10 % is 3,645.
        cart.setFinalTotal(3645);            // equal to the computed total
        QCOMPARE(cart.finalTotal(), none());
        QCOMPARE(cart.submittedCustomTotal(), none());

        // A negative base is raised to 0. That differs from the subtotal of 4,050, so it is kept
        // as an override.
        cart.setCustomTotal(-10);
        QCOMPARE(cart.customTotal(), std::optional<double>(0));
        cart.setFinalTotal(-10);
        QCOMPARE(cart.finalTotal(), std::optional<double>(0));
        // A negative discount is stored as 0, and the call clears the final total like any other
        // change of the discount.
        cart.setDiscount(-5, false);
        QCOMPARE(cart.discountInput(), 0.0);
        QCOMPARE(cart.finalTotal(), none());
    }

    // Unlike a change of discount or price base, a change of lines leaves the overrides alone: the
    // lines grow from 1,500 to 3,800, yet the total stays at 999.
    void lineChangesKeepOverrides() {
        Cart cart;
        _fill(cart, "1*1000;1*500");
        cart.setDiscount(10, true);
        cart.setCustomTotal(1200);
        cart.setFinalTotal(999);
        cart.add(item("v9", 300));
        cart.setQty(cart.lines()[0], 3);
        QCOMPARE(cart.customTotal(), std::optional<double>(1200));
        QCOMPARE(cart.finalTotal(), std::optional<double>(999));
        QCOMPARE(cart.total(), 999.0);
        QCOMPARE(cart.discountInput(), 10.0);
    }

    // ---- lines ----

    void addMerges() {
        Cart cart;
        const Item rose = item("rose", 150);
        cart.add(rose);
        cart.setUnitPrice(cart.lines()[0], 120);
        // Lines merge by variant and group. The unit price takes no part in that, so the edited
        // price of 120 stays and the quantity becomes 2.
        cart.add(rose); // an edited price still merges
        QCOMPARE(cart.lines().size(), 1);
        QCOMPARE(cart.lines()[0]->quantity, 2.0);
        QVERIFY(cart.lines()[0]->priceEdited());

        // The same variant in another group gets its own line, and it starts from the item's price
        // of 150, not from the 120 typed on the first line.
        cart.setActiveGroup(QStringLiteral("G"));
        cart.add(rose, 0.5);
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(cart.lines()[1]->group, std::optional<QString>("G"));
        QCOMPARE(cart.lines()[1]->unitPrice, 150.0);

        // A bouquet whose stem is that rose stays its own line, and so does the plain rose.
        cart.addBouquet(roseListing());
        // G is still active, so this rose joins the line with 0.5 and makes it 1.5.
        cart.add(rose);
        QCOMPARE(cart.lines().size(), 3);
        QCOMPARE(cart.lines()[1]->quantity, 1.5);
        // The count adds up quantities, fractions included. A bouquet counts as one, whatever the
        // number of its stems.
        QCOMPARE(cart.count(), 2.0 + 1.5 + 1.0);
        QVERIFY(cart.hasBouquets());
    }

    // When the last line goes, whatever priced the old sale goes with it, while the customer and
    // the notes stay. Only clear() drops those two as well.
    void emptyingResetsKnobs() {
        Cart cart;
        (void)cart.restore(json("{'lines': [], 'notes': 'call first'}"), {});
        _fill(cart, "2*500@G");
        cart.setGroupPrice("G", 900);
        cart.setDiscount(5, true);
        cart.setCustomTotal(800);
        cart.setFinalTotal(700);
        cart.setCustomer(QJsonObject{{"id", "c1"}});
        QSignalSpy dropped(&cart, &Cart::pinsDropped);
        QSignalSpy changed(&cart, &Cart::changed);

        // Setting a quantity of 0 removes the line. It is the only one, so this empties the cart.
        cart.setQty(cart.lines()[0], 0);

        QVERIFY(cart.isEmpty());
        QCOMPARE(cart.discountInput(), 0.0);
        QCOMPARE(cart.discountIsPercent(), false);
        QCOMPARE(cart.customTotal(), none());
        QCOMPARE(cart.finalTotal(), none());
        QCOMPARE(cart.activeGroup(), std::optional<QString>());
        QVERIFY(cart.groupPrices().isEmpty());
        QCOMPARE(cart.customer()->value("id").toString(), QStringLiteral("c1"));
        QCOMPARE(cart.notes(), QStringLiteral("call first"));
        // Removal and reset together make one notification.
        QCOMPARE(changed.count(), 1);
        // G's pin disappears in the reset but is not reported as dropped, so listeners have
        // nothing to offer for restoring.
        QCOMPARE(dropped.count(), 0);

        cart.clear();
        QVERIFY(!cart.customer());
        QCOMPARE(cart.notes(), QString());
    }

    // Inserting is what an undo does with a removed line. A position out of range is moved to the
    // nearest end: -3 becomes the front, 99 the back.
    void insertLineClampsAndUndoes() {
        Cart cart;
        _fill(cart, "1*100;1*200");
        const CartLinePtr first = cart.lines()[0];
        cart.setQty(first, 0);
        cart.insertLine(-3, first);
        QCOMPARE(cart.lines()[0], first);
        cart.insertLine(1, first); // already in the cart: no second copy
        QCOMPARE(cart.lines().size(), 2);
        const CartLinePtr second = cart.lines()[1];
        cart.setQty(second, 0);
        cart.insertLine(99, second);
        QCOMPARE(cart.lines()[1], second);
    }

    // Both carts hold a line of v1 at 100, so only the object itself tells them apart. A line of
    // another cart is neither changed nor reported.
    void foreignLineIsIgnored() {
        Cart cart, other;
        _fill(cart, "1*100");
        _fill(other, "1*100");
        QSignalSpy changed(&cart, &Cart::changed);
        cart.setQty(other.lines()[0], 0);
        cart.setUnitPrice(other.lines()[0], 5);
        QCOMPARE(cart.lines().size(), 1);
        QCOMPARE(other.lines()[0]->unitPrice, 100.0);
        QCOMPARE(changed.count(), 0);
    }

    // ---- pinned group prices ----

    void pinDroppedAndRestored() {
        // The base goes from 900 + 300 to 1500 + 300 as the pin falls, and back to 1,200 once the
        // pin is restored.
        Cart cart;
        _fill(cart, "2*500@G;1*300");
        cart.setGroupPrice("G", 900);
        QCOMPARE(cart.subtotal(), 1200.0);

        // Both signals write into one list, because separate spies would count them without
        // showing which came first. Listeners hear of the change before the dropped pins.
        QStringList order;
        connect(&cart, &Cart::changed, this, [&] { order << "changed"; });
        connect(&cart, &Cart::pinsDropped, this, [&](const GroupAmounts& d) {
            order << "dropped";
            QCOMPARE(d.entries(), (QList<GroupAmounts::Entry>{{"G", 900}}));
        });
        cart.setQty(cart.lines()[0], 3);
        QCOMPARE(order, (QStringList{"changed", "dropped"}));
        QCOMPARE(cart.subtotal(), 1800.0);
        QVERIFY(!cart.groupPrices().contains("G"));

        GroupAmounts pins;
        pins.insert("G", 900);
        cart.restorePins(pins);
        QCOMPARE(cart.subtotal(), 1200.0);
    }

    // Which pins a change drops: those of groups that had lines before and after with another sum.
    void pinDropRule_data() {
        // The operation names are matched literally in pinDropRule(). A name no branch there knows
        // would change nothing, so keep the two in step.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("pinsLeft");

        QTest::newRow("ungrouped line changes")
            << "qty ungrouped" << QStringList{} << QStringList{"A", "B", "Z"};
        QTest::newRow("other group changes") << "qty B" << QStringList{"B"} << QStringList{"A", "Z"};
        QTest::newRow("unit price in a group") << "price A" << QStringList{"A"} << QStringList{"B", "Z"};
        QTest::newRow("same unit price again")
            << "same price A" << QStringList{} << QStringList{"A", "B", "Z"};
        // B has no lines afterwards, so there is no new sum to compare and its pin waits for the
        // group to return.
        QTest::newRow("last line of a group leaves")
            << "remove B" << QStringList{} << QStringList{"A", "B", "Z"};
        // A loses 1,000 and B gains it. Both groups have lines before and after, so both pins fall
        // in one report.
        QTest::newRow("line moved between groups")
            << "move A to B" << QStringList{"A", "B"} << QStringList{"Z"};
        QTest::newRow("line inserted into a group")
            << "insert into A" << QStringList{"A"} << QStringList{"B", "Z"};
        // Z had no lines before, so the first one does not count as a changed sum and the pin
        // applies to it at once.
        QTest::newRow("group filled again") << "fill Z" << QStringList{} << QStringList{"A", "B", "Z"};
        // Deleting a group takes its pin along on purpose, so the pin is gone without being
        // reported.
        QTest::newRow("group deleted") << "delete A" << QStringList{} << QStringList{"B", "Z"};
        QTest::newRow("stem edited in a group") << "stem A" << QStringList{"A"} << QStringList{"B", "Z"};
    }

    void pinDropRule() {
        QFETCH(QString, operation);
        Cart cart;
        _fill(cart, "2*500@A;1*300@B;1*100");
        // The last part of the text has no group and left none active, so A is chosen again for
        // the bouquet to land there.
        cart.setActiveGroup(QStringLiteral("A"));
        cart.addBouquet(roseListing());
        cart.setGroupPrice("A", 3000);
        cart.setGroupPrice("B", 250);
        cart.setGroupPrice("Z", 77); // a label without lines
        QList<GroupAmounts> reports;
        connect(&cart, &Cart::pinsDropped, this, [&](const GroupAmounts& d) { reports << d; });

        const CartLinePtr a = cart.lines()[0];
        const CartLinePtr b = cart.lines()[1];
        const CartLinePtr loose = cart.lines()[2];
        const CartLinePtr bouquet = cart.lines()[3];
        if (operation == "qty ungrouped") cart.setQty(loose, 4);
        if (operation == "qty B") cart.setQty(b, 2);
        if (operation == "price A") cart.setUnitPrice(a, 450);
        // 500 is the price the line already has, so A's sum stays the same.
        if (operation == "same price A") cart.setUnitPrice(a, 500);
        if (operation == "remove B") cart.setQty(b, 0);
        if (operation == "move A to B") cart.moveLine(a, "B");
        if (operation == "insert into A") {
            // The line is built by hand, since insertLine() takes a finished line with its group
            // set, while add() would use the active group.
            auto line = std::make_shared<CartLine>();
            line->item = item("x", 10);
            line->unitPrice = 10;
            line->group = "A";
            cart.insertLine(0, line);
        }
        if (operation == "fill Z") {
            cart.setActiveGroup(QStringLiteral("Z"));
            cart.add(item("z", 40));
        }
        if (operation == "delete A") cart.deleteGroup("A");
        // One more stem reprices the bouquet, which changes the sum of the group it stands in.
        if (operation == "stem A") cart.setPartQty(bouquet, 0, 6);

        QFETCH(QStringList, dropped);
        // When no pin falls there must be no signal at all, not one with an empty list.
        if (dropped.isEmpty()) {
            QCOMPARE(reports.size(), 0);
        } else {
            QCOMPARE(reports.size(), 1);
            QCOMPARE(_labels(reports[0]), dropped);
        }
        QTEST(cart.groupPrices().labels(), "pinsLeft");
    }

    // The loose line at 100 matters here: without it, removing the only line of G would empty the
    // cart and reset the pins.
    void pinOutlivesItsLastLine() {
        Cart cart;
        _fill(cart, "1*1000@G;1*100");
        cart.setGroupPrice("G", 800);
        cart.setQty(cart.lines()[0], 0);
        QCOMPARE(cart.groupPrices().value("G"), std::optional<double>(800));
        QCOMPARE(cart.subtotal(), 100.0);
        cart.setActiveGroup(QStringLiteral("G"));
        cart.add(item("v7", 5000));
        // The line of 5,000 counts as 800, plus the loose 100.
        QCOMPARE(cart.subtotal(), 900.0); // the group sells at its old pin again
    }

    // ---- groups ----

    void addGroup() {
        Cart cart;
        cart.addGroup("Group");
        QCOMPARE(cart.activeGroup(), std::optional<QString>("Group 1"));
        // While the cart is empty, the active group is not shown; it appears with its first line.
        QVERIFY(cart.shownGroups().isEmpty());
        cart.add(item("a", 10));
        QCOMPARE(cart.shownGroups(), QStringList{"Group 1"});

        Cart loose;
        _fill(loose, "1*10;1*20;1*30");
        loose.addGroup("Group");
        // Existing loose lines are gathered into the first group, and a second, still empty one
        // becomes active for what follows.
        for (const CartLinePtr& l : loose.lines())
            QCOMPARE(l->group, std::optional<QString>("Group 1"));
        QCOMPARE(loose.activeGroup(), std::optional<QString>("Group 2"));
        // An active group without lines is shown here, because another group already has some.
        QCOMPARE(loose.shownGroups(), (QStringList{"Group 1", "Group 2"}));
        loose.add(item("d", 40));
        // The new item went into Group 2, so no line is loose any more, and this call only opens
        // the next group.
        loose.addGroup("Group");
        QCOMPARE(loose.activeGroup(), std::optional<QString>("Group 3"));
    }

    // The label is trimmed. A blank one, or one that trims to the old label, changes nothing and
    // notifies nobody.
    void renameGroup() {
        Cart cart;
        _fill(cart, "1*10@A;1*20@B");
        cart.setGroupPrice("A", 5);
        cart.setGroupPrice("B", 15);
        cart.setActiveGroup(QStringLiteral("A"));
        QSignalSpy changed(&cart, &Cart::changed);
        cart.renameGroup("A", "  ");
        cart.renameGroup("A", " A ");
        QCOMPARE(changed.count(), 0);

        cart.renameGroup("A", "  Roses ");
        QCOMPARE(cart.groups(), (QStringList{"Roses", "B"}));
        QCOMPARE(cart.activeGroup(), std::optional<QString>("Roses"));
        QCOMPARE(cart.groupPrices().value("Roses"), std::optional<double>(5));
        QVERIFY(!cart.groupPrices().contains("A"));

        // The pin of the renamed group wins: B had 15 and now carries the 5 that came with Roses.
        cart.renameGroup("Roses", "B"); // merges the groups' lines, keeps both lines
        QCOMPARE(cart.groups(), QStringList{"B"});
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(cart.groupPrices().value("B"), std::optional<double>(5));
        // Counts only the two renames that took effect.
        QCOMPARE(changed.count(), 2);
    }

    void deleteGroup() {
        Cart cart;
        _fill(cart, "1*10@A;1*20@B;1*30@C");
        cart.setActiveGroup(QStringLiteral("C"));
        cart.setGroupPrice("C", 5);
        // Deleting the active group makes the last remaining one active. Deleting A further down
        // leaves B active, since B was not the one deleted.
        cart.deleteGroup("C");
        QCOMPARE(cart.groups(), (QStringList{"A", "B"}));
        QCOMPARE(cart.activeGroup(), std::optional<QString>("B"));
        QVERIFY(!cart.groupPrices().contains("C"));
        cart.deleteGroup("A");
        QCOMPARE(cart.activeGroup(), std::optional<QString>("B"));
    }

    void moveLine() {
        Cart cart;
        const Item rose = item("rose", 150);
        cart.setActiveGroup(QStringLiteral("A"));
        cart.add(rose, 2);
        cart.setActiveGroup(QStringLiteral("B"));
        cart.add(rose, 3);
        cart.addBouquet(roseListing());
        QSignalSpy changed(&cart, &Cart::changed);

        cart.moveLine(cart.lines()[0], "A"); // already there
        QCOMPARE(changed.count(), 0);
        // Three roses join the two in A, and the emptied line disappears, which moves the bouquet
        // to index 1.
        cart.moveLine(cart.lines()[1], "A"); // same variant: merged
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(cart.lines()[0]->quantity, 5.0);

        cart.moveLine(cart.lines()[1], "A"); // a bouquet line never merges
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(cart.lines()[1]->group, std::optional<QString>("A"));

        changed.clear();
        cart.moveLineToNewGroup(cart.lines()[1], "Group");
        // The number does not start at 1 when other groups exist: A has lines, so the new label is
        // "Group 2" although there is no "Group 1".
        QCOMPARE(cart.lines()[1]->group, std::optional<QString>("Group 2"));
        QCOMPARE(cart.activeGroup(), std::optional<QString>("Group 2"));
        // The spy was cleared just before, so both notifications come from this single call; a
        // listener runs twice for it.
        QCOMPARE(changed.count(), 2);
    }

    void duplicateGroup() {
        Cart cart;
        cart.setActiveGroup(QStringLiteral("G"));
        cart.addBouquet(roseListing());
        cart.add(item("fern", 40), 2);
        cart.setGroupPrice("G", 1900);
        cart.duplicateGroup("G", "copy");
        cart.duplicateGroup("G", "copy");
        // The second copy finds "G (copy)" taken and gets a number, starting at 2.
        QCOMPARE(cart.groups(), (QStringList{"G", "G (copy)", "G (copy 2)"}));
        QCOMPARE(cart.activeGroup(), std::optional<QString>("G (copy 2)"));
        QCOMPARE(cart.groupPrices().value("G (copy)"), std::optional<double>(1900));
        QCOMPARE(cart.groupPrices().value("G (copy 2)"), std::optional<double>(1900));
        QCOMPARE(cart.lines().size(), 6);
        // Each copy takes over the pin, so every group counts 1,900 whatever its lines come to.
        QCOMPARE(cart.subtotal(), 3 * 1900.0);

        // A copy's stems are its own.
        cart.setPartQty(cart.lines()[2], 0, 9);
        // Index 0 is the original bouquet and index 2 its first copy. Shared stems would show 9 in
        // both.
        QCOMPARE(cart.lines()[0]->parts->at(0).quantity, 5.0);
        QCOMPARE(cart.lines()[2]->parts->at(0).quantity, 9.0);

        QSignalSpy changed(&cart, &Cart::changed);
        cart.duplicateGroup("nothing", "copy");
        QCOMPARE(changed.count(), 0);
    }

    // No line bears "G (c)", but it is the active label and so counts as taken. Otherwise the copy
    // would fall into the group the cashier has just opened.
    void duplicateAvoidsTheActiveLabel() {
        Cart cart;
        _fill(cart, "1*10@G");
        cart.setActiveGroup(QStringLiteral("G (c)"));
        cart.duplicateGroup("G", "c");
        QCOMPARE(cart.groups(), (QStringList{"G", "G (c 2)"}));
    }

    // ---- bouquets ----

    void addBouquet() {
        Cart cart;
        QJsonObject listing = roseListing();
        listing.insert("id", 41);        // ids may come as numbers
        listing.insert("price", "2000"); // and prices as text
        cart.addBouquet(listing);
        // A listing stands for a bouquet already made up, so adding it again neither merges nor
        // adds a line.
        cart.addBouquet(listing); // at most once
        QCOMPARE(cart.lines().size(), 1);
        const CartLinePtr line = cart.lines()[0];
        QCOMPARE(line->listingId, std::optional<QString>("41"));
        // The prefix keeps a listing's id apart from the variant ids of ordinary items.
        QCOMPARE(line->item.variantId, QStringLiteral("bouquet:41"));
        QCOMPARE(line->item.productId, QStringLiteral("41"));
        QCOMPARE(line->item.name, QStringLiteral("Spring"));
        QCOMPARE(line->item.imageUrl, QStringLiteral("/img/spring.jpg"));
        QVERIFY(line->item.isService);
        QCOMPARE(line->unitPrice, 2000.0);
        QVERIFY(!line->priceEdited());
        QVERIFY(!line->partsEdited());

        const BouquetPart& rose = line->parts->at(0);
        QCOMPARE(rose.title(), QStringLiteral("Rose, Red"));
        QCOMPARE(rose.quantity, 5.0);
        // The original quantity is kept beside the current one, so that later edits can be told
        // from the listing's composition.
        QCOMPARE(rose.originalQty, 5.0);
        QCOMPARE(rose.unitPrice, 150.0);
        QCOMPARE(rose.imageUrl, std::optional<QString>("/img/rose.jpg"));
        QCOMPARE(line->parts->at(1).title(), QStringLiteral("Tulip"));
        QCOMPARE(line->parts->at(1).variantName, std::optional<QString>());
    }

    // Every stem edit sets the bouquet's price to the sum of its stems, replacing the listing's
    // price.
    void stemEditsReprice() {
        Cart cart;
        cart.addBouquet(roseListing());
        const CartLinePtr line = cart.lines()[0];

        cart.setPartQty(line, 1, 0); // tulips out: 5 x 150
        QCOMPARE(line->unitPrice, 750.0);
        QCOMPARE(line->parts->size(), 2);
        QVERIFY(line->partsEdited());

        cart.setPartQty(line, 0, -2); // clamped to 0
        QCOMPARE(line->parts->at(0).quantity, 0.0);
        QCOMPARE(line->unitPrice, 0.0);

        // The roses are brought back first, since with a quantity of 0 no stem price could show in
        // the line's price.
        cart.setPartQty(line, 0, 5);
        cart.setPartPrice(line, 0, -1);
        QCOMPARE(line->parts->at(0).unitPrice, 0.0);
        cart.setPartPrice(line, 0, 160);
        QCOMPARE(line->unitPrice, 800.0);

        // The tulip returns from 0 to 1 at its own price of 100, not at the item's 90: 800 + 100 =
        // 900.
        cart.addPart(line, item("tulip", 90)); // existing stem: one more
        QCOMPARE(line->parts->at(1).quantity, 1.0);
        QCOMPARE(line->unitPrice, 900.0);
        cart.addPart(line, item("fern", 25, "Fern", "Green")); // a new stem
        QCOMPARE(line->parts->size(), 3);
        // An original quantity of 0 marks a stem that was not in the listing.
        QCOMPARE(line->parts->at(2).originalQty, 0.0);
        QCOMPARE(line->parts->at(2).title(), QStringLiteral("Fern, Green"));
        QCOMPARE(line->unitPrice, 925.0);

        // Plain lines have no stems to add.
        cart.add(item("v", 10));
        cart.addPart(cart.lines()[1], item("fern", 25));
        QVERIFY(!cart.lines()[1]->parts);
        QCOMPARE(cart.lines()[1]->unitPrice, 10.0);
    }

    // Each operation of the cart tells its listeners once: the receipt and the autosave follow
    // that one notification. A row names what its cart holds first (prepared before listening)
    // and the operation.
    void everyOperationNotifiesOnce_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("notifications");
        // Rows come from the keys of the operation table, so an entry added there is tested
        // without touching this function.
        for (const QString& name : _operations().keys())
            QTest::newRow(qPrintable(name)) << name << 1;
    }
    void everyOperationNotifiesOnce() {
        QFETCH(QString, operation);
        QFETCH(int, notifications);
        const CartOperation op = _operations().value(operation);
        Cart cart;
        _fill(cart, "1*10@A;1*20");
        cart.addBouquet(roseListing());
        if (op.prepare) op.prepare(cart);
        // The spy starts after the preparation, whose own notifications would otherwise be
        // counted.
        QSignalSpy changed(&cart, &Cart::changed);
        op.run(cart);
        QCOMPARE(changed.count(), notifications);
    }

private:
    // The cart of each row holds "1*10@A;1*20" and a rose bouquet: line 0 in group A, line 2 the
    // bouquet.
    struct CartOperation {
        // May be empty, in which case the test skips it. `run` is called without a check and must
        // be set.
        std::function<void(Cart&)> prepare;
        std::function<void(Cart&)> run;
    };
    static QMap<QString, CartOperation> _operations() {
        // Moves the line of A into a new group C, for operations that need a group with a line in
        // it.
        const auto toC = [](Cart& c) { c.moveLine(c.lines()[0], "C"); };
        return {
            {"add", {{}, [](Cart& c) { c.add(item("n", 1)); }}},
            {"setQty", {{}, [](Cart& c) { c.setQty(c.lines()[0], 2); }}},
            {"setUnitPrice", {{}, [](Cart& c) { c.setUnitPrice(c.lines()[0], 11); }}},
            {"addPart", {{}, [](Cart& c) { c.addPart(c.lines()[2], item("fern", 25)); }}},
            {"setPartQty", {{}, [](Cart& c) { c.setPartQty(c.lines()[2], 0, 3); }}},
            {"setPartPrice", {{}, [](Cart& c) { c.setPartPrice(c.lines()[2], 0, 3); }}},
            {"moveLine", {{}, [](Cart& c) { c.moveLine(c.lines()[0], "B"); }}},
            {"addGroup", {{}, [](Cart& c) { c.addGroup("G"); }}},
            {"setCustomer", {{}, [](Cart& c) { c.setCustomer(QJsonObject{}); }}},
            {"setDiscount", {{}, [](Cart& c) { c.setDiscount(1, false); }}},
            {"setCustomTotal", {{}, [](Cart& c) { c.setCustomTotal(7); }}},
            {"setFinalTotal", {{}, [](Cart& c) { c.setFinalTotal(6); }}},
            {"setActiveGroup", {[](Cart& c) { c.addGroup("G"); },
                                [](Cart& c) { c.setActiveGroup(std::optional<QString>()); }}},
            {"renameGroup", {toC, [](Cart& c) { c.renameGroup("C", "D"); }}},
            {"setGroupPrice", {toC, [](Cart& c) { c.setGroupPrice("C", 3); }}},
            {"duplicateGroup", {toC, [](Cart& c) { c.duplicateGroup("C", "copy"); }}},
            {"restorePins", {[toC](Cart& c) {
                                 // C gets a line and a pin beforehand. The operation then restores
                                 // an empty set of pins, and that too must notify once.
                                 toC(c);
                                 c.setGroupPrice("C", 3);
                             },
                             [](Cart& c) { c.restorePins({}); }}},
            {"deleteGroup", {toC, [](Cart& c) { c.deleteGroup("C"); }}},
            {"clear", {{}, [](Cart& c) { c.clear(); }}},
        };
    }
};

// The cart needs no widgets, so a plain core application without a display is enough.
QTEST_GUILESS_MAIN(TestCart)
#include "tst_cart.moc"
