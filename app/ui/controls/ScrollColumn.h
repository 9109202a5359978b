#pragma once

// A vertical scrolling column of widgets with pull-to-refresh: pulling down past the top (the wheel
// or a touchpad at the top, or dragging the column's background with the mouse) shows the refresh
// indicator; letting go past 64 pixels runs the refresh action and keeps the indicator turning
// until it completes.

#include <QCoroTask>
#include <QScrollArea>

#include <functional>

class QVBoxLayout;

namespace kestrova::ui {

class Spinner;

class ScrollColumn : public QScrollArea {
public:
    explicit ScrollColumn(QWidget* parent = nullptr);

    QVBoxLayout* column() const { return _column; }
    void addWidget(QWidget* w, int stretch = 0);
    void setContentMargins(int left, int top, int right, int bottom);
    void setSpacing(int spacing);

    void setOnRefresh(std::function<QCoro::Task<>()> refresh);
    void refresh(); // runs the refresh as a completed pull would
    bool isRefreshing() const { return _refreshing; }
    // The column is pulled down and not yet let go: the refresh may still run.
    bool isPulling() const;

protected:
    void wheelEvent(QWheelEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _pull(qreal distance);
    void _release();
    QCoro::Task<> _run();
    void _placeIndicator();

    QWidget* _content;
    QVBoxLayout* _column;
    std::function<QCoro::Task<>()> _onRefresh;
    QWidget* _indicator;
    Spinner* _spinner;
    class QTimer* _wheelIdle;
    qreal _pulled = 0;
    qreal _dragStart = -1;
    bool _refreshing = false;
};

} // namespace kestrova::ui
