/*
 * Shows charts whose painting is split between the UI thread and the global thread pool. AnChart
 * owns the configuration and the pick and hands both to its ChartPlot through _refresh; the plot
 * sends pointer positions back through _onPick, which ends in AnChart::pick. A paint that finds no
 * fitting layers starts a build and goes on showing the old picture. The finished build returns to
 * the UI thread in _layersArrived, whose update() leads to the paint that joins layers and marks.
 */
#include "analytics/charts/AnChart.h"

#include "core/Theme.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"

#include <QBoxLayout>
#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace kestrova {

namespace {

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

ChartPlot::~ChartPlot() {
    // A build under way owns what it paints; it only stops early.
    *_cancel = true;
}

void ChartPlot::setChart(AnChartConfigPtr chart, int index) {
    // Compared before the move below, and by object: a new pick in the same chart leaves the
    // height alone.
    if (chart != _chart) setFixedHeight(overflowTop + (chart ? std::max(0, chart->height) : 0));
    _chart = std::move(chart);
    _index = index;
    if (_chart != _layersChart || _index != _pictureIndex) update();
}

QSize ChartPlot::_pixels() const {
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

// Configurations are compared by pointer, so equal data in a new object still means a new build.
// _layersChart keeps its object alive, so no later one can have the same address.
bool ChartPlot::layersReady() const {
    if (!_chart || _chart->labels.isEmpty()) return true;
    return _chart == _layersChart && _layersSize == _pixels() && _layersDpr == devicePixelRatioF();
}

void ChartPlot::paintEvent(QPaintEvent*) {
    if (!_chart || _chart->labels.isEmpty()) return;
    if (!layersReady()) {
        _buildLayers();
    } else if (_index != _pictureIndex || _layersGeneration != _pictureGeneration) {
        // What does not follow the marked position is painted once per chart and size; a new
        // pick only lays the marks between those layers again.
        if (_picture.size() != _layersSize)
            _picture = QImage(_layersSize, QImage::Format_ARGB32_Premultiplied);
        _picture.setDevicePixelRatio(_layersDpr);
        _picture.fill(Qt::transparent);
        QPainter pp(&_picture);
        paintPicture(pp, *_layersFrame, _layers, _index);
        _pictureIndex = _index;
        _pictureGeneration = _layersGeneration;
        ++_builds;
    }
    // Until the layers of a new chart or size arrive, the picture on show stays.
    if (_picture.isNull()) return;
    QPainter p(this);
    p.drawImage(QPointF(0, 0), _picture);
}

void ChartPlot::_buildLayers() {
    // One build at a time: when it ends, stale or not, the next paint starts what is current then.
    if (_building) return;
    _building = true;
    const int generation = ++_generation;
    _buildChart = _chart;
    _buildSize = _pixels();
    _buildDpr = devicePixelRatioF();
    const FramePtr frame = frameOf(*_chart, QSizeF(width(), height() - overflowTop));
    // The layers on hand are not shown while their successors are painted: the task paints into
    // them when they have the size.
    auto reuse = std::make_shared<QList<QImage>>();
    if (_layersSize == _buildSize) {
        *reuse = std::exchange(_layers, {});
        // Without its images the old chart must no longer count as ready. With another size the
        // old layers stay, and serve again if the same chart returns to that size.
        _layersChart.reset();
    }
    auto promise = std::make_shared<QPromise<QList<QImage>>>();
    auto* watcher = new QFutureWatcher<QList<QImage>>(this);
    // Connected before setFuture, so that the end of the task cannot be missed. The watcher is a
    // child of the area: if the area goes first, this call never comes.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, frame] {
        watcher->deleteLater();
        QFuture<QList<QImage>> future = watcher->future();
        // Taken out of the future, so that the layers are not shared when they are painted again.
        _layersArrived(generation, frame, future.resultCount() ? future.takeResult() : QList<QImage>());
    });
    watcher->setFuture(promise->future());
    // The task holds its frame and promise: it may outlive the area.
    QThreadPool::globalInstance()->start(
        [promise, frame, reuse, pixels = _buildSize, dpr = _buildDpr, cancel = _cancel] {
            promise->start();
            QList<QImage> layers = paintLayers(*frame, pixels, dpr, cancel.get(), std::exchange(*reuse, {}));
            if (!*cancel) promise->addResult(std::move(layers));
            promise->finish();
        });
}

// The marked index is not checked, since layers do not depend on it. The count turns away the
// empty list of a build that gave no result.
void ChartPlot::_layersArrived(int generation, FramePtr frame, QList<QImage> layers) {
    _building = false;
    const AnChartConfigPtr chart = std::exchange(_buildChart, nullptr);
    // Layers of a chart, size or scale no longer on show are dropped.
    if (generation == _generation && chart == _chart && _buildSize == _pixels() &&
        _buildDpr == devicePixelRatioF() && layers.size() == layerCount(*chart)) {
        _layers = std::move(layers);
        _layersFrame = std::move(frame);
        _layersChart = chart;
        _layersSize = _buildSize;
        _layersDpr = _buildDpr;
        _layersGeneration = generation;
        ++_layerBuilds;
    }
    // Needed after dropped layers too: the next paint finds none that fit and starts the build
    // that was held back.
    update();
}

void ChartPlot::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && _onPick) _onPick(e->position().x(), width());
    e->accept();
}

void ChartPlot::mouseMoveEvent(QMouseEvent* e) {
    // A move event has no button() of its own, so the held buttons are asked. During a drag x may
    // lie outside the area; ChartGeometry::pick clamps it.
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
    // takeAt gives up the item but does not delete its widget, so both are released here; the
    // widget goes later, from the event loop.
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

// The pick itself stays unclamped: pick 9 marks position 4 while there are 5 positions, and 9
// again once there are 10.
int AnChart::highlighted() const {
    const int n = int(_chart->labels.size());
    if (n == 0) return -1;
    return clampPick(_picked, n).value_or(n - 1);
}

void AnChart::pick(double x, double width) {
    // Only x matters here, so the default range will do. The label column must be as wide as the
    // frame's, or the pick would miss the position drawn under the pointer.
    const ChartGeometry g(_chart->kind, int(_chart->labels.size()), int(_chart->series.size()), {},
                          QSizeF(width, _chart->height), ChartPlot::labelColumnOf(*_chart));
    const std::optional<int> index = g.pick(x);
    // A drag within one position ends here. Pressing the last position with no pick yet does not:
    // it is marked already, but the caption may be waiting for a first pick.
    if (!index || index == _picked) return;
    _picked = index;
    _refresh();
}

// isVisible is also false while a parent is hidden or the window is not shown yet, so the text is
// empty then as well.
QString AnChart::captionText() const {
    return _caption->isVisible() ? _caption->text() : QString();
}

void AnChart::_refresh() {
    const int index = highlighted();
    const bool caption = index >= 0 && (!_chart->captionOnlyAfterPick || _picked);
    _caption->setText(caption && _chart->caption ? _chart->caption(index) : QString());
    _caption->setVisible(caption);
    // Without positions the index is -1; the plot gets 0 and draws nothing, as it has no labels.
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

// The QPointer turns null when the chart is deleted with the view around it; the next call then
// makes a new one, without the earlier pick.
AnChart* keptChart(QPointer<AnChart>& kept, AnChartConfig chart) {
    if (kept)
        kept->setChart(std::move(chart));
    else
        kept = new AnChart(std::move(chart));
    return kept;
}

} // namespace kestrova
