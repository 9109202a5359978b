// The desktop dashboard against the development server: the reads for users with different tabs
// (queries compared as parsed maps), today's figures asked past the cache and the summary's
// figures in their place offline, the unpaid orders among mixed payments, the cells of today's
// orders, the greeting's hours, the change marks, and the reloads that follow the summary's
// revisions (none for the same one), the 30-second one through the timing hook.
#include "DashFixture.h"

#include "analytics/AnRange.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Tr.h"
#include "dashboards/DashboardScreen.h"
#include "dashboards/pc/DashboardPc.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "ui/Labels.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Expected amounts go through the app's own formatter, so the tests check which amount is shown
// and not how its digits are grouped.
QString _money(double amount) {
    return formatMoney(amount, QStringLiteral("UZS"));
}

// Brings an expected query into the form in which the server logs one, a map of texts: the number
// 100 and the text "100" come out the same, and the order of the keys does not matter.
QMap<QString, QString> _query(const QJsonObject& q) {
    QMap<QString, QString> out;
    for (auto it = q.begin(); it != q.end(); ++it)
        out.insert(it.key(), it.value().isString() ? it.value().toString() : it.value().toVariant().toString());
    return out;
}

// The summary the desktop page falls back on. Its five top sellers are one more than the page
// shows, and the first three differ in their variant: one looked up in the store, one unknown to
// it and one without any. It has no average receipt and no changes, which the offline test relies
// on.
QJsonObject _summary() {
    return QJsonObject{
        {"today_revenue", 410000},
        {"completed_sales_count", 7},
        {"top_products",
         QJsonArray{QJsonObject{{"productName", "Роза"}, {"variantId", "v1001"}, {"quantity", "12"}, {"revenue", 180000}},
                    QJsonObject{{"productName", "Тюльпан"}, {"variantId", "nope"}, {"quantity", 3}, {"revenue", 45000}},
                    QJsonObject{{"productName", "Лилия"}, {"quantity", 2}, {"revenue", 40000}},
                    QJsonObject{{"productName", "Пион"}, {"quantity", 1}, {"revenue", 30000}},
                    QJsonObject{{"productName", "Гербера"}, {"quantity", 1}, {"revenue", 10000}}}},
    };
}

} // namespace

class TestDashPc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Qt Test runs this after every test function, also after one that failed halfway. The clock
    // and the timeout cap are shared by the whole process, so without the reset a fixed time or a
    // short timeout would carry over into the next test.
    void cleanup() {
        _f.reset();
        Clock::reset();
        Api::setTimeoutCapForTests(0);
    }

    // The owner has every tab: seven reads, all at once, with their windows; the three quick
    // actions; the links of both table cards.
    void readsOfTheOwner() {
        // No permission list means the owner, who has every tab.
        start();
        // The clock is fixed before the page opens, because the windows of the reads are worked
        // out while it loads. The expected end of today's window is read from the same clock later
        // on, so it has to stand still in between.
        Clock::setForTests(QDateTime(QDate(2026, 12, 17), QTime(14, 25, 10)));
        DashboardPc* pc = openPc();
        // The request log is complete only once the first load has ended.
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1; }));
        const QDateTime midnight(QDate(2026, 12, 17), QTime(0, 0));
        // They go out together, so the server may take them in any order.
        const auto queries = [&](const char* route) {
            // Collects the queries of a route in arrival order; the checks then use contains()
            // together with the size, so that neither order matters nor an extra read slips by.
            QList<QMap<QString, QString>> out;
            for (const dev::LoggedRequest& r : _f->log("GET", route))
                out << r.query;
            return out;
        };
        const auto overview = queries("/analytics/overview");
        // One overview runs from midnight until now for today's tiles, the other covers the last
        // seven days, the same window as the chart.
        QCOMPARE(overview.size(), 2);
        QVERIFY(overview.contains(_query({{"from", isoUtc(midnight)}, {"to", isoUtc(Clock::now())}})));
        QVERIFY(overview.contains(_query(lastDays(7))));
        QCOMPARE(_f->log("GET", "/analytics/chart").size(), 1);
        QCOMPARE(_f->log("GET", "/analytics/chart").first().query, _query(lastDays(7)));
        const auto orders = queries("/orders");
        QCOMPARE(orders.size(), 2);
        // The delivery window ends at the last second of the day, 23:59:59 with no milliseconds,
        // and not at the next midnight.
        const QString lastSecond = isoUtc(QDateTime(QDate(2026, 12, 17), QTime(23, 59, 59)));
        QVERIFY(lastSecond.endsWith("59.000Z"));
        QVERIFY(orders.contains(
            _query({{"deliveryDateFrom", isoUtc(midnight)}, {"deliveryDateTo", lastSecond}, {"limit", "5"}})));
        // The second read of orders is not tied to a day. It brings the open orders from which the
        // unpaid row is worked out.
        QVERIFY(orders.contains(_query({{"openOnly", "true"}, {"limit", "100"}})));
        // This one and the stock planning read below bring the count to seven: two overviews, one
        // chart, two order lists, the unread count and the planning.
        QCOMPARE(_f->log("GET", "/inquiries/unread-count").size(), 1);
        QCOMPARE(_f->log("GET", "/analytics/inventory-planning").size(), 1);
        QCOMPARE(_f->log("GET", "/analytics/inventory-planning").first().query, _query({{"lookbackDays", "30"}}));
        for (const char* name : {"dashPcNewSale", "dashPcNewOrder", "dashPcReceive", "dashPcLink_orders",
                                 "dashPcLink_products", "dashPcAttLow", "dashPcAttInq", "dashPcAttUnpaid"})
            // A rebuilt page's widgets show from the event loop once laid out.
            QVERIFY2(ut::waitUntil([&] { return _f->find(name) != nullptr; }), name);
        // Pressing only calls the callback given to the page in openPc, which records the key. The
        // new-order button leads to "till", not to "orders".
        QVERIFY(_f->press("dashPcNewOrder"));
        QVERIFY(_f->press("dashPcReceive"));
        QVERIFY(_f->press("dashPcLink_products"));
        QVERIFY(tap([&] { return _f->find("dashPcAttInq"); }));
        QCOMPARE(_f->openedTabs, (QStringList{"till", "purchases", "products", "inquiries"}));
    }

    // Without the orders, inquiries and stock tabs only the first three reads go out; the
    // attention card has its title alone, the orders card says there are none, the tile shows 0.
    void readsOfAUserWithoutThoseTabs() {
        // Neither "orders" nor "inquiries" nor a stock tab is among the permissions, and the page
        // must not send requests for what its user cannot open.
        start(QJsonArray{"analytics", "sales"});
        DashboardPc* pc = openPc();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1; }));
        QCOMPARE(_f->log("GET", "/analytics/overview").size(), 2);
        QCOMPARE(_f->log("GET", "/analytics/chart").size(), 1);
        QVERIFY(_f->log("GET", "/orders").isEmpty());
        QVERIFY(_f->log("GET", "/inquiries/unread-count").isEmpty());
        QVERIFY(_f->log("GET", "/analytics/inventory-planning").isEmpty());
        // Widgets appear from the event loop, so a check for absence means something only after
        // the loop has settled; before that a wrong button could simply not be there yet.
        ut::settle();
        for (const char* name : {"dashPcAttLow", "dashPcAttInq", "dashPcAttUnpaid", "dashPcNewSale", "dashPcNewOrder",
                                 "dashPcReceive", "dashPcLink_orders", "dashPcLink_products"})
            QVERIFY2(!_f->find(name), name);
        QVERIFY(_f->find("dashPcNoOrders"));
        // Without a read of the orders the tile stays in place and shows 0 instead of going away
        // or staying blank.
        QCOMPARE(tileValue("dashPcOrdersTile"), QString("0"));
    }

    // Orders without the till: the orders card and its link, no new-order button; the unpaid row
    // counts the demo shop's open orders with completed, failed and refunded payments.
    void ordersWithoutTheTill() {
        // "orders" without "sales": the list and its link belong to the first, the buttons for a
        // new sale and a new order to the second.
        start(QJsonArray{"analytics", "orders"});
        DashboardPc* pc = openPc();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1; }));
        ut::settle();
        QVERIFY(!_f->find("dashPcNewOrder"));
        QVERIFY(!_f->find("dashPcNewSale"));
        QVERIFY(_f->find("dashPcLink_orders"));
        QVERIFY(_f->find("dashPcAttUnpaid"));
        // 260000 − 100000 (a failed 160000 pays nothing), 64500, 126000 − 50000, 300000, 132000 − 50000.
        QCOMPARE(pc->figures().openOrders.size(), 5);
        // The row is looked up first and the text inside it second, because the attention rows
        // share the inner name dashPcAttSub.
        const QString sub = ut::textOf(ut::findByName<QWidget>(_f->find("dashPcAttUnpaid"), "dashPcAttSub"));
        // The expected sentence is built from the translated template, so it holds in any
        // language. The five remainders add up to 682500.
        QCOMPARE(sub, QString(kestrova::tr("v4_att_unpaid_sub"))
                          .replace("{n}", "5")
                          .replace("{sum}", _money(160000 + 64500 + 76000 + 300000 + 82000)));
        QCOMPARE(ut::textOf(ut::findByName<QWidget>(_f->find("dashPcAttUnpaid"), "dashPcAttCount")), QString("5"));
        QVERIFY(tap([&] { return _f->find("dashPcAttUnpaid"); }));
        QCOMPARE(_f->openedTabs, QStringList{"orders"});
    }

    // What is due is the total less the payments that count, and an order is included only if it
    // is not marked paid and something is still due.
    void unpaid_data() {
        QTest::addColumn<QJsonArray>("orders");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("due");
        const auto pay = [](double amount, const char* status) {
            return QJsonObject{{"amount", amount}, {"status", status}};
        };
        // None of the payments went through, so 500 would be due by the sum alone; the paid mark
        // decides before any payment is looked at.
        QTest::newRow("paid never counts, whatever its payments")
            << QJsonArray{QJsonObject{{"paymentStatus", "paid"}, {"total", 500}, {"payments", QJsonArray{pay(100, "failed")}}}}
            << 0 << 0.0;
        // The total arrives as text and is still read as a number.
        QTest::newRow("no payments: the whole total")
            << QJsonArray{QJsonObject{{"paymentStatus", "unpaid"}, {"total", "700"}}} << 1 << 700.0;
        // 1000 less the completed 300 and the pending 50 leaves 650. A pending payment counts as
        // paid here; only the refunded 200 and the failed 100 are ignored.
        QTest::newRow("refunded and failed pay nothing")
            << QJsonArray{QJsonObject{{"paymentStatus", "partial"},
                                      {"total", 1000},
                                      {"payments", QJsonArray{pay(300, "completed"), pay(200, "refunded"),
                                                              pay(100, "failed"), pay(50, "pending")}}}}
            << 1 << 650.0;
        // 100 less 100 leaves nothing due, so the order is not counted although its status still
        // says partial.
        QTest::newRow("paid in full without the mark")
            << QJsonArray{QJsonObject{{"paymentStatus", "partial"}, {"total", 100}, {"payments", QJsonArray{pay(100, "completed")}}}}
            << 0 << 0.0;
        // The first order owes 100 and the second 40 less 10, together 130. A missing
        // paymentStatus is treated as not paid, and the order with a total of 0 owes nothing and
        // is not counted.
        QTest::newRow("mixed")
            << QJsonArray{QJsonObject{{"total", 100}}, QJsonObject{{"total", 40}, {"payments", QJsonArray{pay(10, "completed")}}},
                          QJsonObject{{"total", 0}}}
            << 2 << 130.0;
    }
    void unpaid() {
        QFETCH(QJsonArray, orders);
        QFETCH(int, count);
        QFETCH(double, due);
        const DashboardPc::Unpaid u = DashboardPc::_unpaid(objectsOf(orders));
        QCOMPARE(u.count, count);
        QCOMPARE(u.due, due);
    }

    void cells_data() {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("delivery");
        // The two items carry their name in different places: this one directly, the next one only
        // in its nested product record.
        const QJsonObject a{{"productName", "Роза"}, {"quantity", 5}};
        const QJsonObject b{{"product", QJsonObject{{"name", "Лента"}}}, {"quantity", 1}};
        const QString today = kestrova::tr("v4_today");
        // A local time that isoUtc writes as UTC, so the expected 09:05 also checks the way back
        // to local time.
        const QDateTime at(QDate(2026, 12, 17), QTime(9, 5));
        // "+2" is the number of further item lines, not of pieces: the first line has a quantity
        // of 5 and two more lines follow.
        QTest::newRow("three items, the first five times")
            << QJsonObject{{"items", QJsonArray{a, b, b}}, {"customerName", "Ана"}, {"deliveryTimeSlot", "10:00-11:00"}}
            << "Роза × 5 +2" << "Ана" << today + ", 10:00-11:00";
        // A quantity of 1 is not written out. The customer's name comes from the nested record
        // when customerName is missing, and an empty slot gives way to the time of the delivery
        // date. The clock is not fixed in this test, so the word for today is expected whatever
        // the current date.
        QTest::newRow("two items, the first once; the customer record; the date's time")
            << QJsonObject{{"items", QJsonArray{b, a}},
                           {"customer", QJsonObject{{"name", "Бобур"}}},
                           {"deliveryTimeSlot", ""},
                           {"deliveryDate", isoUtc(at)}}
            << "Лента +1" << "Бобур" << today + ", 09:05";
        // A fractional quantity keeps its decimal. With no customer, slot or date the other two
        // cells show a dash.
        QTest::newRow("one item of 2.5")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"productName", "Песок"}, {"quantity", 2.5}}}}}
            << "Песок × 2.5" << "-" << "-";
        // An empty list of items and an empty customer name are treated like missing ones.
        QTest::newRow("no items, no slot and no date")
            << QJsonObject{{"items", QJsonArray()}, {"customerName", ""}, {"deliveryTimeSlot", ""}} << "-" << "-"
            << "-";
        // The dash stands for an order without items; an item that merely lacks a name gives an
        // empty cell. A delivery date that cannot be parsed counts as no date.
        QTest::newRow("an item without a name")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"quantity", 1}}}}, {"deliveryDate", "soon"}} << "" << "-"
            << "-";
    }
    void cells() {
        QFETCH(QJsonObject, order);
        QFETCH(QString, items);
        QFETCH(QString, customer);
        QFETCH(QString, delivery);
        QCOMPARE(DashboardPc::_itemsCell(order), items);
        QCOMPARE(DashboardPc::_customerCell(order), customer);
        QCOMPARE(DashboardPc::_deliveryCell(order), delivery);
    }

    // The rows sit on both sides of each limit: night until 4:59, morning from 5:00, day from
    // 12:00, evening from 18:00 to midnight. Only the first word of the name is used, so "
    // Алексей Петров" greets Алексей.
    void hello_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("4:59 night") << QTime(4, 59) << "" << kestrova::tr("v4_hi_night");
        // A name of blanks counts as no name, so no comma follows the greeting.
        QTest::newRow("0:00 night") << QTime(0, 0) << "   " << kestrova::tr("v4_hi_night");
        QTest::newRow("5:00 morning") << QTime(5, 0) << "Алексей" << kestrova::tr("v4_hi_morning") + ", Алексей";
        QTest::newRow("11:59 morning") << QTime(11, 59, 59) << "" << kestrova::tr("v4_hi_morning");
        QTest::newRow("12:00 day") << QTime(12, 0) << "  Алексей Петров" << kestrova::tr("v4_hi_day") + ", Алексей";
        QTest::newRow("17:59 day") << QTime(17, 59) << "" << kestrova::tr("v4_hi_day");
        QTest::newRow("18:00 evening") << QTime(18, 0) << "" << kestrova::tr("v4_hi_evening");
        QTest::newRow("23:59 evening") << QTime(23, 59) << "" << kestrova::tr("v4_hi_evening");
    }
    void hello() {
        QFETCH(QTime, time);
        QFETCH(QString, name);
        QFETCH(QString, greeting);
        QCOMPARE(DashboardPc::_hello(QDateTime(QDate(2026, 12, 17), time), name), greeting);
    }

    // A tone of -1 stands for "no mark". The percentage is rounded to a whole number, 12.4 to 12
    // and -3.6 to 4 with its sign written as the typographic minus, not as a hyphen.
    void change_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::newRow("12.4") << QJsonValue(12.4) << "▲ +12%" << int(Tone::success);
        QTest::newRow("-3.6") << QJsonValue(-3.6) << "▼ −4%" << int(Tone::danger);
        // No change at all is shown as a rise, with a plus and the success tone, and not left out.
        QTest::newRow("exactly 0") << QJsonValue(0) << "▲ +0%" << int(Tone::success);
        // Only a real JSON number gives a mark. A number written as text is refused here, although
        // totals and quantities elsewhere on the page accept it.
        QTest::newRow("text") << QJsonValue("12") << "" << -1;
        QTest::newRow("null") << QJsonValue() << "" << -1;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "" << -1;
    }
    void change() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QFETCH(int, tone);
        const auto mark = DashboardPc::_changeText(value);
        // The mark is optional and must be there exactly when the row names a tone; the text and
        // the tone are read only then.
        QCOMPARE(bool(mark), tone >= 0);
        if (mark) {
            QCOMPARE(mark->first, text);
            QCOMPARE(int(mark->second), tone);
        }
        // The widget has no parent here, so the test owns it. Without a mark it must not be a
        // Pill; the cast gives null both for another widget and for none.
        std::unique_ptr<QWidget> w(DashboardPc::_change(value));
        QCOMPARE(bool(dynamic_cast<Pill*>(w.get())), tone >= 0);
    }

    // Answers as the service gives them: the overview's figures over the summary's (a revenue of 0
    // too), the low-stock sum, the unread count, today's order total, the week's total and chart,
    // the first four top sellers with the store's image for the known variant.
    void figuresFromTheAnswers() {
        start();
        auto& server = _f->app->server();
        // The answers have to be scripted before the page opens, since opening it starts the
        // reads. The revenue of 0 and the 1234 receipts differ from the summary's 410000 and 7, so
        // each tile shows which source it used. The change of the receipts is given as text on
        // purpose.
        server.script("GET", "/analytics/overview",
                      _f->answer(200, QJsonObject{{"revenue", 0}, {"orderCount", 1234}, {"aov", 5000},
                                                  {"changes", QJsonObject{{"revenue", 12.4}, {"orderCount", "5"}, {"aov", -3.6}}}},
                                 -1));
        // The low-stock figure is the sum of both counts, 3 below the reorder point and 2 out of
        // stock, the second one sent as text.
        server.script("GET", "/analytics/inventory-planning",
                      _f->answer(200, QJsonObject{{"summary", QJsonObject{{"belowReorder", 3}, {"outOfStock", "2"}}}}, -1));
        server.script("GET", "/inquiries/unread-count", _f->answer(200, QJsonObject{{"count", 4}}, -1));
        // The week's total is added up from the points of the chart, 1000 and 2500, and must read
        // 3500 although the second is text.
        server.script("GET", "/analytics/chart",
                      _f->answer(200, QJsonArray{QJsonObject{{"date", "2026-12-16"}, {"revenue", 1000}},
                                                 QJsonObject{{"date", "2026-12-17"}, {"revenue", "2500"}}}, -1));
        // One row but a total of 9: the tile has to show the total, while the card lists just the
        // row it received.
        server.script("GET", "/orders",
                      _f->answer(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"number", "A-7"}, {"status", "pending"}}}},
                                                  {"total", 9}},
                                 -1));
        DashboardPc* pc = openPc();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1; }));
        ut::settle();
        // A revenue of 0 is an answer and has to be shown; falling back on the summary whenever
        // the figure is zero would give 410000 here.
        QCOMPARE(tileValue("dashPcSalesTile"), _money(0));
        QCOMPARE(tileValue("dashPcReceiptsTile"), groupDigits(qint64(1234)));
        QCOMPARE(tileValue("dashPcOrdersTile"), QString("9"));
        QCOMPARE(tileValue("dashPcAovTile"), _money(5000));
        QCOMPARE(changeOf("dashPcSalesTile"), QString("▲ +12%"));
        // The change came as the text "5", so this tile has no pill.
        QCOMPARE(changeOf("dashPcReceiptsTile"), QString());
        QCOMPARE(changeOf("dashPcAovTile"), QString("▼ −4%"));
        QCOMPARE(pc->figures().lowStock, qint64(5));
        QCOMPARE(ut::textOf(ut::findByName<QWidget>(_f->find("dashPcAttLow"), "dashPcAttCount")), QString("5"));
        QCOMPARE(ut::textOf(ut::findByName<QWidget>(_f->find("dashPcAttInq"), "dashPcAttCount")), QString("4"));
        QCOMPARE(_f->text("dashPcWeekTotal"), _money(3500));
        QVERIFY(_f->find("dashPcWeekChart"));
        QCOMPARE(pc->findChildren<QWidget*>("dashPcOrder").size(), 1);
        const auto thumbs = pc->findChildren<ProductThumb*>("dashPcThumb");
        QCOMPARE(thumbs.size(), 4);
        // The expectation is taken from the store, because the picture can be shown only if the
        // store knows the variant and has an image address for it. The variant "nope" of the
        // second seller falls back in any case.
        const auto item = Store::instance().byVariant("v1001");
        QCOMPARE(thumbs[0]->showsFallback(), !item || item->imageUrl.isEmpty());
        QVERIFY(thumbs[1]->showsFallback());
    }

    // Today's figures until now are asked past the cache: after two loads the cache index holds
    // the week's overview alone. Without network the first two tiles show the summary's figures.
    void untilNowPastTheCacheAndOfflineFallback() {
        start();
        // The whole screen reads its summary from the server, unlike openPc, which hands one in,
        // so the summary has to be scripted before the screen opens.
        _f->app->server().script("GET", "/organizations/me/dashboard", _f->answer(200, _summary(), -1));
        DashboardScreen* s = openScreen();
        DashboardPc* pc = nullptr;
        // The desktop page does not exist until the screen has built it, so the pointer is fetched
        // anew on each try.
        QVERIFY(ut::waitUntil([&] { return (pc = s->desktop()) && pc->loadsEnded() == 1; }));
        // Five seconds later the window until now has another end and so another address. If
        // today's overview were cached, the second load would leave one more key in the index.
        Clock::setForTests(QDateTime::currentDateTime().addSecs(5));
        await(pc->load());
        // Requests can outlast the load that started them; the cache index is read only once none
        // is running.
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        const auto overviewKeys = [] {
            QStringList keys;
            for (auto it = Offline::instance().cacheIndex().begin(); it != Offline::instance().cacheIndex().end(); ++it)
                if (it->url.contains("analytics/overview")) keys << it.key();
            return keys;
        };
        QVERIFY(ut::waitUntil([&] { return overviewKeys().size() == 1; }));
        // The key is made from the full address with its query, so this names the one entry
        // allowed: the overview of the last seven days.
        QCOMPARE(overviewKeys(), QStringList{Offline::keyOf(Api::instance().url("/analytics/overview", lastDays(7)))});

        // From here on every read of the overview loses its connection, and the cap on the timeout
        // keeps the failing load short. The cleanup lifts the cap again.
        _f->app->server().script("GET", "/analytics/overview", _f->drop());
        Api::setTimeoutCapForTests(300);
        await(pc->load(), 30000);
        ut::settle();
        // Today's window was never cached, so nothing can stand in for its answer and the tiles
        // have to turn to the summary.
        QVERIFY(!pc->figures().today);
        QCOMPARE(tileValue("dashPcSalesTile"), _money(410000));
        QCOMPARE(tileValue("dashPcReceiptsTile"), QString("7"));
        // The summary has no average receipt, so the tile shows 0; it is not worked out from the
        // 410000 and the 7 sales. The changes are missing for the same reason, so there is no pill
        // either.
        QCOMPARE(tileValue("dashPcAovTile"), _money(0));
        QCOMPARE(changeOf("dashPcSalesTile"), QString());
        // The top sellers come from the summary, the first four of them.
        QCOMPARE(pc->findChildren<QWidget*>("dashPcTop").size(), 4);
    }

    // The desktop page reads again only for a summary of a new revision: a rebuild with the same
    // one sends nothing, the 30-second reload of the summary (through the timing hook) does.
    void reloadsFollowTheSummarysRevision() {
        start();
        DashboardScreen* s = openScreen();
        DashboardPc* pc = nullptr;
        QVERIFY(ut::waitUntil([&] { return (pc = s->desktop()) && pc->loadsEnded() == 1; }));
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        // The starting count is taken when no request is running any more; a late one of the first
        // load would otherwise be counted as part of the reload.
        const qsizetype charts = _f->log("GET", "/analytics/chart").size();
        // The same summary under the same revision, as a rebuild of the screen would hand it over.
        // It must not start a load.
        pc->setSummary(pc->summary(), pc->revision());
        // Sets off the reload at once, so the test does not wait 30 seconds.
        s->timer()->fire();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 2; }));
        // The screen passes the new summary on to the page it already has. A page built anew would
        // start its own count of loads, and waiting for the second one on this pointer would be
        // pointless.
        QCOMPARE(s->desktop(), pc);
        QCOMPARE(pc->revision(), s->summaryRevision());
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        // One more load's read of the chart (and, cached, its re-check): none for the same revision.
        const qsizetype after = _f->log("GET", "/analytics/chart").size();
        QVERIFY(after > charts && after <= charts + 2);
        ut::settle();
        // Still two after the event loop has settled, so neither the repeated revision nor the
        // reload set off a third load later on.
        QCOMPARE(pc->loadsEnded(), 2);
    }

    // The development server's order list: a delivery window with its start after its end is
    // refused; "total" counts every match, past the limit.
    void serverOrdersList() {
        start();
        // Turns a request into a status code: a refusal arrives as an ApiException, and its code
        // and, if asked for, its body are handed out. 200 only means that nothing was thrown. The
        // task is moved because a QCoro task cannot be copied.
        const auto status = [](QCoro::Task<QJsonValue> t, QJsonObject* body = nullptr) {
            try {
                await(std::move(t));
            } catch (const ApiException& e) {
                if (body) *body = e.body().toObject();
                return e.status();
            }
            return 200;
        };
        QJsonObject refusal;
        QCOMPARE(status(Api::instance().get("/orders",
                                            {{"deliveryDateFrom", "2026-12-18T00:00:00.000Z"},
                                             {"deliveryDateTo", "2026-12-17T00:00:00.000Z"}},
                                            false),
                        &refusal),
                 400);
        // The refusal also has to explain itself: the body repeats the code and carries a message
        // that is not empty.
        QCOMPARE(refusal.value("statusCode").toInt(), 400);
        QVERIFY(!refusal.value("message").toString().isEmpty());
        // A date that cannot be parsed is refused like a reversed window and not ignored, which
        // would return the unfiltered list.
        QCOMPARE(status(Api::instance().get("/orders", {{"deliveryDateFrom", "soon"}}, false)), 400);
        const QJsonObject open =
            await(Api::instance().get("/orders", {{"openOnly", "true"}, {"limit", 2}}, false)).toObject();
        // The limit of 2 shortens the rows while the total stays at 5, the same five open orders
        // that ordersWithoutTheTill adds up. Both numbers follow the server's demo data and change
        // with it.
        QCOMPARE(open.value("data").toArray().size(), 2);
        QCOMPARE(open.value("total").toInt(), 5);
        const QJsonObject day = await(Api::instance().get("/orders",
                                                          {{"deliveryDateFrom", "2026-12-16T00:00:00.000Z"},
                                                           {"deliveryDateTo", "2026-12-16T23:59:59.000Z"}},
                                                          false))
                                    .toObject();
        QCOMPARE(day.value("total").toInt(), 2);
    }

private:
    // Has to come first in each test that uses the page, since _f is empty until then. It stands
    // outside the slots section, as do the helpers below, so Qt Test does not run it as a test.
    void start(const std::optional<QJsonArray>& permissions = std::nullopt) {
        _f = std::make_unique<DashFixture>();
        QVERIFY(_f->start(permissions));
    }
    // Opens the desktop page alone, with the summary handed in as revision 1 and a reload callback
    // that does nothing, so what reaches the server comes from the page's own load. The callback
    // for tabs holds a plain pointer to the fixture and is valid only as long as _f is.
    DashboardPc* openPc() {
        DashFixture* f = _f.get();
        return _f->show<DashboardPc>(
            [f] {
                return new DashboardPc(_summary(), 1, [f](QString key) { f->openedTabs << key; },
                                       []() -> QCoro::Task<> { co_return; });
            },
            1400);
    }
    // Opens the complete screen, for the tests in which the summary, its revision and the timer
    // matter. The desktop page is then reached through desktop().
    DashboardScreen* openScreen() {
        DashFixture* f = _f.get();
        return _f->show<DashboardScreen>(
            [f] { return new DashboardScreen([f](QString key) { f->openedTabs << key; }); }, 1400);
    }
    // A missing tile gives a text of its own, so a failed comparison tells it apart from a tile
    // with an empty value.
    QString tileValue(const QString& tile) const {
        QWidget* t = _f->find(tile);
        return t ? ut::textOf(ut::findByName<QWidget>(t, "dashPcTileValue")) : QString("<no tile>");
    }
    // An empty result means no pill, but a missing tile gives the same, so the tests that expect
    // it empty also read the tile's value.
    QString changeOf(const QString& tile) const {
        QWidget* t = _f->find(tile);
        auto* pill = t ? ut::findByName<Pill>(t, "dashPcChange") : nullptr;
        return pill ? pill->text() : QString();
    }

    // Created by start() and dropped in cleanup(), so each test gets a server and log of its own.
    // The table tests of the static helpers never create it.
    std::unique_ptr<DashFixture> _f;
};

QTEST_MAIN(TestDashPc)
#include "tst_dash_pc.moc"
