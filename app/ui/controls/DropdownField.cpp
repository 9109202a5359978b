/*
 * Shows one choice from a list inside a field frame and lets the user change it through a menu.
 * _items and _value are the state, and the visible text is derived from them by _sync(), which
 * each setter calls. A click or an opening key leads to open(), which spawns the coroutine
 * _choose(); it waits for the menu, then stores the pick and emits valueChanged. Setting the value
 * from code emits nothing.
 */
#include "ui/controls/DropdownField.h"

#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QKeyEvent>

namespace kestrova::ui {

DropdownField::DropdownField(const QString& label, QWidget* parent) : FieldFrame(label, parent) {
    _shown = new ElidedLabel(QString(), theme().text.bodyMedium);
    // Lets clicks fall through the label to the field around it.
    _shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    setInput(_shown);
    // The field itself takes the focus; the label inside only shows the choice.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSuffixIcon(icons::arrowDropDown);
}

// _value is kept even if the new list lacks it: the field then shows as unfilled until a list
// containing it arrives.
void DropdownField::setItems(const QList<std::pair<QVariant, QString>>& items) {
    _items = items;
    _sync();
}

void DropdownField::setValue(const QVariant& value) {
    _value = value;
    _sync();
}

QString DropdownField::currentText() const {
    // With duplicate values the first entry's text wins. An entry whose text is empty looks the
    // same as no match, so isFilled() is false for it.
    for (const auto& [v, t] : _items)
        if (v == _value) return t;
    return {};
}

void DropdownField::setHint(const QString& hint) {
    _hint = hint;
    _sync();
}

bool DropdownField::isFilled() const {
    return !currentText().isEmpty();
}

void DropdownField::_sync() {
    const QString text = currentText();
    // The hint may show only while the label floats or there is none; otherwise both would claim
    // the same place.
    const bool floating = hasFocus() || !text.isEmpty() || label().isEmpty();
    if (text.isEmpty() && floating && !_hint.isEmpty()) {
        _shown->setText(_hint);
        _shown->setColor(theme().colors.textSecondary);
    } else {
        _shown->setText(text);
        _shown->setColor(QColor());
    }
    refreshDecoration();
}

void DropdownField::onFloatChanged(bool) {
    const QString text = currentText();
    const bool floating = hasFocus() || !text.isEmpty() || label().isEmpty();
    if (text.isEmpty()) _shown->setText(floating ? _hint : QString());
}

void DropdownField::onBoxClicked() {
    setFocus(Qt::MouseFocusReason);
    open();
}

void DropdownField::open() {
    // _open stays true while a menu is up, so a repeated click or key does not stack a second one.
    if (_open || !isEnabled()) return;
    spawn(_choose());
}

void DropdownField::keyPressEvent(QKeyEvent* e) {
    const bool altDown = e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier);
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || altDown ||
        e->key() == Qt::Key_F4) {
        open();
        return;
    }
    FieldFrame::keyPressEvent(e);
}

QCoro::Task<> DropdownField::_choose() {
    // The field can be destroyed while the menu is open. The guard is tested right after the wait,
    // before any member is touched.
    Guard guard(this);
    _open = true;
    QList<MenuEntry> entries;
    for (const auto& [value, text] : _items) {
        MenuEntry e;
        e.value = value;
        e.text = text;
        const bool chosen = value == _value;
        // The row builder holds its own copies of the text and the chosen mark, so it does not
        // depend on _items, which may be replaced while the menu is up.
        e.view = [text = text, chosen]() -> QWidget* {
            auto* row = new QWidget;
            auto* box = new QHBoxLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(12);
            auto* l = new ElidedLabel(text, theme().text.bodyMedium);
            if (chosen) l->setColor(theme().colors.accent);
            box->addWidget(l, 1);
            if (chosen) box->addWidget(new Icon(icons::check, 18, theme().colors.accent));
            return row;
        };
        entries.append(e);
    }
    // The helper text's height is taken off the offset: at 20 it is 4 - 20 = -16.
    const RelativeRect at = menuPositionBelow(this, width(), 4 - helperHeight());
    // Made outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    auto menu = showMenu(this, at, width(), std::move(entries));
    const QVariant chosen = co_await std::move(menu);
    if (!guard) co_return;
    _open = false;
    // Focus comes back to the field even when nothing was picked.
    setFocus(Qt::PopupFocusReason);
    // An invalid result means no choice was made, so an item whose own value is an invalid
    // QVariant can't be selected. Picking the current value again emits nothing.
    if (!chosen.isValid() || chosen == _value) co_return;
    _value = chosen;
    _sync();
    // Emitted last, so that slots already see the new value and text.
    emit valueChanged(_value);
}

} // namespace kestrova::ui
