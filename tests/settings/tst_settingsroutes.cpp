// The development server's refusals of settings writes, as the client receives them: status and
// message in the service's error body, and nothing changed.

#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/ApiException.h"

#include <QtTest>

namespace kestrova::testing {

// Sends writes and reads through the client's Api singleton to the development server of an
// AppFixture, then compares what the client got with what the server's collections hold. A test
// signs in first, as org1 or org2, because the two shops differ in role and in stored data. A
// refusal arrives as an ApiException thrown out of await, so the code after a call that should
// fail is a QFAIL and the status is checked in the catch. Server records are read through
// withData, past the routes under test.
class TestSettingsRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> _app;

private slots:
    // Qt Test runs this before each test function and again before each data row, so a row starts
    // from the fixture's own records whatever the row before it wrote. If the check fails here,
    // the test function is not run.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
    }
    void cleanup() { _app.reset(); }

    // A row is one write: the shop to sign in to, the method, path and body, and the status
    // expected. The statuses follow one scheme: 422 for a value that breaks a rule, 409 for a
    // clash with what is stored, 403 for something this user may not do. A new row that touches
    // other records also needs a check at the end of refusals().
    void refusals_data() {
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        // Two spaces, not an empty text: a blank name counts as no name.
        QTest::newRow("a method without a name") << "org1"
                                                 << "POST"
                                                 << "/payment-methods" << QJsonObject{{"name", "  "}} << 422;
        QTest::newRow("a method renamed to nothing")
            << "org1"
            << "PATCH"
            << "/payment-methods/pm1" << QJsonObject{{"name", ""}} << 422;
        QTest::newRow("the shop renamed to nothing")
            << "org1"
            << "PATCH"
            << "/organizations/me" << QJsonObject{{"name", " "}} << 422;
        QTest::newRow("deleting the shop as an admin") << "org2"
                                                       << "DELETE"
                                                       << "/organizations/me" << QJsonObject() << 403;
        // A complete member, from which the next three rows replace one field each, so that a
        // refusal can be put down to that field.
        const QJsonObject member{{"name", "Olim"}, {"email", "olim@kestrova.app"}, {"password", "12345678"}};
        // Takes the object by value, so the insert changes a copy and the shared const template
        // stays as it is for the next row.
        auto with = [](QJsonObject o, const char* key, const QJsonValue& v) {
            o.insert(key, v);
            return o;
        };
        // Six digits and one emoji are 7 characters, but 8 UTF-16 units in a QString and 10 bytes
        // in UTF-8. The refusal therefore needs a count of characters; QString::size() would give
        // 8 and let the password through.
        QTest::newRow("a password under 8 characters")
            << "org1"
            << "POST"
            << "/users" << with(member, "password", QString::fromUtf8("123456\U0001F600")) << 422;
        QTest::newRow("an e-mail without @") << "org1"
                                             << "POST"
                                             << "/users" << with(member, "email", "olim.kestrova.app") << 422;
        // The address is well formed, so this is a clash, 409, where the row above is a bad value,
        // 422.
        QTest::newRow("an e-mail already in the shop")
            << "org1"
            << "POST"
            << "/users" << with(member, "email", "Cashier@kestrova.app") << 409;
        QTest::newRow("the owner's role changed") << "org1"
                                                  << "PATCH"
                                                  << "/users/u1" << QJsonObject{{"role", "admin"}} << 403;
        QTest::newRow("the owner deleted") << "org1"
                                           << "DELETE"
                                           << "/users/u1" << QJsonObject() << 403;
        // The name is given, so it is the empty list that is refused: a role needs at least one
        // permission.
        QTest::newRow("a role without permissions")
            << "org1"
            << "POST"
            << "/roles" << QJsonObject{{"name", "Night"}, {"permissions", QJsonArray()}} << 422;
        QTest::newRow("a currency already listed")
            << "org1"
            << "POST"
            << "/org-currencies" << QJsonObject{{"code", "USD"}} << 409;
        QTest::newRow("an unknown currency") << "org1"
                                             << "POST"
                                             << "/org-currencies" << QJsonObject{{"code", "XXX"}} << 422;
        // Refused as a wrong value, 422, and not as a duplicate: 409 is the answer for a code
        // already in the list, like USD above.
        QTest::newRow("the shop's own currency") << "org1"
                                                 << "POST"
                                                 << "/org-currencies" << QJsonObject{{"code", "UZS"}} << 422;
        QTest::newRow("the main location switched off")
            << "org1"
            << "PATCH"
            << "/locations/loc1" << QJsonObject{{"isActive", false}} << 422;
        // The whole programme, since PUT sends all of it. The row below changes the earn rate
        // alone, and refusals() then expects the stored rate to be 3 still, neither this 1 nor the
        // -1.
        const QJsonObject program{{"name", "Club"},      {"earnRate", 1},           {"redeemRate", 1},
                                  {"minRedeem", 0},      {"maxRedeem", QJsonValue::Null}, {"maxRedeemPercent", 100},
                                  {"isActive", true}};
        QTest::newRow("a negative earn rate")
            << "org1"
            << "PUT"
            << "/loyalty/program" << with(program, "earnRate", -1) << 422;
        QTest::newRow("a slug another shop holds")
            << "org1"
            << "PATCH"
            << "/organizations/me/slug" << QJsonObject{{"slug", "moda"}} << 409;
        QTest::newRow("a malformed slug") << "org1"
                                          << "PATCH"
                                          << "/organizations/me/slug" << QJsonObject{{"slug", "-bad_slug"}} << 422;
        QTest::newRow("a malformed domain") << "org1"
                                            << "POST"
                                            << "/custom-domains" << QJsonObject{{"domain", "no spaces.uz"}} << 422;
        QTest::newRow("a domain already added")
            << "org1"
            << "POST"
            << "/custom-domains" << QJsonObject{{"domain", "gulzor.uz"}} << 409;
        const QJsonObject click{{"merchantId", "1"}, {"serviceId", "2"}, {"secretKey", "k"}};
        // The click part has all three keys, so what is refused is the missing payme: a provider
        // not in use is sent as null, as in the rows below, not left out.
        QTest::newRow("payment settings without payme")
            << "org1"
            << "PATCH"
            << "/organizations/me/payment-settings" << QJsonObject{{"click", click}} << 422;
        QTest::newRow("payment settings with a text for a provider")
            << "org1"
            << "PATCH"
            << "/organizations/me/payment-settings" << QJsonObject{{"click", "k"}, {"payme", QJsonValue::Null}} << 422;
        QTest::newRow("payment settings with a list for a provider")
            << "org1"
            << "PATCH"
            << "/organizations/me/payment-settings"
            << QJsonObject{{"click", QJsonValue::Null}, {"payme", QJsonArray{"k"}}} << 422;
        // The check has to reach inside a provider's object: click has the right shape here and
        // one of its values has the wrong type.
        QTest::newRow("payment settings with a number for a key")
            << "org1"
            << "PATCH"
            << "/organizations/me/payment-settings"
            << QJsonObject{{"click", with(click, "secretKey", 5)}, {"payme", QJsonValue::Null}} << 422;
        // JSON has one number type, so 1.5 passes a check for a number and must be stopped by a
        // check for a whole one.
        QTest::newRow("free try-ons that are not whole")
            << "org2"
            << "PATCH"
            << "/organizations/me" << QJsonObject{{"tryonFreePerCustomer", 1.5}} << 422;
        QTest::newRow("free generations below 0")
            << "org1"
            << "PATCH"
            << "/organizations/me" << QJsonObject{{"bouquetFreePerCustomer", -1}} << 422;
        // The range runs from 0 to 100000; this row and the one above send the first whole number
        // outside either end.
        QTest::newRow("free generations above 100000")
            << "org1"
            << "PATCH"
            << "/organizations/me" << QJsonObject{{"bouquetFreePerCustomer", 100001}} << 422;
        QTest::newRow("free uses as a text")
            << "org1"
            << "PATCH"
            << "/organizations/me" << QJsonObject{{"bouquetFreePerCustomer", "5"}} << 422;
        // One bad value beside a good one. The write must be refused as a whole: refusals() later
        // finds neither tryonEnabled nor the valid 3 in the record.
        QTest::newRow("an AI switch that is not a boolean")
            << "org2"
            << "PATCH"
            << "/organizations/me" << QJsonObject{{"tryonEnabled", "yes"}, {"tryonFreePerCustomer", 3}} << 422;
        // Nothing is wrong with the body; the domain's own state forbids the change, hence 409 and
        // not 422.
        QTest::newRow("a pending domain made primary")
            << "org1"
            << "POST"
            << "/custom-domains/dm1/primary" << QJsonObject{{"enabled", true}} << 409;
    }
    // Sends the row's write, expects the refusal, then compares a fixed set of records with the
    // values the fixture starts with. The whole set is checked for each row, so a refused write
    // that changed some other listed record would show too.
    void refusals() {
        QFETCH(QString, org);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        _app->signIn("demo@kestrova.app", org);
        // Counted after the sign-in and before the write, so the comparison below covers the write
        // alone and needs no fixed number.
        const auto memberships =
            _app->server().withData([](dev::DevServer& s) { return s.collection("", "memberships").size(); });
        Api& api = Api::instance();
        // The last branch takes whatever is not POST, PATCH or PUT, so a mistyped method in a row
        // would go out as a DELETE.
        try {
            if (method == "POST")
                await(api.post(path, body, false));
            else if (method == "PATCH")
                await(api.patch(path, body, false));
            else if (method == "PUT")
                await(api.put(path, body));
            else
                await(api.deleteResource(path, false));
            // QFAIL records the failure and returns, so the checks of the stored data are skipped
            // when a write gets through.
            QFAIL("the write was accepted");
        } catch (const ApiException& e) {
            // The status comes twice, as the HTTP status and as statusCode in the error body, and
            // the two must agree.
            QCOMPARE(e.status(), status);
            QVERIFY(!e.message().isEmpty());
            QCOMPARE(e.body().toObject().value("statusCode").toInt(), status);
        }
        // Nothing was changed.
        QVERIFY(_app->server().withData(
            [](dev::DevServer& s) { return s.get("", "organizations", "org2").has_value(); }));
        // The fixture starts with three methods; a nameless one let through would make four.
        QCOMPARE(_app->server().withData(
                     [](dev::DevServer& s) { return s.collection("org1", "payment-methods").size(); }),
                 3);
        QCOMPARE(
            _app->server().withData([](dev::DevServer& s) { return s.collection("", "memberships").size(); }),
            memberships);
        QCOMPARE(_app->server().withData(
                     [](dev::DevServer& s) { return s.collection("org1", "org_currencies").size(); }),
                 3);
        // Compared with a true value, so a record that lost the key would fail as well as one set
        // to false.
        QCOMPARE(_app->server()
                     .withData([](dev::DevServer& s) { return s.get("org1", "locations", "loc1"); })
                     ->value("isActive"),
                 QJsonValue(true));
        QCOMPARE(_app->server()
                     .withData([](dev::DevServer& s) { return s.get("", "organizations", "org1"); })
                     ->value("slug"),
                 QJsonValue("gulzor"));
        QCOMPARE(_app->server().withData([](dev::DevServer& s) { return s.collection("org1", "custom_domains").size(); }),
                 2);
        // This org hides the row's own: both shops are looked at, whichever one the row signed in
        // to. A missing shop would give an empty object and pass, but the checks above have
        // already read both records.
        for (const char* org : {"org1", "org2"}) {
            const QJsonObject rec =
                _app->server().withData([&](dev::DevServer& s) { return s.get("", "organizations", org); }).value_or(QJsonObject());
            // The fixture sets none of these keys, so finding one means that part of a refused
            // body was stored.
            for (const char* key : {"tryonEnabled", "tryonFreePerCustomer", "bouquetFreePerCustomer"})
                QVERIFY(!rec.contains(key));
        }
        // The rows send "1" as the merchant id, so the stored number shows whether any part of
        // their click object was written.
        QCOMPARE(_app->server()
                     .withData([](dev::DevServer& s) { return s.collection("org1", "payment_settings"); })
                     .first()
                     .toObject()
                     .value("click")
                     .toObject()
                     .value("merchantId"),
                 QJsonValue("24117"));
        QCOMPARE(_app->server()
                     .withData([](dev::DevServer& s) { return s.collection("org1", "loyalty_program"); })
                     .first()
                     .toObject()
                     .value("earnRate"),
                 QJsonValue(3));
    }

    // What the address check answers, by its rules.
    void slugChecks_data() {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("reason");
        QTest::newRow("free") << "gulzor-2" << true << "ok";
        QTest::newRow("the other shop's") << "moda" << false << "taken";
        // The shop's own address is not available either, but has a reason of its own, apart from
        // "taken".
        QTest::newRow("the shop's own") << "gulzor" << false << "current";
        QTest::newRow("reserved") << "admin" << false << "reserved";
        QTest::newRow("too short") << "ab" << false << "length";
        QTest::newRow("underscores") << "gul_zor" << false << "format";
        QTest::newRow("a hyphen at the end") << "gulzor-" << false << "format";
    }
    // An address that cannot be had is a normal answer and not an error, so no exception is
    // expected. The whole object is compared, so an extra key would fail too.
    void slugChecks() {
        QFETCH(QString, candidate);
        QFETCH(bool, available);
        QFETCH(QString, reason);
        _app->signIn("demo@kestrova.app", "org1");
        const QJsonObject answer =
            await(Api::instance().get("/organizations/me/slug-availability", {{"candidate", candidate}}, false))
                .toObject();
        QCOMPARE(answer, (QJsonObject{{"available", available}, {"reason", reason}}));
    }

    // The data page's routes: the payment settings kept apart from the shop record, the storage
    // of each shop, the three spreadsheets and no other.
    void dataRoutes() {
        _app->signIn("demo@kestrova.app", "org1");
        Api& api = Api::instance();
        const QJsonObject org = await(api.get("/organizations/me", {}, false)).toObject();
        QVERIFY(!org.isEmpty());
        QVERIFY(!org.contains("click") && !org.contains("payme") && !org.contains("paymentSettings"));
        const QJsonObject settings = await(api.get("/organizations/me/payment-settings", {}, false)).toObject();
        // A missing key reads as undefined, which is not equal to null, so payme has to be there
        // and be null.
        QCOMPARE(settings.value("payme"), QJsonValue(QJsonValue::Null));
        // QJsonObject gives its keys sorted, so the expected list is in alphabetical order.
        QCOMPARE(settings.value("click").toObject().keys(), (QStringList{"merchantId", "secretKey", "serviceId"}));
        const QJsonObject storage = await(api.get("/organizations/me/storage", {}, false)).toObject();
        QVERIFY(storage.value("usedBytes").isDouble() && storage.value("limitBytes").isDouble());
        QVERIFY(!storage.contains("id"));
        // An xlsx file is a zip archive, and those begin with the letters PK.
        for (const QString& kind : {QStringLiteral("products"), QStringLiteral("customers"), QStringLiteral("sales")}) {
            const QByteArray bytes = await(api.download("/export/" + kind + ".xlsx"));
            QVERIFY(bytes.startsWith("PK"));
        }
        try {
            await(api.download("/export/orders.xlsx"));
            QFAIL("an unknown export was answered");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 404);
        }
        // The other shop has no settings yet and no limit.
        _app->signIn("demo@kestrova.app", "org2");
        QCOMPARE(await(api.get("/organizations/me/payment-settings", {}, false)).toObject(),
                 (QJsonObject{{"click", QJsonValue::Null}, {"payme", QJsonValue::Null}}));
        // No limit is a null under the key; a missing key would read as undefined and fail.
        QCOMPARE(await(api.get("/organizations/me/storage", {}, false)).toObject().value("limitBytes"),
                 QJsonValue(QJsonValue::Null));
    }

    // Lists of named colours and a loyalty programme that does not exist yet.
    void shopLists() {
        // This shop starts with no order sources, so the sizes below count just the one made here.
        _app->signIn("demo@kestrova.app", "org2");
        Api& api = Api::instance();
        QVERIFY(!await(api.get("/loyalty/program", {}, false)).isObject());
        const QJsonObject made = await(api.post("/order-sources", {{"name", "Walk-in"}, {"color", "#22c55e"}}, false)).toObject();
        const QString id = made.value("id").toString();
        // The capitals come back as they were sent: the colour is not turned into lower case.
        QCOMPARE(await(api.patch("/order-sources/" + id, {{"color", "#ABCDEF"}}, false)).toObject().value("color"),
                 QJsonValue("#ABCDEF"));
        // The plain read and the client's all() must agree, on one record now and on none after
        // the deletion.
        QCOMPARE(await(api.get("/order-sources", {}, false)).toArray().size(), 1);
        QCOMPARE(await(api.all("/order-sources", false)).size(), 1);
        await(api.deleteResource("/order-sources/" + id, false));
        QCOMPARE(await(api.all("/order-sources", false)).size(), 0);
        try {
            await(api.post("/tags", {{"name", "Odd"}, {"color", "red"}}, false));
            QFAIL("a colour that is no hex text was accepted");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 422);
        }
    }
};

} // namespace kestrova::testing

// Supplies main() for this test class. The .moc is included after it because a Q_OBJECT class
// declared in a .cpp file needs its generated code in the same source file.
QTEST_MAIN(kestrova::testing::TestSettingsRoutes)
#include "tst_settingsroutes.moc"
