// The purchases tab on a phone, against the development server: pages of 30 loaded as the list
// nears its end, the status chips (the selected one reloads), a late page that never lands on
// another chip's list, a foreign order's total in its own currency, the empty and failed states,
// and the first page loaded again when an order's page closes with true.
#include "PurchaseFixture.h"
#include "Scripts.h"
#include "Tap.h"

#include "core/Api.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "purchasing/PurchaseOrder.h"
#include "purchasing/detail/PurchaseScreen.h"
#include "purchasing/list/PurchasesModel.h"
#include "purchasing/list/PurchasesScreen.h"
#include "ui/controls/PullListView.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QScrollBar>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// Drives the purchases screen in a 600 by 900 window and checks both the rows it holds and the
// requests it sends for them. A test usually writes orders straight into the server's data with
// _insert(), opens the screen with _show() or _push(), then acts on widgets found by object name.
// _push() empties the server's request log, so the counts taken from _reads() start at the opening
// of the screen, and the first read is index 0. All helpers work through the fixture in _f, which
// is rebuilt around each test, so no orders or scripts pass from one test to the next.
class TestPurchasesList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Qt Test runs this before each test function; a failed QVERIFY here skips that test. The
    // language is fixed because the tests compare English text such as "12 pcs".
    void init() {
        _f = std::make_unique<PurchaseFixture>();
        QVERIFY(_f->start(600, 900));
        setLanguage(QStringLiteral("en"));
    }
    // Runs after failed tests too, so a test that returns early at a QVERIFY still has its fixture
    // destroyed.
    void cleanup() { _f.reset(); }

    // 35 orders make one full page of 30 and a short one of 5, so both the "more to come" and the
    // "end reached" states occur.
    void paging() {
        for (int i = 0; i < 35; ++i)
            _insert(i, "draft");
        _insert(40, "draft", "loc2"); // another location's order is not listed
        QVERIFY(_show());
        const QList<dev::LoggedRequest> first = _reads();
        QCOMPARE(first.size(), 1);
        // The whole map is compared, so an extra key, such as a status sent for the "all" chip,
        // would fail here.
        QCOMPARE(first.at(0).query,
                 (QMap<QString, QString>{{"locationId", "loc1"}, {"page", "1"}, {"limit", "30"}}));
        QCOMPARE(_screen()->rows().size(), 30);
        QVERIFY(_screen()->hasMore());
        // PO-0 carries the latest date of the orders, so this also checks that the newest comes
        // first.
        QCOMPARE(_screen()->rows().first().value("number").toString(), QStringLiteral("PO-0"));

        _toEnd();
        // Page 2 is appended: 30 + 5 = 35. Waiting for loading() to end as well keeps the checks
        // below off a half-finished load.
        QVERIFY(ut::waitUntil([&] { return _screen()->rows().size() == 35 && !_screen()->loading(); }));
        QCOMPARE(_reads().size(), 2);
        QCOMPARE(_reads().at(1).query.value("page"), QStringLiteral("2"));
        QVERIFY(!_screen()->hasMore());
        QCOMPARE(_screen()->page(), 2);
        // A short page ends the paging: the next read is the first page of a chip.
        _toEnd();
        QVERIFY(ut::click(_f->find("purchasesChip_all")));
        QVERIFY(ut::waitUntil([&] { return _reads().size() == 3 && !_screen()->loading(); }));
        // This is what catches a needless read after the short page: had the second scroll asked
        // for page 3, that request would stand at index 2 instead of the chip's page 1.
        QCOMPARE(_reads().at(2).query.value("page"), QStringLiteral("1"));
        // 30 rather than 65 or 35: the reload replaces the rows and starts the paging over.
        QCOMPARE(_screen()->rows().size(), 30);
    }

    // A chip loads its status; tapped again, the selected chip loads the first page again.
    void chips() {
        _insert(0, "draft");
        _insert(1, "partial");
        _insert(2, "partial");
        QVERIFY(_show());
        QVERIFY(ut::click(_f->find("purchasesChip_partial")));
        QVERIFY(ut::waitUntil([&] { return _reads().size() == 2 && !_screen()->loading(); }));
        QCOMPARE(_reads().at(1).query.value("status"), QStringLiteral("partial"));
        QCOMPARE(_screen()->rows().size(), 2);
        // find() returns a plain widget, and static_cast does not check its type, so the name must
        // belong to a button.
        QVERIFY(static_cast<QAbstractButton*>(_f->find("purchasesChip_partial"))->isChecked());
        QVERIFY(!static_cast<QAbstractButton*>(_f->find("purchasesChip_all"))->isChecked());
        QVERIFY(ut::click(_f->find("purchasesChip_partial")));
        QVERIFY(ut::waitUntil([&] { return _reads().size() == 3 && !_screen()->loading(); }));
        QCOMPARE(_reads().at(2).query.value("status"), QStringLiteral("partial"));
        // A plain toggle button would be unchecked by the second tap; the chip has to stay checked
        // while it reloads.
        QVERIFY(static_cast<QAbstractButton*>(_f->find("purchasesChip_partial"))->isChecked());
        // The last chip lies beyond the strip's end on a phone: scrolled to, as the user would.
        QVERIFY(kestrova::testing::tap([&] { return _f->find("purchasesChip_canceled"); }));
        QVERIFY(ut::waitUntil([&] { return _reads().size() == 4 && !_screen()->loading(); }));
        // No canceled order was inserted, so the answer is empty and the screen has to show its
        // message instead of rows.
        QVERIFY(_screen()->rows().isEmpty());
        QVERIFY(ut::waitUntil([&] { return _f->label("purchasesMessage") == kestrova::tr("no_purchases"); }));
    }

    // The first page of "all" answered after the chip "draft" was tapped is dropped.
    void lateAnswerIsDropped() {
        _insert(0, "draft");
        _insert(1, "received");
        _f->app->server().script("GET", "/purchase-orders", delayScript(700));
        // _push() and not _show(): _show() waits for the load to end, and here the chip must be
        // tapped while the first read is still open.
        auto* screen = _push();
        QVERIFY(ut::waitUntil([&] { return _reads().size() == 1 && screen->loading(); }));
        QVERIFY(ut::click(_f->find("purchasesChip_draft")));
        // Both requests have been logged and none is in flight, so the answer for "all" has come
        // in by now, whichever of the two arrived first.
        QVERIFY(ut::waitUntil([&] { return _reads().size() == 2 && Api::inFlightForTests() == 0; }));
        ut::settle();
        // The unfiltered answer would hold two orders, the draft and the received one; a single
        // draft row shows that it did not replace the chip's list.
        QCOMPARE(screen->rows().size(), 1);
        QCOMPARE(screen->rows().first().value("status").toString(), QStringLiteral("draft"));
        // Dropping an answer must not leave the loading state switched on.
        QVERIFY(!screen->loading());
    }

    void rows() {
        // These keys replace or extend the defaults of _insert(): the currency UZS becomes USD and
        // the total 1000 becomes 1234.5.
        _insert(0, "sent", "loc1",
                R"({"currency": "USD", "exchangeRate": 12650, "total": 1234.5, "unitsCount": 12,
                                       "supplier": {"id": "sup4", "name": "Holland Direct"}})");
        _insert(1, "draft", "loc1", R"({"total": 66000})");
        QVERIFY(_show());
        const QModelIndex foreign = _screen()->model()->index(0);
        QCOMPARE(foreign.data(Qt::DisplayRole).toString(), QStringLiteral("PO-0 · Holland Direct"));
        QCOMPARE(foreign.data(PurchasesModel::SubtitleRole).toString(),
                 QStringLiteral("01.12.2026 · 12 pcs"));
        // The amount stays 1234.5 in dollars, not multiplied by the rate of 12650. The two
        // characters around it are Unicode's left-to-right embedding and its end, which keep
        // number and code in order inside right-to-left text; they are part of the string, so the
        // comparison needs them.
        QCOMPARE(foreign.data(PurchasesModel::AmountRole).toString(),
                 QChar(0x202A) + QString("1 234,50 USD") + QChar(0x202C));
        const QModelIndex plain = _screen()->model()->index(1);
        // Without a supplier the title is the number alone, with no dangling separator.
        QCOMPARE(plain.data(Qt::DisplayRole).toString(), QStringLiteral("PO-1"));
        // One day before 1 December gives 30.11.2026, and an order without "unitsCount" counts as
        // 0 pieces.
        QCOMPARE(plain.data(PurchasesModel::SubtitleRole).toString(), QStringLiteral("30.11.2026 · 0 pcs"));
        QCOMPARE(plain.data(PurchasesModel::AmountRole).toString(), formatMoney(66000, "UZS"));
    }

    // An order created offline shows its supplier, its lines' count and its total from the queued
    // body, and a "waiting to be sent" mark; once its replay lands, the service's order stands
    // in its place.
    void queuedOrderRow() {
        // Unanswered until the row is read: the first answer of the list would start a replay.
        _f->app->server().script("POST", "/purchase-orders", dropScript());
        const QJsonObject body{
            {"locationId", "loc1"},
            {"supplierId", "sup4"},
            {"currency", "UZS"},
            {"items",
             QJsonArray{QJsonObject{{"variantId", "v1001"}, {"quantityOrdered", 3}, {"costPrice", 6000}},
                        QJsonObject{{"variantId", "v1002"}, {"quantityOrdered", 2}, {"costPrice", 1500}}}},
            {"extraCosts",
             QJsonArray{QJsonObject{{"label", "Delivery"}, {"amount", 500}, {"mode", "by_quantity"}}}}};
        const QJsonValue written = await(Api::instance().post("/purchase-orders", body));
        // The mark in the answer proves that the order went into the offline queue; without it the
        // rest of the test would be looking at an ordinary order.
        QVERIFY(written.toObject().value("_queued").toBool());
        QVERIFY(_show());
        // The body names the supplier by id only, so the row may need a while to get its name.
        // There is no order number yet, hence no "PO-… · " in front. The row count is checked
        // before index(0) is read.
        QVERIFY(ut::waitUntil([&] {
            return _screen()->model()->rowCount() > 0 &&
                   _screen()->model()->index(0).data(Qt::DisplayRole).toString() == "Holland Direct";
        }));
        const QModelIndex queued = _screen()->model()->index(0);
        // 3 + 2 = 5 pieces, and no date in front, as the queued body has none.
        QCOMPARE(queued.data(PurchasesModel::SubtitleRole).toString(), QString("5 pcs"));
        // 3 × 6000 + 2 × 1500 = 21000. The delivery cost of 500 is not part of this amount.
        QCOMPARE(queued.data(PurchasesModel::AmountRole).toString(), formatMoneyPrecise(21000, "UZS"));
        const QJsonObject raw = queued.data(PurchasesModel::OrderRole).toJsonObject();
        QCOMPARE(poRowStatusLabel(raw), kestrova::tr("po_queued"));
        // If tr() gave back the key for a missing text, both sides of the comparison above would
        // be "po_queued" and it would pass; this check rules that out.
        QVERIFY(!poRowStatusLabel(raw).startsWith("po_"));

        // From here on the POST gets a real answer, so the replay can succeed.
        _f->app->server().clearScripts();
        // Each poll starts another flush, so one that leaves the order in the queue is followed by
        // a new try until the time runs out.
        QVERIFY(ut::waitUntil([] {
            await(Offline::instance().flush());
            return Offline::instance().queue().isEmpty();
        }));
        QVERIFY(Offline::instance().queue().isEmpty());
        // The queue empties before the list has necessarily been read again, so the row is awaited
        // separately. The " · " before the name appears once the order has a number, which tells
        // the service's row from the queued one.
        QVERIFY(ut::waitUntil(
            [&] {
                const QModelIndex first = _screen()->model()->index(0);
                return !_screen()->loading() && first.isValid() &&
                       !first.data(PurchasesModel::OrderRole).toJsonObject().value("_queued").toBool() &&
                       first.data(Qt::DisplayRole).toString().endsWith(" · Holland Direct");
            },
            15000));
        // Checks that the queued row has not stayed on beside the service's order. contains() is
        // stricter than the test above: even a "_queued" set to false fails.
        for (int i = 0; i < _screen()->model()->rowCount(); ++i)
            QVERIFY(!_screen()
                         ->model()
                         ->index(i)
                         .data(PurchasesModel::OrderRole)
                         .toJsonObject()
                         .contains("_queued"));
    }

    // An order cancelled on its page: the page closes with true and the first page loads again.
    void closedPageReloads() {
        const QString id = _insert(0, "draft");
        QVERIFY(_show());
        QListView* list = _screen()->list();
        // The rows of a QListView are painted and are not widgets, so none can be found by name;
        // the click goes to the viewport, whose coordinates visualRect() uses.
        QVERIFY(ut::click(list->viewport(), list->visualRect(_screen()->model()->index(0)).center()));
        // The page exists before its order has arrived, and the cancel button is of use only once
        // there is an order to act on.
        QVERIFY(ut::waitUntil([&] {
            auto* page = static_cast<PurchaseScreen*>(_f->find("purchaseScreen"));
            return page && page->order().has_value();
        }));
        ut::settle();
        QVERIFY(_f->press("docCancel"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk") != nullptr; }));
        QVERIFY(_f->press("confirmOk"));
        // Waits for the cancellation to be finished and noted by the page before it is closed,
        // because the list reloads on the strength of that change.
        QVERIFY(ut::waitUntil([&] {
            auto* page = static_cast<PurchaseScreen*>(_f->find("purchaseScreen"));
            return page && page->changed() && !page->busy();
        }));
        QVERIFY(_f->nav->maybePop());
        QVERIFY(ut::waitUntil([&] { return _reads().size() == 2 && !_screen()->loading(); }));
        QCOMPARE(_reads().at(1).query.value("page"), QStringLiteral("1"));
        // The list held this order as a draft, so the new status can have come only from the
        // second read.
        QCOMPARE(_screen()->rows().first().value("status").toString(), QStringLiteral("canceled"));
        QCOMPARE(_screen()->rows().first().value("id").toString(), id);
    }

    // The add button opens the new-order form.
    void addOpensTheForm() {
        QVERIFY(_show());
        // No orders were inserted, so this also shows that the button is there on an empty list.
        QVERIFY(ut::click(_f->find("purchasesAdd")));
        QVERIFY(ut::waitUntil([&] { return _f->find("purchaseForm") != nullptr; }));
    }

    void failedFirstLoad() {
        // The script is not cleared before the refresh below, so the test relies on it being used
        // up by the first read.
        _f->app->server().script(
            "GET", "/purchase-orders",
            answerScript(500, QJsonObject{{"message", "Database is down"}, {"statusCode", 500}}, 1));
        auto* screen = _push();
        QVERIFY(ut::waitUntil([&] { return !screen->loading(); }));
        // The text shown is the message from the server's body, not a general error text.
        QVERIFY(ut::waitUntil([&] { return _f->label("purchasesMessage") == "Database is down"; }));
        // Added after the failure, so the row awaited below can come only from the refresh.
        _insert(0, "draft");
        screen->list()->refresh();
        QVERIFY(ut::waitUntil([&] { return screen->rows().size() == 1 && !screen->error(); }));
    }

private:
    // An order numbered PO-<i>, made `i` days before the first of December.
    QString _insert(int i, const QString& status, const QString& location = "loc1",
                    const QByteArray& extra = {}) {
        // The time is 9:00 local, converted to UTC, so that reading it back in the same zone gives
        // the same calendar day. A larger `i` means an older order, which puts PO-0 at the top of
        // the list.
        QJsonObject order{
            {"number", QStringLiteral("PO-%1").arg(i)},
            {"status", status},
            {"locationId", location},
            {"currency", "UZS"},
            {"total", 1000},
            {"createdAt",
             QDateTime(QDate(2026, 12, 1).addDays(-i), QTime(9, 0)).toUTC().toString(Qt::ISODate)},
            {"items", QJsonArray()}};
        // An empty or malformed `extra` parses to an empty object, so nothing is merged and no
        // error is raised: a typing mistake in the JSON shows up only as default values.
        const QJsonObject more = QJsonDocument::fromJson(extra).object();
        // insert() overwrites a key that is already there, so `extra` wins over the defaults
        // above.
        for (auto it = more.begin(); it != more.end(); ++it)
            order.insert(it.key(), it.value());
        return _f->app->server()
            .withData([&](dev::DevServer& s) { return s.insert("org1", "purchase_orders", order); })
            .value("id")
            .toString();
    }
    PurchasesScreen* _push() {
        _f->app->server().clearLog();
        // The navigator is passed as an argument and not captured: the lambda object is a
        // temporary that is gone after this statement, while arguments are kept in the coroutine's
        // own frame for as long as it is suspended.
        spawn(
            [](ui::Navigator* nav) -> QCoro::Task<> {
                auto pushing = nav->push(new ui::AppRoute([] { return new PurchasesScreen; }));
                co_await std::move(pushing);
            }(_f->nav),
            QStringLiteral("purchases tab under test"));
        ut::waitUntil([this] { return _screen() != nullptr; });
        // Null if the screen did not appear in time; _show() turns that into false.
        return _screen();
    }
    bool _show() {
        // The settling after the comma runs only when the load ended in time, and the `true` makes
        // the whole expression yield a bool for QVERIFY.
        PurchasesScreen* screen = _push();
        return screen && ut::waitUntil([screen] { return !screen->loading(); }, 15000) &&
               (ut::settle(), true);
    }
    PurchasesScreen* _screen() const { return static_cast<PurchasesScreen*>(_f->find("purchasesScreen")); }
    QList<dev::LoggedRequest> _reads() const { return _f->app->server().log("GET", "/purchase-orders"); }
    void _toEnd() {
        QScrollBar* bar = _screen()->list()->verticalScrollBar();
        // A scroll bar reports a change only when its value really changes, so a call on a bar
        // already at its maximum does nothing.
        bar->setValue(bar->maximum());
    }

    std::unique_ptr<PurchaseFixture> _f;
};

// Generates main(). The class is declared in this .cpp, so its moc output has to be included below
// for Q_OBJECT to link.
QTEST_MAIN(TestPurchasesList)

#include "tst_purchaseslist.moc"
