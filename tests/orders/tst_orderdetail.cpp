// The order detail against the development server, in the desktop pane (1,280) and as a page
// (800): its layout by place, what it shows of an order, each status change's body and the reload
// after it, completion through the payment sheet, cancelling with a reason, the courier and its
// switch, refusals, changes without network, and an order made offline that is confirmed once the
// network is back.
#include "OrderDetailFixture.h"
#include "core/Language.h"

#include "core/Format.h"
#include "core/Offline.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderRecord.h"
#include "orders/detail/OrderDetailModel.h"
#include "shell/DetailPages.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Toggles.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// Lets Place be a column type for addColumn and QFETCH. The macro specialises a Qt template, so it
// stands outside any namespace and before the first use.
Q_DECLARE_METATYPE(Place)

namespace {

// Describes how the development server treats a request that matches. By default the script
// applies once, so the request after it is answered normally; tests whose reads must go on failing
// pass -1 for times.
dev::Script _script(dev::Script::Action action, int status = 200, QJsonValue body = {}, int times = 1) {
    dev::Script s;
    s.action = action;
    s.status = status;
    s.body = body;
    s.times = times;
    return s;
}

// Formats with the session's currency, as the expected texts must not depend on one written into
// the test.
QString _money(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// What the user does to make a change.
enum class Act {
    Confirm,
    SendOut,
    CancelWithNote,
    // The note dialog is confirmed with its field left blank, which is different from dismissing
    // it.
    CancelEmpty,
    RestoreButton,
    // The menu entry and the button lead to the same question, so both are expected to send the
    // same body.
    RestoreMenu,
    NoCourier,
    OtherCourier,
    Collects
};

} // namespace

// Comes after the unnamed namespace is closed, for the same reason as the declaration for Place,
// and before the class that uses Act in a table.
Q_DECLARE_METATYPE(Act)

class TestOrderDetail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Runs before each row, so a row starts with its own fixture and not with the orders, scripts
    // or log another row left. If start fails here, QtTest does not run the row's body.
    void init() {
        _f = std::make_unique<OrderDetailFixture>();
        QVERIFY(_f->start());
    }
    // Runs after a failed check as well, so the fixture is gone before the next one is built.
    void cleanup() { _f.reset(); }

    // Looks the page up by its key and builds it from an id alone, without the fixture opening it.
    // titleKey is a translation key, not the text shown.
    void notificationsOpenIt() {
        const DetailPageFactory page = detailPage("order");
        QVERIFY(page);
        QCOMPARE(page.titleKey, QStringLiteral("order"));
        // The page is built without a parent, so the test has to own it.
        std::unique_ptr<QWidget> built(page.build("ord-d1"));
        QCOMPARE(static_cast<OrderDetailScreen*>(built.get())->orderId(), QStringLiteral("ord-d1"));
    }

    void layoutByPlace_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("pane");
        QTest::newRow("pane at 1,280") << Place::Pane << true;
        QTest::newRow("page at 800") << Place::Page << false;
        // Wide, yet not a pane: the layout follows from where the screen sits and not from its
        // width alone.
        QTest::newRow("page over a whole desktop tab") << Place::WidePage << false;
    }
    void layoutByPlace() {
        QFETCH(Place, place);
        QFETCH(bool, pane);
        OrderDetailScreen* d = _f->open("ord-d1", place);
        QVERIFY(d && d->order());
        QCOMPARE(d->inPane(), pane);
        // The three reads went out; the pane shows no app bar, its header the pill and the menu.
        QCOMPARE(_f->gets("ord-d1"), 1);
        // The log is read for the exact path, so a second read of the history while opening would
        // fail here.
        QCOMPARE(_f->app->server().log("GET", "/orders/ord-d1/events").size(), 1);
        // From here on the checks come in pairs: the pane has its own title, while the page has
        // the status row and the edit action in its bar. The menu button is expected in both.
        QCOMPARE(_f->find("orderDetailPage") != nullptr, !pane);
        QCOMPARE(_f->find("orderDetailPaneTitle") != nullptr, pane);
        QCOMPARE(_f->find("orderDetailStatusRow") != nullptr, !pane);
        QVERIFY(_f->find("orderDetailMenu"));
        QCOMPARE(_f->find("orderDetailBarEdit") != nullptr, !pane);
        const QString title = kestrova::tr("order") + " 1001";
        QList<ui::AppBar*> bars;
        // Hidden bars are left out, so a bar that exists but is not shown does not count against
        // the pane.
        for (QWidget* w : _f->win->findChildren<QWidget*>())
            if (auto* bar = dynamic_cast<ui::AppBar*>(w); bar && bar->isVisible()) bars << bar;
        if (pane) {
            QCOMPARE(ut::textOf(_f->find("orderDetailPaneTitle")), title);
            QVERIFY(bars.isEmpty());
        } else {
            // Exactly one bar, so that a page does not show a second one from the stack around it.
            QCOMPARE(bars.size(), 1);
            QCOMPARE(bars.first()->title(), title);
        }
    }

    // Opens two orders in turn: a delivery whose recipient is not the customer, then one with a
    // fractional quantity.
    void showsTheOrder() {
        OrderDetailScreen* d = _f->open("ord-d1", Place::Page);
        QVERIFY(d && d->order());
        // The recipient is the person; the customer is in the delivery box.
        QCOMPARE(ut::textOf(_f->find("orderDetailPersonName")), QStringLiteral("Малика Рахимова"));
        QVERIFY(ut::findByText(_f->find("orderDetailPerson"), kestrova::tr("recipient")));
        // The customer's name and phone share one line after the label, so the whole text is
        // compared.
        QVERIFY(ut::findByText(_f->find("orderDetailDelivery"),
                               kestrova::tr("customer") + ": Дилноза Юсупова, +998901112233"));
        QVERIFY(ut::findByText(_f->find("orderDetailDelivery"), kestrova::tr("v3_delivery_info")));
        QCOMPARE(ut::textOf(_f->find("orderDetailPayStatus")), kestrova::tr("pay_status_partial"));
        // The phone chip dials the digits after a plus.
        QVERIFY(_f->tap("orderDetailPhone"));
        // The fixture's plugins record the address in place of dialling. The wait allows for a
        // launch that comes after the tap has returned.
        QVERIFY(ut::waitUntil([this] { return !_f->plugins->launchedUrls.isEmpty(); }));
        QCOMPARE(_f->plugins->launchedUrls.last(), QStringLiteral("tel:+998977778899"));
        // History as received; the comment as sent.
        QCOMPARE(ut::textOf(_f->find("orderDetailEventText")), kestrova::tr("event_created"));
        QCOMPARE(ut::textOf(_f->find("orderDetailNotes")), QStringLiteral("Розовую плёнку, без гипсофилы"));

        // A fractional line: its quantity with decimals, the title's count rounded.
        QVERIFY(_f->open("ord-d2", Place::Page));
        // The line shows the price of one unit times the quantity, not the product of the two.
        QVERIFY(ut::findByText(_f->win.get(), _money(3000) + " \u00D7 1.5"));
        QCOMPARE(ut::textOf(_f->find("orderDetailTitleTrailing")), itemsCount(6.5));
        // Either answer passes: no delivery box at all, or a box headed as pickup.
        QVERIFY(!_f->find("orderDetailDelivery") ||
                ut::findByText(_f->find("orderDetailDelivery"), kestrova::tr("v3_pickup_info")));
    }

    // Failed and refunded payments paid nothing: they stay listed, marked as such, and are left
    // out of what was paid.
    void paidAndDue_data() {
        QTest::addColumn<QString>("paymentStatus");
        QTest::addColumn<QJsonArray>("payments");
        QTest::addColumn<QStringList>("marks"); // per payment listed: its mark, or empty
        QTest::addColumn<double>("due");
        QTest::addColumn<double>("leftInEditor");
        // Builds one payment as the service sends it.
        const auto pay = [](double amount, const char* status) {
            QJsonObject p{{"amount", amount}, {"paymentMethod", QJsonObject{{"name", "Наличные"}}}};
            // A null status leaves the key out altogether. That is a case of its own: such a
            // payment counts as paid.
            if (status) p.insert("status", status);
            return p;
        };
        const QString failed = kestrova::tr("order_payment_failed");
        const QString refunded = kestrova::tr("order_payment_refunded");
        // Order ord-d2 comes to 64,500, so with nothing paid that is what is due. The rows below
        // subtract from it.
        QTest::newRow("none") << "unpaid" << QJsonArray{} << QStringList{} << 64500.0 << 64500.0;
        // 64,500 less 700 is 63,800. Had the failed 300 been counted, 63,500 would be left.
        QTest::newRow("700 without a status, 300 failed")
            << "partial" << QJsonArray{pay(700, nullptr), pay(300, "failed")} << QStringList{"", failed}
            << 63800.0 << 63800.0;
        QTest::newRow("refunded and failed only")
            << "unpaid" << QJsonArray{pay(20000, "refunded"), pay(30000, "failed")}
            << QStringList{refunded, failed} << 64500.0 << 64500.0;
        // 60,000 and 4,500 make exactly the total; the part without a status has to count for this
        // to reach 0.
        QTest::newRow("paid in two parts")
            << "paid" << QJsonArray{pay(60000, "completed"), pay(4500, nullptr)} << QStringList{"", ""} << 0.0
            << 0.0;
        // 5,500 too much was paid, and what is due stops at 0 and does not go negative.
        QTest::newRow("more than the total")
            << "paid" << QJsonArray{pay(70000, "completed")} << QStringList{""} << 0.0 << 0.0;
    }
    void paidAndDue() {
        QFETCH(QString, paymentStatus);
        QFETCH(QJsonArray, payments);
        QFETCH(QStringList, marks);
        QFETCH(double, due);
        QFETCH(double, leftInEditor);
        // Changed before the screen opens, so its first read already brings these payments.
        _f->change("ord-d2", [&](QJsonObject& o) {
            o.insert("paymentStatus", paymentStatus);
            o.insert("payments", payments);
        });
        OrderDetailScreen* d = _f->open("ord-d2", Place::Pane);
        QVERIFY(d && d->order());
        // Without any payment, one paid row of 0.
        const QList<QWidget*> rows = d->findChildren<QWidget*>("orderDetailPayment");
        // An order without payments still has one row. The explicit qsizetype gives std::max two
        // arguments of one type.
        QCOMPARE(rows.size(), std::max<qsizetype>(1, marks.size()));
        if (marks.isEmpty())
            QCOMPARE(ut::textOf(rows.first()->findChild<QWidget*>("orderDetailSumValue")), _money(0));
        // Rows and payments are matched by position, so the screen has to keep the order it
        // received. A row without a pill compares as an empty mark.
        for (qsizetype i = 0; i < marks.size(); ++i) {
            auto* mark = dynamic_cast<Pill*>(rows.at(i)->findChild<QWidget*>("orderPaymentMark"));
            QCOMPARE(mark ? mark->text() : QString(), marks.at(i));
        }
        // The due row is absent when nothing is left, not shown with a zero.
        QCOMPARE(_f->find("orderDetailDue") != nullptr, due > 0);
        if (due > 0) QCOMPARE(ut::textOf(_f->find("orderDetailDueValue")), _money(due));
        QVERIFY(ut::click(_f->find("orderDetailEdit")));
        QVERIFY(ut::waitUntil([this] { return _f->editor() != nullptr; }));
        // The editor covers the whole tab: it is on the stack that holds the pane's own.
        QCOMPARE(ui::Navigator::of(_f->editor()), _f->outer);
        // The editor works from the same payments and has to reach the same sum as the pane.
        QCOMPARE(ut::textOf(_f->find("orderEditLeftToPay")), _money(leftInEditor));
        const QList<QWidget*> tiles = _f->editor()->findChildren<QWidget*>("orderEditPayment");
        QCOMPARE(tiles.size(), marks.size());
        for (qsizetype i = 0; i < marks.size(); ++i) {
            auto* mark = dynamic_cast<Pill*>(tiles.at(i)->findChild<QWidget*>("orderPaymentMark"));
            QCOMPARE(mark ? mark->text() : QString(), marks.at(i));
        }
        // In the narrow payment block of a 1000-pixel window each method's name still reads whole.
        _f->win->resize(1000, 900);
        // The names are measured in this text style, so the check holds as long as the tiles draw
        // them in it. A change of the label's style needs the same change here.
        const QFontMetrics name(theme().text.bodyMedium.withWeight(600).font());
        // The resize is laid out later, hence the wait. Tiles are looked up again on each try, so
        // ones rebuilt for the new width are measured too. With no payments the loop is empty and
        // the wait ends at once.
        QVERIFY(ut::waitUntil([&] {
            for (QWidget* tile : _f->editor()->findChildren<QWidget*>("orderEditPayment")) {
                auto* method = tile->findChild<ui::Label*>("orderEditPaymentMethod");
                if (!method || name.horizontalAdvance(method->text()) > method->width()) return false;
            }
            return true;
        }));
    }

    void menuByStatus_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("bar");
        QTest::newRow("pending") << "ord-d1" << QStringList{"edit_order", "confirm_order", "cancel_order"}
                                 << true;
        QTest::newRow("confirmed") << "ord-d2"
                                   << QStringList{"edit_order", "send_to_delivery", "cancel_order"} << true;
        // An order on its way can be neither confirmed nor sent out again, so two entries remain.
        QTest::newRow("in delivery") << "ord-d5" << QStringList{"edit_order", "cancel_order"} << true;
        // A cancelled order keeps its action bar, but the bar then offers restoring in place of
        // completing and editing.
        QTest::newRow("cancelled") << "ord-d4" << QStringList{"restore_order"} << true;
        // Nothing can be done with a delivered order, so both the menu and the bar are gone.
        QTest::newRow("delivered") << "ord-d3" << QStringList{} << false;
    }
    void menuByStatus() {
        QFETCH(QString, id);
        QFETCH(QStringList, keys);
        QFETCH(bool, bar);
        QVERIFY(_f->open(id, Place::Page));
        // The menu is asked about all five labels and not just the expected ones, so an entry that
        // does not belong to the status makes the lists differ.
        const QStringList all{"edit_order", "confirm_order", "send_to_delivery", "cancel_order",
                              "restore_order"};
        QStringList texts, expected;
        for (const QString& k : all)
            texts << kestrova::tr(k);
        for (const QString& k : keys)
            expected << kestrova::tr(k);
        // With no entries the menu button itself must be absent; an empty menu would not do.
        if (keys.isEmpty()) {
            QVERIFY(!_f->find("orderDetailMenu"));
        } else {
            QCOMPARE(_f->menuEntries(texts), expected);
        }
        QCOMPARE(_f->find("orderDetailActions") != nullptr, bar);
        const bool cancelled = id == "ord-d4";
        QCOMPARE(_f->find("orderDetailRestore") != nullptr, cancelled);
        QCOMPARE(_f->find("orderDetailComplete") != nullptr, bar && !cancelled);
        QCOMPARE(_f->find("orderDetailEdit") != nullptr, bar && !cancelled);
    }

    void transitions_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("id");
        QTest::addColumn<Act>("act");
        // The whole body of the request. It is compared as an object, so a key sent in addition
        // fails the row.
        QTest::addColumn<QJsonObject>("body");
        // The key of the toast shown on success; empty where the change is expected to pass
        // without one, as for the courier.
        QTest::addColumn<QString>("okKey");
        // The nine changes are repeated in both places, because the pane and the page reach the
        // same actions through different layouts.
        for (const Place place : {Place::Pane, Place::Page}) {
            const char* at = place == Place::Pane ? "pane: " : "page: ";
            // Fills the place column before returning, so the rows below begin with the second
            // column, the id. newRow copies its tag, so the temporary string may go.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow((QString(at) + name).toUtf8().constData()) << place;
            };
            row("confirm") << "ord-d1" << Act::Confirm << QJsonObject{{"status", "confirmed"}}
                           << "order_updated";
            row("send out") << "ord-d2" << Act::SendOut << QJsonObject{{"status", "in_delivery"}}
                            << "order_updated";
            // The reason is typed with two spaces on either side and has to arrive trimmed.
            row("cancel with a padded reason")
                << "ord-d5" << Act::CancelWithNote
                << QJsonObject{{"status", "cancelled"}, {"eventNote", "Клиент передумал"}}
                << "order_cancelled";
            // Without a reason the eventNote key is left out, not sent as an empty string.
            row("cancel without a reason")
                << "ord-d1" << Act::CancelEmpty << QJsonObject{{"status", "cancelled"}} << "order_cancelled";
            row("restore by the button")
                << "ord-d4" << Act::RestoreButton << QJsonObject{{"status", "pending"}} << "order_restored";
            row("restore from the menu")
                << "ord-d4" << Act::RestoreMenu << QJsonObject{{"status", "pending"}} << "order_restored";
            // A default QJsonValue is null, so the key is sent with a null value. Leaving it out
            // would be a different body and would fail the row.
            row("no courier") << "ord-d1" << Act::NoCourier << QJsonObject{{"courierId", QJsonValue()}}
                              << QString();
            row("another courier") << "ord-d1" << Act::OtherCourier << QJsonObject{{"courierId", "cr2"}}
                                   << QString();
            // The switch starts on for this order, so one tap has to send false.
            row("the courier does not collect")
                << "ord-d1" << Act::Collects << QJsonObject{{"courierCollectsPayment", false}} << QString();
        }
    }
    void transitions() {
        QFETCH(Place, place);
        QFETCH(QString, id);
        QFETCH(Act, act);
        QFETCH(QJsonObject, body);
        QFETCH(QString, okKey);
        OrderDetailScreen* d = _f->open(id, place);
        QVERIFY(d && d->order());
        // Taken before the change, so that the wait below can tell the reload after it from the
        // first load.
        const int loads = d->loads();
        switch (act) {
        case Act::Confirm:
            QVERIFY(_f->menu(kestrova::tr("confirm_order")));
            break;
        case Act::SendOut:
            QVERIFY(_f->menu(kestrova::tr("send_to_delivery")));
            break;
        case Act::CancelWithNote:
        case Act::CancelEmpty: {
            QVERIFY(_f->menu(kestrova::tr("cancel_order")));
            QVERIFY(ut::waitUntil([this] { return _f->find("orderNoteField") != nullptr; }));
            // The dialog opens after the menu closes, so the field is fetched once the wait has
            // seen it.
            auto* field = static_cast<ui::TextField*>(_f->find("orderNoteField"));
            // The field may hold a multi-line or a single-line editor; the typing goes to
            // whichever it has.
            if (act == Act::CancelWithNote)
                ut::type(field->textEdit() ? (QWidget*)field->textEdit() : field->lineEdit(),
                         "  Клиент передумал  ");
            QVERIFY(ut::click(_f->find("orderNoteConfirm")));
            break;
        }
        case Act::RestoreButton:
        case Act::RestoreMenu:
            QVERIFY(act == Act::RestoreButton ? ut::click(_f->find("orderDetailRestore"))
                                              : _f->menu(kestrova::tr("restore_order")));
            // Restoring asks first, whichever way it was started, and sends its change after the
            // answer.
            QVERIFY(ut::waitUntil([this] { return _f->find("confirmOk") != nullptr; }));
            QCOMPARE(ut::textOf(_f->find("dialogMessage")), kestrova::tr("restore_order_q"));
            QVERIFY(ut::click(_f->find("confirmOk")));
            break;
        case Act::NoCourier:
            QVERIFY(_f->choose("orderDetailCourier", kestrova::tr("no_courier")));
            break;
        case Act::OtherCourier:
            // The courier is picked by the text of the entry: the name, a middle dot and the
            // phone.
            QVERIFY(
                _f->choose("orderDetailCourier", QStringLiteral("Дилноза Юсупова \u00B7 +998 93 765 43 21")));
            break;
        case Act::Collects:
            QVERIFY(_f->tap("orderDetailCollects"));
            break;
        }
        // While the change runs the controls wait; then the detail shows the order as stored.
        QVERIFY(
            ut::waitUntil([&] { return _f->patches(id).size() == 1 && d->loads() > loads && !d->busy(); }));
        QCOMPARE(_f->patches(id).first().object(), body);
        // Compared with what the service stored and not with the table, so the screen has to have
        // taken in the answer of the reload.
        QCOMPARE(d->order()->value("status"), _f->stored(id).value("status"));
        QCOMPARE(d->order()->value("courierRef"), _f->stored(id).value("courierRef"));
        // Where no message is expected the toast must be empty, so an unexpected one fails the row
        // too.
        QCOMPARE(_f->toast(), okKey.isEmpty() ? QString() : kestrova::tr(okKey));
        if (act == Act::CancelWithNote) {
            QStringList history;
            // Lines the reload has replaced may still be children of the screen for a while; they
            // are skipped so that last() is the newest line shown.
            for (QWidget* line : d->findChildren<QWidget*>("orderDetailEventText"))
                if (!ui::isDiscarded(line)) history << ut::textOf(line);
            // The newest entry names the old and the new status, with the trimmed reason on a line
            // of its own below.
            QCOMPARE(history.last(), orderStatusLabel("in_delivery") + " \u2192 " +
                                         orderStatusLabel("cancelled") + "\nКлиент передумал");
        }
    }

    // A dismissed note dialog and a "no" to the restore question send nothing: the change made
    // after them is the only one the service sees.
    void dismissedDialogsSendNothing() {
        OrderDetailScreen* d = _f->open("ord-d1", Place::Pane);
        QVERIFY(d && d->order());
        QVERIFY(_f->menu(kestrova::tr("cancel_order")));
        QVERIFY(ut::waitUntil([this] { return _f->find("orderNoteCancel") != nullptr; }));
        QVERIFY(ut::click(_f->find("orderNoteCancel")));
        // The dialog has to be gone before the menu is opened for the next change.
        QVERIFY(ut::waitUntil([this] { return !_f->find("orderNoteCancel"); }));
        QVERIFY(_f->menu(kestrova::tr("confirm_order")));
        QVERIFY(ut::waitUntil([&] { return !_f->patches("ord-d1").isEmpty() && !d->busy(); }));
        // Had dismissing the dialog sent something, there would be two requests here, or the first
        // would carry the cancelled status.
        QCOMPARE(_f->patches("ord-d1").size(), 1);
        QCOMPARE(_f->patches("ord-d1").first().object(), (QJsonObject{{"status", "confirmed"}}));
    }

    void completion_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("due");
        // What is due has to leave the failed payment out; counting it would make the sheet ask
        // for less than 160,000.
        QTest::newRow("pane: part paid, a failed payment left out") << Place::Pane << "ord-d1" << 160000.0;
        QTest::newRow("page: part paid") << Place::Page << "ord-d5" << 76000.0;
        QTest::newRow("page: pending and unpaid") << Place::Page << "ord-d2" << 64500.0;
        // Nothing is due, so no sheet is expected and the status goes out by itself.
        QTest::newRow("pane: fully paid") << Place::Pane << "ord-d3" << 0.0;
    }
    void completion() {
        QFETCH(Place, place);
        QFETCH(QString, id);
        QFETCH(double, due);
        // This order is stored as delivered, and a delivered order has no complete button to
        // press. Setting it back to confirmed keeps it fully paid and makes completion possible.
        if (id == "ord-d3") _f->change(id, [](QJsonObject& o) { o.insert("status", "confirmed"); });
        OrderDetailScreen* d = _f->open(id, place);
        QVERIFY(d && d->order());
        QVERIFY(ut::click(_f->find("orderDetailComplete")));
        if (due > 0) {
            // The sheet asks for exactly what is due; its entries go with the status.
            QVERIFY(ut::waitUntil([this] { return _f->find("payAccept") != nullptr; }));
            QCOMPARE(ut::textOf(_f->find("payTotal")), _money(due));
            // With the sheet open nothing may have been sent yet: the status waits until the
            // payment is accepted.
            QVERIFY(_f->patches(id).isEmpty());
            QVERIFY(ut::click(_f->find("payAccept")));
        }
        QVERIFY(ut::waitUntil([&] { return _f->patches(id).size() == 1 && !d->busy(); }));
        const QJsonObject sent = _f->patches(id).first().object();
        QCOMPARE(sent.value("status").toString(), QStringLiteral("delivered"));
        if (due > 0) {
            // No method or amount is chosen in the sheet, so accepting it as it opens must give
            // one entry: the first method, for the full sum due.
            const QJsonArray entries = sent.value("payments").toArray();
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries.first().toObject().value("paymentMethodId").toString(), QStringLiteral("pm1"));
            QCOMPARE(entries.first().toObject().value("amount").toDouble(), due);
            // Read from the service's own data, which shows that the entries settled the order
            // there.
            QCOMPARE(_f->stored(id).value("paymentStatus").toString(), QStringLiteral("paid"));
        } else {
            // Without a sheet the body is the status alone, with no empty list of payments.
            QCOMPARE(sent, (QJsonObject{{"status", "delivered"}}));
        }
        QCOMPARE(_f->toast(), kestrova::tr("order_done"));
        // The order shown is waited for separately, since the request can be over before the
        // reload has replaced it.
        QVERIFY(ut::waitUntil([&] { return d->order()->value("status").toString() == "delivered"; }));
        QVERIFY(!_f->find("orderDetailActions"));
    }

    // Leaving the sheet must drop the status along with the payment. As nothing happens on screen
    // to prove that, a second change is made and has to be the first request logged.
    void cancelledSheetSendsNothing() {
        OrderDetailScreen* d = _f->open("ord-d1", Place::Page);
        QVERIFY(d && d->order());
        QVERIFY(ut::click(_f->find("orderDetailComplete")));
        QVERIFY(ut::waitUntil([this] { return _f->find("payCancel") != nullptr; }));
        QVERIFY(ut::click(_f->find("payCancel")));
        // The menu can be used once the sheet has closed.
        QVERIFY(ut::waitUntil([this] { return !_f->find("payCancel"); }));
        // The next change is the first one the service sees.
        QVERIFY(_f->menu(kestrova::tr("confirm_order")));
        QVERIFY(ut::waitUntil([&] { return !_f->patches("ord-d1").isEmpty() && !d->busy(); }));
        QCOMPARE(_f->patches("ord-d1").size(), 1);
        QCOMPARE(_f->patches("ord-d1").first().object(), (QJsonObject{{"status", "confirmed"}}));
    }

    // A change the service turns down must leave the screen as it was, with the service's own
    // words as the message.
    void refusalShowsItsMessage() {
        OrderDetailScreen* d = _f->open("ord-d1", Place::Pane);
        QVERIFY(d && d->order());
        const int loads = d->loads();
        // Scripted for one request with status 422. The message in the body is what the toast has
        // to show, untranslated.
        _f->app->server().script(
            "PATCH", "/orders/ord-d1",
            _script(dev::Script::Action::Answer, 422, QJsonObject{{"message", "Заказ уже у курьера"}}));
        QVERIFY(_f->menu(kestrova::tr("confirm_order")));
        QVERIFY(ut::waitUntil([this] { return _f->toast() == "Заказ уже у курьера"; }));
        QVERIFY(_f->toasts()->isError());
        QVERIFY(!d->busy());
        // The count is unchanged: a refused change altered nothing, so there is nothing to read
        // again.
        QCOMPARE(d->loads(), loads);
        // Still pending, so the new status was not left on screen after the refusal.
        QCOMPARE(d->order()->value("status").toString(), QStringLiteral("pending"));
        // The controls are held while a change runs, and a failure has to release them just as a
        // success does.
        QVERIFY(_f->find("orderDetailComplete")->isEnabled());
        QVERIFY(_f->find("orderDetailMenu")->isEnabled());
        QVERIFY(_f->find("orderDetailCourier")->isEnabled());
    }

    void withoutNetworkTheChangeIsQueued() {
        OrderDetailScreen* d = _f->open("ord-d1", Place::Page);
        QVERIFY(d && d->order());
        // Only this PATCH is cut off, once. The reads after it are still answered, and by a
        // service that holds the order as pending.
        _f->app->server().script("PATCH", "/orders/ord-d1", _script(dev::Script::Action::Drop));
        QVERIFY(_f->menu(kestrova::tr("confirm_order")));
        QVERIFY(ut::waitUntil([&] { return _f->toast() == kestrova::tr("write_queued") && !d->busy(); }));
        // Queuing is a normal outcome, so the message must not look like a failure.
        QVERIFY(!_f->toasts()->isError());
        const QList<QJsonObject> queue = Offline::instance().queue();
        // Method and path are kept in the queue, so the same request can be sent later.
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.first().value("method").toString(), QStringLiteral("PATCH"));
        QCOMPARE(queue.first().value("path").toString(), QStringLiteral("/orders/ord-d1"));
        // The reload lays the queued change over the order.
        QCOMPARE(d->order()->value("status").toString(), QStringLiteral("confirmed"));
    }

    // The order names a courier the list does not offer. The choice then reads as no courier,
    // while the switch for collecting payment stays, since the order still has a courier of its
    // own.
    void courierNoLongerActive() {
        _f->change("ord-d5", [](QJsonObject& o) {
            o.insert("courierId", "cr4");
            o.insert("courierRef", QJsonObject{{"id", "cr4"}, {"name", "Бахтиёр Рахимов"}});
        });
        QVERIFY(_f->open("ord-d5", Place::Pane));
        // Found by type as well as by name, because the test needs the text the field currently
        // shows.
        auto* choice = ut::findByName<ui::DropdownField>(_f->win.get(), "orderDetailCourier");
        QVERIFY(choice && choice->isVisible());
        QCOMPARE(choice->currentText(), kestrova::tr("no_courier"));
        QVERIFY(_f->find("orderDetailCollects"));
        QVERIFY(static_cast<QAbstractButton*>(_f->find("orderDetailCollects"))->isChecked());
    }

    // An order made without network is confirmed once the network is back, before the queue has
    // been replayed: the creation reaches the service first and the change names its id.
    void madeOfflineConfirmedLater() {
        // The creation is cut off once, which makes the Api queue it and answer with a record of
        // its own.
        _f->app->server().script("POST", "/orders", _script(dev::Script::Action::Drop));
        // Held as the queued creation a screen shows, with its status.
        QJsonObject body{{"locationId", "loc1"},
                         {"channel", "manual"},
                         {"status", "pending"},
                         {"customerName", "Офлайн"},
                         {"items", QJsonArray{QJsonObject{{"productId", "p101"},
                                                          {"variantId", "v1001"},
                                                          {"productName", "Роза Red Naomi"},
                                                          {"unitPrice", 12000},
                                                          {"quantity", 3}}}}};
        // Waits for the answer, which is the queued record with a "local-" id. The screen is
        // opened by that id.
        const QJsonObject queued = await(Api::instance().post("/orders", body)).toObject();
        const QString local = queued.value("id").toString();
        QVERIFY(local.startsWith("local-"));
        // The service does not know a local id and would answer that there is no such order.
        // Dropping the reads for as long as the script stands leaves the queued creation as the
        // source of what is shown.
        _f->app->server().script("GET", "/orders/" + local, _script(dev::Script::Action::Drop, 200, {}, -1));
        _f->app->server().script("GET", "/orders/" + local + "/events",
                                 _script(dev::Script::Action::Drop, 200, {}, -1));
        // No answer at all, so that nothing replays the queue before the change.
        _f->app->server().script("GET", "/couriers", _script(dev::Script::Action::Drop, 200, {}, -1));
        OrderDetailScreen* d = _f->open(local, Place::Page);
        QVERIFY(d && d->order());
        QCOMPARE(d->order()->value("customerName").toString(), QStringLiteral("Офлайн"));
        // Opening the screen must neither replay the creation nor add to the queue.
        QCOMPARE(Offline::instance().queue().size(), 1);

        // From here the service answers again. The log is emptied as well, so the attempts made
        // while requests were dropped are not counted below.
        _f->app->server().clearScripts();
        _f->app->server().clearLog();
        QVERIFY(_f->menu(kestrova::tr("confirm_order")));
        // The change is queued although the service can be reached: it names a local id, so it has
        // to wait behind the creation that will give the real one.
        QVERIFY(ut::waitUntil([&] { return _f->toast() == kestrova::tr("write_queued") && !d->busy(); }));
        // Replays the queue and waits for it, so the log below is complete.
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        QList<dev::LoggedRequest> writes;
        // Reads are left out, since reloads may fall between the two writes and their number does
        // not matter here.
        for (const dev::LoggedRequest& r : _f->app->server().log())
            if (r.method != "GET") writes << r;
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes.at(0).method, QStringLiteral("POST"));
        // The id the service gave the new order, taken from the front of its stored list. If the
        // creation did not carry a JSON object the id stays empty, and the next check fails.
        const QString id =
            QJsonDocument::fromJson(writes.at(0).body).isObject()
                ? _f->app->server().withData([](dev::DevServer& s) {
                      return s.collection("org1", "orders").first().toObject().value("id").toString();
                  })
                : QString();
        QVERIFY(!id.isEmpty() && !id.startsWith("local-"));
        QCOMPARE(writes.at(1).method, QStringLiteral("PATCH"));
        // The change was queued under the local id, so the replay must have put the real one into
        // its path.
        QCOMPARE(writes.at(1).route, "/orders/" + id);
        QCOMPARE(writes.at(1).object(), (QJsonObject{{"status", "confirmed"}}));
        QCOMPARE(_f->stored(id).value("status").toString(), QStringLiteral("confirmed"));
    }

    // The bouquets section's views go under the bouquet line and after the payments.
    void bouquetViewsWhenOffered() {
        // Both lists are filled through references held by the registered views, so those views
        // must not stay registered once this test returns.
        QList<OrderRecipeSource> asked;
        QStringList generatedFor;
        // Registering returns the views that were in place, kept here to be put back.
        const OrderBouquetViews before =
            registerOrderBouquetViews(OrderBouquetViews{[&asked](const OrderRecipeSource& s) {
                                                            asked << s;
                                                            auto* w = new QWidget;
                                                            w->setObjectName("recipeView");
                                                            return w;
                                                        },
                                                        [&generatedFor](const QString& id) {
                                                            generatedFor << id;
                                                            // A view may be declined: returning null gives the
                                                            // screen nothing to add after the payments, and it
                                                            // has to cope with that.
                                                            return nullptr;
                                                        }});
        OrderDetailScreen* d = _f->open("ord-d1", Place::Page);
        // Put back before the first check. A failed QVERIFY returns at once, and the views would
        // otherwise stay registered with references to lists that no longer exist.
        registerOrderBouquetViews(before);
        QVERIFY(d && d->order());
        QVERIFY(!asked.isEmpty());
        // The view is asked for with the listing of the order's own bouquet line.
        QCOMPARE(asked.first().listingId, QStringLiteral("bl1"));
        QVERIFY(_f->find("recipeView"));
        QCOMPARE(generatedFor.first(), QStringLiteral("ord-d1"));
    }

    void failedFirstLoad_data() {
        // Held as an int, because the action type is not declared to the meta-type system as Place
        // and Act are.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("key");
        // Needs no script: the server itself does not know ord-x. An empty key means that the
        // service's own message is expected and not a translated one.
        QTest::newRow("unknown order") << int(dev::Script::Action::Answer) << QString();
        QTest::newRow("no network") << int(dev::Script::Action::Drop) << "orders_need_network";
    }
    void failedFirstLoad() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        QFETCH(int, action);
        QFETCH(QString, key);
        // Lasts for as long as the script stands, so trying again would not bring an answer
        // either.
        if (action == int(dev::Script::Action::Drop))
            _f->app->server().script("GET", "/orders/ord-x", _script(dev::Script::Action::Drop, 200, {}, -1));
        OrderDetailScreen* d = _f->open("ord-x", Place::Page);
        // The screen opens even so; it just holds no order.
        QVERIFY(d && !d->order());
        QCOMPARE(*d->error(), key.isEmpty() ? QStringLiteral("Order not found") : kestrova::tr(key));
        // The same text has to reach the page and not stay in the screen's state.
        QCOMPARE(ut::textOf(_f->find("orderDetailError")), *d->error());
    }

private:
    // Made by init and released by cleanup, so it is valid throughout a test's body but not in a
    // _data slot, which runs before init.
    std::unique_ptr<OrderDetailFixture> _f;
};

// Provides main with the application object that the widgets need, then runs the slots.
QTEST_MAIN(TestOrderDetail)
#include "tst_orderdetail.moc"
