// The development server's purchasing routes as the form's flows need them: refusals with the
// service's message and status, numbering, totals and the spreading of extra costs, receiving
// into stock with movements, and the supplier list.
#include "AppFixture.h"
#include "Scripts.h"
#include "TestSupport.h"
#include "routes/StoreRoutes.h"

#include "core/Api.h"
#include "core/ApiException.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Text that does not parse gives an empty object, not an error.
QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// The status and body of a POST, refusals included.
std::pair<int, QJsonObject> _post(const QString& path, const QJsonObject& body) {
    // Turns a thrown refusal into a value, so that a test can compare the status and body of both
    // outcomes in the same way.
    try {
        const QJsonValue answer = await(Api::instance().post(path, body, false));
        // The client returns just the body of a success, so 200 here means "not refused", not a
        // code read from the answer.
        return {200, answer.toObject()};
    } catch (const ApiException& e) {
        return {e.status(), e.body().toObject()};
    }
}

} // namespace

// Tests call the routes through Api as the app does, then look into the server's data with
// withData to see what was really stored. Each test function, and each row of a table, gets its
// own fixture from init.
class TestPurchaseRoutes : public QObject {
    Q_OBJECT
private slots:
    // A failed QVERIFY in init makes Qt skip the test function, so tests may rely on a running
    // server and a signed-in user.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _app->signIn();
        // A shop without purchase orders: every order read here was made here.
        _app->server().withData([](dev::DevServer& s) {
            // With the orders emptied, the tests can expect numbering from PO-0001, check that
            // nothing was stored and find their orders by index.
            s.collection("org1", "purchase_orders") = QJsonArray();
            return true;
        });
        // The level at the place where actionRefusals puts its order, kept to prove that a refusal
        // moves no stock.
        _stockBefore = _stock("v1001", "loc1");
    }
    void cleanup() { _app.reset(); }

    // The bodies from "foreign without a rate" on have a well-formed line, so the refusal comes
    // from the one thing the row names.
    void refusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no items") << QByteArray(R"({"locationId": "loc1", "currency": "UZS", "items": []})")
                                  << 422;
        // A missing list is treated like an empty one.
        QTest::newRow("items missing") << QByteArray(R"({"locationId": "loc1", "currency": "UZS"})") << 422;
        QTest::newRow("foreign without a rate") << QByteArray(R"({"locationId": "loc1", "currency": "USD",
                              "items": [{"variantId": "v1001", "quantityOrdered": 1, "costPrice": 1}]})")
                                                << 422;
        // A rate of 0 is present but no more usable than a missing one.
        QTest::newRow("foreign with rate 0")
            << QByteArray(R"({"locationId": "loc1", "currency": "USD", "exchangeRate": 0,
                              "items": [{"variantId": "v1001", "quantityOrdered": 1, "costPrice": 1}]})")
            << 422;
        // The shop's own currency needs no rate, which leaves the variant as the reason.
        QTest::newRow("unknown variant") << QByteArray(R"({"locationId": "loc1", "currency": "UZS",
                              "items": [{"variantId": "v-none", "quantityOrdered": 1, "costPrice": 1}]})")
                                         << 422;
    }
    void refusals() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const auto [got, answer] = _post("/purchase-orders", _json(body));
        QCOMPARE(got, status);
        QVERIFY(!answer.value("message").toString().isEmpty());
        // The body repeats the HTTP status, so the two must agree.
        QCOMPARE(answer.value("statusCode").toInt(), status);
        // A refused order must leave no row behind, not even a partial one.
        QVERIFY(_orders().isEmpty());
    }

    // Follows one order from creation to receipt, then uses a second one for the refusals.
    void createdAndReceived() {
        // Both costs are 0, so spreading by value has a zero sum to divide by. That is the case
        // the 5.0 shares below pin.
        const QJsonObject body = _json(R"({"locationId": "loc2", "supplierId": "sup1", "currency": "UZS",
            "items": [{"variantId": "v1001", "quantityOrdered": 3, "costPrice": 0},
                      {"newProductName": "Пион Sarah", "newProductSku": "PS-1", "newProductPrice": 9000,
                       "quantityOrdered": 2, "costPrice": 0}],
            "extraCosts": [{"label": "Доставка", "amount": 10, "mode": "by_value"}]})");
        const auto [status, order] = _post("/purchase-orders", body);
        QCOMPARE(status, 200);
        // The first number follows from init having emptied the collection.
        QCOMPARE(order.value("number").toString(), QStringLiteral("PO-0001"));
        QCOMPARE(order.value("status").toString(), QStringLiteral("draft"));
        QCOMPARE(order.value("unitsCount").toDouble(), 5.0);
        // The request named the supplier by id alone; the answer carries its record.
        QCOMPARE(order.value("supplier").toObject().value("name").toString(), QStringLiteral("Gulbog' Agro"));
        // Goods worth nothing: the extra cost is shared equally.
        const QJsonArray lines = order.value("items").toArray();
        // Equal means per line, not per unit: 10 over two lines is 5 and 5, where quantities of 3
        // and 2 would give 6 and 4.
        QCOMPARE(lines.at(0).toObject().value("extraCost").toDouble(), 5.0);
        QCOMPARE(lines.at(1).toObject().value("extraCost").toDouble(), 5.0);
        // The same body again makes another order with the next number, not a duplicate error.
        // This second order is the one canceled further down.
        QCOMPARE(_post("/purchase-orders", body).second.value("number").toString(),
                 QStringLiteral("PO-0002"));

        // The location may hold stock already, so the receipt is measured as a difference.
        const double before = _stock("v1001", "loc2");
        const QString id = order.value("id").toString();
        // An empty body receives whatever is still open on every line, here 3 and 2.
        const auto [receivedStatus, received] = _post("/purchase-orders/" + id + "/receive", {});
        QCOMPARE(receivedStatus, 200);
        QCOMPARE(received.value("status").toString(), QStringLiteral("received"));
        QCOMPARE(_stock("v1001", "loc2"), before + 3);
        // The new product entered the catalog with its stock.
        const QString newVariant =
            received.value("items").toArray().at(1).toObject().value("variantId").toString();
        // The line was created with a product name and no variant; receiving fills in the id.
        QVERIFY(!newVariant.isEmpty());
        // The variant did not exist before, so its whole stock is this receipt.
        QCOMPARE(_stock(newVariant, "loc2"), 2.0);
        const QJsonArray movements = _app->server().withData(
            [](dev::DevServer& s) { return s.collection("org1", "stock_movements"); });
        int purchases = 0;
        for (const QJsonValue& m : movements)
            if (m.toObject().value("type") == "purchase" && m.toObject().value("referenceId") == id)
                ++purchases;
        // One movement per received line. Filtering by referenceId keeps out other movements of
        // the shop.
        QCOMPARE(purchases, 2);

        // Received once: a second receiving is refused, and so is one of a canceled order.
        QCOMPARE(_post("/purchase-orders/" + id + "/receive", {}).first, 409);
        // Index 1 is the second order posted above, still a draft.
        const QString other = _orders().at(1).toObject().value("id").toString();
        // The status is written straight into the data, so this check does not depend on the
        // cancel route.
        _app->server().withData([&](dev::DevServer& s) {
            QJsonObject o = *s.get("org1", "purchase_orders", other);
            o.insert("status", "canceled");
            return s.put("org1", "purchase_orders", o);
        });
        QCOMPARE(_post("/purchase-orders/" + other + "/receive", {}).first, 409);
        // An unknown id is told apart from an order in the wrong status: 404, not 409.
        QCOMPARE(_post("/purchase-orders/po-none/receive", {}).first, 404);
    }

    // What each action refuses, with the service's status.
    void actionRefusals_data() {
        // In this table 409 means that the order's status forbids the action, and 422 that the
        // status allows it but the body is wrong.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::newRow("receive canceled") << "canceled"
                                          << "POST"
                                          << "/receive" << QByteArray("{}") << 409;
        QTest::newRow("cancel canceled") << "canceled"
                                         << "POST"
                                         << "/cancel" << QByteArray("{}") << 409;
        QTest::newRow("negative quantity")
            << "draft"
            << "POST"
            << "/receive" << QByteArray(R"({"items": [{"itemId": "l1", "quantityReceived": -1}]})") << 422;
        // The order made below has the single line l1, so l9 belongs to nothing.
        QTest::newRow("unknown line")
            << "draft"
            << "POST"
            << "/receive" << QByteArray(R"({"items": [{"itemId": "l9", "quantityReceived": 1}]})") << 422;
        // 0 is a valid quantity for a line, but a receipt whose lines are all 0 is refused.
        QTest::newRow("nothing received")
            << "draft"
            << "POST"
            << "/receive" << QByteArray(R"({"items": [{"itemId": "l1", "quantityReceived": 0}]})") << 422;
        QTest::newRow("unpost a partial order") << "partial"
                                                << "POST"
                                                << "/unpost" << QByteArray("{}") << 409;
        // Matches the actions offered on the page, where remove belongs to drafts.
        QTest::newRow("delete a sent order") << "sent"
                                             << "DELETE"
                                             << "" << QByteArray() << 409;
    }
    void actionRefusals() {
        QFETCH(QString, status);
        QFETCH(QString, method);
        QFETCH(QString, suffix);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        // Inserting directly gives the order any status without passing through other routes. The
        // returned row carries its new id and serves as the reference for "nothing changed".
        const QJsonObject order = _app->server().withData([&](dev::DevServer& s) {
            return s.insert("org1", "purchase_orders",
                            QJsonObject{{"number", "PO-1"},
                                        {"status", status},
                                        {"locationId", "loc1"},
                                        {"items", QJsonArray{QJsonObject{{"id", "l1"},
                                                                         {"variantId", "v1001"},
                                                                         {"quantityOrdered", 5},
                                                                         {"quantityReceived", 0},
                                                                         {"costPrice", 10}}}}});
        });
        const QString path = "/purchase-orders/" + order.value("id").toString() + suffix;
        // Stays 200 when nothing is thrown, so an action wrongly accepted fails the comparison
        // with the expected code.
        int got = 200;
        try {
            if (method == "DELETE")
                await(Api::instance().deleteResource(path, false));
            else
                await(Api::instance().post(path, _json(body), false));
        } catch (const ApiException& e) {
            got = e.status();
        }
        QCOMPARE(got, code);
        QCOMPARE(_orders().at(0).toObject(), order); // nothing changed
        // Catches a receipt that is refused only after the stock was already booked.
        QCOMPARE(_stock("v1001", "loc1"), _stockBefore);
    }

    // A download reports a missing order by the same exception as the JSON calls.
    void exportOfAnUnknownOrder() {
        int got = 200;
        try {
            await(Api::instance().download("/purchase-orders/po-none/export.xlsx", {{"lang", "uz"}}));
        } catch (const ApiException& e) {
            got = e.status();
        }
        QCOMPARE(got, 404);
    }

    // The demo shop's orders: a dozen of recent months in every status, one of them in dollars.
    void demoOrders() {
        // A second server is needed because init emptied the orders of the fixture's one.
        dev::DevServer fresh;
        const QJsonArray orders =
            fresh.withData([](dev::DevServer& s) { return s.collection("org1", "purchase_orders"); });
        QCOMPARE(orders.size(), 12);
        QSet<QString> statuses;
        int foreign = 0;
        for (const QJsonValue& v : orders) {
            const QJsonObject o = v.toObject();
            statuses << o.value("status").toString();
            // A dollar order counts only with a positive rate, the condition under which it has a
            // converted total.
            if (o.value("currency") == "USD" && o.value("exchangeRate").toDouble() > 0) ++foreign;
            QVERIFY(o.value("createdAt").toString().startsWith("2026-"));
        }
        // Comparing sets asks that every status occurs and no other does, without fixing how
        // often.
        QCOMPARE(statuses, (QSet<QString>{"draft", "sent", "partial", "received", "canceled"}));
        QCOMPARE(foreign, 1);
    }

    void suppliers() {
        const QJsonArray rows = await(Api::instance().all("/suppliers"));
        QStringList inactive;
        // A supplier without the isActive key compares as undefined, not false, and so does not
        // count as inactive.
        for (const QJsonValue& v : rows)
            if (v.toObject().value("isActive") == QJsonValue(false))
                inactive << v.toObject().value("id").toString();
        QCOMPARE(rows.size(), 4);
        // The list includes inactive suppliers; leaving them out is not the route's work.
        QCOMPARE(inactive, QStringList{"sup3"});
    }

private:
    // Reads the server's data directly, so a check does not depend on the list route.
    QJsonArray _orders() const {
        return _app->server().withData(
            [](dev::DevServer& s) { return s.collection("org1", "purchase_orders"); });
    }
    double _stock(const QString& variant, const QString& location) const {
        return _app->server().withData(
            [&](dev::DevServer& s) { return dev::stockOf(s, "org1", variant, location); });
    }

    // Held by pointer so that init and cleanup can build and destroy it around each test.
    std::unique_ptr<AppFixture> _app;
    double _stockBefore = 0;
};

// The tests need an event loop for the requests but no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestPurchaseRoutes)

#include "tst_purchaseroutes.moc"
