#pragma once
// Team invitations of the shop: the page that invites one person by e-mail or phone with a role and
// shows the link the service returns, and the list of open invitations with revocation. The
// settings section's staff tab pushes the page and shows the list above its members.
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

namespace kestrova {

namespace ui {
class TextField;
class FilledButton;
} // namespace ui

// Whether a trimmed contact of the kind ("email" or "phone") may be invited.
bool inviteContactValid(const QString& kind, const QString& text);
// The body of POST "/invitations".
QJsonObject inviteRequest(const QString& kind, const QString& text, const QString& role);

// Closes with true when an invitation was sent during its life, else false.
class InviteScreen : public QWidget {
public:
    explicit InviteScreen(std::function<void()> onCreateWithPassword = {}, QWidget* parent = nullptr);
    bool sent() const { return _link.has_value(); }
    QString link() const { return _link.value_or(QString()); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _build();
    QWidget* _form();
    QWidget* _result();
    bool _valid() const;
    void _sync();
    QCoro::Task<> _send();
    void _close();

    std::function<void()> _onCreateWithPassword;
    QString _kind = QStringLiteral("email");
    QString _role = QStringLiteral("cashier");
    bool _sending = false;
    std::optional<QString> _link;
    QPointer<ui::TextField> _field;
    QPointer<ui::FilledButton> _send_;
    QWidget* _body = nullptr;
};

class PendingInvites : public QWidget {
public:
    explicit PendingInvites(QWidget* parent = nullptr);
    const QList<QJsonObject>& invitations() const { return _list; }

private:
    QCoro::Task<> _load();
    // `trigger`: the row's revoke button, greyed while the revocation runs.
    QCoro::Task<> _cancel(QJsonObject invitation, QPointer<QWidget> trigger);
    void _rebuild();

    QList<QJsonObject> _list;
    QSet<QString> _revoking;
    QWidget* _box = nullptr;
};

} // namespace kestrova
