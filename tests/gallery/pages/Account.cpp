// The header's account views: the shop list as the anchored menu and as the adaptive modal, the
// profile sheet, the more page and the profile page, for a signed-in demo owner.
//   kestrova-gallery --out DIR --widths 600,1100,1400 --page account-shop-menu ...

#include "Gallery.h"

#include <core/Disk.h>
#include <core/Session.h>
#include <shell/kit/AdaptiveModal.h>
#include <shell/HeaderViews.h>
#include <shell/MoreScreen.h>
#include <shell/ProfileScreen.h>
#include <shell/ShopSwitcher.h>
#include <ui/Async.h>
#include <ui/Modals.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QHBoxLayout>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// The session lives in a folder of its own, so the gallery never writes the user's data folder.
void _signIn() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    const QJsonObject answer{
        {"token", "gallery"},
        {"user", QJsonObject{{"id", "u1"}, {"name", "Dilnoza Karimova"}, {"email", "demo@kestrova.app"},
                             {"phone", "+998901234567"}, {"role", "owner"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"storeType", "flowers"}}},
        {"location", QJsonObject{{"id", "loc1"}}}};
    ui::spawn(Session::instance().signIn(answer));
    ui::testing::settle();
}

QList<QJsonObject> _shops() {
    return {QJsonObject{{"orgId", "org1"}, {"role", "owner"}, {"isOwner", true},
                        {"org", QJsonObject{{"name", "Gulzor Flowers"}, {"slug", "gulzor"}}}},
            QJsonObject{{"orgId", "org2"}, {"role", "admin"}, {"isOwner", false},
                        {"org", QJsonObject{{"name", "Moda Boutique — Chilonzor, the long branch name"}, {"slug", "moda"}}}}};
}

// A header strip with the switcher where the shell puts it, over a plain page.
QWidget* _headerPage() {
    _signIn();
    auto* page = new QWidget;
    page->setObjectName("galleryHeader");
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(24, 16, 16, 16);
    auto* switcher = new ShopSwitcher(page);
    switcher->setFixedWidth(250);
    row->addWidget(switcher, 0, Qt::AlignTop);
    row->addStretch();
    row->addWidget(new ShiftStatus({}, page), 0, Qt::AlignTop);
    row->addWidget(new ProfileButton(true, page), 0, Qt::AlignTop);
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}

const Registration _menu(Screen{"account-shop-menu", [] { return _headerPage(); }, [](QWidget* window) {
    auto* switcher = ui::testing::findByName(window, "shopSwitcher");
    if (!switcher) return;
    const int width = switcher->width() >= ShopSwitcher::minMenuWidth ? switcher->width() : ShopSwitcher::narrowMenuWidth;
    ui::spawn(ui::showMenu(switcher, ui::menuPositionBelow(switcher, width), width,
                           shopMenuEntries(_shops(), "org1", "Gulzor Flowers")));
    ui::testing::settle();
}});

const Registration _modal(Screen{"account-shop-modal", [] { return _headerPage(); }, [](QWidget* window) {
    auto* switcher = ui::testing::findByName(window, "shopSwitcher");
    if (!switcher) return;
    ui::spawn(showAdaptiveModal([] { return shopModalList(_shops(), "org1", "Gulzor Flowers"); }, switcher));
    ui::testing::settle();
}});

const Registration _sheet(Screen{"account-profile-sheet", [] { return _headerPage(); }, [](QWidget* window) {
    if (auto* b = ui::testing::findByName(window, "profileButton")) ui::testing::click(b);
    ui::testing::settle();
}});

const Registration _more(Screen{"account-more", [] {
    _signIn();
    return new ui::Navigator(new ui::AppRoute([] { return new MoreScreen; }));
}});

const Registration _profile(Screen{"account-profile", [] {
    _signIn();
    return new ui::Navigator(new ui::AppRoute([] { return new ProfileScreen(false); }));
}, {}, 1000});

} // namespace
