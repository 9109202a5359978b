// The two layouts of the ready bouquet's page. Phones: an app bar with the rename pencil, the
// price and stock card, the recipe rows and the action buttons. Desktops: a header with the status
// and the actions, the photo and facts with the materials beside the composition table, the cost,
// price and difference figures and the row that makes more copies.

#include "bouquets/ready/BouquetFigures.h"
#include "bouquets/ready/BouquetScreen.h"

#include "core/Async.h"
#include "core/BouquetTheme.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <memory>

namespace kestrova {

namespace {

// Pixel width of the photo and materials column on the desktop page; the composition beside it
// takes the rest.
constexpr int _layoutsLeftWidth = 360;

QString _layoutsMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

QString _layoutsPieces(double quantity) {
    return formatQty(quantity) + QStringLiteral(" ") + kestrova::tr("pcs");
}

double _layoutsNum(const QJsonObject& o, const char* key) {
    return asNum(o.value(QLatin1String(key)));
}

// The label stays on one line, as it serves as a short caption above a figure or a control.
ui::Label* _layoutsGrey(const QString& text) {
    auto* l = new ui::Label(text, theme().text.bodyMedium);
    l->setColor(theme().colors.textSecondary);
    l->setWordWrap(false);
    return l;
}

// Stacks the widgets in the given order without outer margins; adding them to the layout makes the
// new box their parent. With the default alignment each part fills the width of the column, while
// a value such as AlignTrailing keeps a part at its own size and pushes it to that edge.
QWidget* _layoutsColumn(const QList<QWidget*>& parts, int spacing, Qt::Alignment align = {}) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    for (QWidget* w : parts)
        col->addWidget(w, 0, align);
    return box;
}

// The 1-pixel rule between the desktop figures.
class LayoutsRule : public QWidget {
public:
    // Just the width is fixed; the height comes from the row the rule stands in, so it grows with
    // the figures beside it.
    LayoutsRule() { setFixedWidth(1); }

protected:
    // The colour is read from the theme at each paint rather than stored, so a repaint picks up
    // the current theme.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme().colors.border); }
};

// The tinted box of the can-make count.
class LayoutsTint : public QWidget {
protected:
    // Paints the background alone. The icon, caption and count are child widgets laid over it by
    // the caller's layout, and antialiasing keeps the 8-pixel corners smooth.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(box, theme().colors.selectedBackground);
    }
};

} // namespace

// ---- phones ----

QWidget* BouquetScreen::_phone() {
    // Builds a fresh page from _b, _busy and _available() as they are now. Nothing here updates a
    // widget later, so a change in those values shows when the page is built again.
    auto* page = new ui::Scaffold;
    page->setObjectName(QStringLiteral("bouquetPhone"));
    QList<QWidget*> actions;
    // Renaming is offered under the same condition as the action buttons at the bottom; otherwise
    // the app bar gets an empty action list.
    if (_available()) {
        auto* rename = new ui::IconButton(ui::icons::edit, kestrova::tr("bq3_rename"));
        rename->setObjectName(QStringLiteral("bouquetRename"));
        rename->setEnabled(!_busy);
        // The button is passed along with a function that makes the task, not with the task
        // itself. A QCoro task starts running when its coroutine is called, so the lambda leaves
        // it to _start() when that happens. The other actions on both layouts follow the same
        // pattern.
        QObject::connect(rename, &QAbstractButton::clicked, this, [this, rename] {
            _start(
                rename, [this] { return _rename(); }, "bouquet rename");
        });
        actions << rename;
    }
    page->setAppBar(new ui::AppBar(jsonValueText(_b.value(QStringLiteral("name"))), actions));

    auto* scroll = new ui::ScrollColumn;
    scroll->setContentMargins(16, 16, 16, 24);
    scroll->setSpacing(12);

    // Price and stock.
    auto* figures = new QWidget;
    auto* figRow = new QHBoxLayout(figures);
    figRow->setContentsMargins(0, 0, 0, 0);
    figRow->setSpacing(12);
    auto* price = new ui::Label(_layoutsMoney(_layoutsNum(_b, "price")), moneyStyle(24, {}).withWeight(800));
    price->setObjectName(QStringLiteral("bouquetPrice"));
    price->setWordWrap(false);
    // The price column has stretch 1 and the stock column 0, so the price takes the spare width
    // and the stock sits at the trailing edge at its natural size.
    figRow->addWidget(_layoutsColumn({_layoutsGrey(kestrova::tr("price")), price}, 4), 1);
    auto* stock =
        new ui::Label(_layoutsPieces(_layoutsNum(_b, "stock")), theme().text.bodyLarge.withWeight(700));
    stock->setObjectName(QStringLiteral("bouquetStock"));
    stock->setWordWrap(false);
    figRow->addWidget(_layoutsColumn({_layoutsGrey(kestrova::tr("in_stock")), stock}, 4, Qt::AlignTrailing),
                      0);
    auto* card = new Panel(figures, QMargins(16, 16, 16, 16));
    card->setObjectName(QStringLiteral("bouquetFigures"));
    scroll->addWidget(card);

    auto* heading =
        new ui::Label(kestrova::tr("recipe"), theme().text.bodyLarge.withSize(16, 1.375).withWeight(700));
    scroll->addWidget(heading);
    // The rows come from ready::components(), as the desktop table does, and the index in each
    // object name follows the order of that list.
    const QList<QJsonObject> parts = ready::components(_b);
    for (int i = 0; i < parts.size(); ++i) {
        const QJsonObject& c = parts.at(i);
        auto* tile =
            new ui::ListTile(ready::componentTitle(c), kestrova::tr("in_stock") + QStringLiteral(": ") +
                                                           formatQty(_layoutsNum(c, "stock")));
        tile->setObjectName(QStringLiteral("bouquetPart%1").arg(i));
        // The recipe quantity is shown as the text of the JSON value, without the formatQty() used
        // for the stock figure in the same tile.
        auto* qty = new ui::Label(QStringLiteral("×") + jsonValueText(c.value(QStringLiteral("quantity"))),
                                  theme().text.bodyMedium.withWeight(700));
        qty->setWordWrap(false);
        tile->setTrailing(qty);
        scroll->addWidget(new Panel(tile));
    }

    // When the bouquet is not available the page ends with the recipe: none of the action buttons
    // is created, rather than being shown disabled. While an action runs they do exist but are
    // disabled through _busy.
    if (_available()) {
        auto* more = new ui::FilledButton(kestrova::tr("make_more"));
        more->setObjectName(QStringLiteral("bouquetMakeMore"));
        more->setEnabled(!_busy);
        // The phone has no stepper, so this goes to _restock(), whereas the desktop's assemble
        // button goes to _assemble() with the count set beside it.
        QObject::connect(more, &QAbstractButton::clicked, this, [this, more] {
            _start(
                more, [this] { return _restock(); }, "bouquet restock");
        });
        scroll->addWidget(more);
        auto* reprice = new ui::OutlinedButton(kestrova::tr("change_price"));
        reprice->setObjectName(QStringLiteral("bouquetChangePrice"));
        reprice->setEnabled(!_busy);
        QObject::connect(reprice, &QAbstractButton::clicked, this, [this, reprice] {
            _start(
                reprice, [this] { return _price(); }, "bouquet price");
        });
        scroll->addWidget(reprice);
        // The two actions share a row at equal stretch, so each gets half of the width left after
        // the gap.
        auto* pair = new QWidget;
        auto* pairRow = new QHBoxLayout(pair);
        pairRow->setContentsMargins(0, 0, 0, 0);
        pairRow->setSpacing(12);
        auto* apart = new ui::OutlinedButton(kestrova::tr("disassemble"));
        apart->setObjectName(QStringLiteral("bouquetDisassemble"));
        apart->setEnabled(!_busy);
        QObject::connect(apart, &QAbstractButton::clicked, this, [this, apart] {
            _start(
                apart, [this] { return _disassemble(); }, "bouquet disassembly");
        });
        auto* off = new ui::OutlinedButton(kestrova::tr("adj_writeoff"));
        off->setObjectName(QStringLiteral("bouquetWriteOff"));
        off->setColor(theme().colors.error);
        off->setEnabled(!_busy);
        QObject::connect(off, &QAbstractButton::clicked, this, [this, off] {
            _start(
                off, [this] { return _writeOff(); }, "bouquet write-off");
        });
        pairRow->addWidget(apart, 1);
        pairRow->addWidget(off, 1);
        scroll->addWidget(pair);
    }
    // The stretch takes up spare height, which keeps the content at the top when the recipe is
    // short.
    scroll->column()->addStretch(1);
    page->setBody(scroll);
    return page;
}

// ---- desktops ----

QWidget* BouquetScreen::_pc() {
    // There is no scaffold or app bar here, so the header row below carries the back button, the
    // title and the actions itself. Controls that exist in both layouts, such as bouquetRename and
    // bouquetWriteOff, keep the same object names, so a lookup by name works with either one.
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("bouquetPc"));
    scroll->setContentMargins(24, 24, 24, 24);
    scroll->setSpacing(16);

    auto* header = new QWidget;
    auto* head = new QHBoxLayout(header);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(12);
    auto* back = new ui::IconButton(ui::icons::arrowBack, kestrova::tr("back"));
    back->setObjectName(QStringLiteral("bouquetBack"));
    // The navigator is looked up at the click, not while building, because this widget tree is not
    // yet placed in the page at that point. maybePop() asks to leave rather than forcing it.
    QObject::connect(back, &QAbstractButton::clicked, this, [this] {
        if (ui::Navigator* nav = ui::Navigator::of(this)) nav->maybePop();
    });
    head->addWidget(back);
    auto* title = new ui::ElidedLabel(jsonValueText(_b.value(QStringLiteral("name"))),
                                      theme().text.headlineSmall.withWeight(800));
    title->setObjectName(QStringLiteral("bouquetTitle"));
    head->addWidget(title, 0);
    // The pill's text comes from ready::statusKey() but its tone from _available(), the same test
    // that decides whether the actions appear.
    auto* pill = new Pill(kestrova::tr(ready::statusKey(_b)), _available() ? Tone::success : Tone::neutral);
    pill->setObjectName(QStringLiteral("bouquetStatus"));
    head->addWidget(pill, 0, Qt::AlignVCenter);
    // The stretch after the status pill pushes the actions, when there are some, to the far end of
    // the header.
    head->addStretch(1);
    if (_available()) {
        // While _busy is set the toolbar helper receives an empty function in place of the action.
        // The choice is made when the page is built, not at the click, so the page has to be
        // rebuilt once _busy changes.
        const auto when = [this](std::function<void()> f) { return _busy ? std::function<void()>() : f; };
        // The toolbar's buttons are made with their action: the pointers follow them.
        auto renameButton = std::make_shared<QPointer<QWidget>>();
        // The click function is needed before the button it refers to exists. It therefore copies
        // a shared holder, which is filled right after the helper returns; capturing the plain
        // pointer would copy it before it had a value. The QPointer inside turns null if the
        // button is destroyed.
        auto* rename = toolbarOutlined(kestrova::tr("bq3_rename"), when([this, renameButton] {
                                           _start(
                                               *renameButton, [this] { return _rename(); }, "bouquet rename");
                                       }),
                                       ui::icons::edit);
        *renameButton = rename;
        rename->setObjectName(QStringLiteral("bouquetRename"));
        auto apartButton = std::make_shared<QPointer<QWidget>>();
        auto* apart =
            toolbarOutlined(kestrova::tr("disassemble"), when([this, apartButton] {
                                // The holder is read at the click, by which time it has been
                                // filled with the finished button.
                                _start(
                                    *apartButton, [this] { return _disassemble(); }, "bouquet disassembly");
                            }));
        *apartButton = apart;
        apart->setObjectName(QStringLiteral("bouquetDisassemble"));
        // This button is made directly and connected afterwards, so its lambda can capture the
        // pointer itself and needs no holder.
        auto* off = new ui::OutlinedButton(kestrova::tr("adj_writeoff"));
        off->setObjectName(QStringLiteral("bouquetWriteOff"));
        off->setGlyph(ui::icons::deleteOutline);
        off->setColor(theme().colors.error);
        off->setMinimumHeight(44);
        off->setEnabled(!_busy);
        QObject::connect(off, &QAbstractButton::clicked, this, [this, off] {
            _start(
                off, [this] { return _writeOff(); }, "bouquet write-off");
        });
        head->addWidget(rename);
        head->addWidget(apart);
        head->addWidget(off);
    }
    scroll->addWidget(header);

    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    QWidget* left = _pcLeft();
    left->setFixedWidth(_layoutsLeftWidth);
    // Top alignment lets the two columns keep their own heights; without it the shorter one would
    // be stretched to match the taller.
    row->addWidget(left, 0, Qt::AlignTop);
    row->addWidget(_pcComposition(), 1, Qt::AlignTop);
    scroll->addWidget(body);
    scroll->column()->addStretch(1);
    return scroll;
}

// Returns one or two stacked cards: the facts of the bouquet, and below them its materials when
// there are some. Facts that may be absent are left out instead of being shown with an empty
// value.
QWidget* BouquetScreen::_pcLeft() {
    const QString name = jsonValueText(_b.value(QStringLiteral("name")));
    auto* facts = new QWidget;
    auto* col = new QVBoxLayout(facts);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // Without a photo the thumb gets an empty address, and it is given the name in both cases.
    auto* photo = new ProductThumb(bouquetPhoto(_b).value_or(QString()), name, 8);
    photo->setObjectName(QStringLiteral("bouquetPhoto"));
    photo->setFixedHeight(220);
    col->addWidget(photo);
    auto* named = new ui::Label(name, theme().text.titleMedium.withWeight(700));
    col->addWidget(named);
    col->addWidget(
        new FactRow(kestrova::tr("bq3_sale_price"), _layoutsMoney(_layoutsNum(_b, "price")), true));
    col->addWidget(new ui::Divider);
    const QString category = jsonValueText(_b.value(QStringLiteral("category")));
    if (!category.isEmpty()) col->addWidget(new FactRow(kestrova::tr("category"), category));
    auto* stock = new FactRow(kestrova::tr("bq3_in_stock"), _layoutsPieces(_layoutsNum(_b, "stock")));
    stock->setObjectName(QStringLiteral("bouquetStock"));
    col->addWidget(stock);
    // The row is added when the creation time parses; a missing or unreadable date leaves no gap.
    if (const std::optional<QDateTime> made = parseDate(_b.value(QStringLiteral("createdAt"))))
        col->addWidget(new FactRow(kestrova::tr("bq3_made"), humanDate(*made, true)));
    col->addWidget(new FactRow(kestrova::tr("unit"), kestrova::tr("pcs")));
    auto* first = new Panel(facts, QMargins(16, 16, 16, 16));

    const QList<QJsonObject> materials = ready::materials(_b);
    // Without materials the card with the can-make count is dropped as a whole, so the count never
    // stands without the list it belongs to.
    if (materials.isEmpty()) return _layoutsColumn({first}, 16);
    auto* list = new QWidget;
    auto* listCol = new QVBoxLayout(list);
    listCol->setContentsMargins(0, 0, 0, 0);
    listCol->setSpacing(6);
    listCol->addWidget(new CardTitle(kestrova::tr("bq3_materials")));
    for (int i = 0; i < materials.size(); ++i) {
        const QJsonObject& m = materials.at(i);
        // The figure is the stock of the material, not the amount one bouquet takes. A material
        // that ready::isShort() reports is drawn in the error colour; the others pass an invalid
        // QColor, which sets no colour of its own.
        auto* fact = new FactRow(ready::componentTitle(m), _layoutsPieces(_layoutsNum(m, "stock")), false,
                                 ready::isShort(m) ? theme().colors.error : QColor());
        fact->setObjectName(QStringLiteral("bouquetMaterial%1").arg(i));
        listCol->addWidget(fact);
    }
    // When ready::canMake() has no result, the count in this box reads 0.
    auto* tint = new LayoutsTint;
    auto* tintRow = new QHBoxLayout(tint);
    tintRow->setContentsMargins(12, 10, 12, 10);
    tintRow->setSpacing(8);
    tintRow->addWidget(new ui::Icon(ui::icons::localFlorist, 20, theme().colors.accent));
    auto* caption = new ui::Label(kestrova::tr("can_make"), theme().text.bodyMedium.withWeight(600));
    caption->setColor(theme().colors.accent);
    tintRow->addWidget(caption, 1);
    // A negative count (stock below zero) is shown as it is, without grouping.
    auto* count = new ui::Label(QString::number(ready::canMake(_b).value_or(0)) + QStringLiteral(" ") +
                                    kestrova::tr("pcs"),
                                theme().text.bodyMedium.withWeight(800));
    count->setObjectName(QStringLiteral("bouquetCanMake"));
    count->setColor(theme().colors.accent);
    count->setWordWrap(false);
    tintRow->addWidget(count);
    listCol->addSpacing(6);
    listCol->addWidget(tint);
    auto* second = new Panel(list, QMargins(16, 12, 16, 16));
    second->setObjectName(QStringLiteral("bouquetMaterials"));
    return _layoutsColumn({first, second}, 16);
}

// Combines the table of components, the three figures and, for an available bouquet, the row that
// makes more copies, all in one card.
QWidget* BouquetScreen::_pcComposition() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(new CardTitle(kestrova::tr("bq3_composition")));

    // The numbers are relative widths. The head and the rows are given this same list, which keeps
    // their cells in line, so a column added here needs a matching cell in each row below.
    const QList<Col> cols{{kestrova::tr("bq3_component"), 5},
                          {kestrova::tr("bq3_quantity"), 2},
                          {kestrova::tr("cost_price"), 3},
                          {QString(), 3, true}};
    auto* table = new QWidget;
    auto* tableCol = new QVBoxLayout(table);
    tableCol->setContentsMargins(0, 0, 0, 0);
    tableCol->setSpacing(0);
    tableCol->addWidget(new TableHead(cols));
    const QList<QJsonObject> parts = ready::components(_b);
    for (int i = 0; i < parts.size(); ++i) {
        const QJsonObject& c = parts.at(i);
        const QString title = ready::componentTitle(c);
        auto* who = new QWidget;
        auto* whoRow = new QHBoxLayout(who);
        whoRow->setContentsMargins(0, 0, 0, 0);
        whoRow->setSpacing(12);
        // The thumb is given the component's plain name, while the text beside it uses the
        // composed title.
        auto* thumb = new ProductThumb(jsonValueText(c.value(QStringLiteral("imageUrl"))),
                                       jsonValueText(c.value(QStringLiteral("name"))), 8);
        thumb->setFixedSize(44, 44);
        whoRow->addWidget(thumb);
        whoRow->addWidget(new ui::ElidedLabel(title, theme().text.bodyMedium.withWeight(600)), 1);
        const double price = _layoutsNum(c, "price");
        const double quantity = _layoutsNum(c, "quantity");
        // The third cell spells out the multiplication and the fourth gives its result: a price of
        // 120 and a quantity of 3 show 120 × 3 and then 360, with the money parts in the session's
        // currency.
        auto* line =
            new TableRowTile(cols, {who, _layoutsPieces(quantity),
                                    _layoutsMoney(price) + QStringLiteral(" × ") + formatQty(quantity),
                                    _layoutsMoney(price * quantity)});
        line->setObjectName(QStringLiteral("bouquetPart%1").arg(i));
        tableCol->addWidget(line);
    }
    auto* framed = new Panel(table);
    col->addWidget(framed);

    // Cost, price and what is left between them.
    const double cost = bouquetCost(_b.value(QStringLiteral("components")));
    const double price = _layoutsNum(_b, "price");
    auto* figures = new QWidget;
    auto* figRow = new QHBoxLayout(figures);
    figRow->setContentsMargins(0, 8, 0, 8);
    figRow->setSpacing(16);
    auto* costFigure = new Figure(kestrova::tr("cost_price"), _layoutsMoney(cost));
    costFigure->setObjectName(QStringLiteral("bouquetCost"));
    auto* priceFigure = new Figure(kestrova::tr("bq3_sale_price"), _layoutsMoney(price));
    // A price of 1000 against a cost of 700 leaves 300 in the good colour, while a cost of 1200
    // gives -200 in the error colour. An exact 0 counts as good.
    const double difference = price - cost;
    auto* diffFigure = new Figure(kestrova::tr("bq3_difference"), _layoutsMoney(difference),
                                  difference >= 0 ? bouquetColors().goodPc : theme().colors.error);
    diffFigure->setObjectName(QStringLiteral("bouquetDifference"));
    figRow->addWidget(costFigure, 1);
    figRow->addWidget(new LayoutsRule);
    figRow->addWidget(priceFigure, 1);
    figRow->addWidget(new LayoutsRule);
    figRow->addWidget(diffFigure, 1);
    col->addWidget(figures);

    // _pcMake() is called under this condition alone, so it does not test the availability again.
    if (_available()) {
        col->addWidget(new ui::Divider);
        col->addWidget(_pcMake());
    }
    auto* panel = new Panel(box, QMargins(16, 12, 16, 16));
    panel->setObjectName(QStringLiteral("bouquetComposition"));
    return panel;
}

// The stepper and the assemble button work together through _copies: the steps change the field
// and schedule a rebuild, which draws the new count.
QWidget* BouquetScreen::_pcMake() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(_layoutsGrey(kestrova::tr("bq3_qty_to_make")));
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Makes the two square stepper buttons alike. The button has no parent until the caller adds
    // it to the row.
    const auto square = [](char16_t glyph, const char* name) {
        auto* b = new ui::OutlinedButton(QString());
        b->setObjectName(QString::fromLatin1(name));
        b->setGlyph(glyph);
        b->setFixedSize(44, 44);
        return b;
    };
    // The stepper stays usable while an action runs; the count it sets is read when assembling.
    auto* minus = square(ui::icons::remove, "bouquetMinus");
    // Disabled at 1, as fewer copies would make nothing. The handler also clamps to 1, which
    // covers a click that comes before the rebuild has disabled the button.
    minus->setEnabled(_copies > 1);
    QObject::connect(minus, &QAbstractButton::clicked, this, [this] {
        _copies = qMax(1, _copies - 1);
        scheduleRefresh();
    });
    auto* count = new ui::Label(QString::number(_copies), theme().text.titleMedium.withWeight(700));
    count->setObjectName(QStringLiteral("bouquetCopies"));
    count->setAlignment(Qt::AlignHCenter);
    count->setWordWrap(false);
    // The minimum width keeps the plus button from shifting as the count goes from one digit to
    // two.
    count->setMinimumWidth(40);
    auto* plus = square(ui::icons::add, "bouquetPlus");
    QObject::connect(plus, &QAbstractButton::clicked, this, [this] {
        // The count stops at 1000000: from 999999 one step reaches it, and further clicks leave it
        // there.
        if (_copies < 1000000) ++_copies;
        scheduleRefresh();
    });
    // On the desktop the price is changed from this row, so it is offered under the same condition
    // as making copies.
    auto* reprice = new ui::OutlinedButton(kestrova::tr("change_price"));
    reprice->setObjectName(QStringLiteral("bouquetChangePrice"));
    reprice->setMinimumHeight(44);
    reprice->setEnabled(!_busy);
    QObject::connect(reprice, &QAbstractButton::clicked, this, [this, reprice] {
        _start(
            reprice, [this] { return _price(); }, "bouquet price");
    });
    auto* assemble = new ui::FilledButton(kestrova::tr("assemble"));
    assemble->setObjectName(QStringLiteral("bouquetAssemble"));
    assemble->setMinimumHeight(44);
    assemble->setEnabled(!_busy);
    QObject::connect(assemble, &QAbstractButton::clicked, this, [this, assemble] {
        _start(
            assemble, [this] { return _assemble(); }, "bouquet assembly");
    });
    row->addWidget(minus);
    row->addWidget(count);
    row->addWidget(plus);
    // The stretch keeps the stepper at the leading edge and moves the two action buttons to the
    // trailing one.
    row->addStretch(1);
    row->addWidget(reprice);
    row->addWidget(assemble);
    col->addWidget(line);
    return box;
}

} // namespace kestrova
