/*
 * Checks how wide a route's page becomes and what is drawn around it, in a plain Navigator and in
 * one inside InlineRoutes. Each test puts a navigator in a window, pushes a page over the first
 * route and lets the layout settle, then measures the page and, in most cases, reads pixels from a
 * rendered picture. In a plain navigator, a page narrower than the area is centred between side
 * borders; otherwise it fills the area. Inside InlineRoutes, a page with a width limit sits at the
 * start edge of a bordered, rounded card, and an unlimited one fills the area.
 */
#include "UiFixture.h"

#include <core/Theme.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QtTest>

#include <cmath>

using namespace kestrova;
using namespace kestrova::uitest;

namespace {

// Pixels are compared with these for equality, so a change of the theme's colours has to be
// repeated here.
const QColor _page(0xF7, 0xF8, 0xFA);
const QColor _border(0xE4, 0xE7, 0xEC);
const QColor _white(Qt::white);

// Takes image pixels, while the callers pass widget coordinates, so it relies on a picture with
// one pixel per unit. QColor drops the alpha of the pixel, which lets it equal the opaque
// constants above.
QColor at(const QImage& img, int x, int y) {
    return QColor(img.pixel(x, y));
}

// The page's rectangle in its navigator's coordinates.
QRect pageRect(ui::Navigator* nav) {
    // Measures the content widget itself, without the borders the route draws, hence 638 and not
    // 640 for a boxed page.
    QWidget* page = nav->top()->content();
    return QRect(page->mapTo(nav, QPoint(0, 0)), page->size());
}

} // namespace

class TestAppRoute : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    void pageByAvailableWidth_data() {
        QTest::addColumn<int>("area");
        QTest::addColumn<qreal>("maxWidth");
        QTest::addColumn<QRect>("page");
        QTest::addColumn<bool>("borders");
        // Wider than the page: centred, the 640-pixel box 280 from each side, its 1-pixel side
        // borders inside the box.
        QTest::newRow("640 in 1200") << 1200 << 640.0 << QRect(281, 0, 638, 700) << true;
        QTest::newRow("640 in 600") << 600 << 640.0 << QRect(0, 0, 600, 700) << false;
        // At equal width the page fills the area and loses no pixels to borders; they appear only
        // when the area is strictly wider.
        QTest::newRow("640 in 640") << 640 << 640.0 << QRect(0, 0, 640, 700) << false;
        // An odd remainder: 1201 - 840 = 361, so 180 pixels are left of the box and 181 right of
        // it. The page starts at 181, after the border.
        QTest::newRow("840 in 1201") << 1201 << 840.0 << QRect(181, 0, 838, 700) << true;
        QTest::newRow("unlimited in 1200")
            << 1200 << qreal(ui::AppRoute::unlimited) << QRect(0, 0, 1200, 700) << false;
    }
    void pageByAvailableWidth() {
        QFETCH(int, area);
        QFETCH(qreal, maxWidth);
        QFETCH(QRect, page);
        QFETCH(bool, borders);
        ui::testing::TestWindow win(area, 700);
        auto* nav = new ui::Navigator(pageRoute("root"));
        win.setContent(nav);
        nav->push(pageRoute("page", maxWidth));
        ui::testing::settle();
        QCOMPARE(pageRect(nav), page);
        const QImage img = ui::testing::picture(nav);
        // The unlimited width is infinite, and converting infinity to int is undefined, so the
        // picture's name uses 0 for it.
        ui::testing::grab(
            nav, QStringLiteral("approute-%1-%2").arg(area).arg(std::isinf(maxWidth) ? 0 : int(maxWidth)));
        if (borders) {
            // QRect::right() is the last column inside the page, so one more is the border. For
            // 640 in 1200 the page covers 281 to 918 and the borders are at 280 and 919.
            const int left = page.left() - 1, right = page.right() + 1;
            QCOMPARE(at(img, left - 1, 300), _page);
            QCOMPARE(at(img, left, 300), _border);
            QCOMPARE(at(img, left + 1, 300), _white);
            QCOMPARE(at(img, right, 300), _border);
            QCOMPARE(at(img, right + 1, 300), _page);
            QCOMPARE(left, (area - int(maxWidth)) / 2);
            // The right margin is the remainder less the left half, not half again, so that the
            // odd pixel falls on the right: 361 - 180 = 181.
            QCOMPARE(area - 1 - right, area - int(maxWidth) - (area - int(maxWidth)) / 2);
            QCOMPARE(at(img, left, 0), _border); // the borders run the full height, none at top
            QCOMPARE(at(img, left + 5, 0), _white);
        } else {
            QCOMPARE(at(img, 0, 300), _white);
            QCOMPARE(at(img, area - 1, 300), _white);
        }
    }

    // The same route goes from filling the window to the centred box on a resize alone, without
    // being pushed again.
    void widthIsMeasuredAtEachLayout() {
        ui::testing::TestWindow win(600, 500);
        auto* nav = new ui::Navigator(pageRoute("root"));
        win.setContent(nav);
        nav->push(pageRoute("page", 640));
        ui::testing::settle();
        QCOMPARE(pageRect(nav), QRect(0, 0, 600, 500));
        win.resize(1200, 500);
        ui::testing::settle();
        QCOMPARE(pageRect(nav), QRect(281, 0, 638, 500));
    }

    void insideInlineRoutesACard_data() {
        QTest::addColumn<int>("area");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QRect>("page");
        // The card's 1-pixel border takes two pixels of the height, 600 - 2 = 598. The page keeps
        // its 640 at the start edge and is not centred.
        QTest::newRow("wide") << 900 << Qt::LeftToRight << QRect(1, 1, 640, 598);
        // Inside the borders 500 - 2 = 498 pixels remain, less than 640, so the page takes them
        // all.
        QTest::newRow("narrow") << 500 << Qt::LeftToRight << QRect(1, 1, 498, 598);
        // Mirrored: the page starts at 259 and ends at 898, next to the border at 899.
        QTest::newRow("right to left") << 900 << Qt::RightToLeft << QRect(900 - 1 - 640, 1, 640, 598);
    }
    void insideInlineRoutesACard() {
        QFETCH(int, area);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QRect, page);
        // The extra 100 pixels keep the routes from covering the window, so their position differs
        // from the window's own origin.
        ui::testing::TestWindow win(area + 100, 600);
        win.setLayoutDirection(direction);
        auto* outer = new QWidget;
        // Painted in the page colour so that the pixel outside the rounded corner can be told from
        // the white card.
        outer->setAutoFillBackground(true);
        QPalette pal = outer->palette();
        pal.setColor(QPalette::Window, _page);
        outer->setPalette(pal);
        auto* nav = new ui::Navigator(pageRoute("hub"));
        auto* inlineRoutes = new ui::InlineRoutes(nav, outer);
        inlineRoutes->setGeometry(100, 0, area, 600);
        win.setContent(outer);
        nav->push(new ui::AppRoute(
            [] {
                // A bare widget, since namedPage() paints itself white. Here the white has to come
                // from the route.
                auto* p = new QWidget;
                p->setObjectName("cardPage");
                return p;
            },
            640));
        ui::testing::settle();
        QCOMPARE(pageRect(nav), page);
        // The page sees a white page background.
        QCOMPARE(nav->top()->content()->palette().color(QPalette::Window), _white);
        const QImage img = ui::testing::picture(nav);
        ui::testing::grab(&win, QStringLiteral("approute-inline-%1-%2").arg(area).arg(int(direction)));
        QCOMPARE(at(img, area / 2, 0), _border);   // top border
        QCOMPARE(at(img, area / 2, 599), _border); // bottom border
        QCOMPARE(at(img, 0, 300), _border);        // start border
        QCOMPARE(at(img, area - 1, 300), _border); // end border
        QCOMPARE(at(img, area / 2, 300), _white);  // white inside, wherever the page ends
        QCOMPARE(at(img, 0, 0), _page);            // rounded corner: the outside shows
        // With a square corner this pixel would lie inside the 1-pixel border and be white.
        QVERIFY(at(img, 2, 2) != _white);          // still within the corner's curve
    }

    void unlimitedInsideInlineRoutesIsUnchanged() {
        ui::testing::TestWindow win(900, 600);
        auto* nav = new ui::Navigator(pageRoute("hub"));
        win.setContent(new ui::InlineRoutes(nav));
        nav->push(pageRoute("full"));
        ui::testing::settle();
        QCOMPARE(pageRect(nav), QRect(0, 0, 900, 600));
        // An empty region means no mask is set, so the corners of an unlimited page are not cut.
        QCOMPARE(nav->top()->content()->mask(), QRegion());
    }
};

QTEST_MAIN(TestAppRoute)
#include "tst_approute.moc"
