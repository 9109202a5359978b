#pragma once

#include <QByteArray>
#include <QJsonArray>

namespace kestrova::bench {

// A demo catalog of `variants` sellable variants spread over products of 1 to 4 variants each,
// shaped like the service's "/products" rows; the same seed gives the same catalog.
QJsonArray generateProducts(int variants, quint32 seed = 42);
QByteArray generateCatalogDocument(int variants, quint32 seed = 42);

} // namespace kestrova::bench
