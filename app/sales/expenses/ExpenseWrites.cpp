/*
 * Sends the creation, change or deletion of an entry and tells the lists once the write is
 * accepted. The two public calls build the intent and leave the rest to one shared sender, which
 * checks the session after the wait and notifies before the caller gets its outcome.
 */
#include "sales/expenses/ExpenseWrites.h"

#include "core/Ids.h"
#include "core/Session.h"

namespace kestrova {

namespace {

QCoro::Task<std::optional<WriteOutcome>> _send(WriteIntent intent) {
    std::optional<WriteOutcome> out;
    Session& session = Session::instance();
    // Taken before the wait, to compare afterwards: if either differs by then, the caller gets
    // none and no list is told.
    const quint64 generation = session.generation();
    const QString org = session.orgId();
    auto sending = Writes::instance().send(std::move(intent));
    const WriteOutcome outcome = co_await std::move(sending);
    if (session.generation() != generation || session.orgId() != org) co_return out;
    // An outcome that was not accepted is still returned, so that the form can show why.
    if (outcome.accepted()) ExpenseChanges::instance().notify();
    out = outcome;
    co_return out;
}

} // namespace

ExpenseChanges& ExpenseChanges::instance() {
    // Never destroyed: a write may still end while the process winds down.
    static ExpenseChanges* one = new ExpenseChanges();
    return *one;
}

QCoro::Task<std::optional<WriteOutcome>> saveExpense(std::optional<QString> id, QJsonObject body) {
    WriteIntent intent =
        id ? WriteIntent::patch(QStringLiteral("/expenses/") + pathSegment(*id), body, Expect::Object)
           : WriteIntent::post(QStringLiteral("/expenses"), body, Expect::Record);
    auto sending = _send(std::move(intent));
    std::optional<WriteOutcome> out = co_await std::move(sending);
    co_return out;
}

QCoro::Task<std::optional<WriteOutcome>> deleteExpense(QString id) {
    auto sending = _send(WriteIntent::remove(QStringLiteral("/expenses/") + pathSegment(id)));
    std::optional<WriteOutcome> out = co_await std::move(sending);
    co_return out;
}

} // namespace kestrova
