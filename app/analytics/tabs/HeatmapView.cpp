/*
 * Paints the weekday and hour grid and turns mouse positions into cells, both from one
 * HeatmapModel, so what is drawn and what is hit agree. setAvailable() recomputes that model from
 * the kept cells and fixes the widget's size to it. HeatmapArea calls it at construction and on
 * each resize, then sets its own height to suit the grid.
 */
#include "analytics/tabs/HeatmapView.h"

#include "analytics/AnHelpers.h"
#include "core/AnalyticsTheme.h"
#include "core/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace kestrova {

namespace {

QFont _heatFont() {
    return TextStyle{12, 16, 400, {}, {}}.font();
}

} // namespace

HeatmapView::HeatmapView(QList<QJsonObject> cells, bool byRevenue, std::optional<HeatKey> selected,
                         std::function<void(HeatKey)> onPick, QWidget* parent)
    : QWidget(parent), _cells(std::move(cells)), _byRevenue(byRevenue), _selected(selected),
      _onPick(std::move(onPick)) {
    setObjectName(QStringLiteral("anHeatmap"));
    // Without tracking, Qt sends move events only while a button is down, and the hand cursor
    // would not follow a plain hover.
    setMouseTracking(true);
    // Gives the view a model and a size from the start, before an area tells it the real width.
    setAvailable(0);
}

void HeatmapView::setAvailable(double width) {
    _model = heatmapModel(_cells, _byRevenue, width);
    // Rounding up keeps the last column whole: a model width of 610.2 makes the widget 611 pixels
    // wide.
    setFixedSize(int(std::ceil(_model.width)), int(std::ceil(_model.height())));
    update();
}

void HeatmapView::clickAt(QPointF pos) {
    const std::optional<HeatKey> key = _model.cellAt(pos.x(), pos.y());
    // A click on the labels or outside the grid keeps the present selection and reports nothing.
    if (!key) return;
    _selected = key;
    update();
    // The callback comes last, when selected() already returns the new cell.
    if (_onPick) _onPick(*key);
}

// Works from its arguments alone, so the grid can be painted on another device without a widget.
void HeatmapView::paintHeatmap(QPainter& p, const HeatmapModel& m, const std::optional<HeatKey>& selected) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(_heatFont());
    const QColor grey = analyticsColors().grey;
    const QColor accent = analyticsColors().accent;
    p.setPen(grey);
    for (qsizetype i = 0; i < m.hours.size(); ++i) {
        if (m.hourLabels.at(i).isEmpty()) continue;
        const QRectF box(HeatmapModel::labelWidth + i * m.column, 0, m.column, HeatmapModel::headerHeight);
        p.drawText(box, Qt::AlignCenter, m.hourLabels.at(i));
    }
    // Weekdays count from 1 to 7, while the opacity rows count from 0, hence w - 1 for both the
    // row's position and its data.
    for (int w = 1; w <= 7; ++w) {
        const double y = HeatmapModel::headerHeight + (w - 1) * HeatmapModel::rowHeight;
        p.setPen(grey);
        p.drawText(QRectF(0, y, HeatmapModel::labelWidth - 4, HeatmapModel::rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   dowLabel(w));
        p.setPen(Qt::NoPen);
        const QList<std::optional<double>>& row = m.opacity[std::size_t(w - 1)];
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Each cell is drawn 1 pixel inside its slot on every side, which leaves a 2 pixel gap
            // between neighbours.
            const QRectF box(HeatmapModel::labelWidth + i * m.column + 1, y + 1, m.column - 2,
                             HeatmapModel::rowHeight - 2);
            QColor fill = analyticsDeepColors().heatEmpty;
            // No value and zero look different: a cell without a value gets the empty colour,
            // while 0.0 is the accent at full transparency.
            if (row.at(i)) {
                fill = accent;
                fill.setAlphaF(float(std::clamp(*row.at(i), 0.0, 1.0)));
            }
            p.setBrush(fill);
            p.drawRoundedRect(box, 4, 4);
        }
    }
    if (selected)
        if (const auto box = m.boxOf(*selected)) {
            QPen pen(analyticsColors().ink, 1.5); // #101828
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // A pen paints half its width on either side of the path. Moving the path in by 0.75
            // keeps the 1.5 pixel outline within the cell: a box from 10 to 30 gets a path from
            // 10.75 to 29.25.
            p.drawRoundedRect(QRectF(box->x + 0.75, box->y + 0.75, box->w - 1.5, box->h - 1.5), 4, 4);
        }
}

void HeatmapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintHeatmap(p, _model, _selected);
}

void HeatmapView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) clickAt(e->position());
}

void HeatmapView::mouseMoveEvent(QMouseEvent* e) {
    setCursor(_model.cellAt(e->position().x(), e->position().y()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

HeatmapArea::HeatmapArea(HeatmapView* view, QWidget* parent) : QScrollArea(parent), _view(view) {
    setObjectName(QStringLiteral("anHeatmapArea"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid fixes its own size in setAvailable(), so the area must not stretch it.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    setWidget(view);
    // Ignoring the width hint lets the card become narrower than the grid, which is what makes
    // scrolling possible.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _fit();
}

void HeatmapArea::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    _fit();
}

void HeatmapArea::_fit() {
    const int available = width();
    _view->setAvailable(available);
    // The grid may stay wider than the width it was offered. Offered 300 and still 500 wide, it
    // scrolls, and the bar's height is added so that it does not cover the last weekday.
    const bool scrolls = _view->width() > available;
    const int h = _view->height() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
    // Setting the height can cause another resize and so another _fit(). That one computes the
    // same height from the same width and stops here.
    if (height() != h) setFixedHeight(h);
}

} // namespace kestrova
