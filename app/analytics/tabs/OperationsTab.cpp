#include "analytics/tabs/OperationsTab.h"

#include "analytics/kit/PeriodMenu.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Tr.h"
#include "ui/Responsive.h"

namespace kestrova {

OperationsTab::OperationsTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_operations"));
}

QList<AnOption> OperationsTab::_periods() {
    return {
        {30, kestrova::tr("an_p_30d")}, {90, kestrova::tr("an_p_90d")}, {365, kestrova::tr("an_p_1y_short")}};
}

void OperationsTab::setDays(int days) {
    _days = days;
    spawn(reload(), QStringLiteral("analytics load"));
}

void OperationsTab::setLocation(const QString& locationId) {
    _locationId = locationId;
    spawn(reload(), QStringLiteral("analytics load"));
}

AnRequests OperationsTab::requests() const {
    return operationsRequests(_days, _locationId, wide(), Clock::now());
}

QWidget* OperationsTab::pcPeriod() {
    return daysPeriodMenu(_periods(), _days, [this](int days) { setDays(days); });
}

void OperationsTab::buildTab() {
    QList<QWidget*> header{locationPicker(_locationId, [this](const QString& id) { setLocation(id); })};
    if (!ui::isPc(this))
        header << chipRow(_periods(), _days, [this](const QVariant& v) { setDays(v.toInt()); });
    page([] { return QList<QWidget*>{sectionTitle(kestrova::tr("an_tab_operations"))}; }, header);
}

} // namespace kestrova
