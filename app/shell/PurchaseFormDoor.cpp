/*
 * Keeps one process-wide opener, empty until a form is registered, and runs it on request.
 */
#include "shell/PurchaseFormDoor.h"

namespace kestrova {

namespace {
PurchaseFormOpener& _purchaseFormOpener() {
    static PurchaseFormOpener opener;
    return opener;
}
} // namespace

PurchaseFormOpener registerPurchaseForm(PurchaseFormOpener opener) {
    PurchaseFormOpener previous = std::move(_purchaseFormOpener());
    _purchaseFormOpener() = std::move(opener);
    return previous;
}

QCoro::Task<> openPrefilledPurchaseForm(QWidget* context, QString variantId, double quantity, qreal maxWidth) {
    // The opener is copied into the coroutine, so registering another one while the form is open
    // cannot destroy the function still running.
    const PurchaseFormOpener opener = _purchaseFormOpener();
    if (!opener) co_return;
    auto shown = opener(context, std::move(variantId), quantity, maxWidth);
    co_await std::move(shown);
}

} // namespace kestrova
