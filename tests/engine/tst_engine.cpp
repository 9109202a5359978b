#include "TestSupport.h"

#include <engine/PluginRegistry.h>
#include <engine/ViewController.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void roundTripCopiesAndAnswersLater() {
        engine::PluginRegistry registry;
        QVariantMap seen;
        registry.registrarForPlugin("echo")->channel("test/echo")->setMethodCallHandler(
            [&seen](const engine::MethodCall& call, engine::MethodResult result) {
                seen = call.arguments.toMap();
                seen.insert("method", call.method);
                // Answer from a later turn of the event loop, as real plug-ins may.
                QTimer::singleShot(5, [result, args = call.arguments] {
                    QVariantMap answer = args.toMap();
                    answer.insert("echoed", true);
                    result.success(answer);
                });
            });
        QVariantMap args{{"n", 7}, {"text", "привет"}};
        auto task = registry.channel("test/echo")->invokeMethod("ping", args);
        QVERIFY(seen.isEmpty());  // never delivered synchronously
        const QVariantMap answer = await(std::move(task)).toMap();
        QCOMPARE(seen.value("method").toString(), QString("ping"));
        QCOMPARE(answer.value("n").toInt(), 7);
        QCOMPARE(answer.value("text").toString(), QString("привет"));
        QVERIFY(answer.value("echoed").toBool());
    }

    void errorAnswerReachesCaller() {
        engine::PluginRegistry registry;
        registry.channel("test/fail")->setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult r) {
            r.error("denied", "Not today");
            r.success(1);  // ignored: the first answer wins
        });
        try {
            await(registry.channel("test/fail")->invokeMethod("x"));
            QFAIL("expected a channel error");
        } catch (const engine::ChannelError& e) {
            QCOMPARE(e.code(), QString("denied"));
            QCOMPARE(e.message(), QString("Not today"));
        }
    }

    void missingHandlerAndDroppedResult() {
        engine::PluginRegistry registry;
        try {
            await(registry.channel("test/none")->invokeMethod("x"));
            QFAIL("expected a channel error");
        } catch (const engine::ChannelError& e) {
            QCOMPARE(e.code(), QString("missing_plugin"));
        }
        registry.channel("test/silent")->setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult) {});
        try {
            await(registry.channel("test/silent")->invokeMethod("x"));
            QFAIL("expected a channel error");
        } catch (const engine::ChannelError& e) {
            QCOMPARE(e.code(), QString("no_answer"));
        }
    }

    void registrarsKeepTheirOrder() {
        engine::PluginRegistry registry;
        registry.registrarForPlugin("b");
        registry.registrarForPlugin("a");
        registry.registrarForPlugin("b");
        QCOMPARE(registry.registeredPlugins(), QStringList({"b", "a"}));
    }

    // Loaded by launch() itself, or on a worker first (preload) and waited for by launch().
    void viewControllerReportsMissingLibrary_data() { _loadingWays(); }
    void viewControllerReportsMissingLibrary() {
        QFETCH(bool, preload);
        engine::ViewController view;
        view.setLibraryPath("/nonexistent/libApp.so");
        QSignalSpy failed(&view, &engine::ViewController::launchFailed);
        if (preload) view.preload();
        QVERIFY(!view.launch());
        QCOMPARE(failed.count(), 1);
        QVERIFY(view.errorText().contains("/nonexistent/libApp.so"));
        auto* label = view.findChild<QLabel*>("engineError");
        QVERIFY(label);
        QCOMPARE(label->text(), view.errorText());
        QVERIFY(!view.launch());  // attempted once only
        QCOMPARE(failed.count(), 1);
    }

    // The host shows its window on this: once, after the widget has been placed (never inside the
    // call that adds it), and not for a layout or a plain object.
    void contentReadyOnceAfterTheFirstWidget() {
        engine::ViewController view;
        QSignalSpy ready(&view, &engine::ViewController::contentReady);
        new QObject(&view);
        auto* box = new QVBoxLayout(&view);
        box->addWidget(new QWidget);
        QCOMPARE(ready.count(), 0);
        QVERIFY(ready.wait(2000));
        box->addWidget(new QWidget);
        QTest::qWait(20);
        QCOMPARE(ready.count(), 1);
    }

    void viewControllerReportsMissingEntryPoint_data() { _loadingWays(); }
    void viewControllerReportsMissingEntryPoint() {
        QFETCH(bool, preload);
        // The engine library itself is a real library without the App's entry point.
        const QString engineLib = QString::fromLocal8Bit(qgetenv("KESTROVA_BIN_DIR")) + "/libEngine.so";
        engine::ViewController view;
        view.setLibraryPath(engineLib);
        if (preload) view.preload();
        QVERIFY(!view.launch());
        QVERIFY(view.errorText().contains("kestrova_app_main"));
    }

    // A view closed before it ever launched waits for the load it started: the load writes into
    // the view (the sanitizers see a load that outlives it).
    void preloadedViewDestroyedBeforeLaunch() {
        auto* view = new engine::ViewController;
        view->setLibraryPath(QString::fromLocal8Bit(qgetenv("KESTROVA_BIN_DIR")) + "/libEngine.so");
        QSignalSpy failed(view, &engine::ViewController::launchFailed);
        view->preload();
        view->preload(); // started once
        delete view;
        QCOMPARE(failed.count(), 0);
    }

private:
    static void _loadingWays() {
        QTest::addColumn<bool>("preload");
        QTest::newRow("loaded by launch") << false;
        QTest::newRow("preloaded") << true;
    }
};

QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
