/*
 * Formats an order's lines into finished strings once, then paints them as rows of equal height.
 * The fixed height ties the parts together: the widget is exactly as tall as its rows, and a paint
 * event finds the rows it touches by division alone. Since the rows hold finished text, a change
 * of language, currency or order shows only after they are made again and passed to setRows.
 */
#include "purchasing/detail/PurchaseLinesView.h"

#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/PurchaseOrder.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

// One line of text cut with an ellipsis, drawn as it is (never as markup).
void _linesText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style,
                Qt::Alignment align) {
    if (text.isEmpty() || box.width() <= 0) return;
    // Set before measuring: the metrics below are taken from the painter's current font.
    p.setFont(style.font());
    p.setPen(style.color);
    QString flat = text;
    // A line break would make drawText start a second line, outside the height planned for this
    // one.
    flat.replace(u'\n', u' ');
    p.drawText(box, align | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(flat, Qt::ElideRight, box.width()));
}

} // namespace

QList<PurchaseLineRow> purchaseLineRows(const QJsonObject& order, const QString& base) {
    const QString currency = poCurrency(order, base);
    const QString pcs = kestrova::tr("pcs");
    QList<PurchaseLineRow> rows;
    for (const QJsonObject& line : objectsOf(order.value(QStringLiteral("items")))) {
        PurchaseLineRow row;
        row.title = poLineName(line);
        row.subtitle = formatQty(asNum(line.value(QStringLiteral("quantityReceived")))) +
                       QStringLiteral(" / ") +
                       formatQty(asNum(line.value(QStringLiteral("quantityOrdered")))) + QStringLiteral(" ") +
                       pcs + QStringLiteral(" × ") +
                       formatMoneyPrecise(asNum(line.value(QStringLiteral("costPrice"))), currency);
        row.total = formatMoneyPrecise(asNum(line.value(QStringLiteral("total"))), currency);
        rows.append(row);
    }
    return rows;
}

PurchaseLinesView::PurchaseLinesView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("poLines"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
}

void PurchaseLinesView::setRows(QList<PurchaseLineRow> rows) {
    _rows = std::move(rows);
    // The height is fixed to the rows, so scrolling is left to whatever holds the widget; no rows
    // give a height of 0.
    setFixedHeight(int(_rows.size()) * rowHeight);
    updateGeometry();
    // New rows of the same count leave the size as it was, so the repaint has to be asked for.
    update();
}

QSize PurchaseLinesView::sizeHint() const {
    return {320, int(_rows.size()) * rowHeight};
}

void PurchaseLinesView::paintEvent(QPaintEvent* e) {
    if (_rows.isEmpty()) return;
    const Theme& t = theme();
    QPainter p(this);
    const QRect dirty = e->rect();
    const int first = std::max(0, dirty.top() / rowHeight);
    // QRect::bottom() is the last pixel inside: a dirty area from 130 to 191 paints row 2 only,
    // and one reaching 192 adds row 3.
    const int last = std::min(int(_rows.size()) - 1, dirty.bottom() / rowHeight);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = rtl ? Qt::AlignLeft : Qt::AlignRight;
    const TextStyle titleStyle = t.text.bodyLarge.withColor(t.colors.text);
    const TextStyle subStyle = t.text.bodyMedium.withColor(t.colors.textSecondary);
    const TextStyle totalStyle = moneyStyle(15, {t.colors.text, 600});
    const QFontMetricsF totalMetrics(totalStyle.font());
    for (int i = first; i <= last; ++i) {
        const PurchaseLineRow& row = _rows.at(i);
        const QRectF r(0, i * rowHeight, width(), rowHeight);
        p.fillRect(r, t.colors.surface);
        // No divider follows the last row. The 16 px inset is on the side where the text starts,
        // so it changes sides in a right-to-left layout.
        if (i + 1 < _rows.size())
            p.fillRect(QRectF(rtl ? 0 : 16, r.bottom() - 0.5, width() - 16, 1), t.colors.border);
        const QRectF in = r.adjusted(16, 10, -16, -10);
        // The total takes its own width but at most half the row, so a long amount is cut before
        // it crowds out the name. At a width of 320 the inner box is 288: the total gets up to
        // 144, and the name keeps at least 132 after the gap of 12.
        const qreal totalWidth = std::min(totalMetrics.horizontalAdvance(row.total) + 2, in.width() / 2);
        const QRectF totalBox = rtl ? QRectF(in.left(), in.top(), totalWidth, in.height())
                                    : QRectF(in.right() - totalWidth, in.top(), totalWidth, in.height());
        const QRectF text =
            rtl ? in.adjusted(totalWidth + 12, 0, 0, 0) : in.adjusted(0, 0, -totalWidth - 12, 0);
        // The two text lines, 24 and 20 high, fill the 44 px that the margins of 10 leave of a
        // row; a change of rowHeight has to keep these in step.
        _linesText(p, QRectF(text.left(), text.top(), text.width(), 24), row.title, titleStyle, start);
        _linesText(p, QRectF(text.left(), text.top() + 24, text.width(), 20), row.subtitle, subStyle, start);
        _linesText(p, totalBox, row.total, totalStyle, end);
    }
}

} // namespace kestrova
