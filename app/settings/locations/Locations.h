#pragma once

// The shop's points of sale: the locations tab lists them and opens the location editor to add
// one or change one. After every save the tab reloads and the till's shop data are synced, which
// also checks the working location again. Locations are never deleted here.

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

class SettingsListView;
class SwitchRow;

namespace ui {
class Button;
class TextField;
} // namespace ui

// The second line of a location's row: its address and city, those given and not empty, joined
// by ", ".
QString locationAddressLine(const QJsonObject& location);

class LocationsTab : public QWidget {
public:
    explicit LocationsTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& locations() const { return _locations; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _error; }
    QCoro::Task<> reload() { return _load(); }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _open(std::optional<QJsonObject> location);
    void _show();

    QList<QJsonObject> _locations;
    bool _loading = true;
    std::optional<QString> _error;
    SettingsListView* _view;
};

class LocationEditScreen : public QWidget {
public:
    explicit LocationEditScreen(std::optional<QJsonObject> location, QWidget* parent = nullptr);

    bool isNew() const { return !_location.has_value(); }
    bool active() const { return _active; }
    bool isSaving() const { return _saving; }

private:
    QCoro::Task<> _save();

    std::optional<QJsonObject> _location;
    ui::TextField* _name;
    ui::TextField* _address;
    ui::TextField* _city;
    ui::TextField* _phone;
    SwitchRow* _activeRow = nullptr;
    bool _active = true;
    bool _saving = false;
    ui::Button* _saveButton = nullptr;
};

} // namespace kestrova
