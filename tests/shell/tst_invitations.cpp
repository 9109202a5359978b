// Team invitations against the development server: the invite page's validation, body, link and
// clipboard; revocation (queued offline); the invitations banner's window per user, accept with
// the shop switch, and decline.
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"
#include "TestSupport.h"

#include "core/Clock.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/InvitationsBanner.h"
#include "shell/InviteScreen.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/TextField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

// Drives the invite page, the list of pending invitations and the banner by clicks and typing in a
// test window, and checks both ends: what the widgets show and what the development server logged
// or stored. init gives each test a new server fixture and reset singletons; a test that needs a
// user then signs in, opens its widget and waits with waitUntil for the asynchronous answer.
// Scripts on the server's routes delay a request or lose it, and have to be in place before the
// click that sends it. What the invite page returns to its caller arrives in _result.
class TestInvitations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        // QVERIFY leaves init when the server did not come up, and Qt Test then skips the test
        // function instead of running it without a server.
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        // The store is replaced before the singletons are reset, so a secret kept during the test
        // lands in memory made for this test and not in the machine's own store.
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        InvitationsBanner::resetForTests();
    }
    void cleanup() {
        // The window goes first, and with it the page shown in it, so that none of its widgets is
        // alive while the singletons are reset and the server goes down. The rest is undone in the
        // reverse of init's order.
        _win.reset();
        InvitationsBanner::resetForTests();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    void contactValidity_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The blanks around this address do not spoil it, while the row with a blank inside is
        // refused: the text is judged as if trimmed.
        QTest::newRow("e-mail") << "email" << " anna@shop.uz " << true;
        QTest::newRow("no dot after the at sign") << "email" << "anna@shop" << false;
        QTest::newRow("a space inside") << "email" << "an na@shop.uz" << false;
        QTest::newRow("two at signs") << "email" << "a@b@c.uz" << false;
        // Digits are what counts, not characters: 9, 9, 8, 9, 0, 1 make six and are too few,
        // though the text has 12 characters. The next row has seven digits in 10 characters and
        // passes.
        QTest::newRow("6 digits") << "phone" << "+99 (8) 90-1" << false;
        QTest::newRow("7 digits") << "phone" << "+99 890 12" << true;
    }
    void contactValidity() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(inviteContactValid(kind, text), valid);
    }

    // The page sends the contact as typed (trimmed) with the role, shows the link, copies it and
    // closes with true; switching the kind empties the field.
    void invitePhoneAndCopyLink() {
        signIn();
        auto* screen = showInvite();
        auto* field = ui::testing::findByName<ui::TextField>(screen, "inviteContact");
        // No dot follows the at sign, so the text is not a valid e-mail and the send button has to
        // stay disabled.
        ui::testing::type(field, "anna@x");
        QVERIFY(!ui::testing::findByName(screen, "inviteSend")->isEnabled());
        QWidget* kinds = ui::testing::findByName(screen, "inviteKind");
        // The kind switch is one widget, so the click is aimed by position: three quarters of the
        // width is the middle of its right half, where the phone kind lies.
        QVERIFY(ui::testing::click(kinds, QPoint(kinds->width() * 3 / 4, kinds->height() / 2)));
        ui::testing::settle();
        // Looked up again, because the switch may have put a new field in place of the old one and
        // the earlier pointer must not be relied on.
        field = ui::testing::findByName<ui::TextField>(screen, "inviteContact");
        QCOMPARE(field->text(), QString());
        ui::testing::type(field, " +998 91 234 56 78 ");
        QVERIFY(ui::testing::click(ui::testing::findByName(screen, "inviteRole_manager")));
        QVERIFY(ui::testing::findByName(screen, "inviteSend")->isEnabled());
        QVERIFY(ui::testing::click(ui::testing::findByName(screen, "inviteSend")));
        QVERIFY(ui::testing::waitUntil([&] { return screen->sent(); }));
        const auto posts = _app->server().log("POST", "/invitations");
        QCOMPARE(posts.size(), 1);
        // Comparing the whole object also proves what is absent: an empty "email" key beside the
        // phone would fail here. The outer blanks are gone, the inner ones are kept.
        QCOMPARE(posts.first().object(), (QJsonObject{{"phone", "+998 91 234 56 78"}, {"role", "manager"}}));
        QVERIFY(screen->link().startsWith("https://"));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(&*_win, "inviteCopy"); }));
        QVERIFY(ui::testing::click(ui::testing::findByName(&*_win, "inviteCopy")));
        QCOMPARE(QGuiApplication::clipboard()->text(), screen->link());
        // The plugin double records what would be shared in its list, so the text can be read back
        // without a system dialog.
        QVERIFY(ui::testing::click(ui::testing::findByName(&*_win, "inviteShare")));
        QVERIFY(ui::testing::waitUntil([&] { return !_plugins->shared.isEmpty(); }));
        QCOMPARE(_plugins->shared.first().value("text").toString(), screen->link());
        ui::Navigator* nav = ui::Navigator::of(screen);
        nav->maybePop();
        QVERIFY(ui::testing::waitUntil([&] { return _result.has_value(); }));
        QCOMPARE(_result->toBool(), true);
    }

    // Without an answer an invitation is not queued; the form stays for another try.
    void inviteOfflineIsNotQueued() {
        signIn();
        auto* screen = showInvite();
        // A dropped request gets no answer, which is how a lost network looks to the page; an
        // error status would be an answer and a different case.
        dev::Script drop;
        drop.action = dev::Script::Action::Drop;
        _app->server().script("POST", "/invitations", drop);
        ui::testing::type(ui::testing::findByName<ui::TextField>(screen, "inviteContact"), "anna@shop.uz");
        QVERIFY(ui::testing::click(ui::testing::findByName(screen, "inviteSend")));
        // The button coming back is the sign that the attempt is over. This leans on the click
        // disabling it at once; otherwise the checks below would run before the request had
        // failed.
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(screen, "inviteSend")->isEnabled(); }));
        QVERIFY(!screen->sent());
        QVERIFY(Offline::instance().queue().isEmpty());
        QCOMPARE(ui::testing::findByName<ui::TextField>(screen, "inviteContact")->text(), QString("anna@shop.uz"));
        ui::Navigator::of(screen)->maybePop();
        QVERIFY(ui::testing::waitUntil([&] { return _result.has_value(); }));
        // Leaving without sending still ends the caller's wait, with a value that reads as false.
        QCOMPARE(_result->toBool(), false);
    }

    // A back press while the invitation is sent does nothing: the page goes on to show the link,
    // and its caller hears of the invitation.
    void aBackPressWaitsForTheInvitation() {
        signIn();
        auto* screen = showInvite();
        // Should the back press close the page after all, this pointer turns null and the wait
        // below fails cleanly instead of calling into a deleted widget.
        QPointer<InviteScreen> page = screen;
        _app->server().script("POST", "/invitations", testing::delayScript(400));
        ui::testing::type(ui::testing::findByName<ui::TextField>(screen, "inviteContact"), "anna@shop.uz");
        QVERIFY(ui::testing::click(ui::testing::findByName(screen, "inviteSend")));
        // The back press has to fall between the request's arrival and its answer. The log shows
        // the arrival, and the 400 ms delay leaves the time to press.
        QVERIFY(
            ui::testing::waitUntil([&] { return !_app->server().log("POST", "/invitations").isEmpty(); }));
        ui::Navigator::of(screen)->maybePop();
        QVERIFY(ui::testing::waitUntil([&] { return page && page->sent(); }));
        // The early press was dropped, not remembered: the page is still open after the answer,
        // and a second press is needed to close it.
        QVERIFY(!_result.has_value());
        ui::Navigator::of(screen)->maybePop();
        QVERIFY(ui::testing::waitUntil([&] { return _result.has_value(); }));
        QCOMPARE(_result->toBool(), true);
        QCOMPARE(_app->server().log("POST", "/invitations").size(), 1);
    }

    // Revoking asks, then deletes; without network the deletion is queued and the row goes all the same.
    void revoke_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline, queued") << false;
    }
    void revoke() {
        QFETCH(bool, online);
        signIn();
        _win = std::make_unique<ui::testing::TestWindow>(900, 700);
        auto* list = new PendingInvites;
        // The builder returns the list made above, so the test keeps a pointer to the very widget
        // the navigator shows.
        _win->setContent(new ui::Navigator(new ui::AppRoute([list] { return list; })));
        _win->show();
        QVERIFY(ui::testing::waitUntil([&] { return list->invitations().size() == 2; }));
        QVERIFY(ui::testing::findByText(list, "florist@example.com"));
        QVERIFY(ui::testing::findByText(list, kestrova::tr("team")));
        // Scripted after the list has loaded and for this one route, so that loading works and the
        // deletion alone meets the dead network.
        if (!online) {
            dev::Script drop;
            drop.action = dev::Script::Action::Drop;
            _app->server().script("DELETE", "/invitations/inv2", drop);
        }
        // The first button has to belong to inv2, the id named by the script above and the checks
        // below; another order of the list would break the test.
        QVERIFY(ui::testing::click(list->findChildren<QWidget*>("pendingInviteRevoke").value(0)));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(&*_win, "confirmOk"); }));
        QVERIFY(ui::testing::click(ui::testing::findByName(&*_win, "confirmOk")));
        QVERIFY(ui::testing::waitUntil([&] { return list->invitations().size() == 1; }));
        const bool gone = _app->server().withData([](dev::DevServer& s) { return !s.get("", "invitations", "inv2"); });
        // Offline the row has left the list, yet the server still holds the invitation and the
        // queue holds its one deletion. Online it is the other way round: deleted there, nothing
        // queued.
        QCOMPARE(gone, online);
        QCOMPARE(Offline::instance().queue().size(), online ? 0 : 1);
        if (!online) QCOMPARE(Offline::instance().queue().first().value("path").toString(), QString("/invitations/inv2"));
    }

    // A banner started within 60 s of the last load of the same user asks nothing; after 61 s, or
    // for another user, it loads.
    void bannerWindowPerUser() {
        // With the clock fixed, the window's age changes only through advanceForTests, however
        // slowly the test runs.
        Clock::setForTests(QDateTime(QDate(2025, 5, 20), QTime(12, 0)));
        signIn("cashier@kestrova.app");
        auto mine = [&] { return _app->server().log("GET", "/invitations/mine").size(); };
        auto banner = std::make_unique<InvitationsBanner>();
        QVERIFY(ui::testing::waitUntil([&] { return InvitationsBanner::loadedAt().has_value(); }));
        QCOMPARE(InvitationsBanner::cached().size(), 1);
        // Exactly 60,000 ms after the load still counts as inside the window.
        Clock::advanceForTests(60000);
        banner = std::make_unique<InvitationsBanner>();
        // There is no event to wait for when nothing should happen, so settling gives an unwanted
        // request the chance to show up in the count.
        ui::testing::settle();
        QCOMPARE(mine(), 1);
        // Signing out clears the response cache before another user signs in.
        await(Offline::instance().clearCache());
        signIn("demo@kestrova.app");
        banner = std::make_unique<InvitationsBanner>();
        QVERIFY(ui::testing::waitUntil([&] { return mine() == 2; }));
        QVERIFY(ui::testing::waitUntil([&] { return InvitationsBanner::loadedAt().has_value(); }));
        QVERIFY(InvitationsBanner::cached().isEmpty());
        await(Offline::instance().clearCache());
        signIn("cashier@kestrova.app");
        // The clock now stands 61.001 s after the cashier's first load and 1.001 s after the other
        // user's.
        Clock::advanceForTests(1001);
        banner = std::make_unique<InvitationsBanner>();
        QVERIFY(ui::testing::waitUntil([&] { return mine() == 3; }));
    }

    // Accept, then "open the shop": the accept request, then the switch sequence; the new shop is
    // the session's. "Later" keeps the shop and the invitation is gone from the banner.
    void acceptAndSwitch_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("open the shop") << true;
        QTest::newRow("later") << false;
    }
    void acceptAndSwitch() {
        QFETCH(bool, open);
        signIn("cashier@kestrova.app");
        auto* banner = showBanner();
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(banner, "invitationAccept"); }));
        QVERIFY(ui::testing::findByText(banner, kestrova::tr("home_inv_text")
                                                    .replace("{who}", "Kamola Yusupova")
                                                    .replace("{shop}", "Bahor Shoes")));
        QVERIFY(ui::testing::click(ui::testing::findByName(banner, "invitationAccept")));
        // One dialog asks the question: its OK button opens the new shop and its cancel button
        // means "later".
        const QString button = open ? "confirmOk" : "confirmCancel";
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(&*_win, button); }));
        // The invitation leaves the cache on acceptance, before the dialog is answered, so neither
        // choice can bring it back.
        QVERIFY(InvitationsBanner::cached().isEmpty());
        QVERIFY(ui::testing::click(ui::testing::findByName(&*_win, button)));
        if (open) {
            QVERIFY(ui::testing::waitUntil([&] { return Session::instance().orgId() == "org3"; }));
            QStringList routes;
            // Only the POST requests are compared, in the order they arrived; the reads in between
            // are of no interest and would make the list fragile.
            for (const auto& r : _app->server().log())
                if (r.method == "POST") routes << r.route;
            QCOMPARE(routes, QStringList({"/invitations/tok-bahor-cashier/accept", "/auth/me/active-org"}));
            QCOMPARE(_app->server().log("POST", "/auth/me/active-org").first().object(), (QJsonObject{{"orgId", "org3"}}));
        } else {
            ui::testing::settle();
            QCOMPARE(Session::instance().orgId(), QString("org1"));
            QVERIFY(_app->server().log("POST", "/auth/me/active-org").isEmpty());
            QVERIFY(!ui::testing::findByName(banner, "invitationAccept"));
        }
    }

    // Through a slow switch after an acceptance, the other invitation's buttons stay disabled, so a
    // second decision cannot start for the shop being left; they come back once it has finished.
    void buttonsWaitForTheSwitch() {
        signIn("cashier@kestrova.app");
        // Inserted before the banner is made, so that its first load brings both invitations. The
        // e-mail is the cashier's own and the expiry lies far ahead, which keeps it pending.
        _app->server().insert("", "invitations",
                              QJsonObject{{"token", "tok-second"}, {"email", "cashier@kestrova.app"}, {"phone", QJsonValue::Null},
                                          {"role", "cashier"}, {"orgId", "org1"}, {"orgName", "Gulzor Flowers"},
                                          {"inviterName", "Dilnoza Karimova"}, {"expiresAt", "2099-06-30T12:00:00.000Z"},
                                          {"status", "pending"}});
        dev::Script slow;
        slow.action = dev::Script::Action::Delay;
        slow.delayMs = 600;
        slow.times = 1;
        _app->server().script("POST", "/auth/me/active-org", slow);
        auto* banner = showBanner();
        // Searches afresh on each call, because an invitation's buttons go with it and a kept list
        // could point at deleted ones.
        auto buttons = [&](const char* name) {
            QList<QAbstractButton*> found;
            for (auto* b : banner->findChildren<QAbstractButton*>(name)) found << b;
            return found;
        };
        QVERIFY(ui::testing::waitUntil([&] { return buttons("invitationAccept").size() == 2; }));
        // The first button must be that of the invitation to org3, since the session is expected
        // there below; the one inserted above leads to org1.
        QVERIFY(ui::testing::click(buttons("invitationAccept").first()));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(&*_win, "confirmOk"); }));
        QVERIFY(ui::testing::click(ui::testing::findByName(&*_win, "confirmOk")));
        QVERIFY(ui::testing::waitUntil([&] { return banner->deciding() && buttons("invitationAccept").size() == 1; }));
        // Shows that the checks on the disabled buttons fall within the 600 ms delay, while the
        // old shop is still the session's.
        QVERIFY(Session::instance().orgId() != "org3");
        QVERIFY(!buttons("invitationAccept").first()->isEnabled());
        QVERIFY(!buttons("invitationDecline").first()->isEnabled());
        QVERIFY(ui::testing::waitUntil([&] { return Session::instance().orgId() == "org3"; }));
        // Waited for on its own, as the session can have the new shop a moment before the banner
        // has finished its decision.
        QVERIFY(ui::testing::waitUntil([&] { return !banner->deciding(); }));
        QVERIFY(buttons("invitationAccept").first()->isEnabled());
        QVERIFY(buttons("invitationDecline").first()->isEnabled());
    }

    // Declining shows the ring on that invitation's accept button until the answer, then drops it;
    // a failed decline keeps it.
    void decline() {
        signIn("cashier@kestrova.app");
        dev::Script slow;
        slow.action = dev::Script::Action::Delay;
        slow.delayMs = 300;
        slow.times = 1;
        _app->server().script("POST", "/invitations/tok-bahor-cashier/reject", slow);
        auto* banner = showBanner();
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(banner, "invitationDecline"); }));
        QVERIFY(ui::testing::click(ui::testing::findByName(banner, "invitationDecline")));
        // Read right after the click without a wait: the token has to be set before the request
        // gets its answer, 300 ms later.
        QCOMPARE(banner->runningToken(), QString("tok-bahor-cashier"));
        QVERIFY(!ui::testing::findByName(banner, "invitationAccept")->isEnabled());
        QVERIFY(ui::testing::waitUntil([&] { return banner->runningToken().isEmpty(); }));
        QVERIFY(InvitationsBanner::cached().isEmpty());
        QVERIFY(!ui::testing::findByName(banner, "invitationDecline"));
        QVERIFY(_app->server().log("POST", "/auth/me/active-org").isEmpty());
    }

private:
    void signIn(const QString& email = "demo@kestrova.app") { await(Session::instance().signIn(_app->signIn(email))); }
    InviteScreen* showInvite() {
        _win = std::make_unique<ui::testing::TestWindow>(800, 900);
        // An empty route lies at the bottom, so the invite page is pushed above it and can be
        // popped.
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(nav);
        _win->show();
        auto* screen = new InviteScreen;
        // Cleared before the push, so that a value in _result can only come from the page opened
        // here.
        _result.reset();
        // The lambda captures nothing and takes its pointers as parameters: a coroutine copies
        // parameters into its own frame, whereas captures would die with this temporary lambda
        // while the coroutine still waits for the page to close.
        spawn([](ui::Navigator* nav, InviteScreen* screen, std::optional<QVariant>* out) -> QCoro::Task<> {
            auto pushed = nav->push(new ui::AppRoute([screen] { return screen; }));
            *out = co_await std::move(pushed);
        }(nav, screen, &_result));
        ui::testing::settle();
        return screen;
    }
    InvitationsBanner* showBanner() {
        _win = std::make_unique<ui::testing::TestWindow>(900, 600);
        auto* page = new QWidget;
        auto* banner = new InvitationsBanner(page);
        // No layout places the banner on the page, so it gets its size by hand; at the small
        // default size of a child widget its buttons could not be clicked. It is returned while
        // still loading, so callers wait for a button first.
        banner->setGeometry(0, 0, 900, 120);
        _win->setContent(new ui::Navigator(new ui::AppRoute([page] { return page; })));
        _win->show();
        return banner;
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<ui::testing::TestWindow> _win;
    // Empty while the invite page is open, then the value it was closed with.
    std::optional<QVariant> _result;
};

QTEST_MAIN(TestInvitations)
#include "tst_invitations.moc"
