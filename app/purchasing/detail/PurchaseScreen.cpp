#include "purchasing/detail/PurchaseScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "purchasing/detail/PurchaseDocument.h"
#include "purchasing/detail/ReceiveDialog.h"
#include "stock/StockHelpers.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QDir>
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

QCoro::Task<> PurchaseScreen::_act(std::function<QCoro::Task<QJsonValue>()> request, bool leave) {
    if (_busy) co_return;
    ui::Guard guard(this);
    _busy = true;
    refresh();
    std::optional<ApiException> failure;
    try {
        auto sending = request();
        co_await std::move(sending);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (!guard || !_sameSession()) co_return;
    if (failure) {
        toast(this, _err(*failure), true);
    } else {
        // Answered or queued: either way the order changed, and so may the stock the till sells.
        _changed = true;
        spawn(Store::instance().sync(), QStringLiteral("store sync"));
        if (leave) {
            _close(true);
            co_return;
        }
        auto reloading = _load();
        co_await std::move(reloading);
        if (!guard) co_return;
    }
    _busy = false;
    refresh();
}

QCoro::Task<bool> PurchaseScreen::_confirm(QString question) {
    auto asking = ui::showConfirm(this, question, QString(), kestrova::tr("cancel"), kestrova::tr("done"));
    const bool yes = co_await std::move(asking);
    co_return yes;
}

QCoro::Task<> PurchaseScreen::_receive() {
    if (_busy || !_order) co_return;
    ui::Guard guard(this);
    const QList<QJsonObject> lines = objectsOf(_order->value(QStringLiteral("items")));
    auto asking = ReceiveDialog::ask(this, lines);
    const std::optional<QJsonObject> body = co_await std::move(asking);
    if (!guard || !body) co_return;
    const QString path = _path(QStringLiteral("/receive"));
    const QJsonObject sent = *body;
    auto acting = _act([path, sent] { return Api::instance().post(path, sent); });
    co_await std::move(acting);
}

QCoro::Task<> PurchaseScreen::_cancelOrder() {
    if (_busy) co_return;
    ui::Guard guard(this);
    auto asking = _confirm(kestrova::tr("cancel_po_q"));
    const bool yes = co_await std::move(asking);
    if (!guard || !yes) co_return;
    const QString path = _path(QStringLiteral("/cancel"));
    auto acting = _act([path] { return Api::instance().post(path, QJsonObject{}); });
    co_await std::move(acting);
}

QCoro::Task<> PurchaseScreen::_deleteOrder() {
    if (_busy) co_return;
    ui::Guard guard(this);
    auto asking = _confirm(kestrova::tr("delete_po_q"));
    const bool yes = co_await std::move(asking);
    if (!guard || !yes) co_return;
    const QString path = _path();
    auto acting = _act([path] { return Api::instance().deleteResource(path); }, true);
    co_await std::move(acting);
}

QCoro::Task<> PurchaseScreen::_unpost() {
    if (_busy) co_return;
    ui::Guard guard(this);
    auto asking = _confirm(kestrova::tr("unpost_q"));
    const bool yes = co_await std::move(asking);
    if (!guard || !yes) co_return;
    const QString path = _path(QStringLiteral("/unpost"));
    auto acting = _act([path] { return Api::instance().post(path, QJsonObject{}); });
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
