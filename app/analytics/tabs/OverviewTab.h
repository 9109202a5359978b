#pragma once

// The overview tab: the shop's sales over a preset period (7, 30 or 90 days or a year, today
// included) or a picked range of days, without a point of sale. The default period asks exactly
// what the cache warm-up prefetches, so it opens offline after a sync of the same day.
//
// Phones show the period chips above the cards; desktops the period menu in the screen's tab row,
// with a step back always and a step forward only while the window ends before today. A chip keeps
// the picked range for the picker's next opening; the menu's presets clear it. Every change of
// period loads the tab again. The revenue and hourly charts are kept across loads, so a point
// picked on them stays picked.
//
// Cards, phone: key figures, revenue by day, top products | payments, top by quantity, funnel |
// categories, revenue by hour. Desktop: the desktop top (figure cards against the previous
// period, revenue against the previous window | categories, bestsellers | the AI card), then
// payments | funnel, top by quantity, revenue by hour. Both then the in-depth title and cards:
// segments, ABC classes | channels, bought together | dead stock, districts | concentration, and
// the store's card | inquiries. The store's card is the holidays of a flower shop, kept across
// loads (it holds what was written offline), or the store's insights for any other shop.

#include "analytics/AnTab.h"
#include "analytics/charts/AnChart.h"
#include "analytics/tabs/HolidaysCard.h"

#include <QColor>
#include <QJsonValue>
#include <QPointer>

#include <optional>
#include <utility>

namespace kestrova {

class AnalyticsOverviewTab : public AnTab {
public:
    explicit AnalyticsOverviewTab(QWidget* parent = nullptr);

    const QString& period() const { return _period.key; }
    const std::optional<std::pair<QDate, QDate>>& customRange() const { return _period.custom; }
    // The window of the current period at Clock::now().
    AnWindow range() const;

    AnRequests requests() const override;
    QWidget* pcPeriod() override;

    // A preset chosen with the phone chips (the picked range kept) or in the desktop menu (cleared).
    void choosePreset(const QString& key, bool keepCustom);
    // One window back (−1) or forward (+1), as a picked range.
    void shift(int direction);
    // Opens the range picker; a confirmed range becomes the period, a cancel changes nothing.
    QCoro::Task<> pickCustom();

    AnChart* revenueChart() const { return _revenueChart; }
    AnChart* hourlyChart() const { return _hourlyChart; }
    AnChart* revenuePcChart() const { return _revenuePcChart; }
    HolidaysCard* holidaysCard() const { return _holidays; }

protected:
    void buildTab() override;
    bool followsWide() const override { return true; }

private:
    QWidget* _chips();
    QWidget* _kpis() const;
    QWidget* _revenue();
    QWidget* _topProducts() const;
    QWidget* _payments() const;
    QWidget* _topByQty() const;
    QWidget* _funnel() const;
    QWidget* _categories() const;
    QWidget* _hourly();

    // The in-depth cards.
    QWidget* _rfm() const;
    QWidget* _abc() const;
    QWidget* _channels() const;
    QWidget* _basket() const;
    QWidget* _deadStock() const;
    QWidget* _geo() const;
    QWidget* _concentration() const;
    QWidget* _storeInsights() const;
    QWidget* _inquiries() const;
    QWidget* _storeCard();
    QList<QWidget*> _deep();

    // The desktop top.
    QList<QWidget*> _pcTop();
    QWidget* _revenuePc();
    QWidget* _categoriesPc() const;
    QWidget* _bestsellers() const;
    QWidget* _aiInsight() const;
    static QWidget* _pcTitle(const QString& title, QWidget* trailing = nullptr);
    static QWidget* _legend(const QColor& color, const QString& label, bool dashed = false);

    OverviewPeriod _period; // "30d" unless chosen
    // The charts and the answers they were last given, kept so that a pick survives.
    QPointer<AnChart> _revenueChart;
    QJsonValue _revenueRows;
    QPointer<AnChart> _hourlyChart;
    QJsonValue _hourlyRows;
    QPointer<AnChart> _revenuePcChart;
    QJsonValue _revenuePcRows;
    QPointer<HolidaysCard> _holidays;
};

} // namespace kestrova
