#pragma once

// The desktop side pane of one day of the week grid: the day and weekday, how many deliveries,
// one row per order, and the new-order button.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

namespace kestrova {

class DayOrders : public QWidget {
public:
    DayOrders(QDate day, QList<QJsonObject> orders, std::function<void(const QJsonObject&)> onOpen,
              std::function<void()> onNew, QWidget* parent = nullptr);
    const QDate& day() const { return _day; }
    const QList<QJsonObject>& orders() const { return _orders; }

    // The bold first line of a row: the slot time and the number two spaces apart (the number
    // alone without a slot).
    static QString rowTitle(const QJsonObject& order);

private:
    QWidget* _row(const QJsonObject& order);

    QDate _day;
    QList<QJsonObject> _orders;
    std::function<void(const QJsonObject&)> _onOpen;
    std::function<void()> _onNew;
};

} // namespace kestrova
