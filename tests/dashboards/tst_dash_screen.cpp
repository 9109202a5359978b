// The home dashboard against the development server: the spinner, the error with its retry and
// then the summary; failures after a summary stay silent; the figures, the sold-out strip, the
// rows and their doors; the 30-second reload through the timing hook.
#include "DashFixture.h"

#include "routes/SalesDemo.h"

#include "core/Format.h"
#include "core/Tr.h"
#include "dashboards/DashViews.h"
#include "dashboards/DashboardScreen.h"
#include "shell/DetailPages.h"
#include "shell/SectionPages.h"
#include "ui/Labels.h"
#include "ui/controls/ListTile.h"

#include <QLabel>
#include <QSet>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Expected amounts go through formatMoney in UZS, so the comparisons below test which amount
// reaches the screen and not how the formatter groups its digits.
QString _money(double amount) {
    return formatMoney(amount, QStringLiteral("UZS"));
}

// Numbers are deliberately mixed with texts: the completed count is "3", the second sale's total
// "12000" and the second product's revenue "x". The second sale also lacks a customer and a
// status. Completed (3) differs from today's sales (4), which makes the completed tile show its
// second line.
QJsonObject _summary() {
    return QJsonObject{
        {"today_revenue", 250000},
        {"completed_sales_count", "3"},
        {"today_sales", 4},
        {"sold_out_count", 2},
        {"total_customers", 17},
        {"recent_sales",
         QJsonArray{QJsonObject{{"id", "s1"},
                                {"number", "1001"},
                                {"createdAt", "2026-12-16T06:30:00.000Z"},
                                {"customer", QJsonObject{{"name", "Malika"}}},
                                {"total", 87000},
                                {"status", "completed"}},
                    QJsonObject{{"id", 42}, {"number", 1002}, {"createdAt", "soon"}, {"total", "12000"}}}},
        {"top_products",
         QJsonArray{
             QJsonObject{
                 {"productName", "Роза"}, {"variantName", "40 см"}, {"quantity", "5"}, {"revenue", 60000}},
             QJsonObject{
                 {"productName", "Тюльпан"}, {"variantName", "Тюльпан"}, {"quantity", 2}, {"revenue", "x"}}}},
    };
}

} // namespace

// Tests that need a screen or the server call start() for a fixture of their own, put their
// scripts in place and only then call open(), because opening the screen already sends the first
// load. Loading is asynchronous, so the tests wait on loadsEnded() or on a named widget before
// they check anything.
class TestDashScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // QtTest runs this after every test function and every data row, also when a check has ended
    // the test early, so no window or server state reaches the next one. Tests that never called
    // start() reset an empty pointer, which does nothing.
    void cleanup() { _f.reset(); }

    void registeredAsTheHomeTab() {
        start();
        QVERIFY(bool(sectionPage("home")));
        // The page is made without a parent or a window to own it, so the test deletes it. The
        // callback it gets ignores the tab key.
        QWidget* page = sectionPage("home")([](QString) {});
        QVERIFY(dynamic_cast<DashboardScreen*>(page));
        delete page;
    }

    // No summary: the spinner, then the error with a retry that keeps its place while it runs;
    // then the summary. Once shown, a failure leaves it on screen and only records the error.
    void spinnerErrorRetryThenSummary() {
        start();
        // The count of 2 covers the first load and the first retry; the second retry then gets the
        // server's ordinary summary. That is why loadsEnded() goes 1, 2, 3 with a summary only at
        // 3.
        dev::Script refused = _f->answer(500, QJsonObject{{"message", "Сервис недоступен"}}, 2);
        // Long enough that the retry's press lands while it runs, even on a busy machine.
        refused.delayMs = 1000;
        _f->app->server().script("GET", "/organizations/me/dashboard", refused);
        // Recording has to begin before the screen opens: the spinner is already gone when the
        // first load has ended, so a plain find afterwards could not prove that it was shown.
        const ut::ShownNames shown;
        DashboardScreen* s = open();
        QVERIFY(ut::waitUntil([&] { return s->loadsEnded() == 1; }));
        QVERIFY(shown.seen("dashSpinner"));
        ut::settle();
        QCOMPARE(_f->text("dashError"), QString("Сервис недоступен"));
        QVERIFY(_f->press("dashRetry"));
        // Checked straight after the press, while the delayed answer is still a second away: the
        // error must not give way to the spinner during a retry.
        QVERIFY(_f->find("dashError"));
        QVERIFY(ut::waitUntil([&] { return s->loadsEnded() == 2; }));
        QVERIFY(!s->summary());
        QVERIFY(_f->press("dashRetry"));
        QVERIFY(ut::waitUntil([&] { return s->loadsEnded() == 3; }));
        QVERIFY(s->summary());
        QVERIFY(s->error().isEmpty());
        // The summary is held by the screen before its widgets are necessarily up, so the content
        // is waited for separately. The absence of the error is checked only after that.
        QVERIFY(ut::waitUntil([&] { return _f->find("dashContent"); }));
        QVERIFY(!_f->find("dashError"));

        // A write makes the cached summary old, so the next load asks the service.
        await(Api::instance().post(
            "/analytics/ai-chat",
            {{"message", "?"}, {"from", "2026-12-01T00:00:00.000Z"}, {"to", "2026-12-02T00:00:00.000Z"}},
            false));
        _f->app->server().script("GET", "/organizations/me/dashboard",
                                 _f->answer(503, QJsonObject{{"message", "Позже"}}));
        // load() is called and awaited directly, so this failure needs no retry button and no
        // timer. It is the first one to arrive with a summary already on screen.
        await(s->load());
        QCOMPARE(s->error(), QString("Позже"));
        ut::settle();
        QVERIFY(_f->find("dashContent"));
        QVERIFY(!_f->find("dashError") && !_f->find("dashSpinner"));
    }

    void noAnswerShowsNeedOnline() {
        start();
        _f->app->server().script("GET", "/organizations/me/dashboard", _f->drop());
        // The request gets no answer, so the cap of 300 ms keeps the wait for the failure short.
        // It is set through a static call and not on the fixture, so cleanup() would not undo it;
        // it is put back to 0 once the load has ended.
        Api::setTimeoutCapForTests(300);
        DashboardScreen* s = open();
        QVERIFY(ut::waitUntil([&] { return s->loadsEnded() == 1; }, 10000));
        Api::setTimeoutCapForTests(0);
        ut::settle();
        QCOMPARE(_f->text("dashError"), kestrova::tr("need_online"));
    }

    void figuresAndRows() {
        start();
        _f->app->server().script("GET", "/organizations/me/dashboard", _f->answer(200, _summary(), -1));
        DashboardScreen* s = open(960);
        QVERIFY(ut::waitUntil([&] { return _f->find("dashContent"); }));
        QCOMPARE(kpi("dashRevenue")->value(), _money(250000));
        QCOMPARE(kpi("dashCompleted")->value(), QString("3"));
        // The second line appears because the counts differ, 4 sales against 3 completed; quietDay
        // covers equal counts.
        QCOMPARE(kpi("dashCompleted")->second(), kestrova::tr("home_sales_today") + ": 4");
        // 250000 / 3 is 83333.33, rounded to 83333. The divisor comes from the text "3", so this
        // also covers reading a count that is not a JSON number.
        QCOMPARE(kpi("dashAverage")->value(), _money(83333));
        QCOMPARE(kpi("dashCustomers")->value(), QString("17"));
        QCOMPARE(_f->text("dashDate"), DashboardScreen::dateLine(QDateTime::currentDateTime()));

        const auto sales = rows("dashSale");
        // A wrong count ends the test here, before the rows are read by index.
        QCOMPARE(sales.size(), 2);
        QCOMPARE(sales[0]->titleLabel()->text(), QString("1001"));
        // The expected time is parsed from the same UTC text and formatted by the shared function,
        // so the check does not depend on the time zone of the machine.
        QCOMPARE(sales[0]->subtitleLabel()->text(),
                 "Malika · " +
                     formatDateTime(QDateTime::fromString("2026-12-16T06:30:00.000Z", Qt::ISODateWithMs)));
        // A walk-in customer, a number id and number, a time that does not parse, no status.
        QCOMPARE(sales[1]->titleLabel()->text(), QString("1002"));
        // The time "soon" is dropped together with its " · " separator, which leaves the walk-in
        // label alone.
        QCOMPARE(sales[1]->subtitleLabel()->text(), kestrova::tr("home_walk_in"));
        QVERIFY(ut::findByText(sales[1], _money(12000)));
        // A sale without a status is shown as pending, not as completed and not with an empty
        // label.
        QVERIFY(ut::findByText(sales[1], kestrova::tr("home_st_pending")));
        QVERIFY(ut::findByText(sales[0], kestrova::tr("home_st_completed")));

        const auto top = rows("dashTop");
        QCOMPARE(top.size(), 2);
        // A variant name of its own takes the first line; quantity and revenue share the second.
        // The quantity arrives as the text "5" and is printed as a plain 5.
        QCOMPARE(top[0]->subtitleLabel()->text(),
                 "40 см\n5 " + kestrova::tr("home_pcs") + " · " + _money(60000));
        // The variant's name equal to the product's: one line; revenue that is no number: 0.
        QCOMPARE(top[1]->subtitleLabel()->text(), "2 " + kestrova::tr("home_pcs") + " · " + _money(0));
        Q_UNUSED(s);
    }

    // The date line: the day, the month's name and the year; the month's number, unpadded, where
    // the names do not come to twelve.
    void dateLine() {
        // Neither this test nor averageSale calls start(): both use static functions that take all
        // their input as arguments. Noon keeps the time well away from a change of date.
        const QDateTime march(QDate(2026, 3, 5), QTime(12, 0));
        QCOMPARE(DashboardScreen::dateLine(march, {"a", "b"}), QString("5 3 2026"));
        // Eleven names is the nearest miss: the list does have a third entry for March, yet the
        // number 3 is used because the list as a whole is not twelve long.
        QCOMPARE(DashboardScreen::dateLine(march, QString("1,2,3,4,5,6,7,8,9,10,11").split(',')),
                 QString("5 3 2026"));
        // The list counts from zero while QDate months count from one, so March, month 3, is entry
        // 2.
        QCOMPARE(DashboardScreen::dateLine(march, kestrova::tr("home_months").split(',')),
                 "5 " + kestrova::tr("home_months").split(',').at(2) + " 2026");
        QCOMPARE(DashboardScreen::dateLine(march),
                 DashboardScreen::dateLine(march, kestrova::tr("home_months").split(',')));
    }

    // QtTest pairs this table with averageSale() by its name and runs that function once for each
    // row.
    void averageSale_data() {
        QTest::addColumn<QJsonObject>("summary");
        QTest::addColumn<qint64>("average");
        // A missing count reads as zero, so the result is 0 and no division takes place, whatever
        // the revenue.
        QTest::newRow("none completed, revenue positive")
            << QJsonObject{{"today_revenue", 5000}} << qint64(0);
        // 10 / 4 is 2.5 and must become 3; cutting the fraction off, or rounding halves to the
        // even number, would give 2.
        QTest::newRow("rounded") << QJsonObject{{"today_revenue", 10}, {"completed_sales_count", 4}}
                                 << qint64(3);
        // The count "2.9" is cut to 2 before dividing, so 900 / 2 gives 450. Rounding it to 3
        // would give 300, and dividing by 2.9 would give about 310.
        QTest::newRow("numeric texts")
            << QJsonObject{{"today_revenue", "900"}, {"completed_sales_count", "2.9"}} << qint64(450);
        // A count below zero is treated like zero; plain division would show an average of -900.
        QTest::newRow("negative count")
            << QJsonObject{{"today_revenue", 900}, {"completed_sales_count", -1}} << qint64(0);
    }
    void averageSale() {
        QFETCH(QJsonObject, summary);
        QFETCH(qint64, average);
        QCOMPARE(DashboardScreen::averageSale(summary), average);
    }

    // Nothing completed: "0" without a unit; the same counts: no second line; no sold-out strip.
    void quietDay() {
        start();
        _f->app->server().script(
            "GET", "/organizations/me/dashboard",
            _f->answer(200,
                       QJsonObject{{"today_revenue", 5000}, {"completed_sales_count", 0}, {"today_sales", 0}},
                       -1));
        open();
        QVERIFY(ut::waitUntil([&] { return _f->find("dashContent"); }));
        // The plain "0" differs from _money(0), which top products use for a revenue that cannot
        // be read. The revenue of 5000 shows that the missing completed sales decide this and not
        // a lack of money.
        QCOMPARE(kpi("dashAverage")->value(), QString("0"));
        QVERIFY(kpi("dashCompleted")->second().isEmpty());
        // The answer has no sold_out_count at all, and a missing count hides the strip. The sales
        // and product lists are missing too and count as empty, which brings up the two texts
        // checked next.
        QVERIFY(!_f->find("dashSoldOut"));
        QCOMPARE(_f->text("dashEmptyText"), kestrova::tr("home_no_sales"));
        QVERIFY(ut::findByText(_f->win.get(), kestrova::tr("home_no_top")));
    }

    // The owner: the strip opens the stock tab, the new-sale button the till, a row the sale's
    // page, and the dashboard loads again when that page closes.
    void doorsOfTheOwner() {
        start();
        _f->app->server().script("GET", "/organizations/me/dashboard", _f->answer(200, _summary(), -1));
        QString opened;
        const DetailPageFactory before =
            registerDetailPage("sale", DetailPageFactory{"sale", [&opened](const QString& id) -> QWidget* {
                                                             opened = id;
                                                             auto* page = new QLabel("sale page");
                                                             page->setObjectName("salePage");
                                                             return page;
                                                         }});
        DashboardScreen* s = open();
        QVERIFY(ut::waitUntil([&] { return _f->find("dashContent"); }));
        QVERIFY(_f->press("dashSoldOut"));
        QCOMPARE(_f->text("dashSoldOut"), kestrova::tr("home_sold_out") + ": 2");
        QVERIFY(_f->press("dashNewSale"));
        // The keys come from the callback that open() hands to the screen, in the order of the
        // presses: the strip first, then the new-sale button.
        QCOMPARE(_f->openedTabs, (QStringList{"inventory", "till"}));

        // The count is taken before the row is tapped, so the reload is measured against it and
        // the number of earlier loads does not matter.
        const int loads = s->loadsEnded();
        // The row is passed as a lookup and not as a pointer, so it is found among the tiles shown
        // at that moment. value(1) gives null when there are fewer than two rows, where an index
        // would be out of range.
        QVERIFY(tap([&] { return rows("dashSale").value(1); }));
        QVERIFY(ut::waitUntil([&] { return _f->find("salePage"); }));
        // The second sale's id is the JSON number 42; the detail page must receive it as the text
        // "42", because its factory takes a string.
        QCOMPARE(opened, QString("42"));
        _f->nav->pop();
        QVERIFY(ut::waitUntil([&] { return s->loadsEnded() == loads + 1; }));
        registerDetailPage("sale", before);
    }

    // Without the sales and stock tabs: the rows and the strip answer nothing, no link text; no
    // till tab, no new-sale button.
    void doorsOfALimitedUser() {
        // The list holds only the analytics permission, so the inventory, till and sales tabs are
        // all out of this user's reach while the dashboard still loads.
        start(QJsonArray{"analytics"});
        _f->app->server().script("GET", "/organizations/me/dashboard", _f->answer(200, _summary(), -1));
        open();
        QVERIFY(ut::waitUntil([&] { return _f->find("dashContent"); }));
        // The strip is still shown to this user with its count; only its link is gone. The cast is
        // not checked at run time, so the null check covers a missing strip only.
        auto* strip = static_cast<DashSoldOut*>(_f->find("dashSoldOut"));
        QVERIFY(strip);
        QVERIFY(!strip->linked());
        QVERIFY(!_f->find("dashNewSale"));
        ut::click(strip);
        QVERIFY(tap([&] { return rows("dashSale").value(0); }));
        // Nothing is expected to happen, so there is no event to wait for. Settling gives a
        // wrongly opened tab or page the time to appear before its absence is checked.
        ut::settle();
        QVERIFY(_f->openedTabs.isEmpty());
        // A depth of 1 means that the dashboard is alone on the stack and the tapped row has
        // pushed no sale page.
        QCOMPARE(_f->nav->depth(), 1);
    }

    // The 30-second reload runs through the timing hook; it stops with the page.
    void reloadsEveryThirtySeconds() {
        start();
        DashboardScreen* s = open();
        // The first load has to be over before the counts are taken, or its own end could be
        // mistaken for the reload's.
        QVERIFY(ut::waitUntil([&] { return s->loadsEnded() == 1; }));
        QVERIFY(s->timer()->isActive());
        QCOMPARE(s->timer()->interval(), DashboardScreen::refreshMs);
        QVERIFY(!s->timer()->singleShot());
        const quint64 revision = s->summaryRevision();
        const int gets = int(_f->log("GET", "/organizations/me/dashboard").size());
        // fire() triggers the tick at once, so the test does not wait out the interval; the
        // interval itself was checked above.
        s->timer()->fire();
        QVERIFY(ut::waitUntil([&] { return s->loadsEnded() == 2; }));
        // One successful reload raises the revision by exactly one, even when the figures are the
        // same as before.
        QCOMPARE(s->summaryRevision(), revision + 1);
        QVERIFY(s->timer()->isActive());
        // The re-check of the cached answer goes out as well.
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        // Only a rise is required and not an exact number, since a single reload may send more
        // than one request for the summary. The log is read after nothing is in flight, so late
        // requests are included.
        QVERIFY(int(_f->log("GET", "/organizations/me/dashboard").size()) > gets);
        // A QPointer turns null when its object is destroyed, so it can be asked after the page is
        // gone. Only the window is reset here; settling lets deletions that were put off run
        // before the check.
        QPointer<DashTimer> timer = s->timer();
        _f->win.reset();
        ut::settle();
        QVERIFY(!timer);
    }

    // The summary of the development server from today's sales.
    void serverSummaryFromTodaysSales() {
        start();
        _f->app->server().withData([](dev::DevServer& d) {
            // The time is taken when the test runs, so t1 and t2 belong to today on whatever day
            // that is; t3 is fixed in 2020 and stays outside.
            const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
            d.collection("org1", "sales")
                .append(QJsonObject{{"id", "t1"},
                                    {"number", "5001"},
                                    {"status", "completed"},
                                    {"createdAt", now},
                                    {"total", 30000},
                                    {"items", QJsonArray{QJsonObject{{"variantId", "v1001"},
                                                                     {"productName", "Роза"},
                                                                     {"variantName", "40 см"},
                                                                     {"quantity", 2},
                                                                     {"total", 30000}}}}});
            d.collection("org1", "sales")
                .append(QJsonObject{{"id", "t2"},
                                    {"number", "5002"},
                                    {"status", "returned"},
                                    {"createdAt", now},
                                    {"total", 9000}});
            d.collection("org1", "sales")
                .append(QJsonObject{{"id", "t3"},
                                    {"number", "4001"},
                                    {"status", "completed"},
                                    {"createdAt", "2020-01-01T10:00:00.000Z"},
                                    {"total", 7000}});
        });
        const QJsonObject s = await(Api::instance().get("/organizations/me/dashboard")).toObject();
        // Revenue and the completed count take t1 alone: t2 was returned and t3 is not of today.
        // Today's sales count t1 and t2 whatever their status, hence 2.
        QCOMPARE(s.value("today_revenue").toDouble(), 30000.0);
        QCOMPARE(s.value("completed_sales_count").toInt(), 1);
        QCOMPARE(s.value("today_sales").toInt(), 2);
        const QJsonArray recent = s.value("recent_sales").toArray();
        // Recent sales are not limited to today or to completed ones, so all three are listed. t3
        // was appended last and has the oldest date, yet it comes first, so the list does not run
        // from the newest createdAt down.
        QCOMPARE(recent.size(), 3);
        QCOMPARE(recent.first().toObject().value("number").toString(), QString("4001"));
        // t1 is the only sale with items, so the top product and its quantity of 2 can come from
        // nowhere else.
        const QJsonObject top = s.value("top_products").toArray().first().toObject();
        QCOMPARE(top.value("productName").toString(), QString("Роза"));
        QCOMPARE(top.value("quantity").toDouble(), 2.0);
        QVERIFY(s.contains("sold_out_count") && s.contains("total_customers"));
    }

    // The demo's answers tell of the same day: the summary's figures of today are the analytics
    // overview's, the sales list holds those sales, the unread inquiries are the list's new ones,
    // and every variant the stock list marks low counts as low in the stock plan.
    void demoAnswersAgree() {
        start();
        _f->app->server().withData([](dev::DevServer& d) {
            // The ranges and the later till sale use fixed dates, so the development server's
            // clock is pinned to the end of that range, 10:00 UTC on 16 December. With the real
            // clock, "today" would be another day and the figures could not be compared.
            d.collection("", "dev_clock") =
                QJsonArray{QJsonObject{{"id", "now"}, {"at", "2026-12-16T10:00:00.000Z"}}};
            dev::useGeneratedSalesToday(d, "org1");
            return 0;
        });
        Api& api = Api::instance();
        const QJsonObject summary = await(api.get("/organizations/me/dashboard")).toObject();
        // The shop's day (Tashkent) began at 19:00 UTC.
        const QJsonObject today =
            await(api.get("/analytics/overview", QJsonObject{{"from", "2026-12-15T19:00:00.000Z"},
                                                             {"to", "2026-12-16T10:00:00.000Z"}}))
                .toObject();
        // Requires a busy day first; otherwise the comparisons below could pass with zero on both
        // sides.
        QVERIFY(today.value("orderCount").toInt() > 10);
        QCOMPARE(summary.value("today_revenue").toDouble(), today.value("revenue").toDouble());
        QCOMPARE(summary.value("today_sales").toInt(), today.value("orderCount").toInt());
        // The times are compared as texts, which works because ISO times in UTC with the same
        // layout sort in time order. A sale at exactly 19:00:00.000Z counts too: its text
        // continues after the shorter bound and therefore sorts above it.
        int listed = 0;
        for (const QJsonValue& v : await(api.get("/sales")).toObject().value("data").toArray())
            listed += v.toObject().value("createdAt").toString() >= "2026-12-15T19:00:00" ? 1 : 0;
        QCOMPARE(listed, summary.value("today_sales").toInt());

        // A sale of the till's joins both: the summary and the overview still agree.
        _f->app->server().withData([](dev::DevServer& d) {
            // The sale is at 09:30, inside the range that ends at 10:00, so it must raise both
            // answers. Outside that range the overview would leave it out and the two could no
            // longer be compared.
            d.collection("org1", "sales")
                .append(QJsonObject{
                    {"id", "till-1"},
                    {"number", "9001"},
                    {"status", "completed"},
                    {"createdAt", "2026-12-16T09:30:00.000Z"},
                    {"total", 30000},
                    {"items",
                     QJsonArray{QJsonObject{{"variantId", "v1001"}, {"quantity", 2}, {"total", 30000}}}}});
            return 0;
        });
        // The same paths were already read before the sale was added, so these requests pass false
        // as the last argument. An answer kept from before would lack the 30000 that the next
        // check expects.
        const QJsonObject after = await(api.get("/organizations/me/dashboard", {}, false)).toObject();
        const QJsonObject todayAfter = await(api.get("/analytics/overview",
                                                     QJsonObject{{"from", "2026-12-15T19:00:00.000Z"},
                                                                 {"to", "2026-12-16T10:00:00.000Z"}},
                                                     false))
                                           .toObject();
        QCOMPARE(after.value("today_revenue").toDouble(), summary.value("today_revenue").toDouble() + 30000);
        QCOMPARE(todayAfter.value("revenue").toDouble(), after.value("today_revenue").toDouble());
        QCOMPARE(todayAfter.value("orderCount").toInt(), after.value("today_sales").toInt());

        // The new inquiries are counted from the list itself and then held against the separate
        // counter. At least one is required, so that two zeros cannot pass as agreement.
        int fresh = 0;
        for (const QJsonValue& v : await(api.get("/inquiries")).toObject().value("data").toArray())
            fresh += v.toObject().value("status").toString() == "new" ? 1 : 0;
        QVERIFY(fresh > 0);
        QCOMPARE(await(api.get("/inquiries/unread-count")).toObject().value("count").toInt(), fresh);

        // Collects what the plan regards as low: below the reorder level, or with no stock left. A
        // missing stock value reads as 0 and so counts as low as well.
        QSet<QString> marked;
        for (const QJsonValue& v :
             await(api.get("/analytics/inventory-planning", QJsonObject{{"lookbackDays", 30}}))
                 .toObject()
                 .value("items")
                 .toArray())
            if (v.toObject().value("belowReorder").toBool() || v.toObject().value("stock").toDouble() <= 0)
                marked.insert(v.toObject().value("variantId").toString());
        const QJsonArray low =
            await(api.get("/inventory", QJsonObject{{"lowStock", "true"}, {"locationId", "loc1"}}))
                .toObject()
                .value("data")
                .toArray();
        // An empty list would let the loop below pass without checking anything.
        QVERIFY(!low.isEmpty());
        // The check goes one way only: each low variant of loc1 must be marked in the plan, while
        // the plan may mark others that this list does not hold. The variant's id is printed when
        // one is missing.
        for (const QJsonValue& v : low)
            QVERIFY2(marked.contains(v.toObject().value("variantId").toString()),
                     qPrintable(v.toObject().value("variantId").toString()));
    }

private:
    // Without an argument the fixture gets no permission list, which is how the owner's tests run;
    // passing a list limits the user to it.
    void start(const std::optional<QJsonArray>& permissions = std::nullopt) {
        _f = std::make_unique<DashFixture>();
        QVERIFY(_f->start(permissions));
    }
    DashboardScreen* open(int width = 600) {
        // The screen's callback keeps this plain pointer and writes the tab keys through it, so
        // the fixture has to stay alive for as long as the screen can call back.
        DashFixture* f = _f.get();
        return _f->show<DashboardScreen>(
            [f] { return new DashboardScreen([f](QString key) { f->openedTabs << key; }); }, width);
    }
    // The cast is not checked at run time, so the name must belong to a DashKpi. The callers wait
    // for dashContent first, because before that the tiles are not there to be found.
    DashKpi* kpi(const QString& name) const { return static_cast<DashKpi*>(_f->find(name)); }
    // Tiles of an earlier build can stay in the widget tree for a while after being replaced, so
    // hidden and discarded ones are left out; otherwise the row counts would include them. The
    // order is that of findChildren, and the tests rely on it when they pick rows by index.
    QList<ui::ListTile*> rows(const QString& name) const {
        QList<ui::ListTile*> out;
        for (ui::ListTile* t : _f->win->findChildren<ui::ListTile*>(name))
            if (t->isVisible() && !ui::isDiscarded(t)) out << t;
        return out;
    }

    std::unique_ptr<DashFixture> _f;
};

// The macro supplies main() with the application object that widgets need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDashScreen)
#include "tst_dash_screen.moc"
