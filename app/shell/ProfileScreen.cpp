/*
 * Lets the signed-in user edit name, email and phone, set a new password, pick the language and
 * sign out. The constructor builds the page once and fills the fields from the session; from then
 * on the header follows the session, while the fields keep what the user types. _save and
 * _changePassword check the input, raise their flag, let _sync update the buttons, wait for the
 * service and report by toast. The page can close during that wait, so both test their guard
 * before they touch a member again.
 */
#include "shell/ProfileScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Config.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/LanguagePicker.h"
#include "shell/MoreScreen.h"
#include "shell/kit/Initials.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Settings.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Null and missing values become empty text, so a field without a value shows its hint. A number
// comes out as its digits.
QString _profileText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isUndefined() || v.isNull()) return {};
    return v.toVariant().toString();
}

// User-perceived characters, so that one emoji or a letter with its mark counts once.
int _characters(const QString& s) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    // toNextBoundary() gives -1 at the end, which stops the loop; empty text counts 0.
    int n = 0;
    while (f.toNextBoundary() > 0) ++n;
    return n;
}

// The language box: the current language's own name and a chevron; a tap opens the picker.
class _LanguageBox : public QAbstractButton {
public:
    explicit _LanguageBox(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setObjectName("profileLanguage");
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(theme().metrics.fieldHeight);
        setText(languageName(Session::instance().language()));
        // The choice may be made elsewhere too, so the shown name follows the session and not the
        // result of the picker.
        connect(&Session::instance(), &Session::changed, this, [this] {
            setText(languageName(Session::instance().language()));
            update();
        });
        connect(this, &QAbstractButton::clicked, this, [this] { spawn(pickLanguage(this), "language"); });
    }
    QSize sizeHint() const override { return {240, theme().metrics.fieldHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors& c = theme().colors;
        p.setPen(QPen(c.border, 1));
        p.setBrush(c.surface);
        // The half-pixel inset puts the 1-pixel border on whole pixels, so that it is neither
        // blurred nor cut at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setFont(theme().text.bodyMedium.font());
        p.setPen(c.text);
        // The text ends where the chevron's box begins: at a width of 240 it runs from 16 to 200,
        // and the box from 200 to 224.
        p.drawText(QRectF(16, 0, width() - 56, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        ui::paintIcon(p, QRectF(width() - 40, height() / 2.0 - 12, 24, 24), ui::icons::keyboardArrowDown, 22,
                      c.textSecondary);
    }
};

// The 96-pixel tile behind the initials.
class _Tile : public QWidget {
public:
    explicit _Tile(QWidget* parent) : QWidget(parent) { setFixedSize(96, 96); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.selectedBackground);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

} // namespace

// The "@" is part of the comparison, so a longer domain that merely ends in the same letters does
// not match.
bool isPhonePlaceholderEmail(const QJsonValue& email) {
    return _profileText(email).endsWith("@" + config::phoneAccountEmailDomain());
}

// An empty email is left out while an empty phone goes out as null. The page shows a placeholder
// address as an empty field, so saving just a new name must not send an email; an emptied phone is
// sent as having none.
QJsonObject profilePayload(const QString& name, const QString& email, const QString& phone) {
    QJsonObject body;
    body.insert("name", name.trimmed());
    if (!email.trimmed().isEmpty()) body.insert("email", email.trimmed());
    body.insert("phone", phone.trimmed().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(phone.trimmed()));
    return body;
}

bool profileEmailValid(const QString& trimmedEmail) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return trimmedEmail.isEmpty() || pattern.match(trimmedEmail).hasMatch();
}

ProfileScreen::ProfileScreen(bool embedded, QWidget* parent) : QWidget(parent) {
    setObjectName("profileScreen");
    const ThemeColors& c = theme().colors;
    const QJsonObject user = Session::instance().user();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The only difference between the two forms: embedded, the page leaves out its own app bar.
    if (!embedded) {
        auto* bar = new ui::AppBar(kestrova::tr("ac_profile"));
        bar->setObjectName("profileAppBar");
        col->addWidget(bar);
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c.pageBackground);
    setPalette(pal);

    auto* list = new ui::ScrollColumn(this);
    list->setContentMargins(24, 24, 24, 24);
    list->setSpacing(16);
    col->addWidget(list, 1);

    // Header panel: the initials tile, a divider, the name over the role.
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(20);
    auto* initialsBox = new _Tile(head);
    _initials = new ui::Label({}, theme().text.headlineSmall.withSize(32, 1.2).withWeight(800), initialsBox);
    _initials->setObjectName("profileInitials");
    _initials->setColor(c.accent);
    _initials->setAlignment(Qt::AlignHCenter);
    _initials->setMaxLines(1);
    auto* ib = new QVBoxLayout(initialsBox);
    ib->setContentsMargins(0, 0, 0, 0);
    ib->addWidget(_initials, 0, Qt::AlignCenter);
    headRow->addWidget(initialsBox);
    auto* divider = new QWidget(head);
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, c.border);
    divider->setPalette(dp);
    headRow->addWidget(divider);
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    _headerName = new ui::Label({}, theme().text.headlineSmall.withSize(28, 1.2).withWeight(700), head);
    _headerName->setObjectName("profileName");
    _headerRole = new ui::Label({}, theme().text.titleMedium.withSize(17, 1.3).withWeight(400), head);
    _headerRole->setColor(c.textSecondary);
    // Equal stretches above and below keep name and role centred beside the taller tile.
    names->addStretch();
    names->addWidget(_headerName);
    names->addWidget(_headerRole);
    names->addStretch();
    headRow->addLayout(names, 1);
    auto* headPanel = new Panel(head, QMargins(20, 20, 20, 20));
    list->addWidget(headPanel);
    // Account card.
    _name = new ui::TextField;
    _name->setObjectName("profileNameField");
    _name->setText(_profileText(user.value("name")));
    _email = new ui::TextField;
    _email->setObjectName("profileEmailField");
    _email->setHint(kestrova::tr("ac_email_not_set"));
    // The made-up address of a phone account is not shown as if the user had entered it; the field
    // stays empty with its hint.
    _email->setText(isPhonePlaceholderEmail(user.value("email")) ? QString() : _profileText(user.value("email")));
    _phone = new ui::TextField;
    _phone->setObjectName("profilePhoneField");
    _phone->setHint(QStringLiteral("+998 90 123 45 67"));
    _phone->setText(_profileText(user.value("phone")));
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("profileSave");
    auto* saveRow = new QWidget;
    auto* sr = new QHBoxLayout(saveRow);
    sr->setContentsMargins(0, 0, 0, 0);
    sr->addStretch();
    sr->addWidget(_saveButton);
    list->addWidget(new SettingsCard({kestrova::tr("ac_account_info")},
                                     {new FormRow(kestrova::tr("name"), _name), new FormRow(kestrova::tr("email"), _email),
                                      new FormRow(kestrova::tr("phone"), _phone), saveRow}));

    // Security card.
    _password = new ui::TextField;
    _password->setObjectName("profilePasswordField");
    // Its text is not connected to _sync, so the button stays enabled for a short password and the
    // length is checked on the click.
    _password->setPassword(true);
    _password->setHint(kestrova::tr("ac_new_password"));
    _password->setHelper(kestrova::tr("ac_password_min"));
    _passwordButton = new ui::OutlinedButton(kestrova::tr("ac_password_update"));
    _passwordButton->setObjectName("profilePasswordSave");
    _passwordButton->setColor(c.accent);
    auto* pw = new QWidget;
    auto* pr = new QHBoxLayout(pw);
    pr->setContentsMargins(0, 0, 0, 0);
    pr->setSpacing(12);
    pr->addWidget(_password, 1);
    pr->addWidget(_passwordButton, 0, Qt::AlignTop);
    list->addWidget(new SettingsCard({kestrova::tr("v3_security")}, {new FormRow(kestrova::tr("ac_password_title"), pw)}));

    // Language panel.
    list->addWidget(new Panel(new FormRow(kestrova::tr("v3_app_language"), new _LanguageBox), QMargins(24, 16, 24, 4)));

    auto* out = new ui::TextButton(kestrova::tr("v3_sign_out_account"));
    out->setObjectName("profileSignOut");
    out->setColor(c.error);
    auto* outRow = new QWidget;
    auto* orow = new QHBoxLayout(outRow);
    orow->setContentsMargins(0, 0, 0, 0);
    orow->addStretch();
    orow->addWidget(out);
    orow->addStretch();
    list->addWidget(outRow);

    // Must come after the fields are filled: this is the state that later edits are measured
    // against, and an earlier snapshot would make the untouched page look changed.
    _saved = _snapshot();
    for (ui::TextField* f : {_name, _email, _phone})
        connect(f, &ui::TextField::textChanged, this, [this] { _sync(); });
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "profile-save"); });
    connect(_passwordButton, &QAbstractButton::clicked, this, [this] { spawn(_changePassword(), "password"); });
    connect(out, &QAbstractButton::clicked, this, [this] { spawn(signOutFlow(this), "sign-out"); });
    // Only the header is refreshed. Filling the fields again here would wipe out what the user is
    // typing whenever the session changes.
    connect(&Session::instance(), &Session::changed, this, [this] { _syncHeader(); });
    _syncHeader();
    _sync();
}

// Takes the raw text, not the trimmed one, so a space added at the end makes a different snapshot.
QString ProfileScreen::_snapshot() const {
    return _name->text() + "|" + _email->text() + "|" + _phone->text();
}

// The one place that sets both buttons; call it after each change of _saving, _changing or _saved,
// or they show the old state.
void ProfileScreen::_sync() {
    _saveButton->setEnabled(dirty() && !_saving);
    _saveButton->setBusy(_saving);
    _passwordButton->setEnabled(!_changing);
    _passwordButton->setBusy(_changing);
}

// Reads the session, not the name field, so a typed name appears in the header only after it has
// been saved and merged.
void ProfileScreen::_syncHeader() {
    const QString name = _profileText(Session::instance().user().value("name"));
    _initials->setText(initialsOf(name));
    _headerName->setText(name);
    _headerRole->setText(Session::instance().roleLabel());
}

QCoro::Task<> ProfileScreen::_save() {
    ui::Guard guard(this);
    // Taken before the wait: once the page is gone, the window is what can still show the result.
    QPointer<QWidget> window = this->window();
    const QString email = _email->text().trimmed();
    // "A" is refused and "Al" passes; a single emoji counts as one character and is refused as
    // well.
    const bool nameShort = _characters(_name->text().trimmed()) < 2;
    const bool emailBad = !profileEmailValid(email);
    // Both errors are set or cleared before the return, so one click marks every wrong field and
    // removes marks that no longer apply.
    _name->setError(nameShort ? kestrova::tr("ac_name_short") : QString());
    _email->setError(emailBad ? kestrova::tr("ac_email_bad") : QString());
    if (nameShort || emailBad) co_return;
    ui::Hold hold(_saveButton);
    _saving = true;
    _sync();
    // What is marked saved is what goes out: text typed while the save runs stays unsaved.
    const QString sent = _snapshot();
    const QJsonObject body = profilePayload(_name->text(), email, _phone->text());
    QString error;
    auto patch = Writes::instance().send(WriteIntent::patch(QStringLiteral("/users/me"), body).online());
    const WriteOutcome out = co_await std::move(patch);
    if (out.done()) {
        // Merged whether or not the page is still shown: the header follows the session.
        if (out.record.isObject()) co_await Session::instance().mergeUser(out.record.toObject());
    } else if (out.status == 0) {
        // Status 0 is taken as not having reached the service, and gets its own text.
        error = kestrova::tr("ac_offline_profile");
    } else {
        // The reason is read from the wording, in lower case so that capitals do not matter:
        // "Email already in use" gives the email text, "Phone is already registered" the phone
        // text, and other wording the general one.
        const QString m = out.error().message().toLower();
        if (m.contains("email already"))
            error = kestrova::tr("ac_email_taken");
        else if (m.contains("phone") && m.contains("registered"))
            error = kestrova::tr("ac_phone_taken");
        else
            error = kestrova::tr("ac_profile_error");
    }
    // The page is gone: no member may be touched from here on, so the toast goes to the window if
    // that still exists.
    if (!guard) {
        if (window)
            toast(window, error.isEmpty() ? kestrova::tr("ac_profile_saved") : error, !error.isEmpty());
        co_return;
    }
    hold.end();
    _saving = false;
    if (error.isEmpty()) {
        // If the name was "Ann" when sent and is "Anna" now, the snapshots differ and the change
        // still counts as unsaved. After an error _saved keeps its old value, so the user can try
        // again.
        _saved = sent;
        toast(this, kestrova::tr("ac_profile_saved"));
    } else {
        toast(this, error, true);
    }
    _sync();
}

QCoro::Task<> ProfileScreen::_changePassword() {
    ui::Guard guard(this);
    QPointer<QWidget> window = this->window();
    // Not trimmed, unlike the profile fields: spaces are part of a password and count towards its
    // length.
    const QString password = _password->text();
    if (password.size() < 8) {
        _password->setError(kestrova::tr("ac_password_min"));
        co_return;
    }
    // Clears the mark left by an earlier attempt that was too short.
    _password->setError({});
    ui::Hold hold(_passwordButton);
    _changing = true;
    _sync();
    QJsonObject body;
    body.insert("newPassword", password);
    auto patch =
        Writes::instance().send(WriteIntent::patch(QStringLiteral("/users/me/password"), body).online());
    const WriteOutcome out = co_await std::move(patch);
    QString error;
    // There are only two causes to tell apart here, no connection or a refusal, so the service's
    // message is not read.
    if (!out.done()) error = kestrova::tr(out.status == 0 ? "ac_offline_profile" : "ac_password_error");
    if (!guard) {
        if (window)
            toast(window, error.isEmpty() ? kestrova::tr("ac_password_changed") : error, !error.isEmpty());
        co_return;
    }
    hold.end();
    _changing = false;
    if (error.isEmpty()) {
        // Emptied on success only; after an error the text stays, so the user can send it again
        // without retyping.
        _password->setText({});
        toast(this, kestrova::tr("ac_password_changed"));
    } else {
        toast(this, error, true);
    }
    _sync();
}

} // namespace kestrova
