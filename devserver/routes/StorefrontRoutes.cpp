// The storefront's address and custom domains. An address (slug) is checked by rules: its form
// (lower-case letters, digits and single hyphens inside), its length (3 to 40), a reserved list,
// another shop holding it, and the shop's own. A custom domain starts pending, a check makes it
// active, or failed with the reason a test or the demo data put under "_verifyError"; only an
// active domain can be the primary one. Refusals come as {"message", "statusCode"}.
#include "DevServer.h"
#include "routes/Common.h"

#include <QRegularExpression>
#include <QSet>

namespace kestrova::dev {

namespace {

// Answers the shop's address and custom-domain requests from two stores: organization rows, kept
// under the empty shop id, and a domain collection per shop, named by this constant. Both address
// routes trim and lower-case the text and put it through _sfSlugReason, so the availability answer
// and the change follow one set of rules. Domain handlers edit a copy of a row, store it with
// s.put and answer through _sfPublicDomain. A domain must be added and then verified before it can
// be made primary.
const QString _sfRouteDomains = QStringLiteral("custom_domains");

// Built on the first call and shared afterwards. Names are compared exactly and stand in lower
// case, so the text must be lower-cased before it is looked up.
const QSet<QString>& _sfReservedSlugs() {
    static const QSet<QString> names{"admin",   "api",  "app",   "www",    "mail",     "help",
                                     "support", "shop", "store", "static", "kestrova", "login"};
    return names;
}

// The reason an address cannot be taken by `orgId`, or "ok".
QString _sfSlugReason(DevServer& s, const QString& orgId, const QString& slug) {
    // The first rule that fails gives the reason: "ab" or a missing text gives "length", while
    // "my--shop" passes here and then gives "format".
    if (slug.size() < 3 || slug.size() > 40) return "length";
    static const QRegularExpression shape(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    if (!shape.match(slug).hasMatch()) return "format";
    if (_sfReservedSlugs().contains(slug)) return "reserved";
    for (const QJsonValue& v : s.collection("", "organizations")) {
        const QJsonObject org = v.toObject();
        if (org.value("slug").toString() != slug) continue;
        // The shop that holds the address decides the reason. A shop asking for its own address
        // gets "current", unless that address is reserved, since the reserved list is consulted
        // earlier.
        return org.value("id").toString() == orgId ? "current" : "taken";
    }
    return "ok";
}

// A domain record as answered: the server's own keys (those starting with "_") left out.
QJsonObject _sfPublicDomain(const QJsonObject& row) {
    QJsonObject out;
    for (auto it = row.begin(); it != row.end(); ++it)
        if (!it.key().startsWith(u'_')) out.insert(it.key(), it.value());
    return out;
}

// Searches the domains of every shop, the asking one included, so pending and failed rows block a
// name too; only the status "removed" frees it. The comparison is exact and needs a lower-cased
// name.
bool _sfDomainTaken(DevServer& s, const QString& domain) {
    for (const QJsonValue& org : s.collection("", "organizations"))
        for (const QJsonValue& v : s.collection(org.toObject().value("id").toString(), _sfRouteDomains)) {
            const QJsonObject d = v.toObject();
            if (d.value("domain").toString() == domain && d.value("status").toString() != "removed")
                return true;
        }
    return false;
}

void _registerStorefront(DevServer& s) {
    s.route("GET", "/organizations/me/slug-availability",
            [](DevServer& s, const Request& r, const Context& c) {
                const QString candidate = r.query.value("candidate").trimmed().toLower();
                const QString reason = _sfSlugReason(s, c.orgId, candidate);
                // A shop's own address comes back as not available, with the reason "current"
                // telling it apart from one held by another shop.
                return Response::json(QJsonObject{{"available", reason == "ok"}, {"reason", reason}});
            });
    s.route("PATCH", "/organizations/me/slug", [](DevServer& s, const Request& r, const Context& c) {
        auto org = s.get("", "organizations", c.orgId);
        if (!org) return Response::error(404, "Organization not found");
        const QString slug = r.object().value("slug").toString().trimmed().toLower();
        const QString reason = _sfSlugReason(s, c.orgId, slug);
        if (reason == "length" || reason == "format")
            return Response::error(422, "slug must be 3 to 40 lower-case letters, digits or hyphens");
        if (reason == "taken") return Response::error(409, "This address is taken by another shop");
        if (reason == "reserved") return Response::error(409, "This address is reserved");
        // Only "ok" and "current" get this far, so sending the present address again succeeds and
        // leaves it as it was.
        org->insert("slug", slug);
        s.put("", "organizations", *org);
        return Response::json(*org);
    });

    s.route("GET", "/custom-domains", [](DevServer& s, const Request&, const Context& c) {
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, _sfRouteDomains))
            rows.append(_sfPublicDomain(v.toObject()));
        return Response::json(
            QJsonObject{{"data", rows},
                        {"dnsHelp", QJsonObject{{"cname", "shops.kestrova.app"}, {"a", "203.0.113.10"}}}});
    });
    s.route("POST", "/custom-domains", [](DevServer& s, const Request& r, const Context& c) {
        const QString domain = r.object().value("domain").toString().trimmed().toLower();
        // The lookahead limits the whole name to 4 to 253 characters. Each label before the last
        // has 1 to 63 characters with no hyphen at either end, and the last is 2 to 63 letters:
        // "a.co" passes, "localhost" fails for want of a dot.
        static const QRegularExpression host(
            QStringLiteral("^(?=.{4,253}$)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z]{2,63}$"));
        if (!host.match(domain).hasMatch()) return Response::error(422, "domain must be a host name");
        if (_sfDomainTaken(s, domain)) return Response::error(409, "This domain is already added");
        QJsonObject row{
            {"id", s.nextId("dom")}, {"domain", domain}, {"status", "pending"}, {"isPrimary", false}};
        return Response::json(_sfPublicDomain(s.insert(c.orgId, _sfRouteDomains, row)), 201);
    });
    s.route("POST", "/custom-domains/:id/verify", [](DevServer& s, const Request&, const Context& c) {
        auto row = s.get(c.orgId, _sfRouteDomains, c.params.value(0));
        if (!row) return Response::error(404, "Domain not found");
        // No lookup is made: the stored "_verifyError" alone decides, and a row without it reads
        // as empty and passes.
        const QString failure = row->value("_verifyError").toString();
        if (failure.isEmpty()) {
            row->insert("status", "active");
            // Clears the reason of an earlier failed check, so that an active domain does not show
            // it.
            row->remove("lastError");
        } else {
            row->insert("status", "failed");
            row->insert("lastError", failure);
        }
        s.put(c.orgId, _sfRouteDomains, *row);
        return Response::json(_sfPublicDomain(*row));
    });
    s.route("POST", "/custom-domains/:id/primary", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _sfRouteDomains, c.params.value(0));
        if (!row) return Response::error(404, "Domain not found");
        // A missing or non-boolean "enabled" reads as false and takes the primary mark away, which
        // is allowed in any status.
        const bool on = r.object().value("enabled").toBool();
        if (on && row->value("status").toString() != "active")
            return Response::error(409, "Only an active domain can be the primary one");
        // The mark is taken from the shop's other domains before this one gets it, to keep a
        // single primary domain. Rows without the mark are not rewritten.
        if (on)
            for (const QJsonValue& v : s.collection(c.orgId, _sfRouteDomains)) {
                QJsonObject other = v.toObject();
                if (other.value("id") == row->value("id") || other.value("isPrimary") != QJsonValue(true))
                    continue;
                other.insert("isPrimary", false);
                s.put(c.orgId, _sfRouteDomains, other);
            }
        row->insert("isPrimary", on);
        s.put(c.orgId, _sfRouteDomains, *row);
        return Response::json(_sfPublicDomain(*row));
    });
    s.route("DELETE", "/custom-domains/:id", [](DevServer& s, const Request&, const Context& c) {
        // Looked up first so that an unknown id, or a second delete of the same one, answers 404.
        if (!s.get(c.orgId, _sfRouteDomains, c.params.value(0)))
            return Response::error(404, "Domain not found");
        s.remove(c.orgId, _sfRouteDomains, c.params.value(0));
        return Response::json(QJsonObject{{"ok", true}});
    });
}

// Hands the register function over during static initialization; nothing else here calls it.
ModuleRegistration _storefrontRoutesReg("storefront", _registerStorefront);

} // namespace

} // namespace kestrova::dev
