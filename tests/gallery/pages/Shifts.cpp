// The shifts tab of the demo flower shop: the phone list and the desktop page with the current
// shift (and, without an open shift, the row that opens one), and the shift screen of an open and
// of a closed shift. The shifts come from the response cache of a folder of the gallery's own, as
// after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <sales/shifts/ShiftScreen.h>
#include <sales/shifts/ShiftsScreen.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// The development server's demo shifts, newest first, as the detail answers them.
const char* _galleryDemoShifts = R"json([
{"id":"sh-d3","status":"open","locationId":"loc1","location":{"id":"loc1","name":"Chilonzor"},
 "openedAt":"2026-12-14T04:00:00.000Z","closedAt":null,"openedBy":{"id":"u2","name":"Aziz Rakhimov"},"note":"",
 "openingCash":180000,"cashSales":223000,"nonCashSales":48000,"expenses":15000,"supplierPayments":0,
 "cashSalesTotal":223000,"expensesTotal":15000,"supplierPaymentsTotal":0,"expectedCash":388000,"countedCash":null,
 "ordersCount":3,"orders":[{"number":"1004","cash":199000,"total":199000,"createdAt":"2026-12-14T12:12:00.000Z"},
 {"number":"1005","cash":0,"total":48000,"createdAt":"2026-12-14T13:40:00.000Z"},
 {"number":"1006","cash":24000,"total":24000,"createdAt":"2026-12-14T14:05:00.000Z"}],
 "expenseEntries":[{"id":"shexp-d2","category":"Вода и чай","notes":null,"amount":15000,"createdAt":"2026-12-14T09:30:00.000Z"}],
 "supplierPaymentEntries":[]},
{"id":"sh-d2","status":"closed","locationId":"loc1","location":{"id":"loc1","name":"Chilonzor"},
 "openedAt":"2026-12-12T04:00:00.000Z","closedAt":"2026-12-12T15:30:00.000Z","openedBy":{"id":"u2","name":"Aziz Rakhimov"},
 "closedBy":{"id":"u2","name":"Aziz Rakhimov"},"note":"Сдача клиенту не выдана","openingCash":200000,"cashSales":63000,
 "nonCashSales":0,"expenses":20000,"supplierPayments":0,"cashSalesTotal":63000,"expensesTotal":20000,
 "supplierPaymentsTotal":0,"expectedCash":243000,"countedCash":245000,"ordersCount":1,
 "orders":[{"number":"1003","cash":63000,"total":63000,"createdAt":"2026-12-12T15:21:00.000Z"}],
 "expenseEntries":[{"id":"shexp-d1","category":"Такси","notes":"доставка букета","amount":20000,"createdAt":"2026-12-12T11:15:00.000Z"}],
 "supplierPaymentEntries":[]},
{"id":"sh-d1","status":"closed","locationId":"loc1","location":{"id":"loc1","name":"Chilonzor"},
 "openedAt":"2026-12-09T04:00:00.000Z","closedAt":"2026-12-09T15:00:00.000Z","openedBy":{"id":"u1","name":"Dilnoza Karimova"},
 "closedBy":{"id":"u1","name":"Dilnoza Karimova"},"note":"","openingCash":150000,"cashSales":87000,"nonCashSales":0,
 "expenses":0,"supplierPayments":0,"cashSalesTotal":87000,"expensesTotal":0,"supplierPaymentsTotal":0,
 "expectedCash":237000,"countedCash":237000,"ordersCount":1,
 "orders":[{"number":"1001","cash":87000,"total":87000,"createdAt":"2026-12-09T08:41:00.000Z"}],
 "expenseEntries":[],"supplierPaymentEntries":[]}
])json";

// The shop, and the cached list and details; with `open` false the list has no open shift. Done
// at every build, since other pages of the gallery change the same singletons.
void _prepareShifts(bool open) {
    // Function-local and static, so the folder appears at the first build and stays until the
    // program ends. The later builds write into the same folder, and the screens can still read
    // from it after this function has returned.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // A loopback address keeps any request of the screens on this machine, so what they show has
    // to come from the answers remembered below.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    // Written before the store starts, and at every build, because files from an earlier build may
    // still lie in the shared folder. The outbox and the rejected list are emptied so that no
    // queued change is mixed into the demo shifts.
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", QJsonArray{}}});
    Disk::writeNow(QStringLiteral("outbox"), QJsonArray{});
    Disk::writeNow(QStringLiteral("rejected"), QJsonArray{});
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
        {"location", QJsonObject{{"id", "loc1"}}}};
    // waitFor runs the event loop until the coroutine ends, which makes the whole preparation
    // synchronous: when it returns, the screen can be built.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // The store may already have been started by another page with other data. The reset has to
    // come after the files are written and before start.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    QJsonArray rows;
    // Each shift is remembered whole under its own address, then added to the list in a shortened
    // form. With `open` false the list holds sh-d2 and sh-d1, still newest first, and its total is
    // 2 instead of 3.
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(_galleryDemoShifts)).array()) {
        QCoro::waitFor(offline.remember(api.url("/shifts/" + v.toObject().value("id").toString()), v));
        // Comes after the detail is remembered, so sh-d3 is left out of the list only and its
        // detail stays available.
        if (!open && v.toObject().value("status") == "open") continue;
        QJsonObject row = v.toObject();
        // The entries belong to the detail answer alone. They are removed from the copy, while
        // sums and `ordersCount` stay in the row.
        for (const char* list : {"orders", "expenseEntries", "supplierPaymentEntries"})
            row.remove(list);
        rows.append(row);
    }
    // The address with its query is what the answer is stored under, so location, page and limit
    // must equal what the tab asks for. If the tab's page size changes, change it here too.
    QCoro::waitFor(
        offline.remember(api.url("/shifts", QJsonObject{{"locationId", "loc1"}, {"page", 1}, {"limit", 30}}),
                         QJsonObject{{"items", rows}, {"total", rows.size()}, {"page", 1}, {"limit", 30}}));
    // The language is shared by the whole program, so it is set here, before the callers build
    // their screen.
    setLanguage(QStringLiteral("ru"));
}

QWidget* _shiftsTab(bool open) {
    _prepareShifts(open);
    return new ui::Navigator(new ui::AppRoute([] { return new ShiftsScreen; }));
}

QWidget* _shiftPage(const char* id) {
    _prepareShifts(true);
    // Copied into a QString that the lambda captures by value, so the route does not depend on the
    // pointer passed in.
    const QString shift = QString::fromLatin1(id);
    return new ui::Navigator(
        new ui::AppRoute([shift] { return new ShiftScreen(shift); }, ShiftScreen::maxWidth));
}

void _waitForShifts(QWidget* window) {
    // The screen is looked up again at each check, and one that is not there yet counts as not
    // loaded. A finished load is the condition, not the presence of rows.
    ui::testing::waitUntil(
        [window] {
            auto* s = window->findChild<ShiftsScreen*>(QStringLiteral("shiftsScreen"));
            return s && s->loads() > 0;
        },
        3000);
    ui::testing::settle(6);
}

void _waitForShift(QWidget* window) {
    // Waits for the shift itself, since the screen can exist before its detail has been read.
    ui::testing::waitUntil(
        [window] {
            auto* s = window->findChild<ShiftScreen*>(QStringLiteral("shiftScreen"));
            return s && s->shift().has_value();
        },
        3000);
    ui::testing::settle();
}

// Only lambdas are handed over during static initialisation. The preparation needs an event loop,
// so it must stay inside them.
const Registration _shiftsList(Screen{"shifts-tab", [] { return _shiftsTab(true); }, _waitForShifts, 900});
const Registration _shiftsNone(Screen{"shifts-tab-no-shift", [] { return _shiftsTab(false); }, _waitForShifts,
                                      900});
// The expected cash of sh-d3 follows from its parts: 180000 + 223000 - 15000 = 388000. Nothing has
// been counted yet, so `countedCash` is null.
const Registration _shiftOpen(Screen{"shift-screen-open", [] { return _shiftPage("sh-d3"); }, _waitForShift,
                                     1100});
// sh-d2 shows a difference: 200000 + 63000 - 20000 = 243000 expected against 245000 counted, 2000
// over.
const Registration _shiftClosed(Screen{"shift-screen-closed", [] { return _shiftPage("sh-d2"); },
                                       _waitForShift, 1100});

} // namespace
