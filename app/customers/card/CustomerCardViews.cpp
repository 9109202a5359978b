// The customer card's layouts: the compact card of a desktop pane and the page with its app bar,
// and the body they share: header, figures, facts, the history and data tabs, notes and points.
#include "customers/card/CustomerScreen.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "customers/CustomerRecord.h"
#include "shell/kit/ConvertedPrice.h"
#include "shell/kit/Initials.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Segments.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

namespace {

// Label column of the data tab, in pixels. _row and _money both fix their labels to it, so the
// values of all their rows start at the same x. A change here moves both kinds of row together.
constexpr int _cardLabelWidth = 120;

// The white surface of the pane's card.
class CardSurface : public QWidget {
protected:
    // The theme is read at paint time, not stored, so a repaint is enough to pick up changed
    // colours.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().colors.surface);
    }
};

// A row that reacts to a click: a sale or an order of the history.
class CardTapRow : public QWidget {
public:
    // WA_Hover makes Qt repaint the row when the pointer enters or leaves. Without it the
    // highlight that paintEvent draws under the mouse could stay behind or come late.
    explicit CardTapRow(std::function<void()> onTap) : _onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    // The tap counts on release, and the pointer must still be inside the row: pressing, dragging
    // off and letting go cancels it. An empty callback is allowed and does nothing.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (underMouse()) p.fillRect(rect(), theme().colors.hoverLayer);
        // The one-pixel divider is painted after the hover fill, so the highlight never covers it.
        p.fillRect(QRect(0, height() - 1, width(), 1), theme().colors.border);
    }

private:
    std::function<void()> _onTap;
};

// The reading of a text field for the whole card. Null and absent both become an empty string,
// which callers take as "nothing to show"; other values go through jsonValueText, so a field need
// not be stored as a string.
QString _cardText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : jsonValueText(v);
}

ui::Label* _grey(const QString& text, int size = 14) {
    // A copy of the theme's style, so setting the size below leaves bodyMedium untouched for other
    // labels.
    TextStyle s = theme().text.bodyMedium.withColor(theme().colors.textSecondary);
    s.size = size;
    return new ui::Label(text, s);
}

// The stretch of 1 gives the title all the free width, which pushes a trailing widget to the right
// edge.
QWidget* _sectionTitle(const QString& text, QWidget* trailing = nullptr) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 4);
    h->addWidget(new ui::Label(text, theme().text.titleSmall.withWeight(700)), 1);
    if (trailing) h->addWidget(trailing);
    return row;
}

} // namespace

// The compact pane needs both conditions: a desktop, and a width strictly below compactBelow. At
// exactly that width, or on any other device, the card is built as a page with an app bar.
bool CustomerScreen::_wantsCompact() const {
    return ui::isPc(this) && width() < compactBelow;
}

// Compares the layout wanted now with the one last built and rebuilds on a difference. Width
// changes that stay on one side of the threshold therefore keep the existing widgets.
void CustomerScreen::refresh() {
    if (_wantsCompact() != _builtCompact) _rebuild();
}

// Replaces the whole content with one built from the current members (_customer, _error, _sales,
// _orders, _historyTab), so callers set those first and then call this. The screen must already
// have its own layout, since the new content is added to it.
void CustomerScreen::_rebuild() {
    // Recorded before _frame runs, because _frame chooses the pane or the page by it and passes it
    // on to the header.
    _builtCompact = _wantsCompact();
    // Read before the old content is discarded, as the scroll area goes with it. With no scroll
    // area (spinner or error shown) the position is 0 and nothing is restored.
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    if (_content) ui::discard(_content);
    _content = _frame();
    layout()->addWidget(_content);
    // A reload keeps the place the user scrolled to.
    if (_scroll && scrolled > 0) {
        // The restore waits for the next turn of the event loop: a scroll bar clamps values to its
        // range, and the fresh column has no real range until it is laid out. The weak pointer
        // covers another rebuild replacing the column before the timer fires.
        QPointer<ui::ScrollColumn> scroll = _scroll;
        QTimer::singleShot(0, this, [scroll, scrolled] {
            if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
}

// Builds one of three states, then wraps it for the layout. A loaded customer wins even if _error
// is also set, so a failed reload does not take the card away; without a customer the error text
// comes next, and the spinner stands for neither.
QWidget* CustomerScreen::_frame() {
    // Cleared first because the error and spinner states create no scroll area, and _rebuild tests
    // this member afterwards to decide whether a position can be restored.
    _scroll = nullptr;
    QWidget* inner = nullptr;
    if (!_customer) {
        if (_error) {
            auto* text = new ui::Label(*_error, theme().text.bodyMedium);
            text->setObjectName(QStringLiteral("customerCardError"));
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignHCenter);
            inner = ui::centred(text, 24);
        } else {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("customerCardLoading"));
            inner = ui::centred(spinner, 24);
        }
    } else {
        // A local copy that the builders below take by reference. Handlers that need the record
        // later must capture their own copy, as the order button does.
        const QJsonObject customer = *_customer;
        auto* column = new QWidget;
        auto* col = new QVBoxLayout(column);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* scroll = new ui::ScrollColumn;
        scroll->setObjectName(QStringLiteral("customerCardScroll"));
        scroll->setContentMargins(16, 16, 16, 24);
        scroll->setSpacing(12);
        scroll->addWidget(_body(customer, _builtCompact));
        // Takes up the spare height, so a short card stays at the top of the view.
        scroll->column()->addStretch(1);
        scroll->setOnRefresh([this] { return reload(); });
        _scroll = scroll;
        col->addWidget(scroll, 1);
        // Added to the outer column rather than to the scroll area, so the buttons stay in view at
        // the bottom while the body scrolls.
        col->addWidget(_actions(customer));
        inner = column;
    }
    // The pane has no app bar, so its menu sits in the header instead (see _header) and editing is
    // left to the bottom button. The page puts both into its app bar.
    if (_builtCompact) {
        auto* surface = new CardSurface;
        surface->setObjectName(QStringLiteral("customerCardPane"));
        auto* box = new QVBoxLayout(surface);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(inner);
        return surface;
    }
    auto* scaffold = new ui::Scaffold;
    scaffold->setObjectName(QStringLiteral("customerCardPage"));
    QList<QWidget*> actions;
    // There is nothing to edit or delete before the customer is loaded, so the bar then carries
    // just its title.
    if (_customer) {
        auto* edit = new ui::IconButton(ui::icons::edit, kestrova::tr("cu_edit"));
        edit->setObjectName(QStringLiteral("customerCardBarEdit"));
        connect(edit, &QAbstractButton::clicked, this,
                [this] { spawn(_edit(), QStringLiteral("customer edit")); });
        actions << edit << _menu();
    }
    scaffold->setAppBar(new ui::AppBar(kestrova::tr("customer"), actions));
    scaffold->setBody(inner);
    return scaffold;
}

QWidget* CustomerScreen::_menu() {
    auto* button = new ui::IconButton(ui::icons::moreVert);
    button->setObjectName(QStringLiteral("customerCardMenu"));
    // The menu runs as a spawned task, and a rebuild may remove the button meanwhile. The weak
    // pointer turns null in that case instead of dangling.
    QPointer<QWidget> anchor = button;
    connect(button, &QAbstractButton::clicked, this,
            [this, anchor] { spawn(_openMenu(anchor), QStringLiteral("customer menu")); });
    return button;
}

QWidget* CustomerScreen::_actions(const QJsonObject& customer) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("customerCardActions"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(16, 8, 16, 12);
    h->setSpacing(12);
    auto* edit = new ui::OutlinedButton(kestrova::tr("v3_edit"));
    edit->setObjectName(QStringLiteral("customerCardEdit"));
    edit->setFixedHeight(48);
    connect(edit, &QAbstractButton::clicked, this,
            [this] { spawn(_edit(), QStringLiteral("customer edit")); });
    auto* order = new ui::FilledButton(kestrova::tr("v3_create_order"));
    order->setObjectName(QStringLiteral("customerCardOrder"));
    order->setFixedHeight(48);
    // The record is captured by value because the reference ends with the build while the button
    // lives on. The order starts from the customer as shown; a newer record reaches this handler
    // through the next _rebuild.
    connect(order, &QAbstractButton::clicked, this, [this, customer] { _newOrder(customer); });
    h->addWidget(edit, 1);
    h->addWidget(order, 1);
    return bar;
}

// Called from _frame on each rebuild. Sections without content are left out entirely rather than
// added empty, so the 12-pixel spacing leaves no double gaps.
QWidget* CustomerScreen::_body(const QJsonObject& customer, bool compact) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("customerCardBody"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(_header(customer, compact));
    col->addWidget(_stats(customer));

    // Facts: the birthday when it is a date, the source when there is one.
    const auto fact = [](char16_t glyph, const QString& label, const QString& value, const char* name) {
        auto* row = new QWidget;
        row->setObjectName(QLatin1String(name));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(new ui::Icon(glyph, 18, theme().colors.textSecondary));
        h->addWidget(_grey(label + QLatin1Char(':')));
        h->addWidget(new ui::Label(value, theme().text.bodyMedium.withWeight(700)), 1);
        return row;
    };
    // The birthday's date is taken as parsed, without toLocalTime, unlike the times of sales and
    // visits. It is a calendar day: midnight UTC turned to local time west of Greenwich would show
    // the day before.
    if (const std::optional<QDateTime> birthday = parseDate(customer.value(QStringLiteral("birthday"))))
        col->addWidget(fact(ui::icons::cake, kestrova::tr("birthday"), dayText(birthday->date()),
                            "customerCardBirthday"));
    const QString source =
        _cardText(customer.value(QStringLiteral("customFields")).toObject(), "source").trimmed();
    // The source sits inside "customFields". When that object is absent, toObject gives an empty
    // one and the text comes out empty; a text of spaces is trimmed to the same result, and the
    // row is skipped.
    if (!source.isEmpty())
        col->addWidget(fact(ui::icons::link, kestrova::tr("cu_source"), source, "customerCardSource"));

    auto* tabs = new SegmentTabs({kestrova::tr("v3_history_tab"), kestrova::tr("v3_data_tab")},
                                 _historyTab ? 0 : 1, [this](int index) {
                                     // Index 0 is the history. The member must be set before
                                     // _rebuild, which reads it to build the chosen tab, and being
                                     // a member it keeps the choice across reloads.
                                     _historyTab = index == 0;
                                     _rebuild();
                                 });
    tabs->setObjectName(QStringLiteral("customerCardTabs"));
    col->addWidget(tabs);
    // Just the chosen tab is built. While the history shows, the event buttons of the data tab do
    // not exist, and _eventControls passes over the dead pointers.
    col->addWidget(_historyTab ? _history() : _data(customer));

    // Notes, as stored and as plain text.
    const QString notes = _cardText(customer, "notes");
    // Trimming serves the test alone: notes of nothing but spaces show no panel, while real notes
    // keep their stored spaces and line breaks.
    if (!notes.trimmed().isEmpty()) {
        col->addWidget(_sectionTitle(kestrova::tr("v3_note")));
        auto* text = new ui::Label(notes, theme().text.bodyMedium);
        text->setObjectName(QStringLiteral("customerCardNotes"));
        text->setWordWrap(true);
        col->addWidget(new Panel(text, QMargins(12, 12, 12, 12)));
    }
    // Points, without a currency.
    if (const std::optional<double> points = loyaltyBalance(customer)) {
        // A balance of 0 still gets this row, since the optional is then filled. The row is
        // missing when loyaltyBalance gives none.
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("customerCardPoints"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(new ui::Label(kestrova::tr("loyalty_points"), theme().text.bodyMedium), 1);
        h->addWidget(new ui::Label(formatQty(*points), moneyStyle(17, {.weight = 800})));
        col->addWidget(row);
    }
    return body;
}

QWidget* CustomerScreen::_header(const QJsonObject& customer, bool compact) {
    auto* header = new QWidget;
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    // Falls back to the phone, so a customer without a name has the phone as title and again in
    // the line below. With neither, the title is empty.
    const QString name = customerDisplayName(customer);
    auto* avatar = new Initials(name, 64);
    avatar->setObjectName(QStringLiteral("customerCardAvatar"));
    h->addWidget(avatar, 0, Qt::AlignTop);
    auto* who = new QWidget;
    auto* col = new QVBoxLayout(who);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* title = new ui::Label(name, theme().text.titleLarge.withWeight(800));
    title->setObjectName(QStringLiteral("customerCardName"));
    title->setWordWrap(true);
    col->addWidget(title);
    auto* marks = new QWidget;
    marks->setObjectName(QStringLiteral("customerCardMarks"));
    auto* flow = new ui::FlowLayout(marks, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    if (isRegularCustomer(customer)) {
        auto* regular = new Pill(kestrova::tr("v3_regular"), Tone::info);
        regular->setObjectName(QStringLiteral("customerCardRegular"));
        flow->addWidget(regular);
    }
    for (const QJsonValue& v : customer.value(QStringLiteral("tags")).toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject tag = v.toObject();
        // The colour goes in as the raw JSON value so that the badge picks its own fallback: a
        // missing colour or "#12" gives blue-grey, "#GGGGGG" gives grey.
        flow->addWidget(new ColorBadge(_cardText(tag, "name"), tag.value(QStringLiteral("color"))));
    }
    // An empty holder would still take the column's 6-pixel spacing. It has no parent until it is
    // added to the column, so when unused it must be deleted here.
    if (flow->count() > 0)
        col->addWidget(marks);
    else
        delete marks;
    const QString phone = _cardText(customer, "phone").trimmed();
    if (!phone.isEmpty()) {
        auto* line = new QWidget;
        auto* ph = new QHBoxLayout(line);
        ph->setContentsMargins(0, 0, 0, 0);
        ph->setSpacing(8);
        auto* text = _grey(phone);
        text->setObjectName(QStringLiteral("customerCardPhone"));
        ph->addWidget(text);
        // Nothing is dialled for a phone without a digit.
        const QString link = telLink(phone);
        if (!link.isEmpty()) {
            auto* call = new ui::OutlinedButton(QString());
            call->setObjectName(QStringLiteral("customerCardCall"));
            call->setGlyph(ui::icons::phone);
            call->setFixedSize(40, 32);
            call->setToolTip(link);
            connect(call, &QAbstractButton::clicked, this, [this, link] { _call(link); });
            ph->addWidget(call);
        }
        ph->addStretch(1);
        col->addWidget(line);
    }
    h->addWidget(who, 1);
    // The compact pane's one place for the menu; on the page the app bar already holds it.
    if (compact) h->addWidget(_menu(), 0, Qt::AlignTop);
    return header;
}

QWidget* CustomerScreen::_stats(const QJsonObject& customer) {
    const QString currency = Session::instance().currency();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("customerCardStats"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    const auto box = [](const QString& value, const QString& label, const char* name) {
        auto* inner = new QWidget;
        auto* v = new QVBoxLayout(inner);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        auto* figure = new ui::FitLabel(value, moneyStyle(20, {.weight = 800}));
        figure->setObjectName(QLatin1String(name));
        v->addWidget(figure);
        v->addWidget(_grey(label, 13));
        return new Panel(inner, QMargins(12, 12, 12, 12));
    };
    // Both boxes have a stretch of 1 and share the width equally. The visit count is formatted as
    // a plain quantity, the sum as money in the session's currency.
    h->addWidget(box(formatQty(asNum(customer.value(QStringLiteral("visitCount")))),
                     kestrova::tr("v3_purchases_n"), "customerCardVisits"),
                 1);
    h->addWidget(box(formatMoney(asNum(customer.value(QStringLiteral("totalSpent"))), currency),
                     kestrova::tr("total_spent"), "customerCardSpent"),
                 1);
    return row;
}

QWidget* CustomerScreen::_history() {
    const QString currency = Session::instance().currency();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("customerCardHistory"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_sectionTitle(kestrova::tr("cu_purchase_history")));
    // The spinner belongs to the first load. While a further page is loading, the sales already
    // held stay on screen and the "show more" button is disabled instead.
    if (_sales.isEmpty()) {
        if (_salesLoading) {
            auto* spinner = new ui::Spinner(28, 3);
            spinner->setObjectName(QStringLiteral("customerCardSalesLoading"));
            col->addWidget(ui::centred(spinner, 24));
        } else {
            auto* none = _grey(kestrova::tr("cu_no_purchases"));
            none->setObjectName(QStringLiteral("customerCardNoSales"));
            col->addWidget(none);
        }
    }
    // Shared by sales and orders, which both carry "number" and "total". Taking currency by
    // reference is fine because the lambda is called only while _history runs; the tap callback,
    // which outlives it, is moved into the tile.
    const auto line = [this, &currency](const QJsonObject& row, const QString& under,
                                        std::function<void()> onTap, const QString& name) {
        auto* tile = new CardTapRow(std::move(onTap));
        tile->setObjectName(name);
        auto* h = new QHBoxLayout(tile);
        h->setContentsMargins(4, 10, 4, 10);
        h->setSpacing(8);
        auto* texts = new QWidget;
        auto* v = new QVBoxLayout(texts);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(new ui::ElidedLabel(_cardText(row, "number"), theme().text.bodyMedium.withWeight(700)));
        // An order without a readable date passes an empty text and gets a single-line tile.
        if (!under.isEmpty()) v->addWidget(_grey(under, 13));
        h->addWidget(texts, 1);
        h->addWidget(new ui::Label(formatMoney(asNum(row.value(QStringLiteral("total"))), currency),
                                   moneyStyle(16, {.weight = 600})));
        h->addWidget(new ui::Icon(ui::icons::chevronRight, 20, theme().colors.textSecondary));
        Q_UNUSED(this);
        return tile;
    };
    for (const QJsonObject& sale : _sales) {
        QStringList under;
        if (const std::optional<QDateTime> at = parseDate(sale.value(QStringLiteral("createdAt"))))
            under << formatShortDateTime(at->toLocalTime());
        // Joined after the optional date, so a sale with no readable date shows its status alone,
        // with no stray separator.
        under << saleStatusText(_cardText(sale, "status"));
        const QString id = idText(sale.value(QStringLiteral("id")));
        // The tap handler holds the id by value: _sales may be replaced by a load while the row is
        // still on screen. The id in the object name tells the rows apart.
        col->addWidget(line(
            sale, under.join(QStringLiteral(" · ")), [this, id] { _openSale(id); },
            QStringLiteral("customerCardSale_") + id));
    }
    // With a total of 45 and 20 sales loaded, the button reads "Show more (25)". At 0, or below it
    // when more rows are held than the total says, there is no button.
    const int left = _salesTotal - int(_sales.size());
    if (left > 0) {
        auto* more = new ui::OutlinedButton(kestrova::tr("cu_show_more") + QStringLiteral(" (") +
                                            QString::number(left) + QLatin1Char(')'));
        more->setObjectName(QStringLiteral("customerCardMore"));
        more->setEnabled(!_salesLoading);
        connect(more, &QAbstractButton::clicked, this, [this] {
            // Checked again on the click because the enabled state was fixed when the button was
            // built, and a load may have begun since. A second one would request the same page
            // twice.
            if (!_salesLoading) spawn(_loadSales(_salesPage + 1), QStringLiteral("customer sales"));
        });
        auto* holder = new QWidget;
        auto* hh = new QVBoxLayout(holder);
        hh->setContentsMargins(0, 8, 0, 0);
        hh->addWidget(more);
        col->addWidget(holder);
    }
    if (!_orders.isEmpty()) {
        auto* title = _sectionTitle(kestrova::tr("orders"));
        title->setObjectName(QStringLiteral("customerCardOrders"));
        col->addWidget(title);
        for (const QJsonObject& order : _orders) {
            QString under;
            if (const std::optional<QDateTime> at = parseDate(order.value(QStringLiteral("createdAt"))))
                under = formatShortDateTime(at->toLocalTime());
            const QString id = idText(order.value(QStringLiteral("id")));
            col->addWidget(line(
                order, under, [this, id] { _openOrder(id); }, QStringLiteral("customerCardOrder_") + id));
        }
    }
    return box;
}

// Returns null for a blank value, so callers must check before use; add in _data does. The shown
// value is trimmed, and both label and value wrap, with the label held at the top.
QWidget* CustomerScreen::_row(const QString& label, const QString& value) {
    const QString shown = value.trimmed();
    if (shown.isEmpty()) return nullptr;
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(12);
    auto* l = _grey(label);
    l->setFixedWidth(_cardLabelWidth);
    l->setWordWrap(true);
    h->addWidget(l, 0, Qt::AlignTop);
    auto* v = new ui::Label(shown, theme().text.bodyMedium.withWeight(500));
    v->setWordWrap(true);
    h->addWidget(v, 1);
    return row;
}

// Unlike _row this always gives a row, even for an amount of 0, so the caller decides whether the
// figure exists.
QWidget* CustomerScreen::_money(const QString& label, double amount) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(12);
    auto* l = _grey(label);
    l->setFixedWidth(_cardLabelWidth);
    h->addWidget(l, 0, Qt::AlignTop);
    auto* values = new QWidget;
    auto* v = new QVBoxLayout(values);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(
        new ui::Label(formatMoney(amount, Session::instance().currency()), moneyStyle(14, {.weight = 600})));
    v->addWidget(new ConvertedPrice(amount, 11));
    h->addWidget(values, 1);
    return row;
}

QWidget* CustomerScreen::_data(const QJsonObject& customer) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("customerCardData"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The rows carry their own vertical margins and the column has no spacing, so a field left out
    // by a null row leaves no gap.
    const auto add = [col](QWidget* row, const char* name) {
        if (!row) return;
        row->setObjectName(QLatin1String(name));
        col->addWidget(row);
    };
    add(_row(kestrova::tr("phone"), _cardText(customer, "phone")), "customerDataPhone");
    add(_row(kestrova::tr("email"), _cardText(customer, "email")), "customerDataEmail");
    // The label comes from the normalized value, so the legacy "men" reads the same as "male", and
    // an unknown value shows no row instead of raw text.
    if (const std::optional<QString> gender = genderLabel(customer.value(QStringLiteral("gender"))))
        add(_row(kestrova::tr("gender"), *gender), "customerDataGender");
    add(_row(QStringLiteral("Instagram"), _cardText(customer, "instagram")), "customerDataInstagram");
    add(_row(QStringLiteral("Telegram"), _cardText(customer, "telegram")), "customerDataTelegram");
    add(_row(kestrova::tr("address"), _cardText(customer, "address")), "customerDataAddress");
    add(_row(kestrova::tr("clothing_size"), _cardText(customer, "clothingSize")), "customerDataClothing");
    add(_row(kestrova::tr("shoe_size"), _cardText(customer, "shoeSize")), "customerDataShoe");
    // The average comes as a whole qint64; the conversion to double is exact up to 2^53.
    if (const std::optional<qint64> average = averageCheck(customer))
        add(_money(kestrova::tr("avg_check"), double(*average)), "customerDataAverage");
    const double discount = asNum(customer.value(QStringLiteral("personalDiscount")));
    // Zero or a negative number means no discount to show, so the row is left out.
    if (discount > 0)
        add(_row(kestrova::tr("personal_discount"), formatQty(discount) + QLatin1Char('%')),
            "customerDataDiscount");
    // The last visit needs a date-time to be shown; a text that is not one shows nothing.
    if (const std::optional<QDateTime> last = parseDate(customer.value(QStringLiteral("lastVisitAt"))))
        add(_row(kestrova::tr("last_visit"), formatDateTime(last->toLocalTime())), "customerDataLastVisit");
    // Converted to local time before the date is taken, as this is a moment and not a calendar
    // day: 2024-03-08T22:00Z reads 09.03.2024 at UTC+5.
    if (const std::optional<QDateTime> since = parseDate(customer.value(QStringLiteral("createdAt"))))
        add(_row(kestrova::tr("cu_member_since"), dayText(since->toLocalTime().date())), "customerDataSince");
    // Added even when no field above gave a row, since it holds the button for adding events. It
    // also registers the new buttons and keeps them disabled while an event write is running, so a
    // rebuild during a write does not free them.
    col->addWidget(_eventsSection(customer));
    return box;
}

} // namespace kestrova
