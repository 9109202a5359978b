/*
 * Builds the stock section in one of two layouts, chosen by window width, and registers it as a
 * section page. On the phone page a click on the bar only calls back into setTab, which prepares
 * the page it leads to and then moves the bar's mark and the stack together, so both show the same
 * index.
 */
#include "stock/InventoryScreen.h"

#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/SectionPages.h"
#include "stock/views/MovementsTab.h"
#include "stock/pc/StockPc.h"
#include "stock/views/StockTab.h"
#include "stock/views/TransferTab.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestrova {

StockTabBar::StockTabBar(QStringList labels, std::function<void(int)> onChanged, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stockTabBar"));
    setFixedHeight(48);
    auto* h = new QHBoxLayout(this);
    // The 2 pixels left free at the bottom are where paintEvent draws its lines; a tab reaching
    // down there would cover them, since children paint over their parent. 48 less 2 leaves 46 for
    // the tabs.
    h->setContentsMargins(0, 0, 0, 2);
    h->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* tab = new ui::TextButton(labels.at(i));
        tab->setObjectName(QStringLiteral("stockTab_%1").arg(i));
        tab->setMinimumHeight(46);
        tab->setFocusPolicy(Qt::NoFocus); // the line under the chosen tab is the only mark
        connect(tab, &QPushButton::clicked, this, [onChanged, i] { onChanged(i); });
        h->addWidget(tab, 1);
        _tabs << tab;
    }
    setIndex(0);
}

// Moves the mark without calling `onChanged`, so setTab can use it inside that callback without
// looping.
void StockTabBar::setIndex(int index) {
    _index = index;
    for (int i = 0; i < _tabs.size(); ++i)
        static_cast<ui::Button*>(_tabs.at(i))->setColor(i == index ? theme().colors.accent : theme().colors.textSecondary);
    update();
}

void StockTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), theme().colors.border);
    if (QAbstractButton* tab = _tabs.value(_index))
        p.fillRect(QRect(tab->x(), height() - 2, tab->width(), 2), theme().colors.accent);
}

StockPhonePage::StockPhonePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stockPhonePage"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _bar = new StockTabBar({kestrova::tr("stock_tab"), kestrova::tr("movements"), kestrova::tr("transfer")},
                           [this](int i) { setTab(i); });
    box->addWidget(_bar);
    _pages = new QStackedWidget;
    _stock = new StockTab;
    _pages->addWidget(_stock);
    _pages->addWidget(new QWidget); // the movements, made when first shown
    // This slot stays in the stack for good; the transfer tab comes and goes inside it, so no page
    // index shifts.
    _transferSlot = new QWidget;
    auto* slot = new QVBoxLayout(_transferSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    _pages->addWidget(_transferSlot);
    box->addWidget(_pages, 1);
}

int StockPhonePage::tab() const { return _bar->index(); }

void StockPhonePage::setTab(int index) {
    if (index < 0 || index > 2) return;
    if (index == 1 && !_movements) {
        QWidget* placeholder = _pages->widget(1);
        _movements = new MovementsTab;
        // Inserting pushes the placeholder to 2 and the transfer slot to 3; removing the
        // placeholder brings the slot back to 2. removeWidget does not delete, hence the
        // deleteLater.
        _pages->insertWidget(1, _movements);
        _pages->removeWidget(placeholder);
        placeholder->deleteLater();
    }
    if (_transfer && index != 2) {
        // Leaving the transfer drops its lines, destination and note.
        _transfer->hide();
        // Deleted once control is back in the event loop, so a call coming from inside the
        // transfer tab can still return. Clearing the pointer makes the next visit build a new
        // tab.
        _transfer->deleteLater();
        _transfer = nullptr;
    }
    if (index == 2 && !_transfer) {
        _transfer = new TransferTab;
        _transferSlot->layout()->addWidget(_transfer);
    }
    _bar->setIndex(index);
    _pages->setCurrentIndex(index);
}

InventoryScreen::InventoryScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    _responsive = new ui::Responsive({ui::breakpoints::pc}, ui::Basis::Window, [](int bucket) -> QWidget* {
        if (bucket >= 1) return new StockPc;
        return new StockPhonePage;
    });
    box->addWidget(_responsive);
}

QWidget* InventoryScreen::content() const { return static_cast<ui::Responsive*>(_responsive)->child(); }

namespace {
// Constructed during static initialisation, when no widget can be made yet, so it hands over a
// function that builds the screen.
const SectionPage _inventorySectionPage("inventory",
                                        [](std::function<void(QString)>) -> QWidget* { return new InventoryScreen; });
} // namespace

} // namespace kestrova
