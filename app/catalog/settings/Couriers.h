#pragma once

// The couriers tab of the catalog settings: the shop's couriers in a list with an add button; a
// dialog creates, changes or deletes one courier, sets its four-digit PIN, copies the courier's
// link to the clipboard and has the service issue a new one.

#include "catalog/settings/CatalogListTab.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// The courier's page of the web application: WebAppBaseUrl, "/courier/" and the courier's token.
QString courierLink(const QJsonObject& courier);

// A PIN the service accepts: exactly four ASCII digits.
bool validCourierPin(const QString& pin);

class CouriersTab : public CatalogListTab {
public:
    explicit CouriersTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& couriers() const { return records(); }

private:
    ui::ListTile* _tile(const QJsonObject& courier) override;
    QCoro::Task<> _edit(std::optional<QJsonObject> row) override;
};

} // namespace kestrova
