// The customers tab: what its desktop head computes, as tables (segment shares, the rating across
// segments, the desktop cohort cells, the phone retention cells at each edge, the last visit);
// then against the development server through the screen: the churn window chips reloading with
// the new chip selected at once, the desktop head first and its button scrolling the churn title
// to the top, rows opening the customer, the service's bad data, and offline use.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnHelpers.h"
#include "analytics/AnTab.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/kit/AnTable.h"
#include "analytics/tabs/CustomersPcTop.h"
#include "analytics/tabs/CustomersTab.h"
#include "core/AnalyticsTheme.h"
#include "core/Api.h"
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
#include "ui/controls/Chip.h"
#include "ui/controls/ScrollColumn.h"

#include <QJsonArray>
#include <QScrollBar>
#include <QtTest>

#include <ctime>

namespace kestrova {
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

// The fixed moment the expected dates count back from: a customer with recencyDays 4 reads
// 11.03.2024. Moving it means working those dates out again, along with the cohort months in
// devServerAnswers.
const QDateTime _now(QDate(2024, 3, 15), QTime(10, 0)); // Tashkent

// Without an id the default is a JSON null, so customerId is present but empty. Frequency and
// recency are the same for all rows, which leaves monetary as the only figure that can order them.
QJsonObject _customer(const char* name, double monetary, QJsonValue id = {}) {
    return QJsonObject{{"customerId", id}, {"name", name}, {"phone", "+998 90"}, {"frequency", 3},
                       {"monetary", monetary}, {"recencyDays", 4}};
}

// A churn answer with three customers: one with an id, one without a name or phone, one whose
// counts come as texts and whose last order is no date.
QJsonObject _churn() {
    // The first date is late evening in UTC; at +5 hours it is 02:30 on the next day, so a table
    // that printed the UTC date would show 10.02 and fail.
    return QJsonObject{
        {"churnedCount", "3"},
        {"valueAtRisk", 900000},
        {"avgPerCustomer", 300000},
        {"customers",
         QJsonArray{QJsonObject{{"customerId", "cu1"},
                                {"name", "Dilnoza"},
                                {"phone", "+998 90 111 22 33"},
                                {"lastOrderAt", "2024-02-10T21:30:00.000Z"}, // 11.02 in Tashkent
                                {"daysSince", 34},
                                {"orderCount", 7},
                                {"totalSpent", 600000}},
                    QJsonObject{{"name", QJsonValue()}, {"lastOrderAt", "2024-01-05T08:00:00Z"}, {"daysSince", 70},
                                {"orderCount", 1}, {"totalSpent", 100000}},
                    QJsonObject{{"customerId", "cu2"},
                                {"name", "Bobur"},
                                {"phone", ""},
                                {"lastOrderAt", "yesterday"},
                                {"daysSince", "41"},
                                {"orderCount", "4"},
                                {"totalSpent", "200000"}}}},
    };
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row. Tests named in init's
// list work on plain values; the others get a signed-in app and server from init, then call openAt
// to build the window, which sets the pointers the helpers below depend on. devServerAnswers needs
// the server but no window.
class TestAnCustomers : public QObject {
    Q_OBJECT
private slots:
    // The time zone is set before the test kit starts, because the expected local dates hold only
    // at Tashkent's offset.
    void initTestCase() {
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
    }

    // ---- pure ----

    void segments_data() {
        QTest::addColumn<QJsonObject>("counts");
        QTest::addColumn<QList<double>>("fractions");
        QTest::addColumn<QStringList>("texts");
        // Champions and loyal merge into the second share: 20 + 30 = 50 of 100. The four shares
        // therefore stand for new, loyal, at risk and hibernating, in that order.
        QTest::newRow("a spread") << QJsonObject{{"newCustomers", 30}, {"champions", 20}, {"loyal", 30},
                                                 {"atRisk", 15}, {"hibernating", 5}}
                                  << QList<double>{0.3, 0.5, 0.15, 0.05}
                                  << QStringList{"30% (30)", "50% (50)", "15% (15)", "5% (5)"};
        // The total is 1 + 2 = 3, with the text "2" read as a number and the absent counts as 0.
        // Fractions stay exact while the texts round, 33.3 to 33% and 66.7 to 67%.
        QTest::newRow("two small counts, one as text")
            << QJsonObject{{"newCustomers", 1}, {"atRisk", "2"}} << QList<double>{1.0 / 3, 0, 2.0 / 3, 0}
            << QStringList{"33% (1)", "0% (0)", "67% (2)", "0% (0)"};
        // A total of zero must give zero shares, not the result of a division by zero.
        QTest::newRow("all zero") << QJsonObject{{"newCustomers", 0}, {"champions", 0}} << QList<double>{0, 0, 0, 0}
                                  << QStringList{"0% (0)", "0% (0)", "0% (0)", "0% (0)"};
        QTest::newRow("thousands grouped") << QJsonObject{{"hibernating", 1200}} << QList<double>{0, 0, 0, 1}
                                           << QStringList{"0% (0)", "0% (0)", "0% (0)", "100% (1 200)"};
    }
    void segments() {
        QFETCH(QJsonObject, counts);
        QFETCH(QList<double>, fractions);
        QFETCH(QStringList, texts);
        // The label compared below is the English one, so the language is fixed here and not left
        // to whatever ran before.
        setLanguage("en");
        const QList<SegmentShare> rows = segmentShares(QJsonObject{{"counts", counts}});
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(1).label, QString("Loyal"));
        for (int i = 0; i < 4; ++i) {
            // qFuzzyCompare is relative and so is useless next to zero; adding 1 to both sides
            // makes it a small absolute tolerance that also works for the empty segments.
            QVERIFY2(qFuzzyCompare(1 + rows.at(i).fraction, 1 + fractions.at(i)), qPrintable(rows.at(i).label));
            QCOMPARE(rows.at(i).text, texts.at(i));
        }
    }

    // Twelve customers across the segments (and one row that is no object): the five who spent most,
    // whatever their segment; money sent as text counts.
    void ratingAcrossSegments() {
        const auto list = [](std::initializer_list<QJsonValue> rows) { return QJsonArray(rows); };
        // Sorted by money across all five lists the order is 99000, 11000, 9000, 8000, 7000, and
        // then c with 3000 is the first one cut. The top row is the one whose money is a text, so
        // reading it as 0 would drop it from the result.
        const QJsonObject rfm{
            {"champions", list({_customer("a", 1000), _customer("b", 9000)})},
            {"loyal", list({QJsonObject{{"name", "text"}, {"monetary", "99000"}}, _customer("c", 3000), "junk"})},
            {"atRisk", list({_customer("d", 11000), _customer("e", 2000)})},
            {"newCustomers", list({_customer("f", 8000), _customer("g", 500)})},
            {"hibernating", list({_customer("h", 7000), _customer("i", 100), _customer("j", 50), _customer("k", 10)})}};
        QStringList names;
        for (const QJsonObject& row : topCustomers(rfm))
            names << row.value("name").toString();
        QCOMPARE(names, (QStringList{"text", "d", "b", "f", "h"}));
        // An answer without any segment list gives an empty rating.
        QVERIFY(topCustomers(QJsonObject{}).isEmpty());
    }

    void names_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("name");
        // The fallback runs from the name to the phone to a dash. A name made only of spaces
        // counts as missing, the same as null.
        QTest::newRow("name") << QJsonObject{{"name", "Aziza"}, {"phone", "+998"}} << "Aziza";
        QTest::newRow("null name") << QJsonObject{{"name", QJsonValue()}, {"phone", "+998"}} << "+998";
        QTest::newRow("blank name") << QJsonObject{{"name", "  "}, {"phone", "+998"}} << "+998";
        QTest::newRow("neither") << QJsonObject{{"name", QJsonValue()}} << "-";
    }
    void names() {
        QFETCH(QJsonObject, row);
        QFETCH(QString, name);
        QCOMPARE(ratingName(row), name);
    }

    void lastVisitDays() {
        // Days are cut to whole ones: 3.7 counts as 3 and gives 12.03, where rounding up to 4
        // would give 11.03.
        QCOMPARE(lastVisit(QJsonObject{{"recencyDays", 3.7}}, _now), QString("12.03.2024"));
        // Sixteen days back from 15 March crosses the leap day: 15 days reach 29.02, one more
        // reaches 28.02.
        QCOMPARE(lastVisit(QJsonObject{{"recencyDays", "16"}}, _now), QString("28.02.2024"));
        // A missing recencyDays counts as 0 days, which is today.
        QCOMPARE(lastVisit(QJsonObject{}, _now), QString("15.03.2024"));
    }

    void cohortCells_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("white");
        QTest::addColumn<double>("alpha");
        // For unknown cells the white and alpha columns are only fillers, since the test returns
        // before it reads them.
        QTest::newRow("null") << QJsonValue() << false << "" << false << 1.0;
        // Undefined is what QJsonObject::value returns for a key that is not there, so this row
        // stands for a cohort without that month, and it must look the same as null.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false << "" << false << 1.0;
        // A known zero is not an empty cell: it shows 0% on the faintest accent, 0.12. From there
        // the alpha grows by 0.88 times the share.
        QTest::newRow("0") << QJsonValue(0) << true << "0%" << false << 0.12;
        // The text rounds but the colour choice does not: 39.6 prints as 40% yet is still below
        // the limit of 40 for white text. Its alpha is 0.12 + 0.88 * 0.396, about 0.47.
        QTest::newRow("39.6 reads 40 in dark") << QJsonValue(39.6) << true << "40%" << false << 0.12 + 0.88 * 0.396;
        QTest::newRow("40 in white") << QJsonValue(40) << true << "40%" << true << 0.12 + 0.88 * 0.4;
        QTest::newRow("text") << QJsonValue("55") << true << "55%" << true << 0.12 + 0.88 * 0.55;
        // The text keeps the value as sent, while the alpha stops at 1.
        QTest::newRow("above 100") << QJsonValue(150) << true << "150%" << true << 1.0;
    }
    void cohortCells() {
        QFETCH(QJsonValue, value);
        QFETCH(bool, known);
        QFETCH(QString, text);
        QFETCH(bool, white);
        QFETCH(double, alpha);
        const CohortCell cell = cohortCell(value);
        QCOMPARE(cell.known, known);
        QCOMPARE(cell.text, text);
        if (!known) {
            QCOMPARE(cell.fill, analyticsTabColors().cohortEmpty);
            return;
        }
        // QColor::rgb leaves the alpha out, so this compares only the hue with the accent; the
        // alpha is checked on the next line.
        QCOMPARE(cell.fill.rgb(), analyticsColors().accent.rgb());
        // The tolerance leaves room for the rounding QColor does when it stores alpha as an
        // integer.
        QVERIFY2(std::abs(cell.fill.alphaF() - alpha) < 0.01, qPrintable(QString::number(cell.fill.alphaF())));
        QCOMPARE(cell.textColor == analyticsTabColors().cohortStrong, white);
    }

    void lastSixCohorts() {
        QList<QJsonObject> rows;
        // Months are padded to two digits, 2023-01 to 2023-08. The last six then start at 2023-03,
        // in the same order as given.
        for (int i = 1; i <= 8; ++i)
            rows << QJsonObject{{"cohort", QString("2023-%1").arg(i, 2, 10, QChar('0'))}};
        const QList<QJsonObject> six = lastCohorts(rows);
        QCOMPARE(six.size(), 6);
        QCOMPARE(six.first().value("cohort").toString(), QString("2023-03"));
        QCOMPARE(six.last().value("cohort").toString(), QString("2023-08"));
        // Fewer than six rows come back as they are, without padding.
        QCOMPARE(lastCohorts(rows.mid(0, 2)).size(), 2);
    }

    void retention_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QString>("text");
        // Zero and below are drawn as a dash with no fill. The rows after this sit on both sides
        // of each step: under 10, from 10, from 25 and from 50, with the lower bound belonging to
        // the stronger shade.
        QTest::newRow("-1") << -1.0 << 0.0 << "-";
        QTest::newRow("0") << 0.0 << 0.0 << "-";
        QTest::newRow("9.9") << 9.9 << 0.10 << "9.9%";
        // Whole values print without a decimal, others with one.
        QTest::newRow("10") << 10.0 << 0.22 << "10%";
        QTest::newRow("12.5") << 12.5 << 0.22 << "12.5%";
        QTest::newRow("24.9") << 24.9 << 0.22 << "24.9%";
        QTest::newRow("25") << 25.0 << 0.38 << "25%";
        QTest::newRow("49.9") << 49.9 << 0.38 << "49.9%";
        QTest::newRow("50") << 50.0 << 0.55 << "50%";
    }
    void retention() {
        QFETCH(double, value);
        QFETCH(double, opacity);
        QFETCH(QString, text);
        QCOMPARE(retentionOpacity(value), opacity);
        QCOMPARE(retentionText(value), text);
        // The cell is built without a parent, so the test owns it and must delete it.
        std::unique_ptr<QWidget> cell(CustomerAnalyticsTab::_retention(value));
        QCOMPARE(cell->minimumWidth(), 64 + 6); // the box and 3 pixels either side
        QCOMPARE(t::textOf(cell.get()), text);
    }

    void nothingAttachedScrollsNothing() {
        // The anchor is shared through static calls, so it is cleared first; the checks then do
        // not depend on which test ran before.
        ChurnAnchor::attach(nullptr);
        QVERIFY(!ChurnAnchor::attached());
        QVERIFY(!ChurnAnchor::scrollToTop());
    }

    // ---- against the development server ----

    void init() {
        // These names must match the slot names exactly. A test left out of the list still runs,
        // but with a server it does not need; a test that uses _app must stay out of it.
        // currentTestFunction gives the name without the data tag, so one entry covers all rows of
        // a table.
        static const QStringList pure{"segments", "ratingAcrossSegments", "names", "lastVisitDays", "cohortCells",
                                      "lastSixCohorts", "retention", "nothingAttachedScrollsNothing"};
        if (pure.contains(QString::fromUtf8(QTest::currentTestFunction()))) return;
        QVERIFY(testing::startSignedIn(_app, _plugins, _now));
    }

    void cleanup() {
        // The window goes before the app and the plugin doubles, so its widgets are gone when the
        // session and server stop. _nav and _tab are plain pointers and are stale after this until
        // openAt sets them again. Pure tests pass through here too, with nothing started.
        _win.reset();
        testing::stopSignedIn(_app, _plugins);
    }

    // Another window reloads with its chip selected at once; the selected chip reloads too. No
    // request of the tab carries a location.
    void churnWindowChips() {
        openAt(800);
        // The first load asks for the default window of 30 days.
        QCOMPARE(lastDays("/analytics/churn"), QString("30"));
        _app->server().script("GET", "/analytics/churn", testing::answer(200, QJsonObject{{"churnedCount", 9}}, 400, 1));
        // Read before the tap, so that the reload the tap causes is counted against it, however
        // many loads opening the tab took.
        const int loads = _tab->reloads();
        QVERIFY(tapChip("60 days"));
        QCOMPARE(_tab->days(), 60);
        QVERIFY(t::waitUntil([&] { return chip("60 days") && chip("60 days")->isSelected(); }));
        // Still loading here shows that the chip changed before the answer arrived, and not
        // because of it.
        QVERIFY(_tab->loading());
        QVERIFY(!chip("30 days")->isSelected());
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 1; }));
        QCOMPARE(lastDays("/analytics/churn"), QString("60"));
        // The count 9 comes from the scripted answer, so the new window's data did replace the
        // old.
        QCOMPARE(_tab->data().value("churn").toObject().value("churnedCount").toInt(), 9);

        QVERIFY(tapChip("60 days"));
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 2; }));
        // Answered from the cache at once, asked again in the background.
        QVERIFY(t::waitUntil([&] { return _app->server().log("GET", "/analytics/churn").size() == 3; }));
        for (const char* path : {"/analytics/ltv", "/analytics/churn"})
            for (const auto& r : _app->server().log("GET", path))
                QVERIFY(!r.query.contains("locationId"));
    }

    // Desktop: the head comes first; its button scrolls the churn title to the top; a rating row
    // and a churned row open the customer; bad data reads as the service meant it.
    void desktopHeadAndRows() {
        // The answers are scripted before the window opens, because opening it starts the first
        // load.
        _app->server().script("GET", "/analytics/churn", testing::answer(200, _churn()));
        _app->server().script(
            "GET", "/analytics/ltv",
            testing::answer(200, QJsonObject{{"repeatShare", 41.6},
                                     {"cohorts", QJsonArray{QJsonObject{{"cohort", "2023-11"}, {"size", "12"},
                                                                        {"m1", 40}, {"m2", "12.5"}, {"m3", QJsonValue()}}}}}));
        _app->server().script("GET", "/analytics/rfm",
                              testing::answer(200, QJsonObject{{"counts", QJsonObject{{"champions", 1}}},
                                                       {"champions", QJsonArray{_customer("Dilnoza", 5e6, "cu1")}}}));
        openAt(1200);
        // openAt waits for the churn title only; the rating and segments need the rfm answer as
        // well.
        QVERIFY(t::waitUntil([&] { return _tab->data().contains("rfm") && !_tab->loading(); }));
        QVERIFY(t::waitUntil([&] { return t::findByName(_tab, "anChurnOpen"); }));
        QWidget* head = t::findByName(_tab, "anCuKpis");
        QWidget* title = t::findByName(_tab, "anChurnTitle");
        QVERIFY(head && title);
        // Both positions are taken relative to the tab, since the two widgets may have different
        // parents.
        QVERIFY(head->mapTo(_tab, QPoint()).y() < title->mapTo(_tab, QPoint()).y());
        QCOMPARE(ChurnAnchor::attached(), title);
        // The count was sent as the text "3" and must still read as a number in the sentence.
        QVERIFY(t::findByText(_tab, "3 customers have not bought for 30 days"));
        QVERIFY(t::findByText(_tab, "42%")); // the repeat share, rounded
        // Here the cohort's size, sent as the text "12", follows the month.
        QVERIFY(t::findByText(_tab, "Nov 23 · 12"));
        QVERIFY(t::findByText(_tab, "Nov 23"));                           // the phone table's month
        QVERIFY(t::findByText(t::findByName(_tab, "anCohortPhoneTable"), "12.5%"));
        // One cohort gives four cells; m3 is null but still takes its place in the row.
        QCOMPARE(_tab->findChildren<QWidget*>("anCohortCell").size(), 4); // month 0 to 3

        QScrollBar* bar = _tab->scroll()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QWidget* open = t::findByName(_tab, "anChurnOpen");
        reveal(open);
        // reveal may have moved the page, so it is put back to the top; otherwise the scroll below
        // could start at its target and prove nothing.
        bar->setValue(0);
        QVERIFY(t::click(open));

        // The title's distance from the top of the content, limited to the end of the bar: when
        // less than a screen of content follows the title, the page cannot bring it all the way
        // up.
        const int target = std::min(title->mapTo(_tab->scroll()->widget(), QPoint()).y(), bar->maximum());
        QVERIFY(target > 0);
        QVERIFY2(t::waitUntil([&] { return bar->value() == target; }),
                 qPrintable(QString("%1 of %2, target %3").arg(bar->value()).arg(bar->maximum()).arg(target)));

        auto* churned = t::findByName<AnTable>(_tab, "anChurnedTable");
        QVERIFY(churned);
        QCOMPARE(churned->rowCount(), 3);
        // Column 0 is skipped and the third column gives an empty text; the names and the days are
        // looked for inside the table further down.
        QCOMPARE(churned->shownTexts(0).mid(1), (QStringList{"11.02.2024", "", "7", formatMoney(600000, Session::instance().currency())}));
        // A last order that is no date shows a dash, while the count and the money sent as texts
        // read as numbers.
        QCOMPARE(churned->shownTexts(2).mid(1), (QStringList{"-", "", "4", formatMoney(200000, Session::instance().currency())}));
        QVERIFY(t::findByText(churned, "Dilnoza · +998 90 111 22 33"));
        QVERIFY(t::findByText(churned, "-"));
        // With an empty phone the name stands alone, without the separating dot.
        QVERIFY(t::findByText(churned, "Bobur"));
        QVERIFY(t::findByText(churned, "41 d"));
        // The row without an id is inert; the first opens the customer's card.
        tapRow(churned, 1);
        // Lets a wrongly opened page appear before the depth is checked; without it the check
        // could pass too early.
        t::settle();
        QCOMPARE(_nav->depth(), 1);
        tapRow(churned, 0);
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        QVERIFY(t::waitUntil([&] { return _app->server().log("GET", "/customers/cu1").size() == 1; }));
        // Back to the tab, so that the rating row's click below is again measured from depth 1.
        _nav->pop();
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1; }));

        QList<QWidget*> rating = _tab->findChildren<QWidget*>("anRatingRow");
        QCOMPARE(rating.size(), 1);
        QVERIFY(t::findByText(rating.first(), "Dilnoza"));
        // Four days before 15.03.2024.
        QVERIFY(t::findByText(rating.first(), "11.03.2024"));
        reveal(rating.first());
        QVERIFY(t::click(rating.first()));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
    }

    // Nobody churned: the head says so without its text and button; failed desktop requests
    // leave their parts empty.
    void nobodyChurned() {
        _app->server().script("GET", "/analytics/churn", testing::answer(200, QJsonObject{{"churnedCount", 0}}));
        _app->server().script("GET", "/analytics/rfm", testing::answer(500, QJsonObject{{"message", "down"}}));
        openAt(1200);
        // The rfm request fails here, so its data cannot be the sign that the desktop requests are
        // through; the funnel's is used instead.
        QVERIFY(t::waitUntil([&] { return _tab->data().contains("funnel") && !_tab->loading(); }));
        QVERIFY(t::waitUntil([&] { return t::findByText(_tab, "Nobody has left in 30 days"); }));
        QVERIFY(!t::findByName(_tab, "anChurnOpen"));
        QVERIFY(!t::findByName(_tab, "anChurnText"));
        // Without the rfm answer the four segments are still drawn, each at zero.
        QVERIFY(t::findAllByText(t::findByName(_tab, "anSegmentsPc"), "0% (0)").size() == 4);
        QVERIFY(t::findByText(t::findByName(_tab, "anRatingPc"), "No data"));
    }

    // Offline: the tab from the cache of its last load, or the offline text without one.
    void offline() {
        // This load must finish while the server is up, since it fills the cache the rest of the
        // test reads.
        openAt(800);
        QVERIFY(t::findByName(_tab, "anChurnTitle"));
        _app->server().stop();
        await(_tab->reload());
        QVERIFY(_tab->data().contains("ltv") && _tab->data().contains("churn"));
        QVERIFY(t::waitUntil([&] { return t::findByName(_tab, "anChurnTitle"); }));

        // A window never asked before: the lifetime value still comes from the cache, the tab
        // keeps its body and shows no error.
        const int loads = _tab->reloads();
        // Only the 30-day window was loaded so far, so churn for 90 days has no cached answer to
        // fall back on.
        QVERIFY(tapChip("90 days"));
        QVERIFY(t::waitUntil([&] { return !_tab->loading() && _tab->reloads() == loads + 1; }));
        QVERIFY(_tab->data().contains("ltv"));
        QVERIFY(!_tab->error());
        QVERIFY(t::waitUntil([&] { return t::findByName(_tab, "anChurnTitle"); }));
    }

    void offlineFirstLoad() {
        _app->server().stop();
        // openAt must not wait for the loaded tab here: with no server and no cache the churn
        // title it looks for does not come.
        openAt(800, false);
        QVERIFY(t::waitUntil([&] { return !_tab->loading(); }));
        QVERIFY(t::waitUntil([&] { return t::findByText(_tab, "No internet connection"); }));
    }

    // The development server: the cohorts of the generated year by first-purchase month, churn by
    // window with the churned customers, a refused window.
    void devServerAnswers() {
        const QJsonObject ltv = await(Api::instance().get("/analytics/ltv", {}, false)).toObject();
        const QJsonArray cohorts = ltv.value("cohorts").toArray();
        QVERIFY(cohorts.size() >= 6 && cohorts.size() <= 12);
        QString before;
        for (const QJsonValue& v : cohorts) {
            const QJsonObject c = v.toObject();
            const QString month = c.value("cohort").toString();
            // Months written as year and month sort as text in time order, so plain comparison
            // checks both the ascending order and the range: the twelve months ending with the
            // clock's March 2024.
            QVERIFY(month > before && month >= "2023-04" && month <= "2024-03");
            before = month;
            QVERIFY(c.value("size").toInt() > 0);
            // Seen from 15 March 2024, month 1 of this cohort is March itself, while months 2 and
            // 3 are April and May. Those must be null and not 0, which would read as nobody coming
            // back.
            if (month == "2024-02") { // one month on is known, two are still to come
                QVERIFY(c.value("m1").isDouble());
                QVERIFY(c.value("m2").isNull() && c.value("m3").isNull());
            }
        }
        // Six or more distinct months ending by 2024-03 put the oldest at 2023-10 or earlier, so
        // its third month has already begun.
        QVERIFY(cohorts.first().toObject().value("m3").isDouble());
        QVERIFY(ltv.value("newLtv").toDouble() > 0 && ltv.value("repeatShare").toDouble() < 100);
        QVERIFY(ltv.value("avgLtv").toDouble() > 0 && ltv.value("repeatShare").toDouble() > 0);
        // The windows go from long to short. Whoever has been away for more than 90 days has also
        // been away for more than 60, so the count may stay or grow but not fall; -1 lets the
        // first count be anything.
        int previous = -1;
        for (int days : {90, 60, 30}) {
            const QJsonObject churn =
                await(Api::instance().get("/analytics/churn", QJsonObject{{"days", days}}, false)).toObject();
            const int count = churn.value("churnedCount").toInt();
            QVERIFY(count >= previous);
            previous = count;
            for (const QJsonValue& v : churn.value("customers").toArray())
                QVERIFY(v.toObject().value("daysSince").toInt() > days);
        }
        // By now this holds the count of the 30-day window, the largest of the three.
        QVERIFY(previous > 0);
        // A window of 45 days is refused with an exception that carries both the HTTP status and
        // the body. Reaching QFAIL means the request was answered.
        try {
            await(Api::instance().get("/analytics/churn", QJsonObject{{"days", 45}}, false));
            QFAIL("answered");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 400);
            QCOMPARE(e.body().toObject().value("statusCode").toInt(), 400);
            QVERIFY(!e.message().isEmpty());
        }
    }

private:
    // The width picks the layout: from 1000 pixels the tab is expected to become wide. Pass false
    // for loaded when no content can arrive, and the caller then waits for what it expects.
    void openAt(int width, bool loaded = true) {
        _win = std::make_unique<t::TestWindow>(width, 800);
        // The navigator builds the page through this function, so _screen is null until it has
        // run; the wait below allows for that.
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            _screen->setIndex(4);
            return _screen.data();
        }));
        _win->setContent(_nav);
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible() && _screen->tab(4); }));
        _tab = dynamic_cast<CustomerAnalyticsTab*>(_screen->tab(4));
        QVERIFY(_tab);
        if (!loaded) return;
        QVERIFY(t::waitUntil([&] { return !_tab->loading() && (width < 1000 || _tab->wide()); }));
        // Checked once more together with the title, so the tests start on a finished page and not
        // in the middle of a rebuild.
        QVERIFY(t::waitUntil([&] { return !_tab->loading() && t::findByName(_tab, "anChurnTitle"); }));
    }

    // Scrolls the page so that `w` stands near the top, as a user would.
    void reveal(QWidget* view) {
        QScrollBar* bar = _tab->scroll()->verticalScrollBar();
        // Settling may rebuild the page and delete the widget; the QPointer then turns null, where
        // a plain pointer would dangle.
        QPointer<QWidget> w(view);
        // The page lays itself out after a build; scroll once its height is known.
        for (int i = 0; i < 5; ++i) {
            t::settle();
            if (!w) return; // rebuilt meanwhile
            const int y = w->mapTo(_tab->scroll()->viewport(), QPoint()).y();
            // A widget that is already wholly in view is left alone.
            if (y >= 0 && y + w->height() <= _tab->scroll()->viewport()->height()) return;
            // y is measured from the viewport, so adding it to the bar brings the widget to the
            // top, and 40 less leaves a margin above it. With the bar at 100 and y at 900 the new
            // value is 960. The bar limits the value to its range, and the next round measures
            // again.
            bar->setValue(bar->value() + y - 40);
        }
    }

    // Brings the chip into view first, as a user would scroll to it.
    bool tapChip(const QString& label) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The chip is looked up again after reveal, because a rebuild during the scroll can
            // replace it with a new one. A miss or a failed click is tried again, three times in
            // all.
            if (ui::Chip* c = chip(label)) reveal(c);
            if (ui::Chip* c = chip(label); c && t::click(c)) return true;
        }
        return false;
    }

    ui::Chip* chip(const QString& label) const {
        for (auto* b : _tab->findChildren<QAbstractButton*>("anChip"))
            if (auto* c = dynamic_cast<ui::Chip*>(b); c && c->text() == label && !ui::isDiscarded(c)) return c;
        return nullptr;
    }

    QString lastDays(const QString& route) const {
        const auto log = _app->server().log("GET", route);
        // An empty string means the route was not asked at all.
        return log.isEmpty() ? QString() : log.last().query.value("days");
    }

    void tapRow(AnTable* table, int row) {
        table->window()->raise();
        // The click goes to the table itself at the middle of the row's rectangle, as the rows are
        // addressed by position and not as widgets.
        QTest::mouseClick(table, Qt::LeftButton, {}, table->rowRect(row).center());
    }

    // Members are destroyed in reverse order, so the window declared below goes before the app and
    // the plugins, as in cleanup.
    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    // Clears itself when the navigator's page is deleted, so openAt can test it for null while it
    // waits.
    QPointer<AnalyticsScreen> _screen;
    CustomerAnalyticsTab* _tab = nullptr;
};

} // namespace kestrova

// Makes the main function with its application object and runs the class. The moc include after it
// is needed because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(kestrova::TestAnCustomers)
#include "tst_an_customers.moc"
