// A page, dialog or sheet held for a write: nothing the user does dismisses it, its write controls
// are greyed and its trigger shows a progress; when the hold ends all of that is as it was, and the
// end of its stack still closes it.
#include "UiFixture.h"

#include <ui/Hold.h>
#include <ui/Input.h>
#include <ui/Modals.h>
#include <ui/Scaffold.h>
#include <ui/controls/Buttons.h>

#include <QtTest>

#include <memory>

using namespace kestrova;
using namespace kestrova::uitest;
using kestrova::testing::await;
using ui::testing::click;
using ui::testing::key;

namespace {

// A dialog with a write button, a cancel button and a button that was greyed before the write.
QWidget* _writeDialog() {
    auto* save = new ui::FilledButton("Save");
    save->setObjectName("save");
    auto* cancel = new ui::TextButton("Cancel");
    cancel->setObjectName("cancel");
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { ui::Route::of(cancel)->close({}); });
    auto* off = new ui::TextButton("Off");
    off->setObjectName("off");
    off->setEnabled(false);
    return new ui::AlertDialog("Title", "Message", {off, cancel, save});
}

QWidget* _writePage() {
    auto* page = new QWidget;
    auto* save = new ui::FilledButton("Save", page);
    save->setObjectName("save");
    auto* other = new ui::OutlinedButton("Delete", page);
    other->setObjectName("delete");
    other->move(0, 60);
    auto* free = new ui::OutlinedButton("Show more", page);
    free->setObjectName("more");
    free->move(0, 120);
    auto* scaffold = new ui::Scaffold;
    scaffold->setAppBar(new ui::AppBar("Page"));
    scaffold->setBody(page);
    return scaffold;
}

template <typename T> T* _named(QWidget* in, const char* name) {
    return dynamic_cast<T*>(ui::testing::findByName(in, name));
}

} // namespace

class TestHold : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    // Every way a user dismisses a dialog or sheet, tried while it holds and again after.
    void aHeldModalStays_data() {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("how");
        for (const bool sheet : {false, true})
            for (const char* how : {"outside", "escape", "back key", "alt left", "drag"}) {
                if (!sheet && QString(how) == "drag") continue;
                QTest::addRow("%s, %s", sheet ? "sheet" : "dialog", how) << sheet << QString(how);
            }
    }
    void aHeldModalStays() {
        QFETCH(bool, sheet);
        QFETCH(QString, how);
        ui::testing::TestWindow win(900, 700);
        auto* nav = new ui::Navigator(pageRoute("base"));
        win.setContent(nav);
        win.show();
        QWidget* base = nav->findChild<QWidget*>("base");
        auto task = sheet ? ui::showBottomSheet(base, [] { return _writeDialog(); })
                          : ui::showDialog(base, [] { return _writeDialog(); });
        ui::Route* route = nav->top();
        auto* save = _named<ui::Button>(route->content(), "save");
        auto* cancel = _named<ui::Button>(route->content(), "cancel");
        auto* off = _named<ui::Button>(route->content(), "off");
        const auto dismiss = [&] {
            if (how == "outside")
                click(route->frame(), QPoint(5, 5));
            else if (how == "escape")
                key(&win, Qt::Key_Escape);
            else if (how == "back key")
                key(&win, Qt::Key_Back);
            else if (how == "alt left")
                key(&win, Qt::Key_Left, Qt::AltModifier);
            else {
                // The handle along the sheet's top edge, dragged down by the sheet's height.
                QWidget* panel = route->content()->parentWidget();
                QWidget* handle = panel->childAt(panel->width() / 2, 10);
                QVERIFY(handle);
                const QPoint at(handle->width() / 2, 10);
                QTest::mousePress(handle, Qt::LeftButton, {}, at);
                QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(0, panel->height()));
            }
        };

        auto hold = std::make_unique<ui::Hold>(save);
        QVERIFY(route->held() && ui::isHeld(save));
        QVERIFY(save->isBusy());
        QVERIFY(!save->isEnabled() && !cancel->isEnabled());
        dismiss();
        QCOMPARE(nav->depth(), 2);
        QVERIFY(!route->isClosed());

        hold.reset();
        QVERIFY(!route->held());
        QVERIFY(!save->isBusy() && save->isEnabled() && cancel->isEnabled());
        QVERIFY(!off->isEnabled()); // greyed before the write, greyed after it
        dismiss();
        QCOMPARE(await(std::move(task)), QVariant());
    }

    // A page holds against its header's back and the window's back requests; only what the write
    // site names is greyed.
    void aHeldPageStays() {
        ui::testing::TestWindow win(900, 700);
        auto* nav = new ui::Navigator(pageRoute("base"));
        win.setContent(nav);
        win.show();
        auto task = nav->push(new ui::AppRoute([] { return _writePage(); }));
        ui::Route* route = nav->top();
        auto* save = _named<ui::Button>(route->content(), "save");
        auto* other = _named<ui::Button>(route->content(), "delete");
        auto* more = _named<ui::Button>(route->content(), "more");
        QWidget* back = ui::testing::findByName(route->content(), "appBarLeading");
        QVERIFY(back);
        {
            ui::Hold hold(save, {other});
            QVERIFY(save->isBusy() && !save->isEnabled() && !other->isEnabled());
            QVERIFY(more->isEnabled());
            click(back);
            key(&win, Qt::Key_Left, Qt::AltModifier);
            QVERIFY(!ui::BackDispatch::back(&win) || nav->depth() == 2);
            QCOMPARE(nav->depth(), 2);
            // Holds nest: the route is free when the last one ends.
            auto second = std::make_unique<ui::Hold>(other);
            second.reset();
            QVERIFY(route->held());
        }
        QVERIFY(!route->held() && save->isEnabled() && other->isEnabled());
        click(back);
        QCOMPARE(await(std::move(task)), QVariant());
    }

    // The end of its stack (a shop switch, a sign-out) closes a held route; the hold then ends
    // without touching what is gone.
    void theEndOfItsStackClosesAHeldRoute() {
        auto win = std::make_unique<ui::testing::TestWindow>(900, 700);
        auto* nav = new ui::Navigator(pageRoute("base"));
        win->setContent(nav);
        win->show();
        QWidget* base = nav->findChild<QWidget*>("base");
        auto task = ui::showDialog(base, [] { return _writeDialog(); });
        auto hold = std::make_unique<ui::Hold>(_named<ui::Button>(nav->top()->content(), "save"));
        win.reset();
        QCOMPARE(await(std::move(task)), QVariant());
        hold->end();
        QVERIFY(!hold->active());
    }
};

QTEST_MAIN(TestHold)
#include "tst_hold.moc"
