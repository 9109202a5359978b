/*
 * Shows one ready bouquet and runs its actions as coroutines. `_start` keeps the pressed button
 * and spawns the action, which turns back if `_busy` is set, asks the user for what it needs and
 * hands a WriteIntent to `_run`. `_run` sends it, then either closes the page or has `_reload` put
 * the fresh record into `_b`, from which `refresh` rebuilds the content. The page can be destroyed
 * during a wait, so its members are touched afterwards only once a guard has been checked.
 */
#include "bouquets/ready/BouquetScreen.h"

#include "bouquets/BouquetWrites.h"
#include "bouquets/ready/BouquetFigures.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>

#include <cmath>
#include <memory>

namespace kestrova {

namespace {

// Whether the record carries a queued write doing `action` ("restock", "edit"): pressed again, the
// figures would only look old because the first one has not reached the service yet.
bool _waitsFor(const QJsonObject& record, const QString& action) {
    return record.value(QStringLiteral("_queuedActions")).toArray().contains(action);
}

// Shared by `_restock` and `_assemble`, so both send the same fields. The location is read when
// the body is built, which in `_restock` is after the dialog has been answered.
QJsonObject _restockBody(qint64 copies) {
    return {{QStringLiteral("copies"), copies},
            {QStringLiteral("locationId"), Session::instance().locationId()}};
}

} // namespace

BouquetScreen::BouquetScreen(QJsonObject bouquet, QWidget* parent)
    : ui::View(parent), _b(std::move(bouquet)), _root(new QVBoxLayout(this)),
      _width(new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window)) {
    setObjectName(QStringLiteral("readyBouquet"));
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    QObject::connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    // Needs `_root` to exist, since the content is added to it. Inside a constructor the call
    // reaches this class's own `refresh`, not one of a derived class.
    refresh();
}

// Throws the whole content away and builds it anew, so whatever must outlive a rebuild has to be
// kept in members such as `_b`, `_copies` and `_busy`, not in the widgets. `_content` is null on
// the first call.
void BouquetScreen::refresh() {
    if (_content) ui::discard(_content);
    _content = ui::isPc(this) ? _pc() : _phone();
    _root->addWidget(_content);
}

void BouquetScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    _takeBack();
    // The width may have crossed the desktop threshold before the page was shown.
    scheduleRefresh();
}

bool BouquetScreen::_available() const {
    return ready::isAvailable(_b);
}

QString BouquetScreen::_id() const {
    return jsonValueText(_b.value(QStringLiteral("id")));
}

// Every way back (the app bar's arrow, the desktop arrow, the system's back) closes the page with
// whether something changed, so that the list below reads itself again only then.
void BouquetScreen::_takeBack() {
    ui::Route* route = ui::Route::of(this);
    if (!route) return;
    // The handler is given to the route, so it may be called once the page is gone: it looks at
    // the page through a weak pointer and answers false when nothing is left.
    QPointer<BouquetScreen> self = this;
    route->setBackHandler([self] {
        if (!self) return false;
        // `_changed` is read when the user goes back, not when the handler is set, so writes made
        // in between count.
        self->_close(self->_changed);
        return true;
    });
}

void BouquetScreen::_close(bool result) {
    if (ui::Route* route = ui::Route::of(this)) route->close(QVariant(result));
}

void BouquetScreen::_start(QWidget* trigger, const std::function<QCoro::Task<>()>& action, const char* what) {
    // Read by the action before its first wait: the button to grey with a progress.
    _trigger = trigger;
    // A QCoro task runs at once up to its first wait, so each action has copied `_trigger` into a
    // local before another press can replace it.
    spawn(action(), QString::fromLatin1(what));
}

// The intent and the pointer are taken by value, because a reference parameter could dangle across
// a wait. `_busy` is cleared on a refusal and after the record is read again; with `leave` it
// stays set, as the page is closing.
QCoro::Task<> BouquetScreen::_run(WriteIntent intent, QPointer<QWidget> trigger, bool leave) {
    ui::Guard guard(this);
    _busy = true;
    // The page holds while the write runs: its actions are greyed (the copies stepper aside, whose
    // count is read only when assembling) and it cannot be left.
    QList<QWidget*> controls;
    if (_content)
        for (QAbstractButton* b : _content->findChildren<QAbstractButton*>())
            if (b->objectName() != u"bouquetMinus" && b->objectName() != u"bouquetPlus") controls << b;
    // The trigger is null if its button was destroyed meanwhile, for example by a rebuild while a
    // dialog was open. The first button then stands in, and `value(0)` gives null when there is
    // none.
    ui::Hold hold(trigger ? trigger.data() : controls.value(0), controls);
    // The sync and the lists' reload follow from the section, also when the page is gone.
    auto sending = sendReadyBouquetWrite(std::move(intent));
    const WriteOutcome out = co_await std::move(sending);
    if (!guard) co_return;
    // Ended before the refreshes below replace the buttons it was given.
    hold.end();
    if (!out.accepted()) {
        // Cleared before the rebuild, so that the new content is made for a page that is no longer
        // busy.
        _busy = false;
        refresh();
        toast(this, out.text(), true);
        co_return;
    }
    _changed = true;
    // Queued: the record read again carries the queue's mark, and a repeat is refused.
    if (out.queued()) toast(this, out.text());
    if (leave) {
        _close(true);
        co_return;
    }
    // The write is already accepted here, so a failed reading is only told: the page keeps the old
    // record and `_changed` stays true.
    try {
        auto reading = _reload();
        co_await std::move(reading);
    } catch (const ApiException& e) {
        if (guard) toast(this, _err(e), true);
    }
    if (!guard) co_return;
    _busy = false;
    // `_reload` has rebuilt the page while `_busy` was still set, and not at all if it failed, so
    // the content is built once more with the flag cleared.
    refresh();
}

QCoro::Task<> BouquetScreen::_reload() {
    ui::Guard guard(this);
    auto reading = Api::instance().get(ready::path(_b));
    const QJsonValue answer = co_await std::move(reading);
    // Thrown as an ApiException so that the catch in `_run` tells it like a failed request, with
    // the old `_b` left in place.
    if (!answer.isObject()) throw ApiException(0, QStringLiteral("no ready bouquet in the answer"));
    if (!guard) co_return;
    _b = answer.toObject();
    refresh();
}

QCoro::Task<std::optional<QString>> BouquetScreen::_ask(QString title, QString label, QString initial,
                                                        bool number) {
    // The field writes here: the dialog is gone by the time it answers.
    auto typed = std::make_shared<QString>(initial);
    auto dialog = ui::showDialog(this, [title, label, typed, number]() -> QWidget* {
        auto* field = new ui::TextField(label);
        field->setObjectName(QStringLiteral("askField"));
        field->setText(*typed);
        if (field->lineEdit() && number) field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        QObject::connect(field, &ui::TextField::textChanged, field,
                         [typed](const QString& t) { *typed = t; });
        ui::focusWhenShown(field);
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("askCancel"));
        auto* done = new ui::FilledButton(kestrova::tr("done"));
        done->setObjectName(QStringLiteral("askDone"));
        auto* d = new ui::AlertDialog(title, field, {cancel, done});
        d->setObjectName(QStringLiteral("askDialog"));
        QObject::connect(cancel, &QAbstractButton::clicked, d, [d] {
            if (ui::Route* r = ui::Route::of(d)) r->close();
        });
        // Shared by the button and the field's `submitted`. It closes with true, while cancel
        // closes without a value, which reads as false below.
        const auto answer = [d] {
            if (ui::Route* r = ui::Route::of(d)) r->close(true);
        };
        QObject::connect(done, &QAbstractButton::clicked, d, answer);
        QObject::connect(field, &ui::TextField::submitted, d, answer);
        return d;
    });
    const QVariant answer = co_await std::move(dialog);
    const QString text = typed->trimmed();
    // Text of spaces alone is empty after trimming and counts as a cancel, so callers never
    // receive an empty string.
    if (!answer.toBool() || text.isEmpty()) co_return std::nullopt;
    co_return text;
}

QCoro::Task<bool> BouquetScreen::_confirm(QString question) {
    auto asking = ui::showConfirm(this, question, QString(), kestrova::tr("cancel"), kestrova::tr("done"));
    co_return co_await std::move(asking);
}

QCoro::Task<> BouquetScreen::_restock() {
    if (_busy) co_return;
    const QPointer<QWidget> trigger = _trigger;
    if (_waitsFor(_b, QStringLiteral("restock"))) {
        toast(this, kestrova::tr("write_waiting"), true);
        co_return;
    }
    ui::Guard guard(this);
    auto asking = _ask(kestrova::tr("make_more"), kestrova::tr("copies"), QStringLiteral("1"), true);
    const std::optional<QString> text = co_await std::move(asking);
    // `_busy` is checked again because another action may have started while the dialog was open.
    if (!guard || !text || _busy) co_return;
    const std::optional<qint64> copies = ready::countTyped(*text);
    if (!copies) co_return;
    const QString path = ready::path(_b) + QStringLiteral("/restock");
    const QJsonObject body = _restockBody(*copies);
    auto running = _run(WriteIntent::post(path, body), trigger);
    co_await std::move(running);
}

// Sends the same write as `_restock`, with the stepper's `_copies` instead of a typed count.
// Nothing is awaited before `_run`, so no guard is needed here.
QCoro::Task<> BouquetScreen::_assemble() {
    if (_busy) co_return;
    const QPointer<QWidget> trigger = _trigger;
    if (_waitsFor(_b, QStringLiteral("restock"))) {
        toast(this, kestrova::tr("write_waiting"), true);
        co_return;
    }
    const QString path = ready::path(_b) + QStringLiteral("/restock");
    const QJsonObject body = _restockBody(_copies);
    auto running = _run(WriteIntent::post(path, body), trigger);
    co_await std::move(running);
}

QCoro::Task<> BouquetScreen::_price() {
    if (_busy) co_return;
    const QPointer<QWidget> trigger = _trigger;
    if (_waitsFor(_b, QStringLiteral("edit"))) {
        toast(this, kestrova::tr("write_waiting"), true);
        co_return;
    }
    ui::Guard guard(this);
    // The field starts with a whole number, as a fraction would be refused below: 1499.6 is
    // offered as 1500.
    const double now = asNum(_b.value(QStringLiteral("price")));
    auto asking =
        _ask(kestrova::tr("price"), kestrova::tr("price"), QString::number(qint64(std::llround(now))), true);
    const std::optional<QString> text = co_await std::move(asking);
    if (!guard || !text || _busy) co_return;
    const ready::PriceTyped typed = ready::priceTyped(*text);
    if (typed.fraction) {
        // "12.5" read as its digits would be 125: the price is asked again rather than guessed.
        toast(this, kestrova::tr("bq_price_whole"), true);
        co_return;
    }
    if (!typed.price) co_return;
    const QString path = ready::path(_b);
    const QJsonObject body{{QStringLiteral("price"), *typed.price}};
    auto running = _run(WriteIntent::patch(path, body), trigger);
    co_await std::move(running);
}

QCoro::Task<> BouquetScreen::_rename() {
    if (_busy) co_return;
    const QPointer<QWidget> trigger = _trigger;
    ui::Guard guard(this);
    auto asking = _ask(kestrova::tr("product_name"), kestrova::tr("name"),
                       jsonValueText(_b.value(QStringLiteral("name"))));
    // An emptied field comes back as nothing, so the name cannot be replaced by an empty one.
    const std::optional<QString> name = co_await std::move(asking);
    if (!guard || !name || _busy) co_return;
    const QString path = ready::path(_b);
    const QJsonObject body{{QStringLiteral("name"), *name}};
    auto running = _run(WriteIntent::patch(path, body), trigger);
    co_await std::move(running);
}

QCoro::Task<> BouquetScreen::_disassemble() {
    if (_busy) co_return;
    const QPointer<QWidget> trigger = _trigger;
    ui::Guard guard(this);
    auto asking = _confirm(kestrova::tr("disassemble_q"));
    const bool yes = co_await std::move(asking);
    if (!guard || !yes || _busy) co_return;
    const QString path = ready::path(_b) + QStringLiteral("/disassemble");
    // The last argument makes `_run` close the page instead of reading the record again.
    auto running = _run(WriteIntent::post(path, QJsonObject()), trigger, true);
    co_await std::move(running);
}

QCoro::Task<> BouquetScreen::_writeOff() {
    if (_busy) co_return;
    const QPointer<QWidget> trigger = _trigger;
    ui::Guard guard(this);
    auto asking = _ask(kestrova::tr("write_off_bouquet"), kestrova::tr("reason"));
    const std::optional<QString> reason = co_await std::move(asking);
    // A reason is required: leaving it empty ends the action just as cancelling does.
    if (!guard || !reason || _busy) co_return;
    const QString path = ready::path(_b);
    const QJsonObject body{{QStringLiteral("reason"), *reason}};
    auto running = _run(WriteIntent::remove(path, body), trigger, true);
    co_await std::move(running);
}

} // namespace kestrova
