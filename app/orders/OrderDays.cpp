#include "orders/OrderDays.h"

#include "core/Tr.h"

#include <QStringList>

namespace kestrova::orders {

QString nameAt(const QString& names, int position, const QString& fallback) {
    const QStringList list = names.split(QLatin1Char(','));
    // A translation with fewer names than it should have must not take the view down.
    if (position < 1 || position > list.size()) return fallback;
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

} // namespace kestrova::orders
