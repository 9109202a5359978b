#pragma once

// Field builders shared by the product editor's phone form and desktop layout.

#include <QString>
#include <QWidget>

namespace kestrova::ui {
class TextField;
}

namespace kestrova::editform {

// auto_awesome: the AI-write button and the barcode generator share it.
inline constexpr char16_t aiGlyph = 0xe65f;

// A text field that writes every change into `target` (which must outlive it). With `money` the
// text is kept to its digits, grouped by three, and a 0 empties the field.
ui::TextField* boundField(QString* target, const QString& label, const char* name, bool money,
                          Qt::InputMethodHints hints);
// `field` taking the width and `button` at its end.
QWidget* withButton(QWidget* field, QWidget* button);
// Two fields side by side sharing the width by their weights; `b` may be null.
QWidget* pair(QWidget* a, QWidget* b, int flexA = 1, int flexB = 1);

} // namespace kestrova::editform
