#include "shell/DetailPages.h"

#include <QHash>

namespace kestrova {

namespace {
QHash<QString, DetailPageFactory>& _detailPagesByKind() {
    static QHash<QString, DetailPageFactory> pages;
    return pages;
}
} // namespace

DetailPageFactory detailPage(const QString& kind) {
    return _detailPagesByKind().value(kind);
}

DetailPage::DetailPage(const char* kind, DetailPageFactory factory) {
    _detailPagesByKind().insert(QString::fromUtf8(kind), std::move(factory));
}

} // namespace kestrova
