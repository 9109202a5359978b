#pragma once
// The detail pages of the sections, by kind ("product", "customer", ...). A section registers the
// page of one of its records from its own file, so that another section opens it knowing only the
// kind and the record's id; a kind with no registered page has an empty factory, and the caller
// decides what it offers instead.
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

// Builds the page of the record with `id`.
using DetailPageFactory = std::function<QWidget*(const QString& id)>;

// The factory registered for `kind`, or an empty function.
DetailPageFactory detailPage(const QString& kind);

// Registers a section's detail page at static initialisation:
// `static const DetailPage _page("product", ...);`
struct DetailPage {
    DetailPage(const char* kind, DetailPageFactory factory);
};

} // namespace kestrova
