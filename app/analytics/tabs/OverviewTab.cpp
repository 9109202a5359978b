/*
 * Keeps the chosen period of the tab and lays out its cards. The chips, the desktop menu, the step
 * buttons and the range picker write `_period` and then spawn reload(); range() and requests()
 * work out the window and the queries from `_period` and the current time. buildTab() chooses the
 * desktop or the phone order of cards and ends both with _deep(). The holidays card is the one
 * widget handled here that outlives a build, so it is taken out of the old page before the new one
 * is made.
 */
#include "analytics/tabs/OverviewTab.h"

#include "analytics/AnHelpers.h"
#include "analytics/kit/AnViews.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/HolidaysCard.h"
#include "analytics/tabs/OverviewPeriod.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Tr.h"
#include "ui/DateRangePicker.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"

#include <QBoxLayout>

namespace kestrova {

namespace {

// One list for the desktop menu and the phone chips, so both offer the same presets in the same
// order. A key added here also needs a text under "an_p_" plus the key.
const QStringList& _overviewPresets() {
    static const QStringList keys{QStringLiteral("7d"), QStringLiteral("30d"), QStringLiteral("90d"),
                                  QStringLiteral("1y")};
    return keys;
}

// The text keys count from 1, not 0: "an_mon_" with 12 reads "an_mon_1" to "an_mon_12".
QStringList _overviewNames(const char* prefix, int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << kestrova::tr(QString::fromUtf8(prefix) + QString::number(i));
    return out;
}

} // namespace

AnalyticsOverviewTab::AnalyticsOverviewTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_overview"));
}

// Worked out at each call instead of stored, so the window follows the clock while the tab stays
// open.
AnWindow AnalyticsOverviewTab::range() const {
    return overviewWindow(_period, Clock::now());
}

// The flower-shop flag matters here as well as in _storeCard(), which reads the "calendar" answer
// only for such a shop.
AnRequests AnalyticsOverviewTab::requests() const {
    return overviewRequests(_period, wide(), Session::instance().isFlowerShop(), apiLang(), Clock::now());
}

// `_period` must be complete before the reload is spawned, because requests() and range() read it.
void AnalyticsOverviewTab::choosePreset(const QString& key, bool keepCustom) {
    _period.key = key;
    if (!keepCustom) _period.custom.reset();
    spawn(reload(), QStringLiteral("analytics load"));
}

void AnalyticsOverviewTab::shift(int direction) {
    // The window is taken while the old key still stands. With the key set first, range() would be
    // asked about "custom" while `custom` held an older pick or nothing.
    _period.custom = shiftWindow(range(), direction);
    _period.key = QStringLiteral("custom");
    spawn(reload(), QStringLiteral("analytics load"));
}

QCoro::Task<> AnalyticsOverviewTab::pickCustom() {
    ui::Guard guard(this);
    const QDateTime now = Clock::now();
    ui::DateRangePickerOptions o;
    // 31,622,400 seconds are 366 × 86,400, so on 15 March 2025 the earliest day offered is 14
    // March 2024.
    o.first = now.addSecs(-31'622'400).date(); // 366 days back
    o.last = now.date();
    o.today = now.date();
    // The range may be set while a preset is the current key, since the chips leave it in place.
    if (_period.custom) o.initial = *_period.custom;
    o.title = kestrova::tr("an_p_custom");
    o.monthNames = _overviewNames("an_mon_", 12);
    o.weekdayNames = _overviewNames("an_dow_", 7);
    o.cancelText = kestrova::tr("cancel");
    o.okText = kestrova::tr("pick_date_ok");
    o.formatDay = [](const QDate& d) { return fullDate(d.startOfDay()); };
    auto pending = ui::showDateRangePicker(this, std::move(o));
    const std::optional<ui::DateRange> chosen = co_await std::move(pending);
    // The tab may have been destroyed while the picker was open, so the guard is tested before any
    // member is touched; an empty result is a cancel.
    if (!guard || !chosen) co_return;
    _period.key = QStringLiteral("custom");
    _period.custom = *chosen;
    spawn(reload(), QStringLiteral("analytics load"));
}

QWidget* AnalyticsOverviewTab::pcPeriod() {
    QList<AnOption> options;
    for (const QString& key : _overviewPresets())
        options << AnOption{key, kestrova::tr(QStringLiteral("an_p_") + key)};
    options << AnOption{QStringLiteral("custom"), kestrova::tr("an_p_custom")};
    // Stays an empty function when the window may not move forward, while the step back is passed
    // in every case.
    std::function<void()> next;
    if (forwardAllowed(range(), Clock::now())) next = [this] { shift(1); };
    auto* menu = new PeriodMenu(
        options, _period.key, overviewPeriodLabel(_period),
        [this](const QVariant& value) {
            const QString key = value.toString();
            if (key == QStringLiteral("custom"))
                spawn(pickCustom(), QStringLiteral("analytics period"));
            else
                choosePreset(key, false);
        },
        [this] { shift(-1); }, std::move(next));
    return menu;
}

QWidget* AnalyticsOverviewTab::_chips() {
    QList<AnOption> options;
    for (const QString& key : _overviewPresets())
        options << AnOption{key, kestrova::tr(QStringLiteral("an_p_") + key)};
    // Both tests are needed: after a pick and then a tap on "30d" the range is still there, but
    // the key is "30d", so the last chip shows its plain text and not the old dates.
    const bool custom = _period.key == QStringLiteral("custom") && _period.custom;
    options << AnOption{QStringLiteral("custom"),
                        custom ? overviewPeriodLabel(_period) : kestrova::tr("an_p_custom")};
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anOverviewChips"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 8);
    col->addWidget(chipRow(options, _period.key, [this](const QVariant& value) {
        const QString key = value.toString();
        if (key == QStringLiteral("custom"))
            spawn(pickCustom(), QStringLiteral("analytics period"));
        else
            choosePreset(key, true);
    }));
    return box;
}

QWidget* AnalyticsOverviewTab::_storeCard() {
    if (!Session::instance().isFlowerShop()) return _storeInsights();
    // `_holidays` turns null by itself if the card is destroyed, and a new one is then made;
    // otherwise the same card is used again.
    if (!_holidays) {
        // The card keeps this callback, so it holds a guarded pointer and does nothing once the
        // tab is gone.
        QPointer<AnalyticsOverviewTab> self(this);
        _holidays = new HolidaysCard([self] {
            if (self) spawn(self->reload(), QStringLiteral("analytics load"));
        });
    }
    // Set on each build, so a kept card also shows the calendar of the latest answer.
    _holidays->setCalendar(asList(data().value(QStringLiteral("calendar"))));
    return _holidays;
}

// Shared by both layouts; a card added here appears at the end of the phone page and of the
// desktop page.
QList<QWidget*> AnalyticsOverviewTab::_deep() {
    return {sectionTitle(kestrova::tr("an_deep")),
            _rfm(),
            pair(_abc(), _channels()),
            pair(_basket(), _deadStock()),
            pair(_geo(), _concentration()),
            pair(_storeCard(), _inquiries())};
}

void AnalyticsOverviewTab::buildTab() {
    // Out of the previous build, which goes with it: the card holds what was written offline.
    if (_holidays) _holidays->setParent(this);
    // The cards go to page() as a function and not as ready widgets, whereas the phone chips are
    // built at once and passed apart from them.
    if (ui::isPc(this)) {
        page([this] {
            QList<QWidget*> views = _pcTop();
            views << pair(_payments(), _funnel()) << _topByQty() << _hourly();
            return views + _deep();
        });
        return;
    }
    // The chips stay above the spinner, the error and the no-data text.
    page(
        [this] {
            return QList<QWidget*>{_kpis(),
                                   _revenue(),
                                   pair(_topProducts(), _payments()),
                                   _topByQty(),
                                   pair(_funnel(), _categories()),
                                   _hourly()} +
                   _deep();
        },
        {_chips()});
}

} // namespace kestrova
