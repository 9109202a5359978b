// The product editor driven as a user would, against the development server: the create and
// change sequences with their bodies, a save that fails half-way and is retried (also when the
// creation's answer names the product only), saving without network, the photo menu and its
// reorder, the quick category, the desktop layout, and a usage card's listing that opens its
// editor.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"
#include "Tap.h"
#include "TestSupport.h"
#include "core/Language.h"

#include "catalog/editor/ProductEditScreen.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/DetailPages.h"
#include "shell/kit/Settings.h"
#include "shell/kit/Table.h"
#include "ui/Hold.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

// Opens the product editor in a test window, works it by taps and field texts, and compares the
// writes that reach the server with exact routes and bodies. open() pushes the editor, waits until
// it has loaded and clears the log, so writes() holds only what the test itself caused. What the
// editor hands back on closing lands in `_result`: true after a save, an invalid QVariant after a
// cancel, and nothing while it is still open. save() waits for that result, or with false for the
// end of a failed attempt that leaves the editor up. Stored data must be prepared before open(),
// and scripts before the step that is to meet them.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A logged request cut down to the parts the tests compare; writes() fills it in this order of
// fields.
struct Write {
    QString method;
    QString route;
    QJsonValue body;
};

} // namespace

class TestProductEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    // Session, Store and SecureStore are shared by the whole process and outlive a test, so they
    // are replaced or reset here one by one. Signing in comes before the sync, which reads with
    // that session.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        await(Session::instance().signIn(_app->signIn()));
        await(Store::instance().sync());
        // A new holder for each test, so a late result of an earlier editor cannot be taken for
        // this one's.
        _result = std::make_shared<std::optional<QVariant>>();
    }

    // The window goes first because the editor in it works with Store and Session. The server goes
    // last, after everything that could still call it.
    void cleanup() {
        _win.reset();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // The first variant travels inside the creation itself, so three variants and two photos make
    // five writes: one creation, two uploads and two further variants.
    void newProductSendsItsCreationThenPhotosThenVariants() {
        open({}, 600);
        // A product that does not exist yet can neither be deleted nor have movements.
        QVERIFY(!t::findByName(_win.get(), "peDelete"));
        QVERIFY(!t::findByName(_win.get(), "peMovements"));
        QVERIFY(t::findByName(_win.get(), "peStock")); // the initial stock of a new variant
        setText("peName", "  Тюльпан  ");
        pick("one.jpg");
        pick("two.jpg");
        QCOMPARE(_win->findChildren<QWidget*>("photoPending").size(), 2);
        toggle("peHasVariants");
        setText("peVariantName", "Красный", 0);
        // Typed as a user writes numbers: "12 000" must arrive as 12000, and "2,5" in the next
        // line as 2.5.
        setText("pePrice", "12 000", 0);
        setText("peStock", "2,5", 0);
        // Two presses make the cards with index 1 and 2, which the following lines fill.
        clickName("peAddVariant");
        clickName("peAddVariant");
        setText("peVariantName", "Жёлтый", 1);
        setText("pePrice", "9000", 1);
        setText("peVariantName", "Белый", 2);
        setText("pePrice", "8000", 2);
        setText("peSku", "TL-W", 2);
        QVERIFY(writes().isEmpty()); // picks wait for the save
        save();

        const QList<Write> w = writes();
        QCOMPARE(w.size(), 5);
        QCOMPARE(w[0].method + " " + w[0].route, QStringLiteral("POST /products"));
        // Empty fields such as the description or the barcode are absent from a creation's body,
        // while an empty cost price is sent as null.
        QCOMPARE(w[0].body.toObject(),
                 json(R"({"name":"Тюльпан","unitId":"u1","hasVariants":true,"isActive":true,
            "isService":false,"productType":"physical","attributes":{},"showOnStorefront":false,
            "useInBouquets":false,"useInBunch":false,"locationIds":[],
            "variant":{"name":"Красный","price":12000,"costPrice":null,"stock":2.5}})"));
        const QString id = created();
        QCOMPARE(w[1].route, "/products/" + id + "/image");
        QCOMPARE(w[2].route, "/products/" + id + "/image");
        // The upload bodies carry the file names, which shows that the photos go up in the order
        // they were picked.
        QVERIFY(_app->server().log("POST", "/products/" + id + "/image").at(0).body.contains("one.jpg"));
        QVERIFY(_app->server().log("POST", "/products/" + id + "/image").at(1).body.contains("two.jpg"));
        QCOMPARE(w[3].route, "/products/" + id + "/variants");
        // This card's stock was left empty, so there is no "stock" key; the first variant, with
        // 2.5 typed in, has one.
        QCOMPARE(w[3].body.toObject(), json(R"({"name":"Жёлтый","price":9000,"costPrice":null})"));
        QCOMPARE(w[4].body.toObject(),
                 json(R"({"name":"Белый","sku":"TL-W","price":8000,"costPrice":null})"));
        QCOMPARE(serverProduct(id).value("variants").toArray().size(), 3);
        QCOMPARE(serverProduct(id).value("images").toArray().size(), 2);
    }

    // Covers a save that changes, adds and removes variants at once. The order of the requests
    // matters as much as their bodies.
    void savedProductSendsItsChangeThenVariantsThenRemovals() {
        open("p101", 600);
        QVERIFY(t::findByName(_win.get(), "peDelete"));
        clickName("peRemoveVariant1"); // 50 cm
        // The cards are numbered by position: once 50 cm is gone, 60 cm moves from index 2 to 1,
        // so the same button name removes it.
        clickName("peRemoveVariant1"); // 60 cm, now second
        setText("peSku", "", 0);
        // Index 1 is now the 70 cm variant, v1004, whose cost price must therefore arrive as null.
        setText("peCost", "", 1);
        // Two of the four cards are left, so the new one gets index 2.
        clickName("peAddVariant");
        setText("peVariantName", "80 см", 2);
        setText("pePrice", "25 000", 2);
        setText("peStock", "7", 2);
        save();

        const QList<Write> w = writes();
        QStringList order;
        for (const Write& x : w)
            order.append(x.method + " " + x.route);
        // The product itself comes first, then the variants that stay, then the new one, and the
        // removals last. Removing a card sends nothing until the save.
        QCOMPARE(order, (QStringList{"PATCH /products/p101", "PATCH /products/p101/variants/v1001",
                                     "PATCH /products/p101/variants/v1004", "POST /products/p101/variants",
                                     "DELETE /products/p101/variants/v1002",
                                     "DELETE /products/p101/variants/v1003"}));
        // Unlike a creation, a change names its empty fields and sends them as null, so that a
        // value held by the service is really emptied.
        QCOMPARE(w[0].body.toObject(), json(R"({"name":"Роза Red Naomi","description":null,"categoryId":"c1",
            "brandId":null,"hasVariants":true,"isActive":true,"isService":false,"productType":"physical",
            "attributes":{},"showOnStorefront":true,"useInBouquets":true,"useInBunch":false,"badge":null,
            "sortOrder":null,"locationIds":[]})"));
        QCOMPARE(w[1].body.toObject(), json(R"({"name":"40 см","barcode":"4780123000014","price":12000,
            "costPrice":6600,"attributes":{}})"));
        QCOMPARE(w[2].body.toObject(), json(R"({"name":"70 см","sku":"RS-RN-04","barcode":"4780123000045",
            "price":22000,"costPrice":null,"attributes":{}})"));
        // Only the new variant carries "stock"; the bodies of the two changed ones have no such
        // key.
        QCOMPARE(w[3].body.toObject(), json(R"({"name":"80 см","price":25000,"costPrice":null,"stock":7})"));
        QVERIFY(Store::instance().syncedAt().has_value());
    }

    // The name and the price are valid, so the sort order of 0 is the only thing left to refuse.
    void refusalsSendNothing() {
        open({}, 600);
        setText("peName", "Rose");
        setText("peSortOrder", "0");
        setText("pePrice", "100", 0);
        // Pressed without save(), because the refusal comes before any request: there is neither a
        // result nor a running save to wait for.
        clickName("peSave");
        t::settle();
        QVERIFY(writes().isEmpty());
        QVERIFY(!_result->has_value());
        QCOMPARE(toastText(), QStringLiteral("Порядок — целое число от 1"));
    }

    // The service may answer a creation with the whole product or with its id alone. Either way
    // the retry must know the first variant's id, or it would create that variant again.
    void halfFailedSaveIsRetriedWithoutDuplicates_data() {
        QTest::addColumn<bool>("onlyId");
        QTest::newRow("the whole product answered") << false;
        QTest::newRow("only its id answered") << true;
    }
    void halfFailedSaveIsRetriedWithoutDuplicates() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        QFETCH(bool, onlyId);
        // Set before the editor opens, well ahead of the creation it reshapes.
        if (onlyId) answerOnlyTheId();
        open({}, 600);
        setText("peName", "Пион");
        toggle("peHasVariants");
        setText("peVariantName", "Розовый", 0);
        setText("pePrice", "30000", 0);
        clickName("peAddVariant");
        setText("peVariantName", "Белый", 1);
        setText("pePrice", "30000", 1);
        // p101 has a variant with this barcode. The creation with the first variant therefore
        // succeeds, and only the second variant's POST is refused.
        setText("peBarcode", "4780123000014", 1); // taken by another product
        save(false);
        QCOMPARE(toastText(), QStringLiteral("Barcode already in use"));
        QVERIFY(!_result->has_value());
        const QString id = created();
        // After the failed attempt the editor must have taken over the ids of the product and its
        // first variant; they turn the next save into changes of both.
        QCOMPARE(_editor->state().productId, id);
        QCOMPARE(_editor->state().variants[0].id,
                 serverProduct(id).value("variants").toArray().at(0).toObject().value("id").toString());

        // The page now edits what the service holds.
        setText("peBarcode", "", 1);
        _app->server().clearLog();
        save();
        QStringList order;
        // Cuts off the variant's id, which is not fixed: "/products/p7/variants/v9" splits into
        // "", "products", "p7", "variants" and "v9", and parts 0 to 3 give
        // "/products/p7/variants".
        for (const Write& x : writes())
            order.append(x.method + " " + x.route.section('/', 0, 3));
        // The product and the variant already made are changed, and only the refused variant is
        // created.
        QCOMPARE(order, (QStringList{"PATCH /products/" + id, "PATCH /products/" + id + "/variants",
                                     "POST /products/" + id + "/variants"}));
        // Counts the products by name in the server's data: a second creation would show as 2,
        // even if the editor knew of one only.
        int named = 0;
        for (const QJsonValue& p :
             _app->server().withData([](dev::DevServer& s) { return s.collection("org1", "products"); }))
            if (p.toObject().value("name").toString() == QStringLiteral("Пион")) ++named;
        QCOMPARE(named, 1);
        QCOMPARE(serverProduct(id).value("variants").toArray().size(), 2);
    }

    // The creation answers with an id alone, so the editor has to read the product back to learn
    // its variant. Here that reading fails once, and the next save has to make up for it.
    void aFailedReadBackSendsNothingMoreAndIsReadAgain() {
        answerOnlyTheId();
        open({}, 600);
        // The id must be known before the product exists, because the failing read is scripted for
        // its path. Asking for an id uses one number up, so the creation gets the following one:
        // after "41" the product is "p42".
        const QString id = QStringLiteral("p%1").arg(_app->server().nextId("").toInt() + 1);
        _app->server().script(
            "GET", "/products/" + id,
            {dev::Script::Action::Answer, 500, QJsonObject{{"message", "Try later"}}, 0, 1});
        setText("peName", "Ирис");
        setText("pePrice", "7000", 0);
        pick("iris.jpg");
        save(false);
        QCOMPARE(toastText(), QStringLiteral("Try later"));
        QCOMPARE(writes().size(), 1); // the creation only: no photo before the variant is known
        QCOMPARE(_editor->state().productId, id);

        _app->server().clearLog();
        save();
        // The product is read once more in the second attempt, which gives the variant id that the
        // PATCH below needs.
        QCOMPARE(_app->server().log("GET", "/products/" + id).size(), 1);
        const QString variant =
            serverProduct(id).value("variants").toArray().at(0).toObject().value("id").toString();
        QStringList order;
        for (const Write& x : writes())
            order.append(x.method + " " + x.route);
        // The photo held back by the first attempt goes up now, and the variant is changed under
        // the id just read instead of being created a second time.
        QCOMPARE(order, (QStringList{"PATCH /products/" + id, "POST /products/" + id + "/image",
                                     "PATCH /products/" + id + "/variants/" + variant}));
        QCOMPARE(serverProduct(id).value("variants").toArray().size(), 1);
    }

    // A queued save counts as a save for the caller: the editor closes with true although nothing
    // has reached the service.
    void withoutNetworkTheSaveIsQueuedAndClosesTheEditor() {
        open({}, 600);
        setText("peName", "Гвоздика");
        setText("pePrice", "5000", 0);
        pick("a.jpg");
        // Stopped only now, since the editor needs the server for its loading.
        _app->server().stop();
        save();
        const QList<QJsonObject> queue = Offline::instance().queue();
        QCOMPARE(queue.size(), 2);
        QCOMPARE(queue[0].value("path").toString(), QStringLiteral("/products"));
        // The photo's entry has to name a product the service does not know yet, so its path
        // carries a made-up "local-" id.
        QVERIFY(queue[1].value("path").toString().startsWith("/products/local-"));
    }

    // The first photo can become neither main nor move left, and the last cannot move right; the
    // ones between have all four entries.
    void photoMenuByPosition_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("first") << 0 << QStringList{"photoMenuRight", "photoMenuDelete"};
        QTest::newRow("middle") << 1
                                << QStringList{"photoMenuMain", "photoMenuLeft", "photoMenuRight",
                                               "photoMenuDelete"};
        QTest::newRow("last") << 3 << QStringList{"photoMenuMain", "photoMenuLeft", "photoMenuDelete"};
    }
    void photoMenuByPosition() {
        QFETCH(int, index);
        QFETCH(QStringList, entries);
        // Stored before the editor opens, because the editor takes its photos from the product it
        // loads.
        withPhotos({"/1.jpg", "/2.jpg", "/3.jpg", "/4.jpg"});
        open("p101", 600);
        openPhoto(index);
        QStringList shown;
        // The names are tried in a fixed order, so the comparison does not depend on the order of
        // the widgets in the menu.
        for (const char* name : {"photoMenuMain", "photoMenuLeft", "photoMenuRight", "photoMenuDelete"})
            if (QWidget* w = t::findByName(_win.get(), name); w && w->isVisible()) shown.append(name);
        QCOMPARE(shown, entries);
    }

    void makingTheThirdPhotoMainSendsTheWholeOrder() {
        withPhotos({"/1.jpg", "/2.jpg", "/3.jpg", "/4.jpg"});
        open("p101", 600);
        openPhoto(2);
        clickName("photoMenuMain");
        QVERIFY(t::waitUntil(
            [&] { return !_app->server().log("PATCH", "/products/p101/images/reorder").isEmpty(); }));
        const QJsonObject body =
            _app->server().log("PATCH", "/products/p101/images/reorder").first().object();
        // Index 2 moves to the front and the others keep their order: 1, 2, 3, 4 becomes 3, 1, 2,
        // 4. The body lists all the photos, not just the moved one.
        QCOMPARE(body, json(R"({"images":["/3.jpg","/1.jpg","/2.jpg","/4.jpg"]})"));
        QCOMPARE(_editor->state().images, (QStringList{"/3.jpg", "/1.jpg", "/2.jpg", "/4.jpg"}));
    }

    void aRefusedReorderRestoresTheOrder() {
        withPhotos({"/1.jpg", "/2.jpg"});
        _app->server().script("PATCH", "/products/p101/images/reorder",
                              {dev::Script::Action::Answer, 400, QJsonObject{{"message", "No"}}});
        open("p101", 600);
        openPhoto(1);
        clickName("photoMenuLeft");
        // The toast with the service's message marks the end of the refused request; only then is
        // the order expected to be back.
        QVERIFY(t::waitUntil([&] { return toastText() == QStringLiteral("No"); }));
        QCOMPARE(_editor->state().images, (QStringList{"/1.jpg", "/2.jpg"}));
    }

    void aQueuedRemovalKeepsTheOtherPhotos() {
        withPhotos({"/1.jpg", "/2.jpg", "/3.jpg"});
        open("p101", 600);
        // A photo is addressed by its position, so "images/1" is the second one, "/2.jpg".
        _app->server().script("DELETE", "/products/p101/images/1", {dev::Script::Action::Drop, 0, {}, 0, -1});
        openPhoto(1);
        clickName("photoMenuDelete");
        QVERIFY(t::waitUntil([&] { return Offline::instance().queue().size() == 1; }));
        // The deletion still waits in the queue, yet the strip already shows the photos as they
        // will be afterwards.
        QVERIFY(t::waitUntil([&] { return _editor->state().images.size() == 2; }));
        QCOMPARE(_editor->state().images, (QStringList{"/1.jpg", "/3.jpg"}));
    }

    // An empty answer to a photo's deletion is no answer: the strip loses that photo as a queued
    // removal would, not all of them.
    void anEmptyRemovalAnswerKeepsTheOtherPhotos() {
        withPhotos({"/1.jpg", "/2.jpg", "/3.jpg"});
        open("p101", 600);
        _app->server().script("DELETE", "/products/p101/images/1", testing::answerScript(204, {}, 1));
        openPhoto(1);
        clickName("photoMenuDelete");
        QVERIFY(
            t::waitUntil([&] { return !_app->server().log("DELETE", "/products/p101/images/1").isEmpty(); }));
        // Waits for any change and not for a size of 2: a strip that lost all its photos ends the
        // wait too, and the comparison below then shows what is left.
        QVERIFY(t::waitUntil([&] { return _editor->state().images.size() != 3; }));
        QCOMPARE(_editor->state().images, (QStringList{"/1.jpg", "/3.jpg"}));
    }

    // A save holds the page until its writes and the till's sync have ended: the ways out are
    // greyed or ignored meanwhile, and the caller hears of the save.
    void aSaveHoldsThePage_data() {
        // The breadcrumb and the cancel button are tried at a width of 1000, where the desktop
        // layout begins; the phone row uses the Escape key.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("how");
        QTest::newRow("desktop breadcrumb") << 1000 << "peCrumbBack";
        QTest::newRow("desktop cancel") << 1000 << "peCancel";
        QTest::newRow("phone escape") << 600 << "escape";
    }
    void aSaveHoldsThePage() {
        QFETCH(int, width);
        QFETCH(QString, how);
        await(Session::instance().setLocation("loc1"));
        open("p101", width);
        // The delay keeps the PATCH unanswered while the test tries to leave the page.
        _app->server().script("PATCH", "/products/p101", testing::delayScript(400));
        setText("peName", QStringLiteral("Роза алая"));
        clickName("peSave");
        QVERIFY(t::waitUntil([&] { return !_app->server().log("PATCH", "/products/p101").isEmpty(); }));
        QVERIFY(ui::isHeld(_editor));
        if (how == "escape") {
            t::key(_win.get(), Qt::Key_Escape);
        } else {
            QWidget* out = testing::named(_win.get(), how);
            QVERIFY(out);
            QVERIFY(!out->isEnabled());
            // The click is made although the button is disabled, to show that it has no effect.
            t::click(out);
        }
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }, 15000));
        // Leaving by the button or the key would give no true here, so this value shows that the
        // save closed the page.
        QCOMPARE(_result->value(), QVariant(true));
        QCOMPARE(_app->server().log("PATCH", "/products/p101").size(), 1);
        QVERIFY(!_app->server().log("GET", "/products").isEmpty()); // the till's sync
    }

    // A quick creation's dialog stays while its creation runs, greyed and deaf to Escape; one
    // press makes one record, and it is chosen.
    void aQuickCreationHoldsItsDialog_data() {
        // Both buttons open the same kind of dialog, with the fields "askName" and "askSave"; only
        // the path of the creation differs.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("category") << "peCategoryAdd"
                                  << "/categories";
        QTest::newRow("brand") << "peBrandAdd"
                               << "/brands";
    }
    void aQuickCreationHoldsItsDialog() {
        QFETCH(QString, button);
        QFETCH(QString, path);
        open({}, 600);
        _app->server().script("POST", path, testing::delayScript(400));
        clickName(button.toLatin1().constData());
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "askName") != nullptr; }));
        t::findByName<ui::TextField>(_win.get(), "askName")->setText(QStringLiteral("Пионы"));
        // The dialog may be destroyed once the answer is in, and the pointer is read again after
        // that, so it has to notice the deletion.
        QPointer<QWidget> save = t::findByName(_win.get(), "askSave");
        QVERIFY(t::click(save));
        QVERIFY(t::waitUntil([&] { return !_app->server().log("POST", path).isEmpty(); }));
        QVERIFY(save && !save->isEnabled());
        t::key(_win.get(), Qt::Key_Escape);
        QVERIFY(t::waitUntil([&] {
            const ProductEditState& s = _editor->state();
            // The path decides which id to look at: brandId for "/brands", categoryId for the
            // other row.
            return !(path == "/brands" ? s.brandId : s.categoryId).isEmpty();
        }));
        // A closed dialog may already be deleted or only be marked as discarded; both count as
        // gone.
        QVERIFY(save.isNull() || ui::isDiscarded(save));
        QCOMPARE(_app->server().log("POST", path).size(), 1);
    }

    // A photo's upload goes on when the editor is closed meanwhile, and the window says how it
    // ended.
    void aPhotoUploadOutlivesItsEditor() {
        await(Session::instance().setLocation("loc1"));
        open("p101", 1000);
        _app->server().script("POST", "/products/p101/image", testing::delayScript(400));
        // pick() would not do here: it waits for the photo to join the pending ones, but a product
        // that already exists sends it at once, without a save.
        _plugins->nextPickedImage =
            QVariantMap{{"bytes", QByteArray("jpeg-bytes-late")}, {"name", "late.jpg"}};
        clickName("photoAdd");
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "photoSourceGallery") != nullptr; }));
        clickName("photoSourceGallery");
        QVERIFY(t::waitUntil([&] { return !_app->server().log("POST", "/products/p101/image").isEmpty(); }));
        // Closes the editor while the upload's answer is still held back by the delay.
        clickName("peCrumbBack");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        // The editor is gone by now, so the toast has to come from the window's own area.
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("st_photo_uploaded"); }));
        QCOMPARE(serverProduct("p101").value("images").toArray().size(), 1);
    }

    void quickCategoryIsChosen() {
        open({}, 600);
        clickName("peCategoryAdd");
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "askName") != nullptr; }));
        t::findByName<ui::TextField>(_win.get(), "askName")->setText("Red Roses!");
        clickName("askSave");
        QVERIFY(t::waitUntil([&] { return !_app->server().log("POST", "/categories").isEmpty(); }));
        const QJsonObject body = _app->server().log("POST", "/categories").first().object();
        QCOMPARE(body.value("name").toString(), QStringLiteral("Red Roses!"));
        // The slug is the name in lower case with hyphens, "Red Roses!" giving "red-roses-", plus
        // an ending that differs; so only the beginning is compared.
        QVERIFY(body.value("slug").toString().startsWith("red-roses-"));
        QVERIFY(t::waitUntil([&] { return !_editor->state().categoryId.isEmpty(); }));
        // The new category also joins the editor's own list, at its end.
        QCOMPARE(_editor->state().categories.last().value("name").toString(), QStringLiteral("Red Roses!"));
    }

    void desktopLayoutFromAThousandPixels() {
        await(Session::instance().setLocation("loc1"));
        // One pixel below the limit still gives the phone layout; 1000 is the first width of the
        // desktop one.
        open("p101", 999);
        QVERIFY(t::findByName(_win.get(), "productEditPhone"));
        _win.reset();
        // The first editor's coroutine keeps the old holder, so whatever it may still deliver
        // cannot pass for the second editor's result.
        _result = std::make_shared<std::optional<QVariant>>();
        open("p101", 1000);
        QVERIFY(t::findByName(_win.get(), "productEditPc"));
        auto* table = t::findByName<MiniTable>(_win.get(), "peVariantsTable");
        QVERIFY(table);
        QCOMPARE(table->text(0, 2), formatMoney(12000, "UZS"));
        auto* stock = t::findByName<MiniTable>(_win.get(), "peStockTable");
        QVERIFY(stock);
        QCOMPARE(stock->rows().size(), 2);
        QCOMPARE(stock->text(0, 1), QStringLiteral("240"));
        QCOMPARE(stock->text(1, 1), QStringLiteral("17"));
        // Reserve and bouquet figures only on the working location's row.
        QCOMPARE(stock->text(0, 2), QStringLiteral("0"));
        QCOMPARE(stock->text(1, 2), QString());

        // The main tab's SKU is the first card's on the variants tab.
        setText("peSku", "NEW-SKU");
        clickName("peAddVariant");
        // Adding a variant from the main tab must switch to the variants tab, which has index 1.
        QCOMPARE(_editor->state().pcTab, 1);
        // The four variants of p101 and the new one.
        QCOMPARE(_editor->state().variants.size(), 5);
        QCOMPARE(t::findByName<ui::TextField>(card(0), "peSku")->text(), QStringLiteral("NEW-SKU"));
        clickName("peCancel");
        QVERIFY(t::waitUntil([&] { return _result->has_value(); }));
        // A cancel does deliver a result, but an invalid QVariant: the holder is filled, and its
        // content tells that nothing was saved.
        QVERIFY(!_result->value().isValid());
        QVERIFY(writes().isEmpty());
    }

    // A listing row of the usage card opens that listing's editor, the shell's "bouquet-listing"
    // page, over the product editor, which stays as it is.
    void aUsageListingOpensItsEditor() {
        // The rest rests on the shop being a flower shop, so that is checked first.
        QVERIFY(Session::instance().isFlowerShop());
        auto opened = std::make_shared<QString>();
        // Registering returns the factory that was there before. It is kept, because the
        // registration outlives this test.
        const DetailPageFactory real = registerDetailPage(
            "bouquet-listing", DetailPageFactory{"fl_edit_listing", [opened](const QString& id) -> QWidget* {
                                                     *opened = id;
                                                     auto* page = new QWidget;
                                                     page->setObjectName("listingPageStandIn");
                                                     return page;
                                                 }});
        // Puts the real page back however the test ends, including a failed QVERIFY, which returns
        // early.
        const auto restore = qScopeGuard([real] { registerDetailPage("bouquet-listing", real); });
        open("p103", 600);
        QVERIFY(t::waitUntil([&] { return _editor->state().usage.has_value(); }));
        t::settle();
        QVERIFY(reveal([&] { return t::findByName(_win.get(), "peUsageListing"); }));
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "listingPageStandIn") != nullptr; }));
        QCOMPARE(*opened, QString("bl1"));
        // The editor's object still exists and has handed back no result, so the listing page lies
        // over it and has not replaced it.
        QVERIFY(_editor);
        QVERIFY(!_result->has_value());
    }

private:
    // The editor pushed over a blank first page, as the products list pushes it.
    void open(const QString& productId, int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(nav);
        _win->show();
        // The coroutine below gets its own share of the holder, so it can still write when the
        // test has moved on to another one.
        auto result = _result;
        auto push = nav->push(new ui::AppRoute([this, productId] {
            _editor = new ProductEditScreen(productId);
            return _editor.data();
        }));
        // The lambda captures nothing and takes the task and the holder as parameters. Parameters
        // are kept in the coroutine's frame, while captures would be gone with the temporary
        // lambda at the first suspension.
        spawn([](QCoro::Task<QVariant> t, std::shared_ptr<std::optional<QVariant>> r) -> QCoro::Task<> {
            *r = co_await std::move(t);
        }(std::move(push), result));
        QVERIFY(t::waitUntil([&] { return _editor && !_editor->state().loading; }));
        t::settle();
        // Drops the reads made for the loading, so the checks start from an empty log.
        _app->server().clearLog();
    }

    // Clicks what `find` gives once it is scrolled into view with room for the editor's bar, as a
    // user would; the page may rebuild meanwhile, so it is looked up again before the click.
    static bool reveal(const std::function<QWidget*()>& find) { return testing::tap(find, {-1, -1}, 60); }

    QString toastText() const {
        auto* area = ui::ToastArea::of(_win.get());
        return area && area->isShowing() ? area->text() : QString();
    }

    // Where no card has this number the whole window is searched, so index 0 also works when the
    // variant fields stand on the page without a card.
    QWidget* card(int index) {
        QWidget* c = t::findByName(_win.get(), QStringLiteral("peVariant%1").arg(index));
        return c ? c : _win.get();
    }

    // Sets the text directly instead of typing it, so the field need not be in view. Without a
    // variant index the whole window is searched.
    void setText(const char* name, const QString& text, int variant = -1) {
        QWidget* root = variant >= 0 ? card(variant) : _win.get();
        auto* f = t::findByName<ui::TextField>(root, name);
        QVERIFY2(f, name);
        f->setText(text);
    }

    // The name is passed as the failure message, since many tests go through this one line.
    void clickName(const char* name) {
        QVERIFY2(reveal([&] { return testing::named(_win.get(), QString::fromLatin1(name)); }), name);
    }

    // A row that is hidden or left over from a rebuild gives null, so a stale switch is not
    // tapped.
    void toggle(const char* name) {
        QVERIFY2(reveal([&]() -> QWidget* {
                     auto* row = t::findByName<SwitchRow>(_win.get(), QString::fromLatin1(name));
                     return row && row->isVisible() && !ui::isDiscarded(row) ? row->toggle() : nullptr;
                 }),
                 name);
    }

    // Only for a product not created yet, whose photos wait for the save. The image is laid ready
    // first, because choosing the gallery is what fetches it.
    void pick(const QString& name) {
        _plugins->nextPickedImage =
            QVariantMap{{"bytes", QByteArray("jpeg-bytes-") + name.toUtf8()}, {"name", name}};
        clickName("photoAdd");
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "photoSourceGallery") != nullptr; }));
        // Taken before the choice, so the wait ends only when this photo has been added to those
        // already pending.
        const int before = int(_editor->state().pendingPhotos.size());
        clickName("photoSourceGallery");
        QVERIFY(t::waitUntil([&] { return _editor->state().pendingPhotos.size() == before + 1; }));
        t::settle();
    }

    void openPhoto(int index) {
        QVERIFY(reveal([&]() -> QWidget* {
            QList<QWidget*> shown;
            // After a rebuild the old tiles may still be there under the same name; leaving them
            // out keeps the index equal to the photo's position. An index past the end gives null.
            for (QWidget* tile : _win->findChildren<QWidget*>("photoTile"))
                if (!ui::isDiscarded(tile)) shown << tile;
            return shown.value(index);
        }));
        // "Delete" is offered for every position, so it tells that the menu is open whichever
        // photo was tapped.
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "photoMenuDelete") != nullptr; }));
    }

    // A successful save ends with the editor's result, after its writes and the sync, hence the
    // longer limit. A failed one leaves the editor open, so its end is seen by `saving` going back
    // to false.
    void save(bool succeeds = true) {
        if (auto* area = ui::ToastArea::of(_win.get())) area->dismiss(); // it may lie over the button
        clickName("peSave");
        if (succeeds) {
            QVERIFY(t::waitUntil([&] { return _result->has_value(); }, 15000));
            QCOMPARE(_result->value(), QVariant(true));
        } else {
            QVERIFY(t::waitUntil([&] { return _editor && !_editor->state().saving; }, 15000));
        }
    }

    QList<Write> writes() const {
        QList<Write> out;
        // Reads are left out, so the editor's loading and syncing do not disturb the order the
        // tests compare.
        for (const dev::LoggedRequest& r : _app->server().log())
            if (r.method != "GET") out.append({r.method, r.route, r.json()});
        return out;
    }

    // The next product creation is made in full but answered with the new product's id alone.
    void answerOnlyTheId() {
        dev::Script script{dev::Script::Action::HandleThenReshape, 0, {}, 0, 1};
        script.reshape = [](const QJsonValue& made) {
            return QJsonValue(QJsonObject{{"id", made.toObject().value("id")}});
        };
        _app->server().script("POST", "/products", script);
    }

    // The product the last creation made.
    QString created() const {
        const QJsonArray rows =
            _app->server().withData([](dev::DevServer& s) { return s.collection("org1", "products"); });
        return rows.last().toObject().value("id").toString();
    }

    // A missing product gives an empty object, so a comparison fails where reading an empty
    // optional would be undefined.
    QJsonObject serverProduct(const QString& id) const {
        return _app->server().withData(
            [&](dev::DevServer& s) { return s.get("org1", "products", id).value_or(QJsonObject()); });
    }

    // Replaces the photos of p101, which must exist in the server's data. To be called before
    // open(), as the editor does not watch the server for changes.
    void withPhotos(const QStringList& urls) {
        _app->server().withData([&](dev::DevServer& s) {
            QJsonObject p = *s.get("org1", "products", "p101");
            p.insert("images", QJsonArray::fromStringList(urls));
            return s.put("org1", "products", p);
        });
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // The page belongs to the window and not to the test; this turns null when it is deleted,
    // which the waits check before they read its state.
    QPointer<ProductEditScreen> _editor;
    // Two levels: an empty optional means that the editor has not closed yet, while the QVariant
    // inside tells how it closed. It is shared because the coroutine in open() writes to it.
    std::shared_ptr<std::optional<QVariant>> _result;
};

QTEST_MAIN(TestProductEdit)
#include "tst_productedit.moc"
