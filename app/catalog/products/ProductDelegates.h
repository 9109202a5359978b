#pragma once

// How the products tab paints its rows: the phone list's rows, the desktop table's rows and the
// grid's tiles, each a delegate over the rows' model, and the table's columns and slots that the
// screen's head and taps line up with.

#include "catalog/products/ProductRows.h"
#include "shell/kit/Table.h"

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

namespace kestrova {

// The desktop table's columns: the check box, name, SKU, category, then four at the end, which
// keep the width of their widest value among `rows` (with `canEdit` the status is a switch).
QList<Col> productTableCols(const QList<ProductRow>& rows = {}, bool canEdit = false);
// The slots of a table row inside the view's width, lined up with the head.
QList<QRect> productRowSlots(const QList<Col>& cols, const QRect& rect, Qt::LayoutDirection dir);
// The status switch's box in its slot, drawn at 80 % of its 52 x 32 size.
QRectF productSwitchBox(const QRectF& slot);

// The phone list's row: thumbnail, title over subtitle, price over stock.
class ProductPhoneDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
};

// The desktop table's row; with `canEdit` the check box and the status switch, else status pills.
class ProductTableDelegate : public QStyledItemDelegate {
public:
    ProductTableDelegate(bool canEdit, QObject* parent) : QStyledItemDelegate(parent), _canEdit(canEdit) {}
    void setCanEdit(bool on) { _canEdit = on; }
    // The columns of the rows shown, as the head has them.
    void setCols(QList<Col> cols) { _cols = std::move(cols); }
    const QList<Col>& cols() const { return _cols; }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    bool _canEdit;
    QList<Col> _cols = productTableCols();
};

// The grid's tile: the photo over title, price and what is available.
class ProductTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
};

} // namespace kestrova
