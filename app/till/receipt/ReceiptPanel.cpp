#include "till/receipt/ReceiptPanel.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "till/bouquet/BouquetLine.h"
#include "till/Cart.h"
#include "till/Checkout.h"
#include "till/customer/CustomerPicker.h"
#include "till/HeldSales.h"
#include "till/held/HeldViews.h"
#include "till/TillData.h"
#include "till/TillDialogs.h"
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

QString _panelMoney(double amount) { return formatMoney(amount, Session::instance().currency()); }

TextStyle _receiptStyle(int px, int weight, const QColor& color = {}) {
    TextStyle s = theme().text.bodyMedium;
    s.size = px;
    s.lineHeight = std::round(px * 1.3);
    s.weight = weight;
    s.color = color.isValid() ? color : theme().colors.text;
    return s;
}

QHBoxLayout* _row(QWidget* on, int spacing = 8) {
    auto* row = new QHBoxLayout(on);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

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
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isDown()) p.fillPath(ui::roundedPath(box, ui::Radii::all(8)), theme().colors.pressLayer);
        else if (underMouse()) p.fillPath(ui::roundedPath(box, ui::Radii::all(8)), theme().colors.hoverLayer);
        p.setPen(QPen(theme().colors.border, 1));
        p.drawPath(ui::roundedPath(box, ui::Radii::all(8)));
        ui::paintIcon(p, rect(), _glyph, 18, isEnabled() ? theme().colors.text : theme().colors.disabledContent);
    }

private:
    char16_t _glyph;
};

// The quantity between the steppers: shown, not edited.
class QtyBox : public QWidget {
public:
    explicit QtyBox(const QString& text, QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(44, 36);
        auto* row = _row(this, 0);
        auto* label = new ui::Label(text, _receiptStyle(15, 600));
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
        const qreal w = std::min<qreal>(width(), fm.horizontalAdvance(text()));
        const qreal y = height() / 2.0 + 0.5;
        p.setPen(QPen(color(), 1));
        if (layoutDirection() == Qt::RightToLeft) p.drawLine(QPointF(width() - w, y), QPointF(width(), y));
        else p.drawLine(QPointF(0, y), QPointF(w, y));
    }
};

// A small chip that shows what an override replaced and takes the override away.
ui::Chip* _resetChip(const QString& name, const QString& text, std::function<void()> onReset) {
    auto* chip = new ui::Chip(text);
    chip->setObjectName(name);
    chip->setAvatar(_resetGlyph, theme().colors.textSecondary);
    chip->setFocusPolicy(Qt::NoFocus);
    QObject::connect(chip, &QAbstractButton::clicked, chip, [fn = std::move(onReset)] { fn(); });
    return chip;
}

ui::IconButton* _compactIcon(const QString& name, char16_t glyph, const QString& tooltip, int px = 18) {
    auto* b = new ui::IconButton(glyph, tooltip);
    b->setObjectName(name);
    b->setPadded(false);
    b->setButtonSize(32);
    b->setIconSize(px);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// ---- dialogs and the cart operations that follow them ----
// They hold the cart, not the row: rows are rebuilt while a dialog is open, and the answer
// still applies to the cart.

QCoro::Task<> _editLinePrice(QPointer<QWidget> context, QPointer<Cart> cart, CartLinePtr line) {
    if (!context || !cart) co_return;
    auto asking = _askAmount(context, kestrova::tr("price"), line->unitPrice);
    const std::optional<qint64> answer = co_await std::move(asking);
    if (answer && cart) cart->setUnitPrice(line, double(*answer));
}

QCoro::Task<> _renameGroup(QPointer<QWidget> context, QPointer<Cart> cart, QString label) {
    if (!context || !cart) co_return;
    auto asking = _askText(context, kestrova::tr("fl_rename_group"), label);
    const std::optional<QString> answer = co_await std::move(asking);
    if (answer && cart) cart->renameGroup(label, *answer);
}

QCoro::Task<> _duplicateGroup(QPointer<QWidget> context, QPointer<Cart> cart, QString label) {
    if (!context || !cart) co_return;
    QString question = kestrova::tr("fl_duplicate_group_q");
    question.replace(QStringLiteral("{label}"), label);
    auto asking = _confirm(context, kestrova::tr("fl_duplicate_group"), question);
    const bool yes = co_await std::move(asking);
    if (yes && cart) cart->duplicateGroup(label, kestrova::tr("fl_copy_suffix"));
}

QCoro::Task<> _deleteGroup(QPointer<QWidget> context, QPointer<Cart> cart, QString label) {
    if (!context || !cart) co_return;
    int lines = 0;
    for (const CartLinePtr& line : cart->lines())
        if (line->group == label) ++lines;
    QString question = kestrova::tr("fl_delete_group_q");
    question.replace(QStringLiteral("{label}"), label).replace(QStringLiteral("{n}"), QString::number(lines));
    auto asking = _confirm(context, kestrova::tr("fl_delete_group"), question);
    const bool yes = co_await std::move(asking);
    if (yes && cart) cart->deleteGroup(label);
}

QCoro::Task<> _editGroupPrice(QPointer<QWidget> context, QPointer<Cart> cart, QString label) {
    if (!context || !cart) co_return;
    const double raw = cart->rawGroupSums().value(label).value_or(0);
    const double start = cart->groupPrices().value(label).value_or(raw);
    auto asking = _askAmount(context, kestrova::tr("price") + QStringLiteral(": ") + label, start);
    const std::optional<qint64> answer = co_await std::move(asking);
    if (!answer || !cart) co_return;
    // The raw sum typed back unpins the group.
    const double now = cart->rawGroupSums().value(label).value_or(0);
    std::optional<double> value = double(*answer);
    if (*value == now) value.reset();
    cart->setGroupPrice(label, value);
}

QCoro::Task<> _editBase(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    auto asking = _askAmount(context, kestrova::tr("fl_price_base"), cart->customTotal().value_or(cart->subtotal()));
    const std::optional<qint64> answer = co_await std::move(asking);
    if (answer && cart) cart->setCustomTotal(double(*answer));
}

QCoro::Task<> _editDiscount(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    auto asking = _askDiscount(context, *cart);
    const std::optional<ReceiptDiscount> answer = co_await std::move(asking);
    if (answer && cart) cart->setDiscount(answer->value, answer->isPercent);
}

QCoro::Task<> _editFinalTotal(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    auto asking = _askAmount(context, kestrova::tr("total"), cart->finalTotal().value_or(cart->computedTotal()));
    const std::optional<qint64> answer = co_await std::move(asking);
    if (answer && cart) cart->setFinalTotal(double(*answer));
}

QCoro::Task<> _parkFlow(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    auto holding = _holdDialog(context, *cart);
    co_await std::move(holding);
}

QCoro::Task<> _heldFlow(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    auto showing = _showHeld(context, *cart);
    co_await std::move(showing);
}

// ---- the discount dialog ----

QCoro::Task<std::optional<ReceiptDiscount>> _discountDialog(QWidget* context, bool startPercent, QString startText) {
    auto pending = ui::showDialog(context, [startPercent, startText]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        auto* mode = new ui::SegmentedButton;
        mode->setObjectName(QStringLiteral("discountMode"));
        mode->setShowSelectedIcon(false);
        mode->addSegment(true, QStringLiteral("%"));
        mode->addSegment(false, Session::instance().currency());
        mode->setSelected(startPercent);
        col->addWidget(mode);
        auto* field = new ui::TextField;
        field->setObjectName(QStringLiteral("discountField"));
        QLineEdit* edit = field->lineEdit();
        // Digits with one decimal point or comma: a percentage may be fractional.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,15}([.,][0-9]{0,4})?")), field));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->setText(startText);
        col->addWidget(field);
        QObject::connect(mode, &ui::SegmentedButton::selectionChanged, field, [field] {
            field->setText({});
            field->lineEdit()->setFocus(Qt::OtherFocusReason);
        });

        auto* reset = new ui::TextButton(kestrova::tr("fl_reset"));
        reset->setObjectName(QStringLiteral("discountReset"));
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("discountCancel"));
        auto* ok = new ui::FilledButton(kestrova::tr("ok"));
        ok->setObjectName(QStringLiteral("discountOk"));
        auto* dialog = new ui::AlertDialog(kestrova::tr("discount"), content, {reset, cancel, ok});
        dialog->setObjectName(QStringLiteral("discountDialog"));
        dialog->setMinimumWidth(320);
        auto close = [dialog](const QVariant& v) {
            if (ui::Route* r = ui::Route::of(dialog)) r->close(v);
        };
        auto answer = [mode](double value) {
            return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("isPercent"), mode->selected().toBool()}};
        };
        QObject::connect(reset, &QPushButton::clicked, dialog, [close, answer] { close(answer(0)); });
        QObject::connect(cancel, &QPushButton::clicked, dialog, [close] { close({}); });
        QObject::connect(ok, &QPushButton::clicked, dialog, [close, answer, field, mode] {
            close(answer(parseDiscountInput(field->text(), mode->selected().toBool())));
        });
        ui::focusWhenShown(edit);
        return dialog;
    });
    const QVariant closedWith = co_await std::move(pending);
    std::optional<ReceiptDiscount> result;
    if (closedWith.isValid()) {
        const QVariantMap m = closedWith.toMap();
        result = ReceiptDiscount{m.value(QStringLiteral("value")).toDouble(), m.value(QStringLiteral("isPercent")).toBool()};
    }
    co_return result;
}

} // namespace

double parseDiscountInput(const QString& text, bool isPercent) {
    if (isPercent) return std::clamp(parseQtyInput(text).value_or(0), 0.0, 100.0);
    return double(parseMoneyInput(text).value_or(0));
}

QCoro::Task<std::optional<ReceiptDiscount>> _askDiscount(QWidget* context, const Cart& cart) {
    // Read now: the dialog's start depends on the cart as it is when the dialog opens.
    const bool has = cart.discountInput() > 0;
    return _discountDialog(context, has ? cart.discountIsPercent() : true, has ? formatQty(cart.discountInput()) : QString());
}

// ---- TapArea ----

TapArea::TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
}

void TapArea::setFill(const QColor& fill) {
    _fill = fill;
    update();
}

void TapArea::mousePressEvent(QMouseEvent* e) {
    _pressed = e->button() == Qt::LeftButton;
    e->accept();
}

void TapArea::mouseReleaseEvent(QMouseEvent* e) {
    const bool tap = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _pressed = false;
    e->accept();
    if (!tap) return;
    auto fn = _onTap;
    if (fn) fn();
}

void TapArea::paintEvent(QPaintEvent*) {
    if (!_fill.isValid()) return;
    QPainter p(this);
    p.fillRect(rect(), _fill);
}

// ---- ReceiptPanel ----

bool ReceiptPanel::holdOn() {
    const QJsonValue v = Store::instance().orgSettings().value(QStringLiteral("posShowHold"));
    return !(v.isBool() && !v.toBool());
}

ReceiptPanel::ReceiptPanel(Cart& cart, Handlers handlers, bool busy, QWidget* parent)
    : QWidget(parent), _cart(&cart), _handlers(std::move(handlers)), _busy(busy) {
    setObjectName(QStringLiteral("receiptPanel"));
    const ThemeColors& c = theme().colors;
    // A white column, in the card beside the catalog and as a page of its own.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, c.surface);
    setPalette(background);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);

    // 1. Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    if (_handlers.onBack) {
        auto* back = new ui::IconButton(ui::icons::arrowBack, kestrova::tr("back"));
        back->setObjectName(QStringLiteral("receiptBack"));
        connect(back, &QAbstractButton::clicked, this, [this] {
            auto fn = _handlers.onBack;
            if (fn) fn();
        });
        header->addWidget(back);
    }
    auto* title = new ui::Label(kestrova::tr("receipt_title"), _receiptStyle(22, 800));
    title->setObjectName(QStringLiteral("receiptTitle"));
    title->setWordWrap(false);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    _menu = new ui::IconButton(ui::icons::moreVert);
    _menu->setObjectName(QStringLiteral("receiptMenu"));
    connect(_menu, &QAbstractButton::clicked, this, [this] { spawn(_openMenu(), QStringLiteral("receipt menu")); });
    header->addWidget(_menu);
    col->addLayout(header);

    // 2. Action row.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    const TextStyle buttonText = _receiptStyle(16, 600);
    auto receiptButton = [&](const QString& name, const QString& text, char16_t glyph) {
        auto* b = new ui::OutlinedButton(text);
        b->setObjectName(name);
        b->setGlyph(glyph);
        b->setColor(buttonText.color);
        b->setMinimumHeight(44);
        b->setFixedHeight(44);
        b->setFocusPolicy(Qt::NoFocus);
        actions->addWidget(b, 1);
        return b;
    };
    _hold = receiptButton(QStringLiteral("receiptHold"), kestrova::tr("hold_short"), ui::icons::schedule);
    connect(_hold, &QAbstractButton::clicked, this, [this] { spawn(_parkFlow(this, _cart), QStringLiteral("hold")); });
    _clear = receiptButton(QStringLiteral("receiptClear"), kestrova::tr("clear"), ui::icons::deleteOutline);
    connect(_clear, &QAbstractButton::clicked, this, [this] {
        if (_cart) _cart->clear();
    });
    col->addLayout(actions);

    // 3. Customer row.
    auto* customerBox = new ui::Surface(ui::Radii::all(12), 0, true);
    customerBox->setObjectName(QStringLiteral("receiptCustomer"));
    auto* customerCol = new QVBoxLayout(customerBox);
    customerCol->setContentsMargins(0, 0, 0, 0);
    customerCol->addWidget(new CustomerPicker(cart));
    col->addWidget(customerBox);

    // 4. The list.
    _list = new ui::ScrollColumn;
    _list->setObjectName(QStringLiteral("receiptList"));
    _list->setSpacing(4);
    col->addWidget(_list, 1);

    // 5. Divider.
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, c.border);
    divider->setPalette(pal);
    col->addWidget(divider);

    // 6. Bottom block.
    _bottom = new QWidget;
    _bottom->setObjectName(QStringLiteral("receiptBottom"));
    _bottomColumn = new QVBoxLayout(_bottom);
    _bottomColumn->setContentsMargins(0, 0, 0, 0);
    _bottomColumn->setSpacing(8);
    col->addWidget(_bottom);
    _pay = new ui::FilledButton(kestrova::tr("pay"));
    _pay->setObjectName(QStringLiteral("tillPay"));
    _pay->setFixedHeight(64);
    _pay->setFocusPolicy(Qt::NoFocus);
    ui::keepClearOfToasts(_pay);
    connect(_pay, &QAbstractButton::clicked, this, [this] {
        auto fn = _handlers.onPay;
        if (fn) fn();
    });
    col->addWidget(_pay);
    _order = new ui::OutlinedButton(kestrova::tr("make_order"));
    _order->setObjectName(QStringLiteral("tillOrder"));
    _order->setFixedHeight(52);
    _order->setColor(theme().colors.accent);
    _order->setFocusPolicy(Qt::NoFocus);
    ui::keepClearOfToasts(_order);
    connect(_order, &QAbstractButton::clicked, this, [this] {
        auto fn = _handlers.onOrder;
        if (fn) fn();
    });
    col->addWidget(_order);

    _watchWidth();

    connect(&cart, &Notifier::changed, this, [this] { rebuild(); });
    connect(&TillData::instance(), &Notifier::changed, this, [this] { rebuild(); });
    connect(&HeldSales::instance(), &Notifier::changed, this, [this] { rebuild(); });
    rebuild();
}

// Line thumbnails come and go with the desktop width. The panel is built before it reaches its
// window, so the width is watched again once it is shown there.
void ReceiptPanel::_watchWidth() {
    if (_pc && _pcWindow == window()) return;
    delete _pc;
    _pcWindow = window();
    _pc = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    connect(_pc, &ui::Breakpoints::crossed, this, [this](int) { _rebuildList(); });
}

void ReceiptPanel::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _watchWidth();
    if (ui::isPc(this) != _builtPc) _rebuildList();
}

void ReceiptPanel::setBusy(bool busy) {
    if (_busy == busy) return;
    _busy = busy;
    _rebuildBottom();
}

void ReceiptPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool compact = height() < receiptpanel::compactHeight;
    if (compact == _compact) return;
    _compact = compact;
    rebuild();
}

void ReceiptPanel::rebuild() {
    if (!_cart) return;
    const bool has = !_cart->isEmpty();
    _hold->setVisible(holdOn());
    _hold->setEnabled(has);
    _clear->setEnabled(has);
    _refreshMenu();
    _rebuildList();
    _rebuildBottom();
}

void ReceiptPanel::_refreshMenu() {
    const int held = HeldSales::instance().count();
    _menu->setBadgeText(held > 0 ? QString::number(held) : QString());
}

QCoro::Task<> ReceiptPanel::_openMenu() {
    ui::Guard guard(this);
    QPointer<Cart> cart = _cart;
    if (!cart) co_return;
    const int held = HeldSales::instance().count();
    QList<ui::MenuEntry> entries;
    ui::MenuEntry list;
    list.value = QStringLiteral("held");
    list.text = kestrova::tr("v3_held_receipts") + (held > 0 ? QStringLiteral(" (%1)").arg(held) : QString());
    entries << list;
    if (holdOn()) {
        ui::MenuEntry hold;
        hold.value = QStringLiteral("hold");
        hold.text = kestrova::tr("hold_short");
        hold.enabled = !cart->isEmpty();
        entries << hold;
    }
    ui::MenuEntry clear;
    clear.value = QStringLiteral("clear");
    clear.text = kestrova::tr("clear");
    clear.enabled = !cart->isEmpty();
    entries << clear;
    constexpr int width = 240;
    auto pending = ui::showMenu(_menu, ui::menuPositionBelow(_menu, width), width, entries);
    const QVariant chosen = co_await std::move(pending);
    if (!guard || !cart) co_return;
    const QString what = chosen.toString();
    QPointer<QWidget> self = this;
    if (what == u"held") {
        auto showing = _heldFlow(self, cart);
        co_await std::move(showing);
    } else if (what == u"hold") {
        auto holding = _parkFlow(self, cart);
        co_await std::move(holding);
    } else if (what == u"clear") {
        cart->clear();
    }
}

void ReceiptPanel::_rebuildList() {
    if (!_cart) return;
    const Cart& cart = *_cart;
    QVBoxLayout* box = _list->column();
    _builtPc = ui::isPc(this);

    // Bouquet rows of lines still in the cart are kept; everything else is rebuilt.
    QHash<const void*, QPointer<BouquetLine>> kept;
    for (const CartLinePtr& line : cart.lines())
        if (line->isBouquet())
            if (QPointer<BouquetLine> row = _bouquets.value(line.get())) kept.insert(line.get(), row);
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
        auto* empty = new ui::Label(kestrova::tr("cart_empty"), _receiptStyle(16, 400, theme().colors.textSecondary));
        empty->setObjectName(QStringLiteral("receiptEmpty"));
        empty->setAlignment(Qt::AlignHCenter);
        box->addStretch(1);
        box->addWidget(empty);
        box->addStretch(1);
        return;
    }

    const QStringList groups = cart.shownGroups();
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
        for (int i = 0; i < cart.lines().size(); ++i) addLine(i);
    } else {
        const GroupAmounts raw = cart.rawGroupSums();
        for (const QString& label : groups) {
            auto* header = new TapArea;
            header->setObjectName(QStringLiteral("groupHeader:") + label);
            const bool active = cart.activeGroup() == label;
            if (active) header->setFill(tillColors().activeTint);
            QPointer<Cart> target = _cart;
            header->setOnTap([target, label] {
                if (target) target->setActiveGroup(label);
            });
            auto* row = _row(header, 4);
            row->setContentsMargins(8, 4, 4, 4);
            auto* name = new ui::ElidedLabel(label, _receiptStyle(16, 700, active ? theme().colors.accent : QColor()));
            name->setObjectName(QStringLiteral("groupLabel"));
            row->addWidget(name, 1, Qt::AlignVCenter);
            if (active) {
                auto* chip = new ui::Label(kestrova::tr("fl_group_active"), _receiptStyle(12, 600, theme().colors.accent));
                chip->setObjectName(QStringLiteral("groupActive"));
                chip->setWordWrap(false);
                row->addWidget(chip, 0, Qt::AlignVCenter);
            }
            QPointer<QWidget> self = this;
            auto* rename = _compactIcon(QStringLiteral("groupRename"), ui::icons::edit, kestrova::tr("fl_rename_group"));
            connect(rename, &QAbstractButton::clicked, this,
                    [self, target, label] { spawn(_renameGroup(self, target, label), QStringLiteral("rename group")); });
            auto* duplicate =
                _compactIcon(QStringLiteral("groupDuplicate"), ui::icons::contentCopy, kestrova::tr("fl_duplicate_group"));
            connect(duplicate, &QAbstractButton::clicked, this, [self, target, label] {
                spawn(_duplicateGroup(self, target, label), QStringLiteral("duplicate group"));
            });
            auto* remove =
                _compactIcon(QStringLiteral("groupDelete"), ui::icons::deleteOutline, kestrova::tr("fl_delete_group"));
            remove->setColor(theme().colors.error);
            connect(remove, &QAbstractButton::clicked, this,
                    [self, target, label] { spawn(_deleteGroup(self, target, label), QStringLiteral("delete group")); });
            row->addWidget(rename);
            row->addWidget(duplicate);
            row->addWidget(remove);
            const double sum = raw.value(label).value_or(0);
            if (sum > 0) {
                const std::optional<double> pinned = cart.groupPrices().value(label);
                if (pinned) {
                    auto* reset = _compactIcon(QStringLiteral("groupPriceReset"), _resetGlyph, groupDigits(sum));
                    connect(reset, &QAbstractButton::clicked, this, [target, label] {
                        if (target) target->setGroupPrice(label, std::nullopt);
                    });
                    row->addWidget(reset);
                }
                auto* price = new ui::TextButton(_panelMoney(pinned.value_or(sum)));
                price->setObjectName(QStringLiteral("groupPrice"));
                price->setColor(pinned ? theme().colors.accent : theme().colors.textSecondary);
                price->setFocusPolicy(Qt::NoFocus);
                connect(price, &QAbstractButton::clicked, this, [self, target, label] {
                    spawn(_editGroupPrice(self, target, label), QStringLiteral("group price"));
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
                auto* note = new ui::Label(kestrova::tr("fl_group_empty"), _receiptStyle(14, 400, theme().colors.textSecondary));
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
    if (_compact) box->addWidget(_totals());
    box->addStretch(1);
}

QWidget* ReceiptPanel::_lineRow(int index) {
    const Cart& cart = *_cart;
    const CartLinePtr line = cart.lines().at(index);
    const Item& item = line->item;
    const TillData& data = TillData::instance();
    const QString location = Session::instance().locationId();

    std::optional<double> left;
    if (!location.isEmpty() && item.stock.contains(location))
        left = item.stock.value(location) - data.reservedOf(item.variantId) - line->quantity;
    const bool gone = data.deadVariants().contains(item.variantId);
    const bool low = !gone && !item.isService && left && *left <= 5;

    QPointer<QWidget> self = this;
    QPointer<Cart> target = _cart;
    auto* row = new TapArea([self, target, line] { spawn(_editLinePrice(self, target, line), QStringLiteral("line price")); });
    row->setObjectName(QStringLiteral("receiptLine"));
    if (gone) row->setFill(tillColors().goneTint);
    auto* box = _row(row, 12);
    box->setContentsMargins(4, 8, 4, 8);

    if (!_builtPc) {
        auto* thumb = new ProductThumb(item.imageUrl, item.name, 8);
        thumb->setObjectName(QStringLiteral("lineThumb"));
        thumb->setFixedSize(56, 56);
        box->addWidget(thumb, 0, Qt::AlignTop);
    }

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new ui::Label(item.title(), _receiptStyle(17, 700));
    title->setObjectName(QStringLiteral("lineTitle"));
    title->setMaxLines(2);
    text->addWidget(title);
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(0);
    auto* price = new ui::ElidedLabel(_panelMoney(line->unitPrice) + QStringLiteral(" × ") + formatQty(line->quantity),
                                      _receiptStyle(14, 400, theme().colors.textSecondary));
    price->setObjectName(QStringLiteral("linePrice"));
    priceRow->addWidget(price);
    if (line->priceEdited()) {
        priceRow->addSpacing(8); // the two spaces before the catalog price
        auto* was = new StruckLabel(_panelMoney(item.price), _receiptStyle(14, 400, tillColors().amber));
        was->setObjectName(QStringLiteral("lineCatalogPrice"));
        priceRow->addWidget(was, 1);
    }
    priceRow->addStretch(1);
    text->addLayout(priceRow);
    if (gone) {
        auto* mark = new ui::Label(kestrova::tr("fl_item_unavailable"), _receiptStyle(14, 600, theme().colors.error));
        mark->setObjectName(QStringLiteral("lineGone"));
        text->addWidget(mark);
    }
    if (low) {
        auto* stock = new ui::Label(kestrova::tr("stock") + QStringLiteral(": ") + formatQty(*left),
                                    _receiptStyle(14, 600, *left < 0 ? theme().colors.error : tillColors().amber));
        stock->setObjectName(QStringLiteral("lineStock"));
        text->addWidget(stock);
    }
    box->addLayout(text, 1);

    auto* end = new QVBoxLayout;
    end->setSpacing(6);
    auto* total = new ui::Label(_panelMoney(line->sum()), moneyStyle(17));
    total->setObjectName(QStringLiteral("lineTotal"));
    total->setAlignment(Qt::AlignTrailing);
    total->setWordWrap(false);
    end->addWidget(total);
    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(4);
    auto* minus = new StepButton(ui::icons::remove, [self, target, line] {
        if (self && target) removeOrDecrement(self, *target, line);
    });
    minus->setObjectName(QStringLiteral("lineMinus"));
    auto* plus = new StepButton(ui::icons::add, [target, line] {
        if (target) target->setQty(line, line->quantity + 1);
    });
    plus->setObjectName(QStringLiteral("linePlus"));
    stepper->addWidget(minus);
    stepper->addWidget(new QtyBox(formatQty(line->quantity)));
    stepper->addWidget(plus);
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
        connect(remove, &QAbstractButton::clicked, this, [self, target, line] {
            if (self && target) removeOrDecrement(self, *target, line, true);
        });
        stepper->addWidget(remove);
    }
    end->addLayout(stepper);
    box->addLayout(end);
    return row;
}

QWidget* ReceiptPanel::_totals() {
    const Cart& cart = *_cart;
    QPointer<QWidget> self = this;
    QPointer<Cart> target = _cart;
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("receiptTotals"));
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    auto* count = new ui::Label(itemsCount(cart.count()), _receiptStyle(15, 400, theme().colors.textSecondary));
    count->setObjectName(QStringLiteral("receiptCount"));
    count->setWordWrap(false);
    first->addWidget(count, 0, Qt::AlignVCenter);
    first->addStretch(1);
    if (cart.customTotal())
        first->addWidget(_resetChip(QStringLiteral("receiptBaseReset"), groupDigits(cart.subtotal()), [target] {
            if (target) target->setCustomTotal(std::nullopt);
        }));
    auto* base = new ui::TextButton(_panelMoney(cart.customTotal().value_or(cart.subtotal())));
    base->setObjectName(QStringLiteral("receiptBase"));
    base->setColor(theme().colors.text);
    base->setFocusPolicy(Qt::NoFocus);
    connect(base, &QAbstractButton::clicked, this, [self, target] { spawn(_editBase(self, target), QStringLiteral("price base")); });
    first->addWidget(base);
    col->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    auto* label = new ui::Label(kestrova::tr("discount"), _receiptStyle(15, 400, theme().colors.textSecondary));
    label->setWordWrap(false);
    second->addWidget(label, 0, Qt::AlignVCenter);
    second->addStretch(1);
    QString text = kestrova::tr("add");
    QColor color = theme().colors.accent;
    if (const double d = cart.orderDiscount(); d > 0) {
        text = formatMinusMoney(d, Session::instance().currency());
        if (cart.discountIsPercent()) text += QStringLiteral(" (") + formatQty(cart.discountInput()) + QStringLiteral("%)");
        color = theme().colors.error;
    }
    auto* discount = new ui::TextButton(text);
    discount->setObjectName(QStringLiteral("receiptDiscount"));
    discount->setColor(color);
    discount->setFocusPolicy(Qt::NoFocus);
    connect(discount, &QAbstractButton::clicked, this,
            [self, target] { spawn(_editDiscount(self, target), QStringLiteral("order discount")); });
    second->addWidget(discount);
    col->addLayout(second);

    if (const double personal = cart.personalDiscount(); personal > 0) {
        auto* third = new QHBoxLayout;
        auto* name = new ui::Label(kestrova::tr("fl_personal_discount") + QLatin1Char(' ') +
                                       formatQty(cart.personalPercent()) + QLatin1Char('%'),
                                   _receiptStyle(15, 400, theme().colors.textSecondary));
        name->setObjectName(QStringLiteral("receiptPersonal"));
        third->addWidget(name, 1);
        auto* amount = new ui::Label(formatMinusMoney(personal, Session::instance().currency()), _receiptStyle(15, 600, theme().colors.error));
        amount->setObjectName(QStringLiteral("receiptPersonalAmount"));
        amount->setWordWrap(false);
        third->addWidget(amount);
        third->setContentsMargins(0, 4, 12, 4);
        col->addLayout(third);
    }
    return block;
}

QWidget* ReceiptPanel::_totalRow() {
    const Cart& cart = *_cart;
    QPointer<QWidget> self = this;
    QPointer<Cart> target = _cart;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("receiptTotalRow"));
    auto* box = _row(row, 8);
    auto* label = new ui::Label(kestrova::tr("total"), _receiptStyle(28, 800));
    label->setWordWrap(false);
    box->addWidget(label, 0, Qt::AlignVCenter);
    box->addStretch(1);
    if (cart.finalTotal())
        box->addWidget(_resetChip(QStringLiteral("receiptTotalReset"), groupDigits(cart.computedTotal()), [target] {
                           if (target) target->setFinalTotal(std::nullopt);
                       }),
                       0, Qt::AlignVCenter);
    auto* amountArea = new TapArea;
    amountArea->setObjectName(QStringLiteral("receiptTotal"));
    if (cart.isEmpty()) amountArea->setCursor(Qt::ArrowCursor);
    else amountArea->setOnTap([self, target] { spawn(_editFinalTotal(self, target), QStringLiteral("final total")); });
    auto* amountBox = _row(amountArea, 0);
    auto* amount = new ui::FitLabel(_panelMoney(cart.finalTotal().value_or(cart.computedTotal())),
                                    moneyStyle(30, {cart.finalTotal() ? theme().colors.accent : QColor(), 800}));
    amount->setObjectName(QStringLiteral("receiptTotalAmount"));
    amount->setAlignment(Qt::AlignTrailing);
    amountBox->addWidget(amount);
    box->addWidget(amountArea, 0, Qt::AlignVCenter);
    return row;
}

void ReceiptPanel::_rebuildBottom() {
    if (!_cart) return;
    const Cart& cart = *_cart;
    while (QLayoutItem* item = _bottomColumn->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!cart.isEmpty() && !_compact) _bottomColumn->addWidget(_totals());
    _bottomColumn->addWidget(_totalRow());

    const bool has = !cart.isEmpty();
    _pay->setText(has ? kestrova::tr("pay") + QLatin1Char(' ') + _panelMoney(cart.total()) : kestrova::tr("pay"));
    _pay->setBusy(_busy);
    _pay->setEnabled(has && !_busy);
    // Orders are made in the orders section's form; without one the till offers none.
    _order->setVisible(hasOrderForm());
    _order->setEnabled(has);
}

} // namespace kestrova
