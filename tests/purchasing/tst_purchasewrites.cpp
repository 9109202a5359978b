// Every write of purchasing while it runs: the page or dialog holds (its trigger greyed, back,
// Escape and a tap outside do nothing), the write goes once, and what follows it runs (the
// caller's result, the till's sync, the act read again). A receiving queued offline is shown on
// the order and refused again; a save and receive whose receiving was refused receives the order
// as it was saved, and says so; the supplier editor tells its caller of the supplier it created.
#include "PurchaseFixture.h"
#include "Scripts.h"

#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "purchasing/detail/PurchaseScreen.h"
#include "purchasing/detail/ReceiveDialog.h"
#include "purchasing/list/PurchasesPc.h"
#include "purchasing/list/PurchasesScreen.h"
#include "purchasing/suppliers/PaymentDialog.h"
#include "purchasing/suppliers/SupplierEditScreen.h"
#include "purchasing/suppliers/SupplierScreen.h"
#include "purchasing/suppliers/SuppliersPc.h"
#include "purchasing/suppliers/SuppliersScreen.h"
#include "ui/Hold.h"
#include "ui/Input.h"

#include <QJsonArray>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Waits that span such a delayed answer are given 15000 ms, so the delay has room to end before
// they time out. Raising this value means checking those waits too.
const int _slowMs = 3000; // long enough to try every way out while the write runs

} // namespace

// A test opens a page through one of the private openers, which run the push in a spawned
// coroutine and put what the page closed with into _result under the page's name. The test then
// scripts the dev server's answer to one method and path, presses buttons by object name, and
// judges the outcome from three sides: the widgets, the server's request log, and the Store and
// Offline singletons.
class TestPurchaseWrites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Runs before each test and each data row, so every row has its own server, window and log,
    // and the counts of requests start afresh. The language is set after the start so that English
    // is in force whatever the start chose; literals such as the Received status depend on it. A
    // failed check here makes Qt Test skip the test function.
    void init() {
        _f = std::make_unique<PurchaseFixture>();
        QVERIFY(_f->start(1200, 900));
        setLanguage(QStringLiteral("en"));
    }
    // The fixture goes first: should a page's coroutine still store a result while the fixture is
    // torn down, the clear after it removes that too.
    void cleanup() {
        _f.reset();
        _result.clear();
    }

    // Each write site, its write answered late, left every way a user leaves while it runs.
    void leftWhileWriting_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("trigger"); // the button pressed
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path"); // "{id}": the order or the supplier of the row
        QTest::addColumn<bool>("syncs");   // the till's data is synced after it
        QTest::newRow("form: save draft") << "form"
                                          << "poSaveDraft"
                                          << "POST"
                                          << "/purchase-orders" << false;
        // Method and path name the creation, which is the request delayed and counted. The
        // receiving that follows goes to the new order's own path, not known here, and is checked
        // separately in the test.
        QTest::newRow("form: save and receive") << "form"
                                                << "poReceive"
                                                << "POST"
                                                << "/purchase-orders" << true;
        // The trigger opens a dialog and sends nothing by itself; the test confirms in the dialog,
        // then watches this same trigger for the hold.
        QTest::newRow("order: receive") << "order"
                                        << "docReceive"
                                        << "POST"
                                        << "/purchase-orders/{id}/receive" << true;
        QTest::newRow("order: cancel") << "order"
                                       << "docCancel"
                                       << "POST"
                                       << "/purchase-orders/{id}/cancel" << true;
        QTest::newRow("supplier payment") << "payment"
                                          << "paySave"
                                          << "POST"
                                          << "/suppliers/{id}/payments" << false;
        // The same dialog, button and request as the row above, reached from the desktop orders'
        // card instead of the supplier's act. The id in the path is still the supplier's, not the
        // order's.
        QTest::newRow("order card: supplier payment") << "card"
                                                      << "paySave"
                                                      << "POST"
                                                      << "/suppliers/{id}/payments" << false;
        QTest::newRow("supplier editor") << "editor"
                                         << "supplierSave"
                                         << "POST"
                                         << "/suppliers" << false;
    }
    // Goes in four steps: bring the site to the point where its trigger can be pressed, delay the
    // write and press, try the ways out while the trigger is disabled, then wait for the late
    // answer and check what it led to. The order matters, since the ways out prove something only
    // while the write is still running.
    void leftWhileWriting() {
        QFETCH(QString, site);
        QFETCH(QString, trigger);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, syncs);
        QString id;
        if (site == "form") {
            QVERIFY(_f->open());
            QVERIFY(_f->addItem("Red Naomi", 0));
            _f->type("poLine0Qty", "3");
        } else if (site == "order") {
            id = _insertOrder("sent");
            QVERIFY(_openOrder(id));
        } else if (site == "payment" || site == "card") {
            // Fixed because the ledger counts below read this supplier's path. For the card, the
            // inserted order is given the same supplier, so its payment button pays sup1 as well.
            id = "sup1";
            if (site == "payment") {
                QVERIFY(_openAct(id));
                QVERIFY(_f->press("ledgerPay"));
            } else {
                QVERIFY(_openOrders(_insertOrder("sent", id)));
                QVERIFY(_f->press("purchaseCardPay"));
            }
            QVERIFY(ut::waitUntil([&] { return _f->find("paymentDialog") != nullptr; }));
            ut::settle();
            _f->type("payAmount", "2500");
        } else {
            _openEditor();
            _f->type("supplierName", "Tulip House");
        }
        // The form and editor rows have no placeholder and an empty id, so their path stays as it
        // is. For a payment, /suppliers/{id}/payments becomes /suppliers/sup1/payments.
        path.replace("{id}", id);
        // Scripted after the page is open and before the press, so the delay falls on the write
        // under test and not on the reads that filled the page.
        _f->app->server().script(method, path, delayScript(_slowMs));
        // Both baselines are taken before the press. Opening the act has already read the ledger,
        // so the later check looks for a count that has grown, not for a fixed number; the sync is
        // likewise recognised by a changed time.
        const std::optional<QDateTime> synced = Store::instance().syncedAt();
        const int ledgers = int(_f->app->server().log("GET", "/suppliers/sup1/ledger").size());

        QVERIFY(_f->press(trigger));
        // Receiving and cancelling ask first, so the second press is the one that sends the write.
        if (trigger == "docReceive") {
            QVERIFY(ut::waitUntil([&] { return _f->find("receiveDialog") != nullptr; }));
            ut::settle();
            QVERIFY(_f->press("receiveConfirm"));
        } else if (trigger == "docCancel") {
            QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk") != nullptr; }));
            QVERIFY(_f->press("confirmOk"));
        }
        // The trigger is looked up again on each poll because a page may rebuild its buttons.
        // Found and disabled is the sign that the write has begun, and the ways out must not be
        // tried before it. The guarded pointer turns null if the widget is destroyed.
        QPointer<QWidget> pressed;
        QVERIFY(ut::waitUntil([&] {
            pressed = _f->find(trigger);
            return pressed && !pressed->isEnabled();
        }));
        // The route is taken from the trigger, so for a payment it is the dialog and for the order
        // buttons it is the page beneath the confirmation. It is a guarded pointer as well, and
        // the depth is recorded before the first attempt to leave.
        QPointer<ui::Route> route = ui::Route::of(pressed);
        const int depth = _f->nav->depth();
        // Every way out: the header's back, the window's back, Escape, a tap outside a dialog.
        if (QWidget* back = route ? ut::findByName(route->content(), "appBarLeading") : nullptr)
            ut::click(back);
        // The route is tested again before each attempt because the one before may have closed and
        // deleted it. A hold that fails then ends in a failed check below and not in a crash.
        if (route) ui::BackDispatch::back(_f->win.get());
        if (route) ut::key(_f->win.get(), Qt::Key_Escape);
        // Tried for dialogs alone: the frame of a modal route has an area around its content that
        // can be tapped, here near the corner at 5, 5, while on a page the same tap would land on
        // the page itself.
        if (route && route->kind() == ui::Route::Kind::Modal) ut::click(route->frame(), QPoint(5, 5));
        ut::settle();
        // An unchanged depth rules out a page popped as well as one pushed on top, such as a
        // question about leaving. The next two checks make sure that it is the same route and that
        // its trigger is still held after the attempts.
        QCOMPARE(_f->nav->depth(), depth);
        QVERIFY(route && !route->isClosed());
        QVERIFY(pressed && ui::isHeld(pressed));
        // Here it is enough that the request has arrived. The exact count is left to the end, when
        // a second one would have had time to show.
        QVERIFY(ut::waitUntil([&] { return !_f->app->server().log(method, path).isEmpty(); }));

        // The write goes once, and what it calls for follows it.
        if (site == "form") {
            QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }, 15000));
            QCOMPARE(*_f->result, true);
            if (trigger == "poReceive") {
                // The order's id is given by the server, so it is read back from there. The test
                // created one order in a new fixture, and the first in the list is taken as that
                // order.
                const QString order = _f->serverOrders().first().toObject().value("id").toString();
                QCOMPARE(_f->app->server().log("POST", "/purchase-orders/" + order + "/receive").size(), 1);
            }
        } else if (site == "order") {
            // The order page stays open after its write, so the test waits for it to be idle and
            // marked changed, then leaves. The pop must now succeed, which shows that the hold was
            // released, and the page must hand true to its opener.
            QVERIFY(ut::waitUntil([&] { return _screen() && !_screen()->busy() && _screen()->changed(); },
                                  15000));
            QVERIFY(_f->nav->maybePop());
            QVERIFY(ut::waitUntil([&] { return _result.contains("order"); }));
            QCOMPARE(_result.value("order").toBool(), true);
        } else if (site == "payment" || site == "card") {
            QVERIFY(ut::waitUntil([&] { return !_f->find("paymentDialog"); }, 15000));
            // The act, or the card's debt, is read again.
            QVERIFY(ut::waitUntil(
                [&] { return _f->app->server().log("GET", "/suppliers/sup1/ledger").size() > ledgers; }));
            QVERIFY(
                ut::waitUntil([&] { return _f->toasts()->text() == kestrova::tr("cu_sp_payment_added"); }));
            if (site == "payment") QVERIFY(_act()->changed());
        } else {
            // The opener stores an entry however the editor closes, with an invalid value if
            // nothing was saved. The name and id checks are therefore what tells a save from a
            // plain close.
            QVERIFY(ut::waitUntil([&] { return _result.contains("editor"); }, 15000));
            const QJsonObject saved = _result.value("editor").toJsonObject();
            QCOMPARE(saved.value("name").toString(), QStringLiteral("Tulip House"));
            QVERIFY(!saved.value("id").toString().isEmpty());
        }
        // Counted last, after the results of the write have been seen, so a repeat sent by any of
        // the extra clicks or keys is included.
        QCOMPARE(_f->app->server().log(method, path).size(), 1);
        // Rows with syncs false are not checked for the absence of a sync; they simply make no
        // demand.
        if (syncs) QVERIFY(ut::waitUntil([&] { return Store::instance().syncedAt() != synced; }));
    }

    // A receiving queued offline: the order shows what waits for it, and receiving it again is
    // refused before anything is asked; once it is sent, the order is the service's again.
    void queuedReceiveShownAndRefused() {
        const QString id = _insertOrder("sent");
        QVERIFY(_openOrder(id));
        const QString path = "/purchase-orders/" + id + "/receive";
        _f->app->server().script("POST", path, dropScript());
        QVERIFY(_f->press("docReceive"));
        QVERIFY(ut::waitUntil([&] { return _f->find("receiveDialog") != nullptr; }));
        ut::settle();
        QVERIFY(_f->press("receiveConfirm"));
        // The queue entry and the idle page are awaited together, because the second press below
        // must meet a page that is no longer busy; otherwise the hold, not the waiting write,
        // could be what stops it.
        QVERIFY(ut::waitUntil([&] { return _queued(path) == 1 && _screen() && !_screen()->busy(); }, 15000));
        QVERIFY(ut::waitUntil([&] { return _f->find("docQueued") != nullptr; }));
        QVERIFY(_f->label("docQueued").contains(kestrova::tr("receive_goods")));
        QVERIFY(_f->toasts()->text() == kestrova::tr("write_queued"));

        QVERIFY(_f->press("docReceive"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == kestrova::tr("write_waiting"); }));
        QVERIFY(_f->toasts()->isError());
        // Settling first gives a wrongly opened dialog time to appear, so that its absence means
        // something. The queue must still hold one entry, not two.
        ut::settle();
        QVERIFY(!_f->find("receiveDialog"));
        QCOMPARE(_queued(path), 1);

        // With the script gone the server answers normally. The flush is repeated within the wait
        // until the queue is empty, since one pass need not be enough.
        _f->app->server().clearScripts();
        QVERIFY(ut::waitUntil([] {
            await(Offline::instance().flush());
            return Offline::instance().queue().isEmpty();
        }));
        // One condition for both, so the page must show the received status and have dropped the
        // waiting note at the same moment.
        QVERIFY(
            ut::waitUntil([&] { return _f->label("docStatus") == "Received" && !_f->find("docQueued"); }));
    }

    // Created, then the receiving refused: the form locks what it can no longer send and says that
    // the order is received as saved; the next press receives that order, and creates none.
    void receiveRefusedThenAsSaved() {
        QVERIFY(_f->open());
        QVERIFY(_f->addItem("Red Naomi", 0));
        _f->type("poLine0Qty", "3");
        const QString probe = _f->app->server().nextId("probe");
        // The refusal must be scripted before the order exists, so its id is foretold. Taking an
        // id from the server's counter gives, say, probe12; cutting the five letters leaves 12,
        // and the next id taken, with the prefix po, is po13. This holds as long as nothing else
        // takes an id between this line and the creation.
        const QString id = "po" + QString::number(probe.mid(5).toInt() + 1);
        const QString receivePath = "/purchase-orders/" + id + "/receive";
        // The final 1 limits the refusal to one request, which is why the second press below
        // succeeds with no scripts cleared.
        _f->app->server().script("POST", receivePath,
                                 answerScript(422, QJsonObject{{"message", "Склад недоступен"}}, 1));
        QVERIFY(_f->press("poReceive"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == QStringLiteral("Склад недоступен"); }));
        // No result means that the form has not closed, although the order is already on the
        // server. Its id is kept in createdId.
        QVERIFY(!_f->result.has_value());
        QCOMPARE(_f->form()->createdId(), std::optional<QString>(id));
        QVERIFY(_f->find("poSavedNote"));
        QCOMPARE(_f->label("poSavedNote"), kestrova::tr("po_saved_as_is"));
        for (const char* name : {"poLine0Qty", "poLine0Cost", "poAddItem", "poSupplier", "poNotes"})
            QVERIFY2(_f->find(name) && !_f->find(name)->isEnabled(), name);
        // The fields are locked but both actions stay open, so the user can still retry the
        // receiving or leave the order as saved.
        QVERIFY(_f->find("poReceive")->isEnabled() && _f->find("poSaveDraft")->isEnabled());

        QVERIFY(_f->press("poReceive"));
        QVERIFY(ut::waitUntil([&] { return _f->result.has_value(); }));
        QCOMPARE(*_f->result, true);
        // One creation against two receivings, the refused and the accepted, shows that the retry
        // went to the existing order.
        QCOMPARE(_f->creations().size(), 1);
        QCOMPARE(_f->app->server().log("POST", receivePath).size(), 2);
        QCOMPARE(_f->serverOrders().first().toObject().value("status").toString(),
                 QStringLiteral("received"));
    }

    // The desktop suppliers' new supplier: saved or queued, the card shows the supplier created.
    void newSupplierShownInTheCard_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("answered") << false;
        QTest::newRow("queued") << true;
    }
    // Compares the selected supplier before and after the editor closes. The two rows differ in
    // the id expected: one given by the server, or a local one while the creation waits in the
    // queue.
    void newSupplierShownInTheCard() {
        QFETCH(bool, offline);
        spawn(
            [](ui::Navigator* nav) -> QCoro::Task<> {
                auto pushing = nav->push(new ui::AppRoute([] { return new SuppliersScreen; }));
                co_await std::move(pushing);
            }(_f->nav),
            QStringLiteral("suppliers tab under test"));
        SuppliersPc* pc = nullptr;
        // Waits for the first load and a selection, because the id noted below is what the new
        // selection is compared with. The pointer is kept for the rest of the test, which leaves
        // the suppliers screen in place.
        QVERIFY(ut::waitUntil([&] {
            auto* screen = static_cast<SuppliersScreen*>(_f->find("suppliersScreen"));
            pc = screen ? screen->pc() : nullptr;
            return pc && pc->loads() >= 1 && pc->selected().has_value();
        }));
        const QString before = pc->selected()->value("id").toString();
        if (offline) _f->app->server().script("POST", "/suppliers", dropScript());
        QVERIFY(_f->press("suppliersPcAdd"));
        QVERIFY(ut::waitUntil([&] { return _f->find("supplierEdit") != nullptr; }));
        ut::settle();
        _f->type("supplierName", "Aaa Tulip House");
        QVERIFY(_f->press("supplierSave"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("supplierEdit"); }, 15000));
        QVERIFY(ut::waitUntil(
            [&] { return pc->selected() && pc->selected()->value("name").toString() == "Aaa Tulip House"; },
            15000));
        const QString shown = pc->selected()->value("id").toString();
        QVERIFY(shown != before);
        // Local exactly when the request was dropped: an answered creation must carry the server's
        // id at once.
        QCOMPARE(isLocalId(shown), offline);
        QVERIFY(ut::waitUntil([&] { return _f->label("supplierCardName") == "Aaa Tulip House"; }));
        if (!offline) return;
        // Sent from the queue, it is the same supplier the card goes on showing, by its new id.
        _f->app->server().clearScripts();
        QVERIFY(ut::waitUntil([] {
            await(Offline::instance().flush());
            return Offline::instance().queue().isEmpty();
        }));
        // Loaded explicitly, so that the list is read after the queue was sent. The selection held
        // a local id that the server's list does not use, and it must have moved to the new id
        // without losing the supplier.
        await(pc->_load());
        QCOMPARE(pc->selected()->value("name").toString(), QStringLiteral("Aaa Tulip House"));
        QVERIFY(!isLocalId(pc->selected()->value("id").toString()));
    }

private:
    // Puts the order straight into the server's data, so no creation appears in the request log.
    // One line of 3 at 6000 gives the total of 18000, with nothing received yet. Without a
    // supplier the order has no supplier keys at all. Returns the id given by the server.
    QString _insertOrder(const QString& status, const QString& supplier = {}) {
        QJsonObject order{
            {"number", "PO-9"},
            {"status", status},
            {"locationId", "loc1"},
            {"currency", "UZS"},
            {"total", 18000},
            {"createdAt", "2026-12-01T09:00:00Z"},
            {"items", QJsonArray{QJsonObject{{"id", "l1"},
                                             {"variantId", "v1001"},
                                             {"variant", QJsonObject{{"id", "v1001"}, {"name", "60"}}},
                                             {"quantityOrdered", 3},
                                             {"quantityReceived", 0},
                                             {"costPrice", 6000},
                                             {"total", 18000}}}}};
        if (!supplier.isEmpty()) {
            order.insert("supplierId", supplier);
            order.insert("supplier", QJsonObject{{"id", supplier}, {"name", "Gulbog' Agro"}});
        }
        return _f->app->server()
            .withData([&](dev::DevServer& s) { return s.insert("org1", "purchase_orders", order); })
            .value("id")
            .toString();
    }
    bool _openOrder(const QString& id) {
        // The lambda captures nothing and takes what it needs as parameters: these are copied into
        // the coroutine's frame, while captures would die with the temporary lambda at the end of
        // this statement, long before the page closes.
        spawn(
            [](TestPurchaseWrites* self, QCoro::Task<bool> pushed) -> QCoro::Task<> {
                const bool changed = co_await std::move(pushed);
                self->_result.insert("order", changed);
            }(this, openPurchase(_f->root, id)),
            QStringLiteral("purchase page under test"));
        // The settling runs only if the order appeared in time, and the comma turns it into true;
        // a timeout returns false without settling.
        return ut::waitUntil([this] { return _screen() && _screen()->order().has_value(); }, 15000) &&
               (ut::settle(), true);
    }
    // The desktop purchase orders with the order selected and its card loaded.
    bool _openOrders(const QString& id) {
        spawn(
            [](ui::Navigator* nav) -> QCoro::Task<> {
                auto pushing = nav->push(new ui::AppRoute([] { return new PurchasesScreen; }));
                co_await std::move(pushing);
            }(_f->nav),
            QStringLiteral("purchases tab under test"));
        // Nothing is selected here: the page itself must arrive at this order. An enabled payment
        // button is part of the condition because the caller presses it next.
        return ut::waitUntil([&] {
                   auto* screen = static_cast<PurchasesScreen*>(_f->find("purchasesScreen"));
                   PurchasesPc* pc = screen ? screen->pc() : nullptr;
                   QWidget* pay = _f->find("purchaseCardPay");
                   return pc && pc->selectedId() == id && pc->details().contains(id) && pay &&
                          pay->isEnabled();
               }) &&
               (ut::settle(), true);
    }
    // The act is opened with the supplier's record, not its id, so the record is read from the
    // server's data first. An unknown id gives an empty object.
    bool _openAct(const QString& id) {
        const QJsonObject supplier = _f->app->server().withData(
            [&](dev::DevServer& s) { return s.get("org1", "suppliers", id).value_or(QJsonObject()); });
        spawn(
            [](TestPurchaseWrites* self, QCoro::Task<bool> pushed) -> QCoro::Task<> {
                const bool changed = co_await std::move(pushed);
                self->_result.insert("act", changed);
            }(this, openSupplier(_f->root, supplier)),
            QStringLiteral("supplier act under test"));
        return ut::waitUntil([this] { return _act() && _act()->ledger().has_value(); }) &&
               (ut::settle(), true);
    }
    // Opened with no supplier, so saving creates one. A close without saving still leaves an entry
    // in the results, but an invalid one, which lets a test wait for the close and then judge the
    // outcome.
    void _openEditor() {
        spawn(
            [](TestPurchaseWrites* self, QCoro::Task<std::optional<QJsonObject>> pushed) -> QCoro::Task<> {
                const std::optional<QJsonObject> saved = co_await std::move(pushed);
                self->_result.insert("editor", saved ? QVariant(*saved) : QVariant());
            }(this, openSupplierEditor(_f->root, std::nullopt)),
            QStringLiteral("supplier editor under test"));
        ut::waitUntil([this] { return _f->find("supplierEdit") != nullptr; });
        ut::settle();
    }
    // The cast is unchecked, so this object name must belong to a PurchaseScreen. Null when no
    // such page is open, which the waits test for before using it.
    PurchaseScreen* _screen() const { return static_cast<PurchaseScreen*>(_f->find("purchaseScreen")); }
    SupplierScreen* _act() const { return static_cast<SupplierScreen*>(_f->find("supplierScreen")); }
    // Counts by path alone, whatever the method, which is enough for paths that contain the
    // order's id.
    static int _queued(const QString& path) {
        int n = 0;
        for (const QJsonObject& w : Offline::instance().queue())
            if (w.value("path").toString() == path) ++n;
        return n;
    }

    std::unique_ptr<PurchaseFixture> _f;
    QVariantMap _result; // what each pushed page closed with, by page
};

// The class is declared in a source file, so its moc output has to be included below it; without
// that include the slots and signals code would not link.
QTEST_MAIN(TestPurchaseWrites)

#include "tst_purchasewrites.moc"
