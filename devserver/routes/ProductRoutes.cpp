// The catalog's writes as the product editor makes them: products with their first variant, the
// variants, photos of products and variants, a product's usage, and the AI-written description;
// with the quick creation of categories and brands. Stock movements are the stock module's.
#include "DevServer.h"
#include "routes/StoreRoutes.h"

#include <QSet>

#include <algorithm>

namespace kestrova::dev {

namespace {

// Each row of this collection is a whole product with its variants and photo list embedded, so a
// change to a variant or a photo is stored by writing the entire product row back.
const QString _products = QStringLiteral("products");

// Keys of a product that its body may set.
const QStringList _productKeys{"name",          "description", "categoryId",       "brandId",       "unitId",
                               "hasVariants",   "isActive",    "isService",        "productType",   "attributes",
                               "showOnStorefront", "useInBouquets", "useInBunch", "badge", "sortOrder",
                               "locationIds"};
// What a body may set on a variant. "id", "inventory", "imageUrl" and "stock" are not listed, so
// sending them never overwrites those fields; _newVariant reads "stock" separately and turns it
// into an inventory entry.
const QStringList _variantKeys{"name", "sku", "barcode", "price", "costPrice", "attributes", "isActive"};

// Position of the first product whose id matches, or -1. Both sides are compared as text through
// idText. The position holds only as long as no product is added to or removed from the
// collection.
qsizetype _indexOf(DevServer& s, const QString& orgId, const QString& id) {
    const QJsonArray& rows = s.collection(orgId, _products);
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (idText(rows.at(i).toObject().value("id")) == id) return i;
    return -1;
}

// An empty object stands for both an empty id and an id without a row, so callers need a single
// isEmpty() test.
QJsonObject _rowOf(DevServer& s, const QString& orgId, const QString& collection, const QJsonValue& id) {
    const QString key = idText(id);
    if (key.isEmpty()) return {};
    const auto row = s.get(orgId, collection, key);
    return row ? *row : QJsonObject();
}

// The nested category, brand and unit objects follow their ids.
void _relink(DevServer& s, const QString& orgId, QJsonObject& p) {
    // Each pair gives the id field on the product and the collection it points into. The nested
    // field's name is the id field without its last two letters: "categoryId" fills "category",
    // "unitId" fills "unit". A new pair must keep that "Id" ending.
    const std::pair<const char*, const char*> links[] = {
        {"categoryId", "categories"}, {"brandId", "brands"}, {"unitId", "units"}};
    for (const auto& [key, collection] : links) {
        const QString nested = QString::fromLatin1(key).chopped(2);
        const QJsonObject row = _rowOf(s, orgId, QString::fromLatin1(collection), p.value(QLatin1String(key)));
        // An unset or unknown id leaves an explicit null, which also clears the object of a former
        // link. Otherwise only id and name are copied, as they stand at this moment; the id field
        // itself is not touched.
        if (row.isEmpty()) p.insert(nested, QJsonValue::Null);
        else p.insert(nested, QJsonObject{{"id", row.value("id")}, {"name", row.value("name")}});
    }
}

// Where a new variant's initial stock goes: the shop's default active location, else its first.
QString _stockLocation(DevServer& s, const QString& orgId) {
    QString first;
    for (const QJsonValue& v : s.collection(orgId, "locations")) {
        const QJsonObject l = v.toObject();
        // Comparing with false, rather than using toBool(), lets a location without an "isActive"
        // key count as active. The test comes before both choices, so an inactive default is
        // passed over: with A inactive and default, then B and C plain, the result is B.
        if (l.value("isActive") == QJsonValue(false)) continue;
        if (first.isEmpty()) first = idText(l.value("id"));
        if (l.value("isDefault").toBool()) return idText(l.value("id"));
    }
    // Empty when the shop has no active location; _newVariant then leaves the inventory empty.
    return first;
}

// A barcode that another active variant of the shop already carries.
bool _barcodeTaken(DevServer& s, const QString& orgId, const QString& barcode, const QString& exceptVariant) {
    // Variants without a barcode never clash, so a shop may have many of them.
    if (barcode.isEmpty()) return false;
    for (const QJsonValue& pv : s.collection(orgId, _products))
        for (const QJsonValue& vv : pv.toObject().value("variants").toArray()) {
            const QJsonObject v = vv.toObject();
            // `exceptVariant` lets a variant be saved again with its own barcode; on creation it
            // is empty because there is no id yet. Only the variant's own "isActive" frees a
            // barcode: the product's flag is not looked at.
            if (idText(v.value("id")) == exceptVariant || v.value("isActive") == QJsonValue(false)) continue;
            if (v.value("barcode").toString() == barcode) return true;
        }
    return false;
}

// Builds a variant row without storing it; the caller puts it into its product. Defaults are
// written first and the body's keys over them, so a missing price becomes 0 while a key sent as
// null stays null.
QJsonObject _newVariant(DevServer& s, const QString& orgId, const QJsonObject& body, bool service) {
    QJsonObject v{{"id", s.nextId("v")}, {"isActive", true}, {"attributes", QJsonObject()},
                  {"imageUrl", QJsonValue::Null}, {"costPrice", QJsonValue::Null}, {"price", 0}};
    for (const QString& k : _variantKeys)
        if (body.contains(k)) v.insert(k, body.value(k));
    QJsonArray inventory;
    const double stock = body.value("stock").toDouble(0);
    // Services hold no stock, so their inventory stays empty whatever the body says. For goods, a
    // "stock" of 0 still makes an entry with quantity 0, whereas leaving the key out makes none.
    if (!service && body.contains("stock")) {
        const QString at = _stockLocation(s, orgId);
        if (!at.isEmpty()) inventory.append(QJsonObject{{"locationId", at}, {"quantity", stock}});
    }
    v.insert("inventory", inventory);
    return v;
}

// Either mark is enough: a product with "isService" false but "productType" "service" is still a
// service.
bool _isService(const QJsonObject& p) {
    return p.value("isService").toBool() || p.value("productType").toString() == "service";
}

// Position in the product's "variants", or -1. Callers use it on their own copy of that same
// array, taken before any change, so the position fits both.
qsizetype _variantIndex(const QJsonObject& p, const QString& variantId) {
    const QJsonArray variants = p.value("variants").toArray();
    for (qsizetype i = 0; i < variants.size(); ++i)
        if (idText(variants.at(i).toObject().value("id")) == variantId) return i;
    return -1;
}

// An uploaded photo's address; the bytes are not kept.
QString _photoUrl(DevServer& s, const QString& owner) {
    // The fresh id gives each upload its own address, even when the same owner gets several
    // photos.
    return QStringLiteral("/uploads/") + owner + QStringLiteral("-") + s.nextId("img") + QStringLiteral(".jpg");
}

// A plain text search for the part's name, not a parse of the multipart body: enough to tell a
// form with a "file" field from one without, since the content is not used.
bool _hasFilePart(const Request& r) {
    return r.header("content-type").startsWith("multipart/form-data") && r.body.contains("name=\"file\"");
}

Response _notFound() {
    return Response::error(404, "Product not found");
}

// Runs `change` on the product row of the path and stores it; 404 when there is none.
template <typename F>
Response _withProduct(DevServer& s, const Context& c, F&& change) {
    // The first path parameter must be the product's id, which holds for every route that comes
    // through here.
    const qsizetype i = _indexOf(s, c.orgId, c.params.value(0));
    if (i < 0) return _notFound();
    // `change` works on a copy, and nothing reaches the collection until the replace below.
    QJsonObject p = s.collection(c.orgId, _products).at(i).toObject();
    std::optional<Response> answer = change(p);
    // The row is stored even when `change` answers with an error, so `change` must return its
    // errors before it touches `p`. It must not add or remove products either, since `i` was found
    // beforehand.
    s.collection(c.orgId, _products).replace(i, p);
    // Without an answer of its own, `change` leaves the reply to be the whole updated product.
    return answer ? *answer : Response::json(p);
}

// The handlers capture nothing from here; they get the server as an argument and keep all state in
// its collections.
void _register(DevServer& s) {
    s.route("POST", "/products", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        if (body.value("name").toString().trimmed().isEmpty()) return Response::error(400, "name is required");
        const QJsonObject first = body.value("variant").toObject();
        // Checked before any id is drawn or row built, so a refused request leaves the catalog as
        // it was. A body without "variant" yields an empty object, hence no barcode to check and a
        // first variant made of defaults.
        if (_barcodeTaken(s, c.orgId, first.value("barcode").toString(), {}))
            return Response::error(409, "Barcode already in use");
        QJsonObject p{{"id", s.nextId("p")},   {"images", QJsonArray()}, {"imageUrl", QJsonValue::Null},
                      {"attributes", QJsonObject()}, {"locationIds", QJsonArray()}, {"isActive", true},
                      {"hasVariants", false}, {"createdAt", nowIso()}};
        for (const QString& k : _productKeys)
            if (body.contains(k)) p.insert(k, body.value(k));
        // The body's keys must be in `p` by now, because _isService reads them to decide whether
        // the first variant gets stock.
        p.insert("variants", QJsonArray{_newVariant(s, c.orgId, first, _isService(p))});
        _relink(s, c.orgId, p);
        s.collection(c.orgId, _products).append(p);
        return Response::json(p, 201);
    });
    s.route("PATCH", "/products/:id", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        return _withProduct(s, c, [&](QJsonObject& p) -> std::optional<Response> {
            for (const QString& k : _productKeys)
                if (body.contains(k)) p.insert(k, body.value(k));
            // Runs on every change, even one that sends no ids, so the nested names are also
            // brought up to date with their rows.
            _relink(s, c.orgId, p);
            return std::nullopt;
        });
    });
    s.route("DELETE", "/products/:id", [](DevServer& s, const Request&, const Context& c) {
        return s.remove(c.orgId, _products, c.params.value(0)) ? Response::json(QJsonObject{{"ok", true}})
                                                                 : _notFound();
    });

    s.route("POST", "/products/:id/variants", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        if (_barcodeTaken(s, c.orgId, body.value("barcode").toString(), {}))
            return Response::error(409, "Barcode already in use");
        // Filled inside the callback to carry the new variant out, as the reply is the variant and
        // not the product.
        QJsonObject created;
        Response answer = _withProduct(s, c, [&](QJsonObject& p) -> std::optional<Response> {
            created = _newVariant(s, c.orgId, body, _isService(p));
            QJsonArray variants = p.value("variants").toArray();
            variants.append(created);
            p.insert("variants", variants);
            return std::nullopt;
        });
        // Still empty only if the callback never ran, that is, when the product was not found;
        // `answer` is then the 404.
        return created.isEmpty() ? answer : Response::json(created, 201);
    });
    s.route("PATCH", "/products/:id/variants/:variantId", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString variantId = c.params.value(1);
        // The barcode is checked before the product and variant are looked up, so a clash gives
        // 409 even for an unknown id.
        if (_barcodeTaken(s, c.orgId, body.value("barcode").toString(), variantId))
            return Response::error(409, "Barcode already in use");
        return _withProduct(s, c, [&](QJsonObject& p) -> std::optional<Response> {
            QJsonArray variants = p.value("variants").toArray();
            const qsizetype i = _variantIndex(p, variantId);
            if (i < 0) return Response::error(404, "Variant not found");
            QJsonObject v = variants.at(i).toObject();
            // A change names what the variant has now: keys left out are cleared.
            for (const char* k : {"name", "sku", "barcode"})
                if (!body.contains(QLatin1String(k))) v.remove(QLatin1String(k));
            // Together with the clearing above, a body of just {"price": 12} sets the price and
            // removes name, sku and barcode, while costPrice, attributes, isActive and the
            // inventory keep their values.
            for (const QString& k : _variantKeys)
                if (body.contains(k)) v.insert(k, body.value(k));
            // Qt's JSON values are copies, so the variant has to go back into the array and the
            // array into the product; leaving out either step would lose the change.
            variants.replace(i, v);
            p.insert("variants", variants);
            return Response::json(v);
        });
    });
    s.route("DELETE", "/products/:id/variants/:variantId", [](DevServer& s, const Request&, const Context& c) {
        return _withProduct(s, c, [&](QJsonObject& p) -> std::optional<Response> {
            QJsonArray variants = p.value("variants").toArray();
            const qsizetype i = _variantIndex(p, c.params.value(1));
            if (i < 0) return Response::error(404, "Variant not found");
            // The variant is taken out rather than marked inactive, so its barcode is free for
            // another one at once.
            variants.removeAt(i);
            p.insert("variants", variants);
            return Response::json(QJsonObject{{"ok", true}});
        });
    });

    // Photos.
    s.route("POST", "/products/:id/image", [](DevServer& s, const Request& r, const Context& c) {
        if (!_hasFilePart(r)) return Response::error(400, "file is required");
        return _withProduct(s, c, [&](QJsonObject& p) -> std::optional<Response> {
            QJsonArray images = p.value("images").toArray();
            // A product with 4 photos takes one more; with 5 it is refused before an address is
            // made.
            if (images.size() >= 5) return Response::error(400, "At most 5 photos");
            images.append(_photoUrl(s, idText(p.value("id"))));
            p.insert("images", images);
            // "imageUrl" mirrors the first entry of "images". Since uploads go to the end, this
            // changes it only for the first photo; deleting and reordering keep the same rule.
            p.insert("imageUrl", images.first());
            return std::nullopt;
        });
    });
    s.route("DELETE", "/products/:id/images/:index", [](DevServer& s, const Request&, const Context& c) {
        return _withProduct(s, c, [&](QJsonObject& p) -> std::optional<Response> {
            QJsonArray images = p.value("images").toArray();
            bool ok = false;
            const int index = c.params.value(1).toInt(&ok);
            // `ok` is false for text that is not a number. With 3 photos, the valid positions are
            // 0 to 2.
            if (!ok || index < 0 || index >= images.size()) return Response::error(404, "Photo not found");
            images.removeAt(index);
            p.insert("images", images);
            p.insert("imageUrl", images.isEmpty() ? QJsonValue(QJsonValue::Null) : images.first());
            return std::nullopt;
        });
    });
    s.route("PATCH", "/products/:id/images/reorder", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonArray order = r.object().value("images").toArray();
        return _withProduct(s, c, [&](QJsonObject& p) -> std::optional<Response> {
            // The same addresses in another order, nothing added or lost.
            QStringList had, wanted;
            for (const QJsonValue& v : p.value("images").toArray()) had.append(v.toString());
            for (const QJsonValue& v : order) wanted.append(v.toString());
            QStringList a = had, b = wanted;
            a.sort();
            b.sort();
            // Sorted copies are compared so that repeats count too: for photos a and b, the list
            // b, a passes, while a, a or just b is refused. The unsorted `order` is what gets
            // stored.
            if (a != b) return Response::error(400, "The list must hold the product's photos");
            p.insert("images", order);
            p.insert("imageUrl", order.isEmpty() ? QJsonValue(QJsonValue::Null) : order.first());
            return std::nullopt;
        });
    });
    s.route("POST", "/products/:id/variants/:variantId/image", [](DevServer& s, const Request& r, const Context& c) {
        if (!_hasFilePart(r)) return Response::error(400, "file is required");
        return _withProduct(s, c, [&](QJsonObject& p) -> std::optional<Response> {
            QJsonArray variants = p.value("variants").toArray();
            const qsizetype i = _variantIndex(p, c.params.value(1));
            if (i < 0) return Response::error(404, "Variant not found");
            QJsonObject v = variants.at(i).toObject();
            // Named after the variant's id, not the product's. A variant has a single photo, so a
            // new upload replaces the former address, and the product's own "images" are not
            // involved.
            const QString url = _photoUrl(s, idText(v.value("id")));
            v.insert("imageUrl", url);
            variants.replace(i, v);
            p.insert("variants", variants);
            return Response::json(QJsonObject{{"imageUrl", url}});
        });
    });
    s.route("DELETE", "/products/:id/variants/:variantId/image", [](DevServer& s, const Request&, const Context& c) {
        return _withProduct(s, c, [&](QJsonObject& p) -> std::optional<Response> {
            QJsonArray variants = p.value("variants").toArray();
            const qsizetype i = _variantIndex(p, c.params.value(1));
            if (i < 0) return Response::error(404, "Variant not found");
            QJsonObject v = variants.at(i).toObject();
            v.insert("imageUrl", QJsonValue::Null);
            variants.replace(i, v);
            p.insert("variants", variants);
            return Response::json(QJsonObject{{"ok", true}});
        });
    });

    // What holds a product: reservations (demo rows of "reservations" naming it) and the bouquet
    // listings whose recipe uses one of its variants.
    s.route("GET", "/products/:id/usage", [](DevServer& s, const Request&, const Context& c) {
        const auto product = s.get(c.orgId, _products, c.params.value(0));
        if (!product) return _notFound();
        // Recipes name variants, not products, so the product's variant ids are gathered first to
        // match against.
        QSet<QString> variantIds;
        for (const QJsonValue& v : product->value("variants").toArray()) variantIds.insert(idText(v.toObject().value("id")));
        QJsonArray reservations;
        for (const QJsonValue& v : s.collection(c.orgId, "reservations")) {
            const QJsonObject row = v.toObject();
            if (idText(row.value("productId")) == c.params.value(0)) reservations.append(row);
        }
        QJsonArray listings;
        for (const QJsonValue& lv : s.collection(c.orgId, "bouquet-listings")) {
            const QJsonObject l = lv.toObject();
            double per = 0;
            for (const QJsonValue& line : l.value("recipe").toArray())
                if (variantIds.contains(idText(line.toObject().value("variantId"))))
                    per += line.toObject().value("quantity").toDouble();
            // "perUnit" sums all matching recipe lines: 3 of one variant and 2 of another of the
            // same product give 5. Listings with a sum of 0 are left out.
            if (per > 0) listings.append(QJsonObject{{"id", l.value("id")}, {"name", l.value("name")}, {"perUnit", per}});
        }
        return Response::json(QJsonObject{{"reservations", reservations}, {"listings", listings}});
    });

    s.route("POST", "/ai/product-description", [](DevServer&, const Request& r, const Context&) {
        const QJsonObject body = r.object();
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(400, "name is required");
        QStringList parts{name};
        if (body.contains("category")) parts.append(body.value("category").toString());
        if (body.contains("brand")) parts.append(body.value("brand").toString());
        const QString locale = body.value("locale").toString();
        // The text is a fixed sentence and no model is called. Any locale other than "en" and
        // "uz", a missing one included, gets the Russian sentence.
        const QString text = locale == "en" ? QStringLiteral("%1: fresh, carefully selected and ready to delight.")
                             : locale == "uz" ? QStringLiteral("%1: yangi, puxta tanlangan va quvontirishga tayyor.")
                                              : QStringLiteral("%1: свежий, тщательно отобранный и готовый радовать.");
        // The parts fill the one placeholder: name "Rose" with category "Flowers" and locale "en"
        // gives "Rose, Flowers: fresh, carefully selected and ready to delight."
        return Response::json(QJsonObject{{"description", text.arg(parts.join(QStringLiteral(", ")))}});
    });
}

// Constructed during static initialisation, which is how _register is handed over without a direct
// call here. Being defined below the string constants, it is initialised after them.
ModuleRegistration _reg("products", _register);

} // namespace

} // namespace kestrova::dev
