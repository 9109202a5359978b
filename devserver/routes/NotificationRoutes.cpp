// The signed-in user's notifications with their read marks, and the customers' upcoming events
// (birthdays and other dates of the year) that the notifications page shows for today.
#include "DevServer.h"
#include "Texts.h"
#include "routes/Common.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

namespace kestrova::dev {

namespace {

bool _forCaller(const QJsonObject& row, const Context& c) {
    const QString user = row.value("userId").toString();
    return user.isEmpty() || user == c.userId;
}

// The demo writes a notification's title and body in each language; the caller gets the request's.
QJsonObject _spoken(const QJsonObject& row, const Request& r) {
    return localFields(row, {QLatin1StringView("title"), QLatin1StringView("body")}, answerLang(r));
}

QString _id(const QJsonValue& v) { return v.toVariant().toString(); }

// Days from today to the next occurrence of a "yyyy-MM-dd" or "MM-dd" date of the year; -1 when
// it does not parse.
int _daysUntil(const QString& date) {
    const QStringList parts = date.split('-');
    if (parts.size() < 2) return -1;
    const int month = parts.at(parts.size() - 2).toInt();
    const int day = parts.last().left(2).toInt();
    const QDate today = QDate::currentDate();
    QDate next(today.year(), month, day);
    if (!next.isValid()) return -1;
    if (next < today) next = QDate(today.year() + 1, month, day);
    return next.isValid() ? int(today.daysTo(next)) : -1;
}

// The demo's notifications are written with fixed dates, which the suites read. In the
// development server's own process they are moved once per loading of the demo data, all by the
// same amount, so that the newest came a quarter of an hour ago and a newcomer's bell tells of
// today rather than of a day long past.
void _demoNotificationsRecent(DevServer& s, const QString& orgId) {
    if (!firstDemoUse(s, orgId, QStringLiteral("_demo-notifications-dated"))) return;
    QJsonArray& rows = s.collection(orgId, "notifications");
    QDateTime newest;
    for (const QJsonValue& v : std::as_const(rows)) {
        const QDateTime at =
            QDateTime::fromString(v.toObject().value("createdAt").toString(), Qt::ISODateWithMs);
        if (at.isValid() && (!newest.isValid() || at > newest)) newest = at;
    }
    if (!newest.isValid()) return;
    const qint64 shift = newest.msecsTo(QDateTime::currentDateTimeUtc().addSecs(-15 * 60));
    if (shift <= 0) return;
    for (QJsonValueRef v : rows) {
        QJsonObject row = v.toObject();
        const QDateTime at = QDateTime::fromString(row.value("createdAt").toString(), Qt::ISODateWithMs);
        if (!at.isValid()) continue;
        row.insert("createdAt", at.addMSecs(shift).toUTC().toString(Qt::ISODateWithMs));
        v = row;
    }
}

void _register(DevServer& s) {
    // Newest first, at most "limit" (20 unless asked), as {"data": [...]}.
    s.route("GET", "/notifications", [](DevServer& s, const Request& r, const Context& c) {
        _demoNotificationsRecent(s, c.orgId);
        QList<QJsonObject> rows;
        for (const QJsonValue& v : s.collection(c.orgId, "notifications"))
            if (_forCaller(v.toObject(), c)) rows << v.toObject();
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("createdAt").toString() > b.value("createdAt").toString();
        });
        const int limit = r.query.contains("limit") ? r.query.value("limit").toInt() : 20;
        QJsonArray out;
        for (const QJsonObject& row : rows) {
            if (limit > 0 && out.size() >= limit) break;
            out.append(_spoken(row, r));
        }
        return Response::json(QJsonObject{{"data", out}});
    });

    s.route("GET", "/notifications/unread-count", [](DevServer& s, const Request&, const Context& c) {
        int n = 0;
        for (const QJsonValue& v : s.collection(c.orgId, "notifications")) {
            const QJsonObject row = v.toObject();
            if (_forCaller(row, c) && row.value("isRead") != QJsonValue(true)) ++n;
        }
        return Response::json(QJsonObject{{"count", n}});
    });

    s.route("POST", "/notifications/read-all", [](DevServer& s, const Request&, const Context& c) {
        QJsonArray& rows = s.collection(c.orgId, "notifications");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject row = rows.at(i).toObject();
            if (!_forCaller(row, c)) continue;
            row.insert("isRead", true);
            rows.replace(i, row);
        }
        return Response::json(QJsonObject{{"ok", true}});
    });

    s.route("POST", "/notifications/:id/read", [](DevServer& s, const Request& r, const Context& c) {
        QJsonArray& rows = s.collection(c.orgId, "notifications");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject row = rows.at(i).toObject();
            if (_id(row.value("id")) != c.params.value(0) || !_forCaller(row, c)) continue;
            row.insert("isRead", true);
            rows.replace(i, row);
            return Response::json(_spoken(row, r));
        }
        return Response::error(404, "Notification not found");
    });

    // Events of the next "days" days (30 unless asked), soonest first:
    // {"title", "date", "daysUntil", "customer": {"id", "name"}}.
    s.route("GET", "/customers/events/upcoming", [](DevServer& s, const Request& r, const Context& c) {
        const int days = r.query.contains("days") ? r.query.value("days").toInt() : 30;
        QList<QJsonObject> rows;
        for (const QJsonValue& v : s.collection(c.orgId, "customer_events")) {
            QJsonObject row = v.toObject();
            const int until = _daysUntil(row.value("date").toString());
            if (until < 0 || until > days) continue;
            row.insert("daysUntil", until);
            rows << localFields(row, {QLatin1StringView("title")}, answerLang(r));
        }
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("daysUntil").toInt() < b.value("daysUntil").toInt();
        });
        QJsonArray out;
        for (const QJsonObject& row : rows) out.append(row);
        return Response::json(out);
    });
}

ModuleRegistration _reg("notifications", _register);

} // namespace

} // namespace kestrova::dev
