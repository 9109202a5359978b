#pragma once

#include "core/Language.h"

#include <QString>

namespace kestrova {

// The text of `key` in the current UI language (`language()`): the key's entry in the primary or
// else the secondary table; for Spanish, Portuguese, Turkish, Arabic, Indonesian, Vietnamese and
// French that language's own table; then the entry's English, then its Russian text (in a
// right-to-left language set apart as a left-to-right isolate, U+2066 ... U+2069); a key that no
// table knows shows as itself. Placeholders such as "{n}" are left for the caller to replace.
//
// Inside a class derived from QObject (with or without Q_OBJECT) an unqualified `tr` is Qt's
// own, which silently returns the key: call `kestrova::tr` there.
QString tr(const QString& key);
// The same for a literal key, looked up without building a QString first.
QString tr(const char* key);

// The abbreviation the translations define for a text as `tr` shows it in the current language:
// the text of "<key>_short" when `shown` is the text of `key`, and only when both are in the same
// language (an English abbreviation never stands in for a Russian word). Empty when none is
// defined. Pills show it where their whole word does not fit.
QString trShort(const QString& shown);

// apiLang (the language the service is addressed in) lives with the language itself.

// The count, rounded to a whole number (halves away from zero), a space and the word for
// products in the current language and the plural form the count needs: "1 товар", "2 товара",
// "5 товаров", "21 товар"; "1 item", "3 items".
QString itemsCount(double count);

// The key of a permission's label in the role editor: "sec_" followed by the permission name,
// except "pos", which shows "till", and "orders", "sales" and "products", which are keys of
// their own.
QString permissionLabelKey(const QString& permission);

} // namespace kestrova
