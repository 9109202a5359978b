// The overview's in-depth cards and desktop top: the figures they compute as tables (levels of
// concentration, the category fold, the bestseller share with a half, the AI headline, the days to
// a holiday with the calendar's carries); then against the development server on a desktop window:
// every card over the demo year with the AI card's button moving to the AI tab, a segment sheet
// that opens a customer, zero segments that stay inert, channels of no revenue, the concentration
// warning, rows without ids, and the previous period's line shorter and longer than the current.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnHelpers.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnViews.h"
#include "analytics/kit/Bars.h"
#include "analytics/tabs/OverviewFigures.h"
#include "analytics/tabs/OverviewTab.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"

#include <QJsonArray>
#include <QScrollBar>
#include <QtTest>

#include <ctime>

namespace kestrova {
using kestrova::dev::Script;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

// The wall-clock moment handed to startSignedIn for the tests that use the server. _seedReports
// dates its reports from it, and the chart days in previousSeries end on the same date, 15 March
// 2024.
const QDateTime _deepNow(QDate(2024, 3, 15), QTime(10, 0));

// Wraps a JSON body in a script that answers a request with it. The other fields of Script keep
// their defaults, so a test has to name nothing but the body.
Script _deepAnswer(QJsonValue body) {
    Script s;
    s.action = Script::Action::Answer;
    s.body = std::move(body);
    return s;
}

// Whether a label shows its whole text: on one line within its width, or wrapped over lines it
// has the height for.
bool _deepReadsWhole(const ui::Label* l) {
    // The size hint's width is what the text asks for, so a label at least that wide needs no
    // further check.
    if (l->width() >= l->sizeHint().width()) return true;
    // A narrower label passes only if it can wrap and is tall enough for the lines its present
    // width forces. A label without height-for-width that is too narrow counts as cut off.
    return l->hasHeightForWidth() && l->height() >= l->heightForWidth(l->width());
}

// Builds one category for each revenue and names it after its place in the input, not its rank.
// After sorting, the name therefore tells which input row ended up where: for 1, 5, 3, 2, 4 the
// smallest revenue comes last and must still be called c0.
QList<QJsonObject> _deepRows(const QList<double>& revenues) {
    QList<QJsonObject> out;
    for (qsizetype i = 0; i < revenues.size(); ++i)
        out << QJsonObject{{"name", QStringLiteral("c%1").arg(i)}, {"revenue", revenues.at(i)}};
    return out;
}

} // namespace

// The tests come in two groups. The pure ones feed tables to the figure functions and need no
// server. The others get a fresh signed-in app from init, script answers if they need to, call
// openDesktop, and then look up widgets by object name or by text. Scripts have to be in place
// before openDesktop, because opening the screen is what loads the cards.
class TestAnDeep : public QObject {
    Q_OBJECT
private slots:
    // Sets the time zone before anything in the tests asks for local time; tzset makes the C
    // library take up the changed variable. Without it the local dates would depend on the machine
    // that runs the tests.
    void initTestCase() {
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
    }

    // ---- pure ----

    void concentration_data() {
        // Both limits belong to the higher level: 20 already has the warning colour and 30 already
        // the bad one, while 19.9 and 29.9 stay a level below. The warning flag starts at 20
        // together with the colour, so a share is either good or warned about.
        QTest::addColumn<double>("share");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("warns");
        QTest::newRow("19.9") << 19.9 << analyticsColors().good << false;
        QTest::newRow("20") << 20.0 << analyticsColors().warn << true;
        QTest::newRow("29.9") << 29.9 << analyticsColors().warn << true;
        QTest::newRow("30") << 30.0 << analyticsColors().bad << true;
        QTest::newRow("0") << 0.0 << analyticsColors().good << false;
    }
    void concentration() {
        QFETCH(double, share);
        QFETCH(QColor, color);
        QFETCH(bool, warns);
        QCOMPARE(concentrationColor(share), color);
        QCOMPARE(concentrationWarns(share), warns);
    }

    // Up to five categories are kept and sorted by revenue, largest first; more than five become
    // the four largest and one row for the rest.
    void fold_data() {
        QTest::addColumn<QList<double>>("revenues");
        QTest::addColumn<QList<double>>("folded");
        QTest::addColumn<QString>("lastName");
        QTest::newRow("five stay, sorted")
            << QList<double>{1, 5, 3, 2, 4} << QList<double>{5, 4, 3, 2, 1} << "c0";
        // The four largest are 70, 60, 50 and 40, and the rest is 30 + 20 + 10 = 60. The rest row
        // stays last although its 60 is more than the 50 and 40 above it, so it isn't sorted in
        // with the others.
        QTest::newRow("seven: four and the rest")
            << QList<double>{10, 70, 20, 60, 30, 50, 40} << QList<double>{70, 60, 50, 40, 60} << "Others";
        // Six zeros still fold to five rows, since it is the number of rows that triggers the
        // fold, not their revenue.
        QTest::newRow("all zero") << QList<double>{0, 0, 0, 0, 0, 0} << QList<double>{0, 0, 0, 0, 0}
                                  << "Others";
        QTest::newRow("none") << QList<double>{} << QList<double>{} << "";
    }
    void fold() {
        QFETCH(QList<double>, revenues);
        QFETCH(QList<double>, folded);
        QFETCH(QString, lastName);
        const QList<QJsonObject> out = foldCategories(_deepRows(revenues), "Others");
        QList<double> got;
        double total = 0;
        for (const QJsonObject& r : out) {
            got << asNum(r.value("revenue"));
            total += got.last();
        }
        QCOMPARE(got, folded);
        // An empty result has no last row to look at, and calling last() on an empty list is not
        // allowed. For the empty input the comparison above has already checked everything.
        if (out.isEmpty()) return;
        QCOMPARE(out.last().value("name").toString(), lastName);
        double sum = 0;
        for (double r : revenues)
            sum += r;
        // Folding must not lose or double any revenue: the rows that come out add up to the rows
        // that went in, for example 280 for the seven categories.
        QCOMPARE(total, sum);
    }

    void bestsellerShares_data() {
        QTest::addColumn<double>("revenue");
        QTest::addColumn<double>("period");
        QTest::addColumn<QString>("text");
        // 1205 of 10000 is 12.05 %, a half in the second decimal, which goes up to 12.1.
        QTest::newRow("a half rounds away from zero") << 1205.0 << 10000.0 << "12.1%"; // 12.05
        // The double nearest to 0.15 lies slightly below it, so formatting it directly to one
        // decimal would give 0.1. This row holds the share to the decimal half, 0.2.
        QTest::newRow("a small half") << 3.0 << 2000.0 << "0.2%";                      // 0.15
        QTest::newRow("exact") << 125.0 << 1000.0 << "12.5%";
        QTest::newRow("a third") << 1.0 << 3.0 << "33.3%";
        // With no revenue in the period there is nothing to divide by, and the result is an empty
        // text instead of a percentage.
        QTest::newRow("no period revenue") << 5.0 << 0.0 << "";
    }
    void bestsellerShares() {
        QFETCH(double, revenue);
        QFETCH(double, period);
        QFETCH(QString, text);
        QCOMPARE(bestsellerShare(revenue, period), text);
    }

    // The headline is the first sentence of the first line that is neither a heading nor a list
    // item, and the rest is what remains of that line. Markdown marks are removed, links keep just
    // their text, and a long dash becomes a comma, with or without spaces around it.
    void headline_data() {
        QTest::addColumn<QJsonArray>("reports");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("rest");
        // Builds a completed report with the given content, the kind of report that can supply a
        // headline.
        const auto done = [](const char* content) {
            return QJsonObject{{"status", "completed"}, {"content", content}};
        };
        QTest::newRow("headings and list lines skipped")
            << QJsonArray{done(
                   "## Summary\n- point\n2. Sales\nSales grew 12% — mainly flowers. Next week looks calm.")}
            << "Sales grew 12%, mainly flowers."
            << "Next week looks calm.";
        QTest::newRow("a link with bold text")
            << QJsonArray{done("**[Roses](https://x.invalid/r)** sold best! Tulips_ next.")}
            << "Roses sold best!"
            << "Tulips next.";
        // Without a full stop or other closing mark the whole line is the headline and the rest
        // stays empty. The quote sign at the start of the line is dropped too.
        QTest::newRow("no mark ends the line")
            << QJsonArray{done("> Calm week—steady sales")} << "Calm week, steady sales"
            << "";
        // The dot in 2.5 is followed by a digit, not a space, so it doesn't end the sentence; a
        // plain split at the first dot would give "Up 2.".
        QTest::newRow("a dot inside a number")
            << QJsonArray{done("Up 2.5% on Friday.")} << "Up 2.5% on Friday."
            << "";
        // Reports are taken in the order given: the pending one is passed over, "First." is used,
        // and the later completed one is ignored.
        QTest::newRow("the first completed report")
            << QJsonArray{QJsonObject{{"status", "pending"}, {"content", "Not yet."}}, done("First."),
                          done("Second.")}
            << "First."
            << "";
        QTest::newRow("no completed report")
            << QJsonArray{QJsonObject{{"status", "failed"}, {"content", "Oops."}}} << ""
            << "";
        QTest::newRow("only headings") << QJsonArray{done("# Title\n- a\n3. Stock\n\n")} << ""
                                       << "";
    }
    void headline() {
        QFETCH(QJsonArray, reports);
        QFETCH(QString, headline);
        QFETCH(QString, rest);
        const AiHeadline h = aiHeadline(asList(reports));
        QCOMPARE(h.headline, headline);
        QCOMPARE(h.rest, rest);
    }

    void daysUntil_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("days");
        // This year's 8 March is two days past, so the count runs to 8 March 2026: 365 - 2 = 363.
        QTest::newRow("8 March from 10 March") << QDate(2025, 3, 10) << 3 << 8 << 363;
        // The way to 8 March 2028 crosses 29 February 2028, so the year counts 366 days and 366 -
        // 2 = 364 are left.
        QTest::newRow("over a 29 February") << QDate(2027, 3, 10) << 3 << 8 << 364;
        // A holiday that falls today counts as 0 days away and isn't pushed to next year.
        QTest::newRow("today") << QDate(2025, 3, 10) << 3 << 10 << 0;
        QTest::newRow("tomorrow") << QDate(2025, 3, 10) << 3 << 11 << 1;
        // From 20 February it is 8 days to the 28th and one more to 1 March, 9 in all. The next
        // row also gives 9, there for a real 29 February.
        QTest::newRow("29 February of a common year is 1 March") << QDate(2025, 2, 20) << 2 << 29 << 9;
        QTest::newRow("29 February of a leap year") << QDate(2024, 2, 20) << 2 << 29 << 9;
        // A day beyond the end of its month carries into the next month: 20 days to 30 April and
        // one more to 1 May.
        QTest::newRow("31 April is 1 May") << QDate(2025, 4, 10) << 4 << 31 << 21;
        QTest::newRow("carried day already past") << QDate(2025, 3, 5) << 2 << 29 << 361; // 1 March 2026
    }
    void daysUntil() {
        QFETCH(QDate, today);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, days);
        QCOMPARE(holidayDaysUntil(month, day, today), days);
    }

    // ---- against the development server ----

    void init() {
        // init runs before each test and each data row, so the pure tests leave early and skip
        // starting a server. The names must match the slots exactly: a server test listed here
        // would run without _app.
        static const QStringList pure{"concentration", "fold", "bestsellerShares", "headline", "daysUntil"};
        if (pure.contains(QString::fromUtf8(QTest::currentTestFunction()))) return;
        // The seeding callback uses both _app and the session's shop id, so it relies on being
        // called when these already exist.
        QVERIFY(testing::startSignedIn(_app, _plugins, _deepNow, {}, [this] { _seedReports(); }));
    }

    void cleanup() {
        // The window goes first, while the app and the doubles its screen was working with still
        // exist. cleanup also follows the pure tests, where there is no window and the reset does
        // nothing.
        _win.reset();
        testing::stopSignedIn(_app, _plugins);
    }

    // Every card over the demo year; the AI card's headline from the newest completed report, and
    // its button moves the screen to the AI tab.
    void everyCardOnTheDemo() {
        // Relies on the seeded reports and the generated data alone; no answer is scripted here.
        openDesktop();
        for (const char* title :
             {"Revenue", "Profit", "Sales", "Average check", "Categories by revenue", "Bestsellers",
              "AI insight", "Payment methods", "Customer segments (RFM)", "ABC analysis of products",
              "Sales channels", "Bought together", "Dead stock", "Delivery districts",
              "Revenue concentration", "Coming holidays", "Inquiries"})
            QVERIFY2(t::findByText(_tab, title), title);
        QVERIFY(!t::findByText(_tab, "Running low in stock")); // a flower shop has the holidays instead
        // The text comes from air2: the newer air3 is still pending and air1 is older. It also
        // shows the cleaning at work on a whole report, with the heading, both list lines, the
        // bold marks, the link and the dash all gone.
        QCOMPARE(t::findByName<ui::Label>(_tab, "anAiHeadline")->text(),
                 QString("Revenue grew 12%, mainly roses."));
        QCOMPARE(t::findByName<ui::Label>(_tab, "anAiRest")->text(), QString("The next week looks calm."));
        QCOMPARE(_tab->findChildren<QWidget*>("anBestsellerRow").size(), 5);
        // The fold leaves at most four categories and the row for the others. The demo data may
        // hold fewer, hence an upper limit and not an exact number.
        QVERIFY(_tab->findChildren<QWidget*>("anCategoryPcRow").size() <= 5);
        // The profit card shows the service's gross profit of the period.
        const double profit =
            asNum(_tab->data().value("profit").toObject().value("totals").toObject().value("grossProfit"));
        // Makes sure the value was really found in the loaded data before its formatted text is
        // searched for; a wrong key would hardly give a positive profit.
        QVERIFY(profit > 0);
        QVERIFY(t::findByText(_tab, money(profit)));

        QVERIFY(tap(t::findByName(_tab, "anAiButton")));
        QVERIFY(t::waitUntil([&] { return _screen->index() == AnalyticsScreen::aiIndex; }));
    }

    // A segment with customers opens its sheet; a row closes it and opens the customer; a zero
    // segment is inert; a segment with a count but no list says 0 customers.
    void segments() {
        // The answer mixes shapes on purpose of the checks below: a count given as text, a
        // customer with just a name, and a list entry that is no object. The loyal and atRisk
        // segments have counts but no lists.
        _app->server().script("GET", "/analytics/rfm",
                              _deepAnswer(QJsonObject{
                                  {"counts", QJsonObject{{"champions", 2}, {"loyal", 0}, {"atRisk", "3"}}},
                                  {"champions", QJsonArray{QJsonObject{{"customerId", "cu1"},
                                                                       {"name", "Dilnoza"},
                                                                       {"phone", "+998 90"},
                                                                       {"frequency", 12},
                                                                       {"recencyDays", 3},
                                                                       {"monetary", 450000}},
                                                           QJsonObject{{"name", "Walk-in"}}, "not a row"}}}));
        openDesktop();
        auto* loyal = t::findByName(_tab, "anRfmTile_loyal");
        QVERIFY(loyal);
        QVERIFY(t::findByText(loyal, "0"));
        tap(loyal);
        t::settle();
        // The click was delivered, so the absence of a sheet shows that the tile ignored it and
        // not that it was missed.
        QVERIFY(!t::findByName(_win.get(), "anSegmentSheet"));

        QVERIFY(tap(t::findByName(_tab, "anRfmTile_atRisk")));
        // The count "3" sent as text is enough to make the tile open, but the title counts the
        // customers in the list, and here there is no list.
        QVERIFY(t::waitUntil([&] { return sheetTitle() == "At risk · 0 customers"; }));
        _nav->pop();
        // Waits until the first sheet is gone, so that the next lookup by the same object name
        // can't find it again.
        QVERIFY(t::waitUntil([&] { return !t::findByName(_win.get(), "anSegmentSheet"); }));

        QWidget* champions = t::findByName(_tab, "anRfmTile_champions");
        QVERIFY(t::findByText(champions, "Dilnoza") && t::findByText(champions, "Walk-in"));
        QVERIFY(tap(champions));
        QVERIFY(t::waitUntil([&] { return sheetTitle() == "Champions · 2 customers"; }));
        QList<ui::ListTile*> rows = _win->findChildren<ui::ListTile*>("anSegmentRow");
        // The list held three entries; the one that is plain text is dropped and gets no row.
        QCOMPARE(rows.size(), 2);
        // The line is made of phone, number of purchases and days since the last one, taken from
        // "+998 90", 12 and 3.
        QVERIFY(t::findByText(rows.at(0), "+998 90 · 12× · 3 d"));
        QVERIFY(t::findByText(rows.at(0), money(450000)));
        // A row without these fields shows an empty phone and zeros instead of failing.
        QVERIFY(t::findByText(rows.at(1), " · 0× · 0 d"));
        QVERIFY(t::click(rows.at(0)));
        // Exactly one request for cu1 shows that the tapped row's id was used and that the
        // customer wasn't loaded twice.
        QVERIFY(t::waitUntil([&] { return _app->server().log("GET", "/customers/cu1").size() == 1; }));
        // Depth 2 is the analytics screen with the customer on top; with the sheet still on the
        // stack it would not come down to that.
        QVERIFY(
            t::waitUntil([&] { return !t::findByName(_win.get(), "anSegmentSheet") && _nav->depth() == 2; }));
    }

    // Channels of no revenue show 0 %, an unknown channel its own name; the concentration's level
    // and warning; rows without ids are inert.
    void cardsOverScriptedAnswers() {
        // The total revenue is 0, so each share would be 0 divided by 0. The second channel also
        // lacks a count and sends its revenue as text.
        _app->server().script(
            "GET", "/analytics/channels",
            _deepAnswer(QJsonArray{QJsonObject{{"channel", "pos"}, {"count", 4}, {"revenue", 0}},
                                   QJsonObject{{"channel", "telegram"}, {"revenue", "0"}}}));
        // The share of 20 sits right on the lower limit of the warning level, so the card has to
        // treat the limit as included, as the concentration table does.
        _app->server().script(
            "GET", "/analytics/concentration",
            _deepAnswer(QJsonObject{
                {"topShare", 20},
                {"top", QJsonArray{QJsonObject{{"customerId", "cu1"}, {"name", "Dilnoza"}, {"share", 12}},
                                   QJsonObject{{"name", "Anonymous"}, {"share", 8}}}}}));
        _app->server().script("GET", "/analytics/abc", _deepAnswer(QJsonObject{{"a", 3}}));
        // An empty array stands in for the usual object with its items and total; the card must
        // take it as nothing in stock lying idle.
        _app->server().script("GET", "/analytics/dead-stock", _deepAnswer(QJsonArray{}));
        openDesktop();
        auto* channels = cardOf("Sales channels");
        QVERIFY(t::findByText(channels, "Till · 4 · " + money(0)));
        QVERIFY(t::findByText(channels, "telegram · 0 · " + money(0)));
        // Both channels read 0 %, so a total of zero gives a plain zero.
        QCOMPARE(t::findAllByText(channels, money(0) + "  0%").size(), 2);

        auto* share = t::findByName<ui::Label>(_tab, "anConcShare");
        QCOMPARE(share->text(), QString("20% from top customers"));
        QCOMPARE(share->color(), analyticsColors().warn);
        QVERIFY(t::findByName(_tab, "anConcWarn")->isVisible());
        QList<TapRow*> rows;
        for (TapRow* r : _tab->findChildren<TapRow*>("anConcRow"))
            rows << r;
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(0)->tappable());
        // The second row has no customerId, so there is no customer to open and it must not react
        // to taps.
        QVERIFY(!rows.at(1)->tappable());

        // ABC without top rows: the tiles still show, then the no-data line; dead stock's empty line.
        auto* abc = cardOf("ABC analysis of products");
        QVERIFY(t::findByText(abc, "3") && t::findByText(abc, "No data"));
        // The answer had a count for "a" alone, so the tiles for "b" and "c" show the two zeros.
        QCOMPARE(t::findAllByText(abc, "0").size(), 2);
        QVERIFY(t::findByText(cardOf("Dead stock"), "No dead stock"));
        QVERIFY(!t::findByName(_tab, "anDeadFrozen"));
    }

    // At the widths a window of 1,280 or 1,400 pixels leaves beside the side menu, every figure
    // card's "vs previous period" reads whole, and each category's bar runs across its row, filled
    // to its share of the total.
    void desktopTopBesideTheMenu_data() {
        // The test window holds no side menu, so the menu's 232 pixels are taken off beforehand:
        // 1280 leaves 1048 and 1400 leaves 1168.
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280 - 232;
        QTest::newRow("1400") << 1400 - 232;
    }
    void desktopTopBesideTheMenu() {
        QFETCH(int, width);
        openDesktop(width);
        // Starts from the loaded data and replaces just the two parts under test, so the other
        // cards keep valid content. The three categories add up to 1,000,000, which makes their
        // shares exactly 0.5, 0.3 and 0.2.
        QJsonObject data = _tab->data();
        data.insert(
            "overview",
            QJsonObject{{"revenue", 1000000},
                        {"orderCount", 120},
                        {"aov", 8333},
                        {"changes", QJsonObject{{"revenue", 12.5}, {"orderCount", -3.2}, {"aov", 0}}}});
        data.insert("categories", QJsonArray{QJsonObject{{"name", "Cut flowers"}, {"revenue", 500000}},
                                             QJsonObject{{"name", "Bouquets"}, {"revenue", 300000}},
                                             QJsonObject{{"name", "Wrapping"}, {"revenue", 200000}}});
        _tab->showDataForTests(data);
        // Finds the widgets of a name that are on show now. Showing new data can leave replaced
        // widgets among the tab's children for a while, and these would spoil the counts and the
        // sizes.
        const auto shown = [this](const char* name) {
            QList<QWidget*> out;
            for (QWidget* w : _tab->findChildren<QWidget*>(QString::fromUtf8(name)))
                if (w->isVisible() && !ui::isDiscarded(w)) out << w;
            return out;
        };
        QVERIFY(t::waitUntil(
            [&] { return shown("anKpiCardVs").size() == 3 && shown("anCategoryPcRow").size() == 3; }));
        // The right number of widgets doesn't mean that they have their final sizes yet, so the
        // layout is left to finish before anything is measured.
        t::settle();
        for (QWidget* vs : shown("anKpiCardVs"))
            QVERIFY2(_deepReadsWhole(static_cast<ui::Label*>(vs)), qPrintable(QString::number(vs->width())));
        const QList<double> fractions{0.5, 0.3, 0.2};
        const QList<QWidget*> rows = shown("anCategoryPcRow");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            auto* bar = rows.at(i)->findChild<ShareBar*>("anCategoryPcBar");
            QVERIFY(bar && bar->isVisible());
            QCOMPARE(bar->fraction(), fractions.at(i));
            // The bar must take at least half of its row; the failure message gives the width it
            // really had.
            QVERIFY2(bar->width() * 2 >= rows.at(i)->width(), qPrintable(QString::number(bar->width())));
            // geometry() is in the parent's coordinates and rect() in the row's own, which match
            // for labels placed directly in the row. A label pushed over the edge by the bar fails
            // here.
            for (const char* label : {"anCategoryPcName", "anCategoryPcShare"})
                QVERIFY(rows.at(i)->rect().contains(rows.at(i)->findChild<QWidget*>(label)->geometry()));
        }
    }

    // The previous window's line is paired by position: short, it ends early; long, it is cut.
    void previousSeries_data() {
        QTest::addColumn<int>("previous");
        QTest::addColumn<QList<std::optional<double>>>("values");
        // Two earlier days for three current ones: the third place is an empty value, not a zero,
        // so the line stops instead of dropping to the axis.
        QTest::newRow("shorter") << 2 << QList<std::optional<double>>{100, 101, std::nullopt};
        // Five earlier days for three current ones: 103 and 104 have no partner and are left out.
        QTest::newRow("longer") << 5 << QList<std::optional<double>>{100, 101, 102};
    }
    void previousSeries() {
        QFETCH(int, previous);
        QFETCH(QList<std::optional<double>>, values);
        openDesktop();
        // The current days are 13 to 15 March with 10, 20 and 30. The earlier ones count up from
        // 10 March with 100, 101 and so on; in the longer case they reach the 13th and 14th, so
        // pairing by date instead of position would give other values.
        QJsonArray chart, prev;
        for (int i = 0; i < 3; ++i)
            chart.append(QJsonObject{{"date", QDate(2024, 3, 13 + i).toString(Qt::ISODate)},
                                     {"revenue", 10 * (i + 1)}});
        for (int i = 0; i < previous; ++i)
            prev.append(
                QJsonObject{{"date", QDate(2024, 3, 10 + i).toString(Qt::ISODate)}, {"revenue", 100 + i}});
        QJsonObject data = _tab->data();
        data.insert("chart", chart);
        data.insert("chartPrev", prev);
        _tab->showDataForTests(data);
        AnChart* c = _tab->revenuePcChart();
        QVERIFY(c);
        QCOMPARE(c->chart().series.size(), 2);
        // The earlier period is the first series, dashed and grey, and the current one the second.
        // Both have the length of the current period.
        QCOMPARE(c->chart().series.at(0).values, values);
        QVERIFY(c->chart().series.at(0).dashed);
        QCOMPARE(c->chart().series.at(0).color, analyticsColors().grey);
        QCOMPARE(c->chart().series.at(1).values, (QList<std::optional<double>>{10, 20, 30}));
        const QString last = c->chart().caption(2);
        QVERIFY2(last.startsWith("15.03.2024 · " + money(30) + " · Previous period: "), qPrintable(last));
        // The caption of the third day ends in a dash exactly when the earlier period has fewer
        // than three days, so it is true for 2 and false for 5.
        QCOMPARE(last.endsWith(": -"), previous < 3);
    }

private:
    // The AI reports the overview reads, oldest first as the service keeps them: two completed
    // ones and a newer one still pending.
    void _seedReports() {
        const QString org = Session::instance().orgId();
        // Written to run through the headline's rules: a heading, a bullet and a numbered line
        // come first, then the sentence with bold text, a dash and a link. The advice after it
        // must stay out of the card.
        const QString latest = QStringLiteral(
            "## Summary\n- Revenue and checks\n1. Sales\nRevenue grew **12%** — mainly "
            "[roses](https://example.invalid/roses). The next week looks calm.\n\n## Advice\n- "
            "Order tulips for the weekend.");
        const QDateTime now = _deepNow.toUTC();
        const QJsonArray rows{
            QJsonObject{{"id", "air1"},
                        {"status", "completed"},
                        {"content", "Sales held steady last month."},
                        {"createdAt", now.addDays(-31).toString(Qt::ISODateWithMs)}},
            QJsonObject{{"id", "air2"},
                        {"status", "completed"},
                        {"content", latest},
                        {"createdAt", now.addDays(-1).toString(Qt::ISODateWithMs)}},
            QJsonObject{{"id", "air3"},
                        {"status", "pending"},
                        {"content", QJsonValue()},
                        {"createdAt", now.toString(Qt::ISODateWithMs)}},
        };
        // Assigning to the collection replaces the shop's reports as a whole, so these three are
        // the ones the overview can find.
        _app->server().withData([org, rows](dev::DevServer& s) {
            s.collection(org, "ai_reports") = rows;
            return 0;
        });
    }
    // Opens the analytics screen in a window of the given width and returns when the overview has
    // its data and its cards. It waits in steps: first for the screen and its first tab, then for
    // the loaded data, then for the widgets built from it.
    void openDesktop(int width = 1200) {
        _win = std::make_unique<t::TestWindow>(width, 800);
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            return _screen.data();
        }));
        _win->setContent(_nav);
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible() && _screen->tab(0); }));
        _tab = dynamic_cast<AnalyticsOverviewTab*>(_screen->tab(0));
        QVERIFY(_tab);
        // The tab must have taken its wide layout, and chartPrev must be there, before a test can
        // rely on the desktop figures. Looking at loading() alone could succeed before the first
        // request has started.
        QVERIFY(t::waitUntil(
            [&] { return _tab->wide() && !_tab->loading() && _tab->data().contains("chartPrev"); }));
        QVERIFY(
            t::waitUntil([&] { return t::findByText(_tab, "In-depth analysis") && _tab->revenuePcChart(); }));
    }

    // A click on a view of the tab, scrolled into sight first.
    bool tap(QWidget* w) {
        // A missing, hidden or disabled view gives false, so a test wrapped in QVERIFY fails
        // cleanly instead of using a null pointer. True means that the click was sent, not that
        // the view reacted to it.
        if (!w) return false;
        if (!w->isVisible() || !w->isEnabled()) return false;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        t::settle();
        return true;
    }

    // Gives an empty text while there is no visible title, so callers can poll it with waitUntil
    // while the sheet is still opening.
    QString sheetTitle() const {
        auto* l = t::findByName<ui::Label>(_win.get(), "anSegmentSheetTitle");
        return l && l->isVisible() ? l->text() : QString();
    }

    // The card whose title is `title`.
    QWidget* cardOf(const QString& title) const {
        // Climbs from the title's label to the nearest parent named anCard. Searching inside that
        // card keeps common texts such as "0" or "No data" from matching in another one. The
        // result is null if the title isn't found.
        QWidget* label = t::findByText(_tab, title);
        for (QWidget* w = label; w; w = w->parentWidget())
            if (w->objectName() == "anCard") return w;
        return nullptr;
    }

    // Members are destroyed in reverse order, so even without cleanup the window would go before
    // the doubles and the app.
    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    // A QPointer turns null when the screen is destroyed, so the wait in openDesktop can't be
    // satisfied by a deleted screen from an earlier test.
    QPointer<AnalyticsScreen> _screen;
    AnalyticsOverviewTab* _tab = nullptr;
};

} // namespace kestrova

QTEST_MAIN(kestrova::TestAnDeep)
#include "tst_an_deep.moc"
