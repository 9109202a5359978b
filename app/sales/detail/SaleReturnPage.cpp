/*
 * Lets the user pick lines and quantities of a sale, shows the refund as it changes, and sends the
 * return. The state is small: _picked holds the ticked ids, _qty a quantity for each line, ticked
 * or not, and _busy marks a return on its way. Clicks on the lines change that state and then call
 * refresh(), which writes it back into the widgets, so the widgets are not the source of truth.
 * _submit() turns the state into a request body, while _exchange() opens another screen for the
 * same sale. The panels have to be built before the first refresh().
 */
#include "sales/detail/SaleReturnPage.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "sales/ExchangeScreen.h"
#include "sales/SaleRecord.h"
#include "sales/SaleWrite.h"
#include "shell/kit/Panel.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Segments.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <cmath>

namespace kestrova {

// A sale of 100 with 30 returned before and 50 now leaves 20; with 90 now it would be -20 and
// becomes 0.
double returnLeft(double saleSum, double returnedBefore, double refund) {
    // Bounded by hand: with a sale sum below 0 the range would be empty.
    double left = saleSum - returnedBefore - refund;
    // The upper bound goes first and the floor last, so the floor wins when the two conflict: a
    // sale sum of -10 gives 0, not -10.
    if (left > saleSum) left = saleSum;
    if (left < 0) left = 0;
    return left;
}

namespace {

// A ticked line: the selected tint at 60 %.
QColor _returnPagePicked() {
    QColor c = theme().colors.selectedBackground;
    c.setAlphaF(0.6);
    return c;
}

// A line row: its fill moves between white and the ticked tint over 200 ms; a click anywhere that
// no control takes toggles the line.
class ReturnPageRow : public QWidget {
public:
    // The row owns the transition through the parent passed to it. It starts at the surface
    // colour, which matches an unticked line, so a line that starts ticked moves to its tint after
    // the first refresh().
    explicit ReturnPageRow(std::function<void()> onTap)
        : _onTap(std::move(onTap)), _fill(new ui::ColorTransition(this, theme().colors.surface)) {
        setCursor(Qt::PointingHandCursor);
    }
    void setTicked(bool on) { _fill->setTarget(on ? _returnPagePicked() : theme().colors.surface); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The ticked tint is translucent, so it needs this opaque layer beneath it; otherwise
        // whatever lies behind the row would show through. The rule at the top edge comes last to
        // stay visible over both fills.
        p.fillRect(rect(), theme().colors.surface);
        p.fillRect(rect(), _fill->value());
        p.fillRect(QRect(0, 0, width(), 1), theme().colors.border);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Counts a left click only if the button is released inside the row, so dragging off the
        // row leaves the tick as it was.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
    }

private:
    std::function<void()> _onTap;
    ui::ColorTransition* _fill;
};

// The 44 x 38 step box of a line: a bordered white box around an 18-pixel icon, dark while
// enabled and grey while not.
class ReturnStepButton : public QAbstractButton {
public:
    // Only the look is drawn here; clicks, the pressed state and the enabled flag come from
    // QAbstractButton.
    explicit ReturnStepButton(char16_t glyph) : _glyph(glyph) {
        setFixedSize(44, 38);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().colors.border, 1));
        p.setBrush(theme().colors.surface);
        // Moving the edges in by half a pixel puts the 1-pixel pen on pixel centres and inside the
        // widget, so the border is neither blurred nor cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        QFont f = ui::iconFont(18);
        p.setFont(f);
        p.setPen(isEnabled() ? theme().colors.text : theme().colors.border);
        p.drawText(rect(), Qt::AlignCenter, QString(QChar(_glyph)));
    }

private:
    char16_t _glyph;
};

QString _returnPageMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

ui::Label* _returnPageGrey(const QString& text) {
    return new ui::Label(text, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
}

// A label and its value under a 1-pixel rule; a big row's value is 22 pixels extra bold.
QWidget* _returnCalcRow(const QString& label, ui::Label* value, bool big) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 12, 0, 12);
    h->addWidget(new ui::Label(label, theme().text.bodyLarge), 1, Qt::AlignVCenter);
    value->setTextStyle(big ? moneyStyle(22, {.weight = 800}) : moneyStyle(17, {.weight = 600}));
    value->setWordWrap(false);
    h->addWidget(value, 0, Qt::AlignVCenter);
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(row);
    v->addWidget(new ui::Divider);
    return box;
}

} // namespace

// The sale is moved into _sale, so the other initialisers read the member and not the emptied
// parameter. Members are initialised in the order the class declares them, so _sale has to stay
// declared ahead of those that use it.
SaleReturnPage::SaleReturnPage(QJsonObject sale, QWidget* parent)
    : ui::View(parent), _sale(std::move(sale)), _lines(returnableLines(_sale)),
      _refundMethodId(defaultRefundMethod(_sale)), _clientId(newClientId()),
      _returnedBefore(returnedTotal(_sale)), _saleSum(asNum(_sale.value(QStringLiteral("total")))) {
    setObjectName(QStringLiteral("saleReturnPage"));
    for (const ReturnableLine& line : _lines)
        _qty.insert(line.orderItemId(), line.max());
    // With a single line there is nothing to choose between, so it starts ticked and the refund is
    // filled in at once. With two or more lines none is ticked.
    if (_lines.size() == 1) _picked.insert(_lines.first().orderItemId());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(16);
    outer->addWidget(_header());
    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("returnPageScroll"));
    scroll->setSpacing(16);
    scroll->addWidget(_linesPanel());
    scroll->addWidget(_reasonPanel());
    body->addWidget(scroll, 1);
    QWidget* calc = _calcPanel();
    calc->setFixedWidth(calcWidth);
    // Kept outside the scroll column, so the refund and the submit button stay in view however
    // many lines there are.
    body->addWidget(calc, 0, Qt::AlignTop);
    outer->addLayout(body, 1);
    // Must come after all panels are built: it writes to the refund and left labels and the
    // buttons without testing the pointers.
    refresh();
}

// Only ticked lines count, though unticked ones keep a quantity too. Two pieces at 250 and one at
// 100 give 600; unticking the second line gives 500. The sum is not rounded here.
double SaleReturnPage::refund() const {
    double sum = 0;
    for (const ReturnableLine& line : _lines)
        if (_picked.contains(line.orderItemId())) sum += line.unitPrice() * _qty.value(line.orderItemId());
    return sum;
}

// Searches the raw items by id and returns a copy, or nothing if the id is unknown. The ids are
// compared in the text form idText gives.
std::optional<QJsonObject> SaleReturnPage::_item(const QString& orderItemId) const {
    for (const QJsonObject& item : saleList(_sale, QStringLiteral("items")))
        if (idText(item.value(QStringLiteral("id"))) == orderItemId) return item;
    return std::nullopt;
}

QWidget* SaleReturnPage::_header() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(16);
    // An outlined box with the arrow; its border is the theme's grey one.
    auto* back = new ui::OutlinedButton(QString());
    back->setGlyph(ui::icons::arrowBack);
    back->setToolTip(kestrova::tr("back"));
    back->setFixedSize(48, 48);
    back->setObjectName(QStringLiteral("returnPageBack"));
    // Kept, like _switch below, because _submit() hands both to the write so that they are held
    // while it runs.
    _backButton = back;
    connect(back, &QAbstractButton::clicked, this, [this] {
        // Asks the navigator to go back and sends no result itself, whereas the cancel button
        // closes the route with an explicit false.
        if (ui::Navigator* nav = ui::Navigator::of(this)) nav->maybePop();
    });
    titleRow->addWidget(back, 0, Qt::AlignVCenter);
    QString title = kestrova::tr("v3r_title");
    // The translation carries the mark {n} where the sale number goes, so each language can place
    // it freely.
    title.replace(QStringLiteral("{n}"), jsonValueText(_sale.value(QStringLiteral("number"))));
    auto* heading = new ui::Label(title, theme().text.headlineLarge.withSize(32, 1.25).withWeight(800));
    heading->setObjectName(QStringLiteral("returnPageTitle"));
    titleRow->addWidget(heading, 1, Qt::AlignVCenter);
    col->addLayout(titleRow);

    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(24);
    auto* segments =
        new SegmentTabs({kestrova::tr("v3_return"), kestrova::tr("exchange")}, 0, [this](int index) {
            // Only the exchange segment does something; the return segment stands for this page
            // itself. The click starts the coroutine and does not wait for it.
            if (index == 1) spawn(_exchange());
        });
    segments->setObjectName(QStringLiteral("returnPageSwitch"));
    _switch = segments;
    segments->setFixedWidth(2 * 120 + 8);
    switchRow->addWidget(segments, 0, Qt::AlignVCenter);
    auto rule = [] {
        // A plain widget paints no background by itself, so the line's colour is set as the
        // palette's window colour with auto-fill switched on.
        auto* r = new QWidget;
        r->setFixedSize(1, 28);
        r->setAutoFillBackground(true);
        QPalette pal = r->palette();
        pal.setColor(QPalette::Window, theme().colors.border);
        r->setPalette(pal);
        return r;
    };
    switchRow->addWidget(rule(), 0, Qt::AlignVCenter);
    auto* sumLabel = _returnPageGrey(kestrova::tr("v3r_sale_sum") + QStringLiteral(": "));
    sumLabel->setWordWrap(false);
    auto* sumValue = new ui::Label(_returnPageMoney(_saleSum), theme().text.bodyLarge.withWeight(700));
    sumValue->setWordWrap(false);
    auto* sumBox = new QHBoxLayout;
    sumBox->setSpacing(0);
    sumBox->addWidget(sumLabel);
    sumBox->addWidget(sumValue);
    switchRow->addLayout(sumBox);
    QJsonValue dateText = _sale.value(QStringLiteral("saleDate"));
    // A sale without "saleDate" falls back to "createdAt". If neither can be parsed, both the date
    // and the rule before it are left out.
    if (dateText.isNull() || dateText.isUndefined()) dateText = _sale.value(QStringLiteral("createdAt"));
    if (const auto date = parseDate(dateText)) {
        switchRow->addWidget(rule(), 0, Qt::AlignVCenter);
        auto* dateLabel = _returnPageGrey(kestrova::tr("v3r_sale_date") + QStringLiteral(": ") +
                                          formatDateTime(date->toLocalTime()));
        dateLabel->setObjectName(QStringLiteral("returnPageDate"));
        dateLabel->setWordWrap(false);
        switchRow->addWidget(dateLabel, 0, Qt::AlignVCenter);
    }
    switchRow->addStretch(1);
    col->addLayout(switchRow);
    return box;
}

// Fills _rows through _row() in the order of _lines. refresh() pairs the two lists by index, so
// rows must not be sorted, skipped or inserted on their own.
QWidget* SaleReturnPage::_linesPanel() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QString unit = currencyUnit(Session::instance().currency());
    auto* head = new QWidget;
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(16, 12, 16, 12);
    hh->setSpacing(12);
    _all = new ui::CheckBox;
    _all->setObjectName(QStringLiteral("returnPageAll"));
    // Needed so that the box can show the partly ticked state when some of the lines, but not all,
    // are picked.
    _all->setTristate(true);
    // The box shows the state of the lines; a click decides from them, not from the box's own cycle.
    connect(_all, &QAbstractButton::clicked, this, [this] { _toggleAll(); });
    hh->addWidget(_all, 0, Qt::AlignVCenter);
    auto label = [](const QString& text, Qt::Alignment align) {
        auto* l = _returnPageGrey(text);
        l->setAlignment(align);
        return l;
    };
    // The stretch factors 6, 3, 4 and 3, together with the margins and the spacing, are repeated
    // in _row(). A change here must be made there too, or the headings no longer stand over their
    // columns.
    hh->addWidget(label(kestrova::tr("v3r_product"), Qt::AlignLeading), 6);
    hh->addWidget(label(kestrova::tr("price") + QStringLiteral(", ") + unit, Qt::AlignTrailing), 3);
    hh->addWidget(label(kestrova::tr("qty"), Qt::AlignHCenter), 4);
    hh->addWidget(label(kestrova::tr("v3r_sum") + QStringLiteral(", ") + unit, Qt::AlignTrailing), 3);
    col->addWidget(head);
    for (const ReturnableLine& line : _lines)
        col->addWidget(_row(line));
    auto* panel = new Panel(body);
    panel->setObjectName(QStringLiteral("returnPageLines"));
    return panel;
}

QWidget* SaleReturnPage::_row(const ReturnableLine& line) {
    // The handlers capture the id by value and look the state up by it, so they depend neither on
    // the line reference nor on the row's position.
    const QString id = line.orderItemId();
    auto* row = new ReturnPageRow([this, id] { _toggle(id); });
    row->setObjectName(QStringLiteral("returnPageRow_") + id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(12);
    auto* tick = new ui::CheckBox;
    tick->setObjectName(QStringLiteral("returnPageTick_") + id);
    // The box has already flipped itself when this runs. _toggle() then changes _picked, and
    // refresh() sets the box from it; setChecked() does not emit clicked, so this can't loop.
    connect(tick, &QAbstractButton::clicked, this, [this, id] { _toggle(id); });
    h->addWidget(tick, 0, Qt::AlignVCenter);

    // The catalogue may no longer know the variant. The picture is then empty, and the sku is
    // looked up in the sale's own item, as it also is when the catalogue entry has none.
    const std::optional<Item> catalog = Store::instance().byVariant(line.variantId());
    QString sku = catalog ? catalog->sku : QString();
    if (sku.isEmpty())
        if (const auto item = _item(id)) sku = item->value(QStringLiteral("sku")).toString();
    auto* product = new QWidget;
    auto* ph = new QHBoxLayout(product);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(12);
    auto* thumb = new ProductThumb(catalog ? catalog->imageUrl : QString(), line.title(), 8);
    thumb->setFixedSize(72, 60);
    ph->addWidget(thumb, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ui::Label(line.title(), theme().text.bodyLarge.withSize(17, 1.3).withWeight(800));
    title->setMaxLines(2);
    texts->addWidget(title);
    // One hint line at most: the sku if there is one, otherwise how many pieces can go back, and
    // that only when there is more than one. A single piece without a sku gets no hint.
    QString hint;
    if (!sku.isEmpty()) {
        hint = kestrova::tr("sku") + QStringLiteral(": ") + sku;
    } else if (line.max() > 1) {
        hint = kestrova::tr("v3r_can_return");
        hint.replace(QStringLiteral("{n}"), QString::number(line.max()));
    }
    if (!hint.isEmpty()) {
        auto* hintLabel = _returnPageGrey(hint);
        hintLabel->setObjectName(QStringLiteral("returnPageHint_") + id);
        texts->addWidget(hintLabel);
    }
    ph->addLayout(texts, 1);
    h->addWidget(product, 6);

    // Rounded for display only. The line sum is rounded after multiplying, so a price of 33.4
    // shows as 33 while three pieces show as 100 (from 100.2), not 99.
    auto* price = new ui::Label(groupDigits(std::round(line.unitPrice())), theme().text.bodyLarge);
    price->setAlignment(Qt::AlignTrailing);
    h->addWidget(price, 3, Qt::AlignVCenter);

    auto* stepper = new QWidget;
    auto* sh = new QHBoxLayout(stepper);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(0);
    auto* minus = new ReturnStepButton(ui::icons::remove);
    minus->setObjectName(QStringLiteral("returnPageMinus_") + id);
    auto* plus = new ReturnStepButton(ui::icons::add);
    plus->setObjectName(QStringLiteral("returnPagePlus_") + id);
    auto* qty = new ui::Label(QString(), theme().text.bodyLarge.withWeight(600));
    qty->setObjectName(QStringLiteral("returnPageQty_") + id);
    qty->setAlignment(Qt::AlignHCenter);
    qty->setFixedWidth(48);
    const int max = line.max();
    connect(minus, &QAbstractButton::clicked, this, [this, id] {
        // Stops at 1, as leaving a line out is done by unticking it. From a maximum of 3 the steps
        // go 3, 2, 1 and stay there.
        if (_qty.value(id) >= 2) _qty[id] -= 1;
        refresh();
    });
    connect(plus, &QAbstractButton::clicked, this, [this, id, max] {
        // The upper bound is the line's returnable quantity, copied into the handler. Stepping
        // changes the quantity only and does not tick the line, so the refund stays the same until
        // the line is picked.
        if (_qty.value(id) < max) _qty[id] += 1;
        refresh();
    });
    sh->addStretch(1);
    sh->addWidget(minus, 0, Qt::AlignVCenter);
    sh->addWidget(qty, 0, Qt::AlignVCenter);
    sh->addWidget(plus, 0, Qt::AlignVCenter);
    sh->addStretch(1);
    h->addWidget(stepper, 4, Qt::AlignVCenter);

    auto* sum = new ui::Label(QString(), theme().text.bodyLarge.withSize(17, 1.3).withWeight(800));
    sum->setObjectName(QStringLiteral("returnPageSum_") + id);
    sum->setAlignment(Qt::AlignTrailing);
    h->addWidget(sum, 3, Qt::AlignVCenter);
    // The values follow the field order of RowParts. The pointers are for refresh(); the widgets
    // themselves belong to the row.
    _rows.append({id, row, tick, minus, plus, qty, sum});
    return row;
}

// The two fields here write straight into _reason and _refundMethodId without a refresh(), since
// neither affects the amounts. _submit() reads them when the body is built.
QWidget* SaleReturnPage::_reasonPanel() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(8);
    col->addWidget(_returnPageGrey(kestrova::tr("v3r_reason")));
    auto* reason = new ui::DropdownField;
    reason->setObjectName(QStringLiteral("returnPageReason"));
    QList<std::pair<QVariant, QString>> reasons;
    for (const QString& r : returnReasons())
        reasons.append({r, kestrova::tr(returnReasonKey(r))});
    reason->setItems(reasons);
    reason->setValue(_reason);
    connect(reason, &ui::DropdownField::valueChanged, this,
            [this](const QVariant& v) { _reason = v.toString(); });
    col->addWidget(reason);
    auto* restock = new QHBoxLayout;
    restock->setSpacing(8);
    restock->addWidget(new ui::Icon(ui::icons::inventory, 20, theme().colors.shiftOpen), 0, Qt::AlignVCenter);
    restock->addWidget(_returnPageGrey(kestrova::tr("v3r_restock")), 1, Qt::AlignVCenter);
    col->addLayout(restock);
    // Every method of the shop, active or not: the sale may have been paid with one since retired.
    const QList<QJsonObject>& methods = Store::instance().paymentMethods();
    // A shop without payment methods gets no field, and _refundMethodId then keeps the default
    // found in the constructor, which is still sent with the return.
    if (!methods.isEmpty()) {
        col->addWidget(_returnPageGrey(kestrova::tr("v3r_method")));
        auto* method = new ui::DropdownField;
        method->setObjectName(QStringLiteral("returnPageMethod"));
        QList<std::pair<QVariant, QString>> items;
        for (const QJsonObject& m : methods)
            items.append({idText(m.value(QStringLiteral("id"))), idText(m.value(QStringLiteral("name")))});
        method->setItems(items);
        // If no default method was found the field is given no value, and _refundMethodId stays
        // empty until the user picks one.
        if (_refundMethodId) method->setValue(*_refundMethodId);
        connect(method, &ui::DropdownField::valueChanged, this,
                [this](const QVariant& v) { _refundMethodId = v.toString(); });
        col->addWidget(method);
    }
    return new Panel(body);
}

// Creates the labels and buttons that refresh() updates, so their pointers are set here. The
// original sum and the earlier returns don't change while the page is open and are written once.
QWidget* SaleReturnPage::_calcPanel() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(0);
    col->addWidget(new ui::Label(kestrova::tr("v3r_calc"),
                                 theme().text.headlineSmall.withSize(22, 1.3).withWeight(800)));
    col->addSpacing(12);
    col->addWidget(new ui::Divider);
    _refundValue = new ui::Label;
    _refundValue->setObjectName(QStringLiteral("returnPageRefund"));
    col->addWidget(_returnCalcRow(kestrova::tr("v3_return"), _refundValue, true));
    auto* original = new ui::Label(_returnPageMoney(_saleSum));
    col->addWidget(_returnCalcRow(kestrova::tr("v3r_original"), original, false));
    // The row for earlier returns appears only when there were some. The minus sign is put in
    // front of a positive amount.
    if (_returnedBefore > 0) {
        auto* before = new ui::Label(QStringLiteral("\u2212") + _returnPageMoney(_returnedBefore));
        before->setObjectName(QStringLiteral("returnPageBefore"));
        col->addWidget(_returnCalcRow(kestrova::tr("v3r_returned_before"), before, false));
    }
    _leftValue = new ui::Label;
    _leftValue->setObjectName(QStringLiteral("returnPageLeft"));
    col->addWidget(_returnCalcRow(kestrova::tr("v3r_left"), _leftValue, true));
    col->addSpacing(20);
    _submitButton = new ui::FilledButton(kestrova::tr("v3r_submit"));
    _submitButton->setObjectName(QStringLiteral("returnPageSubmit"));
    _submitButton->setFixedHeight(56);
    connect(_submitButton, &QAbstractButton::clicked, this, [this] { spawn(_submit()); });
    col->addWidget(_submitButton);
    col->addSpacing(12);
    _cancelButton = new ui::OutlinedButton(kestrova::tr("cancel"));
    _cancelButton->setObjectName(QStringLiteral("returnPageCancel"));
    _cancelButton->setFixedHeight(52);
    connect(_cancelButton, &QAbstractButton::clicked, this, [this] {
        // Leaving is refused while a return is on its way, in addition to the button being
        // disabled. The false tells whoever opened the page that nothing was returned.
        if (_busy) return;
        if (ui::Route* r = ui::Route::of(this)) r->close(false);
    });
    col->addWidget(_cancelButton);
    auto* panel = new Panel(body);
    panel->setObjectName(QStringLiteral("returnPageCalc"));
    return panel;
}

// Changes only the tick and leaves the quantity alone, so a line stepped down to 2, unticked and
// ticked again still stands at 2.
void SaleReturnPage::_toggle(const QString& orderItemId) {
    if (_picked.contains(orderItemId))
        _picked.remove(orderItemId);
    else
        _picked.insert(orderItemId);
    refresh();
}

void SaleReturnPage::_toggleAll() {
    // Has to be worked out before the set is cleared. With three lines, two ticked become three
    // and three become none, so a partly ticked table is first completed. With no lines the set
    // stays empty.
    const bool allTicked = !_lines.isEmpty() && _picked.size() == _lines.size();
    _picked.clear();
    if (!allTicked)
        for (const ReturnableLine& line : _lines)
            _picked.insert(line.orderItemId());
    refresh();
}

// Brings all widgets in line with _picked, _qty and _busy. It only reads that state, so it can be
// called after any change, and calling it twice does no harm.
void SaleReturnPage::refresh() {
    const int ticked = int(_picked.size());
    // No lines at all count as unticked and not as "all ticked", although 0 equals 0 there.
    if (_all)
        _all->setCheckState(!_lines.isEmpty() && ticked == _lines.size() ? Qt::Checked
                            : ticked == 0                                ? Qt::Unchecked
                                                                         : Qt::PartiallyChecked);
    for (int i = 0; i < _rows.size(); ++i) {
        const RowParts& r = _rows.at(i);
        const ReturnableLine& line = _lines.at(i);
        const bool on = _picked.contains(r.id);
        const int q = _qty.value(r.id);
        r.tick->setChecked(on);
        // The cast holds because _row() puts nothing but a ReturnPageRow into this field.
        static_cast<ReturnPageRow*>(r.row)->setTicked(on);
        // The limits are those of the click handlers: minus needs at least 2, plus needs less than
        // the maximum. A line with a single piece has both buttons greyed.
        r.minus->setEnabled(q >= 2);
        r.plus->setEnabled(q < line.max());
        r.qty->setText(QString::number(q));
        r.sum->setText(groupDigits(std::round(line.unitPrice() * q)));
        // An unticked line still shows its sum, in grey, as what it would add if picked.
        r.sum->setColor(on ? theme().colors.text : theme().colors.textSecondary);
    }
    _refundValue->setText(_returnPageMoney(refund()));
    _leftValue->setText(_returnPageMoney(left()));
    // While the return goes out its hold greys these and shows the ring on the submit button.
    _submitButton->setEnabled(!_busy && refund() > 0);
    _cancelButton->setEnabled(!_busy);
}

// Passes the whole sale to the exchange screen; the ticks and quantities made here are not handed
// over.
QCoro::Task<> SaleReturnPage::_exchange() {
    // Not while a return goes out: the same lines would go back twice.
    if (_busy) co_return;
    ui::Guard guard(this);
    auto pushing = pushExchangeScreen(this, _sale);
    const std::optional<bool> result = co_await std::move(pushing);
    // The page may be gone after the wait, so the guard is tested before any use of `this`. Only
    // an explicit true closes the page; false or no result leaves it open with its choices intact.
    if (!guard || result != std::optional<bool>(true)) co_return;
    if (ui::Route* r = ui::Route::of(this)) r->close(true);
}

// Runs in three steps: refuse, take a snapshot, send. The first test drops a second click while a
// return is going out and repeats the button's own condition on the refund.
QCoro::Task<> SaleReturnPage::_submit() {
    if (_busy || refund() <= 0) co_return;
    // What the user chose is what is sent, however long the answer takes.
    LineQuantities chosen;
    // Goes through _lines and not _picked, so only known lines are collected, each with its
    // current quantity. Unticked lines are left out altogether instead of being entered with 0.
    for (const ReturnableLine& line : _lines)
        if (_picked.contains(line.orderItemId()))
            chosen.insert(line.orderItemId(), _qty.value(line.orderItemId()));
    const QJsonObject body = returnBody(_reason, _refundMethodId, _clientId, _lines, chosen);
    auto submitting =
        submitSaleWrite(this, _submitButton, {_backButton, _switch, _cancelButton}, _sale,
                        QStringLiteral("/return"), body, kestrova::tr("return_done"), [this](bool busy) {
                            // The write reports its start and end through this flag. The refresh
                            // that follows updates the submit and cancel buttons, and when the
                            // flag falls back to false, submit is enabled again only if the refund
                            // is above 0.
                            _busy = busy;
                            refresh();
                        });
    co_await std::move(submitting);
}

} // namespace kestrova
