/*
 * Fills the scrolling list of the receipt and supplies the small pieces it is made of.
 * _rebuildList empties the column and walks the cart again, either under group headers or as a
 * plain run of lines. Ordinary lines get a fresh row from _lineRow, while bouquet rows are carried
 * over between passes. Clicks change the cart or start a dialog coroutine rather than editing the
 * row, and the cart's changed signal brings the next rebuild. TapArea gives headers, rows and the
 * total amount their click handling.
 */
#include "till/receipt/ReceiptPanel.h"
#include "till/receipt/ReceiptParts.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "till/HeldSales.h"
#include "till/bouquet/BouquetLine.h"
#include "till/customer/CustomerPicker.h"
#include "till/held/HeldViews.h"
#include "trade/Cart.h"
#include "trade/Checkout.h"
#include "trade/TillData.h"
#include "trade/TillDialogs.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/Responsive.h"
#include "ui/ToastArea.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr char16_t _resetGlyph = ui::icons::refresh;

} // namespace

namespace receiptparts {

QString money(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// Works on a copy, so the theme's own style stays as it is. At 16 pixels the line height is 20.8,
// rounded to 21. Callers can pass QColor() for the ordinary case, because an invalid colour falls
// back to the text colour.
TextStyle style(int px, int weight, const QColor& color) {
    TextStyle s = theme().text.bodyMedium;
    s.size = px;
    s.lineHeight = std::round(px * 1.3);
    s.weight = weight;
    s.color = color.isValid() ? color : theme().colors.text;
    return s;
}

QHBoxLayout* row(QWidget* on, int spacing) {
    auto* row = new QHBoxLayout(on);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// A small chip that shows what an override replaced and takes the override away.
ui::Chip* resetChip(const QString& name, const QString& text, std::function<void()> onReset) {
    auto* chip = new ui::Chip(text);
    chip->setObjectName(name);
    chip->setAvatar(_resetGlyph, theme().colors.textSecondary);
    chip->setFocusPolicy(Qt::NoFocus);
    // onReset is called without a check, so it must not be empty. The chip is the connection's
    // context, so the callback goes when the chip is deleted.
    QObject::connect(chip, &QAbstractButton::clicked, chip, [fn = std::move(onReset)] { fn(); });
    return chip;
}

} // namespace receiptparts

namespace {

// The outlined square of a line's stepper.
class StepButton : public QAbstractButton {
public:
    StepButton(char16_t glyph, std::function<void()> onPressed, QWidget* parent = nullptr)
        : QAbstractButton(parent), _glyph(glyph) {
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        connect(this, &QAbstractButton::clicked, this, [fn = std::move(onPressed)] {
            if (fn) fn();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel of inset puts the one pixel border fully inside the widget, from 0.5 to
        // 35.5 in a 36 pixel square. On the bare edge, half of the stroke would be clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A pressed button is normally under the mouse too, so the press fill is tested first. The
        // border and glyph are painted afterwards, as they have to lie on top of the fill.
        if (isDown())
            p.fillPath(ui::roundedPath(box, ui::Radii::all(8)), theme().colors.pressLayer);
        else if (underMouse())
            p.fillPath(ui::roundedPath(box, ui::Radii::all(8)), theme().colors.hoverLayer);
        p.setPen(QPen(theme().colors.border, 1));
        p.drawPath(ui::roundedPath(box, ui::Radii::all(8)));
        ui::paintIcon(p, rect(), _glyph, 18,
                      isEnabled() ? theme().colors.text : theme().colors.disabledContent);
    }

private:
    char16_t _glyph;
};

// The quantity between the steppers: shown, not edited.
class QtyBox : public QWidget {
public:
    explicit QtyBox(const QString& text, QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(44, 36);
        auto* row = receiptparts::row(this, 0);
        auto* label = new ui::Label(text, receiptparts::style(15, 600));
        label->setObjectName(QStringLiteral("lineQty"));
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(false);
        row->addWidget(label, 1, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().colors.border, 1));
        p.drawPath(ui::roundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::Radii::all(8)));
    }
};

// The catalog price of a repriced line, struck through.
class StruckLabel : public ui::ElidedLabel {
public:
    using ui::ElidedLabel::ElidedLabel;

protected:
    void paintEvent(QPaintEvent* e) override {
        ui::ElidedLabel::paintEvent(e);
        QPainter p(this);
        const QFontMetricsF fm(textStyle().font());
        // The stroke ends with the text or with the widget, whichever is shorter: a 50 pixel text
        // in an 80 pixel label gets 50 pixels, a 120 pixel text cut to 80 gets 80.
        const qreal w = std::min<qreal>(width(), fm.horizontalAdvance(text()));
        const qreal y = height() / 2.0 + 0.5;
        p.setPen(QPen(color(), 1));
        if (layoutDirection() == Qt::RightToLeft)
            p.drawLine(QPointF(width() - w, y), QPointF(width(), y));
        else
            p.drawLine(QPointF(0, y), QPointF(w, y));
    }
};

ui::IconButton* _compactIcon(const QString& name, char16_t glyph, const QString& tooltip, int px = 18) {
    auto* b = new ui::IconButton(glyph, tooltip);
    b->setObjectName(name);
    b->setPadded(false);
    b->setButtonSize(32);
    b->setIconSize(px);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// ---- TapArea ----

TapArea::TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
}

void TapArea::setFill(const QColor& fill) {
    _fill = fill;
    update();
}

void TapArea::mousePressEvent(QMouseEvent* e) {
    // Only a left press arms the tap. Presses of other buttons are accepted as well, so they do
    // not travel on to a parent that might handle them.
    _pressed = e->button() == Qt::LeftButton;
    e->accept();
}

void TapArea::mouseReleaseEvent(QMouseEvent* e) {
    // A tap needs a left press and a left release, both on this widget. Moving off the area before
    // letting go cancels it, as with ordinary buttons.
    const bool tap = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _pressed = false;
    e->accept();
    if (!tap) return;
    // The state is reset and a copy of the callback is run, because the action may lead to this
    // widget being destroyed or given another callback. No member is touched afterwards.
    auto fn = _onTap;
    if (fn) fn();
}

void TapArea::paintEvent(QPaintEvent*) {
    if (!_fill.isValid()) return;
    QPainter p(this);
    p.fillRect(rect(), _fill);
}

void ReceiptPanel::_rebuildList() {
    if (!_cart) return;
    const Cart& cart = *_cart;
    QVBoxLayout* box = _list->column();
    // Recorded before any row is made, since _lineRow reads it to decide on the thumbnail and
    // showEvent compares against it later. It is set for an empty cart too.
    _builtPc = ui::isPc(this);

    // Bouquet rows of lines still in the cart are kept; everything else is rebuilt.
    QHash<const void*, QPointer<BouquetLine>> kept;
    // Rows are found by the address of their cart line. A line that left the cart is not visited
    // here, so its row misses kept and the loop below removes it. A row destroyed elsewhere reads
    // as null and is skipped.
    for (const CartLinePtr& line : cart.lines())
        if (line->isBouquet())
            if (QPointer<BouquetLine> row = _bouquets.value(line.get())) kept.insert(line.get(), row);
    // Deleting the layout item leaves the widget alone, so a kept bouquet row only loses its place
    // until it is added again. Other widgets are hidden now and deleted from the event loop, since
    // the rebuild may have been set off by a click on one of them.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            auto* asBouquet = dynamic_cast<BouquetLine*>(w);
            if (!asBouquet || !kept.values().contains(asBouquet)) {
                w->hide();
                w->deleteLater();
            }
        }
        delete item;
    }
    _bouquets = kept;

    if (cart.isEmpty()) {
        auto* empty = new ui::Label(kestrova::tr("cart_empty"),
                                    receiptparts::style(16, 400, theme().colors.textSecondary));
        empty->setObjectName(QStringLiteral("receiptEmpty"));
        empty->setAlignment(Qt::AlignHCenter);
        // Equal stretches above and below centre the message. The early return also leaves out the
        // add-group button and the totals.
        box->addStretch(1);
        box->addWidget(empty);
        box->addStretch(1);
        return;
    }

    const QStringList groups = cart.shownGroups();
    // Shared by the grouped and the plain listing. A bouquet line reuses its kept row, refreshed
    // because the line may have changed, and gets a new one only when none is left; other lines
    // get a new row on each pass.
    auto addLine = [&](int index) {
        const CartLinePtr& line = cart.lines().at(index);
        if (line->isBouquet()) {
            QPointer<BouquetLine> row = _bouquets.value(line.get());
            if (!row) {
                row = new BouquetLine(*_cart, line);
                _bouquets.insert(line.get(), row);
            } else {
                row->refresh();
            }
            box->addWidget(row);
            row->show();
        } else {
            box->addWidget(_lineRow(index));
        }
    };
    if (groups.isEmpty()) {
        for (int i = 0; i < cart.lines().size(); ++i)
            addLine(i);
    } else {
        const GroupAmounts raw = cart.rawGroupSums();
        for (const QString& label : groups) {
            auto* header = new TapArea;
            header->setObjectName(QStringLiteral("groupHeader:") + label);
            const bool active = cart.activeGroup() == label;
            if (active) header->setFill(tillColors().activeTint);
            QPointer<Cart> target = _cart;
            // label is captured by value: the loop variable refers into groups, which is gone when
            // the click arrives.
            header->setOnTap([target, label] {
                if (target) target->setActiveGroup(label);
            });
            auto* row = receiptparts::row(header, 4);
            row->setContentsMargins(8, 4, 4, 4);
            auto* name = new ui::ElidedLabel(
                label, receiptparts::style(16, 700, active ? theme().colors.accent : QColor()));
            name->setObjectName(QStringLiteral("groupLabel"));
            row->addWidget(name, 1, Qt::AlignVCenter);
            if (active) {
                auto* chip = new ui::Label(kestrova::tr("fl_group_active"),
                                           receiptparts::style(12, 600, theme().colors.accent));
                chip->setObjectName(QStringLiteral("groupActive"));
                chip->setWordWrap(false);
                row->addWidget(chip, 0, Qt::AlignVCenter);
            }
            QPointer<QWidget> self = this;
            auto* rename =
                _compactIcon(QStringLiteral("groupRename"), ui::icons::edit, kestrova::tr("fl_rename_group"));
            connect(rename, &QAbstractButton::clicked, this, [self, target, label] {
                spawn(receiptparts::renameGroup(self, target, label), QStringLiteral("rename group"));
            });
            auto* duplicate = _compactIcon(QStringLiteral("groupDuplicate"), ui::icons::contentCopy,
                                           kestrova::tr("fl_duplicate_group"));
            connect(duplicate, &QAbstractButton::clicked, this, [self, target, label] {
                spawn(receiptparts::duplicateGroup(self, target, label), QStringLiteral("duplicate group"));
            });
            auto* remove = _compactIcon(QStringLiteral("groupDelete"), ui::icons::deleteOutline,
                                        kestrova::tr("fl_delete_group"));
            remove->setColor(theme().colors.error);
            connect(remove, &QAbstractButton::clicked, this, [self, target, label] {
                spawn(receiptparts::deleteGroup(self, target, label), QStringLiteral("delete group"));
            });
            row->addWidget(rename);
            row->addWidget(duplicate);
            row->addWidget(remove);
            // A missing amount counts as 0, and a group without a positive sum gets neither a
            // price button nor a reset.
            const double sum = raw.value(label).value_or(0);
            if (sum > 0) {
                // A pinned price stands in for the sum of the lines. For a sum of 90000 pinned at
                // 80000 the button reads 80000 in the accent colour and the reset icon carries
                // 90000 as its tooltip; without a pin the button reads 90000 and there is no icon.
                const std::optional<double> pinned = cart.groupPrices().value(label);
                if (pinned) {
                    auto* reset =
                        _compactIcon(QStringLiteral("groupPriceReset"), _resetGlyph, groupDigits(sum));
                    connect(reset, &QAbstractButton::clicked, this, [target, label] {
                        if (target) target->setGroupPrice(label, std::nullopt);
                    });
                    row->addWidget(reset);
                }
                auto* price = new ui::TextButton(receiptparts::money(pinned.value_or(sum)));
                price->setObjectName(QStringLiteral("groupPrice"));
                price->setColor(pinned ? theme().colors.accent : theme().colors.textSecondary);
                price->setFocusPolicy(Qt::NoFocus);
                connect(price, &QAbstractButton::clicked, this, [self, target, label] {
                    spawn(receiptparts::editGroupPrice(self, target, label), QStringLiteral("group price"));
                });
                row->addWidget(price);
            }
            box->addWidget(header);

            bool any = false;
            for (int i = 0; i < cart.lines().size(); ++i)
                if (cart.lines().at(i)->group == label) {
                    addLine(i);
                    any = true;
                }
            if (!any) {
                auto* note = new ui::Label(kestrova::tr("fl_group_empty"),
                                           receiptparts::style(14, 400, theme().colors.textSecondary));
                note->setObjectName(QStringLiteral("groupEmpty"));
                note->setContentsMargins(8, 4, 8, 8);
                box->addWidget(note);
            }
        }
        for (int i = 0; i < cart.lines().size(); ++i)
            if (!cart.lines().at(i)->group) addLine(i);
    }

    auto* addGroup = new ui::OutlinedButton(kestrova::tr("fl_add_group"));
    addGroup->setObjectName(QStringLiteral("receiptAddGroup"));
    addGroup->setGlyph(ui::icons::add);
    addGroup->setFixedHeight(44);
    addGroup->setFocusPolicy(Qt::NoFocus);
    QPointer<Cart> target = _cart;
    connect(addGroup, &QAbstractButton::clicked, this, [target] {
        if (target) target->addGroup(kestrova::tr("fl_group"));
    });
    box->addWidget(addGroup);
    // The counterpart of the check in _rebuildBottom, so the totals go to just one of the two
    // places.
    if (_compact) box->addWidget(_totals());
    box->addStretch(1);
}

// The index must be valid and belong to a line that is no bouquet. The callbacks capture the line
// pointer and not the index, because indexes can shift when the cart changes while a dialog is
// open.
QWidget* ReceiptPanel::_lineRow(int index) {
    const Cart& cart = *_cart;
    const CartLinePtr line = cart.lines().at(index);
    const Item& item = line->item;
    const TillData& data = TillData::instance();
    const QString location = Session::instance().locationId();

    // What would remain at this location after the sale: stock 10, less 2 reserved, less 4 on this
    // line gives 4. It stays empty without a location or a stock entry for it, and then no stock
    // warning appears.
    std::optional<double> left;
    if (!location.isEmpty() && item.stock.contains(location))
        left = item.stock.value(location) - data.reservedOf(item.variantId) - line->quantity;
    const bool gone = data.deadVariants().contains(item.variantId);
    // The limit is inclusive, so 5 warns and 6 does not. Services are left out, and so are dead
    // variants, which get their own mark below. left is tested before it is dereferenced.
    const bool low = !gone && !item.isService && left && *left <= 5;

    QPointer<QWidget> self = this;
    QPointer<Cart> target = _cart;
    auto* row = new TapArea([self, target, line] {
        spawn(receiptparts::editLinePrice(self, target, line), QStringLiteral("line price"));
    });
    row->setObjectName(QStringLiteral("receiptLine"));
    if (gone) row->setFill(tillColors().goneTint);
    auto* box = receiptparts::row(row, 12);
    box->setContentsMargins(4, 8, 4, 8);

    // _builtPc holds one answer for the whole pass, so all rows agree on having a thumbnail.
    if (!_builtPc) {
        auto* thumb = new ProductThumb(item.imageUrl, item.name, 8);
        thumb->setObjectName(QStringLiteral("lineThumb"));
        thumb->setFixedSize(56, 56);
        box->addWidget(thumb, 0, Qt::AlignTop);
    }

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new ui::Label(item.title(), receiptparts::style(17, 700));
    title->setObjectName(QStringLiteral("lineTitle"));
    title->setMaxLines(2);
    text->addWidget(title);
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(0);
    auto* price = new ui::ElidedLabel(receiptparts::money(line->unitPrice) + QStringLiteral(" × ") +
                                          formatQty(line->quantity),
                                      receiptparts::style(14, 400, theme().colors.textSecondary));
    price->setObjectName(QStringLiteral("linePrice"));
    priceRow->addWidget(price);
    if (line->priceEdited()) {
        priceRow->addSpacing(8); // the two spaces before the catalog price
        auto* was = new StruckLabel(receiptparts::money(item.price),
                                    receiptparts::style(14, 400, tillColors().amber));
        was->setObjectName(QStringLiteral("lineCatalogPrice"));
        priceRow->addWidget(was, 1);
    }
    priceRow->addStretch(1);
    text->addLayout(priceRow);
    if (gone) {
        auto* mark = new ui::Label(kestrova::tr("fl_item_unavailable"),
                                   receiptparts::style(14, 600, theme().colors.error));
        mark->setObjectName(QStringLiteral("lineGone"));
        text->addWidget(mark);
    }
    if (low) {
        // Red marks a count below zero: stock 3 with 5 on the line and nothing reserved gives -2.
        // From 0 to 5 the text is amber.
        auto* stock = new ui::Label(
            kestrova::tr("stock") + QStringLiteral(": ") + formatQty(*left),
            receiptparts::style(14, 600, *left < 0 ? theme().colors.error : tillColors().amber));
        stock->setObjectName(QStringLiteral("lineStock"));
        text->addWidget(stock);
    }
    box->addLayout(text, 1);

    auto* end = new QVBoxLayout;
    end->setSpacing(6);
    auto* total = new ui::Label(receiptparts::money(line->sum()), moneyStyle(17));
    total->setObjectName(QStringLiteral("lineTotal"));
    total->setAlignment(Qt::AlignTrailing);
    total->setWordWrap(false);
    end->addWidget(total);
    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(4);
    // removeOrDecrement is given the panel and a cart reference, so both pointers are checked
    // first.
    auto* minus = new StepButton(ui::icons::remove, [self, target, line] {
        if (self && target) removeOrDecrement(self, *target, line);
    });
    minus->setObjectName(QStringLiteral("lineMinus"));
    // The quantity is read at the click and not when the row was built, so the step starts from
    // the line's current value.
    auto* plus = new StepButton(ui::icons::add, [target, line] {
        if (target) target->setQty(line, line->quantity + 1);
    });
    plus->setObjectName(QStringLiteral("linePlus"));
    stepper->addWidget(minus);
    stepper->addWidget(new QtyBox(formatQty(line->quantity)));
    stepper->addWidget(plus);
    // The last slot depends on the cart: with groups shown it holds the move menu, otherwise the
    // delete button. Both are 36 pixels, like the steppers.
    if (!cart.shownGroups().isEmpty()) {
        auto* move = new MoveMenu(*_cart, line);
        move->setPadded(false);
        move->setButtonSize(36);
        stepper->addWidget(move);
    } else {
        auto* remove = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        remove->setObjectName(QStringLiteral("lineDelete"));
        remove->setPadded(false);
        remove->setButtonSize(36);
        remove->setFocusPolicy(Qt::NoFocus);
        // Shares removeOrDecrement with the minus button but sets its last argument to true.
        connect(remove, &QAbstractButton::clicked, this, [self, target, line] {
            if (self && target) removeOrDecrement(self, *target, line, true);
        });
        stepper->addWidget(remove);
    }
    end->addLayout(stepper);
    box->addLayout(end);
    return row;
}

} // namespace kestrova
