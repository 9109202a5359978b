/*
 * Edits one custom role, or makes a new one when it is given none. The set _perms holds the ticked
 * permissions and the check boxes only mirror it: a press or a template changes the set, then
 * _sync carries it to the boxes. Saving filters the set, sends the name and the list in one write
 * and closes the page once the write is accepted; deleting asks first and ends the same way. Both
 * wait in coroutines that may outlive the page, so after each wait they check a guard before
 * touching a member.
 */
#include "settings/staff/Roles.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/FlowLayout.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QJsonArray>

namespace kestrova {

RoleEditScreen::RoleEditScreen(std::optional<QJsonObject> role, QWidget* parent)
    : QWidget(parent), _role(std::move(role)) {
    setObjectName("roleEditor");
    // Every name of the role is taken into the set, also one that has no box below; such a name
    // stays in _perms unseen until rolePermissionsToSend drops it on saving.
    if (_role)
        for (const QJsonValue& p : _role->value("permissions").toArray())
            _perms.insert(p.toVariant().toString());

    _name = new ui::TextField(kestrova::tr("role_name"));
    _name->setObjectName("roleName");
    if (_role) _name->setText(_role->value("name").toString());

    QList<QWidget*> actions;
    if (_role) {
        auto* trash = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        trash->setObjectName("roleDelete");
        connect(trash, &QAbstractButton::clicked, this, [this] { spawn(_delete(), "role delete"); });
        actions << trash;
        _trash = trash;
    }
    auto* page = new ui::Scaffold;
    page->setAppBar(
        new ui::AppBar(_role ? _role->value("name").toString() : kestrova::tr("new_role"), actions));
    auto* list = new ui::ScrollColumn;
    list->setContentMargins(16, 16, 16, 16);
    list->setSpacing(0);
    list->addWidget(_name);

    // Templates are offered for a new role only, so a press cannot overwrite the name and
    // permissions of an existing one.
    if (!_role) {
        list->addWidget(ui::gap(12));
        auto* wrap = new QWidget;
        wrap->setObjectName("roleTemplates");
        auto* flow = new ui::FlowLayout(wrap, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        auto* label = new ui::Label(kestrova::tr("role_template") + u':',
                                    theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        flow->addWidget(label);
        for (const RoleTemplate& t : kRoleTemplates()) {
            auto* chip = new ui::Chip(kestrova::tr(t.nameKey));
            chip->setObjectName("roleTemplate_" + t.nameKey);
            connect(chip, &QAbstractButton::clicked, this, [this, t] { applyTemplate(t); });
            flow->addWidget(chip);
        }
        list->addWidget(wrap);
    }

    auto* heading = new ui::Label(kestrova::tr("role_sections"), theme().text.bodyLarge.withWeight(700));
    heading->setContentsMargins(0, 16, 0, 4);
    list->addWidget(heading);
    for (const QString& p : kPermissions()) {
        auto* box = new ui::CheckBox(_permLabel(p));
        box->setObjectName("rolePerm_" + p);
        // `clicked` comes from a press and not from setChecked, so the _sync at the end does not
        // lead back into this handler.
        connect(box, &QAbstractButton::clicked, this, [this, p](bool on) {
            if (on)
                _perms.insert(p);
            else
                _perms.remove(p);
            _sync();
        });
        _boxes.append({p, box});
        list->addWidget(box);
    }
    list->addWidget(ui::gap(12));
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("roleSave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "role save"); });
    list->addWidget(_saveButton);
    list->column()->addStretch(1);
    page->setBody(list);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(page);
    _sync();
}

// Replaces the name and the whole set; ticks made before are lost and not merged with those of the
// template.
void RoleEditScreen::applyTemplate(const RoleTemplate& t) {
    _name->setText(kestrova::tr(t.nameKey));
    _perms = QSet<QString>(t.permissions.cbegin(), t.permissions.cend());
    _sync();
}

void RoleEditScreen::_sync() {
    for (const auto& [name, box] : _boxes)
        box->setChecked(_perms.contains(name));
}

// The checks run before anything is held or marked, so a refused name or an empty choice leaves
// the page ready for another try. A name of spaces alone is trimmed to nothing and refused.
QCoro::Task<> RoleEditScreen::_save() {
    if (_saving) co_return;
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        toast(this, kestrova::tr("name_required"), true);
        co_return;
    }
    // A name the app has no line for (one a newer client set) is not sent, so it is no section:
    // a role left with only such names would open nothing.
    const QStringList sent = rolePermissionsToSend(_perms);
    // Tests the filtered list and not _perms: a set with "pos" and an unknown name sends "pos"
    // alone, while a set with just the unknown name is refused although it is not empty.
    if (sent.isEmpty()) {
        toast(this, kestrova::tr("role_pick_one"), true);
        co_return;
    }
    QJsonArray perms;
    for (const QString& p : sent)
        perms.append(p);
    const QJsonObject body{{"name", name}, {"permissions", perms}};
    // With a role the write is a PATCH to its own path, without one a POST to "/roles". The body
    // is the same for both and carries the full list, not the changes.
    const std::optional<QJsonObject> role = _role;
    WriteIntent intent = role ? WriteIntent::patch("/roles/" + pathSegment(settingIdOf(role->value("id"))),
                                                   body, Expect::Record)
                              : WriteIntent::post(QStringLiteral("/roles"), body, Expect::Record);
    ui::Guard guard(this);
    ui::Hold hold(_saveButton, {_trash});
    // Set before the first wait, so a second press returns at the top and _delete does not start
    // either.
    _saving = true;
    // The path in braces names the list concerned; RolesTab reloads on this very string, so the
    // two have to stay equal.
    auto write = settingsWrite(std::move(intent), {QStringLiteral("/roles")});
    const WriteOutcome out = co_await std::move(write);
    if (!guard) co_return;
    hold.end();
    if (!out.accepted()) {
        _saving = false;
        toast(this, out.text(), true);
        co_return;
    }
    // A queued write counts as accepted: its text is shown, and the page closes as it does after a
    // direct answer.
    if (out.queued()) toast(this, out.text());
    // Saving stays set until the page is gone.
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

// Does nothing for a new role or while a save is running. It does not set _saving itself and
// relies on the hold over both buttons.
QCoro::Task<> RoleEditScreen::_delete() {
    if (!_role || _saving) co_return;
    const QString id = settingIdOf(_role->value("id"));
    ui::Guard guard(this);
    // Held from the press to the answer: neither a second question nor a second DELETE.
    ui::Hold hold(_trash, {_saveButton});
    auto ask = ui::showConfirm(this, kestrova::tr("delete_role_q"), QString(), kestrova::tr("cancel"),
                               kestrova::tr("delete"));
    const bool yes = co_await std::move(ask);
    // The guard is tested first, because the page may have gone while the question was open.
    if (!guard || !yes) co_return;
    auto sent = settingsWrite(WriteIntent::remove("/roles/" + pathSegment(id)), {QStringLiteral("/roles")});
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    hold.end();
    if (!out.accepted()) {
        toast(this, out.text(), true);
        co_return;
    }
    if (out.queued()) toast(this, out.text());
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

} // namespace kestrova
