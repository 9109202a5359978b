// The till's views of parked receipts: the hold dialog, the list of held receipts (plain and with a
// row opened) and the held-receipts page with its cards and side panel, over receipts of every
// kind: waiting on this device, refused by the service, and kept by the service.

#include "Gallery.h"

#include <core/Config.h>
#include <core/Disk.h>
#include <core/Session.h>
#include <core/Store.h>
#include <core/Theme.h>
#include <till/HeldSales.h>
#include <till/held/HeldReceiptsPage.h>
#include <till/held/HeldViews.h>
#include <trade/Cart.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Registers six gallery screens of parked receipts: the hold dialog, the held list plain and with
// a row opened, and the receipts page plain, with a card picked and with a search. Every builder
// calls _prepare, which signs in and loads this catalog once, then rewrites the two receipt files
// and reloads HeldSales from them. The dialog and the lists open over a blank page from _base,
// while the page variants come from _page. All of them share the single cart of _cart.
const char* _products = R"([
 {"id": "p1", "name": "Роза Red Naomi", "hasVariants": true, "variants": [
   {"id": "v1", "name": "40 см", "price": 12000}, {"id": "v2", "name": "60 см", "price": 18000}]},
 {"id": "p2", "name": "Тюльпан", "variants": [{"id": "v4", "price": 9000}]},
 {"id": "p3", "name": "Эустома белая", "variants": [{"id": "v5", "price": 14000}]},
 {"id": "p4", "name": "Гипсофила", "variants": [{"id": "v6", "price": 8000}]},
 {"id": "p5", "name": "Плёнка крафт", "variants": [{"id": "v7", "price": 3000}]}
])";

// Times are counted back from now, so a receipt has the same age whenever the gallery runs:
// _ago(5) lies 300 seconds back and _ago(26 * 60) lies 93600, a day and two hours.
QString _ago(qint64 minutes) {
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes).toString(Qt::ISODateWithMs);
}

// An empty variantName leaves the key out of the line altogether. It must not be a null pointer,
// since its first character is read to decide that.
QJsonObject _line(const char* variant, const char* name, const char* variantName, double qty, double price) {
    QJsonObject line{
        {"variantId", variant}, {"productId", "p"}, {"name", name}, {"quantity", qty}, {"unitPrice", price}};
    if (*variantName) line.insert("variantName", variantName);
    return line;
}

// Once per run: the shop signed in without a token (nothing is asked of the service) and its
// catalog. The receipts are written again for every screen, so that each starts from the same list.
void _prepare() {
    static bool done = false;
    if (!done) {
        done = true;
        // Static, so that the folder outlives this call: the receipt files are written to it again
        // for each later screen.
        static QTemporaryDir dir;
        Disk::setDirForTests(dir.path());
        config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
        Disk::writeNow(QStringLiteral("catalog"),
                       QJsonObject{{"products", QJsonDocument::fromJson(QByteArray(_products)).array()}});
        QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                           {"org", QJsonObject{{"id", "org1"},
                                               {"name", "Gulzor Flowers"},
                                               {"storeType", "flowers"},
                                               {"currency", "UZS"}}},
                           {"location", QJsonObject{{"id", "loc1"}}}};
        QCoro::waitFor(Session::instance().signIn(answer));
        // The catalog file is written before this start, because the hold dialog looks its items
        // up in Store.
        QCoro::waitFor(Store::instance().start());
        Store::instance().stop();
    }
    // Two receipts of this device, one pending and without a label, one in error with a label and
    // an error text. The second holds 31 × 9000 + 2 × 8000 = 295000 worth of goods and is more
    // than a day old.
    const QJsonArray local{
        QJsonObject{{"id", "l1"},
                    {"savedAt", _ago(5)},
                    {"label", QJsonValue::Null},
                    {"locationId", "loc1"},
                    {"orgId", "org1"},
                    {"state", "pending"},
                    {"lines", QJsonArray{_line("v1", "Роза Red Naomi", "40 см", 3, 12000)}},
                    {"discountInput", 0},
                    {"discountIsPercent", false},
                    {"customer", QJsonValue::Null}},
        QJsonObject{{"id", "l2"},
                    {"savedAt", _ago(26 * 60)},
                    {"label", "Стол у окна"},
                    {"locationId", "loc1"},
                    {"orgId", "org1"},
                    {"state", "error"},
                    {"lines",
                     QJsonArray{_line("v4", "Тюльпан", "", 31, 9000), _line("v6", "Гипсофила", "", 2, 8000)}},
                    {"discountInput", 0},
                    {"discountIsPercent", false},
                    {"customer", QJsonValue::Null},
                    {"error", "Тюльпан"}},
    };
    // Receipts kept by the service name who held them and carry no state or orgId. The first tests
    // a percentage: its lines come to 450000 + 140000 + 3000 = 593000, of which 10 percent is
    // 59300. The second has null for its label, notes and phone.
    const QJsonArray server{
        QJsonObject{
            {"id", "hs1"},
            {"savedAt", _ago(30)},
            {"label", "Анна, свадьба"},
            {"notes", "Позвонить до 18:00"},
            {"locationId", "loc1"},
            {"heldBy", "Дилноза Каримова"},
            {"lines", QJsonArray{_line("v2", "Роза Red Naomi", "60 см", 25, 18000),
                                 _line("v5", "Эустома белая", "", 10, 14000),
                                 _line("v7", "Плёнка крафт", "", 1, 3000)}},
            {"discountInput", 10},
            {"discountIsPercent", true},
            {"customer", QJsonObject{{"id", "cu1"}, {"name", "Анна Ким"}, {"phone", "+998901112233"}}}},
        QJsonObject{{"id", "hs2"},
                    {"savedAt", _ago(3 * 24 * 60)},
                    {"label", QJsonValue::Null},
                    {"notes", QJsonValue::Null},
                    {"locationId", "loc1"},
                    {"heldBy", "Азиз Рахимов"},
                    {"lines", QJsonArray{_line("v4", "Тюльпан", "", 15, 9000)}},
                    {"discountInput", 0},
                    {"discountIsPercent", false},
                    {"customer", QJsonObject{{"id", "cu2"}, {"name", "Азиз"}, {"phone", QJsonValue::Null}}}},
    };
    Disk::writeNow(QString::fromLatin1(HeldSales::localFile), local);
    Disk::writeNow(QString::fromLatin1(HeldSales::serverFile), server);
    // The order matters: both files are written, the shared instance is reset, and only then does
    // load read the new lists. Loading earlier would miss them.
    HeldSales::resetForTests();
    QCoro::waitFor(HeldSales::instance().load());
}

Cart& _cart() {
    // Built on first use and kept until the program ends, so a reference held by a page or by a
    // dialog still waiting stays valid. Its contents also carry over from one screen to the next.
    static Cart cart;
    return cart;
}

QWidget* _base() {
    _prepare();
    auto* page = new QWidget;
    // Needed for the palette's Window colour to be painted on a plain QWidget.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    page->setPalette(pal);
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}

QWidget* _top(QWidget* window) {
    // With no navigator or no top route, the window itself serves as the parent for the dialogs.
    auto* nav = window->findChild<ui::Navigator*>();
    return nav && nav->top() ? nav->top()->content() : window;
}

QWidget* _page() {
    _prepare();
    return new ui::Navigator(new ui::AppRoute([] { return new HeldReceiptsPage(_cart()); }));
}

const Registration _hold(Screen{"held-hold-dialog", _base, [](QWidget* w) {
                                    Cart& cart = _cart();
                                    // The cart is shared, so whatever an earlier step left in it
                                    // is removed first.
                                    cart.clear();
                                    // The result of byVariant is dereferenced at once, so v1 and
                                    // v5 must stay in _products.
                                    cart.add(*Store::instance().byVariant("v1"), 5);
                                    cart.add(*Store::instance().byVariant("v5"), 3);
                                    // The note reaches the cart by a round trip: the cart is
                                    // turned into its held form, the note is inserted there, and
                                    // restore reads it all back, finding the variants through
                                    // storeLookup.
                                    QJsonObject snapshot = cart.toHeld();
                                    snapshot.insert("notes", "Доставка к 17:00, открытка без подписи");
                                    (void)cart.restore(snapshot, heldviews::storeLookup());
                                    // The step returns without waiting for the dialog's answer,
                                    // which leaves the dialog open to be shown.
                                    ui::spawn(holdDialog(_top(w), cart));
                                }});

const Registration _list(Screen{"held-list", _base,
                                [](QWidget* w) { ui::spawn(heldviews::showList(_top(w), _cart())); }, 820});

const Registration _listOpen(Screen{"held-list-expanded", _base,
                                    [](QWidget* w) {
                                        ui::spawn(heldviews::showList(_top(w), _cart()));
                                        // The list is opened first and the click waits for the
                                        // next pass of the event loop. Settling there lets the
                                        // rows appear before a toggle is looked for; if none is
                                        // found, the list stays folded.
                                        QTimer::singleShot(0, w, [w] {
                                            ui::testing::settle();
                                            if (auto* toggle = ui::testing::findByName(w, "heldRowToggle"))
                                                ui::testing::click(toggle);
                                        });
                                    },
                                    820});

// No step is given, so the page is shown just as it was built.
const Registration _receipts(Screen{"held-page", _page, {}, 820});

const Registration _picked(Screen{"held-page-picked", _page,
                                  [](QWidget* w) {
                                      // Index 1 is the second card in the order of the object
                                      // tree. The size check leaves the page unpicked when there
                                      // are fewer than two.
                                      const QList<QWidget*> cards = w->findChildren<QWidget*>("heldCard");
                                      if (cards.size() > 1) ui::testing::click(cards[1]);
                                  },
                                  820});

const Registration _none(Screen{"held-page-not-found", _page,
                                [](QWidget* w) {
                                    // The typed word occurs in no product name, label, note or
                                    // customer of the receipts above, so the search comes up
                                    // empty.
                                    if (auto* edit = w->findChild<QLineEdit*>())
                                        ui::testing::type(edit, "пион");
                                },
                                820});

} // namespace
