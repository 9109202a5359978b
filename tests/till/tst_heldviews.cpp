// The till's views of parked receipts against the development server: holding the cart under a
// label and notes, taking a receipt back from the list (the cart parked first), and the page whose
// draft edits stay on the page until the receipt is continued at the till.
#include "../core/tst_store_support.h"
#include "CartFixtures.h"

#include "core/Format.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/kit/Toolbar.h"
#include "till/HeldSales.h"
#include "till/held/HeldReceiptsPage.h"
#include "till/held/HeldViews.h"
#include "trade/Cart.h"
#include "trade/TillData.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// Uses the session's currency, so an expected amount is formatted for whoever is signed in and no
// currency is written into a test.
QString _money(double v) {
    return formatMoney(v, Session::instance().currency());
}

// The texts of the labels named `name` under `root`, in the order of the widget tree.
QStringList _texts(const QWidget* root, const QString& name) {
    QStringList out;
    // Hidden widgets are left out, and Qt counts a widget as hidden when an ancestor is. An empty
    // result therefore means that nothing of that name can be seen, not that no such widget
    // exists.
    for (const QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisible()) out << t::textOf(w);
    return out;
}

// Same filter as _texts, but returns the widgets themselves for clicking and state checks. The
// views may rebuild their rows after a change, so the tests query again after a click instead of
// keeping an old list.
QList<QWidget*> _visible(const QWidget* root, const QString& name) {
    QList<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisible()) out << w;
    return out;
}

} // namespace

// Tests for the held receipt views. init() and cleanup() run around every data row, so no row sees
// another's cart or held receipts. A test that needs widgets calls _show() first, because _open()
// and the checks on _nav rely on the navigator made there.
class TestHeldViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        // These two are reached through statics and outlive a single test, so what an earlier row
        // left in them has to go before signing in.
        HeldSales::resetForTests();
        TillData::resetForTests();
        _f->signIn();
        setLanguage(QStringLiteral("en"));
        await(Store::instance().sync());
        // The tests dereference byVariant() for these two variants without checking. A failure
        // here makes Qt Test skip the test function, so none of them runs on an empty catalogue.
        QVERIFY(Store::instance().byVariant("v1001") && Store::instance().byVariant("v1002"));
        _cart = std::make_unique<Cart>();
    }
    // Tears down in the reverse order of use: the window with views that work on the cart, then
    // the cart, then the shared state, and the server fixture last. settle() comes before the cart
    // is destroyed so that work left over from closing the window does not meet a dead cart.
    void cleanup() {
        _win.reset();
        t::settle();
        _cart.reset();
        HeldSales::resetForTests();
        TillData::resetForTests();
        _f.reset();
    }

    // ---- the hold dialog ----

    void holdDialog_data() {
        QTest::addColumn<QString>("label");  // typed into the label field
        QTest::addColumn<QString>("notes");  // "=" keeps the pre-filled notes
        QTest::addColumn<bool>("confirmed"); // the hold button, else cancel
        // A QJsonValue rather than a string, so that a row can expect JSON null and tell it apart
        // from an empty text.
        QTest::addColumn<QJsonValue>("storedLabel");
        QTest::addColumn<QString>("storedNotes");
        QTest::newRow("label and notes trimmed")
            << "  Table 3 "
            << "  ring first  " << true << QJsonValue("Table 3") << "ring first";
        // A label of blanks is stored as null, not as "". Emptying the notes field does not erase
        // the notes either: the cart's own "call first" is what gets stored.
        QTest::newRow("blank label, emptied notes keep the cart's")
            << "   "
            << "" << true << QJsonValue(QJsonValue::Null) << "call first";
        QTest::newRow("pre-filled notes") << "Anna"
                                          << "=" << true << QJsonValue("Anna") << "call first";
        // The two stored columns are placeholders here, since the test returns before comparing
        // them when the dialog is cancelled.
        QTest::newRow("cancelled") << "Anna"
                                   << "=" << false << QJsonValue() << "";
    }
    void holdDialog() {
        QFETCH(QString, label);
        QFETCH(QString, notes);
        QFETCH(bool, confirmed);
        QFETCH(QJsonValue, storedLabel);
        QFETCH(QString, storedNotes);
        _show(800);
        _cart->add(*Store::instance().byVariant("v1001"), 2);
        _cart->add(*Store::instance().byVariant("v1002"));
        // Notes reach the cart through its held form: it is written out, given the notes and
        // restored, with storeLookup() finding the items for its lines again.
        QJsonObject snapshot = _cart->toHeld();
        snapshot.insert("notes", "call first");
        QVERIFY(_cart->restore(snapshot, heldviews::storeLookup()).ok());
        // Read before the dialog opens, because a confirmed hold empties the cart.
        const double total = _cart->total();

        bool done = false;
        // The lambda captures nothing and takes its data as parameters, which are copied into the
        // coroutine's frame. Captures would live in the temporary lambda object and dangle once
        // the coroutine resumes after this statement.
        ui::spawn([](QWidget* ctx, Cart* cart, bool* done) -> QCoro::Task<> {
            auto dialog = kestrova::holdDialog(ctx, *cart);
            co_await std::move(dialog);
            *done = true;
        }(_nav, _cart.get(), &done));
        auto* labelField = t::findByName<ui::TextField>(_win.get(), "holdLabel");
        auto* notesField = t::findByName<ui::TextField>(_win.get(), "holdNotes");
        QVERIFY(labelField && notesField);
        QCOMPARE(notesField->text(), QStringLiteral("call first"));
        // The summary counts lines, not pieces: v1001 with quantity 2 is one line, and v1002 makes
        // it 2.
        QCOMPARE(t::textOf(t::findByName(_win.get(), "holdSummary")),
                 "2 " + kestrova::tr("fl_lines") + " · " + _money(total));
        // Nothing in the test clicks the field, so this also checks that the dialog puts the
        // cursor in the label by itself.
        QVERIFY(t::waitUntil([&] { return labelField->lineEdit()->hasFocus(); }));

        t::type(labelField->lineEdit(), label);
        // setText() replaces the whole pre-filled text, so the row with "" really leaves the field
        // empty.
        if (notes != u"=") notesField->setText(notes);
        QVERIFY(t::click(t::findByName(_win.get(), confirmed ? "holdOk" : "holdCancel")));
        // The flag is set after the awaited dialog has finished, on cancel as well as on hold, so
        // what was stored can be checked from here on.
        QVERIFY(t::waitUntil([&] { return done; }));

        const QList<QJsonObject> all = HeldSales::instance().all();
        if (!confirmed) {
            QVERIFY(all.isEmpty());
            QCOMPARE(_cart->lines().size(), 2);
            return;
        }
        QCOMPARE(all.size(), 1);
        // The comparison includes the JSON type. An entry without a "label" key would give an
        // undefined value, which is not equal to the null expected for a blank label.
        QCOMPARE(all.first().value("label"), storedLabel);
        QCOMPARE(all.first().value("notes").toString(), storedNotes);
        QCOMPARE(all.first().value("lines").toArray().size(), 2);
        QVERIFY(_cart->isEmpty());
        QCOMPARE(ui::ToastArea::of(_nav)->text(), kestrova::tr("held_saved"));
    }

    // ---- the list ----

    void takeBackFromTheList_data() {
        QTest::addColumn<QStringList>("heldVariants"); // the receipt's lines
        QTest::addColumn<bool>("cartHasLines");
        QTest::addColumn<int>("dropped");
        QTest::newRow("cart with lines is parked first") << QStringList{"v1001"} << true << 0;
        QTest::newRow("empty cart parks nothing") << QStringList{"v1001"} << false << 0;
        // Three lines are held and two of them name variants the store does not have, so one line
        // comes back and the toast reports 2.
        QTest::newRow("gone variants are counted") << QStringList{"v1001", "gone-1", "gone-2"} << false << 2;
    }
    void takeBackFromTheList() {
        QFETCH(QStringList, heldVariants);
        QFETCH(bool, cartHasLines);
        QFETCH(int, dropped);
        _show(800);
        Cart receipt;
        for (const QString& v : heldVariants) {
            // A variant the store does not know gets a made-up item priced 500. The receipt can
            // then be held with it, and the lookup fails later, when the receipt is taken back.
            const std::optional<Item> known = Store::instance().byVariant(v);
            receipt.add(known ? *known : item(v, 500), 3);
        }
        await(HeldSales::instance().hold(receipt, "Anna"));
        // Sends the held receipt to the server before the view asks for the list; otherwise it
        // could still be waiting for upload, as in listRowExpandsAndDiscards().
        await(HeldSales::instance().flush());
        if (cartHasLines) _cart->add(*Store::instance().byVariant("v1002"), 5);

        _open();
        QVERIFY(t::waitUntil([&] { return _visible(_win.get(), "heldRow").size() == 1; }));
        QCOMPARE(_texts(_win.get(), "heldRowTitle"), QStringList{"Anna"});
        QWidget* row = _visible(_win.get(), "heldRow").first();
        // The spot matters because the row also carries a toggle and a delete control with effects
        // of their own. The point is relative to the row: 80 pixels in from the right edge and 14
        // down, so x is 420 in a row 500 wide.
        QVERIFY(t::click(row, QPoint(row->width() - 80, 14)));
        // Depth 1 is the bare root route from _show(), so the held view has closed. The toast is
        // awaited too, as its text is compared below.
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1 && ui::ToastArea::of(_nav)->isShowing(); }));

        // One line in all rows: the receipts without gone variants have one, and the third has 3
        // minus 2 dropped. Quantity 3 tells it from the cart's former line, which had 5.
        QCOMPARE(_cart->lines().size(), 1);
        QCOMPARE(_cart->lines().first()->item.variantId, QStringLiteral("v1001"));
        QCOMPARE(_cart->lines().first()->quantity, 3.0);
        const QList<QJsonObject> all = HeldSales::instance().all();
        // The receipt left the list; the cart it replaced took its place, without a label.
        QCOMPARE(all.size(), cartHasLines ? 1 : 0);
        if (cartHasLines) {
            QVERIFY(all.first().value("label").isNull());
            const QJsonObject parked = all.first().value("lines").toArray().first().toObject();
            QCOMPARE(parked.value("variantId").toString(), QStringLiteral("v1002"));
            QCOMPARE(parked.value("quantity").toDouble(), 5.0);
        }
        // Dropped lines turn the toast into an error with the count after the text, ending in ":
        // 2" for the third row. Otherwise it is the plain message that the receipt was restored.
        QCOMPARE(ui::ToastArea::of(_nav)->isError(), dropped > 0);
        QCOMPARE(ui::ToastArea::of(_nav)->text(),
                 dropped > 0 ? kestrova::tr("held_dropped") + ": " + QString::number(dropped)
                             : kestrova::tr("fl_restored"));
    }

    void listRowExpandsAndDiscards() {
        _show(800);
        Cart receipt;
        receipt.add(*Store::instance().byVariant("v1001"), 2);
        Api::instance().setToken({}); // stays on this device, waiting for upload
        await(HeldSales::instance().hold(receipt));
        // Without a token there is no list from the service to wait for, so _open() is told not to
        // wait for a change.
        _open(false);
        QVERIFY(t::waitUntil([&] { return _visible(_win.get(), "heldRow").size() == 1; }));
        // The list shows a fixed "no label" text here, whereas the page numbers such receipts; see
        // pageDraftStaysOnThePage().
        QCOMPARE(_texts(_win.get(), "heldRowTitle"), QStringList{kestrova::tr("fl_no_label")});
        QCOMPARE(_texts(_win.get(), "heldRowState"), QStringList{kestrova::tr("fl_held_queued")});
        QVERIFY(_texts(_win.get(), "heldRowLine").isEmpty());

        QVERIFY(t::click(_visible(_win.get(), "heldRowToggle").first()));
        QVERIFY(t::waitUntil([&] { return !_texts(_win.get(), "heldRowLine").isEmpty(); }));
        const Item rose = *Store::instance().byVariant("v1001");
        QCOMPARE(_texts(_win.get(), "heldRowLine"), QStringList{rose.name + ", " + rose.variantName});
        QCOMPARE(_nav->depth(), 2); // the toggle does not take the receipt back
        QVERIFY(_cart->isEmpty());

        QVERIFY(t::click(_visible(_win.get(), "heldRowDelete").first()));
        QWidget* ok = nullptr;
        // The confirmation opens as a route of its own, so the button is looked up in the
        // navigator's top content. The condition stores the pointer as it polls, which leaves it
        // ready for the click.
        QVERIFY(t::waitUntil(
            [&] { return (ok = t::findByText(_nav->top()->content(), kestrova::tr("ok"))) != nullptr; }));
        QVERIFY(t::findByText(_win.get(), kestrova::tr("fl_discard_held")));
        QVERIFY(t::click(ok));
        QVERIFY(t::waitUntil([&] { return HeldSales::instance().all().isEmpty(); }));
        QVERIFY(
            t::waitUntil([&] { return t::findByText(_win.get(), kestrova::tr("held_empty")) != nullptr; }));
    }

    // ---- the page ----

    void pageDraftStaysOnThePage() {
        // The width decides which view showHeld() opens: at 1400 the tests find a
        // HeldReceiptsPage, at 800 the list with its rows.
        _show(1400);
        Cart older, newer;
        older.add(*Store::instance().byVariant("v1001"), 2);
        older.add(*Store::instance().byVariant("v1002"), 1);
        newer.add(*Store::instance().byVariant("v1002"), 1);
        _park({{&older, {}}, {&newer, "Window"}});
        _cart->add(*Store::instance().byVariant("v1002"), 7); // the till's own sale, parked on continue

        _open();
        HeldReceiptsPage* page = nullptr;
        QVERIFY(
            t::waitUntil([&] { return (page = dynamic_cast<HeldReceiptsPage*>(_nav->top()->content())); }));
        QVERIFY(t::waitUntil([&] { return _texts(page, "heldCardTitle").size() == 2; }));
        // Newest first, so "Window", parked second, leads. The unlabelled receipt is numbered by
        // its place counted from the oldest, which makes it 001 although its card comes last.
        QCOMPARE(_texts(page, "heldCardTitle"),
                 (QStringList{"Window", kestrova::tr("v3h_receipt_no") + "001"}));
        QCOMPARE(_texts(page, "heldSideTitle"), QStringList{"Window"}); // the first card until one is picked

        // Pick the older one; its draft changes on the page only.
        QVERIFY(t::click(_visible(page, "heldCard").last()));
        QCOMPARE(_texts(page, "heldSideTitle"), QStringList{kestrova::tr("v3h_receipt_no") + "001"});
        // One button per line, in line order. Minus is disabled at quantity 1, so a line cannot be
        // stepped down to nothing; removing it is left to the delete button.
        QList<QWidget*> minus = _visible(page, "heldStepMinus");
        QCOMPARE(minus.size(), 2);
        QVERIFY(minus[0]->isEnabled());  // 2 of the rose
        QVERIFY(!minus[1]->isEnabled()); // 1 of the other
        QVERIFY(t::click(_visible(page, "heldStepPlus").first()));
        // value(0) gives an empty string when the list is empty, so polling is harmless even if no
        // quantity is visible for a moment.
        QVERIFY(t::waitUntil([&] { return _texts(page, "heldStepQty").value(0) == "3"; }));
        QVERIFY(t::click(_visible(page, "heldLineDelete").last()));
        QVERIFY(t::waitUntil([&] { return _visible(page, "heldSideLine").size() == 1; }));
        QVERIFY(!_visible(page, "heldLineDelete").first()->isEnabled()); // the last line stays
        // The picked receipt is the oldest and so the last entry. It still has both lines and
        // quantity 2, while the draft shows one line with quantity 3.
        const QJsonObject stored = HeldSales::instance().all().last();
        QCOMPARE(stored.value("lines").toArray().size(), 2);
        QCOMPARE(stored.value("lines").toArray().first().toObject().value("quantity").toDouble(), 2.0);

        // A search that hides every card keeps the picked receipt beside "not_found".
        t::type(dynamic_cast<ToolbarSearch*>(t::findByName(page, "heldSearch"))->lineEdit(), "zzz");
        QVERIFY(t::waitUntil([&] { return t::findByText(page, kestrova::tr("not_found")) != nullptr; }));
        QCOMPARE(_texts(page, "heldSideTitle"), QStringList{kestrova::tr("v3h_receipt_no") + "001"});

        QVERIFY(t::click(t::findByName(page, "heldContinue")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1; }));
        // The till gets the draft, not the stored receipt: v1001 alone with quantity 3. The 7
        // pieces of v1002 that were in the cart are parked, not merged.
        QCOMPARE(_cart->lines().size(), 1);
        QCOMPARE(_cart->lines().first()->item.variantId, QStringLiteral("v1001"));
        QCOMPARE(_cart->lines().first()->quantity, 3.0);
        QCOMPARE(ui::ToastArea::of(_nav)->text(), kestrova::tr("fl_restored"));
        // "Window" stays; the till's own sale was parked without a label; the continued one is gone.
        QVERIFY(t::waitUntil([] { return HeldSales::instance().all().size() == 2; }));
        QStringList labels;
        for (const QJsonObject& e : HeldSales::instance().all())
            labels << e.value("label").toString("-");
        labels.sort();
        QCOMPARE(labels, (QStringList{"-", "Window"}));
    }

    // A group price fixed on the stored receipt must not return on continue once an edit of the
    // draft has dropped it.
    void continueKeepsDroppedPinsDropped() {
        _show(1400);
        Cart receipt;
        receipt.add(*Store::instance().byVariant("v1001"), 2);
        receipt.addGroup("Bouquet");
        receipt.setGroupPrice("Bouquet 1", 1000);
        // Makes sure the price was really set on "Bouquet 1". Without this the isEmpty() check at
        // the end would also pass for a receipt that had no group price at all.
        QVERIFY(!receipt.groupPrices().isEmpty());
        await(HeldSales::instance().hold(receipt));
        await(HeldSales::instance().flush());

        _open();
        HeldReceiptsPage* page = nullptr;
        QVERIFY(
            t::waitUntil([&] { return (page = dynamic_cast<HeldReceiptsPage*>(_nav->top()->content())); }));
        QVERIFY(t::waitUntil([&] { return !_visible(page, "heldStepPlus").isEmpty(); }));
        QVERIFY(t::click(_visible(page, "heldStepPlus").first())); // the changed group loses its pin
        QVERIFY(t::waitUntil([&] { return _texts(page, "heldStepQty").value(0) == "3"; }));
        QVERIFY(t::click(t::findByName(page, "heldContinue")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1; }));
        QCOMPARE(_cart->lines().first()->quantity, 3.0);
        QVERIFY(_cart->groupPrices().isEmpty());
        // With the group price gone the total is three times the unit price instead of the fixed
        // 1000.
        QCOMPARE(_cart->total(), 3 * Store::instance().byVariant("v1001")->price);
    }

    void deleteFromThePage() {
        _show(1400);
        Cart a, b;
        a.add(*Store::instance().byVariant("v1001"));
        b.add(*Store::instance().byVariant("v1002"));
        _park({{&a, "First"}, {&b, "Second"}});
        _open();
        HeldReceiptsPage* page = nullptr;
        QVERIFY(
            t::waitUntil([&] { return (page = dynamic_cast<HeldReceiptsPage*>(_nav->top()->content())); }));
        QVERIFY(t::waitUntil([&] { return _texts(page, "heldCardTitle").size() == 2; }));
        QVERIFY(t::click(_visible(page, "heldCard").last()));
        // Read before the deletion, since the entry is gone afterwards. The last entry is the
        // oldest, "First", the same receipt as the last card just clicked.
        const QString firstId = HeldSales::instance().all().last().value("id").toString();
        QCOMPARE(page->selectedId(), firstId);

        QVERIFY(t::click(t::findByName(page, "heldDelete")));
        QWidget* confirm = nullptr;
        QVERIFY(t::waitUntil([&] {
            return (confirm = t::findByText(_nav->top()->content(), kestrova::tr("delete"))) != nullptr;
        }));
        QVERIFY(t::click(confirm));
        // After the deletion the page has no picked receipt, and the side panel falls back to the
        // first card that remains, "Second".
        QVERIFY(t::waitUntil(
            [&] { return _texts(page, "heldCardTitle") == QStringList{"Second"} && !page->selectedId(); }));
        QCOMPARE(_texts(page, "heldSideTitle"), QStringList{"Second"});
        // The receipt must be deleted on the server as well, with exactly one request for its id;
        // vanishing from the page is not enough.
        QCOMPARE(_f->server().log("DELETE", "/held-sales/" + firstId).size(), 1);
        QVERIFY(_cart->isEmpty());
    }

    // ---- titles and the search ----

    void titleAndMatches_data() {
        // Qt Test calls a data function before init(), so the language has to be set here too.
        // Otherwise the expected titles could be built in another language than the one the test
        // runs in.
        setLanguage(QStringLiteral("en"));
        QTest::addColumn<int>("index"); // of the entry in the list below, newest first
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("matches");
        const QString no = kestrova::tr("v3h_receipt_no");
        // A query of blanks is trimmed to nothing and then matches any receipt.
        QTest::newRow("label, empty query") << 0 << "   "
                                            << "Anna" << true;
        QTest::newRow("label, any case, trimmed") << 0 << "  aNN "
                                                  << "Anna" << true;
        // The number is the list size minus the index: 4 - 1 = 3 gives "003". Labelled receipts
        // count as well, so "Anna" takes up the fourth number without showing it.
        QTest::newRow("third oldest, customer name") << 1 << "dilnoza" << no + "003" << true;
        QTest::newRow("customer phone") << 1 << "+99890" << no + "003" << true;
        QTest::newRow("line name") << 2 << "tulip" << no + "002" << true;
        // The generated title can be searched like a label, and upper or lower case makes no
        // difference.
        QTest::newRow("number in the title") << 2 << no.toLower() + "002" << no + "002" << true;
        QTest::newRow("another receipt's line") << 1 << "tulip" << no + "003" << false;
        // Entry 'd' has a label of three blanks, which is treated as none, so its title is the
        // number of the oldest receipt: 4 - 3 = 1.
        QTest::newRow("blank label is no label, oldest") << 3 << "anna" << no + "001" << false;
    }
    void titleAndMatches() {
        QFETCH(int, index);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(bool, matches);
        const QList<QJsonObject> all{
            json("{'id': 'a', 'label': ' Anna ', 'lines': [{'name': 'Rose'}]}").toObject(),
            json("{'id': 'b', 'label': null, 'customer': {'name': 'Dilnoza', 'phone': '+998901112233'},"
                 " 'lines': [{'name': 'Rose'}]}")
                .toObject(),
            json("{'id': 'c', 'lines': [{'name': 'Tulip'}, {'name': 'Rose'}]}").toObject(),
            json("{'id': 'd', 'label': '   ', 'lines': []}").toObject(),
        };
        // titleOf() needs the whole list because the number of an unlabelled receipt depends on
        // its place in it. Both functions are called on the class, so no window is opened for this
        // test.
        QCOMPARE(HeldReceiptsPage::titleOf(all[index], all), title);
        QCOMPARE(HeldReceiptsPage::matches(all[index], all, query), matches);
    }

private:
    // Parks the carts in order on the service, a minute apart, and reads its list back.
    void _park(const QList<std::pair<Cart*, QString>>& carts) {
        for (const auto& [cart, label] : carts) {
            await(HeldSales::instance().hold(*cart, label));
            await(HeldSales::instance().flush());
        }
        // Receipts held in quick succession may have creation times too close to order them
        // reliably. Rewriting the times fixes the order: the first row gets 10:00, the second
        // 10:01, so the cart parked last is the newest.
        _f->server().withData([](dev::DevServer& s) {
            QJsonArray& rows = s.collection("org1", "held-sales");
            for (qsizetype i = 0; i < rows.size(); ++i) {
                QJsonObject row = rows[i].toObject();
                row.insert("createdAt",
                           QStringLiteral("2026-03-05T10:%1:00.000Z").arg(i, 2, 10, QLatin1Char('0')));
                // toObject() returned a copy, so the changed row has to be written back into the
                // array.
                rows[i] = row;
            }
            return 0;
        });
        // The local entries still have their original times; fetching the list again brings in the
        // rewritten ones.
        await(HeldSales::instance().refresh());
        QCOMPARE(HeldSales::instance().all().size(), carts.size());
    }

    // Opens the held receipts and waits for the service's list they ask for, so that its answer
    // cannot land after a receipt was taken back or deleted.
    void _open(bool signedIn = true) {
        // The spy must exist before the view is opened, or a change signalled during opening would
        // be missed and the wait below would run out.
        QSignalSpy changes(&HeldSales::instance(), &Notifier::changed);
        ui::spawn(kestrova::showHeld(_nav, *_cart));
        if (signedIn) QVERIFY(t::waitUntil([&] { return !changes.isEmpty(); }));
        t::settle();
    }

    // Puts up a window whose navigator holds just an empty root route. Depth 1 thus means no held
    // view is open, and an opened one makes it 2. The window has to be shown, because _texts() and
    // _visible() skip whatever is not visible.
    void _show(int width) {
        _win = std::make_unique<t::TestWindow>(width, 800);
        _nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(_nav);
        _win->show();
        t::settle();
    }

    // Members are destroyed in reverse order of declaration, so even without cleanup() the window
    // would go before the cart, and the cart before the server fixture.
    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<Cart> _cart;
    std::unique_ptr<t::TestWindow> _win;
    // Null until _show() and replaced by each call to it. It is not owned through this pointer and
    // is not cleared in cleanup(), so it may be used only after _show() in the same test.
    ui::Navigator* _nav = nullptr;
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code is included below;
// without that include its meta-object would be undefined at link time.
QTEST_MAIN(TestHeldViews)
#include "tst_heldviews.moc"
