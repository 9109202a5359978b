/*
 * Builds the widgets of one order line for either layout, through the function handed to
 * WindowSwitch. Name, image, price, quantity and the three callbacks are kept in the row itself,
 * so each build starts from the same values, with the latest price given to setPrice. Two widgets
 * are held by guarded pointers: the price input, which moves between the row and its layouts, and
 * the amount label, which is new in each build. The quantity stays as constructed: the buttons
 * only call back, and another quantity needs another row.
 */
#include "orders/OrderLineRow.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/WindowSwitch.h"
#include "shell/kit/ProductThumb.h"
#include "ui/Labels.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QPainter>

namespace kestrova {

namespace {

QString _lineRowMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// The stepper's 30 by 30 outlined button; disabled it shows its icon in the border colour.
class LineQtyButton : public QAbstractButton {
public:
    explicit LineQtyButton(char16_t glyph) : _glyph(glyph) {
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the button when the pointer enters or leaves, which paintEvent needs
        // because it reads underMouse().
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors& c = theme().colors;
        QColor fill = c.surface;
        // A press wins over hover, and a disabled button keeps the plain surface colour even under
        // the pointer.
        if (isEnabled() && (underMouse() || isDown()))
            fill = ui::blend(fill, isDown() ? c.pressLayer : c.hoverLayer);
        p.setPen(QPen(c.border, 1));
        p.setBrush(fill);
        // The half-pixel inset centres the 1-pixel pen on whole pixels: the outline runs from 0.5
        // to 29.5 in the 30-pixel box, so it is not cut at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        ui::paintIcon(p, QRectF(rect()), _glyph, 18, isEnabled() ? c.text : c.border);
    }

private:
    char16_t _glyph;
};

// A row of the compact layout: a 1-pixel line along its bottom.
class CompactLineRow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), theme().colors.border);
    }
};

} // namespace

OrderLineRow::OrderLineRow(const QString& name, const QString& imageUrl, double price, double qty,
                           std::function<void()> onMinus, std::function<void()> onPlus,
                           std::function<void()> onDelete, QWidget* priceCell, QWidget* parent)
    : QWidget(parent), _name(name), _imageUrl(imageUrl), _price(price), _qty(qty),
      _onMinus(std::move(onMinus)), _onPlus(std::move(onPlus)), _onDelete(std::move(onDelete)),
      _priceCell(priceCell) {
    setObjectName(QStringLiteral("orderLineRow"));
    // The price input belongs to the row whichever layout shows it.
    if (_priceCell) {
        _priceCell->setParent(this);
        // Outside a layout the input would show at the row's top left corner, so it stays hidden
        // until _build places it.
        _priceCell->hide();
    }
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The builder reads the stored fields and reparents the price input, so the switch is made
    // after both are set up.
    _layout = new WindowSwitch(wideWindow, [this](bool wide) { return _build(wide); });
    box->addWidget(_layout);
}

// The order must match the cells _build passes to TableRowTile: the two columns without a title
// stand over the empty TableCell and the delete button. A column added or moved here needs the
// same change there.
QList<Col> OrderLineRow::heads() {
    return {Col{kestrova::tr("product"), 5, false},
            Col{kestrova::tr("price"), 3, true},
            Col{QString(), 1, false},
            Col{kestrova::tr("qty"), 3, false},
            Col{kestrova::tr("amount"), 3, true},
            Col{QString(), 1, false}};
}

bool OrderLineRow::wide() const {
    return _layout->wide();
}

void OrderLineRow::setPrice(double price) {
    // Kept as well as shown, so that a later rebuild starts from it. A price of 2.5 at quantity 4
    // makes the amount 10.
    _price = price;
    // The cast holds because only _build sets _amount, to a FitLabel. The pointer is null in a
    // compact row with a price input, which has no amount label.
    if (auto* amount = static_cast<ui::FitLabel*>(_amount.data())) amount->setText(_lineRowMoney(_price * _qty));
}

// `slot` is the pixel width of the quantity between the buttons. It is fixed, so the buttons do
// not shift with the number of digits: 36 makes the stepper 96 wide, 32 makes it 92.
QWidget* OrderLineRow::_stepper(int slot) {
    auto* stepper = new QWidget;
    stepper->setObjectName(QStringLiteral("lineStepper"));
    auto* row = new QHBoxLayout(stepper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* minus = new LineQtyButton(ui::icons::remove);
    minus->setObjectName(QStringLiteral("lineMinus"));
    minus->setEnabled(bool(_onMinus));
    // Calling an empty std::function throws, so only a callback that is set gets connected.
    if (_onMinus) connect(minus, &QAbstractButton::clicked, this, [this] { _onMinus(); });
    auto* qty = new ui::Label(formatQty(_qty), theme().text.bodyMedium.withWeight(600));
    qty->setObjectName(QStringLiteral("lineQty"));
    qty->setWordWrap(false);
    qty->setAlignment(Qt::AlignHCenter);
    qty->setFixedWidth(slot);
    auto* plus = new LineQtyButton(ui::icons::add);
    plus->setObjectName(QStringLiteral("linePlus"));
    if (_onPlus) connect(plus, &QAbstractButton::clicked, this, [this] { _onPlus(); });
    row->addWidget(minus);
    row->addWidget(qty, 0, Qt::AlignVCenter);
    row->addWidget(plus);
    stepper->setFixedSize(30 + slot + 30, 30);
    return stepper;
}

QWidget* OrderLineRow::_deleteButton() {
    auto* del = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
    del->setObjectName(QStringLiteral("lineDelete"));
    del->setColor(theme().colors.textSecondary);
    del->setToolTip(kestrova::tr("delete"));
    if (_onDelete) connect(del, &QAbstractButton::clicked, this, [this] { _onDelete(); });
    return del;
}

QWidget* OrderLineRow::_build(bool wide) {
    // The layout being replaced is deleted later with what it holds; the price input moves out
    // of it first.
    if (_priceCell) _priceCell->setParent(this);
    auto* amount = new ui::FitLabel(_lineRowMoney(_price * _qty), moneyStyle(14, {.weight = 700}));
    amount->setObjectName(QStringLiteral("lineAmount"));
    // From here on setPrice writes to this build's label, no longer to that of the replaced
    // layout.
    _amount = amount;
    auto* title = new ui::Label(_name, theme().text.bodyMedium.withWeight(600));
    title->setObjectName(QStringLiteral("lineName"));
    title->setMaxLines(2);
    if (wide) {
        auto* nameCell = new QWidget;
        auto* nameRow = new QHBoxLayout(nameCell);
        nameRow->setContentsMargins(0, 0, 0, 0);
        nameRow->setSpacing(12);
        auto* thumb = new ProductThumb(_imageUrl, _name, 8);
        thumb->setFixedSize(40, 40);
        nameRow->addWidget(thumb, 0, Qt::AlignVCenter);
        nameRow->addWidget(title, 1, Qt::AlignVCenter);
        nameCell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QWidget* price = _priceCell;
        if (price) {
            // Qt hides a widget when its parent changes, so the input has to be shown again after
            // each move.
            price->show();
        } else {
            auto* text = new ui::FitLabel(_lineRowMoney(_price), theme().text.bodyMedium);
            text->setObjectName(QStringLiteral("linePrice"));
            price = text;
        }
        // AlignAbsolute asks for the physical left side in right-to-left layouts too.
        amount->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        auto* tile =
            new TableRowTile(heads(), {nameCell, price, TableCell(), _stepper(36), amount, _deleteButton()});
        tile->setObjectName(QStringLiteral("lineTableRow"));
        return tile;
    }
    auto* row = new CompactLineRow;
    row->setObjectName(QStringLiteral("lineCompactRow"));
    auto* h = new QHBoxLayout(row);
    // The bottom margin is one pixel larger than the top because CompactLineRow paints its line in
    // the last pixel row.
    h->setContentsMargins(16, 8, 16, 9);
    h->setSpacing(12);
    auto* thumb = new ProductThumb(_imageUrl, _name, 8);
    thumb->setFixedSize(44, 44);
    h->addWidget(thumb, 0, Qt::AlignVCenter);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(title);
    if (_priceCell) {
        // A price input of a fixed width must not hold the column to that width.
        auto* holder = new QWidget;
        auto* priceRow = new QHBoxLayout(holder);
        priceRow->setContentsMargins(0, 0, 0, 0);
        priceRow->addWidget(_priceCell);
        priceRow->addStretch(1);
        _priceCell->show();
        col->addWidget(holder);
        // The input takes the amount's place here. The label has no parent yet, so nothing else
        // would free it, and deleting it also clears _amount.
        delete amount;
    } else {
        col->addWidget(amount);
    }
    // Only this column stretches: it gets the width left by the thumbnail, the stepper and the
    // delete button.
    h->addLayout(col, 1);
    h->addWidget(_stepper(32), 0, Qt::AlignVCenter);
    h->addWidget(_deleteButton(), 0, Qt::AlignVCenter);
    return row;
}

} // namespace kestrova
