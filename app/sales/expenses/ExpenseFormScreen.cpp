/*
 * Shows the form for one income or expense entry, new or existing, and sends what the user
 * confirms. The constructor builds the widgets, fills them from the entry if there is one, keeps a
 * snapshot in _filled and only then starts two background reads, one for the record itself and one
 * for category suggestions. Category, amount and notes live in their widgets, while date, location
 * and type live in members that the _sync methods copy to the screen. Saving and deleting share
 * the _saving and _deleting flags and finish in _after. Each coroutine checks its ui::Guard after
 * an await before it touches the page, which may be gone by then.
 */
#include "sales/expenses/ExpenseFormScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "sales/expenses/ExpenseRecord.h"
#include "sales/expenses/ExpenseWrites.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/DatePicker.h"
#include "ui/FlowLayout.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kestrova {

namespace {

// The "-" item of the location drop-down: no location.
const QString _formNoLocation = QStringLiteral("-");

// An empty id becomes nullopt, so that "no location" has a single form in _locationId and body()
// can rely on has-value alone.
std::optional<QString> _formLocationOf(const QJsonValue& v) {
    const QString id = idText(v);
    if (id.isEmpty()) return std::nullopt;
    return id;
}

QString _formText(const QJsonValue& v) {
    return v.isNull() || v.isUndefined() ? QString() : jsonValueText(v);
}

} // namespace

ExpenseFormScreen::ExpenseFormScreen(QString type, std::optional<QJsonObject> entry, QWidget* parent)
    : QWidget(parent), _entry(std::move(entry)), _type(std::move(type)) {
    setObjectName(QStringLiteral("expenseForm"));
    // A new entry starts at the present moment; for an existing one _fillFrom replaces this if the
    // record's date can be parsed.
    _date = Clock::now();
    // The type stored in the entry wins over the type argument, which counts only for a new entry
    // or one without a type. A new entry starts at the session's location, if there is one.
    if (_entry) {
        const QJsonValue t = _entry->value(QStringLiteral("type"));
        if (!t.isNull() && !t.isUndefined()) _type = jsonValueText(t);
        _locationId = _formLocationOf(_entry->value(QStringLiteral("locationId")));
    } else {
        const QString here = Session::instance().locationId();
        if (!here.isEmpty()) _locationId = here;
    }

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* page = new ui::Scaffold;
    QList<QWidget*> actions;
    // _trash stays null when deleting is not offered, hence the check in _syncBusy.
    if (deleteOffered()) {
        _trash = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        _trash->setObjectName(QStringLiteral("expenseDelete"));
        connect(_trash, &QAbstractButton::clicked, this,
                [this] { spawn(_delete(), QStringLiteral("expense delete")); });
        actions << _trash;
    }
    _bar = new ui::AppBar({}, actions);
    page->setAppBar(_bar);

    auto* column = new ui::ScrollColumn;
    column->setObjectName(QStringLiteral("expenseFormBody"));
    column->setContentMargins(16, 16, 16, 24);
    column->setSpacing(12);

    _category = new ui::TextField(kestrova::tr("category"));
    _category->setObjectName(QStringLiteral("expenseCategory"));
    // Also runs when code sets the text, so _chips has to exist before _fillFrom is called.
    connect(_category, &ui::TextField::textChanged, this, [this] { _syncChips(); });
    column->addWidget(_category);
    _chips = new QWidget;
    _chips->setObjectName(QStringLiteral("expenseSuggestions"));
    new ui::FlowLayout(_chips, 8, 8);
    column->addWidget(_chips);

    _amount = new ui::TextField(kestrova::tr("amount"));
    _amount->setObjectName(QStringLiteral("expenseAmount"));
    // The hint only steers on-screen keyboards; other characters can still be typed or pasted, and
    // _onAmount deals with them.
    _amount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(_amount, &ui::TextField::textChanged, this, [this](const QString& typed) { _onAmount(typed); });
    column->addWidget(_amount);

    _dateButton = new ui::OutlinedButton({});
    _dateButton->setObjectName(QStringLiteral("expenseDate"));
    _dateButton->setGlyph(ui::icons::calendarToday);
    _dateButton->setFixedHeight(48);
    connect(_dateButton, &QAbstractButton::clicked, this,
            [this] { spawn(_pickDate(), QStringLiteral("expense date")); });
    column->addWidget(_dateButton);

    _location = new ui::DropdownField(kestrova::tr("location"));
    _location->setObjectName(QStringLiteral("expenseLocation"));
    connect(_location, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        const QString id = v.toString();
        if (id == _formNoLocation)
            _locationId.reset();
        else
            _locationId = id;
    });
    column->addWidget(_location);

    _notes = new ui::TextField(kestrova::tr("notes"));
    _notes->setObjectName(QStringLiteral("expenseNotes"));
    _notes->setMultiLine(1, 4);
    column->addWidget(_notes);

    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName(QStringLiteral("expenseSave"));
    _saveButton->setFixedHeight(48);
    connect(_saveButton, &QAbstractButton::clicked, this,
            [this] { spawn(_save(), QStringLiteral("expense save")); });
    column->addWidget(_saveButton);
    column->column()->addStretch(1);
    page->setBody(column);
    box->addWidget(page);

    // The snapshot has to follow the fill and precede the reads: _reread compares the form with it
    // to tell whether the user has changed anything.
    if (_entry) _fillFrom(*_entry);
    _filled = _fields();
    _syncTitle();
    _syncChips();
    _syncDate();
    _syncLocations();
    _syncBusy();
    if (!_entry) ui::focusWhenShown(_category->lineEdit());

    // Both reads in the background; what they fail to bring changes nothing.
    const QString id = _entry ? idText(_entry->value(QStringLiteral("id"))) : QString();
    // An entry with an empty or local id is not read again and keeps the values it was opened
    // with.
    if (_entry && !id.isEmpty() && !isLocalId(id)) spawn(_reread(id), QStringLiteral("expense reread"));
    QString categoriesOf = _type;
    if (_entry) {
        const QJsonValue t = _entry->value(QStringLiteral("type"));
        if (!t.isNull() && !t.isUndefined()) categoriesOf = jsonValueText(t);
    }
    spawn(_readCategories(categoriesOf), QStringLiteral("expense categories"));
}

// The values the user can change, in a form that compares easily. The type is left out because
// nothing on the form edits it.
QStringList ExpenseFormScreen::_fields() const {
    return {_category->text(), _amount->text(), _notes->text(), _date.toString(Qt::ISODateWithMs),
            _locationId.value_or(QString())};
}

// Asked when the form is built and again in _delete, since the answer may have changed in between.
bool ExpenseFormScreen::deleteOffered() const {
    return _entry.has_value() && canDeleteExpenses();
}

// Sets the three text fields and _date only. Location and type are left to the caller, as is the
// redrawing of the date button. A date that can't be parsed leaves _date as it was.
void ExpenseFormScreen::_fillFrom(const QJsonObject& entry) {
    _category->setText(_formText(entry.value(QStringLiteral("category"))));
    {
        // Keeps _onAmount from running on text that is already grouped here.
        const QSignalBlocker quiet(_amount);
        const double amount = asNum(entry.value(QStringLiteral("amount")));
        // An amount of 0 is shown as an empty field, which _save refuses until a figure is
        // entered.
        _amount->setText(amount == 0 ? QString() : groupDigits(amount));
    }
    _notes->setText(_formText(entry.value(QStringLiteral("notes"))));
    if (const std::optional<QDateTime> at = parseDate(entry.value(QStringLiteral("date"))))
        _date = at->toLocalTime();
}

// Rewrites the typed text into the form expenseAmountText gives it. The cursor goes to the end
// after a rewrite, even if the edit was in the middle.
void ExpenseFormScreen::_onAmount(const QString& typed) {
    const QString wanted = expenseAmountText(typed);
    if (wanted == typed) return;
    QLineEdit* line = _amount->lineEdit();
    // Blocks _amount but not its line edit: the change made below does not come back here through
    // textChanged, while listeners of the line edit itself still hear of it.
    const QSignalBlocker quiet(_amount);
    line->setText(wanted);
    line->setCursorPosition(int(wanted.size()));
}

// Matches anywhere in the name and ignores case and outer spaces: " Re " finds both "Rent" and
// "Freight". With nothing typed, the first maxSuggestions categories are returned in their given
// order.
QStringList ExpenseFormScreen::suggestions() const {
    const QString typed = _category->text().trimmed().toLower();
    QStringList out;
    for (const QString& c : _categories) {
        if (out.size() >= maxSuggestions) break;
        if (typed.isEmpty() || c.toLower().contains(typed)) out.append(c);
    }
    return out;
}

// Throws the old chips away and builds new ones for the current text. The row is hidden only when
// there are no categories at all; if none matches, it stays visible but empty.
void ExpenseFormScreen::_syncChips() {
    QLayout* flow = _chips->layout();
    ui::discardAll(flow);
    _chips->setVisible(!_categories.isEmpty());
    if (_categories.isEmpty()) return;
    const QStringList shown = suggestions();
    for (int i = 0; i < shown.size(); ++i) {
        auto* chip = new ui::Chip(shown.at(i));
        chip->setObjectName(QStringLiteral("expenseSuggestion_%1").arg(i));
        // Captured by value, because the list of shown texts ends with this call and the click
        // comes later.
        const QString text = shown.at(i);
        connect(chip, &QAbstractButton::clicked, this, [this, text] {
            // Rebuilds the chips, this one included: the text is set once the click has ended.
            ui::afterFrame(this, [this, text] { _category->setText(text); });
        });
        flow->addWidget(chip);
    }
}

void ExpenseFormScreen::_syncTitle() {
    // Whatever is not incomeType gets the expense wording.
    const bool income = _type == QLatin1String(incomeType);
    const char* key = !_entry ? (income ? "cu_ex_new_income" : "cu_ex_new_expense")
                              : (income ? "cu_ex_edit_income" : "cu_ex_edit_expense");
    _bar->setTitle(kestrova::tr(key));
}

void ExpenseFormScreen::_syncDate() {
    _dateButton->setText(expenseDay(_date.date()));
}

void ExpenseFormScreen::_syncLocations() {
    QList<std::pair<QVariant, QString>> items{{_formNoLocation, _formNoLocation}};
    bool known = false;
    for (const QJsonObject& l : Store::instance().locations()) {
        const QString id = idText(l.value(QStringLiteral("id")));
        items.append({id, jsonValueText(l.value(QStringLiteral("name")))});
        known = known || (_locationId && id == *_locationId);
    }
    // Without this, showing "-" for an unknown id would run the valueChanged handler and clear
    // _locationId. For example, with _locationId "7" and only "3" and "5" in the store, the field
    // shows "-" while body() still sends "7".
    const QSignalBlocker quiet(_location);
    _location->setItems(items);
    // An id that names no known location shows "-" but is kept until the user picks another.
    _location->setValue(known ? *_locationId : _formNoLocation);
}

void ExpenseFormScreen::_syncBusy() {
    busyLabel(_saveButton, _saving, kestrova::tr("save"));
    // A save and a delete exclude each other.
    _saveButton->setEnabled(!_saving && !_deleting);
    if (_trash) _trash->setEnabled(!_saving && !_deleting);
}

void ExpenseFormScreen::setDate(const QDateTime& date) {
    _date = date;
    _syncDate();
}

// The id is taken by value so that it lives in the coroutine's frame across the await. The session
// generation is noted before the read, and an answer that arrives under another generation is
// dropped.
QCoro::Task<> ExpenseFormScreen::_reread(QString id) {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    auto reading = readExpenses(QStringLiteral("/expenses/") + pathSegment(id));
    const ExpenseRead read = co_await std::move(reading);
    if (!guard) co_return;
    // Counts finished reads, failed and discarded ones included, as long as the page still exists.
    ++_reads;
    if (read.failure || !read.answer.isObject() || Session::instance().generation() != generation) co_return;
    // What the user has typed or picked meanwhile wins over the record read again.
    if (_fields() != _filled) co_return;
    const QJsonObject fresh = read.answer.toObject();
    _fillFrom(fresh);
    // _fillFrom does not touch location and type, so they are taken over here, before the _sync
    // calls show them. A record without a type keeps the present one.
    _locationId = _formLocationOf(fresh.value(QStringLiteral("locationId")));
    const QJsonValue t = fresh.value(QStringLiteral("type"));
    if (!t.isNull() && !t.isUndefined()) _type = jsonValueText(t);
    _syncTitle();
    _syncDate();
    _syncLocations();
}

QCoro::Task<> ExpenseFormScreen::_readCategories(QString type) {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    auto reading = readExpenses(QStringLiteral("/expenses/categories"), {{QStringLiteral("type"), type}});
    const ExpenseRead read = co_await std::move(reading);
    if (!guard) co_return;
    ++_reads;
    // On failure the categories stay as they are and the form works on without new suggestions.
    if (read.failure || !read.answer.isArray() || Session::instance().generation() != generation) co_return;
    _categories = expenseCategories(read.answer);
    _syncChips();
}

// Builds what is sent for both cases. Notes of spaces only become null. The type goes out only
// with a new entry. Without a location, a new entry omits locationId, whereas an edit sends it as
// null.
QJsonObject ExpenseFormScreen::body(qint64 amount) const {
    const QString notes = _notes->text().trimmed();
    QJsonObject out{
        {QStringLiteral("category"), _category->text().trimmed()},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("date"), _iso(_date)},
        {QStringLiteral("notes"), notes.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(notes)}};
    if (!_entry) {
        out.insert(QStringLiteral("type"), _type);
        if (_locationId) out.insert(QStringLiteral("locationId"), *_locationId);
    } else {
        out.insert(QStringLiteral("locationId"),
                   _locationId ? QJsonValue(*_locationId) : QJsonValue(QJsonValue::Null));
    }
    return out;
}

QCoro::Task<> ExpenseFormScreen::_save() {
    // The flags are set before the first suspension on the write, so a second call made meanwhile
    // ends here.
    if (_saving || _deleting) co_return;
    const std::optional<qint64> amount = parseMoneyInput(_amount->text());
    // A blank category, an amount that can't be parsed, and one of 0 or less all get the same
    // message, and nothing is sent.
    if (_category->text().trimmed().isEmpty() || !amount || *amount <= 0) {
        toast(this, kestrova::tr("expense_fill"), true);
        co_return;
    }
    // What the user confirmed is what is sent: the body is made before the first await.
    const QJsonObject sent = body(*amount);
    std::optional<QString> id;
    if (_entry) id = idText(_entry->value(QStringLiteral("id")));
    ui::Guard guard(this);
    _saving = true;
    _syncBusy();
    // Taken while the page still exists, for the message shown if it is gone after the await. The
    // QPointer turns null if the window is destroyed too.
    const QPointer<QWidget> shownIn = window();
    ui::Hold hold(_saveButton, {_trash});
    auto saving = saveExpense(id, sent);
    const std::optional<WriteOutcome> outcome = co_await std::move(saving);
    // The shop was left: nothing of it is shown.
    if (!outcome) co_return;
    // The lists have heard of it already; the user still learns that it waits.
    if (!guard) {
        if (outcome->queued() && shownIn) toast(shownIn, outcome->text());
        co_return;
    }
    _after(hold, *outcome, _saving);
}

// Common end of _save and _delete. If the write is accepted, the page closes with the flag still
// set, so neither button can start another write. If not, the flag is cleared, the buttons come
// back and the form keeps its input beside the error text. The flag is passed by reference because
// it is _saving for one caller and _deleting for the other.
void ExpenseFormScreen::_after(ui::Hold& hold, const WriteOutcome& outcome, bool& flag) {
    hold.end();
    if (outcome.accepted()) {
        // Queued: the list it goes back to shows the entry as waiting.
        if (outcome.queued()) toast(window(), outcome.text());
        // Stays busy until the page is gone.
        _close();
        return;
    }
    flag = false;
    _syncBusy();
    toast(this, outcome.text(), true);
}

// Asks first, then deletes. The conditions are checked before the dialog and again after it,
// because the page, the session or a running save may have changed while it was open.
QCoro::Task<> ExpenseFormScreen::_delete() {
    if (!_entry || !deleteOffered() || _saving || _deleting) co_return;
    const QString id = idText(_entry->value(QStringLiteral("id")));
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    const bool income = _type == QLatin1String(incomeType);
    auto asking = ui::showDialog(this, [income]() -> QWidget* {
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("confirmCancel"));
        auto* confirm = new ui::FilledButton(kestrova::tr("delete"));
        confirm->setObjectName(QStringLiteral("confirmOk"));
        auto* dialog =
            new ui::AlertDialog(kestrova::tr(income ? "cu_ex_delete_income_q" : "delete_expense_q"),
                                static_cast<QWidget*>(nullptr), {cancel, confirm});
        QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close(false);
        });
        QObject::connect(confirm, &QAbstractButton::clicked, dialog, [dialog] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close(true);
        });
        return dialog;
    });
    const QVariant yes = co_await std::move(asking);
    // Only an explicit true goes on; a dialog that ends with any other result, or none, deletes
    // nothing.
    if (!guard || yes != QVariant(true) || _saving || _deleting ||
        Session::instance().generation() != generation)
        co_return;
    // One delete at a time: a second press while this one runs would queue a second DELETE.
    _deleting = true;
    _syncBusy();
    const QPointer<QWidget> shownIn = window();
    ui::Hold hold(_trash, {_saveButton});
    auto deleting = deleteExpense(id);
    const std::optional<WriteOutcome> outcome = co_await std::move(deleting);
    if (!outcome) co_return;
    if (!guard) {
        if (outcome->queued() && shownIn) toast(shownIn, outcome->text());
        co_return;
    }
    _after(hold, *outcome, _deleting);
}

QCoro::Task<> ExpenseFormScreen::_pickDate() {
    ui::Guard guard(this);
    const QDateTime now = Clock::now();
    ui::DatePickerOptions options;
    options.first = QDate(2020, 1, 1);
    // The latest day on offer is tomorrow: at 15:00 on 10 May it is 11 May.
    options.last = now.addSecs(24 * 3600).date();
    options.initial = _date.date();
    options.today = now.date();
    options.title = kestrova::tr("expense_date");
    // The translated text must hold the names in order, separated by commas alone, as a space
    // after a comma would stay part of the name.
    options.monthNames = kestrova::tr("pick_date_months").split(QLatin1Char(','));
    options.weekdayNames = kestrova::tr("pick_date_weekdays").split(QLatin1Char(','));
    options.cancelText = kestrova::tr("cancel");
    options.okText = kestrova::tr("pick_date_ok");
    auto picking = ui::showDatePicker(this, options);
    const std::optional<QDate> day = co_await std::move(picking);
    if (!guard || !day) co_return;
    // Only the day changes: an entry at 14:30 moved to 3 May becomes 3 May, 14:30. Cancelling
    // returns no day and leaves the date alone.
    setDate(QDateTime(*day, _date.time()));
}

// Reached only after an accepted write, so the route's result is true. Outside a route it does
// nothing.
void ExpenseFormScreen::_close() {
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

} // namespace kestrova
