// The painting of the analytics charts: a frame's layers, the marks of the picked position laid
// between them, and the sparkline.

#include "analytics/charts/AnChart.h"

#include "core/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kestrova {

namespace {

QColor _chartAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

// The axis labels: the default text at 12 px in grey.
TextStyle _chartAxisStyle() {
    return TextStyle{12, 16, 400, analyticsColors().grey, {}};
}

QFont _chartAxisFont() {
    return _chartAxisStyle().font();
}

// Draws one line of text at most `maxWidth` wide (cut with an ellipsis) with its vertical centre
// on `at`.y: its left edge at `at`.x, its right edge there (right alignment), or centred there and
// kept between `minLeft` and max(minLeft, width − its width).
void _chartText(QPainter& p, const QFontMetricsF& fm, const QString& text, QPointF at, Qt::Alignment align,
                double maxWidth, double width = qInf(),
                double minLeft = ChartGeometry::positionLabelMinLeft) {
    const QString shown = std::isfinite(maxWidth) ? fm.elidedText(text, Qt::ElideRight, maxWidth) : text;
    const double w = fm.horizontalAdvance(shown);
    double left = at.x();
    if (align & Qt::AlignRight)
        left = at.x() - w;
    else if (align & Qt::AlignHCenter)
        left = ChartGeometry::centredLeft(at.x(), w, width, minLeft);
    const double top = at.y() - fm.height() / 2;
    p.drawText(QPointF(left, top + fm.ascent()), shown);
}

// A bar with its two top corners rounded (value 0 or more) or its two bottom corners.
QPainterPath _chartBar(const QRectF& r, double radius, bool up) {
    QPainterPath path;
    const double rr = std::min({radius, r.width() / 2, r.height()});
    if (rr <= 0) {
        path.addRect(r);
        return path;
    }
    if (up) {
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top() + rr);
        path.arcTo(QRectF(r.left(), r.top(), 2 * rr, 2 * rr), 180, -90);
        path.lineTo(r.right() - rr, r.top());
        path.arcTo(QRectF(r.right() - 2 * rr, r.top(), 2 * rr, 2 * rr), 90, -90);
        path.lineTo(r.right(), r.bottom());
    } else {
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right(), r.top());
        path.lineTo(r.right(), r.bottom() - rr);
        path.arcTo(QRectF(r.right() - 2 * rr, r.bottom() - 2 * rr, 2 * rr, 2 * rr), 0, -90);
        path.lineTo(r.left() + rr, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * rr, 2 * rr, 2 * rr), 270, -90);
    }
    path.closeSubpath();
    return path;
}

// Qt's rasterizers slow down far faster than the size of one path grows: an area across a year of
// days costs several times what the same figure costs cut into pieces. Long areas are therefore
// filled in vertical strips of this width.
constexpr double _chartStrip = 64;

// The strips [x0, x1) that cover from..to.
QList<std::pair<double, double>> _chartStrips(double from, double to, double strip = _chartStrip) {
    QList<std::pair<double, double>> strips;
    for (double x0 = std::floor(from); x0 < to; x0 += strip)
        strips.append({x0, std::min(to, x0 + strip)});
    return strips;
}

// The y of the polyline `line` (x ascending) at `x`, within its x range.
double _chartYAt(const QList<QPointF>& line, double x) {
    for (qsizetype i = 1; i < line.size(); ++i)
        if (x <= line.at(i).x()) {
            const QPointF a = line.at(i - 1), b = line.at(i);
            return b.x() > a.x() ? a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()) : a.y();
        }
    return line.last().y();
}

// The part of the polyline `line` (x ascending) between x0 and x1, cut exactly at both.
QList<QPointF> _chartCut(const QList<QPointF>& line, double x0, double x1) {
    QList<QPointF> out;
    out << QPointF(x0, _chartYAt(line, x0));
    for (const QPointF& pt : line)
        if (pt.x() > x0 && pt.x() < x1) out << pt;
    out << QPointF(x1, _chartYAt(line, x1));
    return out;
}

// x × a ÷ 255 for each of the four 8-bit channels of x, two at a time: the first and third bytes,
// then the second and fourth.
inline uint _chartByteMul(uint x, uint a) {
    constexpr uint bytes = 255u | 255u << 16;
    constexpr uint halves = 128u | 128u << 16;
    uint t = (x & bytes) * a;
    t = ((t + ((t >> 8) & bytes) + halves) >> 8) & bytes;
    x = ((x >> 8) & bytes) * a;
    x = (x + ((x >> 8) & bytes) + halves) & (bytes << 8);
    return x | t;
}

// The y of the polyline `line` (x ascending) at `x`, walking on from segment `i` for an x not
// below the one before.
double _chartYFrom(const QList<QPointF>& line, qsizetype& i, double x) {
    while (i + 1 < line.size() && line.at(i).x() < x)
        ++i;
    const QPointF a = line.at(i - 1), b = line.at(i);
    return b.x() > a.x() ? a.y() + (b.y() - a.y()) * (std::clamp(x, a.x(), b.x()) - a.x()) / (b.x() - a.x())
                         : b.y();
}

// Fills the area between `upper` and `lower` (x ascending, over the same x range) straight into the
// image the painter paints on, one column of device pixels at a time: the area is one run down each
// column, and Qt's rasterizers, made for any polygon, cost several times as much for a year of days.
// A pixel takes its share of the area: its height covered, exact, at four places across it. False
// when the painter paints on something else than such an image, clipped or turned.
bool _chartFillColumns(QPainter& p, const QList<QPointF>& upper, const QList<QPointF>& lower,
                       const QColor& color) {
    auto* image = dynamic_cast<QImage*>(p.device());
    const QTransform t = p.deviceTransform();
    if (!image || image->format() != QImage::Format_ARGB32_Premultiplied || p.hasClipping() ||
        t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0 || upper.size() < 2 ||
        lower.size() < 2)
        return false;
    const auto toDevice = [&](const QList<QPointF>& line) {
        QList<QPointF> out;
        out.reserve(line.size());
        for (const QPointF& pt : line)
            out << t.map(pt);
        return out;
    };
    const QList<QPointF> top = toDevice(upper), bottom = toDevice(lower);
    const double from = std::max(top.first().x(), bottom.first().x());
    const double to = std::min(top.last().x(), bottom.last().x());
    const int height = image->height();
    const int c0 = std::max(0, int(std::floor(from))), c1 = std::min(image->width(), int(std::ceil(to)));
    const uint src = qPremultiply(color.rgba());
    constexpr int samples = 4;
    const auto blend = [src](uint* px, uint coverage) {
        const uint s = coverage >= 255 ? src : _chartByteMul(src, coverage);
        *px = s + _chartByteMul(*px, 255 - qAlpha(s));
    };
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    qsizetype it = 1, ib = 1;
    for (int c = c0; c < c1; ++c) {
        double yt[samples], yb[samples];
        double lo = height, hi = 0, fullFrom = 0, fullTo = height;
        for (int k = 0; k < samples; ++k) {
            const double x = c + (k + 0.5) / samples;
            if (x < from || x > to) {
                yt[k] = yb[k] = 0; // no part of this pixel's width
                fullFrom = height;
                continue;
            }
            double a = _chartYFrom(top, it, x), b = _chartYFrom(bottom, ib, x);
            if (a > b) std::swap(a, b);
            yt[k] = std::clamp(a, 0.0, double(height));
            yb[k] = std::clamp(b, 0.0, double(height));
            lo = std::min(lo, yt[k]);
            hi = std::max(hi, yb[k]);
            fullFrom = std::max(fullFrom, yt[k]);
            fullTo = std::min(fullTo, yb[k]);
        }
        if (lo >= hi) continue;
        // Rows covered whole at every place across, and the rows at the edges between.
        const int r0 = int(std::floor(lo)), r1 = std::min(height, int(std::ceil(hi)));
        const int f0 = std::max(r0, int(std::ceil(fullFrom))),
                  f1 = std::max(f0, std::min(r1, int(std::floor(fullTo))));
        for (int r = r0; r < r1; ++r) {
            uint* px = reinterpret_cast<uint*>(bits + r * stride) + c;
            if (r >= f0 && r < f1) {
                blend(px, 255);
                continue;
            }
            double covered = 0;
            for (int k = 0; k < samples; ++k)
                covered += std::clamp(std::min(r + 1.0, yb[k]) - std::max(double(r), yt[k]), 0.0, 1.0);
            const uint coverage = uint(std::lround(covered / samples * 255));
            if (coverage) blend(px, coverage);
        }
    }
    return true;
}

// Fills the area between `upper` and `lower` (x ascending, over the same x range), strip by strip.
// The strips meet on shared vertical edges, so no seam shows between them. On a plain image the
// smooth area goes column by column instead. Without `smooth` the area is filled without
// antialiasing: for an area whose edge a line drawn over it covers.
void _chartFillBetween(QPainter& p, const QList<QPointF>& upper, const QList<QPointF>& lower,
                       const QColor& color, bool smooth = true) {
    if (upper.isEmpty() || lower.isEmpty()) return;
    if (smooth && _chartFillColumns(p, upper, lower, color)) return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    const double from = upper.first().x(), to = upper.last().x();
    if (to - from <= 2 * _chartStrip) {
        QPolygonF area(upper);
        for (qsizetype i = lower.size() - 1; i >= 0; --i)
            area << lower.at(i);
        p.drawPolygon(area);
    } else {
        for (const auto& [x0, x1] : _chartStrips(from, to)) {
            const double a = std::max(x0, from);
            QPolygonF area(_chartCut(upper, a, x1));
            const QList<QPointF> bottom = _chartCut(lower, a, x1);
            for (qsizetype i = bottom.size() - 1; i >= 0; --i)
                area << bottom.at(i);
            p.drawPolygon(area);
        }
    }
    p.restore();
}

// The series' line: 2 pixels wide with round joins; dashed, 6 pixels drawn and 4 left out.
constexpr double _chartLineWidth = 2;
constexpr double _chartDashOn = 6;
constexpr double _chartDashPeriod = 10;

// Strokes the polyline `piece` (x ascending) as its segments with flat ends and a disc of the line's
// width on every join: the figure of a stroke with round joins, which Qt's rasterizer draws segment
// by segment instead of through the stroker's outline of the whole line (several times slower for
// a year of days). A dashed line is cut into its dashes here, counted from the piece's start. A
// colour that is not opaque would show where segments and discs overlap: such a line goes through
// the stroker whole.
void _chartStroke(QPainter& p, const QList<QPointF>& piece, const QColor& color, bool dashed) {
    if (color.alpha() < 255) {
        QPen pen(color, _chartLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        // Qt counts dash lengths in pen widths.
        if (dashed)
            pen.setDashPattern(
                {_chartDashOn / _chartLineWidth, (_chartDashPeriod - _chartDashOn) / _chartLineWidth});
        QPainterPath path;
        path.moveTo(piece.first());
        for (qsizetype i = 1; i < piece.size(); ++i)
            path.lineTo(piece.at(i));
        p.strokePath(path, pen);
        return;
    }
    QList<QLineF> lines;
    QList<QPointF> joins;
    lines.reserve(piece.size());
    joins.reserve(piece.size());
    double along = 0; // the length of the line before the segment
    for (qsizetype i = 1; i < piece.size(); ++i) {
        const QPointF a = piece.at(i - 1), b = piece.at(i);
        const double length = QLineF(a, b).length();
        if (length <= 0) continue;
        if (!dashed) {
            lines << QLineF(a, b);
        } else {
            const auto at = [&](double t) { return a + (b - a) * (t / length); };
            for (double t = 0; t < length;) {
                const double phase = std::fmod(along + t, _chartDashPeriod);
                if (phase < _chartDashOn - 1e-9) {
                    const double end = std::min(length, t + _chartDashOn - phase);
                    lines << QLineF(at(t), at(end));
                    t = end;
                } else {
                    t += _chartDashPeriod - phase;
                }
            }
        }
        along += length;
        // A join inside a dash; a dash that starts or ends there has a flat end instead.
        const double phase = std::fmod(along, _chartDashPeriod);
        if (i + 1 < piece.size() && (!dashed || (phase > 1e-9 && phase < _chartDashOn - 1e-9))) joins << b;
    }
    p.setPen(QPen(color, _chartLineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(lines);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // A disc a pixel across drawn as a polygon of 12 corners of the same area: no curves to flatten.
    static const QPolygonF disc = [] {
        QPolygonF corners;
        const double r = _chartLineWidth / 2 * std::sqrt(std::numbers::pi / 3);
        for (int k = 0; k < 12; ++k)
            corners << QPointF(r * std::cos(k * std::numbers::pi / 6),
                               r * std::sin(k * std::numbers::pi / 6));
        return corners;
    }();
    for (const QPointF& at : std::as_const(joins))
        p.drawPolygon(disc.translated(at));
}

// The value labels of the grid lines that are written, as the caller's `axisLabel` writes them.
QList<std::pair<int, QString>> _chartGridTexts(const AnChartConfig& chart, ChartRange range) {
    const QList<double> grid = ChartGeometry::gridValues(range);
    QList<std::pair<int, QString>> texts;
    for (int j : ChartGeometry::writtenGridLabels(range, chart.axisLabel)) {
        const double v = grid.at(j);
        texts.append({j, chart.axisLabel ? chart.axisLabel(v) : QString::number(v)});
    }
    return texts;
}

double _chartLabelColumn(const QList<std::pair<int, QString>>& texts) {
    const QFontMetricsF fm(_chartAxisFont());
    double widest = 0;
    for (const auto& [j, text] : texts)
        widest = std::max(widest, fm.horizontalAdvance(text));
    return ChartGeometry::labelColumn(widest);
}

} // namespace

double ChartPlot::labelColumnOf(const AnChartConfig& chart) {
    const int n = int(chart.labels.size());
    if (n == 0) return ChartGeometry::left;
    return _chartLabelColumn(_chartGridTexts(chart, ChartGeometry::rangeOf(chart.series, chart.band, n)));
}

int ChartPlot::layerCount(const AnChartConfig& chart) {
    if (chart.labels.isEmpty()) return 0;
    // Columns: the grid under the marked slot, the bars over it. Lines: a layer per series, each
    // under the marker of its own series and over the markers of the series before it.
    if (chart.kind == ChartKind::columns) return 2;
    return std::max<int>(1, int(chart.series.size()));
}

// What one frame of a chart shares between its layers and marks: copies of the chart's data, its
// value labels already written and the colours of the theme, so that its layers can be painted on
// another thread while the chart, the language or the theme change on the UI thread.
struct ChartPlot::Frame {
    QStringList labels;
    QList<ChartSeries> series;
    std::optional<ChartBand> band;
    ChartKind kind;
    int n;
    int layers;
    ChartRange range;
    QList<std::pair<int, QString>> gridTexts;
    ChartGeometry g;
    QSizeF size;
    TextStyle axis;
    QColor divider, markLine, accent, surface;

    Frame(const AnChartConfig& c, QSizeF s, QList<std::pair<int, QString>> texts, ChartRange r)
        : labels(c.labels), series(c.series), band(c.band), kind(c.kind), n(int(c.labels.size())),
          layers(layerCount(c)), range(r), gridTexts(std::move(texts)),
          g(c.kind, n, int(c.series.size()), range, s, _chartLabelColumn(gridTexts)), size(s),
          axis(_chartAxisStyle()), divider(analyticsColors().divider), markLine(chartColors().markLine),
          accent(analyticsColors().accent), surface(theme().colors.surface) {
        // Named, so that the font is made from the style alone wherever it is painted.
        axis.family = axis.font().family();
    }
};

ChartPlot::FramePtr ChartPlot::frameOf(const AnChartConfig& chart, QSizeF size) {
    const ChartRange range = ChartGeometry::rangeOf(chart.series, chart.band, int(chart.labels.size()));
    return std::make_shared<const Frame>(chart, size, _chartGridTexts(chart, range), range);
}

namespace {

// A transparent image `pixels` large at `dpr`: `reused` when it has that size and is not shared.
QImage _chartCanvas(QImage reused, QSize pixels, qreal dpr) {
    QImage image = reused.size() == pixels && reused.format() == QImage::Format_ARGB32_Premultiplied
                       ? std::move(reused)
                       : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QList<QImage> ChartPlot::paintLayers(const Frame& f, QSize pixels, qreal dpr, const std::atomic_bool* cancel,
                                     QList<QImage> reuse) {
    QList<QImage> layers;
    if (f.n == 0) return layers;
    for (int layer = 0; layer < f.layers; ++layer) {
        if (cancel && *cancel) return {};
        QImage image = _chartCanvas(layer < reuse.size() ? std::exchange(reuse[layer], QImage()) : QImage(),
                                    pixels, dpr);
        if (f.kind == ChartKind::columns && layer == 1) {
            // Bars are narrow and tall: Qt's rasterizer blends them a row of a few pixels at a time,
            // so they are painted on their side, a few long rows each, and turned upright. The
            // side canvas stays with the thread for the next chart.
            thread_local QImage side;
            side = _chartCanvas(std::move(side), pixels.transposed(), dpr);
            {
                QPainter sp(&side);
                sp.setTransform(QTransform::fromTranslate(0, overflowTop) *
                                QTransform(0, -1, 1, 0, 0, pixels.width() / dpr));
                _paintLayer(sp, f, layer);
            }
            // A quarter turn in device pixels, which Qt copies pixel for pixel.
            side.setDevicePixelRatio(1);
            image.setDevicePixelRatio(1);
            {
                QPainter lp(&image);
                lp.setCompositionMode(QPainter::CompositionMode_Source);
                lp.setTransform(QTransform::fromTranslate(pixels.width(), 0).rotate(90));
                lp.drawImage(0, 0, side);
            }
            image.setDevicePixelRatio(dpr);
        } else {
            QPainter lp(&image);
            lp.translate(0, overflowTop);
            _paintLayer(lp, f, layer);
        }
        layers << image;
    }
    return layers;
}

void ChartPlot::paintPicture(QPainter& p, const Frame& f, const QList<QImage>& layers, int index) {
    for (int layer = 0; layer < layers.size(); ++layer) {
        p.drawImage(QPointF(0, 0), layers.at(layer));
        p.save();
        p.translate(0, overflowTop);
        _paintMark(p, f, layer, index);
        p.restore();
    }
}

void ChartPlot::_paintLayer(QPainter& p, const Frame& f, int layer) {
    const ChartGeometry& g = f.g;
    const int n = f.n;
    const double W = f.size.width(), M = g.plotHeight(), L = g.plotLeft();
    p.setRenderHint(QPainter::Antialiasing);

    if (layer == 0) {
        const QFont font = f.axis.font();
        const QFontMetricsF fm(font);
        p.setFont(font);
        // Grid and its value labels; the column is as wide as the widest label, which is never cut.
        const QList<double> grid = ChartGeometry::gridValues(f.range);
        p.setPen(QPen(f.divider, 1));
        for (double v : grid) {
            const double y = std::round(g.y(v)) + 0.5; // a crisp pixel row
            p.drawLine(QPointF(L, y), QPointF(W, y));
        }
        p.setPen(f.axis.color);
        for (const auto& [j, text] : f.gridTexts)
            _chartText(p, fm, text, QPointF(g.labelRight(), g.y(grid.at(j))), Qt::AlignRight, qInf());
        // The zero line.
        if (f.range.lo < 0) {
            p.setPen(QPen(f.markLine, 1));
            const double y = std::round(g.y(0)) + 0.5;
            p.drawLine(QPointF(L, y), QPointF(W, y));
        }
        // Position labels.
        p.setPen(f.axis.color);
        for (int i : g.labelPositions())
            _chartText(p, fm, f.labels.at(i), QPointF(g.x(i), f.size.height() - 10), Qt::AlignHCenter,
                       ChartGeometry::positionLabelWidth, W, g.positionLabelLeft());
        if (f.kind == ChartKind::columns) return; // the bars go over the marked slot
    }

    if (f.kind == ChartKind::columns) {
        const ChartBarLayout bars = g.bars();
        for (int k = 0; k < n; ++k)
            for (int l = 0; l < f.series.size(); ++l) {
                const ChartSeries& s = f.series.at(l);
                const std::optional<double> value = k < s.values.size() ? s.values.at(k) : std::nullopt;
                const double v = value && std::isfinite(*value) ? *value : 0;
                const QRectF r = g.barRect(k, l, v);
                if (r.height() <= 0) continue;
                p.fillPath(_chartBar(r, bars.radius, v >= 0), s.color);
            }
        return;
    }

    // The band: along the highs, back along the lows.
    if (layer == 0 && f.band) {
        const int count = int(std::min<qsizetype>(n, f.band->size()));
        QList<QPointF> highs, lows;
        for (int i = 0; i < count; ++i)
            if (const auto& e = f.band->at(i)) {
                highs << QPointF(g.x(i), g.y(e->second));
                lows << QPointF(g.x(i), g.y(e->first));
            }
        if (!highs.isEmpty()) _chartFillBetween(p, highs, lows, _chartAlpha(f.accent, 0.12));
    }
    if (layer >= f.series.size()) return;
    const ChartSeries& s = f.series.at(layer);
    const int count = int(std::min<qsizetype>(n, s.values.size()));
    // The pieces of the line: one, unless a missing value breaks a series that breaks.
    QList<QList<QPointF>> pieces(1);
    for (int i = 0; i < count; ++i) {
        const auto& v = s.values.at(i);
        if (!v || !std::isfinite(*v)) {
            if (s.breaks && !pieces.last().isEmpty()) pieces.append(QList<QPointF>());
            continue;
        }
        pieces.last() << QPointF(g.x(i), g.y(*v));
    }
    if (pieces.last().isEmpty()) pieces.removeLast();
    if (s.fill)
        for (const QList<QPointF>& piece : std::as_const(pieces))
            if (piece.size() > 1)
                // The line drawn over it covers its top edge: no antialiasing is needed there.
                _chartFillBetween(p, piece, {QPointF(piece.first().x(), M), QPointF(piece.last().x(), M)},
                                  _chartAlpha(s.color, 0.14), false);
    // Each piece starts the dashes afresh.
    for (const QList<QPointF>& piece : std::as_const(pieces))
        if (piece.size() > 1) _chartStroke(p, piece, s.color, s.dashed);
    // A day standing alone between gaps is a dot of the line's width.
    for (const QList<QPointF>& piece : std::as_const(pieces))
        if (piece.size() == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(s.color);
            p.drawEllipse(piece.first(), 1.5, 1.5);
        }
}

void ChartPlot::_paintMark(QPainter& p, const Frame& f, int layer, int index) {
    const ChartGeometry& g = f.g;
    const int mark = std::clamp(index, 0, f.n - 1);
    p.setRenderHint(QPainter::Antialiasing);
    if (f.kind == ChartKind::columns) {
        if (layer != 0) return;
        p.setPen(Qt::NoPen);
        p.setBrush(_chartAlpha(f.accent, 0.06));
        p.drawRect(g.slotRect(mark));
        return;
    }
    if (layer < f.series.size()) {
        const ChartSeries& s = f.series.at(layer);
        const int count = int(std::min<qsizetype>(f.n, s.values.size()));
        if (mark < count && s.values.at(mark) && std::isfinite(*s.values.at(mark))) {
            const QPointF at(g.x(mark), g.y(*s.values.at(mark)));
            p.setPen(Qt::NoPen);
            p.setBrush(f.surface);
            p.drawEllipse(at, 5, 5);
            p.setBrush(s.color);
            p.drawEllipse(at, 4, 4);
        }
    }
    if (layer != f.layers - 1) return;
    QPen hair(f.markLine, 0);
    hair.setCosmetic(true);
    p.setPen(hair);
    p.drawLine(QPointF(g.x(mark), 0), QPointF(g.x(mark), g.plotHeight()));
}

void ChartPlot::paintSparkline(QPainter& p, const QList<std::optional<double>>& values, const QColor& color,
                               QSizeF size, double strokeWidth) {
    double lo = qInf(), hi = -qInf();
    int count = 0;
    for (const auto& v : values)
        if (v && std::isfinite(*v)) {
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
            ++count;
        }
    if (count == 0) return;
    const double pad = strokeWidth;
    const double h = std::max(0.0, size.height() - 2 * pad);
    const double w = std::max(0.0, size.width() - 2 * pad);
    const auto yOf = [&](double v) { return hi == lo ? pad + h / 2 : pad + h - (v - lo) / (hi - lo) * h; };
    const qsizetype n = values.size();
    QPainterPath line;
    bool any = false;
    for (qsizetype i = 0; i < n; ++i) {
        const auto& v = values.at(i);
        if (!v || !std::isfinite(*v)) continue;
        const QPointF pt(n == 1 ? pad + w / 2 : pad + double(i) * w / double(n - 1), yOf(*v));
        if (!any)
            line.moveTo(pt);
        else
            line.lineTo(pt);
        any = true;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (count == 1)
        p.drawPoint(line.currentPosition());
    else
        p.drawPath(line);
}

} // namespace kestrova
