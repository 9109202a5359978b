#pragma once

#include <QString>

namespace kestrova {

// The UI language of the process: one of "ru", "uz", "en", "es", "pt", "tr", "ar", "id", "vi",
// "fr"; "ru" until Session.load sets it. Session owns changes and notifies; this holds the value
// that translations and formats read.
const QString& language();
void setLanguage(const QString& code);

// The language the service is addressed in: "ru", "uz" or "en" as they are, anything else "en".
QString apiLang(const QString& code);
inline QString apiLang() { return apiLang(language()); }

} // namespace kestrova
