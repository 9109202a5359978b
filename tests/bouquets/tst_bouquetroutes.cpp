// The development server's listing writes: a creation answered with its recipe filled from the
// catalog and the bouquets the stock allows; a change; the refusals; the photos with their size
// limit; the deletion. And its ready bouquets' stems, write-off and refusals.
#include "AppFixture.h"
#include "TestSupport.h"
#include "core/Language.h"

#include "core/Api.h"
#include "routes/StoreRoutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Text that does not parse comes back as an empty object, so a mistyped body would be sent as {}
// and not reported here.
QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// The status of a refused request (200 when it was not refused), and the refusal's message.
int _status(const std::function<void()>& request, QString* message = nullptr) {
    // await rethrows a refusal as ApiException, which carries the status and the message. Anything
    // else thrown passes through and fails the case. The 200 at the end means "not refused",
    // whatever success code the server used.
    try {
        request();
    } catch (const ApiException& e) {
        if (message) *message = e.message();
        return e.status();
    }
    return 200;
}

} // namespace

// Requests go through the real Api client to a development server that lives for one case. Results
// are checked in the answer, by a second request, or straight in the server's data through
// listing(), which does not depend on the routes under test.
class TestBouquetRoutes : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each case and each data row, so every one starts from fresh data:
    // deleting bl3 or filling bl2 with photos in one case cannot disturb another. A failed check
    // here keeps the case from running.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        QVERIFY(!_app->signIn().value("token").toString().isEmpty());
    }
    void cleanup() { _app.reset(); }

    void aCreationIsAnsweredWithItsStemsAndWhatTheStockAllows() {
        // Roses 50 cm: 23; eucalyptus: 9 (nothing at loc2); assembly is a service.
        setStock("v1007", "loc1", 23);
        setStock("v1034", "loc1", 9);
        // With loc2 at zero the expected count comes from loc1's 23 and 9 alone.
        setStock("v1007", "loc2", 0);
        setStock("v1034", "loc2", 0);
        const QJsonObject made = await(Api::instance().post("/bouquet-listings", _json(R"({
            "names": {"ru": " Весна ", "uz": "", "en": "Spring"}, "descriptions": {"ru": "Нежный"},
            "price": 150000, "comparePrice": null, "badge": "new", "showOnStorefront": true,
            "recipe": [{"variantId": "v1007", "quantity": 5}, {"variantId": "v1034", "quantity": 2},
                       {"variantId": "v1061", "quantity": 1}]})"),
                                                            false))
                                     .toObject();
        QVERIFY(made.value("id").toString().startsWith("bl"));
        QCOMPARE(made.value("name").toString(), QString("Весна"));
        // The names were sent as " Весна ", "" and "Spring": the first is trimmed, and the blank
        // one is left out instead of being stored empty.
        QCOMPARE(made.value("names").toObject(), _json(R"({"ru": "Весна", "en": "Spring"})"));
        // The body did not mention isActive, so a new listing starts active.
        QCOMPARE(made.value("isActive"), QJsonValue(true));
        // min(floor(23 / 5), floor(9 / 2)) = 4; the service line does not count.
        QCOMPARE(made.value("availableCount").toDouble(), 4.0);
        // Only variantId and quantity were sent for each line. The order is kept, so index 0 is
        // the rose and index 2 the assembly service.
        const QJsonArray recipe = made.value("recipe").toArray();
        QCOMPARE(recipe.size(), 3);
        const QJsonObject rose = recipe.at(0).toObject();
        QCOMPARE(rose.value("productId").toString(), QString("p103"));
        QCOMPARE(rose.value("productName").toString(), QString("Роза Pink Floyd"));
        QCOMPARE(rose.value("variantName").toString(), QString("50 см"));
        QCOMPARE(rose.value("price").toDouble(), 16000.0);
        QCOMPARE(rose.value("isService"), QJsonValue(false));
        QCOMPARE(recipe.at(2).toObject().value("isService"), QJsonValue(true));

        // A change keeps what it does not name, and is read back the same way.
        const QString id = made.value("id").toString();
        const QJsonObject changed =
            await(Api::instance().patch(
                      "/bouquet-listings/" + id,
                      _json(R"({"price": 140000, "comparePrice": 150000, "isActive": false})"), false))
                .toObject();
        QCOMPARE(changed.value("comparePrice").toDouble(), 150000.0);
        QCOMPARE(changed.value("isActive"), QJsonValue(false));
        // The change named no names, so both languages must come back as they were. Compare the
        // "names emptied" refusal, where the key is present but holds nothing.
        QCOMPARE(changed.value("names"), made.value("names"));
        // Reads the listing again to show that the change was stored and not merely echoed in the
        // answer.
        const QJsonObject read = await(Api::instance().get("/bouquet-listings/" + id, {}, false)).toObject();
        QCOMPARE(read.value("price").toDouble(), 140000.0);
    }

    // Each row is a whole request and the status it must get: 422 for a body that breaks a rule,
    // 404 for an id or photo index that does not exist.
    void refusals_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // A fragment without its braces, spliced into the first body. The recipe there is valid,
        // which leaves the blank name as the reason for the refusal.
        const QByteArray stem = R"("recipe": [{"variantId": "v1007", "quantity": 1}])";
        QTest::newRow("no name") << "POST"
                                 << "/bouquet-listings" << (R"({"names": {"ru": "  "}, )" + stem + "}")
                                 << 422;
        QTest::newRow("no stem") << "POST"
                                 << "/bouquet-listings"
                                 << QByteArray(R"({"names": {"ru": "A"}, "recipe": []})") << 422;
        QTest::newRow("a quantity of 0")
            << "POST"
            << "/bouquet-listings"
            << QByteArray(R"({"names": {"ru": "A"}, "recipe": [{"variantId": "v1007", "quantity": 0}]})")
            << 422;
        QTest::newRow("names emptied") << "PATCH"
                                       << "/bouquet-listings/bl1" << QByteArray(R"({"names": {}})") << 422;
        QTest::newRow("change of an unknown id") << "PATCH"
                                                 << "/bouquet-listings/nope" << QByteArray("{}") << 404;
        QTest::newRow("deletion of an unknown id") << "DELETE"
                                                   << "/bouquet-listings/nope" << QByteArray() << 404;
        QTest::newRow("photo of an unknown id") << "DELETE"
                                                << "/bouquet-listings/nope/images/0" << QByteArray() << 404;
        // bl1 starts without photos, so even index 0 lies outside its list.
        QTest::newRow("photo index outside") << "DELETE"
                                             << "/bouquet-listings/bl1/images/0" << QByteArray() << 404;
    }
    void refusals() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        Api& api = Api::instance();
        QString message;
        // The lambda picks the client call by method, and _status turns the exception into the
        // number compared. The message stays empty if the request goes through, so the check after
        // this one also needs a real refusal.
        QCOMPARE(_status(
                     [&] {
                         if (method == "POST")
                             await(api.post(path, _json(body), false));
                         else if (method == "PATCH")
                             await(api.patch(path, _json(body), false));
                         else
                             await(api.deleteResource(path, false));
                     },
                     &message),
                 status);
        QVERIFY(!message.isEmpty());
        // Nothing was made or changed.
        QCOMPARE(listing("bl1").value("names").toObject().size(), 3);
    }

    // Ready bouquets: the stems they tie up while available, the write-off that keeps them listed,
    // and the refusals of a short stock, no copies, no reason and a bouquet no longer available.
    void readyBouquetsTieUpTheirStemsUntilWrittenOff() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        Api& api = Api::instance();
        // Two copies of a bouquet with 3 roses and one assembly service. No name is sent, so the
        // answer joins the component names with a comma.
        const QJsonObject made = await(api.post("/composites", _json(R"({"price": 60000, "locationId": "loc1",
            "components": [{"variantId": "v1007", "quantity": 3}, {"variantId": "v1061", "quantity": 1}],
            "copies": 2})"),
                                                false))
                                     .toObject();
        const QString path = "/composites/" + made.value("id").toString();
        QCOMPARE(made.value("name").toString(), QString("Роза Pink Floyd, Сборка букета")); // none given
        QCOMPARE(made.value("stock").toDouble(), 2.0);
        QJsonObject usage = await(api.get("/composites/flower-usage", {}, false)).toObject();
        // 2 copies x 3 stems = 6. The same six are counted under the variant v1007 and under its
        // product p103.
        QCOMPARE(usage.value("byVariant").toObject().value("v1007").toDouble(), 6.0);
        QCOMPARE(usage.value("byProduct").toObject().value("p103").toDouble(), 6.0);

        QString message;
        QCOMPARE(_status(
                     [&] {
                         await(api.post("/composites", _json(R"({"price": 1, "locationId": "loc1",
            "components": [{"variantId": "v1007", "quantity": 500}]})"),
                                        false));
                     },
                     &message),
                 422);
        QCOMPARE(message, QString("Not enough stems in stock to assemble the bouquet"));
        // Asks for one stem instead of 500, so the zero copies are the odd value in this request.
        QCOMPARE(_status([&] {
                     await(api.post("/composites", _json(R"({"price": 1, "locationId": "loc1",
            "components": [{"variantId": "v1007", "quantity": 1}], "copies": 0})"),
                                    false));
                 }),
                 422);
        // A reason of blanks counts as none. The refusal must leave the bouquet available, because
        // the next line writes off the same one with a real reason.
        QCOMPARE(_status([&] { await(api.deleteWithBody(path, _json(R"({"reason": "  "})"))); }), 422);
        await(api.deleteWithBody(path, _json(R"({"reason": "Завяли"})")));
        usage = await(api.get("/composites/flower-usage", {}, false)).toObject();
        // The variant's key has to disappear altogether; a remaining entry of 0 would fail this.
        QVERIFY(!usage.value("byVariant").toObject().contains("v1007"));
        const QJsonArray off = await(api.get("/composites", {{"status", "written_off"}}, false)).toArray();
        QCOMPARE(off.size(), 1);
        QCOMPARE(off.first().toObject().value("writeOffReason").toString(), QString("Завяли"));
        // The bouquet still exists, as the list above shows, so restocking and taking apart are
        // refused with 422 for its state and not with 404.
        QCOMPARE(_status([&] {
                     await(
                         api.post(path + "/restock", _json(R"({"copies": 1, "locationId": "loc1"})"), false));
                 }),
                 422);
        QCOMPARE(_status([&] { await(api.post(path + "/disassemble", QJsonObject(), false)); }), 422);
    }

    // bl2 starts without photos: the first upload must answer with 1 and the fifth with 5. The
    // sixth is refused with 400.
    void photosAreAddedUpToFiveAndRemovedByIndex() {
        Api& api = Api::instance();
        QStringList seen;
        for (int i = 0; i < 5; ++i) {
            const QJsonObject answer = await(api.upload("/bouquet-listings/bl2/image", QByteArray(100, 'x'),
                                                        QString("p%1.jpg").arg(i)))
                                           .toObject();
            QCOMPARE(answer.value("images").toArray().size(), i + 1);
        }
        QCOMPARE(_status([&] {
                     await(api.upload("/bouquet-listings/bl2/image", QByteArray(100, 'x'), "p6.jpg"));
                 }),
                 400);
        // Five addresses are read from the server's data. Removing index 1 must leave 0, 2, 3 and
        // 4 in that order, with imageUrl still the first of them.
        const QJsonArray before = listing("bl2").value("images").toArray();
        const QJsonObject after =
            await(api.deleteResource("/bouquet-listings/bl2/images/1", false)).toObject();
        QJsonArray expected = before;
        expected.removeAt(1);
        QCOMPARE(after.value("images").toArray(), expected);
        QCOMPARE(after.value("imageUrl"), expected.first());
    }

    void aPhotoAboveTheLimitIsRefusedWith413() {
        QString message;
        // The upload is 5 x 1024 x 1024 + 1 = 5242881 bytes, a single byte over the limit, so the
        // boundary itself is tested. The listing is then read directly to show that nothing was
        // attached.
        const int status = _status(
            [&] {
                await(Api::instance().upload("/bouquet-listings/bl1/image",
                                             QByteArray(5 * 1024 * 1024 + 1, 'x'), "big.jpg"));
            },
            &message);
        QCOMPARE(status, 413);
        QVERIFY(!message.isEmpty());
        QVERIFY(listing("bl1").value("images").toArray().isEmpty());
    }

    // The deletion runs outside _status, so a refusal of it would escape as an exception and fail
    // the case. Only the read after it is expected to be refused.
    void aDeletedListingIsGone() {
        await(Api::instance().deleteResource("/bouquet-listings/bl3", false));
        QCOMPARE(_status([&] { await(Api::instance().get("/bouquet-listings/bl3", {}, false)); }), 404);
    }

private:
    // addStock adds to what is there, so the difference is passed: with 40 on hand and 23 wanted
    // it adds -17. This sets the figure whatever the fixture started with.
    void setStock(const QString& variantId, const QString& location, double quantity) {
        _app->server().withData([&](dev::DevServer& s) {
            dev::addStock(s, "org1", variantId, location,
                          quantity - dev::stockOf(s, "org1", variantId, location));
        });
    }
    // Reads the server's own record without a request. An unknown id gives an empty object, so a
    // check on it fails instead of dereferencing nothing.
    QJsonObject listing(const QString& id) {
        return _app->server().withData(
            [&](dev::DevServer& s) { return s.get("org1", "bouquet-listings", id).value_or(QJsonObject()); });
    }

    std::unique_ptr<AppFixture> _app;
};

// No widgets are involved, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestBouquetRoutes)
#include "tst_bouquetroutes.moc"
