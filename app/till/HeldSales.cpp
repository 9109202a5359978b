/*
 * Keeps parked sales in two lists: _entries, those of this device that the service does not have
 * yet, and _serverCopy, the last known state of the service's own. hold() writes a receipt to the
 * local file before an upload starts in the background; _flush() sends the entries one by one and
 * moves each accepted one to the server copy. all() merges both lists for display, and remove()
 * goes by the source all() marked. Work that waits compares _epoch afterwards, and requests are
 * also tied to the shop they began with.
 */
#include "till/HeldSales.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Item.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Writes.h"
#include "trade/Cart.h"
#include "trade/SalePayload.h"
#include "trade/TillShop.h"

#include <QJsonArray>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <deque>

namespace kestrova {

namespace {

// The deletion of one held sale on the service, under one key for that receipt however often it
// is asked for: removed again while the first deletion waits in the queue, it is not queued twice.
// Without an answer the queue keeps it; a refusal leaves nothing to do.
QCoro::Task<> _removeOnService(QString id) {
    static const QUuid space = QUuid::fromString(u"6d1f0c52-3b7e-4b8e-9a51-2f0e9c4d7a10");
    WriteIntent removal = WriteIntent::remove(QStringLiteral("/held-sales/") + pathSegment(id));
    // A version 5 UUID is computed from the space and the text alone, so the same id gives the
    // same key even after a restart. With another space or prefix, a deletion already queued would
    // no longer be recognised as the same one.
    removal.key =
        QUuid::createUuidV5(space, QStringLiteral("held-sale deletion ") + id).toString(QUuid::WithoutBraces);
    auto sent = Writes::instance().send(removal);
    co_await std::move(sent);
}

const QString _localName = QString::fromLatin1(HeldSales::localFile);
const QString _serverName = QString::fromLatin1(HeldSales::serverFile);

// Missing and null both count as not given; an empty text, 0 and false are given.
bool _given(const QJsonValue& v) { return !v.isUndefined() && !v.isNull(); }

// Halves go away from zero: 12.5 becomes 13.
double _heldRounded(const QJsonValue& v) { return std::round(asNum(v)); }

// Inserting an undefined value into a QJsonObject drops the key; turned into null, the key stays
// and says that there is no value.
QJsonValue _orNull(const QJsonValue& v) { return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v; }

// The text of an optional value; empty for none.
QString _heldText(const QJsonValue& v) { return _given(v) ? jsonText(v) : QString(); }

QJsonArray _array(const QList<QJsonObject>& rows) {
    QJsonArray out;
    for (const QJsonObject& r : rows) out.append(r);
    return out;
}

// Writes a bouquet line's parts in the form that heldFromServer() reads back through BouquetPart.
// A part may carry its name under either of two keys, and "name" wins.
QJsonObject _bouquetRecord(const QJsonObject& line) {
    QJsonArray components;
    for (const QJsonValue& pv : line.value("parts").toArray()) {
        const QJsonObject p = pv.toObject();
        const QJsonValue name = p.value("name");
        components.append(QJsonObject{
            {"variantId", _orNull(p.value("variantId"))},
            {"productName", _orNull(_given(name) ? name : p.value("productName"))},
            {"variantName", _orNull(p.value("variantName"))},
            {"quantity", asNum(p.value("quantity"))},
            {"originalQty", asNum(p.value("originalQty"))},
            {"unitPrice", _heldRounded(p.value("unitPrice"))},
            {"imageUrl", _orNull(p.value("imageUrl"))},
        });
    }
    return QJsonObject{{"listingId", jsonText(line.value("listingId"))},
                       {"stock", 0},
                       {"assembled", 0},
                       {"components", components}};
}

} // namespace

// ---------- conversions ----------

QJsonObject heldToServer(const QJsonObject& entry, const QString& locationId,
                         const std::optional<QString>& customerId) {
    // A line with a listing id is a bouquet. It goes up as an ordinary item without a variant id,
    // and its parts travel apart from it in meta, since the item has no place for them.
    QJsonArray items;
    QJsonObject bouquets;
    const Store& store = Store::instance();
    for (const QJsonValue& lv : entry.value("lines").toArray()) {
        const QJsonObject line = lv.toObject();
        QJsonObject item;
        if (_given(line.value("listingId"))) {
            item.insert("productId", jsonText(line.value("listingId")));
            item.insert("productName", _heldText(line.value("name")));
            item.insert("quantity", asNum(line.value("quantity")));
            item.insert("unitPrice", _heldRounded(line.value("unitPrice")));
            if (_given(line.value("group"))) item.insert("groupLabel", line.value("group"));
            // The key has to be the same text as the item's productName, because that is how
            // heldFromServer() finds the record again.
            bouquets.insert(_heldText(line.value("name")), _bouquetRecord(line));
        } else {
            const QString variantId = jsonText(line.value("variantId"));
            const std::optional<Item> known = store.byVariant(variantId);
            QString productId = _heldText(line.value("productId"));
            // What the line was parked with comes first; the catalog only fills gaps, so a product
            // renamed since then keeps its old name on the receipt.
            if (productId.isEmpty() && known) productId = known->productId;
            QString name = _heldText(line.value("name"));
            if (name.isEmpty() && known) name = known->name;
            QString variantName = _heldText(line.value("variantName"));
            if (variantName.isEmpty() && known) variantName = known->variantName;
            item.insert("productId", productId);
            item.insert("variantId", variantId);
            item.insert("productName", name);
            if (!variantName.isEmpty()) item.insert("variantName", variantName);
            item.insert("quantity", asNum(line.value("quantity")));
            item.insert("unitPrice", _heldRounded(line.value("unitPrice")));
            item.insert("discount", 0);
            // The barcode is taken from the catalog alone and is left out when the variant is not
            // known there.
            if (known && !known->barcode.isEmpty()) item.insert("barcode", known->barcode);
            if (_given(line.value("group"))) item.insert("groupLabel", line.value("group"));
        }
        items.append(item);
    }

    QJsonObject meta;
    const double discount = asNum(entry.value("discountInput"));
    if (discount > 0) {
        // An input of 10 with discountIsPercent true goes up as 10 and "percent", and
        // heldFromServer() turns it back into the same pair. Without a discount neither key is
        // written.
        meta.insert("orderDiscount", discount);
        meta.insert("orderDiscountMode",
                    entry.value("discountIsPercent") == QJsonValue(true) ? "percent" : "amount");
    }
    const QJsonValue pins = entry.value("groupPrices");
    if (pins.isObject() && !pins.toObject().isEmpty()) {
        QJsonObject rounded;
        const QJsonObject map = pins.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) rounded.insert(it.key(), _heldRounded(it.value()));
        meta.insert("groupPrices", rounded);
    }
    // Tested by presence and not by value, so a total set to 0 goes up as well.
    if (entry.contains("customTotal")) meta.insert("customTotal", _heldRounded(entry.value("customTotal")));
    if (entry.contains("finalTotal")) meta.insert("finalTotalOverride", _heldRounded(entry.value("finalTotal")));
    if (!bouquets.isEmpty()) meta.insert("bouquets", bouquets);

    QJsonObject body{{"locationId", locationId}};
    if (customerId && !customerId->isEmpty()) body.insert("customerId", *customerId);
    if (_given(entry.value("label"))) body.insert("label", entry.value("label"));
    const QString notes = _heldText(entry.value("notes")).trimmed();
    if (!notes.isEmpty()) body.insert("notes", notes);
    body.insert("items", items);
    body.insert("meta", meta);
    return body;
}

// The way back from heldToServer(): a row of the service becomes an entry in the shape the till
// parks, so that both kinds can be listed and restored alike. It carries no "orgId", which _ours()
// takes as belonging to the shop signed in.
QJsonObject heldFromServer(const QJsonObject& row) {
    const QJsonObject meta = row.value("meta").toObject();
    const QJsonObject bouquets = meta.value("bouquets").toObject();

    QJsonArray lines;
    for (const QJsonValue& iv : row.value("items").toArray()) {
        const QJsonObject item = iv.toObject();
        QJsonObject line;
        // The variant id tells the two kinds of item apart, as heldToServer() writes none for a
        // bouquet.
        if (_given(item.value("variantId"))) {
            line.insert("variantId", jsonText(item.value("variantId")));
            line.insert("productId", _orNull(item.value("productId")));
            line.insert("name", _heldText(item.value("productName")));
            if (_given(item.value("variantName"))) line.insert("variantName", item.value("variantName"));
            line.insert("quantity", asNum(item.value("quantity")));
            line.insert("unitPrice", asNum(item.value("unitPrice")));
            if (_given(item.value("groupLabel"))) line.insert("group", item.value("groupLabel"));
        } else {
            const QString name = _heldText(item.value("productName"));
            const QJsonObject record = bouquets.value(name).toObject();
            QString listingId = _heldText(item.value("productId"));
            // The bouquet's record is the second source of the listing id, for an item that has no
            // product id.
            if (listingId.isEmpty()) listingId = _heldText(record.value("listingId"));
            // A bouquet has no variant of its own, so it gets a made-up id: listing 7 becomes
            // "bouquet:7".
            line.insert("variantId", QStringLiteral("bouquet:") + listingId);
            if (!listingId.isEmpty()) line.insert("listingId", listingId);
            line.insert("name", name);
            line.insert("quantity", asNum(item.value("quantity")));
            line.insert("unitPrice", asNum(item.value("unitPrice")));
            if (_given(item.value("groupLabel"))) line.insert("group", item.value("groupLabel"));
            QJsonArray parts;
            for (const QJsonValue& cv : record.value("components").toArray())
                parts.append(BouquetPart::fromJson(cv.toObject()).toJson());
            line.insert("parts", parts);
        }
        lines.append(line);
    }

    // With a discount above 0, any mode but "amount" is read as percent, also a missing one;
    // without a discount the entry says false.
    const double discount = asNum(meta.value("orderDiscount"));
    QJsonValue customer = QJsonValue::Null;
    if (row.value("customer").isObject()) {
        const QJsonObject c = row.value("customer").toObject();
        // Only these three keys are kept, and only those the row has; other customer data is not
        // written to the device's file.
        QJsonObject kept;
        for (const char* key : {"id", "name", "phone"})
            if (c.contains(key)) kept.insert(key, c.value(key));
        customer = kept;
    }
    const QJsonValue heldBy = row.value("heldBy");

    QJsonObject entry{
        {"id", _heldText(row.value("id"))},
        {"savedAt", _heldText(row.value("createdAt"))},
        {"label", _orNull(row.value("label"))},
        {"notes", _orNull(row.value("notes"))},
        {"locationId", _orNull(row.value("locationId"))},
        {"heldBy", heldBy.isObject() ? _orNull(heldBy.toObject().value("name")) : QJsonValue(QJsonValue::Null)},
        {"lines", lines},
        {"discountInput", discount},
        {"discountIsPercent", discount > 0 && meta.value("orderDiscountMode").toString() != "amount"},
        {"customer", customer},
    };
    if (meta.contains("groupPrices")) entry.insert("groupPrices", meta.value("groupPrices"));
    if (meta.contains("customTotal")) entry.insert("customTotal", meta.value("customTotal"));
    if (meta.contains("finalTotalOverride")) entry.insert("finalTotal", meta.value("finalTotalOverride"));
    // Has to come last: the total is found by restoring the finished entry, with its lines,
    // discount and fixed prices, into a cart.
    entry.insert("total", heldTotal(entry));
    return entry;
}

double heldTotal(const QJsonObject& entry) {
    // Every variant is known to this throw-away cart, so no line drops out and each keeps the
    // unit price it was parked with.
    std::deque<Item> placeholders;
    // The lookup hands out pointers to the items it makes. A deque does not move its elements when
    // one is added at the end, so earlier pointers stay valid; with a vector they could dangle.
    const ItemLookup lookup = [&placeholders](const QString& variantId) -> const Item* {
        placeholders.emplace_back(QString(), 0.0, QString(), variantId);
        return &placeholders.back();
    };
    Cart cart;
    const RestoreResult restored = cart.restore(entry, lookup);
    // An entry the cart cannot restore counts as 0 instead of failing the conversion of the whole
    // list.
    if (!restored.ok()) return 0;
    return cart.total();
}

// When the service names products that are short, these names are the message, for instance "Rose,
// Tulip"; otherwise it is the error's own text.
QString heldError(const ApiException& error) {
    const QJsonValue shortages = error.body().toObject().value("shortages");
    if (shortages.isArray() && !shortages.toArray().isEmpty()) {
        QStringList names;
        for (const QJsonValue& s : shortages.toArray()) {
            const QString name = _heldText(s.toObject().value("productName"));
            if (!name.isEmpty()) names << name;
        }
        return names.join(QStringLiteral(", "));
    }
    return error.message();
}

// ---------- the service ----------

HeldSales& HeldSales::instance() {
    static HeldSales* held = new HeldSales; // lives as long as the process
    return *held;
}

HeldSales::HeldSales() = default;

void HeldSales::resetForTests() {
    HeldSales& h = instance();
    // Coroutines still waiting took the old number with them. They see the difference when they
    // resume and stop before they touch the emptied state.
    ++h._epoch;
    h._entries.clear();
    h._serverCopy.clear();
    h._loading.reset();
    h._flight.reset();
    h._uploadingId.reset();
    h._removedWhileUploading.clear();
    h._removedServer.clear();
}

// Elements that are not objects are skipped, and anything but an array gives an empty list.
QList<QJsonObject> HeldSales::_maps(const QJsonValue& list) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : list.toArray())
        if (v.isObject()) out << v.toObject();
    return out;
}

// An entry without a shop id counts as ours; that covers the rows of the service, which are made
// without one. Entries of another shop stay in the file but are neither shown nor uploaded.
bool HeldSales::_ours(const QJsonObject& entry) {
    const QJsonValue org = entry.value("orgId");
    if (!_given(org)) return true;
    return jsonText(org) == Session::instance().orgId();
}

bool HeldSales::_has(const QString& id) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&id](const QJsonObject& e) { return jsonText(e.value("id")) == id; });
}

QCoro::Task<> HeldSales::_saveLocal() {
    // The array is built from the whole list before the wait, so later changes to _entries do not
    // alter a write under way; each change needs a save of its own.
    QCoro::Task<> write = Disk::write(_localName, _array(_entries));
    co_await std::move(write);
}

QCoro::Task<> HeldSales::_saveServer() {
    QCoro::Task<> write = Disk::write(_serverName, _array(_serverCopy));
    co_await std::move(write);
}

// _hold(), _flush(), refresh() and remove() wait for this before they use the lists. _load()
// replaces both, so an entry added earlier would be lost.
QCoro::Task<> HeldSales::load() {
    QCoro::Task<> once = _loading.run([this] { return _load(); });
    co_await std::move(once);
}

QCoro::Task<> HeldSales::_load() {
    const quint64 epoch = _epoch;
    const QJsonValue local = co_await Disk::read(_localName);
    const QJsonValue server = co_await Disk::read(_serverName);
    // Both files are read before either list is set, so a reset during the reads leaves neither of
    // them half filled.
    if (epoch != _epoch) co_return;
    _entries = _maps(local);
    _serverCopy = _maps(server);
    // Receipts parked on this device stay when the shop is left: they carry their shop's id.
    Store::instance().addClearHook([]() -> QCoro::Task<> {
        tillshop::leave();
        co_await instance().clearServer();
    });
    notify();
}

QCoro::Task<> HeldSales::clearServer() {
    // Emptied before the file is removed, so that all() stops showing these receipts at once. The
    // entries in _entries are not touched.
    _serverCopy.clear();
    QCoro::Task<> removal = Disk::remove(_serverName);
    co_await std::move(removal);
    notify();
}

// A plain function and no coroutine, so the reference to the cart is used only during the call.
// _hold() takes its arguments by value and owns them across its waits.
QCoro::Task<> HeldSales::hold(const Cart& cart, QString label, QString notes) {
    // The snapshot is taken before anything waits, so it is the cart the cashier parked.
    return _hold(cart.toHeld(), std::move(label), std::move(notes));
}

QCoro::Task<> HeldSales::_hold(QJsonObject snapshot, QString label, QString notes) {
    co_await load();
    const Session& session = Session::instance();
    const QString trimmedNotes = notes.trimmed();
    if (!trimmedNotes.isEmpty()) snapshot.insert("notes", trimmedNotes);
    const QString trimmedLabel = label.trimmed();

    QJsonObject entry{
        {"id", newClientId()},
        {"savedAt", isoUtc(Clock::nowUtc())},
        {"label", trimmedLabel.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmedLabel)},
        {"locationId", session.locationId().isEmpty() ? QJsonValue(QJsonValue::Null)
                                                      : QJsonValue(session.locationId())},
        {"orgId", session.orgId().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(session.orgId())},
        {"state", "pending"},
    };
    // The cart's content goes over the frame built above; where both have a key, the snapshot's
    // value stands.
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it) entry.insert(it.key(), it.value());
    // Added before the save because _saveLocal() writes what is in the list; the handler below
    // takes it out again if that fails.
    _entries.append(entry);
    try {
        co_await _saveLocal();
    } catch (...) {
        // Not in the file, so not parked: the cashier hears of it, and a receipt kept only in
        // memory would be uploaded as well once parked again.
        const QString id = entry.value("id").toString();
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                      [&id](const QJsonObject& e) { return e.value("id").toString() == id; }),
                       _entries.end());
        // Passed on after the undo, so neither the notice nor the upload below happens.
        throw;
    }
    notify();
    // Not awaited: parking is finished once the file is written, and a slow or missing connection
    // does not hold up the till.
    spawn(_kick(), QStringLiteral("held sales upload"));
}

QCoro::Task<> HeldSales::flush() {
    // A pass still running for a session that is gone is not joined: the shop signed in now gets
    // a pass of its own.
    QCoro::Task<> run = _flight.runFresh(tillshop::current(), [this]() { return _flush(); });
    co_await std::move(run);
}

// The same pass as in flush(), with the same shop as its key, for the upload that follows parking.
QCoro::Task<> HeldSales::_kick() {
    QCoro::Task<> run = _flight.run(tillshop::current(), [this]() { return _flush(); });
    co_await std::move(run);
}

// Finds the id the service knows the customer by. Nothing is returned both for a receipt without a
// customer and for a customer who has no such id yet; _flush() tells the two apart by looking at
// the entry itself.
std::optional<QString> HeldSales::_serverCustomerId(const QJsonValue& customer) {
    if (!customer.isObject()) return std::nullopt;
    const QJsonObject held = customer.toObject();
    const QString candidate = _heldText(held.value("id"));
    // A customer not made on this till already carries the service's id.
    if (held.value("_local") != QJsonValue(true)) return candidate;
    const Store& store = Store::instance();
    // Still waiting to be sent, so the service has no id to give yet.
    for (const QJsonObject& c : store.customerOutbox())
        if (_heldText(c.value("clientId")) == candidate) return std::nullopt;
    const QString phone = _heldText(held.value("phone"));
    // Once sent, the customer is found by id, client id or phone: a held id "c1" matches the row
    // with id "42" and clientId "c1", and "42" is returned. An empty phone matches nobody.
    for (const QJsonObject& row : store.customers()) {
        if (row.value("_local") == QJsonValue(true)) continue;
        // The service's row of a customer sent from the till also carries its client id.
        if (_heldText(row.value("id")) == candidate || _heldText(row.value("clientId")) == candidate ||
            (!phone.isEmpty() && _heldText(row.value("phone")) == phone))
            return _heldText(row.value("id"));
    }
    return std::nullopt;
}

// One pass over the parked entries, in order and one request at a time. For each it checks that
// the entry may still go, sends it, and then settles it: accepted ones leave _entries, refused
// ones are marked, and a failure that may pass ends the run with the entry unchanged.
QCoro::Task<> HeldSales::_flush() {
    co_await load();
    Api& api = Api::instance();
    if (!api.hasToken() || tillshop::leaving()) co_return;
    const quint64 epoch = _epoch;
    // Every request of the pass goes out with this session's token, for this shop's receipts.
    const tillshop::Key shop = tillshop::current();
    // A copy, because hold() and remove() may change _entries while a request is awaited. That is
    // why each entry is looked up again by id, before sending and after.
    const QList<QJsonObject> snapshot = _entries;
    for (const QJsonObject& entry : snapshot) {
        // Checked anew for each entry, as the session may have ended or changed during the last
        // request.
        if (epoch != _epoch || !api.hasToken() || !tillshop::live(shop)) co_return;
        const QString id = jsonText(entry.value("id"));
        // Taken back or discarded since the pass began: sending it now would bring back a receipt
        // that is already in a cart, at every till of the location.
        if (!_has(id)) continue;
        // Refused before; a pass does not try it again.
        if (entry.value("state").toString() == QLatin1String("error")) continue;
        if (!_ours(entry)) continue;

        const bool hasCustomer = entry.value("customer").isObject();
        const std::optional<QString> customerId = _serverCustomerId(entry.value("customer"));
        if (hasCustomer && !customerId) {
            const QList<QJsonObject>& outbox = Store::instance().customerOutbox();
            // The customer is still on its way to the service: this receipt and those after it
            // wait, so that they go up with the customer's service id.
            if (std::any_of(outbox.begin(), outbox.end(), &Store::ofSignedInShop)) co_return;
        }
        // From here a customer without a service id is simply left out of the request. An entry
        // parked without a location goes to the one worked in now.
        QString locationId = _heldText(entry.value("locationId"));
        if (locationId.isEmpty()) locationId = Session::instance().locationId();
        // Set before the request goes out: remove() compares with it to learn that a receipt taken
        // back is already on its way.
        _uploadingId = id;

        QJsonValue answer;
        std::optional<ApiException> failure;
        try {
            const QJsonObject body = heldToServer(entry, locationId, customerId);
            // The receipt's own id is the key of every upload of it: an upload whose answer was lost
            // is not parked a second time at every till when the next pass sends it again.
            WriteIntent upload =
                WriteIntent::post(QStringLiteral("/held-sales"), body, Expect::Record).online();
            upload.key = id;
            const WriteOutcome outcome = co_await Writes::instance().send(upload);
            // Thrown within the try block, so that an outcome that is not done reaches the
            // handlers below like a call that throws.
            if (!outcome.done()) throw outcome.error();
            answer = outcome.record;
        } catch (const ApiException& e) {
            // C++ does not allow co_await in a handler, and settling the entry waits for the file,
            // so the error is kept and dealt with after the block.
            failure = e;
        } catch (...) {
            // After a reset the field belongs to the new state and is left alone.
            if (epoch == _epoch) _uploadingId.reset();
            throw;
        }
        if (epoch != _epoch) co_return;
        // The answer is about this entry, which the device keeps for every shop; the server copy
        // and the service's other receipts belong to the session that sent it.
        const bool live = tillshop::live(shop);

        if (failure) {
            // An expired session is no refusal: the receipt waits for the next sign-in, as the
            // sales outbox and the write queue keep theirs.
            const bool refused = failure->refusedForGood();
            if (!refused) {
                _uploadingId.reset();
                // Ends the whole pass: the entry stays pending, and those after it wait for a
                // later pass too.
                co_return;
            }
            for (QJsonObject& e : _entries) {
                if (jsonText(e.value("id")) != id) continue;
                // Kept in the file with its reason, so the receipt is still listed but is skipped
                // by the next passes.
                e.insert("state", "error");
                e.insert("error", heldError(*failure));
            }
        } else {
            std::optional<QJsonObject> row;
            if (answer.isObject()) row = heldFromServer(answer.toObject());
            // remove() already took the entry off the list, but the request could not be called
            // back, so the row it created has to be deleted on the service.
            if (_removedWhileUploading.contains(id)) {
                _removedWhileUploading.remove(id);
                // Deleted with the token it was made with, or not at all: another shop's token
                // would aim the deletion at that shop.
                if (row && live)
                    spawn(_removeOnService(_heldText(row->value("id"))),
                          QStringLiteral("held sale deletion"));
            } else if (row && live) {
                const QString rowId = _heldText(row->value("id"));
                // The new row goes first and replaces one with the same id, so a receipt that a
                // refresh has already brought in is not listed twice.
                QList<QJsonObject> copy{*row};
                for (const QJsonObject& e : _serverCopy)
                    if (_heldText(e.value("id")) != rowId) copy << e;
                _serverCopy = copy;
                // Written before the entry leaves the local file. If the program ends in between,
                // the receipt is in both files and not in neither, and sending it again uses the
                // same key.
                co_await _saveServer();
                if (epoch != _epoch) co_return;
            }
            _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                          [&id](const QJsonObject& e) { return jsonText(e.value("id")) == id; }),
                           _entries.end());
        }
        _uploadingId.reset();
        co_await _saveLocal();
        if (epoch != _epoch) co_return;
        notify();
        // The entry just sent is settled either way, but the next ones must not go out for a shop
        // that is no longer signed in.
        if (!live) co_return;
    }
}

QCoro::Task<> HeldSales::refresh() {
    co_await load();
    if (!Api::instance().hasToken() || tillshop::leaving()) co_return;
    const tillshop::Key shop = tillshop::current();
    // Parked receipts go up first, so that the list read afterwards can already contain them. The
    // shop is noted before this wait and compared after it.
    co_await flush();
    if (!tillshop::live(shop)) co_return;
    co_await _refresh();
}

QCoro::Task<> HeldSales::_refresh() {
    const quint64 epoch = _epoch;
    // The list read is the shop's of this session: read after a switch or a sign-out it would
    // fill the next shop's list and file.
    const tillshop::Key shop = tillshop::current();
    const QString locationId = Session::instance().locationId();
    QJsonObject query;
    query.insert("locationId", locationId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(locationId));
    QJsonValue answer;
    try {
        QCoro::Task<QJsonValue> read = Api::instance().get(QStringLiteral("/held-sales"), query);
        answer = co_await std::move(read);
    } catch (const ApiException&) {
        co_return; // offline or refused: the copy kept from the last read stays
    }
    if (epoch != _epoch || !tillshop::live(shop)) co_return;
    QJsonArray rows;
    // The rows come either as a bare array or under "data"; any other answer counts as an empty
    // list.
    if (answer.isArray()) rows = answer.toArray();
    else if (answer.isObject() && answer.toObject().value("data").isArray())
        rows = answer.toObject().value("data").toArray();
    QList<QJsonObject> copy;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        if (row.value("_queued") == QJsonValue(true)) continue;
        const QJsonObject held = heldFromServer(row);
        // A deletion may still be on its way or in the queue while the service goes on listing the
        // row; without this test a removed receipt would come back.
        if (_removedServer.contains(_heldText(held.value("id")))) continue;
        copy << held;
    }
    // Replaces the copy as a whole, so receipts taken back at another till disappear here too.
    _serverCopy = copy;
    co_await _saveServer();
    if (epoch != _epoch) co_return;
    notify();
}

QList<QJsonObject> HeldSales::all() const {
    const QString location = Session::instance().locationId();
    QList<QJsonObject> out;
    auto take = [&](const QList<QJsonObject>& list, const char* source) {
        for (const QJsonObject& e : list) {
            if (!_ours(e)) continue;
            const QString at = _heldText(e.value("locationId"));
            // A receipt without a location is shown at each one, and without a working location
            // nothing is filtered by place.
            if (!location.isEmpty() && !at.isEmpty() && at != location) continue;
            QJsonObject copy = e;
            // The mark goes on a copy, so it does not get into the files. remove() needs it to
            // know which list the entry is from.
            copy.insert("source", QString::fromLatin1(source));
            out << copy;
        }
    };
    take(_entries, "local");
    take(_serverCopy, "server");
    // Newest first. The times are compared as text, which works for ISO times of one form; at
    // equal times the stable sort keeps local entries before the service's.
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return _heldText(a.value("savedAt")) > _heldText(b.value("savedAt"));
    });
    return out;
}

// Expects an entry as all() returns it; without the "server" mark it is treated as one of this
// device. It is taken by value because it is needed after the first wait.
QCoro::Task<> HeldSales::remove(QJsonObject entry) {
    co_await load();
    const QString id = _heldText(entry.value("id"));
    auto same = [&id](const QJsonObject& e) { return _heldText(e.value("id")) == id; };
    if (entry.value("source").toString() == QLatin1String("server")) {
        // Noted before the next wait, so that a list read meanwhile does not bring the receipt
        // back.
        _removedServer.insert(id);
        _serverCopy.erase(std::remove_if(_serverCopy.begin(), _serverCopy.end(), same), _serverCopy.end());
        co_await _saveServer();
        // The list changes at once, and only then is the service asked, so the view does not wait
        // for the network.
        notify();
        auto removal = _removeOnService(id);
        co_await std::move(removal);
        co_return;
    }
    // With no upload running the optional is empty and equals no id. A receipt that is not being
    // sent needs no deletion on the service: dropping the entry is enough, since a running pass
    // looks for it before sending.
    if (_uploadingId == id) _removedWhileUploading.insert(id);
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), same), _entries.end());
    co_await _saveLocal();
    notify();
}

} // namespace kestrova
