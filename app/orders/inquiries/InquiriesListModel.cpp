/*
 * Keeps the loaded inquiries as JSON objects for the list view: a reset swaps the whole set, an
 * insert adds one page at the end.
 */
#include "orders/inquiries/InquiriesListModel.h"

#include "orders/inquiries/InquiryRecord.h"

namespace kestrova {

void InquiriesListModel::replace(const QJsonArray& page) {
    beginResetModel();
    _rows.clear();
    for (const QJsonValue& v : page)
        if (v.isObject()) _rows.append(v.toObject());
    endResetModel();
}

void InquiriesListModel::append(const QJsonArray& page) {
    QList<QJsonObject> added;
    for (const QJsonValue& v : page)
        if (v.isObject()) added.append(v.toObject());
    // An empty insert would announce a last row before the first, such as 30 to 29, which
    // beginInsertRows does not accept.
    if (added.isEmpty()) return;
    const int first = int(_rows.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    _rows.append(added);
    endInsertRows();
}

int InquiriesListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant InquiriesListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(_rows.size())) return {};
    const QJsonObject& row = _rows.at(index.row());
    switch (role) {
    case InquiryRole:
        return row;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return inquiryTitle(row);
    default:
        return {};
    }
}

} // namespace kestrova
