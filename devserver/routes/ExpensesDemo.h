#pragma once

// The demo shop's expenses and income: entries of this month and the last, at Chilonzor, at
// Yunusobod and without a location, one paid out of a cash shift, with and without notes. Kept
// in the demo data apart from the shop's entries ("demo-expenses"), each with a month back from
// today and a day of that month in place of its date, so that the suites start without any and
// the development server's own process always shows a current month with entries.

#include "DevServer.h"

#include <QDate>

namespace kestrova::dev {

// Puts the demo entries of `orgId`, dated from `today`, in front of its entries, once per
// loading of the demo data.
void useDemoExpenses(DevServer& s, const QString& orgId, const QDate& today);

} // namespace kestrova::dev
