/*
 * Builds the widgets of the day-by-day forecast from revenue rows. One forecast is computed for
 * today's date and the same result goes to every panel builder, so the total, the chart, the
 * weekday means and the peaks cannot disagree. Amounts stay unrounded in that result and in the
 * chart data, and are rounded only when they become text. The two charts pass through a helper
 * that can take over a chart of an earlier build; the widgets around them are new on each call.
 * The builders return widgets without a parent, which the rows, or in the end the caller, must
 * take in.
 */
#include "analytics/tabs/DailyForecast.h"

#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnViews.h"
#include "analytics/tabs/ForecastModel.h"
#include "core/Clock.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QPainter>

#include <cmath>

namespace kestrova {

namespace {

// The line height is 1.4 times the size, rounded to whole pixels: size 14 gives 19.6 and so 20,
// size 17 gives 23.8 and so 24.
TextStyle _dailyText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(std::round(size * 1.4)), weight, color, {}};
}

// The money text of an amount, rounded to whole units only here, where it is shown.
QString _dailyMoney(double v) {
    // std::round takes halves away from zero, so 1234.5 is handed on as 1235.
    return money(QJsonValue(std::round(v)));
}

// A section title of the daily part: 20 px at 800, the grey hint under it, 16 pixels below.
QWidget* _dailyTitle(const QString& text, const QString& hint = {}) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anDailyTitle"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(2);
    col->addWidget(new ui::Label(text, _dailyText(20, 800, analyticsColors().ink)));
    if (!hint.isEmpty()) col->addWidget(new ui::Label(hint, _dailyText(14, 400, analyticsColors().grey)));
    return box;
}

QWidget* _dailyPanel(QWidget* content, const char* name, int padding = 20) {
    auto* panel = new Panel(content, QMargins(padding, padding, padding, padding));
    panel->setObjectName(QString::fromUtf8(name));
    return panel;
}

// Hands the layout back through `col` and the box as the result. Margins and spacing are set to
// zero because Qt would otherwise take them from the style; the callers add their own gaps.
QWidget* _dailyColumn(QVBoxLayout** col) {
    auto* box = new QWidget;
    *col = new QVBoxLayout(box);
    (*col)->setContentsMargins(0, 0, 0, 0);
    (*col)->setSpacing(0);
    return box;
}

// Two panels side by side, equally high, `gap` apart; the left one `leftWidth` wide when given,
// else the two share the width `left` : `right`.
QWidget* _dailyRow(QWidget* a, QWidget* b, int leftWidth, int left = 1, int right = 1) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    if (leftWidth > 0) {
        a->setFixedWidth(leftWidth);
        // With the Ignored policy the layout disregards this panel's width hint, so it takes just
        // what the fixed left panel and the gap leave over.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        h->addWidget(a);
        h->addWidget(b, 1);
    } else {
        // Both width hints are ignored so that the stretch factors alone divide the row: 1016
        // pixels at 3 : 2 leave 1000 after the gap, hence 600 and 400. With the hints counted,
        // wide content in one panel would shift the split.
        a->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        h->addWidget(a, left);
        h->addWidget(b, right);
    }
    return row;
}

// The views are returned as a plain list, so the space between two rows has to be a widget of its
// own.
QWidget* _dailyGap() {
    auto* gap = new QWidget;
    gap->setFixedHeight(16);
    return gap;
}

// The band's legend sample: a 24 × 12 box of the band's tint.
class DailyBandKey : public QWidget {
public:
    DailyBandKey() { setFixedSize(24, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(analyticsColors().iconBox);
        p.drawRoundedRect(QRectF(rect()), 3, 3);
    }
};

QWidget* _dailyExpected(const DailyForecast& f) {
    QVBoxLayout* col = nullptr;
    QWidget* box = _dailyColumn(&col);
    col->addWidget(new ui::Label(kestrova::tr("v4_fc_expected"), _dailyText(17, 600, analyticsColors().ink)));
    col->addSpacing(8);
    auto* total = new ui::FitLabel(_dailyMoney(f.expected), moneyStyle(32, {analyticsColors().ink, 800}));
    total->setObjectName(QStringLiteral("anDailyExpected"));
    col->addWidget(total);
    col->addSpacing(8);
    // The amounts are put in by placeholder name, not by position, so a translation may name {b}
    // before {a}.
    auto* range = new ui::Label(kestrova::tr("v4_fc_interval")
                                    .replace(QStringLiteral("{a}"), _dailyMoney(f.lower))
                                    .replace(QStringLiteral("{b}"), _dailyMoney(f.upper)),
                                _dailyText(14, 400, analyticsColors().grey));
    range->setObjectName(QStringLiteral("anDailyInterval"));
    col->addWidget(range);
    // The panel is as high as its neighbour in the row; the stretch takes the spare height and
    // keeps the texts at the top.
    col->addStretch(1);
    return _dailyPanel(box, "anDailyExpectedPanel", 24);
}

// Puts past and coming days on one axis. Labels, both series, the band and the captions are
// parallel lists: each day must add exactly one entry to all five, or every later point is drawn
// and captioned under the wrong day.
AnChartConfig _dailyLineChart(const DailyForecast& f) {
    AnChartConfig c;
    c.kind = ChartKind::line;
    c.height = 260;
    c.showLegend = false;
    c.captionOnlyAfterPick = true;
    c.axisLabel = shortNum;
    const QColor blue = analyticsColors().accent;
    // The actual revenue breaks where a day has no row: no day of 0, no line across it.
    ChartSeries actual{kestrova::tr("v4_fc_fact"), {}, blue, false, true, true};
    ChartSeries forecast{kestrova::tr("v4_fc_forecast"), {}, blue, true, false};
    ChartBand band;
    QStringList captions;
    const QString sep = QStringLiteral(" · ");
    for (qsizetype i = 0; i < f.recent.size(); ++i) {
        const auto& [day, value] = f.recent.at(i);
        // The days between two rows that have none, in calendar order.
        if (i > 0 && f.recent.at(i - 1).first < day)
            for (QDate gap = f.recent.at(i - 1).first.addDays(1); gap < day; gap = gap.addDays(1)) {
                // Rows on the 3rd and the 6th add the 4th and the 5th here; rows on neighbouring
                // days add nothing. The empty entries keep the five lists equally long.
                const QString label = dayMonth(gap);
                c.labels << label;
                actual.values << std::nullopt;
                forecast.values << std::nullopt;
                band << std::nullopt;
                captions << label + sep + QStringLiteral("-");
            }
        const QString label = dayMonth(day);
        c.labels << label;
        actual.values << value;
        // The last known day also starts the forecast: with a last value of 500 the forecast gets
        // 500 and the band (500, 500). The forecast line thus leaves from the end of the actual
        // one, and the band opens from a single point.
        const bool last = i + 1 == f.recent.size();
        forecast.values << (last ? std::optional<double>(value) : std::nullopt);
        band << (last ? std::optional(std::pair(value, value)) : std::nullopt);
        captions << label + sep + _dailyMoney(value);
    }
    for (const DailyPoint& p : f.days) {
        const QString label = dayMonth(p.day);
        c.labels << label;
        actual.values << std::nullopt;
        forecast.values << p.mean;
        band << std::pair(p.low, p.high);
        captions << label + sep + _dailyMoney(p.mean) + QStringLiteral(" (") + _dailyMoney(p.low) +
                        QStringLiteral(" - ") + _dailyMoney(p.high) + QStringLiteral(")");
    }
    c.series = {actual, forecast};
    c.band = band;
    // The captions are captured by value because the chart calls this after the function has
    // returned. QStringList::value gives an empty text for an index outside the list.
    c.caption = [captions](int i) { return captions.value(i); };
    return c;
}

// `kept` is the caller's slot for one chart. Without a slot the chart is new on each build and no
// pick can carry over.
AnChart* _dailyKept(QPointer<AnChart>* kept, AnChartConfig c) {
    if (!kept) return new AnChart(std::move(c));
    return keptChart(*kept, std::move(c));
}

QWidget* _dailyChart(const DailyForecast& f, DailyForecastCharts* kept) {
    QVBoxLayout* col = nullptr;
    QWidget* box = _dailyColumn(&col);
    // `kept` is tested before the address of its member is taken, so a null `kept` arrives as a
    // null slot.
    AnChart* chart = _dailyKept(kept ? &kept->line : nullptr, _dailyLineChart(f));
    chart->setObjectName(QStringLiteral("anDailyChart"));
    // A chart taken over from an earlier build may still have its old box as parent; adding it to
    // this layout moves it into the new one.
    col->addWidget(chart);
    col->addSpacing(12);
    auto* keys = new QWidget;
    auto* flow = new ui::FlowLayout(keys, 24, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(legendKey(new LegendLine(false), kestrova::tr("v4_fc_fact")));
    flow->addWidget(legendKey(new LegendLine(true), kestrova::tr("v4_fc_forecast")));
    flow->addWidget(legendKey(new DailyBandKey, kestrova::tr("v4_fc_band")));
    col->addWidget(keys);
    col->addStretch(1);
    return _dailyPanel(box, "anDailyChartPanel");
}

QWidget* _dailyWeekdays(const DailyForecast& f, DailyForecastCharts* kept) {
    QVBoxLayout* col = nullptr;
    QWidget* box = _dailyColumn(&col);
    col->addWidget(_dailyTitle(kestrova::tr("v4_fc_by_dow"), kestrova::tr("v4_fc_by_dow_hint")));
    AnChartConfig c;
    c.kind = ChartKind::columns;
    c.height = 220;
    c.showLegend = false;
    c.captionOnlyAfterPick = true;
    c.axisLabel = shortNum;
    ChartSeries means{kestrova::tr("v4_fc_by_dow"), {}, analyticsColors().accent, false, false};
    QStringList captions;
    // Weekdays are counted from 1 to 7 as in QDate::dayOfWeek, Monday first, while the means are
    // indexed from 0: Monday is means[0], Sunday means[6].
    for (int w = 1; w <= 7; ++w) {
        c.labels << dowLabel(w);
        means.values << f.means[std::size_t(w - 1)];
        captions << dowLabel(w) + QStringLiteral(" · ") + _dailyMoney(f.means[std::size_t(w - 1)]);
    }
    c.series = {means};
    c.caption = [captions](int i) { return captions.value(i); };
    AnChart* chart = _dailyKept(kept ? &kept->weekdays : nullptr, std::move(c));
    chart->setObjectName(QStringLiteral("anDailyWeekdays"));
    col->addWidget(chart);
    col->addStretch(1);
    return _dailyPanel(box, "anDailyWeekdaysPanel");
}

QWidget* _dailyPeaks(const DailyForecast& f) {
    QVBoxLayout* col = nullptr;
    QWidget* box = _dailyColumn(&col);
    col->addWidget(_dailyTitle(kestrova::tr("v4_fc_peaks")));
    if (f.peaks.isEmpty()) col->addWidget(emptyLine(kestrova::tr("an_no_data")));
    const AnalyticsColors& colors = analyticsColors();
    for (qsizetype i = 0; i < f.peaks.size(); ++i) {
        const DailyPoint& p = f.peaks.at(i);
        // The rule is drawn above each row but the first, so three peaks have two rules and a
        // single one has none.
        if (i > 0) {
            auto* line = new QWidget;
            line->setFixedHeight(1);
            // A plain QWidget does not paint its palette's window colour by itself; without this
            // the rule would be invisible.
            line->setAutoFillBackground(true);
            QPalette pal = line->palette();
            pal.setColor(QPalette::Window, colors.divider);
            line->setPalette(pal);
            col->addWidget(line);
        }
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("anDailyPeak"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 12, 0, 12);
        h->setSpacing(0);
        h->addWidget(new ui::Icon(ui::icons::trendingUp, 20, colors.accent), 0, Qt::AlignVCenter);
        h->addSpacing(12);
        auto* day = new ui::ElidedLabel(dayMonth(p.day) + QStringLiteral(", ") + dowLabel(p.day.dayOfWeek()),
                                        _dailyText(14, 600, colors.ink));
        day->setObjectName(QStringLiteral("anDailyPeakDay"));
        // The same width in each row lets the texts after the day start at one x position.
        day->setFixedWidth(96);
        h->addWidget(day, 0, Qt::AlignVCenter);
        h->addWidget(new ui::ElidedLabel(kestrova::tr("v4_fc_peak"), _dailyText(14, 400, colors.grey)), 1,
                     Qt::AlignVCenter);
        auto* value = new ui::Label(QStringLiteral("≈ ") + _dailyMoney(p.mean), moneyStyle(16, {colors.ink, 800}));
        value->setWordWrap(false);
        value->setObjectName(QStringLiteral("anDailyPeakValue"));
        h->addWidget(value, 0, Qt::AlignVCenter);
        col->addWidget(row);
    }
    col->addStretch(1);
    return _dailyPanel(box, "anDailyPeaksPanel");
}

QWidget* _dailyNote() {
    auto* note = new TintBox(analyticsColors().iconBox, 12);
    note->setObjectName(QStringLiteral("anDailyNote"));
    auto* h = new QHBoxLayout(note);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(12);
    // Aligned to the top, the icon stays beside the first line when the text wraps.
    h->addWidget(new ui::Icon(ui::icons::info, 20, analyticsColors().accent), 0, Qt::AlignTop);
    h->addWidget(new ui::Label(kestrova::tr("v4_fc_based"), _dailyText(14, 400, analyticsColors().ink)), 1);
    return note;
}

} // namespace

QList<QWidget*> forecastDailyPc(const QList<QJsonObject>& rows, int horizon, DailyForecastCharts* kept) {
    const DailyForecast f = computeDailyForecast(rows, horizon, Clock::now().date());
    // Returns before any chart is built, so the charts in `kept` are left as they are.
    if (f.empty) {
        auto* panel = new Panel(emptyLine(kestrova::tr("v4_fc_no_history")), QMargins(24, 24, 24, 24));
        panel->setObjectName(QStringLiteral("anDailyNoHistory"));
        return {panel};
    }
    // The first row fixes its left panel at 380 pixels; the 0 in the second means no fixed width
    // and selects the 3 : 2 split.
    return {_dailyRow(_dailyExpected(f), _dailyChart(f, kept), 380), _dailyGap(),
            _dailyRow(_dailyWeekdays(f, kept), _dailyPeaks(f), 0, 3, 2), _dailyGap(), _dailyNote()};
}

} // namespace kestrova
