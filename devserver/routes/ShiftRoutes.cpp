// Cash shifts: at most one open shift per location; sales made while it is open count in it.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

namespace kestrova::dev {

namespace {

const QString _shifts = QStringLiteral("shifts");

double _num(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().toDouble();
    return 0;
}

std::optional<QJsonObject> _openAt(DevServer& s, const QString& orgId, const QString& locationId) {
    for (const QJsonValue& v : s.collection(orgId, _shifts)) {
        const QJsonObject shift = v.toObject();
        if (shift.value("status").toString() == "open" && idText(shift.value("locationId")) == locationId)
            return shift;
    }
    return std::nullopt;
}

QJsonObject _person(DevServer& s, const Context& c) {
    const QJsonObject user = publicUser(s, c.userId, c.orgId);
    return QJsonObject{{"id", c.userId}, {"name", user.value("name")}};
}

void _register(DevServer& s) {
    // The open shift at a location; JSON null when none is open there.
    s.route("GET", "/shifts/current", [](DevServer& s, const Request& r, const Context& c) {
        const auto open = _openAt(s, c.orgId, r.query.value("locationId"));
        return Response::json(open ? QJsonValue(*open) : QJsonValue(QJsonValue::Null));
    });

    s.route("POST", "/shifts/open", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString locationId = idText(body.value("locationId"));
        const auto location = s.get(c.orgId, "locations", locationId);
        if (!location) return Response::error(422, "Unknown location");
        if (!body.value("openingCash").isDouble() || body.value("openingCash").toDouble() < 0)
            return Response::error(422, "openingCash must be a number of at least 0");
        if (_openAt(s, c.orgId, locationId))
            return Response::error(409, "A shift is already open at this location");
        const double opening = body.value("openingCash").toDouble();
        const QJsonObject shift = s.insert(
            c.orgId, _shifts,
            QJsonObject{{"id", s.nextId("shift")},
                        {"status", "open"},
                        {"locationId", locationId},
                        {"location", QJsonObject{{"id", locationId}, {"name", location->value("name")}}},
                        {"openedAt", nowIso()},
                        {"closedAt", QJsonValue::Null},
                        {"openedBy", _person(s, c)},
                        {"openingCash", opening},
                        {"cashSales", 0},
                        {"nonCashSales", 0},
                        {"expenses", 0},
                        {"supplierPayments", 0},
                        {"expectedCash", opening},
                        {"countedCash", QJsonValue::Null},
                        {"ordersCount", 0},
                        {"orders", QJsonArray()},
                        {"expenseEntries", QJsonArray()},
                        {"supplierPaymentEntries", QJsonArray()}});
        return Response::json(shift, 201);
    });

    s.route("POST", "/shifts/:id/close", [](DevServer& s, const Request& r, const Context& c) {
        auto shift = s.get(c.orgId, _shifts, c.params.value(0));
        if (!shift) return Response::error(404, "Shift not found");
        if (shift->value("status").toString() != "open")
            return Response::error(409, "The shift is already closed");
        const QJsonValue counted = r.object().value("countedCash");
        if (!counted.isDouble() || counted.toDouble() < 0)
            return Response::error(422, "countedCash must be a number of at least 0");
        shift->insert("status", "closed");
        shift->insert("closedAt", nowIso());
        shift->insert("closedBy", _person(s, c));
        shift->insert("countedCash", counted);
        shift->insert("difference", counted.toDouble() - _num(shift->value("expectedCash")));
        s.put(c.orgId, _shifts, *shift);
        return Response::json(*shift);
    });

    // The shifts of a location, newest first, a page in "items".
    s.route("GET", "/shifts", [](DevServer& s, const Request& r, const Context& c) {
        const QString location = r.query.value("locationId");
        const QJsonArray& all = s.collection(c.orgId, _shifts);
        QJsonArray rows;
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            const QJsonObject shift = all.at(i).toObject();
            if (location.isEmpty() || idText(shift.value("locationId")) == location) rows.append(shift);
        }
        const int page = qMax(1, r.query.value("page", "1").toInt());
        const int limit = qMax(1, r.query.value("limit", "30").toInt());
        QJsonArray slice;
        for (qsizetype i = qsizetype(page - 1) * limit; i < rows.size() && i < qsizetype(page) * limit; ++i)
            slice.append(rows.at(i));
        return Response::json(
            QJsonObject{{"items", slice}, {"total", rows.size()}, {"page", page}, {"limit", limit}});
    });
    s.route("GET", "/shifts/:id", [](DevServer& s, const Request&, const Context& c) {
        const auto shift = s.get(c.orgId, _shifts, c.params.value(0));
        return shift ? Response::json(*shift) : Response::error(404, "Shift not found");
    });
}

ModuleRegistration _reg("shifts", _register);

} // namespace

} // namespace kestrova::dev
