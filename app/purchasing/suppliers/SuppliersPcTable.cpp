/*
 * Supplies the rows of the suppliers table: column headings, cell texts, a list model and the
 * delegate that paints them. The model owns its rows but only borrows the maps of orders and
 * debts, whose owner has to keep them alive and call setRows after changing them. Cell texts are
 * made when the delegate asks for them during a paint, so rows that are not painted cost nothing.
 * Headings, cells and painting are tied together by position alone, so a column has to be changed
 * in all three.
 */
#include "purchasing/suppliers/SuppliersPcTable.h"

#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/suppliers/SupplierLists.h"
#include "shell/kit/Table.h"

#include <QPainter>

namespace kestrova {

namespace {

// atEnd stands for the right edge, not the end of reading: the caller turns it round for
// right-to-left layouts. The font is set before the text is shortened, because the width is
// measured with the painter's current font.
void _spTableText(QPainter* p, const QRectF& box, const QString& text, const TextStyle& style, bool atEnd) {
    if (text.isEmpty() || box.width() <= 0) return;
    p->setFont(style.font());
    p->setPen(style.color);
    p->drawText(box, (atEnd ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                QFontMetricsF(p->font()).elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace

// Read at each build: the labels follow the language.
QList<Col> suppliersPcCols() {
    // The order has to match supplierPcCells and the positions used in paint. The flag is true for
    // the three columns of figures, which paint sets against the opposite edge from name and
    // phone.
    return {
        {kestrova::tr("sk_name"), 4, false},     {kestrova::tr("sk_phone"), 3, false},
        {kestrova::tr("sk_purchases"), 2, true}, {kestrova::tr("sk_purchases_sum"), 3, true},
        {kestrova::tr("sk_debt"), 3, true},
    };
}

QStringList supplierPcCells(const QJsonObject& supplier, const QList<QJsonObject>& orders, double debt,
                            const QString& base) {
    // A negative debt is shown as 0: -25 gives a zero amount here, while 120 is shown as it is.
    return {jsonValueText(supplier.value(QStringLiteral("name"))),
            jsonValueText(supplier.value(QStringLiteral("phone"))), QString::number(orders.size()),
            orderSumsText(orders, base), formatMoneyPrecise(debt > 0 ? debt : 0.0, base)};
}

void SuppliersPcModel::setRows(QList<QJsonObject> rows, const QHash<QString, QList<QJsonObject>>* orders,
                               const QHash<QString, double>* debts, QString base) {
    // The reset surrounds all the assignments, so the view does not read new rows with the old
    // maps or currency.
    beginResetModel();
    _rows = std::move(rows);
    _orders = orders;
    _debts = debts;
    _base = std::move(base);
    endResetModel();
}

int SuppliersPcModel::rowOf(const QString& id) const {
    for (qsizetype i = 0; i < _rows.size(); ++i)
        if (idText(_rows.at(i).value(QStringLiteral("id"))) == id) return int(i);
    // Tells the caller that no row has this id.
    return -1;
}

int SuppliersPcModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and a row has no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant SuppliersPcModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const QJsonObject& s = _rows.at(index.row());
    const QString id = idText(s.value(QStringLiteral("id")));
    // Missing maps, as before the first setRows, and missing entries both count as a debt of 0.
    const double debt = _debts ? _debts->value(id, 0) : 0;
    switch (role) {
    case Qt::DisplayRole: return jsonValueText(s.value(QStringLiteral("name")));
    case SupplierRole: return s;
    case IdRole: return id;
    case CellsRole: return supplierPcCells(s, _orders ? _orders->value(id) : QList<QJsonObject>(), debt, _base);
    // Only an explicit false marks a supplier as inactive; a missing or null field leaves it
    // active.
    case InactiveRole: return s.value(QStringLiteral("isActive")) == QJsonValue(false);
    case OwingRole: return debt > 0;
    default: return {};
    }
}

QSize SuppliersPcDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    // Must stay the same for every row, since the list is set to uniform item sizes.
    return {o.rect.width(), rowHeight};
}

void SuppliersPcDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const auto& c = theme().colors;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(o.rect).adjusted(TableRowTile::inset, 0, -TableRowTile::inset, 0);
    // Tests the pointer, then the optional it points to, and only then compares ids, so having no
    // selection marks no row.
    const bool selected = _selectedId && *_selectedId && i.data(SuppliersPcModel::IdRole).toString() == **_selectedId;
    if (selected) {
        p->setPen(kitColors().selectedOutline);
        p->setBrush(c.selectedBackground);
        // Drawn half a pixel inside the tile so that the outline, which is centred on its path,
        // does not spill over the edge. A selected row gets neither the hover layer nor the line
        // below.
        p->drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), TableRowTile::radius, TableRowTile::radius);
    } else {
        if (o.state & QStyle::State_MouseOver) {
            p->setPen(Qt::NoPen);
            p->setBrush(c.hoverLayer);
            p->drawRoundedRect(tile, TableRowTile::radius, TableRowTile::radius);
        }
        p->setPen(kitColors().rowLine);
        p->drawLine(QPointF(tile.left(), tile.bottom() + 0.5), QPointF(tile.right(), tile.bottom() + 0.5));
    }
    const QRect inner = o.rect.adjusted(TableRowTile::inset + TableRowTile::paddingX, TableRowTile::paddingY,
                                        -TableRowTile::inset - TableRowTile::paddingX, -TableRowTile::paddingY);
    // Slots come from the same columns as the table head. A slot or cell that is missing reads as
    // empty through value(), and _spTableText then draws nothing.
    const QList<QRect> boxes = tableSlots(suppliersPcCols(), inner, o.direction);
    const QStringList cells = i.data(SuppliersPcModel::CellsRole).toStringList();
    const bool rtl = o.direction == Qt::RightToLeft;
    const bool inactive = i.data(SuppliersPcModel::InactiveRole).toBool();
    const bool owing = i.data(SuppliersPcModel::OwingRole).toBool();
    // The kit's row text: 14 px; names and figures bold.
    const TextStyle plain{14, 18, 400, c.text, {}};
    const TextStyle figure{14, 18, 700, c.text, {}};
    // Name and phone pass rtl and the figures pass !rtl, so left to right puts names on the left
    // and figures on the right, and right to left swaps them. An inactive supplier is marked by a
    // grey name only.
    _spTableText(p, boxes.value(0), cells.value(0), TextStyle{14, 18, 700, inactive ? c.textSecondary : c.text, {}},
                 rtl);
    _spTableText(p, boxes.value(1), cells.value(1), plain, rtl);
    _spTableText(p, boxes.value(2), cells.value(2), figure, !rtl);
    _spTableText(p, boxes.value(3), cells.value(3), figure, !rtl);
    // The amount is grey unless something is owed, so the zero of a settled or overpaid supplier
    // stands back.
    _spTableText(p, boxes.value(4), cells.value(4), moneyStyle(14, {owing ? c.text : c.textSecondary, 700}), !rtl);
    p->restore();
}

} // namespace kestrova
