#pragma once

// How the orders tab paints its list (OrdersListModel): the phone card of an order, drawn as the
// calendar's OrderTile widget lays it out, and the desktop table's row with its six cells, marked
// while its order is open in the split view's pane. The end row of a loading page is left blank
// for the view's spinner.

#include "shell/kit/Table.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>

namespace kestrova {

// The desktop table's columns: number, when, customer, delivery, status, amount. The number, the
// time, the status and the amount keep the width of their widest value among `rows`.
QList<Col> ordersTableCols(const QList<QJsonObject>& rows = {});
// The cells of a table row inside the view's width, lined up with the head.
QList<QRect> ordersRowSlots(const QList<Col>& cols, const QRect& rect, Qt::LayoutDirection dir);

// Box model of a card row: [16][card][16] across; [5][card][5] down. Inside the card (12-pixel
// corners, 1-pixel border) [14] either side and [12] above and below a column of the top row (40:
// time label, divider, date and number, status pill), [8], the customer line (20, only with a
// customer) and [8], the delivery line (20), [8], a divider, [8], the footer (36: total, divider and
// left to pay, chevron).
class OrderCardDelegate : public QStyledItemDelegate {
public:
    static constexpr int sideMargin = 16;
    static constexpr int gap = 10;
    static constexpr int endHeight = 56;
    static int cardHeight(bool customer);

    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
};

// A table row as TableRowTile lays it out: 56 high, 4 pixels inset and 12 of padding, a line
// under it; the row of the order open in `context`'s split view has the selected fill and outline.
class OrderRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 56;

    OrderRowDelegate(QWidget* context, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    // The columns of the rows held, as the head has them.
    void setCols(QList<Col> cols) { _cols = std::move(cols); }

private:
    QPointer<QWidget> _context;
    QList<Col> _cols = ordersTableCols();
};

} // namespace kestrova
