// The desktop bouquet cards as the tab builds them: a listing's languages (blank names count as
// missing, with a tooltip naming the language), its badge, its switch (off without the key, a
// click on it asking for true, a click elsewhere opening the card), its photo count and its
// can-make pill; a ready bouquet's two chips and "+n", its own picture only, a component quantity
// given as text, the cost of no components; and the search and paging rules the tab reads.

#include "bouquets/tab/BouquetCards.h"
#include "bouquets/tab/BouquetCells.h"
#include "bouquets/tab/BouquetRows.h"
#include "core/Format.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "ui/Testing.h"
#include "ui/controls/Toggles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QtTest>

using namespace kestrova;
namespace t = kestrova::ui::testing;

namespace {

// Text that does not parse gives a null document, whose object() is empty. A typo in a listing
// below therefore shows up as a card without fields, not as a parse error.
QJsonObject _json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// Most cases come in pairs: QtTest runs the slot once for each row of its _data twin, and QFETCH
// reads that row's columns by name. The cards are plain values built from JSON and asked for texts
// and rectangles. A view is needed only for the switch case, and painting only for the picture
// case.
class TestBouquetCards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    // The first row covers both kinds of missing name at once: uz is there but holds spaces, en
    // has no key. Both must leave their chip unfilled.
    void languageChipsCountOnlyNamesThatAreNotBlank_data() {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QStringList>("filled");
        QTest::newRow("ru only, uz blank") << R"({"names": {"ru": "Весна", "uz": "   "}})" << QStringList{"RU"};
        QTest::newRow("no names") << R"({})" << QStringList{};
        QTest::newRow("all three") << R"({"names": {"ru": "a", "uz": "b", "en": "c"}})"
                                   << QStringList{"RU", "UZ", "EN"};
    }
    void languageChipsCountOnlyNamesThatAreNotBlank() {
        QFETCH(QString, listing);
        QFETCH(QStringList, filled);
        ListingCard card(_json(listing.toUtf8().constData()));
        QCOMPARE(card.languages().size(), 3);
        const QRectF box(0, 0, 420, ListingCard::height);
        // Rectangles are computed for the box they are given, so languageRects and toolTipAt must
        // get the same box for a chip's centre to hit that chip.
        const QList<QRectF> chips = card.languageRects(box);
        QCOMPARE(chips.size(), 3);
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            const CardLanguage& chip = card.languages()[i];
            order << chip.code;
            QCOMPARE(chip.filled, filled.contains(chip.code));
            // For the first row this gives an empty tip for RU and the "missing" text with UZ and
            // EN filled in for the other two.
            const QString tip = chip.filled ? QString() : kestrova::tr("bq3_lang_missing").replace("{lang}", chip.code);
            QCOMPARE(chip.toolTip(), tip);
            // The tooltip is the one shown over the chip.
            QCOMPARE(card.toolTipAt(box, chips[i].center()), tip);
        }
        // QJsonObject hands out its keys sorted, en before ru before uz, so this order has to come
        // from the card and not from the listing.
        QCOMPARE(order, (QStringList{"RU", "UZ", "EN"}));
    }

    // An absent key, an empty text and a JSON null must come out alike: no badge text and an empty
    // rectangle, so that nothing is drawn or laid out for it.
    void theBadgeShowsOnlyWhenGiven_data() {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << R"({})" << false;
        QTest::newRow("empty") << R"({"badge": ""})" << false;
        QTest::newRow("null") << R"({"badge": null})" << false;
        QTest::newRow("new") << R"({"badge": "new"})" << true;
    }
    void theBadgeShowsOnlyWhenGiven() {
        QFETCH(QString, listing);
        QFETCH(bool, shown);
        ListingCard card(_json(listing.toUtf8().constData()));
        QCOMPARE(!card.badgeText().isEmpty(), shown);
        QCOMPARE(!card.badgeRect(QRectF(0, 0, 420, ListingCard::height)).isEmpty(), shown);
        if (shown) QCOMPARE(card.badgeText(), kestrova::tr("fl_badge_new"));
    }

    // The listing holds a name and nothing else. A click travels from the viewport through the
    // view's tap handler, which gets the cell's index and the point inside the cell, and ends
    // either in `asked` or in `taps`.
    void aListingWithoutTheKeyIsUnpublishedAndItsSwitchAsksForTrue() {
        QList<bool> asked;
        int taps = 0;
        t::TestWindow win(420, 260);
        // One column and a fixed row height whatever the width, so the place of the single cell
        // depends on neither.
        auto* view = new BouquetGridView({[](int) { return 1; }, [](int) { return ListingCard::height; }});
        auto* model = new ListingCardsModel([](const QJsonObject& row) { return ListingCard(row); }, view);
        model->setRows({_json(R"({"name": "Весна"})")});
        view->setModel(model);
        view->setItemDelegate(new BouquetCellDelegate<ListingCard>(view));
        // As the tab does: the switch asks for the other state, anywhere else opens the card.
        view->setOnTap([&](const QModelIndex& i, QPointF at) {
            const ListingCard& card = model->cell(i.row());
            // The point is measured from the cell's own corner, so the switch is laid out in a box
            // at the origin. The click below is in viewport coordinates and therefore uses
            // visualRect with its position.
            if (card.switchRect(QRectF(QPointF(), QSizeF(view->visualRect(i).size()))).contains(at))
                asked << !card.published();
            else
                ++taps;
        });
        win.setContent(view);
        win.show();
        t::settle();
        // The handler records the wish without touching the rows, so this reference stays good
        // through both clicks.
        const ListingCard& card = model->cell(0);
        QVERIFY(!card.published());
        QCOMPARE(card.publishedText(), kestrova::tr("bq3_unpublished"));
        // The small switch: ui::Switch's target at 0.85.
        const QRectF sw = card.switchRect(QRectF(view->visualRect(model->index(0))));
        ui::Switch full;
        full.setScale(ListingCard::switchScale);
        // The size check below uses the constant on both sides and would pass for another value,
        // so the value itself is pinned here.
        QCOMPARE(ListingCard::switchScale, 0.85);
        QCOMPARE(sw.size().toSize(), full.sizeHint());
        QVERIFY(t::click(view->viewport(), sw.center().toPoint()));
        QCOMPARE(asked, QList<bool>{true});
        QCOMPARE(taps, 0); // the switch is not a tap on the card
        QVERIFY(t::click(view->viewport(), QPoint(300, 40)));
        QCOMPARE(taps, 1);
    }

    // A list of photos counts by its length, even without a main address. Without a list, an
    // address counts as one photo and a null address as none.
    void thePhotoCount_data() {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<int>("count");
        QTest::newRow("three photos, no address") << R"({"images": ["/a.jpg", "/b.jpg", "/c.jpg"]})" << 3;
        QTest::newRow("an address, no list") << R"({"imageUrl": "/a.jpg"})" << 1;
        QTest::newRow("neither") << R"({"imageUrl": null})" << 0;
    }
    void thePhotoCount() {
        QFETCH(QString, listing);
        QFETCH(int, count);
        const QJsonObject row = _json(listing.toUtf8().constData());
        QCOMPARE(listingPhotoCount(row), count);
        ListingCard card(row);
        QCOMPARE(card.photosText(), kestrova::tr("bq3_photos").replace("{n}", QString::number(count)));
    }

    // The tone is carried as an int, so the column needs no metatype of its own. An absent count
    // must read exactly like a count of 0.
    void theCanMakePill_data() {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("count");
        QTest::newRow("absent") << R"({})" << int(Tone::danger) << "0";
        QTest::newRow("zero") << R"({"availableCount": 0})" << int(Tone::danger) << "0";
        QTest::newRow("four") << R"({"availableCount": 4})" << int(Tone::success) << "4";
    }
    void theCanMakePill() {
        QFETCH(QString, listing);
        QFETCH(int, tone);
        QFETCH(QString, count);
        ListingCard card(_json(listing.toUtf8().constData()));
        QCOMPARE(int(card.canMakeTone()), tone);
        QCOMPARE(card.canMakeText(), kestrova::tr("can_make") + ": " + count);
    }

    // What does not fit in two chips is summed up: 5 - 2 gives "+3". With nothing left over the
    // text is empty, not "+0".
    void aReadyCardShowsTwoChipsAndTheRest_data() {
        QTest::addColumn<int>("components");
        QTest::addColumn<QString>("more");
        QTest::newRow("five") << 5 << "+3";
        QTest::newRow("two") << 2 << "";
        QTest::newRow("none") << 0 << "";
    }
    void aReadyCardShowsTwoChipsAndTheRest() {
        QFETCH(int, components);
        QFETCH(QString, more);
        QJsonArray comps;
        // Each component costs 2 x 1000 = 2000, so five make 10000 and none make a formatted zero,
        // which is what the cost check below expects.
        for (int i = 0; i < components; ++i)
            comps.append(QJsonObject{{"name", QStringLiteral("Роза %1").arg(i)}, {"quantity", 2}, {"price", 1000}});
        ReadyCard card(QJsonObject{{"name", "Весна"}, {"stock", 3}, {"components", comps}});
        QCOMPARE(card.chipTexts().size(), std::min(components, 2));
        QCOMPARE(card.moreText(), more);
        QCOMPARE(card.stockText(), "3 " + kestrova::tr("pcs"));
        QCOMPARE(card.costText(), formatMoney(2000.0 * components, "UZS"));
    }

    // The stem has a photo and the bouquet has none, so any address returned here would have been
    // borrowed from the stem.
    void aReadyCardUsesItsOwnPictureOnly() {
        ReadyCard card(_json(R"({"name": "Весна", "components": [{"name": "Роза", "quantity": 1, "imageUrl": "/r.jpg"}]})"));
        QVERIFY(card.imageUrl().isEmpty());
        // Painted, the picture is the name's letter tile, not the stem's photo.
        QImage shot(400, ReadyCard::height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory. The fill keeps leftover bytes from deciding the
        // pixel check.
        shot.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read back.
            QPainter p(&shot);
            card.paint(p, QRectF(shot.rect()), {});
        }
        const QRectF picture = ReadyCard::pictureRect(QRectF(shot.rect()));
        // Sampled 12 pixels in from the corner, clear of the edge and away from the middle, to
        // read the tile's background and not its letter.
        QCOMPARE(shot.pixelColor(picture.topLeft().toPoint() + QPoint(12, 12)), thumbColors("Весна").background);
        QCOMPARE(thumbLetter(card.name()), QString("В"));
    }

    // The first column holds raw JSON: "2" with its quotes becomes a string, a bare 3 a number.
    // Text that is no number counts as 0 and the chip is still shown.
    void aComponentQuantityAsText_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the text 2") << R"("2")" << "Роза × 2";
        QTest::newRow("not numeric") << R"("many")" << "Роза × 0";
        QTest::newRow("a number") << "3" << "Роза × 3";
    }
    void aComponentQuantityAsText() {
        QFETCH(QString, quantity);
        QFETCH(QString, shown);
        const QByteArray text = R"({"name": "Весна", "components": [{"name": "Роза", "quantity": )" +
                                quantity.toUtf8() + "}]}";
        ReadyCard card(QJsonDocument::fromJson(text).object());
        QCOMPARE(card.chipTexts(), QStringList{shown});
    }

    // A query of blanks trims to nothing and matches everything. Otherwise case is ignored and a
    // part is enough: "rose" finds "Red Rose".
    void theSearchTrimsAndMatchesStemNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("spaces") << "   " << true;
        QTest::newRow("the name, in capitals, padded") << "  SPRING " << true;
        QTest::newRow("a stem") << "rose" << true;
        QTest::newRow("nothing") << "tulip" << false;
    }
    void theSearchTrimsAndMatchesStemNames() {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        const QJsonObject listing = _json(R"({"name": "Spring", "recipe": [{"productName": "Red Rose"}]})");
        const QJsonObject ready = _json(R"({"name": "Spring", "components": [{"name": "Red Rose"}]})");
        // The two keys read different fields: a listing's stems are recipe/productName, a ready
        // bouquet's are components/name. The same query must give the same result on both.
        QCOMPARE(bouquetMatches(listingSearchKey(listing), bouquetQuery(typed)), matches);
        QCOMPARE(bouquetMatches(readySearchKey(ready), bouquetQuery(typed)), matches);
    }

    void pagesAndColumns() {
        QCOMPARE(bouquetPages(0), 1);
        QCOMPARE(bouquetPages(50), 1);
        QCOMPARE(bouquetPages(51), 2);
        // At 50 to a page this would be 200000 pages. The number is capped at 1000.
        QCOMPARE(bouquetPages(10'000'000), 1000);
        // Page indexes start at 0, so with two pages a leftover 5 is drawn as 1, the last, and -1
        // as 0.
        QCOMPARE(bouquetPageShown(5, 2), 1);
        QCOMPARE(bouquetPageShown(-1, 2), 0);
        // A narrow width still gets one column. At the other end the count stops at 6, as the 3000
        // case shows.
        QCOMPARE(readyGridColumns(399), 1);
        QCOMPARE(readyGridColumns(1000), 2);
        QCOMPARE(listingGridColumns(1150), 3);
        QCOMPARE(readyGridColumns(3000), 6);
    }

    void theComponentsLine() {
        const QJsonObject ready =
            _json(R"({"components": [{"name": "Роза", "quantity": 2}, {"name": "Эвкалипт", "quantity": "1"}]})");
        // The second quantity is the text "1" and must read the same as the number beside it.
        QCOMPARE(BouquetTableRow::ready(ready).cell(1).text, QString("Роза × 2, Эвкалипт × 1"));
    }
};

QTEST_MAIN(TestBouquetCards)
#include "tst_bouquetcards.moc"
