/*
 * Shows the shop's locations as rows and opens the editor for a new or a tapped one. _load fetches
 * the rows into _locations or a failure into _error, and _show then builds the rows again from
 * these and _loading. Loading is started by the constructor, by the list view's callback and by
 * the event that the "/locations" list changed, so _open has nothing to refresh when the editor
 * closes.
 */
#include "settings/locations/Locations.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <QBoxLayout>
#include <QJsonArray>

namespace kestrova {

QString locationAddressLine(const QJsonObject& location) {
    // Address "Main 5" with city "" gives "Main 5", without a comma; with neither the line is
    // empty. Texts are not trimmed here, so one made of blanks still counts.
    QStringList parts;
    for (const char* key : {"address", "city"}) {
        const QJsonValue v = location.value(key);
        if (v.isString() && !v.toString().isEmpty()) parts << v.toString();
    }
    return parts.join(QStringLiteral(", "));
}

LocationsTab::LocationsTab(QWidget* parent) : QWidget(parent) {
    setObjectName("locationsTab");
    _view = new SettingsListView([this]() -> QCoro::Task<> { return _load(); },
                                 [this] { spawn(_open(std::nullopt), "location editor"); }, ui::icons::add);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_view);
    // Needs _view to exist; with _loading still true it hands the view an empty list in its
    // loading state.
    _show();
    // A place saved, also from an editor closed meanwhile.
    connect(&SettingsEvents::instance(), &SettingsEvents::listChanged, this, [this](const QString& path) {
        if (path == u"/locations") spawn(_load(), "locations");
    });
    spawn(_load(), "locations");
}

QCoro::Task<> LocationsTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = settingsRows(QStringLiteral("/locations"));
        QList<QJsonObject> rows = co_await std::move(request);
        if (!guard) co_return;
        // Replaced only after success: a failed reload keeps the earlier rows and passes them on
        // together with the error.
        _locations = std::move(rows);
        _error.reset();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
    }
    _loading = false;
    _show();
}

void LocationsTab::_show() {
    QList<QWidget*> rows;
    const ThemeColors& c = theme().colors;
    for (const QJsonObject& loc : _locations) {
        auto* tile = settingsRow(loc.value("name").toString(), withQueuedMark(locationAddressLine(loc), loc),
                                 "locationRow_" + settingIdOf(loc.value("id")));
        // The flags are compared with exact JSON values, so a missing or null one gives the store
        // icon, the normal title colour and no main mark.
        tile->setLeadingIcon(
            loc.value("isOnline") == QJsonValue(true) ? ui::icons::language : ui::icons::store, c.accent);
        if (loc.value("isActive") == QJsonValue(false)) tile->titleLabel()->setColor(c.textSecondary);
        if (loc.value("isDefault") == QJsonValue(true)) {
            auto* main =
                new ui::Label(kestrova::tr("main_point"), theme().text.bodySmall.withColor(c.textSecondary));
            main->setObjectName("locationMain");
            tile->setTrailing(main);
        }
        // The record is captured by value, because a later load replaces _locations while the tile
        // may still be clickable.
        connect(tile, &ui::ListTile::clicked, this, [this, loc] { spawn(_open(loc), "location editor"); });
        rows << tile;
    }
    _view->show(rows, _loading, _error, QString());
}

QCoro::Task<> LocationsTab::_open(std::optional<QJsonObject> location) {
    // No guard is needed in this method, as nothing of the tab is used after the wait.
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    auto page = nav->push(
        new ui::AppRoute([location]() -> QWidget* { return new LocationEditScreen(location); }, 640));
    // A save makes the list read itself again and the till sync (settingsWrite).
    co_await std::move(page);
}

namespace {
// Holds the tab's key and a factory; a tab is built only when the factory is called.
const SettingsTabContent _locationsTabContent("locations", [] { return new LocationsTab; });
} // namespace

} // namespace kestrova
