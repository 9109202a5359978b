// The customers tab's two layouts: the phone's chip tabs, search row, list and add button, and the
// desktop panel with its toolbar, filter chips, table head and rows. Both show one list view whose
// delegate the tab chooses, over the state of an empty tab.
#include "customers/list/CustomersScreen.h"
#include "shell/kit/FloatingAddButton.h"

#include "core/Async.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "customers/list/CustomerDelegates.h"
#include "customers/list/CustomerListModel.h"
#include "shell/SplitView.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedLayout>

namespace kestrova {

namespace {

// The order must match the labels given to ChipTabs in _phone, which knows a tab only by its
// index.
const QStringList& _customerTabs() {
    static const QStringList tabs{QStringLiteral("all"), QStringLiteral("birthdays"),
                                  QStringLiteral("events")};
    return tabs;
}

} // namespace

// Rebuilds the widgets for the current width and tab. Besides the constructor, switchTab calls it
// on each choice and refresh calls it when the window crosses between narrow and wide. The tab,
// the query and the loaded rows are kept in the screen and not in the widgets, so they outlive the
// rebuild.
void CustomersScreen::_build() {
    // Decided first, because the choice of layout, the delegate in _body and the add button below
    // depend on it.
    _table = SplitView::isWide(this);
    _built = true;
    if (_content) ui::discard(_content);
    if (_fab) ui::discard(_fab);
    // These point into the content just discarded. Clearing them keeps later code off the old
    // widgets, and _fill, _syncEmpty, _onScroll and _placeFab return early on null. Some stay null
    // afterwards: the phone has no table head or filter chips, and the desktop has a head on tab
    // all alone.
    _content = nullptr;
    _fab = nullptr;
    _list = nullptr;
    _model = nullptr;
    _tiles = nullptr;
    _rows = nullptr;
    _days = nullptr;
    _stack = nullptr;
    _empty = nullptr;
    _emptySpinner = nullptr;
    _emptyText = nullptr;
    _aiButtons.clear();
    _head = nullptr;
    _chips = nullptr;
    _content = _table ? _desktop() : _phone();
    layout()->addWidget(_content);
    if (!_table) {
        auto* fab = new FloatingAddButton(QStringLiteral("customersAdd"));
        fab->setParent(this);
        fab->setToolTip(kestrova::tr("add"));
        connect(fab, &QAbstractButton::clicked, this,
                [this] { spawn(_open(std::nullopt), QStringLiteral("new customer")); });
        _fab = fab;
        // A child added to a parent that is already visible stays hidden until it is shown.
        _fab->show();
        _fab->raise();
        _placeFab();
    }
    // The new model starts empty, so the rows already held must be put into it, or the empty state
    // chosen, before anything is loaded again.
    _fill();
}

void CustomersScreen::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    _placeFab();
}

// The add button floats over the content outside any layout, so it is placed by hand when built
// and after each resize. The desktop layout has none, and the call then does nothing.
void CustomersScreen::_placeFab() {
    if (!_fab) return;
    FloatingAddButton::place(_fab);
    _fab->raise();
}

QWidget* CustomersScreen::_aiButton(bool desktop) {
    auto* button = new ui::OutlinedButton(kestrova::tr("cu_ai"));
    button->setObjectName(QStringLiteral("customersAi"));
    button->setGlyph(ui::icons::autoAwesome);
    button->setFixedHeight(desktop ? 44 : 52);
    // While the request runs the button turns a ring in place of its icon and takes no press.
    button->setBusy(_aiBusy);
    button->setEnabled(!_aiBusy);
    connect(button, &QAbstractButton::clicked, this, [this] {
        // Checked again at the press, so that a second request doesn't start while one runs.
        if (!_aiBusy) spawn(_insights(), QStringLiteral("customer insights"));
    });
    // _fill goes through this list to set the enabled state again; _build empties it before the
    // next layout adds its button.
    _aiButtons << button;
    return button;
}

QWidget* CustomersScreen::_phone() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("customersPhone"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* tabs =
        new ChipTabs({kestrova::tr("cu_tab_all"), kestrova::tr("cu_tab_birthdays"), kestrova::tr("events")},
                     int(_customerTabs().indexOf(_tab)),
                     [this](int i) { switchTab(_customerTabs().value(i, QStringLiteral("all"))); });
    tabs->setObjectName(QStringLiteral("customersTabs"));
    auto* tabsHolder = new QWidget;
    auto* th = new QVBoxLayout(tabsHolder);
    th->setContentsMargins(12, 12, 12, 4);
    th->addWidget(tabs);
    col->addWidget(tabsHolder);
    // The query is sent with the customer list alone, so the other two tabs have no search field.
    if (_tab == u"all") {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(12, 4, 12, 8);
        h->setSpacing(8);
        auto* search = new ui::TextField;
        search->setObjectName(QStringLiteral("customersSearch"));
        search->setHint(kestrova::tr("customer_search"));
        search->setPrefixIcon(ui::icons::search);
        // Set before the signal is connected, so that putting the old query back after a rebuild
        // doesn't count as typing and start the search delay.
        search->setText(_query);
        connect(search, &ui::TextField::textChanged, this, [this](const QString& text) { setQuery(text); });
        h->addWidget(search, 1);
        h->addWidget(_aiButton(false));
        col->addWidget(row);
    }
    col->addWidget(_body(), 1);
    return page;
}

QWidget* CustomersScreen::_desktop() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* toolbar = new QWidget;
    auto* h = new QHBoxLayout(toolbar);
    h->setContentsMargins(16, 16, 16, 0);
    h->setSpacing(12);
    if (_tab == u"all") {
        auto* search = new ToolbarSearch(kestrova::tr("customer_search"),
                                         [this](const QString& text) { setQuery(text); });
        search->setObjectName(QStringLiteral("customersSearch"));
        search->lineEdit()->setText(_query);
        h->addWidget(search, 1);
    } else {
        // Takes the place of the search field, so that the buttons stay at the right edge.
        h->addStretch(1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(_aiButton(true));
    auto* add = new ui::FilledButton(kestrova::tr("customer_btn"));
    add->setObjectName(QStringLiteral("customersNew"));
    add->setGlyph(ui::icons::add);
    add->setFixedHeight(44);
    connect(add, &QAbstractButton::clicked, this,
            [this] { spawn(_open(std::nullopt), QStringLiteral("new customer")); });
    buttons->addWidget(add);
    h->addLayout(buttons);
    col->addWidget(toolbar);

    auto* chipsHolder = new QWidget;
    auto* ch = new QHBoxLayout(chipsHolder);
    ch->setContentsMargins(16, 12, 16, 12);
    // Each chip carries its tab's key as its value, so unlike the phone's chips these don't depend
    // on an index.
    _chips = new FilterChips({{QStringLiteral("all"), kestrova::tr("cu_tab_all")},
                              {QStringLiteral("birthdays"), kestrova::tr("cu_tab_birthdays")},
                              {QStringLiteral("events"), kestrova::tr("events")}},
                             _tab, [this](const QVariant& v) { switchTab(v.toString()); });
    _chips->setObjectName(QStringLiteral("customersChips"));
    ch->addWidget(_chips);
    ch->addStretch(1);
    col->addWidget(chipsHolder);
    if (_tab == u"all") {
        // The columns come from the row delegate's class, the same delegate _body picks for this
        // tab in the table layout.
        _head = new TableHead(CustomerRowDelegate::columns());
        _head->setObjectName(QStringLiteral("customersHead"));
        col->addWidget(_head);
    }
    col->addWidget(_body(), 1);
    auto* panel = new Panel(box, {}, QMargins(16, 16, 16, 16));
    panel->setObjectName(QStringLiteral("customersTable"));
    return panel;
}

// Makes the part both layouts share: the list with its model and three delegates, and the empty
// state behind it. It reads _tab and _table, so both must be set before the call.
QWidget* CustomersScreen::_body() {
    auto* holder = new QWidget;
    _stack = new QStackedLayout(holder);
    _list = new ui::PullListView;
    _list->setObjectName(QStringLiteral("customersList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    _list->viewport()->setAttribute(Qt::WA_Hover);
    // A card's height follows the width (its last visit and birthday line may take two lines).
    _list->setResizeMode(QListView::Adjust);
    _model = new CustomerListModel(_list);
    const CustomerOpen open = [this](const QString& id) {
        spawn(_open(id), QStringLiteral("customer open"));
    };
    _tiles = new CustomerTileDelegate(open, _list);
    _rows = new CustomerRowDelegate(
        open, [this](const QString& id) { return SplitView::isOpen(this, id); }, _list);
    _days = new CustomerDayDelegate(open, _list);
    // _fill sets the delegate only when the rows differ from the model's. An empty tab all matches
    // a new model, so the right delegate has to be in place from here.
    _list->setItemDelegate(_tab == u"all" ? (_table ? static_cast<QStyledItemDelegate*>(_rows) : _tiles)
                                          : _days);
    _list->setModel(_model);
    // Pulling the list runs _reload, which drops the held first pages and so asks the service
    // again.
    _list->setOnRefresh([this] { return _reload(); });
    // Scrolling near the end is what loads the next page of customers.
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _onScroll(); });
    // The list must go in first and the empty state second: _syncEmpty picks them by index, 0 and
    // 1.
    _stack->addWidget(_list);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("customersEmpty"));
    auto* v = new QVBoxLayout(_empty);
    v->setContentsMargins(24, 24, 24, 24);
    auto* spinner = new ui::Spinner;
    spinner->setObjectName(QStringLiteral("customersLoading"));
    _emptySpinner = spinner;
    _emptyText = new ui::Label({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    _emptyText->setObjectName(QStringLiteral("customersMessage"));
    _emptyText->setWordWrap(true);
    _emptyText->setAlignment(Qt::AlignHCenter);
    v->addStretch(1);
    v->addWidget(spinner, 0, Qt::AlignCenter);
    v->addWidget(_emptyText);
    v->addStretch(1);
    _stack->addWidget(_empty);
    return holder;
}

// Chooses between the list and the empty state. Rows already there stay on screen during a reload,
// since the ring and the message belong to an empty tab.
void CustomersScreen::_syncEmpty(bool empty) {
    if (!_stack) return;
    _stack->setCurrentIndex(empty ? 1 : 0);
    if (!empty) return;
    // The ring and the text take turns: while loading there is no message, and afterwards no ring.
    _emptySpinner->setVisible(_loading);
    _emptyText->setVisible(!_loading);
    const char* none = _tab == u"birthdays" ? "cu_no_birthdays"
                       : _tab == u"events"  ? "cu_no_events"
                                            : "no_customers";
    // A failure takes precedence over the tab's own text, so that a failed load doesn't read as
    // having no customers.
    _emptyText->setText(_error ? *_error : kestrova::tr(none));
}

} // namespace kestrova
