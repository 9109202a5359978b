/*
 * Turns periods into date ranges, reports into list previews and chat rows into an ordered
 * conversation, without keeping state between calls. A range from reportRange goes to
 * reportRangeBody, which makes its JSON form in UTC. answerTo works on a list as chatConversation
 * returns it: it relies on the "_queued" flags and on queued questions standing last.
 */
#include "dashboards/ReportText.h"

#include "core/Format.h"
#include "core/Json.h"
#include "core/Tr.h"

#include <QRegularExpression>

namespace kestrova {

namespace {

constexpr qsizetype _reportTextPreviewLength = 130;

int _reportTextDays(const QString& period) {
    if (period == u"7d") return 7;
    if (period == u"30d") return 30;
    if (period == u"90d") return 90;
    return 365;
}

// Local midnight of a day, or its first moment where a clock change skips midnight.
QDateTime _reportTextStartOf(const QDate& day) {
    // An invalid midnight is retried in half-hour steps: where clocks jump from 00:00 to 01:00,
    // 00:30 fails too and 01:00 is taken.
    QDateTime t(day, QTime(0, 0));
    for (int minutes = 0; !t.isValid() && minutes < 24 * 60; minutes += 30)
        t = QDateTime(day, QTime(0, 0).addSecs(minutes * 60));
    return t;
}

QString _reportTextDay(const QDate& day) {
    // Noon keeps clear of clock changes around midnight; only the text before the first space is
    // kept.
    return formatDateTime(QDateTime(day, QTime(12, 0))).section(u' ', 0, 0);
}

} // namespace

const QStringList& reportPeriods() {
    static const QStringList periods{"7d", "30d", "90d", "1y"};
    return periods;
}

ReportRange reportRange(const QString& period, const std::optional<std::pair<QDate, QDate>>& custom,
                        const QDateTime& now) {
    const QDateTime local = now.toLocalTime();
    QDate first;
    QDate last;
    if (period == u"custom" && custom) {
        first = custom->first;
        last = custom->second;
    } else {
        // Subtracts hours, not calendar days, and today is included: at 15:00 on 10 June "7d" runs
        // from 3 June, eight dates in all.
        first = local.addSecs(-qint64(_reportTextDays(period)) * 24 * 3600).date();
        last = local.date();
    }
    return {_reportTextStartOf(first), QDateTime(last, QTime(23, 59, 59))};
}

QJsonObject reportRangeBody(const ReportRange& range) {
    return QJsonObject{{"from", isoUtc(range.from)}, {"to", isoUtc(range.to)}};
}

QString customPeriodLabel(const std::optional<std::pair<QDate, QDate>>& custom) {
    if (!custom) return kestrova::tr("period_custom");
    return _reportTextDay(custom->first) + QStringLiteral(" - ") + _reportTextDay(custom->second);
}

bool isPending(const QJsonObject& report) {
    const QString status = report.value("status").toString();
    return status == u"pending" || status == u"processing";
}

bool hasPending(const QList<QJsonObject>& reports) {
    for (const QJsonObject& r : reports)
        if (isPending(r)) return true;
    return false;
}

QString reportPreview(const QJsonObject& report) {
    const QString status = report.value("status").toString();
    if (status == u"failed") {
        // Only a missing or non-string message falls back to the general text; an empty string is
        // shown as it is.
        const QJsonValue message = report.value("errorMessage");
        return message.isString() ? message.toString() : kestrova::tr("report_failed");
    }
    if (isPending(report)) return kestrova::tr("report_generating");
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\([^)]+\))"));
    static const QRegularExpression marks(QStringLiteral("[#*_>`]"));
    QString text = report.value("content").toString();
    // Links go first, keeping their text: "[Sales](x) *up*" becomes "Sales up".
    text.replace(link, QStringLiteral("\\1"));
    text.remove(marks);
    text.replace(u'\n', u' ');
    text = text.trimmed();
    const QList<uint> points = text.toUcs4();
    // Counted after trimming: 130 code points are returned whole, 131 become the first 130 and
    // "…".
    if (points.size() <= _reportTextPreviewLength) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()),
                             _reportTextPreviewLength) +
           QChar(0x2026);
}

QList<QJsonObject> chatConversation(const QList<QJsonObject>& rows) {
    QList<QJsonObject> out;
    QList<QJsonObject> queued;
    for (const QJsonObject& row : rows) {
        if (!row.value("_queued").toBool()) {
            out.append(row);
            continue;
        }
        // The offline overlay puts the latest queued write first.
        const QJsonValue text = row.contains("message") ? row.value("message") : row.value("content");
        // Prepending reverses the newest-first order: queued rows q2, q1 come out as q1, q2.
        queued.prepend(QJsonObject{{"role", "user"}, {"content", jsonValueText(text)}, {"_queued", true}});
    }
    out.append(queued);
    return out;
}

std::optional<QString> answerTo(const QList<QJsonObject>& conversation, const QString& question) {
    // Searched from the end, so a question asked twice is matched at its latest asking and the
    // older answer is not returned for it.
    for (qsizetype i = conversation.size() - 1; i >= 0; --i) {
        const QJsonObject& m = conversation.at(i);
        if (m.value("role").toString() != u"user" ||
            jsonValueText(m.value("content")).trimmed() != question.trimmed())
            continue;
        if (m.value("_queued").toBool()) return std::nullopt;
        for (qsizetype j = i + 1; j < conversation.size(); ++j) {
            const QJsonObject& next = conversation.at(j);
            // Another user message ends the search, so a later question's answer is not taken for
            // this one.
            if (next.value("role").toString() == u"user") break;
            if (next.value("role").toString() == u"assistant") return jsonValueText(next.value("content"));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kestrova
