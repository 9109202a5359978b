#include "bouquets/tab/BouquetListingsView.h"

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/tab/BouquetCards.h"
#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/BouquetTheme.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/ImageUrl.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/Responsive.h"
#include "ui/RoundClip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr int _tileMaxWidth = 220;
constexpr int _tileGap = 12;
constexpr double _tileRatio = 0.7; // width to height

int _tileColumns(int width) {
    // As many columns as keep every tile at most 220 wide.
    return std::max(1, int(std::ceil(double(width + _tileGap) / double(_tileMaxWidth + _tileGap))));
}

std::optional<QList<QJsonObject>> _listingRowsOf(const QJsonValue& answer) {
    if (answer.isArray()) return objectsOf(answer);
    if (answer.isObject() && answer.toObject().value(QStringLiteral("data")).isArray())
        return objectsOf(answer.toObject().value(QStringLiteral("data")));
    return std::nullopt;
}

TextStyle _tileText(int size, int weight, const QColor& color) {
    TextStyle s = theme().text.bodyMedium.withSize(size, 1.35);
    s.weight = weight;
    s.color = color;
    return s;
}

} // namespace

// ---- ListingTilePicture ----

ListingTilePicture::ListingTilePicture(const QString& imageUrl, QWidget* parent)
    : QWidget(parent), _address(imageUrl.isEmpty() ? QString() : imageUrlOf(imageUrl, true)),
      _state(int(ThumbImages::State::Failed)) {
    setObjectName(QStringLiteral("listingTilePicture"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_address.isEmpty()) return;
    ThumbImages& images = ThumbImages::instance();
    _state = int(images.request(_address, &_image));
    if (_state != int(ThumbImages::State::Loading)) return;
    connect(&images, &ThumbImages::finished, this, [this](const QString& url) {
        if (url != _address || _state != int(ThumbImages::State::Loading)) return;
        _state = int(ThumbImages::instance().request(_address, &_image));
        if (_state != int(ThumbImages::State::Loaded)) _state = int(ThumbImages::State::Failed);
        update();
    });
}

bool ListingTilePicture::showsPlaceholder() const {
    return _state != int(ThumbImages::State::Loaded) || _image.isNull();
}

void ListingTilePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    p.fillRect(box, bouquetColors().thumbBack);
    if (!showsPlaceholder()) {
        const qreal scale = std::max(box.width() / _image.width(), box.height() / _image.height());
        const QSizeF part(box.width() / scale, box.height() / scale);
        p.drawImage(box, _image,
                    QRectF(QPointF((_image.width() - part.width()) / 2, (_image.height() - part.height()) / 2), part));
        return;
    }
    if (_state == int(ThumbImages::State::Loading)) return;
    ui::paintIcon(p, box, ui::icons::localFlorist, 36, bouquetColors().thumbIcon);
}

// ---- BouquetListingsViewState ----

BouquetListingsViewState::BouquetListingsViewState(QWidget* parent) : ui::View(parent), _root(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("bouquetListings"));
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    spawn(load(), QStringLiteral("bouquet listings"));
    refresh();
}

void BouquetListingsViewState::setSearch(const QString& text) {
    _search = text;
    scheduleRefresh();
}

QCoro::Task<> BouquetListingsViewState::load() {
    const quint64 asked = ++_asked;
    ui::Guard guard(this);
    scheduleRefresh();
    std::optional<QString> failure;
    try {
        auto request = Api::instance().get(QStringLiteral("/bouquet-listings"));
        const QJsonValue answer = co_await std::move(request);
        if (!guard || asked != _asked) co_return;
        std::optional<QList<QJsonObject>> got = _listingRowsOf(answer);
        if (!got) throw ApiException(0, QStringLiteral("not a list of listings"));
        _keys.clear();
        _keys.reserve(got->size());
        for (const QJsonObject& row : *got) _keys.append(listingSearchKey(row));
        _listings = std::move(*got);
        _error.reset();
    } catch (const ApiException& e) {
        if (!guard || asked != _asked) co_return;
        failure = _err(e);
    }
    if (failure) _error = failure;
    _answered = asked;
    scheduleRefresh();
}

QCoro::Task<> BouquetListingsViewState::open(QString id) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    auto pushed = nav->push(new ui::AppRoute([id] { return new BouquetListingScreen(id); },
                                             ui::isPc(this) ? ui::AppRoute::unlimited : 840));
    const QVariant result = co_await std::move(pushed);
    if (!guard || !result.toBool()) co_return;
    spawn(Store::instance().sync(), QStringLiteral("sync after a listing"));
    auto reload = load();
    co_await std::move(reload);
}

QWidget* BouquetListingsViewState::_tile(const QJsonObject& listing) {
    const ThemeColors& c = theme().colors;
    const BouquetTabColors& b = bouquetTabColors();
    const QString id = idText(listing.value(QStringLiteral("id")));
    auto* tile = new BouquetTapCard([this, id] { spawn(open(id), QStringLiteral("listing")); });
    tile->setObjectName(QStringLiteral("listingTile"));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* picture = new ListingTilePicture(jsonValueText(listing.value(QStringLiteral("imageUrl"))));
    const auto corner = [picture](BouquetTag* tag, Qt::Corner at) {
        tag->setParent(picture);
        tag->resize(tag->sizeHint());
        tag->setProperty("corner", int(at));
    };
    QList<BouquetTag*> tags;
    if (asNum(listing.value(QStringLiteral("availableCount"))) <= 0) {
        auto* tag = new BouquetTag(kestrova::tr("fl_out_of_stock"), b.outOfStockBack, b.outOfStockText);
        tag->setObjectName(QStringLiteral("tileOutOfStock"));
        corner(tag, Qt::TopLeftCorner);
        tags << tag;
    }
    if (listing.value(QStringLiteral("isActive")).isBool() && !listing.value(QStringLiteral("isActive")).toBool()) {
        auto* tag = new BouquetTag(kestrova::tr("fl_listing_off"), b.offBack, b.offText);
        tag->setObjectName(QStringLiteral("tileOff"));
        corner(tag, Qt::TopRightCorner);
        tags << tag;
    }
    if (listing.value(QStringLiteral("_queued")).toBool()) {
        auto* tag = new BouquetTag(kestrova::tr("fl_queued"), b.queuedBack, b.queuedText);
        tag->setObjectName(QStringLiteral("tileQueued"));
        corner(tag, Qt::BottomLeftCorner);
        tags << tag;
    }
    column->addWidget(picture, 1);

    auto* texts = new QWidget;
    texts->setAutoFillBackground(true);
    QPalette white = texts->palette();
    white.setColor(QPalette::Window, c.surface);
    texts->setPalette(white);
    auto* lines = new QVBoxLayout(texts);
    lines->setContentsMargins(10, 8, 10, 10);
    lines->setSpacing(2);
    auto* name = new ui::Label(jsonValueText(listing.value(QStringLiteral("name"))), _tileText(16, 600, c.text));
    name->setObjectName(QStringLiteral("tileName"));
    name->setMaxLines(2);
    lines->addWidget(name);
    auto* price = new ui::ElidedLabel(
        formatMoney(asNum(listing.value(QStringLiteral("price"))), Session::instance().currency()),
        _tileText(16, 700, c.accent));
    price->setObjectName(QStringLiteral("tilePrice"));
    lines->addWidget(price);
    auto* can = new ui::ElidedLabel(kestrova::tr("can_make") + QStringLiteral(": ") +
                                        formatQty(asNum(listing.value(QStringLiteral("availableCount")))),
                                    _tileText(14, 400, c.textSecondary));
    can->setObjectName(QStringLiteral("tileCanMake"));
    lines->addWidget(can);
    column->addWidget(texts);

    // The labels keep 6 pixels from their corners as the picture takes its size.
    class Corners : public QObject {
    public:
        Corners(QWidget* picture, QList<BouquetTag*> tags) : QObject(picture), _tags(std::move(tags)) {
            picture->installEventFilter(this);
        }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                auto* w = static_cast<QWidget*>(o);
                for (BouquetTag* tag : _tags) {
                    tag->resize(std::min(tag->sizeHint().width(), w->width() - 12), tag->sizeHint().height());
                    const auto at = Qt::Corner(tag->property("corner").toInt());
                    const bool right = at == Qt::TopRightCorner || at == Qt::BottomRightCorner;
                    const bool bottom = at == Qt::BottomLeftCorner || at == Qt::BottomRightCorner;
                    tag->move(right ? w->width() - tag->width() - 6 : 6, bottom ? w->height() - tag->height() - 6 : 6);
                }
            }
            return false;
        }

    private:
        QList<BouquetTag*> _tags;
    };
    if (!tags.isEmpty()) new Corners(picture, tags);

    new ui::RoundClip(tile, ui::Radii::all(12), c.border, c.pageBackground);
    return tile;
}

void BouquetListingsViewState::refresh() {
    const ThemeColors& c = theme().colors;
    // The search field stays while typing; it goes only when there is nothing to search.
    if (_listings.isEmpty() && _searchRow) {
        ui::discard(_searchRow);
        _searchRow = nullptr;
    } else if (!_listings.isEmpty() && !_searchRow) {
        auto* row = new QWidget;
        auto* box = new QVBoxLayout(row);
        box->setContentsMargins(16, 12, 16, 4);
        auto* field = new ui::TextField;
        field->setObjectName(QStringLiteral("listingsSearch"));
        field->setHint(kestrova::tr("fl_listing_search"));
        field->setPrefixIcon(ui::icons::search);
        field->setText(_search);
        QObject::connect(field, &ui::TextField::textChanged, this, [this](const QString& text) { setSearch(text); });
        box->addWidget(field);
        _root->insertWidget(0, row);
        _searchRow = row;
    }

    if (_shown) ui::discard(_shown);
    const QList<QJsonObject> rows = shown();
    if (rows.isEmpty()) {
        auto* state = new QWidget;
        auto* centre = new QVBoxLayout(state);
        centre->addStretch(1);
        QWidget* shownState;
        if (busy()) {
            shownState = new ui::Spinner;
        } else {
            auto* label = new ui::Label(
                _error.value_or(kestrova::tr(_listings.isEmpty() ? "fl_listings_empty" : "not_found")),
                theme().text.bodyMedium.withColor(c.textSecondary));
            label->setAlignment(Qt::AlignHCenter);
            shownState = label;
        }
        shownState->setObjectName(QStringLiteral("listingsState"));
        centre->addWidget(shownState, 0, Qt::AlignHCenter);
        centre->addStretch(1);
        _shown = state;
        _root->addWidget(state, 1);
        return;
    }
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("listingsGrid"));
    scroll->setContentMargins(16, 12, 16, 0);
    scroll->setOnRefresh([this]() -> QCoro::Task<> { return load(); });
    auto* grid = new BouquetCardGrid(_tileColumns, [](int w) { return int(std::lround(w / _tileRatio)); }, _tileGap,
                              _tileGap, 88);
    for (const QJsonObject& row : rows) grid->addCard(_tile(row));
    scroll->addWidget(grid);
    scroll->column()->addStretch(1);
    _shown = scroll;
    _root->addWidget(scroll, 1);
}

} // namespace kestrova
