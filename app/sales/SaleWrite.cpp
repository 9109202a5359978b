/*
 * Sends a return, exchange or undo of a sale and carries the result back to the screens.
 * submitSaleWrite holds the sending screen and waits for sendSaleWrite, which loads the offline
 * queue, turns away a sale with a write already waiting, sends, and then notifies SaleChanges and
 * starts a sync. SaleChanges keeps the answered records by sale id, and readers pass what they
 * have read through newest(). After a wait each coroutine checks that its surroundings still
 * stand: the session in one, the screen in the other.
 */
#include "sales/SaleWrite.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QJsonArray>
#include <QPointer>

#include <algorithm>

namespace kestrova {

SaleChanges& SaleChanges::instance() {
    // Never destroyed: a write may still end while the process winds down.
    static SaleChanges* one = new SaleChanges();
    return *one;
}

// A record that is empty or carries another id is not stored, and one kept earlier then stays. The
// signal goes out either way, and after the storing, so that a listener asking newest() at once
// gets the new record.
void SaleChanges::notify(const QString& saleId, const QJsonObject& record) {
    if (!record.isEmpty() && idText(record.value(QStringLiteral("id"))) == saleId)
        _kept.insert(saleId, Kept{record, QDateTime::currentMSecsSinceEpoch()});
    emit changed(saleId);
}

// A record past its time reads as none but stays in the map, as this method is const; newest()
// removes it.
QJsonObject SaleChanges::record(const QString& saleId) const {
    const auto it = _kept.constFind(saleId);
    if (it == _kept.constEnd() || QDateTime::currentMSecsSinceEpoch() - it->at > keepMs) return {};
    return it->record;
}

QJsonObject SaleChanges::newest(const QJsonObject& read) {
    const QString id = idText(read.value(QStringLiteral("id")));
    const QJsonObject kept = record(id);
    if (kept.isEmpty()) {
        _kept.remove(id);
        return read;
    }
    const auto returns = [](const QJsonObject& sale) {
        return sale.value(QStringLiteral("returns")).toArray().size();
    };
    // Status alone would not do: after a second partial return both sides say "partial_return",
    // but a stale read has one return and the kept record two.
    if (read.value(QStringLiteral("status")) == kept.value(QStringLiteral("status")) &&
        returns(read) == returns(kept)) {
        // The service's answers have caught up.
        _kept.remove(id);
        return read;
    }
    return kept;
}

bool saleWriteWaiting(const QString& saleId) {
    // The closing slash keeps sale 1 from matching a write for "/sales/17/return". sendSaleWrite
    // builds its path with the same pathSegment, so the two spellings agree.
    const QString prefix = QStringLiteral("/sales/") + pathSegment(saleId) + QLatin1Char('/');
    for (const QJsonObject& write : Offline::instance().queue())
        if (Offline::ofCurrentShop(write) &&
            write.value(QStringLiteral("path")).toString().startsWith(prefix))
            return true;
    return false;
}

// The arguments are taken by value because the coroutine uses them after it has been suspended.
QCoro::Task<std::optional<WriteOutcome>> sendSaleWrite(QString saleId, QString tail, QJsonObject body) {
    std::optional<WriteOutcome> out;
    Session& session = Session::instance();
    // Noted before the first wait; a difference after a wait means that the shop was left.
    const quint64 generation = session.generation();
    const QString org = session.orgId();
    // saleWriteWaiting reads the queue, so the queue has to be loaded before it is asked.
    auto loading = Offline::instance().load();
    co_await std::move(loading);
    if (session.generation() != generation || session.orgId() != org) co_return out;
    // The record on screen does not show the waiting write yet: a second one would give the same
    // goods back twice.
    if (saleWriteWaiting(saleId)) {
        // Shaped like a refusal by the service, so that a screen shows it through saleWriteFailure
        // like any other.
        WriteOutcome waiting;
        waiting.kind = WriteOutcome::Kind::refused;
        waiting.message = kestrova::tr("write_waiting");
        out = waiting;
        co_return out;
    }
    const QString path = QStringLiteral("/sales/") + pathSegment(saleId) + tail;
    auto sending = Writes::instance().send(WriteIntent::post(path, body, Expect::Object));
    const WriteOutcome outcome = co_await std::move(sending);
    // The write has been handed over by now; with the shop left, only the notice and the sync are
    // dropped.
    if (session.generation() != generation || session.orgId() != org) co_return out;
    if (outcome.accepted()) {
        // A queued write has no answer yet: the empty record makes notify signal the change
        // without storing anything.
        SaleChanges::instance().notify(saleId, outcome.done() ? outcome.record.toObject() : QJsonObject());
        spawn(Store::instance().sync(), QStringLiteral("sync after a sale changed"));
    }
    out = outcome;
    co_return out;
}

QString saleWriteFailure(const WriteOutcome& outcome) {
    if (outcome.refused()) return outcome.text();
    // A status of 0 means that no answer came, so a message is passed on only along with a real
    // status.
    if (outcome.status != 0 && !outcome.message.isEmpty()) return outcome.message;
    return kestrova::tr("return_needs_network");
}

QCoro::Task<> submitSaleWrite(QWidget* screen, QWidget* trigger, QList<QWidget*> controls, QJsonObject sale,
                              QString tail, QJsonObject body, QString doneText,
                              std::function<void(bool busy)> setBusy) {
    ui::Guard guard(screen);
    // Fetched while the screen surely exists, since the screen may be gone after the wait; the
    // QPointer turns null if the window goes too.
    const QPointer<QWidget> window = screen->window();
    setBusy(true);
    ui::Hold hold(trigger, controls);
    auto sending = sendSaleWrite(idText(sale.value(QStringLiteral("id"))), std::move(tail), std::move(body));
    const std::optional<WriteOutcome> outcome = co_await std::move(sending);
    if (!outcome) co_return;
    // Stays empty for a failure, which gets its text from saleWriteFailure.
    const QString said = outcome->done() ? doneText : outcome->queued() ? outcome->text() : QString();
    if (!guard) {
        // The sale's screens have heard of it already; the user still learns how it went.
        if (outcome->accepted() && window) toast(window, said);
        co_return;
    }
    hold.end();
    if (!outcome->accepted()) {
        setBusy(false);
        toast(screen, saleWriteFailure(*outcome), true);
        co_return;
    }
    toast(screen, said);
    if (ui::Route* route = ui::Route::of(screen)) route->close(true);
}

QtyStepper::QtyStepper(const QString& name, int max, Text text, std::function<void(int)> onChanged,
                       QWidget* parent)
    : QWidget(parent), _max(max), _text(std::move(text)),
      _minus(new ui::IconButton(ui::icons::removeCircleOutline)),
      _plus(new ui::IconButton(ui::icons::addCircleOutline)),
      _shown(new ui::Label(QString(), theme().text.bodyLarge.withWeight(600))) {
    setObjectName(name);
    _minus->setObjectName(name + QStringLiteral("Minus"));
    _plus->setObjectName(name + QStringLiteral("Plus"));
    _shown->setObjectName(name + QStringLiteral("Value"));
    _shown->setWordWrap(false);
    _shown->setAlignment(Qt::AlignHCenter);
    // The buttons and the label were made without a parent; adding them to this layout makes them
    // children of the stepper, which then deletes them.
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(_minus, 0, Qt::AlignVCenter);
    box->addWidget(_shown, 0, Qt::AlignVCenter);
    box->addWidget(_plus, 0, Qt::AlignVCenter);
    // The owner keeps the value; the buttons only ask for the next one.
    connect(_minus, &QAbstractButton::clicked, this, [this, onChanged] {
        // Keeps the value asked for from falling below 0, as the check in the other handler keeps
        // it from passing the maximum.
        if (_value >= 1) onChanged(_value - 1);
    });
    connect(_plus, &QAbstractButton::clicked, this, [this, onChanged] {
        if (_value < _max) onChanged(_value + 1);
    });
    // Needed for the first display: setValue(0) returns early because the value already is 0.
    _sync();
}

// Does not call onChanged, so the owner can call it from that very callback without a loop. The
// value is not clamped.
void QtyStepper::setValue(int value) {
    if (value == _value) return;
    _value = value;
    _sync();
}

void QtyStepper::_sync() {
    // With a maximum of 3, only plus is enabled at 0, both are at 1 and 2, and only minus is at 3.
    _minus->setEnabled(_value >= 1);
    _plus->setEnabled(_value < _max);
    const auto text = [this](int v) { return _text ? _text(v, _max) : QString::number(v); };
    _shown->setText(text(_value));
    // As wide as the widest value (and three digits at least), so that the buttons stay put while
    // stepping and line up from row to row.
    const QFontMetrics metrics(_shown->textStyle().font());
    // The text function is called with 999 even when the maximum is lower, so it has to cope with
    // a value above it.
    const int widest = std::max(metrics.horizontalAdvance(text(_max)), metrics.horizontalAdvance(text(999)));
    _shown->setMinimumWidth(widest + 8);
}

SaleDialogColumn::SaleDialogColumn(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    // Comes after the layout is set, as QScrollArea requires, and hands the content over to the
    // scroll area, which deletes it.
    setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on: the dialog's white shows through
    setFixedWidth(width);
}

QSize SaleDialogColumn::sizeHint() const {
    const QWidget* content = widget();
    // Wrapped text gets higher as it gets narrower, so the height is asked for at the real width
    // where the content supports that.
    const int h =
        content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return {width, h};
}

QSize SaleDialogColumn::minimumSizeHint() const {
    // Lets the dialog shrink the column and scroll it: content 500 high may go down to 120,
    // content 80 high stays at 80.
    return {width, std::min(sizeHint().height(), 120)};
}

} // namespace kestrova
