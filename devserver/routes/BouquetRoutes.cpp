// The writes of bouquet listings: creation, change and deletion, and the listing's photos. The
// reads ("/bouquet-listings" and "/bouquet-listings/:id") live with the shop data the till syncs
// (StoreRoutes.cpp). Every answer is the listing as the service presents it, its recipe lines
// filled from the catalog.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

#include <cmath>

namespace kestrova::dev {

namespace {

const QString _listings = QStringLiteral("bouquet-listings");
const QStringList _languages{QStringLiteral("ru"), QStringLiteral("uz"), QStringLiteral("en")};
// Photos larger than this are refused with 413, as the service's upload limit does.
constexpr qsizetype _maxPhotoBytes = 5 * 1024 * 1024;
constexpr int _maxPhotos = 5;

// The texts of "names" or "descriptions" that are texts and not blank, trimmed.
QJsonObject _texts(const QJsonValue& value) {
    QJsonObject out;
    const QJsonObject in = value.toObject();
    for (const QString& lang : _languages) {
        const QString t = in.value(lang).toString().trimmed();
        if (!t.isEmpty()) out.insert(lang, t);
    }
    return out;
}

// The name the service presents: the shop's language first, then ru, uz, en.
QString _presentedName(DevServer& s, const QString& orgId, const QJsonObject& names) {
    const QString main = organization(s, orgId).value("language").toString();
    if (!names.value(main).toString().isEmpty()) return names.value(main).toString();
    for (const QString& lang : _languages)
        if (!names.value(lang).toString().isEmpty()) return names.value(lang).toString();
    return {};
}

// The recipe as stored ({"variantId", "quantity"} per line), or nothing when a line is not one.
std::optional<QJsonArray> _recipe(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    QJsonArray out;
    for (const QJsonValue& v : value.toArray()) {
        const QJsonObject line = v.toObject();
        const QString variantId = idText(line.value("variantId"));
        const double quantity = line.value("quantity").toDouble();
        if (variantId.isEmpty() || quantity < 1 || quantity != std::floor(quantity)) return std::nullopt;
        out.append(QJsonObject{{"variantId", variantId}, {"quantity", quantity}});
    }
    return out;
}

QJsonValue _numberOrNull(const QJsonValue& v) {
    return v.isDouble() ? v : QJsonValue(QJsonValue::Null);
}

// Applies the keys of a body to a stored listing; a refusal when the body would leave it without
// a name or a stem.
std::optional<Response> _applyBody(DevServer& s, const QString& orgId, QJsonObject& row,
                                   const QJsonObject& body) {
    if (body.contains("names")) {
        row.insert("names", _texts(body.value("names")));
        row.insert("name", _presentedName(s, orgId, row.value("names").toObject()));
    }
    if (body.contains("descriptions")) row.insert("descriptions", _texts(body.value("descriptions")));
    if (body.contains("recipe")) {
        const std::optional<QJsonArray> recipe = _recipe(body.value("recipe"));
        if (!recipe)
            return Response::error(422, "Every stem needs a variant and a whole quantity of at least 1");
        row.insert("recipe", *recipe);
    }
    if (body.contains("price")) row.insert("price", body.value("price").toDouble());
    if (body.contains("comparePrice")) row.insert("comparePrice", _numberOrNull(body.value("comparePrice")));
    if (body.contains("badge"))
        row.insert("badge",
                   body.value("badge").isString() ? body.value("badge") : QJsonValue(QJsonValue::Null));
    if (body.contains("isActive")) row.insert("isActive", body.value("isActive").toBool(true));
    if (body.contains("showOnStorefront"))
        row.insert("showOnStorefront", body.value("showOnStorefront").toBool());
    if (row.value("name").toString().isEmpty()) return Response::error(422, "The bouquet needs a name");
    if (row.value("recipe").toArray().isEmpty())
        return Response::error(422, "The bouquet needs at least one stem");
    return std::nullopt;
}

Response _present(DevServer& s, const Request& r, const Context& c, const QJsonObject& row,
                  int status = 200) {
    return Response::json(presentListing(s, c.orgId, row, r.query.value("locationId")), status);
}

bool _hasFilePart(const Request& r) {
    return r.header("content-type").startsWith("multipart/form-data") && r.body.contains("name=\"file\"");
}

void _register(DevServer& s) {
    s.route("POST", "/bouquet-listings", [](DevServer& s, const Request& r, const Context& c) {
        QJsonObject row{{"id", s.nextId("bl")},
                        {"name", QString()},
                        {"names", QJsonObject()},
                        {"descriptions", QJsonObject()},
                        {"price", 0},
                        {"comparePrice", QJsonValue::Null},
                        {"badge", QJsonValue::Null},
                        {"isActive", true},
                        {"showOnStorefront", false},
                        {"images", QJsonArray()},
                        {"imageUrl", QJsonValue::Null},
                        {"recipe", QJsonArray()}};
        if (auto refused = _applyBody(s, c.orgId, row, r.object())) return *refused;
        s.insert(c.orgId, _listings, row);
        return _present(s, r, c, row, 201);
    });
    s.route("PATCH", "/bouquet-listings/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _listings, c.params.value(0));
        if (!row) return Response::error(404, "Listing not found");
        if (auto refused = _applyBody(s, c.orgId, *row, r.object())) return *refused;
        s.put(c.orgId, _listings, *row);
        return _present(s, r, c, *row);
    });
    s.route("DELETE", "/bouquet-listings/:id", [](DevServer& s, const Request&, const Context& c) {
        if (!s.remove(c.orgId, _listings, c.params.value(0)))
            return Response::error(404, "Listing not found");
        return Response::json(QJsonObject{{"id", c.params.value(0)}, {"deleted", true}});
    });

    // Photos: the bytes are not kept, only an address per photo.
    s.route("POST", "/bouquet-listings/:id/image", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _listings, c.params.value(0));
        if (!row) return Response::error(404, "Listing not found");
        if (!_hasFilePart(r)) return Response::error(400, "file is required");
        if (r.body.size() > _maxPhotoBytes) return Response::error(413, "The file is larger than 5 MB");
        QJsonArray images = row->value("images").toArray();
        if (images.size() >= _maxPhotos) return Response::error(400, "At most 5 photos");
        images.append(QStringLiteral("/uploads/") + c.params.value(0) + QStringLiteral("-") +
                      s.nextId("img") + QStringLiteral(".jpg"));
        row->insert("images", images);
        row->insert("imageUrl", images.first());
        s.put(c.orgId, _listings, *row);
        return _present(s, r, c, *row, 201);
    });
    s.route("DELETE", "/bouquet-listings/:id/images/:index",
            [](DevServer& s, const Request& r, const Context& c) {
                auto row = s.get(c.orgId, _listings, c.params.value(0));
                if (!row) return Response::error(404, "Listing not found");
                QJsonArray images = row->value("images").toArray();
                bool ok = false;
                const int index = c.params.value(1).toInt(&ok);
                if (!ok || index < 0 || index >= images.size())
                    return Response::error(404, "Photo not found");
                images.removeAt(index);
                row->insert("images", images);
                row->insert("imageUrl", images.isEmpty() ? QJsonValue(QJsonValue::Null) : images.first());
                s.put(c.orgId, _listings, *row);
                return _present(s, r, c, *row);
            });
}

ModuleRegistration _reg("bouquets", _register);

} // namespace

} // namespace kestrova::dev
