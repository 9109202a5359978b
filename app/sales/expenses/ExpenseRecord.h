#pragma once

// An expense or income entry as the service sends it ({"id", "type", "date", "category", "amount",
// "notes", "locationId", "location", "shiftId"}) and the small readings every expense screen
// shares: the category list answer, the day and month texts, the month choices and who may delete.

#include "core/ApiException.h"

#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

inline constexpr const char* expenseType = "expense";
inline constexpr const char* incomeType = "income";

// The category list answer (GET /expenses/categories): each item a text, or an object's
// "category", else its "name"; other values in their text form; empty texts dropped, order and
// repeats kept. An answer that is not a list gives none.
QStringList expenseCategories(const QJsonValue& answer);

// The entry's day read from its "date"; none when it is missing or does not parse.
std::optional<QDate> expenseDate(const QJsonObject& entry);
// day.month.year, day and month two digits ("05.03.2026"); empty for an invalid date.
QString expenseDay(const QDate& date);
// The phone row's second line: the day, then " · " and the notes when they are not null.
QString expenseSubtitle(const QJsonObject& entry);

// The first day of the month of `day`.
QDate expenseMonthStart(const QDate& day);
// The last day of the month that starts at `monthStart`.
QDate expenseMonthEnd(const QDate& monthStart);
// "sk_months" split at every ","; with exactly 12 parts the month's part, else its number; then a
// space and the year.
QString expenseMonthLabel(const QDate& month);
// The first days of the month of `today` and of the 11 before it, newest first.
QList<QDate> expenseMonthChoices(const QDate& today);

// What the amount field shows for a typed text: its ASCII digits without leading zeros, in groups
// of three; empty when no digit other than 0 was typed. Digits past the largest amount are kept
// too, so that the save refuses them rather than the field dropping them.
QString expenseAmountText(const QString& typed);

// Whether the signed-in user may delete entries: an owner or admin, or a user marked "isOwner".
bool canDeleteExpenses();

// One read of the service that never throws: its answer, or the failure it met.
struct ExpenseRead {
    QJsonValue answer;
    std::optional<ApiException> failure;
};
QCoro::Task<ExpenseRead> readExpenses(QString path, QJsonObject query = {});

// The colour of an income amount on the phone list.
QColor expenseIncomeColor();

} // namespace kestrova
