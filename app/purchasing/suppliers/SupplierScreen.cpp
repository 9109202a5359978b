/*
 * Shows one supplier's ledger over a period, from the service's answer merged with payment writes
 * still in the offline queue. The constructor builds the widgets once and starts _load(), which
 * stores the answer and schedules refresh() to copy that state into the widgets. Recording or
 * removing a payment and editing the supplier do not alter the ledger here: a supplierChanged
 * notice or a key gone from the queue starts another _load(). Two periods are kept, the chosen one
 * and the one the shown figures belong to, and they differ while a load runs or after it failed.
 * Code that touches the page after a wait checks first that the page and its session are still
 * there.
 */
#include "purchasing/suppliers/SupplierScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "purchasing/PurchaseOrder.h"
#include "purchasing/PurchaseWrites.h"
#include "purchasing/suppliers/PaymentDialog.h"
#include "purchasing/suppliers/SupplierEditScreen.h"
#include "purchasing/suppliers/SupplierLedger.h"
#include "shell/kit/Panel.h"
#include "stock/StockHelpers.h"
#include "ui/DateRangePicker.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStackedLayout>
#include <QToolTip>
#include <QVariantMap>

#include <cmath>

namespace kestrova {

namespace {

// The width test matters because in a narrow row the space left beside the amount can shrink to
// nothing or below. The font is set before eliding, since the metrics are taken from the painter's
// current font.
void _actText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style, Qt::Alignment align) {
    if (text.isEmpty() || box.width() <= 0) return;
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(box, align | Qt::AlignVCenter, QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, box.width()));
}

// A white strip of the act with a text at the start and an amount at the end.
class ActStrip : public QWidget {
public:
    // The label takes the stretch and the amount does not wrap, so a long label gives way and the
    // amount stays on one line. The amount's object name is derived from the strip's:
    // ledgerClosing gives ledgerClosingValue.
    ActStrip(const QString& name, const QString& label, const TextStyle& style) {
        setObjectName(name);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, theme().colors.surface);
        setPalette(pal);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(12);
        auto* text = new ui::Label(label, style);
        row->addWidget(text, 1);
        value = new ui::Label(QString(), style);
        value->setObjectName(name + QStringLiteral("Value"));
        value->setWordWrap(false);
        row->addWidget(value);
    }
    // Owned by the strip through its layout. It starts empty, and the page keeps this pointer to
    // write the balance into it from refresh().
    ui::Label* value;
};

// The writes of the shop signed in that wait in the offline queue.
QList<QJsonObject> _ssQueue() {
    // Keeps the queue's order. The same list serves to find the waiting payment keys and to merge
    // their rows into the act.
    QList<QJsonObject> out;
    for (const QJsonObject& write : Offline::instance().queue())
        if (Offline::ofCurrentShop(write)) out.append(write);
    return out;
}

// The keys of the queued writes about the supplier's payments.
QSet<QString> _ssQueuedPayments(const QString& supplierId) {
    // With id 7 the prefix is /suppliers/7/payments, which matches both that path and a longer one
    // below it, such as /suppliers/7/payments/12. The part after the id keeps supplier 71 from
    // matching, as /suppliers/71/payments does not start that way.
    const QString prefix =
        QStringLiteral("/suppliers/") + pathSegment(supplierId) + QStringLiteral("/payments");
    QSet<QString> out;
    for (const QJsonObject& write : _ssQueue())
        if (write.value(QStringLiteral("path")).toString().startsWith(prefix))
            out.insert(write.value(QStringLiteral("id")).toString());
    return out;
}

} // namespace

// ---- the rows ----

LedgerRowsView::LedgerRowsView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("ledgerRows"));
    // Holds because the delegate gives one fixed height to every row; rows of differing heights
    // would be laid out wrongly with this set.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, moves with no button pressed would not reach viewportEvent(), and the
    // delete button's hover disc would not follow the mouse.
    setMouseTracking(true);
    setItemDelegate(new LedgerRowDelegate(this));
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

// The base call comes first because _fit() counts the rows of model(). Resets, insertions and
// removals each change the height the list needs, so they all lead to _fit().
void LedgerRowsView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { _fit(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { _fit(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { _fit(); });
    _fit();
}

// Three rows give a fixed height of 3 * 68 = 204, so the list has nothing of its own to scroll.
// With no rows or no model the height is 0 and the list is hidden.
void LedgerRowsView::_fit() {
    const int rows = model() ? model()->rowCount() : 0;
    setFixedHeight(std::max(0, rows * rowHeight));
    setVisible(rows > 0);
}

QRect LedgerRowsView::deleteRect(int row) const {
    return LedgerRowDelegate::deleteRect(visualRect(model()->index(row, 0)));
}

// The delete rectangle can be computed for any row, so the removable role must be tested too, or a
// click at the end of a purchase row would count as a removal. Other releases go on to the base
// class.
void LedgerRowsView::mouseReleaseEvent(QMouseEvent* e) {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && index.isValid() &&
        index.data(LedgerModel::RemovableRole).toBool() &&
        LedgerRowDelegate::deleteRect(visualRect(index)).contains(e->position().toPoint()) && onRemove) {
        onRemove(index.row());
        e->accept();
        return;
    }
    QListView::mouseReleaseEvent(e);
}

void LedgerRowsView::wheelEvent(QWheelEvent* e) {
    // The page scrolls, never the rows.
    e->ignore();
}

// Tooltip requests end here whether or not the mouse is over a delete button, so the base class
// does not show a tip of its own for the rows.
bool LedgerRowsView::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && index.data(LedgerModel::RemovableRole).toBool() &&
            LedgerRowDelegate::deleteRect(visualRect(index)).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), kestrova::tr("delete"), viewport());
            return true;
        }
        // Takes away a tip that is still showing once the mouse rests outside a delete button.
        QToolTip::hideText();
        return true;
    }
    // The delegate reads the cursor position while painting and no hover state is stored, so the
    // rows must be painted again when the mouse moves or leaves.
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Leave) viewport()->update();
    return QListView::viewportEvent(e);
}

// Must agree with the height _fit() multiplies by; a taller row here would be cut off at the
// list's end.
QSize LedgerRowDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    return {o.rect.width(), LedgerRowsView::rowHeight};
}

// Painting, clicks and the tooltip share this rectangle, so they cannot drift apart. In a row 600
// wide starting at x = 0, right() is 599, so the button starts at 559 and ends at 590, and (68 -
// 32) / 2 puts it 18 below the row's top.
QRect LedgerRowDelegate::deleteRect(const QRect& row) {
    const int top = row.top() + (LedgerRowsView::rowHeight - deleteSize) / 2;
    return QRect(row.right() - 8 - deleteSize, top, deleteSize, deleteSize);
}

void LedgerRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const Theme& t = theme();
    const SupplierColors& c = supplierColors();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r(o.rect.left(), o.rect.top(), o.rect.width(), LedgerRowsView::rowHeight);
    p->fillRect(r, t.colors.surface);
    // The separator lies on the row's last pixel line and starts 16 in, level with the text.
    p->fillRect(QRect(r.left() + 16, r.bottom(), r.width() - 16, 1), t.colors.border);
    const bool removable = i.data(LedgerModel::RemovableRole).toBool();
    const bool purchase = i.data(LedgerModel::PurchaseRole).toBool();
    const QString amount = i.data(LedgerModel::AmountRole).toString();
    const TextStyle amountStyle = moneyStyle(15, {purchase ? c.owe : c.paid, 600});
    const QRect del = deleteRect(r);
    // The amount ends 4 before the delete button, or 16 before the row's edge when there is none.
    // In a row 600 wide from x = 0 that is 555 or 583.
    const int endEdge = removable ? del.left() - 4 : r.right() - 16;
    // The 2 extra pixels keep rounding from eliding an amount that fits. The cap at half the row
    // leaves space for the title when the amount is very long.
    const qreal amountWidth = std::min(QFontMetricsF(amountStyle.font()).horizontalAdvance(amount) + 2,
                                       r.width() / 2.0);
    const QRectF amountBox(endEdge - amountWidth, r.top(), amountWidth, r.height());
    // Margins of 12 above and below leave 44 of the 68 pixels: 24 for the title and 20 for the
    // subtitle. In a 600 wide removable row with an amount box 100 wide, the text gets 455 - 12 -
    // 16 = 427.
    const QRectF textBox(r.left() + 16, r.top() + 12, amountBox.left() - 12 - (r.left() + 16), r.height() - 24);
    _actText(*p, QRectF(textBox.left(), textBox.top(), textBox.width(), 24), i.data(Qt::DisplayRole).toString(),
             t.text.bodyLarge.withColor(t.colors.text).withWeight(500), Qt::AlignLeft);
    _actText(*p, QRectF(textBox.left(), textBox.top() + 24, textBox.width(), 20),
             i.data(LedgerModel::SubtitleRole).toString(), t.text.bodySmall.withColor(t.colors.textSecondary),
             Qt::AlignLeft);
    _actText(*p, amountBox, amount, amountStyle, Qt::AlignRight);
    if (removable) {
        const QWidget* view = o.widget;
        // The view has no frame, so its coordinates match those of the row rectangles. Without a
        // widget the point lies outside the row and no button looks hovered.
        const QPoint mouse = view ? view->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
        if (del.contains(mouse)) {
            p->setPen(Qt::NoPen);
            p->setBrush(t.colors.hoverLayer);
            p->drawEllipse(del);
        }
        ui::paintIcon(*p, QRectF(del), ui::icons::deleteOutline, 18, t.colors.textSecondary);
    }
    p->restore();
}

// ---- the page ----

SupplierScreen::SupplierScreen(QJsonObject supplier, QWidget* parent) : ui::View(parent), _s(std::move(supplier)) {
    setObjectName(QStringLiteral("supplierScreen"));
    const QDateTime now = Clock::now();
    // The act opens on the current month so far: on 17 March it covers 1 to 17 March.
    _from = QDate(now.date().year(), now.date().month(), 1);
    _to = now.date();
    // Noted once and never updated, so that _sameSession() can tell that the user or the shop has
    // changed since the page opened.
    _generation = Session::instance().generation();
    _org = Session::instance().orgId();
    _model = new LedgerModel(this);
    _model->setCurrency(Session::instance().currency());
    _build();
    // With neither a ledger nor an error yet, this first pass shows the spinner. It needs the
    // widgets, so it must follow _build().
    refresh();
    // Amounts already shown are formatted again when currencies change. _showEntries() reads the
    // ledger without testing for it, hence the check.
    poFollowCurrencies(this, [this] {
        if (_ledger) _showEntries();
        scheduleRefresh();
    });
    // A payment or a removal shown as waiting has left the queue: the act is the service's again.
    connect(&Offline::instance(), &Notifier::changed, this, [this] {
        // Compares the keys on show with those still waiting; one missing key is enough to load
        // again. Clearing the set first keeps further queue notices from starting more loads for
        // the same change, and the return leaves the loop whose set was just cleared.
        const QSet<QString> now = _ssQueuedPayments(_id());
        for (const QString& key : std::as_const(_queuedShown))
            if (!now.contains(key)) {
                _queuedShown.clear();
                spawn(_load(), QStringLiteral("supplier ledger after the replay"));
                return;
            }
    });
    // A payment recorded or removed, or the supplier saved, wherever it was done: the act is the
    // service's again.
    connect(&PurchasingEvents::instance(), &PurchasingEvents::supplierChanged, this,
            [this](const QString& id) {
                // Notices arrive for any supplier, so other ids are skipped. _changed is set
                // before the load and does not depend on its success; it becomes the page's result
                // on the way back.
                if (id != _id() || !_sameSession()) return;
                _changed = true;
                spawn(_load(), QStringLiteral("supplier ledger after a write"));
            });
    spawn(_load(), QStringLiteral("supplier ledger"));
}

// Read from _s at each call, and _load() replaces _s with the supplier object in the answer, so
// that object has to carry the id too.
QString SupplierScreen::_id() const {
    return idText(_s.value(QStringLiteral("id")));
}

QString SupplierScreen::_name() const {
    return jsonValueText(_s.value(QStringLiteral("name")));
}

bool SupplierScreen::_sameSession() const {
    const Session& s = Session::instance();
    return s.generation() == _generation && s.orgId() == _org;
}

// The chosen period changes at once and the period button follows, while the old figures keep
// their own dates until the load succeeds. The order of the two dates is not checked here.
void SupplierScreen::setPeriod(const QDate& from, const QDate& to) {
    _from = from;
    _to = to;
    scheduleRefresh();
    spawn(_load(), QStringLiteral("supplier ledger period"));
}

QCoro::Task<> SupplierScreen::_load() {
    ui::Guard guard(this);
    // If loads 1 and 2 overlap, _loads is 2 by the time answer 1 arrives, so answer 1 is dropped
    // whichever comes back first.
    const int load = ++_loads;
    // The act is kept with the period it was asked for: the figures shown and shared are named by
    // their own dates while a newer period loads or after its load failed.
    const QDate from = _from;
    const QDate to = _to;
    // The failure is carried out of the catch block so that it passes the same page, session and
    // load number checks as an answer; an outdated failure must not replace a newer result.
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(supplierLedgerPath(_id()), ledgerQuery(_from, _to));
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (!guard || !_sameSession()) co_return;
    // Counts superseded loads too, but not those that end after the page or its session has gone.
    ++_loadsDone;
    // Only the newest load is applied: an older period's act never lands over a newer one.
    if (load != _loads) co_return;
    // An answer of the wrong shape takes the same path as a failed request, so the ledger on show
    // is not overwritten by it.
    if (!failure && !answer.isObject())
        failure = ApiException(0, QStringLiteral("The answer is not a supplier ledger"));
    if (failure) {
        _error = _err(*failure);
    } else {
        // The ledger and its dates must be stored before _showEntries(), which reads all three. A
        // failure skips this block and leaves the earlier act whole.
        _ledger = answer.toObject();
        _ledgerFrom = from;
        _ledgerTo = to;
        _error.reset();
        const QJsonValue s = _ledger->value(QStringLiteral("supplier"));
        // Brings an edited name or phone into the title and the card. An answer without a supplier
        // object keeps the one already held.
        if (s.isObject()) _s = s.toObject();
        _model->setCurrency(Session::instance().currency());
        _showEntries();
    }
    scheduleRefresh();
}

// Needs a loaded ledger. The keys are noted along with the rows, so the queue listener can later
// tell when one of them has gone.
void SupplierScreen::_showEntries() {
    // What waits in the queue for this supplier shows in the act until it is sent.
    _queuedShown = _ssQueuedPayments(_id());
    // The merge goes into the model only and _ledger stays as the service sent it, so running this
    // again does not add the waiting rows twice. The ledger's own dates are passed, as the chosen
    // period may already be another.
    _model->setEntries(ledgerWithQueued(_ledger->value(QStringLiteral("entries")).toArray(), _id(),
                                        _ledgerFrom, _ledgerTo, _ssQueue()));
}

QCoro::Task<> SupplierScreen::_period() {
    ui::Guard guard(this);
    const QDateTime now = Clock::now();
    ui::DateRangePickerOptions o;
    o.first = QDate(2020, 1, 1);
    // The last day that can be picked is the one 24 hours from now, so tomorrow is allowed.
    o.last = now.addSecs(86400).date();
    o.today = now.date();
    o.initial = ui::DateRange{_from, _to};
    o.title = kestrova::tr("cu_sp_act");
    // The translation holds the month names as one comma-separated text, so their order and number
    // in it matter. The weekday names work the same way.
    o.monthNames = kestrova::tr("pick_date_months").split(QLatin1Char(','));
    o.weekdayNames = kestrova::tr("pick_date_weekdays").split(QLatin1Char(','));
    o.cancelText = kestrova::tr("cancel");
    o.okText = kestrova::tr("pick_date_ok");
    auto picking = ui::showDateRangePicker(this, std::move(o));
    const std::optional<ui::DateRange> range = co_await std::move(picking);
    // A cancelled picker gives no range, and the period stays as it was without a load.
    if (!guard || !range) co_return;
    setPeriod(range->first, range->second);
}

// While March is on show and April is loading, the sentence still names the end of March, because
// the balance belongs to it. The chosen date serves only before the first ledger.
QString SupplierScreen::_sentence(double balance) const {
    return ledgerSentence(balance, _name(), _ledger ? _ledgerTo : _to, Session::instance().currency());
}

QString SupplierScreen::shareText() const {
    if (!_ledger) return {};
    return ledgerShareText(*_ledger, _name(), _ledgerFrom, _ledgerTo, Session::instance().currency());
}

QCoro::Task<> SupplierScreen::_share() {
    if (!_ledger) co_return;
    // The text is built before the wait and the page is not touched after it, so no guard is
    // needed here.
    QVariantMap args{{QStringLiteral("text"), shareText()}, {QStringLiteral("subject"), kestrova::tr("cu_sp_act")}};
    // Nothing waits for the share sheet; a refusal of the platform is only logged.
    try {
        auto call = platform::channel(engine::channels::share)->invokeMethod(QStringLiteral("shareText"), args);
        co_await std::move(call);
    } catch (const engine::ChannelError& e) {
        qWarning("sharing the act: %s", qPrintable(e.message()));
    }
}

QCoro::Task<> SupplierScreen::_pay() {
    // The dialog says that the payment went; the act loads again on the section's notice.
    auto paying = showSupplierPayment(this, _id());
    co_await std::move(paying);
}

// The entry is taken by value: a load may reset the model while the question is open, and a row
// number could then point at another payment.
QCoro::Task<> SupplierScreen::_removePayment(QJsonObject entry) {
    ui::Guard guard(this);
    const QString currency = Session::instance().currency();
    const QString message = methodName(jsonValueText(entry.value(QStringLiteral("label")))) +
                            QStringLiteral(": ") +
                            formatMoneyPrecise(asNum(entry.value(QStringLiteral("credit"))), currency);
    auto asking = ui::showConfirm(this, kestrova::tr("cu_sp_payment_delete_q"), message,
                                  kestrova::tr("cancel"), kestrova::tr("delete"), supplierColors().removal);
    const bool yes = co_await std::move(asking);
    // The session is checked again because it may have changed while the question was open; the
    // removal must not be sent from another shop's session.
    if (!guard || !yes || !_sameSession()) co_return;
    // One removal however often it is pressed: the act's rows, the pay and edit buttons and the
    // way back wait for it.
    ui::Hold hold(_rows, {_payButton, _editButton});
    // Neither the act nor _changed is updated from this outcome; the supplierChanged handler does
    // both.
    auto removing = removeSupplierPayment(_id(), idText(entry.value(QStringLiteral("id"))));
    const WriteOutcome out = co_await std::move(removing);
    // The wording follows done() and the toast's last argument follows accepted(), so a write that
    // was accepted but is not done yet shows its own text without being marked as refused.
    const QString said = out.done() ? kestrova::tr("cu_sp_payment_removed") : out.text();
    // Gone while held: only a shop switch or a sign-out closes the page, and drops the outcome.
    if (!guard || !_sameSession()) co_return;
    hold.end();
    toast(this, said, !out.accepted());
}

QCoro::Task<> SupplierScreen::_edit() {
    // A save is heard as the section's notice, which loads the act again.
    auto editing = openSupplierEditor(this, _s);
    co_await std::move(editing);
}

// The flag travels as a QVariant and openSupplier() turns it back into a bool. Outside a route
// nothing happens.
void SupplierScreen::_close(bool result) {
    if (ui::Route* route = ui::Route::of(this)) route->close(QVariant(result));
}

// The handler is set here and not in the constructor, because the page has to sit inside a route
// before Route::of() can find one.
void SupplierScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    ui::Route* route = ui::Route::of(this);
    if (!route) return;
    // The handler is kept by the route, which may outlive the page, so it holds a weak pointer.
    // _changed is read when the user goes back, not when the handler is set.
    QPointer<SupplierScreen> self = this;
    route->setBackHandler([self] {
        if (!self) return false;
        self->_close(self->_changed);
        return true;
    });
}

// Runs once, before the first refresh(), which uses these widgets without testing them for null.
void SupplierScreen::_build() {
    const Theme& t = theme();
    _scaffold = new ui::Scaffold;
    _shareButton = new ui::IconButton(ui::icons::share, kestrova::tr("cu_share"));
    _shareButton->setObjectName(QStringLiteral("ledgerShare"));
    connect(_shareButton, &QAbstractButton::clicked, this, [this] { spawn(_share(), QStringLiteral("share act")); });
    auto* edit = new ui::IconButton(ui::icons::edit, kestrova::tr("edit_supplier"));
    edit->setObjectName(QStringLiteral("ledgerEdit"));
    connect(edit, &QAbstractButton::clicked, this, [this] { spawn(_edit(), QStringLiteral("edit supplier")); });
    _editButton = edit;
    _bar = new ui::AppBar(_name(), {_shareButton, edit});
    _scaffold->setAppBar(_bar);

    auto* body = new QWidget;
    _stack = new QStackedLayout(body);
    auto* middle = new QWidget;
    auto* centre = new QVBoxLayout(middle);
    centre->addStretch();
    _spinner = new ui::Spinner;
    _spinner->setObjectName(QStringLiteral("ledgerSpinner"));
    centre->addWidget(_spinner, 0, Qt::AlignHCenter);
    _message = new ui::Label(QString(), t.text.bodyLarge.withColor(t.colors.textSecondary));
    _message->setObjectName(QStringLiteral("ledgerMessage"));
    _message->setAlignment(Qt::AlignHCenter);
    _message->setWordWrap(true);
    centre->addWidget(_message);
    centre->addStretch();
    // The first widget added has index 0, the waiting and error view in refresh(). The column
    // added later has index 1, so the order of these two calls must stay.
    _stack->addWidget(middle);

    _column = new ui::ScrollColumn;
    _column->setObjectName(QStringLiteral("ledgerColumn"));
    _column->setContentMargins(16, 16, 16, 16);
    _column->setSpacing(12);
    // Hands over the load's own task, so the column can follow it to its end.
    _column->setOnRefresh([this] { return _load(); });
    auto* cardBody = new QWidget;
    // Only this layout's contents are replaced by _fillCard(); the panel around it stays.
    _card = new QVBoxLayout(cardBody);
    _card->setContentsMargins(0, 0, 0, 0);
    _card->setSpacing(4);
    auto* card = new Panel(cardBody, QMargins(16, 16, 16, 16));
    card->setObjectName(QStringLiteral("ledgerCard"));
    _column->addWidget(card);

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    _periodButton = new ui::OutlinedButton(QString());
    _periodButton->setObjectName(QStringLiteral("ledgerPeriod"));
    _periodButton->setGlyph(ui::icons::calendarToday);
    connect(_periodButton, &QAbstractButton::clicked, this, [this] { spawn(_period(), QStringLiteral("act period")); });
    row->addWidget(_periodButton, 1);
    auto* pay = new ui::FilledButton(kestrova::tr("pay_supplier"));
    pay->setObjectName(QStringLiteral("ledgerPay"));
    connect(pay, &QAbstractButton::clicked, this, [this] { spawn(_pay(), QStringLiteral("pay supplier")); });
    _payButton = pay;
    row->addWidget(pay, 1);
    _column->addWidget(buttons);

    // The act itself: closing row, the entries newest first, opening row, without gaps.
    auto* act = new QWidget;
    auto* actColumn = new QVBoxLayout(act);
    actColumn->setContentsMargins(0, 0, 0, 0);
    actColumn->setSpacing(0);
    auto* closing = new ActStrip(QStringLiteral("ledgerClosing"), kestrova::tr("cu_sp_closing"),
                                 t.text.bodyLarge.withColor(t.colors.text).withWeight(700));
    _closing = closing->value;
    actColumn->addWidget(closing);
    _noEntries = new ui::Label(kestrova::tr("cu_sp_no_entries"), t.text.bodyMedium.withColor(t.colors.textSecondary));
    _noEntries->setObjectName(QStringLiteral("ledgerNoEntries"));
    _noEntries->setAlignment(Qt::AlignHCenter);
    // The label sits in a box with its margins, and refresh() hides the box, so no empty padding
    // remains between the strips when there are entries.
    auto* noEntriesBox = new QWidget;
    auto* noEntriesRow = new QVBoxLayout(noEntriesBox);
    noEntriesRow->setContentsMargins(16, 16, 16, 16);
    noEntriesRow->addWidget(_noEntries);
    actColumn->addWidget(noEntriesBox);
    _rows = new LedgerRowsView;
    // The list has no parent yet, and making a parentless widget visible would open it as a
    // window. No entries have been set at this point, so _fit() hides it instead.
    _rows->setModel(_model);
    _rows->onRemove = [this](int row) {
        // The row number comes from a click and is checked against the model as it is now, before
        // the entry is read.
        if (row < 0 || row >= _model->rowCount()) return;
        spawn(_removePayment(_model->entry(row)), QStringLiteral("remove payment"));
    };
    actColumn->addWidget(_rows);
    auto* opening = new ActStrip(QStringLiteral("ledgerOpening"), kestrova::tr("cu_sp_opening"),
                                 t.text.bodyLarge.withColor(t.colors.textSecondary));
    _opening = opening->value;
    actColumn->addWidget(opening);
    auto* actPanel = new Panel(act);
    actPanel->setObjectName(QStringLiteral("ledgerAct"));
    _column->addWidget(actPanel);
    // Takes the spare height below the act, so the panels stay at the top on a tall page.
    _column->column()->addStretch(1);
    _stack->addWidget(_column);
    _scaffold->setBody(body);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_scaffold);
}

// Needs a loaded ledger. The labels are made anew at each refresh, so pointers to them must not be
// kept between refreshes.
void SupplierScreen::_fillCard() {
    ui::discardAll(_card);
    const Theme& t = theme();
    const SupplierColors& c = supplierColors();
    for (const char* key : {"phone", "email", "address", "notes"}) {
        const QString text = jsonValueText(_s.value(QLatin1String(key))).trimmed();
        // A missing, empty or blank field gets no line, so the card holds just the facts that are
        // known.
        if (text.isEmpty()) continue;
        auto* line = new ui::Label(text, t.text.bodyMedium.withColor(t.colors.text));
        line->setObjectName(QStringLiteral("ledgerFact_") + QLatin1String(key));
        line->setWordWrap(true);
        _card->addWidget(line);
    }
    auto* owe = new ui::Label(kestrova::tr("we_owe"), t.text.bodyMedium.withColor(t.colors.textSecondary));
    _card->addSpacing(4);
    _card->addWidget(owe);
    const double closing = asNum(_ledger->value(QStringLiteral("closingBalance")));
    // A balance of 150 takes the owing colour, while 0 and -20 both take the paid one. The caption
    // above it is the same in either case; the sentence below is built from the balance.
    auto* amount = new ui::Label(formatMoneyPrecise(closing, Session::instance().currency()),
                                 moneyStyle(22, {closing > 0 ? c.owe : c.paid, 700}));
    amount->setObjectName(QStringLiteral("ledgerBalance"));
    _card->addWidget(amount);
    auto* sentence = new ui::Label(_sentence(closing), t.text.bodyMedium.withColor(t.colors.textSecondary));
    sentence->setObjectName(QStringLiteral("ledgerSentence"));
    sentence->setWordWrap(true);
    _card->addWidget(sentence);
}

void SupplierScreen::refresh() {
    _bar->setTitle(_name());
    _shareButton->setVisible(_ledger.has_value());
    // Before the first ledger the spinner and the error message exclude each other. Once a ledger
    // is held this branch is skipped, so a later failure does not hide the act.
    if (!_ledger) {
        _spinner->setVisible(!_error);
        _message->setVisible(_error.has_value());
        _message->setText(_error.value_or(QString()));
        _stack->setCurrentIndex(0);
        return;
    }
    const QString currency = Session::instance().currency();
    _fillCard();
    // Shows the chosen period, which can be ahead of the figures below it while a load runs.
    _periodButton->setText(poDayText(_from) + QStringLiteral(" - ") + poDayText(_to));
    _closing->setText(formatMoneyPrecise(asNum(_ledger->value(QStringLiteral("closingBalance"))), currency));
    _opening->setText(formatMoneyPrecise(asNum(_ledger->value(QStringLiteral("openingBalance"))), currency));
    // Counts the model's rows and not the service's entries, so a payment still waiting in the
    // queue is enough to hide the notice.
    _noEntries->parentWidget()->setVisible(_model->rowCount() == 0);
    _stack->setCurrentIndex(1);
}

// Without a navigator nothing opens and the result is false. The supplier is copied into the
// route's factory, so the caller's object need not live on.
QCoro::Task<bool> openSupplier(QWidget* context, QJsonObject supplier, qreal maxWidth) {
    ui::Navigator* nav = ui::Navigator::of(context);
    if (!nav) co_return false;
    auto pushing = nav->push(
        new ui::AppRoute([supplier]() -> QWidget* { return new SupplierScreen(supplier); }, maxWidth));
    const QVariant result = co_await std::move(pushing);
    // A page closed without a result gives an empty QVariant, which reads as false.
    co_return result.toBool();
}

} // namespace kestrova
