/*
 * Turns positions and values into pixels, and a pointer's x back into a position. The range from
 * rangeOf goes into a ChartGeometry, whose members are set once and read by its const methods: y
 * scales by the range, while x, bars and slotRect share the plot width right of the label column.
 * pick undoes x for lines and slotRect for columns. clampPick and donutArcs stand apart and need
 * no such object.
 */
#include "analytics/charts/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrova {

ChartGeometry::ChartGeometry(ChartKind kind, int positions, int seriesCount, ChartRange range, QSizeF size,
                             double plotLeft)
    : _kind(kind), _n(std::max(0, positions)), _seriesCount(std::max(1, seriesCount)), _range(range),
      _size(size), _left(std::max(left, plotLeft)) {}

double ChartGeometry::labelColumn(double labelWidth) {
    // A label of 60.3 pixels gives 61 + 6 + 2 = 69; up to 48 pixels the column stays at 56.
    return std::max(left, std::ceil(labelWidth) + labelGap + 2);
}

ChartRange ChartGeometry::rangeOf(const QList<ChartSeries>& series, const std::optional<ChartBand>& band,
                                  int positions) {
    // Both start at 0, so values of 5 to 9 give 0..9.
    double lo = 0, hi = 0;
    const auto take = [&](double v) {
        if (!std::isfinite(v)) return;
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    };
    for (const ChartSeries& s : series) {
        const qsizetype n = std::min<qsizetype>(positions, s.values.size());
        for (qsizetype i = 0; i < n; ++i)
            if (s.values.at(i)) take(*s.values.at(i));
    }
    if (band) {
        const qsizetype n = std::min<qsizetype>(positions, band->size());
        for (qsizetype i = 0; i < n; ++i)
            if (const auto& e = band->at(i)) {
                if (std::isfinite(e->second)) hi = std::max(hi, e->second);
                if (std::isfinite(e->first)) lo = std::min(lo, e->first);
            }
    }
    // Equal only when both are 0; y() divides by the difference.
    if (hi == lo) hi = lo + 1;
    return {lo, hi};
}

QList<double> ChartGeometry::gridValues(ChartRange range) {
    QList<double> out;
    for (int j = 0; j < 4; ++j)
        out << range.lo + j * (range.hi - range.lo) / 3.0;
    return out;
}

QList<int> ChartGeometry::writtenGridLabels(ChartRange range, const std::function<QString(double)>& axisLabel) {
    QList<int> out;
    std::optional<QString> last;
    const QList<double> values = gridValues(range);
    for (int j = 0; j < values.size(); ++j) {
        const QString text = axisLabel ? axisLabel(values.at(j)) : QString::number(values.at(j));
        if (last && *last == text) continue;
        last = text;
        out << j;
    }
    return out;
}

int ChartGeometry::labelStep(int positions, double width) {
    if (positions <= 0) return 1;
    if (width <= 0) return positions; // no room: the first label only
    // 30 positions on 640 pixels: 30 ÷ 10 = 3. The 1e-9 keeps a rounding error just above 3 from
    // making it 4.
    return std::max(1, int(std::ceil(positions / (width / pixelsPerLabel) - 1e-9)));
}

double ChartGeometry::centredLeft(double centreX, double textWidth, double width, double minLeft) {
    const double x = centreX - textWidth / 2;
    // std::clamp needs an upper bound not below the lower one; a text too wide for the room starts
    // at minLeft.
    const double max = std::max(minLeft, width - textWidth);
    return std::clamp(x, minLeft, max);
}

// With a plot of 400 pixels from 56 and 5 positions, a line has its points at 56, 156 … 456,
// columns their slot centres at 96, 176 … 416.
double ChartGeometry::x(int position) const {
    const double p = plotWidth();
    if (_kind == ChartKind::columns) return _left + (position + 0.5) * p / std::max(1, _n);
    if (_n <= 1) return _left + p / 2;
    return _left + position * p / (_n - 1);
}

double ChartGeometry::y(double value) const {
    const double m = plotHeight();
    return m - (value - _range.lo) / (_range.hi - _range.lo) * m;
}

QList<int> ChartGeometry::labelPositions() const {
    QList<int> out;
    const int step = labelStep(_n, width());
    for (int i = 0; i < _n; i += step)
        out << i;
    return out;
}

ChartBarLayout ChartGeometry::bars() const {
    ChartBarLayout b;
    b.slot = plotWidth() / std::max(1, _n);
    // A slot of 40 with 3 series: 36 ÷ 3 − 2 = 10, so the group with its gaps of 2 is 34 wide.
    b.width = std::clamp((b.slot - 4) / _seriesCount - 2, 2.0, 18.0);
    b.radius = std::min(b.width / 2, 4.0);
    return b;
}

QRectF ChartGeometry::barRect(int position, int series, double v) const {
    const ChartBarLayout b = bars();
    const double group = _seriesCount * b.width + (_seriesCount - 1) * 2.0;
    const double x0 = _left + (position + 0.5) * b.slot - group / 2 + series * (b.width + 2);
    const double y0 = y(0), y1 = y(v);
    return QRectF(x0, std::min(y0, y1), b.width, std::abs(y1 - y0));
}

QRectF ChartGeometry::slotRect(int position) const {
    const double s = bars().slot;
    return QRectF(_left + position * s, 0, s, plotHeight());
}

std::optional<int> ChartGeometry::pick(double x) const {
    if (_n <= 0) return std::nullopt;
    const double p = plotWidth();
    if (p <= 0) return 0;
    const double t = std::clamp(x - _left, 0.0, p);
    if (_kind == ChartKind::line) {
        if (_n == 1) return 0;
        return int(std::lround(t / p * (_n - 1)));
    }
    // The right edge gives _n, one past the last position, hence the clamp.
    return std::clamp(int(std::floor(t / p * _n)), 0, _n - 1);
}

std::optional<int> clampPick(std::optional<int> pick, int positions) {
    if (!pick || positions <= 0) return positions <= 0 ? std::nullopt : pick;
    return std::clamp(*pick, 0, positions - 1);
}

QList<DonutArc> donutArcs(const QList<double>& values) {
    double total = 0;
    int positive = 0;
    for (double v : values)
        if (std::isfinite(v)) {
            total += v;
            positive += v > 0 ? 1 : 0;
        }
    QList<DonutArc> out;
    if (!(total > 0)) return out;
    const double gap = positive >= 2 ? 0.03 : 0.0;
    double angle = -std::numbers::pi / 2;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double v = values.at(i);
        const double sweep = std::isfinite(v) ? v / total * 2 * std::numbers::pi : 0;
        if (!(sweep > 0)) continue;
        // Each arc gives up half the gap at either end while angle moves on by the full sweep; a
        // sweep smaller than the gap still gets 0.001. Skipped values count for the colour too.
        out << DonutArc{angle + gap / 2, std::max(sweep - gap, 0.001), int(std::min<qsizetype>(i, 5))};
        angle += sweep;
    }
    return out;
}

} // namespace kestrova
