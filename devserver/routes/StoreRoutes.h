#pragma once

// Shared pieces of the shop-data routes: the stock of variants (sales, bouquets and shifts move
// it) and a generated large catalog for benchmarks and load runs.

#include "DevServer.h"

#include <optional>

namespace kestrova::dev {

// The current time as the service writes it (UTC, milliseconds, "Z").
QString nowIso();

// The text of an id that may be a text or a number.
QString idText(const QJsonValue& value);

// Where a variant is in a shop's "products": the product's index and the variant's index.
struct VariantRef {
    qsizetype product = -1;
    qsizetype variant = -1;
};
std::optional<VariantRef> findVariant(DevServer& s, const QString& orgId, const QString& variantId);
QJsonObject productAt(DevServer& s, const QString& orgId, const VariantRef& ref);
QJsonObject variantAt(DevServer& s, const QString& orgId, const VariantRef& ref);

// The quantity of a variant at a location (0 without a row), and a change of it; services
// keep no stock and are left alone.
double stockOf(DevServer& s, const QString& orgId, const QString& variantId, const QString& locationId);
void addStock(DevServer& s, const QString& orgId, const QString& variantId, const QString& locationId,
              double delta);

// Changes the stock of a variant at a location by `delta` and records the movement of `type`,
// naming the document that caused it when `referenceType` is given ("composite_assembly",
// "composite_disassembly"); services and unknown variants are left alone.
void moveStock(DevServer& s, const Context& c, const QString& variantId, const QString& locationId,
               double delta, const QString& type, const QString& referenceType = {},
               const QString& referenceName = {});

// Takes the stems of `copies` bouquets ({"variantId", "quantity"} per stem) out of the location's
// stock, each as a movement of the assembly named `referenceName`. When the stock does not allow
// it nothing is taken and the answer is the refusal (422, "shortages": {"variantId", "needed",
// "available"} per short stem), as the service gives it.
std::optional<Response> takeStems(DevServer& s, const Context& c, const QJsonArray& components, double copies,
                                  const QString& locationId, const QString& referenceName);

// A bouquet listing as the service presents it: each recipe line with its product and variant
// names, picture, price, stock at the location (everywhere when none is given) and "isService",
// and "availableCount", the bouquets the stock of the stems that are no services allows.
QJsonObject presentListing(DevServer& s, const QString& orgId, const QJsonObject& listing, const QString& locationId);

// A catalog of `variants` sellable variants over products of 1 to 4 variants, with categories,
// SKUs, EAN-13 barcodes, prices, stock at loc1 and loc2, some services and some inactive rows;
// the same seed gives the same catalog.
QJsonArray generatedProducts(int variants, quint32 seed = 42);

// Replaces a shop's products by a generated catalog. The process does this for org1 when the
// environment variable KESTROVA_DEV_CATALOG_VARIANTS holds a number of variants.
void useGeneratedCatalog(DevServer& s, const QString& orgId, int variants);

} // namespace kestrova::dev
