// The small views of the order forms: the row of fields that stacks below 560 pixels of its own
// width, the line row that follows the window's 900 pixels, the stepper, the pickup or delivery
// switch, the dense inputs and the picker button, and the wizard's step strip.
#include "core/Format.h"
#include "core/Language.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderFormViews.h"
#include "orders/OrderLineRow.h"
#include "orders/StepStrip.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

using namespace kestrova;
namespace ut = kestrova::ui::testing;

namespace {

// Only the height is fixed, so any width or position read back later was chosen by the row's
// layout. Giving the cells different heights also shows whether they were stretched to match each
// other.
QWidget* _box(int height) {
    auto* w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

// A field row laid out at exactly `width` pixels.
QWidget* _rowAt(int width, QList<QWidget*> children, QList<int> flex = {}) {
    // `children` and `flex` are matched by position; an empty `flex` leaves the sharing to the
    // row's default, which the tests expect to be equal parts.
    QWidget* row = orderFormRow(children, flex);
    // The height has to come from the layout for this same width, because a stacked row is taller
    // than one side by side.
    row->resize(width, row->layout()->heightForWidth(width));
    // The row is never shown, and Qt holds back the resize event of a hidden widget, so the layout
    // is run by hand. Without this call the cells would not yet have the positions the tests read.
    row->layout()->setGeometry(QRect(0, 0, width, row->height()));
    return row;
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in `_data` fills the table for the test
// of the same name, which then runs once per row of it.
class TestOrderViews : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so the language is settled before any widget or expected
    // label asks for a text.
    void initTestCase() {
        ut::init();
        setLanguage("en");
    }

    void formRowDecidesByItsOwnWidth_data() {
        // Column names and types must match the QFETCH calls in the test, which look the values up
        // by name.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("560: one row") << 560 << true;
        QTest::newRow("559: stacked") << 559 << false;
    }
    void formRowDecidesByItsOwnWidth() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QList<QWidget*> cells{_box(40), _box(60), _box(50)};
        // The row is held here while `cells` keeps plain pointers, so the cells are read only as
        // long as `row` lives.
        std::unique_ptr<QWidget> row(_rowAt(width, cells));
        if (sideBySide) {
            // Two gaps of 16 come off before the division: (560 - 32) / 3 = 176 for each cell. The
            // check below allows one pixel for rounding.
            const int w = (width - 2 * 16) / 3;
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(cells[i]->y(), 0); // aligned at their tops, not stretched
                QVERIFY(qAbs(cells[i]->width() - w) <= 1);
            }
            QCOMPARE(cells[1]->x(), cells[0]->x() + cells[0]->width() + 16);
            // QRect::right() is the last pixel inside the rectangle, hence 559 for a width of 560:
            // no space is left over at the end.
            QCOMPARE(cells[2]->geometry().right(), width - 1);
            QCOMPARE(cells[0]->height(), 40);
            // Side by side, the tallest cell alone sets the height.
            QCOMPARE(row->layout()->heightForWidth(width), 60);
        } else {
            // Stacked with gaps of 12, the cells start at 0, 52 and 124, and the last one ends at
            // 174, the height expected below.
            int y = 0;
            for (QWidget* c : cells) {
                QCOMPARE(c->x(), 0);
                QCOMPARE(c->width(), width);
                QCOMPARE(c->y(), y);
                y += c->height() + 12;
            }
            QCOMPARE(row->layout()->heightForWidth(width), 40 + 60 + 50 + 2 * 12);
        }
    }

    void formRowWeights() {
        QList<QWidget*> cells{_box(40), _box(40), _box(40)};
        std::unique_ptr<QWidget> row(_rowAt(832, cells, {1, 1, 2}));
        // The gaps leave 800 pixels for weights adding up to 4, so the cells get 200, 200 and 400.
        QCOMPARE(cells[2]->width(), (832 - 2 * 16) / 2);
        QCOMPARE(cells[0]->width(), cells[1]->width());
        // Below 560 the weights are ignored.
        std::unique_ptr<QWidget> narrow(_rowAt(400, {_box(40), _box(40)}, {1, 3}));
        // These boxes were not kept in a list, so they are looked up as the row's direct children.
        for (QWidget* c : narrow->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QCOMPARE(c->width(), 400);
    }

    // A field its share would cut takes a line of its own; the others keep sharing theirs.
    void formRowGivesAWideFieldItsOwnLine() {
        QWidget* wide = _box(40);
        // An equal share at 600 pixels would be (600 - 32) / 3, about 189, well under this
        // minimum.
        wide->setMinimumWidth(300);
        QList<QWidget*> cells{wide, _box(50), _box(60)};
        std::unique_ptr<QWidget> row(_rowAt(600, cells));
        QCOMPARE(wide->geometry(), QRect(0, 0, 600, 40));
        // Two cells now share the second line with one gap: 292 pixels each, the last starting at
        // 308.
        const int w = (600 - 16) / 2;
        QCOMPARE(cells[1]->geometry(), QRect(0, 40 + 12, w, 50));
        QCOMPARE(cells[2]->geometry(), QRect(w + 16, 40 + 12, 600 - w - 16, 60));
        QCOMPARE(row->layout()->heightForWidth(600), 40 + 12 + 60);
        // With room for its minimum at its share, it stays beside the others.
        QWidget* fits = _box(40);
        // At 960 pixels the share is 928 / 3, rounded down to 309, which just covers the minimum
        // of 300.
        fits->setMinimumWidth(300);
        std::unique_ptr<QWidget> roomy(_rowAt(960, {fits, _box(50), _box(60)}));
        QCOMPARE(fits->geometry(), QRect(0, 0, (960 - 2 * 16) / 3, 40));
    }

    void lineRowFollowsTheWindow_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("wide");
        QTest::newRow("900: a table row") << 900 << true;
        QTest::newRow("899: the compact row") << 899 << false;
    }
    void lineRowFollowsTheWindow() {
        QFETCH(int, window);
        QFETCH(bool, wide);
        ut::TestWindow win(window, 400);
        // Inside a page narrower than the window: the window decides.
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        // The right margin takes up all but 600 pixels, 300 of 900 or 299 of 899. The line is
        // equally wide in both cases, so only the window's width can explain a different shape.
        col->setContentsMargins(0, 0, window - 600, 0);
        auto* line = new OrderLineRow(
            "Rose, 40 cm", {}, 12000, 3, [] {}, [] {}, [] {});
        col->addWidget(line);
        col->addStretch(1);
        win.setContent(page);
        win.show();
        ut::settle();
        QCOMPARE(line->wide(), wide);
        QCOMPARE(ut::findByName(line, "lineTableRow") != nullptr, wide);
        QCOMPARE(ut::findByName(line, "lineCompactRow") != nullptr, !wide);
        QCOMPARE(ut::findByName(line, "linePrice") != nullptr, wide); // the compact row shows no unit price
        // The amount is price times quantity, 12000 x 3, and is expected in both shapes.
        QCOMPARE(ut::textOf(ut::findByName(line, "lineAmount")), formatMoney(36000.0, "UZS"));
        // Crossing the width rebuilds the row.
        win.resize(wide ? 899 : 900, 400);
        ut::settle();
        QCOMPARE(line->wide(), !wide);
    }

    void lineRowStepperAndQuantities_data() {
        // The quantity is a double: a fraction keeps its decimals, while a whole number is shown
        // without any.
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fraction") << 1.5 << "1.5";
        QTest::newRow("whole") << 2.0 << "2";
    }
    void lineRowStepperAndQuantities() {
        QFETCH(double, qty);
        QFETCH(QString, shown);
        // One width on each side of 900, so the table row and the compact row must both offer the
        // same named parts and behaviour.
        for (int window : {1200, 700}) {
            ut::TestWindow win(window, 300);
            int plus = 0, del = 0;
            auto* line = new OrderLineRow(
                "Tulip", {}, 8000, qty, {}, [&plus] { ++plus; }, [&del] { ++del; });
            win.setContent(line);
            win.show();
            ut::settle();
            QCOMPARE(ut::textOf(ut::findByName(line, "lineQty")), shown);
            QVERIFY(!ut::findByName(line, "lineMinus")->isEnabled()); // no minus handler
            // Separate counters prove that each button calls its own handler, and only once.
            QVERIFY(ut::click(ut::findByName(line, "linePlus")));
            QVERIFY(ut::click(ut::findByName(line, "lineDelete")));
            QCOMPARE(plus, 1);
            QCOMPARE(del, 1);
            QCOMPARE(ut::findByName(line, "lineDelete")->toolTip(), kestrova::tr("delete"));
        }
    }

    void headsOfTheLineTable() {
        const QList<Col> heads = OrderLineRow::heads();
        // QCOMPARE leaves the test when it fails, so the loop below never reads past the end of a
        // shorter list.
        QCOMPARE(heads.size(), 6);
        const QList<int> flex{5, 3, 1, 3, 3, 1};
        const QList<bool> end{false, true, false, false, true, false};
        const QStringList labels{kestrova::tr("product"), kestrova::tr("price"),  "",
                                 kestrova::tr("qty"),     kestrova::tr("amount"), ""};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(heads[i].label, labels[i]);
            QCOMPARE(heads[i].flex, flex[i]);
            QCOMPARE(heads[i].alignEnd, end[i]);
        }
    }

    void toggleReportsEveryTap() {
        ut::TestWindow win(500, 120);
        QList<bool> reported;
        // The handler only records the value and never passes it back to the toggle, which is what
        // the last check relies on.
        auto* toggle = new PickupDeliveryToggle(true, [&reported](bool on) { reported << on; });
        win.setContent(toggle);
        win.show();
        ut::settle();
        QCOMPARE(ut::textOf(toggle->pickupSegment()), kestrova::tr("pickup"));
        QCOMPARE(ut::textOf(toggle->deliverySegment()), kestrova::tr("v3_delivery"));
        QVERIFY(ut::click(toggle->deliverySegment())); // already chosen: reported all the same
        QVERIFY(ut::click(toggle->pickupSegment()));
        QCOMPARE(reported, (QList<bool>{true, false}));
        QVERIFY(toggle->delivery()); // the owner decides what it shows
    }

    void inputsAndPickerButton() {
        FormInput one("", 0, "0", FormKeyboard::Number, 1);
        QVERIFY(one.lineEdit());
        QCOMPARE(one.sizeHint().height(), FormInput::denseHeight);
        // An exact comparison: any further hint flag would fail it too.
        QCOMPARE(one.lineEdit()->inputMethodHints(), Qt::ImhDigitsOnly);
        QCOMPARE(one.lineEdit()->placeholderText(), QStringLiteral("0"));

        // Declared before `two`, so it outlives the input whose handler writes to it.
        QString changed;
        FormInput two("", 0, {}, std::nullopt, 2, [&changed](const QString& t) { changed = t; });
        QVERIFY(two.textEdit()); // two lines and no kind: multi-line
        // With no kind given, the line count of 2 settles it.
        QCOMPARE(two.keyboard(), FormKeyboard::Multiline);
        const int emptyHeight = two.sizeHint().height();
        QVERIFY(emptyHeight > FormInput::denseHeight);
        // Four lines go into a field made for two, so a height that followed the text would grow
        // here. Setting the text from code also reaches the change handler, line breaks included.
        two.textEdit()->setPlainText("a\nb\nc\nd");
        QCOMPARE(two.sizeHint().height(), emptyHeight); // exactly two lines, full or empty
        QCOMPARE(changed, QStringLiteral("a\nb\nc\nd"));

        int taps = 0;
        // The last argument marks the text as a placeholder, which gives it the secondary colour
        // instead of the normal one.
        FormButton placeholder(
            kestrova::tr("delivery_date"), [&taps] { ++taps; }, 0, true);
        QCOMPARE(placeholder.labelColor(), theme().colors.textSecondary);
        FormButton chosen(
            "5 March", [] {}, 0, false);
        QCOMPARE(chosen.labelColor(), theme().colors.text);
        QCOMPARE(chosen.sizeHint().height(), 46);
        placeholder.click();
        QCOMPARE(taps, 1);
    }

    void stepStrip_data() {
        QTest::addColumn<int>("current");
        // Steps count from 0, so 2 is the last of the three.
        QTest::newRow("first") << 0;
        QTest::newRow("last") << 2;
    }
    void stepStrip() {
        QFETCH(int, current);
        ut::TestWindow win(500, 120);
        QList<int> taps;
        auto* strip = new StepStrip({"Details", "Items", "Payment"}, current, [&taps](int i) { taps << i; });
        win.setContent(strip);
        win.show();
        ut::settle();
        // Connector i leads into step i and is done once the current step has reached it: neither
        // at step 0, both at step 2.
        QCOMPARE(strip->connectorDone(1), current >= 1);
        QCOMPARE(strip->connectorDone(2), current >= 2);
        // From step 0 this skips one step; from step 2 it taps the current step, which is reported
        // as well.
        QVERIFY(ut::click(strip->step(2)));
        QVERIFY(ut::click(strip->step(0)));
        QCOMPARE(taps, (QList<int>{2, 0})); // forward or back, without a check
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here for
// the test to link.
QTEST_MAIN(TestOrderViews)
#include "tst_orderviews.moc"
