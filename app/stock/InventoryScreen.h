#pragma once

// The stock tab of the home shell: the desktop stock view from 1,000 pixels, else a page of three
// tabs (stock, movements, transfer) under a tab bar. The stock and movement tabs keep their rows,
// filters and scroll position across tab switches; the transfer tab starts afresh each time.

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace kestrova {

class StockTab;
class MovementsTab;

// The phone page's tab bar: equal tabs, the chosen one in the accent over a 2-pixel line.
class StockTabBar : public QWidget {
public:
    StockTabBar(QStringList labels, std::function<void(int)> onChanged, QWidget* parent = nullptr);
    void setIndex(int index);
    int index() const { return _index; }
    QAbstractButton* tab(int i) const { return _tabs.value(i); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _index = 0;
    QList<QAbstractButton*> _tabs;
};

class StockPhonePage : public QWidget {
public:
    explicit StockPhonePage(QWidget* parent = nullptr);
    void setTab(int index);
    int tab() const;
    StockTab* stockTab() const { return _stock; }
    MovementsTab* movementsTab() const { return _movements; }
    QWidget* transferTab() const { return _transfer; }

private:
    StockTabBar* _bar;
    QStackedWidget* _pages;
    StockTab* _stock;
    MovementsTab* _movements = nullptr; // made when first shown, then kept
    QWidget* _transfer = nullptr;       // made anew each time it is shown
    QWidget* _transferSlot;
};

class InventoryScreen : public QWidget {
public:
    explicit InventoryScreen(QWidget* parent = nullptr);
    // The layout built now: the desktop view or the phone page.
    QWidget* content() const;

private:
    QWidget* _responsive;
};

} // namespace kestrova
