// The development server's refusals of settings writes, as the client receives them: status and
// message in the service's error body.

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
    }
    void refusals() {
        QFETCH(QString, org);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        _app->signIn("demo@kestrova.app", org);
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
    }
};

} // namespace kestrova::testing

QTEST_MAIN(kestrova::testing::TestSettingsRoutes)
#include "tst_settingsroutes.moc"
