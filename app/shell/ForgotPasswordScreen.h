#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

namespace kestrova {

class AuthFrame;

namespace ui {
class Button;
class TextField;
} // namespace ui

// Asks the service to send a password-reset link to an e-mail address. Once the link was sent the
// page shows only the way back to the sign-in screen.
class ForgotPasswordScreen : public QWidget {
public:
    explicit ForgotPasswordScreen(const QString& email = {}, QWidget* parent = nullptr);

    bool sent() const { return _sent; }
    bool busy() const { return _busy; }

private:
    void _send();
    QCoro::Task<> _post(QString email);
    void _refresh();

    bool _busy = false;
    bool _sent = false;

    AuthFrame* _frame = nullptr;
    QWidget* _emailBlock = nullptr;
    ui::TextField* _email = nullptr;
    ui::Button* _sendButton = nullptr;
    ui::Button* _back = nullptr;
};

} // namespace kestrova
