// The orders section's writes while they run, against the development server: the order detail's
// status changes, payment, courier and switch, the editor's save and the inquiry's actions each
// hold their page (the controls greyed, Escape, the back key and the header's back refused) and
// reload once the service answered; a change queued offline shows as queued and a second status
// change of that order is refused until it is sent.
#include "OrderDetailFixture.h"
#include "Scripts.h"

#include "core/Offline.h"
#include "core/Tr.h"
#include "orders/inquiries/InquiryScreen.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QLabel>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Drives order and inquiry pages with real clicks and keys while the server delays or drops the
// write, then checks what the page shows and what the server logged. The openers build a window
// and wait for the loaded record. The order of steps matters: script the answer, trigger the
// write, wait until the server has logged it, note the GET count, and only then try to leave.
// _push() stores a pushed page's result in _result, so a page that closed too early is noticed.
enum class Act { Confirm, Complete, Cancel, Restore, Courier, Collects };

} // namespace

// addColumn<Act>() and QFETCH need Act as a metatype. The macro specialises a Qt template, so it
// must stand outside every namespace.
Q_DECLARE_METATYPE(Act)

class TestOrderWrites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<OrderDetailFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void aChangeHoldsTheDetail_data() {
        // act picks the branch of _do(); trigger names the widget that must be greyed while the
        // PATCH is under way, which for the menu's actions is the menu button itself.
        QTest::addColumn<QString>("id");
        QTest::addColumn<Act>("act");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("confirm") << "ord-d1" << Act::Confirm << "orderDetailMenu";
        QTest::newRow("complete with a payment") << "ord-d1" << Act::Complete << "orderDetailComplete";
        QTest::newRow("cancel with a reason") << "ord-d1" << Act::Cancel << "orderDetailMenu";
        QTest::newRow("restore") << "ord-d4" << Act::Restore << "orderDetailRestore";
        QTest::newRow("courier") << "ord-d1" << Act::Courier << "orderDetailCourier";
        QTest::newRow("courier collects") << "ord-d1" << Act::Collects << "orderDetailCollects";
    }
    void aChangeHoldsTheDetail() {
        QFETCH(QString, id);
        QFETCH(Act, act);
        QFETCH(QString, trigger);
        OrderDetailScreen* d = _openPushed(id);
        QVERIFY(d && d->order());
        // Scripted before _do(), so the answer stays away long enough for the checks below to run
        // while the page is still busy. Scripted later, the PATCH could be answered at once.
        _f->app->server().script("PATCH", "/orders/" + id, delayScript(2500));
        // A QPointer, since a rebuild of the page may delete the button; the check of its state is
        // then skipped instead of reading a dead widget.
        QPointer<QWidget> pressed = _f->find(trigger);
        QVERIFY(pressed);
        QVERIFY(_do(act));
        QVERIFY(ut::waitUntil([&] { return _f->patches(id).size() == 1; }));
        // Counted once the PATCH has reached the server and before its answer, so the loads that
        // opened the page are already included. A higher count later on can only be the reload.
        const int gets = _f->gets(id);
        // While it is sent every action waits and nothing the user does leaves the order.
        QVERIFY(d->busy());
        if (pressed) QVERIFY(!pressed->isEnabled());
        for (const char* name : {"orderDetailMenu", "orderDetailComplete", "orderDetailEdit",
                                 "orderDetailRestore", "orderDetailCourier", "orderDetailCollects"})
            if (QWidget* w = _f->find(name)) QVERIFY2(!w->isEnabled(), name);
        ut::key(_f->win.get(), Qt::Key_Escape);
        ut::key(_f->win.get(), Qt::Key_Left, Qt::AltModifier);
        ut::click(_f->find("appBarLeading"));
        _f->outer->maybePop();
        ut::settle();
        // Depth 2 is the placeholder page plus the detail. One way out that worked would leave 1,
        // and _push() would then fill _result as well.
        QCOMPARE(_f->outer->depth(), 2);
        QVERIFY(!_result.has_value());
        // Then the order is read again, as the service now has it, and the actions are free.
        QVERIFY(ut::waitUntil([&] { return !d->busy() && _f->gets(id) > gets; }));
        QCOMPARE(_f->patches(id).size(), 1);
        // Compared with the server's record and not with fixed values, so the same three checks
        // serve all six rows: a changed field must have come over, and an untouched one must still
        // show as stored.
        QCOMPARE(d->order()->value("status"), _f->stored(id).value("status"));
        QCOMPARE(d->order()->value("courierRef"), _f->stored(id).value("courierRef"));
        QCOMPARE(d->order()->value("courierCollectsPayment"), _f->stored(id).value("courierCollectsPayment"));
    }

    // Offline the change is kept for later: the order shows it as queued, and a second status
    // change waits for it.
    void aQueuedChangeShowsAndIsNotRepeated() {
        OrderDetailScreen* d = _openPushed("ord-d1");
        QVERIFY(d && d->order());
        _f->app->server().script("PATCH", "/orders/ord-d1", dropScript());
        QVERIFY(_f->menu(kestrova::tr("confirm_order")));
        QVERIFY(ut::waitUntil([&] { return _f->toast() == kestrova::tr("write_queued") && !d->busy(); }));
        QCOMPARE(d->order()->value("status").toString(), QStringLiteral("confirmed"));
        QVERIFY(ut::waitUntil([&] { return _f->find("orderDetailQueued") != nullptr; }));
        QCOMPARE(ut::textOf(_f->find("orderDetailQueued")), kestrova::tr("queued"));
        QCOMPARE(Offline::instance().queue().size(), 1);
        // Cleared first, so the toast awaited next can only come from the second change.
        _f->toasts()->dismiss();
        QVERIFY(_f->menu(kestrova::tr("cancel_order")));
        QVERIFY(ut::waitUntil([&] { return _f->toast() == kestrova::tr("write_waiting"); }));
        QVERIFY(_f->toasts()->isError());
        // Cancelling otherwise asks for a reason in orderNoteField, as _do() relies on. Its
        // absence means the change was refused before that dialog opened.
        QVERIFY(!_f->find("orderNoteField"));
        QCOMPARE(Offline::instance().queue().size(), 1);
    }

    // The editor's save holds the editor until the service answers; then it closes and the
    // detail behind reads the order again.
    void theEditorHoldsWhileItSaves() {
        OrderDetailScreen* d = _f->open("ord-d1", Place::Page);
        QVERIFY(d && d->order());
        QVERIFY(ut::click(_f->find("orderDetailEdit")));
        QVERIFY(ut::waitUntil([this] { return _f->editor() != nullptr; }));
        ut::settle();
        _f->type("orderEditSlot", "14:00-15:00");
        _f->app->server().script("PATCH", "/orders/ord-d1", delayScript(2500));
        QVERIFY(_f->tap("orderEditSave"));
        QVERIFY(ut::waitUntil([&] { return _f->patches("ord-d1").size() == 1; }));
        const int gets = _f->gets("ord-d1");
        // Remembers the editor that is saving. After the attempts to leave, the fixture must still
        // find this same object, which also rules out an editor that was closed and opened anew.
        const QPointer<OrderEditScreen> e = _f->editor();
        QVERIFY(e);
        for (const char* name : {"orderEditSave", "orderEditCancel"})
            if (QWidget* w = _f->find(name)) QVERIFY2(!w->isEnabled(), name);
        ut::key(_f->win.get(), Qt::Key_Escape);
        ut::key(_f->win.get(), Qt::Key_Left, Qt::AltModifier);
        if (QWidget* back = _f->find("orderEditBack")) ut::click(back);
        _f->outer->maybePop();
        ut::settle();
        QVERIFY(e && _f->editor() == e.data());
        QVERIFY(ut::waitUntil([&] { return !_f->editor() && _f->gets("ord-d1") > gets && !d->busy(); }));
        QCOMPARE(_f->patches("ord-d1").size(), 1);
        QVERIFY(ut::waitUntil([&] {
            return d->order()->value("deliveryTimeSlot").toString() == QStringLiteral("14:00-15:00");
        }));
    }

    void anInquiryActionHoldsItsPage_data() {
        // method and path identify the one request the action sends, for scripting the delay and
        // for counting it in the log. Deleting goes by the note's own id, so that path does not
        // contain the inquiry's.
        QTest::addColumn<QString>("act"); // "take", "note", "delete note"
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("take in work") << "take"
                                      << "PATCH"
                                      << "/inquiries/q1"
                                      << "inquiryTakeInWork";
        QTest::newRow("add a note") << "note"
                                    << "POST"
                                    << "/inquiries/q1/notes"
                                    << "inquiryNoteSend";
        QTest::newRow("delete a note") << "delete note"
                                       << "DELETE"
                                       << "/inquiries/notes/qn1"
                                       << "inquiryNoteDelete";
    }
    void anInquiryActionHoldsItsPage() {
        QFETCH(QString, act);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, trigger);
        // Seeded before the page opens, since that is when it reads the inquiry. The single note
        // serves two rows: deleting it must leave an empty list, and an added note must come after
        // it.
        _f->app->server().withData([](dev::DevServer& s) {
            s.collection("org1", "inquiries") = QJsonArray{
                QJsonObject{{"id", "q1"},
                            {"status", "new"},
                            {"customerName", "Shopper"},
                            {"customerPhone", "+998 90 000 00 00"},
                            {"createdAt", "2026-12-16T08:00:00.000Z"},
                            {"notes", QJsonArray{QJsonObject{{"id", "qn1"},
                                                             {"body", "mine"},
                                                             {"kind", "note"},
                                                             {"authorId", "u1"},
                                                             {"createdAt", "2026-12-16T09:00:00.000Z"}}}}}};
            return true;
        });
        InquiryScreen* d = _openInquiry("q1");
        QVERIFY(d);
        _f->app->server().script(method, path, delayScript(2500));
        if (act == "note") {
            auto* field = ut::findByName<ui::TextField>(_f->win.get(), "inquiryNoteField");
            QVERIFY(field);
            field->setText("Called back");
        }
        QPointer<QWidget> pressed = _f->find(trigger);
        QVERIFY(OrderDetailFixture::tap(pressed));
        QVERIFY(ut::waitUntil([&] { return _f->app->server().log(method, path).size() == 1; }));
        const int gets = int(_f->app->server().log("GET", "/inquiries/q1").size());
        QVERIFY(d->busy());
        if (pressed) QVERIFY(!pressed->isEnabled());
        ut::key(_f->win.get(), Qt::Key_Escape);
        ut::key(_f->win.get(), Qt::Key_Left, Qt::AltModifier);
        ut::click(_f->find("appBarLeading"));
        _f->outer->maybePop();
        ut::settle();
        QCOMPARE(_f->outer->depth(), 2);
        QVERIFY(ut::waitUntil(
            [&] { return !d->busy() && _f->app->server().log("GET", "/inquiries/q1").size() > gets; }));
        QCOMPARE(_f->app->server().log(method, path).size(), 1);
        // Taken after the wait above, so it comes from the reloaded inquiry. The row's action must
        // show there as the new status, as the last note, or as an empty list.
        const QJsonArray notes = d->inquiry()->value("notes").toArray();
        if (act == "take") QCOMPARE(d->inquiry()->value("status").toString(), QStringLiteral("in_progress"));
        if (act == "note")
            QCOMPARE(notes.last().toObject().value("body").toString(), QStringLiteral("Called back"));
        if (act == "delete note") QVERIFY(notes.isEmpty());
    }

private:
    // The order's detail as a page pushed over the tab, as the phone calendar opens it.
    OrderDetailScreen* _openPushed(const QString& id) {
        // The label is a bottom page for the detail to lie on. Without a page below, a refused pop
        // would prove nothing about the hold.
        _f->win = std::make_unique<ut::TestWindow>(800, 900);
        _f->outer = new ui::Navigator(new ui::AppRoute([] { return new QLabel("orders"); }));
        _f->pane = nullptr;
        _f->win->setContent(_f->outer);
        _f->win->show();
        ut::settle();
        _push([id] { return new OrderDetailScreen(id); });
        OrderDetailScreen* d = nullptr;
        // The screen exists before its order has loaded, so both are awaited. nullptr means that
        // it took too long, and the callers check for it before they use the screen.
        if (!ut::waitUntil([&] { return (d = _f->detail()) && d->order().has_value(); })) return nullptr;
        ut::settle();
        return d;
    }
    InquiryScreen* _openInquiry(const QString& id) {
        _f->win = std::make_unique<ut::TestWindow>(600, 900);
        _f->outer = new ui::Navigator(new ui::AppRoute([] { return new QLabel("inquiries"); }));
        _f->win->setContent(_f->outer);
        _f->win->show();
        ut::settle();
        _push([id] { return new InquiryScreen(id); });
        InquiryScreen* d = nullptr;
        if (!ut::waitUntil([&] {
                d = ut::findByName<InquiryScreen>(_f->win.get(), "inquiryScreen");
                return d && d->inquiry().has_value();
            }))
            return nullptr;
        ut::settle();
        return d;
    }
    void _push(std::function<QWidget*()> build) {
        _result.reset();
        // The lambda captures nothing and takes everything as parameters. A coroutine copies its
        // parameters into its own frame, while captures live in the lambda object, which is gone
        // after this statement although the coroutine still waits for the page to close. The
        // pointer to _result stays good because it is a member of the test object.
        ui::spawn([](ui::Navigator* nav, std::function<QWidget*()> build,
                     std::optional<QVariant>* out) -> QCoro::Task<> {
            auto pushing = nav->push(new ui::AppRoute(build));
            *out = co_await std::move(pushing);
        }(_f->outer, build, &_result));
    }
    // Takes an action through its dialogs up to the click that sends the request, and returns
    // false as soon as a widget is missing or does not appear in time. Waiting for the PATCH is
    // left to the caller.
    bool _do(Act act) {
        switch (act) {
        case Act::Confirm:
            return _f->menu(kestrova::tr("confirm_order"));
        case Act::Complete:
            if (!ut::click(_f->find("orderDetailComplete"))) return false;
            if (!ut::waitUntil([this] { return _f->find("payAccept") != nullptr; })) return false;
            return ut::click(_f->find("payAccept"));
        case Act::Cancel: {
            if (!_f->menu(kestrova::tr("cancel_order"))) return false;
            if (!ut::waitUntil([this] { return _f->find("orderNoteField") != nullptr; })) return false;
            auto* field = static_cast<ui::TextField*>(_f->find("orderNoteField"));
            // The field has either a multi-line or a single-line editor. The cast gives both
            // branches of the conditional the common type QWidget*; the two editor classes have no
            // conversion to each other.
            ut::type(field->textEdit() ? static_cast<QWidget*>(field->textEdit()) : field->lineEdit(),
                     "Передумал");
            return ut::click(_f->find("orderNoteConfirm"));
        }
        case Act::Restore:
            if (!ut::click(_f->find("orderDetailRestore"))) return false;
            if (!ut::waitUntil([this] { return _f->find("confirmOk") != nullptr; })) return false;
            return ut::click(_f->find("confirmOk"));
        case Act::Courier:
            // The entry is found by its whole text, name, middle dot and phone, so a change to the
            // demo courier or to the list's format breaks this row.
            return _f->choose("orderDetailCourier",
                              QStringLiteral("Дилноза Юсупова \u00B7 +998 93 765 43 21"));
        case Act::Collects:
            return _f->tap("orderDetailCollects");
        }
        return false;
    }

    std::unique_ptr<OrderDetailFixture> _f;
    std::optional<QVariant> _result;
};

QTEST_MAIN(TestOrderWrites)
#include "tst_orderwrites.moc"
