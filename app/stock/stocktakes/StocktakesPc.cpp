/*
 * Builds the desktop view of the stocktake list and keeps it in step with the screen object that
 * holds the data. The constructor lays out the fixed widgets once; sync() then reads the screen's
 * filter, listed rows, shown row and fetched documents and fills in what depends on them. Input
 * goes the other way: the search, the tabs, the row clicks and the buttons call the screen, which
 * changes its state and calls sync() again from its refresh(). Two text keys, one for the rows and
 * one for the card, remember what was drawn last, so unchanged parts keep their widgets.
 */
#include "stock/stocktakes/StocktakesPc.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Toolbar.h"
#include "stock/stocktakes/StocktakeRecord.h"
#include "stock/stocktakes/StocktakeViews.h"
#include "stock/stocktakes/StocktakesScreen.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The margins belong to the widget itself, so the card's child list needs no ui::gap() before or
// after it.
QWidget* _cardDivider() {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 15, 0, 16);
    v->addWidget(new ui::Divider(Qt::Horizontal));
    return box;
}

// A 16-pixel padded box with a thin border and 12-pixel corners around a figure.
QWidget* _figureBox(const QString& label, const QString& value, QColor color, const QString& name) {
    // The object name goes on the figure and not on the panel around it, so a lookup by name finds
    // the figure.
    auto* figure = new Figure(label, value, color, 20);
    figure->setObjectName(name);
    return new Panel(figure, QMargins(16, 16, 16, 16));
}

} // namespace

// The table head and the row tiles both take this list, so its order must match the cells put
// together in sync(): number, location, date, creator, count, difference, status. A column added
// here needs a cell there.
QList<Col> stocktakesCols() {
    return {{QStringLiteral("№"), 2, false},         {kestrova::tr("sk_shop"), 4, false},
            {kestrova::tr("col_date"), 3, false},    {kestrova::tr("sk_responsible"), 3, false},
            {kestrova::tr("sk_positions"), 2, true}, {kestrova::tr("sk_discrepancy"), 2, true},
            {kestrova::tr("col_status"), 3, true}};
}

// Only lays out the page; rows, footer and card come with the first sync(), which the screen calls
// right after making it. The callbacks use the raw `_screen` pointer, so the screen must outlive
// this page; it does, as the screen's stack makes it the parent.
StocktakesPc::StocktakesPc(StocktakesScreen* screen, QWidget* parent) : QWidget(parent), _screen(screen) {
    setObjectName(QStringLiteral("stocktakesPc"));
    const auto& c = theme().colors;
    auto* left = new QWidget;
    auto* box = new QVBoxLayout(left);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);
    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(12);
    _search =
        new ToolbarSearch(kestrova::tr("sk_st_search"), [this](const QString& t) { _screen->setQuery(t); });
    _search->setObjectName(QStringLiteral("stocktakesSearch"));
    toolbar->addWidget(_search, 1);
    auto* create = toolbarPrimary(kestrova::tr("sk_stocktake_btn"), [this] {
        // `_create` is read when the button is clicked, not when the lambda is made, so it may be
        // assigned after toolbarPrimary() has returned.
        spawn(_screen->_create(_create), QStringLiteral("new stocktake"));
    });
    create->setObjectName(QStringLiteral("stocktakesCreate"));
    _create = create;
    toolbar->addWidget(create);
    box->addLayout(toolbar);
    // The tab index is cast straight to StocktakesScreen::Filter and sync() casts it back, so the
    // order of the tabs must follow the values of that enum.
    _tabs = new ChipTabs(
        {kestrova::tr("sk_filter_all"), kestrova::tr("sk_st_in_work"), kestrova::tr("sk_st_done")}, 0,
        [this](int i) { _screen->setFilter(StocktakesScreen::Filter(i)); });
    _tabs->setObjectName(QStringLiteral("stocktakesTabs"));
    box->addWidget(_tabs);

    auto* tableArea = new QWidget;
    auto* tableBox = new QVBoxLayout(tableArea);
    tableBox->setContentsMargins(0, 0, 0, 0);
    tableBox->setSpacing(0);
    tableBox->addWidget(new TableHead(stocktakesCols()));
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("stocktakesTable"));
    _rowsBox = scroll->column();
    _scroll = scroll;
    tableBox->addWidget(scroll, 1);
    // This box and the scroll area both have stretch 1 and sync() shows just one of them, so the
    // visible one fills the room between head and footer.
    _empty = new QWidget;
    auto* emptyBox = new QVBoxLayout(_empty);
    _spinner = new ui::Spinner(32, 3);
    _emptyText = new ui::Label({}, theme().text.bodyMedium.withColor(c.textSecondary));
    _emptyText->setObjectName(QStringLiteral("stocktakesEmpty"));
    _emptyText->setAlignment(Qt::AlignHCenter);
    emptyBox->addStretch(1);
    emptyBox->addWidget(_spinner, 0, Qt::AlignHCenter);
    emptyBox->addWidget(_emptyText);
    emptyBox->addStretch(1);
    tableBox->addWidget(_empty, 1);
    // A layout of its own keeps the footer's place below the table, because sync() deletes the
    // footer and makes a new one on each call.
    _footerSlot = new QVBoxLayout;
    tableBox->addLayout(_footerSlot);
    box->addWidget(new Panel(tableArea, QMargins(0, 0, 0, 0)), 1);

    _side = new QWidget;
    _side->setObjectName(QStringLiteral("stocktakesSide"));
    _sideBox = new QVBoxLayout(_side);
    _sideBox->setContentsMargins(0, 0, 0, 0);
    auto* split = new PcSplit(left, _side, 380);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split);
}

// Brings the page in line with the screen's present state and may be called any number of times.
// Nothing is fetched here; the screen's refresh() sees to the missing document of the shown row.
void StocktakesPc::sync() {
    StocktakesScreen& s = *_screen;
    _tabs->setIndex(int(s.filter()));
    const QList<QJsonObject> rows = s.listed();
    const std::optional<QJsonObject> shown = s.shownRow();
    const QString shownId = shown ? idText(shown->value(QStringLiteral("id"))) : QString();

    // The rows are built again only when what they show changed.
    QString key = shownId;
    // The shown id opens the key because the highlight is fixed when a tile is made. The
    // difference text is added because it can change while the row's JSON stays the same: once the
    // document arrives, "-" may become "3".
    for (const QJsonObject& row : rows)
        key += QString::fromUtf8(compactJson(row)) + s._diffText(row);
    if (key != _rowsKey) {
        _rowsKey = key;
        // Deleting a widget also takes it out of its layout, so the column holds no old row when
        // the new ones are inserted from index 0.
        for (QWidget* w : std::as_const(_rowWidgets))
            delete w;
        _rowWidgets.clear();
        const QList<Col> cols = stocktakesCols();
        const auto& c = theme().colors;
        const TextStyle bold = theme().text.bodyMedium.withWeight(700).withColor(c.text);
        for (const QJsonObject& row : rows) {
            const QString id = idText(row.value(QStringLiteral("id")));
            const std::optional<QDateTime> at = parseDate(row.value(QStringLiteral("createdAt")));
            auto* number = new ui::Label(stocktakeNumberText(row), bold);
            auto* count = new ui::Label(formatQty(asNum(row.value(QStringLiteral("itemsCount")))),
                                        moneyStyle(14, {c.text, 700}));
            count->setAlignment(Qt::AlignTrailing);
            auto* diff = new ui::Label(s._diffText(row), moneyStyle(14, {c.text, 600}));
            diff->setAlignment(Qt::AlignTrailing);
            diff->setObjectName(QStringLiteral("stocktakeDiff"));
            auto* pill = new Pill(stocktakeRowLabel(row), stocktakeRowTone(row));
            pill->setFitToWidth(true, Qt::AlignTrailing);
            // The cells follow the order of stocktakesCols(); an unreadable date leaves its cell
            // empty. The id is captured by value because the click comes long after this loop has
            // ended.
            auto* tile = new TableRowTile(
                cols,
                {number, stocktakeRowLocation(row), at ? humanDate(*at) : QString(), stocktakeRowCreator(row),
                 count, diff, pill},
                [this, id] { _screen->select(id); }, id == shownId);
            tile->setObjectName(QStringLiteral("stocktakeRow_") + id);
            // The number of rows made so far is the index, which keeps the order of `rows` and
            // leaves anything else in the column below them.
            _rowsBox->insertWidget(int(_rowWidgets.size()), tile);
            _rowWidgets.append(tile);
        }
    }
    const bool none = rows.isEmpty();
    _empty->setVisible(none);
    _scroll->setVisible(!none);
    // Spinner and text exclude each other, and both need an empty list. A load error takes the
    // place of the usual empty text.
    _spinner->setVisible(none && s.loading());
    _emptyText->setVisible(none && !s.loading());
    _emptyText->setText(s.error().isEmpty() ? kestrova::tr("no_stocktakes") : s.error());

    // The footer counts the rows left after filter and search: with 50 loaded and 12 matching it
    // says 12.
    delete _footer;
    _footer = new PagerFooter(
        kestrova::tr("sk_st_count").replace(QStringLiteral("{n}"), QString::number(rows.size())), 0, 1);
    _footer->setObjectName(QStringLiteral("stocktakesPager"));
    _footerSlot->addWidget(_footer);

    // Without a document value() gives an empty object, so the key changes once the document
    // arrives and the card is built again with its figures. With no shown row the key is empty.
    const QString cardKey = shown ? QString::fromUtf8(compactJson(*shown)) +
                                        QString::number(s.docs().contains(shownId)) +
                                        QString::fromUtf8(compactJson(s.docs().value(shownId)))
                                  : QString();
    if (cardKey != _cardKey) {
        _cardKey = cardKey;
        // `_card` is set again right after the delete, to null when no row is shown, so card()
        // does not return a deleted widget.
        delete _card;
        _card = shown ? _buildCard(*shown) : nullptr;
        if (_card) {
            _sideBox->addWidget(_card);
            // A child added to a parent that is already visible starts hidden; this shows it at
            // once.
            _card->show();
        }
    }
    _side->setVisible(shown.has_value());
}

// Makes a new card for the row; sync() puts it in place and deletes it later. The figures come
// from the fetched document if there is one, otherwise from the counts in the row.
QWidget* StocktakesPc::_buildCard(const QJsonObject& row) {
    StocktakesScreen& s = *_screen;
    const auto& c = theme().colors;
    const QString id = idText(row.value(QStringLiteral("id")));
    const QString status = jsonValueText(row.value(QStringLiteral("status")));
    int total = 0, counted = 0;
    // Unset means not known and is shown as "-", while a known zero is shown as "0".
    std::optional<int> found;
    // With 40 lines of which 30 are counted and 2 differ, the card shows 30 and 40 in the progress
    // text, 10 not checked and 2 differences.
    if (s.docs().contains(id)) {
        const QList<QJsonObject> lines = objectsOf(s.docs().value(id).value(QStringLiteral("items")));
        total = int(lines.size());
        int f = 0;
        for (const QJsonObject& line : lines) {
            counted += isCounted(line) ? 1 : 0;
            f += hasDiscrepancy(line) ? 1 : 0;
        }
        found = f;
    } else {
        // The row has no count of differing lines that is used here, so `found` stays unset on
        // this path.
        total = int(asNum(row.value(QStringLiteral("itemsCount"))));
        counted = int(asNum(row.value(QStringLiteral("countedCount"))));
    }
    QList<QWidget*> children;
    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    auto* number = new ui::Label(stocktakeNumberText(row), TextStyle{24, 30, 800, c.text, {}});
    h->addWidget(number, 1);
    h->addWidget(new Pill(stocktakeRowLabel(row), stocktakeRowTone(row)), 0, Qt::AlignVCenter);
    children << head << ui::gap(16);
    children << new FactRow(kestrova::tr("sk_shop"), stocktakeRowLocation(row));
    // Here an unreadable date leaves out the whole line, where the table keeps an empty cell.
    if (const std::optional<QDateTime> at = parseDate(row.value(QStringLiteral("createdAt")))) {
        auto* date = new FactRow(kestrova::tr("col_date"), humanDate(*at, false, true));
        date->setObjectName(QStringLiteral("stocktakeCardDate"));
        children << date;
    }
    children << new FactRow(kestrova::tr("sk_responsible"), stocktakeRowCreator(row));
    children << _cardDivider();
    auto* progressRow = new QWidget;
    auto* ph = new QHBoxLayout(progressRow);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->addWidget(
        new ui::Label(kestrova::tr("sk_progress"), theme().text.bodyMedium.withWeight(700).withColor(c.text)),
        1);
    auto* ofTotal = new ui::Label(kestrova::tr("sk_n_of_m")
                                      .replace(QStringLiteral("{n}"), QString::number(counted))
                                      .replace(QStringLiteral("{m}"), QString::number(total)),
                                  moneyStyle(16, {c.text, 700}));
    ofTotal->setObjectName(QStringLiteral("stocktakeCardOf"));
    ph->addWidget(ofTotal);
    children << progressRow << ui::gap(12);
    children << new StocktakeProgress(stocktakeProgress(counted, total));
    children << ui::gap(4);
    auto* percent =
        new ui::Label(stocktakePercent(counted, total), theme().text.bodyMedium.withColor(c.textSecondary));
    percent->setObjectName(QStringLiteral("stocktakeCardPercent"));
    percent->setAlignment(Qt::AlignTrailing);
    children << percent << ui::gap(12);
    auto* boxes = new QWidget;
    auto* bh = new QHBoxLayout(boxes);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(12);
    bh->addWidget(_figureBox(kestrova::tr("sk_not_checked"), QString::number(total - counted), {},
                             QStringLiteral("stocktakeCardLeft")),
                  1);
    // The warning color needs a known count of at least one; zero and "-" both pass an invalid
    // color.
    bh->addWidget(_figureBox(kestrova::tr("sk_found_diff"),
                             found ? QString::number(*found) : QStringLiteral("-"),
                             found && *found >= 1 ? toneColors(Tone::warning).foreground : QColor(),
                             QStringLiteral("stocktakeCardFound")),
                  1);
    children << boxes << ui::gap(16);
    auto* details =
        new ui::ListTile(kestrova::tr("sk_st_details"),
                         kestrova::tr("sk_positions") + QStringLiteral(": ") + QString::number(total));
    details->setObjectName(QStringLiteral("stocktakeCardDetails"));
    details->setLeadingIcon(ui::icons::assignment);
    auto* chevron = new ui::Label(QString(QChar(ui::icons::chevronRight)));
    chevron->setFont(ui::iconFont(20));
    details->setTrailing(chevron);
    details->setClickable(true);
    connect(details, &ui::ListTile::clicked, this,
            [this, id] { spawn(_screen->_open(id), QStringLiteral("stocktake")); });
    children << details;
    // A draft is offered to be continued and any other status to be opened, but both go through
    // the same _open() as the details row above.
    auto* actions = new CardActions(std::nullopt,
                                    {kestrova::tr(status == u"draft" ? "sk_continue" : "sk_open_btn"),
                                     [this, id] { spawn(_screen->_open(id), QStringLiteral("stocktake")); }});
    actions->setObjectName(QStringLiteral("stocktakeCardActions"));
    auto* card = new SideCard(children, actions);
    card->setObjectName(QStringLiteral("stocktakesCard"));
    return card;
}

} // namespace kestrova
