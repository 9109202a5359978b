// The till's showcase of bouquet listings: order, search, which listings can be chosen, and the
// listing it closes with.
#include "TestSupport.h"

#include "core/Async.h"
#include "core/Disk.h"
#include "core/Language.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "till/bouquet/BouquetPicker.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// The counts cover the shapes a listing may bring: a number, a number as text, null, zero and a
// negative. The recipe of b5 names another listing's title, to show that the search does not look
// there.
const QByteArray _listings = R"([
    {"id": "b1", "name": "Нежность", "price": 250000, "availableCount": 0},
    {"id": "b2", "name": "Солнечный", "price": 180000, "availableCount": "3"},
    {"id": "b3", "name": "Классика", "price": 520000, "availableCount": 5},
    {"id": "b4", "name": "Весенний", "price": 300000, "availableCount": null},
    {"id": "b5", "name": "Осенний", "price": 310000, "availableCount": -1, "recipe": [{"productName": "Солнечный"}]}
])";

QStringList _ids(const QList<QJsonObject>& rows) {
    QStringList out;
    for (const QJsonObject& r : rows) out << r.value("id").toString();
    return out;
}

} // namespace

// These tests check the ordering function on its own, the picker widget without a window, and the
// whole dialog inside a navigator.
class TestBouquetPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::testing::init();
        setLanguage("en");
    }
    void init() { QVERIFY(_dir.isValid()); }
    // The store and the disk directory are process-wide, so both are reset after each data row and
    // not only after each test.
    void cleanup() {
        Store::resetForTests();
        Disk::setDirForTests({});
    }

    void order_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // b2 and b3 have a count above 0 and lead in store order. The others, at 0, null and -1,
        // follow in store order too.
        QTest::newRow("available first, each part in store order") << "" << QStringList{"b2", "b3", "b1", "b4", "b5"};
        // The query is trimmed and compared without regard to letter case, in Cyrillic as well.
        QTest::newRow("name in other letter case") << "  сОЛН " << QStringList{"b2"};
        QTest::newRow("by name only, not price") << "250000" << QStringList{};
        QTest::newRow("by name only, not recipe") << "солнечный" << QStringList{"b2"};
        QTest::newRow("a shared part of names") << "енний" << QStringList{"b4", "b5"};
    }
    void order() {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        _load(false);
        QCOMPARE(_ids(showcaseListings(query)), ids);
    }

    // By stock alone b2 and b3 could be sold, but b3 is in the cart, which leaves b2. With
    // negative stock allowed the count no longer matters, and only b3 stays out.
    void whichCanBeChosen_data() {
        QTest::addColumn<bool>("allowNegative");
        QTest::addColumn<QStringList>("selectable");
        QTest::newRow("stock only") << false << QStringList{"b2"};
        QTest::newRow("below zero allowed") << true << QStringList{"b2", "b1", "b4", "b5"};
    }
    void whichCanBeChosen() {
        QFETCH(bool, allowNegative);
        QFETCH(QStringList, selectable);
        _load(allowNegative);
        BouquetPicker picker({"b3"}); // b3 is in the cart already, though the stock can make 5
        QStringList enabled;
        // Tiles are visited in the order shown, so `enabled` is also in that order: b2, b1, b4,
        // b5.
        for (const QJsonObject& l : picker.shown()) {
            auto* tile = ui::testing::findByName(&picker, "bouquetTile:" + l.value("id").toString());
            QVERIFY(tile);
            if (tile->isEnabled()) enabled << l.value("id").toString();
        }
        QCOMPARE(enabled, selectable);
    }

    void tapClosesWithTheListing() {
        _load(false);
        ui::testing::TestWindow win(1200, 800);
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        win.setContent(nav);
        win.show();
        ui::testing::settle();
        // The outer optional says whether the picker has closed, the inner one whether a listing
        // was chosen. Both levels are needed to tell "still open" from "closed without a choice".
        auto result = std::make_shared<std::optional<std::optional<QJsonObject>>>();
        // The task and the result pointer are passed as parameters rather than captured:
        // parameters live in the coroutine's frame, while the lambda object is gone after this
        // statement.
        spawn([](QCoro::Task<std::optional<QJsonObject>> t, auto r) -> QCoro::Task<> { *r = co_await std::move(t); }(
            showBouquetPicker(nav->top()->content(), {"b3"}), result));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(&win, "bouquetPicker") != nullptr; }));
        auto* picker = ui::testing::findByName(&win, "bouquetPicker");
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(picker, "bouquetTile:b2")->isVisible(); }));
        // Dimmed tiles do not react.
        QVERIFY(!ui::testing::click(ui::testing::findByName(picker, "bouquetTile:b3")));
        // b3 is barred by the cart and b1 by its count of 0, so both reasons for dimming are tried
        // before the result is checked to be still unset.
        QVERIFY(!ui::testing::click(ui::testing::findByName(picker, "bouquetTile:b1")));
        ui::testing::settle();
        QVERIFY(!result->has_value());
        QVERIFY(ui::testing::click(ui::testing::findByName(picker, "bouquetTile:b2")));
        QVERIFY(ui::testing::waitUntil([&] { return result->has_value(); }));
        QVERIFY(result->value().has_value());
        QCOMPARE(result->value()->value("id").toString(), QStringLiteral("b2"));
        QCOMPARE(result->value()->value("price").toInt(), 180000);
    }

    // An empty list has two texts: one when the query matches nothing, another when there are no
    // listings at all. Clearing the query brings all five back.
    void emptyTexts() {
        _load(false);
        BouquetPicker picker({});
        picker.setQuery("nothing like it");
        auto* empty = static_cast<ui::Label*>(ui::testing::findByName(&picker, "bouquetEmpty"));
        QCOMPARE(empty->text(), kestrova::tr("not_found"));
        picker.setQuery("");
        QCOMPARE(picker.shown().size(), 5);

        // The store still holds the five listings, so it is reset before the empty catalog is
        // loaded.
        Store::resetForTests();
        _load(false, QByteArray("[]"));
        BouquetPicker none({});
        QCOMPARE(static_cast<ui::Label*>(ui::testing::findByName(&none, "bouquetEmpty"))->text(),
                 kestrova::tr("no_bouquets"));
    }

private:
    // Feeds the store through its saved catalog: the directory is set first, the file written
    // next, and only then is the store started, as it reads what is on disk. Each call overwrites
    // the catalog of the one before.
    void _load(bool allowNegative, const QByteArray& listings = _listings) {
        Disk::setDirForTests(_dir.path());
        Disk::writeNow("catalog", QJsonObject{{"bouquets", QJsonDocument::fromJson(listings).array()},
                                              {"orgSettings", QJsonObject{{"posAllowNegativeStock", allowNegative}}}});
        await(Store::instance().start());
        Store::instance().stop();
    }

    // One directory serves the whole run and is deleted with the test object.
    QTemporaryDir _dir;
};

QTEST_MAIN(TestBouquetPicker)
#include "tst_bouquetpicker.moc"
