#include "till/TillScreen.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/SectionPages.h"
#include "till/BouquetPicker.h"
#include "till/HeldSales.h"
#include "till/TillCart.h"
#include "till/TillData.h"
#include "till/TillDialogs.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Surface.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QVBoxLayout>

#include <QSet>

#include <algorithm>

namespace kestrova {

namespace {

QString _money(double amount) { return formatMoney(amount, Session::instance().currency()); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Layout: a plain working arrangement of the state below. The search field above a list of the
// selected items at the start; at the end a 400-pixel column with the cart's lines, the total, the
// pay button and the make-order button. It reads the screen's state and calls back into it only.

namespace {

class ItemsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setItems(QList<Item> items) {
        beginResetModel();
        _items = std::move(items);
        endResetModel();
    }
    const Item* at(int row) const { return row >= 0 && row < _items.size() ? &_items.at(row) : nullptr; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_items.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        const Item* item = at(index.row());
        if (!item) return {};
        if (role == Qt::DisplayRole) return item->title() + QStringLiteral("   ") + _money(item->price);
        if (role == Qt::UserRole) return item->variantId;
        return {};
    }

private:
    QList<Item> _items;
};

} // namespace

class TillLayout : public QWidget {
public:
    explicit TillLayout(TillScreen* screen) : QWidget(screen), _screen(screen) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(16);

        auto* catalog = new QVBoxLayout;
        catalog->setSpacing(12);
        _search = new ui::TextField(kestrova::tr("search"));
        _search->setObjectName(QStringLiteral("tillSearch"));
        _search->setPrefixIcon(ui::icons::search);
        auto* searchRow = new QHBoxLayout;
        searchRow->setSpacing(12);
        searchRow->addWidget(_search, 1);
        // Flower shops sell bouquets from the showcase beside the catalog.
        if (Session::instance().isFlowerShop()) {
            auto* bouquets = new ui::OutlinedButton(kestrova::tr("showcase"));
            bouquets->setObjectName(QStringLiteral("tillBouquets"));
            bouquets->setFocusPolicy(Qt::NoFocus);
            connect(bouquets, &QPushButton::clicked, this, [this] { _screen->_pickBouquet(); });
            searchRow->addWidget(bouquets, 0, Qt::AlignBottom);
        }
        catalog->addLayout(searchRow);
        _list = new QListView;
        _list->setObjectName(QStringLiteral("tillItems"));
        _list->setUniformItemSizes(true);
        _list->setModel(&_model);
        _list->setFocusPolicy(Qt::NoFocus);
        catalog->addWidget(_list, 1);
        row->addLayout(catalog, 1);

        auto* receipt = new ui::Card;
        receipt->setObjectName(QStringLiteral("tillReceipt"));
        receipt->setFixedWidth(400);
        auto* col = new QVBoxLayout(receipt);
        col->setContentsMargins(16, 16, 16, 16);
        col->setSpacing(12);
        _lines = new ui::ScrollColumn;
        _lines->setObjectName(QStringLiteral("tillLines"));
        _lines->setSpacing(8);
        col->addWidget(_lines, 1);
        _total = new ui::Label({}, moneyStyle(24));
        _total->setObjectName(QStringLiteral("tillTotal"));
        _total->setAlignment(Qt::AlignTrailing);
        col->addWidget(_total);
        _payButton = new ui::FilledButton(kestrova::tr("pay"));
        _payButton->setObjectName(QStringLiteral("tillPay"));
        _payButton->setFixedHeight(64);
        col->addWidget(_payButton);
        _orderButton = new ui::OutlinedButton(kestrova::tr("make_order"));
        _orderButton->setObjectName(QStringLiteral("tillOrder"));
        col->addWidget(_orderButton);
        row->addWidget(receipt);

        connect(_search, &ui::TextField::textChanged, this, [this](const QString& text) { _screen->setQuery(text); });
        connect(_search, &ui::TextField::submitted, this, [this] { _screen->submit(_search->text()); });
        connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) {
            if (const Item* item = _model.at(index.row())) _screen->addItem(*item);
            _screen->focusSearch();
        });
        connect(_payButton, &QPushButton::clicked, this, [this] { _screen->_pay(std::nullopt); });
        connect(_orderButton, &QPushButton::clicked, this, [this] { _screen->_order(); });
    }

    QLineEdit* searchEdit() const { return _search->lineEdit(); }
    void clearSearch() {
        _search->setText({});
        _screen->setQuery({});
    }

    void refreshItems() { _model.setItems(_screen->items()); }

    void refreshCart() {
        const Cart& cart = tillCart();
        QVBoxLayout* box = _lines->column();
        while (QLayoutItem* item = box->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        if (cart.isEmpty()) {
            auto* empty = new ui::Label(kestrova::tr("cart_empty"),
                                        theme().text.bodyMedium.withColor(theme().colors.textSecondary));
            empty->setAlignment(Qt::AlignHCenter);
            box->addWidget(empty);
        }
        for (const CartLinePtr& line : cart.lines()) box->addWidget(_lineRow(line));
        box->addStretch(1);
        _total->setText(cart.isEmpty() ? QString() : _money(cart.total()));
        refreshButtons();
    }

    void refreshButtons() {
        const Cart& cart = tillCart();
        _payButton->setText(cart.isEmpty() ? kestrova::tr("pay") : kestrova::tr("pay") + " " + _money(cart.total()));
        _payButton->setEnabled(!cart.isEmpty() && !_screen->paying());
        _payButton->setBusy(_screen->paying());
        // Orders are made in the orders section's form; without one the till offers none.
        _orderButton->setVisible(hasOrderForm());
        _orderButton->setEnabled(!cart.isEmpty());
    }

private:
    QWidget* _lineRow(const CartLinePtr& line) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("tillLine"));
        auto* box = new QHBoxLayout(row);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(6);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(new ui::ElidedLabel(line->item.title(), theme().text.bodyMedium.withWeight(600)));
        text->addWidget(new ui::Label(_money(line->unitPrice) + " × " + formatQty(line->quantity),
                                      theme().text.bodySmall.withColor(theme().colors.textSecondary)));
        box->addLayout(text, 1);
        auto* minus = new ui::IconButton(ui::icons::remove);
        minus->setObjectName(QStringLiteral("lineMinus"));
        auto* plus = new ui::IconButton(ui::icons::add);
        plus->setObjectName(QStringLiteral("linePlus"));
        auto* remove = new ui::IconButton(ui::icons::close, kestrova::tr("delete"));
        remove->setObjectName(QStringLiteral("lineRemove"));
        box->addWidget(minus);
        box->addWidget(plus);
        box->addWidget(remove);
        connect(minus, &QAbstractButton::clicked, this, [this, line] { removeOrDecrement(this, tillCart(), line); });
        connect(plus, &QAbstractButton::clicked, this, [line] { tillCart().setQty(line, line->quantity + 1); });
        connect(remove, &QAbstractButton::clicked, this,
                [this, line] { removeOrDecrement(this, tillCart(), line, true); });
        return row;
    }

    TillScreen* _screen;
    ItemsModel _model;
    ui::TextField* _search = nullptr;
    QListView* _list = nullptr;
    ui::ScrollColumn* _lines = nullptr;
    ui::Label* _total = nullptr;
    ui::FilledButton* _payButton = nullptr;
    ui::OutlinedButton* _orderButton = nullptr;
};

// ---------------------------------------------------------------------------------------------
// State.

TillScreen::TillScreen(QWidget* parent) : QWidget(parent), _checkout(std::make_unique<Checkout>(this)) {
    setObjectName(QStringLiteral("tillScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _layout = new TillLayout(this);
    col->addWidget(_layout, 1);

    _checkout->onPayingChanged = [this] { _layout->refreshButtons(); };
    _checkout->onSaleShown = [this] { focusSearch(); };

    // The checkout keys, while the focus is anywhere in the till; held keys repeat.
    const std::pair<int, std::optional<QString>> keys[] = {{Qt::Key_F1, QStringLiteral("cash")},
                                                           {Qt::Key_F2, QStringLiteral("card")},
                                                           {Qt::Key_F3, QStringLiteral("qr")},
                                                           {Qt::Key_F12, std::nullopt}};
    for (const auto& entry : keys) {
        auto* shortcut = new QShortcut(QKeySequence(entry.first), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const std::optional<QString> prefer = entry.second;
        connect(shortcut, &QShortcut::activated, this, [this, prefer] { _pay(prefer); });
    }

    _refresh.setInterval(tillscreen::refreshIntervalMs);
    _validation.setSingleShot(true);
    _validation.setInterval(tillscreen::validationDelayMs);
    connect(&_refresh, &QTimer::timeout, this, [this] { _refreshData(); });
    connect(&_validation, &QTimer::timeout, this, [this] { _validate(); });

    _layout->refreshItems();
    _layout->refreshCart();
    _start();
    focusSearch();
}

// The timers stop with the screen, and every connection made with the screen as context goes
// with it; the cart itself outlives the screen.
TillScreen::~TillScreen() = default;

void TillScreen::_start() {
    _wireCart();
    spawn(_restoreCart(), QStringLiteral("till cart restore"));
    connect(&Store::instance(), &Notifier::changed, this, [this] {
        spawn(_restoreCart(), QStringLiteral("till cart restore"));
        _layout->refreshItems();
        _layout->refreshCart();
    });
    connect(&tillCart(), &Notifier::changed, this, [this] {
        _scheduleValidation();
        _layout->refreshCart();
    });
    connect(&tillCart(), &Cart::pinsDropped, this, [this](const GroupAmounts& dropped) { _onPinsDropped(dropped); });
    connect(&TillData::instance(), &Notifier::changed, this, [this] { _layout->refreshCart(); });
    _refreshData();
    _scheduleValidation();
    _refresh.start();
}

void TillScreen::_refreshData() {
    spawn(HeldSales::instance().refresh(), QStringLiteral("held sales refresh"));
    spawn(TillData::instance().refresh(), QStringLiteral("till data refresh"));
}

void TillScreen::_pickBouquet() {
    spawn([](TillScreen* self) -> QCoro::Task<> {
        ui::Guard guard(self);
        QSet<QString> inCart;
        for (const CartLinePtr& line : tillCart().lines())
            if (line->listingId) inCart.insert(*line->listingId);
        auto picking = showBouquetPicker(self, inCart);
        const std::optional<QJsonObject> listing = co_await std::move(picking);
        if (listing && guard) tillCart().addBouquet(*listing);
    }(this), QStringLiteral("bouquet picker"));
}

void TillScreen::_scheduleValidation() { _validation.start(); }

void TillScreen::_validate() {
    QStringList ids;
    for (const CartLinePtr& line : tillCart().lines())
        if (!line->isBouquet()) ids << line->item.variantId;
    spawn(TillData::instance().validate(ids), QStringLiteral("till variant validation"));
}

void TillScreen::_onPinsDropped(const GroupAmounts& dropped) {
    if (!isVisible() || dropped.isEmpty()) return;
    undoToast(this, kestrova::tr("fl_group_price_reset") + ": " + dropped.labels().join(", "),
              [dropped] { tillCart().restorePins(dropped); });
}

void TillScreen::_pay(std::optional<QString> prefer) {
    spawn(_checkout->_pay(std::move(prefer)), QStringLiteral("checkout"));
}

void TillScreen::_order() { spawn(_checkout->_order(), QStringLiteral("order from the till")); }

void TillScreen::setQuery(const QString& query) {
    if (_query == query) return;
    _query = query;
    _layout->refreshItems();
}

void TillScreen::setCategory(const std::optional<QString>& category) {
    _category = category;
    _layout->refreshItems();
}

QList<Item> TillScreen::items() const {
    const QString needle = _query.trimmed().toLower();
    QList<Item> out;
    for (const Item& item : Store::instance().items()) {
        if (_category && item.category != *_category) continue;
        if (!needle.isEmpty() && !item._haystack().contains(needle)) continue;
        out.append(item);
    }
    return out;
}

QStringList TillScreen::categories() const {
    QStringList out;
    for (const Item& item : Store::instance().items())
        if (!item.category.isEmpty() && !out.contains(item.category)) out << item.category;
    std::sort(out.begin(), out.end());
    return out;
}

void TillScreen::submit(const QString& text) {
    if (const std::optional<Item> byCode = Store::instance().byBarcode(text)) {
        addItem(*byCode);
    } else if (!text.trimmed().isEmpty()) {
        const QList<Item> found = items();
        if (found.size() == 1) addItem(found.first());
    }
    _layout->clearSearch();
    focusSearch();
}

void TillScreen::addItem(const Item& item) { tillCart().add(item); }

void TillScreen::focusSearch() {
    if (QLineEdit* edit = _layout->searchEdit()) edit->setFocus(Qt::OtherFocusReason);
}

namespace {
const SectionPage _page("till", [](std::function<void(QString)>) -> QWidget* { return new TillScreen; });
} // namespace

} // namespace kestrova
