#pragma once

// The phone card of one order (the calendar's day list, and the orders list once it has one) and
// what its lines read: the slot time and the amount left to pay.

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

namespace ui {
class Label;
}

// The part of the trimmed "deliveryTimeSlot" before its first "-", trimmed ("10:00 - 12:00" gives
// "10:00"; a slot without "-" comes back whole; no slot gives the empty text).
QString slotTime(const QJsonObject& order);

// A white card with 12-pixel corners and a thin border that reports a tap anywhere on it.
class TapCard : public QWidget {
public:
    explicit TapCard(int radius = 12, QWidget* parent = nullptr);
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> _onTap;
    int _radius;
    bool _pressed = false;
};

// Top to bottom: the time label (slot time, else the local time unless midnight) beside the date
// and number and the status pill; the customer; delivery or pickup; a divider; the total and,
// when money is due, what is left to pay.
class OrderTile : public TapCard {
public:
    OrderTile(QJsonObject order, std::function<void()> onTap, QWidget* parent = nullptr);
    const QJsonObject& order() const { return _order; }

    // The footer's amount left to pay: the lists' rule of the order record (nothing for a paid
    // order, else the total less the payments that count, kept between 0 and the total).
    static double leftToPay(const QJsonObject& order);
    // The large time label; empty when the card shows none.
    static QString timeLabel(const QJsonObject& order);
    // The grey line beside it: "dd.MM · number" when due on another day than `today`, else the
    // number alone.
    static QString dateLine(const QJsonObject& order, const QDate& today);

private:
    QJsonObject _order;
};

} // namespace kestrova
