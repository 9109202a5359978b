#pragma once
// The signed-in user's notifications: the last 20 records, the unread count and today's customer
// events, polled only while a bell or the notifications page holds the feed; records that appear
// while it is held are handed to the alert of the bell shown last.
#include "core/Notifier.h"
#include "core/PollStagger.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QTimer>

#include <functional>

namespace kestrova {

class NotificationsFeed : public Notifier {
    Q_OBJECT
public:
    static constexpr int loadPeriodMs = 15000;
    static constexpr int eventsPeriodMs = 300000;

    static NotificationsFeed& instance();
    // Back to the start: no holders, no timers, nothing loaded.
    static void resetForTests();
    // Tests and the gallery: the lists as a load would leave them.
    void setForTests(QList<QJsonObject> items, QList<QJsonObject> todayEvents, int unread);

    using FreshHandler = std::function<void(const QList<QJsonObject>&)>;

    const QList<QJsonObject>& items() const { return _items; }
    const QList<QJsonObject>& todayEvents() const { return _todayEvents; }
    int unread() const { return _unread; }
    // What the bell's badge counts.
    int badgeCount() const { return _unread + int(_todayEvents.size()); }
    int holders() const { return _attachCount; }
    bool polling() const { return _loadTimer.isActive(); }

    // The alert of the bell that attached last; `owner` identifies it for clearOnFresh.
    void setOnFresh(const void* owner, FreshHandler handler);
    void clearOnFresh(const void* owner);

    void attach();
    void detach();
    QCoro::Task<> load();
    QCoro::Task<> loadEvents();
    QCoro::Task<> markRead(QString id);
    QCoro::Task<> readAll();

private:
    NotificationsFeed();

    QList<QJsonObject> _items;
    QList<QJsonObject> _todayEvents;
    int _unread = 0;
    const void* _freshOwner = nullptr;
    FreshHandler _onFresh;
    QSet<QString> _seen;
    bool _firstLoad = true;
    int _attachCount = 0;
    quint64 _epoch = 0; // a reset makes answers of earlier loads land nowhere
    QTimer _loadTimer, _eventsTimer;
    PollStagger _loadStagger, _eventsStagger;
};

// The text form of a JSON id or type: a string as it is, a number without a fraction as digits.
QString notificationText(const QJsonValue& v);
// The records of a "/notifications" answer: an array, or an object's "data" array. False when the
// answer has another shape or an element is not an object.
bool notificationRecords(const QJsonValue& answer, QList<QJsonObject>* out);
// The elements of "/customers/events/upcoming" whose "daysUntil" is 0 (missing or unparsable: 0).
QList<QJsonObject> todayEventsOf(const QJsonValue& answer);
// Whether a record of this type ever alerts or may lead to analytics.
bool isQuietNotification(const QString& type);

// How long ago `time` was, relative to the application clock.
QString relativeTime(const QDateTime& time);

// Where a notification leads.
struct NotificationTarget {
    enum class Kind { None, Order, Analytics };
    Kind kind = Kind::None;
    QString orderId;
};
NotificationTarget notificationTarget(const QString& type, const QJsonValue& orderId);

} // namespace kestrova
