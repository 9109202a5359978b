#pragma once

// The phone calendar of the orders: one week at a time (Monday to Sunday, local time), a strip of
// its seven days with their order counts, the chosen day's orders as cards, and a chip that lists
// the open orders without a delivery date instead. Cancelled orders never show. The week's orders
// and the undated ones are read together and taken only when both answer and the week is still
// the one shown. Tapping an order opens its detail as a page; closing it reloads the week.

#include "ui/View.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>

namespace kestrova {

namespace ui {
class Chip;
class Label;
class ScrollColumn;
class TextButton;
} // namespace ui

class CalendarStrip;

class OrdersCalendar : public ui::View {
public:
    static constexpr int stripHeight = 70;
    static constexpr int detailMaxWidth = 840;

    explicit OrdersCalendar(QWidget* parent = nullptr);

    // What the user does.
    void shift(int weeks); // the previous or next week; its Monday is chosen
    void goToday();        // back to this week and today
    void pickDay(const QDate& day);
    void showUndated();
    QCoro::Task<> load();

    const QDateTime& week() const { return _week; }
    const QDate& day() const { return _day; }
    bool undatedShown() const { return _showUndated; }
    const QList<QJsonObject>& weekOrders() const { return _rows; }
    const QList<QJsonObject>& undatedOrders() const { return _undated; }
    bool loading() const { return _loading; }
    bool failed() const { return _failed; }
    // What the list shows: the undated orders, or the chosen day's by their time of day.
    QList<QJsonObject> listed() const;
    // The week's orders due on `day`.
    int countOn(const QDate& day) const;

protected:
    void refresh() override;

private:
    QCoro::Task<> _open(QJsonObject order);

    QDateTime _week;
    QDate _day;
    bool _showUndated = false;
    QList<QJsonObject> _rows;
    QList<QJsonObject> _undated;
    bool _failed = false;
    bool _loading = true;
    quint64 _asked = 0; // counts the loads; only the last one asked for is shown

    ui::TextButton* _range;
    CalendarStrip* _strip;
    ui::Chip* _chip;
    ui::ScrollColumn* _list;
};

} // namespace kestrova
