/*
 * Draws the items of the bouquet lists: a card for a listing, a card for a ready bouquet, a table
 * row for either and a compact listing tile. Each object turns its JSON record into display texts
 * when it is made, so a changed record, currency or language needs a new object. Painting then
 * lays these texts out in the rectangle it is given. The cards compute positions as if for
 * left-to-right and mirror each box only when drawing, while the table row gets its slots already
 * placed for the direction. The rect methods share their arithmetic with the painting, so the two
 * must change together.
 */
#include "bouquets/tab/BouquetCards.h"

#include "bouquets/ready/BouquetFigures.h"
#include "bouquets/tab/BouquetRows.h"
#include "core/BouquetTheme.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Style.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace bp = bouquetpaint;

namespace {

// The order here is the order of the chips. The codes stay in lower case for the name lookup and
// are put in capitals only for display.
const QStringList _cardLanguages{QStringLiteral("ru"), QStringLiteral("uz"), QStringLiteral("en")};

// `box` mirrored inside `frame` in a right-to-left layout.
QRectF _cardVisual(Qt::LayoutDirection dir, const QRectF& frame, const QRectF& box) {
    if (dir != Qt::RightToLeft) return box;
    // Keeps the distance to the opposite edge. In a frame from 0 to 400, a box from 13 to 153
    // moves to 400 - 153 = 247 and ends at 387, again 13 from its edge.
    return QRectF(frame.left() + frame.right() - box.right(), box.top(), box.width(), box.height());
}

void _cardDivider(QPainter& p, const QRectF& box) {
    p.fillRect(box, theme().colors.border);
}

// The language chips from `x`, `y` in a column `width` wide: 6 apart, 4 between lines.
QList<QRectF> _cardFlow(const QList<CardLanguage>& langs, qreal x, qreal y, qreal width) {
    QList<QRectF> out;
    // The same size and weight as `ListingCard::paint` uses for the codes, or the chips would not
    // fit their text.
    const QFontMetricsF fm(bp::textStyle(12, 700, {}).font());
    qreal at = x;
    qreal top = y;
    for (const CardLanguage& l : langs) {
        const qreal w = std::ceil(fm.horizontalAdvance(l.code)) + 16;
        // The first chip of a line stays even when it is wider than the column, so no line is left
        // empty. With a width of 100 and chips 34 wide, two fit at 0 and 40; the third would end
        // at 114 and goes 26 lower.
        if (at > x && at + w > x + width) {
            at = x;
            top += 22 + 4;
        }
        out << QRectF(at, top, w, 22);
        at += w + 6;
    }
    return out;
}

} // namespace

// ---- CardLanguage ----

QString CardLanguage::toolTip() const {
    // A language that has its name needs no hint, so the text is empty for it.
    return filled ? QString() : kestrova::tr("bq3_lang_missing").replace(QStringLiteral("{lang}"), code);
}

// ---- ListingCard ----

ListingCard::ListingCard(QJsonObject listing) : _listing(std::move(listing)) {
    _name = jsonValueText(_listing.value(QStringLiteral("name")));
    _image = jsonValueText(_listing.value(QStringLiteral("imageUrl")));
    _price = formatMoney(asNum(_listing.value(QStringLiteral("price"))), Session::instance().currency());
    const QJsonValue badge = _listing.value(QStringLiteral("badge"));
    // A badge that is missing, not a string or empty leaves `_badge` empty, and then no tag is
    // measured or drawn.
    if (badge.isString() && !badge.toString().isEmpty())
        _badge = kestrova::tr(QStringLiteral("fl_badge_") + badge.toString());
    // Each code gets a chip whether or not its name is filled in, so `_langs` and the rectangles
    // of `languageRects` match by index.
    for (const QString& code : _cardLanguages) _langs.append({code.toUpper(), listingHasName(_listing, code)});
    _photos = kestrova::tr("bq3_photos").replace(QStringLiteral("{n}"), QString::number(listingPhotoCount(_listing)));
    const double count = asNum(_listing.value(QStringLiteral("availableCount")));
    _canMake = kestrova::tr("can_make") + QStringLiteral(": ") + formatQty(count);
    // Zero already counts as danger. The tone also picks the icon in `canMakeIcon`, so colour and
    // icon cannot disagree.
    _canMakeTone = count > 0 ? Tone::success : Tone::danger;
}

QString ListingCard::id() const {
    return idText(_listing.value(QStringLiteral("id")));
}

bool ListingCard::published() const {
    // A missing or non-boolean value reads as unpublished.
    return _listing.value(QStringLiteral("showOnStorefront")).toBool(false);
}

QString ListingCard::publishedText() const {
    return kestrova::tr(published() ? "bq3_published" : "bq3_unpublished");
}

char16_t ListingCard::canMakeIcon() const {
    return _canMakeTone == Tone::success ? ui::icons::checkCircle : ui::icons::errorOutline;
}

QRectF ListingCard::pictureRect(const QRectF& card) {
    // The width of 140 is repeated in `_columnLeft`, which starts the text column 13 + 140 + 16 =
    // 169 from the card's left, and in the cap of `badgeRect`. Change them together.
    return QRectF(card.left() + 13, card.top() + 13, 140, 200);
}

qreal ListingCard::_columnLeft(const QRectF& card) const {
    return card.left() + 13 + 140 + 16;
}

QRectF ListingCard::badgeRect(const QRectF& card) const {
    if (_badge.isEmpty()) return {};
    const QRectF pic = pictureRect(card);
    const QSizeF size = bp::tagSize(_badge, 700);
    // A long badge is cut at 124, which leaves 8 free on both sides of the picture.
    return QRectF(pic.left() + 8, pic.top() + 8, std::min<qreal>(size.width(), 140 - 16), size.height());
}

QList<QRectF> ListingCard::languageRects(const QRectF& card) const {
    const qreal x = _columnLeft(card);
    const qreal width = card.right() - 13 - x;
    // Repeats the stack that `paint` draws above the chips: the margin, the title's line, the
    // price's line and a gap of 8. The colours are left out, as only the heights matter.
    const qreal y = card.top() + 13 + bp::lineBox(bp::textStyle(17, 800, {})) + bp::lineBox(moneyStyle(20)) + 8;
    return _cardFlow(_langs, x, y, width);
}

// In left-to-right coordinates, like the other rects of the card: a point tested against it must
// be in the same coordinates.
QRectF ListingCard::switchRect(const QRectF& card) const {
    return _switchBelow(card, languageRects(card));
}

// Takes the chips already laid out, so that `paint` need not measure them twice. It hangs on the
// last chip, so wrapping pushes the switch down: it starts 30 below the top of a single line of
// chips and 56 below that of two.
QRectF ListingCard::_switchBelow(const QRectF& card, const QList<QRectF>& langs) const {
    const qreal y = (langs.isEmpty() ? card.top() + 13 : langs.last().bottom()) + 8;
    return QRectF(_columnLeft(card), y, 51, 34);
}

void ListingCard::paint(QPainter& p, const QRectF& card, const BouquetCellState& state) const {
    const ThemeColors& c = theme().colors;
    const Qt::LayoutDirection dir = state.direction;
    // Wraps the mirroring, so the arithmetic below can ignore the direction. Every box must pass
    // through it once, and only when drawn.
    const auto visual = [&](const QRectF& r) { return _cardVisual(dir, card, r); };
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    bp::panel(p, card);

    const QRectF picture = pictureRect(card);
    bp::thumb(p, visual(picture), _image, _name, 8);
    if (!_badge.isEmpty()) bp::tag(p, visual(badgeRect(card)), _badge, c.accent, c.onAccent, 700);

    const qreal x = _columnLeft(card);
    // Never negative, so a card too narrow for the column gives empty text boxes rather than
    // inverted ones.
    const qreal width = std::max<qreal>(0, card.right() - 13 - x);
    qreal y = card.top() + 13;
    const TextStyle title = bp::textStyle(17, 800, c.text);
    bp::line(p, visual(QRectF(x, y, width, bp::lineBox(title))), _name, title, false, false, dir);
    y += bp::lineBox(title);
    const TextStyle price = moneyStyle(20, {c.text, 800});
    bp::line(p, visual(QRectF(x, y, width, bp::lineBox(price))), _price, price, false, true, dir);

    const QList<QRectF> chips = languageRects(card);
    const BouquetTabColors& b = bouquetTabColors();
    for (int i = 0; i < chips.size(); ++i) {
        const CardLanguage& l = _langs[i];
        const QRectF box = visual(chips[i]);
        p.setPen(QPen(c.border, 1));
        p.setBrush(l.filled ? c.surface : b.langMissingBack);
        // Moved in by half a pixel, so that the 1-wide outline falls on whole pixels and stays
        // inside the chip.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        bp::centred(p, box, l.code, bp::textStyle(12, 700, l.filled ? c.text : b.langMissingText));
    }

    const QRectF target = _switchBelow(card, chips);
    const bool on = published();
    // The pointer is compared with the unmirrored target, so it has to come in left-to-right
    // coordinates. A press elsewhere on the card does not show on the switch.
    const bool overSwitch = state.hovered && target.contains(state.pointer);
    bp::toggle(p, visual(target), on, switchScale, overSwitch, state.pressed && overSwitch, dir);
    const TextStyle label = bp::textStyle(14, 400, on ? c.text : c.textSecondary);
    const qreal labelX = target.right() + 4;
    bp::line(p, visual(QRectF(labelX, target.top(), std::max<qreal>(0, x + width - labelX), target.height())),
             publishedText(), label, false, false, dir);

    // From the bottom up: the pill's row, 8, the divider.
    const qreal bottom = card.bottom() - 13;
    // With the card's bottom at 226 the row starts at 191 and the divider is drawn at 182, however
    // far the chips above have wrapped.
    const qreal rowTop = bottom - 22;
    _cardDivider(p, visual(QRectF(x, rowTop - 8 - 1, width, 1)));
    const TextStyle photos = bp::textStyle(14, 400, c.textSecondary);
    const qreal photosW = std::ceil(bp::textWidth(_photos, photos));
    // The row is filled from its far end: the photo count takes its natural width, the icon sits 4
    // before it and the pill gets what is left.
    const qreal photosX = x + width - photosW;
    bp::line(p, visual(QRectF(photosX, rowTop, photosW, 22)), _photos, photos, false, false, dir);
    const QRectF icon(photosX - 4 - 16, rowTop + 3, 16, 16);
    ui::paintIcon(p, visual(icon), ui::icons::image, 16, c.textSecondary);
    // With the column from 169 to 487 and a count 60 wide, the icon starts at 407 and the pill may
    // take 407 - 8 - 169 = 230. When nothing is left the width is 0.
    const qreal room = std::max<qreal>(0, icon.left() - 8 - x);
    const qreal pillW = std::min(room, bp::pillWidth(_canMake, canMakeIcon()));
    bp::pill(p, visual(QRectF(x, rowTop, pillW, 22)), _canMake, _canMakeTone, canMakeIcon(), false, dir);
}

// Takes the point in left-to-right coordinates, since the chips are not mirrored here. The answer
// is empty both off the chips and on a chip whose name is filled in.
QString ListingCard::toolTipAt(const QRectF& card, QPointF at) const {
    const QList<QRectF> chips = languageRects(card);
    for (int i = 0; i < chips.size(); ++i)
        if (chips[i].contains(at)) return _langs[i].toolTip();
    return {};
}

// ---- ReadyCard ----

ReadyCard::ReadyCard(QJsonObject bouquet) : _bouquet(std::move(bouquet)) {
    const QString currency = Session::instance().currency();
    _name = jsonValueText(_bouquet.value(QStringLiteral("name")));
    // The bouquet's own picture only: a stem's photo would pass for the bouquet's.
    _image = jsonValueText(_bouquet.value(QStringLiteral("imageUrl")));
    _price = formatMoney(asNum(_bouquet.value(QStringLiteral("price"))), currency);
    const QJsonArray components = _bouquet.value(QStringLiteral("components")).toArray();
    // The card has room for two components. The others are only counted: with five, two chips are
    // shown and `_more` reads "+3".
    for (qsizetype i = 0; i < components.size() && i < 2; ++i) {
        const QJsonObject comp = components.at(i).toObject();
        const QString name = jsonValueText(comp.value(QStringLiteral("name")));
        _chips.append({name + QStringLiteral(" × ") + formatQty(asNum(comp.value(QStringLiteral("quantity")))), name,
                       jsonValueText(comp.value(QStringLiteral("imageUrl")))});
    }
    if (components.size() > 2) _more = QStringLiteral("+") + QString::number(components.size() - 2);
    _stock = formatQty(asNum(_bouquet.value(QStringLiteral("stock")))) + QLatin1Char(' ') + kestrova::tr("pcs");
    // Reckoned from the full component list, not from the two shown as chips.
    _cost = formatMoney(bouquetCost(_bouquet.value(QStringLiteral("components"))), currency);
}

QStringList ReadyCard::chipTexts() const {
    QStringList out;
    for (const Chip& chip : _chips) out << chip.text;
    return out;
}

QRectF ReadyCard::pictureRect(const QRectF& card) {
    return QRectF(card.left() + 9, card.top() + 9, std::max<qreal>(0, card.width() - 18), 150);
}

void ReadyCard::paint(QPainter& p, const QRectF& card, const BouquetCellState& state) const {
    const ThemeColors& c = theme().colors;
    const Qt::LayoutDirection dir = state.direction;
    const auto visual = [&](const QRectF& r) { return _cardVisual(dir, card, r); };
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    bp::panel(p, card);

    const QRectF picture = pictureRect(card);
    bp::thumb(p, visual(picture), _image, _name, 8);
    const qreal left = picture.left();
    const qreal inner = picture.width();
    qreal y = picture.bottom() + 8;

    // The name and the price beside the components' column.
    const qreal chipsW = 200;
    // The chips' column keeps its 200 and the texts get the rest: with 300 inside, the name and
    // the price have 92 and the chips start 100 in.
    const qreal textW = std::max<qreal>(0, inner - 8 - chipsW);
    const TextStyle title = bp::textStyle(18, 800, c.text);
    bp::line(p, visual(QRectF(left, y, textW, bp::lineBox(title))), _name, title, false, false, dir);
    const TextStyle price = moneyStyle(18);
    bp::line(p, visual(QRectF(left, y + bp::lineBox(title) + 4, textW, bp::lineBox(price))), _price, price, false,
             true, dir);

    const qreal chipsX = left + textW + 8;
    qreal chipY = y;
    const TextStyle chipText = theme().text.bodyMedium.withSize(14, 1.43);
    for (const Chip& chip : _chips) {
        // The chip from its start: 4, a thumbnail of 24, 8, the text and 10. The 46 besides the
        // text is what `textBox` takes off again, so a chip cut to 200 leaves 154 for its text.
        const qreal natural = 4 + 24 + 8 + std::ceil(bp::textWidth(chip.text, chipText)) + 10;
        const QRectF box = visual(QRectF(chipsX, chipY, std::min(chipsW, natural), 32));
        bp::roundedBox(p, box, 8, c.surface, c.border);
        // The unmirrored chip. Its contents are mirrored inside it and then shifted by as much as
        // the chip itself moved. In a card from 0 to 400, a chip at 200 and 100 wide moves to 100;
        // its thumbnail goes from 204 to 272 and, shifted by -100, to 172, ending 4 before the
        // chip's right edge.
        const QRectF logical(chipsX, chipY, std::min(chipsW, natural), 32);
        bp::thumb(p, _cardVisual(dir, logical, QRectF(logical.left() + 4, logical.top() + 4, 24, 24)).translated(
                         box.left() - logical.left(), 0),
                  chip.imageUrl, chip.name, 5);
        const QRectF textBox(logical.left() + 36, logical.top(), std::max<qreal>(0, logical.width() - 46), 32);
        bp::line(p, _cardVisual(dir, logical, textBox).translated(box.left() - logical.left(), 0), chip.text,
                 chipText, false, false, dir);
        chipY += 32 + 6;
    }
    // `chipY` already stands below the last chip, so the count of the remaining components follows
    // it.
    if (!_more.isEmpty())
        bp::line(p, visual(QRectF(chipsX, chipY, chipsW, bp::lineBox(bp::textStyle(12, 400, {})))), _more,
                 bp::textStyle(12, 400, c.textSecondary), false, false, dir);

    // From the bottom up: the figures, 8, the divider.
    const TextStyle figLabel = bp::textStyle(12, 400, c.textSecondary);
    const TextStyle figValue = moneyStyle(17, {c.text, 800});
    const qreal figH = bp::lineBox(figLabel) + bp::lineBox(figValue);
    const qreal figTop = card.bottom() - 9 - figH;
    _cardDivider(p, visual(QRectF(left, figTop - 8 - 1, inner, 1)));
    // Two equal figures with a line of 1 and a gap of 16 between them. Rounding down leaves the
    // spare to the second: with 300 inside, the first is 141 wide, the second starts at 158 and is
    // 142 wide.
    const qreal figW = std::floor((inner - 1 - 16) / 2);
    const auto figure = [&](qreal x, qreal w, char16_t icon, const QString& label, const QString& value) {
        ui::paintIcon(p, visual(QRectF(x, figTop + (figH - 20) / 2, 20, 20)), icon, 20, c.textSecondary);
        // The icon's 20 and a gap of 12. The same 32 is taken off the width, so the texts end with
        // their figure.
        const qreal tx = x + 32;
        const qreal tw = std::max<qreal>(0, w - 32);
        bp::line(p, visual(QRectF(tx, figTop, tw, bp::lineBox(figLabel))), label, figLabel, false, false, dir);
        bp::line(p, visual(QRectF(tx, figTop + bp::lineBox(figLabel), tw, bp::lineBox(figValue))), value, figValue,
                 false, true, dir);
    };
    figure(left, figW, ui::icons::inventory, kestrova::tr("bq3_in_stock"), _stock);
    p.fillRect(visual(QRectF(left + figW, figTop + (figH - 36) / 2, 1, 36)), c.border);
    const qreal second = left + figW + 1 + 16;
    figure(second, left + inner - second, ui::icons::payments, kestrova::tr("cost_price"), _cost);
}

// ---- BouquetTableRow ----

QList<Col> BouquetTableRow::readyCols() {
    // The first column is the name, which `paint` draws itself. The other four must keep the order
    // in which `ready` fills `_cells`, because cells and slots are matched by index.
    return {{kestrova::tr("bq3_bouquet_col"), 4, false},
            {kestrova::tr("recipe"), 5, false},
            {kestrova::tr("price"), 2, true},
            {kestrova::tr("cost_price"), 2, true},
            {kestrova::tr("bq3_in_stock"), 2, true}};
}

QList<Col> BouquetTableRow::recipeCols() {
    // Here the cost comes before the price, the other way round from `readyCols`, and `recipe`
    // fills its cells in this order.
    return {{kestrova::tr("bq3_bouquet_col"), 4, false}, {kestrova::tr("recipe"), 5, false},
            {kestrova::tr("cost_price"), 2, true},       {kestrova::tr("price"), 2, true},
            {kestrova::tr("bq3_difference"), 2, true},   {kestrova::tr("can_make"), 2, true}};
}

namespace {

TextStyle _rowGrey() {
    return theme().text.bodyMedium.withSize(14, 1.43).withColor(theme().colors.textSecondary);
}

TextStyle _rowMoney(int weight, const QColor& color = {}) {
    // A default-made QColor is not valid, so leaving the colour out gives the theme's text colour.
    return moneyStyle(14, {color.isValid() ? color : theme().colors.text, weight});
}

} // namespace

BouquetTableRow BouquetTableRow::ready(const QJsonObject& bouquet) {
    const QString currency = Session::instance().currency();
    BouquetTableRow r;
    r._row = bouquet;
    r._name = jsonValueText(bouquet.value(QStringLiteral("name")));
    r._image = bouquetPhoto(bouquet).value_or(QString());
    QStringList parts;
    // The method has the same name as the namespace, but before `::` only namespaces and types are
    // looked up, so this still finds `ready::components`. All components are listed here, unlike
    // on the card.
    for (const QJsonObject& c : ready::components(bouquet))
        parts << jsonValueText(c.value(QStringLiteral("name"))) + QStringLiteral(" × ") +
                     formatQty(asNum(c.value(QStringLiteral("quantity"))));
    r._cells = {{parts.join(QStringLiteral(", ")), _rowGrey()},
                {formatMoney(asNum(bouquet.value(QStringLiteral("price"))), currency), _rowMoney(700)},
                {formatMoney(bouquetCost(bouquet.value(QStringLiteral("components"))), currency),
                 _rowMoney(500, theme().colors.textSecondary)},
                {formatQty(asNum(bouquet.value(QStringLiteral("stock")))) + QLatin1Char(' ') + kestrova::tr("pcs"),
                 _rowMoney(700)}};
    return r;
}

BouquetTableRow BouquetTableRow::recipe(const QJsonObject& listing) {
    const QString currency = Session::instance().currency();
    BouquetTableRow r;
    r._row = listing;
    // Makes `paint` take `recipeCols`. Without it the five cells would be set against the four
    // value columns of a ready bouquet.
    r._recipe = true;
    r._name = jsonValueText(listing.value(QStringLiteral("name")));
    r._image = jsonValueText(listing.value(QStringLiteral("imageUrl")));
    const QJsonValue recipe = listing.value(QStringLiteral("recipe"));
    QStringList lines;
    for (const QJsonObject& line : objectsOf(recipe))
        lines << jsonValueText(line.value(QStringLiteral("productName"))) + QStringLiteral(" × ") +
                     formatQty(asNum(line.value(QStringLiteral("quantity"))));
    const double cost = bouquetCost(recipe);
    const double price = asNum(listing.value(QStringLiteral("price")));
    // Negative when the stems cost more than the price: 1000 against 1200 gives -200 in the
    // `differenceDown` colour. Zero takes the `differenceUp` colour.
    const double diff = price - cost;
    const double count = asNum(listing.value(QStringLiteral("availableCount")));
    // The one cell drawn as a pill. It is coloured by its tone, so its text style stays empty.
    Cell canMake{formatQty(count) + QLatin1Char(' ') + kestrova::tr("pcs"), {}, true,
                 count > 0 ? Tone::success : Tone::danger};
    r._cells = {{lines.join(QStringLiteral(", ")), _rowGrey()},
                {formatMoney(cost, currency), _rowMoney(500, theme().colors.textSecondary)},
                {formatMoney(price, currency), _rowMoney(700)},
                {formatMoney(diff, currency),
                 _rowMoney(700, diff >= 0 ? bouquetTabColors().differenceUp : bouquetTabColors().differenceDown)},
                canMake};
    return r;
}

void BouquetTableRow::paint(QPainter& p, const QRectF& rect, const BouquetCellState& state) const {
    const ThemeColors& c = theme().colors;
    const Qt::LayoutDirection dir = state.direction;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF band = rect.adjusted(TableRowTile::inset, 0, -TableRowTile::inset, 0);
    if (state.hovered || state.pressed) {
        ui::ControlState s;
        s.hovered = state.hovered;
        s.pressed = state.pressed;
        ui::Style::paintStateLayer(p, ui::roundedPath(band, ui::Radii::all(TableRowTile::radius), dir), s, c.text);
    }
    // Drawn after the hover layer, so the line between rows stays visible on a hovered row.
    p.fillRect(QRectF(band.left(), rect.bottom() - 1, band.width(), 1), kitColors().rowLine);

    const QRect inner = rect.toRect().adjusted(TableRowTile::inset + TableRowTile::paddingX, TableRowTile::paddingY,
                                               -(TableRowTile::inset + TableRowTile::paddingX),
                                               -TableRowTile::paddingY);
    const QList<Col> cols = _recipe ? recipeCols() : readyCols();
    // The slots take the direction into account themselves, so the cells below are drawn in them
    // unmirrored. Only the thumbnail and the name, which share the first slot, are mirrored within
    // it.
    const QList<QRect> boxes = tableSlots(cols, inner, dir);
    if (boxes.isEmpty()) return;
    // The name: the thumbnail and the name beside it.
    const QRectF first(boxes[0]);
    const QRectF logical(first.left(), first.center().y() - 20, first.width(), 40);
    const QRectF thumbBox = _cardVisual(dir, first, QRectF(first.left(), logical.top(), 40, 40));
    bp::thumb(p, thumbBox, _image, _name, 8);
    TextStyle name = theme().text.bodyMedium;
    name.weight = 600;
    name.color = c.text;
    // The text starts after the thumbnail's 40 and a gap of 12.
    bp::line(p, _cardVisual(dir, first, QRectF(first.left() + 52, first.top(), std::max<qreal>(0, first.width() - 52),
                                               first.height())),
             _name, name, false, false, dir);
    // Slot 0 belongs to the name, so cell `i` goes into slot `i + 1`. The second condition drops
    // cells that have no slot.
    for (int i = 0; i < _cells.size() && i + 1 < boxes.size(); ++i) {
        const Cell& cell = _cells[i];
        const QRectF slot(boxes[i + 1]);
        const bool end = cols[i + 1].alignEnd;
        if (cell.pill)
            bp::pill(p, slot, cell.text, cell.tone, 0, end, dir);
        else
            bp::line(p, slot, cell.text, cell.style, end, end, dir);
    }
}

// ---- ListingTile ----

ListingTile::ListingTile(QJsonObject listing) : _listing(std::move(listing)) {
    _name = jsonValueText(_listing.value(QStringLiteral("name")));
    _image = jsonValueText(_listing.value(QStringLiteral("imageUrl")));
    _price = formatMoney(asNum(_listing.value(QStringLiteral("price"))), Session::instance().currency());
    const double count = asNum(_listing.value(QStringLiteral("availableCount")));
    _canMake = kestrova::tr("can_make") + QStringLiteral(": ") + formatQty(count);
    if (count <= 0) _labels << Label::outOfStock;
    const QJsonValue active = _listing.value(QStringLiteral("isActive"));
    // Only an explicit false marks the tile as off: a record without `isActive` gets no label. The
    // labels do not exclude each other, so one tile may carry all three.
    if (active.isBool() && !active.toBool()) _labels << Label::off;
    if (_listing.value(QStringLiteral("_queued")).toBool()) _labels << Label::queued;
}

QString ListingTile::id() const {
    return idText(_listing.value(QStringLiteral("id")));
}

QString ListingTile::labelText(Label label) {
    // There is no default branch, so compilers that check switches over enums can point out a
    // label added without a text.
    switch (label) {
    case Label::outOfStock: return kestrova::tr("fl_out_of_stock");
    case Label::off: return kestrova::tr("fl_listing_off");
    case Label::queued: return kestrova::tr("fl_queued");
    }
    return {};
}

int ListingTile::columns(int width) {
    // As many columns as keep every tile at most 220 wide.
    return std::max(1, int(std::ceil(double(width + gap) / double(maxWidth + gap))));
}

int ListingTile::heightFor(int width) {
    return int(std::lround(width / ratio));
}

namespace {

// The name's lines in a tile `width` wide (up to two, between its 10-pixel sides).
QStringList _tileNameLines(const QString& name, qreal width) {
    return bp::wrapped(name, bp::textStyle(16, 600, {}, 1.35), std::max<qreal>(0, width - 20), 2);
}

qreal _tileNameHeight(qsizetype lines) {
    // An empty name still reserves one line, so the price does not move up into its place. The
    // product is rounded up as a whole, not line by line.
    return std::ceil(bp::textStyle(16, 600, {}, 1.35).lineHeight * std::max<qsizetype>(1, lines));
}

// The picture above the texts of a name of `nameLines` lines.
QRectF _tilePicture(const QRectF& tile, qsizetype nameLines) {
    // The heights below the picture from top to bottom: a gap, the name, the price, the line of
    // what can be made and the bottom margin. `ListingTile::paint` walks down the same steps, so a
    // change to one belongs in both. The picture gets the rest, which makes it shorter under a
    // two-line name.
    const qreal texts = 8 + _tileNameHeight(nameLines) + 2 + bp::lineBox(bp::textStyle(16, 700, {}, 1.35)) + 2 +
                        bp::lineBox(bp::textStyle(14, 400, {}, 1.35)) + 10;
    return QRectF(tile.left(), tile.top(), tile.width(), std::max<qreal>(0, tile.height() - texts));
}

} // namespace

QRectF ListingTile::pictureRect(const QRectF& tile) const {
    return _tilePicture(tile, _tileNameLines(_name, tile.width()).size());
}

QRectF ListingTile::labelRect(const QRectF& tile, Label label) const {
    return _labelIn(pictureRect(tile), label);
}

// Each label has a corner of its own, 6 from the edges: out of stock at the top left, off at the
// top right, queued at the bottom left. In a picture from 0 to 200, an off label 50 wide starts at
// 144. A label the tile does not carry gives an empty rectangle.
QRectF ListingTile::_labelIn(const QRectF& picture, Label label) const {
    if (!_labels.contains(label)) return {};
    const QSizeF hint = bp::tagSize(labelText(label));
    const qreal w = std::min(hint.width(), picture.width() - 12);
    const bool right = label == Label::off;
    const bool bottom = label == Label::queued;
    return QRectF(right ? picture.right() - w - 6 : picture.left() + 6,
                  bottom ? picture.bottom() - hint.height() - 6 : picture.top() + 6, w, hint.height());
}

void ListingTile::paint(QPainter& p, const QRectF& tile, const BouquetCellState& state) const {
    const ThemeColors& c = theme().colors;
    const BouquetColors& colors = bouquetColors();
    const BouquetTabColors& b = bouquetTabColors();
    const Qt::LayoutDirection dir = state.direction;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = ui::roundedPath(tile, ui::Radii::all(12), dir);
    p.save();
    // Cuts the background and the picture to the rounded corners. The clip lasts until `restore`,
    // which has to come before the outline is drawn.
    p.setClipPath(shape, Qt::IntersectClip);
    p.fillRect(tile, c.surface);
    // The name is broken into its lines once: they set the picture's height too.
    const QStringList lines = _tileNameLines(_name, tile.width());
    const QRectF picture = _tilePicture(tile, lines.size());
    p.fillRect(picture, colors.thumbBack);
    // Only a failed picture gets the flower icon. In any other state, what `bp::picture` has drawn
    // is left on the plain background.
    if (bp::picture(p, picture, _image) == ThumbImages::State::Failed)
        ui::paintIcon(p, picture, ui::icons::localFlorist, 36, colors.thumbIcon);
    for (Label label : _labels) {
        // Only the labels need mirroring: the picture spans the whole tile, and the text boxes
        // below keep 10 free on both sides, so mirroring would not move them.
        const QRectF box = _cardVisual(dir, tile, _labelIn(picture, label));
        switch (label) {
        case Label::outOfStock: bp::tag(p, box, labelText(label), b.outOfStockBack, b.outOfStockText); break;
        case Label::off: bp::tag(p, box, labelText(label), b.offBack, b.offText); break;
        case Label::queued: bp::tag(p, box, labelText(label), b.queuedBack, b.queuedText); break;
        }
    }

    const qreal x = tile.left() + 10;
    const qreal w = std::max<qreal>(0, tile.width() - 20);
    qreal y = picture.bottom() + 8;
    const TextStyle name = bp::textStyle(16, 600, c.text, 1.35);
    for (const QString& l : lines) {
        bp::line(p, QRectF(x, y, w, name.lineHeight), l, name, false, false, dir);
        y += name.lineHeight;
    }
    // Reckoned anew from the picture instead of carried on from the loop, so that the price stands
    // where `_tilePicture` left room for it, also after rounding or with an empty name.
    y = picture.bottom() + 8 + _tileNameHeight(lines.size()) + 2;
    const TextStyle price = bp::textStyle(16, 700, c.accent, 1.35);
    bp::line(p, QRectF(x, y, w, bp::lineBox(price)), _price, price, false, false, dir);
    y += bp::lineBox(price) + 2;
    const TextStyle can = bp::textStyle(14, 400, c.textSecondary, 1.35);
    bp::line(p, QRectF(x, y, w, bp::lineBox(can)), _canMake, can, false, false, dir);
    p.restore();
    p.setPen(QPen(c.border, 1));
    p.setBrush(Qt::NoBrush);
    // The outline runs half a pixel inside the tile, and the radius shrinks by the same half, from
    // 12 to 11.5, so that it follows the clipped corners.
    p.drawPath(ui::roundedPath(tile.adjusted(0.5, 0.5, -0.5, -0.5), ui::Radii::all(11.5), dir));
}

} // namespace kestrova
