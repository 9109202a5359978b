// The settings hub driven as a user would: the menu of groups or the desktop hub by window width,
// the group table, the tab strip, a fresh tab at every switch, and the hub's page stack that a
// change of group discards and a tap on the open group keeps.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Tr.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsScreen.h"
#include "settings/payments/PaymentMethods.h"
#include "settings/shop/ShopTab.h"
#include "shell/HomeShell.h"
#include "shell/kit/Settings.h"
#include "ui/Scaffold.h"

#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

class TestSettingsHub : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;
    SettingsScreen* _screen = nullptr;

    void _open(int width) {
        _screen = static_cast<SettingsScreen*>(_w.open(width, [] { return new SettingsScreen; }));
        QVERIFY(t::waitUntil([&] { return _screen->current() != nullptr; }));
    }
    SettingsPc* _hub() { return _screen->hub(); }
    void _tapGroup(const QString& key) {
        QWidget* row = t::findByName(_hub(), "settingsGroupRow_" + key);
        QVERIFY(row);
        QVERIFY(t::click(row));
        t::settle();
    }
    void _tapTab(int index) {
        SettingsGroupPage* page = _hub()->groupPage();
        QVERIFY(page && page->strip());
        QVERIFY(t::click(page->strip()->tab(index)));
        t::settle();
    }
    int _reads(const QString& path) { return int(_f->server().log("GET", path).size()); }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        setLanguage(QStringLiteral("en"));
    }
    void cleanup() {
        _w.window.reset();
        t::settle();
        _f.reset();
    }

    void table() {
        const QList<SettingsGroup>& groups = settingsGroups();
        QStringList titles;
        QStringList tabs;
        for (const SettingsGroup& g : groups) {
            titles << g.titleKey;
            for (const SettingsTab& tab : g.tabs)
                tabs << tab.key;
        }
        QCOMPARE(titles, (QStringList{"tab_shop", "sg_money", "sg_catalog", "v3_sg_storefront", "v3_sg_ai",
                                      "tab_data", "v3_sg_printer"}));
        QCOMPARE(tabs,
                 (QStringList{"v3_main", "locations", "team", "tab_roles", "v3_pay_methods", "tab_online",
                              "tab_currencies", "tab_loyalty", "tab_categories", "tab_brands", "tab_tags",
                              "tab_order_sources", "tab_customer_sources", "tab_couriers", "v3_sg_storefront",
                              "v3_sg_ai", "tab_data", "v3_sg_printer"}));
        // The shell's settings tab is this screen.
        std::unique_ptr<QWidget> page(HomeShell::buildPage("settings", {}));
        QVERIFY(dynamic_cast<SettingsScreen*>(page.get()));
    }

    void layoutByWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("hub");
        QTest::newRow("1000: the hub") << 1000 << true;
        QTest::newRow("999: the menu") << 999 << false;
    }
    void layoutByWindowWidth() {
        QFETCH(int, width);
        QFETCH(bool, hub);
        _open(width);
        QCOMPARE(_hub() != nullptr, hub);
        if (hub) {
            QCOMPARE(_hub()->openGroup(), QString("tab_shop"));
            SettingsGroupPage* page = _hub()->groupPage();
            QVERIFY(page);
            QCOMPARE(page->tab(), 0);
            QVERIFY(dynamic_cast<ShopTab*>(page->content()));
            return;
        }
        // The groups in table order; a tap opens the group's page with its title on the stack.
        QStringList shown;
        for (const SettingsGroup& g : settingsGroups()) {
            auto* row = t::findByName(_screen, "settingsGroup_" + g.titleKey);
            QVERIFY(row && row->isVisible());
            shown << t::textOf(row);
        }
        QCOMPARE(shown.size(), 7);
        QCOMPARE(shown.first(), kestrova::tr("tab_shop"));
        QVERIFY(t::click(t::findByName(_screen, "settingsGroup_sg_money")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        auto* page = t::findByName<SettingsGroupPage>(_w.nav->top()->content(), "settingsGroupPage");
        QVERIFY(page);
        QCOMPARE(page->group(), QString("sg_money"));
        QVERIFY(t::findByText(_w.nav->top()->content(), kestrova::tr("sg_money")));
        QVERIFY(dynamic_cast<PaymentMethodsTab*>(page->content()));
    }

    void crossingTheThresholdStartsTheHubAfresh() {
        _open(1200);
        _tapGroup("sg_catalog");
        _w.window->resize(900, 900);
        QVERIFY(t::waitUntil([&] { return _hub() == nullptr; }));
        _w.window->resize(1200, 900);
        QVERIFY(t::waitUntil([&] { return _hub() != nullptr; }));
        QCOMPARE(_hub()->openGroup(), QString("tab_shop"));
    }

    // An editor open in the hub's stack: a tap on the open group keeps it, another group closes
    // it, and coming back starts the group on its first tab.
    void groupChangeClosesAnOpenEditor() {
        _open(1100); // the payment methods are narrow here and push their editor
        _tapGroup("sg_money");
        auto* tab = dynamic_cast<PaymentMethodsTab*>(_hub()->groupPage()->content());
        QVERIFY(tab);
        QVERIFY(t::waitUntil([&] { return !tab->isLoading(); }));
        QVERIFY(!tab->isWide());
        QVERIFY(t::click(t::findByName(tab, "paymentMethodRow_pm1")));
        ui::Navigator* pages = _hub()->pages();
        QVERIFY(t::waitUntil([&] { return pages->depth() == 2; }));
        QVERIFY(dynamic_cast<PaymentMethodEditScreen*>(pages->top()->content()));

        _tapGroup("sg_money");
        QCOMPARE(_hub()->pages(), pages);
        QCOMPARE(pages->depth(), 2);

        _tapGroup("tab_shop");
        QVERIFY(_hub()->pages() != pages);
        QCOMPARE(_hub()->pages()->depth(), 1);
        _tapGroup("sg_money");
        QCOMPARE(_hub()->pages()->depth(), 1);
        QCOMPARE(_hub()->groupPage()->tab(), 0);
    }

    // Every switch builds the chosen tab anew, which reads its list again.
    void freshTabAfterASwitch() {
        _open(1200);
        _tapGroup("sg_catalog");
        _tapTab(1);
        QWidget* first = _hub()->groupPage()->content();
        QCOMPARE(_hub()->groupPage()->contentKey(), QString("sg_catalog/1"));
        QVERIFY(t::waitUntil([&] { return _reads("/brands") == 1; }));
        _tapTab(5);
        QVERIFY(t::waitUntil([&] { return _reads("/couriers") == 1; }));
        _tapTab(1);
        QVERIFY(_hub()->groupPage()->content() != first);
        QVERIFY(t::waitUntil([&] { return _reads("/brands") == 2; }));
        // The lists sit in a list panel; the categories draw their own cards.
        QVERIFY(dynamic_cast<ListPanel*>(_hub()->groupPage()->content()));
        _tapTab(0);
        QVERIFY(!dynamic_cast<ListPanel*>(_hub()->groupPage()->content()));
    }

    void stripOnlyForTwoTabsOrMore() {
        _open(1200);
        for (const SettingsGroup& g : settingsGroups()) {
            _tapGroup(g.titleKey);
            SettingsGroupPage* page = _hub()->groupPage();
            QVERIFY(page);
            if (g.tabs.size() < 2) {
                QVERIFY2(!page->strip(), qPrintable(g.titleKey));
                continue;
            }
            QVERIFY(page->strip() && page->strip()->isVisible());
            for (int i = 0; i < g.tabs.size(); ++i)
                QCOMPARE(t::textOf(page->strip()->tab(i)), kestrova::tr(g.tabs[i].key));
        }
    }

    // The AI features, the online payments (in a form panel) and the data page are reached from
    // their groups, each reading what it shows once.
    void aiPaymentsAndDataFromTheHub() {
        _open(1200);
        _tapGroup("v3_sg_ai");
        QVERIFY(t::waitUntil([&] { return t::findByName(_hub(), "aiPoolsTab") != nullptr; }));
        _tapGroup("sg_money");
        _tapTab(1);
        QVERIFY(t::waitUntil([&] { return t::findByName(_hub(), "onlinePaymentsTab") != nullptr; }));
        auto* panel = t::findByName<FormPanel>(_hub(), "settingsFormPanel");
        QVERIFY(panel && panel->isAncestorOf(t::findByName(_hub(), "onlinePaymentsTab")));
        QVERIFY(t::waitUntil([&] { return _reads("/organizations/me/payment-settings") == 1; }));
        _tapGroup("tab_data");
        QVERIFY(t::waitUntil([&] { return t::findByName(_hub(), "dataTab") != nullptr; }));
        QVERIFY(t::waitUntil([&] { return _reads("/organizations/me/storage") == 1; }));
    }

    // On a desktop window every label of a group's strip reads whole: the six tabs of the catalog
    // beside the menu of a window of 1,280 or 1,400 pixels wrap onto a second row, above the
    // tab's content.
    void stripLabelsReadWhole_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("width");
        for (const char* lang : {"ru", "en"})
            for (const int window : {1280, 1400})
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(lang)).arg(window)))
                    << QString::fromLatin1(lang) << window - 232;
    }
    void stripLabelsReadWhole() {
        QFETCH(QString, lang);
        QFETCH(int, width);
        setLanguage(lang);
        _open(width);
        _tapGroup("sg_catalog");
        SettingsGroupPage* page = _hub()->groupPage();
        QVERIFY(page && page->strip() && page->content());
        SettingsTabs* strip = page->strip();
        QVERIFY(t::waitUntil([&] { return strip->isVisible() && page->content()->isVisible(); }));
        t::settle();
        const QRect seen(QPoint(), strip->viewport()->size());
        for (int i = 0; i < page->tabCount(); ++i) {
            ChipButton* tab = strip->tab(i);
            QVERIFY2(seen.contains(QRect(tab->mapTo(strip->viewport(), QPoint()), tab->size())),
                     qPrintable(tab->text()));
            QCOMPARE(tab->width(), tab->sizeHint().width());
        }
        QVERIFY(strip->mapTo(page, QPoint(0, strip->height())).y() <=
                page->content()->mapTo(page, QPoint()).y());
    }

    void formPanelIsAtMost760Wide() {
        auto* child = new QWidget;
        auto* panel = static_cast<FormPanel*>(_w.open(1400, [child] { return new FormPanel(child); }));
        QVERIFY(t::waitUntil([&] { return panel->panel()->width() > 0; }));
        QCOMPARE(panel->panel()->width(), FormPanel::maxWidth);
        QCOMPARE(panel->panel()->x(), 0);
    }
};

} // namespace kestrova::testing

QTEST_MAIN(kestrova::testing::TestSettingsHub)
#include "tst_settingshub.moc"
