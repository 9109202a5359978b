// The analytics customers and finance tabs over a generated year: the customers' figures,
// cohorts, segments, rating and churn; the finance figures, months, break-even and payment
// methods; and the finance tab of a shop that recorded no expenses. The tabs stand alone in a
// page stack and are given their answers as a finished load.

#include "Gallery.h"

#include <analytics/AnTab.h>
#include <analytics/charts/AnChart.h>
#include <analytics/tabs/CustomersTab.h>
#include <analytics/tabs/FinanceTab.h>
#include <core/Config.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace kestrova::gallery {

namespace {

namespace ant = kestrova::ui::testing;

// Builds fixed customers and finance answers and puts them straight into an analytics tab for the
// gallery screens registered at the end. A registration pairs a builder, which makes the tab
// inside a page stack, with a step that gets the window and hands the tab its answers. The figures
// come from loop counters and constants, with no clock or random source, so repeated runs give the
// same data. On wide windows the show step first waits for the tab's own load to end, because the
// answers have to go in last.
QJsonObject _cfCustomers() {
    QJsonArray cohorts;
    // m counts the cohorts from the oldest: 0 gives month 4, 8 gives month 12, and 9 wraps to
    // month 1, where the year becomes 2024 because the month is below 4.
    for (int m = 0; m < 12; ++m) {
        const int month = (m + 3) % 12 + 1; // April 2023 to March 2024
        QJsonObject row{{"cohort", QStringLiteral("%1-%2").arg(month >= 4 ? 2023 : 2024).arg(month, 2, 10, QChar('0'))},
                        {"size", 40 + (m * 17) % 31}};
        // A value is null once m + k passes 11, the index of the newest cohort: that cohort has no
        // values, and m = 10 has m1 alone. The oldest cohort gets 520 / 2 = 260 for m1, which ends
        // as 52, then 34.6 and 26.
        for (int k = 1; k <= 3; ++k)
            row.insert(QStringLiteral("m%1").arg(k),
                       m + k > 11 ? QJsonValue() : QJsonValue(std::round(520.0 / (k + 1) - m * 1.7) / 10.0 * 2));
        cohorts.append(row);
    }
    const QStringList names{"Малика Юсупова", "Дилшод Каримов", "Нодира Ахмедова", "Шахзод Рашидов",
                            "Гулнора Саидова", "Азиз Турсунов", "Севара Алиева"};
    QJsonObject rfm, counts;
    const QList<std::pair<const char*, int>> segments{
        {"champions", 42}, {"loyal", 118}, {"atRisk", 37}, {"newCustomers", 64}, {"hibernating", 29}};
    // n runs on across the segments while i restarts, so the fifteen rows get distinct ids, cu1 to
    // cu15, and steadily falling figures. The last row (n = 14) still has frequency 2 and monetary
    // 1'260'000; one more row would bring the frequency to 0. Row n = 6, the first of atRisk, has
    // a null name.
    int n = 0;
    for (const auto& [key, count] : segments) {
        QJsonArray list;
        for (int i = 0; i < 3; ++i, ++n)
            list.append(QJsonObject{{"customerId", QStringLiteral("cu%1").arg(n + 1)},
                                    {"name", n == 6 ? QJsonValue() : QJsonValue(names.at(n % names.size()))},
                                    {"phone", QStringLiteral("+998 90 12%1 45 67").arg(n % 10)},
                                    {"frequency", 30 - n * 2},
                                    {"recencyDays", 2 + n * 6},
                                    {"monetary", 9'800'000 - n * 610'000}});
        rfm.insert(key, list);
        // The counts are independent of the lists: champions counts 42 customers but lists three.
        counts.insert(key, count);
    }
    rfm.insert("counts", counts);
    QJsonArray churned;
    // Row 4 has neither id nor name, and even rows have no phone, so the tab meets nulls in these
    // fields. names is indexed without a modulo here, so the loop can't go past its seven entries.
    for (int i = 0; i < 6; ++i)
        churned.append(QJsonObject{{"customerId", i == 4 ? QJsonValue() : QJsonValue(QStringLiteral("cu%1").arg(20 + i))},
                                   {"name", i == 4 ? QJsonValue() : QJsonValue(names.at(i))},
                                   {"phone", i % 2 ? QJsonValue("+998 93 555 12 3" + QString::number(i)) : QJsonValue()},
                                   {"lastOrderAt", QStringLiteral("2024-0%1-1%2T16:30:00Z").arg(1 + i % 2).arg(i)},
                                   {"daysSince", 34 + i * 5},
                                   {"orderCount", 9 - i},
                                   {"totalSpent", 4'200'000 - i * 540'000}});
    // These figures are written by hand and hang together: avgPerCustomer is 38'600'000 / 47
    // rounded to thousands, and the funnel falls at each step from 2480 to 214.
    return QJsonObject{
        {"ltv", QJsonObject{{"avgLtv", 1'284'000},
                            {"newLtv", 186'000},
                            {"repeatLtv", 2'940'500},
                            {"repeatShare", 38.4},
                            {"cohorts", cohorts}}},
        {"churn", QJsonObject{{"churnedCount", 47},
                              {"valueAtRisk", 38'600'000},
                              {"avgPerCustomer", 821'000},
                              {"customers", churned}}},
        {"rfm", rfm},
        {"funnel", QJsonObject{{"total", 2480}, {"activePeriod", 1312}, {"repeatAll", 705}, {"loyal", 214}}},
        {"overview", QJsonObject{{"revenue", 91'245'000}, {"newCustomers", 73}, {"aov", 89'330}}},
    };
}

// Sums the months while making them, so the totals and the break-even come from the same numbers
// as the rows. Without expenses opex is 0, net profit equals gross profit and both break-even
// amounts stay null.
QJsonObject _cfFinance(bool expenses) {
    QJsonArray months;
    double revenue = 0, cogs = 0, opex = 0;
    for (int m = 0; m < 7; ++m) {
        const int month = (m + 8) % 12 + 1; // September to March
        // The sine moves the base by up to 12 percent either way, and March is raised by 1.6 on
        // top. Amounts are rounded before they are summed, so the totals match the rows exactly.
        const double r = std::round(64'000'000 * (1 + 0.12 * std::sin(m * 1.3)) * (month == 3 ? 1.6 : 1.0));
        const double c = std::round(r * 0.56);
        // m % 3 cycles through 9'400'000, 10'650'000 and 11'900'000, which makes 73'300'000 over
        // the seven months.
        const double o = expenses ? 9'400'000 + (m % 3) * 1'250'000 : 0;
        revenue += r;
        cogs += c;
        opex += o;
        months.append(QJsonObject{{"ym", QStringLiteral("%1-%2").arg(month >= 9 ? 2023 : 2024).arg(month, 2, 10, QChar('0'))},
                                  {"revenue", r},
                                  {"cogs", c},
                                  {"grossProfit", r - c},
                                  {"opex", o},
                                  {"netProfit", r - c - o}});
    }
    // The share of revenue left after the cost of goods, about 0.44 since that cost is 56 percent.
    // Revenue is above zero in each month, so the divisor can't be zero.
    const double cm = (revenue - cogs) / revenue;
    QJsonObject be{{"breakEvenMonthly", QJsonValue()},
                   {"breakEvenDaily", QJsonValue()},
                   {"avgMonthlyRevenue", std::round(revenue / 7)},
                   {"cmRatio", std::round(cm * 1000) / 10},
                   {"aboveBreakEven", false}};
    if (expenses) {
        // Average monthly opex over that share: 73'300'000 / 7 / 0.44 is about 23'800'000 a month,
        // or some 793'000 a day at 30 days a month. The average revenue lies well above it, so the
        // flag becomes true.
        const double monthly = std::round(opex / 7 / cm);
        be["breakEvenMonthly"] = monthly;
        be["breakEvenDaily"] = std::round(monthly / 30);
        be["aboveBreakEven"] = revenue / 7 >= monthly;
    }
    const double net = revenue - cogs - opex;
    // Two payment rows share the type qr and differ by name, so the type alone doesn't identify a
    // row.
    return QJsonObject{
        {"pnl", QJsonObject{{"totals", QJsonObject{{"revenue", revenue},
                                                   {"cogs", cogs},
                                                   {"grossProfit", revenue - cogs},
                                                   {"opex", opex},
                                                   {"netProfit", net},
                                                   {"marginPct", std::round(net / revenue * 1000) / 10}}},
                            {"months", months},
                            {"breakEven", be}}},
        {"pay", QJsonArray{QJsonObject{{"type", "cash"}, {"name", "Наличные"}, {"amount", 212'000'000}},
                           QJsonObject{{"type", "card"}, {"name", "Карта"}, {"amount", 141'500'000}},
                           QJsonObject{{"type", "qr"}, {"name", "Payme"}, {"amount", 58'300'000}},
                           QJsonObject{{"type", "transfer"}, {"name", "Перевод"}, {"amount", 21'000'000}},
                           QJsonObject{{"type", "qr"}, {"name", "Click"}, {"amount", 9'400'000}}}},
    };
}

// A tab alone in a page stack; the service is a closed local port, so a load it starts ends at
// once without answers.
template <class Tab> QWidget* _cfScreen() {
    // Comes before the route is made, so the address is already replaced when the factory below
    // builds the tab.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    return new ui::Navigator(new ui::AppRoute([] { return new Tab; }));
}

void _cfShow(QWidget* window, QJsonObject data) {
    ant::settle(5);
    auto* tab = window->findChild<AnTab*>();
    // Without a tab the step ends here and the window stays as it was built.
    if (!tab) return;
    // A desktop window loads once more after its first frame: let that end before the answers.
    if (tab->wide()) ant::waitUntil([tab] { return !tab->loading(); }, 8000);
    tab->showDataForTests(std::move(data));
    ant::settle(10);
}

// Each of the finance charts picked at a point of its own, then the answers shown again (a load's
// end): both picks stay.
void _cfShowPicked(QWidget* window) {
    _cfShow(window, _cfFinance(true));
    // The charts have no meta-object of their own: found by their C++ type.
    QList<AnChart*> charts;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (auto* chart = dynamic_cast<AnChart*>(w)) charts << chart;
    // Even charts are picked at 70 percent of their own plot width and odd ones at 30 percent, so
    // neighbours in the list get different points.
    for (int i = 0; i < charts.size(); ++i) {
        AnChart* chart = charts.at(i);
        const double width = chart->plot()->width();
        chart->pick(width * (i % 2 ? 0.3 : 0.7), width);
    }
    auto* tab = window->findChild<AnTab*>();
    // The second call builds equal data, so the picks are kept or lost by the showing itself and
    // not by changed figures.
    if (tab) tab->showDataForTests(_cfFinance(true));
    ant::settle(10);
}

// Namespace-scope objects are normally constructed before main, when no QApplication exists yet;
// the widget is therefore made inside a lambda and not passed in ready.
const Registration _cfCustomersYear(Screen{"analytics-customers-year",
                                           [] { return _cfScreen<CustomerAnalyticsTab>(); },
                                           [](QWidget* w) { _cfShow(w, _cfCustomers()); }, 3000});
const Registration _cfFinanceYear(Screen{"analytics-finance-year", [] { return _cfScreen<FinanceTab>(); },
                                         [](QWidget* w) { _cfShow(w, _cfFinance(true)); }, 2400});
const Registration _cfFinancePicked(Screen{"analytics-finance-picked", [] { return _cfScreen<FinanceTab>(); },
                                           _cfShowPicked, 2400});
// The one screen here with null break-even amounts.
const Registration _cfFinanceNoExpenses(Screen{"analytics-finance-no-expenses",
                                               [] { return _cfScreen<FinanceTab>(); },
                                               [](QWidget* w) { _cfShow(w, _cfFinance(false)); }, 2400});

} // namespace

} // namespace kestrova::gallery
