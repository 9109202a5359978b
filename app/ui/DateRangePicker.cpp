/*
 * Implements a calendar for picking a first and a last day, as a widget and as a dialog that can
 * be awaited. tap() carries the selection through its stages: a start with no end, then a complete
 * range, then a fresh start. Each accepted tap or month step redraws the grid through _rebuild(),
 * and a tap also runs the change callback, which the dialog uses to switch its OK button. accept()
 * sends a complete range to the route as a two-date list, which showDateRangePicker() unpacks into
 * an optional range. A valid end implies a valid start.
 */
#include "ui/DateRangePicker.h"

#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>

namespace kestrova::ui {

namespace {

constexpr int _rangePickerCell = 40;
constexpr int _rangePickerRing = 36;

// One day of the grid. Inside the range its cell is tinted in the accent at 12 % (joined to its
// neighbours); the two ends are filled circles; today is ringed; days outside the selectable
// ones are drawn in the disabled colour.
class DateRangeDay : public QAbstractButton {
public:
    // _rebuild() picks the place. Start and End get half a band beside their circle, Inside a full
    // one, Single the circle alone.
    enum class Place { None, Inside, Start, End, Single };
    DateRangeDay(const QDate& day, Place place, bool today) : _place(place), _today(today) {
        setText(QString::number(day.day()));
        setObjectName(QStringLiteral("rangeDay:") + day.toString(Qt::ISODate));
        setAccessibleName(day.toString(Qt::ISODate));
        setFixedSize(_rangePickerCell, _rangePickerCell);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // Qt then repaints on enter and leave, keeping the underMouse() highlight current.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors& c = theme().colors;
        const QRectF circle((width() - _rangePickerRing) / 2.0, (height() - _rangePickerRing) / 2.0,
                            _rangePickerRing, _rangePickerRing);
        QColor tint = c.accent;
        tint.setAlphaF(0.12f);
        const QRectF band(0, circle.top(), width(), circle.height());
        p.setPen(Qt::NoPen);
        if (_place == Place::Inside) p.fillRect(band, tint);
        // Just the right half, x from 20 to 40 in a 40-wide cell; the circle is painted afterwards
        // and covers the band's inner edge.
        if (_place == Place::Start) p.fillRect(band.adjusted(width() / 2.0, 0, 0, 0), tint);
        if (_place == Place::End) p.fillRect(band.adjusted(0, 0, -width() / 2.0, 0), tint);
        QColor ink = isEnabled() ? c.text : c.disabledContent;
        const bool end = _place == Place::Start || _place == Place::End || _place == Place::Single;
        if (end) {
            p.setBrush(c.accent);
            p.drawEllipse(circle);
            ink = c.onAccent;
        } else {
            if (isEnabled() && (underMouse() || isDown())) {
                p.setBrush(isDown() ? c.pressLayer : c.hoverLayer);
                p.drawEllipse(circle);
            }
            if (_today) {
                p.setPen(QPen(isEnabled() ? c.accent : c.disabledContent, 1));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
                if (isEnabled()) ink = c.accent;
            }
        }
        p.setFont(theme().text.bodyMedium.withWeight(end || _today ? 600 : 400).font());
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    Place _place;
    bool _today;
};

QDate _rangePickerMonthStart(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}

} // namespace

DateRangePicker::DateRangePicker(DateRangePickerOptions options, QWidget* parent)
    : QWidget(parent), _o(std::move(options)) {
    setObjectName(QStringLiteral("dateRangePicker"));
    _today = _o.today.isValid() ? _o.today : QDate::currentDate();
    // Runs before selectable() is first called, because that reads the limits corrected here.
    if (_o.first.isValid() && _o.last.isValid() && _o.last < _o.first) _o.last = _o.first;
    // The given range is taken whole or dropped: one end outside the limits, or a reversed pair,
    // opens the picker with nothing chosen.
    if (_o.initial && selectable(_o.initial->first) && selectable(_o.initial->second) &&
        _o.initial->first <= _o.initial->second) {
        _start = _o.initial->first;
        _end = _o.initial->second;
    }
    // This day decides the month on show and selects nothing. With no range, today on 10 June and
    // `last` on 31 May, the picker opens on May.
    QDate shown = _end.isValid() ? _end : _today;
    if (_o.first.isValid() && shown < _o.first) shown = _o.first;
    if (_o.last.isValid() && shown > _o.last) shown = _o.last;
    _month = _rangePickerMonthStart(shown);

    const TextRoles& r = theme().text;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    _heading = new Label({}, r.titleMedium);
    _heading->setObjectName(QStringLiteral("dateRangeChosen"));
    _heading->setWordWrap(false);
    col->addWidget(_heading);
    auto* nav = new QHBoxLayout;
    nav->setContentsMargins(0, 8, 0, 0);
    nav->setSpacing(0);
    _monthLabel = new Label({}, r.titleSmall);
    _monthLabel->setObjectName(QStringLiteral("dateRangeMonth"));
    _monthLabel->setWordWrap(false);
    nav->addWidget(_monthLabel, 1, Qt::AlignVCenter);
    _prev = new IconButton(icons::chevronLeft);
    _prev->setObjectName(QStringLiteral("dateRangePrev"));
    _next = new IconButton(icons::chevronRight);
    _next->setObjectName(QStringLiteral("dateRangeNext"));
    for (IconButton* b : {_prev, _next}) {
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
    }
    col->addLayout(nav);
    connect(_prev, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(_next, &QAbstractButton::clicked, this, [this] { step(1); });
    _grid = new QWidget;
    // Seven columns by one weekday row and six week rows: 280 each way.
    _grid->setFixedSize(7 * _rangePickerCell, 7 * _rangePickerCell);
    col->addWidget(_grid, 0, Qt::AlignHCenter);
    _rebuild();
}

// A start still waiting for its end counts as no range, which keeps OK disabled and makes accept()
// do nothing.
std::optional<DateRange> DateRangePicker::range() const {
    if (!_start.isValid() || !_end.isValid()) return std::nullopt;
    return DateRange{_start, _end};
}

QString DateRangePicker::_monthName(int month) const {
    if (_o.monthNames.size() == 12) return _o.monthNames.at(month - 1).trimmed();
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString DateRangePicker::_dayText(const QDate& day) const {
    if (_o.formatDay) return _o.formatDay(day);
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

bool DateRangePicker::selectable(const QDate& day) const {
    if (!day.isValid()) return false;
    if (_o.first.isValid() && day < _o.first) return false;
    if (_o.last.isValid() && day > _o.last) return false;
    return true;
}

bool DateRangePicker::tap(const QDate& day) {
    if (!selectable(day)) return false;
    // A second tap on or after the start completes the range; otherwise the tap begins a new one.
    // Tapping 10, 15, 12 gives 10 alone, then 10–15, then 12 alone; tapping 10 twice gives a
    // one-day range.
    if (_start.isValid() && !_end.isValid() && day >= _start) {
        _end = day;
    } else {
        _start = day;
        _end = QDate();
    }
    _rebuild();
    // Called after both ends are updated, so a callback that asks range() sees the new state.
    if (_onChanged) _onChanged();
    return true;
}

bool DateRangePicker::canStep(int months) const {
    const QDate target = _month.addMonths(months);
    // `target` is a first of the month, so this compares that month's last day with `first`: for
    // 20 May, June can go back to May (31 May), May cannot go back to April (30 April).
    if (months < 0 && _o.first.isValid()) return target.addMonths(1).addDays(-1) >= _o.first;
    if (months > 0 && _o.last.isValid()) return target <= _o.last;
    return true;
}

void DateRangePicker::step(int months) {
    if (!canStep(months)) return;
    // The ends are left alone, so a range can start in one month, be finished after a step, and
    // span both.
    _month = _month.addMonths(months);
    _rebuild();
}

QAbstractButton* DateRangePicker::dayButton(const QDate& day) const {
    for (QAbstractButton* b : _days)
        if (b->accessibleName() == day.toString(Qt::ISODate)) return b;
    return nullptr;
}

void DateRangePicker::accept() {
    const std::optional<DateRange> chosen = range();
    if (!chosen) return;
    // Both days travel in one QVariant as a list, start first; the order is what the dialog
    // function reads back.
    if (Route* route = Route::of(this)) route->close(QVariant::fromValue(QList<QDate>{chosen->first, chosen->second}));
}

void DateRangePicker::_rebuild() {
    QString heading = _o.title;
    if (_start.isValid())
        heading = _dayText(_start) + QStringLiteral(" – ") + (_end.isValid() ? _dayText(_end) : QString());
    _heading->setText(heading);
    _monthLabel->setText(_monthName(_month.month()) + QLatin1Char(' ') + QString::number(_month.year()));
    _prev->setEnabled(canStep(-1));
    _next->setEnabled(canStep(1));

    delete _grid->layout();
    // A day's click rebuilds the grid from inside that day's own signal: the old cells go later.
    for (QWidget* w : _grid->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden at once, since deletion waits for the event loop and the old cells would overlap
        // the new.
        w->hide();
        w->deleteLater();
    }
    _days.clear();
    auto* g = new QGridLayout(_grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    for (int r = 0; r < 7; ++r)
        g->setRowMinimumHeight(r, _rangePickerCell);
    for (int c = 0; c < 7; ++c) {
        // For a Saturday start (6), column 0 is (6 − 1 + 0) % 7 + 1 = 6 and column 2 wraps to 1,
        // Monday.
        const int dow = (int(_o.weekStart) - 1 + c) % 7 + 1;
        const QString name =
            _o.weekdayNames.size() == 7 ? _o.weekdayNames.at(dow - 1).trimmed() : QString::number(dow);
        auto* l = new Label(name, theme().text.labelSmall);
        l->setAlignment(Qt::AlignHCenter);
        l->setWordWrap(false);
        l->setFixedSize(_rangePickerCell, _rangePickerCell);
        g->addWidget(l, 0, c, Qt::AlignCenter);
    }
    // A month beginning on Sunday (7) in a Monday-first grid leaves (7 − 1 + 7) % 7 = 6 cells
    // empty before day 1.
    const int offset = (_month.dayOfWeek() - int(_o.weekStart) + 7) % 7;
    for (int d = 1; d <= _month.daysInMonth(); ++d) {
        const QDate day(_month.year(), _month.month(), d);
        using Place = DateRangeDay::Place;
        Place place = Place::None;
        // Tested first, so a lone start or a one-day range gets no half band leading to a
        // neighbour. The _end.isValid() guards keep an unset end from taking part in the
        // comparisons.
        if (day == _start && (!_end.isValid() || _end == _start))
            place = Place::Single;
        else if (day == _start)
            place = Place::Start;
        else if (_end.isValid() && day == _end)
            place = Place::End;
        else if (_end.isValid() && day > _start && day < _end)
            place = Place::Inside;
        auto* b = new DateRangeDay(day, place, day == _today);
        b->setEnabled(selectable(day));
        connect(b, &QAbstractButton::clicked, this, [this, day] { tap(day); });
        const int slot = offset + d - 1;
        g->addWidget(b, 1 + slot / 7, slot % 7);
        _days.append(b);
    }
}

QCoro::Task<std::optional<DateRange>> showDateRangePicker(QWidget* context, DateRangePickerOptions options) {
    // Made outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    auto pending = showDialog(context, [options]() -> QWidget* {
        auto* picker = new DateRangePicker(options);
        auto* cancel = new TextButton(options.cancelText);
        cancel->setObjectName(QStringLiteral("dateRangeCancel"));
        auto* ok = new TextButton(options.okText);
        ok->setObjectName(QStringLiteral("dateRangeOk"));
        // The callback runs on taps, not at construction, so the state for an initial range is set
        // here.
        ok->setEnabled(picker->range().has_value());
        picker->setOnChanged([picker, ok] { ok->setEnabled(picker->range().has_value()); });
        auto* dialog = new AlertDialog(options.title, picker, {cancel, ok});
        dialog->setObjectName(QStringLiteral("dateRangeDialog"));
        QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] {
            if (Route* r = Route::of(dialog)) r->close();
        });
        QObject::connect(ok, &QAbstractButton::clicked, picker, [picker] { picker->accept(); });
        return dialog;
    });
    const QVariant result = co_await std::move(pending);
    // Cancelling closes the route without a value, which holds no date list, so the caller gets
    // nothing.
    if (!result.canConvert<QList<QDate>>()) co_return std::nullopt;
    const QList<QDate> days = result.value<QList<QDate>>();
    if (days.size() != 2 || !days.at(0).isValid() || !days.at(1).isValid()) co_return std::nullopt;
    std::optional<DateRange> range = DateRange{days.at(0), days.at(1)};
    co_return range;
}

} // namespace kestrova::ui
