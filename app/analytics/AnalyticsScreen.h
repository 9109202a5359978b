#pragma once

// The analytics section: eight tabs under one bar. Seven data tabs (overview, products, planning,
// forecast, customers, operations, finance), each an AnTab built the first time it is shown and
// then kept with its period, point of sale and data while other tabs show and while the window is
// resized; the eighth holds the AI views (the insights on desktop windows, the reports otherwise).
// Below 1000 pixels of window width a scrollable tab bar; from 1000 the tab row of chip tabs and
// the current tab's period control.

#include "analytics/AnTab.h"
#include "analytics/AnTabBars.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>

class QStackedWidget;
class QVBoxLayout;

namespace kestrova {

class WindowBuckets;

class AnalyticsScreen : public QWidget {
public:
    static constexpr int tabCount = 8;
    static constexpr int aiIndex = 7;
    // The tab keys in order; every label is tr("an_tab_" + key), the desktop chip of the AI tab
    // tr("v4_tab_ai").
    static const QStringList& keys();

    explicit AnalyticsScreen(QWidget* parent = nullptr);

    int index() const { return _index; }
    // Shows a tab, building it when it is shown the first time.
    void setIndex(int index);
    // The data tab at `index`, or null when it was never shown (or `index` is the AI tab).
    AnTab* tab(int index) const;
    // The page of the AI tab as built for the current width, or null before it is shown.
    QWidget* aiPage() const { return _aiPage; }
    bool desktop() const { return _desktop; }
    AnPhoneTabBar* phoneBar() const { return _phoneBar; }
    AnTabRow* tabRow() const { return _tabRow; }

private:
    // The period control of a tab index for the desktop tab row: null for the AI tab, a tab never
    // shown, or one without a period.
    QWidget* _period(int index) const;
    void _buildBar();
    void _buildAi();
    void _show(int index);

    int _index = 0;
    bool _desktop = false;
    QVBoxLayout* _column = nullptr;
    QWidget* _bar = nullptr;
    QPointer<AnPhoneTabBar> _phoneBar;
    QPointer<AnTabRow> _tabRow;
    QStackedWidget* _pages = nullptr;
    std::array<QWidget*, tabCount> _holders{};
    std::array<QPointer<AnTab>, tabCount> _tabs{};
    QPointer<QWidget> _aiPage;
    WindowBuckets* _watch = nullptr;
};

} // namespace kestrova
