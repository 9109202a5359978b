/*
 * Draws the week as two widgets that keep in step: fixed headings on top and, below, the scrolled
 * body with hour rows and order cards. The body owns the column geometry, and the headings shift
 * it by the sideways scroll to stay above it. Laying out turns the plan into row heights and card
 * boxes, which painting and taps then read, so it has to run again whenever the orders, the plan
 * or the width change. Taps go back to the grid, which picks the day or opens the order.
 */
#include "orders/calendar/OrdersWeekGrid.h"

#include "core/Clock.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderColors.h"
#include "orders/OrderDays.h"
#include "orders/calendar/CalendarDates.h"
#include "orders/calendar/WeekChip.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

// 3 pixels between the chips of a cell and 4 around them.
constexpr int _chipGap = 3;
constexpr int _cellPad = 4;
constexpr int _daysHeight = 52;

QString _gridTwo(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

WeekGridDays::WeekGridDays(OrdersWeekGrid* grid) : _grid(grid) {
    setObjectName(QStringLiteral("gridDays"));
    setFixedHeight(_daysHeight);
    setCursor(Qt::PointingHandCursor);
}

// With the body scrolled by 100, a column that starts at 364 has its heading at 264.
QRect WeekGridDays::cellOf(int day) const {
    // Under the body's column, moved as far as the body is scrolled sideways.
    const QRect column = _grid->body()->column(day);
    return QRect(column.left() - _grid->scrolledBy(), 0, column.width(), height());
}

// Headings scrolled under the blank on the left are hidden by the paint clip, so a tap there finds
// no day. Outside the cells the date is null, which the caller tests.
QDate WeekGridDays::dayAt(QPoint pos) const {
    if (pos.x() < OrdersWeekGrid::hourLabelWidth) return {};
    for (int d = 0; d < 7; ++d)
        if (cellOf(d).contains(pos)) return _grid->week().date().addDays(d);
    return {};
}

void WeekGridDays::paintEvent(QPaintEvent*) {
    const Theme& t = theme();
    QPainter p(this);
    p.setLayoutDirection(layoutDirection()); // the painter starts in the application's direction
    const QDate today = Clock::now().date();
    const QDate monday = _grid->week().date();
    // The seven headings in one form, the longest the narrowest column holds.
    QList<QDate> days;
    QStringList dates;
    int narrowest = width();
    for (int d = 0; d < 7; ++d) {
        days << monday.addDays(d);
        dates << orders::dayMonth(days.last());
        // The inset has to match the one the heading is drawn with below, or the form chosen for
        // this width may not fit.
        narrowest = std::min(narrowest, cellOf(d).adjusted(8, 6, -8, -26).width());
    }
    const TextStyle nameStyle = t.text.labelLarge.withWeight(700);
    // The blank over the hour labels stays; the headings scroll with the columns under it.
    p.setClipRect(
        QRect(OrdersWeekGrid::hourLabelWidth, 0, width() - OrdersWeekGrid::hourLabelWidth, height()));
    const QStringList headings = orders::dayHeadings(days, dates, QFontMetrics(nameStyle.font()), narrowest);
    for (int d = 0; d < 7; ++d) {
        const QDate day = monday.addDays(d);
        const QRect cell = cellOf(d);
        // The fill goes first, since the heading and the count are drawn over it.
        if (day == _grid->day()) p.fillRect(cell, orderColors().gridDay);
        const TextStyle name = nameStyle.withColor(day == today ? orderColors().gridToday : t.colors.text);
        p.setFont(name.font());
        p.setPen(name.color);
        const QRect text = cell.adjusted(8, 6, -8, -26);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, headings.value(d));
        const TextStyle count = t.text.labelSmall.withColor(t.colors.textSecondary);
        p.setFont(count.font());
        p.setPen(count.color);
        // The 52 pixels hold two lines: the heading from 6 to 26 and the count from 28 to 46.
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

// Both edges are cut to whole pixels from the same origin, so neighbours meet without a gap or
// overlap and widths may differ by one. At a body width of 1000 a cell is 133.71: the first column
// is 133 wide and the second 134.
QRect WeekGridBody::column(int day) const {
    const double w = _cellWidth();
    const int left = OrdersWeekGrid::hourLabelWidth + int(day * w);
    return QRect(left, 0, OrdersWeekGrid::hourLabelWidth + int((day + 1) * w) - left, height());
}

// The 16 is the headings' inset of 8 on both sides, and a card adds 4 on both sides. A count of 60
// needs 76 and a card of 100 needs 108, so the column needs 108.
int WeekGridBody::minColumnWidth() const {
    // Each day's count under its heading, and every value of the week's cards, whole.
    const QFontMetrics count(theme().text.labelSmall.font());
    int widest = 0;
    for (int n : _grid->plan().dayCounts)
        widest = std::max(widest, count.horizontalAdvance(QString::number(n) + QLatin1Char(' ') +
                                                          kestrova::tr("v3_orders_short")) +
                                      16);
    for (const QJsonObject& order : _grid->weekOrders())
        widest = std::max(widest, orders::chipMinWidth(order) + 2 * _cellPad);
    return widest;
}

double WeekGridBody::_cellWidth() const {
    return std::max(0.0, (width() - OrdersWeekGrid::hourLabelWidth) / 7.0);
}

// The minimum comes before any column is measured: Qt widens a narrower widget to it, and boxes
// measured earlier would have the old width. That resize can run this method again, so the lists
// are cleared after it.
void WeekGridBody::relayout() {
    // Seven columns of at least the width their cards need; a narrower grid scrolls sideways.
    setMinimumWidth(OrdersWeekGrid::hourLabelWidth + 7 * minColumnWidth());
    const orders::WeekPlan& plan = _grid->plan();
    // This local shares its name with the namespace, but a name before :: is looked up only among
    // namespaces and types, so orders::layChip below still resolves.
    const QList<QJsonObject>& orders = _grid->weekOrders();
    _heights.clear();
    _chips.clear();
    int y = 0;
    for (qsizetype r = 0; r < plan.hours.size(); ++r) {
        int fullest = 0;
        for (int d = 0; d < 7; ++d) {
            const QRect cell = column(d);
            const int chipWidth = cell.width() - 2 * _cellPad;
            int top = y + _cellPad;
            for (int index : plan.cells[r][size_t(d)]) {
                const int h = orders::layChip(orders.at(index), chipWidth).height;
                _chips.append({QRect(cell.left() + _cellPad, top, chipWidth, h), index});
                top += h + _chipGap;
            }
            // The gap after the last card is taken off and the bottom padding added: cards of 66
            // and 82 give 4 + 66 + 3 + 82 + 4 = 159. An empty cell gives 5, and the minimum height
            // then decides.
            fullest = std::max(fullest, top - y - _chipGap + _cellPad);
        }
        const int height = std::max(OrdersWeekGrid::minCellHeight, fullest);
        _heights.append(height);
        y += height;
    }
    // The height is fixed to the sum of the rows, so the scroll area around it does the vertical
    // scrolling.
    setFixedHeight(y);
    updateGeometry();
    update();
}

QSize WeekGridBody::sizeHint() const {
    int h = 0;
    for (int r : _heights) h += r;
    return {OrdersWeekGrid::hourLabelWidth + 7 * 120, h};
}

// Gives an empty rectangle for an order that has no card in the current layout.
QRect WeekGridBody::chipRect(int index) const {
    for (const auto& c : _chips)
        if (c.second == index) return c.first;
    return {};
}

void WeekGridBody::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only a new width changes the cards. Relayout sets the height itself, so answering height
    // changes would make it call itself again.
    if (e->oldSize().width() != width()) relayout();
}

// The order matters: cells first, then the cards over them, and the hour labels last, so that
// cards scrolled to the left edge disappear beneath the labels.
void WeekGridBody::paintEvent(QPaintEvent* e) {
    const Theme& t = theme();
    QPainter p(this);
    p.setLayoutDirection(layoutDirection()); // the painter starts in the application's direction
    const orders::WeekPlan& plan = _grid->plan();
    // A chosen day in another week gives a number outside 0 to 6, and no column is tinted.
    const qint64 chosen = plan.monday.daysTo(_grid->day());
    int y = 0;
    for (qsizetype r = 0; r < plan.hours.size() && r < _heights.size(); ++r) {
        const int h = _heights.at(r);
        if (y > e->rect().bottom()) break;
        // Rows above the area to repaint are skipped, but their height still counts towards y.
        if (y + h >= e->rect().top()) {
            for (int d = 0; d < 7; ++d) {
                const QRect c = column(d);
                const QRect row(c.left(), y, c.width(), h);
                if (chosen == d) p.fillRect(row, orderColors().gridDayCell);
                p.setPen(QPen(t.colors.border, 1));
                p.drawLine(row.topLeft(), row.bottomLeft());
                p.drawLine(row.bottomLeft(), row.bottomRight());
            }
        }
        y += h;
    }
    const QList<QJsonObject>& orders = _grid->weekOrders();
    for (const auto& c : _chips)
        if (c.first.intersects(e->rect())) orders::paintChip(p, c.first, orders.at(c.second));
    // The hour labels stay at the left edge while the days scroll sideways under them.
    const int left = _grid->scrolledBy();
    const QRect labels(left, e->rect().top(), OrdersWeekGrid::hourLabelWidth, e->rect().height());
    p.fillRect(labels, t.colors.surface);
    if (left > 0) {
        p.setPen(QPen(t.colors.border, 1));
        p.drawLine(labels.topRight(), labels.bottomRight());
    }
    const TextStyle hourStyle = t.text.labelSmall.withColor(t.colors.textSecondary);
    p.setFont(hourStyle.font());
    p.setPen(hourStyle.color);
    y = 0;
    for (qsizetype r = 0; r < plan.hours.size() && r < _heights.size(); ++r) {
        const int hour = plan.hours.at(r);
        // A negative hour marks a row without a time of day and shows a dot. The text box is 8
        // narrower than the label column, which keeps the right-aligned hours off the first day.
        p.drawText(QRect(left, y + 4, OrdersWeekGrid::hourLabelWidth - 8, 16), Qt::AlignRight | Qt::AlignTop,
                   hour < 0 ? QStringLiteral("\u00B7") : _gridTwo(hour) + QStringLiteral(":00"));
        y += _heights.at(r);
    }
}

// Card boxes and the tap are both in body coordinates, so only the pinned labels need the scroll
// distance. The first card hit ends the search, and no box is read after the order's callback has
// run.
void WeekGridBody::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    if (at.x() < _grid->scrolledBy() + OrdersWeekGrid::hourLabelWidth) return; // the hour labels
    for (const auto& c : _chips)
        if (c.first.contains(at)) {
            _grid->openOrder(_grid->weekOrders().at(c.second));
            return;
        }
}

} // namespace kestrova
