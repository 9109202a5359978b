#pragma once

// The operations tab's weekday-by-hour grid as one painted widget: a header of hour numbers, a
// column of weekday names and a rounded cell per weekday and hour, tinted by its share of the
// scale's top, the selected cell outlined. A click on a cell reports its (weekday, hour). It sits
// in a horizontal scroll area (HeatmapArea) whose width it fills, and it scrolls once the card is
// narrower than 22 pixels an hour.

#include "analytics/tabs/OperationsModel.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>

namespace kestrova {

class HeatmapView : public QWidget {
public:
    HeatmapView(QList<QJsonObject> cells, bool byRevenue, std::optional<HeatKey> selected,
                std::function<void(HeatKey)> onPick, QWidget* parent = nullptr);

    // Lays the grid out again for the width available to it.
    void setAvailable(double width);
    const HeatmapModel& model() const { return _model; }
    std::optional<HeatKey> selected() const { return _selected; }
    // What a click at `pos` does.
    void clickAt(QPointF pos);

    // Paints the grid of `model` with `selected` outlined.
    static void paintHeatmap(QPainter& p, const HeatmapModel& model, const std::optional<HeatKey>& selected);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QList<QJsonObject> _cells;
    bool _byRevenue;
    std::optional<HeatKey> _selected;
    std::function<void(HeatKey)> _onPick;
    HeatmapModel _model;
};

// The horizontal scroll area of the grid: it hands the grid its viewport's width and is as high
// as the grid (and its scroll bar while the grid is wider).
class HeatmapArea : public QScrollArea {
public:
    explicit HeatmapArea(HeatmapView* view, QWidget* parent = nullptr);
    HeatmapView* view() const { return _view; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void _fit();
    HeatmapView* _view;
};

} // namespace kestrova
