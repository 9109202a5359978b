// The development server's orders: creation with its number, total, payments, payment status,
// event and reservations; the refusals; the list's filters; the order sources; changes of one
// order and its history.
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Api.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Malformed text or a JSON array yields an empty object without an error, so a slip in a row's
// literal shows up as missing fields, not as a parse failure.
QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// A refusal does not come back as a value: it leaves await() as an ApiException, which refusals()
// and changeRefusals() catch. In the other cases an exception simply fails the test.
QJsonObject _post(const QJsonObject& body) {
    return await(Api::instance().post("/orders", body, false)).toObject();
}

// The list answers with an object whose rows stand under "data", in the order the service chose.
QJsonArray _rows(const QJsonObject& query) {
    return await(Api::instance().get("/orders", query, false)).toObject().value("data").toArray();
}

QJsonObject _patch(const QString& id, const QJsonObject& body) {
    return await(Api::instance().patch("/orders/" + id, body, false)).toObject();
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as which orders
// matched.
QStringList _numbers(const QJsonArray& rows) {
    QStringList out;
    for (const QJsonValue& v : rows)
        out << v.toObject().value("number").toString();
    return out;
}

// The line most cases order: 2 x 12 000 = 24 000, the base of the totals expected below. Changing
// the price, the quantity or the variant breaks the sums here and the reservation checks on v1001.
const QByteArray _roses = R"({"productId": "p101", "variantId": "v1001", "productName": "Роза Red Naomi",
                              "unitPrice": 12000, "quantity": 2})";

} // namespace

// QtTest calls init() and cleanup() around every data row, not just around every slot, so each row
// has its own server and its orders are numbered from 1001 again. Requests go through the shared
// Api instance; withData() reaches the server's collections directly, for set-up and for checks on
// stored rows.
class TestOrderRoutes : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        QVERIFY(!_app->signIn().value("token").toString().isEmpty());
        // These cases count and number the orders they make: the shop starts without the demo's.
        _app->server().withData([](dev::DevServer& s) {
            // With no orders left the next number is 1001, which creation() and listFilters() rely
            // on. Only orders and their events are emptied: the customers, couriers, variants and
            // listings that the cases name by id stay.
            s.collection("org1", "orders") = QJsonArray{};
            s.collection("org1", "order_events") = QJsonArray{};
        });
    }
    // Frees the fixture before the next init(). Without this, the assignment there would build the
    // new fixture while the old one still stood.
    void cleanup() { _app.reset(); }

    // "extra" is merged into a base order of one 24 000 line with no payments; the other columns
    // are what the service must work out from the result.
    void creation_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("paymentStatus");
        QTest::newRow("lines, nothing paid") << QByteArray("{}") << 24000.0 << "unpaid";
        // 24 000 - 4 000 = 20 000; the 5 000 paid is above zero but below that, hence "partial".
        QTest::newRow("less the discount, an advance")
            << QByteArray(R"({"discount": 4000, "payments": [{"paymentMethodId": "pm1", "amount": 5000}]})")
            << 20000.0 << "partial";
        // The custom total takes the place of the lines' sum and the discount still comes off it:
        // 30 000 - 5 000 = 25 000. The payment equals that exactly, which is enough for "paid".
        QTest::newRow("a custom total less the discount, paid in full")
            << QByteArray(R"({"customTotal": 30000, "discount": 5000,
                             "payments": [{"paymentMethodId": "pm2", "amount": 25000}]})")
            << 25000.0 << "paid";
        // The amount would cover the whole total, so only the payment's status can keep the order
        // "unpaid".
        QTest::newRow("failed payments do not pay")
            << QByteArray(
                   R"({"payments": [{"paymentMethodId": "pm1", "amount": 24000, "status": "failed"}]})")
            << 24000.0 << "unpaid";
    }
    void creation() {
        QFETCH(QByteArray, extra);
        QFETCH(double, total);
        QFETCH(QString, paymentStatus);
        QJsonObject body{{"locationId", "loc1"},
                         {"channel", "manual"},
                         {"customerId", "cu1"},
                         {"courierId", "cr1"},
                         {"items", QJsonArray{_json(_roses)}}};
        const QJsonObject more = _json(extra);
        // insert() replaces a key that is already there, so a row may override a base field as
        // well as add one.
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
        // The same body is sent twice: equal orders are not merged, and the second takes the next
        // number.
        const QJsonObject first = _post(body);
        const QJsonObject second = _post(body);
        QVERIFY(first.value("id").toString().startsWith("ord"));
        QCOMPARE(first.value("number").toString(), QStringLiteral("1001"));
        QCOMPARE(second.value("number").toString(), QStringLiteral("1002"));
        QCOMPARE(first.value("status").toString(), QStringLiteral("pending"));
        QCOMPARE(first.value("total").toDouble(), total);
        QCOMPARE(first.value("paymentStatus").toString(), paymentStatus);
        QCOMPARE(first.value("customer").toObject().value("name").toString(),
                 QStringLiteral("Дилноза Юсупова"));
        QCOMPARE(first.value("courierRef").toObject().value("id").toString(), QStringLiteral("cr1"));
        const QJsonObject line = first.value("items").toArray().first().toObject();
        // A line keeps its own sum, 2 x 12 000, even in the rows where a discount or a custom
        // total changes the order's total.
        QCOMPARE(line.value("total").toDouble(), 24000.0);
        QCOMPARE(line.value("product").toObject().value("name").toString(), QStringLiteral("Роза Red Naomi"));
        // The request names a method only by paymentMethodId; the answer must carry the method
        // itself with its name. In the row without payments the loop has nothing to check.
        for (const QJsonValue& pv : first.value("payments").toArray()) {
            const QJsonObject method = pv.toObject().value("paymentMethod").toObject();
            QVERIFY(!method.value("name").toString().isEmpty());
        }
        // One read gives the stored order; the newest heads the list.
        QCOMPARE(await(Api::instance().get("/orders/" + first.value("id").toString(), {}, false)).toObject(),
                 first);
        QCOMPARE(_numbers(_rows({})), (QStringList{"1002", "1001"}));
        // withData() hands back what the lambda returns. The second order leaves a "created" event
        // of its own, so the count has to be narrowed to the first order's id.
        const int events = _app->server().withData([&](dev::DevServer& s) {
            int n = 0;
            for (const QJsonValue& v : s.collection("org1", "order_events"))
                n += v.toObject().value("orderId") == first.value("id") &&
                     v.toObject().value("eventType") == QJsonValue("created");
            return n;
        });
        QCOMPARE(events, 1);
    }

    // Compares the reserved amounts before and after the order, so the case does not depend on
    // what was reserved at the start. A variant missing from the answer reads as 0.
    void linesAreReserved() {
        const QJsonObject before =
            await(Api::instance().get("/inventory/reserved", {{"locationId", "loc1"}}, false)).toObject();
        // The roses reserve 2 of v1001. The bouquet reserves what it is composed of: 4 stems of
        // v1026 in each of 2 bouquets, so 8.
        _post(QJsonObject{
            {"locationId", "loc1"},
            {"items", QJsonArray{_json(_roses),
                                 _json(R"({"bouquetListingId": "bl1", "productName": "Букет", "unitPrice": 1,
                                                         "quantity": 2, "composition": [{"variantId": "v1026", "quantity": 4}]})")}}});
        const QJsonObject after =
            await(Api::instance().get("/inventory/reserved", {{"locationId", "loc1"}}, false)).toObject();
        QCOMPARE(after.value("v1001").toDouble(), before.value("v1001").toDouble() + 2);
        QCOMPARE(after.value("v1026").toDouble(),
                 before.value("v1026").toDouble() + 8); // stems times bouquets
        // Reservations are kept by location: the order at loc1 must not show at loc2.
        const QJsonObject elsewhere =
            await(Api::instance().get("/inventory/reserved", {{"locationId", "loc2"}}, false)).toObject();
        QCOMPARE(elsewhere.value("v1026").toDouble(), 0.0);
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no lines") << QByteArray(R"({"locationId": "loc1", "items": []})");
        QTest::newRow("an unknown variant")
            << QByteArray(R"({"items": [{"variantId": "v-none", "unitPrice": 1, "quantity": 1}]})");
        QTest::newRow("an unknown listing")
            << QByteArray(R"({"items": [{"bouquetListingId": "bl-none", "unitPrice": 1, "quantity": 1}]})");
    }
    void refusals() {
        QFETCH(QByteArray, body);
        // QFAIL returns from the function when the order is accepted, so the checks below the
        // block run only after a refusal.
        try {
            _post(_json(body));
            QFAIL("accepted");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 422);
            QVERIFY(!e.message().isEmpty());
            // The code is given twice, as the status of the answer and as "statusCode" in its
            // body, and the two must agree.
            QCOMPARE(e.body().toObject().value("statusCode").toInt(), 422);
        }
        // A refused order leaves nothing behind: the list that init() emptied is still empty.
        QVERIFY(_rows({}).isEmpty());
    }

    // The numbers refer to the four orders listFilters() makes: 1001 for cu1, due on 20 February;
    // 1002 for Мадина, due on 5 March; 1003 undated and delivered; 1004 undated and pending.
    // Expected numbers run newest first.
    void listFilters_data() {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("all") << QJsonObject{} << QStringList{"1004", "1003", "1002", "1001"};
        QTest::newRow("open only") << QJsonObject{{"openOnly", "true"}}
                                   << QStringList{"1004", "1002", "1001"};
        QTest::newRow("a status") << QJsonObject{{"status", "delivered"}} << QStringList{"1003"};
        // The name is stored with a capital letter and searched without one, so the search must
        // ignore case in Cyrillic too.
        QTest::newRow("search by recipient") << QJsonObject{{"q", "мадина"}} << QStringList{"1002"};
        QTest::newRow("search by number") << QJsonObject{{"q", "1004"}} << QStringList{"1004"};
        QTest::newRow("undated") << QJsonObject{{"noDate", "true"}} << QStringList{"1004", "1003"};
        // The bounds are a local week at UTC+5 written in UTC: 19:00 on 1 March is midnight
        // starting 2 March, and the end is the last millisecond of 8 March. Order 1001 falls
        // before it, and undated orders match no range.
        QTest::newRow("a week") << QJsonObject{{"deliveryDateFrom", "2026-03-01T19:00:00.000Z"},
                                               {"deliveryDateTo", "2026-03-08T18:59:59.999Z"}}
                                << QStringList{"1002"};
        // 15:00 at +05:00 is 10:00 UTC, so both ends equal the delivery time of 1002. Compared as
        // text, "T15" would sort after "T10" and the order would be lost.
        QTest::newRow("both ends inclusive, compared as times")
            << QJsonObject{{"deliveryDateFrom", "2026-03-05T15:00:00.000+05:00"},
                           {"deliveryDateTo", "2026-03-05T10:00:00.000Z"}}
            << QStringList{"1002"};
        // Filters narrow each other: 1003 and 1004 are undated, but 1003 is delivered.
        QTest::newRow("undated and open") << QJsonObject{{"noDate", "true"}, {"openOnly", "true"}}
                                          << QStringList{"1004"};
        QTest::newRow("a customer") << QJsonObject{{"customerId", "cu1"}} << QStringList{"1001"};
        QTest::newRow("limit without a page") << QJsonObject{{"limit", "2"}} << QStringList{"1004", "1003"};
    }
    void listFilters() {
        QFETCH(QJsonObject, query);
        QFETCH(QStringList, numbers);
        const QJsonObject rose = _json(_roses);
        // The order of these four posts fixes their numbers, so a new one belongs at the end, and
        // the expected lists change with it.
        _post(QJsonObject{{"customerId", "cu1"},
                          {"deliveryDate", "2026-02-20T10:00:00.000Z"},
                          {"items", QJsonArray{rose}}});
        _post(QJsonObject{{"recipientName", "Мадина"},
                          {"deliveryDate", "2026-03-05T10:00:00.000Z"},
                          {"items", QJsonArray{rose}}});
        const QJsonObject done = _post(QJsonObject{{"items", QJsonArray{rose}}});
        _post(QJsonObject{{"items", QJsonArray{rose}}});
        // Sets the status in the stored row directly, so the filters are tested without relying on
        // the PATCH route. The row is a copy, and the change counts only once put() writes it
        // back.
        _app->server().withData([&](dev::DevServer& s) {
            QJsonObject row = *s.get("org1", "orders", done.value("id").toString());
            row.insert("status", "delivered");
            return s.put("org1", "orders", row);
        });
        QCOMPARE(_numbers(_rows(query)), numbers);
    }

    // An order of 24 000 with 5 000 paid in advance and courier cr1, changed by one PATCH.
    void change_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected"); // fields of the stored order after the change
        QTest::newRow("status")
            << QByteArray(R"({"status": "confirmed"})") << QByteArray(R"({"status": "confirmed"})");
        // Payments in a PATCH are added to those already held: 5 000 + 19 000 = 24 000, the full
        // total.
        QTest::newRow("completed with the rest paid")
            << QByteArray(R"({"status": "delivered", "payments": [{"paymentMethodId": "pm2", "amount": 19000}]})")
            << QByteArray(R"({"status": "delivered", "paymentStatus": "paid"})");
        // The failed payment is still recorded, as change() counts it among the payments, but only
        // the 5 000 advance counts towards the total.
        QTest::newRow("a failed payment pays nothing")
            << QByteArray(
                   R"({"payments": [{"paymentMethodId": "pm2", "amount": 19000, "status": "failed"}]})")
            << QByteArray(R"({"paymentStatus": "partial"})");
        // The service must refresh courierRef along with the id, or the order would go on showing
        // the former courier.
        QTest::newRow("another courier")
            << QByteArray(R"({"courierId": "cr2"})")
            << QByteArray(R"({"courierId": "cr2", "courierRef": {"id": "cr2", "name": "Дилноза Юсупова",
                                                              "phone": "+998 93 765 43 21"}})");
        QTest::newRow("no courier") << QByteArray(R"({"courierId": null})")
                                    << QByteArray(R"({"courierId": null, "courierRef": null})");
        QTest::newRow("the courier does not collect")
            << QByteArray(R"({"courierCollectsPayment": false})")
            << QByteArray(R"({"courierCollectsPayment": false})");
        // The sent lines replace the old ones and the total follows: 3 x 15 000 = 45 000, of which
        // the 5 000 advance is a part. A null and an empty text are both kept as sent.
        QTest::newRow("edited fields and lines")
            << QByteArray(R"({"recipientName": "Мадина", "cardText": null, "deliveryAddress": "",
                             "items": [{"productId": "p101", "variantId": "v1002", "productName": "Роза",
                                        "unitPrice": 15000, "quantity": 3}]})")
            << QByteArray(R"({"recipientName": "Мадина", "cardText": null, "deliveryAddress": "",
                             "total": 45000, "paymentStatus": "partial"})");
    }
    void change() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        const QJsonObject made = _post(QJsonObject{{"locationId", "loc1"},
                                                   {"courierId", "cr1"},
                                                   {"cardText", "С любовью"},
                                                   {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"},
                                                                                       {"amount", 5000}}}},
                                                   {"items", QJsonArray{_json(_roses)}}});
        const QString id = made.value("id").toString();
        const QJsonObject answer = _patch(id, _json(body));
        const QJsonObject stored = await(Api::instance().get("/orders/" + id, {}, false)).toObject();
        QCOMPARE(answer, stored);
        const QJsonObject want = _json(expected);
        // Only the fields a row names are compared. A field absent from the stored order counts as
        // null, so a row expecting null passes whether the service drops the key or stores null.
        for (auto it = want.begin(); it != want.end(); ++it)
            QCOMPARE(stored.value(it.key()).isUndefined() ? QJsonValue(QJsonValue::Null) : stored.value(it.key()),
                     it.value());
        const QJsonObject sent = _json(body);
        // A body without "payments" gives an empty array and so 0, leaving just the advance.
        const int paymentsAdded = int(sent.value("payments").toArray().size());
        QCOMPARE(stored.value("payments").toArray().size(), 1 + paymentsAdded);
        if (sent.contains("items")) {
            const QJsonObject line = stored.value("items").toArray().first().toObject();
            QCOMPARE(line.value("total").toDouble(), 45000.0);
            QCOMPARE(line.value("product").toObject().value("id").toString(), QStringLiteral("p101"));
        }
    }

    // A status change leaves a history event with the note; the list comes back oldest first.
    void statusChangeIsInTheHistory() {
        const QJsonObject made = _post(QJsonObject{{"items", QJsonArray{_json(_roses)}}});
        const QString id = made.value("id").toString();
        // The spaces around the note are sent on purpose: the history must hold it trimmed.
        _patch(id, QJsonObject{{"status", "cancelled"}, {"eventNote", " Клиент передумал "}});
        _patch(id, QJsonObject{{"courierCollectsPayment", true}}); // no event
        const QJsonArray events = await(Api::instance().get("/orders/" + id + "/events", {}, false)).toArray();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).toObject().value("eventType").toString(), QStringLiteral("created"));
        const QJsonObject changed = events.at(1).toObject();
        QCOMPARE(changed.value("eventType").toString(), QStringLiteral("status_changed"));
        QCOMPARE(changed.value("fromStatus").toString(), QStringLiteral("pending"));
        QCOMPARE(changed.value("toStatus").toString(), QStringLiteral("cancelled"));
        QCOMPARE(changed.value("note").toString(), QStringLiteral("Клиент передумал"));
        // A cancelled order holds no stock.
        const QJsonObject before =
            await(Api::instance().get("/inventory/reserved", {{"locationId", "loc1"}}, false)).toObject();
        // Placed at loc1 so that its 2 of v1001 would count in the query for that location;
        // cancelling must give them back, and the two readings end up equal.
        const QJsonObject kept = _post(QJsonObject{{"locationId", "loc1"}, {"items", QJsonArray{_json(_roses)}}});
        _patch(kept.value("id").toString(), QJsonObject{{"status", "cancelled"}});
        const QJsonObject after =
            await(Api::instance().get("/inventory/reserved", {{"locationId", "loc1"}}, false)).toObject();
        QCOMPARE(after.value("v1001").toDouble(), before.value("v1001").toDouble());
    }

    // An empty id stands for the order changeRefusals() has just made, whose id is not known when
    // the rows are built.
    void changeRefusals_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("an unknown order") << "ord-none" << QByteArray(R"({"status": "confirmed"})") << 404;
        QTest::newRow("a status outside the five") << "" << QByteArray(R"({"status": "lost"})") << 422;
        QTest::newRow("an unknown courier") << "" << QByteArray(R"({"courierId": "cr-none"})") << 422;
    }
    void changeRefusals() {
        QFETCH(QString, id);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const QJsonObject made = _post(QJsonObject{{"items", QJsonArray{_json(_roses)}}});
        try {
            _patch(id.isEmpty() ? made.value("id").toString() : id, _json(body));
            QFAIL("accepted");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), status);
            QVERIFY(!e.message().isEmpty());
        }
        const QJsonObject stored =
            await(Api::instance().get("/orders/" + made.value("id").toString(), {}, false)).toObject();
        // Comparing the whole order shows that a refused change altered no field of it, not just
        // the one that was sent.
        QCOMPARE(stored, made);
    }

    // Unlike the order list, this answer is the array itself, with no object or "data" around it.
    // The count and the first name come from the data the server starts with.
    void orderSourcesAreABareList() {
        const QJsonValue answer = await(Api::instance().get("/order-sources", {}, false));
        QVERIFY(answer.isArray());
        QCOMPARE(answer.toArray().size(), 4);
        QCOMPARE(answer.toArray().first().toObject().value("name").toString(), QStringLiteral("Instagram"));
    }

private:
    std::unique_ptr<AppFixture> _app;
};

QTEST_GUILESS_MAIN(TestOrderRoutes)
#include "tst_orderroutes.moc"
