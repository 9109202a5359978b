// The bouquet views under order and sale lines, driven as a user would against the development
// server: the stems of a line (a stored composition sends nothing and is named from the catalog,
// else one read on the first opening, "need_online" once offline and never asked again, a stem
// opening its product), the AI-generated bouquets of an order (nothing for an empty or failed list,
// the panels, an assembly online, refused and offline) and the editor of their recipes (the price
// that follows the cost, the reset, typed input, the stem picker, the save body and its toasts).

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Tap.h"
#include "TestSupport.h"
#include "core/Language.h"

#include "bouquets/StemPicker.h"
#include "bouquets/generated/GeneratedBouquetsCard.h"
#include "bouquets/generated/GeneratedRecipe.h"
#include "bouquets/generated/GeneratedRecipeEditor.h"
#include "bouquets/generated/GeneratedViews.h"
#include "bouquets/generated/RecipeInline.h"
#include "core/Api.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "orders/detail/OrderDetailModel.h"
#include "routes/StoreRoutes.h"
#include "sales/detail/SaleDoors.h"
#include "shell/DetailPages.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

// Text that does not parse gives an empty object rather than an error, so a typo in a literal
// shows up as a failed comparison or an unexpected body, not as a parse message.
QJsonObject _json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
// The array twin of the helper above: broken text, or text whose root is not an array, comes back
// as an empty list.
QJsonArray _list(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

// Scripted on a route, this leaves the request without an answer, which the tests use to stand for
// being offline while the rest of the server keeps working.
dev::Script _drop() {
    dev::Script s;
    s.action = dev::Script::Action::Drop;
    return s;
}

} // namespace

// Each test starts from a fresh server, session and window. A test puts one view on screen through
// showRecipe, showCard or showEditor, acts on it through widgets found by object name, and then
// compares what is shown with the server's request log and data.
class TestGeneratedBouquets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    // The order matters: the server must run before anyone signs in, and the memory store must be
    // in place before the session is reset and used. The sync fills the local catalog, from which
    // stems are later named without a request.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        await(Session::instance().signIn(_app->signIn()));
        // Stock helpers, the inserted composite and the expected assembly body all name loc1, so
        // the session has to work there whichever location the sign-in picked.
        if (Session::instance().locationId() != "loc1") await(Session::instance().setLocation("loc1"));
        await(Store::instance().sync());
        Store::instance().stop();
        // The demo's proposals, as the service attached them to the orders.
        _app->server().withData([](dev::DevServer& s) {
            // The by-order reads, the recipe patches and bouquet() all use this collection. It is
            // copied anew for each test, so an assembly or an edited recipe in one test does not
            // reach the next.
            s.collection("org1", "generated-bouquets") = s.collection("org1", "demo-generated-bouquets");
        });
    }

    // Takes things down in the reverse of init's order: the window goes first because its views
    // still use the store and the session, and the server goes last. Deleting the window also
    // clears the QPointers to the views.
    void cleanup() {
        _win.reset();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // ---- the stems of a line ----

    void aStoredCompositionSendsNothingAndIsNamedFromTheCatalog() {
        // The listing id is passed as well, so the view could send a request; the empty log at the
        // end shows that the stored composition wins. The first entry has no name and needs the
        // catalog, the second has no variant and carries its quantity as a string.
        auto* view = showRecipe(
            {}, "bl1", _list(R"([{"variantId": "v1017", "quantity": 15}, {"name": "Лента", "quantity": "2.5"}])"));
        QCOMPARE(label("recipeInlineLabel"), kestrova::tr("composition") + " (2)");
        tapName("recipeInlineHeader");
        QVERIFY(view->expanded());
        QCOMPARE(label("recipeInlineLabel"), kestrova::tr("hide_composition"));
        QVERIFY(t::waitUntil([&] { return texts("recipeInlineName").size() == 2; }));
        QCOMPARE(texts("recipeInlineName"), (QStringList{"Тюльпан Strong Gold", "Лента"}));
        QCOMPARE(texts("recipeInlineQty"), (QStringList{"×15", "×2.5"}));
        // Lets pending events run first, so that a request sent late would be in the log before it
        // is checked for being empty.
        t::settle();
        QVERIFY(_app->server().log().isEmpty());
    }

    // The row decides which id the view gets and so which route it reads. Empty names mean that
    // the stems are checked for being there but not for their exact text.
    void withoutACompositionTheRecipeIsReadOnceOnTheFirstOpening_data() {
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QString>("listingId");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("listing") << QString() << "bl1" << "/bouquet-listings/bl1" << QStringList();
        QTest::newRow("ready bouquet") << "rb-t" << QString() << "/composites/rb-t"
                                       << QStringList{"Роза Pink Floyd, 50 см", "Эвкалипт, Ветка"};
    }
    void withoutACompositionTheRecipeIsReadOnceOnTheFirstOpening() {
        QFETCH(QString, productId);
        QFETCH(QString, listingId);
        QFETCH(QString, route);
        QFETCH(QStringList, names);
        // The composite behind the "ready bouquet" row: three of v1007 and one of v1034, which
        // must appear as the two names of that row, in this order. It is inserted for the listing
        // row too, where nothing reads it.
        _app->server().withData([](dev::DevServer& s) {
            s.insert("org1", "composites",
                     _json(R"({"id": "rb-t", "name": "Весна", "price": 60000, "status": "available", "stock": 1,
                        "locationId": "loc1", "components": [{"variantId": "v1007", "quantity": 3},
                        {"variantId": "v1034", "quantity": 1}]})"));
        });
        // An empty stored list is no composition.
        auto* view = showRecipe(productId, listingId, QJsonArray());
        // No number in brackets yet: the count is unknown until the recipe has been read.
        QCOMPARE(label("recipeInlineLabel"), kestrova::tr("composition"));
        QCOMPARE(gets(route), 0);
        tapName("recipeInlineHeader");
        // entries() is empty until the read has succeeded, so this waits for the answer itself;
        // the rows are waited for separately because they are built afterwards.
        QVERIFY(t::waitUntil([&] { return view->entries().has_value(); }));
        QCOMPARE(gets(route), 1);
        QVERIFY(t::waitUntil([&] { return !texts("recipeInlineName").isEmpty(); }));
        const QStringList shown = texts("recipeInlineName");
        if (!names.isEmpty()) QCOMPARE(shown, names);
        // Closing brings back the label with the count now known, and opening again must use the
        // entries already held: the number of reads stays at one.
        tapName("recipeInlineHeader");
        QCOMPARE(label("recipeInlineLabel"),
                 kestrova::tr("composition") + QString(" (%1)").arg(view->entries()->size()));
        tapName("recipeInlineHeader");
        t::settle();
        QCOMPARE(gets(route), 1);
    }

    void offlineWithoutACopyItSaysNeedOnlineAndDoesNotAskAgain() {
        // Scripted before the view is opened, so even the first read gets no answer and there is
        // no earlier copy to fall back on.
        _app->server().script("GET", "/bouquet-listings/bl1", _drop());
        auto* view = showRecipe({}, "bl1", {});
        tapName("recipeInlineHeader");
        QVERIFY(t::waitUntil([&] { return view->failed(); }));
        QCOMPARE(label("recipeInlineFailed"), kestrova::tr("need_online"));
        QVERIFY(!find("recipeInlineLoading"));
        // The number of attempts before giving up is not fixed here, it must just be at least one.
        // What counts is that it stays the same afterwards.
        const int asked = gets("/bouquet-listings/bl1");
        QVERIFY(asked >= 1);
        // Closes and opens again. The failure is remembered by the view, so the message returns at
        // once and the log does not grow.
        tapName("recipeInlineHeader");
        tapName("recipeInlineHeader");
        t::settle();
        QCOMPARE(label("recipeInlineFailed"), kestrova::tr("need_online"));
        QCOMPARE(gets("/bouquet-listings/bl1"), asked);
        QCOMPARE(label("recipeInlineLabel"), kestrova::tr("hide_composition"));
    }

    void offlineTheCopyOfAnEarlierReadServes() {
        // This first view reads online and so leaves the copy that the second view must live on.
        RecipeInline* view = showRecipe({}, "bl1", {});
        tapName("recipeInlineHeader");
        QVERIFY(t::waitUntil([&] { return view->entries().has_value() && !texts("recipeInlineName").isEmpty(); }));
        const QStringList online = texts("recipeInlineName");
        // The copy is written in the background. Without this wait the dropped read below could
        // come before the copy exists, and the test would fail at random.
        QVERIFY(testing::AppFixture::settle([] { return Offline::instance().cacheWritesRunning() == 0; }));
        _app->server().script("GET", "/bouquet-listings/bl1", _drop());
        // A new view in a new window holds no entries of its own, so what it shows after the
        // dropped read has to come from the stored copy.
        view = showRecipe({}, "bl1", {});
        tapName("recipeInlineHeader");
        QVERIFY(t::waitUntil([&] { return view->entries().has_value() || view->failed(); }));
        QVERIFY(!view->failed());
        QVERIFY(t::waitUntil([&] { return texts("recipeInlineName") == online; }));
    }

    void aStemWithItsProductOpensTheProductEditor() {
        QStringList opened;
        const DetailPageFactory before = registerDetailPage(
            "product", DetailPageFactory{"product", [&opened](const QString& id) -> QWidget* {
                                             opened << id;
                                             auto* w = new QWidget;
                                             w->setObjectName("productPage");
                                             return w;
                                         }});
        showRecipe({}, "bl1",
                   _list(R"([{"name": "Без товара", "quantity": 1}, {"name": "Роза", "productId": 103, "quantity": 3}])"));
        tapName("recipeInlineHeader");
        QList<QWidget*> rows;
        // The condition also assigns rows, so after the wait the list holds exactly the two
        // widgets that satisfied it.
        QVERIFY(t::waitUntil([&] { return (rows = visible("recipeInlineRow")).size() == 2; }));
        // The row without a product is no button: a tap on it opens nothing.
        QVERIFY(!dynamic_cast<QAbstractButton*>(rows[0]));
        QVERIFY(testing::tap(rows[0]));
        QVERIFY(opened.isEmpty());
        QVERIFY(testing::tap(rows[1]));
        QVERIFY(t::waitUntil([&] { return find("productPage") != nullptr; }));
        // Restored before the last comparison, since a failing QCOMPARE leaves the function at
        // once and would skip it.
        registerDetailPage("product", before);
        // The entry holds the product id as the number 103, while the page factory takes text: the
        // view has to convert it.
        QCOMPARE(opened, QStringList{"103"});
    }

    // The rows fix the order of sources: the entry's own name, then productName, then the
    // catalog's title for the variant. A variantName is added after a comma when it is not empty,
    // and stands alone when nothing else is known, as for "v-none".
    void entryNames_data() {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("name");
        QTest::newRow("name and variant") << _json(R"({"name": "Роза", "variantName": "50 см"})") << "Роза, 50 см";
        QTest::newRow("an empty variant") << _json(R"({"name": "Роза", "variantName": ""})") << "Роза";
        QTest::newRow("the product's name") << _json(R"({"name": null, "productName": "Пион"})") << "Пион";
        QTest::newRow("nothing") << _json(R"({"quantity": 2})") << "";
        QTest::newRow("the catalog's title") << _json(R"({"variantId": "v1002"})") << "Роза Red Naomi, 50 см";
        QTest::newRow("an unknown variant") << _json(R"({"variantId": "v-none", "variantName": "S"})") << "S";
    }
    void entryNames() {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, name);
        QCOMPARE(recipeEntryName(entry), name);
    }

    // The detail screens get these views as plain QWidget pointers from factory functions, so a
    // cast is the way to see that the right class stands behind each one.
    void theDetailsDoorsBuildTheseViews() {
        QWidget* recipe = orderBouquetViews().recipe(OrderRecipeSource{"p9", {}, QJsonValue()});
        QVERIFY(dynamic_cast<RecipeInline*>(recipe));
        QWidget* card = orderBouquetViews().generated("ord-d1");
        QVERIFY(dynamic_cast<GeneratedBouquetsCard*>(card));
        QWidget* saleRecipe = saleRecipeView("p9", _list(R"([{"name": "Роза", "quantity": 1}])"));
        QVERIFY(dynamic_cast<RecipeInline*>(saleRecipe));
        // A stored composition is there from construction, before the view is shown or opened.
        QCOMPARE(static_cast<RecipeInline*>(saleRecipe)->entries()->size(), 1);
        QWidget* saleCard = saleBouquetsCard("s1");
        QVERIFY(dynamic_cast<GeneratedBouquetsCard*>(saleCard));
        // The views were made without a parent and were never put in a window, so nothing else
        // deletes them.
        for (QWidget* w : {recipe, card, saleRecipe, saleCard})
            delete w;
    }

    // ---- the generated bouquets of an order ----

    void nothingShowsForAnEmptyOrFailedList_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("how"); // 0: as the server has it, 1: no answer, 2: a refusal, 3: null, 4: not asked
        QTest::newRow("no proposals") << "ord-d3" << 0;
        QTest::newRow("no network") << "ord-d1" << 1;
        QTest::newRow("a refusal") << "ord-d1" << 2;
        QTest::newRow("null") << "ord-d1" << 3;
        QTest::newRow("an order not sent yet") << "local-0f8fad5b-d9cb-469f-a165-70867728950e" << 4;
    }
    void nothingShowsForAnEmptyOrFailedList() {
        QFETCH(QString, order);
        QFETCH(int, how);
        const QString route = "/generated-bouquets/by-order/" + order;
        // Scripts go in before the card is shown, because the card asks for its list by itself,
        // without a tap.
        if (how == 1) _app->server().script("GET", route, _drop());
        if (how == 2 || how == 3) {
            dev::Script s;
            s.status = how == 2 ? 500 : 200;
            s.body = how == 2 ? QJsonValue(QJsonObject{{"message", "Broken"}}) : QJsonValue(QJsonValue::Null);
            _app->server().script("GET", route, s);
        }
        auto* card = showCard(order);
        if (how == 4) {
            // Nothing is asked about an order the service has not seen.
            t::settle(6);
            QCOMPARE(gets(route), 0);
        } else {
            // The checks below are about things being absent and would pass trivially before the
            // answer. So the request is awaited first, and then a few turns are given for a wrong
            // panel or toast to appear.
            QVERIFY(t::waitUntil([&] { return gets(route) >= 1; }));
            t::settle(6);
        }
        QVERIFY(card->bouquets().isEmpty());
        QVERIFY(!card->isVisible());
        QVERIFY(!find("generatedPanel"));
        // A failed list is silent: even the 500 with its message "Broken" must not reach the user
        // as a toast.
        QVERIFY(toastText().isEmpty());
    }

    void twoProposalsShowTheirFactsNotesAndActions() {
        auto* card = showCard("ord-d1");
        QVERIFY(t::waitUntil([&] { return visible("generatedPanel").size() == 2; }));
        QVERIFY(card->isVisible());
        QCOMPARE(texts("generatedStatus"), (QStringList{kestrova::tr("fl_gb_generated"), kestrova::tr("fl_gb_ordered")}));
        QCOMPARE(texts("generatedName"), (QStringList{"Нежное утро", "Солнечный день"}));
        // The line carries two amounts, and both are 250 000 for the first proposal, which is why
        // the same formatted value is expected twice.
        QCOMPARE(texts("generatedBudget").first(), kestrova::tr("fl_budget") + ": " + formatMoney(250000.0, "UZS") +
                                                       " · " + formatMoney(250000.0, "UZS"));
        const QStringList stems = texts("generatedStem");
        // The texts of both panels come in one list, so mid() cuts out the first panel's part. The
        // third stem has no colour, and then the separating dot is left out too.
        QCOMPARE(stems.mid(0, 3), (QStringList{"Роза Pink Floyd · розовая", "Эустома · белая", "Эвкалипт"}));
        QCOMPARE(texts("generatedStemQty").mid(0, 4), (QStringList{"7", "3", "3", "1"}));
        // The first has both notes, the florist's first; the second has none.
        QList<QWidget*> panels = visible("generatedPanel");
        QWidget* florist = t::findByName(panels[0], "generatedFloristNote");
        QWidget* cardText = t::findByName(panels[0], "generatedCardText");
        QVERIFY(florist && cardText);
        // Both positions are mapped to the panel, because the two notes need not share a direct
        // parent and their own y values could not be compared.
        QVERIFY(florist->mapTo(panels[0], QPoint()).y() < cardText->mapTo(panels[0], QPoint()).y());
        QVERIFY(!t::findByName(panels[1], "generatedFloristNote") && !t::findByName(panels[1], "generatedCardText"));
        QVERIFY(find("generatedEdit0") && find("generatedAssemble1"));

        // An assembled one: the green line, no buttons; one without a picture cannot be previewed.
        auto* other = showCard("ord-d2");
        // Waits for the bouquet and for the green line, since the list arrives before the panel
        // showing it has been built.
        QVERIFY(t::waitUntil([&] { return other->bouquets().size() == 1 && find("generatedAssembled"); }));
        QVERIFY(!find("generatedEdit0") && !find("generatedAssemble0"));
        auto* picture = t::findByName<GeneratedPicture>(_win.get(), "generatedPicture");
        QVERIFY(picture->showsPlaceholder() && !picture->isEnabled());
    }

    void aPictureOpensItsZoomablePreview() {
        showCard("ord-d1");
        QVERIFY(t::waitUntil([&] { return visible("generatedPicture").size() == 2; }));
        QVERIFY(testing::tap(visible("generatedPicture").first()));
        PicturePreview* preview = nullptr;
        QVERIFY(t::waitUntil([&] { return (preview = t::findByName<PicturePreview>(_win.get(), "generatedPreview")); }));
        // The preview must hold a full address, the server's origin followed by the picture's
        // path, and not the bare path.
        QCOMPARE(preview->address(), _app->server().origin() + "/generated/gb-tender.png");
        // Zooming multiplies: from 1 by 2 gives 2.0. The next step would give 20 and is held at
        // maxZoom.
        preview->zoomBy(2, QPointF(preview->width() / 2.0, preview->height() / 2.0));
        QCOMPARE(preview->zoom(), 2.0);
        preview->zoomBy(10, QPointF());
        QCOMPARE(preview->zoom(), PicturePreview::maxZoom);
        QVERIFY(testing::tap(preview));
        QVERIFY(t::waitUntil([&] { return !find("generatedPreview"); }));
    }

    void anAssemblyOnlineTakesTheStemsSyncsAndReloads() {
        auto* card = showCard("ord-d1");
        QVERIFY(t::waitUntil([&] { return visible("generatedPanel").size() == 2; }));
        // The stock on the server before the assembly, compared at the end: the recipe takes 7 of
        // v1007.
        const double roses = stock("v1007");
        _app->server().clearLog();
        dev::Script slow;
        slow.action = dev::Script::Action::Delay;
        slow.delayMs = 1500; // long enough to look at the buttons on a busy machine
        slow.times = 1;
        _app->server().script("POST", "/generated-bouquets/gb1/assemble", slow);
        // The delayed answer keeps the assembly running during the next checks; without the delay
        // it could be over before the buttons are looked at.
        QVERIFY(testing::tap([&] { return find("generatedAssemble0"); }));
        // While it runs, every action of both panels waits and only this one spins.
        QCOMPARE(card->assembling(), std::optional<QString>("gb1"));
        for (const char* name : {"generatedEdit0", "generatedAssemble0", "generatedEdit1", "generatedAssemble1"})
            QVERIFY2(!find(name)->isEnabled(), name);
        QVERIFY(button("generatedAssemble0")->isBusy());
        QVERIFY(!button("generatedAssemble1")->isBusy());
        // The limit is raised to 8 seconds, as the answer alone is held back for 1.5.
        QVERIFY(t::waitUntil([&] { return !card->assembling(); }, 8000));
        QCOMPARE(toastText(), kestrova::tr("fl_assembled_ok"));
        const QList<dev::LoggedRequest> log = _app->server().log();
        // Finds the first matching request, or -1. The log was cleared after the card had loaded,
        // so the first by-order read in it is the reload, and its index must be higher than that
        // of the POST.
        const auto at = [&](const QString& method, const QString& route) {
            for (qsizetype i = 0; i < log.size(); ++i)
                if (log[i].method == method && log[i].route == route) return i;
            return qsizetype(-1);
        };
        const qsizetype post = at("POST", "/generated-bouquets/gb1/assemble");
        QVERIFY(post >= 0);
        QCOMPARE(log[post].object(), _json(R"({"locationId": "loc1"})"));
        QVERIFY(at("GET", "/generated-bouquets/by-order/ord-d1") > post);
        QVERIFY(t::waitUntil([&] { return gets("/products") > 0; })); // the till's data follows
        QCOMPARE(stock("v1007"), roses - 7);
        QVERIFY(t::waitUntil([&] { return find("generatedAssembled") != nullptr; }));
        // The other proposal can be edited and assembled again.
        QVERIFY(!find("generatedAssemble0"));
        // The reload builds the panels anew, so the buttons are waited for instead of being looked
        // up once.
        QVERIFY(shown("generatedEdit1")->isEnabled() && shown("generatedAssemble1")->isEnabled());
        QCOMPARE(card->bouquets().first().value("status").toString(), QString("assembled"));
    }

    void aRefusedAssemblyShowsTheMessageAndDoesNotReload() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        // The recipe needs 3 of v1026, so a stock of 1 makes the service refuse the whole
        // assembly.
        setStock("v1026", 1);
        auto* card = showCard("ord-d1");
        QVERIFY(t::waitUntil([&] { return visible("generatedPanel").size() == 2; }));
        _app->server().clearLog();
        QVERIFY(testing::tap([&] { return find("generatedAssemble0"); }));
        QVERIFY(t::waitUntil([&] { return !card->assembling(); }));
        QCOMPARE(toastText(), QString("Not enough stems in stock to assemble the bouquet"));
        // The log was cleared after the first load, so zero reads means that the refusal did not
        // reload the list. The proposal is unchanged and its button works again.
        QCOMPARE(gets("/generated-bouquets/by-order/ord-d1"), 0);
        QVERIFY(shown("generatedAssemble0")->isEnabled());
        QCOMPARE(stock("v1026"), 1.0);
    }

    void anAssemblyOfflineIsRefusedAtOnceAndNotQueued() {
        auto* card = showCard("ord-d1");
        QVERIFY(t::waitUntil([&] { return visible("generatedPanel").size() == 2; }));
        _app->server().script("POST", "/generated-bouquets/gb2/assemble", _drop());
        QVERIFY(testing::tap([&] { return find("generatedAssemble1"); }));
        QVERIFY(t::waitUntil([&] { return !card->assembling(); }));
        QCOMPARE(toastText(), kestrova::tr("need_online"));
        // An assembly is not kept for later sending: after the dropped request the queue is empty
        // and the proposal still has its old status, "ordered".
        QVERIFY(Offline::instance().queue().isEmpty());
        QCOMPARE(card->bouquets().at(1).value("status").toString(), QString("ordered"));
    }

    void withoutAWorkingLocationTheAssemblySendsAnEmptyBody() {
        // With an empty location there is no locationId to send, so the body must be an empty
        // object and not one with an empty id.
        await(Session::instance().setLocation(QString()));
        auto* card = showCard("ord-d1");
        QVERIFY(t::waitUntil([&] { return visible("generatedPanel").size() == 2; }));
        _app->server().clearLog();
        QVERIFY(testing::tap([&] { return find("generatedAssemble1"); }));
        QVERIFY(t::waitUntil([&] { return !card->assembling(); }));
        for (const dev::LoggedRequest& r : _app->server().log())
            if (r.method == "POST") QCOMPARE(r.object(), QJsonObject());
        // The service took the shop's default location.
        QCOMPARE(toastText(), kestrova::tr("fl_assembled_ok"));
    }

    // ---- the editor of a generated recipe ----

    void thePriceFollowsTheCostUntilItIsTyped() {
        // "Солнечный день" costs what it is priced at: the price follows.
        GeneratedRecipe sunny(bouquet("gb2"));
        QVERIFY(!sunny.priceEdited());
        QCOMPARE(sunny.priceText(), QString("172 000"));
        sunny.increase(1);
        QCOMPARE(sunny.priceText(), QString("181 000"));
        QVERIFY(!sunny.showsReset());
        // Typed exactly the cost: typed, without the reset; a line change shows it.
        QCOMPARE(sunny.type("181000"), QString("181 000"));
        QVERIFY(sunny.priceEdited() && !sunny.showsReset());
        sunny.decrease(1);
        QCOMPARE(sunny.priceText(), QString("181 000"));
        QVERIFY(sunny.showsReset());
        sunny.resetToCost();
        QCOMPARE(sunny.priceText(), QString("172 000"));
        QVERIFY(!sunny.priceEdited() && !sunny.showsReset());

        // "Нежное утро" is priced above its cost of 194 000: the price stays while lines change.
        GeneratedRecipe tender(bouquet("gb1"));
        QVERIFY(tender.priceEdited() && tender.showsReset());
        tender.remove(3);
        QCOMPARE(tender.priceText(), QString("250 000"));
        QCOMPARE(tender.sum(), 187000.0);
        QCOMPARE(tender.saveBody(), _json(R"({"components": [{"variantId": "v1007", "quantity": 7},
            {"variantId": "v1026", "quantity": 3}, {"variantId": "v1034", "quantity": 3}], "priceTotal": 250000})"));
    }

    void stepsAndFractions() {
        // The cost is 1.5 × 1 000 + 1 × 333.5 = 1 833.5. The stored price of 1 500 differs, so it
        // counts as typed until the reset, after which the cost is rounded up to 1 834.
        GeneratedRecipe r(_json(R"({"id": "g", "priceTotal": 1500, "recipe": [
            {"variantId": "v1", "productName": "A", "quantity": 1.5, "unitPrice": 1000},
            {"variantId": "v2", "productName": "B", "quantity": 1, "unitPrice": 333.5}]})"));
        QVERIFY(r.priceEdited()); // 1 500 against 1 833.5
        r.resetToCost();
        QCOMPARE(r.priceText(), QString("1 834")); // a cost that follows is a whole price
        QCOMPARE(r.effective(), qint64(1834));
        // A step is one whole stem, and a line never drops to zero or below this way: 1.5 goes to
        // 0.5 and stays there, and a quantity of 1 stays at 1. Taking a line out needs remove().
        r.decrease(0);
        QCOMPARE(r.lines()[0].value("quantity").toDouble(), 0.5);
        r.decrease(0);
        r.decrease(1);
        QCOMPARE(r.lines()[0].value("quantity").toDouble(), 0.5);
        QCOMPARE(r.lines()[1].value("quantity").toDouble(), 1.0);
        r.increase(0);
        QCOMPARE(r.pickerQuantities(), (QMap<QString, int>{{"v1", 1}, {"v2", 1}}));
        // Characters other than digits are dropped and the rest is grouped, so this gives 1 234.
        // An empty text becomes 0, and a number too large for the price is ignored, leaving that
        // 0.
        QCOMPARE(r.type("12a3 4"), QString("1 234"));
        QCOMPARE(r.type(""), QString("0"));
        QCOMPARE(r.type("99999999999999999999"), QString("0")); // too large: the text before stays
        r.remove(1);
        r.remove(0);
        QVERIFY(!r.canSave());
        QCOMPARE(r.sum(), 0.0);
    }

    // Changing stems makes the old picture wrong, so the service clears it and the toast says so;
    // a new price alone keeps the picture and gives the plain "saved".
    void theEditorSavesItsBodyAndTheCardReloads_data() {
        QTest::addColumn<bool>("changeStems");
        QTest::addColumn<QString>("message");
        QTest::newRow("stems changed") << true << "fl_image_cleared";
        QTest::newRow("price only") << false << "saved";
    }
    void theEditorSavesItsBodyAndTheCardReloads() {
        QFETCH(bool, changeStems);
        QFETCH(QString, message);
        auto* card = showCard("ord-d1");
        QVERIFY(t::waitUntil([&] { return visible("generatedPanel").size() == 2; }));
        QVERIFY(testing::tap([&] { return find("generatedEdit0"); }));
        GeneratedRecipeEditor* editor = nullptr;
        QVERIFY(t::waitUntil([&] { return (editor = t::findByName<GeneratedRecipeEditor>(_win.get(), "generatedRecipeEditor")); }));
        // Waits for the button of the fourth line, which shows that all four rows stand before any
        // of them is tapped.
        QVERIFY(editor && t::waitUntil([&] { return find("recipeRemove3") != nullptr; }));
        if (changeStems) {
            tapName("recipeRemove3");
            tapName("recipePlus0");
            QCOMPARE(label("recipeQty0"), QString("8"));
        }
        // The typed price: digits only, regrouped as they come.
        ui::TextField* price = t::findByName<ui::TextField>(_win.get(), "recipePrice");
        price->lineEdit()->clear();
        QCOMPARE(price->text(), QString("0"));
        // The letters l and O are dropped, leaving the digits 2, 1, 0, 0, 0. The 0 left by the
        // clearing does not survive in front of them, so the field shows 21 000.
        t::type(price->lineEdit(), "2l1O000");
        t::settle();
        QCOMPARE(price->text(), QString("21 000"));
        QVERIFY(find("recipeReset"));
        // Cleared just before saving, so the first entry below must be the PATCH and the single
        // by-order read must be the card's reload.
        _app->server().clearLog();
        tapName("recipeSave");
        QVERIFY(t::waitUntil([&] { return !t::findByName<GeneratedRecipeEditor>(_win.get(), "generatedRecipeEditor"); }));
        QCOMPARE(toastText(), kestrova::tr(message));
        QList<dev::LoggedRequest> log = _app->server().log();
        QVERIFY(!log.isEmpty());
        QCOMPARE(log[0].method + " " + log[0].route, QString("PATCH /generated-bouquets/gb1/recipe"));
        // The body holds the full list of lines, changed or not, even when the price alone was
        // edited.
        QCOMPARE(log[0].object(),
                 changeStems ? _json(R"({"components": [{"variantId": "v1007", "quantity": 8},
                    {"variantId": "v1026", "quantity": 3}, {"variantId": "v1034", "quantity": 3}], "priceTotal": 21000})")
                             : _json(R"({"components": [{"variantId": "v1007", "quantity": 7},
                    {"variantId": "v1026", "quantity": 3}, {"variantId": "v1034", "quantity": 3},
                    {"variantId": "v1038", "quantity": 1}], "priceTotal": 21000})"));
        QVERIFY(t::waitUntil([&] { return gets("/generated-bouquets/by-order/ord-d1") == 1; }));
        QVERIFY(t::waitUntil([&] { return asNum(card->bouquets().first().value("priceTotal")) == 21000; }));
        // Null exactly when the stems changed, so the same line checks both rows of the table.
        QCOMPARE(card->bouquets().first().value("imageUrl").isNull(), changeStems);
    }

    void aStemFromThePickerJoinsItsLineOrComesNew() {
        showEditor("gb2");
        tapName("recipeAddStem");
        StemPicker* picker = nullptr;
        QVERIFY(t::waitUntil([&] { return (picker = dynamic_cast<StemPicker*>(find("stemPicker"))); }));
        picker->setQuery("strong gold");
        QCOMPARE(picker->rowCount(), 1);
        // The picker marks a stem already in the recipe with its quantity; 0xD7 is the
        // multiplication sign, so the row reads ×9.
        auto* list = t::findByName<QListView>(picker, "stemList");
        QCOMPARE(list->model()->data(list->model()->index(0, 0), StemRowsModel::markRole).toString(),
                 QString(QChar(0xD7)) + "9");
        picker->choose(0);
        // Choosing a stem already in the recipe raises its line from 9 to 10 instead of adding a
        // second one. The price follows the cost, from 172 000 to 181 000.
        QVERIFY(t::waitUntil([&] { return label("recipeQty1") == "10"; }));
        QVERIFY(t::waitUntil([&] { return priceText() == "181 000"; }));

        tapName("recipeAddStem");
        QVERIFY(t::waitUntil([&] { return (picker = dynamic_cast<StemPicker*>(find("stemPicker"))); }));
        picker->setQuery("ирис");
        QCOMPARE(picker->rowCount(), 1);
        picker->choose(0);
        // This stem is not in the recipe yet, so a fifth line comes at the end with quantity 1,
        // the unit price of 9 000 and no colour; the price grows by the same 9 000.
        QVERIFY(t::waitUntil([&] { return _editor->recipe().lines().size() == 5; }));
        const QJsonObject added = _editor->recipe().lines().last();
        QCOMPARE(added.value("variantId").toString(), QString("v1033"));
        QCOMPARE(added.value("quantity").toDouble(), 1.0);
        QCOMPARE(added.value("unitPrice").toDouble(), 9000.0);
        QVERIFY(added.value("color").isNull());
        QVERIFY(t::waitUntil([&] { return priceText() == "190 000"; }));
    }

    void aSaveWithoutAnswerKeepsThePageOpen() {
        showEditor("gb1");
        _app->server().script("PATCH", "/generated-bouquets/gb1/recipe", _drop());
        tapName("recipePlus0");
        tapName("recipeSave");
        QVERIFY(t::waitUntil([&] { return !toastText().isEmpty(); }));
        QCOMPARE(toastText(), kestrova::tr("need_online"));
        // After the failure the editor is as it was before the save: not busy, the changed
        // quantity of 8 kept, the button enabled and the page open. The save is not queued either,
        // so the user has to try again.
        QVERIFY(!_editor->busy());
        QCOMPARE(_editor->recipe().lines().first().value("quantity").toDouble(), 8.0);
        QVERIFY(shown("recipeSave")->isEnabled());
        QVERIFY(!_result->has_value());
        QVERIFY(Offline::instance().queue().isEmpty());
        // Every line gone: nothing to save.
        for (int i = 3; i >= 0; --i)
            tapName(QString("recipeRemove%1").arg(i).toLatin1().constData());
        // The four lines were removed from the last to the first, so the index in each button's
        // name still fitted. Saving an empty recipe is then blocked by the disabled button.
        QVERIFY(t::waitUntil([&] { return shown("recipeSave") && !shown("recipeSave")->isEnabled(); }));
        tapName("recipeCancel");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        // Cancelling closes the page with an invalid QVariant. The outer optional tells this apart
        // from a page that is still open.
        QVERIFY(!_result->value().isValid());
    }

    void theServiceRefusesWhatItCannotTake() {
        // Sends the body straight to the service, past the editor, which would not let some of
        // these through, and turns the outcome into a number: 200 when nothing is thrown, else the
        // status of the error.
        const auto patch = [&](const char* id, const char* body) {
            try {
                await(Api::instance().patch(QString("/generated-bouquets/%1/recipe").arg(id), _json(body), false));
                return 200;
            } catch (const ApiException& e) {
                return e.status();
            }
        };
        // An unknown bouquet is 404; a known one with a body or state that does not allow the
        // change is 422, as with an empty list or an unknown variant.
        QCOMPARE(patch("gb-none", R"({"components": [{"variantId": "v1007", "quantity": 1}], "priceTotal": 1})"), 404);
        QCOMPARE(patch("gb1", R"({"components": [], "priceTotal": 1})"), 422);
        QCOMPARE(patch("gb1", R"({"components": [{"variantId": "v-none", "quantity": 1}], "priceTotal": 1})"), 422);
        QCOMPARE(patch("gb3", R"({"components": [{"variantId": "v1005", "quantity": 1}], "priceTotal": 1})"), 422);
        try {
            await(Api::instance().post("/generated-bouquets/gb-none/assemble", {}, false));
            QFAIL("an unknown bouquet was assembled");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 404);
        }
    }

private:
    // Puts the page on a fresh navigator above an empty first route, so that it can close itself
    // and give a result as in the app. Replacing _win destroys the window of an earlier call, and
    // with it the views shown there.
    void push(std::function<QWidget*()> build, int width = 600) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(nav);
        _win->show();
        *_result = std::nullopt;
        auto pushed = nav->push(new ui::AppRoute(std::move(build)));
        // Waits for the page's result in the background and stores it in _result. The task and the
        // pointer are passed as parameters, not captured, because the lambda is gone after this
        // statement while its coroutine goes on and keeps its parameters.
        spawn([](QCoro::Task<QVariant> t, std::shared_ptr<std::optional<QVariant>> r) -> QCoro::Task<> {
            *r = co_await std::move(t);
        }(std::move(pushed), _result));
        t::settle();
    }
    // A page holding the view, as a detail screen's column holds it.
    RecipeInline* showRecipe(const QString& productId, const QString& listingId, const QJsonValue& composition) {
        push([this, productId, listingId, composition] {
            auto* page = new QWidget;
            auto* col = new QVBoxLayout(page);
            _recipe = new RecipeInline(productId, listingId, composition);
            col->addWidget(_recipe);
            col->addStretch(1);
            return page;
        });
        // Requests are counted from here on, so the tests see what opening the view sends and not
        // the traffic of init.
        _app->server().clearLog();
        return _recipe.data();
    }
    // Unlike showRecipe this leaves the log alone: the card asks for its list on its own, and
    // tests count that very read.
    GeneratedBouquetsCard* showCard(const QString& orderId) {
        push([this, orderId] {
            auto* page = new QWidget;
            auto* col = new QVBoxLayout(page);
            _card = new GeneratedBouquetsCard(orderId);
            col->addWidget(_card);
            col->addStretch(1);
            return page;
        });
        return _card.data();
    }
    // The bouquet is taken from the server's data and handed to the editor directly, without the
    // card, so closing the page shows in _result.
    void showEditor(const QString& id) {
        const QJsonObject b = bouquet(id);
        push([this, b] {
            _editor = new GeneratedRecipeEditor(b);
            return _editor.data();
        });
        QVERIFY(_editor);
        _app->server().clearLog();
    }
    // Gives a copy of the record as it is on the server at this moment. The id must exist, as the
    // lookup is dereferenced without a check.
    QJsonObject bouquet(const QString& id) const {
        return _app->server().withData([&](dev::DevServer& s) { return *s.get("org1", "generated-bouquets", id); });
    }

    QWidget* find(const char* name) const { return testing::named(_win.get(), QString::fromLatin1(name)); }
    // The price field of the page as last rebuilt.
    QString priceText() const {
        // A change of the lines rebuilds the page, and the old field can still be around for a
        // while. A discarded field gives an empty string, so a waiting caller simply tries again.
        auto* f = dynamic_cast<ui::TextField*>(find("recipePrice"));
        return f && !ui::isDiscarded(f) ? f->text() : QString();
    }
    // The widget once a rebuild has shown it (the layout shows new children a turn later).
    QWidget* shown(const char* name) const {
        QWidget* w = nullptr;
        t::waitUntil([&] { return (w = find(name)) != nullptr; });
        // Falls back to the window when the widget never comes, so callers may use the result
        // without a null check.
        return w ? w : _win.get();
    }
    // Leaves out hidden widgets and those a rebuild has discarded but not yet deleted; otherwise a
    // rebuilt list would be counted twice. The order is that of the widget tree, which the tests
    // take as the order on screen.
    QList<QWidget*> visible(const char* name) const {
        QList<QWidget*> out;
        for (QWidget* w : _win->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisible() && !ui::isDiscarded(w)) out << w;
        return out;
    }
    QStringList texts(const char* name) const {
        QStringList out;
        for (QWidget* w : visible(name))
            out << t::textOf(w);
        return out;
    }
    // Waits for the widget to exist and returns its text at that moment, or an empty string if it
    // never appears. It does not wait for a particular text; for that it is called inside
    // waitUntil.
    QString label(const char* name) const {
        QString out;
        t::waitUntil([&] {
            QWidget* w = find(name);
            if (w) out = t::textOf(w);
            return w != nullptr;
        });
        return out;
    }
    ui::Button* button(const char* name) const { return dynamic_cast<ui::Button*>(find(name)); }
    // A failed check here records the failure but leaves just this helper, so the calling test
    // goes on to its next line.
    void tapName(const char* name) { QVERIFY2(testing::tap([&] { return find(name); }, {-1, -1}, 60), name); }
    // Empty stands for no toast, which lets tests check both a message and its absence.
    QString toastText() const {
        auto* area = ui::ToastArea::of(_win.get());
        return area && area->isShowing() ? area->text() : QString();
    }
    // Counts the reads of exactly this route since the log was last cleared, whatever their
    // outcome: dropped and refused ones are in the tests' counts too.
    int gets(const QString& route) const {
        int n = 0;
        for (const dev::LoggedRequest& r : _app->server().log())
            if (r.method == "GET" && r.route == route) ++n;
        return n;
    }
    // Reads the server's stock at loc1, not the copy in the local store, so no sync is needed
    // before comparing.
    double stock(const QString& variantId) const {
        return _app->server().withData([&](dev::DevServer& s) { return dev::stockOf(s, "org1", variantId, "loc1"); });
    }
    void setStock(const QString& variantId, double quantity) {
        // The server offers a change of stock and not a fixed value, so the difference is added:
        // to get from 20 to 1 it adds -19.
        _app->server().withData([&](dev::DevServer& s) {
            dev::addStock(s, "org1", variantId, "loc1", quantity - dev::stockOf(s, "org1", variantId, "loc1"));
        });
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // The views belong to the pages that hold them. These pointers turn null when a view is
    // deleted, as happens when a page closes or the window is replaced.
    QPointer<RecipeInline> _recipe;
    QPointer<GeneratedBouquetsCard> _card;
    QPointer<GeneratedRecipeEditor> _editor;
    // Empty while the pushed page is open and set once it has closed. It is shared with the
    // coroutine started in push, which may still be waiting when the test has ended.
    std::shared_ptr<std::optional<QVariant>> _result = std::make_shared<std::optional<QVariant>>();
};

// The class is declared in this source file and not in a header, so its moc output has to be
// included here, after the class, for Q_OBJECT and the test slots to work.
QTEST_MAIN(TestGeneratedBouquets)
#include "tst_generatedbouquets.moc"
