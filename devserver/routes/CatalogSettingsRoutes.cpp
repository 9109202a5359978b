// Writes of the catalog settings: categories (with their photo), brands and couriers (with the
// courier's link token). The lists themselves are read through the warm-up's whole-list routes.
// A courier's PIN is kept apart from its row, so that no list ever answers it.
#include "DevServer.h"
#include "routes/StoreRoutes.h"

#include <QRandomGenerator>

namespace kestrova::dev {

namespace {

const QString _categories = QStringLiteral("categories");
const QString _brands = QStringLiteral("brands");
const QString _couriers = QStringLiteral("couriers");
// A PIN row carries the same id as its courier. The courier routes depend on this to replace or
// delete a PIN without searching for it.
const QString _pins = QStringLiteral("courier_pins");

// Writes a random 64-bit number as hex, padded on the left with zeros because small numbers print
// shorter: 255 becomes "00000000000000ff". Every token is therefore exactly 16 characters long.
QString _token() {
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
}

// The PIN must arrive as a JSON string. toString() gives an empty string for a number, so 1234
// without quotes fails the length test, while "0042" passes and keeps its leading zeros.
bool _isPin(const QJsonValue& v) {
    const QString pin = v.toString();
    if (pin.size() != 4) return false;
    // Comparing against '0' to '9' admits ASCII digits only; QChar::isDigit would also accept the
    // digits of other scripts.
    for (const QChar ch : pin)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

// Another category of the shop already has this name (any case).
bool _nameTaken(DevServer& s, const QString& orgId, const QString& name, const QString& except) {
    // The row whose id equals except is skipped, so a category can be saved again under its own
    // name or with only the case changed. A new category has no id yet and passes an empty except.
    for (const QJsonValue& v : s.collection(orgId, _categories)) {
        const QJsonObject row = v.toObject();
        if (row.value("id").toString() != except &&
            row.value("name").toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The row's fields that a write may set, taken from the body.
void _apply(QJsonObject& row, const QJsonObject& body, const QStringList& fields) {
    // A key missing from the body leaves the row's value as it was, whereas a key sent as null is
    // stored as null. Keys of the body outside the given list are ignored, which keeps a request
    // from setting server-owned fields such as id.
    for (const QString& f : fields)
        if (body.contains(f)) row.insert(f, body.value(f));
}

// Shared by create and update. The fields id, imageUrl and createdAt are left out because the
// routes set them themselves; adding one here would let the body overwrite it on update.
const QStringList _categoryFields{"name", "slug", "description", "parentId", "color", "showOnStorefront"};

// Each handler works within c.orgId and finishes its checks before its first write, so a refused
// request leaves the stored rows unchanged. The lambdas capture nothing: the server comes in as a
// parameter, and the names and helpers they use are at namespace scope.
void _register(DevServer& s) {
    // ---- categories ----
    s.route("POST", "/categories", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        if (_nameTaken(s, c.orgId, name, {})) return Response::error(409, "Category already exists");
        QJsonObject row;
        _apply(row, body, _categoryFields);
        // Must come after _apply, which has just copied the name as it was sent; this puts the
        // trimmed one in its place, so "  Tea " is stored as "Tea".
        row.insert("name", name);
        row.insert("id", s.nextId("cat"));
        // The default applies only when the body left the key out. An explicit false, already
        // copied by _apply, stays.
        if (!row.contains("showOnStorefront")) row.insert("showOnStorefront", true);
        row.insert("imageUrl", QJsonValue::Null);
        row.insert("createdAt", nowIso());
        return Response::json(s.insert(c.orgId, _categories, row), 201);
    });
    s.route("PATCH", "/categories/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _categories, c.params.value(0));
        if (!row) return Response::error(404, "Category not found");
        const QJsonObject body = r.object();
        // A patch may omit the name, so the emptiness and duplicate checks run only when the key
        // is present. The row's own id is passed on so that it doesn't clash with itself.
        if (body.contains("name")) {
            const QString name = body.value("name").toString().trimmed();
            if (name.isEmpty()) return Response::error(422, "name must not be empty");
            if (_nameTaken(s, c.orgId, name, row->value("id").toString()))
                return Response::error(409, "Category already exists");
        }
        // A missing or null parentId reads as an empty string, which doesn't equal the row's id,
        // so patches that leave the parent alone or clear it get through.
        if (body.value("parentId").toString() == row->value("id").toString())
            return Response::error(422, "A category cannot be its own parent");
        _apply(*row, body, _categoryFields);
        s.put(c.orgId, _categories, *row);
        return Response::json(*row);
    });
    s.route("DELETE", "/categories/:id", [](DevServer& s, const Request&, const Context& c) {
        const QString id = c.params.value(0);
        // Removal comes first because its result also tells whether the category exists; for an
        // unknown id the other rows are not touched.
        if (!s.remove(c.orgId, _categories, id)) return Response::error(404, "Category not found");
        // Its children become roots.
        QJsonArray& rows = s.collection(c.orgId, _categories);
        // toObject() yields a copy, so the changed row has to be put back with replace, which
        // writes through the reference into the collection. Only direct children match: with A > B
        // > C, deleting A makes B a root and leaves C under B.
        for (int i = 0; i < rows.size(); ++i) {
            QJsonObject row = rows.at(i).toObject();
            if (row.value("parentId").toString() != id) continue;
            row.insert("parentId", QJsonValue::Null);
            rows.replace(i, row);
        }
        return Response::json(QJsonObject{{"ok", true}});
    });
    s.route("POST", "/categories/:id/image", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _categories, c.params.value(0));
        if (!row) return Response::error(404, "Category not found");
        // The header is compared by prefix because a multipart content type continues with its
        // boundary parameter. The body only has to be non-empty; its parts are not parsed here.
        if (!r.header("content-type").startsWith("multipart/form-data") || r.body.isEmpty())
            return Response::error(400, "file is required");
        // The url is built from the category's id and a further id from nextId. It always ends in
        // .jpg, whatever type was uploaded.
        const QString url = QStringLiteral("/uploads/categories/%1-%2.jpg").arg(row->value("id").toString(), s.nextId(""));
        row->insert("imageUrl", url);
        s.put(c.orgId, _categories, *row);
        return Response::json(QJsonObject{{"imageUrl", url}}, 201);
    });

    // ---- brands ----
    s.route("POST", "/brands", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        QJsonObject row{{"id", s.nextId("br")}, {"name", name}};
        // Without this test a brand created with no description would get a null one; this way the
        // key stays absent.
        if (body.contains("description")) row.insert("description", body.value("description"));
        return Response::json(s.insert(c.orgId, _brands, row), 201);
    });
    s.route("PATCH", "/brands/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _brands, c.params.value(0));
        if (!row) return Response::error(404, "Brand not found");
        const QJsonObject body = r.object();
        // The contains test keeps a patch of the description alone from being refused, since a
        // missing name would also read as empty.
        if (body.contains("name") && body.value("name").toString().trimmed().isEmpty())
            return Response::error(422, "name must not be empty");
        _apply(*row, body, {"name", "description"});
        s.put(c.orgId, _brands, *row);
        return Response::json(*row);
    });
    s.route("DELETE", "/brands/:id", [](DevServer& s, const Request&, const Context& c) {
        if (!s.remove(c.orgId, _brands, c.params.value(0))) return Response::error(404, "Brand not found");
        return Response::json(QJsonObject{{"ok", true}});
    });

    // ---- couriers ----
    s.route("POST", "/couriers", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        if (!_isPin(body.value("pin"))) return Response::error(422, "pin must be 4 digits");
        QJsonObject row{{"id", s.nextId("cr")}, {"name", name}, {"token", _token()}};
        if (body.contains("phone")) row.insert("phone", body.value("phone"));
        // The row is taken back from insert so that the PIN row below and the answer both use the
        // courier as stored.
        row = s.insert(c.orgId, _couriers, row);
        // The PIN goes into its own collection and never into row, so the answer below carries the
        // token but not the PIN.
        s.insert(c.orgId, _pins, QJsonObject{{"id", row.value("id")}, {"pin", body.value("pin")}});
        return Response::json(row, 201);
    });
    s.route("PATCH", "/couriers/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _couriers, c.params.value(0));
        if (!row) return Response::error(404, "Courier not found");
        const QJsonObject body = r.object();
        // Both checks stand before the first put. Otherwise a valid name sent with a bad PIN would
        // be saved although the request is answered with 422.
        if (body.contains("pin") && !_isPin(body.value("pin"))) return Response::error(422, "pin must be 4 digits");
        if (body.contains("name") && body.value("name").toString().trimmed().isEmpty())
            return Response::error(422, "name must not be empty");
        // "pin" is deliberately absent from this list; adding it would copy the PIN into the
        // courier row and so into this answer.
        _apply(*row, body, {"name", "phone"});
        s.put(c.orgId, _couriers, *row);
        if (body.contains("pin")) {
            const QJsonObject pin{{"id", row->value("id")}, {"pin", body.value("pin")}};
            // When put reports that it replaced nothing, the PIN is inserted instead, so a courier
            // that has no PIN row yet can still be given one.
            if (!s.put(c.orgId, _pins, pin)) s.insert(c.orgId, _pins, pin);
        }
        return Response::json(*row);
    });
    s.route("DELETE", "/couriers/:id", [](DevServer& s, const Request&, const Context& c) {
        if (!s.remove(c.orgId, _couriers, c.params.value(0))) return Response::error(404, "Courier not found");
        // The result is ignored on purpose: a courier without a PIN row is still deleted
        // successfully.
        s.remove(c.orgId, _pins, c.params.value(0));
        return Response::json(QJsonObject{{"ok", true}});
    });
    s.route("POST", "/couriers/:id/regenerate-token", [](DevServer& s, const Request&, const Context& c) {
        auto row = s.get(c.orgId, _couriers, c.params.value(0));
        if (!row) return Response::error(404, "Courier not found");
        // Overwrites the old token, so the row holds just one at a time. The new one reaches the
        // client in the answer.
        row->insert("token", _token());
        s.put(c.orgId, _couriers, *row);
        return Response::json(*row);
    });
}

// Constructing this namespace-scope object during static initialization hands _register over under
// the module's name; nothing else in the file refers to _register.
ModuleRegistration _reg("catalogsettings", _register);

} // namespace

} // namespace kestrova::dev
