#pragma once

// Day and month names of the order views. These are the orders' own: the customers' day-and-month
// text is another routine.

#include <QDate>
#include <QString>

class QFontMetrics;

namespace kestrova::orders {

// The day of the month without a leading zero, a space and the month's name from tr("v3_months")
// (twelve names split at ","). The date is taken as it is given, with no change of time zone. A
// list without a name for that month gives the month's two-digit number.
QString dayMonth(const QDate& date);

// The weekday's name from tr("weekdays") (seven names split at ",", Monday first), `dayOfWeek`
// from 1 (Monday) to 7; a list without that name gives the number itself.
QString weekdayName(int dayOfWeek);
QString weekdayName(const QDate& date);

// The same from a given list of names, for callers with another list (the short weekday names).
QString nameAt(const QString& names, int position, const QString& fallback);

// The headings of days side by side in columns `width` wide, all in the first of these forms that
// every one of them fits in: the full weekday name with its `dates` entry after ", ", the short
// name from tr("pick_date_weekdays") with it, the short name with the day of the month, the short
// name alone; so a narrow week reads "Пн, 14" rather than "По…". Cut only when not even the short
// names fit. Without `dates` (or an empty entry): the full names, else the short ones.
QStringList dayHeadings(const QList<QDate>& days, const QStringList& dates, const QFontMetrics& metrics, int width);

} // namespace kestrova::orders
