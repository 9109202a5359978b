// The desktop layout of the stocktake document: the header with its progress, the filter chips
// with their counts, the search-and-scan field, the table with its stepper and check box, and the
// side card that sums up the differences and holds the finishing buttons.
#include "stock/stocktakes/StocktakeLayouts.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/ImageUrl.h"
#include "core/Json.h"
#include "core/Plural.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Toolbar.h"
#include "stock/stocktakes/StocktakeScreen.h"
#include "stock/stocktakes/StocktakeViews.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Draws one line of text, centred vertically and cut with an ellipsis at the box's right width.
// The font is set on the painter before measuring, because the metrics are taken from p->font().
// The painter keeps this font and pen afterwards, so later drawing has to set its own.
void _cellText(QPainter* p, const QRectF& box, const QString& text, const TextStyle& style,
               Qt::Alignment align) {
    p->setFont(style.font());
    p->setPen(style.color);
    p->drawText(box, align | Qt::AlignVCenter,
                QFontMetricsF(p->font()).elidedText(text, Qt::ElideRight, box.width()));
}

// A pill painted in place: the tone's colours, radius 999, 10 either side, 12 px text at 600.
void _paintPill(QPainter* p, const QRect& cell, const QString& text, Tone tone) {
    const ToneColors colors = toneColors(tone);
    const TextStyle style{12, 16, 600, colors.foreground, {}};
    const QFontMetricsF fm(style.font());
    // The width is the text's advance plus 10 on either side, and the box is anchored to the
    // cell's right edge: an advance of 30 gives a 50 px pill reaching left from there. The text is
    // not elided, so a long one grows to the left past the cell.
    const qreal w = fm.horizontalAdvance(text) + 20;
    const QRectF box(cell.right() - w, cell.center().y() - 12, w, 24);
    p->setPen(Qt::NoPen);
    p->setBrush(colors.background);
    // 12 is half of the 24 px height, which is what makes the ends fully round.
    p->drawRoundedRect(box, 12, 12);
    p->setFont(style.font());
    p->setPen(colors.foreground);
    p->drawText(box, Qt::AlignCenter, text);
}

// No value gives a dash, so a line without a count stays distinct from one counted as zero, which
// goes through formatQty.
QString _qtyText(const std::optional<double>& v) {
    return v ? formatQty(*v) : QStringLiteral("-");
}

// A 56-pixel tile with 12-pixel corners on the tone's background, its icon in the tone's colour.
class DiffTile : public QWidget {
public:
    // Tone and icon are fixed at construction; when the number of differences changes, _syncCard
    // builds a new tile with the new card.
    DiffTile(Tone tone, char16_t icon) : _tone(tone), _icon(icon) { setFixedSize(56, 56); }
    Tone tone() const { return _tone; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ToneColors colors = toneColors(_tone);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.background);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        p.setFont(ui::iconFont(28));
        p.setPen(colors.foreground);
        p.drawText(rect(), Qt::AlignCenter, QString(QChar(_icon)));
    }

private:
    Tone _tone;
    char16_t _icon;
};

// A divider in the middle of 32 pixels.
QWidget* _divider() {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    // 15 above and 16 below leave one pixel for the line itself: 15 + 1 + 16 = 32.
    v->setContentsMargins(0, 15, 0, 16);
    v->addWidget(new ui::Divider(Qt::Horizontal));
    return box;
}

} // namespace

// The order is a contract: paint() and hitRect() address the cells by index (0 product, 1 books, 2
// stepper, 3 difference, 4 check box). While hidden, two titles turn empty but their columns
// remain, so the indexes hold and the table head, the painted rows and the hit areas keep sharing
// one geometry.
QList<Col> stocktakePcCols(bool hide) {
    return {{kestrova::tr("sk_product"), 6, false},
            {hide ? QString() : kestrova::tr("sk_by_books"), 2, true},
            {kestrova::tr("sk_actual"), 4, true},
            {hide ? QString() : kestrova::tr("sk_diff_col"), 2, true},
            {kestrova::tr("sk_counted_col"), 2, true}};
}

// The width comes from the view the delegate was created with as its parent, so a row spans the
// viewport; with another parent it falls back to the option's rectangle. The height is the same
// for all rows, which the table's uniform item sizes rely on.
QSize StocktakePcDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    return QSize(view ? view->viewport()->width() : o.rect.width(), rowHeight);
}

// The single source of the stepper's and the check box's places: paint() draws at these rectangles
// and editorEvent() tests clicks against them. Both must pass the full row rectangle and the same
// direction, or the clicks would miss what is drawn. The direction is used for laying out the
// cells; within the stepper's cell the order stays minus, box, plus from left to right.
QRect StocktakePcDelegate::hitRect(const QRect& row, Hit hit, Qt::LayoutDirection direction) const {
    const QRect inner = row.adjusted(TableRowTile::inset + TableRowTile::paddingX, TableRowTile::paddingY,
                                     -TableRowTile::inset - TableRowTile::paddingX, -TableRowTile::paddingY);
    const QList<QRect> cells = tableSlots(stocktakePcCols(_screen->hide()), inner, direction);
    // 17 is half of the 34 px height of the stepper's parts, so they sit centred in the row.
    const int y = inner.center().y() - 17;
    // The stepper stands at the end of its cell: [minus 34][4][box 56][4][plus 34].
    const QRect actual = cells[2];
    // QRect::right() is the last pixel inside, so one is added to get the edge itself. With that
    // edge at 500, plus starts at 466, the box at 406 and minus at 368. The stepper takes 132 px
    // in total, and a narrower cell would let it run out on the left.
    const int right = actual.right() + 1;
    switch (hit) {
    case Hit::plus:
        return QRect(right - 34, y, 34, 34);
    case Hit::box:
        return QRect(right - 34 - 4 - 56, y, 56, 34);
    case Hit::minus:
        return QRect(right - 34 - 4 - 56 - 4 - 34, y, 34, 34);
    case Hit::check:
        return QRect(cells[4].right() + 1 - 20, inner.center().y() - 10, 20, 20);
    // An empty rectangle contains no point, so this value can never match a click.
    case Hit::none:
        break;
    }
    return {};
}

void StocktakePcDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const QJsonObject line = i.data(Qt::UserRole).value<QJsonObject>();
    const bool hide = _screen->hide();
    const bool draft = _screen->draft();
    const auto& c = theme().colors;
    // Pairs with the restore at the end, so the pens, brushes and fonts set for this row don't
    // leak into whatever the view paints next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(o.rect).adjusted(TableRowTile::inset, 0, -TableRowTile::inset, 0);
    p->setPen(kitColors().rowLine);
    p->drawLine(QPointF(tile.left(), tile.bottom() + 0.5), QPointF(tile.right(), tile.bottom() + 0.5));
    const QRect inner =
        o.rect.adjusted(TableRowTile::inset + TableRowTile::paddingX, TableRowTile::paddingY,
                        -TableRowTile::inset - TableRowTile::paddingX, -TableRowTile::paddingY);
    const QList<QRect> cells = tableSlots(stocktakePcCols(hide), inner, o.direction);

    // Product: a 44-pixel thumbnail with 8-pixel corners, 12 pixels, the name.
    const QString name = line.value(QStringLiteral("name")).toVariant().toString();
    const QRectF thumb(cells[0].left(), cells[0].center().y() - 22, 44, 44);
    // A second save confines the rounded clip to the thumbnail; without its restore the name and
    // everything after it would be clipped away.
    p->save();
    p->setClipPath(ui::roundedPath(thumb, ui::Radii::all(8)));
    QImage image;
    const QString address = imageUrlOf(line.value(QStringLiteral("imageUrl")).toVariant().toString(), true);
    // Until the picture is loaded, and also when there is no address or the image is null, the
    // tile with the name's letter is drawn instead. The repaint that brings in a late picture
    // comes from the ThumbImages::finished connection made in the page's constructor.
    if (!address.isEmpty() &&
        ThumbImages::instance().request(address, &image) == ThumbImages::State::Loaded && !image.isNull()) {
        p->drawImage(thumb, image);
    } else {
        const ToneColors tc = thumbColors(name);
        p->fillRect(thumb, tc.background);
        p->setFont(TextStyle{16, 16, 700, {}, {}}.font());
        p->setPen(tc.foreground);
        p->drawText(thumb, Qt::AlignCenter, thumbLetter(name));
    }
    p->restore();
    // The name starts 56 px into the cell: 44 for the thumbnail and 12 for the gap.
    _cellText(p, QRectF(cells[0]).adjusted(56, 0, 0, 0), name,
              theme().text.bodyLarge.withSize(16, 1.3).withWeight(700).withColor(c.text), Qt::AlignLeft);

    const TextStyle figure = moneyStyle(16, {c.text, 700});
    const std::optional<double> expected = expectedOf(line);
    // The cell stays blank both while the books are hidden and when the line has no expected
    // quantity, so a blank here doesn't tell the two apart.
    if (!hide && expected) _cellText(p, cells[1], formatQty(*expected), figure, Qt::AlignRight);

    // The stepper.
    const double base = StocktakeScreen::stepBase(line);
    // Being disabled changes just the glyph's colour; the click itself is refused in act(). The
    // half-pixel inset puts the one-pixel outline on pixel centres, so it comes out sharp under
    // antialiasing.
    auto stepButton = [&](Hit hit, char16_t glyph, bool enabled) {
        const QRectF r = QRectF(hitRect(o.rect, hit, o.direction)).adjusted(0.5, 0.5, -0.5, -0.5);
        p->setPen(c.border);
        p->setBrush(c.surface);
        p->drawRoundedRect(r, 8, 8);
        p->setFont(ui::iconFont(16));
        p->setPen(enabled ? c.text : c.disabledContent);
        p->drawText(r, Qt::AlignCenter, QString(QChar(glyph)));
    };
    // The same conditions as in act(): stepping needs a draft, and minus also needs a base above
    // zero. The two places have to change together, or a button would look live and do nothing.
    stepButton(Hit::minus, ui::icons::remove, draft && base > 0);
    stepButton(Hit::plus, ui::icons::add, draft);
    const QRectF box = QRectF(hitRect(o.rect, Hit::box, o.direction)).adjusted(0.5, 0.5, -0.5, -0.5);
    p->setPen(c.border);
    p->setBrush(c.surface);
    p->drawRoundedRect(box, 8, 8);
    // The box shows the stored count, a dash when there is none, while the buttons beside it step
    // from stepBase().
    _cellText(p, box, _qtyText(countedOf(line)), figure, Qt::AlignHCenter);

    // The difference as the document carries it.
    const QJsonValue diff = line.value(QStringLiteral("difference"));
    // Null and a missing key both mean there is no difference to show. Zero is a real value and
    // gets its own pill.
    if (!hide && !diff.isNull() && !diff.isUndefined()) {
        const double d = asNum(diff);
        // For example, 3 is shown with a plus in the info tone, -2 in the warning tone and 0 in
        // the neutral one.
        _paintPill(p, cells[3], d > 0 ? withPlus(formatQty(d)) : formatQty(d),
                   d == 0  ? Tone::neutral
                   : d > 0 ? Tone::info
                           : Tone::warning);
    }

    // The counted check box.
    const QRectF check = QRectF(hitRect(o.rect, Hit::check, o.direction)).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool ticked = isCounted(line);
    // Outside a draft the tick stays visible but loses the accent colour, since act() ignores
    // clicks there.
    const QColor on = draft ? c.accent : c.disabledContent;
    p->setPen(QPen(ticked ? on : (draft ? c.textSecondary : c.disabledContent), 2));
    p->setBrush(ticked ? on : QColor(Qt::transparent));
    p->drawRoundedRect(check, 2, 2);
    if (ticked) {
        p->setFont(ui::iconFont(16));
        p->setPen(c.onAccent);
        p->drawText(check, Qt::AlignCenter, QString(QChar(ui::icons::check)));
    }
    p->restore();
}

// Turns a left click into an operation by testing the four hit areas in turn. True means the event
// was used, and that holds for a hit on a document that is no longer a draft too, where act() does
// nothing; a click elsewhere in the row returns false.
bool StocktakePcDelegate::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& o,
                                      const QModelIndex& i) {
    // A quick second tap comes as a double click, and the view sends no release of it as a click:
    // the double click is that tap.
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    // This test must stay ahead of the cast below: just these two types are let through, and both
    // are mouse events.
    if (e->type() != QEvent::MouseButtonRelease && !dbl) return false;
    const auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::LeftButton) return false;
    const QPoint pos = me->position().toPoint();
    for (Hit hit : {Hit::minus, Hit::box, Hit::plus, Hit::check}) {
        // The count dialog opened on the first tap already.
        if (dbl && hit == Hit::box) continue;
        // A little room around the check box, which is small to aim at.
        const QRect area = hit == Hit::check ? hitRect(o.rect, hit, o.direction).adjusted(-8, -8, 8, 8)
                                             : hitRect(o.rect, hit, o.direction);
        // The first area that contains the point wins and ends the loop, so one click leads to one
        // operation at most. The check box's area has grown from 20 by 20 to 36 by 36 px by now.
        if (!area.contains(pos)) continue;
        act(i.data(Qt::UserRole).value<QJsonObject>(), hit);
        return true;
    }
    return false;
}

// Runs the operation behind a hit area. The draft test at the top covers all four of them, so
// callers needn't check the status first.
void StocktakePcDelegate::act(const QJsonObject& line, Hit hit) {
    if (!_screen->draft()) return;
    const double base = StocktakeScreen::stepBase(line);
    switch (hit) {
    case Hit::minus:
        // A step is one whole unit and stops at zero: 2.5 becomes 1.5, while 0.5 becomes 0 and not
        // -0.5. With a base of zero nothing is sent at all.
        if (base > 0) _screen->_setQty(line, std::max(0.0, base - 1));
        break;
    case Hit::plus:
        _screen->_setQty(line, base + 1);
        break;
    case Hit::box:
        // The dialog runs as a spawned task, so this returns at once; while the screen is busy no
        // new one is started.
        if (!_screen->busy()) spawn(_screen->_count(line), QStringLiteral("stocktake count"));
        break;
    case Hit::check:
        // The box works as a toggle. Unticking clears the count with nullopt, which is not the
        // same as setting zero. Ticking takes the expected quantity as the count, so a line
        // expected at 12 becomes counted at 12, and one without an expected quantity becomes
        // counted at 0.
        if (isCounted(line))
            _screen->_setQty(line, std::nullopt);
        else
            _screen->_setQty(line, expectedOf(line).value_or(0));
        break;
    case Hit::none:
        break;
    }
}

// Builds the fixed widgets and leaves the status pill, the filter chips, the table head and the
// side card as empty slots; sync() fills those once there is a document. The screen's line model
// is handed to the table here, so it must exist before the page is created.
StocktakePcPage::StocktakePcPage(StocktakeScreen* screen, QWidget* parent)
    : QWidget(parent), _screen(screen) {
    setObjectName(QStringLiteral("stocktakePc"));
    const auto& c = theme().colors;
    auto* left = new QWidget;
    auto* box = new QVBoxLayout(left);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    _back = new ui::IconButton(ui::icons::arrowBack);
    _back->setObjectName(QStringLiteral("stPcBack"));
    connect(_back, &QAbstractButton::clicked, this, [this] {
        // The navigator is looked up at the click and not stored, and without one the click does
        // nothing.
        if (ui::Navigator* nav = ui::Navigator::of(this)) nav->maybePop();
    });
    header->addWidget(_back);
    header->addSpacing(8);
    _title = new ui::Label({}, TextStyle{28, 34, 800, c.text, {}});
    _title->setObjectName(QStringLiteral("stPcTitle"));
    _title->setWordWrap(false);
    // The fixed policy keeps the layout from stretching the title; sync() gives it a minimum width
    // measured from its text.
    _title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    header->addWidget(_title);
    // The progress: beside the title while the row holds both, else on a line of its own below it.
    _progressGroup = new QWidget;
    _progressGroup->setObjectName(QStringLiteral("stPcProgress"));
    _progressGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* group = new QHBoxLayout(_progressGroup);
    // The 24 on the left is the gap to the title while the group stands in the header row;
    // _placeProgress() replaces it when the group moves below.
    group->setContentsMargins(24, 0, 0, 0);
    group->setSpacing(0);
    _ofTotal = new ui::Label({}, moneyStyle(16, {c.text, 700}));
    _ofTotal->setObjectName(QStringLiteral("stPcOfTotal"));
    _ofTotal->setWordWrap(false);
    _ofTotal->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    group->addWidget(_ofTotal);
    group->addSpacing(12);
    _progress = new StocktakeProgress;
    _progress->setFixedWidth(180);
    _progress->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    group->addWidget(_progress, 0, Qt::AlignVCenter);
    group->addSpacing(12);
    _percent = new ui::Label({}, theme().text.bodyMedium.withColor(c.textSecondary));
    _percent->setObjectName(QStringLiteral("stPcPercent"));
    _percent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    group->addWidget(_percent);
    _header = header;
    header->addWidget(_progressGroup);
    // The stretch takes up the slack, which pushes the pill and the menu button to the far end.
    header->addStretch(1);
    _pillSlot = new QHBoxLayout;
    header->addLayout(_pillSlot);
    _menu = new ui::IconButton(ui::icons::moreVert);
    _menu->setObjectName(QStringLiteral("stPcMenu"));
    connect(_menu, &QAbstractButton::clicked, this, [this] { _openMenu(); });
    header->addWidget(_menu);
    box->addLayout(header);
    _belowRow = new QHBoxLayout;
    _belowRow->setContentsMargins(0, 0, 0, 0);
    box->addLayout(_belowRow);
    box->addSpacing(16);
    _left = left;
    // The width that decides where the progress goes is the left column's, not the page's, so its
    // resizes are watched directly.
    left->installEventFilter(this);

    auto* filterRow = new QHBoxLayout;
    _filterSlot = new QHBoxLayout;
    filterRow->addLayout(_filterSlot, 1);
    // The handler captures the page and reads _add at the click. That matters because _add is
    // still being assigned by this very statement when the lambda is created.
    _add = toolbarOutlined(
        kestrova::tr("sk_add_item"),
        [this] { spawn(_screen->_addItem(_add), QStringLiteral("stocktake add")); }, ui::icons::add);
    _add->setObjectName(QStringLiteral("stPcAdd"));
    filterRow->addWidget(_add, 0, Qt::AlignTop);
    box->addLayout(filterRow);
    box->addSpacing(12);

    // Typing narrows the list through the query as the text changes; Enter goes a separate way and
    // submits the whole text to the screen.
    _field = new ToolbarSearch(kestrova::tr("search"), [this](const QString& t) { _screen->setQuery(t); });
    _field->setObjectName(QStringLiteral("stPcField"));
    connect(_field->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { _screen->submitPcField(_field->text()); });
    box->addWidget(_field);
    box->addSpacing(12);

    auto* tableArea = new QWidget;
    auto* tableBox = new QVBoxLayout(tableArea);
    tableBox->setContentsMargins(0, 0, 0, 0);
    tableBox->setSpacing(0);
    _headSlot = new QVBoxLayout;
    tableBox->addLayout(_headSlot);
    tableBox->addSpacing(4);
    _table = new QListView;
    _table->setObjectName(QStringLiteral("stPcTable"));
    _table->setModel(_screen->lines());
    // The table is the parent for two reasons: a view doesn't own its item delegate, so the parent
    // has to, and sizeHint() finds the viewport's width through it.
    _delegate = new StocktakePcDelegate(_screen, _table);
    _table->setItemDelegate(_delegate);
    _table->setFrameShape(QFrame::NoFrame);
    _table->setUniformItemSizes(true);
    // Rows are never selected; clicks reach the stepper and the check box through the delegate's
    // editorEvent().
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the rows out again when the view is resized, which is needed because their width
    // follows the viewport.
    _table->setResizeMode(QListView::Adjust);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The finished address is ignored and the whole viewport repainted, as the visible rows ask
    // for their own images while painting. With the viewport as context, the connection ends
    // together with it.
    connect(&ThumbImages::instance(), &ThumbImages::finished, _table->viewport(),
            [vp = _table->viewport()](const QString&) { vp->update(); });
    tableBox->addWidget(_table, 1);
    tableBox->addSpacing(4);
    box->addWidget(new Panel(tableArea, QMargins(0, 0, 0, 0)), 1);

    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("stPcSide"));
    _sideBox = new QVBoxLayout(side);
    _sideBox->setContentsMargins(0, 0, 0, 0);
    auto* split = new PcSplit(left, side, 380);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split);
}

bool StocktakePcPage::eventFilter(QObject* watched, QEvent* e) {
    // The resize is just observed: the event goes on to the base class below, so the column still
    // lays itself out as usual.
    if (watched == _left && e->type() == QEvent::Resize) _placeProgress();
    return QWidget::eventFilter(watched, e);
}

// Chooses between the header row and the line below by adding up what the row would need. With 40
// for back, 220 for the title, 300 for the group, 90 for the pill and 40 for the menu, that is 40
// + 8 + 220 + 24 + 300 + 16 + 90 + 40 = 738, so a column of 700 sends the progress below and one
// of 738 keeps it beside the title.
void StocktakePcPage::_placeProgress() {
    QLayout* inner = _progressGroup->layout();
    const QMargins margins = inner->contentsMargins();
    // The current margins are taken off because they differ between the two places. Counting them
    // would make the result depend on where the group stands now, and it could flip back and forth
    // at some widths.
    const int group = inner->sizeHint().width() - margins.left() - margins.right();
    const int need = _back->sizeHint().width() + 8 + _title->minimumWidth() + 24 + group + 16 +
                     (_pill ? _pill->sizeHint().width() : 0) +
                     (_menu->isVisible() ? _menu->sizeHint().width() : 0);
    const bool below = need > _left->width();
    // Most resizes don't cross the limit; leaving here avoids rebuilding the layouts for nothing.
    if (below == _progressBelow) return;
    _progressBelow = below;
    // The group is taken out of both rows without asking which one holds it; removing a widget
    // that a layout doesn't contain has no effect.
    _header->removeWidget(_progressGroup);
    _belowRow->removeWidget(_progressGroup);
    if (below) {
        // Under the title's first letter.
        inner->setContentsMargins(_back->sizeHint().width() + 8, 4, 0, 0);
        _belowRow->addWidget(_progressGroup);
        _belowRow->addStretch(1);
    } else {
        inner->setContentsMargins(24, 0, 0, 0);
        // The group has already left this row, so what remains is the stretch added when it moved
        // below. Without clearing it, another stretch would pile up at each change of place.
        while (QLayoutItem* item = _belowRow->takeAt(0))
            delete item;
        // Right after the title: [back][8][title].
        _header->insertWidget(3, _progressGroup);
    }
}

// These keys are shared by three places: _openMenu() gives each its look and menuChoice() runs it.
// A new entry needs a branch in both.
QStringList StocktakePcPage::menuEntries() const {
    QStringList out{QStringLiteral("fill"), QStringLiteral("add")};
    if (_screen->admin()) out << QStringLiteral("blind");
    out << QStringLiteral("cancel");
    return out;
}

// Runs an entry by its key and ignores an unknown one. The administrator test is repeated here, so
// calling this directly with "blind" does nothing for other users. The blind mode is flipped from
// the document's value at this moment, not from the one the menu showed when it opened.
void StocktakePcPage::menuChoice(const QString& entry) {
    StocktakeScreen* s = _screen;
    if (entry == u"fill")
        spawn(s->_fill(), QStringLiteral("stocktake fill"));
    else if (entry == u"add")
        spawn(s->_addItem(), QStringLiteral("stocktake add"));
    else if (entry == u"blind" && s->admin())
        spawn(s->_setBlind(!s->doc().value(QStringLiteral("blind")).toBool()),
              QStringLiteral("stocktake blind"));
    else if (entry == u"cancel")
        spawn(s->_cancelDoc(), QStringLiteral("stocktake cancel"));
}

void StocktakePcPage::_openMenu() {
    // Read once and copied into the row's builder, so the tick shows the mode as it was when the
    // menu opened.
    const bool blind = _screen->doc().value(QStringLiteral("blind")).toBool();
    QList<ui::MenuEntry> entries;
    for (const QString& key : menuEntries()) {
        ui::MenuEntry e;
        e.value = key;
        if (key == u"fill")
            e.text = kestrova::tr("st_fill");
        else if (key == u"add")
            e.text = kestrova::tr("sk_add_item");
        else if (key == u"blind") {
            e.view = [blind]() -> QWidget* {
                auto* row = new QWidget;
                auto* h = new QHBoxLayout(row);
                h->setContentsMargins(12, 0, 12, 0);
                h->addWidget(new ui::Label(kestrova::tr("sk_blind_mode")), 1);
                if (blind) {
                    auto* tick = new ui::Label(QString(QChar(ui::icons::check)),
                                               TextStyle{18, 18, 400, theme().colors.accent, {}});
                    tick->setFont(ui::iconFont(18));
                    h->addWidget(tick);
                }
                return row;
            };
        } else {
            // This last branch takes whatever key is left, which today is "cancel" alone; a new
            // key without its own branch would appear here as a second cancel row.
            e.view = []() -> QWidget* {
                auto* row = new QWidget;
                auto* h = new QHBoxLayout(row);
                h->setContentsMargins(12, 0, 12, 0);
                h->addWidget(new ui::Label(kestrova::tr("cancel_po"),
                                           theme().text.bodyLarge.withColor(theme().colors.error)),
                             1);
                return row;
            };
        }
        entries.append(e);
    }
    QPointer<StocktakePcPage> self(this);
    // The lambda captures nothing and gets its values as parameters on purpose. Parameters are
    // copied into the coroutine's frame, while captures live in the lambda object, which is gone
    // at the end of this statement, long before the menu closes.
    spawn(
        [](QPointer<StocktakePcPage> self, QList<ui::MenuEntry> entries) -> QCoro::Task<> {
            auto menu = ui::showMenu(self, ui::menuPositionBelow(self->_menu, 240), 240, entries);
            const QVariant chosen = co_await std::move(menu);
            // The page may have been destroyed while the menu was open, hence the guarded pointer.
            // An invalid value means there is no choice to run.
            if (self && chosen.isValid()) self->menuChoice(chosen.toString());
        }(self, entries),
        QStringLiteral("stocktake menu"));
}

// Brings the page in line with the screen's state and can be called at any time; without a
// document it leaves everything as it is. Cheap parts are set on each call, while the pill, the
// chips, the head and the card are rebuilt just when the values they show have changed.
void StocktakePcPage::sync() {
    StocktakeScreen& s = *_screen;
    if (!s.hasDoc()) return;
    const StocktakeLines& lines = *s.lines();
    const bool draft = s.draft();
    const bool hide = s.hide();
    _title->setText(kestrova::tr("sk_stocktake_n").replace(QStringLiteral("{n}"), s.number()));
    // The title is never cut: the space between it and the status gives way first.
    _title->setMinimumWidth(int(QFontMetricsF(_title->textStyle().font()).horizontalAdvance(_title->text())) +
                            4);
    _ofTotal->setText(kestrova::tr("sk_n_of_m")
                          .replace(QStringLiteral("{n}"), QString::number(lines.counted()))
                          .replace(QStringLiteral("{m}"), QString::number(lines.total())));
    _progress->setProgress(stocktakeProgress(lines.counted(), lines.total()));
    _percent->setText(stocktakePercent(lines.counted(), lines.total()));
    // The null test makes the first call build the pill whatever the status is. Deleting the old
    // widget also takes it out of its layout, so the new one takes its place.
    if (_pillStatus != s.status() || !_pill) {
        _pillStatus = s.status();
        delete _pill;
        _pill = new Pill(stocktakeLabel(_pillStatus), stocktakeTone(_pillStatus));
        _pill->setObjectName(QStringLiteral("stPcStatus"));
        _pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        _pillSlot->addWidget(_pill, 0, Qt::AlignVCenter);
    }
    _menu->setVisible(draft);
    // Comes after the title's width, the pill and the menu's visibility are set, because the
    // needed width is summed from them.
    _placeProgress();

    // The key gathers what the chips display: the three counts, whether the books are hidden and
    // the chosen filter. A new value shown on a chip has to be added here, or the chips would go
    // stale.
    const QString filterKey = QStringLiteral("%1/%2/%3/%4/%5")
                                  .arg(lines.total())
                                  .arg(lines.uncounted())
                                  .arg(lines.found())
                                  .arg(hide)
                                  .arg(int(s.filter()));
    if (filterKey != _filterKey) {
        _filterKey = filterKey;
        delete _filters;
        QList<FilterOption> options{
            {int(LineFilter::all), kestrova::tr("sk_all_items"), lines.total()},
            {int(LineFilter::uncounted), kestrova::tr("sk_uncounted"), lines.uncounted()}};
        // While the books are hidden this chip is left out, since its number would give away how
        // many lines differ.
        if (!hide) options.append({int(LineFilter::diff), kestrova::tr("sk_with_diff"), lines.found()});
        _filters = new FilterChips(options, int(s.filter()),
                                   [this](const QVariant& v) { _screen->setFilter(LineFilter(v.toInt())); });
        _filters->setObjectName(QStringLiteral("stPcFilters"));
        _filterSlot->addWidget(_filters);
    }
    _add->setVisible(draft);
    _add->setEnabled(!s.busy());

    // The stored value starts at -1, which equals neither 0 nor 1, so the first call always builds
    // the head.
    if (_headHide != int(hide)) {
        _headHide = int(hide);
        delete _head;
        _head = new TableHead(stocktakePcCols(hide));
        _headSlot->addWidget(_head);
    }
    // The rows read the hidden and draft states from the screen while painting, so a change in
    // either needs a repaint even when no line has changed.
    _table->viewport()->update();
    _syncCard();
}

QWidget* StocktakePcPage::backButton() const {
    return _back;
}

void StocktakePcPage::_syncCard() {
    StocktakeScreen& s = *_screen;
    const StocktakeLines& lines = *s.lines();
    const bool draft = s.draft();
    const int found = lines.found();
    const QString key = QStringLiteral("%1/%2/%3/%4/%5/%6")
                            .arg(lines.total())
                            .arg(lines.counted())
                            .arg(found)
                            .arg(draft)
                            .arg(s.admin());
    // Done before the early return because being busy is not part of the key: the button follows
    // it without the card being rebuilt. The guarded pointer is null when the card has no such
    // button.
    if (_finish) _finish->setEnabled(!s.busy());
    if (key == _cardKey) return;
    _cardKey = key;
    // The old buttons go with the card, and the guarded pointers to them turn null. They are set
    // again below just for a draft, so on other documents keepButton() returns null.
    delete _card;
    const auto& c = theme().colors;
    QList<QWidget*> children;
    children << new ui::Label(kestrova::tr("sk_discrepancies"), TextStyle{22, 28, 800, c.text, {}});
    auto* spacer = new QWidget;
    spacer->setFixedHeight(16);
    children << spacer;

    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    // No differences give the success tone with a check mark, one or more the warning; the hint
    // below switches at the same limit.
    auto* tile = new DiffTile(found < 1 ? Tone::success : Tone::warning,
                              found < 1 ? ui::icons::checkCircle : ui::icons::warning);
    tile->setObjectName(QStringLiteral("stPcTile"));
    h->addWidget(tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* count =
        new ui::Label(kestrova::trCount("sk_n_positions", found), TextStyle{20, 26, 800, c.text, {}});
    count->setObjectName(QStringLiteral("stPcFound"));
    texts->addWidget(count);
    auto* hint = new ui::Label(kestrova::tr(found < 1 ? "sk_no_diff_hint" : "sk_diff_found_hint"),
                               theme().text.bodyMedium.withColor(c.textSecondary));
    hint->setWordWrap(true);
    texts->addWidget(hint);
    h->addLayout(texts, 1);
    children << row;
    children << _divider();
    children << new FactRow(kestrova::tr("sk_total_positions"), QString::number(lines.total()));
    children << new FactRow(kestrova::tr("sk_counted_col"), QString::number(lines.counted()));
    children << new FactRow(kestrova::tr("sk_left_to_count"), QString::number(lines.uncounted()));
    children << _divider();
    children << new FactRow(kestrova::tr("sk_diff_positions"), QString::number(found));

    // Stays null unless the document is a draft, and the card then has no buttons. In a draft the
    // finishing button is added for administrators, while the one that leaves the page is there
    // for other users too.
    QWidget* footer = nullptr;
    if (draft) {
        footer = new QWidget;
        auto* v = new QVBoxLayout(footer);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(12);
        if (s.admin()) {
            auto* finish = new ui::FilledButton(kestrova::tr("sk_finish_st"));
            finish->setObjectName(QStringLiteral("stPcFinish"));
            finish->setFixedHeight(48);
            // A card rebuilt in the middle of an operation must start with the button disabled,
            // since the update at the top of this method acted on the previous button.
            finish->setEnabled(!s.busy());
            connect(finish, &QPushButton::clicked, this,
                    [this, finish] { spawn(_screen->_post(finish), QStringLiteral("stocktake post")); });
            v->addWidget(finish);
            _finish = finish;
        }
        auto* keep = new ui::OutlinedButton(kestrova::tr("sk_save_draft"));
        keep->setObjectName(QStringLiteral("stPcSaveDraft"));
        _keep = keep;
        keep->setFixedHeight(48);
        // This does the same as the back arrow and sends nothing itself: the counts were already
        // handed to the screen one by one as they were made.
        connect(keep, &QPushButton::clicked, this, [this] {
            if (ui::Navigator* nav = ui::Navigator::of(this)) nav->maybePop();
        });
        v->addWidget(keep);
    }
    auto* card = new SideCard(children, footer);
    card->setObjectName(QStringLiteral("stPcCard"));
    _card = card;
    _sideBox->addWidget(_card);
}

} // namespace kestrova
