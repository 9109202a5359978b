// The listing editor's desktop page: a header with the listing's name, the form panel (language
// tabs, the content column with the texts, photos and the recipe table, and the pricing column)
// beside the live preview of the storefront card, and the cancel and save buttons below.

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/ListingViews.h"

#include "core/BouquetTheme.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Settings.h"
#include "shell/kit/Table.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kestrova {

namespace {

// Builds the wide form of the editor as a tree of widgets filled from the listing state in _s, and
// writes the user's edits back into that state. _pc() puts the page together from the tabs,
// content, pricing and preview builders, which in turn use the fields, photo strip, badge menu and
// save button shared with the phone form. Handlers that change what has to be shown update _s
// first and then call scheduleRefresh(). Texts that must follow typing are set in closures handed
// to _live(), which hold their widgets by QPointer because a widget may be deleted before its
// closure.
constexpr int _pricingWidth = 260;
// The two side columns are fixed and the content column takes what is left. On a page 1366 wide
// the margins leave 1334, the preview and its gap take 356, and the form panel gets 978. Inside it
// the scroll margins take 32, and the pricing column with the rule and its gaps 293, so about 653
// remain for the texts and the recipe table.
constexpr int _previewWidth = 340;

// The 1-pixel rule between parts of the form, vertical or horizontal.
class PcRule : public QWidget {
public:
    // The length counts for a vertical rule alone. A horizontal one fixes its height and takes its
    // width from the layout, so its callers may pass 0.
    PcRule(Qt::Orientation o, int length) {
        if (o == Qt::Vertical)
            setFixedSize(1, length);
        else
            setFixedHeight(1);
    }

protected:
    // The colour is read from the theme at each paint, not kept from construction. The temporary
    // painter is destroyed at the end of the statement, which ends the painting before the handler
    // returns, as Qt requires.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme().colors.border); }
};

// A widget that reports a click (the recipe table's component cell).
class PcTapArea : public QWidget {
public:
    // An empty function is allowed and makes the area inert: the cursor stays as it was and the
    // release handler does nothing. Recipe lines without a product rely on this.
    explicit PcTapArea(std::function<void()> onTap) : _onTap(std::move(onTap)) {
        if (_onTap) setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The tap counts on release and only inside the widget, so pressing here, dragging away
        // and letting go cancels it. The empty function is tested first, since calling an empty
        // std::function throws.
        if (_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) _onTap();
    }

private:
    std::function<void()> _onTap;
};

// Stacks the parts from top to bottom without outer margins. The parts arrive without a parent,
// and the layout installed on the box makes them its children, so deleting the box deletes them
// too.
QWidget* _pcColumn(const QList<QWidget*>& parts, int spacing) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    // A null part is skipped and leaves no gap, which lets a caller list an optional part in its
    // place; _pcPreview() does so with the badge.
    for (QWidget* w : parts)
        if (w) col->addWidget(w);
    return box;
}

// One labelled switch of the pricing column. The name goes to the row, and the switch inside gets
// the same name with "Switch" added: "listingActive" gives "listingActiveSwitch".
QWidget* _pcSwitchRow(const QString& label, bool value, const char* name,
                      std::function<void(bool)> onChanged) {
    auto* row = new QWidget;
    row->setObjectName(QString::fromLatin1(name));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(8);
    h->addWidget(new ui::Label(label, theme().text.bodyMedium.withWeight(500)), 1);
    auto* toggle = new ui::Switch;
    toggle->setObjectName(QString::fromLatin1(name) + QStringLiteral("Switch"));
    // The value is set before the signal is connected, so building the row does not report a
    // change that the user did not make.
    toggle->setChecked(value);
    // The row is the context of the connection, so the handler goes away together with the row.
    // The label takes the stretch, which keeps the switch at the far end.
    QObject::connect(toggle, &QAbstractButton::toggled, row, [onChanged](bool on) { onChanged(on); });
    h->addWidget(toggle, 0);
    return row;
}

// The box is 33 pixels high: the rule and 16 on either side. The pricing column adds its own
// spacing of 16 between parts, so 32 clear pixels stand above and below the line.
QWidget* _pcDivider() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 16, 0, 16);
    col->addWidget(new PcRule(Qt::Horizontal, 0));
    return box;
}

} // namespace

// Puts a heading over an input that has no label of its own. The required flag just draws the
// star; whether the listing may be saved is decided by canSave(), asked for by the save button.
QWidget* BouquetListingScreen::_field(const QString& label, QWidget* child, bool required) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    auto* text = new ui::Label(label, theme().text.bodyMedium.withWeight(700));
    text->setWordWrap(false);
    h->addWidget(text);
    if (required) {
        auto* star = new ui::Label(QStringLiteral("*"), theme().text.bodyMedium.withWeight(700));
        star->setColor(theme().colors.error);
        h->addWidget(star);
    }
    // The stretch takes the spare width, so the star stays right behind the text instead of
    // drifting to the far edge.
    h->addStretch(1);
    col->addWidget(head);
    col->addWidget(child);
    return box;
}

// Builds the whole page anew from the present state and returns it without a parent, so the caller
// has to place it. Values read directly here are fixed until the next build; the others are kept
// current by _live().
QWidget* BouquetListingScreen::_pc() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("listingPc"));
    // A plain QWidget does not paint its palette's window colour by itself, so without this flag
    // the page background set below would not show.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    page->setPalette(pal);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(16);

    // Header: back, the listing's name as typed, and the bin of a saved listing.
    auto* header = new QWidget;
    auto* headRow = new QHBoxLayout(header);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(12);
    auto* back = new ui::OutlinedButton(QString());
    back->setObjectName(QStringLiteral("listingBack"));
    back->setGlyph(ui::icons::arrowBack);
    back->setToolTip(kestrova::tr("back"));
    back->setFixedSize(52, 52);
    // Back and the cancel button at the bottom take the same way out, _leave(false), so a change
    // to leaving the editor belongs there and not in one of the two handlers.
    QObject::connect(back, &QAbstractButton::clicked, this, [this] { _leave(false); });
    headRow->addWidget(back);
    auto* title =
        new ui::ElidedLabel(QString(), theme().text.headlineMedium.withSize(30, 1.2).withWeight(800));
    title->setObjectName(QStringLiteral("listingTitle"));
    headRow->addWidget(title, 1);
    QPointer<ui::ElidedLabel> titleGuard(title);
    // The title is created empty and gets its text here, from headerName(), so that it follows
    // typing without a new page. An empty name falls back to the text for a new listing.
    _live([this, titleGuard] {
        if (!titleGuard) return;
        const QString name = _s.headerName();
        titleGuard->setText(name.isEmpty() ? kestrova::tr("fl_new_listing") : name);
    });
    // An empty id means the listing has not been saved yet, so there is nothing to delete on the
    // service and no bin is built.
    if (!_s.id.isEmpty()) {
        auto* bin = new ui::OutlinedButton(QString());
        bin->setObjectName(QStringLiteral("listingDelete"));
        bin->setGlyph(ui::icons::deleteOutline);
        bin->setColor(theme().colors.error);
        bin->setToolTip(kestrova::tr("delete"));
        bin->setFixedSize(52, 52);
        // Read once, when the page is built. A change of busy therefore reaches the bin with the
        // next build, unlike the save button, whose state is worked out again in its _live()
        // closure.
        bin->setEnabled(!_s.busy);
        QObject::connect(bin, &QAbstractButton::clicked, this,
                         [this] { spawn(_delete(), QStringLiteral("listing deletion")); });
        headRow->addWidget(bin);
    }
    col->addWidget(header);

    // Body: the form beside the preview.
    auto* body = new QWidget;
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(16);
    auto* formScroll = new ui::ScrollColumn;
    formScroll->setObjectName(QStringLiteral("listingScroll"));
    formScroll->setContentMargins(16, 16, 16, 16);
    formScroll->setSpacing(16);
    // The phone form stores its own column in the same member, so _scroll points at the form built
    // last. The preview's column is not stored there.
    _scroll = formScroll;
    formScroll->addWidget(_pcTabs());
    auto* split = new QWidget;
    auto* splitRow = new QHBoxLayout(split);
    splitRow->setContentsMargins(0, 0, 0, 0);
    splitRow->setSpacing(0);
    // The three parts of the split differ in height. Aligned to the top they keep their own
    // heights and start on one line; without the alignment they would be stretched or centred
    // against the tallest.
    splitRow->addWidget(_pcContent(), 1, Qt::AlignTop);
    splitRow->addSpacing(16);
    // The row's spacing is 0, so the gaps around the rule come from the two explicit spacings of
    // 16. The rule has a fixed height and does not grow with a long recipe.
    splitRow->addWidget(new PcRule(Qt::Vertical, 520), 0, Qt::AlignTop);
    splitRow->addSpacing(16);
    auto* pricing = _pcPricing();
    pricing->setFixedWidth(_pricingWidth);
    splitRow->addWidget(pricing, 0, Qt::AlignTop);
    formScroll->addWidget(split);
    auto* formPanel = new Panel(formScroll);
    formPanel->setObjectName(QStringLiteral("listingForm"));
    // The form panel has the stretch and the preview a fixed width, so a wider window gives its
    // extra room to the form.
    bodyRow->addWidget(formPanel, 1);

    auto* previewScroll = new ui::ScrollColumn;
    previewScroll->setContentMargins(16, 16, 16, 16);
    previewScroll->setSpacing(12);
    previewScroll->addWidget(_pcPreview());
    auto* previewPanel = new Panel(previewScroll);
    previewPanel->setObjectName(QStringLiteral("listingPreview"));
    previewPanel->setFixedWidth(_previewWidth);
    bodyRow->addWidget(previewPanel);
    col->addWidget(body, 1);

    // Bottom row, at the end.
    auto* bottom = new QWidget;
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->setSpacing(12);
    bottomRow->addStretch(1);
    auto* cancel = new ui::OutlinedButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("listingCancel"));
    cancel->setFixedSize(200, 52);
    QObject::connect(cancel, &QAbstractButton::clicked, this, [this] { _leave(false); });
    bottomRow->addWidget(cancel);
    // The width of 270 also makes _saveButton() fix the height at 52, which matches the cancel
    // button beside it.
    bottomRow->addWidget(_saveButton(270));
    col->addWidget(bottom);
    return page;
}

// One row of tabs serves both texts on this page. The selected tab is judged by nameLang alone,
// and the content builder uses the same language for the description.
QWidget* BouquetListingScreen::_pcTabs() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("listingLangTabs"));
    auto* flow = new ui::FlowLayout(box, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto& c = theme().colors;
    ChipButton::Look look;
    look.padding = QMargins(14, 10, 14, 10);
    look.label = theme().text.bodyMedium.withSize(14, 1.4).withWeight(800).withColor(c.text);
    look.selectedLabel = look.label.withColor(c.accent);
    look.suffix = theme().text.bodyMedium.withSize(14, 1.4).withColor(c.textSecondary);
    look.selectedSuffix = look.suffix;
    const QString main = ListingState::mainLang();
    for (const QString& lang : ListingState::langOrder()) {
        auto* tab = new ChipButton(lang.toUpper() + QStringLiteral("   ") + kestrova::tr("bq3_lang_" + lang),
                                   look, lang == _s.nameLang);
        tab->setObjectName(QStringLiteral("langTab-") + lang);
        // Both languages are set together, so the phone form, which has separate chips for name
        // and description, starts on the same language for both after a tab was used here. The
        // fields keep the language they were built with, hence the refresh.
        QObject::connect(tab, &QAbstractButton::clicked, this, [this, lang] {
            _s.nameLang = lang;
            _s.descLang = lang;
            scheduleRefresh();
        });
        flow->addWidget(tab);
        // The main language gets no mark, so no closure is registered for its tab.
        if (lang == main) continue;
        QPointer<ChipButton> guard(tab);
        // A "+" marks a language whose name is still missing. A name of spaces alone is trimmed to
        // nothing and keeps the mark; a description without a name does not remove it.
        _live([this, guard, lang] {
            if (!guard) return;
            const QString suffix = _s.names.value(lang).trimmed().isEmpty() ? QStringLiteral("+") : QString();
            // The suffix is set only when it differs, so typing further letters into a name that
            // is already there leaves the tabs untouched.
            if (guard->suffix() != suffix) guard->setSuffix(suffix);
        });
    }
    return box;
}

// The language is taken once and handed to both fields, so name and description cannot be edited
// in different languages here even when descLang holds another one.
QWidget* BouquetListingScreen::_pcContent() {
    const QString lang = _s.nameLang;
    auto* photoTitle = new QWidget;
    auto* titleRow = new QHBoxLayout(photoTitle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    auto* photos = new ui::Label(kestrova::tr("bq3_photos_title") + QStringLiteral("  "),
                                 theme().text.bodyMedium.withWeight(700));
    photos->setWordWrap(false);
    // The number is put in place of {n} when the page is built and is not followed by a closure.
    // Whatever adds or removes a photo must therefore have the page built again.
    auto* count =
        new ui::Label(kestrova::tr("bq3_of").replace(QStringLiteral("{n}"), QString::number(_s.photoCount())),
                      theme().text.bodyMedium);
    count->setObjectName(QStringLiteral("listingPhotoCount"));
    count->setColor(theme().colors.textSecondary);
    titleRow->addWidget(photos);
    titleRow->addWidget(count);
    titleRow->addStretch(1);

    auto* add = new ui::OutlinedButton(kestrova::tr("bq3_add_component"));
    add->setObjectName(QStringLiteral("listingAddStem"));
    add->setGlyph(ui::icons::add);
    add->setColor(theme().colors.accent);
    QObject::connect(add, &QAbstractButton::clicked, this,
                     [this] { spawn(_addStem(), QStringLiteral("stem pick")); });
    // The button gets a row with a stretch of its own, as placed directly in the column it could
    // be widened to the full column.
    auto* addRow = new QWidget;
    auto* addLine = new QHBoxLayout(addRow);
    addLine->setContentsMargins(0, 0, 0, 0);
    addLine->addWidget(add);
    addLine->addStretch(1);

    // The order of this list is the order on the page. The name is marked as required and the
    // description is not.
    return _pcColumn({_field(kestrova::tr("fl_listing_name"), _nameField(lang, true), true),
                      _field(kestrova::tr("fl_description"), _descField(lang, true)), photoTitle,
                      _photoStrip(true),
                      new ui::Label(kestrova::tr("bq3_composition"),
                                    theme().text.bodyLarge.withSize(17, 1.3).withWeight(700)),
                      _pcRecipe(), addRow},
                     16);
}

// The head and the rows are separate widgets that agree only through their column lists. _pcLine()
// repeats the five entries with the same numbers and flags, so a change to a column has to be made
// in both places.
QWidget* BouquetListingScreen::_pcRecipe() {
    const QList<Col> cols{{kestrova::tr("bq3_component"), 5, false},
                          {kestrova::tr("qty"), 3, false},
                          {kestrova::tr("price"), 2, true},
                          {kestrova::tr("stock"), 2, true},
                          {QString(), 1, false}};
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new TableHead(cols));
    // Without lines the table keeps its head and shows a hint in place of rows; the loop below
    // then has nothing to add.
    if (_s.lines.isEmpty()) {
        auto* empty = new ui::Label(kestrova::tr("fl_listing_fill"));
        empty->setObjectName(QStringLiteral("listingRecipeEmpty"));
        empty->setColor(theme().colors.textSecondary);
        auto* pad = new QWidget;
        auto* p = new QVBoxLayout(pad);
        p->setContentsMargins(16, 16, 16, 16);
        p->addWidget(empty);
        col->addWidget(pad);
    }
    for (int i = 0; i < _s.lines.size(); ++i)
        col->addWidget(_pcLine(i));
    auto* table = new Panel(body);
    table->setObjectName(QStringLiteral("listingRecipe"));
    return table;
}

// Builds the row of one recipe line. The index must be valid, since QList::at() does not accept
// one out of range; _pcRecipe() passes 0 up to size - 1. The object names carry the index too, so
// they name a place in the list and not a product.
QWidget* BouquetListingScreen::_pcLine(int index) {
    // The reference is good only while the row is being built. The handlers below outlive this
    // call and the list may change under them, so they capture copies of the index, product id and
    // quantity instead.
    const ListingLine& line = _s.lines.at(index);
    const QString currency = Session::instance().currency();
    const QList<Col> cols{{QString(), 5, false},
                          {QString(), 3, false},
                          {QString(), 2, true},
                          {QString(), 2, true},
                          {QString(), 1, false}};

    std::function<void()> open;
    // A line without a product has nothing to open: the function stays empty and the tap area
    // built from it does not react.
    if (!line.productId.isEmpty()) {
        const QString productId = line.productId;
        open = [this, productId] { _openProduct(productId, true); };
    }
    auto* component = new PcTapArea(open);
    component->setObjectName(QStringLiteral("pcLineOpen%1").arg(index));
    auto* ch = new QHBoxLayout(component);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(10);
    auto* thumb = new ProductThumb(line.imageUrl, line.productName, 6);
    thumb->setFixedSize(36, 36);
    ch->addWidget(thumb);
    auto* name = new ui::ElidedLabel(line.title());
    ch->addWidget(name, 1);

    const auto step = [](char16_t glyph, const QString& objectName) {
        auto* b = new ui::OutlinedButton(QString());
        b->setObjectName(objectName);
        b->setGlyph(glyph);
        b->setFixedSize(32, 30);
        return b;
    };
    auto* steps = new QWidget;
    auto* sh = new QHBoxLayout(steps);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(0);
    auto* minus = step(ui::icons::remove, QStringLiteral("lineMinus%1").arg(index));
    auto* qty = new ui::Label(QString::number(line.quantity), moneyStyle(15, {}).withWeight(700));
    qty->setObjectName(QStringLiteral("lineQty%1").arg(index));
    qty->setWordWrap(false);
    qty->setAlignment(Qt::AlignHCenter);
    // The fixed width keeps the plus button in place when the number gains a digit: the group
    // stays 32 + 44 + 32 = 108 pixels wide.
    qty->setFixedWidth(44);
    auto* plus = step(ui::icons::add, QStringLiteral("linePlus%1").arg(index));
    // The buttons count from the quantity shown when the row was built: with 3 shown, minus asks
    // for 2 and plus for 4. The refresh after each change is what gives the next row its new
    // starting number. At 1, minus passes 0 on, so the lower limit is a matter for setQty().
    const qint64 quantity = line.quantity;
    QObject::connect(minus, &QAbstractButton::clicked, this, [this, index, quantity] {
        _s.setQty(index, quantity - 1);
        scheduleRefresh();
    });
    QObject::connect(plus, &QAbstractButton::clicked, this, [this, index, quantity] {
        _s.setQty(index, quantity + 1);
        scheduleRefresh();
    });
    sh->addWidget(minus);
    sh->addWidget(qty);
    sh->addWidget(plus);
    sh->addStretch(1);

    // A service has no stock, so its cell stays empty instead of showing 0. A short line is marked
    // twice, by the heavier weight here and by the error colour below.
    auto* stock = new ui::Label(line.isService ? QString() : formatQty(line.availableStock),
                                moneyStyle(14, {}).withWeight(line.isShort() ? 700 : 400));
    stock->setObjectName(QStringLiteral("lineStock%1").arg(index));
    stock->setWordWrap(false);
    stock->setAlignment(Qt::AlignTrailing);
    if (line.isShort()) stock->setColor(theme().colors.error);

    auto* bin = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
    bin->setObjectName(QStringLiteral("lineRemove%1").arg(index));
    bin->setColor(theme().colors.textSecondary);
    bin->setPadded(false);
    bin->setButtonSize(32);
    bin->setIconSize(18);
    // The other rows still hold the indexes they were built with, so after a removal the table has
    // to be built again before those indexes can be relied on.
    QObject::connect(bin, &QAbstractButton::clicked, this, [this, index] {
        _s.removeLine(index);
        scheduleRefresh();
    });
    auto* binBox = new QWidget;
    auto* bh = new QHBoxLayout(binBox);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->addStretch(1);
    bh->addWidget(bin);

    // The cells must stand in the order of the columns. A line without a price gets an empty text,
    // which keeps an unknown price apart from a price of zero.
    auto* row = new TableRowTile(
        cols, {component, steps, line.price ? formatMoney(*line.price, currency) : QString(), stock, binBox});
    row->setObjectName(QStringLiteral("pcLine%1").arg(index));
    return row;
}

// Collects the parts in a list first, because the active switch and the figures depend on the
// listing and the user, and stacks them at the end.
QWidget* BouquetListingScreen::_pcPricing() {
    const QString currency = Session::instance().currency();
    QList<QWidget*> parts;
    parts.append(_field(kestrova::tr("fl_listing_price"), _priceField(true), true));

    // The discount: its switch, and while on the mode, the amount and the price it gives.
    auto* discount = new QWidget;
    auto* dcol = new QVBoxLayout(discount);
    dcol->setContentsMargins(0, 0, 0, 0);
    dcol->setSpacing(8);
    auto* switchLine = new QWidget;
    auto* sl = new QHBoxLayout(switchLine);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(8);
    auto* toggle = new ui::Switch;
    toggle->setObjectName(QStringLiteral("discountSwitch"));
    toggle->setChecked(_s.discountOn);
    QObject::connect(toggle, &QAbstractButton::toggled, this, [this](bool on) {
        // The mode and the text stay; they only stop applying.
        _s.discountOn = on;
        scheduleRefresh();
    });
    sl->addWidget(toggle);
    auto* state = new ui::Label(kestrova::tr(_s.discountOn ? "bq3_on" : "bq3_off"));
    state->setColor(theme().colors.textSecondary);
    sl->addWidget(state, 1);
    dcol->addWidget(switchLine);
    // While the discount is off its controls are not built at all, so the switch has to ask for a
    // refresh to make them appear.
    if (_s.discountOn) {
        dcol->addWidget(_modeAndDiscount(true));
        auto* pays = new ui::Label(QString(), theme().text.bodyMedium.withWeight(600));
        pays->setObjectName(QStringLiteral("listingDiscountGives"));
        pays->setColor(bouquetColors().goodPc);
        dcol->addWidget(pays);
        QPointer<ui::Label> guard(pays);
        // compare() has a value only when there is an earlier price to show beside the final one.
        // The line is hidden otherwise, for example while no amount has been typed that changes
        // the price.
        _live([this, guard, currency] {
            if (!guard) return;
            const bool shown = _s.compare().has_value();
            guard->setVisible(shown);
            if (shown)
                guard->setText(kestrova::tr("fl_customer_pays") + QStringLiteral(": ") +
                               formatMoney(_s.finalPrice(), currency));
        });
    }
    parts.append(_field(kestrova::tr("bq3_discount"), discount));
    parts.append(_field(kestrova::tr("fl_badge"), _badgeField(true)));
    parts.append(_pcDivider());
    // Makes a switch for one flag of the state. The pointer leads into _s itself, so the switch
    // writes straight into the listing; the inner handler copies the pointer, not the flag, and
    // needs _s to live as long as the row.
    const auto flag = [this](const char* key, const char* name, bool* field) {
        return _pcSwitchRow(kestrova::tr(key), *field, name, [this, field](bool on) {
            *field = on;
            scheduleRefresh();
        });
    };
    // A listing that is not saved yet has no id and gets no active switch; the switch for the site
    // is there in both cases.
    if (!_s.id.isEmpty()) parts.append(flag("bq3_active", "listingActive", &_s.isActive));
    parts.append(flag("bq3_show_on_site", "listingOnSite", &_s.showOnStorefront));
    // Cost and margin are kept from a cashier, and left out while the recipe is empty, when there
    // are no components to count. The phone form hides them from a cashier too but shows them for
    // an empty recipe.
    if (!ListingState::cashier() && !_s.lines.isEmpty()) {
        parts.append(_pcDivider());
        // The cost comes from the recipe, and a change of a line builds the page again, so a fixed
        // text is enough. The margin also depends on the price being typed and is set in a
        // closure.
        auto* cost = _sumRow(kestrova::tr("fl_components_cost"), formatMoney(_s.cost(), currency), false, {});
        cost->setObjectName(QStringLiteral("figureCost"));
        // _sumRow() hands back the label of the value here. It belongs to the row, so the closure
        // below keeps it by QPointer.
        ui::Label* margin = nullptr;
        auto* marginRow = _sumRow(kestrova::tr("fl_margin"), QString(), false, {}, &margin);
        marginRow->setObjectName(QStringLiteral("figureMargin"));
        parts.append(_pcColumn({cost, marginRow}, 8));
        QPointer<ui::Label> guard(margin);
        _live([this, guard, currency] {
            if (!guard) return;
            guard->setText(formatMoney(_s.margin(), currency) + QStringLiteral(" (") +
                           QString::number(_s.marginPercent()) + QStringLiteral("%)"));
            // A margin of exactly zero still gets the good colour; the error colour begins below
            // it.
            guard->setColor(_s.margin() >= 0 ? bouquetColors().goodPc : theme().colors.error);
        });
    }
    return _pcColumn(parts, 16);
}

// Shows the storefront card as the present state would give it. Picture and badge are read once,
// while name, prices and description are left empty here and filled by one closure, so that they
// change together.
QWidget* BouquetListingScreen::_pcPreview() {
    const QString currency = Session::instance().currency();
    auto* heading =
        new ui::Label(kestrova::tr("bq3_preview"), theme().text.titleLarge.withSize(20, 1.3).withWeight(800));
    // The first saved photo and the first picked one are both passed. QList::value(0) gives an
    // empty address when there are no photos, but first() must not be called on an empty list,
    // hence the test.
    auto* picture = new ListingPicture(
        _s.images.value(0), _s.pending.isEmpty() ? QByteArray() : _s.pending.first().bytes, QString());
    auto* name = new ui::Label(QString(), theme().text.titleLarge.withSize(20, 1.3).withWeight(800));
    name->setObjectName(QStringLiteral("previewName"));
    // Stays null when no badge is chosen, and _pcColumn() then leaves its place out.
    QWidget* badge = nullptr;
    if (!_s.badge.isEmpty()) {
        auto* pill = new Pill(kestrova::tr("fl_badge_" + _s.badge), Tone::info);
        pill->setObjectName(QStringLiteral("previewBadge"));
        badge = new QWidget;
        auto* bl = new QHBoxLayout(badge);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->addWidget(pill);
        bl->addStretch(1);
    }
    auto* prices = new QWidget;
    auto* flow = new ui::FlowLayout(prices, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    // C++ treats final as a special word only in certain positions of a declaration, so it is an
    // ordinary variable name here.
    auto* final = new ui::Label(QString(), moneyStyle(28, {}).withWeight(800));
    final->setObjectName(QStringLiteral("previewPrice"));
    final->setWordWrap(false);
    auto* was = new StruckLabel(QString(), theme().text.bodyLarge, theme().colors.textSecondary);
    was->setObjectName(QStringLiteral("previewCompare"));
    flow->addWidget(final);
    flow->addWidget(was);
    auto* desc = new ui::Label(QString(), theme().text.bodyMedium.withSize(15, 1.4));
    desc->setObjectName(QStringLiteral("previewDescription"));
    desc->setColor(theme().colors.textSecondary);

    QPointer<ListingPicture> pg(picture);
    QPointer<ui::Label> ng(name), fg(final), dg(desc);
    QPointer<StruckLabel> wg(was);
    // The captured pointers are tested one by one, because the closure can outlive the widgets of
    // the page it was made for.
    _live([this, pg, ng, fg, wg, dg, currency] {
        const QString typed = _s.names.value(_s.nameLang).trimmed();
        // The name is searched in three steps: what is typed in the language of the tab, then the
        // header name, then the text for a new listing. Spaces alone count as nothing typed.
        const QString shownName = !typed.isEmpty()             ? typed
                                  : !_s.headerName().isEmpty() ? _s.headerName()
                                                               : kestrova::tr("fl_new_listing");
        if (pg) pg->setName(shownName);
        if (ng) ng->setText(shownName);
        if (fg) fg->setText(formatMoney(_s.finalPrice(), currency));
        if (wg) {
            const std::optional<qint64> before = _s.compare();
            wg->setVisible(before.has_value());
            if (before) wg->setText(formatMoney(*before, currency));
        }
        if (dg) {
            // The description falls back from the tab's language to the main one. If both are
            // empty the label is hidden, so that no empty line is left in the card.
            QString d = _s.descriptions.value(_s.nameLang).trimmed();
            if (d.isEmpty()) d = _s.descriptions.value(ListingState::mainLang()).trimmed();
            dg->setText(d);
            dg->setVisible(!d.isEmpty());
        }
    });
    return _pcColumn({heading, picture, name, badge, prices, desc}, 12);
}

} // namespace kestrova
