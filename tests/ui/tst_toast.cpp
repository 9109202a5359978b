/*
 * Checks the message bar that toast() raises, covering its lifetime, colour, position, stacking
 * over dialogs and wrapping. The tests build a window of known size, raise a message through it or
 * a widget inside it, and then read the ToastArea found for that window, in places also sampling a
 * rendered picture. Countdown runs on a manual clock during a test, so its time moves only through
 * Countdown::advance.
 */
#include "UiFixture.h"

#include <core/Toast.h>
#include <ui/Labels.h>
#include <ui/Modals.h>
#include <ui/Motion.h>
#include <ui/Testing.h>
#include <ui/ToastArea.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::uitest;
using ui::Countdown;

namespace {
// Takes image pixels, while callers pass window coordinates, so the two agree only when the
// picture is rendered at a scale of 1. The QColor comes out opaque, which lets it equal the plain
// RGB values expected.
QColor at(const QImage& img, QPoint p) {
    return QColor(img.pixel(p));
}
} // namespace

class TestToast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }
    // The clock switch is static and so shared by the tests; QtTest runs init and cleanup around
    // each data row, and cleanup also after a failure, so manual time doesn't leak onwards.
    void init() { Countdown::setManualClock(true); }
    void cleanup() { Countdown::setManualClock(false); }

    void nextToastReplacesAtOnceAndGetsFullLife() {
        ui::testing::TestWindow win(800, 600);
        win.setContent(new ui::Navigator(pageRoute("home")));
        toast(&win, "first");
        auto* area = ui::ToastArea::of(&win);
        QCOMPARE(area->text(), QString("first"));
        Countdown::advance(2000);
        toast(&win, "second");
        QCOMPARE(area->text(), QString("second")); // the first is gone at once
        QCOMPARE(ui::testing::findAllByText(&win, "first").size(), 0);
        // Had the second message inherited the first's remaining 1000 ms, it would be gone by now.
        Countdown::advance(2999);
        QCOMPARE(area->text(), QString("second")); // a full three seconds, not the first's rest
        // Raised with 1 ms of the second's life left; the third must then last 2999 ms more and
        // vanish on the 3000th.
        toast(&win, "third");
        Countdown::advance(2999);
        QCOMPARE(area->text(), QString("third"));
        Countdown::advance(1);
        QVERIFY(!area->isShowing());
        QVERIFY(!area->isVisible());
    }

    void barSitsAtTheBottomAndTakesItsColour_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QColor>("color");
        QTest::newRow("plain") << false << QColor(0x10, 0x18, 0x28);
        QTest::newRow("error") << true << QColor(0xF0, 0x44, 0x38);
    }
    void barSitsAtTheBottomAndTakesItsColour() {
        QFETCH(bool, error);
        QFETCH(QColor, color);
        ui::testing::TestWindow win(800, 600);
        win.setContent(new ui::Navigator(pageRoute("home")));
        toast(&win, "Saved", error);
        auto* area = ui::ToastArea::of(&win);
        QCOMPARE(area->isError(), error);
        const QRect bar = area->barGeometry();
        QCOMPARE(bar.left(), 15);
        // QRect's right() and bottom() are inclusive, hence the extra 1: a 15 px side margin gives
        // 784, and a 10 px bottom margin gives 589.
        QCOMPARE(bar.right(), 800 - 15 - 1);
        QCOMPARE(bar.bottom(), 600 - 10 - 1);
        QCOMPARE(bar.height(), 14 + 22 + 14);
        const QImage img = ui::testing::picture(&win);
        ui::testing::grab(&win, QStringLiteral("toast-%1").arg(error ? "error" : "plain"));
        // Sampling near both ends at mid-height, x = 19 and x = 780, shows that the fill spans the
        // bar's width.
        QCOMPARE(at(img, QPoint(bar.left() + 4, bar.center().y())), color);
        QCOMPARE(at(img, QPoint(bar.right() - 4, bar.center().y())), color);
        auto* text = ui::testing::findByName<ui::Label>(area, "toast");
        QCOMPARE(text->color(), QColor(Qt::white));
        QCOMPARE(text->textStyle().size, 16);
    }

    void toastShowsAboveModalBarriers() {
        ui::testing::TestWindow win(800, 600);
        auto* nav = new ui::Navigator(pageRoute("home"));
        win.setContent(nav);
        auto dialog = ui::showDialog(nav->top()->content(), [] { return new ui::AlertDialog("T", "M", {}); });
        // top() is read again after showDialog, so the message is raised from whichever route is
        // on top by then.
        toast(nav->top()->content(), "Offline", true);
        auto* area = ui::ToastArea::of(&win);
        const QImage img = ui::testing::picture(&win);
        QCOMPARE(at(img, QPoint(area->barGeometry().left() + 4, area->barGeometry().center().y())),
                 QColor(0xF0, 0x44, 0x38));
        nav->top()->close();
    }

    // A message about a form stands clear of the form's buttons, at the bottom of a page (a pair at
    // the end, or one across the whole width) and in a dialog that reaches the window's bottom.
    void messagesStandClearOfTheButtonsOfTheirForm_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("pair at the end") << "pair";
        QTest::newRow("across the page") << "wide";
        QTest::newRow("dialog") << "dialog";
    }
    void messagesStandClearOfTheButtonsOfTheirForm() {
        QFETCH(QString, form);
        ui::testing::TestWindow win(900, 360);
        QList<QPushButton*> buttons;
        QWidget* raiser = nullptr;
        // The builder captures locals by reference, so it may only run while this test function is
        // active. It fills buttons and raiser for the code below.
        auto* nav = new ui::Navigator(new ui::AppRoute([&]() -> QWidget* {
            auto* page = new QWidget;
            auto* col = new QVBoxLayout(page);
            col->addStretch(1);
            auto* bar = new QHBoxLayout;
            if (form == "pair") {
                bar->addStretch(1);
                buttons << new QPushButton("Save draft") << new QPushButton("Receive");
            } else if (form == "wide") {
                buttons << new QPushButton("Save");
            }
            for (QPushButton* b : buttons) {
                b->setMinimumHeight(52);
                // Stretch 1 lets the single button fill the row; with 0, the leading stretch
                // pushes the pair to the right end.
                bar->addWidget(b, form == "wide" ? 1 : 0);
            }
            col->addLayout(bar);
            raiser = page;
            return page;
        }));
        win.setContent(nav);
        win.show();
        if (form == "dialog") {
            auto* save = new QPushButton("Save");
            auto* cancel = new QPushButton("Cancel");
            buttons << save << cancel;
            // Twelve lines make the dialog tall against a window only 360 px high.
            auto* content = new QLabel(QString("line\n").repeated(12));
            raiser = content;
            // The lambda captures nothing and takes the task as a parameter, because parameters
            // are moved into the coroutine frame while captures would die with the temporary
            // lambda.
            ui::spawn([](QCoro::Task<QVariant> t) -> QCoro::Task<> {
                co_await std::move(t);
            }(ui::showDialog(nav->top()->content(), [=] {
                          return new ui::AlertDialog("Order", content, {cancel, save});
                      })));
        }
        QVERIFY(ui::testing::waitUntil([&] {
            for (QPushButton* b : buttons)
                if (!b->isVisible()) return false;
            return true;
        }));
        // The message is raised from inside the form, not from the window, so its origin can be
        // traced to the form.
        toast(raiser, "Saved");
        auto* area = ui::ToastArea::of(&win);
        QVERIFY(area->isShowing());
        for (QPushButton* b : buttons) {
            // Mapped to window coordinates so that it can be compared with the bar's rectangle.
            const QRect at(b->mapTo(&win, QPoint(0, 0)), b->size());
            QVERIFY2(!area->barGeometry().intersects(at), qPrintable(b->text()));
        }
        // Moving clear of the buttons must not push the bar out of the window at either edge.
        QVERIFY(area->barGeometry().bottom() < win.height());
        QVERIFY(area->barGeometry().top() >= 0);
    }

    void longMessagesWrapAndGrowTheBar() {
        ui::testing::TestWindow win(400, 600);
        toast(&win, QString("word ").repeated(40));
        auto* area = ui::ToastArea::of(&win);
        // A one-line bar is 50 px high, so more means the text wrapped; the unchanged bottom edge
        // of 589 shows that the bar grows upwards.
        QVERIFY(area->barGeometry().height() > 50);
        QCOMPARE(area->barGeometry().bottom(), 600 - 10 - 1);
        win.resize(700, 600);
        ui::testing::settle();
        QCOMPARE(area->barGeometry().right(), 700 - 15 - 1);
    }
};

QTEST_MAIN(TestToast)
#include "tst_toast.moc"
