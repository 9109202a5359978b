#pragma once

// The geometry of the analytics charts, without painting: the value range, the grid values and
// which of their labels are written, the x of a position and the y of a value, the step and
// placement of the position labels, the bars of a column chart, the position under the pointer,
// and the arcs of a donut. The painters and the tests share it, so what is tested is what is drawn.
//
// A drawing area W × H keeps a column on the left for the value labels (56 pixels, wider when the
// widest label needs it, so that no label is cut) and 20 at the bottom for the position labels;
// the plot spans x L..W and y 0..H − 20, L being that column's width.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace kestrova {

enum class ChartKind { line, columns };

// One series of a chart: a value (or none) per position; values past the last position are
// ignored. `dashed` and `fill` count for lines only.
// `breaks`: a missing value breaks the line (a series of daily values, where a day without data is
// a gap); without it the values on either side are joined.
struct ChartSeries {
    QString name;
    QList<std::optional<double>> values;
    QColor color;
    bool dashed = false;
    bool fill = false;
    bool breaks = false;
    bool operator==(const ChartSeries&) const = default;
};

// A shaded band of a line chart: (low, high) per position, or none at a position.
using ChartBand = QList<std::optional<std::pair<double, double>>>;

// The value range of a chart: always holds 0; everything 0 gives 0..1.
struct ChartRange {
    double lo = 0;
    double hi = 1;
    bool operator==(const ChartRange&) const = default;
};

// Bars of a column chart: the slot of a position, a bar's width (2..18) and corner radius (≤ 4).
struct ChartBarLayout {
    double slot = 0;
    double width = 0;
    double radius = 0;
};

class ChartGeometry {
public:
    static constexpr double left = 56;     // the value labels' column, at least
    static constexpr double bottom = 20;   // the position labels' margin
    static constexpr double labelGap = 6;  // between a value label's end and the plot
    static constexpr double labelEnd = 50; // value labels end here in the narrowest column
    static constexpr double positionLabelWidth = 60;
    static constexpr double positionLabelMinLeft = 52;
    static constexpr double pixelsPerLabel = 64;

    ChartGeometry(ChartKind kind, int positions, int seriesCount, ChartRange range, QSizeF size,
                  double plotLeft = left);

    // The value labels' column for a widest label of `labelWidth` pixels: 56, or as wide as the
    // label with the gap and 2 pixels before it.
    static double labelColumn(double labelWidth);

    // The range over the first `positions` values of every series and the band's entries.
    static ChartRange rangeOf(const QList<ChartSeries>& series, const std::optional<ChartBand>& band,
                              int positions);
    // The four grid values lo + j × (hi − lo) ÷ 3, bottom first.
    static QList<double> gridValues(ChartRange range);
    // The grid lines whose labels are written: a label equal to the one last written below it is
    // skipped.
    static QList<int> writtenGridLabels(ChartRange range, const std::function<QString(double)>& axisLabel);
    // About one position label per 64 pixels of width: ceil(N ÷ (W ÷ 64)), at least 1.
    static int labelStep(int positions, double width);
    // The left edge of a centred text of `textWidth` at `centreX`, kept between `minLeft` (52 in
    // the narrowest column) and max(minLeft, width − textWidth).
    static double centredLeft(double centreX, double textWidth, double width,
                              double minLeft = positionLabelMinLeft);

    ChartKind kind() const { return _kind; }
    int positions() const { return _n; }
    ChartRange range() const { return _range; }
    double width() const { return _size.width(); }
    double height() const { return _size.height(); }
    double plotLeft() const { return _left; }
    // Where the value labels end, right-aligned, and where the position labels may start.
    double labelRight() const { return _left - labelGap; }
    double positionLabelLeft() const { return _left - (left - positionLabelMinLeft); }
    double plotWidth() const { return _size.width() - _left; }
    double plotHeight() const { return _size.height() - bottom; }

    double x(int position) const;
    double y(double value) const;
    // The positions whose labels are written: 0, step, 2 × step, …
    QList<int> labelPositions() const;
    ChartBarLayout bars() const;
    // The bar of series `series` at `position` for value `v`: between the y of 0 and of v.
    QRectF barRect(int position, int series, double v) const;
    // The slot of a position, over the whole plot height.
    QRectF slotRect(int position) const;
    // The position under the horizontal coordinate `x`; none without positions.
    std::optional<int> pick(double x) const;

private:
    ChartKind _kind;
    int _n;
    int _seriesCount;
    ChartRange _range;
    QSizeF _size;
    double _left;
};

// A pick kept from a chart with more positions: the last position when it lies beyond them; none
// without positions.
std::optional<int> clampPick(std::optional<int> pick, int positions);

// One arc of a donut in radians on the screen (y downwards, so increasing angles turn clockwise),
// from the top at −π ÷ 2; `color` indexes the palette (the value's position, at most 5).
struct DonutArc {
    double start = 0;
    double sweep = 0;
    int color = 0;
    bool operator==(const DonutArc&) const = default;
};
// The arcs of the values: none when they do not add up to more than 0; a gap of 0.03 radians
// between arcs when two or more values are above 0; values not above 0 take no arc.
QList<DonutArc> donutArcs(const QList<double>& values);

} // namespace kestrova
