// The planning tab: the field rules, the urgency order, the work list's search and filters and the
// sales per local day as tables; then against the development server through the screen: typing
// into the lead time, the phone table, the desktop work list (default selection, banner, filters,
// search, colours, reserve), a late movements answer for a left selection, offline from the cache,
// the purchase button with the order it posts, and the server's plan, its refusals and the sale
// movements of the generated history.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnHelpers.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnTable.h"
#include "analytics/tabs/PlanningModel.h"
#include "analytics/tabs/PlanningPc.h"
#include "analytics/tabs/PlanningTab.h"
#include "core/Api.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/PurchaseFormScreen.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "trade/TillData.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <ctime>

namespace kestrova {
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

// 10:00 here is 05:00 UTC, so the local day began at 19:00 UTC on 14 March. The UTC times in the
// tables below are placed around that instant.
const QDateTime _now(QDate(2024, 3, 15), QTime(10, 0)); // Tashkent, UTC+5

// Average sales and reorder point are the same for each row; the values under test are passed as
// QJsonValue so that a row can carry null, a number or text. belowReorder is given and not worked
// out from the stock: Lily has -1 against a point of 8 and still counts as not below.
QJsonObject _item(const char* variantId, const char* name, const char* variant, QJsonValue stock, QJsonValue days,
                  bool below, QJsonValue suggested) {
    return QJsonObject{{"productId", "p101"},       {"variantId", variantId}, {"name", name},
                       {"variantName", variant},    {"stock", stock},        {"avgDailySales", 2},
                       {"daysUntilStockout", days}, {"reorderPoint", 8},     {"suggestedQty", suggested},
                       {"belowReorder", below}};
}

// Four variants in the service's order; the two below their reorder point tie on days.
QJsonObject _plan() {
    // The rows stand out of urgency order on purpose, with Tulip first, so a list that only copied
    // the answer would fail. Stock 0 and -1 make the two out of stock, 12.5 tests a fractional
    // quantity and "abc" one that is no number.
    return QJsonObject{
        {"summary", QJsonObject{{"totalSkus", 4}, {"belowReorder", 2}, {"critical", 1}, {"outOfStock", 2}}},
        {"params", QJsonObject{{"leadTimeDays", 3}, {"leadTimeSource", "history"}}},
        {"items", QJsonArray{_item("v1003", "Tulip", "Red", 30, 20, false, 0),
                             _item("v1001", "Rose", "50 cm", 4, 2, true, 12),
                             _item("v1002", "Rose", "60 cm", 0, 2, true, 12.5),
                             _item("v1004", "Lily", "", -1, QJsonValue(), false, "abc")}}};
}

// The quantity is a QJsonValue because the server's sign and type both matter to the bins: sales
// come as negative numbers, and a text has to be read or ignored.
QJsonObject _move(const QString& at, QJsonValue qty) {
    return QJsonObject{{"createdAt", at}, {"quantity", qty}};
}

// Keeps the order of the list, so a comparison checks the sorting as well as which variants are
// present.
QStringList _ids(const QList<QJsonObject>& items) {
    QStringList out;
    for (const QJsonObject& i : items)
        out << i.value("variantId").toString();
    return out;
}

} // namespace

// The slots before init() call plain functions with _now and need no application. The others get a
// signed-in application from init() and then call openAt() themselves, after scripting the answers
// that the first load should meet.
class TestAnPlanning : public QObject {
    Q_OBJECT
private slots:
    // tzset() makes the C library read TZ again. Without the fixed zone the local days, and with
    // them the bins and the "from" of the movements query, would depend on the machine.
    void initTestCase() {
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
    }

    // ---- pure ----

    void fieldRules_data() {
        // An empty text is valid in both fields and stands for no value. The lead time must be a
        // whole number above 0, while the safety days also take 0 and -2; a fraction or an
        // exponent fails in both, even where it equals a whole number, as 1e1 does.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lead");
        QTest::addColumn<bool>("safety");
        QTest::newRow("empty") << "" << true << true;
        QTest::newRow("7") << "7" << true << true;
        QTest::newRow("blanks around") << " 7 " << true << true;
        QTest::newRow("0") << "0" << false << true;
        QTest::newRow("-2") << "-2" << false << true;
        QTest::newRow("7.5") << "7.5" << false << false;
        QTest::newRow("1e1") << "1e1" << false << false;
        QTest::newRow("letters") << "abc" << false << false;
    }
    void fieldRules() {
        QFETCH(QString, text);
        QFETCH(bool, lead);
        QFETCH(bool, safety);
        QCOMPARE(InventoryPlanningTab::leadTimeValid(text), lead);
        QCOMPARE(InventoryPlanningTab::safetyValid(text), safety);
        // What the field accepts is what the query sends.
        const QJsonObject q = planningQuery(30, "3", text, {});
        // Being valid is not enough to be sent: "" passes the rule but leaves the key out, " 7 "
        // passes and is sent, and "0" fails and is left out.
        QCOMPARE(q.contains("leadTimeDays"), lead && !text.trimmed().isEmpty());
    }

    // Below the reorder point first, then a suggested quantity, then the rest; fewer days first,
    // no sales last; ties keep the service's order.
    void urgencyOrder() {
        // The group decides before the days do: b has one day left but comes after c, which has
        // nine and a quantity to order. Within the first group g has 2, d and e tie at 4 and f has
        // no sales. The texts "3" and "2" count as numbers.
        const QList<QJsonObject> items{
            _item("a", "A", "", 5, QJsonValue(), false, 0), _item("b", "B", "", 5, 1, false, 0),
            _item("c", "C", "", 5, 9, false, "3"),          _item("d", "D", "", 5, 4, true, 0),
            _item("e", "E", "", 5, 4, true, 0),             _item("f", "F", "", 5, QJsonValue(), true, 0),
            _item("g", "G", "", 5, "2", true, 0)};
        QCOMPARE(_ids(planRows(items, {}, "all")), (QStringList{"g", "d", "e", "f", "c", "b", "a"}));
        // The default selection has to agree with the head of the sorted list; both give g here.
        QCOMPARE(mostUrgent(items)->value("variantId").toString(), QString("g"));
        // An empty plan has no most urgent row, so callers must check the result before they use
        // it.
        QVERIFY(!mostUrgent({}));
        // Neither below nor to order: the fewest days, no sales last.
        QCOMPARE(mostUrgent({items.at(0), items.at(1)})->value("variantId").toString(), QString("b"));
        // Equal rows must compare as not less in both directions. A sort needs that from its
        // comparison, and only then can d stay ahead of e as in the input.
        QVERIFY(!urgencyLess(items.at(3), items.at(4)) && !urgencyLess(items.at(4), items.at(3)));
    }

    void searchAndFilters_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("ids");
        // With no search and no filter the two rows below their point lead, tied at 2 days and so
        // in plan order, then Tulip with 20 days and Lily with no sales.
        QTest::newRow("all") << "" << "all" << QStringList{"v1001", "v1002", "v1003", "v1004"};
        QTest::newRow("blanks filter nothing") << "   " << "all" << QStringList{"v1001", "v1002", "v1003", "v1004"};
        // Blanks around the text and letter case do not count, and name and variant are searched
        // together: "Rose" alone would also match the 50 cm one.
        QTest::newRow("name and variant") << " ROSE 60" << "all" << QStringList{"v1002"};
        QTest::newRow("no variant name") << "lily" << "all" << QStringList{"v1004"};
        QTest::newRow("attention") << "" << "attention" << QStringList{"v1001", "v1002"};
        // Needs a suggested quantity above zero: 12 and 12.5 pass, Tulip's 0 does not, and Lily's
        // "abc" counts as none.
        QTest::newRow("order") << "" << "order" << QStringList{"v1001", "v1002"};
        // Out of stock means zero or less, so Lily's -1 is in. Neither row's place depends on the
        // filter, which only removes rows.
        QTest::newRow("out") << "" << "out" << QStringList{"v1002", "v1004"};
        QTest::newRow("search and filter") << "rose" << "out" << QStringList{"v1002"};
        QTest::newRow("nothing") << "tulip" << "out" << QStringList{};
    }
    void searchAndFilters() {
        QFETCH(QString, query);
        QFETCH(QString, filter);
        QFETCH(QStringList, ids);
        // Search and filter must both hold: "rose" with "out" leaves only the 60 cm variant, since
        // the 50 cm one has 4 in stock.
        QCOMPARE(_ids(planRows(asList(_plan().value("items")), query, filter)), ids);
    }

    // Local days in Tashkent (UTC+5): the window starts at 00:00 on 2 March.
    void dailySoldBins_data() {
        // The result has fourteen bins, one for each local day: index 0 is 2 March and index 13 is
        // today, 15 March. The answer may be a bare array or an object with the array under
        // "data".
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QList<double>>("bins");
        // Fourteen zeros with one bin set, so a row also proves that nothing leaked into a
        // neighbouring day.
        const auto only = [](int index, double v) {
            QList<double> b(14, 0.0);
            b[index] = v;
            return b;
        };
        // 19:00:01 UTC on the 14th is 00:00:01 on the 15th in Tashkent. Binning by the UTC date
        // would put this sale in bin 12.
        QTest::newRow("just after midnight today")
            << QJsonValue(QJsonObject{{"data", QJsonArray{_move("2024-03-14T19:00:01.000Z", -2)}}}) << only(13, 2);
        // A millisecond short of local midnight, 23:59:59.999 on the 14th, so it stays in bin 12.
        QTest::newRow("just before midnight is yesterday")
            << QJsonValue(QJsonObject{{"data", QJsonArray{_move("2024-03-14T18:59:59.999Z", -2)}}}) << only(12, 2);
        // Exactly 00:00 on 2 March local time: the start of the window belongs to it.
        QTest::newRow("13 days back is the first day")
            << QJsonValue(QJsonArray{_move("2024-03-01T19:00:00.000Z", 1)}) << only(0, 1);
        // One second before the window. The sale is dropped and not pushed into the first bin,
        // which would inflate 2 March.
        QTest::newRow("14 days back is skipped")
            << QJsonValue(QJsonArray{_move("2024-03-01T18:59:59.000Z", 1)}) << QList<double>(14, 0.0);
        QTest::newRow("a local time without a zone")
            << QJsonValue(QJsonArray{_move("2024-03-15T00:10:00", 1)}) << only(13, 1);
        // 10 March is eight days after 2 March, hence bin 8. Signs are ignored, so "-3" and 2 add
        // up to 5, and "x" adds nothing.
        QTest::newRow("a text quantity, magnitudes added")
            << QJsonValue(QJsonArray{_move("2024-03-10T08:00:00Z", "-3"), _move("2024-03-10T09:00:00Z", 2),
                                     _move("2024-03-10T10:00:00Z", "x")})
            << only(8, 5);
        // A bad row is passed over without spoiling the rest: a time that does not parse, one that
        // is absent, a day after today and an element that is not an object.
        QTest::newRow("unreadable times and the future skipped")
            << QJsonValue(QJsonArray{_move("yesterday", 1), QJsonObject{{"quantity", 4}},
                                     _move("2024-03-16T08:00:00Z", 1), "junk"})
            << QList<double>(14, 0.0);
        // A null answer still gives fourteen zeros, so a chart has its full row of days even when
        // nothing could be read.
        QTest::newRow("no answer") << QJsonValue() << QList<double>(14, 0.0);
    }
    void dailySoldBins() {
        QFETCH(QJsonValue, answer);
        QFETCH(QList<double>, bins);
        // The namespace has to be written out because this slot has the same name and would hide
        // the free function.
        QCOMPARE(kestrova::dailySoldBins(answer, _now), bins);
    }

    void movementsQuery() {
        // "from" is local midnight on 2 March written in UTC, the same edge as the first bin. If
        // the two drifted apart, the first day would be cut short or sales would be fetched only
        // to be dropped.
        QCOMPARE(soldMovementsQuery("v1", _now, "loc1"),
                 QJsonObject({{"variantId", "v1"}, {"type", "sale"}, {"from", "2024-03-01T19:00:00.000Z"},
                              {"limit", 500}, {"locationId", "loc1"}}));
        // Without a location the key is left out altogether, not sent empty.
        QVERIFY(!soldMovementsQuery("v1", _now, {}).contains("locationId"));
    }

    // ---- against the development server ----

    void init() {
        // The names must match the slots exactly. init() runs before each data row as well, so a
        // table left off this list would start the server once per row.
        static const QStringList pure{"fieldRules", "urgencyOrder", "searchAndFilters", "dailySoldBins",
                                      "movementsQuery"};
        if (pure.contains(QString::fromUtf8(QTest::currentTestFunction()))) return;
        // When this fails, Qt Test does not run the test function, so the slots can rely on _app
        // being there.
        QVERIFY(testing::startSignedIn(_app, _plugins, _now));
    }

    // The window goes first, so its widgets are destroyed while the application and server they
    // use still exist. This also runs after the pure slots, where all these pointers are empty.
    void cleanup() {
        _win.reset();
        testing::stopSignedIn(_app, _plugins);
    }

    // Two digits typed within 500 ms: one request with both, and the focus stays in the field; a
    // text that is no whole number is marked and sends no lead time.
    void typingLoadsOnce() {
        openAt(800);
        ui::TextField* lead = _tab->leadField();
        QVERIFY(lead);
        // Opening the tab has already sent requests, so the checks count from here and not from
        // zero.
        const int before = int(_app->server().log("GET", "/analytics/inventory-planning").size());
        lead->lineEdit()->setFocus();
        QTest::keyClicks(lead->lineEdit(), "1");
        QTest::keyClicks(lead->lineEdit(), "4");
        // The keystrokes only start the delay; the request leaves when it runs out, which is how
        // two keys become one load.
        QVERIFY(_tab->reloadPending());
        QVERIFY(t::waitUntil([&] {
            return _app->server().log("GET", "/analytics/inventory-planning").size() == before + 1 && !_tab->loading();
        }));
        // The wait above ends as soon as one request has been answered. Only after settling and
        // counting again is it shown that no second one followed for the first digit.
        t::settle();
        QCOMPARE(_app->server().log("GET", "/analytics/inventory-planning").size(), before + 1);
        QCOMPARE(lastQuery().value("leadTimeDays").toString(), QString("14"));
        QCOMPARE(_tab->leadField(), lead); // the same field, not one built again
        QCOMPARE(QApplication::focusWidget(), lead->lineEdit());
        // The cursor stands after "14". A field built again by the load, or refilled from the
        // answer, would lose it and the next key would land elsewhere.
        QCOMPARE(lead->lineEdit()->cursorPosition(), 2);
        QVERIFY(t::findByText(_tab, "Lead time used: 14 (as you typed it)"));

        // Typed after the "14" already there, which makes 14.5. The error shows at once, and the
        // delayed load still goes out, only without the lead time.
        QTest::keyClicks(lead->lineEdit(), ".5");
        QVERIFY(lead->hasError());
        QVERIFY(t::waitUntil([&] {
            return _app->server().log("GET", "/analytics/inventory-planning").size() == before + 2 && !_tab->loading();
        }));
        QVERIFY(!lastQuery().contains("leadTimeDays"));
        QCOMPARE(lead->text(), QString("14.5")); // kept as typed
        // The safety days are still sent, so one bad field does not hold back the other.
        QCOMPARE(lastQuery().value("safetyDays").toString(), QString("3"));
        QVERIFY(!lastQuery().contains("locationId")); // one point of sale chosen: none sent
    }

    // The phone table over the scripted plan: red rows below the reorder point, the badge, the
    // days left, the switch narrowing the rows without a request.
    void phoneTable() {
        // The script is set before the screen opens, because opening it starts the first load.
        _app->server().script("GET", "/analytics/inventory-planning", testing::answer(200, _plan()));
        openAt(800);
        auto* table = t::findByName<AnTable>(_tab, "anPlanTable");
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 4);
        QVERIFY(t::findByText(table, "Tulip · Red"));
        QVERIFY(t::findByText(table, "Lily"));
        QVERIFY(t::findByText(_tab, "+12.5"));
        QVERIFY(t::findByText(_tab, "No sales"));
        QVERIFY(t::findByText(_tab, "Lead time used: 3 (from past receipts)"));
        // The text alone is not enough to find the cell, as the same figure can stand in another
        // column, so the object name is checked too. Gives null when no days cell has the text.
        const auto daysLabel = [&](const QString& text) -> ui::Label* {
            for (QWidget* w : t::findAllByText(table, text))
                if (w->objectName() == "anPlanDaysCell") return dynamic_cast<ui::Label*>(w);
            return nullptr;
        };
        QVERIFY(daysLabel("2"));
        // Two days left against a lead time of three is marked bad, twenty is plain, and a variant
        // without sales is grey because it has no figure to judge.
        QCOMPARE(daysLabel("2")->color(), analyticsColors().bad);
        QCOMPARE(daysLabel("20")->color(), analyticsColors().ink);
        QCOMPARE(daysLabel("No sales")->color(), analyticsColors().grey);
        const int requests = int(_app->server().log("GET", "/analytics/inventory-planning").size());
        auto* only = t::findByName<ui::Switch>(_tab, "anPlanOnlyBelow");
        QVERIFY(only);
        only->click();
        // The switch builds a new table, and the old one can remain a child until it is deleted.
        // The table is therefore looked up again and a discarded one ignored; the earlier pointer
        // must not be used from here on.
        QVERIFY(t::waitUntil([&] {
            auto* tb = t::findByName<AnTable>(_tab, "anPlanTable");
            return tb && !ui::isDiscarded(tb) && tb->rowCount() == 2;
        }));
        QCOMPARE(_app->server().log("GET", "/analytics/inventory-planning").size(), requests);
        QVERIFY(t::findByText(_tab, "Below reorder point"));
    }

    // A plan without "params": no lead-time note, and the lead time counts as 0 for the colours.
    void planWithoutParams() {
        // Rose has 0 days left and Rose 60 cm has 1. With the lead time taken as 0 only the first
        // is marked bad; under the usual plan's 3 days both would be.
        QJsonObject plan = _plan();
        plan.remove("params");
        plan.insert("items", QJsonArray{_item("v1001", "Rose", "", 0, 0, true, 3), _item("v1002", "Rose", "60 cm", 4, 1, false, 0)});
        _app->server().script("GET", "/analytics/inventory-planning", testing::answer(200, plan));
        openAt(800);
        QVERIFY(t::findByName(_tab, "anPlanTable"));
        QVERIFY(!t::findByName(_tab, "anPlanLeadNote"));
        QList<QColor> colours;
        // Cells of views that are already discarded are skipped, or the list could hold colours
        // from an earlier build.
        for (QWidget* w : _tab->findChildren<QWidget*>("anPlanDaysCell"))
            if (!ui::isDiscarded(w)) colours << dynamic_cast<ui::Label*>(w)->color();
        QCOMPARE(colours, (QList<QColor>{analyticsColors().bad, analyticsColors().ink}));
        // With nothing below the reorder point, the switch empties the table; the figures stay.
        plan.insert("items", QJsonArray{_item("v1002", "Rose", "60 cm", 4, 1, false, 0)});
        _app->server().clearScripts();
        _app->server().script("GET", "/analytics/inventory-planning", testing::answer(200, plan));
        const int loads = _tab->reloads();
        _tab->setLookback(60); // another query, so no answer kept from before serves it
        // The counter is checked along with loading(), which may still be false just after
        // setLookback() and would end the wait before the load has begun.
        QVERIFY(t::waitUntil([&] { return _tab->reloads() > loads && !_tab->loading(); }));
        QCOMPARE(_tab->data().value("plan").toObject().value("items").toArray().size(), 1);
        _tab->setOnlyBelow(true);
        // Tells whether a view of this name is in use. A plain lookup by name could return one
        // that has been replaced and only waits to be deleted.
        const auto live = [&](const char* name) {
            for (QWidget* w : _tab->findChildren<QWidget*>(name))
                if (!ui::isDiscarded(w)) return true;
            return false;
        };
        QVERIFY(t::waitUntil([&] { return live("anPlanEmpty") && !live("anPlanTable"); }));
        QVERIFY(t::findByText(_tab, "Below reorder point"));
    }

    // The desktop work list: the most urgent selected, the banner, the filters and the search
    // (the selection stays), the colours, the reserve, and a reload keeping the selection.
    void desktopWorkList() {
        // The demo's customer orders hold some of v1001 at loc1 and none of the others.
        await(TillData::instance().refresh());
        _app->server().script("GET", "/analytics/inventory-planning", testing::answer(200, _plan()));
        openAt(1300);
        PlanningPc* pc = _tab->planningPc();
        QVERIFY(pc);
        // The views show what the till's data holds when they are built: refreshed, then rebuilt.
        await(TillData::instance().refresh());
        await(_tab->reload());
        t::settle();
        // The amount comes from the demo data, so it is read here and not written as a number; it
        // must be above zero for the reserve line to be tested at all.
        const double held = TillData::instance().reservedOf("v1001");
        QVERIFY(held > 0);
        QCOMPARE(TillData::instance().reservedOf("v1002") + TillData::instance().reservedOf("v1003") +
                     TillData::instance().reservedOf("v1004"),
                 0.0);
        // v1001 and v1002 tie on days, and v1001 wins because it comes first in the plan.
        QCOMPARE(pc->selectedId(), QString("v1001"));
        QVERIFY(t::waitUntil([&] { return !pc->loadingSold() && pc->sold().size() == 14; }));
        QCOMPARE(pc->shownIds(), (QStringList{"v1001", "v1002", "v1003", "v1004"}));
        QCOMPARE(t::textOf(t::findByName(pc, "anPlanBannerText")), QString("Need attention: 2"));
        QCOMPARE(t::textOf(t::findByName(pc, "anPlanReserveLine")),
                 formatQty(held) + " pcs of the stock are held for customer orders");
        QCOMPARE(t::textOf(t::findByName(pc, "anPlanSuggestedValue")), QString("12 pcs"));
        QCOMPARE(t::textOf(t::findByName(pc, "anPlanFactLead")->findChild<QWidget*>("anPlanFactValue")),
                 QString("3 d"));

        // Colours of the rows.
        const QColor red(0xF0, 0x44, 0x38);
        QList<QColor> stock, days;
        for (auto* row : pc->findChildren<TableRowTile*>("anPlanRow")) {
            stock << dynamic_cast<ui::Label*>(row->findChild<QWidget*>("anPlanStock"))->color();
            days << dynamic_cast<ui::Label*>(row->findChild<QWidget*>("anPlanDays"))->color();
        }
        const QColor ink = analyticsColors().ink;
        // The stock is red only at zero or below: Rose 50 cm is under its reorder point but has 4,
        // so it stays plain.
        QCOMPARE(stock, (QList<QColor>{ink, red, ink, red}));
        // Both roses have 2 days against a lead time of 3. Lily, without sales, is plain here,
        // unlike the grey of the phone table.
        QCOMPARE(days, (QList<QColor>{red, red, ink, ink}));
        QVERIFY(t::findByText(pc, "No sales"));
        QStringList reserves;
        for (QWidget* w : pc->findChildren<QWidget*>("anPlanReserve"))
            reserves << t::textOf(w);
        QCOMPARE(reserves, (QStringList{formatQty(held), "0", "0", "0"}));

        // Filters and search narrow the list; the selection and its card stay.
        pc->setFilter("out");
        // The selected v1001 has 4 in stock and drops out of this list, yet the card must go on
        // showing it.
        QCOMPARE(pc->shownIds(), (QStringList{"v1002", "v1004"}));
        QCOMPARE(pc->dropdown()->label(), QString("Out of stock"));
        QVERIFY(t::findByName(pc, "anPlanCard"));
        QCOMPARE(pc->selectedId(), QString("v1001"));
        pc->setFilter("order");
        QCOMPARE(pc->shownIds(), (QStringList{"v1001", "v1002"}));
        pc->setFilter("attention");
        QCOMPARE(pc->shownIds(), (QStringList{"v1001", "v1002"}));
        // Typed while "attention" is on. Tulip is not below its reorder point, so nothing is left,
        // and the card still stays.
        t::type(pc->search()->lineEdit(), "tulip");
        QVERIFY(t::findByName(pc, "anPlanEmpty"));
        QVERIFY(t::findByName(pc, "anPlanCard"));
        // The search text outlives the change of filter, so the wider list comes down to Tulip and
        // not to all four.
        pc->setFilter("all");
        QCOMPARE(pc->shownIds(), (QStringList{"v1003"}));

        // A reload still holding the selection asks no movements again.
        const qsizetype moves = _app->server().log("GET", "/inventory/movements").size();
        await(_tab->reload());
        t::settle();
        // The view is kept and given the new data, and so the search text, filter and selection
        // survive a reload.
        QCOMPARE(_tab->planningPc(), pc);
        QCOMPARE(pc->selectedId(), QString("v1001"));
        QCOMPARE(_app->server().log("GET", "/inventory/movements").size(), moves);
        QCOMPARE(pc->search()->text(), QString("tulip"));
    }

    // In the desktop row of inputs the point-of-sale drop-down of a shop with two is drawn whole,
    // as high as the fields beside it, nothing of it cut off by the boxes that hold it.
    void desktopLocationPickerWhole() {
        openAt(1280);
        auto* field = t::findByName<ui::DropdownField>(_tab, "anLocationField");
        QVERIFY(field);
        QVERIFY(t::waitUntil([&] { return field->isVisible(); }));
        // A squeezed field would be lower than the height it asks for, even if no parent cut it
        // off.
        QCOMPARE(field->height(), field->sizeHint().height());
        QCOMPARE(field->height(), _tab->leadField()->height());
        QWidget* inputs = t::findByName(_tab, "anPlanInputs");
        QVERIFY(inputs && inputs->isAncestorOf(field));
        // Goes up from the field's parent to the row of inputs, that row included, and checks the
        // field's rectangle in the coordinates of each. Every box on the way clips its children,
        // so checking the outermost alone would miss a cut further in.
        for (QWidget* p = field->parentWidget(); p != inputs->parentWidget(); p = p->parentWidget())
            QVERIFY2(p->rect().contains(QRect(field->mapTo(p, QPoint()), field->size())),
                     qPrintable(p->objectName()));
    }

    // A long plan builds its rows a page at a time as the page scrolls; a search starts over.
    void longListByPages() {
        QJsonObject plan = _plan();
        QJsonArray items;
        // The days grow with i, so the urgency order is the order of creation. The texts made by
        // qPrintable live until the end of the statement, long enough for _item to copy them into
        // the object.
        for (int i = 0; i < 150; ++i)
            items.append(_item(qPrintable(QStringLiteral("v%1").arg(2000 + i)), qPrintable(QStringLiteral("Item %1").arg(i)),
                               "", 5 + i, i, false, 0));
        plan.insert("items", items);
        _app->server().script("GET", "/analytics/inventory-planning", testing::answer(200, plan));
        openAt(1300);
        PlanningPc* pc = _tab->planningPc();
        QVERIFY(pc);
        // The list knows all 150 rows from the start; only their widgets are built bit by bit.
        QCOMPARE(pc->shownIds().size(), 150);
        t::settle();
        QVERIFY(pc->builtRows() < 150);
        QCOMPARE(pc->builtRows() % PlanningPc::rowsPerPage, 0);
        QScrollBar* bar = _tab->scroll()->verticalScrollBar();
        // The bar is moved on each try, not once: a new page makes the content longer, so the old
        // maximum is no longer the end.
        QVERIFY(t::waitUntil([&] {
            bar->setValue(bar->maximum());
            return pc->builtRows() == 150;
        }));
        // Counts the widgets themselves, which shows that no page was built twice.
        QCOMPARE(pc->findChildren<TableRowTile*>("anPlanRow").size(), 150);
        t::type(pc->search()->lineEdit(), "item 1");
        QCOMPARE(pc->shownIds().size(), 61); // 1, 10-19, 100-149
        QVERIFY(pc->builtRows() <= 61);
    }

    // The default selection's movements answer late; the user picks another row meanwhile: the late
    // answer is dropped.
    void lateMovementsDropped() {
        _app->server().script("GET", "/analytics/inventory-planning", testing::answer(200, _plan()));
        // Five sales of 7 today would make 35 in the last bin, a figure meant to stand out if the
        // late answer were ever shown.
        QJsonArray many;
        for (int i = 0; i < 5; ++i)
            many.append(_move("2024-03-15T04:00:00Z", -7));
        // Held back for 5000 ms and used for one request only, so the movements of the next
        // selection get the server's own answer without delay.
        _app->server().script("GET", "/inventory/movements",
                              testing::answer(200, QJsonObject{{"data", many}}, 5000, 1));
        openAt(1300);
        PlanningPc* pc = _tab->planningPc();
        QVERIFY(pc);
        QCOMPARE(pc->selectedId(), QString("v1001"));
        QVERIFY(pc->loadingSold());
        QVERIFY(t::findByName(pc, "anPlanSpinner"));
        // The slow answer is the first selection's: its request has reached the server (and taken
        // the script) before the second one leaves.
        const auto firstArrived = [&] {
            for (const auto& r : _app->server().log("GET", "/inventory/movements"))
                if (r.query.value("variantId") == "v1001") return true;
            return false;
        };
        QVERIFY(t::waitUntil(firstArrived));
        QList<TableRowTile*> rows = pc->findChildren<TableRowTile*>("anPlanRow");
        QVERIFY(t::click(rows.at(2))); // Tulip
        QCOMPARE(pc->selectedId(), QString("v1003"));
        // Asks for the same movements directly, so the expected bins come from the server's data
        // and the chart is compared with what v1003 really sold.
        const QJsonValue direct = await(Api::instance().get(
            "/inventory/movements", soldMovementsQuery("v1003", Clock::now(), "loc1"), false));
        const QList<double> expected = kestrova::dailySoldBins(direct, Clock::now());
        QVERIFY(t::waitUntil([&] { return !pc->loadingSold(); }));
        QCOMPARE(pc->sold(), expected);
        // The late answer for the first selection: once the server has sent it and the client has
        // taken it in, the chart still shows the current selection's days.
        QVERIFY(t::waitUntil([&] {
            // The log holds a request before it is answered, so the status is checked too: 200
            // here means that the delayed answer has been sent.
            for (const auto& r : _app->server().log("GET", "/inventory/movements"))
                if (r.query.value("variantId") == "v1001" && r.status == 200) return true;
            return false;
        }));
        t::settle(10);
        QCOMPARE(pc->sold(), expected);
        QCOMPARE(pc->selectedId(), QString("v1003"));
        auto* chart = t::findByName<AnChart>(pc, "anPlanChart");
        QVERIFY(chart);
        // The fourteen labels follow the bins, from 2 March to today.
        QCOMPARE(chart->chart().labels.first(), QString("02.03"));
        QCOMPARE(chart->chart().labels.last(), QString("15.03"));
    }

    // Offline: the plan from the cache; a variant whose movements were never read shows a flat line.
    void offlineFromTheCache() {
        openAt(1300);
        PlanningPc* pc = _tab->planningPc();
        QVERIFY(pc);
        // The server may stop only once the first selection has its movements; otherwise that load
        // would be cut off midway.
        QVERIFY(t::waitUntil([&] { return !pc->loadingSold(); }));
        const QStringList shown = pc->shownIds();
        // The last row must be another one than the selected first, or select() would not meet a
        // variant without cached movements.
        QVERIFY(shown.size() > 2);
        _app->server().stop();
        await(_tab->reload());
        QVERIFY(_tab->data().contains("plan"));
        QCOMPARE(_tab->planningPc(), pc);
        QCOMPARE(pc->shownIds(), shown);
        await(pc->select(shown.last()));
        // A failed read gives a flat line of zeros, and the chart stays in place with no error
        // instead of it.
        QCOMPARE(pc->sold(), QList<double>(14, 0.0));
        QVERIFY(t::findByName(pc, "anPlanChart"));
    }

    // The first load failed on a desktop window: the inputs stay above the error, and changing
    // one of them brings the plan.
    void desktopInputsStayWithoutData() {
        // Refuses one request only, so the load started by the chip further down gets a real plan.
        _app->server().script("GET", "/analytics/inventory-planning",
                              testing::answer(500, QJsonObject{{"message", "Down"}}, 0, 1));
        // Opened by hand because openAt() waits for data, which this first load does not bring.
        _win = std::make_unique<t::TestWindow>(1300, 900);
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            _screen->setIndex(2);
            return _screen.data();
        }));
        _win->setContent(_nav);
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible() && _screen->tab(2); }));
        _tab = dynamic_cast<InventoryPlanningTab*>(_screen->tab(2));
        QVERIFY(_tab);
        QVERIFY(t::waitUntil([&] { return !_tab->loading(); }));
        t::settle();
        QVERIFY(_tab->data().isEmpty());
        QVERIFY(!_tab->planningPc());
        QWidget* inputs = t::findByName(_tab, "anPlanInputs");
        QVERIFY(inputs && inputs->isVisible());
        QVERIFY(_tab->leadField() && _tab->leadField()->isVisible());
        QVERIFY(_tab->safetyField() && _tab->safetyField()->isVisible());
        QVERIFY(t::findByText(_tab, "Down", false));
        // Qualified because inside a QObject class a plain tr would be QObject's own. The chip is
        // looked for within the inputs, so the same words elsewhere on the page cannot match.
        QWidget* chip = t::findByText(inputs, kestrova::tr("an_p_60d"));
        QVERIFY(chip && chip->isVisible());
        QVERIFY(t::click(chip));
        QVERIFY(t::waitUntil([&] { return !_tab->loading() && !_tab->data().isEmpty(); }));
        t::settle();
        QCOMPARE(lastQuery().value("lookbackDays").toString(), QString("60"));
        QVERIFY(_tab->planningPc() && _tab->planningPc()->isVisible());
        QVERIFY(_tab->leadField() && _tab->leadField()->isVisible());
        // Once there is a plan the inputs sit inside the work list, so the field is asked for
        // again through leadField() and not kept from before.
        QVERIFY(_tab->planningPc()->isAncestorOf(_tab->leadField()));
    }

    // The card's button opens the purchase form with the variant and its suggested quantity; the
    // order it saves carries them.
    void purchaseFromTheCard() {
        _app->server().script("GET", "/analytics/inventory-planning", testing::answer(200, _plan()));
        openAt(1300);
        PlanningPc* pc = _tab->planningPc();
        QVERIFY(pc);
        QVERIFY(t::waitUntil([&] { return !pc->loadingSold(); }));
        QWidget* button = t::findByName(pc, "anPlanPurchase");
        QVERIFY(button);
        // The card can lie below the visible part of the page, and a click needs the button in
        // view.
        _tab->scroll()->ensureWidgetVisible(button);
        t::settle();
        QVERIFY(t::click(button));
        PurchaseFormScreen* form = nullptr;
        QVERIFY(t::waitUntil([&] {
            // Goes through all widgets with dynamic_cast, which finds the form whether or not its
            // class has a meta-object of its own.
            for (QWidget* w : _win->findChildren<QWidget*>())
                if ((form = dynamic_cast<PurchaseFormScreen*>(w))) return true;
            return false;
        }));
        QVERIFY(t::waitUntil([&] { return form->isVisible() && t::findByName(form, "poLine0Qty"); }));
        QCOMPARE(form->draft().lines.size(), 1);
        auto* cost = t::findByName<ui::TextField>(form, "poLine0Cost");
        QVERIFY(cost);
        // A cost is typed only when the form did not bring one, so the test does not depend on
        // what the demo data holds for the variant.
        if (cost->text().trimmed().isEmpty()) t::type(cost->lineEdit(), "1000");
        QVERIFY(t::click(t::findByName(form, "poSaveDraft")));
        QVERIFY(t::waitUntil([&] { return !_app->server().log("POST", "/purchase-orders").isEmpty(); }));
        const QJsonObject body =
            QJsonDocument::fromJson(_app->server().log("POST", "/purchase-orders").first().body).object();
        const QJsonArray items = body.value("items").toArray();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().toObject().value("variantId").toString(), QString("v1001"));
        // The 12 suggested for v1001 in the scripted plan has passed through the card and the form
        // unchanged.
        QCOMPARE(items.first().toObject().value("quantityOrdered").toDouble(), 12.0);
        // No supplier was picked, so the key is absent and not sent empty.
        QVERIFY(!body.contains("supplierId"));
    }

    // The server's plan: the default lead time, one from past receipts, one typed; the refusals.
    void devServerPlan() {
        const auto plan = [](QJsonObject q) { return await(Api::instance().get("/analytics/inventory-planning", q, false)).toObject(); };
        QJsonObject p = plan({{"lookbackDays", 30}, {"safetyDays", 3}});
        QCOMPARE(p.value("params").toObject(), QJsonObject({{"leadTimeDays", 7}, {"leadTimeSource", "default"}}));
        const QJsonArray items = p.value("items").toArray();
        QVERIFY(!items.isEmpty());
        int below = 0;
        for (const QJsonValue& v : items) {
            const QJsonObject i = v.toObject();
            const double avg = i.value("avgDailySales").toDouble();
            // The 10 is the default lead time of 7 plus the 3 safety days asked for. The point is
            // rounded up: average sales of 1.25 a day would give 12.5 and so 13.
            QCOMPARE(i.value("reorderPoint").toDouble(), std::ceil(avg * 10));
            below += i.value("belowReorder").toBool() ? 1 : 0;
            // Without sales there is no rate to divide the stock by, so the days are null and not
            // zero, which would read as sold out today.
            if (avg == 0) QVERIFY(i.value("daysUntilStockout").isNull());
        }
        // The summary must agree with the rows it sums up, since the screen shows both.
        QCOMPARE(p.value("summary").toObject().value("belowReorder").toInt(), below);
        QCOMPARE(plan({{"lookbackDays", 60}, {"leadTimeDays", 5}}).value("params").toObject(),
                 QJsonObject({{"leadTimeDays", 5}, {"leadTimeSource", "manual"}}));

        const QString org = Session::instance().orgId();
        _app->server().withData([org](dev::DevServer& s) {
            // From 06:00 on 1 February to 18:00 on the 5th is four and a half days, which the plan
            // below gives as 5 whole days.
            s.collection(org, "purchase_orders")
                .append(QJsonObject{{"id", "po-t1"}, {"status", "received"}, {"locationId", "loc1"},
                                    {"createdAt", "2024-02-01T06:00:00.000Z"}, {"receivedAt", "2024-02-05T18:00:00.000Z"}});
            return 0;
        });
        QCOMPARE(plan({{"lookbackDays", 90}}).value("params").toObject(),
                 QJsonObject({{"leadTimeDays", 5}, {"leadTimeSource", "history"}}));

        // A look-back of 45 days, a lead time of 0, a fraction and a negative number are each
        // refused. The last two are sent as text, as a typed value would be.
        for (const QJsonObject& bad : {QJsonObject{{"lookbackDays", 45}}, QJsonObject{{"lookbackDays", 30}, {"leadTimeDays", 0}},
                                       QJsonObject{{"lookbackDays", 30}, {"leadTimeDays", "7.5"}},
                                       QJsonObject{{"lookbackDays", 30}, {"leadTimeDays", "-2"}}}) {
            try {
                await(Api::instance().get("/analytics/inventory-planning", bad, false));
                QFAIL("no refusal");
            } catch (const ApiException& e) {
                // A refusal must arrive as status 400 with a message, so there is something to
                // show to the user.
                QCOMPARE(e.status(), 400);
                QVERIFY(!e.message().isEmpty());
            }
        }
    }

    // The generated sales as sale movements from an instant on, for one variant and location.
    void devServerSaleMovements() {
        // The same start of window as the chart uses, local midnight thirteen days ago, turned
        // into UTC for the query.
        const QDateTime from = soldWindowStart(Clock::now());
        const QJsonObject all = await(Api::instance().get("/inventory/movements",
                                                          {{"type", "sale"}, {"from", from.toUTC().toString(Qt::ISODateWithMs)}},
                                                          false)).toObject();
        const QJsonArray moves = all.value("data").toArray();
        QVERIFY(!moves.isEmpty());
        // Taken from the movements just read and not fixed in the test, so it is a variant that
        // has sales in the window.
        const QString variant = moves.first().toObject().value("variantId").toString();
        const QJsonObject one = await(Api::instance().get("/inventory/movements", soldMovementsQuery(variant, Clock::now(), "loc1"),
                                                          false)).toObject();
        for (const QJsonValue& v : one.value("data").toArray()) {
            const QJsonObject m = v.toObject();
            QCOMPARE(m.value("variantId").toString(), variant);
            QCOMPARE(m.value("locationId").toString(), QString("loc1"));
            QCOMPARE(m.value("type").toString(), QString("sale"));
            // Sales leave the stock and so are negative, which is why the bins add magnitudes.
            QVERIFY(m.value("quantity").toDouble() < 0);
            QVERIFY(QDateTime::fromString(m.value("createdAt").toString(), Qt::ISODateWithMs) >= from);
        }
        QVERIFY(one.value("data").toArray().size() <= 500);
        // Without an instant the stored movements alone.
        const QJsonObject stored = await(Api::instance().get("/inventory/movements", {{"type", "sale"}}, false)).toObject();
        // The "gs-" ids belong to the generated sales. They may appear only when a start is given,
        // so a plain list of movements is not flooded with them.
        for (const QJsonValue& v : stored.value("data").toArray())
            QVERIFY(!v.toObject().value("id").toString().startsWith("gs-"));
    }

private:
    // Widths of 1280 and 1300 give the desktop work list and 800 the phone table. Scripts for the
    // first load must be set before the call, as it returns only once that load has ended with
    // data.
    void openAt(int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            _screen->setIndex(2);
            return _screen.data();
        }));
        _win->setContent(_nav);
        // The route builds the screen when the navigator needs it, so _screen is empty at first
        // and the tab can come later still; both are waited for before the cast.
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible() && _screen->tab(2); }));
        _tab = dynamic_cast<InventoryPlanningTab*>(_screen->tab(2));
        QVERIFY(_tab);
        QVERIFY(t::waitUntil([&] { return !_tab->loading() && !_tab->data().isEmpty(); }));
        t::settle();
    }

    // Values come back as the text of the query string, so tests compare with "14" and not with
    // 14.
    QJsonObject lastQuery() const { return testing::lastQuery(_app->server(), "/analytics/inventory-planning"); }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    // Becomes null by itself when the window deletes the screen. The plain pointers beside it do
    // not, so _nav and _tab may be used only between opening a window and cleanup().
    QPointer<AnalyticsScreen> _screen;
    InventoryPlanningTab* _tab = nullptr;
};

} // namespace kestrova

// The class is declared in this source file, so the moc output has to be included after it for the
// signals and slots to link.
QTEST_MAIN(kestrova::TestAnPlanning)
#include "tst_an_planning.moc"
