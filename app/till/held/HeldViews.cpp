/*
 * Parks the till's cart as a held entry in HeldSales and brings such entries back. Parking goes
 * through a dialog whose answer is a map of label and notes. Taking back goes from a tapped row to
 * the sheet and on to the shared takeBack, which tries the snapshot, parks the current lines,
 * restores and then removes the entry. The sheet builds its rows anew from HeldSales whenever that
 * reports a change. As this work waits on dialogs and storage, carts and widgets are held by
 * QPointer or guard and tested again after a wait.
 */
#include "till/held/HeldViews.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "till/HeldSales.h"
#include "till/held/HeldReceiptsPage.h"
#include "trade/SalePayload.h"
#include "trade/TillData.h"
#include "trade/TillDialogs.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QVariantMap>

#include <memory>

namespace kestrova {

namespace heldviews {

ItemLookup storeLookup() {
    // The lookup hands out a pointer, Store gives a copy: keep the copy until the cart took it.
    auto held = std::make_shared<std::optional<Item>>();
    // The lambda and its copies share one slot, and each call overwrites it. A pointer from an
    // earlier call must not be used after the next one, so a caller copies what it needs before
    // asking for another variant.
    return [held](const QString& variantId) -> const Item* {
        *held = Store::instance().byVariant(variantId);
        return held->has_value() ? &**held : nullptr;
    };
}

double amount(const QJsonObject& entry) {
    const QJsonValue total = entry.value(QStringLiteral("total"));
    // A stored total of 0 counts as present and is returned as it is; a missing or null one leads
    // to the sum from the lines.
    if (!total.isUndefined() && !total.isNull()) return asNum(total);
    return heldTotal(entry);
}

int lineCount(const QJsonObject& entry) {
    // Counts lines, not pieces: two lines of quantity 3 give 2. A missing "lines" reads as an
    // empty array and gives 0.
    return int(entry.value(QStringLiteral("lines")).toArray().size());
}

QString customerName(const QJsonObject& entry) {
    // A missing or null customer turns into an empty object here, so the chain needs no check of
    // its own.
    return jsonText(entry.value(QStringLiteral("customer")).toObject().value(QStringLiteral("name")));
}

QString localState(const QJsonObject& entry) {
    // The empty result is what makes HeldRow leave out its state label.
    if (entry.value(QStringLiteral("source")).toString() != QLatin1String("local")) return {};
    if (entry.value(QStringLiteral("state")).toString() == QLatin1String("error"))
        return kestrova::tr("fl_held_device_only") + QStringLiteral(": ") +
               jsonText(entry.value(QStringLiteral("error")));
    // Any local state other than "error" reads as queued, a missing one included.
    return kestrova::tr("fl_held_queued");
}

// The parameters are taken by value because the coroutine outlives the row or page that started
// it. The snapshot is what fills the cart and the entry is what gets removed, so a caller may hand
// over changed content for the same receipt. Removal comes last: at each earlier exit the entry is
// still held.
QCoro::Task<std::optional<int>> takeBack(QPointer<Cart> cart, QJsonObject snapshot, QJsonObject entry) {
    std::optional<int> none;
    // A cart being sold takes nothing in and is parked by nobody.
    if (!cart || cart->refuseIfLocked()) co_return none;
    // An unusable snapshot would leave the cart as it is: find out before parking anything, or the
    // cart's lines would be both parked and still in the cart.
    {
        // The trial runs on a scratch cart that dies with this block, so the real cart is
        // untouched whatever the result.
        Cart probe;
        const RestoreResult tried = probe.restore(snapshot, storeLookup());
        if (!tried.ok()) {
            qWarning("held receipt %s cannot be restored: %s",
                     qUtf8Printable(jsonText(entry.value(QStringLiteral("id")))),
                     qUtf8Printable(tried.reason));
            co_return none;
        }
    }
    // A cart with 2 lines becomes a held entry of its own before the receipt replaces those lines.
    // An empty cart skips this, so no empty entry is made.
    if (!cart->isEmpty()) {
        auto parking = HeldSales::instance().hold(*cart);
        co_await std::move(parking);
        // The cart may have been destroyed during the wait. The receipt being taken back then
        // stays held, as the removal below is not reached.
        if (!cart) co_return none;
    }
    // The dropped count comes from this second run and not from the probe, since the catalog may
    // have changed while the cart was being parked.
    const RestoreResult restored = cart->restore(snapshot, storeLookup());
    if (!restored.ok()) co_return none; // the probe said otherwise; nothing changed in the cart
    auto removing = HeldSales::instance().remove(entry);
    co_await std::move(removing);
    // Started but not awaited, so the caller gets its result without waiting for the refresh.
    spawn(TillData::instance().refresh(), QStringLiteral("till data"));
    // A count of 0 is still a result: it means restored with nothing left out, while an empty
    // optional means not restored. Callers must test the optional, not the number.
    std::optional<int> dropped = restored.dropped;
    co_return dropped;
}

void restoredToast(const QWidget* context, int dropped) {
    // With 3 dropped lines the English text reads "Items no longer in the catalog: 3".
    if (dropped > 0)
        toast(context, kestrova::tr("held_dropped") + QStringLiteral(": ") + QString::number(dropped), true);
    else
        toast(context, kestrova::tr("fl_restored"));
}

} // namespace heldviews

namespace {

QString _heldViewMoney(double value) {
    return formatMoney(value, Session::instance().currency());
}

// ---- the hold dialog ----

QWidget* _holdDialogContent(Cart& cart) {
    // The cart is read only while the content is being built; the widgets keep copies of its texts
    // and no reference to it. holdDialog finds the two fields by the object names "holdLabel" and
    // "holdNotes", so renaming one here alone would give its accept handler a null field.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("holdDialogContent"));
    content->setFixedWidth(heldviews::holdDialogWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* label = new ui::TextField(kestrova::tr("fl_hold_label"));
    label->setObjectName(QStringLiteral("holdLabel"));
    label->setHint(kestrova::tr("fl_hold_label_hint"));
    column->addWidget(label);
    // The field is not on screen yet, so the focus has to wait until it is shown.
    ui::focusWhenShown(label->lineEdit());

    auto* notes = new ui::TextField(kestrova::tr("notes"));
    notes->setObjectName(QStringLiteral("holdNotes"));
    notes->setMultiLine(2, 4);
    // Notes already in the cart are filled in, so confirming without touching them parks the same
    // text. The label starts empty.
    notes->setText(cart.notes());
    column->addWidget(notes);

    // A cart of 3 lines reads "3 lines · " and its total. The text is made once and does not
    // follow later changes of the cart.
    auto* summary = new ui::Label(QString::number(cart.lines().size()) + QLatin1Char(' ') +
                                      kestrova::tr("fl_lines") + QStringLiteral(" · ") + _heldViewMoney(cart.total()),
                                  theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    summary->setObjectName(QStringLiteral("holdSummary"));
    column->addWidget(summary);
    return content;
}

// ---- the held list ----

// A label that takes its own clicks, so that the row under it does not see them.
class TapLabel : public ui::Label {
public:
    TapLabel(const QString& text, const TextStyle& style, std::function<void()> onTap)
        : ui::Label(text, style), _onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A press that went on to HeldRow would set its pressed state and leave it painted that way,
    // because the release stops at this label.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        // Letting go outside the label cancels the tap. The callback comes last, so nothing of the
        // label is used after it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
    }

private:
    std::function<void()> _onTap;
};

class HeldList;

// One held receipt: tapping it takes the receipt back into the cart; its count line lists the
// receipt's lines; the trailing button discards it.
class HeldRow : public QWidget {
public:
    // `onExpanded` receives the state wanted next, not the current one. The row does not change
    // itself; its owner is expected to build a new one.
    HeldRow(const QJsonObject& entry, Cart& cart, bool expanded, std::function<void(bool)> onExpanded);

    // The title without the customer part.
    static QString plainTitle(const QJsonObject& entry);
    static QString title(const QJsonObject& entry);
    static QString lineName(const QJsonObject& line);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QCoro::Task<> _discard();
    // The row's own copy, as it was when the row was built. A changed entry appears through a new
    // row, not through an update of this one.
    QJsonObject _entry;
    QPointer<Cart> _cart;
    bool _pressed = false;
    bool _hover = false;
};

// The sheet of held receipts, newest first; it follows every change of HeldSales.
class HeldList : public QWidget {
public:
    explicit HeldList(Cart& cart);
    // 80 % of the area it opens in, whatever its rows need: the rows scroll.
    QSize sizeHint() const override;
    // QWidget would answer for its layout here, and wrapping labels can make that height depend on
    // the width. Saying false leaves the height to sizeHint.
    bool hasHeightForWidth() const override { return false; }
    QCoro::Task<> takeBack(QJsonObject entry);

private:
    void _rebuild();
    QPointer<Cart> _cart;
    ui::ScrollColumn* _scroll;
    ui::Label* _empty;
    // The rows of the last build, kept so that the next one can discard them; the pointers turn
    // null if a row is deleted some other way.
    QList<QPointer<QWidget>> _rows;
    QSet<QString> _expanded; // ids of rows that list their lines, kept across rebuilds
};

QString HeldRow::plainTitle(const QJsonObject& entry) {
    // The label wins, then the customer's name, then the "fl_no_label" text, so the result gives
    // the discard question something to show.
    const QString label = jsonText(entry.value(QStringLiteral("label")));
    if (!label.isEmpty()) return label;
    const QString customer = heldviews::customerName(entry);
    return customer.isEmpty() ? kestrova::tr("fl_no_label") : customer;
}

QString HeldRow::title(const QJsonObject& entry) {
    const QString label = jsonText(entry.value(QStringLiteral("label")));
    const QString customer = heldviews::customerName(entry);
    // Both parts are joined only when both exist: label "table 3" gives "table 3 · " and the
    // customer's name. Otherwise plainTitle picks the one there is, so a customer without a label
    // is not written twice.
    if (!label.isEmpty() && !customer.isEmpty()) return label + QStringLiteral(" · ") + customer;
    return plainTitle(entry);
}

QString HeldRow::lineName(const QJsonObject& line) {
    QString name = jsonText(line.value(QStringLiteral("name")));
    // A name stored in the line wins over the catalog, so the line keeps reading as it was parked
    // after the item is renamed. The "?" stands for a line without a name whose variant the
    // catalog does not know either.
    if (name.isEmpty()) {
        const std::optional<Item> item =
            Store::instance().byVariant(jsonText(line.value(QStringLiteral("variantId"))));
        if (item) {
            name = item->name;
            if (!item->variantName.isEmpty()) name += QStringLiteral(", ") + item->variantName;
        }
        if (name.isEmpty()) name = QStringLiteral("?");
    }
    const QString variant = jsonText(line.value(QStringLiteral("variantName")));
    if (!variant.isEmpty()) name += QStringLiteral(", ") + variant;
    return name;
}

HeldRow::HeldRow(const QJsonObject& entry, Cart& cart, bool expanded, std::function<void(bool)> onExpanded)
    : _entry(entry), _cart(&cart) {
    setObjectName(QStringLiteral("heldRow"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    const auto& colors = theme().colors;
    const auto& text = theme().text;
    const bool local = entry.value(QStringLiteral("source")).toString() == QLatin1String("local");
    // The same two conditions decide the refusal text in localState. Change them together, or the
    // error icon and the text under the title will disagree.
    const bool refused = local && entry.value(QStringLiteral("state")).toString() == QLatin1String("error");

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 10, 8, 10);
    outer->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    outer->addLayout(row);

    auto* icon = refused ? new ui::Icon(ui::icons::errorOutline, 22, colors.pending)
                         : new ui::Icon(ui::icons::receiptLong, 22, colors.textSecondary);
    icon->setObjectName(refused ? QStringLiteral("heldRowError") : QStringLiteral("heldRowIcon"));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new ui::Label(title(entry), text.bodyMedium.withWeight(600));
    titleLabel->setObjectName(QStringLiteral("heldRowTitle"));
    texts->addWidget(titleLabel);

    // A closed row with 3 lines reads "▾ 3 lines · " and the amount; an expanded one starts with
    // "▴".
    const QString counts = QString(expanded ? u'▴' : u'▾') + QLatin1Char(' ') +
                           QString::number(heldviews::lineCount(entry)) + QLatin1Char(' ') +
                           kestrova::tr("fl_lines") + QStringLiteral(" · ") +
                           _heldViewMoney(heldviews::amount(entry));
    auto* toggle = new TapLabel(counts, text.bodySmall.withColor(colors.text),
                                [onExpanded, expanded] { onExpanded(!expanded); });
    toggle->setObjectName(QStringLiteral("heldRowToggle"));
    // Leading alignment keeps the label as narrow as its text. Stretched over the column it would
    // also swallow taps meant for the row, which take the receipt back.
    texts->addWidget(toggle, 0, Qt::AlignLeading);

    // A date that is missing or cannot be parsed is left out, as is an empty holder. The join puts
    // a separator only between two parts, and with neither part there is no label at all.
    QStringList when;
    if (const std::optional<QDateTime> saved = parseDate(entry.value(QStringLiteral("savedAt"))))
        when << formatDateTime(saved->toLocalTime());
    const QString holder = jsonText(entry.value(QStringLiteral("heldBy")));
    if (!holder.isEmpty()) when << holder;
    if (!when.isEmpty()) {
        auto* time =
            new ui::Label(when.join(QStringLiteral(" · ")), text.bodySmall.withColor(colors.textSecondary));
        time->setObjectName(QStringLiteral("heldRowTime"));
        texts->addWidget(time);
    }
    if (const QString state = heldviews::localState(entry); !state.isEmpty()) {
        auto* stateLabel = new ui::Label(state, text.bodySmall.withColor(colors.pending));
        stateLabel->setObjectName(QStringLiteral("heldRowState"));
        texts->addWidget(stateLabel);
    }
    row->addLayout(texts, 1);

    auto* discard = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
    discard->setObjectName(QStringLiteral("heldRowDelete"));
    discard->setColor(colors.textSecondary);
    // A signal handler cannot await, so the coroutine is spawned. The button takes its own left
    // clicks, which keeps a discard from also counting as a tap on the row.
    connect(discard, &QAbstractButton::clicked, this,
            [this] { spawn(_discard(), QStringLiteral("held discard")); });
    row->addWidget(discard, 0, Qt::AlignVCenter);

    if (expanded) {
        auto* lines = new QVBoxLayout;
        // The left margin of 38 is the icon's 22 plus the row spacing of 16, which puts the line
        // names under the title. Change it along with either of those.
        lines->setContentsMargins(38, 0, 40, 0);
        lines->setSpacing(4);
        for (const QJsonValue& v : entry.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject line = v.toObject();
            auto* item = new QHBoxLayout;
            item->setSpacing(8);
            // The name takes the spare width and is cut short when there is too little, while the
            // quantity and price beside it stay on one line.
            auto* name = new ui::ElidedLabel(lineName(line), text.bodySmall.withColor(colors.text));
            name->setObjectName(QStringLiteral("heldRowLine"));
            item->addWidget(name, 1);
            // Shows the price of one unit, not the line's sum: quantity 2 at 500 shows 2 × 500.
            auto* qty = new ui::Label(formatQty(asNum(line.value(QStringLiteral("quantity")))) +
                                          QStringLiteral(" × ") +
                                          _heldViewMoney(asNum(line.value(QStringLiteral("unitPrice")))),
                                      text.bodySmall.withColor(colors.textSecondary));
            qty->setWordWrap(false);
            item->addWidget(qty);
            lines->addLayout(item);
        }
        outer->addLayout(lines);
    }
}

void HeldRow::paintEvent(QPaintEvent*) {
    // Without hover or press nothing is painted, and the background behind the row shows. A press
    // wins over hover when both are set.
    if (!_hover && !_pressed) return;
    QPainter p(this);
    p.fillRect(rect(), _pressed ? theme().colors.pressLayer : theme().colors.hoverLayer);
}

void HeldRow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Only a left press arms the row, and the release handler acts on nothing but an armed row.
    _pressed = true;
    update();
}

void HeldRow::mouseReleaseEvent(QMouseEvent* e) {
    // The flag is cleared before the checks, so a press that ends outside the row or with another
    // button still loses its tint.
    const bool was = std::exchange(_pressed, false);
    update();
    if (!was || e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    // The list runs the coroutine, not the row: parking and removing rebuild the rows, and this
    // one would be gone halfway. The entry is copied into the coroutine as its argument.
    if (auto* list = ui::ancestor<HeldList>(this))
        spawn(list->takeBack(_entry), QStringLiteral("held take back"));
}

void HeldRow::enterEvent(QEnterEvent*) {
    _hover = true;
    update();
}

void HeldRow::leaveEvent(QEvent*) {
    _hover = false;
    update();
}

QCoro::Task<> HeldRow::_discard() {
    // Copied into the coroutine because a rebuild can take the row and its `_entry` away while the
    // question is still open.
    const QJsonObject entry = _entry;
    auto asking = askConfirm(this, kestrova::tr("fl_discard_held"), plainTitle(entry), true);
    const bool yes = co_await std::move(asking);
    if (!yes) co_return;
    // The row goes away with the entry; what follows touches nothing of it.
    auto removing = HeldSales::instance().remove(entry);
    co_await std::move(removing);
    // Not awaited: nothing follows that depends on the refreshed data.
    spawn(TillData::instance().refresh(), QStringLiteral("till data"));
}

HeldList::HeldList(Cart& cart) : _cart(&cart) {
    setObjectName(QStringLiteral("heldList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new ui::Label(kestrova::tr("v3_held_receipts"), theme().text.titleLarge.withWeight(700));
    heading->setContentsMargins(24, 0, 56, 12);
    column->addWidget(heading);
    _scroll = new ui::ScrollColumn;
    _scroll->setObjectName(QStringLiteral("heldListRows"));
    _scroll->setSpacing(0);
    column->addWidget(_scroll, 1);
    // This label and the rows have the same stretch, but _rebuild shows just one of them at a
    // time, so the visible one gets all the space below the heading.
    _empty = new ui::Label(kestrova::tr("held_empty"),
                           theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    _empty->setObjectName(QStringLiteral("heldEmpty"));
    _empty->setAlignment(Qt::AlignHCenter);
    column->addWidget(_empty, 1, Qt::AlignCenter);
    // With the sheet as context the connection ends when the sheet is destroyed, so no rebuild
    // runs on a dead one.
    connect(&HeldSales::instance(), &Notifier::changed, this, [this] { _rebuild(); });
    _rebuild();
}

QSize HeldList::sizeHint() const {
    const ui::Navigator* nav = ui::Navigator::of(parentWidget() ? parentWidget() : this);
    // Without a navigator the enclosing window counts, unless the sheet is its own window, whose
    // height would then feed back into its hint. A navigator 900 high gives 720; the fallback of
    // 800 gives 640.
    const int available = nav ? nav->height() : (window() && window() != this ? window()->height() : 800);
    return {600, int(available * 0.8)};
}

void HeldList::_rebuild() {
    // All rows are replaced, not compared with the new entries. What must survive a rebuild
    // therefore belongs in the list, as `_expanded` does, and not in a row.
    for (const QPointer<QWidget>& row : std::as_const(_rows))
        if (row) ui::discard(row);
    _rows.clear();
    // The rows follow the order HeldSales returns; nothing is sorted here.
    const QList<QJsonObject> all = HeldSales::instance().all();
    _empty->setVisible(all.isEmpty());
    _scroll->setVisible(!all.isEmpty());
    // The empty state is settled above even when the cart is gone. Rows are not built then, as
    // there is no cart to take a receipt back into.
    if (!_cart) return;
    for (const QJsonObject& entry : all) {
        const QString id = jsonText(entry.value(QStringLiteral("id")));
        auto* row = new HeldRow(entry, *_cart, _expanded.contains(id), [this, id](bool on) {
            if (on)
                _expanded.insert(id);
            else
                _expanded.remove(id);
            // After the tap has been handled: the row that got it is rebuilt away.
            ui::afterFrame(this, [this] { _rebuild(); });
        });
        _scroll->addWidget(row);
        _rows << row;
    }
}

QCoro::Task<> HeldList::takeBack(QJsonObject entry) {
    // The rows are rebuilt while this runs (the cart parked, the entry removed): only the sheet
    // itself decides whether the result is still shown.
    ui::Guard guard(this);
    QPointer<Cart> cart = _cart;
    // The entry serves as both snapshot and receipt to remove, since the list offers no way to
    // change a receipt first.
    auto taking = heldviews::takeBack(cart, entry, entry);
    const std::optional<int> dropped = co_await std::move(taking);
    // Without a result the sheet stays open. If the sheet went away during the wait, the receipt
    // is back in the cart all the same and just the closing and the toast are skipped.
    if (!guard || !dropped) co_return;
    // The toast goes to the window under the sheet, which outlives the sheet's content.
    ui::Route* route = ui::Route::of(this);
    // Chosen before the route closes, while the sheet can still be traced to its navigator or
    // window, and checked again afterwards.
    QPointer<QWidget> anchor =
        route && route->navigator() ? static_cast<QWidget*>(route->navigator()) : window();
    if (route) route->close();
    if (anchor) heldviews::restoredToast(anchor, *dropped);
}

} // namespace

QCoro::Task<> holdDialog(QWidget* context, Cart& cart) {
    // A cart being sold cannot be parked as well.
    if (cart.refuseIfLocked()) co_return;
    ui::Guard guard(context);
    // The reference must not be used after the first wait, as the cart can be destroyed while the
    // dialog is open; from here on the pointer stands in for it.
    QPointer<Cart> target = &cart;
    QPointer<QWidget> caller = context;
    auto asking = ui::showDialog(context, [target]() -> QWidget* {
        // Stands in when the cart is gone before the dialog is built. A local is enough, because
        // the content reads the cart only during the call.
        Cart fallback;
        QWidget* content = _holdDialogContent(target ? *target : fallback);
        auto* label = content->findChild<ui::TextField*>(QStringLiteral("holdLabel"));
        auto* notes = content->findChild<ui::TextField*>(QStringLiteral("holdNotes"));
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("holdCancel"));
        auto* hold = new ui::FilledButton(kestrova::tr("hold"));
        hold->setObjectName(QStringLiteral("holdOk"));
        auto* dialog = new ui::AlertDialog(kestrova::tr("hold"), content, {cancel, hold});
        dialog->setObjectName(QStringLiteral("holdDialog"));
        // Closing with an empty value gives an answer that is not a map, which the check after the
        // wait treats as cancelled.
        QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close({});
        });
        // Shared by the button and by submitting the label field, so both give the same answer
        // map.
        auto accept = [dialog, label, notes] {
            QVariantMap answer{{QStringLiteral("label"), label->text()},
                               {QStringLiteral("notes"), notes->text()}};
            if (ui::Route* r = ui::Route::of(dialog)) r->close(answer);
        };
        QObject::connect(hold, &QPushButton::clicked, dialog, accept);
        QObject::connect(label, &ui::TextField::submitted, dialog, accept);
        return dialog;
    });
    const QVariant answer = co_await std::move(asking);
    // The lock is tested a second time because a sale of this cart may have begun while the dialog
    // was open.
    if (!answer.isValid() || answer.typeId() != QMetaType::QVariantMap || !target || target->refuseIfLocked())
        co_return;
    const QVariantMap fields = answer.toMap();
    auto parking = HeldSales::instance().hold(*target, fields.value(QStringLiteral("label")).toString(),
                                              fields.value(QStringLiteral("notes")).toString());
    co_await std::move(parking);
    // Emptied after the hold has finished, so the lines stay in the cart for as long as the
    // parking runs.
    if (target) target->clear();
    spawn(TillData::instance().refresh(), QStringLiteral("till data"));
    // The caller may have gone during the wait. The receipt is parked regardless; only the message
    // is dropped.
    if (guard && caller) toast(caller, kestrova::tr("held_saved"));
}

QCoro::Task<> showHeld(QWidget* context, Cart& cart) {
    QPointer<Cart> target = &cart;
    // The width is looked at once, on opening: resizing the window later does not swap the sheet
    // for the page.
    if (ui::isPc(context)) {
        ui::Navigator* nav = ui::Navigator::of(context);
        if (!nav) co_return;
        auto* route = new ui::AppRoute([target]() -> QWidget* {
            // The page needs a cart reference, so an empty widget takes its place if the cart is
            // gone by the time the route builds its content.
            if (!target) return new QWidget;
            return new HeldReceiptsPage(*target);
        });
        auto pushing = nav->push(route);
        co_await std::move(pushing);
        co_return;
    }
    auto listing = heldviews::showList(context, cart);
    co_await std::move(listing);
}

QCoro::Task<> heldviews::showList(QWidget* context, Cart& cart) {
    QPointer<Cart> target = &cart;
    // Not awaited, so the sheet opens at once with the entries at hand. What the refresh changes
    // reaches it through the HeldSales signal.
    spawn(HeldSales::instance().refresh(), QStringLiteral("held refresh"));
    auto showing = showAdaptiveModal(
        [target]() -> QWidget* {
            if (!target) return new QWidget;
            return new HeldList(*target);
        },
        context, true, true);
    co_await std::move(showing);
}

} // namespace kestrova
