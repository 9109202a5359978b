#pragma once

// The demo week's orders: dated on the days of the week the server runs in, they join the shop's
// orders once per loading of the demo data, in the development server's own process only (the
// suites start from the fixed demo orders).

#include "DevServer.h"

namespace kestrova::dev {

// Brings the demo week's orders into `orgId`'s orders, once. Every answer that counts or lists the
// shop's orders calls it first, so that the side menu's badge and the orders tab agree from the
// first request on.
void useDemoWeekOrders(DevServer& s, const QString& orgId);

} // namespace kestrova::dev
