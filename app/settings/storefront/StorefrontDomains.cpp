// The storefront's second tab: its address under the storefront domain (copied, as a QR code,
// renamed after the service's check) and the custom domains the shop points at the service.

#include "settings/storefront/QrCodeView.h"
#include "settings/storefront/Storefront.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Config.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/FlowLayout.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>

#include <memory>

namespace kestrova {

namespace {

// The list's path; a new domain is posted to it, and a single domain's path is this with its id
// appended.
const QString _sfDomainsPath = QStringLiteral("/custom-domains");

// Any status besides "active" and "failed", one unknown to this client included, is shown as a
// warning.
Tone _domainTone(const QString& status) {
    if (status == u"active") return Tone::success;
    if (status == u"failed") return Tone::danger;
    return Tone::warning;
}

// The message of a check's reason: the reason's own text (its hyphens are underscores in the text
// tables); a reason this client has no text for says only whether the address may be used.
QString _slugReasonText(const QString& reason, bool available) {
    // A reason "too-long" looks up "slug_too_long". The comparison below relies on tr giving the
    // key back unchanged when the tables have no text for it.
    const QString key = QStringLiteral("slug_") + QString(reason).replace(u'-', u'_');
    const QString text = kestrova::tr(key);
    if (text != key) return text;
    return kestrova::tr(available ? "slug_ok" : "sf_slug_unusable");
}

// Shared by the hints, messages and errors of this tab and its dialogs, which differ in colour
// only.
TextStyle _sfSmall(const QColor& colour) {
    return theme().text.bodySmall.withSize(14, 1.3).withColor(colour);
}

// The content of the rename dialog with its own state: the reason of the last check that still
// matches the text (none at first) and whether that check found the address free.
class SlugRenameForm : public QWidget {
public:
    // The save button belongs to the dialog around the form; the form only switches it on and off.
    // It starts disabled, because the field opens with the current address and there is nothing to
    // save yet. The text is set before textChanged is connected, so filling the field does not
    // count as typing.
    SlugRenameForm(QString current, ui::Button* save) : _current(std::move(current)), _save(save) {
        setObjectName("sfSlugForm");
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        _field = new ui::TextField;
        _field->setObjectName("sfSlugField");
        _field->setText(_current);
        _field->setSuffixText(u'.' + config::storefrontDomain());
        _field->lineEdit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText |
                                                Qt::ImhPreferLowercase);
        col->addWidget(_field);
        _message = new ui::Label({}, _sfSmall(settingsColors().danger));
        _message->setObjectName("sfSlugMessage");
        _message->setWordWrap(true);
        _message->hide();
        col->addWidget(_message);
        auto* hint = new ui::Label(kestrova::tr("sf_slug_hint"), _sfSmall(theme().colors.textSecondary));
        hint->setWordWrap(true);
        col->addWidget(hint);
        _save->setEnabled(false);
        connect(_field, &ui::TextField::textChanged, this, [this](const QString& t) { _changed(t); });
        ui::focusWhenShown(_field);
    }

    // What the dialog returns and what a check is compared with: " MyShop " becomes "myshop".
    // _changed prepares its text in the same way, and the two must stay alike, or _check would
    // take every answer for an outdated one.
    QString candidate() const { return _field->text().trimmed().toLower(); }

private:
    // Runs on each change of the text. Checks are neither delayed nor cancelled, so several may be
    // under way at once; _check sorts out the late ones.
    void _changed(const QString& text) {
        const QString c = text.trimmed().toLower();
        if (c.isEmpty() || c == _current) {
            // Nothing to ask; and nothing to save either.
            _setReason({}, false);
            return;
        }
        spawn(_check(c), "slug check");
    }

    // Asks the service about one candidate and shows the answer if the field still holds that
    // candidate. The text is taken by value because the coroutine outlives the call that started
    // it.
    QCoro::Task<> _check(QString c) {
        ui::Guard guard(this);
        try {
            // Asked of the service every time: an answer kept from an earlier check could say
            // "free" for an address taken since.
            auto request = Api::instance().get(QStringLiteral("/organizations/me/slug-availability"),
                                               QJsonObject{{"candidate", c}}, false);
            const QJsonObject answer = expectRecord(co_await std::move(request));
            // Answers can arrive out of order: if "shop1" is answered after the field has become
            // "shop12", the answer is dropped. The guard comes first, since candidate() reads a
            // field that is gone once the dialog has closed.
            if (!guard || candidate() != c) co_return;
            // Only a JSON true counts as available; a missing or differently typed value leaves
            // Save disabled.
            _setReason(answer.value("reason").toString(), answer.value("available") == QJsonValue(true));
        } catch (const ApiException&) {
            // A check that failed proves nothing about the address, so Save is disabled and no
            // message is shown. A failure for an outdated text is ignored just like an answer.
            if (!guard || candidate() != c) co_return;
            _setReason({}, false);
        }
    }

    // The one place that sets the message and the Save button after construction. The button
    // follows `available` alone; an empty reason merely hides the message.
    void _setReason(const QString& reason, bool available) {
        _available = available;
        _save->setEnabled(available);
        if (reason.isEmpty()) {
            _message->hide();
            return;
        }
        _message->setText(_slugReasonText(reason, available));
        _message->setColor(available ? settingsColors().good : settingsColors().danger);
        _message->show();
    }

    QString _current;
    ui::Button* _save;
    ui::TextField* _field;
    ui::Label* _message;
    bool _available = false;
};

} // namespace

// Builds just the empty frame. _syncDomain fills it through _domainBox, so the card itself
// survives every refresh.
QWidget* StorefrontTab::_domain() {
    auto* holder = new QWidget;
    _domainBox = new QVBoxLayout(holder);
    _domainBox->setContentsMargins(0, 0, 0, 0);
    auto* card = new SettingsCard({}, {holder});
    card->setObjectName("sfDomainCard");
    return card;
}

// Throws the card's content away and builds it again from _org, _domains and _link(). No pointer
// to a control in here may be kept across a call, which is why the writes take their trigger as a
// QPointer.
void StorefrontTab::_syncDomain() {
    // Before _domain() has run there is no card to fill.
    if (!_domainBox) return;
    ui::discardAll(_domainBox);
    const ThemeColors& c = theme().colors;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    // The address by the slug, whatever custom domain is primary; its reason when there is none.
    const StorefrontLink bySlug = storefrontLink(_org, {});
    // The tile shows the address without its scheme. When there is no address, the reason stands
    // in its place and the tile can still be clicked, so a missing or wrong slug can be put right
    // from here.
    auto* address =
        new ui::ListTile(bySlug.ok() ? bySlug.url.mid(QStringLiteral("https://").size()) : bySlug.problem,
                         kestrova::tr("sf_slug_title"));
    address->setObjectName("sfSlugTile");
    address->setLeadingIcon(ui::icons::edit);
    address->setClickable(true);
    address->setContentsMargins(0, 0, 0, 0);
    connect(address, &ui::ListTile::clicked, this,
            [this, address] { spawn(_renameSlug(address), "storefront rename"); });
    left->addWidget(address);
    auto* links = new QWidget;
    auto* wrap = new ui::FlowLayout(links, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    auto* copy = new ui::TextButton(kestrova::tr("copy_link"));
    copy->setObjectName("sfCopyLink");
    copy->setGlyph(ui::icons::contentCopy);
    // Worked out at the moment of the click. Unlike the tile above, this link prefers an active
    // primary custom domain, so the copied address can differ from the one shown there.
    connect(copy, &QAbstractButton::clicked, this, [this] { _copy(_link()); });
    wrap->addWidget(copy);
    auto* messenger = new ui::TextButton(kestrova::tr("sf_tg_link"));
    messenger->setObjectName("sfCopyMessenger");
    messenger->setGlyph(ui::icons::send);
    // The messenger link is made from the slug even while a custom domain is primary.
    connect(messenger, &QAbstractButton::clicked, this, [this] { _copy(storefrontMessengerTarget(_org)); });
    wrap->addWidget(messenger);
    left->addWidget(links);
    top->addLayout(left, 1);
    // A code of an address nobody can open yet, or of no address, would only mislead.
    if (const StorefrontLink link = _link();
        link.ok() && _org.value("publicCatalogEnabled") == QJsonValue(true))
        top->addWidget(new QrCodeView(link.url), 0, Qt::AlignTop);
    col->addLayout(top);

    auto* divider = new QWidget;
    auto* dbox = new QVBoxLayout(divider);
    dbox->setContentsMargins(0, 11, 0, 12);
    dbox->addWidget(new ui::Divider);
    col->addWidget(divider);

    auto* heading = new QHBoxLayout;
    heading->addWidget(new ui::Label(kestrova::tr("sf_domains"), theme().text.bodyLarge.withWeight(700)), 1);
    auto* add = new ui::TextButton(kestrova::tr("add"));
    add->setObjectName("sfAddDomain");
    add->setGlyph(ui::icons::add);
    connect(add, &QAbstractButton::clicked, this,
            [this, add] { spawn(_addDomain(add), "storefront domain"); });
    heading->addWidget(add);
    col->addLayout(heading);

    for (const QJsonObject& d : _domains) {
        const QString status = d.value("status").toString();
        // A removed domain can still be in the list that was read; it gets no panel.
        if (status == u"removed") continue;
        const QString id = settingIdOf(d.value("id"));
        // A missing or non-boolean value counts as not primary.
        const bool primary = d.value("isPrimary") == QJsonValue(true);
        col->addSpacing(8);
        auto* inner = new QWidget;
        auto* box = new QVBoxLayout(inner);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(6);
        auto* line = new QHBoxLayout;
        line->addWidget(new ui::Label(d.value("domain").toString(), theme().text.bodyMedium.withWeight(700)),
                        1);
        auto* pill = new Pill(kestrova::tr("dom_" + status), _domainTone(status));
        pill->setObjectName("sfDomainStatus");
        line->addWidget(pill);
        box->addLayout(line);
        // The error may be absent or null, and an empty one would leave a blank line in the panel.
        const QJsonValue lastError = d.value("lastError");
        if (lastError.isString() && !lastError.toString().isEmpty()) {
            auto* err = new ui::Label(lastError.toString(), _sfSmall(c.textSecondary));
            err->setObjectName("sfDomainError");
            err->setWordWrap(true);
            box->addWidget(err);
        }
        auto* actions = new QWidget;
        auto* buttons = new ui::FlowLayout(actions, 4, 4);
        buttons->setContentsMargins(0, 0, 0, 0);
        // The id goes through pathSegment because it becomes part of a path. The handlers below
        // capture this string by value, as they run long after the loop has moved on.
        const QString base = _sfDomainsPath + u'/' + pathSegment(id);
        // A domain that is not active can be verified; one that is active can be made primary or
        // lose that rank. The two buttons never appear together.
        if (status != u"active") {
            auto* verify = new ui::TextButton(kestrova::tr("dom_verify"));
            verify->setObjectName("sfDomainVerify");
            connect(verify, &QAbstractButton::clicked, this, [this, base, verify] {
                spawn(_domainCall(WriteIntent::post(base + "/verify", QJsonObject(), Expect::Object), verify),
                      "storefront domain");
            });
            buttons->addWidget(verify);
        } else {
            auto* toggle = new ui::TextButton(kestrova::tr(primary ? "dom_unprimary" : "dom_primary"));
            toggle->setObjectName("sfDomainPrimary");
            // Sends the opposite of the state seen when the button was built: for a primary domain
            // "enabled" is false. The reload after the write builds a new button with the new
            // state.
            connect(toggle, &QAbstractButton::clicked, this, [this, base, primary, toggle] {
                spawn(_domainCall(WriteIntent::post(base + "/primary", QJsonObject{{"enabled", !primary}},
                                                    Expect::Object),
                                  toggle),
                      "storefront domain");
            });
            buttons->addWidget(toggle);
        }
        auto* remove = new ui::TextButton(kestrova::tr("delete"));
        remove->setObjectName("sfDomainDelete");
        remove->setColor(settingsColors().danger);
        connect(remove, &QAbstractButton::clicked, this, [this, base, remove] {
            spawn(_domainCall(WriteIntent::remove(base), remove), "storefront domain");
        });
        buttons->addWidget(remove);
        box->addWidget(actions);
        auto* panel = new Panel(inner, QMargins(12, 12, 12, 12));
        panel->setObjectName("sfDomain_" + id);
        col->addWidget(panel);
    }
    // Put in place once it is complete, as the only item of the box that was emptied above.
    _domainBox->addWidget(content);
}

// The common path of adding, verifying, ranking and deleting a domain: hold the control, send the
// write, report it unless it is done, then load again. A write that was not accepted stops before
// the reload, so the domains on show stay as they were.
QCoro::Task<> StorefrontTab::_domainCall(WriteIntent intent, QPointer<QWidget> trigger) {
    ui::Guard guard(this);
    // Made before the wait, while the tab certainly exists, because the outcome is told before the
    // guard is tested: leaving the tab does not silence a failure.
    const WriteWitness witness(this);
    ui::Hold hold(trigger);
    auto sent = settingsWrite(std::move(intent));
    const WriteOutcome out = co_await std::move(sent);
    // Covers a refused write and also one that was accepted but is not done yet; the latter still
    // goes on to the reload.
    if (!out.done()) witness.tell(out);
    if (!out.accepted() || !guard) co_return;
    // Released before the reload, since bringing the card up to date replaces its buttons, the
    // trigger among them.
    hold.end();
    auto again = _load();
    co_await std::move(again);
}

QCoro::Task<> StorefrontTab::_addDomain(QPointer<QWidget> trigger) {
    ui::Guard guard(this);
    // Put together before the dialog opens and captured by value, so a reload behind the dialog
    // does not change it. It shows the CNAME target on the first line and the A record's address
    // on the second.
    const QString help = kestrova::tr("sf_dns") + QStringLiteral(": CNAME ") +
                         _dnsHelp.value("cname").toString() + QStringLiteral("\nA ") +
                         _dnsHelp.value("a").toString();
    // Carries the typed text from the field to the Add button. It is shared because the handlers
    // run after the function that builds the dialog has returned.
    auto typed = std::make_shared<QString>();
    auto dialog = ui::showDialog(this, [typed, help]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto* field = new ui::TextField;
        field->setObjectName("sfDomainField");
        field->setHint(QStringLiteral("shop.example.com"));
        field->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase |
                                               Qt::ImhNoPredictiveText);
        QObject::connect(field, &ui::TextField::textChanged, field,
                         [typed](const QString& t) { *typed = t; });
        col->addWidget(field);
        ui::focusWhenShown(field);
        auto* dns = new ui::Label(help, _sfSmall(theme().colors.textSecondary));
        dns->setObjectName("sfDnsHelp");
        dns->setWordWrap(true);
        col->addWidget(dns);
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("sfDomainCancel");
        auto* add = new ui::FilledButton(kestrova::tr("add"));
        add->setObjectName("sfDomainAdd");
        auto* d = new ui::AlertDialog(kestrova::tr("sf_domain_add"), content, {cancel, add});
        d->setObjectName("sfDomainDialog");
        // Closing with an invalid value means "cancelled", which sets it apart from Add pressed on
        // an empty field.
        QObject::connect(cancel, &QAbstractButton::clicked, d, [d] {
            if (ui::Route* r = ui::Route::of(d)) r->close({});
        });
        // Trimmed and lower-cased here, so the check for an empty answer below also catches a
        // field holding nothing but spaces.
        QObject::connect(add, &QAbstractButton::clicked, d, [d, typed] {
            if (ui::Route* r = ui::Route::of(d)) r->close(typed->trimmed().toLower());
        });
        return d;
    });
    const QVariant answer = co_await std::move(dialog);
    // The tab may have gone while the dialog was open, and a cancelled dialog gives no valid
    // answer; neither sends a write.
    if (!guard || !answer.isValid()) co_return;
    const QString domain = answer.toString();
    if (domain.isEmpty()) co_return;
    // The trigger is held from here on, not while the dialog is open.
    auto call = _domainCall(
        WriteIntent::post(_sfDomainsPath, QJsonObject{{"domain", domain}}, Expect::Object), trigger);
    co_await std::move(call);
}

QCoro::Task<> StorefrontTab::_renameSlug(QPointer<QWidget> trigger) {
    ui::Guard guard(this);
    // A copy of the slug at opening time; the form treats typing this same text as nothing to
    // save.
    const QString current = _org.value("slug").toString();
    auto dialog = ui::showDialog(this, [current]() -> QWidget* {
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("sfSlugCancel");
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName("sfSlugSave");
        // The form needs the button at construction, so Save is created first, and both then go
        // into the same dialog.
        auto* form = new SlugRenameForm(current, save);
        auto* d = new ui::AlertDialog(kestrova::tr("sf_slug_title"), form, {cancel, save});
        d->setObjectName("sfSlugDialog");
        QObject::connect(cancel, &QAbstractButton::clicked, d, [d] {
            if (ui::Route* r = ui::Route::of(d)) r->close({});
        });
        // Returns the candidate in the form in which it was checked, not the text as typed.
        QObject::connect(save, &QAbstractButton::clicked, d, [d, form] {
            if (ui::Route* r = ui::Route::of(d)) r->close(form->candidate());
        });
        return d;
    });
    const QVariant answer = co_await std::move(dialog);
    // Cancelling and an empty candidate both end here without a write.
    if (!guard || !answer.isValid() || answer.toString().isEmpty()) co_return;
    const WriteWitness witness(this);
    ui::Hold hold(trigger);
    // The slug has its own path and is not patched together with the rest of the shop's record.
    auto sent = settingsWrite(WriteIntent::patch(QStringLiteral("/organizations/me/slug"),
                                                 QJsonObject{{"slug", answer.toString()}}, Expect::Object));
    const WriteOutcome out = co_await std::move(sent);
    if (!out.done()) witness.tell(out);
    // After a refusal the old address stays on show; an accepted change is read back from the
    // service instead of being written into _org here.
    if (!out.accepted() || !guard) co_return;
    hold.end();
    auto again = _load();
    co_await std::move(again);
    // The guard is tested again because the reload was another wait. "Saved" is kept for a write
    // that is done; any other outcome was already told by the witness.
    if (guard && out.done()) toast(this, kestrova::tr("saved"));
}

} // namespace kestrova
