// The receipt panel as the cashier meets it beside the catalog: the empty cart, the menu with the
// held receipts, line rows with their steppers, stock and gone marks, groups with pinned prices,
// the price base, the discount dialog, the final total, and the compact mode on short panels.
#include "CheckoutFixture.h"

#include "core/Format.h"
#include "core/Tr.h"
#include "till/receipt/ReceiptPanel.h"
#include "trade/TillDialogs.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Expected amounts go through the same formatter and session currency as the till, so these tests
// check which amount is shown; the exact layout of money isn't fixed here.
QString _money(double v) { return formatMoney(v, Session::instance().currency()); }
QString _minus(double v) { return formatMinusMoney(v, Session::instance().currency()); }

// A missing widget gives an empty string, so a comparison with a real text fails with a message
// and doesn't crash on a null pointer.
QString _text(QWidget* w) { return w ? ut::textOf(w) : QString(); }

// The shop's "posShowHold": absent when null.
void _setShowHold(dev::DevServer& server, const QJsonValue& value) {
    // QJsonObject hands out copies, so the changed settings must go back into the organization and
    // the organization back into the store; without either step the change is lost. The row org1
    // must exist, as the result of get() is dereferenced unchecked.
    server.withData([&](dev::DevServer& s) {
        QJsonObject org = *s.get("", "organizations", "org1");
        QJsonObject settings = org.value("settings").toObject();
        // Removes the key itself, since a stored null would be a different case from a missing
        // setting.
        if (value.isNull()) settings.remove("posShowHold");
        else settings.insert("posShowHold", value);
        org.insert("settings", settings);
        return s.put("", "organizations", org);
    });
}

} // namespace

// Tests work on the real till window: they find widgets by object name, tap them, then compare the
// cart with what is shown. Menus, dialogs and rebuilt rows appear on later passes of the event
// loop, hence waitUntil or settle() before reading them. The _data slots run before init(), so
// they can't use _f.
class TestReceiptPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Runs before each test and each data row, so all start with a new window. Its height of 800
    // is well above the 640 at which the panel stops being compact. When the start fails, Qt Test
    // skips the test body.
    void init() {
        _f = std::make_unique<CheckoutFixture>();
        QVERIFY(_f->start(1200, 800));
    }
    void cleanup() { _f.reset(); }

    void emptyCartOffersOnlyTheHeldReceipts() {
        QVERIFY(_f->find("receiptEmpty"));
        QCOMPARE(_text(_f->find("receiptEmpty")), kestrova::tr("cart_empty"));
        QVERIFY(!_f->find("receiptAddGroup"));
        QVERIFY(!_f->find("receiptTotals"));
        QCOMPARE(_text(_f->find("tillPay")), kestrova::tr("pay"));
        QVERIFY(!_f->find("tillPay")->isEnabled());
        QVERIFY(!_f->find("receiptHold")->isEnabled());
        QVERIFY(!_f->find("receiptClear")->isEnabled());
        QVERIFY(_f->tap("receiptMenu"));
        // The menu opens with a delay, so the test waits for an entry that is there in any case
        // before it looks at the others.
        QVERIFY(ut::waitUntil([&] { return _menuEntry(kestrova::tr("v3_held_receipts")); }));
        QCOMPARE(_menuEntry(kestrova::tr("v3_held_receipts"))->color() == theme().colors.disabledContent, false);
        // These two entries are listed but greyed out while the cart is empty. The key is the
        // failure message, as it tells which turn of the loop went wrong.
        for (const char* key : {"hold_short", "clear"}) {
            ui::Label* entry = _menuEntry(kestrova::tr(key));
            QVERIFY2(entry, key);
            QCOMPARE(entry->color(), theme().colors.disabledContent);
        }
    }

    void heldCountOnTheMenuAndItsBadge() {
        auto* menu = static_cast<ui::IconButton*>(_f->find("receiptMenu"));
        QCOMPARE(menu->badgeText(), QString());
        // Parking a separate cart leaves the till's own cart alone, so the badge must come from
        // the store of held sales.
        Cart parked;
        parked.add(CheckoutFixture::item("v1001"));
        await(HeldSales::instance().hold(parked));
        QVERIFY(ut::waitUntil([&] { return menu->badgeText() == "1"; }));
        QVERIFY(_f->tap("receiptMenu"));
        QVERIFY(ut::waitUntil([&] { return _menuEntry(kestrova::tr("v3_held_receipts") + " (1)") != nullptr; }));
    }

    void holdFollowsTheShopSetting_data() {
        QTest::addColumn<QJsonValue>("setting");
        QTest::addColumn<bool>("offered");
        // Only an explicit false takes hold away; a shop that never stored the setting is offered
        // it like one with true.
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("true") << QJsonValue(true) << true;
    }
    void holdFollowsTheShopSetting() {
        QFETCH(QJsonValue, setting);
        QFETCH(bool, offered);
        _setShowHold(_f->app->server(), setting);
        // The shop row is read through the cache, whose re-check brings the new setting.
        QVERIFY(ut::waitUntil([&] {
            await(Store::instance().sync());
            return ReceiptPanel::holdOn() == offered;
        }));
        ut::settle();
        tillCart().add(CheckoutFixture::item("v1001"));
        // With the setting off the button is gone altogether, unlike in an empty cart, where it is
        // there but disabled. The entry for held receipts stays in the menu either way, so
        // receipts parked earlier can still be reached.
        QCOMPARE(_f->find("receiptHold") != nullptr, offered);
        QVERIFY(_f->tap("receiptMenu"));
        QVERIFY(ut::waitUntil([&] { return _menuEntry(kestrova::tr("v3_held_receipts")); }));
        QCOMPARE(_menuEntry(kestrova::tr("hold_short")) != nullptr, offered);
    }

    void stepperAndDeleteWithUndo_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("left"); // 0: the line leaves, with undo
        QTest::newRow("minus of 3") << "lineMinus" << 3.0 << 2.0;
        QTest::newRow("minus of 1") << "lineMinus" << 1.0 << 0.0;
        QTest::newRow("delete of 3") << "lineDelete" << 3.0 << 0.0;
        QTest::newRow("plus") << "linePlus" << 1.0 << 2.0;
    }
    void stepperAndDeleteWithUndo() {
        QFETCH(QString, button);
        QFETCH(double, quantity);
        QFETCH(double, left);
        Cart& cart = tillCart();
        // The line under test is put between two others, so undo has to bring it back to position
        // 1; adding it at the end would fail.
        cart.add(CheckoutFixture::item("v1017"));
        cart.add(CheckoutFixture::item("v1001"), quantity);
        cart.add(CheckoutFixture::item("v1005"));
        ut::settle();
        // The shared pointer is kept across the removal to check later that undo returns this very
        // line and not a copy.
        const CartLinePtr line = cart.lines().at(1);
        // Looks the row up anew on each call, because rows may be rebuilt after a change. It
        // starts at the title's label and climbs to the enclosing receiptLine, ending with null
        // when there is none.
        const auto row = [&] {
            QWidget* w = ut::findAllByText(_f->win.get(), line->item.title()).value(0);
            while (w && w->objectName() != "receiptLine") w = w->parentWidget();
            return w;
        };
        QVERIFY(row());
        QVERIFY(tap([&] { return named(row(), button); }));
        // A line that stays needs no undo, so no snack bar may appear and the rest of the test
        // doesn't apply.
        if (left > 0) {
            QCOMPARE(cart.lines().at(1)->quantity, left);
            QVERIFY(!tilldialogs::shownSnackBar(_f->win.get()));
            return;
        }
        QCOMPARE(cart.lines().size(), 2);
        QVERIFY(tilldialogs::shownSnackBar(_f->win.get()));
        QVERIFY(ut::findByText(_f->win.get(), line->item.title()));
        QVERIFY(tap([&] { return ut::findByText(_f->win.get(), kestrova::tr("fl_undo")); }));
        QCOMPARE(cart.lines().size(), 3);
        QCOMPARE(cart.lines().at(1), line);
        // Minus on a quantity of 1 removes the line without lowering it first, so it comes back
        // with 1 and not with 0.
        QCOMPARE(line->quantity, quantity);
    }

    void thumbnailsBelowTheDesktopWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("thumbs");
        // The two widths lie on either side of the break without fixing its exact place: any limit
        // above 950 and up to 1000 passes.
        QTest::newRow("950") << 950 << true;
        QTest::newRow("1000") << 1000 << false;
    }
    void thumbnailsBelowTheDesktopWidth() {
        QFETCH(int, width);
        QFETCH(bool, thumbs);
        _f->win->resize(width, 800);
        ut::settle();
        tillCart().add(CheckoutFixture::item("v1001"));
        ut::settle();
        QVERIFY(_f->find("receiptLine"));
        QCOMPARE(_f->find("lineThumb") != nullptr, thumbs);
    }

    void compactBelow640_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        // These rows fix the limit exactly: 639 is compact, 640 is not.
        QTest::newRow("639") << 639 << true;
        QTest::newRow("640") << 640 << false;
    }
    void compactBelow640() {
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        tillCart().add(CheckoutFixture::item("v1001"));
        // The panel gets a window of its own so that its height can be set to the pixel; the
        // height check below makes sure that no margin or minimum size has shifted it across the
        // limit.
        ut::TestWindow win(400, height);
        auto* panel = new ReceiptPanel(tillCart(), {});
        win.setContent(panel);
        win.show();
        ut::settle();
        QCOMPARE(panel->height(), height);
        QCOMPARE(panel->compact(), scrolls);
        QWidget* totals = ut::findByName(&win, "receiptTotals");
        QVERIFY(totals && totals->isVisible());
        // In compact mode the totals scroll along with the lines, otherwise they stand outside the
        // list. The pay button has to be visible in both.
        QCOMPARE(ut::findByName(&win, "receiptList")->isAncestorOf(totals), scrolls);
        QVERIFY(ut::findByName(&win, "tillPay")->isVisible());
    }

    void leftOverAndGoneMarks_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<double>("stock");   // at loc1; negative: no entry
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QString>("shown");  // the stock text; empty: none
        QTest::addColumn<bool>("red");
        QTest::newRow("3 of 10, 4 reserved") << "v1001" << 10.0 << 3.0 << false << "3" << false;
        QTest::newRow("7 of 10, 4 reserved") << "v1001" << 10.0 << 7.0 << false << "-1" << true;
        QTest::newRow("plenty left") << "v1001" << 20.0 << 3.0 << false << "" << false;
        QTest::newRow("no stock entry") << "v1001" << -1.0 << 3.0 << false << "" << false;
        QTest::newRow("a service") << "v1001" << 10.0 << 3.0 << true << "" << false;
        QTest::newRow("gone") << "v-gone" << 10.0 << 3.0 << false << "" << false;
    }
    void leftOverAndGoneMarks() {
        QFETCH(QString, variant);
        QFETCH(double, stock);
        QFETCH(double, quantity);
        QFETCH(bool, service);
        QFETCH(QString, shown);
        QFETCH(bool, red);
        // The demo orders reserve some of v1001; the stock is set so that 4 of it are free.
        await(TillData::instance().refresh());
        const double reserved = TillData::instance().reservedOf("v1001");
        // If nothing were reserved, the rows below would pass even for a panel that ignores
        // reservations.
        QVERIFY(reserved > 0);
        Item item = CheckoutFixture::item("v1001");
        // The rest of the item stays that of v1001; only its variant is one that the till will
        // find to be gone.
        item.variantId = variant;
        item.isService = service;
        item.stock.clear();
        // The real reservation is added here and taken off again by the panel, so the rows count
        // as if 4 were reserved. Stock 10 leaves 6 free: 3 in the cart show 3, and 7 show -1 in
        // red. Stock 20 leaves 16 - 3 = 13, which is enough to show nothing. A negative stock adds
        // no entry, and unknown stock has no mark.
        if (stock >= 0) item.stock.insert("loc1", stock - 4 + (variant == "v1001" ? reserved : 0));
        tillCart().add(item, quantity);
        const bool gone = variant == "v-gone";
        // The variant is found to be gone some time after it was added, so the test waits up to
        // three seconds before it looks for the mark.
        if (gone)
            QVERIFY(ut::waitUntil([&] { return TillData::instance().deadVariants().contains(variant); }, 3000));
        ut::settle();
        QCOMPARE(_f->find("lineGone") != nullptr, gone);
        auto* mark = static_cast<ui::Label*>(_f->find("lineStock"));
        QCOMPARE(mark ? mark->text() : QString(), shown.isEmpty() ? QString() : kestrova::tr("stock") + ": " + shown);
        if (mark) QCOMPARE(mark->color() == theme().colors.error, red);
    }

    void priceBaseSetAndReset() {
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001"), 2); // 24 000
        // A final total is set beforehand so that the test can see a new price base clear it.
        cart.setFinalTotal(20000);
        ut::settle();
        QCOMPARE(_text(_f->find("receiptBase")), _money(24000));
        QVERIFY(_f->tap("receiptBase"));
        // Typing the base that already applies pins nothing, so no reset is offered.
        QVERIFY(_answerAmount("24000"));
        QCOMPARE(cart.customTotal(), std::nullopt);
        QVERIFY(!_f->find("receiptBaseReset"));
        QVERIFY(_f->tap("receiptBase"));
        // Typed with a group space, as the till displays amounts, and still read as 30000. The
        // reset then shows the 24 000 it would go back to.
        QVERIFY(_answerAmount("30 000"));
        QCOMPARE(cart.customTotal(), std::optional<double>(30000));
        QCOMPARE(cart.finalTotal(), std::nullopt);
        QCOMPARE(_text(_f->find("receiptBaseReset")), groupDigits(24000.0));
        QVERIFY(_f->tap("receiptBaseReset"));
        QCOMPARE(cart.customTotal(), std::nullopt);
    }

    void discountDialog_data() {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("button");
        const double base = 24000;
        // The decimal comma is read like a point: 12.5 % of 24 000 is 3 000.
        QTest::newRow("12,5 %") << true << "12,5" << 12.5 << _minus(3000) + " (12.5%)";
        // A percentage is limited when it is stored, 150 becoming 100. An amount over the base is
        // stored as typed, 99 000, and limited where it is shown, to 24 000.
        QTest::newRow("150 %") << true << "150" << 100.0 << _minus(base) + " (100%)";
        QTest::newRow("amount") << false << "5000" << 5000.0 << _minus(5000);
        QTest::newRow("amount over the base") << false << "99 000" << 99000.0 << _minus(base);
        QTest::newRow("nothing typed") << true << "" << 0.0 << kestrova::tr("add");
    }
    void discountDialog() {
        QFETCH(bool, percent);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, button);
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001"), 2);
        ut::settle();
        QCOMPARE(_text(_f->find("receiptDiscount")), kestrova::tr("add"));
        QVERIFY(_f->tap("receiptDiscount"));
        QVERIFY(ut::waitUntil([&] { return _f->find("discountDialog"); }));
        if (!percent) {
            QWidget* mode = _f->find("discountMode");
            // The switch is one widget with two halves and starts on percent; a tap at three
            // quarters of its width lands on the amount half.
            QVERIFY(tap(mode, QPoint(mode->width() * 3 / 4, mode->height() / 2)));
        }
        _f->typeInto("discountField", typed);
        QVERIFY(_f->tap("discountOk"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("discountDialog"); }));
        QCOMPARE(cart.discountInput(), stored);
        QCOMPARE(cart.discountIsPercent(), percent);
        ut::settle();
        QCOMPARE(_text(_f->find("receiptDiscount")), button);
        if (stored >= 100 && percent) QCOMPARE(cart.computedTotal(), 0.0);
    }

    void discountResetClearsTheFinalTotal() {
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001"), 2);
        cart.setDiscount(10, true);
        cart.setFinalTotal(15000);
        ut::settle();
        QVERIFY(_f->tap("receiptDiscount"));
        QVERIFY(ut::waitUntil([&] { return _f->find("discountDialog"); }));
        // The dialog opens with the stored input, the 10 of 10 %, and not with the amount it comes
        // to.
        QCOMPARE(_f->edit("discountField")->text(), QString("10"));
        QVERIFY(_f->tap("discountReset"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("discountDialog"); }));
        QCOMPARE(cart.orderDiscount(), 0.0);
        QCOMPARE(cart.finalTotal(), std::nullopt);
    }

    void finalTotal() {
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001")); // 12 000
        ut::settle();
        QVERIFY(_f->tap("receiptTotal"));
        // Typing the total that already applies pins nothing, as with the price base.
        QVERIFY(_answerAmount("12000"));
        QCOMPARE(cart.finalTotal(), std::nullopt);
        QVERIFY(!_f->find("receiptTotalReset"));
        QVERIFY(_f->tap("receiptTotal"));
        QVERIFY(_answerAmount("10000"));
        QCOMPARE(cart.finalTotal(), std::optional<double>(10000));
        // An item added after pinning must not move the total: it stays at 10 000, on the pay
        // button too, while the reset shows the new computed sum.
        cart.add(CheckoutFixture::item("v1017"));
        ut::settle();
        QCOMPARE(cart.total(), 10000.0);
        QCOMPARE(_text(_f->find("tillPay")), kestrova::tr("pay") + " " + _money(10000));
        QCOMPARE(_text(_f->find("receiptTotalReset")), groupDigits(cart.computedTotal()));
        auto* amount = static_cast<ui::Label*>(_f->find("receiptTotalAmount"));
        QCOMPARE(amount->color(), theme().colors.accent);
        QVERIFY(_f->tap("receiptTotalReset"));
        QCOMPARE(cart.finalTotal(), std::nullopt);
    }

    void groupHeaderPriceAndActions() {
        Cart& cart = tillCart();
        cart.addGroup(kestrova::tr("fl_group"));
        // value() throws when no group is active, so this relies on addGroup having made the new
        // one active. The item added next goes into that group.
        const QString label = cart.activeGroup().value();
        cart.add(CheckoutFixture::item("v1001"), 2); // 24 000
        ut::settle();
        QVERIFY(_f->find("groupActive"));
        QCOMPARE(_text(_f->find("groupPrice")), _money(24000));
        QVERIFY(!_f->find("lineDelete")); // grouped lines leave through minus
        QVERIFY(_f->find("moveMenu"));

        QVERIFY(_f->tap("groupPrice"));
        QVERIFY(_answerAmount("20000"));
        QCOMPARE(cart.groupPrices().value(label), std::optional<double>(20000));
        // The tooltip keeps the raw sum, 2 × 12 000, so the cashier sees what a reset would bring
        // back.
        QCOMPARE(_f->find("groupPriceReset")->toolTip(), groupDigits(24000.0));
        QVERIFY(_f->tap("groupPrice"));
        QVERIFY(_answerAmount("24000")); // the raw sum unpins
        QVERIFY(!cart.groupPrices().contains(label));

        QVERIFY(_f->tap("groupRename"));
        // A name of blanks is ignored and the old label stays.
        QVERIFY(_answerText("   "));
        QCOMPARE(cart.shownGroups(), QStringList{label});

        QVERIFY(_f->tap("groupDuplicate"));
        QVERIFY(_confirm(kestrova::tr("fl_duplicate_group_q").replace("{label}", label)));
        QCOMPARE(cart.shownGroups().size(), 2);
        // The copy brings its own line, so one line becomes two. The copy comes second and is made
        // active.
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(cart.activeGroup(), cart.shownGroups().at(1));

        QVERIFY(_f->tap("groupDelete"));
        // The question names the first group, so that is the one deleted. {n} counts its lines, 1,
        // and not the quantity of 2.
        QVERIFY(_confirm(kestrova::tr("fl_delete_group_q").replace("{label}", label).replace("{n}", "1")));
        QCOMPARE(cart.shownGroups().size(), 1);
        QCOMPARE(cart.lines().size(), 1);
    }

    void groupOfFreeLinesHasNoPrice() {
        Cart& cart = tillCart();
        cart.addGroup(kestrova::tr("fl_group"));
        cart.add(CheckoutFixture::item("v1001"));
        // A group whose lines cost nothing has no sum to change, so price and reset are left out.
        // The header is checked first, to show that it is there and just lacks the price.
        cart.setUnitPrice(cart.lines().first(), 0);
        ut::settle();
        QVERIFY(_f->find("groupHeader:" + cart.activeGroup().value()));
        QVERIFY(!_f->find("groupPrice"));
        QVERIFY(!_f->find("groupPriceReset"));
        cart.addGroup(kestrova::tr("fl_group"));
        ut::settle();
        QVERIFY(_f->find("groupEmpty"));
    }

    void linePriceTypedShowsTheCatalogPrice() {
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001"));
        ut::settle();
        QVERIFY(_f->tap("lineTitle"));
        QVERIFY(_answerAmount("9000"));
        QCOMPARE(cart.lines().first()->unitPrice, 9000.0);
        // Once the typed price differs from the catalog, the 12 000 is shown beside it, while the
        // line's total follows the 9 000 typed.
        QCOMPARE(_text(_f->find("lineCatalogPrice")), _money(12000));
        QCOMPARE(_text(_f->find("lineTotal")), _money(9000));
    }

private:
    // The label of a menu entry (not of a button with the same text).
    ui::Label* _menuEntry(const QString& text) const {
        // An entry is told from other widgets with the same text by its parent, whose accessible
        // name equals the text. Null means that it isn't shown, so the call also serves as a
        // condition for waitUntil.
        for (QWidget* w : ut::findAllByText(_f->win.get(), text))
            if (auto* label = dynamic_cast<ui::Label*>(w))
                if (label->parentWidget() && label->parentWidget()->accessibleName() == text) return label;
        return nullptr;
    }
    // Answers with a bool because a failed QVERIFY in a helper would leave just the helper;
    // wrapped in QVERIFY by the caller, a false ends the test. Waiting for the field to go away
    // makes sure that the answer was accepted before the cart is read.
    bool _answerAmount(const QString& typed) const {
        if (!ut::waitUntil([&] { return _f->find("askField"); })) return false;
        _f->typeInto("askField", typed);
        if (!ut::click(_f->find("askOk"))) return false;
        if (!ut::waitUntil([&] { return !_f->find("askField"); })) return false;
        ut::settle(); // rebuilt rows show on the next pass of the event loop
        return true;
    }
    // Renaming asks through a dialog with the same field and button names, so the steps are the
    // same.
    bool _answerText(const QString& typed) const { return _answerAmount(typed); }
    bool _confirm(const QString& message) const {
        if (!ut::waitUntil([&] { return _f->find("confirmOk"); })) return false;
        // The question is compared before it is confirmed, so a dialog about another group or
        // count fails here and changes nothing.
        if (!ut::findByText(_f->win.get(), message)) return false;
        if (!ut::click(_f->find("confirmOk"))) return false;
        if (!ut::waitUntil([&] { return !_f->find("confirmOk"); })) return false;
        ut::settle();
        return true;
    }

    // Lives from init() to cleanup(); the slots that run outside that span, initTestCase and the
    // _data ones, find it empty.
    std::unique_ptr<CheckoutFixture> _f;
};

// Widgets need a QApplication, which this macro creates, unlike the guiless one that is enough for
// the plain receipt record.
QTEST_MAIN(TestReceiptPanel)
#include "tst_receiptpanel.moc"
