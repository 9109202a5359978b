// A bouquet line in the receipt: the number of bouquets, its price, and the composition with stem
// quantities, stem prices and stems added from the catalog, every stem change repricing the line.
#include "CheckoutFixture.h"

#include "core/Format.h"
#include "core/Tr.h"
#include "till/bouquet/BouquetLine.h"
#include "till/bouquet/ItemSearchPage.h"
#include "trade/TillDialogs.h"

#include <QListView>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Sums price times quantity over the line's stems, counting a negative quantity as 0, so a hidden
// stem at 0 adds nothing. The line must be a bouquet, since `parts` is read without a check.
double _stemSum(const CartLine& line) {
    double sum = 0;
    for (const BouquetPart& p : *line.parts) sum += p.unitPrice * std::max(0.0, p.quantity);
    return sum;
}

// Gives the index of the first stem with that variant, or -1. An index stays good after a stem
// drops to 0, because the part is kept in the list.
qsizetype _partOf(const CartLine& line, const QString& variantId) {
    for (qsizetype i = 0; i < line.parts->size(); ++i)
        if (line.parts->at(i).variantId == variantId) return i;
    return -1;
}

} // namespace

// Each test drives the real till window by widget name and then reads the cart line behind it, so
// both the screen and the data are checked.
class TestBouquetLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Every test gets a new till whose cart holds one bouquet. `_line` shares ownership of that
    // line, so tests can still read it after it has left the cart.
    void init() {
        _f = std::make_unique<CheckoutFixture>();
        QVERIFY(_f->start(1200, 800));
        tillCart().addBouquet(CheckoutFixture::listing("bl1")); // stems 7 + 3 + 1
        ut::settle();
        _line = tillCart().lines().first();
    }
    // The line is let go first, then the fixture, whose destructor closes the window before it
    // resets the cart.
    void cleanup() {
        _line.reset();
        _f.reset();
    }

    // Takes the stem with quantity 1 down to 0 and back. The toggle shows the number of visible
    // stems only while the composition is closed, hence the closing tap before "(2)" is read.
    void stemToZeroHidesItWithUndo() {
        QCOMPARE(_toggleText(), kestrova::tr("composition") + " (3)");
        QVERIFY(_f->tap("bouquetToggle"));
        QCOMPARE(_toggleText(), kestrova::tr("hide_composition"));
        const qsizetype one = _partOf(*_line, "v1038");
        const QString title = _line->parts->at(one).title();
        QVERIFY(tap([&] { return named(_stemRow(title), "stemMinus"); }));
        QCOMPARE(_line->parts->at(one).quantity, 0.0);
        QCOMPARE(_line->parts->size(), 3); // kept, hidden
        QVERIFY(!_stemRow(title));
        QVERIFY(ut::findByText(_f->win.get(), title)); // the snack bar's message
        QVERIFY(_f->tap("bouquetToggle"));
        QCOMPARE(_toggleText(), kestrova::tr("composition") + " (2)");
        // Undo is pressed with the composition closed, so the count returning to 3 shows that the
        // label follows the cart by itself.
        QVERIFY(tap([&] { return ut::findByText(_f->win.get(), kestrova::tr("fl_undo")); }));
        QCOMPARE(_line->parts->at(one).quantity, 1.0);
        QCOMPARE(_toggleText(), kestrova::tr("composition") + " (3)");
    }

    // Goes 3, 2, 1 and stops short of 0: the undo message belongs to hiding a stem, not to
    // lowering it. The lambda looks the row up again for each tap, as a change may have rebuilt
    // it.
    void stemFromTwoToOneShowsNoSnackBar() {
        QVERIFY(_f->tap("bouquetToggle"));
        const qsizetype three = _partOf(*_line, "v1026");
        const QString title = _line->parts->at(three).title();
        QVERIFY(tap([&] { return named(_stemRow(title), "stemMinus"); }));
        QVERIFY(tap([&] { return named(_stemRow(title), "stemMinus"); }));
        QCOMPARE(_line->parts->at(three).quantity, 1.0);
        QVERIFY(!tilldialogs::shownSnackBar(_f->win.get()));
    }

    // Follows one price through its sources: the listing's 250000, a typed 300000, then the stem
    // sum as soon as a stem's quantity or price changes.
    void stemChangesRepriceATypedPriceUntilTheNext() {
        QCOMPARE(_line->unitPrice, 250000.0); // the listing's price
        // The listing's price must differ from the stem sum, or the check above could not tell
        // which of the two the line started with.
        QVERIFY(_stemSum(*_line) != 250000.0);
        QVERIFY(_f->tap("bouquetTitle"));
        QVERIFY(_answerAmount("300000"));
        QCOMPARE(_line->unitPrice, 300000.0);
        QVERIFY(_f->tap("bouquetPlus")); // the whole bouquet: no repricing
        QCOMPARE(_line->quantity, 2.0);
        QCOMPARE(_line->unitPrice, 300000.0);
        QVERIFY(_f->tap("bouquetToggle"));
        const qsizetype seven = _partOf(*_line, "v1007");
        const QString title = _line->parts->at(seven).title();
        QVERIFY(tap([&] { return named(_stemRow(title), "stemPlus"); }));
        QCOMPARE(_line->parts->at(seven).quantity, 8.0);
        QCOMPARE(_line->unitPrice, _stemSum(*_line));
        QVERIFY(tap([&] { return named(_stemRow(title), "stemPrice"); }));
        QVERIFY(ut::findByText(_f->win.get(), kestrova::tr("price") + ": " + title));
        QVERIFY(_answerAmount("1000"));
        QCOMPARE(_line->parts->at(seven).unitPrice, 1000.0);
        QCOMPARE(_line->unitPrice, _stemSum(*_line));
        // The subtitle shows the price of one bouquet and the count beside it, not their product.
        QCOMPARE(ut::textOf(_f->find("bouquetSubtitle")),
                 formatMoney(_line->unitPrice, Session::instance().currency()) + " × 2");
    }

    // In the first row v1038 is already a part at 0, so the list stays at 3 and its quantity
    // becomes 1. In the second row v1001 is no part yet, so the list grows to 4.
    void addingAStemRaisesAHiddenPartOrAppendsOne_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("parts");
        QTest::addColumn<double>("quantity");
        QTest::newRow("hidden part") << "v1038" << 3 << 1.0;
        QTest::newRow("new stem") << "v1001" << 4 << 1.0;
    }
    void addingAStemRaisesAHiddenPartOrAppendsOne() {
        QFETCH(QString, variant);
        QFETCH(int, parts);
        QFETCH(double, quantity);
        tillCart().setPartQty(_line, _partOf(*_line, "v1038"), 0);
        ut::settle();
        QVERIFY(_f->tap("bouquetToggle"));
        QVERIFY(_f->tap("bouquetAddStem"));
        QLineEdit* edit = nullptr;
        // The search page opens asynchronously: the condition stores the field it finds in `edit`
        // and holds only once that field is visible.
        QVERIFY(ut::waitUntil([&] { return (edit = ut::findByName<QLineEdit>(_f->win.get(), "itemSearchEdit")) &&
                                           edit->isVisible(); }));
        const Item item = CheckoutFixture::item(variant);
        ut::type(edit, item.sku);
        auto* page = ui::ancestor<ItemSearchPage>(edit);
        QVERIFY(page);
        // The full sku must narrow the list to one row before the click, because row 0 is taken to
        // be the wanted item.
        QVERIFY(ut::waitUntil([&] { return page->listView()->model()->rowCount() == 1; }));
        QListView* list = page->listView();
        QVERIFY(tap(list->viewport(), list->visualRect(list->model()->index(0, 0)).center()));
        // The order of the conditions matters: the index is known to be 0 or more before `at()`
        // uses it.
        QVERIFY(ut::waitUntil([&] { return _line->parts->size() == parts && _partOf(*_line, variant) >= 0 &&
                                           _line->parts->at(_partOf(*_line, variant)).quantity == quantity; }));
        QCOMPARE(_line->unitPrice, _stemSum(*_line));
        // Raising v1038 from 0 to 1 brings back the listing's own composition, so the line no
        // longer counts as edited. An added v1001 leaves it edited.
        QVERIFY(_line->partsEdited() == (variant != "v1038"));
    }

    // Minus at quantity 1 takes the line out of the cart. Undo puts back the very same object,
    // which the pointer comparison at the end proves.
    void bouquetMinusAtOneRemovesWithUndo() {
        QVERIFY(!_f->find("lineDelete"));
        QVERIFY(_f->tap("bouquetMinus"));
        QVERIFY(tillCart().isEmpty());
        QVERIFY(ut::findByText(_f->win.get(), _line->item.title()));
        QVERIFY(tap([&] { return ut::findByText(_f->win.get(), kestrova::tr("fl_undo")); }));
        QCOMPARE(tillCart().lines().size(), 1);
        QCOMPARE(tillCart().lines().first(), _line);
    }

    void moveMenuOnlyWithGroups() {
        QVERIFY(!_f->find("moveMenu"));
        tillCart().addGroup(kestrova::tr("fl_group"));
        ut::settle();
        QVERIFY(_f->find("moveMenu"));
    }

    // Adding another item changes the receipt around the bouquet, and the open composition must
    // survive that.
    void compositionStaysOpenAcrossChanges() {
        QVERIFY(_f->tap("bouquetToggle"));
        tillCart().add(CheckoutFixture::item("v1001"));
        ut::settle();
        QCOMPARE(_toggleText(), kestrova::tr("hide_composition"));
    }

private:
    QString _toggleText() const { return ut::textOf(_f->find("bouquetToggle")); }
    // Finds the stem's row by climbing from each widget showing the title to a visible ancestor
    // named "bouquetStem". The snack bar shows the same title but has no such ancestor, so a
    // hidden stem gives null.
    QWidget* _stemRow(const QString& title) const {
        for (QWidget* w : ut::findAllByText(_f->win.get(), title))
            for (QWidget* p = w; p; p = p->parentWidget())
                if (p->objectName() == "bouquetStem" && p->isVisible()) return p;
        return nullptr;
    }
    // Answers the amount dialog: waits for its field, replaces the text, presses OK and waits
    // until the field is gone. Returns false at the first step that fails, so the caller's QVERIFY
    // reports it.
    bool _answerAmount(const QString& typed) const {
        if (!ut::waitUntil([&] { return _f->find("askField"); })) return false;
        _f->typeInto("askField", typed);
        if (!ut::click(_f->find("askOk"))) return false;
        if (!ut::waitUntil([&] { return !_f->find("askField"); })) return false;
        ut::settle(); // rebuilt rows show on the next pass of the event loop
        return true;
    }

    std::unique_ptr<CheckoutFixture> _f;
    CartLinePtr _line;
};

QTEST_MAIN(TestBouquetLine)
#include "tst_bouquetline.moc"
