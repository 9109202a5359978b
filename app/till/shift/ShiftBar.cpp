/*
 * Shows a one-line band that offers to open a cash shift and carries the opening from the button
 * to Store. A click spawns `_open`, which awaits the cash dialog of `_askCash`, checks again that
 * a shift is still wanted and hands Store's task to `_run`, where a refusal turns into a toast.
 * Visibility rests on Store alone: each change signal reevaluates `wanted`, so no flag is kept in
 * the widget.
 */
#include "till/shift/ShiftBar.h"

#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>

namespace kestrova {

namespace {

// The band's background fills the whole width behind its row.
class Band : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), tillColors().shiftBand);
    }
};

// Why the amount is a double: Store takes the opening cash as a number of the shop's currency.
std::optional<double> _amountOf(const QString& text) {
    // An empty optional is passed on rather than turned into 0, because 0 is a valid opening cash
    // and must stay distinct from unusable input.
    const std::optional<qint64> amount = parseMoneyInput(text);
    if (!amount) return std::nullopt;
    return double(*amount);
}

} // namespace

ShiftBar::ShiftBar(QWidget* parent) : QWidget(parent) {
    setObjectName("shiftBar");
    auto* band = new Band(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(band);

    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 6, 8, 6);
    row->setSpacing(12);
    // Stretch 0 here and on the button, 1 on the text: the text takes the spare width and keeps
    // the button at the right edge.
    row->addWidget(new ui::Icon(ui::icons::schedule, 18, tillColors().shiftIcon), 0, Qt::AlignVCenter);
    // The namespace is spelled out because a plain `tr` inside a QObject subclass would find
    // QObject::tr instead.
    auto* text = new ui::Label(kestrova::tr("shift_closed"), theme().text.bodySmall.withColor(theme().colors.text));
    text->setObjectName("shiftBarText");
    text->setMaxLines(2);
    row->addWidget(text, 1, Qt::AlignVCenter);
    auto* open = new ui::TextButton(kestrova::tr("open_shift"));
    open->setObjectName("shiftBarOpen");
    row->addWidget(open, 0, Qt::AlignVCenter);

    connect(open, &QAbstractButton::clicked, this, [this] { spawn(_open(), QStringLiteral("shift opening")); });
    // `this` as the context ends the connection with the band, so the lambda cannot run on a
    // destroyed widget.
    connect(&Store::instance(), &Notifier::changed, this, [this] { setVisible(wanted()); });
    // The signal reports later changes only, so the first state has to be set here.
    setVisible(wanted());
}

bool ShiftBar::wanted() {
    const Store& store = Store::instance();
    return store.orgSettings().value("shiftsEnabled").toBool() && !store.shift();
}

QCoro::Task<> ShiftBar::_open() {
    // The band can be destroyed while the dialog is awaited; the guard is tested before any
    // further use of its members.
    ui::Guard guard(this);
    auto ask = _askCash(this, kestrova::tr("open_shift"), kestrova::tr("open_shift_hint"));
    const std::optional<double> amount = co_await std::move(ask);
    // Gone, or a shift was opened elsewhere while the dialog was up.
    if (!amount || !guard || !wanted()) co_return;
    auto run = _run(Store::instance().openShift(*amount));
    co_await std::move(run);
}

QCoro::Task<> ShiftBar::_run(QCoro::Task<> action) {
    ui::Guard guard(this);
    try {
        // An exception from the task surfaces at this co_await, so the await has to stand inside
        // the try. Other exception types pass on to the caller.
        co_await std::move(action);
    } catch (const ApiException& e) {
        if (guard) toast(this, e.message(), true);
    }
}

QCoro::Task<std::optional<double>> ShiftBar::_askCash(QWidget* context, QString title, QString hint) {
    // Title and hint are captured by value, so the builder does not depend on how long the
    // coroutine's own copies live.
    auto pending = ui::showDialog(context, [title, hint]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        auto* hintLabel = new ui::Label(hint, theme().text.bodySmall);
        hintLabel->setObjectName("cashHint");
        col->addWidget(hintLabel);
        auto* field = new ui::TextField;
        field->setObjectName("cashField");
        // The hint only steers on-screen keyboards and filters nothing, which is why `accept`
        // still parses the text.
        field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        col->addWidget(field);
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("cashCancel");
        auto* ok = new ui::FilledButton(kestrova::tr("ok"));
        ok->setObjectName("cashOk");
        auto* dialog = new ui::AlertDialog(title, content, {cancel, ok});
        dialog->setObjectName("cashDialog");
        const auto accept = [dialog, field] {
            const std::optional<double> amount = _amountOf(field->text());
            // Digits beyond any amount are not an amount: the dialog stays for a correction.
            if (!amount) {
                field->setError(QStringLiteral(" "));
                return;
            }
            if (ui::Route* r = ui::Route::of(dialog)) r->close(*amount);
        };
        QObject::connect(ok, &QPushButton::clicked, dialog, accept);
        QObject::connect(field, &ui::TextField::submitted, dialog, accept);
        QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
            // Closing without a value leaves the awaited result invalid, which separates
            // cancelling from an accepted 0.
            if (ui::Route* r = ui::Route::of(dialog)) r->close();
        });
        ui::focusWhenShown(field);
        return dialog;
    });
    const QVariant result = co_await std::move(pending);
    std::optional<double> out;
    // An accepted 0 is a valid QVariant and comes back as 0.0; only an invalid one becomes an
    // empty optional.
    if (result.isValid()) out = result.toDouble();
    co_return out;
}

} // namespace kestrova
