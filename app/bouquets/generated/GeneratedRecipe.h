#pragma once

// The stems and the price of one generated bouquet as its editor changes them, without a screen.
// The lines are the editor's own copies of the bouquet's "recipe"; the price either follows the
// cost of the lines (rounded to a whole number, as a price is whole) or holds an amount the user
// typed. It follows from the start when the bouquet's "priceTotal" equals the cost.

#include "core/Item.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

namespace kestrova {

class GeneratedRecipe {
public:
    explicit GeneratedRecipe(const QJsonObject& bouquet);

    const QList<QJsonObject>& lines() const { return _lines; }
    // The field's text: the grouped digits of the price.
    const QString& priceText() const { return _priceText; }
    bool priceEdited() const { return _priceEdited; }

    // The cost of the lines: unit price times quantity, summed (0 without lines).
    double sum() const;
    // The cost as a whole price.
    qint64 roundedSum() const;
    // The price a save sends: the typed amount, or the cost while the price follows it.
    qint64 effective() const;
    // The reset button: a typed price that is not the cost.
    bool showsReset() const { return _priceEdited && effective() != roundedSum(); }
    bool canSave() const { return !_lines.isEmpty(); }

    // The line buttons; a decrease at 1 or less changes nothing (the bin removes a line).
    void decrease(int line);
    void increase(int line);
    void remove(int line);
    // A picked stem: one more of a line with its variant, else a new line of 1.
    void add(const Item& item);

    // A change of the field's text: the price becomes typed and the text its grouped digits (0
    // for none). A text whose digits spell more than a price can hold keeps the text before it.
    // Returns the text the field must show.
    QString type(const QString& typed);
    // Back to following the cost.
    void resetToCost();

    // Each line's variant with its quantity cut to a whole number, for the stem picker.
    QMap<QString, int> pickerQuantities() const;
    // {"components": [{"variantId", "quantity"}], "priceTotal"}.
    QJsonObject saveBody() const;

private:
    void _changed();

    QList<QJsonObject> _lines;
    QString _priceText;
    bool _priceEdited = false;
};

} // namespace kestrova
