// The development server's refusals of settings writes, as the client receives them: status and
// message in the service's error body, and nothing changed.

#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/ApiException.h"

#include <QtTest>

namespace kestrova::testing {

class TestSettingsRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> _app;

private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
    }
    void cleanup() { _app.reset(); }

    void refusals_data() {
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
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
        const QJsonObject member{{"name", "Olim"}, {"email", "olim@kestrova.app"}, {"password", "12345678"}};
        auto with = [](QJsonObject o, const char* key, const QJsonValue& v) {
            o.insert(key, v);
            return o;
        };
        QTest::newRow("a password under 8 characters")
            << "org1"
            << "POST"
            << "/users" << with(member, "password", QString::fromUtf8("123456\U0001F600")) << 422;
        QTest::newRow("an e-mail without @") << "org1"
                                             << "POST"
                                             << "/users" << with(member, "email", "olim.kestrova.app") << 422;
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
        QTest::newRow("the shop's own currency") << "org1"
                                                 << "POST"
                                                 << "/org-currencies" << QJsonObject{{"code", "UZS"}} << 422;
        QTest::newRow("the main location switched off")
            << "org1"
            << "PATCH"
            << "/locations/loc1" << QJsonObject{{"isActive", false}} << 422;
    }
    void refusals() {
        QFETCH(QString, org);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        _app->signIn("demo@kestrova.app", org);
        const auto memberships =
            _app->server().withData([](dev::DevServer& s) { return s.collection("", "memberships").size(); });
        Api& api = Api::instance();
        try {
            if (method == "POST")
                await(api.post(path, body, false));
            else if (method == "PATCH")
                await(api.patch(path, body, false));
            else
                await(api.deleteResource(path, false));
            QFAIL("the write was accepted");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), status);
            QVERIFY(!e.message().isEmpty());
            QCOMPARE(e.body().toObject().value("statusCode").toInt(), status);
        }
        // Nothing was changed.
        QVERIFY(_app->server().withData(
            [](dev::DevServer& s) { return s.get("", "organizations", "org2").has_value(); }));
        QCOMPARE(_app->server().withData(
                     [](dev::DevServer& s) { return s.collection("org1", "payment-methods").size(); }),
                 3);
        QCOMPARE(
            _app->server().withData([](dev::DevServer& s) { return s.collection("", "memberships").size(); }),
            memberships);
        QCOMPARE(_app->server().withData(
                     [](dev::DevServer& s) { return s.collection("org1", "org_currencies").size(); }),
                 3);
        QCOMPARE(_app->server()
                     .withData([](dev::DevServer& s) { return s.get("org1", "locations", "loc1"); })
                     ->value("isActive"),
                 QJsonValue(true));
    }
};

} // namespace kestrova::testing

QTEST_MAIN(kestrova::testing::TestSettingsRoutes)
#include "tst_settingsroutes.moc"
