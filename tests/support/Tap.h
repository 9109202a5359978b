#pragma once

// Clicking as a user does on screens that rebuild themselves: a row may be replaced at any pass of
// the event loop (a late answer of the service, a refresh), so the widget is looked up again after
// every pass, and the click goes to the one on screen at that moment. A widget held across a pass
// may be hidden or deleted by then; it is never touched once gone.

#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

namespace kestrova::testing {

// The first visible widget named `name` under `root`, skipping rows that were discarded; none
// without a root.
inline QWidget* named(const QWidget* root, const QString& name) {
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisible() && !ui::isDiscarded(w)) return w;
    return nullptr;
}

// Finds the widget, scrolls it into view inside its scroll area as the user would, finds it again
// and clicks it (at `pos` in its coordinates, else at its centre), then lets the event loop show
// what the click rebuilt. False when nothing is found or something else covers it.
inline bool tap(const std::function<QWidget*()>& find, QPoint pos = {-1, -1}, int margin = 0) {
    namespace ut = kestrova::ui::testing;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ut::settle();
        QPointer<QWidget> w = find();
        // Between a rebuild's removal of the old widgets and the showing of the new ones.
        if (!w && !ut::waitUntil([&] { return find() != nullptr; }, 2000)) return false;
        if (!w) continue;
        if (auto* area = ui::ancestor<QScrollArea>(w->parentWidget())) {
            area->ensureWidgetVisible(w, 0, margin);
            ut::settle();
        }
        // Rebuilt while it was scrolled into view: the new one is scrolled to in the next round.
        if (!w || w != find()) continue;
        const bool ok = ut::click(w, pos);
        ut::settle();
        return ok;
    }
    return false;
}

// A widget that is not rebuilt (a list's viewport), clicked the same way; false once it is gone.
inline bool tap(QWidget* widget, QPoint pos = {-1, -1}) {
    const QPointer<QWidget> w = widget;
    return tap([w]() -> QWidget* { return w; }, pos);
}

// A row of a list view: scrolled into view, clicked at its centre, and the event loop let run to
// show what the click rebuilt. False for an invalid index or when something else covers the row.
inline bool tap(QAbstractItemView* view, const QModelIndex& index) {
    namespace ut = kestrova::ui::testing;
    if (!view || !index.isValid()) return false;
    view->scrollTo(index);
    ut::settle();
    const bool ok = ut::click(view->viewport(), view->visualRect(index).center());
    ut::settle();
    return ok;
}

} // namespace kestrova::testing
