/*
 * Asks for an event's title and day in a modal dialog and turns the answer into a CustomerEvent or
 * its JSON body. The dialog's content widget holds the draft and recomputes its counter, day text
 * and confirming button after every change. A confirmed draft leaves as a map through the closing
 * route; showEventDialog awaits that map and unpacks it, reading an empty one as a cancel. The day
 * picker with the translated words is shared by this dialog and outside callers.
 */
#include "customers/CustomerEvent.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Tr.h"
#include "customers/CustomerRecord.h"
#include "ui/Async.h"
#include "ui/DatePicker.h"
#include "ui/Input.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVariantMap>

namespace kestrova {

namespace {

// Both the input limit and the counter under the field read this number, so they cannot disagree.
constexpr int _eventTitleMax = 120;
constexpr int _eventDialogWidth = 400;

// The dialog's content: the title with its counter and the day button. It owns the two action
// buttons that the dialog frame shows, so that it can enable the confirming one.
class EventDialog : public QWidget {
public:
    // The presence of a title selects editing, not its content: an empty string still gives the
    // "save" wording. The closing _refresh() call is needed because the day button is created
    // without text and the confirming button without its enabled state.
    EventDialog(std::optional<QString> title, std::optional<QDate> date) : _editing(title.has_value()), _date(date) {
        setObjectName(QStringLiteral("eventDialog"));
        setFixedWidth(_eventDialogWidth);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        _title = new ui::TextField(kestrova::tr("cu_event_title"));
        _title->setObjectName(QStringLiteral("eventTitle"));
        _title->setHint(kestrova::tr("cu_event_title_hint"));
        _title->lineEdit()->setMaxLength(_eventTitleMax);
        _title->setText(title.value_or(QString()));
        col->addWidget(_title);
        _dateButton = new ui::OutlinedButton({});
        _dateButton->setObjectName(QStringLiteral("eventDate"));
        _dateButton->setGlyph(ui::icons::calendarToday);
        _dateButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        col->addWidget(_dateButton);

        _cancel = new ui::TextButton(kestrova::tr("cancel"));
        _cancel->setObjectName(QStringLiteral("eventCancel"));
        _confirm = new ui::FilledButton(kestrova::tr(_editing ? "save" : "add"));
        _confirm->setObjectName(QStringLiteral("eventConfirm"));

        connect(_title, &ui::TextField::textChanged, this, [this] { _refresh(); });
        connect(_dateButton, &QAbstractButton::clicked, this, [this] { ui::spawn(_pickDate()); });
        // Closes without a value, which showEventDialog takes as a cancel.
        connect(_cancel, &QAbstractButton::clicked, this, [this] {
            if (ui::Route* r = ui::Route::of(this)) r->close();
        });
        connect(_confirm, &QAbstractButton::clicked, this, [this] { _accept(); });
        connect(_title, &ui::TextField::submitted, this, [this] { _accept(); });
        ui::focusWhenShown(_title);
        _refresh();
    }

    QString heading() const { return kestrova::tr(_editing ? "cu_edit_event" : "cu_new_event"); }
    QList<QWidget*> actions() const { return {_cancel, _confirm}; }

private:
    // A title of blanks alone counts as empty, so "   " with a day chosen still cannot be
    // confirmed.
    bool _ready() const { return _date.has_value() && !_title->text().trimmed().isEmpty(); }

    void _refresh() {
        // The size counts UTF-16 units, as the line edit's limit does, so an emoji that needs two
        // units moves the counter by two.
        _title->setHelper(QStringLiteral("%1/%2").arg(_title->text().size()).arg(_eventTitleMax));
        _dateButton->setText(_date ? dayText(*_date) : kestrova::tr("date"));
        _confirm->setEnabled(_ready());
    }

    void _accept() {
        // Submitting from the title field arrives here even while the confirming button is
        // disabled, so readiness is checked again; without this the empty day would be
        // dereferenced below.
        if (!_ready()) return;
        // The keys must match those showEventDialog reads. The title is trimmed here, on the way
        // out, and the field keeps what was typed.
        if (ui::Route* r = ui::Route::of(this))
            r->close(QVariantMap{{QStringLiteral("date"), *_date}, {QStringLiteral("title"), _title->text().trimmed()}});
    }

    // The dialog can be gone by the time the picker answers, so the guard is checked before any
    // member is touched. A cancelled picker leaves the earlier day in place.
    QCoro::Task<> _pickDate() {
        ui::Guard guard(this);
        const QDate today = Clock::now().date();
        // The upper end follows the current year: during 2025 it is 1 January 2030.
        auto picking = pickCustomerDay(this, QDate(1920, 1, 1), QDate(today.year() + 5, 1, 1), _date.value_or(today),
                                       kestrova::tr("date"));
        const std::optional<QDate> day = co_await std::move(picking);
        if (!guard || !day) co_return;
        _date = *day;
        _refresh();
    }

    bool _editing;
    std::optional<QDate> _date;
    ui::TextField* _title = nullptr;
    ui::Button* _dateButton = nullptr;
    ui::Button* _cancel = nullptr;
    ui::Button* _confirm = nullptr;
};

} // namespace

// Writes the title as it stands; an event built without the dialog must be trimmed by its maker.
QJsonObject eventBody(const CustomerEvent& event) {
    return QJsonObject{{QStringLiteral("title"), event.title}, {QStringLiteral("date"), _iso(event.date)}};
}

QCoro::Task<std::optional<CustomerEvent>> showEventDialog(QWidget* context, std::optional<QString> title,
                                                          std::optional<QDate> date) {
    auto pending = ui::showDialog(context, [title, date]() -> QWidget* {
        auto* content = new EventDialog(title, date);
        auto* dialog = new ui::AlertDialog(content->heading(), content, content->actions());
        dialog->setObjectName(QStringLiteral("eventDialogFrame"));
        return dialog;
    });
    const QVariant result = co_await std::move(pending);
    const QVariantMap chosen = result.toMap();
    // A route closed without a value gives an invalid QVariant, whose map is empty; a confirmed
    // one has both entries.
    if (chosen.isEmpty()) co_return std::nullopt;
    std::optional<CustomerEvent> event =
        CustomerEvent{chosen.value(QStringLiteral("date")).toDate(), chosen.value(QStringLiteral("title")).toString()};
    co_return event;
}

QCoro::Task<std::optional<QDate>> pickCustomerDay(QWidget* context, QDate first, QDate last, QDate initial,
                                                  QString title) {
    ui::DatePickerOptions options;
    options.first = first;
    options.last = last;
    options.initial = initial;
    options.today = Clock::now().date();
    options.title = title;
    // Each list is one translated string split at its commas, so the translation must keep the
    // order of the names, and a space after a comma would stay in the name.
    options.monthNames = kestrova::tr("pick_date_months").split(QLatin1Char(','));
    options.weekdayNames = kestrova::tr("pick_date_weekdays").split(QLatin1Char(','));
    options.cancelText = kestrova::tr("cancel");
    options.okText = kestrova::tr("pick_date_ok");
    options.formatDay = [](const QDate& d) { return dayText(d); };
    auto picking = ui::showDatePicker(context, options);
    const std::optional<QDate> day = co_await std::move(picking);
    co_return day;
}

} // namespace kestrova
