#pragma once

// The demo shop's sales history: a cash sale paid with more cash than its total, a partly
// returned card sale, a returned sale and a bouquet sale with its stems, kept
// in the demo data apart from the shop's sales ("demo-sales") so that the suites start without
// sales. The development server's own process shows it.

#include "DevServer.h"

namespace kestrova::dev {

// Puts the demo sales of `orgId` in front of its sales, once per loading of the demo data.
void useDemoSales(DevServer& s, const QString& orgId);

} // namespace kestrova::dev
