// The bell with its badge, the notifications page (standalone and embedded), the invite page and
// the invitations banner, for a signed-in demo owner with demo records.
//   kestrova-gallery --out DIR --widths 600,1400 --page notifications-page ...

#include "Gallery.h"

#include <core/Clock.h>
#include <core/Disk.h>
#include <core/Session.h>
#include <shell/InvitationsBanner.h>
#include <shell/InviteScreen.h>
#include <shell/NotificationViews.h>
#include <shell/NotificationsFeed.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// The folder is static, so it is made on the first call, shared by the pages here and removed only
// when the process ends. The sign-in is spawned rather than awaited, and settle() lets it run
// before the caller builds a widget that reads the session.
void _signIn() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    const QJsonObject answer{
        {"token", "gallery"},
        {"user", QJsonObject{{"id", "u1"}, {"name", "Dilnoza Karimova"}, {"email", "demo@kestrova.app"}, {"role", "owner"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"storeType", "flowers"}}}};
    ui::spawn(Session::instance().signIn(answer));
    ui::testing::settle();
}

// Times are counted back from the current moment, so a record's age looks the same on any run: 60
// * 20 minutes is 20 hours, 60 * 72 is three days.
QString _ago(int minutes) { return Clock::nowUtc().addSecs(-60 * minutes).toString(Qt::ISODateWithMs); }

// extraUnread raises only the counter, not the list: with 120 the feed is told 122 unread while it
// still holds two unread items.
void _seed(int extraUnread = 0) {
    _signIn();
    QList<QJsonObject> items{
        {{"id", "n1"}, {"type", "order_new"}, {"title", "New order #1042"}, {"body", "Bouquet of 25 roses, delivery today"},
         {"isRead", false}, {"orderId", "o1"}, {"createdAt", _ago(5)}},
        {{"id", "n2"}, {"type", "courier_accepted"}, {"title", "Courier accepted order #1039"}, {"body", QJsonValue()},
         {"isRead", false}, {"orderId", "o2"}, {"createdAt", _ago(90)}},
        {{"id", "n3"}, {"type", "low_stock"}, {"title", "Red roses are running low"}, {"body", "12 stems left"},
         {"isRead", true}, {"createdAt", _ago(60 * 20)}},
        {{"id", "n4"}, {"type", "courier_delivered"}, {"title", "Order #1031 delivered"}, {"body", QJsonValue()},
         {"isRead", true}, {"orderId", "o3"}, {"createdAt", _ago(60 * 72)}}};
    QList<QJsonObject> events{{{"title", "Birthday"}, {"customer", QJsonObject{{"id", "c1"}, {"name", "Malika Tursunova"}}}}};
    // The unread count is passed separately from the items, so the 2 has to be kept equal to the
    // number of records above with isRead false. The event comes on top of it, which gives the
    // bell its 3.
    NotificationsFeed::instance().setForTests(items, events, 2 + extraUnread);
}

// The feed is a single shared instance, so each cell seeds its own count right before it creates
// its bell.
const Registration _bell(Board{"notification-bell", {Section{"bell", {
    Cell{"3 (2 unread, 1 event)", [] { _seed(); return new NotificationBell; }},
    Cell{"99+", [] { _seed(120); return new NotificationBell; }},
}}}});

// The page is created before the route, and the route's builder returns that same pointer on every
// call, so it can supply one page only.
const Registration _page(Screen{"notifications-page", [] {
    _seed();
    auto* page = new NotificationsScreen(false);
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}});

const Registration _embedded(Screen{"notifications-embedded", [] {
    _seed();
    auto* page = new NotificationsScreen(true);
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}});

// Sets an empty feed explicitly, since the shared instance may still hold the records of a page
// built earlier.
const Registration _empty(Screen{"notifications-empty", [] {
    _signIn();
    NotificationsFeed::instance().setForTests({}, {}, 0);
    auto* page = new NotificationsScreen(false);
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}, [](QWidget* window) {
    // Waits up to 3000 ms for the empty-state widget to exist, so the page is not taken before it
    // has settled on having nothing to show.
    ui::testing::waitUntil([window] { return ui::testing::findByName(window, "notificationsEmpty") != nullptr; }, 3000);
}});

const Registration _invite(Screen{"invite-page", [] {
    _signIn();
    auto* page = new InviteScreen([] {});
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}, {}, 900});

const Registration _banner(Screen{"invitations-banner", [] {
    _signIn();
    // The invitations are put in the banner's cache before the banner is constructed. The second
    // has a long organization name to show how the text wraps.
    InvitationsBanner::setCachedForTests(
        {QJsonObject{{"token", "t1"}, {"inviterName", "Kamola Yusupova"}, {"orgName", "Bahor Shoes"}, {"orgId", "org3"}},
         QJsonObject{{"token", "t2"}, {"inviterName", "Sardor Aliev"},
                     {"orgName", "Moda Boutique — Chilonzor, the long branch name that takes a second line"},
                     {"orgId", "org2"}}});
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new InvitationsBanner(page));
    // The stretch takes the spare height, which keeps the banner at the top at its own height.
    col->addStretch(1);
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}, {}, 400});

} // namespace
