/*
 * Lists the coming holidays by laying the queued offline writes over the calendar last loaded, and
 * lets the user add or delete the shop's own ones. rows() does the merging, and the card is
 * rebuilt when its result differs from _shown, the rows last drawn. add() and remove() send a
 * write and pass the outcome to _sent(), which asks for a reload, shows the queued change or
 * reports an error. _queuedKeys remembers which holiday writes were waiting, so that
 * _queueChanged() can tell when one has left the queue.
 */
#include "analytics/tabs/HolidaysCard.h"

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnViews.h"
#include "analytics/tabs/OverviewFigures.h"
#include "core/AnalyticsTheme.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

#include <memory>

namespace kestrova {

namespace {

TextStyle _holidaysText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

// One path serves as the target of creations, the start of each deletion's path and the collection
// name for the queue's overlay, so the three have to stay the same.
const QString _holidaysPath = QStringLiteral("/analytics/custom-holidays");

// The keys of the writes about the shop's own holidays that wait in the queue of the shop signed in.
QSet<QString> _holidaysQueuedKeys() {
    QSet<QString> out;
    // The prefix test catches creations, sent to the path itself, as well as deletions, sent to
    // the path with an id after it. Writes of another shop are passed over.
    for (const QJsonObject& w : Offline::instance().queue())
        if (Offline::ofCurrentShop(w) && w.value(QStringLiteral("path")).toString().startsWith(_holidaysPath))
            out.insert(w.value(QStringLiteral("id")).toString());
    return out;
}

} // namespace

// The limit of six digits keeps toInt() from overflowing. " 12 " gives 12 and "-3" gives -3, while
// "1234567" gives none; the callers check the range.
std::optional<int> holidayWhole(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,6}$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

// ---- the card ----

HolidaysCard::HolidaysCard(std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("anHolidays"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The first look at the queue is taken before listening to it, so that the first change has
    // something to be compared with.
    _queuedKeys = _holidaysQueuedKeys();
    connect(&Offline::instance(), &Notifier::changed, this, [this] { _queueChanged(); });
    _rebuild();
}

int HolidaysCard::daysUntil(int month, int day) {
    // The local date is used, so the count changes at the user's midnight and not at midnight UTC.
    return holidayDaysUntil(month, day, Clock::now().toLocalTime().date());
}

void HolidaysCard::setCalendar(QList<QJsonObject> calendar) {
    _calendar = std::move(calendar);
    // A load starts a new comparison: only writes still waiting now can later count as having
    // left.
    _queuedKeys = _holidaysQueuedKeys();
    // Equal rows keep the present widgets, so a load without changes does not replace the buttons.
    if (rows() != _shown) _rebuild();
}

void HolidaysCard::_queueChanged() {
    // Only a key that disappears calls for a reload. With {a, b} remembered and {b, c} waiting
    // now, a has left; going from {a} to {a, b} merely redraws the rows if they differ.
    const QSet<QString> now = _holidaysQueuedKeys();
    bool left = false;
    for (const QString& key : std::as_const(_queuedKeys))
        left = left || !now.contains(key);
    // Stored before the callback runs, so that a further queue change does not report the same
    // departure again.
    _queuedKeys = now;
    // A holiday write was sent (or set aside): the calendar the service has now is the one to show.
    if (left && _onChanged) {
        _onChanged();
        // No rebuild here: the new rows are to come through setCalendar() once the reload has
        // brought them.
        return;
    }
    if (rows() != _shown) _rebuild();
}

QList<QJsonObject> HolidaysCard::rows() const {
    // The shop's own holidays are a list of the holidays' collection to the offline queue: its
    // queued creations are laid on them and its queued deletions taken out.
    QList<QJsonObject> calendar;
    QJsonArray own;
    for (const QJsonObject& row : _calendar) {
        // Only the shop's own rows go through the overlay; the general calendar is passed on
        // untouched.
        if (isTrue(row.value(QStringLiteral("custom"))))
            own.append(row);
        else
            calendar << row;
    }
    QList<QJsonObject> mine;
    for (const QJsonValue& v : Offline::instance().overlay(_holidaysPath, own).toArray()) {
        QJsonObject row = v.toObject();
        // Every row put into own carries "custom", so one without it can only have come from the
        // queue. It lacks the day count too, which is worked out here because the badge needs it.
        if (!row.contains(QStringLiteral("custom"))) {
            // A holiday that waits to be created: what the service would tell of it.
            row.insert(QStringLiteral("custom"), true);
            row.insert(QStringLiteral("daysUntil"), daysUntil(row.value(QStringLiteral("month")).toInt(),
                                                              row.value(QStringLiteral("day")).toInt()));
        }
        mine << row;
    }
    return holidayList(calendar, mine, {});
}

void HolidaysCard::_rebuild() {
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QList<QJsonObject> shown = rows();
    // Remembered as drawn, since the later checks compare rows() with this list to decide on a
    // rebuild.
    _shown = shown;
    if (shown.isEmpty()) col->addWidget(emptyLine(kestrova::tr("an_no_data")));
    const AnalyticsColors& c = analyticsColors();
    QPointer<HolidaysCard> self(this);
    for (const QJsonObject& row : shown) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("anHolidayRow"));
        // remove() finds the line again by this id, even after the card has been rebuilt.
        line->setProperty("holidayId", idOf(row.value(QStringLiteral("id"))));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 6, 0, 6);
        h->setSpacing(8);
        auto* left = new QVBoxLayout;
        left->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        auto* name =
            new ui::Label(sentText(row.value(QStringLiteral("name")), {}), _holidaysText(14, 500, c.ink));
        name->setObjectName(QStringLiteral("anHolidayName"));
        top->addWidget(name, 0);
        const bool custom = isTrue(row.value(QStringLiteral("custom")));
        if (custom) top->addWidget(badge(kestrova::tr("an_cal_yours"), c.accent), 0, Qt::AlignVCenter);
        if (isTrue(row.value(QStringLiteral("_queued"))))
            top->addWidget(badge(kestrova::tr("an_queued"), analyticsDeepColors().lowStock), 0,
                           Qt::AlignVCenter);
        top->addStretch(1);
        left->addLayout(top);
        const QString note = sentText(row.value(QStringLiteral("note")), {});
        if (!note.isEmpty()) left->addWidget(new ui::Label(note, _holidaysText(13, 400, c.grey)));
        h->addLayout(left, 1);
        const QJsonValue days = row.value(QStringLiteral("daysUntil"));
        QWidget* daysBadge = badge(kestrova::tr("an_cal_in") + QLatin1Char(' ') + sentText(days, {}) +
                                       QLatin1Char(' ') + kestrova::tr("an_days_short"),
                                   holidayColor(asNum(days)));
        daysBadge->setObjectName(QStringLiteral("anHolidayDays"));
        h->addWidget(daysBadge, 0, Qt::AlignVCenter);
        const QString id = idOf(row.value(QStringLiteral("id")));
        // The general calendar cannot be edited here, and a row without an id has no path to send
        // a deletion to.
        if (custom && !id.isEmpty()) {
            auto* del = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
            del->setObjectName(QStringLiteral("anHolidayDelete"));
            del->setColor(c.grey);
            // The row is captured by value because the loop variable is gone by the time of the
            // click.
            QObject::connect(del, &QAbstractButton::clicked, this, [self, row] {
                if (self) spawn(self->remove(row), QStringLiteral("analytics holiday delete"));
            });
            h->addWidget(del, 0, Qt::AlignVCenter);
        }
        col->addWidget(line);
    }
    auto* addButton = new ui::TextButton(kestrova::tr("an_cal_add"));
    // Each rebuild makes a new button, so add() has to go through this pointer to reach the
    // present one.
    _addButton = addButton;
    addButton->setObjectName(QStringLiteral("anHolidayAdd"));
    addButton->setGlyph(ui::icons::add);
    QObject::connect(addButton, &QAbstractButton::clicked, this, [self] {
        if (self) spawn(self->add(), QStringLiteral("analytics holiday add"));
    });
    auto* card = new AnCard(kestrova::tr("an_cal_title"), addButton, list);
    // The layout holds one card at a time: the old one is taken out before the new one goes in. On
    // the first build there is none to remove.
    if (_card) {
        layout()->removeWidget(_card);
        ui::discard(_card);
    }
    _card = card;
    layout()->addWidget(card);
}

QCoro::Task<> HolidaysCard::add() {
    ui::Guard guard(this);
    // The body is shared between the Save handler, which fills it, and this coroutine, which reads
    // it after the dialog has closed.
    auto body = std::make_shared<QJsonObject>();
    auto shown = ui::showDialog(this, [body]() -> QWidget* {
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("anHolidayCancel"));
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName(QStringLiteral("anHolidaySave"));
        auto* content = new HolidayDialog(save);
        auto* d = new ui::AlertDialog(kestrova::tr("an_cal_add"), content, {cancel, save});
        d->setObjectName(QStringLiteral("anHolidayDialog"));
        QObject::connect(cancel, &QAbstractButton::clicked, d, [d] {
            if (ui::Route* r = ui::Route::of(d)) r->close();
        });
        QObject::connect(save, &QAbstractButton::clicked, d, [d, content, body] {
            // Checked again on the click, so the body is never taken from invalid fields even if
            // the button's state were out of step.
            if (!content->valid()) return;
            *body = content->body();
            if (ui::Route* r = ui::Route::of(d)) r->close(true);
        });
        return d;
    });
    const QVariant answer = co_await std::move(shown);
    // The card may have been destroyed while the dialog was open, so the guard is tested before
    // any member is used. Closing without Save leaves the body empty, which ends the call as well.
    if (!guard || !answer.isValid() || body->isEmpty()) co_return;
    // The add button waits for the write; a second holiday is another press after it.
    ui::Hold hold(_addButton);
    auto sending = Writes::instance().send(WriteIntent::post(_holidaysPath, *body));
    const WriteOutcome out = co_await std::move(sending);
    if (!guard) co_return;
    // The hold ends before _sent(), which may rebuild the card and replace the button being held.
    hold.end();
    _sent(out);
}

// The row is taken by value because a coroutine keeps its own copy of such a parameter. A
// reference could dangle once a rebuild has removed the button whose handler passed it.
QCoro::Task<> HolidaysCard::remove(QJsonObject row) {
    ui::Guard guard(this);
    const QString id = idOf(row.value(QStringLiteral("id")));
    if (id.isEmpty()) co_return;
    // Stays null when no line on the card has this id; the deletion is sent all the same.
    QWidget* trigger = nullptr;
    if (_card)
        for (QWidget* line : _card->findChildren<QWidget*>(QStringLiteral("anHolidayRow")))
            if (line->property("holidayId").toString() == id)
                trigger = line->findChild<QWidget*>(QStringLiteral("anHolidayDelete"));
    ui::Hold hold(trigger);
    // A "local-" id of a holiday created since goes to the service's id; one still waiting to be
    // created waits behind its creation.
    auto sending =
        Writes::instance().send(WriteIntent::remove(_holidaysPath + QLatin1Char('/') + pathSegment(id)));
    const WriteOutcome out = co_await std::move(sending);
    if (!guard) co_return;
    hold.end();
    _sent(out);
}

void HolidaysCard::_sent(const WriteOutcome& out) {
    if (out.done()) {
        // The list is not touched here, as the reload brings the new rows.
        if (_onChanged) _onChanged(); // the service's calendar holds the change
    } else if (out.queued()) {
        // The new write has to be among the remembered keys, or its leaving the queue would go
        // unnoticed. If the queue's own signal has already redrawn the card, the rows are equal
        // and the second rebuild is skipped.
        _queuedKeys = _holidaysQueuedKeys();
        if (rows() != _shown) _rebuild(); // the queue shows the change until it is sent
        toast(this, out.text());
    } else {
        toast(this, out.text(), true);
    }
}

// ---- the dialog ----

HolidayDialog::HolidayDialog(ui::Button* save, QWidget* parent) : QWidget(parent), _save(save) {
    setObjectName(QStringLiteral("anHolidayForm"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    _name = new ui::TextField(kestrova::tr("an_cal_name"));
    _name->setObjectName(QStringLiteral("anHolidayNameField"));
    col->addWidget(_name);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    _day = new ui::TextField(kestrova::tr("an_cal_day"));
    _day->setObjectName(QStringLiteral("anHolidayDay"));
    _month = new ui::TextField(kestrova::tr("an_cal_month"));
    _month->setObjectName(QStringLiteral("anHolidayMonth"));
    for (ui::TextField* f : {_day, _month}) {
        // The hint only affects on-screen keyboards. Letters can still be typed or pasted, which
        // is why the text is parsed strictly.
        if (f->lineEdit()) f->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        row->addWidget(f, 1);
    }
    col->addLayout(row);
    _note = new ui::TextField(kestrova::tr("an_cal_note"));
    _note->setObjectName(QStringLiteral("anHolidayNote"));
    col->addWidget(_note);
    // The note is left out because valid() does not depend on it.
    for (ui::TextField* f : {_name, _day, _month})
        connect(f, &ui::TextField::textChanged, this, [this] { _sync(); });
    ui::focusWhenShown(_name);
    // The fields start empty, so this first call disables Save.
    _sync();
}

// holidayWhole() lets signs and zero through, so the range is checked here: "+7" gives 7, while
// "0", "-1" and "13" give none.
std::optional<int> HolidayDialog::month() const {
    const std::optional<int> m = holidayWhole(_month->text());
    return m && *m >= 1 && *m <= 12 ? m : std::nullopt;
}

// "31" is accepted whatever the month field holds, and "32" gives none.
std::optional<int> HolidayDialog::day() const {
    const std::optional<int> d = holidayWhole(_day->text());
    return d && *d >= 1 && *d <= 31 ? d : std::nullopt;
}

bool HolidayDialog::valid() const {
    return !_name->text().trimmed().isEmpty() && day() && month();
}

// Meant to be called once valid() is true; otherwise a missing day or month would be written as 0.
// The texts are trimmed here as in valid(), and a note of only spaces is left out.
QJsonObject HolidayDialog::body() const {
    QJsonObject b{{QStringLiteral("name"), _name->text().trimmed()},
                  {QStringLiteral("month"), month().value_or(0)},
                  {QStringLiteral("day"), day().value_or(0)}};
    const QString note = _note->text().trimmed();
    if (!note.isEmpty()) b.insert(QStringLiteral("note"), note);
    return b;
}

void HolidayDialog::_sync() {
    // A form made without a Save button still works, as there is then nothing to enable.
    if (_save) _save->setEnabled(valid());
}

} // namespace kestrova
