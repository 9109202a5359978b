/*
 * Turns the figures typed for one stock row into a single StockAdjustment and sends it. The
 * constructor fills the fields from a copy of the row; save() reads them back, checks them against
 * that same copy and hands the result to saveStockAdjustment. Threshold and quantity are each
 * optional there, but save() goes on only with at least one of them. _busy and the hold cover the
 * wait, and after it the guard decides whether the members may still be touched. openAdjustSheet
 * takes its answer from the value the sheet closes its route with.
 */
#include "stock/views/AdjustSheet.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "stock/StockHelpers.h"
#include "stock/StockRecord.h"
#include "stock/StockWrites.h"
#include "ui/Async.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrova {

// A write-off has no mode of its own in the body: it is an "add" with the sign turned. For 5, add
// gives 5 with "add", writeOff gives -5 with "add" and set gives 5 with "set". The quantity must
// come in unsigned, since a negative write-off would turn into an addition.
QJsonObject adjustmentBatch(const QJsonObject& row, AdjustMode mode, double quantity, const QString& reason) {
    QJsonObject item;
    item.insert(QStringLiteral("variantId"), row.value(QStringLiteral("variantId")));
    item.insert(QStringLiteral("locationId"), row.value(QStringLiteral("locationId")));
    item.insert(QStringLiteral("quantity"), mode == AdjustMode::writeOff ? -quantity : quantity);
    item.insert(QStringLiteral("mode"), mode == AdjustMode::set ? QStringLiteral("set") : QStringLiteral("add"));
    if (!reason.trimmed().isEmpty()) item.insert(QStringLiteral("notes"), reason.trimmed());
    return QJsonObject{{QStringLiteral("items"), QJsonArray{item}}};
}

AdjustSheet::AdjustSheet(QJsonObject row, AdjustMode mode, QWidget* parent)
    : QWidget(parent), _row(std::move(row)), _mode(mode) {
    setObjectName(QStringLiteral("adjustSheet"));
    const auto& text = theme().text;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 16, 16, 16);
    box->setSpacing(12);
    auto* title = new ui::Label(_name(_row.value(QStringLiteral("variant")).toObject()), text.titleLarge.withWeight(700));
    title->setWordWrap(true);
    box->addWidget(title);
    auto* stock =
        new ui::Label(kestrova::tr("in_stock") + QStringLiteral(": ") + pcsText(stockQuantity(_row)),
                      text.bodyMedium.withColor(theme().colors.textSecondary));
    stock->setObjectName(QStringLiteral("adjustInStock"));
    box->addWidget(stock);

    _modes = new ui::SegmentedButton;
    _modes->setObjectName(QStringLiteral("adjustMode"));
    _modes->setShowSelectedIcon(false);
    _modes->addSegment(int(AdjustMode::add), kestrova::tr("adj_add"));
    _modes->addSegment(int(AdjustMode::writeOff), kestrova::tr("adj_writeoff"));
    _modes->addSegment(int(AdjustMode::set), kestrova::tr("adj_set"));
    _modes->setSelected(int(_mode));
    connect(_modes, &ui::SegmentedButton::selectionChanged, this, [this] {
        const QVariant v = _modes->selected();
        if (v.isValid()) _mode = AdjustMode(v.toInt());
        else _modes->setSelected(int(_mode)); // one mode is always chosen
    });
    box->addWidget(_modes);

    _qty = new ui::TextField(kestrova::tr("quantity"));
    _qty->setObjectName(QStringLiteral("adjustQty"));
    _qty->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    box->addWidget(_qty);
    _reason = new ui::TextField(kestrova::tr("reason"));
    _reason->setObjectName(QStringLiteral("adjustReason"));
    box->addWidget(_reason);
    _threshold = new ui::TextField(kestrova::tr("st_threshold"));
    _threshold->setObjectName(QStringLiteral("adjustThreshold"));
    _threshold->setHelper(kestrova::tr("st_threshold_hint"));
    _threshold->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Filled with the current threshold so that an untouched field compares equal in save() and no
    // threshold is sent.
    _threshold->setText(formatQty(stockThreshold(_row)));
    box->addWidget(_threshold);

    _save = new ui::FilledButton(kestrova::tr("save"));
    _save->setObjectName(QStringLiteral("adjustSave"));
    _save->setMinimumHeight(48);
    connect(_save, &QPushButton::clicked, this, [this] { spawn(save(), QStringLiteral("stock adjustment")); });
    box->addWidget(_save);
    box->addStretch(1);
    ui::focusWhenShown(_qty);
}

QCoro::Task<> AdjustSheet::save() {
    if (_busy) co_return;
    QString thresholdText = plainFigure(_threshold->text().trimmed());
    // A cleared field means a threshold of 0, not a missing one: clearing it on a row with
    // threshold 5 counts as a change to 0.
    if (thresholdText.isEmpty()) thresholdText = QStringLiteral("0");
    const std::optional<qint64> threshold = parseWhole(thresholdText);
    if (!threshold) {
        toast(this, kestrova::tr("st_threshold_bad"), true);
        co_return;
    }
    const bool thresholdChanged = double(*threshold) != stockThreshold(_row);
    const QString qtyText = _qty->text().trimmed();
    std::optional<double> qty;
    // The quantity may stay empty only when the threshold changed. Otherwise even an empty text
    // goes through parseQty, so pressing save with nothing altered is not taken for a
    // threshold-only save.
    if (!qtyText.isEmpty() || !thresholdChanged) {
        qty = parseQty(qtyText);
        // A typed quantity that does not read is refused, never dropped for the threshold alone.
        if (!qty) {
            toast(this, kestrova::tr("qty_required"), true);
            co_return;
        }
    }
    const AdjustMode mode = _mode;
    // Zero is allowed for set, which can empty a row, but not for add or writeOff, where it would
    // change nothing.
    if ((!qty && !thresholdChanged) || (qty && mode != AdjustMode::set && *qty <= 0) ||
        (qty && mode == AdjustMode::set && *qty < 0)) {
        toast(this, kestrova::tr("qty_required"), true);
        co_return;
    }
    // Pressed again because the figures still look old: the first one has not reached the service.
    if (qty && waitsFor(_row, QStringLiteral("adjust"))) {
        toast(this, kestrova::tr("write_waiting"), true);
        co_return;
    }
    // What the user confirmed is what is sent, whatever happens to the sheet meanwhile.
    StockAdjustment adjustment;
    adjustment.rowId = idText(_row.value(QStringLiteral("id")));
    // Only what changes is filled in: threshold 5 to 8 with no quantity typed leaves the batch
    // unset.
    if (thresholdChanged) adjustment.threshold = *threshold;
    if (qty) adjustment.batch = adjustmentBatch(_row, mode, *qty, _reason->text());
    StockGuard guard(this);
    const QPointer<QWidget> window = this->window();
    // Read before the wait, because the sheet may be gone after it. The generation is compared
    // later so that the toast of a queued write does not appear in a session other than the one
    // that made it.
    const quint64 generation = Session::instance().generation();
    // Set before the first wait, so a second call returns at the top instead of sending the same
    // adjustment twice.
    _busy = true;
    ui::Hold hold(_save, {_modes, _qty, _reason, _threshold});
    auto saving = saveStockAdjustment(adjustment);
    const WriteOutcome out = co_await std::move(saving);
    if (!guard) {
        // Closed another way: the views follow from the section; a queued one is still told.
        if (out.queued() && window && Session::instance().generation() == generation)
            toast(window, out.text());
        co_return;
    }
    // The controls are released before the outcome is judged, so that after a refusal the typed
    // figures can be corrected and sent again.
    hold.end();
    _busy = false;
    if (!out.accepted()) {
        toast(this, stockWriteError(out), true);
        co_return;
    }
    if (out.queued()) toast(this, out.text());
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

QCoro::Task<bool> openAdjustSheet(QWidget* context, QJsonObject row, AdjustMode mode) {
    auto modal = showAdaptiveModal([row, mode]() -> QWidget* { return new AdjustSheet(row, mode); }, context, true, true);
    const QVariant result = co_await std::move(modal);
    // A sheet dismissed without a value gives an invalid QVariant, which counts as not saved.
    co_return result.isValid() && result.toBool();
}

} // namespace kestrova
