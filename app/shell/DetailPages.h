#pragma once
// The detail pages that sections offer the shell: one record's page (an order) that a notification
// or an event opens. The owning section registers the page of its kind from its own file, so the
// shell opens a record it knows only by kind and id; a kind with no registered page is not offered.
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

struct DetailPageFactory {
    QString titleKey;                                 // the header's title while the page is open
    std::function<QWidget*(const QString& id)> build; // the page of one record
    explicit operator bool() const { return bool(build); }
};

// The page registered for `kind`, or an empty one.
DetailPageFactory detailPage(const QString& kind);

// Registers `factory` for `kind` and returns the one it replaces (tests put theirs in and back).
DetailPageFactory registerDetailPage(const QString& kind, DetailPageFactory factory);

// Registers a section's page at static initialisation:
// `static const DetailPage _page("order", "order", [](const QString& id) { ... });`
struct DetailPage {
    DetailPage(const char* kind, const char* titleKey, std::function<QWidget*(const QString& id)> build);
};

} // namespace kestrova
