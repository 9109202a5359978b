#pragma once

#include <QString>

namespace kestrova {

// The text of `key` in the current UI language, falling back to English, then Russian, then the
// key itself.
QString tr(const QString& key);

} // namespace kestrova
