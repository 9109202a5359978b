/*
 * Computes the start and end instants of the analytics periods and writes them as query objects.
 * The overloads without a moment read the clock once and pass it on; code that needs matching
 * current and previous windows should pass one moment to both, or midnight could fall between
 * them.
 */
#include "analytics/AnRange.h"

#include "core/Clock.h"
#include "core/Format.h"

namespace kestrova {

namespace {

constexpr qint64 _anRangeDayMs = 86'400'000;

// The local date `days` × 24 hours before `now`.
QDate _anRangeDateBack(const QDateTime& now, qint64 days) {
    // The count is 64-bit because a month in milliseconds already exceeds a 32-bit int.
    return QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch() - days * _anRangeDayMs).toLocalTime().date();
}

} // namespace

AnWindow dayWindow(const QDate& first, const QDate& last) {
    return {first.startOfDay(), last.endOfDay()};
}

AnWindow lastDaysWindow(int days, const QDateTime& now) {
    return dayWindow(_anRangeDateBack(now, days), now.toLocalTime().date());
}

AnWindow prevDaysWindow(int days, const QDateTime& now) {
    // With 7 days on 20 March the current window is 13 to 20 March and this one is 6 to 12 March.
    // The extra day in the end keeps the two from sharing the 13th.
    return dayWindow(_anRangeDateBack(now, 2 * qint64(days)), _anRangeDateBack(now, qint64(days) + 1));
}

AnWindow prevWindow(const AnWindow& window) {
    // Both ends are included, so the length is one millisecond short of the time covered. Reusing
    // it unchanged gives the earlier window exactly the same extent.
    const qint64 length = window.to.toMSecsSinceEpoch() - window.from.toMSecsSinceEpoch();
    const qint64 to = window.from.toMSecsSinceEpoch() - 1;
    return {QDateTime::fromMSecsSinceEpoch(to - length), QDateTime::fromMSecsSinceEpoch(to)};
}

QJsonObject rangeQuery(const AnWindow& window, const QString& locationId) {
    QJsonObject q{{QStringLiteral("from"), isoUtc(window.from)}, {QStringLiteral("to"), isoUtc(window.to)}};
    if (!locationId.isEmpty()) q.insert(QStringLiteral("locationId"), locationId);
    return q;
}

QJsonObject lastDays(int days, const QString& locationId) {
    return lastDays(days, locationId, Clock::now());
}

QJsonObject lastDays(int days, const QString& locationId, const QDateTime& now) {
    return rangeQuery(lastDaysWindow(days, now), locationId);
}

QJsonObject prevDays(int days, const QString& locationId) {
    return prevDays(days, locationId, Clock::now());
}

QJsonObject prevDays(int days, const QString& locationId, const QDateTime& now) {
    return rangeQuery(prevDaysWindow(days, now), locationId);
}

} // namespace kestrova
