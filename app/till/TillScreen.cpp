/*
 * Builds the till's main screen and ties its parts together: the catalog, the receipt beside it,
 * the bar used in narrow windows, and the checkout. The cart behind tillCart() is the shared
 * state. Taps, scans and bouquets go into it, and its change signal then refreshes the catalog's
 * quantities and the bar, so handlers that add something do not touch the widgets themselves.
 * Changes of Store and TillData come back the same way. The constructor builds the widgets first
 * and calls _start() near its end, because the slots connected there use the catalog, receipt and
 * bar pointers without checking them. Network and dialog work runs in spawned coroutines, so no
 * slot here waits for it.
 */
#include "till/TillScreen.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/SectionPages.h"
#include "till/HeldSales.h"
#include "till/bouquet/BouquetPicker.h"
#include "till/catalog/CatalogPane.h"
#include "till/receipt/ReceiptPanel.h"
#include "till/shift/ShiftBar.h"
#include "trade/TillCart.h"
#include "trade/TillData.h"
#include "trade/TillDialogs.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/Surface.h"
#include "ui/ToastArea.h"
#include "ui/controls/Buttons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QShortcut>
#include <QVBoxLayout>

namespace kestrova {

namespace {

QString _tillMoney(double amount) { return formatMoney(amount, Session::instance().currency()); }

// The narrow windows' bar under the catalog: what the cart holds and the button to the receipt.
class BottomBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().colors.surface);
        p.fillRect(QRect(0, 0, width(), 1), theme().colors.border);
    }
};

// The card that holds the receipt beside the catalog, inset from the window's edges.
constexpr int _inset = 16;

} // namespace

TillScreen::TillScreen(QWidget* parent)
    : QWidget(parent), _checkout(std::make_unique<Checkout>(this)),
      _search([](const Item& item, double quantity) { tillCart().add(item, quantity); }) {
    setObjectName(QStringLiteral("tillScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    _shiftBar = new ShiftBar(this);
    col->addWidget(_shiftBar);
    // Asked again on every Store change in _start(), so the bar can appear or go while the screen
    // is open.
    _shiftBar->setVisible(ShiftBar::wanted());

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("tillContent"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    CatalogPane::Handlers h;
    h.onCategory = [this](const std::optional<QString>& category) { setCategory(category); };
    h.onQuery = [this](const QString& text) { setQuery(text); };
    h.onSubmit = [this](const QString& text) { submit(text); };
    h.onAdd = [](const Item& item, double quantity) { tillCart().add(item, quantity); };
    // Decided once, when the screen is built. In other shops onBouquet stays unset.
    if (Session::instance().isFlowerShop()) h.onBouquet = [this] { _pickBouquet(); };
    _catalog = new CatalogPane(std::move(h));
    row->addWidget(_catalog, 1);

    _receiptSide = new QWidget;
    _receiptSide->setObjectName(QStringLiteral("tillReceiptSide"));
    auto* side = new QVBoxLayout(_receiptSide);
    side->setContentsMargins(0, _inset, _inset, _inset);
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("tillReceipt"));
    card->setFixedWidth(receiptpanel::width);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(0, 0, 0, 0);
    ReceiptPanel::Handlers handlers;
    handlers.onPay = [this] { _pay(std::nullopt); };
    handlers.onOrder = [this] { _order(); };
    _receipt = new ReceiptPanel(tillCart(), std::move(handlers), false);
    cardCol->addWidget(_receipt);
    side->addWidget(card, 1);
    row->addWidget(_receiptSide);
    col->addWidget(content, 1);

    _bottomBar = new BottomBar;
    _bottomBar->setObjectName(QStringLiteral("tillBottomBar"));
    auto* bar = new QHBoxLayout(_bottomBar);
    bar->setContentsMargins(16, 12, 16, 12);
    bar->setSpacing(12);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(2);
    _barCount = new ui::Label({}, theme().text.bodyMedium.withWeight(600));
    _barCount->setObjectName(QStringLiteral("tillBarCount"));
    _barCount->setWordWrap(false);
    figures->addWidget(_barCount);
    _barTotal = new ui::Label({}, moneyStyle(22));
    _barTotal->setObjectName(QStringLiteral("tillBarTotal"));
    _barTotal->setWordWrap(false);
    figures->addWidget(_barTotal);
    bar->addLayout(figures, 1);
    auto* open = new ui::FilledButton(kestrova::tr("v3p_open_receipt"));
    open->setObjectName(QStringLiteral("tillOpenReceipt"));
    open->setFixedHeight(52);
    // A click on this button must not take the focus out of the search field, where scans and
    // typed queries arrive.
    open->setFocusPolicy(Qt::NoFocus);
    ui::keepClearOfToasts(open);
    connect(open, &QAbstractButton::clicked, this, [this] { openReceipt(); });
    bar->addWidget(open, 0, Qt::AlignVCenter);
    col->addWidget(_bottomBar);

    // Must exist before the first _arrange(), since wide() reads its bucket. With the single
    // threshold wideWidth the bucket is 0 in a narrow window and 1 in a wide one.
    _points = new ui::Breakpoints(this, {tillscreen::wideWidth}, ui::Basis::Window);
    connect(_points, &ui::Breakpoints::crossed, this, [this](int) { _arrange(); });

    // Only the receipt beside the catalog follows the paying state through this callback. The
    // receipt page of narrow windows is told once, when it is built.
    _checkout->onPayingChanged = [this] { _receipt->setBusy(paying()); };
    _checkout->onSaleShown = [this] { focusSearch(); };

    // The checkout keys, while the focus is anywhere in the till; held keys repeat.
    const std::pair<int, std::optional<QString>> keys[] = {{Qt::Key_F1, QStringLiteral("cash")},
                                                           {Qt::Key_F2, QStringLiteral("card")},
                                                           {Qt::Key_F3, QStringLiteral("qr")},
                                                           {Qt::Key_F12, std::nullopt}};
    for (const auto& entry : keys) {
        auto* shortcut = new QShortcut(QKeySequence(entry.first), this);
        // This context fires the key only while the focus is on the screen or one of its children,
        // which is why the focus is brought back after an overlay closes.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Copied for the lambda, because the keys array is gone once the constructor returns.
        const std::optional<QString> prefer = entry.second;
        connect(shortcut, &QShortcut::activated, this, [this, prefer] { _pay(prefer); });
    }

    _refresh.setInterval(tillscreen::refreshIntervalMs);
    _validation.setSingleShot(true);
    _validation.setInterval(tillscreen::validationDelayMs);
    connect(&_refresh, &QTimer::timeout, this,
            [this] { _refreshStagger.run(this, [this] { _refreshData(); }); });
    connect(&_validation, &QTimer::timeout, this, [this] { _validate(); });

    // The checkout keys work while the focus is in the till: when a menu, dialog or page over it
    // closes and gives the focus back elsewhere (the header's button that opened it), the search
    // field takes it again.
    connect(&ui::Layers::instance(), &ui::Layers::closed, this, [this](QWidget* closedIn) {
        // Layers reports closings in every window, so those of other windows are skipped. The
        // check is put off until after the frame, so that it looks at the focus after the closing
        // has been handled.
        if (closedIn == window()) ui::afterFrame(this, [this] { _reclaimFocus(); });
    });

    _refreshCatalog();
    _arrange();
    _start();
    focusSearch();
}

// Takes the focus only when nobody else needs it. If another layer still covers the till, that
// layer keeps it; if a field inside the till already has it, the cashier goes on typing there.
// With no focused widget at all, the search field gets it.
void TillScreen::_reclaimFocus() {
    if (!ui::isUncovered(this)) return;
    const QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) return;
    focusSearch();
}

// The timers stop with the screen, and every connection made with the screen as context goes
// with it; the cart itself outlives the screen.
TillScreen::~TillScreen() = default;

bool TillScreen::wide() const { return _points->bucket() >= 1; }

void TillScreen::_arrange() {
    _receiptSide->setVisible(wide());
    // The bar's visibility depends on wide() as well as on the cart, so a width change has to
    // refresh it too.
    _refreshBar();
}

void TillScreen::_refreshBar() {
    const Cart& cart = tillCart();
    // The bar shows only in a narrow window with something in the cart: a wide one has the receipt
    // beside the catalog, and an empty cart has nothing to open.
    _bottomBar->setVisible(!wide() && !cart.isEmpty());
    _barCount->setText(kestrova::tr("v3p_cart") + QStringLiteral(" · ") + formatQty(cart.count()) + QLatin1Char(' ') +
                       kestrova::tr("pcs"));
    _barTotal->setText(_tillMoney(cart.total()));
}

void TillScreen::_refreshCatalog() {
    // The quantity of a variant's last plain line: a variant in several groups shows one of them.
    QHash<QString, double> inCart;
    // insert() replaces an earlier value: plain lines of 2 and then 3 of the same variant give 3,
    // not 5. Bouquet lines are left out.
    for (const CartLinePtr& line : tillCart().lines())
        if (!line->isBouquet()) inCart.insert(line->item.variantId, line->quantity);
    // Positions into Store's items, the categories kept until the items change: a keystroke
    // copies no item and builds no widget.
    _catalog->setSelection(_search.shown(), TillSearch::categories(), _search.category(), std::move(inCart));
}

void TillScreen::openReceipt() {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) return;
    // Read when the button is pressed and handed to the page's panel as its starting state.
    const bool busy = paying();
    // The page's handlers may run after the screen has been deleted. The QPointer is null by then,
    // and they only close the page.
    QPointer<TillScreen> self = this;
    auto* route = new ui::AppRoute(
        [self, busy]() -> QWidget* {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("receiptPage"));
            auto* col = new QVBoxLayout(page);
            col->setContentsMargins(0, 0, 0, 0);
            auto close = [page] {
                if (ui::Route* r = ui::Route::of(page)) r->close();
            };
            ReceiptPanel::Handlers h;
            h.onBack = close;
            // The page is closed before the checkout starts, so the checkout's own dialogs open
            // over the till and not over the receipt page.
            h.onPay = [close, self] {
                close();
                if (self) self->_pay(std::nullopt);
            };
            h.onOrder = [close, self] {
                close();
                if (self) self->_order();
            };
            col->addWidget(new ReceiptPanel(tillCart(), std::move(h), busy));
            return page;
        },
        tillscreen::receiptPageMaxWidth);
    ui::spawn(nav->push(route));
}

// Connects the shared objects to the screen, then loads data and schedules a validation at once.
// Without those last calls a cart that is already filled would wait for its next change to be
// checked, and the data for the first tick of the timer.
void TillScreen::_start() {
    wireCart();
    spawn(restoreCart(), QStringLiteral("till cart restore"));
    connect(&Store::instance(), &Notifier::changed, this, [this] {
        spawn(restoreCart(), QStringLiteral("till cart restore"));
        _shiftBar->setVisible(ShiftBar::wanted());
        _receipt->rebuild();
        _refreshCatalog();
        _refreshBar();
    });
    connect(&tillCart(), &Notifier::changed, this, [this] {
        _scheduleValidation();
        _refreshCatalog();
        _refreshBar();
    });
    connect(&tillCart(), &Cart::pinsDropped, this, [this](const GroupAmounts& dropped) { _onPinsDropped(dropped); });
    // A scan, a tap or a record that reaches the cart while its sale is being stored is refused
    // there; the cashier hears of it and adds it once the sale is done.
    connect(&tillCart(), &Cart::refused, this, [this] {
        // A hidden till stays silent; the refusal itself has already happened in the cart.
        if (isVisible()) toast(this, kestrova::tr("till_wait_paying"));
    });
    connect(&TillData::instance(), &Notifier::changed, this, [this] { _refreshCatalog(); });
    _refreshData();
    _scheduleValidation();
    _refresh.start();
}

void TillScreen::_refreshData() {
    // This refresh begins with an upload pass, so parked receipts that could not be sent are tried
    // again at each interval.
    spawn(HeldSales::instance().refresh(), QStringLiteral("held sales refresh"));
    spawn(TillData::instance().refresh(), QStringLiteral("till data refresh"));
}

void TillScreen::_pickBouquet() {
    // The lambda captures nothing and takes the screen as a parameter on purpose. Parameters are
    // copied into the coroutine's frame, while captures would live in the temporary lambda, which
    // is destroyed at the end of this statement, long before the picker answers.
    spawn([](TillScreen* self) -> QCoro::Task<> {
        ui::Guard guard(self);
        QSet<QString> inCart;
        for (const CartLinePtr& line : tillCart().lines())
            if (line->listingId) inCart.insert(*line->listingId);
        auto picking = showBouquetPicker(self, inCart);
        const std::optional<QJsonObject> listing = co_await std::move(picking);
        // An empty result adds nothing. The guard is tested after the wait because the screen may
        // have been closed while the picker was open.
        if (listing && guard) tillCart().addBouquet(*listing);
    }(this), QStringLiteral("bouquet picker"));
}

// Starting a running QTimer restarts its delay, so three quick scans lead to one _validate(), a
// full delay after the last of them.
void TillScreen::_scheduleValidation() { _validation.start(); }

void TillScreen::_validate() {
    QStringList ids;
    // A variant on two plain lines is listed twice, and a cart with no plain lines passes an empty
    // list.
    for (const CartLinePtr& line : tillCart().lines())
        if (!line->isBouquet()) ids << line->item.variantId;
    spawn(TillData::instance().validate(ids), QStringLiteral("till variant validation"));
}

void TillScreen::_onPinsDropped(const GroupAmounts& dropped) {
    if (!isVisible() || dropped.isEmpty()) return;
    // The undo holds its own copy of the dropped amounts and works on the cart, so it does not
    // need this screen to be alive.
    undoToast(this, kestrova::tr("fl_group_price_reset") + ": " + dropped.labels().join(", "),
              [dropped] { tillCart().restorePins(dropped); });
}

// prefer is the payment method of F1 to F3; the receipt's button and F12 pass none.
void TillScreen::_pay(std::optional<QString> prefer) {
    spawn(_checkout->pay(std::move(prefer)), QStringLiteral("checkout"));
}

void TillScreen::_order() { spawn(_checkout->order(), QStringLiteral("order from the till")); }

void TillScreen::setQuery(const QString& query) {
    // The same text again would filter and redraw the catalog for nothing.
    if (_search.query() == query) return;
    _search.setQuery(query);
    _refreshCatalog();
}

void TillScreen::setCategory(const std::optional<QString>& category) {
    _search.setCategory(category);
    _refreshCatalog();
}

QList<Item> TillScreen::items() const { return _search.filtered(); }

QStringList TillScreen::categories() const { return TillSearch::categories(); }

void TillScreen::submit(const QString& text) {
    _search.submit(text, this);
    // After every submit the field is empty and keeps the focus, ready for the next scan.
    if (QLineEdit* edit = _catalog->searchEdit()) edit->clear();
    // The filter is emptied directly, not left to the field's change signal, so it is cleared even
    // when there is no search field.
    _search.setQuery({});
    _refreshCatalog();
    focusSearch();
}

void TillScreen::addItem(const Item& item) { tillCart().add(item); }

void TillScreen::focusSearch() { _catalog->focusSearch(); }

namespace {
// A static object registers the page under "till" before main() runs. The screen is built only
// when the factory is called, and the function passed to it is ignored.
const SectionPage _page("till", [](std::function<void(QString)>) -> QWidget* { return new TillScreen; });
} // namespace

} // namespace kestrova
