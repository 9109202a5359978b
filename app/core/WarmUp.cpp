// Offline: the warm-up of the response cache after a sync, so that the screens find what they
// ask for when the network goes away.
#include "core/Offline.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"

#include <QSet>
#include <QUrlQuery>

#include <algorithm>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 _rangeBackSecs = 2'592'000; // the analytics range reaches 30 days back
constexpr qint64 _recentMs = 259'200'000;    // answers cached in the last 72 hours are refreshed
constexpr qsizetype _recentMax = 250;
constexpr qsizetype _openOrdersMax = 40;

// Its answer carries the online payment providers' secret keys, which never go into the cache.
const QString _paymentSettings = u"/organizations/me/payment-settings"_s;

const QStringList& _fullLists() {
    static const QStringList paths{u"/suppliers"_s, u"/categories"_s, u"/brands"_s,
                                   u"/units"_s,     u"/tags"_s,       u"/roles"_s,
                                   u"/users"_s,     u"/currencies"_s, u"/org-currencies"_s};
    return paths;
}

const QStringList& _analytics() {
    static const QStringList paths{
        u"/analytics/overview"_s,      u"/analytics/chart"_s,      u"/analytics/profit"_s,
        u"/analytics/products"_s,      u"/analytics/categories"_s, u"/analytics/payment-methods"_s,
        u"/analytics/funnel"_s,        u"/analytics/hourly"_s,     u"/analytics/abc"_s,
        u"/analytics/channels"_s,      u"/analytics/basket"_s,     u"/analytics/geo"_s,
        u"/analytics/concentration"_s, u"/analytics/inquiries"_s};
    return paths;
}

QJsonObject _openOrdersQuery() {
    return QJsonObject{{u"page"_s, 1}, {u"limit"_s, 30}, {u"openOnly"_s, u"true"_s}};
}

// The path of the API base inside full URLs ("/api/v1").
QString _basePath() {
    QString base = QUrl(config::baseUrl()).path(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace

QList<std::pair<QString, QJsonObject>> Offline::_warmUpList(bool flowerShop, const QString& locationId,
                                                            const QDateTime& now) {
    const auto located = [&locationId](QJsonObject query) {
        if (!locationId.isEmpty()) query.insert(u"locationId"_s, locationId);
        return query;
    };
    const DayRange range = dayRangeUtc(now.addSecs(-_rangeBackSecs).date(), now.date());
    const QJsonObject ranged{{u"from"_s, range.from}, {u"to"_s, range.to}};

    QList<std::pair<QString, QJsonObject>> list{
        {u"/organizations/me/dashboard"_s, {}},
        {u"/orders/stats"_s, {}},
        {u"/inquiries/unread-count"_s, {}},
        {u"/inventory/sold-out-count"_s, {}},
        {u"/sales"_s, located({{u"limit"_s, 50}})},
        {u"/orders"_s, _openOrdersQuery()},
        {u"/orders"_s, {{u"noDate"_s, u"true"_s}, {u"openOnly"_s, u"true"_s}, {u"limit"_s, 50}}},
        {u"/orders"_s, {{u"limit"_s, 200}}},
        {u"/expenses"_s, located({{u"type"_s, u"expense"_s}, {u"page"_s, 1}, {u"limit"_s, 40}})},
        {u"/expenses"_s, located({{u"type"_s, u"income"_s}, {u"page"_s, 1}, {u"limit"_s, 40}})},
        {u"/expenses/categories"_s, {{u"type"_s, u"expense"_s}}},
        {u"/expenses/categories"_s, {{u"type"_s, u"income"_s}}},
        // The expenses list's first page also needs this month's figures to open offline.
        {u"/expenses/summary"_s, located({{u"from"_s, _iso(QDate(now.date().year(), now.date().month(), 1))}})},
        {u"/purchase-orders"_s, located({{u"page"_s, 1}, {u"limit"_s, 30}})},
        {u"/inquiries"_s, {{u"status"_s, u"new"_s}, {u"page"_s, 1}, {u"limit"_s, 30}}},
        {u"/inventory/summary"_s, located({})},
        {u"/inventory/movements"_s, located({{u"page"_s, 1}, {u"limit"_s, 40}})},
        {u"/stocktakes"_s, located({{u"limit"_s, 50}})},
        {u"/shifts"_s, located({{u"page"_s, 1}, {u"limit"_s, 30}})},
        {u"/customers"_s, {{u"page"_s, 1}, {u"limit"_s, 30}}},
        {u"/notifications"_s, {{u"limit"_s, 30}}},
        {u"/loyalty/program"_s, {}},
        // The payment settings are read past the cache by their screen alone.
        {u"/couriers"_s, {}},
    };
    for (const QString& path : _analytics())
        list.append({path, ranged});
    list.append({u"/analytics/rfm"_s, {}});
    list.append({u"/analytics/dead-stock"_s, {}});
    if (flowerShop) list.append({u"/composites"_s, {{u"status"_s, u"available"_s}}});
    return list;
}

bool Offline::warmUpDue() const {
    if (_warming || !Api::instance().hasToken()) return false;
    return !_lastWarmUp || _lastWarmUp->msecsTo(Clock::now()) >= warmUpGapMs;
}

QCoro::Task<> Offline::warmUp(bool flowerShop, QString locationId) {
    if (!warmUpDue()) co_return;
    _warming = true;
    const quint64 run = ++_warmRun;
    const quint64 epoch = _epoch;
    const quint64 generation = _generation;
    try {
        co_await _warmUp(flowerShop, locationId, epoch, generation);
    } catch (...) {
        if (epoch == _epoch && run == _warmRun) _warming = false;
        throw;
    }
    if (epoch == _epoch && run == _warmRun) _warming = false;
}

// One request of the warm-up: false when no answer came (the run ends); a refusal or a failing
// service only skips it.
QCoro::Task<bool> Offline::_warmOne(QString path, QJsonObject query) {
    bool answered = true;
    try {
        co_await Api::instance().fetchFresh(path, query);
    } catch (const ApiException& e) {
        answered = e.status() != 0;
    }
    co_return answered;
}

QCoro::Task<> Offline::_warmUp(bool flowerShop, QString locationId, quint64 epoch, quint64 generation) {
    Api& api = Api::instance();
    // Leaving the shop clears the cache: the rest of this run would fill the next shop's cache
    // with the old shop's location, and its end would hold the next shop's warm-up back.
    const quint64 session = Session::instance().generation();
    const auto left = [this, epoch, generation, session] {
        return epoch != _epoch || generation != _generation || session != Session::instance().generation();
    };

    // The fixed list.
    const QList<std::pair<QString, QJsonObject>> list = _warmUpList(flowerShop, locationId, Clock::now());
    QSet<QString> warmed;
    for (const auto& item : list) {
        warmed.insert(keyOf(api.url(item.first, item.second)));
        const bool answered = co_await _warmOne(item.first, item.second);
        if (!answered || left()) co_return;
    }

    // Whole lists, page by page; a page the cache may serve is served.
    for (const QString& path : _fullLists()) {
        bool answered = true;
        try {
            co_await api.all(path);
        } catch (const ApiException& e) {
            answered = e.status() != 0;
        }
        if (!answered || left()) co_return;
    }

    // The details of the open orders; the first failure ends this step.
    QJsonValue open;
    bool listed = true;
    try {
        open = co_await api.get(u"/orders"_s, _openOrdersQuery());
    } catch (const ApiException&) {
        listed = false;
    }
    if (left()) co_return;
    if (listed) {
        const QJsonArray rows = rowsOf(open).value_or(QJsonArray());
        for (qsizetype i = 0; i < rows.size() && i < _openOrdersMax; ++i) {
            const QString id = idText(rows.at(i).toObject().value(u"id"_s));
            if (!rows.at(i).isObject() || id.isEmpty()) continue;
            bool failed = false;
            try {
                co_await api.fetchFresh(u"/orders/"_s + pathSegment(id));
            } catch (const ApiException&) {
                failed = true;
            }
            if (left()) co_return;
            if (failed) break;
        }
    }

    // Fresh copies of what was cached in the last three days, newest first.
    struct Recent {
        QString url;
        qint64 savedAt;
        quint64 order;
    };
    const qint64 since = Clock::msSinceEpoch() - _recentMs;
    QList<Recent> recent;
    for (auto it = _index.cbegin(); it != _index.cend(); ++it) {
        if (!it->savedAt.isDouble() || warmed.contains(it.key())) continue;
        const qint64 savedAt = it->savedAt.toInteger();
        if (savedAt > since) recent.append(Recent{it->url, savedAt, it->order});
    }
    std::sort(recent.begin(), recent.end(), [](const Recent& a, const Recent& b) {
        return a.savedAt != b.savedAt ? a.savedAt > b.savedAt : a.order > b.order;
    });
    if (recent.size() > _recentMax) recent.resize(_recentMax);
    const QString base = _basePath();
    for (const Recent& r : std::as_const(recent)) {
        if (r.url.isEmpty()) continue;
        const QUrl url(r.url);
        if (!url.isValid()) continue;
        const QUrlQuery query(url);
        const QString search = query.hasQueryItem(u"q"_s)
                                   ? query.queryItemValue(u"q"_s, QUrl::FullyDecoded)
                                   : query.queryItemValue(u"search"_s, QUrl::FullyDecoded);
        if (!search.isEmpty()) continue; // a search is typed again, not worth keeping warm
        QString path = url.path(QUrl::FullyEncoded);
        if (!path.startsWith(base)) continue;
        path = path.mid(base.size());
        if (!cacheable(path) || path.startsWith(_paymentSettings)) continue;
        QJsonObject params;
        for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded))
            params.insert(name, value);
        const bool answered = co_await _warmOne(path, params);
        if (!answered || left()) co_return;
    }

    _lastWarmUp = Clock::now();
}

} // namespace kestrova
