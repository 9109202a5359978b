/*
 * Drives the ready-bouquet pages through a test window while an in-process server answers their
 * requests. setUpDriver() comes first and builds the server, the doubles and the signed-in
 * session; a page is then opened with push() or from the list, and tearDownDriver() takes
 * everything down. Pages opened by push() or openFromList() start with an empty request log, so
 * writes() and listReadAfter() report what the test did afterwards. Helpers that act on a page
 * find its widgets by object name in the current window, while stock and rows are read straight
 * from the server's data.
 */
#pragma once

// The ready-bouquet suites' common ground: the development server in-process, a signed-in owner at
// loc1, a test window with a page stack, the ready bouquet page, its form and the phone list as a
// user reaches them, and readers of what the service received.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Tap.h"
#include "TestSupport.h"

#include "bouquets/ready/BouquetFigures.h"
#include "bouquets/ready/BouquetFormScreen.h"
#include "bouquets/ready/BouquetScreen.h"
#include "bouquets/tab/BouquetsScreen.h"
#include "core/Api.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "routes/StoreRoutes.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// A base for test classes that is not a QObject itself. The QVERIFY in a helper returns from that
// helper alone; it marks the test as failed, but the calling function goes on.
class ReadyDriver {
protected:
    // Text that does not parse gives an empty object, not an error.
    static QJsonObject _json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

    // The order matters: the server has to run before anything signs in, and the in-memory secure
    // store is in place before Session and Store are reset and used.
    void setUpDriver() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        // A new holder for each test: a page task still waiting from an earlier one writes to its
        // own copy of the pointer, not to this one.
        _result = std::make_shared<std::optional<QVariant>>();
        signIn();
    }

    // Undoes setUpDriver() in reverse. The window goes first because its pages use Store and
    // Session, and the server goes last because everything before it may still talk to it.
    void tearDownDriver() {
        _win.reset();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    void signIn() {
        await(Session::instance().signIn(_app->signIn()));
        // The location is set only when sign-in did not already choose loc1, the place where
        // assemble() and the stock helpers work. It has to be settled before the sync.
        if (Session::instance().locationId() != "loc1") await(Session::instance().setLocation("loc1"));
        await(Store::instance().sync());
        Store::instance().stop();
    }

    void push(std::function<QWidget*()> build, int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        // An empty page lies at the bottom so that the page under test is a pushed one and can be
        // popped by back().
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(nav);
        _win->show();
        *_result = std::nullopt;
        auto pushed = nav->push(new ui::AppRoute(std::move(build)));
        // The lambda captures nothing and takes the task and the holder as parameters. Parameters
        // are kept in the coroutine's own frame, while captures would die with the temporary
        // lambda at the end of this statement, before the page is popped.
        spawn([](QCoro::Task<QVariant> t, std::shared_ptr<std::optional<QVariant>> r) -> QCoro::Task<> {
            *r = co_await std::move(t);
        }(std::move(pushed), _result));
        t::settle();
        // Cleared after settling, so requests made while the page was opening do not count as the
        // test's own.
        _app->server().clearLog();
    }
    void openForm() {
        push(
            [this] {
                // The builder stores the page in a QPointer and hands the page itself to the
                // route. The check after push() proves that the builder has run by then.
                _form = new BouquetFormScreen;
                return _form.data();
            },
            600);
        QVERIFY(_form);
    }
    // The phone list of ready bouquets as the bottom page.
    void showList() {
        _win = std::make_unique<t::TestWindow>(600, 900);
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new BouquetsScreen; }));
        _win->setContent(nav);
        _win->show();
        QVERIFY(t::waitUntil([&] { return find("bouquetsChip_available") != nullptr; }));
        tapName("bouquetsChip_available");
        QVERIFY(t::waitUntil([&] { return !_app->server().log("GET", "/composites").isEmpty(); }));
        t::settle();
    }
    // The bouquet opened from the phone list, as the user taps its row.
    void openFromList(const QJsonObject& row) {
        showList();
        const QString name = row.value("name").toString();
        QVERIFY(t::waitUntil([&] { return find("readyPhoneRow") != nullptr; }));
        // Rows share one object name, so the visible one with the right title is taken. Two listed
        // bouquets with the same name would make this pick the first, so tests need distinct names
        // here.
        QVERIFY(tap([&]() -> QWidget* {
            for (auto* tile : _win->findChildren<ui::ListTile*>("readyPhoneRow"))
                if (tile->isVisible() && t::textOf(tile->titleLabel()) == name) return tile;
            return nullptr;
        }));
        // The assignment inside the condition is intended: it keeps the found page in _screen and
        // goes on waiting while that is null.
        QVERIFY(t::waitUntil(
            [&] { return (_screen = t::findByName<BouquetScreen>(_win.get(), "readyBouquet")); }));
        t::settle();
        _app->server().clearLog();
    }
    // Whether the list was read after the write to `route` was answered.
    bool listReadAfter(const QString& method, const QString& route) const {
        // A list read counts only if it follows a successful write. GET, POST 201, GET gives true;
        // GET, POST 201 gives false, and so does a POST answered with 409, whatever follows.
        bool written = false;
        for (const dev::LoggedRequest& r : _app->server().log()) {
            if (r.method == method && r.route == route && r.status >= 200 && r.status < 300) written = true;
            if (written && r.method == "GET" && r.route == "/composites") return true;
        }
        return false;
    }
    // Opens the page directly from a row, with no list beneath it. The row is captured by value
    // because the route holds on to the builder.
    void openBouquet(const QJsonObject& row, int width) {
        push(
            [this, row] {
                _screen = new BouquetScreen(row);
                return _screen.data();
            },
            width);
        QVERIFY(_screen);
    }

    // A ready bouquet of 3 roses, 1 eucalyptus and the assembly service, `copies` of it, made at loc1.
    QJsonObject assemble(int copies, const QString& name = "Весна") {
        QJsonObject body = _json(R"({"name": "Весна", "price": 60000, "locationId": "loc1",
            "components": [{"variantId": "v1007", "quantity": 3}, {"variantId": "v1034", "quantity": 1},
                           {"variantId": "v1061", "quantity": 1}]})");
        body.insert("copies", copies);
        body.insert("name", name);
        return await(Api::instance().post("/composites", body, false)).toObject();
    }

    // Takes the first match of the search, so the query must bring the wanted item to the top.
    // Afterwards the form may have one line more or the same number; a test that cares which has
    // to check lines() itself.
    void addStem(const QString& query) {
        const qsizetype before = _form->lines().size();
        tapName("formAddStem");
        QWidget* picker = nullptr;
        QVERIFY(t::waitUntil([&] { return (picker = find("itemPicker")) != nullptr; }));
        t::type(t::findByName<ui::TextField>(picker, "itemPickerSearch")->lineEdit(), query);
        t::settle();
        auto* list = t::findByName<QListView>(picker, "itemPickerList");
        QVERIFY(list && list->model()->rowCount() > 0);
        QVERIFY(tap(list, list->model()->index(0, 0)));
        QVERIFY(t::waitUntil([&] { return find("itemPicker") == nullptr; }));
        t::settle();
        QVERIFY(_form->lines().size() == before || _form->lines().size() == before + 1);
    }

    // Opens the dialog of an action, types the text and answers "done".
    void ask(const char* action, const QString& text) {
        // A toast left from an earlier step is dismissed first, so that toastText() read
        // afterwards belongs to this action.
        if (auto* area = ui::ToastArea::of(_win.get())) area->dismiss();
        // The button must be present and enabled, as a tap on a disabled one would open no dialog.
        QVERIFY(t::waitUntil([&] { return find(action) && find(action)->isEnabled(); }));
        tapName(action);
        QVERIFY(t::waitUntil([&] { return find("askField") != nullptr; }));
        typeInto("askField", text);
        tapName("askDone");
        QVERIFY(t::waitUntil([&] { return find("askDialog") == nullptr; }));
        t::settle();
    }

    // Works for a page opened by openBouquet(): _result is filled by the task that push() started,
    // and openFromList() starts none.
    void back() {
        QVERIFY(ui::Navigator::of(_screen)->maybePop());
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
    }

    // The text of the widget named so once it is shown (a rebuilt page shows its widgets a pass later).
    QString text(const char* name) const {
        QString out;
        t::waitUntil([&] {
            QWidget* w = find(name);
            if (w) out = t::textOf(w);
            return w != nullptr;
        });
        return out;
    }
    QWidget* find(const char* name) const { return named(_win.get(), QString::fromLatin1(name)); }
    ui::TextField* field(const char* name) const { return qobject_cast<ui::TextField*>(find(name)); }
    // Gives an empty string when there is no such figure and does not wait for one, unlike text().
    QString figure(const char* name) const {
        auto* f = t::findByName<Figure>(_win.get(), QString::fromLatin1(name));
        return f ? f->valueWidget()->text() : QString();
    }
    void tapName(const char* name) {
        // A page rebuilt by an answer shows its widgets a pass later: wait for the one to tap.
        t::waitUntil([&] { return find(name) != nullptr; });
        // The name is passed as the failure message, so a failed tap tells which widget it was.
        QVERIFY2(tap([&] { return find(name); }, {-1, -1}, 60), name);
    }
    void typeInto(const char* name, const QString& text) {
        ui::TextField* f = field(name);
        QVERIFY2(f && f->lineEdit(), name);
        // The old text is removed first, so the field ends with exactly the given text; an empty
        // argument just leaves it cleared.
        f->lineEdit()->clear();
        if (!text.isEmpty()) t::type(f->lineEdit(), text);
        t::settle();
    }
    QString toastText() const {
        auto* area = ui::ToastArea::of(_win.get());
        return area && area->isShowing() ? area->text() : QString();
    }
    // Holds refused writes too, since the status is not looked at, and reaches back to the last
    // time the log was cleared.
    QList<dev::LoggedRequest> writes() const {
        QList<dev::LoggedRequest> out;
        for (const dev::LoggedRequest& r : _app->server().log())
            if (r.method != "GET") out.append(r);
        return out;
    }
    QJsonArray serverRows(const QString& collection) const {
        return _app->server().withData([&](dev::DevServer& s) { return s.collection("org1", collection); });
    }
    // Takes the last stored row as the newest, so at least one composite must exist and nothing
    // else may have been added after it.
    QString createdId() const { return serverRows("composites").last().toObject().value("id").toString(); }
    QJsonObject readyRow(const QString& id) const {
        return await(Api::instance().get("/composites/" + id, {}, false)).toObject();
    }
    // Asks through the Api as the app does. This is a read of /composites, so it can enter the log
    // and satisfy listReadAfter(); check that one first.
    QStringList listed(const QString& status) const {
        QStringList ids;
        for (const QJsonValue& v :
             await(Api::instance().get("/composites", {{"status", status}}, false)).toArray())
            ids << v.toObject().value("id").toString();
        return ids;
    }
    double stock(const QString& variantId) const {
        return _app->server().withData(
            [&](dev::DevServer& s) { return dev::stockOf(s, "org1", variantId, "loc1"); });
    }
    // The server offers a change of stock and not a fixed value, so the difference is added: from
    // 10 to 4 it adds -6. Reading and adding happen in one withData() call, so both work on the
    // same state.
    void setStock(const QString& variantId, double quantity) {
        _app->server().withData([&](dev::DevServer& s) {
            dev::addStock(s, "org1", variantId, "loc1",
                          quantity - dev::stockOf(s, "org1", variantId, "loc1"));
        });
    }

    // Members are destroyed in reverse order, so even without tearDownDriver() the window goes
    // before the doubles and the server.
    std::unique_ptr<AppFixture> _app;
    std::unique_ptr<PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // These do not own the pages. They turn null when a page is destroyed, for example after it is
    // popped or its window is replaced.
    QPointer<BouquetScreen> _screen;
    QPointer<BouquetFormScreen> _form;
    // Empty means the page is still open. Once it is popped this holds a value, even if that is an
    // invalid QVariant because the page returned nothing.
    std::shared_ptr<std::optional<QVariant>> _result;
};

} // namespace kestrova::testing
