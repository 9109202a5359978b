/*
 * Keeps one shared copy of the notifications, the unread count and today's customer events, and
 * tells its listeners when any of them changes. The first attach() loads both lists and starts two
 * timers, and the last detach() stops them, so calls must come in pairs. load() compares each
 * answer with what is held, alerts about ids not met before and signals only a real change.
 * markRead() and readAll() change the local copy first, then send the write and load again. An
 * epoch number, raised by a reset, lets a load that was still waiting drop its answer.
 */
#include "shell/NotificationsFeed.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Tr.h"
#include "core/Writes.h"

#include <QJsonArray>
#include <cmath>

namespace kestrova {

namespace {

// Created on the first instance() call; a reset clears its fields but keeps the object, so
// references and connections to it stay valid.
NotificationsFeed* _feed = nullptr;

// The lenient reader: elements that are not objects are skipped and an unexpected shape gives an
// empty list, where notificationRecords would reject the whole answer.
QList<QJsonObject> _objects(const QJsonValue& answer) {
    QJsonArray rows;
    if (answer.isArray()) rows = answer.toArray();
    else if (answer.isObject()) rows = answer.toObject().value("data").toArray();
    QList<QJsonObject> out;
    for (const QJsonValue& v : rows)
        if (v.isObject()) out << v.toObject();
    return out;
}

} // namespace

QString notificationText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Below 1e15 a whole double is exact and fits qint64, so id 1234567 gives "1234567"; the
        // plain conversion below keeps six significant digits and would give "1.23457e+06".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// Writes to out only on success, so a rejected answer leaves the caller's list as it was. An
// object whose "data" is missing or null passes as an empty list.
bool notificationRecords(const QJsonValue& answer, QList<QJsonObject>* out) {
    QJsonArray rows;
    if (answer.isArray()) rows = answer.toArray();
    else if (answer.isObject()) rows = answer.toObject().value("data").toArray();
    else return false;
    // toArray() turns a value of the wrong type into an empty array, so without this check a
    // "data" that holds text would pass for no notifications.
    if (answer.isObject()) {
        const QJsonValue data = answer.toObject().value("data");
        if (!data.isUndefined() && !data.isNull() && !data.isArray()) return false;
    }
    QList<QJsonObject> records;
    for (const QJsonValue& v : rows) {
        if (!v.isObject()) return false;
        records << v.toObject();
    }
    *out = records;
    return true;
}

// The number may arrive as text: " 0 " and "0.0" count as today, "2" does not, and "soon" counts
// because it does not parse.
QList<QJsonObject> todayEventsOf(const QJsonValue& answer) {
    QList<QJsonObject> out;
    for (const QJsonObject& e : _objects(answer)) {
        const QJsonValue days = e.value("daysUntil");
        double n = 0;
        if (days.isDouble()) n = days.toDouble();
        else if (days.isString()) {
            bool ok = false;
            const double parsed = days.toString().trimmed().toDouble(&ok);
            n = ok ? parsed : 0;
        }
        if (n == 0) out << e;
    }
    return out;
}

// True means the record is noted without an alert in load(), and that its tap may lead to
// analytics. The match is exact, case included.
bool isQuietNotification(const QString& type) {
    static const QSet<QString> quiet = {"low_stock", "dead_stock", "vip_inactive", "revenue_drop", "sales_record_day"};
    return quiet.contains(type);
}

// Each division drops the remainder: 59 minutes stay minutes, 90 become 1 hour, 50 hours become 2
// days. A time ahead of the clock gives a count below 1 and so reads as just now.
QString relativeTime(const QDateTime& time) {
    const qint64 minutes = (Clock::msSinceEpoch() - time.toMSecsSinceEpoch()) / 60000;
    auto with = [](const char* key, qint64 n) { return kestrova::tr(key).replace("{n}", QString::number(n)); };
    if (minutes < 1) return kestrova::tr("home_ago_now");
    if (minutes < 60) return with("home_ago_min", minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24) return with("home_ago_h", hours);
    return with("home_ago_d", hours / 24);
}

// An order id decides before the type does. Without the orders tab such a record leads nowhere,
// even if its type is a quiet one; an id that is not a string is passed over.
NotificationTarget notificationTarget(const QString& type, const QJsonValue& orderId) {
    const Session& s = Session::instance();
    if (orderId.isString() && !orderId.toString().isEmpty()) {
        if (s.tabs().contains("orders")) return {NotificationTarget::Kind::Order, orderId.toString()};
        return {};
    }
    if (isQuietNotification(type) && s.can("analytics")) return {NotificationTarget::Kind::Analytics, {}};
    return {};
}

NotificationsFeed& NotificationsFeed::instance() {
    if (!_feed) _feed = new NotificationsFeed();
    return *_feed;
}

void NotificationsFeed::resetForTests() {
    NotificationsFeed& f = instance();
    f._loadTimer.stop();
    f._eventsTimer.stop();
    f._items.clear();
    f._todayEvents.clear();
    f._unread = 0;
    f._freshOwner = nullptr;
    f._onFresh = nullptr;
    f._seen.clear();
    f._firstLoad = true;
    f._attachCount = 0;
    // Loads still waiting took the old number when they began, so they drop their answers and
    // cannot refill the cleared lists.
    ++f._epoch;
}

void NotificationsFeed::setForTests(QList<QJsonObject> items, QList<QJsonObject> todayEvents, int unread) {
    _items = std::move(items);
    _todayEvents = std::move(todayEvents);
    _unread = unread;
    notify();
}

NotificationsFeed::NotificationsFeed() {
    // Only the periods are set here; the timers stay idle until the first attach().
    _loadTimer.setInterval(loadPeriodMs);
    _eventsTimer.setInterval(eventsPeriodMs);
    connect(&_loadTimer, &QTimer::timeout, this,
            [this] { _loadStagger.run(this, [this] { spawn(load(), "notifications"); }); });
    connect(&_eventsTimer, &QTimer::timeout, this,
            [this] { _eventsStagger.run(this, [this] { spawn(loadEvents(), "notification-events"); }); });
}

// There is one handler at a time, and a later call replaces it. The owner pointer is only
// compared, not followed.
void NotificationsFeed::setOnFresh(const void* owner, FreshHandler handler) {
    _freshOwner = owner;
    _onFresh = std::move(handler);
}

// If bell A is shown, then bell B, the handler is B's, and A's destructor must not remove it.
void NotificationsFeed::clearOnFresh(const void* owner) {
    if (_freshOwner != owner) return;
    _freshOwner = nullptr;
    _onFresh = nullptr;
}

// Only the step from no holder to one starts anything; a second holder just raises the count.
void NotificationsFeed::attach() {
    const bool start = _attachCount <= 0;
    _attachCount = std::max(_attachCount, 0) + 1;
    if (!start) return;
    // Records already there when watching begins never alert.
    _firstLoad = true;
    _seen.clear();
    spawn(load(), "notifications");
    spawn(loadEvents(), "notification-events");
    // A timer first fires after a full period, which is why both loads were started by hand above.
    _loadTimer.start();
    _eventsTimer.start();
}

// The lists stay in place, so the next holder has something to show at once. The count stops at
// zero, which covers holders that outlive a reset.
void NotificationsFeed::detach() {
    --_attachCount;
    if (_attachCount > 0) return;
    _attachCount = 0;
    _loadTimer.stop();
    _eventsTimer.stop();
}

QCoro::Task<> NotificationsFeed::load() {
    const quint64 epoch = _epoch;
    QJsonValue list, count;
    try {
        // Started together so that both requests run side by side.
        QCoro::Task<QJsonValue> a = Api::instance().get(QStringLiteral("/notifications"), QJsonObject{{"limit", 20}});
        QCoro::Task<QJsonValue> b = Api::instance().get(QStringLiteral("/notifications/unread-count"));
        list = co_await std::move(a);
        count = co_await std::move(b);
    } catch (const ApiException&) {
        co_return;
    }
    if (epoch != _epoch) co_return;
    QList<QJsonObject> records;
    if (!notificationRecords(list, &records)) co_return;
    // An answer that is not an object keeps the old count, while an object whose count is not a
    // finite number sets it to 0.
    int unread = _unread;
    if (count.isObject()) {
        const double n = asNum(count.toObject().value("count"));
        unread = std::isfinite(n) ? int(std::trunc(n)) : 0;
    }
    // The same answer again (most polls): nothing to alert about and nothing to redraw.
    if (!_firstLoad && records == _items && unread == _unread) co_return;
    _items = records;
    _unread = unread;
    // The first load after watching begins only notes the ids. If it brings 7 and 8 and the next
    // poll adds an unread 9, the alert is for 9 alone, and the poll after that finds 9 in _seen.
    if (_firstLoad) {
        for (const QJsonObject& r : _items) _seen.insert(notificationText(r.value("id")));
        _firstLoad = false;
    } else {
        QList<QJsonObject> alerting;
        for (const QJsonObject& r : _items) {
            const QString id = notificationText(r.value("id"));
            if (_seen.contains(id) || r.value("isRead") == QJsonValue(true)) continue;
            // Noted before the type is looked at, so a quiet record is settled here as well.
            _seen.insert(id);
            if (!isQuietNotification(notificationText(r.value("type")))) alerting << r;
        }
        if (!alerting.isEmpty() && _onFresh) {
            // A copy, so that the running function survives if its call leads to setOnFresh or
            // clearOnFresh.
            FreshHandler handler = _onFresh;
            handler(alerting);
        }
    }
    notify();
}

QCoro::Task<> NotificationsFeed::loadEvents() {
    const quint64 epoch = _epoch;
    QJsonValue answer;
    try {
        auto request = Api::instance().get(QStringLiteral("/customers/events/upcoming"));
        answer = co_await std::move(request);
    } catch (const ApiException&) {
        co_return;
    }
    if (epoch != _epoch) co_return;
    QList<QJsonObject> today = todayEventsOf(answer);
    // Most answers repeat the last one; without this test each would make the listeners rebuild.
    if (today == _todayEvents) co_return;
    _todayEvents = std::move(today);
    notify();
}

// The id is taken by value because it is still needed in the coroutine after the caller's string
// may be gone. An id that is not among the loaded records, or is read already, sends nothing.
QCoro::Task<> NotificationsFeed::markRead(QString id) {
    int at = -1;
    for (int i = 0; i < _items.size(); ++i)
        if (notificationText(_items.at(i).value("id")) == id) at = i;
    if (at < 0 || _items.at(at).value("isRead") == QJsonValue(true)) co_return;
    _items[at].insert("isRead", true);
    // Keeps the badge in step at once, from 3 to 2 for example, and never takes it below zero.
    if (_unread > 0) --_unread;
    notify();
    // Without network the mark waits in the queue; a failure leaves the local mark until the next
    // load shows the service's.
    auto post = Writes::instance().send(WriteIntent::post(
        QStringLiteral("/notifications/") + pathSegment(id) + "/read", QJsonObject(), Expect::Nothing));
    co_await std::move(post);
    spawn(load(), "notifications");
}

QCoro::Task<> NotificationsFeed::readAll() {
    for (QJsonObject& r : _items) r.insert("isRead", true);
    // The count covers more than the 20 records held, so it is set to zero and not counted down:
    // 35 unread become 0.
    _unread = 0;
    notify();
    auto post = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/notifications/read-all"), QJsonObject(), Expect::Nothing));
    co_await std::move(post);
    spawn(load(), "notifications");
}

} // namespace kestrova
