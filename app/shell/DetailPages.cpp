/*
 * Keeps one process-wide table from a record kind to the factory of its page. Static DetailPage
 * objects fill it, and callers look a page up by kind, getting an empty factory for an unknown
 * one.
 */
#include "shell/DetailPages.h"

#include <QHash>

namespace kestrova {

namespace {
// Built on first use, so a DetailPage in another source file can register during static
// initialisation, whichever file is initialised first.
QHash<QString, DetailPageFactory>& _detailPageTable() {
    static QHash<QString, DetailPageFactory> pages;
    return pages;
}
} // namespace

DetailPageFactory detailPage(const QString& kind) {
    return _detailPageTable().value(kind);
}

DetailPageFactory registerDetailPage(const QString& kind, DetailPageFactory factory) {
    DetailPageFactory previous = _detailPageTable().value(kind);
    // An empty factory removes the kind, so handing back an empty `previous` restores the
    // unregistered state.
    if (factory)
        _detailPageTable().insert(kind, std::move(factory));
    else
        _detailPageTable().remove(kind);
    return previous;
}

DetailPage::DetailPage(const char* kind, const char* titleKey, std::function<QWidget*(const QString& id)> build) {
    registerDetailPage(QString::fromUtf8(kind), DetailPageFactory{QString::fromUtf8(titleKey), std::move(build)});
}

} // namespace kestrova
