// The development server's stock module as the stock screens use it: rows per variant and
// location, search, the low-stock rule and pages; the summary; adjustments and thresholds with
// their movements; the movement list newest first; the write-off correction; transfers refused
// whole on short stock or an unknown location.
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Session.h"
#include "routes/StoreRoutes.h"

#include <QJsonArray>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// For requests that should succeed: an ApiException is not caught here and reaches the test. An
// answer that is not a JSON object comes back as an empty one.
QJsonObject _get(const QString& path, const QJsonObject& query) {
    return await(Api::instance().get(path, query, false)).toObject();
}

// Turns a refusal into its status, so that it can be compared like a value. Any success gives 200,
// whatever code the server sent, which is why transfers() catches the exception itself.
int _status(QCoro::Task<QJsonValue> task) {
    try {
        // A QCoro task can be moved but not copied.
        await(std::move(task));
    } catch (const ApiException& e) {
        return e.status();
    }
    return 200;
}

// Returns the first row of the variant, so the array should cover one location: a variant has a
// separate row in each. An empty object means that there is no such row.
QJsonObject _rowOf(const QJsonArray& rows, const QString& variantId) {
    for (const QJsonValue& v : rows)
        if (v.toObject().value("variantId").toString() == variantId) return v.toObject();
    return {};
}

} // namespace

// Requests go through Api::instance(), and their effect is checked by further requests or by
// reading the server's data directly with withData. Every test function and every data row starts
// from a new AppFixture. This is why fixed numbers, such as 50 of v1001 at loc1 and 12 at loc2,
// hold at the start of each case, whatever another case has written.
class TestStockRoutes : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _app->signIn();
    }
    void cleanup() { _app.reset(); }

    void rowsPerLocation() {
        // The high limit puts all rows on one page. The total can then be compared with the number
        // of rows, and a variant that is not found has no row at all, not one on a later page.
        const QJsonObject loc1 = _get("/inventory", {{"locationId", "loc1"}, {"page", 1}, {"limit", 1000}});
        const QJsonObject loc2 = _get("/inventory", {{"locationId", "loc2"}, {"page", 1}, {"limit", 1000}});
        const QJsonObject rose = _rowOf(loc1.value("data").toArray(), "v1001");
        QCOMPARE(rose.value("locationId").toString(), QStringLiteral("loc1"));
        QCOMPARE(rose.value("quantity").toDouble(), 50.0);
        QCOMPARE(rose.value("reserved").toDouble(), 25.0);       // the open orders' reservations
        QCOMPARE(rose.value("lowStockThreshold").toDouble(), 20.0); // from the demo thresholds
        QCOMPARE(rose.value("variant").toObject().value("product").toObject().value("name").toString(),
                 QStringLiteral("Роза Red Naomi"));
        QCOMPARE(_rowOf(loc2.value("data").toArray(), "v1001").value("quantity").toDouble(), 12.0);
        QVERIFY(_rowOf(loc1.value("data").toArray(), "v1059").isEmpty()); // a service keeps no stock
        QCOMPARE(qsizetype(loc1.value("total").toInt()), loc1.value("data").toArray().size());
    }

    void searchLowAndPages_data() {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<int>("count");
        // Lower-case text finds upper-case SKUs such as RS-RN-01, and a part of the code is
        // enough.
        QTest::newRow("by SKU") << QJsonObject{{"search", "rs-rn-0"}} << 4;
        QTest::newRow("by barcode") << QJsonObject{{"search", "4780123000014"}} << 1;
        // Threshold rows at or below their threshold, and rows with nothing left.
        QTest::newRow("low at loc1") << QJsonObject{{"lowStock", "true"}} << 2;
        // The first page takes 30 of the 54 rows at loc1, which leaves 24.
        QTest::newRow("the second page of 30") << QJsonObject{{"page", 2}, {"limit", 30}} << 24;
    }
    void searchLowAndPages() {
        QFETCH(QJsonObject, query);
        QFETCH(int, count);
        query.insert("locationId", "loc1");
        QCOMPARE(_get("/inventory", query).value("data").toArray().size(), count);
    }

    void summaryOfALocation() {
        const QJsonObject s = _get("/inventory/summary", {{"locationId", "loc2"}});
        double units = 0;
        double retail = 0;
        // No limit is given, so the sums below match only if this answer holds every row with
        // stock. The loop runs over an array returned by value, which lives until the loop ends.
        for (const QJsonValue& v : _get("/inventory", {{"locationId", "loc2"}}).value("data").toArray()) {
            const QJsonObject row = v.toObject();
            const double q = row.value("quantity").toDouble();
            // Rows at or below zero add nothing and take nothing away: quantities of 12 and -3
            // make 12 units.
            if (q <= 0) continue;
            units += q;
            const QString variant = row.value("variantId").toString();
            // The price comes from the server's own variant data. The result of findVariant is
            // dereferenced unchecked, so each listed row must belong to a variant of org1.
            retail += q * _app->server().withData([&](dev::DevServer& d) {
                return dev::variantAt(d, "org1", *dev::findVariant(d, "org1", variant)).value("price").toDouble();
            });
        }
        // Without this check an empty list would compare 0 with 0 and pass.
        QVERIFY(units > 0);
        QCOMPARE(s.value("totalUnits").toDouble(), units);
        QCOMPARE(s.value("totalValueRetail").toDouble(), retail);
    }

    void adjustmentsRecordMovements_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("after");
        QTest::addColumn<QString>("type");
        // Each row starts from 50. In add mode the quantity is a difference, so 5 gives 55 and -3
        // gives 47, and the negative one is recorded as a write_off. In set mode it is the new
        // stock itself, and going from 50 down to 2.5 still counts as an adjustment.
        QTest::newRow("add 5") << "add" << 5.0 << 55.0 << "adjustment";
        QTest::newRow("write off 3") << "add" << -3.0 << 47.0 << "write_off";
        QTest::newRow("set 2.5") << "set" << 2.5 << 2.5 << "adjustment";
    }
    void adjustmentsRecordMovements() {
        QFETCH(QString, mode);
        QFETCH(double, quantity);
        QFETCH(double, after);
        QFETCH(QString, type);
        const QJsonObject item{{"variantId", "v1001"}, {"locationId", "loc1"}, {"quantity", quantity},
                               {"mode", mode}, {"notes", "count"}};
        await(Api::instance().patch("/inventory", QJsonObject{{"items", QJsonArray{item}}}));
        QCOMPARE(_app->server().withData([](dev::DevServer& s) { return dev::stockOf(s, "org1", "v1001", "loc1"); }), after);
        // The list is newest first, so a page of one holds the movement that was just recorded.
        const QJsonObject newest =
            _get("/inventory/movements", {{"variantId", "v1001"}, {"page", 1}, {"limit", 1}}).value("data").toArray().first().toObject();
        QCOMPARE(newest.value("type").toString(), type);
        QCOMPARE(newest.value("quantityBefore").toDouble(), 50.0);
        QCOMPARE(newest.value("quantityAfter").toDouble(), after);
        QCOMPARE(newest.value("notes").toString(), QStringLiteral("count"));
        // The request named the location only by id; the movement carries it as an object with its
        // name.
        QCOMPARE(newest.value("location").toObject().value("name").toString(), QStringLiteral("Chilonzor"));
    }

    void thresholds() {
        const QString id = _rowOf(_get("/inventory", {{"locationId", "loc2"}}).value("data").toArray(), "v1002").value("id").toString();
        // A threshold must be a whole number of at least 0, so 2.5 and -1 are refused with 422. An
        // unknown row id gives 404.
        QCOMPARE(_status(Api::instance().patch("/inventory/" + id, {{"lowStockThreshold", 2.5}})), 422);
        QCOMPARE(_status(Api::instance().patch("/inventory/" + id, {{"lowStockThreshold", -1}})), 422);
        QCOMPARE(_status(Api::instance().patch("/inventory/nope", {{"lowStockThreshold", 1}})), 404);
        await(Api::instance().patch("/inventory/" + id, {{"lowStockThreshold", 7}}));
        QCOMPARE(_rowOf(_get("/inventory", {{"locationId", "loc2"}}).value("data").toArray(), "v1002")
                     .value("lowStockThreshold").toDouble(), 7.0);
    }

    void movementsNewestFirstByTypeAndPage() {
        const QJsonArray all = _get("/inventory/movements", {{"locationId", "loc1"}, {"page", 1}, {"limit", 40}}).value("data").toArray();
        QVERIFY(all.size() >= 3);
        // The times are compared as strings, which follows their order in time as long as they
        // share one format and zone. Equal times are allowed.
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY(all.at(i - 1).toObject().value("createdAt").toString() >= all.at(i).toObject().value("createdAt").toString());
        const QJsonArray offs = _get("/inventory/movements", {{"locationId", "loc1"}, {"type", "write_off"}, {"page", 1}, {"limit", 40}}).value("data").toArray();
        // The loop below would pass on an empty list without checking anything.
        QVERIFY(!offs.isEmpty());
        for (const QJsonValue& v : offs) QCOMPARE(v.toObject().value("type").toString(), QStringLiteral("write_off"));
        QCOMPARE(_get("/inventory/movements", {{"locationId", "loc1"}, {"page", 1}, {"limit", 2}}).value("data").toArray().size(), 2);
    }

    // The demo write-off of 4 at loc2 (stock 5 after it): corrected to 1, then restored.
    void writeoffCorrectedAndRestored() {
        // Reads the stock anew on each call, so the same lambda serves before and after every
        // correction.
        auto stock = [this] {
            return _app->server().withData([](dev::DevServer& s) { return dev::stockOf(s, "org1", "v1018", "loc2"); });
        };
        QCOMPARE(stock(), 5.0);
        // A fraction is refused, and so is another movement, mv2, even with a whole quantity.
        // Neither may touch the stock, since the sum below starts from 5.
        QCOMPARE(_status(Api::instance().patch("/inventory/movements/mv-s1/writeoff", {{"quantity", 1.5}})), 422);
        QCOMPARE(_status(Api::instance().patch("/inventory/movements/mv2/writeoff", {{"quantity", 1}})), 422);
        // The new quantity replaces the 4 written off. Correcting it to 1 gives 3 back, 5 + 3 = 8,
        // and correcting it to 0 gives back the last one, 8 + 1 = 9.
        await(Api::instance().patch("/inventory/movements/mv-s1/writeoff", {{"quantity", 1}}));
        QCOMPARE(stock(), 8.0);
        await(Api::instance().patch("/inventory/movements/mv-s1/writeoff", {{"quantity", 0}}));
        QCOMPARE(stock(), 9.0);
        const QJsonArray offs = _get("/inventory/movements", {{"variantId", "v1018"}, {"type", "write_off"}}).value("data").toArray();
        // A write-off corrected to 0 stays in the list with quantity 0.
        QCOMPARE(offs.first().toObject().value("quantity").toDouble(), 0.0);
    }

    void transfers_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        const QJsonArray two{QJsonObject{{"variantId", "v1001"}, {"quantity", 2}}};
        QTest::newRow("moved") << QJsonObject{{"fromLocationId", "loc1"}, {"toLocationId", "loc2"}, {"items", two}, {"notes", "shelf"}} << 201;
        // loc2 holds 12, so 13 is one too many.
        QTest::newRow("short stock") << QJsonObject{{"fromLocationId", "loc2"}, {"toLocationId", "loc1"},
                                                    {"items", QJsonArray{QJsonObject{{"variantId", "v1001"}, {"quantity", 13}}}}} << 422;
        QTest::newRow("unknown location") << QJsonObject{{"fromLocationId", "loc1"}, {"toLocationId", "loc9"}, {"items", two}} << 422;
    }
    void transfers() {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        // Stands for success when nothing is thrown; the code of a successful answer is not read.
        int got = 201;
        try {
            await(Api::instance().post("/inventory/transfer", body));
        } catch (const ApiException& e) {
            got = e.status();
            QVERIFY(!e.message().isEmpty()); // the service's own message
        }
        QCOMPARE(got, status);
        const auto at = [this](const char* loc) {
            return _app->server().withData([loc](dev::DevServer& s) { return dev::stockOf(s, "org1", "v1001", loc); });
        };
        // A transfer of 2 makes 50 and 12 into 48 and 14. After a refusal both must be unchanged,
        // so stock taken from loc1 before the unknown target was noticed would show here.
        QCOMPARE(at("loc1"), status == 201 ? 48.0 : 50.0);
        QCOMPARE(at("loc2"), status == 201 ? 14.0 : 12.0);
    }

private:
    std::unique_ptr<AppFixture> _app;
};

// No widgets are used, so a core application with its event loop is enough for the awaited
// requests.
QTEST_GUILESS_MAIN(TestStockRoutes)
#include "tst_stock_routes.moc"
