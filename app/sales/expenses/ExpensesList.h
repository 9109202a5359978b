#pragma once

// The rows of the phone expenses list: the category, the day with the notes, and the amount at the
// end (green while the list shows income), painted by ExpensesListDelegate on white with a thin
// divider under every row. A further page is inserted after the rows already shown, so that the
// view keeps its place and lays out only the new rows.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QStyledItemDelegate>

namespace kestrova {

class ExpensesListModel : public QAbstractListModel {
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SubtitleRole,
        AmountRole,
        IncomeRole,
        IdRole,
    };
    using QAbstractListModel::QAbstractListModel;

    // All rows afresh (a first page, a type switch, the phone layout built again).
    void setRows(const QList<QJsonObject>& rows, bool income, const QString& currency);
    // A further page after the rows shown.
    void appendRows(const QList<QJsonObject>& rows);
    const QJsonObject& row(int i) const { return _rows.at(i); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QJsonObject> _rows;
    bool _income = false;
    QString _currency;
};

class ExpensesListDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 64;
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kestrova
