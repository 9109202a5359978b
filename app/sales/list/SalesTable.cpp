// The desktop table of the sales list: the toolbar with the search and the filter chips, the head
// and the rows of the shown sales, the first of which opens in the pane once.
#include "sales/list/SalesScreen.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/SaleRecord.h"
#include "sales/detail/SaleDetailScreen.h"
#include "shell/SplitView.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kestrova {

namespace {

QList<Col> _salesTableCols() {
    // The receipt number, the time, the amount and the status are kept whole.
    return {{kestrova::tr("col_receipt"), 2, false, true},
            {kestrova::tr("col_time"), 3, false, true},
            {kestrova::tr("customer"), 3, false},
            {kestrova::tr("payment"), 2, false},
            {kestrova::tr("amount"), 3, true},
            {kestrova::tr("col_status"), 2, true}};
}

// The toolbar: the search and the chips on one row from 720 pixels of its own width, else the
// search above the chips.
class SalesToolbar : public QWidget {
public:
    SalesToolbar(QWidget* search, QWidget* chips) : _search(search), _chips(chips) {
        _box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        _box->setContentsMargins(16, 16, 16, 16);
        _box->setSpacing(12);
        _box->addWidget(_search, 1);
        _box->addWidget(_chips, 0, Qt::AlignVCenter);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const bool row = width() >= SalesScreen::toolbarOneRow;
        const auto want = row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (_box->direction() == want) return;
        _box->setDirection(want);
        _box->setStretchFactor(_search, row ? 1 : 0);
        _box->setAlignment(_chips, row ? Qt::AlignVCenter : Qt::AlignLeading);
    }

private:
    QBoxLayout* _box;
    QWidget* _search;
    QWidget* _chips;
};

QWidget* _salesCentred(QWidget* w) {
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->addWidget(w, 0, Qt::AlignCenter);
    return holder;
}

} // namespace

void SalesScreen::_buildTable() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _search = new ToolbarSearch(kestrova::tr("search_sales"), [this](const QString& text) { setQuery(text); });
    _search->setObjectName(QStringLiteral("salesSearch"));
    _search->lineEdit()->setText(_query);
    _chipsHolder = new QWidget;
    auto* ch = new QHBoxLayout(_chipsHolder);
    ch->setContentsMargins(0, 0, 0, 0);
    _toolbar = new SalesToolbar(_search, _chipsHolder);
    col->addWidget(_toolbar);
    _tableHead = new TableHead(_salesTableCols());
    col->addWidget(_tableHead);
    _bodyHolder = new QWidget;
    auto* bh = new QVBoxLayout(_bodyHolder);
    bh->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_bodyHolder, 1);
    auto* panel = new Panel(box, {}, QMargins(16, 16, 16, 16));
    panel->setObjectName(QStringLiteral("salesTable"));
    _table = panel;
    _content = panel;
}

void SalesScreen::_fillTable() {
    // The chips show their counts of the loaded rows, whatever the search.
    qint64 all = 0, paid = 0, returns = 0;
    if (_rows)
        for (const QJsonObject& row : *_rows) {
            ++all;
            if (returned(row))
                ++returns;
            else
                ++paid;
        }
    if (_chips) ui::discard(_chips);
    _chips = new FilterChips({{QStringLiteral("all"), kestrova::tr("all"), all},
                              {QStringLiteral("paid"), kestrova::tr("paid_plural"), paid},
                              {QStringLiteral("returns"), kestrova::tr("returns"), returns}},
                             _filter, [this](const QVariant& v) { setFilter(v.toString()); });
    _chips->setObjectName(QStringLiteral("salesChips"));
    _chipsHolder->layout()->addWidget(_chips);

    ui::discardAll(_bodyHolder->layout());
    _bodyHolder->layout()->addWidget(_tableBody());
    _applySearch();
}

// The search and the filter hide the rows that do not pass, so that a keystroke builds nothing.
void SalesScreen::_applySearch() {
    if (!_body) return;
    const QString key = _query.trimmed().toLower();
    const QJsonObject* first = nullptr;
    for (const TableRow& row : _tableRows) {
        const bool on = passes(row.sale, _filter, key);
        row.tile->setVisible(on);
        if (on && !first) first = &row.sale;
    }
    _empty->setVisible(!first);
    _body->setVisible(first != nullptr);
    if (!first) return;
    // The split view opens the first shown sale only once in its life and only into an empty pane.
    const QString id = idText(first->value(QStringLiteral("id")));
    SplitView::openFirst(this, [id] { return new SaleDetailScreen(id); }, id);
}

QWidget* SalesScreen::_tableBody() {
    _body = nullptr;
    _empty = nullptr;
    _tableRows.clear();
    if (!_rows) {
        if (_failed) {
            auto* text = new ui::Label(kestrova::tr("no_connection"), theme().text.bodyMedium);
            text->setObjectName(QStringLiteral("salesTableMessage"));
            return _salesCentred(text);
        }
        auto* spinner = new ui::Spinner;
        spinner->setObjectName(QStringLiteral("salesLoading"));
        return _salesCentred(spinner);
    }
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    auto* text = new ui::Label(kestrova::tr("no_sales"), theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    text->setObjectName(QStringLiteral("salesTableMessage"));
    _empty = _salesCentred(text);
    col->addWidget(_empty, 1);
    const QString currency = Session::instance().currency();
    QList<Col> cols = _salesTableCols();
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("salesTableRows"));
    QList<QList<TableCell>> cells;
    for (const QJsonObject& row : *_rows) {
        const QString id = idText(row.value(QStringLiteral("id")));
        auto* number = new ui::Label(jsonValueText(row.value(QStringLiteral("number"))),
                                     theme().text.bodyMedium.withWeight(600).withColor(theme().colors.accent));
        const std::optional<QDateTime> at = saleTime(row);
        const QString customer = saleCustomerName(row);
        auto* who = new ui::ElidedLabel(customer.isEmpty() ? kestrova::tr("no_customer") : customer,
                                  theme().text.bodyMedium.withColor(customer.isEmpty() ? theme().colors.textSecondary
                                                                                       : theme().colors.text));
        auto* amount = new ui::Label(formatMoney(asNum(row.value(QStringLiteral("total"))), currency),
                                     moneyStyle(14, {.weight = 600}));
        amount->setAlignment(Qt::AlignTrailing);
        Pill* pill = saleStatusPill(saleStatusOf(row));
        pill->setFitToWidth(true, Qt::AlignTrailing);
        cells.append({number, at ? formatShortDateTime(at->toLocalTime()) : QString(), who,
                      salePaymentLabel(row), amount, pill});
    }
    // Each kept column as wide as its widest value, so that no amount or status is cut.
    fitColumns(cols, cells);
    if (_tableHead) _tableHead->setCols(cols);
    for (qsizetype i = 0; i < _rows->size(); ++i) {
        const QJsonObject& row = _rows->at(i);
        const QString id = idText(row.value(QStringLiteral("id")));
        auto* tile = new TableRowTile(
            cols, cells.at(i), [this, row] { spawn(_openSale(row), QStringLiteral("sale open")); },
            SplitView::isOpen(this, id));
        tile->setObjectName(QStringLiteral("salesRow_") + id);
        scroll->addWidget(tile);
        _tableRows.append({row, tile});
    }
    // Pulling the table reloads the page alone; the outbox is empty while the table shows.
    scroll->setOnRefresh([this] { return _load(); });
    _body = scroll;
    col->addWidget(scroll, 1);
    return box;
}

} // namespace kestrova
