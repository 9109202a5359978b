#pragma once

// The time windows of the analytics requests, on the application's clock. Every window runs from a
// local midnight to 23:59:59.999 local time of its last day and goes to the service as
// {"from", "to"} in ISO-8601 UTC with milliseconds ("2024-04-30T19:00:00.000Z"), with
// "locationId" only when a point of sale is chosen (an empty id means all of them).
//
// "N days back" is counted as N × 24 hours from now before the local date is taken, as the cache
// warm-up counts it, so that the default windows of the tabs and of the warm-up are the same texts
// (across a change of clocks the day found that way can differ from the calendar's N days).

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace kestrova {

// A window between two instants, both included.
struct AnWindow {
    QDateTime from;
    QDateTime to;
    bool operator==(const AnWindow&) const = default;
};

// Local midnight starting `first` (its first moment where a clock change skips midnight) through
// 23:59:59.999 local time on `last`.
AnWindow dayWindow(const QDate& first, const QDate& last);
// The last `days` days: from the local date of now − days × 24 h through today; days + 1 calendar
// days, today included (0: today only).
AnWindow lastDaysWindow(int days, const QDateTime& now);
// The window before lastDaysWindow of a products period: from the local date of now − 2 × days ×
// 24 h through the local date of now − (days + 1) × 24 h; `days` calendar days, ending the day
// before the current window begins.
AnWindow prevDaysWindow(int days, const QDateTime& now);
// The window of the same length that ends one millisecond before `window` starts (instant
// arithmetic: a one-day window gives the day before).
AnWindow prevWindow(const AnWindow& window);

// {"from", "to"} of a window, and "locationId" when one is given.
QJsonObject rangeQuery(const AnWindow& window, const QString& locationId = {});

// The analytics range of the last `days` days at Clock::now().
QJsonObject lastDays(int days, const QString& locationId = {});
QJsonObject lastDays(int days, const QString& locationId, const QDateTime& now);
// The products tab's comparison window at Clock::now().
QJsonObject prevDays(int days, const QString& locationId = {});
QJsonObject prevDays(int days, const QString& locationId, const QDateTime& now);

} // namespace kestrova
