// The notifications feed against the development server: polling only while held, alerts on new
// records, read marks online and queued; the bell's badge, the page and where a record leads.
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"
#include "TestSupport.h"
#include "core/Language.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/DetailPages.h"
#include "shell/NotificationViews.h"
#include "shell/NotificationsFeed.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

// Drives the notifications feed, its bell and its page against a development server that init()
// builds anew for each test. Most tests sign in, load or hold the feed, change the server's
// records through withData(), and then compare the feed's state with the server's request log or
// data. The session, the feed and the secure store are process-wide instances, so init() and
// cleanup() reset them around each test. The expected counts rest on the seeded records: four
// notifications, of which two are unread, with n1 first and unread and n3 already read.
class TestNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }
    // The doubles and the in-memory secure store go in before the session and the feed are reset,
    // so that whatever these set up next finds the test versions. A failed QVERIFY here makes Qt
    // Test skip the test function.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        NotificationsFeed::resetForTests();
    }
    // The window goes first because a bell inside it holds the feed and lets go when it is
    // destroyed, which has to happen while that feed instance still exists. The fixture with the
    // server goes last, after everything that may send it requests.
    void cleanup() {
        _win.reset();
        NotificationsFeed::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // 99 and 100 stand on both sides of the cap: 99 is the last count shown exactly, and 100 is
    // the first shown as "99+". Zero gives an empty text, which hides the badge.
    void badgeText_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none is hidden") << 0 << "";
        QTest::newRow("99") << 99 << "99";
        QTest::newRow("100") << 100 << "99+";
    }
    void badgeText() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(bellBadgeText(count), text);
    }

    // Units are cut down, not rounded: 90 minutes are 5400 s, and 5400 / 3600 gives 1 hour; 47
    // hours are 169200 s, and 169200 / 86400 gives 1 day. The row of 86340 s is one minute short
    // of a day and so still counts 23 hours. A time in the future reads as "now" instead of giving
    // a negative number.
    void relativeTimes_data() {
        QTest::addColumn<qint64>("agoSeconds");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("n");
        QTest::newRow("30 s") << qint64(30) << "home_ago_now" << 0;
        QTest::newRow("in the future") << qint64(-600) << "home_ago_now" << 0;
        QTest::newRow("59 min") << qint64(59 * 60) << "home_ago_min" << 59;
        QTest::newRow("90 min") << qint64(90 * 60) << "home_ago_h" << 1;
        QTest::newRow("23 h 59 min") << qint64(24 * 3600 - 60) << "home_ago_h" << 23;
        QTest::newRow("47 h") << qint64(47 * 3600) << "home_ago_d" << 1;
        QTest::newRow("3 days") << qint64(3 * 86400) << "home_ago_d" << 3;
    }
    // The clock is pinned to a fixed noon, so the age is exactly the row's number of seconds
    // however slowly the test runs. A negative agoSeconds puts the moment after now. The expected
    // text is built from the same translation key, so the test holds in any language.
    void relativeTimes() {
        QFETCH(qint64, agoSeconds);
        QFETCH(QString, key);
        QFETCH(int, n);
        const QDateTime now(QDate(2025, 5, 20), QTime(12, 0));
        Clock::setForTests(now);
        QCOMPARE(relativeTime(now.addSecs(-agoSeconds)), kestrova::tr(key).replace("{n}", QString::number(n)));
    }

    // The order id and the type both matter, and so does who is signed in: the same revenue drop
    // leads the demo owner to analytics and the cashier nowhere. An empty order id counts as no
    // order, even for "order_new". The kinds travel as int, so the column needs no metatype for
    // the enum.
    void targets_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonValue>("orderId");
        QTest::addColumn<int>("kind");
        const int none = int(NotificationTarget::Kind::None), order = int(NotificationTarget::Kind::Order),
                  analytics = int(NotificationTarget::Kind::Analytics);
        QTest::newRow("owner, order") << "demo@kestrova.app" << "order_new" << QJsonValue("o1") << order;
        QTest::newRow("cashier, order, even low stock") << "cashier@kestrova.app" << "low_stock" << QJsonValue("o1") << none;
        QTest::newRow("owner, revenue drop") << "demo@kestrova.app" << "revenue_drop" << QJsonValue() << analytics;
        QTest::newRow("cashier, revenue drop") << "cashier@kestrova.app" << "revenue_drop" << QJsonValue() << none;
        QTest::newRow("owner, empty order id") << "demo@kestrova.app" << "order_new" << QJsonValue("") << none;
        QTest::newRow("owner, other type") << "demo@kestrova.app" << "promo" << QJsonValue() << none;
    }
    void targets() {
        QFETCH(QString, user);
        QFETCH(QString, type);
        QFETCH(QJsonValue, orderId);
        QFETCH(int, kind);
        // notificationTarget() gets no user as an argument, so the sign-in has to be complete
        // before it is called.
        await(Session::instance().signIn(_app->signIn(user)));
        const NotificationTarget t = notificationTarget(type, orderId);
        QCOMPARE(int(t.kind), kind);
        // The id is compared just for orders, since the other kinds have no order to name.
        if (t.kind == NotificationTarget::Kind::Order) QCOMPARE(t.orderId, orderId.toString());
    }

    // Today's events: "daysUntil" 0, missing or unparsable counts as today.
    void todayEvents() {
        // Expected are a (0), c (missing) and e ("soon" cannot be parsed). The string "2" is
        // parsed as a number, so d is two days away and is left out like b.
        const QJsonArray answer{QJsonObject{{"title", "a"}, {"daysUntil", 0}}, QJsonObject{{"title", "b"}, {"daysUntil", 3}},
                                QJsonObject{{"title", "c"}}, QJsonObject{{"title", "d"}, {"daysUntil", "2"}},
                                QJsonObject{{"title", "e"}, {"daysUntil", "soon"}}};
        QStringList titles;
        for (const QJsonObject& e : todayEventsOf(QJsonObject{{"data", answer}})) titles << e.value("title").toString();
        QCOMPARE(titles, QStringList({"a", "c", "e"}));
    }

    // Polls run only while somebody holds the feed; the count of holders decides.
    void pollsOnlyWhileHeld() {
        await(Session::instance().signIn(_app->signIn()));
        NotificationsFeed& feed = NotificationsFeed::instance();
        QVERIFY(!feed.polling());
        // Two holders at once, as when two widgets show the feed; a single detach must then not
        // stop the polling.
        feed.attach();
        feed.attach();
        QVERIFY(feed.polling());
        // Attaching starts a load without waiting for the first interval to pass, and this waits
        // until its four records have arrived.
        QVERIFY(testing::AppFixture::settle([&] { return feed.items().size() == 4; }));
        // Exactly one request: the second attach() joined the running poll instead of starting
        // another.
        QCOMPARE(_app->server().log("GET", "/notifications").size(), 1);
        QCOMPARE(_app->server().log("GET", "/notifications").first().query.value("limit"), "20");
        // Holding the feed also fetches the upcoming events, which come from an address of their
        // own.
        QVERIFY(testing::AppFixture::settle([&] { return !_app->server().log("GET", "/customers/events/upcoming").isEmpty(); }));
        // The count goes from 2 to 1 here, so polling goes on; the next detach brings it to 0 and
        // stops it.
        feed.detach();
        QVERIFY(feed.polling());
        feed.detach();
        QVERIFY(!feed.polling());
        feed.detach(); // below zero stays at zero: the next attach starts again
        QCOMPARE(feed.holders(), 0);
        feed.attach();
        QVERIFY(feed.polling());
        feed.detach();
    }

    // Records there at the first load never alert; a later unread one does, quiet types never.
    void alertsOnNewRecordsOnly() {
        await(Session::instance().signIn(_app->signIn()));
        NotificationsFeed& feed = NotificationsFeed::instance();
        // One entry per call of the handler, so that a batch of several records can be told from
        // several alerts.
        QList<QList<QJsonObject>> alerts;
        // The handler is registered under this object as its key, and clearOnFresh() below removes
        // it by the same key.
        feed.setOnFresh(this, [&](const QList<QJsonObject>& fresh) { alerts << fresh; });
        feed.attach();
        QVERIFY(testing::AppFixture::settle([&] { return feed.items().size() == 4; }));
        // A second load with unchanged records must stay silent too: the records known from the
        // first load are not fresh, although two of them are unread.
        await(feed.load());
        QVERIFY(alerts.isEmpty());
        // Adds three unread records of different types. By creation time n6 is the newest, then
        // n7, then n5, which differs from the order they are appended in.
        _app->server().withData([](dev::DevServer& s) {
            auto& rows = s.collection("org1", "notifications");
            rows.append(QJsonObject{{"id", "n5"}, {"type", "low_stock"}, {"title", "Tulips low"}, {"isRead", false},
                                    {"createdAt", "2030-01-01T10:00:00.000Z"}});
            rows.append(QJsonObject{{"id", "n6"}, {"type", "order_new"}, {"title", "Order 7"}, {"body", "Roses"},
                                    {"isRead", false}, {"createdAt", "2030-01-01T10:01:00.000Z"}});
            rows.append(QJsonObject{{"id", "n7"}, {"type", "courier_accepted"}, {"title", "Courier"}, {"body", QJsonValue()},
                                    {"isRead", false}, {"createdAt", "2030-01-01T10:00:30.000Z"}});
            return 0;
        });
        // A cached copy answers first and is asked again in the background; the next poll sees it.
        QVERIFY(testing::AppFixture::settle([&] {
            if (Api::inFlightForTests() == 0 && alerts.isEmpty()) spawn(feed.load());
            return !alerts.isEmpty();
        }));
        // A single call brought all the fresh records together. The text leads with n6, the
        // newest, as title and body, and "(+1)" stands for one more record; the third is of a
        // quiet type. The unread count leaves none out: 2 seeded and 3 new make 5.
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(notificationAlertText(alerts.first()), QString("Order 7. Roses (+1)"));
        QCOMPARE(feed.unread(), 5);
        await(feed.load()); // each alerts once
        QCOMPARE(alerts.size(), 1);
        // The handler refers to the local list, while the feed lives on after this function
        // returns, so it has to be removed first.
        feed.clearOnFresh(this);
        feed.detach();
    }

    // The poll every 15 seconds mostly brings what is shown: nobody is told, nothing redraws.
    void sameAnswersTellNobody() {
        await(Session::instance().signIn(_app->signIn()));
        NotificationsFeed& feed = NotificationsFeed::instance();
        await(feed.load());
        await(feed.loadEvents());
        QVERIFY(!feed.items().isEmpty());
        // The spy starts after the first loads, whose changes are expected, so it counts just what
        // the repeated answers cause.
        QSignalSpy spy(&feed, &Notifier::changed);
        await(feed.load());
        await(feed.loadEvents());
        QCOMPARE(spy.size(), 0);
        QCOMPARE(feed.unread(), 2);
    }

    // Online the read mark reaches the service; offline it waits in the queue and is replayed.
    void readMarks_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("noContent"); // the service answers the marks with 204
        QTest::newRow("online") << true << false;
        QTest::newRow("offline, queued") << false << false;
        QTest::newRow("answered with no content") << true << true;
    }
    void readMarks() {
        QFETCH(bool, online);
        QFETCH(bool, noContent);
        await(Session::instance().signIn(_app->signIn()));
        NotificationsFeed& feed = NotificationsFeed::instance();
        await(feed.load());
        QCOMPARE(feed.unread(), 2);
        // Both marking requests are scripted to succeed without a body, which must not be mistaken
        // for a failure and queued for another try.
        if (noContent)
            for (const char* path : {"/notifications/n1/read", "/notifications/read-all"})
                _app->server().script("POST", path, testing::answerScript(204));
        // The dropped request gets no answer at all, as without a connection; an error status
        // would be an answer from the service.
        if (!online) {
            dev::Script drop;
            drop.action = dev::Script::Action::Drop;
            _app->server().script("POST", "/notifications/n1/read", drop);
        }
        // The task is kept and not awaited yet, so that the next checks see the feed before the
        // request has finished.
        auto marking = feed.markRead("n1");
        // The mark and the count change at once, before the service is asked.
        QCOMPARE(feed.unread(), 1);
        QCOMPARE(feed.items().first().value("isRead"), QJsonValue(true));
        await(std::move(marking));
        await(feed.markRead("n3")); // already read: nothing is sent
        QVERIFY(_app->server().log("POST", "/notifications/n3/read").isEmpty());
        // Reads the record on the server, not the feed's copy, which is marked in either case.
        auto isRead = [&] {
            return _app->server().withData([](dev::DevServer& s) { return s.get("org1", "notifications", "n1")->value("isRead").toBool(); });
        };
        if (noContent) {
            // Marked: nothing waits to be sent again.
            QVERIFY(Offline::instance().queue().isEmpty());
            await(feed.readAll());
            QVERIFY(!_app->server().log("POST", "/notifications/read-all").isEmpty());
            QVERIFY(Offline::instance().queue().isEmpty());
            return;
        }
        if (online) {
            QVERIFY(isRead());
            QVERIFY(Offline::instance().queue().isEmpty());
        } else {
            // The server still has n1 unread, and the queue holds the one request that failed. The
            // script is cleared before flush(), so that the replay can reach the service, and then
            // the server's record changes.
            QVERIFY(!isRead());
            QCOMPARE(Offline::instance().queue().size(), 1);
            QCOMPARE(Offline::instance().queue().first().value("path").toString(), QString("/notifications/n1/read"));
            _app->server().clearScripts();
            await(Offline::instance().flush());
            QVERIFY(isRead());
        }
        // As with a single mark, the count drops to 0 while the request is still under way.
        auto all = feed.readAll();
        QCOMPARE(feed.unread(), 0);
        await(std::move(all));
        QVERIFY(!_app->server().log("POST", "/notifications/read-all").isEmpty());
        // Lets running requests end before the reload, so that an answer from before the marks
        // does not mix with it. The count must stay 0 after reloading, when it comes from loaded
        // records and not from the local change.
        QVERIFY(testing::AppFixture::settle([&] { return Api::inFlightForTests() == 0; }));
        await(feed.load());
        QCOMPARE(feed.unread(), 0);
    }

    // The bell: "99+" from 100 on (unread plus today's events), and it holds the feed while shown.
    void bellBadgeAndHolding() {
        await(Session::instance().signIn(_app->signIn()));
        // 97 new records and the 2 seeded unread ones make 99 unread. Together with one event
        // today the bell counts 100, the first number shown as "99+"; without the event it would
        // show "99".
        _app->server().withData([](dev::DevServer& s) {
            auto& rows = s.collection("org1", "notifications");
            for (int i = 0; i < 97; ++i)
                rows.append(QJsonObject{{"id", QString("x%1").arg(i)}, {"type", "order_new"}, {"title", "t"}, {"isRead", false}});
            return 0;
        });
        // The event is moved before the bell exists, since showing the bell starts the loading.
        _eventToday();
        _win = std::make_unique<ui::testing::TestWindow>(800, 600);
        auto* bell = new NotificationBell;
        _win->setContent(bell);
        _win->show();
        auto& feed = NotificationsFeed::instance();
        QVERIFY(ui::testing::waitUntil([&] { return bell->badgeText() == "99+"; }));
        QCOMPARE(feed.unread(), 99);
        QCOMPARE(feed.todayEvents().size(), 1);
        QCOMPARE(feed.holders(), 1);
        // Destroying the window destroys the bell in it, and that has to release its hold on the
        // feed.
        _win.reset();
        QCOMPARE(feed.holders(), 0);
        QVERIFY(!feed.polling());
    }

    // The page lists today's event first, then the records; a tap marks the record read.
    void pageShowsAndMarks() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        await(Session::instance().signIn(_app->signIn()));
        _eventToday();
        _win = std::make_unique<ui::testing::TestWindow>(800, 700);
        auto* page = new NotificationsScreen(false);
        // The route's function hands over the page made above, which keeps a pointer to it for the
        // checks. It can serve for one build only.
        _win->setContent(new ui::Navigator(new ui::AppRoute([page] { return page; })));
        _win->show();
        QVERIFY(ui::testing::waitUntil([&] { return !page->loading() && ui::testing::findByText(page, "New order #1042"); }));
        QVERIFY(ui::testing::findByText(page, "Malika Tursunova"));
        QVERIFY(ui::testing::findByName(page, "notificationsReadAll"));
        // This title belongs to n1, so the tap must send the mark for that id, and one of the two
        // unread records is left.
        QVERIFY(ui::testing::click(ui::testing::findByText(page, "New order #1042")));
        QVERIFY(ui::testing::waitUntil([&] { return !_app->server().log("POST", "/notifications/n1/read").isEmpty(); }));
        QCOMPARE(NotificationsFeed::instance().unread(), 1);
    }

    // An order's record opens the detail page that the orders section offers, for its order.
    void recordOpensTheOfferedOrderDetail() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        // registerDetailPage() returns the factory that was registered before, which is kept and
        // put back at the end. The label shows the id it was built for, so the test can tell that
        // the right order was opened.
        const DetailPageFactory before = registerDetailPage("order", DetailPageFactory{"orders", [](const QString& id) {
            auto* page = new QLabel("detail of " + id);
            page->setObjectName("offeredOrderDetail");
            return page;
        }});
        await(Session::instance().signIn(_app->signIn()));
        _win = std::make_unique<ui::testing::TestWindow>(800, 700);
        auto* page = new NotificationsScreen(false);
        _win->setContent(new ui::Navigator(new ui::AppRoute([page] { return page; })));
        _win->show();
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByText(page, "New order #1042") != nullptr; }));
        QVERIFY(ui::testing::click(ui::testing::findByText(page, "New order #1042")));
        // The outcome is stored and checked after the factory is restored: a failing QVERIFY
        // returns at once and would leave the test's factory registered for later tests. The
        // search starts at the window because the detail opens outside the notifications page.
        const bool opened = ui::testing::waitUntil([&] {
            auto* detail = qobject_cast<QLabel*>(ui::testing::findByName(_win.get(), "offeredOrderDetail"));
            return detail && detail->isVisible() && detail->text() == "detail of o1";
        });
        registerDetailPage("order", before);
        QVERIFY(opened);
    }

private:
    // The demo customer's birthday falls on today.
    void _eventToday() {
        // toObject() gives a copy, so the changed event has to be put back into the array with
        // replace().
        _app->server().withData([](dev::DevServer& s) {
            auto& rows = s.collection("org1", "customer_events");
            QJsonObject e = rows.at(0).toObject();
            e.insert("date", QDate::currentDate().toString("yyyy-MM-dd"));
            rows.replace(0, e);
            return 0;
        });
    }

    // Members are destroyed in reverse order, so the window would go before the doubles and the
    // fixture, as in cleanup().
    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<ui::testing::TestWindow> _win;
};

// The generated code is included below because a class with Q_OBJECT is defined in this source
// file itself.
QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
