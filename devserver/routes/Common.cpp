#include "routes/Common.h"

namespace kestrova::dev {

QJsonObject membership(DevServer& s, const QString& userId, const QString& orgId) {
    for (const QJsonValue& v : s.collection("", "memberships")) {
        const QJsonObject m = v.toObject();
        if (m.value("userId").toString() == userId && m.value("orgId").toString() == orgId) return m;
    }
    return {};
}

QJsonObject publicUser(DevServer& s, const QString& userId, const QString& orgId) {
    auto user = s.get("", "users", userId);
    if (!user) return {};
    QJsonObject u = *user;
    u.remove("password");
    const QJsonObject m = membership(s, userId, orgId);
    if (!m.isEmpty()) {
        u.insert("role", m.value("role"));
        if (m.contains("permissions")) u.insert("permissions", m.value("permissions"));
        if (m.contains("roleName")) u.insert("roleName", m.value("roleName"));
        u.insert("organizationId", orgId);
    }
    return u;
}

QJsonObject organization(DevServer& s, const QString& orgId) {
    auto org = s.get("", "organizations", orgId);
    return org ? *org : QJsonObject{};
}

Response signInAnswer(DevServer& s, const QString& userId, QString orgId) {
    if (orgId.isEmpty()) {
        for (const QJsonValue& v : s.collection("", "memberships")) {
            const QJsonObject m = v.toObject();
            if (m.value("userId").toString() == userId) {
                orgId = m.value("orgId").toString();
                break;
            }
        }
    }
    if (orgId.isEmpty() || membership(s, userId, orgId).isEmpty())
        return Response::error(403, "This account belongs to no shop");
    QJsonObject answer{{"token", s.issueToken(userId, orgId)},
                       {"user", publicUser(s, userId, orgId)},
                       {"org", organization(s, orgId)}};
    const QJsonObject m = membership(s, userId, orgId);
    if (!m.value("locationId").toString().isEmpty())
        answer.insert("location", QJsonObject{{"id", m.value("locationId")}});
    return Response::json(answer);
}

} // namespace kestrova::dev
