#pragma once

// The painted cells of the bouquets tab: the desktop cards (a listing, a ready bouquet), the rows of
// the desktop tables (ready bouquets, recipes) and the phone tiles of listings. Each is prepared once
// from its row (its texts, colours and figures) and painted by the views of BouquetCells; none is
// a widget.

#include "bouquets/tab/BouquetCells.h"
#include "shell/kit/Table.h"
#include "shell/kit/Tone.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace kestrova {

// One language of a listing on its card: the code in upper case, and whether the listing has a
// name in it.
struct CardLanguage {
    QString code;
    bool filled = false;
    // Empty for a filled one, else the text naming the missing language.
    QString toolTip() const;
};

// A listing on the desktop listings tab: its picture with the badge, name, price, the three
// language chips (white with dark text when the listing has a name in the language, light grey with
// a pale code and a tooltip naming the missing language otherwise), the switch that publishes it on
// the storefront, how many can be made and how many photos it has.
//
// Box model: a white card (1-pixel border, corners 12); inside 12 pixels, [picture 140 x 200, the
// badge 8 pixels inside its corner][16][column]. Column: name (17, 800, one line), price (money 20,
// 800, scaled to fit), 8, language chips (code 12 px 700, [8][code][8] x 22, radius 6, 6 apart, 4
// between lines), 8, switch at 0.85 (51 x 34) + 4 + published label (14), free space, divider, 8,
// the can-make pill, then at the end the image icon (16), 4 and the photos (14).
class ListingCard {
public:
    explicit ListingCard(QJsonObject listing = {});

    const QJsonObject& listing() const { return _listing; }
    QString id() const;
    QString name() const { return _name; }
    QString priceText() const { return _price; }
    const QList<CardLanguage>& languages() const { return _langs; }
    QString badgeText() const { return _badge; } // empty without a badge
    bool published() const;
    QString publishedText() const;
    QString photosText() const { return _photos; }
    QString canMakeText() const { return _canMake; }
    Tone canMakeTone() const { return _canMakeTone; }
    char16_t canMakeIcon() const;

    static constexpr int height = 228;
    static constexpr qreal switchScale = 0.85;
    static QRectF pictureRect(const QRectF& card);
    QRectF badgeRect(const QRectF& card) const;
    // The switch's whole target (51 x 34), its track centred in it.
    QRectF switchRect(const QRectF& card) const;
    QList<QRectF> languageRects(const QRectF& card) const;

    void paint(QPainter& p, const QRectF& card, const BouquetCellState& state) const;
    QString toolTipAt(const QRectF& card, QPointF at) const;
    QString accessibleText() const { return _name; }

private:
    qreal _columnLeft(const QRectF& card) const;
    // The switch under the language chips laid out at `langs`.
    QRectF _switchBelow(const QRectF& card, const QList<QRectF>& langs) const;

    QJsonObject _listing;
    QString _name, _image, _price, _badge, _photos, _canMake;
    Tone _canMakeTone = Tone::danger;
    QList<CardLanguage> _langs;
};

// A ready bouquet on the desktop ready tab: its own picture (never a stem's), name, price, its
// first two components and "+n" for the others, and its stock and stem cost.
//
// Box model: a white card; inside 8 pixels, [picture, 150 high], 8, [name (18, 800) over 4 and the
// price (money 18, 700)][8][column 200 wide: two component chips (32 high, [4][thumbnail 24][8]
// [name × quantity, 14][10], 1-pixel border, corners 8) 6 apart, "+n" (12)], free space, divider,
// 8, [in stock figure][line 1 x 36][16][cost figure]; a figure is [icon 20][12][label (12) over
// the value (money 17, 800, scaled to fit)].
class ReadyCard {
public:
    explicit ReadyCard(QJsonObject bouquet = {});

    const QJsonObject& bouquet() const { return _bouquet; }
    QString name() const { return _name; }
    QString priceText() const { return _price; }
    // The bouquet's own picture address, empty without one.
    QString imageUrl() const { return _image; }
    QStringList chipTexts() const;
    QString moreText() const { return _more; } // "+n", empty with two components or fewer
    QString stockText() const { return _stock; }
    QString costText() const { return _cost; }

    static constexpr int height = 330;
    static QRectF pictureRect(const QRectF& card);

    void paint(QPainter& p, const QRectF& card, const BouquetCellState& state) const;
    QString toolTipAt(const QRectF&, QPointF) const { return {}; }
    QString accessibleText() const { return _name; }

private:
    struct Chip {
        QString text;
        QString name;
        QString imageUrl;
    };
    QJsonObject _bouquet;
    QString _name, _image, _price, _more, _stock, _cost;
    QList<Chip> _chips;
};

// A row of the desktop tables: 56 high, inset 4 from the table's edges, cells as TableRowTile
// lays them out under a TableHead of the same columns; highlighted under the pointer, a 1-pixel
// line at its bottom. The first cell is a 40-pixel thumbnail and the name (16, 600).
class BouquetTableRow {
public:
    static constexpr int height = 56;
    static QList<Col> readyCols();
    static QList<Col> recipeCols();

    // A ready bouquet: name, components ("name × quantity"), price, stem cost, stock.
    static BouquetTableRow ready(const QJsonObject& bouquet);
    // A listing as a recipe: name, recipe lines, stem cost, price, difference (green from zero up,
    // red below), can-make pill.
    static BouquetTableRow recipe(const QJsonObject& listing);

    struct Cell {
        QString text;
        TextStyle style;
        bool pill = false; // a pill of `tone` instead of a text
        Tone tone = Tone::neutral;
    };
    const QJsonObject& row() const { return _row; }
    bool isRecipe() const { return _recipe; }
    QString name() const { return _name; }
    // The cells after the name, in column order.
    const QList<Cell>& cells() const { return _cells; }
    const Cell& cell(int column) const { return _cells.at(column - 1); }

    void paint(QPainter& p, const QRectF& rect, const BouquetCellState& state) const;
    QString toolTipAt(const QRectF&, QPointF) const { return {}; }
    QString accessibleText() const { return _name; }

private:
    QJsonObject _row;
    bool _recipe = false;
    QString _name, _image;
    QList<Cell> _cells;
};

// A listing on the phone grid: the picture (the thumbnail covering the box on #F1F2F6, or a grey
// flower without one) with the out-of-stock, off and queued labels in its corners, the name (16,
// 600, up to two lines), the price (16, 700, accent) and how many can be made (14).
//
// Box model: a tile with corners 12 and a 1-pixel border; the picture fills the width above the
// texts; texts on white with [10] at the sides, 8 above, 10 below and 2 between; labels 6 pixels
// from their corners.
class ListingTile {
public:
    enum class Label { outOfStock, off, queued };
    explicit ListingTile(QJsonObject listing = {});

    const QJsonObject& listing() const { return _listing; }
    QString id() const;
    QString name() const { return _name; }
    QString priceText() const { return _price; }
    QString canMakeText() const { return _canMake; }
    QList<Label> labels() const { return _labels; }
    static QString labelText(Label label);

    static constexpr int maxWidth = 220;
    static constexpr int gap = 12;
    static constexpr double ratio = 0.7; // width to height
    static int columns(int width);
    static int heightFor(int width);
    QRectF pictureRect(const QRectF& tile) const;
    QRectF labelRect(const QRectF& tile, Label label) const;

    void paint(QPainter& p, const QRectF& tile, const BouquetCellState& state) const;
    QString toolTipAt(const QRectF&, QPointF) const { return {}; }
    QString accessibleText() const { return _name; }

private:
    QRectF _labelIn(const QRectF& picture, Label label) const;

    QJsonObject _listing;
    QString _name, _image, _price, _canMake;
    QList<Label> _labels;
};

using ListingCardsModel = BouquetCellModel<ListingCard>;
using ReadyCardsModel = BouquetCellModel<ReadyCard>;
using TableRowsModel = BouquetCellModel<BouquetTableRow>;
using ListingTilesModel = BouquetCellModel<ListingTile>;

} // namespace kestrova
