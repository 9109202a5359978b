/*
 * Checks the host's window, its plug-in channels and the built Kestrova executable through what
 * shows from outside: replies, files, pixels and exit codes. The channel tests fill a fresh
 * PluginRegistry through RegisterGeneratedPlugins, invoke a method and block in await until the
 * reply or a ChannelError arrives; the last three tests start the binary under KESTROVA_BIN_DIR
 * with a prepared environment. In-process tests share one settings store inside _settingsDir, so
 * initTestCase must redirect QSettings before they run. The suite's own executable has a second
 * role as a child process that writes preferences and exits.
 */
#include "TestSupport.h"

#include "MainWindow.h"
#include "plugins/HostFiles.h"
#include "plugins/Plugins.h"

#include <engine/Channels.h>
#include <engine/ViewController.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

// Qt Test runs the private slots in declaration order on this one object, so a value one test
// leaves in the settings store is visible to the tests after it.
class TestHost : public QObject {
    Q_OBJECT
private slots:
    // Sends every default-constructed QSettings to an INI file in the temporary folder, so the
    // user's own settings are neither read nor changed. The format, folder, organization and
    // application names together select the file; writePreferences must use the same four or the
    // two processes would not meet.
    void initTestCase() {
        QVERIFY(_settingsDir.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, _settingsDir.path());
        QCoreApplication::setOrganizationName("KestrovaTest");
        QCoreApplication::setApplicationName("tst_host");
    }

    // The window is never shown here: its geometry, central widget and plug-ins must be in place
    // as soon as the constructor returns.
    void wakeKeepsFrameAndRegistersPluginsInOrder() {
        host::MainWindow window;
        QCOMPARE(window.geometry(), QRect(80, 60, 1280, 820));
        QVERIFY(window.centralWidget() == window.controller());
        // Comparing lists checks the order as well as the names, so a new plug-in must be added
        // here at its place in the registration order.
        QCOMPARE(window.controller()->registeredPlugins(),
                 QStringList({engine::channels::imagePickerPlugin, engine::channels::barcodeScannerPlugin,
                              engine::channels::packageInfoPlugin, engine::channels::sharePlugin,
                              engine::channels::preferencesPlugin, engine::channels::urlLauncherPlugin}));
        // A plug-in can be registered and still leave its channel without a handler, hence the
        // separate check. The channel name is passed as the failure message to tell which one is
        // missing.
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
        // The pointer identifies the buffer: after the second prepare call and again after show it
        // must be unchanged, otherwise the prepared buffer was thrown away and made anew.
        const QPaintDevice* prepared = window.backingStore()->paintDevice();
        window.prepareFirstFrame(); // once
        QCOMPARE(window.backingStore()->paintDevice(), prepared);

        // The colour is set after the buffer was prepared, so finding it there later proves that
        // show painted into this buffer.
        QPalette palette = window.controller()->palette();
        palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
        window.controller()->setPalette(palette);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.backingStore()->paintDevice(), prepared);
        // The pixels can be read directly only where the platform's backing store paints into a
        // QImage; on another kind of paint device the cast gives null and the test fails here.
        const auto* frame = dynamic_cast<const QImage*>(prepared);
        QVERIFY(frame);
        // The image counts device pixels and the window logical ones: at a ratio of 2, a 1280 by
        // 820 window needs a 2560 by 1640 image.
        QCOMPARE(frame->size(), window.size() * window.devicePixelRatio());
        // Exposure does not promise that painting has finished, so the centre pixel is polled
        // until it has the colour or the time runs out.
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
        // A removed key answers with an invalid QVariant, which a caller can tell from a stored
        // empty text.
        QVERIFY(!await(prefs->invokeMethod("get", QVariantMap{{"key", "lang"}})).isValid());
        // A fractional number is none of the three kinds the channel stores, and it is refused
        // with an error instead of being rounded or turned into text.
        QVERIFY_THROWS_EXCEPTION(engine::ChannelError,
                                 await(prefs->invokeMethod("set", QVariantMap{{"key", "x"}, {"value", 1.5}})));
    }

    // The settings file is text: what one process wrote must come back with its type in the next.
    void preferencesKeepTheirTypesAcrossProcesses() {
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child is this same executable; the variable makes its main call writePreferences on
        // the shared folder instead of running the tests again.
        env.insert("KESTROVA_PREFS_WRITER", _settingsDir.path());
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(writer.waitForFinished(30000));
        // The child returns 1 as soon as one set is not confirmed, so zero means all four values
        // were accepted.
        QCOMPARE(writer.exitCode(), 0);

        engine::PluginRegistry registry;
        host::RegisterGeneratedPlugins(&registry);
        auto* prefs = registry.channel(engine::channels::preferences);
        QSettings().sync(); // the other process changed the file under this one's cache
        const QVariant flag = await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.flag"}}));
        // The type is checked before the value because QVariant converts freely: the text "true"
        // would also pass toBool.
        QCOMPARE(flag.typeId(), int(QMetaType::Bool));
        QCOMPARE(flag.toBool(), true);
        const QVariant off = await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.off"}}));
        QCOMPARE(off.typeId(), int(QMetaType::Bool));
        QCOMPARE(off.toBool(), false);
        const QVariant port = await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.port"}}));
        QCOMPARE(port.typeId(), int(QMetaType::Int));
        QCOMPARE(port.toInt(), 9100);
        const QVariant text = await(prefs->invokeMethod("get", QVariantMap{{"key", "cross.text"}}));
        // The hardest of the four: in an INI file the flag true and the text "true" look alike, so
        // the value alone cannot tell which one was stored.
        QCOMPARE(text.typeId(), int(QMetaType::QString));
        QCOMPARE(text.toString(), QString("true"));
        // A value written by an older build, without its type, is handed back as stored.
        {
            // Writing through QSettings directly bypasses the channel, so no type is recorded;
            // sync puts the value on disk before the plug-in reads it.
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
        // The version is only required to be present, so that a release does not break the test.
        QVERIFY(!info.value("version").toString().isEmpty());
        try {
            await(registry.channel(engine::channels::barcodeScanner)->invokeMethod("scan"));
            // Reached only when await returns normally; a refusal arrives as an exception and
            // jumps over it.
            QFAIL("the scanner must refuse");
        } catch (const engine::ChannelError& e) {
            QCOMPARE(e.code(), QString("unavailable"));
        }
    }

    // The share sheet's copy: a file already at the chosen place stays whole when the copy fails,
    // and is replaced, with nothing left beside it, when the copy lands. The dialog's texts are
    // the app's language's.
    void shareNeverLosesTheFileItReplaces() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("act.xlsx");
        const QString source = dir.filePath("new.xlsx");
        _write(target, "old bytes");
        QStringList titles;
        QStringList warnings;
        // The three hooks go by position: choose a file to open, choose where to save, show a
        // warning. The save hook answers with the existing target each time, so each copy is a
        // replacement. The lambdas refer to this test's locals, which is why the hooks are reset
        // at its end.
        host::setHostDialogsForTests(
            {{},
             [&](const QString& title, const QString&) {
                 titles << title;
                 return target;
             },
             [&](const QString& title, const QString& text) { warnings << title + "|" + text; }});
        engine::PluginRegistry registry;
        host::RegisterGeneratedPlugins(&registry);
        auto* share = registry.channel(engine::channels::share);

        // With no language stored the dialog texts are expected in Russian, as the title and
        // warning checks below show.
        QSettings().remove("lang");
        try {
            await(share->invokeMethod("shareFiles",
                                      QVariantMap{{"paths", QVariantList{dir.filePath("missing.xlsx")}}}));
            QFAIL("a copy of a missing file must fail");
        } catch (const engine::ChannelError& e) {
            QCOMPARE(e.code(), QString("save_failed"));
        }
        QCOMPARE(_read(target), QByteArray("old bytes"));
        QCOMPARE(titles, QStringList{"Сохранить копию"});
        // One failed copy gives the user exactly one warning, besides the error code the caller
        // receives.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith("Не удалось сохранить|Не удалось прочитать"));

        // A folder that cannot take the temporary file: the old file stays too (a user who may
        // write anywhere cannot try this).
        _write(source, "new bytes");
        // The original permissions are kept to be put back: the successful copy further down has
        // to create files here, and the temporary folder must be removable at the end.
        const QFileDevice::Permissions open = QFile::permissions(dir.path());
        // Read and execute without write lets files in the folder be found and read, but none be
        // created, renamed or removed.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (!QFileInfo(dir.path()).isWritable()) {
            QVERIFY_THROWS_EXCEPTION(
                engine::ChannelError,
                await(share->invokeMethod("shareFiles", QVariantMap{{"paths", QVariantList{source}}})));
            QCOMPARE(_read(target), QByteArray("old bytes"));
        }
        QVERIFY(QFile::setPermissions(dir.path(), open));

        QSettings().setValue("lang", "uz");
        QVERIFY(
            await(share->invokeMethod("shareFiles", QVariantMap{{"paths", QVariantList{source}}})).toBool());
        QCOMPARE(_read(target), QByteArray("new bytes"));
        // Hidden files are listed too, so that a leftover temporary file with a dot name would
        // also be caught.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"act.xlsx", "new.xlsx"}));
        QCOMPARE(titles.last(), QString("Nusxasini saqlash"));
        // A stored language without texts of its own falls back to English, unlike a missing one,
        // which gives Russian.
        QSettings().setValue("lang", "fr");
        QCOMPARE(host::hostText("save_copy"), QString("Save a copy"));
        QSettings().setValue("lang", "en");
        QCOMPARE(host::hostText("pick_photo"), QString("Choose a photo"));
        QSettings().remove("lang");
        host::setHostDialogsForTests({});
    }

    // A picked picture with transparency stays PNG, its name and type saying so; an opaque one,
    // even with an alpha channel, becomes JPEG. The dialog's title is the app's language's.
    void pickedImageKeepsItsTransparency() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The left half, x from 0 to 19, is painted opaque red and the right half stays
        // transparent, so one picture checks both alpha and colour.
        QImage clear(40, 20, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                clear.setPixelColor(x, y, QColor(200, 10, 10));
        QVERIFY(clear.save(dir.filePath("logo.png")));
        // The format has an alpha channel but each pixel is opaque, so a choice made by format
        // alone would wrongly keep PNG.
        QImage solid(40, 20, QImage::Format_ARGB32);
        solid.fill(QColor(10, 200, 10));
        QVERIFY(solid.save(dir.filePath("solid.png")));

        // The open hook captures this by reference, so assigning it before a call selects the file
        // that call picks. Each call adds two entries to asked, the title and then the filter.
        QString picked;
        QStringList asked;
        host::setHostDialogsForTests({[&](const QString& title, const QString&, const QString& filter) {
                                          asked << title << filter;
                                          return picked;
                                      },
                                      {},
                                      {}});
        engine::PluginRegistry registry;
        host::RegisterGeneratedPlugins(&registry);
        auto* picker = registry.channel(engine::channels::imagePicker);
        QSettings().remove("lang");

        picked = dir.filePath("logo.png");
        // The picture is 40 pixels wide, well under the limit of 2000, so it must not be scaled
        // and the pixel positions checked below still hold.
        const QVariantMap logo =
            await(picker->invokeMethod("pickImage", QVariantMap{{"maxWidth", 2000}})).toMap();
        QCOMPARE(logo.value("name").toString(), QString("logo.png"));
        QCOMPARE(logo.value("mime").toString(), QString("image/png"));
        const QByteArray png = logo.value("bytes").toByteArray();
        // The bytes are checked as well as the name and type, because those two could say PNG over
        // other content.
        QVERIFY(png.startsWith("\x89PNG"));
        const QImage back = QImage::fromData(png);
        // x = 30 lies in the transparent half and x = 10 in the red one. PNG is lossless, so the
        // colour must come back exactly.
        QCOMPARE(back.pixelColor(30, 10).alpha(), 0);
        QCOMPARE(back.pixelColor(10, 10), QColor(200, 10, 10));
        QCOMPARE(asked.at(0), QString("Выберите фото"));
        QVERIFY(asked.at(1).startsWith("Изображения (") && asked.at(1).contains("*.png"));

        picked = dir.filePath("solid.png");
        const QVariantMap opaque =
            await(picker->invokeMethod("pickImage", QVariantMap{{"quality", 80}})).toMap();
        // The extension follows the new encoding: solid.png is handed over as solid.jpg.
        QCOMPARE(opaque.value("name").toString(), QString("solid.jpg"));
        QCOMPARE(opaque.value("mime").toString(), QString("image/jpeg"));
        // These two bytes open a JPEG stream. Pixels are not compared, since JPEG may change them
        // slightly.
        QVERIFY(opaque.value("bytes").toByteArray().startsWith("\xFF\xD8"));
        host::setHostDialogsForTests({});
    }

    void executableDoesNotLinkAppAndFailsWithoutIt() {
        const QString bin = QString::fromLocal8Bit(qgetenv("KESTROVA_BIN_DIR"));
        QProcess readelf;
        // The dynamic section names the libraries the loader must find before main runs; App must
        // be absent, as the host loads it later by path.
        readelf.start("readelf", {"-d", bin + "/Kestrova"});
        QVERIFY(readelf.waitForFinished(20000));
        const QString dynamic = QString::fromLocal8Bit(readelf.readAllStandardOutput());
        // Finding the engine first shows that readelf really listed the libraries; on empty output
        // the check for App's absence would pass without meaning.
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
        // The error output must name the path that was tried, so that whoever starts the program
        // can see which library is missing.
        QVERIFY(QString::fromLocal8Bit(host.readAllStandardError()).contains("/nonexistent/libApp.so"));
    }

    void executableStartsTheApp() {
        const QString bin = QString::fromLocal8Bit(qgetenv("KESTROVA_BIN_DIR"));
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Home, data and configuration folders all move into the temporary folder, so the run
        // leaves the user's files alone.
        env.insert("HOME", _settingsDir.path());
        env.insert("XDG_DATA_HOME", _settingsDir.path() + "/data");
        env.insert("XDG_CONFIG_HOME", _settingsDir.path() + "/config");
        // A loopback address keeps the started app away from any real service.
        env.insert("KESTROVA_BASE_URL", "http://127.0.0.1:9/api/v1");
        host.setProcessEnvironment(env);
        host.start(bin + "/Kestrova");
        QVERIFY(host.waitForStarted());
        // Still running after the App's start: nothing failed to load.
        QVERIFY(!host.waitForFinished(3000));
        // The exit code is left unchecked here, since ending on this request need not give zero;
        // what matters is that the process stops within ten seconds.
        host.terminate();
        QVERIFY(host.waitForFinished(10000));
        QVERIFY2(!QString::fromLocal8Bit(host.readAllStandardError()).contains("could not be loaded"),
                 "App failed to load");
    }

    // The start benchmark's hook: the process ends by itself once the sign-in screen has painted.
    void executableEndsAtTheFirstFrameOfTheNamedWidget() {
        const QString bin = QString::fromLocal8Bit(qgetenv("KESTROVA_BIN_DIR"));
        // A home of its own, not the suite's shared folder, so nothing left by the previous test's
        // run can change which screen comes first.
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
        // No terminate call precedes this wait: ending unaided is what is being tested, and a
        // process that keeps running fails after thirty seconds.
        QVERIFY(host.waitForFinished(30000));
        // The exit code has a meaning only after a normal exit, so a crash is ruled out first.
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
    }

private:
    static void _write(const QString& path, const QByteArray& bytes) {
        // Opening for writing empties an existing file, and the destructor closes it, so the bytes
        // can be read back once the function returns.
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    static QByteArray _read(const QString& path) {
        QFile f(path);
        // The marker keeps a file that cannot be opened apart from an empty one, and it shows up
        // in the failed comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // Lives as long as the test object in main, thus through the whole suite, and deletes its
    // folder when destroyed.
    QTemporaryDir _settingsDir;
};

// Run with KESTROVA_PREFS_WRITER set, the suite's executable only writes a few preferences into
// that folder and exits: the second process of the type test.
static int writePreferences(const QString& dir) {
    // A separate process starts with default settings paths, so the setup of initTestCase is
    // repeated here with the parent's folder.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    QCoreApplication::setOrganizationName("KestrovaTest");
    QCoreApplication::setApplicationName("tst_host");
    engine::PluginRegistry registry;
    host::RegisterGeneratedPlugins(&registry);
    auto* prefs = registry.channel(engine::channels::preferences);
    // The last value is text on purpose, to stand beside the flag true under another type.
    const QList<std::pair<QString, QVariant>> values = {
        {"cross.flag", true}, {"cross.off", false}, {"cross.port", 9100}, {"cross.text", QString("true")}};
    for (const auto& [key, value] : values)
        if (!await(prefs->invokeMethod("set", QVariantMap{{"key", key}, {"value", value}})).toBool()) return 1;
    return 0;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString writer = qEnvironmentVariable("KESTROVA_PREFS_WRITER");
    // This comes after the application object is made and before any test exists; an unset or
    // empty variable runs the suite.
    if (!writer.isEmpty()) return writePreferences(writer);
    TestHost test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_host.moc"
