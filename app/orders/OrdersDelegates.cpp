/*
 * Paints orders as phone cards and as desktop table rows, straight from the list model's JSON.
 * Sizes and painting are worked out apart and must agree: cardHeight repeats the vertical steps of
 * the card's paint, and ordersTableCols measures with the fonts the row draws with. Column widths
 * pass from there through ordersRowSlots to the row's paint, which picks its cells by index. The
 * theme, the currency and the open order are read anew at each paint, and the model's end row is
 * left unpainted by both delegates.
 */
#include "orders/OrdersDelegates.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderRecord.h"
#include "orders/OrdersListModel.h"
#include "orders/cards/OrderTile.h"
#include "shell/SplitView.h"
#include "shell/kit/Pill.h"
#include "ui/controls/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int _cardPadX = 14;
constexpr int _cardPadY = 12;
constexpr int _cardSpacing = 8;
constexpr int _cardTop = 40;
constexpr int _cardLine = 20;
constexpr int _cardFooter = 36;

// Boxes are laid out from the start edge; in right-to-left text they are mirrored in `frame`.
QRectF _ordersMirror(const QRectF& box, const QRectF& frame, Qt::LayoutDirection dir) {
    if (dir != Qt::RightToLeft) return box;
    // In a frame from 0 to 100, a box from 10 to 30 moves to 70 to 90: its left edge becomes 0 +
    // 100 - 30.
    return QRectF(frame.left() + frame.right() - box.right(), box.top(), box.width(), box.height());
}

Qt::Alignment _ordersStart(Qt::LayoutDirection dir) {
    return dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment _ordersEnd(Qt::LayoutDirection dir) {
    return dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
}

// One line cut with an ellipsis.
void _ordersText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style,
                 Qt::Alignment align) {
    // Fixed gaps can use up a narrow card, so a box may arrive with no width left.
    if (text.isEmpty() || box.width() <= 0) return;
    p.setFont(style.font());
    p.setPen(style.color);
    const QFontMetricsF fm(p.font());
    p.drawText(box, align | Qt::AlignVCenter,
               cutLine(fm.elidedText(text, Qt::ElideRight, box.width()), text));
}

// One line scaled down (never up) to fit its box, anchored at `align`'s side.
void _ordersFitText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style,
                    Qt::Alignment align) {
    if (text.isEmpty() || box.width() <= 0) return;
    p.save();
    p.setFont(style.font());
    p.setPen(style.color);
    const qreal natural = QFontMetricsF(p.font()).horizontalAdvance(text);
    const qreal s = natural > box.width() ? box.width() / natural : 1.0;
    if (s < 1) {
        const qreal x = (align & Qt::AlignRight) ? box.right() - natural * s : box.left();
        // Moving the origin to the box's vertical centre keeps the smaller text centred. A
        // 200-wide text in a 150-wide box gets the factor 0.75; the rect below is given in
        // unscaled units, with 1 to spare for rounding.
        p.translate(x, box.center().y());
        p.scale(s, s);
        p.drawText(QRectF(0, -box.height() / 2, natural + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
    } else {
        p.drawText(box, align | Qt::AlignVCenter, text);
    }
    p.restore();
}

// The status pill as the kit's Pill paints it: 8 either side of a 12-pixel semi-bold label, 22
// high, 6-pixel corners, the tone's colours; its width is returned.
qreal _ordersPill(QPainter& p, const QRectF& slot, const QString& status, bool atEnd) {
    const ToneColors c = toneColors(orderStatusTone(status));
    const TextStyle style{12, 16, 600, c.foreground, {}};
    const QString text = pillWordIn(orderStatusLabel(status), style.font(), slot.width() - 16);
    // The 16 is the padding of both sides: a 50-wide word gives a 66-wide pill, unless the slot is
    // narrower.
    const qreal w = std::min(slot.width(), QFontMetricsF(style.font()).horizontalAdvance(text) + 16);
    // atEnd means the physical right side, not the end of the text, so callers derive it from the
    // layout direction.
    const QRectF box(atEnd ? slot.right() - w : slot.left(), slot.center().y() - 11, w, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(c.background);
    p.drawRoundedRect(box, 6, 6);
    _ordersText(p, box.adjusted(8, 0, -8, 0), text, style, Qt::AlignHCenter);
    return w;
}

QString _ordersValueText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return idText(v);
    return {};
}

} // namespace

// The order of the columns is a contract with OrderRowDelegate::paint, which reads the slots by
// index; moving one means changing both, and the index lists below. Customer and delivery get no
// kept width, as their texts may be cut.
QList<Col> ordersTableCols(const QList<QJsonObject>& rows) {
    QList<Col> cols{{kestrova::tr("col_order_no"), 2, false, true},
                    {kestrova::tr("col_when"), 3, false, true},
                    {kestrova::tr("customer"), 3},
                    {kestrova::tr("col_delivery"), 3},
                    {kestrova::tr("col_status"), 3, false, true},
                    {kestrova::tr("amount"), 3, true}};
    // Widths as the row paints them: an identifier, a time and an amount are never cut.
    const TextStyle head{12, 16, 600, {}, {}};
    // These styles repeat the sizes and weights used in the row's paint. If one changes there
    // alone, the kept width no longer fits its text.
    const TextStyle number{14, 18, 600, {}, {}};
    const TextStyle when{14, 18, 400, {}, {}};
    const TextStyle pill{12, 16, 600, {}, {}};
    const TextStyle money = moneyStyle(14, {.weight = 600});
    const QString currency = Session::instance().currency();
    QList<int> keep(cols.size(), 0);
    // Starting from the headings keeps room for them even when there are no rows.
    for (int i : {0, 1, 4, 5})
        keep[i] = tableTextWidth(cols[i].label, &head);
    for (const QJsonObject& order : rows) {
        keep[0] = std::max(keep[0],
                           tableTextWidth(_ordersValueText(order.value(QStringLiteral("number"))), &number));
        keep[1] = std::max(keep[1], tableTextWidth(orderWhen(order), &when));
        const QString status = orderStatusLabel(_ordersValueText(order.value(QStringLiteral("status"))));
        keep[4] = std::max(keep[4], tableTextWidth(status, &pill) + 16);
        keep[5] = std::max(
            keep[5],
            tableTextWidth(formatMoney(asNum(order.value(QStringLiteral("total"))), currency), &money));
    }
    for (int i : {0, 1, 4, 5})
        cols[i].keep = keep[i];
    return cols;
}

QList<QRect> ordersRowSlots(const QList<Col>& cols, const QRect& rect, Qt::LayoutDirection dir) {
    // Inset and padding both come off, so the cells stay inside the highlighted band, which is
    // drawn with the inset alone.
    const int pad = TableRowTile::inset + TableRowTile::paddingX;
    return tableSlots(cols, rect.adjusted(pad, 0, -pad, 0), dir);
}

// ---------- the phone card ----------

int OrderCardDelegate::cardHeight(bool customer) {
    // Adds up what paint steps through: 24 of padding, 40 + 8 for the top, 20 + 8 for the
    // customer, 20 + 8 for the delivery, 1 + 8 for the divider and 36 for the footer, 173 in all,
    // or 145 without the customer. A step changed in paint must change here too, or the footer no
    // longer ends at the padding.
    return 2 * _cardPadY + _cardTop + _cardSpacing + (customer ? _cardLine + _cardSpacing : 0) + _cardLine +
           _cardSpacing + 1 + _cardSpacing + _cardFooter;
}

QSize OrderCardDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    if (i.data(OrdersListModel::EndRole).toBool()) return {o.rect.width(), endHeight};
    // The gap is taken off again in paint, half above and half below, which leaves the card
    // exactly cardHeight.
    return {o.rect.width(), cardHeight(i.data(OrdersListModel::CustomerRole).toBool()) + gap};
}

void OrderCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    if (i.data(OrdersListModel::EndRole).toBool()) return; // the view's spinner stands there
    // The cast is unchecked, so the view must use an OrdersListModel directly and not through a
    // proxy model.
    const auto* model = static_cast<const OrdersListModel*>(i.model());
    const QJsonObject& order = model->order(i.row());
    // Has to agree with CustomerRole, from which sizeHint takes the height; otherwise the content
    // is 28 pixels off.
    const bool customerLine = model->hasCustomer(i.row());
    const Theme& t = theme();
    const Qt::LayoutDirection dir = o.direction;
    const Qt::Alignment start = _ordersStart(dir);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    const QRectF card = QRectF(o.rect).adjusted(sideMargin, gap / 2.0, -sideMargin, -gap / 2.0);
    p->setPen(QPen(t.colors.border, 1));
    p->setBrush(t.colors.surface);
    // Half a pixel inwards, the 1-pixel outline falls on whole pixels and stays inside the card.
    p->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (o.state & QStyle::State_MouseOver) {
        p->setPen(Qt::NoPen);
        p->setBrush(t.colors.hoverLayer);
        p->drawRoundedRect(card, 12, 12);
    }
    const QRectF in = card.adjusted(_cardPadX, _cardPadY, -_cardPadX, -_cardPadY);
    const auto at = [&](qreal x, qreal y, qreal w, qreal h) {
        return _ordersMirror(QRectF(x, y, w, h), in, dir);
    };
    const QColor grey = t.colors.textSecondary;

    // 1. Time label and divider, date and number, status pill.
    qreal y = in.top();
    qreal x = in.left();
    const QString time = OrderTile::timeLabel(order);
    if (!time.isEmpty()) {
        const TextStyle big = moneyStyle(32, {.weight = 800});
        // The time takes at most half the width, and a longer label is scaled into that. The extra
        // 1 keeps rounding from shrinking a label that fits.
        const qreal w = std::min(in.width() / 2, QFontMetricsF(big.font()).horizontalAdvance(time) + 1);
        _ordersFitText(*p, at(x, y, w, _cardTop), time, big, start);
        x += w + 10;
        p->fillRect(at(x, y + 8, 1, _cardTop - 16), t.colors.border);
        x += 1 + 10;
    }
    const QString status = _ordersValueText(order.value(QStringLiteral("status")));
    // The pill may use half of what the time leaves and is painted before the date, whose width
    // depends on the pill's real one: with 200 left and a 66-wide pill, the date gets 200 - 66 -
    // 10 = 124.
    const qreal pillRoom = std::max<qreal>(0, in.right() - x) / 2;
    const qreal pillWidth =
        _ordersPill(*p, at(in.right() - pillRoom, y, pillRoom, _cardTop), status, dir != Qt::RightToLeft);
    _ordersText(*p, at(x, y, std::max<qreal>(0, in.right() - pillWidth - 10 - x), _cardTop),
                OrderTile::dateLine(order, Clock::now().date()), t.text.bodyMedium.withColor(grey), start);
    y += _cardTop + _cardSpacing;

    // 2. The customer; 3. delivery or pickup.
    const auto line = [&](char16_t glyph, const QString& text) {
        ui::paintIcon(*p, at(in.left(), y + 2, 16, 16), glyph, 16, grey);
        _ordersText(*p, at(in.left() + 22, y, in.width() - 22, _cardLine), text, t.text.bodyMedium, start);
        // Moves y on for the next block, so the calls must follow the card's order from top to
        // bottom.
        y += _cardLine + _cardSpacing;
    };
    if (customerLine) line(ui::icons::person, orderCustomer(order));
    const QString address = _ordersValueText(order.value(QStringLiteral("deliveryAddress"))).trimmed();
    if (!address.isEmpty())
        line(ui::icons::localShipping, kestrova::tr("v3_delivery") + QStringLiteral(" \u00B7 ") + address);
    else
        line(ui::icons::store, kestrova::tr("pickup"));

    // 4. A divider; 5. the total, what is left to pay, a chevron.
    p->fillRect(QRectF(in.left(), y, in.width(), 1), t.colors.border);
    y += 1 + _cardSpacing;
    ui::paintIcon(*p, at(in.right() - 20, y + (_cardFooter - 20) / 2.0, 20, 20),
                  dir == Qt::RightToLeft ? ui::icons::chevronLeft : ui::icons::chevronRight, 20, grey);
    const QString currency = Session::instance().currency();
    const double left = OrderTile::leftToPay(order);
    const qreal room = std::max<qreal>(0, in.width() - 20 - 10);
    const QString total = formatMoney(asNum(order.value(QStringLiteral("total"))), currency);
    if (left > 0) {
        // Two gaps of 10 and the 1-pixel divider come off before the 10 to 6 split. An inner width
        // of 351 gives a room of 321 beside the chevron and 300 to share: 187.5 for the total and
        // 112.5 for what is left to pay.
        const qreal shares = room - 2 * 10 - 1;
        const qreal totalWidth = shares * 10 / 16;
        const qreal dueWidth = shares * 6 / 16;
        _ordersFitText(*p, at(in.left(), y, totalWidth, _cardFooter), total, moneyStyle(22, {.weight = 800}),
                       start);
        const qreal dx = in.left() + totalWidth + 10;
        p->fillRect(at(dx, y + 4, 1, _cardFooter - 8), t.colors.border);
        const qreal cx = dx + 1 + 10;
        // The label's 16 and the amount's 20 together fill the 36-pixel footer.
        _ordersText(*p, at(cx, y, dueWidth, 16), kestrova::tr("left_to_pay"),
                    t.text.bodySmall.withColor(grey), start);
        _ordersFitText(*p, at(cx, y + 16, dueWidth, 20), formatMoney(left, currency),
                       moneyStyle(15, {.color = orderColors().partial, .weight = 700}), start);
    } else {
        _ordersFitText(*p, at(in.left(), y, room, _cardFooter), total, moneyStyle(22, {.weight = 800}),
                       start);
    }
    p->restore();
}

// ---------- the desktop row ----------

OrderRowDelegate::OrderRowDelegate(QWidget* context, QObject* parent)
    : QStyledItemDelegate(parent), _context(context) {}

QSize OrderRowDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    return {o.rect.width(), rowHeight};
}

void OrderRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    if (i.data(OrdersListModel::EndRole).toBool()) return;
    const auto* model = static_cast<const OrdersListModel*>(i.model());
    const QJsonObject& order = model->order(i.row());
    const Theme& t = theme();
    const Qt::LayoutDirection dir = o.direction;
    const Qt::Alignment start = _ordersStart(dir);
    const Qt::Alignment end = _ordersEnd(dir);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QString id = idText(order.value(QStringLiteral("id")));
    // Without a context widget or an order id, no row shows as selected.
    const bool selected = _context && !id.isEmpty() && SplitView::isOpen(_context, id);
    const QRectF band = QRectF(o.rect).adjusted(TableRowTile::inset, 2, -TableRowTile::inset, -2);
    if (selected) {
        p->setPen(QPen(kitColors().selectedOutline, 1));
        p->setBrush(t.colors.selectedBackground);
        p->drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), TableRowTile::radius, TableRowTile::radius);
    } else {
        if (o.state & QStyle::State_MouseOver) {
            p->setPen(Qt::NoPen);
            p->setBrush(t.colors.hoverLayer);
            p->drawRoundedRect(band, TableRowTile::radius, TableRowTile::radius);
        }
        // QRect::bottom() is the last pixel row inside the rect, so the line belongs to this row
        // and not to the next one.
        p->fillRect(QRectF(o.rect.left(), o.rect.bottom(), o.rect.width(), 1), kitColors().rowLine);
    }
    // Slots are read up to index 5, so _cols must already hold the six columns in the order
    // ordersTableCols gives them.
    const QList<QRect> s = ordersRowSlots(_cols, o.rect, dir);
    const TextStyle cell{14, 18, 400, t.colors.text, {}};
    const TextStyle grey = cell.withColor(t.colors.textSecondary);
    _ordersText(*p, s[0], _ordersValueText(order.value(QStringLiteral("number"))), cell.withWeight(600),
                start);
    _ordersText(*p, s[1], orderWhen(order), cell, start);
    const QString customer = orderCustomer(order);
    _ordersText(*p, s[2], customer.isEmpty() ? kestrova::tr("no_customer") : customer,
                customer.isEmpty() ? grey : cell, start);
    const QString address = _ordersValueText(order.value(QStringLiteral("deliveryAddress"))).trimmed();
    _ordersText(*p, s[3], address.isEmpty() ? kestrova::tr("pickup") : address,
                address.isEmpty() ? grey : cell, start);
    // The flag is the reverse of the card's: here the pill sits at the start of its column, under
    // the heading.
    _ordersPill(*p, s[4], _ordersValueText(order.value(QStringLiteral("status"))), dir == Qt::RightToLeft);
    _ordersText(*p, s[5],
                formatMoney(asNum(order.value(QStringLiteral("total"))), Session::instance().currency()),
                moneyStyle(14, {.weight = 600}), end);
    p->restore();
}

} // namespace kestrova
