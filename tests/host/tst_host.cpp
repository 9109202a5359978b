#include "TestSupport.h"

#include "MainWindow.h"
#include "plugins/Plugins.h"

#include <engine/Channels.h>
#include <engine/ViewController.h>

#include <QProcess>
#include <QSettings>
#include <QApplication>
#include <QBackingStore>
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

    // The frame buffer made ahead of the first screen is the one the shown window paints into.
    void firstFrameIsPreparedHiddenAndPaintedIntoOnShow() {
        host::MainWindow window;
        window.prepareFirstFrame();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.geometry(), QRect(80, 60, 1280, 820));
        QVERIFY(window.backingStore());
        QCOMPARE(window.backingStore()->size(), window.size());
        const QPaintDevice* prepared = window.backingStore()->paintDevice();
        window.prepareFirstFrame(); // once
        QCOMPARE(window.backingStore()->paintDevice(), prepared);

        QPalette palette = window.controller()->palette();
        palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
        window.controller()->setPalette(palette);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.backingStore()->paintDevice(), prepared);
        const auto* frame = dynamic_cast<const QImage*>(prepared);
        QVERIFY(frame);
        QCOMPARE(frame->size(), window.size() * window.devicePixelRatio());
        QTRY_COMPARE(frame->pixelColor(frame->rect().center()), QColor(0x12, 0x34, 0x56));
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

    // The settings file is text: what one process wrote must come back with its type in the next.
    void preferencesKeepTheirTypesAcrossProcesses() {
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KESTROVA_PREFS_WRITER", _settingsDir.path());
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0);

        engine::PluginRegistry registry;
        host::RegisterGeneratedPlugins(&registry);
        auto* prefs = registry.channel(engine::channels::preferences);
        QSettings().sync(); // the other process changed the file under this one's cache
        const QVariant flag = await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.flag"}}));
        QCOMPARE(flag.typeId(), int(QMetaType::Bool));
        QCOMPARE(flag.toBool(), true);
        const QVariant off = await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.off"}}));
        QCOMPARE(off.typeId(), int(QMetaType::Bool));
        QCOMPARE(off.toBool(), false);
        const QVariant port = await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.port"}}));
        QCOMPARE(port.typeId(), int(QMetaType::Int));
        QCOMPARE(port.toInt(), 9100);
        const QVariant text = await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.text"}}));
        QCOMPARE(text.typeId(), int(QMetaType::QString));
        QCOMPARE(text.toString(), QString("true"));
        // A value written by an older build, without its type, is handed back as stored.
        {
            QSettings raw;
            raw.setValue("cross.old", "uz");
            raw.sync();
        }
        QCOMPARE(await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.old"}})).toString(), QString("uz"));
        await(prefs->invokeMethod("remove", QVariantMap{{"key", "cross.flag"}}));
        QVERIFY(!await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.flag"}})).isValid());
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

    // The start benchmark's hook: the process ends by itself once the sign-in screen has painted.
    void executableEndsAtTheFirstFrameOfTheNamedWidget() {
        const QString bin = QString::fromLocal8Bit(qgetenv("KESTROVA_BIN_DIR"));
        QTemporaryDir home;
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("KESTROVA_BASE_URL", "http://127.0.0.1:9/api/v1");
        env.insert("KESTROVA_EXIT_AT_FRAME_OF", "loginScreen");
        host.setProcessEnvironment(env);
        host.start(bin + "/Kestrova");
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
    }

private:
    QTemporaryDir _settingsDir;
};

// Run with KESTROVA_PREFS_WRITER set, the suite's executable only writes a few preferences into
// that folder and exits: the second process of the type test.
static int writePreferences(const QString& dir) {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    QCoreApplication::setOrganizationName("KestrovaTest");
    QCoreApplication::setApplicationName("tst_host");
    engine::PluginRegistry registry;
    host::RegisterGeneratedPlugins(&registry);
    auto* prefs = registry.channel(engine::channels::preferences);
    const QList<std::pair<QString, QVariant>> values = {
        {"cross.flag", true}, {"cross.off", false}, {"cross.port", 9100}, {"cross.text", QString("true")}};
    for (const auto& [key, value] : values)
        if (!await(prefs->invokeMethod("set", QVariantMap{{"key", key}, {"value", value}})).toBool()) return 1;
    return 0;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString writer = qEnvironmentVariable("KESTROVA_PREFS_WRITER");
    if (!writer.isEmpty()) return writePreferences(writer);
    TestHost test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_host.moc"
