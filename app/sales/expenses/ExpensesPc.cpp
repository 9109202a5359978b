/*
 * Shows one month of expenses or income on the desktop: a toolbar of filters, the total, a table,
 * and a side card for the chosen entry. A filter change stores the new value, asks for a rebuild
 * and starts load(), which reads the entries and the categories and replaces the held state if it
 * is still the latest ask. refresh() then builds the widgets anew from that state, while choosing
 * a row touches just the row marks and the card. The form reports nothing back directly; the
 * notice of an accepted write starts the next load.
 */
#include "sales/expenses/ExpensesPc.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/expenses/ExpenseFormScreen.h"
#include "sales/expenses/ExpenseRecord.h"
#include "sales/expenses/ExpenseWrites.h"
#include "sales/expenses/ExpensesScreen.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPainter>

namespace kestrova {

namespace {

QString _pcxMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// Read at each build: the labels follow the language. The date and the amount are kept whole; the texts give way.
QList<Col> _pcxCols() {
    return {
        {kestrova::tr("col_date"), 2, false, true}, {kestrova::tr("sk_category"), 3, false},
        {kestrova::tr("sk_description"), 5, false}, {kestrova::tr("sk_point"), 3, false},
        {kestrova::tr("sk_paid_from"), 3, false},   {kestrova::tr("sk_amount"), 3, true},
    };
}

// An entry counts as paid from the till when it carries a "shiftId" at all; its value is not
// looked at.
bool _pcxFromTill(const QJsonObject& row) {
    const QJsonValue shift = row.value(QStringLiteral("shiftId"));
    return !shift.isNull() && !shift.isUndefined();
}

QString _pcxLocation(const QJsonObject& row) {
    const QJsonValue location = row.value(QStringLiteral("location"));
    // Only a location sent as an object has a name to show; null or any other form leaves the cell
    // empty.
    return location.isObject() ? jsonValueText(location.toObject().value(QStringLiteral("name"))) : QString();
}

QString _pcxNotes(const QJsonObject& row) {
    const QJsonValue notes = row.value(QStringLiteral("notes"));
    return notes.isNull() || notes.isUndefined() ? QString() : jsonValueText(notes);
}

ui::Label* _pcxCell(const QString& text, const TextStyle& style, bool end = false) {
    auto* label = new ui::Label(text, style);
    label->setWordWrap(false); // one line: a text is cut with an ellipsis, a value is kept whole
    if (end) label->setAlignment(Qt::AlignTrailing);
    return label;
}

// The strip under the table: "total" at the start, the month's total at the end, a thin line above.
class TotalStrip : public QWidget {
public:
    // The total is fixed when the strip is built; a new sum comes with a new strip at the next
    // refresh().
    TotalStrip(const QString& total) {
        setObjectName(QStringLiteral("expensesPcFooter"));
        setFixedHeight(52);
        auto* row = new QHBoxLayout(this);
        // The one pixel at the top keeps the contents clear of the line that paintEvent draws
        // there.
        row->setContentsMargins(16, 1, 16, 0);
        row->addWidget(new ui::Label(kestrova::tr("total"), theme().text.bodyMedium.withWeight(700)), 1,
                       Qt::AlignVCenter);
        auto* value = new ui::Label(total, moneyStyle(16, {.weight = 800}));
        value->setObjectName(QStringLiteral("expensesPcFooterTotal"));
        row->addWidget(value, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width(), 1), theme().colors.border);
    }
};

QWidget* _pcxDivider() {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 12, 0, 12);
    v->addWidget(new ui::Divider(Qt::Horizontal));
    return box;
}

} // namespace

ExpensesPc::ExpensesPc(QWidget* parent)
    : ui::View(parent), _month(ExpensesScreen::monthStart()), _type(QString::fromLatin1(expenseType)) {
    setObjectName(QStringLiteral("expensesPc"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // An entry saved or deleted, also by a form closed before its write ended, is read back.
    connect(&ExpenseChanges::instance(), &ExpenseChanges::changed, this,
            [this] { spawn(load(), QStringLiteral("expenses after a write")); });
    // The page is built once before the first load, so that the toolbar and the table frame stand
    // while the answer is awaited.
    refresh();
    spawn(load(), QStringLiteral("expenses month"));
}

// Sums the rows held, so the figure above the table and the strip below it agree with the rows
// between them, also while a newer load is under way.
double ExpensesPc::total() const {
    double sum = 0;
    for (const QJsonObject& row : _rows)
        sum += asNum(row.value(QStringLiteral("amount")));
    return sum;
}

void ExpensesPc::setMonth(const QDate& month) {
    // A date anywhere in the month will do, as load() counts on _month being the first day. The
    // category filter and the chosen entry are kept.
    _month = expenseMonthStart(month);
    scheduleRefresh();
    spawn(load(), QStringLiteral("expenses month"));
}

void ExpensesPc::setCategory(const std::optional<QString>& category) {
    // None stands for all categories, and load() then leaves the filter out of the query.
    _category = category;
    scheduleRefresh();
    spawn(load(), QStringLiteral("expenses category"));
}

void ExpensesPc::setType(const QString& type) {
    _type = type;
    // The category list is read per type, so a filter from the old type may not exist in the new
    // one. The chosen entry goes as well, because the card takes its heading from the page's type
    // and not from the entry.
    _category.reset();
    _selected.reset();
    scheduleRefresh();
    spawn(load(), QStringLiteral("expenses type"));
}

void ExpensesPc::select(const QString& id) {
    for (const QJsonObject& row : _rows)
        if (idText(row.value(QStringLiteral("id"))) == id) {
            // A copy, so the card does not depend on _rows, which the next load replaces.
            _selected = row;
            break;
        }
    // Only the marks and the card change: the table stays as it is.
    for (const auto& [rowId, tile] : _tiles)
        tile->setSelected(rowId == id);
    _showCard();
}

QCoro::Task<> ExpensesPc::load() {
    // Lets the code after the waits find out whether the page was destroyed in the meantime.
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // Each load takes the next number, and _asked holds the latest. If the month is changed twice
    // quickly, loads 5 and 6 are both out; when 5 ends it finds 6 here and drops its answer, in
    // whatever order the two arrive.
    const quint64 ask = ++_asked;
    _loading = true;
    scheduleRefresh();
    QJsonObject query;
    // With no location chosen the key is left out, rather than sent empty.
    if (!session.locationId().isEmpty()) query.insert(QStringLiteral("locationId"), session.locationId());
    query.insert(QStringLiteral("type"), _type);
    query.insert(QStringLiteral("from"), _iso(_month));
    // The range runs from the first to the last day of the month, for example 1 to 28 February
    // 2026.
    query.insert(QStringLiteral("to"), _iso(expenseMonthEnd(_month)));
    if (_category) query.insert(QStringLiteral("category"), *_category);
    query.insert(QStringLiteral("page"), 1);
    query.insert(QStringLiteral("limit"), monthLimit);
    // Both at once; the load stands only when both answer.
    auto listing = readExpenses(QStringLiteral("/expenses"), query);
    auto categorising =
        readExpenses(QStringLiteral("/expenses/categories"), {{QStringLiteral("type"), _type}});
    // A QCoro task starts running when it is called, so both requests are already out; waiting for
    // one after the other only collects their answers.
    const ExpenseRead list = co_await std::move(listing);
    const ExpenseRead categories = co_await std::move(categorising);
    // The guard has to be tested first, since members such as _asked are gone if the page was
    // destroyed during a wait. A changed session generation means that the answer belongs to an
    // earlier session.
    if (!guard || session.generation() != generation) co_return;
    // A newer ask went out meanwhile (another month, type or category): its answer belongs on screen.
    if (ask != _asked) co_return;
    // When both reads failed, the list's failure is the one shown.
    std::optional<ApiException> failure = list.failure ? list.failure : categories.failure;
    // An answer without a "data" array is treated as a failure too, so that it is not taken for a
    // month without entries.
    if (!failure &&
        !(list.answer.isObject() && list.answer.toObject().value(QStringLiteral("data")).isArray()))
        failure = ApiException(0, QStringLiteral("The answer holds no entries"));
    if (failure) {
        // The rows, categories and selection stay as they were. _table() shows this text only when
        // there are no rows to show.
        _error = _err(*failure);
    } else {
        _rows = objectsOf(list.answer.toObject().value(QStringLiteral("data")));
        _categories = expenseCategories(categories.answer);
        // The selection is carried over by id and points to the fresh row, so the card shows the
        // values after an edit. If the entry is gone, say deleted or outside the new filter, the
        // first row takes its place; an empty month leaves nothing chosen.
        const QString was = _selected ? idText(_selected->value(QStringLiteral("id"))) : QString();
        _selected.reset();
        for (const QJsonObject& row : _rows)
            if (!was.isEmpty() && idText(row.value(QStringLiteral("id"))) == was) {
                _selected = row;
                break;
            }
        if (!_selected && !_rows.isEmpty()) _selected = _rows.first();
        _error.reset();
    }
    // Counts the loads that reached the screen, failed ones included; dropped ones have returned
    // above.
    ++_loads;
    _loading = false;
    scheduleRefresh();
}

void ExpensesPc::refresh() {
    if (_content) ui::discard(_content);
    // The tiles belong to the content just discarded. They are forgotten here so that select()
    // cannot touch them; _table() fills the list again.
    _tiles.clear();
    auto* main = new QWidget;
    auto* col = new QVBoxLayout(main);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(_toolbar());
    const bool income = _type == QLatin1String(incomeType);
    auto* figure = new Figure(kestrova::tr(income ? "sk_incomes" : "expenses"), _pcxMoney(total()), {}, 28);
    figure->setObjectName(QStringLiteral("expensesPcTotal"));
    col->addWidget(new Panel(figure, QMargins(20, 16, 20, 16)));
    col->addWidget(_table(), 1);

    _sideHolder = new QWidget;
    _sideHolder->setObjectName(QStringLiteral("expensesPcSide"));
    auto* side = new QVBoxLayout(_sideHolder);
    side->setContentsMargins(0, 0, 0, 0);
    _split = new PcSplit(main, _sideHolder);
    _content = _split;
    layout()->addWidget(_content);
    // Needs the _sideHolder made above, and fills it for the entry chosen now.
    _showCard();
}

QWidget* ExpensesPc::_toolbar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("expensesPcToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    QList<DropdownItem> months;
    for (const QDate& m : expenseMonthChoices(Clock::now().date()))
        months.append({m, expenseMonthLabel(m)});
    // The caption is made from _month itself, so it is right even when the month is not among the
    // twelve offered.
    auto* month = new ToolbarDropdown(expenseMonthLabel(_month), months,
                                      [this](const QVariant& v) { setMonth(v.toDate()); },
                                      {.icon = ui::icons::calendarToday, .width = 220});
    month->setObjectName(QStringLiteral("expensesPcMonth"));
    row->addWidget(month);

    // The first item carries an invalid QVariant in place of a name, which the handler below turns
    // into no filter.
    QList<DropdownItem> categories{{QVariant(), kestrova::tr("sk_all_categories")}};
    for (const QString& c : _categories)
        categories.append({c, c});
    auto* category = new ToolbarDropdown(_category.value_or(kestrova::tr("sk_all_categories")), categories,
                                         [this](const QVariant& v) {
                                             setCategory(v.isValid() ? std::optional<QString>(v.toString())
                                                                     : std::nullopt);
                                         },
                                         {.width = 220});
    category->setObjectName(QStringLiteral("expensesPcCategory"));
    row->addWidget(category);

    const bool income = _type == QLatin1String(incomeType);
    auto* type = new ToolbarDropdown(kestrova::tr(income ? "sk_incomes" : "expenses"),
                                     {{QString::fromLatin1(expenseType), kestrova::tr("expenses")},
                                      {QString::fromLatin1(incomeType), kestrova::tr("sk_incomes")}},
                                     [this](const QVariant& v) { setType(v.toString()); });
    type->setObjectName(QStringLiteral("expensesPcType"));
    row->addWidget(type);
    row->addStretch(1);
    // The add button is built only for a user with the "expenses" right; _showCard() asks for the
    // same right before it offers editing.
    if (Session::instance().can(QStringLiteral("expenses"))) {
        ui::Button* add = toolbarPrimary(kestrova::tr(income ? "sk_income_btn" : "sk_expense_btn"), [this] {
            spawn(_edit(std::nullopt), QStringLiteral("expense new"));
        });
        add->setObjectName(QStringLiteral("expensesPcAdd"));
        row->addWidget(add);
    }
    return bar;
}

QWidget* ExpensesPc::_table() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Not const: fitColumns() below adjusts these columns to the contents, and the heading is then
    // given the result.
    QList<Col> cols = _pcxCols();
    auto* head = new TableHead(cols);
    col->addWidget(head);
    if (_rows.isEmpty()) {
        auto* holder = new QWidget;
        auto* centre = new QVBoxLayout(holder);
        // An empty table has three readings: still loading, failed with its message, or truly
        // without entries. With rows present none of them shows, so a reload keeps the old rows in
        // view and not a spinner.
        if (_loading) {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("expensesPcLoading"));
            centre->addWidget(spinner, 0, Qt::AlignCenter);
        } else {
            auto* text = new ui::Label(_error.value_or(kestrova::tr("no_expenses")),
                                       theme().text.bodyMedium.withColor(theme().colors.textSecondary));
            text->setObjectName(QStringLiteral("expensesPcMessage"));
            text->setAlignment(Qt::AlignHCenter);
            text->setWordWrap(true);
            centre->addWidget(text, 0, Qt::AlignCenter);
        }
        col->addWidget(holder, 1);
    } else {
        auto* scroll = new ui::ScrollColumn;
        scroll->setObjectName(QStringLiteral("expensesPcRows"));
        scroll->setSpacing(0);
        const QString chosen = _selected ? idText(_selected->value(QStringLiteral("id"))) : QString();
        const TextStyle grey = theme().text.bodyMedium.withColor(theme().colors.textSecondary);
        QList<QList<TableCell>> all;
        // Two passes are needed: the cells of all rows must exist before the columns can be
        // fitted, and the tiles are then built with the fitted columns, so that they line up with
        // the heading.
        for (int i = 0; i < _rows.size(); ++i) {
            const QJsonObject& row = _rows.at(i);
            const std::optional<QDate> day = expenseDate(row);
            const QString id = idText(row.value(QStringLiteral("id")));
            QList<TableCell> cells{
                TableCell(day ? humanDate(QDateTime(*day, QTime(0, 0))) : QString()),
                TableCell(_pcxCell(jsonValueText(row.value(QStringLiteral("category"))),
                                   theme().text.bodyMedium.withWeight(600))),
                TableCell(_pcxCell(_pcxNotes(row), grey)),
                TableCell(_pcxCell(_pcxLocation(row), grey)),
                TableCell(kestrova::tr(_pcxFromTill(row) ? "sk_from_till" : "sk_not_till")),
                TableCell(_pcxCell(_pcxMoney(asNum(row.value(QStringLiteral("amount")))),
                                   moneyStyle(14, {.weight = 700}), true)),
            };
            all.append(cells);
        }
        fitColumns(cols, all);
        head->setCols(cols);
        for (int i = 0; i < _rows.size(); ++i) {
            const QString id = idText(_rows.at(i).value(QStringLiteral("id")));
            auto* tile = new TableRowTile(
                cols, all.at(i), [this, id] { select(id); }, !chosen.isEmpty() && id == chosen);
            tile->setObjectName(QStringLiteral("expenseRow_%1").arg(i));
            _tiles.append({id, tile});
            scroll->addWidget(tile);
        }
        // Takes up the spare height, so that a few rows stay together at the top.
        scroll->column()->addStretch(1);
        col->addWidget(scroll, 1);
    }
    // Added in every state, so a month without entries shows a total of zero.
    col->addWidget(new TotalStrip(_pcxMoney(total())));
    auto* panel = new Panel(body, QMargins(0, 0, 0, 0));
    panel->setObjectName(QStringLiteral("expensesPcTable"));
    return panel;
}

void ExpensesPc::_showCard() {
    // Before the first build there is no holder to fill.
    if (!_sideHolder) return;
    QLayout* side = _sideHolder->layout();
    ui::discardAll(side);
    // With nothing chosen the whole side is hidden, rather than left as an empty card.
    _sideHolder->setVisible(_selected.has_value());
    if (_selected) side->addWidget(_card(*_selected, Session::instance().can(QStringLiteral("expenses"))));
}

// Builds the card from top to bottom as a list of widgets handed to SideCard at the end. Category,
// amount and paid-from have a line on every card; the date, the location and the notes appear only
// when the entry has them.
QWidget* ExpensesPc::_card(const QJsonObject& row, bool canEdit) {
    // One width for all labels, so that the values start on the same line down the card.
    constexpr int labelWidth = 140;
    const bool income = _type == QLatin1String(incomeType);
    QList<QWidget*> children;
    auto* heading = new ui::Label(kestrova::tr(income ? "sk_income" : "sk_expense"),
                                  theme().text.bodyMedium.withSize(28, 1.25).withWeight(800));
    heading->setObjectName(QStringLiteral("expenseCardTitle"));
    children << heading << _pcxDivider();
    const auto fact = [&children](const char* name, const QString& label, const QString& value, bool strong) {
        auto* f = new FieldFact(label, value, strong, labelWidth);
        f->setObjectName(QString::fromLatin1(name));
        children << f;
    };
    fact("expenseFactCategory", kestrova::tr("sk_category"),
         jsonValueText(row.value(QStringLiteral("category"))), false);
    fact("expenseFactAmount", kestrova::tr("sk_amount"),
         _pcxMoney(asNum(row.value(QStringLiteral("amount")))), true);
    if (const std::optional<QDate> day = expenseDate(row))
        fact("expenseFactDate", kestrova::tr("col_date"),
             humanDate(QDateTime(*day, QTime(0, 0)), false, true), false);
    fact("expenseFactPaidFrom", kestrova::tr("sk_paid_from"),
         kestrova::tr(_pcxFromTill(row) ? "sk_from_till" : "sk_not_till"), false);
    if (row.value(QStringLiteral("location")).isObject())
        fact("expenseFactLocation", kestrova::tr("sk_point"), _pcxLocation(row), false);
    const QString notes = _pcxNotes(row);
    if (!notes.isEmpty()) {
        children << _pcxDivider();
        children << new ui::Label(kestrova::tr("sk_comment"),
                                  theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        auto* text = new ui::Label(notes, theme().text.bodyMedium.withSize(17, 1.35).withWeight(500));
        text->setObjectName(QStringLiteral("expenseCardNotes"));
        text->setWordWrap(true);
        children << text;
    }
    QWidget* footer = nullptr;
    if (canEdit) {
        // The row is captured by value: the button opens the entry the card shows, even if a load
        // has replaced _rows since.
        auto* actions = new CardActions(std::nullopt, {kestrova::tr("sk_edit"), [this, row] {
                                                           spawn(_edit(row), QStringLiteral("expense edit"));
                                                       }});
        actions->setObjectName(QStringLiteral("expenseCardActions"));
        actions->primaryButton()->setObjectName(QStringLiteral("expenseCardEdit"));
        footer = actions;
    }
    // Without the right to edit, the footer passed here is null.
    auto* card = new SideCard(children, footer);
    card->setObjectName(QStringLiteral("expenseCard"));
    return card;
}

// Opens the form for a new entry when `entry` is none, else for that entry. Both it and the type
// are held by value, because the coroutine goes on after its caller has returned and the page's
// type may change while the form is open.
QCoro::Task<> ExpensesPc::_edit(std::optional<QJsonObject> entry) {
    ui::Navigator* nav = ui::Navigator::of(this);
    // Without a navigator around this page there is nowhere to open the form, so nothing happens.
    if (!nav) co_return;
    const QString type = _type;
    auto pushed = nav->push(new ui::AppRoute([type, entry] { return new ExpenseFormScreen(type, entry); },
                                             ExpensesScreen::formWidth));
    // The month is read again on the write's notice, not on the page's result.
    co_await std::move(pushed);
}

} // namespace kestrova
