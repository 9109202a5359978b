/*
 * Builds the password-reset page inside an AuthFrame and runs its one request. Two flags, _busy
 * and _sent, decide what is shown, and _refresh() turns them into widget state, so a change of
 * either must be followed by a call to it. A press or Enter leads to _send(), which checks the
 * input and starts _post(); _post() sets the flags around the awaited write.
 */
#include "shell/ForgotPasswordScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/AuthFrame.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonObject>
#include <QLineEdit>

namespace kestrova {

namespace {
constexpr int _cardWidth = 460;
} // namespace

ForgotPasswordScreen::ForgotPasswordScreen(const QString& email, QWidget* parent) : QWidget(parent) {
    setObjectName("forgotPasswordScreen");
    auto* form = new QWidget;
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    _email = new ui::TextField(QString(), form);
    _email->setObjectName("forgotEmail");
    _email->setText(email);
    _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    auto* caption = new AuthLabel(kestrova::tr("email"));
    _emailBlock = authFieldBlock(caption, _email, form);
    col->addWidget(_emailBlock);
    _sendButton = new ui::FilledButton(kestrova::tr("send_link"), form);
    _sendButton->setObjectName("forgotSend");
    col->addWidget(_sendButton);
    _back = new ui::OutlinedButton(kestrova::tr("sign_in"), form);
    _back->setObjectName("forgotBackToSignIn");
    col->addWidget(_back);

    _frame = new AuthFrame(kestrova::tr("forgot_password"), form, true, _cardWidth);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_frame);

    connect(_sendButton, &QAbstractButton::clicked, this, [this] { _send(); });
    // Enter sends only while the button could be pressed: never a second request during one.
    connect(_email, &ui::TextField::submitted, this, [this] {
        if (_sendButton->isEnabled() && !_sendButton->isHidden()) _send();
    });
    connect(_back, &QAbstractButton::clicked, this, [this] {
        if (ui::Navigator* nav = ui::Navigator::of(this)) nav->maybePop();
    });
    // The widgets are kept, so each text is set again by hand; the subtitle depends on _sent and
    // is therefore left to _refresh().
    onLanguageChange(this, [=, this] {
        _frame->setTitle(kestrova::tr("forgot_password"));
        caption->setText(kestrova::tr("email"));
        _sendButton->setText(kestrova::tr("send_link"));
        _back->setText(kestrova::tr("sign_in"));
        _refresh();
    });
    _refresh();
}

void ForgotPasswordScreen::_refresh() {
    _frame->setSubtitle(kestrova::tr(_sent ? "link_sent" : "forgot_hint"));
    _emailBlock->setVisible(!_sent);
    _sendButton->setVisible(!_sent);
    _sendButton->setEnabled(!_busy);
    _back->setVisible(_sent);
}

void ForgotPasswordScreen::_send() {
    if (_busy || _sent) return;
    // Asks for no more than an @ sign: "a@" passes, "shop" does not.
    if (!_email->text().contains(u'@')) {
        toast(this, kestrova::tr("fill_all"), true);
        return;
    }
    spawn(_post(_email->text().trimmed()), "password reset");
}

QCoro::Task<> ForgotPasswordScreen::_post(QString email) {
    // The page may be closed while the request runs, so the guard is tested after the wait before
    // members are touched.
    ui::Guard guard(this);
    _busy = true;
    _refresh();
    std::exception_ptr other;
    try {
        QJsonObject body;
        body.insert("email", email);
        auto request = Writes::instance().send(
            WriteIntent::post(QStringLiteral("/auth/forgot-password"), body).online());
        const WriteOutcome out = co_await std::move(request);
        // A write that did not go through leaves by the handlers below, so _sent stays false and
        // the form remains for another try.
        if (!out.done()) throw out.error();
        if (guard) _sent = true;
    } catch (const ApiException& e) {
        if (guard) showAuthError(this, e);
    } catch (...) {
        // Kept until _busy is cleared; rethrowing here would skip that and leave the send button
        // disabled.
        other = std::current_exception();
    }
    if (guard) {
        _busy = false;
        _refresh();
    }
    if (other) std::rethrow_exception(other);
}

} // namespace kestrova
