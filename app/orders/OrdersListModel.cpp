/*
 * Holds the loaded orders and, at the same position in a second list, whether each has a
 * customer's name; both lists grow and empty together. The end row is a flag counted after the
 * last order and is in neither list.
 */
#include "orders/OrdersListModel.h"

#include "core/Ids.h"
#include "orders/OrderRecord.h"

namespace kestrova {

void OrdersListModel::clear() {
    if (_rows.isEmpty() && !_end) return;
    beginResetModel();
    _rows.clear();
    _customer.clear();
    _end = false;
    endResetModel();
}

void OrdersListModel::append(const QJsonArray& page) {
    if (page.isEmpty()) return;
    const int first = int(_rows.size());
    // New rows go in before the end row if it is on: with 20 held, a page of 20 becomes rows 20 to
    // 39 and the end row moves from 20 to 40.
    beginInsertRows({}, first, first + int(page.size()) - 1);
    _rows.reserve(_rows.size() + page.size());
    for (const QJsonValue& v : page) {
        QJsonObject order = v.toObject();
        _customer.append(!orderCustomer(order).isEmpty());
        _rows.append(std::move(order));
    }
    endInsertRows();
}

void OrdersListModel::setEnd(bool on) {
    if (on == _end) return;
    const int at = int(_rows.size());
    if (on) {
        beginInsertRows({}, at, at);
        _end = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, at, at);
        _end = false;
        endRemoveRows();
    }
}

int OrdersListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size()) + (_end ? 1 : 0);
}

QVariant OrdersListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    if (role == EndRole) return isEnd(row);
    // The end row's number equals the size of both lists, so at() below would be out of range.
    if (isEnd(row)) return {};
    switch (role) {
    case OrderRole:
        return _rows.at(row);
    case CustomerRole:
        return _customer.at(row);
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        return idText(_rows.at(row).value(QStringLiteral("number")));
    default:
        return {};
    }
}

} // namespace kestrova
