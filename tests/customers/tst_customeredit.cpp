// The customer editor against the development server, driven as a user would: the bodies it
// sends (parsed), tags and quick tags, the events of a new customer, refusals, work without network
// and the till's customer row that opens it.
#include "../core/tst_store_support.h"
#include "Scripts.h"

#include "core/Offline.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "customers/CustomerEditScreen.h"
#include "till/customer/CustomerPicker.h"
#include "trade/Cart.h"
#include "ui/DatePicker.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/Chip.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

#include <ctime>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// Text that does not parse gives an empty object, so a typo in an expected body compares as {}.
// Key order does not matter when two objects are compared, but an extra key, even one holding
// null, makes them differ.
QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// Builds one scripted reaction for the development server. The count is 1 for every action but
// Drop, which gets -1: a dropped path stays dropped until clearScripts(), as
// offlineCreationWithEvents relies on.
dev::Script _once(dev::Script::Action action, int status = 0, QJsonObject body = {}) {
    dev::Script s;
    s.action = action;
    s.status = status;
    s.body = body;
    s.times = action == dev::Script::Action::Drop ? -1 : 1;
    return s;
}

} // namespace

// Each test calls _start() first, then either opens the editor itself through _open(), which
// captures the closing value in _result, or reaches it through the till's row, where the cart
// shows the outcome. The server's request log tells what went out, and _stored() tells what the
// service kept.
class TestCustomerEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    // Qt Test runs this after each test function and each data row, also when a check failed. The
    // window goes first because the picker inside it holds a reference to the cart; the fixture
    // with the server goes last.
    void cleanup() {
        _win.reset();
        _cart.reset();
        _f.reset();
    }

    // A new customer's body leaves its nulls out; the shop's store type decides the extra fields.
    void newCustomers_data() {
        QTest::addColumn<QString>("shop");
        // A QVariantMap iterates in key order, so the fields are filled alphabetically by object
        // name and not in the order written in the row.
        QTest::addColumn<QVariantMap>("typed"); // field object name -> text
        QTest::addColumn<QByteArray>("body");
        // Only the outer spaces of the phone are trimmed; the spaces between the digits go out as
        // typed. The discount, fields and tags are sent even when untouched, as 0, {} and [].
        QTest::newRow("phone only") << "org1" << QVariantMap{{"customerEditPhone", " +998 90 000 11 22 "}}
                                    << QByteArray(R"({"phone": "+998 90 000 11 22", "personalDiscount": 0,
                                                      "customFields": {}, "tagIds": []})");
        // A store field holding only blanks is left out of customFields. The clothing size is
        // typed into a field this shop hides, and the expected body shows that it must not go out.
        // A discount of 100 is the highest accepted, since refusals_data has 101 refused.
        QTest::newRow("flower shop fields")
            << "org1" << QVariantMap{{"customerEditName", "Лола"},
                                     {"storeField_fav_flowers", " Пионы "},
                                     {"storeField_allergies", "  "},
                                     {"customerEditDiscount", "100"},
                                     {"customerEditNotes", "Звонить вечером"},
                                     {"customerEditClothing", "M"}}
            << QByteArray(R"({"name": "Лола", "notes": "Звонить вечером", "personalDiscount": 100,
                              "customFields": {"fav_flowers": "Пионы"}, "tagIds": []})");
        // The mirror case: here the clothing size is shown and sent trimmed, while the shoe size
        // "44" goes into a hidden field and must stay out of the body.
        QTest::newRow("clothing shop sizes")
            << "org2"
            << QVariantMap{{"customerEditName", "Тимур"},
                           {"customerEditClothing", " XL "},
                           {"customerEditShoe", "44"},
                           {"customerEditEmail", "t@moda.uz"},
                           {"customerEditInstagram", "@timur"}}
            << QByteArray(
                   R"({"name": "Тимур", "email": "t@moda.uz", "instagram": "@timur", "clothingSize": "XL",
                              "personalDiscount": 0, "customFields": {}, "tagIds": []})");
    }
    void newCustomers() {
        QFETCH(QString, shop);
        QFETCH(QVariantMap, typed);
        QFETCH(QByteArray, body);
        // The columns are fetched before the window exists; _start() gives each row its own
        // server, so the log below counts this row's requests alone.
        _start(shop);
        CustomerEditScreen* editor = _open(std::nullopt);
        QVERIFY(editor->isNew());
        QVERIFY(t::findByName(editor, "customerEditEvents")->isVisible());
        // Sizes belong to clothing and shoe shops; store-type fields to the shops that have them.
        QCOMPARE(_field("customerEditClothing")->isVisible(), shop == "org2");
        // Neither of the two shops used here sells shoes, so this field is hidden in all the rows.
        QVERIFY(!_field("customerEditShoe")->isVisible());
        QCOMPARE(t::findByName(editor, "customerEditStoreFields")->isVisible(), shop == "org1");
        // setText() also reaches hidden fields, which a user could not type into. That is how the
        // rows prove that visibility decides what is sent.
        for (auto it = typed.begin(); it != typed.end(); ++it)
            _field(it.key())->setText(it.value().toString());
        QVERIFY(_saveAndClose());
        // The log is filtered by method and path. Exactly one entry also rules out a save that is
        // sent twice.
        const auto posts = _f->server().log("POST", "/customers");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().object(), _json(body));
    }

    // An edit sends what changed and nothing else.
    void edits_data() {
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("one field") << QVariantMap{{"customerEditNotes", "Только белые розы"}}
                                   << QByteArray(R"({"notes": "Только белые розы"})");
        // A field emptied to blanks goes out as null, which differs from leaving the key out: an
        // absent key means the value was not changed.
        QTest::newRow("a cleared e-mail")
            << QVariantMap{{"customerEditEmail", "  "}} << QByteArray(R"({"email": null})");
        // The discount has no null: an empty field counts as 0, and since the stored value is 10
        // that is a change worth sending.
        QTest::newRow("an emptied discount")
            << QVariantMap{{"customerEditDiscount", ""}} << QByteArray(R"({"personalDiscount": 0})");
        // customFields is replaced as one value, so the body must repeat the three fields that
        // were not edited. The emptied allergies disappear from it instead of being sent as null
        // or "".
        QTest::newRow("a store field sends the fields whole")
            << QVariantMap{{"storeField_allergies", ""}}
            << QByteArray(R"({"customFields": {"source": "Instagram", "fav_flowers": "Пионы, ранункулюсы",
                                               "preferred_budget": "300 000 – 500 000"}})");
        // Values are compared after trimming, so nothing has changed here. The save still sends
        // one PATCH, with an empty object.
        QTest::newRow("spaces around an unchanged value")
            << QVariantMap{{"customerEditPhone", " +998909876543 "}} << QByteArray("{}");
    }
    void edits() {
        QFETCH(QVariantMap, typed);
        QFETCH(QByteArray, body);
        _start("org1");
        // Read before the edit, this serves both as the record to open and as the baseline for the
        // comparison at the end.
        const QJsonObject kamila = _stored("org1", "cu6");
        _open(kamila);
        QCOMPARE(_field("customerEditDiscount")->text(), QStringLiteral("10"));
        QVERIFY(!t::findByName(_win.get(), "customerEditEvents")->isVisible());
        // The stored date is shown as day.month.year after the translated label, whatever format
        // the service keeps it in.
        QCOMPARE(t::textOf(t::findByName(_win.get(), "customerEditBirthday")),
                 kestrova::tr("birthday") + ": 14.09.1979");
        for (auto it = typed.begin(); it != typed.end(); ++it)
            _field(it.key())->setText(it.value().toString());
        QVERIFY(_saveAndClose());
        const auto patches = _f->server().log("PATCH", "/customers/cu6");
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.first().object(), _json(body));
        // What the edit did not touch stays on the service.
        const QJsonObject now = _stored("org1", "cu6");
        // These keys are never typed into by the rows above, so a difference would mean that the
        // form sent or reset something the user did not touch.
        for (const char* key : {"tags", "birthday", "gender", "events", "address"})
            QCOMPARE(now.value(key), kamila.value(key));
    }

    // Legacy values show as what they mean; a source the shop no longer lists stays chosen.
    void legacyValuesAndChoices() {
        _start("org1");
        // The record is written out here instead of being read from the server, so that it can
        // carry the old values. Its id is that of a stored customer, so the PATCH has somewhere to
        // go.
        _open(_json(R"({"id": "cu2", "name": "Азиз Каримов", "phone": "+998935556677", "gender": "women",
                        "customFields": {"source": "Старый сайт"}})"));
        auto* gender = t::findByName<ui::DropdownField>(_win.get(), "customerEditGender");
        auto* source = t::findByName<ui::DropdownField>(_win.get(), "customerEditSource");
        QCOMPARE(gender->currentText(), kestrova::tr("gender_women"));
        // The stored source is not among the shop's four, so it adds an entry of its own: 1 for
        // "-", 1 for the stored one and 4 from the shop make 6. Waiting covers options that arrive
        // after the form opens.
        QVERIFY(
            t::waitUntil([&] { return _sourceCount(source) == 6; })); // "-", the stored one, the shop's four
        QCOMPARE(source->currentText(), QStringLiteral("Старый сайт"));
        QVERIFY(_choose(gender, kestrova::tr("cu_gender_other")));
        QVERIFY(_saveAndClose());
        // The gender alone is sent. The old source must not go along, although _sourceCount()
        // switched the drop-down through all its entries and back before the save.
        QCOMPARE(_f->server().log("PATCH", "/customers/cu2").first().object(),
                 _json(R"({"gender": "other"})"));

        // Choosing "-" takes the source out of the fields, which then go whole.
        _open(_stored("org1", "cu6"));
        // The first editor has closed, so its drop-down must not be used again; the pointer is
        // looked up anew in the second one.
        source = t::findByName<ui::DropdownField>(_win.get(), "customerEditSource");
        // Instagram is one of the shop's own sources and adds no extra entry: "-" and the four
        // make 5.
        QVERIFY(t::waitUntil([&] { return _sourceCount(source) == 5; }));
        QCOMPARE(source->currentText(), QStringLiteral("Instagram"));
        QVERIFY(_choose(source, "-"));
        QVERIFY(_saveAndClose());
        const QJsonObject sent = _f->server().log("PATCH", "/customers/cu6").first().object();
        // With customFields as the only key, the checks that follow show that the source is gone
        // from it while a field nobody touched is still there.
        QCOMPARE(sent.keys(), QStringList{"customFields"});
        QVERIFY(!sent.value("customFields").toObject().contains("source"));
        QCOMPARE(sent.value("customFields").toObject().value("allergies").toString(),
                 QStringLiteral("Лилии"));
    }

    // Tags go out in the order picked; a quick tag reuses a name that differs only in case without a
    // request, and a new one is made in a colour of the palette.
    void tagsAndQuickTags() {
        _start("org1");
        _open(std::nullopt);
        _field("customerEditName")->setText("Гульнора");
        // The chips are waited for because the tags may appear after the form itself.
        QVERIFY(t::waitUntil([&] { return _tagChip("Свадьбы") && _tagChip("VIP"); }));
        QVERIFY(_pressWidget(_tagChip("Свадьбы")));
        // The typed "vip" must find the existing "VIP" and select it. The empty log two lines
        // below proves that no second tag was requested.
        QVERIFY(_quickTag("vip"));
        QVERIFY(t::waitUntil([&] { return _tagChip("VIP") && _tagChip("VIP")->isSelected(); }));
        QVERIFY(_f->server().log("POST", "/tags").isEmpty());
        // The name is typed with spaces around it and must be sent without them, as the check of
        // the POST shows.
        QVERIFY(_quickTag("  Новинка "));
        QVERIFY(t::waitUntil([&] { return _tagChip("Новинка") && _tagChip("Новинка")->isSelected(); }));
        const auto tagPosts = _f->server().log("POST", "/tags");
        QCOMPARE(tagPosts.size(), 1);
        QCOMPARE(tagPosts.first().object().value("name").toString(), QStringLiteral("Новинка"));
        QVERIFY(
            CustomerEditScreen::tagPalette().contains(tagPosts.first().object().value("color").toString()));
        QCOMPARE(CustomerEditScreen::tagPalette().size(), 15);
        // The id of the new tag is assigned by the server, so it is looked up there by name for
        // use in the expected order at the end.
        const QString made = tagPosts.first().json().isObject() ? _madeTagId() : QString();
        QVERIFY(!made.isEmpty());
        // Picking "Свадьбы" off and on again moves it to the end.
        QVERIFY(_pressWidget(_tagChip("Свадьбы")));
        QVERIFY(_pressWidget(_tagChip("Свадьбы")));
        QVERIFY(_saveAndClose());
        // The picks ran tg3, tg1, then the new tag. Taking "Свадьбы" (tg3) off leaves tg1 and the
        // new one, and picking it again appends it, which gives tg1, new, tg3.
        QCOMPARE(_f->server().log("POST", "/customers").first().object().value("tagIds").toArray(),
                 QJsonArray({"tg1", made, "tg3"}));
    }

    // Each refusal is a toast; nothing goes out and what was typed stays.
    void refusals_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("discount");
        // True when the refusal comes from the service, so one write is expected in the log; false
        // when the form itself must stop the save before a request.
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("shown");
        const QString range = kestrova::tr("discount_range");
        // A name of one space counts as no name, and with the phone empty too there is nothing
        // left to identify the customer by.
        QTest::newRow("neither name nor phone") << true << " "
                                                << ""
                                                << ""
                                                << "" << false << kestrova::tr("name_or_phone");
        QTest::newRow("new, nothing typed") << false << ""
                                            << ""
                                            << ""
                                            << "" << false << kestrova::tr("name_or_phone");
        // The discount must be a whole number from 0 to 100 written in plain digits. "+5" is
        // refused although a number parser would accept it, and "12.5" is refused instead of
        // rounded.
        for (const char* d : {"101", "-1", "12.5", "abc", "1000", "+5"})
            QTest::addRow("discount %s", d) << true << "Азиз"
                                            << ""
                                            << "" << d << false << range;
        // The form cannot know this, so the request goes out. The number is written with spaces
        // and dashes, and the service must still recognise it as taken.
        QTest::newRow("a phone another customer has") << false << "Азиз"
                                                      << "+998 90 111-22-33"
                                                      << ""
                                                      << "" << true << kestrova::tr("cu_phone_taken");
        // Case must not hide the match: the address belongs to cu6, stored in small letters. The
        // phone is the customer's own, so the e-mail is the only conflict.
        QTest::newRow("an e-mail another customer has, in capitals")
            << true << "Азиз"
            << "+998935556677"
            << "OLGA.KIM@example.uz"
            << "5" << true << kestrova::tr("cu_email_taken");
    }
    void refusals() {
        QFETCH(bool, existing);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, discount);
        QFETCH(bool, sent);
        QFETCH(QString, shown);
        _start("org1");
        CustomerEditScreen* editor =
            _open(existing ? std::optional<QJsonObject>(_stored("org1", "cu2")) : std::nullopt);
        const QVariantMap typed{{"customerEditName", name},
                                {"customerEditPhone", phone},
                                {"customerEditEmail", email},
                                {"customerEditDiscount", discount}};
        for (auto it = typed.begin(); it != typed.end(); ++it)
            _field(it.key())->setText(it.value().toString());
        QVERIFY(_press("customerEditSave"));
        // Both conditions are needed. A refusal by the service comes only after the request, so
        // the check waits for the toast and for the saving state to end before it looks at the
        // button and the fields.
        QVERIFY(t::waitUntil([&] { return _toasts()->isShowing() && !editor->saving(); }));
        QCOMPARE(_toasts()->text(), shown);
        // An empty _result means that the route has not finished: the editor is still open and can
        // be corrected and saved again.
        QVERIFY(!_result.has_value());
        QVERIFY(t::findByName(editor, "customerEditSave")->isEnabled());
        for (auto it = typed.begin(); it != typed.end(); ++it)
            QCOMPARE(_field(it.key())->text(), it.value().toString());
        // An existing customer is saved with PATCH and a new one with POST. Adding both counts
        // lets one check serve all rows and also catches a write of the wrong kind.
        const int writes = int(_f->server().log("PATCH", "/customers/cu2").size() +
                               _f->server().log("POST", "/customers").size());
        QCOMPARE(writes, sent ? 1 : 0);
    }

    // The events of a new customer follow its creation; one that is refused does not stop the next.
    void firstEvents() {
        _start("org1");
        // The id is predicted before the customer exists, because the script below needs the full
        // path of the events in advance.
        const QString id = _nextCustomerId();
        // The script answers one request only, so the first event is refused and the second gets
        // the server's normal answer.
        _f->server().script("POST", "/customers/" + id + "/events",
                            _once(dev::Script::Action::Answer, 422, {{"message", "No"}}));
        _open(std::nullopt);
        _field("customerEditName")->setText("Нилуфар");
        QVERIFY(_addEvent("Годовщина", QDate(2027, 2, 14)));
        QVERIFY(_addEvent("День рождения мамы", QDate(2027, 4, 1)));
        QCOMPARE(t::findAllByText(_win.get(), "14.02.2027").size(), 1);
        // The save must report success although one event is refused: the customer was created,
        // and the editor closes.
        QVERIFY(_saveAndClose());
        const auto events = _f->server().log("POST", "/customers/" + id + "/events");
        // The log holds refused requests as well, so two entries here and one kept event below
        // show that the second was sent after the first had failed.
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).object(), _json(R"({"title": "Годовщина", "date": "2027-02-14"})"));
        QCOMPARE(events.at(1).object(), _json(R"({"title": "День рождения мамы", "date": "2027-04-01"})"));
        const QJsonArray kept = _stored("org1", id).value("events").toArray();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().toObject().value("title").toString(), QStringLiteral("День рождения мамы"));
    }

    // Without network the creation and its events wait in the queue, the events under the
    // creation's placeholder; the replay sends them in order under the service's id.
    void offlineCreationWithEvents() {
        _start("org1");
        const QString id = _nextCustomerId();
        // Only the creation is dropped. The events have no customer id to go to until it succeeds,
        // so they must be queued behind it.
        _f->server().script("POST", "/customers", _once(dev::Script::Action::Drop));
        _open(std::nullopt);
        _field("customerEditPhone")->setText("+998 97 000 00 01");
        QVERIFY(_addEvent("Первое", QDate(2027, 1, 5)));
        QVERIFY(_addEvent("Второе", QDate(2027, 1, 6)));
        // The save gets 15 seconds instead of the default 5, since the dropped request has to fail
        // before the work is queued and the editor closes.
        QVERIFY(_saveAndClose(15000));
        const QList<QJsonObject> queue = Offline::instance().queue();
        // One creation and two events, in that order. The order matters because the events refer
        // to a customer that the first entry creates.
        QCOMPARE(queue.size(), 3);
        QCOMPARE(queue.at(0).value("path").toString(), QStringLiteral("/customers"));
        const QString events = queue.at(1).value("path").toString();
        QVERIFY2(events.startsWith("/customers/local-") && events.endsWith("/events"), qPrintable(events));
        // Both events must carry the same placeholder; otherwise the replay could not bring them
        // to the same customer.
        QCOMPARE(queue.at(2).value("path").toString(), events);

        // The drop has no limit on its count, so it must be lifted before the flush or the
        // creation would fail again.
        _f->server().clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        // The path holds the predicted real id, so finding the events here proves that the
        // placeholder was replaced during the replay.
        const auto posted = _f->server().log("POST", "/customers/" + id + "/events");
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.at(0).object().value("title").toString(), QStringLiteral("Первое"));
        QCOMPARE(posted.at(1).object().value("title").toString(), QStringLiteral("Второе"));
        QCOMPARE(_stored("org1", id).value("events").toArray().size(), 2);
        QCOMPARE(_stored("org1", id).value("phone").toString(), QStringLiteral("+998 97 000 00 01"));
    }

    // The till's customer row opens the editor with the list row it holds: a changed phone goes out
    // alone, and the cart then holds the service's full record.
    void fromTheTillsCustomerRow() {
        _start("org1", true);
        QJsonObject row;
        for (const QJsonObject& c : Store::instance().customers())
            if (c.value("id") == "cu6") row = c;
        QVERIFY(!row.isEmpty());
        row.remove("email"); // a row with less than the record: nothing of it may be wiped
        row.remove("tags");
        row.remove("customFields");
        row.remove("personalDiscount");
        // The row must be in the cart before the click: the picker's edit button opens the editor
        // for the customer the cart holds.
        _cart->setCustomer(row);
        t::settle();
        QVERIFY(t::click(t::findByName(_win.get(), "customerPickerEdit")));
        // Waiting until the reading has ended lets the full record reach the form before the phone
        // is changed, so the edit is compared with complete data.
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr && !_editor()->reading(); }));
        _field("customerEditPhone")->setText("+998 90 777 66 55");
        QVERIFY(_press("customerEditSave"));
        // The new phone alone could come from the edited row. The loyalty account is checked as
        // well to tell the service's full record from it.
        QVERIFY(t::waitUntil([&] {
            return _cart->customer()->value("phone").toString() == QStringLiteral("+998 90 777 66 55") &&
                   _cart->customer()->contains("loyaltyAccount");
        }));
        QCOMPARE(_f->server().log("PATCH", "/customers/cu6").first().object(),
                 _json(R"({"phone": "+998 90 777 66 55"})"));
        const QJsonObject now = _stored("org1", "cu6");
        // These three values were removed from the row above. They must survive on the service,
        // because a value the row lacked was not a value the user cleared.
        QCOMPARE(now.value("email").toString(), QStringLiteral("olga.kim@example.uz"));
        QCOMPARE(now.value("tags").toArray().size(), 2);
        QCOMPARE(now.value("personalDiscount").toInt(), 10);
        QCOMPARE(_cart->customer()->value("email").toString(), QStringLiteral("olga.kim@example.uz"));
    }

    // The till's row lacks the tags and fields: the editor reads the customer first and keeps the
    // form locked until then, so that one more tag adds to the customer's tags instead of
    // replacing them.
    void fromTheTillsRowTheRecordComesFirst() {
        _start("org1", true);
        _cart->setCustomer(_tillRow("cu6"));
        t::settle();
        // The delay is set before the click, so that the form is certain to be seen while it is
        // still reading. It has no limit on its count and is lifted once the record has arrived.
        _f->server().script("GET", "/customers/cu6", delayScript(4000, -1));
        QVERIFY(t::click(t::findByName(_win.get(), "customerPickerEdit")));
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr; }));
        CustomerEditScreen* editor = _editor();
        QVERIFY(editor->reading());
        for (const char* name : {"customerEditTags", "customerEditSource", "customerEditStoreFields",
                                 "customerEditName", "customerEditSave"})
            QVERIFY2(!t::findByName(editor, name)->isEnabled(), name);
        QCOMPARE(t::textOf(t::findByName(editor, "customerEditRecordState")),
                 kestrova::tr("cu_record_loading"));

        // The limit must exceed the scripted delay of 4 seconds; the default one may not leave
        // enough room.
        QVERIFY(t::waitUntil([&] { return !editor->reading(); }, 15000));
        _f->server().clearScripts();
        QVERIFY(t::findByName(editor, "customerEditTags")->isEnabled());
        QVERIFY(!t::findByName(editor, "customerEditRecordState")->isVisible());
        QCOMPARE(_field("customerEditEmail")->text(), QStringLiteral("olga.kim@example.uz"));
        QVERIFY(t::waitUntil([&] { return _tagChip("VIP") && _tagChip("Корпоратив"); }));
        QVERIFY(_tagChip("VIP")->isSelected());
        QVERIFY(_tagChip("Свадьбы")->isSelected());
        QVERIFY(_pressWidget(_tagChip("Корпоратив")));
        QVERIFY(_press("customerEditSave"));
        QVERIFY(t::waitUntil([&] { return !_f->server().log("PATCH", "/customers/cu6").isEmpty(); }));
        // The customer already has tg1 and tg3, and the new pick is appended as tg2. Had the form
        // started from the row without tags, the body would hold tg2 alone and the other two would
        // be lost.
        QCOMPARE(_f->server().log("PATCH", "/customers/cu6").first().object(),
                 _json(R"({"tagIds": ["tg1", "tg3", "tg2"]})"));
        // The service's answer is kept after the request is logged.
        QVERIFY(t::waitUntil([&] { return _stored("org1", "cu6").value("tags").toArray().size() == 3; }));
        const QJsonObject now = _stored("org1", "cu6");
        QCOMPARE(now.value("customFields").toObject().value("allergies").toString(), QStringLiteral("Лилии"));
    }

    // Without network the record cannot be read: the form says so and keeps the tags, the source
    // and the store-type fields locked; what it can change still goes out alone.
    void fromTheTillsRowOffline() {
        _start("org1", true);
        _cart->setCustomer(_tillRow("cu6"));
        t::settle();
        _f->server().script("GET", "/customers/cu6", dropScript());
        QVERIFY(t::click(t::findByName(_win.get(), "customerPickerEdit")));
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr; }));
        CustomerEditScreen* editor = _editor();
        // Here reading ends by failing, not by an answer, so the limit is generous. The checks
        // that follow tell the two endings apart through fieldsLocked() and the message.
        QVERIFY(t::waitUntil([&] { return !editor->reading(); }, 30000));
        QVERIFY(editor->fieldsLocked());
        QCOMPARE(t::textOf(t::findByName(editor, "customerEditRecordState")),
                 kestrova::tr("cu_fields_offline"));
        QVERIFY(t::findByName(editor, "customerEditRecordState")->isVisible());
        for (const char* name : {"customerEditTags", "customerEditSource", "customerEditStoreFields"})
            QVERIFY2(!t::findByName(editor, name)->isEnabled(), name);
        QVERIFY(_field("customerEditPhone")->isEnabled());
        // The network comes back before the save, but the record was never read. The locked parts
        // must therefore stay out of the body, which the check for a lone phone confirms.
        _f->server().clearScripts();
        _field("customerEditPhone")->setText("+998 90 777 66 55");
        QVERIFY(_press("customerEditSave"));
        QVERIFY(t::waitUntil([&] { return !_f->server().log("PATCH", "/customers/cu6").isEmpty(); }, 30000));
        QCOMPARE(_f->server().log("PATCH", "/customers/cu6").first().object(),
                 _json(R"({"phone": "+998 90 777 66 55"})"));
        QCOMPARE(_stored("org1", "cu6").value("tags").toArray().size(), 2);
    }

    // Going back discards the typed name. The route then finishes with an invalid QVariant, so
    // _result has a value but that value says nothing was saved.
    void leavingClosesWithoutAResult() {
        _start("org1");
        _open(_stored("org1", "cu2"));
        _field("customerEditName")->setText("Другое");
        _nav->maybePop();
        QVERIFY(t::waitUntil([&] { return _result.has_value(); }));
        QVERIFY(!_result->isValid());
        QVERIFY(_f->server().log("PATCH", "/customers/cu2").isEmpty());
    }

private:
    void _start(const QString& shop, bool withPicker = false) {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn(shop);
        // The picker tests need customers in the local store, so one sync is awaited and the store
        // is then stopped, which keeps its later work from mixing with the test.
        if (withPicker) {
            await(Store::instance().sync());
            Store::instance().stop();
        }
        // Cleared after signing in and syncing, so that the log starts with what the editor does.
        // The counts in the tests depend on it.
        _f->server().clearLog();
        // Created before the window because the picker built by the route takes a reference to it.
        _cart = std::make_unique<Cart>();
        _win = std::make_unique<t::TestWindow>(1200, 900);
        _nav = new ui::Navigator(new ui::AppRoute([this, withPicker]() -> QWidget* {
            auto* page = new QWidget;
            auto* col = new QVBoxLayout(page);
            if (withPicker) col->addWidget(new CustomerPicker(*_cart));
            col->addStretch(1);
            return page;
        }));
        _win->setContent(_nav);
        _win->show();
        t::settle();
    }

    CustomerEditScreen* _open(std::optional<QJsonObject> customer) {
        _result.reset();
        // The coroutine lambda captures nothing and takes everything as parameters. Parameters are
        // copied into the coroutine's frame, while captures would die with the temporary lambda at
        // the first suspension. Only the address of _result is passed, so that the closing value
        // lands in the member.
        ui::spawn([](ui::Navigator* nav, std::optional<QJsonObject> c,
                     std::optional<QVariant>* out) -> QCoro::Task<> {
            auto push = nav->push(new ui::AppRoute([c] { return new CustomerEditScreen(c); }, 640));
            *out = co_await std::move(push);
        }(_nav, customer, &_result));
        // The push runs in the background, so the editor is waited for. If it does not appear, the
        // function returns null.
        t::waitUntil([&] { return _editor() != nullptr; });
        t::settle();
        return _editor();
    }
    CustomerEditScreen* _editor() const {
        auto* e = dynamic_cast<CustomerEditScreen*>(t::findByName(_win.get(), "customerEditScreen"));
        // An editor that exists but is not visible counts as absent, so callers get null for it as
        // they do when none is found.
        return e && e->isVisible() ? e : nullptr;
    }
    ui::TextField* _field(const QString& name) const {
        auto* f = t::findByName<ui::TextField>(_editor(), name);
        // Stops the whole run, since a missing field means that the test and the form disagree on
        // names and a null pointer would crash later with less to go on.
        if (!f) qFatal("no field %s", qPrintable(name));
        return f;
    }
    // Scrolls the form to a control and clicks it, as a user would.
    bool _pressWidget(QWidget* w) {
        // Lets _press() pass on the result of a failed lookup: a wrong name makes the press return
        // false instead of crashing.
        if (!w) return false;
        auto* column = t::findByName<QScrollArea>(_editor(), "customerEditColumn");
        // The column may still grow (a record read late shows more fields): it is scrolled again
        // until the widget lies under the pointer.
        const QPointer<QWidget> target = w;
        t::waitUntil([&] {
            // If the widget is deleted while waiting, the guarded pointer turns null. The wait
            // ends at once and the function returns false below.
            if (!target) return true;
            if (column) column->ensureWidgetVisible(target, 0, 300);
            t::settle();
            QWidget* window = target->window();
            QWidget* under = window->childAt(target->mapTo(window, target->rect().center()));
            // The widget under the centre may be a child, such as a label inside a button, so a
            // descendant counts as a hit. Anything else means that the control is still covered or
            // out of view.
            return under == target || target->isAncestorOf(under);
        });
        return target && t::click(target);
    }
    bool _press(const QString& name) { return _pressWidget(t::findByName(_editor(), name)); }
    ui::ToastArea* _toasts() const { return ui::ToastArea::of(_win.get()); }
    bool _saveAndClose(int timeoutMs = 5000) {
        if (!_press("customerEditSave")) return false;
        // True only if the route closed and its value says saved. A refused save leaves _result
        // empty and runs into the time limit; leaving without saving gives an invalid value, which
        // reads as false. The comma expression lets the window settle and yields true.
        return t::waitUntil([&] { return _result.has_value(); }, timeoutMs) && _result->toBool() &&
               (t::settle(), true);
    }
    QJsonObject _stored(const QString& org, const QString& id) {
        // Reads the server's own data without a request, so it adds nothing to the log. An unknown
        // id gives an empty object.
        return _f->server().withData(
            [&](dev::DevServer& s) { return s.get(org, "customers", id).value_or(QJsonObject()); });
    }
    // The id the next customer made on the server gets.
    QString _nextCustomerId() {
        // Asking for an id uses one up, so the next is one higher: if "x41" comes back, the
        // customer becomes "cu42". No other id may be made on the server between this call and the
        // creation.
        const QString peek = _f->server().nextId("x");
        return "cu" + QString::number(peek.mid(1).toInt() + 1);
    }
    // The till's list row of a customer, without what list rows may leave out.
    QJsonObject _tillRow(const QString& id) {
        QJsonObject row;
        for (const QJsonObject& c : Store::instance().customers())
            if (c.value("id") == id) row = c;
        if (row.isEmpty()) qFatal("no customer %s at the till", qPrintable(id));
        for (const char* key : {"email", "tags", "customFields", "personalDiscount"})
            row.remove(key);
        return row;
    }
    QString _madeTagId() {
        return _f->server().withData([](dev::DevServer& s) {
            for (const QJsonValue& v : s.collection("org1", "tags"))
                if (v.toObject().value("name") == "Новинка") return v.toObject().value("id").toString();
            return QString();
        });
    }
    ui::Chip* _tagChip(const QString& name) const {
        // All the chips share one object name and are told apart by their text. Callers ask again
        // each time instead of keeping the pointer, since the chips can change when a tag is
        // added.
        for (auto* c : _editor()->findChildren<ui::Chip*>("customerEditTag"))
            if (c->isVisible() && c->text() == name) return c;
        return nullptr;
    }
    static int _sourceCount(ui::DropdownField* source) {
        // The entries are the drop-down's menu; count them through its texts.
        int n = 0;
        // The selection is changed for each probe, so the current value is kept and put back at
        // the end; otherwise counting would itself become an edit that the save sends.
        const QVariant keep = source->value();
        for (const QString s :
             {"-", "Старый сайт", "Instagram", "Telegram", "Рекомендация", "Проходил мимо"}) {
            source->setValue(s == "-" ? QString() : s);
            // An entry counts only if the field then shows its text; a value that is not in the
            // list does not. "-" stands for the empty value.
            n += source->currentText() == s ? 1 : 0;
        }
        source->setValue(keep);
        return n;
    }
    bool _choose(ui::DropdownField* dropdown, const QString& entry) {
        if (!_pressWidget(dropdown) || !t::waitUntil([dropdown] { return dropdown->isOpen(); })) return false;
        // The open menu is the top route of the navigator, so the entry is searched there and not
        // in the form, where the same text may also appear.
        QWidget* row = t::findByText(ui::Navigator::of(dropdown)->top()->content(), entry);
        return row && t::click(row) && t::waitUntil([dropdown] { return !dropdown->isOpen(); });
    }
    bool _quickTag(const QString& name) {
        if (!_press("customerEditNewTag")) return false;
        if (!t::waitUntil([&] { return t::findByName(_win.get(), "newTagDialog") != nullptr; })) return false;
        auto* field = t::findByName<ui::TextField>(_win.get(), "newTagName");
        // The name is entered through key events and confirmed with Return, unlike the form
        // fields, which are set directly. This also covers submitting the dialog from the
        // keyboard.
        t::type(field->lineEdit(), name);
        t::key(field->lineEdit(), Qt::Key_Return);
        return t::waitUntil([&] { return !t::findByName(_win.get(), "newTagDialog"); });
    }
    bool _addEvent(const QString& title, const QDate& day) {
        if (!_press("customerEditAddEvent")) return false;
        if (!t::waitUntil([&] { return t::findByName(_win.get(), "eventDialog") != nullptr; })) return false;
        t::findByName<ui::TextField>(_win.get(), "eventTitle")->setText(title);
        if (!t::click(t::findByName(_win.get(), "eventDate"))) return false;
        ui::DatePicker* picker = nullptr;
        // The assignment inside the condition is intended: the wait ends when the picker is found
        // and leaves it in the variable.
        if (!t::waitUntil([&] { return (picker = t::findByName<ui::DatePicker>(_win.get(), "datePicker")); }))
            return false;
        if (!picker->choose(day) || !t::click(t::findByName(_win.get(), "datePickerOk"))) return false;
        // The picker must be gone before the confirm button is pressed, because it lies over the
        // event dialog.
        if (!t::waitUntil([&] { return !t::findByName<ui::DatePicker>(_win.get(), "datePicker"); }))
            return false;
        if (!t::click(t::findByName(_win.get(), "eventConfirm"))) return false;
        return t::waitUntil([&] { return !t::findByName(_win.get(), "eventDialog"); });
    }

    // Members are destroyed in reverse order, so the window goes before the cart and the cart
    // before the fixture, the same order that cleanup() keeps.
    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<Cart> _cart;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    // Has three states: empty while the editor is open, an invalid QVariant after leaving without
    // saving, and true after a save.
    std::optional<QVariant> _result;
};

int main(int argc, char** argv) {
    // The zone is fixed before the application object exists, so that dates and times come out the
    // same on any machine; tzset() makes the C library take up the changed variable.
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestCustomerEdit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customeredit.moc"
