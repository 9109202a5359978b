/*
 * Shows a record's photos as a row of square tiles that scrolls sideways, and turns clicks on them
 * into calls of the callbacks in _options. setOptions stores new lists and has _build discard the
 * old tiles and make new ones, so the row is rebuilt rather than edited. Stored tiles take their
 * image from the shared ThumbImages cache, at once or when its finished signal names their
 * address; pending tiles decode the bytes they are given. Removing and picking are coroutines:
 * they wait for a dialog or the picker, then test a guard before touching the strip again.
 */
#include "shell/kit/PhotoStrip.h"

#include "core/ImageUrl.h"
#include "core/Platform.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "shell/kit/ProductThumb.h"
#include "ui/Async.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDebug>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantMap>
#include <QWheelEvent>

namespace kestrova {

namespace {

// Glyphs of the icon font that only the strip uses.
constexpr char16_t _galleryGlyph = 0xe413;     // photo_library
constexpr char16_t _addImageGlyph = 0xe43e;    // add_photo_alternate
constexpr char16_t _brokenImageGlyph = 0xe3ad; // broken_image

constexpr int _tileRadius = 12;
// Follows each tile, the last one included, so the width in sizeHint is a plain multiple of tile
// plus gap.
constexpr int _tileGap = 10;

// A row that scrolls sideways under the ordinary wheel too, with no bar taking height from it.
class SideScroll : public QScrollArea {
public:
    SideScroll() {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With few tiles the content widget is stretched to the viewport. With more than fit it
        // keeps its minimum width, and the hidden horizontal bar gets the range that wheelEvent
        // moves through.
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
    }

protected:
    void wheelEvent(QWheelEvent* e) override {
        const QPoint d = e->angleDelta();
        // The axis that moved more wins and a tie goes to the vertical one, so an ordinary wheel
        // drives the row as a sideways swipe does.
        const int step = qAbs(d.x()) > qAbs(d.y()) ? d.x() : d.y();
        QScrollBar* bar = horizontalScrollBar();
        const int before = bar->value();
        // Half the angle delta, taken as pixels: a notch of -120 moves the row 60 pixels on.
        // setValue clamps to the bar's range, so a value that stays the same is how an end, or a
        // row that fits whole, is noticed.
        bar->setValue(before - step / 2);
        if (bar->value() == before) e->ignore(); // at an end: the page around scrolls instead
        else e->accept();
    }
};

// One square tile. Box model: the whole widget, rounded by 12, a 1-pixel border drawn inside;
// what it shows is clipped to the rounded shape. Hover and keyboard focus lay the theme's state
// layers over it.
class Tile : public QAbstractButton {
public:
    enum class Kind { Stored, Pending, Add };

    Tile(Kind kind, int side, QWidget* parent = nullptr) : QAbstractButton(parent), _kind(kind) {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the tile when the pointer enters or leaves, which the underMouse() test
        // in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
    }

    Kind kind() const { return _kind; }
    // Copied from the theme when the tile is made; _build overrides it for the labelled add tiles.
    // The border and state layers are instead read from the theme at each paint.
    QColor background = theme().colors.surface;

    // A stored photo: its display address, loaded through the shared image cache.
    void showAddress(const QString& address) {
        _address = address;
        if (address.isEmpty()) {
            _failed = true;
            return;
        }
        ThumbImages& images = ThumbImages::instance();
        // Loaded means the cache has already filled _image, and Failed leads to the broken-image
        // icon. Only Loading has something to wait for, so only then is the signal connected.
        const ThumbImages::State state = images.request(address, &_image);
        _failed = state == ThumbImages::State::Failed;
        if (state != ThumbImages::State::Loading) return;
        // The tile is the context object, so the connection ends with it although the cache lives
        // on.
        connect(&images, &ThumbImages::finished, this, [this](const QString& url) {
            // The signal goes out for any address the cache has fetched, for other tiles and
            // thumbnails too. A tile that already has its image or its failure ignores later ones.
            if (url != _address || !_image.isNull() || _failed) return;
            // The fetch just finished: anything but an image is a failure, not a new fetch.
            _failed = ThumbImages::instance().request(_address, &_image) != ThumbImages::State::Loaded;
            update();
        });
    }

    // A pending photo: the picked bytes, decoded once at about the tile's pixel size.
    void showBytes(const QByteArray& bytes) {
        QImage img = QImage::fromData(bytes);
        // Twice the tile's side in device pixels: 168 for an 84-pixel tile at ratio 1. A photo of
        // 2000 x 1500 is then kept as 224 x 168, which still covers the square, instead of holding
        // the full decoded picture.
        const int px = qRound(width() * devicePixelRatioF() * 2);
        if (!img.isNull() && (img.width() > px || img.height() > px))
            img = img.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        _image = img;
        _failed = img.isNull();
    }

    // An add tile: an icon, and under it a caption when given.
    void showAdd(char16_t glyph, const QColor& color, const QString& caption) {
        _glyph = glyph;
        _glyphColor = color;
        _caption = caption;
        setAccessibleName(caption);
    }

    QString address() const { return _address; }
    bool failed() const { return _failed; }
    bool loaded() const { return !_image.isNull(); }

protected:
    void focusInEvent(QFocusEvent* e) override {
        // Only focus reached with Tab or Shift+Tab draws the accent border and the layer. Focus
        // that returns for another reason, such as the window becoming active again, does not.
        _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        _keyboardFocus = false;
        QAbstractButton::focusOutEvent(e);
    }

    void paintEvent(QPaintEvent*) override {
        const ThemeColors& c = theme().colors;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(rect());
        // The rounded clip is undone by the restore below, before the border is drawn, so that the
        // outline is not cut by it.
        p.save();
        p.setClipPath(ui::roundedPath(box, ui::Radii::all(_tileRadius), layoutDirection()));
        p.fillRect(box, background);
        // An image wins over everything else. A stored tile with neither image nor failure is
        // still loading and shows just the background.
        if (!_image.isNull()) {
            ui::drawCover(p, box, _image);
        } else if (_kind != Kind::Add && _failed) {
            ui::paintIcon(p, box, _brokenImageGlyph, 24, c.textSecondary);
        } else if (_kind == Kind::Add) {
            if (_caption.isEmpty()) {
                ui::paintIcon(p, box, _glyph, 24, _glyphColor);
            } else {
                const TextStyle style{12, 16, 400, c.textSecondary, {}};
                const QFont font = style.font();
                const QFontMetricsF fm(font);
                const QRectF text = fm.boundingRect(box.adjusted(6, 0, -6, 0), Qt::AlignHCenter | Qt::TextWordWrap,
                                                    _caption);
                // Icon, gap and wrapped text are centred as one block. In an 84-pixel tile with a
                // text 32 high, h is 60 and top is 12: the icon spans 12 to 36 and the text starts
                // at 40, which is top + 28.
                const qreal h = 24 + 4 + text.height();
                const qreal top = box.top() + (box.height() - h) / 2;
                ui::paintIcon(p, QRectF(box.left(), top, box.width(), 24), _glyph, 24, _glyphColor);
                p.setFont(font);
                p.setPen(style.color);
                p.drawText(QRectF(box.left() + 6, top + 28, box.width() - 12, text.height()),
                           Qt::AlignHCenter | Qt::TextWordWrap, _caption);
            }
        }
        // Press takes precedence over hover and focus, so the two layers are never stacked.
        if (isDown()) p.fillRect(box, c.pressLayer);
        else if (underMouse() || (_keyboardFocus && hasFocus())) p.fillRect(box, c.hoverLayer);
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(_keyboardFocus && hasFocus() ? c.accent : c.border, 1));
        // A 1-pixel pen is centred on its path; the inset of half a pixel keeps the whole line
        // inside the widget, and the radius shrinks by the same half so that the curve stays
        // parallel to the clip.
        p.drawPath(ui::roundedPath(box.adjusted(0.5, 0.5, -0.5, -0.5), ui::Radii::all(_tileRadius - 0.5),
                                   layoutDirection()));
    }

private:
    Kind _kind;
    QString _address;
    QImage _image;
    bool _failed = false;
    char16_t _glyph = 0;
    QColor _glyphColor;
    QString _caption;
    bool _keyboardFocus = false;
};

// The white circle with a close icon on a photo of the large layout: 16 px icon, 4 px padding.
class RemoveButton : public QAbstractButton {
public:
    explicit RemoveButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("photoRemove"));
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(kestrova::tr("delete"));
    }
    // 6 pixels from the top and from the end edge of the tile.
    void place() {
        // No layout manages the button, so it is placed by hand: on an 84-pixel tile x is 84 - 6 -
        // 24 = 54 left to right, and 6 right to left. The tile must already have its fixed size
        // when this runs.
        const int w = parentWidget()->width();
        const int x = layoutDirection() == Qt::RightToLeft ? 6 : w - 6 - width();
        move(x, 6);
        raise();
    }

protected:
    // The end edge moves when the direction does (a strip placed in a right-to-left page).
    void changeEvent(QEvent* e) override {
        QAbstractButton::changeEvent(e);
        if (e->type() == QEvent::LayoutDirectionChange) place();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.surface);
        p.drawEllipse(QRectF(rect()));
        if (isDown()) {
            p.setBrush(theme().colors.pressLayer);
            p.drawEllipse(QRectF(rect()));
        }
        ui::paintIcon(p, QRectF(rect()), ui::icons::close, 16, theme().colors.text);
    }
};

// The question before a photo goes: "cancel" answers no, "delete" yes, anything else no.
QWidget* _confirmDialog() {
    auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    auto* remove = new ui::FilledButton(kestrova::tr("delete"));
    remove->setObjectName(QStringLiteral("confirmOk"));
    auto* dialog = new ui::AlertDialog(kestrova::tr("photo_delete_q"), static_cast<QWidget*>(nullptr),
                                       {cancel, remove});
    dialog->setObjectName(QStringLiteral("photoDeleteDialog"));
    // A dialog of a title alone: the actions keep the title's distance below it.
    if (auto* col = qobject_cast<QVBoxLayout*>(dialog->layout())) col->insertSpacing(1, 20);
    // The route is looked up at the click rather than here, where the dialog has only just been
    // created. The value given to close is the answer that _confirm turns into a bool.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
        if (ui::Route* r = ui::Route::of(dialog)) r->close(false);
    });
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog] {
        if (ui::Route* r = ui::Route::of(dialog)) r->close(true);
    });
    return dialog;
}

// The choice of source: a row for the camera and one for the gallery; a row closes with its source.
QWidget* _sourceChoice() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("photoSource"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The click handler outlives this function, so it holds the tile pointer and the source string
    // by value.
    const auto row = [&](const char* name, char16_t glyph, const QString& text, const QString& source) {
        auto* tile = new ui::ListTile(text);
        tile->setObjectName(QString::fromLatin1(name));
        tile->setLeadingIcon(glyph);
        tile->setClickable(true);
        QObject::connect(tile, &ui::ListTile::clicked, tile, [tile, source] {
            if (ui::Route* r = ui::Route::of(tile)) r->close(source);
        });
        col->addWidget(tile);
    };
    // The last argument is more than a label: _pick passes it on unchanged as the "source"
    // argument of the pickImage call, so the strings must stay the ones the picker expects.
    row("photoSourceCamera", ui::icons::photoCamera, kestrova::tr("photo_camera"), QStringLiteral("camera"));
    row("photoSourceGallery", _galleryGlyph, kestrova::tr("photo_gallery"), QStringLiteral("gallery"));
    return box;
}

} // namespace

// _tiles is built on _row, so _row must stay declared before it in the class: members are
// initialised in declaration order. The scroll area takes ownership of _row in setWidget.
// setOptions comes last because _build needs the finished layout.
PhotoStrip::PhotoStrip(PhotoStripOptions options, QWidget* parent)
    : QWidget(parent), _scroll(new SideScroll), _row(new QWidget), _tiles(new QHBoxLayout(_row)) {
    setObjectName(QStringLiteral("photoStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _scroll->setParent(this);
    outer->addWidget(_scroll);
    _row->setAutoFillBackground(false);
    _tiles->setContentsMargins(0, 0, 0, 0);
    _tiles->setSpacing(0);
    _scroll->setWidget(_row);
    setOptions(std::move(options));
}

// With five places, two stored and one pending photo, slotLayout gives 5 - 3 = 2 add tiles and the
// plain layout gives one. Stored and pending photos count alike, and a list longer than maxPhotos
// never yields a negative number.
int PhotoStrip::addTileCount(const PhotoStripOptions& o) {
    const int count = int(o.urls.size() + o.pending.size());
    // A single photo that cannot be removed keeps its add tile: picking again replaces it.
    if (count >= o.maxPhotos && (o.removable || o.maxPhotos != 1)) return 0;
    if (o.slotLayout) return std::max(0, o.maxPhotos - count);
    return 1;
}

void PhotoStrip::setOptions(PhotoStripOptions options) {
    _options = std::move(options);
    _build();
}

// Width of all tiles without scrolling: three photos and one add tile of 84 ask for 4 * 94 = 376
// pixels.
QSize PhotoStrip::sizeHint() const {
    const int n = int(_options.urls.size() + _options.pending.size()) + addTileCount(_options);
    return {n * (_options.size + _tileGap), _options.size};
}

// One tile and its gap are enough, since the rest can be scrolled to; a narrow parent is therefore
// not forced wider by many photos.
QSize PhotoStrip::minimumSizeHint() const {
    return {_options.size + _tileGap, _options.size};
}

void PhotoStrip::_build() {
    // takeAt hands over the layout item, which must be deleted here, but not the widget in it.
    // Spacing and stretch items have no widget. Old tiles are hidden at once because they stay
    // children of _row until the event loop deletes them.
    while (QLayoutItem* item = _tiles->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater(); // a tile may be the one whose click is being handled
        }
        delete item;
    }
    const int side = _options.size;
    setFixedHeight(side);
    const auto add = [&](Tile* tile) {
        _tiles->addWidget(tile);
        _tiles->addSpacing(_tileGap);
    };
    // The button is a child of the tile and lies over it, so a press on it is taken there and does
    // not also count as a click on the tile.
    const auto withRemove = [](Tile* tile, std::function<void()> onPress) {
        auto* button = new RemoveButton(tile);
        button->place();
        QObject::connect(button, &QAbstractButton::clicked, button, std::move(onPress));
    };
    // Each handler keeps the index its photo has now. That index matches _options because the
    // lists are replaced only through setOptions, which makes new tiles with new handlers.
    for (int i = 0; i < _options.urls.size(); ++i) {
        auto* tile = new Tile(Tile::Kind::Stored, side, _row);
        tile->setObjectName(QStringLiteral("photoTile"));
        tile->showAddress(imageUrlOf(_options.urls.at(i), _options.thumbs));
        connect(tile, &QAbstractButton::clicked, this, [this, i] { _tapStored(i); });
        // Without slotLayout there is no button; a tap on the tile itself then leads to removal,
        // unless onOpen is set.
        if (_options.slotLayout && _options.removable)
            withRemove(tile, [this, i] { spawn(_removeStored(i), QStringLiteral("photo strip")); });
        add(tile);
    }
    for (int j = 0; j < _options.pending.size(); ++j) {
        auto* tile = new Tile(Tile::Kind::Pending, side, _row);
        tile->setObjectName(QStringLiteral("photoPending"));
        tile->showBytes(_options.pending.at(j));
        connect(tile, &QAbstractButton::clicked, this, [this, j] { _tapPending(j); });
        // The callback itself is the permission here: removable speaks of stored photos only.
        if (_options.slotLayout && _options.onRemovePending)
            withRemove(tile, [this, j] { spawn(_removePending(j), QStringLiteral("photo strip")); });
        add(tile);
    }
    const ThemeColors& c = theme().colors;
    for (int k = addTileCount(_options); k > 0; --k) {
        auto* tile = new Tile(Tile::Kind::Add, side, _row);
        tile->setObjectName(QStringLiteral("photoAdd"));
        if (_options.slotLayout) {
            tile->background = c.pageBackground;
            tile->showAdd(_addImageGlyph, c.textSecondary, kestrova::tr("bq3_add_photo"));
        } else {
            tile->showAdd(ui::icons::photoCamera, c.accent, {});
            // Must follow showAdd, which sets the accessible name to its caption, and this layout
            // passes an empty one.
            tile->setAccessibleName(kestrova::tr("bq3_add_photo"));
        }
        connect(tile, &QAbstractButton::clicked, this, [this] { spawn(_pick(), QStringLiteral("photo strip")); });
        add(tile);
    }
    // Takes up the spare width, so that a few tiles stay packed at the start of the row.
    _tiles->addStretch(1);
    // The size hint depends on the number and size of the tiles, so the parent layout has to ask
    // for it again.
    updateGeometry();
}

void PhotoStrip::_tapStored(int index) {
    if (_options.onOpen) {
        auto open = _options.onOpen; // the embedder may rebuild the strip from inside
        open(index);
        return;
    }
    spawn(_removeStored(index), QStringLiteral("photo strip"));
}

void PhotoStrip::_tapPending(int index) {
    spawn(_removePending(index), QStringLiteral("photo strip"));
}

// A tap on a stored photo ends up here even when photos are not removable, and then nothing
// happens, not even the question.
QCoro::Task<> PhotoStrip::_removeStored(int index) {
    if (!_options.removable) co_return;
    ui::Guard guard(this);
    const bool yes = co_await _confirm();
    // Both checks belong after the wait: while the dialog was open the strip may have been
    // destroyed, or setOptions may have taken the callback away. The guard is tested first, since
    // reading _options needs a living strip.
    if (!guard || !yes || !_options.onRemoveUrl) co_return;
    // Called through a copy because the embedder may call setOptions from inside, which would
    // replace the function object while it runs.
    auto remove = _options.onRemoveUrl;
    remove(index);
}

// Follows the same steps as _removeStored, but an empty onRemovePending, not removable, is what
// makes a tap do nothing.
QCoro::Task<> PhotoStrip::_removePending(int index) {
    if (!_options.onRemovePending) co_return;
    ui::Guard guard(this);
    const bool yes = co_await _confirm();
    if (!guard || !yes || !_options.onRemovePending) co_return;
    auto remove = _options.onRemovePending;
    remove(index);
}

QCoro::Task<bool> PhotoStrip::_confirm() {
    auto dialog = ui::showDialog(this, &_confirmDialog);
    const QVariant answer = co_await std::move(dialog);
    // A dialog closed without an answer gives an invalid QVariant, which converts to false, so
    // removal needs an explicit yes.
    co_return answer.toBool();
}

// Waits twice, first for the source and then for the picker, and tests the guard after each wait.
// A cancel at either point ends quietly; only an unreadable file or an exception leads to the
// toast.
QCoro::Task<> PhotoStrip::_pick() {
    ui::Guard guard(this);
    auto modal = showAdaptiveModal(&_sourceChoice, this, false, true);
    const QVariant source = co_await std::move(modal);
    if (!guard || !source.isValid()) co_return;
    bool failed = false;
    // The try block also spans onAdd, so a std::exception thrown by the embedder's callback is
    // logged and reported like a failed pick.
    try {
        const QVariantMap args{{QStringLiteral("source"), source},
                               {QStringLiteral("maxWidth"), pickMaxWidth},
                               {QStringLiteral("quality"), pickQuality}};
        auto call = platform::channel(engine::channels::imagePicker)->invokeMethod(QStringLiteral("pickImage"), args);
        const QVariant answer = co_await std::move(call);
        // The strip went away while the picker was open: nobody is left to take the photo.
        if (!guard) co_return;
        if (answer.isNull() || !answer.isValid()) co_return; // cancelled
        const QVariantMap image = answer.toMap();
        const QByteArray bytes = image.value(QStringLiteral("bytes")).toByteArray();
        if (bytes.isEmpty()) {
            failed = true; // nothing could be read from the picked file
        } else {
            QString name = image.value(QStringLiteral("name")).toString();
            // onAdd is thus given a non-empty file name even when the picker supplies none.
            if (name.isEmpty()) name = QStringLiteral("photo.jpg");
            if (auto add = _options.onAdd) add(bytes, name);
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "photo strip: picking failed:" << e.what();
        failed = true;
    }
    // The guard is tested once more because an exception can arrive after the strip has gone, and
    // the toast needs it as its anchor.
    if (failed && guard) toast(this, kestrova::tr("photo_failed"), true);
}

} // namespace kestrova
