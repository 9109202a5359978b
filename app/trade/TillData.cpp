/*
 * Holds the till's figures in one process-wide object, filled first from the disk document and
 * then from the service. A timer tick goes through the stagger to refresh(), which joins or starts
 * one _refresh(); that waits for load(), makes its reads in turn, and ends in at most one write
 * and one notification. validate() runs apart from this and touches only the dead variants. Work
 * that waits notes _generation beforehand and compares it afterwards, so an answer for a shop left
 * meanwhile is dropped; a new wait needs the same check.
 */
#include "trade/TillData.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Disk.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Writes.h"
#include "trade/TillShop.h"

#include <QJsonArray>

#include <cmath>
#include <utility>

namespace kestrova {

namespace {

const QString _file = QString::fromLatin1(TillData::documentName);

QJsonObject _toJson(const TillData::Figures& figures) {
    QJsonObject out;
    for (auto it = figures.constBegin(); it != figures.constEnd(); ++it) out.insert(it.key(), it.value());
    return out;
}

} // namespace

TillData& TillData::instance() {
    static TillData* data = new TillData; // lives as long as the process
    return *data;
}

// Only prepares the timer; nothing is polled until startRefreshing(). The tick spawns the refresh
// because a slot cannot wait for it.
TillData::TillData() {
    _timer.setInterval(refreshIntervalMs);
    connect(&_timer, &QTimer::timeout, this, [this] {
        _stagger.run(this, [this] { spawn(refresh(), QStringLiteral("till data refresh")); });
    });
}

void TillData::resetForTests() {
    TillData& d = instance();
    d._timer.stop();
    // Moves the generation on, so a read still under way drops its result; resetting _loading
    // below lets the next load() read the document again.
    d._clear();
    d._loaded = false;
    d._loading.reset();
    d._flight.reset();
}

// An unusable value keeps its key with 0: {"a": 3, "b": " 2.5 ", "c": "x", "d": null} gives a = 3,
// b = 2.5, c = 0 and d = 0.
TillData::Figures TillData::figures(const QJsonValue& value) {
    Figures out;
    if (!value.isObject()) return out;
    const QJsonObject map = value.toObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QJsonValue v = it.value();
        double n = 0;
        if (v.isDouble()) {
            n = v.toDouble();
        } else if (v.isString()) {
            bool ok = false;
            n = v.toString().trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(n)) n = 0;
        }
        out.insert(it.key(), n);
    }
    return out;
}

// Tells nobody and leaves _loaded alone; the generation moves with every clearing, so that waiting
// work notices.
void TillData::_clear() {
    ++_generation;
    _reserved.clear();
    _byProduct.clear();
    _byVariant.clear();
    _loyalty.reset();
    _deadVariants.clear();
}

// The keys must match those _load() reads. A missing programme is stored as null, which _load()
// turns back into no programme.
QJsonObject TillData::_document() const {
    return QJsonObject{{"reserved", _toJson(_reserved)},
                       {"byProduct", _toJson(_byProduct)},
                       {"byVariant", _toJson(_byVariant)},
                       {"loyalty", _loyalty ? QJsonValue(*_loyalty) : QJsonValue(QJsonValue::Null)}};
}

QCoro::Task<> TillData::load() {
    QCoro::Task<> once = _loading.run([this] { return _load(); });
    co_await std::move(once);
}

QCoro::Task<> TillData::_load() {
    // Set before the reading ends: loaded() says that loading has begun, not that the figures are
    // there.
    _loaded = true;
    // Leaving the shop forgets its figures without telling anyone; the document is not read
    // again in this process.
    Store::instance().addClearHook([]() -> QCoro::Task<> {
        tillshop::leave();
        // Cleared before the wait, so the old figures are gone from memory even while the disk is
        // still busy.
        instance()._clear();
        co_await Disk::remove(_file);
    });
    const quint64 generation = _generation;
    const QJsonValue saved = co_await Disk::read(_file);
    // The clear hook may have run during the read; these figures would then belong to the shop
    // that was left.
    if (generation != _generation || !saved.isObject()) co_return;
    const QJsonObject doc = saved.toObject();
    _reserved = figures(doc.value("reserved"));
    _byProduct = figures(doc.value("byProduct"));
    _byVariant = figures(doc.value("byVariant"));
    const QJsonValue loyalty = doc.value("loyalty");
    _loyalty = loyalty.isObject() ? std::optional<QJsonObject>(loyalty.toObject()) : std::nullopt;
    notify();
}

QCoro::Task<> TillData::refresh() {
    // A refresh still running for a session that is gone is not joined: it lands nothing, and the
    // shop signed in now gets a refresh of its own.
    QCoro::Task<> run = _flight.run(tillshop::current(), [this]() { return _refresh(); });
    co_await std::move(run);
}

QCoro::Task<> TillData::_refresh() {
    // The saved figures come first: they are what fresh answers are compared with, and read later
    // they would overwrite newer ones.
    co_await load();
    Api& api = Api::instance();
    if (!api.hasToken() || tillshop::leaving()) co_return;
    const Session& session = Session::instance();
    const quint64 generation = _generation;
    const tillshop::Key shop = tillshop::current();
    // To be asked after each wait, before a member is touched. It holds copies of the starting
    // generation and shop.
    const auto gone = [this, generation, shop] { return generation != _generation || !tillshop::live(shop); };

    bool got = false;
    // Only a figure that moved is applied, written and told: most polls bring the same answers.
    bool moved = false;
    const auto take = [&moved](auto& kept, auto fresh) {
        if (kept == fresh) return;
        kept = std::move(fresh);
        moved = true;
    };
    const QString locationId = session.locationId();
    // Without a location the reserved quantities stay as they were.
    if (!locationId.isEmpty()) {
        try {
            const QJsonObject query{{"locationId", locationId}};
            QCoro::Task<QJsonValue> read = api.get(QStringLiteral("/inventory/reserved"), query);
            const QJsonValue answer = co_await std::move(read);
            if (gone()) co_return;
            take(_reserved, figures(answer));
            // Counts an answer that arrived, even one that changed nothing.
            got = true;
        } catch (const ApiException&) {
        }
    }
    // A failed read skips the check inside the try block, so it is made again here.
    if (gone()) co_return;

    if (session.isFlowerShop()) {
        try {
            QCoro::Task<QJsonValue> read = api.get(QStringLiteral("/composites/flower-usage"));
            const QJsonValue answer = co_await std::move(read);
            if (gone()) co_return;
            // Any other answer keeps both stem maps; an object lacking one of the keys empties
            // that map.
            if (answer.isObject()) {
                const QJsonObject usage = answer.toObject();
                take(_byProduct, figures(usage.value("byProduct")));
                take(_byVariant, figures(usage.value("byVariant")));
                got = true;
            }
        } catch (const ApiException&) {
        }
    }
    if (gone()) co_return;

    try {
        QCoro::Task<QJsonValue> read = api.get(QStringLiteral("/loyalty/program"));
        const QJsonValue answer = co_await std::move(read);
        if (gone()) co_return;
        // An answer that is no object removes the programme, while a failed read keeps the known
        // one.
        take(_loyalty, answer.isObject() ? std::optional<QJsonObject>(answer.toObject()) : std::nullopt);
    } catch (const ApiException&) {
        // A failure here must not lose the other figures that did arrive: they still go on to be
        // written and told.
        if (!got) co_return;
    }
    if (gone() || !moved) co_return;

    QCoro::Task<> write = Disk::write(_file, _document());
    co_await std::move(write);
    notify();
}

QCoro::Task<> TillData::validate(QStringList variantIds) {
    // Repeated ids are asked once, in their first order: a, b, a becomes a, b.
    QStringList ids;
    QSet<QString> seen;
    for (const QString& id : variantIds) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        ids.append(id);
    }
    Api& api = Api::instance();
    if (tillshop::leaving()) co_return;
    if (ids.isEmpty() || !api.hasToken()) {
        if (!_deadVariants.isEmpty()) {
            _deadVariants.clear();
            notify();
        }
        co_return;
    }
    const quint64 generation = _generation;
    const tillshop::Key shop = tillshop::current();
    const QJsonObject body{{"variantIds", QJsonArray::fromStringList(ids)}};
    // A question, not a change: asked now or not at all, and only an object answers it.
    auto post = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/products/validate-variants"), body, Expect::Object).online());
    const WriteOutcome out = co_await std::move(post);
    if (!out.done()) co_return; // offline, timed out or refused: what was known stays
    if (generation != _generation || !tillshop::live(shop)) co_return;
    QSet<QString> dead;
    // An object without a "dead" list gives an empty set, so variants marked earlier are no longer
    // marked.
    for (const QJsonValue& v : out.record.toObject().value("dead").toArray()) {
        const QString id = idText(v);
        if (!id.isEmpty()) dead.insert(id);
    }
    if (dead == _deadVariants) co_return;
    _deadVariants = dead;
    notify();
}

// With redeemRate 10, maxRedeemPercent 50, minRedeem 100 and a balance of 1000, 500 points are
// usable, worth 5000. A total of 3000 caps that at 3000, which needs 300 points and is allowed; a
// total of 900 needs only 90 points, below the minimum, so the result is 0.
double TillData::loyaltyCap(double balance, double total) const {
    if (!_loyalty || _loyalty->value("isActive") != QJsonValue(true) || balance <= 0 || total <= 0) return 0;
    const double rate = asNum(_loyalty->value("redeemRate"));
    const double limit = std::floor(balance * asNum(_loyalty->value("maxRedeemPercent")) / 100);
    // A percentage above 100 still cannot spend more than the balance.
    const double points = std::min(balance, limit);
    const double money = std::min(std::floor(points * rate), total);
    // A rate of 0 would divide by zero; the money is 0 in that case too.
    const double needed = rate > 0 ? std::floor(money / rate) : 0;
    return needed >= asNum(_loyalty->value("minRedeem")) ? money : 0;
}

void TillData::startRefreshing() {
    // The first tick comes only after a full interval, hence the refresh at once below.
    _timer.start();
    spawn(refresh(), QStringLiteral("till data refresh"));
}

// Stops further ticks only; a refresh already running goes on to its end.
void TillData::stopRefreshing() { _timer.stop(); }

} // namespace kestrova
