#include "analytics/tabs/FinanceTab.h"

#include "analytics/kit/PeriodMenu.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Tr.h"
#include "ui/Responsive.h"

namespace kestrova {

FinanceTab::FinanceTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_finance"));
}

QList<AnOption> FinanceTab::_periods() {
    return {
        {90, kestrova::tr("an_p_3m")}, {180, kestrova::tr("an_p_6m")}, {365, kestrova::tr("an_p_1y_short")}};
}

void FinanceTab::setDays(int days) {
    _days = days;
    spawn(reload(), QStringLiteral("analytics load"));
}

void FinanceTab::setLocation(const QString& locationId) {
    _locationId = locationId;
    spawn(reload(), QStringLiteral("analytics load"));
}

AnRequests FinanceTab::requests() const {
    return financeRequests(_days, _locationId, wide(), Clock::now());
}

QWidget* FinanceTab::pcPeriod() {
    return daysPeriodMenu(_periods(), _days, [this](int days) { setDays(days); });
}

void FinanceTab::buildTab() {
    QList<QWidget*> header{locationPicker(_locationId, [this](const QString& id) { setLocation(id); })};
    if (!ui::isPc(this))
        header << chipRow(_periods(), _days, [this](const QVariant& v) { setDays(v.toInt()); });
    page([] { return QList<QWidget*>{sectionTitle(kestrova::tr("an_tab_finance"))}; }, header);
}

} // namespace kestrova
