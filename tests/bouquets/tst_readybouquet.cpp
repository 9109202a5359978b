// Ready bouquets driven as a user would, against the development server: an assembly from the
// form with the stock it takes and the figures it gives, more copies on phones and desktops, a new
// price (a fraction refused), a rename, taking apart, writing off online and offline, the back
// request after a refusal and after a change, and the pages of sold and written-off bouquets. Then
// the rules the page and the form read: the can-make count and what the dialogs accept.

#include "ReadyFixture.h"
#include "core/Language.h"

#include "core/Format.h"
#include "core/Offline.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Pill.h"

using namespace kestrova;
using namespace kestrova::testing;

// Each test, and each data row of one, runs between setUpDriver() and tearDownDriver(). The screen
// tests open the form or a bouquet page through ReadyDriver, act on widgets found by object name,
// and wait for a toast, a state of the screen or _result. Only after that wait do they read
// writes(), stock() or the offline queue, because the requests are answered asynchronously and an
// earlier look could pass or fail by timing. _result stays empty while the screen is open and then
// holds what it closed with. canMake, dialogInput and costAndPhoto need no screen and call the
// rule functions directly.
class TestReadyBouquet : public QObject, protected ReadyDriver {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() { setUpDriver(); }
    void cleanup() { tearDownDriver(); }

    void anAssemblyTakesItsStemsAndShowsWhatMoreCanBeMade() {
        openForm();
        addStem("pink floyd");
        addStem("эвкалипт");
        addStem("pink floyd"); // the same variant again: still one line, its quantity kept
        QCOMPARE(_form->lines().size(), 2);
        typeInto("formQty0", "3");
        // The second line keeps its starting quantity of 1, so the sum is 3 × 16 000 + 1 × 8 000 =
        // 56 000. The expected text goes through the same translation and formatter, which frees
        // the check from the language in use.
        QCOMPARE(text("formSum"),
                 kestrova::tr("stems_sum") + ": " + formatMoney(3 * 16000.0 + 8000.0, "UZS"));
        typeInto("formName", "  Весна  ");
        typeInto("formPrice", "90000");
        // The field groups the digits while it is typed into; the body below must still carry the
        // plain number 90000.
        QCOMPARE(field("formPrice")->text(), QString("90 000"));
        typeInto("formCopies", "2");
        tapName("formSave");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        QCOMPARE(_result->value(), QVariant(true));

        const QList<dev::LoggedRequest> w = writes();
        QCOMPARE(w.size(), 1);
        QCOMPARE(w[0].method + " " + w[0].route, QString("POST /composites"));
        // The whole object is compared, so an extra or missing key fails too. The name arrives
        // without the spaces typed around it.
        QCOMPARE(w[0].object(), _json(R"({"name": "Весна", "price": 90000, "locationId": "loc1",
            "components": [{"variantId": "v1007", "quantity": 3}, {"variantId": "v1034", "quantity": 1}],
            "copies": 2})"));
        // The service takes quantity times copies: 3 × 2 = 6 roses here and 1 × 2 = 2 eucalyptus
        // on the next line.
        QCOMPARE(stock("v1007"), 80.0 - 6);
        QCOMPARE(stock("v1034"), 50.0 - 2);
        const QJsonArray moves = serverRows("stock_movements");
        const QJsonObject last = moves.last().toObject();
        QCOMPARE(last.value("referenceType").toString(), QString("composite_assembly"));
        QCOMPARE(last.value("referenceName").toString(), QString("Весна"));

        // The new bouquet on the desktop: 74 roses at 3 and 48 eucalyptus at 1 make 24 more.
        openBouquet(readyRow(createdId()), 1280);
        // 74 / 3 is 24 whole bouquets and 48 / 1 is 48; the smaller one is shown.
        QCOMPARE(text("bouquetCanMake"), QString("24 ") + kestrova::tr("pcs"));
        QCOMPARE(figure("bouquetCost"), formatMoney(56000.0, "UZS"));
        // The price less the cost of the stems in one copy: 90 000 − 56 000 = 34 000.
        QCOMPARE(figure("bouquetDifference"), formatMoney(34000.0, "UZS"));
        QVERIFY(t::findByName<FactRow>(_win.get(), "bouquetStock")->valueWidget()->text().startsWith("2 "));
    }

    // Each row spoils one field and leaves the other two valid, so a refusal can only come from
    // the spoilt one.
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
        // The toast proves that the save was handled, which gives the two checks after it their
        // meaning: nothing was sent, and the form is still open.
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("bouquet_fill"); }));
        QVERIFY(writes().isEmpty());
        QVERIFY(!_result->has_value());
    }

    // Text that does not read as a whole number falls back to 1, and 2.5 is not rounded. That
    // differs from a readable 0 or -3, which the test above expects to be refused.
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
        // body() is what the form would send, read here without saving. It has a value because the
        // stem, its quantity and the price are all valid.
        QVERIFY(_form->body());
        QCOMPARE(_form->body()->value("copies").toInt(), sent);
        // A name of spaces alone leaves the key out rather than sending an empty text.
        QVERIFY(!_form->body()->contains("name"));
    }

    void aRefusedAssemblyKeepsTheForm() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        // Two roses against the three asked for below: the form itself lets this through, and the
        // refusal comes from the service.
        setStock("v1007", 2);
        openForm();
        addStem("pink floyd");
        typeInto("formQty0", "3");
        typeInto("formPrice", "50000");
        tapName("formSave");
        QVERIFY(
            t::waitUntil([&] { return toastText() == "Not enough stems in stock to assemble the bouquet"; }));
        // The save button is enabled again once the write is over, so the fields are read after
        // the form has settled and not while it still holds.
        QVERIFY(t::waitUntil([&] { return find("formSave") && find("formSave")->isEnabled(); }));
        QCOMPARE(field("formQty0")->text(), QString("3"));
        QCOMPARE(field("formPrice")->text(), QString("50 000"));
        QVERIFY(!_result->has_value());
        // The refused assembly took nothing, not even the two stems that were there.
        QCOMPARE(stock("v1007"), 2.0);
    }

    void anAssemblyWithoutNetworkIsQueuedAndCountsAsDone() {
        openForm();
        addStem("pink floyd");
        typeInto("formPrice", "1000");
        _app->server().script("POST", "/composites", {dev::Script::Action::Drop, 0, {}, 0, -1});
        tapName("formSave");
        // The longer limit leaves time for the dropped request to be given up and queued.
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }, 15000));
        // A queued write closes the form with true, just as an answered one does, so the caller
        // cannot tell them apart by the result.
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
        // Both conditions are needed: the page is also not busy before the request has started,
        // and a logged request may not have been answered yet.
        QVERIFY(t::waitUntil([&] { return !_screen->busy() && !writes().isEmpty(); }));
        const QList<dev::LoggedRequest> w = writes();
        // The single entry shows that "0" and "2.5" sent nothing, and that assemble() is not
        // counted among the writes.
        QCOMPARE(w.size(), 1);
        QCOMPARE(w[0].method + " " + w[0].route, "POST " + path + "/restock");
        QCOMPARE(w[0].object(), _json(R"({"copies": 2, "locationId": "loc1"})"));
        // Two copies from assemble() and two more make 4. The page gets this figure by reading the
        // bouquet again after the write.
        QVERIFY(t::waitUntil([&] { return _screen->bouquet().value("stock").toDouble() == 4; }));
        QCOMPARE(text("bouquetStock"), QString("4 ") + kestrova::tr("pcs"));
        // All four copies count, at 3 roses each: 80 − 12 = 68.
        QCOMPARE(stock("v1007"), 80.0 - 4 * 3);
        back();
        QCOMPARE(_result->value(), QVariant(true));
    }

    void theDesktopStepperAssemblesItsCount() {
        openBouquet(assemble(1), 1280);
        // The count starts at 1 and cannot go lower, so minus is disabled until plus has been
        // tapped.
        QVERIFY(t::waitUntil([&] { return find("bouquetMinus") && !find("bouquetMinus")->isEnabled(); }));
        tapName("bouquetPlus");
        tapName("bouquetPlus");
        QCOMPARE(text("bouquetCopies"), QString("3"));
        QVERIFY(t::waitUntil([&] { return find("bouquetMinus") && find("bouquetMinus")->isEnabled(); }));
        tapName("bouquetAssemble");
        // The stepper counts on while the assembly runs, and keeps its count after the reload.
        tapName("bouquetPlus");
        // This 4 is the stock, 1 copy made beforehand and 3 assembled now. The 4 checked below is
        // the stepper, 3 plus the tap made during the write.
        QVERIFY(t::waitUntil([&] { return _screen->bouquet().value("stock").toDouble() == 4; }));
        // The request carries the count as it stood when assemble was tapped; the later tap does
        // not reach it.
        QCOMPARE(writes().first().object(), _json(R"({"copies": 3, "locationId": "loc1"})"));
        QCOMPARE(_screen->copies(), 4);
    }

    void aPriceWithAFractionIsRefusedAndBackTellsWhatChanged() {
        const QJsonObject made = assemble(1);
        openBouquet(made, 600);
        const QString path = "/composites/" + made.value("id").toString();
        ask("bouquetChangePrice", "12.5");
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("bq_price_whole"); }));
        // The scripted refusal is used up by one request, so the same price typed again below
        // reaches the real handler and succeeds.
        _app->server().script("PATCH", path,
                              {dev::Script::Action::Answer, 422, QJsonObject{{"message", "Not now"}}, 0, 1});
        ask("bouquetChangePrice", "1 500");
        QVERIFY(t::waitUntil([&] { return toastText() == "Not now"; }));
        // The toast can show before the action has finished, and changed() is meant to be read
        // once it has.
        QVERIFY(t::waitUntil([&] { return !_screen->busy(); }));
        QVERIFY(!_screen->changed());
        QCOMPARE(writes().size(), 1); // the refused one alone: "12.5" sent nothing
        ask("bouquetChangePrice", "1 500");
        QVERIFY(t::waitUntil([&] { return _screen->bouquet().value("price").toDouble() == 1500; }));
        QCOMPARE(writes().last().object(), _json(R"({"price": 1500})"));
        // One accepted change is enough for back to close with true, whatever was refused before
        // it.
        back();
        QCOMPARE(_result->value(), QVariant(true));
    }

    void backAfterARefusedActionClosesWithFalse() {
        // The bouquet is made before the page opens, so its assembly does not count as a change
        // made on the page.
        const QJsonObject made = assemble(1);
        openBouquet(made, 1280);
        _app->server().script("POST", "/composites/" + made.value("id").toString() + "/restock",
                              {dev::Script::Action::Answer, 422, QJsonObject{{"message", "Short"}}, 0, 1});
        tapName("bouquetAssemble");
        QVERIFY(t::waitUntil([&] { return toastText() == "Short"; }));
        QVERIFY(t::waitUntil([&] { return !_screen->busy(); }));
        tapName("bouquetBack");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        // Closing with false is still a result: it tells the caller that nothing changed, whereas
        // an empty _result means that the page is still open.
        QCOMPARE(_result->value(), QVariant(false));
    }

    void aBlankRenameSendsNothing() {
        const QJsonObject made = assemble(1);
        openBouquet(made, 600);
        ask("bouquetRename", "   ");
        ask("bouquetRename", " Осень ");
        QVERIFY(t::waitUntil([&] { return _screen->bouquet().value("name").toString() == "Осень"; }));
        // One write for two renames: the blank one was dropped after trimming, and the other was
        // sent without its spaces.
        QCOMPARE(writes().size(), 1);
        QCOMPARE(writes().first().object(), _json(R"({"name": "Осень"})"));
    }

    void takingApartPutsTheStemsBack() {
        const QJsonObject made = assemble(2);
        // Checked first so that the 80 at the end proves a return of the stems: 2 copies × 3 roses
        // leave 74.
        QCOMPARE(stock("v1007"), 80.0 - 6);
        openBouquet(made, 1280);
        tapName("bouquetDisassemble");
        // Taking apart asks for confirmation first, and the request goes out only after confirmOk
        // is tapped.
        QVERIFY(t::waitUntil([&] { return find("confirmOk") != nullptr; }));
        tapName("confirmOk");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        QCOMPARE(_result->value(), QVariant(true));
        QCOMPARE(writes().first().method + " " + writes().first().route,
                 "POST /composites/" + made.value("id").toString() + "/disassemble");
        // The route alone names the bouquet; the body is empty, with neither copies nor location,
        // unlike a restock.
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
        // The bouquet is not erased by the DELETE: it moves from the available list to the
        // written-off one, which is why it can be opened again below.
        QVERIFY(!listed("available").contains(id));
        QVERIFY(listed("written_off").contains(id));

        openBouquet(readyRow(id), 1280);
        QCOMPARE(t::findByName<Pill>(_win.get(), "bouquetStatus")->tone(), Tone::neutral);
        // The second argument of QVERIFY2 is the failure message, so a failing run names the
        // action that was still there.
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
        // The queue keeps the body of a DELETE as well; without it the reason would be lost when
        // the write is sent later.
        QCOMPARE(queued.value("body").toObject(), _json(R"({"reason": "Сломан"})"));
    }

    void soldAndWrittenOffBouquetsShowTheirFiguresOnly_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("width");
        // Two statuses at two widths make four rows, named like "sold at 600".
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
        // The list mixes the names used on the phone page with those of the desktop page, so one
        // loop serves both widths.
        for (const char* action : {"bouquetMakeMore", "bouquetChangePrice", "bouquetAssemble",
                                   "bouquetWriteOff", "bouquetRename", "bouquetDisassemble", "bouquetPlus"})
            QVERIFY2(!find(action), action);
        // The 1000 only tells the two test widths apart: 600 must give the phone layout and 1280
        // the desktop one.
        QVERIFY(find(width < 1000 ? "bouquetPhone" : "bouquetPc"));
    }

    // ---- the rules ----

    void canMake_data() {
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<int>("count"); // -1000: nothing (no materials)
        QTest::newRow("7 over 3") << QByteArray(R"([{"stock": 7, "quantity": 3}])") << 2;
        // 70 / 3 gives 23 and 9 / 2 gives 4; the scarcest material decides.
        QTest::newRow("the least of two")
            << QByteArray(R"([{"stock": 70, "quantity": 3}, {"stock": 9, "quantity": 2}])") << 4;
        // Counting a quantity of 0 as 1 avoids a division by zero: 5 / 1 = 5.
        QTest::newRow("quantity 0 counts 1") << QByteArray(R"([{"stock": 5, "quantity": 0}])") << 5;
        QTest::newRow("quantity missing counts 1") << QByteArray(R"([{"stock": 6}])") << 6;
        QTest::newRow("short stock") << QByteArray(
                                            R"([{"stock": 2, "quantity": 3}, {"stock": 50, "quantity": 1}])")
                                     << 0;
        // The division rounds down and not towards zero: −7 / 2 is −3.5, which gives −4. Negative
        // counts are real results, so the marker for "nothing" has to lie well away from them.
        QTest::newRow("negative stock") << QByteArray(R"([{"stock": -7, "quantity": 2}])") << -4;
        QTest::newRow("numeric texts") << QByteArray(R"([{"stock": "12", "quantity": "4"}])") << 3;
        // A service has no stock to run out of; if its 0 were counted, the result would be 0 and
        // not 8 / 2 = 4.
        QTest::newRow("services do not count")
            << QByteArray(R"([{"stock": 0, "quantity": 1, "isService": true},
            {"stock": 8, "quantity": 2}])")
            << 4;
        // With the services left out no material remains, so the result is empty, as for a bouquet
        // without components, and not 0.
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
        // Red because the 2 in stock do not cover the 3 that one copy takes.
        QCOMPARE(peony->valueWidget()->color(), theme().colors.error);
        // The peony allows 2 / 3, rounded down to 0, and the ribbon −3000 / 1; the lower one is
        // shown, without a space between the thousands.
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
        // The two readers part here: as a count the text is refused, while as a price it reads as
        // 2.
        QTest::newRow("-2") << "-2" << qint64(0) << qint64(2) << false;
        QTest::newRow("letters") << "abc" << qint64(0) << qint64(0) << false;
        QTest::newRow("3") << "3" << qint64(3) << qint64(3) << false;
    }
    void dialogInput() {
        QFETCH(QString, text);
        QFETCH(qint64, copies);
        QFETCH(qint64, price);
        QFETCH(bool, fraction);
        // An empty result is folded into the table's 0, which is how a refused text is written
        // there.
        QCOMPARE(ready::countTyped(text).value_or(0), copies);
        const ready::PriceTyped typed = ready::priceTyped(text);
        QCOMPARE(typed.price.value_or(0), price);
        QCOMPARE(typed.fraction, fraction);
    }

    void costAndPhoto() {
        QCOMPARE(bouquetCost(QJsonValue()), 0.0);
        // 1000 × 2.5 + 1500 × 1 + 500 × 1 = 4500. A price in text form is read as a number, while
        // an unreadable or missing one adds 0. The service does count towards the cost, although
        // canMake leaves it out.
        QCOMPARE(bouquetCost(QJsonDocument::fromJson(R"([{"price": 1000, "quantity": 2.5}, {"price": "1500",
            "quantity": 1}, {"price": "x", "quantity": 4}, {"quantity": 3}, {"price": 500, "quantity": 1,
            "isService": true}])")
                                 .array()),
                 4500.0);
        QCOMPARE(bouquetPhoto(_json(R"({"imageUrl": "/own.jpg", "components": [{"imageUrl": "/c.jpg"}]})")),
                 std::optional<QString>("/own.jpg"));
        // Empty and missing addresses are passed over, so the photo comes from the first component
        // that has one; the bouquet's own photo, when set, goes before them all.
        QCOMPARE(bouquetPhoto(_json(
                     R"({"imageUrl": "", "components": [{}, {"imageUrl": ""}, {"imageUrl": "/c.jpg"}]})")),
                 std::optional<QString>("/c.jpg"));
        QVERIFY(!bouquetPhoto(_json("{}")));
        QCOMPARE(ComponentChip("Rose", 1.25).text(), QString("Rose × 1.25"));
        // The chip groups thousands, unlike the can-make count.
        QCOMPARE(ComponentChip("Rose", 1000).text(), QString("Rose × 1 000"));
    }
};

QTEST_MAIN(TestReadyBouquet)
#include "tst_readybouquet.moc"
