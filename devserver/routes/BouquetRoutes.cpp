// The writes of bouquet listings: creation, change and deletion, and the listing's photos. The
// reads ("/bouquet-listings" and "/bouquet-listings/:id") live with the shop data the till syncs
// (StoreRoutes.cpp). Every answer is the listing as the service presents it, its recipe lines
// filled from the catalog.
//
// Ready bouquets ("/composites"): the list by status, one bouquet, its assembly from stems, more
// copies, a new price or name, taking it apart and writing it off, and the stems they tie up. A
// ready bouquet is also a product of the catalog ("productType" "composite") whose stock holds its
// copies; the till makes them from a listing (StoreRoutes.cpp) and restocks and takes them apart
// through the same routes as the bouquets section.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

#include <QCoreApplication>

#include <cmath>

namespace kestrova::dev {

namespace {

// Stores bouquet listings, which are a recipe with a price, and ready bouquets, which are
// assembled copies with stock. A listing's change is applied to a copy of its row and saved only
// when _applyBody refuses nothing. A ready bouquet normally has two rows, its own in _composites
// and a product in "products", so its handlers must keep both in step. The product's stock is the
// one that counts: _presentReady reads it from there and works out "sold" without storing it.
// Routes that work on existing ready bouquets call _ensureDemoReady first, directly or through
// _readyOf.
const QString _listings = QStringLiteral("bouquet-listings");
// The order is the fallback order of _presentedName, and the list is also the set of keys that
// _texts keeps; texts in other languages are dropped.
const QStringList _languages{QStringLiteral("ru"), QStringLiteral("uz"), QStringLiteral("en")};
// Photos larger than this are refused with 413, as the service's upload limit does.
constexpr qsizetype _maxPhotoBytes = 5 * 1024 * 1024;
constexpr int _maxPhotos = 5;

// The texts of "names" or "descriptions" that are texts and not blank, trimmed.
QJsonObject _texts(const QJsonValue& value) {
    QJsonObject out;
    // A value that is not an object reads as an empty one, so sending null for "descriptions"
    // clears them all.
    const QJsonObject in = value.toObject();
    for (const QString& lang : _languages) {
        const QString t = in.value(lang).toString().trimmed();
        if (!t.isEmpty()) out.insert(lang, t);
    }
    return out;
}

// The name the service presents: the shop's language first, then ru, uz, en.
QString _presentedName(DevServer& s, const QString& orgId, const QJsonObject& names) {
    // A shop language outside the three is never found in the stored names, so such a shop gets
    // the first filled one of ru, uz and en.
    const QString main = organization(s, orgId).value("language").toString();
    if (!names.value(main).toString().isEmpty()) return names.value(main).toString();
    for (const QString& lang : _languages)
        if (!names.value(lang).toString().isEmpty()) return names.value(lang).toString();
    return {};
}

// The recipe as stored ({"variantId", "quantity"} per line), or nothing when a line is not one.
std::optional<QJsonArray> _recipe(const QJsonValue& value) {
    // Only something other than a list is refused here. An empty list passes and is caught by the
    // check at the end of _applyBody, which has its own message.
    if (!value.isArray()) return std::nullopt;
    QJsonArray out;
    for (const QJsonValue& v : value.toArray()) {
        const QJsonObject line = v.toObject();
        const QString variantId = idText(line.value("variantId"));
        const double quantity = line.value("quantity").toDouble();
        // A quantity sent as text reads as 0 and fails, as do 0 and 1.5; 1 and 12 pass. One bad
        // line refuses the whole recipe.
        if (variantId.isEmpty() || quantity < 1 || quantity != std::floor(quantity)) return std::nullopt;
        out.append(QJsonObject{{"variantId", variantId}, {"quantity", quantity}});
    }
    return out;
}

// Anything but a number becomes null, which is how a client removes the compare price.
QJsonValue _numberOrNull(const QJsonValue& v) {
    return v.isDouble() ? v : QJsonValue(QJsonValue::Null);
}

// Applies the keys of a body to a stored listing; a refusal when the body would leave it without
// a name or a stem.
std::optional<Response> _applyBody(DevServer& s, const QString& orgId, QJsonObject& row,
                                   const QJsonObject& body) {
    // Only keys present in the body are touched. That lets the same function fill a new row of
    // defaults and change a stored one.
    if (body.contains("names")) {
        row.insert("names", _texts(body.value("names")));
        // "name" is always derived from "names"; a "name" sent in the body is not read. It must be
        // worked out again whenever the names change, since the check below looks at it.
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
    // A value that is not a boolean reads as true here but as false for "showOnStorefront", the
    // same as the defaults of a new listing.
    if (body.contains("isActive")) row.insert("isActive", body.value("isActive").toBool(true));
    if (body.contains("showOnStorefront"))
        row.insert("showOnStorefront", body.value("showOnStorefront").toBool());
    // These checks look at the merged row, so a change of price alone passes on the stored name
    // and recipe. By now the row may already hold refused values, so callers must drop it when a
    // refusal comes back.
    if (row.value("name").toString().isEmpty()) return Response::error(422, "The bouquet needs a name");
    if (row.value("recipe").toArray().isEmpty())
        return Response::error(422, "The bouquet needs at least one stem");
    return std::nullopt;
}

Response _present(DevServer& s, const Request& r, const Context& c, const QJsonObject& row,
                  int status = 200) {
    return Response::json(presentListing(s, c.orgId, row, r.query.value("locationId")), status);
}

// ---- ready bouquets ----

const QString _composites = QStringLiteral("composites");

// Numbers pass as they are, numeric text such as "3" is read, and everything else, null and
// missing included, counts as 0.
double _readyNum(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? d : 0;
}

// Accepts only a JSON number that is whole and lies between "least" and 1e9. With a least of 1, 3
// passes, while 0, 2.5 and the text "3" do not.
bool _readyWhole(const QJsonValue& v, double least) {
    return v.isDouble() && v.toDouble() >= least && std::floor(v.toDouble()) == v.toDouble() &&
           v.toDouble() <= 1e9;
}

// Nothing comes back when the catalog no longer holds the product, and callers must allow for
// that: _readyHeld then falls back to the bouquet's own stock.
std::optional<QJsonObject> _readyProduct(DevServer& s, const QString& orgId, const QJsonObject& ready) {
    return s.get(orgId, "products", idText(ready.value("productId")));
}

// The copies of a ready bouquet held at each location: its product's stock, or, for a bouquet the
// catalog does not hold, its own stock at its location.
QList<std::pair<QString, double>> _readyHeld(DevServer& s, const QString& orgId, const QJsonObject& ready) {
    // One entry is made per variant and inventory row and they are not merged, so callers add them
    // up or handle each in turn. The result is a list of its own, which stays valid while the
    // stock is being changed.
    QList<std::pair<QString, double>> out;
    if (const auto product = _readyProduct(s, orgId, ready)) {
        for (const QJsonValue& vv : product->value("variants").toArray())
            for (const QJsonValue& e : vv.toObject().value("inventory").toArray())
                out.append(
                    {idText(e.toObject().value("locationId")), _readyNum(e.toObject().value("quantity"))});
        return out;
    }
    out.append({idText(ready.value("locationId")), _readyNum(ready.value("stock"))});
    return out;
}

// A ready bouquet as the service presents it: its stock from its product, "sold" once nothing is
// left of an available one, and every component named from the catalog with its price, picture
// and stock at the bouquet's location.
QJsonObject _presentReady(DevServer& s, const QString& orgId, QJsonObject ready) {
    // "ready" was passed by value: what is filled in below goes into the answer only and is never
    // saved.
    const QString locationId = idText(ready.value("locationId"));
    QJsonArray components;
    for (const QJsonValue& cv : ready.value("components").toArray()) {
        QJsonObject comp = cv.toObject();
        const QString variantId = idText(comp.value("variantId"));
        // A component whose variant is no longer in the catalog stays in the list with just its
        // stored fields, so it has no "productId" or name.
        if (const auto ref = findVariant(s, orgId, variantId)) {
            const QJsonObject p = productAt(s, orgId, *ref);
            const QJsonObject v = variantAt(s, orgId, *ref);
            const bool service =
                p.value("isService").toBool() || p.value("productType").toString() == "service";
            comp.insert("productId", p.value("id"));
            comp.insert("name", p.value("name"));
            comp.insert("variantName", v.value("name").toString().isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                            : v.value("name"));
            comp.insert("price", _readyNum(v.value("price")));
            comp.insert("imageUrl", p.value("imageUrl"));
            comp.insert("isService", service);
            // A service has no stock to look up and is shown with 0.
            comp.insert("stock", service ? 0.0 : stockOf(s, orgId, variantId, locationId));
        }
        components.append(comp);
    }
    ready.insert("components", components);
    // Without a product the stored stock and status are shown as they stand.
    if (_readyProduct(s, orgId, ready)) {
        double stock = 0;
        for (const auto& [where, copies] : _readyHeld(s, orgId, ready))
            stock += copies;
        ready.insert("stock", stock);
        // Only "available" can turn into "sold", so a written-off bouquet keeps its status at
        // stock 0. As the stored row still says "available", the bouquet shows as available again
        // if its product regains stock.
        if (ready.value("status").toString() == "available" && stock <= 0) ready.insert("status", "sold");
    }
    return ready;
}

// The demo's ready bouquets, one or more of every status, join the shop's once per loading of the
// demo data, in the development server's own process only: the suites start without any.
void _ensureDemoReady(DevServer& s, const QString& orgId) {
    // Leaving here on later calls keeps the demo rows from being appended a second time.
    if (!firstDemoUse(s, orgId, QStringLiteral("_demo-composites-used"))) return;
    QJsonArray& rows = s.collection(orgId, _composites);
    for (const QJsonValue& v : s.collection(orgId, "demo-composites"))
        rows.append(v);
}

// The ready bouquet of the path.
std::optional<QJsonObject> _readyOf(DevServer& s, const Context& c) {
    // Done before the lookup so that a demo bouquet is found by its id even when the list was
    // never read.
    _ensureDemoReady(s, c.orgId);
    return s.get(c.orgId, _composites, c.params.value(0));
}

Response _readyMissing() {
    return Response::error(404, "Bouquet not found");
}

std::optional<Response> _readyRefusedUnlessAvailable(DevServer& s, const Context& c,
                                                     const QJsonObject& ready) {
    // Asks for the presented status, not the stored one: a bouquet whose copies are all gone is
    // refused although its row still says "available".
    if (_presentReady(s, c.orgId, ready).value("status").toString() != "available")
        return Response::error(422, "The bouquet is no longer available");
    return std::nullopt;
}

// The components of a creation body as stored ({"variantId", "quantity"}), or nothing when one is
// not a known variant with a whole quantity of at least 1.
std::optional<QJsonArray> _readyComponents(DevServer& s, const QString& orgId, const QJsonValue& value) {
    // Unlike _recipe, this refuses an empty list itself, and each variant must exist in the
    // catalog because its stems are about to leave the stock.
    if (!value.isArray() || value.toArray().isEmpty()) return std::nullopt;
    QJsonArray out;
    for (const QJsonValue& v : value.toArray()) {
        const QJsonObject line = v.toObject();
        const QString variantId = idText(line.value("variantId"));
        if (!findVariant(s, orgId, variantId) || !_readyWhole(line.value("quantity"), 1)) return std::nullopt;
        out.append(QJsonObject{{"variantId", variantId}, {"quantity", line.value("quantity").toDouble()}});
    }
    return out;
}

// The name of a bouquet made without one: its stems' names.
QString _readyDefaultName(DevServer& s, const QString& orgId, const QJsonArray& components) {
    // Names follow the order of the components and are not made unique: two variants of "Rose"
    // give "Rose, Rose".
    QStringList names;
    for (const QJsonValue& cv : components)
        if (const auto ref = findVariant(s, orgId, idText(cv.toObject().value("variantId"))))
            names.append(productAt(s, orgId, *ref).value("name").toString());
    return names.join(", ");
}

void _registerReady(DevServer& s) {
    // Before "/composites/:id", which would take this path for an id.
    s.route("GET", "/composites/flower-usage", [](DevServer& s, const Request&, const Context& c) {
        QJsonObject byProduct;
        QJsonObject byVariant;
        _ensureDemoReady(s, c.orgId);
        // A key not seen before reads as 0, which starts its sum. Empty keys are skipped because a
        // component whose variant left the catalog may have no product id.
        const auto add = [](QJsonObject& map, const QString& key, double amount) {
            if (key.isEmpty() || amount == 0) return;
            map.insert(key, map.value(key).toDouble() + amount);
        };
        for (const QJsonValue& v : s.collection(c.orgId, _composites)) {
            const QJsonObject ready = _presentReady(s, c.orgId, v.toObject());
            if (ready.value("status").toString() != "available") continue;
            const double copies = _readyNum(ready.value("stock"));
            if (copies <= 0) continue;
            for (const QJsonValue& cv : ready.value("components").toArray()) {
                const QJsonObject comp = cv.toObject();
                // Components hold the stems of one copy, so 5 stems in a bouquet with 3 copies tie
                // up 15.
                const double stems = _readyNum(comp.value("quantity")) * copies;
                add(byVariant, idText(comp.value("variantId")), stems);
                // Variants of one product add up under a single key here, while "byVariant" keeps
                // them apart.
                add(byProduct, idText(comp.value("productId")), stems);
            }
        }
        return Response::json(QJsonObject{{"byProduct", byProduct}, {"byVariant", byVariant}});
    });

    s.route("GET", "/composites", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoReady(s, c.orgId);
        const QString status = r.query.value("status");
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, _composites)) {
            const QJsonObject ready = _presentReady(s, c.orgId, v.toObject());
            // The filter compares the presented status, so "sold" finds bouquets whose stored row
            // still says "available".
            if (status.isEmpty() || ready.value("status").toString() == status) rows.append(ready);
        }
        return Response::json(rows);
    });
    s.route("GET", "/composites/:id", [](DevServer& s, const Request&, const Context& c) {
        const auto ready = _readyOf(s, c);
        return ready ? Response::json(_presentReady(s, c.orgId, *ready)) : _readyMissing();
    });

    // Assembles `copies` bouquets of the given stems at the location: a product of its own whose
    // stock holds the copies, the stems of every copy taken out of the location's stock.
    s.route("POST", "/composites", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString locationId = idText(body.value("locationId"));
        if (!s.get(c.orgId, "locations", locationId)) return Response::error(422, "Unknown location");
        const std::optional<QJsonArray> components = _readyComponents(s, c.orgId, body.value("components"));
        if (!components)
            return Response::error(422,
                                   "Every stem needs a known variant and a whole quantity of at least 1");
        if (!_readyWhole(body.value("price"), 1))
            return Response::error(422, "price must be a whole number above 0");
        // Leaving "copies" out means one, but a "copies" that is present and null or text is
        // refused.
        const QJsonValue copiesValue = body.contains("copies") ? body.value("copies") : QJsonValue(1);
        if (!_readyWhole(copiesValue, 1)) return Response::error(422, "copies must be at least 1");
        const double copies = copiesValue.toDouble();
        QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) name = _readyDefaultName(s, c.orgId, *components);
        // The stems are taken only after every check on the body, and the product and the bouquet
        // are created only after that. A refusal here therefore leaves neither row behind.
        if (auto refused = takeStems(s, c, *components, copies, locationId, name)) return *refused;

        const QString productId = s.nextId("cmp");
        const QString variantId = s.nextId("cmv");
        s.insert(
            c.orgId, "products",
            QJsonObject{{"id", productId},
                        {"name", name},
                        {"productType", "composite"},
                        {"hasVariants", false},
                        {"isActive", true},
                        {"isService", false},
                        {"imageUrl", QJsonValue::Null},
                        {"variants", QJsonArray{QJsonObject{
                                         {"id", variantId},
                                         {"name", ""},
                                         {"price", body.value("price")},
                                         {"isActive", true},
                                         {"inventory", QJsonArray{QJsonObject{{"locationId", locationId},
                                                                              {"quantity", copies}}}}}}}});
        // The bouquet shares its id with its product, while "productId" and "variantId" are what
        // the other handlers follow to the catalog. The components keep quantities per copy, not
        // totals, because restocking and disassembly multiply them by the copies.
        const QJsonObject ready{{"id", productId},
                                {"productId", productId},
                                {"variantId", variantId},
                                {"name", name},
                                {"price", body.value("price")},
                                {"status", "available"},
                                {"stock", copies},
                                {"locationId", locationId},
                                {"createdAt", nowIso()},
                                {"imageUrl", QJsonValue::Null},
                                {"components", *components}};
        s.insert(c.orgId, _composites, ready);
        return Response::json(_presentReady(s, c.orgId, ready), 201);
    });

    s.route("POST", "/composites/:id/restock", [](DevServer& s, const Request& r, const Context& c) {
        auto ready = _readyOf(s, c);
        if (!ready) return _readyMissing();
        // A bouquet that has sold out counts as no longer available, so only one with copies left
        // can be restocked.
        if (auto refused = _readyRefusedUnlessAvailable(s, c, *ready)) return *refused;
        const QJsonObject body = r.object();
        const QString locationId = idText(body.value("locationId"));
        if (!_readyWhole(body.value("copies"), 1)) return Response::error(422, "copies must be at least 1");
        if (!s.get(c.orgId, "locations", locationId)) return Response::error(422, "Unknown location");
        const double copies = body.value("copies").toDouble();
        // The stems come from the location in the body, which may differ from the bouquet's own.
        // They must be taken before the copies are added, so that a refusal does not leave copies
        // without stems.
        if (auto refused = takeStems(s, c, ready->value("components").toArray(), copies, locationId,
                                     ready->value("name").toString()))
            return *refused;
        // Adds to the product's variant, whose stock is the one presented; the bouquet's own
        // "stock" below is read only when the product is missing.
        addStock(s, c.orgId, idText(ready->value("variantId")), locationId, copies);
        ready->insert("stock", _readyNum(ready->value("stock")) + copies);
        s.put(c.orgId, _composites, *ready);
        return Response::json(_presentReady(s, c.orgId, *ready));
    });

    // Puts the stems of every copy still held back where the copy is and removes the bouquet.
    s.route("POST", "/composites/:id/disassemble", [](DevServer& s, const Request&, const Context& c) {
        const auto ready = _readyOf(s, c);
        if (!ready) return _readyMissing();
        if (auto refused = _readyRefusedUnlessAvailable(s, c, *ready)) return *refused;
        for (const auto& [locationId, copies] : _readyHeld(s, c.orgId, *ready)) {
            // A location with no copies, or a negative count, gives no stems back.
            if (copies <= 0) continue;
            for (const QJsonValue& cv : ready->value("components").toArray()) {
                const QJsonObject comp = cv.toObject();
                // The move is positive, stems per copy times copies: 4 stems and 2 copies put 8
                // back at the location that held them.
                moveStock(s, c, idText(comp.value("variantId")), locationId,
                          _readyNum(comp.value("quantity")) * copies, "adjustment", "composite_disassembly",
                          ready->value("name").toString());
            }
        }
        // Must follow the loop above: once the product is gone, _readyHeld can only give the
        // bouquet's stored stock, which need not match what is left.
        s.remove(c.orgId, "products", idText(ready->value("productId")));
        s.remove(c.orgId, _composites, c.params.value(0));
        // "disassembled" exists only in this answer, since the row itself has been removed.
        return Response::json(QJsonObject{{"id", ready->value("id")}, {"status", "disassembled"}});
    });

    s.route("PATCH", "/composites/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto ready = _readyOf(s, c);
        if (!ready) return _readyMissing();
        const QJsonObject body = r.object();
        // All refusals come before the first change, so a body with a good price and a blank name
        // changes neither.
        if (!body.contains("price") && !body.contains("name"))
            return Response::error(422, "Nothing to change");
        if (body.contains("price") && !_readyWhole(body.value("price"), 1))
            return Response::error(422, "price must be a whole number above 0");
        const QString name = body.value("name").toString().trimmed();
        if (body.contains("name") && name.isEmpty()) return Response::error(422, "The bouquet needs a name");
        // May be empty, in which case only the bouquet's own row is changed.
        auto product = _readyProduct(s, c.orgId, *ready);
        if (body.contains("price")) {
            ready->insert("price", body.value("price"));
            if (product) {
                QJsonArray variants = product->value("variants").toArray();
                // at() gives a copy of the variant, so it has to be put back with replace(), and
                // the whole list back into the product after the loop.
                for (qsizetype i = 0; i < variants.size(); ++i) {
                    QJsonObject v = variants.at(i).toObject();
                    v.insert("price", body.value("price"));
                    variants.replace(i, v);
                }
                product->insert("variants", variants);
            }
        }
        if (body.contains("name")) {
            ready->insert("name", name);
            if (product) product->insert("name", name);
        }
        // Both rows are saved, or the catalog and the bouquets section would show different names
        // and prices.
        if (product) s.put(c.orgId, "products", *product);
        s.put(c.orgId, _composites, *ready);
        return Response::json(_presentReady(s, c.orgId, *ready));
    });

    // Writes every copy off with its reason: the bouquet stays listed as "written_off".
    s.route("DELETE", "/composites/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto ready = _readyOf(s, c);
        if (!ready) return _readyMissing();
        const QString reason = r.object().value("reason").toString().trimmed();
        if (reason.isEmpty()) return Response::error(422, "A reason is required");
        // Also stops a second write-off, because the status is then "written_off" and no longer
        // "available".
        if (auto refused = _readyRefusedUnlessAvailable(s, c, *ready)) return *refused;
        // Each location gets a movement of its own that brings it to zero: 3 copies are moved as
        // -3. A location already at 0 gets none.
        for (const auto& [locationId, copies] : _readyHeld(s, c.orgId, *ready))
            if (copies != 0)
                moveStock(s, c, idText(ready->value("variantId")), locationId, -copies, "write_off");
        // Fetched after the movements above, so that saving it does not put an older copy over
        // what they changed. The product is switched off rather than removed, as the bouquet stays
        // listed and still refers to it.
        if (auto product = _readyProduct(s, c.orgId, *ready)) {
            product->insert("isActive", false);
            s.put(c.orgId, "products", *product);
        }
        ready->insert("status", "written_off");
        ready->insert("stock", 0);
        ready->insert("writeOffReason", reason);
        ready->insert("writtenOffAt", nowIso());
        s.put(c.orgId, _composites, *ready);
        return Response::json(_presentReady(s, c.orgId, *ready));
    });
}

// Looks for the field's header in the raw body and does not parse the parts. Any other field name
// counts as no file.
bool _hasFilePart(const Request& r) {
    return r.header("content-type").startsWith("multipart/form-data") && r.body.contains("name=\"file\"");
}

void _register(DevServer& s) {
    s.route("POST", "/bouquet-listings", [](DevServer& s, const Request& r, const Context& c) {
        // Starts from a full row of defaults so that every key exists whatever the body leaves
        // out. The empty name and recipe are there to be refused by _applyBody unless the body
        // fills them.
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
        // *row is a copy of the stored listing, so returning before put leaves the stored one as
        // it was.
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
        // Counts the photos already there: with 4 the fifth is taken, with 5 the next is refused.
        if (images.size() >= _maxPhotos) return Response::error(400, "At most 5 photos");
        // The id from nextId tells the photos of a listing apart. Using the position instead could
        // repeat an address after a deletion.
        images.append(QStringLiteral("/uploads/") + c.params.value(0) + QStringLiteral("-") +
                      s.nextId("img") + QStringLiteral(".jpg"));
        row->insert("images", images);
        // "imageUrl" is always the first photo, so adding a later one does not change the cover.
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
                // The index counts from 0 and text that is not a number leaves ok false. After a
                // deletion the later photos move down by one, so a client must not reuse old
                // indexes.
                if (!ok || index < 0 || index >= images.size())
                    return Response::error(404, "Photo not found");
                images.removeAt(index);
                row->insert("images", images);
                // Deleting the first photo makes the next one the cover, and deleting the last one
                // left sets it to null.
                row->insert("imageUrl", images.isEmpty() ? QJsonValue(QJsonValue::Null) : images.first());
                s.put(c.orgId, _listings, *row);
                return _present(s, r, c, *row);
            });
}

ModuleRegistration _reg("bouquets", _register);
ModuleRegistration _readyReg("ready-bouquets", _registerReady);

} // namespace

} // namespace kestrova::dev
