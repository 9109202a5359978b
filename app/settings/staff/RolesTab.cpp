/*
 * Lists the custom roles, one row each, and opens the editor for a pressed row or a new role; the
 * permission names, labels and templates shared with the editor are defined here too. _load
 * fetches the rows into the state and _show rebuilds the view from it. The tab loads when it is
 * built and again whenever SettingsEvents reports "/roles", so the editor hands nothing back to
 * it.
 */
#include "settings/staff/Roles.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Session.h"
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

namespace {

QString _roleIdOf(const QJsonObject& role) {
    return settingIdOf(role.value("id"));
}

// The subtitle of a role's row: the labels of its permissions in its own order, two lines at most.
QString _rolePermsText(const QJsonObject& role) {
    // Names outside kPermissions are listed as well, so a row may show a permission that saving in
    // the editor would drop.
    QStringList labels;
    for (const QJsonValue& p : role.value("permissions").toArray())
        labels << _permLabel(p.toVariant().toString());
    return labels.join(QStringLiteral(", "));
}

} // namespace

const QStringList& kPermissions() {
    return Session::permissionNames;
}

QString _permLabel(const QString& name) {
    return kestrova::tr(permissionLabelKey(name));
}

const QList<RoleTemplate>& kRoleTemplates() {
    // Each permission here has to be a name from kPermissions, otherwise a role made from the
    // template would lose it on saving.
    static const QList<RoleTemplate> templates{
        {"role_cashier", {"pos", "orders", "sales", "customers"}},
        {"role_warehouse", {"products", "inventory", "stocktakes"}},
        {"role_manager",
         {"pos", "orders", "sales", "products", "inventory", "stocktakes", "purchases", "suppliers",
          "expenses", "customers", "inquiries", "analytics", "reports"}},
    };
    return templates;
}

// Walks kPermissions and not the set, because a QSet has no fixed order. The result may be empty
// even if `ticked` is not, so the caller has to test it.
QStringList rolePermissionsToSend(const QSet<QString>& ticked) {
    QStringList out;
    for (const QString& p : kPermissions())
        if (ticked.contains(p)) out << p;
    return out;
}

RolesTab::RolesTab(QWidget* parent) : QWidget(parent) {
    setObjectName("rolesTab");
    _view = new SettingsListView([this]() -> QCoro::Task<> { return _load(); },
                                 [this] { spawn(_open(std::nullopt), "role editor"); }, ui::icons::add);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_view);
    // Shows the loading state at once, as _loading starts out true; the load started below
    // replaces it.
    _show();
    // A role saved or deleted, also from an editor closed meanwhile.
    connect(&SettingsEvents::instance(), &SettingsEvents::listChanged, this, [this](const QString& path) {
        if (path == u"/roles") spawn(_load(), "roles");
    });
    spawn(_load(), "roles");
}

// A failed load sets _error and keeps the rows of the last good one; a good load clears the error.
// The guard is tested on both ways out of the wait, since the tab may be gone in either case.
QCoro::Task<> RolesTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = settingsRows(QStringLiteral("/roles"));
        QList<QJsonObject> rows = co_await std::move(request);
        if (!guard) co_return;
        _roles = std::move(rows);
        _error.reset();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
    }
    _loading = false;
    _show();
}

void RolesTab::_show() {
    QList<QWidget*> rows;
    const ThemeColors& c = theme().colors;
    for (const QJsonObject& role : _roles) {
        auto* tile = settingsRow(role.value("name").toString(), withQueuedMark(_rolePermsText(role), role),
                                 "roleRow_" + _roleIdOf(role));
        tile->subtitleLabel()->setWordWrap(true);
        tile->subtitleLabel()->setMaxLines(2);
        tile->setLeadingIcon(ui::icons::people, c.accent);
        // A count that is missing or not a number is shown as 0.
        const QJsonValue members = role.value("members");
        auto* count = new ui::Label(QString::number(members.isDouble() ? members.toInt() : 0),
                                    theme().text.bodyMedium.withColor(c.textSecondary));
        count->setObjectName("roleMembers");
        tile->setTrailing(count);
        // The row keeps its own copy of the role, so it does not depend on _roles, which a reload
        // replaces.
        connect(tile, &ui::ListTile::clicked, this, [this, role] { spawn(_open(role), "role editor"); });
        rows << tile;
    }
    _view->show(rows, _loading, _error, kestrova::tr("roles_empty"));
}

// No role means a new one. Nothing of the tab is used after the wait, hence no guard.
QCoro::Task<> RolesTab::_open(std::optional<QJsonObject> role) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    auto page = nav->push(new ui::AppRoute([role]() -> QWidget* { return new RoleEditScreen(role); }, 640));
    // A save or deletion makes the list read itself again (SettingsEvents).
    co_await std::move(page);
}

namespace {
// Built at program start, before any tab exists; the function makes a new RolesTab on every call.
const SettingsTabContent _rolesTabContent("tab_roles", [] { return new RolesTab; });
} // namespace

} // namespace kestrova
