// The movement history and the transfer form against the development server, and the rules the
// stock rows and movements are shown by: the phone's low mark and subtitle, a movement's sign by
// its type, the desktop's free, low and out.
#include "StockFixture.h"
#include "Tap.h"
#include "core/Language.h"

#include "core/Item.h"
#include "stock/StockRecord.h"
#include "stock/views/MovementsTab.h"
#include "stock/views/StockList.h"
#include "stock/views/StockTab.h"
#include "stock/views/TransferTab.h"
#include "ui/Async.h"
#include "ui/controls/TextField.h"

#include <QListView>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

class TestStockLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    // Runs before every test and every data row, so edits to the server's data, such as a removed
    // location, end with the test that made them.
    void init() {
        _f = std::make_unique<StockFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
    }
    // Destroying the fixture closes the window and resets the singletons before the next init
    // builds a new one.
    void cleanup() { _f.reset(); }

    void phoneRows_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("subtitle");
        // Translated when the rows are built, so the language must be the same when phoneRows
        // compares.
        const QString low = kestrova::tr("low_stock");
        const QString min = kestrova::tr("st_threshold_short") + ": 5";
        QTest::newRow("0, no threshold") << QJsonObject{{"quantity", 0}} << true << low;
        // 3 is at or below 5, so the row is low, and the subtitle gives the threshold first and
        // then the mark.
        QTest::newRow("3 of threshold 5") << QJsonObject{{"quantity", 3}, {"lowStockThreshold", 5}} << true << min + " · " + low;
        // Numbers may come as strings and must still compare as numbers. 6 is above 5, so the
        // threshold shows without the mark.
        QTest::newRow("6 of threshold 5") << QJsonObject{{"quantity", "6"}, {"lowStockThreshold", "5"}} << false << min;
        QTest::newRow("reserved shown") << QJsonObject{{"quantity", 9}, {"reserved", "2"}} << false
                                        << kestrova::tr("reserved") + ": 2";
    }
    void phoneRows() {
        QFETCH(QJsonObject, row);
        QFETCH(bool, low);
        QFETCH(QString, subtitle);
        QCOMPARE(phoneIsLow(row), low);
        QCOMPARE(stockRowSubtitle(row), subtitle);
    }

    void desktopRules_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<double>("free");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("out");
        // A given "available" is used as it is: 3 free although the quantity is 10. With no
        // threshold the limit is 5, so 3 is low.
        QTest::newRow("available wins") << QJsonObject{{"available", 3}, {"quantity", 10}} << 3.0 << true << false;
        // Without "available" the free stock is worked out, 10 - 4 = 6, here from strings. 6 is
        // just above the default limit of 5.
        QTest::newRow("quantity less reserved") << QJsonObject{{"quantity", "10"}, {"reserved", "4"}} << 6.0 << false << false;
        // Here the desktop differs from the phone: 0 is out and not low as well, while phoneRows
        // expects the same row to be low.
        QTest::newRow("0 is out, not low") << QJsonObject{{"quantity", 0}} << 0.0 << false << true;
        QTest::newRow("4 without threshold") << QJsonObject{{"quantity", 4}} << 4.0 << true << false;
        QTest::newRow("5 without threshold") << QJsonObject{{"quantity", 5}} << 5.0 << true << false;
        QTest::newRow("6 without threshold") << QJsonObject{{"quantity", 6}} << 6.0 << false << false;
        // The row's own threshold replaces the default: 8 would be fine against 5 but is low
        // against 10.
        QTest::newRow("8 of threshold 10") << QJsonObject{{"quantity", 8}, {"lowStockThreshold", 10}} << 8.0 << true << false;
        QTest::newRow("12 of threshold 10") << QJsonObject{{"quantity", 12}, {"lowStockThreshold", 10}} << 12.0 << false << false;
        // A threshold of 0 counts as unset, so the default of 5 applies and 5 is low. Taken
        // literally, 5 against 0 would not be.
        QTest::newRow("threshold 0 is none") << QJsonObject{{"quantity", 5}, {"lowStockThreshold", 0}} << 5.0 << true << false;
    }
    void desktopRules() {
        QFETCH(QJsonObject, row);
        QFETCH(double, free);
        QFETCH(bool, low);
        QFETCH(bool, out);
        QCOMPARE(stockFree(row), free);
        QCOMPARE(stockIsLow(row), low);
        QCOMPARE(stockIsOut(row), out);
    }

    void movementSigns_data() {
        QTest::addColumn<QJsonObject>("movement");
        QTest::addColumn<QString>("amount");
        // An adjustment goes either way, so its sign comes from the quantities before and after.
        // Equal ones are not a drop and count as in: "+0".
        QTest::newRow("adjustment 5 to 5 is in") << QJsonObject{{"type", "adjustment"}, {"quantity", 0}, {"quantityBefore", 5}, {"quantityAfter", 5}} << "+0";
        QTest::newRow("adjustment 5 to 3 is out") << QJsonObject{{"type", "adjustment"}, {"quantity", -2}, {"quantityBefore", 5}, {"quantityAfter", 3}} << "-2";
        // The sign is put before the size of the quantity, so -4 gives "-4" and not "--4".
        QTest::newRow("write-off of -4") << QJsonObject{{"type", "write_off"}, {"quantity", -4}} << "-4";
        QTest::newRow("the type decides, not the sign") << QJsonObject{{"type", "sale"}, {"quantity", 3}} << "-3";
        QTest::newRow("transfer in") << QJsonObject{{"type", "transfer_in"}, {"quantity", "1.5"}} << "+1.5";
        // A type the code does not know falls on the outgoing side.
        QTest::newRow("unknown type is out") << QJsonObject{{"type", "gift"}, {"quantity", 1}} << "-1";
    }
    void movementSigns() {
        QFETCH(QJsonObject, movement);
        QFETCH(QString, amount);
        QCOMPARE(movementAmount(movement), amount);
    }

    void movementChips() {
        auto* tab = _f->show<MovementsTab>([] { return new MovementsTab; });
        // busy() alone is not enough: it could be false before the first load has begun, so rows
        // are awaited too.
        QVERIFY(t::waitUntil([&] { return !tab->busy() && !tab->rows().isEmpty(); }));
        const dev::LoggedRequest first = _f->log("GET", "/inventory/movements").first();
        QCOMPARE(first.query.value("locationId"), QStringLiteral("loc1"));
        QCOMPARE(first.query.value("limit"), QStringLiteral("40"));
        // "All" is asked for by leaving the type out, not by sending a special value; the last
        // check of this test holds the chip to that too.
        QVERIFY(!first.query.contains("type"));
        QVERIFY(!tab->hasMore()); // fewer than 40
        QVERIFY(tap([&] { return named(tab, "mvChip_transfer_in"); }));
        // The request is logged before its answer has been shown, so the count and the end of
        // loading are awaited together.
        QVERIFY(t::waitUntil([&] { return _f->log("GET", "/inventory/movements").size() == 2 && !tab->busy(); }));
        QCOMPARE(_f->log("GET", "/inventory/movements").last().query.value("type"), QStringLiteral("transfer_in"));
        QVERIFY(t::findByText(tab, kestrova::tr("no_movements")));
        QVERIFY(tap([&] { return named(tab, "mvChip_all"); }));
        QVERIFY(t::waitUntil([&] { return _f->log("GET", "/inventory/movements").size() == 3 && !tab->busy(); }));
        QVERIFY(!_f->log("GET", "/inventory/movements").last().query.contains("type"));

    }

    // A full page lets the next one be asked for as the list nears its end.
    void movementPages() {
        // 45 sales on top of the demo movements: more than one page of 40, fewer than two. The
        // minutes 00 to 44 give each its own time.
        _f->server().withData([](dev::DevServer& s) {
            for (int i = 0; i < 45; ++i)
                s.insert("org1", "stock_movements",
                         QJsonObject{{"variantId", "v1002"}, {"locationId", "loc1"}, {"type", "sale"}, {"quantity", -1},
                                     {"createdAt", QStringLiteral("2026-04-01T10:%1:00.000Z").arg(i, 2, 10, QLatin1Char('0'))}});
            return 0;
        });
        auto* tab = _f->show<MovementsTab>([] { return new MovementsTab; });
        QVERIFY(t::waitUntil([&] { return !tab->busy() && tab->rows().size() == 40; }));
        QVERIFY(tab->hasMore());
        // Scrolling is the only trigger here; the test never calls for the next page itself.
        tab->list()->view()->scrollToBottom();
        QVERIFY(t::waitUntil([&] { return !tab->busy() && tab->rows().size() > 40; }));
        QCOMPARE(_f->log("GET", "/inventory/movements").last().query.value("page"), QStringLiteral("2"));
        // The second page came back short of 40, which is how the tab knows that there is nothing
        // more.
        QVERIFY(!tab->hasMore());
    }

    // The demo write-off of 3 at loc1 (mv3): a bad value keeps the dialog; 1 is saved, then the
    // write-off is cancelled; the stock follows each step.
    void writeoffCorrection() {
        auto* tab = _f->show<MovementsTab>([] { return new MovementsTab; });
        QVERIFY(t::waitUntil([&] { return !tab->busy() && !tab->rows().isEmpty(); }));
        // This stock already lacks the 3 written off, so giving all of them back must end at
        // before + 3.
        const double before = _f->stock("v1001", "loc1");
        // Taken before the correction, so that the later wait sees a sync caused by the save and
        // not an earlier one.
        const int syncs = _f->syncs();
        tab->tap(_rowOf(tab, "mv3"));
        QVERIFY(t::waitUntil([&] { return t::findByName(_f->win.get(), "woDialog"); }));
        auto* field = t::findByName<ui::TextField>(_f->win.get(), "woQty");
        QCOMPARE(field->text(), QStringLiteral("3"));
        // A negative number, no number and a fraction: each gets the same message and must leave
        // the dialog open.
        for (const char* bad : {"-1", "abc", "2.5"}) {
            field->setText(bad);
            QVERIFY(t::click(t::findByName(_f->win.get(), "woSave")));
            QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("qty_required"); }));
            QVERIFY(t::findByName(_f->win.get(), "woDialog"));
            // Dismissed so that the next round's wait is met by a new toast; the old one has the
            // same text and would pass at once.
            ui::ToastArea::of(_f->win.get())->dismiss();
        }
        QVERIFY(_f->log("PATCH", "/inventory/movements/mv3/writeoff").isEmpty());
        field->setText("1");
        QVERIFY(t::click(t::findByName(_f->win.get(), "woSave")));
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("st_wo_saved") && !tab->busy(); }));
        // The body carries the new total of the write-off, not the difference.
        QCOMPARE(_f->log("PATCH", "/inventory/movements/mv3/writeoff").last().object(), QJsonObject({{"quantity", 1}}));
        // The write-off went from 3 to 1, so 2 pieces return to stock.
        QCOMPARE(_f->stock("v1001", "loc1"), before + 2);
        QVERIFY(t::waitUntil([&] { return _f->syncs() > syncs; }));

        // The row is looked up again because the list was reloaded after the save and the movement
        // may stand elsewhere.
        tab->tap(_rowOf(tab, "mv3"));
        QVERIFY(t::waitUntil([&] { return t::findByName(_f->win.get(), "woRestore"); }));
        QVERIFY(t::click(t::findByName(_f->win.get(), "woRestore")));
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("st_wo_restored") && !tab->busy(); }));
        // Cancelling is the same request with quantity 0; there is no separate call for it.
        QCOMPARE(_f->log("PATCH", "/inventory/movements/mv3/writeoff").last().object(), QJsonObject({{"quantity", 0}}));
        // The last piece returns too: 2 from the correction and 1 now make the whole 3.
        QCOMPARE(_f->stock("v1001", "loc1"), before + 3);
    }

    void onlyUnqueuedWriteoffsReact() {
        auto* tab = _f->show<MovementsTab>([] { return new MovementsTab; });
        QVERIFY(t::waitUntil([&] { return !tab->busy() && !tab->rows().isEmpty(); }));
        tab->tap(_rowOf(tab, "mv1")); // a purchase
        tab->tap(_rowOf(tab, "mv2")); // a sale
        // The write-off does react, so the dialog that appears is the one of the last tap alone.
        tab->tap(_rowOf(tab, "mv3"));
        QVERIFY(t::waitUntil([&] { return t::findByName(_f->win.get(), "woDialog"); }));
        // Counts the dialogs in the window: had the purchase or the sale reacted as well, there
        // would be more than one.
        QCOMPARE(_f->win->findChildren<QWidget*>("woDialog").size(), 1);
    }

    void transferBodyAndWhatStays() {
        auto* tab = _f->show<TransferTab>([] { return new TransferTab; });
        QVERIFY(tab->lines().isEmpty());
        // Three lines for three outcomes: a good quantity, an unreadable one and a zero. Their
        // order matters, as they are reached by position below.
        for (const char* id : {"v1001", "v1002", "v1003"}) tab->addItem(_item(id));
        tab->addItem(_item("v1001")); // the same variant again adds nothing
        QCOMPARE(tab->lines().size(), 3);
        QCOMPARE(tab->lines().first().qty->text(), QStringLiteral("1"));
        tab->lines().at(0).qty->setText("1,5");
        tab->lines().at(1).qty->setText("abc");
        tab->lines().at(2).qty->setText("0");
        t::findByName<ui::TextField>(tab, "transferNotes")->setText("  shelf ");
        QVERIFY(t::click(t::findByName(tab, "transferSend")));
        // The destination is still unset, so the form refuses with a message and sends nothing,
        // although one line is good.
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("transfer_fill"); }));
        QVERIFY(_f->log("POST", "/inventory/transfer").isEmpty());
        const int syncs = _f->syncs();
        tab->setDestination("loc2");
        QVERIFY(t::click(t::findByName(tab, "transferSend")));
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("transfer_done"); }));
        // Just v1001 goes, with "1,5" read as 1.5; "abc" and 0 are left out without stopping the
        // transfer. The notes are trimmed in the body.
        QCOMPARE(_f->log("POST", "/inventory/transfer").first().object(),
                 QJsonObject({{"fromLocationId", "loc1"}, {"toLocationId", "loc2"},
                              {"items", QJsonArray{QJsonObject{{"variantId", "v1001"}, {"quantity", 1.5}}}},
                              {"notes", "shelf"}}));
        // Only the line that went is cleared: the unreadable and the zero ones stay for the next.
        QCOMPARE(tab->lines().size(), 2);
        QCOMPARE(tab->lines().at(0).item.variantId, QStringLiteral("v1002"));
        QCOMPARE(tab->lines().at(1).item.variantId, QStringLiteral("v1003"));
        QCOMPARE(tab->destination(), QStringLiteral("loc2"));
        // The field keeps its text with the spaces as typed, since trimming is done for the
        // request alone, and the notes stay for the next transfer.
        QCOMPARE(t::findByName<ui::TextField>(tab, "transferNotes")->text(), QStringLiteral("  shelf "));
        QVERIFY(t::waitUntil([&] { return _f->syncs() > syncs; }));
        // The transferred 1.5 arrives on top of the 12 that loc2 held in the demo data.
        QCOMPARE(_f->stock("v1001", "loc2"), 13.5);
    }

    void transferDestinationsAndRefusals() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        // The second location switched off, a third without "isActive": only the third is offered.
        _f->server().withData([](dev::DevServer& s) {
            QJsonArray& locs = s.collection("org1", "locations");
            // toObject gives a copy, so the changed location has to be put back with replace. The
            // array is a reference into the server's data.
            QJsonObject second = locs.at(1).toObject();
            second.insert("isActive", false);
            locs.replace(1, second);
            locs.append(QJsonObject{{"id", "loc3"}, {"name", "Sergeli"}});
            return 0;
        });
        // The fixture already synced in signIn, before the locations were changed, so the store
        // has to fetch them again.
        await(Store::instance().sync());
        QStringList ids;
        for (const QJsonObject& l : transferDestinations()) ids << l.value("id").toString();
        // loc1 is left out as the place the goods leave from and loc2 as switched off. A missing
        // "isActive" counts as active.
        QCOMPARE(ids, QStringList{"loc3"});
        QVERIFY(!transferBody({}, "loc3", {{"v1001", "1"}}, {})); // no working location
        // Without a destination there is no body at all, so the caller has nothing to send by
        // mistake.
        QVERIFY(!transferBody("loc1", {}, {{"v1001", "1"}}, {}));

        auto* tab = _f->show<TransferTab>([] { return new TransferTab; });
        tab->addItem(_item("v1001"));
        // Far more than loc1 holds. The form does not check the stock itself: the service refuses,
        // and its own message reaches the toast.
        tab->lines().first().qty->setText("999");
        tab->setDestination("loc3");
        QVERIFY(t::click(t::findByName(tab, "transferSend")));
        QVERIFY(t::waitUntil([&] { return _f->toastText() == QStringLiteral("Not enough stock to transfer"); }));
        QCOMPARE(tab->lines().size(), 1); // kept for another try
    }

    void oneLocationOnly() {
        _f->server().withData([](dev::DevServer& s) {
            QJsonArray& locs = s.collection("org1", "locations");
            // Leaves loc1 alone, so there is nowhere to send goods and the tab shows a message in
            // place of the form.
            locs.removeAt(1);
            return 0;
        });
        await(Store::instance().sync());
        auto* tab = _f->show<TransferTab>([] { return new TransferTab; });
        QVERIFY(t::findByText(tab, kestrova::tr("one_location_only")));
        QVERIFY(!t::findByName(tab, "transferSend"));
    }

private:
    // Gives the position in the rows as they are now, or -1 if the movement is not loaded. Do not
    // keep it across a reload.
    int _rowOf(MovementsTab* tab, const QString& id) {
        for (int i = 0; i < tab->rows().size(); ++i)
            if (tab->rows().at(i).value("id").toString() == id) return i;
        return -1;
    }
    // Reads the synced store, so signIn must have run. An unknown variant gives an empty Item
    // instead of failing here.
    Item _item(const QString& variantId) {
        for (const Item& i : Store::instance().items())
            if (i.variantId == variantId) return i;
        return {};
    }

    // Held by pointer so that init and cleanup can build and destroy it around each test, not once
    // for the whole class.
    std::unique_ptr<StockFixture> _f;
};

QTEST_MAIN(TestStockLists)
#include "tst_stock_lists.moc"
