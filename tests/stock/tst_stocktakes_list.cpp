// The stocktakes tab against the development server: the list request as the warm-up sends it,
// the phone list's room above and below its rows, the desktop filters and search with the card
// following the selection, the discrepancy column before and after the card's document is fetched
// (once per id), the new-stocktake sheet's body and the page it opens, and the reload that forgets
// the document when that page closes.
#include "StockFixture.h"

#include "shell/kit/Cards.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Settings.h"
#include "shell/kit/Toolbar.h"
#include "stock/stocktakes/StocktakeScreen.h"
#include "stock/stocktakes/StocktakesPc.h"
#include "stock/stocktakes/StocktakesScreen.h"
#include "stock/views/StockList.h"
#include "ui/Async.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Toggles.h"

#include <QLineEdit>
#include <QListView>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

Q_DECLARE_METATYPE(kestrova::StocktakesScreen::Filter)

namespace {

QStringList _ids(const QList<QJsonObject>& rows) {
    QStringList out;
    for (const QJsonObject& r : rows)
        out << r.value("id").toString();
    return out;
}

// A third stocktake, cancelled, by another person at the same location.
void _addCancelled(StockFixture& f) {
    f.server().withData([](dev::DevServer& s) {
        s.collection("org1", "stocktakes")
            .append(QJsonObject{{"id", "st-9"},
                                {"number", 9},
                                {"status", "cancelled"},
                                {"locationId", "loc1"},
                                {"createdBy", QJsonObject{{"name", "Malika Yusupova"}}},
                                {"items", QJsonArray()}});
        return 0;
    });
}

} // namespace

class TestStocktakesList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StockFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
    }
    void cleanup() { _f.reset(); }

    void phoneList() {
        StocktakesScreen* s = _f->show<StocktakesScreen>([] { return new StocktakesScreen; }, 600);
        QVERIFY(t::waitUntil([&] { return !s->loading(); }));
        const auto sent = _f->log("GET", "/stocktakes");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query, (QMap<QString, QString>{{"limit", "50"}, {"locationId", "loc1"}}));
        QCOMPARE(_ids(s->rows()), (QStringList{"st-2", "st-1"}));
        QCOMPARE(stocktakeTitle(s->rows().at(1)), QString("№1 · Плановая"));
        QVERIFY(!s->showsPc());
        QVERIFY(_f->log("GET", "/stocktakes/st-2").isEmpty()); // no card on phones
    }

    // The add button stands in the page's corner from the first entry on, and opens the sheet.
    void phoneAddButtonOnFirstEntry() {
        // Entered from a page already on screen, as the shell's menu opens it.
        _f->show<QWidget>([] { return new QWidget; }, 600);
        QPointer<StocktakesScreen> s;
        ui::spawn(_f->nav->push(new ui::AppRoute([&s] {
            auto* screen = new StocktakesScreen;
            s = screen;
            return screen;
        })));
        QVERIFY(t::waitUntil([&] { return s && s->isVisible(); }));
        QWidget* fab = t::findByName(s, "stocktakesFab");
        QVERIFY(fab);
        QVERIFY(t::waitUntil([&] {
            return fab->isVisible() && fab->parentWidget()->rect().contains(fab->geometry()) &&
                   fab->geometry().bottom() > fab->parentWidget()->height() - 100;
        }));
        QVERIFY(t::click(fab));
        QVERIFY(t::waitUntil([&] {
            QWidget* sheet = t::findByName(_f->win.get(), "newStocktakeSheet");
            return sheet && sheet->isVisible();
        }));
    }

    // 8 pixels of room above the first row and 88 below the last, so that the add button never
    // covers it; a tap on that room opens nothing.
    void phoneListRoom() {
        StocktakesScreen* s = _f->show<StocktakesScreen>([] { return new StocktakesScreen; }, 600);
        QVERIFY(t::waitUntil([&] { return !s->loading() && s->rows().size() == 2; }));
        t::settle();
        auto* list = t::findByName<QListView>(s, "stocktakesList");
        QVERIFY(list);
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect last = list->visualRect(list->model()->index(1, 0));
        QCOMPARE(first.top(), 0);
        QCOMPARE(first.height(), 8 + 64);
        QCOMPARE(last.height(), 64 + 88);
        QVERIFY(t::click(list->viewport(), QPoint(last.center().x(), last.bottom() - 20)));
        t::settle(10);
        QCOMPARE(_f->nav->depth(), 1);
        QVERIFY(t::click(list->viewport(), QPoint(last.center().x(), last.top() + 32)));
        QVERIFY(t::waitUntil([&] { return _f->nav->depth() == 2; }));
    }

    void filterAndSearch_data() {
        QTest::addColumn<StocktakesScreen::Filter>("filter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        using F = StocktakesScreen::Filter;
        QTest::newRow("all") << F::all << "" << QStringList{"st-2", "st-1", "st-9"};
        QTest::newRow("in work") << F::work << "" << QStringList{"st-2"};
        QTest::newRow("done") << F::done << "" << QStringList{"st-1", "st-9"};
        QTest::newRow("creator, any case") << F::all << "  MALIKA " << QStringList{"st-9"};
        QTest::newRow("location") << F::all << "chilonzor" << QStringList{"st-2", "st-1", "st-9"};
        QTest::newRow("number") << F::done << "9" << QStringList{"st-9"};
        QTest::newRow("nothing") << F::all << "yunusobod" << QStringList{};
    }
    void filterAndSearch() {
        QFETCH(StocktakesScreen::Filter, filter);
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        _addCancelled(*_f);
        StocktakesScreen* s = _desktop();
        s->setFilter(filter);
        t::type(s->pcPage()->search()->lineEdit(), query);
        QCOMPARE(_ids(s->listed()), ids);
        const auto cardShown = [&] {
            return s->pcPage()->card() != nullptr && s->pcPage()->card()->isVisible();
        };
        QVERIFY(t::waitUntil([&] { return cardShown() == !ids.isEmpty(); }));
    }

    // A selected draft leaves the card while "done" is shown and comes back with "work".
    void selectionSurvivesFilters() {
        _addCancelled(*_f);
        StocktakesScreen* s = _desktop();
        s->select("st-9");
        s->setFilter(StocktakesScreen::Filter::work);
        QCOMPARE(s->shownRow()->value("id").toString(), QString("st-2"));
        s->setFilter(StocktakesScreen::Filter::all);
        QCOMPARE(s->shownRow()->value("id").toString(), QString("st-9"));
    }

    // "-" for a draft without its document, surplus less shortage for a posted one; the lines
    // that differ once the document is there. The card's document is asked for once.
    void discrepancyColumn() {
        StocktakesScreen* s = _desktop();
        QVERIFY(t::waitUntil([&] { return s->docs().contains("st-2"); }));
        t::settle(10);
        QCOMPARE(_f->log("GET", "/stocktakes/st-2").size(), 1);
        QCOMPARE(s->_diffText(s->rows().at(0)), QString("2"));
        QCOMPARE(s->_diffText(s->rows().at(1)), QString("1")); // 3 above the books, 2 below
        QJsonObject draft = s->rows().at(0);
        draft.insert("id", "st-unfetched");
        QCOMPARE(s->_diffText(draft), QString("-"));
        QJsonObject posted = s->rows().at(1);
        posted.insert("id", "st-unfetched");
        posted.insert("surplusQty", 3);
        posted.insert("shortageQty", 5);
        QCOMPARE(s->_diffText(posted), QString("-2"));
        s->select("st-1");
        QVERIFY(t::waitUntil([&] { return s->docs().contains("st-1"); }));
        s->select("st-2");
        s->select("st-1");
        t::settle(10);
        QCOMPARE(_f->log("GET", "/stocktakes/st-1").size(), 1);
        QCOMPARE(_f->log("GET", "/stocktakes/st-2").size(), 1);
    }

    // The sheet's choices go out as they were chosen; the new stocktake opens, and closing it
    // reloads the list and forgets the card's document.
    void createAndReturn() {
        StocktakesScreen* s = _desktop();
        QVERIFY(t::waitUntil([&] { return s->docs().contains("st-2"); }));
        QVERIFY(t::click(t::findByName(s, "stocktakesCreate")));
        QWidget* sheet = nullptr;
        QVERIFY(t::waitUntil([&] {
            return (sheet = t::findByName(_f->win.get(), "newStocktakeSheet")) && sheet->isVisible();
        }));
        QVERIFY(t::click(t::findByName<SegmentTabs>(sheet, "newStFill")->segment(1)));
        QVERIFY(t::click(t::findByName<SwitchRow>(sheet, "newStBlind")->toggle()));
        QVERIFY(t::click(t::findByName(sheet, "newStCreate")));
        StocktakeScreen* page = nullptr;
        QVERIFY(t::waitUntil([&] {
            return (page = t::findByName<StocktakeScreen>(_f->win.get(), "stocktakeScreen")) &&
                   page->hasDoc();
        }));
        const auto posts = _f->log("POST", "/stocktakes");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().object(),
                 (QJsonObject{{"locationId", "loc1"}, {"fill", "all"}, {"blind", true}}));
        QCOMPARE(page->number(), QString("3"));
        _f->server().clearLog();
        _f->nav->pop();
        QVERIFY(t::waitUntil([&] { return !_f->log("GET", "/stocktakes").isEmpty(); }));
        QVERIFY(t::waitUntil([&] { return s->rows().size() == 3; }));

        // The card opens its stocktake; back from it, the card asks for the document afresh.
        s->select("st-2");
        t::settle(10);
        auto* actions = t::findByName<CardActions>(s, "stocktakeCardActions");
        QVERIFY(actions);
        QVERIFY(t::click(actions->primaryButton()));
        QVERIFY(t::waitUntil([&] { return _f->nav->depth() == 2; }));
        _f->server().clearLog();
        _f->nav->pop();
        QVERIFY(t::waitUntil(
            [&] { return !_f->log("GET", "/stocktakes/st-2").isEmpty() && s->docs().contains("st-2"); }));
    }

private:
    StocktakesScreen* _desktop() {
        StocktakesScreen* s = _f->show<StocktakesScreen>([] { return new StocktakesScreen; }, 1200);
        if (!t::waitUntil([&] { return !s->loading() && s->showsPc(); })) return nullptr;
        return s;
    }

    std::unique_ptr<StockFixture> _f;
};

QTEST_MAIN(TestStocktakesList)
#include "tst_stocktakes_list.moc"
