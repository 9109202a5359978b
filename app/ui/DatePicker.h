#pragma once

// The date picker dialog: a month of days between a first and a last selectable day, the chosen
// day marked, today ringed, and month steps that stop at the range's ends. The callers give the
// texts (title, month and weekday names, buttons), so that every form of the application can use
// it in its own words.

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace kestrova::ui {

class IconButton;
class Label;

struct DatePickerOptions {
    QDate first;   // the earliest day that can be chosen (invalid: no limit)
    QDate last;    // the latest (invalid: no limit)
    QDate initial; // the day chosen when the picker opens, moved into the range; invalid: today
    Qt::DayOfWeek weekStart = Qt::Monday; // the first column of the month grid
    QString title;
    QStringList monthNames;   // twelve, January first; otherwise months show as numbers
    QStringList weekdayNames; // seven short names, Monday first; otherwise weekdays show as numbers
    QString cancelText;
    QString okText;
    QDate today; // invalid: the current local date (tests pin it)
    // The chosen day as the heading shows it; empty: the day, the month's name and the year.
    std::function<QString(const QDate&)> formatDay;
};

// The dialog's content. Changing the chosen day or the month shown needs no network and closes
// nothing; the OK button closes the dialog's route with the chosen day, Cancel with nothing.
class DatePicker : public QWidget {
public:
    explicit DatePicker(DatePickerOptions options, QWidget* parent = nullptr);

    QDate chosen() const { return _chosen; }
    // The first day of the month on show.
    QDate month() const { return _month; }
    bool selectable(const QDate& day) const;
    // Chooses `day` when it can be chosen (showing its month); false otherwise.
    bool choose(const QDate& day);
    bool canStep(int months) const;
    void step(int months);
    // The day's button in the grid on show; null for a day of another month.
    QAbstractButton* dayButton(const QDate& day) const;
    void accept();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void _rebuild();
    QString _monthName(int month) const;

    DatePickerOptions _o;
    QDate _today;
    QDate _chosen;
    QDate _month;
    Label* _heading;
    Label* _monthLabel;
    IconButton* _prev;
    IconButton* _next;
    QWidget* _grid;
    QList<QAbstractButton*> _days;
};

// Opens the picker as a dialog over `context`'s page stack; the chosen day, or nothing when the
// user cancels or dismisses it.
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget* context, DatePickerOptions options);

} // namespace kestrova::ui
