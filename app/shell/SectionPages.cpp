/*
 * Holds the tab key to factory table; a second registration under the same key replaces the first.
 */
#include "shell/SectionPages.h"

#include <QHash>

namespace kestrova {

namespace {
QHash<QString, SectionPageFactory>& _pages() {
    // Built on first use, so registrations from other files' static initialisers work in whatever
    // order they run.
    static QHash<QString, SectionPageFactory> pages;
    return pages;
}
} // namespace

SectionPageFactory sectionPage(const QString& key) { return _pages().value(key); }

SectionPage::SectionPage(const char* key, SectionPageFactory factory) {
    _pages().insert(QString::fromUtf8(key), std::move(factory));
}

} // namespace kestrova
