#pragma once

// A list view (Qt's model/view, for lists long enough that a widget per row would not do) with
// pull-to-refresh: pulling down past the top (the wheel or a touchpad at the top, or dragging the
// list's background with the mouse) shows the refresh indicator; letting go past 64 pixels runs the
// refresh action and keeps the indicator turning until it completes. A pull that is let go short
// of that runs nothing.

#include <QCoroTask>
#include <QListView>

#include <functional>

class QTimer;

namespace kestrova::ui {

class Spinner;

class PullListView : public QListView {
public:
    static constexpr qreal trigger = 64; // pull distance that starts a refresh

    explicit PullListView(QWidget* parent = nullptr);

    void setOnRefresh(std::function<QCoro::Task<>()> refresh);
    void refresh(); // runs the refresh as a completed pull would; ignored while one runs
    bool isRefreshing() const { return _refreshing; }
    bool isPulling() const;
    qreal pulled() const { return _pulled; }

protected:
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool _atTop() const;
    void _pull(qreal distance);
    void _release();
    QCoro::Task<> _run();
    void _placeIndicator();

    std::function<QCoro::Task<>()> _onRefresh;
    QWidget* _indicator;
    Spinner* _spinner;
    QTimer* _wheelIdle;
    qreal _pulled = 0;
    qreal _dragStart = -1;
    bool _refreshing = false;
};

} // namespace kestrova::ui
