/*
 * Shows one week of orders as a strip of seven days above the list of the chosen day, with a chip
 * that swaps that list for the orders without a date. Loading stores both sets of orders, and
 * refresh() rebuilds the display from the stored state. Taps change the state first and then ask
 * for a refresh or a load: a day of the shown week needs no new read, another week does. Several
 * loads may overlap, and only the latest one may store its answer.
 */
#include "orders/calendar/OrdersCalendar.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderColors.h"
#include "orders/OrderDays.h"
#include "orders/OrderWrites.h"
#include "orders/calendar/CalendarDates.h"
#include "orders/calendar/CalendarReads.h"
#include "orders/cards/OrderTile.h"
#include "orders/detail/OrderDetailScreen.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

QString _calendarTwo(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Day before month, both padded to two digits: 5 March gives "05.03".
QString _calendarDayMonth(const QDate& d) {
    return _calendarTwo(d.day()) + QLatin1Char('.') + _calendarTwo(d.month());
}

} // namespace

// The seven days of the shown week: weekday, day of the month and the count of orders.
class CalendarStrip : public QWidget {
public:
    // The strip keeps no week or counts of its own. It asks the calendar at each paint and click,
    // so the calendar must outlive it and must call update() when its state changes.
    explicit CalendarStrip(OrdersCalendar* calendar) : _calendar(calendar) {
        setObjectName(QStringLiteral("calendarStrip"));
        setFixedHeight(OrdersCalendar::stripHeight);
        setCursor(Qt::PointingHandCursor);
    }
    QDate dayAt(QPoint pos) const {
        // Avoids a division by zero; pickDay() ignores the invalid date this returns.
        if (width() <= 0) return {};
        // At a width of 350, x = 120 gives 840 / 350 = 2, the Wednesday. The clamp keeps positions
        // beyond either edge on the first or last day.
        const int i = std::clamp(pos.x() * 7 / width(), 0, 6);
        return _calendar->week().date().addDays(i);
    }
    QRect cellOf(int i) const {
        // The width is the difference of two rounded edges, so the cells meet without gaps and
        // fill the strip. At a width of 100 the edges are 0, 14, 28, 42, 57, 71, 85 and 100, which
        // makes some cells 15 wide and the others 14.
        return QRect(i * width() / 7, 0, (i + 1) * width() / 7 - i * width() / 7, height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Theme& t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QDate today = Clock::now().date();
        // The seven names in one form: the full ones where the narrowest cell holds them.
        QList<QDate> days;
        int narrowest = width();
        for (int i = 0; i < 7; ++i) {
            days << _calendar->week().date().addDays(i);
            // These insets must match those of the cell and name box drawn below, or names could
            // be chosen that do not fit. A cell 50 wide leaves 50 - 4 - 4 = 42 for the name.
            narrowest = std::min(narrowest, cellOf(i).adjusted(2, 4, -2, -4).width() - 4);
        }
        const QStringList names =
            orders::dayHeadings(days, {}, QFontMetrics(t.text.labelSmall.font()), narrowest);

        for (int i = 0; i < 7; ++i) {
            const QDate d = _calendar->week().date().addDays(i);
            const QRect cell = cellOf(i).adjusted(2, 4, -2, -4);
            // While the undated orders are listed no day is marked, though the calendar still
            // remembers one.
            const bool chosen = d == _calendar->day() && !_calendar->undatedShown();
            p.setPen(QPen(t.colors.border, 1));
            p.setBrush(chosen ? t.scheme.primaryContainer : t.colors.surface);
            // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps its
            // straight sides sharp.
            p.drawRoundedRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            const TextStyle small =
                t.text.labelSmall.withColor(d == today ? orderColors().stripToday : t.colors.textSecondary);
            p.setFont(small.font());
            p.setPen(small.color);
            // The day's full name, or its short one where the cell is narrower than that.
            const QRect nameBox(cell.left() + 2, cell.top() + 4, cell.width() - 4, 16);
            p.drawText(nameBox, Qt::AlignCenter, names.value(i));
            const TextStyle bold = t.text.titleSmall.withWeight(700);
            p.setFont(bold.font());
            p.setPen(bold.color);
            p.drawText(QRect(cell.left(), cell.top() + 20, cell.width(), 20), Qt::AlignCenter,
                       QString::number(d.day()));
            const int n = _calendar->countOn(d);
            // A day without orders shows no number rather than a zero.
            if (n > 0) {
                const TextStyle count = t.text.labelSmall.withWeight(700).withColor(orderColors().stripCount);
                p.setFont(count.font());
                p.setPen(count.color);
                p.drawText(QRect(cell.left(), cell.top() + 40, cell.width(), 16), Qt::AlignCenter,
                           QString::number(n));
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The day is taken from where the button is released, not where it was pressed; a release
        // outside the strip picks nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            _calendar->pickDay(dayAt(e->position().toPoint()));
    }

private:
    OrdersCalendar* _calendar;
};

OrdersCalendar::OrdersCalendar(QWidget* parent)
    : ui::View(parent), _week(orders::mondayOf(Clock::now())), _day(Clock::now().date()) {
    setObjectName(QStringLiteral("ordersCalendar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 0);
    column->setSpacing(8);

    auto* head = new QHBoxLayout;
    auto* prev = new ui::IconButton(ui::icons::chevronLeft);
    prev->setObjectName(QStringLiteral("calendarPrev"));
    connect(prev, &QAbstractButton::clicked, this, [this] { shift(-1); });
    _range = new ui::TextButton(QString());
    _range->setObjectName(QStringLiteral("calendarRange"));
    connect(_range, &QPushButton::clicked, this, [this] { goToday(); });
    auto* next = new ui::IconButton(ui::icons::chevronRight);
    next->setObjectName(QStringLiteral("calendarNext"));
    connect(next, &QAbstractButton::clicked, this, [this] { shift(1); });
    head->addWidget(prev);
    head->addStretch(1);
    head->addWidget(_range);
    head->addStretch(1);
    head->addWidget(next);
    column->addLayout(head);

    _strip = new CalendarStrip(this);
    column->addWidget(_strip);

    // The namespace is spelled out because a plain tr() inside a widget's method would find
    // QObject::tr() instead.
    _chip = new ui::Chip(kestrova::tr("no_date"));
    _chip->setObjectName(QStringLiteral("calendarNoDate"));
    _chip->setSelectable(true);
    // Selecting the chip shows the undated orders; only a day takes it back.
    connect(_chip, &QAbstractButton::clicked, this, [this] { showUndated(); });
    column->addWidget(_chip, 0, Qt::AlignLeading);

    _list = new ui::ScrollColumn;
    _list->setObjectName(QStringLiteral("calendarList"));
    _list->setSpacing(10);
    _list->setContentMargins(0, 4, 0, 12);
    // The callback holds a guarded pointer, so a pull that comes after the calendar is gone does
    // nothing. Awaiting the load makes the callback's task last as long as the load does.
    _list->setOnRefresh([guard = QPointer<OrdersCalendar>(this)]() -> QCoro::Task<> {
        if (guard) {
            auto loading = guard->load();
            co_await std::move(loading);
        }
    });
    column->addWidget(_list, 1);

    // Uses the range button, strip, chip and list, so it has to come after all of them are
    // created.
    refresh();
    spawn(load(), QStringLiteral("orders calendar"));
    // A change made in an order's page shows here, also when that page was gone before it ended.
    connect(&OrderNotices::instance(), &OrderNotices::orderChanged, this,
            [this] { spawn(load(), QStringLiteral("orders calendar")); });
}

QCoro::Task<> OrdersCalendar::load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    // Remembered before the first wait, so that an answer arriving in a later session can be
    // recognised and dropped.
    const quint64 generation = session.generation();
    _loading = true;
    scheduleRefresh();
    // Each load takes the next number and keeps its own copy. If load 4 is waiting when load 5
    // starts, `_asked` is 5 and the answer of load 4 is discarded below.
    const quint64 asked = ++_asked;
    const QDateTime start = _week;
    // Both at once; the load stands only when both answer.
    auto weekRead = orders::readWeek(start);
    // A QCoro task starts running when it is called, so this request is under way before the first
    // co_await. Moving the call below that line would make the reads run one after the other.
    auto undatedRead = orders::readUndated();
    orders::CalendarRead week = co_await std::move(weekRead);
    orders::CalendarRead undated = co_await std::move(undatedRead);
    // The guard must be tested before any member is touched, as the calendar may have been
    // destroyed during the waits.
    if (!guard || session.generation() != generation) co_return;
    // A newer load (another week, a pull) is out: this answer neither shows nor ends the loading.
    if (asked != _asked || _week != start) co_return;
    if (week.failure || undated.failure) {
        // One failed read fails the whole load, and the rows of the last good load stay. If they
        // belong to another week, their dates match no day of this one, so they are neither
        // counted nor listed under it.
        _failed = true;
    } else {
        _rows = std::move(week.rows);
        _undated = std::move(undated.rows);
        _failed = false;
    }
    _loading = false;
    scheduleRefresh();
}

void OrdersCalendar::shift(int weeks) {
    _week = orders::weekAfter(_week, weeks);
    // The chosen day moves to the new week's Monday, as the old one would lie outside the strip.
    // Both are set before load(), which copies `_week` when it starts.
    _day = _week.date();
    _showUndated = false;
    spawn(load(), QStringLiteral("orders calendar"));
}

void OrdersCalendar::goToday() {
    // The time is read once, so the week and the day agree even if midnight passes between the two
    // lines. The load runs even when this week is already shown.
    const QDateTime now = Clock::now();
    _week = orders::mondayOf(now);
    _day = now.date();
    _showUndated = false;
    spawn(load(), QStringLiteral("orders calendar"));
}

void OrdersCalendar::pickDay(const QDate& day) {
    if (!day.isValid()) return;
    // The orders of the whole week are already held, so a repaint is enough.
    _day = day;
    _showUndated = false;
    scheduleRefresh();
}

void OrdersCalendar::showUndated() {
    _showUndated = true;
    scheduleRefresh();
}

int OrdersCalendar::countOn(const QDate& day) const {
    // The test is the same as in listed(), so the number on the strip equals the length of that
    // day's list. Orders whose date does not parse match no day.
    return int(std::count_if(_rows.begin(), _rows.end(),
                             [&day](const QJsonObject& o) { return orders::dateOf(o) == day; }));
}

QList<QJsonObject> OrdersCalendar::listed() const {
    // The undated orders keep the order in which they were answered.
    if (_showUndated) return _undated;
    QList<QJsonObject> out;
    for (const QJsonObject& o : _rows)
        if (orders::dateOf(o) == _day) out.append(o);
    // By the time of day, not as texts ("9:00" before "14:00"); those without one first, as the
    // week grid has them.
    QList<std::pair<int, QJsonObject>> timed;
    for (const QJsonObject& o : out)
        timed.append({orders::orderMinutes(o).value_or(-1), o});
    // "9:30" sorts as 570 and "14:00" as 840, while an order without a time gets -1 and leads.
    // Equal times keep the order of the rows.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out.clear();
    for (auto& t : timed)
        out.append(std::move(t.second));
    return out;
}

void OrdersCalendar::refresh() {
    const QDate monday = _week.date();
    _range->setText(_calendarDayMonth(monday) + QStringLiteral(" - ") + _calendarDayMonth(monday.addDays(6)));
    // The strip reads the calendar's state only when it paints, so without this it would go on
    // showing the old week and counts.
    _strip->update();
    _chip->setText(_undated.isEmpty() ? kestrova::tr("no_date")
                                      : kestrova::tr("no_date") + QStringLiteral(" \u00B7 ") +
                                            QString::number(_undated.size()));
    // Set from the state each time, which is how picking a day or changing the week takes the
    // selection off the chip.
    _chip->setSelected(_showUndated);
    // The count changes the length of the text, so the layout has to ask the chip for its size
    // again.
    _chip->updateGeometry();

    QLayoutItem* item = nullptr;
    // takeAt() hands over the layout item, which is deleted here; a stretch is an item without a
    // widget. The widget itself is hidden at once and destroyed later from the event loop, so one
    // still handling an event is not deleted under it.
    while ((item = _list->column()->takeAt(0))) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<QJsonObject> shown = listed();
    const Theme& t = theme();
    if (shown.isEmpty()) {
        QWidget* empty;
        // The spinner and the messages appear only when there is nothing to list, so a reload
        // leaves the listed orders in view. Loading is tested before failure, so a new try after a
        // failed one shows the spinner.
        if (_loading) {
            empty = new ui::Spinner;
        } else {
            auto* label = new ui::Label(kestrova::tr(_failed ? "orders_need_network" : "no_orders"),
                                        t.text.bodyMedium.withColor(t.colors.textSecondary));
            label->setAlignment(Qt::AlignHCenter);
            empty = label;
        }
        empty->setObjectName(QStringLiteral("calendarEmpty"));
        _list->column()->addStretch(1);
        _list->column()->addWidget(empty, 0, Qt::AlignHCenter);
        _list->column()->addStretch(1);
        return;
    }
    // Appended in the listed order (the column was emptied, its own stretch included).
    for (const QJsonObject& o : shown)
        _list->column()->addWidget(
            new OrderTile(o, [this, o] { spawn(_open(o), QStringLiteral("orders calendar")); }));
    // Takes up the spare height, so that a few tiles stay together at the top.
    _list->column()->addStretch(1);
}

// The order is taken by value so that it lives in the coroutine, even if a refresh removes the
// tile that was tapped.
QCoro::Task<> OrdersCalendar::_open(QJsonObject order) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    const QString id = idText(order.value(QStringLiteral("id")));
    auto showing = nav->push(new ui::AppRoute([id] { return new OrderDetailScreen(id); }, detailMaxWidth));
    co_await std::move(showing);
    // The calendar may be gone once the push has finished, so this is tested before load() is
    // called on it.
    if (!guard) co_return;
    auto loading = load();
    co_await std::move(loading);
}

} // namespace kestrova
