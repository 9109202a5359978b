/*
 * Shows the form that creates a shop and turns it into one request followed by a sign-in. The
 * create button, or Enter in the password field, leads to _submit, which checks the fields and
 * hands a JSON body to the _send coroutine. _send holds _busy during the request and the sign-in.
 * _refresh turns _busy and the terms box into the enabled state of the buttons, so it has to run
 * after either changes. On success the page pops to the navigator's first page; after an error the
 * typed values stay for another try.
 */
#include "shell/RegisterScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/AuthFrame.h"
#include "ui/Async.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kestrova {

namespace {
constexpr int _registerCardWidth = 560;
} // namespace

// "general" is also the starting _storeType and the fallback for an empty choice, so it has to
// stay in this list.
const QStringList RegisterScreen::storeTypes{
    "general",     "flowers",  "clothing",  "shoes",        "clothing_and_shoes",
    "electronics", "pharmacy", "cosmetics", "jewelry",      "auto_parts",
    "grocery",     "sports",   "furniture", "confectionery"};

RegisterScreen::RegisterScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("registerScreen");
    auto* form = new QWidget;
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    _name = new ui::TextField(QString(), form);
    _name->setObjectName("registerName");
    auto* nameCaption = new AuthLabel(kestrova::tr("your_name"));
    col->addWidget(authFieldBlock(nameCaption, _name, form));
    _email = new ui::TextField(QString(), form);
    _email->setObjectName("registerEmail");
    _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    auto* emailCaption = new AuthLabel(kestrova::tr("email"));
    col->addWidget(authFieldBlock(emailCaption, _email, form));
    _shop = new ui::TextField(QString(), form);
    _shop->setObjectName("registerShopName");
    auto* shopCaption = new AuthLabel(kestrova::tr("shop_name"));
    col->addWidget(authFieldBlock(shopCaption, _shop, form));

    _type = new ui::DropdownField(QString(), form);
    _type->setObjectName("registerStoreType");
    _fillTypes();
    _type->setValue(_storeType);
    auto* typeCaption = new AuthLabel(kestrova::tr("store_type"));
    col->addWidget(authFieldBlock(typeCaption, _type, form));
    // An empty value becomes "general", so the request never carries a blank store type.
    connect(_type, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        const QString t = v.toString();
        _storeType = t.isEmpty() ? QStringLiteral("general") : t;
    });

    _password = new ui::TextField(QString(), form);
    _password->setObjectName("registerPassword");
    _password->setHint(kestrova::tr("password_min"));
    _password->setPassword(true);
    _password->lineEdit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                               Qt::ImhNoPredictiveText);
    auto* passwordCaption = new AuthLabel(kestrova::tr("password"));
    col->addWidget(authFieldBlock(passwordCaption, _password, form));
    _password->setSuffixIcon(ui::icons::visibility, [this] { _toggleEye(); });

    auto* termsRow = new QHBoxLayout;
    termsRow->setContentsMargins(0, 0, 0, 0);
    termsRow->setSpacing(4);
    _terms = new ui::CheckBox(QString(), form);
    _terms->setObjectName("registerTerms");
    termsRow->addWidget(_terms, 0, Qt::AlignVCenter);
    // The text opens the terms; only the box ticks.
    auto* termsText = new LinkText(
        {{kestrova::tr("v3_terms_accept"), QStringLiteral("terms")}}, theme().text.bodyMedium.size,
        theme().colors.text, Qt::AlignLeading, [form](const QString& path) { LegalNote::open(path, form); }, form);
    termsText->setObjectName("registerTermsText");
    termsRow->addWidget(termsText, 1, Qt::AlignVCenter);
    col->addLayout(termsRow);
    connect(_terms, &QAbstractButton::toggled, this, [this] { _refresh(); });

    _create = new ui::FilledButton(kestrova::tr("create_shop"), form);
    _create->setObjectName("registerSubmit");
    col->addWidget(_create);
    _haveAccount = new ui::TextButton(kestrova::tr("have_account"), form);
    _haveAccount->setObjectName("registerHaveAccount");
    col->addWidget(_haveAccount);

    _frame = new AuthFrame(kestrova::tr("create_shop"), form, true, _registerCardWidth);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_frame);

    connect(_create, &QAbstractButton::clicked, this, [this] { _submit(); });
    // Enter submits only while the create button could be pressed: terms accepted, nothing running.
    connect(_password, &ui::TextField::submitted, this, [this] {
        if (_create->isEnabled()) _submit();
    });
    connect(_haveAccount, &QAbstractButton::clicked, this, [this] {
        if (ui::Navigator* nav = ui::Navigator::of(this)) nav->maybePop();
    });
    // The captions and the terms text are locals, so the lambda copies their pointers, while the
    // fields are reached through `this`. A translated text added to the form has to be set again
    // here, or it stays in the old language.
    onLanguageChange(this, [=, this] {
        _frame->setTitle(kestrova::tr("create_shop"));
        nameCaption->setText(kestrova::tr("your_name"));
        emailCaption->setText(kestrova::tr("email"));
        shopCaption->setText(kestrova::tr("shop_name"));
        typeCaption->setText(kestrova::tr("store_type"));
        passwordCaption->setText(kestrova::tr("password"));
        _password->setHint(kestrova::tr("password_min"));
        _fillTypes();
        termsText->setParts({{kestrova::tr("v3_terms_accept"), QStringLiteral("terms")}});
        _create->setText(kestrova::tr("create_shop"));
        _haveAccount->setText(kestrova::tr("have_account"));
    });
    // Applies the starting state: with no tick in the terms box yet, the create button is
    // disabled.
    _refresh();
}

// Runs at construction and after each language change; the values and their order stay the same
// and only the labels are translated anew.
void RegisterScreen::_fillTypes() {
    QList<std::pair<QVariant, QString>> items;
    for (const QString& t : storeTypes)
        items.append({t, kestrova::tr("st_" + t)});
    _type->setItems(items);
}

void RegisterScreen::_toggleEye() {
    _showPassword = !_showPassword;
    _password->setPassword(!_showPassword);
    // The icon and its callback are replaced after this click: the callback running now must not
    // be destroyed under itself.
    ui::afterFrame(this, [this] {
        // _showPassword is read when this runs, not when the click came, so after two quick clicks
        // the icon still matches the field.
        _password->setSuffixIcon(_showPassword ? ui::icons::visibilityOff : ui::icons::visibility,
                                 [this] { _toggleEye(); });
    });
}

// Going back is blocked while a request runs, but the terms box matters only for creating.
void RegisterScreen::_refresh() {
    _create->setEnabled(_terms->isChecked() && !_busy);
    _haveAccount->setEnabled(!_busy);
}

// Checks stop at the first failure with one toast, and nothing is sent. Names are measured after
// trimming, so " A " counts as one character and is refused; the e-mail only needs an @ here.
void RegisterScreen::_submit() {
    if (_busy || !_terms->isChecked()) return;
    const QString shop = _shop->text().trimmed();
    const QString name = _name->text().trimmed();
    if (shop.size() < 2 || name.size() < 2 || !_email->text().contains(u'@')) {
        toast(this, kestrova::tr("fill_all"), true);
        return;
    }
    // Counted as typed, blanks included.
    if (_password->text().size() < 6) {
        toast(this, kestrova::tr("password_min"), true);
        return;
    }
    QJsonObject body;
    body.insert("orgName", shop);
    body.insert("name", name);
    body.insert("email", _email->text().trimmed());
    // The password goes out untrimmed, matching the length check above; the other typed fields are
    // trimmed.
    body.insert("password", _password->text());
    body.insert("storeType", _storeType);
    body.insert("language", apiLang(Session::instance().language()));
    spawn(_send(body), "registration");
}

// The body is taken by value because the coroutine outlives the caller's local. The guard tells
// whether the page still exists after an await, so members are touched only behind it.
QCoro::Task<> RegisterScreen::_send(QJsonObject body) {
    ui::Guard guard(this);
    // Set before the first await, so a second click or Enter finds _busy already true and starts
    // no second registration.
    _busy = true;
    _refresh();
    std::exception_ptr other;
    try {
        auto request = Writes::instance().send(
            WriteIntent::post(QStringLiteral("/auth/register"), body, Expect::Object).online());
        const WriteOutcome out = co_await std::move(request);
        // Throwing the outcome's error sends a failed request down the same path as a failed
        // sign-in.
        if (!out.done()) throw out.error();
        // There is no guard check before this step: the sign-in goes on even if the page was
        // closed during the request.
        auto adopt = Session::instance().signIn(out.record.toObject());
        co_await std::move(adopt);
        // The app root's first page is the home shell by now.
        if (guard)
            if (ui::Navigator* nav = ui::Navigator::of(this)) nav->popUntilFirst();
    } catch (const ApiException& e) {
        if (guard) showAuthError(this, e);
    } catch (...) {
        // An error of another kind is held back until the buttons are enabled again, then rethrown
        // to whoever runs the task.
        other = std::current_exception();
    }
    if (guard) {
        _busy = false;
        _refresh();
    }
    if (other) std::rethrow_exception(other);
}

} // namespace kestrova
