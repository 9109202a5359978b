/*
 * Keeps one opener for the whole process, built on first use so that registering works even during
 * static initialisation; showing calls whichever is current.
 */
#include "shell/AiInsightDoor.h"

namespace kestrova {

namespace {
AiInsightOpener& _aiInsightOpener() {
    static AiInsightOpener opener;
    return opener;
}
} // namespace

QString aiInsightName(AiInsight kind) {
    return kind == AiInsight::purchases ? QStringLiteral("purchases") : QStringLiteral("inventory");
}

AiInsightOpener registerAiInsight(AiInsightOpener opener) {
    AiInsightOpener previous = std::move(_aiInsightOpener());
    _aiInsightOpener() = std::move(opener);
    return previous;
}

QCoro::Task<> showAiInsight(QWidget* context, AiInsight kind, QString locationId) {
    // A copy in the coroutine's frame keeps the callable's captures alive if another opener is
    // registered while the dialog is open.
    const AiInsightOpener opener = _aiInsightOpener();
    if (!opener) co_return;
    auto shown = opener(context, kind, std::move(locationId));
    co_await std::move(shown);
}

} // namespace kestrova
