// Stocktakes as the stocktake screens read and change them: the list of a location's documents,
// a document with its lines (one per variant, with the quantity on the books taken when the line
// was added and the quantity counted), counting, removing and adding lines, scanning a code,
// filling from the catalog, blind mode, cancelling and posting. Posting sets the stock of every
// counted line to its count and records each change as an "adjustment" movement.
//
// Kept in the shop's "stocktakes" collection: {"id", "number", "note", "status", "createdAt",
// "createdBy", "locationId", "blind", "items": [{"id", "variantId", "name", "sku", "barcode",
// "imageUrl", "expectedQty", "countedQty", "reason", "price"}]}; differences, counts and the
// location's name are worked out on every answer.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kestrova::dev {

namespace {

// Compares the stock on a shop's books with what was counted on the shelf, then corrects the
// books. A document starts as a draft and ends as posted or cancelled, after which its contents
// are fixed. Changes to an existing document go through _stChange, which hands a copy to the
// route's callback and stores it only when the answer is a success. Lines made by _stLine keep the
// book quantity of that moment, while _stRow and _stDoc derive totals for the answer without
// storing them. Live stock is shared with the shop routes through stockOf and addStock, and here
// it moves only on posting.
const QString _stocktakes = QStringLiteral("stocktakes");

// Numbers may be stored as JSON numbers or as text, so "12.5" and 12.5 both give 12.5. Null, a
// missing key and text that is no number all give 0, so a caller that must tell "not counted" from
// a count of 0 asks _stIsNull first.
double _stNum(const QJsonValue& v) {
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// A missing key reads as undefined rather than null, and both mean that the quantity was never
// filled in.
bool _stIsNull(const QJsonValue& v) {
    return v.isNull() || v.isUndefined();
}

// Owners and admins see what blind mode hides, switch it and post.
bool _stAdmin(DevServer& s, const Context& c) {
    // The role is read from the membership on each call, so a changed role counts from the next
    // request on.
    const QString role = membership(s, c.userId, c.orgId).value("role").toString();
    return role == "owner" || role == "admin";
}

// Gives a position in the shop's collection, or -1. The position holds only as long as no
// stocktake is added or removed before it is used. Ids are compared as text, so a numeric id
// matches its form in the path.
qsizetype _stAt(DevServer& s, const Context& c, const QString& id) {
    const QJsonArray& rows = s.collection(c.orgId, _stocktakes);
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (idText(rows.at(i).toObject().value("id")) == id) return i;
    return -1;
}

// A line for a variant of the catalog, its quantity on the books taken now.
QJsonObject _stLine(DevServer& s, const QString& orgId, const QString& variantId, const QString& locationId) {
    const auto ref = findVariant(s, orgId, variantId);
    // An unknown variant gives an empty object. The route that takes a variant id from the request
    // tests for this; fill and scan pass ids they have just read from the catalog.
    if (!ref) return {};
    const QJsonObject p = productAt(s, orgId, *ref);
    const QJsonObject v = variantAt(s, orgId, *ref);
    const QString variantName = v.value("name").toString();
    // Product "Роза" with variant "50 см" becomes "Роза, 50 см"; a variant without a name leaves
    // the product's name alone, with no trailing comma.
    const QString name =
        p.value("name").toString() + (variantName.isEmpty() ? QString() : ", " + variantName);
    // Name, codes, price and book quantity are copied into the line, so later changes in the
    // catalog or the stock do not alter what the document compares against. The null count marks
    // the line as not yet counted, which differs from a count of 0.
    return {{"id", s.nextId("stl")},
            {"variantId", variantId},
            {"name", name},
            {"sku", v.value("sku")},
            {"barcode", v.value("barcode")},
            {"imageUrl", p.value("imageUrl")},
            {"expectedQty", stockOf(s, orgId, variantId, locationId)},
            {"countedQty", QJsonValue::Null},
            {"reason", QJsonValue::Null},
            {"price", _stNum(v.value("price"))}};
}

// The variants a fill puts in: every sellable one ("all") or those with stock at the location.
QStringList _stFillVariants(DevServer& s, const QString& orgId, const QString& locationId,
                            const QString& mode) {
    QStringList out;
    for (const QJsonValue& pv : s.collection(orgId, "products")) {
        const QJsonObject p = pv.toObject();
        if (p.value("isService").toBool() || p.value("productType").toString() == "service") continue;
        for (const QJsonValue& vv : p.value("variants").toArray()) {
            const QJsonObject v = vv.toObject();
            // Only an explicit false leaves a variant out; one without the key counts as active.
            if (v.value("isActive") == QJsonValue(false)) continue;
            const QString id = idText(v.value("id"));
            // Any mode other than "all" acts as "in_stock" here, so the routes check the mode
            // before they call.
            if (mode == "all" || stockOf(s, orgId, id, locationId) > 0) out << id;
        }
    }
    return out;
}

// Adds the missing lines of a fill; lines already there keep their counts.
void _stFill(DevServer& s, const QString& orgId, QJsonObject& doc, const QString& mode) {
    QJsonArray items = doc.value("items").toArray();
    // Collected once from the lines already present. Appended lines are not added to the set,
    // which relies on each variant id occurring once in the catalog.
    QSet<QString> have;
    for (const QJsonValue& l : items)
        have.insert(idText(l.toObject().value("variantId")));
    const QString loc = idText(doc.value("locationId"));
    for (const QString& id : _stFillVariants(s, orgId, loc, mode))
        if (!have.contains(id)) items.append(_stLine(s, orgId, id, loc));
    doc.insert("items", items);
}

// The line as answered: the difference and its value worked out, everything that follows from
// the books left out while they are hidden.
QJsonObject _stShownLine(QJsonObject line, bool hide) {
    const QJsonValue counted = line.value("countedQty");
    const QJsonValue expected = line.value("expectedQty");
    QJsonValue diff = QJsonValue::Null, value = QJsonValue::Null;
    // Without both quantities there is no difference, and null is answered instead of a misleading
    // 0.
    if (!_stIsNull(counted) && !_stIsNull(expected)) {
        const double d = _stNum(counted) - _stNum(expected);
        diff = d;
        // Counted 7 against 10 on the books at a price of 1500 gives a difference of -3 and a
        // value of -4500. Rounding matters for fractional quantities: -1.5 at 333 is -499.5 and
        // becomes -500.
        value = std::round(d * _stNum(line.value("price")));
    }
    line.insert("difference", hide ? QJsonValue(QJsonValue::Null) : diff);
    line.insert("differenceValue", hide ? QJsonValue(QJsonValue::Null) : value);
    // The expected quantity has to go together with the difference, since either one and the count
    // would reveal the other.
    if (hide) line.insert("expectedQty", QJsonValue::Null);
    // The price serves only to work out the value above and leaves the answer whether or not the
    // books are hidden.
    line.remove("price");
    return line;
}

// Surplus and shortage are both kept as amounts of 0 or more and are not set off against each
// other: differences of +2 and -3 give a surplus of 2 and a shortage of 3.
struct StTotals {
    int counted = 0;
    double surplus = 0, shortage = 0;
};

// Lines not counted are passed over entirely, so they do not show up as shortages. A counted line
// without a book quantity still adds to the number counted.
StTotals _stTotals(const QJsonObject& doc) {
    StTotals t;
    for (const QJsonValue& v : doc.value("items").toArray()) {
        const QJsonObject l = v.toObject();
        if (_stIsNull(l.value("countedQty"))) continue;
        ++t.counted;
        if (_stIsNull(l.value("expectedQty"))) continue;
        const double d = _stNum(l.value("countedQty")) - _stNum(l.value("expectedQty"));
        if (d > 0)
            t.surplus += d;
        else
            t.shortage -= d;
    }
    return t;
}

// The list row: the document's keys without its lines, with the counts and the location named.
QJsonObject _stRow(DevServer& s, const Context& c, QJsonObject doc) {
    // The counts need the lines, so they are taken before "items" is removed below.
    const StTotals t = _stTotals(doc);
    doc.insert("itemsCount", doc.value("items").toArray().size());
    doc.insert("countedCount", t.counted);
    doc.insert("surplusQty", t.surplus);
    doc.insert("shortageQty", t.shortage);
    const auto loc = s.get(c.orgId, "locations", idText(doc.value("locationId")));
    // When the location no longer exists the key is left out, and the answer still carries
    // "locationId".
    if (loc) doc.insert("location", QJsonObject{{"id", loc->value("id")}, {"name", loc->value("name")}});
    doc.remove("items");
    return doc;
}

// Takes the document as an argument instead of reading it from the collection, so that a callback
// of _stChange can answer with its edited copy before that copy is stored.
QJsonObject _stDoc(DevServer& s, const Context& c, const QJsonObject& stored) {
    const bool hide = stored.value("blind").toBool() && !_stAdmin(s, c);
    QJsonObject doc = _stRow(s, c, stored);
    QJsonArray items;
    // _stRow has dropped the lines from its copy, so they are rebuilt here from the stored
    // document, each passed through _stShownLine.
    for (const QJsonValue& v : stored.value("items").toArray())
        items.append(_stShownLine(v.toObject(), hide));
    doc.insert("items", items);
    doc.insert("hideExpected", hide);
    if (hide) {
        // The totals come from the same differences as the lines and have to be hidden with them;
        // the number of lines counted says nothing about the books and stays.
        doc.insert("surplusQty", QJsonValue::Null);
        doc.insert("shortageQty", QJsonValue::Null);
    }
    return doc;
}

// Runs `change` on a stored draft and answers what it gives; 404 for an unknown stocktake, 409
// once it is no longer a draft.
Response _stChange(DevServer& s, const Context& c, const std::function<Response(QJsonObject& doc)>& change) {
    const qsizetype at = _stAt(s, c, c.params.value(0));
    if (at < 0) return Response::error(404, "Stocktake not found");
    // This is a copy, so whatever the callback does to it is lost unless it is put back below.
    QJsonObject doc = s.collection(c.orgId, _stocktakes).at(at).toObject();
    if (doc.value("status").toString() != "draft")
        return Response::error(409, "The stocktake is no longer a draft");
    const Response answer = change(doc);
    // An answer of 300 or above leaves the stored document as it was, even if the callback had
    // already edited its copy. The position found above is still right because the callbacks
    // neither add nor remove stocktakes.
    if (answer.status < 300) s.collection(c.orgId, _stocktakes).replace(at, doc);
    return answer;
}

// Looks a line up by its own id, not by its variant's; -1 when the document has no such line.
qsizetype _stLineAt(const QJsonArray& items, const QString& id) {
    for (qsizetype i = 0; i < items.size(); ++i)
        if (idText(items.at(i).toObject().value("id")) == id) return i;
    return -1;
}

// The variant whose barcode or SKU is `code`.
QString _stVariantByCode(DevServer& s, const QString& orgId, const QString& code) {
    for (const QJsonValue& pv : s.collection(orgId, "products")) {
        const QJsonObject p = pv.toObject();
        if (p.value("isService").toBool() || p.value("productType").toString() == "service") continue;
        for (const QJsonValue& vv : p.value("variants").toArray()) {
            const QJsonObject v = vv.toObject();
            // The code must match exactly, including case, and the first match in catalog order
            // wins. Callers must refuse an empty code, since a variant without a barcode or SKU
            // reads as empty text and would match it.
            if (v.value("barcode").toString() == code || v.value("sku").toString() == code)
                return idText(v.value("id"));
        }
    }
    return {};
}

// Takes the quantity the stock should end at, not a change. The change is worked out against the
// stock at this moment, not the line's expected quantity: expected 10, counted 8 and a stock now
// at 9 gives a movement of -1, from 9 to 8.
void _stMovement(DevServer& s, const Context& c, const QString& variantId, const QString& locationId,
                 double after, const QString& notes) {
    // Must be read before addStock, or the movement would record the new quantity as the old one.
    const double before = stockOf(s, c.orgId, variantId, locationId);
    // A count that agrees with the current stock leaves no movement behind.
    if (after == before) return;
    addStock(s, c.orgId, variantId, locationId, after - before);
    const QJsonObject u = publicUser(s, c.userId, c.orgId);
    s.collection(c.orgId, "stock_movements")
        .append(QJsonObject{{"id", s.nextId("mv")},
                            {"variantId", variantId},
                            {"locationId", locationId},
                            {"type", "adjustment"},
                            {"quantity", after - before},
                            {"quantityBefore", before},
                            {"quantityAfter", after},
                            {"createdAt", nowIso()},
                            {"notes", notes},
                            {"user", QJsonObject{{"id", u.value("id")}, {"name", u.value("name")}}}});
}

void _register(DevServer& s) {
    // The location's stocktakes, newest first, as {"items"}.
    s.route("GET", "/stocktakes", [](DevServer& s, const Request& r, const Context& c) {
        const QString location = r.query.value("locationId");
        const QString status = r.query.value("status");
        QList<QJsonObject> rows;
        for (const QJsonValue& v : s.collection(c.orgId, _stocktakes)) {
            const QJsonObject doc = v.toObject();
            if (!location.isEmpty() && idText(doc.value("locationId")) != location) continue;
            if (!status.isEmpty() && doc.value("status").toString() != status) continue;
            rows.append(_stRow(s, c, doc));
        }
        // nowIso writes UTC in a fixed layout, so comparing the texts compares the times. Rows
        // with equal times keep their stored order.
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("createdAt").toString() > b.value("createdAt").toString();
        });
        bool ok = false;
        // A missing or unreadable limit leaves ok false, and then all rows are answered.
        const int limit = r.query.value("limit").toInt(&ok);
        QJsonArray items;
        for (const QJsonObject& row : rows)
            if (!ok || items.size() < limit) items.append(row);
        return Response::json(QJsonObject{{"items", items}});
    });

    s.route("POST", "/stocktakes", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString loc = idText(body.value("locationId"));
        if (!s.get(c.orgId, "locations", loc)) return Response::error(422, "Unknown location");
        // A missing fill, or one that is not text, means "in_stock"; other unknown text is refused
        // before an id is taken.
        const QString fill = body.value("fill").toString("in_stock");
        if (fill != "in_stock" && fill != "all" && fill != "none")
            return Response::error(400, "Unknown fill mode");
        // The next number is one above the highest in the shop, whatever the location or status,
        // so cancelled documents keep their numbers. With 3 and 7 present the new one gets 8, and
        // the first ever gets 1.
        int number = 0;
        for (const QJsonValue& v : s.collection(c.orgId, _stocktakes))
            number = std::max(number, int(_stNum(v.toObject().value("number"))));
        const QJsonObject u = publicUser(s, c.userId, c.orgId);
        QJsonObject doc{{"id", s.nextId("st")},
                        {"number", number + 1},
                        {"status", "draft"},
                        {"createdAt", nowIso()},
                        {"createdBy", QJsonObject{{"id", u.value("id")}, {"name", u.value("name")}}},
                        {"locationId", loc},
                        {"blind", body.value("blind").toBool()},
                        {"items", QJsonArray()}};
        // Filling works on the local document, which is appended only afterwards with its lines in
        // place.
        if (fill != "none") _stFill(s, c.orgId, doc, fill);
        s.collection(c.orgId, _stocktakes).append(doc);
        return Response::json(_stDoc(s, c, doc), 201);
    });

    s.route("GET", "/stocktakes/:id", [](DevServer& s, const Request&, const Context& c) {
        const qsizetype at = _stAt(s, c, c.params.value(0));
        if (at < 0) return Response::error(404, "Stocktake not found");
        return Response::json(_stDoc(s, c, s.collection(c.orgId, _stocktakes).at(at).toObject()));
    });

    // A count of 0 or more, or null (not counted); a reason of the four, or null.
    s.route("PATCH", "/stocktakes/:id/items/:line", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        return _stChange(s, c, [&](QJsonObject& doc) {
            QJsonArray items = doc.value("items").toArray();
            const qsizetype at = _stLineAt(items, c.params.value(1));
            if (at < 0) return Response::error(404, "Line not found");
            QJsonObject line = items.at(at).toObject();
            // A key that is absent leaves its field alone, while an explicit null clears it, hence
            // contains rather than a null test.
            if (body.contains("countedQty")) {
                const QJsonValue q = body.value("countedQty");
                if (!q.isNull() && !(q.isDouble() && q.toDouble() >= 0))
                    return Response::error(422, "countedQty must be a number of 0 or more");
                line.insert("countedQty", q);
            }
            if (body.contains("reason")) {
                const QJsonValue why = body.value("reason");
                static const QSet<QString> reasons{"spoilage", "theft", "error", "other"};
                // A value that is not text reads as empty text, which is not among the reasons, so
                // it is refused too. The refusal also drops a valid count sent in the same
                // request, because only the copy of the line has been changed.
                if (!why.isNull() && !reasons.contains(why.toString()))
                    return Response::error(422, "Unknown reason");
                line.insert("reason", why);
            }
            items.replace(at, line);
            doc.insert("items", items);
            return Response::json(_stShownLine(line, doc.value("blind").toBool() && !_stAdmin(s, c)));
        });
    });

    s.route("DELETE", "/stocktakes/:id/items/:line", [](DevServer& s, const Request&, const Context& c) {
        return _stChange(s, c, [&](QJsonObject& doc) {
            QJsonArray items = doc.value("items").toArray();
            const qsizetype at = _stLineAt(items, c.params.value(1));
            if (at < 0) return Response::error(404, "Line not found");
            // Once its line is gone the variant counts as absent, so a later fill or scan can add
            // it again with a new id and the book quantity of that time.
            items.removeAt(at);
            doc.insert("items", items);
            return Response::empty();
        });
    });

    // A line for a variant; a variant already listed keeps its line.
    s.route("POST", "/stocktakes/:id/items", [](DevServer& s, const Request& r, const Context& c) {
        const QString variantId = idText(r.object().value("variantId"));
        return _stChange(s, c, [&](QJsonObject& doc) {
            QJsonArray items = doc.value("items").toArray();
            for (const QJsonValue& v : items)
                if (idText(v.toObject().value("variantId")) == variantId)
                    return Response::json(_stShownLine(v.toObject(), false));
            const QJsonObject line = _stLine(s, c.orgId, variantId, idText(doc.value("locationId")));
            if (line.isEmpty()) return Response::error(404, "Variant not found");
            items.append(line);
            doc.insert("items", items);
            return Response::json(_stShownLine(line, doc.value("blind").toBool() && !_stAdmin(s, c)), 201);
        });
    });

    // One more of the variant whose barcode or SKU is the code: its line counted up by 1 (from
    // nothing to 1), or a new line counted 1 when the document has none.
    s.route("POST", "/stocktakes/:id/scan", [](DevServer& s, const Request& r, const Context& c) {
        const QString code = r.object().value("code").toString().trimmed();
        return _stChange(s, c, [&](QJsonObject& doc) {
            if (code.isEmpty()) return Response::error(400, "code is required");
            QJsonArray items = doc.value("items").toArray();
            qsizetype at = -1;
            // The document's own lines are searched first, by the codes copied into them; the
            // catalog is asked only when none matches.
            for (qsizetype i = 0; i < items.size() && at < 0; ++i) {
                const QJsonObject l = items.at(i).toObject();
                if (l.value("barcode").toString() == code || l.value("sku").toString() == code) at = i;
            }
            if (at < 0) {
                const QString variantId = _stVariantByCode(s, c.orgId, code);
                if (variantId.isEmpty()) return Response::error(404, "No item with the code " + code);
                items.append(_stLine(s, c.orgId, variantId, idText(doc.value("locationId"))));
                // The new line starts out uncounted and goes through the same step as an existing
                // one, which brings it to 1.
                at = items.size() - 1;
            }
            QJsonObject line = items.at(at).toObject();
            const QJsonValue counted = line.value("countedQty");
            // Nothing becomes 1, 2 becomes 3, and a count of 2.5 entered by hand becomes 3.5.
            line.insert("countedQty", (_stIsNull(counted) ? 0 : _stNum(counted)) + 1);
            items.replace(at, line);
            doc.insert("items", items);
            const bool hide = doc.value("blind").toBool() && !_stAdmin(s, c);
            return Response::json(
                QJsonObject{{"line", _stShownLine(line, hide)}, {"doc", _stDoc(s, c, doc)}});
        });
    });

    s.route("POST", "/stocktakes/:id/fill", [](DevServer& s, const Request& r, const Context& c) {
        const QString mode = r.object().value("mode").toString();
        return _stChange(s, c, [&](QJsonObject& doc) {
            if (mode != "in_stock" && mode != "all") return Response::error(400, "Unknown fill mode");
            _stFill(s, c.orgId, doc, mode);
            return Response::json(_stDoc(s, c, doc));
        });
    });

    s.route("PATCH", "/stocktakes/:id", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        // Checked before the document is looked up, so others get 403 even for an unknown id.
        if (!_stAdmin(s, c)) return Response::error(403, "Only an owner or an admin may switch blind mode");
        return _stChange(s, c, [&](QJsonObject& doc) {
            // Requires a real true or false; a missing key would otherwise read as false and
            // switch blind mode off.
            if (!body.value("blind").isBool()) return Response::error(400, "blind is required");
            doc.insert("blind", body.value("blind").toBool());
            return Response::json(_stDoc(s, c, doc));
        });
    });

    s.route("POST", "/stocktakes/:id/cancel", [](DevServer& s, const Request&, const Context& c) {
        return _stChange(s, c, [&](QJsonObject& doc) {
            // Stock is not touched and the lines stay readable. The new status is what closes the
            // document, since _stChange accepts drafts only.
            doc.insert("status", "cancelled");
            doc.insert("cancelledAt", nowIso());
            return Response::json(_stDoc(s, c, doc));
        });
    });

    // Every counted line sets the location's stock to its count; with "zeroUncounted" the lines
    // not counted set it to 0, otherwise they leave it alone.
    s.route("POST", "/stocktakes/:id/post", [](DevServer& s, const Request& r, const Context& c) {
        const bool zero = r.object().value("zeroUncounted").toBool();
        if (!_stAdmin(s, c)) return Response::error(403, "Only an owner or an admin may post a stocktake");
        return _stChange(s, c, [&](QJsonObject& doc) {
            const QString loc = idText(doc.value("locationId"));
            const QString notes = "Инвентаризация №" + idText(doc.value("number"));
            QJsonArray items = doc.value("items").toArray();
            // Stock changes here take effect at once and are not undone by an error answer, so
            // anything that may refuse the posting has to come before this loop.
            for (qsizetype i = 0; i < items.size(); ++i) {
                QJsonObject line = items.at(i).toObject();
                if (_stIsNull(line.value("countedQty"))) {
                    if (!zero) continue;
                    // The 0 is also written into the line, so the posted document shows it as
                    // counted: with 4 expected it adds 4 to the shortage.
                    line.insert("countedQty", 0);
                    items.replace(i, line);
                }
                _stMovement(s, c, idText(line.value("variantId")), loc, _stNum(line.value("countedQty")),
                            notes);
            }
            doc.insert("items", items);
            // Leaving the draft status keeps a second posting from setting the stock again after
            // later sales.
            doc.insert("status", "posted");
            doc.insert("postedAt", nowIso());
            return Response::json(_stDoc(s, c, doc));
        });
    });
}

// A namespace-scope object, constructed at program start, that hands over _register under the
// module's name.
ModuleRegistration _reg("stocktakes", _register);

} // namespace

} // namespace kestrova::dev
