// The development server's orders: creation with its number, total, payments, payment status,
// event and reservations; the refusals; the list's filters; the order sources.
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Api.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

QJsonObject _post(const QJsonObject& body) {
    return await(Api::instance().post("/orders", body, false)).toObject();
}

QJsonArray _rows(const QJsonObject& query) {
    return await(Api::instance().get("/orders", query, false)).toObject().value("data").toArray();
}

QStringList _numbers(const QJsonArray& rows) {
    QStringList out;
    for (const QJsonValue& v : rows)
        out << v.toObject().value("number").toString();
    return out;
}

const QByteArray _roses = R"({"productId": "p101", "variantId": "v1001", "productName": "Роза Red Naomi",
                              "unitPrice": 12000, "quantity": 2})";

} // namespace

class TestOrderRoutes : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        QVERIFY(!_app->signIn().value("token").toString().isEmpty());
    }
    void cleanup() { _app.reset(); }

    void creation_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("paymentStatus");
        QTest::newRow("lines, nothing paid") << QByteArray("{}") << 24000.0 << "unpaid";
        QTest::newRow("less the discount, an advance")
            << QByteArray(R"({"discount": 4000, "payments": [{"paymentMethodId": "pm1", "amount": 5000}]})")
            << 20000.0 << "partial";
        QTest::newRow("a custom total less the discount, paid in full")
            << QByteArray(R"({"customTotal": 30000, "discount": 5000,
                             "payments": [{"paymentMethodId": "pm2", "amount": 25000}]})")
            << 25000.0 << "paid";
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
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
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
        QCOMPARE(line.value("total").toDouble(), 24000.0);
        QCOMPARE(line.value("product").toObject().value("name").toString(), QStringLiteral("Роза Red Naomi"));
        for (const QJsonValue& pv : first.value("payments").toArray()) {
            const QJsonObject method = pv.toObject().value("paymentMethod").toObject();
            QVERIFY(!method.value("name").toString().isEmpty());
        }
        // One read gives the stored order; the newest heads the list.
        QCOMPARE(await(Api::instance().get("/orders/" + first.value("id").toString(), {}, false)).toObject(),
                 first);
        QCOMPARE(_numbers(_rows({})), (QStringList{"1002", "1001"}));
        const int events = _app->server().withData([&](dev::DevServer& s) {
            int n = 0;
            for (const QJsonValue& v : s.collection("org1", "order_events"))
                n += v.toObject().value("orderId") == first.value("id") &&
                     v.toObject().value("eventType") == QJsonValue("created");
            return n;
        });
        QCOMPARE(events, 1);
    }

    void linesAreReserved() {
        const QJsonObject before =
            await(Api::instance().get("/inventory/reserved", {{"locationId", "loc1"}}, false)).toObject();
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
        try {
            _post(_json(body));
            QFAIL("accepted");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 422);
            QVERIFY(!e.message().isEmpty());
            QCOMPARE(e.body().toObject().value("statusCode").toInt(), 422);
        }
        QVERIFY(_rows({}).isEmpty());
    }

    void listFilters_data() {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("all") << QJsonObject{} << QStringList{"1004", "1003", "1002", "1001"};
        QTest::newRow("open only") << QJsonObject{{"openOnly", "true"}}
                                   << QStringList{"1004", "1002", "1001"};
        QTest::newRow("a status") << QJsonObject{{"status", "delivered"}} << QStringList{"1003"};
        QTest::newRow("search by recipient") << QJsonObject{{"q", "мадина"}} << QStringList{"1002"};
        QTest::newRow("search by number") << QJsonObject{{"q", "1004"}} << QStringList{"1004"};
        QTest::newRow("undated") << QJsonObject{{"noDate", "true"}} << QStringList{"1004", "1003"};
        QTest::newRow("a week") << QJsonObject{{"deliveryDateFrom", "2026-03-01T19:00:00.000Z"},
                                               {"deliveryDateTo", "2026-03-08T18:59:59.999Z"}}
                                << QStringList{"1002"};
        QTest::newRow("a customer") << QJsonObject{{"customerId", "cu1"}} << QStringList{"1001"};
        QTest::newRow("limit without a page") << QJsonObject{{"limit", "2"}} << QStringList{"1004", "1003"};
    }
    void listFilters() {
        QFETCH(QJsonObject, query);
        QFETCH(QStringList, numbers);
        const QJsonObject rose = _json(_roses);
        _post(QJsonObject{{"customerId", "cu1"},
                          {"deliveryDate", "2026-02-20T10:00:00.000Z"},
                          {"items", QJsonArray{rose}}});
        _post(QJsonObject{{"recipientName", "Мадина"},
                          {"deliveryDate", "2026-03-05T10:00:00.000Z"},
                          {"items", QJsonArray{rose}}});
        const QJsonObject done = _post(QJsonObject{{"items", QJsonArray{rose}}});
        _post(QJsonObject{{"items", QJsonArray{rose}}});
        _app->server().withData([&](dev::DevServer& s) {
            QJsonObject row = *s.get("org1", "orders", done.value("id").toString());
            row.insert("status", "delivered");
            return s.put("org1", "orders", row);
        });
        QCOMPARE(_numbers(_rows(query)), numbers);
    }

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
