/*
 * Invites one person to the shop and keeps the list of open invitations with their revocation.
 * InviteScreen shows either a form or a result, and the choice hangs on one field, the optional
 * link: _send fills it and calls _build, which swaps the form for the result. An empty link still
 * counts as sent. PendingInvites loads its list once on construction, then changes it only when a
 * revocation is accepted. Both classes redraw by discarding a child widget and building a new one,
 * so what must outlive a redraw is kept in fields of the page, not in the controls.
 */
#include "shell/InviteScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Platform.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/NotificationsFeed.h"
#include "shell/ShopSwitcher.h"
#include "shell/kit/Panel.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Reads a field of an invitation by the same rule as the notifications feed, so both show such
// values alike.
QString _inviteText(const QJsonValue& v) { return notificationText(v); }

// The e-mail wins when an invitation carries both contacts; the result is empty when it carries
// neither.
QString _contactOf(const QJsonObject& inv) {
    const QString email = _inviteText(inv.value("email"));
    if (!email.isEmpty()) return email;
    return _inviteText(inv.value("phone"));
}

// The day is taken in local time: 22:00 UTC falls on the next day for a user at UTC+5. A value
// that does not parse gives an empty string, and the row then ends after its "expires" word.
QString _day(const QJsonValue& v) {
    const auto at = parseDate(v);
    return at ? at->toLocalTime().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The amber circle of a pending invitation.
class Mark : public QWidget {
public:
    Mark(char16_t glyph, QWidget* parent = nullptr) : QWidget(parent), _glyph(glyph) { setFixedSize(40, 40); }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(shellColors().amberTile);
        p.drawEllipse(QRectF(rect()));
        ui::paintIcon(p, QRectF(rect()), _glyph, 18, shellColors().amberMark);
    }

private:
    char16_t _glyph;
};

} // namespace

bool inviteContactValid(const QString& kind, const QString& text) {
    const QString t = text.trimmed();
    if (kind == "email") {
        static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        return pattern.match(t).hasMatch();
    }
    int digits = 0;
    for (const QChar ch : t)
        if (ch >= '0' && ch <= '9') ++digits;
    return digits >= 7;
}

// Exactly one contact key goes into the body, named after the kind. The text is trimmed but
// otherwise sent as typed, so spaces inside a phone number stay in it.
QJsonObject inviteRequest(const QString& kind, const QString& text, const QString& role) {
    QJsonObject body;
    body.insert(kind == "phone" ? "phone" : "email", text.trimmed());
    body.insert("role", role);
    return body;
}

// ---------- the page ----------

InviteScreen::InviteScreen(std::function<void()> onCreateWithPassword, QWidget* parent)
    : QWidget(parent), _onCreateWithPassword(std::move(onCreateWithPassword)) {
    setObjectName("inviteScreen");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    setPalette(pal);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new ui::AppBar(kestrova::tr("cu_inv_title"));
    bar->setObjectName("inviteAppBar");
    col->addWidget(bar);
    _build();
}

void InviteScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The route is looked up on show and not in the constructor, because the page sits in a route
    // only after it has been pushed. Without a route, as when the widget stands alone, no handler
    // is set.
    if (ui::Route* route = ui::Route::of(this)) {
        QPointer<InviteScreen> self = this;
        route->setBackHandler([self] {
            // While the invitation is sent the page stays: its caller hears of it by the result.
            if (self && !ui::isHeld(self)) self->_close();
            return true;
        });
    }
    // After sending there is no contact to type, so the focus is taken only while the form is on
    // screen.
    if (_field && !_link) _field->setFocus();
}

// The route's result tells the caller whether an invitation went out. It is true even if the
// service returned no link, because sent() asks whether _link is set, not whether it has text.
void InviteScreen::_close() {
    if (ui::Route* route = ui::Route::of(this)) route->close(sent());
}

// Replaces the whole body below the app bar. It runs once from the constructor, with the form, and
// again after a successful send, with the result. The explicit show() matters the second time: a
// child added to a page that is already visible starts hidden.
void InviteScreen::_build() {
    if (_body) ui::discard(_body);
    auto* list = new ui::ScrollColumn(this);
    list->setContentMargins(24, 24, 24, 24);
    list->setSpacing(16);
    list->addWidget(_link ? _result() : _form());
    list->column()->addStretch(1);
    _body = list;
    layout()->addWidget(list);
    list->show();
}

QWidget* InviteScreen::_form() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    const ThemeColors& c = theme().colors;

    auto* kinds = new ui::SegmentedButton(box);
    kinds->setObjectName("inviteKind");
    kinds->addSegment(QStringLiteral("email"), kestrova::tr("email"));
    kinds->addSegment(QStringLiteral("phone"), kestrova::tr("phone"));
    kinds->setShowSelectedIcon(false);
    kinds->setSelected(_kind);
    col->addWidget(kinds);

    // The host holds the field's place between the kind switch and the roles, so that a new field
    // lands there and not at the end of the column.
    auto* fieldHost = new QWidget(box);
    auto* fieldCol = new QVBoxLayout(fieldHost);
    fieldCol->setContentsMargins(0, 0, 0, 0);
    col->addWidget(fieldHost);
    // Builds a fresh field for the current _kind, with the label, hint and keyboard that suit it.
    // The old field goes together with its text, so an e-mail is never left behind as a phone
    // number. _field must point to the new one before _sync or _valid reads it.
    auto makeField = [this, fieldHost, fieldCol] {
        if (_field) ui::discard(_field);
        auto* f = new ui::TextField(kestrova::tr(_kind), fieldHost);
        f->setObjectName("inviteContact");
        f->setHint(_kind == "email" ? QStringLiteral("name@example.com") : QStringLiteral("998 90 123 45 67"));
        if (f->lineEdit())
            f->lineEdit()->setInputMethodHints(_kind == "email" ? Qt::ImhEmailCharactersOnly : Qt::ImhDialableCharactersOnly);
        connect(f, &ui::TextField::textChanged, this, [this] { _sync(); });
        connect(f, &ui::TextField::submitted, this, [this] {
            // Enter in the field bypasses the send button and its disabled state, so the running
            // flag is checked here too; otherwise a second Enter could send the invitation twice.
            if (!_sending) spawn(_send(), "invite");
        });
        fieldCol->addWidget(f);
        f->show();
        _field = f;
    };
    makeField();
    connect(kinds, &ui::SegmentedButton::selectionChanged, this, [this, kinds, makeField] {
        const QString kind = kinds->selected().toString();
        // Choosing the current kind again must not rebuild the field, as that would wipe what the
        // user has typed.
        if (kind.isEmpty() || kind == _kind) return;
        _kind = kind;
        makeField();
        _field->setFocus();
        _sync();
    });

    auto* heading = new ui::Label(kestrova::tr("role"), theme().text.titleMedium.withWeight(700), box);
    col->addWidget(heading);
    // Each radio button sits in its own row widget, and Qt's automatic exclusivity works only
    // among children of one parent. The group is what makes the three roles exclude each other.
    auto* group = new QButtonGroup(box);
    // The role string has several uses: it is the value sent to the service, the ending of two
    // translation keys and part of the object name. A new role therefore needs both texts as well.
    for (const QString& role : QStringList{"cashier", "manager", "admin"}) {
        auto* row = new QWidget(box);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* radio = new ui::RadioButton({}, row);
        radio->setObjectName("inviteRole_" + role);
        radio->setChecked(role == _role);
        group->addButton(radio);
        h->addWidget(radio, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new ui::Label(kestrova::tr("role_" + role), theme().text.bodyMedium.withWeight(500), row));
        auto* sub = new ui::Label(kestrova::tr("cu_role_perm_" + role), theme().text.bodySmall.withSize(14, 1.4), row);
        sub->setColor(c.textSecondary);
        sub->setWordWrap(true);
        texts->addWidget(sub);
        h->addLayout(texts, 1);
        // One change of role fires this twice, once for the button going off and once for the one
        // going on. Only the latter may write _role.
        connect(radio, &QAbstractButton::toggled, this, [this, role](bool on) {
            if (on) _role = role;
        });
        col->addWidget(row);
    }

    _send_ = new ui::FilledButton(kestrova::tr("cu_inv_send"), box);
    _send_->setObjectName("inviteSend");
    connect(_send_, &QAbstractButton::clicked, this, [this] {
        if (!_sending) spawn(_send(), "invite");
    });
    col->addWidget(_send_);
    auto* withPassword = new ui::TextButton(kestrova::tr("cu_inv_with_password"), box);
    withPassword->setObjectName("inviteWithPassword");
    connect(withPassword, &QAbstractButton::clicked, this, [this] {
        if (_onCreateWithPassword) _onCreateWithPassword();
    });
    col->addWidget(withPassword);
    // Sets the button's first state: with an empty contact it starts disabled.
    _sync();
    return box;
}

bool InviteScreen::_valid() const { return _field && inviteContactValid(_kind, _field->text()); }

// Brings the send button in line with _sending and the contact. It has to run after each change of
// either. It may be called before the button exists, while the form is still being built, and then
// does nothing.
void InviteScreen::_sync() {
    if (!_send_) return;
    _send_->setBusy(_sending);
    _send_->setEnabled(!_sending && _valid());
}

// Sends the invitation and moves the page to its result. The contact is checked again because
// Enter reaches this method even when the button is disabled; a bad contact ends in a toast with
// nothing sent. On failure the form stays with its text and role, so the user can try again.
QCoro::Task<> InviteScreen::_send() {
    if (!_valid()) {
        toast(this, kestrova::tr("cu_inv_contact_bad"), true);
        co_return;
    }
    ui::Guard guard(this);
    ui::Hold hold(_send_);
    _sending = true;
    _sync();
    const QJsonObject body = inviteRequest(_kind, _field->text(), _role);
    // Never queued: the link is what the page is for.
    auto post = Writes::instance().send(WriteIntent::post(QStringLiteral("/invitations"), body).online());
    const WriteOutcome out = co_await std::move(post);
    // The page may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!guard) co_return;
    hold.end();
    _sending = false;
    if (out.done()) {
        // An answer without a record object, or without the address in it, stores an empty string.
        // That still sets the optional, so the result page appears and sent() turns true, only
        // without a link to show.
        _link = out.record.isObject() ? _inviteText(out.record.toObject().value("inviteUrl")) : QString();
        _build();
        co_return;
    }
    toast(this, failedCallText(out.error()), true);
    _sync();
}

// Builds the view shown after sending. With an empty link the address, "copy" and "share" are left
// out, and the card and the way back remain.
QWidget* InviteScreen::_result() {
    auto* box = new QWidget;
    box->setObjectName("inviteResult");
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    const ThemeColors& c = theme().colors;
    const QString link = _link.value_or(QString());

    auto* card = new QWidget;
    auto* cc = new QVBoxLayout(card);
    cc->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(new ui::Icon(ui::icons::checkCircle, 22, shellColors().readyCheck));
    head->addWidget(new ui::Label(kestrova::tr("cu_inv_ready"), theme().text.bodyLarge.withWeight(700)), 1);
    cc->addLayout(head);
    auto* hint = new ui::Label(kestrova::tr("cu_inv_ready_hint"), theme().text.bodyMedium);
    hint->setColor(c.textSecondary);
    hint->setWordWrap(true);
    cc->addWidget(hint);
    if (!link.isEmpty()) {
        auto* url = new QLabel(link);
        url->setObjectName("inviteLink");
        url->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        url->setWordWrap(true);
        url->setFont(theme().text.bodyMedium.font());
        cc->addWidget(url);
    }
    col->addWidget(new Panel(card, QMargins(16, 16, 16, 16)));

    if (!link.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* copy = new ui::OutlinedButton(kestrova::tr("copy_link"));
        copy->setObjectName("inviteCopy");
        copy->setGlyph(ui::icons::contentCopy);
        connect(copy, &QAbstractButton::clicked, this, [this, link] {
            if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(link);
            toast(this, kestrova::tr("link_copied"));
        });
        auto* share = new ui::FilledButton(kestrova::tr("cu_share"));
        share->setObjectName("inviteShare");
        share->setGlyph(ui::icons::share);
        connect(share, &QAbstractButton::clicked, this, [link] {
            // The text is passed as a parameter and not captured: a coroutine copies its
            // parameters into its own frame, while the captures of this temporary lambda would die
            // with it at the end of the statement, before the awaited call resumes.
            spawn([](QString text) -> QCoro::Task<> {
                QVariantMap args{{QStringLiteral("text"), text}};
                const QString method = QStringLiteral("shareText");
                auto call = platform::channel(engine::channels::share)->invokeMethod(method, args);
                co_await std::move(call);
            }(link), "share-invite");
        });
        row->addWidget(copy, 1);
        row->addWidget(share, 1);
        col->addLayout(row);
    }
    auto* back = new ui::TextButton(kestrova::tr("cu_back_to_team"));
    back->setObjectName("inviteBackToTeam");
    // Closes with a plain true, since this button exists only once an invitation has been sent.
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (ui::Route* route = ui::Route::of(this)) route->close(true);
    });
    col->addWidget(back);
    return box;
}

// ---------- the pending list ----------

PendingInvites::PendingInvites(QWidget* parent) : QWidget(parent) {
    setObjectName("pendingInvites");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _rebuild();
    spawn(_load(), "invitations");
}

// Fills the list from the service. A failed call leaves the list as it was and says nothing to the
// user. An answer that is not an array empties the list.
QCoro::Task<> PendingInvites::_load() {
    ui::Guard guard(this);
    QJsonValue answer;
    try {
        auto request = Api::instance().get(QStringLiteral("/invitations"));
        answer = co_await std::move(request);
    } catch (const ApiException&) {
        co_return;
    }
    if (!guard) co_return;
    _list.clear();
    if (answer.isArray())
        for (const QJsonValue& v : answer.toArray()) _list << v.toObject();
    _rebuild();
}

// Draws the list anew from _list and _revoking. An empty list leaves no box at all, so the "team"
// heading over the members goes too and the widget takes no room. _box is a plain pointer and must
// be cleared after the discard, or the next call would discard the same widget again.
void PendingInvites::_rebuild() {
    if (_box) ui::discard(_box);
    _box = nullptr;
    if (_list.isEmpty()) {
        updateGeometry();
        return;
    }
    const ThemeColors& c = theme().colors;
    _box = new QWidget(this);
    auto* col = new QVBoxLayout(_box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto heading = [&](const QString& key) {
        auto* l = new ui::Label(kestrova::tr(key), theme().text.bodyMedium.withWeight(700), _box);
        l->setColor(c.textSecondary);
        l->setContentsMargins(0, 8, 0, 8);
        return l;
    };
    col->addWidget(heading("cu_inv_pending"));
    for (const QJsonObject& inv : _list) {
        const QString id = _inviteText(inv.value("id"));
        const QString subtitle = kestrova::tr("role_" + _inviteText(inv.value("role"))) + QString::fromUtf8(" · ") +
                                 kestrova::tr("cu_inv_by") + " " + _inviteText(inv.value("inviterName")) +
                                 QString::fromUtf8(" · ") + kestrova::tr("cu_inv_expires") + " " +
                                 _day(inv.value("expiresAt"));
        auto* tile = new ui::ListTile(_contactOf(inv), subtitle, _box);
        tile->setObjectName("pendingInvite");
        tile->setAutoFillBackground(true);
        QPalette pal = tile->palette();
        pal.setColor(QPalette::Window, c.surface);
        tile->setPalette(pal);
        const bool email = !_inviteText(inv.value("email")).isEmpty();
        tile->setLeading(new Mark(email ? ui::icons::email : ui::icons::phone));
        auto* revoke = new ui::IconButton(ui::icons::close, kestrova::tr("cu_inv_revoke"));
        revoke->setObjectName("pendingInviteRevoke");
        // The buttons are new after each rebuild, so a running revocation is read back from
        // _revoking. Without this, a rebuild caused by another row would make the button clickable
        // again.
        revoke->setEnabled(!_revoking.contains(id));
        // The invitation is captured by value, so the click does not depend on _list, which may
        // have been replaced by then.
        connect(revoke, &QAbstractButton::clicked, this,
                [this, inv, revoke] { spawn(_cancel(inv, revoke), "revoke-invite"); });
        tile->setTrailing(revoke);
        col->addWidget(tile);
    }
    col->addSpacing(8);
    col->addWidget(heading("team"));
    layout()->addWidget(_box);
    _box->show();
    updateGeometry();
}

// Asks, revokes and then updates the list. Both parameters are taken by value because the
// coroutine outlives the click that started it. The trigger is a QPointer because a rebuild can
// delete the button while the question is open.
QCoro::Task<> PendingInvites::_cancel(QJsonObject invitation, QPointer<QWidget> trigger) {
    ui::Guard guard(this);
    auto ask = ui::showConfirm(this, kestrova::tr("cu_inv_cancel_q"), _contactOf(invitation), kestrova::tr("cancel"),
                               kestrova::tr("cu_inv_revoke"), shellColors().revoke);
    const bool yes = co_await std::move(ask);
    if (!yes || !guard) co_return;
    const QString id = _inviteText(invitation.value("id"));
    // If the row's button is already gone, the hold falls on the whole list widget instead.
    ui::Hold hold(trigger ? trigger.data() : this);
    // The id must be in the set before the rebuild, which reads it to grey the new button.
    _revoking.insert(id);
    _rebuild();
    auto removal =
        Writes::instance().send(WriteIntent::remove(QStringLiteral("/invitations/") + pathSegment(id)));
    const WriteOutcome out = co_await std::move(removal);
    if (!guard) co_return;
    hold.end();
    if (out.accepted()) {
        QList<QJsonObject> kept;
        // Filters the list as it is now, not as it was at the click, since another revocation may
        // have finished meanwhile. With A, B and C listed and A and B both running, whichever ends
        // first removes only its own row.
        for (const QJsonObject& inv : _list)
            if (inv.value("id") != invitation.value("id")) kept << inv;
        _list = kept;
        // A revocation kept for later is sent by the queue; the user hears that it goes later.
        toast(this, out.queued() ? out.text() : kestrova::tr("cu_inv_cancelled"));
    } else {
        toast(this, out.text(), true);
    }
    // Done after success and failure alike: after a failure the row is still listed, and this
    // rebuild makes its button usable again.
    _revoking.remove(id);
    _rebuild();
}

} // namespace kestrova
