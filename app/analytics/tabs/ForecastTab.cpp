/*
 * Builds the forecast page out of the loaded "f" and "daily" data and the current months, location
 * and horizon. A change of months or location stores the value and starts a load, while a change
 * of horizon only rebuilds from the data at hand. buildTab() picks the desktop or the narrow
 * layout, and both end in the cards of _monthly(). The chart pointers live in the tab and not in
 * the page, so a rebuild can take up the same charts again.
 */
#include "analytics/tabs/ForecastTab.h"

#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnViews.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/DailyForecast.h"
#include "analytics/tabs/ForecastModel.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Segments.h"
#include "ui/Labels.h"
#include "ui/Responsive.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>

namespace kestrova {

namespace {

// The line height is the font size plus 6, so size 14 gets a 20 pixel line.
TextStyle _fcTabText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

QString _fcTabNextN(int n) {
    return kestrova::tr("v4_fc_next_n").replace(QStringLiteral("{n}"), QString::number(n));
}

} // namespace

ForecastTab::ForecastTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_forecast"));
}

// The field is set before reload() is called because requests() reads it. The load runs as a
// spawned task, so the caller returns without waiting for the new data.
void ForecastTab::setMonths(int months) {
    _months = months;
    spawn(reload(), QStringLiteral("analytics load"));
}

void ForecastTab::setLocation(const QString& locationId) {
    _locationId = locationId;
    spawn(reload(), QStringLiteral("analytics load"));
}

// The horizon is not among the arguments of requests(), so no answer from the service depends on
// it.
void ForecastTab::setHorizon(int days) {
    _horizon = days;
    rebuild(); // computed again from the rows already loaded
}

// A field that should change what is loaded has to be passed here, and its setter then has to
// reload instead of only rebuilding.
AnRequests ForecastTab::requests() const {
    return forecastRequests(_months, _locationId, wide(), Clock::now());
}

QWidget* ForecastTab::_monthsControl() {
    // Segment 1 stands for 6 months and segment 0 for 3. A _months value other than 6 therefore
    // shows the first segment as chosen.
    auto* control = new SegmentTabs({kestrova::tr("an_fc_m3"), kestrova::tr("an_fc_m6")}, _months == 6 ? 1 : 0,
                                    [this](int index) {
                                        const int months = index == 1 ? 6 : 3;
                                        // Pressing the segment that is already chosen must not
                                        // start another load.
                                        if (months != _months) setMonths(months);
                                    });
    control->setObjectName(QStringLiteral("anFcMonths"));
    return control;
}

QWidget* ForecastTab::_horizonRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("anFcHeader"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 8);
    h->setSpacing(12);
    h->addWidget(new ui::Label(kestrova::tr("v4_fc_horizon"), _fcTabText(14, 400, analyticsColors().grey)), 0,
                 Qt::AlignVCenter);
    QList<AnOption> options;
    // Each option carries its day count as the value, which the callback below turns back into an
    // int for setHorizon().
    for (int n : {7, 14, 30})
        options << AnOption{n, _fcTabNextN(n)};
    auto* menu = new PeriodMenu(options, _horizon, _fcTabNextN(_horizon),
                                [this](const QVariant& v) { setHorizon(v.toInt()); });
    menu->setObjectName(QStringLiteral("anFcHorizon"));
    h->addWidget(menu, 0, Qt::AlignVCenter);
    // There may be no picker to show. The stretch then takes up the free width in its place, so
    // the label and the menu stay at the left edge.
    if (QWidget* picker = locationPicker(_locationId, [this](const QString& id) { setLocation(id); }))
        h->addWidget(picker, 1, Qt::AlignVCenter);
    else
        h->addStretch(1);
    return row;
}

QList<QWidget*> ForecastTab::_monthly() const {
    const std::optional<QJsonObject> f = asMap(data().value(QStringLiteral("f")));
    // A missing map and an "enoughData" that is not true end the same way: a single card with the
    // message, and no chart or insights are built.
    if (!f || !isTrue(f->value(QStringLiteral("enoughData")))) {
        auto* card = new AnCard({}, nullptr, emptyLine(kestrova::tr("an_fc_not_enough")));
        card->setObjectName(QStringLiteral("anFcNotEnough"));
        return {card};
    }
    const MonthlyChartData m = monthlyChartData(asList(f->value(QStringLiteral("history"))),
                                                asList(f->value(QStringLiteral("forecast"))));
    AnChartConfig c;
    c.kind = ChartKind::line;
    c.height = 280;
    c.showLegend = true;
    c.captionOnlyAfterPick = false;
    c.axisLabel = shortNum;
    c.labels = m.labels;
    const QColor blue = analyticsColors().accent;
    // Both series are drawn in the same accent colour, so the flag that is true only for the
    // forecast is what sets them apart.
    c.series = {ChartSeries{kestrova::tr("an_fc_history"), m.history, blue, false, false},
                ChartSeries{kestrova::tr("an_fc_forecast"), m.forecast, blue, true, false}};
    c.band = m.band;
    // The caption callback outlives this call, so it owns a copy of the list and does not refer to
    // the local m. An index outside the list gives an empty caption.
    const QStringList captions = m.captions;
    c.caption = [captions](int i) { return captions.value(i); };
    // The pointer is mutable so that this const method can hand it to keptChart(). The config is
    // moved away here and must not be read afterwards.
    AnChart* chart = keptChart(_monthlyChart, std::move(c));
    chart->setObjectName(QStringLiteral("anFcChart"));
    QList<QWidget*> out{new AnCard({}, nullptr, chart)};

    // The insights are optional: without them the result is the chart card alone.
    const std::optional<QJsonObject> insights = asMap(f->value(QStringLiteral("insights")));
    if (!insights) return out;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto* next = new TintBox(analyticsColors().iconBox, 10);
    next->setObjectName(QStringLiteral("anFcNext"));
    auto* nh = new QHBoxLayout(next);
    nh->setContentsMargins(14, 12, 14, 12);
    nh->addWidget(new ui::Label(kestrova::tr("an_fc_next"), _fcTabText(14, 500, analyticsColors().ink)), 1,
                  Qt::AlignVCenter);
    auto* amount = new ui::Label(money(insights->value(QStringLiteral("nextMonthForecast"))),
                                 moneyStyle(18, {blue, 700}));
    // The title beside it has the stretch and may wrap, while the amount stays on one line.
    amount->setWordWrap(false);
    amount->setObjectName(QStringLiteral("anFcNextValue"));
    nh->addWidget(amount, 0, Qt::AlignVCenter);
    col->addWidget(next);
    for (const QString& line : insightLines(*insights)) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("anFcInsight"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(new ui::Icon(ui::icons::insights, 16, analyticsColors().grey), 0, Qt::AlignTop);
        h->addWidget(new ui::Label(line, _fcTabText(14, 400, analyticsColors().ink)), 1);
        col->addWidget(row);
    }
    auto* card = new AnCard(kestrova::tr("an_fc_insights"), nullptr, box);
    card->setObjectName(QStringLiteral("anFcInsights"));
    out << card;
    return out;
}

void ForecastTab::buildTab() {
    if (ui::isPc(this)) {
        // The header row is built at once and handed over, whereas the lambda reads data() and
        // makes the months control when it is run. It captures the tab itself, so it sees the
        // horizon and data of that moment.
        page(
            [this] {
                QList<QWidget*> views =
                    forecastDailyPc(asList(data().value(QStringLiteral("daily"))), _horizon, &_dailyCharts);
                views << sectionTitle(kestrova::tr("v4_fc_monthly"), kestrova::tr("an_fc_help"));
                QWidget* months = _monthsControl();
                // A fixed width together with the stretch after it keeps the control compact at
                // the left instead of spreading it across the page.
                months->setFixedWidth(420);
                auto* holder = new QWidget;
                auto* h = new QHBoxLayout(holder);
                h->setContentsMargins(0, 0, 0, 12);
                h->addWidget(months);
                h->addStretch(1);
                views << holder;
                return views + _monthly();
            },
            {_horizonRow()});
        return;
    }
    auto* help = new QWidget;
    help->setObjectName(QStringLiteral("anFcHelp"));
    auto* helpColumn = new QVBoxLayout(help);
    helpColumn->setContentsMargins(0, 0, 0, 12);
    helpColumn->addWidget(new ui::Label(kestrova::tr("an_fc_help"), _fcTabText(14, 400, analyticsColors().grey)));
    QWidget* months = _monthsControl();
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 12);
    col->addWidget(months);
    // This layout has neither the daily forecast nor the horizon menu, so _horizon has no effect
    // on it. The location picker, which is part of the horizon row on desktops, is passed on its
    // own.
    page([this] { return _monthly(); },
         {help, locationPicker(_locationId, [this](const QString& id) { setLocation(id); }), holder});
}

} // namespace kestrova
