/*
 * Shows the expense or income entries as a paged phone list below the desktop width and hands the
 * whole area to an ExpensesPc above it. Data enters through load(), which changes only plain
 * members and schedules a refresh; refresh() then carries them into the widgets that _build()
 * made. _reset and _appended tell refresh() whether the model needs the full row list or only a
 * further page. Type changes, pulls, scrolling and saved entries all lead back to load(), and the
 * _asked counter decides which answer may still be applied. _build() has to run before refresh(),
 * because the phone branch uses its widgets without null checks.
 */
#include "sales/expenses/ExpensesScreen.h"
#include "shell/kit/FloatingAddButton.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/expenses/ExpenseFormScreen.h"
#include "sales/expenses/ExpenseRecord.h"
#include "sales/expenses/ExpenseWrites.h"
#include "sales/expenses/ExpensesList.h"
#include "sales/expenses/ExpensesPc.h"
#include "shell/SectionPages.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Icons.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/Spinner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QJsonArray>
#include <QScrollBar>

namespace kestrova {

namespace {

// Room below the last row, so that the add button never covers it.
constexpr int _expListFoot = FloatingAddButton::size + 2 * FloatingAddButton::margin;

} // namespace

ExpensesScreen::ExpensesScreen(QWidget* parent) : ui::View(parent), _type(QString::fromLatin1(expenseType)) {
    setObjectName(QStringLiteral("expensesScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _width = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    // Crossing the width only schedules a refresh; refresh() compares the width with _builtPc and
    // does the rebuild itself.
    connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    // An entry saved or deleted, also by a form closed before its write ended, is read back (the
    // desktop page reads its own month).
    connect(&ExpenseChanges::instance(), &ExpenseChanges::changed, this, [this] {
        if (!_builtPc) spawn(load(1), QStringLiteral("expenses after a write"));
    });
    // The widgets come first, then a refresh that shows the spinner while _rows is still empty,
    // then the first load.
    _build();
    refresh();
    spawn(load(1), QStringLiteral("expenses list"));
}

QDate ExpensesScreen::monthStart() {
    return expenseMonthStart(Clock::now().date());
}

void ExpensesScreen::setType(const QString& type) {
    if (type == _type) return;
    _type = type;
    // The rows on screen are the same until the answer arrives, but the model also holds the
    // income flag, so it has to be set again in full.
    _reset = true;
    scheduleRefresh();
    spawn(load(1), QStringLiteral("expenses type"));
}

QCoro::Task<> ExpensesScreen::load(int page) {
    // The screen can be destroyed while the reads are pending, so the guard and the session
    // generation are captured here and checked before any member is touched after the awaits.
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // A first page starts a new ask; a further page belongs to the ask that is on screen.
    if (page == 1) ++_asked;
    // Example: page 2 is asked under ask 5, then a type change makes it 6. The late page 2 still
    // carries 5 and is dropped, so entries of the old type never join the new list.
    const quint64 ask = _asked;
    _loading = true;
    scheduleRefresh();
    // The query takes _type before the first suspension, so a type change during the read cannot
    // alter what was asked.
    QJsonObject query{{QStringLiteral("type"), _type},
                      {QStringLiteral("page"), page},
                      {QStringLiteral("limit"), pageLimit}};
    if (!session.locationId().isEmpty()) query.insert(QStringLiteral("locationId"), session.locationId());
    // Both at once; the load stands only when both answer.
    auto listing = readExpenses(QStringLiteral("/expenses"), query);
    // Only a first page reads the summary. The optional stays empty for further pages, and the
    // figures already shown are kept.
    std::optional<QCoro::Task<ExpenseRead>> summing;
    if (page == 1) {
        QJsonObject month{{QStringLiteral("from"), _iso(monthStart())}};
        if (!session.locationId().isEmpty()) month.insert(QStringLiteral("locationId"), session.locationId());
        summing.emplace(readExpenses(QStringLiteral("/expenses/summary"), month));
    }
    const ExpenseRead list = co_await std::move(listing);
    ExpenseRead summary;
    if (summing) summary = co_await std::move(*summing);
    if (!guard || session.generation() != generation) co_return;
    // A newer ask went out meanwhile: its answer, not this one, belongs on screen.
    if (ask != _asked) co_return;
    // When both reads fail, the list's failure is the one reported.
    std::optional<ApiException> failure = list.failure ? list.failure : summary.failure;
    // A list answer is an object with a "data" list; anything else is no answer.
    if (!failure &&
        !(list.answer.isObject() && list.answer.toObject().value(QStringLiteral("data")).isArray()))
        failure = ApiException(0, QStringLiteral("The answer holds no entries"));
    if (!failure && page == 1 && !summary.answer.isObject())
        failure = ApiException(0, QStringLiteral("The answer holds no summary"));
    if (failure) {
        // Rows, summary, page and the more flag stay, so that the next scroll asks again.
        _error = _err(*failure);
    } else {
        const QJsonArray data = list.answer.toObject().value(QStringLiteral("data")).toArray();
        QList<QJsonObject> fresh;
        fresh.reserve(data.size());
        for (const QJsonValue& v : data)
            fresh.append(v.toObject());
        // A first page replaces everything. Clearing _appended matters because a further page may
        // still wait there for a refresh, and its rows belong to the replaced list.
        if (page == 1) {
            _rows = fresh;
            _summary = summary.answer.toObject();
            _appended.clear();
            _reset = true;
        } else {
            _rows.append(fresh);
            // With a reset pending, refresh() will hand over all of _rows, which already includes
            // these; queuing them too would describe the same rows twice.
            if (!_reset) _appended.append(fresh);
        }
        _page = page;
        // A full page is taken as a sign of more. With exactly 80 entries, page 2 brings 40 and
        // keeps the flag, then page 3 brings none and clears it; a page of 39 ends the paging at
        // once.
        _hasMore = data.size() >= pageLimit;
        _error.reset();
    }
    // Loads dropped above do not get here, so they are not counted, and one overtaken by a newer
    // ask leaves _loading for that ask to clear.
    ++_loads;
    _loading = false;
    scheduleRefresh();
}

void ExpensesScreen::_build() {
    // Everything below points into the old content or the old button, so each pointer is cleared
    // before the new layout is chosen. The button needs its own discard because it is a child of
    // the screen, not of _content.
    if (_content) ui::discard(_content);
    _segments = nullptr;
    _summaryRow = nullptr;
    _summaryStart = nullptr;
    _summaryEnd = nullptr;
    _list = nullptr;
    _model = nullptr;
    _empty = nullptr;
    if (_fab) ui::discard(_fab);
    _fab = nullptr;
    _pc = nullptr;
    _builtPc = ui::isPc(this);
    if (_builtPc) {
        _pc = new ExpensesPc;
        _content = _pc;
        layout()->addWidget(_content);
        // On the desktop page the phone pointers and _fab stay null, which _onScroll() and
        // _placeFab() test for.
        return;
    }
    _content = new QWidget;
    auto* col = new QVBoxLayout(_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* top = new QVBoxLayout;
    top->setContentsMargins(16, 12, 16, 8);
    top->setSpacing(8);
    _segments = new ui::SegmentedButton;
    _segments->setObjectName(QStringLiteral("expensesType"));
    _segments->addSegment(QString::fromLatin1(expenseType), kestrova::tr("expenses"));
    _segments->addSegment(QString::fromLatin1(incomeType), kestrova::tr("income"));
    _segments->setShowSelectedIcon(false);
    _segments->setSelected(_type);
    connect(_segments, &ui::SegmentedButton::selectionChanged, this, [this] {
        const QString chosen = _segments->selected().toString();
        if (!chosen.isEmpty()) setType(chosen);
    });
    top->addWidget(_segments);

    _summaryRow = new QWidget;
    _summaryRow->setObjectName(QStringLiteral("expensesSummary"));
    auto* line = new QHBoxLayout(_summaryRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    _summaryStart = new ui::Label({}, theme().text.bodyMedium.withWeight(600));
    _summaryStart->setObjectName(QStringLiteral("expensesThisMonth"));
    _summaryEnd = new ui::Label({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    _summaryEnd->setObjectName(QStringLiteral("expensesNetProfit"));
    _summaryEnd->setAlignment(Qt::AlignTrailing);
    line->addWidget(_summaryStart, 1);
    line->addWidget(_summaryEnd, 0);
    top->addWidget(_summaryRow);
    col->addLayout(top);

    _list = new ui::PullListView;
    _list->setObjectName(QStringLiteral("expensesList"));
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setMouseTracking(true);
    // Every row is as high as the next: a further page is laid out without measuring the rows.
    _list->setUniformItemSizes(true);
    _list->setContentsMargins(0, 0, 0, _expListFoot);
    _model = new ExpensesListModel(_list);
    _list->setModel(_model);
    _list->setItemDelegate(new ExpensesListDelegate(_list));
    _list->setOnRefresh([this] { return load(1); });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _onScroll(); });
    // New rows change the range without moving the value. Without this signal, a page too short to
    // fill the view would leave nothing to scroll and the next page would not be asked for.
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _onScroll(); });
    connect(_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The permission is read at the tap, as the add button's is at each refresh.
        if (!Session::instance().can(QStringLiteral("expenses")) || !_model ||
            index.row() >= _model->rowCount())
            return;
        spawn(_edit(_model->row(index.row())), QStringLiteral("expense open"));
    });
    col->addWidget(_list, 1);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("expensesEmpty"));
    auto* e = new QVBoxLayout(_empty);
    e->setContentsMargins(24, 24, 24, 24);
    auto* spinner = new ui::Spinner;
    spinner->setObjectName(QStringLiteral("expensesLoading"));
    e->addWidget(spinner, 0, Qt::AlignCenter);
    auto* text = new ui::Label({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    text->setObjectName(QStringLiteral("expensesMessage"));
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    e->addWidget(text, 0, Qt::AlignCenter);
    col->addWidget(_empty, 1);
    layout()->addWidget(_content);

    auto* fab = new FloatingAddButton(QStringLiteral("expensesAdd"), kestrova::tr("cu_ex_new_expense"));
    connect(fab, &QAbstractButton::clicked, this,
            [this] { spawn(_edit(std::nullopt), QStringLiteral("expense new")); });
    // Parented to the screen and kept out of the layout, so that it floats above the list;
    // setParent() leaves it hidden until refresh() shows it by permission.
    fab->setParent(this);
    _fab = fab;
    // The new model is empty, so the next refresh has to give it all the rows kept from before the
    // rebuild.
    _reset = true;
    _placeFab();
}

void ExpensesScreen::refresh() {
    // This must come before any widget is used, since a change of width replaces them all and may
    // leave only the desktop page.
    if (ui::isPc(this) != _builtPc) _build();
    if (_pc) return;
    Session& session = Session::instance();
    const QString currency = session.currency();
    const bool income = _type == QLatin1String(incomeType);
    if (_segments->selected().toString() != _type) {
        // Brings the control in line with _type without the change being taken for a choice by the
        // user.
        const QSignalBlocker quiet(_segments);
        _segments->setSelected(_type);
    }
    _summaryRow->setVisible(_summary.has_value());
    if (_summary) {
        // One summary holds the figures of both types, so a type switch shows the right one before
        // the new answer arrives.
        const double figure =
            asNum(_summary->value(income ? QStringLiteral("income") : QStringLiteral("expenses")));
        _summaryStart->setText(kestrova::tr("this_month") + QStringLiteral(": ") +
                               formatMoney(figure, currency));
        _summaryEnd->setText(kestrova::tr("net_profit") + QStringLiteral(": ") +
                             formatMoney(asNum(_summary->value(QStringLiteral("netProfit"))), currency));
    }
    if (_reset) {
        _model->setRows(_rows, income, currency);
        _appended.clear();
        _reset = false;
    } else if (!_appended.isEmpty()) {
        _model->appendRows(_appended);
        _appended.clear();
    }
    // The message area replaces the list only when there are no rows. An error after a failed
    // reload is therefore not shown while older rows are still on screen.
    const bool none = _rows.isEmpty();
    _list->setVisible(!none);
    _empty->setVisible(none);
    if (none) {
        auto* spinner = _empty->findChild<QWidget*>(QStringLiteral("expensesLoading"));
        auto* text = _empty->findChild<ui::Label*>(QStringLiteral("expensesMessage"));
        spinner->setVisible(_loading);
        text->setVisible(!_loading);
        text->setText(_error.value_or(kestrova::tr("no_expenses")));
    }
    _fab->setVisible(session.can(QStringLiteral("expenses")));
    _fab->raise();
}

void ExpensesScreen::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    _placeFab();
}

void ExpensesScreen::_placeFab() {
    if (!_fab) return;
    FloatingAddButton::place(_fab);
    _fab->raise();
}

void ExpensesScreen::_onScroll() {
    // load() sets _loading before it first suspends, so a burst of scroll signals asks for a page
    // only once.
    if (!_list || !_hasMore || _loading) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    // With a maximum of 2000, a value of 1600 leaves 400 pixels and does nothing, while 1601
    // leaves 399 and asks for the next page.
    if (qMax(0, bar->maximum() - bar->value()) >= nextPageWithin) return;
    spawn(load(_page + 1), QStringLiteral("expenses next page"));
}

QCoro::Task<> ExpensesScreen::_edit(std::optional<QJsonObject> entry) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    // Copied so that the form gets the type shown at the tap, whenever the route builds its page.
    // No member is used after the await below, so no guard is needed here.
    const QString type = _type;
    auto pushed =
        nav->push(new ui::AppRoute([type, entry] { return new ExpenseFormScreen(type, entry); }, formWidth));
    // The list is read again on the write's notice, not on the page's result.
    co_await std::move(pushed);
}

namespace {

// Built during static initialisation, this ties the "expenses" key to a factory. Each call makes a
// new screen without a parent and ignores the callback it is given.
const SectionPage _expensesSectionPage("expenses", [](std::function<void(QString)>) -> QWidget* {
    return new ExpensesScreen;
});

} // namespace

} // namespace kestrova
