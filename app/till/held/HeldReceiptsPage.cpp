/*
 * Shows the held receipts as a searchable grid of cards, with the chosen one open for editing
 * beside them. HeldSales supplies the entries; a change it announces, or a new search text, runs
 * _rebuild, which filters again and makes both the cards and the side panel anew. Edits go into a
 * draft cart kept per receipt id, whose own change signal rebuilds the panel alone, so nothing is
 * written back to the held entry here. Continuing hands the draft's snapshot to the till's cart
 * and closes the page. Coroutines check after a wait that the page still exists.
 */
#include "till/held/HeldReceiptsPage.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/Doors.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Toolbar.h"
#include "till/HeldSales.h"
#include "till/held/HeldViews.h"
#include "trade/SalePayload.h"
#include "trade/TillData.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <QBoxLayout>
#include <QDate>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace kestrova {

namespace {

QString _heldMoney(double value) {
    return formatMoney(value, Session::instance().currency());
}

QString _id(const QJsonObject& entry) {
    return jsonText(entry.value(QStringLiteral("id")));
}

bool _isLocal(const QJsonObject& entry) {
    return entry.value(QStringLiteral("source")).toString() == QLatin1String("local");
}

// Both conditions count: an entry that is not local is not treated as refused, even if its state
// reads "error".
bool _isRefused(const QJsonObject& entry) {
    return _isLocal(entry) && entry.value(QStringLiteral("state")).toString() == QLatin1String("error");
}

// The parking time as the card shows it: the time of day for today, else the short date and time.
QString _when(const QJsonObject& entry) {
    const std::optional<QDateTime> saved = parseDate(entry.value(QStringLiteral("savedAt")));
    if (!saved) return {};
    // The day is compared in local time, so the conversion comes first: 20:30 UTC at UTC+5 is
    // 01:30 of the next day, and the wrong day would pick the wrong format.
    const QDateTime local = saved->toLocalTime();
    return local.date() == QDate::currentDate() ? formatTime(local) : formatShortDateTime(local);
}

// Lays its children out as a grid of cards: as many columns as fit at most `maxWidth` each,
// rows of a fixed height.
class CardGrid : public QWidget {
public:
    CardGrid(int maxWidth, int height, int gap) : _maxWidth(maxWidth), _height(height), _gap(gap) {
        setObjectName(QStringLiteral("heldCards"));
    }

    // Replaces all cards and takes ownership of the new ones by making the grid their parent. The
    // old ones are held by QPointer, so a card destroyed elsewhere is skipped rather than
    // discarded twice.
    void setCards(const QList<QWidget*>& cards) {
        for (const QPointer<QWidget>& card : std::as_const(_cards))
            if (card) ui::discard(card);
        _cards.clear();
        for (QWidget* card : cards) {
            card->setParent(this);
            // Qt hides a widget when its parent changes, so a card added to a grid already on
            // screen needs an explicit show.
            card->show();
            _cards << card;
        }
        // The wanted height depends on the number of cards, so the layout has to ask again. The
        // cards are also placed directly, because a grid whose size stays the same gets no resize
        // event.
        updateGeometry();
        _place();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        const int n = int(_cards.size());
        // Without this an empty grid would have zero rows and the gap term below would make the
        // height negative.
        if (n == 0) return 0;
        // Division rounded up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows, thus three card
        // heights and two gaps.
        const int rows = (n + _columns(w) - 1) / _columns(w);
        return rows * _height + (rows - 1) * _gap;
    }
    // At a width of one `_maxWidth` there is a single column, so the hint is the height of all
    // cards stacked.
    QSize sizeHint() const override { return {_maxWidth, heightForWidth(_maxWidth)}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { _place(); }

private:
    // Each column is counted with one gap. For a maximum of 300 and a gap of 16, a width of 900
    // gives 900 / 316 = 2.85, rounded up to 3 columns. The lower bound of 1 keeps a grid without
    // width from causing a division by zero in the callers.
    int _columns(int w) const { return std::max(1, int(std::ceil(double(w) / (_maxWidth + _gap)))); }

    void _place() {
        const int columns = _columns(width());
        const double cardWidth = (width() - double(_gap) * (columns - 1)) / columns;
        int i = 0;
        for (const QPointer<QWidget>& card : std::as_const(_cards)) {
            // The index moves on only for living cards, so a destroyed one leaves no hole in the
            // grid.
            if (!card) continue;
            const int row = i / columns, column = i % columns;
            // Both edges are rounded from the exact position instead of adding up rounded widths,
            // so the error does not grow along the row. With 3 columns in 900 pixels and a gap of
            // 16 a card is 289.33 wide: the columns span 0 to 289, 305 to 595 and 611 to 900,
            // ending exactly at the right edge.
            const int x = int(std::round(column * (cardWidth + _gap)));
            const int right = int(std::round(column * (cardWidth + _gap) + cardWidth));
            card->setGeometry(x, row * (_height + _gap), right - x, _height);
            ++i;
        }
    }

    int _maxWidth, _height, _gap;
    QList<QPointer<QWidget>> _cards;
};

// A card of one receipt: white, a thin grey border, the accent's 2-pixel border when selected.
class ReceiptCard : public QWidget {
public:
    ReceiptCard(QString id, std::function<void()> onTap, std::function<void()> onDoubleTap)
        : _id(std::move(id)), _onTap(std::move(onTap)), _onDoubleTap(std::move(onDoubleTap)) {
        setObjectName(QStringLiteral("heldCard"));
        setCursor(Qt::PointingHandCursor);
    }
    const QString& id() const { return _id; }
    bool isSelected() const { return _selected; }
    // Changes the mark only; it does not call the tap handler, so the page can set it while
    // building or reselecting without starting another selection.
    void setSelected(bool on) {
        if (_selected == on) return;
        _selected = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int stroke = _selected ? 2 : 1;
        // The pen is centred on the outline, so the box is drawn in by half the stroke, 0.5 or 1
        // pixel, to keep the whole border inside the widget.
        const QRectF box = QRectF(rect()).adjusted(stroke / 2.0, stroke / 2.0, -stroke / 2.0, -stroke / 2.0);
        const qreal r = theme().metrics.cardRadius;
        p.setPen(QPen(_selected ? theme().colors.accent : theme().colors.border, stroke));
        p.setBrush(theme().colors.surface);
        p.drawRoundedRect(box, r, r);
    }
    // Selects on press, not on release. Qt sends the second press of a double click as a
    // double-click event, so such a click selects once and then runs the other handler.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && _onTap) _onTap();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && _onDoubleTap) _onDoubleTap();
    }

private:
    QString _id;
    std::function<void()> _onTap, _onDoubleTap;
    bool _selected = false;
};

// The stepper's outlined button, 40 by 32; disabled it shows its icon in the border colour.
class HeldStepButton : public QAbstractButton {
public:
    explicit HeldStepButton(char16_t glyph) : _glyph(glyph) {
        setFixedSize(40, 32);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& colors = theme().colors;
        p.setPen(QPen(colors.border, 1));
        // The pressed look needs the button to be enabled as well, so a button disabled while held
        // down does not stay tinted.
        p.setBrush(isDown() && isEnabled() ? colors.pressLayer : colors.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        ui::paintIcon(p, QRectF(rect()), _glyph, 18, isEnabled() ? colors.text : colors.border);
    }

private:
    char16_t _glyph;
};

// A bordered box (the side panel's customer).
class Box : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().colors.border, 1));
        p.setBrush(Qt::NoBrush);
        const qreal r = theme().metrics.controlRadius;
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
};

// The text takes all the width the icon leaves, which lets an elided label shorten itself to the
// card. The row becomes the owner of `text` through its layout.
QWidget* _iconRow(char16_t glyph, QWidget* text) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(new ui::Icon(glyph, 18, theme().colors.textSecondary), 0, Qt::AlignVCenter);
    h->addWidget(text, 1, Qt::AlignVCenter);
    return row;
}

// A label beside its amount, both in one style.
QWidget* _sumRow(const QString& label, const QString& amount, const TextStyle& style, const QString& name) {
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new ui::Label(label, style), 1);
    auto* value = new ui::Label(amount, style);
    // The amount's object name derives from the row's: "heldSideTotal" gives
    // "heldSideTotalAmount". Renaming a row therefore renames its amount too.
    value->setObjectName(name + QStringLiteral("Amount"));
    // The amount stays on one line; the label has the stretch and gives way when space is short.
    value->setWordWrap(false);
    h->addWidget(value);
    return row;
}

} // namespace

// ---- steps without a view ----

QString HeldReceiptsPage::titleOf(const QJsonObject& entry, const QList<QJsonObject>& all) {
    // A label of blanks only counts as no label and falls through to the number.
    const QString label = jsonText(entry.value(QStringLiteral("label"))).trimmed();
    if (!label.isEmpty()) return label;
    qsizetype position = 0;
    const QString id = _id(entry);
    for (qsizetype i = 0; i < all.size(); ++i)
        if (_id(all[i]) == id) {
            position = i;
            break;
        }
    // Numbers count from the end of the list: of 5 entries the first is 005 and the last 001. They
    // are positions, not stored values, so removing an entry renumbers those before it. An entry
    // absent from `all` keeps position 0 and gets the first one's number; beyond 999 the number
    // simply grows wider.
    return kestrova::tr("v3h_receipt_no") +
           QStringLiteral("%1").arg(all.size() - position, 3, 10, QLatin1Char('0'));
}

// Tests for one substring, ignoring case, in the title, customer name, phone and line names joined
// by spaces. The title is the one displayed, so "005" finds an unlabelled receipt by its number,
// and a query may run from the end of one part into the next, as from name to phone. A blank query
// matches everything.
bool HeldReceiptsPage::matches(const QJsonObject& entry, const QList<QJsonObject>& all,
                                const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return true;
    const QJsonObject customer = entry.value(QStringLiteral("customer")).toObject();
    QStringList parts{titleOf(entry, all), jsonText(customer.value(QStringLiteral("name"))),
                      jsonText(customer.value(QStringLiteral("phone")))};
    for (const QJsonValue& line : entry.value(QStringLiteral("lines")).toArray())
        parts << jsonText(line.toObject().value(QStringLiteral("name")));
    return parts.join(QLatin1Char(' ')).toLower().contains(q);
}

// ---- the page ----

HeldReceiptsPage::HeldReceiptsPage(Cart& cart, QWidget* parent) : QWidget(parent), _cart(&cart) {
    setObjectName(QStringLiteral("heldReceiptsPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    setPalette(pal);
    const auto& colors = theme().colors;
    const auto& text = theme().text;

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(24, 20, 24, 24);
    columns->setSpacing(gap);

    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    auto* crumbs = new QHBoxLayout;
    crumbs->setSpacing(6);
    auto* till = new ui::TextButton(kestrova::tr("v3h_till"));
    till->setObjectName(QStringLiteral("heldCrumbTill"));
    till->setMinimumHeight(28);
    // The crumb leads back by closing this page's own route; a page shown outside a route ignores
    // the click.
    connect(till, &QAbstractButton::clicked, this, [this] {
        if (ui::Route* route = ui::Route::of(this)) route->close();
    });
    crumbs->addWidget(till);
    crumbs->addWidget(new ui::Label(QStringLiteral("/"), text.bodySmall.withColor(colors.textSecondary)));
    auto* here =
        new ui::Label(kestrova::tr("v3_held_receipts"), text.bodySmall.withColor(colors.textSecondary));
    here->setWordWrap(false);
    crumbs->addWidget(here);
    crumbs->addStretch(1);
    left->addLayout(crumbs);
    auto* heading = new ui::Label(kestrova::tr("v3_held_receipts"), text.headlineSmall);
    heading->setObjectName(QStringLiteral("heldTitle"));
    left->addWidget(heading);
    auto* search = new ToolbarSearch(kestrova::tr("v3h_search"), [this](const QString& q) {
        _query = q;
        _rebuild();
    });
    search->setObjectName(QStringLiteral("heldSearch"));
    left->addWidget(search);

    auto* gridPage = new QWidget;
    auto* gridColumn = new QVBoxLayout(gridPage);
    gridColumn->setContentsMargins(0, 4, 0, 4);
    _grid = new CardGrid(cardMaxWidth, cardHeight, gap);
    gridColumn->addWidget(_grid);
    // The stretch takes the spare height, so a few cards stay at the top instead of being spread
    // down the page.
    gridColumn->addStretch(1);
    _gridScroll = new QScrollArea;
    _gridScroll->setObjectName(QStringLiteral("heldCardsScroll"));
    // Lets the inner page follow the viewport's width, which is what makes the grid recompute its
    // columns when the window is resized.
    _gridScroll->setWidgetResizable(true);
    _gridScroll->setFrameShape(QFrame::NoFrame);
    _gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _gridScroll->setWidget(gridPage);
    _gridScroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which switches the background fill on. With it off, the page's own
    // colour shows between the cards.
    gridPage->setAutoFillBackground(false);
    left->addWidget(_gridScroll, 1);
    _none = new ui::Label({}, text.bodyMedium.withColor(colors.textSecondary));
    _none->setObjectName(QStringLiteral("heldNone"));
    _none->setAlignment(Qt::AlignHCenter);
    // Shares the place of the scroll area: _rebuild shows exactly one of the two.
    left->addWidget(_none, 1, Qt::AlignCenter);
    columns->addLayout(left, 1);

    _sideHolder = new QWidget;
    _sideHolder->setObjectName(QStringLiteral("heldSide"));
    _sideHolder->setFixedWidth(sideWidth);
    auto* sideColumn = new QVBoxLayout(_sideHolder);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(_sideHolder);

    // Connected before the refresh starts, so a change it announces reaches the page. The first
    // _rebuild shows what is already held without waiting for that refresh.
    connect(&HeldSales::instance(), &Notifier::changed, this, [this] { _rebuild(); });
    _rebuild();
    spawn(HeldSales::instance().refresh(), QStringLiteral("held refresh"));
}

// The chosen id is looked up among all entries, not just the shown ones, so a search that hides
// the chosen card leaves its receipt open at the side. With no choice made, or the chosen entry
// gone, the first shown entry stands in; that fallback is not stored, so it follows the list.
// Empty only when nothing is shown either.
std::optional<QJsonObject> HeldReceiptsPage::_selected(const QList<QJsonObject>& all) const {
    if (_selectedId)
        for (const QJsonObject& entry : all)
            if (_id(entry) == *_selectedId) return entry;
    if (!_shown.isEmpty()) return _shown.first();
    return std::nullopt;
}

// Reads the entries afresh and rebuilds everything from them. `_shown` must be filled before
// _selected is asked, since the fallback is its first entry. Titles are made with the full list,
// so a search does not renumber the receipts.
void HeldReceiptsPage::_rebuild() {
    _all = HeldSales::instance().all();
    _shown.clear();
    for (const QJsonObject& entry : std::as_const(_all))
        if (matches(entry, _all, _query)) _shown << entry;
    const std::optional<QJsonObject> selected = _selected(_all);
    const QString selectedId = selected ? _id(*selected) : QString();
    QList<QWidget*> cards;
    for (const QJsonObject& entry : std::as_const(_shown))
        cards << _card(entry, _all, _id(entry) == selectedId);
    // The cast relies on the constructor, which puts a CardGrid into `_grid`.
    static_cast<CardGrid*>(_grid)->setCards(cards);
    _gridScroll->setVisible(!_shown.isEmpty());
    _none->setVisible(_shown.isEmpty());
    // Tells an empty shelf from a search without result: the first text when nothing is held at
    // all, the second when the query filters everything out.
    _none->setText(kestrova::tr(_all.isEmpty() ? "held_empty" : "not_found"));
    _rebuildSide();
}

// Stores the choice and updates the marks on the existing cards. ReceiptCard has no Q_OBJECT
// macro, so the children are told apart by dynamic_cast instead of qobject_cast.
void HeldReceiptsPage::_select(const QString& id) {
    _selectedId = id;
    // Only the marks change: the card under the pointer stays, so that its double tap arrives.
    for (QObject* child : _grid->children())
        if (auto* card = dynamic_cast<ReceiptCard*>(child)) card->setSelected(card->id() == id);
    _rebuildSide();
}

// Builds one card from the held entry, not from its draft, so quantities changed in the side panel
// do not alter the line count or amount shown here. The double-tap handler keeps its own copy of
// the entry, as the list may be replaced before it runs.
QWidget* HeldReceiptsPage::_card(const QJsonObject& entry, const QList<QJsonObject>& all, bool selected) {
    const auto& colors = theme().colors;
    const auto& text = theme().text;
    const QString id = _id(entry);
    auto* card = new ReceiptCard(
        id, [this, id] { _select(id); },
        [this, entry] { spawn(_continue(entry), QStringLiteral("held continue")); });
    card->setSelected(selected);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 14, 18, 12);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* title = new ui::ElidedLabel(titleOf(entry, all), text.titleLarge.withWeight(700));
    title->setObjectName(QStringLiteral("heldCardTitle"));
    top->addWidget(title, 1);
    // Only local entries carry a mark: an error sign when refused, otherwise a clock.
    if (_isLocal(entry)) {
        auto* mark = new ui::Icon(_isRefused(entry) ? ui::icons::errorOutline : ui::icons::schedule, 20,
                                  colors.countBadge);
        mark->setObjectName(QStringLiteral("heldCardMark"));
        top->addWidget(mark, 0, Qt::AlignVCenter);
    }
    column->addLayout(top);

    const QString customer = heldviews::customerName(entry);
    auto* who = new ui::ElidedLabel(
        customer.isEmpty() ? kestrova::tr("v3h_no_customer") : customer,
        text.bodyMedium.withColor(customer.isEmpty() ? colors.textSecondary : colors.text));
    who->setObjectName(QStringLiteral("heldCardCustomer"));
    auto* lines =
        new ui::ElidedLabel(kestrova::tr("v3h_lines")
                                .replace(QStringLiteral("{n}"), QString::number(heldviews::lineCount(entry))),
                            text.bodyMedium);
    auto* amount = new ui::ElidedLabel(_heldMoney(heldviews::amount(entry)), text.bodyMedium.withWeight(700));
    amount->setObjectName(QStringLiteral("heldCardAmount"));
    QString when = _when(entry);
    const QString holder = jsonText(entry.value(QStringLiteral("heldBy")));
    if (!holder.isEmpty()) when += QStringLiteral("  ·  ") + holder;
    auto* time = new ui::ElidedLabel(when, text.bodySmall.withColor(colors.textSecondary));
    const QList<std::pair<char16_t, QWidget*>> rows{{ui::icons::personOutline, who},
                                                    {ui::icons::receiptLong, lines},
                                                    {ui::icons::payments, amount},
                                                    {ui::icons::schedule, time}};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A divider goes before each row but the first, so none ends the card.
        if (i > 0) column->addWidget(new ui::Divider);
        column->addWidget(_iconRow(rows[i].first, rows[i].second));
    }
    column->addStretch(1);
    return card;
}

// Gives the one draft cart of a receipt, restored from the entry at first use. Later calls return
// the same cart, so edits survive choosing another receipt and rebuilding the list; a newer entry
// with the same id does not overwrite them. The page is the parent and destroys the drafts with
// itself.
Cart& HeldReceiptsPage::_draft(const QJsonObject& entry) {
    const QString id = _id(entry);
    if (Cart* existing = _drafts.value(id)) return *existing;
    auto* draft = new Cart(this);
    // Lines the catalog no longer has are left out of the draft without a word.
    const RestoreResult restored = draft->restore(entry, heldviews::storeLookup());
    // A failed restore still leaves a draft, which is kept like the others, so the warning appears
    // once per receipt and not at each rebuild.
    if (!restored.ok())
        qWarning("held receipt %s has no usable lines: %s", qUtf8Printable(id),
                 qUtf8Printable(restored.reason));
    _drafts.insert(id, draft);
    return *draft;
}

// Makes the side panel anew from the lists of the last _rebuild; the cards are untouched. With
// nothing selected the holder stays empty.
void HeldReceiptsPage::_rebuildSide() {
    if (_sideContent) ui::discard(_sideContent);
    // Drops the link to the previous draft before _side makes a new one. Otherwise each rebuild
    // would add a connection, and one change would rebuild the panel several times over.
    QObject::disconnect(_sideFollow);
    _sideDraft = nullptr;
    const std::optional<QJsonObject> selected = _selected(_all);
    if (!selected) return;
    _sideContent = _side(*selected, _all);
    _sideHolder->layout()->addWidget(_sideContent);
    _sideContent->show(); // at once, not after the layout's queued show: tests and grabs read it now
}

// Only changes the draft; the panel follows through the draft's change signal, so there is no
// redraw here.
void HeldReceiptsPage::_step(Cart& draft, CartLinePtr line, double delta) {
    draft.setQty(line, line->quantity + delta);
}

QWidget* HeldReceiptsPage::_side(const QJsonObject& entry, const QList<QJsonObject>& all) {
    const auto& colors = theme().colors;
    const auto& text = theme().text;
    // Fetched before the connection below is made, so restoring a new draft cannot set off a
    // rebuild inside this one.
    Cart& draft = _draft(entry);
    _sideDraft = &draft;
    // Every change of the draft shows at once; the old content goes after the event that changed it.
    _sideFollow = connect(&draft, &Notifier::changed, this, [this] { _rebuildSide(); });

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("heldSideContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* title = new ui::ElidedLabel(titleOf(entry, all), text.headlineSmall.withSize(24, 32.0 / 24));
    title->setObjectName(QStringLiteral("heldSideTitle"));
    column->addWidget(title);
    if (const QString state = heldviews::localState(entry); !state.isEmpty()) {
        auto* stateLabel = new ui::Label(state, text.bodySmall.withColor(colors.countBadge));
        stateLabel->setObjectName(QStringLiteral("heldSideState"));
        column->addWidget(stateLabel);
    }
    if (draft.customer()) {
        const QJsonObject customer = *draft.customer();
        const QString phone = jsonText(customer.value(QStringLiteral("phone")));
        QString name = jsonText(customer.value(QStringLiteral("name")));
        // A customer without a name is headed by the phone.
        if (name.isEmpty()) name = phone;
        auto* box = new Box;
        box->setObjectName(QStringLiteral("heldSideCustomer"));
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(10);
        h->addWidget(new ui::Icon(ui::icons::person, 22, colors.textSecondary), 0, Qt::AlignVCenter);
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(new ui::ElidedLabel(name, text.bodyMedium.withWeight(700)));
        if (!phone.isEmpty())
            names->addWidget(new ui::ElidedLabel(phone, text.bodySmall.withColor(colors.textSecondary)));
        h->addLayout(names, 1);
        column->addWidget(box);
    }

    auto* listPage = new QWidget;
    auto* list = new QVBoxLayout(listPage);
    list->setContentsMargins(0, 0, 4, 0);
    list->setSpacing(10);
    // The handlers below outlive this call, so they hold the draft weakly and test it before use.
    QPointer<Cart> guarded = &draft;
    // The last remaining line cannot be deleted singly: its bin is greyed out, and the delete
    // button at the bottom removes the receipt as a whole.
    const bool removable = draft.lines().size() > 1;
    for (const CartLinePtr& line : draft.lines()) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("heldSideLine"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        QString name = line->item.name;
        if (!line->item.variantName.isEmpty()) name += QStringLiteral(", ") + line->item.variantName;
        auto* nameLabel = new ui::Label(name, text.bodyMedium.withWeight(700));
        nameLabel->setMaxLines(2);
        nameLabel->setObjectName(QStringLiteral("heldSideLineName"));
        names->addWidget(nameLabel);
        names->addWidget(
            new ui::Label(_heldMoney(line->unitPrice) + QStringLiteral(" × ") + formatQty(line->quantity),
                          text.bodySmall.withColor(colors.textSecondary)));
        h->addLayout(names, 1);

        auto* right = new QVBoxLayout;
        right->setSpacing(4);
        auto* sum = new ui::Label(_heldMoney(line->quantity * line->unitPrice), text.bodyMedium.withWeight(700));
        sum->setWordWrap(false);
        sum->setAlignment(Qt::AlignTrailing);
        right->addWidget(sum, 0, Qt::AlignTrailing);
        auto* stepper = new QHBoxLayout;
        stepper->setSpacing(6);
        auto* minus = new HeldStepButton(ui::icons::remove);
        minus->setObjectName(QStringLiteral("heldStepMinus"));
        // Stepping down stops at 1, so a step cannot reach zero. A quantity of 1.5 can still go to
        // 0.5, after which the button is disabled.
        minus->setEnabled(line->quantity > 1);
        auto* qty = new ui::Label(formatQty(line->quantity), text.bodyMedium.withWeight(600));
        qty->setObjectName(QStringLiteral("heldStepQty"));
        qty->setWordWrap(false);
        qty->setAlignment(Qt::AlignHCenter);
        qty->setMinimumWidth(28);
        auto* plus = new HeldStepButton(ui::icons::add);
        plus->setObjectName(QStringLiteral("heldStepPlus"));
        connect(minus, &QAbstractButton::clicked, this, [this, guarded, line] {
            if (guarded) _step(*guarded, line, -1);
        });
        connect(plus, &QAbstractButton::clicked, this, [this, guarded, line] {
            if (guarded) _step(*guarded, line, 1);
        });
        stepper->addWidget(minus);
        stepper->addWidget(qty, 0, Qt::AlignVCenter);
        stepper->addWidget(plus);
        right->addLayout(stepper);
        h->addLayout(right);

        auto* remove = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        remove->setObjectName(QStringLiteral("heldLineDelete"));
        remove->setColor(removable ? colors.error : colors.border);
        remove->setEnabled(removable);
        // Deleting a line means setting its quantity to 0.
        connect(remove, &QAbstractButton::clicked, this, [guarded, line] {
            if (guarded) guarded->setQty(line, 0);
        });
        h->addWidget(remove, 0, Qt::AlignVCenter);
        list->addWidget(row);
    }
    // Items are picked through the stock section's picker; without it there is nothing to add with.
    if (hasItemPicker()) {
        auto* add = new ui::OutlinedButton(kestrova::tr("v3h_add_item"));
        add->setObjectName(QStringLiteral("heldAddItem"));
        add->setGlyph(ui::icons::add);
        connect(add, &QAbstractButton::clicked, this,
                [this, entry] { spawn(_addItem(entry), QStringLiteral("held add item")); });
        list->addWidget(add);
    }
    list->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("heldSideLines"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(listPage);
    // Children inherit the page's background colour through the palette. The scroll area, its
    // viewport and the list are each given the surface colour, so the lines stand on the panel's
    // colour.
    QPalette pal = scroll->palette();
    pal.setColor(QPalette::Window, colors.surface);
    scroll->setPalette(pal);
    scroll->viewport()->setPalette(pal);
    listPage->setPalette(pal);
    column->addWidget(scroll, 1);

    column->addWidget(new ui::Divider);
    // The figures from here down come from the draft, so they can differ from those on the card
    // once something was edited.
    column->addWidget(
        _sumRow(kestrova::tr("v3h_lines").replace(QStringLiteral("{n}"), formatQty(draft.count())),
                _heldMoney(draft.subtotal()), text.bodyMedium, QStringLiteral("heldSideSubtotal")));
    if (draft.discount() > 0)
        column->addWidget(_sumRow(kestrova::tr("discount"), QStringLiteral("−") + _heldMoney(draft.discount()),
                                  text.bodyMedium, QStringLiteral("heldSideDiscount")));
    column->addWidget(_sumRow(kestrova::tr("total"), _heldMoney(draft.total()), text.titleLarge.withWeight(700),
                              QStringLiteral("heldSideTotal")));

    auto* go = new ui::FilledButton(kestrova::tr("v3h_continue"));
    go->setObjectName(QStringLiteral("heldContinue"));
    go->setFixedHeight(56);
    // Nothing to continue with when the draft has no lines.
    go->setEnabled(!draft.isEmpty());
    connect(go, &QAbstractButton::clicked, this,
            [this, entry] { spawn(_continue(entry), QStringLiteral("held continue")); });
    column->addWidget(go);
    auto* discard = new ui::OutlinedButton(kestrova::tr("v3h_delete"));
    discard->setObjectName(QStringLiteral("heldDelete"));
    discard->setFixedHeight(52);
    connect(discard, &QAbstractButton::clicked, this,
            [this, entry] { spawn(_delete(entry), QStringLiteral("held delete")); });
    column->addWidget(discard);

    return new Panel(content);
}

// Adds a picked item to the draft of the receipt whose button was pressed. The draft is fetched
// before the wait, so choosing another receipt meanwhile does not redirect the item. The entry is
// taken by value because the coroutine outlives the click that started it.
QCoro::Task<> HeldReceiptsPage::_addItem(QJsonObject entry) {
    ui::Guard guard(this);
    QPointer<Cart> draft = &_draft(entry);
    const ItemPickerFunction pick = itemPicker();
    if (!pick) co_return;
    auto picking = pick(this, {});
    const std::optional<Item> chosen = co_await std::move(picking);
    // Ends quietly when the page or draft is gone, or when nothing was picked.
    if (!guard || !draft || !chosen) co_return;
    draft->add(*chosen, 1);
}

QCoro::Task<> HeldReceiptsPage::_continue(QJsonObject entry) {
    ui::Guard guard(this);
    // The draft's own snapshot, not laid over the entry: a pinned price the changes here dropped
    // stays dropped, as it would have at the till.
    const QJsonObject snapshot = _draft(entry).toHeld();
    auto taking = heldviews::takeBack(_cart, snapshot, entry);
    const std::optional<int> dropped = co_await std::move(taking);
    // An empty result stops here and leaves the page and its drafts open. The test is for
    // presence, not value: 0 dropped lines continues as normal.
    if (!guard || !dropped) co_return;
    // The toast needs a widget that outlives this page, so the navigator, or else the window, is
    // looked up before the route closes. The QPointer then covers the case that it went away too.
    ui::Route* route = ui::Route::of(this);
    QPointer<QWidget> anchor =
        route && route->navigator() ? static_cast<QWidget*>(route->navigator()) : window();
    if (route) route->close();
    if (anchor) heldviews::restoredToast(anchor, *dropped);
}

// Asks first, and touches nothing unless the answer is yes and the page is still there.
QCoro::Task<> HeldReceiptsPage::_delete(QJsonObject entry) {
    ui::Guard guard(this);
    auto asking = ui::showConfirm(this, kestrova::tr("fl_discard_held"), titleOf(entry, _all),
                                  kestrova::tr("cancel"), kestrova::tr("delete"), theme().colors.error);
    const bool yes = co_await std::move(asking);
    if (!yes || !guard) co_return;
    auto removing = HeldSales::instance().remove(entry);
    co_await std::move(removing);
    // Started before the page is checked, so the till's data is refreshed even if the page was
    // closed during the removal.
    spawn(TillData::instance().refresh(), QStringLiteral("till data"));
    if (!guard) co_return;
    // Forgets the choice, so the rebuild opens the first shown receipt.
    _selectedId.reset();
    _rebuild();
}

} // namespace kestrova
