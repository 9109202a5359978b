// The stocktake document against the development server, driven as a user would: scanning with
// Enter (the body, the document adopted, the field cleared and focused; an unknown code kept with
// the service's message), the count dialog's bodies and refusals, the desktop stepper and check
// box, quick clicks that never leave an older count on the service, the post dialogs, what a
// manager sees of a blind document, and the offline rules: a scan is never queued, a count is
// queued and shown at once.
#include "StockFixture.h"

#include "core/Api.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Toolbar.h"
#include "stock/stocktakes/StocktakeLayouts.h"
#include "stock/stocktakes/StocktakeScreen.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

// QTest carries column values in a QVariant, so the enum is declared as a metatype for the "hit"
// column of stepper_data(). The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(kestrova::StocktakePcDelegate::Hit)

namespace {

// Bodies of the logged PATCHes to one line of st-2. _open() clears the log once the document has
// loaded, so what comes back was sent by the test's own actions.
QList<QJsonObject> _patchBodies(StockFixture& f, const QString& line) {
    QList<QJsonObject> out;
    for (const dev::LoggedRequest& r : f.log("PATCH", "/stocktakes/st-2/items/" + line))
        out << r.object();
    return out;
}

QJsonObject _line(StocktakeScreen* s, const QString& id) {
    const int i = s->lines()->indexOfId(id);
    return i < 0 ? QJsonObject() : s->lines()->lines().at(i);
}

// Looks into the service's own data instead of asking through the API, so polling it leaves no GET
// in the log. stepper() relies on that when it asserts that the document wasn't fetched again.
QJsonObject _serverLine(StockFixture& f, const QString& id) {
    return f.server().withData([&](dev::DevServer& s) {
        for (const QJsonValue& v : s.get("org1", "stocktakes", "st-2")->value("items").toArray())
            if (v.toObject().value("id").toString() == id) return v.toObject();
        return QJsonObject();
    });
}

// The row of `id` among the listed lines of a list view.
QModelIndex _rowOf(QListView* view, const QString& id) {
    // Rows are matched by the id in the JSON under Qt::UserRole, not by position, so the same
    // search serves the phone list and the desktop table. A line that isn't listed gives an
    // invalid index.
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex i = view->model()->index(r, 0);
        if (i.data(Qt::UserRole).value<QJsonObject>().value("id").toString() == id) return i;
    }
    return {};
}

} // namespace

class TestStocktakeScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    // QTest runs this before each test function and again before each data row, so a count changed
    // by one row never reaches the next.
    void init() {
        _f = std::make_unique<StockFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
    }
    // Runs after a failed test too. The language is global and outlives the fixture, so the "en"
    // row of differencesCounted() would otherwise carry over into later tests.
    void cleanup() {
        _f.reset();
        setLanguage("ru");
    }

    void scanWithEnter() {
        StocktakeScreen* s = _open(600);
        ui::TextField* scan = s->phonePage()->scanField();
        t::type(scan->lineEdit(), "4780123000014");
        t::key(scan->lineEdit(), Qt::Key_Return);
        // stl-d1 starts at 50, and one scan adds one: 51.
        QVERIFY(t::waitUntil([&] { return _line(s, "stl-d1").value("countedQty").toDouble() == 51; }));
        QCOMPARE(_f->log("POST", "/stocktakes/st-2/scan").size(), 1);
        QCOMPARE(_f->log("POST", "/stocktakes/st-2/scan").first().object(),
                 (QJsonObject{{"code", "4780123000014"}}));
        QVERIFY(_f->log("GET", "/stocktakes/st-2").isEmpty()); // the answer's document is adopted
        QCOMPARE(scan->text(), QString());
        // Focus is waited for, not checked at once, because it may come back only after the answer
        // has been handled.
        QVERIFY(t::waitUntil([&] { return scan->lineEdit()->hasFocus(); }));

        // The spaces show two things: the body carries the trimmed code "999", while the field
        // keeps " 999 " exactly as typed.
        t::type(scan->lineEdit(), " 999 ");
        t::key(scan->lineEdit(), Qt::Key_Return);
        QVERIFY(t::waitUntil([&] { return _f->toastText().contains("999"); }));
        QCOMPARE(scan->text(), QString(" 999 "));
        // last(), since the log still holds the successful scan from above.
        QCOMPARE(_f->log("POST", "/stocktakes/st-2/scan").last().object(), (QJsonObject{{"code", "999"}}));
        QVERIFY(!s->busy());
    }

    // The field takes a scanner's first code the moment the document opens, at both widths.
    void firstCodeCounts_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("phone") << 600;
        QTest::newRow("desktop") << 1200;
    }
    void firstCodeCounts() {
        QFETCH(int, width);
        StocktakeScreen* s = _open(width);
        // The two layouts have separate fields. 1000 is only this test's divider between its
        // widths of 600 and 1200.
        QLineEdit* field =
            width < 1000 ? s->phonePage()->scanField()->lineEdit() : s->pcPage()->field()->lineEdit();
        QVERIFY(t::waitUntil([&] { return QApplication::focusWidget() == field; }));
        // Each key goes to whichever widget has the focus at that moment, not to the field by
        // name, so a focus that moved away midway would lose digits and fail the test. For digits
        // the character code equals the Qt key code: '4' is 0x34, which is Qt::Key_4.
        for (const QChar ch : QStringLiteral("4780123000014")) {
            QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
        QVERIFY(t::waitUntil([&] { return _line(s, "stl-d1").value("countedQty").toDouble() == 51; }));
    }

    // Three taps on plus, quick enough that the second comes as a double click, add three.
    void threeQuickTaps() {
        StocktakeScreen* s = _open(1200);
        QListView* table = s->pcPage()->table();
        // The point is worked out once, before the first tap, so the seven events hit the same
        // spot even if the row repaints with a new count.
        const QPoint at =
            s->pcPage()
                ->delegate()
                ->hitRect(table->visualRect(_rowOf(table, "stl-d3")), StocktakePcDelegate::Hit::plus)
                .center();
        // What the window hands on for three taps 120 ms apart.
        const QList<QEvent::Type> taps{QEvent::MouseButtonPress,   QEvent::MouseButtonRelease,
                                       QEvent::MouseButtonPress,   QEvent::MouseButtonDblClick,
                                       QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                       QEvent::MouseButtonRelease};
        // The list has three presses, three releases and one double click. A delegate that acted
        // on the double click as well as on presses or releases would add four.
        for (QEvent::Type type : taps) {
            // The buttons argument is the state after the event: the left button is down for a
            // press or double click and up for a release.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, QPointF(at), QPointF(table->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          held, Qt::NoModifier);
            QApplication::sendEvent(table->viewport(), &e);
        }
        // The uncounted line starts from the books' 60, so three taps give 63. The check has no
        // wait: the screen must show it before the service answers.
        QCOMPARE(_line(s, "stl-d3").value("countedQty").toDouble(), 63.0);
        QVERIFY(
            t::waitUntil([&] { return _serverLine(*_f, "stl-d3").value("countedQty").toDouble() == 63; }));
    }

    // The side card's count of lines with a difference, in the form the number needs.
    void differencesCounted_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("two");
        QTest::addColumn<QString>("one");
        QTest::newRow("ru") << "ru"
                            << "2 позиции"
                            << "1 позиция";
        QTest::newRow("en") << "en"
                            << "2 lines"
                            << "1 line";
    }
    void differencesCounted() {
        QFETCH(QString, lang);
        QFETCH(QString, two);
        QFETCH(QString, one);
        // Set before the screen is opened, so that its texts are built in the row's language from
        // the start.
        setLanguage(lang);
        StocktakeScreen* s = _open(1200);
        // The label is looked up again on each call, so the wait below holds no pointer to a label
        // that a refresh may have replaced. A missing label reads as an empty string.
        auto found = [&] {
            auto* label = t::findByName<ui::Label>(s, "stPcFound");
            return label ? label->text() : QString();
        };
        QCOMPARE(found(), two);
        _hit(s, "stl-d2", StocktakePcDelegate::Hit::check); // unticked: no difference left on it
        QVERIFY(t::waitUntil([&] { return found() == one; }));
    }

    // Typing narrows the desktop table; Enter empties the narrowing before the scan, so that a
    // failed code stays in the field while every line shows.
    void desktopFieldNarrowsThenScans() {
        StocktakeScreen* s = _open(1200);
        QVERIFY(s->showsPc());
        ToolbarSearch* field = s->pcPage()->field();
        t::type(field->lineEdit(), "RS-RN");
        QCOMPARE(s->lines()->rowCount(), 2);
        // Typing adds to what is there, so the field now holds "RS-RN-77".
        t::type(field->lineEdit(), "-77");
        t::key(field->lineEdit(), Qt::Key_Return);
        QVERIFY(t::waitUntil([&] { return !_f->toastText().isEmpty(); }));
        QCOMPARE(field->text(), QString("RS-RN-77"));
        // The field's text and the narrowing are separate: the failed code stays in the field
        // while the query is empty and the 8 lines are back.
        QCOMPARE(s->query(), QString());
        QCOMPARE(s->lines()->rowCount(), 8);
    }

    void countDialog_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");  // "-": left as it was
        QTest::addColumn<QJsonValue>("sent"); // undefined: nothing; a string: refused with that text
        // Counts are compared as numbers: "50.0" equals the 50 already held, so there is nothing
        // to send.
        QTest::newRow("same count in another form") << "stl-d1"
                                                    << "50.0"
                                                    << "-" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("decimal comma") << "stl-d3"
                                       << "2,5"
                                       << "-" << QJsonValue(QJsonObject{{"countedQty", 2.5}});
        // Blank means "not counted", which differs from 0, so the count is cleared with an
        // explicit null. On a line that has no count the same blank changes nothing, as the row
        // "blank on an uncounted line" expects.
        QTest::newRow("blank on a counted line")
            << "stl-d1"
            << ""
            << "-" << QJsonValue(QJsonObject{{"countedQty", QJsonValue::Null}});
        QTest::newRow("blank on an uncounted line") << "stl-d3"
                                                    << ""
                                                    << "-" << QJsonValue(QJsonValue::Undefined);
        // 78 is the count the line already has, so the body holds the reason alone.
        QTest::newRow("reason alone") << "stl-d2"
                                      << "78"
                                      << "theft" << QJsonValue(QJsonObject{{"reason", "theft"}});
        // An empty reason is a choice of its own and goes out as null, unlike "-", which leaves
        // the dropdown untouched.
        QTest::newRow("reason taken away") << "stl-d2"
                                           << "78"
                                           << "" << QJsonValue(QJsonObject{{"reason", QJsonValue::Null}});
        // The space between thousands is dropped, so "1 000" is read as 1000. Both fields changed,
        // and they travel in one PATCH.
        QTest::newRow("count and reason")
            << "stl-d4"
            << "1 000"
            << "error" << QJsonValue(QJsonObject{{"countedQty", 1000}, {"reason", "error"}});
        QTest::newRow("letters") << "stl-d3"
                                 << "abc"
                                 << "-" << QJsonValue("qty_required");
        QTest::newRow("below zero") << "stl-d3"
                                    << "-2"
                                    << "-" << QJsonValue("qty_required");
        QTest::newRow("exponent") << "stl-d3"
                                  << "1e3"
                                  << "-" << QJsonValue("qty_required");
        QTest::newRow("nan") << "stl-d3"
                             << "nan"
                             << "-" << QJsonValue("qty_required");
    }
    void countDialog() {
        QFETCH(QString, line);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QFETCH(QJsonValue, sent);
        StocktakeScreen* s = _open(600);
        QListView* list = s->phonePage()->list();
        const QModelIndex row = _rowOf(list, line);
        QVERIFY(row.isValid());
        // A click needs the row inside the viewport; the tested line may lie below the visible
        // part of the list.
        list->scrollTo(row);
        QVERIFY(t::click(list->viewport(), list->visualRect(row).center()));
        // A QPointer turns null if the dialog is deleted on closing, which lets the later wait
        // accept either a hidden or a deleted dialog.
        QPointer<QWidget> dialog;
        QVERIFY(t::waitUntil(
            [&] { return (dialog = t::findByName(_f->win.get(), "countDialog")) && dialog->isVisible(); }));
        auto* qty = t::findByName<ui::TextField>(dialog, "countQty");
        qty->setText(typed);
        if (reason != "-") t::findByName<ui::DropdownField>(dialog, "countReason")->setValue(reason);
        QVERIFY(t::click(t::findByName(dialog, "countSave")));
        // A refusal must cost the user nothing: the dialog stays open with the typed text, and no
        // request leaves. The namespace is spelled out because a plain tr() inside a QObject class
        // would find QObject::tr().
        if (sent.isString()) {
            QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr(sent.toString()); }));
            QVERIFY(dialog->isVisible());
            QCOMPARE(qty->text(), typed);
            QVERIFY(_patchBodies(*_f, line).isEmpty());
            return;
        }
        QVERIFY(t::waitUntil([&] { return !dialog || !dialog->isVisible(); }));
        if (sent.isUndefined()) {
            // An absence can't be waited for, so a request sent by mistake gets time to reach the
            // log before the log is checked.
            t::settle();
            QVERIFY(_patchBodies(*_f, line).isEmpty());
            QVERIFY(_f->log("GET", "/stocktakes/st-2").isEmpty());
            return;
        }
        // Saving from the dialog is followed by a fresh GET of the document, unlike the desktop
        // stepper, which sends only its PATCH.
        QVERIFY(t::waitUntil([&] { return !s->busy() && !_f->log("GET", "/stocktakes/st-2").isEmpty(); }));
        // Compares the whole list, so a second PATCH or an unchanged field in the body would fail
        // as well.
        QCOMPARE(_patchBodies(*_f, line), QList<QJsonObject>{sent.toObject()});
    }

    // A blind document for a manager: no books in the dialog, no reason, no subtitle, no money
    // line, no "diff" chip, neither the blind switch nor the post button; counting still works.
    void managerOnBlindDocument() {
        // The document is changed on the service before the screen opens, so the screen loads it
        // as blind. The object taken out is a copy and has to be put back.
        _f->server().withData([](dev::DevServer& s) {
            QJsonObject doc = *s.get("org1", "stocktakes", "st-2");
            doc.insert("blind", true);
            return s.put("org1", "stocktakes", doc);
        });
        // Replaces the user signed in by init(). It must come before _open(), so that the screen
        // is built for the manager.
        await(Session::instance().signIn(_f->app->signIn("manager@kestrova.app")));
        StocktakeScreen* s = _open(600);
        // This hide() is the screen's own query and returns a bool; QWidget::hide() returns
        // nothing and couldn't stand in QVERIFY.
        QVERIFY(s->hide());
        QVERIFY(!s->admin());
        StocktakePhonePage* page = s->phonePage();
        QVERIFY(!page->money()->isVisible());
        QVERIFY(!t::findByName(page, "stBlind")->isVisible());
        QVERIFY(!t::findByName(page, "stPost")->isVisible());
        // The visible cancel button gives the checks around it their meaning: a child of a page
        // that wasn't shown would count as invisible too.
        QVERIFY(t::findByName(page, "stCancel")->isVisible());
        QVERIFY(!t::findByName(page, "stFilter_diff")->isVisible());
        QListView* list = page->list();
        QVERIFY(t::click(list->viewport(), list->visualRect(_rowOf(list, "stl-d2")).center()));
        QPointer<QWidget> dialog;
        QVERIFY(t::waitUntil(
            [&] { return (dialog = t::findByName(_f->win.get(), "countDialog")) && dialog->isVisible(); }));
        // In the dialog these two aren't built at all, so the pointer itself is checked; on the
        // page the widgets exist and are merely hidden.
        QVERIFY(!t::findByName(dialog, "countReason"));
        QVERIFY(!t::findByName(dialog, "countExpected"));
        t::findByName<ui::TextField>(dialog, "countQty")->setText("77");
        QVERIFY(t::click(t::findByName(dialog, "countSave")));
        QVERIFY(
            t::waitUntil([&] { return _serverLine(*_f, "stl-d2").value("countedQty").toDouble() == 77; }));
        QCOMPARE(_patchBodies(*_f, "stl-d2"), (QList<QJsonObject>{QJsonObject{{"countedQty", 77}}}));
        // The desktop: no blind entry in the menu, no finish button; the books' columns unlabelled.
        _f->win->resize(1200, 900);
        QVERIFY(t::waitUntil([&] { return s->showsPc(); }));
        QCOMPARE(s->pcPage()->menuEntries(), (QStringList{"fill", "add", "cancel"}));
        QVERIFY(!t::findByName(s->pcPage(), "stPcFinish"));
        QVERIFY(t::findByName(s->pcPage(), "stPcSaveDraft"));
        // The column keeps its place and only loses its label, so the positions of the others
        // don't shift.
        QCOMPARE(stocktakePcCols(true).at(1).label, QString());
    }

    void stepper_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<StocktakePcDelegate::Hit>("hit");
        QTest::addColumn<QJsonValue>("sent");
        using H = StocktakePcDelegate::Hit;
        // An uncounted line steps from the books' 60, giving 61 or 59, not from 0. A counted one
        // steps from its count: 78 gives 79.
        QTest::newRow("plus on uncounted, from the books") << "stl-d3" << H::plus << QJsonValue(61);
        QTest::newRow("minus on uncounted, from the books") << "stl-d3" << H::minus << QJsonValue(59);
        QTest::newRow("plus on counted") << "stl-d2" << H::plus << QJsonValue(79);
        QTest::newRow("tick takes the books") << "stl-d3" << H::check << QJsonValue(60);
        // Unticking stores null, not 0: the line becomes uncounted again.
        QTest::newRow("untick") << "stl-d2" << H::check << QJsonValue(QJsonValue::Null);
    }
    void stepper() {
        QFETCH(QString, line);
        QFETCH(StocktakePcDelegate::Hit, hit);
        QFETCH(QJsonValue, sent);
        StocktakeScreen* s = _open(1200);
        _hit(s, line, hit);
        // Shown at once, before the service answers.
        QCOMPARE(_line(s, line).value("countedQty"), sent);
        // Compared as JSON values, so null, 0 and a missing field stay different from one another.
        QVERIFY(t::waitUntil([&] { return _serverLine(*_f, line).value("countedQty") == sent; }));
        QCOMPARE(_patchBodies(*_f, line), (QList<QJsonObject>{QJsonObject{{"countedQty", sent}}}));
        QVERIFY(_f->log("GET", "/stocktakes/st-2").isEmpty());
    }

    // Minus stops at 0 and is off there; a line counted as a fraction below 1 steps to 0.
    void minusNeverBelowZero() {
        _f->server().withData([](dev::DevServer& s) {
            QJsonObject doc = *s.get("org1", "stocktakes", "st-2");
            QJsonArray items = doc.value("items").toArray();
            // Taken by position: the third item has to be stl-d3, the line clicked below. The JSON
            // values are copies, so the change is written back level by level: line, items,
            // document, store.
            QJsonObject l = items.at(2).toObject();
            l.insert("countedQty", 0.5);
            items.replace(2, l);
            doc.insert("items", items);
            return s.put("org1", "stocktakes", doc);
        });
        StocktakeScreen* s = _open(1200);
        // 0.5 less 1 would be -0.5; the step is cut to 0.
        _hit(s, "stl-d3", StocktakePcDelegate::Hit::minus);
        QCOMPARE(_line(s, "stl-d3").value("countedQty").toDouble(), 0.0);
        _hit(s, "stl-d3", StocktakePcDelegate::Hit::minus);
        QVERIFY(
            t::waitUntil([&] { return _serverLine(*_f, "stl-d3").value("countedQty") == QJsonValue(0); }));
        // Gives a PATCH from the second click time to show up. Minus is off at 0, so a single body
        // is expected.
        t::settle();
        QCOMPARE(_patchBodies(*_f, "stl-d3"), (QList<QJsonObject>{QJsonObject{{"countedQty", 0}}}));
    }

    // Three quick clicks with the first PATCH held back: the next waits for it and carries the
    // latest count, so the service never ends on an older one.
    void quickClicksEndAtTheLast() {
        // Scripted before the screen opens; clearing the log in _open() doesn't take the script
        // away.
        _f->server().script("PATCH", "/stocktakes/st-2/items/stl-d3", delayScript(600));
        StocktakeScreen* s = _open(1200);
        for (int i = 0; i < 3; ++i)
            _hit(s, "stl-d3", StocktakePcDelegate::Hit::plus);
        QCOMPARE(_line(s, "stl-d3").value("countedQty").toDouble(), 63.0);
        QVERIFY(
            t::waitUntil([&] { return _serverLine(*_f, "stl-d3").value("countedQty").toDouble() == 63; }));
        // The usual order is 61, then 63, with 62 skipped because it was overtaken while the first
        // PATCH was held. Only the first, the last and a strict rise are fixed, so a 62 in between
        // would pass too.
        const QList<QJsonObject> sent = _patchBodies(*_f, "stl-d3");
        QCOMPARE(sent.first(), (QJsonObject{{"countedQty", 61}}));
        QCOMPARE(sent.last(), (QJsonObject{{"countedQty", 63}}));
        for (int i = 1; i < sent.size(); ++i)
            QVERIFY(sent.at(i).value("countedQty").toDouble() >
                    sent.at(i - 1).value("countedQty").toDouble());
        // Checked again after the answers, since the late reply to 61 must not put an older count
        // back on the screen.
        QCOMPARE(_line(s, "stl-d3").value("countedQty").toDouble(), 63.0);
    }

    // With lines left uncounted: the three-way dialog, whose cancel sends nothing; with none: a
    // plain confirmation. Posting syncs the till's data and shows the posted document.
    void postDialogs() {
        StocktakeScreen* s = _open(600);
        const int syncs = _f->syncs();
        QVERIFY(t::click(t::findByName(s, "stPost")));
        QPointer<QWidget> dialog;
        QVERIFY(t::waitUntil(
            [&] { return (dialog = t::findByName(_f->win.get(), "postDialog")) && dialog->isVisible(); }));
        QVERIFY(t::click(t::findByName(dialog, "postCancel")));
        // The first dialog has to be gone before the button is clicked again, or the next search
        // could find the old one under the same name.
        QVERIFY(t::waitUntil([&] { return !dialog || !dialog->isVisible(); }));
        QVERIFY(t::click(t::findByName(s, "stPost")));
        QVERIFY(t::waitUntil(
            [&] { return (dialog = t::findByName(_f->win.get(), "postDialog")) && dialog->isVisible(); }));
        QVERIFY(t::click(t::findByName(dialog, "postZero")));
        QVERIFY(t::waitUntil([&] { return s->status() == "posted"; }));
        // One POST after two visits to the dialog also proves that the cancelled visit sent
        // nothing.
        QCOMPARE(_f->log("POST", "/stocktakes/st-2/post").size(), 1);
        QCOMPARE(_f->log("POST", "/stocktakes/st-2/post").first().object(),
                 (QJsonObject{{"zeroUncounted", true}}));
        QVERIFY(t::waitUntil([&] { return _f->syncs() > syncs; }));
        // With zeroUncounted the stock of an uncounted line is set to 0, as for v1005, while a
        // counted one takes its count, 78 for v1002.
        QCOMPARE(_f->stock("v1005", "loc1"), 0.0);
        QCOMPARE(_f->stock("v1002", "loc1"), 78.0);
        QVERIFY(!t::findByName(s, "stBottom")->isVisible());
        QVERIFY(!s->phonePage()->scanField()->isVisible());

        // A stocktake without lines has nothing uncounted: a plain yes or no.
        const QString empty =
            await(Api::instance().post("/stocktakes",
                                       {{"locationId", "loc1"}, {"fill", "none"}, {"blind", false}}))
                .toObject()
                .value("id")
                .toString();
        StocktakeScreen* other = _open(600, empty);
        QVERIFY(t::click(t::findByName(other, "stPost")));
        QWidget* yes = nullptr;
        QVERIFY(t::waitUntil(
            [&] { return (yes = t::findByText(_f->win.get(), kestrova::tr("done"))) != nullptr; }));
        // The search also returns hidden widgets, so this needs the earlier three-way dialog to
        // have been deleted, not just closed.
        QVERIFY(!t::findByName(_f->win.get(), "postDialog"));
        QVERIFY(t::click(yes));
        QVERIFY(t::waitUntil([&] { return other->status() == "posted"; }));
        // Nothing is uncounted here, yet the flag is still sent, as false. _open() cleared the
        // log, so first() is this document's post.
        QCOMPARE(_f->log("POST", "/stocktakes/" + empty + "/post").first().object(),
                 (QJsonObject{{"zeroUncounted", false}}));
    }

    // Without an answer a scan fails with "need_online" and joins no queue; a count joins the
    // queue and shows at once.
    void offline() {
        StocktakeScreen* s = _open(600);
        // The drops are scripted after _open(), because the document itself has to load first.
        _f->server().script("POST", "/stocktakes/st-2/scan", dropScript());
        _f->server().script("PATCH", "/stocktakes/st-2/items/stl-d3", dropScript());
        // The GET is dropped as well, so that no reload can replace the queued count with the
        // service's older one.
        _f->server().script("GET", "/stocktakes/st-2", dropScript());
        ui::TextField* scan = s->phonePage()->scanField();
        t::type(scan->lineEdit(), "4780123000014");
        t::key(scan->lineEdit(), Qt::Key_Return);
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("need_online"); }, 10000));
        // A scan adds one to whatever the service holds and a count sets a fixed number, so the
        // count is the one that can wait in the queue. The code stays in the field to be sent
        // again.
        QVERIFY(Offline::instance().queue().isEmpty());
        QCOMPARE(scan->text(), QString("4780123000014"));

        QListView* list = s->phonePage()->list();
        QVERIFY(t::click(list->viewport(), list->visualRect(_rowOf(list, "stl-d3")).center()));
        QPointer<QWidget> dialog;
        QVERIFY(t::waitUntil(
            [&] { return (dialog = t::findByName(_f->win.get(), "countDialog")) && dialog->isVisible(); }));
        t::findByName<ui::TextField>(dialog, "countQty")->setText("12");
        QVERIFY(t::click(t::findByName(dialog, "countSave")));
        QVERIFY(t::waitUntil([&] { return _line(s, "stl-d3").value("countedQty").toDouble() == 12; }, 10000));
        QCOMPARE(Offline::instance().queue().size(), 1);
        // 12 counted against 60 in the books gives -48. No answer arrived, so the difference was
        // worked out on the client.
        QCOMPARE(_line(s, "stl-d3").value("difference").toDouble(), -48.0);
        QVERIFY(!s->busy());
    }

private:
    // Opens a stocktake at the given width and returns once its document is there, or null if it
    // doesn't arrive in time. The id is captured by value, so the factory holds its own copy.
    StocktakeScreen* _open(int width, QString id = "st-2") {
        StocktakeScreen* s = _f->show<StocktakeScreen>([id] { return new StocktakeScreen(id); }, width);
        if (!t::waitUntil([&] { return s->hasDoc(); })) return nullptr;
        // Late requests from opening are let through before the log is cleared; otherwise they
        // would land in it afterwards and break the tests that expect no GET.
        t::settle();
        _f->server().clearLog();
        return s;
    }

    // Clicks one part of a desktop row, with the delegate itself giving the part's rectangle, so
    // the tests hold no pixel positions. A failed QVERIFY returns from this helper only: the test
    // is marked as failed, but its function runs on.
    void _hit(StocktakeScreen* s, const QString& line, StocktakePcDelegate::Hit hit) {
        QListView* table = s->pcPage()->table();
        const QModelIndex row = _rowOf(table, line);
        QVERIFY(row.isValid());
        const QRect rect = s->pcPage()->delegate()->hitRect(table->visualRect(row), hit);
        QVERIFY(t::click(table->viewport(), rect.center()));
    }

    // Owns the server, the window and the signed-in app for one test; init() makes it and
    // cleanup() destroys it.
    std::unique_ptr<StockFixture> _f;
};

QTEST_MAIN(TestStocktakeScreen)
#include "tst_stocktake_screen.moc"
