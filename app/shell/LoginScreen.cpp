/*
 * Builds one form holding the widgets of both sign-in modes and shows or hides them from three
 * members: _mode, _codeSent and _busy. A press, or Enter in a field, goes to one of the methods
 * ending in Now, which copies the field values and hands a coroutine to _start; _run then keeps
 * the screen busy around it and turns an ApiException into a message. _refresh is where the three
 * members become visibility and enabled state, so a change to any of them has to be followed by a
 * call to it. In phone mode a code request must succeed before the code field and its button
 * appear.
 */
#include "shell/LoginScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/AuthFrame.h"
#include "shell/ForgotPasswordScreen.h"
#include "shell/RegisterScreen.h"
#include "ui/Async.h"
#include "ui/Input.h"
#include "ui/Navigator.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonObject>
#include <QLineEdit>

namespace kestrova {

namespace {

constexpr int _loginCardWidth = 460;

// The hints steer an input method such as an on-screen keyboard and do not filter the text, which
// is why _phoneDigits still picks the digits out itself.
ui::TextField* _field(const char* name, Qt::InputMethodHints hints, QWidget* parent) {
    auto* f = new ui::TextField(QString(), parent);
    f->setObjectName(QString::fromLatin1(name));
    f->lineEdit()->setInputMethodHints(hints);
    return f;
}

// The Navigator is looked up at the moment of the press, and with none found nothing opens. The
// push is spawned, so the click handler returns without waiting for the page to close.
void _push(QWidget* from, ui::Builder page) {
    if (ui::Navigator* nav = ui::Navigator::of(from))
        ui::spawn(nav->push(new ui::AppRoute(std::move(page), ui::AppRoute::unlimited)));
}

} // namespace

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("loginScreen");
    auto* form = new QWidget;
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    // Phone mode.
    _phone = _field("loginPhone", Qt::ImhDialableCharactersOnly, form);
    // The prefill is ordinary text that can be edited; _phoneDigits drops its space.
    _phone->setText(QStringLiteral("+998 "));
    // The captions are not members: the language callback below copies these pointers, so the
    // labels have to live as long as the screen does.
    auto* phoneCaption = new AuthLabel(kestrova::tr("v3_phone_number"));
    _phoneBlock = authFieldBlock(phoneCaption, _phone, form);
    col->addWidget(_phoneBlock);
    _getCode = new ui::FilledButton(kestrova::tr("get_code"), form);
    _getCode->setObjectName("loginGetCode");
    col->addWidget(_getCode);
    _code = _field("loginCode", Qt::ImhDigitsOnly, form);
    auto* codeCaption = new AuthLabel(kestrova::tr("code"));
    _codeBlock = authFieldBlock(codeCaption, _code, form);
    col->addWidget(_codeBlock);
    // This button and _signIn read the same but belong to different modes; _refresh never shows
    // both.
    _verifyButton = new ui::FilledButton(kestrova::tr("sign_in"), form);
    _verifyButton->setObjectName("loginVerify");
    col->addWidget(_verifyButton);

    // E-mail mode.
    _email = _field("loginEmail", Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase, form);
    auto* emailCaption = new AuthLabel(kestrova::tr("email"));
    _emailBlock = authFieldBlock(emailCaption, _email, form);
    col->addWidget(_emailBlock);
    _password =
        _field("loginPassword", Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText, form);
    _password->setPassword(true);
    auto* passwordCaption = new AuthLabel(kestrova::tr("password"));
    _passwordBlock = authFieldBlock(passwordCaption, _password, form);
    col->addWidget(_passwordBlock);
    _signIn = new ui::FilledButton(kestrova::tr("sign_in"), form);
    _signIn->setObjectName("loginSubmit");
    col->addWidget(_signIn);
    _forgot = new ui::TextButton(kestrova::tr("forgot_password"), form);
    _forgot->setObjectName("loginForgot");
    col->addWidget(_forgot);

    // Below either form.
    _switch = new ui::TextButton(QString(), form);
    _switch->setObjectName("loginModeSwitch");
    col->addWidget(_switch);
    _createShop = new AccentOutlinedButton(kestrova::tr("create_shop"), form);
    _createShop->setObjectName("loginCreateShop");
    col->addWidget(_createShop);

    _frame = new AuthFrame(kestrova::tr("login_title"), form, false, _loginCardWidth, new LegalNote);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_frame);

    connect(_getCode, &QAbstractButton::clicked, this, [this] { _requestCodeNow(); });
    connect(_verifyButton, &QAbstractButton::clicked, this, [this] { _verifyNow(); });
    connect(_signIn, &QAbstractButton::clicked, this, [this] { _emailLoginNow(); });
    // Enter in a field does what its button does, and only while that button could be pressed:
    // a second Enter during a request sends nothing.
    connect(_phone, &ui::TextField::submitted, this, [this] {
        // isHidden() reads the button's own flag, the one _refresh sets. isVisible() would also be
        // false whenever a parent is not shown.
        if (_getCode->isEnabled() && !_getCode->isHidden()) _requestCodeNow();
    });
    connect(_code, &ui::TextField::submitted, this, [this] {
        if (_verifyButton->isEnabled() && !_verifyButton->isHidden()) _verifyNow();
    });
    connect(_password, &ui::TextField::submitted, this, [this] {
        if (_signIn->isEnabled() && !_signIn->isHidden()) _emailLoginNow();
    });
    connect(_switch, &QAbstractButton::clicked, this, [this] { _switchMode(); });
    connect(_forgot, &QAbstractButton::clicked, this, [this] {
        // The address is copied into the builder, so the new page starts with what was typed at
        // the press, whatever happens to this field later.
        const QString email = _email->text().trimmed();
        _push(this, [email] { return new ForgotPasswordScreen(email); });
    });
    connect(_createShop, &QAbstractButton::clicked, this,
            [this] { _push(this, [] { return new RegisterScreen(); }); });
    onLanguageChange(this, [=, this] {
        _frame->setTitle(kestrova::tr("login_title"));
        phoneCaption->setText(kestrova::tr("v3_phone_number"));
        codeCaption->setText(kestrova::tr("code"));
        emailCaption->setText(kestrova::tr("email"));
        passwordCaption->setText(kestrova::tr("password"));
        _getCode->setText(kestrova::tr("get_code"));
        _verifyButton->setText(kestrova::tr("sign_in"));
        _signIn->setText(kestrova::tr("sign_in"));
        _forgot->setText(kestrova::tr("forgot_password"));
        _createShop->setText(kestrova::tr("create_shop"));
        _refresh();
    });
    _refresh();
}

// Keeps the ASCII digits and puts a single plus in front, so "+998 90 123-45-67" and
// "998901234567" both give "+998901234567". The length is not checked here: a field without digits
// gives "+" alone.
QString LoginScreen::_phoneDigits() const {
    QString out = QStringLiteral("+");
    for (const QChar c : _phone->text())
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

// Derives the whole form from the state members and changes none of them, so it can be called at
// any time and repeatedly. Phone mode shows the number with "get code", then the number with the
// code field and its button; e-mail mode shows the address, the password, its button and the reset
// link. The mode switch and the shop registration stay in both.
void LoginScreen::_refresh() {
    const bool phone = _mode == Mode::Phone;
    _phoneBlock->setVisible(phone);
    // The number cannot change between requesting and entering the code.
    _phone->setEnabled(!_codeSent);
    _getCode->setVisible(phone && !_codeSent);
    _codeBlock->setVisible(phone && _codeSent);
    _verifyButton->setVisible(phone && _codeSent);
    _emailBlock->setVisible(!phone);
    _passwordBlock->setVisible(!phone);
    _signIn->setVisible(!phone);
    _forgot->setVisible(!phone);
    _switch->setText(kestrova::tr(phone ? "by_email" : "by_phone"));
    // Hidden buttons are set too. When _requestCode reveals the verify button _busy is still true,
    // so it appears disabled and is enabled when _run ends. The casts give the list one element
    // type.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(_getCode), static_cast<QAbstractButton*>(_verifyButton),
          static_cast<QAbstractButton*>(_signIn), static_cast<QAbstractButton*>(_forgot),
          static_cast<QAbstractButton*>(_switch), static_cast<QAbstractButton*>(_createShop)})
        b->setEnabled(!_busy);
}

void LoginScreen::_switchMode() {
    // Without this check a code request could finish after the switch and set _codeSent while the
    // e-mail form is showing.
    if (_busy) return;
    _mode = _mode == Mode::Phone ? Mode::Email : Mode::Phone;
    // Going back to the phone shows "get code" again with the number unlocked.
    _codeSent = false;
    _refresh();
}

// A QCoro task runs at once up to its first suspension, so _run has set _busy before this returns
// and a second call finds it set.
void LoginScreen::_start(std::function<QCoro::Task<>()> action) {
    if (_busy) return;
    spawn(_run(std::move(action)), "sign-in");
}

void LoginScreen::_requestCodeNow() {
    const QString phone = _phoneDigits();
    const QString lang = apiLang(Session::instance().language());
    _start([this, phone, lang] { return _requestCode(phone, lang); });
}

void LoginScreen::_verifyNow() {
    // The values are read here, before the coroutine starts, and passed by value, so the request
    // does not depend on the fields once it is under way.
    const QString phone = _phoneDigits();
    const QString code = _code->text().trimmed();
    const QString lang = apiLang(Session::instance().language());
    _start([this, phone, code, lang] { return _verify(phone, code, lang); });
}

void LoginScreen::_emailLoginNow() {
    const QString email = _email->text().trimmed();
    // Unlike the address, the password is not trimmed, since a space at either end can be part of
    // it.
    const QString password = _password->text();
    _start([this, email, password] { return _emailLogin(email, password); });
}

// Wraps one action in the busy state. The guard tells after the wait whether the screen still
// exists; if it does not, its members are left alone and an ApiException ends here without a
// message.
QCoro::Task<> LoginScreen::_run(std::function<QCoro::Task<>()> action) {
    ui::Guard guard(this);
    _busy = true;
    _refresh();
    std::exception_ptr other;
    try {
        auto task = action();
        co_await std::move(task);
    } catch (const ApiException& e) {
        if (guard) showAuthError(this, e);
    } catch (...) {
        // Kept instead of passed on at once, so that the buttons are enabled again before the
        // fault travels on to the spawned task.
        other = std::current_exception();
    }
    if (guard) {
        _busy = false;
        _refresh();
    }
    if (other) std::rethrow_exception(other);
}

QCoro::Task<> LoginScreen::_requestCode(QString phone, QString lang) {
    ui::Guard guard(this);
    QJsonObject body;
    body.insert("phone", phone);
    body.insert("lang", lang);
    auto request =
        Writes::instance().send(WriteIntent::post(QStringLiteral("/auth/phone/request-otp"), body).online());
    const WriteOutcome out = co_await std::move(request);
    // Thrown out of the action so that _run deals with it. _codeSent is still false then, which
    // leaves the phone form open for another try.
    if (!out.done()) throw out.error();
    // The screen may have been destroyed during the request, so the check comes before any member
    // is touched.
    if (!guard) co_return;
    _codeSent = true;
    _refresh();
    ui::focusWhenShown(_code->lineEdit());
}

// Needs no guard of its own, because after the first wait it uses only locals and Session. A
// failure leaves _codeSent set, so the user can enter another code without requesting one.
QCoro::Task<> LoginScreen::_verify(QString phone, QString code, QString lang) {
    QJsonObject body;
    body.insert("phone", phone);
    body.insert("code", code);
    body.insert("lang", lang);
    auto request = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/auth/phone/verify"), body, Expect::Object).online());
    const WriteOutcome out = co_await std::move(request);
    if (!out.done()) throw out.error();
    // Adopted whether or not this screen is still shown; the app root follows Session.
    auto adopt = Session::instance().signIn(out.record.toObject());
    co_await std::move(adopt);
}

// Works as _verify does, without a guard for the same reason, but sends no language with the
// credentials.
QCoro::Task<> LoginScreen::_emailLogin(QString email, QString password) {
    QJsonObject body;
    body.insert("email", email);
    body.insert("password", password);
    auto request = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/auth/login"), body, Expect::Object).online());
    const WriteOutcome out = co_await std::move(request);
    if (!out.done()) throw out.error();
    auto adopt = Session::instance().signIn(out.record.toObject());
    co_await std::move(adopt);
}

} // namespace kestrova
