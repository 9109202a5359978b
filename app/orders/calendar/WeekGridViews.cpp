#include "orders/calendar/OrdersWeekGrid.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderColors.h"
#include "orders/OrderDays.h"
#include "orders/OrderRecord.h"
#include "orders/calendar/CalendarDates.h"
#include "orders/cards/OrderTile.h"
#include "shell/kit/Tone.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova {

namespace {

// A chip's box model: [6][title 16][customer 16]?[money 16][4][pill 20][6], 3 pixels between chips
// and 4 around them in their cell.
constexpr int _chipPad = 6;
constexpr int _chipLine = 16;
constexpr int _chipPill = 20;
constexpr int _chipGap = 3;
constexpr int _cellPad = 4;
constexpr int _daysHeight = 52;

QString _gridTwo(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The chip's time: the slot's start, else the order's hour, else none.
QString _gridChipTime(const QJsonObject& order) {
    const QString slot = slotTime(order);
    if (!slot.isEmpty()) return slot;
    if (const std::optional<int> h = orders::orderHour(order)) return _gridTwo(*h) + QStringLiteral(":00");
    return {};
}

} // namespace

WeekGridDays::WeekGridDays(OrdersWeekGrid* grid) : _grid(grid) {
    setObjectName(QStringLiteral("gridDays"));
    setFixedHeight(_daysHeight);
    setCursor(Qt::PointingHandCursor);
}

QRect WeekGridDays::cellOf(int day) const {
    const int w = width() - OrdersWeekGrid::hourLabelWidth;
    const int left = OrdersWeekGrid::hourLabelWidth + day * w / 7;
    return QRect(left, 0, OrdersWeekGrid::hourLabelWidth + (day + 1) * w / 7 - left, height());
}

QDate WeekGridDays::dayAt(QPoint pos) const {
    for (int d = 0; d < 7; ++d)
        if (cellOf(d).contains(pos)) return _grid->week().date().addDays(d);
    return {};
}

void WeekGridDays::paintEvent(QPaintEvent*) {
    const Theme& t = theme();
    QPainter p(this);
    const QDate today = Clock::now().date();
    const QDate monday = _grid->week().date();
    // The seven headings in one form, the longest the narrowest column holds.
    QList<QDate> days;
    QStringList dates;
    int narrowest = width();
    for (int d = 0; d < 7; ++d) {
        days << monday.addDays(d);
        dates << orders::dayMonth(days.last());
        narrowest = std::min(narrowest, cellOf(d).adjusted(8, 6, -8, -26).width());
    }
    const TextStyle nameStyle = t.text.labelLarge.withWeight(700);
    const QStringList headings = orders::dayHeadings(days, dates, QFontMetrics(nameStyle.font()), narrowest);
    for (int d = 0; d < 7; ++d) {
        const QDate day = monday.addDays(d);
        const QRect cell = cellOf(d);
        if (day == _grid->day()) p.fillRect(cell, orderColors().gridDay);
        const TextStyle name = nameStyle.withColor(day == today ? orderColors().gridToday : t.colors.text);
        p.setFont(name.font());
        p.setPen(name.color);
        const QRect text = cell.adjusted(8, 6, -8, -26);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, headings.value(d));
        const TextStyle count = t.text.labelSmall.withColor(t.colors.textSecondary);
        p.setFont(count.font());
        p.setPen(count.color);
        p.drawText(cell.adjusted(8, 28, -8, -6), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::number(_grid->plan().dayCounts[size_t(d)]) + QLatin1Char(' ') + kestrova::tr("v3_orders_short"));
    }
}

void WeekGridDays::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QDate day = dayAt(e->position().toPoint());
    if (day.isValid()) _grid->pickDay(day);
}

WeekGridBody::WeekGridBody(OrdersWeekGrid* grid) : _grid(grid) {
    setObjectName(QStringLiteral("gridBody"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int WeekGridBody::chipHeight(const QJsonObject& order) {
    const bool customer = !orderCustomer(order).isEmpty();
    return 2 * _chipPad + _chipLine * (customer ? 3 : 2) + 4 + _chipPill;
}

double WeekGridBody::_cellWidth() const {
    return std::max(0.0, (width() - OrdersWeekGrid::hourLabelWidth) / 7.0);
}

void WeekGridBody::relayout() {
    const orders::WeekPlan& plan = _grid->plan();
    const QList<QJsonObject>& orders = _grid->weekOrders();
    _heights.clear();
    _chips.clear();
    const double cellW = _cellWidth();
    int y = 0;
    for (qsizetype r = 0; r < plan.hours.size(); ++r) {
        int fullest = 0;
        for (size_t d = 0; d < 7; ++d) {
            int x = OrdersWeekGrid::hourLabelWidth + int(d * cellW);
            int top = y + _cellPad;
            for (int index : plan.cells[r][d]) {
                const int h = chipHeight(orders.at(index));
                _chips.append({QRect(x + _cellPad, top, int(cellW) - 2 * _cellPad, h), index});
                top += h + _chipGap;
            }
            fullest = std::max(fullest, top - y - _chipGap + _cellPad);
        }
        const int height = std::max(OrdersWeekGrid::minCellHeight, fullest);
        _heights.append(height);
        y += height;
    }
    setFixedHeight(y);
    updateGeometry();
    update();
}

QSize WeekGridBody::sizeHint() const {
    int h = 0;
    for (int r : _heights) h += r;
    return {OrdersWeekGrid::hourLabelWidth + 7 * 120, h};
}

QRect WeekGridBody::chipRect(int index) const {
    for (const auto& c : _chips)
        if (c.second == index) return c.first;
    return {};
}

void WeekGridBody::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (e->oldSize().width() != width()) relayout();
}

void WeekGridBody::paintEvent(QPaintEvent* e) {
    const Theme& t = theme();
    QPainter p(this);
    const orders::WeekPlan& plan = _grid->plan();
    const double cellW = _cellWidth();
    const qint64 chosen = plan.monday.daysTo(_grid->day());
    int y = 0;
    const TextStyle hourStyle = t.text.labelSmall.withColor(t.colors.textSecondary);
    for (qsizetype r = 0; r < plan.hours.size() && r < _heights.size(); ++r) {
        const int h = _heights.at(r);
        if (y > e->rect().bottom()) break;
        if (y + h >= e->rect().top()) {
            const int hour = plan.hours.at(r);
            p.setFont(hourStyle.font());
            p.setPen(hourStyle.color);
            p.drawText(QRect(0, y + 4, OrdersWeekGrid::hourLabelWidth - 8, 16), Qt::AlignRight | Qt::AlignTop,
                       hour < 0 ? QStringLiteral("\u00B7") : _gridTwo(hour) + QStringLiteral(":00"));
            for (int d = 0; d < 7; ++d) {
                const QRect cell(OrdersWeekGrid::hourLabelWidth + int(d * cellW), y,
                                 int((d + 1) * cellW) - int(d * cellW), h);
                if (chosen == d) p.fillRect(cell, orderColors().gridDayCell);
                p.setPen(QPen(t.colors.border, 1));
                p.drawLine(cell.topLeft(), cell.bottomLeft());
                p.drawLine(cell.bottomLeft(), cell.bottomRight());
            }
        }
        y += h;
    }
    const QList<QJsonObject>& orders = _grid->weekOrders();
    for (const auto& c : _chips)
        if (c.first.intersects(e->rect())) _paintChip(p, c.first, orders.at(c.second));
}

void WeekGridBody::_paintChip(QPainter& p, const QRect& box, const QJsonObject& order) const {
    const Theme& t = theme();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(t.colors.surface);
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QString status = order.value(QStringLiteral("status")).toString();
    const int left = box.left() + _chipPad;
    const int width = box.width() - 2 * _chipPad;
    int y = box.top() + _chipPad;
    p.setPen(Qt::NoPen);
    p.setBrush(orderStatusColor(status));
    p.drawEllipse(QRectF(left, y + (_chipLine - 7) / 2.0, 7, 7));
    const QString time = _gridChipTime(order);
    const QString title = time.isEmpty() ? orders::shortOrderNo(order) : time + QLatin1Char(' ') + orders::shortOrderNo(order);
    const TextStyle bold = t.text.labelMedium.withWeight(700);
    p.setFont(bold.font());
    p.setPen(bold.color);
    const QRect titleBox(left + 11, y, width - 11, _chipLine);
    p.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(title, Qt::ElideRight, titleBox.width()));
    y += _chipLine;
    const QString customer = orderCustomer(order);
    if (!customer.isEmpty()) {
        const TextStyle small = t.text.labelSmall;
        p.setFont(small.font());
        p.setPen(small.color);
        p.drawText(QRect(left, y, width, _chipLine), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(customer, Qt::ElideRight, width));
        y += _chipLine;
    }
    const TextStyle money = moneyStyle(12);
    p.setFont(money.font());
    p.setPen(money.color);
    p.drawText(QRect(left, y, width, _chipLine), Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(formatMoney(asNum(order.value(QStringLiteral("total"))), Session::instance().currency()),
                                          Qt::ElideRight, width));
    y += _chipLine + 4;
    // The status pill, scaled down to the chip's width when wider.
    const ToneColors tone = toneColors(orderStatusTone(status));
    const QString label = orderStatusLabel(status);
    const TextStyle pillText = t.text.labelSmall.withWeight(600);
    const QFontMetricsF fm(pillText.font());
    const qreal pillW = fm.horizontalAdvance(label) + 16;
    const qreal scale = pillW > width ? width / pillW : 1.0;
    p.translate(left, y);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(tone.background);
    p.drawRoundedRect(QRectF(0, 0, pillW, _chipPill), 6, 6);
    p.setFont(pillText.font());
    p.setPen(tone.foreground);
    p.drawText(QRectF(8, 0, pillW - 16, _chipPill), Qt::AlignCenter, label);
    p.restore();
}

void WeekGridBody::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    for (const auto& c : _chips)
        if (c.first.contains(at)) {
            _grid->openOrder(_grid->weekOrders().at(c.second));
            return;
        }
}

} // namespace kestrova
