#pragma once

// The desktop figures of the finance tab, and what its two layouts compute, as pure functions:
// the payment rows as the legend shows them, the break-even's presence and side, the month rows.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

class AnChart;

// The payment rows as the payments panel shows them: more than four keep the first three and add
// one row {"name": tr("v4_other"), "amount": the sum of the rest}; four or fewer stay as they are.
QList<QJsonObject> financePayments(const QList<QJsonObject>& payments);
// The "breakEven" object when it gives a figure: an object whose "breakEvenMonthly" is present and
// not null; nothing otherwise (no expenses recorded).
std::optional<QJsonObject> breakEvenOf(const QJsonObject& pnl);
// Whether the shop is above break-even: only the JSON value true says so.
bool aboveBreakEven(const QJsonObject& breakEven);
// A figure that is green from 0 up and red below.
QColor signColor(double value);

// The desktop layout of the figures: a row of a left column (three tiles, the cash flow, the
// figures) and a right column 460 pixels wide (break-even, payment methods); then a gap.
// `pnl` is the "pnl" answer (empty when absent), `payments` the "pay" rows.
// `kept`: the cash-flow chart of the tab's last build, given the new data so that its pick stays.
QList<QWidget*> financePc(const QJsonObject& pnl, const QList<QJsonObject>& payments,
                          QPointer<AnChart>* kept = nullptr);

} // namespace kestrova
