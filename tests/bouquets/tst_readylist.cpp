// The phone list of ready bouquets against the development server: a pull keeps the rows, their
// scroll and the turning indicator until the answer comes; an answer with the same rows keeps the
// list as it is, one with other rows shows them.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"
#include "Tap.h"
#include "TestSupport.h"

#include "bouquets/tab/BouquetsScreen.h"
#include "core/Api.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ScrollColumn.h"

#include <QJsonArray>
#include <QScrollBar>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

// Each run signs in to a development server of its own, fills it with ready bouquets and opens the
// bouquets screen in a small phone-sized window. It then refreshes the list against a delayed
// answer, looks at the screen while that answer is pending and again once it has come. The rows
// are added straight to the server's data, so the screen learns of them only by reading.
class TestReadyList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        // The memory store and the two resets come before the sign-in, so the session is built on
        // them and not on what an earlier run left behind.
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        await(Session::instance().signIn(_app->signIn()));
        // The bouquets added below belong to loc1, so the session has to be there too.
        if (Session::instance().locationId() != "loc1") await(Session::instance().setLocation("loc1"));
        await(Store::instance().sync());
        Store::instance().stop();
    }

    void cleanup() {
        // The window goes first, while the singletons and the server behind its screen still
        // exist; the server, made first, goes last.
        _win.reset();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    void aPullKeepsTheListUntilTheAnswer_data() {
        QTest::addColumn<bool>("changed");
        QTest::newRow("the same rows come back") << false;
        QTest::newRow("a new row comes back") << true;
    }
    void aPullKeepsTheListUntilTheAnswer() {
        QFETCH(bool, changed);
        addReady(1, 12);
        // The low height makes twelve rows overflow, which the scroll checks depend on.
        _win = std::make_unique<t::TestWindow>(600, 420);
        auto* nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new BouquetsScreen;
            return _screen.data();
        }));
        _win->setContent(nav);
        _win->show();
        t::settle();
        QVERIFY(testing::tap(t::findByName<ui::Chip>(_win.get(), "bouquetsChip_available")));
        QVERIFY(t::waitUntil([&] { return _screen->ready().size() == 12 && !_screen->busy(); }));
        t::settle();
        QPointer<ui::ScrollColumn> list = t::findByName<ui::ScrollColumn>(_win.get(), "readyPhoneList");
        QVERIFY(list);
        QScrollBar* bar = list->verticalScrollBar();
        // With less room to scroll, setValue(100) would be clamped and the later comparisons would
        // fail.
        QVERIFY(bar->maximum() > 100);
        bar->setValue(100);

        // A write since the rows were read: the pull asks the service rather than the cache.
        QTest::qWait(5);
        await(Api::instance().post("/dev/things", QJsonObject{{"name", "x"}}, false));
        // The delay holds the refresh open long enough to check the list in between.
        _app->server().script("GET", "/composites", testing::delayScript(1500));
        list->refresh();
        t::settle();
        QVERIFY(_screen->busy());
        QVERIFY(list && !ui::isDiscarded(list) && list->isVisible());
        QVERIFY(list->isRefreshing());
        QCOMPARE(bar->value(), 100);
        QCOMPARE(rows(), 12);

        // Added while the request is still waiting; the answer includes it because the server
        // reads its rows after the delay.
        if (changed) addReady(13, 1);
        QVERIFY(t::waitUntil([&] { return !_screen->busy(); }));
        t::settle();
        if (changed) {
            QCOMPARE(rows(), 13);
        } else {
            QVERIFY(list && !ui::isDiscarded(list));
            QCOMPARE(bar->value(), 100);
            QCOMPARE(rows(), 12);
        }
    }

private:
    // `n` available ready bouquets numbered from `from`.
    void addReady(int from, int n) {
        _app->server().withData([&](dev::DevServer& s) {
            // This has to be a reference: appending to a copy would leave the server's rows as
            // they were.
            QJsonArray& all = s.collection("org1", "composites");
            for (int i = from; i < from + n; ++i)
                all.append(QJsonObject{
                    {"id", QStringLiteral("rt-%1").arg(i)},
                    {"name", QStringLiteral("Весна %1").arg(i)},
                    {"price", 90000},
                    {"status", "available"},
                    {"stock", 1},
                    {"locationId", "loc1"},
                    {"imageUrl", QJsonValue::Null},
                    {"components", QJsonArray{QJsonObject{{"variantId", "v1007"}, {"quantity", 2}}}}});
        });
    }
    int rows() const {
        int n = 0;
        // Replaced rows can remain children until they are deleted, so discarded and hidden ones
        // are left out of the count.
        for (QWidget* w : _win->findChildren<QWidget*>("readyPhoneRow"))
            if (!ui::isDiscarded(w) && w->isVisible()) ++n;
        return n;
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // The window's widget tree owns the screen; this pointer only watches it and turns null when
    // it is deleted.
    QPointer<BouquetsScreen> _screen;
};

QTEST_MAIN(TestReadyList)
#include "tst_readylist.moc"
