// The development server's stocktakes as the stocktake screens use them: the list with its
// counts and posted totals, creation by fill mode, counting and its refusals, scanning by barcode
// or SKU (+1, a new line, an unknown code), blind documents for a manager, the owner-only
// switches, and posting, which books stock with movements and then refuses a second post.
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "routes/StoreRoutes.h"

#include <QJsonArray>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// A refused request leaves here as an ApiException, so a test that expects a refusal goes through
// _refusal instead. An answer that is not an object becomes an empty one.
QJsonObject _get(const QString& path, const QJsonObject& query = {}) {
    return await(Api::instance().get(path, query, false)).toObject();
}

QJsonValue _post(const QString& path, const QJsonObject& body) {
    return await(Api::instance().post(path, body, false));
}

// Runs the call and turns an ApiException into its status and message. A call that succeeds gives
// 200 whatever the service answered, so a test expecting 422 fails when the request is accepted.
// Other exceptions pass through.
std::pair<int, QString> _refusal(QCoro::Task<QJsonValue> task) {
    try {
        await(std::move(task));
    } catch (const ApiException& e) {
        return {e.status(), e.message()};
    }
    return {200, {}};
}

// Gives an empty object when the variant has no line. A value read from that is undefined, not
// null, so an isNull() check on a missing line fails rather than passes.
QJsonObject _lineOf(const QJsonObject& doc, const QString& variantId) {
    for (const QJsonValue& v : doc.value("items").toArray())
        if (v.toObject().value("variantId").toString() == variantId) return v.toObject();
    return {};
}

} // namespace

// The tests change the server's data, so init() builds a new fixture before each test function and
// each data row. The three rows of createByFill depend on it: each expects its new stocktake to
// get number 3.
class TestStocktakeRoutes : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        // Without an argument this signs in the owner, who may post and switch blind mode;
        // managerOnBlind signs in again as a manager.
        _app->signIn();
    }
    void cleanup() { _app.reset(); }

    void listRows() {
        const QJsonArray items =
            _get("/stocktakes", {{"locationId", "loc1"}, {"limit", 50}}).value("items").toArray();
        QCOMPARE(items.size(), 2);
        const QJsonObject draft = items.at(0).toObject(); // newest first
        const QJsonObject posted = items.at(1).toObject();
        QCOMPARE(draft.value("status").toString(), QString("draft"));
        QCOMPARE(draft.value("itemsCount").toInt(), 8);
        QCOMPARE(draft.value("countedCount").toInt(), 4);
        // A list row carries the counts, here 4 of 8 lines counted, and leaves the lines
        // themselves to the document's own request.
        QVERIFY(!draft.contains("items"));
        QCOMPARE(draft.value("location").toObject().value("name").toString(), QString("Chilonzor"));
        QCOMPARE(posted.value("surplusQty").toDouble(), 3.0);
        QCOMPARE(posted.value("shortageQty").toDouble(), 2.0);
        QVERIFY(_get("/stocktakes", {{"locationId", "loc2"}}).value("items").toArray().isEmpty());
    }

    // zeroStockListed tells "in_stock" from "all": both give lines, but a variant without stock at
    // the location is listed by "all" alone.
    void createByFill_data() {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("zeroStockListed");
        QTest::newRow("in stock") << "in_stock" << true << false;
        QTest::newRow("all") << "all" << true << true;
        QTest::newRow("none") << "none" << false << false;
    }
    void createByFill() {
        QFETCH(QString, fill);
        QFETCH(bool, lines);
        QFETCH(bool, zeroStockListed);
        const QJsonObject doc =
            _post("/stocktakes", {{"locationId", "loc2"}, {"fill", fill}, {"blind", true}}).toObject();
        QCOMPARE(doc.value("status").toString(), QString("draft"));
        // The number is 3 although loc2 lists no stocktake yet, so numbers are not counted per
        // location.
        QCOMPARE(doc.value("number").toInt(), 3);
        QCOMPARE(doc.value("blind").toBool(), true);
        QCOMPARE(doc.value("hideExpected").toBool(), false); // the owner sees the books
        QCOMPARE(!doc.value("items").toArray().isEmpty(), lines);
        // v1002 has nothing at loc2.
        QCOMPARE(!_lineOf(doc, "v1002").isEmpty(), zeroStockListed);
        if (lines) QCOMPARE(_lineOf(doc, "v1001").value("expectedQty").toDouble(), 12.0);
    }

    void countAndRefusals() {
        const QString line = "/stocktakes/st-2/items/stl-d3";
        const QJsonObject got =
            await(Api::instance().patch(line, {{"countedQty", 57.5}, {"reason", "theft"}}, false)).toObject();
        // The books hold 60 of this line, so 57.5 gives -2.5, and at 16000 a piece the value is
        // -40000.
        QCOMPARE(got.value("difference").toDouble(), -2.5);
        QCOMPARE(got.value("differenceValue").toDouble(), -40000.0);
        QCOMPARE(_refusal(Api::instance().patch(line, {{"countedQty", -1}}, false)).first, 422);
        QCOMPARE(_refusal(Api::instance().patch(line, {{"reason", "lost"}}, false)).first, 422);
        // A null count is accepted where -1 is refused: it takes the count back, and the line
        // reads as uncounted again.
        await(Api::instance().patch(line, {{"countedQty", QJsonValue::Null}}, false));
        QVERIFY(_lineOf(_get("/stocktakes/st-2"), "v1005").value("countedQty").isNull());
        // A line of st-1 refuses any count with 409, the same status that a second post and a fill
        // after cancelling get.
        QCOMPARE(_refusal(Api::instance().patch("/stocktakes/st-1/items/stl-p1", {{"countedQty", 1}}, false))
                     .first,
                 409);
    }

    // A scan adds 1 to the count: 50 becomes 51 for v1001, and an uncounted line starts from 0 and
    // becomes 1. The blanks around the last code check that it is trimmed before the lookup.
    void scan_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<double>("counted");
        QTest::newRow("barcode of a counted line") << "4780123000014"
                                                   << "v1001" << 51.0;
        QTest::newRow("sku of an uncounted line") << "RS-AV-01"
                                                  << "v1005" << 1.0;
        QTest::newRow("barcode of a variant not listed yet") << " 4780123000137 "
                                                             << "v1013" << 1.0;
    }
    void scan() {
        QFETCH(QString, code);
        QFETCH(QString, variant);
        QFETCH(double, counted);
        const int before = _get("/stocktakes/st-2").value("items").toArray().size();
        const QJsonObject answer = _post("/stocktakes/st-2/scan", {{"code", code}}).toObject();
        const QJsonObject doc = answer.value("doc").toObject();
        QCOMPARE(_lineOf(doc, variant).value("countedQty").toDouble(), counted);
        QCOMPARE(answer.value("line").toObject().value("variantId").toString(), variant);
        // v1013 had no line in st-2, so its scan adds one; the other two codes must reuse the line
        // they find.
        QCOMPARE(doc.value("items").toArray().size(), before + (variant == "v1013" ? 1 : 0));
    }

    void unknownCode() {
        const auto [status, message] =
            _refusal(Api::instance().post("/stocktakes/st-2/scan", {{"code", "000"}}, false));
        QCOMPARE(status, 404);
        // The message names the code, so the user can see which scan failed.
        QVERIFY(message.contains("000"));
    }

    // A manager counts a blind document without the books; blind mode and posting are refused.
    void managerOnBlind() {
        // Blind mode is switched on while the owner is still signed in, since the manager is
        // refused that switch with 403.
        await(Api::instance().patch("/stocktakes/st-2", {{"blind", true}}, false));
        _app->signIn("manager@kestrova.app");
        const QJsonObject doc = _get("/stocktakes/st-2");
        QCOMPARE(doc.value("hideExpected").toBool(), true);
        const QJsonObject rose = _lineOf(doc, "v1002");
        // The hidden figures stay in the line as null. A key left out would read as undefined and
        // fail these checks, while the manager's own count of 78 remains visible.
        QVERIFY(rose.value("expectedQty").isNull());
        QVERIFY(rose.value("difference").isNull());
        QVERIFY(rose.value("differenceValue").isNull());
        QCOMPARE(rose.value("countedQty").toDouble(), 78.0);
        QCOMPARE(_refusal(Api::instance().patch("/stocktakes/st-2", {{"blind", false}}, false)).first, 403);
        QCOMPARE(
            _refusal(Api::instance().post("/stocktakes/st-2/post", {{"zeroUncounted", false}}, false)).first,
            403);
        // There is no comparison here: a refusal would throw out of await and fail the test.
        await(Api::instance().patch("/stocktakes/st-2/items/stl-d3", {{"countedQty", 3}}, false));
        QVERIFY(
            !_post("/stocktakes/st-2/scan", {{"code", "RS-AV-01"}}).toObject().value("doc").isUndefined());
    }

    void post_data() {
        QTest::addColumn<bool>("zero");
        QTest::addColumn<double>("uncountedAfter");
        QTest::newRow("uncounted kept") << false << 60.0;
        QTest::newRow("uncounted zeroed") << true << 0.0;
    }
    void post() {
        QFETCH(bool, zero);
        QFETCH(double, uncountedAfter);
        // Reads the booked stock from the server's data rather than through a route, so the check
        // does not rest on another answer being right.
        auto stock = [this](const char* variant) {
            return _app->server().withData(
                [&](dev::DevServer& s) { return dev::stockOf(s, "org1", variant, "loc1"); });
        };
        const QJsonObject doc = _post("/stocktakes/st-2/post", {{"zeroUncounted", zero}}).toObject();
        QCOMPARE(doc.value("status").toString(), QString("posted"));
        QCOMPARE(stock("v1002"), 78.0); // counted 2 below the books
        QCOMPARE(stock("v1006"), 61.0);
        QCOMPARE(stock("v1001"), 50.0); // counted as booked
        // v1005 was never counted. Its 60 stay booked unless zeroUncounted is set, which posts it
        // as a count of 0.
        QCOMPARE(stock("v1005"), uncountedAfter);
        const QJsonArray moves =
            _get("/inventory/movements", {{"variantId", "v1002"}, {"locationId", "loc1"}})
                .value("data")
                .toArray();
        QCOMPARE(moves.first().toObject().value("type").toString(), QString("adjustment"));
        // The movement holds the signed change, 78 counted less 80 booked, and not the new stock.
        QCOMPARE(moves.first().toObject().value("quantity").toDouble(), -2.0);
        const QJsonObject row =
            _get("/stocktakes", {{"locationId", "loc1"}}).value("items").toArray().at(0).toObject();
        // Zeroing books the four uncounted lines as shortages too: the 2 missing from v1002 plus
        // 60, 80, 60 and 60 make 262.
        QCOMPARE(row.value("shortageQty").toDouble(), zero ? 2.0 + 60 + 80 + 60 + 60 : 2.0);
        const auto [status, message] =
            _refusal(Api::instance().post("/stocktakes/st-2/post", {{"zeroUncounted", false}}, false));
        QCOMPARE(status, 409);
        QVERIFY(!message.isEmpty());
    }

    // Cancelling closes the document to further changes: a fill that a draft could take is
    // answered with 409.
    void cancel() {
        _post("/stocktakes/st-2/cancel", {});
        QCOMPARE(_get("/stocktakes/st-2").value("status").toString(), QString("cancelled"));
        QCOMPARE(_refusal(Api::instance().post("/stocktakes/st-2/fill", {{"mode", "all"}}, false)).first,
                 409);
    }

private:
    std::unique_ptr<AppFixture> _app;
};

QTEST_MAIN(TestStocktakeRoutes)
#include "tst_stocktake_routes.moc"
