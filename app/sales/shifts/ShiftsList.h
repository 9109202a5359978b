#pragma once

// The rows of the phone shift list: the opening time, the cashier, and at the end "shift_open" for
// an open shift or the counted cash's difference for a closed one, painted by ShiftsListDelegate
// with a 1-pixel divider indented 16 pixels under every row.

#include <QAbstractListModel>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QStyledItemDelegate>

namespace kestrova {

// The end of a row: its text and colour; an empty text for a closed shift without a difference.
struct ShiftRowEnd {
    QString text;
    QColor color;
};
ShiftRowEnd shiftRowEnd(const QJsonObject& shift, const QString& currency);

class ShiftsListModel : public QAbstractListModel {
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SubtitleRole,
        EndRole,
        EndColorRole,
        IdRole,
    };
    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<QJsonObject>& rows, const QString& currency);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QJsonObject> _rows;
    QString _currency;
};

class ShiftsListDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 72;
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kestrova
