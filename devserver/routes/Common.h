#pragma once

#include "DevServer.h"

namespace kestrova::dev {

// The public record of a user (no password), with the role and permissions held in `orgId`.
QJsonObject publicUser(DevServer& s, const QString& userId, const QString& orgId);

// The user's membership in a shop, or an empty object.
QJsonObject membership(DevServer& s, const QString& userId, const QString& orgId);

// A user's password kept as a salted hash ("passwordSalt", "passwordHash"): the text itself is
// not stored. Users of the demo files keep theirs in "password".
void setPasswordHash(QJsonObject& user, const QString& password);
// Whether `password` is the user's, by its hash or by the demo files' text.
bool passwordMatches(const QJsonObject& user, const QString& password);

// The shop record of "/organizations/…" answers.
QJsonObject organization(DevServer& s, const QString& orgId);

// A sign-in answer {"token", "user", "org", "location"?} for the user in `orgId` (empty: the
// user's first shop). Answers 403 when the user belongs to no shop.
Response signInAnswer(DevServer& s, const QString& userId, QString orgId);

// Whether this is the development server's own process: the demo's extras (its history, a week of
// orders dated around today, reports) show there only, since the suites start from the fixed data.
bool inDemoProcess();
// In the development server's own process, true the first time it is asked for `marker` since the
// demo data of `orgId` was loaded (the marker goes with the data when the demo is reset).
bool firstDemoUse(DevServer& s, const QString& orgId, const QString& marker);

} // namespace kestrova::dev
