#pragma once

// The couriers tab of the catalog settings: the shop's couriers in a list with an add button; a
// dialog creates, changes or deletes one courier, sets its four-digit PIN, copies the courier's
// link to the clipboard and has the service issue a new one.

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

class CatalogListPage;

// The courier's page of the web application: WebAppBaseUrl, "/courier/" and the courier's token.
QString courierLink(const QJsonObject& courier);

// A PIN the service accepts: exactly four ASCII digits.
bool validCourierPin(const QString& pin);

class CouriersTab : public QWidget {
public:
    explicit CouriersTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& couriers() const { return _couriers; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _loadError; }
    QCoro::Task<> reload() { return _load(); }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _edit(std::optional<QJsonObject> row);
    void _show();

    QList<QJsonObject> _couriers;
    bool _loading = true;
    std::optional<QString> _loadError;
    CatalogListPage* _page;
};

} // namespace kestrova
