// The customer card against the development server, driven as a user would: the history by pages,
// what closing the card answers (after an edit, a deletion, also a queued one, and after browsing),
// a refused deletion, the events online and offline, the order started at the till, and the card
// as a pane and as a page.
#include "../core/tst_store_support.h"
#include "core/Language.h"

#include "core/Format.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "customers/CustomerEditScreen.h"
#include "customers/card/CustomerScreen.h"
#include "shell/SplitView.h"
#include "trade/TillCart.h"
#include "ui/DatePicker.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

#include <ctime>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// Builds one scripted server answer. The default of one time affects a single request, and the
// tests that play "no network" pass -1 together with Drop so that the drop outlasts the first
// attempt.
dev::Script _script(dev::Script::Action action, int status = 0, QJsonObject body = {}, int times = 1) {
    dev::Script s;
    s.action = action;
    s.status = status;
    s.body = body;
    s.times = times;
    return s;
}

} // namespace

// Each test that needs a card calls _start, then _open, and works through the shared fixture,
// window, navigator and _result. The table tests at the top call static functions of the card and
// need none of these, so cleanup must cope with empty pointers.
class TestCustomerCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    // Qt Test runs this after each test function and each data row, also after a failed one. The
    // window goes before the fixture because its widgets work against the fixture's server. The
    // till's cart outlives a test, so without the reset a customer put there would leak into the
    // next one.
    void cleanup() {
        _win.reset();
        tillcart::resetForTests();
        _f.reset();
    }

    // The average is total by visits, rounded half away from zero: 1001 / 2 = 500.5 gives 501, and
    // -3 / 2 = -1.5 gives -2. Zero visits or a count that can't be read give no average, while
    // numbers sent as text still count.
    void averageCheck_data() {
        QTest::addColumn<QJsonObject>("customer");
        QTest::addColumn<qint64>("average"); // -1: none shown
        QTest::newRow("no visits") << QJsonObject{{"totalSpent", 5000}, {"visitCount", 0}} << qint64(-1);
        QTest::newRow("a half goes up") << QJsonObject{{"totalSpent", 1001}, {"visitCount", 2}} << qint64(501);
        QTest::newRow("numeric texts") << QJsonObject{{"totalSpent", "900"}, {"visitCount", "4"}} << qint64(225);
        QTest::newRow("a negative half goes down") << QJsonObject{{"totalSpent", -3}, {"visitCount", 2}} << qint64(-2);
        QTest::newRow("text that is no number") << QJsonObject{{"totalSpent", 100}, {"visitCount", "many"}} << qint64(-1);
    }
    void averageCheck() {
        QFETCH(QJsonObject, customer);
        QFETCH(qint64, average);
        const std::optional<qint64> got = CustomerScreen::averageCheck(customer);
        // A missing average is compared as -1, so no row may expect a real average of -1: the two
        // would look the same here.
        QCOMPARE(got.value_or(-1), average);
    }

    // The dialler gets a leading "+" and the digits only; nothing without a digit.
    void telLinks_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("link");
        // The plus counts as leading although a space stands before it.
        QTest::newRow("spaced") << " +998 (90) 111-22-33 " << "tel:+998901112233";
        QTest::newRow("no plus") << "8 800 555" << "tel:8800555";
        QTest::newRow("a plus later is dropped") << "90+1" << "tel:901";
        QTest::newRow("no digit") << "+ call me" << "";
        // The digit inside the brackets survives along with the first one, hence 12. Letters, the
        // semicolon and the colon are all dropped.
        QTest::newRow("script in the phone") << "+1;javascript:alert(2)" << "tel:+12";
    }
    void telLinks() {
        QFETCH(QString, phone);
        QFETCH(QString, link);
        QCOMPARE(CustomerScreen::telLink(phone), link);
    }

    // Both spellings of the cancelled status share one key. A status the card doesn't know is
    // shown as it came instead of as an empty text.
    void saleStatuses_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("key"); // empty: the status itself
        QTest::newRow("delivered") << "delivered" << "cu_st_completed";
        QTest::newRow("canceled") << "canceled" << "cu_st_canceled";
        QTest::newRow("cancelled") << "cancelled" << "cu_st_canceled";
        QTest::newRow("partial_return") << "partial_return" << "cu_st_partial_return";
        QTest::newRow("unknown") << "on_hold" << "";
    }
    void saleStatuses() {
        QFETCH(QString, status);
        QFETCH(QString, key);
        // The expected text is translated here at run time, so the rows hold keys and don't depend
        // on the language in use.
        QCOMPARE(CustomerScreen::saleStatusText(status), key.isEmpty() ? status : kestrova::tr(key.toUtf8().constData()));
    }

    // 45 sales: 20 rows and 25 left, then 5, then no button; a bare list never shows one.
    void historyByPages() {
        _start();
        // The sales must be in the store before the card opens, since the card asks for its first
        // page on opening.
        _addSales("cu3", 45);
        CustomerScreen* card = _open("cu3");
        // Waits for the end of loading as well as for the rows, because the button checked next
        // depends on the finished page.
        QVERIFY(t::waitUntil([&] { return card->sales().size() == 20 && !card->salesLoading(); }));
        QCOMPARE(card->salesTotal(), 45);
        // 45 in total less the 20 loaded leaves 25.
        QCOMPARE(t::textOf(_more()), kestrova::tr("cu_show_more") + " (25)");
        // The button stands below the rows, so it is scrolled into view before the click.
        QVERIFY(t::click(_visible("customerCardMore")));
        QVERIFY(t::waitUntil([&] { return card->sales().size() == 40 && !card->salesLoading(); }));
        QCOMPARE(t::textOf(_more()), kestrova::tr("cu_show_more") + " (5)");
        QVERIFY(t::click(_visible("customerCardMore")));
        QVERIFY(t::waitUntil([&] { return card->sales().size() == 45 && !card->salesLoading(); }));
        QVERIFY(!_more());
        const auto asked = _f->server().log("GET", "/customers/cu3/sales");
        // One request for each page and no more: a page asked for twice would fail here even if
        // the rows came out right.
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.last().query.value("page"), QString("3"));
        QCOMPARE(asked.last().query.value("limit"), QString("20"));
        // The newest sale comes first, with its status under its number.
        QVERIFY(t::findByText(card, "S-45"));

        // A customer whose sales come as a bare list (cu4: the cache holds no page of it yet).
        _close(card);
        _addSales("cu4", 25);
        dev::Script bare = _script(dev::Script::Action::HandleThenReshape);
        // The server handles the request as usual, then only the array under "data" is sent, so
        // the answer carries no total.
        bare.reshape = [](const QJsonValue& answer) { return answer.toObject().value("data"); };
        _f->server().script("GET", "/customers/cu4/sales", bare);
        card = _open("cu4");
        QVERIFY(t::waitUntil([&] { return card->sales().size() == 20 && !card->salesLoading(); }));
        // With no total in the answer, the rows received become the total: 20, although the store
        // holds 25. Nothing is left over, so no button appears.
        QCOMPARE(card->salesTotal(), 20);
        QVERIFY(!_more());
    }

    // The customer without sales and orders: the empty history, no orders section; the customer
    // with orders lists them under the history.
    void ordersAndEmptyHistory() {
        _start();
        CustomerScreen* card = _open("cu3");
        QVERIFY(t::waitUntil([&] { return card->customer() && !card->salesLoading(); }));
        QVERIFY(t::waitUntil([&] { return _shown("customerCardNoSales"); }));
        QVERIFY(!_shown("customerCardOrders"));
        _close(card);
        card = _open("cu1");
        QVERIFY(t::waitUntil([&] { return !card->orders().isEmpty(); }));
        QVERIFY(t::waitUntil([&] { return _shown("customerCardOrders"); }));
        // _close emptied the log, so these requests were made after the first card had closed.
        const auto orders = _f->server().log("GET", "/orders");
        QCOMPARE(orders.last().query.value("customerId"), QString("cu1"));
        QCOMPARE(orders.last().query.value("limit"), QString("50"));
    }

    // Browsing closes with false; an edit that saved, a deletion and a queued deletion with true.
    void closeResults_data() {
        QTest::addColumn<QString>("action"); // "browse", "edit", "delete", "delete offline"
        QTest::addColumn<bool>("result");
        QTest::newRow("browse") << "browse" << false;
        QTest::newRow("edit") << "edit" << true;
        QTest::newRow("delete") << "delete" << true;
        QTest::newRow("delete offline") << "delete offline" << true;
    }
    void closeResults() {
        QFETCH(QString, action);
        QFETCH(bool, result);
        _start();
        CustomerScreen* card = _open("cu3");
        QVERIFY(t::waitUntil([&] { return card->customer().has_value(); }));
        t::settle();
        if (action == "browse") {
            // Switching tabs counts as browsing and must not mark the card as changed.
            _showData(card);
            _nav->maybePop();
        } else if (action == "edit") {
            QVERIFY(t::click(_shown("customerCardEdit")));
            CustomerEditScreen* editor = nullptr;
            // The lambda stores what it finds, so the editor is set once the wait succeeds.
            QVERIFY(t::waitUntil([&] { return (editor = t::findByName<CustomerEditScreen>(_win.get(), "customerEditScreen")); }));
            t::findByName<ui::TextField>(editor, "customerEditNotes")->setText("Звонить утром");
            auto* save = t::findByName(editor, "customerEditSave");
            // The save button may lie below the visible part of the form. The margin of 300 pixels
            // brings it well inside before the click.
            if (auto* column = t::findByName<QScrollArea>(editor, "customerEditColumn")) column->ensureWidgetVisible(save, 0, 300);
            t::settle();
            QVERIFY(t::click(save));
            // The card reloads the saved customer before it is closed.
            QVERIFY(t::waitUntil([&] { return card->customer()->value("notes") == QJsonValue("Звонить утром"); }));
            QVERIFY(card->changed());
            // After an edit or plain browsing the test closes the card itself. In the deletion
            // cases nothing pops the route, so the card has to close on its own.
            _nav->maybePop();
        } else {
            // Set before the deletion starts, so that its first request is dropped already.
            if (action == "delete offline")
                _f->server().script("DELETE", "/customers/cu3", _script(dev::Script::Action::Drop, 0, {}, -1));
            QVERIFY(_delete(card));
        }
        QVERIFY(t::waitUntil([&] { return _result.has_value(); }));
        // An invalid QVariant converts to false, so a card that closes without a value also passes
        // as "browse".
        QCOMPARE(_result->toBool(), result);
        const bool gone = !_f->server().withData([](dev::DevServer& s) { return s.get("org1", "customers", "cu3"); });
        // A queued deletion answers true like a real one, yet the customer is still in the
        // server's store. Only the online deletion removes the row.
        QCOMPARE(gone, action == "delete");
        if (action == "delete offline") {
            QCOMPARE(Offline::instance().queue().size(), 1);
            QCOMPARE(Offline::instance().queue().first().value("method").toString(), QString("DELETE"));
        }
    }

    // A refused deletion shows the service's message and keeps the card.
    void refusedDelete() {
        _start();
        _f->server().script("DELETE", "/customers/cu3",
                            _script(dev::Script::Action::Answer, 403, {{"message", "Only the owner may delete customers"}}));
        CustomerScreen* card = _open("cu3");
        QVERIFY(t::waitUntil([&] { return card->customer().has_value(); }));
        t::settle();
        // _delete returns once the confirmation is clicked, not when the answer arrives, so the
        // toast is waited for separately.
        QVERIFY(_delete(card));
        auto* toasts = ui::ToastArea::of(_win.get());
        QVERIFY(t::waitUntil([&] { return toasts->isShowing(); }));
        QCOMPARE(toasts->text(), QString("Only the owner may delete customers"));
        QVERIFY(toasts->isError());
        // _result is filled only when the route closes, so an empty one shows that the card was
        // not popped.
        QVERIFY(!_result.has_value());
        QVERIFY(card->isVisible());
    }

    // Online an added event is posted and the customer read again; offline it shows last with
    // "queued" under its placeholder id, and a deletion takes it away at once without a toast.
    void eventsOnlineAndOffline() {
        _start();
        CustomerScreen* card = _open("cu6");
        QVERIFY(t::waitUntil([&] { return card->customer().has_value(); }));
        _showData(card);
        // Counted before the event is added, so that the wait below sees just the one new read and
        // not those made on opening.
        const int reads = int(_f->server().log("GET", "/customers/cu6").size());
        QVERIFY(_addEvent(card, "День рождения мамы", QDate(2027, 3, 8)));
        QVERIFY(t::waitUntil([&] { return _f->server().log("GET", "/customers/cu6").size() == reads + 1; }));
        const auto posts = _f->server().log("POST", "/customers/cu6/events");
        QCOMPARE(posts.size(), 1);
        // The whole body is compared, so an extra field fails too. The date goes out as a plain
        // ISO day without a time.
        QCOMPARE(posts.first().object(), (QJsonObject{{"title", "День рождения мамы"}, {"date", "2027-03-08"}}));
        QVERIFY(t::waitUntil([&] { return card->customer()->value("events").toArray().size() == 2; }));
        QCOMPARE(ui::ToastArea::of(_win.get())->text(), kestrova::tr("cu_event_added"));

        // Without network.
        _f->server().script("POST", "/customers/cu6/events", _script(dev::Script::Action::Drop, 0, {}, -1));
        // ev61 is the event the customer starts with. It is first in the list, and its delete
        // button is the one clicked below.
        _f->server().script("DELETE", "/customers/cu6/events/ev61", _script(dev::Script::Action::Drop, 0, {}, -1));
        QVERIFY(_addEvent(card, "Годовщина", QDate(2027, 6, 1)));
        QVERIFY(t::waitUntil([&] { return card->customer()->value("events").toArray().size() == 3; }));
        // The event waiting in the queue is appended after the two the server knows.
        const QJsonObject queued = card->customer()->value("events").toArray().last().toObject();
        QVERIFY(queued.value("id").toString().startsWith("local-"));
        QCOMPARE(queued.value("_queued"), QJsonValue(true));
        QVERIFY(t::waitUntil([&] { return t::findByText(card, "01.06 · " + kestrova::tr("queued")); }));
        // Clears the toast that adding may have left, so that one showing after the deletion could
        // only come from the deletion.
        ui::ToastArea::of(_win.get())->dismiss();
        // The lookup returns the first shown button of that name, which belongs to the first
        // event. The birthday added online therefore moves up to first place.
        QVERIFY(t::click(_visible("customerCardEventDelete")));
        QVERIFY(t::waitUntil([&] { return card->customer()->value("events").toArray().size() == 2; }));
        QCOMPARE(card->customer()->value("events").toArray().first().toObject().value("title").toString(),
                 QString("День рождения мамы"));
        QVERIFY(!ui::ToastArea::of(_win.get())->isShowing());
        // The dropped POST of the new event and the dropped DELETE of the old one.
        QCOMPARE(Offline::instance().queue().size(), 2);
    }

    // An event another device deleted meanwhile: the refusal is shown and the list stays.
    void refusedEventChange() {
        _start();
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        CustomerScreen* card = _open("cu6");
        QVERIFY(t::waitUntil([&] { return card->customer().has_value(); }));
        _showData(card);
        // The store is changed directly and only after the card has loaded, so the card still
        // lists an event the server no longer has.
        _f->server().withData([](dev::DevServer& s) {
            QJsonObject row = *s.get("org1", "customers", "cu6");
            row.insert("events", QJsonArray());
            s.put("org1", "customers", row);
        });
        QVERIFY(t::click(_visible("customerCardEventDelete")));
        auto* toasts = ui::ToastArea::of(_win.get());
        QVERIFY(t::waitUntil([&] { return toasts->isShowing(); }));
        QCOMPARE(toasts->text(), QString("Event not found"));
        // The event stays listed after the refusal: nothing is taken away on the strength of the
        // click alone.
        QCOMPARE(card->customer()->value("events").toArray().size(), 1);
    }

    // The order button gives the till's cart the customer and selects nothing on the service.
    void createOrderFillsTheTillCart() {
        _start();
        CustomerScreen* card = _open("cu6");
        QVERIFY(t::waitUntil([&] { return card->customer().has_value() && !card->salesLoading(); }));
        t::settle();
        // Emptied once the card and its sales have loaded, so that the empty log at the end speaks
        // for the order button alone.
        _f->server().clearLog();
        QVERIFY(t::click(_shown("customerCardOrder")));
        t::settle();
        QVERIFY(tillCart().customer().has_value());
        QCOMPARE(tillCart().customer()->value("id").toString(), QString("cu6"));
        QCOMPARE(tillCart().customer()->value("name").toString(), QString("Ольга Ким"));
        QVERIFY(_f->server().log().isEmpty());
    }

    // In a wide split view's pane the card is compact, without an app bar; as an 840-pixel page
    // on a desktop window it has one.
    void paneAndPage() {
        _start(1280);
        auto* list = new QLabel("list");
        auto* split = new SplitView("customers", list, 460);
        _nav->push(new ui::AppRoute([split] { return split; }));
        t::settle();
        // The task runs unattended and its result is not kept, so _result stays empty for the card
        // in the pane.
        spawn(SplitView::open(list, [] { return new CustomerScreen("cu6"); }, QString("cu6"), 640));
        CustomerScreen* card = nullptr;
        QVERIFY(t::waitUntil([&] { return (card = t::findByName<CustomerScreen>(split, "customerCard")); }));
        QVERIFY(t::waitUntil([&] { return card->customer().has_value(); }));
        t::settle();
        QVERIFY(card->compact());
        // The page scaffold exists only when the card is a page. In the pane the menu must be
        // reachable without an app bar.
        QVERIFY(!t::findByName(card, "customerCardPage"));
        QVERIFY(_shown("customerCardMenu"));

        // Takes the split view and its card away first, so that _open can't find the old card
        // instead of the new one.
        _nav->pop();
        t::settle();
        card = _open("cu6", 840);
        QVERIFY(t::waitUntil([&] { return card->customer().has_value(); }));
        t::settle();
        QVERIFY(!card->compact());
        QVERIFY(t::findByName<ui::Scaffold>(card, "customerCardPage")->appBar());
    }

    // Names, notes and the phone are shown as plain text.
    void plainText() {
        _start();
        // Changed before the card opens, so the first read already brings the markup. The checks
        // below expect each character back, tags and ampersand included.
        _f->server().withData([](dev::DevServer& s) {
            QJsonObject row = *s.get("org1", "customers", "cu3");
            row.insert("name", "<b>Bold</b> & co");
            row.insert("notes", "<img src=x onerror=alert(1)>");
            s.put("org1", "customers", row);
        });
        CustomerScreen* card = _open("cu3");
        QVERIFY(t::waitUntil([&] { return card->customer().has_value(); }));
        QVERIFY(t::waitUntil([&] { return _shown("customerCardNotes"); }));
        QCOMPARE(t::textOf(_shown("customerCardName")), QString("<b>Bold</b> & co"));
        QCOMPARE(t::textOf(_shown("customerCardNotes")), QString("<img src=x onerror=alert(1)>"));
    }

private:
    // Must come first in a test that uses the server or a card. The log is emptied after signing
    // in, so request counts don't include the sign-in.
    void _start(int width = 1200) {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn("org1");
        _f->server().clearLog();
        _win = std::make_unique<t::TestWindow>(width, 900);
        // A plain label is the bottom route, so something remains under the card when it closes.
        _nav = new ui::Navigator(new ui::AppRoute([] { return new QLabel("host"); }));
        _win->setContent(_nav);
        _win->show();
        t::settle();
    }

    // Opens the card as a route of the given width and returns it once visible, or null if the
    // wait runs out. The route's answer lands in _result when the card closes, which is how the
    // tests learn what closing returned.
    CustomerScreen* _open(const QString& id, qreal width = 640) {
        _result.reset();
        // The values are parameters and not captures on purpose: a coroutine keeps copies of its
        // parameters, while captures would die with this temporary lambda before the card closes.
        // The out pointer refers to a member, which outlives the wait.
        spawn([](ui::Navigator* nav, QString id, qreal width, std::optional<QVariant>* out) -> QCoro::Task<> {
            auto push = nav->push(new ui::AppRoute([id] { return new CustomerScreen(id); }, width));
            *out = co_await std::move(push);
        }(_nav, id, width, &_result));
        CustomerScreen* card = nullptr;
        t::waitUntil([&] { return (card = _card()); });
        return card;
    }
    CustomerScreen* _card() const {
        // A closed card can linger among the window's children until it is deleted, so hidden and
        // discarded ones are passed over.
        for (auto* c : _win->findChildren<CustomerScreen*>("customerCard"))
            if (c->isVisible() && !ui::isDiscarded(c)) return c;
        return nullptr;
    }
    // Closes the card the way a user goes back and waits for the answer and for the widget to go.
    // The log is emptied last, so the next card's requests are counted from zero.
    void _close(CustomerScreen* card) {
        _nav->maybePop();
        t::waitUntil([&] { return _result.has_value(); });
        t::waitUntil([&] { return _card() != card; });
        _f->server().clearLog();
    }
    // The shown one of a name: a rebuild leaves the replaced widgets until they are deleted.
    QWidget* _shown(const QString& name) const {
        t::settle(); // a rebuilt body shows once its layout has run
        // Null means "not shown", also when no card is open. Tests use it both to wait for a
        // widget and to check that one is absent.
        if (!_card()) return nullptr;
        for (auto* w : _card()->findChildren<QWidget*>(name))
            if (w->isVisible() && !ui::isDiscarded(w)) return w;
        return nullptr;
    }
    QWidget* _more() const { return _shown("customerCardMore"); }
    // Writes sales straight into the store, so no request reaches the log. Sale i is dated i days
    // after 1 January 2026: S-1 falls on 2 January, S-45 on 15 February, which makes the highest
    // number the newest. Odd sales are completed, even ones returned.
    void _addSales(const QString& customerId, int n) {
        _f->server().withData([&](dev::DevServer& s) {
            for (int i = 1; i <= n; ++i)
                s.collection("org1", "sales").append(QJsonObject{
                    {"id", QString("sx%1%2").arg(customerId).arg(i)},
                    {"number", QString("S-%1").arg(i)},
                    {"createdAt", QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC).addDays(i).toString(Qt::ISODateWithMs)},
                    {"status", i % 2 ? "completed" : "returned"},
                    {"total", 1000 * i},
                    {"customerId", customerId}});
        });
    }
    // The events are on the data tab, so this must run before an event is added or deleted. The
    // tab is found by its translated label.
    void _showData(CustomerScreen* card) {
        Q_UNUSED(card);
        auto* tabs = _shown("customerCardTabs");
        QWidget* data = t::findByText(tabs, kestrova::tr("v3_data_tab"));
        t::click(data);
        t::waitUntil([&] { return _shown("customerCardEvents") != nullptr; });
        t::settle();
    }
    // Like _shown, but scrolls the card so that the widget can be clicked, and lets the layout
    // settle after scrolling. Returns null if the widget isn't shown, and leaves it where it is if
    // the card has no scroll area.
    QWidget* _visible(const QString& name) const {
        auto* w = _shown(name);
        if (auto* scroll = t::findByName<QScrollArea>(_card(), "customerCardScroll"); scroll && w)
            scroll->ensureWidgetVisible(w, 0, 100);
        t::settle();
        return w;
    }
    // Goes through the dialog and its date picker, and gives up with false at the first step that
    // fails. True means only that the dialog has closed, so callers wait for the event itself in
    // the card's customer.
    bool _addEvent(CustomerScreen* card, const QString& title, const QDate& day) {
        Q_UNUSED(card);
        if (!t::click(_visible("customerCardAddEvent"))) return false;
        if (!t::waitUntil([&] { return t::findByName(_win.get(), "eventDialog") != nullptr; })) return false;
        t::findByName<ui::TextField>(_win.get(), "eventTitle")->setText(title);
        if (!t::click(t::findByName(_win.get(), "eventDate"))) return false;
        ui::DatePicker* picker = nullptr;
        if (!t::waitUntil([&] { return (picker = t::findByName<ui::DatePicker>(_win.get(), "datePicker")); })) return false;
        if (!picker->choose(day) || !t::click(t::findByName(_win.get(), "datePickerOk"))) return false;
        // The picker must be gone before the dialog under it is confirmed.
        if (!t::waitUntil([&] { return !t::findByName<ui::DatePicker>(_win.get(), "datePicker"); })) return false;
        if (!t::click(t::findByName(_win.get(), "eventConfirm"))) return false;
        return t::waitUntil([&] { return !t::findByName(_win.get(), "eventDialog"); });
    }
    // Picks the menu entry and confirms it. Returns after the last click, before the server has
    // answered, so callers wait for the outcome they expect.
    bool _delete(CustomerScreen* card) {
        Q_UNUSED(card);
        if (!t::click(_shown("customerCardMenu"))) return false;
        QWidget* entry = nullptr;
        // Searched only in the top route, the opened menu, so that the same word elsewhere in the
        // window isn't taken for the entry.
        if (!t::waitUntil([&] { return (entry = t::findByText(_nav->top()->content(), kestrova::tr("delete"))); }))
            return false;
        if (!t::click(entry)) return false;
        QWidget* ok = nullptr;
        if (!t::waitUntil([&] { return (ok = t::findByName(_win.get(), "confirmOk")); })) return false;
        return t::click(ok);
    }

    // Declared before the window and so destroyed after it, the same order as in cleanup.
    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    // Empty while the card is open. _open clears it and the route's closing fills it.
    std::optional<QVariant> _result;
};

int main(int argc, char** argv) {
    // The time zone is set before the application starts, so that local times don't depend on the
    // machine; tzset makes the C library take it over. The sales stored at 10:00 UTC are then at
    // 15:00 local time.
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestCustomerCard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customercard.moc"
