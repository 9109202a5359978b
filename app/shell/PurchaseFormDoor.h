#pragma once
// The door to the new purchase order form with one prefilled line. The planning tab opens it; the
// purchasing section, which owns the form, registers it from its own file at start-up, so the
// planning tab never includes it.
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

// Opens the form over `context` with `quantity` of the variant `variantId` on its one line, at most
// `maxWidth` wide, and completes when it closes.
using PurchaseFormOpener =
    std::function<QCoro::Task<>(QWidget* context, QString variantId, double quantity, qreal maxWidth)>;

// Registers the form; the previous one is returned (tests put theirs in and back).
PurchaseFormOpener registerPurchaseForm(PurchaseFormOpener opener);

// Opens the registered form; completes at once when none is registered.
QCoro::Task<> openPrefilledPurchaseForm(QWidget* context, QString variantId, double quantity, qreal maxWidth);

} // namespace kestrova
