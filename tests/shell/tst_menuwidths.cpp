// The side menu beside a list with a pane: where the expanded menu would leave the list too
// narrow for its figures, the menu collapses (icons with tooltips), and it expands again when the
// window widens.
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/HomeShell.h"
#include "shell/NavBadges.h"
#include "shell/SideMenu.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QAbstractButton>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;
namespace ut = kestrova::ui::testing;

class TestMenuWidths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        NavBadges::resetForTests();
    }
    void cleanup() {
        _win.reset();
        Store::resetForTests();
        NavBadges::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    void menuGivesWayToTheListsFigures() {
        await(Session::instance().signIn(_app->signIn()));
        _win = std::make_unique<ut::TestWindow>(1400, 800);
        _win->setContent(new ui::Navigator(new ui::AppRoute([] { return new HomeShell(); })));
        _win->show();
        QVERIFY(ut::waitUntil([&] { return shell() && shell()->page(); }));
        shell()->selectTab(int(shell()->keys().indexOf("purchases")));
        QVERIFY(ut::waitUntil([&] { return !amounts().isEmpty(); }));
        QVERIFY(ut::waitUntil([&] { return menuWidth() == SideMenu::expandedWidth; }));
        QVERIFY(amountsWhole());

        _win->resize(1000, 800);
        QVERIFY(ut::waitUntil([&] { return menuWidth() == SideMenu::collapsedWidth; }));
        QVERIFY(shell()->menuCollapsed());
        QVERIFY(!shell()->collapsed()); // the user's choice is kept for wider windows
        // Every section is still reached: its icon, with its title as the tooltip.
        auto* menu = ut::findByName(shell(), "sideMenu");
        bool titled = false;
        for (auto* item : menu->findChildren<QAbstractButton*>())
            titled = titled || item->toolTip() == kestrova::tr("purchases");
        QVERIFY(titled);
        QVERIFY(ut::waitUntil([&] { return amountsWhole(); }));

        _win->resize(1400, 800);
        QVERIFY(ut::waitUntil([&] { return menuWidth() == SideMenu::expandedWidth; }));
        QVERIFY(ut::waitUntil([&] { return amountsWhole(); }));
    }

private:
    HomeShell* shell() { return HomeShell::live(); }
    int menuWidth() {
        QWidget* menu = shell() ? ut::findByName(shell(), "sideMenu") : nullptr;
        return menu ? menu->width() : -1;
    }
    // The amounts of the purchase list's rows on screen: the labels of its end-aligned column.
    QList<QPair<TableRowTile*, QWidget*>> amounts() {
        QList<QPair<TableRowTile*, QWidget*>> out;
        QWidget* page = shell() ? shell()->page() : nullptr;
        if (!page) return out;
        int column = -1;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (auto* head = dynamic_cast<TableHead*>(w); head && head->isVisible())
                for (int i = 0; i < head->cols().size() && column < 0; ++i)
                    if (head->cols()[i].alignEnd) column = i;
        if (column < 0) return out;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (auto* row = dynamic_cast<TableRowTile*>(w); row && row->isVisible())
                if (QWidget* cell = row->cellWidget(column); dynamic_cast<ui::Label*>(cell))
                    out.append({row, cell});
        return out;
    }
    // Each amount at its full width inside its row's slot, and so on screen whole.
    bool amountsWhole() {
        const auto shown = amounts();
        if (shown.isEmpty()) return false;
        for (const auto& [row, cell] : shown) {
            if (cell->width() < cell->sizeHint().width()) return false;
            if (!row->rect()
                     .adjusted(TableRowTile::inset, 0, -TableRowTile::inset, 0)
                     .contains(cell->geometry()))
                return false;
        }
        return true;
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<ut::TestWindow> _win;
};

QTEST_MAIN(TestMenuWidths)
#include "tst_menuwidths.moc"
