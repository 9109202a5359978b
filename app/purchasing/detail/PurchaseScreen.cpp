#include "purchasing/detail/PurchaseScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "purchasing/PurchaseWrites.h"
#include "purchasing/detail/PurchaseDocument.h"
#include "purchasing/detail/ReceiveDialog.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QBoxLayout>
#include <QDir>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantMap>

namespace kestrova {

namespace {

// The spreadsheet written where only this user may read it, in one step: a reader never sees half
// a file, and a file of that name (or a link in its place) is replaced, not written through.
std::optional<QString> _writeExport(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return file.errorString();
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return file.errorString();
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

} // namespace

PurchaseScreen::PurchaseScreen(QString id, QWidget* parent) : ui::View(parent), _id(std::move(id)) {
    setObjectName(QStringLiteral("purchaseScreen"));
    _generation = Session::instance().generation();
    _org = Session::instance().orgId();
    _build();
    refresh();
    // The currencies' decimals arrive with their records: the head and lines are written again.
    poFollowCurrencies(this, [this] {
        ++_version;
        scheduleRefresh();
    });
    // What waited in the queue for this order has been sent (or set aside): the order is the
    // service's again.
    connect(&Offline::instance(), &Notifier::changed, this, [this] {
        if (_order && poShowsQueued(*_order) && !poStillQueued(*_order))
            spawn(_load(), QStringLiteral("purchase order after the replay"));
    });
    spawn(_load(), QStringLiteral("purchase order"));
}

QString PurchaseScreen::_path(const QString& suffix) const {
    return QStringLiteral("/purchase-orders/") + pathSegment(_id) + suffix;
}

bool PurchaseScreen::_sameSession() const {
    const Session& s = Session::instance();
    return s.generation() == _generation && s.orgId() == _org;
}

QCoro::Task<> PurchaseScreen::_load() {
    ui::Guard guard(this);
    const int load = ++_loads;
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(_path());
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (!guard || !_sameSession() || load != _loads) co_return;
    // An answer that is not an order is no order: the one shown stays.
    if (!failure && !answer.isObject())
        failure = ApiException(0, QStringLiteral("The answer is not a purchase order"));
    if (failure) {
        // A failed reload leaves the order shown as it is, without a message.
        if (!_order) _error = _err(*failure);
    } else {
        _order = answer.toObject();
        ++_version;
        _error.reset();
    }
    scheduleRefresh();
}

bool PurchaseScreen::_refusedAsWaiting(PoAction action) {
    if (!_order || !poActionWaits(*_order, action)) return false;
    toast(this, kestrova::tr("write_waiting"), true);
    return true;
}

QWidget* PurchaseScreen::_button(PoAction action) const {
    const char* name = action == PoAction::receive  ? "docReceive"
                       : action == PoAction::cancel ? "docCancel"
                       : action == PoAction::remove ? "docDelete"
                                                    : "docUnpost";
    return _actions ? _actions->parentWidget()->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

QList<QWidget*> PurchaseScreen::_actionButtons() const {
    QList<QWidget*> out;
    if (_actions)
        for (QPushButton* b : _actions->parentWidget()->findChildren<QPushButton*>())
            out.append(b);
    return out;
}

QCoro::Task<> PurchaseScreen::_act(PoAction action, QJsonObject body) {
    if (_busy || _refusedAsWaiting(action)) co_return;
    ui::Guard guard(this);
    ui::Hold hold(_button(action), _actionButtons());
    _busy = true;
    auto sending = actOnPurchase(_id, action, body);
    const WriteOutcome out = co_await std::move(sending);
    // The till's sync and the lists' reload have run in the section.
    // Gone while held: only a shop switch or a sign-out closes the page, and drops the outcome.
    if (!guard || !_sameSession()) co_return;
    hold.end();
    if (!out.accepted()) {
        _busy = false;
        refresh();
        toast(this, out.text(), true);
        co_return;
    }
    _changed = true;
    if (out.queued()) toast(this, out.text());
    if (action == PoAction::remove) {
        _close(true);
        co_return;
    }
    // Answered: the order as it is now; queued: the order read again shows what waits for it.
    auto reloading = _load();
    co_await std::move(reloading);
    if (!guard) co_return;
    _busy = false;
    refresh();
}

QCoro::Task<bool> PurchaseScreen::_confirm(QString question) {
    auto asking = ui::showConfirm(this, question, QString(), kestrova::tr("cancel"), kestrova::tr("done"));
    const bool yes = co_await std::move(asking);
    co_return yes;
}

QCoro::Task<> PurchaseScreen::_receive() {
    if (_busy || !_order || _refusedAsWaiting(PoAction::receive)) co_return;
    ui::Guard guard(this);
    const QList<QJsonObject> lines = objectsOf(_order->value(QStringLiteral("items")));
    auto asking = ReceiveDialog::ask(this, lines);
    const std::optional<QJsonObject> body = co_await std::move(asking);
    if (!guard || !body) co_return;
    auto acting = _act(PoAction::receive, *body);
    co_await std::move(acting);
}

QCoro::Task<> PurchaseScreen::_cancelOrder() {
    if (_busy || _refusedAsWaiting(PoAction::cancel)) co_return;
    ui::Guard guard(this);
    auto asking = _confirm(kestrova::tr("cancel_po_q"));
    const bool yes = co_await std::move(asking);
    if (!guard || !yes) co_return;
    auto acting = _act(PoAction::cancel);
    co_await std::move(acting);
}

QCoro::Task<> PurchaseScreen::_deleteOrder() {
    if (_busy) co_return;
    ui::Guard guard(this);
    auto asking = _confirm(kestrova::tr("delete_po_q"));
    const bool yes = co_await std::move(asking);
    if (!guard || !yes) co_return;
    auto acting = _act(PoAction::remove);
    co_await std::move(acting);
}

QCoro::Task<> PurchaseScreen::_unpost() {
    if (_busy || _refusedAsWaiting(PoAction::unpost)) co_return;
    ui::Guard guard(this);
    auto asking = _confirm(kestrova::tr("unpost_q"));
    const bool yes = co_await std::move(asking);
    if (!guard || !yes) co_return;
    auto acting = _act(PoAction::unpost);
    co_await std::move(acting);
}

QCoro::Task<> PurchaseScreen::_export() {
    if (_exporting || !_order) co_return;
    ui::Guard guard(this);
    // The name is taken before the first await: the file is the order the user looked at.
    const QString name = exportFileName(_order->value(QStringLiteral("number")));
    _exporting = true;
    refresh();
    std::optional<QString> failure;
    try {
        auto downloading =
            Api::instance().download(_path(QStringLiteral("/export.xlsx")),
                                     {{QStringLiteral("lang"), Session::instance().language()}});
        const QByteArray bytes = co_await std::move(downloading);
        if (!guard || !_sameSession()) co_return;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".xlsx"));
        if (const std::optional<QString> problem = _writeExport(path, bytes)) {
            failure = kestrova::tr("po_export_failed") + QStringLiteral(": ") + *problem;
        } else {
            _exportedPath = path;
            QVariantMap args{{QStringLiteral("paths"), QVariantList{path}}};
            auto sharing =
                platform::channel(engine::channels::share)->invokeMethod(QStringLiteral("shareFiles"), args);
            co_await std::move(sharing);
        }
    } catch (const ApiException& e) {
        failure = _err(e);
    } catch (const engine::ChannelError& e) {
        failure = kestrova::tr("po_share_failed") + QStringLiteral(": ") + e.message();
    }
    if (!guard) co_return;
    if (failure) toast(this, *failure, true);
    _exporting = false;
    refresh();
}

void PurchaseScreen::_close(bool result) {
    if (ui::Route* route = ui::Route::of(this)) route->close(QVariant(result));
}

// The page answers the back request itself, closing with whether anything changed.
void PurchaseScreen::_takeBack() {
    ui::Route* route = ui::Route::of(this);
    if (!route) return;
    QPointer<PurchaseScreen> self = this;
    route->setBackHandler([self] {
        if (!self) return false;
        self->_close(self->_changed);
        return true;
    });
}

void PurchaseScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    _takeBack();
}

QCoro::Task<bool> openPurchase(QWidget* context, QString id, qreal maxWidth) {
    ui::Navigator* nav = ui::Navigator::of(context);
    if (!nav) co_return false;
    auto pushing =
        nav->push(new ui::AppRoute([id]() -> QWidget* { return new PurchaseScreen(id); }, maxWidth));
    const QVariant result = co_await std::move(pushing);
    co_return result.toBool();
}

} // namespace kestrova
