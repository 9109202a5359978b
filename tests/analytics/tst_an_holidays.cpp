// The holidays card of a flower shop's overview: the dialog's whole numbers; the list sorted by
// the days left with non-numeric days first, its badges and colours; online, an add and a delete
// that reload the whole tab, and refusals that toast and change nothing; offline, an add shown at
// once with its badges, a delete that hides its row, the replay in order, and after a pull to
// refresh the added holiday once.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnalyticsScreen.h"
#include "analytics/tabs/HolidaysCard.h"
#include "analytics/tabs/OverviewTab.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QtTest>

#include <ctime>

namespace kestrova {
using kestrova::dev::Script;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

// The moment the signed-in tests start from. Days left are counted from it: 1 April is 16 days to
// the end of March plus 1, so 17.
const QDateTime _holNow(QDate(2024, 3, 15), QTime(10, 0));

// Drop scripts are built from the action alone and leave status and body at their defaults. How
// often a script applies stays at Script's own default; tests that need a single use set times
// themselves.
Script _holScript(Script::Action action, int status = 200, QJsonValue body = {}) {
    Script s;
    s.action = action;
    s.status = status;
    s.body = std::move(body);
    return s;
}

// A row without the "_queued" key reads as false, so rows straight from the service count as not
// queued.
bool _holQueued(const QList<QJsonObject>& rows) {
    for (const QJsonObject& r : rows)
        if (r.value("_queued").toBool()) return true;
    return false;
}

// Gives the first match, or an empty object when there is none. Reading "id" or "_queued" from
// that yields an empty string or false, which lets polling lambdas use the result unchecked.
QJsonObject _holRow(const QList<QJsonObject>& rows, const QString& name) {
    for (const QJsonObject& r : rows)
        if (r.value("name").toString() == name) return r;
    return {};
}

// Keeps order and duplicates, since the tests compare the sorted order and count how often a name
// appears.
QStringList _holNames(const QList<QJsonObject>& rows) {
    QStringList out;
    for (const QJsonObject& r : rows)
        out << r.value("name").toString();
    return out;
}

} // namespace

// Drives the holidays card through real clicks against a development server started anew for each
// test. open() has to run first in a server test: it builds the window and sets _tab, which the
// row, tap and dialog helpers read. Checks look at three places: the card's rows() for the data,
// the visible row widgets for what is drawn, and the server's log or collection for what arrived.
// These change at different moments, hence the many separate waits.
class TestAnHolidays : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Setting the variable is not enough by itself: tzset() makes the C library read the zone
        // again. Both come before any window or server exists, as the day counts depend on local
        // dates.
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
    }

    // Day and month are whole numbers; 31 with month 2 goes as typed.
    void dialog_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("enabled");
        // The blanks around the name and the month must be trimmed before the check, and the day
        // is not held against the length of the month.
        QTest::newRow("31 February as typed") << " Shop day "
                                              << "31"
                                              << " 2 " << true;
        QTest::newRow("a fraction") << "Shop day"
                                    << "6.5"
                                    << "3" << false;
        // A floating-point parser would read "1e1" as ten, so this row demands plain digits.
        QTest::newRow("an exponent") << "Shop day"
                                     << "1e1"
                                     << "3" << false;
        QTest::newRow("no day") << "Shop day"
                                << ""
                                << "3" << false;
        // This row and the next step just outside the ranges: months end at 12 and days begin at
        // 1.
        QTest::newRow("month 13") << "Shop day"
                                  << "1"
                                  << "13" << false;
        QTest::newRow("day 0") << "Shop day"
                               << "0"
                               << "3" << false;
        QTest::newRow("a blank name") << "  "
                                      << "8"
                                      << "3" << false;
    }
    void dialog() {
        QFETCH(QString, name);
        QFETCH(QString, day);
        QFETCH(QString, month);
        QFETCH(bool, enabled);
        // The button belongs to the caller, and the dialog switches it on and off as the fields
        // change. Being declared first, it is destroyed after the dialog that points to it.
        ui::FilledButton save("Save");
        HolidayDialog d(&save);
        d.findChild<ui::TextField*>("anHolidayNameField")->setText(name);
        d.findChild<ui::TextField*>("anHolidayDay")->setText(day);
        d.findChild<ui::TextField*>("anHolidayMonth")->setText(month);
        QCOMPARE(save.isEnabled(), enabled);
        if (!enabled) return;
        // A blank note must leave the key out altogether; an empty "note" in the body would make
        // the comparison below fail.
        d.findChild<ui::TextField*>("anHolidayNote")->setText("  ");
        // Day and month go as JSON numbers, so " 2 " becomes 2, not a string.
        QCOMPARE(d.body(),
                 (QJsonObject{
                     {"name", name.trimmed()}, {"day", day.toInt()}, {"month", month.trimmed().toInt()}}));
        d.findChild<ui::TextField*>("anHolidayNote")->setText(" flowers ");
        QCOMPARE(d.body().value("note").toString(), QString("flowers"));
    }

    // ---- against the development server ----

    void init() {
        // The dialog rows need no server, and this slot runs before each of them. cleanup() still
        // follows, so stopSignedIn() is also called with both pointers empty.
        if (QString::fromUtf8(QTest::currentTestFunction()) == "dialog") return;
        // The seeded holiday is 5 days ahead of the fixed date. It gives the tests a holiday the
        // service already knows, to delete under the id hol-old.
        QVERIFY(testing::startSignedIn(_app, _plugins, _holNow, [](dev::DevServer& s) {
            s.collection("org1", "custom-holidays") = QJsonArray{
                QJsonObject{{"id", "hol-old"}, {"name", "Opening day"}, {"month", 3}, {"day", 20}}};
        }));
    }

    void cleanup() {
        // The window goes before the signed-in app is stopped, so its widgets are gone by the time
        // the things they work with are taken down.
        _win.reset();
        testing::stopSignedIn(_app, _plugins);
    }

    // By the days left, stable; a day that is no number counts as 0; colours by nearness.
    void sorted() {
        // The script replaces the whole calendar, so the seeded holiday is absent. The sort keys
        // come out as 40, 0 for "soon", 12 for the string "12", and 7, which gives Odd, Near,
        // Mine, Far. The bare string at the end is no object and is dropped.
        _app->server().script(
            "GET", "/analytics/uz-calendar",
            _holScript(Script::Action::Answer, 200,
                       QJsonArray{QJsonObject{{"id", 1}, {"name", "Far"}, {"daysUntil", 40}},
                                  QJsonObject{{"id", 2}, {"name", "Odd"}, {"daysUntil", "soon"}},
                                  QJsonObject{{"id", 3},
                                              {"name", "Mine"},
                                              {"custom", true},
                                              {"daysUntil", "12"},
                                              {"note", "Our birthday"}},
                                  QJsonObject{{"id", 4}, {"name", "Near"}, {"daysUntil", 7}}, "not a row"}));
        open(800);
        HolidaysCard* card = _tab->holidaysCard();
        QCOMPARE(_holNames(card->rows()), (QStringList{"Odd", "Near", "Mine", "Far"}));
        QList<QWidget*> rows = shownRows();
        QCOMPARE(rows.size(), 4);
        // The badge prints the value as it came, although the row is sorted as if it were 0.
        QVERIFY(t::findByText(rows.at(0), "in soon d"));
        QVERIFY(t::findByText(rows.at(2), "yours") && t::findByText(rows.at(2), "Our birthday"));
        QVERIFY(!t::findByText(rows.at(2), "queued"));
        QCOMPARE(_tab->findChildren<QWidget*>("anHolidayDelete").size(), 1); // only the shop's own
        QVERIFY(rows.at(2)->findChild<QWidget*>("anHolidayDelete"));
        // 0 and 7 days share one colour, 12 has the next and 40 the last. These rows fix the
        // limits no closer than between 7 and 12 and between 12 and 40.
        QCOMPARE(holidayColorOf(rows.at(0)), analyticsColors().bad);
        QCOMPARE(holidayColorOf(rows.at(1)), analyticsColors().bad);
        QCOMPARE(holidayColorOf(rows.at(2)), analyticsColors().warn);
        QCOMPARE(holidayColorOf(rows.at(3)), analyticsColors().grey);
    }

    // Online, each accepted write reloads the whole tab; a refusal toasts and changes nothing.
    void online() {
        open(1200);
        HolidaysCard* card = _tab->holidaysCard();
        QVERIFY(_holNames(card->rows()).contains("Opening day"));
        // Both counts are taken once the first load is done, so that just the reload caused by the
        // add is measured.
        const int overviews = int(_app->server().log("GET", "/analytics/overview").size());
        int loads = _tab->reloads();
        addThroughTheDialog("Shop birthday", "31", "2");
        QVERIFY(t::waitUntil(
            [&] { return _app->server().log("POST", "/analytics/custom-holidays").size() == 1; }));
        // The body read back from the server's log shows what was really sent: numbers, and no
        // "note" key because the field was left empty.
        QCOMPARE(
            QJsonDocument::fromJson(_app->server().log("POST", "/analytics/custom-holidays").first().body)
                .object(),
            (QJsonObject{{"name", "Shop birthday"}, {"day", 31}, {"month", 2}}));
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 1; }));
        QCOMPARE(_app->server().log("GET", "/analytics/overview").size(), overviews + 1);
        // The reload counter alone does not show that the new list has arrived, so the rows are
        // awaited separately.
        QVERIFY(
            t::waitUntil([&] { return _holNames(_tab->holidaysCard()->rows()).contains("Shop birthday"); }));
        // The rest of this test goes on using the pointer, which would dangle if a reload replaced
        // the card.
        QCOMPARE(_tab->holidaysCard(), card); // the same card, kept across the reload

        // A refusal: the service's message, the lists as they were, no reload.
        _app->server().script(
            "POST", "/analytics/custom-holidays",
            _holScript(Script::Action::Answer, 422, QJsonObject{{"message", "name must not be empty"}}));
        // The complete list is kept, so the comparison also catches a changed order or field, not
        // just a missing row.
        const QList<QJsonObject> before = card->rows();
        loads = _tab->reloads();
        addThroughTheDialog("Another", "1", "5");
        QVERIFY(t::waitUntil([&] { return toastText() == "name must not be empty"; }));
        QCOMPARE(card->rows(), before);
        // A 422 is an answer, not a lost connection, so the refused add must not be kept as a
        // queued row.
        QVERIFY(!_holQueued(card->rows()));
        QCOMPARE(_tab->reloads(), loads);

        // A holiday that is not the shop's own is refused by the service.
        await(card->remove(QJsonObject{{"id", "uz-3-8"}, {"custom", true}}));
        // The row is made up and passed straight to remove(), because no such row with a delete
        // button is on screen.
        QCOMPARE(toastText(), QString("Holiday not found"));
        QCOMPARE(card->rows(), before);

        // The delete button of the shop's own holiday.
        QWidget* row = rowNamed("Opening day");
        QVERIFY(row);
        QVERIFY(tap(row->findChild<QWidget*>("anHolidayDelete")));
        QVERIFY(t::waitUntil(
            [&] { return _app->server().log("DELETE", "/analytics/custom-holidays/hol-old").size() == 1; }));
        // loads was last read before the refused add. An increase of exactly one therefore also
        // shows that neither the refused add nor the refused remove caused a reload.
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 1 && !_tab->loading(); }));
        QVERIFY(t::waitUntil([&] { return !_holNames(card->rows()).contains("Opening day"); }));
    }

    // While an add or a delete is sent its button is greyed and the write goes once; the tab
    // reloads after it.
    void heldWhileWriting_data() {
        QTest::addColumn<QString>("method");
        QTest::newRow("add") << "POST";
        QTest::newRow("delete") << "DELETE";
    }
    void heldWhileWriting() {
        QFETCH(QString, method);
        open(1200);
        const QString path = method == "POST" ? "/analytics/custom-holidays" : "/analytics/custom-holidays/hol-old";
        // The three seconds leave time to see the button greyed. The delay applies once, so a
        // second write would not be held back and would show in the log count below.
        _app->server().script(method, path, [] {
            Script s;
            s.action = Script::Action::Delay;
            s.delayMs = 3000;
            s.times = 1;
            return s;
        }());
        const int loads = _tab->reloads();
        // The reload may destroy the row together with its button. QPointer then turns null, which
        // is why the wait below tests it before use.
        QPointer<QWidget> trigger;
        if (method == "POST") {
            addThroughTheDialog("Shop birthday", "3", "5");
            trigger = t::findByName(_tab, "anHolidayAdd");
        } else {
            QVERIFY(t::waitUntil([&] { return rowNamed("Opening day") != nullptr; }));
            t::settle();
            trigger = rowNamed("Opening day")->findChild<QWidget*>("anHolidayDelete");
            QVERIFY(tap(trigger));
        }
        QVERIFY(t::waitUntil([&] { return trigger && !trigger->isEnabled(); }));
        // tap() returns false for a disabled widget without sending a click, so this line confirms
        // the greyed state.
        QVERIFY(!tap(trigger)); // a second press finds it greyed
        // The limit has to cover the three-second delay and the reload that follows it.
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 1 && !_tab->loading(); }, 15000));
        QCOMPARE(_app->server().log(method, path).size(), 1);
        // The add button has to be usable again whichever of the two writes was held.
        QVERIFY(t::findByName(_tab, "anHolidayAdd")->isEnabled());
    }

    // Offline: shown at once, hidden at once; replayed in order; after a refresh, the added
    // holiday once under the service's id.
    void offline() {
        open(1200);
        HolidaysCard* card = _tab->holidaysCard();
        // The connection is lost for these two writes alone; reads are still answered.
        _app->server().script("POST", "/analytics/custom-holidays", _holScript(Script::Action::Drop));
        _app->server().script("DELETE", "/analytics/custom-holidays/hol-old",
                              _holScript(Script::Action::Drop));
        const int loads = _tab->reloads();
        addThroughTheDialog("Offline day", "1", "4");
        // The data is awaited first and the drawn row after it, because the widgets may follow
        // later.
        QVERIFY(t::waitUntil([&] { return _holQueued(card->rows()); }));
        QWidget* added = nullptr;
        QVERIFY(t::waitUntil([&] { return (added = rowNamed("Offline day")) != nullptr; }));
        QVERIFY(t::findByText(added, "yours") && t::findByText(added, "queued"));
        QVERIFY(t::findByText(added, "in 17 d")); // 1 April from 15 March
        QVERIFY(added->findChild<QWidget*>("anHolidayDelete"));

        QVERIFY(tap(rowNamed("Opening day")->findChild<QWidget*>("anHolidayDelete")));
        QVERIFY(t::waitUntil([&] { return !_holNames(card->rows()).contains("Opening day"); }));
        QVERIFY(t::waitUntil([&] { return !rowNamed("Opening day"); }));
        QCOMPARE(Offline::instance().queue().size(), 2);
        // No reload took place, so the added row and the hidden one come from the card itself and
        // not from a new answer.
        QCOMPARE(_tab->reloads(), loads);

        // Without the scripts the server handles the writes itself again, so the flush can deliver
        // both.
        _app->server().clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        QStringList order;
        // The log also holds the attempts that were dropped. They are left out, so the order is
        // that of the writes that got through: the add, then the delete.
        for (const auto& r : _app->server().log())
            if (r.route.startsWith("/analytics/custom-holidays") && !r.dropped) order << r.method;
        QCOMPARE(order, (QStringList{"POST", "DELETE"}));

        await(_tab->reload()); // the pull to refresh
        QVERIFY(t::waitUntil([&] {
            return !_tab->loading() && !_holQueued(card->rows()) &&
                   _holNames(card->rows()).contains("Offline day");
        }));
        const QList<QJsonObject> rows = card->rows();
        // The holiday is known twice, from the offline add and from the service's calendar, and
        // must be merged into one row.
        QCOMPARE(_holNames(rows).count("Offline day"), 1);
        QVERIFY(!_holNames(rows).contains("Opening day"));
        // rowNamed() is called afresh each time, since the row widget may be rebuilt between two
        // polls.
        QVERIFY(t::waitUntil(
            [&] { return rowNamed("Offline day") && !t::findByText(rowNamed("Offline day"), "queued"); }));

        // The row is the service's: its id, and its delete deletes it there.
        const QString serviceId = _serverHolidayId("Offline day");
        QVERIFY(!serviceId.isEmpty());
        QCOMPARE(_holRow(card->rows(), "Offline day").value("id").toString(), serviceId);
        // Clears a toast left from earlier steps, so the check at the end sees just what this
        // delete brings up.
        if (auto* area = ui::ToastArea::of(_win.get())) area->dismiss();
        QVERIFY(tap(rowNamed("Offline day")->findChild<QWidget*>("anHolidayDelete")));
        QVERIFY(t::waitUntil([&] {
            return _app->server().log("DELETE", "/analytics/custom-holidays/" + serviceId).size() == 1;
        }));
        QVERIFY(t::waitUntil(
            [&] { return !_holNames(card->rows()).contains("Offline day") && !_tab->loading(); }));
        QVERIFY(_serverHolidayId("Offline day").isEmpty());
        // The service knows the holiday by its own id, so no request in the whole log may carry a
        // "local-" one.
        for (const auto& r : _app->server().log())
            QVERIFY2(!r.route.contains("local-"), qPrintable(r.method + " " + r.route));
        QVERIFY2(toastText().isEmpty(), qPrintable(toastText())); // no "Not found"
    }

    // Back online, the tab refreshed before the replay has sent the holiday added offline: once the
    // replay lands, the card shows the service's row (its id, no badge) without another refresh,
    // and its delete deletes it there.
    void replayedAfterTheRefresh() {
        open(1200);
        HolidaysCard* card = _tab->holidaysCard();
        _app->server().script("POST", "/analytics/custom-holidays", _holScript(Script::Action::Drop));
        addThroughTheDialog("Offline day", "1", "4");
        QVERIFY(t::waitUntil([&] { return _holQueued(card->rows()); }));
        // The refresh is answered from a calendar made before the holiday reached the service.
        _app->server().clearScripts();
        // The add now succeeds, but 1.5 seconds late, which lets the reload below be answered from
        // a calendar that does not have the holiday yet.
        _app->server().script("POST", "/analytics/custom-holidays", [] {
            Script s;
            s.action = Script::Action::Delay;
            s.delayMs = 1500;
            s.times = 1;
            return s;
        }());
        await(_tab->reload());
        // The flush is repeated on each poll until the queue is empty, so the test does not depend
        // on a single call delivering the add.
        QVERIFY(t::waitUntil([] {
            await(Offline::instance().flush());
            return Offline::instance().queue().isEmpty();
        }));
        QString serviceId;
        QVERIFY(t::waitUntil(
            [&] {
                // The test asks for no further reload here: the card has to pick up the service's
                // id and drop the queued flag by itself. The id is stored outside the lambda
                // because the delete below needs it.
                serviceId = _serverHolidayId("Offline day");
                const QJsonObject row = _holRow(card->rows(), "Offline day");
                return !serviceId.isEmpty() && !_tab->loading() && row.value("id").toString() == serviceId &&
                       !row.value("_queued").toBool();
            },
            15000));
        QVERIFY(t::waitUntil(
            [&] { return rowNamed("Offline day") && !t::findByText(rowNamed("Offline day"), "queued"); }));
        if (auto* area = ui::ToastArea::of(_win.get())) area->dismiss();
        QVERIFY(tap(rowNamed("Offline day")->findChild<QWidget*>("anHolidayDelete")));
        QVERIFY(t::waitUntil([&] {
            return _app->server().log("DELETE", "/analytics/custom-holidays/" + serviceId).size() == 1;
        }));
        QVERIFY(t::waitUntil(
            [&] { return !_holNames(card->rows()).contains("Offline day") && !_tab->loading(); }));
        for (const auto& r : _app->server().log())
            QVERIFY2(!r.route.contains("local-"), qPrintable(r.method + " " + r.route));
    }

private:
    void open(int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        // The navigator's route calls this builder to make the screen, so _screen may still be
        // empty when the constructor returns. The wait below covers that.
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            return _screen.data();
        }));
        _win->setContent(_nav);
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible() && _screen->tab(0); }));
        _tab = dynamic_cast<AnalyticsOverviewTab*>(_screen->tab(0));
        QVERIFY(_tab);
        // From 1000 pixels on, the tab's data also has to contain "chartPrev". Waiting for it
        // keeps late parts of the first load out of the requests and reloads that the tests count.
        QVERIFY(t::waitUntil(
            [&] { return !_tab->loading() && (width < 1000 || _tab->data().contains("chartPrev")); }));
        QVERIFY(t::waitUntil([&] { return _tab->holidaysCard() && t::findByText(_tab, "Coming holidays"); }));
    }

    // Goes the way a user does, from the add button to Save. It returns once the dialog is gone,
    // which does not mean the write has been answered: heldWhileWriting relies on the request
    // still being under way then.
    void addThroughTheDialog(const QString& name, const QString& day, const QString& month) {
        // An old toast is removed first, so a text read afterwards belongs to this add.
        if (auto* area = ui::ToastArea::of(_win.get())) area->dismiss();
        QVERIFY(tap(t::findByName(_tab, "anHolidayAdd")));
        ui::TextField* field = nullptr;
        QVERIFY(t::waitUntil([&] {
            return (field = t::findByName<ui::TextField>(_win.get(), "anHolidayNameField")) &&
                   field->isVisible();
        }));
        // The dialog keeps its own width, whatever the window's.
        QWidget* dialog = t::findByName(_win.get(), "anHolidayDialog");
        QVERIFY(dialog);
        QVERIFY2(dialog->width() >= 320 && dialog->width() <= 420,
                 qPrintable(QString::number(dialog->width())));
        auto* save = t::findByName<QAbstractButton>(_win.get(), "anHolidaySave");
        // Empty fields keep Save greyed; it has to come on once name, day and month are filled in.
        QVERIFY(!save->isEnabled());
        field->setText(name);
        t::findByName<ui::TextField>(_win.get(), "anHolidayDay")->setText(day);
        t::findByName<ui::TextField>(_win.get(), "anHolidayMonth")->setText(month);
        QVERIFY(save->isEnabled());
        QVERIFY(t::click(save));
        // A closed dialog may be deleted or just hidden, and both count.
        QVERIFY(t::waitUntil([&] {
            return !t::findByName(_win.get(), "anHolidayDialog") ||
                   !t::findByName(_win.get(), "anHolidayDialog")->isVisible();
        }));
    }

    // A click on a view of the tab, scrolled into sight first.
    bool tap(QWidget* w) {
        // Null, hidden and disabled widgets give false with no click sent, so callers can pass a
        // lookup's result directly.
        if (!w) return false;
        if (!w->isVisible() || !w->isEnabled()) return false;
        // Climbs to the nearest scroll area and stops there. The click goes to the widget's
        // centre, which has to be in view, and the move is given time to take effect first.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                scroll->ensureWidgetVisible(w, 0, 0);
                t::settle(1);
                break;
            }
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        t::settle();
        return true;
    }

    QList<QWidget*> shownRows() const {
        QList<QWidget*> out;
        // A row taken off the card can still be among the children for a while; such discarded
        // rows must not be counted.
        for (QWidget* w : _tab->findChildren<QWidget*>("anHolidayRow"))
            if (w->isVisible() && !ui::isDiscarded(w)) out << w;
        // The search returns rows in child order. Sorting by height, measured in the tab's
        // coordinates, makes the index match the place on screen.
        std::sort(out.begin(), out.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(_tab, QPoint()).y() < b->mapTo(_tab, QPoint()).y();
        });
        return out;
    }

    // Null means that no visible row shows the text, which the tests also use to check that a row
    // has gone.
    QWidget* rowNamed(const QString& name) const {
        for (QWidget* row : shownRows())
            if (t::findByText(row, name)) return row;
        return nullptr;
    }

    // The colour is read from a property on the days badge. A missing badge gives an invalid
    // colour, which fails the comparison instead of crashing.
    static QColor holidayColorOf(QWidget* row) {
        QWidget* days = row->findChild<QWidget*>("anHolidayDays");
        return days ? days->property("badgeColor").value<QColor>() : QColor();
    }

    // The id the service keeps the shop's own holiday of that name under, empty when it has none.
    QString _serverHolidayId(const QString& name) const {
        // Reads the server's own data and not the card's, so the ids compared in the tests come
        // from two independent places.
        return _app->server().withData([&](dev::DevServer& s) {
            for (const QJsonValue& v : s.collection("org1", "custom-holidays"))
                if (v.toObject().value("name").toString() == name) return v.toObject().value("id").toString();
            return QString();
        });
    }

    // Gives an empty text unless a toast is showing, so the words of one that has already gone are
    // not reported.
    QString toastText() const {
        auto* area = ui::ToastArea::of(_win.get());
        return area && area->isShowing() ? area->text() : QString();
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    QPointer<AnalyticsScreen> _screen;
    // Set by open() and owned by the window's widget tree, so it must not be used once cleanup()
    // has destroyed the window.
    AnalyticsOverviewTab* _tab = nullptr;
};

} // namespace kestrova

QTEST_MAIN(kestrova::TestAnHolidays)
#include "tst_an_holidays.moc"
