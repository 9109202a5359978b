#pragma once
// The root pages of the sections. Each section registers the page of its tab from its own file, so
// the shell builds a section it knows only by its tab key; a tab with no registered page shows its
// title until its section exists.
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

// Builds the root page of a tab; `openTab` selects another tab of the shell.
using SectionPageFactory = std::function<QWidget*(std::function<void(QString)> openTab)>;

// The factory registered for `key`, or an empty function.
SectionPageFactory sectionPage(const QString& key);

// Registers a section's page at static initialisation: `static const SectionPage _page("till", ...);`
struct SectionPage {
    SectionPage(const char* key, SectionPageFactory factory);
};

} // namespace kestrova
