#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace kestrova {

class AccentOutlinedButton;
class AuthFrame;

namespace ui {
class Button;
class TextField;
} // namespace ui

// The first screen of a signed-out user: a phone number and a one-time code, or an e-mail
// address and a password, inside the sign-in frame. It only hands the service's answer to
// Session.signIn; the app root, which follows Session, replaces it by the home shell. It also
// opens the registration of a new shop and the password reset.
class LoginScreen : public QWidget {
public:
    enum class Mode { Phone, Email };

    explicit LoginScreen(QWidget* parent = nullptr);

    Mode mode() const { return _mode; }
    bool codeSent() const { return _codeSent; }
    bool busy() const { return _busy; }

private:
    QString _phoneDigits() const;
    // Runs one request: busy (every button disabled) until it ends; a failure shows its toast.
    QCoro::Task<> _run(std::function<QCoro::Task<>()> action);
    void _start(std::function<QCoro::Task<>()> action);
    QCoro::Task<> _requestCode(QString phone, QString lang);
    QCoro::Task<> _verify(QString phone, QString code, QString lang);
    QCoro::Task<> _emailLogin(QString email, QString password);
    void _requestCodeNow();
    void _verifyNow();
    void _emailLoginNow();
    void _switchMode();
    void _refresh();

    Mode _mode = Mode::Phone;
    bool _codeSent = false;
    bool _busy = false;

    AuthFrame* _frame = nullptr;
    QWidget* _phoneBlock = nullptr;
    QWidget* _codeBlock = nullptr;
    QWidget* _emailBlock = nullptr;
    QWidget* _passwordBlock = nullptr;
    ui::TextField* _phone = nullptr;
    ui::TextField* _code = nullptr;
    ui::TextField* _email = nullptr;
    ui::TextField* _password = nullptr;
    ui::Button* _getCode = nullptr;
    ui::Button* _verifyButton = nullptr;
    ui::Button* _signIn = nullptr;
    ui::Button* _forgot = nullptr;
    ui::Button* _switch = nullptr;
    AccentOutlinedButton* _createShop = nullptr;
};

} // namespace kestrova
