/*
 * Shows the purchase orders of one location as a paged phone list, and puts a separate table page
 * in its place in a wide window. A chip, a pull, a write notice or a replayed queued row starts
 * _load at page 1; scrolling near the end asks for the page after the last one loaded. The rows
 * live in the model, while the filter, page number, error and loading flag live in the screen, and
 * refresh() draws the chips, spinner and message from them.
 */
#include "purchasing/list/PurchasesScreen.h"
#include "shell/kit/FloatingAddButton.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/PurchaseFormScreen.h"
#include "purchasing/PurchaseOrder.h"
#include "purchasing/PurchaseWrites.h"
#include "purchasing/detail/PurchaseScreen.h"
#include "purchasing/list/PurchasesModel.h"
#include "purchasing/list/PurchasesPc.h"
#include "shell/AiInsightDoor.h"
#include "shell/SectionPages.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/Spinner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

#include <algorithm>

namespace kestrova {

namespace {

QString _purchasesChipName(const std::optional<QString>& value) {
    return QStringLiteral("purchasesChip_") + value.value_or(QStringLiteral("all"));
}

} // namespace

// _build comes before refresh, which uses the widgets it makes without checking them. The first
// load starts last, once the notices are connected; _loading is true from the beginning, so the
// empty page shows its spinner until the answer.
PurchasesScreen::PurchasesScreen(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("purchasesScreen"));
    _model = new PurchasesModel(this);
    _width = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    _build();
    refresh();
    poFollowCurrencies(this, [this] { _list->viewport()->update(); });
    // A row that a queued write stands for or acts on shows as waiting until its replay lands; then
    // the service's row takes its place.
    connect(&Offline::instance(), &Notifier::changed, this, [this] {
        // The load starts the list again from page 1, so one settled row is enough and the loop
        // ends there.
        for (const QJsonObject& row : _model->rows())
            if (poShowsQueued(row) && !poStillQueued(row)) {
                spawn(_load(), QStringLiteral("purchases replayed"));
                return;
            }
    });
    // An order written here or on a page above: the first page is the service's again.
    connect(&PurchasingEvents::instance(), &PurchasingEvents::orderChanged, this,
            [this] { spawn(_load(), QStringLiteral("purchases after a write")); });
    spawn(_load(), QStringLiteral("purchases list"));
}

// Gives the model a map from supplier id to name. _load starts it without waiting for it, so the
// rows show first and the names follow. On failure the names already in the model are left alone.
QCoro::Task<> PurchasesScreen::_loadSupplierNames() {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    try {
        auto listing = Api::instance().all(QStringLiteral("/suppliers"));
        const QJsonArray list = co_await std::move(listing);
        if (!guard || Session::instance().generation() != generation) co_return;
        QHash<QString, QString> names;
        for (const QJsonValue& v : list) {
            const QJsonObject s = v.toObject();
            names.insert(idText(s.value(QStringLiteral("id"))),
                         jsonValueText(s.value(QStringLiteral("name"))));
        }
        _model->setSupplierNames(std::move(names));
    } catch (const ApiException&) {
        // A queued order then shows without its supplier's name.
    }
}

// Built once and then kept. The positions matter: _build makes one chip per entry in this order,
// and refresh matches chip i with entry i.
const QList<std::optional<QString>>& PurchasesScreen::filters() {
    static const QList<std::optional<QString>> values = [] {
        QList<std::optional<QString>> out{std::nullopt};
        for (const QString& s : poStatuses())
            out.append(s);
        return out;
    }();
    return values;
}

const QList<QJsonObject>& PurchasesScreen::rows() const {
    return _model->rows();
}

// The chip is marked at once, while the rows of the earlier filter stay until the load answers.
// The new _status also makes a page still on its way for the earlier filter fail the check in
// _load.
void PurchasesScreen::setStatus(std::optional<QString> status) {
    _status = std::move(status);
    refresh();
    spawn(_load(), QStringLiteral("purchases filter"));
}

// Loads one page, which replaces the rows (page 1) or is appended to them. The session, the filter
// and the count are copied before the wait and compared after it, because a chip, a write or a
// sign-in can come in between.
QCoro::Task<> PurchasesScreen::_load(int page) {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QString org = session.orgId();
    // A later page belongs to the list that the last first page began. If page 3 leaves at count 4
    // and a pull makes it 5, the answer for page 3 no longer matches and is dropped.
    if (page == 1) ++_firstLoads;
    const int firstLoad = _firstLoads;
    const std::optional<QString> status = _status;
    _loading = true;
    scheduleRefresh();

    QJsonObject query{{QStringLiteral("locationId"), session.locationId()},
                      {QStringLiteral("page"), page},
                      {QStringLiteral("limit"), pageSize}};
    if (session.locationId().isEmpty()) query.insert(QStringLiteral("locationId"), QJsonValue::Null);
    if (status) query.insert(QStringLiteral("status"), *status);

    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/purchase-orders"), query);
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        // Kept rather than handled here, so that a late failure passes the same checks as a late
        // answer and cannot put its message on a newer list.
        failure = e;
    }
    // This check comes first because the next one reads members, which is possible only while the
    // screen exists.
    if (!guard || session.generation() != generation || session.orgId() != org) co_return;
    // A page of a filter or a start that is no longer current would mix rows of another list in:
    // the newer load sets the state.
    if (firstLoad != _firstLoads || status != _status) co_return;
    // Any other shape would become an empty object below and pass for a list without orders.
    if (!failure && !answer.isObject())
        failure = ApiException(0, QStringLiteral("The answer is not a page of purchase orders"));
    if (failure) {
        // The rows and _page stay as they were, so after a failed page 3 the next scroll near the
        // end asks for page 3 again.
        _error = _err(*failure);
    } else {
        const QJsonArray data = answer.toObject().value(QStringLiteral("data")).toArray();
        if (page == 1) {
            // _loading is still true here, so scroll signals raised by the new rows or by the jump
            // to the top start no further load in _scrolled.
            _model->replace(data);
            // A new first page is read from its top; left at the old end, the list would load
            // the next page at once.
            if (_list) _list->scrollToTop();
        } else
            _model->append(data);
        _page = page;
        // A full page means there may be more: 30 rows allow another request, 12 end the list.
        // With exactly 60 orders, page 3 comes back empty and ends it.
        _hasMore = data.size() >= pageSize;
        _error.reset();
        // Queued creations name their supplier by id only.
        if (_model->hasQueued()) spawn(_loadSupplierNames(), QStringLiteral("purchases suppliers"));
    }
    _loading = false;
    scheduleRefresh();
}

QCoro::Task<> PurchasesScreen::_open(std::optional<QString> id) {
    // What the page writes reloads the list through the section's notice.
    if (id) {
        auto opening = openPurchase(this, *id, pageWidth);
        co_await std::move(opening);
    } else {
        auto opening = openPurchaseForm(this, std::nullopt, {}, pageWidth);
        co_await std::move(opening);
    }
}

// Runs when the position or the range of the scroll bar changes. The range matters too: a list too
// short to scroll never moves, yet must still fetch its next page. The _loading test keeps it to
// one page at a time.
void PurchasesScreen::_scrolled() {
    if (!_list || !_hasMore || _loading) return;
    // With a maximum of 2000, position 1600 leaves 400 pixels and waits; 1601 leaves 399 and
    // loads.
    const QScrollBar* bar = _list->verticalScrollBar();
    if (std::max(0, bar->maximum() - bar->value()) < pageAheadPx)
        spawn(_load(_page + 1), QStringLiteral("purchases page"));
}

void PurchasesScreen::_build() {
    const Theme& t = theme();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _phone = new QWidget;
    _phone->setObjectName(QStringLiteral("purchasesPhone"));
    auto* column = new QVBoxLayout(_phone);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("purchasesChips"));
    scroller->setFixedHeight(56);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setAutoFillBackground(false);
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    // Not put into _chips, whose positions must match filters().
    auto* ai = new ui::Chip(kestrova::tr("an_ai_btn_purchases"));
    ai->setObjectName(QStringLiteral("purchasesAiChip"));
    ai->setAvatar(ui::icons::autoAwesome, t.colors.accent);
    connect(ai, &QAbstractButton::clicked, this,
            [this] { spawn(showAiInsight(this, AiInsight::purchases), QStringLiteral("ai insight")); });
    row->addWidget(ai);
    for (const std::optional<QString>& value : filters()) {
        auto* chip = new ui::Chip(value ? poStatusLabel(*value) : kestrova::tr("all"));
        chip->setObjectName(_purchasesChipName(value));
        chip->setSelectable(true);
        connect(chip, &QAbstractButton::clicked, this, [this, value] { setStatus(value); });
        row->addWidget(chip);
        _chips.append(chip);
    }
    row->addStretch();
    scroller->setWidget(strip);
    column->addWidget(scroller);

    auto* body = new QWidget;
    _stack = new QStackedLayout(body);
    _list = new ui::PullListView;
    _list->setObjectName(QStringLiteral("purchasesList"));
    _list->setModel(_model);
    _list->setItemDelegate(new PurchaseRowDelegate(_list));
    _list->viewport()->setAutoFillBackground(false);
    _list->setAutoFillBackground(false);
    _list->setOnRefresh([this] { return _load(); });
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        // An order without an id is not opened: an empty id is not the same as none, and _open
        // would take it for an existing order.
        if (!index.isValid() || index.row() >= _model->rowCount()) return;
        const QString id = idText(_model->order(index.row()).value(QStringLiteral("id")));
        if (!id.isEmpty()) spawn(_open(id), QStringLiteral("purchase open"));
    });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _scrolled(); });
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _scrolled(); });
    _stack->addWidget(_list);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("purchasesEmpty"));
    auto* middle = new QVBoxLayout(_empty);
    middle->addStretch();
    _emptySpinner = new ui::Spinner;
    _emptySpinner->setObjectName(QStringLiteral("purchasesSpinner"));
    middle->addWidget(_emptySpinner, 0, Qt::AlignHCenter);
    _emptyText = new ui::Label(QString(), t.text.bodyLarge.withColor(t.colors.textSecondary));
    _emptyText->setObjectName(QStringLiteral("purchasesMessage"));
    _emptyText->setAlignment(Qt::AlignHCenter);
    _emptyText->setWordWrap(true);
    middle->addWidget(_emptyText);
    middle->addStretch();
    _stack->addWidget(_empty);
    column->addWidget(body, 1);
    box->addWidget(_phone);

    _fab = new FloatingAddButton(QStringLiteral("purchasesAdd"), kestrova::tr("new_purchase"));
    // A child of _phone outside its layout: it floats over the list, hides with the phone page and
    // has to be placed by hand.
    _fab->setParent(_phone);
    connect(_fab, &QAbstractButton::clicked, this,
            [this] { spawn(_open(std::nullopt), QStringLiteral("new purchase")); });
    _placeFab();
}

// Keeps the button 16 pixels from the right and bottom edges: on a page 400 wide, a button 56 wide
// starts at 328. It has to run again whenever the page may have changed size.
void PurchasesScreen::_placeFab() {
    _fab->move(_phone->width() - _fab->width() - 16, _phone->height() - _fab->height() - 16);
    _fab->raise();
}

void PurchasesScreen::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    _placeFab();
}

// Brings the widgets in line with the state and loads no page of the phone list. It can run
// repeatedly, since the table page is made or dropped only when the window has changed sides.
void PurchasesScreen::refresh() {
    // The phone list keeps its state under the desktop table; the table starts afresh each time.
    const bool wide = ui::isPc(this);
    if (wide && !_pc) {
        _pc = new PurchasesPc;
        layout()->addWidget(_pc);
    } else if (!wide && _pc) {
        ui::discard(_pc);
        // Cleared because _pc also tells whether the table exists; a stale pointer would keep the
        // next wide window from making one.
        _pc = nullptr;
    }
    _phone->setVisible(!wide);
    for (int i = 0; i < _chips.size(); ++i)
        _chips.at(i)->setSelected(filters().at(i) == _status);
    // Rows win over messages: an error that comes while rows are present is kept in _error but not
    // shown here. Without rows there is the spinner while loading, then the error or the text for
    // no orders.
    if (_model->rows().isEmpty()) {
        _emptySpinner->setVisible(_loading);
        _emptyText->setVisible(!_loading);
        _emptyText->setText(_error ? *_error : kestrova::tr("no_purchases"));
        _stack->setCurrentWidget(_empty);
    } else {
        _stack->setCurrentWidget(_list);
        _list->viewport()->update();
    }
    _placeFab();
}

namespace {

// The phone list below 1000 pixels, the desktop table from there.
const SectionPage _purchasesSectionPage("purchases", [](std::function<void(QString)>) -> QWidget* {
    return new PurchasesScreen;
});

} // namespace

} // namespace kestrova
