/*
 * Computes the overview's adjacent period windows and their label, and the folded rows and rounded
 * percentages that its cards show, all without shared state.
 */
#include "analytics/tabs/OverviewPeriod.h"

#include "analytics/AnHelpers.h"
#include "core/Format.h"
#include "core/Tr.h"

#include <cmath>

namespace kestrova {

std::pair<QDate, QDate> shiftWindow(const AnWindow& window, int direction) {
    const qint64 micros = (window.to.toMSecsSinceEpoch() - window.from.toMSecsSinceEpoch()) * 1000;
    // Drops the part of a day. From 1 March 00:00 to 7 March 00:00 n is 6, so one step back starts
    // 7 days earlier, on 22 February in a common year, and ends on the 28th.
    const qint64 n = micros / 86'400'000'000LL;
    const QDate first = window.from.toLocalTime().date().addDays(qint64(direction) * (n + 1));
    return {first, first.addDays(n)};
}

bool forwardAllowed(const AnWindow& window, const QDateTime& now) {
    return window.to < now.toLocalTime().date().startOfDay();
}

QString overviewPeriodLabel(const OverviewPeriod& period) {
    if (period.key == QStringLiteral("custom") && period.custom)
        return fullDate(period.custom->first.startOfDay()) + QStringLiteral(" - ") +
               fullDate(period.custom->second.startOfDay());
    return kestrova::tr(QStringLiteral("an_p_") + period.key);
}

QList<QJsonObject> foldRows(const QList<QJsonObject>& rows, const QString& otherName) {
    // Six rows are left alone because folding them would also give six. The rows are not sorted,
    // so the caller's order decides which five keep their names.
    if (rows.size() <= 6) return rows;
    QList<QJsonObject> out = rows.mid(0, 5);
    double rest = 0;
    for (qsizetype i = 5; i < rows.size(); ++i)
        rest += asNum(rows.at(i).value(QStringLiteral("amount")));
    out << QJsonObject{{QStringLiteral("name"), otherName}, {QStringLiteral("amount"), rest}};
    return out;
}

QString sharePct(double amount, double total) {
    // Written as a negation so that a NaN total is refused too.
    if (!(total > 0) || !std::isfinite(amount)) return {};
    // 1 of 8 is 12.5 and becomes "13%". Each share is rounded alone, so three equal parts show 33%
    // each and add up to 99.
    return QString::number(qint64(std::round(amount / total * 100))) + QStringLiteral("%");
}

} // namespace kestrova
