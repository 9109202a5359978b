// Sign-in of the demo users.
#include "DevServer.h"
#include "routes/Common.h"

namespace kestrova::dev {

namespace {

// Checks an e-mail and password against the global users and answers with a sign-in, and presents
// the current user for the active shop. E-mails are compared trimmed and in lower case.
void _register(DevServer& s) {
    s.route(
        "POST", "/auth/login",
        [](DevServer& s, const Request& r, const Context&) {
            const QJsonObject body = r.object();
            const QString email = body.value("email").toString().trimmed().toLower();
            const QString password = body.value("password").toString();
            for (const QJsonValue& v : s.collection("", "users")) {
                const QJsonObject user = v.toObject();
                if (user.value("email").toString().toLower() != email) continue;
                // A wrong password ends the search and falls through to the same 401 as an unknown
                // e-mail, so the answer does not tell which of the two was wrong.
                if (!passwordMatches(user, password)) break;
                return signInAnswer(s, user.value("id").toString(), QString());
            }
            return Response::error(401, "Invalid e-mail or password");
        },
        true);

    // The signed-in user with the role, permissions and role name of the active shop.
    s.route("GET", "/auth/me", [](DevServer& s, const Request&, const Context& c) {
        return Response::json(publicUser(s, c.userId, c.orgId));
    });
}

ModuleRegistration _reg("auth", _register);

} // namespace

} // namespace kestrova::dev
