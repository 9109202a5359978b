#pragma once

// The product editor's state and the rules that need no screen: how a product and its variants are
// read from the service and written back, what a save refuses, the points of sale, the movement
// titles, the in-store barcodes and the slugs of categories made from the editor.
//
// Texts that the user types are kept as typed ("controllers"); an empty QString stands for a
// missing id or choice.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrova {

class ApiException;

// One editable variant row.
struct EditVariant {
    // Tells rows apart while a save runs and the form changes under it.
    quint64 key = nextKey();
    QString id;    // empty: not created yet
    QString image; // the variant's photo address; empty: none
    QString name, sku, barcode, price, cost, stock;
    QJsonObject attrs;

    // A row from saved values: a price of 0 and a cost of none or 0 show as empty fields, the
    // price and cost grouped by three, the stock as a quantity.
    static EditVariant from(QString id, QString image, QString name, QString sku, QString barcode, double price,
                            std::optional<double> cost, std::optional<double> stock, QJsonObject attrs);
    static quint64 nextKey();
};

// One inventory row of a loaded variant.
struct StockRow {
    QString locationId;
    double qty = 0;
    QString variantId;
};

struct PendingPhoto {
    QByteArray bytes;
    QString fileName;
};

struct ProductEditState {
    QString productId; // empty: a new product
    QString name;
    QString description;
    bool aiBusy = false;
    std::optional<QJsonObject> usage;
    QList<EditVariant> variants;
    QStringList removedVariantIds;
    QList<QJsonObject> categories, brands, units;
    QString categoryId, brandId, unitId;
    bool hasVariants = false;
    bool isActive = true;
    bool isService = false;
    bool loading = true;
    bool saving = false;
    bool showOnStorefront = false;
    bool useInBouquets = false;
    bool useInBunch = false;
    QString productBadge; // "bestseller", "new", "sale", "limited"; empty: none
    QString sortOrder;
    QStringList locationIds; // empty: every point of sale
    QList<QJsonObject> movements;
    std::optional<QString> loadError;
    int pcTab = 0;
    QList<StockRow> stockRows;
    QJsonObject attributes;
    QStringList images;
    QList<PendingPhoto> pendingPhotos;
    // The row that travelled inside this product's creation while the service has not named its
    // id (the answer carried the product's id only): the next save reads it back before anything
    // else, so that the row is changed, never created a second time. 0: none.
    quint64 firstKeyToLearn = 0;

    bool isNew() const { return productId.isEmpty(); }

    // The lists of a load; a new product starts with the first unit and one empty variant.
    void applyLists(QList<QJsonObject> categoryRows, QList<QJsonObject> brandRows, QList<QJsonObject> unitRows);
    // The saved product's fields, photos, variants (inactive ones left out) and stock rows; one
    // empty variant when no active variant is left.
    void applyProduct(const QJsonObject& product);

    // The product's body with its null values (a change); `forCreate` drops them.
    QJsonObject productBody(bool forCreate) const;
    QJsonObject variantBody(const EditVariant& v, bool withStock = false) const;
    // The translation key of the first refusal of a save, or empty when it may go.
    QString validate() const;

    // Points of sale: `all` are the ids of the active locations in their order. False when the
    // change was refused (a product keeps at least one point).
    bool togglePoint(const QStringList& all, const QString& id, bool on);
    bool pointTicked(const QString& id) const { return locationIds.isEmpty() || locationIds.contains(id); }

    // The subtitle key of the bouquet switch.
    QString inBouquetsHint() const;
};

// The id of the variant that the product's creation made, from the product read back: its first
// active variant whose id is not in `taken` (the ids the form holds or removes). Empty when none
// is left.
QString createdVariantId(const QJsonObject& product, const QStringList& taken);

// The photo addresses of an answer's "images", each as text; empty when absent.
QStringList imagesOf(const QJsonValue& answer);

// A 13-digit in-store EAN-13 code: "200", nine random digits and the check digit. `randomByte`
// draws one byte (the system's secure source unless given).
QString generateEan13(const std::function<quint8()>& randomByte = {});
// The EAN-13 check digit of twelve digits.
int ean13CheckDigit(const QString& twelveDigits);

// The slug of a category quick-created in the editor: lower-cased, runs of anything but a-z and
// 0-9 as one "-", trimmed of "-", "cat" when nothing is left, then "-" and the time in base 36.
QString _slug(const QString& name, qint64 nowMs);

// The title of one stock movement.
QString describeMovement(const QJsonObject& movement);
// The ten newest of several answers' "data" lists, by "createdAt" compared as text.
QList<QJsonObject> newestMovements(const QList<QJsonValue>& answers, int keep = 10);

// The editor's text of a failed call: the service's message, or "need_online" without an answer.
QString editorErrorText(const ApiException& e);

} // namespace kestrova
