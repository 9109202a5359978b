// The desktop shifts page's views: the current shift's card, the row that opens one, the history
// table and the tab of the current shift's cash-outs.
#include "sales/shifts/ShiftsPc.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/shifts/ShiftRecord.h"
#include "sales/shifts/ShiftScreen.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace kestrova {

namespace {

// The currency is read from the session at each call, so views built after a change of currency
// show the new one, while labels already made keep their text.
QString _viewMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// An absent or unreadable date gives an empty text instead of an error. The callers rely on it:
// the card leaves out its "opened" line, and the history leaves that end out of the period.
QString _humanWhen(const QJsonValue& value) {
    const std::optional<QDateTime> time = parseDate(value);
    return time ? humanDate(*time, true) : QString();
}

// A missing key reads as undefined and an explicit JSON null as null; neither counts as given.
// Zero does count, so a drawer counted at 0 shows 0 in the history and not the expected amount.
bool _pcGiven(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

// A figure with the thin rule on its start side.
class RuledBox : public QWidget {
public:
    explicit RuledBox(QWidget* child) {
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(16, 0, 8, 0);
        h->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The last pixel column of a box 200 wide is 199; a rule drawn at width() would fall
        // outside the widget and not show when the layout runs right to left.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - 1 : 0;
        p.fillRect(QRect(x, 0, 1, height()), theme().colors.border);
    }
};

// A bordered tile of the by-method row: a 32-pixel icon and a figure.
class MethodTile : public QWidget {
public:
    MethodTile(char16_t icon, const QString& label, const QString& value) {
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(14, 12, 14, 12);
        h->setSpacing(12);
        // The icon has stretch 0 and the figure stretch 1, so a wider tile gives its extra room to
        // the figure.
        h->addWidget(new ui::Icon(icon, 32, theme().colors.accent), 0, Qt::AlignVCenter);
        h->addWidget(new Figure(label, value, {}, 20), 1, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().colors.border, 1));
        p.setBrush(theme().colors.surface);
        // A 1-pixel pen is centred on the path, so the half-pixel inset puts the border on whole
        // pixels. Without it half the line would fall outside the widget and be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// Read at each build: the labels follow the language.
QList<Col> _historyCols() {
    // The order is shared with the cells _history() builds: eight columns here, eight cells there,
    // matched by position. A column added, removed or moved here needs the same change in that
    // list.
    return {
        {QStringLiteral("№"), 2, false},
        {kestrova::tr("sk_period"), 5, false},
        {kestrova::tr("cashier"), 2, false},
        {kestrova::tr("sk_opening_cash"), 3, true},
        {kestrova::tr("sk_shift_sales"), 3, true},
        {kestrova::tr("sk_cash_out"), 3, true},
        {kestrova::tr("sk_counted_cash"), 3, true},
        {kestrova::tr("col_status"), 2, true},
    };
}

// A cell of the row's own weight; an amount stands at the end of its column, as its label does.
ui::Label* _cellText(const QString& text, int weight, QColor color = {}, bool end = false) {
    TextStyle style = theme().text.bodyMedium.withWeight(weight);
    // A default QColor is not valid, so callers that pass {} keep the colour of the text style.
    if (color.isValid()) style = style.withColor(color);
    auto* label = new ui::Label(text, style);
    if (end) label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

} // namespace

void ShiftsPc::_fillShifts(ui::ScrollColumn* scroll) {
    // The record the card shows need not be the list's own row, so its place among the rows is
    // looked up by id below.
    const std::optional<QJsonObject> shown = shownCurrent();
    if (shown) {
        const QString id = idText(shown->value(QStringLiteral("id")));
        // Stays 0 when no loaded row has this id; the card then gets the number of the first row.
        int position = 0;
        // Shifts are numbered from the end of the loaded rows, as _history() does with n - i. With
        // 30 rows, position 0 gives number 30 and position 2 gives 28. Both formulas must change
        // together, or the card and its history row would show different numbers for one shift.
        for (int i = 0; i < _rows.size(); ++i)
            if (idText(_rows.at(i).value(QStringLiteral("id"))) == id) {
                position = i;
                break;
            }
        scroll->addWidget(
            new Panel(_current(*shown, int(_rows.size()) - position), QMargins(20, 20, 20, 20)));
    } else {
        scroll->addWidget(new Panel(_noShift(), QMargins(20, 16, 20, 16)));
    }
    scroll->addWidget(new Panel(_history(), QMargins(0, 16, 0, 8)));
}

// Builds the card from the given record alone, apart from the busy state and the check for a
// waiting close, which are asked for here. The widget is returned without a parent, and
// _fillShifts() puts it into a panel.
QWidget* ShiftsPc::_current(const QJsonObject& shift, int number) {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("shiftCurrent"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    auto* left = new QWidget;
    // With this column fixed and the spacing 0, the four figures share the rest by equal stretch:
    // a card 1060 wide leaves 800, or 200 for each, unless one needs more room.
    left->setFixedWidth(260);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 16, 0);
    l->setSpacing(6);
    l->addWidget(new Pill(kestrova::tr("shift_open"), Tone::success), 0, Qt::AlignLeading);
    // The number is put in place of a marker and not appended, because its position differs by
    // language: 12 gives "Shift #12" in English and "12-smena" in Uzbek.
    auto* heading =
        new ui::Label(kestrova::tr("sk_shift_n").replace(QStringLiteral("{n}"), QString::number(number)),
                      theme().text.headlineSmall.withWeight(800));
    heading->setObjectName(QStringLiteral("shiftCurrentTitle"));
    l->addWidget(heading);
    const QString opened = _humanWhen(shift.value(QStringLiteral("openedAt")));
    if (!opened.isEmpty()) {
        auto* at = new ui::Label(kestrova::tr("sk_opened_at").replace(QStringLiteral("{t}"), opened),
                                 theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        at->setObjectName(QStringLiteral("shiftOpenedAt"));
        l->addWidget(at);
    }
    // Unlike the opening time, this line is kept when the record names nobody; a dash then stands
    // for the cashier.
    auto* cashier = new ui::Label(
        kestrova::tr("sk_cashier_is")
            .replace(QStringLiteral("{n}"),
                     shiftPerson(shift, QStringLiteral("openedBy")).value_or(QStringLiteral("-"))),
        theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    cashier->setObjectName(QStringLiteral("shiftCashier"));
    l->addWidget(cashier);
    l->addStretch(1);
    top->addWidget(left);

    // The two kinds of sales are kept apart because the tiles below show them singly, while the
    // sales figure shows their sum: 300 in cash and 120 non-cash give 420 above and 300 and 120
    // below.
    const double cashSales = shiftNum(shift, QStringLiteral("cashSales"));
    const double nonCash = shiftNum(shift, QStringLiteral("nonCashSales"));
    // Payments to suppliers count as cash taken out along with the expenses: 50 and 200 give 250,
    // shown both in the figure and in the third tile.
    const double out =
        shiftNum(shift, QStringLiteral("expenses")) + shiftNum(shift, QStringLiteral("supplierPayments"));
    // The object name goes to the Figure and not to the RuledBox around it, so a lookup by name
    // finds the widget that holds the value.
    const auto figure = [](const char* name, const QString& label, const QString& value) {
        auto* f = new Figure(label, value, {}, 24);
        f->setObjectName(QString::fromLatin1(name));
        return new RuledBox(f);
    };
    top->addWidget(figure("figOpening", kestrova::tr("sk_opening_cash"),
                          _viewMoney(shiftNum(shift, QStringLiteral("openingCash")))),
                   1);
    top->addWidget(figure("figSales", kestrova::tr("sk_shift_sales"), _viewMoney(cashSales + nonCash)), 1);
    top->addWidget(figure("figCashOut", kestrova::tr("sk_cash_out"), _viewMoney(out)), 1);
    top->addWidget(figure("figExpected", kestrova::tr("sk_expected_cash"),
                          _viewMoney(shiftNum(shift, QStringLiteral("expectedCash")))),
                   1);
    col->addLayout(top);

    col->addWidget(new ui::Divider);
    col->addWidget(new ui::Label(kestrova::tr("sk_by_method"), theme().text.titleSmall.withWeight(700)));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    auto* cashTile = new MethodTile(ui::icons::payments, kestrova::tr("sk_cash"), _viewMoney(cashSales));
    cashTile->setObjectName(QStringLiteral("tileCash"));
    auto* nonCashTile =
        new MethodTile(ui::icons::creditCard, kestrova::tr("sk_noncash"), _viewMoney(nonCash));
    nonCashTile->setObjectName(QStringLiteral("tileNonCash"));
    auto* outTile =
        new MethodTile(ui::icons::accountBalanceWallet, kestrova::tr("sk_cash_out"), _viewMoney(out));
    outTile->setObjectName(QStringLiteral("tileCashOut"));
    tiles->addWidget(cashTile, 1);
    tiles->addWidget(nonCashTile, 1);
    tiles->addWidget(outTile, 1);
    col->addLayout(tiles);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* takeOut = new ui::OutlinedButton(kestrova::tr("sk_take_out"));
    takeOut->setObjectName(QStringLiteral("shiftTakeOut"));
    takeOut->setGlyph(ui::icons::remove);
    takeOut->setFixedHeight(52);
    // This sets the state at the moment of building only. Adding the button to _actions lets it be
    // switched when an action starts or ends without building the card again.
    takeOut->setEnabled(!busy());
    // The shift is captured by value: the parameter is a reference into the caller's record, which
    // may be gone by the time of the click.
    connect(takeOut, &QPushButton::clicked, this,
            [this, shift] { spawn(_takeOut(shift), QStringLiteral("shift take out")); });
    _actions << takeOut;
    buttons->addWidget(takeOut, 1);
    if (shiftCloseWaiting(idText(shift.value(QStringLiteral("id"))))) {
        // Closed without network: the closing waits in the outbox and is not made twice.
        auto* note =
            new ui::Label(kestrova::tr("queued"), theme().text.labelLarge.withColor(theme().colors.pending));
        note->setObjectName(QStringLiteral("shiftClosingQueued"));
        note->setAlignment(Qt::AlignCenter);
        // The note takes the same stretch as the close button it replaces, so the take-out button
        // keeps a third of the row's stretch either way.
        buttons->addWidget(note, 2);
    } else {
        auto* close = new ui::FilledButton(kestrova::tr("sk_close_shift"));
        close->setObjectName(QStringLiteral("shiftCloseShift"));
        close->setGlyph(ui::icons::lock);
        close->setFixedHeight(52);
        close->setEnabled(!busy());
        // No shift is passed along, unlike for the take-out: _close() has to find the shift itself
        // when it runs.
        connect(close, &QPushButton::clicked, this,
                [this] { spawn(_close(), QStringLiteral("shift close")); });
        _actions << close;
        buttons->addWidget(close, 2);
    }
    col->addLayout(buttons);
    return card;
}

// Shown when shownCurrent() has no record, which covers two cases: no shift is open, or an opening
// still waits to be sent. The second adds the "queued" note and keeps the button off.
QWidget* ShiftsPc::_noShift() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("shiftNoShift"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(new ui::Icon(ui::icons::schedule, 24, theme().colors.textSecondary), 0, Qt::AlignVCenter);
    auto* text = new ui::Label(kestrova::tr("sk_no_open_shift"), theme().text.bodyLarge.withWeight(700));
    h->addWidget(text, 1, Qt::AlignVCenter);
    // Asked once and kept, so that the note and the button's state cannot disagree within one
    // build.
    const bool queued = openingQueued();
    if (queued) {
        auto* note =
            new ui::Label(kestrova::tr("queued"), theme().text.labelLarge.withColor(theme().colors.pending));
        note->setObjectName(QStringLiteral("shiftOpeningQueued"));
        h->addWidget(note, 0, Qt::AlignVCenter);
    }
    ui::Button* open = toolbarPrimary(
        kestrova::tr("open_shift"), [this] { spawn(_openShift(), QStringLiteral("shift opening")); },
        ui::icons::addCircleOutline);
    open->setObjectName(QStringLiteral("shiftOpenShift"));
    open->setFixedWidth(240);
    // Two separate conditions hold the button back: a running action or reload, and a queued
    // opening. The second may outlast the first, so whoever enables the button again must test
    // both.
    open->setEnabled(!busy() && !queued);
    // Kept apart from _actions, whose buttons depend on busy() alone; in that list this one would
    // lose its check for a queued opening.
    _openButton = open;
    h->addWidget(open, 0, Qt::AlignVCenter);
    return row;
}

// Builds a header and one tile for each loaded row, in the order of the rows. The list is not
// sorted or filtered here, so the current shift appears in it as well as in the card.
QWidget* ShiftsPc::_history() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("shiftHistory"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new ui::Label(kestrova::tr("sk_shift_history"), theme().text.titleMedium.withWeight(700));
    title->setContentsMargins(16, 0, 16, 12);
    col->addWidget(title);
    // The reference extends the life of the returned list to the end of the function. The header
    // and the rows take the same columns, which keeps amounts under their labels.
    const QList<Col>& cols = _historyCols();
    col->addWidget(new TableHead(cols));
    // An error text is shown in place of the rows only when there are none; after a failed reload
    // the rows already loaded stay in view and the table does not mention the error.
    if (_rows.isEmpty()) {
        auto* none = new ui::Label(_ownerError.value_or(kestrova::tr("no_shifts")),
                                   theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        none->setObjectName(QStringLiteral("shiftHistoryEmpty"));
        none->setContentsMargins(16, 16, 16, 16);
        col->addWidget(none);
        return box;
    }
    const int n = int(_rows.size());
    for (int i = 0; i < n; ++i) {
        const QJsonObject& shift = _rows.at(i);
        // Only the ends that are known are joined, so an open shift shows its opening time without
        // a trailing dash, and a row with neither date gets an empty cell.
        QStringList period;
        const QString opened = _humanWhen(shift.value(QStringLiteral("openedAt")));
        const QString closed = _humanWhen(shift.value(QStringLiteral("closedAt")));
        if (!opened.isEmpty()) period << opened;
        if (!closed.isEmpty()) period << closed;
        // The counted amount wins over the expected one, and a row with neither stays blank.
        // Counted 0 with 500 expected shows 0; no count with 500 expected shows 500.
        QString cash;
        if (_pcGiven(shift, QStringLiteral("countedCash")))
            cash = _viewMoney(shiftNum(shift, QStringLiteral("countedCash")));
        else if (_pcGiven(shift, QStringLiteral("expectedCash")))
            cash = _viewMoney(shiftNum(shift, QStringLiteral("expectedCash")));
        const bool open = shiftOpen(shift);
        auto* pill =
            new Pill(kestrova::tr(open ? "sk_open" : "sk_closed"), open ? Tone::success : Tone::neutral);
        pill->setFitToWidth(true, Qt::AlignTrailing);
        // One cell for each column of _historyCols(), in that order. A missing opening amount
        // leaves its cell blank, so that it is not read as a drawer opened with nothing, while
        // sales and cash-outs are sums and are written out in each row.
        QList<TableCell> cells{
            TableCell(_cellText(QStringLiteral("№") + QString::number(n - i), 600)),
            TableCell(period.join(QStringLiteral("  \u2013  "))),
            TableCell(shiftPerson(shift, QStringLiteral("openedBy")).value_or(QString())),
            TableCell(_cellText(_pcGiven(shift, QStringLiteral("openingCash"))
                                    ? _viewMoney(shiftNum(shift, QStringLiteral("openingCash")))
                                    : QString(),
                                700, {}, true)),
            TableCell(_cellText(_viewMoney(shiftNum(shift, QStringLiteral("cashSales")) +
                                           shiftNum(shift, QStringLiteral("nonCashSales"))),
                                700, {}, true)),
            TableCell(_cellText(_viewMoney(shiftNum(shift, QStringLiteral("expenses")) +
                                           shiftNum(shift, QStringLiteral("supplierPayments"))),
                                700, {}, true)),
            TableCell(_cellText(cash, 600, {}, true)),
            TableCell(pill),
        };
        // The click handler keeps a copy of the id and not the row's index, since a reload may
        // replace _rows while the tile still exists.
        const QString id = idText(shift.value(QStringLiteral("id")));
        auto* row = new TableRowTile(cols, cells, [this, id] {
            // The navigator is looked up at the click, not at the build, when the page may not yet
            // stand inside one. Without a navigator the click does nothing.
            ui::Navigator* nav = ui::Navigator::of(this);
            if (!nav) return;
            // The coroutine lambda captures nothing and takes its values as parameters. Parameters
            // are copied into the coroutine's frame, whereas captures live in the lambda object,
            // which is gone once this statement ends, though the coroutine may still be suspended
            // in push.
            spawn(
                [](ui::Navigator* nav, QString id) -> QCoro::Task<> {
                    auto pushed = nav->push(
                        new ui::AppRoute([id] { return new ShiftScreen(id); }, ShiftScreen::maxWidth));
                    co_await std::move(pushed);
                }(nav, id),
                QStringLiteral("shift open"));
        });
        // Named by index and not by the number shown: with 30 rows, historyRow_0 is the row that
        // reads №30.
        row->setObjectName(QStringLiteral("historyRow_%1").arg(i));
        col->addWidget(row);
    }
    return box;
}

void ShiftsPc::_fillExpenses(ui::ScrollColumn* scroll) {
    auto* panelBody = new QWidget;
    panelBody->setObjectName(QStringLiteral("shiftExpensesTab"));
    auto* col = new QVBoxLayout(panelBody);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 16, 12);
    head->addWidget(
        new ui::Label(kestrova::tr("sk_shift_expenses"), theme().text.titleMedium.withWeight(700)), 1,
        Qt::AlignVCenter);
    // Taken from the loaded list and not from shownCurrent(). Without a current shift the tab has
    // no take-out button and no entries, only the header and the "none yet" line.
    const std::optional<QJsonObject> open = current();
    if (open) {
        const QJsonObject row = *open;
        ui::Button* takeOut = toolbarPrimary(
            kestrova::tr("sk_take_out"),
            [this, row] { spawn(_takeOut(row), QStringLiteral("shift take out")); }, ui::icons::remove);
        takeOut->setObjectName(QStringLiteral("shiftExpensesTakeOut"));
        takeOut->setEnabled(!busy());
        _actions << takeOut;
        head->addWidget(takeOut, 0, Qt::AlignVCenter);
    }
    col->addLayout(head);
    const QList<Col> cols{{kestrova::tr("col_date"), 3, false},
                          {kestrova::tr("sk_category"), 5, false},
                          {kestrova::tr("sk_amount"), 3, true}};
    col->addWidget(new TableHead(cols));
    // _detail may still belong to the shift that was current before, so its entries are used only
    // when its id matches. Until a matching detail has come, the list is empty and the tab shows
    // the same line as for a shift without cash-outs.
    QList<QJsonObject> entries;
    if (open && _detail &&
        idText(_detail->value(QStringLiteral("id"))) == idText(open->value(QStringLiteral("id"))))
        entries = shiftEntries(*_detail, QStringLiteral("expenseEntries"));
    if (entries.isEmpty()) {
        auto* none = new ui::Label(kestrova::tr("st_none_yet"),
                                   theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        none->setObjectName(QStringLiteral("shiftExpensesNone"));
        none->setAlignment(Qt::AlignHCenter);
        none->setContentsMargins(16, 24, 16, 24);
        col->addWidget(none);
    }
    for (const QJsonObject& e : entries) {
        // Empty parts are skipped so that no stray comma appears: category "Taxi" with the note
        // "night" gives "Taxi, night", and without a note just "Taxi".
        QStringList what;
        for (const QString& key : {QStringLiteral("category"), QStringLiteral("notes")}) {
            const QString text = jsonValueText(e.value(key));
            if (!text.isEmpty()) what << text;
        }
        // An entry whose date cannot be read still gets its row, with the date cell left empty, so
        // its amount is not hidden.
        const std::optional<QDateTime> at = parseDate(e.value(QStringLiteral("createdAt")));
        auto* row = new TableRowTile(
            cols,
            {TableCell(at ? humanDate(*at, true) : QString()), TableCell(what.join(QStringLiteral(", "))),
             TableCell(_cellText(QStringLiteral("-") + _viewMoney(asNum(e.value(QStringLiteral("amount")))),
                                 600, theme().colors.error, true))});
        row->setObjectName(QStringLiteral("shiftExpenseRow"));
        col->addWidget(row);
    }
    col->addStretch(1);
    scroll->addWidget(new Panel(panelBody, QMargins(0, 16, 0, 8)));
}

} // namespace kestrova
