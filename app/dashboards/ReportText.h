#pragma once

// The pure rules of the AI reports and chat: the period's range, the custom period's label, a
// report's preview and whether any report is still being written.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kestrova {

// A report's or a question's window: local midnight of the first day through 23:59:59 (no
// milliseconds) of the last.
struct ReportRange {
    QDateTime from;
    QDateTime to;
};

// The periods the screen offers, in order.
const QStringList& reportPeriods();

// "custom" with a range: that range's days. Otherwise "7d", "30d", "90d" or "1y" (365 days; any
// other value too): from the local day of now − n × 24 hours through today.
ReportRange reportRange(const QString& period, const std::optional<std::pair<QDate, QDate>>& custom,
                        const QDateTime& now);
// {"from", "to"} of a range in UTC, ISO-8601 with milliseconds and "Z".
QJsonObject reportRangeBody(const ReportRange& range);

// The custom period's label: the two dates as day.month.year joined by " - "; without a range
// tr("period_custom").
QString customPeriodLabel(const std::optional<std::pair<QDate, QDate>>& custom);

// The statuses of a report still being written.
bool isPending(const QJsonObject& report);
// Some report of the list is "pending" or "processing".
bool hasPending(const QList<QJsonObject>& reports);

// A report row's preview: a failed report's error (or tr("report_failed")), tr("report_generating")
// while it is written, else its content without Markdown links' addresses, without the marks
// # * _ > ` and with line breaks as spaces, trimmed, and cut after 130 characters (code points,
// so that a character is never split) with "…".
QString reportPreview(const QJsonObject& report);

// The conversation as shown: the service's messages in its order, then the questions waiting in
// the offline queue in the order they were asked, each as {"role": "user", "content": its text,
// "_queued": true}, so that no answer ever stands below a question that has not been sent.
QList<QJsonObject> chatConversation(const QList<QJsonObject>& rows);
// The answer to a question just asked: the first "assistant" message after the last question of
// that text; none when that question is queued, has no answer yet or is not in the conversation.
std::optional<QString> answerTo(const QList<QJsonObject>& conversation, const QString& question);

} // namespace kestrova
