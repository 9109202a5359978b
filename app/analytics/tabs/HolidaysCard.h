#pragma once

// The coming holidays of a flower shop: the service's calendar with the shop's own holidays, which
// are added and deleted here. The shop's own holidays are shown as the offline queue stands: a
// holiday added without the service is shown at once with its "queued" badge under its "local-"
// id, one deleted without the service is hidden, for as long as their writes wait. When one of
// those writes leaves the queue the tab loads again, so that the holiday is the service's row (its
// id, no badge); a delete of a row still named by its "local-" id goes to the service's id.
//
// A write the service accepts reloads the whole tab; a refusal or a failure shows an error toast
// and leaves the list as it was.

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

struct WriteOutcome;

namespace ui {
class Button;
class TextField;
} // namespace ui

class HolidaysCard : public QWidget {
public:
    explicit HolidaysCard(std::function<void()> onChanged, QWidget* parent = nullptr);

    // The calendar of a load.
    void setCalendar(QList<QJsonObject> calendar);

    // The rows as the card shows them, in order: the calendar with the queued writes of the
    // shop's own holidays laid over it.
    QList<QJsonObject> rows() const;

    // Asks for a holiday and sends it.
    QCoro::Task<> add();
    // Deletes one of the shop's own holidays, without asking.
    QCoro::Task<> remove(QJsonObject row);
    // Whole days from today (Clock) to the next (month, day).
    static int daysUntil(int month, int day);

private:
    void _rebuild();
    void _queueChanged();
    // What a write's outcome calls for: done, the tab reloads; queued, the card shows it from the
    // queue; otherwise the message.
    void _sent(const WriteOutcome& out);

    std::function<void()> _onChanged;
    QList<QJsonObject> _calendar;
    QList<QJsonObject> _shown; // the rows of the last rebuild
    QSet<QString> _queuedKeys; // the keys of the holiday writes that waited at the last look
    QWidget* _card = nullptr;
    QPointer<QWidget> _addButton;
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
