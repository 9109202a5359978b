/*
 * Builds the week view and keeps the state its headings and body paint from: the Monday shown, the
 * chosen day, the orders read and their plan. Moving to another week changes that state at once
 * and starts a read; the answer goes through place, which plans the rows and has the body lay them
 * out. The chosen day's orders reach the side pane through a callback, after a tap on a heading or
 * a load asked to open the day. Reads can overlap, so a counter decides whose answer counts.
 */
#include "orders/calendar/OrdersWeekGrid.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderDays.h"
#include "orders/calendar/CalendarDates.h"
#include "orders/calendar/CalendarReads.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QScrollBar>

namespace kestrova {

OrdersWeekGrid::OrdersWeekGrid(QList<QWidget*> trailing, std::function<void(const QJsonObject&)> onOpen,
                               DayCallback onDay, QWidget* parent)
    : ui::View(parent), _trailing(std::move(trailing)), _onOpen(std::move(onOpen)), _onDay(std::move(onDay)),
      _week(orders::mondayOf(Clock::now())), _day(Clock::now().date()) {
    setObjectName(QStringLiteral("ordersWeekGrid"));
    const Theme& t = theme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(16, 12, 16, 12);
    head->setSpacing(12);
    auto* title = new ui::ElidedLabel(kestrova::tr("v3_orders_calendar"), t.text.titleLarge.withWeight(700));
    head->addWidget(title, 1);
    auto* today = new ui::OutlinedButton(kestrova::tr("today"));
    today->setObjectName(QStringLiteral("gridToday"));
    connect(today, &QPushButton::clicked, this, [this] { goToday(); });
    head->addWidget(today);
    auto* prev = new ui::OutlinedButton(QString());
    prev->setObjectName(QStringLiteral("gridPrev"));
    prev->setGlyph(ui::icons::chevronLeft);
    connect(prev, &QPushButton::clicked, this, [this] { shift(-1); });
    head->addWidget(prev);
    _range = new ui::Label(QString(), t.text.titleSmall.withWeight(600));
    _range->setObjectName(QStringLiteral("gridRange"));
    _range->setWordWrap(false);
    head->addWidget(_range);
    auto* next = new ui::OutlinedButton(QString());
    next->setObjectName(QStringLiteral("gridNext"));
    next->setGlyph(ui::icons::chevronRight);
    connect(next, &QPushButton::clicked, this, [this] { shift(1); });
    head->addWidget(next);
    for (QWidget* w : _trailing)
        head->addWidget(w);
    // Adding the header to the column makes this grid the parent of its widgets, the caller's
    // trailing ones included, so they are deleted with it.
    column->addLayout(head);
    column->addWidget(new ui::Divider);
    _days = new WeekGridDays(this);
    // The week runs Monday to Sunday from the left in every language, the way it is painted; the
    // texts inside keep their own direction.
    _days->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(_days);
    column->addWidget(new ui::Divider);

    // Spinner, message and scroll area share one stretch; refresh shows exactly one of them, and
    // that one gets the whole space.
    _spinner = new ui::Spinner;
    column->addWidget(_spinner, 1, Qt::AlignCenter);
    _message = new ui::Label(kestrova::tr("orders_need_network"),
                             t.text.bodyMedium.withColor(t.colors.textSecondary));
    _message->setObjectName(QStringLiteral("gridMessage"));
    column->addWidget(_message, 1, Qt::AlignCenter);
    _scroll = new ui::ScrollColumn;
    _scroll->setObjectName(QStringLiteral("gridScroll"));
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setLayoutDirection(Qt::LeftToRight);
    // The headings and the pinned hour labels are painted from the scroll position, so both
    // widgets repaint on each sideways move; otherwise the labels would travel with the body.
    connect(_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        _days->update();
        _body->update();
    });
    _body = new WeekGridBody(this);
    _scroll->addWidget(_body);
    _scroll->column()->addStretch(1);
    _scroll->setOnRefresh([grid = QPointer<OrdersWeekGrid>(this)]() -> QCoro::Task<> {
        if (grid) {
            auto loading = grid->load();
            co_await std::move(loading);
        }
    });
    column->addWidget(_scroll, 1);

    // An empty plan of the current week comes first, so that refresh has one to compare with. The
    // load starts last, when the widgets it reaches exist.
    place({});
    refresh();
    spawn(load(true), QStringLiteral("orders week grid"));
}

QCoro::Task<> OrdersWeekGrid::load(bool openDay) {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    _loading = true;
    scheduleRefresh();
    // The first load takes number 1; two quick moves then take 2 and 3, so answers 1 and 2 are
    // dropped in whatever order they come and 3 fills the grid.
    const quint64 asked = ++_asked;
    const QDateTime start = _week;
    auto reading = orders::readWeek(start);
    orders::CalendarRead week = co_await std::move(reading);
    // The guard is tested first: the grid may be gone after the wait, and then no member may be
    // read. An answer from an earlier session generation is dropped too.
    if (!guard || session.generation() != generation) co_return;
    // A newer load is out: this answer neither shows nor ends the loading.
    if (asked != _asked || _week != start) co_return;
    // A failed read leaves the rows already held in place; refresh shows the message only when
    // there are none.
    if (week.failure) {
        _failed = true;
    } else {
        _failed = false;
        place(std::move(week.rows));
        if (openDay) {
            _showDay();
            if (_onDay) _onDay(_day, ofDay(_day));
        }
    }
    _loading = false;
    scheduleRefresh();
}

// The plan's cells hold indexes into _rows, so the two change together, and the body is laid out
// only after both are set.
void OrdersWeekGrid::place(QList<QJsonObject> orders) {
    _rows = std::move(orders);
    _plan = orders::planWeek(_rows, _week);
    _body->relayout();
    _days->update();
}

QList<QJsonObject> OrdersWeekGrid::ofDay(const QDate& day) const {
    return orders::ofDay(_rows, day);
}

// The load is asked not to open the day, so the side pane keeps what it has.
void OrdersWeekGrid::shift(int weeks) {
    _week = orders::weekAfter(_week, weeks);
    scheduleRefresh();
    spawn(load(false), QStringLiteral("orders week grid"));
}

void OrdersWeekGrid::goToday() {
    const QDateTime now = Clock::now();
    _week = orders::mondayOf(now);
    _day = now.date();
    scheduleRefresh();
    spawn(load(true), QStringLiteral("orders week grid"));
}

// The height passed is the middle of what is visible, so the grid moves only sideways. The margin
// is half a column plus the hour labels' 64 pixels, because those labels cover the left edge and
// would hide the start of the day.
void OrdersWeekGrid::_showDay() {
    // A week wider than the grid scrolls to the chosen day, wherever the day lies in its row.
    const qint64 d = _week.date().daysTo(_day);
    if (d < 0 || d > 6) return;
    const QRect column = _body->column(int(d));
    const int y = _scroll->verticalScrollBar()->value() + _scroll->viewport()->height() / 2;
    _scroll->ensureVisible(column.center().x(), y, column.width() / 2 + hourLabelWidth, 0);
}

// Hands over the orders from the rows already held, without a new read. An invalid date changes
// nothing.
void OrdersWeekGrid::pickDay(const QDate& day) {
    if (!day.isValid()) return;
    _day = day;
    _days->update();
    _body->update();
    if (_onDay) _onDay(day, ofDay(day));
}

// The body's left edge sits at minus the scrolled distance in the viewport: at x = -150 the result
// is 150.
int OrdersWeekGrid::scrolledBy() const {
    return -_body->mapTo(_scroll->viewport(), QPoint(0, 0)).x();
}

// The year is Sunday's, so a week across New Year names only the new one. Within one month the
// month is written once, after both day numbers.
QString OrdersWeekGrid::rangeText(const QDate& monday) {
    const QDate sunday = monday.addDays(6);
    const QString year = QLatin1Char(' ') + QString::number(sunday.year());
    if (monday.month() == sunday.month() && monday.year() == sunday.year())
        return QString::number(monday.day()) + QStringLiteral("\u2013") + orders::dayMonth(sunday) + year;
    return orders::dayMonth(monday) + QStringLiteral(" \u2013 ") + orders::dayMonth(sunday) + year;
}

void OrdersWeekGrid::refresh() {
    // The isolate marks make the range take its direction from its own text, so a right-to-left
    // header does not reorder its parts.
    _range->setText(QChar(0x2068) + rangeText(_week.date()) + QChar(0x2069));
    // With no rows the spinner wins while loading, then the message if the read failed; a week
    // that was read and is empty shows the bare grid.
    const bool empty = _rows.isEmpty();
    _spinner->setVisible(empty && _loading);
    _message->setVisible(empty && !_loading && _failed);
    _scroll->setVisible(!(empty && (_loading || _failed)));
    // A week moved to shows its own days at once, even before its orders arrive.
    if (_plan.monday != _week.date()) place(_rows);
    _days->update();
    _body->update();
}

} // namespace kestrova
