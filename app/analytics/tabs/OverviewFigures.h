#pragma once

// What the overview's deeper and desktop cards compute themselves, as pure functions: the level of
// revenue concentration, the categories folded into five rows, the bestsellers' shares of the
// period, the headline of the latest AI report, and the holidays' days left and their order.

#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

namespace kestrova {

// The colour of a top-customer share: red from 30 %, amber from 20 %, green below.
QColor concentrationColor(double topShare);
// Whether the concentration card warns: from 20 %.
bool concentrationWarns(double topShare);

// The categories highest revenue first; more than five keep the first four and one row
// {"name": otherName, "revenue": the sum of the rest}. Equal revenues keep the service's order.
QList<QJsonObject> foldCategories(const QList<QJsonObject>& rows, const QString& otherName);
// A bestseller's share of the whole period's revenue: one decimal (halves away from zero) and
// "%"; empty when the period's revenue is not above 0.
QString bestsellerShare(double revenue, double periodRevenue);

// The AI card's text: the first completed report's first line of prose, cleaned of Markdown
// (links to their text; asterisks, underscores, ">", backticks and "|" dropped; headings, list
// lines and numbered one-word headings skipped), dashes turned into commas, then cut after its
// first sentence. Both empty without such a line.
struct AiHeadline {
    QString headline;
    QString rest;
};
AiHeadline aiHeadline(const QList<QJsonObject>& reports);
// The cleaning of one line (exposed for its table of cases).
QString aiCleanLine(const QString& line);

// Whole days from `today` to the next (month, day), today giving 0. A day past the month's end
// runs into the next month (31 April is 1 May, 29 February of a common year is 1 March).
int holidayDaysUntil(int month, int day, const QDate& today);
// The holidays' list: the calendar's rows, then the ones added offline, without those whose id is
// in `removed`, by "daysUntil" (a value that is not a number counts as 0), equal days in order.
QList<QJsonObject> holidayList(const QList<QJsonObject>& calendar, const QList<QJsonObject>& local,
                               const QSet<QString>& removed);
// The colour of a holiday's days-left badge: red up to 7 days, amber up to 30, grey beyond.
QColor holidayColor(double daysUntil);

} // namespace kestrova
