#pragma once

// The shop's custom roles: a name and a set of permissions, listed in the roles tab and edited on
// a page of their own. Saving a role reaches nothing beyond the tab: neither the signed-in user
// nor the till's data are refreshed.

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace kestrova {

class SettingsListView;

namespace ui {
class Button;
class CheckBox;
class TextField;
} // namespace ui

// The sixteen permission names, in the order the editor shows and sends them.
const QStringList& kPermissions();

// The label of a permission name: "pos" the till's, "orders", "sales" and "products" their own
// word, any other name that of "sec_" and the name (the key itself when it has no text).
QString _permLabel(const QString& name);

// A role a new one may start from: its name key (also the fixed role's label) and permissions.
struct RoleTemplate {
    QString nameKey;
    QStringList permissions;
};
const QList<RoleTemplate>& kRoleTemplates();

// The permissions a role is saved with: `ticked` in the order of kPermissions; names outside
// it are dropped.
QStringList rolePermissionsToSend(const QSet<QString>& ticked);

class RolesTab : public QWidget {
public:
    explicit RolesTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& roles() const { return _roles; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _error; }
    QCoro::Task<> reload() { return _load(); }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _open(std::optional<QJsonObject> role);
    void _show();

    QList<QJsonObject> _roles;
    bool _loading = true;
    std::optional<QString> _error;
    SettingsListView* _view;
};

class RoleEditScreen : public QWidget {
public:
    explicit RoleEditScreen(std::optional<QJsonObject> role, QWidget* parent = nullptr);

    bool isNew() const { return !_role.has_value(); }
    const QSet<QString>& ticked() const { return _perms; }
    bool isSaving() const { return _saving; }
    // What pressing a template's chip does.
    void applyTemplate(const RoleTemplate& t);

private:
    void _sync();
    QCoro::Task<> _save();
    QCoro::Task<> _delete();

    std::optional<QJsonObject> _role;
    ui::TextField* _name;
    QSet<QString> _perms;
    bool _saving = false;
    QList<std::pair<QString, ui::CheckBox*>> _boxes;
    ui::Button* _saveButton = nullptr;
    QWidget* _trash = nullptr; // existing roles only
};

} // namespace kestrova
