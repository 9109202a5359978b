// The signed-in user's shops and account: the memberships, the switch of the active shop, the
// profile and the password.
#include "DevServer.h"
#include "routes/Common.h"

namespace kestrova::dev {

namespace {

// A membership stores only the shop's id, so the shop is looked up for each row and four of its
// fields are copied into "org". "isOwner" is worked out from the role, so the two cannot disagree.
QJsonObject _membershipRow(DevServer& s, const QJsonObject& m) {
    const QJsonObject org = organization(s, m.value("orgId").toString());
    return QJsonObject{{"orgId", m.value("orgId")},
                       {"role", m.value("role")},
                       {"isOwner", m.value("role").toString() == "owner"},
                       {"org", QJsonObject{{"id", org.value("id")}, {"name", org.value("name")}, {"slug", org.value("slug")},
                                           {"storeType", org.value("storeType")}}}};
}

// Another user already holds `value` under `key`.
bool _takenByOther(DevServer& s, const QString& userId, const QString& key, const QString& value) {
    // Users are read under the empty shop id because they belong to no single shop. Leaving out
    // the caller's own record lets them send back their unchanged email or phone. An empty value
    // matches nobody, and letter case is ignored, so "Anna" clashes with "anna".
    for (const QJsonValue& v : s.collection("", "users")) {
        const QJsonObject u = v.toObject();
        if (u.value("id").toString() != userId && !value.isEmpty() &&
            u.value(key).toString().compare(value, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void _register(DevServer& s) {
    s.route("GET", "/auth/me/memberships", [](DevServer& s, const Request&, const Context& c) {
        QJsonArray rows;
        for (const QJsonValue& v : s.collection("", "memberships")) {
            const QJsonObject m = v.toObject();
            if (m.value("userId").toString() == c.userId) rows.append(_membershipRow(s, m));
        }
        return Response::json(rows);
    });

    // Moves the caller's token to another of their shops and answers as a sign-in does, with a
    // fresh token for that shop.
    s.route("POST", "/auth/me/active-org", [](DevServer& s, const Request& r, const Context& c) {
        // Going through QVariant accepts an id sent as a number as well as one sent as text.
        const QString orgId = r.object().value("orgId").toVariant().toString();
        if (orgId.isEmpty()) return Response::error(400, "orgId is required");
        // Checked before the token is moved, so a refused request leaves the caller in the shop
        // they were in.
        if (membership(s, c.userId, orgId).isEmpty()) return Response::error(403, "You are not a member of this shop");
        s.setActiveOrg(r.bearer(), orgId);
        return signInAnswer(s, c.userId, orgId);
    });

    s.route("PATCH", "/users/me", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        auto user = s.get("", "users", c.userId);
        if (!user) return Response::error(404, "User not found");
        // The changes gather in this copy and are stored only at the end. When a good name comes
        // with an email already in use, the 409 leaves the name unchanged too.
        QJsonObject u = *user;
        if (body.contains("name")) {
            const QString name = body.value("name").toString().trimmed();
            // The length is taken after trimming, so " A " counts as one character and is refused.
            if (name.size() < 2) return Response::error(400, "name must be longer than or equal to 2 characters");
            u.insert("name", name);
        }
        if (body.contains("email")) {
            const QString email = body.value("email").toString().trimmed();
            if (_takenByOther(s, c.userId, "email", email)) return Response::error(409, "Email already in use");
            u.insert("email", email);
        }
        if (body.contains("phone")) {
            const QJsonValue phone = body.value("phone");
            if (phone.isString() && _takenByOther(s, c.userId, "phone", phone.toString()))
                return Response::error(409, "This phone is already registered");
            // An explicit null deletes the stored phone, while a body without "phone" leaves it
            // alone.
            if (phone.isNull()) u.remove("phone");
            else u.insert("phone", phone);
        }
        s.put("", "users", u);
        // publicUser is given ids rather than the edited copy, so the record has to be stored
        // before this call.
        return Response::json(publicUser(s, c.userId, c.orgId));
    });

    s.route("PATCH", "/users/me/password", [](DevServer& s, const Request& r, const Context& c) {
        const QString password = r.object().value("newPassword").toString();
        // The password is measured and stored untrimmed, so spaces at its ends count towards the
        // eight characters.
        if (password.size() < 8) return Response::error(400, "newPassword must be longer than or equal to 8 characters");
        auto user = s.get("", "users", c.userId);
        if (!user) return Response::error(404, "User not found");
        QJsonObject u = *user;
        u.insert("password", password);
        s.put("", "users", u);
        return Response::json(QJsonObject{{"ok", true}});
    });
}

// Nothing calls _register by name. This object hands it over when it is constructed during static
// initialization.
ModuleRegistration _reg("account", _register);

} // namespace

} // namespace kestrova::dev
