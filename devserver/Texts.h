// The language of the server's answers. The hosted service answers its own texts (notifications,
// currency names, refusals) in the language of the request's "x-lang"; this server does the same
// for the languages it has texts in, and answers English otherwise.
#pragma once

#include "DevServer.h"

#include <initializer_list>

namespace kestrova::dev {

// "ru", "uz" or "en": the request's "x-lang" when it is one of them, else "en".
QString answerLang(const Request& request);

// A demo text in `lang`. The demo files write a text either as a plain string (the same in every
// language) or as an object of texts by language, {"ru": …, "uz": …, "en": …}; such an object
// gives its text in `lang`, else its English one. Any other value is given back as it is.
QJsonValue localText(const QJsonValue& text, const QString& lang);

// `row` with the named fields given by localText.
QJsonObject localFields(QJsonObject row, std::initializer_list<QLatin1StringView> fields,
                        const QString& lang);

// A message of the server's in `lang`. Routes write their messages in English; a message the
// server has no translation of stays English.
QString localMessage(const QString& message, const QString& lang);

// A refusal (a JSON object with "message", status 400 and up) with its message in `lang`; any
// other answer as it is.
Response localRefusal(Response response, const QString& lang);

} // namespace kestrova::dev
