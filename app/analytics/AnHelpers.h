#pragma once

// The value helpers of the analytics section: lenient readers of the service's answers and the
// section's number, money and date texts. Pure functions; the only outside inputs are the UI
// language (through tr) and the session's currency (money). The dashboards and AI views use them
// too, so their texts and thresholds hold there as well.
//
// Reading rules: a map is only a JSON object, a list only a JSON array (anything else reads as
// empty), a number read with asNum takes numbers and numeric texts, isJsonNumber takes only a JSON
// number, and only the JSON value true is true (the text "true" is not).

#include "core/ApiException.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// ---- readers ----

// The value as a map when it is a JSON object; nothing for anything else (null, a list, a text).
std::optional<QJsonObject> asMap(const QJsonValue& value);
// The objects of a JSON array in their order, other elements skipped; an empty list for a value
// that is not an array.
QList<QJsonObject> asList(const QJsonValue& value);
// Only a JSON number counts (a text such as "5" does not).
bool isJsonNumber(const QJsonValue& value);
// Only the JSON value true counts.
bool isTrue(const QJsonValue& value);
// A value as the service sent it: a text as it is, a number in its shortest form; `absent` for
// anything else (null, missing, a map).
QString sentText(const QJsonValue& value, const QString& absent = QStringLiteral("0"));
// A product sales row's title: "name", then " · " and "variantName" when the trimmed variant name
// is not empty and differs from the trimmed name ignoring case.
QString productRowTitle(const QJsonObject& row);
// A "daysUntilStockout" that says the variant had no sales in the window: null or absent, never 0.
bool hasNoSales(const QJsonValue& daysUntilStockout);
// A payment-method row's label: tr("pm_" + type) for "cash", "card" and "transfer", otherwise its
// "name" as text (empty when absent).
QString paymentLabel(const QJsonObject& payment);

// ---- texts ----

// asNum of the value as money in the session's currency.
QString money(const QJsonValue& value);
// The decimal text, padded on the left with "0" to two characters (7 -> "07", 123 -> "123").
QString two(int n);
// Day and month of the local date, two digits each: "05.03".
QString dayMonth(const QDateTime& date);
// Day, month and the full year of the local date: "05.03.2024".
QString fullDate(const QDateTime& date);
// The same of a calendar day as it stands.
QString dayMonth(const QDate& day);
QString fullDate(const QDate& day);
// The calendar day that a date or date-time of the service names, as it is written: "2024-03-05",
// "2024-03-05T00:00:00+05:00" and "2024-03-05T00:00:00Z" are all 5 March, whatever the device's
// zone (a day of the shop's figures is no instant to convert). Nothing when it does not read.
std::optional<QDate> dayOf(const QJsonValue& value);
// Daily rows laid on the calendar: one place per day from the first row's day to the last one's,
// holding that day's row, or nothing for a day without one, so that a missing day shows as a gap
// rather than as its neighbours joined. Rows whose days do not all read, or do not follow one
// another day by day in order, or span more than two years, stay as they came, one place each.
struct DailyPlace {
    std::optional<QDate> day;
    std::optional<QJsonObject> row;
};
QList<DailyPlace> dailyPlaces(const QList<QJsonObject>& rows, const QString& key = QStringLiteral("date"));
// "09:00" for 9.
QString hourLabel(int hour);
// tr("an_dow_" + the weekday as the service numbers it: 1 Monday .. 7 Sunday).
QString dowLabel(int weekday);
// The short month label of a year-month text: "2024-03" -> tr("an_mon_3") + " 24"; a text without
// "-" unchanged; a month that is no number counts as 1; a year of four characters is cut to two.
QString monthLabel(const QString& ym);
// A compact figure: from a million the value in millions with one decimal (".0" cut) and
// tr("an_mln"), from a thousand in thousands with tr("an_thd"), else the rounded number. The unit
// is chosen before rounding (999 950 -> "1000" + tr("an_thd")); the decimal point is always ".".
QString shortNum(double value);
// The number with exactly one decimal after ".", rounded half away from zero on the number as it
// is written (4.05 -> "4.1", -4.05 -> "-4.1", 12.345 -> "12.3"); the sign is kept ("-0.0" for
// -0.04). Every one-decimal percentage of the section goes through it.
QString oneDecimal(double value);
// The text of a failed call: the service's message when it answered, else tr("an_offline").
QString errorText(const ApiException& error);

} // namespace kestrova
