// The inquiry's changes: each is one write sent while the page holds (the control pressed shows
// it running, the bar and the thread wait, nothing dismisses the page), then the inquiry is read
// again. The inquiries list hears of the change by the section's notice, also when this page is
// gone before the change ends.
#include "orders/inquiries/InquiryScreen.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Toast.h"
#include "orders/OrderWrites.h"
#include "orders/inquiries/InquiryRecord.h"
#include "shell/kit/AdaptiveModal.h"
#include "ui/Hold.h"
#include "ui/Navigator.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonObject>

namespace kestrova {

QCoro::Task<bool> InquiryScreen::_run(WriteIntent intent, QPointer<QWidget> trigger) {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QPointer<QWidget> window = this->window();
    QList<QWidget*> controls;
    for (const QPointer<QWidget>& w : std::as_const(_actions))
        if (w) controls << w;
    if (!trigger) trigger = controls.isEmpty() ? static_cast<QWidget*>(this) : controls.first();
    // The page stays while the change is sent, and the bar and the thread wait.
    ui::Hold hold(trigger, controls);
    ++_running;
    refresh();
    // The list behind hears of the change by its notice, also when this page is gone by then.
    auto sending = writeInquiry(_inquiryId, std::move(intent));
    const WriteOutcome out = co_await std::move(sending);
    if (!guard || session.generation() != generation) {
        if (window && session.generation() == generation && !out.done())
            toast(window, out.text(), !out.accepted());
        co_return out.accepted();
    }
    if (out.accepted()) {
        // A queued change shows as queued: the reload lays it over the cached inquiry.
        auto reloading = load();
        co_await std::move(reloading);
        if (!guard) co_return true;
    }
    hold.end();
    --_running;
    refresh();
    if (!out.done()) toast(this, out.text(), !out.accepted());
    co_return out.accepted();
}

QCoro::Task<> InquiryScreen::setStatus(QString status, std::optional<QString> outcome,
                                       QPointer<QWidget> trigger) {
    QJsonObject body{{QStringLiteral("status"), status}};
    if (outcome) body.insert(QStringLiteral("outcome"), *outcome);
    const QString path = QStringLiteral("/inquiries/") + pathSegment(_inquiryId);
    auto running = _run(WriteIntent::patch(path, body, Expect::Object), trigger);
    co_await std::move(running);
}

QCoro::Task<> InquiryScreen::resolve(QPointer<QWidget> trigger) {
    ui::Guard guard(this);
    auto asking = showAdaptiveModal(
        [] {
            auto* list = new QWidget;
            list->setObjectName(QStringLiteral("inquiryOutcomes"));
            auto* column = new QVBoxLayout(list);
            column->setContentsMargins(0, 8, 0, 16);
            column->setSpacing(0);
            for (const char* outcome : {"sold", "no_purchase", "other"}) {
                const QString value = QString::fromLatin1(outcome);
                auto* tile = new ui::ListTile(outcomeLabel(value));
                tile->setObjectName(QStringLiteral("inquiryOutcome_") + value);
                tile->setClickable(true);
                QObject::connect(tile, &ui::ListTile::clicked, tile, [tile, value] {
                    if (ui::Route* r = ui::Route::of(tile)) r->close(value);
                });
                column->addWidget(tile);
            }
            return list;
        },
        this, false, true);
    const QVariant chosen = co_await std::move(asking);
    if (!guard || !chosen.isValid() || chosen.toString().isEmpty()) co_return;
    auto setting = setStatus(QStringLiteral("resolved"), chosen.toString(), trigger);
    co_await std::move(setting);
}

QCoro::Task<> InquiryScreen::addNote(QPointer<QWidget> trigger) {
    const QString text = _note.trimmed();
    if (text.isEmpty()) co_return; // a note of blanks is not sent, and the field keeps it
    ui::Guard guard(this);
    const QString path = QStringLiteral("/inquiries/") + pathSegment(_inquiryId) + QStringLiteral("/notes");
    const QJsonObject body{{QStringLiteral("body"), text}};
    auto running = _run(WriteIntent::post(path, body, Expect::Record), trigger);
    const bool sent = co_await std::move(running);
    if (!guard || !sent) co_return;
    _note.clear();
    if (_noteField) _noteField->setText(QString());
}

QCoro::Task<> InquiryScreen::deleteNote(QString noteId, QPointer<QWidget> trigger) {
    const QString path = QStringLiteral("/inquiries/notes/") + pathSegment(noteId);
    auto running = _run(WriteIntent::remove(path), trigger);
    co_await std::move(running);
}

} // namespace kestrova
