#pragma once

// The inquiries tab's rows as a model: the inquiries loaded so far, page after page in the
// service's order. A further page is inserted after the rows held; page 1 replaces them.

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace kestrova {

class InquiriesListModel : public QAbstractListModel {
public:
    enum Role { InquiryRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void replace(const QJsonArray& page);
    void append(const QJsonArray& page);

    const QList<QJsonObject>& rows() const { return _rows; }
    const QJsonObject& inquiry(int row) const { return _rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QJsonObject> _rows;
};

} // namespace kestrova
