/*
 * Loads the suppliers once for the tab and shows them as a phone list, or gives the space to
 * SuppliersPc on a wide window. _load() stores the service's answer and calls _fillRows(), which
 * filters it by the search text and restarts the list; _moreRows() then adds tiles in batches as
 * the user scrolls. Crossing the width limit leads to refresh(), which has _build() swap the
 * layouts. The suppliers and the search text belong to the page and not to a layout, so they
 * outlive a swap.
 */
#include "purchasing/suppliers/SuppliersScreen.h"
#include "shell/kit/FloatingAddButton.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/PurchaseWrites.h"
#include "purchasing/suppliers/SupplierEditScreen.h"
#include "purchasing/suppliers/SupplierLists.h"
#include "purchasing/suppliers/SupplierScreen.h"
#include "purchasing/suppliers/SuppliersPc.h"
#include "shell/SectionPages.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QScrollBar>

namespace kestrova {

SuppliersScreen::SuppliersScreen(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("suppliersScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _width = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    // The layout is built before the load starts, so the answer finds widgets to fill; until then
    // the phone list shows its spinner.
    _build();
    refresh();
    // A supplier saved or paid, here or on a page above: the list is the service's again.
    connect(&PurchasingEvents::instance(), &PurchasingEvents::supplierChanged, this,
            [this] { spawn(_load(), QStringLiteral("suppliers list after a write")); });
    spawn(_load(), QStringLiteral("suppliers list"));
}

QList<QJsonObject> SuppliersScreen::shown() const {
    return filterSuppliers(_suppliers, _search);
}

// Filters what is already loaded and asks the service nothing. The text is kept in _search, from
// which _build() fills a new search field.
void SuppliersScreen::setSearch(const QString& text) {
    _search = text;
    _fillRows();
}

// Remembers the session, the shop and its own number before waiting, and drops the answer if one
// of them has changed since. With two loads under way the first holds 1 and the second raises
// _loads to 2, so the first answer is ignored even when it arrives last.
QCoro::Task<> SuppliersScreen::_load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QString org = session.orgId();
    const int load = ++_loads;
    // Carried out of the catch block so that a failure passes the same test as a list: an outdated
    // one must not set _error.
    std::optional<ApiException> failure;
    QJsonArray list;
    try {
        auto listing = Api::instance().all(QStringLiteral("/suppliers"));
        list = co_await std::move(listing);
    } catch (const ApiException& e) {
        failure = e;
    }
    // The guard is tested first because the page may be gone after the wait, and then no member
    // may be read.
    if (!guard || session.generation() != generation || session.orgId() != org || load != _loads) co_return;
    if (failure)
        _error = _err(*failure);
    else {
        // Replaced only on success. After a failed reload the earlier suppliers stay on screen,
        // and the error text appears just when there are no rows to show.
        _suppliers = objectsOf(list);
        _error.reset();
    }
    // Nothing sets this back to true, so the spinner belongs to the time before the first accepted
    // answer; later reloads keep the rows in place.
    _loading = false;
    _fillRows();
}

QCoro::Task<> SuppliersScreen::_open(std::optional<QJsonObject> supplier) {
    // What the page writes reloads the list through the section's notice.
    if (supplier) {
        auto opening = openSupplier(this, *supplier, pageWidth);
        co_await std::move(opening);
    } else {
        auto opening = openSupplierEditor(this, std::nullopt, pageWidth);
        co_await std::move(opening);
    }
}

// Throws the current layout away and makes the one that fits the window. The pointers are cleared
// first because the desktop branch returns early, and _fillRows(), _moreRows() and _placeFab()
// rely on null to know that there is no phone list.
void SuppliersScreen::_build() {
    if (_content) ui::discard(_content);
    if (_fab) ui::discard(_fab);
    _content = nullptr;
    _fab = nullptr;
    _pc = nullptr;
    _list = nullptr;
    _rows = nullptr;
    _tiles.clear();
    _builtPc = ui::isPc(this);
    if (_builtPc) {
        _pc = new SuppliersPc;
        _content = _pc;
        layout()->addWidget(_content);
        return;
    }
    const Theme& t = theme();
    _content = new QWidget;
    _content->setObjectName(QStringLiteral("suppliersPhone"));
    auto* col = new QVBoxLayout(_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* searchBox = new QWidget;
    auto* searchRow = new QVBoxLayout(searchBox);
    searchRow->setContentsMargins(16, 16, 16, 16);
    auto* search = new ui::TextField;
    search->setObjectName(QStringLiteral("suppliersSearch"));
    search->setHint(kestrova::tr("customer_search"));
    search->setPrefixIcon(ui::icons::search);
    // Set before the signal is connected, so putting the old text back does not run setSearch() on
    // a half-built page.
    search->setText(_search);
    connect(search, &ui::TextField::textChanged, this, [this](const QString& text) { setSearch(text); });
    searchRow->addWidget(search);
    col->addWidget(searchBox);

    _list = new ui::ScrollColumn;
    _list->setObjectName(QStringLiteral("suppliersList"));
    _list->setSpacing(0);
    _list->setOnRefresh([this] { return _load(); });
    _rows = _list->column();
    _rows->addSpacing(88); // room for the add button below the last row
    _rows->addStretch(1);
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _moreRows(); });
    // The range changes once new rows are laid out, so a batch too short to fill the window is
    // followed by the next without any scrolling.
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _moreRows(); });
    col->addWidget(_list, 1);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("suppliersEmpty"));
    auto* middle = new QVBoxLayout(_empty);
    middle->addStretch();
    _emptySpinner = new ui::Spinner;
    _emptySpinner->setObjectName(QStringLiteral("suppliersSpinner"));
    middle->addWidget(_emptySpinner, 0, Qt::AlignHCenter);
    _emptyText = new ui::Label(QString(), t.text.bodyLarge.withColor(t.colors.textSecondary));
    _emptyText->setObjectName(QStringLiteral("suppliersMessage"));
    _emptyText->setAlignment(Qt::AlignHCenter);
    _emptyText->setWordWrap(true);
    middle->addWidget(_emptyText);
    middle->addStretch();
    col->addWidget(_empty, 1);
    layout()->addWidget(_content);

    _fab = new FloatingAddButton(QStringLiteral("suppliersAdd"), kestrova::tr("new_supplier"));
    // The button is in no layout, so that it can float over the list; _placeFab() gives it its
    // position.
    _fab->setParent(_content);
    connect(_fab, &QAbstractButton::clicked, this, [this] { spawn(_open(std::nullopt), QStringLiteral("new supplier")); });
    _fab->show();
    _fillRows();
    _placeFab();
}

// Starts the phone list again from the top with the current filter. With no rows the list gives
// way to the spinner while loading, and afterwards to the error or the "no suppliers" text.
void SuppliersScreen::_fillRows() {
    if (_builtPc || !_list) return;
    for (QWidget* tile : std::as_const(_tiles))
        ui::discard(tile);
    _tiles.clear();
    // Later batches are taken from this copy, so they continue the same list that the tiles on
    // screen came from.
    _shown = shown();
    const bool none = _shown.isEmpty();
    _list->setVisible(!none);
    _empty->setVisible(none);
    _emptySpinner->setVisible(none && _loading);
    _emptyText->setVisible(none && !_loading);
    _emptyText->setText(_error.value_or(kestrova::tr("no_suppliers")));
    _list->verticalScrollBar()->setValue(0);
    _moreRows();
    _placeFab();
}

// Adds up to rowBatch rows when less than or exactly one window height is left below. With 150
// suppliers the tiles grow from 60 to 120 to 150. With a maximum of 3000 and a window 600 high,
// the next batch comes from position 2400 on.
void SuppliersScreen::_moreRows() {
    if (!_list || _tiles.size() >= _shown.size()) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    // The first batch skips this test, since the bar may still hold the range of the rows just
    // removed.
    if (!_tiles.isEmpty() && bar->maximum() - bar->value() > _list->viewport()->height()) return;
    const Theme& t = theme();
    const qsizetype end = std::min<qsizetype>(_shown.size(), _tiles.size() + rowBatch);
    for (qsizetype i = _tiles.size(); i < end; ++i) {
        const QJsonObject s = _shown.at(i);
        auto* tile = new ui::ListTile(jsonValueText(s.value(QStringLiteral("name"))),
                                      jsonValueText(s.value(QStringLiteral("phone"))));
        tile->setObjectName(QStringLiteral("supplierTile_") + idText(s.value(QStringLiteral("id"))));
        tile->setClickable(true);
        tile->setTrailing(new ui::Icon(ui::icons::chevronRight, 22, t.colors.textSecondary));
        // Only an explicit false greys the name; a supplier without the field counts as active.
        if (s.value(QStringLiteral("isActive")) == QJsonValue(false)) tile->titleLabel()->setColor(t.colors.textSecondary);
        tile->setAutoFillBackground(true);
        QPalette pal = tile->palette();
        pal.setColor(QPalette::Window, t.colors.surface);
        tile->setPalette(pal);
        // The supplier is captured by value, so the click does not depend on _shown, which may
        // have been replaced by then.
        connect(tile, &ui::ListTile::clicked, this, [this, s] { spawn(_open(s), QStringLiteral("supplier open")); });
        QWidget* row = tile;
        if (i > 0) {
            // The divider above every row but the first, indented 16.
            auto* box = new QWidget;
            box->setObjectName(tile->objectName() + QStringLiteral("_row"));
            auto* v = new QVBoxLayout(box);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(0);
            v->addWidget(new ui::Divider(Qt::Horizontal, 16));
            v->addWidget(tile);
            row = box;
        }
        // The outer widget is kept, so that discarding a row takes its divider along.
        _tiles.append(row);
        // Index i lies behind the rows already there and ahead of the spacing and the stretch,
        // which must stay last.
        _rows->insertWidget(int(i), row);
    }
}

// Keeps the button 16 pixels from the lower right corner: in a 400 by 700 page a button of 56 by
// 56 goes to 328, 628. Raising it keeps it above the list.
void SuppliersScreen::_placeFab() {
    if (!_fab || !_content) return;
    _fab->move(_content->width() - _fab->width() - 16, _content->height() - _fab->height() - 16);
    _fab->raise();
}

void SuppliersScreen::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    _placeFab();
}

// Rebuilds only when the window has changed sides; otherwise the rows alone are made again, which
// also returns the list to its top.
void SuppliersScreen::refresh() {
    if (ui::isPc(this) != _builtPc) _build();
    _fillRows();
}

namespace {

// Registers the page under its section name. Each call makes a new screen, and the callback passed
// in is not used.
const SectionPage _suppliersSectionPage("suppliers", [](std::function<void(QString)>) -> QWidget* {
    return new SuppliersScreen;
});

} // namespace

} // namespace kestrova
