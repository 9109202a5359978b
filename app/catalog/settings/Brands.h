#pragma once

// The brands tab of the catalog settings: the shop's brands in a list with an add button; a
// dialog creates, changes or deletes one brand.

#include "catalog/settings/CatalogListTab.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace kestrova {

class BrandsTab : public CatalogListTab {
public:
    explicit BrandsTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& brands() const { return records(); }

private:
    ui::ListTile* _tile(const QJsonObject& brand) override;
    QCoro::Task<> _edit(std::optional<QJsonObject> row) override;
};

} // namespace kestrova
