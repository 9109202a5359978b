#pragma once

// How the inquiries tab paints its rows (InquiriesListModel): the phone list's white tile and the
// desktop table's row, marked while its inquiry is open in the split view's pane. Every text is
// drawn as it was typed, never read as markup.

#include "shell/kit/Table.h"

#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

namespace kestrova {

// customer, channel, message, time, status.
QList<Col> inquiriesTableCols();

// A tile of [16] across and [12] down around the title (22) and up to two subtitle lines (20
// each) at the start, the status (20, 14 px semi-bold in its colour) above the time (18) at the
// end; a 1-pixel divider under it.
class InquiryTileDelegate : public QStyledItemDelegate {
public:
    static constexpr int tileHeight = 88;
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
};

// A table row as TableRowTile lays it out, 56 high.
class InquiryRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 56;
    InquiryRowDelegate(QWidget* context, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    QPointer<QWidget> _context;
};

} // namespace kestrova
