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
// the marked position it keeps in layers, so that a pick only lays the marks again. The layers are
// painted on a thread of the global pool, never on the UI thread: until they arrive the area shows
// the picture it had (nothing for a first chart), and layers of a chart, size or scale that is no
// longer on show are dropped.

#include "analytics/charts/ChartGeometry.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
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
    ~ChartPlot() override;

    void setChart(AnChartConfigPtr chart, int index);
    const AnChartConfigPtr& chart() const { return _chart; }
    int index() const { return _index; }
    // How often the picture was built (a repaint of an unchanged chart reuses it), and how often
    // its layers arrived (a new pick reuses them).
    int pictureBuilds() const { return _builds; }
    int layerBuilds() const { return _layerBuilds; }
    // The layers on hand are those of the chart, size and scale on show; true without a chart.
    bool layersReady() const;
    // Called with the pointer's x and the area's width on a press and on every drag move.
    void setOnPick(std::function<void(double, double)> onPick) { _onPick = std::move(onPick); }

    // The width of the value labels' column of `chart`: 56 pixels, or the widest label's and its gap.
    static double labelColumnOf(const AnChartConfig& chart);
    // A frame is its layers, bottom first, each with the marks of the picked position over it.
    static int layerCount(const AnChartConfig& chart);

    // One frame of a chart in an area of `size` (the space above it not counted), in three steps:
    // its data, colours and formatted labels taken on the UI thread (the caller's functions may
    // read what only that thread may); its layers painted on any thread, `pixels` large at `dpr`
    // (nothing once `cancel` is set), into the images of `reuse` where they have that size (a
    // former frame's layers: fresh pages of that size cost more than painting them); the picture,
    // the layers with the marks of `index`, on the UI thread.
    struct Frame;
    using FramePtr = std::shared_ptr<const Frame>;
    static FramePtr frameOf(const AnChartConfig& chart, QSizeF size);
    static QList<QImage> paintLayers(const Frame& f, QSize pixels, qreal dpr,
                                     const std::atomic_bool* cancel = nullptr, QList<QImage> reuse = {});
    static void paintPicture(QPainter& p, const Frame& f, const QList<QImage>& layers, int index);
    // A line through the values without grid, labels or pick (the sparkline).
    static void paintSparkline(QPainter& p, const QList<std::optional<double>>& values, const QColor& color,
                               QSizeF size, double strokeWidth = 2);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    static void _paintLayer(QPainter& p, const Frame& f, int layer);
    static void _paintMark(QPainter& p, const Frame& f, int layer, int index);
    QSize _pixels() const;
    void _buildLayers();
    void _layersArrived(int generation, FramePtr frame, QList<QImage> layers);

    AnChartConfigPtr _chart;
    int _index = 0;
    QImage _picture;
    int _pictureIndex = -1;
    int _pictureGeneration = -1;
    // The layers on hand, of the chart, device size and scale they were painted for.
    QList<QImage> _layers;
    FramePtr _layersFrame;
    AnChartConfigPtr _layersChart;
    QSize _layersSize;
    qreal _layersDpr = 0;
    int _layersGeneration = -1;
    // The one build under way, if any: its number and what it paints.
    int _generation = 0;
    bool _building = false;
    AnChartConfigPtr _buildChart;
    QSize _buildSize;
    qreal _buildDpr = 0;
    // Set when the area goes, so that a build under way stops between layers.
    std::shared_ptr<std::atomic_bool> _cancel = std::make_shared<std::atomic_bool>(false);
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
