/*
 * Draws a stem's thumbnail, the preview's picture and a struck-through price, and runs the badge
 * menu. The two picture widgets give ThumbImages::watch the addresses of their own _state and
 * _image, and their paintEvent chooses by these fields between the picture, nothing and a grey
 * icon tile. In the drop-down, clicks and keys meet in showEntries, which starts the coroutine
 * _choose; that builds the menu, waits for the answer and then sets and announces the value.
 */
#include "bouquets/ListingViews.h"

#include "core/Async.h"
#include "core/BouquetTheme.h"
#include "core/ImageUrl.h"
#include "core/Theme.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

// ---- StemThumb ----

StemThumb::StemThumb(const QString& imageUrl, int size, int radius, QWidget* parent)
    : QWidget(parent), _address(imageUrlOf(imageUrl, true)), _size(size), _radius(radius) {
    setObjectName(QStringLiteral("stemThumb"));
    setFixedSize(size, size);
    // An empty address is not watched: _state then keeps its initial Failed and the tile with the
    // icon is painted. The pointers lead into this object, so they are good only for as long as
    // the widget lives.
    if (!_address.isEmpty()) ThumbImages::instance().watch(this, _address, &_state, &_image);
}

void StemThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    p.setClipPath(ui::roundedPath(box, ui::Radii::all(_radius), layoutDirection()));
    if (_state == ThumbImages::State::Loaded && !_image.isNull()) {
        ui::drawCover(p, box, _image);
        return;
    }
    // During loading nothing is painted, so the icon does not flash up before the picture; it is
    // left for a missing address or a failed load.
    if (!_address.isEmpty() && _state == ThumbImages::State::Loading) return;
    p.fillRect(box, bouquetColors().thumbBack);
    ui::paintIcon(p, box, ui::icons::image, _size / 2, bouquetColors().thumbIcon);
}

// ---- ListingPicture ----

ListingPicture::ListingPicture(const QString& photoUrl, const QByteArray& picked, const QString& name,
                               QWidget* parent)
    : QWidget(parent), _name(name) {
    setObjectName(QStringLiteral("listingPreviewPicture"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!photoUrl.isEmpty()) {
        _kind = Kind::Photo;
        _address = imageUrlOf(photoUrl, false);
        ThumbImages::instance().watch(this, _address, &_state, &_image);
    } else if (!picked.isEmpty()) {
        _kind = Kind::Picked;
        _image = QImage::fromData(picked);
        // The bytes are decoded on the spot, so this kind never passes through Loading; bytes that
        // are no readable image give a null QImage and so the icon tile.
        _state = _image.isNull() ? ThumbImages::State::Failed : ThumbImages::State::Loaded;
    } else {
        _kind = Kind::Letter;
    }
}

void ListingPicture::setName(const QString& name) {
    if (name == _name) return;
    _name = name;
    if (_kind == Kind::Letter) update();
}

int ListingPicture::heightForWidth(int w) const {
    return int(w / 1.1);
}

QSize ListingPicture::sizeHint() const {
    return {300, heightForWidth(300)};
}

void ListingPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A widget taller than the ratio asks for keeps its lower part unpainted: at 300 by 400 the
    // box is 272 high, 300 / 1.1 with the fraction cut off. A lower widget limits the box to its
    // own height.
    const QRectF box(0, 0, width(), std::min(height(), heightForWidth(width())));
    p.setClipPath(ui::roundedPath(box, ui::Radii::all(12), layoutDirection()));
    if (_kind == Kind::Letter) {
        const ToneColors colors = thumbColors(_name);
        p.fillRect(box, colors.background);
        p.setFont(TextStyle{int(box.height() / 3), box.height() / 2.5, 700, {}, {}}.font());
        p.setPen(colors.foreground);
        p.drawText(box, Qt::AlignCenter, thumbLetter(_name));
        return;
    }
    if (_state == ThumbImages::State::Loaded && !_image.isNull()) {
        ui::drawCover(p, box, _image);
        return;
    }
    if (_state == ThumbImages::State::Loading) return;
    p.fillRect(box, bouquetColors().thumbBack);
    ui::paintIcon(p, box, ui::icons::image, 48, bouquetColors().thumbIcon);
}

// ---- StruckLabel ----

StruckLabel::StruckLabel(const QString& text, const TextStyle& style, const QColor& color, QWidget* parent)
    : QWidget(parent), _text(text), _style(style), _color(color) {
    setObjectName(QStringLiteral("struckPrice"));
}

void StruckLabel::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    // The width hint follows the text, so the layout has to ask again; update() is needed as well
    // because a text of equal width leaves the geometry as it was.
    updateGeometry();
    update();
}

QFont StruckLabel::_font() const {
    QFont f = _style.font();
    f.setStrikeOut(true);
    return f;
}

QSize StruckLabel::sizeHint() const {
    const QFontMetrics m(_font());
    return {m.horizontalAdvance(_text) + 2, int(std::ceil(_style.lineHeight))};
}

void StruckLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(_font());
    p.setPen(_color);
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading, _text);
}

BadgeDropdown::BadgeDropdown(QWidget* parent) : ui::DropdownField(QString(), parent) {}

void BadgeDropdown::setEntries(const QList<std::pair<QVariant, QString>>& entries) {
    _entries = entries;
    setItems(entries);
}

void BadgeDropdown::onBoxClicked() {
    setFocus(Qt::MouseFocusReason);
    showEntries();
}

void BadgeDropdown::keyPressEvent(QKeyEvent* e) {
    const bool altDown = e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier);
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || altDown ||
        e->key() == Qt::Key_F4) {
        showEntries();
        return;
    }
    ui::DropdownField::keyPressEvent(e);
}

void BadgeDropdown::showEntries() {
    // QCoro tasks run at once up to their first wait, so _choose has set _showing before this call
    // returns and a second click or key finds it true.
    if (_showing || !isEnabled()) return;
    spawn(_choose(), QStringLiteral("badge menu"));
}

QCoro::Task<> BadgeDropdown::_choose() {
    ui::Guard guard(this);
    _showing = true;
    QList<ui::MenuEntry> entries;
    for (const auto& [value, text] : _entries) {
        ui::MenuEntry e;
        e.value = value;
        e.text = text;
        // The this-> is needed because the loop's own value hides the method of that name.
        const bool chosen = value == this->value();
        const bool none = value.toString().isEmpty();
        e.view = [text = text, chosen, none]() -> QWidget* {
            auto* row = new QWidget;
            auto* box = new QHBoxLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(12);
            if (none) {
                auto* l = new ui::ElidedLabel(text, theme().text.bodyMedium);
                if (chosen) l->setColor(theme().colors.accent);
                box->addWidget(l, 1);
            } else {
                auto* pill = new Pill(text, Tone::info);
                pill->setObjectName(QStringLiteral("badgeEntryPill"));
                box->addWidget(pill, 0, Qt::AlignVCenter);
                box->addStretch(1);
            }
            if (chosen) box->addWidget(new ui::Icon(ui::icons::check, 18, theme().colors.accent));
            return row;
        };
        entries.append(e);
    }
    const ui::RelativeRect at = ui::menuPositionBelow(this, width(), 4 - helperHeight());
    auto menu = ui::showMenu(this, at, width(), std::move(entries));
    const QVariant chosen = co_await std::move(menu);
    // The widget may have been destroyed while the menu was open, so no member may be touched
    // before this test.
    if (!guard) co_return;
    _showing = false;
    setFocus(Qt::PopupFocusReason);
    // An invalid variant counts as no choice, so the entry for no badge needs a valid empty value,
    // such as an empty string; choosing the present value again emits nothing.
    if (!chosen.isValid() || chosen == value()) co_return;
    setValue(chosen);
    emit valueChanged(chosen);
}

} // namespace kestrova
