/*
 * Offers the bouquet listings of Store in a searchable grid and hands the chosen one back as the
 * result of a modal. showBouquetPicker() opens the picker, each change of the search text filters
 * the listings and builds a new grid of tiles, and a tap runs choose(), which closes the route
 * with the listing for the waiting coroutine to unpack. One rule, showcaseSelectable(), decides
 * both how a tile looks and whether choose() accepts it. The ids of the bouquets in the cart are
 * fixed at opening.
 */
#include "till/bouquet/BouquetPicker.h"

#include "core/Format.h"
#include "core/ImageUrl.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Tone.h"
#include "trade/SalePayload.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <cmath>
#include <functional>

namespace kestrova {

namespace {

constexpr int _maxTileWidth = 200;
constexpr int _gap = 8;
constexpr qreal _aspect = 0.72; // width : height
// The image gets the rest of the tile's height: a tile 200 wide is 200 / 0.72 = 278 high, so its
// image is 192 high.
constexpr int _textBlock = 86;  // name, price and count under the image

QString _name(const QJsonObject& listing) { return jsonText(listing.value(QStringLiteral("name"))); }

// One listing. Box model, top to bottom: the image (the tile's width, its height all but the 86
// pixels of the texts, light grey ground, the thumbnail covering it or a grey flower, the dark "in_cart" label at its top left),
// 8 gap, the name (one line, semi-bold), the price (bold, accent), "can_make: n" (green when the
// stock can make one, else red); 8 padding at the sides. Not selectable: 55 % opacity, no taps.
class BouquetTile : public QWidget {
public:
    BouquetTile(const QJsonObject& listing, bool inCart, bool selectable, std::function<void()> onTap,
                QWidget* parent)
        : QWidget(parent), _listing(listing), _inCart(inCart), _selectable(selectable), _onTap(std::move(onTap)),
          _address(imageUrlOf(jsonText(listing.value(QStringLiteral("imageUrl"))), true)) {
        setObjectName(QStringLiteral("bouquetTile:") + jsonText(listing.value(QStringLiteral("id"))));
        setAccessibleName(_name(listing));
        // Qt sends a disabled widget no mouse events; the release handler and choose() still test
        // for themselves.
        setEnabled(selectable);
        if (selectable) setCursor(Qt::PointingHandCursor);
        if (_address.isEmpty()) return;
        ThumbImages& images = ThumbImages::instance();
        _state = images.request(_address, &_image);
        if (_state == ThumbImages::State::Loading) {
            connect(&images, &ThumbImages::finished, this, [this](const QString& url) {
                if (url != _address || _state != ThumbImages::State::Loading) return;
                _state = ThumbImages::instance().request(_address, &_image);
                // Whatever is not loaded after the signal counts as failed, because a loading tile
                // paints neither picture nor flower and would stay blank.
                if (_state != ThumbImages::State::Loaded) _state = ThumbImages::State::Failed;
                update();
            });
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!_selectable) p.setOpacity(0.55);
        const auto& colors = theme().colors;
        const QRectF box(rect());
        // The tile itself: a white card with the kit's border.
        QPainterPath card = ui::roundedPath(box.adjusted(0.5, 0.5, -0.5, -0.5), ui::Radii::all(12), layoutDirection());
        p.fillPath(card, colors.surface);
        p.setPen(QPen(colors.border, 1));
        p.drawPath(card);

        const qreal w = box.width();
        const QRectF image(0, 0, w, qMax<qreal>(0, box.height() - _textBlock));
        // The clip is for the image alone; without the restore() below, the texts under the image
        // would be cut away.
        p.save();
        p.setClipPath(ui::roundedPath(image, ui::Radii{12, 12, 0, 0}, layoutDirection()));
        p.fillRect(image, colors.pageBackground);
        if (_state == ThumbImages::State::Loaded && !_image.isNull()) {
            const QSizeF scaled = QSizeF(_image.size()).scaled(image.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(image.center().x() - scaled.width() / 2, image.center().y() - scaled.height() / 2,
                                scaled.width(), scaled.height());
            p.drawImage(target, _image);
        } else if (_state != ThumbImages::State::Loading) {
            ui::paintIcon(p, image, ui::icons::localFlorist, int(qMin(w, image.height()) * 0.4), colors.textSecondary);
        }
        p.restore();
        if (_inCart) {
            const TextStyle& style = theme().text.labelSmall;
            p.setFont(style.font());
            const QString text = kestrova::tr("in_cart");
            const int tw = QFontMetrics(p.font()).horizontalAdvance(text);
            const QRectF pill(8, 8, tw + 12, 20);
            QPainterPath path;
            path.addRoundedRect(pill, 6, 6);
            p.fillPath(path, colors.toast);
            p.setPen(colors.toastText);
            p.drawText(pill, Qt::AlignCenter, text);
        }

        const qreal left = 8;
        const qreal width = w - 16;
        qreal y = image.bottom() + 8;
        // Draws one line, shortened with an ellipsis if too wide, and moves y down for the next,
        // so the calls must come in the order wanted on the tile. A font 18 high moves y by 22.
        auto line = [&](const QString& text, const TextStyle& style, const QColor& color) {
            const QFont font = style.font();
            p.setFont(font);
            p.setPen(color);
            const QFontMetrics fm(font);
            const qreal h = fm.height() + 2;
            p.drawText(QRectF(left, y, width, h), Qt::AlignLeading | Qt::AlignVCenter,
                       fm.elidedText(text, Qt::ElideRight, int(width)));
            y += h + 2;
        };
        line(_name(_listing), theme().text.bodyMedium.withWeight(600), colors.text);
        line(formatMoney(asNum(_listing.value(QStringLiteral("price"))), Session::instance().currency()),
             moneyStyle(15, MoneyStyleOptions{colors.accent}), colors.accent);
        // The colour follows the count alone: a tile that is selectable only because negative
        // stock is allowed still shows its 0 in red.
        const double can = availableCountOf(_listing);
        line(kestrova::tr("can_make") + QStringLiteral(": ") + formatQty(can), theme().text.bodySmall,
             toneColors(can > 0 ? Tone::success : Tone::danger).foreground);
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        // A press that is dragged off the tile and released outside does not choose it.
        if (e->button() == Qt::LeftButton && _selectable && rect().contains(e->position().toPoint()) && _onTap)
            _onTap();
    }

private:
    QJsonObject _listing;
    bool _inCart;
    bool _selectable;
    std::function<void()> _onTap;
    QString _address;
    ThumbImages::State _state = ThumbImages::State::Failed;
    QImage _image;
};

// Tiles at most 200 wide, 8 apart, as many a row as fit; each as high as its width / 0.72.
class TileGrid : public QWidget {
public:
    using QWidget::QWidget;
    // Tiles get their places in resizeEvent() only, so they are added before the grid is laid out,
    // as _rebuild() does. updateGeometry() makes the layout ask for the height again.
    void addTile(QWidget* tile) {
        tile->setParent(this);
        _tiles << tile;
        tile->show();
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    // Rows are rounded up: 7 tiles at width 648 stand in 4 columns of 156, which makes (7 + 3) / 4
    // = 2 rows of 217 and a height of 2 * 217 + 8 = 442. resizeEvent() has to use the same
    // figures, or the last row would not end at the grid's lower edge.
    int heightForWidth(int w) const override {
        const auto [columns, tileWidth] = _columns(w);
        const int rows = (int(_tiles.size()) + columns - 1) / columns;
        const int tileHeight = int(std::round(tileWidth / _aspect));
        return rows == 0 ? 0 : rows * tileHeight + (rows - 1) * _gap;
    }
    // The width is 616, which holds exactly three tiles of the greatest width and two gaps.
    QSize sizeHint() const override { return {_maxTileWidth * 3 + 2 * _gap, heightForWidth(_maxTileWidth * 3 + 2 * _gap)}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const auto [columns, tileWidth] = _columns(width());
        const int tileHeight = int(std::round(tileWidth / _aspect));
        for (qsizetype i = 0; i < _tiles.size(); ++i) {
            const int row = int(i) / columns;
            const int col = int(i) % columns;
            // The place comes from the unrounded width, so lost fractions do not add up: at width
            // 1000 five tiles are 193.6 wide and the last starts at 806, not at 4 * 201 = 804.
            QRect r(int(col * (tileWidth + _gap)), row * (tileHeight + _gap), int(tileWidth), tileHeight);
            _tiles[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r));
        }
    }

private:
    static std::pair<int, qreal> _columns(int w) {
        // The fewest columns that keep a tile within 200: width 616 gives 3 columns of 200, width
        // 617 gives 4 of 148.25. The lower limit of 1 keeps the divisions by the column count
        // valid for a grid without width.
        const int columns = qMax(1, int(std::ceil(qreal(w + _gap) / (_maxTileWidth + _gap))));
        const qreal tileWidth = qMax<qreal>(1, (w - (columns - 1) * _gap) / qreal(columns));
        return {columns, tileWidth};
    }
    QList<QWidget*> _tiles;
};

} // namespace

double availableCountOf(const QJsonObject& listing) {
    const QJsonValue v = listing.value(QStringLiteral("availableCount"));
    // The count may be a number or text; a missing or null one means that none can be made.
    return v.isDouble() || v.isString() ? asNum(v) : 0;
}

// Listings that can be made come first, each group in Store's order: counts 0, 4, 0, 2 come out as
// 4, 2, 0, 0. The search ignores case and outer spaces, and an empty one keeps every listing.
QList<QJsonObject> showcaseListings(const QString& query) {
    const QString q = query.trimmed().toLower();
    QList<QJsonObject> available;
    QList<QJsonObject> others;
    for (const QJsonObject& listing : Store::instance().bouquets()) {
        if (!q.isEmpty() && !_name(listing).toLower().contains(q)) continue;
        (availableCountOf(listing) > 0 ? available : others) << listing;
    }
    return available + others;
}

bool showcaseSelectable(const QJsonObject& listing, const QSet<QString>& inCartIds, bool allowNegative) {
    // Tested first, so that a bouquet already in the cart cannot be chosen again even where
    // negative stock is allowed.
    if (inCartIds.contains(jsonText(listing.value(QStringLiteral("id"))))) return false;
    return allowNegative || availableCountOf(listing) > 0;
}

BouquetPicker::BouquetPicker(QSet<QString> inCartIds, QWidget* parent)
    : QWidget(parent), _inCartIds(std::move(inCartIds)), _search(new ui::TextField), _scroll(new QScrollArea),
      _empty(new ui::Label({}, theme().text.bodyMedium)) {
    setObjectName(QStringLiteral("bouquetPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new ui::Icon(ui::icons::localFlorist, 22, kitColors().thumbs[0].foreground) /* the pink of the kit */);
    auto* title = new ui::Label(kestrova::tr("showcase"), theme().text.titleMedium.withSize(18, 1.3).withWeight(700));
    header->addWidget(title, 1);
    column->addLayout(header);

    _search->setObjectName(QStringLiteral("bouquetSearch"));
    _search->setHint(kestrova::tr("search_bouquet"));
    _search->setPrefixIcon(ui::icons::search);
    connect(_search, &ui::TextField::textChanged, this, [this](const QString& text) { setQuery(text); });
    column->addWidget(_search);

    _scroll->setObjectName(QStringLiteral("bouquetGrid"));
    // The holder follows the viewport's width, from which the grid works out its columns.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid lies on the sheet's own surface.
    QPalette surface = _scroll->palette();
    surface.setColor(QPalette::Window, theme().colors.surface);
    _scroll->setPalette(surface);
    _scroll->viewport()->setPalette(surface);
    column->addWidget(_scroll, 1);

    _empty->setObjectName(QStringLiteral("bouquetEmpty"));
    _empty->setAlignment(Qt::AlignHCenter);
    _empty->setColor(theme().colors.textSecondary);
    column->addWidget(_empty, 1, Qt::AlignCenter);
    _rebuild();
}

void BouquetPicker::setQuery(const QString& text) {
    if (text == _query) return;
    // Stored before the field is set: if setText() reports the change, the call comes back here,
    // finds the same text and returns, so the grid is built once.
    _query = text;
    if (_search->text() != text) _search->setText(text);
    _rebuild();
}

void BouquetPicker::_rebuild() {
    // Read again at every rebuild: the picker does not listen to Store.
    const bool allowNegative =
        Store::instance().orgSettings().value(QStringLiteral("posAllowNegativeStock")) == QJsonValue(true);
    _shown = showcaseListings(_query);
    auto* grid = new TileGrid;
    grid->setAutoFillBackground(false);
    for (const QJsonObject& listing : _shown) {
        const bool inCart = _inCartIds.contains(jsonText(listing.value(QStringLiteral("id"))));
        const bool selectable = showcaseSelectable(listing, _inCartIds, allowNegative);
        // The handler keeps its own copy of the listing, as _shown is replaced at the next
        // rebuild.
        grid->addTile(new BouquetTile(listing, inCart, selectable, [this, listing] { choose(listing); }, grid));
    }
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    holderColumn->addWidget(grid);
    // Takes the spare height, so that a few tiles stay at the top.
    holderColumn->addStretch(1);
    _scroll->setWidget(holder); // the old grid goes with its holder
    const bool empty = _shown.isEmpty();
    _scroll->setVisible(!empty);
    _empty->setVisible(empty);
    // Tells a Store without bouquets from a search that matches none.
    _empty->setText(empty ? kestrova::tr(Store::instance().bouquets().isEmpty() ? "no_bouquets" : "not_found")
                          : QString());
}

void BouquetPicker::choose(const QJsonObject& listing) {
    // Read again, as the setting may have changed since the tiles were built and the call need not
    // come from a tile.
    const bool allowNegative =
        Store::instance().orgSettings().value(QStringLiteral("posAllowNegativeStock")) == QJsonValue(true);
    if (!showcaseSelectable(listing, _inCartIds, allowNegative)) return;
    if (ui::Route* route = ui::Route::of(this)) route->close(QVariant(listing));
}

QSize BouquetPicker::sizeHint() const {
    const QWidget* top = window();
    // Takes 85 % of the window's height, so 680 in a window of 800. A picker that is its own
    // window would be measuring itself, so it gets a fixed 640.
    const int height = top && top != this ? int(top->height() * 0.85) : 640;
    return {680, height};
}

QCoro::Task<std::optional<QJsonObject>> showBouquetPicker(QWidget* context, QSet<QString> inCartIds) {
    QCoro::Task<QVariant> modal = showAdaptiveModal(
        [ids = std::move(inCartIds)]() -> QWidget* { return new BouquetPicker(ids); }, context, true, true);
    const QVariant result = co_await std::move(modal);
    // A result that is empty or not the QJsonObject sent by choose() gives nullopt, so the caller
    // gets a listing or nothing.
    if (!result.isValid() || result.typeId() != QMetaType::QJsonObject) co_return std::nullopt;
    std::optional<QJsonObject> chosen = result.toJsonObject();
    co_return chosen;
}

} // namespace kestrova
