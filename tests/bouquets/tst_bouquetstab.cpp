// The bouquets tab driven as a user would, against the development server: the desktop view's
// pages of 50 and what returns to the first page, its card columns by width, the publish switch
// (its body, a refusal that puts it back, a queued change that stays), late answers dropped, the
// request log after a saved and a cancelled editor, the empty states; then the phone chips, the
// listing search by a stem's name and the switch to the desktop view on a wide window.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"
#include "Tap.h"
#include "TestSupport.h"

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/ready/BouquetFigures.h"
#include "bouquets/tab/BouquetCards.h"
#include "bouquets/tab/BouquetCells.h"
#include "bouquets/tab/BouquetListingsView.h"
#include "bouquets/tab/BouquetsPcView.h"
#include "bouquets/tab/BouquetsScreen.h"
#include "core/Api.h"
#include "core/BouquetTheme.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "routes/StoreRoutes.h"
#include "shell/SectionPages.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QApplication>
#include <QJsonArray>
#include <QScrollBar>
#include <QWheelEvent>
#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

// A case first prepares the server's data, then opens either the desktop view alone (openPc, kept
// in _pc) or the whole screen (openPhone, kept in _screen). It then taps widgets found by object
// name. Loads are asynchronous, so results are awaited with waitUntil. Delays, refusals and lost
// connections are scripted on the server, and its request log shows what was sent.
class TestBouquetsTab : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    // The order matters: the server must run before the sign-in, the memory store must be in place
    // before Session is used, and the sync needs a signed-in session with a location.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        await(Session::instance().signIn(_app->signIn()));
        // The rows made by addReady belong to loc1, so the session has to stand there to see them.
        if (Session::instance().locationId() != "loc1") await(Session::instance().setLocation("loc1"));
        await(Store::instance().sync());
        // Several cases expect the request log to hold nothing but what they caused, so the store
        // is stopped after its first sync.
        Store::instance().stop();
    }

    // Undone in reverse: the window goes first, since its widgets use Store and Session, and the
    // server last, after everything that talks to it.
    void cleanup() {
        _win.reset();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    void theTabIsTheSectionPage() {
        const SectionPageFactory page = sectionPage("bouquets");
        QVERIFY(page);
        // The page is built without a parent, so the unique_ptr owns it. The cast below gives null
        // for any other kind of page.
        std::unique_ptr<QWidget> built(page([](QString) {}));
        QVERIFY(dynamic_cast<BouquetsScreen*>(built.get()));
    }

    // 51 rows at 50 to a page leave one for the second. The total of 51 also relies on the server
    // starting without available ready bouquets of its own.
    void fiftyOneRowsMakeTwoPagesAndTheSecondShowsOne() {
        addReady(51, "available", "Весна");
        openPc(1232);
        QCOMPARE(_pc->tab(), 0);
        QCOMPARE(_pc->status(), QString("available"));
        QVERIFY(_pc->grid());
        QCOMPARE(t::textOf(find("bouquetsAdd")), kestrova::tr("bq3_assemble_btn"));
        QVERIFY(find("bouquetsStatus") && find("bouquetsView"));
        QCOMPARE(cardCount(), 50);
        PagerFooter* pager = footer();
        QCOMPARE(pager->pages(), 2);
        // The summary counts all rows found, not the 50 cards on the page.
        QCOMPARE(pager->summary(), kestrova::tr("bq3_count").replace("{n}", "51"));
        QVERIFY(testing::tap(pager->nextArrow()));
        QVERIFY(t::waitUntil([&] { return cardCount() == 1; }));
        QCOMPARE(footer()->page(), 1);
        // addReady numbers its rows from 1 in the order it adds them, so the single card on the
        // second page must be the 51st.
        QCOMPARE(_pc->readyCards().first().bouquet().value("name").toString(), QString("Весна 51"));
        // The table shows the same page.
        QVERIFY(testing::tap(t::findByName<ViewSwitch>(_win.get(), "bouquetsView")->listSegment()));
        QVERIFY(t::waitUntil([&] { return tableRowCount(false) == 1; }));
        QCOMPARE(_pc->page(), 1);
    }

    // Each row starts on the second page, index 1. What changes the set of rows goes back to 0;
    // what only draws the same rows differently stays.
    void searchTabAndStatusReturnToTheFirstPageTheViewSwitchDoesNot_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("pageAfter");
        QTest::newRow("search") << "search" << 0;
        QTest::newRow("tab") << "tab" << 0;
        QTest::newRow("status") << "status" << 0;
        QTest::newRow("view switch") << "view" << 1;
    }
    void searchTabAndStatusReturnToTheFirstPageTheViewSwitchDoesNot() {
        QFETCH(QString, change);
        QFETCH(int, pageAfter);
        // Both statuses have more than 50 rows, and "вес" matches all 60 available ones. Index 1
        // would thus still be a valid page after a search or a change of status, and a 0 shows a
        // real return to the first page, not a clamp.
        addReady(60, "available", "Весна");
        addReady(55, "sold", "Лето");
        openPc(1232);
        QVERIFY(testing::tap(footer()->nextArrow()));
        QVERIFY(t::waitUntil([&] { return _pc->page() == 1; }));
        if (change == "search") {
            t::type(t::findByName<ToolbarSearch>(_win.get(), "bouquetsSearch")->lineEdit(), "вес");
        } else if (change == "tab") {
            QVERIFY(testing::tap(t::findByName<ChipTabs>(_win.get(), "bouquetsTabs")->tab(1)));
        } else if (change == "status") {
            chooseStatus(kestrova::tr("bq_sold"));
        } else {
            QVERIFY(testing::tap(t::findByName<ViewSwitch>(_win.get(), "bouquetsView")->listSegment()));
            QVERIFY(t::waitUntil([&] { return !_pc->grid(); }));
        }
        // In the view switch row the page already has the expected value, so this wait can end at
        // once. The settle after it gives an unwanted reset time to show before the footer is
        // checked.
        QVERIFY(t::waitUntil([&] { return !_pc->busy() && _pc->page() == pageAfter; }));
        t::settle();
        QCOMPARE(footer()->page(), pageAfter);
        // The search stays through a change of tab and status.
        if (change == "search") {
            QVERIFY(testing::tap(t::findByName<ChipTabs>(_win.get(), "bouquetsTabs")->tab(1)));
            QVERIFY(t::waitUntil([&] { return _pc->tab() == 1 && !_pc->busy(); }));
            QCOMPARE(_pc->search(), QString("вес"));
            QCOMPARE(t::findByName<ToolbarSearch>(_win.get(), "bouquetsSearch")->text(), QString("вес"));
        }
    }

    // 120 rows make three pages, and the last page box leads to index 2. After the cut to 60 rows
    // the valid indexes are 0 and 1.
    void aPageLeftOverBeyondTheLastShowsTheLast() {
        addReady(120, "available", "Весна");
        openPc(1232);
        QVERIFY(testing::tap(footer()->pageBoxes().last()));
        QVERIFY(t::waitUntil([&] { return _pc->page() == 2; }));
        // Fewer rows come back with the next load: page 2 no longer exists.
        _app->server().withData([](dev::DevServer& s) {
            QJsonArray& rows = s.collection("org1", "composites");
            while (rows.size() > 60) rows.removeLast();
        });
        // A write since the last read: the reload asks the server instead of the cached copy.
        await(Api::instance().post("/dev/things", QJsonObject{{"n", 1}}, false));
        // The status chosen is the one already shown. Choosing it again still loads the rows anew.
        chooseStatus(kestrova::tr("bq_available"));
        QVERIFY(t::waitUntil([&] { return !_pc->busy() && _pc->ready().size() == 60; }));
        _pc->setPage(2); // as a page number left over from before the reload
        // Page 2 of 60 rows is drawn as the last page there is, index 1, which holds 60 - 50 = 10
        // cards.
        QVERIFY(t::waitUntil([&] { return cardCount() == 10; }));
        QCOMPARE(footer()->page(), 1);
        // The clamp happens when the page is drawn: the footer says 1 while the stored number
        // stays 2.
        QCOMPARE(_pc->page(), 2);
    }

    // Ready bouquets and listings have their own column rules: at 1150 the first still gets 2
    // columns and the second already 3. Both stop at 6.
    void cardColumnsFollowTheWidth_data() {
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("ready");
        QTest::addColumn<int>("listings");
        QTest::newRow("1000") << 1000 << 2 << 2;
        QTest::newRow("1150") << 1150 << 2 << 3;
        QTest::newRow("3000") << 3000 << 6 << 6;
    }
    void cardColumnsFollowTheWidth() {
        QFETCH(int, content);
        QFETCH(int, ready);
        QFETCH(int, listings);
        // Twelve cards give a second row even at six columns, so the check on the first card of
        // the next row has a card to look at in each data row.
        addReady(12, "available", "Весна");
        openPc(content + 32); // 16 pixels of margin either side
        QVERIFY(t::waitUntil([&] { return _pc->cardGrid() && cardCount() == 12; }));
        QCOMPARE(_pc->cardGrid()->columns(), ready);
        // With 2 columns, card 1 shares the first row with card 0, and card 2 starts the next one,
        // a card height of 330 plus a gap of 16 lower.
        QCOMPARE(cardRect(ready - 1).y(), cardRect(0).y());
        QCOMPARE(cardRect(ready).y(), cardRect(0).y() + 330 + 16);
        // The cards share the row's width, 16 apart.
        QCOMPARE(cardRect(1).x(), cardRect(0).right() + 1 + 16);
        QVERIFY(testing::tap(t::findByName<ChipTabs>(_win.get(), "bouquetsTabs")->tab(2)));
        QVERIFY(t::waitUntil([&] { return _pc->tab() == 2 && !_pc->busy() && _pc->cardGrid(); }));
        QVERIFY(t::waitUntil([&] { return cardCount() == 6 && _pc->cardGrid()->isVisible(); }));
        QVERIFY(t::waitUntil([&] { return _pc->cardGrid()->columns() == listings; }));
        QCOMPARE(cardRect(listings - 1).y(), cardRect(0).y());
        // There are six listings, so at 3000 all of them fit in one row and there is no seventh
        // card to ask about.
        if (listings < cardCount()) QCOMPARE(cardRect(listings).y(), cardRect(0).y() + 228 + 16);
        QCOMPARE(cardRect(1).height(), 228);
    }

    void theRecipesTabIsATableOfCostPriceAndDifference() {
        // Read through the API before the window opens, because the recipe in the answer carries
        // the stem prices the cost is built from.
        const double cost2 = bouquetCost(await(Api::instance().get("/bouquet-listings/bl2", {}, false)).toObject().value("recipe"));
        // The two prices set up both sides of the colour rule: a price under the cost gives a
        // negative difference and the "down" colour. A price equal to the cost gives 0, which must
        // count as "up".
        setListing("bl1", {{"price", 10000}}); // below its stem cost
        setListing("bl2", {{"price", cost2}}); // exactly its stem cost
        openPc(1232);
        QVERIFY(testing::tap(t::findByName<ChipTabs>(_win.get(), "bouquetsTabs")->tab(1)));
        QVERIFY(t::waitUntil([&] { return tableRowCount(true) == 6; }));
        QVERIFY(!find("bouquetsView"));
        QVERIFY(!find("bouquetsStatus"));
        QCOMPARE(t::textOf(find("bouquetsAdd")), kestrova::tr("bq3_listing_btn"));
        const QList<QJsonObject> rows = _pc->rows();
        const QList<BouquetTableRow> shown = _pc->tableRows();
        QCOMPARE(shown.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const BouquetTableRow& row = shown[i];
            const QString id = rows[i].value("id").toString();
            // rows() and tableRows() run in parallel, and the checks below pair them by index, so
            // the ids are compared first.
            QCOMPARE(row.row().value("id").toString(), id);
            const BouquetTableRow::Cell& diff = row.cell(4);
            const BouquetTableRow::Cell& pill = row.cell(5);
            QVERIFY(!diff.pill);
            QVERIFY(pill.pill);
            if (id == "bl1") {
                const double cost = bouquetCost(rows[i].value("recipe"));
                // Guards the setup: if the stems cost 10000 or less, the case would no longer be
                // testing a loss.
                QVERIFY(cost > 10000);
                QCOMPARE(diff.text, formatMoney(10000 - cost, "UZS"));
                QCOMPARE(diff.style.color, bouquetTabColors().differenceDown);
            }
            if (id == "bl2") {
                QCOMPARE(diff.text, formatMoney(0.0, "UZS"));
                QCOMPARE(diff.style.color, bouquetTabColors().differenceUp);
            }
            if (rows[i].value("availableCount").toDouble() <= 0) {
                QCOMPARE(pill.tone, Tone::danger);
                QCOMPARE(pill.text, "0 " + kestrova::tr("pcs"));
            }
        }
        // The listings tab shows the recipe table too once the table is chosen.
        QVERIFY(testing::tap(t::findByName<ChipTabs>(_win.get(), "bouquetsTabs")->tab(2)));
        QVERIFY(t::waitUntil([&] { return cardCount() == 6; }));
        QVERIFY(testing::tap(t::findByName<ViewSwitch>(_win.get(), "bouquetsView")->listSegment()));
        QVERIFY(t::waitUntil([&] { return tableRowCount(true) == 6; }));
    }

    // The card changes first and the request follows. A success keeps the new state without
    // reading anything again; a refusal brings back the old state and shows the server's message.
    void aPublishSendsItsSwitchAndARefusalPutsItBack() {
        openListingsTab();
        QVERIFY(cardOf("bl4") && !cardOf("bl4")->published());
        // Emptied so that the first logged PATCH below is the one this tap sends.
        _app->server().clearLog();
        QVERIFY(tapSwitch("bl4"));
        // The switch moves at once, before the answer.
        QVERIFY(cardOf("bl4")->published());
        QVERIFY(t::waitUntil([&] {
            const QList<dev::LoggedRequest> sent = _app->server().log("PATCH", "/bouquet-listings/bl4");
            return !sent.isEmpty() && sent.first().status == 200;
        }));
        // The whole body is compared: the switch must send this one key and no other field of the
        // listing.
        QCOMPARE(_app->server().log("PATCH", "/bouquet-listings/bl4").first().object(),
                 (QJsonObject{{"showOnStorefront", true}}));
        QVERIFY(cardOf("bl4")->published());
        QCOMPARE(cardOf("bl4")->publishedText(), kestrova::tr("bq3_published"));
        QCOMPARE(server("bl4").value("showOnStorefront").toBool(), true);
        // A success reads nothing again and syncs nothing.
        t::settle();
        // A reload or a sync would show up here as a GET. The log has been collecting since before
        // the tap.
        QVERIFY(_app->server().log("GET", "/bouquet-listings").isEmpty());
        QVERIFY(_app->server().log("GET", "/products").isEmpty());

        // bl4 is published by now, so the next tap asks for false. The scripted 500 must bring it
        // back to true.
        _app->server().script("PATCH", "/bouquet-listings/bl4",
                              testing::answerScript(500, QJsonObject{{"message", "Storefront is down"}}, 1));
        QVERIFY(tapSwitch("bl4"));
        QVERIFY(t::waitUntil([&] { return toastText() == "Storefront is down"; }));
        QVERIFY(cardOf("bl4")->published());
        QCOMPARE(cardOf("bl4")->publishedText(), kestrova::tr("bq3_published"));
        // The row behind the card is checked too, since a later rebuild of the cards would start
        // from it.
        QCOMPARE(_pc->listings().at(indexOf("bl4")).value("showOnStorefront").toBool(), true);
    }

    // A lost connection is not a refusal: the change waits in the offline queue, the switch keeps
    // its new position and no toast appears.
    void aPublishWithoutNetworkIsQueuedAndTheSwitchStays() {
        openListingsTab();
        _app->server().script("PATCH", "/bouquet-listings/bl1", testing::dropScript());
        QVERIFY(cardOf("bl1")->published());
        QVERIFY(tapSwitch("bl1"));
        // Given 15000 instead of the usual wait, because the request has to fail before it is
        // queued.
        QVERIFY(t::waitUntil([&] { return Offline::instance().queue().size() == 1; }, 15000));
        QCOMPARE(Offline::instance().queue().first().value("path").toString(), QString("/bouquet-listings/bl1"));
        t::settle();
        QVERIFY(!cardOf("bl1")->published());
        QCOMPARE(cardOf("bl1")->publishedText(), kestrova::tr("bq3_unpublished"));
        QCOMPARE(toastText(), QString());
    }

    void aLateReadyAnswerGoesToTheReadyBouquetsNotTheListings() {
        addReady(3, "available", "Весна");
        _app->server().script("GET", "/composites", testing::delayScript(800));
        // Does not wait for the load, so the tab is changed while the ready bouquets are still on
        // their way.
        openPc(1232, false);
        QVERIFY(testing::tap(t::findByName<ChipTabs>(_win.get(), "bouquetsTabs")->tab(1)));
        QVERIFY(t::waitUntil([&] { return _pc->tab() == 1 && !_pc->busy(); }));
        QCOMPARE(_pc->listings().size(), 6);
        // The late answer has to land in ready() with its 3 rows. The listings must still count 6
        // afterwards, so neither list may be written by the other's answer.
        QVERIFY(t::waitUntil([&] { return _pc->ready().size() == 3; }));
        QCOMPARE(_pc->listings().size(), 6);
        // The table follows the listings (it may still be drawing on a slow machine).
        QVERIFY(t::waitUntil([&] { return tableRowCount(true) == 6; }));
    }

    void aSlowAnswerForAStatusLeftBehindIsDropped() {
        addReady(3, "available", "Весна");
        addReady(2, "sold", "Лето");
        openPc(1232);
        // Scripted after the view has loaded, so the delay falls on the first status chosen below
        // and not on the opening read.
        _app->server().script("GET", "/composites", testing::delayScript(800));
        chooseStatus(kestrova::tr("bq_written_off")); // slow
        chooseStatus(kestrova::tr("bq_sold"));        // fast
        // The statuses differ in their row counts: sold has 2 and written off has none. A late
        // answer that was wrongly taken would empty the list.
        QVERIFY(t::waitUntil([&] { return !_pc->busy() && _pc->ready().size() == 2; }));
        // The log proves that the slow request was answered. Without this the final check could
        // pass simply because the answer was still pending.
        QVERIFY(t::waitUntil([&] { return answered("written_off"); }));
        await(Api::instance().get("/dev/things", {}, false)); // the slow answer has come in by now
        t::settle();
        QCOMPARE(_pc->ready().size(), 2);
        QCOMPARE(_pc->ready().first().value("status").toString(), QString("sold"));
    }

    void aSavedEditorSyncsAndReloadsACancelledOneNothing() {
        openListingsTab();
        // Cancelled: back without saving.
        QVERIFY(tapCard("bl2", QPoint(60, 100))); // on the picture
        BouquetListingScreen* editor = nullptr;
        // The editor is found and assigned inside the condition, and its own loading must be over
        // before the log is cleared. Otherwise its reads would count as requests made on closing.
        QVERIFY(t::waitUntil([&] { return (editor = editorShown()) && !editor->state().loading; }));
        _app->server().clearLog();
        QVERIFY(ui::Navigator::of(editor)->maybePop());
        QVERIFY(t::waitUntil([&] { return !editorShown(); }));
        t::settle();
        QVERIFY(!_pc->busy());
        QVERIFY(!Store::instance().syncing());
        // No path is given, so a single request of any kind after the cancelled editor fails the
        // case.
        QVERIFY(_app->server().log().isEmpty());

        // Saved: a sync of the till's data and the listings read again.
        QVERIFY(tapCard("bl2", QPoint(60, 100))); // on the picture
        QVERIFY(t::waitUntil([&] { return (editor = editorShown()) && !editor->state().loading; }));
        _app->server().clearLog();
        // The button is passed as a lookup and not as a pointer, so it can be found afresh if the
        // editor rebuilds it.
        QVERIFY(testing::tap([&] { return find("listingSave"); }, {-1, -1}, 60));
        QVERIFY(t::waitUntil([&] {
            bool reload = false;
            // Only a read without a query counts as the tab's reload; reads of the same path with
            // a query are left out. The sync is recognised by its GET of /products.
            for (const dev::LoggedRequest& r : _app->server().log("GET", "/bouquet-listings"))
                reload = reload || r.query.isEmpty();
            return reload && !_app->server().log("GET", "/products").isEmpty();
        }));
        QCOMPARE(_app->server().log("PATCH", "/bouquet-listings/bl2").size(), 1);
    }

    void emptyStates_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no ready bouquets") << 0 << "" << kestrova::tr("no_bouquets");
        QTest::newRow("no listings") << 2 << "" << kestrova::tr("fl_listings_empty");
        QTest::newRow("a search that finds nothing") << 0 << "zzz" << kestrova::tr("not_found");
    }
    void emptyStates() {
        QFETCH(int, tab);
        QFETCH(QString, search);
        QFETCH(QString, shown);
        // Each state gets its cause: the listings are emptied for the listings tab, and the search
        // row gets two bouquets so that "not found" comes from the search and not from an empty
        // list. The first row needs nothing, as the server starts without ready bouquets.
        if (tab == 2) _app->server().withData([](dev::DevServer& s) { s.collection("org1", "bouquet-listings") = {}; });
        else if (!search.isEmpty()) addReady(2, "available", "Весна");
        openPc(1232);
        if (tab) QVERIFY(testing::tap(t::findByName<ChipTabs>(_win.get(), "bouquetsTabs")->tab(tab)));
        if (!search.isEmpty()) t::type(t::findByName<ToolbarSearch>(_win.get(), "bouquetsSearch")->lineEdit(), search);
        QVERIFY(t::waitUntil([&] { return !_pc->busy() && _pc->tab() == tab; }));
        QVERIFY(t::waitUntil([&] { return find("bouquetsState") && t::textOf(find("bouquetsState")) == shown; }));
    }

    // "  BALTICA " has to be trimmed and compared without case before it matches a stem of bl5.
    // "солнеч" is only the beginning of a name. Blanks must leave all six in their order.
    void aSearchFindsByAStemsNameAndBlankShowsAll_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("a stem's name") << "  BALTICA " << QStringList{"bl5"};
        QTest::newRow("spaces only") << "   " << QStringList{"bl1", "bl2", "bl3", "bl4", "bl5", "bl6"};
        QTest::newRow("a name") << "солнеч" << QStringList{"bl2"};
    }
    void aSearchFindsByAStemsNameAndBlankShowsAll() {
        QFETCH(QString, typed);
        QFETCH(QStringList, ids);
        openPhone();
        QVERIFY(t::waitUntil([&] { return tiles().size() == 6; }));
        auto* field = t::findByName<ui::TextField>(_win.get(), "listingsSearch");
        QVERIFY(field);
        t::type(field->lineEdit(), typed);
        QVERIFY(t::waitUntil([&] { return tiles().size() == ids.size(); }));
        QStringList shown;
        for (const QJsonObject& row : _screen->listingsView()->shown()) shown << row.value("id").toString();
        QCOMPARE(shown, ids);
        // The desktop search reads the same way.
        openPc(1232);
        QVERIFY(testing::tap(t::findByName<ChipTabs>(_win.get(), "bouquetsTabs")->tab(1)));
        QVERIFY(t::waitUntil([&] { return !_pc->busy() && _pc->tab() == 1; }));
        t::type(t::findByName<ToolbarSearch>(_win.get(), "bouquetsSearch")->lineEdit(), typed);
        QVERIFY(t::waitUntil([&] { return tableRowCount(true) == ids.size(); }));
    }

    void phoneTilesShowTheirLabels() {
        // This goes through the stock of bl1's first stem, see setListing, since the server works
        // out the count itself.
        setListing("bl1", {{"availableCount", 0}});
        openPhone();
        QVERIFY(t::waitUntil([&] { return tiles().size() == 6; }));
        // bl4, bl5 and bl6 are off, bl1 has no stems left.
        const auto tagsOf = [&](int i) {
            QStringList names;
            const QList<ListingTile::Label> labels = tiles()[i].labels();
            // A tile computes its rectangles for any box, so no painting is needed. A label
            // outside the picture adds "misplaced", a name no expected list contains, and so fails
            // the comparison.
            const QRectF box(0, 0, 200, ListingTile::heightFor(200));
            for (ListingTile::Label label : labels) {
                // Each label sits inside the picture.
                if (!tiles()[i].pictureRect(box).contains(tiles()[i].labelRect(box, label))) names << "misplaced";
                names << (label == ListingTile::Label::outOfStock ? "tileOutOfStock"
                          : label == ListingTile::Label::off      ? "tileOff"
                                                                  : "tileQueued");
            }
            // Both lists are sorted because the order of the labels is not what is tested.
            names.sort();
            return names;
        };
        const QList<QJsonObject> rows = _screen->listingsView()->shown();
        for (int i = 0; i < rows.size(); ++i) {
            QStringList expected;
            if (rows[i].value("availableCount").toDouble() <= 0) expected << "tileOutOfStock";
            // Only an explicit false marks a listing as off. A listing without the key, or with
            // another type under it, counts as on.
            if (rows[i].value("isActive").isBool() && !rows[i].value("isActive").toBool()) expected << "tileOff";
            expected.sort();
            QCOMPARE(tagsOf(i), expected);
        }
        // Makes sure the setup took hold: had bl1 kept its stems, the expected and the shown list
        // would both lack the label and the loop would still pass.
        QVERIFY(tagsOf(0).contains("tileOutOfStock"));
        // Only the beginning of the text is compared, so the number after it may change with the
        // stock.
        QCOMPARE(tiles()[1].canMakeText().left(kestrova::tr("can_make").size()), kestrova::tr("can_make"));
    }

    void aChipChangeEmptiesTheListAtOnceAndShowsTheSpinner() {
        addReady(3, "available", "Весна");
        addReady(2, "sold", "Лето");
        openPhone();
        QVERIFY(testing::tap(t::findByName<ui::Chip>(_win.get(), "bouquetsChip_available")));
        QVERIFY(t::waitUntil([&] { return rowsNamed("readyPhoneRow").size() == 3; }));
        // addReady stores just variant ids and quantities, so the names shown here were filled in
        // by the server.
        QCOMPARE(t::textOf(t::findByName<ui::ListTile>(_win.get(), "readyPhoneRow")->subtitleLabel()),
                 QString("Роза Pink Floyd ×2, Эвкалипт ×1"));
        // Holds the next answer back long enough for the empty list and its spinner to be seen.
        _app->server().script("GET", "/composites", testing::delayScript(600));
        QVERIFY(testing::tap(t::findByName<ui::Chip>(_win.get(), "bouquetsChip_sold")));
        // Checked without waiting: the old rows must go with the tap itself, or the three
        // available bouquets would stand under the sold chip.
        QVERIFY(_screen->ready().isEmpty());
        QVERIFY(t::waitUntil([&] { return rowsNamed("readyPhoneRow").isEmpty() && find("readyPhoneState"); }));
        QVERIFY(dynamic_cast<ui::Spinner*>(find("readyPhoneState")));
        QVERIFY(t::waitUntil([&] { return rowsNamed("readyPhoneRow").size() == 2; }));
    }

    void aSlowAnswerForAnEarlierChipIsDropped() {
        addReady(3, "available", "Весна");
        addReady(2, "sold", "Лето");
        openPhone();
        _app->server().script("GET", "/composites", testing::delayScript(800));
        QVERIFY(testing::tap(t::findByName<ui::Chip>(_win.get(), "bouquetsChip_available"))); // slow
        QVERIFY(testing::tap(t::findByName<ui::Chip>(_win.get(), "bouquetsChip_sold")));      // fast
        QVERIFY(t::waitUntil([&] { return _screen->ready().size() == 2 && !_screen->busy(); }));
        // As in the desktop case, the slow answer is shown to have been sent, and one more request
        // follows it, before the two sold rows are counted again.
        QVERIFY(t::waitUntil([&] { return answered("available"); }));
        await(Api::instance().get("/dev/things", {}, false));
        t::settle();
        QCOMPARE(_screen->ready().size(), 2);
        QCOMPARE(rowsNamed("readyPhoneRow").size(), 2);
        QCOMPARE(_screen->status(), QString("sold"));
    }

    void phoneTilesScrollWithTheWheelAndOpenOnATap() {
        openPhone(600);
        // Made lower after opening so that the six tiles no longer fit and the column has
        // something to scroll.
        _win->resize(600, 420);
        QVERIFY(t::waitUntil([&] { return tiles().size() == 6; }));
        BouquetGridView* grid = _screen->listingsView()->grid();
        QVERIFY(grid);
        auto* column = t::findByName<QAbstractScrollArea>(_win.get(), "listingsGrid");
        QVERIFY(column);
        t::settle();
        QVERIFY(column->verticalScrollBar()->maximum() > 0);
        // The grid grows to its tiles: the wheel over a tile scrolls the column around it.
        // The grid leaves a wheel over a tile unaccepted, so that the system passes it to the column
        // (Qt passes on only the events the system sends), which scrolls.
        const QPoint over = grid->visualRect(grid->model()->index(0, 0)).center();
        // Sends a wheel event straight to one widget and reports whether it was accepted. A delta
        // of -240 is two notches of 120, downwards.
        const auto wheel = [&](QWidget* at, QPoint p) {
            QWheelEvent e(QPointF(p), QPointF(at->mapToGlobal(p)), {}, QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(at, &e);
            return e.isAccepted();
        };
        QVERIFY(!wheel(grid->viewport(), over));
        QCOMPARE(column->verticalScrollBar()->value(), 0);
        // The same point, mapped into the column's viewport: this stands in for the event being
        // passed on.
        wheel(column->viewport(), grid->viewport()->mapTo(column->viewport(), over));
        QVERIFY(t::waitUntil([&] { return column->verticalScrollBar()->value() > 0; }));
        // A tap on a tile opens its listing.
        const QString id = tiles().last().id();
        QVERIFY(testing::tap(grid, grid->model()->index(5, 0)));
        BouquetListingScreen* editor = nullptr;
        QVERIFY(t::waitUntil([&] { return (editor = editorShown()) != nullptr; }));
        QCOMPARE(editor->state().id, id);
    }

    void phoneEmptyStates() {
        _app->server().withData([](dev::DevServer& s) { s.collection("org1", "bouquet-listings") = {}; });
        openPhone();
        QVERIFY(t::waitUntil([&] { return find("listingsState") &&
                                          t::textOf(find("listingsState")) == kestrova::tr("fl_listings_empty"); }));
        // With no listings at all there is nothing to search, so the field is left out.
        QVERIFY(!find("listingsSearch"));
        QVERIFY(testing::tap(t::findByName<ui::Chip>(_win.get(), "bouquetsChip_written_off")));
        QVERIFY(t::waitUntil([&] { return find("readyPhoneState") &&
                                          t::textOf(find("readyPhoneState")) == kestrova::tr("no_bouquets"); }));
        // Without network and without a cached copy.
        _app->server().script("GET", "/composites", testing::dropScript());
        // This case has not loaded the sold bouquets yet, so no stored copy can stand in once the
        // connection drops. The written off ones were read just above and would not do.
        QVERIFY(testing::tap(t::findByName<ui::Chip>(_win.get(), "bouquetsChip_sold")));
        QVERIFY(t::waitUntil([&] { return find("readyPhoneState") &&
                                          t::textOf(find("readyPhoneState")) == kestrova::tr("need_online"); },
                             15000));
    }

    void theAddButtonOpensTheEditorOrTheAssemblyForm() {
        openPhone();
        QVERIFY(t::waitUntil([&] { return tiles().size() == 6; }));
        QVERIFY(testing::tap(find("bouquetsFab")));
        BouquetListingScreen* editor = nullptr;
        QVERIFY(t::waitUntil([&] { return (editor = editorShown()) != nullptr; }));
        // An empty id means a new listing, not an existing one opened for change.
        QVERIFY(editor->state().id.isEmpty());
        QVERIFY(ui::Navigator::of(editor)->maybePop());
        QVERIFY(t::waitUntil([&] { return !editorShown(); }));
        QVERIFY(testing::tap(t::findByName<ui::Chip>(_win.get(), "bouquetsChip_available")));
        // The same button now leads elsewhere because a ready chip is chosen. It is looked up
        // again, since the chip may have rebuilt it.
        QVERIFY(testing::tap([&] { return find("bouquetsFab"); }));
        QVERIFY(t::waitUntil([&] { return find("formSave") != nullptr; }));
    }

    void wideningPastTheDesktopWidthShowsTheDesktopView() {
        openPhone(800);
        QWidget* phone = _screen->findChild<QWidget*>("bouquetsPhone");
        QVERIFY(phone && phone->isVisible());
        QVERIFY(!_screen->pcView());
        _win->resize(1280, 900);
        QVERIFY(t::waitUntil([&] { return _screen->pcView() && _screen->pcView()->isVisible(); }));
        // The pointer taken at the start is used again here, which works because the phone layout
        // is hidden and not destroyed. The desktop view is handled differently: it does not exist
        // until the window is wide and is gone when the window is narrow again.
        QVERIFY(!phone->isVisible());
        _win->resize(800, 900);
        QVERIFY(t::waitUntil([&] { return !_screen->pcView(); }));
    }

private:
    // Writes straight into the server's data, past the stock checks a request would meet.
    // addReady(2, "sold", "Лето") adds rt-sold-1 "Лето 1" and rt-sold-2 "Лето 2". The ids are
    // built from status and number, so calling it twice with one status in a case would repeat
    // them.
    void addReady(int n, const QString& status, const QString& name) {
        _app->server().withData([&](dev::DevServer& s) {
            QJsonArray& rows = s.collection("org1", "composites");
            for (int i = 1; i <= n; ++i)
                rows.append(QJsonObject{
                    {"id", QStringLiteral("rt-%1-%2").arg(status).arg(i)},
                    {"name", QStringLiteral("%1 %2").arg(name).arg(i)},
                    {"price", 90000},
                    {"status", status},
                    {"stock", status == "available" ? 1 : 0},
                    {"locationId", "loc1"},
                    {"imageUrl", QJsonValue::Null},
                    {"components", QJsonArray{QJsonObject{{"variantId", "v1007"}, {"quantity", 2}},
                                              QJsonObject{{"variantId", "v1034"}, {"quantity", 1}}}}});
        });
    }
    void setListing(const QString& id, const QJsonObject& changes) {
        _app->server().withData([&](dev::DevServer& s) {
            // The listing must exist: the result is used without a check.
            auto row = s.get("org1", "bouquet-listings", id);
            for (auto it = changes.begin(); it != changes.end(); ++it) row->insert(it.key(), it.value());
            s.put("org1", "bouquet-listings", *row);
        });
        if (changes.contains("availableCount")) {
            // The count is the server's own figure from stock: make the first stem short instead.
            _app->server().withData([&](dev::DevServer& s) {
                const auto row = s.get("org1", "bouquet-listings", id);
                const QString variant = row->value("recipe").toArray().first().toObject().value("variantId").toString();
                // Adds the negative of what is there, which leaves exactly 0 at loc1. With the
                // first stem at 0 no bouquet can be made, so the server's count becomes 0.
                dev::addStock(s, "org1", variant, "loc1", -dev::stockOf(s, "org1", variant, "loc1"));
            });
        }
    }
    // Returns a copy of the server's record. The id must exist, since the optional is dereferenced
    // unchecked.
    QJsonObject server(const QString& id) {
        return _app->server().withData([&](dev::DevServer& s) { return *s.get("org1", "bouquet-listings", id); });
    }

    // Assigning _win destroys the window before it, with its widgets, so a case may call this
    // again for a second view. The builder is run by the navigator and sets _pc or _screen, which
    // the callers check afterwards.
    void host(std::function<QWidget*()> build, int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        auto* nav = new ui::Navigator(new ui::AppRoute(std::move(build)));
        _win->setContent(nav);
        _win->show();
    }
    // Pass false for `wait` to act while the first load is still running. A failed QVERIFY in a
    // helper marks the case as failed but returns from the helper alone.
    void openPc(int width, bool wait = true) {
        host([this] {
            _pc = new BouquetsPcView;
            return _pc.data();
        }, width);
        QVERIFY(_pc);
        if (wait) QVERIFY(t::waitUntil([&] { return !_pc->busy(); }));
        t::settle();
    }
    void openListingsTab() {
        openPc(1232);
        QVERIFY(testing::tap(t::findByName<ChipTabs>(_win.get(), "bouquetsTabs")->tab(2)));
        QVERIFY(t::waitUntil([&] { return _pc->tab() == 2 && !_pc->busy() && cardCount() == 6; }));
    }
    // Does not wait for the listings to load; callers wait for the tiles or rows they need.
    void openPhone(int width = 600) {
        host([this] {
            _screen = new BouquetsScreen;
            return _screen.data();
        }, width);
        QVERIFY(_screen);
        t::settle();
    }
    void chooseStatus(const QString& label) {
        auto* menu = t::findByName<ToolbarDropdown>(_win.get(), "bouquetsStatus");
        QVERIFY(menu);
        ui::Navigator* nav = ui::Navigator::rootOf(_pc);
        // The menu opens as a route of its own, one level deeper. Waiting for the depth to return
        // makes sure the next tap reaches the view and not the closing menu.
        const int depth = nav->depth();
        QVERIFY(testing::tap(menu));
        QVERIFY(t::waitUntil([&] { return nav->depth() == depth + 1; }));
        // Searched in the top route only, because the toolbar below it can show the same label as
        // the current status.
        QVERIFY(testing::tap(t::findByText(nav->top()->content(), label)));
        QVERIFY(t::waitUntil([&] { return nav->depth() == depth; }));
    }

    // The server has answered the ready bouquets of `status`.
    bool answered(const QString& status) const {
        for (const dev::LoggedRequest& r : _app->server().log("GET", "/composites"))
            if (r.query.value("status") == status && r.status == 200) return true;
        return false;
    }
    QWidget* find(const char* name) const { return testing::named(_win.get(), QString::fromLatin1(name)); }
    PagerFooter* footer() const {
        // QVERIFY returns without a value and so cannot be used here. The footer is awaited
        // instead, and null comes back if it does not appear in time.
        PagerFooter* out = nullptr;
        t::waitUntil([&] { return (out = dynamic_cast<PagerFooter*>(find("bouquetsPager"))) != nullptr; });
        return out;
    }
    // Gives 0 while there is no view or no card grid, so it can be polled before the cards exist
    // or while the table is shown.
    int cardCount() const { return _pc && _pc->cardGrid() ? _pc->cardGrid()->count() : 0; }
    QRect cardRect(int i) const { return _pc->cardGrid()->cellRect(i); }
    // The rows of the table shown: the recipes' (`recipe`) or the ready bouquets'.
    int tableRowCount(bool recipe) const {
        if (!_pc || !_pc->table()) return 0;
        int n = 0;
        // Counts only rows of the kind asked for, so rows still left from the other table do not
        // satisfy a wait.
        for (const BouquetTableRow& row : _pc->tableRows()) n += row.isRecipe() == recipe ? 1 : 0;
        return n;
    }
    QList<QWidget*> rowsNamed(const char* name) const {
        QList<QWidget*> out;
        // findChildren still returns widgets that have been discarded but not yet deleted;
        // counting them would mix old rows with new ones.
        for (QWidget* w : _win->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (!ui::isDiscarded(w)) out << w;
        return out;
    }
    BouquetListingScreen* editorShown() const {
        // The cast is unchecked and relies on the object name "listingEditor" belonging to this
        // screen class alone.
        for (QWidget* w : _win->findChildren<QWidget*>("listingEditor"))
            if (!ui::isDiscarded(w) && w->isVisible()) return static_cast<BouquetListingScreen*>(w);
        return nullptr;
    }
    QList<ListingTile> tiles() const {
        return _screen && _screen->listingsView() ? _screen->listingsView()->tiles() : QList<ListingTile>{};
    }
    // Returns a copy of the card as it is now. Fetch it again after each change, because an older
    // copy keeps its old switch position.
    std::optional<ListingCard> cardOf(const QString& id) const {
        for (const ListingCard& card : _pc->listingCards())
            if (card.listing().value("id").toString() == id) return card;
        return std::nullopt;
    }
    // A click on the listing card `id` at `at` inside it (its switch without one), as a user would.
    bool tapCard(const QString& id, std::optional<QPoint> at = {}) {
        BouquetGridView* grid = _pc->cardGrid();
        const QList<ListingCard> cards = _pc->listingCards();
        for (int i = 0; grid && i < cards.size(); ++i) {
            if (cards[i].id() != id) continue;
            const QModelIndex index = grid->model()->index(i, 0);
            // The cell's rectangle depends on the scroll position, so the card is brought into
            // view and settled before its rectangle is read.
            grid->scrollTo(index);
            t::settle();
            const QRect cell = grid->visualRect(index);
            // A given point is counted from the cell's corner. Without one the switch is laid out
            // in the cell's place in the viewport, so its centre can be clicked directly.
            const QPoint point = at ? cell.topLeft() + *at
                                    : cards[i].switchRect(QRectF(cell)).center().toPoint();
            const bool ok = t::click(grid->viewport(), point);
            t::settle();
            return ok;
        }
        return false;
    }
    bool tapSwitch(const QString& id) { return tapCard(id); }
    // Gives -1 for an id that is not listed, so callers that index with the result must use one
    // that is.
    int indexOf(const QString& id) const {
        for (int i = 0; i < _pc->listings().size(); ++i)
            if (_pc->listings()[i].value("id").toString() == id) return i;
        return -1;
    }
    QString toastText() const {
        auto* area = ui::ToastArea::of(_win.get());
        // Empty when no toast is showing, which lets a case compare with QString() to state that
        // none appeared.
        return area && area->isShowing() ? area->text() : QString();
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // The window's widgets own these views. QPointer turns null when they are destroyed, so
    // cardCount() and tiles() can test them safely after the window has been replaced.
    QPointer<BouquetsPcView> _pc;
    QPointer<BouquetsScreen> _screen;
};

QTEST_MAIN(TestBouquetsTab)
#include "tst_bouquetstab.moc"
