// The shop data the till syncs: products, payment methods, locations, the shop itself and the
// bouquet listings, with the assembly of ready bouquets from a listing's recipe.
#include "routes/StoreRoutes.h"

#include "DevServer.h"
#include "routes/Common.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>

namespace kestrova::dev {

namespace {

// Serves the catalog and holds the stock arithmetic that other routes build on. Stock lives inside
// the product documents, as inventory rows under each variant: findVariant turns a variant id into
// a position, productAt and variantAt read it, and addStock writes a change back. moveStock adds a
// movement record to such a change, and takeStems checks a whole recipe before it moves the first
// stem. Assembling a bouquet ties these together, taking stems out and adding a new product that
// holds the copies. Positions are plain list indexes, so they must be looked up again after
// products are added or removed.
const QString _products = QStringLiteral("products");
const QString _listings = QStringLiteral("bouquet-listings");
const QString _composites = QStringLiteral("composites");
// Products that the service knows by their code but that the shop's list does not show yet (made
// on another device moments ago); the demo of the till's online code lookup.
const QString _unlisted = QStringLiteral("products_unlisted");

// Quantities and prices may be numbers or text, so 3 and "3" are the same. Null, a missing key or
// text that is no number counts as 0.
double _num(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().toDouble();
    return 0;
}

// Either mark is enough. Services carry no stock, so the stock functions below pass them over.
bool _isService(const QJsonObject& product) {
    return product.value("isService").toBool() || product.value("productType").toString() == "service";
}

// Appends the EAN-13 check digit; the body must hold at least 12 characters, all digits. Weights
// run 1, 3, 1, 3 from the left: 478000000007 sums to 4 + 21 + 8 + 21 = 54, so the digit is 6. The
// outer remainder turns 10 into 0 when the sum is a multiple of 10, as with 478000000009 and its
// sum of 60.
QString _ean13(const QString& body12) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += body12.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return body12 + QString::number((10 - sum % 10) % 10);
}

// The large catalog is made on first use, so that it also comes back after resetDemo.
void _ensureGenerated(DevServer& s, const QString& orgId) {
    // Read once per process, so a change of the variable needs a restart. Unset or not a number
    // gives 0, which leaves the catalog as it is.
    static const int variants = qEnvironmentVariableIntValue("KESTROVA_DEV_CATALOG_VARIANTS");
    if (variants <= 0 || orgId != "org1") return;
    // The marker row written by useGeneratedCatalog keeps later requests from making the catalog
    // again, which would throw away every stock change since.
    if (!s.collection(orgId, "_generated").isEmpty()) return;
    useGeneratedCatalog(s, orgId, variants);
}

// Finds part of a name, SKU or barcode regardless of case. One matching variant is enough to bring
// the whole product.
bool _matches(const QJsonObject& product, const QString& needle) {
    if (product.value("name").toString().contains(needle, Qt::CaseInsensitive)) return true;
    for (const QJsonValue& vv : product.value("variants").toArray()) {
        const QJsonObject v = vv.toObject();
        if (v.value("sku").toString().contains(needle, Qt::CaseInsensitive) ||
            v.value("barcode").toString().contains(needle, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Unlike the search, a code has to match in full and in case, so a scan does not bring products
// that merely contain it.
bool _hasCode(const QJsonObject& product, const QString& code) {
    for (const QJsonValue& vv : product.value("variants").toArray()) {
        const QJsonObject v = vv.toObject();
        if (v.value("barcode").toString() == code || v.value("sku").toString() == code) return true;
    }
    return false;
}

// An unknown location comes back as an empty object, which callers test with isEmpty.
QJsonObject _location(DevServer& s, const QString& orgId, const QString& id) {
    const auto row = s.get(orgId, "locations", id);
    return row ? *row : QJsonObject();
}

// A listing as the service presents it: the recipe lines filled from the catalog and the number
// of bouquets the stock allows at the location (everywhere when none is given).
QJsonObject _presentListing(DevServer& s, const QString& orgId, QJsonObject listing,
                            const QString& locationId) {
    QJsonArray recipe;
    // -1 means that no recipe line has set a limit yet, which has to be told apart from a limit of
    // 0.
    double can = -1;
    for (const QJsonValue& lv : listing.value("recipe").toArray()) {
        QJsonObject line = lv.toObject();
        const QString variantId = idText(line.value("variantId"));
        const double quantity = _num(line.value("quantity"));
        if (const auto ref = findVariant(s, orgId, variantId)) {
            const QJsonObject p = productAt(s, orgId, *ref);
            const QJsonObject v = variantAt(s, orgId, *ref);
            // Without a location the rows of all locations are summed; with one, only its own rows
            // count.
            double stock = 0;
            for (const QJsonValue& r : v.value("inventory").toArray())
                if (locationId.isEmpty() || idText(r.toObject().value("locationId")) == locationId)
                    stock += _num(r.toObject().value("quantity"));
            line.insert("productId", p.value("id"));
            line.insert("productName", p.value("name"));
            line.insert("variantName", v.value("name").toString().isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                            : v.value("name"));
            line.insert("imageUrl", p.value("imageUrl"));
            line.insert("price", v.value("price"));
            line.insert("availableStock", stock);
            line.insert("isService", _isService(p));
            // Services do not limit the number, and a quantity of 0 is kept away from the
            // division.
            if (!_isService(p) && quantity > 0) {
                // The scarcest stem decides: 17 in stock at 5 each allow 3 bouquets, 8 at 3 each
                // allow 2, so the listing shows 2.
                const double n = std::floor(stock / quantity);
                can = can < 0 ? n : qMin(can, n);
            }
        } else {
            // A stem the catalog does not know cannot be supplied. Its line is still answered, but
            // without the catalog's fields.
            can = 0;
        }
        recipe.append(line);
    }
    listing.insert("recipe", recipe);
    // A recipe in which no line set a limit, for example one of services only, answers 0 rather
    // than the -1 mark.
    listing.insert("availableCount", can < 0 ? 0 : can);
    return listing;
}

void _register(DevServer& s) {
    s.route("GET", "/products", [](DevServer& s, const Request& r, const Context& c) {
        // Must come before the collection is read, or the first request would answer the list from
        // before the large catalog.
        _ensureGenerated(s, c.orgId);
        const QString code = r.query.value("barcode").trimmed();
        const QString search = r.query.value("search").trimmed();
        const QString category = r.query.value("categoryId");
        if (code.isEmpty() && search.isEmpty() && category.isEmpty())
            return paged(r, s.collection(c.orgId, _products));
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, _products)) {
            const QJsonObject p = v.toObject();
            // The filters given all have to hold; one left empty does not restrict anything.
            if (!code.isEmpty() && !_hasCode(p, code)) continue;
            if (!search.isEmpty() && !_matches(p, search)) continue;
            if (!category.isEmpty() && idText(p.value("categoryId")) != category) continue;
            rows.append(p);
        }
        if (rows.isEmpty() && !code.isEmpty()) {
            // A product the list does not show yet is found by its code and published, so that
            // the sync after the till's lookup brings it.
            QJsonArray& unlisted = s.collection(c.orgId, _unlisted);
            for (qsizetype i = 0; i < unlisted.size(); ++i) {
                const QJsonObject p = unlisted.at(i).toObject();
                if (!_hasCode(p, code)) continue;
                // The product was copied out first, so it survives the removal, and the loop ends
                // right after, so the shifted indexes do no harm. The next lookup of the same code
                // finds it in the ordinary list.
                unlisted.removeAt(i);
                s.collection(c.orgId, _products).append(p);
                rows.append(p);
                break;
            }
        }
        return paged(r, rows);
    });
    s.route("GET", "/products/:id", [](DevServer& s, const Request&, const Context& c) {
        _ensureGenerated(s, c.orgId);
        const auto row = s.get(c.orgId, _products, c.params.value(0));
        return row ? Response::json(*row) : Response::error(404, "Product not found");
    });
    s.route("GET", "/payment-methods", [](DevServer& s, const Request& r, const Context& c) {
        return paged(r, s.collection(c.orgId, "payment-methods"));
    });
    s.route("GET", "/locations", [](DevServer& s, const Request& r, const Context& c) {
        return paged(r, s.collection(c.orgId, "locations"));
    });
    s.route("GET", "/organizations/me", [](DevServer& s, const Request&, const Context& c) {
        const QJsonObject org = organization(s, c.orgId);
        return org.isEmpty() ? Response::error(404, "Organization not found") : Response::json(org);
    });

    s.route("GET", "/bouquet-listings", [](DevServer& s, const Request& r, const Context& c) {
        QJsonArray rows;
        // Availability is worked out on every request from the current stock and is not stored
        // with the listing.
        for (const QJsonValue& v : s.collection(c.orgId, _listings))
            rows.append(_presentListing(s, c.orgId, v.toObject(), r.query.value("locationId")));
        return paged(r, rows);
    });
    s.route("GET", "/bouquet-listings/:id", [](DevServer& s, const Request& r, const Context& c) {
        const auto row = s.get(c.orgId, _listings, c.params.value(0));
        if (!row) return Response::error(404, "Listing not found");
        return Response::json(_presentListing(s, c.orgId, *row, r.query.value("locationId")));
    });

    // Makes one ready bouquet of a listing at a location: a product of its own ("composite")
    // whose stock holds the copies, the stems taken out of the location's stock.
    s.route("POST", "/bouquet-listings/:id/ensure-assembled",
            [](DevServer& s, const Request& r, const Context& c) {
                const auto listing = s.get(c.orgId, _listings, c.params.value(0));
                if (!listing) return Response::error(404, "Listing not found");
                const QJsonObject body = r.object();
                const QString locationId = idText(body.value("locationId"));
                if (_location(s, c.orgId, locationId).isEmpty())
                    return Response::error(422, "Unknown location");
                // A missing quantity means one copy. A key that is present but null or unreadable
                // becomes 0 and is refused below.
                const double copies = body.contains("quantity") ? _num(body.value("quantity")) : 1;
                if (copies < 1) return Response::error(422, "quantity must be at least 1");
                const QJsonArray recipe = listing->value("recipe").toArray();
                if (recipe.isEmpty()) return Response::error(422, "The listing has no recipe");
                // Placed after the other checks because success already takes the stems out of
                // stock. From here on the bouquet must be created, or the stems would be gone with
                // nothing to show for them.
                if (auto refused =
                        takeStems(s, c, recipe, copies, locationId, listing->value("name").toString()))
                    return *refused;

                const QString productId = s.nextId("cmp");
                const QString variantId = s.nextId("cmv");
                // The price is copied from the listing, so a later change there does not reprice
                // bouquets already made. The single inventory row starts at the number of copies.
                const QJsonObject variant{
                    {"id", variantId},
                    {"name", ""},
                    {"price", listing->value("price")},
                    {"isActive", true},
                    {"inventory", QJsonArray{QJsonObject{{"locationId", locationId}, {"quantity", copies}}}}};
                // As an ordinary product in the catalog the bouquet can be found, counted and
                // moved by the same functions as any other variant.
                s.insert(c.orgId, _products,
                         QJsonObject{{"id", productId},
                                     {"name", listing->value("name")},
                                     {"productType", "composite"},
                                     {"hasVariants", false},
                                     {"isActive", true},
                                     {"isService", false},
                                     {"imageUrl", listing->value("imageUrl")},
                                     {"listingId", listing->value("id")},
                                     {"variants", QJsonArray{variant}}});
                // Shares its id with the product, so either record leads to the other.
                // "components" keeps the recipe for one bouquet, not multiplied by the copies: 3
                // bouquets of 5 roses still list 5.
                const QJsonObject ready{{"id", productId},
                                        {"productId", productId},
                                        {"variantId", variantId},
                                        {"listingId", listing->value("id")},
                                        {"name", listing->value("name")},
                                        {"price", listing->value("price")},
                                        {"status", "available"},
                                        {"stock", copies},
                                        {"locationId", locationId},
                                        {"createdAt", nowIso()},
                                        {"imageUrl", listing->value("imageUrl")},
                                        {"components", recipe}};
                s.insert(c.orgId, _composites, ready);
                return Response::json(QJsonArray{ready}, 201);
            });

    // Ready bouquets are restocked and taken apart by the one route of each (BouquetRoutes.cpp),
    // for the till and the bouquets section alike.
}

// Runs at program start and hands over _register under the name "store".
ModuleRegistration _reg("store", _register);

} // namespace

// UTC with milliseconds always has the same layout, so these texts sort in order of time; the
// stocktake list relies on that.
QString nowIso() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Changes stock by a signed amount and records it, where addStock alone leaves no record. It does
// not check that enough is there; takeStems does so before it calls.
void moveStock(DevServer& s, const Context& c, const QString& variantId, const QString& locationId,
               double delta, const QString& type, const QString& referenceType,
               const QString& referenceName) {
    const auto ref = findVariant(s, c.orgId, variantId);
    // Nothing is changed or recorded for an unknown variant, an empty location, a zero change or a
    // service, so callers need not sort these out first.
    if (!ref || locationId.isEmpty() || delta == 0 || _isService(productAt(s, c.orgId, *ref))) return;
    // Read before the change so that the record is consistent: 20 in stock and a delta of -6 gives
    // 20 before and 14 after.
    const double before = stockOf(s, c.orgId, variantId, locationId);
    addStock(s, c.orgId, variantId, locationId, delta);
    const QJsonObject user = publicUser(s, c.userId, c.orgId);
    QJsonObject m{{"id", s.nextId("mv")},
                  {"variantId", variantId},
                  {"locationId", locationId},
                  {"type", type},
                  {"quantity", delta},
                  {"quantityBefore", before},
                  {"quantityAfter", before + delta},
                  {"createdAt", nowIso()},
                  {"notes", QJsonValue::Null},
                  {"user", QJsonObject{{"id", user.value("id")}, {"name", user.value("name")}}}};
    // Without a reference type both reference keys are left out, not set to null.
    if (!referenceType.isEmpty()) {
        m.insert("referenceType", referenceType);
        m.insert("referenceName", referenceName);
    }
    s.collection(c.orgId, "stock_movements").append(m);
}

// Takes the stems for the given number of copies. An empty result means they have been taken; a
// response means that nothing was, and the caller passes it on. Two passes make this so: the first
// only compares, the second moves.
std::optional<Response> takeStems(DevServer& s, const Context& c, const QJsonArray& components, double copies,
                                  const QString& locationId, const QString& referenceName) {
    QJsonArray shortages;
    for (const QJsonValue& cv : components) {
        const QJsonObject comp = cv.toObject();
        const QString variantId = idText(comp.value("variantId"));
        const auto ref = findVariant(s, c.orgId, variantId);
        // For 3 copies at 5 stems each, 15 are needed; with 12 in stock the shortage lists needed
        // 15 and available 12.
        const double needed = _num(comp.value("quantity")) * copies;
        if (ref && _isService(productAt(s, c.orgId, *ref))) continue;
        // An unknown variant has nothing available, so it is reported as a shortage instead of
        // being passed over.
        const double available = ref ? stockOf(s, c.orgId, variantId, locationId) : 0;
        // Shortages are collected to the end, so a single answer names each component that falls
        // short.
        if (available < needed)
            shortages.append(
                QJsonObject{{"variantId", variantId}, {"needed", needed}, {"available", available}});
    }
    if (!shortages.isEmpty())
        return Response::json(QJsonObject{{"message", "Not enough stems in stock to assemble the bouquet"},
                                          {"statusCode", 422},
                                          {"shortages", shortages}},
                              422);
    // Reached only when no component fell short. The amount is negated because stems leave the
    // stock; services are dropped again inside moveStock.
    for (const QJsonValue& cv : components) {
        const QJsonObject comp = cv.toObject();
        moveStock(s, c, idText(comp.value("variantId")), locationId, -_num(comp.value("quantity")) * copies,
                  "adjustment", "composite_assembly", referenceName);
    }
    return std::nullopt;
}

// Brings ids to one form, so that 7 and "7" compare equal. 17 significant digits keep large whole
// numbers from being rounded or written with an exponent too early. Any other kind of value gives
// empty text, which findVariant treats as not found.
QString idText(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
    return {};
}

// Walks the whole catalog and gives the first match as a pair of indexes, product and variant. The
// pair stays right when quantities change, but not when products or variants are inserted or
// removed.
std::optional<VariantRef> findVariant(DevServer& s, const QString& orgId, const QString& variantId) {
    if (variantId.isEmpty()) return std::nullopt;
    const QJsonArray& products = s.collection(orgId, _products);
    for (qsizetype p = 0; p < products.size(); ++p) {
        const QJsonArray variants = products.at(p).toObject().value("variants").toArray();
        for (qsizetype v = 0; v < variants.size(); ++v)
            if (idText(variants.at(v).toObject().value("id")) == variantId) return VariantRef{p, v};
    }
    return std::nullopt;
}

// The position must come from findVariant on the same shop and still be valid, since nothing is
// checked here. The result is a copy, and changing it does not change the catalog.
QJsonObject productAt(DevServer& s, const QString& orgId, const VariantRef& ref) {
    return s.collection(orgId, _products).at(ref.product).toObject();
}

QJsonObject variantAt(DevServer& s, const QString& orgId, const VariantRef& ref) {
    return productAt(s, orgId, ref).value("variants").toArray().at(ref.variant).toObject();
}

// An unknown variant and a location without a row both give 0, so a caller that must tell them
// apart asks findVariant.
double stockOf(DevServer& s, const QString& orgId, const QString& variantId, const QString& locationId) {
    const auto ref = findVariant(s, orgId, variantId);
    if (!ref) return 0;
    double quantity = 0;
    for (const QJsonValue& r : variantAt(s, orgId, *ref).value("inventory").toArray())
        if (idText(r.toObject().value("locationId")) == locationId)
            quantity = _num(r.toObject().value("quantity"));
    return quantity;
}

// Changes the quantity without recording a movement; moveStock and posting a stocktake write their
// own. Unknown variants, empty locations and services are left untouched.
void addStock(DevServer& s, const QString& orgId, const QString& variantId, const QString& locationId,
              double delta) {
    const auto ref = findVariant(s, orgId, variantId);
    if (!ref || locationId.isEmpty()) return;
    QJsonArray& products = s.collection(orgId, _products);
    // Qt's JSON values are copies, so each level is taken out here, changed, and put back below
    // from the inside outwards.
    QJsonObject product = products.at(ref->product).toObject();
    if (_isService(product)) return;
    QJsonArray variants = product.value("variants").toArray();
    QJsonObject variant = variants.at(ref->variant).toObject();
    QJsonArray inventory = variant.value("inventory").toArray();
    bool found = false;
    for (qsizetype i = 0; i < inventory.size(); ++i) {
        QJsonObject row = inventory.at(i).toObject();
        if (idText(row.value("locationId")) != locationId) continue;
        row.insert("quantity", _num(row.value("quantity")) + delta);
        inventory.replace(i, row);
        found = true;
        break;
    }
    // A location without a row starts from 0, so its first quantity is the change itself.
    if (!found) inventory.append(QJsonObject{{"locationId", locationId}, {"quantity", delta}});
    // The order matters: inventory goes into the variant, the variant into the list, the list into
    // the product and the product into the collection. Leaving out one step would lose the change.
    variant.insert("inventory", inventory);
    variants.replace(ref->variant, variant);
    product.insert("variants", variants);
    products.replace(ref->product, product);
}

// Builds a catalog with exactly the given number of variants, spread over products of one to four.
// The same number and seed give the same catalog, so ids, prices and stock can be relied on from
// run to run. A number of 0 or less gives an empty list.
QJsonArray generatedProducts(int variants, quint32 seed) {
    static const char* names[] = {"Роза",       "Тюльпан",  "Пион",     "Лилия",     "Орхидея",
                                  "Хризантема", "Гербера",  "Гвоздика", "Гортензия", "Эустома",
                                  "Ваза",       "Открытка", "Лента",    "Плёнка"};
    static const char* sorts[] = {"Red Naomi", "Avalanche", "Pink Floyd", "Explorer",
                                  "Mondial",   "Freedom",   "Barcelona",  "Baltica",
                                  "Santini",   "Siberia",   "Juliet",     "Strong Gold"};
    static const char* sizes[] = {"40 см",   "50 см",   "60 см", "70 см", "Белая",
                                  "Розовая", "Красная", "S",     "M",     "L"};
    // All random values come from this one sequence, so adding or moving a draw changes everything
    // generated after it.
    QRandomGenerator rng(seed);
    QJsonArray products;
    int made = 0;
    for (int p = 0; made < variants; ++p) {
        // The draw gives 1 to 4 variants, cut to what is still missing: with 9 of 10 made, the
        // last product gets 1.
        const int count = qMin(variants - made, 1 + int(rng.bounded(4)));
        // Products 0, 97, 194 and so on are services, so even a small catalog has one. They get
        // neither barcode nor inventory.
        const bool service = p % 97 == 0;
        QJsonArray vs;
        for (int v = 0; v < count; ++v, ++made) {
            // "made" runs on across products, which keeps ids and SKUs unique; number 42 becomes
            // gv42 and GEN-000042. Prices run from 5000 to 104500 in steps of 500, and variants 7,
            // 60, 113 and so on are inactive.
            QJsonObject variant{{"id", QStringLiteral("gv%1").arg(made)},
                                {"name", count > 1 ? QString::fromUtf8(sizes[(p + v) % 10]) : QString()},
                                {"sku", QStringLiteral("GEN-%1").arg(made, 6, 10, QChar('0'))},
                                {"price", 5000 + int(rng.bounded(200)) * 500},
                                {"isActive", made % 53 != 7}};
            if (!service) {
                // Three digits of prefix and nine of number give the 12 that _ean13 needs; the
                // padding keeps the length fixed up to number 999999999.
                variant.insert("barcode", _ean13(QStringLiteral("478%1").arg(made, 9, 10, QChar('0'))));
                variant.insert(
                    "inventory",
                    QJsonArray{QJsonObject{{"locationId", "loc1"}, {"quantity", int(rng.bounded(120))}},
                               QJsonObject{{"locationId", "loc2"}, {"quantity", int(rng.bounded(40))}}});
            }
            vs.append(variant);
        }
        const int category = p % 12;
        // The pair of names repeats every 84 products, the least common multiple of 14 and 12, so
        // the product number at the end keeps the full names distinct. The remainders must match
        // the lengths of the arrays above.
        products.append(
            QJsonObject{{"id", QStringLiteral("gp%1").arg(p)},
                        {"name", QStringLiteral("%1 %2 %3")
                                     .arg(QString::fromUtf8(names[p % 14]), QString::fromUtf8(sorts[p % 12]))
                                     .arg(p)},
                        {"category", QJsonObject{{"id", QStringLiteral("gc%1").arg(category)},
                                                 {"name", QStringLiteral("Категория %1").arg(category + 1)}}},
                        {"categoryId", QStringLiteral("gc%1").arg(category)},
                        {"hasVariants", count > 1},
                        {"isActive", p % 41 != 5},
                        {"isService", service},
                        {"productType", service ? "service" : "physical"},
                        {"imageUrl", QStringLiteral("/uploads/gp%1/image.webp").arg(p)},
                        {"variants", vs}});
    }
    return products;
}

// Gives other modules the same view of a listing as the routes here, so the availability is worked
// out in one place.
QJsonObject presentListing(DevServer& s, const QString& orgId, const QJsonObject& listing, const QString& locationId) {
    return _presentListing(s, orgId, listing, locationId);
}

// Replaces the shop's whole product list, including its stock, rather than adding to it.
void useGeneratedCatalog(DevServer& s, const QString& orgId, int variants) {
    s.withData([&](DevServer& d) {
        d.collection(orgId, _products) = generatedProducts(variants);
        // Only the presence of this row is tested by _ensureGenerated. Setting it here also stops
        // that function from replacing a catalog that was requested directly.
        d.collection(orgId, "_generated") = QJsonArray{QJsonObject{{"variants", variants}}};
    });
}

} // namespace kestrova::dev
