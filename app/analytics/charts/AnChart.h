#pragma once

// The analytics chart: a line chart (solid, dashed or filled series over an optional shaded band)
// or a grouped column chart, painted by hand. The user picks a position by pressing or dragging
// across the drawing area; the chart marks it and shows the caller's caption of it. Without a pick
// the last position is marked. A pick stays when the chart is given new data (setChart), and one
// beyond fewer new positions marks and captions the last of them.
//
// Box model, top to bottom: [legend: a wrap of swatch 12 × 2 or 12 × 8, 6, name; 14 apart][6]
// (only with showLegend and two series or more), [caption 14 px 600] (unless captionOnlyAfterPick
// before the first pick), [6], [drawing area `height` high]. The drawing area keeps a column on
// the left for the value labels, 56 pixels or as wide as the widest label needs (a label is never
// cut), and 20 pixels at the bottom for the position labels.
//
// The drawing area keeps its picture and paints it again unchanged until the marked position, the
// chart's configuration (another AnChartConfig object) or its size changes. What does not follow
// the marked position it keeps in layers, so that a pick only lays the marks again.

#include "analytics/charts/ChartGeometry.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace kestrova {

namespace ui {
class Label;
}

struct AnChartConfig {
    bool showLegend = true;
    bool captionOnlyAfterPick = false;
    QStringList labels;
    QList<ChartSeries> series;
    std::optional<ChartBand> band;
    ChartKind kind = ChartKind::line;
    int height = 220;
    std::function<QString(int)> caption;
    std::function<QString(double)> axisLabel;
};
using AnChartConfigPtr = std::shared_ptr<const AnChartConfig>;

// The drawing area of a chart. It also holds the 6 pixels of space above the chart, so that the
// top value label, centred on the top grid line, is drawn whole.
class ChartPlot : public QWidget {
public:
    static constexpr int overflowTop = 6;

    explicit ChartPlot(QWidget* parent = nullptr);

    void setChart(AnChartConfigPtr chart, int index);
    const AnChartConfigPtr& chart() const { return _chart; }
    int index() const { return _index; }
    // How often the picture was built (a repaint of an unchanged chart reuses it), and how often
    // its layers were (a new pick reuses them).
    int pictureBuilds() const { return _builds; }
    int layerBuilds() const { return _layerBuilds; }
    // Called with the pointer's x and the area's width on a press and on every drag move.
    void setOnPick(std::function<void(double, double)> onPick) { _onPick = std::move(onPick); }

    // The width of the value labels' column of `chart`: 56 pixels, or the widest label's and its gap.
    static double labelColumnOf(const AnChartConfig& chart);
    // Paints one frame of `chart` into `size` with `index` marked (clamped to the positions).
    static void paintChart(QPainter& p, const AnChartConfig& chart, int index, QSizeF size);
    // A frame is its layers, bottom first, each with the marks of the picked position over it.
    static int layerCount(const AnChartConfig& chart);
    // A line through the values without grid, labels or pick (the sparkline).
    static void paintSparkline(QPainter& p, const QList<std::optional<double>>& values, const QColor& color,
                               QSizeF size, double strokeWidth = 2);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    struct Frame;
    static void _paintLayer(QPainter& p, const Frame& f, int layer);
    static void _paintMark(QPainter& p, const Frame& f, int layer, int index);

    AnChartConfigPtr _chart;
    int _index = 0;
    QPixmap _picture;
    int _pictureIndex = -1;
    QList<QPixmap> _layers;
    AnChartConfigPtr _layersChart;
    QSize _layersSize;
    qreal _layersDpr = 0;
    int _builds = 0;
    int _layerBuilds = 0;
    std::function<void(double, double)> _onPick;
};

class AnChart : public QWidget {
public:
    explicit AnChart(AnChartConfig chart, QWidget* parent = nullptr);

    // New data for the same chart; the pick is kept.
    void setChart(AnChartConfig chart);
    const AnChartConfig& chart() const { return *_chart; }
    std::optional<int> picked() const { return _picked; }
    // The marked position: the pick (clamped to the positions) or the last one; -1 without any.
    int highlighted() const;
    // Picks the position under `x` of a drawing area `width` wide.
    void pick(double x, double width);
    ChartPlot* plot() const { return _plot; }
    // The caption on show; empty when none shows.
    QString captionText() const;

private:
    void _refresh();

    AnChartConfigPtr _chart;
    std::optional<int> _picked;
    QWidget* _legend = nullptr;
    ui::Label* _caption = nullptr;
    ChartPlot* _plot = nullptr;
};

// A small line of values in one colour, without grid, labels or pick; `height` pixels high.
class Sparkline : public QWidget {
public:
    Sparkline(QList<std::optional<double>> values, QColor color, int height = 40, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<std::optional<double>> _values;
    QColor _color;
};

// The legend sample of a series: 12 pixels wide, 2 high when dashed and 8 otherwise, radius 2.
QWidget* chartSwatch(const ChartSeries& series);

// A chart kept by its owner across rebuilds of the view around it: given the new data (its pick
// stays) when it exists, made otherwise. The owner's view takes it into its new layout.
AnChart* keptChart(QPointer<AnChart>& kept, AnChartConfig chart);

} // namespace kestrova
