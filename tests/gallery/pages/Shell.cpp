// The home shell's frame pieces: the side menu expanded, collapsed and with badge counts on its
// orders, inquiries and stock rows, and a split view with its pane open.
#include "Gallery.h"

#include <core/Async.h>
#include <shell/NavBadges.h>
#include <shell/SideMenu.h>
#include <shell/SplitView.h>
#include <ui/Labels.h>
#include <ui/Navigator.h>
#include <ui/controls/Icons.h>

#include <QHBoxLayout>

using namespace kestrova;
using namespace kestrova::gallery;
namespace icons = kestrova::ui::icons;

namespace {

QList<MenuTab> _tabs() {
    return {{"till", icons::pointOfSale},   {"home", icons::dashboard},   {"orders", icons::receiptLong},
            {"products", icons::category},  {"sales", icons::receipt},    {"inventory", icons::inventory},
            {"customers", icons::people},   {"inquiries", icons::chat},   {"settings", icons::settings}};
}

QWidget* _menuScreen(bool collapsed, bool badges = false) {
    if (badges) NavBadges::instance().setForTests(7, 1204, 3);
    else NavBadges::instance().setForTests(0, 0, 0);
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SideMenu(true, collapsed, [] {}, _tabs(), 2, [](int) {}, w));
    row->addStretch();
    return w;
}

QWidget* _split() {
    auto* list = new ui::Label("Orders");
    auto* split = new SplitView("orders", list);
    return new ui::Navigator(new ui::AppRoute([split] { return split; }));
}

const Registration _menuExpanded(Screen{"shell-menu", [] { return _menuScreen(false); }});
const Registration _menuCollapsed(Screen{"shell-menu-collapsed", [] { return _menuScreen(true); }});
// Rows with a count keep the font of the rows without one.
const Registration _menuBadges(Screen{"shell-menu-badges", [] { return _menuScreen(false, true); }});
const Registration _menuBadgesCollapsed(Screen{"shell-menu-badges-collapsed", [] { return _menuScreen(true, true); }});
const Registration _splitView(Screen{"shell-split", [] { return _split(); }, [](QWidget* window) {
    if (auto* list = window->findChild<QWidget*>("splitView_orders"))
        if (auto* split = static_cast<SplitView*>(list))
            spawn(SplitView::open(split->list(), [] { return new ui::Label("Order #1001"); }, 1001));
}});

} // namespace
