// The events of the card's data tab: the stored events with their edit and delete buttons, and the
// writes behind them. A write kept in the offline queue is laid over the card's copy of the
// customer at once (a new event under the placeholder id the queue gave it, marked "queued"); the
// next load of the customer replaces that copy.
#include "customers/card/CustomerScreen.h"

#include "core/Async.h"
#include "core/CustomerTheme.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "customers/CustomerEvent.h"
#include "customers/CustomerWrites.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QJsonArray>

namespace kestrova {

namespace {

QString _eventText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : jsonValueText(v);
}

// The day and month of an event's date text ("2024-03-08" gives "08.03"); empty when the text is
// shorter than ten characters.
QString _eventDayMonth(const QString& date) {
    if (date.size() < 10) return {};
    return date.mid(8, 2) + QLatin1Char('.') + date.mid(5, 2);
}

} // namespace

QList<QWidget*> CustomerScreen::_eventControls() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : _eventButtons)
        if (w) out << w;
    return out;
}

QWidget* CustomerScreen::_eventsSection(const QJsonObject& customer) {
    _eventButtons.clear();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("customerCardEvents"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(0);
    auto* head = new QWidget;
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->addWidget(new ui::Label(kestrova::tr("events"), theme().text.titleSmall.withWeight(700)), 1);
    auto* add = new ui::TextButton(kestrova::tr("add"));
    add->setObjectName(QStringLiteral("customerCardAddEvent"));
    add->setGlyph(ui::icons::add);
    connect(add, &QAbstractButton::clicked, this,
            [this, add] { spawn(_event(std::nullopt, add), QStringLiteral("customer event")); });
    hh->addWidget(add);
    _eventButtons << add;
    col->addWidget(head);

    const QJsonArray events = customer.value(QStringLiteral("events")).toArray();
    bool any = false;
    for (const QJsonValue& v : events) {
        if (!v.isObject()) continue;
        any = true;
        const QJsonObject event = v.toObject();
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("customerCardEvent"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 6, 0, 6);
        h->setSpacing(12);
        h->addWidget(new ui::Icon(ui::icons::event, 22, customerColors().eventIcon));
        auto* texts = new QWidget;
        auto* tv = new QVBoxLayout(texts);
        tv->setContentsMargins(0, 0, 0, 0);
        tv->setSpacing(2);
        auto* title = new ui::ElidedLabel(_eventText(event, "title"), theme().text.bodyMedium.withWeight(600));
        title->setObjectName(QStringLiteral("customerCardEventTitle"));
        tv->addWidget(title);
        QStringList under;
        under << _eventDayMonth(_eventText(event, "date"));
        if (event.value(QStringLiteral("_queued")) == QJsonValue(true)) under << kestrova::tr("queued");
        auto* sub = new ui::Label(under.join(QStringLiteral(" · ")),
                                  theme().text.bodySmall.withColor(theme().colors.textSecondary));
        sub->setObjectName(QStringLiteral("customerCardEventWhen"));
        tv->addWidget(sub);
        h->addWidget(texts, 1);
        auto* edit = new ui::IconButton(ui::icons::edit, kestrova::tr("cu_edit"));
        edit->setObjectName(QStringLiteral("customerCardEventEdit"));
        connect(edit, &QAbstractButton::clicked, this,
                [this, event, edit] { spawn(_event(event, edit), QStringLiteral("customer event")); });
        auto* remove = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        remove->setObjectName(QStringLiteral("customerCardEventDelete"));
        connect(remove, &QAbstractButton::clicked, this, [this, event, remove] {
            spawn(_deleteEvent(event, remove), QStringLiteral("customer event delete"));
        });
        h->addWidget(edit);
        h->addWidget(remove);
        _eventButtons << edit << remove;
        col->addWidget(row);
    }
    if (!any) {
        auto* hint = new ui::Label(kestrova::tr("cu_events_hint"),
                                   theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        hint->setObjectName(QStringLiteral("customerCardEventsHint"));
        hint->setWordWrap(true);
        col->addWidget(hint);
    }
    // A rebuild while an event is sent (a page of the history arrived) keeps them waiting.
    for (QWidget* w : _eventControls())
        w->setEnabled(_eventWrites == 0);
    return box;
}

bool CustomerScreen::_refuseWhileQueued(const QJsonObject& event) {
    if (event.value(QStringLiteral("_queued")) != QJsonValue(true)) return false;
    // Its addition or change waits in the offline queue: a second change would be sent after it,
    // over what the user sees as not yet sent. (A deletion may follow it in the queue.)
    toast(this, kestrova::tr("write_waiting"), true);
    return true;
}

QCoro::Task<> CustomerScreen::_event(std::optional<QJsonObject> event, QPointer<QWidget> trigger) {
    if (!_customer || _eventWrites > 0 || (event && _refuseWhileQueued(*event))) co_return;
    ui::Guard guard(this);
    std::optional<QString> title;
    std::optional<QDate> date;
    QString eventId;
    if (event) {
        title = _eventText(*event, "title");
        eventId = idText(event->value(QStringLiteral("id")));
        // The first ten characters hold the day, whatever follows them.
        const QDate day = QDate::fromString(_eventText(*event, "date").left(10), Qt::ISODate);
        if (day.isValid()) date = day;
    }
    auto asking = showEventDialog(this, title, date);
    const std::optional<CustomerEvent> chosen = co_await std::move(asking);
    if (!guard || !chosen || _eventWrites > 0) co_return;
    const QJsonObject body = eventBody(*chosen);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QPointer<QWidget> window = this->window();
    // The card stays while the event is sent, and the other events' buttons wait.
    ui::Hold hold(trigger ? trigger.data() : static_cast<QWidget*>(this), _eventControls());
    ++_eventWrites;
    // Once the service has it, the customer is read again by the event's notice.
    auto sending = saveCustomerEvent(_id, eventId, body);
    const WriteOutcome out = co_await std::move(sending);
    if (!guard || session.generation() != generation) {
        if (window && session.generation() == generation && !out.done())
            toast(window, out.accepted() ? kestrova::tr("queued") : out.text(), !out.accepted());
        co_return;
    }
    hold.end();
    --_eventWrites;
    if (!out.accepted() || !_customer) {
        if (!out.accepted()) toast(this, out.text(), true);
        _rebuild();
        co_return;
    }
    if (out.queued()) {
        QJsonArray events = _customer->value(QStringLiteral("events")).toArray();
        if (!event) {
            QJsonObject added = body;
            added.insert(QStringLiteral("id"), out.record.toObject().value(QStringLiteral("id")));
            added.insert(QStringLiteral("_queued"), true);
            events.append(added);
        } else {
            const QJsonValue id = event->value(QStringLiteral("id"));
            for (qsizetype i = 0; i < events.size(); ++i) {
                if (!events.at(i).isObject() || events.at(i).toObject().value(QStringLiteral("id")) != id) continue;
                QJsonObject changed = events.at(i).toObject();
                for (auto it = body.begin(); it != body.end(); ++it)
                    changed.insert(it.key(), it.value());
                changed.insert(QStringLiteral("_queued"), true);
                events.replace(i, changed);
                break;
            }
        }
        QJsonObject copy = *_customer;
        copy.insert(QStringLiteral("events"), events);
        _customer = copy;
        _rebuild();
        toast(this, kestrova::tr("queued"));
        co_return;
    }
    _rebuild();
    toast(this, kestrova::tr(event ? "cu_event_saved" : "cu_event_added"));
}

QCoro::Task<> CustomerScreen::_deleteEvent(QJsonObject event, QPointer<QWidget> trigger) {
    if (!_customer || _eventWrites > 0) co_return;
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QPointer<QWidget> window = this->window();
    const QJsonValue id = event.value(QStringLiteral("id"));
    // One deletion however often it is pressed: the card holds and the buttons wait.
    ui::Hold hold(trigger ? trigger.data() : static_cast<QWidget*>(this), _eventControls());
    ++_eventWrites;
    auto sending = deleteCustomerEvent(_id, idText(id));
    const WriteOutcome out = co_await std::move(sending);
    if (!guard || session.generation() != generation) {
        if (window && session.generation() == generation && !out.accepted()) toast(window, out.text(), true);
        co_return;
    }
    hold.end();
    --_eventWrites;
    if (!out.accepted() || !_customer) {
        if (!out.accepted()) toast(this, out.text(), true);
        _rebuild();
        co_return;
    }
    if (out.queued()) {
        QJsonArray kept;
        for (const QJsonValue& v : _customer->value(QStringLiteral("events")).toArray())
            if (!(v.isObject() && v.toObject().value(QStringLiteral("id")) == id)) kept.append(v);
        QJsonObject copy = *_customer;
        copy.insert(QStringLiteral("events"), kept);
        _customer = copy;
    }
    // Taken by the service: the notice reads the customer again.
    _rebuild();
}

} // namespace kestrova
