#include "core/Tr.h"

namespace kestrova {

// Replaced by the translation tables.
QString tr(const QString& key) { return key; }

} // namespace kestrova
