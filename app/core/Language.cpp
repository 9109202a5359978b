/*
 * Keeps the process's one UI language code, which setLanguage replaces.
 */
#include "core/Language.h"

namespace kestrova {

namespace {
// Created on first use; references from language() show later changes.
QString& _language() {
    static QString lang = QStringLiteral("ru");
    return lang;
}
} // namespace

const QString& language() { return _language(); }
void setLanguage(const QString& code) { _language() = code; }

QString apiLang(const QString& code) {
    return (code == "ru" || code == "uz" || code == "en") ? code : QStringLiteral("en");
}

} // namespace kestrova
