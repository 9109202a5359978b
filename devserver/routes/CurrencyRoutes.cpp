// Exchange rates against the sum, the currencies the service knows and the shop's own list of
// currencies with their colours. Lists go out bare, or paged when a page is asked.
#include "DevServer.h"

namespace kestrova::dev {

namespace {

Response _list(const Request& r, const QJsonArray& rows) {
    return r.query.contains("page") ? paged(r, rows) : Response::json(rows);
}

void _register(DevServer& s) {
    s.route("GET", "/exchange-rates/latest", [](DevServer& s, const Request& r, const Context&) {
        return _list(r, s.collection("", "exchange_rates"));
    });

    s.route("GET", "/currencies", [](DevServer& s, const Request& r, const Context&) {
        return _list(r, s.collection("", "currencies"));
    });

    // Each shop currency carries the service's description of it under "currency".
    s.route("GET", "/org-currencies", [](DevServer& s, const Request& r, const Context& c) {
        QHash<QString, QJsonObject> known;
        for (const QJsonValue& v : s.collection("", "currencies")) {
            const QJsonObject currency = v.toObject();
            known.insert(currency.value("code").toString(), currency);
        }
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, "org_currencies")) {
            QJsonObject row = v.toObject();
            const auto currency = known.constFind(row.value("code").toString());
            if (currency != known.constEnd() && !row.contains("currency"))
                row.insert("currency", QJsonObject{{"code", currency->value("code")},
                                                   {"name", currency->value("name")},
                                                   {"symbol", currency->value("symbol")}});
            rows.append(row);
        }
        return _list(r, rows);
    });
}

ModuleRegistration _reg("currencies", _register);

} // namespace

} // namespace kestrova::dev
