#pragma once

#include <QByteArray>
#include <QJsonArray>

namespace kestrova::bench {

// A demo catalog of `variants` sellable variants spread over products of 1 to 4 variants each,
// shaped like the service's "/products" rows; the same seed gives the same catalog.
QJsonArray generateProducts(int variants, quint32 seed = 42);
QByteArray generateCatalogDocument(int variants, quint32 seed = 42);

// The same catalog as the service sends it: each product with its category object and
// "hasVariants", each variant's stock per location under "inventory". `bump` is added to every
// stock figure (a sync of a bumped catalog is a sync with changes); with `secondLocation` every
// variant also holds 7 + bump at "loc2".
QJsonArray serviceRows(int variants, int bump = 0, bool secondLocation = false);

} // namespace kestrova::bench
