// The stock writes while their page holds or after it is gone, against the development server with
// the write answered late: the adjustment the user confirmed is sent and the list reads itself again
// however the sheet went; a transfer's lines stay locked while it is sent and only the lines sent
// are cleared; the newest count of every line reaches the service after the stocktake is left;
// posting waits for the counts in flight or queued; a stocktake created offline shows as queued and
// a second creation is refused while it waits.
#include "StockFixture.h"

#include "core/Item.h"
#include "core/Offline.h"
#include "shell/kit/Chips.h"
#include "stock/StockRecord.h"
#include "stock/stocktakes/StocktakeLayouts.h"
#include "stock/stocktakes/StocktakeScreen.h"
#include "stock/stocktakes/StocktakesScreen.h"
#include "stock/views/AdjustSheet.h"
#include "stock/views/StockTab.h"
#include "stock/views/TransferTab.h"
#include "ui/Async.h"
#include "ui/Hold.h"
#include "ui/controls/TextField.h"

#include <QListView>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// Whether the log holds a GET of the first page of the stock list after the first answered
// PATCH "/inventory".
bool _listReadAfterPatch(StockFixture& f) {
    const QList<dev::LoggedRequest> all = f.server().log();
    bool patched = false;
    for (const dev::LoggedRequest& r : all) {
        if (r.method == "PATCH" && r.route == "/inventory") patched = true;
        if (patched && r.method == "GET" && r.route == "/inventory" && r.query.value("page") == "1")
            return true;
    }
    return false;
}

QJsonObject _serverLine(StockFixture& f, const QString& id) {
    return f.server().withData([&](dev::DevServer& s) {
        for (const QJsonValue& v : s.get("org1", "stocktakes", "st-2")->value("items").toArray())
            if (v.toObject().value("id").toString() == id) return v.toObject();
        return QJsonObject();
    });
}

QModelIndex _rowOf(QListView* view, const QString& id) {
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex i = view->model()->index(r, 0);
        if (i.data(Qt::UserRole).value<QJsonObject>().value("id").toString() == id) return i;
    }
    return {};
}

} // namespace

class TestStockWrites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StockFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
    }
    void cleanup() { _f.reset(); }

    // The sheet holds while its write runs; whether the user tries to dismiss it or it is closed
    // under it, the adjustment goes once and the stock list reads itself again with a sync.
    void adjustmentFollowsWhateverTheSheet_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape while it runs") << "escape";
        QTest::newRow("closed under it") << "closed";
    }
    void adjustmentFollowsWhateverTheSheet() {
        QFETCH(QString, how);
        auto* tab = _f->show<StockTab>([] { return new StockTab; });
        QVERIFY(t::waitUntil([&] { return !tab->busy() && !tab->rows().isEmpty(); }));
        _f->server().clearLog();
        const int syncs = _f->syncs();
        _f->server().script("PATCH", "/inventory", delayScript(900));
        ui::spawn(tab->open(0));
        QPointer<AdjustSheet> sheet;
        QVERIFY(
            t::waitUntil([&] { return (sheet = t::findByName<AdjustSheet>(_f->win.get(), "adjustSheet")); }));
        t::findByName<ui::TextField>(sheet, "adjustQty")->setText("3");
        QWidget* save = t::findByName(sheet, "adjustSave");
        QVERIFY(t::click(save));
        QVERIFY(t::waitUntil([&] { return !_f->log("PATCH", "/inventory").isEmpty(); }));
        QVERIFY(!save->isEnabled());
        if (how == "escape") {
            t::key(sheet, Qt::Key_Escape);
            QVERIFY(sheet && sheet->isVisible());
        } else {
            ui::Route::of(sheet)->close();
        }
        QVERIFY(t::waitUntil([&] { return _listReadAfterPatch(*_f) && _f->syncs() > syncs; }, 8000));
        QVERIFY(t::waitUntil([&] { return !sheet; }));
        QCOMPARE(_f->log("PATCH", "/inventory").size(), 1);
    }

    // A repeat of an adjustment that waits in the queue is refused: the figures only look old.
    void queuedAdjustmentRefusedAgain() {
        _f->server().script("PATCH", "/inventory", dropScript());
        auto* tab = _f->show<StockTab>([] { return new StockTab; });
        QVERIFY(t::waitUntil([&] { return !tab->busy() && !tab->rows().isEmpty(); }));
        const QString rowId = tab->rows().first().value("id").toString();
        ui::spawn(tab->open(0));
        QPointer<AdjustSheet> sheet;
        QVERIFY(
            t::waitUntil([&] { return (sheet = t::findByName<AdjustSheet>(_f->win.get(), "adjustSheet")); }));
        t::findByName<ui::TextField>(sheet, "adjustQty")->setText("3");
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        QVERIFY(t::waitUntil([&] { return !sheet && Offline::instance().queue().size() == 1; }, 10000));
        // The list read again carries the queue's mark on the row.
        QVERIFY(t::waitUntil([&] {
            for (const QJsonObject& r : tab->rows())
                if (r.value("id").toString() == rowId) return r.value("_queued").toBool();
            return false;
        }));
        int at = -1;
        for (int i = 0; i < tab->rows().size(); ++i)
            if (tab->rows().at(i).value("id").toString() == rowId) at = i;
        ui::spawn(tab->open(at));
        QVERIFY(
            t::waitUntil([&] { return (sheet = t::findByName<AdjustSheet>(_f->win.get(), "adjustSheet")); }));
        t::findByName<ui::TextField>(sheet, "adjustQty")->setText("3");
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("write_waiting"); }));
        QCOMPARE(Offline::instance().queue().size(), 1);
        QVERIFY(sheet && sheet->isVisible());

        // Sent once the network is back, the open list reads the row again without its mark.
        t::key(sheet, Qt::Key_Escape);
        QVERIFY(t::waitUntil([&] { return !sheet; }));
        _f->server().clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        int answered = 0; // the queue's retries while the network was out were dropped
        for (const dev::LoggedRequest& r : _f->log("PATCH", "/inventory"))
            if (r.status != 0) ++answered;
        QCOMPARE(answered, 1);
        QVERIFY(t::waitUntil([&] {
            for (const QJsonObject& r : tab->rows())
                if (r.value("id").toString() == rowId) return !r.value("_queued").toBool();
            return false;
        }));
    }

    // While the transfer is sent its lines, destination and note are locked; afterwards only the
    // lines that went are cleared, a line left at 0 stays.
    void transferLocksItsLines() {
        auto* tab = _f->show<TransferTab>([] { return new TransferTab; });
        tab->addItem(_item("v1001"));
        tab->addItem(_item("v1002"));
        tab->lines().at(1).qty->setText("0");
        tab->setDestination("loc2");
        _f->server().script("POST", "/inventory/transfer", delayScript(900));
        QVERIFY(t::click(t::findByName(tab, "transferSend")));
        QVERIFY(t::waitUntil([&] { return !_f->log("POST", "/inventory/transfer").isEmpty(); }));
        for (const TransferTab::Line& l : tab->lines()) {
            QVERIFY(!l.qty->isEnabled());
            QVERIFY(!l.remove->isEnabled());
        }
        QVERIFY(!t::findByName(tab, "transferAdd")->isEnabled());
        QVERIFY(!t::findByName(tab, "transferNotes")->isEnabled());
        QVERIFY(!t::findByName(tab, "transferSend")->isEnabled());
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("transfer_done"); }));
        QCOMPARE(tab->lines().size(), 1);
        QCOMPARE(tab->lines().first().item.variantId, QStringLiteral("v1002"));
        QVERIFY(tab->lines().first().qty->isEnabled());
        QCOMPARE(_f->log("POST", "/inventory/transfer").size(), 1);
    }

    // Counts set on the desktop steppers, the first held back by the service, and the page left at
    // once: the newest count of every line still reaches the service.
    void countsGoOnAfterLeaving() {
        _f->server().script("PATCH", "/stocktakes/st-2/items/stl-d3", delayScript(900));
        StocktakeScreen* s = _push();
        for (int i = 0; i < 3; ++i)
            _hit(s, "stl-d3", StocktakePcDelegate::Hit::plus);
        _hit(s, "stl-d2", StocktakePcDelegate::Hit::plus);
        QPointer<StocktakeScreen> page = s;
        _f->nav->maybePop();
        QVERIFY(t::waitUntil([&] { return !page; }));
        QVERIFY(t::waitUntil(
            [&] {
                return _serverLine(*_f, "stl-d3").value("countedQty").toDouble() == 63 &&
                       _serverLine(*_f, "stl-d2").value("countedQty").toDouble() == 79;
            },
            8000));
    }

    // Posting waits for a count still in flight, or replays one waiting in the queue, before the
    // post: the posted stock holds the count.
    void postWaitsForEveryCount_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("in flight") << "delay";
        QTest::newRow("queued") << "drop";
    }
    void postWaitsForEveryCount() {
        QFETCH(QString, how);
        const QString variant = _serverLine(*_f, "stl-d3").value("variantId").toString();
        QVERIFY(!variant.isEmpty());
        _f->server().script("PATCH", "/stocktakes/st-2/items/stl-d3",
                            how == "delay" ? delayScript(900) : dropScript(1));
        StocktakeScreen* s = _push();
        _hit(s, "stl-d3", StocktakePcDelegate::Hit::plus);
        if (how == "drop")
            QVERIFY(t::waitUntil([&] { return Offline::instance().queue().size() == 1; }, 10000));
        // The card follows the count once the frame is drawn.
        QWidget* finish = nullptr;
        QVERIFY(t::waitUntil([&] {
            finish = t::findByName(s, "stPcFinish");
            return finish && finish->isVisible() && finish->isEnabled();
        }));
        QVERIFY(t::click(finish));
        QPointer<QWidget> dialog;
        QVERIFY(t::waitUntil(
            [&] { return (dialog = t::findByName(_f->win.get(), "postDialog")) && dialog->isVisible(); }));
        QVERIFY(t::click(t::findByName(dialog, "postZero")));
        QVERIFY(t::waitUntil([&] { return s->status() == "posted"; }, 10000));
        QCOMPARE(_f->log("POST", "/stocktakes/st-2/post").size(), 1);
        QCOMPARE(_f->stock(variant, "loc1"), 61.0);
        QVERIFY(Offline::instance().queue().isEmpty());
    }

    // Created without a connection: the list shows the queued row, and a second creation is
    // refused while the first waits.
    void creationQueuedShownAndRefusedAgain() {
        _f->server().script("POST", "/stocktakes", dropScript());
        auto* s = _f->show<StocktakesScreen>([] { return new StocktakesScreen; }, 1200);
        QVERIFY(t::waitUntil([&] { return !s->loading() && s->showsPc(); }));
        QVERIFY(t::click(t::findByName(s, "stocktakesCreate")));
        QWidget* sheet = nullptr;
        QVERIFY(t::waitUntil([&] {
            return (sheet = t::findByName(_f->win.get(), "newStocktakeSheet")) && sheet->isVisible();
        }));
        QVERIFY(t::click(t::findByName(sheet, "newStCreate")));
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("write_queued"); }, 10000));
        QVERIFY(t::waitUntil([&] {
            for (const QJsonObject& r : s->rows())
                if (r.value("_queued").toBool()) return true;
            return false;
        }));
        QVERIFY(t::waitUntil([&] { return t::findByText(s, kestrova::tr("queued")); }));
        QCOMPARE(_f->nav->depth(), 1);
        const qsizetype posts = _f->log("POST", "/stocktakes").size();
        QVERIFY(t::click(t::findByName(s, "stocktakesCreate")));
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr("write_waiting"); }));
        QVERIFY(!t::findByName(_f->win.get(), "newStocktakeSheet"));
        QCOMPARE(_f->log("POST", "/stocktakes").size(), posts);
        QCOMPARE(Offline::instance().queue().size(), 1);
    }

private:
    // The stocktake st-2 on the desktop, pushed over a page so that it can be left.
    StocktakeScreen* _push() {
        _f->show<QWidget>([] { return new QWidget; }, 1200);
        ui::spawn(_f->nav->push(new ui::AppRoute([] { return new StocktakeScreen("st-2"); })));
        StocktakeScreen* s = nullptr;
        if (!t::waitUntil([&] {
                return (s = t::findByName<StocktakeScreen>(_f->win.get(), "stocktakeScreen")) &&
                       s->hasDoc() && s->showsPc();
            }))
            return nullptr;
        t::settle();
        _f->server().clearLog();
        return s;
    }

    void _hit(StocktakeScreen* s, const QString& line, StocktakePcDelegate::Hit hit) {
        QListView* table = s->pcPage()->table();
        const QModelIndex row = _rowOf(table, line);
        QVERIFY(row.isValid());
        const QRect rect = s->pcPage()->delegate()->hitRect(table->visualRect(row), hit);
        QVERIFY(t::click(table->viewport(), rect.center()));
    }

    Item _item(const QString& variantId) {
        for (const Item& i : Store::instance().items())
            if (i.variantId == variantId) return i;
        return {};
    }

    std::unique_ptr<StockFixture> _f;
};

QTEST_MAIN(TestStockWrites)
#include "tst_stock_writes.moc"
