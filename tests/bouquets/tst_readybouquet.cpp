// Ready bouquets driven as a user would, against the development server: an assembly from the
// form with the stock it takes and the figures it gives, more copies on phones and desktops, a new
// price (a fraction refused), a rename, taking apart, writing off online and offline, the back
// request after a refusal and after a change, and the pages of sold and written-off bouquets. Then
// the rules the page and the form read: the can-make count and what the dialogs accept.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Tap.h"
#include "TestSupport.h"

#include "bouquets/ready/BouquetFigures.h"
#include "bouquets/ready/BouquetFormScreen.h"
#include "bouquets/ready/BouquetScreen.h"
#include "bouquets/tab/BouquetsScreen.h"
#include "core/Api.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "routes/StoreRoutes.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

QJsonObject _json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

class TestReadyBouquet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        _result = std::make_shared<std::optional<QVariant>>();
        signIn();
    }

    void cleanup() {
        _win.reset();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    void anAssemblyTakesItsStemsAndShowsWhatMoreCanBeMade() {
        openForm();
        addStem("pink floyd");
        addStem("эвкалипт");
        addStem("pink floyd"); // the same variant again: still one line, its quantity kept
        QCOMPARE(_form->lines().size(), 2);
        typeInto("formQty0", "3");
        QCOMPARE(text("formSum"),
                 kestrova::tr("stems_sum") + ": " + formatMoney(3 * 16000.0 + 8000.0, "UZS"));
        typeInto("formName", "  Весна  ");
        typeInto("formPrice", "90000");
        QCOMPARE(field("formPrice")->text(), QString("90 000"));
        typeInto("formCopies", "2");
        tapName("formSave");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        QCOMPARE(_result->value(), QVariant(true));

        const QList<dev::LoggedRequest> w = writes();
        QCOMPARE(w.size(), 1);
        QCOMPARE(w[0].method + " " + w[0].route, QString("POST /composites"));
        QCOMPARE(w[0].object(), _json(R"({"name": "Весна", "price": 90000, "locationId": "loc1",
            "components": [{"variantId": "v1007", "quantity": 3}, {"variantId": "v1034", "quantity": 1}],
            "copies": 2})"));
        QCOMPARE(stock("v1007"), 80.0 - 6);
        QCOMPARE(stock("v1034"), 50.0 - 2);
        const QJsonArray moves = serverRows("stock_movements");
        const QJsonObject last = moves.last().toObject();
        QCOMPARE(last.value("referenceType").toString(), QString("composite_assembly"));
        QCOMPARE(last.value("referenceName").toString(), QString("Весна"));

        // The new bouquet on the desktop: 74 roses at 3 and 48 eucalyptus at 1 make 24 more.
        openBouquet(readyRow(createdId()), 1280);
        QCOMPARE(text("bouquetCanMake"), QString("24 ") + kestrova::tr("pcs"));
        QCOMPARE(figure("bouquetCost"), formatMoney(56000.0, "UZS"));
        QCOMPARE(figure("bouquetDifference"), formatMoney(34000.0, "UZS"));
        QVERIFY(t::findByName<FactRow>(_win.get(), "bouquetStock")->valueWidget()->text().startsWith("2 "));
    }

    void theFormRefusesWhatWouldAssembleNothing_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("copies");
        QTest::newRow("fractional stems") << "2.5"
                                          << "1000"
                                          << "1";
        QTest::newRow("no stems") << "0"
                                  << "1000"
                                  << "1";
        QTest::newRow("empty stems") << ""
                                     << "1000"
                                     << "1";
        QTest::newRow("letters for a price") << "1"
                                             << "abc"
                                             << "1";
        QTest::newRow("a price of 0") << "1"
                                      << "0"
                                      << "1";
        QTest::newRow("no copies") << "1"
                                   << "1000"
                                   << "0";
        QTest::newRow("fewer than none") << "1"
                                         << "1000"
                                         << "-3";
    }
    void theFormRefusesWhatWouldAssembleNothing() {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, copies);
        openForm();
        addStem("pink floyd");
        typeInto("formQty0", qty);
        typeInto("formPrice", price);
        typeInto("formCopies", copies);
        tapName("formSave");
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("bouquet_fill"); }));
        QVERIFY(writes().isEmpty());
        QVERIFY(!_result->has_value());
    }

    void copiesThatAreNoWholeNumberCountOne_data() {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<int>("sent");
        QTest::newRow("three") << "3" << 3;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("a fraction") << "2.5" << 1;
    }
    void copiesThatAreNoWholeNumberCountOne() {
        QFETCH(QString, copies);
        QFETCH(int, sent);
        openForm();
        addStem("pink floyd");
        typeInto("formPrice", "1000");
        typeInto("formCopies", copies);
        typeInto("formName", "   ");
        QVERIFY(_form->body());
        QCOMPARE(_form->body()->value("copies").toInt(), sent);
        QVERIFY(!_form->body()->contains("name"));
    }

    void aRefusedAssemblyKeepsTheForm() {
        setStock("v1007", 2);
        openForm();
        addStem("pink floyd");
        typeInto("formQty0", "3");
        typeInto("formPrice", "50000");
        tapName("formSave");
        QVERIFY(
            t::waitUntil([&] { return toastText() == "Not enough stems in stock to assemble the bouquet"; }));
        QVERIFY(t::waitUntil([&] { return find("formSave") && find("formSave")->isEnabled(); }));
        QCOMPARE(field("formQty0")->text(), QString("3"));
        QCOMPARE(field("formPrice")->text(), QString("50 000"));
        QVERIFY(!_result->has_value());
        QCOMPARE(stock("v1007"), 2.0);
    }

    void anAssemblyWithoutNetworkIsQueuedAndCountsAsDone() {
        openForm();
        addStem("pink floyd");
        typeInto("formPrice", "1000");
        _app->server().script("POST", "/composites", {dev::Script::Action::Drop, 0, {}, 0, -1});
        tapName("formSave");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }, 15000));
        QCOMPARE(_result->value(), QVariant(true));
        QCOMPARE(Offline::instance().queue().size(), 1);
        QCOMPARE(Offline::instance().queue().first().value("path").toString(), QString("/composites"));
    }

    void moreCopiesOnAPhoneAreReadBack() {
        const QJsonObject made = assemble(2);
        openBouquet(made, 600);
        const QString path = "/composites/" + made.value("id").toString();
        ask("bouquetMakeMore", "0"); // no whole number above 0: nothing is sent
        ask("bouquetMakeMore", "2.5");
        ask("bouquetMakeMore", "2");
        QVERIFY(t::waitUntil([&] { return !_screen->busy() && !writes().isEmpty(); }));
        const QList<dev::LoggedRequest> w = writes();
        QCOMPARE(w.size(), 1);
        QCOMPARE(w[0].method + " " + w[0].route, "POST " + path + "/restock");
        QCOMPARE(w[0].object(), _json(R"({"copies": 2, "locationId": "loc1"})"));
        QVERIFY(t::waitUntil([&] { return _screen->bouquet().value("stock").toDouble() == 4; }));
        QCOMPARE(text("bouquetStock"), QString("4 ") + kestrova::tr("pcs"));
        QCOMPARE(stock("v1007"), 80.0 - 4 * 3);
        back();
        QCOMPARE(_result->value(), QVariant(true));
    }

    void theDesktopStepperAssemblesItsCount() {
        openBouquet(assemble(1), 1280);
        QVERIFY(t::waitUntil([&] { return find("bouquetMinus") && !find("bouquetMinus")->isEnabled(); }));
        tapName("bouquetPlus");
        tapName("bouquetPlus");
        QCOMPARE(text("bouquetCopies"), QString("3"));
        QVERIFY(t::waitUntil([&] { return find("bouquetMinus") && find("bouquetMinus")->isEnabled(); }));
        tapName("bouquetAssemble");
        // The stepper counts on while the assembly runs, and keeps its count after the reload.
        tapName("bouquetPlus");
        QVERIFY(t::waitUntil([&] { return _screen->bouquet().value("stock").toDouble() == 4; }));
        QCOMPARE(writes().first().object(), _json(R"({"copies": 3, "locationId": "loc1"})"));
        QCOMPARE(_screen->copies(), 4);
    }

    void aPriceWithAFractionIsRefusedAndBackTellsWhatChanged() {
        const QJsonObject made = assemble(1);
        openBouquet(made, 600);
        const QString path = "/composites/" + made.value("id").toString();
        ask("bouquetChangePrice", "12.5");
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("bq_price_whole"); }));
        _app->server().script("PATCH", path,
                              {dev::Script::Action::Answer, 422, QJsonObject{{"message", "Not now"}}, 0, 1});
        ask("bouquetChangePrice", "1 500");
        QVERIFY(t::waitUntil([&] { return toastText() == "Not now"; }));
        QVERIFY(t::waitUntil([&] { return !_screen->busy(); }));
        QVERIFY(!_screen->changed());
        QCOMPARE(writes().size(), 1); // the refused one alone: "12.5" sent nothing
        ask("bouquetChangePrice", "1 500");
        QVERIFY(t::waitUntil([&] { return _screen->bouquet().value("price").toDouble() == 1500; }));
        QCOMPARE(writes().last().object(), _json(R"({"price": 1500})"));
        back();
        QCOMPARE(_result->value(), QVariant(true));
    }

    void backAfterARefusedActionClosesWithFalse() {
        const QJsonObject made = assemble(1);
        openBouquet(made, 1280);
        _app->server().script("POST", "/composites/" + made.value("id").toString() + "/restock",
                              {dev::Script::Action::Answer, 422, QJsonObject{{"message", "Short"}}, 0, 1});
        tapName("bouquetAssemble");
        QVERIFY(t::waitUntil([&] { return toastText() == "Short"; }));
        QVERIFY(t::waitUntil([&] { return !_screen->busy(); }));
        tapName("bouquetBack");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        QCOMPARE(_result->value(), QVariant(false));
    }

    void aBlankRenameSendsNothing() {
        const QJsonObject made = assemble(1);
        openBouquet(made, 600);
        ask("bouquetRename", "   ");
        ask("bouquetRename", " Осень ");
        QVERIFY(t::waitUntil([&] { return _screen->bouquet().value("name").toString() == "Осень"; }));
        QCOMPARE(writes().size(), 1);
        QCOMPARE(writes().first().object(), _json(R"({"name": "Осень"})"));
    }

    void takingApartPutsTheStemsBack() {
        const QJsonObject made = assemble(2);
        QCOMPARE(stock("v1007"), 80.0 - 6);
        openBouquet(made, 1280);
        tapName("bouquetDisassemble");
        QVERIFY(t::waitUntil([&] { return find("confirmOk") != nullptr; }));
        tapName("confirmOk");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        QCOMPARE(_result->value(), QVariant(true));
        QCOMPARE(writes().first().method + " " + writes().first().route,
                 "POST /composites/" + made.value("id").toString() + "/disassemble");
        QCOMPARE(writes().first().object(), QJsonObject());
        QCOMPARE(stock("v1007"), 80.0);
        QCOMPARE(stock("v1034"), 50.0);
    }

    void aWriteOffSendsItsReasonAndLeavesTheBouquetWithoutActions() {
        const QJsonObject made = assemble(1);
        const QString id = made.value("id").toString();
        openBouquet(made, 1280);
        ask("bouquetWriteOff", " Завяли ");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        QCOMPARE(_result->value(), QVariant(true));
        const dev::LoggedRequest del = writes().first();
        QCOMPARE(del.method + " " + del.route, "DELETE /composites/" + id);
        QCOMPARE(del.object(), _json(R"({"reason": "Завяли"})"));
        QVERIFY(!listed("available").contains(id));
        QVERIFY(listed("written_off").contains(id));

        openBouquet(readyRow(id), 1280);
        QCOMPARE(t::findByName<Pill>(_win.get(), "bouquetStatus")->tone(), Tone::neutral);
        for (const char* action :
             {"bouquetAssemble", "bouquetWriteOff", "bouquetRename", "bouquetDisassemble"})
            QVERIFY2(!find(action), action);
    }

    void aWriteOffWithoutNetworkIsQueuedWithItsBody() {
        const QJsonObject made = assemble(1);
        const QString path = "/composites/" + made.value("id").toString();
        openBouquet(made, 600);
        _app->server().script("DELETE", path, {dev::Script::Action::Drop, 0, {}, 0, -1});
        ask("bouquetWriteOff", "Сломан");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }, 15000));
        QCOMPARE(_result->value(), QVariant(true));
        QCOMPARE(Offline::instance().queue().size(), 1);
        const QJsonObject queued = Offline::instance().queue().first();
        QCOMPARE(queued.value("method").toString(), QString("DELETE"));
        QCOMPARE(queued.value("path").toString(), path);
        QCOMPARE(queued.value("body").toObject(), _json(R"({"reason": "Сломан"})"));
    }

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

    void soldAndWrittenOffBouquetsShowTheirFiguresOnly_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("width");
        for (const char* status : {"sold", "written_off"})
            for (int width : {600, 1280})
                QTest::addRow("%s at %d", status, width) << QString(status) << width;
    }
    void soldAndWrittenOffBouquetsShowTheirFiguresOnly() {
        QFETCH(QString, status);
        QFETCH(int, width);
        QJsonObject row = _json(R"({"id": "rb9", "name": "Осенний", "price": 1000, "stock": 0,
            "components": [{"name": "Роза", "quantity": 3, "price": 100, "stock": 1}]})");
        row.insert("status", status);
        openBouquet(row, width);
        for (const char* action : {"bouquetMakeMore", "bouquetChangePrice", "bouquetAssemble",
                                   "bouquetWriteOff", "bouquetRename", "bouquetDisassemble", "bouquetPlus"})
            QVERIFY2(!find(action), action);
        QVERIFY(find(width < 1000 ? "bouquetPhone" : "bouquetPc"));
    }

    // ---- the rules ----

    void canMake_data() {
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<int>("count"); // -1000: nothing (no materials)
        QTest::newRow("7 over 3") << QByteArray(R"([{"stock": 7, "quantity": 3}])") << 2;
        QTest::newRow("the least of two")
            << QByteArray(R"([{"stock": 70, "quantity": 3}, {"stock": 9, "quantity": 2}])") << 4;
        QTest::newRow("quantity 0 counts 1") << QByteArray(R"([{"stock": 5, "quantity": 0}])") << 5;
        QTest::newRow("quantity missing counts 1") << QByteArray(R"([{"stock": 6}])") << 6;
        QTest::newRow("short stock") << QByteArray(
                                            R"([{"stock": 2, "quantity": 3}, {"stock": 50, "quantity": 1}])")
                                     << 0;
        QTest::newRow("negative stock") << QByteArray(R"([{"stock": -7, "quantity": 2}])") << -4;
        QTest::newRow("numeric texts") << QByteArray(R"([{"stock": "12", "quantity": "4"}])") << 3;
        QTest::newRow("services do not count")
            << QByteArray(R"([{"stock": 0, "quantity": 1, "isService": true},
            {"stock": 8, "quantity": 2}])")
            << 4;
        QTest::newRow("only services")
            << QByteArray(R"([{"stock": 0, "quantity": 1, "isService": true}])") << -1000;
        QTest::newRow("no components") << QByteArray("[]") << -1000;
    }
    void canMake() {
        QFETCH(QByteArray, components);
        QFETCH(int, count);
        const QJsonObject bouquet{{"components", QJsonDocument::fromJson(components).array()}};
        const std::optional<qint64> made = ready::canMake(bouquet);
        if (count == -1000) {
            QVERIFY(!made);
        } else {
            QVERIFY(made);
            QCOMPARE(*made, qint64(count));
        }
    }

    void aShortMaterialIsRedAndTheCountShownWithoutGrouping() {
        openBouquet(_json(R"({"id": "rb9", "name": "Пионы", "price": 1000, "stock": 1, "status": "available",
            "components": [{"name": "Пион", "variantName": "", "quantity": 3, "price": 500, "stock": 2},
                           {"name": "Лента", "quantity": 1, "price": 100, "stock": -3000}]})"),
                    1280);
        auto* peony = t::findByName<FactRow>(_win.get(), "bouquetMaterial0");
        QCOMPARE(peony->labelWidget()->text(), QString("Пион")); // an empty variant name is left out
        QCOMPARE(peony->valueWidget()->color(), theme().colors.error);
        QCOMPARE(text("bouquetCanMake"), QString("-3000 ") + kestrova::tr("pcs"));
        // 1 000 against 1 600 of stems.
        QCOMPARE(figure("bouquetDifference"), formatMoney(-600.0, "UZS"));
    }

    void dialogInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("copies"); // 0: refused
        QTest::addColumn<qint64>("price");  // 0: nothing sent
        QTest::addColumn<bool>("fraction"); // the price is refused with a message
        QTest::newRow("12.5") << "12.5" << qint64(0) << qint64(0) << true;
        QTest::newRow("12,5") << "12,5" << qint64(0) << qint64(0) << true;
        QTest::newRow("1 500") << "1 500" << qint64(1500) << qint64(1500) << false;
        QTest::newRow("2.5") << "2.5" << qint64(0) << qint64(0) << true;
        QTest::newRow("0") << "0" << qint64(0) << qint64(0) << false;
        QTest::newRow("-2") << "-2" << qint64(0) << qint64(2) << false;
        QTest::newRow("letters") << "abc" << qint64(0) << qint64(0) << false;
        QTest::newRow("3") << "3" << qint64(3) << qint64(3) << false;
    }
    void dialogInput() {
        QFETCH(QString, text);
        QFETCH(qint64, copies);
        QFETCH(qint64, price);
        QFETCH(bool, fraction);
        QCOMPARE(ready::countTyped(text).value_or(0), copies);
        const ready::PriceTyped typed = ready::priceTyped(text);
        QCOMPARE(typed.price.value_or(0), price);
        QCOMPARE(typed.fraction, fraction);
    }

    void costAndPhoto() {
        QCOMPARE(bouquetCost(QJsonValue()), 0.0);
        QCOMPARE(bouquetCost(QJsonDocument::fromJson(R"([{"price": 1000, "quantity": 2.5}, {"price": "1500",
            "quantity": 1}, {"price": "x", "quantity": 4}, {"quantity": 3}, {"price": 500, "quantity": 1,
            "isService": true}])")
                                 .array()),
                 4500.0);
        QCOMPARE(bouquetPhoto(_json(R"({"imageUrl": "/own.jpg", "components": [{"imageUrl": "/c.jpg"}]})")),
                 std::optional<QString>("/own.jpg"));
        QCOMPARE(bouquetPhoto(_json(
                     R"({"imageUrl": "", "components": [{}, {"imageUrl": ""}, {"imageUrl": "/c.jpg"}]})")),
                 std::optional<QString>("/c.jpg"));
        QVERIFY(!bouquetPhoto(_json("{}")));
        QCOMPARE(ComponentChip("Rose", 1.25).text(), QString("Rose × 1.25"));
        QCOMPARE(ComponentChip("Rose", 1000).text(), QString("Rose × 1 000"));
    }

private:
    void signIn() {
        await(Session::instance().signIn(_app->signIn()));
        if (Session::instance().locationId() != "loc1") await(Session::instance().setLocation("loc1"));
        await(Store::instance().sync());
        Store::instance().stop();
    }

    void push(std::function<QWidget*()> build, int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(nav);
        _win->show();
        *_result = std::nullopt;
        auto pushed = nav->push(new ui::AppRoute(std::move(build)));
        spawn([](QCoro::Task<QVariant> t, std::shared_ptr<std::optional<QVariant>> r) -> QCoro::Task<> {
            *r = co_await std::move(t);
        }(std::move(pushed), _result));
        t::settle();
        _app->server().clearLog();
    }
    void openForm() {
        push(
            [this] {
                _form = new BouquetFormScreen;
                return _form.data();
            },
            600);
        QVERIFY(_form);
    }
    // The phone list of ready bouquets as the bottom page.
    void showList() {
        _win = std::make_unique<t::TestWindow>(600, 900);
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new BouquetsScreen; }));
        _win->setContent(nav);
        _win->show();
        QVERIFY(t::waitUntil([&] { return find("bouquetsChip_available") != nullptr; }));
        tapName("bouquetsChip_available");
        QVERIFY(t::waitUntil([&] { return !_app->server().log("GET", "/composites").isEmpty(); }));
        t::settle();
    }
    // The bouquet opened from the phone list, as the user taps its row.
    void openFromList(const QJsonObject& row) {
        showList();
        const QString name = row.value("name").toString();
        QVERIFY(t::waitUntil([&] { return find("readyPhoneRow") != nullptr; }));
        QVERIFY(testing::tap([&]() -> QWidget* {
            for (auto* tile : _win->findChildren<ui::ListTile*>("readyPhoneRow"))
                if (tile->isVisible() && t::textOf(tile->titleLabel()) == name) return tile;
            return nullptr;
        }));
        QVERIFY(t::waitUntil(
            [&] { return (_screen = t::findByName<BouquetScreen>(_win.get(), "readyBouquet")); }));
        t::settle();
        _app->server().clearLog();
    }
    // Whether the list was read after the write to `route` was answered.
    bool listReadAfter(const QString& method, const QString& route) const {
        bool written = false;
        for (const dev::LoggedRequest& r : _app->server().log()) {
            if (r.method == method && r.route == route && r.status >= 200 && r.status < 300) written = true;
            if (written && r.method == "GET" && r.route == "/composites") return true;
        }
        return false;
    }
    void openBouquet(const QJsonObject& row, int width) {
        push(
            [this, row] {
                _screen = new BouquetScreen(row);
                return _screen.data();
            },
            width);
        QVERIFY(_screen);
    }

    // A ready bouquet of 3 roses, 1 eucalyptus and the assembly service, `copies` of it, made at loc1.
    QJsonObject assemble(int copies, const QString& name = "Весна") {
        QJsonObject body = _json(R"({"name": "Весна", "price": 60000, "locationId": "loc1",
            "components": [{"variantId": "v1007", "quantity": 3}, {"variantId": "v1034", "quantity": 1},
                           {"variantId": "v1061", "quantity": 1}]})");
        body.insert("copies", copies);
        body.insert("name", name);
        return await(Api::instance().post("/composites", body, false)).toObject();
    }

    void addStem(const QString& query) {
        const qsizetype before = _form->lines().size();
        tapName("formAddStem");
        QWidget* picker = nullptr;
        QVERIFY(t::waitUntil([&] { return (picker = find("itemPicker")) != nullptr; }));
        t::type(t::findByName<ui::TextField>(picker, "itemPickerSearch")->lineEdit(), query);
        t::settle();
        auto* list = t::findByName<QListView>(picker, "itemPickerList");
        QVERIFY(list && list->model()->rowCount() > 0);
        QVERIFY(testing::tap(list, list->model()->index(0, 0)));
        QVERIFY(t::waitUntil([&] { return find("itemPicker") == nullptr; }));
        t::settle();
        QVERIFY(_form->lines().size() == before || _form->lines().size() == before + 1);
    }

    // Opens the dialog of an action, types the text and answers "done".
    void ask(const char* action, const QString& text) {
        if (auto* area = ui::ToastArea::of(_win.get())) area->dismiss();
        QVERIFY(t::waitUntil([&] { return find(action) && find(action)->isEnabled(); }));
        tapName(action);
        QVERIFY(t::waitUntil([&] { return find("askField") != nullptr; }));
        typeInto("askField", text);
        tapName("askDone");
        QVERIFY(t::waitUntil([&] { return find("askDialog") == nullptr; }));
        t::settle();
    }

    void back() {
        QVERIFY(ui::Navigator::of(_screen)->maybePop());
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
    }

    // The text of the widget named so once it is shown (a rebuilt page shows its widgets a pass later).
    QString text(const char* name) const {
        QString out;
        t::waitUntil([&] {
            QWidget* w = find(name);
            if (w) out = t::textOf(w);
            return w != nullptr;
        });
        return out;
    }
    QWidget* find(const char* name) const { return testing::named(_win.get(), QString::fromLatin1(name)); }
    ui::TextField* field(const char* name) const { return qobject_cast<ui::TextField*>(find(name)); }
    QString figure(const char* name) const {
        auto* f = t::findByName<Figure>(_win.get(), QString::fromLatin1(name));
        return f ? f->valueWidget()->text() : QString();
    }
    void tapName(const char* name) {
        // A page rebuilt by an answer shows its widgets a pass later: wait for the one to tap.
        t::waitUntil([&] { return find(name) != nullptr; });
        QVERIFY2(testing::tap([&] { return find(name); }, {-1, -1}, 60), name);
    }
    void typeInto(const char* name, const QString& text) {
        ui::TextField* f = field(name);
        QVERIFY2(f && f->lineEdit(), name);
        f->lineEdit()->clear();
        if (!text.isEmpty()) t::type(f->lineEdit(), text);
        t::settle();
    }
    QString toastText() const {
        auto* area = ui::ToastArea::of(_win.get());
        return area && area->isShowing() ? area->text() : QString();
    }
    QList<dev::LoggedRequest> writes() const {
        QList<dev::LoggedRequest> out;
        for (const dev::LoggedRequest& r : _app->server().log())
            if (r.method != "GET") out.append(r);
        return out;
    }
    QJsonArray serverRows(const QString& collection) const {
        return _app->server().withData([&](dev::DevServer& s) { return s.collection("org1", collection); });
    }
    QString createdId() const { return serverRows("composites").last().toObject().value("id").toString(); }
    QJsonObject readyRow(const QString& id) const {
        return await(Api::instance().get("/composites/" + id, {}, false)).toObject();
    }
    QStringList listed(const QString& status) const {
        QStringList ids;
        for (const QJsonValue& v :
             await(Api::instance().get("/composites", {{"status", status}}, false)).toArray())
            ids << v.toObject().value("id").toString();
        return ids;
    }
    double stock(const QString& variantId) const {
        return _app->server().withData(
            [&](dev::DevServer& s) { return dev::stockOf(s, "org1", variantId, "loc1"); });
    }
    void setStock(const QString& variantId, double quantity) {
        _app->server().withData([&](dev::DevServer& s) {
            dev::addStock(s, "org1", variantId, "loc1",
                          quantity - dev::stockOf(s, "org1", variantId, "loc1"));
        });
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    QPointer<BouquetScreen> _screen;
    QPointer<BouquetFormScreen> _form;
    std::shared_ptr<std::optional<QVariant>> _result;
};

QTEST_MAIN(TestReadyBouquet)
#include "tst_readybouquet.moc"
