// The order editor opened from the order detail against the development server, at 1,280 (one
// page) and 800 (one column): the body the service receives for each kind of edit, lines kept as
// they were loaded, quantities and prices, adding a catalog item, the day picker, refusals and a
// save without network.
#include "OrderDetailFixture.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "orders/OrderLineRow.h"
#include "stock/ItemPicker.h"
#include "ui/DatePicker.h"
#include "ui/controls/Buttons.h"

#include <QJsonArray>
#include <QListView>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// Test tables store their cells as QVariant, so an enum used as a column, like "place" below, has
// to be known to the metatype system.
Q_DECLARE_METATYPE(Place)

namespace {

// Builds a scripted reaction of the development server with times set to 1. A dropped request
// needs neither status nor body, so that caller passes the action alone.
dev::Script _script(dev::Script::Action action, int status = 200, QJsonValue body = {}) {
    dev::Script s;
    s.action = action;
    s.status = status;
    s.body = body;
    s.times = 1;
    return s;
}

// Expected amounts use the session's currency and the app's own formatter, so the tests hold no
// currency sign or grouping of their own.
QString _money(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// What the user changes before saving.
enum class Edit { Slot, EmptyTexts, Pickup, EmptyAddress, NoCourier, Nothing };

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, after the unnamed
// namespace is closed.
Q_DECLARE_METATYPE(Edit)

class TestOrderEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Qt Test calls this before each data row as well as each plain test, so orders changed and
    // requests recorded in one row belong to that row's fixture. If start fails, the test itself
    // is not run.
    void init() {
        _f = std::make_unique<OrderDetailFixture>();
        QVERIFY(_f->start());
    }
    // The old fixture must go before init builds the next one. Assigning over it there would
    // create the new fixture while the old one still lived.
    void cleanup() { _f.reset(); }

    void body_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QJsonObject>("expected"); // these keys with these values
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<bool>("whole"); // and nothing else

        // The bouquet line is known by its listing and has no productId, while the card has a
        // product and a variant. Group label and line note have to come back with the lines that
        // had them.
        const QJsonArray d1Items{QJsonObject{{"bouquetListingId", "bl1"},
                                             {"productName", "Букет «Нежность»"},
                                             {"unitPrice", 250000},
                                             {"quantity", 1},
                                             {"groupLabel", "Букет"},
                                             {"lineNote", "Лента белая"}},
                                 QJsonObject{{"productId", "p133"},
                                             {"variantId", "v1054"},
                                             {"productName", "Открытка"},
                                             {"variantName", "Штука"},
                                             {"unitPrice", 10000},
                                             {"quantity", 1},
                                             {"groupLabel", "Букет"}}};
        // This row compares the whole body, so a key added to what the editor sends for ord-d1 has
        // to be added here too.
        QTest::newRow("a bouquet and grouped lines unchanged after the slot")
            << "ord-d1" << Edit::Slot
            << QJsonObject{{"customerName", "Дилноза Юсупова"},
                           {"customerPhone", "+998901112233"},
                           {"recipientName", "Малика Рахимова"},
                           {"recipientPhone", "+998977778899"},
                           {"deliveryTimeSlot", "14:00-15:00"},
                           {"cardText", "С праздником, мама!"},
                           {"courierId", "cr1"},
                           {"deliveryAddress", "Ташкент, ул. Амира Темура, 15, кв. 8"},
                           {"deliveryNotes", "Позвонить за 30 минут"},
                           {"notes", "Розовую плёнку, без гипсофилы"},
                           {"deliveryDate", "2026-12-18T06:00:00.000Z"},
                           {"items", d1Items}}
            << QStringList{} << true;
        // The quantity 1.5 must not be rounded on the way through the editor. The missing courier
        // and recipient are expected as null, not left out.
        QTest::newRow("a fractional line unchanged after the slot")
            << "ord-d2" << Edit::Slot
            << QJsonObject{{"customerName", "Тимур Сафаров"},
                           {"deliveryAddress", ""},
                           {"courierId", QJsonValue()},
                           {"recipientName", QJsonValue()},
                           {"items", QJsonArray{QJsonObject{{"productId", "p101"},
                                                            {"variantId", "v1001"},
                                                            {"productName", "Роза Red Naomi"},
                                                            {"variantName", "40 см"},
                                                            {"unitPrice", 12000},
                                                            {"quantity", 5}},
                                                QJsonObject{{"productId", "p128"},
                                                            {"variantId", "v1042"},
                                                            {"productName", "Лента атласная"},
                                                            {"variantName", "Красная"},
                                                            {"unitPrice", 3000},
                                                            {"quantity", 1.5}}}}}
            << QStringList{} << false;
        // Emptied fields are sent in three ways: the customer's name and phone are left out, the
        // time slot becomes an empty string and the others become null.
        QTest::newRow("emptied texts: left out, null or empty")
            << "ord-d1" << Edit::EmptyTexts
            << QJsonObject{{"recipientName", QJsonValue()}, {"recipientPhone", QJsonValue()},
                           {"deliveryTimeSlot", ""},        {"cardText", QJsonValue()},
                           {"deliveryNotes", QJsonValue()}, {"notes", QJsonValue()}}
            << QStringList{"customerName", "customerPhone"} << false;
        QTest::newRow("pickup sends no address")
            << "ord-d1" << Edit::Pickup << QJsonObject{{"deliveryAddress", ""}} << QStringList{} << false;
        // Delivery stays selected here, yet the address is sent as an empty string, just as for
        // pickup.
        QTest::newRow("delivery with an empty address")
            << "ord-d1" << Edit::EmptyAddress << QJsonObject{{"deliveryAddress", ""}} << QStringList{}
            << false;
        QTest::newRow("no courier") << "ord-d1" << Edit::NoCourier << QJsonObject{{"courierId", QJsonValue()}}
                                    << QStringList{} << false;
        QTest::newRow("a courier no longer active is kept")
            << "ord-d5" << Edit::Nothing << QJsonObject{{"courierId", "cr4"}} << QStringList{} << false;
        QTest::newRow("an order without a day")
            << "ord-d3" << Edit::Nothing << QJsonObject{{"deliveryDate", QJsonValue()}} << QStringList{}
            << false;
    }
    // Prepares the stored order, opens its editor, makes one edit, saves and then reads the PATCH
    // the server recorded.
    void body() {
        QFETCH(QString, id);
        QFETCH(Edit, edit);
        QFETCH(QJsonObject, expected);
        QFETCH(QStringList, absent);
        QFETCH(bool, whole);
        // Changes to the stored order come before openEditor, because the editor works on the
        // order as it was loaded.
        if (id == "ord-d5")
            _f->change(id, [](QJsonObject& o) {
                o.insert("courierId", "cr4");
                o.insert("courierRef", QJsonObject{{"id", "cr4"}, {"name", "Бахтиёр Рахимов"}});
            });
        if (id == "ord-d3")
            _f->change(id, [](QJsonObject& o) {
                o.insert("status", "confirmed");
                o.remove("deliveryDate");
            });
        OrderDetailScreen* d = openEditor(id, Place::WidePage);
        QVERIFY(d);
        // Counted before the save, so that the reload it causes can be told from the first load.
        const int loads = d->loads();
        switch (edit) {
        case Edit::Slot:
            _f->type("orderEditSlot", "14:00-15:00");
            break;
        case Edit::EmptyTexts:
            // Two spaces are typed, not nothing, so the row also shows that blank text counts as
            // empty.
            for (const char* field :
                 {"orderEditName", "orderEditPhone", "orderEditRecipient", "orderEditRecipientPhone",
                  "orderEditSlot", "orderEditCard", "orderEditNotes", "orderEditDeliveryNotes"})
                _f->type(field, "  ");
            break;
        case Edit::Pickup:
            // The address field disappears on pickup. Waiting for that makes sure the switch has
            // taken effect before the save.
            QVERIFY(OrderDetailFixture::tap(ut::findByName(_f->win.get(), "pickupSegment")));
            QVERIFY(ut::waitUntil([this] { return !_f->find("orderEditAddress"); }));
            break;
        case Edit::EmptyAddress:
            _f->type("orderEditAddress", "");
            break;
        case Edit::NoCourier:
            // The couriers arrive after the editor opens, so the choice waits until all three are
            // there.
            QVERIFY(ut::waitUntil([this] { return _f->editor()->couriers().size() == 3; }));
            QVERIFY(_f->choose("orderEditCourier", kestrova::tr("no_courier")));
            break;
        case Edit::Nothing:
            // Until the couriers arrive the drop-down shows none; the courier stays either way.
            QVERIFY(ut::waitUntil([this] { return !_f->editor()->couriers().isEmpty(); }));
            // The list has loaded by now and still the field reads as no courier, while the row
            // expects cr4 in the body. The id sent therefore cannot be taken from the drop-down's
            // text.
            QCOMPARE(ut::findByName<ui::DropdownField>(_f->win.get(), "orderEditCourier")->currentText(),
                     kestrova::tr("no_courier"));
            break;
        }
        QVERIFY(_f->tap("orderEditSave"));
        // Saved: the editor closes with true and the detail loads the order again.
        QVERIFY(ut::waitUntil([&] { return !_f->editor() && d->loads() > loads; }));
        // Exactly one request may go out for one tap on save.
        QCOMPARE(_f->patches(id).size(), 1);
        const QJsonObject sent = _f->patches(id).first().object();
        if (whole) QCOMPARE(sent, expected);
        // A missing key reads as undefined, which is not equal to null. A row that expects null
        // therefore fails if the editor leaves the key out.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(sent.value(it.key()), it.value());
        for (const QString& key : absent)
            QVERIFY2(!sent.contains(key), qPrintable(key));
        // These orders send no discount. The order with a customTotal in
        // untouchedPricesAndANegotiatedTotal does send one.
        QVERIFY(!sent.contains("status") && !sent.contains("payments") && !sent.contains("discount"));
    }

    void quantitiesStayAsLoaded_data() {
        QTest::addColumn<Place>("place");
        QTest::newRow("one page at 1,280") << Place::WidePage;
        QTest::newRow("one column at 800") << Place::Page;
    }
    // Steps the 1.5 line up and down and then deletes the other line, checking that the half is
    // never lost. ord-d2 starts with 5 roses at 12000 and 1.5 of ribbon at 3000.
    void quantitiesStayAsLoaded() {
        QFETCH(Place, place);
        QVERIFY(openEditor("ord-d2", place));
        OrderEditScreen* e = _f->editor();
        QCOMPARE(e->wide(), place == Place::WidePage);
        // The rows are looked up again on every call, so no pointer is kept over a change of the
        // lines. Hidden rows are skipped, as they would shift the index, and an index past the end
        // gives null.
        auto rowPart = [this](int row, const char* name) -> QWidget* {
            QList<QWidget*> rows;
            for (QWidget* w : _f->editor()->findChildren<QWidget*>("orderLineRow"))
                if (w->isVisible()) rows << w;
            return row < rows.size() ? ut::findByName(rows.at(row), name) : nullptr;
        };
        // A row that is not there reads as empty text, so a wait can keep polling through a
        // rebuild.
        auto qty = [&](int row) {
            QWidget* w = rowPart(row, "lineQty");
            return w ? ut::textOf(w) : QString();
        };
        QCOMPARE(qty(1), QStringLiteral("1.5"));
        QVERIFY(!rowPart(1, "lineMinus")->isEnabled()); // minus from 2
        QVERIFY(rowPart(0, "lineMinus")->isEnabled());
        QVERIFY(OrderDetailFixture::tap(rowPart(1, "linePlus")));
        QVERIFY(ut::waitUntil([&] { return qty(1) == "2.5"; }));
        QVERIFY(rowPart(1, "lineMinus")->isEnabled());
        // 60000 for the roses and 7500 for 2.5 of ribbon make 67500.
        QCOMPARE(ut::textOf(_f->find("orderEditTotal")), _money(12000 * 5 + 3000 * 2.5));
        QVERIFY(OrderDetailFixture::tap(rowPart(1, "lineMinus")));
        QVERIFY(ut::waitUntil([&] { return qty(1) == "1.5"; }));
        // The count adds up quantities, not lines: 5 and 1.5 give 6.5.
        QCOMPARE(ut::textOf(_f->find("orderEditCount")), itemsCount(6.5));
        QVERIFY(OrderDetailFixture::tap(rowPart(0, "lineDelete")));
        QVERIFY(ut::waitUntil([&] { return e->lines().size() == 1; }));
        QCOMPARE(e->lines().first().productName, QStringLiteral("Лента атласная"));
        // After the delete the ribbon is the first item of the body, still with its fraction.
        QCOMPARE(e->body().value("items").toArray().first().toObject().value("quantity").toDouble(), 1.5);
    }

    // "shown" is the field's text after typing. A price of 0 beside a non-empty "shown" means that
    // the row fixes no exact price.
    void pricesKeepDigitsGrouped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("price");
        QTest::newRow("a letter among the digits") << "12a345"
                                                   << "12 345" << 12345;
        QTest::newRow("emptied") << ""
                                 << "" << 0;
        // A typed zero leaves the field empty, and the unit price sent is 0.
        QTest::newRow("zero shows empty") << "0"
                                          << "" << 0;
        QTest::newRow("leading zeros") << "0070"
                                       << "70" << 70;
        // Of the 20 digits typed the field keeps 18. An int column cannot hold that number, so the
        // row gives 0 and the test leaves out the exact price and the body.
        QTest::newRow("beyond what money holds") << "99999999999999999999"
                                                 << "999 999 999 999 999 999" << 0;
    }
    void pricesKeepDigitsGrouped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, price);
        QVERIFY(openEditor("ord-d2", Place::WidePage));
        auto* field = ut::findByName<FormInput>(_f->editor(), "orderEditPrice");
        QVERIFY(field);
        _f->type("orderEditPrice", typed);
        QCOMPARE(field->text(), shown);
        // The unit price is worked out from the text the field shows, and text that does not parse
        // counts as 0. The totals below are then checked against this value in every row.
        const qint64 unit = shown.isEmpty() ? 0 : parseMoneyInput(shown).value_or(0);
        if (price != 0) QCOMPARE(unit, qint64(price));
        if (price != 0 || shown.isEmpty())
            QCOMPARE(_f->editor()
                         ->body()
                         .value("items")
                         .toArray()
                         .first()
                         .toObject()
                         .value("unitPrice")
                         .toDouble(),
                     double(unit));
        // The line amount and the totals follow at once.
        const double total = double(unit) * 5 + 3000 * 1.5;
        // For 12345 this is 61725 for five roses plus 4500 for the ribbon, 66225 in all.
        QCOMPARE(ut::textOf(_f->find("orderEditTotal")), _money(total));
        // findChild returns the first match, which is the amount of the rose line whose price was
        // typed.
        QCOMPARE(ut::textOf(_f->editor()->findChild<QWidget*>("lineAmount")), _money(double(unit) * 5));
        QCOMPARE(ut::textOf(_f->find("orderEditLeftToPay")), _money(total));
    }

    // A price left as it came goes back as it came, fraction and all; an order with a negotiated
    // total keeps it, so the edit does not change what the customer owes.
    void untouchedPricesAndANegotiatedTotal() {
        // With 11999.5 the lines add up to 59997.5 + 4500 = 64497.5, but the agreed total is
        // 60000, less 5000 discount. A total worked out again from the lines would therefore not
        // give 55000.
        _f->change("ord-d2", [](QJsonObject& o) {
            QJsonArray items = o.value("items").toArray();
            QJsonObject first = items.at(0).toObject();
            first.insert("unitPrice", 11999.5);
            items.replace(0, first);
            o.insert("items", items);
            o.insert("customTotal", 60000);
            o.insert("discount", 5000);
            o.insert("total", 55000);
        });
        QVERIFY(openEditor("ord-d2", Place::WidePage));
        // The field shows the price rounded to 12 000. Sending what it shows would raise the price
        // by a half, so an untouched line has to send its loaded value.
        QCOMPARE(ut::findByName<FormInput>(_f->editor(), "orderEditPrice")->text(), QStringLiteral("12 000"));
        // Only the slot is edited, so any change in prices or totals would come from the save
        // itself.
        _f->type("orderEditSlot", "10:00-11:00");
        QVERIFY(_f->tap("orderEditSave"));
        QVERIFY(ut::waitUntil([&] { return !_f->editor() && _f->patches("ord-d2").size() == 1; }));
        const QJsonObject sent = _f->patches("ord-d2").first().object();
        const QJsonArray items = sent.value("items").toArray();
        QCOMPARE(items.at(0).toObject().value("unitPrice").toDouble(), 11999.5);
        QCOMPARE(items.at(1).toObject().value("unitPrice").toDouble(), 3000.0);
        QCOMPARE(sent.value("customTotal").toDouble(), 60000.0);
        QCOMPARE(sent.value("discount").toDouble(), 5000.0);
        // The stored total is still 60000 - 5000 after the save.
        QCOMPARE(_f->stored("ord-d2").value("total").toDouble(), 55000.0);
    }

    void addingAnItemOfALineRaisesIt() {
        QVERIFY(openEditor("ord-d2", Place::WidePage));
        OrderEditScreen* e = _f->editor();
        // The price is edited before anything is added, so that adding the same variant can be
        // seen not to reset it.
        _f->type("orderEditPrice", "11000");
        // The first search finds a variant the order already has, the second one it lacks.
        for (const QString& search : {QStringLiteral("Red Naomi"), QStringLiteral("гипсофила")}) {
            QVERIFY(_f->tap("orderEditAddItem"));
            QVERIFY(ut::waitUntil([&] { return _f->find("itemPicker") != nullptr; }));
            auto* picker = static_cast<ItemPicker*>(_f->find("itemPicker"));
            picker->setQuery(search);
            QVERIFY(ut::waitUntil([&] { return !picker->shown().isEmpty(); }));
            // The search can list several variants of the rose, so the loop walks to v1001, the
            // one on the first line. The other search takes the first hit.
            int row = 0;
            while (row < picker->shown().size() && search == "Red Naomi" &&
                   picker->shown().at(row).variantId != "v1001")
                ++row;
            picker->choose(row);
            // The next round looks the picker up by name, so the old one has to be gone first.
            QVERIFY(ut::waitUntil([&] { return !_f->find("itemPicker"); }));
        }
        // Two loaded lines and one new one make three; the rose went into its line, 5 + 1 = 6.
        QVERIFY(ut::waitUntil([&] { return e->lines().size() == 3; }));
        // The same variant adds 1 and keeps its edited price; another one is a new line at its price.
        QCOMPARE(e->lines().at(0).qty, 6.0);
        QCOMPARE(e->lines().at(0).unitPrice(), qint64(11000));
        QCOMPARE(e->lines().at(2).variantId.value_or(QString()), QStringLiteral("v1028"));
        QCOMPARE(e->lines().at(2).qty, 1.0);
        QCOMPARE(e->lines().at(2).unitPrice(), qint64(OrderDetailFixture::price("v1028")));
        // A loaded line can carry extra keys such as groupLabel back to the service. A line added
        // from the catalog belongs to no group.
        QVERIFY(!e->lines().at(2).carried.contains("groupLabel"));
    }

    void withoutLinesNothingIsSent() {
        QVERIFY(openEditor("ord-d2", Place::Page));
        OrderEditScreen* e = _f->editor();
        while (!e->lines().isEmpty()) {
            // The size is noted before the tap so that the wait can see this one deletion. The
            // button is looked up again in each pass, because the last one went with its line.
            const qsizetype before = e->lines().size();
            QVERIFY(ut::waitUntil([&] { return _f->find("lineDelete") != nullptr; }));
            QVERIFY(OrderDetailFixture::tap(_f->find("lineDelete")));
            QVERIFY(ut::waitUntil([&] { return e->lines().size() == before - 1; }));
        }
        QVERIFY(_f->tap("orderEditSave"));
        // The toast is read without a wait, so the refusal has to be shown within the tap itself.
        QCOMPARE(_f->toast(), kestrova::tr("add_items_first"));
        QVERIFY(_f->toasts()->isError());
        // The refusal is made before anything could be sent.
        QCOMPARE(Api::inFlightForTests(), 0);
        QVERIFY(_f->patches("ord-d2").isEmpty());
        // The editor stays open and is not left in its saving state, so items can still be added.
        QVERIFY(_f->editor() && !e->saving());
    }

    void refusalKeepsTheEdits() {
        QVERIFY(openEditor("ord-d1", Place::Page));
        _f->type("orderEditSlot", "18:00");
        // Scripted before the tap, so that the save meets the refusal. The service's own message
        // is what the toast has to show.
        _f->app->server().script(
            "PATCH", "/orders/ord-d1",
            _script(dev::Script::Action::Answer, 422, QJsonObject{{"message", "Нельзя менять"}}));
        QVERIFY(_f->tap("orderEditSave"));
        QVERIFY(ut::waitUntil([this] { return _f->toast() == "Нельзя менять"; }));
        // A refused save has to end the saving state and enable the button again, or the user
        // could not retry with the text still in the field.
        QVERIFY(_f->editor() && !_f->editor()->saving());
        QVERIFY(_f->find("orderEditSave")->isEnabled());
        QCOMPARE(ut::findByName<FormInput>(_f->editor(), "orderEditSlot")->text(), QStringLiteral("18:00"));
    }

    // A save whose request is dropped goes to the offline queue and counts as done: the editor
    // closes and the detail loads again, as after an accepted save.
    void queuedSaveClosesWithTrue() {
        OrderDetailScreen* d = openEditor("ord-d1", Place::Pane);
        QVERIFY(d);
        const int loads = d->loads();
        _f->type("orderEditSlot", "18:00-19:00");
        _f->app->server().script("PATCH", "/orders/ord-d1", _script(dev::Script::Action::Drop));
        QVERIFY(_f->tap("orderEditSave"));
        QVERIFY(ut::waitUntil([&] { return !_f->editor() && d->loads() > loads; }));
        // The queue is one shared instance, so a size of 1 also relies on it being empty when the
        // test starts.
        const QList<QJsonObject> queue = Offline::instance().queue();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.first().value("body").toObject().value("deliveryTimeSlot").toString(),
                 QStringLiteral("18:00-19:00"));
        // After its reload the detail shows the slot that is waiting in the queue, not the one
        // from before the edit.
        QCOMPARE(d->order()->value("deliveryTimeSlot").toString(), QStringLiteral("18:00-19:00"));
    }

    // The day picker reaches back 30 days, or to the order's own day when that is earlier; a
    // picked day keeps the order's time of day.
    void dayPicker_data() {
        QTest::addColumn<int>("dueInDays");
        QTest::addColumn<int>("firstInDays");
        // The order's day is later than 30 days back, so the 30-day limit applies.
        QTest::newRow("due soon") << 5 << -30;
        // The order's day is the earlier of the two, so the range starts there and the order keeps
        // a day that can be picked.
        QTest::newRow("due 60 days ago") << -60 << -60;
    }
    void dayPicker() {
        QFETCH(int, dueInDays);
        QFETCH(int, firstInDays);
        const QDate today = Clock::now().date();
        // The half hour makes a lost time easy to see: a picked day without it would come back at
        // another time.
        const QDateTime due(today.addDays(dueInDays), QTime(14, 30));
        _f->change("ord-d1", [&](QJsonObject& o) { o.insert("deliveryDate", isoUtc(due)); });
        QVERIFY(openEditor("ord-d1", Place::WidePage));
        QVERIFY(_f->tap("orderEditDate"));
        QVERIFY(ut::waitUntil([this] { return _f->find("datePicker") != nullptr; }));
        auto* picker = static_cast<ui::DatePicker*>(_f->find("datePicker"));
        QVERIFY(picker);
        // Checks both sides of the limit: the first day can be picked and the day before it
        // cannot. A day a year ahead is still open.
        QVERIFY(picker->selectable(today.addDays(firstInDays)));
        QVERIFY(!picker->selectable(today.addDays(firstInDays - 1)));
        QVERIFY(picker->selectable(today.addDays(365)));
        QCOMPARE(picker->chosen(), due.date());
        // Two days ahead lies in the range of both rows and differs from both due days, so the
        // date has to change.
        const QDate other = today.addDays(2);
        QVERIFY(picker->choose(other));
        // choose marks the day in the picker and accept confirms it; the editor's date is awaited
        // after that.
        picker->accept();
        QVERIFY(ut::waitUntil([&] { return _f->editor()->date() && _f->editor()->date()->date() == other; }));
        QCOMPARE(_f->editor()->date()->time(), QTime(14, 30));
        // The body holds the new day with the old 14:30, converted to UTC as the service stores
        // it.
        QCOMPARE(_f->editor()->body().value("deliveryDate").toString(),
                 isoUtc(QDateTime(other, QTime(14, 30))));
    }

private:
    // The detail of the order at `place`, and its editor opened from it.
    OrderDetailScreen* openEditor(const QString& id, Place place) {
        OrderDetailScreen* d = _f->open(id, place);
        // QVERIFY returns without a value, so it cannot be used in a function that returns a
        // pointer. Failures come back as null instead, and the callers check for that.
        if (!d || !d->order()) return nullptr;
        QWidget* edit = _f->find(QStringLiteral("orderDetailEdit"));
        if (!edit || !ut::click(edit)) return nullptr;
        if (!ut::waitUntil([this] { return _f->editor() != nullptr; })) return nullptr;
        // The editor exists at this point, but pending events are worked off before a caller types
        // or taps in it.
        ut::settle();
        return d;
    }

    // Owns the app, its server and the window for one test. Pointers to the detail or the editor
    // must not be kept beyond cleanup.
    std::unique_ptr<OrderDetailFixture> _f;
};

QTEST_MAIN(TestOrderEdit)
#include "tst_orderedit.moc"
