// The customers section's writes while they run, against the development server: the card's event
// added, changed or deleted holds the card (its buttons greyed, back and Escape refused) and the
// customer is read again after it; an event queued offline shows as queued and is not changed
// again; the editor's quick new tag makes one tag, however often it is asked for while it is sent.
#include "../core/tst_store_support.h"
#include "Scripts.h"

#include "core/Offline.h"
#include "core/Tr.h"
#include "customers/CustomerEditScreen.h"
#include "customers/card/CustomerScreen.h"
#include "ui/DatePicker.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/Chip.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QtTest>

#include <ctime>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

// Drives the customer card and the customer editor by clicks and keys, and judges them by the
// server's request log and the widgets on show. A test first calls _start, which builds the
// server, the window and the page stack, then pushes its screen; the value that route ends with
// lands in _result. A scripted delay or drop keeps a write unfinished long enough to act against
// it. Helpers look widgets up by name at each use, because a rebuild can replace them, and skip
// those already discarded.
class TestCustomerWrites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void cleanup() {
        // The window goes first, so its screens are gone before the fixture they talk to. This
        // runs after each data row too.
        _win.reset();
        _f.reset();
    }

    void eventWritesHoldTheCard_data() {
        QTest::addColumn<QString>("act"); // "add", "edit", "delete"
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("add") << "add"
                             << "POST"
                             << "/customers/cu6/events";
        QTest::newRow("edit") << "edit"
                              << "PATCH"
                              << "/customers/cu6/events/ev61";
        QTest::newRow("delete") << "delete"
                                << "DELETE"
                                << "/customers/cu6/events/ev61";
    }
    void eventWritesHoldTheCard() {
        QFETCH(QString, act);
        QFETCH(QString, method);
        QFETCH(QString, path);
        _start();
        CustomerScreen* card = _open("cu6");
        QVERIFY(t::waitUntil([&] { return card->customer().has_value(); }));
        _showData(card);
        // The script must be in place before the click: the delayed answer is what leaves time for
        // the checks on the greyed buttons and refused keys.
        _f->server().script(method, path, delayScript(2500));
        // A rebuild of the card may delete the pressed button; QPointer then turns null instead of
        // dangling, and the check below fails cleanly.
        QPointer<QWidget> trigger;
        if (act == "add") {
            trigger = _visible("customerCardAddEvent");
            QVERIFY(_addEvent("Годовщина", QDate(2027, 6, 1)));
        } else if (act == "edit") {
            trigger = _visible("customerCardEventEdit");
            QVERIFY(t::click(trigger));
            QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "eventDialog") != nullptr; }));
            t::findByName<ui::TextField>(_win.get(), "eventTitle")->setText("Юбилей");
            QVERIFY(t::click(t::findByName(_win.get(), "eventConfirm")));
        } else {
            // Deleting has no dialog in between: this one click sends the request.
            trigger = _visible("customerCardEventDelete");
            QVERIFY(t::click(trigger));
        }
        // Once the request is in the log it has reached the server while its answer is still held
        // back, so the write is under way for the checks that follow.
        QVERIFY(t::waitUntil([&] { return _f->server().log(method, path).size() == 1; }));
        // Counts the reads made so far, such as the one that filled the card. If that was 1, the
        // later wait ends only when a second read arrives.
        const int reads = int(_f->server().log("GET", "/customers/cu6").size());
        // While it is sent the buttons wait and nothing the user does leaves the card.
        QVERIFY(trigger && !trigger->isEnabled());
        for (const char* other : {"customerCardAddEvent", "customerCardEventEdit", "customerCardEventDelete"})
            if (QWidget* w = _shown(other)) QVERIFY2(!w->isEnabled(), other);
        t::key(_win.get(), Qt::Key_Escape);
        t::key(_win.get(), Qt::Key_Left, Qt::AltModifier);
        _nav->maybePop();
        // The coroutine in _open fills _result when the route ends, so an empty value shows that
        // none of the three attempts popped the card.
        QVERIFY(!_result.has_value());
        QCOMPARE(_card(), card);
        // Then the customer is read again, as the service now has it.
        QVERIFY(t::waitUntil([&] { return _f->server().log("GET", "/customers/cu6").size() > reads; }));
        QVERIFY(t::waitUntil(
            [&] { return _shown("customerCardAddEvent") && _shown("customerCardAddEvent")->isEnabled(); }));
        QCOMPARE(_f->server().log(method, path).size(), 1);
        // The customer starts with one event, ev61: adding makes 2, editing leaves 1, deleting
        // leaves 0.
        const int events = act == "add" ? 2 : act == "edit" ? 1 : 0;
        QVERIFY(t::waitUntil([&] { return card->customer()->value("events").toArray().size() == events; }));
        if (act == "edit")
            QCOMPARE(card->customer()->value("events").toArray().first().toObject().value("title").toString(),
                     QStringLiteral("Юбилей"));
    }

    // An event added offline shows as queued; changing it again is refused until it is sent.
    void aQueuedEventIsNotChangedAgain() {
        _start();
        CustomerScreen* card = _open("cu6");
        QVERIFY(t::waitUntil([&] { return card->customer().has_value(); }));
        _showData(card);
        // The dropped connection is what sends the event to the offline queue instead of the
        // server.
        _f->server().script("POST", "/customers/cu6/events", dropScript());
        QVERIFY(_addEvent("Годовщина", QDate(2027, 6, 1)));
        QVERIFY(t::waitUntil([&] { return t::findByText(card, "01.06 · " + kestrova::tr("queued")); }));
        QCOMPARE(Offline::instance().queue().size(), 1);
        // One edit button belongs to the stored event and one to the queued event. The test takes
        // the last as the queued one, so it relies on that event being listed after ev61.
        QList<QWidget*> edits;
        for (QWidget* w : card->findChildren<QWidget*>("customerCardEventEdit"))
            if (w->isVisible() && !ui::isDiscarded(w)) edits << w;
        QCOMPARE(edits.size(), 2);
        if (auto* scroll = t::findByName<QScrollArea>(card, "customerCardScroll"))
            scroll->ensureWidgetVisible(edits.last(), 0, 100);
        t::settle();
        QVERIFY(t::click(edits.last()));
        auto* toasts = ui::ToastArea::of(_win.get());
        QVERIFY(t::waitUntil([&] { return toasts->text() == kestrova::tr("write_waiting"); }));
        QVERIFY(toasts->isError());
        QVERIFY(!t::findByName(_win.get(), "eventDialog"));
        // Still 1: the refused edit neither added a second write nor removed the waiting one.
        QCOMPARE(Offline::instance().queue().size(), 1);
    }

    // The dialog stays while its tag is sent: pressing again, by the button, the enter key or the
    // editor's chip, makes no second tag; once made the tag is chosen and the dialog closes.
    void oneQuickTagWhileItIsSent() {
        _start();
        _result.reset();
        // The lambda captures nothing and takes its pointers as parameters: parameters are copied
        // into the coroutine's frame, while captures would die with the temporary lambda at the
        // first suspension.
        ui::spawn([](ui::Navigator* nav, std::optional<QVariant>* out) -> QCoro::Task<> {
            auto push = nav->push(new ui::AppRoute([] { return new CustomerEditScreen(); }, 640));
            *out = co_await std::move(push);
        }(_nav, &_result));
        // The VIP chip shows that the editor has its tags, so the new chip is later looked for in
        // a filled list.
        QVERIFY(t::waitUntil([&] { return _editor() && _tagChip("VIP"); }));
        _f->server().script("POST", "/tags", delayScript(2500));
        QVERIFY(_askTag("Новинка", false));
        QVERIFY(t::waitUntil([&] { return _f->server().log("POST", "/tags").size() == 1; }));
        if (_tagDialog()) {
            auto* create = t::findByName(_tagDialog(), "newTagCreate");
            QVERIFY(!create->isEnabled());
            t::click(create);
            t::key(t::findByName<ui::TextField>(_tagDialog(), "newTagName")->lineEdit(), Qt::Key_Return);
            t::key(_win.get(), Qt::Key_Escape);
            QVERIFY(_tagDialog());
        }
        // Asked for once more, as a user who thinks the first press was lost.
        _askTag("Новинка", true);
        QVERIFY(t::waitUntil([&] { return _tagChip("Новинка") && _tagChip("Новинка")->isSelected(); }));
        QVERIFY(t::waitUntil([&] { return !_tagDialog(); }));
        QCOMPARE(_f->server().log("POST", "/tags").size(), 1);
        // Counts chips as well as requests, since one POST could still end up shown as two chips
        // of the same name.
        int made = 0;
        for (auto* c : _editor()->findChildren<ui::Chip*>("customerEditTag"))
            made += c->isVisible() && c->text() == u"Новинка" ? 1 : 0;
        QCOMPARE(made, 1);
    }

private:
    void _start() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn("org1");
        // Clearing after the sign-in keeps its requests out of the counts the tests compare.
        _f->server().clearLog();
        _win = std::make_unique<t::TestWindow>(1200, 900);
        // The plain label is the first page, so the screen under test is pushed above something it
        // could be popped back to.
        _nav = new ui::Navigator(new ui::AppRoute([] { return new QLabel("host"); }));
        _win->setContent(_nav);
        _win->show();
        t::settle();
    }
    // Empties _result before the push, so a value found later belongs to this card. Returns null
    // if the card does not appear in time.
    CustomerScreen* _open(const QString& id) {
        _result.reset();
        spawn([](ui::Navigator* nav, QString id, std::optional<QVariant>* out) -> QCoro::Task<> {
            auto push = nav->push(new ui::AppRoute([id] { return new CustomerScreen(id); }, 640));
            *out = co_await std::move(push);
        }(_nav, id, &_result));
        CustomerScreen* card = nullptr;
        t::waitUntil([&] { return (card = _card()); });
        return card;
    }
    CustomerScreen* _card() const {
        for (auto* c : _win->findChildren<CustomerScreen*>("customerCard"))
            if (c->isVisible() && !ui::isDiscarded(c)) return c;
        return nullptr;
    }
    // The shown one of a name: a rebuild leaves the replaced widgets until they are deleted.
    QWidget* _shown(const QString& name) const {
        // Lets a pending rebuild finish before the search. The pointer returned is good only until
        // the next rebuild.
        t::settle();
        if (!_card()) return nullptr;
        for (auto* w : _card()->findChildren<QWidget*>(name))
            if (w->isVisible() && !ui::isDiscarded(w)) return w;
        return nullptr;
    }
    // Like _shown, but also scrolls the widget into view with a vertical margin of 100, so that a
    // click can reach it.
    QWidget* _visible(const QString& name) const {
        auto* w = _shown(name);
        if (auto* scroll = t::findByName<QScrollArea>(_card(), "customerCardScroll"); scroll && w)
            scroll->ensureWidgetVisible(w, 0, 100);
        t::settle();
        return w;
    }
    // The event buttons are on the data tab, so this comes before any use of them.
    void _showData(CustomerScreen*) {
        QWidget* data = t::findByText(_shown("customerCardTabs"), kestrova::tr("v3_data_tab"));
        t::click(data);
        t::waitUntil([&] { return _shown("customerCardEvents") != nullptr; });
        t::settle();
    }
    // Returns false at the first step that fails, and true once the dialog has closed. The POST
    // may still be running then, so a caller scripts the server beforehand.
    bool _addEvent(const QString& title, const QDate& day) {
        if (!t::click(_visible("customerCardAddEvent"))) return false;
        if (!t::waitUntil([&] { return t::findByName(_win.get(), "eventDialog") != nullptr; })) return false;
        t::findByName<ui::TextField>(_win.get(), "eventTitle")->setText(title);
        if (!t::click(t::findByName(_win.get(), "eventDate"))) return false;
        ui::DatePicker* picker = nullptr;
        if (!t::waitUntil([&] { return (picker = t::findByName<ui::DatePicker>(_win.get(), "datePicker")); }))
            return false;
        if (!picker->choose(day) || !t::click(t::findByName(_win.get(), "datePickerOk"))) return false;
        // The date picker opens over the event dialog and has to be gone before the confirm button
        // can be pressed.
        if (!t::waitUntil([&] { return !t::findByName<ui::DatePicker>(_win.get(), "datePicker"); }))
            return false;
        if (!t::click(t::findByName(_win.get(), "eventConfirm"))) return false;
        return t::waitUntil([&] { return !t::findByName(_win.get(), "eventDialog"); });
    }

    CustomerEditScreen* _editor() const {
        auto* e = dynamic_cast<CustomerEditScreen*>(t::findByName(_win.get(), "customerEditScreen"));
        return e && e->isVisible() ? e : nullptr;
    }
    // Needs the editor on show, as it uses _editor() without a null check; callers wait for the
    // editor first.
    ui::Chip* _tagChip(const QString& name) const {
        for (auto* c : _editor()->findChildren<ui::Chip*>("customerEditTag"))
            if (c->isVisible() && c->text() == name) return c;
        return nullptr;
    }
    // Opens the quick new tag from the editor's chip and presses create; false when it did not open.
    bool _askTag(const QString& name, bool byEnter) {
        QWidget* chip = t::findByName(_editor(), "customerEditNewTag");
        if (!chip) return false;
        if (auto* column = t::findByName<QScrollArea>(_editor(), "customerEditColumn"))
            column->ensureWidgetVisible(chip, 0, 300);
        t::settle();
        if (_tagDialog()) {
            // The dialog of the first press still holds: the chip lies under its barrier.
            t::click(chip);
            t::settle();
            return false;
        }
        if (!t::click(chip)) return false;
        if (!t::waitUntil([&] { return _tagDialog() != nullptr; })) return false;
        auto* field = t::findByName<ui::TextField>(_tagDialog(), "newTagName");
        t::type(field->lineEdit(), name);
        if (byEnter)
            t::key(field->lineEdit(), Qt::Key_Return);
        else
            t::click(t::findByName(_tagDialog(), "newTagCreate"));
        return true;
    }
    // Searches the whole window rather than the editor, and passes over a discarded dialog, so one
    // that is closing already counts as gone.
    QWidget* _tagDialog() const {
        for (auto* w : _win->findChildren<QWidget*>("newTagDialog"))
            if (w->isVisible() && !ui::isDiscarded(w)) return w;
        return nullptr;
    }

    // Declared before the window, so it is also destroyed after it, the same order as in cleanup.
    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<t::TestWindow> _win;
    // Set by _start and given to the window; use it only between _start and cleanup, which does
    // not reset it.
    ui::Navigator* _nav = nullptr;
    // A member rather than a local, because the pushing coroutine writes to it through a pointer
    // after the function that started it has returned.
    std::optional<QVariant> _result;
};

int main(int argc, char** argv) {
    // Set before the application exists, and tzset makes the C library read it, so local dates
    // come out the same on every machine.
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestCustomerWrites test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customerwrites.moc"
