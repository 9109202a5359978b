#include "catalog/CatalogWrites.h"

namespace kestrova {

CatalogEvents& CatalogEvents::instance() {
    // Never destroyed: a write may still end while the process winds down.
    static CatalogEvents* one = new CatalogEvents();
    return *one;
}

QCoro::Task<WriteOutcome> catalogWrite(WriteIntent intent, QString kind) {
    auto send = Writes::instance().send(std::move(intent));
    const WriteOutcome outcome = co_await std::move(send);
    if (outcome.accepted()) CatalogEvents::instance().notifyChanged(kind);
    co_return outcome;
}

QString catalogWriteText(const WriteOutcome& outcome) {
    if (!outcome.accepted() && outcome.status != 0 && !outcome.message.isEmpty()) return outcome.message;
    return outcome.text();
}

} // namespace kestrova
