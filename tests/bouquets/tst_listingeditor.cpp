// The bouquet listing editor driven as a user would, against the development server: a new
// listing in three languages with two photos, a saved one sent back unchanged, photo removals
// online, offline and one after the other, a refused upload, the desktop's discount switch, the
// badge menu's pills, a percentage with a fraction, the language chips, a cashier's figures, and a
// window that crosses the desktop width while typing.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Tap.h"
#include "TestSupport.h"
#include "core/Language.h"

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/BouquetWrites.h"
#include "bouquets/ListingState.h"
#include "bouquets/StemPicker.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pill.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/Chip.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

// Text that does not parse gives an empty object, so a slip in a literal shows up as a failed
// comparison and not as a parse error. QJsonObject compares by key, so the order of keys in a
// literal is free; the order inside arrays such as recipe counts.
QJsonObject _json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// A test signs in, opens the editor with open(), acts through the named widgets, then compares the
// editor's state with the requests the server logged. signIn() must come before open(), and open()
// before the helpers that look things up, since they search _win and read _editor. A QVERIFY that
// fails inside a helper returns from that helper alone, so the first failure reported is the one
// to read.
class TestListingEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    // Qt Test runs this before each test function and again for each data row, so rows share no
    // server data, session or window. The in-memory store goes in before the session is reset,
    // which keeps what follows off the machine's real secure storage.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        // A new allocation for every test: a coroutine left from an earlier one holds its own
        // pointer and cannot write into this result.
        _result = std::make_shared<std::optional<QVariant>>();
    }

    // The window goes first, so the editor's widgets are destroyed while the store, the session
    // and the server they work with still exist. The fixture, which init() made first, goes last.
    void cleanup() {
        _win.reset();
        ListingPhotoRemovals::resetForTests();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // The photos cannot travel with the listing: their route holds the id the server gives it.
    // They wait in the state's pending list until the listing's own POST is answered, then go up
    // one request each.
    void aNewListingIsPostedThenItsPhotosInPickOrder() {
        signIn();
        open({}, 600);
        QVERIFY(!find("listingDelete"));
        QVERIFY(!find("listingActive"));
        QVERIFY(!saveEnabled());
        addStem("pink floyd", 0);
        addStem("эвкалипт", 0);
        addStem("pink floyd", 0); // the same stem: one more on its line
        QCOMPARE(_editor->state().lines.size(), 2);
        QCOMPARE(_editor->state().lines[0].quantity, qint64(2));
        // The price follows the cost: 2 × 16 000 + 8 000.
        QCOMPARE(field("listingPrice")->text(), QString("40 000"));
        QVERIFY(!saveEnabled()); // no name yet
        typeInto("name-ru", "  Весна  ");
        QVERIFY(saveEnabled());
        tapName("nameLang-uz");
        typeInto("name-uz", "Bahor");
        tapName("nameLang-en");
        typeInto("name-en", "Spring");
        typeInto("desc-ru", "Нежный");
        pick("one.jpg");
        pick("two.jpg");
        QCOMPARE(_win->findChildren<QWidget*>("photoPending").size(), 2);
        // A typed price replaces the one worked out from the cost, so 45 000 and not 40 000 is
        // what the body below must hold.
        typeInto("listingPrice", "45000");
        QCOMPARE(field("listingPrice")->text(), QString("45 000"));
        QVERIFY(writes().isEmpty());
        save();

        const QList<dev::LoggedRequest> w = writes();
        QCOMPARE(w.size(), 3);
        QCOMPARE(w[0].method + " " + w[0].route, QString("POST /bouquet-listings"));
        // The spaces typed around the Russian name are gone, and a language without a description
        // has no key at all. A new listing sends no isActive, matching the missing switch checked
        // at the start. The recipe keeps the order in which the stems were first added.
        QCOMPARE(w[0].object(), _json(R"({"names": {"ru": "Весна", "uz": "Bahor", "en": "Spring"},
            "descriptions": {"ru": "Нежный"}, "price": 45000, "comparePrice": null, "badge": null,
            "showOnStorefront": false, "recipe": [{"variantId": "v1007", "quantity": 2},
            {"variantId": "v1034", "quantity": 1}]})"));
        const QString id = createdId();
        // Request 0 is the listing itself, so the photos are requests 1 and 2; their file names
        // show that the order of picking was kept.
        for (int i : {1, 2})
            QCOMPARE(w[i].method + " " + w[i].route, "POST /bouquet-listings/" + id + "/image");
        QVERIFY(w[1].body.contains("filename=\"one.jpg\""));
        QVERIFY(w[2].body.contains("filename=\"two.jpg\""));
        QCOMPARE(serverListing(id).value("images").toArray().size(), 2);
    }

    // The service stores what the customer pays as price and the higher figure as comparePrice,
    // while the form shows the higher figure and the amount taken off. Here 180 000 and 210 000
    // are shown as 210 000 and 30 000, and saving has to turn them back: 210 000 − 30 000 = 180
    // 000.
    void aSavedListingGoesBackUnchanged() {
        signIn();
        open("bl2", 600);
        QVERIFY(find("listingDelete"));
        QVERIFY(find("listingActive"));
        QCOMPARE(field("listingPrice")->text(), QString("210 000"));
        QCOMPARE(field("listingDiscount")->text(), QString("30 000"));
        // 180 000 against 210 000: 14 % off.
        QCOMPARE(t::textOf(find("listingDiscountGives")),
                 formatMoney(180000.0, "UZS") + " (" + QChar(0x2212) + "14%)");
        save();
        const QList<dev::LoggedRequest> w = writes();
        QCOMPARE(w.size(), 1);
        QCOMPARE(w[0].method + " " + w[0].route, QString("PATCH /bouquet-listings/bl2"));
        // With no descriptions the key is still sent, as an empty object. Unlike the body of a new
        // listing, this one carries isActive.
        QCOMPARE(w[0].object(), _json(R"({"names": {"ru": "Букет «Солнечный»", "uz": "«Quyoshli» guldastasi",
            "en": "Sunny bouquet"}, "descriptions": {}, "price": 180000, "comparePrice": 210000, "badge": "sale",
            "showOnStorefront": true, "recipe": [{"variantId": "v1017", "quantity": 15},
            {"variantId": "v1036", "quantity": 1}, {"variantId": "v1043", "quantity": 1}], "isActive": true})"));
    }

    // The editor holds while its save or deletion runs; closed under it all the same, the
    // listings still hear of the change.
    void aWriteClosedUnderItStillTellsTheListings_data() {
        // The action is the object name of the button, used both to tap it and to watch it being
        // disabled; the method is the verb that button's request is logged under.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("method");
        QTest::newRow("save") << "listingSave"
                              << "PATCH";
        QTest::newRow("delete") << "listingDelete"
                                << "DELETE";
    }
    void aWriteClosedUnderItStillTellsTheListings() {
        QFETCH(QString, action);
        QFETCH(QString, method);
        signIn();
        open("bl2", 600);
        // The spy is connected before the write starts, so a signal that comes early is counted
        // too.
        QSignalSpy told(&BouquetEvents::instance(), &BouquetEvents::listingsChanged);
        // The delayed answer keeps the write running while the checks below are made and the
        // editor is closed.
        _app->server().script(method, "/bouquet-listings/bl2", {dev::Script::Action::Delay, 0, {}, 900, 1});
        tapName(action.toLatin1().constData());
        if (action == "listingDelete") {
            QVERIFY(t::waitUntil([&] { return find("confirmOk") != nullptr; }));
            tapName("confirmOk");
        }
        // Closing must wait until the server has logged the request; otherwise the test could
        // close the editor before there was a write to outlive it.
        QVERIFY(t::waitUntil([&] { return !_app->server().log(method, "/bouquet-listings/bl2").isEmpty(); }));
        QVERIFY(t::waitUntil([&] {
            return find(action.toLatin1().constData()) && !find(action.toLatin1().constData())->isEnabled();
        }));
        // maybePop() reports the request as handled, yet the editor stays: while a write runs it
        // refuses an ordinary way back. Closing the route directly, two lines on, gets past that
        // refusal.
        QVERIFY(ui::Navigator::of(_editor)->maybePop());
        QVERIFY(_editor && _editor->isVisible());
        ui::Route::of(_editor)->close();
        // The QPointer turns null once the screen is destroyed, so the signal awaited next arrives
        // without the editor.
        QVERIFY(t::waitUntil([&] { return !_editor; }));
        QVERIFY(t::waitUntil([&] { return told.size() > 0; }, 8000));
        // One request in the log shows that closing neither repeated the write nor started
        // another.
        QCOMPARE(_app->server().log(method, "/bouquet-listings/bl2").size(), 1);
    }

    // Cancelling must leave no trace: no request and no route result. Confirming then sends one
    // DELETE and completes the route with true, the same value a successful save gives.
    void aDeletionAsksFirst() {
        signIn();
        open("bl1", 600);
        tapName("listingDelete");
        QVERIFY(t::waitUntil([&] { return find("confirmCancel") != nullptr; }));
        // The question is titled with the main language's name as typed.
        QVERIFY(t::findByText(ui::Navigator::of(_editor)->top()->content(), "Букет «Нежность»"));
        tapName("confirmCancel");
        QVERIFY(t::waitUntil([&] { return find("confirmCancel") == nullptr; }));
        QVERIFY(writes().isEmpty());
        QVERIFY(!_result->has_value());
        tapName("listingDelete");
        QVERIFY(t::waitUntil([&] { return find("confirmOk") != nullptr; }));
        tapName("confirmOk");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        QCOMPARE(_result->value(), QVariant(true));
        QCOMPARE(writes().size(), 1);
        QCOMPARE(writes()[0].method + " " + writes()[0].route, QString("DELETE /bouquet-listings/bl1"));
        QVERIFY(serverListing("bl1").isEmpty());
    }

    void aRefusedSaveKeepsWhatWasTyped() {
        signIn();
        open("bl3", 600);
        _app->server().script(
            "PATCH", "/bouquet-listings/bl3",
            {dev::Script::Action::Answer, 422, QJsonObject{{"message", "Not today"}}, 0, 1});
        typeInto("name-ru", "Классика");
        // Tapped directly, because save() waits for the editor to close with true, and a refused
        // save leaves it open.
        tapName("listingSave");
        QVERIFY(t::waitUntil([&] { return toastText() == "Not today"; }));
        // The button is disabled while the request runs; its return shows that the user can try
        // again.
        QVERIFY(t::waitUntil([&] { return saveEnabled(); }));
        QVERIFY(!_result->has_value());
        QCOMPARE(field("name-ru")->text(), QString("Классика"));
    }

    // The dropped request goes to the offline queue and the editor still closes with true. The
    // server has given no id at that point, so there is no address to send the photo to and the
    // user is told so.
    void aNewListingSavedOfflineClosesWithoutItsPhotos() {
        signIn();
        open({}, 600);
        addStem("pink floyd", 0);
        typeInto("name-ru", "Весна");
        pick("one.jpg");
        _app->server().script("POST", "/bouquet-listings", {dev::Script::Action::Drop, 0, {}, 0, 1});
        save();
        // save() dismisses any earlier toast before it taps, so this text comes from the save.
        QCOMPARE(toastText(), kestrova::tr("fl_photos_later"));
        QCOMPARE(Offline::instance().queue().size(), 1);
        QCOMPARE(Offline::instance().queue().first().value("path").toString(), QString("/bouquet-listings"));
        for (const dev::LoggedRequest& r : _app->server().log())
            QVERIFY(!r.route.endsWith("/image"));
    }

    void aFailedLoadShowsItsTextOnEveryWidth() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        signIn();
        // The window is wide enough for the desktop page, yet the phone page is expected: with no
        // listing loaded, that is the one that shows the error.
        open("nope", 1280);
        QVERIFY(find("listingPhone"));
        QVERIFY(!find("listingPc"));
        QCOMPARE(t::textOf(find("listingLoadError")), QString("Listing not found"));
    }

    void aStemWithAProductOpensItsEditor() {
        signIn();
        open("bl1", 600);
        tapName("listingLine0");
        QVERIFY(t::waitUntil([&] { return find("productEdit") != nullptr; }));
        // Three routes deep: the blank one open() starts with, the listing editor, and the product
        // editor on top.
        QCOMPARE(ui::Navigator::of(_editor)->depth(), 3);
    }

    void photoRemovalsOnlineOfflineAndOneAfterTheOther() {
        signIn();
        // The photos are written straight into the server's data before the editor opens, so it
        // loads all five and no upload appears in the log.
        _app->server().withData([](dev::DevServer& s) {
            QJsonObject l = *s.get("org1", "bouquet-listings", "bl1");
            l.insert("images", QJsonArray{"/u/a.jpg", "/u/b.jpg", "/u/c.jpg", "/u/d.jpg", "/u/e.jpg"});
            s.put("org1", "bouquet-listings", l);
        });
        open("bl1", 600);
        QCOMPARE(_editor->state().images.size(), 5);

        // Online: the service's list replaces the one shown.
        removePhoto(0);
        QVERIFY(t::waitUntil([&] { return _editor->state().images.size() == 4; }));
        QCOMPARE(_editor->state().images, (QStringList{"/u/b.jpg", "/u/c.jpg", "/u/d.jpg", "/u/e.jpg"}));

        // Two removals in a row: the second is sent once the first is answered, at the place its
        // photo has by then.
        _app->server().script("DELETE", "/bouquet-listings/bl1/images/0",
                              {dev::Script::Action::Delay, 0, {}, 1500, 1});
        // Drops the DELETE of a.jpg, leaving just the two removals that follow to be compared.
        _app->server().clearLog();
        removePhoto(0); // b
        removePhoto(3); // e, shown fourth until the first answer comes
        QVERIFY(t::waitUntil([&] { return _editor->state().images.size() == 2; }));
        QCOMPARE(_editor->state().images, (QStringList{"/u/c.jpg", "/u/d.jpg"}));
        QStringList routes;
        for (const dev::LoggedRequest& r : writes())
            routes << r.route;
        // At the time of the tap e.jpg was at index 3 of b, c, d, e. Once b is gone the list is c,
        // d, e, so its request must name index 2; sending 3 would point past the end.
        QCOMPARE(routes, (QStringList{"/bouquet-listings/bl1/images/0", "/bouquet-listings/bl1/images/2"}));

        // Offline: the queued removal takes the photo off the screen at once.
        _app->server().script("DELETE", "/bouquet-listings/bl1/images/0",
                              {dev::Script::Action::Drop, 0, {}, 0, 1});
        // The list is c, d here, so index 0 is c.jpg. No answer comes back, and the editor takes
        // the photo off its own list while the request waits in the queue.
        removePhoto(0);
        QVERIFY(t::waitUntil([&] { return _editor->state().images.size() == 1; }));
        QCOMPARE(_editor->state().images, (QStringList{"/u/d.jpg"}));
        QCOMPARE(Offline::instance().queue().size(), 1);
    }

    // Removals confirmed just before the editor is closed are still sent, in order, each at the
    // place its photo has by then; the user is told they go on.
    void photoRemovalsGoOnAfterTheEditorCloses() {
        signIn();
        _app->server().withData([](dev::DevServer& s) {
            QJsonObject l = *s.get("org1", "bouquet-listings", "bl1");
            l.insert("images", QJsonArray{"/u/a.jpg", "/u/b.jpg", "/u/c.jpg", "/u/d.jpg", "/u/e.jpg"});
            s.put("org1", "bouquet-listings", l);
        });
        open("bl1", 600);
        // Slow enough that the editor is closed while the removals still run, on a busy machine too.
        _app->server().script("DELETE", "/bouquet-listings/bl1/images/0",
                              {dev::Script::Action::Delay, 0, {}, 4000, 1});
        removePhoto(0); // a
        removePhoto(3); // d
        // The first removal has reached the server and its answer is held back, so the second is
        // still waiting when the editor closes.
        QVERIFY(t::waitUntil(
            [&] { return !_app->server().log("DELETE", "/bouquet-listings/bl1/images/0").isEmpty(); }));
        // Unlike a running save or deletion, running photo removals do not hold the editor: the
        // same call closes it here.
        QVERIFY(ui::Navigator::of(_editor)->maybePop());
        QVERIFY(t::waitUntil([&] { return !_editor; }));
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("fl_photos_removing"); }));
        // Read from the server's data, since there is no editor left to ask.
        QVERIFY(
            t::waitUntil([&] {
                return serverListing("bl1").value("images").toArray() ==
                       QJsonArray{"/u/b.jpg", "/u/c.jpg", "/u/e.jpg"};
            }));
        QStringList routes;
        for (const dev::LoggedRequest& r : writes())
            routes << r.route;
        // d.jpg was confirmed at index 3 of a, b, c, d, e. After a is removed it stands at index 2
        // of b, c, d, e, and that is the index sent.
        QCOMPARE(routes, (QStringList{"/bouquet-listings/bl1/images/0", "/bouquet-listings/bl1/images/2"}));
    }

    void aRefusedUploadLeavesThePhotosAsTheyWere() {
        signIn();
        open("bl1", 600);
        const QStringList before = _editor->state().images;
        _app->server().script(
            "POST", "/bouquet-listings/bl1/image",
            {dev::Script::Action::Answer, 413, QJsonObject{{"message", "too large"}}, 0, 1});
        // pickInto() and not pick(): a saved listing has an id, so the photo is uploaded at once
        // and the pending list that pick() waits on does not grow.
        pickInto("big.jpg");
        // For status 413 the app's own text is shown in place of the service's "too large".
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("fl_file_too_big"); }));
        QVERIFY(t::waitUntil([&] { return !_editor->state().uploading; }));
        QCOMPARE(_editor->state().images, before);
        // A refusal is final: the upload is neither repeated nor queued for another go.
        QCOMPARE(_app->server().log("POST", "/bouquet-listings/bl1/image").size(), 1);
    }

    void theDesktopSwitchOffSendsNoComparePrice() {
        signIn();
        open("bl2", 1280);
        QVERIFY(find("listingPc"));
        QVERIFY(find("previewCompare"));
        QVERIFY(find("listingDiscountGives"));
        QVERIFY(find("listingDiscount"));
        tapName("discountSwitch");
        QVERIFY(t::waitUntil([&] { return find("listingDiscount") == nullptr; }));
        // The mode and the amount stay in the state; they no longer apply.
        QVERIFY(!find("discountMode"));
        QVERIFY(!find("listingDiscountGives"));
        QVERIFY(!find("previewCompare"));
        // With the discount off the customer pays the full 210 000, not the 180 000 the listing
        // was loaded with.
        QCOMPARE(t::textOf(find("previewPrice")), formatMoney(210000.0, "UZS"));
        QCOMPARE(_editor->state().discountText, QString("30 000"));
        save();
        // value(0) gives an empty request if nothing was logged, so the test then fails on the
        // comparison and does not stop on a bad index.
        const QJsonObject body = writes().value(0).object();
        QCOMPARE(body.value("price").toDouble(), 210000.0);
        QCOMPARE(body.value("comparePrice"), QJsonValue(QJsonValue::Null));
    }

    // The desktop page's badge menu shows every badge as the info pill it becomes; the phone's
    // menu shows the texts.
    void theBadgeMenu_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pills");
        QTest::newRow("desktop") << 1280 << true;
        QTest::newRow("phone") << 600 << false;
    }
    void theBadgeMenu() {
        QFETCH(int, width);
        QFETCH(bool, pills);
        signIn();
        open({}, width);
        tapName("listingBadge");
        // The entry without a badge is the sign that the menu is open; the pills are collected
        // only after it is found and the layout has settled.
        QWidget* none = nullptr;
        QVERIFY(
            t::waitUntil([&] { return (none = t::findByText(_win.get(), kestrova::tr("fl_badge_none"))); }));
        t::settle();
        QStringList shown;
        QWidget* newBadge = nullptr;
        for (Pill* pill : _win->findChildren<Pill*>("badgeEntryPill")) {
            // Entries that are hidden or already being thrown away can still be found as children,
            // and counting them would show badges twice or too many.
            if (!pill->isVisible() || ui::isDiscarded(pill)) continue;
            QCOMPARE(pill->tone(), Tone::info);
            shown << pill->text();
            if (pill->text() == kestrova::tr("fl_badge_new")) newBadge = pill;
        }
        // On the phone this list stays empty, so the comparison then demands that no pill is
        // shown.
        QStringList badges;
        if (pills)
            for (const QString& key : ListingState::badges)
                badges << kestrova::tr("fl_badge_" + key);
        QCOMPARE(shown, badges);
        // The phone's menu has no pills, so the entry is found by its text there.
        if (!newBadge) newBadge = t::findByText(_win.get(), kestrova::tr("fl_badge_new"));
        QVERIFY(newBadge);
        // The entry's content lets the clicks through to the menu's row under it.
        QVERIFY(t::click(_win.get(), newBadge->mapTo(_win.get(), newBadge->rect().center())));
        QVERIFY(t::waitUntil([&] { return _editor->state().badge == "new"; }));
    }

    void aPercentageWithAFractionIsRefused() {
        signIn();
        open({}, 600);
        addStem("pink floyd", 0);
        typeInto("name-ru", "Весна");
        chooseMode("%");
        typeInto("listingDiscount", "12.5");
        QCOMPARE(field("listingDiscount")->text(), QString("12.5"));
        QCOMPARE(field("listingDiscount")->error(), kestrova::tr("fl_percent_whole"));
        // The refused percentage takes nothing off: the price stays at the 16 000 that one stem
        // gives.
        QCOMPARE(_editor->state().finalPrice(), qint64(16000));
        // The save stops before any request and the editor stays open, so save(), which waits for
        // it to close, cannot be used.
        tapName("listingSave");
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("fl_percent_whole"); }));
        QVERIFY(writes().isEmpty());
        QCOMPARE(field("listingDiscount")->text(), QString("12.5"));
        typeInto("listingDiscount", "12");
        QVERIFY(field("listingDiscount")->error().isEmpty());
        // 12 % of 16 000 is 1 920, which leaves 14 080.
        QCOMPARE(_editor->state().finalPrice(), qint64(14080));
    }

    // On the desktop page a percentage with a fraction no longer blocks the save once the switch
    // has turned the discount off: it does not apply and is not sent.
    void aFractionBehindTheSwitchDoesNotBlock() {
        signIn();
        open("bl2", 1280);
        // bl2 loads with its discount as an amount, so the mode has to be changed before a
        // percentage can be typed.
        chooseMode("%");
        typeInto("listingDiscount", "12.5");
        QVERIFY(_editor->state().percentRefused());
        tapName("discountSwitch");
        QVERIFY(t::waitUntil([&] { return find("listingDiscount") == nullptr; }));
        // The refusal depends on the switch as well as on the text: a discount that is off has
        // nothing to refuse.
        QVERIFY(!_editor->state().percentRefused());
        save();
        const QJsonObject body = writes().value(0).object();
        QCOMPARE(body.value("price").toDouble(), 210000.0);
        QCOMPARE(body.value("comparePrice"), QJsonValue(QJsonValue::Null));
    }

    // The organisation's language comes first, is chosen at the start, and the other two follow.
    // The dot marks a language that has text, and names and descriptions are marked apart: typing
    // an English name leaves the description's EN chip plain.
    void theChipsFollowTheMainLanguage() {
        signIn("uz");
        open({}, 600);
        QStringList order;
        for (ui::Chip* chip : find("nameLangs")->findChildren<ui::Chip*>())
            order << chip->text();
        QCOMPARE(order, (QStringList{"UZ", "RU", "EN"}));
        QVERIFY(dynamic_cast<ui::Chip*>(find("nameLang-uz"))->isSelected());
        tapName("nameLang-en");
        typeInto("name-en", "Spring");
        QCOMPARE(dynamic_cast<ui::Chip*>(find("nameLang-en"))->text(), QString("EN •"));
        QCOMPARE(dynamic_cast<ui::Chip*>(find("descLang-en"))->text(), QString("EN"));
        QCOMPARE(field("name-en")->text(), QString("Spring"));
        // Only the chosen language has a name field; the others' texts live in the state.
        QVERIFY(field("name-ru") == nullptr);
    }

    void aCashierSeesWhatTheCustomerPaysOnly() {
        signIn("ru", "cashier");
        open({}, 600);
        addStem("pink floyd", 0);
        QVERIFY(find("figurePays"));
        QVERIFY(!find("figureCost"));
        QVERIFY(!find("figureMargin"));
        // The two widths use different pages, so the figures hidden on the phone page are checked
        // again on the desktop one.
        _win->resize(1280, 900);
        QVERIFY(t::waitUntil([&] { return find("listingPc") != nullptr; }));
        QVERIFY(!find("figureCost"));
        QVERIFY(!find("figureMargin"));
    }

    // The phone and desktop pages have their own widgets, so typed text survives a crossing only
    // through the editor's state. The fields are looked up again after each resize because a
    // pointer taken before may belong to the page that was left.
    void crossingTheDesktopWidthKeepsWhatWasTyped() {
        signIn();
        open({}, 1280);
        QVERIFY(find("listingPc"));
        QCOMPARE(t::textOf(find("listingTitle")), kestrova::tr("fl_new_listing"));
        addStem("pink floyd", 0);
        typeInto("name-ru", "Весна");
        QCOMPARE(t::textOf(find("listingTitle")), QString("Весна"));
        QCOMPARE(t::textOf(find("previewName")), QString("Весна"));
        typeInto("desc-ru", "Нежный");
        typeInto("listingPrice", "20000");
        _win->resize(800, 900);
        QVERIFY(t::waitUntil([&] { return find("listingPhone") != nullptr; }));
        QCOMPARE(field("name-ru")->text(), QString("Весна"));
        QCOMPARE(field("desc-ru")->text(), QString("Нежный"));
        QCOMPARE(field("listingPrice")->text(), QString("20 000"));
        QCOMPARE(_editor->state().lines.size(), 1);
        _win->resize(1280, 900);
        QVERIFY(t::waitUntil([&] { return find("listingPc") != nullptr; }));
        QCOMPARE(field("name-ru")->text(), QString("Весна"));
    }

private:
    // The language and the role are changed in the sign-in answer before the session receives it,
    // so the app sees them as coming from the service. An empty role keeps the one the fixture
    // gives.
    void signIn(const QString& language = "ru", const QString& role = {}) {
        QJsonObject answer = _app->signIn();
        QJsonObject org = answer.value("org").toObject();
        org.insert("language", language);
        answer.insert("org", org);
        if (!role.isEmpty()) {
            QJsonObject user = answer.value("user").toObject();
            user.insert("role", role);
            answer.insert("user", user);
        }
        await(Session::instance().signIn(answer));
        if (Session::instance().locationId() != "loc1") await(Session::instance().setLocation("loc1"));
        // The sync is awaited before the store is stopped, so the store has been filled once
        // before a screen opens.
        await(Store::instance().sync());
        Store::instance().stop();
    }

    // An empty id opens the editor for a new listing. Of the widths used here, 600 and 800 give
    // the phone page and 1280 the desktop one.
    void open(const QString& id, int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        // The blank route at the bottom gives the editor something to be popped back to.
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(nav);
        _win->show();
        auto result = _result;
        auto push = nav->push(new ui::AppRoute([this, id] {
            _editor = new BouquetListingScreen(id);
            return _editor.data();
        }));
        // The lambda captures nothing on purpose: its parameters are copied into the coroutine's
        // frame, while captures would die with the temporary lambda at the end of this statement,
        // long before the editor closes. The shared pointer keeps the result alive for as long as
        // the coroutine may write to it.
        spawn([](QCoro::Task<QVariant> t, std::shared_ptr<std::optional<QVariant>> r) -> QCoro::Task<> {
            *r = co_await std::move(t);
        }(std::move(push), result));
        // The editor is made by the route's builder, so it may still be null on the first checks.
        QVERIFY(t::waitUntil([&] { return _editor && !_editor->state().loading; }));
        t::settle();
        // Sign-in, sync and loading are dropped from the log, so writes() counts from the moment
        // the editor is ready.
        _app->server().clearLog();
    }

    // Searches the window anew at each call and gives null for a name that is not there; many
    // tests rely on that null to show that something is absent.
    QWidget* find(const char* name) const { return testing::named(_win.get(), QString::fromLatin1(name)); }
    ui::TextField* field(const char* name) const { return qobject_cast<ui::TextField*>(find(name)); }
    // A missing button counts as disabled.
    bool saveEnabled() const {
        QWidget* save = find("listingSave");
        return save && save->isEnabled();
    }
    // Passes a lookup and not a widget, so no pointer is held from before the tap; on failure the
    // message is the widget's name.
    void tapName(const char* name) {
        QVERIFY2(testing::tap([&] { return find(name); }, {-1, -1}, 60), name);
    }
    // Replaces the field's text and does not add to it. The text goes in as typing, so the field's
    // own formatting runs, as when 45000 becomes "45 000". A field has either a line edit or a
    // text edit, and the missing one is null.
    void typeInto(const char* name, const QString& text) {
        ui::TextField* f = field(name);
        QVERIFY2(f, name);
        QWidget* input = f->lineEdit() ? static_cast<QWidget*>(f->lineEdit()) : f->textEdit();
        if (f->lineEdit())
            f->lineEdit()->clear();
        else
            f->textEdit()->clear();
        t::type(input, text);
        t::settle();
    }
    void chooseMode(const QString& value) {
        auto* mode = qobject_cast<ui::SegmentedButton*>(find("discountMode"));
        QVERIFY(mode);
        mode->setSelected(value);
        // The signal is sent by hand after the selection is set, and the wait that follows makes
        // sure the editor has taken the new mode. Any value other than "%" is expected to mean an
        // amount.
        emit mode->selectionChanged();
        QVERIFY(t::waitUntil([&] { return _editor->state().percent == (value == "%"); }));
        t::settle();
    }
    // Opens the stem picker, searches and taps the row.
    void addStem(const QString& query, int row) {
        const qsizetype before = _editor->state().lines.size();
        tapName("listingAddStem");
        StemPicker* picker = nullptr;
        QVERIFY(t::waitUntil([&] {
            return (picker = t::findByName<StemPicker>(_win.get(), "stemPicker")) && picker->isVisible();
        }));
        t::type(t::findByName<ui::TextField>(picker, "stemSearch")->lineEdit(), query);
        QVERIFY(picker->rowCount() > row);
        auto* list = t::findByName<QListView>(picker, "stemList");
        // Must be read before the tap, since afterwards the stem is in the recipe either way. It
        // decides the count awaited at the end: with two lines, a stem already there leaves 2 and
        // a new one makes 3.
        const bool again = _editor->state().quantities().contains(picker->rowItem(row).variantId);
        QVERIFY(testing::tap(list, list->model()->index(row, 0)));
        QVERIFY(t::waitUntil([&] {
            return t::findByName<StemPicker>(_win.get(), "stemPicker") == nullptr ||
                   !t::findByName<StemPicker>(_win.get(), "stemPicker")->isVisible();
        }));
        QVERIFY(t::waitUntil([&] { return _editor->state().lines.size() == before + (again ? 0 : 1); }));
        t::settle();
    }
    void pickInto(const QString& name) {
        // The double hands out this image when the gallery is chosen, so it must be set before the
        // taps. The name is part of the bytes, which makes each photo's content different.
        _plugins->nextPickedImage =
            QVariantMap{{"bytes", QByteArray("jpeg-bytes-") + name.toUtf8()}, {"name", name}};
        tapName("photoAdd");
        QVERIFY(t::waitUntil([&] { return find("photoSourceGallery") != nullptr; }));
        tapName("photoSourceGallery");
    }
    // For a new listing only: its photos wait in the pending list, and the growth of that list by
    // one is the sign that the pick has arrived.
    void pick(const QString& name) {
        const qsizetype before = _editor->state().pending.size();
        pickInto(name);
        QVERIFY(t::waitUntil([&] { return _editor->state().pending.size() == before + 1; }));
        t::settle();
    }
    // The index counts the tiles on screen at the time of the tap, skipping those being thrown
    // away, so it can differ from the index sent to the server. An index past the end gives null,
    // not a crash.
    void removePhoto(int index) {
        QVERIFY(testing::tap([&]() -> QWidget* {
            QList<QWidget*> shown;
            for (QWidget* tile : _win->findChildren<QWidget*>("photoTile"))
                if (tile->isVisible() && !ui::isDiscarded(tile)) shown << tile;
            return shown.value(index);
        }));
        QVERIFY(t::waitUntil([&] { return find("confirmOk") != nullptr; }));
        tapName("confirmOk");
        // Without this wait a second call could find and tap the button of the dialog that is just
        // closing.
        QVERIFY(t::waitUntil([&] { return find("confirmOk") == nullptr; }));
    }
    void save() {
        if (auto* area = ui::ToastArea::of(_win.get())) area->dismiss();
        tapName("listingSave");
        // The route completes after the photos have gone up as well, hence the longer limit; a
        // caller may read the full log straight away.
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }, 15000));
        QCOMPARE(_result->value(), QVariant(true));
    }
    QString toastText() const {
        auto* area = ui::ToastArea::of(_win.get());
        return area && area->isShowing() ? area->text() : QString();
    }
    // Whatever is not a GET, in the order the server logged it; tests compare by position, so that
    // order matters.
    QList<dev::LoggedRequest> writes() const {
        QList<dev::LoggedRequest> out;
        for (const dev::LoggedRequest& r : _app->server().log())
            if (r.method != "GET") out.append(r);
        return out;
    }
    QString createdId() const {
        const QJsonArray rows = _app->server().withData(
            [](dev::DevServer& s) { return s.collection("org1", "bouquet-listings"); });
        // Takes the last row of the collection as the new listing, so it is meant to be called
        // right after a creation.
        return rows.last().toObject().value("id").toString();
    }
    // An empty object stands for a listing the server does not have, which is how the deletion
    // test sees that it is gone.
    QJsonObject serverListing(const QString& id) const {
        return _app->server().withData(
            [&](dev::DevServer& s) { return s.get("org1", "bouquet-listings", id).value_or(QJsonObject()); });
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // The window's widgets own the screen; this pointer only watches it and turns null when it is
    // destroyed, which the tests use as the sign that the editor has closed.
    QPointer<BouquetListingScreen> _editor;
    // Empty until the editor's route completes, then holds the value it closed with. Shared with
    // the coroutine started in open().
    std::shared_ptr<std::optional<QVariant>> _result;
};

QTEST_MAIN(TestListingEditor)
#include "tst_listingeditor.moc"
