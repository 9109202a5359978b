#include "shell/LoginScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Session.h"
#include "core/Tr.h"
#include "ui/controls/Buttons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {
QCoro::Task<> _signIn(QPointer<LoginScreen> screen, QString email, QString password,
                      std::function<void(QString)> done) {
    QString error;
    try {
        QJsonObject body;
        body.insert("email", email);
        body.insert("password", password);
        const QJsonValue answer = co_await Api::instance().post("/auth/login", body, false);
        if (answer.isObject() && answer.toObject().value("token").isString() &&
            answer.toObject().value("org").isObject()) {
            co_await Session::instance().signIn(answer.toObject());
        }
    } catch (const ApiException& e) {
        error = e.status() == 0 ? kestrova::tr("no_connection") : e.message();
    }
    if (screen) done(error);
}
} // namespace

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("loginScreen");
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    auto* form = new QWidget(this);
    form->setMaximumWidth(400);
    auto* box = new QVBoxLayout(form);
    auto* title = new QLabel(kestrova::tr("login_title"), form);
    title->setObjectName("loginTitle");
    _email = new QLineEdit(form);
    _email->setObjectName("loginEmail");
    _email->setPlaceholderText(kestrova::tr("email"));
    _password = new QLineEdit(form);
    _password->setObjectName("loginPassword");
    _password->setPlaceholderText(kestrova::tr("password"));
    _password->setEchoMode(QLineEdit::Password);
    _button = new ui::FilledButton(kestrova::tr("sign_in"), form);
    _button->setObjectName("loginSubmit");
    _error = new QLabel(form);
    _error->setObjectName("loginError");
    _error->setWordWrap(true);
    _error->hide();
    box->addWidget(title);
    box->addWidget(_email);
    box->addWidget(_password);
    box->addWidget(_button);
    box->addWidget(_error);
    outer->addWidget(form, 0, Qt::AlignHCenter);
    outer->addStretch();
    connect(_button, &QPushButton::clicked, this, [this] { _submit(); });
    connect(_password, &QLineEdit::returnPressed, this, [this] { _submit(); });
}

void LoginScreen::_submit() {
    // A second Enter while a request runs must not send a second one.
    if (_busy) return;
    _busy = true;
    _button->setEnabled(false);
    _error->hide();
    spawn(_signIn(this, _email->text().trimmed(), _password->text(),
                  [this](QString error) {
                      _busy = false;
                      _button->setEnabled(true);
                      if (!error.isEmpty()) {
                          _error->setText(error);
                          _error->show();
                      }
                  }),
          "sign-in");
}

} // namespace kestrova
