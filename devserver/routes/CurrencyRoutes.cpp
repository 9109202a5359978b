// Exchange rates against the sum, the currencies the service knows and the shop's own list of
// currencies with their colours, added, switched, coloured and removed by code. Lists go out
// bare, or paged when a page is asked.
#include "DevServer.h"
#include "Texts.h"
#include "routes/Common.h"

#include <QRegularExpression>

namespace kestrova::dev {

namespace {

// Kept per shop, under the caller's shop id. The service-wide lists "currencies" and
// "exchange_rates" are read under an empty shop id instead.
const QString _orgCurrencies = QStringLiteral("org_currencies");

// The mere presence of "page" picks the shape, whatever its value: without it the rows go out as a
// bare array.
Response _list(const Request& r, const QJsonArray& rows) {
    return r.query.contains("page") ? paged(r, rows) : Response::json(rows);
}

// Where the shop lists the currency, or -1.
qsizetype _listedAt(DevServer& s, const QString& orgId, const QString& code) {
    // The index holds only while the list stays unchanged, so handlers look it up and use it
    // within one request. The match is exact: "usd" does not find "USD".
    const QJsonArray& rows = s.collection(orgId, _orgCurrencies);
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).toObject().value("code").toString() == code) return i;
    return -1;
}

// The demo writes a currency's name in each language; the caller gets the request's.
QJsonObject _spoken(const QJsonObject& currency, const Request& r) {
    return localFields(currency, {QLatin1StringView("name")}, answerLang(r));
}

// Looks in the service-wide list, not the shop's. A body without "code" gives an empty text here,
// which matches no entry that has a code.
bool _knownCurrency(DevServer& s, const QString& code) {
    for (const QJsonValue& v : s.collection("", "currencies"))
        if (v.toObject().value("code").toString() == code) return true;
    return false;
}

void _register(DevServer& s) {
    s.route("GET", "/exchange-rates/latest", [](DevServer& s, const Request& r, const Context&) {
        return _list(r, s.collection("", "exchange_rates"));
    });

    s.route("GET", "/currencies", [](DevServer& s, const Request& r, const Context&) {
        QJsonArray rows;
        for (const QJsonValue& v : s.collection("", "currencies"))
            rows.append(_spoken(v.toObject(), r));
        return _list(r, rows);
    });

    // Each shop currency carries the service's description of it under "currency".
    s.route("GET", "/org-currencies", [](DevServer& s, const Request& r, const Context& c) {
        // Indexed by code first, so each shop row below finds its description with one lookup, its
        // name already put through _spoken.
        QHash<QString, QJsonObject> known;
        for (const QJsonValue& v : s.collection("", "currencies")) {
            const QJsonObject currency = _spoken(v.toObject(), r);
            known.insert(currency.value("code").toString(), currency);
        }
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, "org_currencies")) {
            QJsonObject row = v.toObject();
            const auto currency = known.constFind(row.value("code").toString());
            // A row that already holds "currency" keeps it, and a code the service does not know
            // goes out without one. The row is a copy, so the stored list never gains the
            // description.
            if (currency != known.constEnd() && !row.contains("currency"))
                row.insert("currency", QJsonObject{{"code", currency->value("code")},
                                                   {"name", currency->value("name")},
                                                   {"symbol", currency->value("symbol")}});
            rows.append(row);
        }
        return _list(r, rows);
    });

    s.route("POST", "/org-currencies", [](DevServer& s, const Request& r, const Context& c) {
        const QString code = r.object().value("code").toString();
        const QJsonObject org = organization(s, c.orgId);
        // A shop record with no currency text counts as a shop working in UZS, so such a shop is
        // refused "UZS" below.
        const QString own = org.value("currency").toString(QStringLiteral("UZS"));
        if (!_knownCurrency(s, code)) return Response::error(422, "Unknown currency code");
        if (code == own) return Response::error(422, "The shop's own currency cannot be listed");
        if (_listedAt(s, c.orgId, code) >= 0) return Response::error(409, "The currency is already listed");
        // Only the code is taken from the body; colour and state start at fixed values and are
        // changed by PATCH.
        const QJsonObject row{{"code", code}, {"color", QJsonValue::Null}, {"isActive", true}};
        s.collection(c.orgId, _orgCurrencies).append(row);
        return Response::json(row, 201);
    });
    s.route("PATCH", "/org-currencies/:code", [](DevServer& s, const Request& r, const Context& c) {
        const qsizetype at = _listedAt(s, c.orgId, c.params.value(0));
        if (at < 0) return Response::error(404, "The currency is not listed");
        const QJsonObject body = r.object();
        // The changes are made on a copy and stored only after both checks. A body with a good
        // "isActive" and a bad "color" therefore changes nothing.
        QJsonObject row = s.collection(c.orgId, _orgCurrencies).at(at).toObject();
        if (body.contains("isActive")) {
            // A null is refused here too, since it is not a boolean; leaving the key out is the
            // way to keep the stored state.
            if (!body.value("isActive").isBool()) return Response::error(422, "isActive must be a boolean");
            row.insert("isActive", body.value("isActive"));
        }
        if (body.contains("color")) {
            static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
            const QJsonValue color = body.value("color");
            // "#1a2B3c" passes and "#fff" is refused. A number is refused as well, because
            // toString() gives an empty text for it, while null clears the colour.
            if (!color.isNull() && !hex.match(color.toString()).hasMatch())
                return Response::error(422, "color must be # and six hexadecimal digits, or null");
            row.insert("color", color);
        }
        s.collection(c.orgId, _orgCurrencies).replace(at, row);
        return Response::json(row);
    });
    s.route("DELETE", "/org-currencies/:code", [](DevServer& s, const Request&, const Context& c) {
        const qsizetype at = _listedAt(s, c.orgId, c.params.value(0));
        if (at < 0) return Response::error(404, "The currency is not listed");
        // The whole row goes, its colour included: adding the code again starts with no colour,
        // active, at the end of the list.
        s.collection(c.orgId, _orgCurrencies).removeAt(at);
        return Response::json(QJsonObject{{"ok", true}});
    });
}

ModuleRegistration _reg("currencies", _register);

} // namespace

} // namespace kestrova::dev
