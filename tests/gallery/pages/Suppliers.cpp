// The suppliers tab and the supplier's act of the demo flower shop: the act with purchases and
// payments (one taken from the till), the payment dialog over it, an empty act, the suppliers tab
// (the phone list below 1000 pixels, the desktop table with its side card from there) and the
// purchases tab's desktop table with the side card of an order with extra costs, alone and inside
// the home shell beside its side menu (in Russian and Arabic). The answers come
// from the response cache of a folder of the gallery's own, as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Format.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <purchasing/list/PurchasesPc.h>
#include <purchasing/list/PurchasesScreen.h>
#include <purchasing/suppliers/SupplierLedger.h>
#include <purchasing/suppliers/SupplierScreen.h>
#include <purchasing/suppliers/SuppliersPc.h>
#include <purchasing/suppliers/SuppliersScreen.h>
#include <shell/HomeShell.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// A null `phone` is written as an explicit JSON null, while null `notes` leave the key out
// altogether, so the records cover both ways a field can be empty.
QJsonObject _supRecord(const char* id, const char* name, const char* phone, const char* notes = nullptr,
                       bool active = true) {
    QJsonObject s{{"id", id}, {"name", name}, {"phone", phone ? QJsonValue(phone) : QJsonValue()}, {"isActive", active}};
    if (notes) s.insert("notes", notes);
    return s;
}

// The order matters to the rest of the file: the filled act takes first(), the empty act takes
// at(3), and _supPrepare() pairs its debts with these records by index. A new supplier belongs at
// the end, together with a debt of its own there.
QList<QJsonObject> _supSuppliers() {
    QJsonObject gulbog = _supRecord("sup1", "Gulbog' Agro", "+998 90 123 45 67", "Розы и хризантемы, по вторникам");
    gulbog.insert("email", "orders@gulbog.uz");
    gulbog.insert("address", "Ташкент, Юнусабад 4");
    return {gulbog, _supRecord("sup2", "Flora Import", "+998 71 200 30 40"),
            _supRecord("sup3", "Eski Bozor", "+998 93 777 00 11", nullptr, false),
            _supRecord("sup4", "Holland Direct", nullptr)};
}

// Builds local time on a day counted back from the clock's today, then turns it into UTC text with
// milliseconds. With a clock five hours ahead of UTC, hour 10 comes out as 05:00 of the same day.
QString _supAt(int daysAgo, int hour = 10) {
    return QDateTime(Clock::now().date().addDays(-daysAgo), QTime(hour, 0)).toUTC().toString(Qt::ISODateWithMs);
}

// With `empty` set, both balances are 0 and the entries are an empty array, but the supplier is
// still the first one. Callers that need another supplier replace that key afterwards.
QJsonObject _supLedger(bool empty) {
    QJsonArray entries;
    if (!empty) {
        // The balances are written by hand and must keep running on from the opening 400000: plus
        // 589500 gives 989500, minus 400000 gives 589500, plus 832000 gives 1421500, minus 1046600
        // gives 374900. That last figure is also the closing balance below and the first debt in
        // _supPrepare(), so a changed amount has to be carried through all of them.
        entries = {
            QJsonObject{{"id", "e1"}, {"type", "purchase"}, {"date", _supAt(12)}, {"label", "PO-0107"},
                        {"debit", 589500}, {"credit", 0}, {"balance", 989500}, {"note", QJsonValue()}},
            QJsonObject{{"id", "e2"}, {"type", "payment"}, {"date", _supAt(9)}, {"label", "cash"}, {"debit", 0},
                        {"credit", 400000}, {"balance", 589500}, {"note", "Из кассы Чиланзар"}, {"fromShift", true}},
            QJsonObject{{"id", "e3"}, {"type", "purchase"}, {"date", _supAt(4)}, {"label", "PO-0110"},
                        {"debit", 832000}, {"credit", 0}, {"balance", 1421500}, {"note", QJsonValue()}},
            QJsonObject{{"id", "e4"}, {"type", "payment"}, {"date", _supAt(1)}, {"label", "transfer"}, {"debit", 0},
                        {"credit", 1046600}, {"balance", 374900}, {"note", "Счёт 118"}},
        };
    }
    return {{"supplier", _supSuppliers().first()},
            {"openingBalance", empty ? 0 : 400000},
            {"closingBalance", empty ? 0 : 374900},
            {"entries", entries}};
}

// Without a supplier id neither `supplierId` nor `supplier` is written, and `supplierName` is not
// read, which is why such orders can pass null for both. The extra costs are written even when
// they are 0.
QJsonObject _supOrder(const char* id, const char* number, const char* status, const char* supplier,
                      const char* supplierName, double total, int daysAgo, const char* currency = "UZS",
                      double extra = 0) {
    QJsonObject o{{"id", id},         {"number", number},   {"status", status},     {"currency", currency},
                  {"total", total},   {"extraCostsTotal", extra}, {"unitsCount", 120},
                  {"createdAt", _supAt(daysAgo)}, {"locationId", "loc1"}};
    if (supplier) {
        o.insert("supplierId", supplier);
        o.insert("supplier", QJsonObject{{"id", supplier}, {"name", supplierName}});
    }
    return o;
}

// Listed from newest to oldest, 1 to 14 days back. Between them the orders cover five statuses,
// two orders without a supplier, one in dollars and two with extra costs.
QList<QJsonObject> _supOrders() {
    return {_supOrder("po-10", "PO-0112", "draft", "sup2", "Flora Import", 1572000, 1),
            _supOrder("po-9", "PO-0111", "draft", nullptr, nullptr, 210000, 2),
            _supOrder("po-8", "PO-0110", "sent", "sup1", "Gulbog' Agro", 832000, 6, "UZS", 45000),
            _supOrder("po-7", "PO-0109", "partial", "sup2", "Flora Import", 1440000, 9),
            _supOrder("po-6", "PO-0108", "sent", "sup4", "Holland Direct", 173, 12, "USD", 12),
            _supOrder("po-5", "PO-0107", "received", "sup1", "Gulbog' Agro", 589500, 13),
            _supOrder("po-4", "PO-0106", "canceled", nullptr, nullptr, 490000, 14)};
}

// An order made offline as the queue's overlay lists it: the body sent, a "local-" id, no number.
QJsonObject _supQueuedOrder() {
    // There is no total or piece count here, unlike in _supOrder(), so both have to come from the
    // lines: 40 + 25 = 65 pieces, and 40 x 11000 + 25 x 3500 = 527500. The variant ids match the
    // catalog that _supPrepare() writes for a queued order.
    return QJsonObject{
        {"id", "local-gallery-1"},
        {"_queued", true},
        {"locationId", "loc1"},
        {"supplierId", "sup1"},
        {"currency", "UZS"},
        {"items",
         QJsonArray{QJsonObject{{"variantId", "v1"}, {"quantityOrdered", 40}, {"costPrice", 11000}},
                    QJsonObject{{"variantId", "v2"}, {"quantityOrdered", 25}, {"costPrice", 3500}}}}};
}

// Puts the whole process into the state the screens start from, so it has to finish before a
// screen is built. The folder is static: later calls reuse it and remember their answers again,
// which lets a page with the queued order and one without it follow each other.
void _supPrepare(bool queued = false, bool owner = false) {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    // The role is added for the shell pictures alone. The location id has to stay the one used in
    // the orders and in the purchase queries below.
    QJsonObject answer{{"user", owner ? QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}
                                      : QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    // The sign-in answer holds no token, so one is set by hand once the sign-in has finished.
    Api::instance().setToken(QStringLiteral("gallery"));
    Store::resetForTests();
    // The file has to be on disk before start(), which loads the items from it. The second variant
    // has no name of its own, so that line can be named by its product alone.
    if (queued) {
        // The till's items name the queued order's lines.
        Disk::writeNow(
            QStringLiteral("catalog"),
            QJsonObject{{"products",
                         QJsonArray{QJsonObject{{"id", "p1"},
                                                {"name", "Роза Explorer"},
                                                {"variants",
                                                 QJsonArray{QJsonObject{{"id", "v1"}, {"name", "60 см"}}}}},
                                    QJsonObject{{"id", "p2"},
                                                {"name", "Эвкалипт Cinerea"},
                                                {"variants", QJsonArray{QJsonObject{{"id", "v2"}}}}}}}});
        QCoro::waitFor(Store::instance().start());
        Store::instance().stop();
    }
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    // Taken once, so that the debt, act and month queries below are all built from the same day.
    const QDate today = Clock::now().date();
    QJsonArray suppliers;
    for (const QJsonObject& s : _supSuppliers())
        suppliers.append(s);
    // An answer is remembered under the address built from its path and query. The page and limit
    // must therefore equal what the screen asks for, or the screen finds no answer.
    QCoro::waitFor(offline.remember(api.url("/suppliers", {{"page", 1}, {"limit", 200}}), QJsonObject{{"data", suppliers}}));
    // One debt for each supplier, by index: one owed, one negative (paid ahead), two at zero. The
    // loop reads this list with at(i), so it may not be shorter than the list of suppliers.
    const QList<double> debts{374900, -765000, 0, 0};
    // Stores the ledger behind each supplier's debt figure. The base ledger always names the first
    // supplier and its closing balance, so both are replaced; the fourth supplier gets the ledger
    // without entries.
    for (int i = 0; i < suppliers.size(); ++i) {
        QJsonObject ledger = _supLedger(i == 3);
        ledger.insert("supplier", suppliers.at(i));
        ledger.insert("closingBalance", debts.at(i));
        QCoro::waitFor(offline.remember(
            api.url(supplierLedgerPath(suppliers.at(i).toObject().value("id").toString()), supplierDebtQuery(today)),
            ledger));
    }
    // The acts of this month.
    const QDate first(today.year(), today.month(), 1);
    // The act asks for a range of dates, a different query from the debt's above, so the same
    // supplier needs a second answer.
    QCoro::waitFor(offline.remember(api.url(supplierLedgerPath("sup1"), ledgerQuery(first, today)), _supLedger(false)));
    QJsonObject empty = _supLedger(true);
    empty.insert("supplier", suppliers.at(3));
    QCoro::waitFor(offline.remember(api.url(supplierLedgerPath("sup4"), ledgerQuery(first, today)), empty));

    // One page serves the three list queries that follow: all orders, the location's orders, and
    // the location's orders of this month. The queued order goes in first so that it stands on
    // top.
    QJsonArray page;
    if (queued) page.append(_supQueuedOrder());
    for (const QJsonObject& o : _supOrders())
        page.append(o);
    QCoro::waitFor(offline.remember(api.url("/purchase-orders", {{"page", 1}, {"limit", 200}}), QJsonObject{{"data", page}}));
    QCoro::waitFor(offline.remember(
        api.url("/purchase-orders", {{"locationId", "loc1"}, {"page", 1}, {"limit", 30}}), QJsonObject{{"data", page}}));
    // The limit and the start of the month are taken from the screen's own constant and function,
    // so the address follows them when they change. The month must have a start, since it is
    // dereferenced unchecked.
    QJsonObject monthQuery{{"locationId", "loc1"}, {"page", 1}, {"limit", PurchasesPc::limit}};
    monthQuery.insert("from", *poPeriodRange(PoPeriod::month, today).first);
    QCoro::waitFor(offline.remember(api.url("/purchase-orders", monthQuery), QJsonObject{{"data", page}}));
    // The loop works on a copy, so the items go into the single order's answer and not into the
    // list pages. All orders get the same two lines, 50 x 11000 = 550000 and 70 x 3500 = 245000,
    // whatever their own total. The first line names its product through the variant and is partly
    // received (30 of 50); the second has just a new product's name.
    for (QJsonObject o : _supOrders()) {
        o.insert("items", QJsonArray{
                              QJsonObject{{"id", "l1"}, {"variant", QJsonObject{{"name", "60 см"}, {"product", QJsonObject{{"name", "Роза Explorer"}}}}},
                                          {"quantityOrdered", 50}, {"quantityReceived", 30}, {"costPrice", 11000}, {"total", 550000}},
                              QJsonObject{{"id", "l2"}, {"newProductName", "Эвкалипт Cinerea"}, {"quantityOrdered", 70},
                                          {"costPrice", 3500}, {"total", 245000}}});
        QCoro::waitFor(offline.remember(api.url("/purchase-orders/" + o.value("id").toString()), o));
    }
    // Russian is set on each call, so a caller that wants another language has to set it after
    // this function.
    setLanguage(QStringLiteral("ru"));
}

// The supplier is captured by value because the route's function can run after the caller's object
// is gone.
QWidget* _supAct(const QJsonObject& supplier) {
    _supPrepare();
    return new ui::Navigator(new ui::AppRoute([supplier] { return new SupplierScreen(supplier); }));
}

// The ledger arrives asynchronously, after the page is built. The page is checked for null first,
// as the condition may be tried before the page can be found.
void _supActLoaded(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* page = ui::testing::findByName<SupplierScreen>(window, QStringLiteral("supplierScreen"));
            return page && page->ledger().has_value();
        },
        3000);
    ui::testing::settle();
}

// The steps depend on each other: the ledger must be loaded before the button is clicked, and the
// dialog must be there before its field is looked up. The amount typed equals the closing balance,
// so the payment covers the whole debt.
void _supPay(QWidget* window) {
    _supActLoaded(window);
    ui::testing::click(ui::testing::findByName(window, QStringLiteral("ledgerPay")));
    ui::testing::waitUntil([window] { return ui::testing::findByName(window, QStringLiteral("paymentDialog")) != nullptr; },
                           2000);
    // The named widget wraps the real line edit, so the typing goes to its child.
    ui::testing::type(ui::testing::findByName(window, QStringLiteral("payAmount"))->findChild<QLineEdit*>(), "374900");
    ui::testing::settle();
}

QWidget* _supTab() {
    _supPrepare();
    return new ui::Navigator(new ui::AppRoute([] { return new SuppliersScreen; }));
}

// pc() is null while the phone list is shown, and then the end of loading is enough. With the
// desktop table the wait goes on until it has loaded at least once.
void _supTabLoaded(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* tab = ui::testing::findByName<SuppliersScreen>(window, QStringLiteral("suppliersScreen"));
            return tab && !tab->loading() && (!tab->pc() || tab->pc()->loads() > 0);
        },
        3000);
    ui::testing::settle();
}

QWidget* _supPurchases(bool queued = false) {
    _supPrepare(queued);
    return new ui::Navigator(new ui::AppRoute([] { return new PurchasesScreen; }));
}

// With the desktop table, the end of loading is not enough: the suppliers' balances must have
// arrived too, or the picture could be taken without them. This relies on the ledgers remembered
// in _supPrepare().
void _supPurchasesLoaded(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* tab = ui::testing::findByName<PurchasesScreen>(window, QStringLiteral("purchasesScreen"));
            return tab && !tab->loading() && (!tab->pc() || (!tab->pc()->loading() && !tab->pc()->balances().isEmpty()));
        },
        3000);
    ui::testing::settle();
}

// The purchases tab inside the home shell, in `lang`: beside a list with its side card the side
// menu keeps its titles only where the list still shows its figures whole.
QWidget* _supShell(const QString& lang) {
    // The language is set after the preparation, which ends by switching to Russian.
    _supPrepare(false, true);
    setLanguage(lang);
    QApplication::setLayoutDirection(lang == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
    auto* nav = new ui::Navigator(new ui::AppRoute([] { return new HomeShell; }));
    // Language and direction belong to the whole application, so they are put back when this
    // window goes; otherwise the next page would be drawn in Arabic, right to left.
    QObject::connect(nav, &QObject::destroyed, [] {
        setLanguage(QStringLiteral("ru"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    });
    return nav;
}

// The tab is found by its key, not by a fixed position, so a changed order of the menu does no
// harm. With no live shell there is nothing to switch and the function returns.
void _supShellOnPurchases(QWidget* window) {
    HomeShell* shell = HomeShell::live();
    if (!shell) return;
    shell->selectTab(int(shell->keys().indexOf(QStringLiteral("purchases"))));
    _supPurchasesLoaded(window);
}

// These constants are built as the program starts. The data and widgets are made inside the
// functions they hold, which need a running application, and the last number is the picture's
// height.
const Registration _act(Screen{"supplier-ledger", [] { return _supAct(_supSuppliers().first()); }, _supActLoaded, 900});
const Registration _empty(Screen{"supplier-ledger-empty", [] { return _supAct(_supSuppliers().at(3)); }, _supActLoaded,
                                 600});
const Registration _payment(Screen{"supplier-payment-dialog", [] { return _supAct(_supSuppliers().first()); }, _supPay,
                                   800});
const Registration _tab(Screen{"suppliers-tab", [] { return _supTab(); }, _supTabLoaded, 800});
const Registration _purchases(Screen{"purchases-tab-desktop", [] { return _supPurchases(); },
                                     _supPurchasesLoaded, 800});
// An order waiting in the offline queue on top: its supplier, pieces and total from its body.
const Registration _purchasesShell(Screen{"shell-purchases", [] { return _supShell(QStringLiteral("ru")); },
                                          _supShellOnPurchases, 800});
// Differs from the picture before it by the language alone, which also turns the layout round.
const Registration _purchasesShellAr(Screen{
    "shell-purchases-ar", [] { return _supShell(QStringLiteral("ar")); }, _supShellOnPurchases, 800});
const Registration _purchasesQueued(Screen{"purchases-tab-queued", [] { return _supPurchases(true); },
                                           _supPurchasesLoaded, 800});

} // namespace
