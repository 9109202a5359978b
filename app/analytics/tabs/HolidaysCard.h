#pragma once

// The coming holidays of a flower shop: the service's calendar with the shop's own holidays, which
// are added and deleted here. The card outlives the overview's rebuilds, so that what was added
// or deleted without the service stays shown across reloads: a holiday added offline is shown at
// once with its "queued" badge, one deleted offline is hidden by its id. When a later load brings
// a new calendar, a local row whose write has left the queue (delivered, or set aside as
// rejected) is dropped, so that a holiday added offline shows once, under the service's id.
//
// A write the service accepts reloads the whole tab; a refusal or a failure shows an error toast
// and leaves the lists as they were.

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

namespace ui {
class Button;
class TextField;
} // namespace ui

class HolidaysCard : public QWidget {
public:
    explicit HolidaysCard(std::function<void()> onChanged, QWidget* parent = nullptr);

    // The calendar of a load (`load` counts the tab's applied loads); a calendar of a new load
    // drops the local rows whose writes have left the queue.
    void setCalendar(QList<QJsonObject> calendar, int load);

    const QList<QJsonObject>& localHolidays() const { return _localHolidays; }
    const QSet<QString>& removedIds() const { return _removedIds; }
    // The rows as shown, in order.
    QList<QJsonObject> rows() const;

    // Asks for a holiday and sends it.
    QCoro::Task<> add();
    // Deletes one of the shop's own holidays, without asking.
    QCoro::Task<> remove(QJsonObject row);
    // Whole days from today (Clock) to the next (month, day).
    static int daysUntil(int month, int day);

private:
    void _rebuild();

    std::function<void()> _onChanged;
    QList<QJsonObject> _calendar;
    QList<QJsonObject> _localHolidays;
    QSet<QString> _removedIds;
    int _load = -1;
    QWidget* _card = nullptr;
};

// The add dialog's content: the name, day, month and note fields with Cancel and Save; Save is
// enabled while the trimmed name is not empty and the day (1–31) and month (1–12) are whole
// numbers. The day is not checked against the month.
class HolidayDialog : public QWidget {
public:
    HolidayDialog(ui::Button* save, QWidget* parent = nullptr);
    std::optional<int> month() const; // `_m`
    std::optional<int> day() const;   // `_d`
    bool valid() const;
    // The custom holiday body: "name", "month", "day", and "note" when one was typed.
    QJsonObject body() const;

    QSize sizeHint() const override { return QSize(372, QWidget::sizeHint().height()); }
    QSize minimumSizeHint() const override { return QSize(272, QWidget::minimumSizeHint().height()); }

private:
    void _sync();
    ui::TextField* _name;
    ui::TextField* _day;
    ui::TextField* _month;
    ui::TextField* _note;
    ui::Button* _save;
};

// A whole number of the trimmed text (digits only, an optional sign); none for anything else
// ("6.5", "1e1", "").
std::optional<int> holidayWhole(const QString& text);

} // namespace kestrova
