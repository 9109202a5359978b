#pragma once

// The AI reports' and the AI chat's writes and what follows them. Every write of the reports and
// chat views goes through Writes; the notice on which the views read their list again is sent
// here, whether or not the view that made the write is still shown, and only while the shop it
// was made in is still the one signed in.

#include "core/Writes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

namespace kestrova {

class ReportEvents : public QObject {
    Q_OBJECT
public:
    static ReportEvents& instance();
    // Whether the deletion of the report `id` is on its way: a second one is not asked for.
    bool deleting(const QString& id) const { return _deleting.contains(id); }

signals:
    void reportsChanged(); // a report asked for or deleted: the lists read themselves again
    void chatChanged();    // a question sent or the conversation cleared

private:
    ReportEvents() = default;
    friend QCoro::Task<WriteOutcome> deleteAiReport(QString id);
    QSet<QString> _deleting;
};

// Asks the service for a report of the range in `body` ({"from", "to"}).
QCoro::Task<WriteOutcome> makeAiReport(QJsonObject body);
// Deletes the report `id`: one DELETE while one is on its way (a second call meanwhile is
// refused with "write_waiting" and sends nothing).
QCoro::Task<WriteOutcome> deleteAiReport(QString id);
// Sends a question to the assistant ({"message", "from", "to"}), with the chat's long time-out.
QCoro::Task<WriteOutcome> askAiChat(QJsonObject body);
// Empties the conversation.
QCoro::Task<WriteOutcome> clearAiChat();

} // namespace kestrova
