#pragma once

// The desktop calendar of the orders: a week's days against the hours of the day, one chip per
// order in the cell of its day and hour, and the chosen day's orders handed to the side pane
// (`onDay`). Cancelled orders never show. The first load hands today's orders over as soon as the
// week has arrived; the today button does again for the week it loads.

#include "orders/calendar/WeekPlan.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <functional>

namespace kestrova {

namespace ui {
class Label;
class ScrollColumn;
class Spinner;
} // namespace ui

class WeekGridBody;
class WeekGridDays;

class OrdersWeekGrid : public ui::View {
public:
    static constexpr int hourLabelWidth = 64;
    static constexpr int minCellHeight = 52;

    using DayCallback = std::function<void(const QDate& day, const QList<QJsonObject>& orders)>;
    OrdersWeekGrid(QList<QWidget*> trailing, std::function<void(const QJsonObject&)> onOpen,
                   DayCallback onDay, QWidget* parent = nullptr);

    // What the user does.
    void shift(int weeks); // the chosen day stays
    void goToday();
    void pickDay(const QDate& day);
    QCoro::Task<> load(bool openDay = false);

    // The week's orders due on `day`, by hour, those without one first.
    QList<QJsonObject> ofDay(const QDate& day) const;
    // Puts the week's orders on the grid (what a load that answered does).
    void place(QList<QJsonObject> orders);

    const QDateTime& week() const { return _week; }
    const QDate& day() const { return _day; }
    const QList<QJsonObject>& weekOrders() const { return _rows; }
    const orders::WeekPlan& plan() const { return _plan; }
    bool loading() const { return _loading; }
    bool failed() const { return _failed; }
    // The header's text of the week ("14–20 декабря 2026", "28 декабря – 3 января 2027").
    static QString rangeText(const QDate& monday);
    WeekGridBody* body() const { return _body; }
    // How far the days are scrolled sideways (a week too wide for the grid's width).
    int scrolledBy() const;

    void openOrder(const QJsonObject& order) const {
        if (_onOpen) _onOpen(order);
    }

protected:
    void refresh() override;

private:
    void _showDay();
    QList<QWidget*> _trailing;
    std::function<void(const QJsonObject&)> _onOpen;
    DayCallback _onDay;
    QDateTime _week;
    QDate _day;
    QList<QJsonObject> _rows;
    orders::WeekPlan _plan;
    bool _loading = true;
    bool _failed = false;
    quint64 _asked = 0; // counts the loads; only the last one asked for is shown

    ui::Label* _range;
    WeekGridDays* _days;
    ui::Spinner* _spinner;
    ui::Label* _message;
    ui::ScrollColumn* _scroll;
    WeekGridBody* _body;
};

// The day headings: a blank over the hour labels, then each day's name, date and count.
class WeekGridDays : public QWidget {
public:
    explicit WeekGridDays(OrdersWeekGrid* grid);
    QDate dayAt(QPoint pos) const;
    QRect cellOf(int day) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    OrdersWeekGrid* _grid;
};

// The hour rows with their chips, painted by hand; a chip's tap opens its order.
class WeekGridBody : public QWidget {
public:
    explicit WeekGridBody(OrdersWeekGrid* grid);
    // Lays the plan out again: the rows' heights follow their fullest cells.
    void relayout();
    const QList<int>& rowHeights() const { return _heights; }
    // The chip of the order at `index` of the week's orders, in the body's coordinates.
    QRect chipRect(int index) const;
    // The day's column, as tall as the body.
    QRect column(int day) const;
    // The narrowest a column may be: every value of the week's cards and each day's count whole.
    int minColumnWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    double _cellWidth() const;
    OrdersWeekGrid* _grid;
    QList<int> _heights;
    QList<std::pair<QRect, int>> _chips; // each chip's box and its order's index
};

} // namespace kestrova
