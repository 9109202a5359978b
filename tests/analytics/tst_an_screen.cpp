// The analytics screen against the development server: a tab's load cycle (every call at once, one
// failing, all failing offline under a usable header, the earlier of two errors, overlapping loads
// where the newest wins, a view closed during a load), the desktop extras fetched after widening,
// the default overview from the cache after a same-day warm-up, tab states across a resize over
// 1,000 pixels, the desktop period control of the current tab, and the doors to other pages.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnDoors.h"
#include "analytics/AnRange.h"
#include "analytics/AnTab.h"
#include "analytics/AnTabBars.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/OperationsTab.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/HomeShell.h"
#include "shell/kit/Chips.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/Chip.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/ScrollColumn.h"

#include <QtTest>

#include <ctime>

namespace kestrova {
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

const QDateTime _now(QDate(2024, 5, 31), QTime(10, 0)); // Tashkent

// Runs a task to its end in the background and tells when it has ended.
std::shared_ptr<bool> _track(QCoro::Task<> task) {
    auto done = std::make_shared<bool>(false);
    spawn([](QCoro::Task<> t, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), done));
    return done;
}

QString _stateText(QWidget* tab) {
    auto* label = t::findByName<ui::Label>(tab, "anStateText");
    return label && label->isVisible() ? label->text() : QString();
}

} // namespace

class TestAnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
    }

    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        Clock::setForTests(_now);
        _app->server().withData([](dev::DevServer& s) {
            s.collection("", "dev_clock") =
                QJsonArray{QJsonObject{{"id", "now"}, {"at", _now.toUTC().toString(Qt::ISODateWithMs)}}};
            return 0;
        });
        await(Session::instance().signIn(_app->signIn()));
        await(Session::instance().setLocation("loc1"));
        // No warm-up behind the tests' backs: what the cache holds is what the test put there.
        Offline::instance().setLastWarmUp(Clock::now());
        await(Store::instance().sync());
        setLanguage("en");
    }

    void cleanup() {
        _win.reset();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // The side menu's "analytics" opens the screen on the overview, filled from the demo history.
    void openedFromTheMenu() {
        _win = std::make_unique<t::TestWindow>(1200, 800);
        _win->setContent(new ui::Navigator(new ui::AppRoute([] { return new HomeShell(); })));
        QVERIFY(t::waitUntil([] { return HomeShell::live() && HomeShell::live()->page(); }));
        QVERIFY(t::click(t::findByName(HomeShell::live(), "menuItem_analytics")));
        AnalyticsScreen* screen = nullptr;
        QVERIFY(t::waitUntil([&] {
            screen = dynamic_cast<AnalyticsScreen*>(HomeShell::live()->page());
            if (!screen) screen = HomeShell::live()->page()->findChild<AnalyticsScreen*>();
            return screen && screen->isVisible() && screen->tab(0) && !screen->tab(0)->loading();
        }));
        QCOMPARE(screen->index(), 0);
        QVERIFY(screen->tabRow());
        QVERIFY(screen->tab(0)->data().value("overview").toObject().value("revenue").toDouble() > 0);
    }

    // A narrow overview asks its 16 calls at once; widening reloads once with the desktop's 19;
    // narrowing again leaves them out of the next load.
    void allAnswerThenWiden() {
        open(800);
        AnTab* overview = _screen->tab(0);
        QVERIFY(t::waitUntil([&] { return !overview->loading(); }));
        QCOMPARE(overview->data().size(), 16);
        QVERIFY(!overview->error());
        QVERIFY(_stateText(overview).isEmpty());
        QVERIFY(t::waitUntil([&] { return t::findByText(overview, "In-depth analysis"); }));
        QCOMPARE(analyticsGets(), 16);
        QCOMPARE(_app->server().log("GET", "/analytics/uz-calendar").size(), 1); // a flower shop

        _app->server().clearLog();
        const int before = overview->reloads();
        _win->resize(1200, 800);
        QVERIFY(t::waitUntil([&] { return overview->reloads() == before + 1 && !overview->loading(); }));
        QCOMPARE(overview->data().size(), 19);
        // The answers already cached are checked again in the background.
        QVERIFY(t::waitUntil([] { return Api::inFlightForTests() == 0; }));
        QCOMPARE(analyticsGets(), 19);
        QCOMPARE(_app->server().log("GET", "/analytics/ai-report").size(), 1);
        QCOMPARE(_app->server().log("GET", "/analytics/chart").size(), 2);

        _win->resize(800, 800);
        QVERIFY(t::waitUntil([&] { return _screen->phoneBar() && !overview->wide(); }));
        _app->server().clearLog();
        await(overview->reload());
        QVERIFY(t::waitUntil([] { return Api::inFlightForTests() == 0; }));
        QCOMPARE(analyticsGets(), 16);
        QCOMPARE(overview->data().size(), 16);
    }

    void oneFails_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("a refusal") << 500 << QJsonValue(QJsonObject{{"message", "Broken"}});
        QTest::newRow("an answer that is no JSON object or list") << 200 << QJsonValue("<html>portal</html>");
    }
    void oneFails() {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        _app->server().script("GET", "/analytics/chart", testing::answer(status, body));
        open(800);
        AnTab* overview = _screen->tab(0);
        QVERIFY(t::waitUntil([&] { return !overview->loading(); }));
        QVERIFY(!overview->data().contains("chart"));
        QCOMPARE(overview->data().size(), 15);
        QVERIFY(!overview->error());
        QVERIFY(t::waitUntil([&] { return t::findByText(overview, "In-depth analysis"); })); // the body, not an error
    }

    // Without the service every call fails: the offline text stands under a header that still works.
    void allFailOffline() {
        _app->server().stop();
        open(800);
        OperationsTab* ops = operations();
        QVERIFY(t::waitUntil([&] { return !ops->loading(); }));
        QVERIFY(ops->data().isEmpty());
        QVERIFY(t::waitUntil([&] { return _stateText(ops) == kestrova::tr("an_offline"); }));
        auto* picker = t::findByName<ui::DropdownField>(ops, "anLocationField");
        QVERIFY(picker && picker->isVisible() && picker->isEnabled());
        auto* state = t::findByName<QWidget>(ops, "anState");
        QVERIFY(state->mapTo(ops, QPoint()).y() > picker->mapTo(ops, QPoint()).y()); // under the header
        const int loads = ops->reloads();
        t::click(chip(ops, "30 days"));
        QCOMPARE(ops->days(), 30);
        QVERIFY(t::waitUntil([&] { return ops->reloads() == loads + 1; }));
        QVERIFY(t::waitUntil([&] { return _stateText(ops) == kestrova::tr("an_offline"); }));
        QVERIFY(chip(ops, "30 days")->isSelected());
    }

    // The call that fails first in time gives the text, not the first in the map's order.
    void earlierErrorShown() {
        open(800);
        OperationsTab* ops = operations();
        QVERIFY(t::waitUntil([&] { return !ops->loading(); }));
        await(Offline::instance().clearCache()); // a cached answer would stand in for the service
        _app->server().script("GET", "/analytics/operations",
                              testing::answer(500, QJsonObject{{"message", "late"}}, 600));
        _app->server().script("GET", "/analytics/employees",
                              testing::answer(500, QJsonObject{{"message", "early"}}, 50));
        await(ops->reload());
        QVERIFY(ops->data().isEmpty());
        QCOMPARE(ops->error().value_or(QString()), QString("early"));
        QVERIFY(t::waitUntil([&] { return _stateText(ops) == "early"; }));
    }

    // A period chosen while a load runs: the newer load's map is the one kept, whichever ends last.
    void overlappingLoadsNewestWins() {
        open(800);
        OperationsTab* ops = operations();
        QVERIFY(t::waitUntil([&] { return !ops->loading(); }));
        const int loads = ops->reloads();
        await(Offline::instance().clearCache());
        _app->server().script("GET", "/analytics/operations",
                              testing::answer(200, QJsonObject{{"tag", "old"}}, 600, 1));
        const auto first = _track(ops->reload());
        t::click(chip(ops, "30 days"));
        QVERIFY(t::waitUntil([&] { return *first; }));
        QCOMPARE(ops->reloads(), loads + 1);
        QVERIFY(!ops->loading());
        QVERIFY(!ops->data().value("ops").toObject().contains("tag"));
        QCOMPARE(_app->server().log("GET", "/analytics/operations").last().query.value("from"),
                 lastDays(30).value("from").toString());
    }

    // A load whose view has gone stores nothing and tells nobody.
    void viewClosedMidLoad() {
        _win = std::make_unique<t::TestWindow>(800, 800);
        _nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(_nav);
        spawn([](ui::Navigator* nav, TestAnScreen* self) -> QCoro::Task<> {
            auto pushed = nav->push(new ui::AppRoute([self] {
                self->_screen = new AnalyticsScreen;
                return self->_screen.data();
            }));
            co_await std::move(pushed);
        }(_nav, this));
        QVERIFY(t::waitUntil([&] { return _screen && _screen->tab(0) && !_screen->tab(0)->loading(); }));
        QPointer<AnTab> overview = _screen->tab(0);
        int told = 0;
        connect(overview, &AnTab::reloadsChanged, this, [&told] { ++told; });
        await(Offline::instance().clearCache());
        _app->server().script("GET", "/analytics/overview",
                              testing::answer(200, QJsonObject{{"revenue", 1}}, 400, 1));
        const auto done = _track(overview->reload());
        _nav->pop();
        QVERIFY(t::waitUntil([&] { return *done; }));
        QCOMPARE(told, 0);
        QVERIFY(t::waitUntil([&] { return !overview; }));
    }

    // A pull while data is shown keeps the old data under the progress line until every new answer
    // is in, then replaces the map as a whole.
    void refreshKeepsOldData() {
        open(800);
        OperationsTab* ops = operations();
        QVERIFY(t::waitUntil([&] { return !ops->loading(); }));
        const QJsonObject old = ops->data();
        QVERIFY(!old.isEmpty());
        await(Offline::instance().clearCache());
        _app->server().script("GET", "/analytics/operations",
                              testing::answer(200, QJsonObject{{"fresh", true}}, 400, 1));
        const int loads = ops->reloads();
        ops->scroll()->refresh();
        QVERIFY(t::waitUntil([&] {
            auto* line = t::findByName<QWidget>(ops, "anProgress");
            return line && line->isVisible();
        }));
        QCOMPARE(t::findByName<QWidget>(ops, "anProgress")->height(), 2);
        QCOMPARE(ops->data(), old);
        QVERIFY(t::findByText(ops, "Busy days and hours")); // the body stays
        QVERIFY(t::waitUntil([&] { return ops->reloads() == loads + 1; }));
        QVERIFY(ops->data().value("ops").toObject().value("fresh").toBool());
        QVERIFY(t::waitUntil([&] {
            return !t::findByName<QWidget>(ops, "anProgress") ||
                   !t::findByName<QWidget>(ops, "anProgress")->isVisible();
        }));
    }

    // Answers that arrive after the user moved to another shop are dropped.
    void shopLeftMidLoad() {
        open(800);
        AnTab* overview = _screen->tab(0);
        QVERIFY(t::waitUntil([&] { return !overview->loading(); }));
        await(Offline::instance().clearCache());
        _app->server().script("GET", "/analytics/overview",
                              testing::answer(200, QJsonObject{{"revenue", 777}}, 400, 1));
        const int loads = overview->reloads();
        const auto done = _track(overview->reload());
        await(Session::instance().signIn(_app->signIn("demo@kestrova.app", "org2")));
        QVERIFY(t::waitUntil([&] { return *done; }));
        QCOMPARE(overview->reloads(), loads);
        QVERIFY(overview->data().value("overview").toObject().value("revenue").toDouble() != 777);
    }

    // The warm-up after a sync asks the default overview's calls with the same queries, so the
    // overview opens from the cache without the service on the same day.
    void defaultOverviewFromTheWarmUp_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("at"); // local time in that zone
        QTest::newRow("Tashkent") << QByteArray("Asia/Tashkent") << _now;
        // 30 × 24 hours back from just after a spring-forward night lands a calendar day earlier.
        QTest::newRow("the night after clocks change")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 4, 1), QTime(0, 30));
    }
    void defaultOverviewFromTheWarmUp() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, at);
        qputenv("TZ", zone);
        tzset();
        const auto restore = qScopeGuard([] {
            qputenv("TZ", "Asia/Tashkent");
            tzset();
        });
        Clock::setForTests(QDateTime(at.date(), at.time()));
        Offline::instance().setLastWarmUp(std::nullopt);
        await(Offline::instance().warmUp(true, "loc1"));
        QVERIFY(Offline::instance().lastWarmUp()); // it ran to its end
        _app->server().stop();
        open(800);
        AnTab* overview = _screen->tab(0);
        QVERIFY(t::waitUntil([&] { return !overview->loading(); }));
        const QStringList warmed{"overview", "chart",  "products", "categories",    "payments",
                                 "funnel",   "hourly", "rfm",      "abc",           "channels",
                                 "basket",   "dead",   "geo",      "concentration", "inquiries"};
        for (const QString& name : warmed)
            QVERIFY2(overview->data().contains(name), qPrintable(name));
        QVERIFY(!overview->data().contains("calendar")); // not prefetched
        QVERIFY(!overview->error());
        QVERIFY(overview->data().value("overview").toObject().contains("revenue"));
    }

    // Crossing 1,000 pixels swaps the bars and the AI page and keeps every tab as it was.
    void resizeKeepsTabStates() {
        open(800);
        OperationsTab* ops = operations();
        QVERIFY(t::waitUntil([&] { return !ops->loading(); }));
        t::click(chip(ops, "30 days"));
        QVERIFY(t::waitUntil([&] { return !ops->loading(); }));
        _screen->setIndex(AnalyticsScreen::aiIndex);
        // Narrow: the AI reports, the dashboards section's "reports" page.
        QCOMPARE(_screen->aiPage()->objectName(), QString("reportsScreen"));
        _screen->setIndex(5);
        AnTab* overview = _screen->tab(0);

        _win->resize(1200, 800);
        QVERIFY(t::waitUntil([&] { return _screen->tabRow() && !_screen->phoneBar(); }));
        QCOMPARE(_screen->tab(5), ops);
        QCOMPARE(_screen->tab(0), overview);
        QCOMPARE(ops->days(), 30);
        QCOMPARE(_screen->index(), 5);
        QCOMPARE(_screen->tabRow()->chips()->index(), 5);
        QVERIFY(t::waitUntil([&] { return periodLabel() == "Period: 30 days"; }));
        QCOMPARE(_screen->aiPage()->objectName(), QString("aiInsightsPc"));

        _win->resize(800, 800);
        QVERIFY(t::waitUntil([&] { return _screen->phoneBar() && !_screen->tabRow(); }));
        QCOMPARE(_screen->tab(5), ops);
        QCOMPARE(_screen->phoneBar()->index(), 5);
        QVERIFY(t::waitUntil([&] { return chip(ops, "30 days") && chip(ops, "30 days")->isSelected(); }));
    }

    // The desktop period control is the current tab's, and the menu's label follows the load.
    void periodControlOfTheCurrentTab() {
        open(1200);
        QVERIFY(t::waitUntil([&] { return _screen->tabRow(); }));
        QVERIFY(dynamic_cast<PeriodMenu*>(_screen->tabRow()->period())); // the overview's own
        t::click(_screen->tabRow()->chips()->tab(2));
        QCOMPARE(_screen->index(), 2);
        QVERIFY(!_screen->tabRow()->period());
        t::click(_screen->tabRow()->chips()->tab(5));
        OperationsTab* ops = operations();
        QVERIFY(t::waitUntil([&] { return !ops->loading(); }));
        QVERIFY(t::waitUntil([&] { return periodLabel() == "Period: 90 days"; }));
        QVERIFY(!t::findByName<QWidget>(ops, "anChipRow")); // no chips on desktops

        _app->server().script("GET", "/analytics/operations", testing::answer(200, QJsonObject{}, 500, 1));
        const int loads = ops->reloads();
        auto* menu = static_cast<PeriodMenu*>(_screen->tabRow()->period());
        t::click(menu->button());
        QVERIFY(t::waitUntil([&] { return t::findByText(_win.get(), "Year"); }));
        t::click(t::findByText(_win.get(), "Year"));
        QVERIFY(t::waitUntil([&] { return ops->days() == 365; }));
        QVERIFY(ops->loading());
        QCOMPARE(periodLabel(), QString("Period: 90 days"));
        QVERIFY(t::waitUntil([&] { return ops->reloads() == loads + 1; }));
        QVERIFY(t::waitUntil([&] { return periodLabel() == "Period: Year"; }));
        QCOMPARE(_app->server().log("GET", "/orders/stats").last().query.contains("locationId"), false);
    }

    void doors() {
        _win = std::make_unique<t::TestWindow>(800, 800);
        auto* host = new QWidget;
        _nav = new ui::Navigator(new ui::AppRoute([host] { return host; }));
        _win->setContent(_nav);
        openCustomer(host, QJsonValue(""));
        openProduct(host, QJsonValue());
        t::settle();
        QCOMPARE(_nav->depth(), 1);

        openCustomer(host, QJsonValue("cu1"));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        // The customers section's card, registered as the shell's customer page.
        QWidget* page = _nav->top()->content();
        QVERIFY(page);
        QVERIFY(page->objectName() == "customerCard" || page->findChild<QWidget*>("customerCard"));
        QVERIFY(t::waitUntil([&] { return _app->server().log("GET", "/customers/cu1").size() == 1; }));
        _nav->pop();

        openCustomer(host, QJsonValue(42)); // a number is its text
        QVERIFY(t::waitUntil([&] { return _app->server().log("GET", "/customers/42").size() == 1; }));
        _nav->pop();

        openProduct(host, QJsonValue("p101"));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        QVERIFY(t::waitUntil([&] { return _app->server().log("GET", "/products/p101").size() >= 1; }));
    }

private:
    void open(int width) {
        _win = std::make_unique<t::TestWindow>(width, 800);
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            return _screen.data();
        }));
        _win->setContent(_nav);
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible() && _screen->tab(0); }));
    }

    OperationsTab* operations() {
        if (_screen->phoneBar())
            t::click(_screen->phoneBar()->tab(5));
        else
            t::click(_screen->tabRow()->chips()->tab(5));
        auto* ops = dynamic_cast<OperationsTab*>(_screen->tab(5));
        t::waitUntil([&] { return ops && ops->isVisible(); });
        return ops;
    }

    ui::Chip* chip(QWidget* tab, const QString& label) {
        for (QAbstractButton* b : tab->findChildren<QAbstractButton*>())
            if (auto* c = dynamic_cast<ui::Chip*>(b); c && c->isVisible() && c->text() == label) return c;
        return nullptr;
    }

    QString periodLabel() const {
        auto* menu = _screen->tabRow() ? dynamic_cast<PeriodMenu*>(_screen->tabRow()->period()) : nullptr;
        return menu ? menu->button()->text() : QString();
    }

    int analyticsGets() const {
        int n = 0;
        for (const auto& r : _app->server().log())
            n += r.method == "GET" && r.route.startsWith("/analytics/") ? 1 : 0;
        return n;
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    QPointer<AnalyticsScreen> _screen;
};

} // namespace kestrova

QTEST_MAIN(kestrova::TestAnScreen)
#include "tst_an_screen.moc"
