// Team invitations: a shop's open invitations (made, listed, revoked) and the invitee's side (the
// invitations addressed to the caller's e-mail or phone, accepted or declined by their token).
#include "DevServer.h"
#include "routes/Common.h"

#include <QDateTime>
#include <QRegularExpression>

namespace kestrova::dev {

namespace {

// Keeps team invitations in one collection for all shops: the shop's routes compare a row's orgId
// with the caller's shop, the invitee's routes match the caller's own e-mail or phone. An
// invitation starts as pending and can be listed or answered only while it is pending and not
// expired. Accepting or rejecting rewrites its status in place, while revoking removes the row.
// Ids, contacts and tokens are read as text whether the JSON holds strings or numbers, so both
// forms compare equal.
QString _text(const QJsonValue& v) { return v.isString() ? v.toString() : v.toVariant().toString(); }

// Lets phones match however they are punctuated: "+1 (555) 010" and "1555010" both give "1555010".
// A different prefix, such as 001 for +1, still makes a different number.
QString _digits(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\D"))); }

bool _pending(const QJsonObject& inv) {
    // A row without a status counts as pending.
    if (inv.value("status").toString("pending") != "pending") return false;
    const QDateTime expires = QDateTime::fromString(inv.value("expiresAt").toString(), Qt::ISODate);
    // A missing or unreadable expiry means the invitation does not expire. Expiry is worked out at
    // each reading and not written back, so an expired row still says "pending"; ask this function
    // rather than the field.
    return !expires.isValid() || expires > QDateTime::currentDateTimeUtc();
}

// Whether the invitation names the user by e-mail or phone.
bool _addressedTo(DevServer& s, const QJsonObject& inv, const QString& userId) {
    const auto user = s.get("", "users", userId);
    if (!user) return false;
    const QString email = _text(inv.value("email"));
    // The empty check matters: without it, an invitation by phone would match any user who has no
    // e-mail. The phone below is guarded the same way.
    if (!email.isEmpty() && email.compare(_text(user->value("email")), Qt::CaseInsensitive) == 0) return true;
    const QString phone = _digits(_text(inv.value("phone")));
    return !phone.isEmpty() && phone == _digits(_text(user->value("phone")));
}

// Gives the index rather than the row, because the callers replace the row in place. It does not
// look at status or addressee; the callers check both.
std::optional<qsizetype> _byToken(DevServer& s, const QString& token) {
    const QJsonArray& rows = s.collection("", "invitations");
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (_text(rows.at(i).toObject().value("token")) == token) return i;
    return std::nullopt;
}

void _register(DevServer& s) {
    s.route("GET", "/invitations", [](DevServer& s, const Request&, const Context& c) {
        QJsonArray out;
        for (const QJsonValue& v : s.collection("", "invitations")) {
            const QJsonObject inv = v.toObject();
            if (_text(inv.value("orgId")) == c.orgId && _pending(inv)) out.append(inv);
        }
        return Response::json(out);
    });

    // {"email"|"phone", "role"} -> the invitation with its "inviteUrl".
    s.route("POST", "/invitations", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString email = _text(body.value("email")).trimmed();
        const QString phone = _text(body.value("phone")).trimmed();
        const QString role = _text(body.value("role"));
        // The two are equal when both are empty or both are given, so exactly one contact passes.
        if (email.isEmpty() == phone.isEmpty()) return Response::error(400, "email or phone is required");
        if (!QStringList{"cashier", "manager", "admin", "warehouse"}.contains(role))
            return Response::error(400, "role must be one of cashier, manager, admin, warehouse");
        for (const QJsonValue& v : s.collection("", "invitations")) {
            const QJsonObject inv = v.toObject();
            // Only this shop's open invitations stand in the way. A contact whose invitation
            // expired or was rejected can be invited again, and another shop's invitation does not
            // count.
            if (_text(inv.value("orgId")) != c.orgId || !_pending(inv)) continue;
            if ((!email.isEmpty() && _text(inv.value("email")).compare(email, Qt::CaseInsensitive) == 0) ||
                (!phone.isEmpty() && _digits(_text(inv.value("phone"))) == _digits(phone)))
                return Response::error(409, "An invitation for this contact is already open");
        }
        const auto inviter = s.get("", "users", c.userId);
        const QString token = s.nextId("invtok") + "-" + QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
        // The contact that was not given is stored as null, which later reads as empty text and so
        // matches nobody. The invitation runs for seven days, counted in UTC.
        QJsonObject inv{{"token", token},
                        {"email", email.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(email)},
                        {"phone", phone.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(phone)},
                        {"role", role},
                        {"orgId", c.orgId},
                        {"orgName", organization(s, c.orgId).value("name")},
                        {"inviterName", inviter ? inviter->value("name") : QJsonValue(QJsonValue::Null)},
                        {"expiresAt", QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODateWithMs)},
                        {"status", "pending"}};
        inv = s.insert("", "invitations", inv);
        // The link goes into a copy made after the insert, so it is part of this answer but not of
        // the stored row.
        QJsonObject answer = inv;
        answer.insert("inviteUrl", "https://kestrova.app/invite/" + token);
        return Response::json(answer, 201);
    });

    s.route("DELETE", "/invitations/:id", [](DevServer& s, const Request&, const Context& c) {
        const auto inv = s.get("", "invitations", c.params.value(0));
        // The collection spans all shops, so the id alone is not enough; another shop's invitation
        // is answered like a missing one.
        if (!inv || _text(inv->value("orgId")) != c.orgId) return Response::error(404, "Invitation not found");
        s.remove("", "invitations", c.params.value(0));
        return Response::json(QJsonObject{{"ok", true}});
    });

    s.route("GET", "/invitations/mine", [](DevServer& s, const Request&, const Context& c) {
        QJsonArray out;
        for (const QJsonValue& v : s.collection("", "invitations")) {
            const QJsonObject inv = v.toObject();
            // No test of the shop here: the caller sees invitations from every shop that invited
            // them.
            if (_pending(inv) && _addressedTo(s, inv, c.userId)) out.append(inv);
        }
        return Response::json(out);
    });

    // Makes the caller a member of the inviting shop with the invitation's role.
    s.route("POST", "/invitations/:token/accept", [](DevServer& s, const Request&, const Context& c) {
        const auto at = _byToken(s, c.params.value(0));
        if (!at) return Response::error(404, "Invitation not found");
        QJsonArray& rows = s.collection("", "invitations");
        // The index stays right because nothing between the search and the replace adds or removes
        // invitations.
        QJsonObject inv = rows.at(*at).toObject();
        // The token alone does not admit anyone: the caller must also be the person addressed.
        // Expired, already answered and other people's invitations all give the same 404, so
        // accepting twice fails the second time.
        if (!_pending(inv) || !_addressedTo(s, inv, c.userId)) return Response::error(404, "Invitation not found");
        const QString orgId = _text(inv.value("orgId"));
        // Someone who already belongs to the shop gets no second membership row, and the existing
        // one is left as it is.
        if (membership(s, c.userId, orgId).isEmpty())
            s.collection("", "memberships").append(QJsonObject{{"userId", c.userId}, {"orgId", orgId}, {"role", inv.value("role")}});
        inv.insert("status", "accepted");
        rows.replace(*at, inv);
        return Response::json(QJsonObject{{"orgId", orgId}, {"role", inv.value("role")}});
    });

    s.route("POST", "/invitations/:token/reject", [](DevServer& s, const Request&, const Context& c) {
        const auto at = _byToken(s, c.params.value(0));
        if (!at) return Response::error(404, "Invitation not found");
        QJsonArray& rows = s.collection("", "invitations");
        QJsonObject inv = rows.at(*at).toObject();
        if (!_pending(inv) || !_addressedTo(s, inv, c.userId)) return Response::error(404, "Invitation not found");
        // The row stays with its new status. It is no longer pending, so it leaves both lists and
        // no longer blocks a new invitation to the same contact.
        inv.insert("status", "rejected");
        rows.replace(*at, inv);
        return Response::json(QJsonObject{{"ok", true}});
    });
}

ModuleRegistration _reg("invitations", _register);

} // namespace

} // namespace kestrova::dev
