/*
 * Sends the report and chat writes and announces the accepted ones through the one ReportEvents
 * object. Each write passes its intent and the signal to emit to _written, which awaits the
 * outcome, emits and hands the outcome back. Deleting a report also keeps the ids under way in
 * ReportEvents, so that one report is not deleted twice at once.
 */
#include "dashboards/ReportWrites.h"

#include "core/Api.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Tr.h"

namespace kestrova {

namespace {

const QString _reportPath = QStringLiteral("/analytics/ai-report");
const QString _chatPath = QStringLiteral("/analytics/ai-chat");

// Sends `intent` and, when it was done or queued in the shop still signed in, emits `notice`.
QCoro::Task<WriteOutcome> _written(WriteIntent intent, void (ReportEvents::*notice)()) {
    // Taken before the wait: if the session's generation changes meanwhile, the notice is
    // withheld, but the caller still gets the outcome.
    const quint64 generation = Session::instance().generation();
    auto sent = Writes::instance().send(std::move(intent));
    const WriteOutcome out = co_await std::move(sent);
    if (out.accepted() && Session::instance().generation() == generation)
        emit(ReportEvents::instance().*notice)();
    co_return out;
}

} // namespace

ReportEvents& ReportEvents::instance() {
    // Never deleted, so a reference held across a co_await stays valid.
    static ReportEvents* one = new ReportEvents();
    return *one;
}

QCoro::Task<WriteOutcome> makeAiReport(QJsonObject body) {
    // The answer is not read: the list is read again instead.
    return _written(WriteIntent::post(_reportPath, body, Expect::Nothing), &ReportEvents::reportsChanged);
}

QCoro::Task<WriteOutcome> deleteAiReport(QString id) {
    ReportEvents& events = ReportEvents::instance();
    // A delete of this id is still under way: refuse at once, without sending another.
    if (events._deleting.contains(id)) {
        WriteOutcome busy;
        busy.kind = WriteOutcome::Kind::refused;
        busy.message = kestrova::tr("write_waiting");
        co_return busy;
    }
    events._deleting.insert(id);
    auto sent = _written(WriteIntent::remove(_reportPath + QLatin1Char('/') + pathSegment(id)),
                         &ReportEvents::reportsChanged);
    const WriteOutcome out = co_await std::move(sent);
    // Cleared after an unsuccessful outcome too, so the delete can be tried again.
    events._deleting.remove(id);
    co_return out;
}

QCoro::Task<WriteOutcome> askAiChat(QJsonObject body) {
    return _written(WriteIntent::post(_chatPath, body, Expect::Nothing).within(Api::longTimeoutMs),
                    &ReportEvents::chatChanged);
}

QCoro::Task<WriteOutcome> clearAiChat() {
    return _written(WriteIntent::remove(_chatPath), &ReportEvents::chatChanged);
}

} // namespace kestrova
