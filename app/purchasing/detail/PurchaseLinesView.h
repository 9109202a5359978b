#pragma once

// The lines of a purchase order as the document page lists them: one white row per line, its
// name, what was received of what was ordered at its cost, and its total at the end. One painted
// widget for all rows, so that an order of hundreds of lines opens at once.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

namespace kestrova {

struct PurchaseLineRow {
    QString title;    // the line's name
    QString subtitle; // "received / ordered pcs × cost"
    QString total;    // the line's total in the order's currency
};

// The rows of an order's lines, amounts in the order's currency (`base` when it has none).
QList<PurchaseLineRow> purchaseLineRows(const QJsonObject& order, const QString& base);

class PurchaseLinesView : public QWidget {
public:
    static constexpr int rowHeight = 64;

    explicit PurchaseLinesView(QWidget* parent = nullptr);

    void setRows(QList<PurchaseLineRow> rows);
    const QList<PurchaseLineRow>& rows() const { return _rows; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<PurchaseLineRow> _rows;
};

} // namespace kestrova
