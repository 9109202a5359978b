#pragma once

#include <QString>

namespace kestrova {

// The text of `key` for a count of `n`, with "{n}" replaced by the number: the entry of `key`
// followed by "_one", "_few" or "_many", as the current language's plural rule picks it (Russian
// tells all three; English, Spanish, Portuguese and French one and many; the others have one
// form, "_many"). Each such key lists its three entries. `shown`, when given, stands for "{n}"
// instead (a number written with its groups or decimals).
QString trCount(const char* key, qint64 n, const QString& shown = {});

} // namespace kestrova
