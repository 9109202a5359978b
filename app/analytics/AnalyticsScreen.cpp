/*
 * Hosts the analytics tabs in a stack and swaps the bar above them when the window crosses the
 * desktop breakpoint. Either bar reports a choice to setIndex(), which first has _show() build the
 * page if needed and bring it to the front, then moves the bar's selection. Data tabs are made
 * once and outlive a change of bar, while the AI page is built anew for each layout. Both builders
 * read _desktop, so it has to be set before they run.
 */
#include "analytics/AnalyticsScreen.h"

#include "analytics/AnDoors.h"
#include "analytics/AnTab.h"
#include "analytics/AnTabBars.h"
#include "analytics/kit/AnViews.h"
#include "analytics/tabs/CustomersTab.h"
#include "analytics/tabs/FinanceTab.h"
#include "analytics/tabs/ForecastTab.h"
#include "analytics/tabs/OperationsTab.h"
#include "analytics/tabs/OverviewTab.h"
#include "analytics/tabs/PlanningTab.h"
#include "analytics/tabs/ProductsTab.h"
#include "core/Tr.h"
#include "shell/SectionPages.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"

#include <QBoxLayout>
#include <QStackedWidget>

#include <functional>

namespace kestrova {

namespace {

// The data tabs in tab order.
AnTab* _anScreenMakeTab(int index) {
    // The cases must keep the order of keys(), since one index picks both label and tab. The AI
    // index has no data tab and would give null.
    switch (index) {
    case 0:
        return new AnalyticsOverviewTab;
    case 1:
        return new ProductAnalyticsTab;
    case 2:
        return new InventoryPlanningTab;
    case 3:
        return new ForecastTab;
    case 4:
        return new CustomerAnalyticsTab;
    case 5:
        return new OperationsTab;
    case 6:
        return new FinanceTab;
    default:
        return nullptr;
    }
}

QStringList _anScreenLabels(bool desktop) {
    QStringList out;
    for (const QString& key : AnalyticsScreen::keys())
        out << kestrova::tr(desktop && key == QStringLiteral("ai") ? QStringLiteral("v4_tab_ai")
                                                                   : "an_tab_" + key);
    return out;
}

const SectionPage _anScreenSectionPage("analytics",
                        [](std::function<void(QString)>) -> QWidget* { return new AnalyticsScreen; });

} // namespace

const QStringList& AnalyticsScreen::keys() {
    static const QStringList k{"overview",  "products",   "planning", "forecast",
                               "customers", "operations", "finance",  "ai"};
    return k;
}

AnalyticsScreen::AnalyticsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("analyticsScreen"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _pages = new QStackedWidget(this);
    _pages->setObjectName(QStringLiteral("anPages"));
    // Empty holders for all tabs make the stack's index equal to the tab index from the start,
    // though the tabs themselves come later.
    for (int i = 0; i < tabCount; ++i) {
        auto* holder = new QWidget;
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        _holders[i] = holder;
        _pages->addWidget(holder);
    }
    _column->addWidget(_pages, 1);
    // One breakpoint gives two buckets, with 1 as the desktop side. An AI page not yet shown is
    // left for _show() to build.
    _watch = new WindowBuckets(this, {ui::breakpoints::pc}, [this](int bucket) {
        _desktop = bucket == 1;
        _buildBar();
        if (_aiPage) _buildAi();
    });
    _desktop = _watch->bucket() == 1;
    _buildBar();
    // Comes after the bar so that, on a desktop window, the first tab finds a row to be listened
    // to by.
    _show(0);
}

AnTab* AnalyticsScreen::tab(int index) const {
    return index >= 0 && index < aiIndex ? _tabs[index].data() : nullptr;
}

QWidget* AnalyticsScreen::_period(int index) const {
    AnTab* t = tab(index);
    return t ? t->pcPeriod() : nullptr;
}

void AnalyticsScreen::setIndex(int index) {
    if (index < 0 || index >= tabCount) return;
    // The tab must exist before the row redraws: the row asks _period() for its control, which is
    // null for a tab not yet built.
    _show(index);
    if (_phoneBar) _phoneBar->setIndex(index);
    if (_tabRow) _tabRow->setIndex(index);
}

void AnalyticsScreen::_show(int index) {
    _index = index;
    if (index == aiIndex) {
        if (!_aiPage) _buildAi();
    } else if (!_tabs[index]) {
        AnTab* t = _anScreenMakeTab(index);
        _tabs[index] = t;
        _holders[index]->layout()->addWidget(t);
        // Connected before start(), so the end of the first load redraws the row. On a phone
        // layout there is no row; _buildBar() connects the existing tabs when one is made.
        if (_tabRow) _tabRow->listen(t);
        t->start();
    }
    _pages->setCurrentIndex(index);
}

void AnalyticsScreen::_buildAi() {
    if (_aiPage) {
        _holders[aiIndex]->layout()->removeWidget(_aiPage);
        ui::discard(_aiPage);
    }
    _aiPage = buildAiTab(_desktop);
    _holders[aiIndex]->layout()->addWidget(_aiPage);
}

void AnalyticsScreen::_buildBar() {
    if (_bar) {
        _column->removeWidget(_bar);
        ui::discard(_bar);
    }
    const auto choose = [this](int i) { setIndex(i); };
    if (_desktop) {
        auto* bar = new QWidget;
        bar->setObjectName(QStringLiteral("anDesktopBar"));
        // The top margin of 16 leaves 48 pixels for the row.
        bar->setFixedHeight(64);
        auto* box = new QVBoxLayout(bar);
        box->setContentsMargins(16, 16, 16, 0);
        // Passing _index carries the selection over to the new bar, and the row's constructor
        // fetches the current tab's period control at once.
        _tabRow = new AnTabRow(_anScreenLabels(true), _index, choose, [this](int i) { return _period(i); });
        for (const QPointer<AnTab>& t : _tabs)
            _tabRow->listen(t);
        box->addWidget(_tabRow);
        _bar = bar;
    } else {
        _phoneBar = new AnPhoneTabBar(_anScreenLabels(false), _index, choose);
        _bar = _phoneBar;
    }
    _column->insertWidget(0, _bar);
    _bar->show();
}

} // namespace kestrova
