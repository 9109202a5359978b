#include "analytics/charts/AnChart.h"

#include "core/Theme.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

QColor _chartAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

// The axis labels: the default text at 12 px in grey.
QFont _chartAxisFont() {
    return TextStyle{12, 16, 400, analyticsColors().grey, {}}.font();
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

// Qt's antialiased rasterizer slows down far faster than the size of one path grows: a line or an
// area across a year of days costs ten times what the same figure costs cut into pieces. Long
// lines and areas are therefore painted in vertical strips of this width.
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

// Fills the area between `upper` and `lower` (x ascending, over the same x range), strip by strip.
// The strips meet on shared vertical edges, so no seam shows between them.
// Without `smooth` the area is filled whole and without antialiasing: for an area whose edge a line
// drawn over it covers.
void _chartFillBetween(QPainter& p, const QList<QPointF>& upper, const QList<QPointF>& lower,
                       const QColor& color, bool smooth = true) {
    if (upper.isEmpty() || lower.isEmpty()) return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    const double from = upper.first().x(), to = upper.last().x();
    if (!smooth || to - from <= 2 * _chartStrip) {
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

// Strokes the polyline `piece` (x ascending) with `pen`, strip by strip: each strip is clipped to
// its own columns and given the points that can reach into it, and a dashed pen keeps its phase
// along the whole piece. A pen that is not opaque would show where the strips overlap by a pixel,
// so it strokes the piece whole.
void _chartStroke(QPainter& p, const QList<QPointF>& piece, QPen pen) {
    const double reach = pen.widthF() + 2;
    const double from = piece.first().x(), to = piece.last().x();
    const auto stroke = [&](qsizetype first, qsizetype last) {
        QPainterPath path;
        path.moveTo(piece.at(first));
        for (qsizetype i = first + 1; i <= last; ++i)
            path.lineTo(piece.at(i));
        p.strokePath(path, pen);
    };
    if (to - from <= 2 * _chartStrip || pen.color().alpha() < 255) {
        stroke(0, piece.size() - 1);
        return;
    }
    // The length along the piece up to each point, for the phase of the dashes.
    QList<double> along(piece.size(), 0);
    for (qsizetype i = 1; i < piece.size(); ++i)
        along[i] = along[i - 1] + QLineF(piece.at(i - 1), piece.at(i)).length();
    const double dashOffset = pen.dashOffset();
    const double width = std::max(1.0, pen.widthF());
    qsizetype first = 0;
    p.save();
    const QRectF window = p.window();
    for (const auto& [x0, x1] : _chartStrips(from - reach, to + reach)) {
        while (first + 1 < piece.size() && piece.at(first + 1).x() <= x0 - reach)
            ++first;
        qsizetype last = first;
        while (last + 1 < piece.size() && piece.at(last).x() < x1 + reach)
            ++last;
        if (last == first) continue;
        p.setClipRect(QRectF(x0, window.top() - 1e4, x1 - x0, window.height() + 2e4), Qt::IntersectClip);
        if (pen.style() != Qt::SolidLine) pen.setDashOffset(dashOffset + along.at(first) / width);
        stroke(first, last);
        p.restore();
        p.save();
    }
    p.restore();
}

class ChartSwatch : public QWidget {
public:
    explicit ChartSwatch(const QColor& color, bool dashed) : _color(color) {
        setFixedSize(12, dashed ? 2 : 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    QColor _color;
};

} // namespace

// ---- the drawing area ----

ChartPlot::ChartPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("anChartPlot"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ChartPlot::setChart(AnChartConfigPtr chart, int index) {
    if (chart != _chart) setFixedHeight(overflowTop + (chart ? std::max(0, chart->height) : 0));
    _chart = std::move(chart);
    _index = index;
    if (_chart != _layersChart || _index != _pictureIndex) update();
}

double ChartPlot::labelColumnOf(const AnChartConfig& chart) {
    const int n = int(chart.labels.size());
    if (n == 0) return ChartGeometry::left;
    const ChartRange range = ChartGeometry::rangeOf(chart.series, chart.band, n);
    const QList<double> grid = ChartGeometry::gridValues(range);
    const QFontMetricsF fm(_chartAxisFont());
    double widest = 0;
    for (int j : ChartGeometry::writtenGridLabels(range, chart.axisLabel)) {
        const double v = grid.at(j);
        widest =
            std::max(widest, fm.horizontalAdvance(chart.axisLabel ? chart.axisLabel(v) : QString::number(v)));
    }
    return ChartGeometry::labelColumn(widest);
}

int ChartPlot::layerCount(const AnChartConfig& chart) {
    if (chart.labels.isEmpty()) return 0;
    // Columns: the grid under the marked slot, the bars over it. Lines: a layer per series, each
    // under the marker of its own series and over the markers of the series before it.
    if (chart.kind == ChartKind::columns) return 2;
    return std::max<int>(1, int(chart.series.size()));
}

// What one frame of a chart shares between its layers and marks.
struct ChartPlot::Frame {
    const AnChartConfig& chart;
    int n;
    ChartRange range;
    ChartGeometry g;
    QSizeF size;

    Frame(const AnChartConfig& c, QSizeF s)
        : chart(c), n(int(c.labels.size())), range(ChartGeometry::rangeOf(c.series, c.band, n)),
          g(c.kind, n, int(c.series.size()), range, s, labelColumnOf(c)), size(s) {}
};

void ChartPlot::paintChart(QPainter& p, const AnChartConfig& chart, int index, QSizeF size) {
    if (chart.labels.isEmpty()) return;
    const Frame f(chart, size);
    for (int layer = 0; layer < layerCount(chart); ++layer) {
        _paintLayer(p, f, layer);
        _paintMark(p, f, layer, index);
    }
}

void ChartPlot::_paintLayer(QPainter& p, const Frame& f, int layer) {
    const AnChartConfig& chart = f.chart;
    const ChartGeometry& g = f.g;
    const int n = f.n;
    const double W = f.size.width(), M = g.plotHeight(), L = g.plotLeft();
    p.setRenderHint(QPainter::Antialiasing);

    if (layer == 0) {
        const QFont font = _chartAxisFont();
        const QFontMetricsF fm(font);
        p.setFont(font);
        // Grid and its value labels; the column is as wide as the widest label, which is never cut.
        const QList<double> grid = ChartGeometry::gridValues(f.range);
        const QList<int> written = ChartGeometry::writtenGridLabels(f.range, chart.axisLabel);
        p.setPen(QPen(analyticsColors().divider, 1));
        for (double v : grid) {
            const double y = std::round(g.y(v)) + 0.5; // a crisp pixel row
            p.drawLine(QPointF(L, y), QPointF(W, y));
        }
        p.setPen(analyticsColors().grey);
        for (int j : written) {
            const double v = grid.at(j);
            const QString text = chart.axisLabel ? chart.axisLabel(v) : QString::number(v);
            _chartText(p, fm, text, QPointF(g.labelRight(), g.y(v)), Qt::AlignRight, qInf());
        }
        // The zero line.
        if (f.range.lo < 0) {
            p.setPen(QPen(chartColors().markLine, 1));
            const double y = std::round(g.y(0)) + 0.5;
            p.drawLine(QPointF(L, y), QPointF(W, y));
        }
        // Position labels.
        p.setPen(analyticsColors().grey);
        for (int i : g.labelPositions())
            _chartText(p, fm, chart.labels.at(i), QPointF(g.x(i), f.size.height() - 10), Qt::AlignHCenter,
                       ChartGeometry::positionLabelWidth, W, g.positionLabelLeft());
        if (chart.kind == ChartKind::columns) return; // the bars go over the marked slot
    }

    if (chart.kind == ChartKind::columns) {
        const ChartBarLayout bars = g.bars();
        for (int k = 0; k < n; ++k)
            for (int l = 0; l < chart.series.size(); ++l) {
                const ChartSeries& s = chart.series.at(l);
                const std::optional<double> value = k < s.values.size() ? s.values.at(k) : std::nullopt;
                const double v = value && std::isfinite(*value) ? *value : 0;
                const QRectF r = g.barRect(k, l, v);
                if (r.height() <= 0) continue;
                p.fillPath(_chartBar(r, bars.radius, v >= 0), s.color);
            }
        return;
    }

    // The band: along the highs, back along the lows.
    if (layer == 0 && chart.band) {
        const int count = int(std::min<qsizetype>(n, chart.band->size()));
        QList<QPointF> highs, lows;
        for (int i = 0; i < count; ++i)
            if (const auto& e = chart.band->at(i)) {
                highs << QPointF(g.x(i), g.y(e->second));
                lows << QPointF(g.x(i), g.y(e->first));
            }
        if (!highs.isEmpty()) _chartFillBetween(p, highs, lows, _chartAlpha(analyticsColors().accent, 0.12));
    }
    if (layer >= chart.series.size()) return;
    const ChartSeries& s = chart.series.at(layer);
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
    QPen pen(s.color, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    // 6 pixels drawn, 4 left out; Qt counts dash lengths in pen widths. Each piece starts the
    // dashes afresh.
    if (s.dashed) pen.setDashPattern({3, 2});
    for (const QList<QPointF>& piece : std::as_const(pieces))
        if (piece.size() > 1) _chartStroke(p, piece, pen);
    // A day standing alone between gaps is a dot of the line's width.
    for (const QList<QPointF>& piece : std::as_const(pieces))
        if (piece.size() == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(s.color);
            p.drawEllipse(piece.first(), 1.5, 1.5);
        }
}

void ChartPlot::_paintMark(QPainter& p, const Frame& f, int layer, int index) {
    const AnChartConfig& chart = f.chart;
    const ChartGeometry& g = f.g;
    const int mark = std::clamp(index, 0, f.n - 1);
    p.setRenderHint(QPainter::Antialiasing);
    if (chart.kind == ChartKind::columns) {
        if (layer != 0) return;
        p.setPen(Qt::NoPen);
        p.setBrush(_chartAlpha(analyticsColors().accent, 0.06));
        p.drawRect(g.slotRect(mark));
        return;
    }
    if (layer < chart.series.size()) {
        const ChartSeries& s = chart.series.at(layer);
        const int count = int(std::min<qsizetype>(f.n, s.values.size()));
        if (mark < count && s.values.at(mark) && std::isfinite(*s.values.at(mark))) {
            const QPointF at(g.x(mark), g.y(*s.values.at(mark)));
            p.setPen(Qt::NoPen);
            p.setBrush(theme().colors.surface);
            p.drawEllipse(at, 5, 5);
            p.setBrush(s.color);
            p.drawEllipse(at, 4, 4);
        }
    }
    if (layer != layerCount(chart) - 1) return;
    QPen hair(chartColors().markLine, 0);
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

void ChartPlot::paintEvent(QPaintEvent*) {
    if (!_chart || _chart->labels.isEmpty()) return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const QSizeF area(width(), height() - overflowTop);
    const bool layersOk = _chart == _layersChart && _layersSize == pixels && _layersDpr == dpr;
    if (!layersOk || _index != _pictureIndex || _picture.size() != pixels ||
        _picture.devicePixelRatio() != dpr) {
        const Frame f(*_chart, area);
        const auto canvas = [&] {
            QPixmap pixmap(pixels);
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            return pixmap;
        };
        // What does not follow the marked position is painted once per chart and size; a new
        // pick only lays the marks between those layers again.
        if (!layersOk) {
            _layers.clear();
            for (int layer = 0; layer < layerCount(*_chart); ++layer) {
                QPixmap pixmap = canvas();
                QPainter lp(&pixmap);
                lp.translate(0, overflowTop);
                _paintLayer(lp, f, layer);
                _layers << pixmap;
            }
            _layersChart = _chart;
            _layersSize = pixels;
            _layersDpr = dpr;
            ++_layerBuilds;
        }
        _picture = canvas();
        QPainter pp(&_picture);
        for (int layer = 0; layer < _layers.size(); ++layer) {
            pp.drawPixmap(0, 0, _layers.at(layer));
            pp.save();
            pp.translate(0, overflowTop);
            _paintMark(pp, f, layer, _index);
            pp.restore();
        }
        _pictureIndex = _index;
        ++_builds;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _picture);
}

void ChartPlot::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && _onPick) _onPick(e->position().x(), width());
    e->accept();
}

void ChartPlot::mouseMoveEvent(QMouseEvent* e) {
    if ((e->buttons() & Qt::LeftButton) && _onPick) _onPick(e->position().x(), width());
    e->accept();
}

// ---- the chart ----

AnChart::AnChart(AnChartConfig chart, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("anChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _legend = new QWidget;
    _legend->setObjectName(QStringLiteral("anChartLegend"));
    new ui::FlowLayout(_legend, 14, 6);
    col->addWidget(_legend);
    _caption = new ui::Label({}, TextStyle{14, 20, 600, analyticsColors().ink, {}});
    _caption->setObjectName(QStringLiteral("anChartCaption"));
    col->addWidget(_caption);
    _plot = new ChartPlot; // with the 6 pixels above it
    _plot->setOnPick([this](double x, double width) { pick(x, width); });
    col->addWidget(_plot);
    setChart(std::move(chart));
}

void AnChart::setChart(AnChartConfig chart) {
    _chart = std::make_shared<const AnChartConfig>(std::move(chart));
    // The legend follows the series.
    auto* flow = static_cast<ui::FlowLayout*>(_legend->layout());
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const bool legend = _chart->showLegend && _chart->series.size() >= 2;
    if (legend)
        for (const ChartSeries& s : _chart->series) {
            auto* entry = new QWidget;
            auto* row = new QHBoxLayout(entry);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            row->addWidget(chartSwatch(s), 0, Qt::AlignVCenter);
            row->addWidget(new ui::Label(s.name, TextStyle{14, 20, 400, analyticsColors().grey, {}}));
            flow->addWidget(entry);
        }
    flow->setContentsMargins(0, 0, 0, legend ? 6 : 0);
    _legend->setVisible(legend);
    _refresh();
}

int AnChart::highlighted() const {
    const int n = int(_chart->labels.size());
    if (n == 0) return -1;
    return clampPick(_picked, n).value_or(n - 1);
}

void AnChart::pick(double x, double width) {
    const ChartGeometry g(_chart->kind, int(_chart->labels.size()), int(_chart->series.size()), {},
                          QSizeF(width, _chart->height), ChartPlot::labelColumnOf(*_chart));
    const std::optional<int> index = g.pick(x);
    if (!index || index == _picked) return;
    _picked = index;
    _refresh();
}

QString AnChart::captionText() const {
    return _caption->isVisible() ? _caption->text() : QString();
}

void AnChart::_refresh() {
    const int index = highlighted();
    const bool caption = index >= 0 && (!_chart->captionOnlyAfterPick || _picked);
    _caption->setText(caption && _chart->caption ? _chart->caption(index) : QString());
    _caption->setVisible(caption);
    _plot->setChart(_chart, std::max(0, index));
}

// ---- the sparkline ----

Sparkline::Sparkline(QList<std::optional<double>> values, QColor color, int height, QWidget* parent)
    : QWidget(parent), _values(std::move(values)), _color(std::move(color)) {
    setObjectName(QStringLiteral("anSparkline"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Sparkline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ChartPlot::paintSparkline(p, _values, _color, QSizeF(size()));
}

QWidget* chartSwatch(const ChartSeries& series) {
    return new ChartSwatch(series.color, series.dashed);
}

AnChart* keptChart(QPointer<AnChart>& kept, AnChartConfig chart) {
    if (kept)
        kept->setChart(std::move(chart));
    else
        kept = new AnChart(std::move(chart));
    return kept;
}

} // namespace kestrova
