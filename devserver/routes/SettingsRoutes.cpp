// The shop's settings: its payment methods, the shop record's writes (till switches kept in its
// "settings", where the store's sync reads them; the storefront's keys at the top level), the logo
// and the storefront's link-preview image with their bytes served back, and the deletion of the
// whole shop by its owner.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

#include <QSet>

#include <cmath>
#include <optional>

namespace kestrova::dev {

namespace {

// Edits payment methods, the shop record and its images, and deletes a shop. Payment methods live
// in the shop's own collection, while shop records, memberships and image bytes live in
// collections shared by all shops, addressed with an empty organization id. The edits follow one
// pattern: fetch the row, refuse bad input, change the row, then put it back. An upload stores its
// bytes under a generated name and writes the matching address into the shop record; the public
// image route later finds the bytes by that name.
const QString _settingsMethods = QStringLiteral("payment-methods");
const QString _settingsLogos = QStringLiteral("logo-files");

// Written at the top level of PATCH "/organizations/me", kept in the record's "settings".
const QSet<QString>& _settingsTillFlags() {
    static const QSet<QString> keys{"posShowHold", "posAllowNegativeStock", "shiftsEnabled"};
    return keys;
}

// An absent name passes, so a PATCH may leave it out. A name that is present but blank, null or
// not a string counts as empty, because toString() gives "" for non-strings.
bool _settingsEmptyName(const QJsonObject& body) {
    return body.contains("name") && body.value("name").toString().trimmed().isEmpty();
}

// Walks every payment of every sale and stops at the first match. A sale without a payments array
// adds nothing to the search.
bool _settingsUsedBySale(DevServer& s, const QString& orgId, const QString& methodId) {
    for (const QJsonValue& sale : s.collection(orgId, "sales"))
        for (const QJsonValue& p : sale.toObject().value("payments").toArray())
            if (idText(p.toObject().value("paymentMethodId")) == methodId) return true;
    return false;
}

// The AI features' keys of the shop record: switches are booleans, free uses whole numbers from
// 0 to 100000.
std::optional<Response> _settingsAiRefusal(const QJsonObject& body) {
    // Absent keys pass; a key sent as null does not, since null is not a boolean. The first bad
    // key decides the answer, and nullopt means the body may go on.
    for (const char* key : {"tryonEnabled", "tryonAllowTopup", "bouquetGeneratorEnabled", "bouquetAllowTopup"})
        if (body.contains(key) && !body.value(key).isBool())
            return Response::error(422, QStringLiteral("%1 must be a boolean").arg(key));
    for (const char* key : {"tryonFreePerCustomer", "bouquetFreePerCustomer"}) {
        if (!body.contains(key)) continue;
        const QJsonValue v = body.value(key);
        const double n = v.toDouble(-1);
        // A fraction differs from its floor: 2.5 against 2 is refused. Both 0 and 100000 are
        // accepted, 100001 is not.
        if (!v.isDouble() || n != std::floor(n) || n < 0 || n > 100000)
            return Response::error(422, QStringLiteral("%1 must be a whole number from 0 to 100000").arg(key));
    }
    return std::nullopt;
}

// The part named "file" of a multipart/form-data body: its file name and bytes.
std::optional<std::pair<QString, QByteArray>> _settingsFilePart(const Request& r) {
    const QByteArray type = r.header("content-type");
    const qsizetype b = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || b < 0) return std::nullopt;
    QByteArray boundary = type.mid(b + 9).trimmed();
    // The value may be quoted: "abc" with its quotes has 5 characters, so 3 are taken from index
    // 1, leaving abc.
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // pos now stands just past a delimiter. Two more dashes there mark the end of the whole
        // body, so no further part follows.
        if (r.body.mid(pos, 2) == "--") break;
        const qsizetype headEnd = r.body.indexOf("\r\n\r\n", pos);
        const qsizetype next = r.body.indexOf("\r\n" + delimiter, pos);
        // A part needs a blank line after its headers and a delimiter after its content, in that
        // order. Otherwise the search ends and the caller gets no file.
        if (headEnd < 0 || next < 0 || headEnd > next) break;
        const QByteArray head = r.body.mid(pos, headEnd - pos);
        if (head.contains("name=\"file\"")) {
            QString name;
            const qsizetype at = head.indexOf("filename=\"");
            if (at >= 0) {
                // Skips the 10 characters of filename=" so that the name runs up to the closing
                // quote.
                const qsizetype from = at + 10;
                name = QString::fromUtf8(head.mid(from, head.indexOf('"', from) - from));
            }
            // The content starts after the 4 bytes of the blank line and stops before the line
            // break that belongs to the next delimiter. With headEnd 60 and next 1064, it is the
            // 1000 bytes from 64 on.
            return std::pair{name, r.body.mid(headEnd + 4, next - headEnd - 4)};
        }
        // Steps over the line break only, so pos is at a delimiter again, as the top of the loop
        // expects.
        pos = next + 2;
    }
    return std::nullopt;
}

void _registerSettingsRoutes(DevServer& s) {
    // ---- payment methods ----
    s.route("POST", "/payment-methods", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        if (body.value("name").toString().trimmed().isEmpty())
            return Response::error(422, "name must not be empty");
        // A type that is missing, empty or not a string becomes "cash", and a method is active
        // unless the body says otherwise.
        QJsonObject row{
            {"id", s.nextId("pm")},
            {"name", body.value("name").toString().trimmed()},
            {"type", body.value("type").toString().isEmpty() ? QStringLiteral("cash") : body.value("type")},
            {"isActive", body.contains("isActive") ? body.value("isActive") : QJsonValue(true)}};
        return Response::json(s.insert(c.orgId, _settingsMethods, row), 201);
    });
    s.route("PATCH", "/payment-methods/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _settingsMethods, c.params.value(0));
        if (!row) return Response::error(404, "Payment method not found");
        const QJsonObject body = r.object();
        if (_settingsEmptyName(body)) return Response::error(422, "name must not be empty");
        if (body.contains("name")) row->insert("name", body.value("name").toString().trimmed());
        for (const char* key : {"type", "isActive"})
            if (body.contains(key)) row->insert(key, body.value(key));
        s.put(c.orgId, _settingsMethods, *row);
        return Response::json(*row);
    });
    s.route("DELETE", "/payment-methods/:id", [](DevServer& s, const Request&, const Context& c) {
        const QString id = c.params.value(0);
        if (!s.get(c.orgId, _settingsMethods, id)) return Response::error(404, "Payment method not found");
        // Sales refer to the method by its id, so one that is in use stays and the answer is 409.
        if (_settingsUsedBySale(s, c.orgId, id))
            return Response::error(409, "The payment method is used by sales");
        s.remove(c.orgId, _settingsMethods, id);
        return Response::json(QJsonObject{{"ok", true}});
    });

    // ---- the shop record ----
    s.route("PATCH", "/organizations/me", [](DevServer& s, const Request& r, const Context& c) {
        auto org = s.get("", "organizations", c.orgId);
        if (!org) return Response::error(404, "Organization not found");
        const QJsonValue parsed = r.json();
        if (!parsed.isObject()) return Response::error(400, "A JSON object is required");
        const QJsonObject body = parsed.toObject();
        if (_settingsEmptyName(body)) return Response::error(422, "name must not be empty");
        if (const auto refusal = _settingsAiRefusal(body)) return *refusal;
        // Changes gather in this object, which starts from the stored settings, so switches that
        // were not sent keep their values.
        QJsonObject settings = org->value("settings").toObject();
        for (auto it = body.begin(); it != body.end(); ++it) {
            const QString key = it.key();
            // The record is looked up by its id, so a body cannot change it.
            if (key == "id") continue;
            if (_settingsTillFlags().contains(key)) {
                settings.insert(key, it.value());
            } else if (key == "settings" && it.value().isObject()) {
                const QJsonObject more = it.value().toObject();
                for (auto m = more.begin(); m != more.end(); ++m)
                    settings.insert(m.key(), m.value());
            } else if (key == "name") {
                org->insert(key, it.value().toString().trimmed());
            } else {
                org->insert(key, it.value());
                // The currency is kept under two keys. QJsonObject iterates in key order, so when
                // both are sent, defaultCurrency comes after currency and wins.
                if (key == "defaultCurrency") org->insert("currency", it.value());
            }
        }
        // Must follow the loop: a "settings" that was not an object went to the top level there,
        // and this overwrites it with the merged one.
        org->insert("settings", settings);
        s.put("", "organizations", *org);
        return Response::json(*org);
    });
    // The logo and the storefront's link-preview image: uploaded as one file part, served back
    // at the address answered, and removed.
    for (const std::pair<QString, QString>& image : {std::pair<QString, QString>{"logo", "logoUrl"},
                                                     std::pair<QString, QString>{"og-image", "publicOgImageUrl"}}) {
        const QString segment = image.first;
        // Copied into the handlers by value, because they run long after this loop and its list
        // are gone.
        const QString key = image.second;
        s.route("POST", "/organizations/me/" + segment, [key](DevServer& s, const Request& r, const Context& c) {
            auto org = s.get("", "organizations", c.orgId);
            if (!org) return Response::error(404, "Organization not found");
            const auto file = _settingsFilePart(r);
            if (!file || file->second.isEmpty()) return Response::error(400, "file is required");
            // "Shop.PNG" gives png. For "logo", which has no dot, section() returns the whole
            // name, so ext equals it and jpg is used below; "logo." gives an empty ext and jpg
            // too.
            const QString ext = file->first.section('.', -1).toLower();
            const QString name =
                c.orgId + "-" + s.nextId("logo") + "." + (ext.isEmpty() || ext == file->first ? "jpg" : ext);
            // JSON has no type for raw bytes, hence base64, which the GET route decodes. The
            // generated name serves as the row's id and as the last part of the address.
            s.insert("", _settingsLogos,
                     QJsonObject{{"id", name}, {"b64", QString::fromLatin1(file->second.toBase64())}});
            const QString url = QStringLiteral("/api/v1/uploads/logos/") + name;
            org->insert(key, url);
            s.put("", "organizations", *org);
            return Response::json(QJsonObject{{key, url}}, 201);
        });
        s.route("DELETE", "/organizations/me/" + segment, [key](DevServer& s, const Request&, const Context& c) {
            auto org = s.get("", "organizations", c.orgId);
            if (!org) return Response::error(404, "Organization not found");
            // The key stays in the record as null rather than disappearing.
            org->insert(key, QJsonValue::Null);
            s.put("", "organizations", *org);
            return Response::json(QJsonObject{{"ok", true}});
        });
    }
    // The uploaded logos, for the image loaders (which send no token).
    s.route(
        "GET", "/uploads/logos/:name",
        [](DevServer& s, const Request&, const Context& c) {
            const auto row = s.get("", _settingsLogos, c.params.value(0));
            if (!row) return Response::error(404, "Not found");
            const QString name = c.params.value(0).toLower();
            // The type comes from the name's ending, not from the bytes; any ending but .png and
            // .webp is sent as JPEG. Lowercasing serves this test alone, as the lookup used the
            // name as given.
            const QByteArray mime = name.endsWith(".png")    ? "image/png"
                                    : name.endsWith(".webp") ? "image/webp"
                                                             : "image/jpeg";
            return Response::raw(QByteArray::fromBase64(row->value("b64").toString().toLatin1()), mime);
        },
        true);
    s.route("DELETE", "/organizations/me", [](DevServer& s, const Request&, const Context& c) {
        // Has to come before the removals, since the role is read from the memberships deleted
        // below. A caller without a role gets 403.
        if (membership(s, c.userId, c.orgId).value("role").toString() != "owner")
            return Response::error(403, "Only the owner can delete the shop");
        s.remove("", "organizations", c.orgId);
        QJsonArray& members = s.collection("", "memberships");
        // Runs backwards because removeAt shifts later items down: going forward, removing item 1
        // would move item 2 into its place and the next step would skip it.
        for (qsizetype i = members.size() - 1; i >= 0; --i)
            if (members.at(i).toObject().value("orgId").toString() == c.orgId) members.removeAt(i);
        // The session of the shop is over: the caller's next request is refused.
        s.revokeToken(c.token);
        return Response::json(QJsonObject{{"ok", true}});
    });
}

// Constructed during static initialization, which hands over the function that adds these routes.
ModuleRegistration _settingsRoutesReg("settings", _registerSettingsRoutes);

} // namespace

} // namespace kestrova::dev
