// The stocktake record: status labels, tones and colours (an unknown status as a draft), what
// counts as counted and as a difference, and the lines of a document as the screens list them:
// the search across name, barcode and SKU, the three filters and the totals kept as lines change.
#include "core/Theme.h"
#include "core/Tr.h"
#include "stock/stocktakes/StocktakeRecord.h"
#include "ui/Testing.h"

#include <QJsonArray>
#include <QtTest>

using namespace kestrova;

// Qt Test stores table cells by meta type, so both enums are declared here before addColumn and
// QFETCH use them.
Q_DECLARE_METATYPE(kestrova::Tone)
Q_DECLARE_METATYPE(kestrova::LineFilter)

namespace {

// SKU and barcode are built from the id, so line "2" carries "SKU-2" and "4782" and a search can
// aim at one line. A difference or value left out is a null QJsonValue, with its key still
// present.
QJsonObject _line(const char* id, const char* name, QJsonValue expected, QJsonValue counted,
                  QJsonValue diff = {}, QJsonValue value = {}) {
    return {{"id", id},
            {"name", name},
            {"sku", QStringLiteral("SKU-") + id},
            {"barcode", QStringLiteral("478") + id},
            {"expectedQty", expected},
            {"countedQty", counted},
            {"difference", diff},
            {"differenceValue", value}};
}

QList<QJsonObject> _lines() {
    return {_line("1", "Роза Red Naomi, 40 см", 50, 50, 0, 0),
            _line("2", "Роза Red Naomi, 50 см", 80, 78, -2, -30000),
            _line("3", "Тюльпан Strong Gold", 60, QJsonValue::Null),
            _line("4", "Ваза керамическая", QJsonValue::Null, 0, QJsonValue::Null),
            _line("5", "Гипсофила", 12, 13, "1", 5000)};
}

// Keeps the order of listed(), so a comparison checks the order of the lines as well as which ones
// pass.
QStringList _ids(const StocktakeLines& lines) {
    QStringList out;
    for (const QJsonObject& l : lines.listed())
        out << l.value("id").toString();
    return out;
}

} // namespace

class TestStocktakeRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    void status_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QColor>("color");
        const StocktakeColors& c = stocktakeColors();
        QTest::newRow("draft") << "draft" << Tone::info << c.draft;
        QTest::newRow("posted") << "posted" << Tone::success << c.posted;
        QTest::newRow("cancelled") << "cancelled" << Tone::danger << c.cancelled;
        QTest::newRow("unknown, as a draft") << "archived" << Tone::info << c.draft;
    }
    void status() {
        QFETCH(QString, status);
        QFETCH(Tone, tone);
        QFETCH(QColor, color);
        // The label is looked up by the status as given: "archived" is expected as
        // tr("st_archived"), while its tone and colour are those of a draft.
        QCOMPARE(stocktakeLabel(status), kestrova::tr("st_" + status));
        QCOMPARE(stocktakeTone(status), tone);
        QCOMPARE(stocktakeColor(status), color);
    }

    // A count of 0 is a count; a null or missing one is not. The difference may come as a number
    // or as text, so "-1.5" differs, while null and "abc" are taken as no difference.
    void countedAndDifferent_data() {
        QTest::addColumn<QJsonObject>("line");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<bool>("differs");
        QTest::newRow("counted as 0") << QJsonObject{{"countedQty", 0}, {"difference", 0}} << true << false;
        QTest::newRow("null count") << QJsonObject{{"countedQty", QJsonValue::Null}} << false << false;
        QTest::newRow("no count key") << QJsonObject{} << false << false;
        QTest::newRow("difference as text")
            << QJsonObject{{"countedQty", 3}, {"difference", "-1.5"}} << true << true;
        QTest::newRow("difference null")
            << QJsonObject{{"countedQty", 3}, {"difference", QJsonValue::Null}} << true << false;
        QTest::newRow("difference unreadable")
            << QJsonObject{{"countedQty", 3}, {"difference", "abc"}} << true << false;
    }
    void countedAndDifferent() {
        QFETCH(QJsonObject, line);
        QFETCH(bool, counted);
        QFETCH(bool, differs);
        QCOMPARE(isCounted(line), counted);
        QCOMPARE(hasDiscrepancy(line), differs);
    }

    // The lists are compared in order, and an empty reason has a label of its own.
    void fillModesAndReasons() {
        QCOMPARE(stocktakeFillModes(), (QStringList{"in_stock", "all", "none"}));
        QCOMPARE(stocktakeReasons(), (QStringList{"spoilage", "theft", "error", "other"}));
        QCOMPARE(stocktakeReasonLabel({}), kestrova::tr("st_reason_none"));
        QCOMPARE(stocktakeReasonLabel("theft"), kestrova::tr("st_reason_theft"));
    }

    void listing_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<LineFilter>("filter");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("everything") << "" << LineFilter::all << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("name, any case, blanks around")
            << "  роза RED " << LineFilter::all << QStringList{"1", "2"};
        QTest::newRow("across name and barcode") << "50 см 4782" << LineFilter::all << QStringList{"2"};
        QTest::newRow("sku") << "sku-5" << LineFilter::all << QStringList{"5"};
        QTest::newRow("uncounted") << "" << LineFilter::uncounted << QStringList{"3"};
        QTest::newRow("with a difference") << "" << LineFilter::diff << QStringList{"2", "5"};
        QTest::newRow("query and filter") << "роза" << LineFilter::diff << QStringList{"2"};
        QTest::newRow("nothing") << "пион" << LineFilter::all << QStringList{};
    }
    void listing() {
        QFETCH(QString, query);
        QFETCH(LineFilter, filter);
        QFETCH(QStringList, ids);
        StocktakeLines lines;
        lines.setLines(_lines());
        lines.setQuery(query);
        lines.setFilter(filter);
        QCOMPARE(_ids(lines), ids);
        QCOMPARE(lines.rowCount(), ids.size());
    }

    // The totals follow every change of a line; a line counted while "uncounted" is shown leaves it.
    void totalsFollowChanges() {
        StocktakeLines lines;
        lines.setLines(_lines());
        QCOMPARE(lines.total(), 5);
        QCOMPARE(lines.counted(), 4);
        QCOMPARE(lines.uncounted(), 1);
        QCOMPARE(lines.found(), 2);
        QCOMPARE(lines.shortageValue(), 30000.0);
        QCOMPARE(lines.surplusValue(), 5000.0);
        lines.setFilter(LineFilter::uncounted);
        // The index counts through the whole document, not the filtered rows, so it fits both
        // lines() and replaceLine() while a filter is set.
        const int i = lines.indexOfId("3");
        QJsonObject tulip = lines.lines().at(i);
        tulip.insert("countedQty", 55);
        tulip.insert("difference", -5);
        tulip.insert("differenceValue", -1000);
        lines.replaceLine(i, tulip);
        QCOMPARE(_ids(lines), QStringList{});
        QCOMPARE(lines.counted(), 5);
        // The tulip adds a third difference, and its -1000 raises the shortage from 30000 to
        // 31000; the value is kept positive.
        QCOMPARE(lines.found(), 3);
        QCOMPARE(lines.shortageValue(), 31000.0);
        lines.removeLine(lines.indexOfId("2"));
        QCOMPARE(lines.total(), 4);
        QCOMPARE(lines.found(), 2);
        QCOMPARE(lines.shortageValue(), 1000.0);
    }
};

QTEST_MAIN(TestStocktakeRecord)
#include "tst_stocktake_record.moc"
