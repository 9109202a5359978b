/*
 * Looks up day and month names in comma-separated translations and picks one form of heading for a
 * row of day columns. The name lookups go through nameAt(), so a short or blank list gives the
 * caller's fallback instead of failing. dayHeadings() builds four forms per day from those names
 * and measures them against the column width.
 */
#include "orders/OrderDays.h"

#include "core/Tr.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace kestrova::orders {

QString nameAt(const QString& names, int position, const QString& fallback) {
    const QStringList list = names.split(QLatin1Char(','));
    // A translation with fewer names than it should have must not take the view down.
    if (position < 1 || position > list.size()) return fallback;
    // Blanks around a name are dropped, so "Jan, Feb" at position 2 gives "Feb"; an entry of
    // blanks alone counts as missing.
    const QString name = list.at(position - 1).trimmed();
    return name.isEmpty() ? fallback : name;
}

QString dayMonth(const QDate& date) {
    if (!date.isValid()) return {};
    const QString month = nameAt(kestrova::tr("v3_months"), date.month(),
                                 QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')));
    return QString::number(date.day()) + QLatin1Char(' ') + month;
}

QString weekdayName(int dayOfWeek) {
    return nameAt(kestrova::tr("weekdays"), dayOfWeek, QString::number(dayOfWeek));
}

QString weekdayName(const QDate& date) {
    return date.isValid() ? weekdayName(date.dayOfWeek()) : QString();
}

QStringList dayHeadings(const QList<QDate>& days, const QStringList& dates, const QFontMetrics& metrics, int width) {
    const QString comma = QStringLiteral(", ");
    // Each day's forms, longest first; a day without a date has only its two names.
    QList<QStringList> forms;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QDate day = days.at(i);
        const QString full = weekdayName(day);
        const QString brief = nameAt(kestrova::tr("pick_date_weekdays"), day.dayOfWeek(), full);
        // value() gives an empty string past the end of the list, so `dates` may be shorter than
        // `days`.
        const QString date = dates.value(i);
        forms << (date.isEmpty() ? QStringList{full, full, brief, brief}
                                 : QStringList{full + comma + date, brief + comma + date,
                                               brief + comma + QString::number(day.day()), brief});
    }
    // Level 3 is taken whether it fits or not, so the loop returns by then. With no days, level 0
    // counts as fitting and the result is empty.
    for (int level = 0; level < 4; ++level) {
        const bool fits = std::all_of(forms.cbegin(), forms.cend(), [&](const QStringList& f) {
            return metrics.horizontalAdvance(f.at(level)) <= width;
        });
        if (!fits && level < 3) continue;
        QStringList out;
        for (const QStringList& f : std::as_const(forms))
            out << (fits ? f.at(level) : metrics.elidedText(f.at(level), Qt::ElideRight, width));
        return out;
    }
    return {};
}

} // namespace kestrova::orders
