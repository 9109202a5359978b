#pragma once
// The signed-in user's own account page: name, e-mail and phone, a new password, the interface
// language and sign-out. Embedded in the shell's inner page stack it has no app bar of its own.
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QWidget>

namespace kestrova {

namespace ui {
class Button;
class Label;
class TextField;
} // namespace ui

// Whether an e-mail is the placeholder address the service gives an account made with a phone.
bool isPhonePlaceholderEmail(const QJsonValue& email);
// The body of PATCH "/users/me": the trimmed name; the e-mail only when given; the phone or null.
QJsonObject profilePayload(const QString& name, const QString& email, const QString& phone);
// Whether a trimmed e-mail passes the profile form's check (empty passes).
bool profileEmailValid(const QString& trimmedEmail);

class ProfileScreen : public QWidget {
public:
    explicit ProfileScreen(bool embedded, QWidget* parent = nullptr);

    bool dirty() const { return _snapshot() != _saved; }
    bool saving() const { return _saving; }
    bool changingPassword() const { return _changing; }

private:
    QString _snapshot() const;
    void _sync();
    void _syncHeader();
    QCoro::Task<> _save();
    QCoro::Task<> _changePassword();

    ui::TextField* _name = nullptr;
    ui::TextField* _email = nullptr;
    ui::TextField* _phone = nullptr;
    ui::TextField* _password = nullptr;
    ui::Button* _saveButton = nullptr;
    ui::Button* _passwordButton = nullptr;
    ui::Label* _initials = nullptr;
    ui::Label* _headerName = nullptr;
    ui::Label* _headerRole = nullptr;
    QString _saved;
    bool _saving = false;
    bool _changing = false;
};

} // namespace kestrova
