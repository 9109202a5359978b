/*
 * Builds a sale's detail page in one pass: the constructor lays out the breadcrumb, the title row
 * and two columns, and nothing here updates them later, so a changed sale needs a new page. Two
 * inputs describe the same sale. The receipt gives the lines, the discount, the total and the
 * payment rows, while the sale's JSON gives the number, the status, the returns, the location and
 * the history dates. The page stores neither; the widgets take the texts and the buttons take
 * copies of the callbacks. The money helpers at the top also stand on their own.
 */
#include "sales/detail/SaleDocumentPage.h"

#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/SaleRecord.h"
#include "sales/detail/SaleDoors.h"
#include "core/Ids.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Table.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kestrova {

// Works on the raw "payments" array, so it needs no ReceiptData. A sale without payments gives 0.
// With one payment of amount 30 and no tendered amount, and another of amount 50 with 70 tendered,
// the result is 30 + 70 = 100.
double paidIn(const QJsonObject& sale) {
    double sum = 0;
    for (const QJsonObject& p : saleList(sale, QStringLiteral("payments"))) {
        // Tests for a missing or null value and not for zero, because a tendered amount of 0 that
        // is really present has to count as 0 and must not fall back to "amount".
        const QJsonValue tendered = p.value(QStringLiteral("tenderedAmount"));
        sum += (tendered.isUndefined() || tendered.isNull()) ? asNum(p.value(QStringLiteral("amount"))) : asNum(tendered);
    }
    return sum;
}

// With 100 paid in, a total of 80 gives 20 back, while totals of 100 or 120 both give 0. An
// underpaid sale therefore never yields negative change, and callers can test for "above 0".
double changeDue(const QJsonObject& sale, double total) {
    const double in = paidIn(sale);
    return in > total ? in - total : 0;
}

namespace {

QString _docMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// A grey text that acts as a link back (the breadcrumb's "sales").
class SaleDocLink : public ui::Label {
public:
    // Wrapping is off so that the link keeps to one line and the crumb's other parts follow
    // directly after its text.
    SaleDocLink(const QString& text, std::function<void()> onClick)
        : ui::Label(text, theme().text.bodyMedium.withColor(theme().colors.textSecondary)), _onClick(std::move(onClick)) {
        setWordWrap(false);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Acts on release and only while the pointer is still inside, so a press can be called off
        // by dragging away. An empty callback is tested first, since calling an empty
        // std::function throws.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onClick) _onClick();
    }

private:
    std::function<void()> _onClick;
};

// The 10-pixel dot in front of a history event.
class SaleDocDot : public QWidget {
public:
    explicit SaleDocDot(QColor color) : _color(color) { setFixedSize(10, 10); }

protected:
    // The ellipse fills the fixed 10 by 10 square, which makes it a circle; with the pen off no
    // outline widens it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(rect());
    }

private:
    QColor _color;
};

// One event of the history: a dot, the label and the time.
QWidget* _docEvent(const QString& label, const QDateTime& at, const QColor& dot) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("saleHistoryEvent"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(12);
    auto* d = new SaleDocDot(dot);
    h->addWidget(d, 0, Qt::AlignVCenter);
    h->addWidget(new ui::Label(label, theme().text.bodyMedium), 1, Qt::AlignVCenter);
    auto* time = new ui::Label(formatTime(at), theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    time->setWordWrap(false);
    h->addWidget(time, 0, Qt::AlignVCenter);
    return row;
}

// Stacks the rows under a heading and wraps them in a panel whose object name is `name`. The
// layout makes the rows children of the block, so a caller must not use one row in two blocks. An
// empty list leaves just the heading.
QWidget* _docBlock(const QString& title, QList<QWidget*> rows, const char* name) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* heading = new ui::Label(title, theme().text.titleMedium.withSize(17, 1.3).withWeight(800));
    col->addWidget(heading);
    for (QWidget* r : rows)
        col->addWidget(r);
    auto* panel = new Panel(body, QMargins(16, 16, 16, 16));
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

} // namespace

// Goes from top to bottom, as the scroll column shows widgets in the order they are added. Each
// helper returns a finished widget, and adding it to a layout gives it its parent.
SaleDocumentPage::SaleDocumentPage(const QJsonObject& sale, const ReceiptData& receipt, const Actions& actions,
                                   QWidget* note, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("saleDocScroll"));
    scroll->setContentMargins(24, 24, 24, 24);
    outer->addWidget(scroll);
    // Goes through jsonValueText because the number is read as a raw JSON value; the same text
    // then serves both the breadcrumb and the title.
    const QString number = jsonValueText(sale.value(QStringLiteral("number")));
    const QString saleTitle = kestrova::tr("sale") + QLatin1Char(' ') + number;

    auto* crumb = new QWidget;
    auto* ch = new QHBoxLayout(crumb);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(4);
    auto* back = new SaleDocLink(kestrova::tr("sales"), actions.close);
    back->setObjectName(QStringLiteral("saleCrumbSales"));
    ch->addWidget(back);
    ch->addWidget(new ui::Icon(ui::icons::chevronRight, 16, theme().colors.textSecondary));
    auto* here = new ui::Label(saleTitle, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    here->setWordWrap(false);
    ch->addWidget(here);
    ch->addStretch(1);
    scroll->addWidget(crumb);
    scroll->addWidget(ui::gap(12));

    auto* titleRow = new QWidget;
    auto* th = new QHBoxLayout(titleRow);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(12);
    auto* close = new ui::IconButton(ui::icons::arrowBack);
    close->setObjectName(QStringLiteral("saleDocBack"));
    // The callback is captured by copy, because `actions` is only a reference that may be gone by
    // the time of the click. The breadcrumb link holds its own copy of the same callback, so both
    // lead to the same place.
    QObject::connect(close, &QAbstractButton::clicked, this, [f = actions.close] {
        if (f) f();
    });
    th->addWidget(close, 0, Qt::AlignVCenter);
    auto* title = new ui::Label(saleTitle, theme().text.headlineMedium.withSize(30, 1.25).withWeight(800));
    title->setObjectName(QStringLiteral("saleDocTitle"));
    title->setWordWrap(false);
    th->addWidget(title, 0, Qt::AlignVCenter);
    th->addWidget(saleStatusPill(saleStatusOf(sale)), 0, Qt::AlignVCenter);
    th->addStretch(1);
    scroll->addWidget(titleRow);
    scroll->addWidget(ui::gap(16));

    auto* columns = new QWidget;
    auto* cols = new QHBoxLayout(columns);
    cols->setContentsMargins(0, 0, 0, 0);
    cols->setSpacing(16);
    // Stretch factors 3 and 2 share the spare width, so of 1000 pixels the main part gets about
    // 600 and the side about 400, as far as their size limits allow. Aligning to the top keeps the
    // shorter column at its own height.
    cols->addWidget(_main(sale, receipt, actions, note), 3, Qt::AlignTop);
    auto* side = new QWidget;
    auto* sc = new QVBoxLayout(side);
    sc->setContentsMargins(0, 0, 0, 0);
    sc->setSpacing(16);
    sc->addWidget(_facts(sale, receipt));
    sc->addWidget(_payments(sale, receipt));
    sc->addWidget(_history(sale));
    cols->addWidget(side, 2, Qt::AlignTop);
    scroll->addWidget(columns);
}

// Fills the whole page with the theme's colour at each paint, so the gaps between the panels show
// it. The colour is read here and not stored.
void SaleDocumentPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors.pageBackground);
}

// Puts the line table, the totals, a divider, the actions and, in a flower shop, the bouquets card
// into a single panel. Returns and pictures are read from `sale`; the figures of the lines and the
// total come from `receipt`.
QWidget* SaleDocumentPage::_main(const QJsonObject& sale, const ReceiptData& receipt, const Actions& actions,
                                 QWidget* note) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The same list goes to the head and to each row, so a column changed here changes in both.
    // The cells of a row must be given in this order.
    const QList<Col> cols{{kestrova::tr("product"), 5, false},
                          {kestrova::tr("qty"), 2, true},
                          {kestrova::tr("price"), 2, true},
                          {kestrova::tr("amount"), 2, true}};
    col->addWidget(new TableHead(cols));
    const QList<QJsonObject> items = saleList(sale, QStringLiteral("items"));
    for (int i = 0; i < receipt.lines.size(); ++i) {
        const ReceiptLine& line = receipt.lines.at(i);
        // Matches a line to its item by position, which relies on the receipt's lines standing in
        // the same order as the sale's "items". The bounds test covers a receipt with more lines
        // than items; such a line gets an empty picture path and the thumb still has the title.
        const QString image = i < items.size()
                                  ? items.at(i).value(QStringLiteral("product")).toObject().value(QStringLiteral("imageUrl")).toString()
                                  : QString();
        auto* product = new QWidget;
        auto* ph = new QHBoxLayout(product);
        ph->setContentsMargins(0, 0, 0, 0);
        ph->setSpacing(12);
        auto* thumb = new ProductThumb(image, line.title, 8);
        thumb->setFixedSize(40, 40);
        ph->addWidget(thumb, 0, Qt::AlignVCenter);
        ph->addWidget(new ui::Label(line.title, theme().text.bodyMedium.withWeight(700)), 1, Qt::AlignVCenter);
        auto* amount = new ui::Label(_docMoney(line.total), moneyStyle(14, {.color = theme().colors.text, .weight = 700}));
        amount->setWordWrap(false);
        amount->setAlignment(Qt::AlignTrailing);
        auto* row = new TableRowTile(cols, {product, formatQty(line.qty) + QLatin1Char(' ') + kestrova::tr("pcs"),
                                            _docMoney(line.unitPrice), amount});
        row->setObjectName(QStringLiteral("saleDocLine"));
        col->addWidget(row);
    }

    auto* totals = new QWidget;
    auto* tc = new QVBoxLayout(totals);
    tc->setContentsMargins(16, 16, 16, 16);
    tc->setSpacing(8);
    const QString currency = Session::instance().currency();
    // A discount of 0 gets no row, so the block starts with the returns or directly with the
    // total.
    if (receipt.discount > 0) tc->addWidget(new InfoRow(kestrova::tr("discount"), formatMinusMoney(receipt.discount, currency)));
    for (const QJsonObject& ret : saleList(sale, QStringLiteral("returns"))) {
        // A return whose date can't be parsed is shown with the current time, so its row and its
        // amount are kept. _history uses the same fallback.
        const QDateTime at = parseDate(ret.value(QStringLiteral("createdAt"))).value_or(QDateTime::currentDateTime());
        auto* row = new InfoRow(kestrova::tr("returns") + QStringLiteral(" · ") + formatDateTime(at.toLocalTime()),
                                formatMinusMoney(asNum(ret.value(QStringLiteral("total"))), currency), false,
                                theme().colors.error);
        row->setObjectName(QStringLiteral("saleDocReturn"));
        tc->addWidget(row);
    }
    auto* totalRow = new QWidget;
    auto* trh = new QHBoxLayout(totalRow);
    trh->setContentsMargins(0, 0, 0, 0);
    trh->addWidget(new ui::Label(kestrova::tr("total"), theme().text.titleLarge.withSize(20, 1.3).withWeight(800)), 1);
    // Shows the receipt's total as given. The discount and the returns above it are listed for the
    // reader, and this method does no arithmetic with them.
    auto* total = new ui::Label(_docMoney(receipt.total), moneyStyle(20, {.weight = 800}));
    total->setObjectName(QStringLiteral("saleDocTotal"));
    total->setWordWrap(false);
    trh->addWidget(total);
    tc->addWidget(totalRow);
    col->addWidget(totals);
    col->addWidget(new ui::Divider);

    auto* actionBox = new QWidget;
    auto* flow = new ui::FlowLayout(actionBox, 12, 8);
    actionBox->setContentsMargins(16, 16, 16, 16);
    auto* print = new ui::OutlinedButton(kestrova::tr("print_receipt"));
    print->setObjectName(QStringLiteral("salePrint"));
    print->setGlyph(ui::icons::print);
    // Unlike the actions below, the print button is created even when its callback is empty; the
    // click then does nothing.
    QObject::connect(print, &QAbstractButton::clicked, this, [f = actions.print] {
        if (f) f();
    });
    flow->addWidget(print);
    // Adds a button only for a callback that is set, which is how the caller withdraws an action.
    // connect() stores its own copy of `f`, so the button does not depend on the caller's Actions
    // object.
    auto text = [this, flow](const char* key, const char* name, const std::function<void()>& f) {
        if (!f) return;
        auto* b = new ui::TextButton(kestrova::tr(key));
        b->setObjectName(QString::fromLatin1(name));
        QObject::connect(b, &QAbstractButton::clicked, this, f);
        flow->addWidget(b);
    };
    text("v3_return", "saleReturn", actions.ret);
    text("exchange", "saleExchange", actions.exchange);
    text("undo_return", "saleUndo", actions.undo);
    // The note goes into the same flow as the buttons, after them, so it wraps to a new line with
    // them when the width runs short.
    if (note) flow->addWidget(note);
    col->addWidget(actionBox);
    // Two conditions guard the card: the shop's kind, and a non-null result, since the door
    // returns nullptr until a factory is registered. The card sits inside the main panel, below
    // the actions.
    if (Session::instance().isFlowerShop())
        if (QWidget* card = saleBouquetsCard(idText(sale.value(QStringLiteral("id"))))) col->addWidget(card);
    auto* panel = new Panel(body);
    panel->setObjectName(QStringLiteral("saleDocMain"));
    return panel;
}

// Customer, date and payment method have a row in every case; phone, cashier and location are left
// out when there is nothing to show. A sale without a customer gets the "no_customer" text.
QWidget* SaleDocumentPage::_facts(const QJsonObject& sale, const ReceiptData& receipt) {
    QList<QWidget*> rows;
    rows << new InfoRow(kestrova::tr("customer"), receipt.customer.value_or(kestrova::tr("no_customer")));
    QString phone = sale.value(QStringLiteral("customerPhone")).toString();
    // The sale's own phone wins, and the customer's record is asked only when that is empty. A
    // missing object on the way reads as an empty one, so no test for it is needed.
    if (phone.isEmpty()) phone = sale.value(QStringLiteral("customer")).toObject().value(QStringLiteral("phone")).toString();
    if (!phone.isEmpty()) rows << new InfoRow(kestrova::tr("phone"), phone);
    rows << new InfoRow(kestrova::tr("date"), formatDateTime(receipt.date));
    if (receipt.cashier) rows << new InfoRow(kestrova::tr("cashier"), *receipt.cashier);
    const QString location = sale.value(QStringLiteral("location")).toObject().value(QStringLiteral("name")).toString();
    if (!location.isEmpty()) rows << new InfoRow(kestrova::tr("v3_point_of_sale"), location);
    rows << new InfoRow(kestrova::tr("v3_pay_method"), salePaymentLabel(sale));
    return _docBlock(kestrova::tr("v3_sale_info"), rows, "saleDocFacts");
}

// Each row shows the tendered amount, or the plain amount when there is none, the same choice
// paidIn() makes. The rows and the change row therefore agree: 100 tendered on a total of 80 shows
// 100 and then 20.
QWidget* SaleDocumentPage::_payments(const QJsonObject& sale, const ReceiptData& receipt) {
    QList<QWidget*> rows;
    for (const ReceiptPayment& p : receipt.payments) {
        auto* row = new InfoRow(p.name, _docMoney(p.tenderedAmount.value_or(p.amount)));
        row->setObjectName(QStringLiteral("saleDocPayment"));
        rows << row;
    }
    // Here the two inputs meet: the money paid in is summed from the sale's JSON and compared with
    // the receipt's total. Both must describe the same state of the sale, or the change would not
    // fit the rows above.
    const double change = changeDue(sale, receipt.total);
    if (change > 0) {
        auto* row = new InfoRow(kestrova::tr("change"), _docMoney(change));
        row->setObjectName(QStringLiteral("saleDocChange"));
        rows << row;
    }
    return _docBlock(kestrova::tr("payment"), rows, "saleDocPayments");
}

// Adds created, then paid, then the returns in the order of their array; nothing is sorted by
// time. A missing or unreadable created or closed date drops its event, so a sale not yet closed
// shows no "paid" row.
QWidget* SaleDocumentPage::_history(const QJsonObject& sale) {
    QList<QWidget*> rows;
    if (const auto created = parseDate(sale.value(QStringLiteral("createdAt"))))
        rows << _docEvent(kestrova::tr("v3_ev_created"), created->toLocalTime(), theme().colors.shiftOpen);
    if (const auto paid = parseDate(sale.value(QStringLiteral("closedAt"))))
        rows << _docEvent(kestrova::tr("v3_ev_paid"), paid->toLocalTime(), theme().colors.shiftOpen);
    for (const QJsonObject& ret : saleList(sale, QStringLiteral("returns"))) {
        const QDateTime at = parseDate(ret.value(QStringLiteral("createdAt"))).value_or(QDateTime::currentDateTime());
        rows << _docEvent(kestrova::tr("returns"), at.toLocalTime(), theme().colors.error);
    }
    return _docBlock(kestrova::tr("v3_history"), rows, "saleDocHistory");
}

} // namespace kestrova
