/*
 * Shows the end of a sale: a summary of what was paid, an on-screen copy of the receipt, and the
 * actions to print it, share it or go on to the next sale. showSaleDone picks a dialog or a full
 * page from the window's width, and SaleDone then builds its three cards once, in its constructor,
 * from its own copy of the receipt. Only the receipt number can still arrive after that: the view
 * listens to Store for it and writes it into both that copy and the label. Printing and sharing
 * produce their text from the same copy, not from the widgets.
 */
#include "trade/payment/SaleDone.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Tone.h"
#include "trade/ReceiptPrinter.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Surface.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Reads the session's currency at each call; a label already built keeps the text it was given.
QString _doneMoney(double amount) { return formatMoney(amount, Session::instance().currency()); }

// A label at the start and an amount at the end, in money type; a strong row is darker and heavier.
QWidget* _doneRow(const QString& label, const QString& value, bool strong = false, const QString& name = {}) {
    auto* row = new QWidget;
    if (!name.isEmpty()) row->setObjectName(name);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);
    TextStyle labelStyle = theme().text.bodyMedium;
    labelStyle.color = strong ? theme().colors.text : theme().colors.textSecondary;
    if (strong) labelStyle.weight = 700;
    auto* left = new ui::ElidedLabel(label, labelStyle);
    auto* right = new ui::Label(value, moneyStyle(strong ? 18 : 15, {.color = {}, .weight = strong ? 800 : 600}));
    right->setWordWrap(false);
    right->setAlignment(Qt::AlignTrailing);
    right->setObjectName(QStringLiteral("value"));
    // The label takes the spare width and the amount does not wrap, so a long name gives way
    // before the amount does.
    box->addWidget(left, 1);
    box->addWidget(right);
    return row;
}

// Dashes every 8 pixels spread over the width: 1 pixel high, 2 pixels of room on either side.
class Dashed : public QWidget {
public:
    Dashed() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Whole division gives the number of dashes, then the rest is spread over them: a width of
        // 100 gives 12 steps of about 8.33, each with a dash of about 4.33.
        const int steps = width() / 8;
        // Below 8 pixels there are no steps, and the division for the step width would be by zero.
        if (steps <= 0) return;
        QPainter p(this);
        const qreal step = qreal(width()) / steps;
        for (int i = 0; i < steps; ++i)
            p.fillRect(QRectF(i * step + 2, 0, step - 4, 1), theme().colors.border);
    }
};

// The green circle with the success mark.
class SuccessMark : public QWidget {
public:
    SuccessMark() { setFixedSize(76, 76); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(toneColors(Tone::success).foreground);
        p.drawEllipse(rect());
        QFont f(iconFontFamily());
        f.setPixelSize(44);
        p.setFont(f);
        // The pen was switched off to give the circle no outline. Text is drawn with the pen, so
        // without this the mark would not show.
        p.setPen(theme().colors.onAccent);
        p.drawText(rect(), Qt::AlignCenter, QString(QChar(ui::icons::check)));
    }
};

// The layout makes the card the parent of the content, so the content is deleted with it. The card
// itself has no parent until the caller puts it in a layout.
ui::Card* _card(QWidget* content, QMargins padding = {24, 24, 24, 24}) {
    auto* card = new ui::Card;
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(padding);
    box->addWidget(content);
    return card;
}

// The dialog's frame: 1080 wide and as high as the window allows, at most 620.
class SaleDoneDialog : public ui::Surface {
public:
    explicit SaleDoneDialog(SaleDone* view)
        : ui::Surface(ui::Radii::all(theme().metrics.dialogRadius), theme().metrics.elevation) {
        setObjectName(QStringLiteral("saleDoneDialog"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(view);
    }
    QSize sizeHint() const override {
        // Leaves 48 pixels of the window's height free: a window 600 high gives 552, one 800 high
        // gives 752 and is cut to the maximum. The lower bound keeps a window under 48 from giving
        // a negative height.
        const int h = window() ? window()->height() - 48 : saledone::dialogMaxHeight;
        return QSize(saledone::dialogWidth, std::clamp(h, 0, saledone::dialogMaxHeight));
    }
    // No minimum of its own, so the dialog can become smaller than its cards would ask for.
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    // The wrapping labels inside could make the layout tie the height to the width; this leaves
    // the height to sizeHint.
    bool hasHeightForWidth() const override { return false; }
};

} // namespace

// Answers from the store's connection state at the moment of the call, not from a particular sale,
// so a later call can give another answer.
bool saleWasQueued() { return !Store::instance().online(); }

QCoro::Task<> showSaleDone(QWidget* context, ReceiptData receipt, bool queued, QString clientId) {
    if (!context) co_return;
    // Decided once, when the view opens: resizing the window afterwards does not switch between
    // the dialog and the page.
    const bool dialog = context->window()->width() >= saledone::dialogMinWindowWidth;
    // Captures copies, so the builder does not depend on the parameters of this coroutine. The
    // view is made without a parent; in the dialog case the frame's layout adopts it.
    ui::Builder build = [receipt, queued, dialog, clientId]() -> QWidget* {
        auto* view = new SaleDone(receipt, queued, dialog, nullptr, clientId);
        if (dialog) return new SaleDoneDialog(view);
        return view;
    };
    if (dialog) {
        ui::ModalOptions modal;
        modal.useRootNavigator = true;
        auto pending = ui::showDialog(context, build, modal);
        co_await std::move(pending);
    } else {
        ui::Navigator* nav = ui::Navigator::rootOf(context);
        if (!nav) co_return;
        auto pending = nav->push(new ui::AppRoute(build));
        co_await std::move(pending);
    }
}

// The section builders read the receipt, the queued and wide flags and the client id, so these
// members must be set before the body runs.
SaleDone::SaleDone(ReceiptData receipt, bool queued, bool wide, QWidget* parent, QString clientId)
    : QWidget(parent), _receipt(std::move(receipt)), _queued(queued), _wide(wide), _clientId(std::move(clientId)) {
    setObjectName(QStringLiteral("saleDone"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Wide gives three columns of equal width side by side; otherwise the same three cards stand
    // in one scrolling column.
    if (_wide) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(16);
        row->addWidget(_summary(), 1);
        row->addWidget(_paper(), 1);
        row->addWidget(_actions(), 1);
        outer->addLayout(row);
    } else {
        auto* scroll = new ui::ScrollColumn;
        scroll->setContentMargins(16, 16, 16, 16);
        scroll->setSpacing(16);
        scroll->addWidget(_summary());
        scroll->addWidget(_paper());
        scroll->addWidget(_actions());
        outer->addWidget(scroll);
    }
}

// Counts what was handed over, falling back to the amount where nothing was tendered: cash of 70
// paid with 100 plus a card part of 30 gives 130, while paid() gives 100.
double SaleDone::received() const {
    double sum = 0;
    for (const ReceiptPayment& p : _receipt.payments) sum += p.tenderedAmount.value_or(p.amount);
    return sum;
}

// Counts only what went towards the sale, without the extra cash handed over. _actions() compares
// this with the total to show what is left.
double SaleDone::paid() const {
    double sum = 0;
    for (const ReceiptPayment& p : _receipt.payments) sum += p.amount;
    return sum;
}

QWidget* SaleDone::_summary() {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // Together with the stretch at the end, this centres the block vertically when the card is
    // higher than its content.
    col->addStretch(1);
    auto* mark = new SuccessMark;
    col->addWidget(mark, 0, Qt::AlignHCenter);
    col->addSpacing(4);
    auto* title = new ui::Label(kestrova::tr(_queued ? "sale_queued" : "v3_payment_accepted"),
                                theme().text.titleLarge.withWeight(700));
    title->setAlignment(Qt::AlignHCenter);
    title->setObjectName(QStringLiteral("saleDoneTitle"));
    col->addWidget(title);
    auto* total = new ui::FitLabel(_doneMoney(_receipt.total), moneyStyle(36, {.color = {}, .weight = 800}));
    total->setAlignment(Qt::AlignHCenter);
    total->setObjectName(QStringLiteral("saleDoneTotal"));
    col->addWidget(total);
    col->addSpacing(8);
    bool tendered = false;
    for (const ReceiptPayment& p : _receipt.payments) {
        // Shows the cash handed over, not the part applied to the sale, so the rows can add up to
        // more than the total; the change row below accounts for that.
        col->addWidget(_doneRow(p.name, _doneMoney(p.tenderedAmount.value_or(p.amount)), false,
                            QStringLiteral("summaryPayment")));
        tendered = tendered || p.tenderedAmount.has_value();
    }
    // Shown only when some payment carries a tendered amount and there is change to give; a
    // card-only sale gets no such row here.
    if (tendered && change() > 0)
        col->addWidget(_doneRow(kestrova::tr("change"), _doneMoney(change()), false, QStringLiteral("summaryChange")));
    col->addStretch(1);
    return _card(content);
}

// Runs once while the paper is built and again on store changes. A number already on the receipt
// is kept; otherwise the sent sale is looked up by client id, and without an id there is nothing
// to look up. While no number is found the label stays hidden and a later change tries again.
// _number must be set before the first call.
void SaleDone::_takeNumber() {
    if (!_receipt.number && !_clientId.isEmpty())
        if (const std::optional<QJsonObject> sent = Store::instance().sentSale(_clientId)) {
            const QString number = jsonValueText(sent->value(QStringLiteral("number")));
            // Kept in the receipt and not only in the label, so that a later print or share starts
            // from a receipt that has its number.
            if (!number.isEmpty()) _receipt.number = number;
        }
    if (!_receipt.number) return;
    _number->setText(kestrova::tr("receipt_title") + " " + *_receipt.number);
    _number->setVisible(true);
}

QWidget* SaleDone::_paper() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("saleDonePaper"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* shop = new ui::Label(_receipt.shopName, theme().text.titleMedium.withWeight(700));
    shop->setAlignment(Qt::AlignHCenter);
    col->addWidget(shop);
    // A sale just made has no number until the service records it: the line shows then.
    auto* number = new ui::Label(QString(), theme().text.bodyMedium);
    number->setAlignment(Qt::AlignHCenter);
    number->setObjectName(QStringLiteral("paperNumber"));
    number->setVisible(false);
    _number = number;
    col->addWidget(number);
    // Has to come after _number is assigned, since it writes through it, and before the check
    // below, which depends on whether a number was found.
    _takeNumber();
    // Listens only when the number is missing and there is an id to find it by. With this view as
    // the context object, Qt drops the connection when the view is destroyed.
    if (!_receipt.number && !_clientId.isEmpty())
        connect(&Store::instance(), &Notifier::changed, this, [this] { _takeNumber(); });
    auto* date = new ui::Label(formatDateTime(_receipt.date),
                               theme().text.bodySmall.withColor(theme().colors.textSecondary));
    date->setAlignment(Qt::AlignHCenter);
    col->addWidget(date);
    col->addWidget(new Dashed);

    auto* lines = new QWidget;
    auto* lineCol = new QVBoxLayout(lines);
    lineCol->setContentsMargins(0, 4, 0, 4);
    lineCol->setSpacing(10);
    for (const ReceiptLine& line : _receipt.lines) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("paperLine"));
        auto* box = new QHBoxLayout(row);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(12);
        auto* left = new QVBoxLayout;
        left->setSpacing(2);
        left->addWidget(new ui::Label(line.title, theme().text.bodyMedium.withWeight(700)));
        left->addWidget(new ui::Label(_doneMoney(line.unitPrice) + " × " + formatQty(line.qty),
                                      theme().text.bodySmall.withColor(theme().colors.textSecondary)));
        box->addLayout(left, 1);
        auto* sum = new ui::Label(_doneMoney(line.total), moneyStyle(15, {.color = {}, .weight = 600}));
        sum->setWordWrap(false);
        box->addWidget(sum, 0, Qt::AlignTop);
        lineCol->addWidget(row);
    }
    // Keeps the lines together at the top when the list is given more height than it needs.
    lineCol->addStretch(1);
    if (_wide) {
        // The list fills the card's free height and scrolls inside it.
        auto* scroll = new ui::ScrollColumn;
        scroll->setContentMargins(0, 0, 0, 0);
        scroll->addWidget(lines);
        col->addWidget(scroll, 1);
    } else {
        // The narrow page already scrolls as a whole, so the list takes its full height here
        // instead of scrolling inside another scroll area.
        col->addWidget(lines);
    }

    col->addWidget(new Dashed);
    if (_receipt.discount > 0)
        col->addWidget(_doneRow(kestrova::tr("discount"), formatMinusMoney(_receipt.discount, Session::instance().currency()), false,
                            QStringLiteral("paperDiscount")));
    col->addWidget(_doneRow(kestrova::tr("total"), _doneMoney(_receipt.total), true, QStringLiteral("paperTotal")));
    return _card(content, {24, 24, 24, 16});
}

QWidget* SaleDone::_actions() {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(new ui::Label(kestrova::tr("payment"), theme().text.titleMedium.withWeight(700)));
    col->addWidget(_doneRow(kestrova::tr("v3_to_pay"), _doneMoney(_receipt.total), true, QStringLiteral("actionsToPay")));
    for (const ReceiptPayment& p : _receipt.payments)
        col->addWidget(_doneRow(p.name, _doneMoney(p.tenderedAmount.value_or(p.amount)), false,
                            QStringLiteral("actionsPayment")));
    // Unlike the summary, this row is always present and shows zero when there is no change.
    col->addWidget(_doneRow(kestrova::tr("change"), _doneMoney(change() > 0 ? change() : 0.0), false,
                        QStringLiteral("actionsChange")));
    if (paid() != _receipt.total)
        col->addWidget(_doneRow(kestrova::tr("left_to_pay"), _doneMoney(_receipt.total - paid()), false,
                            QStringLiteral("actionsLeft")));
    // In the wide layout the buttons are pushed to the bottom of the card; in the scrolling column
    // a fixed gap is enough.
    if (_wide) col->addStretch(1);
    else col->addSpacing(16);

    auto* done = new ui::FilledButton(kestrova::tr("v3_new_receipt"));
    done->setObjectName(QStringLiteral("newReceipt"));
    done->setFixedHeight(56);
    connect(done, &QPushButton::clicked, this, [this] { _close(); });
    // Kept so that showEvent() can give this button the focus.
    _newReceipt = done;
    auto* print = new ui::OutlinedButton(kestrova::tr("v3_print_receipt"));
    print->setObjectName(QStringLiteral("printReceipt"));
    print->setGlyph(ui::icons::print);
    print->setFixedHeight(52);
    // The local button named print hides the method of that name, so the call needs "this->". The
    // click handler cannot await, so the task is handed to spawn.
    connect(print, &QPushButton::clicked, this, [this] { spawn(this->print(), QStringLiteral("print receipt")); });
    auto* share = new ui::OutlinedButton(kestrova::tr("v3_share"));
    share->setObjectName(QStringLiteral("shareReceipt"));
    share->setGlyph(ui::icons::share);
    share->setFixedHeight(52);
    connect(share, &QPushButton::clicked, this, [this] { spawn(this->share(), QStringLiteral("share receipt")); });
    col->addWidget(done);
    col->addSpacing(2);
    col->addWidget(print);
    col->addSpacing(2);
    col->addWidget(share);
    return _card(content);
}

void SaleDone::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The new receipt comes first, so that Enter or Space starts the next sale.
    if (_newReceipt) _newReceipt->setFocus(Qt::OtherFocusReason);
}

// Qt passes a key press that a child ignores up to its parent, so Enter arrives here from the view
// itself and from children that leave it unhandled. It closes the view just as the new receipt
// button does.
void SaleDone::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        _close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Does nothing when the view is not inside a route.
void SaleDone::_close() {
    if (ui::Route* route = ui::Route::of(this)) route->close();
}

// The view may be closed while the settings load or the printer works, so the guard is checked
// after each wait, before members or toasts are used. Without a configured printer it shows an
// error and stops.
QCoro::Task<> SaleDone::print() {
    ui::Guard guard(this);
    const PrinterSettings settings = co_await PrinterSettings::load();
    if (!guard) co_return;
    if (!settings.configured()) {
        toast(this, kestrova::tr("no_printer"), true);
        co_return;
    }
    // Made only now because the line width comes from the loaded settings. The lines are a local
    // list, so printing does not need the view to stay open.
    const QStringList lines = _receipt.toLines(settings.width, Session::instance().currency());
    // Holds the error text past the catch block, so that success and failure share one guard check
    // before the toast. Exceptions other than PrinterException are not caught here and leave the
    // task.
    std::optional<QString> failure;
    try {
        co_await ReceiptPrinter::printLines(settings, lines);
    } catch (const PrinterException& e) {
        failure = e.message();
    }
    if (!guard) co_return;
    if (failure) toast(this, kestrova::tr("printer_error") + ": " + *failure, true);
    else toast(this, kestrova::tr("printed"));
}

QString SaleDone::shareText() const {
    QStringList lines = _receipt.toLines(saledone::shareWidth, Session::instance().currency());
    // The receipt lines carry the printer's bold markers, which must not appear in the shared
    // text.
    for (QString& line : lines) line.remove(ReceiptPrinter::boldMarker.toString());
    return lines.join('\n');
}

// The text is built before the wait and nothing of the view is used after it, so unlike print()
// this needs no guard.
QCoro::Task<> SaleDone::share() {
    QVariantMap args{{QStringLiteral("text"), shareText()}};
    const QString method = QStringLiteral("shareText");
    auto call = platform::channel(engine::channels::share)->invokeMethod(method, args);
    co_await std::move(call);
}

} // namespace kestrova
