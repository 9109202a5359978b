// The desktop stock view against the development server: counters over all rows while search and
// filter narrow the table, pages of 50, the side card's recent moves and their failed read, an
// answer for a location no longer chosen dropped, and an adjustment that refetches only its row's
// moves.
#include "StockFixture.h"

#include "core/Offline.h"
#include "shell/kit/Toolbar.h"
#include "stock/InventoryScreen.h"
#include "stock/StockHelpers.h"
#include "stock/StockRecord.h"
#include "stock/pc/StockPc.h"
#include "stock/views/AdjustSheet.h"
#include "ui/Async.h"
#include "ui/controls/TextField.h"

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

// Each test gets its own signed-in StockFixture, drives the desktop view through its public calls
// or through child widgets found by object name, and then checks the view's state or the server's
// request log. Answers arrive through the event loop, so a test waits for a condition before it
// reads a result. A script that fails or delays one of the view's opening reads has to be set
// before the view is shown, because the view sends those reads by itself.
class TestStockPc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StockFixture>();
        // Qt Test does not run the test function when a check in init() fails, so no test starts
        // on a fixture that did not come up.
        QVERIFY(_f->ok());
        _f->signIn();
    }
    void cleanup() { _f.reset(); }

    void countersSearchFilterAndPages() {
        auto* pc = _show();
        const int all = int(pc->rows().size());
        // The expected counts are worked out from the loaded rows, so the test does not depend on
        // how many demo rows are low or out.
        int low = 0, out = 0;
        for (const QJsonObject& r : pc->rows()) {
            low += stockIsLow(r) ? 1 : 0;
            out += stockIsOut(r) ? 1 : 0;
        }
        // With 50 rows or fewer there would be no second page to check. With 54, for example, the
        // pages hold 50 and 4.
        QVERIFY(all > 50);
        QCOMPARE(pc->lowCount(), low);
        QCOMPARE(pc->outCount(), out);
        QCOMPARE(t::findByName<StockCounter>(pc, "stockCountAll")->count(), all);
        QCOMPARE(t::findByName<StockCounter>(pc, "stockCountLow")->count(), low);
        QCOMPARE(pc->pages(), 2);
        QCOMPARE(pc->pageRows().size(), 50);
        // Pages count from 0, so 1 is the second page and holds what the first left over.
        pc->setPage(1);
        QCOMPARE(pc->pageRows().size(), all - 50);

        pc->setSearch("RS-RN-01"); // by SKU, back to the first page
        QCOMPARE(pc->visibleCount(), 1);
        QCOMPARE(pc->page(), 0);
        QCOMPARE(t::findByName<StockCounter>(pc, "stockCountAll")->count(), all);
        pc->setSearch("4780123000021"); // by barcode
        QCOMPARE(pc->pageRows().first().value("variantId").toString(), QStringLiteral("v1002"));
        // The search is emptied first, so that the filter counts below cover the whole table and
        // not just the one barcode match.
        pc->setSearch({});
        pc->setFilter(StockQuickFilter::low);
        QCOMPARE(pc->visibleCount(), low);
        pc->setFilter(StockQuickFilter::out);
        QCOMPARE(pc->visibleCount(), out);
        QCOMPARE(t::findByName<StockCounter>(pc, "stockCountLow")->count(), low);
    }

    void sortedByNameAndFirstSelected() {
        auto* pc = _show();
        QStringList names;
        for (const QJsonObject& r : pc->rows())
            names << _name(r.value("variant").toObject()).toLower();
        // Lower-cased names are compared by character code, not by the rules of a locale. Rows
        // with equal names may stand in either order, since only the names are compared.
        QStringList sorted = names;
        std::stable_sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QCOMPARE(pc->selectedId(), std::optional<QString>(pc->rows().first().value("id").toString()));
        QVERIFY(t::waitUntil([&] { return pc->moves().contains(*pc->selectedId()); }));
        // The wait above ensures that a movements request has been logged before first() takes it.
        // The card asks for six moves by the row's variantId, while the cache is keyed by the
        // row's own id.
        const dev::LoggedRequest moves = _f->log("GET", "/inventory/movements").first();
        QCOMPARE(moves.query.value("limit"), QStringLiteral("6"));
        QCOMPARE(moves.query.value("variantId"), pc->rows().first().value("variantId").toString());
    }

    // A failed read of the recent moves ends the card's spinner with why; choosing the row again
    // asks again.
    void failedMovesSayWhy_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // Status 0 is no HTTP status: it tells the test body to drop the connection. Any other
        // value is answered with the text as the message, which the card has to show unchanged.
        QTest::newRow("no network") << 0 << kestrova::tr("need_online");
        QTest::newRow("refused") << 403 << QString::fromUtf8("Нет доступа");
    }
    void failedMovesSayWhy() {
        QFETCH(int, status);
        QFETCH(QString, text);
        if (status == 0)
            _f->server().script("GET", "/inventory/movements", dropScript());
        else
            _f->server().script("GET", "/inventory/movements",
                                answerScript(status, QJsonObject{{"message", text}}));
        auto* pc = _f->show<StockPc>([] { return new StockPc; }, 1200);
        QVERIFY(t::waitUntil([&] { return t::findByName(pc, "stockMovesError") != nullptr; }, 30000));
        t::settle();
        QCOMPARE(t::textOf(t::findByName(pc, "stockMovesError")), text);
        QVERIFY(!t::findByName(pc, "stockMovesSpinner"));
        // With the script still in place the second read would fail like the first.
        _f->server().clearScripts();
        // This selects the row that is already selected, which must still send a read because no
        // moves were stored for it.
        pc->select(*pc->selectedId());
        QVERIFY(t::waitUntil([&] { return pc->moves().contains(*pc->selectedId()); }, 30000));
        t::settle();
        QVERIFY(!t::findByName(pc, "stockMovesError"));
    }

    void staleLocationAnswerDropped() {
        // Holding back the first list answer lets the read for loc2 overtake it.
        _f->server().script("GET", "/inventory", delayScript(800, 1));
        auto* pc = _f->show<StockPc>([] { return new StockPc; }, 1200);
        // The first read has to be under way before the location changes, or there would be no
        // outdated answer to drop.
        QVERIFY(t::waitUntil([&] { return !_f->log("GET", "/inventory").isEmpty() || pc->busy(); }));
        pc->setLocation("loc2");
        // Both answers must be in before the rows are checked. Looking earlier would pass even if
        // the late answer went on to replace the rows.
        QVERIFY(t::waitUntil(
            [&] {
                const auto reads = _f->log("GET", "/inventory");
                return reads.size() == 2 && reads.at(0).status == 200 && reads.at(1).status == 200 &&
                       !pc->busy();
            },
            8000));
        t::settle();
        QVERIFY(!pc->rows().isEmpty());
        for (const QJsonObject& r : pc->rows())
            QCOMPARE(r.value("locationId").toString(), QStringLiteral("loc2"));
        QCOMPARE(t::findByName<ToolbarDropdown>(pc, "stockLocation")->label(), QStringLiteral("Yunusobod"));
    }

    void adjustingDropsOnlyThatRowsMoves() {
        auto* pc = _show();
        const QString first = pc->rows().at(0).value("id").toString();
        const QString second = pc->rows().at(1).value("id").toString();
        // Both rows are visited so that each has its moves cached before the second one is
        // adjusted.
        QVERIFY(t::waitUntil([&] { return pc->moves().contains(first); }));
        pc->select(second);
        QVERIFY(t::waitUntil([&] { return pc->moves().contains(second); }));
        // Taken before the save, so that the wait below can tell a new sync from earlier ones.
        const int syncs = _f->syncs();
        pc->moveChoice("out");
        QVERIFY(t::waitUntil([&] { return t::findByName(_f->win.get(), "adjustSheet"); }));
        // The cast relies on the object name alone and has no check at run time. The sheet is
        // looked up from the window, not from the view.
        auto* sheet = static_cast<AdjustSheet*>(t::findByName(_f->win.get(), "adjustSheet"));
        QCOMPARE(sheet->mode(), AdjustMode::writeOff);
        t::findByName<ui::TextField>(sheet, "adjustQty")->setText("1");
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        QVERIFY(t::waitUntil([&] { return _f->syncs() > syncs && pc->moves().contains(second); }));
        QVERIFY(pc->moves().contains(first)); // still cached
        const QJsonObject item =
            _f->log("PATCH", "/inventory").first().object().value("items").toArray().first().toObject();
        // The user types a plain 1 and the write-off mode supplies the sign, so the request
        // carries -1.
        QCOMPARE(item.value("quantity").toDouble(), -1.0);
        QCOMPARE(item.value("locationId").toString(), QStringLiteral("loc1"));
        QCOMPARE(pc->selectedId(), std::optional<QString>(second)); // the selection survives the reload
    }

    // An adjustment queued offline marks the side card; once the queue has sent it, the open view
    // reads the row and its moves again.
    void aQueuedAdjustmentIsMarkedThenReadAgain() {
        auto* pc = _show();
        const QString first = pc->rows().at(0).value("id").toString();
        // The later check is relative to this quantity, so 5 added to a stock of 50 must read 55.
        const double before = stockQuantity(pc->rows().at(0));
        QVERIFY(t::waitUntil([&] { return pc->moves().contains(first); }));
        // With the connection dropped, the save ends up in the offline queue.
        _f->server().script("PATCH", "/inventory", dropScript());
        pc->moveChoice("in");
        QVERIFY(t::waitUntil([&] { return t::findByName(_f->win.get(), "adjustSheet"); }));
        auto* sheet = static_cast<AdjustSheet*>(t::findByName(_f->win.get(), "adjustSheet"));
        t::findByName<ui::TextField>(sheet, "adjustQty")->setText("5");
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        QVERIFY(
            t::waitUntil([&] { return t::findByName(_f->win.get(), "stockCardQueued") != nullptr; }, 10000));

        // The script has to go before the flush, or the queued write would be dropped again and
        // the queue would not empty.
        _f->server().clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        QVERIFY(t::waitUntil([&] {
            const auto row = pc->selectedRow();
            return row && !row->value("_queued").toBool() && stockQuantity(*row) == before + 5 &&
                   pc->moves().contains(first) && !pc->moves().value(first).isEmpty();
        }));
        // The marker may be either removed or only hidden.
        QVERIFY(!t::findByName(_f->win.get(), "stockCardQueued") ||
                !t::findByName(_f->win.get(), "stockCardQueued")->isVisible());
    }

    void movementMenuOffersTransferWithTwoLocations() {
        auto* pc = _show();
        QVERIFY(t::click(t::findByName(pc, "stockMoveMenu")));
        QVERIFY(t::waitUntil([&] { return t::findByText(_f->win.get(), kestrova::tr("sk_mv_transfer")); }));
    }

    void screenPicksItsLayoutByWidth() {
        // One width on each side of the switch is tried, 1200 and 600. The exact width where the
        // layout changes is not pinned here.
        auto* wide = _f->show<InventoryScreen>([] { return new InventoryScreen; }, 1200);
        QVERIFY(qobject_cast<QWidget*>(wide->content()) && wide->content()->objectName() == "stockPc");
        auto* narrow = _f->show<InventoryScreen>([] { return new InventoryScreen; }, 600);
        QCOMPARE(narrow->content()->objectName(), QStringLiteral("stockPhonePage"));
    }

private:
    // Shows the view at desktop width and waits for the first read to finish with rows, so that
    // callers can index rows() at once. Tests that script the opening reads call show() themselves
    // or wait for something else.
    StockPc* _show() {
        auto* pc = _f->show<StockPc>([] { return new StockPc; }, 1200);
        t::waitUntil([&] { return !pc->busy() && !pc->rows().isEmpty(); });
        return pc;
    }

    std::unique_ptr<StockFixture> _f;
};

// The tests show widgets, so they need the application object this macro creates. The .moc include
// is needed because a Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestStockPc)
#include "tst_stock_pc.moc"
