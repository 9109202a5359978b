// The adjustment sheet against the development server: the threshold first and the batch second
// (bodies as parsed JSON), the refusal table with nothing sent and the sheet kept, a write queued
// while offline closing the sheet with true; and, from the phone stock list, the reload of page 1
// and the summary and the sync after a save, none after a cancelled sheet.
#include "StockFixture.h"

#include "core/Language.h"
#include "ui/Labels.h"

#include "core/Offline.h"
#include "stock/InventoryScreen.h"
#include "stock/views/AdjustSheet.h"
#include "stock/views/StockList.h"
#include "stock/views/StockTab.h"
#include "ui/Async.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/TextField.h"

#include <QListView>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

// Lets AdjustMode serve as a column of test data, which is stored in QVariant. The macro
// specialises a Qt template, so it has to stand outside any namespace and name the type in full.
Q_DECLARE_METATYPE(kestrova::AdjustMode)

namespace {

// A stock row as a list would hand it to the sheet. Its values are the base for the tables below:
// a threshold of "20" there means unchanged, and the id forms the route of the threshold request.
QJsonObject _rose() {
    return {{"id", "inv-v1001-loc1"}, {"variantId", "v1001"}, {"locationId", "loc1"}, {"quantity", 50},
            {"reserved", 25}, {"lowStockThreshold", 20},
            {"variant", QJsonObject{{"name", "40 см"}, {"product", QJsonObject{{"name", "Роза Red Naomi"}}}}}};
}

// Lists every PATCH in the order of the log, reduced to route and parsed body. Reads and the
// sign-in drop out, the order of two writes is still compared, and the order of keys in a body
// does not matter.
QJsonArray _patches(StockFixture& f) {
    QJsonArray out;
    for (const dev::LoggedRequest& r : f.server().log())
        if (r.method == "PATCH") out.append(QJsonObject{{"route", r.route}, {"body", r.object()}});
    return out;
}

} // namespace

// Most tests open the sheet alone with _open, type with _fill, press save, and then check the
// toast, the logged PATCH requests and the result. That result is an optional which stays empty
// while the sheet is open and receives the sheet's answer when it closes. The others show the
// phone stock list and count its requests, clearing the log after the first load so that only
// later ones are seen. Each case runs on its own signed-in fixture.
class TestStockSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StockFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
    }
    void cleanup() { _f.reset(); }

    // The stock on hand with its unit in the form the number needs.
    void inStockUnit_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one piece") << "en" << 1.0 << "1 pc";
        QTest::newRow("three pieces") << "en" << 3.0 << "3 pcs";
        QTest::newRow("Russian") << "ru" << 1.0 << "1 шт";
    }
    void inStockUnit() {
        QFETCH(QString, lang);
        QFETCH(double, quantity);
        QFETCH(QString, shown);
        setLanguage(lang);
        QJsonObject row = _rose();
        row.insert("quantity", quantity);
        AdjustSheet* sheet = _open(AdjustMode::add, nullptr, row);
        QVERIFY(sheet);
        // The label and the expected text are both taken while the chosen language is active.
        // Russian is restored before the comparison, because a failed QCOMPARE returns at once and
        // would leave the other language to the tests that follow.
        const QString text = t::findByName<ui::Label>(sheet, "adjustInStock")->text();
        const QString expected = kestrova::tr("in_stock") + ": " + shown;
        setLanguage("ru");
        QCOMPARE(text, expected);
    }

    void refusals_data() {
        QTest::addColumn<AdjustMode>("mode");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing typed, threshold as it was") << AdjustMode::add << "" << "20" << "qty_required";
        // The quantity of 5 is good in these three rows, yet a bad threshold must hold back the
        // whole save.
        QTest::newRow("threshold of letters") << AdjustMode::add << "5" << "abc" << "st_threshold_bad";
        QTest::newRow("negative threshold") << AdjustMode::add << "5" << "-1" << "st_threshold_bad";
        QTest::newRow("decimal threshold") << AdjustMode::add << "5" << "2.5" << "st_threshold_bad";
        QTest::newRow("add of 0") << AdjustMode::add << "0" << "20" << "qty_required";
        QTest::newRow("write-off of 0") << AdjustMode::writeOff << "0" << "20" << "qty_required";
        // Setting the stock accepts 0, as bodies_data shows, but nothing below it.
        QTest::newRow("set below 0") << AdjustMode::set << "-1" << "20" << "qty_required";
        // The new threshold of 30 is valid and would go out first, so the quantity has to be
        // checked before anything is sent. Otherwise half of the save would remain.
        QTest::newRow("exponent, even with a new threshold") << AdjustMode::add << "1e3" << "30" << "qty_required";
        QTest::newRow("nan") << AdjustMode::set << "nan" << "20" << "qty_required";
        QTest::newRow("inf") << AdjustMode::add << "inf" << "20" << "qty_required";
    }
    void refusals() {
        QFETCH(AdjustMode, mode);
        QFETCH(QString, qty);
        QFETCH(QString, threshold);
        QFETCH(QString, error);
        AdjustSheet* sheet = _open(mode);
        QVERIFY(sheet);
        _fill(sheet, qty, threshold, {});
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        QVERIFY(t::waitUntil([&] { return _f->toastText() == kestrova::tr(error); }));
        // Looked at only after the toast has appeared, when the sheet has made its decision.
        QVERIFY(_patches(*_f).isEmpty());
        QVERIFY(sheet->isVisible());
        // What was typed stays in the field, so the user can correct it.
        QCOMPARE(t::findByName<ui::TextField>(sheet, "adjustQty")->text(), qty);
    }

    void bodies_data() {
        QTest::addColumn<AdjustMode>("mode");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QJsonArray>("sent");
        const QJsonObject threshold25{{"route", "/inventory/inv-v1001-loc1"}, {"body", QJsonObject{{"lowStockThreshold", 25}}}};
        // Builds the expected batch request with one item. A null notes argument leaves the key
        // out, which is different from expecting an empty string.
        auto batch = [](double q, const char* mode, const char* notes) {
            QJsonObject item{{"variantId", "v1001"}, {"locationId", "loc1"}, {"quantity", q}, {"mode", mode}};
            if (notes) item.insert("notes", notes);
            return QJsonObject{{"route", "/inventory"}, {"body", QJsonObject{{"items", QJsonArray{item}}}}};
        };
        // The comma counts as a decimal sign, so "2,5" is sent as 2.5, and the spaces around the
        // reason are cut off.
        QTest::newRow("threshold then batch") << AdjustMode::add << "2,5" << "25" << "  pallet " << QJsonArray{threshold25, batch(2.5, "add", "pallet")};
        // With a changed threshold the quantity may stay empty, and no batch is sent.
        QTest::newRow("threshold alone") << AdjustMode::add << "" << "25" << "" << QJsonArray{threshold25};
        // An emptied threshold is a change to 0, not a field left alone.
        QTest::newRow("emptied threshold sends 0") << AdjustMode::add << "" << "" << ""
            << QJsonArray{QJsonObject{{"route", "/inventory/inv-v1001-loc1"}, {"body", QJsonObject{{"lowStockThreshold", 0}}}}};
        // A write-off travels as mode "add" with a negative quantity, 3 becoming -3. The threshold
        // equals the row's 20, so no request is sent for it, and a reason of spaces sends no
        // notes.
        QTest::newRow("write-off of 3, reason of spaces") << AdjustMode::writeOff << "3" << "20" << "   " << QJsonArray{batch(-3, "add", nullptr)};
        QTest::newRow("set to 0") << AdjustMode::set << "0" << "20" << "" << QJsonArray{batch(0, "set", nullptr)};
    }
    void bodies() {
        QFETCH(AdjustMode, mode);
        QFETCH(QString, qty);
        QFETCH(QString, threshold);
        QFETCH(QString, reason);
        QFETCH(QJsonArray, sent);
        std::optional<bool> result;
        AdjustSheet* sheet = _open(mode, &result);
        QVERIFY(sheet);
        QCOMPARE(sheet->mode(), mode);
        _fill(sheet, qty, threshold, reason);
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        // The result arrives when the sheet closes, so by then its requests are in the log.
        QVERIFY(t::waitUntil([&] { return result.has_value(); }));
        QCOMPARE(*result, true);
        QCOMPARE(_patches(*_f), sent);
    }

    // A threshold of 1 000 shows grouped; saving a quantity with it untouched sends the batch alone.
    void groupedThresholdUntouched() {
        QJsonObject row = _rose();
        // Here the threshold is a string and not a number, and the sheet still has to show it
        // grouped.
        row.insert("lowStockThreshold", "1000");
        std::optional<bool> result;
        AdjustSheet* sheet = _open(AdjustMode::add, &result, row);
        QCOMPARE(t::findByName<ui::TextField>(sheet, "adjustThreshold")->text(), QStringLiteral("1 000"));
        // The grouped text must count as the same 1000 that the row holds. Read in any other way,
        // it would cause a refusal or a second PATCH.
        _fill(sheet, "4", "1 000", {});
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        QVERIFY(t::waitUntil([&] { return result.has_value(); }));
        QCOMPARE(_patches(*_f).size(), 1);
        QCOMPARE(_patches(*_f).first().toObject().value("route").toString(), QStringLiteral("/inventory"));
    }

    void refusedByTheServiceKeepsTheSheet() {
        // The refusal is scripted for the batch route. The threshold stays at 20, so the batch is
        // the only request.
        _f->server().script("PATCH", "/inventory", answerScript(422, QJsonObject{{"message", "Stock is locked"}}, 1));
        std::optional<bool> result;
        AdjustSheet* sheet = _open(AdjustMode::add, &result);
        _fill(sheet, "4", "20", {});
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        QVERIFY(t::waitUntil([&] { return _f->toastText() == QStringLiteral("Stock is locked"); }));
        // The sheet must stop being busy after the refusal, while the result stays empty because
        // it has not closed.
        QVERIFY(!sheet->busy());
        QVERIFY(sheet->isVisible() && !result);
    }

    void queuedOfflineClosesWithTrue() {
        _f->server().script("PATCH", "/inventory", dropScript());
        std::optional<bool> result;
        AdjustSheet* sheet = _open(AdjustMode::add, &result);
        _fill(sheet, "4", "20", {});
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        QVERIFY(t::waitUntil([&] { return result.has_value(); }, 10000));
        QCOMPARE(*result, true);
        // The queue belongs to a single shared Offline object, so a count of 1 also requires that
        // it was empty when the test began.
        QCOMPARE(Offline::instance().queue().size(), 1);
    }

    // From the phone list: a save reloads page 1 with the summary and syncs; a cancel does neither.
    void phoneListAfterASave() {
        auto* tab = _f->show<StockTab>([] { return new StockTab; });
        QVERIFY(t::waitUntil([&] { return !tab->busy() && !tab->rows().isEmpty(); }));
        QVERIFY(tab->summary());
        const int row = 0;
        _f->server().clearLog();
        const int syncs = _f->syncs();

        // open() runs until its sheet closes, so it is started on its own and the test goes on to
        // work with the sheet.
        ui::spawn(tab->open(row));
        QVERIFY(t::waitUntil([&] { return t::findByName(_f->win.get(), "adjustSheet"); }));
        ui::Route::of(t::findByName(_f->win.get(), "adjustSheet"))->close();
        // The next thing the user does shows that the cancel sent nothing.
        tab->setSearch("роза");
        QVERIFY(t::waitUntil([&] { return !_f->log("GET", "/inventory").isEmpty() && !tab->busy(); }));
        // The one read belongs to the search. A reload caused by the cancel would make it two.
        QCOMPARE(_f->log("GET", "/inventory").size(), 1);
        QCOMPARE(_f->syncs(), syncs);

        _f->server().clearLog();
        ui::spawn(tab->open(0));
        QVERIFY(t::waitUntil([&] { return t::findByName(_f->win.get(), "adjustSheet"); }));
        auto* sheet = static_cast<AdjustSheet*>(t::findByName(_f->win.get(), "adjustSheet"));
        _fill(sheet, "3", "", {});
        QVERIFY(t::click(t::findByName(sheet, "adjustSave")));
        QVERIFY(t::waitUntil([&] { return _f->syncs() > syncs && !_f->log("GET", "/inventory/summary").isEmpty() && !tab->busy(); }));
        const QList<dev::LoggedRequest> all = _f->server().log();
        // Both hold the last matching position, or -1 if there is none. The route is compared
        // whole, so a threshold PATCH, whose route carries the row id, is not taken for the batch.
        qsizetype patchAt = -1, listAt = -1;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).method == "PATCH" && all.at(i).route == "/inventory") patchAt = i;
            if (all.at(i).method == "GET" && all.at(i).route == "/inventory" && all.at(i).query.value("page") == "1") listAt = i;
        }
        // A list read before the save would still show the old stock, so only a later read of page
        // 1 counts.
        QVERIFY(patchAt >= 0 && listAt > patchAt);
    }

    void phoneSearchAndLowStockQueries() {
        auto* tab = _f->show<StockTab>([] { return new StockTab; });
        QVERIFY(t::waitUntil([&] { return !tab->busy(); }));
        _f->server().clearLog();
        auto* field = t::findByName<ui::TextField>(tab, "stockSearch");
        // Several keystrokes lead to one request, and the leading spaces are not sent.
        t::type(field, "  ro");
        QVERIFY(t::waitUntil([&] { return !_f->log("GET", "/inventory").isEmpty() && !tab->busy(); }));
        QCOMPARE(_f->log("GET", "/inventory").size(), 1); // once, after the pause
        QCOMPARE(_f->log("GET", "/inventory").first().query.value("search"), QStringLiteral("ro"));
        QVERIFY(!_f->log("GET", "/inventory").first().query.contains("lowStock"));
        QVERIFY(t::click(t::findByName(tab, "stockLowChip")));
        // The log is not cleared between the steps, so the counts run on: 1 for the search, 2 with
        // the chip, 3 after the field is emptied.
        QVERIFY(t::waitUntil([&] { return _f->log("GET", "/inventory").size() == 2 && !tab->busy(); }));
        QCOMPARE(_f->log("GET", "/inventory").last().query.value("lowStock"), QStringLiteral("true"));
        // A search of spaces counts as none, so the parameter is left out and not sent empty.
        field->setText("   ");
        QVERIFY(t::waitUntil([&] { return _f->log("GET", "/inventory").size() == 3 && !tab->busy(); }));
        QVERIFY(!_f->log("GET", "/inventory").last().query.contains("search"));
    }

    // An answer for an older search is dropped: the newer one shows although the older comes last.
    void olderSearchDropped() {
        auto* tab = _f->show<StockTab>([] { return new StockTab; });
        QVERIFY(t::waitUntil([&] { return !tab->busy(); }));
        _f->server().clearLog();
        // Set after the first load has finished, so the delay falls on the search for tulips.
        _f->server().script("GET", "/inventory", delayScript(900, 1));
        tab->setSearch("тюльпан");
        ui::spawn(tab->load(1)); // out at once, answered late
        tab->setSearch("роза");  // and its own load after the pause
        // Both reads must be answered before the rows are checked, since the older answer does its
        // harm only by arriving last.
        QVERIFY(t::waitUntil([&] {
            const auto reads = _f->log("GET", "/inventory");
            return reads.size() == 2 && reads.at(0).status == 200 && reads.at(1).status == 200;
        }, 8000));
        t::settle();
        QVERIFY(!tab->busy());
        QVERIFY(!tab->rows().isEmpty());
        for (const QJsonObject& r : tab->rows())
            QVERIFY(r.value("variant").toObject().value("product").toObject().value("name").toString().contains("Роза"));
    }

    void offlineWithoutCopyShowsNeedOnline() {
        // Both reads are cut off before the list is shown, so its very first load already fails.
        _f->server().script("GET", "/inventory", dropScript());
        _f->server().script("GET", "/inventory/summary", dropScript());
        auto* tab = _f->show<StockTab>([] { return new StockTab; });
        QVERIFY(t::waitUntil([&] { return !tab->busy(); }, 10000));
        QVERIFY(t::findByText(tab, kestrova::tr("need_online")));
    }

private:
    // Opens the sheet on an empty host widget and returns it once it can be found, or null if it
    // does not appear in time. The row defaults to a new _rose() on each call. A caller that
    // passes result can see there whether and how the sheet closed.
    AdjustSheet* _open(AdjustMode mode, std::optional<bool>* result = nullptr, QJsonObject row = _rose()) {
        auto* host = _f->show<QWidget>([] { return new QWidget; });
        // The coroutine gets everything as parameters, which are copied into its frame. Captures
        // would live in the lambda object, a temporary that is gone at the end of this statement,
        // while the coroutine goes on until the sheet closes.
        ui::spawn([](QWidget* h, QJsonObject r, AdjustMode m, std::optional<bool>* out) -> QCoro::Task<> {
            auto sheet = openAdjustSheet(h, r, m);
            const bool saved = co_await std::move(sheet);
            if (out) *out = saved;
        }(host, row, mode, result));
        t::waitUntil([&] { return t::findByName(_f->win.get(), "adjustSheet"); });
        return static_cast<AdjustSheet*>(t::findByName(_f->win.get(), "adjustSheet"));
    }
    // Writes all three fields, so an argument left empty clears its field. To leave the threshold
    // of _rose() as it is, pass "20": an empty text would be sent as 0.
    void _fill(AdjustSheet* sheet, const QString& qty, const QString& threshold, const QString& reason) {
        t::findByName<ui::TextField>(sheet, "adjustQty")->setText(qty);
        t::findByName<ui::TextField>(sheet, "adjustThreshold")->setText(threshold);
        t::findByName<ui::TextField>(sheet, "adjustReason")->setText(reason);
    }

    std::unique_ptr<StockFixture> _f;
};

// The sheet and the list are widgets, so this needs the full application object, unlike the tests
// of the routes.
QTEST_MAIN(TestStockSheet)
#include "tst_stock_sheet.moc"
