#include "sales/shifts/ShiftsPc.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "sales/shifts/MoneyDialog.h"
#include "sales/shifts/ShiftRecord.h"
#include "sales/shifts/ShiftScreen.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Chips.h"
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

QString _pcMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

QString _humanWhen(const QJsonValue& value) {
    const std::optional<QDateTime> time = parseDate(value);
    return time ? humanDate(*time, true) : QString();
}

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
        h->addWidget(new ui::Icon(icon, 32, theme().colors.accent), 0, Qt::AlignVCenter);
        h->addWidget(new Figure(label, value, {}, 20), 1, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().colors.border, 1));
        p.setBrush(theme().colors.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

const QList<Col>& _historyCols() {
    static const QList<Col> cols{
        {QStringLiteral("№"), 2, false},
        {kestrova::tr("sk_period"), 5, false},
        {kestrova::tr("cashier"), 2, false},
        {kestrova::tr("sk_opening_cash"), 3, true},
        {kestrova::tr("sk_shift_sales"), 3, true},
        {kestrova::tr("sk_cash_out"), 3, true},
        {kestrova::tr("sk_counted_cash"), 3, true},
        {kestrova::tr("col_status"), 2, true},
    };
    return cols;
}

// A cell of the row's own weight; an amount stands at the end of its column, as its label does.
ui::Label* _cellText(const QString& text, int weight, QColor color = {}, bool end = false) {
    TextStyle style = theme().text.bodyMedium.withWeight(weight);
    if (color.isValid()) style = style.withColor(color);
    auto* label = new ui::Label(text, style);
    if (end) label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

} // namespace

ShiftsPc::ShiftsPc(Loader load, QWidget* parent) : ui::View(parent), _load(std::move(load)) {
    setObjectName(QStringLiteral("shiftsPc"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (const auto& shift = Store::instance().shift())
        _storeShiftId = idText(shift->value(QStringLiteral("id")));
    connect(&Store::instance(), &Notifier::changed, this, [this] { _onStore(); });
    refresh();
}

void ShiftsPc::setOwnerState(const QList<QJsonObject>& rows, bool loading,
                             const std::optional<QString>& error) {
    _rows = rows;
    _ownerLoading = loading;
    _ownerError = error;
    scheduleRefresh();
}

void ShiftsPc::setTab(int tab) {
    if (tab == _tab) return;
    _tab = tab;
    scheduleRefresh();
}

std::optional<QJsonObject> ShiftsPc::current() const {
    for (const QJsonObject& row : _rows)
        if (shiftOpen(row)) return row;
    return std::nullopt;
}

std::optional<QJsonObject> ShiftsPc::shownCurrent() const {
    const std::optional<QJsonObject> open = current();
    if (!open) return std::nullopt;
    if (_detail && idText(_detail->value(QStringLiteral("id"))) == idText(open->value(QStringLiteral("id"))))
        return _detail;
    return open;
}

bool ShiftsPc::openingQueued() const {
    const auto& shift = Store::instance().shift();
    if (!shift) return false;
    const QString id = idText(shift->value(QStringLiteral("id")));
    for (const QJsonObject& row : _rows)
        if (idText(row.value(QStringLiteral("id"))) == id) return false;
    return true;
}

void ShiftsPc::_onStore() {
    const auto& shift = Store::instance().shift();
    const QString id = shift ? idText(shift->value(QStringLiteral("id"))) : QString();
    // Store tells of every sale and sync; only a change of its current shift matters here.
    if (id == _storeShiftId) return;
    const bool delivered = isLocalId(_storeShiftId) && !id.isEmpty() && !isLocalId(id);
    _storeShiftId = id;
    scheduleRefresh();
    // The queued opening has reached the service: the list is read again so that it shows it.
    if (delivered && !_busy) spawn(_refresh(), QStringLiteral("shifts after opening"));
}

QCoro::Task<> ShiftsPc::_loadDetail(QString id) {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    _askedId = id;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/shifts/") + pathSegment(id));
        answer = co_await std::move(reading);
    } catch (const ApiException&) {
        // The card keeps the list row's figures.
        co_return;
    }
    if (!guard) co_return;
    ++_detailAnswers;
    if (Session::instance().generation() != generation || _askedId != id || !answer.isObject()) co_return;
    _detail = answer.toObject();
    scheduleRefresh();
}

QCoro::Task<> ShiftsPc::_refresh() {
    ui::Guard guard(this);
    auto loading = _load(1);
    co_await std::move(loading);
    if (!guard) co_return;
    if (const std::optional<QJsonObject> open = current()) {
        auto detail = _loadDetail(idText(open->value(QStringLiteral("id"))));
        co_await std::move(detail);
    }
}

QCoro::Task<> ShiftsPc::_run(std::function<QCoro::Task<>()> action) {
    ui::Guard guard(this);
    _busy = true;
    scheduleRefresh();
    try {
        auto acting = action();
        co_await std::move(acting);
        if (!guard) co_return;
        auto refreshing = _refresh();
        co_await std::move(refreshing);
    } catch (const ApiException& e) {
        if (guard) toast(this, e.status() != 0 ? e.message() : kestrova::tr("need_online"), true);
    }
    if (!guard) co_return;
    _busy = false;
    scheduleRefresh();
}

QCoro::Task<> ShiftsPc::_openShift() {
    if (_busy || openingQueued()) co_return;
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    MoneyDialogOptions options;
    options.title = kestrova::tr("open_shift");
    options.hint = kestrova::tr("open_shift_hint");
    auto asking = askMoney(this, options);
    const std::optional<MoneyAnswer> answer = co_await std::move(asking);
    if (!answer || !guard || _busy || Session::instance().generation() != generation) co_return;
    // A shift opened meanwhile (at the till, or queued) is not opened twice.
    if (current() || openingQueued()) co_return;
    const double amount = double(answer->amount);
    auto running = _run([amount]() { return Store::instance().openShift(amount); });
    co_await std::move(running);
}

QCoro::Task<> ShiftsPc::_close() {
    const std::optional<QJsonObject> shown = shownCurrent();
    if (!shown || _busy) co_return;
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    const QString id = idText(shown->value(QStringLiteral("id")));
    MoneyDialogOptions options;
    options.title = kestrova::tr("sk_close_shift");
    options.hint = kestrova::tr("sk_expected_cash") + QStringLiteral(": ") +
                   _pcMoney(shiftNum(*shown, QStringLiteral("expectedCash")));
    auto asking = askMoney(this, options);
    const std::optional<MoneyAnswer> answer = co_await std::move(asking);
    if (!answer || !guard || _busy || Session::instance().generation() != generation) co_return;
    const qint64 amount = answer->amount;
    QPointer<ShiftsPc> self(this);
    auto running = _run([id, amount, self]() -> QCoro::Task<> {
        Store& store = Store::instance();
        if (store.shift() && idText(store.shift()->value(QStringLiteral("id"))) == id) {
            auto closing = store.closeShift(double(amount));
            co_await std::move(closing);
        } else {
            auto posting =
                Api::instance().post(QStringLiteral("/shifts/") + pathSegment(id) + QStringLiteral("/close"),
                                     QJsonObject{{QStringLiteral("countedCash"), amount}}, false);
            co_await std::move(posting);
        }
        if (self) toast(self, kestrova::tr("st_shift_closed"));
    });
    co_await std::move(running);
}

QCoro::Task<> ShiftsPc::_takeOut(QJsonObject shift) {
    if (_busy) co_return;
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    const QString id = idText(shift.value(QStringLiteral("id")));
    MoneyDialogOptions options;
    options.title = kestrova::tr("sk_take_out");
    options.extraLabel = kestrova::tr("st_shift_expense_cat");
    auto asking = askMoney(this, options);
    const std::optional<MoneyAnswer> answer = co_await std::move(asking);
    if (!answer || answer->amount <= 0 || !guard || _busy || Session::instance().generation() != generation)
        co_return;
    QJsonObject body{{QStringLiteral("amount"), answer->amount}};
    const QString category = answer->extra.trimmed();
    if (!category.isEmpty()) body.insert(QStringLiteral("category"), category);
    QPointer<ShiftsPc> self(this);
    auto running = _run([id, body, self]() -> QCoro::Task<> {
        auto posting = Api::instance().post(
            QStringLiteral("/shifts/") + pathSegment(id) + QStringLiteral("/expense"), body);
        co_await std::move(posting);
        if (self) toast(self, kestrova::tr("st_shift_expense_done"));
    });
    co_await std::move(running);
}

void ShiftsPc::refresh() {
    const std::optional<QJsonObject> open = current();
    if (open) {
        const QString id = idText(open->value(QStringLiteral("id")));
        if (_askedId != id) {
            // Marked at once, so that the builds before the frame ask only once.
            _askedId = id;
            ui::afterFrame(this, [this, id] { spawn(_loadDetail(id), QStringLiteral("shift detail")); });
        }
    }
    if (_content) ui::discard(_content);
    if (_rows.isEmpty() && _ownerLoading) {
        auto* holder = new QWidget;
        auto* col = new QVBoxLayout(holder);
        auto* spinner = new ui::Spinner;
        spinner->setObjectName(QStringLiteral("shiftsPcLoading"));
        col->addWidget(spinner, 0, Qt::AlignCenter);
        _content = holder;
        layout()->addWidget(_content);
        return;
    }
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(24, 20, 24, 0);
    col->setSpacing(16);
    auto* tabs = new ChipTabs({kestrova::tr("sk_shifts"), kestrova::tr("expenses")}, _tab,
                              [this](int i) { setTab(i); });
    tabs->setObjectName(QStringLiteral("shiftsPcTabs"));
    col->addWidget(tabs);
    col->addWidget(_tab == 0 ? _shifts() : _expenses(), 1);
    _content = page;
    layout()->addWidget(_content);
}

QWidget* ShiftsPc::_shifts() {
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("shiftsPcScroll"));
    scroll->setContentMargins(0, 0, 0, 24);
    scroll->setSpacing(16);
    const std::optional<QJsonObject> shown = shownCurrent();
    if (shown) {
        const QString id = idText(shown->value(QStringLiteral("id")));
        int position = 0;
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
    return scroll;
}

QWidget* ShiftsPc::_current(const QJsonObject& shift, int number) {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("shiftCurrent"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    auto* left = new QWidget;
    left->setFixedWidth(260);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 16, 0);
    l->setSpacing(6);
    l->addWidget(new Pill(kestrova::tr("shift_open"), Tone::success), 0, Qt::AlignLeading);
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
    auto* cashier = new ui::Label(
        kestrova::tr("sk_cashier_is")
            .replace(QStringLiteral("{n}"),
                     shiftPerson(shift, QStringLiteral("openedBy")).value_or(QStringLiteral("-"))),
        theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    cashier->setObjectName(QStringLiteral("shiftCashier"));
    l->addWidget(cashier);
    l->addStretch(1);
    top->addWidget(left);

    const double cashSales = shiftNum(shift, QStringLiteral("cashSales"));
    const double nonCash = shiftNum(shift, QStringLiteral("nonCashSales"));
    const double out =
        shiftNum(shift, QStringLiteral("expenses")) + shiftNum(shift, QStringLiteral("supplierPayments"));
    const auto figure = [](const char* name, const QString& label, const QString& value) {
        auto* f = new Figure(label, value, {}, 24);
        f->setObjectName(QString::fromLatin1(name));
        return new RuledBox(f);
    };
    top->addWidget(figure("figOpening", kestrova::tr("sk_opening_cash"),
                          _pcMoney(shiftNum(shift, QStringLiteral("openingCash")))),
                   1);
    top->addWidget(figure("figSales", kestrova::tr("sk_shift_sales"), _pcMoney(cashSales + nonCash)), 1);
    top->addWidget(figure("figCashOut", kestrova::tr("sk_cash_out"), _pcMoney(out)), 1);
    top->addWidget(figure("figExpected", kestrova::tr("sk_expected_cash"),
                          _pcMoney(shiftNum(shift, QStringLiteral("expectedCash")))),
                   1);
    col->addLayout(top);

    col->addWidget(new ui::Divider);
    col->addWidget(new ui::Label(kestrova::tr("sk_by_method"), theme().text.titleSmall.withWeight(700)));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    auto* cashTile = new MethodTile(ui::icons::payments, kestrova::tr("sk_cash"), _pcMoney(cashSales));
    cashTile->setObjectName(QStringLiteral("tileCash"));
    auto* nonCashTile = new MethodTile(ui::icons::creditCard, kestrova::tr("sk_noncash"), _pcMoney(nonCash));
    nonCashTile->setObjectName(QStringLiteral("tileNonCash"));
    auto* outTile =
        new MethodTile(ui::icons::accountBalanceWallet, kestrova::tr("sk_cash_out"), _pcMoney(out));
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
    takeOut->setEnabled(!_busy);
    connect(takeOut, &QPushButton::clicked, this,
            [this, shift] { spawn(_takeOut(shift), QStringLiteral("shift take out")); });
    auto* close = new ui::FilledButton(kestrova::tr("sk_close_shift"));
    close->setObjectName(QStringLiteral("shiftCloseShift"));
    close->setGlyph(ui::icons::lock);
    close->setFixedHeight(52);
    close->setEnabled(!_busy);
    connect(close, &QPushButton::clicked, this, [this] { spawn(_close(), QStringLiteral("shift close")); });
    buttons->addWidget(takeOut, 1);
    buttons->addWidget(close, 2);
    col->addLayout(buttons);
    return card;
}

QWidget* ShiftsPc::_noShift() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("shiftNoShift"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(new ui::Icon(ui::icons::schedule, 24, theme().colors.textSecondary), 0, Qt::AlignVCenter);
    auto* text = new ui::Label(kestrova::tr("sk_no_open_shift"), theme().text.bodyLarge.withWeight(700));
    h->addWidget(text, 1, Qt::AlignVCenter);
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
    open->setEnabled(!_busy && !queued);
    h->addWidget(open, 0, Qt::AlignVCenter);
    return row;
}

QWidget* ShiftsPc::_history() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("shiftHistory"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new ui::Label(kestrova::tr("sk_shift_history"), theme().text.titleMedium.withWeight(700));
    title->setContentsMargins(16, 0, 16, 12);
    col->addWidget(title);
    const QList<Col>& cols = _historyCols();
    col->addWidget(new TableHead(cols));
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
        QStringList period;
        const QString opened = _humanWhen(shift.value(QStringLiteral("openedAt")));
        const QString closed = _humanWhen(shift.value(QStringLiteral("closedAt")));
        if (!opened.isEmpty()) period << opened;
        if (!closed.isEmpty()) period << closed;
        QString cash;
        if (_pcGiven(shift, QStringLiteral("countedCash")))
            cash = _pcMoney(shiftNum(shift, QStringLiteral("countedCash")));
        else if (_pcGiven(shift, QStringLiteral("expectedCash")))
            cash = _pcMoney(shiftNum(shift, QStringLiteral("expectedCash")));
        const bool open = shiftOpen(shift);
        auto* pill =
            new Pill(kestrova::tr(open ? "sk_open" : "sk_closed"), open ? Tone::success : Tone::neutral);
        pill->setFitToWidth(true, Qt::AlignTrailing);
        QList<TableCell> cells{
            TableCell(_cellText(QStringLiteral("№") + QString::number(n - i), 600)),
            TableCell(period.join(QStringLiteral("  \u2013  "))),
            TableCell(shiftPerson(shift, QStringLiteral("openedBy")).value_or(QString())),
            TableCell(_cellText(_pcGiven(shift, QStringLiteral("openingCash"))
                                    ? _pcMoney(shiftNum(shift, QStringLiteral("openingCash")))
                                    : QString(),
                                700, {}, true)),
            TableCell(_cellText(_pcMoney(shiftNum(shift, QStringLiteral("cashSales")) +
                                         shiftNum(shift, QStringLiteral("nonCashSales"))),
                                700, {}, true)),
            TableCell(_cellText(_pcMoney(shiftNum(shift, QStringLiteral("expenses")) +
                                         shiftNum(shift, QStringLiteral("supplierPayments"))),
                                700, {}, true)),
            TableCell(_cellText(cash, 600, {}, true)),
            TableCell(pill),
        };
        const QString id = idText(shift.value(QStringLiteral("id")));
        auto* row = new TableRowTile(cols, cells, [this, id] {
            ui::Navigator* nav = ui::Navigator::of(this);
            if (!nav) return;
            spawn(
                [](ui::Navigator* nav, QString id) -> QCoro::Task<> {
                    auto pushed = nav->push(
                        new ui::AppRoute([id] { return new ShiftScreen(id); }, ShiftScreen::maxWidth));
                    co_await std::move(pushed);
                }(nav, id),
                QStringLiteral("shift open"));
        });
        row->setObjectName(QStringLiteral("historyRow_%1").arg(i));
        col->addWidget(row);
    }
    return box;
}

QWidget* ShiftsPc::_expenses() {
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
    const std::optional<QJsonObject> open = current();
    if (open) {
        const QJsonObject row = *open;
        ui::Button* takeOut = toolbarPrimary(
            kestrova::tr("sk_take_out"),
            [this, row] { spawn(_takeOut(row), QStringLiteral("shift take out")); }, ui::icons::remove);
        takeOut->setObjectName(QStringLiteral("shiftExpensesTakeOut"));
        takeOut->setEnabled(!_busy);
        head->addWidget(takeOut, 0, Qt::AlignVCenter);
    }
    col->addLayout(head);
    const QList<Col> cols{{kestrova::tr("col_date"), 3, false},
                          {kestrova::tr("sk_category"), 5, false},
                          {kestrova::tr("sk_amount"), 3, true}};
    col->addWidget(new TableHead(cols));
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
        QStringList what;
        for (const QString& key : {QStringLiteral("category"), QStringLiteral("notes")}) {
            const QString text = jsonValueText(e.value(key));
            if (!text.isEmpty()) what << text;
        }
        const std::optional<QDateTime> at = parseDate(e.value(QStringLiteral("createdAt")));
        auto* row = new TableRowTile(
            cols,
            {TableCell(at ? humanDate(*at, true) : QString()), TableCell(what.join(QStringLiteral(", "))),
             TableCell(_cellText(QStringLiteral("-") + _pcMoney(asNum(e.value(QStringLiteral("amount")))),
                                 600, theme().colors.error, true))});
        row->setObjectName(QStringLiteral("shiftExpenseRow"));
        col->addWidget(row);
    }
    col->addStretch(1);
    auto* scroll = new ui::ScrollColumn;
    scroll->setContentMargins(0, 0, 0, 24);
    scroll->addWidget(new Panel(panelBody, QMargins(0, 16, 0, 8)));
    return scroll;
}

} // namespace kestrova
