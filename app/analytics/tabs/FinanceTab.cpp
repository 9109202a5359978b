// The finance tab: its requests, period controls and both bodies. Every figure reads leniently:
// a missing answer or field shows a zero money text, a missing "breakEven" or a null
// "breakEvenMonthly" only the no-expenses line.

#include "analytics/tabs/FinanceTab.h"

#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/Bars.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/FinancePc.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Labels.h"
#include "ui/Responsive.h"

#include <QBoxLayout>

#include <algorithm>

namespace kestrova {

namespace {

QString _finTabSent(const QJsonValue& v, const QString& absent) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return absent;
}

// A month without "ym" yields an empty string here, so the row or chart point is still built and
// only its label lacks a source.
QString _finTabYm(const QJsonObject& month) {
    return _finTabSent(month.value(QStringLiteral("ym")), {});
}

// Builds the coloured money cells of the monthly table, which plain text cells cannot give.
// Wrapping is off so that an amount stays on one line.
ui::Label* _finTabMoney(double value, const QColor& color, int weight) {
    auto* label =
        new ui::Label(formatMoney(value, Session::instance().currency()), TextStyle{14, 20, weight, color, {}});
    label->setWordWrap(false);
    return label;
}

} // namespace

FinanceTab::FinanceTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_finance"));
}

// The numbers are days and become `_days` as they stand; the initial 180 matches the six-month
// choice. The desktop menu and the phone chips both read this list, so they offer the same
// periods.
QList<AnOption> FinanceTab::_periods() {
    return {
        {90, kestrova::tr("an_p_3m")}, {180, kestrova::tr("an_p_6m")}, {365, kestrova::tr("an_p_1y_short")}};
}

// The field is written before the reload because requests() reads it; the other way round, a load
// could still ask for the previous window. The value is not compared with the current one, so
// choosing the same period loads again.
void FinanceTab::setDays(int days) {
    _days = days;
    spawn(reload(), QStringLiteral("analytics load"));
}

// Same order as in setDays(): the new location must be in place before requests() is built from
// it.
void FinanceTab::setLocation(const QString& locationId) {
    _locationId = locationId;
    spawn(reload(), QStringLiteral("analytics load"));
}

// The width is part of what is asked for, which goes with followsWide() being true: only the
// desktop body reads the "pay" rows. The clock is read on each call, so a later reload works from
// the time it is made.
AnRequests FinanceTab::requests() const {
    return financeRequests(_days, _locationId, wide(), Clock::now());
}

QWidget* FinanceTab::pcPeriod() {
    return daysPeriodMenu(_periods(), _days, [this](int days) { setDays(days); });
}

void FinanceTab::buildTab() {
    // The location picker heads both layouts. The period chips join it only off the desktop, where
    // pcPeriod() already offers the same choices.
    QList<QWidget*> header{locationPicker(_locationId, [this](const QString& id) { setLocation(id); })};
    if (!ui::isPc(this))
        header << chipRow(_periods(), _days, [this](const QVariant& v) { setDays(v.toInt()); });
    // The body goes in as a function, not as finished widgets, so data() is read when the body is
    // built and not when the page is set up.
    page([this] { return _body(); }, header);
}

QList<QWidget*> FinanceTab::_body() {
    // An absent answer becomes an empty object, so the code below needs no separate check: each
    // lookup simply finds nothing.
    const QJsonObject pnl = asMap(data().value(QStringLiteral("pnl"))).value_or(QJsonObject());
    if (!ui::isPc(this)) return _phone(pnl);
    // The address of the kept pointer is passed so that financePc can reuse the chart of the last
    // build and store a new one. The monthly table is added only when there are months; expenses
    // stay uncoloured here.
    QList<QWidget*> views = financePc(pnl, asList(data().value(QStringLiteral("pay"))), &_cashFlowChart);
    const QList<QJsonObject> months = asList(pnl.value(QStringLiteral("months")));
    if (!months.isEmpty()) views << _monthly(months, false);
    return views;
}

QList<QWidget*> FinanceTab::_phone(const QJsonObject& pnl) {
    const QJsonObject totals = asMap(pnl.value(QStringLiteral("totals"))).value_or(QJsonObject());
    const QList<QJsonObject> months = asList(pnl.value(QStringLiteral("months")));
    const auto total = [&totals](const char* key) { return totals.value(QString::fromUtf8(key)); };
    QList<QWidget*> views;
    views << sectionTitle(kestrova::tr("an_pnl_title"));
    // The number serves only to pick the colour; the text below is made from the value as sent.
    // Exactly 0 counts as green.
    const double net = asNum(total("netProfit"));
    views << kpiGrid(
        {new Kpi(kestrova::tr("an_kpi_revenue"), money(total("revenue"))),
         new Kpi(kestrova::tr("an_gross_profit"), money(total("grossProfit")), {}, false, {},
                 kestrova::tr("an_kpi_revenue") + QStringLiteral(" - ") + kestrova::tr("an_cogs")),
         new Kpi(kestrova::tr("an_opex"), money(total("opex")), {}, false, analyticsColors().warn),
         new Kpi(kestrova::tr("an_net_profit"), money(total("netProfit")), {}, false, signColor(net),
                 kestrova::tr("an_net_margin") + QStringLiteral(": ") +
                     _finTabSent(total("marginPct"), QStringLiteral("0")) + QLatin1Char('%'))},
        4, 120);

    // Without months one line replaces both the chart and the table, but the break-even section
    // below is still built, as it depends on its own object.
    if (months.isEmpty()) {
        views << new AnCard({}, nullptr, emptyLine(kestrova::tr("an_empty_period")));
    } else {
        AnChartConfig c;
        c.kind = ChartKind::columns;
        c.height = 240;
        c.showLegend = true;
        c.axisLabel = shortNum;
        ChartSeries revenue{kestrova::tr("an_kpi_revenue"), {}, tinted(analyticsColors().accent, 0.35), false, false};
        ChartSeries profit{kestrova::tr("an_net_profit"), {}, analyticsColors().accent, false, false};
        // Each month adds one label and one value to both series, so one index means the same
        // month in the labels, the columns and the caption.
        for (const QJsonObject& m : months) {
            c.labels << monthLabel(_finTabYm(m));
            revenue.values << asNum(m.value(QStringLiteral("revenue")));
            profit.values << asNum(m.value(QStringLiteral("netProfit")));
        }
        // The series are copied into the config here, so this has to follow the loop that fills
        // them.
        c.series = {revenue, profit};
        // The months are captured by value because the chart calls this after the function has
        // returned. The index is clamped: with three months, -1 reads the first and 5 the last.
        // The upper bound cannot fall below 0, as this branch has at least one month.
        c.caption = [months](int i) {
            const QJsonObject& m = months.at(std::clamp<qsizetype>(i, 0, months.size() - 1));
            return monthLabel(_finTabYm(m)) + QStringLiteral(" · ") + kestrova::tr("an_kpi_revenue") +
                   QLatin1Char(' ') + money(m.value(QStringLiteral("revenue"))) + QStringLiteral(" · ") +
                   kestrova::tr("an_net_profit") + QLatin1Char(' ') + money(m.value(QStringLiteral("netProfit")));
        };
        // The config is moved away here and must not be read afterwards. The name is set on each
        // build, since the chart may be a new one.
        AnChart* chart = keptChart(_pnlChart, std::move(c));
        chart->setObjectName(QStringLiteral("anPnlChart"));
        views << new AnCard({}, nullptr, chart);
        views << _monthly(months, true);
    }

    views << sectionTitle(kestrova::tr("an_be_title"), kestrova::tr("an_be_help"));
    const std::optional<QJsonObject> be = breakEvenOf(pnl);
    // Returning early ends the page with the no-expenses line; everything below may then
    // dereference `be` without checking.
    if (!be) {
        views << new AnCard({}, nullptr, emptyLine(kestrova::tr("an_be_no_opex")));
        return views;
    }
    const auto field = [&be](const char* key) { return be->value(QString::fromUtf8(key)); };
    // The ratio is printed as sent with a percent sign, not multiplied by 100: 40 reads "40%", and
    // a missing one "0%".
    views << kpiGrid({new Kpi(kestrova::tr("an_be_cm"), _finTabSent(field("cmRatio"), QStringLiteral("0")) + QLatin1Char('%')),
                      new Kpi(kestrova::tr("an_be_monthly"), money(field("breakEvenMonthly"))),
                      new Kpi(kestrova::tr("an_be_daily"), money(field("breakEvenDaily"))),
                      new Kpi(kestrova::tr("an_be_current"), money(field("avgMonthlyRevenue")), {}, false,
                              analyticsColors().accent)},
                     4);
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // Anything but a JSON true, a missing flag included, shows the "below" badge in the bad
    // colour.
    const bool above = aboveBreakEven(*be);
    QWidget* mark = badge(kestrova::tr(above ? "an_be_above" : "an_be_below"),
                          above ? analyticsColors().good : analyticsColors().bad);
    mark->setObjectName(QStringLiteral("anBreakEvenBadge"));
    // Left alignment keeps the badge at its own width; without it the column would stretch it
    // across the card.
    col->addWidget(mark, 0, Qt::AlignLeft);
    auto* bars = new Bars({BarItem{kestrova::tr("an_be_current"), money(field("avgMonthlyRevenue")),
                                   asNum(field("avgMonthlyRevenue"))},
                           BarItem{kestrova::tr("an_be_monthly"), money(field("breakEvenMonthly")),
                                   asNum(field("breakEvenMonthly"))}});
    bars->setObjectName(QStringLiteral("anBreakEvenBars"));
    col->addWidget(bars);
    views << new AnCard({}, nullptr, box);
    return views;
}

// Builds one table row per month for both layouts. Callers pass a non-empty list, having dealt
// with the empty case themselves.
QWidget* FinanceTab::_monthly(const QList<QJsonObject>& months, bool amberOpex) {
    const QString currency = Session::instance().currency();
    QList<AnRow> rows;
    for (const QJsonObject& m : months) {
        const auto num = [&m](const char* key) { return asNum(m.value(QString::fromUtf8(key))); };
        const double net = num("netProfit");
        AnRow row;
        // The cells must keep the order of the headings given to the table below. Net profit is a
        // coloured label in both layouts, expenses only with `amberOpex`.
        row.cells = {AnCell(monthLabel(_finTabYm(m))), AnCell(formatMoney(num("revenue"), currency)),
                     AnCell(formatMoney(num("cogs"), currency)), AnCell(formatMoney(num("grossProfit"), currency)),
                     amberOpex ? AnCell(_finTabMoney(num("opex"), analyticsColors().warn, 400))
                               : AnCell(formatMoney(num("opex"), currency)),
                     AnCell(_finTabMoney(net, signColor(net), 600))};
        rows << row;
    }
    auto* table = new AnTable({kestrova::tr("an_col_month"), kestrova::tr("an_kpi_revenue"), kestrova::tr("an_cogs"),
                               kestrova::tr("an_gross_profit"), kestrova::tr("an_opex"), kestrova::tr("an_net_profit")},
                              rows);
    table->setObjectName(QStringLiteral("anPnlTable"));
    return new AnCard({}, nullptr, table);
}

} // namespace kestrova
