// The supplier's act and the payment dialog against the development server: a cash payment taken
// from an open shift of one of two locations (the lookups one after another, the dialog usable
// meanwhile), its body, the act after reload and the shift's cash-outs on the server; a card
// payment that drops the shift; shifts switched off; an amount of 0 refused; a payment refused
// because the shift closed meanwhile; removing a payment after confirming; the shared act; an
// empty act; and a payment queued offline.
#include "PurchaseFixture.h"
#include "Scripts.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "purchasing/suppliers/PaymentDialog.h"
#include "purchasing/suppliers/SupplierLedger.h"
#include "purchasing/suppliers/SupplierScreen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// The tests drive the real widgets by object name, then compare what the screen shows with what
// the server logged or stored. _show() opens the act and _openDialog() the payment dialog on top
// of it. Loading and saving run asynchronously, so results are awaited with ut::waitUntil. init()
// builds a new fixture for each test, so requests, toasts and shared texts do not carry over.
class TestSupplierScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<PurchaseFixture>();
        QVERIFY(_f->start(600, 900));
        // The tests compare literal English texts, such as "Payment: Cash (from the till)" and the
        // service's "The shift is closed".
        setLanguage(QStringLiteral("en"));
    }
    void cleanup() { _f.reset(); }

    void cashFromAnOpenShift() {
        _openShift("loc1");
        const QString shift2 = _openShift("loc2");
        _addPurchase("sup1", 500000);
        QVERIFY(_show("sup1"));
        // Opening the screen has already made requests; clearing the log lets the counts below
        // cover the dialog alone.
        _f->app->server().clearLog();
        // Each lookup takes a while, so that running them together would show.
        _f->app->server().script("GET", "/shifts/current", delayScript(2500, 2));
        PaymentDialog* dialog = _openDialog();
        QVERIFY(dialog);
        // Usable at once: the amount is typed while the lookups still run.
        _f->type("payAmount", "150000");
        // The field groups the digits for display, while the body checked further down carries the
        // plain number 150000.
        QCOMPARE(_f->text("payAmount"), QStringLiteral("150 000"));
        // Has to stand before the wait below: it proves that the amount was typed while the
        // lookups were still running.
        QVERIFY(!dialog->shiftsLooked());
        // Holds the highest number of requests in flight, sampled at each poll. With the answers
        // delayed, two parallel lookups would overlap and raise it to 2; a peak of 1 together with
        // two logged requests shows that they ran in turn.
        int most = 0;
        QVERIFY(ut::waitUntil([&] {
            most = std::max(most, Api::inFlightForTests());
            return dialog->shiftsLooked();
        }));
        QCOMPARE(most, 1);
        QCOMPARE(_f->app->server().log("GET", "/shifts/current").size(), 2);
        // Each lookup must name its location, as an open shift is looked up per location.
        for (const dev::LoggedRequest& r : _f->app->server().log("GET", "/shifts/current"))
            QVERIFY(!r.query.value("locationId").isEmpty());
        QCOMPARE(dialog->shifts().size(), 2);
        ut::settle();
        QVERIFY(_f->find("payShiftBox"));
        QVERIFY(_f->choose("payShift", "Yunusobod"));
        // The choice by location name must lead to the shift opened at loc2, not to the first one
        // found.
        QCOMPARE(dialog->shiftId(), std::optional<QString>(shift2));
        _f->type("payNote", "  invoice 7 ");
        QVERIFY(_f->press("paySave"));
        // The first load came from _show(), so a count of 2 means that the act has been read again
        // after the payment.
        QVERIFY(ut::waitUntil([&] { return !_f->find("paymentDialog") && _screen()->loads() >= 2; }));
        const QList<dev::LoggedRequest> posts = _f->app->server().log("POST", "/suppliers/sup1/payments");
        QCOMPARE(posts.size(), 1);
        // The whole object is compared, so an extra or missing key fails as well. The note was
        // typed with spaces around it and must arrive trimmed.
        QCOMPARE(posts.first().object(), QJsonObject({{"amount", 150000},
                                                      {"method", "cash"},
                                                      {"paidAt", _iso(Clock::now().date())},
                                                      {"note", "invoice 7"},
                                                      {"shiftId", shift2}}));
        // The act read again shows the payment as the newest entry, taken from the till.
        QVERIFY(_screen()->changed());
        QCOMPARE(_screen()->model()->rowCount(), 2);
        QCOMPARE(_screen()->model()->index(0).data(Qt::DisplayRole).toString(),
                 QStringLiteral("Payment: Cash (from the till)"));
        // The purchase of 500000 less the payment of 150000.
        QCOMPARE(asNum(_screen()->ledger()->value("closingBalance")), 350000.0);
        QCOMPARE(_f->toasts()->text(), kestrova::tr("cu_sp_payment_added"));
        // The shift lists it among its cash-outs and expects that much less cash.
        const QJsonObject shift = _serverShift(shift2);
        QCOMPARE(shift.value("supplierPaymentEntries").toArray().size(), 1);
        QCOMPARE(shift.value("supplierPaymentEntries").toArray().first().toObject().value("amount").toDouble(),
                 150000.0);
        // The shift opened with 100000, so the expected cash becomes -50000: a payment larger than
        // the cash in the till is accepted and takes the sum below zero.
        QCOMPARE(shift.value("expectedCash").toDouble(), 100000.0 - 150000.0);
    }

    void cardDropsTheShift() {
        _openShift("loc1");
        QVERIFY(_show("sup1"));
        PaymentDialog* dialog = _openDialog();
        QVERIFY(ut::waitUntil([&] { return dialog->shiftsLooked(); }));
        ut::settle();
        QVERIFY(_f->choose("payShift", "Chilonzor"));
        // Makes sure that a shift really was chosen, otherwise its absence after the switch to
        // card would prove nothing.
        QVERIFY(dialog->shiftId());
        QVERIFY(_f->choose("payMethod", kestrova::tr("pm_card")));
        QVERIFY(!dialog->shiftId());
        QVERIFY(!_f->find("payShiftBox"));
        _f->type("payAmount", "900");
        QVERIFY(_f->press("paySave"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("paymentDialog"); }));
        const QJsonObject body = _f->app->server().log("POST", "/suppliers/sup1/payments").first().object();
        QCOMPARE(body.value("method").toString(), QStringLiteral("card"));
        // The key must be missing altogether; a null shiftId would fail this check too.
        QVERIFY(!body.contains("shiftId"));
    }

    // Shifts switched off: no lookup and no shift drop-down, even with a shift open.
    void shiftsOff() {
        _openShift("loc1");
        _f->app->server().withData([](dev::DevServer& s) {
            auto org = s.get("", "organizations", "org1");
            // value() hands out a copy, so the changed settings have to be inserted into the
            // organization again and the organization stored.
            QJsonObject settings = org->value("settings").toObject();
            settings.insert("shiftsEnabled", false);
            org->insert("settings", settings);
            return s.put("", "organizations", *org);
        });
        // The setting was changed on the server only, so the app has to sync before the dialog is
        // opened.
        await(Store::instance().sync());
        Store::instance().stop();
        QVERIFY(_show("sup1"));
        _f->app->server().clearLog();
        PaymentDialog* dialog = _openDialog();
        // Checked without waiting: with shifts off there is nothing to look up, so the lookup
        // counts as done already.
        QVERIFY(dialog->shiftsLooked());
        _f->type("payAmount", "10");
        QVERIFY(_f->press("paySave"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("paymentDialog"); }));
        QVERIFY(_f->app->server().log("GET", "/shifts/current").isEmpty());
        QVERIFY(!_f->app->server().log("POST", "/suppliers/sup1/payments").first().object().contains("shiftId"));
    }

    // A shift remembered in the cache is not offered without the service: it may be closed by now.
    void offlineOffersNoShift() {
        _openShift("loc1");
        // Puts the open shift into the cache. Without this read the dialog would have nothing
        // remembered to offer, and the test would pass for the wrong reason.
        await(Api::instance().get("/shifts/current", {{"locationId", "loc1"}}));
        QVERIFY(_show("sup1"));
        _f->app->server().script("GET", "/shifts/current", dropScript());
        PaymentDialog* dialog = _openDialog();
        // A failed lookup must also count as finished; the dialog then has an empty list and no
        // drop-down.
        QVERIFY(ut::waitUntil([&] { return dialog->shiftsLooked(); }));
        QVERIFY(dialog->shifts().isEmpty());
        QVERIFY(!_f->find("payShiftBox"));
    }

    void zeroAmountIsRefused() {
        QVERIFY(_show("sup1"));
        PaymentDialog* dialog = _openDialog();
        QVERIFY(ut::waitUntil([&] { return dialog->shiftsLooked(); }));
        _f->type("payAmount", "0");
        // The field does not keep a lone 0, so saving meets an empty amount and answers with the
        // message for a missing one.
        QCOMPARE(_f->text("payAmount"), QString());
        QVERIFY(_f->press("paySave"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == kestrova::tr("amount_required"); }));
        QVERIFY(_f->find("paymentDialog"));
        // The refusal comes from the dialog itself, before a request is sent.
        QVERIFY(_f->app->server().log("POST", "/suppliers/sup1/payments").isEmpty());
    }

    // The shift closed after the dialog found it: the service refuses, the dialog stays as typed.
    void shiftClosedMeanwhile() {
        const QString shift = _openShift("loc1");
        QVERIFY(_show("sup1"));
        PaymentDialog* dialog = _openDialog();
        QVERIFY(ut::waitUntil([&] { return dialog->shiftsLooked(); }));
        ut::settle();
        QVERIFY(_f->choose("payShift", "Chilonzor"));
        // Closed directly on the service, past the dialog, which goes on holding the id of a shift
        // it believes to be open.
        await(Api::instance().post("/shifts/" + shift + "/close", {{"countedCash", 0}}, false));
        _f->type("payAmount", "5000");
        QVERIFY(_f->press("paySave"));
        // The toast carries the service's own wording, so the request did go out and was refused
        // there.
        QVERIFY(ut::waitUntil([&] { return !dialog->saving() && _f->toasts()->text() == "The shift is closed"; }));
        QVERIFY(_f->toasts()->isError());
        QVERIFY(_f->find("paymentDialog"));
        QCOMPARE(_f->text("payAmount"), QStringLiteral("5 000"));
        // Amount and shift stay as entered, so the user can correct the payment without typing it
        // again. The act must not count as changed, since nothing was written.
        QCOMPARE(dialog->shiftId(), std::optional<QString>(shift));
        QVERIFY(!_screen()->changed());
    }

    void removeAPayment() {
        _addPurchase("sup1", 800000);
        // Made before the screen opens, so the first load already holds both entries and closes at
        // 800000 - 300000 = 500000.
        await(Api::instance().post("/suppliers/sup1/payments",
                                   {{"amount", 300000}, {"method", "transfer"}, {"paidAt", _iso(Clock::now().date())}},
                                   false));
        QVERIFY(_show("sup1"));
        LedgerRowsView* rows = _screen()->rows();
        QCOMPARE(_screen()->model()->rowCount(), 2);
        // The purchase has no delete button; the payment (newest, first) has.
        QVERIFY(!_screen()->model()->index(1).data(LedgerModel::RemovableRole).toBool());
        // The rectangle is relative to the viewport, so the click has to go to the viewport and
        // not to the view around it.
        QVERIFY(ut::click(rows->viewport(), rows->deleteRect(0).center()));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk") != nullptr; }));
        // The question names the method and the amount, so the user can see which payment is about
        // to go.
        QVERIFY(ut::findByText(_f->win.get(), "Transfer: " + formatMoney(300000.0, "UZS")));
        QVERIFY(_f->press("confirmOk"));
        // changed() alone could be true before the act has been read again; the row count shows
        // that the reload has arrived.
        QVERIFY(ut::waitUntil([&] { return _screen()->changed() && _screen()->model()->rowCount() == 1; }));
        int removals = 0;
        // The server chose the payment's id, so the route is matched by its prefix. Counting the
        // matches also catches a removal sent twice.
        for (const dev::LoggedRequest& r : _f->app->server().log())
            if (r.method == "DELETE" && r.route.startsWith("/suppliers/sup1/payments/sp")) ++removals;
        QCOMPARE(removals, 1);
        QCOMPARE(asNum(_screen()->ledger()->value("closingBalance")), 800000.0);
        QCOMPARE(_f->toasts()->text(), kestrova::tr("cu_sp_payment_removed"));
        // Back closes the page with true.
        QVERIFY(_f->nav->maybePop());
        QVERIFY(ut::waitUntil([&] { return _result.has_value(); }));
        QCOMPARE(*_result, true);
    }

    void shareAndEmptyAct() {
        QVERIFY(_show("sup4"));
        QVERIFY(_f->find("ledgerNoEntries"));
        QVERIFY(_f->press("ledgerShare"));
        QVERIFY(ut::waitUntil([&] { return !_f->plugins->shared.isEmpty(); }));
        const QVariantMap shared = _f->plugins->shared.last();
        // Taken from the app's Clock, so that the dates expected here agree with the default
        // period, which runs from the first of the month to today.
        const QDate today = Clock::now().date();
        const QString day = [](const QDate& d) { return d.toString("dd.MM.yyyy"); }(today);
        const QString first = QDate(today.year(), today.month(), 1).toString("dd.MM.yyyy");
        // The second date appears twice, as the end of the period and as the day of the settlement
        // line. A closing balance of 0 is worded as "settled" instead of naming a debt.
        QCOMPARE(shared.value("text").toString(),
                 QString("Reconciliation statement\nHolland Direct, %1 - %2\n\nOpening balance: 0 UZS\n"
                         "Closing balance: 0 UZS\n\nOn %2 we and Holland Direct are settled\n")
                     .arg(first, day));
        QCOMPARE(shared.value("subject").toString(), kestrova::tr("cu_sp_act"));
        QVERIFY(_f->nav->maybePop());
        QVERIFY(ut::waitUntil([&] { return _result.has_value(); }));
        QCOMPARE(*_result, false);
    }

    // The shared act names the period whose figures it holds: while another period loads, and
    // after that load failed, it is still the loaded one, under its own dates.
    void shareNamesTheLoadedPeriod() {
        QVERIFY(_show("sup4"));
        const QDate today = Clock::now().date();
        const QString loaded = QDate(today.year(), today.month(), 1).toString("dd.MM.yyyy") + " - " +
                               today.toString("dd.MM.yyyy");
        const QString asked = "01.01.2021 - 31.01.2021";
        const auto lastShared = [&] { return _f->plugins->shared.last().value("text").toString(); };

        _f->app->server().script("GET", "/suppliers/sup4/ledger", delayScript(3000));
        // Read before the period is changed, so that the wait below recognises the end of this
        // very load.
        const int before = _screen()->loads();
        _screen()->setPeriod(QDate(2021, 1, 1), QDate(2021, 1, 31));
        QVERIFY(_f->press("ledgerShare"));
        QVERIFY(ut::waitUntil([&] { return !_f->plugins->shared.isEmpty(); }));
        QVERIFY2(lastShared().contains("Holland Direct, " + loaded), qPrintable(lastShared()));
        QVERIFY(!lastShared().contains(asked));
        // The longer limit leaves room for the delayed answer.
        QVERIFY(ut::waitUntil([&] { return _screen()->loads() > before; }, 15000));
        ut::settle();
        // Nothing has been shared since, so the last text is still the earlier one: the arrival of
        // the new figures must not share anything by itself.
        QVERIFY(lastShared().contains(loaded));

        _f->app->server().script("GET", "/suppliers/sup4/ledger",
                                 answerScript(500, QJsonObject{{"message", "Down"}}, 1));
        const int again = _screen()->loads();
        _screen()->setPeriod(QDate(2021, 2, 1), QDate(2021, 2, 28));
        // loads() has to rise for a failed load too, or this wait would run out.
        QVERIFY(ut::waitUntil([&] { return _screen()->loads() > again; }, 15000));
        ut::settle();
        // Earlier shares are still in the list, so the wait looks for it to grow instead of merely
        // being filled.
        const qsizetype shares = _f->plugins->shared.size();
        QVERIFY(_f->press("ledgerShare"));
        QVERIFY(ut::waitUntil([&] { return _f->plugins->shared.size() > shares; }));
        // January did load before the failed request for February, so the period called "asked" is
        // now the one on screen. The settlement line must use its last day as well.
        QVERIFY2(lastShared().contains("Holland Direct, " + asked), qPrintable(lastShared()));
        QVERIFY(lastShared().contains("On 31.01.2021 "));
        QVERIFY(!lastShared().contains("28.02.2021"));
    }

    // Offline the payment waits in the queue and counts as made; the act shows it as waiting, with
    // no balance of the service's and no delete button.
    void queuedOffline() {
        QVERIFY(_show("sup1"));
        // Both scripts are set after _show(), so the first load succeeds and only the payment and
        // the reload after it are dropped.
        _f->app->server().script("POST", "/suppliers/sup1/payments", dropScript());
        _f->app->server().script("GET", "/suppliers/sup1/ledger", dropScript());
        PaymentDialog* dialog = _openDialog();
        QVERIFY(ut::waitUntil([&] { return dialog->shiftsLooked(); }));
        _f->type("payAmount", "2500");
        QVERIFY(_f->press("paySave"));
        // The dialog closes and the load is counted even though neither request got an answer.
        QVERIFY(ut::waitUntil([&] { return !_f->find("paymentDialog") && _screen()->loads() >= 2; }));
        QVERIFY(_screen()->changed());
        QCOMPARE(Offline::instance().queue().size(), 1);
        // The supplier has no other entries, so the single row must be the waiting payment.
        QVERIFY(ut::waitUntil([&] { return _screen()->model()->rowCount() == 1; }));
        const QModelIndex row = _screen()->model()->index(0);
        QVERIFY(_screen()->model()->entry(0).value("_queued").toBool());
        QVERIFY(row.data(LedgerModel::SubtitleRole).toString().contains(kestrova::tr("po_queued")));
        QVERIFY(!row.data(LedgerModel::RemovableRole).toBool());
    }

private:
    // Opens a shift with 100000 in the till, the figure behind the expected cash in
    // cashFromAnOpenShift(), and returns its id.
    QString _openShift(const QString& location) {
        const QJsonValue shift =
            await(Api::instance().post("/shifts/open", {{"locationId", location}, {"openingCash", 100000}}, false));
        return shift.toObject().value("id").toString();
    }
    // Reads the shift from the server's data without a request, so the log stays as it was. An
    // unknown id gives an empty object, on which the comparisons fail.
    QJsonObject _serverShift(const QString& id) {
        return _f->app->server().withData([&](dev::DevServer& s) { return s.get("org1", "shifts", id).value_or(QJsonObject()); });
    }
    void _addPurchase(const QString& supplier, double amount) {
        _f->addLedgerRow(supplier, "purchase", amount, "PO-0900");
    }
    // Opens the supplier's page and returns true once its first ledger is there, false on a
    // timeout. _result is emptied first and filled only when the page closes.
    bool _show(const QString& id) {
        const QJsonObject supplier = _f->app->server().withData(
            [&](dev::DevServer& s) { return s.get("org1", "suppliers", id).value_or(QJsonObject()); });
        _result.reset();
        // The lambda captures nothing and takes its data as parameters, which are kept in the
        // coroutine's frame. Captures would live in the temporary lambda, which is gone while the
        // coroutine still waits for the page to close.
        spawn(
            [](TestSupplierScreen* self, QCoro::Task<bool> pushed) -> QCoro::Task<> {
                const bool changed = co_await std::move(pushed);
                self->_result = changed;
            }(this, openSupplier(_f->root, supplier)),
            QStringLiteral("supplier act under test"));
        // The comma expression runs settle() only after a successful wait and then yields true.
        return ut::waitUntil([this] { return _screen() && _screen()->ledger().has_value(); }) && (ut::settle(), true);
    }
    // Null while the page is not open, which the wait in _show() relies on. The cast is unchecked,
    // so the object name must belong to a SupplierScreen.
    SupplierScreen* _screen() const { return static_cast<SupplierScreen*>(_f->find("supplierScreen")); }
    // Returns null if the button cannot be pressed or the dialog does not appear. It does not wait
    // for the shift lookups; tests that need them wait for shiftsLooked().
    PaymentDialog* _openDialog() {
        if (!_f->press("ledgerPay")) return nullptr;
        if (!ut::waitUntil([this] { return _f->find("paymentDialog") != nullptr; })) return nullptr;
        ut::settle();
        return static_cast<PaymentDialog*>(_f->find("paymentDialog"));
    }

    std::unique_ptr<PurchaseFixture> _f;
    // Empty while the page is open, which keeps "not closed yet" apart from "closed with false".
    std::optional<bool> _result;
};

QTEST_MAIN(TestSupplierScreen)

#include "tst_supplierscreen.moc"
