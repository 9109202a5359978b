#pragma once

// The purchases tab's rows as a model, page after page in the service's order (page 1 replaces
// them, a further page is inserted after them), and the phone row that paints one: the number and
// supplier, the day and units, and at the end the total in the order's own currency above the
// status pill. A creation queued offline shows what its body holds and waits to be sent.

#include <QAbstractListModel>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStyledItemDelegate>

namespace kestrova {

// "number · supplier", the supplier only when the order has one (and the number only when it has
// one: an order waiting in the offline queue has none yet).
QString purchaseRowTitle(const QJsonObject& order);
// "dd.MM.yyyy · units pcs", 0 units when absent; the units alone without a day.
QString purchaseRowSubtitle(const QJsonObject& order);
// "total" in the order's currency (`base` when it has none): a foreign order's amount is never
// written as the shop's money.
QString purchaseRowAmount(const QJsonObject& order, const QString& base);

class PurchasesModel : public QAbstractListModel {
public:
    enum Role { OrderRole = Qt::UserRole + 1, SubtitleRole, AmountRole, StatusRole };

    using QAbstractListModel::QAbstractListModel;

    void replace(const QJsonArray& page);
    void append(const QJsonArray& page);

    const QList<QJsonObject>& rows() const { return _rows; }
    // Supplier id to name, for the rows of creations queued offline (which carry only the id).
    void setSupplierNames(QHash<QString, QString> names);
    bool hasQueued() const;
    const QJsonObject& order(int row) const { return _rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QJsonObject> _rows;
    QHash<QString, QString> _supplierNames;
};

// A white row of [16] across and [12] down: the title (22) above the subtitle (20) at the start;
// the amount (22, semi-bold) above the pill (22) at the end; a 1-pixel line indented 16 under
// every row but the last, which keeps `tailRoom` below it for the add button.
class PurchaseRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 72;
    static constexpr int tailRoom = 88;
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
};

} // namespace kestrova
