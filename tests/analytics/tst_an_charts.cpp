// The analytics charts: the geometry as tables without painting (range with negatives and bands,
// equal grid labels skipped, label step, bar widths, the pick, one label and none), pixel probes
// on grabbed charts (a grid row, bar tops above and below zero, the band's tint, the gaps of a
// dashed line), donut arcs, pictures rebuilt only on a new pick or chart, picks kept across new
// data, the bars' fractions and the range picker's taps.

#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/charts/ChartGeometry.h"
#include "analytics/charts/Donut.h"
#include "analytics/kit/Bars.h"
#include "core/Language.h"
#include "core/Theme.h"
#include "ui/DateRangePicker.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QThreadPool>
#include <QtTest>

#include <cmath>
#include <numbers>

namespace kestrova {
namespace t = kestrova::ui::testing;

namespace {

using Values = QList<std::optional<double>>;

ChartSeries _series(Values values, QColor color = QColor(0x25, 0x63, 0xEB), bool dashed = false, bool fill = false) {
    return ChartSeries{QStringLiteral("s"), std::move(values), std::move(color), dashed, fill};
}

QStringList _labels(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::number(i + 1);
    return out;
}

int _distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QColor _blend(QColor under, QColor over, double alpha) {
    return QColor(int(std::lround(under.red() * (1 - alpha) + over.red() * alpha)),
                  int(std::lround(under.green() * (1 - alpha) + over.green() * alpha)),
                  int(std::lround(under.blue() * (1 - alpha) + over.blue() * alpha)));
}

// The drawing area of a chart as grabbed once its layers are painted, without the space above it.
QImage _area(AnChart* chart) {
    if (!t::waitUntil([&] { return chart->plot()->layersReady(); })) return {};
    const QImage all = chart->plot()->grab().toImage();
    return all.copy(0, ChartPlot::overflowTop, all.width(), all.height() - ChartPlot::overflowTop);
}

// A white box holding the chart, so that grabbed pixels have a known ground.
QWidget* _onWhite(QWidget* child) {
    auto* box = new QWidget;
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, Qt::white);
    box->setPalette(pal);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(child);
    col->addStretch(1);
    return box;
}

} // namespace

class TestAnCharts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() { setLanguage(QStringLiteral("en")); }
    void cleanup() { _win.reset(); }

    void range_data() {
        QTest::addColumn<QList<ChartSeries>>("series");
        QTest::addColumn<std::optional<ChartBand>>("band");
        QTest::addColumn<int>("positions");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::newRow("positive") << QList<ChartSeries>{_series({5, 10, std::nullopt})} << std::optional<ChartBand>()
                                  << 3 << 0.0 << 10.0;
        QTest::newRow("negatives") << QList<ChartSeries>{_series({-4, 2}), _series({1, 6})}
                                   << std::optional<ChartBand>() << 2 << -4.0 << 6.0;
        QTest::newRow("band widens") << QList<ChartSeries>{_series({3, 4})}
                                     << std::optional<ChartBand>(ChartBand{std::pair{-2.0, 9.0}, std::nullopt}) << 2
                                     << -2.0 << 9.0;
        QTest::newRow("beyond the labels ignored")
            << QList<ChartSeries>{_series({1, 2, 100})}
            << std::optional<ChartBand>(ChartBand{std::pair{0.0, 1.0}, std::pair{0.0, 1.0}, std::pair{-50.0, 50.0}})
            << 2 << 0.0 << 2.0;
        QTest::newRow("all zero") << QList<ChartSeries>{_series({0, 0})} << std::optional<ChartBand>() << 2 << 0.0
                                  << 1.0;
        QTest::newRow("all negative") << QList<ChartSeries>{_series({-3, -1})} << std::optional<ChartBand>() << 2
                                      << -3.0 << 0.0;
        QTest::newRow("no values") << QList<ChartSeries>{_series({std::nullopt})} << std::optional<ChartBand>() << 1
                                   << 0.0 << 1.0;
    }
    void range() {
        QFETCH(QList<ChartSeries>, series);
        QFETCH(std::optional<ChartBand>, band);
        QFETCH(int, positions);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QCOMPARE(ChartGeometry::rangeOf(series, band, positions), (ChartRange{lo, hi}));
    }

    // With shortNum the grid of 0..1 reads 0, 0, 1, 1: 0 on the bottom line and 1 on the third.
    void gridLabels_data() {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QList<int>>("written");
        QTest::newRow("0..1") << 0.0 << 1.0 << QList<int>{0, 2};
        QTest::newRow("0..3000") << 0.0 << 3000.0 << QList<int>{0, 1, 2, 3};
        QTest::newRow("-300..600") << -300.0 << 600.0 << QList<int>{0, 1, 2, 3};
        QTest::newRow("0..2: 0, 1, 1, 2") << 0.0 << 2.0 << QList<int>{0, 1, 3};
    }
    void gridLabels() {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QList<int>, written);
        QCOMPARE(ChartGeometry::writtenGridLabels({lo, hi}, shortNum), written);
        QCOMPARE(ChartGeometry::gridValues({lo, hi}).size(), 4);
        QCOMPARE(ChartGeometry::gridValues({lo, hi}).at(1), lo + (hi - lo) / 3);
    }

    void labelStep_data() {
        QTest::addColumn<int>("positions");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("step");
        QTest::newRow("120 on 640") << 120 << 640.0 << 12;
        QTest::newRow("30 on 1200") << 30 << 1200.0 << 2;
        QTest::newRow("7 on 1200") << 7 << 1200.0 << 1;
        QTest::newRow("365 on 1200") << 365 << 1200.0 << 20;
        QTest::newRow("one") << 1 << 300.0 << 1;
        QTest::newRow("no width") << 5 << 0.0 << 5;
    }
    void labelStep() {
        QFETCH(int, positions);
        QFETCH(double, width);
        QFETCH(int, step);
        QCOMPARE(ChartGeometry::labelStep(positions, width), step);
    }

    void positionsAndLabels() {
        const ChartGeometry line(ChartKind::line, 5, 1, {0, 10}, QSizeF(456, 220));
        QCOMPARE(line.x(0), 56.0);
        QCOMPARE(line.x(4), 456.0);
        QCOMPARE(line.y(0), 200.0);
        QCOMPARE(line.y(10), 0.0);
        const ChartGeometry one(ChartKind::line, 1, 1, {0, 1}, QSizeF(456, 220));
        QCOMPARE(one.x(0), 256.0);
        const ChartGeometry cols(ChartKind::columns, 4, 1, {0, 1}, QSizeF(456, 220));
        QCOMPARE(cols.x(0), 106.0);
        QCOMPARE(cols.x(3), 406.0);
        QCOMPARE(ChartGeometry(ChartKind::line, 120, 1, {0, 1}, QSizeF(640, 200)).labelPositions().at(1), 12);
        // A centred label stays between 52 and the width minus its own.
        QCOMPARE(ChartGeometry::centredLeft(56, 40, 600), 52.0);
        QCOMPARE(ChartGeometry::centredLeft(600, 40, 600), 560.0);
        QCOMPARE(ChartGeometry::centredLeft(300, 40, 600), 280.0);
        QCOMPARE(ChartGeometry::centredLeft(30, 80, 100), 52.0); // narrower than 52 + its width
    }

    void bars_data() {
        QTest::addColumn<int>("positions");
        QTest::addColumn<int>("series");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("radius");
        QTest::newRow("few wide: 18") << 3 << 1 << 18.0 << 4.0;
        QTest::newRow("two series") << 10 << 2 << 16.0 << 4.0;
        QTest::newRow("365 narrow: 2") << 365 << 1 << 2.0 << 1.0;
        QTest::newRow("many series: 2") << 10 << 12 << 2.0 << 1.0;
    }
    void bars() {
        QFETCH(int, positions);
        QFETCH(int, series);
        QFETCH(double, width);
        QFETCH(double, radius);
        const ChartGeometry g(ChartKind::columns, positions, series, {-1, 2}, QSizeF(456, 220));
        QVERIFY(std::abs(g.bars().width - width) < 1e-9);
        QVERIFY(std::abs(g.bars().radius - radius) < 1e-9);
        // Bars of one position stand 2 apart, centred in the slot; below zero they grow down.
        const QRectF a = g.barRect(0, 0, 2), z = g.barRect(0, series - 1, -1);
        QVERIFY(std::abs((a.left() + z.right()) / 2 - g.x(0)) < 1e-9);
        QCOMPARE(a.bottom(), g.y(0));
        QCOMPARE(z.top(), g.y(0));
        QCOMPARE(z.bottom(), 200.0);
    }

    void pick_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("positions");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("index");
        QTest::newRow("line left margin") << 0 << 5 << 10.0 << 0;
        QTest::newRow("line rounds") << 0 << 5 << 56 + 150.0 << 2; // 1.5 rounds away from zero
        QTest::newRow("line right") << 0 << 5 << 999.0 << 4;
        QTest::newRow("line one label") << 0 << 1 << 400.0 << 0;
        QTest::newRow("columns floor") << 1 << 4 << 56 + 99.0 << 0;
        QTest::newRow("columns slot 1") << 1 << 4 << 56 + 100.0 << 1;
        QTest::newRow("columns right edge") << 1 << 4 << 456.0 << 3;
        QTest::newRow("none") << 0 << 0 << 100.0 << -1;
    }
    void pick() {
        QFETCH(int, kind);
        QFETCH(int, positions);
        QFETCH(double, x);
        QFETCH(int, index);
        const ChartGeometry g(kind ? ChartKind::columns : ChartKind::line, positions, 1, {0, 1}, QSizeF(456, 220));
        QCOMPARE(g.pick(x).value_or(-1), index);
    }

    void donutArcs_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("arcs");
        QTest::addColumn<double>("firstSweep");
        QTest::newRow("one value: full ring, no gap") << QList<double>{5} << 1 << 2 * std::numbers::pi;
        QTest::newRow("one positive among zeros") << QList<double>{0, 3, 0} << 1 << 2 * std::numbers::pi;
        QTest::newRow("two halves, gapped") << QList<double>{1, 1} << 2 << std::numbers::pi - 0.03;
        QTest::newRow("zeros: nothing") << QList<double>{0, 0} << 0 << 0.0;
        QTest::newRow("empty: nothing") << QList<double>{} << 0 << 0.0;
        QTest::newRow("negative sum: nothing") << QList<double>{2, -5} << 0 << 0.0;
        QTest::newRow("tiny keeps 0.001") << QList<double>{1e9, 1} << 2 << 2 * std::numbers::pi - 0.03;
    }
    void donutArcs() {
        QFETCH(QList<double>, values);
        QFETCH(int, arcs);
        QFETCH(double, firstSweep);
        const QList<DonutArc> out = kestrova::donutArcs(values);
        QCOMPARE(out.size(), arcs);
        if (!arcs) return;
        QVERIFY(std::abs(out.first().sweep - firstSweep) < 1e-6);
        QVERIFY(out.last().sweep >= 0.001);
        const double gap = arcs >= 2 ? 0.03 : 0.0;
        QVERIFY(std::abs(out.first().start - (-std::numbers::pi / 2 + gap / 2)) < 1e-9);
    }

    void donutColoursBeyondSix() {
        const QList<DonutArc> out = kestrova::donutArcs({1, 1, 1, 1, 1, 1, 1, 0, 1});
        QCOMPARE(out.size(), 8);
        QCOMPARE(out.at(5).color, 5);
        QCOMPARE(out.at(7).color, 5);
        QCOMPARE(out.at(1).start - out.at(0).start, 2 * std::numbers::pi / 8);
    }

    // The grid's bottom row, the band's tint over white, and a dashed line's 6-on 4-off gaps.
    void linePixels() {
        AnChartConfig c;
        c.labels = _labels(5);
        c.series = {_series({2, 2, 2, 2, 2}, QColor(0xD3, 0x2F, 0x2F), true)};
        c.band = ChartBand(5, std::pair{4.0, 8.0});
        c.height = 220;
        c.axisLabel = shortNum;
        auto* chart = new AnChart(c);
        show(chart, 600);
        const QImage img = _area(chart);
        const int W = img.width();
        QCOMPARE(img.height(), 220);
        const QColor grid(0xE4, 0xE7, 0xEC);
        QVERIFY(_distance(img.pixelColor(W - 40, 200), grid) <= 2); // y of 0
        QVERIFY(_distance(img.pixelColor(W - 40, 201), Qt::white) <= 2);
        QVERIFY(_distance(img.pixelColor(W - 40, 199), Qt::white) <= 2);
        // Inside the band (4..8 of 0..8: rows 0 to 100), clear of grid rows.
        const QColor tint = _blend(Qt::white, analyticsColors().accent, 0.12);
        QVERIFY2(_distance(img.pixelColor(300, 40), tint) <= 3, qPrintable(img.pixelColor(300, 40).name()));
        QVERIFY(_distance(img.pixelColor(300, 120), Qt::white) <= 2); // below the band
        // The dashes along y = 150: runs of the colour about 6 long, gaps about 4.
        QList<int> on, off;
        bool inked = false;
        int run = 0;
        for (int x = 60; x < W - 30; ++x) {
            const bool now = _distance(img.pixelColor(x, 150), QColor(0xD3, 0x2F, 0x2F)) < 60;
            if (now == inked) {
                ++run;
                continue;
            }
            if (run) (inked ? on : off) << run;
            inked = now;
            run = 1;
        }
        on.removeFirst();
        off.removeFirst();
        QVERIFY(on.size() > 20);
        for (int r : on)
            QVERIFY2(r >= 5 && r <= 7, qPrintable(QString::number(r)));
        for (int r : off)
            QVERIFY2(r >= 3 && r <= 5, qPrintable(QString::number(r)));
    }

    // Bars above zero from their top down, below zero from the zero line down; the zero line.
    void columnPixels() {
        AnChartConfig c;
        c.kind = ChartKind::columns;
        c.labels = _labels(3);
        const QColor ink(0xD3, 0x2F, 0x2F);
        c.series = {_series({2, -1, 1}, ink)};
        c.height = 220;
        c.axisLabel = shortNum;
        auto* chart = new AnChart(c);
        show(chart, 600);
        const QImage img = _area(chart);
        const ChartGeometry g(ChartKind::columns, 3, 1, {-1, 2}, QSizeF(img.width(), 220));
        const int x0 = int(g.x(0)), x1 = int(g.x(1)), x2 = int(g.x(2));
        QCOMPARE(g.y(0), 200 - 200.0 / 3);
        QVERIFY(_distance(img.pixelColor(x0, 3), ink) <= 2);                 // top of 2 at y 0
        QVERIFY(_distance(img.pixelColor(x2, int(g.y(1)) + 3), ink) <= 2);   // top of 1
        QVERIFY(_distance(img.pixelColor(x2, int(g.y(1)) - 3), ink) > 60);   // above it the slot's tint
        QVERIFY(_distance(img.pixelColor(x1, 195), ink) <= 2);               // -1 reaches the bottom
        QVERIFY(_distance(img.pixelColor(x1, int(g.y(0)) - 4), ink) > 60);   // nothing above zero
        const QColor zero = img.pixelColor(x0 + 30, int(std::round(g.y(0))));
        QVERIFY2(_distance(zero, _blend(QColor(0xE4, 0xE7, 0xEC), Qt::black, 0.26)) <= 4, qPrintable(zero.name()));
        // The highlighted (last) slot is tinted; the others are not.
        QVERIFY(_distance(img.pixelColor(x2 + 30, 10), _blend(Qt::white, analyticsColors().accent, 0.06)) <= 2);
        QVERIFY(_distance(img.pixelColor(x0 + 30, 10), Qt::white) <= 2);
    }

    // The value labels' column is as wide as the widest label needs: "619.8 млн" is written
    // whole, the plot starting after it, and a pick is read from that plot.
    void labelColumnFitsTheWidestLabel() {
        QCOMPARE(ChartGeometry::labelColumn(0), 56.0);
        QCOMPARE(ChartGeometry::labelColumn(48), 56.0);
        QCOMPARE(ChartGeometry::labelColumn(80.2), 89.0);
        const ChartGeometry g(ChartKind::line, 5, 1, {0, 8}, QSizeF(600, 220), 89);
        QCOMPARE(g.plotLeft(), 89.0);
        QCOMPARE(g.plotWidth(), 600.0 - 89);
        QCOMPARE(g.labelRight(), 83.0);
        QCOMPARE(g.x(0), 89.0);
        QCOMPARE(g.pick(89), std::optional<int>(0));

        AnChartConfig c;
        c.labels = _labels(3);
        c.series = {_series({100e6, 300e6, 619.8e6})};
        c.height = 220;
        c.axisLabel = [](double v) { return QString::number(v / 1e6, 'f', 1) + QStringLiteral(" млн"); };
        const double column = ChartPlot::labelColumnOf(c);
        QVERIFY2(column > 56, qPrintable(QString::number(column)));
        auto* chart = new AnChart(c);
        show(chart, 600);
        const QImage img = _area(chart);
        // The widest label, right-aligned before the plot, starts within the column's first pixels:
        // written whole, not cut to a fixed width.
        bool inked = false;
        for (int x = 0; x < 6 && !inked; ++x)
            for (int y = 0; y < 200 && !inked; ++y)
                inked = _distance(img.pixelColor(x, y), Qt::white) > 80;
        QVERIFY(inked);
        chart->pick(column + 1, img.width());
        QCOMPARE(chart->picked(), std::optional<int>(0));
    }

    // A series of daily values that breaks shows a day without data as a gap; one that does not
    // break joins its neighbours across it.
    void missingDayBreaksTheLine() {
        const QColor ink(0xD3, 0x2F, 0x2F);
        for (const bool breaks : {true, false}) {
            AnChartConfig c;
            c.labels = _labels(5);
            ChartSeries s = _series({4, 4, std::nullopt, 4, 4}, ink);
            s.breaks = breaks;
            c.series = {s};
            c.height = 220;
            c.axisLabel = shortNum;
            auto* chart = new AnChart(c);
            show(chart, 600);
            const QImage img = _area(chart);
            const ChartGeometry g(ChartKind::line, 5, 1, ChartGeometry::rangeOf(c.series, c.band, 5),
                                  QSizeF(img.width(), 220), ChartPlot::labelColumnOf(c));
            const int y = int(std::round(g.y(4)));
            const int x = int(std::round(g.x(2)));
            int near = 255 * 3;
            for (int dy = -2; dy <= 2; ++dy)
                near = std::min(near, _distance(img.pixelColor(x, y + dy), ink));
            if (breaks)
                QVERIFY2(near > 60, "the gap is drawn over");
            else
                QVERIFY2(near <= 40, "the line is not joined");
            // Either way both sides are drawn.
            QVERIFY(_distance(img.pixelColor(int(std::round((g.x(0) + g.x(1)) / 2)), y), ink) <= 60);
            QVERIFY(_distance(img.pixelColor(int(std::round((g.x(3) + g.x(4)) / 2)), y), ink) <= 60);
        }
    }

    // A chart without labels paints nothing, shows no caption and ignores a press.
    void noLabels() {
        AnChartConfig c;
        c.caption = [](int) { return QStringLiteral("never"); };
        auto* chart = new AnChart(c);
        show(chart, 600);
        QCOMPARE(chart->highlighted(), -1);
        QVERIFY(chart->captionText().isEmpty());
        QTest::mouseClick(chart->plot(), Qt::LeftButton, {}, QPoint(200, 50));
        QVERIFY(!chart->picked());
        const QImage img = chart->plot()->grab().toImage();
        for (int x = 0; x < img.width(); x += 7)
            for (int y = 0; y < img.height(); y += 7)
                QVERIFY(_distance(img.pixelColor(x, y), Qt::white) <= 1);
    }

    // Without a pick the last position is captioned; a press and a drag pick; captionOnlyAfterPick
    // waits for the first; new data keep the pick, clamped to fewer positions.
    void pickAndCaption() {
        AnChartConfig c;
        c.labels = _labels(5);
        c.series = {_series({std::nullopt, 5, std::nullopt, 7, 1})};
        c.caption = [](int i) { return QStringLiteral("at %1").arg(i); };
        c.axisLabel = shortNum;
        auto* chart = new AnChart(c);
        show(chart, 456);
        QCOMPARE(chart->captionText(), QString("at 4"));
        QTest::mousePress(chart->plot(), Qt::LeftButton, {}, QPoint(56 + 100, 50));
        QCOMPARE(chart->picked(), std::optional<int>(1));
        QMouseEvent drag(QEvent::MouseMove, QPointF(56 + 300, 50), chart->plot()->mapToGlobal(QPointF(56 + 300, 50)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(chart->plot(), &drag);
        QTest::mouseRelease(chart->plot(), Qt::LeftButton, {}, QPoint(56 + 300, 50));
        QCOMPARE(chart->picked(), std::optional<int>(3));
        QCOMPARE(chart->captionText(), QString("at 3"));

        AnChartConfig fewer = c;
        fewer.labels = _labels(2);
        chart->setChart(fewer);
        QCOMPARE(chart->picked(), std::optional<int>(3)); // kept
        QCOMPARE(chart->highlighted(), 1);
        QCOMPARE(chart->captionText(), QString("at 1"));

        AnChartConfig after = c;
        after.captionOnlyAfterPick = true;
        auto* second = new AnChart(after);
        _win->content()->layout()->addWidget(second);
        t::settle();
        QVERIFY(second->captionText().isEmpty());
        second->pick(56, 456);
        QCOMPARE(second->captionText(), QString("at 0"));
    }

    // The picture is built once per pick or chart, its layers once per chart; repaints of an
    // unchanged chart reuse them.
    void pictureRebuilds() {
        AnChartConfig c;
        c.labels = _labels(30);
        c.series = {_series(Values(30, 3.0))};
        c.axisLabel = shortNum;
        auto* chart = new AnChart(c);
        show(chart, 600);
        ChartPlot* plot = chart->plot();
        QVERIFY(t::waitUntil([&] { return plot->pictureBuilds() >= 1; }));
        const int b0 = plot->pictureBuilds();
        const int layers = plot->layerBuilds();
        plot->repaint();
        plot->update();
        t::settle();
        QCOMPARE(plot->pictureBuilds(), b0);
        chart->pick(60, plot->width()); // position 0
        plot->repaint();
        QCOMPARE(plot->pictureBuilds(), b0 + 1); // the marks are laid on the UI thread at once
        QCOMPARE(plot->layerBuilds(), layers);   // a pick lays only the marks again
        chart->pick(61, plot->width()); // the same position: nothing new
        plot->repaint();
        QCOMPARE(plot->pictureBuilds(), b0 + 1);
        chart->setChart(c); // the same contents, another chart
        QVERIFY(t::waitUntil([&] { return plot->pictureBuilds() == b0 + 2; }));
        QCOMPARE(plot->layerBuilds(), layers + 1);
        QVERIFY(plot->layersReady());

        auto* donut = new Donut({1, 2}, QStringLiteral("3"), 180);
        _win->content()->layout()->addWidget(donut);
        t::settle();
        donut->ring()->repaint();
        const int builds = donut->ring()->pictureBuilds();
        QVERIFY(builds >= 1);
        donut->ring()->repaint();
        QCOMPARE(donut->ring()->pictureBuilds(), builds);
        donut->ring()->setValues(std::make_shared<const QList<double>>(QList<double>{1, 2}));
        donut->ring()->repaint();
        QCOMPARE(donut->ring()->pictureBuilds(), builds + 1);
    }

    // The layers are painted off the UI thread: a chart given new data twice at once ends showing
    // the second, never the layers of the first; a chart destroyed while its layers are painted
    // leaves the build to end on its own.
    void layersPaintedAway() {
        const QColor first(0xD3, 0x2F, 0x2F), second(0x38, 0x8E, 0x3C);
        const auto year = [](QColor color) {
            AnChartConfig c;
            c.labels = _labels(365);
            Values values(365, 2.0);
            values[0] = 4; // the range 0..4, the line at the middle
            c.series = {_series(values, color)};
            c.height = 220;
            c.axisLabel = shortNum;
            return c;
        };
        auto* chart = new AnChart(year(Qt::black));
        show(chart, 600);
        QVERIFY(t::waitUntil([&] { return chart->plot()->layersReady(); }));
        chart->setChart(year(first));
        chart->plot()->repaint(); // the first's layers are being painted
        QVERIFY(!chart->plot()->layersReady());
        chart->setChart(year(second));
        const QImage img = _area(chart);
        QVERIFY(!img.isNull());
        QVERIFY2(_distance(img.pixelColor(img.width() / 2, 100), second) <= 40,
                 qPrintable(img.pixelColor(img.width() / 2, 100).name()));

        chart->setChart(year(first));
        chart->plot()->repaint();
        QVERIFY(!chart->plot()->layersReady());
        _win.reset(); // the chart goes with its build under way
        QVERIFY(t::waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
        t::settle();
    }

    // A donut of zeros paints no ring but shows its centre.
    void donutOfZeros() {
        auto* donut = new Donut({0, 0}, QStringLiteral("0"), 180);
        show(donut, 400);
        const QImage img = donut->ring()->grab().toImage();
        QCOMPARE(img.size(), QSize(180, 180));
        QVERIFY(_distance(img.pixelColor(90, 3), Qt::white) <= 1); // where the ring's top would be
        QVERIFY(t::findByText(donut, "Total"));
        QVERIFY(t::findByText(donut, "0"));
        auto* full = new Donut({7}, QStringLiteral("7"), 180);
        _win->content()->layout()->addWidget(full);
        t::settle();
        const QImage ring = full->ring()->grab().toImage();
        // One value: the ring is closed at the top (no gap), 28 wide from 2 inside the edge.
        QVERIFY(_distance(ring.pixelColor(90, 10), chartColors().palette.at(0)) <= 3);
        QVERIFY(_distance(ring.pixelColor(91, 10), chartColors().palette.at(0)) <= 3);
        QVERIFY(_distance(ring.pixelColor(90, 0), Qt::white) <= 1);
    }

    void barFractions_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("share");
        QTest::addColumn<QList<double>>("fractions");
        QTest::newRow("largest") << QList<double>{50, 100, 25} << false << QList<double>{0.5, 1, 0.25};
        QTest::newRow("share") << QList<double>{50, 100, 25} << true << QList<double>{2.0 / 7, 4.0 / 7, 1.0 / 7};
        QTest::newRow("all zero") << QList<double>{0, 0} << false << QList<double>{0, 0};
        QTest::newRow("all negative") << QList<double>{-1, -5} << false << QList<double>{0, 0};
        QTest::newRow("negative clamped") << QList<double>{-5, 10} << false << QList<double>{0, 1};
        QTest::newRow("not finite") << QList<double>{qInf(), 4} << false << QList<double>{0, 1};
    }
    void barFractions() {
        QFETCH(QList<double>, values);
        QFETCH(bool, share);
        QFETCH(QList<double>, fractions);
        QList<BarItem> items;
        for (double v : values)
            items << BarItem{QStringLiteral("x"), QStringLiteral("x"), v};
        const QList<double> out = kestrova::barFractions(items, share);
        QCOMPARE(out.size(), fractions.size());
        for (qsizetype i = 0; i < out.size(); ++i)
            QVERIFY(std::abs(out.at(i) - fractions.at(i)) < 1e-9);
    }

    // The range picker: two taps make a range, a tap before the first day starts again, days
    // beyond the limits are inert, OK waits for a complete range.
    void rangePicker() {
        ui::DateRangePickerOptions o;
        o.first = QDate(2024, 5, 3);
        o.last = QDate(2024, 5, 31);
        o.today = QDate(2024, 5, 31);
        auto* picker = new ui::DateRangePicker(o);
        show(picker, 400);
        QVERIFY(!picker->range());
        QVERIFY(!picker->tap(QDate(2024, 5, 2)));
        QVERIFY(!picker->dayButton(QDate(2024, 5, 2))->isEnabled());
        QVERIFY(picker->tap(QDate(2024, 5, 10)));
        QVERIFY(!picker->range());
        picker->tap(QDate(2024, 5, 6)); // before the first: a new start
        QCOMPARE(picker->start(), QDate(2024, 5, 6));
        t::settle(); // the grid of the last tap laid out
        QVERIFY(t::click(picker->dayButton(QDate(2024, 5, 20))));
        QCOMPARE(picker->range(), std::optional(ui::DateRange{QDate(2024, 5, 6), QDate(2024, 5, 20)}));
        picker->tap(QDate(2024, 5, 25));
        picker->tap(QDate(2024, 5, 25)); // one day
        QCOMPARE(picker->range(), std::optional(ui::DateRange{QDate(2024, 5, 25), QDate(2024, 5, 25)}));
        QVERIFY(!picker->canStep(1));
        QVERIFY(!picker->canStep(-1));

        o.initial = ui::DateRange{QDate(2024, 5, 4), QDate(2024, 5, 8)};
        auto* opened = new ui::DateRangePicker(o);
        QCOMPARE(opened->range(), o.initial);
        delete opened;
    }

private:
    void show(QWidget* w, int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        _win->setContent(_onWhite(w));
        t::settle();
    }

    std::unique_ptr<t::TestWindow> _win;
};

} // namespace kestrova

QTEST_MAIN(kestrova::TestAnCharts)
#include "tst_an_charts.moc"
