// The product editor's photos: the product's strip (up to five, the first the main photo) and a
// saved variant's single photo. A saved product's photo operations go to the service at once; a
// new product keeps its picks until the save has created it.

#include "catalog/editor/ProductEditScreen.h"

#include "catalog/CatalogWrites.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/kit/AdaptiveModal.h"
#include "shell/kit/PhotoStrip.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <QBoxLayout>

namespace kestrova {

namespace {

// Runs photo changes as coroutines that the strips' callbacks start: each sends a write through
// `Writes`, puts the result into `_s` and calls `_rebuild()`. The page may close during any wait,
// so the guard is checked before `this` or `_s` is touched again. Uploads and removals that
// outlive the page report through `_tellWindow()`. An outcome is done, queued or refused, and a
// queued one brings no list from the service, so each method decides for itself what to show until
// then. Picks for a new product collect in `_s.pendingPhotos`, which `_save()` uploads after the
// creation.
constexpr int _maxPhotos = 5;
constexpr int _tile = 84;

QString _productPath(const QString& id) {
    return QStringLiteral("/products/") + pathSegment(id);
}

QString _variantPath(const QString& productId, const QString& variantId) {
    return _productPath(productId) + QStringLiteral("/variants/") + pathSegment(variantId);
}

// A photo write goes on when the editor is closed meanwhile: the window then says how it ended,
// since no strip is left to show it.
void _tellWindow(const QPointer<QWidget>& window, const WriteOutcome& out, const char* doneKey,
                 const char* queuedKey) {
    // The window may have been destroyed during the wait as well, which leaves the pointer null.
    if (!window) return;
    if (out.done())
        toast(window, kestrova::tr(QString::fromLatin1(doneKey)));
    else if (out.queued())
        toast(window, kestrova::tr(QString::fromLatin1(queuedKey)));
    else
        toast(window, catalogWriteText(out), true);
}

// The photo menu's entries for the photo at `index` of `count`.
QWidget* _menu(int index, int count) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("photoMenu"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The action string is what the closing route returns and what `_photoMenu()` compares, so
    // both places must use the same words. A default `QColor` is invalid and leaves the title in
    // its normal colour.
    const auto entry = [&](const char* name, const char* key, const QString& action, char16_t glyph,
                           QColor color = {}) {
        auto* tile = new ui::ListTile(kestrova::tr(key));
        tile->setObjectName(QString::fromLatin1(name));
        if (glyph) tile->setLeadingIcon(glyph, color);
        if (color.isValid()) tile->titleLabel()->setColor(color);
        tile->setClickable(true);
        // Captures by value, since the click comes long after this function and its locals are
        // gone.
        QObject::connect(tile, &ui::ListTile::clicked, tile, [tile, action] {
            if (ui::Route* r = ui::Route::of(tile)) r->close(action);
        });
        col->addWidget(tile);
    };
    // The first photo is already the main one and has nothing to its left, and the last has
    // nothing to its right. A single photo (index 0 of 1) thus gets the delete entry alone.
    if (index > 0) {
        entry("photoMenuMain", "st_photo_main", QStringLiteral("main"), ui::icons::image);
        entry("photoMenuLeft", "st_photo_left", QStringLiteral("left"), ui::icons::chevronLeft);
    }
    if (index < count - 1) entry("photoMenuRight", "st_photo_right", QStringLiteral("right"), ui::icons::chevronRight);
    entry("photoMenuDelete", "delete", QStringLiteral("delete"), ui::icons::deleteOutline, theme().colors.error);
    return box;
}

} // namespace

QWidget* ProductEditScreen::_photoStrip() {
    PhotoStripOptions o;
    o.urls = _s.images;
    // Saved photos and pending picks are handed over separately, because removing one is a request
    // to the service and removing the other only changes `_s`.
    for (const PendingPhoto& p : _s.pendingPhotos) o.pending.append(p.bytes);
    o.maxPhotos = _maxPhotos;
    o.thumbs = true;
    o.removable = true;
    o.size = _tile;
    o.onAdd = [this](QByteArray bytes, QString name) {
        spawn(_addPhoto(std::move(bytes), std::move(name)), QStringLiteral("product photo"));
    };
    o.onRemoveUrl = [this](int index) { spawn(_removePhoto(index), QStringLiteral("product photo removal")); };
    o.onRemovePending = [this](int index) {
        if (index < 0 || index >= _s.pendingPhotos.size()) return;
        _s.pendingPhotos.removeAt(index);
        _rebuild();
    };
    // The menu's moves and deletion work on the service's list, so a new product's photos do not
    // open it.
    if (!_s.isNew()) o.onOpen = [this](int index) { spawn(_photoMenu(index), QStringLiteral("photo menu")); };
    auto* strip = new PhotoStrip(std::move(o));
    strip->setObjectName(QStringLiteral("productPhotos"));
    return strip;
}

QWidget* ProductEditScreen::_variantPhotoStrip(int index) {
    const EditVariant& v = _s.variants.at(index);
    PhotoStripOptions o;
    if (!v.image.isEmpty()) o.urls = {v.image};
    o.maxPhotos = 1;
    o.thumbs = true;
    o.removable = true;
    o.size = _tile;
    // The callbacks keep the id and not `v` or the index: the list may have changed by the time
    // they run, and a reference into it could be dangling.
    const QString id = v.id;
    o.onAdd = [this, id](QByteArray bytes, QString name) {
        spawn(_variantPhoto(id, std::move(bytes), std::move(name)), QStringLiteral("variant photo"));
    };
    o.onRemoveUrl = [this, id](int) { spawn(_removeVariantPhoto(id), QStringLiteral("variant photo removal")); };
    auto* strip = new PhotoStrip(std::move(o));
    strip->setObjectName(QStringLiteral("variantPhoto%1").arg(index));
    return strip;
}

QCoro::Task<> ProductEditScreen::_addPhoto(QByteArray bytes, QString fileName) {
    // Without a product id there is no path to upload to, so the pick is only stored with its file
    // name.
    if (_s.isNew()) {
        _s.pendingPhotos.append({bytes, fileName});
        _rebuild();
        co_return;
    }
    ui::Guard guard(this);
    // Taken before the wait, because `this` may no longer exist after it.
    QPointer<QWidget> window = this->window();
    // A photo goes up whether or not the page is still shown; only what it shows waits for it.
    auto upload = Writes::instance().send(
        WriteIntent::upload(_productPath(_s.productId) + QStringLiteral("/image"), bytes, fileName)
            .expecting(Expect::Object));
    const WriteOutcome out = co_await std::move(upload);
    if (!guard) {
        _tellWindow(window, out, "st_photo_uploaded", "st_photo_queued");
        co_return;
    }
    // The strip stays as it was: the photo's URL is not known until the service has answered.
    if (out.queued()) {
        toast(this, kestrova::tr("st_photo_queued"));
    } else if (!out.done()) {
        _toast(catalogWriteText(out));
    } else {
        // The answer carries the whole list, which replaces the shown one instead of being
        // appended to it.
        _s.images = imagesOf(out.record);
        _rebuild();
    }
}

// The photo is named to the service by its position, not by its URL, so `_s.images` has to stand
// in the service's order when the index is taken from it.
QCoro::Task<> ProductEditScreen::_removePhoto(int index) {
    if (_s.isNew()) co_return;
    ui::Guard guard(this);
    QPointer<QWidget> window = this->window();
    // The answer is the remaining list: an empty one is no answer, not a strip without photos.
    auto del = Writes::instance().send(
        WriteIntent::remove(_productPath(_s.productId) + QStringLiteral("/images/") + QString::number(index))
            .expecting(Expect::Object));
    const WriteOutcome out = co_await std::move(del);
    if (!guard) {
        _tellWindow(window, out, "st_photo_removed", "write_queued");
        co_return;
    }
    if (out.queued()) {
        // A queued answer carries no list: the other photos stay, and the removed one goes as
        // the replay will take it from the service.
        if (index >= 0 && index < _s.images.size()) _s.images.removeAt(index);
    } else if (!out.done()) {
        // Returns without a rebuild, as a refused removal has changed nothing in `_s`.
        _toast(catalogWriteText(out));
        co_return;
    } else {
        _s.images = imagesOf(out.record);
    }
    _rebuild();
}

// Opens the menu for one photo and carries out the chosen action. A deletion is passed to
// `_removePhoto()`; a move is shown first, then sent, and undone if it is refused.
QCoro::Task<> ProductEditScreen::_photoMenu(int index) {
    if (_s.isNew() || index < 0 || index >= _s.images.size()) co_return;
    ui::Guard guard(this);
    const int count = int(_s.images.size());
    auto modal = showAdaptiveModal([index, count] { return _menu(index, count); }, this, false, true);
    const QString action = (co_await std::move(modal)).toString();
    // Dismissing the menu gives an empty action. The index is checked a second time because the
    // list may have become shorter while the menu was open.
    if (!guard || action.isEmpty() || index >= _s.images.size()) co_return;
    if (action == QStringLiteral("delete")) {
        auto remove = _removePhoto(index);
        co_await std::move(remove);
        co_return;
    }
    // Kept whole, so that a refusal can put back the exact former order.
    const QStringList before = _s.images;
    QStringList next = before;
    const QString photo = next.takeAt(index);
    // With A B C D and index 2, C is taken out and put back: "main" gives C A B D, "left" gives A
    // C B D and "right" gives A B D C.
    const int to = action == QStringLiteral("main") ? 0 : action == QStringLiteral("left") ? index - 1 : index + 1;
    // The bound matters if the list shrank under an open menu: "right" at index 2 of three
    // remaining photos aims at 3, while the shortened list takes 2 at most.
    next.insert(qBound(0, to, int(next.size())), photo);
    _s.images = next;
    _rebuild();
    QJsonObject body;
    body.insert(QStringLiteral("images"), QJsonArray::fromStringList(next));
    // Without network the new order waits in the queue and stays shown.
    auto patch = Writes::instance().send(WriteIntent::patch(
        _productPath(_s.productId) + QStringLiteral("/images/reorder"), body, Expect::Nothing));
    const WriteOutcome out = co_await std::move(patch);
    // `accepted()` covers a queued write too, so only a refusal or a failure gets to the lines
    // that restore the old order.
    if (!guard || out.accepted()) co_return;
    _s.images = before;
    _rebuild();
    _toast(catalogWriteText(out));
}

QCoro::Task<> ProductEditScreen::_variantPhoto(QString variantId, QByteArray bytes, QString fileName) {
    // The path needs both ids, so neither a new product nor an unsaved variant can upload here.
    if (_s.isNew() || variantId.isEmpty()) co_return;
    ui::Guard guard(this);
    QPointer<QWidget> window = this->window();
    auto upload = Writes::instance().send(
        WriteIntent::upload(_variantPath(_s.productId, variantId) + QStringLiteral("/image"), bytes, fileName)
            .expecting(Expect::Object));
    const WriteOutcome out = co_await std::move(upload);
    if (!guard) {
        _tellWindow(window, out, "st_photo_uploaded", "st_photo_queued");
        co_return;
    }
    if (out.queued()) {
        toast(this, kestrova::tr("st_photo_queued"));
        co_return;
    }
    if (!out.done()) {
        _toast(catalogWriteText(out));
        co_return;
    }
    // Unlike the product's upload, the answer is read for a single `imageUrl`; if that is not a
    // string, the variant is left without a picture.
    const QJsonValue url = out.record.toObject().value(QStringLiteral("imageUrl"));
    // Looked up by id after the wait, since rows may have been added or removed meanwhile. If the
    // variant is gone, nothing is changed.
    for (EditVariant& v : _s.variants)
        if (v.id == variantId) v.image = url.isString() ? url.toString() : QString();
    _rebuild();
}

QCoro::Task<> ProductEditScreen::_removeVariantPhoto(QString variantId) {
    if (_s.isNew() || variantId.isEmpty()) co_return;
    ui::Guard guard(this);
    QPointer<QWidget> window = this->window();
    auto del = Writes::instance().send(
        WriteIntent::remove(_variantPath(_s.productId, variantId) + QStringLiteral("/image")));
    const WriteOutcome out = co_await std::move(del);
    if (!guard) {
        _tellWindow(window, out, "st_photo_removed", "write_queued");
        co_return;
    }
    // Queued and done are treated alike: clearing the picture needs nothing from the answer, so it
    // disappears from the form at once in both cases.
    if (!out.accepted()) {
        _toast(catalogWriteText(out));
        co_return;
    }
    for (EditVariant& v : _s.variants)
        if (v.id == variantId) v.image.clear();
    _rebuild();
}

} // namespace kestrova
