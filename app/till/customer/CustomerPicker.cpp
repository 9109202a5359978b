/*
 * Shows the cart's customer as a row of the receipt and lets the cashier pick, create, edit or
 * remove one. A click on the row opens CustomerSearch as a route, and the page hands its choice
 * back as the JSON object the route closes with; an object with "_new" asks for the quick dialog
 * instead. The choice goes into the cart, whose change signal redraws the row, and loadFull() then
 * replaces it with the service's record. CustomerSearch lists Store's customers at once and adds
 * the service's answer after a pause. Since these steps wait, each checks afterwards that the
 * objects it needs still exist.
 */
#include "till/customer/CustomerPicker.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/Doors.h"
#include "trade/Cart.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QCoroTimer>
#include <QJsonArray>
#include <QSet>
#include <QDate>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <chrono>

namespace kestrova {

namespace {

// Keeps ASCII digits alone, so that differently written phones compare equal: "+998 90 123" and
// "99890-123" both give "99890123".
QString _digits(const QString& text) {
    QString out;
    for (const QChar ch : text)
        if (ch >= u'0' && ch <= u'9') out += ch;
    return out;
}

// A value of the service as text: strings as they are, numbers without a fraction ("12").
QString _customerText(const QJsonValue& v) { return v.isString() ? v.toString() : idText(v); }

} // namespace

// ---- the row ----

CustomerPicker::CustomerPicker(Cart& cart, QWidget* parent) : QWidget(parent), _cart(&cart) {
    setObjectName("customerPicker");
    _tile = new ui::ListTile({});
    _tile->setObjectName("customerPickerTile");
    _tile->setLeadingIcon(ui::icons::personOutline);
    _tile->setClickable(true);
    // Phone, points, personal discount and birthday may need three lines in the receipt's width;
    // none of them is cut off.
    _tile->subtitleLabel()->setMaxLines(0);

    auto* trailing = new QWidget;
    auto* buttons = new QHBoxLayout(trailing);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    _addIcon = new ui::Icon(ui::icons::addCircleOutline, 22, theme().colors.textSecondary);
    _addIcon->setObjectName("customerPickerAdd");
    // The icon is a mere sign: a click on it has to reach the tile underneath, which opens the
    // search.
    _addIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    buttons->addWidget(_addIcon);
    _editButton = new ui::IconButton(ui::icons::edit, kestrova::tr("fl_edit_customer"));
    _editButton->setObjectName("customerPickerEdit");
    buttons->addWidget(_editButton);
    _clearButton = new ui::IconButton(ui::icons::close);
    _clearButton->setObjectName("customerPickerClear");
    buttons->addWidget(_clearButton);
    _tile->setTrailing(trailing);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_tile);

    connect(_tile, &ui::ListTile::clicked, this, [this] { spawn(_openSearch(), QStringLiteral("customer search")); });
    connect(_editButton, &QAbstractButton::clicked, this, [this] {
        // The customer is read at the moment of the click and passed by value, so the editor works
        // on this record even if the cart changes while it is open.
        if (_cart && _cart->customer()) spawn(_edit(*_cart->customer()), QStringLiteral("customer edit"));
    });
    connect(_clearButton, &QAbstractButton::clicked, this, [this] {
        if (_cart) _cart->setCustomer(std::nullopt);
    });
    connect(&cart, &Notifier::changed, this, [this] { _refresh(); });
    // Fills the row for the first time; later refreshes come from the cart's signal connected
    // above.
    _refresh();
}

// Collects the parts in a fixed order and leaves out what the record lacks. A points balance is
// shown whenever the account has one, zero included, whereas a discount must be above zero. A
// birthday of "1990-05-17T00:00:00" is cut to its first ten characters and shown as 17.05.
QString CustomerPicker::subtitleOf(const QJsonObject& c) {
    QStringList parts;
    const QString phone = _customerText(c.value("phone"));
    if (!phone.isEmpty()) parts << phone;
    const QJsonValue account = c.value("loyaltyAccount");
    if (account.isObject() && account.toObject().contains("balance"))
        parts << kestrova::tr("fl_points_balance") + QStringLiteral(": ") +
                     formatQty(asNum(account.toObject().value("balance")));
    const double discount = asNum(c.value("personalDiscount"));
    if (discount > 0)
        parts << kestrova::tr("fl_personal_discount") + QStringLiteral(": ") + formatQty(discount) + QStringLiteral("%");
    // A date, or the date part of a time stamp: the birthday is a day of the calendar.
    const QDate birthday = QDate::fromString(_customerText(c.value("birthday")).left(10), Qt::ISODate);
    if (birthday.isValid())
        parts << kestrova::tr("birthday") + QStringLiteral(": ") + birthday.toString(QStringLiteral("dd.MM"));
    // _refresh() splits the text at this same separator, so the two must be changed together.
    return parts.join(QStringLiteral(" · "));
}

void CustomerPicker::_refresh() {
    const std::optional<QJsonObject> customer = _cart ? _cart->customer() : std::nullopt;
    _tile->setTitle(customer ? _customerText(customer->value("name")) : kestrova::tr("add_customer"));
    // Each part stays on one line when the row wraps ("Баллы: 3 700" is not cut after the 3).
    QStringList parts = customer ? subtitleOf(*customer).split(QStringLiteral(" · "), Qt::SkipEmptyParts) : QStringList();
    // No-break spaces inside a part leave the separators as the places where the label may wrap.
    for (QString& part : parts) part.replace(u' ', QChar(0x00A0));
    _tile->setSubtitle(parts.join(QStringLiteral(" · ")));
    _addIcon->setVisible(!customer);
    // A customer marked "_local" has no edit button, just as loadFull() does not ask the service
    // for one. The button also needs an editor to be registered.
    _editButton->setVisible(customer && !customer->value("_local").toBool() && hasCustomerEditor());
    _clearButton->setVisible(bool(customer));
}

// Waits for the search page and acts on its result. The cart is held in a pointer of its own
// because this row may be destroyed while the page is open; a picked customer still reaches the
// cart then.
QCoro::Task<> CustomerPicker::_openSearch() {
    ui::Guard guard(this);
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    const QPointer<Cart> cart = _cart;
    auto push = nav->push(new ui::AppRoute([] { return new CustomerSearch; }));
    const QVariant result = co_await std::move(push);
    const QJsonObject picked = result.toJsonObject();
    // A result that is not a JSON object also converts to an empty one, so closing the page
    // without a choice leaves the cart's customer as it was.
    if (!cart || picked.isEmpty()) co_return;
    if (picked.value("_new").toBool()) {
        // The dialog needs this widget as its context, so here, unlike for a picked customer, the
        // row itself must have survived.
        if (!guard) co_return;
        auto dialog = newCustomer(this);
        const std::optional<QJsonObject> row = co_await std::move(dialog);
        // The cart is checked again because it may have gone while the dialog was open. A
        // cancelled dialog gives no row and changes nothing.
        if (row && cart) cart->setCustomer(*row);
        co_return;
    }
    // The picked row goes in first so that the customer counts at once, even if the full record
    // comes late or not at all.
    cart->setCustomer(picked);
    auto full = loadFull(cart, picked);
    co_await std::move(full);
}

QCoro::Task<> CustomerPicker::_edit(QJsonObject customer) {
    ui::Navigator* nav = ui::Navigator::of(this);
    const CustomerEditorFactory editor = customerEditor();
    if (!nav || !editor) co_return;
    const QPointer<Cart> cart = _cart;
    // The route's factory copies the editor and the customer, so it does not depend on this
    // coroutine's variables when it runs.
    auto push = nav->push(new ui::AppRoute([editor, customer] { return editor(customer); }, 640));
    const QVariant result = co_await std::move(push);
    // The record is reloaded even when the row was rebuilt meanwhile: the cart is what counts.
    if (result.toBool()) {
        auto full = loadFull(cart, customer);
        co_await std::move(full);
    }
}

// Replaces the cart's customer with the service's full record. It uses nothing of the row, just
// the cart pointer and the customer it was given, and gives up quietly for a local customer or one
// without an id.
QCoro::Task<> CustomerPicker::loadFull(QPointer<Cart> cart, QJsonObject customer) {
    if (customer.value("_local").toBool()) co_return;
    const QString id = idText(customer.value("id"));
    if (id.isEmpty()) co_return;
    QJsonValue answer;
    try {
        auto read = Api::instance().get(QStringLiteral("/customers/") + pathSegment(id));
        answer = co_await std::move(read);
    } catch (const ApiException&) {
        // Without an answer the cart keeps the shorter record it already has.
        co_return;
    }
    if (!cart || !answer.isObject()) co_return;
    const std::optional<QJsonObject>& now = cart->customer();
    // The cart may have changed customers during the request. If 12 was asked for and 15 has been
    // chosen since, the answer for 12 is dropped; otherwise it would push out the newer choice. A
    // customer removed meanwhile stays removed.
    if (!now || idText(now->value("id")) != id) co_return;
    cart->setCustomer(answer.toObject());
}

// ---- quick creation ----

namespace {

// Saves the dialog's customer through Store: no network needed. An empty name keeps the dialog
// open without a word; a phone of fewer than four digits (the bare "+998 ") counts as none.
QCoro::Task<> _saveNew(QPointer<QWidget> dialog, QPointer<ui::TextField> name, QPointer<ui::TextField> phone,
                       QPointer<ui::Button> save) {
    // The coroutine gets guarded pointers, and a press while the button is busy ends here before
    // anything is read or saved.
    if (!dialog || !name || !phone || !save || save->isBusy()) co_return;
    const QString trimmed = name->text().trimmed();
    if (trimmed.isEmpty()) co_return;
    const QString digits = _digits(phone->text());
    // The number is stored as a plus sign and bare digits: "+998 90 123 45 67" becomes
    // "+998901234567". The untouched prefix has three digits and falls below the limit of four.
    const QString number = digits.size() < 4 ? QString() : QStringLiteral("+") + digits;
    ui::Guard guard(dialog);
    // Busy until Store has it, so that a second press cannot make the customer twice.
    save->setBusy(true);
    auto add = Store::instance().addCustomer(trimmed, number);
    const QJsonObject row = co_await std::move(add);
    // The customer is in Store by now, whether or not the dialog still exists; with the dialog
    // gone there is just no route left to close.
    if (!guard) co_return;
    // The row becomes the route's result, which newCustomer() is waiting for.
    if (ui::Route* route = ui::Route::of(dialog)) route->close(row);
}

} // namespace

// Shows the quick dialog and gives back the customer it made. Cancel closes the route without a
// row, which turns into nullopt here; Save leaves both the checks and the closing to _saveNew().
QCoro::Task<std::optional<QJsonObject>> CustomerPicker::newCustomer(QWidget* context) {
    auto pending = ui::showDialog(context, []() -> QWidget* {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        auto* name = new ui::TextField(kestrova::tr("name"));
        name->setObjectName("newCustomerName");
        col->addWidget(name);
        auto* phone = new ui::TextField(kestrova::tr("phone"));
        phone->setObjectName("newCustomerPhone");
        phone->setText(QStringLiteral("+998 "));
        phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        col->addWidget(phone);

        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("newCustomerCancel");
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName("newCustomerSave");
        auto* dialog = new ui::AlertDialog(kestrova::tr("new_customer"), content, {cancel, save});
        dialog->setObjectName("newCustomerDialog");
        QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close();
        });
        // The dialog is the context of the connection, so the captured pointers are not used after
        // it is destroyed. _saveNew() takes them as guarded pointers because it goes on after this
        // handler returns.
        QObject::connect(save, &QPushButton::clicked, dialog, [dialog, name, phone, save] {
            spawn(_saveNew(dialog, name, phone, save), QStringLiteral("quick customer"));
        });
        ui::focusWhenShown(name);
        return dialog;
    });
    const QVariant result = co_await std::move(pending);
    std::optional<QJsonObject> row;
    if (!result.toJsonObject().isEmpty()) row = result.toJsonObject();
    co_return row;
}

// ---- the search page ----

class CustomerSearchModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<CustomerSearch::Row> rows) {
        // The whole list is replaced as a reset, which makes the view forget its current row and
        // selection. Views must not see _rows change outside this pair of calls.
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }
    const QList<CustomerSearch::Row>& rows() const { return _rows; }

    // A flat list: rows have no children, so a valid parent has to answer zero.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        // An index past the end gives an empty value instead of reading beyond the list.
        if (!index.isValid() || index.row() >= _rows.size()) return {};
        const CustomerSearch::Row& row = _rows.at(index.row());
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return row.create ? kestrova::tr("create") : _customerText(row.customer.value("name"));
        if (role == Qt::ToolTipRole) return {};
        if (role == _phoneRole) return row.create ? QString() : _customerText(row.customer.value("phone"));
        if (role == _createRole) return row.create;
        return {};
    }

    // Own roles start above Qt::UserRole to stay clear of Qt's. The delegate reads the phone and
    // the create mark through them and never touches the rows directly.
    static constexpr int _phoneRole = Qt::UserRole + 1;
    static constexpr int _createRole = Qt::UserRole + 2;

private:
    QList<CustomerSearch::Row> _rows;
};

namespace {

// Box model of a row: 16 pixels at the start and end; the create row and one-line rows 56 high,
// rows with a phone 68; the icon 22 pixels with 16 after it; the name in bodyMedium 500 and the
// phone in bodySmall under it.
class CustomerRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The phone decides the height here and the one-line or two-line layout in paint(); both
        // must use the same test, or the text would not fit its row.
        const bool twoLines = !index.data(CustomerSearchModel::_phoneRole).toString().isEmpty();
        return {option.rect.width(), twoLines ? 68 : 56};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Theme& t = theme();
        const QRect r = option.rect;
        p->save();
        // The fills are laid over one another in this order: the surface first, then hover, then
        // the mark of the keyboard's row. The last one needs focus as well as selection, so it
        // disappears when the list loses the focus.
        p->fillRect(r, t.colors.surface);
        if (option.state & QStyle::State_MouseOver) p->fillRect(r, t.colors.hoverLayer);
        if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected))
            p->fillRect(r, t.colors.pressLayer);
        const bool create = index.data(CustomerSearchModel::_createRole).toBool();
        const QString name = index.data(Qt::DisplayRole).toString();
        const QString phone = index.data(CustomerSearchModel::_phoneRole).toString();
        const QColor iconColor = create ? t.colors.accent : t.colors.textSecondary;
        // Half of the icon's 22 pixels is taken off the middle of the row, which centres it at
        // either height.
        const QRectF iconBox(r.left() + 16, r.center().y() - 11, 22, 22);
        ui::paintIcon(*p, iconBox, create ? ui::icons::add : ui::icons::personOutline, 22, iconColor);

        const int textLeft = r.left() + 16 + 22 + 16;
        // QRect::right() is the last pixel inside, not the edge after it. A row 300 wide from 0
        // has its text at 54 and gets 299 - 16 - 54 = 229 pixels. In a very narrow row the width
        // stops at zero instead of turning negative.
        const int textWidth = qMax(0, r.right() - 16 - textLeft);
        const TextStyle title = create ? t.text.bodyMedium.withWeight(600).withColor(t.colors.accent)
                                       : t.text.bodyMedium.withWeight(500);
        p->setFont(title.font());
        p->setPen(title.color);
        const QFontMetrics fm(title.font());
        if (phone.isEmpty()) {
            p->drawText(QRect(textLeft, r.top(), textWidth, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        fm.elidedText(name, Qt::ElideRight, textWidth));
        } else {
            // Centres both lines as one block. Were the line heights 20 and 16, a row of 68 would
            // leave (68 - 36) / 2 = 16 pixels above the name.
            const int top = r.top() + (r.height() - int(title.lineHeight) - int(t.text.bodySmall.lineHeight)) / 2;
            p->drawText(QRect(textLeft, top, textWidth, int(title.lineHeight)), Qt::AlignVCenter | Qt::AlignLeft,
                        fm.elidedText(name, Qt::ElideRight, textWidth));
            const TextStyle& sub = t.text.bodySmall;
            p->setFont(sub.font());
            p->setPen(sub.color);
            p->drawText(QRect(textLeft, top + int(title.lineHeight), textWidth, int(sub.lineHeight)),
                        Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(sub.font()).elidedText(phone, Qt::ElideRight, textWidth));
        }
        p->restore();
    }
};

// The white bar above the list: the back control and the query field, a line under them.
class SearchBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().colors.surface);
        p.fillRect(QRect(0, height() - 1, width(), 1), theme().colors.border);
    }
};

} // namespace

CustomerSearch::CustomerSearch(QWidget* parent) : QWidget(parent) {
    setObjectName("customerSearch");
    auto* bar = new SearchBar;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 8, 16, 8);
    row->setSpacing(4);
    auto* back = new ui::IconButton(ui::icons::arrowBack);
    back->setObjectName("customerSearchBack");
    row->addWidget(back, 0, Qt::AlignVCenter);
    _query = new ui::TextField;
    _query->setObjectName("customerSearchQuery");
    _query->setHint(kestrova::tr("customer_search_hint"));
    _query->setPrefixIcon(ui::icons::search);
    // Emptying the field goes through setText(), so the list follows by way of textChanged like
    // any other edit.
    _query->setSuffixIcon(ui::icons::close, [this] { _query->setText({}); });
    row->addWidget(_query, 1);

    _model = new CustomerSearchModel(this);
    _list = new QListView;
    _list->setObjectName("customerSearchList");
    _list->setModel(_model);
    _list->setItemDelegate(new CustomerRowDelegate(_list));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    // Rows with a phone are higher than the others; with uniform sizes the view would measure one
    // row and use its height for all.
    _list->setUniformItemSizes(false);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QPalette pal = _list->palette();
    pal.setColor(QPalette::Base, theme().colors.surface);
    _list->setPalette(pal);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(bar);
    col->addWidget(_list, 1);

    connect(back, &QAbstractButton::clicked, this, [this] {
        // Closes without a result, which _openSearch() takes as no choice.
        if (ui::Route* r = ui::Route::of(this)) r->close();
    });
    connect(_query, &ui::TextField::textChanged, this, [this] { buildSuggestions(); });
    // A pick closes the page; the first close decides, so a click that also activates is one pick.
    connect(_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { choose(i.row()); });
    connect(_list, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { choose(i.row()); });
    // Customers made or synced while the page is open show at once.
    connect(&Store::instance(), &Notifier::changed, this, [this] { _fill(); });
    ui::focusWhenShown(_query);
    // Runs last because it reads the field and fills the model, which must both exist. With an
    // empty field it shows the create row and the first local customers.
    buildSuggestions();
}

CustomerSearch::~CustomerSearch() = default;

// The model owns the rows, so what choose() looks up is exactly what the list shows.
const QList<CustomerSearch::Row>& CustomerSearch::rows() const { return _model->rows(); }

// Finds Store's customers by name or by the digits of the phone, in Store's order and up to
// localLimit. "90 12" finds "+998 90 123 45 67", since "9012" is part of its digits. An empty
// query matches everyone.
QList<QJsonObject> CustomerSearch::localMatches(const QString& query) {
    const QString q = query.trimmed().toLower();
    const QString d = _digits(q);
    QList<QJsonObject> out;
    for (const QJsonObject& c : Store::instance().customers()) {
        if (out.size() >= localLimit) break;
        const bool match = q.isEmpty() || _customerText(c.value("name")).toLower().contains(q) ||
                           (!d.isEmpty() && _digits(_customerText(c.value("phone"))).contains(d));
        if (match) out.append(c);
    }
    return out;
}

// Runs on each change of the text. A query that differs from the last one, case and outer spaces
// aside, discards the old answer and starts a search; the local rows are refreshed in any case and
// do not wait for it.
void CustomerSearch::buildSuggestions() {
    const QString q = _query->text().trimmed().toLower();
    if (!q.isEmpty() && q != _lastQuery) {
        _lastQuery = q;
        _answered.reset();
        // The number marks this search as the newest. A slower one started before it finds in
        // _follow() that its own number is out of date and drops its answer.
        const quint64 run = ++_run;
        spawn(_follow(run, _query->text().trimmed()), QStringLiteral("customer search"));
    }
    _fill();
}

// Waits for one search and takes over its answer if the field still asks for it. `text` is the
// trimmed query with its case kept.
QCoro::Task<> CustomerSearch::_follow(quint64 run, QString text) {
    ui::Guard guard(this);
    auto search = _search(text);
    QList<QJsonObject> found = co_await std::move(search);
    // The guard comes first, since _run can be read only while the page exists.
    if (!guard || run != _run) co_return;
    const QString now = _query->text().trimmed();
    if (now != text) {
        // The field moved on without starting a newer search: it was emptied, or only the case of
        // its letters changed. Without this, coming back to the same query would never ask again.
        _lastQuery.clear();
        // If "ali" turns into "Ali" during the pause, buildSuggestions() sees the same query and
        // starts nothing, and the waiting search ends without asking. With _lastQuery cleared,
        // this call starts one for "Ali".
        if (!now.isEmpty()) buildSuggestions();
        co_return;
    }
    _answered = std::move(found);
    _fill();
}

// Asks the service for customers after a pause, so that quick typing causes one request rather
// than one per letter. It changes nothing on the page; _follow() decides what becomes of the rows.
QCoro::Task<QList<QJsonObject>> CustomerSearch::_search(QString text) {
    ui::Guard guard(this);
    QList<QJsonObject> rows;
    auto pause = QCoro::sleepFor(std::chrono::milliseconds(debounceMs));
    co_await std::move(pause);
    // The text changed during the pause: no request is made, and the empty list is not meant as an
    // answer.
    if (!guard || _query->text().trimmed() != text) co_return rows;
    try {
        const QJsonObject query{{"search", text}, {"limit", serviceLimit}};
        auto read = Api::instance().get(QStringLiteral("/customers"), query, false);
        const QJsonValue answer = co_await std::move(read);
        // The rows may come under "data" or as a bare array; entries that are not objects are
        // skipped.
        const QJsonArray list = answer.isObject() ? answer.toObject().value("data").toArray() : answer.toArray();
        for (const QJsonValue& v : list)
            if (v.isObject()) rows.append(v.toObject());
    } catch (const ApiException&) {
        // A failed request counts as no matches, and the local rows stay on show.
        rows.clear();
    }
    co_return rows;
}

// Rebuilds the list: the create row, the local matches, then the service's customers that are not
// among them. With 7 and 12 found locally and 12 and 30 answered, the rows are create, 7, 12, 30,
// and 12 is the local record.
void CustomerSearch::_fill() {
    const QString q = _query->text().trimmed().toLower();
    QList<Row> rows{Row{true, {}}};
    QSet<QString> localIds;
    for (const QJsonObject& c : localMatches(q)) {
        localIds.insert(idText(c.value("id")));
        rows.append(Row{false, c});
    }
    // Emptying the field does not discard _answered, so it must be ignored here. If the same query
    // is then put back in one go, the kept answer shows again without a request.
    if (!q.isEmpty() && _answered) {
        for (const QJsonObject& c : *_answered)
            if (!localIds.contains(idText(c.value("id")))) rows.append(Row{false, c});
    }
    _model->setRows(std::move(rows));
}

void CustomerSearch::choose(int index) {
    // An invalid index from the view has row -1 and ends here.
    if (index < 0 || index >= rows().size()) return;
    const Row row = rows().at(index);
    // The create row has no customer, so it sends the "_new" mark that _openSearch() answers with
    // the quick dialog. Other rows send the record as it is.
    const QJsonObject result = row.create ? QJsonObject{{"_new", true}} : row.customer;
    if (ui::Route* r = ui::Route::of(this)) r->close(result);
}

} // namespace kestrova
