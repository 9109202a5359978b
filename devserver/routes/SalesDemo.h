#pragma once

// The demo shop's sales history: a cash sale paid with more cash than its total, a partly
// returned card sale, a returned sale and a bouquet sale with its stems, kept
// in the demo data apart from the shop's sales ("demo-sales") so that the suites start without
// sales. The development server's own process shows it.

#include "DevServer.h"

namespace kestrova::dev {

// Puts the demo sales of `orgId` in front of its sales, once per loading of the demo data.
void useDemoSales(DevServer& s, const QString& orgId);

// Today's sales of the generated history behind the analytics answers, up to the server's now,
// as sale records after the shop's sales; each once. The server's own process brings them in with
// every sales or dashboard answer.
void useGeneratedSalesToday(DevServer& s, const QString& orgId);

} // namespace kestrova::dev
