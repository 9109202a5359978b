/*
 * Keeps three badge counts up to date by polling the service. A timer, start() and the end of a
 * Store sync each lead to refresh, which lets callers in the same session share one load; _load
 * asks for the counts that the user's tabs call for and notifies when one has changed. Counts are
 * dropped if the session generation or _epoch moved on during the requests. stop() ends the timer
 * and the Store listener but does not cancel a load in progress.
 */
#include "shell/NavBadges.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"

#include <QJsonValue>
#include <cmath>

namespace kestrova {

namespace {
NavBadges* _instance = nullptr;

int _int(double v) {
    // Converting NaN or infinity to int is undefined, so both count as 0. Fractions are cut off:
    // 2.9 gives 2.
    if (!std::isfinite(v)) return 0;
    return int(std::trunc(v));
}
} // namespace

NavBadges& NavBadges::instance() {
    if (!_instance) _instance = new NavBadges();
    return *_instance;
}

void NavBadges::resetForTests() {
    if (!_instance) return;
    _instance->stop();
    _instance->_orders = _instance->_inquiries = _instance->_stock = 0;
    _instance->_lastLoadAt.reset();
    _instance->_flight.reset();
    _instance->_lastSyncing = false;
    // A load still waiting compares this number when it resumes and drops its counts. The object
    // itself is kept, so references and connections to it stay valid.
    ++_instance->_epoch;
}

NavBadges::NavBadges() {
    _timer.setInterval(periodMs);
    connect(&_timer, &QTimer::timeout, this,
            [this] { _stagger.run(this, [this] { spawn(refresh(true), "badges"); }); });
}

void NavBadges::setForTests(int orders, int inquiries, int stock) {
    _orders = orders;
    _inquiries = inquiries;
    _stock = stock;
    notify();
}

int NavBadges::countFor(const QString& tabKey) const {
    if (tabKey == "orders") return _orders;
    if (tabKey == "inquiries") return _inquiries;
    if (tabKey == "inventory") return _stock;
    return 0;
}

void NavBadges::start() {
    _timer.stop();
    _timer.start();
    // Calling start() twice would otherwise leave two connections and refresh twice after each
    // sync.
    disconnect(_storeListener);
    _storeListener = connect(&Store::instance(), &Store::changed, this, [this] { _onStore(); });
    // A failed count keeps the value it finds, so a previous user's numbers must not be left here.
    _orders = _inquiries = _stock = 0;
    spawn(refresh(true), "badges");
}

void NavBadges::stop() {
    _timer.stop();
    disconnect(_storeListener);
}

void NavBadges::_onStore() {
    const bool now = Store::instance().syncing();
    // Store signals many kinds of change; only the step from syncing to not syncing counts. The
    // states false, true, true, false cause one refresh.
    if (_lastSyncing && !now) spawn(refresh(true), "badges");
    _lastSyncing = now;
}

QCoro::Task<> NavBadges::refresh(bool force) {
    // Without force, a load that began less than 3000 ms ago is enough: after one at 10000, a call
    // at 12999 returns and one at 13000 goes on.
    if (!force && _lastLoadAt && Clock::msSinceEpoch() - *_lastLoadAt < floorMs) co_return;
    // A load begun before a sign-out or a change of shop is not joined: its counts are dropped,
    // and the session signed in now loads its own.
    const quint64 session = Session::instance().generation();
    QCoro::Task<> run = _flight.run(session, [this, session]() -> QCoro::Task<> {
        // A failed count keeps its badge; anything else is a fault that reaches the callers.
        try {
            co_await _load(session);
        } catch (const ApiException&) {
        }
    });
    co_await std::move(run);
}

// Each count handles its own ApiException, so one failed request does not cost the other two. An
// empty result means unknown, which is different from 0.
QCoro::Task<std::optional<int>> NavBadges::_count(QString path, std::function<int(const QJsonObject&)> reader) {
    try {
        auto request = Api::instance().get(path);
        const QJsonValue answer = co_await std::move(request);
        if (!answer.isObject()) co_return std::nullopt;
        const int value = reader(answer.toObject());
        co_return value;
    } catch (const ApiException&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> NavBadges::_load(quint64 session) {
    // Set before the first wait, so the floor in refresh runs from the start of a load and applies
    // to failed ones too.
    _lastLoadAt = Clock::msSinceEpoch();
    const quint64 epoch = _epoch;
    const QStringList tabs = Session::instance().tabs();
    auto none = []() -> QCoro::Task<std::optional<int>> { co_return std::nullopt; };
    auto count = [](const QJsonObject& o) { return _int(asNum(o.value("count"))); };
    auto orders = [](const QJsonObject& o) {
        // Open orders are the sum of three states: 3 pending, 2 confirmed and 1 in delivery show
        // as 6.
        return _int(asNum(o.value("pending")) + asNum(o.value("confirmed")) + asNum(o.value("inDelivery")));
    };
    // Started together, so the three requests run side by side.
    QCoro::Task<std::optional<int>> a = tabs.contains("orders") ? _count("/orders/stats", orders) : none();
    QCoro::Task<std::optional<int>> b = tabs.contains("inquiries") ? _count("/inquiries/unread-count", count) : none();
    QCoro::Task<std::optional<int>> c = tabs.contains("inventory") ? _count("/inventory/sold-out-count", count) : none();
    const std::optional<int> ra = co_await std::move(a);
    const std::optional<int> rb = co_await std::move(b);
    const std::optional<int> rc = co_await std::move(c);
    if (epoch != _epoch || session != Session::instance().generation()) co_return;
    // A count that failed or was not asked for keeps its present value: with 2 inquiries shown, a
    // failed inquiry request leaves the 2 while the orders still change.
    const int o = ra.value_or(_orders), i = rb.value_or(_inquiries), s = rc.value_or(_stock);
    if (o == _orders && i == _inquiries && s == _stock) co_return;
    _orders = o;
    _inquiries = i;
    _stock = s;
    notify();
}

QString badgeText(int count) {
    return count < 1000 ? QString::number(count) : QStringLiteral("999+");
}

} // namespace kestrova
