/*
 * Measures and paints one order's card. The layout decides whether the number needs its own line,
 * shortens the customer's name and adds up the height; the painter runs the same layout again for
 * the box it is given, so its lines match the height reserved for them. The minimum width is
 * computed separately from the same texts and styles, and gives the columns a width at which only
 * the name may be shortened. A change to a line, a style or a padding has to be made in all three.
 */
#include "orders/calendar/WeekChip.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "orders/OrderColors.h"
#include "orders/OrderDays.h"
#include "orders/OrderRecord.h"
#include "orders/cards/OrderTile.h"
#include "shell/kit/Tone.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova::orders {

namespace {

// The box model: [5][title 16][number 16 when stacked][customer 16]?[money 16][4][pill 20][5];
// the title line starts with a 7-pixel dot and a 4-pixel gap.
constexpr int _pad = 5;
constexpr int _line = 16;
constexpr int _pill = 20;
constexpr int _pillPad = 6;
constexpr int _dot = 7;
constexpr int _afterDot = 11;

TextStyle _titleStyle() {
    return theme().text.labelMedium.withWeight(700);
}
TextStyle _customerStyle() {
    return theme().text.labelSmall;
}
TextStyle _moneyStyle() {
    return moneyStyle(12);
}
TextStyle _pillStyle() {
    return theme().text.labelSmall.withWeight(600);
}

// Rounded up, so that a text 52.2 pixels wide asks for 53 and is not clipped by a fraction.
int _advance(const TextStyle& style, const QString& text) {
    return int(std::ceil(QFontMetricsF(style.font()).horizontalAdvance(text)));
}

// The slot's start wins; without one, hour 9 gives 09:00. With neither the text is empty, and the
// card shows the number alone.
QString _time(const QJsonObject& order) {
    const QString slot = slotTime(order);
    if (!slot.isEmpty()) return slot;
    if (const std::optional<int> h = orderHour(order))
        return QStringLiteral("%1:00").arg(*h, 2, 10, QLatin1Char('0'));
    return {};
}

QString _money(const QJsonObject& order) {
    return formatMoney(asNum(order.value(QStringLiteral("total"))), Session::instance().currency());
}

QString _status(const QJsonObject& order) {
    return order.value(QStringLiteral("status")).toString();
}

} // namespace

// The height is 10 of padding, 16 for each line, 4 of gap and 20 for the pill. Title and money
// alone give 66; a stacked number or a customer adds 16 each, so both together give 98.
ChipLayout layChip(const QJsonObject& order, int width) {
    ChipLayout c;
    c.time = _time(order);
    c.number = shortOrderNo(order);
    c.money = _money(order);
    c.status = orderStatusLabel(_status(order));
    const int inner = std::max(0, width - 2 * _pad);
    const TextStyle title = _titleStyle();
    // In a box 112 wide the inner width is 102 and the title has 91 after the dot; a time and
    // number of 95 together are stacked. Without a time there is nothing to stack.
    c.stacked =
        !c.time.isEmpty() && _advance(title, c.time + QLatin1Char(' ') + c.number) > inner - _afterDot;
    const QString customer = orderCustomer(order);
    if (!customer.isEmpty())
        c.customer = QFontMetrics(_customerStyle().font()).elidedText(customer, Qt::ElideRight, inner);
    const int lines = 2 + (c.stacked ? 1 : 0) + (customer.isEmpty() ? 0 : 1);
    c.height = 2 * _pad + lines * _line + 4 + _pill;
    return c;
}

// The customer is left out because the name can be shortened. Take a time of 34, a number of 48,
// money of 60 and a status word of 50: the head needs max(45, 48) = 48 and the pill 62, so the
// card needs 72.
int chipMinWidth(const QJsonObject& order) {
    const TextStyle title = _titleStyle();
    const QString time = _time(order);
    const QString number = shortOrderNo(order);
    // Stacked, the time follows the dot and the number has a line of its own.
    const int head = time.isEmpty() ? _afterDot + _advance(title, number)
                                    : std::max(_afterDot + _advance(title, time), _advance(title, number));
    const int pill = _advance(_pillStyle(), orderStatusLabel(_status(order))) + 2 * _pillPad;
    return 2 * _pad + std::max({head, _advance(_moneyStyle(), _money(order)), pill});
}

void paintChip(QPainter& p, const QRect& box, const QJsonObject& order) {
    const Theme& t = theme();
    const ChipLayout c = layChip(order, box.width());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(t.colors.surface);
    // A one-pixel pen is centred on its path; the half-pixel inset keeps the border inside the box
    // and sharp.
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const int left = box.left() + _pad;
    const int width = box.width() - 2 * _pad;
    const int flags = Qt::AlignVCenter | Qt::AlignLeft;
    int y = box.top() + _pad;
    const QString status = _status(order);
    p.setPen(Qt::NoPen);
    p.setBrush(orderStatusColor(status));
    p.drawEllipse(QRectF(left, y + (_line - _dot) / 2.0, _dot, _dot));
    const TextStyle title = _titleStyle();
    p.setFont(title.font());
    p.setPen(title.color);
    const QRect head(left + _afterDot, y, width - _afterDot, _line);
    if (c.time.isEmpty()) {
        p.drawText(head, flags, c.number);
    } else if (!c.stacked) {
        p.drawText(head, flags, c.time + QLatin1Char(' ') + c.number);
    } else {
        p.drawText(head, flags, c.time);
        // The number starts at the card's left edge, not after the dot, which is why the minimum
        // width adds no dot to it.
        y += _line;
        p.drawText(QRect(left, y, width, _line), flags, c.number);
    }
    y += _line;
    if (!c.customer.isEmpty()) {
        const TextStyle small = _customerStyle();
        p.setFont(small.font());
        p.setPen(small.color);
        // Isolated by its own direction, a name in another script keeps its ellipsis at its end.
        p.drawText(QRect(left, y, width, _line), flags, QChar(0x2068) + c.customer + QChar(0x2069));
        y += _line;
    }
    const TextStyle money = _moneyStyle();
    p.setFont(money.font());
    p.setPen(money.color);
    p.drawText(QRect(left, y, width, _line), flags, c.money);
    y += _line + 4;
    // The grid's columns hold the whole word; a narrower box (a grid squeezed below its
    // minimum) scales the pill down rather than cutting it.
    const ToneColors tone = toneColors(orderStatusTone(status));
    const TextStyle pillText = _pillStyle();
    const qreal pillW = QFontMetricsF(pillText.font()).horizontalAdvance(c.status) + 2 * _pillPad;
    // A pill of 80 in a width of 60 is drawn at 0.75, so it is also 15 high instead of 20, while
    // the layout still reserves 20.
    const qreal scale = pillW > width ? width / pillW : 1.0;
    // Moving before scaling keeps the pill's corner at this position; in the other order the
    // offset would shrink too. The restore below undoes both.
    p.translate(left, y);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(tone.background);
    p.drawRoundedRect(QRectF(0, 0, pillW, _pill), 6, 6);
    p.setFont(pillText.font());
    p.setPen(tone.foreground);
    p.drawText(QRectF(_pillPad, 0, pillW - 2 * _pillPad, _pill), Qt::AlignCenter, c.status);
    p.restore();
}

} // namespace kestrova::orders
