/*
 * Offers messages with an action at the bottom of the window, and asks the user for an amount, a
 * text, a yes or a group to move a cart line to. Each window has at most one snack bar, created at
 * first need and used again for later messages. The questions are coroutines: they build a dialog
 * or menu, wait for the value it closes with, and read an invalid value as "no answer". Removing a
 * line ties in the snack bar: its action holds the line and puts it back into the cart.
 */
#include "trade/TillDialogs.h"

#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Async.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Motion.h"
#include "ui/Paint.h"
#include "ui/ToastArea.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <utility>

namespace kestrova {

namespace {

constexpr int _elevation = 6;
constexpr int _minBarHeight = 48;

// The window's snack bar with an action. It shares the bottom of the window with the plain
// toast: showing either hides the other, so only one message is ever offered at a time.
class SnackBar : public QWidget {
public:
    // A child of the window itself, so it can outlast the screen that asked for the message. It
    // starts hidden, and the filters installed here keep it in place and make it give way to the
    // plain toast.
    explicit SnackBar(QWidget* window) : QWidget(window), _window(window) {
        setObjectName(QStringLiteral("snackBar"));
        setAttribute(Qt::WA_NoSystemBackground);
        const int reach = ui::shadowReach(_elevation);
        auto* row = new QHBoxLayout(this);
        // The widget is larger than the visible bar by the shadow's reach on each side, so the
        // margins start from that reach.
        row->setContentsMargins(reach + 16, reach + 4, reach + 8, reach + 4);
        row->setSpacing(8);
        _message = new ui::Label(QString(), theme().text.bodyMedium.withColor(theme().colors.toastText));
        _message->setObjectName(QStringLiteral("snackMessage"));
        row->addWidget(_message, 1, Qt::AlignVCenter);
        _action = new ui::TextButton(QString());
        _action->setObjectName(QStringLiteral("snackAction"));
        _action->setColor(theme().scheme.inversePrimary);
        // Pressing the action must not take the keyboard focus from the field in use.
        _action->setFocusPolicy(Qt::NoFocus);
        row->addWidget(_action, 0, Qt::AlignVCenter);
        connect(_action, &QPushButton::clicked, this, [this] {
            // Taken before hiding: the action may show the next snack bar itself.
            auto fn = std::exchange(_onAction, nullptr);
            dismiss();
            if (fn) fn();
        });
        _life = new ui::Countdown(this);
        _leave = new ui::Countdown(this);
        _opacity = new QGraphicsOpacityEffect(this);
        _opacity->setEnabled(false); // only while fading out
        setGraphicsEffect(_opacity);
        _fade = new ui::Progress(this, 1.0, tilldialogs::snackLeaveMs);
        _fade->setOnStep([this] { _opacity->setOpacity(_fade->value()); });
        window->installEventFilter(this);
        _toasts = ui::ToastArea::of(window);
        _toasts->installEventFilter(this);
        hide();
    }

    static SnackBar* of(const QWidget* w, bool create) {
        if (!w) return nullptr;
        QWidget* window = w->window();
        // SnackBar has no Q_OBJECT, so qobject_cast and findChild cannot look for it; hence the
        // dynamic_cast over the window's direct children.
        for (QObject* child : window->children())
            if (auto* bar = dynamic_cast<SnackBar*>(child)) return bar;
        return create ? new SnackBar(window) : nullptr;
    }

    // May be called while an earlier message is up or fading: both countdowns stop and full
    // opacity returns first, or the old message's end would hide the new one. The earlier action
    // is dropped without being run.
    void showMessage(const QString& message, const QString& actionLabel, std::function<void()> onAction) {
        _life->stop();
        _leave->stop();
        _fade->jumpTo(1.0);
        _opacity->setEnabled(false);
        _toasts->dismiss();
        _message->setText(message);
        _action->setText(actionLabel);
        _onAction = std::move(onAction);
        _showing = true;
        // Placed after the texts are set, because the height depends on them.
        _place();
        show();
        raise();
        _life->start(tilldialogs::snackLifeMs, [this] { _goAway(); });
    }

    void dismiss() {
        _life->stop();
        _leave->stop();
        // Also lets go of what the action holds, such as a removed cart line.
        _onAction = nullptr;
        _showing = false;
        hide();
    }

    bool showing() const { return _showing; }

protected:
    // Only watches: returning false lets each event go on to its receiver.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == _window) {
            if (e->type() == QEvent::Resize && _showing) _place();
            // ChildAdded arrives while the new child may still be under construction, so the raise
            // waits for the next turn of the event loop and then puts the bar above it.
            if (e->type() == QEvent::ChildAdded && _showing) QTimer::singleShot(0, this, [this] { raise(); });
        } else if (o == _toasts && e->type() == QEvent::Show && _showing) {
            dismiss(); // a plain toast replaces the snack bar at once
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int reach = ui::shadowReach(_elevation);
        // The shadow is painted inside the widget, in the strip left around the bar.
        const QRectF bar = QRectF(rect()).adjusted(reach, reach, -reach, -reach);
        const ui::Radii radii = ui::Radii::all(theme().metrics.controlRadius);
        ui::paintShadow(p, bar, radii, _elevation, theme().colors.shadow);
        p.fillPath(ui::roundedPath(bar, radii), theme().colors.toast);
    }

private:
    // The life is over: the bar fades out where it is. Until it has gone it still takes the
    // clicks aimed at it (its action included), so that a click meant for it never lands on the
    // control that lies beneath.
    void _goAway() {
        // From here on the bar counts as gone for shownSnackBar(), and resizes, new children and a
        // plain toast no longer affect it.
        _showing = false;
        _opacity->setOpacity(1.0);
        _opacity->setEnabled(true);
        _fade->setTarget(0.0);
        // This countdown, not the fade, hides the bar; both use the same duration.
        _leave->start(tilldialogs::snackLeaveMs, [this] { dismiss(); });
    }

    // toastBarRect() works with the visible bar, the layout with the whole widget, so the reach is
    // added to the width and taken off the height. With a reach of 10, a bar 400 wide asks the
    // layout about 420; an answer of 76 gives a height of 56, while 60 would give 40 and is lifted
    // to 48.
    void _place() {
        const int reach = ui::shadowReach(_elevation);
        const QRect bar = ui::toastBarRect(_window, [this, reach](int width) {
            return std::max(_minBarHeight, layout()->totalHeightForWidth(width + 2 * reach) - 2 * reach);
        });
        setGeometry(bar.adjusted(-reach, -reach, reach, reach));
    }

    QWidget* _window;
    ui::ToastArea* _toasts;
    ui::Label* _message;
    ui::TextButton* _action;
    ui::Countdown* _life;
    ui::Countdown* _leave;
    ui::Progress* _fade;
    QGraphicsOpacityEffect* _opacity;
    std::function<void()> _onAction;
    bool _showing = false;
};

// The field of the amount and text dialogs, with its dialog's two buttons. Enter in the field
// presses "ok".
struct AskDialog {
    ui::AlertDialog* dialog;
    ui::TextField* field;
};

// The function passed in turns the field's text into the value the dialog closes with. Cancel
// closes with an invalid value, so that function must return a valid one even for an empty text.
AskDialog _askDialog(const QString& title, std::function<QVariant(const QString&)> answer) {
    auto* field = new ui::TextField;
    field->setObjectName(QStringLiteral("askField"));
    auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("askCancel"));
    auto* ok = new ui::FilledButton(kestrova::tr("ok"));
    ok->setObjectName(QStringLiteral("askOk"));
    auto* dialog = new ui::AlertDialog(title, field, {cancel, ok});
    dialog->setMinimumWidth(320);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
        // Looked up at the click, since the dialog is not yet in a route while it is being built.
        if (ui::Route* r = ui::Route::of(dialog)) r->close({});
    });
    auto accept = [dialog, field, answer = std::move(answer)] {
        if (ui::Route* r = ui::Route::of(dialog)) r->close(answer(field->text()));
    };
    QObject::connect(ok, &QPushButton::clicked, dialog, accept);
    QObject::connect(field, &ui::TextField::submitted, dialog, accept);
    ui::focusWhenShown(field->lineEdit());
    return {dialog, field};
}

} // namespace

// Limits the digits alone, so grouping marks cost nothing: "1 234 500" counts as 7. Other
// characters are let through, and an empty field is acceptable.
QValidator::State MoneyDigitsValidator::validate(QString& input, int&) const {
    int digits = 0;
    for (const QChar c : input)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    return digits > maxDigits ? Invalid : Acceptable;
}

void actionToast(const QWidget* context, const QString& message, const QString& actionLabel,
                 std::function<void()> onAction) {
    if (!context) {
        qWarning("actionToast: no window to show the message in");
        return;
    }
    SnackBar::of(context, true)->showMessage(message, actionLabel, std::move(onAction));
}

void undoToast(const QWidget* context, const QString& message, std::function<void()> onUndo) {
    actionToast(context, message, kestrova::tr("fl_undo"), std::move(onUndo));
}

// A line of 3 becomes 2 without a message; a line of 1 or less, or any line when all is set, is
// removed and can be brought back. A quantity of 1.5 becomes 0.5, and the next call removes it.
void removeOrDecrement(const QWidget* context, Cart& cart, CartLinePtr line, bool all) {
    if (!line) return;
    if (line->quantity > 1 && !all) {
        cart.setQty(line, line->quantity - 1);
        return;
    }
    // Position, group and quantity are noted before setQty() takes the line out, as they can no
    // longer be relied on afterwards.
    const qsizetype position = cart.lines().indexOf(line);
    const std::optional<QString> group = line->group;
    const double quantity = line->quantity;
    cart.setQty(line, 0);
    // The message may outlive the cart; undo then does nothing. The line itself is kept alive by
    // the shared pointer in the action.
    QPointer<Cart> target = &cart;
    undoToast(context, line->item.title(), [target, line, position, group, quantity] {
        if (!target) return;
        // Put back before the insertion, so that whoever hears of the cart's change finds the line
        // complete.
        line->group = group;
        line->quantity = quantity;
        // The cart clamps the position, so a line that was not in the list comes back at the top.
        target->insertLine(position, line);
    });
}

// Cancelling gives no value, while "ok" on an empty or unreadable text gives 0; callers must keep
// the two apart.
QCoro::Task<std::optional<qint64>> askAmount(QWidget* context, QString title, double initial) {
    auto pending = ui::showDialog(context, [title, initial]() -> QWidget* {
        AskDialog d = _askDialog(title, [](const QString& text) {
            return QVariant::fromValue(parseMoneyInput(text).value_or(0));
        });
        // The field owns the validator, so it goes away with the dialog.
        d.field->lineEdit()->setValidator(new MoneyDigitsValidator(d.field));
        d.field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        // A start value of 0 or less leaves the field empty, with no zero to delete before typing.
        if (initial > 0) d.field->setText(groupDigits(initial));
        return d.dialog;
    });
    const QVariant answer = co_await std::move(pending);
    std::optional<qint64> result;
    if (answer.isValid()) result = answer.toLongLong();
    co_return result;
}

// A blank text counts as no answer, just like cancelling: "  " is trimmed to "" and gives nothing.
// A caller therefore cannot use this dialog to let the user erase a text.
QCoro::Task<std::optional<QString>> askText(QWidget* context, QString title, QString initial) {
    auto pending = ui::showDialog(context, [title, initial]() -> QWidget* {
        AskDialog d = _askDialog(title, [](const QString& text) { return QVariant(text.trimmed()); });
        QLineEdit* edit = d.field->lineEdit();
        // The limit applies to what is typed, before the trimming of spaces at the ends.
        edit->setMaxLength(tilldialogs::textMaxLength);
        ui::TextField* field = d.field;
        auto counter = [field](const QString& t) {
            field->setHelper(QStringLiteral("%1/%2").arg(t.size()).arg(tilldialogs::textMaxLength));
        };
        QObject::connect(field, &ui::TextField::textChanged, field, counter);
        d.field->setText(initial.left(tilldialogs::textMaxLength));
        // Called once by hand, since setting an empty text on an empty field need not report a
        // change and the counter would be missing.
        counter(d.field->text());
        return d.dialog;
    });
    const QVariant answer = co_await std::move(pending);
    std::optional<QString> result;
    if (answer.isValid() && !answer.toString().isEmpty()) result = answer.toString();
    co_return result;
}

// danger changes only the colour passed on; an invalid QColor stands for no special colour.
QCoro::Task<bool> askConfirm(QWidget* context, QString title, QString message, bool danger) {
    auto pending = ui::showConfirm(context, title, message, kestrova::tr("cancel"), kestrova::tr("ok"),
                                   danger ? theme().colors.error : QColor());
    const bool yes = co_await std::move(pending);
    co_return yes;
}

// ---- MoveMenu ----

MoveMenu::MoveMenu(Cart& cart, CartLinePtr line, QWidget* parent)
    : ui::IconButton(ui::icons::swapHoriz, kestrova::tr("fl_move_to_group"), parent), _cart(&cart),
      _line(std::move(line)) {
    setObjectName(QStringLiteral("moveMenu"));
    // A slot cannot wait for the menu, so the coroutine is spawned.
    connect(this, &QAbstractButton::clicked, this, [this] { ui::spawn(_open()); });
}

QCoro::Task<> MoveMenu::_open() {
    // Copies: the button may be rebuilt away while the menu is open; the cart operation still
    // applies (the cart ignores a line it no longer holds).
    QPointer<Cart> cart = _cart;
    CartLinePtr line = _line;
    if (!cart || !line) co_return;
    QList<ui::MenuEntry> entries;
    for (const QString& label : cart->shownGroups()) {
        // The line's own group is no target: with groups A and B, a line in A is offered B and the
        // new group. A line without a group is offered them all.
        if (line->group == label) continue;
        ui::MenuEntry e;
        e.value = label;
        e.text = label;
        entries << e;
    }
    ui::MenuEntry fresh;
    fresh.value = QVariant::fromValue(true); // not a text: no group can be mistaken for it
    fresh.text = kestrova::tr("fl_new_group");
    entries << fresh;
    auto pending = ui::showMenu(this, ui::menuPositionBelow(this, tilldialogs::moveMenuWidth),
                                tilldialogs::moveMenuWidth, entries);
    const QVariant chosen = co_await std::move(pending);
    // The cart is checked again because it may have gone while the menu was open. Past the wait
    // only the local copies may be used, not the button's members.
    if (!cart || !chosen.isValid()) co_return;
    // The type tells the entries apart: true stands for the new group, a text for an existing one,
    // whatever its label says.
    if (chosen.typeId() == QMetaType::Bool)
        cart->moveLineToNewGroup(line, kestrova::tr("fl_group"));
    else
        cart->moveLine(line, chosen.toString());
}

namespace tilldialogs {

// Looks without creating a bar. One that is fading out is still visible but gives null.
QWidget* shownSnackBar(const QWidget* w) {
    SnackBar* bar = SnackBar::of(w, false);
    return bar && bar->showing() ? bar : nullptr;
}

} // namespace tilldialogs

} // namespace kestrova
