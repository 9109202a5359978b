/*
 * Works out the overview's figures, texts and colours from the service's rows, without building
 * widgets. The functions keep no state beyond their compiled patterns and return new values,
 * leaving the lists they are given unchanged. The headline passes each line of a report through
 * the line cleaner before judging it; the others can be called in any order.
 */
#include "analytics/tabs/OverviewFigures.h"

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "core/Format.h"
#include "core/Theme.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kestrova {

QColor concentrationColor(double topShare) {
    if (topShare >= 30) return analyticsColors().bad;
    if (topShare >= 20) return analyticsColors().warn;
    return analyticsColors().good;
}

// Shares its 20 with the warn colour above, so the two must change together.
bool concentrationWarns(double topShare) {
    return topShare >= 20;
}

// Returns five rows at most. Revenues 50, 40, 30, 20, 10 and 5 keep the first four and fold the
// rest into 15; that row stays last even when its sum is larger.
QList<QJsonObject> foldCategories(const QList<QJsonObject>& rows, const QString& otherName) {
    QList<QJsonObject> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return asNum(a.value(QStringLiteral("revenue"))) > asNum(b.value(QStringLiteral("revenue")));
    });
    if (sorted.size() <= 5) return sorted;
    double rest = 0;
    for (qsizetype i = 4; i < sorted.size(); ++i)
        rest += asNum(sorted.at(i).value(QStringLiteral("revenue")));
    QList<QJsonObject> out = sorted.mid(0, 4);
    out << QJsonObject{{QStringLiteral("name"), otherName}, {QStringLiteral("revenue"), rest}};
    return out;
}

QString bestsellerShare(double revenue, double periodRevenue) {
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(periodRevenue > 0) || !std::isfinite(revenue)) return {};
    // Times 100 first: a whole amount stays exact, so that a half is a half (1205 of 10000: 12.05).
    return oneDecimal(revenue * 100 / periodRevenue) + QLatin1Char('%');
}

// Leaves # and - in place, because the headline uses them to recognise headings and list items.
QString aiCleanLine(const QString& line) {
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\(([^)]+)\\)"));
    static const QRegularExpression marks(QStringLiteral("[*_>`|]"));
    QString out = line;
    out.replace(link, QStringLiteral("\\1"));
    out.remove(marks);
    return out.trimmed();
}

AiHeadline aiHeadline(const QList<QJsonObject>& reports) {
    QString text;
    for (const QJsonObject& r : reports)
        if (r.value(QStringLiteral("status")).toString() == QStringLiteral("completed")) {
            text = r.value(QStringLiteral("content")).toString();
            break;
        }
    // A number followed by a single word, such as "1. Summary", counts as a heading and is
    // skipped.
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+\\.\\s*\\S+$"));
    QString first;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = aiCleanLine(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('-')) ||
            numbered.match(line).hasMatch())
            continue;
        first = line;
        break;
    }
    // The spaced dash goes first, otherwise its spaces would remain around the comma.
    first.replace(QStringLiteral(" — "), QStringLiteral(", "));
    first.replace(QChar(0x2014), QStringLiteral(", "));
    // The mark must be followed by a space or the end, so the point in 3.5 does not end the
    // sentence.
    static const QRegularExpression stop(QStringLiteral("[.!?](\\s|$)"));
    const QRegularExpressionMatch m = stop.match(first);
    if (!m.hasMatch()) return {first, {}};
    const qsizetype end = m.capturedStart() + 1;
    return {first.left(end), first.mid(end).trimmed()};
}

int holidayDaysUntil(int month, int day, const QDate& today) {
    // Counting from the first of the month keeps 29 February valid: in 2025 it becomes 1 March.
    const auto on = [&](int year) { return QDate(year, month, 1).addDays(day - 1); };
    QDate d = on(today.year());
    if (d < today) d = on(today.year() + 1);
    return int(today.daysTo(d));
}

QList<QJsonObject> holidayList(const QList<QJsonObject>& calendar, const QList<QJsonObject>& local,
                               const QSet<QString>& removed) {
    QList<QJsonObject> out;
    for (const QList<QJsonObject>* part : {&calendar, &local})
        for (const QJsonObject& row : *part)
            if (!removed.contains(idOf(row.value(QStringLiteral("id"))))) out << row;
    // Being stable, the sort keeps calendar rows ahead of local ones on the same day.
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return asNum(a.value(QStringLiteral("daysUntil"))) < asNum(b.value(QStringLiteral("daysUntil")));
    });
    return out;
}

QColor holidayColor(double daysUntil) {
    if (daysUntil <= 7) return analyticsColors().bad;
    if (daysUntil <= 30) return analyticsColors().warn;
    return analyticsColors().grey;
}

} // namespace kestrova
