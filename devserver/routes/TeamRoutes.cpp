// Who works where: the shop's custom roles (each with the count of members holding it), its
// team (members are memberships of the shop, with their role, custom role and points of sale) and
// the writes of its locations. A member made here gets a password kept only as a hash.
//
// Refusals are the service's error body: a password under 8 characters or an e-mail without "@"
// 422, an e-mail already in the shop 409, the owner's role changed or the owner deleted 403.
#include "DevServer.h"
#include "routes/Common.h"

#include <QSet>

namespace kestrova::dev {

namespace {

const QString _teamRoles = QStringLiteral("roles");
const QString _teamLocations = QStringLiteral("locations");

// "owner" is left out on purpose of the check in _teamAssign: a member write naming it is refused
// with 422, so these routes cannot make a second owner.
const QStringList& _teamFixedRoles() {
    static const QStringList roles{"admin", "manager", "cashier", "warehouse"};
    return roles;
}

// The closed list a custom role may draw from; a role write holding one name outside it is refused
// as a whole.
const QStringList& _teamPermissions() {
    static const QStringList names{
        "pos",       "orders",   "sales",  "products",  "bouquets",  "inventory", "stocktakes", "purchases",
        "suppliers", "expenses", "shifts", "customers", "inquiries", "analytics", "reports",    "settings"};
    return names;
}

// Ids compare as text whether JSON holds them as a string or a number: 7 and "7" both give "7".
// Null, a missing field, a list or an object gives an empty text.
QString _teamText(const QJsonValue& v) {
    return v.isString() ? v.toString() : v.toVariant().toString();
}

// The index of the user's membership of the shop in the global list, or -1.
qsizetype _teamMembershipAt(DevServer& s, const QString& userId, const QString& orgId) {
    // The list holds the memberships of every shop, so user and shop must both match. The index is
    // good only until a row is added or removed.
    const QJsonArray& rows = s.collection("", "memberships");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject m = rows.at(i).toObject();
        if (_teamText(m.value("userId")) == userId && _teamText(m.value("orgId")) == orgId) return i;
    }
    return -1;
}

// The member as the team list shows it.
QJsonObject _teamMember(DevServer& s, const QJsonObject& m, const QString& orgId) {
    QJsonObject u = publicUser(s, _teamText(m.value("userId")), orgId);
    u.insert("isOwner", m.value("role").toString() == u"owner");
    // Inserting an undefined value would drop the key from the object, so a member without a
    // custom role gets an explicit null.
    u.insert("customRoleId",
             m.contains("customRoleId") ? m.value("customRoleId") : QJsonValue(QJsonValue::Null));
    QJsonArray locations = m.value("locationIds").toArray();
    // A membership with just a single locationId is shown as a one-element list: "loc1" becomes
    // ["loc1"]. Once locationIds is present it wins, even when empty.
    if (!m.contains("locationIds") && m.contains("locationId")) locations.append(m.value("locationId"));
    u.insert("locationIds", locations);
    return u;
}

// Counted from the memberships on each call rather than stored, so no write has to keep a counter
// in step.
int _teamMembersOf(DevServer& s, const QString& orgId, const QString& roleId) {
    int n = 0;
    for (const QJsonValue& v : s.collection("", "memberships")) {
        const QJsonObject m = v.toObject();
        if (_teamText(m.value("orgId")) == orgId && _teamText(m.value("customRoleId")) == roleId) ++n;
    }
    return n;
}

// The role comes in by value, so the count lands in the answer and not in the stored role.
QJsonObject _teamRoleOut(DevServer& s, const QString& orgId, QJsonObject role) {
    role.insert("members", _teamMembersOf(s, orgId, _teamText(role.value("id"))));
    return role;
}

// {"name", "permissions"} of a role write, or the refusal.
std::optional<Response> _teamRoleBody(const QJsonObject& body, QJsonObject& role, bool creating) {
    // A new role must give both fields; a change may leave either out, and an absent one keeps its
    // stored value. The name may already be in `role` when the permissions are refused, so callers
    // store nothing after a refusal.
    if (creating || body.contains("name")) {
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        role.insert("name", name);
    }
    if (creating || body.contains("permissions")) {
        const QJsonValue perms = body.value("permissions");
        if (!perms.isArray() || perms.toArray().isEmpty())
            return Response::error(422, "permissions must hold at least one permission");
        // An entry that is not a string reads as empty here and is refused; the message still
        // shows a number as its text.
        for (const QJsonValue& p : perms.toArray())
            if (!_teamPermissions().contains(p.toString()))
                return Response::error(422, "Unknown permission: " + _teamText(p));
        // The given list replaces the old one, with no merging.
        role.insert("permissions", perms);
    }
    return std::nullopt;
}

// A membership's role fields from a member write (role, customRoleId, locationIds), or the refusal.
std::optional<Response> _teamAssign(DevServer& s, const QString& orgId, const QJsonObject& body,
                                    QJsonObject& m) {
    // An absent key leaves the membership as it was, which is how a new member keeps the "cashier"
    // set by the caller. The fields are written to `m` as they pass, so after a refusal the caller
    // must discard it.
    if (body.contains("role")) {
        const QString role = body.value("role").toString();
        if (!_teamFixedRoles().contains(role))
            return Response::error(422, "role must be one of admin, manager, cashier, warehouse");
        m.insert("role", role);
    }
    if (body.contains("customRoleId")) {
        const QJsonValue id = body.value("customRoleId");
        // Null takes the custom role away together with the permissions and name copied from it;
        // the fixed role stays.
        if (id.isNull()) {
            m.remove("customRoleId");
            m.remove("permissions");
            m.remove("roleName");
        } else {
            // The lookup is within this shop, so the id of another shop's role counts as unknown.
            const auto role = s.get(orgId, _teamRoles, _teamText(id));
            if (!role) return Response::error(422, "Unknown role");
            // The id is taken from the stored role, not from the request, so it keeps the stored
            // type even if the request sent a number for a text id.
            m.insert("customRoleId", role->value("id"));
            // The signed-in member's permissions follow the custom role.
            m.insert("permissions", role->value("permissions"));
            // This name and the permissions are copies; PATCH /roles/:id has to refresh them when
            // the role changes.
            m.insert("roleName", role->value("name"));
        }
    }
    if (body.contains("locationIds")) {
        // An empty list is accepted and clears the member's locations, while null is refused. Each
        // id must be a location of this shop.
        const QJsonValue ids = body.value("locationIds");
        if (!ids.isArray()) return Response::error(422, "locationIds must be a list");
        for (const QJsonValue& id : ids.toArray())
            if (!s.get(orgId, _teamLocations, _teamText(id))) return Response::error(422, "Unknown location");
        m.insert("locationIds", ids);
    }
    return std::nullopt;
}

// The fields of a location write: texts trimmed, the name required.
std::optional<Response> _teamLocationBody(const QJsonObject& body, QJsonObject& row, bool creating) {
    if (creating || body.contains("name")) {
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        row.insert("name", name);
    }
    // An absent key keeps its value; an empty text clears it, and a value that is not a string is
    // stored as empty.
    for (const char* key : {"address", "city", "phone"})
        if (body.contains(key)) row.insert(key, body.value(key).toString().trimmed());
    if (body.contains("isActive")) {
        if (!body.value("isActive").isBool()) return Response::error(422, "isActive must be a boolean");
        // Whether this is the main location is read from the row, since isDefault is not taken
        // from the request. Sending isActive true for it passes.
        if (row.value("isDefault") == QJsonValue(true) && !body.value("isActive").toBool())
            return Response::error(422, "The main location cannot be switched off");
        row.insert("isActive", body.value("isActive"));
    }
    return std::nullopt;
}

// Handlers share one pattern: find the row within the caller's shop, check the request on a
// working object, then write. Users and memberships live in global lists under the empty shop id,
// so those handlers compare orgId themselves.
void _registerTeamRoutes(DevServer& s) {
    // ---- roles ----
    s.route("GET", "/roles", [](DevServer& s, const Request& r, const Context& c) {
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, _teamRoles))
            rows.append(_teamRoleOut(s, c.orgId, v.toObject()));
        return paged(r, rows);
    });
    s.route("POST", "/roles", [](DevServer& s, const Request& r, const Context& c) {
        // The id is set here and _teamRoleBody copies just the name and permissions, so an id in
        // the request has no effect.
        QJsonObject role{{"id", s.nextId("role")}};
        if (auto refused = _teamRoleBody(r.object(), role, true)) return *refused;
        return Response::json(_teamRoleOut(s, c.orgId, s.insert(c.orgId, _teamRoles, role)), 201);
    });
    s.route("PATCH", "/roles/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto role = s.get(c.orgId, _teamRoles, c.params.value(0));
        if (!role) return Response::error(404, "Role not found");
        if (auto refused = _teamRoleBody(r.object(), *role, false)) return *refused;
        s.put(c.orgId, _teamRoles, *role);
        // Members carry copies of the role's permissions and name, so each holder is updated once
        // the role is stored; otherwise they would keep the old rights.
        QJsonArray& members = s.collection("", "memberships");
        for (qsizetype i = 0; i < members.size(); ++i) {
            // This is a copy of the row; without the replace below, the changes would be lost.
            QJsonObject m = members.at(i).toObject();
            if (_teamText(m.value("orgId")) != c.orgId ||
                _teamText(m.value("customRoleId")) != c.params.value(0))
                continue;
            m.insert("permissions", role->value("permissions"));
            m.insert("roleName", role->value("name"));
            members.replace(i, m);
        }
        return Response::json(_teamRoleOut(s, c.orgId, *role));
    });
    s.route("DELETE", "/roles/:id", [](DevServer& s, const Request&, const Context& c) {
        if (!s.get(c.orgId, _teamRoles, c.params.value(0))) return Response::error(404, "Role not found");
        s.remove(c.orgId, _teamRoles, c.params.value(0));
        // Its members keep their built-in role.
        QJsonArray& members = s.collection("", "memberships");
        // The fields removed are the same three that a null customRoleId clears in _teamAssign.
        // Rows are edited but not deleted, so the index stays right throughout.
        for (qsizetype i = 0; i < members.size(); ++i) {
            QJsonObject m = members.at(i).toObject();
            if (_teamText(m.value("orgId")) != c.orgId ||
                _teamText(m.value("customRoleId")) != c.params.value(0))
                continue;
            for (const char* key : {"customRoleId", "permissions", "roleName"})
                m.remove(key);
            members.replace(i, m);
        }
        return Response::json(QJsonObject{{"ok", true}});
    });

    // ---- the team ----
    s.route("GET", "/users", [](DevServer& s, const Request& r, const Context& c) {
        // Public records: passwords stay on the server.
        QJsonArray team;
        for (const QJsonValue& v : s.collection("", "memberships")) {
            const QJsonObject m = v.toObject();
            if (_teamText(m.value("orgId")) == c.orgId) team.append(_teamMember(s, m, c.orgId));
        }
        return paged(r, team);
    });
    s.route("POST", "/users", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString name = body.value("name").toString().trimmed();
        const QString email = body.value("email").toString().trimmed().toLower();
        const QString password = body.value("password").toString();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        // One "@" with text on both sides and no space: "a@b" passes, "@b" has it at 0, "a@" has
        // it last, and a text without one gives -1.
        const qsizetype at = email.indexOf(u'@');
        if (at <= 0 || at == email.size() - 1 || email.count(u'@') != 1 || email.contains(u' '))
            return Response::error(422, "email must be an email");
        // Counts code points rather than UTF-16 units, so four emoji count as 4, not 8. The
        // password is not trimmed, so its spaces count.
        if (password.toUcs4().size() < 8)
            return Response::error(422, "password must be longer than or equal to 8 characters");
        // Accounts are shared by all shops, so an address used elsewhere is refused too, just with
        // another message. Both sides are lowered, making "Ann@x" and "ann@x" the same.
        for (const QJsonValue& v : s.collection("", "users")) {
            const QJsonObject u = v.toObject();
            if (u.value("email").toString().toLower() != email) continue;
            if (_teamMembershipAt(s, _teamText(u.value("id")), c.orgId) >= 0)
                return Response::error(409, "A member with this e-mail is already in the shop");
            return Response::error(409, "This e-mail is already registered");
        }
        // The shop comes from the caller's context, not from the request.
        QJsonObject m{{"orgId", c.orgId}, {"role", "cashier"}};
        // Checked before the account is made, so a bad role or location leaves no user without a
        // membership.
        if (auto refused = _teamAssign(s, c.orgId, body, m)) return *refused;
        QJsonObject user{{"id", s.nextId("u")}, {"name", name}, {"email", email}};
        const QString phone = body.value("phone").toString().trimmed();
        user.insert("phone", phone.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(phone));
        // Done before the insert, so the stored row has the hash from the start.
        setPasswordHash(user, password);
        user = s.insert("", "users", user);
        // The membership needs the new account's id, so it is added last.
        m.insert("userId", user.value("id"));
        s.collection("", "memberships").append(m);
        return Response::json(_teamMember(s, m, c.orgId), 201);
    });
    s.route("PATCH", "/users/:id", [](DevServer& s, const Request& r, const Context& c) {
        const QString id = c.params.value(0);
        const qsizetype at = _teamMembershipAt(s, id, c.orgId);
        auto user = s.get("", "users", id);
        // Someone who belongs to another shop gets the same 404 as an unknown id.
        if (at < 0 || !user) return Response::error(404, "User not found");
        const QJsonObject body = r.object();
        QJsonObject m = s.collection("", "memberships").at(at).toObject();
        // The mere presence of one of these keys is refused, even with an unchanged value; the
        // owner's name and phone can still be edited.
        if (m.value("role").toString() == u"owner" &&
            (body.contains("role") || body.contains("customRoleId") || body.contains("locationIds")))
            return Response::error(403, "The owner's role and locations cannot be changed");
        if (body.contains("name")) {
            const QString name = body.value("name").toString().trimmed();
            if (name.isEmpty()) return Response::error(422, "name must not be empty");
            user->insert("name", name);
        }
        if (auto refused = _teamAssign(s, c.orgId, body, m)) return *refused;
        if (body.contains("phone")) {
            const QJsonValue phone = body.value("phone");
            // Null, blank text and values that are not strings are all stored as null, matching
            // what a new member without a phone gets.
            if (phone.isNull() || phone.toString().trimmed().isEmpty())
                user->insert("phone", QJsonValue::Null);
            else
                user->insert("phone", phone.toString().trimmed());
        }
        // Both writes come after the last refusal. The index found at the top still holds, because
        // nothing in between adds or removes a membership.
        s.put("", "users", *user);
        s.collection("", "memberships").replace(at, m);
        return Response::json(_teamMember(s, m, c.orgId));
    });
    s.route("DELETE", "/users/:id", [](DevServer& s, const Request&, const Context& c) {
        const QString id = c.params.value(0);
        const qsizetype at = _teamMembershipAt(s, id, c.orgId);
        if (at < 0) return Response::error(404, "User not found");
        // Checked before the own-account rule, so owners deleting themselves get this message.
        if (s.collection("", "memberships").at(at).toObject().value("role").toString() == u"owner")
            return Response::error(403, "The owner cannot be removed");
        if (id == c.userId) return Response::error(403, "You cannot remove your own account");
        // The account stays; only its place in this shop goes.
        s.collection("", "memberships").removeAt(at);
        return Response::json(QJsonObject{{"ok", true}});
    });

    // ---- locations (read with the till's data) ----
    s.route("POST", "/locations", [](DevServer& s, const Request& r, const Context& c) {
        // These defaults fill what the request leaves out. isDefault and isOnline are not read
        // from it, so a location made here starts as neither.
        QJsonObject row{{"id", s.nextId("loc")}, {"address", ""},      {"city", ""},       {"phone", ""},
                        {"isActive", true},      {"isDefault", false}, {"isOnline", false}};
        if (auto refused = _teamLocationBody(r.object(), row, true)) return *refused;
        return Response::json(s.insert(c.orgId, _teamLocations, row), 201);
    });
    s.route("PATCH", "/locations/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _teamLocations, c.params.value(0));
        if (!row) return Response::error(404, "Location not found");
        if (auto refused = _teamLocationBody(r.object(), *row, false)) return *refused;
        s.put(c.orgId, _teamLocations, *row);
        return Response::json(*row);
    });
}

// The register function is not called by name in this module; this static object hands it over
// under the name "team".
ModuleRegistration _teamRoutesReg("team", _registerTeamRoutes);

} // namespace

} // namespace kestrova::dev
