// The development server's returns, exchanges and undone returns: the refusals that leave the
// sale and the stock as they were, a return kept once by its client id, and the demo shop's sales
// history that the server's own process shows.
#include "AppFixture.h"
#include "TestSupport.h"
#include "core/Language.h"
#include "routes/SalesDemo.h"
#include "routes/StoreRoutes.h"

#include "core/Api.h"
#include "core/Ids.h"
#include "sales/ReturnLines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Broken text gives an empty object without any failure, so a typo in a row shows only through
// what the service answers.
QJsonObject _json(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// Sends requests through the app's own Api client to the development server that AppFixture holds.
// A test starts from the sale made by _sell(), acts through _post(), and reads the outcome back
// with _sale() and _rows() over the API and with _stock() straight from the server's data.
// Comparing those readings before and after shows whether a request changed anything.
class TestSaleRoutes : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test and every data row, so each starts from a fixture of its
    // own. The sign-in has to yield a token before any test sends its requests.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        QVERIFY(!_app->signIn().value("token").toString().isEmpty());
    }
    // Drops the fixture also after a failed test. Without this, init() would build the next
    // fixture while the old one still lived, since make_unique finishes before the old pointer is
    // released.
    void cleanup() { _app.reset(); }

    void refusals_data() {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("body"); // A and B stand for the sale's two lines
        QTest::addColumn<QString>("message");
        // refusals() has already returned 2 of the 5 roses, so 3 are left and 4 are too many.
        QTest::newRow("more than is left")
            << "/return"
            << R"({"clientId": "c2", "items": [{"orderItemId": "A", "quantity": 4}]})"
            << "Only 3 of line A can be returned";
        // Each entry of 2 would fit into the 3 tulips on its own; only their sum, 4, does not. The
        // service therefore has to add up entries for the same line before it judges them.
        QTest::newRow("a line twice, together too many")
            << "/return"
            << R"({"items": [{"orderItemId": "B", "quantity": 2}, {"orderItemId": "B", "quantity": 2}]})"
            << "Only 3 of line B can be returned";
        // The id zz is not one of the two placeholders, so it reaches the service unchanged.
        QTest::newRow("an unknown line") << "/return"
                                         << R"({"items": [{"orderItemId": "zz", "quantity": 1}]})"
                                         << "Unknown sale line zz";
        // The service refuses a fraction outright, whereas the app's returnableLines() cuts
        // fractions in a record it reads.
        QTest::newRow("a fraction") << "/return"
                                    << R"({"items": [{"orderItemId": "A", "quantity": 1.5}]})"
                                    << "Every line needs a whole quantity of at least 1";
        QTest::newRow("nothing") << "/return"
                                 << R"({"items": []})"
                                 << "A return needs at least one line";
        // The return half is valid by itself, 1 of the 3 roses left, so the unchanged sale and
        // stock show that an exchange is kept whole or not at all.
        QTest::newRow("an exchange for an unknown variant")
            << "/exchange"
            << R"({"returnItems": [{"orderItemId": "A", "quantity": 1}], "newItems": [{"variantId": "v0", "quantity": 1}]})"
            << "Unknown variant v0";
        QTest::newRow("an exchange for nothing")
            << "/exchange"
            << R"({"returnItems": [{"orderItemId": "A", "quantity": 1}], "newItems": []})"
            << "An exchange needs at least one new item";
        // The limit for undoing is what has come back, the 2 roses of the earlier return, not the
        // 5 sold.
        QTest::newRow("undo more than returned") << "/undo-return"
                                                 << R"({"items": [{"orderItemId": "A", "quantity": 3}]})"
                                                 << "Only 2 of line A were returned";
        // Line B was sold but never returned, so its limit is 0 and even one piece is refused.
        QTest::newRow("undo a line never returned") << "/undo-return"
                                                    << R"({"items": [{"orderItemId": "B", "quantity": 1}]})"
                                                    << "Only 0 of line B were returned";
    }
    void refusals() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        QFETCH(QString, tail);
        QFETCH(QString, body);
        QFETCH(QString, message);
        const QJsonObject sale = _sell();
        const QString id = sale.value("id").toString();
        const QString a = _line(sale, 0), b = _line(sale, 1);
        // 2 of 5 roses already back.
        _post(id, "/return",
              QJsonObject{{"clientId", "c1"},
                          {"items", QJsonArray{QJsonObject{{"orderItemId", a}, {"quantity", 2}}}}});
        // Taken after the first return, so the comparison at the end covers that return too and
        // not just the bare sale.
        const QJsonObject before = _sale(id);
        // The third variant is in neither the sale nor any row; its stock shows that a refusal
        // touches nothing else either.
        const double roses = _stock("v1001"), tulips = _stock("v1017"), peonies = _stock("v1007");
        // The quotes are part of the search, so only a whole value "A" or "B" is replaced and no
        // letter inside another word. The body is copied first because replace() changes the
        // string it is called on.
        const QString sent =
            QString(body).replace("\"A\"", "\"" + a + "\"").replace("\"B\"", "\"" + b + "\"");
        try {
            _post(id, tail, _json(sent));
            // QFAIL leaves the function, so the checks of sale and stock below run only once the
            // service has refused.
            QFAIL("the service took it");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 422);
            // The service names the line by its real id, so the placeholder in the expected
            // message is swapped for it as well.
            QCOMPARE(e.message(),
                     QString(message).replace("line A", "line " + a).replace("line B", "line " + b));
        }
        // The whole record is compared, so a changed status, total or returns list would show
        // here, not only a changed quantity.
        QCOMPARE(_sale(id), before);
        QCOMPARE(_stock("v1001"), roses);
        QCOMPARE(_stock("v1017"), tulips);
        QCOMPARE(_stock("v1007"), peonies);
    }

    // The same return sent again with a new key (its answer was lost) is the one already kept.
    void aReturnIsKeptOnceByItsClientId() {
        const QJsonObject sale = _sell();
        const QString id = sale.value("id").toString();
        // The client id is made once and the body is shared, so both posts carry the same id.
        // Making a new one for each post would create two returns.
        const QJsonObject body{
            {"reason", "defective"},
            {"clientId", newClientId()},
            {"items", QJsonArray{QJsonObject{
                          {"orderItemId", _line(sale, 0)}, {"variantId", "v1001"}, {"quantity", 2}}}}};
        const double roses = _stock("v1001");
        const QJsonObject first = _post(id, "/return", body);
        const QJsonObject second = _post(id, "/return", body);
        // The repeat is answered like the first request, not with an error, so a client that lost
        // the first answer can carry on.
        QCOMPARE(second, first);
        // Both requests did reach the server, so it is the server that recognises the repeat, not
        // the client that holds it back.
        QCOMPARE(_app->server().log("POST", "/sales/" + id + "/return").size(), 2);
        QCOMPARE(_sale(id).value("returns").toArray().size(), 1);
        // The stock rises by 2, not by 4: the repeat puts nothing back a second time.
        QCOMPARE(_stock("v1001"), roses + 2);
        // A return without a client id is a return of its own.
        QJsonObject other = body;
        // Another 2 roses make 4 of the 5 sold, so this return still fits and is not refused for
        // its quantity.
        other.remove("clientId");
        _post(id, "/return", other);
        QCOMPARE(_sale(id).value("returns").toArray().size(), 2);
    }

    // The suites start without sales; the server's own process puts the demo shop's history in
    // front of them: a cash sale of two lines, a partly returned card sale, a returned sale and a
    // bouquet sold with its stems, paid with more cash than its total.
    void demoSales() {
        const QJsonObject mine = _sell();
        QCOMPARE(_rows().size(), 1);
        // Called twice on purpose: the count of 5 below, one sale from _sell() and four of the
        // demo, holds only if the second call adds nothing.
        _app->server().withData([](dev::DevServer& s) { dev::useDemoSales(s, "org1"); });
        _app->server().withData([](dev::DevServer& s) { dev::useDemoSales(s, "org1"); });
        const QJsonArray rows = _rows();
        QCOMPARE(rows.size(), 5);
        // The sale just made stays ahead of the demo history in the list.
        QCOMPARE(rows.at(0).toObject().value("id"), mine.value("id"));
        QCOMPARE(rows.at(1).toObject().value("id").toString(), QStringLiteral("sale-d4"));
        const QJsonObject returned = _sale("sale-d3"), bouquet = _sale("sale-d4");
        QCOMPARE(returned.value("status").toString(), QStringLiteral("returned"));
        // The app's own reader is run on the server's record, which checks that the two agree on
        // its shape.
        QVERIFY(returnableLines(returned).isEmpty());
        const QJsonObject stems = bouquet.value("items").toArray().first().toObject();
        QCOMPARE(stems.value("product").toObject().value("productType").toString(), QStringLiteral("composite"));
        QCOMPARE(stems.value("composition").toArray().size(), 2);
        const QJsonObject paid = bouquet.value("payments").toArray().first().toObject();
        QVERIFY(paid.value("tenderedAmount").toDouble() > bouquet.value("total").toDouble());
        const QJsonObject cash = _sale("sale-d1"), partial = _sale("sale-d2");
        QCOMPARE(cash.value("status").toString(), QStringLiteral("completed"));
        QCOMPARE(cash.value("items").toArray().size(), 2);
        QCOMPARE(cash.value("payments").toArray().first().toObject().value("paymentMethodId").toString(),
                 QStringLiteral("pm1"));
        QCOMPARE(returnableLines(cash).size(), 2);
        QCOMPARE(partial.value("status").toString(), QStringLiteral("partial_return"));
        const QList<ReturnableLine> left = returnableLines(partial);
        // Both lines still have pieces left, while the returnedLines() check below finds only one
        // with anything returned.
        QCOMPARE(left.size(), 2);
        QCOMPARE(left.first().max(), 8);
        QCOMPARE(returnedLines(partial).size(), 1);
        // The demo's sales return like any other.
        const QJsonObject back =
            _post("sale-d1", "/return",
                  QJsonObject{{"clientId", newClientId()},
                              {"items", QJsonArray{QJsonObject{{"orderItemId", "si-d2"}, {"quantity", 3}}}}});
        // One of the two lines went back, so the sale, completed until now, becomes a partial
        // return and not a returned one.
        QCOMPARE(back.value("status").toString(), QStringLiteral("partial_return"));
    }

private:
    // Roses 5 × 12 000 and tulips 3 × 9 000 at Chilonzor, as the till sends them.
    QJsonObject _sell() {
        // The payment must match the lines: 5 × 12000 + 3 × 9000 = 87000. The rows of refusals()
        // also count on these quantities and on the order of the lines.
        const QJsonObject body{
            {"clientId", newClientId()},
            {"locationId", "loc1"},
            {"items", QJsonArray{QJsonObject{{"variantId", "v1001"}, {"quantity", 5}, {"unitPrice", 12000}},
                                 QJsonObject{{"variantId", "v1017"}, {"quantity", 3}, {"unitPrice", 9000}}}},
            {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 87000}}}}};
        return await(Api::instance().post("/sales", body, false)).toObject();
    }
    // Line ids are given out by the server, so they are read from its answer by position. A
    // position past the end gives an empty text, not a crash.
    static QString _line(const QJsonObject& sale, int i) {
        return sale.value("items").toArray().at(i).toObject().value("id").toString();
    }
    // A refused request leaves await() as an ApiException. Only refusals() catches it; in the
    // other tests a refusal is a failure.
    QJsonObject _post(const QString& id, const QString& tail, const QJsonObject& body) {
        return await(Api::instance().post("/sales/" + id + tail, body, false)).toObject();
    }
    QJsonObject _sale(const QString& id) {
        return await(Api::instance().get("/sales/" + id, {}, false)).toObject();
    }
    QJsonArray _rows() {
        return await(Api::instance().get("/sales", {}, false)).toObject().value("data").toArray();
    }
    // Reads the stock at loc1, the location _sell() sells from; a change at another location would
    // not show here.
    double _stock(const QString& variantId) {
        return _app->server().withData(
            [&](dev::DevServer& s) { return dev::stockOf(s, "org1", variantId, "loc1"); });
    }

    std::unique_ptr<AppFixture> _app;
};

QTEST_MAIN(TestSaleRoutes)
#include "tst_saleroutes.moc"
