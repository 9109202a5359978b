// Ready-bouquet writes answered late or queued offline: the page and the assembly form hold while
// their write runs (the trigger greyed, a back press refused), and closed under it all the same the
// phone list still reads itself again; a restock queued offline is marked and refused again.
#include "ReadyFixture.h"

#include "core/Offline.h"

using namespace kestrova;
using namespace kestrova::testing;

class TestReadyWrites : public QObject, protected ReadyDriver {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() { setUpDriver(); }
    void cleanup() { tearDownDriver(); }

    // The page holds while an action's write runs: its trigger is greyed and a back press does not
    // leave it. Closed under it all the same, the list below still reads itself again.
    void anActionClosedUnderItStillReloadsTheList_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("restock") << "bouquetMakeMore"
                                 << "2"
                                 << "POST"
                                 << "/restock";
        QTest::newRow("price") << "bouquetChangePrice"
                               << "1500"
                               << "PATCH"
                               << "";
        QTest::newRow("write-off") << "bouquetWriteOff"
                                   << "Завяли"
                                   << "DELETE"
                                   << "";
    }
    void anActionClosedUnderItStillReloadsTheList() {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, method);
        QFETCH(QString, suffix);
        const QJsonObject made = assemble(1, "Осенний вальс");
        const QString route = "/composites/" + made.value("id").toString() + suffix;
        openFromList(made);
        _app->server().script(method, route, {dev::Script::Action::Delay, 0, {}, 900, 1});
        ask(action.toLatin1().constData(), typed);
        QVERIFY(t::waitUntil([&] { return !_app->server().log(method, route).isEmpty(); }));
        QVERIFY(find(action.toLatin1().constData()) && !find(action.toLatin1().constData())->isEnabled());
        QVERIFY(ui::Navigator::of(_screen)->maybePop());
        QVERIFY(_screen && _screen->isVisible());
        ui::Route::of(_screen)->close();
        QVERIFY(t::waitUntil([&] { return !_screen; }));
        QVERIFY(t::waitUntil([&] { return listReadAfter(method, route); }, 8000));
        QCOMPARE(_app->server().log(method, route).size(), 1);
    }

    // The assembly form holds while its bouquet is made; closed under it, the list reads itself
    // again.
    void anAssemblyClosedUnderItStillReloadsTheList() {
        showList();
        QVERIFY(testing::tap([&] { return find("bouquetsFab"); }));
        QVERIFY(t::waitUntil(
            [&] { return (_form = t::findByName<BouquetFormScreen>(_win.get(), "bouquetForm")); }));
        t::settle();
        addStem("pink floyd");
        typeInto("formName", "Осень");
        typeInto("formPrice", "90000");
        _app->server().clearLog();
        _app->server().script("POST", "/composites", {dev::Script::Action::Delay, 0, {}, 900, 1});
        tapName("formSave");
        QVERIFY(t::waitUntil([&] { return !_app->server().log("POST", "/composites").isEmpty(); }));
        QVERIFY(!find("formSave")->isEnabled());
        QVERIFY(ui::Navigator::of(_form)->maybePop());
        QVERIFY(_form && _form->isVisible());
        ui::Route::of(_form)->close();
        QVERIFY(t::waitUntil([&] { return !_form; }));
        QVERIFY(t::waitUntil([&] { return listReadAfter("POST", "/composites"); }, 8000));
        QCOMPARE(_app->server().log("POST", "/composites").size(), 1);
    }

    // More copies made offline: the page shows the queue's mark and refuses the same again.
    void aQueuedRestockIsRefusedAgain() {
        const QJsonObject made = assemble(1);
        const QString route = "/composites/" + made.value("id").toString() + "/restock";
        openBouquet(made, 600);
        _app->server().script("POST", route, {dev::Script::Action::Drop, 0, {}, 0, -1});
        ask("bouquetMakeMore", "2");
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("write_queued"); }, 15000));
        QVERIFY(t::waitUntil([&] {
            return !_screen->busy() &&
                   _screen->bouquet().value("_queuedActions").toArray().contains(QJsonValue("restock"));
        }));
        // Refused before its dialog: nothing is asked.
        if (auto* area = ui::ToastArea::of(_win.get())) area->dismiss();
        tapName("bouquetMakeMore");
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("write_waiting"); }));
        QVERIFY(!find("askField"));
        QCOMPARE(Offline::instance().queue().size(), 1);
    }
};

QTEST_MAIN(TestReadyWrites)
#include "tst_readywrites.moc"
