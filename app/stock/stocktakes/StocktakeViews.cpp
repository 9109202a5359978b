/*
 * Draws the bar of counted lines, turns counts into a share or a percentage, and runs the two
 * dialogs of a count. Each dialog function is a coroutine: a builder makes the dialog, its buttons
 * close the route with or without a value, and the function turns that into its answer. Nothing is
 * sent or stored here; the caller acts on the answer. A close without a value comes back as
 * nothing, which is not the same as a blank count or a "skip".
 */
#include "stock/stocktakes/StocktakeViews.h"

#include "core/Format.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "stock/StockHelpers.h"
#include "stock/stocktakes/StocktakeRecord.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kestrova {

StocktakeProgress::StocktakeProgress(double progress, QWidget* parent)
    : QWidget(parent), _progress(progress) {
    setFixedHeight(8);
}

void StocktakeProgress::setProgress(double progress) {
    _progress = progress;
    update();
}

void StocktakeProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    p.setBrush(theme().colors.selectedBackground);
    p.drawRoundedRect(track, 6, 6);
    const double part = std::clamp(_progress, 0.0, 1.0);
    if (part <= 0) return;
    // The clip cuts the same rounded shape the track has, so the left end keeps its curve and the
    // right edge stays straight until the bar is full. At 0.25 a bar 180 pixels wide shows 45
    // pixels of accent.
    p.setClipRect(QRectF(track.left(), track.top(), track.width() * part, track.height()));
    p.setBrush(theme().colors.accent);
    p.drawRoundedRect(track, 6, 6);
}

// Dividing as double keeps the fraction: 3 of 4 gives 0.75 where integers would give 0. A total of
// zero or less gives 0 without dividing.
double stocktakeProgress(int counted, int total) {
    return total > 0 ? double(counted) / total : 0;
}

// Rounds to the nearest whole number: 2 of 3 is 66.67 and reads "67%".
QString stocktakePercent(int counted, int total) {
    return QString::number(qRound(stocktakeProgress(counted, total) * 100)) + QLatin1Char('%');
}

// `line` is taken by value because the coroutine outlives the call that started it. The handlers
// fill the shared `answer` while the dialog is open; it is read only after the route has closed.
QCoro::Task<std::optional<CountAnswer>> askCount(QWidget* context, QJsonObject line, bool askReason) {
    auto answer = std::make_shared<CountAnswer>();
    auto dialog = ui::showDialog(context, [line, askReason, answer]() -> QWidget* {
        const auto& text = theme().text;
        auto* content = new QWidget;
        auto* box = new QVBoxLayout(content);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        if (askReason) {
            auto* expected = new ui::Label(kestrova::tr("expected") + QStringLiteral(": ") +
                                               formatQty(asNum(line.value(QStringLiteral("expectedQty")))),
                                           text.bodyMedium.withColor(theme().colors.textSecondary));
            expected->setObjectName(QStringLiteral("countExpected"));
            box->addWidget(expected);
            box->addSpacing(8);
        }
        auto* field = new ui::TextField(kestrova::tr("counted"));
        field->setObjectName(QStringLiteral("countQty"));
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // A line without a count starts blank, and saving it blank keeps it uncounted instead of
        // counting 0.
        if (const std::optional<double> counted = countedOf(line)) field->setText(formatQty(*counted));
        box->addWidget(field);
        ui::DropdownField* reason = nullptr;
        if (askReason) {
            box->addSpacing(12);
            reason = new ui::DropdownField(kestrova::tr("st_reason"));
            reason->setObjectName(QStringLiteral("countReason"));
            // The first entry has an empty value, so a reason chosen earlier can be taken back.
            QList<std::pair<QVariant, QString>> items{{QString(), stocktakeReasonLabel({})}};
            for (const QString& r : stocktakeReasons())
                items.append({r, stocktakeReasonLabel(r)});
            reason->setItems(items);
            reason->setValue(line.value(QStringLiteral("reason")).toString());
            box->addWidget(reason);
        }
        auto* remove = new ui::TextButton(kestrova::tr("st_remove_line"));
        remove->setObjectName(QStringLiteral("countRemove"));
        remove->setColor(stocktakeColors().cancelled);
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("countCancel"));
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName(QStringLiteral("countSave"));
        auto* dialog = new ui::AlertDialog(line.value(QStringLiteral("name")).toVariant().toString(), content,
                                           {remove, cancel, save});
        dialog->setObjectName(QStringLiteral("countDialog"));
        QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close();
        });
        // Only records the choice; the quantity and the reason keep their defaults and mean
        // nothing for a removal.
        QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, answer] {
            answer->action = CountAnswer::Action::remove;
            if (ui::Route* r = ui::Route::of(dialog)) r->close(true);
        });
        // Runs for the save button and for the field's own submit. Blank is valid and saves no
        // quantity, "0" saves a count of zero, "-1" leaves the dialog open. The answer is written
        // only past these checks and before the route closes.
        const auto done = [dialog, field, reason, answer] {
            const QString typed = field->text().trimmed();
            std::optional<double> quantity;
            if (!typed.isEmpty()) {
                quantity = parseQty(typed);
                // A count that does not read, or one below zero, is refused with the text kept.
                if (!quantity || *quantity < 0) {
                    toast(dialog, kestrova::tr("qty_required"), true);
                    return;
                }
            }
            answer->action = CountAnswer::Action::save;
            answer->quantity = quantity;
            answer->reason = reason ? reason->value().toString() : QString();
            if (ui::Route* r = ui::Route::of(dialog)) r->close(true);
        };
        QObject::connect(save, &QPushButton::clicked, dialog, done);
        QObject::connect(field, &ui::TextField::submitted, dialog, done);
        ui::focusWhenShown(field);
        return dialog;
    });
    const QVariant closed = co_await std::move(dialog);
    // Cancel leaves `answer` at its default action, save, so returning it here would look like a
    // blank count.
    if (!closed.isValid()) co_return std::nullopt;
    co_return *answer;
}

QCoro::Task<std::optional<bool>> askZeroUncounted(QWidget* context, int uncounted) {
    auto dialog = ui::showDialog(context, [uncounted]() -> QWidget* {
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("postCancel"));
        auto* skip = new ui::OutlinedButton(kestrova::tr("skip_uncounted"));
        skip->setObjectName(QStringLiteral("postSkip"));
        auto* zero = new ui::FilledButton(kestrova::tr("zero_uncounted"));
        zero->setObjectName(QStringLiteral("postZero"));
        auto* dialog =
            new ui::AlertDialog(kestrova::tr("uncounted") + QStringLiteral(": ") + QString::number(uncounted),
                                kestrova::tr("uncounted_hint"), {cancel, skip, zero});
        dialog->setObjectName(QStringLiteral("postDialog"));
        const auto closeWith = [dialog](QVariant v) {
            if (ui::Route* r = ui::Route::of(dialog)) r->close(v);
        };
        QObject::connect(cancel, &QPushButton::clicked, dialog, [closeWith] { closeWith({}); });
        QObject::connect(skip, &QPushButton::clicked, dialog, [closeWith] { closeWith(false); });
        QObject::connect(zero, &QPushButton::clicked, dialog, [closeWith] { closeWith(true); });
        return dialog;
    });
    const QVariant closed = co_await std::move(dialog);
    // Validity has to be tested before toBool(): an invalid QVariant converts to false, and a
    // cancelled post would go on as one that skips the uncounted lines.
    if (!closed.isValid()) co_return std::nullopt;
    co_return closed.toBool();
}

} // namespace kestrova
