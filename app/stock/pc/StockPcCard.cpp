// The desktop stock view's parts: the table's columns and rows, the toolbar counters, the movement
// menus and the side card with its recent movements.
#include "stock/pc/StockPc.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/ImageUrl.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Tone.h"
#include "stock/StockHelpers.h"
#include "stock/StockRecord.h"
#include "trade/TillData.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace kestrova {

namespace {

// Two name lines of 18 pixels make 36, the same as the thumbnail's side, so this height has to
// hold 36 pixels plus the tile's vertical padding.
constexpr int _stockPcRowHeight = 56;

// Out of stock is tested before low, so a row that passes both tests takes the danger colour. A
// row that passes neither keeps the normal text colour.
QColor _freeColor(const QJsonObject& row) {
    if (stockIsOut(row)) return toneColors(Tone::danger).foreground;
    if (stockIsLow(row)) return toneColors(Tone::warning).foreground;
    return theme().colors.text;
}

// The figure does not come from the stock row itself: it is looked up in the till data by variant
// id, and a variant with no entry there counts as 0.
double _inBouquets(const QJsonObject& row) {
    return TillData::instance().byVariant().value(idText(row.value(QStringLiteral("variantId"))), 0);
}

// A missing variant or product reads as an empty JSON object, and a missing or null address as an
// empty string, so no level needs its own check. Callers get an empty string when there is no
// picture.
QString _stockImage(const QJsonObject& row) {
    return row.value(QStringLiteral("variant"))
        .toObject()
        .value(QStringLiteral("product"))
        .toObject()
        .value(QStringLiteral("imageUrl"))
        .toVariant()
        .toString();
}

// Draws one table cell on a single line, centred vertically and cut with an ellipsis at the width
// of the box. The figures pass atEnd as true, the unit passes false. Font and pen stay changed on
// the painter afterwards, so each caller sets its own before it draws anything else.
void _stockCellText(QPainter* p, const QRectF& box, const QString& text, const TextStyle& style, bool atEnd) {
    p->setFont(style.font());
    p->setPen(style.color);
    const QFontMetricsF fm(p->font());
    p->drawText(box, (atEnd ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                cutLine(fm.elidedText(text, Qt::ElideRight, box.width()), text));
}

// A variant's name on up to two lines, the second cut with an ellipsis, so that the size or
// colour at the end of a long name still shows.
void _stockName(QPainter* p, const QRectF& box, const QString& text, const TextStyle& style,
                Qt::LayoutDirection dir) {
    const QFont font = style.font();
    const QFontMetricsF fm(font);
    // The layout is used just to find where the first line breaks; the drawing is done below from
    // the collected strings. Wrapping falls back to a break inside a word when a single word is
    // wider than the box.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(dir);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        // On the second pass the whole remainder of the name is taken, not just what the layout
        // would put on that line, and is elided to the width. A name that would need three lines
        // thus shows its first line in full and the rest cut on the second; a remainder that fits
        // is left as it is.
        if (lines.size() == 1) {
            const QString rest = text.mid(line.textStart());
            lines.append(cutLine(fm.elidedText(rest, Qt::ElideRight, box.width()), rest));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    const qreal lh = style.lineHeight;
    // Centres the block of lines in the box: with a line height of 18, two lines start 18 pixels
    // above the middle and a single one starts 9 above it.
    qreal y = box.center().y() - lh * lines.size() / 2;
    p->save();
    // AlignLeading follows the painter's direction, so the direction has to be set for the lines
    // to start on the right in a right-to-left layout. The save and restore around it keep that
    // change from the cells drawn next.
    p->setLayoutDirection(dir);
    p->setFont(font);
    p->setPen(style.color);
    for (const QString& line : lines) {
        p->drawText(QRectF(box.left(), y, box.width(), lh), Qt::AlignLeading | Qt::AlignVCenter, line);
        y += lh;
    }
    p->restore();
}

} // namespace

// The order here is a contract with StockPcDelegate::paint, which picks its cells by position: 0
// product, 1 unit, 2 on hand, 3 reserve, then the bouquets if there are any, and available last. A
// column added or moved here needs the same change there.
QList<Col> stockPcCols(bool flowers) {
    // The figures keep at least their heading's width; the name takes what is left.
    const TextStyle head{12, 16, 600, {}, {}};
    const auto figure = [&head](const QString& label) {
        return Col{label, 1, true, false, tableTextWidth(label, &head)};
    };
    QList<Col> cols{{kestrova::tr("sk_product"), 6, false},
                    {kestrova::tr("sk_unit_short"), 1, false, false,
                     tableTextWidth(kestrova::tr("sk_unit_short"), &head)},
                    figure(kestrova::tr("on_hand")),
                    figure(kestrova::tr("reserve"))};
    if (flowers) cols.append(figure(kestrova::tr("sk_in_bouquets")));
    cols.append(figure(kestrova::tr("sk_available")));
    return cols;
}

// The delegate's parent is expected to be the item view. With any other parent the width falls
// back to that of the option's rectangle.
QSize StockPcDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    // As wide as the table shows, so that the cells stand under their heads.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    return QSize(view ? view->viewport()->width() : o.rect.width(), _stockPcRowHeight);
}

// Draws a whole row by hand from the JSON object under Qt::UserRole. The columns are worked out
// anew for each row from the session's shop type, so nothing is cached that could go stale when
// the type or the language changes.
void StockPcDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const QJsonObject row = i.data(Qt::UserRole).value<QJsonObject>();
    const bool flowers = Session::instance().isFlowerShop();
    const QList<Col> cols = stockPcCols(flowers);
    const auto& c = theme().colors;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(o.rect).adjusted(TableRowTile::inset, 0, -TableRowTile::inset, 0);
    // The selected id is read through a pointer to a string owned elsewhere, so a new selection
    // shows at the next repaint without telling the delegate. That string has to outlive the
    // delegate; a null pointer means that no row is selected.
    const bool selected = _selectedId && idText(row.value(QStringLiteral("id"))) == *_selectedId;
    if (selected) {
        p->setPen(kitColors().selectedOutline);
        p->setBrush(c.selectedBackground);
        // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp
        // under antialiasing and inside the tile.
        p->drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), TableRowTile::radius, TableRowTile::radius);
    } else {
        p->setPen(kitColors().rowLine);
        p->drawLine(QPointF(tile.left(), tile.bottom() + 0.5), QPointF(tile.right(), tile.bottom() + 0.5));
    }
    const QRect inner =
        o.rect.adjusted(TableRowTile::inset + TableRowTile::paddingX, TableRowTile::paddingY,
                        -TableRowTile::inset - TableRowTile::paddingX, -TableRowTile::paddingY);
    const QList<QRect> cells = tableSlots(cols, inner, o.direction);
    const QJsonObject variant = row.value(QStringLiteral("variant")).toObject();
    // Product: the thumbnail, 12 pixels, the name in semi-bold.
    const QRectF thumb(QStyle::visualRect(o.direction, cells[0],
                                          QRect(cells[0].left(), cells[0].center().y() - 18, 36, 36)));
    const QString name = _name(variant);
    // The rounded clip must end with the thumbnail, or the name and the figures after it would be
    // cut away; the inner save and restore see to that.
    p->save();
    p->setClipPath(ui::roundedPath(thumb, ui::Radii::all(8)));
    QImage image;
    const QString address = imageUrlOf(_stockImage(row), true);
    // The picture is drawn when it is already loaded and not null. In every other case, such as no
    // address or a request that has not loaded, the row shows a coloured square with a letter
    // taken from the name.
    if (!address.isEmpty() &&
        ThumbImages::instance().request(address, &image) == ThumbImages::State::Loaded && !image.isNull()) {
        p->drawImage(thumb, image);
    } else {
        const ToneColors tc = thumbColors(name);
        p->fillRect(thumb, tc.background);
        p->setFont(TextStyle{15, 15, 700, {}, {}}.font());
        p->setPen(tc.foreground);
        p->drawText(thumb, Qt::AlignCenter, thumbLetter(name));
    }
    p->restore();
    // The name starts 48 pixels into the cell, which is the 36 of the thumbnail and a gap of 12.
    // The line height is set to 18 so that two lines are as tall as the thumbnail.
    TextStyle nameStyle = theme().text.bodyMedium.withWeight(600).withColor(c.text);
    nameStyle.lineHeight = 18;
    _stockName(p, QStyle::visualRect(o.direction, cells[0], cells[0].adjusted(48, 0, 0, 0)), name, nameStyle,
               o.direction);
    _stockCellText(p, cells[1], kestrova::tr("sk_pcs"), theme().text.bodyMedium.withColor(c.textSecondary),
                   false);
    const TextStyle figure = moneyStyle(14, {c.text, 500});
    _stockCellText(p, cells[2], formatQty(stockQuantity(row)), figure, true);
    _stockCellText(p, cells[3], formatQty(stockReserved(row)), figure, true);
    // Available is the last column, so its index depends on the bouquets: 5 when they are shown,
    // as next++ moves past 4, and 4 when they are not.
    int next = 4;
    if (flowers) _stockCellText(p, cells[next++], formatQty(_inBouquets(row)), figure, true);
    _stockCellText(p, cells[next], formatQty(stockFree(row)), moneyStyle(16, {_freeColor(row), 800}), true);
    p->restore();
}

// The tone is held as a plain int and cast back to Tone when painting, so the caller has to pass a
// value of that enum.
StockCounter::StockCounter(const QString& label, int count, int tone, QWidget* parent)
    : QWidget(parent), _label(label), _count(count), _tone(tone) {
    setFixedHeight(40);
}

// The width depends on the digits, so a step from 9 to 10 needs updateGeometry for the layout to
// ask for the new size; update alone would repaint at the old width.
void StockCounter::setCount(int count) {
    _count = count;
    updateGeometry();
    update();
}

// The paddings have to agree with paintEvent, which places the text with the same 12 and 8. A
// label 30 wide and a figure 18 wide give 12 + 30 + 8 + 18 + 14 = 82.
QSize StockCounter::sizeHint() const {
    const QFontMetricsF label(theme().text.bodyMedium.font());
    const QFontMetricsF figure(moneyStyle(16, {{}, 800}).font());
    return QSize(int(12 + label.horizontalAdvance(_label) + 8 +
                     figure.horizontalAdvance(QString::number(_count)) + 14),
                 40);
}

void StockCounter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A neutral counter gets a surface fill with a visible border. With other tones the border
    // takes the colour of the fill, so the outline does not show but the shape keeps its size.
    const bool neutral = Tone(_tone) == Tone::neutral;
    const ToneColors tc = toneColors(Tone(_tone));
    const auto& c = theme().colors;
    p.setPen(neutral ? c.border : tc.background);
    p.setBrush(neutral ? c.surface : tc.background);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const TextStyle label = theme().text.bodyMedium.withColor(neutral ? c.textSecondary : tc.foreground);
    p.setFont(label.font());
    p.setPen(label.color);
    const qreal lw = QFontMetricsF(p.font()).horizontalAdvance(_label);
    // One pixel is added to the measured width as slack against rounding, so that the last letter
    // is not clipped.
    p.drawText(QRectF(12, 0, lw + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, _label);
    const TextStyle figure = moneyStyle(16, {neutral ? c.text : tc.foreground, 800});
    p.setFont(figure.font());
    p.setPen(figure.color);
    // The figure gets all the width right of the label and the gap: at a total width of 82 and a
    // label of 30 it starts at 50 and has 32 pixels, 18 for the digits and 14 as the end padding.
    p.drawText(QRectF(12 + lw + 8, 0, width() - lw - 20, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(_count));
}

// Builds a button whose click opens the choice of movements and passes the chosen value to
// moveChoice. The entries are put together at each click, so the list follows the locations known
// at that moment.
QWidget* StockPc::_moveMenu(bool filled) {
    ui::Button* button =
        filled ? static_cast<ui::Button*>(new ui::FilledButton(kestrova::tr("sk_create_move")))
               : static_cast<ui::Button*>(new ui::OutlinedButton(kestrova::tr("sk_create_move")));
    button->setGlyph(ui::icons::expandMore);
    // The button takes the direction opposite to the view's, which swaps the sides of glyph and
    // label. The direction is read once, when the button is built.
    button->setLayoutDirection(layoutDirection() == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight);
    button->setFixedHeight(40);
    // The button can be deleted before the coroutine uses it, for example when the card is
    // rebuilt, so it is held weakly and tested before the menu is placed.
    const QPointer<ui::Button> anchor = button;
    connect(button, &QPushButton::clicked, this, [this, anchor] {
        // The lambda captures nothing and takes its values as parameters, because parameters are
        // copied into the coroutine's frame. Captures would live in the temporary lambda and be
        // gone once the coroutine resumes after the menu.
        spawn(
            [](StockPc* self, QPointer<ui::Button> at) -> QCoro::Task<> {
                if (!at) co_return;
                ui::Guard guard(self);
                QList<ui::MenuEntry> entries;
                const QList<std::pair<QString, QString>> choices{
                    {QStringLiteral("in"), kestrova::tr("sk_mv_in")},
                    {QStringLiteral("out"), kestrova::tr("sk_mv_out")},
                    {QStringLiteral("set"), kestrova::tr("sk_mv_set")}};
                for (const auto& [value, text] : choices) {
                    ui::MenuEntry e;
                    e.value = value;
                    e.text = text;
                    entries.append(e);
                }
                // A transfer needs a second location, so with one or none the entry is left out.
                if (Store::instance().locations().size() > 1) {
                    ui::MenuEntry e;
                    e.value = QStringLiteral("transfer");
                    e.text = kestrova::tr("sk_mv_transfer");
                    entries.append(e);
                }
                const int width = 220;
                auto menu = ui::showMenu(self, ui::menuPositionBelow(at, width), width, std::move(entries));
                const QVariant chosen = co_await std::move(menu);
                // The view may have been destroyed while the menu was open, so the guard is tested
                // before self is touched. An invalid value means that nothing was chosen.
                if (!guard || !chosen.isValid()) co_return;
                self->moveChoice(chosen.toString());
            }(this, anchor),
            QStringLiteral("move menu"));
    });
    return button;
}

// Builds one line of the recent movements: an icon in the tone of the direction, the kind of
// movement over its date and source, and the signed amount at the end.
QWidget* StockPc::_moveLine(const QJsonObject& m) {
    const bool in = movementIsIn(m);
    const ToneColors tone = toneColors(in ? Tone::success : Tone::danger);
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("stockMove"));
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 8, 0, 8);
    h->setSpacing(12);
    // An icon button serves as a plain picture here: without focus and transparent to the mouse,
    // it can be neither tabbed to nor clicked.
    auto* icon = new ui::IconButton(in ? ui::icons::download : ui::icons::upload);
    icon->setColor(tone.foreground);
    icon->setBackground(tone.background);
    icon->setButtonSize(30);
    icon->setIconSize(16);
    icon->setPadded(false);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ui::Label(movementLabel(m.value(QStringLiteral("type")).toString()),
                                   theme().text.bodyMedium.withWeight(700)));
    QStringList parts;
    // Each part is optional: a date that cannot be parsed is left out, and the location's name
    // stands in when there is no reference name. The separator is set just between the parts that
    // are there.
    if (const std::optional<QDateTime> at = parseDate(m.value(QStringLiteral("createdAt"))))
        parts << humanDate(at->toLocalTime(), true);
    if (m.value(QStringLiteral("referenceName")).isString())
        parts << m.value(QStringLiteral("referenceName")).toString();
    else if (m.value(QStringLiteral("location")).isObject())
        parts << m.value(QStringLiteral("location"))
                     .toObject()
                     .value(QStringLiteral("name"))
                     .toVariant()
                     .toString();
    auto* sub = new ui::ElidedLabel(parts.join(QStringLiteral(" · ")),
                                    theme().text.bodySmall.withColor(theme().colors.textSecondary));
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    // The sign comes from the direction and the number from the absolute value, so a stored
    // quantity of -3 on an outgoing movement shows one minus sign and not two.
    auto* amount = new ui::Label(
        withSign(in ? u'+' : QChar(0x2212), pcsText(std::abs(asNum(m.value(QStringLiteral("quantity")))))),
        moneyStyle(14));
    amount->setObjectName(QStringLiteral("stockMoveAmount"));
    h->addWidget(amount, 0, Qt::AlignVCenter);
    return line;
}

// Builds the card as a snapshot of the row and of the movements held at this moment. Nothing in it
// updates itself, so a change of the figures, the movements or their error shows after the card is
// built again. The parts are collected from top to bottom and handed to SideCard together.
QWidget* StockPc::_buildCard(const QJsonObject& row) {
    QList<QWidget*> children;
    const bool flowers = Session::instance().isFlowerShop();

    auto* head = new QWidget;
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    auto* title = new ui::Label(_name(row.value(QStringLiteral("variant")).toObject()),
                                TextStyle{22, 28, 800, theme().colors.text, {}});
    title->setObjectName(QStringLiteral("stockCardTitle"));
    title->setWordWrap(true);
    hh->addWidget(title, 1);
    auto* more = new ui::IconButton(ui::icons::moreVert);
    more->setObjectName(QStringLiteral("stockCardMore"));
    // The row is copied into the handler, so this menu adjusts the row that the card was built
    // for, even if the selection has moved on in the meantime.
    connect(more, &QAbstractButton::clicked, this, [this, more, row] {
        spawn(
            [](StockPc* self, QPointer<ui::IconButton> at, QJsonObject r) -> QCoro::Task<> {
                if (!at) co_return;
                ui::Guard guard(self);
                ui::MenuEntry e;
                e.value = QStringLiteral("set");
                e.text = kestrova::tr("sk_mv_set");
                auto menu = ui::showMenu(self, ui::menuPositionBelow(at, 200), 200, {e});
                const QVariant chosen = co_await std::move(menu);
                if (!guard || !chosen.isValid()) co_return;
                // The adjustment is spawned as a task of its own, so the menu's coroutine ends
                // here without waiting for it.
                spawn(self->adjust(r, AdjustMode::set), QStringLiteral("adjust"));
            }(this, QPointer<ui::IconButton>(more), row),
            QStringLiteral("card menu"));
    });
    hh->addWidget(more, 0, Qt::AlignTop);
    children << head;

    auto* facts = new QWidget;
    auto* fh = new QHBoxLayout(facts);
    fh->setContentsMargins(0, 12, 0, 0);
    fh->setSpacing(16);
    auto* thumb =
        new ProductThumb(_stockImage(row), _name(row.value(QStringLiteral("variant")).toObject()), 12);
    thumb->setFixedSize(120, 120);
    fh->addWidget(thumb, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    col->addWidget(new FactRow(kestrova::tr("sk_unit_short"), kestrova::tr("sk_pcs")));
    col->addWidget(new FactRow(kestrova::tr("on_hand"), formatQty(stockQuantity(row))));
    col->addWidget(new FactRow(kestrova::tr("reserve"), formatQty(stockReserved(row))));
    if (flowers) col->addWidget(new FactRow(kestrova::tr("sk_in_bouquets"), formatQty(_inBouquets(row))));
    // The row's colour is passed just when the stock is out or low; otherwise an invalid QColor
    // leaves the choice to FactRow.
    auto* free = new FactRow(kestrova::tr("sk_available"), formatQty(stockFree(row)), true,
                             stockIsOut(row) || stockIsLow(row) ? _freeColor(row) : QColor());
    free->setObjectName(QStringLiteral("stockCardFree"));
    col->addWidget(free);
    // A change of this row waits in the offline queue: the figures above are the service's own
    // until it is sent.
    if (row.value(QStringLiteral("_queued")).toBool()) {
        auto* queued =
            new ui::Label(kestrova::tr("queued"), theme().text.labelLarge.withColor(theme().colors.pending));
        queued->setObjectName(QStringLiteral("stockCardQueued"));
        col->addWidget(queued);
    }
    col->addStretch(1);
    fh->addLayout(col, 1);
    children << facts;

    auto* menuRow = new QWidget;
    auto* mh = new QVBoxLayout(menuRow);
    mh->setContentsMargins(0, 16, 0, 0);
    // This menu ends in moveChoice, which gets the choice but not the row, unlike the menu in the
    // card's head, which carries its own copy.
    QWidget* cardMenu = _moveMenu(false);
    cardMenu->setObjectName(QStringLiteral("stockCardMoveMenu"));
    mh->addWidget(cardMenu);
    children << menuRow;

    auto* movesTitle = new CardTitle(kestrova::tr("sk_recent_moves"));
    children << movesTitle;
    const QString key = idText(row.value(QStringLiteral("id")));
    // The tests tell four states apart, and their order matters. Movements already held win over
    // an error, so a failed read does not hide them. With neither held the read counts as still
    // running and a spinner shows, while an entry with an empty list means that the read succeeded
    // and found nothing.
    if (!_moves.contains(key) && _movesErrors.contains(key)) {
        auto* failed = new ui::Label(_movesErrors.value(key),
                                     theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        failed->setObjectName(QStringLiteral("stockMovesError"));
        failed->setWordWrap(true);
        children << failed;
    } else if (!_moves.contains(key)) {
        auto* spin = new ui::Spinner(24, 3);
        spin->setObjectName(QStringLiteral("stockMovesSpinner"));
        children << spin;
    } else if (_moves.value(key).isEmpty()) {
        auto* none = new ui::Label(kestrova::tr("sk_no_moves"),
                                   theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        none->setObjectName(QStringLiteral("stockNoMoves"));
        children << none;
    } else {
        for (const QJsonObject& m : _moves.value(key))
            children << _moveLine(m);
    }
    auto* card = new SideCard(children);
    card->setObjectName(QStringLiteral("stockCard"));
    return card;
}

} // namespace kestrova
