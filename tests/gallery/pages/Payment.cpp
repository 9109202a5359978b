// The till's payment sheet: a lone cash part with change (also in a short window), and a split
// with loyalty points whose typed amounts show grouped. The
// shop's payment methods come from a catalog document in a folder of the gallery's own.

#include "Gallery.h"

#include <core/Disk.h>
#include <core/Store.h>
#include <trade/payment/PaymentSheet.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/TextField.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

void _loadMethods() {
    static QTemporaryDir dir;
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    Disk::setDirForTests(dir.path());
    const QJsonArray methods{
        QJsonObject{{"id", "pm1"}, {"name", "Наличные"}, {"type", "cash"}, {"isActive", true}},
        QJsonObject{{"id", "pm2"}, {"name", "Карта (Uzcard/Humo)"}, {"type", "card"}, {"isActive", true}},
        QJsonObject{{"id", "pm4"}, {"name", "Click / Payme"}, {"type", "qr"}, {"isActive", true}},
        QJsonObject{{"id", "pm5"}, {"name", "Баллы"}, {"type", "loyalty"}, {"isActive", true}},
    };
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"paymentMethods", methods}});
    ui::spawn(Store::instance().start());
    ui::testing::waitUntil([] { return !Store::instance().activePaymentMethods().isEmpty(); }, 3000);
    Store::instance().stop();
}

// Types as the cashier would: on the keypad while it stands under the parts (the received input
// then takes no keyboard), else on the keyboard.
void _type(QWidget* window, const QString& field, const QString& text) {
    auto* f = ui::testing::findByName<ui::TextField>(window, field);
    auto* view = ui::testing::findByName<PaymentView>(window, QStringLiteral("paymentView"));
    if (!f || !view) return;
    if (view->keypadBelow() && field.startsWith(u"received")) {
        f->lineEdit()->setFocus();
        ui::testing::settle();
        view->key(QStringLiteral("clear"));
        for (const QChar digit : text) view->key(QString(digit));
        return;
    }
    f->lineEdit()->clear();
    ui::testing::type(f->lineEdit(), text);
}

Screen sheet(const QString& name, PaymentSheetOptions options, std::function<void(QWidget*)> then, int height) {
    Screen s{name,
             [] {
                 _loadMethods();
                 return new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
             },
             [options, then](QWidget* w) {
                 auto* nav = w->findChild<ui::Navigator*>();
                 if (!nav) return;
                 ui::spawn(showPaymentSheet(nav, 150000, options));
                 ui::testing::waitUntil([w] { return ui::testing::findByName(w, "paymentView"); }, 2000);
                 ui::testing::settle();
                 if (then) then(w);
                 ui::testing::settle();
             },
             height};
    return s;
}

gallery::Registration _cash(sheet("payment-cash", {}, [](QWidget* w) { _type(w, "received:pm1", "200000"); }, 800));
// A window as short as a laptop's: the received input and its change stay above the keypad.
gallery::Registration _short(sheet("payment-cash-short", {}, [](QWidget* w) { _type(w, "received:pm1", "200000"); }, 700));
gallery::Registration _split(sheet(
    "payment-split", {.prefer = QStringLiteral("card"), .loyaltyCap = 30000, .loyaltyBalance = 4200},
    [](QWidget* w) {
        _type(w, "amount:pm2", "50000");
        ui::testing::click(ui::testing::findByName(w, "method:pm1"));
        ui::testing::click(ui::testing::findByName(w, "method:pm5"));
        _type(w, "received:pm1", "100000");
    },
    800));

} // namespace
