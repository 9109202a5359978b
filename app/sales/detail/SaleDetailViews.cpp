// The sale detail's phone page and the compact card of a split view's pane; the document page of
// wide screens is SaleDocumentPage.
#include "sales/detail/SaleDetailScreen.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/SaleRecord.h"
#include "sales/detail/SaleDocumentPage.h"
#include "sales/detail/SaleDoors.h"
#include "shell/kit/Cards.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPainter>

namespace kestrova {

namespace {

// A plain filled box: the white of tiles and of the card, the page background of the document page.
class SaleDetailFill : public QWidget {
public:
    explicit SaleDetailFill(QColor color) : _color(color) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), _color);
    }

private:
    QColor _color;
};

QString _saleDetailMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

QString _saleDetailNumber(const QJsonObject& sale) {
    return jsonValueText(sale.value(QStringLiteral("number")));
}

// parseDate() may give nothing; the current time then stands in, so the row still has a date.
QDateTime _saleDetailReturnTime(const QJsonObject& ret) {
    return parseDate(ret.value(QStringLiteral("createdAt"))).value_or(QDateTime::currentDateTime());
}

} // namespace

// The order and the _sale tests matter, because the card and the page read *_sale unchecked. On a
// desktop window an own width of 650 gives the card, 800 the phone layout and 900 the page. Off
// the desktop, 650 gives the phone layout. While no sale is loaded, every width gives the phone
// layout.
SaleDetailScreen::Layout SaleDetailScreen::_wantedLayout() const {
    if (_sale && ui::isPc(this) && width() < cardBelow) return Layout::card;
    if (_sale && width() >= pageFrom) return Layout::page;
    return Layout::phone;
}

// Rebuilds only for new data, for the first build or for another layout. A resize from 720 to 880
// keeps the phone layout and its widgets, and with them the scroll position; going on to 900
// replaces them.
void SaleDetailScreen::refresh() {
    if (_dataChanged || !_built || _wantedLayout() != _builtLayout) _rebuild();
}

// Replaces the whole content instead of updating it, so pointers to widgets of the old layout must
// not be kept across a call. The flags and _builtLayout are set first, and every branch below then
// assigns _content anew.
void SaleDetailScreen::_rebuild() {
    _dataChanged = false;
    _built = true;
    _builtLayout = _wantedLayout();
    if (_content) ui::discard(_content);
    switch (_builtLayout) {
    case Layout::card:
        _content = _card();
        break;
    case Layout::page: {
        SaleDocumentPage::Actions actions;
        actions.close = [this] {
            if (ui::Route* r = ui::Route::of(this)) r->close();
        };
        actions.print = [this] { spawn(_print(), QStringLiteral("sale print")); };
        // Return and exchange depend on a line left to give back, undo on a return already made. A
        // fully returned sale therefore gets undo alone, and a fresh one gets return and exchange
        // without undo.
        const bool canReturn = returnable(*_sale), withReturns = hasReturns(*_sale);
        if (!_queued && canReturn) {
            actions.ret = [this] { spawn(_return(), QStringLiteral("sale return")); };
            actions.exchange = [this] { spawn(_exchange(), QStringLiteral("sale exchange")); };
        }
        if (!_queued && withReturns) actions.undo = [this] { spawn(_undo(), QStringLiteral("sale undo")); };
        // The note stands in for actions that are held back. If the sale would offer none of them
        // anyway, a queued write shows no note.
        const bool held = _queued && (canReturn || withReturns);
        auto* page = new SaleDocumentPage(*_sale, _receipt(), actions, held ? _queuedNote() : nullptr);
        page->setObjectName(QStringLiteral("saleDocumentPage"));
        _content = page;
        break;
    }
    case Layout::phone:
        _content = _phone();
        break;
    }
    layout()->addWidget(_content);
    // New buttons start out enabled. If the rebuild happens while a return, exchange or undo
    // screen is open, they have to be greyed again here.
    _syncBusy();
}

// The widget must be a QAbstractButton, as the cast is not checked. The name does two jobs: it
// labels the spawned task, and it is what _syncBusy() searches for, so renaming "saleReturn",
// "saleExchange" or "saleUndo" has to be done there too. With this screen as the connection's
// context, no click arrives after the screen is gone.
QWidget* SaleDetailScreen::_button(QWidget* b, const char* name, std::function<QCoro::Task<>()> action) {
    b->setObjectName(QString::fromLatin1(name));
    auto* button = static_cast<QAbstractButton*>(b);
    connect(button, &QAbstractButton::clicked, this,
            [action, name] { spawn(action(), QString::fromLatin1(name)); });
    return b;
}

// Returned without a parent, like the other small builders here; the layout it is added to takes
// it over.
QWidget* SaleDetailScreen::_queuedNote() const {
    auto* note = new ui::Label(kestrova::tr("queued"), theme().text.labelLarge.withColor(theme().colors.pending));
    note->setObjectName(QStringLiteral("saleQueued"));
    note->setAlignment(Qt::AlignHCenter);
    return note;
}

QWidget* SaleDetailScreen::_header(const QString& text) const {
    auto* label = new ui::Label(text, theme().text.titleSmall.withWeight(700).withColor(theme().colors.textSecondary));
    label->setContentsMargins(16, 16, 16, 8);
    return label;
}

// The label takes the spare width and the value never wraps, so an amount stays on one line and a
// long label gives way. Bold is for the total; the other rows use the lighter style.
QWidget* SaleDetailScreen::_row(const QString& label, const QString& value, bool bold) const {
    auto* row = new SaleDetailFill(theme().colors.surface);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 10, 24, 10);
    h->setSpacing(12);
    const TextStyle style = bold ? theme().text.bodyLarge.withWeight(700) : theme().text.bodyMedium;
    h->addWidget(new ui::Label(label, style), 1);
    auto* v = new ui::Label(value, bold ? moneyStyle(16, {.weight = 700}) : moneyStyle(14, {.weight = 400}));
    v->setWordWrap(false);
    h->addWidget(v, 0, Qt::AlignVCenter);
    return row;
}

// The stretch is the other way round from _row(): the label keeps its size, and the value fills
// the rest and is elided when too long, as a customer's name may be.
QWidget* SaleDetailScreen::_fact(char16_t icon, const QString& label, const QString& value) const {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(8);
    h->addWidget(new ui::Icon(icon, 18, theme().colors.textSecondary), 0, Qt::AlignVCenter);
    h->addWidget(new ui::Label(label, theme().text.bodyMedium.withColor(theme().colors.textSecondary)), 0,
                 Qt::AlignVCenter);
    auto* v = new ui::ElidedLabel(value, theme().text.bodyMedium.withWeight(600));
    v->setAlignment(Qt::AlignTrailing);
    h->addWidget(v, 1, Qt::AlignVCenter);
    return row;
}

// Gives null for a product that is not composite or has no id, so callers must test the result
// before adding it. An item without "composition" passes an empty array on.
QWidget* SaleDetailScreen::_recipe(const QJsonObject& item) const {
    const QJsonObject product = item.value(QStringLiteral("product")).toObject();
    if (product.value(QStringLiteral("productType")).toString() != u"composite") return nullptr;
    const QJsonValue id = product.value(QStringLiteral("id"));
    if (id.isUndefined() || id.isNull()) return nullptr;
    return saleRecipeView(jsonValueText(id), item.value(QStringLiteral("composition")).toArray());
}

QWidget* SaleDetailScreen::_phone() {
    auto* scaffold = new ui::Scaffold;
    scaffold->setObjectName(QStringLiteral("salePhonePage"));
    QList<QWidget*> barActions;
    // Without a sale there is nothing to print and no number for the title, so the bar has no
    // action and shows the general word instead.
    if (_sale) {
        auto* print = new ui::IconButton(ui::icons::print, kestrova::tr("print_receipt"));
        barActions << _button(print, "saleBarPrint", [this] { return _print(); });
    }
    scaffold->setAppBar(new ui::AppBar(_sale ? _saleDetailNumber(*_sale) : kestrova::tr("sale"), barActions));
    // Reached during the first load, after a failed one, and again each time _afterChange() has
    // emptied the sale. An error takes the place of the spinner.
    if (!_sale) {
        auto* holder = new QWidget;
        auto* col = new QVBoxLayout(holder);
        col->setContentsMargins(24, 24, 24, 24);
        if (_error) {
            auto* text = new ui::Label(*_error, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
            text->setObjectName(QStringLiteral("saleError"));
            text->setAlignment(Qt::AlignHCenter);
            col->addWidget(text, 0, Qt::AlignCenter);
        } else {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("saleLoading"));
            col->addWidget(spinner, 0, Qt::AlignCenter);
        }
        scaffold->setBody(holder);
        return scaffold;
    }
    const QJsonObject& sale = *_sale;
    const ReceiptData receipt = _receipt();
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("saleScroll"));
    scroll->setContentMargins(0, 0, 0, 24);

    // Each known fact becomes one line of the tile's subtitle. A sale with a cashier and a
    // customer that is fully returned gives three lines; one with none of these gives an empty
    // subtitle.
    QStringList facts;
    if (receipt.cashier) facts << kestrova::tr("cashier") + QStringLiteral(": ") + *receipt.cashier;
    if (receipt.customer) facts << kestrova::tr("customer") + QStringLiteral(": ") + *receipt.customer;
    if (saleStatusOf(sale) == u"returned") facts << kestrova::tr("fully_returned");
    auto* head = new ui::ListTile(formatDateTime(receipt.date), facts.join(QLatin1Char('\n')));
    head->setObjectName(QStringLiteral("saleHeadTile"));
    scroll->addWidget(head);

    scroll->addWidget(_header(kestrova::tr("items")));
    // The receipt lines carry the texts and amounts, the raw items the product data a recipe
    // needs. The two are paired by index, so this relies on the receipt keeping the order of the
    // items; the size test below covers an item list shorter than the receipt.
    const QList<QJsonObject> items = saleList(sale, QStringLiteral("items"));
    for (int i = 0; i < receipt.lines.size(); ++i) {
        const ReceiptLine& line = receipt.lines.at(i);
        auto* tile = new ui::ListTile(line.title, formatQty(line.qty) + QStringLiteral(" × ") +
                                                      _saleDetailMoney(line.unitPrice));
        tile->setObjectName(QStringLiteral("saleLine"));
        tile->setTrailingText(_saleDetailMoney(line.total));
        scroll->addWidget(tile);
        if (i < items.size())
            if (QWidget* recipe = _recipe(items.at(i))) scroll->addWidget(recipe);
    }
    // Shown only above zero, so a sale without a discount gets no empty row.
    if (receipt.discount > 0)
        scroll->addWidget(_row(kestrova::tr("discount"), QStringLiteral("-") + _saleDetailMoney(receipt.discount), false));
    scroll->addWidget(_row(kestrova::tr("total"), _saleDetailMoney(receipt.total), true));
    // Asked for in flower shops only, and even there the card can be null.
    if (Session::instance().isFlowerShop())
        if (QWidget* card = saleBouquetsCard(idText(sale.value(QStringLiteral("id"))))) scroll->addWidget(card);

    scroll->addWidget(_header(kestrova::tr("payment")));
    // One row for each payment, so a sale paid partly in cash and partly by card shows two.
    for (const ReceiptPayment& p : receipt.payments) {
        QWidget* row = _row(p.name, _saleDetailMoney(p.amount), false);
        row->setObjectName(QStringLiteral("salePaymentRow"));
        scroll->addWidget(row);
    }
    const QList<QJsonObject> returns = saleList(sale, QStringLiteral("returns"));
    if (!returns.isEmpty()) {
        scroll->addWidget(_header(kestrova::tr("returns")));
        // Each return has its own row with its time and its total, the minus sign put in front
        // here. The sale's total above is not reduced by them.
        for (const QJsonObject& ret : returns) {
            QWidget* row = _row(formatDateTime(_saleDetailReturnTime(ret)),
                                QStringLiteral("-") + _saleDetailMoney(asNum(ret.value(QStringLiteral("total")))), false);
            row->setObjectName(QStringLiteral("saleReturnRow"));
            scroll->addWidget(row);
        }
    }

    // These two flags and _queued settle the buttons. A fresh sale has print and return in the
    // first row and exchange in the second; a partly returned one has undo beside exchange; a
    // fully returned one has print and undo. With a queued write only print stays, and the note
    // replaces the second row.
    const bool canReturn = returnable(sale);
    const bool withReturns = hasReturns(sale);
    auto* buttons = new QWidget;
    auto* rows = new QVBoxLayout(buttons);
    rows->setContentsMargins(16, 16, 16, 0);
    rows->setSpacing(12);
    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    // Print has no condition: it changes nothing in the sale, so it is offered also while a write
    // is queued.
    first->addWidget(_button(new ui::OutlinedButton(kestrova::tr("print_receipt")), "salePrint",
                             [this] { return _print(); }),
                     1);
    if (canReturn && !_queued) {
        auto* ret = new ui::OutlinedButton(kestrova::tr("return_goods"));
        ret->setColor(salesColors().returnAction);
        first->addWidget(_button(ret, "saleReturn", [this] { return _return(); }), 1);
    }
    rows->addLayout(first);
    // The queued case has to come first, since the next branch tests only what the sale offers and
    // would show the buttons in spite of the waiting write.
    if (_queued && (canReturn || withReturns)) {
        rows->addWidget(_queuedNote());
    } else if (canReturn || withReturns) {
        auto* second = new QHBoxLayout;
        second->setSpacing(12);
        if (canReturn)
            second->addWidget(_button(new ui::OutlinedButton(kestrova::tr("exchange")), "saleExchange",
                                      [this] { return _exchange(); }),
                              1);
        if (withReturns)
            second->addWidget(_button(new ui::OutlinedButton(kestrova::tr("undo_return")), "saleUndo",
                                      [this] { return _undo(); }),
                              1);
        rows->addLayout(second);
    }
    scroll->addWidget(buttons);
    scaffold->setBody(scroll);
    return scaffold;
}

// Needs a loaded sale; _wantedLayout() picks the card only when there is one. The head and the
// footer stay in place while the part between them scrolls. Exchange and undo have no button here
// and are reached through the menu, which checks the busy and queued states itself.
QWidget* SaleDetailScreen::_card() {
    const QJsonObject& sale = *_sale;
    const ReceiptData receipt = _receipt();
    auto* surface = new SaleDetailFill(theme().colors.surface);
    surface->setObjectName(QStringLiteral("saleCard"));
    auto* col = new QVBoxLayout(surface);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(16, 12, 8, 8);
    auto* title = new ui::FitLabel(kestrova::tr("receipt_title") + QLatin1Char(' ') + _saleDetailNumber(sale),
                                   theme().text.headlineSmall.withWeight(800));
    title->setObjectName(QStringLiteral("saleCardTitle"));
    h->addWidget(title, 1, Qt::AlignVCenter);
    auto* menu = new ui::IconButton(ui::icons::moreVert);
    menu->setObjectName(QStringLiteral("saleMenu"));
    // The button goes away with the card at the next rebuild. A QPointer turns null then, and
    // _menu() stops at once if it has.
    QPointer<QWidget> anchor = menu;
    connect(menu, &QAbstractButton::clicked, this, [this, anchor] { spawn(_menu(anchor), QStringLiteral("sale menu")); });
    h->addWidget(menu, 0, Qt::AlignVCenter);
    col->addWidget(head);

    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("saleScroll"));
    scroll->setContentMargins(16, 4, 16, 16);
    scroll->setSpacing(4);
    // A missing customer is named as such, whereas a missing cashier further down drops its row.
    scroll->addWidget(_fact(ui::icons::person, kestrova::tr("customer"),
                            receipt.customer.value_or(kestrova::tr("no_customer"))));
    scroll->addWidget(_fact(ui::icons::payments, kestrova::tr("payment"), salePaymentLabel(sale)));
    if (receipt.cashier) scroll->addWidget(_fact(ui::icons::personOutline, kestrova::tr("cashier"), *receipt.cashier));
    scroll->addWidget(_fact(ui::icons::schedule, kestrova::tr("col_time"), formatDateTime(receipt.date)));
    scroll->addWidget(new ui::Divider);
    for (int i = 0; i < receipt.lines.size(); ++i) {
        const ReceiptLine& line = receipt.lines.at(i);
        // Dividers go between lines only; the one above the first line has been added before the
        // loop.
        if (i > 0) scroll->addWidget(new ui::Divider);
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("saleCardLine"));
        auto* bh = new QHBoxLayout(block);
        bh->setContentsMargins(0, 8, 0, 8);
        bh->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new ui::Label(line.title, theme().text.bodyMedium.withWeight(700)));
        texts->addWidget(new ui::Label(_saleDetailMoney(line.unitPrice) + QStringLiteral(" × ") + formatQty(line.qty),
                                       theme().text.bodySmall.withColor(theme().colors.textSecondary)));
        bh->addLayout(texts, 1);
        auto* amount = new ui::Label(_saleDetailMoney(line.total), moneyStyle(16, {.weight = 700}));
        amount->setWordWrap(false);
        bh->addWidget(amount, 0, Qt::AlignVCenter);
        scroll->addWidget(block);
    }
    if (receipt.discount > 0)
        scroll->addWidget(new InfoRow(kestrova::tr("discount"), formatMinusMoney(receipt.discount, Session::instance().currency())));
    // Every return gets a row of its own under the same label, in the error colour, so two returns
    // make two rows. Without returns the loop adds nothing.
    for (const QJsonObject& ret : saleList(sale, QStringLiteral("returns"))) {
        auto* row = new InfoRow(kestrova::tr("returns"),
                                formatMinusMoney(asNum(ret.value(QStringLiteral("total"))), Session::instance().currency()),
                                false, theme().colors.error);
        row->setObjectName(QStringLiteral("saleCardReturn"));
        scroll->addWidget(row);
    }
    auto* total = new QWidget;
    auto* th = new QHBoxLayout(total);
    th->setContentsMargins(0, 8, 0, 0);
    th->addWidget(new ui::Label(kestrova::tr("total"), theme().text.titleLarge.withSize(20, 1.3).withWeight(800)), 1);
    auto* totalValue = new ui::Label(_saleDetailMoney(receipt.total), moneyStyle(20, {.weight = 800}));
    totalValue->setObjectName(QStringLiteral("saleCardTotal"));
    totalValue->setWordWrap(false);
    th->addWidget(totalValue);
    scroll->addWidget(total);
    // Pulling to refresh runs the ordinary load, which does not empty _sale first, so the card
    // stays visible until the answer comes.
    scroll->setOnRefresh([this] { return _load(); });
    // The only stretch in the column, which leaves all spare height to the scrolling part and
    // keeps the footer at the bottom.
    col->addWidget(scroll, 1);

    auto* footer = new QWidget;
    auto* f = new QVBoxLayout(footer);
    f->setContentsMargins(16, 8, 16, 16);
    f->setSpacing(8);
    auto* open = new ui::FilledButton(kestrova::tr("v3_open_sale"));
    open->setFixedHeight(48);
    // Has no condition on the queue, as opening the sale writes nothing; the screen it opens does
    // its own queue check.
    f->addWidget(_button(open, "saleOpenPage", [this] { return _openSale(); }));
    auto* print = new ui::OutlinedButton(kestrova::tr("v3_print"));
    print->setGlyph(ui::icons::print);
    print->setFixedHeight(48);
    f->addWidget(_button(print, "salePrint", [this] { return _print(); }));
    // Only return has a button here, but the note also speaks for the menu's exchange and undo.
    // With a write queued on a fully returned sale, returnable() is false and hasReturns() true,
    // so the second branch still shows the note.
    if (returnable(sale) && !_queued) {
        auto* ret = new ui::OutlinedButton(kestrova::tr("v3_return"));
        ret->setColor(theme().colors.textSecondary);
        ret->setFixedHeight(48);
        f->addWidget(_button(ret, "saleReturn", [this] { return _return(); }));
    } else if (_queued && (returnable(sale) || hasReturns(sale))) {
        f->addWidget(_queuedNote());
    }
    col->addWidget(footer);
    return surface;
}

} // namespace kestrova
