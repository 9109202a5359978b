#pragma once

// The overview's period as pure functions of its state and the moment: the window's step back or
// forward, whether the forward step is offered, the label of the period control and the fold and
// shares of the payment methods' legend.

#include "analytics/AnRequests.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace kestrova {

// The adjacent window of the same number of days, one back (direction −1) or forward (+1): n is
// the whole days in end − start (a preset of N days gives N, a picked range from day a to day b
// gives b − a); the new first day is start's date moved by direction × (n + 1) days and the last
// day n days after it. Not clamped: it may reach past the picker's limits or after today.
std::pair<QDate, QDate> shiftWindow(const AnWindow& window, int direction);
// The forward step is offered only while the window ends before today's local midnight.
bool forwardAllowed(const AnWindow& window, const QDateTime& now);

// The label of a period: the custom range's first and last days as fullDate joined by " - " while
// the key is "custom" with a range, else tr("an_p_" + key) (tr("an_p_custom") for "custom" alone).
QString overviewPeriodLabel(const OverviewPeriod& period);

// The payment rows as the legend shows them: more than six keep the first five and add one row
// {"name": otherName, "amount": the sum of the rest}; six or fewer stay as they are.
QList<QJsonObject> foldRows(const QList<QJsonObject>& rows, const QString& otherName);
// amount ÷ total × 100 rounded half away from zero and "%"; empty when the total is not above 0.
QString sharePct(double amount, double total);

} // namespace kestrova
