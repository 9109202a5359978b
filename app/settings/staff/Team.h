#pragma once

// The shop's staff: the team tab lists the members under the open invitations, invites a person
// or creates a member with a password, and opens a member in the member editor to change the
// name, phone, role and points of sale, or to delete the member.
//
// A new member's password goes out once, in a POST that is never queued; it is not logged,
// cached or written anywhere, and lives only in its field until the editor closes.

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
class DropdownField;
class TextField;
} // namespace ui

// The built-in roles the editor offers, in order ("owner" is never offered).
const QStringList& fixedTeamRoles();

// A member's role as the list shows it: the name of the custom role its "customRoleId" names,
// else the label of its built-in "role".
QString _roleName(const QJsonObject& member, const QList<QJsonObject>& roles);

// Whether a member is the shop's owner ("isOwner", or the role "owner").
bool teamMemberIsOwner(const QJsonObject& member);

// The editor's first role choice: "custom:" and the member's custom role, else "fixed:" and its
// built-in role ("owner" as "admin", none as "cashier").
QString initialRoleChoice(const std::optional<QJsonObject>& member);

// Whether a new member's e-mail and password may be sent: an "@" in the e-mail and at least
// eight characters of password, counted as characters the user sees (an emoji is one).
bool newMemberInputValid(const QString& email, const QString& password);

class TeamTab : public QWidget {
public:
    explicit TeamTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& users() const { return _users; }
    const QList<QJsonObject>& roles() const { return _roles; }
    const QList<QJsonObject>& locations() const { return _locations; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _error; }
    int loadCount() const { return _loadCount; }
    QCoro::Task<> reload() { return _load(); }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _open(QJsonObject member);
    QCoro::Task<> _invite();
    void _show();

    QList<QJsonObject> _users;
    QList<QJsonObject> _roles;
    QList<QJsonObject> _locations;
    bool _loading = true;
    std::optional<QString> _error;
    int _loadCount = 0;
    SettingsListView* _view;
};

class UserEditScreen : public QWidget {
public:
    UserEditScreen(std::optional<QJsonObject> user, QList<QJsonObject> roles, QList<QJsonObject> locations,
                   QWidget* parent = nullptr);

    bool isNew() const { return !_user.has_value(); }
    bool isOwner() const { return _isOwner; }
    const QString& roleChoice() const { return _role; }
    const QStringList& ticked() const { return _locs; }
    bool isSaving() const { return _saving; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QCoro::Task<> _save();
    QCoro::Task<> _delete();

    std::optional<QJsonObject> _user;
    QList<QJsonObject> _roles;
    QList<QJsonObject> _locations;
    bool _isOwner = false;
    ui::TextField* _name = nullptr;
    ui::TextField* _email = nullptr;
    ui::TextField* _phone = nullptr;
    ui::TextField* _password = nullptr;
    QString _role;
    QStringList _locs; // ticked location ids, in the order they were ticked
    bool _saving = false;
    bool _clearsOnClose = false;
    ui::Button* _saveButton = nullptr;
    QWidget* _trash = nullptr; // none for the owner and for the signed-in user's own account
};

} // namespace kestrova
