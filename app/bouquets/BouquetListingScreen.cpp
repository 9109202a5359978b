#include "bouquets/BouquetListingScreen.h"

#include "bouquets/BouquetWrites.h"
#include "bouquets/StemPicker.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/BouquetTheme.h"
#include "core/Ids.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/DetailPages.h"
#include "ui/Async.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QScrollBar>

namespace kestrova {

namespace {

QString _listingPath(const QString& id) {
    return QStringLiteral("/bouquet-listings/") + pathSegment(id);
}

bool _answerQueued(const QJsonValue& answer) {
    return answer.toObject().value(QStringLiteral("_queued")).toBool(false);
}

QStringList _imagesOf(const QJsonValue& answer) {
    QStringList out;
    for (const QJsonValue& v : answer.toObject().value(QStringLiteral("images")).toArray())
        out.append(v.isString() ? v.toString() : idText(v));
    return out;
}

QString _failureText(const ApiException& e) {
    return e.status() != 0 ? e.message() : kestrova::tr("need_online");
}

} // namespace

BouquetListingScreen::BouquetListingScreen(QString listingId, QWidget* parent)
    : ui::View(parent), _root(new QVBoxLayout(this)),
      _width(new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window)) {
    setObjectName(QStringLiteral("listingEditor"));
    _s.id = std::move(listingId);
    _s.nameLang = ListingState::mainLang();
    _s.descLang = _s.nameLang;
    _s.loading = !_s.id.isEmpty();
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    QObject::connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    _followRemovals();
    _rebuild();
    spawn(_loadComposites(), QStringLiteral("listing composites"));
    if (!_s.id.isEmpty()) spawn(_load(), QStringLiteral("listing load"));
}

BouquetListingScreen::BouquetListingScreen(ListingState loaded, QWidget* parent)
    : ui::View(parent), _s(std::move(loaded)), _root(new QVBoxLayout(this)),
      _width(new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window)) {
    setObjectName(QStringLiteral("listingEditor"));
    if (_s.nameLang.isEmpty()) _s.nameLang = ListingState::mainLang();
    if (_s.descLang.isEmpty()) _s.descLang = _s.nameLang;
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    QObject::connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    _followRemovals();
    _rebuild();
}

void BouquetListingScreen::refresh() {
    _rebuild();
}

void BouquetListingScreen::_rebuild() {
    // The scroll position survives a rebuild of the same layout, so that a stepper far down the
    // form does not jump the page back to its top.
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    const bool wasPc = _content && _content->objectName() == QStringLiteral("listingPc");
    if (_content) ui::discard(_content);
    _scroll = nullptr;
    _updates.clear();
    _s.wide = ui::isPc(this);
    const bool pc = _s.wide && !_s.loading && !_s.error;
    _content = pc ? _pc() : _phone();
    _root->addWidget(_content);
    _typed();
    if (_scroll && wasPc == pc && scrolled > 0) {
        QPointer<ui::ScrollColumn> scroll = _scroll;
        ui::afterFrame(scroll, [scroll, scrolled] {
            if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
}

void BouquetListingScreen::_typed() {
    for (const auto& update : _updates)
        update();
}

void BouquetListingScreen::_live(std::function<void()> update) {
    _updates.append(std::move(update));
}

void BouquetListingScreen::_toast(const QString& message, bool error) {
    toast(this, message, error);
}

void BouquetListingScreen::_leave(bool changed) {
    if (ui::Route* r = ui::Route::of(this)) r->close(changed ? QVariant(true) : QVariant());
}

void BouquetListingScreen::_openProduct(const QString& productId, bool unbounded) {
    if (productId.isEmpty()) return;
    const DetailPageFactory editor = detailPage(QStringLiteral("product"));
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!editor || !nav) return;
    // The product editor's result does not concern the listing.
    ui::spawn(nav->push(new ui::AppRoute([editor, productId] { return editor.build(productId); },
                                         unbounded ? ui::AppRoute::unlimited : 640)));
}

QCoro::Task<> BouquetListingScreen::_loadComposites() {
    ui::Guard guard(this);
    auto reading = compositeProductIds();
    QSet<QString> ids = co_await std::move(reading);
    if (guard) _s.composites = std::move(ids);
}

QCoro::Task<> BouquetListingScreen::_load() {
    ui::Guard guard(this);
    _s.loading = true;
    _rebuild();
    try {
        auto read = Api::instance().get(_listingPath(_s.id));
        const QJsonValue answer = co_await std::move(read);
        if (!guard) co_return;
        if (!answer.isObject()) throw ApiException(0, QStringLiteral("no listing in the answer"));
        _s.apply(answer.toObject());
        _s.error.reset();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _s.error = _failureText(e);
    }
    _s.loading = false;
    _rebuild();
}

QCoro::Task<> BouquetListingScreen::_addStem() {
    ui::Guard guard(this);
    auto picking = pickStem(this, _s.composites, _s.quantities());
    const std::optional<Item> picked = co_await std::move(picking);
    if (!guard || !picked) co_return;
    _s.addStem(*picked);
    _rebuild();
}

QCoro::Task<> BouquetListingScreen::_addPhoto(QByteArray bytes, QString fileName) {
    if (_s.id.isEmpty()) {
        _s.pending.append({bytes, fileName});
        _rebuild();
        co_return;
    }
    if (_s.uploading) co_return;
    ui::Guard guard(this);
    _s.uploading = true;
    _rebuild();
    try {
        auto upload = Api::instance().upload(_listingPath(_s.id) + QStringLiteral("/image"), bytes, fileName);
        const QJsonValue answer = co_await std::move(upload);
        if (!guard) co_return;
        // A queued upload carries no list: the photo appears once the replay has made it.
        if (!_answerQueued(answer) && answer.isObject()) _s.images = _imagesOf(answer);
    } catch (const ApiException& e) {
        if (!guard) co_return;
        if (e.status() == 413)
            _toast(kestrova::tr("fl_file_too_big"));
        else if (e.status() != 0)
            _toast(kestrova::tr("fl_upload_failed"));
        else
            _toast(kestrova::tr("need_online"));
    }
    _s.uploading = false;
    _rebuild();
}

void BouquetListingScreen::_removePhoto(int index) {
    if (_s.id.isEmpty() || index < 0 || index >= _s.images.size()) return;
    // Sent by the section, one after the other, also after the editor is closed.
    ListingPhotoRemovals::instance().remove(_s.id, _s.images, _s.images.at(index));
}

void BouquetListingScreen::_followRemovals() {
    ListingPhotoRemovals& removals = ListingPhotoRemovals::instance();
    QObject::connect(&removals, &ListingPhotoRemovals::imagesChanged, this,
                     [this](const QString& listingId, const QStringList& images) {
                         if (listingId != _s.id || _s.id.isEmpty()) return;
                         _s.images = images;
                         _rebuild();
                     });
    QObject::connect(&removals, &ListingPhotoRemovals::failed, this,
                     [this](const QString& listingId, const QString& message) {
                         if (listingId == _s.id && !_s.id.isEmpty()) _toast(message);
                     });
}

void BouquetListingScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    ui::Route* route = ui::Route::of(this);
    if (!route || _toldOnClose) return;
    _toldOnClose = true;
    // Removals still running when the editor closes go on; the user is told they do.
    const QPointer<QWidget> window = this->window();
    const QPointer<BouquetListingScreen> self = this;
    QObject::connect(route, &ui::Route::closed, route, [self, window] {
        if (!self || !window || self->_s.id.isEmpty()) return;
        if (ListingPhotoRemovals::instance().busy(self->_s.id))
            toast(window, kestrova::tr("fl_photos_removing"));
    });
}

QCoro::Task<> BouquetListingScreen::_save() {
    if (_s.busy) co_return;
    if (!_s.canSave()) {
        _toast(kestrova::tr("fl_listing_fill"));
        co_return;
    }
    if (_s.percentRefused()) {
        // "12.5" is no whole percentage; read as its digits it would be 125 %.
        _toast(kestrova::tr("fl_percent_whole"));
        co_return;
    }
    ui::Guard guard(this);
    // What is sent is fixed here: the page may close while the requests run.
    const QString id = _s.id;
    const QJsonObject body = _s.saveBody(!id.isEmpty());
    const QList<PendingPick> picks = _s.pending;
    _s.busy = true;
    _rebuild();
    Api& api = Api::instance();
    try {
        if (!id.isEmpty()) {
            auto patch = api.patch(_listingPath(id), body);
            co_await std::move(patch);
            if (guard) _leave(true);
            co_return;
        }
        auto post = api.post(QStringLiteral("/bouquet-listings"), body);
        const QJsonValue answer = co_await std::move(post);
        if (_answerQueued(answer)) {
            // The picks cannot follow a creation that waits in the queue.
            if (guard) {
                _toast(kestrova::tr(picks.isEmpty() ? "fl_queued" : "fl_photos_later"), false);
                _leave(true);
            }
            co_return;
        }
        const QString made = idText(answer.toObject().value(QStringLiteral("id")));
        if (made.isEmpty()) throw ApiException(0, QStringLiteral("no listing id in the answer"));
        if (guard) _s.id = made;
        for (const PendingPick& pick : picks) {
            try {
                auto upload =
                    api.upload(_listingPath(made) + QStringLiteral("/image"), pick.bytes, pick.fileName);
                const QJsonValue uploaded = co_await std::move(upload);
                if (guard && uploaded.isObject() && !_answerQueued(uploaded)) _s.images = _imagesOf(uploaded);
            } catch (const ApiException&) {
                if (guard) _toast(kestrova::tr("fl_upload_failed"));
            }
        }
        if (!guard) co_return;
        _s.pending.clear();
        _leave(true);
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _s.busy = false;
        _rebuild();
        _toast(e.status() != 0 ? e.message() : kestrova::tr("need_online"));
    }
}

QCoro::Task<> BouquetListingScreen::_delete() {
    if (_s.busy || _s.id.isEmpty()) co_return;
    ui::Guard guard(this);
    auto ask =
        _confirmDialog(this, _s.names.value(ListingState::mainLang()), kestrova::tr("fl_listing_delete_q"));
    const bool confirmed = co_await std::move(ask);
    if (!guard || !confirmed || _s.busy) co_return;
    const QString id = _s.id;
    _s.busy = true;
    _rebuild();
    try {
        auto del = Api::instance().deleteResource(_listingPath(id));
        co_await std::move(del);
        if (guard) _leave(true);
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _s.busy = false;
        _rebuild();
        _toast(e.status() != 0 ? e.message() : kestrova::tr("need_online"));
    }
}

QCoro::Task<bool> _confirmDialog(QWidget* context, QString title, QString message) {
    auto ask = ui::showConfirm(context, title, message, kestrova::tr("cancel"), kestrova::tr("delete"),
                               bouquetColors().deleteConfirm);
    co_return co_await std::move(ask);
}

} // namespace kestrova
