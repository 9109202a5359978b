// The shop's loyalty programme (one record, or null before the first save) and its three lists of
// named colours: the customers' tags, the orders' sources and the customers' sources, each with
// its own rows, created, renamed, recoloured and deleted on its own path.
#include "DevServer.h"
#include "routes/Common.h"

#include <QRegularExpression>

namespace kestrova::dev {

namespace {

// Checks and stores two kinds of shop settings in collections of the organisation. The loyalty
// programme is a single row that PUT creates on the first save and updates afterwards, once
// _shopListLoyaltyFault has passed the body. The colour lists share one set of four handlers,
// which _shopListNamed registers for a given path, collection and id prefix. In both, a body is
// checked before insert or put is reached, so a refused request stores nothing.
const QString _shopListLoyalty = QStringLiteral("loyalty_program");

// Takes the long form alone, in either letter case: "#1a2B3c" passes, "#fff" and "#1a2b3c80" do
// not.
bool _shopListColour(const QJsonValue& v) {
    static const QRegularExpression shape(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return v.isString() && shape.match(v.toString()).hasMatch();
}

// The refusal of a loyalty body, or none. Rates and limits are numbers not below 0; the maximum
// may be null (no limit).
std::optional<Response> _shopListLoyaltyFault(const QJsonObject& body) {
    // toString() gives an empty text for a value that is no string, so a missing name or a number
    // is refused here as well.
    if (body.value("name").toString().trimmed().isEmpty())
        return Response::error(422, "name must not be empty");
    // A missing key is no number either, so these four must be in every body, also when the
    // programme already exists. The first fault found is the one answered.
    for (const char* key : {"earnRate", "redeemRate", "minRedeem", "maxRedeemPercent"}) {
        const QJsonValue v = body.value(key);
        if (!v.isDouble()) return Response::error(422, QStringLiteral("%1 must be a number").arg(key));
        if (v.toDouble() < 0) return Response::error(422, QStringLiteral("%1 must not be negative").arg(key));
    }
    const QJsonValue max = body.value("maxRedeem");
    if (!max.isNull() && !max.isUndefined()) {
        if (!max.isDouble()) return Response::error(422, "maxRedeem must be a number or null");
        if (max.toDouble() < 0) return Response::error(422, "maxRedeem must not be negative");
    }
    // The loop has already made sure that this is a number. Exactly 100 passes.
    if (body.value("maxRedeemPercent").toDouble() > 100)
        return Response::error(422, "maxRedeemPercent must not be above 100");
    return std::nullopt;
}

// The routes of one list of named colours. Without "page" the order sources answer a bare list,
// as the order form reads them; every other read is paged.
void _shopListNamed(DevServer& s, const QString& path, const QString& collection, const QString& idPrefix,
                    bool bareList) {
    // The handlers capture the names by value because they run after this function has returned,
    // when references to its parameters would no longer be valid.
    s.route("GET", path, [collection, bareList](DevServer& s, const Request& r, const Context& c) {
        if (bareList && !r.query.contains("page")) return Response::json(s.collection(c.orgId, collection));
        return paged(r, s.collection(c.orgId, collection));
    });
    s.route("POST", path, [collection, idPrefix](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        if (!_shopListColour(body.value("color")))
            return Response::error(422, "color must be # and six hex digits");
        QJsonObject row{{"id", s.nextId(idPrefix)}, {"name", name}, {"color", body.value("color")}};
        return Response::json(s.insert(c.orgId, collection, row), 201);
    });
    s.route("PATCH", path + "/:id", [collection](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, collection, c.params.value(0));
        if (!row) return Response::error(404, "Not found");
        const QJsonObject body = r.object();
        // contains() tells a key left out, which keeps the stored value, from one sent empty or
        // null, which is refused. If the name is good but the colour is not, the return comes
        // before put.
        if (body.contains("name")) {
            const QString name = body.value("name").toString().trimmed();
            if (name.isEmpty()) return Response::error(422, "name must not be empty");
            row->insert("name", name);
        }
        if (body.contains("color")) {
            if (!_shopListColour(body.value("color")))
                return Response::error(422, "color must be # and six hex digits");
            row->insert("color", body.value("color"));
        }
        s.put(c.orgId, collection, *row);
        return Response::json(*row);
    });
    s.route("DELETE", path + "/:id", [collection](DevServer& s, const Request&, const Context& c) {
        if (!s.get(c.orgId, collection, c.params.value(0))) return Response::error(404, "Not found");
        s.remove(c.orgId, collection, c.params.value(0));
        return Response::json(QJsonObject{{"ok", true}});
    });
}

void _registerShopLists(DevServer& s) {
    s.route("GET", "/loyalty/program", [](DevServer& s, const Request&, const Context& c) {
        const QJsonArray programs = s.collection(c.orgId, _shopListLoyalty);
        return Response::json(programs.isEmpty() ? QJsonValue(QJsonValue::Null) : programs.first());
    });
    s.route("PUT", "/loyalty/program", [](DevServer& s, const Request& r, const Context& c) {
        // Read with json() so that a body that is no object gets 400 here, instead of reaching the
        // checks and being refused for its name.
        const QJsonValue parsed = r.json();
        if (!parsed.isObject()) return Response::error(400, "A JSON object is required");
        const QJsonObject body = parsed.toObject();
        if (auto fault = _shopListLoyaltyFault(body)) return *fault;
        const QJsonArray programs = s.collection(c.orgId, _shopListLoyalty);
        // An existing row is the starting point, so its id survives the save; a new id is drawn
        // for the first save alone.
        QJsonObject row =
            programs.isEmpty() ? QJsonObject{{"id", s.nextId("lp")}} : programs.first().toObject();
        // Copies the listed keys and nothing else, so an "id" in the body cannot replace the
        // stored one. A maxRedeem or isActive left out keeps its earlier value.
        for (const char* key :
             {"name", "earnRate", "redeemRate", "minRedeem", "maxRedeem", "maxRedeemPercent", "isActive"})
            if (body.contains(key)) row.insert(key, body.value(key));
        // Replaces the name the loop copied as sent: " Club " is stored as "Club".
        row.insert("name", body.value("name").toString().trimmed());
        // Fills in what neither the body nor the stored row has. A stored isActive of false
        // therefore stays false when the body leaves it out.
        if (!row.contains("maxRedeem")) row.insert("maxRedeem", QJsonValue::Null);
        if (!row.contains("isActive")) row.insert("isActive", true);
        if (programs.isEmpty())
            s.insert(c.orgId, _shopListLoyalty, row);
        else
            s.put(c.orgId, _shopListLoyalty, row);
        return Response::json(row);
    });

    _shopListNamed(s, "/tags", "tags", "tag", false);
    _shopListNamed(s, "/order-sources", "order_sources", "osrc", true);
    _shopListNamed(s, "/customer-sources", "customer_sources", "csrc", false);
}

ModuleRegistration _shopListsReg("shop-lists", _registerShopLists);

} // namespace

} // namespace kestrova::dev
