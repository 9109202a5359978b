/*
 * Holds the orders of the purchases list as raw JSON and paints them as two-line rows. Pages come
 * in through replace() and append(); data() works out the texts from the raw order and the
 * supplier names each time it is asked, so no formatted text is stored that could go stale. The
 * delegate fetches those texts by role and lays them out, mirrored for right-to-left. Both sides
 * share one rule: the last row has extra room below it and no divider, so a change of the last row
 * must be announced.
 */
#include "purchasing/list/PurchasesModel.h"

#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/PurchaseOrder.h"
#include "shell/kit/Tone.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

// Draws one line, cut with an ellipsis at the width of the box. Line breaks become spaces so that
// the text stays on that line. The painter's font and pen are left changed, which paint() undoes
// with its save and restore.
void _rowText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style,
              Qt::Alignment align) {
    if (text.isEmpty() || box.width() <= 0) return;
    p.setFont(style.font());
    p.setPen(style.color);
    QString flat = text;
    flat.replace(u'\n', u' ');
    p.drawText(box, align | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(flat, Qt::ElideRight, box.width()));
}

} // namespace

// Joins only the parts that exist: number 12 and supplier Textiles give "12 · Textiles", and a
// lone part stands without the dot.
QString purchaseRowTitle(const QJsonObject& order) {
    QStringList parts;
    // An order still in the offline queue has no number yet: its supplier alone.
    if (const QString number = jsonValueText(order.value(QStringLiteral("number"))); !number.isEmpty())
        parts << number;
    const QJsonValue supplier = order.value(QStringLiteral("supplier"));
    if (supplier.isObject()) parts << jsonValueText(supplier.toObject().value(QStringLiteral("name")));
    return parts.join(QStringLiteral(" · "));
}

// A missing or null count, or an empty string, reads as 0, so the pieces are always shown. The day
// is put in front only when there is one.
QString purchaseRowSubtitle(const QJsonObject& order) {
    const QJsonValue units = order.value(QStringLiteral("unitsCount"));
    const QString count = units.isDouble() || units.isString() ? jsonValueText(units) : QStringLiteral("0");
    const QString pieces =
        (count.isEmpty() ? QStringLiteral("0") : count) + QStringLiteral(" ") + kestrova::tr("pcs");
    const QString day = poDay(order.value(QStringLiteral("createdAt")));
    return day.isEmpty() ? pieces : day + QStringLiteral(" · ") + pieces;
}

// Nothing is converted here: the total is formatted in the currency poCurrency() gives for the
// order.
QString purchaseRowAmount(const QJsonObject& order, const QString& base) {
    return formatMoneyPrecise(asNum(order.value(QStringLiteral("total"))), poCurrency(order, base));
}

// Entries that are not objects are skipped, so there can be fewer rows than entries in the page.
// The reset invalidates the indexes handed out earlier.
void PurchasesModel::replace(const QJsonArray& page) {
    beginResetModel();
    _rows.clear();
    for (const QJsonValue& v : page)
        if (v.isObject()) _rows.append(v.toObject());
    endResetModel();
}

void PurchasesModel::append(const QJsonArray& page) {
    // The new rows are gathered first because beginInsertRows() needs their exact number before
    // the list changes.
    QList<QJsonObject> added;
    for (const QJsonValue& v : page)
        if (v.isObject()) added.append(v.toObject());
    // With nothing to add, the range below would end before it starts, which a row insertion does
    // not allow.
    if (added.isEmpty()) return;
    // The row that was last loses the room below it.
    if (!_rows.isEmpty()) emit dataChanged(index(int(_rows.size()) - 1), index(int(_rows.size()) - 1));
    // With 20 rows held and 5 added, the new ones are announced as 20 to 24; the last number is
    // inclusive.
    const int first = int(_rows.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    _rows.append(added);
    endInsertRows();
}

// The names are looked up only when data() is asked, so announcing all rows as changed is enough
// and no reset is needed.
void PurchasesModel::setSupplierNames(QHash<QString, QString> names) {
    _supplierNames = std::move(names);
    if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size()) - 1));
}

bool PurchasesModel::hasQueued() const {
    return std::any_of(_rows.begin(), _rows.end(), [](const QJsonObject& r) { return poIsQueued(r); });
}

// A valid parent is a row, and rows of a flat list have no children.
int PurchasesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant PurchasesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(_rows.size())) return {};
    const QJsonObject& raw = _rows.at(index.row());
    // This role gives the order as it was stored, before poListRow() applies the supplier names;
    // the roles below read the derived row.
    if (role == OrderRole) return raw;
    const QJsonObject row = poListRow(raw, _supplierNames);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return purchaseRowTitle(row);
    case SubtitleRole:
        return purchaseRowSubtitle(row);
    case AmountRole:
        return purchaseRowAmount(row, Session::instance().currency());
    case StatusRole:
        return jsonValueText(row.value(QStringLiteral("status")));
    default:
        return {};
    }
}

// The height depends on being last, so a row changes size when others are added after it; append()
// reports the former last row for that reason.
QSize PurchaseRowDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const bool last = i.row() + 1 == i.model()->rowCount();
    return {o.rect.width(), rowHeight + (last ? tailRoom : 0)};
}

void PurchaseRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const Theme& t = theme();
    const bool rtl = o.direction == Qt::RightToLeft;
    const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = rtl ? Qt::AlignLeft : Qt::AlignRight;
    const bool last = i.row() + 1 == i.model()->rowCount();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Painting keeps to the row's own height, so the extra room under the last row is left
    // unfilled.
    const QRectF r(o.rect.left(), o.rect.top(), o.rect.width(), rowHeight);
    p->fillRect(r, (o.state & QStyle::State_MouseOver) ? t.colors.pageBackground : t.colors.surface);
    // The divider leaves 16 pixels free on the side where the text starts: left normally, right
    // when mirrored.
    if (!last)
        p->fillRect(QRectF(rtl ? r.left() : r.left() + 16, r.bottom() - 1, r.width() - 16, 1),
                    t.colors.border);

    const QString title = i.data(Qt::DisplayRole).toString();
    const QString subtitle = i.data(PurchasesModel::SubtitleRole).toString();
    const QString amount = i.data(PurchasesModel::AmountRole).toString();
    const QJsonObject order = i.data(PurchasesModel::OrderRole).toJsonObject();
    const QString pill = poRowStatusLabel(order);
    const ToneColors tone = toneColors(poRowStatusTone(order));
    const TextStyle amountStyle = moneyStyle(15, {t.colors.text, 600});
    const TextStyle pillStyle{12, 16, 600, tone.foreground, {}};
    // The 16 added here are the 8 pixels of padding on each side that the pill's text is inset by
    // below.
    const qreal pillWidth = QFontMetricsF(pillStyle.font()).horizontalAdvance(pill) + 16;
    const QRectF in = r.adjusted(16, 12, -16, -12);
    // The end column is as wide as the wider of amount and pill, but at most half the row. In a
    // row 360 wide, 328 remain inside the margins: an amount of 100 with a pill of 76 gives 102,
    // while an amount of 200 is held to 164.
    const qreal endWidth = std::min(
        std::max(QFontMetricsF(amountStyle.font()).horizontalAdvance(amount) + 2, pillWidth), in.width() / 2);
    const QRectF endBox = rtl ? QRectF(in.left(), in.top(), endWidth, in.height())
                              : QRectF(in.right() - endWidth, in.top(), endWidth, in.height());
    // The title side gets the rest less a gap of 12; in the example with 102 that is 214.
    const QRectF startBox = rtl ? in.adjusted(endWidth + 12, 0, 0, 0) : in.adjusted(0, 0, -endWidth - 12, 0);

    _rowText(*p, QRectF(startBox.left(), startBox.top(), startBox.width(), 24), title,
             t.text.bodyLarge.withColor(t.colors.text).withWeight(500), start);
    _rowText(*p, QRectF(startBox.left(), startBox.top() + 26, startBox.width(), 20), subtitle,
             t.text.bodyMedium.withColor(t.colors.textSecondary), start);
    _rowText(*p, QRectF(endBox.left(), endBox.top(), endBox.width(), 22), amount, amountStyle, end);
    // The column may have been capped below the pill's wish, so the pill shrinks with it and its
    // label is then elided.
    const qreal w = std::min(pillWidth, endBox.width());
    const QRectF pillBox(rtl ? endBox.left() : endBox.right() - w, endBox.top() + 25, w, 22);
    p->setPen(Qt::NoPen);
    p->setBrush(tone.background);
    p->drawRoundedRect(pillBox, 6, 6);
    _rowText(*p, pillBox.adjusted(8, 0, -8, 0), pill, pillStyle, Qt::AlignHCenter);
    p->restore();
}

} // namespace kestrova
