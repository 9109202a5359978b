/*
 * Builds a single-date calendar as a widget, and a coroutine that shows it in a dialog and waits
 * for the answer. The state is a chosen day plus the first of the month on show; clicks and arrow
 * keys go through choose(), the month buttons through step(), and both end in _rebuild(), which
 * redraws heading, navigation and grid from that state. accept() closes the surrounding route with
 * the chosen day, and showDatePicker() turns the route's result back into an optional date.
 * Clamping at construction and refusal in choose() keep the chosen day selectable.
 */
#include "ui/DatePicker.h"

#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

namespace kestrova::ui {

namespace {

constexpr int _datePickerCell = 40; // a day's square
constexpr int _datePickerRing = 36; // the circle of the chosen day and of today

// One day of the grid: its number in a circle, filled in the accent when chosen, ringed in the
// accent for today, in the disabled colour outside the range.
class DatePickerDay : public QAbstractButton {
public:
    DatePickerDay(const QDate& day, bool chosen, bool today) : _chosen(chosen), _today(today) {
        setText(QString::number(day.day()));
        setObjectName(QStringLiteral("day:") + day.toString(Qt::ISODate));
        // dayButton() finds a cell by comparing this ISO text, so the two formats must stay the
        // same.
        setAccessibleName(day.toString(Qt::ISODate));
        setFixedSize(_datePickerCell, _datePickerCell);
        setCursor(Qt::PointingHandCursor);
        // Focus stays on the picker, whose keyPressEvent() handles the arrows; a focused cell
        // would be deleted by the next rebuild.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }
    bool isChosen() const { return _chosen; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors& c = theme().colors;
        const QRectF circle((width() - _datePickerRing) / 2.0, (height() - _datePickerRing) / 2.0,
                            _datePickerRing, _datePickerRing);
        QColor ink = isEnabled() ? c.text : c.disabledContent;
        if (_chosen && isEnabled()) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.accent);
            p.drawEllipse(circle);
            ink = c.onAccent;
        } else {
            if (isEnabled() && (underMouse() || isDown())) {
                p.setPen(Qt::NoPen);
                p.setBrush(isDown() ? c.pressLayer : c.hoverLayer);
                p.drawEllipse(circle);
            }
            if (_today) {
                p.setPen(QPen(isEnabled() ? c.accent : c.disabledContent, 1));
                p.setBrush(Qt::NoBrush);
                // The 1-wide pen is centred on the outline, so the half-pixel inset keeps the
                // stroke within the 36-wide circle.
                p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
                if (isEnabled()) ink = c.accent;
            }
        }
        const TextStyle role = theme().text.bodyMedium.withWeight(_chosen || _today ? 600 : 400);
        p.setFont(role.font());
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool _chosen;
    bool _today;
};

// _month is kept on day 1: canStep() and the grid offset both count from the first of the month.
QDate _datePickerMonthStart(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}

} // namespace

DatePicker::DatePicker(DatePickerOptions options, QWidget* parent) : QWidget(parent), _o(std::move(options)) {
    setObjectName(QStringLiteral("datePicker"));
    setFocusPolicy(Qt::StrongFocus);
    _today = _o.today.isValid() ? _o.today : QDate::currentDate();
    // Reversed limits shrink to the single day `first`, so the two clamps below cannot contradict
    // each other.
    if (_o.first.isValid() && _o.last.isValid() && _o.last < _o.first) _o.last = _o.first;
    QDate start = _o.initial.isValid() ? _o.initial : _today;
    if (_o.first.isValid() && start < _o.first) start = _o.first;
    if (_o.last.isValid() && start > _o.last) start = _o.last;
    _chosen = start;
    _month = _datePickerMonthStart(start);

    const TextRoles& r = theme().text;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    _heading = new Label({}, r.headlineSmall);
    _heading->setObjectName(QStringLiteral("datePickerChosen"));
    _heading->setWordWrap(false);
    col->addWidget(_heading);

    auto* nav = new QHBoxLayout;
    nav->setContentsMargins(0, 8, 0, 0);
    nav->setSpacing(0);
    _monthLabel = new Label({}, r.titleSmall);
    _monthLabel->setObjectName(QStringLiteral("datePickerMonth"));
    _monthLabel->setWordWrap(false);
    nav->addWidget(_monthLabel, 1, Qt::AlignVCenter);
    _prev = new IconButton(icons::chevronLeft);
    _prev->setObjectName(QStringLiteral("datePickerPrev"));
    _next = new IconButton(icons::chevronRight);
    _next->setObjectName(QStringLiteral("datePickerNext"));
    for (IconButton* b : {_prev, _next})
        b->setFocusPolicy(Qt::NoFocus);
    nav->addWidget(_prev);
    nav->addWidget(_next);
    col->addLayout(nav);
    connect(_prev, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(_next, &QAbstractButton::clicked, this, [this] { step(1); });

    _grid = new QWidget;
    _grid->setFixedSize(7 * _datePickerCell, 7 * _datePickerCell);
    col->addWidget(_grid, 0, Qt::AlignHCenter);
    _rebuild();
}

QString DatePicker::_monthName(int month) const {
    if (_o.monthNames.size() == 12) return _o.monthNames.at(month - 1).trimmed();
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

bool DatePicker::selectable(const QDate& day) const {
    if (!day.isValid()) return false;
    if (_o.first.isValid() && day < _o.first) return false;
    if (_o.last.isValid() && day > _o.last) return false;
    return true;
}

bool DatePicker::choose(const QDate& day) {
    if (!selectable(day)) return false;
    _chosen = day;
    _month = _datePickerMonthStart(day);
    _rebuild();
    return true;
}

bool DatePicker::canStep(int months) const {
    const QDate target = _month.addMonths(months);
    // Going back is allowed while the target month's last day reaches `first`. With `first` on 15
    // March, April steps to March (31 March is late enough), but March does not step to February.
    if (months < 0 && _o.first.isValid()) return target.addMonths(1).addDays(-1) >= _o.first;
    if (months > 0 && _o.last.isValid()) return target <= _o.last;
    return true;
}

void DatePicker::step(int months) {
    if (!canStep(months)) return;
    // The chosen day stays as it is, so the heading can name a day of a month not on show.
    _month = _month.addMonths(months);
    _rebuild();
}

QAbstractButton* DatePicker::dayButton(const QDate& day) const {
    for (QAbstractButton* b : _days)
        if (b->accessibleName() == day.toString(Qt::ISODate)) return b;
    return nullptr;
}

void DatePicker::accept() {
    if (Route* route = Route::of(this)) route->close(_chosen);
}

void DatePicker::_rebuild() {
    _heading->setText(_o.formatDay
                          ? _o.formatDay(_chosen)
                          : QString::number(_chosen.day()) + QLatin1Char(' ') + _monthName(_chosen.month()) +
                                QLatin1Char(' ') + QString::number(_chosen.year()));
    _monthLabel->setText(_monthName(_month.month()) + QLatin1Char(' ') + QString::number(_month.year()));
    _prev->setEnabled(canStep(-1));
    _next->setEnabled(canStep(1));

    // A widget takes one layout at a time, so the old one must go before the new grid is
    // installed; deleting it leaves the cells alive.
    delete _grid->layout();
    // A day's click rebuilds the grid from inside that day's own signal: the old cells go later.
    for (QWidget* w : _grid->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Until the event loop deletes them the old cells are still children of the grid, and
        // would show among the new ones.
        w->hide();
        w->deleteLater();
    }
    _days.clear();
    auto* g = new QGridLayout(_grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    // Six week rows whatever the month, so the dialog keeps its size from month to month.
    for (int r = 0; r < 7; ++r)
        g->setRowMinimumHeight(r, _datePickerCell);
    const TextStyle head = theme().text.labelSmall;
    for (int c = 0; c < 7; ++c) {
        // Qt numbers Monday 1 to Sunday 7. With a Sunday start, column 0 gives (7 − 1 + 0) % 7 + 1
        // = 7 and column 1 gives 1, Monday.
        const int dow = (int(_o.weekStart) - 1 + c) % 7 + 1;
        const QString name =
            _o.weekdayNames.size() == 7 ? _o.weekdayNames.at(dow - 1).trimmed() : QString::number(dow);
        auto* l = new Label(name, head);
        l->setAlignment(Qt::AlignHCenter);
        l->setWordWrap(false);
        l->setFixedSize(_datePickerCell, _datePickerCell);
        g->addWidget(l, 0, c, Qt::AlignCenter);
    }
    // Blank cells before day 1. A month beginning on Wednesday (3) in a Sunday-first grid gives (3
    // − 7 + 7) % 7 = 3; adding 7 keeps the remainder from going negative.
    const int offset = (_month.dayOfWeek() - int(_o.weekStart) + 7) % 7;
    for (int d = 1; d <= _month.daysInMonth(); ++d) {
        const QDate day(_month.year(), _month.month(), d);
        auto* b = new DatePickerDay(day, day == _chosen, day == _today);
        b->setEnabled(selectable(day));
        connect(b, &QAbstractButton::clicked, this, [this, day] { choose(day); });
        // The latest possible slot is 6 + 31 − 1 = 36, which lands in row 1 + 36 / 7 = 6, the last
        // one reserved.
        const int slot = offset + d - 1;
        g->addWidget(b, 1 + slot / 7, slot % 7);
        _days.append(b);
    }
}

void DatePicker::keyPressEvent(QKeyEvent* e) {
    int days = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        // In a right-to-left layout the grid is mirrored, so the cell to the left is the following
        // day.
        days = layoutDirection() == Qt::RightToLeft ? 1 : -1;
        break;
    case Qt::Key_Right:
        days = layoutDirection() == Qt::RightToLeft ? -1 : 1;
        break;
    case Qt::Key_Up:
        days = -7;
        break;
    case Qt::Key_Down:
        days = 7;
        break;
    case Qt::Key_PageUp:
        // addMonths() shortens the day where needed: 31 March goes back to the end of February. A
        // result beyond the limits is refused by choose(), not moved to the nearest day.
        choose(_chosen.addMonths(-1));
        return;
    case Qt::Key_PageDown:
        choose(_chosen.addMonths(1));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    // Crossing a month's edge also turns the page, because choose() sets the month from the new
    // day.
    choose(_chosen.addDays(days));
}

QCoro::Task<std::optional<QDate>> showDatePicker(QWidget* context, DatePickerOptions options) {
    // Made outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    auto pending = showDialog(context, [options]() -> QWidget* {
        auto* picker = new DatePicker(options);
        auto* cancel = new TextButton(options.cancelText);
        cancel->setObjectName(QStringLiteral("datePickerCancel"));
        auto* ok = new TextButton(options.okText);
        ok->setObjectName(QStringLiteral("datePickerOk"));
        auto* dialog = new AlertDialog(options.title, picker, {cancel, ok});
        dialog->setObjectName(QStringLiteral("datePickerDialog"));
        QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] {
            if (Route* r = Route::of(dialog)) r->close();
        });
        QObject::connect(ok, &QAbstractButton::clicked, picker, [picker] { picker->accept(); });
        return dialog;
    });
    const QVariant result = co_await std::move(pending);
    // canConvert() alone would also accept a string or a date-time; the exact type test lets
    // through just what accept() sent. A cancelled dialog gives nothing.
    if (!result.canConvert<QDate>() || result.typeId() != QMetaType::QDate) co_return std::nullopt;
    std::optional<QDate> day = result.toDate();
    co_return day;
}

} // namespace kestrova::ui
