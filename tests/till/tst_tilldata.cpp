// The till's figures against the development server: reservations, bouquet usage, the loyalty
// programme and gone variants, the "till_data" document and the loyalty cap.
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Disk.h"
#include "core/Session.h"
#include "core/Store.h"
#include "shell/ShopSwitcher.h"
#include "trade/TillData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

const QString _doc = QStringLiteral("till_data");
// The routes that one refresh() reads; tests loop over them to script or count the requests.
const QStringList _reads{"/inventory/reserved", "/composites/flower-usage", "/loyalty/program"};

// Text that is not a JSON object gives an empty object, not an error, so a typo in a literal shows
// only in the comparison that uses it.
QJsonObject _parsed(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

} // namespace

// Most tests drive the TillData singleton through refresh(), load() or validate() and then check
// three places: the figures in memory, the "till_data" document and the number of changed signals.
// The server's log shows which requests were really sent.
class TestTillData : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _reset();
        await(Session::instance().signIn(_app->signIn()));
        // A ready bouquet of two copies: 7 roses and 1 gypsophila each.
        _app->server().withData([](dev::DevServer& s) {
            // Usage is stock times quantity: 2 × 7 = 14 of v1001 and 2 × 1 = 2 of v1028. The
            // figures expected below rest on this.
            s.insert("org1", "composites",
                     _parsed(R"({"id": "cmp1", "variantId": "cmv1", "status": "available", "stock": 2,
                                 "components": [{"variantId": "v1001", "quantity": 7},
                                                {"variantId": "v1028", "quantity": 1}]})"));
            return 0;
        });
    }
    void cleanup() {
        _reset();
        _app.reset();
    }

    void refreshReadsEverythingAndWritesTheFile() {
        TillData& data = TillData::instance();
        QSignalSpy spy(&data, &Notifier::changed);
        await(data.refresh());
        // Three reads are answered, but listeners are told once, after the whole refresh.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(_app->server().log("GET", "/inventory/reserved").first().query.value("locationId"),
                 QStringLiteral("loc1"));
        QCOMPARE(data.reservedOf("v1001"), 25.0); // two open orders at loc1
        QCOMPARE(data.reservedOf("v1017"), 0.0);  // reserved at loc2 only
        QCOMPARE(data.byVariant().value("v1001"), 14.0);
        // The same usage counted per product: p117 gets the 2 of v1028, and p101 the 14 of v1001.
        QCOMPARE(data.byProduct().value("p117"), 2.0);
        QVERIFY(data.loyalty());
        QCOMPARE(data.loyalty()->value("minRedeem").toDouble(), 1000.0);

        const QJsonObject file = Disk::readNow(_doc).toObject();
        // Variants without a reservation at this location have no entry, so v1017 is missing here
        // while reservedOf() answers 0 for it.
        QCOMPARE(file.value("reserved").toObject(), _parsed(R"({"v1001": 25, "v1028": 2})"));
        QCOMPARE(file.value("byVariant").toObject(), _parsed(R"({"v1001": 14, "v1028": 2})"));
        QCOMPARE(file.value("byProduct").toObject(), _parsed(R"({"p101": 14, "p117": 2})"));
        QCOMPARE(file.value("loyalty").toObject(), *data.loyalty());
    }

    // The 30-second poll mostly brings the same answers: nothing is applied again, written or
    // told, so that the till does not redraw its catalog for nothing.
    void sameAnswersChangeNothing() {
        TillData& data = TillData::instance();
        await(data.refresh());
        // Makes sure the first refresh really brought answers; two failed ones would also look
        // unchanged.
        QVERIFY(data.loyalty());
        const QJsonObject marker{{"marker", true}};
        // The document is replaced behind TillData's back, so any write by the second refresh
        // would wipe out the marker.
        Disk::writeNow(_doc, marker);
        QSignalSpy spy(&data, &Notifier::changed);
        await(data.refresh());
        QCOMPARE(spy.size(), 0);
        QCOMPARE(Disk::readNow(_doc).toObject(), marker);
        QCOMPARE(data.reservedOf("v1001"), 25.0);
    }

    void refreshesInFlightShareOneSetOfRequests() {
        for (const QString& route : _reads)
            _app->server().script("GET", route, dev::Script{dev::Script::Action::Delay, 200, {}, 50, 1});
        // A QCoro task starts when it is called, not when it is awaited, so the second refresh
        // begins while the delayed answers of the first are outstanding. It has to join the first,
        // which leaves one request per route in the log.
        QCoro::Task<> first = TillData::instance().refresh();
        QCoro::Task<> second = TillData::instance().refresh();
        await(std::move(first));
        await(std::move(second));
        for (const QString& route : _reads) QCOMPARE(_app->server().log("GET", route).size(), 1);
    }

    // With no answer at all there is nothing to apply: no signal, and no document full of empty
    // figures that a later start would load.
    void nothingWrittenWhenEveryReadFails() {
        for (const QString& route : _reads)
            _app->server().script("GET", route, dev::Script{dev::Script::Action::Answer, 500, {}, 0, -1});
        QSignalSpy spy(&TillData::instance(), &Notifier::changed);
        await(TillData::instance().refresh());
        QCOMPARE(spy.size(), 0);
        QVERIFY(!Disk::exists(_doc));
    }

    void failedLoyaltyKeepsWhatWasKnown() {
        const QJsonObject known = _parsed(R"({"isActive": true, "redeemRate": 2})");
        Disk::writeNow(_doc, QJsonObject{{"reserved", _parsed(R"({"old": 1})")}, {"loyalty", known}});
        // Loading first puts the saved programme into memory, which is the state the failed read
        // must leave untouched.
        await(TillData::instance().load());
        _app->server().script("GET", "/loyalty/program", dev::Script{dev::Script::Action::Answer, 500, {}, 0, -1});
        QSignalSpy spy(&TillData::instance(), &Notifier::changed);
        await(TillData::instance().refresh());
        QCOMPARE(spy.size(), 1);
        // A read that succeeds replaces its figures as a whole, so "old" is gone, while the failed
        // one keeps its previous value in memory and in the file.
        QCOMPARE(TillData::instance().reserved(), (TillData::Figures{{"v1001", 25}, {"v1028", 2}}));
        QCOMPARE(*TillData::instance().loyalty(), known);
        QCOMPARE(Disk::readNow(_doc).toObject().value("loyalty").toObject(), known);
    }

    void loadReadsTheFileOnce() {
        // Odd values do not spoil the load: "3" is read as 3, "x" and true become 0, an array in
        // place of an object gives no figures, and a programme that is not an object counts as
        // none.
        Disk::writeNow(_doc, _parsed(R"({"reserved": {"a": "3", "b": "x", "c": 2, "d": true}, "byProduct": [1],
                                        "byVariant": {"v": 1.5}, "loyalty": "none"})"));
        QSignalSpy spy(&TillData::instance(), &Notifier::changed);
        await(TillData::instance().load());
        await(TillData::instance().load());
        // The second load() neither reads nor tells again, and the clear hook below is registered
        // once as well.
        QCOMPARE(spy.size(), 1);
        const TillData& data = TillData::instance();
        QCOMPARE(data.reserved(), (TillData::Figures{{"a", 3}, {"b", 0}, {"c", 2}, {"d", 0}}));
        QVERIFY(data.byProduct().isEmpty());
        QCOMPARE(data.byVariant().value("v"), 1.5);
        QVERIFY(!data.loyalty());
        QCOMPARE(Store::instance().clearHookCount(), 1);
    }

    void leavingTheShopForgetsEverything() {
        await(TillData::instance().refresh());
        // Gives the set of gone variants an entry, so that finding it empty after the clear proves
        // something.
        await(TillData::instance().validate({"gone"}));
        QVERIFY(Disk::exists(_doc));
        QSignalSpy spy(&TillData::instance(), &Notifier::changed);
        await(Store::instance().clearCatalog());
        const TillData& data = TillData::instance();
        QVERIFY(data.reserved().isEmpty() && data.byProduct().isEmpty() && data.byVariant().isEmpty());
        QVERIFY(!data.loyalty());
        QVERIFY(data.deadVariants().isEmpty());
        QVERIFY(!Disk::exists(_doc));
        // Leaving clears the figures without a signal, and the data still counts as loaded.
        QCOMPARE(spy.size(), 0);
        QVERIFY(data.loaded());
    }

    void answersOfAShopLeftMeanwhileAreDropped() {
        _app->server().script("GET", "/inventory/reserved", dev::Script{dev::Script::Action::Delay, 200, {}, 100, 1});
        await(TillData::instance().load());
        QCoro::Task<> refresh = TillData::instance().refresh();
        // The shop is left only after the request has reached the server, so its answer comes in
        // for a shop that is no longer open.
        QVERIFY(AppFixture::settle([this] { return !_app->server().log("GET", "/inventory/reserved").isEmpty(); }));
        await(Store::instance().clearCatalog());
        await(std::move(refresh));
        // Awaiting the old refresh has let the late answer arrive; it must fill neither the
        // figures nor the file deleted by the clear.
        QVERIFY(TillData::instance().reserved().isEmpty());
        QVERIFY(!Disk::exists(_doc));
    }

    void theNextShopDoesNotJoinARefreshOfTheLastOne() {
        // The delay is long enough to keep the old refresh busy during the switch and the new
        // shop's own refresh.
        _app->server().script("GET", "/inventory/reserved", dev::Script{dev::Script::Action::Delay, 200, {}, 300, 1});
        await(TillData::instance().load());
        QCoro::Task<> old = TillData::instance().refresh();
        QVERIFY(AppFixture::settle([this] { return !_app->server().log("GET", "/inventory/reserved").isEmpty(); }));
        // An empty string means that the switch succeeded; otherwise the comparison prints the
        // text that came back.
        QCOMPARE(await(switchShop("org2")), QString());
        await(TillData::instance().refresh());
        // A read of its own, with its own token, while the last shop's is still on its way.
        const auto loyalty = _app->server().log("GET", "/loyalty/program");
        QCOMPARE(loyalty.size(), 1);
        QCOMPARE(loyalty.first().headers.value("authorization"), ("Bearer " + Api::instance().token()).toUtf8());
        // The old refresh is awaited before the test ends, and its late reservations must not
        // appear among the figures of org2.
        await(std::move(old));
        QVERIFY(TillData::instance().reserved().isEmpty());
    }

    void withoutTokenNothingIsAsked() {
        Api::instance().setToken({});
        await(TillData::instance().refresh());
        await(TillData::instance().validate({"v1001"}));
        // The whole log is checked, not single routes, so neither call may send anything.
        QVERIFY(_app->server().log().isEmpty());
    }

    void validateNotifiesOnlyOnAChange() {
        _app->server().withData([](dev::DevServer& s) {
            QJsonArray products = s.collection("org1", "products");
            // Marking p102 inactive makes v1005 a variant that exists but can no longer be sold,
            // next to "gone", which the server does not know.
            QJsonObject p = products.at(1).toObject(); // p102: v1005, v1006
            p.insert("isActive", false);
            s.put("org1", "products", p);
            return 0;
        });
        TillData& data = TillData::instance();
        QSignalSpy spy(&data, &Notifier::changed);
        await(data.validate({"v1001", "gone", "v1005", "gone"}));
        QCOMPARE(spy.size(), 1);
        // Both kinds count as dead, while v1001 does not. The request named "gone" once, although
        // it was passed twice, and kept the order of first appearance.
        QCOMPARE(data.deadVariants(), (QSet<QString>{"gone", "v1005"}));
        const auto posts = _app->server().log("POST", "/products/validate-variants");
        QCOMPARE(QJsonDocument::fromJson(posts.first().body).object(),
                 _parsed(R"({"variantIds": ["v1001", "gone", "v1005"]})"));

        await(data.validate({"v1005", "gone"})); // the same set in another order
        // Results are compared as sets, so the changed order is no change and the count stays at
        // 1.
        QCOMPARE(spy.size(), 1);

        _app->server().script("POST", "/products/validate-variants",
                              dev::Script{dev::Script::Action::Answer, 503, {}, 0, 1});
        // A failed check says nothing about the variants, so the two known ones stay and nobody is
        // told.
        await(data.validate({"v1001"}));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(data.deadVariants().size(), 2);

        // An empty list empties the set, which is a change the first time and none the second.
        await(data.validate({}));
        QCOMPARE(spy.size(), 2);
        QVERIFY(data.deadVariants().isEmpty());
        await(data.validate({}));
        QCOMPARE(spy.size(), 2);
    }

    void loyaltyCap_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("cap");
        const QString base = R"({"isActive": true, "redeemRate": 10, "maxRedeemPercent": 50, "minRedeem": %1})";
        // 50 percent of 1000 points is 500, worth 5000 at rate 10; the total of 3000 is less and
        // becomes the cap.
        QTest::newRow("example") << base.arg(100) << 1000.0 << 3000.0 << 3000.0;
        // The total allows 3000 / 10 = 300 points, fewer than the 400 required, so nothing can be
        // redeemed although the balance would suffice.
        QTest::newRow("below the minimum") << base.arg(400) << 1000.0 << 3000.0 << 0.0;
        QTest::newRow("total smaller") << base.arg(100) << 1000.0 << 1234.0 << 1234.0;
        // 999 / 10 = 99.9 points, just under the minimum of 100.
        QTest::newRow("total too small for the minimum") << base.arg(100) << 1000.0 << 999.0 << 0.0;
        QTest::newRow("no balance") << base.arg(0) << 0.0 << 3000.0 << 0.0;
        QTest::newRow("no total") << base.arg(0) << 1000.0 << 0.0 << 0.0;
        QTest::newRow("inactive") << R"({"isActive": false, "redeemRate": 10, "maxRedeemPercent": 50})" << 1000.0
                                  << 3000.0 << 0.0;
        // Only a real boolean switches the programme on, unlike the numbers below, which may come
        // as text.
        QTest::newRow("active as text") << R"({"isActive": "true", "redeemRate": 10, "maxRedeemPercent": 50})"
                                        << 1000.0 << 3000.0 << 0.0;
        QTest::newRow("no programme") << "null" << 1000.0 << 3000.0 << 0.0;
        // 999 points at 0.5 are 499.5, rounded down to 499.
        QTest::newRow("texts, fractional rate")
            << R"({"isActive": true, "redeemRate": "0.5", "maxRedeemPercent": "100", "minRedeem": "10"})" << 999.0
            << 5000.0 << 499.0;
        // A missing percentage counts as 0, not as no limit.
        QTest::newRow("no percent") << R"({"isActive": true, "redeemRate": 10})" << 1000.0 << 3000.0 << 0.0;
        QTest::newRow("zero rate") << R"({"isActive": true, "redeemRate": 0, "maxRedeemPercent": 50})" << 1000.0
                                   << 3000.0 << 0.0;
    }
    void loyaltyCap() {
        QFETCH(QString, program);
        QFETCH(double, balance);
        QFETCH(double, total);
        QFETCH(double, cap);
        // The array around the text lets the "null" row through as well: QJsonDocument holds an
        // object or an array at the top level, not a bare null.
        const QJsonValue loyalty = QJsonDocument::fromJson("[" + program.toUtf8() + "]").array().first();
        // The programme goes in through the saved document, so the cap is worked out from loaded
        // data without asking the server.
        Disk::writeNow(_doc, QJsonObject{{"loyalty", loyalty}});
        await(TillData::instance().load());
        QCOMPARE(TillData::instance().loyaltyCap(balance, total), cap);
    }

    void periodicRefreshWhileOpen() {
        TillData& data = TillData::instance();
        data.startRefreshing();
        QVERIFY(data.refreshing());
        // One logged request is enough to show that the polling has begun; the test does not sit
        // through a full interval.
        QVERIFY(AppFixture::settle([this] { return !_app->server().log("GET", "/loyalty/program").isEmpty(); }));
        data.stopRefreshing();
        // refreshing() tells whether polling is on, so it turns false at once, even if the read
        // just logged has no answer yet.
        QVERIFY(!data.refreshing());
    }

private:
    // These singletons outlive a test, so init() and cleanup() both reset them; otherwise figures,
    // hooks or a token would leak into the next one.
    static void _reset() {
        TillData::resetForTests();
        Store::resetForTests();
        Session::resetForTests();
    }

    std::unique_ptr<AppFixture> _app;
};

QTEST_GUILESS_MAIN(TestTillData)
#include "tst_tilldata.moc"
