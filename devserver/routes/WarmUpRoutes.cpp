// Reads of the cache warm-up that no family of its own answers yet: the sections' first pages,
// counters and whole lists, answered from the caller's shop data (empty unless a
// demo file or a test fills the collection), lists paged as the service pages them.
//
// A section's own module that registers the same path wins as long as it is registered first;
// modules register in the order of their files' names, and this one comes late.
#include "DevServer.h"
#include "routes/Common.h"

namespace kestrova::dev {

namespace {

// The shop's rows whose fields equal the request's values of `filters` (those it gives).
QJsonArray _matching(DevServer& s, const Request& r, const Context& c, const QString& collection,
                     const QStringList& filters) {
    QJsonArray out;
    for (const QJsonValue& v : s.collection(c.orgId, collection)) {
        const QJsonObject row = v.toObject();
        bool keep = true;
        for (const QString& f : filters) {
            if (!r.query.contains(f)) continue;
            const QJsonValue field = row.value(f);
            keep = keep && field.toVariant().toString() == r.query.value(f);
        }
        if (keep) out.append(row);
    }
    return out;
}

Handler _list(QString collection, QStringList filters = {}) {
    return [collection, filters](DevServer& s, const Request& r, const Context& c) {
        return paged(r, _matching(s, r, c, collection, filters));
    };
}

void _register(DevServer& s) {
    // The badge counts, the roles and the team, the orders, the inquiries, the purchase orders,
    // the suppliers, the stocktakes, the dashboard, the loyalty programme and the first pages of
    // sales, shifts, expenses and customers are served by their own modules.
    // First pages of the sections.
    s.route("GET", "/couriers", _list("couriers"));

    // Whole lists, read page by page.
    s.route("GET", "/categories", _list("categories"));
    s.route("GET", "/brands", _list("brands"));
    s.route("GET", "/units", _list("units"));
}

ModuleRegistration _reg("warmup", _register);

} // namespace

} // namespace kestrova::dev
