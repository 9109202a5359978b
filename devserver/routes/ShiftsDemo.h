#pragma once

// The demo shop's cash shifts at Chilonzor: one still open with sales and a cash-out, one closed
// with more cash than expected and one closed exact. Kept in the demo data apart from the shop's
// shifts ("demo-shifts") so that the suites start without any; the development server's own
// process shows them.

#include "DevServer.h"

namespace kestrova::dev {

// Puts the demo shifts of `orgId` in front of its shifts, once per loading of the demo data.
void useDemoShifts(DevServer& s, const QString& orgId);

} // namespace kestrova::dev
