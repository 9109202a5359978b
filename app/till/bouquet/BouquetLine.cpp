/*
 * Shows one bouquet of the receipt as a column of child widgets: the head, the toggle and, while
 * open, a row for each visible stem and the add button. refresh() throws the column away and
 * builds it anew. The buttons write to the Cart, some after a dialog run as a coroutine, and
 * nothing here listens to the cart, so its changes show at the next refresh(). Stems are addressed
 * by their index in the line's parts.
 */
#include "till/bouquet/BouquetLine.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/ImageUrl.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "till/bouquet/ItemSearchPage.h"
#include "till/receipt/ReceiptPanel.h"
#include "trade/Cart.h"
#include "trade/TillDialogs.h"
#include "ui/Labels.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrova {

namespace {

// Lines the rows below the head up with the bouquet's title: 4 left margin, 40 picture and 12
// spacing in _head() make 56.
constexpr int _indent = 56;

QString _money(double amount) { return formatMoney(amount, Session::instance().currency()); }

// The line height is 1.3 times the pixel size, rounded: 16 gives 20.8, so 21. A colour left out is
// invalid and stands for the theme's text colour.
TextStyle _style(int px, int weight, const QColor& color = {}) {
    TextStyle s = theme().text.bodyMedium;
    s.size = px;
    s.lineHeight = std::round(px * 1.3);
    s.weight = weight;
    s.color = color.isValid() ? color : theme().colors.text;
    return s;
}

// The bouquet's picture, 40 by 40 with corners of 6, or the pink flower when there is none or it
// does not load.
class BouquetThumb : public QWidget {
public:
    explicit BouquetThumb(const QString& imageUrl, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("bouquetThumb"));
        setFixedSize(40, 40);
        if (imageUrl.isEmpty()) return;
        _address = imageUrlOf(imageUrl, true);
        _state = ThumbImages::instance().request(_address, &_image);
        // Only a pending picture needs the signal. It comes from an object shared by the thumbs,
        // so the handler compares addresses, then asks again, as the signal brings the address but
        // no image.
        if (_state == ThumbImages::State::Loading)
            connect(&ThumbImages::instance(), &ThumbImages::finished, this, [this](const QString& url) {
                if (url != _address) return;
                _state = ThumbImages::instance().request(_address, &_image);
                update();
            });
    }
    // True while loading as well, so the flower is shown until the picture arrives.
    bool showsPlaceholder() const { return _state != ThumbImages::State::Loaded || _image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (showsPlaceholder()) {
            ui::paintIcon(p, rect(), ui::icons::localFlorist, 28, tillColors().bouquetPlaceholder);
            return;
        }
        p.setClipPath(ui::roundedPath(QRectF(rect()), ui::Radii::all(6)));
        // Scales the picture to cover the square and centres it; the clip cuts off the rest. A 200
        // by 100 picture becomes 80 by 40 and starts at x = (40 - 80) / 2 = -20.
        const QSizeF scaled = QSizeF(_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        p.drawImage(target, _image);
    }

private:
    QString _address;
    ThumbImages::State _state = ThumbImages::State::Failed;
    QImage _image;
};

ui::IconButton* _icon(const QString& name, char16_t glyph, int px, int box) {
    auto* b = new ui::IconButton(glyph);
    b->setObjectName(name);
    b->setPadded(false);
    b->setButtonSize(box);
    b->setIconSize(px);
    // A click leaves the keyboard focus in the field that had it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The dialogs hold the cart and the line, not the row: the row may be rebuilt meanwhile.
QCoro::Task<> _editPrice(QPointer<QWidget> context, QPointer<Cart> cart, CartLinePtr line) {
    if (!context || !cart) co_return;
    auto asking = askAmount(context, kestrova::tr("price"), line->unitPrice);
    const std::optional<qint64> answer = co_await std::move(asking);
    // The row may be gone when the answer comes, so only the cart is tested again. No answer
    // leaves the price as it is.
    if (answer && cart) cart->setUnitPrice(line, double(*answer));
}

QCoro::Task<> _editStemPrice(QPointer<QWidget> context, QPointer<Cart> cart, CartLinePtr line, qsizetype index) {
    // The index dates from the building of the row, so it is held against the line's present parts
    // before the part is read.
    if (!context || !cart || !line->parts || index >= line->parts->size()) co_return;
    const BouquetPart part = line->parts->at(index);
    auto asking = askAmount(context, kestrova::tr("price") + QStringLiteral(": ") + part.title(), part.unitPrice);
    const std::optional<qint64> answer = co_await std::move(asking);
    if (answer && cart) cart->setPartPrice(line, index, double(*answer));
}

QCoro::Task<> _addStem(QPointer<QWidget> context, QPointer<Cart> cart, CartLinePtr line) {
    if (!context || !cart) co_return;
    auto picking = ItemSearchPage::pick(context);
    const std::optional<Item> chosen = co_await std::move(picking);
    if (chosen && cart) cart->addPart(line, *chosen);
}

} // namespace

// Returns places in the full parts list, not positions among the shown stems: quantities 3, 0, 2
// give 0 and 2. The cart's part calls take these indexes.
QList<qsizetype> BouquetLine::visibleStems(const CartLine& line) {
    QList<qsizetype> out;
    if (!line.parts) return out;
    for (qsizetype i = 0; i < line.parts->size(); ++i)
        if (line.parts->at(i).quantity > 0) out << i;
    return out;
}

BouquetLine::BouquetLine(Cart& cart, CartLinePtr line, QWidget* parent)
    : QWidget(parent), _cart(&cart), _line(std::move(line)) {
    setObjectName(QStringLiteral("bouquetLine"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 4, 0, 4);
    _column->setSpacing(2);
    refresh();
}

void BouquetLine::setExpanded(bool on) {
    if (_expanded == on) return;
    _expanded = on;
    refresh();
}

void BouquetLine::refresh() {
    while (QLayoutItem* item = _column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A click on the toggle gets here while that button is still sending its signal, so
            // the old widgets cannot be deleted at once. Hidden, they do not show beside the new
            // ones until the event loop deletes them.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the layout item over; deleting it does not delete its widget.
        delete item;
    }
    if (!_cart) return;
    _column->addWidget(_head());

    // One list serves both the count on the toggle and the rows below. It counts kinds of stem:
    // quantities 3, 0, 2 give 2, not 5.
    const QList<qsizetype> stems = visibleStems(*_line);
    auto* toggleRow = new QWidget;
    auto* toggleBox = new QHBoxLayout(toggleRow);
    toggleBox->setContentsMargins(_indent, 0, 0, 0);
    auto* toggle = new ui::TextButton(_expanded ? kestrova::tr("hide_composition")
                                                : kestrova::tr("composition") + QStringLiteral(" (") +
                                                      QString::number(stems.size()) + QLatin1Char(')'));
    toggle->setObjectName(QStringLiteral("bouquetToggle"));
    toggle->setGlyph(_expanded ? ui::icons::expandLess : ui::icons::expandMore);
    toggle->setFocusPolicy(Qt::NoFocus);
    connect(toggle, &QAbstractButton::clicked, this, [this] { setExpanded(!_expanded); });
    toggleBox->addWidget(toggle);
    toggleBox->addStretch(1);
    _column->addWidget(toggleRow);

    if (!_expanded) return;
    for (const qsizetype index : stems) _column->addWidget(_stem(index));
    auto* addRow = new QWidget;
    auto* addBox = new QHBoxLayout(addRow);
    addBox->setContentsMargins(_indent, 0, 0, 0);
    auto* add = new ui::TextButton(kestrova::tr("add_flower"));
    add->setObjectName(QStringLiteral("bouquetAddStem"));
    add->setGlyph(ui::icons::add);
    add->setFocusPolicy(Qt::NoFocus);
    // The coroutine can outlast this row, so it gets guarded pointers, which turn null when their
    // object dies, and its own copy of the line pointer.
    QPointer<QWidget> self = this;
    QPointer<Cart> cart = _cart;
    CartLinePtr line = _line;
    connect(add, &QAbstractButton::clicked, this,
            [self, cart, line] { spawn(_addStem(self, cart, line), QStringLiteral("add stem")); });
    addBox->addWidget(add);
    addBox->addStretch(1);
    _column->addWidget(addRow);
}

// Builds the head without a parent; addWidget() in refresh() gives it one. The labels hold the
// values of this moment, while the handlers read the line when they run.
QWidget* BouquetLine::_head() {
    const CartLine& l = *_line;
    QPointer<QWidget> self = this;
    QPointer<Cart> cart = _cart;
    CartLinePtr line = _line;
    auto* row = new TapArea([self, cart, line] { spawn(_editPrice(self, cart, line), QStringLiteral("bouquet price")); });
    row->setObjectName(QStringLiteral("bouquetHead"));
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(4, 6, 4, 2);
    box->setSpacing(12);
    box->addWidget(new BouquetThumb(l.item.imageUrl), 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new ui::Label(l.item.title(), _style(16, 600));
    title->setObjectName(QStringLiteral("bouquetTitle"));
    title->setMaxLines(2);
    text->addWidget(title);
    auto* subtitle = new ui::Label(_money(l.unitPrice) + QStringLiteral(" × ") + formatQty(l.quantity),
                                   _style(14, 400, theme().colors.textSecondary));
    subtitle->setObjectName(QStringLiteral("bouquetSubtitle"));
    subtitle->setWordWrap(false);
    text->addWidget(subtitle);
    box->addLayout(text, 1);

    auto* minus = _icon(QStringLiteral("bouquetMinus"), ui::icons::remove, 20, 36);
    connect(minus, &QAbstractButton::clicked, this, [self, cart, line] {
        if (self && cart) removeOrDecrement(self, *cart, line);
    });
    auto* qty = new ui::Label(formatQty(l.quantity), _style(15, 600));
    qty->setObjectName(QStringLiteral("bouquetQty"));
    qty->setWordWrap(false);
    qty->setAlignment(Qt::AlignHCenter);
    qty->setMinimumWidth(24);
    auto* plus = _icon(QStringLiteral("bouquetPlus"), ui::icons::add, 20, 36);
    connect(plus, &QAbstractButton::clicked, this, [cart, line] {
        // Counts from the line's quantity at the click, not from the label, which may be older.
        if (cart) cart->setQty(line, line->quantity + 1);
    });
    box->addWidget(minus, 0, Qt::AlignVCenter);
    box->addWidget(qty, 0, Qt::AlignVCenter);
    box->addWidget(plus, 0, Qt::AlignVCenter);
    // Decided when the row is built: if the cart's groups change, the menu comes or goes at the
    // next refresh().
    if (!_cart->shownGroups().isEmpty()) box->addWidget(new MoveMenu(*_cart, _line), 0, Qt::AlignVCenter);
    return row;
}

// Needs a line with parts and an index inside them; refresh() passes only what visibleStems()
// returned. The handlers look the part up again by index instead of keeping the reference.
QWidget* BouquetLine::_stem(qsizetype index) {
    const BouquetPart& part = _line->parts->at(index);
    QPointer<QWidget> self = this;
    QPointer<Cart> cart = _cart;
    CartLinePtr line = _line;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("bouquetStem"));
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(_indent, 0, 8, 0);
    box->setSpacing(4);
    auto* name = new ui::Label(part.title(), _style(14, 400));
    name->setObjectName(QStringLiteral("stemName"));
    box->addWidget(name, 1, Qt::AlignVCenter);
    auto* price = new ui::TextButton(_money(part.unitPrice));
    price->setObjectName(QStringLiteral("stemPrice"));
    price->setFocusPolicy(Qt::NoFocus);
    price->setMinimumHeight(32);
    price->setFixedHeight(32);
    connect(price, &QAbstractButton::clicked, this, [self, cart, line, index] {
        spawn(_editStemPrice(self, cart, line, index), QStringLiteral("stem price"));
    });
    box->addWidget(price, 0, Qt::AlignVCenter);
    auto* minus = _icon(QStringLiteral("stemMinus"), ui::icons::remove, 18, 28);
    connect(minus, &QAbstractButton::clicked, this, [self, cart, line, index] {
        if (!cart || !line->parts || index >= line->parts->size()) return;
        // Quantity and title are read before the change, because the undo restores the one and the
        // toast shows the other.
        const double before = line->parts->at(index).quantity;
        const QString title = line->parts->at(index).title();
        cart->setPartQty(line, index, before - 1);
        // Only a stem that ended at 0 gets the toast: going from 1 to 0 offers the undo, going
        // from 3 to 2 does not.
        if (line->parts->at(index).quantity != 0 || !self) return;
        // The undo does not capture the row, which may be rebuilt while the toast is up. The
        // zeroed stem stays in the parts, so its index still finds it.
        undoToast(self, title, [cart, line, index, before] {
            if (cart) cart->setPartQty(line, index, before);
        });
    });
    auto* qty = new ui::Label(formatQty(part.quantity), _style(14, 600));
    qty->setObjectName(QStringLiteral("stemQty"));
    qty->setWordWrap(false);
    qty->setAlignment(Qt::AlignHCenter);
    qty->setMinimumWidth(20);
    auto* plus = _icon(QStringLiteral("stemPlus"), ui::icons::add, 18, 28);
    connect(plus, &QAbstractButton::clicked, this, [cart, line, index] {
        if (cart && line->parts && index < line->parts->size())
            cart->setPartQty(line, index, line->parts->at(index).quantity + 1);
    });
    box->addWidget(minus, 0, Qt::AlignVCenter);
    box->addWidget(qty, 0, Qt::AlignVCenter);
    box->addWidget(plus, 0, Qt::AlignVCenter);
    return row;
}

} // namespace kestrova
