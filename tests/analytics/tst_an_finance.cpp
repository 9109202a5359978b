// The finance tab: month labels, the break-even's bars, presence and side, the payments fold and
// the sign colour as tables; then against the development server through the screen: the desktop
// period menu changing the window of both requests, the desktop layout over the demo with and
// without expenses, a failed "pnl" on the phone leaving the header usable, the phone body over a
// scripted answer, offline from the cache, and the server's profit and loss of the generated year.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnHelpers.h"
#include "analytics/AnRange.h"
#include "analytics/AnTabBars.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/Bars.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/FinancePc.h"
#include "analytics/tabs/FinanceTab.h"
#include "core/Api.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "shell/kit/Pill.h"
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

// The fixed clock of the server tests and the end of each expected window. Counting back from it,
// 90 days reach 16 December 2023 and 180 days reach 17 September 2023; the month counts below rest
// on this, so a new date changes them.
const QDateTime _now(QDate(2024, 3, 15), QTime(10, 0)); // Tashkent

// The amount is a QJsonValue rather than a double so that a row can carry its amount as a number
// or as text, the two forms the tests mix.
QJsonObject _pay(const char* type, const char* name, QJsonValue amount) {
    return QJsonObject{{"type", type}, {"name", name}, {"amount", amount}};
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function and every data row. The pure
// tests use none of the members; the others get a signed-in app from init(), call openAt() when
// they need the screen, and then work through _tab.
class TestAnFinance : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before everything else. tzset() makes the C library take up the TZ value just
    // written, so local dates in the tests are those of Tashkent whatever the machine's own zone.
    void initTestCase() {
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
    }

    // ---- pure ----

    void monthLabels_data() {
        // The label is the month's short name and the last two digits of the year, so "25-12"
        // reads like "2025-12". Without a month part the text comes back unchanged; a month part
        // that is no number counts as January.
        QTest::addColumn<QString>("ym");
        QTest::addColumn<QString>("label");
        QTest::newRow("yyyy-MM") << "2025-03" << "Mar 25";
        QTest::newRow("November") << "2023-11" << "Nov 23";
        QTest::newRow("a bare year") << "2025" << "2025";
        QTest::newRow("junk month") << "2025-xx" << "Jan 25";
        QTest::newRow("short year kept") << "25-12" << "Dec 25";
    }
    void monthLabels() {
        QFETCH(QString, ym);
        QFETCH(QString, label);
        // The expected labels are English text, and a pure test does not pass through
        // startSignedIn(), so the language is set here.
        setLanguage("en");
        QCOMPARE(monthLabel(ym), label);
    }

    // The break-even bars are shares of the larger value, not of the sum.
    void breakEvenBars() {
        // 50 / 100 gives 0.5 and 100 / 100 gives 1. As shares of the sum they would be a third and
        // two thirds.
        const QList<double> f = barFractions({BarItem{"current", {}, 50}, BarItem{"break-even", {}, 100}}, false);
        QCOMPARE(f, (QList<double>{0.5, 1.0}));
        // With both values 0 the larger one is 0 too; the result must be two empty bars, not the
        // outcome of a division by zero.
        QCOMPARE(barFractions({BarItem{"current", {}, 0}, BarItem{"break-even", {}, 0}}, false),
                 (QList<double>{0, 0}));
    }

    // "above" is compared only when a break-even is present, so its false in the last four rows is
    // just a filler.
    void breakEven_data() {
        QTest::addColumn<QJsonObject>("pnl");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("above");
        // Passing QJsonValue::Undefined leaves the key out of the object, while a default
        // QJsonValue() stores a JSON null. The rows use both, because an absent key and a null one
        // are separate cases.
        const auto be = [](QJsonValue monthly, QJsonValue above) {
            return QJsonObject{{"breakEven", QJsonObject{{"breakEvenMonthly", monthly}, {"aboveBreakEven", above}}}};
        };
        QTest::newRow("above") << be(100, true) << true << true;
        QTest::newRow("below") << be(100, false) << true << false;
        QTest::newRow("text true is below") << be(100, "true") << true << false;
        QTest::newRow("above absent") << be(100, QJsonValue::Undefined) << true << false;
        // A null monthly figure means there is no break-even at all, even though aboveBreakEven is
        // true beside it.
        QTest::newRow("monthly null") << be(QJsonValue(), true) << false << false;
        QTest::newRow("monthly absent")
            << QJsonObject{{"breakEven", QJsonObject{{"aboveBreakEven", true}}}} << false << false;
        QTest::newRow("no break-even") << QJsonObject{} << false << false;
        QTest::newRow("not an object") << QJsonObject{{"breakEven", "yes"}} << false << false;
    }
    void breakEven() {
        QFETCH(QJsonObject, pnl);
        QFETCH(bool, present);
        QFETCH(bool, above);
        const std::optional<QJsonObject> be = breakEvenOf(pnl);
        QCOMPARE(be.has_value(), present);
        // The optional may be read only when it holds a value; for the rows without a break-even
        // the presence check above is the whole test.
        if (be) QCOMPARE(aboveBreakEven(*be), above);
    }

    // Up to four methods stay as they are; from five on, the first three stay and the rest become
    // one row holding their sum. Five methods give 4 + 5 = 9, seven give 4 + 5 + 6 + 7 = 22.
    void paymentsFold_data() {
        QTest::addColumn<int>("methods");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<double>("last");
        QTest::newRow("four stay") << 4 << QStringList{"1", "2", "3", "4"} << 4.0;
        QTest::newRow("five fold") << 5 << QStringList{"1", "2", "3", "Others"} << 9.0;
        QTest::newRow("seven fold") << 7 << QStringList{"1", "2", "3", "Others"} << 22.0;
        QTest::newRow("none") << 0 << QStringList{} << 0.0;
    }
    void paymentsFold() {
        QFETCH(int, methods);
        QFETCH(QStringList, names);
        QFETCH(double, last);
        setLanguage("en");
        QList<QJsonObject> in;
        // Method i has the name and the amount i, odd ones as numbers and even ones as text. The
        // fold of five thus adds the text "4" to the number 5, and reaches 9 only if text amounts
        // are read as numbers.
        for (int i = 1; i <= methods; ++i)
            in << _pay("qr", qPrintable(QString::number(i)), i % 2 ? QJsonValue(i) : QJsonValue(QString::number(i)));
        const QList<QJsonObject> out = financePayments(in);
        QStringList got;
        for (const QJsonObject& row : out)
            got << paymentLabel(row);
        QCOMPARE(got, names);
        // last() must not be called on an empty list, which is what the "none" row yields.
        if (!out.isEmpty()) QCOMPARE(asNum(out.last().value("amount")), last);
    }

    // Cash is shown by its translated type and its stored name is ignored, whereas a QR payment
    // goes by its name. A row with neither a name nor such a type gives an empty label.
    void labels() {
        setLanguage("en");
        QCOMPARE(paymentLabel(_pay("cash", "Naqd", 1)), QString("Cash"));
        QCOMPARE(paymentLabel(_pay("qr", "Payme", 1)), QString("Payme"));
        QCOMPARE(paymentLabel(QJsonObject{{"type", "click"}}), QString());
    }

    // Zero belongs to the good side; only a value below it turns bad.
    void signColours() {
        QCOMPARE(signColor(0), analyticsColors().good);
        QCOMPARE(signColor(-0.5), analyticsColors().bad);
        QCOMPARE(signColor(10), analyticsColors().good);
    }

    // ---- against the development server ----

    void init() {
        // The names must match the test functions exactly. A pure test missing from this list
        // still runs, but starts the server and signs in first.
        static const QStringList pure{"monthLabels", "breakEvenBars", "breakEven", "paymentsFold", "labels",
                                      "signColours"};
        if (pure.contains(QString::fromUtf8(QTest::currentTestFunction()))) return;
        // A failed check in init() makes Qt Test skip the test function, so no server test runs
        // without its app.
        QVERIFY(testing::startSignedIn(_app, _plugins, _now));
    }

    // The window goes first, so that its widgets are destroyed while the app and the doubles they
    // work with still stand. This also runs after the pure tests, when nothing was started.
    void cleanup() {
        _win.reset();
        testing::stopSignedIn(_app, _plugins);
    }

    // The period menu changes the window of both requests; the label follows.
    void periodMenu() {
        openAt(1200);
        // The "pay" entry shows that the payments answer has arrived too, so both requests are in
        // the server's log before their queries are compared.
        QVERIFY(t::waitUntil([&] { return menu() && _tab->data().contains("pay"); }));
        QCOMPARE(menu()->button()->text(), QString("Period: 6 mo"));
        QCOMPARE(lastQuery("/analytics/pnl"), lastDays(180, {}, _now));
        QCOMPARE(lastQuery("/analytics/payment-methods"), lastDays(180, {}, _now));
        // Taken before the choice, so that the wait below can tell the load it causes from the
        // earlier ones.
        const int loads = _tab->reloads();
        choose("3 mo");
        QVERIFY(t::waitUntil([&] { return _tab->days() == 90 && _tab->reloads() == loads + 1; }));
        QCOMPARE(lastQuery("/analytics/pnl"), lastDays(90, {}, _now));
        QCOMPARE(lastQuery("/analytics/payment-methods"), lastDays(90, {}, _now));
        // menu() is looked up again at every poll, so the check holds even if the change replaces
        // the menu widget.
        QVERIFY(t::waitUntil([&] { return menu() && menu()->button()->text() == "Period: 3 mo"; }));
    }

    // The demo without expenses: the no-expenses card, no pill; with an expense of the window the
    // facts and the pill; the payments fold beyond four; the monthly table after the figures.
    void desktopOverTheDemo() {
        openAt(1200);
        QVERIFY(t::waitUntil([&] { return _tab->data().contains("pay") && !_tab->loading(); }));
        QVERIFY(t::waitUntil([&] { return t::findByName(_tab, "anFinancePc"); }));
        QWidget* be = t::findByName(_tab, "anBreakEvenPc");
        QVERIFY(t::findByText(be, "No expenses in this period: record them under Expenses"));
        QVERIFY(!t::findByName(_tab, "anBreakEvenPill"));
        auto* table = t::findByName<AnTable>(_tab, "anPnlTable");
        QVERIFY(table);
        // The default window of 180 days starts on 17 September, and a month that is only partly
        // inside still gets its row: September to March makes seven.
        QCOMPARE(table->rowCount(), 7); // September to March
        // Both positions are mapped to the tab because a widget's own y() counts from its direct
        // parent, and the two need not share one.
        QVERIFY(t::findByName(_tab, "anFinancePc")->mapTo(_tab, QPoint()).y() < table->mapTo(_tab, QPoint()).y());
        QVERIFY(t::findByName(_tab, "anCashFlowChart"));
        QVERIFY(!t::findByText(_tab, "Profit and loss")); // the phone's sections stay away

        // An expense recorded as staff would; the write makes the cached answers old.
        await(Api::instance().post("/expenses", QJsonObject{{"type", "expense"}, {"date", "2024-03-02"},
                                                            {"category", "Rent"}, {"amount", 1'000'000}}));
        // The amounts add up to 100, so each share reads directly as a percentage. Five methods
        // fold to three and "Others", which holds 6 and the text "4", hence the 10% at the end.
        _app->server().script("GET", "/analytics/payment-methods",
                              testing::answer(200, QJsonArray{_pay("cash", "", 50), _pay("card", "", 30), _pay("qr", "Payme", 10),
                                                      _pay("transfer", "", 6), _pay("qr", "Click", "4")}));
        await(_tab->reload());
        // The awaited reload brings the data, but the widgets may be built a little later, so the
        // pill is waited for and not looked up at once.
        QVERIFY(t::waitUntil([&] { return t::findByName(_tab, "anBreakEvenPill"); }));
        QCOMPARE(t::findByName<Pill>(_tab, "anBreakEvenPill")->tone(), Tone::success);
        QStringList legend;
        for (QWidget* w : t::findByName(_tab, "anPaymentsPc")->findChildren<QWidget*>("anPaymentPcName"))
            legend << t::textOf(w);
        QCOMPARE(legend, (QStringList{"Cash", "Card", "Payme", "Others"}));
        QStringList shares;
        for (QWidget* w : t::findByName(_tab, "anPaymentsPc")->findChildren<QWidget*>("anPaymentPcShare"))
            shares << t::textOf(w);
        QCOMPARE(shares, (QStringList{"50%", "30%", "10%", "10%"}));
    }

    // On the phone a failed "pnl" shows the error under a usable header; a choice there loads again.
    void phoneFailureKeepsTheHeader() {
        _app->server().script("GET", "/analytics/pnl", testing::answer(500, QJsonObject{{"message", "P&L is down"}}, 0, 1));
        openAt(800);
        QVERIFY(t::waitUntil([&] { return t::findByText(_tab, "P&L is down"); }));
        QVERIFY(_tab->data().isEmpty());
        QVERIFY(t::findByName(_tab, "anLocationPicker"));
        // The failed load is already counted here; the choice of "Year" must add exactly one more.
        const int loads = _tab->reloads();
        QVERIFY(tapChip("Year"));
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 1 && !_tab->data().isEmpty(); }));
        QCOMPARE(lastQuery("/analytics/pnl"), lastDays(365, {}, _now));
        QVERIFY(chip("Year")->isSelected());
        QVERIFY(t::waitUntil([&] { return t::findByText(_tab, "Profit and loss"); }));
    }

    // The phone body over a scripted answer: a net of 0 is green, the break-even with its bars, the
    // opex in amber.
    void phoneBody() {
        // Numbers and texts are mixed on purpose, and the months agree with the totals: revenue
        // 100 + 200 = 300, opex 70 + 50 = 120, net -20 + 20 = 0. The entry "junk" is no object and
        // must drop out of the table and the chart.
        const QJsonObject pnl{
            {"totals", QJsonObject{{"revenue", 300}, {"grossProfit", "120"}, {"opex", 120}, {"netProfit", 0}}},
            {"months", QJsonArray{QJsonObject{{"ym", "2024-02"}, {"revenue", 100}, {"netProfit", -20}, {"opex", 70}},
                                  QJsonObject{{"ym", "2024-03"}, {"revenue", "200"}, {"netProfit", 20}, {"opex", 50}},
                                  "junk"}},
            {"breakEven", QJsonObject{{"breakEvenMonthly", 100}, {"breakEvenDaily", 3}, {"avgMonthlyRevenue", 50},
                                      {"cmRatio", 40}, {"aboveBreakEven", "true"}}}};
        _app->server().script("GET", "/analytics/pnl", testing::answer(200, pnl));
        openAt(800);
        QVERIFY(t::waitUntil([&] { return t::findByName(_tab, "anPnlTable"); }));
        auto* table = t::findByName<AnTable>(_tab, "anPnlTable");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->shownTexts(0).first(), QString("Feb 24"));
        auto* chart = t::findByName<AnChart>(_tab, "anPnlChart");
        QVERIFY(chart);
        QCOMPARE(chart->chart().labels, (QStringList{"Feb 24", "Mar 24"}));
        // The second series is the net profit; its last value is the 20 of March.
        QCOMPARE(chart->chart().series.at(1).values.last(), std::optional<double>(20));
        // No month has been picked, so the caption describes the last one.
        QVERIFY(chart->captionText().startsWith("Mar 24 · Revenue "));
        QVERIFY(t::findByText(_tab, "Net margin: 0%"));
        QVERIFY(t::findByText(_tab, "Below break-even")); // the text "true" is no JSON true
        auto* bars = t::findByName<Bars>(_tab, "anBreakEvenBars");
        QVERIFY(bars);
        // The average monthly revenue of 50 against a break-even of 100: the larger value fills
        // its bar and the other takes half.
        QCOMPARE(bars->fractions(), (QList<double>{0.5, 1.0}));
        QVERIFY(t::findByText(_tab, "40%"));
        // The net profit of 0 in green.
        bool green = false;
        // The text of a zero amount can occur in several places and in other colours, so all
        // matches are searched and one label in the good colour is enough.
        for (QWidget* w : t::findAllByText(_tab, formatMoney(0, Session::instance().currency())))
            if (auto* l = dynamic_cast<ui::Label*>(w); l && l->color() == analyticsColors().good) green = true;
        QVERIFY(green);
    }

    // Offline: the tab from the cache of its last load.
    void offlineFromTheCache() {
        openAt(800);
        QVERIFY(t::waitUntil([&] { return t::findByText(_tab, "Profit and loss"); }));
        // The server may stop only after a complete load, since that load is what fills the cache
        // the next reload has to live on.
        _app->server().stop();
        await(_tab->reload());
        QVERIFY(_tab->data().contains("pnl"));
        QVERIFY(!_tab->error());
        QVERIFY(t::waitUntil([&] { return t::findByText(_tab, "Profit and loss"); }));
    }

    // The generated year: months of the window with cost of goods, expenses from the shop's records
    // at the point of sale asked, net and totals; a null break-even without expenses.
    void devServerPnl() {
        const QString org = Session::instance().orgId();
        // The window opens on 16 December, so December is a partial month yet still has a row of
        // its own.
        const QJsonObject range = lastDays(90, {}, _now);
        QJsonObject pnl = await(Api::instance().get("/analytics/pnl", range, false)).toObject();
        QJsonArray months = pnl.value("months").toArray();
        QCOMPARE(months.size(), 4); // December to March
        QCOMPARE(months.first().toObject().value("ym").toString(), QString("2023-12"));
        double revenue = 0;
        for (const QJsonValue& v : months) {
            const QJsonObject m = v.toObject();
            // Strictly between 0 and the revenue: every month must have sales, a cost of goods and
            // a gross profit above zero.
            QVERIFY(m.value("cogs").toDouble() > 0 && m.value("cogs").toDouble() < m.value("revenue").toDouble());
            QCOMPARE(m.value("grossProfit").toDouble(), m.value("revenue").toDouble() - m.value("cogs").toDouble());
            revenue += m.value("revenue").toDouble();
        }
        QCOMPARE(pnl.value("totals").toObject().value("revenue").toDouble(), revenue);
        // The overview of the same window is a second source for the revenue, so the two routes
        // have to agree on which sales they count.
        const QJsonObject overview = await(Api::instance().get("/analytics/overview", range, false)).toObject();
        QCOMPARE(revenue, overview.value("revenue").toDouble());
        QVERIFY(pnl.value("breakEven").toObject().value("breakEvenMonthly").isNull());

        // Two of the four records count: e1 with 500000 and e2 with 200000, together 700000. e3 is
        // an income and e4 lies before the window. The array is bound by reference because
        // QJsonArray is a value type, and appending to a copy would leave the server's data as it
        // was.
        _app->server().withData([org](dev::DevServer& s) {
            QJsonArray& e = s.collection(org, "expenses");
            e.append(QJsonObject{{"id", "e1"}, {"type", "expense"}, {"date", "2024-03-02"}, {"amount", 500000},
                                 {"locationId", "loc1"}});
            e.append(QJsonObject{{"id", "e2"}, {"type", "expense"}, {"date", "2024-03-03"}, {"amount", 200000},
                                 {"locationId", QJsonValue()}});
            e.append(QJsonObject{{"id", "e3"}, {"type", "income"}, {"date", "2024-03-04"}, {"amount", 900000}});
            e.append(QJsonObject{{"id", "e4"}, {"type", "expense"}, {"date", "2023-01-04"}, {"amount", 900000}});
            return 0;
        });
        pnl = await(Api::instance().get("/analytics/pnl", range, false)).toObject();
        // Both counted expenses are dated in March, the last month of the window, so this one
        // month carries the whole opex of the totals.
        const QJsonObject march = pnl.value("months").toArray().last().toObject();
        QCOMPARE(march.value("opex").toDouble(), 700000.0);
        QCOMPARE(march.value("netProfit").toDouble(), march.value("grossProfit").toDouble() - 700000);
        QCOMPARE(pnl.value("totals").toObject().value("opex").toDouble(), 700000.0);
        const QJsonObject be = pnl.value("breakEven").toObject();
        QVERIFY(be.value("breakEvenMonthly").toDouble() > 0);
        QVERIFY(be.value("aboveBreakEven").isBool());
        // Asked for loc1 alone, only e1 remains; e2 has a null location and belongs to no single
        // point of sale. The revenue must be strictly smaller, which shows that the location
        // narrows the sales as well.
        const QJsonObject atLoc1 =
            await(Api::instance().get("/analytics/pnl", lastDays(90, "loc1", _now), false)).toObject();
        QCOMPARE(atLoc1.value("totals").toObject().value("opex").toDouble(), 500000.0);
        QVERIFY(atLoc1.value("totals").toObject().value("revenue").toDouble() < revenue);
    }

private:
    // Opens the analytics screen in a window of the given width and leaves _screen and _tab set.
    // Tests use 1200 for the desktop layout and 800 for the phone's; it returns once the tab has
    // finished loading.
    void openAt(int width) {
        _win = std::make_unique<t::TestWindow>(width, 800);
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            // Index 6 is the finance tab. It is chosen before the screen is handed to the
            // navigator, so the screen comes up on it.
            _screen->setIndex(6);
            return _screen.data();
        }));
        _win->setContent(_nav);
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible() && _screen->tab(6); }));
        _tab = dynamic_cast<FinanceTab*>(_screen->tab(6));
        QVERIFY(_tab);
        // From a width of 1000 on, the tab must also report the wide layout; otherwise a test
        // could look for desktop widgets, or count loads, while it is still in the phone's.
        QVERIFY(t::waitUntil([&] { return !_tab->loading() && (width < 1000 || _tab->wide()); }));
        QVERIFY(t::waitUntil([&] { return !_tab->loading(); }));
    }

    // Null until the screen has a tab row, and also when the period control there is not a
    // PeriodMenu; callers therefore wait for it or check it first.
    PeriodMenu* menu() const {
        return _screen && _screen->tabRow() ? dynamic_cast<PeriodMenu*>(_screen->tabRow()->period()) : nullptr;
    }

    void choose(const QString& label) {
        QVERIFY(menu());
        t::click(menu()->button());
        QWidget* item = nullptr;
        QVERIFY(t::waitUntil([&] {
            // The open menu's items lie in the window but outside the tab row, so a match inside
            // the row is passed over; clicking that would not choose anything from the menu.
            for (QWidget* w : t::findAllByText(_win.get(), label))
                if (!_screen->tabRow()->isAncestorOf(w)) item = w;
            return item != nullptr;
        }));
        t::click(item);
    }

    // Scrolls the page so that `w` stands near the top, as a user would.
    void reveal(QWidget* view) {
        QScrollBar* bar = _tab->scroll()->verticalScrollBar();
        // settle() lets pending events run, and a rebuild among them can delete the widget; the
        // QPointer then turns null instead of dangling.
        QPointer<QWidget> w(view);
        // The page lays itself out after a build; scroll once its height is known.
        for (int i = 0; i < 5; ++i) {
            t::settle();
            if (!w) return; // rebuilt meanwhile
            const int y = w->mapTo(_tab->scroll()->viewport(), QPoint()).y();
            if (y >= 0 && y + w->height() <= _tab->scroll()->viewport()->height()) return;
            // Puts the widget 40 pixels below the top edge: at y = 900 with the bar at 0, the bar
            // goes to 860 and the widget to y = 40. The bar limits the value to its current range,
            // so while the page is still growing a further round may be needed.
            bar->setValue(bar->value() + y - 40);
        }
    }

    // Brings the chip into view first, as a user would scroll to it.
    bool tapChip(const QString& label) {
        // Scrolling runs events that may rebuild the header, so the chip is looked up again before
        // the click, and the whole is tried up to three times.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (ui::Chip* c = chip(label)) reveal(c);
            if (ui::Chip* c = chip(label); c && t::click(c)) return true;
        }
        return false;
    }

    ui::Chip* chip(const QString& label) const {
        // After a rebuild a discarded chip with the same text can still be among the children; it
        // is skipped so that the one returned is the one in use.
        for (auto* b : _tab->findChildren<QAbstractButton*>("anChip"))
            if (auto* c = dynamic_cast<ui::Chip*>(b); c && c->text() == label && !ui::isDiscarded(c)) return c;
        return nullptr;
    }

    QJsonObject lastQuery(const QString& route) const { return testing::lastQuery(_app->server(), route); }

    // Members are destroyed in reverse order, so the window also goes before the doubles and the
    // app if cleanup() has not released them.
    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    // A QPointer, because the window's content owns the screen; it becomes null by itself when the
    // screen is deleted.
    QPointer<AnalyticsScreen> _screen;
    // A plain pointer into the screen, valid only while _win lives; openAt() sets it anew for each
    // window.
    FinanceTab* _tab = nullptr;
};

} // namespace kestrova

// The class with Q_OBJECT is declared in a .cpp, so the moc file has to be included after it, or
// its meta-object code would be missing at link time.
QTEST_MAIN(kestrova::TestAnFinance)
#include "tst_an_finance.moc"
