/*
 * Lists the couriers and runs the dialog that creates, edits or deletes one, copies the courier's
 * link or asks for a new link. _edit fills a set of shared texts from the row, the dialog's fields
 * keep them up to date, and the save builds its write from them. Save, delete and new link are
 * sent from inside the dialog, while copy closes it with an answer and _edit then does the
 * copying.
 */
#include "catalog/settings/Couriers.h"

#include "catalog/settings/Categories.h"
#include "core/Async.h"
#include "core/Config.h"
#include "core/Ids.h"
#include "core/Platform.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollArea>
#include <QVariantMap>

#include <memory>

namespace kestrova {

namespace {

// Shared by the field's limit, the counter and validCourierPin, so the three cannot disagree.
constexpr int _pinLength = 4;

QString _courierId(const QJsonObject& row) { return idText(row.value(QStringLiteral("id"))); }

// The texts of the dialog's three fields as typed.
struct CourierTexts {
    // The pin starts empty for an existing courier too: _edit fills in only the name and the
    // phone.
    QString name, phone, pin;
};

// The courier dialog of the courier `id` (empty: a new one). "copy" answers "copy"; "delete",
// "new link" and "save" send their write while the dialog holds and answer once it is taken;
// "cancel" and a dismissal answer nothing. `renewWaiting`: a new link asked for offline still
// waits in the queue, and is not asked for twice.
QWidget* _dialog(std::shared_ptr<CourierTexts> texts, const QString& title, const QString& id,
                 bool renewWaiting) {
    const bool existing = !id.isEmpty();
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* name = new ui::TextField(kestrova::tr("name"));
    name->setObjectName("courierName");
    name->setText(texts->name);
    auto* phone = new ui::TextField(kestrova::tr("phone"));
    phone->setObjectName("courierPhone");
    phone->setText(texts->phone);
    phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto* pin = new ui::TextField(kestrova::tr("courier_pin"));
    pin->setObjectName("courierPin");
    pin->lineEdit()->setMaxLength(_pinLength);
    // The hint only suggests an on-screen keyboard. Letters can still be typed or pasted, so the
    // digits are checked when saving.
    pin->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* pinLine = new QWidget;
    auto* pinRow = new QHBoxLayout(pinLine);
    pinRow->setContentsMargins(12, 0, 12, 0);
    if (existing) {
        auto* keep = new ui::Label(kestrova::tr("courier_pin_keep"), theme().text.bodySmall);
        keep->setObjectName("courierPinKeep");
        keep->setColor(theme().colors.textSecondary);
        pinRow->addWidget(keep, 1);
    } else {
        // Stands in for the note an existing courier gets, so the counter stays at the right edge.
        pinRow->addStretch(1);
    }
    auto* counter = new ui::Label(QStringLiteral("0/%1").arg(_pinLength), theme().text.bodySmall);
    counter->setObjectName("courierPinCounter");
    counter->setColor(theme().colors.textSecondary);
    pinRow->addWidget(counter, 0, Qt::AlignTop);

    // Each handler holds its own share of the texts, so they stay valid for as long as a field or
    // a write can still use them. The fields were filled before connecting, from the same texts.
    QObject::connect(name, &ui::TextField::textChanged, name, [texts](const QString& t) { texts->name = t; });
    QObject::connect(phone, &ui::TextField::textChanged, phone, [texts](const QString& t) { texts->phone = t; });
    QObject::connect(pin, &ui::TextField::textChanged, pin, [texts, counter](const QString& t) {
        texts->pin = t;
        counter->setText(QStringLiteral("%1/%2").arg(t.size()).arg(_pinLength));
    });
    col->addWidget(name);
    col->addSpacing(12);
    col->addWidget(phone);
    col->addSpacing(12);
    col->addWidget(pin);
    col->addWidget(pinLine);

    // Collects the buttons that only close the dialog with an answer. Those that send a write are
    // wired through sendFromDialog further down.
    QList<std::pair<ui::Button*, QString>> answers;
    ui::TextButton* renew = nullptr;
    if (existing) {
        col->addSpacing(8);
        auto* links = new QWidget;
        auto* row = new QHBoxLayout(links);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* copy = new ui::TextButton(kestrova::tr("copy_link"));
        copy->setObjectName("courierCopyLink");
        copy->setGlyph(ui::icons::contentCopy);
        renew = new ui::TextButton(kestrova::tr("new_link"));
        renew->setObjectName("courierNewLink");
        row->addWidget(copy);
        row->addWidget(renew);
        row->addStretch(1);
        col->addWidget(links);
        answers.append({copy, QStringLiteral("copy")});
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName("courierDialogBody");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The body asks for its full height up to 360 pixels: content of 280 gets 280, content of 500
    // gets 360 and scrolls.
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 360));
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which switches the content's background filling on. With both
    // fills off the dialog's own surface shows through.
    content->setAutoFillBackground(false);
    ui::focusWhenShown(name);

    QList<QWidget*> actions;
    ui::TextButton* del = nullptr;
    if (existing) {
        del = new ui::TextButton(kestrova::tr("delete"));
        del->setObjectName("courierDelete");
        del->setColor(theme().colors.error);
        actions << del;
    }
    auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
    cancel->setObjectName("courierCancel");
    auto* save = new ui::FilledButton(kestrova::tr("save"));
    save->setObjectName("courierSave");
    actions << cancel << save;
    answers.append({cancel, QString()});
    auto* d = new ui::AlertDialog(title, scroll, actions);
    d->setObjectName("courierDialog");
    for (const auto& [b, a] : answers) {
        const QString answer = a;
        QObject::connect(b, &QAbstractButton::clicked, d, [d, answer] {
            // An empty answer closes with an invalid variant, so _edit finds nothing to act on
            // after a cancel.
            if (ui::Route* r = ui::Route::of(d)) r->close(answer.isEmpty() ? QVariant() : QVariant(answer));
        });
    }
    // Used only for an existing courier; a new one has an empty id and is posted to /couriers
    // instead.
    const QString path = QStringLiteral("/couriers/") + pathSegment(id);
    const QString kind = QStringLiteral("couriers");
    if (existing) {
        sendFromDialog(
            del,
            [path] {
                return DialogWrite{WriteIntent::remove(path), {}};
            },
            kind, QStringLiteral("delete"));
        sendFromDialog(
            renew,
            [path, renewWaiting]() -> DialogWrite {
                // Gives a text and no write while an earlier request for a link is still queued,
                // so a second one is not added.
                if (renewWaiting) return {{}, kestrova::tr(QStringLiteral("write_waiting"))};
                return {WriteIntent::post(path + QStringLiteral("/regenerate-token"), QJsonObject()), {}};
            },
            kind, QStringLiteral("link"));
    }
    // The function reads the shared texts when it is called, not when the dialog is built, so it
    // sees what was typed last.
    sendFromDialog(
        save,
        [texts, existing, path]() -> DialogWrite {
            const QString name = texts->name.trimmed();
            const QString phone = texts->phone.trimmed();
            const QString pin = texts->pin.trimmed();
            // An empty name, or one of spaces only, gives neither a write nor a message.
            if (name.isEmpty()) return {};
            // A new courier must have a valid pin, while an existing one may leave it empty, and
            // the pin is then left out of the change. So an empty pin passes for an existing
            // courier, but "12" is refused for both.
            if ((!existing || !pin.isEmpty()) && !validCourierPin(pin))
                return {{}, kestrova::tr("courier_pin_need")};
            QJsonObject body;
            body.insert("name", name);
            if (!phone.isEmpty()) body.insert("phone", phone);
            if (!pin.isEmpty()) body.insert("pin", pin);
            if (existing) return {WriteIntent::patch(path, body), {}};
            return {WriteIntent::post(QStringLiteral("/couriers"), body, Expect::Record), {}};
        },
        kind, QStringLiteral("save"));
    return d;
}

// Puts the text on the system clipboard through the host's share plug-in, whose text share is a
// copy on the desktop. False when the plug-in could not do it.
QCoro::Task<bool> _copy(QString text) {
    try {
        QVariantMap args;
        args.insert(QStringLiteral("text"), text);
        auto call = platform::channel(engine::channels::share)->invokeMethod(QStringLiteral("shareText"), args);
        const QVariant ok = co_await std::move(call);
        // An answer that does not convert to true counts as not copied, and so does an invalid
        // one.
        co_return ok.toBool();
    } catch (const engine::ChannelError&) {
        co_return false;
    }
}

} // namespace

// The link is built from the courier's token and not from the id: the token abc gives the web
// app's base address followed by /courier/abc.
QString courierLink(const QJsonObject& courier) {
    return config::webAppBaseUrl() + QStringLiteral("/courier/") + idText(courier.value(QStringLiteral("token")));
}

// Accepts exactly four of the characters 0 to 9: "0123" passes, "123" and "12a4" do not. The
// comparison is with those ten characters only, so digits of other scripts are refused too.
bool validCourierPin(const QString& pin) {
    if (pin.size() != _pinLength) return false;
    for (const QChar ch : pin)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

CouriersTab::CouriersTab(QWidget* parent)
    : CatalogListTab(QStringLiteral("/couriers"), QStringLiteral("no_couriers"), QStringLiteral("courier"), parent) {
    setObjectName("couriersTab");
    // Called from this body, when the base part is complete, so any virtual call it makes reaches
    // this class.
    _start();
}

ui::ListTile* CouriersTab::_tile(const QJsonObject& courier) {
    const QJsonValue phone = courier.value(QStringLiteral("phone"));
    auto* tile = catalogRow(courier, courier.value(QStringLiteral("name")).toString(),
                            phone.isString() ? phone.toString() : QString(),
                            QStringLiteral("courierRow_") + _courierId(courier));
    tile->setLeadingIcon(ui::icons::localShipping, theme().colors.accent);
    return tile;
}

// The row is taken by value, because the coroutine goes on using it after the dialog closes, when
// the list may have been reloaded.
QCoro::Task<> CouriersTab::_edit(std::optional<QJsonObject> row) {
    ui::Guard guard(this);
    auto texts = std::make_shared<CourierTexts>();
    if (row) {
        texts->name = row->value(QStringLiteral("name")).toString();
        const QJsonValue phone = row->value(QStringLiteral("phone"));
        texts->phone = phone.isString() ? phone.toString() : QString();
    }
    const QString title = row ? row->value(QStringLiteral("name")).toString() : kestrova::tr("new_courier");
    const QString id = row ? _courierId(*row) : QString();
    // True when the row's list of queued actions names the token request. Without that list the
    // array is empty and the answer is false.
    const bool renewWaiting =
        row &&
        row->value(QStringLiteral("_queuedActions")).toArray().contains(QStringLiteral("regenerate-token"));
    auto dialog = ui::showDialog(this, [texts, title, id, renewWaiting]() -> QWidget* {
        return _dialog(texts, title, id, renewWaiting);
    });
    const QVariant answered = co_await std::move(dialog);
    // Only "copy" leaves work to do here, as the other actions sent their writes from the dialog.
    // The copy button exists only for an existing courier, so `row` holds a value below.
    if (!guard || answered.toString() != QStringLiteral("copy")) co_return;
    auto copy = _copy(courierLink(*row));
    const bool copied = co_await std::move(copy);
    // Tested again because the tab may have closed during the clipboard call as well.
    if (!guard) co_return;
    if (copied)
        toast(this, kestrova::tr("link_copied"));
    else
        toast(this, kestrova::tr("link_copy_failed"), true);
}

} // namespace kestrova
