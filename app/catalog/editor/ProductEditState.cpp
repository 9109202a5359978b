/*
 * Translates between the service's product JSON and the texts and switches held in
 * ProductEditState. applyLists and applyProduct fill the state, replacing the fields they cover.
 * On the way back, validate names the first reason to refuse a save, then productBody and
 * variantBody build the JSON. Those two don't report bad input, an unreadable price simply becomes
 * 0, so validate has to pass before they are used. The free functions below keep no editor state:
 * they read ids and photos out of answers, make barcodes and slugs, and title and sort stock
 * movements.
 */
#include "catalog/editor/ProductEditState.h"

#include "core/ApiException.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Tr.h"
#include "stock/StockHelpers.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace kestrova {

namespace {

// A value that is not an array gives an empty list, and entries that are not objects are skipped,
// so callers can loop over the result without checking types.
QList<QJsonObject> _objects(const QJsonValue& list) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : list.toArray())
        if (v.isObject()) out.append(v.toObject());
    return out;
}

// The text of a JSON value a field shows: strings as they are, numbers as ids, null as empty.
QString _text(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    return idText(v);
}

// An id from "key", else from the "id" of the nested object "nested".
QString _idOr(const QJsonObject& product, const char* key, const char* nested) {
    const QString direct = idText(product.value(QLatin1String(key)));
    if (!direct.isEmpty()) return direct;
    return idText(product.value(QLatin1String(nested)).toObject().value(QStringLiteral("id")));
}

// The explicit null tells a change that the field is now empty; productBody strips such nulls
// again for a creation.
QJsonValue _stateOrNull(const QString& s) {
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

// A whole number of at least 1 written with digits only.
std::optional<int> _sortOrderValue(const QString& trimmed) {
    // The pattern is needed because toInt alone would also accept a sign, as in "+5".
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    // A long run of digits such as "99999999999" passes the pattern but overflows int, which
    // clears ok. "0" converts but is below the minimum, while "007" is accepted as 7.
    if (!ok || value < 1) return std::nullopt;
    return value;
}

} // namespace

// Counts up from 1, so no row ever gets 0, the value firstKeyToLearn uses for "none". A
// default-constructed row draws a new key, while a copy keeps the key of its source.
quint64 EditVariant::nextKey() {
    static quint64 last = 0;
    return ++last;
}

EditVariant EditVariant::from(QString id, QString image, QString name, QString sku, QString barcode, double price,
                              std::optional<double> cost, std::optional<double> stock, QJsonObject attrs) {
    EditVariant v;
    v.id = std::move(id);
    v.image = std::move(image);
    v.name = std::move(name);
    v.sku = std::move(sku);
    v.barcode = std::move(barcode);
    // The field left empty for a price of 0 is refused by validate, so such a row can't be saved
    // until a price is typed.
    v.price = price == 0 ? QString() : groupDigits(price);
    v.cost = (!cost || *cost == 0) ? QString() : groupDigits(*cost);
    v.stock = stock ? formatQty(*stock) : QString();
    v.attrs = std::move(attrs);
    return v;
}

void ProductEditState::applyLists(QList<QJsonObject> categoryRows, QList<QJsonObject> brandRows,
                                  QList<QJsonObject> unitRows) {
    categories = std::move(categoryRows);
    brands = std::move(brandRows);
    units = std::move(unitRows);
    // For an existing product the unit and the variants come from applyProduct, so only the lists
    // change here. For a new one this replaces the variant rows, so calling it again would drop
    // whatever was typed into them.
    if (isNew()) {
        unitId = units.isEmpty() ? QString() : idText(units.first().value(QStringLiteral("id")));
        variants = {EditVariant()};
    }
}

// Leaves productId, removedVariantIds, pendingPhotos and firstKeyToLearn as they are. The variant
// rows are built anew with new keys, so a key remembered from before this call no longer matches
// any row.
void ProductEditState::applyProduct(const QJsonObject& p) {
    name = _text(p.value(QStringLiteral("name")));
    description = _text(p.value(QStringLiteral("description")));
    attributes = p.value(QStringLiteral("attributes")).toObject();
    images = imagesOf(p);
    // The single imageUrl is a fallback, used only when the images list gives nothing.
    if (images.isEmpty()) {
        const QString single = _text(p.value(QStringLiteral("imageUrl")));
        if (!single.isEmpty()) images = {single};
    }
    categoryId = _idOr(p, "categoryId", "category");
    brandId = _idOr(p, "brandId", "brand");
    unitId = _idOr(p, "unitId", "unit");
    hasVariants = p.value(QStringLiteral("hasVariants")).toBool(false);
    // Only a literal false makes the product inactive; a missing or null value counts as active,
    // unlike the switches below, which default to off.
    isActive = p.value(QStringLiteral("isActive")) != QJsonValue(false);
    // Either sign is enough to make it a service; productBody writes both back so that they agree.
    isService = p.value(QStringLiteral("isService")).toBool(false) ||
                p.value(QStringLiteral("productType")).toString() == QStringLiteral("service");
    showOnStorefront = p.value(QStringLiteral("showOnStorefront")).toBool(false);
    useInBouquets = p.value(QStringLiteral("useInBouquets")).toBool(false);
    useInBunch = p.value(QStringLiteral("useInBunch")).toBool(false);
    productBadge = _text(p.value(QStringLiteral("badge")));
    sortOrder = _text(p.value(QStringLiteral("sortOrder")));
    locationIds.clear();
    for (const QJsonValue& id : p.value(QStringLiteral("locationIds")).toArray()) locationIds.append(_text(id));

    // Both lists are emptied together because each stock row points to a variant by id.
    variants.clear();
    stockRows.clear();
    for (const QJsonObject& v : _objects(p.value(QStringLiteral("variants")))) {
        if (v.value(QStringLiteral("isActive")) == QJsonValue(false)) continue;
        const QString id = idText(v.value(QStringLiteral("id")));
        // The variant shows the sum over its locations while stockRows keeps the split: quantities
        // 3 and 4.5 give two stock rows and a total of 7.5. A variant without inventory rows gets
        // 0, not an unknown stock.
        double stock = 0;
        for (const QJsonObject& row : _objects(v.value(QStringLiteral("inventory")))) {
            const double qty = asNum(row.value(QStringLiteral("quantity")));
            stockRows.append({idText(row.value(QStringLiteral("locationId"))), qty, id});
            stock += qty;
        }
        const QJsonValue cost = v.value(QStringLiteral("costPrice"));
        variants.append(EditVariant::from(
            id, _text(v.value(QStringLiteral("imageUrl"))), _text(v.value(QStringLiteral("name"))),
            _text(v.value(QStringLiteral("sku"))), _text(v.value(QStringLiteral("barcode"))),
            asNum(v.value(QStringLiteral("price"))),
            (cost.isNull() || cost.isUndefined()) ? std::nullopt : std::optional<double>(asNum(cost)), stock,
            v.value(QStringLiteral("attributes")).toObject()));
    }
    if (variants.isEmpty()) variants.append(EditVariant());
}

QJsonObject ProductEditState::productBody(bool forCreate) const {
    QJsonObject body;
    body.insert(QStringLiteral("name"), name.trimmed());
    body.insert(QStringLiteral("description"), _stateOrNull(description.trimmed()));
    body.insert(QStringLiteral("categoryId"), _stateOrNull(categoryId));
    body.insert(QStringLiteral("brandId"), _stateOrNull(brandId));
    // An empty unit is left out instead of sent as null, so a change never asks for the unit to be
    // cleared, unlike the category and the brand.
    if (!unitId.isEmpty()) body.insert(QStringLiteral("unitId"), unitId);
    body.insert(QStringLiteral("hasVariants"), hasVariants);
    body.insert(QStringLiteral("isActive"), isActive);
    body.insert(QStringLiteral("isService"), isService);
    body.insert(QStringLiteral("productType"), isService ? QStringLiteral("service") : QStringLiteral("physical"));
    body.insert(QStringLiteral("attributes"), attributes);
    body.insert(QStringLiteral("showOnStorefront"), showOnStorefront);
    body.insert(QStringLiteral("useInBouquets"), useInBouquets);
    body.insert(QStringLiteral("useInBunch"), useInBunch);
    body.insert(QStringLiteral("badge"), _stateOrNull(productBadge));
    const std::optional<int> order = _sortOrderValue(sortOrder.trimmed());
    body.insert(QStringLiteral("sortOrder"), order ? QJsonValue(*order) : QJsonValue(QJsonValue::Null));
    // An empty array stands for every point of sale. Not being null, it also stays in the body of
    // a creation.
    body.insert(QStringLiteral("locationIds"), QJsonArray::fromStringList(locationIds));
    if (forCreate) {
        // erase returns the entry after the removed one, so the loop header must not advance the
        // iterator itself. Only top-level nulls go; nulls inside attributes stay.
        for (auto it = body.begin(); it != body.end();) it = it->isNull() ? body.erase(it) : std::next(it);
    }
    return body;
}

QJsonObject ProductEditState::variantBody(const EditVariant& v, bool withStock) const {
    QJsonObject body;
    if (!v.name.trimmed().isEmpty()) body.insert(QStringLiteral("name"), v.name.trimmed());
    if (!v.sku.trimmed().isEmpty()) body.insert(QStringLiteral("sku"), v.sku.trimmed());
    if (!v.barcode.trimmed().isEmpty()) body.insert(QStringLiteral("barcode"), v.barcode.trimmed());
    body.insert(QStringLiteral("price"), double(parseMoneyInput(v.price).value_or(0)));
    body.insert(QStringLiteral("costPrice"), v.cost.trimmed().isEmpty()
                                                 ? QJsonValue(QJsonValue::Null)
                                                 : QJsonValue(double(parseMoneyInput(v.cost).value_or(0))));
    // Stock is sent only on request and never for a service. A text that can't be read as a
    // quantity leaves the key out instead of sending 0.
    if (withStock && !isService) {
        if (const std::optional<double> stock = parseQtyInput(v.stock)) body.insert(QStringLiteral("stock"), *stock);
    }
    // Without stock the attributes are sent even when empty, so the body also carries the fact
    // that a row has none.
    if (!v.attrs.isEmpty() || !withStock) body.insert(QStringLiteral("attributes"), v.attrs);
    return body;
}

// The order of the checks decides which message appears: the name, the sort order, then the rows
// from the top, each with its price before its name.
QString ProductEditState::validate() const {
    if (name.trimmed().isEmpty()) return QStringLiteral("name_required");
    const QString order = sortOrder.trimmed();
    // An empty sort order is allowed and goes out as null.
    if (!order.isEmpty() && !_sortOrderValue(order)) return QStringLiteral("st_sort_order_bad");
    for (const EditVariant& v : variants) {
        // More digits than an amount can hold is no price either.
        const std::optional<qint64> price = parseMoneyInput(v.price);
        if (!price || *price < 1) return QStringLiteral("price_required");
        if (hasVariants && v.name.trimmed().isEmpty()) return QStringLiteral("variant_name_required");
    }
    return {};
}

bool ProductEditState::togglePoint(const QStringList& all, const QString& id, bool on) {
    // An empty list means all points, so it has to be spelled out before one can be taken away.
    // With points A, B and C and an empty list, switching B off stores A and C.
    QStringList next = locationIds.isEmpty() ? all : locationIds;
    if (on) {
        if (!next.contains(id)) next.append(id);
    } else {
        next.removeAll(id);
    }
    // Storing an empty list here would turn "no points" into "every point", so switching off the
    // last one is refused and the state stays unchanged.
    if (next.isEmpty()) return false;
    // A full selection is folded back to the empty list: with A and C stored, switching B on
    // stores nothing. Only the sizes are compared, which relies on locationIds holding no ids from
    // outside all.
    locationIds = next.size() == all.size() ? QStringList() : next;
    return true;
}

QString ProductEditState::inBouquetsHint() const {
    if (isService) return QStringLiteral("st_in_bouquets_service");
    // The photo hint is left for one case: the switch is on and there is neither a saved photo nor
    // one waiting for upload.
    if (!useInBouquets || !images.isEmpty() || !pendingPhotos.isEmpty()) return QStringLiteral("st_in_bouquets_hint");
    return QStringLiteral("st_in_bouquets_photo");
}

QString createdVariantId(const QJsonObject& product, const QStringList& taken) {
    for (const QJsonValue& v : product.value(QStringLiteral("variants")).toArray()) {
        const QJsonObject row = v.toObject();
        const QString id = idText(row.value(QStringLiteral("id")));
        // Inactive rows are judged as in applyProduct. With ids 7 and 8 active and 7 taken, the
        // result is 8.
        if (id.isEmpty() || row.value(QStringLiteral("isActive")) == QJsonValue(false) || taken.contains(id))
            continue;
        return id;
    }
    return {};
}

QStringList imagesOf(const QJsonValue& answer) {
    QStringList out;
    for (const QJsonValue& v : answer.toObject().value(QStringLiteral("images")).toArray())
        out.append(v.isString() ? v.toString() : v.toVariant().toString());
    return out;
}

int ean13CheckDigit(const QString& twelveDigits) {
    int sum = 0;
    // Weights alternate 1 and 3 from the left. For 200123456789 the sum is 97, so the check digit
    // is 10 - 7 = 3; the outer modulo turns a 10 into 0 when the sum ends in 0.
    for (int i = 0; i < 12 && i < twelveDigits.size(); ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

QString generateEan13(const std::function<quint8()>& randomByte) {
    const auto draw = [&]() -> quint8 {
        if (randomByte) return randomByte();
        return quint8(QRandomGenerator::system()->bounded(256));
    };
    QString code = QStringLiteral("200");
    while (code.size() < 12) {
        const quint8 b = draw();
        // Bytes 0 to 249 hit each digit exactly 25 times; the six above would favour 0 to 5. A
        // given randomByte must sooner or later return less than 250, or the loop never ends.
        if (b >= 250) continue; // keeps the digits uniform
        code += QChar(u'0' + b % 10);
    }
    return code + QString::number(ean13CheckDigit(code));
}

// For example, " Red  Roses! " at time 36 becomes "-red-roses-", is trimmed to "red-roses" and
// ends as "red-roses-10". A name without Latin letters or digits shrinks to nothing and takes the
// fallback. The time part keeps equal names apart unless they are made in the same millisecond.
QString _slug(const QString& name, qint64 nowMs) {
    QString out;
    bool dash = false;
    for (const QChar c : name.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            out += c;
            dash = false;
        } else if (!dash) {
            out += u'-';
            dash = true;
        }
    }
    while (out.startsWith(u'-')) out.remove(0, 1);
    while (out.endsWith(u'-')) out.chop(1);
    if (out.isEmpty()) out = QStringLiteral("cat");
    return out + u'-' + QString::number(nowMs, 36);
}

QString describeMovement(const QJsonObject& m) {
    // The reference type is tested before the movement type, so assembling or taking apart a
    // composite gets its own title whatever its type says. Types not listed below are titled as an
    // adjustment.
    const QString ref = m.value(QStringLiteral("referenceType")).toString();
    const QJsonValue refName = m.value(QStringLiteral("referenceName"));
    const QString named = (refName.isNull() || refName.isUndefined()) ? QStringLiteral("-") : _text(refName);
    if (ref == QStringLiteral("composite_disassembly"))
        return kestrova::tr("st_mv_disassembly").replace(QStringLiteral("{n}"), named);
    if (ref == QStringLiteral("composite_assembly"))
        return kestrova::tr("st_mv_assembly").replace(QStringLiteral("{n}"), named);
    const QString type = m.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("sale")) return kestrova::tr("st_mv_sale");
    if (type == QStringLiteral("purchase")) return kestrova::tr("st_mv_purchase");
    if (type == QStringLiteral("write_off")) return kestrova::tr("st_mv_writeoff");
    if (type == QStringLiteral("return_in")) return kestrova::tr("st_mv_return");
    return kestrova::tr("st_mv_adjustment");
}

QList<QJsonObject> newestMovements(const QList<QJsonValue>& answers, int keep) {
    QList<QJsonObject> all;
    for (const QJsonValue& a : answers) all += _objects(a.toObject().value(QStringLiteral("data")));
    // Text order equals time order only while all createdAt values share one sortable format, such
    // as ISO 8601 in the same zone. Rows without a date sort last, and the stable sort keeps rows
    // with equal times in the order of the answers.
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return _text(a.value(QStringLiteral("createdAt"))) > _text(b.value(QStringLiteral("createdAt")));
    });
    // The size check matters because resize would otherwise pad a short list with empty objects.
    if (all.size() > keep) all.resize(keep);
    return all;
}

QString editorErrorText(const ApiException& e) {
    return _err(e);
}

} // namespace kestrova
