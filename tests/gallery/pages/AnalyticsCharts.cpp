// The analytics charts as boards: a line with band, dash, fill and gaps, columns of two series,
// negatives, all zeros, 120 labels, a sparkline, donuts of 1, 2, 7 and 0 values, and bars with
// and without shares; a year of days as a line and as columns, in English.

#include "Gallery.h"

#include <analytics/AnHelpers.h>
#include <analytics/charts/AnChart.h>
#include <analytics/charts/Donut.h>
#include <analytics/kit/AnCards.h>
#include <analytics/kit/Bars.h>
#include <core/Language.h>
#include <core/Theme.h>

#include <QBoxLayout>
#include <QPointer>

#include <cmath>

namespace kestrova::gallery {

namespace {

using ChartValues = QList<std::optional<double>>;

// Labels start from a fixed date, so the boards look the same on whatever day they are drawn: 30
// labels run from 01.03 to 30.03.
QStringList _anChartsDays(int n) {
    QStringList out;
    const QDate first(2024, 3, 1);
    for (int i = 0; i < n; ++i)
        out << first.addDays(i).toString(QStringLiteral("dd.MM"));
    return out;
}

// A sine around the base, with 0.8 of the swing added on the sixth value and each seventh after
// it. Results lie between base - swing and base + 1.8 * swing, so a base above the swing keeps
// them positive. The phase shifts a second series so that it does not run parallel to the first.
ChartValues _anChartsWave(int n, double base, double swing, double phase = 0) {
    ChartValues out;
    for (int i = 0; i < n; ++i)
        out << base + swing * std::sin(i / 3.0 + phase) + (i % 7 == 5 ? swing * 0.8 : 0);
    return out;
}

// Asks for the board's whole width, so that a chart is drawn as wide as a tab would draw it.
class AnChartsWide : public QWidget {
public:
    explicit AnChartsWide(QWidget* child) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(child);
    }
    // Only the width is replaced; the height still comes from the layout. _anChartsKeptPick works
    // out its pick for the same 1120, so change both together.
    QSize sizeHint() const override { return QSize(1120, QWidget::sizeHint().height()); }
};

// The config is taken by value, so what is filled in here does not reach the caller. A caption
// already set is kept. The default one holds its own copy of the labels, because c is moved into
// the chart afterwards; value(i) gives an empty string for an index out of range. Index 2 of a
// March chart reads "03.03 · 2".
QWidget* _anChartsCard(const QString& title, AnChartConfig c) {
    c.axisLabel = shortNum;
    if (!c.caption) {
        const QStringList labels = c.labels;
        c.caption = [labels](int i) { return labels.value(i) + QStringLiteral(" · ") + QString::number(i); };
    }
    return new AnChartsWide(new AnCard(title, nullptr, new AnChart(std::move(c))));
}

QWidget* _anChartsLineBand() {
    AnChartConfig c;
    c.labels = _anChartsDays(30);
    ChartValues fact = _anChartsWave(30, 1'200'000, 400'000);
    for (int i = 20; i < 30; ++i)
        fact[i] = std::nullopt; // the future
    fact[6] = std::nullopt;     // a gap bridged
    ChartValues forecast(30);
    ChartBand band(30);
    // Starts at 19, the last day with a fact, so the two lines share a day and leave no empty step
    // between them. The band is a quarter to each side: on that day the forecast is about
    // 1,315,000 and the band about 986,000 to 1,644,000.
    for (int i = 19; i < 30; ++i) {
        const double v = 1'300'000 + 300'000 * std::sin(i / 3.0);
        forecast[i] = v;
        band[i] = std::pair{v * 0.75, v * 1.25};
    }
    ChartSeries prev{"Прошлый период", _anChartsWave(30, 900'000, 300'000, 1), analyticsColors().grey, true, false};
    c.series = {prev, ChartSeries{"Выручка", fact, analyticsColors().accent, false, true},
                ChartSeries{"Прогноз", forecast, analyticsColors().accent, true, false}};
    c.band = band;
    c.height = 260;
    return _anChartsCard("Линия: полоса, пунктир, заливка, пропуски", c);
}

QWidget* _anChartsColumns() {
    AnChartConfig c;
    c.kind = ChartKind::columns;
    // Hours 8 to 21 make 14 labels, the length of both waves below. The padding to two digits
    // gives "08:00".
    for (int h = 8; h <= 21; ++h)
        c.labels << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    c.series = {ChartSeries{"Выручка", _anChartsWave(14, 600'000, 300'000), analyticsColors().accent, false, false},
                ChartSeries{"Прошлый", _anChartsWave(14, 500'000, 250'000, 2), QColor(0xEB, 0x68, 0x34), false, false}};
    c.height = 200;
    return _anChartsCard("Столбцы, две серии", c);
}

QWidget* _anChartsNegatives(ChartKind kind) {
    AnChartConfig c;
    c.kind = kind;
    c.labels = _anChartsDays(12);
    ChartValues v;
    // Taking off 60,000 makes the series start below zero and cross it: index 0 is -60,000, index
    // 3 about 189,000 and index 9 about -304,000. The same values serve both kinds of chart, and
    // the fill is set for the line alone.
    for (int i = 0; i < 12; ++i)
        v << 250'000 * std::sin(i / 2.0) - 60'000;
    c.series = {ChartSeries{"Прибыль", v, analyticsColors().accent, false, kind == ChartKind::line}};
    c.height = 200;
    return _anChartsCard(kind == ChartKind::line ? "Отрицательные, линия" : "Отрицательные, столбцы", c);
}

QWidget* _anChartsZeros() {
    AnChartConfig c;
    c.labels = _anChartsDays(7);
    // The parentheses matter: they make seven zeros, while braces would make a list of two values,
    // 7 and 0.
    c.series = {ChartSeries{"Выручка", ChartValues(7, 0.0), analyticsColors().accent, false, true}};
    c.height = 180;
    return _anChartsCard("Все нули: 0..1", c);
}

QWidget* _anChartsMany() {
    AnChartConfig c;
    // These labels run from 01.03 to 28.06, far more than can stand side by side under the chart.
    c.labels = _anChartsDays(120);
    c.series = {ChartSeries{"Выручка", _anChartsWave(120, 800'000, 350'000), analyticsColors().accent, false, true}};
    c.height = 220;
    return _anChartsCard("120 подписей", c);
}

QWidget* _anChartsOne() {
    AnChartConfig c;
    c.labels = {"15.03"};
    // Braces this time, for a list holding the single value, to match the single label.
    c.series = {ChartSeries{"Выручка", {420'000}, analyticsColors().accent, false, true}};
    c.height = 180;
    return _anChartsCard("Одна точка", c);
}

QWidget* _anChartsSpark() {
    auto* box = new QWidget;
    box->setFixedWidth(220);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new Sparkline(_anChartsWave(30, 100, 40), analyticsColors().accent, 40));
    // The second value is missing, to show a gap in a line that has no axis or labels.
    col->addWidget(new Sparkline({3, std::nullopt, 5, 4, 8, 7}, analyticsColors().good, 32));
    return box;
}

// Values in the hundreds of millions: the label column widens to "619.8 млн" instead of cutting it.
QWidget* _anChartsLongLabels() {
    // The language is shared by the process and the board of the year sets English, so the Russian
    // unit in the axis labels needs it set here before the chart is built.
    setLanguage(QStringLiteral("ru"));
    AnChartConfig c;
    c.labels = _anChartsDays(14);
    c.series = {ChartSeries{"Выручка", _anChartsWave(14, 420'000'000, 190'000'000), analyticsColors().accent,
                            false, true}};
    c.height = 220;
    return _anChartsCard("Длинные подписи оси", c);
}

// Daily values with two days missing: the line breaks there instead of joining across.
QWidget* _anChartsDailyGap() {
    setLanguage(QStringLiteral("ru"));
    AnChartConfig c;
    c.labels = _anChartsDays(21);
    ChartValues v = _anChartsWave(21, 1'100'000, 350'000);
    // Two neighbouring days and one single day are missing, so a break of each width is drawn.
    v[7] = std::nullopt;
    v[8] = std::nullopt;
    v[15] = std::nullopt;
    ChartSeries s{"Выручка", v, analyticsColors().accent, false, true};
    // This flag makes the difference from _anChartsLineBand, where it is left alone and the gap is
    // bridged.
    s.breaks = true;
    c.series = {s};
    c.height = 220;
    return _anChartsCard("Дни без данных: разрыв", c);
}

// A chart picked at its fifth day and then given new data, as a tab's rebuild does: the pick stays.
QWidget* _anChartsKeptPick() {
    setLanguage(QStringLiteral("ru"));
    static QPointer<AnChart> kept;
    // The pointer outlives the call, so it is emptied first; otherwise a second drawing would take
    // the chart out of the card made earlier.
    kept.clear();
    AnChartConfig c;
    c.labels = _anChartsDays(14);
    c.series = {
        ChartSeries{"Выручка", _anChartsWave(14, 800'000, 300'000), analyticsColors().accent, false, true}};
    c.height = 220;
    c.axisLabel = shortNum;
    const QStringList labels = c.labels;
    c.caption = [labels](int i) { return labels.value(i) + QStringLiteral(" · выбран"); };
    AnChart* chart = keptChart(kept, c);
    // The plot begins after the label column and the rest is shared by 14 days, so 4.5 / 14 is the
    // middle of the fifth. With a label column of 60, x would be 60 + 1060 * 4.5 / 14, about 401.
    chart->pick(ChartPlot::labelColumnOf(c) + (1120 - ChartPlot::labelColumnOf(c)) * 4.5 / 14, 1120);
    // The copy keeps the labels and caption, so the new data differs in its values alone and the
    // picked day still has the same label.
    AnChartConfig again = c;
    again.series = {ChartSeries{"Выручка", _anChartsWave(14, 900'000, 320'000, 0.4), analyticsColors().accent,
                                false, true}};
    chart = keptChart(kept, again);
    // _anChartsCard would create a chart of its own, so the card is put together here around the
    // kept one; that is also why axisLabel is set by hand above.
    return new AnChartsWide(new AnCard("Выбранная точка после перестроения", nullptr, chart));
}

// A year of days in English: a filled line with a missing day over a band, last year's line
// dashed; and the same year as columns.
AnChartConfig _anChartsYear() {
    setLanguage(QStringLiteral("en"));
    AnChartConfig c;
    QDate day(2024, 1, 1);
    ChartValues fact, prev;
    ChartBand band;
    // 2024 is a leap year, so 365 days end on 30.12. Seven facts are missing, the first at index
    // 17, while the band has a value for each day. Facts lie inside the band, as both scale the
    // same wave: 1,000,000 between 800,000 and 1,250,000.
    for (int i = 0; i < 365; ++i, day = day.addDays(1)) {
        c.labels << day.toString(QStringLiteral("dd.MM"));
        const double wave = 1 + 0.3 * std::sin(i / 4.0) + (i % 7 == 5 ? 0.35 : 0) + i / 900.0;
        fact << (i % 50 == 17 ? std::optional<double>() : 1'000'000 * wave);
        prev << 850'000 * (1 + 0.3 * std::sin((i + 3) / 4.0) + ((i + 3) % 7 == 5 ? 0.35 : 0));
        band << std::pair{800'000 * wave, 1'250'000 * wave};
    }
    // Revenue has to stay last, since the columns cell of the board keeps only the last series.
    c.series = {ChartSeries{"Last year", prev, analyticsColors().grey, true, false},
                ChartSeries{"Revenue", fact, analyticsColors().accent, false, true}};
    c.band = band;
    c.height = 280;
    return c;
}

const Registration _anChartsYearBoard(Board{
    "analytics-charts-year-en",
    {Section{"A year of days",
             {Cell{"line: band, dash, fill", [] { return _anChartsCard("Revenue by day", _anChartsYear()); }},
              Cell{"columns",
                   [] {
                       // Each cell builds its own config, so dropping the band and last year's
                       // series here leaves the line chart's cell untouched.
                       AnChartConfig c = _anChartsYear();
                       c.kind = ChartKind::columns;
                       c.band.reset();
                       c.series = {c.series.last()};
                       return _anChartsCard("Revenue by day", c);
                   }}},
             true}}});

const Registration _anChartsBoard(Board{
    "analytics-charts",
    {
        Section{"AnChart (line)",
                {Cell{"band, dash, fill, gaps", _anChartsLineBand},
                 Cell{"negatives", [] { return _anChartsNegatives(ChartKind::line); }},
                 Cell{"all zeros", _anChartsZeros}, Cell{"one label", _anChartsOne}},
                true},
        Section{"AnChart (columns)",
                {Cell{"two series", _anChartsColumns},
                 Cell{"negatives", [] { return _anChartsNegatives(ChartKind::columns); }}},
                true},
        Section{"Many labels, sparkline",
                {Cell{"120 labels", _anChartsMany}, Cell{"sparkline", _anChartsSpark}},
                true},
        Section{"Axis labels, gaps, kept pick",
                {Cell{"labels in millions", _anChartsLongLabels},
                 Cell{"days without data", _anChartsDailyGap},
                 Cell{"pick kept on new data", _anChartsKeptPick}},
                true},
        Section{"Donut (180)",
                {Cell{"1 value", [] { return new Donut({5}, "5", 180); }},
                 Cell{"2 values",
                      [] {
                          // The text in the middle is passed in, not summed by this code, so it
                          // must be kept equal to the values: 7,200,000 + 2,400,000 = 9,600,000.
                          return new Donut({7'200'000, 2'400'000}, "9.6 млн", 180);
                      }},
                 Cell{"7 values",
                      [] {
                          return new Donut({9, 7, 5, 4, 3, 2, 1}, "31", 180);
                      }},
                 Cell{"0 values",
                      [] {
                          // The values add up to zero, so there is no total to take shares of.
                          return new Donut({0, 0}, "0", 180);
                      }}}},
        Section{"Bars",
                {Cell{"largest",
                      [] {
                          // Text and number are given separately and must agree. Measured against
                          // the largest, the second bar is a half and the third an eighth.
                          return new Bars({{"Розы", "1,2 млн", 1'200'000}, {"Тюльпаны", "600 тыс", 600'000},
                                           {"Упаковка", "150 тыс", 150'000}});
                      }},
                 Cell{"share",
                      [] {
                          // These numbers add up to 175, so they are not parts of one whole.
                          return new Bars({{"POS", "50", 50}, {"Онлайн", "100", 100}, {"Импорт", "25", 25}}, {}, true);
                      }},
                 Cell{"all zero",
                      [] {
                          // With zero as the largest value, there is nothing to measure the bars
                          // against.
                          return new Bars({{"Нет", "0", 0}, {"Ничего", "0", 0}});
                      }}}},
    }});

} // namespace

} // namespace kestrova::gallery
