/*
 * Shows one strip for each pending invitation of the signed-in user, with buttons to accept or
 * decline it. The lists live in a process-wide cache keyed by user id, so a new banner draws at
 * once from what an earlier one loaded and asks the server only when that is too old. Drawing goes
 * one way: loads and decisions change the cache or the _running and _switching members, then
 * _rebuild() makes the strips anew from them. Network calls and the dialog are coroutines that may
 * outlast the widget, so a guard is tested before members are touched again after a wait.
 */
#include "shell/InvitationsBanner.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/NotificationsFeed.h"
#include "shell/ShopSwitcher.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// loadedAt stays empty until a load succeeds, which tells "never loaded" apart from "loaded, and
// there were none".
struct Mine {
    QList<QJsonObject> cached;
    std::optional<QDateTime> loadedAt;
};

// operator[] on this hash adds an entry for an unknown user, while value() leaves the hash as it
// is. An insertion can move entries, so don't keep a reference to one across a co_await.
QHash<QString, Mine>& _byUser() {
    static QHash<QString, Mine> m;
    return m;
}

QString _userKey() { return notificationText(Session::instance().user().value("id")); }

// A strip's button: white text, on white at 20 % for accept; a ring in place of the text while busy.
class StripButton : public QAbstractButton {
public:
    StripButton(const QString& text, bool filled, QWidget* parent = nullptr) : QAbstractButton(parent), _filled(filled) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(36);
        _ring = new ui::Spinner(16, 2, this);
        _ring->setColor(shellColors().onBanner);
        _ring->hide();
    }
    // The visible ring is itself the busy state: paintEvent() reads it to decide whether to draw
    // the text.
    void setBusy(bool busy) {
        _ring->setVisible(busy);
        update();
    }
    // Leaves 16 px on each side of the text: a text 60 px wide gives a button of 92 by 36.
    QSize sizeHint() const override {
        const int w = QFontMetrics(theme().text.labelLarge.font()).horizontalAdvance(text());
        return {w + 32, 36};
    }

protected:
    // Centres the 16 px ring: in a button of 92 by 36 it sits at (38, 10).
    void resizeEvent(QResizeEvent*) override { _ring->move((width() - 16) / 2, (height() - 16) / 2); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the fill and the text fade together. The ring is a
        // child widget that paints itself, so this opacity does not reach it.
        if (!isEnabled()) p.setOpacity(0.6);
        if (_filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(shellColors().bannerButton);
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        if (_ring->isVisible()) return;
        p.setFont(theme().text.labelLarge.font());
        p.setPen(shellColors().onBanner);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool _filled;
    ui::Spinner* _ring;
};

class Strip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), shellColors().banner);
    }
};

QString _text(const QJsonValue& v) { return notificationText(v); }

} // namespace

// An unknown user reads as an empty list and no load time, without an entry being made.
QList<QJsonObject> InvitationsBanner::cached() { return _byUser().value(_userKey()).cached; }
std::optional<QDateTime> InvitationsBanner::loadedAt() { return _byUser().value(_userKey()).loadedAt; }
void InvitationsBanner::resetForTests() { _byUser().clear(); }
void InvitationsBanner::setCachedForTests(QList<QJsonObject> invitations) {
    Mine& mine = _byUser()[_userKey()];
    mine.cached = std::move(invitations);
    mine.loadedAt = Clock::now();
}

InvitationsBanner::InvitationsBanner(QWidget* parent) : QWidget(parent) {
    setObjectName("invitationsBanner");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Cached strips are shown first, even when stale, and a load then replaces them.
    _rebuild();
    const std::optional<QDateTime> at = loadedAt();
    if (at && at->msecsTo(Clock::now()) <= freshForMs) return;
    spawn(_load(), "invitations");
}

QCoro::Task<> InvitationsBanner::_load() {
    ui::Guard guard(this);
    // Taken before the wait, so the answer is filed under the user who asked even if another one
    // has signed in meanwhile.
    const QString user = _userKey();
    QJsonValue answer;
    try {
        auto request = Api::instance().get(QStringLiteral("/invitations/mine"));
        answer = co_await std::move(request);
    } catch (const ApiException&) {
        // loadedAt is left as it was, so a failed load does not count as fresh and the next banner
        // tries again.
        co_return;
    }
    Mine& mine = _byUser()[user];
    mine.loadedAt = Clock::now();
    // An answer that is not an array leaves the list empty but still counts as loaded.
    mine.cached.clear();
    if (answer.isArray())
        for (const QJsonValue& v : answer.toArray()) mine.cached << v.toObject();
    // The cache is filled even when the banner has gone; only the redraw needs it alive.
    if (guard) _rebuild();
}

// Removes every cached entry with this token and leaves loadedAt alone, so a decision does not
// make the list look newly loaded.
void InvitationsBanner::_drop(const QString& token) {
    Mine& mine = _byUser()[_userKey()];
    QList<QJsonObject> kept;
    for (const QJsonObject& i : mine.cached)
        if (_text(i.value("token")) != token) kept << i;
    mine.cached = kept;
}

void InvitationsBanner::_rebuild() {
    if (_strips) ui::discard(_strips);
    _strips = nullptr;
    const QList<QJsonObject> list = cached();
    if (list.isEmpty()) {
        // With no strips the banner's size hint changes, and the parent layout has to be told to
        // give the space back.
        updateGeometry();
        return;
    }
    _strips = new QWidget(this);
    auto* col = new QVBoxLayout(_strips);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const ShellColors& sc = shellColors();
    for (const QJsonObject& inv : list) {
        const QString token = _text(inv.value("token"));
        auto* strip = new Strip(_strips);
        strip->setObjectName("invitationStrip");
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(12);
        row->addWidget(new ui::Icon(ui::icons::email, 18, sc.onBanner, strip));
        const QString message = kestrova::tr("home_inv_text")
                                    .replace("{who}", _text(inv.value("inviterName")))
                                    .replace("{shop}", _text(inv.value("orgName")));
        auto* label = new ui::Label(message, theme().text.bodyMedium.withWeight(500), strip);
        label->setObjectName("invitationText");
        label->setColor(sc.onBanner);
        label->setWordWrap(true);
        label->setMaxLines(2);
        row->addWidget(label, 1);
        auto* accept = new StripButton(kestrova::tr("home_accept"), true, strip);
        accept->setObjectName("invitationAccept");
        // The isEmpty() test keeps an invitation without a token from looking busy while nothing
        // runs, as two empty strings would match.
        accept->setBusy(!_running.isEmpty() && _running == token);
        auto* decline = new StripButton(kestrova::tr("home_decline"), false, strip);
        decline->setObjectName("invitationDecline");
        // Applies to the buttons of all strips, not just the one being decided.
        accept->setEnabled(!_deciding());
        decline->setEnabled(!_deciding());
        // The invitation is captured by value because _rebuild() replaces the strips and its local
        // list while the decision is still running.
        connect(accept, &QAbstractButton::clicked, this, [this, inv] { spawn(_accept(inv), "invitation-accept"); });
        connect(decline, &QAbstractButton::clicked, this, [this, inv] { spawn(_reject(inv), "invitation-reject"); });
        row->addWidget(accept);
        // The row's spacing of 12 and this -6 leave 6 between the two buttons.
        row->addSpacing(6 - 12);
        row->addWidget(decline);
        col->addWidget(strip);
    }
    layout()->addWidget(_strips);
    _strips->show();
    updateGeometry();
}

QCoro::Task<> InvitationsBanner::_accept(QJsonObject invitation) {
    // Clicks are also blocked by disabled buttons; this check holds for a call that gets here
    // anyway.
    if (_deciding()) co_return;
    ui::Guard guard(this);
    const QString token = _text(invitation.value("token"));
    _running = token;
    _rebuild();
    // Decided now or not at all, as the user sees it.
    auto post = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/invitations/") + pathSegment(token) + "/accept", QJsonObject())
            .online());
    const WriteOutcome out = co_await std::move(post);
    if (!out.done()) {
        if (!guard) co_return;
        toast(this, failedCallText(out.error()), true);
        // The invitation stays in the cache, so its strip returns with working buttons and the
        // user can try again.
        _running.clear();
        _rebuild();
        co_return;
    }
    const QJsonValue answer = out.record;
    _drop(token);
    if (!guard) co_return;
    // Cleared before the question is asked, so the ring does not keep turning while the dialog is
    // open.
    _running.clear();
    _rebuild();
    QString target;
    // The orgId in the answer wins, and the invitation's own is the fallback. Both tests are
    // needed: {"orgId": null} gives a null value, whereas {} gives an undefined one, for which
    // isNull() is false.
    if (answer.isObject() && !answer.toObject().value("orgId").isNull() && !answer.toObject().value("orgId").isUndefined())
        target = _text(answer.toObject().value("orgId"));
    else target = _text(invitation.value("orgId"));
    const QString title = kestrova::tr("home_inv_joined").replace("{shop}", _text(invitation.value("orgName")));
    auto ask = ui::showConfirm(this, title, kestrova::tr("home_inv_open_q"), kestrova::tr("home_later"),
                               kestrova::tr("home_open_shop"));
    const bool open = co_await std::move(ask);
    // Choosing "later" only skips the switch; the invitation has already been accepted.
    if (!open || target.isEmpty()) co_return;
    // Another decision started during the switch would act for a shop that is being left.
    if (guard) {
        _switching = true;
        _rebuild();
    }
    auto switching = switchShop(target);
    const QString error = co_await std::move(switching);
    // An empty string means the switch worked. The switch runs on without the banner, so an error
    // may have to be shown with no widget as its context.
    if (!error.isEmpty()) toast(guard ? this : nullptr, error, true);
    if (!guard) co_return;
    _switching = false;
    _rebuild();
}

// Follows the same steps as _accept() up to the server's answer, but ends there, with no question
// and no shop switch.
QCoro::Task<> InvitationsBanner::_reject(QJsonObject invitation) {
    if (_deciding()) co_return;
    ui::Guard guard(this);
    const QString token = _text(invitation.value("token"));
    _running = token;
    _rebuild();
    auto post = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/invitations/") + pathSegment(token) + "/reject", QJsonObject())
            .online());
    const WriteOutcome out = co_await std::move(post);
    // Only a completed write removes the invitation; after a failure the strip stays and can be
    // used again.
    if (out.done())
        _drop(token);
    else if (guard)
        toast(this, failedCallText(out.error()), true);
    if (!guard) co_return;
    _running.clear();
    _rebuild();
}

} // namespace kestrova
