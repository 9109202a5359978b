#pragma once

// The orders tab's list as a model: the orders loaded so far, page after page in the service's
// order, and, while a further page loads, one end row for its spinner. The list grows without
// bound as the user scrolls, so a page is inserted, never the whole list rebuilt; the phone cards
// and the desktop table paint the same rows through their delegates.

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace kestrova {

class OrdersListModel : public QAbstractListModel {
public:
    enum Role {
        OrderRole = Qt::UserRole + 1, // the order's JSON (QJsonObject); none on the end row
        EndRole,                      // true on the spinner's end row
        CustomerRole,                 // whether the order has a customer's name (the phone card's line)
    };

    using QAbstractListModel::QAbstractListModel;

    // Empties the list (and drops the end row).
    void clear();
    // Appends a page of orders after the rows held.
    void append(const QJsonArray& page);
    // Shows or hides the end row.
    void setEnd(bool on);

    const QList<QJsonObject>& rows() const { return _rows; }
    const QJsonObject& order(int row) const { return _rows.at(row); }
    bool hasEnd() const { return _end; }
    bool isEnd(int row) const { return _end && row == int(_rows.size()); }
    bool hasCustomer(int row) const { return _customer.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QJsonObject> _rows;
    QList<bool> _customer; // read once per row: the phone card's height follows it
    bool _end = false;
};

} // namespace kestrova
