// The products tab: the change and its pill, the previous quantities and the margins as tables;
// then against the development server through the screen: six requests at once with the windows
// before, a failed previous ABC emptying only the trend column, crossing 1,000 pixels without a
// load, the phone body over a scripted answer, and the server's ABC, turnover and profit of the
// generated year by window and point of sale.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnHelpers.h"
#include "analytics/AnRange.h"
#include "analytics/AnTabBars.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/ProductsPcTop.h"
#include "analytics/tabs/ProductsTab.h"
#include "core/Api.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "shell/kit/Pill.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QJsonArray>
#include <QtTest>

#include <ctime>

namespace kestrova {
using kestrova::dev::Script;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

// The same moment goes to the signed-in setup and to lastDays and prevDays, so the windows a test
// expects do not move with the real date.
const QDateTime _now(QDate(2024, 3, 15), QTime(10, 0)); // Tashkent

// Searches the descendants at every depth but not the widget itself. Null counts as no pill, so a
// lookup that finds nothing fails a check for a pill and passes a check for none.
bool _hasPill(const QWidget* w) {
    if (!w) return false;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (dynamic_cast<Pill*>(c)) return true;
    return false;
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function and each data
// row. The pure tests only call the helpers. Most of the others go through openAt, which builds a
// window over the signed-in app and returns once the tab has its data, while devServerReports
// calls the API directly. Whatever a test scripts on the server must be set before openAt, because
// opening the screen starts the load.
class TestAnProducts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // tzset makes the C library read TZ again. Both lines come before any test, so local dates
        // are worked out in the same zone on every machine.
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
    }

    // ---- pure ----

    void change_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("previous");
        QTest::addColumn<int>("change"); // -1000: none
        QTest::newRow("rise") << 110.0 << 100.0 << 10;
        QTest::newRow("fall") << 90.0 << 100.0 << -10;
        // (1 - 3) / 3 is -66.67 percent, which rounds to -67; cutting off the fraction would give
        // -66.
        QTest::newRow("two thirds down") << 1.0 << 3.0 << -67;
        QTest::newRow("half up rounds away") << 9.0 << 8.0 << 13;
        // -12.5 has to become -13. Adding a half and rounding down would give -12, so this row and
        // the one above it together fix rounding away from zero on both sides.
        QTest::newRow("half down rounds away") << 7.0 << 8.0 << -13;
        QTest::newRow("same") << 5.0 << 5.0 << 0;
        // With no positive base there is no percentage to give, so the expected result is an empty
        // optional and not 0, which would read as unchanged.
        QTest::newRow("previous 0") << 5.0 << 0.0 << -1000;
        QTest::newRow("previous below 0") << 5.0 << -2.0 << -1000;
    }
    void change() {
        QFETCH(double, current);
        QFETCH(double, previous);
        QFETCH(int, change);
        const std::optional<int> got = changePct(current, previous);
        // An empty optional is folded onto the table's marker so that one comparison serves both
        // cases. The marker cannot be mistaken for a real change here: with a positive base and a
        // current value of at least 0, the lowest change is -100.
        QCOMPARE(got.value_or(-1000), change);
    }

    void pills_data() {
        QTest::addColumn<int>("change");
        // True for figures where growth is unwelcome. It swaps the tones but leaves the text
        // alone, and zero still goes with the rises, so it turns out as danger.
        QTest::addColumn<bool>("bad");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::newRow("rise") << 12 << false << "+12%" << int(Tone::success);
        // The sign is U+2212, the typographic minus, and not the ASCII hyphen; the texts are
        // compared exactly, so the two are not interchangeable.
        QTest::newRow("fall") << -7 << false << QString("\u22127%") << int(Tone::danger);
        QTest::newRow("zero is a rise") << 0 << false << "+0%" << int(Tone::success);
        QTest::newRow("returns rising is danger") << 5 << true << "+5%" << int(Tone::danger);
        QTest::newRow("returns zero is danger") << 0 << true << "+0%" << int(Tone::danger);
        QTest::newRow("returns falling is good") << -5 << true << QString("\u22125%") << int(Tone::success);
    }
    void pills() {
        QFETCH(int, change);
        QFETCH(bool, bad);
        QFETCH(QString, text);
        QFETCH(int, tone);
        std::unique_ptr<QWidget> w(trendPill(change, bad));
        auto* pill = dynamic_cast<Pill*>(w.get());
        QVERIFY(pill);
        QCOMPARE(pill->text(), text);
        QCOMPARE(int(pill->tone()), tone);
        // Without a change the helper still returns a widget, but a plain one of 0 by 0 pixels, so
        // the caller gets something to place that takes no room.
        std::unique_ptr<QWidget> none(trendPill(std::nullopt));
        QVERIFY(!dynamic_cast<Pill*>(none.get()));
        QCOMPARE(none->size(), QSize(0, 0));
    }

    void maps() {
        // Mixed input on purpose: the numeric id 7 becomes the key "7", the text "4.5" is read as
        // a number, the unreadable "x" counts as 0, and the entry that is no object is skipped.
        // That leaves two keys from four entries.
        const QJsonObject prev{{"items", QJsonArray{QJsonObject{{"productId", "p1"}, {"qty", 3}},
                                                    QJsonObject{{"productId", 7}, {"qty", "4.5"}},
                                                    QJsonObject{{"productId", "p1"}, {"qty", "x"}}, "junk"}}};
        const QHash<QString, double> q = prevQuantities(prev);
        // The fallback of -1 tells a stored 0 from a missing key.
        QCOMPARE(q.value("p1", -1), 0.0); // the later item replaced the earlier one
        QCOMPARE(q.value("7", -1), 4.5);
        QCOMPARE(q.size(), 2);
        // p1 stands in all three lists with margins 5, 50 and "40.5", and the one from topByProfit
        // has to win. p2 is only in lowMargin and keeps its 9. Values stay as they were sent, so
        // "40.5" is still a string in the map.
        const QJsonObject profit{
            {"lowMargin", QJsonArray{QJsonObject{{"productId", "p1"}, {"margin", 5}}, QJsonObject{{"productId", "p2"}, {"margin", 9}}}},
            {"topByMargin", QJsonArray{QJsonObject{{"productId", "p1"}, {"margin", 50}}}},
            {"topByProfit", QJsonArray{QJsonObject{{"productId", "p1"}, {"margin", "40.5"}}, 3}}};
        const QHash<QString, QJsonValue> m = marginMap(profit);
        QCOMPARE(m.value("p1"), QJsonValue("40.5"));
        QCOMPARE(m.value("p2"), QJsonValue(9));
        QVERIFY(!m.contains("p3"));
    }

    // ---- against the development server ----

    void init() {
        // Tests named here run without the app and the server. A new pure test has to be added by
        // its function name, otherwise a signed-in app is started for it, once per data row.
        static const QStringList pure{"change", "pills", "maps"};
        if (pure.contains(QString::fromUtf8(QTest::currentTestFunction()))) return;
        QVERIFY(testing::startSignedIn(_app, _plugins, _now));
    }

    void cleanup() {
        // The window goes first, so that its widgets are gone before the app and the plugin
        // doubles they work with are taken down. For the pure tests there is no window and the
        // reset does nothing.
        _win.reset();
        testing::stopSignedIn(_app, _plugins);
    }

    // Six requests at once: the current window four times, the window before twice; the desktop
    // head over the generated year with pills on all three figures.
    void sixRequestsWithTheWindowBefore() {
        openAt(1300);
        const auto abc = _app->server().log("GET", "/analytics/abc-full");
        const auto overview = _app->server().log("GET", "/analytics/overview");
        QCOMPARE(abc.size(), 2);
        // (the overview tab, built first, asks for the profit too)
        QCOMPARE(_app->server().log("GET", "/analytics/turnover").size(), 1);
        // The requests leave together, so their order in the log is not fixed and the windows are
        // compared as a set. With exactly two calls logged, finding both windows means each was
        // asked for once.
        const QSet<QJsonObject> abcWindows{testing::queryOf(abc.at(0)), testing::queryOf(abc.at(1))};
        QVERIFY(abcWindows.contains(lastDays(90, {}, _now)));
        QVERIFY(abcWindows.contains(prevDays(90, {}, _now)));
        // Only the presence of both windows is checked here, not the number of calls, since
        // another tab may ask for the same report.
        QSet<QJsonObject> overviewWindows;
        for (const auto& r : overview)
            overviewWindows.insert(testing::queryOf(r));
        QVERIFY(overviewWindows.contains(lastDays(90, {}, _now)));
        QVERIFY(overviewWindows.contains(prevDays(90, {}, _now)));
        QCOMPARE(testing::queryOf(_app->server().log("GET", "/analytics/turnover").first()), lastDays(90, {}, _now));

        QVERIFY(_hasPill(t::findByName(_tab, "anKpiSold")));
        QVERIFY(_hasPill(t::findByName(_tab, "anKpiReturns")));
        QCOMPARE(_tab->findChildren<QWidget*>("anRatingRow").size(), 5);
        QCOMPARE(_tab->findChildren<QWidget*>("anTop5Row").size(), 5);
        QVERIFY(t::findByName(_tab, "anAbcTile_A"));
        QVERIFY(!t::findByName(_tab, "anAbcClassCards")); // the phone cards stay away
        // Counted, not checked cell by cell, so that missing trend cells fail as well; a loop of
        // checks over no cells would pass.
        int trends = 0;
        for (QWidget* row : _tab->findChildren<QWidget*>("anRatingTrend"))
            trends += _hasPill(row) ? 1 : 0;
        QCOMPARE(trends, 5);
    }

    // A failed previous ABC empties the trend column and the products pill; the returns keep
    // theirs. The two ABC calls go at once, so the previous window's is told by its answer.
    void failedPreviousAbc() {
        // Asked for before the script is installed, so this is the server's true total for the
        // previous window.
        const double prevTotal =
            await(Api::instance().get("/analytics/abc-full", prevDays(90, {}, _now), false)).toObject().value("total").toDouble();
        Script s;
        // The server works out its real answer first, and reshape then decides what is sent. Only
        // the answer whose total equals the previous window's is replaced, by a string where an
        // object is expected. This needs the two windows to have different totals, which
        // devServerReports checks.
        s.action = Script::Action::HandleThenReshape;
        s.reshape = [prevTotal](const QJsonValue& v) {
            return v.toObject().value("total").toDouble() == prevTotal ? QJsonValue("not a report") : v;
        };
        _app->server().script("GET", "/analytics/abc-full", s);
        openAt(1300);
        // A failed part leaves its key out of data() while the parts that arrived stay usable.
        QVERIFY(_tab->data().contains("abc"));
        QVERIFY(!_tab->data().contains("prevAbc"));
        QCOMPARE(_tab->findChildren<QWidget*>("anRatingRow").size(), 5);
        for (QWidget* row : _tab->findChildren<QWidget*>("anRatingTrend"))
            QVERIFY(!_hasPill(row));
        QVERIFY(!_hasPill(t::findByName(_tab, "anKpiProducts")));
        QVERIFY(_hasPill(t::findByName(_tab, "anKpiReturns")));
    }

    // Crossing 1,000 pixels swaps the head and the class cards without a load.
    void crossingTheBreakpoint() {
        openAt(1300);
        // Two baselines taken after the first load: the tab's own count of loads, and the requests
        // that reached the server, whoever sent them.
        const int loads = _tab->reloads();
        const qsizetype asked = _app->server().log("GET", "/analytics/turnover").size();
        QVERIFY(t::findByName(_tab, "anProductsKpis"));
        QVERIFY(_screen->tabRow() && dynamic_cast<PeriodMenu*>(_screen->tabRow()->period()));
        _win->resize(800, 900);
        // The swap follows the resize through the event loop, so it is waited for. Both halves are
        // needed: the new parts must be there and the old ones gone.
        QVERIFY(t::waitUntil([&] { return t::findByName(_tab, "anAbcClassCards") && !t::findByName(_tab, "anProductsKpis"); }));
        QVERIFY(t::findByText(_tab, "Year")); // the chips
        _win->resize(1300, 900);
        QVERIFY(t::waitUntil([&] { return !t::findByName(_tab, "anAbcClassCards") && t::findByName(_tab, "anProductsKpis"); }));
        // Gives a load started by the resize time to show up before the counts are compared.
        t::settle();
        QCOMPARE(_tab->reloads(), loads);
        QCOMPARE(_app->server().log("GET", "/analytics/turnover").size(), asked);
    }

    // The phone body over a scripted answer: percentages as sent, the colours of classes and
    // buckets, rows without a product inert, a missing class at zero, no frozen line at 0.
    void phoneBody() {
        _app->server().script("GET", "/analytics/abc-full",
                              testing::answerScript(200, QJsonObject{{"classes", QJsonObject{{"A", QJsonObject{{"count", 3}, {"revenueShare", 79.95}}}, {"B", "x"}}},
                                                       {"items", QJsonArray{QJsonObject{{"productId", "p101"}, {"name", "Rose"}, {"abcClass", "A"}, {"revenue", 100}, {"share", 61.25}, {"cumShare", 61.25}, {"qty", "4"}},
                                                                            QJsonObject{{"name", "Loose"}, {"abcClass", "Z"}, {"revenue", 10}, {"share", 6.1}, {"cumShare", 67.35}, {"qty", 1}}}}}));
        _app->server().script("GET", "/analytics/turnover",
                              testing::answerScript(200, QJsonObject{{"summary", QJsonObject{{"fast", 2}, {"dead", 1}, {"frozenInSlowDead", 0}}},
                                                       {"items", QJsonArray{QJsonObject{{"productId", "p101"}, {"name", "Rose"}, {"stock", 5}, {"sold", 9}, {"turnoverDays", QJsonValue()}, {"bucket", "frozen"}}}}}));
        openAt(800);
        // 79.95 has two decimals, so a share rounded to one decimal on the way to the screen would
        // not match.
        QVERIFY(t::findByText(_tab, "3 · 79.95%"));
        QVERIFY(t::findByText(_tab, "0 · 0%")); // "B" is no object, "C" is missing
        auto* abc = t::findByName<AnTable>(_tab, "anAbcTable");
        QVERIFY(abc);
        QCOMPARE(abc->rowCount(), 2);
        QVERIFY(abc->shownTexts(0).contains("61.25%"));
        // 67.35 is 61.25 + 6.1 and can only be the cumulative share. The first row cannot show
        // this, because its share and cumulative share are equal.
        QVERIFY(abc->shownTexts(1).contains("67.35%"));
        QVERIFY(abc->shownTexts(0).contains("4"));
        auto* turn = t::findByName<AnTable>(_tab, "anTurnTable");
        QVERIFY(turn);
        QCOMPARE(turn->rowCount(), 1);
        QVERIFY(turn->shownTexts(0).contains("-")); // no turnover days
        // The summary sends frozenInSlowDead as 0, so the line is expected not to exist at all.
        QVERIFY(!t::findByName(_tab, "anTurnFrozen"));
        QVERIFY(!t::findByName(_tab, "anProductsKpis"));
    }

    // The generated year: ABC classes and shares over the window and point of sale, the turnover
    // buckets with the frozen money, profit at one point of sale below all of them.
    void devServerReports() {
        const QJsonObject range = lastDays(90, {}, _now);
        const QJsonObject abc = await(Api::instance().get("/analytics/abc-full", range, false)).toObject();
        const QJsonArray items = abc.value("items").toArray();
        QVERIFY(items.size() > 3);
        QCOMPARE(abc.value("totalSkus").toInt(), items.size());
        // prev starts far above any revenue so that the first item passes the check for descending
        // order.
        double total = 0, prev = 1e18;
        int a = 0;
        for (const QJsonValue& v : items) {
            const QJsonObject i = v.toObject();
            QVERIFY(i.value("revenue").toDouble() <= prev);
            prev = i.value("revenue").toDouble();
            total += prev;
            a += i.value("abcClass").toString() == "A" ? 1 : 0;
        }
        // QCOMPARE on doubles allows a tiny relative difference, so adding the revenues in another
        // order than the server does not fail the test.
        QCOMPARE(abc.value("total").toDouble(), total);
        QCOMPARE(abc.value("classes").toObject().value("A").toObject().value("count").toInt(), a);
        QCOMPARE(items.first().toObject().value("abcClass").toString(), QString("A"));
        // Leaves room for rounded shares: a last value of 99.9 passes, 99.8 does not.
        QVERIFY(std::abs(items.last().toObject().value("cumShare").toDouble() - 100) < 0.11);

        const QJsonObject atLoc1 = await(Api::instance().get("/analytics/abc-full", lastDays(90, "loc1", _now), false)).toObject();
        QVERIFY(atLoc1.value("total").toDouble() < total);
        const QJsonObject prevAbc = await(Api::instance().get("/analytics/abc-full", prevDays(90, {}, _now), false)).toObject();
        QVERIFY(prevAbc.value("total").toDouble() != total);

        const QJsonObject turnover = await(Api::instance().get("/analytics/turnover", range, false)).toObject();
        const QJsonObject summary = turnover.value("summary").toObject();
        int counted = 0;
        for (const char* b : {"fast", "normal", "slow", "dead"})
            counted += summary.value(b).toInt();
        // The four bucket counts have to add up to the number of items, so no item is left out or
        // counted twice.
        QCOMPARE(counted, turnover.value("items").toArray().size());
        for (const QJsonValue& v : turnover.value("items").toArray()) {
            const QJsonObject i = v.toObject();
            // Holds in both directions: a dead item has null days, and every other item has a
            // value. isNull is false for an absent key, so a dead item must send the null
            // explicitly.
            QCOMPARE(i.value("turnoverDays").isNull(), i.value("bucket").toString() == "dead");
        }
        QVERIFY(summary.value("frozenInSlowDead").toDouble() >= 0);

        const double all = await(Api::instance().get("/analytics/profit", range, false)).toObject().value("totals").toObject().value("revenue").toDouble();
        const double one = await(Api::instance().get("/analytics/profit", lastDays(90, "loc1", _now), false)).toObject().value("totals").toObject().value("revenue").toDouble();
        QVERIFY(one > 0 && one < all);
        // Two separate reports over the same window must agree on the revenue.
        QCOMPARE(all, total);
    }

private:
    // Shows the products tab in a window of the given width and returns when its first load is
    // over. The width decides between the desktop and the phone layout.
    void openAt(int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            // Chosen before the screen is shown; index 1 is the products tab, which the cast below
            // confirms.
            _screen->setIndex(1);
            return _screen.data();
        }));
        _win->setContent(_nav);
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible() && _screen->tab(1); }));
        _tab = dynamic_cast<ProductAnalyticsTab*>(_screen->tab(1));
        QVERIFY(_tab);
        // A year of generated sales: slow to answer under the sanitizers on a busy machine.
        QVERIFY(t::waitUntil([&] { return !_tab->loading() && !_tab->data().isEmpty(); }, 60000));
        t::settle();
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    // Turns null when the screen is deleted, so the wait in openAt cannot take a screen from an
    // earlier test for the new one. _nav and _tab are plain pointers and hold good only while the
    // window lives.
    QPointer<AnalyticsScreen> _screen;
    ProductAnalyticsTab* _tab = nullptr;
};

} // namespace kestrova

// The test class is declared in this source file, so its moc output is included below, after the
// class.
QTEST_MAIN(kestrova::TestAnProducts)
#include "tst_an_products.moc"
