#include "orders/detail/OrderDetailScreen.h"

// Before the payment sheet's header, which uses a QLineEdit it only declares.
#include <QLineEdit>

#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "orders/OrderRecord.h"
#include "orders/OrderWrites.h"
#include "orders/detail/OrderDetailModel.h"
#include "orders/edit/OrderEditScreen.h"
#include "shell/DetailPages.h"
#include "trade/payment/PaymentSheet.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonArray>

namespace kestrova {

namespace {

// One read of the detail's three, its failure kept rather than thrown, so that the three run side
// by side and each is awaited to its end.
struct OrderDetailRead {
    QJsonValue value;
    std::optional<ApiException> failure;
};

QCoro::Task<OrderDetailRead> _orderDetailRead(QString path) {
    OrderDetailRead out;
    try {
        auto request = Api::instance().get(path);
        out.value = co_await std::move(request);
    } catch (const ApiException& e) {
        out.failure = e;
    }
    co_return out;
}

QString _orderDetailFailureText(const ApiException& e) {
    return e.status() != 0 ? e.message() : kestrova::tr("orders_need_network");
}

} // namespace

OrderDetailScreen::OrderDetailScreen(QString orderId, QWidget* parent)
    : ui::View(parent), _orderId(std::move(orderId)) {
    setObjectName(QStringLiteral("orderDetail"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The layout follows its own width (a pane) and the window's (a desktop).
    _ownWidth = new ui::Breakpoints(this, {paneBelow}, ui::Basis::Own);
    _windowWidth = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    connect(_ownWidth, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    connect(_windowWidth, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    _rebuild();
    spawn(_load(), QStringLiteral("order detail"));
    // A change made elsewhere (the editor, or this screen's own change once it is gone) shows here;
    // a change of this screen's own reloads by itself when it ends.
    connect(&OrderNotices::instance(), &OrderNotices::orderChanged, this, [this](const QString& id) {
        if (id == _orderId && !_busy) spawn(_load(), QStringLiteral("order detail"));
    });
    // A card of this order moved on the board shows here at once; the service's answer follows by
    // the notice above.
    connect(&OrderNotices::instance(), &OrderNotices::orderMoved, this,
            [this](const QString& id, const QString& status) {
                if (id != _orderId || _busy || !_order) return;
                if (_order->value(QStringLiteral("status")).toString() == status) return;
                _order->insert(QStringLiteral("status"), status);
                _dataChanged = true;
                scheduleRefresh();
            });
}

QCoro::Task<> OrderDetailScreen::_load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QString path = QStringLiteral("/orders/") + pathSegment(_orderId);
    // Started together, so the three requests run side by side.
    auto orderRead = _orderDetailRead(path);
    auto eventsRead = _orderDetailRead(path + QStringLiteral("/events"));
    auto couriersRead = _orderDetailRead(QStringLiteral("/couriers"));
    OrderDetailRead order = co_await std::move(orderRead);
    OrderDetailRead events = co_await std::move(eventsRead);
    const OrderDetailRead couriers = co_await std::move(couriersRead);
    if (!guard || session.generation() != generation) co_return;
    ++_loads;
    // An answer that is not an order (or not a history) is no answer.
    if (!order.failure && !order.value.isObject())
        order.failure = ApiException(0, QStringLiteral("The answer is not an order"));
    if (!events.failure && !Offline::rowsOf(events.value))
        events.failure = ApiException(0, QStringLiteral("The answer is not an order history"));
    if (order.failure) {
        // The order already shown stays, with the changes still waiting in the queue laid over
        // it; the text shows only while there is none.
        if (_order) _order = Offline::instance().overlay(path, *_order).toObject();
        _error = _orderDetailFailureText(*order.failure);
        _dataChanged = true;
        scheduleRefresh();
        co_return;
    }
    // An order the cache holds (or one still waiting to be sent) opens without its history,
    // which the cache rarely has: the history shown so far stays.
    _order = order.value.toObject();
    if (!events.failure) {
        _events.clear();
        // Held in a local: a loop over the dereferenced temporary would read a freed array.
        const QJsonArray rows = *Offline::rowsOf(events.value);
        for (const QJsonValue& v : rows)
            if (v.isObject()) _events.append(v.toObject());
    }
    _couriers.clear();
    if (!couriers.failure)
        if (const std::optional<QJsonArray> rows = Offline::rowsOf(couriers.value))
            for (const QJsonValue& v : *rows)
                if (v.isObject() && v.toObject().value(QStringLiteral("isActive")) != QJsonValue(false))
                    _couriers.append(v.toObject());
    if (events.failure)
        _error = _orderDetailFailureText(*events.failure);
    else
        _error.reset();
    _dataChanged = true;
    scheduleRefresh();
}

QCoro::Task<bool> OrderDetailScreen::_patch(QJsonObject body, std::optional<QString> okText,
                                            QPointer<QWidget> trigger) {
    if (_busy) co_return false;
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QPointer<QWidget> window = this->window();
    QList<QWidget*> controls;
    for (const QPointer<QWidget>& w : std::as_const(_actions))
        if (w) controls << w;
    if (!trigger) trigger = controls.isEmpty() ? static_cast<QWidget*>(this) : controls.first();
    // The page stays while the change is sent: nothing dismisses it and no second change starts.
    ui::Hold hold(trigger, controls);
    _busy = true;
    refresh();
    auto sending = changeOrder(_orderId, body);
    const WriteOutcome out = co_await std::move(sending);
    if (!guard || session.generation() != generation) {
        // Closed meanwhile (another order opened in the pane): the screens still shown heard of
        // the change; the user still hears how it ended.
        if (window && session.generation() == generation) {
            if (!out.accepted())
                toast(window, out.text(), true);
            else if (out.queued() || okText)
                toast(window, out.queued() ? out.text() : *okText);
        }
        co_return out.accepted();
    }
    if (!out.accepted()) {
        // Nothing changed on the screen; a second press sends the same change under the same key.
        hold.end();
        _busy = false;
        refresh();
        toast(this, out.text(), true);
        co_return false;
    }
    // A queued change shows as queued: the reload lays it over the cached order.
    auto reloading = _load();
    co_await std::move(reloading);
    if (!guard) {
        if (window && (out.queued() || okText)) toast(window, out.queued() ? out.text() : *okText);
        co_return true;
    }
    hold.end();
    _busy = false;
    refresh();
    if (out.queued())
        toast(this, out.text());
    else if (okText)
        toast(this, *okText);
    co_return true;
}

bool OrderDetailScreen::_refuseWhileWaiting() {
    if (!_order || !orderChangeWaits(*_order)) return false;
    toast(this, kestrova::tr("write_waiting"), true);
    return true;
}

QCoro::Task<> OrderDetailScreen::_openMenu(QPointer<QWidget> anchor) {
    if (!_order || _busy || !anchor) co_return;
    ui::Guard guard(this);
    const QString status = _order->value(QStringLiteral("status")).toString();
    const QJsonObject order = *_order;
    QList<ui::MenuEntry> entries;
    auto add = [&entries](const char* value, const char* key, QColor color = {}) {
        ui::MenuEntry e;
        e.value = QString::fromLatin1(value);
        e.text = kestrova::tr(key);
        if (color.isValid())
            e.view = [text = e.text, color] {
                auto* label = new ui::ElidedLabel(text, theme().text.labelLarge.withColor(color));
                return label;
            };
        entries << e;
    };
    const bool active = orderActive(status);
    if (active) add("edit", "edit_order");
    if (status == u"pending") add("confirm", "confirm_order");
    if (status == u"confirmed") add("deliver", "send_to_delivery");
    if (active) add("cancel", "cancel_order", orderColors().cancelEntry);
    if (status == u"cancelled") add("restore", "restore_order");
    if (entries.isEmpty()) co_return;
    constexpr int width = 240;
    auto showing = ui::showMenu(anchor, ui::menuPositionBelow(anchor, width), width, entries);
    const QString chosen = (co_await std::move(showing)).toString();
    if (!guard || _busy) co_return;
    if ((chosen == u"confirm" || chosen == u"deliver") && _refuseWhileWaiting()) co_return;
    if (chosen == u"confirm") {
        auto p = _patch(QJsonObject{{QStringLiteral("status"), QStringLiteral("confirmed")}},
                        kestrova::tr("order_updated"), anchor);
        co_await std::move(p);
    } else if (chosen == u"deliver") {
        auto p = _patch(QJsonObject{{QStringLiteral("status"), QStringLiteral("in_delivery")}},
                        kestrova::tr("order_updated"), anchor);
        co_await std::move(p);
    } else if (chosen == u"cancel") {
        auto c = _cancel(anchor);
        co_await std::move(c);
    } else if (chosen == u"restore") {
        auto r = _restore(anchor);
        co_await std::move(r);
    } else if (chosen == u"edit") {
        auto e = _edit(order);
        co_await std::move(e);
    }
}

QCoro::Task<> OrderDetailScreen::_complete(QPointer<QWidget> trigger) {
    if (!_order || _busy || _refuseWhileWaiting()) co_return;
    ui::Guard guard(this);
    // The amount is the one shown when the user pressed the button.
    const double due = orderDetailDue(*_order);
    QJsonObject body{{QStringLiteral("status"), QStringLiteral("delivered")}};
    if (due > 0) {
        auto paying = showPaymentSheet(this, due);
        const std::optional<QJsonArray> entries = co_await std::move(paying);
        if (!guard || !entries) co_return;
        if (!entries->isEmpty()) body.insert(QStringLiteral("payments"), *entries);
    }
    auto p = _patch(body, kestrova::tr("order_done"), trigger);
    co_await std::move(p);
}

QCoro::Task<std::optional<QString>> OrderDetailScreen::_askNote(QString title, QString label,
                                                                 QString confirmLabel) {
    auto asking = ui::showDialog(this, [title, label, confirmLabel]() -> QWidget* {
        auto* field = new ui::TextField(label);
        field->setObjectName(QStringLiteral("orderNoteField"));
        field->setMultiLine(1, 2);
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("orderNoteCancel"));
        auto* confirm = new ui::FilledButton(confirmLabel);
        confirm->setObjectName(QStringLiteral("orderNoteConfirm"));
        confirm->setColor(orderColors().cancelConfirm);
        auto* dialog = new ui::AlertDialog(title, field, {cancel, confirm});
        QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close();
        });
        QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, field] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close(field->text().trimmed());
        });
        return dialog;
    });
    const QVariant result = co_await std::move(asking);
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toString();
}

QCoro::Task<> OrderDetailScreen::_cancel(QPointer<QWidget> trigger) {
    if (_busy || _refuseWhileWaiting()) co_return;
    ui::Guard guard(this);
    auto asking =
        _askNote(kestrova::tr("cancel_order"), kestrova::tr("cancel_reason"), kestrova::tr("cancel_order"));
    const std::optional<QString> note = co_await std::move(asking);
    if (!guard || !note) co_return;
    QJsonObject body{{QStringLiteral("status"), QStringLiteral("cancelled")}};
    if (!note->isEmpty()) body.insert(QStringLiteral("eventNote"), *note);
    auto p = _patch(body, kestrova::tr("order_cancelled"), trigger);
    co_await std::move(p);
}

QCoro::Task<> OrderDetailScreen::_restore(QPointer<QWidget> trigger) {
    if (_busy || _refuseWhileWaiting()) co_return;
    ui::Guard guard(this);
    auto asking = ui::showConfirm(this, QString(), kestrova::tr("restore_order_q"), kestrova::tr("cancel"),
                                  kestrova::tr("restore_order"));
    const bool yes = co_await std::move(asking);
    if (!guard || !yes) co_return;
    auto p = _patch(QJsonObject{{QStringLiteral("status"), QStringLiteral("pending")}},
                    kestrova::tr("order_restored"), trigger);
    co_await std::move(p);
}

QCoro::Task<> OrderDetailScreen::_edit(QJsonObject order) {
    ui::Guard guard(this);
    // From a pane the form covers the whole tab: it goes on the stack that holds the pane's own.
    ui::Navigator* nav = ui::Navigator::of(this);
    if (_builtPane && ui::isPc(this))
        if (ui::Navigator* outer = ui::Navigator::enclosing(this)) nav = outer;
    if (!nav) co_return;
    // A save reloads this screen by its notice, also when the form outlives it.
    auto pushed = nav->push(new ui::AppRoute([order] { return new OrderEditScreen(order); }));
    co_await std::move(pushed);
}

void OrderDetailScreen::_chooseCourier(const QString& id, QPointer<QWidget> trigger) {
    if (_busy || !_order) return;
    const QString current = idText(_order->value(QStringLiteral("courierRef")).toObject().value(QStringLiteral("id")));
    if (id == current) return;
    spawn(
        [](OrderDetailScreen* self, QString id, QPointer<QWidget> trigger) -> QCoro::Task<> {
            auto p = self->_patch(
                QJsonObject{{QStringLiteral("courierId"), id.isEmpty() ? QJsonValue() : QJsonValue(id)}},
                std::nullopt, trigger);
            co_await std::move(p);
        }(this, id, trigger),
        QStringLiteral("order courier"));
}

void OrderDetailScreen::_setCollects(bool on, QPointer<QWidget> trigger) {
    if (_busy || !_order) return;
    spawn(
        [](OrderDetailScreen* self, bool on, QPointer<QWidget> trigger) -> QCoro::Task<> {
            auto p = self->_patch(QJsonObject{{QStringLiteral("courierCollectsPayment"), on}}, std::nullopt,
                                  trigger);
            co_await std::move(p);
        }(this, on, trigger),
        QStringLiteral("order courier collects"));
}

namespace {

// A notification about an order opens this page through the shell.
const DetailPage _orderDetailPage("order", "order", [](const QString& id) { return new OrderDetailScreen(id); });

} // namespace

} // namespace kestrova
