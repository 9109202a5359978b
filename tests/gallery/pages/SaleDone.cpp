// The completed sale: paid in cash with change and by card, and a sale that waits in the outbox,
// with a discount; a dialog on wide windows and a page on narrow ones.
#include "Gallery.h"

#include <core/Theme.h>
#include <trade/payment/SaleDone.h>
#include <ui/Async.h>
#include <ui/Navigator.h>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Shows the dialog or page of a completed sale over a plain page. The flag of done() reaches both
// receipt(), where it adds the discount, and showSaleDone(), so the queued sale is also the
// discounted one. till() builds the page below, and the dialog is opened on it once the window
// exists.
ReceiptData receipt(bool discount) {
    ReceiptData r;
    r.shopName = "Gulzor Flowers";
    r.date = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    r.cashier = "Dilnoza";
    r.lines = {ReceiptLine{"Роза Red Naomi, 60 см", 7, 15000, 105000},
               ReceiptLine{"Эустома", 3, 17000, 51000},
               ReceiptLine{"Букет «Нежность»", 1, 250000, 250000},
               ReceiptLine{"Лента атласная", 1.5, 3000, 4500}};
    // Entered by hand, so it has to follow the lines: 105000 + 51000 + 250000 + 4500 = 410500.
    r.subtotal = 410500;
    r.discount = discount ? 20500 : 0;
    r.total = r.subtotal - r.discount;
    // The card pays 410500 - 20500 = 390000. Without a discount, 300000 in cash and 110500 by card
    // make the total, and the 400000 handed over leaves 100000 change.
    if (discount) r.payments = {ReceiptPayment{"Карта (Uzcard/Humo)", r.total, std::nullopt}};
    else r.payments = {ReceiptPayment{"Наличные", 300000, 400000.0}, ReceiptPayment{"Карта (Uzcard/Humo)", 110500, std::nullopt}};
    return r;
}

QWidget* till() {
    return new ui::Navigator(new ui::AppRoute([] {
        auto* page = new QWidget;
        page->setObjectName("page");
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, theme().colors.pageBackground);
        page->setPalette(pal);
        return page;
    }));
}

Screen done(const char* name, bool queued) {
    return Screen{name, [] { return till(); },
                  [queued](QWidget* w) {
                      QWidget* page = w->findChild<QWidget*>("page");
                      ui::spawn(showSaleDone(page ? page : w, receipt(queued), queued));
                  },
                  800};
}

gallery::Registration _paid(done("sale-done", false));
gallery::Registration _queued(done("sale-done-queued", true));

} // namespace
