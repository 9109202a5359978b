/*
 * Splits a total among payment methods and hands the chosen entries to the caller.
 * showPaymentSheet wraps a PaymentView in a dialog or a pushed route and awaits the value the view
 * closes with. Amounts live in the parts' fields; tile taps, typing, keypad keys and quick sums
 * change them and end in _refresh, which derives visibility, keypad place, change and the accept
 * button anew. Text set by code is written with _muted raised, so that textChanged does not
 * re-enter _edited. _closed lets the first close win and stops later refreshes.
 */
#include "trade/payment/PaymentSheet.h"
#include "trade/payment/PaymentParts.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Tone.h"
#include "trade/TillDialogs.h"
#include "ui/Async.h"
#include "ui/FlowLayout.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/Surface.h"
#include "ui/ToastArea.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kestrova {

// ---- quick cash ----

QList<double> payment::quickCash(double amount) {
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(amount > 0)) return {};
    // The exact amount comes first, then it is rounded up to ever larger steps. 47 000 gives 47
    // 000, 50 000, 100 000, 200 000 and 500 000; the sheet shows the first three.
    QList<double> out{amount};
    for (double step : {1000.0, 5000.0, 10000.0, 50000.0, 100000.0, 200000.0, 500000.0, 1000000.0}) {
        const double v = step * std::ceil(amount / step);
        // Demanding more than the last sum keeps the list ascending and free of repeats. For 450
        // 000 the 100 000 step gives 500 000 and the 200 000 step 600 000, so the 500 000 step
        // adds nothing.
        if (v > out.last() && out.size() < 5) out << v;
    }
    return out;
}

// ---- the view ----
//
// Box model: header [24 | title | close] 64; body: main column (scrolls; 24 either side) and,
// when wide, the right column 340 wide (quick sums title, a 40-pixel row of up to three sums, the
// keypad); or the keypad 248 high under the main column; a divider; the bottom bar of 52-pixel
// buttons, cancel two fifths and accept three fifths, 16 around.

PaymentView::PaymentView(double total, PaymentSheetOptions options, QWidget* parent)
    : QWidget(parent), _total(total), _options(std::move(options)),
      _capWhole(std::max(0.0, std::floor(_options.loyaltyCap))) {
    // _capWhole is the loyalty cap rounded down and raised to at least 0, since the fields hold
    // whole amounts: 1500.7 becomes 1500.
    setObjectName(QStringLiteral("paymentView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    setPalette(pal);
    // A click on a tile, a key or the background focuses the sheet, which hands the focus to the
    // keypad's target (its focus proxy): the target keeps its outline and Enter still accepts.
    setFocusPolicy(Qt::ClickFocus);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 12, 12, 4);
    auto* title = new ui::Label(kestrova::tr("payment"), theme().text.headlineSmall.withWeight(700));
    header->addWidget(title, 1, Qt::AlignVCenter);
    auto* close = new ui::IconButton(ui::icons::close, kestrova::tr("cancel"));
    close->setObjectName(QStringLiteral("payClose"));
    close->setFocusPolicy(Qt::NoFocus);
    // An empty QVariant stands for a cancelled payment; showPaymentSheet turns it into no result.
    connect(close, &QAbstractButton::clicked, this, [this] { _close({}); });
    header->addWidget(close, 0, Qt::AlignVCenter);
    outer->addLayout(header);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* mainCol = new QVBoxLayout;
    mainCol->setContentsMargins(0, 0, 0, 0);
    mainCol->setSpacing(0);

    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(24, 8, 24, 16);
    col->setSpacing(0);
    col->addWidget(new ui::Label(kestrova::tr("v3_to_pay"), theme().text.bodyMedium.withColor(theme().colors.textSecondary)));
    auto* totalLabel = new ui::Label(formatMoney(_total, paymentparts::currency()), moneyStyle(32));
    totalLabel->setObjectName(QStringLiteral("payTotal"));
    col->addWidget(totalLabel);
    col->addSpacing(16);
    _tiles = new QWidget;
    _tiles->setObjectName(QStringLiteral("methodTiles"));
    new ui::FlowLayout(_tiles, 8, 8);
    col->addWidget(_tiles);
    _splitHint = new ui::Label(kestrova::tr("v3_split_hint"), theme().text.bodySmall.withColor(theme().colors.textSecondary));
    _splitHint->setContentsMargins(0, 8, 0, 0);
    col->addWidget(_splitHint);
    col->addSpacing(16);
    _partsBox = new QVBoxLayout;
    _partsBox->setContentsMargins(0, 0, 0, 0);
    _partsBox->setSpacing(12);
    col->addLayout(_partsBox);
    _overpaid = new ui::Label(QString(), theme().text.labelLarge.withColor(theme().colors.error));
    _overpaid->setObjectName(QStringLiteral("payOver"));
    _overpaid->setAlignment(Qt::AlignTrailing);
    _overpaid->setContentsMargins(0, 12, 0, 0);
    col->addWidget(_overpaid);
    col->addStretch(1);
    _scroll->setWidget(column);
    mainCol->addWidget(_scroll, 1);

    // One of the two homes of the keypad, the other being _rightKeypadBox. _refresh shows at most
    // one of them.
    _below = new QWidget;
    _below->setFixedHeight(payment::keypadBelowHeight);
    _belowBox = new QVBoxLayout(_below);
    _belowBox->setContentsMargins(24, 8, 24, 8);
    mainCol->addWidget(_below);
    body->addLayout(mainCol, 1);

    _right = new QWidget;
    _right->setObjectName(QStringLiteral("payRight"));
    _right->setFixedWidth(payment::rightColumnWidth);
    auto* rcol = new QVBoxLayout(_right);
    rcol->setContentsMargins(0, 8, 24, 16);
    rcol->setSpacing(8);
    _quickTitle = new ui::Label(QString(), theme().text.labelLarge.withColor(theme().colors.textSecondary));
    rcol->addWidget(_quickTitle);
    _quickRow = new QWidget;
    _quickRow->setObjectName(QStringLiteral("quickColumn"));
    // The height is fixed so that the keypad underneath does not jump when the sums come and go
    // with the cash part.
    _quickRow->setFixedHeight(40);
    auto* qrow = new QHBoxLayout(_quickRow);
    qrow->setContentsMargins(0, 0, 0, 0);
    qrow->setSpacing(8);
    rcol->addWidget(_quickRow);
    _rightKeypadBox = new QVBoxLayout;
    _rightKeypadBox->setContentsMargins(0, 8, 0, 0);
    rcol->addLayout(_rightKeypadBox, 1);
    body->addWidget(_right);
    outer->addLayout(body, 1);

    // There is a single keypad, which _refresh moves between its homes, so the key handling is
    // wired once.
    _keypad = new PaymentKeypad([this](const QString& k) { key(k); });
    _belowBox->addWidget(_keypad);

    outer->addWidget(new ui::Divider);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(24, 12, 24, 16);
    bar->setSpacing(12);
    auto* cancel = new ui::OutlinedButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("payCancel"));
    cancel->setFixedHeight(52);
    connect(cancel, &QPushButton::clicked, this, [this] { _close({}); });
    bar->addWidget(cancel, 2);
    _accept = new ui::FilledButton(QString());
    _accept->setObjectName(QStringLiteral("payAccept"));
    _accept->setFixedHeight(52);
    connect(_accept, &QPushButton::clicked, this, [this] { _done(); });
    ui::keepClearOfToasts(_accept);
    bar->addWidget(_accept, 3);
    outer->addLayout(bar);

    // The first part: the preferred type, else cash, else the first method that is not loyalty.
    const QList<QJsonObject> methods = _methods();
    const QString prefer = _options.prefer.value_or(QStringLiteral("cash"));
    // Stays empty when there are no methods, or when loyalty is the sole kind and was not
    // preferred; the sheet then opens without a part and the tiles have to supply one.
    std::optional<QJsonObject> first;
    for (const QJsonObject& m : methods)
        if (paymentparts::methodType(m) == prefer) {
            first = m;
            break;
        }
    if (!first)
        for (const QJsonObject& m : methods)
            if (paymentparts::methodType(m) == u"cash") {
                first = m;
                break;
            }
    if (!first)
        for (const QJsonObject& m : methods)
            if (paymentparts::methodType(m) != u"loyalty") {
                first = m;
                break;
            }
    // The first part takes the whole total, so paying a whole total in one way needs no typing.
    if (first) _addPart(*first, _total);

    // A change in the Store may alter the list of methods. With this as the context, the
    // connection ends with the view.
    connect(&Store::instance(), &Notifier::changed, this, [this] { _refresh(); });
    // The view does not have its final size yet; resizeEvent repeats this once it does.
    _refresh();
    // _addPart did not focus the field because the view is still hidden, so the focus is requested
    // here for when it appears.
    if (_target) ui::focusWhenShown(_target);
}

PaymentView::~PaymentView() = default;

QList<QJsonObject> PaymentView::_methods() const {
    // Loyalty methods go last and both groups keep their own order. _refreshTiles pairs tiles with
    // this list by index.
    QList<QJsonObject> plain, loyalty;
    for (const QJsonObject& m : Store::instance().activePaymentMethods())
        (paymentparts::methodType(m) == u"loyalty" ? loyalty : plain) << m;
    return plain + loyalty;
}

double PaymentView::_paid() const {
    double sum = 0;
    for (const PaymentPart* p : _parts)
        sum += p->value();
    return sum;
}

// Negative when the parts add up to more than the total.
double PaymentView::left() const {
    return _total - _paid();
}

bool PaymentView::ready() const {
    // Exact equality works because the fields hold whole amounts of at most 15 digits, which a
    // double represents exactly. Too much is refused like too little: extra cash belongs in the
    // received input, not in the amount.
    return left() == 0;
}

// The first cash part if there are several; the quick column on the right follows this one.
PaymentPart* PaymentView::_cash() const {
    for (PaymentPart* p : _parts)
        if (p->isCash()) return p;
    return nullptr;
}

PaymentPart* PaymentView::_partOf(const QJsonObject& method) const {
    // Compared as JSON values, so the number 5 and the string "5" are different ids.
    const QJsonValue id = method.value(QStringLiteral("id"));
    for (PaymentPart* p : _parts)
        if (p->method.value(QStringLiteral("id")) == id) return p;
    return nullptr;
}

void PaymentView::_addPart(const QJsonObject& method, double amount) {
    auto* part = new PaymentPart(this, method);
    ++_muted;
    part->amountField->setText(paymentparts::amountText(amount));
    --_muted;
    // receivedEdit() is null for a part without cash, hence the check inside the loop.
    for (QLineEdit* edit : {part->amountEdit(), part->receivedEdit()}) {
        if (!edit) continue;
        edit->installEventFilter(this); // focus makes it the keypad's target; read-only below
    }
    connect(part->amountField, &ui::TextField::textChanged, this, [this, part] { _edited(part, true); });
    connect(part->amountField, &ui::TextField::submitted, this, [this] { _done(); });
    if (part->receivedField) {
        connect(part->receivedField, &ui::TextField::textChanged, this, [this, part] { _edited(part, false); });
        connect(part->receivedField, &ui::TextField::submitted, this, [this] { _done(); });
    }
    // The button being clicked belongs to the part it removes, which works because _remove defers
    // the deletion.
    connect(part->removeButton, &QAbstractButton::clicked, this, [this, part] {
        _remove(part);
        _refresh();
    });
    _parts << part;
    _partsBox->addWidget(part);
    // For cash the received input is the target, as the amount is already filled in. During
    // construction isVisible() is false and the constructor asks for the focus instead.
    _setTarget(part->isCash() ? part->receivedEdit() : part->amountEdit(), isVisible());
}

void PaymentView::_remove(PaymentPart* part) {
    // A part already taken out is still alive until the event loop deletes it, so a second request
    // for it ends here.
    if (!_parts.removeOne(part)) return;
    // The target must not stay on a field about to be deleted. It moves to the most recently added
    // part left, or to null, and then key() ignores presses.
    if (!_target || part->owns(_target)) {
        PaymentPart* last = _parts.isEmpty() ? nullptr : _parts.last();
        _setTarget(last ? (last->isCash() ? last->receivedEdit() : last->amountEdit()) : nullptr, true);
    }
    // Released once the frame that no longer shows it has been drawn.
    part->hide();
    part->deleteLater();
}

void PaymentView::_tapMethod(const QJsonObject& method) {
    // A tap on the tile of an existing part takes the part out, except when it is the last one:
    // that stays, just as _refresh hides its remove button.
    if (PaymentPart* existing = _partOf(method)) {
        if (_parts.size() >= 2) _remove(existing);
    } else if (paymentparts::methodType(method) == u"loyalty") {
        // Loyalty starts at its full cap and the other parts make room for it, whereas other
        // methods take what is left.
        _addPart(method, _capWhole);
        _trimOthers(_parts.last());
    } else {
        // A single part covering the total gives way: the tap moves the whole amount.
        if (_parts.size() == 1 && left() == 0) _remove(_parts.first());
        // Read after the removal, so that it covers the amount just released. When nothing is
        // left, the new part starts with an empty field.
        const double rest = left();
        _addPart(method, rest > 0 ? rest : 0);
    }
    _refresh();
}

// Lowers the other parts, largest first, until the sum fits the total. With a total of 100 000,
// card 60 000, cash 40 000 and a new loyalty part of 70 000, the excess is 70 000: card drops to 0
// and is removed, cash drops to 30 000.
void PaymentView::_trimOthers(PaymentPart* kept) {
    double excess = _paid() - _total;
    QList<PaymentPart*> others;
    for (PaymentPart* p : _parts)
        if (p != kept) others << p;
    // The sort is stable, so equal amounts are cut in the order their parts were added.
    std::stable_sort(others.begin(), others.end(),
                     [](const PaymentPart* a, const PaymentPart* b) { return a->value() > b->value(); });
    // Without muting, the first setText would refresh the sheet while the parts are half trimmed.
    ++_muted;
    for (PaymentPart* p : others) {
        if (excess <= 0) break;
        const double amount = p->value();
        const double cut = std::min(excess, amount);
        p->amountField->setText(paymentparts::amountText(amount - cut));
        excess -= cut;
    }
    --_muted;
    // Walks the copied list, so _remove may change _parts meanwhile. Parts that were empty before
    // go as well; a loyalty part stays even at 0.
    for (PaymentPart* p : others)
        if (p->value() == 0 && !p->isLoyalty()) _remove(p);
}

// With a cap of 30 000, an entry of 45 000 is rewritten to 30 000. Muted, so callers have to
// refresh afterwards.
void PaymentView::_clampLoyalty() {
    ++_muted;
    for (PaymentPart* p : _parts)
        if (p->isLoyalty() && p->value() > _capWhole) p->amountField->setText(paymentparts::amountText(_capWhole));
    --_muted;
}

// Works on the bare digits and at their end, wherever the cursor is: 12500 becomes 1250000 with
// "00" and 1250 with "back".
void PaymentView::key(const QString& k) {
    if (!_target) return;
    QString digits;
    for (const QChar c : _target->text())
        if (paymentparts::isDigit(c)) digits += c;
    // Chopping an empty string does nothing. A key that would pass the digit limit is dropped
    // whole, so "00" adds nothing when there is room for one digit.
    if (k == u"back")
        digits.chop(1);
    else if (k == u"clear")
        digits.clear();
    else if (digits.size() + k.size() <= payment::keypadMaxDigits)
        digits += k;
    ++_muted;
    // Going through a number drops a leading zero: "0" followed by "5" shows 5.
    _target->setText(digits.isEmpty() ? QString() : groupDigits(digits.toLongLong()));
    --_muted;
    _clampLoyalty();
    _refresh();
}

void PaymentView::_quick(PaymentPart* part, double value) {
    // Compares the pointer before using it, so a button belonging to a part already removed has no
    // effect.
    if (!_parts.contains(part) || !part->receivedEdit()) return;
    ++_muted;
    // Fills the received input and leaves the amount due alone; the refresh below works out the
    // change.
    part->receivedField->setText(groupDigits(value));
    --_muted;
    _setTarget(part->receivedEdit(), true);
    _refresh();
}

// The target is where keypad keys go. It is stored before the focus moves, because the FocusIn
// handler in eventFilter compares against it and would otherwise call back in here.
void PaymentView::_setTarget(QLineEdit* edit, bool focus) {
    _target = edit;
    // With a null edit this clears the proxy, so the sheet does not point at a removed field.
    setFocusProxy(edit);
    if (edit && focus) edit->setFocus(Qt::OtherFocusReason);
    _revealTarget();
}

void PaymentView::_revealTarget() {
    // Several requests within one turn of the event loop share a single scroll.
    if (_revealPending) return;
    _revealPending = true;
    // Once the layout has placed the parts: the column scrolls so that the keypad's target (with
    // the change under a received input) is in view above the keypad.
    QTimer::singleShot(0, this, [this] {
        _revealPending = false;
        // The sheet may have closed or lost its target between the request and this call.
        if (_closed || !_target) return;
        // Applies pending layout changes now; ensureWidgetVisible would otherwise scroll to old
        // positions.
        if (QLayout* l = _scroll->widget()->layout()) l->activate();
        for (PaymentPart* p : _parts) {
            if (!p->owns(_target)) continue;
            // The change comes first and the input second, so the input wins when the view is too
            // low for both.
            if (_target == p->receivedEdit()) _scroll->ensureWidgetVisible(p->changeBox, 0, 8);
            _scroll->ensureWidgetVisible(_target == p->receivedEdit() ? static_cast<QWidget*>(p->receivedField)
                                                                        : p->amountField,
                                         0, 8);
        }
    });
}

void PaymentView::_edited(PaymentPart* part, bool amount) {
    // The text was set by code, and whoever set it refreshes once done.
    if (_muted) return;
    if (QLineEdit* edit = amount ? part->amountEdit() : part->receivedEdit()) {
        // regroup sets the text again, which emits textChanged and would lead straight back here.
        ++_muted;
        paymentparts::regroup(edit);
        --_muted;
    }
    if (amount) _clampLoyalty();
    _refresh();
}

void PaymentView::_done() {
    // Enter in a field gets here without passing the accept button, so its disabled state is no
    // protection and readiness is checked again.
    if (_closed || !ready()) return;
    QJsonArray entries;
    for (const PaymentPart* p : _parts) {
        const double amount = p->value();
        // Parts left at 0 are not reported. A total of 0 thus gives an empty list, which is still
        // a payment and not a cancel.
        if (amount <= 0) continue;
        QJsonObject entry{{QStringLiteral("paymentMethodId"), p->method.value(QStringLiteral("id"))},
                          {QStringLiteral("amount"), amount}};
        // Cash handed over is reported when it exceeds the amount: 50 000 received for 47 000
        // gives amount 47000 and tenderedAmount 50000. An empty or smaller input is left out and
        // does not hold up the payment.
        if (p->isCash() && p->received() > amount) entry.insert(QStringLiteral("tenderedAmount"), p->received());
        entries << entry;
    }
    _close(QVariant::fromValue(entries));
}

void PaymentView::_close(const QVariant& result) {
    // The first result counts; a later Enter or click cannot close the route again or replace the
    // result.
    if (_closed) return;
    _closed = true;
    if (ui::Route* r = ui::Route::of(this)) r->close(result);
}

void PaymentView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Whether the sheet is wide and has room for a keypad follows from its size, so both are
    // decided again here.
    _refresh();
    _revealTarget();
}

void PaymentView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        _done();
        return;
    }
    // Keys other than Enter go to the base class, which passes unhandled ones on to the parent.
    QWidget::keyPressEvent(e);
}

bool PaymentView::eventFilter(QObject* o, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (!edit) return false;
    if (e->type() == QEvent::FocusIn) {
        // Clicking or tabbing into a field makes it the keypad's target. The focus is already on
        // its way there, so _setTarget is told not to move it, and the event goes on to the field.
        for (PaymentPart* p : _parts)
            if (p->owns(edit) && _target != edit) {
                _setTarget(edit, false);
                _refresh();
                break;
            }
    } else if (e->type() == QEvent::KeyPress && _keypadBelow) {
        // Below the keypad the received input takes the keypad's keys only; it keeps its cursor,
        // and Enter still accepts.
        for (PaymentPart* p : _parts)
            if (edit == p->receivedEdit()) {
                const auto* k = static_cast<QKeyEvent*>(e);
                const bool passes = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
                                    k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
                                    k->key() == Qt::Key_Left || k->key() == Qt::Key_Right ||
                                    k->key() == Qt::Key_Home || k->key() == Qt::Key_End;
                // True swallows the key, which includes digits and Backspace typed on a keyboard.
                // Amount fields are not covered and can still be typed in.
                return !passes;
            }
    }
    return false;
}

void PaymentView::_refreshTiles() {
    const QList<QJsonObject> methods = _methods();
    QString signature;
    // Control characters separate the fields so that neighbours cannot run together: id "1" with
    // name "2A" differs from id "12" with name "A".
    for (const QJsonObject& m : methods)
        signature += paymentparts::methodId(m) + u'\x1f' + m.value(QStringLiteral("name")).toString() + u'\x1f' + paymentparts::methodType(m) + u'\x1e';
    if (_options.loyaltyBalance) signature += QString::number(*_options.loyaltyBalance);
    // Tiles are rebuilt when what they show has changed. An ordinary refresh keeps them, including
    // the one whose click is being handled.
    if (signature != _tileSignature) {
        _tileSignature = signature;
        QLayout* flow = _tiles->layout();
        // takeAt hands over the layout item but not its widget, so each is released separately.
        while (QLayoutItem* item = flow->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        for (const QJsonObject& m : methods) {
            QString name = m.value(QStringLiteral("name")).toString();
            if (paymentparts::methodType(m) == u"loyalty" && _options.loyaltyBalance)
                name += QStringLiteral(" · ") + formatQty(*_options.loyaltyBalance);
            auto* tile = new paymentparts::MethodTile(paymentparts::glyphOf(paymentparts::methodType(m)), name);
            tile->setObjectName(QStringLiteral("method:") + paymentparts::methodId(m));
            tile->setProperty("methodId", m.value(QStringLiteral("id")).toVariant());
            // The lambda holds its own copy of the method. A change of id, name or type alters the
            // signature and so replaces the tile together with the copy.
            connect(tile, &QAbstractButton::clicked, this, [this, m] { _tapMethod(m); });
            flow->addWidget(tile);
        }
    }
    for (int i = 0; i < _tiles->layout()->count(); ++i) {
        // The layout holds nothing but tiles, in the order of methods, which the cast and the
        // index rely on.
        auto* tile = static_cast<paymentparts::MethodTile*>(_tiles->layout()->itemAt(i)->widget());
        tile->setSelected(i < methods.size() && _partOf(methods[i]) != nullptr);
    }
    _splitHint->setVisible(methods.size() >= 2);
}

void PaymentView::_refreshQuickColumn() {
    PaymentPart* cash = _cash();
    _quickTitle->setText(cash ? kestrova::tr("v3_quick_sums") : QString());
    // The sums follow the cash part's amount, not the total: a cash share of 20 000 offers 20 000,
    // 50 000 and 100 000.
    const QList<double> values = cash ? payment::quickCash(cash->value()).mid(0, 3) : QList<double>();
    if (values != _quickValues) {
        _quickValues = values;
        QLayout* row = _quickRow->layout();
        while (QLayoutItem* item = row->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        for (double v : values) {
            auto* b = new paymentparts::QuickButton(v);
            b->setFixedHeight(40);
            // Ignoring the width hint, with equal stretch, makes the buttons equally wide however
            // long their sums are.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            // Looks the cash part up at the click instead of capturing it: the part may be
            // replaced by another with the same sums, and then the button stays.
            connect(b, &QPushButton::clicked, this, [this, v] {
                if (PaymentPart* c = _cash()) _quick(c, v);
            });
            static_cast<QHBoxLayout*>(row)->addWidget(b, 1);
        }
    }
    // Without a cash part -1 matches no button, as the sums are positive.
    const double received = cash ? cash->received() : -1;
    for (auto* b : _quickRow->findChildren<paymentparts::QuickButton*>(QString(), Qt::FindDirectChildrenOnly))
        b->setHighlighted(b->value() == received);
}

void PaymentView::_refresh() {
    // While the route closes, Store changes and resizes may still arrive; the sheet keeps its last
    // look.
    if (_closed) return;
    _wide = width() >= payment::wideWidth;
    const bool wasBelow = _keypadBelow;
    // Below the parts the keypad needs a cash part and enough height. Without it fields are typed
    // into directly, and eventFilter lets the keys through.
    _keypadBelow = !_wide && _cash() && height() >= payment::keypadBelowMinHeight;
    if (_keypadBelow != wasBelow) _revealTarget(); // the column just lost or won the keypad's height

    _refreshTiles();
    const QString currency = paymentparts::currency();
    const bool loneCash = _parts.size() == 1 && _parts.first()->isCash();
    for (PaymentPart* p : _parts) {
        p->amountRow->setVisible(!loneCash);
        // The last part cannot be removed, in line with _tapMethod.
        p->removeButton->setVisible(_parts.size() >= 2);
        if (p->loyaltyLine) {
            QStringList bits;
            if (_options.loyaltyBalance)
                bits << kestrova::tr("fl_points_balance") + QStringLiteral(": ") + formatQty(*_options.loyaltyBalance);
            bits << kestrova::tr("fl_points_cap") + QStringLiteral(": ") + formatMoney(_capWhole, currency);
            p->loyaltyLine->setText(bits.join(QStringLiteral(" · ")));
        }
        if (p->receivedField) {
            // The hint shows the amount due: an empty received input means the exact sum was paid.
            p->receivedField->setHint(groupDigits(p->value()));
            // When wide, the right column offers the sums, so the part hides its own row.
            p->setQuickValues(payment::quickCash(p->value()).mid(0, 3), !_wide);
            p->changeBox->setChange(p->received() - p->value());
        }
    }

    // With a total of 100 000 and parts of 120 000 this is -20 000: the label under the parts
    // shows it and the accept button stays disabled.
    const double rest = left();
    _overpaid->setVisible(rest < 0);
    _overpaid->setText(kestrova::tr("left_to_pay") + QStringLiteral(": ") + formatMoney(rest, currency));

    // The keypad stands in the right column when wide, under the parts with room for it, else
    // nowhere.
    _right->setVisible(_wide);
    _below->setVisible(_keypadBelow);
    QVBoxLayout* home = _wide ? _rightKeypadBox : _belowBox;
    // The keypad moves when its home changes, not on each refresh. Adding it to the other layout
    // also changes its parent, which can hide it, so its visibility is set after the move.
    if (_keypad->parentWidget() != (_wide ? _right : _below)) {
        home->addWidget(_keypad);
    }
    _keypad->setVisible(_wide || _keypadBelow);
    if (_wide) _refreshQuickColumn();

    _accept->setEnabled(ready());
    // Names the missing amount while too little is covered. When the parts exceed the total the
    // button keeps its usual words, and the label above explains why it is disabled.
    _accept->setText(_total - _paid() > 0
                         ? kestrova::tr("left_to_pay") + QStringLiteral(": ") + formatMoney(rest, currency)
                         : kestrova::tr("v3_accept_payment"));
}

// ---- presentation ----

namespace {

// The dialog's box: 820 x 640, or the window height − 48 below 700; the modal keeps it inside the
// area. Corners clipped by the surface.
class PaymentDialog : public ui::Surface {
public:
    // The layout makes the view a child of the dialog, so the two are deleted together.
    explicit PaymentDialog(PaymentView* view)
        : ui::Surface(ui::Radii::all(theme().metrics.dialogRadius), theme().metrics.elevation) {
        setObjectName(QStringLiteral("paymentDialog"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(view);
    }
    QSize sizeHint() const override {
        // A window 680 high gives a box of 632, leaving 24 above and below when it is centred.
        const int h = window() ? window()->height() : payment::dialogHeight + 48;
        return QSize(payment::dialogWidth, h < 700 ? h - 48 : payment::dialogHeight);
    }
    // Lets the modal shrink the box below what its content asks for; the scroll area takes up the
    // difference.
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    // A fixed box: the content scrolls inside it rather than deciding its height.
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return sizeHint().height(); }
};

} // namespace

// The context is used before the first suspension and not after it, so it may go away while the
// sheet is open. The other parameters are copies kept in the coroutine's frame.
QCoro::Task<std::optional<QJsonArray>> showPaymentSheet(QWidget* context, double total, PaymentSheetOptions options) {
    std::optional<QJsonArray> out;
    if (!context) co_return out;
    // Decided once, on opening: a later resize rearranges the view but does not turn a dialog into
    // a page or back.
    const bool dialog = context->window()->width() >= payment::dialogMinWindowWidth;
    ui::Builder build = [total, options, dialog]() -> QWidget* {
        auto* view = new PaymentView(total, options);
        if (dialog) return new PaymentDialog(view);
        return view;
    };
    QVariant result;
    if (dialog) {
        ui::ModalOptions modal;
        modal.useRootNavigator = true;
        auto pending = ui::showDialog(context, build, modal);
        result = co_await std::move(pending);
    } else {
        ui::Navigator* nav = ui::Navigator::rootOf(context);
        // Without a navigator nothing can be shown, and the caller gets the same answer as for a
        // cancel.
        if (!nav) co_return out;
        auto pending = nav->push(new ui::AppRoute(build));
        result = co_await std::move(pending);
    }
    // Validity, not emptiness, tells the outcomes apart: a cancel yields an invalid value, an
    // accepted total of 0 an empty array.
    if (result.isValid()) out = result.toJsonArray();
    co_return out;
}

} // namespace kestrova
