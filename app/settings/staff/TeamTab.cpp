#include "settings/staff/Team.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/InviteScreen.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPointer>

namespace kestrova {

namespace {

// The icon font's person_add, the glyph of the team's add button.
constexpr char16_t _teamPersonAdd = 0xe7fe;

// The member's circle: the first character of the name, upper-cased, in bold accent on the accent
// at 10 %; "?" for an empty name.
class TeamAvatar : public QWidget {
public:
    explicit TeamAvatar(const QString& name) {
        const QString trimmed = name.trimmed();
        _letter = trimmed.isEmpty() ? QStringLiteral("?")
                                    : trimmed.left(trimmed.at(0).isHighSurrogate() ? 2 : 1).toUpper();
        setObjectName("teamAvatar");
        setFixedSize(40, 40);
    }
    QString letter() const { return _letter; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor tint = theme().colors.accent;
        tint.setAlphaF(0.10f);
        p.setBrush(tint);
        p.drawEllipse(QRectF(rect()));
        QFont f = theme().text.bodyLarge.withWeight(700).font();
        p.setFont(f);
        p.setPen(theme().colors.accent);
        p.drawText(rect(), Qt::AlignCenter, _letter);
    }

private:
    QString _letter;
};

} // namespace

const QStringList& fixedTeamRoles() {
    static const QStringList roles{"admin", "manager", "cashier", "warehouse"};
    return roles;
}

QString _roleName(const QJsonObject& member, const QList<QJsonObject>& roles) {
    const QJsonValue custom = member.value("customRoleId");
    if (!custom.isNull() && !custom.isUndefined()) {
        const QString id = settingIdOf(custom);
        for (const QJsonObject& r : roles)
            if (settingIdOf(r.value("id")) == id) return r.value("name").toString();
    }
    return kestrova::tr("role_" + member.value("role").toString());
}

bool teamMemberIsOwner(const QJsonObject& member) {
    return member.value("isOwner") == QJsonValue(true) || member.value("role").toString() == u"owner";
}

QString initialRoleChoice(const std::optional<QJsonObject>& member) {
    if (!member) return QStringLiteral("fixed:cashier");
    const QJsonValue custom = member->value("customRoleId");
    if (!custom.isNull() && !custom.isUndefined() && !settingIdOf(custom).isEmpty())
        return "custom:" + settingIdOf(custom);
    QString role = member->value("role").toString();
    if (role == u"owner") role = QStringLiteral("admin");
    if (role.isEmpty()) role = QStringLiteral("cashier");
    return "fixed:" + role;
}

bool newMemberInputValid(const QString& email, const QString& password) {
    // Code points: a character beyond the basic plane (an emoji) is one, not two.
    return email.contains(u'@') && password.toUcs4().size() >= 8;
}

TeamTab::TeamTab(QWidget* parent) : QWidget(parent) {
    setObjectName("teamTab");
    _view = new SettingsListView([this]() -> QCoro::Task<> { return _load(); },
                                 [this] { spawn(_invite(), "team invite"); }, _teamPersonAdd);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_view);
    _show();
    // A member, role or place saved or deleted, also from an editor closed meanwhile.
    connect(&SettingsEvents::instance(), &SettingsEvents::listChanged, this, [this](const QString& path) {
        if (path == u"/users" || path == u"/roles" || path == u"/locations") spawn(_load(), "team");
    });
    spawn(_load(), "team");
}

QCoro::Task<> TeamTab::_load() {
    // Only the newest load is shown: an older one still under way holds the rows of before a change.
    const int load = ++_loadCount;
    ui::Guard guard(this);
    try {
        // One after another: the members, the roles (whose failure leaves them empty), the places.
        auto users = settingsRows(QStringLiteral("/users"));
        const QList<QJsonObject> u = co_await std::move(users);
        QList<QJsonObject> r;
        try {
            auto roles = settingsRows(QStringLiteral("/roles"));
            r = co_await std::move(roles);
        } catch (const ApiException&) {
            r.clear();
        }
        auto locations = settingsRows(QStringLiteral("/locations"));
        const QList<QJsonObject> l = co_await std::move(locations);
        if (!guard || load != _loadCount) co_return;
        _users = u;
        _roles = r;
        _locations = l;
        _error.reset();
    } catch (const ApiException& e) {
        if (!guard || load != _loadCount) co_return;
        _error = _err(e);
    }
    _loading = false;
    _show();
}

void TeamTab::_show() {
    QList<QWidget*> rows;
    const ThemeColors& c = theme().colors;
    for (const QJsonObject& member : _users) {
        const QString name = member.value("name").toString();
        auto* tile = settingsRow(name, withQueuedMark(member.value("email").toString(), member),
                                 "teamRow_" + settingIdOf(member.value("id")));
        tile->setLeading(new TeamAvatar(name));
        auto* role =
            new ui::Label(_roleName(member, _roles), theme().text.bodyMedium.withColor(c.textSecondary));
        role->setObjectName("teamRole");
        tile->setTrailing(role);
        connect(tile, &ui::ListTile::clicked, this, [this, member] { spawn(_open(member), "team member"); });
        rows << tile;
    }
    // Built anew with every load, so that the invitations are read again with the members.
    QWidget* invites = rows.isEmpty() ? nullptr : new PendingInvites;
    if (invites) invites->setObjectName("teamInvites_" + QString::number(_loadCount));
    _view->show(rows, _loading, _error, kestrova::tr("no_team"), invites);
}

QCoro::Task<> TeamTab::_open(QJsonObject member) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    const QList<QJsonObject> roles = _roles;
    const QList<QJsonObject> locations = _locations;
    auto page = nav->push(new ui::AppRoute(
        [member, roles, locations]() -> QWidget* { return new UserEditScreen(member, roles, locations); },
        640));
    // A save or deletion makes the list read itself again (SettingsEvents).
    co_await std::move(page);
}

QCoro::Task<> TeamTab::_invite() {
    ui::Guard guard(this);
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    const QString withPassword = QStringLiteral("with_password");
    auto page = nav->push(new ui::AppRoute(
        [withPassword]() -> QWidget* {
            auto screen = std::make_shared<QPointer<InviteScreen>>();
            auto* invite = new InviteScreen([screen, withPassword] {
                // The page gives way to a new-member editor, which the tab opens in its place.
                if (*screen)
                    if (ui::Route* route = ui::Route::of(*screen)) route->close(withPassword);
            });
            *screen = invite;
            return invite;
        },
        640));
    QVariant result = co_await std::move(page);
    if (!guard) co_return;
    if (result == QVariant(withPassword)) {
        nav = ui::Navigator::of(this);
        if (!nav) co_return;
        const QList<QJsonObject> roles = _roles;
        const QList<QJsonObject> locations = _locations;
        auto editor = nav->push(new ui::AppRoute(
            [roles, locations]() -> QWidget* { return new UserEditScreen(std::nullopt, roles, locations); },
            640));
        // A member made there makes the list read itself again (SettingsEvents).
        co_await std::move(editor);
        co_return;
    }
    if (result == QVariant(true)) co_await _load(); // an invitation was sent
}

namespace {
const SettingsTabContent _teamTabContent("team", [] { return new TeamTab; });
} // namespace

} // namespace kestrova
