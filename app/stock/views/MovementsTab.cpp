/*
 * Loads stock movements page by page into a JsonRowsModel, paints them through MovementDelegate
 * and sends corrections of write-offs. The chips, a pull, the list's near-end signal and the
 * stockChanged notice all lead to load(), which numbers each request in _seq so that only the
 * newest answer reaches the model. refresh() then brings the chips and the list's state in line
 * with _type, _busy and _error. A tap takes a separate path: tap() filters the row, askWriteoff()
 * gets the right quantity and _editWriteoff() sends it, leaving the reload to the stockChanged
 * notice.
 */
#include "stock/views/MovementsTab.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "stock/StockHelpers.h"
#include "stock/StockRecord.h"
#include "stock/StockWrites.h"
#include "stock/views/StockList.h"
#include "ui/Async.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/TextField.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace kestrova {

namespace {

QJsonObject _movementAt(const QModelIndex& i) { return i.data(Qt::UserRole).value<QJsonObject>(); }

// Decides the row's height in sizeHint() and the third line in paint(), so both must keep asking
// here or the notes would not fit their row. An empty string still counts as notes; only null or
// an absent key does not.
bool _movementHasNotes(const QJsonObject& m) {
    const QJsonValue notes = m.value(QStringLiteral("notes"));
    return !notes.isNull() && !notes.isUndefined();
}

} // namespace

QString movementSubtitle(const QJsonObject& m) {
    QString out = movementLabel(m.value(QStringLiteral("type")).toString());
    if (const std::optional<QDateTime> at = parseDate(m.value(QStringLiteral("createdAt"))))
        out += QStringLiteral(" · ") + formatDateTime(at->toLocalTime());
    return out;
}

// The sign comes from movementIsIn, not from the stored number, whose own sign is dropped first.
// An outgoing movement reads "-3" whether its quantity is stored as 3 or as -3.
QString movementAmount(const QJsonObject& m) {
    return withSign(movementIsIn(m) ? u'+' : u'-',
                    formatQty(std::abs(asNum(m.value(QStringLiteral("quantity"))))));
}

QSize MovementDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    // Paint() keeps 10 pixels free above and below, so 68 leaves 48 for two lines of text and 88
    // leaves 68 for three.
    return QSize(o.rect.width(), _movementHasNotes(_movementAt(i)) ? 88 : 68);
}

// The amount is measured first because the text gets only the width left beside it. In a row 360
// wide the inner width is 328; an amount taking 50 leaves 328 - 50 - 12 = 266 for the name, the
// subtitle and the notes, which are cut with an ellipsis beyond that.
void MovementDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const QJsonObject m = _movementAt(i);
    const auto& c = theme().colors;
    const auto& t = theme().text;
    p->save();
    p->fillRect(o.rect, c.surface);
    const QRectF inner = QRectF(o.rect).adjusted(16, 10, -16, -10);
    const bool in = movementIsIn(m);
    const TextStyle amountStyle = t.bodyLarge.withWeight(700).withColor(in ? orderColors().delivered : orderColors().cancelConfirm);
    const QString amount = movementAmount(m);
    p->setFont(amountStyle.font());
    const qreal amountWidth = QFontMetricsF(p->font()).horizontalAdvance(amount) + 4;
    p->setPen(amountStyle.color);
    p->drawText(QRectF(inner.right() - amountWidth, inner.top(), amountWidth, inner.height()),
                Qt::AlignRight | Qt::AlignVCenter, amount);
    const QRectF text(inner.left(), inner.top(), inner.width() - amountWidth - 12, inner.height());
    QStringList lines{_name(m.value(QStringLiteral("variant")).toObject()), movementSubtitle(m)};
    if (_movementHasNotes(m)) lines << jsonValueText(m.value(QStringLiteral("notes")));
    qreal y = text.top();
    for (int n = 0; n < lines.size(); ++n) {
        const TextStyle style = n == 0 ? t.bodyLarge : t.bodyMedium.withColor(c.textSecondary);
        p->setFont(style.font());
        p->setPen(style.color);
        const QFontMetricsF fm(p->font());
        p->drawText(QRectF(text.left(), y, text.width(), style.lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(lines.at(n), Qt::ElideRight, text.width()));
        y += style.lineHeight;
    }
    // QRect::bottom() is the last pixel row inside the rectangle, so adding 0.5 puts the line in
    // the middle of that row: at 67.5 for a row from 0 with height 68. It stays within this row's
    // own area.
    p->setPen(c.border);
    p->drawLine(QPointF(o.rect.left() + 16, o.rect.bottom() + 0.5), QPointF(o.rect.right(), o.rect.bottom() + 0.5));
    p->restore();
}

MovementsTab::MovementsTab(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("movementsTab"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(12, 6, 12, 14); // room for the sideways scroll bar under the chips
    chips->setSpacing(8);
    // The empty optional stands for no type filter and gives the first chip, "all".
    QList<std::optional<QString>> types{std::nullopt};
    for (const QString& type : movementTypes()) types << type;
    for (const std::optional<QString>& type : types) {
        auto* chip = new ui::Chip(type ? movementLabel(*type) : kestrova::tr("all"));
        chip->setSelectable(true);
        chip->setObjectName(QStringLiteral("mvChip_") + type.value_or(QStringLiteral("all")));
        // The "all" chip carries an invalid QVariant, which refresh() relies on to tell it from
        // the chips of a type.
        chip->setProperty("movementType", type ? QVariant(*type) : QVariant());
        connect(chip, &QAbstractButton::clicked, this, [this, type] { setType(type); });
        chips->addWidget(chip);
        _chips << chip;
    }
    chips->addStretch(1);
    auto* scroller = new QScrollArea;
    scroller->setWidget(strip);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFixedHeight(56);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->addWidget(scroller);

    _model = new JsonRowsModel(this);
    _list = new StockListFrame(_model);
    _list->view()->setObjectName(QStringLiteral("movementsList"));
    _list->view()->setItemDelegate(new MovementDelegate(_list->view()));
    _list->onNearEnd([this] {
        // Without the _busy check, scrolling on during a load would ask for the same page again,
        // as _page moves only when an answer has arrived.
        if (_hasMore && !_busy) spawn(load(_page + 1), QStringLiteral("movements page"));
    });
    _list->onPull([this] { spawn(load(1), QStringLiteral("movements pull")); });
    // A correction, an adjustment or a transfer adds or changes movements.
    connect(&StockEvents::instance(), &StockEvents::stockChanged, this,
            [this] { spawn(load(1), QStringLiteral("movements after a write")); });
    connect(_list->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { tap(i.row()); });
    box->addWidget(_list, 1);
    spawn(load(1), QStringLiteral("movements"));
    refresh();
}

const QList<QJsonObject>& MovementsTab::rows() const { return _model->rows(); }

void MovementsTab::setType(std::optional<QString> type) {
    _type = std::move(type);
    // Marks the new chip at once; the rows of the former type stay in the model until page 1 of
    // the new one arrives.
    refresh();
    spawn(load(1), QStringLiteral("movements"));
}

// Page 1 replaces the rows and later pages are appended, so pages must be asked for in order. A
// failed load leaves the rows, _page and _hasMore as they were, which lets the next near-end
// signal ask for the same page again.
QCoro::Task<> MovementsTab::load(int page) {
    // A newer load makes this number stale. If the type changes while page 3 is on its way, the
    // late page 3 is dropped instead of being appended to the new type's rows.
    const quint64 seq = ++_seq;
    _busy = true;
    refresh();
    QJsonObject query{{QStringLiteral("page"), page}, {QStringLiteral("limit"), pageSize}};
    const QString location = Session::instance().locationId();
    // With no location chosen the key is left out instead of being sent empty.
    if (!location.isEmpty()) query.insert(QStringLiteral("locationId"), location);
    if (_type) query.insert(QStringLiteral("type"), *_type);
    StockGuard guard(this);
    try {
        auto request = Api::instance().get(QStringLiteral("/inventory/movements"), query);
        const QJsonValue answer = co_await std::move(request);
        // The guard must be tested first, since _seq is a member and may be read only while the
        // tab is there. A stale load also leaves _busy alone, because that flag now belongs to the
        // newer one.
        if (!guard || seq != _seq) co_return;
        // Thrown so that an answer of the wrong shape ends in the same error state as a failed
        // request.
        if (!answer.isObject()) throw ApiException(0, QStringLiteral("not a movement list"));
        const QList<QJsonObject> got = objectsOf(answer.toObject().value(QStringLiteral("data")));
        if (page == 1) _model->setRows(got);
        else _model->append(got);
        _page = page;
        // A full page is taken as a sign of more. With exactly 80 movements, page 2 brings 40 and
        // keeps this true; page 3 then brings none and ends the paging.
        _hasMore = got.size() >= pageSize;
        _error.clear();
    } catch (const ApiException& e) {
        if (!guard || seq != _seq) co_return;
        _error = _err(e);
    }
    _busy = false;
    if (page == 1) _list->pullDone();
    refresh();
}

void MovementsTab::refresh() {
    for (ui::Chip* chip : _chips) {
        const QVariant v = chip->property("movementType");
        // With no type chosen only the chip without a stored type is selected; otherwise the one
        // whose type equals _type.
        chip->setSelected(_type ? v.toString() == *_type : !v.isValid());
    }
    _list->showState(_busy, _error, kestrova::tr("no_movements"));
}

void MovementsTab::tap(int row) {
    if (row < 0 || row >= rows().size()) return;
    const QJsonObject m = rows().at(row);
    // Only write-offs can be corrected, and one still marked "_queued" is left alone.
    if (m.value(QStringLiteral("type")).toString() != u"write_off" || m.value(QStringLiteral("_queued")).toBool())
        return;
    spawn(_editWriteoff(m), QStringLiteral("write-off correction"));
}

// The guard is tested after both waits, as the tab can go away while the dialog is open or while
// the correction is being sent. A cancelled dialog ends here with nothing sent.
QCoro::Task<> MovementsTab::_editWriteoff(QJsonObject movement) {
    StockGuard guard(this);
    auto ask = askWriteoff(this, movement);
    const std::optional<qint64> n = co_await std::move(ask);
    if (!guard || !n) co_return;
    // The sync and the reload of page 1 follow from the section's notice, also when the tab is gone.
    ui::Hold hold(_list->view());
    auto sending = correctWriteOff(idText(movement.value(QStringLiteral("id"))), *n);
    const WriteOutcome out = co_await std::move(sending);
    if (!guard) co_return;
    hold.end();
    if (!out.accepted()) {
        toast(this, stockWriteError(out), true);
        co_return;
    }
    // Being queued is told before anything else, so a cancellation made offline is not announced
    // as already restored.
    toast(this, out.queued() ? out.text()
                : *n == 0    ? kestrova::tr("st_wo_restored")
                             : kestrova::tr("st_wo_saved"));
}

// The route's result carries the choice: an invalid QVariant for cancel or a plain dismissal, a
// qint64 otherwise.
QCoro::Task<std::optional<qint64>> askWriteoff(QWidget* context, QJsonObject movement) {
    auto dialog = ui::showDialog(context, [movement]() -> QWidget* {
        auto* content = new QWidget;
        auto* box = new QVBoxLayout(content);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(12);
        box->addWidget(new ui::Label(_name(movement.value(QStringLiteral("variant")).toObject()),
                                     theme().text.bodyLarge.withWeight(600)));
        auto* field = new ui::TextField(kestrova::tr("st_wo_qty"));
        field->setObjectName(QStringLiteral("woQty"));
        field->setHelper(kestrova::tr("st_wo_hint"));
        field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        // Shown without its sign, so a write-off stored as -3 starts the field at 3.
        field->setText(formatQty(std::abs(asNum(movement.value(QStringLiteral("quantity"))))));
        box->addWidget(field);
        auto* restore = new ui::OutlinedButton(kestrova::tr("st_wo_restore"));
        restore->setObjectName(QStringLiteral("woRestore"));
        restore->setColor(orderColors().cancelConfirm);
        box->addWidget(restore);
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("woCancel"));
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName(QStringLiteral("woSave"));
        auto* dlg = new ui::AlertDialog(kestrova::tr("st_wo_edit"), content, {cancel, save});
        dlg->setObjectName(QStringLiteral("woDialog"));
        QObject::connect(restore, &QPushButton::clicked, dlg, [dlg] {
            // The typed 0 makes a valid QVariant, which keeps "take nothing" apart from a
            // cancelled dialog.
            if (ui::Route* r = ui::Route::of(dlg)) r->close(qint64(0));
        });
        QObject::connect(cancel, &QPushButton::clicked, dlg, [dlg] {
            if (ui::Route* r = ui::Route::of(dlg)) r->close();
        });
        QObject::connect(save, &QPushButton::clicked, dlg, [dlg, field] {
            const std::optional<qint64> n = parseWhole(field->text());
            if (!n) {
                toast(dlg, kestrova::tr("qty_required"), true);
                return;
            }
            if (ui::Route* r = ui::Route::of(dlg)) r->close(*n);
        });
        ui::focusWhenShown(field);
        return dlg;
    });
    const QVariant result = co_await std::move(dialog);
    std::optional<qint64> out;
    // Validity is tested, not the number: toLongLong() on an invalid result would also give 0 and
    // turn a cancel into a full restore.
    if (result.isValid()) out = result.toLongLong();
    co_return out;
}

} // namespace kestrova
