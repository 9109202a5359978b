// The AI-generated bouquets of an order ("/generated-bouquets"): the proposals of one order (a bare
// list), their assembly from stock at a location, and a new recipe and price. The service's AI is
// not here: the demo's proposals ("demo-generated-bouquets") join the shop once per loading of the
// demo data, in the development server's own process only; suites put in the ones they need.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

#include <QCoreApplication>

#include <cmath>

namespace kestrova::dev {

namespace {

const QString _generated = QStringLiteral("generated-bouquets");

void _ensureDemoGenerated(DevServer& s, const QString& orgId) {
    if (!firstDemoUse(s, orgId, QStringLiteral("_demo-generated-used"))) return;
    QJsonArray& rows = s.collection(orgId, _generated);
    for (const QJsonValue& v : s.collection(orgId, "demo-generated-bouquets"))
        rows.append(v);
}

std::optional<QJsonObject> _generatedOf(DevServer& s, const Context& c) {
    _ensureDemoGenerated(s, c.orgId);
    return s.get(c.orgId, _generated, c.params.value(0));
}

Response _generatedMissing() {
    return Response::error(404, "Generated bouquet not found");
}

// The location of an assembly: the one asked for, else the shop's default, else its first.
QString _assemblyLocation(DevServer& s, const QString& orgId, const QJsonObject& body) {
    if (body.contains("locationId")) return idText(body.value("locationId"));
    QString first;
    for (const QJsonValue& v : s.collection(orgId, "locations")) {
        const QJsonObject l = v.toObject();
        if (first.isEmpty()) first = idText(l.value("id"));
        if (l.value("isDefault").toBool()) return idText(l.value("id"));
    }
    return first;
}

// The stems of a recipe as {"variantId" -> quantity}, to tell whether a new recipe changes them.
QMap<QString, double> _stems(const QJsonArray& recipe) {
    QMap<QString, double> out;
    for (const QJsonValue& v : recipe) {
        const QJsonObject line = v.toObject();
        out[idText(line.value("variantId"))] += line.value("quantity").toDouble();
    }
    return out;
}

void _register(DevServer& s) {
    s.route("GET", "/generated-bouquets/by-order/:id", [](DevServer& s, const Request&, const Context& c) {
        _ensureDemoGenerated(s, c.orgId);
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, _generated))
            if (idText(v.toObject().value("orderId")) == c.params.value(0)) rows.append(v);
        return Response::json(rows);
    });

    // Takes the stems of one bouquet out of the location's stock and marks the proposal assembled.
    s.route("POST", "/generated-bouquets/:id/assemble", [](DevServer& s, const Request& r, const Context& c) {
        auto row = _generatedOf(s, c);
        if (!row) return _generatedMissing();
        if (row->value("status").toString() == "assembled")
            return Response::error(422, "The bouquet is already assembled");
        const QString locationId = _assemblyLocation(s, c.orgId, r.object());
        if (!s.get(c.orgId, "locations", locationId)) return Response::error(422, "Unknown location");
        QJsonArray components;
        for (const QJsonValue& v : row->value("recipe").toArray()) {
            const QJsonObject line = v.toObject();
            components.append(QJsonObject{{"variantId", line.value("variantId")}, {"quantity", line.value("quantity")}});
        }
        if (components.isEmpty()) return Response::error(422, "The bouquet has no stems");
        if (auto refused = takeStems(s, c, components, 1, locationId, row->value("name").toString())) return *refused;
        row->insert("status", "assembled");
        row->insert("assembledAt", nowIso());
        row->insert("locationId", locationId);
        s.put(c.orgId, _generated, *row);
        return Response::json(*row);
    });

    // A new recipe and price. Lines keep what the proposal said of their variant (name, colour,
    // price); a new variant is named and priced from the catalog. A change of the stems drops the
    // picture, which no longer shows the bouquet.
    s.route("PATCH", "/generated-bouquets/:id/recipe", [](DevServer& s, const Request& r, const Context& c) {
        auto row = _generatedOf(s, c);
        if (!row) return _generatedMissing();
        if (row->value("status").toString() == "assembled")
            return Response::error(422, "The bouquet is already assembled");
        const QJsonObject body = r.object();
        const QJsonValue components = body.value("components");
        if (!components.isArray() || components.toArray().isEmpty())
            return Response::error(422, "The bouquet needs at least one stem");
        const QJsonValue price = body.value("priceTotal");
        if (!price.isDouble() || price.toDouble() < 0 || std::floor(price.toDouble()) != price.toDouble())
            return Response::error(422, "priceTotal must be a whole number of 0 or more");
        QHash<QString, QJsonObject> before;
        for (const QJsonValue& v : row->value("recipe").toArray())
            before.insert(idText(v.toObject().value("variantId")), v.toObject());
        QJsonArray recipe;
        for (const QJsonValue& v : components.toArray()) {
            const QJsonObject in = v.toObject();
            const QString variantId = idText(in.value("variantId"));
            const QJsonValue quantity = in.value("quantity");
            if (!quantity.isDouble() || quantity.toDouble() <= 0)
                return Response::error(422, "Every stem needs a quantity above 0");
            QJsonObject line = before.value(variantId);
            if (line.isEmpty()) {
                const auto ref = findVariant(s, c.orgId, variantId);
                if (!ref) return Response::error(422, "Unknown variant " + variantId);
                line = QJsonObject{{"variantId", variantId},
                                   {"productName", productAt(s, c.orgId, *ref).value("name")},
                                   {"color", QJsonValue::Null},
                                   {"unitPrice", variantAt(s, c.orgId, *ref).value("price")}};
            }
            line.insert("quantity", quantity);
            recipe.append(line);
        }
        const bool hadPicture = !row->value("imageUrl").toString().isEmpty();
        const bool cleared = hadPicture && _stems(recipe) != _stems(row->value("recipe").toArray());
        row->insert("recipe", recipe);
        row->insert("priceTotal", price);
        if (cleared) row->insert("imageUrl", QJsonValue::Null);
        s.put(c.orgId, _generated, *row);
        QJsonObject answer = *row;
        answer.insert("imageCleared", cleared);
        return Response::json(answer);
    });
}

ModuleRegistration _reg("generated-bouquets", _register);

} // namespace

} // namespace kestrova::dev
