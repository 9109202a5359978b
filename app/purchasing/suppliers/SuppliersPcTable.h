#pragma once

// The rows of the desktop suppliers table as a model and the delegate that paints one, aligned
// with the table's head: the name (grey for an inactive supplier), the phone, the number and the
// sum of its orders (a foreign order in its own currency) and its debt (0 in grey when there is
// none or it is overpaid). A list view draws only the rows on screen, so a keystroke over
// thousands of suppliers costs the filter and a repaint.

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <optional>

namespace kestrova {

struct Col;

// The five columns: name, phone, purchases, purchases' sum, debt.
QList<Col> suppliersPcCols();

// The texts of a supplier's row in column order.
QStringList supplierPcCells(const QJsonObject& supplier, const QList<QJsonObject>& orders, double debt,
                            const QString& base);

class SuppliersPcModel : public QAbstractListModel {
public:
    enum Role { SupplierRole = Qt::UserRole + 1, CellsRole, InactiveRole, OwingRole, IdRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<QJsonObject> rows, const QHash<QString, QList<QJsonObject>>* orders,
                 const QHash<QString, double>* debts, QString base);
    const QList<QJsonObject>& rows() const { return _rows; }
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QJsonObject> _rows;
    const QHash<QString, QList<QJsonObject>>* _orders = nullptr;
    const QHash<QString, double>* _debts = nullptr;
    QString _base;
};

class SuppliersPcDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 56;
    SuppliersPcDelegate(const std::optional<QString>* selectedId, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), _selectedId(selectedId) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    const std::optional<QString>* _selectedId;
};

} // namespace kestrova
