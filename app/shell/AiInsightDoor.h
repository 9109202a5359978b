#pragma once
// The door to the AI insight dialog. The stock and purchasing screens open it by kind; the
// dashboards section, which owns the dialog, registers it from its own file at start-up, so those
// screens never include it.
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

// The kinds of AI insight, in this order: the stock forecast of a location and the purchase advice.
enum class AiInsight { inventory, purchases };

// "inventory" or "purchases": the name in the dialog's title key.
QString aiInsightName(AiInsight kind);

// Opens the dialog of `kind` over `context` and completes when it closes. `locationId` goes only
// with the inventory kind; empty means none.
using AiInsightOpener = std::function<QCoro::Task<>(QWidget* context, AiInsight kind, QString locationId)>;

// Registers the dialog; the previous one is returned (tests put theirs in and back).
AiInsightOpener registerAiInsight(AiInsightOpener opener);

// Opens the registered dialog; completes at once when none is registered.
QCoro::Task<> showAiInsight(QWidget* context, AiInsight kind, QString locationId = {});

} // namespace kestrova
