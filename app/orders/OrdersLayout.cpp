// The orders tab's two layouts over its state: on phones the search, the view switch and the
// outlined plus above the status chips and the cards; inside a wide split view a panel with the
// toolbar, the filter chips with the total and the table, whose first order opens in the pane.
// The calendar and the board stand in the list's place under the same toolbar, each loading its
// own orders.
#include "orders/OrdersScreen.h"

#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderRecord.h"
#include "orders/OrdersDelegates.h"
#include "orders/OrdersListModel.h"
#include "orders/board/OrdersKanban.h"
#include "orders/calendar/OrdersCalendar.h"
#include "orders/calendar/OrdersWeekGrid.h"
#include "orders/detail/OrderDetailScreen.h"
#include "shell/SplitView.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace kestrova {

namespace {

// value is the key a segment is added under and what _view is compared with; tooltip is a key for
// tr(), looked up when the tip is shown, so the table holds no translated text.
struct OrdersViewRow {
    const char* value;
    const char* tooltip;
    char16_t glyph;
};

const OrdersViewRow _ordersViews[] = {
    {"list", "orders_view_list", ui::icons::menu},
    {"calendar", "orders_view_calendar", ui::icons::calendarToday},
    {"kanban", "orders_view_kanban", ui::icons::dashboard},
};

QString _ordersFilterLabel(const QString& value) {
    return value == u"open" ? kestrova::tr("orders_open") : orderStatusLabel(value);
}

// The view switch: three icon segments, each with its tooltip.
class OrdersViewToggle : public ui::SegmentedButton {
public:
    OrdersViewToggle() {
        setObjectName(QStringLiteral("ordersViewSwitch"));
        setShowSelectedIcon(false);
        for (const OrdersViewRow& row : _ordersViews)
            addSegment(QString::fromLatin1(row.value), QString(), row.glyph);
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return ui::SegmentedButton::event(e);
        auto* help = static_cast<QHelpEvent*>(e);
        const int n = int(std::size(_ordersViews));
        // The segments are taken as equally wide: with three in 150 pixels, x = 60 gives 60 * 3 /
        // 150 = 1, the calendar. The max keeps a width of zero from dividing, the clamp keeps an x
        // on or past the edge inside the table.
        int at = std::clamp(help->pos().x() * n / std::max(1, width()), 0, n - 1);
        // x counts from the left, while the first segment stands at the right in a right-to-left
        // layout, so 0 becomes 2.
        if (layoutDirection() == Qt::RightToLeft) at = n - 1 - at;
        QToolTip::showText(help->globalPos(), kestrova::tr(_ordersViews[at].tooltip), this);
        return true;
    }
};

// The phone's chips in a row that scrolls sideways; the ordinary wheel scrolls it sideways too.
class OrdersChipStrip : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* e) override {
        const QPoint d = e->angleDelta();
        const int delta = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
        QScrollBar* bar = horizontalScrollBar();
        if (bar->maximum() <= 0 || delta == 0) {
            e->ignore();
            return;
        }
        int step = delta * 48 / 120; // three lines of 16 pixels a notch
        // Small deltas, as a touchpad sends them, round away: 2 * 48 / 120 is 0 in whole numbers,
        // and without the one-pixel step a slow swipe would not move the strip at all.
        if (step == 0) step = delta > 0 ? 1 : -1;
        bar->setValue(bar->value() - step);
        e->accept();
    }
};

} // namespace

// The widgets are built anew only when the width class or the view differs from what _build last
// recorded; otherwise _fill updates them in place, which leaves a search field being typed in
// alone.
void OrdersScreen::refresh() {
    _watchSplit();
    const bool desktop = SplitView::isWide(this);
    if (!_built || desktop != _desktop || _builtView != _view) _build();
    _fill();
}

void OrdersScreen::_build() {
    if (_content) ui::discard(_content);
    // These point into the content just discarded. _fill takes a null _list, _kanban or _chips to
    // mean that the layout has none at the moment, so they are cleared before the new content sets
    // its own.
    _content = nullptr;
    _list = nullptr;
    _body = nullptr;
    _empty = nullptr;
    _emptySpinner = nullptr;
    _emptyText = nullptr;
    _chips = nullptr;
    _chipsHolder = nullptr;
    _phoneChipButtons.clear();
    _kanban = nullptr;
    _desktop = SplitView::isWide(this);
    _builtView = _view;
    _built = true;
    _content = _desktop ? _table() : _buildPhone();
    layout()->addWidget(_content);
}

QWidget* OrdersScreen::_toggle() {
    auto* toggle = new OrdersViewToggle;
    // Selected before the signal is connected, so that setting up the switch cannot call setView.
    toggle->setSelected(_view);
    connect(toggle, &ui::SegmentedButton::selectionChanged, this, [this, toggle] {
        // The key is taken out first: setView rebuilds the tab at once and discards this very
        // switch, so nothing here may use toggle after that call.
        const QString view = toggle->selected().toString();
        if (!view.isEmpty()) setView(view);
    });
    return toggle;
}

QWidget* OrdersScreen::_searchField() {
    auto* search =
        new ToolbarSearch(kestrova::tr("search_orders"), [this](const QString& text) { _onSearch(text); });
    search->setObjectName(QStringLiteral("ordersSearch"));
    // A rebuild makes a new field, which gets back the text as typed; _query would lag behind it
    // until the debounce has run. _onSearch sees the same text and starts no search.
    search->lineEdit()->setText(_typed);
    return search;
}

QWidget* OrdersScreen::_newOrderButton(bool desktop) {
    auto run = [this] {
        if (_onNewOrder) _onNewOrder();
    };
    ui::Button* button = desktop ? toolbarPrimary(kestrova::tr("v3_new_order"), run)
                                 : toolbarOutlined(QString(), run, ui::icons::add);
    button->setObjectName(QStringLiteral("ordersNew"));
    if (!desktop) button->setToolTip(kestrova::tr("v3_new_order"));
    return button;
}

// The rows (cards or table rows) and, over them while none is held, the centred spinner or text.
QWidget* OrdersScreen::_listBody(bool table) {
    _body = new QWidget;
    auto* stack = new QStackedLayout(_body);
    _list = new ui::PullListView;
    _list->setObjectName(QStringLiteral("ordersList"));
    // Table rows share one height, which spares the view measuring each; a card's height depends
    // on whether the order has a customer, so cards are measured one by one.
    _list->setUniformItemSizes(table);
    // The model belongs to the screen and not to the list, so the orders loaded outlive a change
    // of layout.
    _list->setModel(_model);
    if (table)
        _list->setItemDelegate(new OrderRowDelegate(this, _list));
    else
        _list->setItemDelegate(new OrderCardDelegate(_list));
    _list->viewport()->setAutoFillBackground(false);
    _list->setAutoFillBackground(false);
    _list->setOnRefresh([this] { return _reload(); });
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The end row holds no order, and order() with its number would read past the last one.
        if (!index.isValid() || _model->isEnd(index.row())) return;
        spawn(_open(_model->order(index.row())), QStringLiteral("order open"));
    });
    // Nearing the bottom loads the next page. The signal comes many times during a scroll, but
    // _load returns at once while a page is out or when all are received.
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _scrolled(); });
    stack->addWidget(_list);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("ordersEmpty"));
    auto* column = new QVBoxLayout(_empty);
    column->addStretch();
    _emptySpinner = new ui::Spinner;
    _emptySpinner->setObjectName(QStringLiteral("ordersSpinner"));
    column->addWidget(_emptySpinner, 0, Qt::AlignHCenter);
    _emptyText = new ui::Label(QString(), theme().text.bodyLarge.withColor(theme().colors.textSecondary));
    _emptyText->setObjectName(QStringLiteral("ordersMessage"));
    _emptyText->setAlignment(Qt::AlignHCenter);
    column->addWidget(_emptyText);
    column->addStretch();
    stack->addWidget(_empty);
    return _body;
}

// The phone's strip of six choice chips, scrolling sideways, without counts.
QWidget* OrdersScreen::_phoneChips() {
    auto* scroller = new OrdersChipStrip;
    scroller->setObjectName(QStringLiteral("ordersChips"));
    scroller->setFixedHeight(48);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setAutoFillBackground(false);
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(8);
    for (const QString& value : filters()) {
        auto* chip = new ui::Chip(_ordersFilterLabel(value));
        // _fill finds the chosen chip by this name, so the prefix must stay the same in both
        // places.
        chip->setObjectName(QStringLiteral("ordersChip_") + value);
        chip->setSelectable(true);
        chip->setSelected(value == _status);
        connect(chip, &QAbstractButton::clicked, this, [this, value] { _setFilter(value); });
        row->addWidget(chip);
        _phoneChipButtons.append(chip);
    }
    row->addStretch();
    scroller->setWidget(strip);
    return scroller;
}

QWidget* OrdersScreen::_buildPhone() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ordersPhone"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 8);
    bar->setSpacing(8);
    if (_view == u"calendar")
        bar->addStretch(1);
    else
        bar->addWidget(_searchField(), 1);
    bar->addWidget(_toggle());
    bar->addWidget(_newOrderButton(false));
    column->addLayout(bar);
    if (_view == u"calendar") {
        column->addWidget(new OrdersCalendar, 1);
    } else if (_view == u"kanban") {
        // The board gets the search text here once; later changes reach it through setSearch in
        // _fill.
        _kanban = new OrdersKanban(
            _query, [this](const QJsonObject& o) { spawn(_open(o), QStringLiteral("order open")); });
        column->addWidget(_kanban, 1);
    } else {
        column->addWidget(_phoneChips());
        column->addWidget(_listBody(false), 1);
    }
    return page;
}

// Despite its name this builds the whole desktop content for whichever view is chosen; only the
// list view has the chips, the head and the table rows.
QWidget* OrdersScreen::_table() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ordersDesktop"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto onOpen = [this](const QJsonObject& o) { spawn(_open(o), QStringLiteral("order open")); };
    // One toolbar in every view, so that the view switch and the new-order button stay where they
    // are when the view changes; the calendars take no search, and its place stays empty.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    bar->setSpacing(12);
    if (_view == u"calendar")
        bar->addStretch(1);
    else
        bar->addWidget(_searchField(), 1);
    bar->addWidget(_toggle());
    bar->addWidget(_newOrderButton(true));
    column->addLayout(bar);
    if (_view == u"calendar") {
        column->addWidget(new OrdersWeekGrid({}, onOpen,
                                             [this](const QDate& day, const QList<QJsonObject>& orders) {
                                                 _openDay(day, orders);
                                             }),
                          1);
    } else if (_view == u"kanban") {
        _kanban = new OrdersKanban(_query, onOpen);
        column->addWidget(_kanban, 1);
    } else {
        // Holds the chips' place above the head: _fill puts the FilterChips in it and can replace
        // them without disturbing the order of the column.
        _chipsHolder = new QWidget;
        auto* chipsBox = new QHBoxLayout(_chipsHolder);
        chipsBox->setContentsMargins(16, 0, 16, 12);
        column->addWidget(_chipsHolder);
        _tableHead = new TableHead(ordersTableCols(_model->rows()));
        column->addWidget(_tableHead);
        column->addWidget(_listBody(true), 1);
    }
    auto* panel = new Panel(box, {}, QMargins(16, 16, 16, 16));
    panel->setObjectName(QStringLiteral("ordersPanel"));
    return panel;
}

void OrdersScreen::_fill() {
    const QList<QJsonObject>& held = _model->rows();
    if (_tableHead && _list) {
        // The kept columns follow the widest values held, in the head and the rows alike.
        const QList<Col> cols = ordersTableCols(held);
        _tableHead->setCols(cols);
        // The cast gives null for the cards' delegate, which has no columns. setCols only stores
        // them, so the repaint below is what shows the new widths.
        if (auto* rows = dynamic_cast<OrderRowDelegate*>(_list->itemDelegate())) rows->setCols(cols);
        _list->viewport()->update();
    }
    if (_desktop && !held.isEmpty()) {
        const QString id = idText(held.first().value(QStringLiteral("id")));
        // This also runs with the calendar or the board shown, since the model is loaded in each
        // view. The id is captured by value, so the detail can be made without the row, which a
        // reload may have removed.
        SplitView::openFirst(
            this, [id] { return new OrderDetailScreen(id); }, id);
    }
    if (_kanban) _kanban->setSearch(_query);
    // The calendar and the board have no _list and no chips, so they are done here.
    if (!_list) return;

    // The chips.
    const QString chipsState = _status + QLatin1Char('/') + (_loading ? QString() : QString::number(_total));
    // The chips are made anew only when the text changes: "pending/" while loading, "pending/12"
    // once the total is 12. After a rebuild _chips is null while _chipsState still holds the old
    // text, so the null check is needed too.
    if (_desktop && (!_chips || chipsState != _chipsState)) {
        _chipsState = chipsState;
        if (_chips) ui::discard(_chips);
        QList<FilterOption> options;
        for (const QString& value : filters()) {
            FilterOption option{value, _ordersFilterLabel(value)};
            if (value == _status && !_loading) option.count = _total;
            options.append(option);
        }
        _chips = new FilterChips(options, _status, [this](const QVariant& v) { _setFilter(v.toString()); });
        _chips->setObjectName(QStringLiteral("ordersChips"));
        _chipsHolder->layout()->addWidget(_chips);
    } else if (!_desktop) {
        for (QWidget* w : std::as_const(_phoneChipButtons)) {
            auto* chip = static_cast<ui::Chip*>(w);
            // Each chip is set, not only the one clicked, so that the former choice is cleared and
            // a click that changed no filter is undone.
            chip->setSelected(chip->objectName() == QStringLiteral("ordersChip_") + _status);
        }
    }

    // The rows, the end row's spinner, or the state of an empty list.
    auto* stack = static_cast<QStackedLayout*>(_body->layout());
    if (held.isEmpty()) {
        _model->setEnd(false);
        _emptySpinner->setVisible(_loading);
        _emptyText->setVisible(!_loading);
        _emptyText->setText(kestrova::tr(_failed ? "orders_need_network" : "no_orders"));
        stack->setCurrentWidget(_empty);
        return;
    }
    stack->setCurrentWidget(_list);
    _model->setEnd(_loading);
    if (_loading) {
        // The end row is the last one: 40 orders and the end row make rowCount 41, and its index
        // is 40.
        const QModelIndex end = _model->index(_model->rowCount() - 1);
        // A refill during the same load finds the widget in place and leaves its spinner running.
        // The view owns the holder and removes it with the row when setEnd(false) takes that away.
        if (!_list->indexWidget(end)) {
            auto* holder = new QWidget;
            holder->setObjectName(QStringLiteral("ordersEndRow"));
            auto* h = new QHBoxLayout(holder);
            h->setContentsMargins(0, 0, 0, 0);
            auto* spinner = new ui::Spinner(24, 2.5);
            spinner->setObjectName(QStringLiteral("ordersEndSpinner"));
            h->addWidget(spinner, 0, Qt::AlignCenter);
            _list->setIndexWidget(end, holder);
        }
    }
    // The row marked as open depends on the split view and not on the model, so no model signal
    // would repaint it.
    _list->viewport()->update();
}

} // namespace kestrova
