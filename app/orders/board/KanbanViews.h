#pragma once

// The board's columns and cards, painted by hand: a card is one widget, so that a board of 200
// orders builds at once and a held card can be copied under the pointer.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace kestrova {

namespace ui {
class Label;
class ScrollColumn;
} // namespace ui

class OrdersKanban;
class Pill;

// One order: its number and payment label, when it is due, the customer, the address, and the
// total; a 3-pixel stripe in the column's colour along its left edge.
class KanbanCard : public QWidget {
public:
    KanbanCard(QJsonObject order, QColor stripe, OrdersKanban* board, QWidget* parent = nullptr);
    const QJsonObject& order() const { return _order; }
    QString orderId() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }
    // The card as it looks unheld, for the copy under the pointer.
    QPixmap picture();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void _paint(QPainter& p, bool held);
    QJsonObject _order;
    QColor _stripe;
    OrdersKanban* _board;
    QString _when, _customer, _address;
};

// A column of one status: a header with its dot, label and count, then its cards.
class KanbanColumn : public QWidget {
public:
    KanbanColumn(QString status, OrdersKanban* board, QWidget* parent = nullptr);
    const QString& status() const { return _status; }
    void setOrders(const QList<QJsonObject>& orders);
    QList<KanbanCard*> cards() const { return _cards; }
    KanbanCard* card(const QString& orderId) const;
    bool lit() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _status;
    OrdersKanban* _board;
    Pill* _count = nullptr;
    QWidget* _countHolder;
    ui::ScrollColumn* _body;
    ui::Label* _empty;
    QList<KanbanCard*> _cards;
};

// The copy of the held card under the pointer, at 92 % opacity.
class KanbanGhost : public QWidget {
public:
    KanbanGhost(QPixmap picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap _picture;
};

} // namespace kestrova
