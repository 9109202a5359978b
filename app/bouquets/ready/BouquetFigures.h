#pragma once

// What the ready-bouquet pages and the bouquets tab share about a bouquet and its stems: the stem
// cost, the picture that stands for a ready bouquet, the chip of one component, and the rules of
// the ready-bouquet record (its status, its materials, how many more can be made) and of what the
// user types into its dialogs.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

namespace ui {
class ElidedLabel;
}

// The stem cost of a recipe or of a ready bouquet's components: the sum of each line's "price"
// times its "quantity", numbers or numeric texts, anything else 0; no list costs 0. Services count.
double bouquetCost(const QJsonValue& lines);

// The picture of a ready bouquet: its own "imageUrl", else the first component's that is a
// non-empty text, else nothing.
std::optional<QString> bouquetPhoto(const QJsonObject& bouquet);

// One component of a ready bouquet: a 24-pixel thumbnail and "name × quantity" on one line, in a
// white chip 32 high with a 1-pixel border and 8-pixel corners, as wide as its content allows.
class ComponentChip : public QWidget {
public:
    ComponentChip(const QString& name, double quantity, const QString& imageUrl = {},
                  QWidget* parent = nullptr);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    ui::ElidedLabel* _label;
};

// ---- the ready-bouquet record ----

namespace ready {

// The path of a ready bouquet ("/composites/" and its id as one path segment).
QString path(const QJsonObject& bouquet);
bool isAvailable(const QJsonObject& bouquet);
// The status's label key, "bq_" and the status.
QString statusKey(const QJsonObject& bouquet);

// The components of the record (none when absent); the materials are those that are no services.
QList<QJsonObject> components(const QJsonObject& bouquet);
QList<QJsonObject> materials(const QJsonObject& bouquet);
// A component's name, then ", " and its variant name when it has one.
QString componentTitle(const QJsonObject& component);
// A material whose stock does not reach what one bouquet takes.
bool isShort(const QJsonObject& material);

// How many more bouquets the materials' stock allows: for each, its stock divided by its quantity
// (0 or less, or missing, counting 1), rounded down; the smallest of these. Nothing without
// materials. A negative stock gives a negative count.
std::optional<qint64> canMake(const QJsonObject& bouquet);

// A typed count of copies or stems: a whole number of at least 1, or nothing ("2.5", "0",
// letters, an empty text).
std::optional<qint64> countTyped(const QString& text);
// A typed whole number of any sign; nothing for a fraction, letters or an empty text.
std::optional<qint64> wholeTyped(const QString& text);

// A typed price: the digits of the text as a whole number above 0. A text with a decimal point
// or comma is refused rather than read as its digits ("12.5" is not 125).
struct PriceTyped {
    std::optional<qint64> price; // nothing: nothing to send
    bool fraction = false;       // refused for its point or comma: the user is told
};
PriceTyped priceTyped(const QString& text);

} // namespace ready

} // namespace kestrova
