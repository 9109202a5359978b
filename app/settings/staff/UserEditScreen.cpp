/*
 * Shows the form for one team member and sends it to the service: a POST for a new member, a PATCH
 * for an existing one, a DELETE from the trash button. The constructor picks the fields by whether
 * a member was given and whether that member is the owner. The role and location controls write
 * into _role and _locs as they are used, while the text fields are read when Save is pressed.
 * Saving and deleting share _saving and hold each other's button while they run; an accepted write
 * closes the route, anything else leaves the form open.
 */
#include "settings/staff/Team.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>

namespace kestrova {

// Without a user the page makes a new member. The roles and locations are copies from the moment
// of opening, so a reload of the team list does not change the choices under an open form.
UserEditScreen::UserEditScreen(std::optional<QJsonObject> user, QList<QJsonObject> roles,
                               QList<QJsonObject> locations, QWidget* parent)
    : QWidget(parent), _user(std::move(user)), _roles(std::move(roles)), _locations(std::move(locations)) {
    setObjectName("userEditor");
    _isOwner = _user && teamMemberIsOwner(*_user);
    // The choice is a kind and a value joined by a colon, "fixed:cashier" for a new member. An
    // owner gets a choice too, but it is neither shown nor sent.
    _role = initialRoleChoice(_user);
    if (_user)
        for (const QJsonValue& id : _user->value("locationIds").toArray())
            _locs << settingIdOf(id);

    const ThemeColors& c = theme().colors;
    auto* list = new ui::ScrollColumn;
    list->setContentMargins(16, 16, 16, 16);
    list->setSpacing(12);

    _name = new ui::TextField(kestrova::tr("name"));
    _name->setObjectName("userName");
    if (_user) _name->setText(_user->value("name").toString());
    list->addWidget(_name);

    _email = new ui::TextField(kestrova::tr("email"));
    _email->setObjectName("userEmail");
    _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    if (_user) {
        _email->setText(_user->value("email").toString());
        // The email of an existing member is shown for reading; _save puts it in the body for a
        // new member only.
        _email->setEnabled(false);
    }
    list->addWidget(_email);

    _phone = new ui::TextField(kestrova::tr("phone"));
    _phone->setObjectName("userPhone");
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    if (_user) _phone->setText(_user->value("phone").toString());
    list->addWidget(_phone);

    // Only a new member has this field, so code that touches _password must first know that there
    // is no _user, or test the pointer.
    if (!_user) {
        _password = new ui::TextField(kestrova::tr("password_min8"));
        _password->setObjectName("userPassword");
        _password->setPassword(true);
        // Kept out of input-method history and suggestions.
        _password->lineEdit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                                   Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        list->addWidget(_password);
    }

    // The owner gets neither a role nor locations to choose. _save leaves the same keys out of the
    // body, and the two conditions must stay in step.
    if (!_isOwner) {
        auto* role = new ui::DropdownField(kestrova::tr("role"));
        role->setObjectName("userRole");
        QList<std::pair<QVariant, QString>> items;
        for (const QString& r : fixedTeamRoles())
            items.append({"fixed:" + r, kestrova::tr("role_" + r)});
        for (const QJsonObject& r : _roles)
            items.append({"custom:" + settingIdOf(r.value("id")), r.value("name").toString()});
        role->setItems(items);
        role->setValue(_role);
        // An invalid value is ignored, so _role keeps its last choice together with the prefix
        // that _save cuts off.
        connect(role, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
            if (v.isValid()) _role = v.toString();
        });
        list->addWidget(role);

        // With one location or none there is nothing to choose between, and _locs goes back to the
        // service as it was loaded.
        if (_locations.size() > 1) {
            auto* heading =
                new ui::Label(kestrova::tr("user_locations"), theme().text.bodyLarge.withWeight(700));
            heading->setContentsMargins(0, 4, 0, 0);
            list->addWidget(heading);
            auto* hint = new ui::Label(kestrova::tr("user_locations_hint"),
                                       theme().text.bodyMedium.withColor(c.textSecondary));
            hint->setWordWrap(true);
            list->addWidget(hint);
            auto* ticks = new QWidget;
            auto* tickCol = new QVBoxLayout(ticks);
            tickCol->setContentsMargins(0, 0, 0, 0);
            tickCol->setSpacing(0);
            for (const QJsonObject& loc : _locations) {
                const QString id = settingIdOf(loc.value("id"));
                auto* box = new ui::CheckBox(loc.value("name").toString());
                box->setObjectName("userLocation_" + id);
                box->setChecked(_locs.contains(id));
                // Removing before adding keeps an id from standing in the list twice. Each box
                // touches its own id only, so ids of the member that have no box here stay in
                // _locs.
                connect(box, &QAbstractButton::clicked, this, [this, id](bool on) {
                    _locs.removeAll(id);
                    if (on) _locs << id;
                });
                tickCol->addWidget(box);
            }
            list->addWidget(ticks);
        }
    }

    list->addWidget(ui::gap(4));
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("userSave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "team member save"); });
    list->addWidget(_saveButton);
    list->column()->addStretch(1);

    // No trash for the owner, nor for the signed-in user's own account.
    QList<QWidget*> actions;
    const QString selfId = settingIdOf(Session::instance().user().value("id"));
    if (_user && !_isOwner && settingIdOf(_user->value("id")) != selfId) {
        auto* trash = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        trash->setObjectName("userDelete");
        connect(trash, &QAbstractButton::clicked, this, [this] { spawn(_delete(), "team member delete"); });
        actions << trash;
        // Kept so that _save can hold the delete button as well.
        _trash = trash;
    }
    auto* page = new ui::Scaffold;
    page->setAppBar(
        new ui::AppBar(_user ? _user->value("name").toString() : kestrova::tr("new_user"), actions));
    page->setBody(list);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(page);
}

void UserEditScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The password lives in its field only: when the page goes, the field is emptied with it.
    if (!_password || _clearsOnClose) return;
    // The route is looked up on showing, since the constructor runs before the page is placed in
    // one. Without a route the flag stays false and the next showing tries again; once connected,
    // further showings add no second connection.
    if (ui::Route* route = ui::Route::of(this)) {
        connect(route, &ui::Route::closed, _password, [field = _password] { field->lineEdit()->clear(); });
        _clearsOnClose = true;
    }
}

QCoro::Task<> UserEditScreen::_save() {
    // A second press during a write ends here, before any field is read.
    if (_saving) co_return;
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        toast(this, kestrova::tr("user_fill"), true);
        co_return;
    }
    const QString email = _email->text().trimmed();
    // Email and password are checked for a new member only: an "@" in the email and at least 8
    // characters in the password.
    if (!_user && !newMemberInputValid(email, _password->text())) {
        toast(this, kestrova::tr("user_fill"), true);
        co_return;
    }
    QJsonObject body{{"name", name}};
    const QString phone = _phone->text().trimmed();
    if (!phone.isEmpty()) body.insert("phone", phone);
    if (!_isOwner) {
        // The prefix is cut by its length, 7 for "custom:" and 6 for "fixed:", so "custom:12"
        // sends "12" as customRoleId and "fixed:cashier" sends "cashier" as role.
        if (_role.startsWith(u"custom:")) {
            body.insert("customRoleId", _role.mid(7));
        } else {
            body.insert("role", _role.mid(6));
            // Moving to a built-in role takes a custom one away.
            if (_user) body.insert("customRoleId", QJsonValue::Null);
        }
        // Sent even when empty, so unticking the last box reaches the service as an empty list.
        QJsonArray locs;
        for (const QString& id : _locs)
            locs.append(id);
        body.insert("locationIds", locs);
    }
    WriteIntent intent;
    if (!_user) {
        body.insert("email", email);
        body.insert("password", _password->text()); // exactly as typed
        // Never queued: the body carries the password, which must not be kept anywhere.
        intent = WriteIntent::post(QStringLiteral("/users"), body, Expect::Record).online();
    } else {
        intent = WriteIntent::patch("/users/" + pathSegment(settingIdOf(_user->value("id"))), body,
                                    Expect::Record);
    }
    // This coroutine's frame lives on through the wait below, so the local body, with the password
    // in it, is emptied first.
    body = QJsonObject();
    ui::Guard guard(this);
    ui::Hold hold(_saveButton, {_trash});
    // Set after the input checks, because their early returns would otherwise leave the form
    // locked.
    _saving = true;
    // "/users" is the path on which TeamTab reads its list again.
    auto sent = settingsWrite(std::move(intent), {QStringLiteral("/users")});
    const WriteOutcome out = co_await std::move(sent);
    // The page may be gone by the time the answer comes; past this point members are touched, so
    // the guard has to be tested first.
    if (!guard) co_return;
    _saving = false;
    hold.end();
    if (!out.accepted()) {
        // The form keeps its input for another press; a member is made only online.
        toast(this, out.noAnswer() && out.status == 0 ? kestrova::tr("need_online") : out.text(), true);
        co_return;
    }
    // A queued write counts as accepted: the user is told, and the page closes as after a finished
    // one.
    if (out.queued()) toast(this, out.text());
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

QCoro::Task<> UserEditScreen::_delete() {
    // There is nothing to delete for a new member, and a running write must finish first.
    if (!_user || _saving) co_return;
    const QString id = settingIdOf(_user->value("id"));
    ui::Guard guard(this);
    // Held from the press to the answer: neither a second question nor a second DELETE, and the
    // page stays until the service has answered.
    ui::Hold hold(_trash, {_saveButton});
    auto ask = ui::showConfirm(this, kestrova::tr("delete_user_q"), QString(), kestrova::tr("cancel"),
                               kestrova::tr("delete"));
    const bool yes = co_await std::move(ask);
    // _saving is still false here, so a "no" has nothing to reset; the hold ends with the
    // coroutine.
    if (!guard || !yes) co_return;
    _saving = true;
    auto sent = settingsWrite(WriteIntent::remove("/users/" + pathSegment(id)), {QStringLiteral("/users")});
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    _saving = false;
    hold.end();
    // A refused deletion leaves the page open with both buttons usable again.
    if (!out.accepted()) {
        toast(this, out.text(), true);
        co_return;
    }
    if (out.queued()) toast(this, out.text());
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

} // namespace kestrova
