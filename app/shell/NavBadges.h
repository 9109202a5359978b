#pragma once
// The side menu's badge counts: open orders, unread storefront inquiries and sold-out stock items,
// asked for while a user is signed in.
#include "core/Async.h"
#include "core/Notifier.h"
#include "core/PollStagger.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace kestrova {

class NavBadges : public Notifier {
    Q_OBJECT
public:
    static constexpr int periodMs = 60000;
    static constexpr qint64 floorMs = 3000;

    static NavBadges& instance();
    static void resetForTests();
    // Counts as if the service had answered them (the gallery shows badges without a service).
    void setForTests(int orders, int inquiries, int stock);

    int orders() const { return _orders; }
    int inquiries() const { return _inquiries; }
    int stock() const { return _stock; }
    // The count shown on a tab's item: orders, inquiries and inventory have one, others 0.
    int countFor(const QString& tabKey) const;

    void start();
    void stop();
    QCoro::Task<> refresh(bool force = false);
    bool running() const { return _timer.isActive(); }

private:
    NavBadges();
    void _onStore();
    QCoro::Task<> _load(quint64 session);
    static QCoro::Task<std::optional<int>> _count(QString path, std::function<int(const QJsonObject&)> reader);

    int _orders = 0, _inquiries = 0, _stock = 0;
    std::optional<qint64> _lastLoadAt;
    QTimer _timer;
    PollStagger _stagger;
    SingleFlight<void, quint64> _flight; // keyed by the session generation it was begun in
    QMetaObject::Connection _storeListener;
    bool _lastSyncing = false;
    quint64 _epoch = 0;
};

// A count as a badge shows it: "999+" from 1000 on.
QString badgeText(int count);

} // namespace kestrova
