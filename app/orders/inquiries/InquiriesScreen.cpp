/*
 * Loads inquiries page by page in a coroutine and shows them in one of two widget trees, picked by
 * SplitView::isWide. A filter, a pull, a scroll near the end and a closed inquiry all lead to
 * load(), which writes the model and the state fields and then schedules refresh(). refresh()
 * rebuilds the tree only when the layout has to change and otherwise just fills it from that
 * state. The model belongs to the screen, not to a tree, so the rows outlive a rebuild.
 */
#include "orders/inquiries/InquiriesScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderWrites.h"
#include "orders/inquiries/InquiriesDelegates.h"
#include "orders/inquiries/InquiriesListModel.h"
#include "orders/inquiries/InquiryRecord.h"
#include "orders/inquiries/InquiryScreen.h"
#include "shell/SectionPages.h"
#include "shell/SplitView.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Chip.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

#include <algorithm>

namespace kestrova {

namespace {

QString _inquiriesFilterLabel(const QString& value) {
    return value.isEmpty() ? kestrova::tr("all") : inquiryStatusLabel(value);
}

} // namespace

InquiriesScreen::InquiriesScreen(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("inquiriesScreen"));
    // _build() adds to this layout, and the list and _fill() read _model, so both must exist
    // before the first refresh().
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _model = new InquiriesListModel(this);
    refresh();
    spawn(load(), QStringLiteral("inquiries list"));
    // A change made in an inquiry shows in the list, also when its page was gone before it ended.
    connect(&OrderNotices::instance(), &OrderNotices::inquiryChanged, this,
            [this] { spawn(load(), QStringLiteral("inquiries list")); });
}

const QStringList& InquiriesScreen::filters() {
    static const QStringList values{QString(), QStringLiteral("new"), QStringLiteral("in_progress"),
                                    QStringLiteral("resolved"), QStringLiteral("spam")};
    return values;
}

const QList<QJsonObject>& InquiriesScreen::rows() const {
    return _model->rows();
}

void InquiriesScreen::setFilter(const QString& status) {
    // Set before load(), which copies it: a load still waiting under the old filter then finds
    // another status and drops its answer.
    _status = status;
    spawn(load(), QStringLiteral("inquiries filter"));
}

QCoro::Task<> InquiriesScreen::load(int page) {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // Only page 1 raises the count, so a later page carries the number of the start it continues.
    // If page 3 is waiting under count 4 and a reload raises it to 5, page 3 is dropped.
    if (page == 1) ++_filterLoads;
    const int filterLoad = _filterLoads;
    const QString status = _status;
    _loading = true;
    scheduleRefresh();

    QJsonObject query{{QStringLiteral("page"), page}, {QStringLiteral("limit"), pageSize}};
    if (!status.isEmpty()) query.insert(QStringLiteral("status"), status);
    if (status == u"spam") query.insert(QStringLiteral("includeSpam"), QStringLiteral("true"));

    // The failure is held back so that a late one passes the same checks as a late answer and
    // cannot put its error over a newer load.
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/inquiries"), query);
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    // The screen may be destroyed during the wait, so the guard is asked before any member is
    // read; an answer to an earlier session is dropped too.
    if (!guard || session.generation() != generation) co_return;
    // A page asked for a filter or a start that is no longer current would mix in rows the list
    // does not show now: it is dropped, and the newer load sets the state.
    if (filterLoad != _filterLoads || status != _status) co_return;
    if (!failure && !answer.isObject())
        failure = ApiException(0, QStringLiteral("The answer is not a page of inquiries"));
    if (failure) {
        // The malformed answer above has status 0 and so shows the need_online text; a failure
        // with another status shows its own message.
        _error = failure->status() != 0 ? failure->message() : kestrova::tr("need_online");
    } else {
        // A missing or non-array "data" reads as an empty array: page 1 then clears the list, a
        // later page adds nothing, and either ends the paging.
        const QJsonArray data = answer.toObject().value(QStringLiteral("data")).toArray();
        if (page == 1)
            _model->replace(data);
        else
            _model->append(data);
        // Moved on only after success, so when page 3 fails the next scroll asks for page 3 again.
        _page = page;
        // A full page means there may be more: 30 entries keep the paging on, 12 end it. With
        // exactly 60 inquiries a third, empty page is asked for before it stops.
        _hasMore = data.size() >= pageSize;
        _error.reset();
    }
    _loading = false;
    scheduleRefresh();
}

QCoro::Task<> InquiriesScreen::open(QString id) {
    ui::Guard guard(this);
    auto opening = SplitView::open(
        this, [id] { return new InquiryScreen(id); }, id, detailMaxWidth);
    co_await std::move(opening);
    if (!guard) co_return;
    // Changes made in the inquiry show in the list.
    auto reloading = load();
    co_await std::move(reloading);
}

void InquiriesScreen::_scrolled() {
    // load() sets _loading before it first waits, so a burst of scroll signals asks for a page
    // once.
    if (!_list || !_hasMore || _loading) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    // With a maximum of 2000 and a value of 1700, 300 px are left and the next page is loaded; at
    // 1600 the 400 left are not yet below the limit.
    if (std::max(0, bar->maximum() - bar->value()) < pageAheadPx)
        spawn(load(_page + 1), QStringLiteral("inquiries page"));
}

void InquiriesScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    // The section creates this screen before its SplitView, so the constructor cannot have found
    // it; it is looked up again here.
    _watchSplit();
    scheduleRefresh();
}

void InquiriesScreen::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    if (SplitView::isWide(this) != _desktop) scheduleRefresh();
}

void InquiriesScreen::_watchSplit() {
    SplitView* split = SplitView::of(this);
    // This runs on every refresh() and show, so an unchanged split view must not be connected a
    // second time.
    if (split == _split) return;
    if (_split) disconnect(_split, nullptr, this, nullptr);
    _split = split;
    if (_split) connect(_split, &SplitView::scopeChanged, this, [this] { refresh(); });
}

// ---------- layout ----------

void InquiriesScreen::refresh() {
    _watchSplit();
    if (!_built || SplitView::isWide(this) != _desktop) _build();
    _fill();
}

void InquiriesScreen::_build() {
    if (_content) ui::discard(_content);
    // These all point into the discarded tree and would dangle; a null _chips also makes _fill()
    // create the desktop chips anew.
    _content = nullptr;
    _list = nullptr;
    _body = nullptr;
    _empty = nullptr;
    _emptySpinner = nullptr;
    _emptyText = nullptr;
    _chips = nullptr;
    _chipsHolder = nullptr;
    _chipsState.clear();
    _phoneChips.clear();
    _desktop = SplitView::isWide(this);
    _built = true;
    _content = _desktop ? _buildTable() : _buildPhone();
    layout()->addWidget(_content);
}

QWidget* InquiriesScreen::_listBody(bool table) {
    _body = new QWidget;
    auto* stack = new QStackedLayout(_body);
    _list = new ui::PullListView;
    _list->setObjectName(QStringLiteral("inquiriesList"));
    _list->setUniformItemSizes(true);
    // The view does not own its model, which is a child of the screen and so stays when the list
    // is discarded.
    _list->setModel(_model);
    if (table)
        _list->setItemDelegate(new InquiryRowDelegate(this, _list));
    else
        _list->setItemDelegate(new InquiryTileDelegate(_list));
    _list->viewport()->setAutoFillBackground(false);
    _list->setAutoFillBackground(false);
    _list->setOnRefresh([this] { return load(); });
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        const QString id = idText(_model->inquiry(index.row()).value(QStringLiteral("id")));
        spawn(open(id), QStringLiteral("inquiry open"));
    });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _scrolled(); });
    // New rows or a resize can change the range without moving the bar, so the distance left is
    // checked then too.
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _scrolled(); });
    stack->addWidget(_list);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("inquiriesEmpty"));
    auto* column = new QVBoxLayout(_empty);
    column->addStretch();
    _emptySpinner = new ui::Spinner;
    _emptySpinner->setObjectName(QStringLiteral("inquiriesSpinner"));
    column->addWidget(_emptySpinner, 0, Qt::AlignHCenter);
    _emptyText = new ui::Label(QString(), theme().text.bodyLarge.withColor(theme().colors.textSecondary));
    _emptyText->setObjectName(QStringLiteral("inquiriesMessage"));
    _emptyText->setAlignment(Qt::AlignHCenter);
    column->addWidget(_emptyText);
    column->addStretch();
    stack->addWidget(_empty);
    return _body;
}

QWidget* InquiriesScreen::_buildPhone() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("inquiriesPhone"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("inquiriesChips"));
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
    for (const QString& value : filters()) {
        auto* chip = new ui::Chip(_inquiriesFilterLabel(value));
        chip->setObjectName(QStringLiteral("inquiriesChip_") +
                            (value.isEmpty() ? QStringLiteral("all") : value));
        chip->setSelectable(true);
        chip->setProperty("filter", value);
        connect(chip, &QAbstractButton::clicked, this, [this, value] { setFilter(value); });
        row->addWidget(chip);
        _phoneChips.append(chip);
    }
    row->addStretch();
    scroller->setWidget(strip);
    column->addWidget(scroller);
    column->addWidget(_listBody(false), 1);
    return page;
}

QWidget* InquiriesScreen::_buildTable() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("inquiriesDesktop"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _chipsHolder = new QWidget;
    auto* chipsBox = new QHBoxLayout(_chipsHolder);
    chipsBox->setContentsMargins(16, 16, 16, 12);
    column->addWidget(_chipsHolder);
    column->addWidget(new TableHead(inquiriesTableCols()));
    column->addWidget(_listBody(true), 1);
    auto* panel = new Panel(box, {}, QMargins(16, 16, 16, 16));
    panel->setObjectName(QStringLiteral("inquiriesPanel"));
    return panel;
}

void InquiriesScreen::_fill() {
    const QList<QJsonObject>& held = _model->rows();
    if (_desktop && !held.isEmpty()) {
        const QString id = idText(held.first().value(QStringLiteral("id")));
        SplitView::openFirst(
            this, [id] { return new InquiryScreen(id); }, id);
    }
    if (!_list) return;

    // Going from "new" with 30 rows to "resolved" with 12 gives new/30, resolved/, resolved/12.
    // The count is left out while loading because the rows held may still be the old filter's.
    const QString chipsState =
        _status + QLatin1Char('/') + (_loading ? QString() : QString::number(held.size()));
    if (_desktop && (!_chips || chipsState != _chipsState)) {
        _chipsState = chipsState;
        if (_chips) ui::discard(_chips);
        QList<FilterOption> options;
        for (const QString& value : filters()) {
            FilterOption option{value, _inquiriesFilterLabel(value)};
            if (value == _status && !_loading) option.count = held.size();
            options.append(option);
        }
        _chips = new FilterChips(options, _status, [this](const QVariant& v) { setFilter(v.toString()); });
        _chips->setObjectName(QStringLiteral("inquiriesFilter"));
        _chipsHolder->layout()->addWidget(_chips);
    } else if (!_desktop) {
        for (QWidget* w : std::as_const(_phoneChips))
            static_cast<ui::Chip*>(w)->setSelected(w->property("filter").toString() == _status);
    }

    auto* stack = static_cast<QStackedLayout*>(_body->layout());
    // Rows held go before the spinner and the message, so a reload leaves them on screen until its
    // answer replaces them.
    if (held.isEmpty()) {
        _emptySpinner->setVisible(_loading);
        _emptyText->setVisible(!_loading);
        _emptyText->setText(_error ? *_error : kestrova::tr("no_inquiries"));
        stack->setCurrentWidget(_empty);
        return;
    }
    stack->setCurrentWidget(_list);
    // Which inquiry is open in the pane is not in the model, so no model signal repaints the row's
    // mark.
    _list->viewport()->update();
}

namespace {

const SectionPage _inquiriesSectionPage("inquiries", [](std::function<void(QString)>) -> QWidget* {
    return new SplitView(QStringLiteral("inquiries"), new InquiriesScreen, InquiriesScreen::paneWidth);
});

} // namespace

} // namespace kestrova
