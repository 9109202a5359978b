/*
 * Keeps one state for the editor and redraws the whole layout from it after each answer or choice,
 * while typing runs small callbacks over the widgets already shown. The flows are coroutines: each
 * takes a guard before its first wait and returns without touching the editor if it has been
 * closed in the meantime. Saving, deleting and photo work go through the section's write
 * functions, which carry on without the editor. Photo removals come back as signals, since they
 * are sent by an object shared by the whole app.
 */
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
#include "ui/Hold.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/ScrollColumn.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QJsonArray>
#include <QScrollBar>

namespace kestrova {

namespace {

QString _listingPath(const QString& id) {
    return QStringLiteral("/bouquet-listings/") + pathSegment(id);
}

// Entries that are not strings become text through idText. An answer that is no object gives an
// empty list, so _addPhoto checks for an object first and otherwise keeps the photos it has.
QStringList _imagesOf(const QJsonValue& answer) {
    QStringList out;
    for (const QJsonValue& v : answer.toObject().value(QStringLiteral("images")).toArray())
        out.append(v.isString() ? v.toString() : idText(v));
    return out;
}

// Status 0 shows the offline text whatever message the exception holds, including the one _load
// throws itself.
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
    // Set before the first rebuild, so that an existing listing starts out as loading instead of
    // as an empty form. An empty id is a new listing, which has nothing to wait for.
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
    // Comes after the name's language is settled: with both empty, both end up on the main
    // language.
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
    // These callbacks update widgets of the old layout. They must go before the new layout
    // registers its own through _live, or _typed below would run them on discarded widgets.
    _updates.clear();
    _s.wide = ui::isPc(this);
    // The state keeps the real width even when the desktop page is not shown: a window of 1200
    // pixels is wide while loading, yet gets the phone form until _load clears the flag and
    // rebuilds.
    const bool pc = _s.wide && !_s.loading && !_s.error;
    _content = pc ? _pc() : _phone();
    _root->addWidget(_content);
    _typed();
    // An offset is kept only within one kind of layout, because the same number of pixels points
    // at a different field in the other.
    if (_scroll && wasPc == pc && scrolled > 0) {
        QPointer<ui::ScrollColumn> scroll = _scroll;
        // A scroll bar cuts its value to its present range, and the new column has its full height
        // only once it is laid out. The pointer is checked because another rebuild may replace the
        // column before that frame.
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

// Without a route around the editor this does nothing.
void BouquetListingScreen::_leave(bool changed) {
    if (ui::Route* r = ui::Route::of(this)) r->close(changed ? QVariant(true) : QVariant());
}

void BouquetListingScreen::_openProduct(const QString& productId, bool unbounded) {
    if (productId.isEmpty()) return;
    const DetailPageFactory editor = detailPage(QStringLiteral("product"));
    ui::Navigator* nav = ui::Navigator::of(this);
    // Captured by value below, because the route may build its page after this call has returned.
    if (!editor || !nav) return;
    // The product editor's result does not concern the listing.
    ui::spawn(nav->push(new ui::AppRoute([editor, productId] { return editor.build(productId); },
                                         unbounded ? ui::AppRoute::unlimited : 640)));
}

QCoro::Task<> BouquetListingScreen::_loadComposites() {
    ui::Guard guard(this);
    auto reading = compositeProductIds();
    QSet<QString> ids = co_await std::move(reading);
    // No rebuild follows: the set is read when the stem picker opens, so a picker opened before
    // this point works with what the state held then.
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
        // Thrown inside the try, so that an answer without a listing ends as a load error and not
        // as an empty listing.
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

// A new listing has no address to upload to, so its photos wait in the state until _save has
// created it. A listing with an id uploads at once.
QCoro::Task<> BouquetListingScreen::_addPhoto(QByteArray bytes, QString fileName) {
    if (_s.id.isEmpty()) {
        _s.pending.append({bytes, fileName});
        _rebuild();
        co_return;
    }
    // One upload at a time: a photo chosen while another is on its way is ignored.
    if (_s.uploading) co_return;
    ui::Guard guard(this);
    _s.uploading = true;
    _rebuild();
    // The upload goes on when the editor is closed meanwhile; the listings hear of it.
    auto uploading = uploadListingPhoto(_s.id, bytes, fileName);
    const WriteOutcome out = co_await std::move(uploading);
    if (!guard) co_return;
    if (out.done()) {
        if (out.record.isObject()) _s.images = _imagesOf(out.record);
    } else if (out.queued()) {
        // A queued upload carries no list: the photo appears once the replay has made it.
        _toast(out.text(), false);
    } else if (out.status == 413) {
        _toast(kestrova::tr("fl_file_too_big"));
    } else if (out.status != 0) {
        _toast(kestrova::tr("fl_upload_failed"));
    } else {
        _toast(kestrova::tr("need_online"));
    }
    _s.uploading = false;
    _rebuild();
}

// Hands over the photo's address beside its index in the list, because indexes shift while earlier
// removals run. The strip changes when imagesChanged arrives, not here.
void BouquetListingScreen::_removePhoto(int index) {
    if (_s.id.isEmpty() || index < 0 || index >= _s.images.size()) return;
    // Sent by the section, one after the other, also after the editor is closed.
    ListingPhotoRemovals::instance().remove(_s.id, _s.images, _s.images.at(index));
}

void BouquetListingScreen::_followRemovals() {
    ListingPhotoRemovals& removals = ListingPhotoRemovals::instance();
    QObject::connect(&removals, &ListingPhotoRemovals::imagesChanged, this,
                     [this](const QString& listingId, const QStringList& images) {
                         // The signals concern every listing with running removals, so those of
                         // other listings are passed over. An unsaved listing has no id and
                         // matches none.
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
    // Set once a route is found, so a show without one tries again later, and repeated shows do
    // not connect twice and toast twice.
    _toldOnClose = true;
    // Removals still running when the editor closes go on; the user is told they do.
    const QPointer<QWidget> window = this->window();
    const QPointer<BouquetListingScreen> self = this;
    // The toast goes to the window, which stays when the editor goes. Both pointers are checked
    // because either may be deleted before the route reports its closing.
    QObject::connect(route, &ui::Route::closed, route, [self, window] {
        if (!self || !window || self->_s.id.isEmpty()) return;
        if (ListingPhotoRemovals::instance().busy(self->_s.id))
            toast(window, kestrova::tr("fl_photos_removing"));
    });
}

// Sends the form and closes the editor once the write is accepted, which means done or queued.
// After a refusal or no answer, the flag is cleared and the form stays as filled in, ready for
// another try.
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
    // What is sent is fixed here; the sync and the listings' reload follow from the section,
    // also when the editor is gone by then.
    const QString id = _s.id;
    const QJsonObject body = _s.saveBody(!id.isEmpty());
    const QList<PendingPick> picks = _s.pending;
    _s.busy = true;
    _rebuild();
    // Taken after the rebuild, which replaces the buttons; a hold taken earlier would lie on
    // discarded ones.
    ui::Hold hold(_holdTrigger("listingSave"), _holdControls());
    auto saving = saveListing(id, body, picks);
    const ListingSaved saved = co_await std::move(saving);
    if (!guard) co_return;
    hold.end();
    const WriteOutcome& out = saved.outcome;
    if (!out.accepted()) {
        _s.busy = false;
        _rebuild();
        _toast(out.noAnswer() && out.status == 0 ? kestrova::tr("need_online") : out.text());
        co_return;
    }
    if (out.queued()) {
        // Queued creations cannot take their photos along. A new listing with two picks shows
        // fl_photos_later; an edited listing, or a new one without picks, shows fl_queued.
        _toast(kestrova::tr(!id.isEmpty() || picks.isEmpty() ? "fl_queued" : "fl_photos_later"), false);
        _leave(true);
        co_return;
    }
    if (!saved.madeId.isEmpty()) {
        _s.id = saved.madeId;
        if (!saved.images.isEmpty()) _s.images = saved.images;
        // A failed photo does not undo the creation: the user is told, and the editor still closes
        // with true.
        if (saved.uploadFailed) _toast(kestrova::tr("fl_upload_failed"));
        _s.pending.clear();
    }
    _leave(true);
}

// Discarded widgets can still be found in the tree until they are deleted, so the first match by
// name may be a button on its way out.
QWidget* BouquetListingScreen::_holdTrigger(const char* name) const {
    if (!_content) return nullptr;
    for (QWidget* w : _content->findChildren<QWidget*>(QString::fromLatin1(name)))
        if (!ui::isDiscarded(w)) return w;
    return _content;
}

QList<QWidget*> BouquetListingScreen::_holdControls() const {
    QList<QWidget*> out;
    if (_content)
        for (QAbstractButton* b : _content->findChildren<QAbstractButton*>())
            if (!ui::isDiscarded(b)) out << b;
    return out;
}

QCoro::Task<> BouquetListingScreen::_delete() {
    if (_s.busy || _s.id.isEmpty()) co_return;
    ui::Guard guard(this);
    auto ask =
        _confirmDialog(this, _s.names.value(ListingState::mainLang()), kestrova::tr("fl_listing_delete_q"));
    const bool confirmed = co_await std::move(ask);
    // The busy flag is checked again because a save may have started while the question was open.
    if (!guard || !confirmed || _s.busy) co_return;
    const QString id = _s.id;
    _s.busy = true;
    _rebuild();
    ui::Hold hold(_holdTrigger("listingDelete"), _holdControls());
    auto deleting = deleteListing(id);
    const WriteOutcome out = co_await std::move(deleting);
    if (!guard) co_return;
    hold.end();
    if (out.accepted()) {
        // A queued deletion is announced, since the listing still exists at the service; a
        // finished one closes without a word.
        if (out.queued()) _toast(out.text(), false);
        _leave(true);
        co_return;
    }
    _s.busy = false;
    _rebuild();
    _toast(out.noAnswer() && out.status == 0 ? kestrova::tr("need_online") : out.text());
}

QCoro::Task<bool> _confirmDialog(QWidget* context, QString title, QString message) {
    auto ask = ui::showConfirm(context, title, message, kestrova::tr("cancel"), kestrova::tr("delete"),
                               bouquetColors().deleteConfirm);
    co_return co_await std::move(ask);
}

} // namespace kestrova
