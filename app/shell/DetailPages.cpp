#include "shell/DetailPages.h"

#include <QHash>

namespace kestrova {

namespace {
QHash<QString, DetailPageFactory>& _pages() {
    static QHash<QString, DetailPageFactory> pages;
    return pages;
}
} // namespace

DetailPageFactory detailPage(const QString& kind) {
    return _pages().value(kind);
}

DetailPage::DetailPage(const char* kind, DetailPageFactory factory) {
    _pages().insert(QString::fromUtf8(kind), std::move(factory));
}

} // namespace kestrova
