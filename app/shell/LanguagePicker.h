#pragma once

// The interface language: a button that shows the current one and the dialog that picks another.

#include "ui/controls/Buttons.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <utility>

namespace kestrova {

// The ten interface languages in the dialog's order, each with its name in itself.
const QList<std::pair<QString, QString>>& interfaceLanguages();
// A language's own name ("Español"); the bare code for a language outside the table.
QString languageName(const QString& code);

// An outlined button with a globe and the current language's own name; pressing it runs
// pickLanguage. It follows Session, so it reads the new name once a language is applied.
class LanguagePicker : public ui::OutlinedButton {
public:
    explicit LanguagePicker(QWidget* parent = nullptr);
};

// Shows the language dialog over `context`'s page stack. When it closes with a language other
// than the current one, applies it through Session.setLang; otherwise nothing happens.
QCoro::Task<> pickLanguage(QWidget* context);

} // namespace kestrova
