#include "TestSupport.h"

#include "MainWindow.h"
#include "plugins/Plugins.h"

#include <engine/Channels.h>
#include <engine/ViewController.h>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

class TestHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(_settingsDir.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, _settingsDir.path());
        QCoreApplication::setOrganizationName("KestrovaTest");
        QCoreApplication::setApplicationName("tst_host");
    }

    void wakeKeepsFrameAndRegistersPluginsInOrder() {
        host::MainWindow window;
        QCOMPARE(window.geometry(), QRect(80, 60, 1280, 820));
        QVERIFY(window.centralWidget() == window.controller());
        QCOMPARE(window.controller()->registeredPlugins(),
                 QStringList({engine::channels::imagePickerPlugin, engine::channels::barcodeScannerPlugin,
                              engine::channels::packageInfoPlugin, engine::channels::sharePlugin,
                              engine::channels::preferencesPlugin, engine::channels::urlLauncherPlugin}));
        for (const char* ch : {engine::channels::imagePicker, engine::channels::barcodeScanner,
                               engine::channels::packageInfo, engine::channels::share, engine::channels::preferences,
                               engine::channels::urlLauncher})
            QVERIFY2(window.controller()->channel(ch)->hasHandler(), ch);
    }

    void preferencesStoreTextsIntegersAndFlags() {
        engine::PluginRegistry registry;
        host::RegisterGeneratedPlugins(&registry);
        auto* prefs = registry.channel(engine::channels::preferences);
        QVERIFY(await(prefs->invokeMethod("set", QVariantMap{{"key", "lang"}, {"value", "uz"}})).toBool());
        QVERIFY(await(prefs->invokeMethod("set", QVariantMap{{"key", "printer_port"}, {"value", 9100}})).toBool());
        QVERIFY(await(prefs->invokeMethod("set", QVariantMap{{"key", "menu_collapsed"}, {"value", true}})).toBool());
        QCOMPARE(await(prefs->invokeMethod("get", QVariantMap{{"key", "lang"}})).toString(), QString("uz"));
        QCOMPARE(await(prefs->invokeMethod("get", QVariantMap{{"key", "printer_port"}})).toInt(), 9100);
        QVERIFY(await(prefs->invokeMethod("get", QVariantMap{{"key", "menu_collapsed"}})).toBool());
        await(prefs->invokeMethod("remove", QVariantMap{{"key", "lang"}}));
        QVERIFY(!await(prefs->invokeMethod("get", QVariantMap{{"key", "lang"}})).isValid());
        QVERIFY_THROWS_EXCEPTION(engine::ChannelError,
                                 await(prefs->invokeMethod("set", QVariantMap{{"key", "x"}, {"value", 1.5}})));
    }

    void packageInfoAndScanner() {
        engine::PluginRegistry registry;
        host::RegisterGeneratedPlugins(&registry);
        const QVariantMap info = await(registry.channel(engine::channels::packageInfo)->invokeMethod("getAll")).toMap();
        QCOMPARE(info.value("appName").toString(), QString("Kestrova"));
        QVERIFY(!info.value("version").toString().isEmpty());
        try {
            await(registry.channel(engine::channels::barcodeScanner)->invokeMethod("scan"));
            QFAIL("the scanner must refuse");
        } catch (const engine::ChannelError& e) {
            QCOMPARE(e.code(), QString("unavailable"));
        }
    }

    void executableDoesNotLinkAppAndFailsWithoutIt() {
        const QString bin = QString::fromLocal8Bit(qgetenv("KESTROVA_BIN_DIR"));
        QProcess readelf;
        readelf.start("readelf", {"-d", bin + "/Kestrova"});
        QVERIFY(readelf.waitForFinished(20000));
        const QString dynamic = QString::fromLocal8Bit(readelf.readAllStandardOutput());
        QVERIFY(dynamic.contains("libEngine.so"));
        QVERIFY(!dynamic.contains("libApp.so"));

        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KESTROVA_APP_LIBRARY", "/nonexistent/libApp.so");
        env.insert("KESTROVA_FAILURE_EXIT_MS", "0");
        host.setProcessEnvironment(env);
        host.start(bin + "/Kestrova");
        QVERIFY(host.waitForFinished(30000));
        QVERIFY(host.exitCode() != 0);
        QVERIFY(QString::fromLocal8Bit(host.readAllStandardError()).contains("/nonexistent/libApp.so"));
    }

    void executableStartsTheApp() {
        const QString bin = QString::fromLocal8Bit(qgetenv("KESTROVA_BIN_DIR"));
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", _settingsDir.path());
        env.insert("XDG_DATA_HOME", _settingsDir.path() + "/data");
        env.insert("XDG_CONFIG_HOME", _settingsDir.path() + "/config");
        env.insert("KESTROVA_BASE_URL", "http://127.0.0.1:9/api/v1");
        host.setProcessEnvironment(env);
        host.start(bin + "/Kestrova");
        QVERIFY(host.waitForStarted());
        // Still running after the App's start: nothing failed to load.
        QVERIFY(!host.waitForFinished(3000));
        host.terminate();
        QVERIFY(host.waitForFinished(10000));
        QVERIFY2(!QString::fromLocal8Bit(host.readAllStandardError()).contains("could not be loaded"),
                 "App failed to load");
    }

private:
    QTemporaryDir _settingsDir;
};

QTEST_MAIN(TestHost)
#include "tst_host.moc"
