#pragma once

// The date-range picker dialog: a month of days between a first and a last selectable day; the
// first tap sets the first day of the range, the next tap on that day or a later one its last day
// (a tap before the first day starts the range again there). The days of the range are tinted,
// its two ends filled, today ringed; month steps stop at the selectable days. OK confirms a
// complete range and is inert before one is chosen; Cancel and a dismissal give nothing. The
// callers give the texts, as for the date picker.

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;

namespace kestrova::ui {

class IconButton;
class Label;
class TextButton;

using DateRange = std::pair<QDate, QDate>; // first and last day, both included

struct DateRangePickerOptions {
    QDate first;                          // the earliest day that can be chosen (invalid: no limit)
    QDate last;                           // the latest (invalid: no limit)
    std::optional<DateRange> initial;     // the range chosen when the picker opens (kept when selectable)
    Qt::DayOfWeek weekStart = Qt::Monday; // the first column of the month grid
    QString title;
    QStringList monthNames;   // twelve, January first; otherwise months show as numbers
    QStringList weekdayNames; // seven short names, Monday first; otherwise weekdays show as numbers
    QString cancelText;
    QString okText;
    QDate today; // invalid: the current local date (tests pin it)
    // A day as the heading shows it; empty: day, month and year as numbers ("05.03.2024").
    std::function<QString(const QDate&)> formatDay;
};

class DateRangePicker : public QWidget {
public:
    explicit DateRangePicker(DateRangePickerOptions options, QWidget* parent = nullptr);

    QDate start() const { return _start; }
    QDate end() const { return _end; }
    // The range when both ends are chosen.
    std::optional<DateRange> range() const;
    QDate month() const { return _month; }
    bool selectable(const QDate& day) const;
    // What a tap on the day does; false for a day that cannot be chosen.
    bool tap(const QDate& day);
    bool canStep(int months) const;
    void step(int months);
    QAbstractButton* dayButton(const QDate& day) const;
    // Closes the dialog's route with the range; does nothing without a complete range.
    void accept();
    // Told whenever the range changes (the OK button follows it).
    void setOnChanged(std::function<void()> onChanged) { _onChanged = std::move(onChanged); }

private:
    void _rebuild();
    QString _monthName(int month) const;
    QString _dayText(const QDate& day) const;

    DateRangePickerOptions _o;
    QDate _today;
    QDate _start;
    QDate _end;
    QDate _month;
    Label* _heading;
    Label* _monthLabel;
    IconButton* _prev;
    IconButton* _next;
    QWidget* _grid;
    QList<QAbstractButton*> _days;
    std::function<void()> _onChanged;
};

// Opens the picker as a dialog over `context`'s page stack; the confirmed range, or nothing when
// the user cancels or dismisses it.
QCoro::Task<std::optional<DateRange>> showDateRangePicker(QWidget* context, DateRangePickerOptions options);

} // namespace kestrova::ui
