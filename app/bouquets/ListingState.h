#pragma once

// The state of the bouquet listing editor and everything computed from it: the texts in three
// languages, the recipe, the price with its discount, the photos and the flags. Both layouts of
// the editor show and change only this; the screen runs the requests.
//
// Money is held in whole units (qint64). A price that follows the cost is the cost rounded to a
// whole number; percentages multiply first and round the half up: (price × (100 − d) + 50) / 100.

#include "core/Item.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// One stem of the recipe.
struct ListingLine {
    QString variantId;
    QString productId; // empty: none
    QString variantName;
    QString imageUrl;
    QString productName;
    std::optional<double> price; // the stem's unit price; none when the service gives none
    double availableStock = 0;
    bool isService = false;
    qint64 quantity = 1;

    // The product name, plus ", " and the variant name when there is one.
    QString title() const;
    // Not a service, and more stems than the stock holds.
    bool isShort() const { return !isService && double(quantity) > availableStock; }
};

// A photo picked for a listing that has no id yet.
struct PendingPick {
    QByteArray bytes;
    QString fileName;
};

struct ListingState {
    static const QStringList languages; // "ru", "uz", "en"
    static const QStringList badges;    // "bestseller", "new", "sale", "limited"

    QString id;                          // empty: a new listing
    QMap<QString, QString> names;        // language -> text as typed
    QMap<QString, QString> descriptions; // language -> text as typed
    QString priceText;                   // the list price as typed (grouped digits or empty)
    QString discountText;                // the discount as typed
    bool priceTyped = false;             // false: the list price follows the cost
    bool percent = false;                // the discount is a percentage (else an amount)
    bool discountOn = false;             // the desktop's discount switch
    bool isActive = true;
    bool showOnStorefront = false;
    bool loading = false;
    bool busy = false;
    bool uploading = false;
    QString badge; // empty: none
    QString nameLang;
    QString descLang;
    QList<ListingLine> lines;
    QStringList images;
    QList<PendingPick> pending;
    QSet<QString> composites;
    std::optional<QString> error; // the last failed load
    bool wide = false;            // the last build chose the desktop layout

    // ---- languages ----
    // The shop's "language", else its "defaultLanguage", else "ru"; one of ru, uz, en (else "ru").
    static QString mainLang();
    // The main language first, then the other two in the order ru, uz, en.
    static QStringList langOrder();

    // ---- figures ----
    double cost() const;      // the sum of the lines' price × quantity
    qint64 listPrice() const; // as typed, or the cost rounded to a whole number
    // A percentage typed with a decimal point or comma: refused, never read as its digits.
    bool percentRefused() const;
    qint64 finalPrice() const;
    std::optional<qint64> compare() const; // the list price while the final price is below it
    double margin() const { return double(finalPrice()) - cost(); }
    qint64 marginPercent() const;   // margin / final × 100, halves away from zero; 0 without a final
    qint64 discountPercent() const; // (1 − final / compare) × 100, rounded; 0 without a compare
    bool canSave() const;           // some trimmed name, and a line
    static bool cashier();          // the signed-in role is "cashier"

    // ---- input ----
    // The price field's text after typing: digits only, grouped; "" for 0. Marks the price typed.
    QString typePrice(const QString& typed);
    // The discount field's text after typing: an amount is regrouped like the price, a percentage
    // is kept as typed.
    QString typeDiscount(const QString& typed);
    void chooseMode(bool percentage); // clears the discount
    // While the price follows the cost: the price text from the cost.
    void followCost();

    // ---- recipe ----
    // Adds 1 to the line of that variant, or appends a line of 1 for the item.
    void addStem(const Item& item);
    void setQty(int line, qint64 quantity); // below 1 gives 1
    void removeLine(int line);
    QMap<QString, int> quantities() const; // variant id -> quantity, for the stem picker's marks

    // ---- the record ----
    void apply(const QJsonObject& listing);
    // The POST body; with `withActive`, "isActive" last, as the PATCH sends it.
    QJsonObject saveBody(bool withActive) const;
    // The photo count the layouts show: the picks before the first save, the photos after it.
    int photoCount() const { return int(id.isEmpty() ? pending.size() : images.size()); }

    // The desktop header's title: the main language's trimmed name, else the first of ru, uz, en,
    // else empty (the layout shows its own text then).
    QString headerName() const;
};

} // namespace kestrova
