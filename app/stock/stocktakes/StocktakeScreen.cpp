/*
 * Holds one open stocktake document and carries out everything the user does to it, for the phone
 * and the desktop layout alike. An answer from the service passes through _setDoc(), which splits
 * it into the header and the shared line model and schedules refresh(), and refresh() makes the
 * layouts sync themselves. Most writes run inside _run(), which blocks the page and shows errors;
 * afterwards the document is adopted from the answer or read again. Quick count steps skip that
 * and go to StocktakeCounts. Coroutines that go on using the screen after a co_await must check
 * their StockGuard first, because it may be gone by then.
 */
#include "stock/stocktakes/StocktakeScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Toolbar.h"
#include "stock/ItemPicker.h"
#include "stock/StockHelpers.h"
#include "stock/StockRecord.h"
#include "stock/StockWrites.h"
#include "stock/stocktakes/StocktakeLayouts.h"
#include "stock/stocktakes/StocktakeViews.h"
#include "stock/stocktakes/StocktakeWrites.h"
#include "ui/Hold.h"
#include "ui/Modals.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

namespace kestrova {

// The line model is created before the phone page, which takes it in its constructor. The first
// refresh() puts the spinner on screen before the load starts. The desktop page is not built here
// but in refresh(), when it is first needed.
StocktakeScreen::StocktakeScreen(QString id, QWidget* parent) : ui::View(parent), _id(std::move(id)) {
    setObjectName(QStringLiteral("stocktakeScreen"));
    _lines = new StocktakeLines(this);
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    _phone = new StocktakePhonePage(this);
    _stack->addWidget(_phone);
    // Crossing the desktop breakpoint switches the layout at once, keeping every piece of state.
    auto* points = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    connect(points, &ui::Breakpoints::crossed, this, [this](int) { scheduleRefresh(); });
    // A count that did not reach the service, also one set before the page was last left.
    connect(&StocktakeCounts::instance(), &StocktakeCounts::failed, this,
            [this](const QString& stocktakeId, const QString&, const QString& message) {
                if (stocktakeId == _id) _countFailed(message);
            });
    refresh();
    spawn(_load(), QStringLiteral("stocktake"));
    // Counts of an earlier visit still on their way: the document is read again once they land.
    if (StocktakeCounts::instance().busy(_id))
        spawn(
            [](StocktakeScreen* self, QString id) -> QCoro::Task<> {
                // Screen and id come in as parameters and not as captures: parameters are copied
                // into the coroutine's frame, while captures would die with the temporary lambda
                // at the first suspension.
                StockGuard guard(self);
                auto settled = StocktakeCounts::instance().settled(id);
                co_await std::move(settled);
                if (!guard) co_return;
                auto reload = self->_load();
                co_await std::move(reload);
            }(this, _id),
            QStringLiteral("stocktake after earlier counts"));
}

// False as long as no document is loaded, so the actions that test it are closed until then.
bool StocktakeScreen::draft() const {
    return _hasDoc && status() == u"draft";
}

bool StocktakeScreen::admin() const {
    const QString role = Session::instance().role();
    return role == u"owner" || role == u"admin";
}

bool StocktakeScreen::hide() const {
    return _doc.value(QStringLiteral("hideExpected")).toBool();
}

QString StocktakeScreen::status() const {
    return _doc.value(QStringLiteral("status")).toVariant().toString();
}

QString StocktakeScreen::number() const {
    return jsonValueText(_doc.value(QStringLiteral("number")));
}

// Tells which layout the last refresh() put up, which can lag behind the window width until the
// scheduled refresh has run.
bool StocktakeScreen::showsPc() const {
    return _pcShown;
}

void StocktakeScreen::setQuery(const QString& text) {
    _lines->setQuery(text);
    scheduleRefresh();
}

void StocktakeScreen::setFilter(LineFilter filter) {
    _lines->setFilter(filter);
    scheduleRefresh();
}

// A count of 0 is a count and is returned as 0; only an uncounted line falls back to the expected
// quantity, and to 0 when that is unknown too.
double StocktakeScreen::stepBase(const QJsonObject& line) {
    if (const std::optional<double> counted = countedOf(line)) return *counted;
    if (const std::optional<double> expected = expectedOf(line)) return *expected;
    return 0;
}

// Only the document id is encoded here. The suffix is appended as it is, so a caller that puts an
// id into it has to pass that through pathSegment() itself, as _count() does.
QString StocktakeScreen::_path(const QString& suffix) const {
    return QStringLiteral("/stocktakes/") + pathSegment(_id) + suffix;
}

void StocktakeScreen::_setDoc(const QJsonObject& doc) {
    // A scanner's first code goes to the field the moment the document opens.
    if (!_hasDoc) _focusOnShow = true;
    _doc = doc;
    // The items are taken out of _doc, so the lines exist in the model alone and a changed count
    // cannot leave an outdated second copy behind.
    const QJsonValue items = _doc.take(QStringLiteral("items"));
    _hasDoc = true;
    _lines->setLines(objectsOf(items));
    scheduleRefresh();
}

// Uses the answer to a write as the new document and so saves a reload; on false the caller has to
// call _load(). Queued answers are refused, and so is an object without an "items" array, which
// would empty the list.
bool StocktakeScreen::_adopt(const QJsonValue& answer) {
    if (!answer.isObject()) return false;
    const QJsonObject doc = answer.toObject();
    if (doc.value(QStringLiteral("_queued")).toBool() || !doc.value(QStringLiteral("items")).isArray())
        return false;
    _setDoc(doc);
    return true;
}

// Shows a change before the service has confirmed it, by laying the given keys over the line. A
// changed count also needs a new difference: counted 7 against expected 10 stores -3, and null
// when either number is missing. A line that has gone in the meantime is skipped.
void StocktakeScreen::_applyToLine(const QString& lineId, const QJsonObject& change) {
    const int i = _lines->indexOfId(lineId);
    if (i < 0) return;
    QJsonObject line = _lines->lines().at(i);
    for (auto it = change.begin(); it != change.end(); ++it)
        line.insert(it.key(), it.value());
    if (change.contains(QStringLiteral("countedQty"))) {
        const std::optional<double> counted = countedOf(line);
        const std::optional<double> expected = expectedOf(line);
        line.insert(QStringLiteral("difference"),
                    counted && expected ? QJsonValue(*counted - *expected) : QJsonValue(QJsonValue::Null));
    }
    _lines->replaceLine(i, line);
    scheduleRefresh();
}

// Reads the document and replaces the one shown. A failure is kept in _error and any document
// already loaded stays, so the layouts can go on showing it.
QCoro::Task<> StocktakeScreen::_load() {
    StockGuard guard(this);
    try {
        auto request = Api::instance().get(_path());
        const QJsonValue answer = co_await std::move(request);
        if (!guard) co_return;
        // An answer that is not a document is no document: the one shown stays.
        if (!answer.isObject()) throw ApiException(0, QStringLiteral("not a stocktake"));
        _setDoc(answer.toObject());
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
        scheduleRefresh();
    }
}

// The buttons of both layouts are collected, because the window can cross the breakpoint during a
// write and bring up the other one. The desktop page may not exist yet, and its keep button may be
// null.
QList<QWidget*> StocktakeScreen::_backButtons() const {
    QList<QWidget*> out;
    if (QWidget* back = _phone->appBar()->leadingButton()) out << back;
    if (_pc) out << _pc->backButton();
    if (_pc && _pc->keepButton()) out << _pc->keepButton();
    return out;
}

// Common frame of the blocking writes: the action does the work and returns an error text, or an
// empty string when there is nothing to report. It is taken by value so that its captures live in
// this coroutine's frame for as long as the task runs. _busy is a counter and not a flag, so with
// overlapping runs the page stays busy until the last one ends.
QCoro::Task<> StocktakeScreen::_run(QWidget* trigger, std::function<QCoro::Task<QString>()> action) {
    StockGuard guard(this);
    // The page holds while the write runs: it cannot be left, and what started it is greyed. A
    // scan or a menu entry has no button of its own to grey: the way back is.
    const QList<QWidget*> backs = _backButtons();
    ui::Hold hold(trigger ? trigger : (_pcShown && _pc ? _pc->backButton() : backs.value(0)), backs);
    ++_busy;
    refresh();
    auto task = action();
    const QString failed = co_await std::move(task);
    if (!guard) co_return;
    hold.end();
    if (!failed.isEmpty()) toast(this, failed, true);
    // The counter goes down before refresh(), because sync() reads busy() to decide which controls
    // are enabled again.
    --_busy;
    refresh();
}

QCoro::Task<bool> StocktakeScreen::_confirm(QString title) {
    auto ask = ui::showConfirm(this, title, QString(), kestrova::tr("cancel"), kestrova::tr("done"));
    const bool yes = co_await std::move(ask);
    co_return yes;
}

// Asks for the count of one line and then sends a removal or a patch. The line is a copy, and
// after the dialog only its id is used to find it again, since positions may have changed while
// the dialog was open.
QCoro::Task<> StocktakeScreen::_count(QJsonObject line) {
    if (!draft() || busy()) co_return;
    // Decided once before the dialog and used again for the patch, so that the reason is compared
    // only if the user could see and edit it.
    const bool askReason = !hide() && expectedOf(line).has_value();
    StockGuard guard(this);
    auto dialog = askCount(this, line, askReason);
    const std::optional<CountAnswer> answer = co_await std::move(dialog);
    if (!guard || !answer) co_return;
    const QString lineId = idText(line.value(QStringLiteral("id")));
    const QString path = _path(QStringLiteral("/items/") + pathSegment(lineId));
    if (answer->action == CountAnswer::Action::remove) {
        auto run = _run(nullptr, [this, path, lineId]() -> QCoro::Task<QString> {
            StockGuard guard(this);
            auto sending = sendStocktakeWrite(_id, WriteIntent::remove(path));
            const WriteOutcome out = co_await std::move(sending);
            if (!guard) co_return QString();
            // A returned text ends up as an error toast in _run(); the document on screen is left
            // alone.
            if (!out.accepted()) co_return stockWriteError(out);
            if (out.queued()) {
                // Waiting in the queue: the line goes at once, as it will on the service.
                _lines->removeLine(_lines->indexOfId(lineId));
                scheduleRefresh();
                toast(this, out.text());
                co_return QString();
            }
            auto reload = _load();
            co_await std::move(reload);
            co_return QString();
        });
        co_await std::move(run);
        co_return;
    }
    // Only what changed goes out: equal numbers are unchanged whatever their form.
    QJsonObject body;
    const std::optional<double> before = countedOf(line);
    // Two optionals are compared, so clearing a count and setting it to 0 are different changes:
    // the first sends null, the second sends 0.
    if (answer->quantity != before)
        body.insert(QStringLiteral("countedQty"),
                    answer->quantity ? QJsonValue(*answer->quantity) : QJsonValue(QJsonValue::Null));
    // Without the askReason test the reason missing from the answer would look like a cleared one
    // and erase what the line holds. A null reason reads as an empty text, so null and empty count
    // as equal.
    if (askReason && answer->reason != line.value(QStringLiteral("reason")).toString())
        body.insert(QStringLiteral("reason"),
                    answer->reason.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(answer->reason));
    // Confirming the dialog without a change sends no request and does not block the page.
    if (body.isEmpty()) co_return;
    auto run = _run(nullptr, [this, path, lineId, body]() -> QCoro::Task<QString> {
        StockGuard guard(this);
        auto sending = sendStocktakeWrite(_id, WriteIntent::patch(path, body));
        const WriteOutcome out = co_await std::move(sending);
        if (!guard) co_return QString();
        if (!out.accepted()) co_return stockWriteError(out);
        if (out.queued()) {
            // The reload would show the cached document without it; the count shows at once.
            _applyToLine(lineId, body);
            toast(this, out.text());
            co_return QString();
        }
        auto reload = _load();
        co_await std::move(reload);
        co_return QString();
    });
    co_await std::move(run);
}

// Count change without a dialog and without _run(), so the page stays free and several steps can
// follow each other quickly. The line is updated on screen first and the value is then handed to
// StocktakeCounts for sending; a failure comes back through _countFailed().
void StocktakeScreen::_setQty(QJsonObject line, std::optional<double> quantity) {
    // Once the post is asked for, the counts it waits for are the last ones.
    if (!draft() || _posting) return;
    // A count is never below zero, whatever the stepper was asked.
    if (quantity && *quantity < 0) quantity = 0;
    const QString lineId = idText(line.value(QStringLiteral("id")));
    _applyToLine(lineId, {{QStringLiteral("countedQty"),
                           quantity ? QJsonValue(*quantity) : QJsonValue(QJsonValue::Null)}});
    // Sent by the section: the newest count of every line goes also when the page is left.
    StocktakeCounts::instance().set(_id, lineId, quantity);
}

void StocktakeScreen::_countFailed(const QString& message) {
    // Later clicks of the line were dropped too: the reload shows what the service holds.
    toast(this, message, true);
    spawn(_load(), QStringLiteral("stocktake after a failed count"));
}

// Sends a scanned or typed code. An empty one, also one of spaces only, is dropped without a
// request.
QCoro::Task<> StocktakeScreen::_scanCode(QString text) {
    const QString code = text.trimmed();
    if (code.isEmpty()) co_return;
    auto run = _run(nullptr, [this, code]() -> QCoro::Task<QString> {
        StockGuard guard(this);
        auto sending = sendStocktakeWrite(_id, WriteIntent::post(_path(QStringLiteral("/scan")),
                                                                 QJsonObject{{QStringLiteral("code"), code}},
                                                                 Expect::Object)
                                                   .online());
        const WriteOutcome out = co_await std::move(sending);
        if (!guard) co_return QString();
        if (!out.accepted()) co_return stockWriteError(out);
        // The fields are emptied only after the code was accepted, so a failed one can be sent
        // again. For the desktop field the signals are blocked, so that emptying it is not taken
        // for typing.
        _phone->scanField()->setText(QString());
        if (_pc) {
            const QSignalBlocker block(_pc->field()->lineEdit());
            _pc->field()->lineEdit()->clear();
        }
        _focusScan();
        // The document sits under "doc" in this answer, unlike the answer to a fill, which is the
        // document itself. If it is missing or incomplete, the reload fetches it.
        if (!_adopt(out.record.toObject().value(QStringLiteral("doc")))) {
            auto reload = _load();
            co_await std::move(reload);
        }
        co_return QString();
    });
    co_await std::move(run);
}

// The query is cleared first, so that the lines are no longer filtered when the scanned one
// changes. The text itself stays in the field until _scanCode() has succeeded.
void StocktakeScreen::submitPcField(const QString& text) {
    if (!draft()) return;
    setQuery(QString());
    spawn(_scanCode(text), QStringLiteral("stocktake scan"));
}

void StocktakeScreen::_focusScan() {
    // After the frame, so that the field is focusable again once the rebuild is done.
    QTimer::singleShot(0, this, [this] {
        // The layout is looked up when the timer fires and not when it is set, so the focus goes
        // to the field then on screen. With `this` as the timer's context, the call is dropped if
        // the screen is destroyed first.
        QWidget* field = _pcShown && _pc ? static_cast<QWidget*>(_pc->field()->lineEdit())
                                         : static_cast<QWidget*>(_phone->scanField()->lineEdit());
        if (field && field->isVisible()) field->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<> StocktakeScreen::_addItem(QWidget* trigger) {
    StockGuard guard(this);
    // The button may be deleted while the picker is open. The QPointer then turns null, and _run()
    // holds the way back in its place.
    const QPointer<QWidget> button = trigger;
    auto pick = pickItem(this);
    const std::optional<Item> item = co_await std::move(pick);
    if (!guard || !item) co_return;
    const QString variantId = item->variantId;
    auto run = _run(button, [this, variantId]() -> QCoro::Task<QString> {
        StockGuard guard(this);
        auto sending =
            sendStocktakeWrite(_id, WriteIntent::post(_path(QStringLiteral("/items")),
                                                      QJsonObject{{QStringLiteral("variantId"), variantId}})
                                        .online());
        const WriteOutcome out = co_await std::move(sending);
        if (!guard) co_return QString();
        if (!out.accepted()) co_return stockWriteError(out);
        // The answer is not used as a document here; the new line shows up through the reload.
        auto reload = _load();
        co_await std::move(reload);
        co_return QString();
    });
    co_await std::move(run);
}

QCoro::Task<> StocktakeScreen::_fill(QWidget* trigger) {
    StockGuard guard(this);
    const QPointer<QWidget> button = trigger;
    // The mode "none" is not offered, as it makes sense only when a stocktake is created. Closing
    // the dialog gives an invalid value, and nothing is sent.
    auto choice = ui::showChoice(this, kestrova::tr("st_fill_title"),
                                 {{QStringLiteral("in_stock"), kestrova::tr("st_fill_in_stock")},
                                  {QStringLiteral("all"), kestrova::tr("st_fill_all")}});
    const QVariant mode = co_await std::move(choice);
    if (!guard || !mode.isValid()) co_return;
    const QString chosen = mode.toString();
    auto run = _run(button, [this, chosen]() -> QCoro::Task<QString> {
        StockGuard guard(this);
        auto sending = sendStocktakeWrite(
            _id, WriteIntent::post(_path(QStringLiteral("/fill")),
                                   QJsonObject{{QStringLiteral("mode"), chosen}}, Expect::Object)
                     .online());
        const WriteOutcome out = co_await std::move(sending);
        if (!guard) co_return QString();
        if (!out.accepted()) co_return stockWriteError(out);
        if (_adopt(out.record)) co_return QString();
        auto reload = _load();
        co_await std::move(reload);
        co_return QString();
    });
    co_await std::move(run);
}

// No dialog comes first, so the trigger is passed straight on without a QPointer. This write may
// be queued: the user is told, _adopt() refuses an answer marked as queued, and the document is
// read again.
QCoro::Task<> StocktakeScreen::_setBlind(bool value, QWidget* trigger) {
    auto run = _run(trigger, [this, value]() -> QCoro::Task<QString> {
        StockGuard guard(this);
        auto sending = sendStocktakeWrite(
            _id, WriteIntent::patch(_path(), QJsonObject{{QStringLiteral("blind"), value}}, Expect::Object));
        const WriteOutcome out = co_await std::move(sending);
        if (!guard) co_return QString();
        if (!out.accepted()) co_return stockWriteError(out);
        if (out.queued()) toast(this, out.text());
        if (_adopt(out.record)) co_return QString();
        auto reload = _load();
        co_await std::move(reload);
        co_return QString();
    });
    co_await std::move(run);
}

// The page is held only after the user has said yes; while the question is open no write counts as
// running.
QCoro::Task<> StocktakeScreen::_cancelDoc(QWidget* trigger) {
    StockGuard guard(this);
    const QPointer<QWidget> button = trigger;
    auto ask = _confirm(kestrova::tr("cancel_stocktake_q"));
    const bool yes = co_await std::move(ask);
    if (!guard || !yes) co_return;
    auto run = _run(button, [this]() -> QCoro::Task<QString> {
        StockGuard guard(this);
        auto sending = sendStocktakeWrite(
            _id, WriteIntent::post(_path(QStringLiteral("/cancel")), QJsonObject()).online(), true);
        const WriteOutcome out = co_await std::move(sending);
        if (!guard) co_return QString();
        if (!out.accepted()) co_return stockWriteError(out);
        auto reload = _load();
        co_await std::move(reload);
        co_return QString();
    });
    co_await std::move(run);
}

// Posts the document after one of two questions. With every line counted it is a plain
// confirmation; with 10 lines of which 8 are counted, the user is asked what to do about the other
// 2. An empty answer to that question means it was dismissed, whereas false is a valid choice and
// goes on.
QCoro::Task<> StocktakeScreen::_post(QWidget* trigger) {
    if (!draft() || !admin()) co_return;
    StockGuard guard(this);
    const QPointer<QWidget> button = trigger;
    const int uncounted = _lines->uncounted();
    bool zero = false;
    if (uncounted == 0) {
        auto ask = _confirm(kestrova::tr("post_stocktake_q"));
        const bool yes = co_await std::move(ask);
        if (!guard || !yes) co_return;
    } else {
        auto ask = askZeroUncounted(this, uncounted);
        const std::optional<bool> answer = co_await std::move(ask);
        if (!guard || !answer) co_return;
        zero = *answer;
    }
    // The post waits for every count; no new one is taken meanwhile.
    _posting = true;
    auto run = _run(button, [this, zero]() -> QCoro::Task<QString> {
        StockGuard guard(this);
        auto posting = postStocktake(_id, zero);
        const WriteOutcome out = co_await std::move(posting);
        if (!guard) co_return QString();
        if (!out.accepted()) co_return stockWriteError(out);
        auto reload = _load();
        co_await std::move(reload);
        co_return QString();
    });
    co_await std::move(run);
    // Also reached after a refused post, so that counting can go on in a document that is still a
    // draft.
    if (guard) _posting = false;
}

// The one place where the state of the screen reaches the layouts. The order matters: build the
// desktop page, carry the texts over, sync, and only then switch the visible page, so that the
// page coming up is already filled. Without a document the phone page is used at any width, since
// it has the spinner and the error text.
void StocktakeScreen::refresh() {
    const bool pc = _hasDoc && ui::isPc(this);
    // Built at the first need and then kept, so _pc stays valid after a return to the phone
    // layout; showsPc() and not _pc tells which one is on screen.
    if (pc && !_pc) {
        _pc = new StocktakePcPage(this);
        _stack->addWidget(_pc);
    }
    if (pc != _pcShown) {
        // The field's text goes along, so that a half-typed code survives the switch.
        if (pc) {
            const QSignalBlocker block(_pc->field()->lineEdit());
            _pc->field()->lineEdit()->setText(_phone->scanField()->text());
        } else if (_pc) {
            // The phone has separate fields for scan and search, so the desktop text goes into the
            // scan field and the query held by the line model into the search field.
            _phone->scanField()->setText(_pc->field()->text());
            _phone->searchField()->setText(query());
        }
        _pcShown = pc;
    }
    _phone->sync();
    if (_pc) _pc->sync();
    _stack->setCurrentWidget(pc ? static_cast<QWidget*>(_pc) : static_cast<QWidget*>(_phone));
    // The request for focus is dropped when the document cannot take a scan. While the page is not
    // visible it stays set, and showEvent() schedules the refresh that carries it out.
    if (_focusOnShow && !draft()) _focusOnShow = false;
    if (_focusOnShow && isVisible()) {
        _focusOnShow = false;
        _focusScan();
    }
}

void StocktakeScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    // A document read before the page was on screen (a cached answer) still takes the first code.
    if (_focusOnShow) scheduleRefresh();
}

} // namespace kestrova
