/*
 * Joins users, shops and memberships into the answers that account routes need, and handles
 * password hashes and one-time demo markers. A membership row links a user to a shop, and it
 * decides both whether sign-in succeeds and which role the user is shown with. Sign-in settles the
 * shop first, then confirms the membership, and only then issues a token.
 */
#include "routes/Common.h"

#include <QCoreApplication>

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace kestrova::dev {

// Scans the rows in order and returns the first match. An empty object means the user doesn't
// belong to the shop, which callers test with isEmpty().
QJsonObject membership(DevServer& s, const QString& userId, const QString& orgId) {
    for (const QJsonValue& v : s.collection("", "memberships")) {
        const QJsonObject m = v.toObject();
        if (m.value("userId").toString() == userId && m.value("orgId").toString() == orgId) return m;
    }
    return {};
}

namespace {

// The stored hashes depend on this exact form, salt, colon, password in UTF-8; changing it would
// make every existing hash fail to match.
QString _hashOf(const QString& salt, const QString& password) {
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + u':' + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

// Changes only the object passed in, so the caller has to store it. A new salt is drawn on each
// call, and any plain password field is dropped.
void setPasswordHash(QJsonObject& user, const QString& password) {
    const QString salt = QString::number(QRandomGenerator::global()->generate64(), 36);
    user.remove("password");
    user.insert("passwordSalt", salt);
    user.insert("passwordHash", _hashOf(salt, password));
}

bool passwordMatches(const QJsonObject& user, const QString& password) {
    // Once a hash exists, a plain password field is no longer consulted.
    if (user.contains("passwordHash"))
        return user.value("passwordHash").toString() == _hashOf(user.value("passwordSalt").toString(), password);
    // The contains test matters: without it, a user with neither field would match an empty
    // password.
    return user.contains("password") && user.value("password").toString() == password;
}

QJsonObject publicUser(DevServer& s, const QString& userId, const QString& orgId) {
    auto user = s.get("", "users", userId);
    if (!user) return {};
    QJsonObject u = *user;
    u.remove("password");
    u.remove("passwordSalt");
    u.remove("passwordHash");
    const QJsonObject m = membership(s, userId, orgId);
    if (!m.isEmpty()) {
        u.insert("role", m.value("role"));
        // Inserting an undefined value into a QJsonObject removes the key, so this guard keeps the
        // user's own value when the membership has none.
        if (m.contains("permissions")) u.insert("permissions", m.value("permissions"));
        if (m.contains("roleName")) u.insert("roleName", m.value("roleName"));
        u.insert("organizationId", orgId);
    }
    return u;
}

bool inDemoProcess() {
    // Evaluated once, on the first call, so the application name must be set before then.
    static const bool inProcess = QCoreApplication::applicationName() == QStringLiteral("kestrova-devserver");
    return inProcess;
}

bool firstDemoUse(DevServer& s, const QString& orgId, const QString& marker) {
    if (!inDemoProcess()) return false;
    // The array is held by reference, so the append below marks the shop as used: the first call
    // for a marker returns true, later ones false.
    QJsonArray& used = s.collection(orgId, marker);
    if (!used.isEmpty()) return false;
    used.append(true);
    return true;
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
    // Covers a shop named by the caller as well as one found above, and stands before issueToken
    // so that a non-member gets no token.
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
