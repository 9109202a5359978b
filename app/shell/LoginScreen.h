#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QLabel;

namespace kestrova {

// The sign-in screen (e-mail and password for now; the full screen replaces this one).
class LoginScreen : public QWidget {
public:
    explicit LoginScreen(QWidget* parent = nullptr);

private:
    void _submit();

    QLineEdit* _email = nullptr;
    QLineEdit* _password = nullptr;
    QPushButton* _button = nullptr;
    QLabel* _error = nullptr;
    bool _busy = false;
};

} // namespace kestrova
