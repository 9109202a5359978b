// The kit's toolbar controls, chips, tabs, segments, view switch, pager and settings views in every
// state, with long Russian and Uzbek texts, and again right to left (Arabic). The settings page
// body is also shown as whole screens, where its columns follow the screen's width.
//   kestrova-gallery --out DIR --page kit-tools --page kit-settings --page kit-settings-rtl
//                    --widths 600,800,1200

#include "Gallery.h"

#include <core/Theme.h>
#include <shell/kit/Chips.h>
#include <shell/kit/Pager.h>
#include <shell/kit/Segments.h>
#include <shell/kit/Settings.h>
#include <shell/kit/Toolbar.h>
#include <ui/Labels.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/DropdownField.h>
#include <ui/controls/Icons.h>
#include <ui/controls/TextField.h>

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QTimer>

#include <memory>

using namespace kestrova;
using namespace kestrova::gallery;
namespace icons = kestrova::ui::icons;

namespace {

// Lets a builder return its own widget type, such as ToolbarSearch*, and stores it as one that
// returns QWidget*. The builder is copied, so whatever it captures by value lives as long as the
// cell.
template <class F> Cell cell(const QString& caption, F build, std::function<void(QWidget*)> prepare = {}) {
    return Cell{caption, [build]() -> QWidget* { return build(); }, std::move(prepare)};
}

// Given as a `prepare` step, so it runs on the finished widget. Some controls are disabled in
// another way, by leaving out their callback, and those cells do not use it.
void disable(QWidget* w) {
    w->setEnabled(false);
}

// `w` in a box of a fixed width, for views that fill the width they are given.
QWidget* sized(QWidget* w, int width) {
    // The holder becomes the parent of `w`, and without margins it passes on its full width:
    // sized(w, 300) gives `w` exactly 300.
    auto* holder = new QWidget;
    holder->setFixedWidth(width);
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(w);
    return holder;
}

// `w` laid out right to left, as under Arabic.
QWidget* rtl(QWidget* w) {
    // The direction is set on the holder and not on `w`, so it reaches `w` and its children by
    // inheritance, unless one of them has set its own. In rtl(sized(w, 320)) it passes through the
    // inner holder as well.
    auto* holder = new QWidget;
    holder->setLayoutDirection(Qt::RightToLeft);
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(w);
    return holder;
}

// A holder that asks for more than any page is wide, so that its cell takes the page's width:
// views that fill their width (and the form row, which switches at 560 of its own) show how
// they follow the width the page gives them.
class PageWide : public QWidget {
public:
    // No margins, so the content gets the same width as the holder. A form row then switches at
    // the width the page gives and not some pixels later.
    explicit PageWide(QWidget* content) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(content);
    }
    // Only the width is made up. The height is the one the layout asks for, so the cell stays as
    // tall as its content.
    QSize sizeHint() const override { return QSize(5000, QWidget::sizeHint().height()); }
};

const QString ruLong = QStringLiteral("Все торговые точки и склады магазина");
const QString uzLong = QStringLiteral("Doʻkonning barcha savdo nuqtalari va omborlari");

ui::TextField* filled(const QString& label, const QString& text) {
    auto* f = new ui::TextField(label);
    f->setText(text);
    return f;
}

// ---- toolbar ----

QList<Cell> searchCells() {
    // Returns a builder and not a widget: the inner lambda keeps its own copy of the hint and
    // makes a new search field when the cell is built. The other `make` helpers in these lists
    // work the same way.
    auto make = [](const QString& hint) {
        return [hint] {
            auto* s = new ToolbarSearch(hint, [](const QString&) {});
            // All the search cells share one width, so the long Russian hint can be compared with
            // the short ones.
            s->setFixedWidth(320);
            return s;
        };
    };
    return {
        cell("empty", make("Search products")),
        cell("filled", make("Search products"),
             [](QWidget* w) { static_cast<ToolbarSearch*>(w)->lineEdit()->setText("Roses"); }),
        cell("focused", make("Search products"), tabFocus),
        cell("disabled", make("Search products"), disable),
        cell("long Russian hint", make("Поиск по названию, артикулу или штрихкоду")),
        cell("Uzbek text", make("Qidirish"),
             [](QWidget* w) { static_cast<ToolbarSearch*>(w)->lineEdit()->setText("Atirgul qizil"); }),
    };
}

// The first item has a null QVariant as its value, so "All" is a choice without a value of its
// own. The text on the button is a separate argument and need not match an item, as the long
// labels show.
QList<Cell> dropdownCells() {
    const QList<DropdownItem> items{{QVariant(), "All"}, {"main", "Main store"}, {"w2", "Warehouse"}};
    // Cells that leave out .width take the natural one. Designated initialisers must follow the
    // order of the declaration, so .icon comes before .width wherever both are given.
    return {
        cell("natural width", [items] { return new ToolbarDropdown("All locations", items, {}); }),
        cell("icon",
             [items] { return new ToolbarDropdown("Newest first", items, {}, {.icon = icons::sort}); }),
        cell("width 220, long Russian",
             [items] { return new ToolbarDropdown(ruLong, items, {}, {.width = 220}); }),
        cell(
            "width 230, Uzbek, icon",
            [items] { return new ToolbarDropdown(uzLong, items, {}, {.icon = icons::store, .width = 230}); }),
        cell("width 200, short", [items] { return new ToolbarDropdown("All", items, {}, {.width = 200}); }),
        cell(
            "focused", [items] { return new ToolbarDropdown("All locations", items, {}); }, tabFocus),
        cell(
            "disabled", [items] { return new ToolbarDropdown("All locations", items, {}); }, disable),
    };
}

QWidget* openDropdown() {
    // A page big enough for the menu below the button.
    auto* page = new QWidget;
    page->setFixedSize(320, 230);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    auto* drop = new ToolbarDropdown(
        "Main store", {{QVariant(), "All locations"}, {"main", "Main store"}, {"w2", "Склад на Чиланзаре"}},
        {}, {.icon = icons::store, .width = 220});
    // The step that opens the menu finds the button by this name, because the builder returns the
    // page around it and not the button.
    drop->setObjectName("galleryDropdown");
    // The alignment keeps the button at its own size in the top corner. Without it the layout
    // could stretch or centre it and leave less room for the menu.
    box->addWidget(drop, 0, Qt::AlignTop | Qt::AlignLeading);
    box->addStretch(1);
    return page;
}

// `none` is a callback that does nothing but exists. Passing {} instead means there is no
// callback, and that is how the two disabled cells get their state.
QList<Cell> buttonCells() {
    auto none = [] {};
    return {
        cell("primary", [none] { return toolbarPrimary("Add product", none); }),
        cell("primary, other icon", [none] { return toolbarPrimary("Print", none, icons::print); }),
        cell(
            "primary, focused", [none] { return toolbarPrimary("Add product", none); }, tabFocus),
        cell("primary, disabled", [] { return toolbarPrimary("Add product", {}); }),
        cell(
            "primary, busy", [none] { return toolbarPrimary("Add product", none); },
            [](QWidget* w) { static_cast<ui::Button*>(w)->setBusy(true); }),
        cell("outlined", [none] { return toolbarOutlined("Export", none); }),
        cell("outlined, icon", [none] { return toolbarOutlined("Export", none, icons::download); }),
        cell("outlined, disabled", [] { return toolbarOutlined("Export", {}); }),
        cell("Russian", [none] { return toolbarPrimary("Добавить товар", none); }),
        cell("Uzbek", [none] { return toolbarOutlined("Eksport qilish", none, icons::download); }),
    };
}

// ---- chips, tabs, segments, view switch ----

QList<FilterOption> orderFilters() {
    // The last option has no count, so the cells show chips with and without a number side by
    // side.
    return {{"all", "All", 128}, {"new", "New", 6}, {"progress", "In progress", 14}, {"done", "Done"}};
}

// A live control: a click moves the selection, as an owner would.
QWidget* liveFilters(QList<FilterOption> options, QVariant selected) {
    // The callback needs the chips, which do not exist until the constructor returns. So it
    // captures a shared slot that starts as null and is filled right after. A call during
    // construction would follow the null pointer. The slot holds a plain pointer and does not own
    // the widget.
    auto self = std::make_shared<FilterChips*>(nullptr);
    auto* chips = new FilterChips(options, selected, [self](const QVariant& v) { (*self)->setSelected(v); });
    *self = chips;
    return chips;
}

QList<Cell> filterCells() {
    // No option has the value "archived", so that cell shows chips with none selected. In the
    // focused cell "all" is selected while the focus goes to chip(1), so the two marks can be told
    // apart.
    return {
        cell("one selected, counts", [] { return liveFilters(orderFilters(), "new"); }),
        cell("none selected", [] { return liveFilters(orderFilters(), "archived"); }),
        cell(
            "focused", [] { return liveFilters(orderFilters(), "all"); },
            [](QWidget* w) { tabFocus(static_cast<FilterChips*>(w)->chip(1)); }),
        cell(
            "disabled", [] { return liveFilters(orderFilters(), "all"); }, disable),
        cell("Russian, wrapping at 360",
             [] {
                 // The values here are numbers and not strings, and the selected value 2 stands
                 // for the second option. The selection is matched by value, so it has to be one
                 // of the values in the list to show.
                 return sized(liveFilters({{1, "Все", 1204},
                                           {2, "Новые заказы", 12},
                                           {3, "Ожидают оплаты", 3},
                                           {4, "Доставлены", 980},
                                           {5, "Отменённые"}},
                                          2),
                              360);
             }),
        cell("Uzbek",
             [] {
                 // Left at its natural width, unlike the Russian cell above, so these chips do not
                 // have to wrap.
                 return liveFilters({{1, "Hammasi", 56}, {2, "Yangi buyurtmalar", 4}, {3, "Bekor qilingan"}},
                                    1);
             }),
    };
}

QList<Cell> chipTabCells() {
    // The callback is empty, so unlike the chips from liveFilters() nothing here moves the
    // selection after a click.
    auto make = [](QStringList labels, int index) {
        return [labels, index] {
            auto* tabs = new ChipTabs(labels, index, {});
            return tabs;
        };
    };
    return {
        cell("first selected", make({"Shifts", "Expenses", "Income"}, 0)),
        cell("last selected", make({"Shifts", "Expenses", "Income"}, 2)),
        cell("disabled", make({"Shifts", "Expenses"}, 0), disable),
        cell(
            "Russian, wrapping at 300",
            [] {
                return sized(new ChipTabs({"Смены", "Расходы и доходы", "Инкассация", "Отчёты"}, 1, {}), 300);
            }),
        cell("Uzbek", make({"Tayyor guldastalar", "Retseptlar", "Vitrina"}, 0)),
    };
}

QList<Cell> segmentCells() {
    // The segments share out the width they are given, so each cell fixes one. At 420, three equal
    // segments get about 140 each, however different their labels are; a label too long for its
    // share is cut.
    auto make = [](QStringList labels, int index, int width) {
        return [labels, index, width] { return sized(new SegmentTabs(labels, index, {}), width); };
    };
    return {
        cell("three, middle selected", make({"Day", "Week", "Month"}, 1, 360)),
        cell("two, first selected", make({"Products", "Services"}, 0, 300)),
        cell("unequal labels, equal segments", make({"All", "Only low stock items", "Out"}, 2, 420)),
        cell("disabled", make({"Day", "Week", "Month"}, 1, 300), [](QWidget* w) { w->setEnabled(false); }),
        cell("Russian, cut", make({"Обзор", "Товары и категории", "Прогноз продаж"}, 0, 360)),
        cell("Uzbek", make({"Kunlik", "Haftalik", "Oylik"}, 2, 320)),
    };
}

QList<Cell> viewSwitchCells() {
    // The first argument is true for the grid and false for the list. The focused cell selects the
    // grid but focuses the list segment, so that focus and selection do not fall on the same part.
    return {
        cell("grid", [] { return new ViewSwitch(true, {}); }),
        cell("list", [] { return new ViewSwitch(false, {}); }),
        cell(
            "focused", [] { return new ViewSwitch(true, {}); },
            [](QWidget* w) { tabFocus(static_cast<ViewSwitch*>(w)->listSegment()); }),
        cell(
            "disabled", [] { return new ViewSwitch(true, {}); }, disable),
    };
}

// ---- pager ----

QList<Cell> pagerCells() {
    // `page` counts from zero, so the cell "on 4" passes 3 and the last of ten passes 9. An empty
    // list is page 0 of 0 pages.
    auto make = [](QString summary, int page, int pages, bool clickable) {
        return [summary, page, pages, clickable] {
            // The lambda is wrapped in std::function by hand because the two branches of the
            // conditional need a common type, and a bare lambda and nullptr have none.
            auto* footer = new PagerFooter(summary, page, pages,
                                           clickable ? std::function<void(int)>([](int) {}) : nullptr);
            return sized(footer, 540);
        };
    };
    return {
        cell("one page: the summary only", make("12 records", 0, 1, true)),
        cell("empty list", make("No records", 0, 0, true)),
        cell("3 pages, first", make("120 records", 0, 3, true)),
        cell("10 pages, on 4", make("487 records", 3, 10, true)),
        cell("10 pages, last", make("487 records", 9, 10, true)),
        cell("without onPage", make("487 records", 5, 10, false)),
        cell("Russian summary", make("Показано 50 из 1 204 записей", 1, 25, true)),
        cell("Uzbek summary", make("Jami 1 204 ta yozuvdan 50 tasi koʻrsatilgan", 24, 25, true)),
    };
}

// ---- settings ----

QList<Cell> settingsTabCells() {
    // The width decides what a cell shows: five labels at 380 do not fit and have to scroll, while
    // three at 480 do.
    auto make = [](QStringList labels, int index, int width) {
        return [labels, index, width] { return sized(new SettingsTabs(labels, index, {}), width); };
    };
    return {
        cell("first selected", make({"General", "Receipts", "Taxes"}, 0, 480)),
        cell("overflowing, scrolls",
             make({"General", "Receipts", "Taxes", "Storefront", "Notifications"}, 1, 380)),
        cell("disabled", make({"General", "Receipts"}, 0, 300), [](QWidget* w) { w->setEnabled(false); }),
        cell("Russian", make({"Основные", "Чеки и печать", "Налоги"}, 1, 520)),
        cell("Uzbek", make({"Asosiy", "Cheklar", "Soliqlar"}, 2, 400)),
    };
}

// Empty strings stand for a missing title or subtitle. The button is handed over whenever
// `trailing` is set, even without a title, and that is how the cell "trailing not shown" gets its
// case.
QWidget* shopCard(const QString& title, const QString& subtitle, bool trailing) {
    auto* edit = trailing ? new ui::TextButton("Edit") : nullptr;
    // The second row has a hint and the first has none, so both kinds of row appear in one card.
    return new SettingsCard(
        {.title = title, .subtitle = subtitle, .trailing = edit},
        {new FormRow("Shop name", filled("Name", "Gulzor Flowers")),
         new FormRow("Phone", filled("Phone", "+998 90 123 45 67"), "Printed under the name")});
}

QList<Cell> settingsCardCells() {
    // Four combinations of title and subtitle at the same width of 540, then a narrower card of
    // 400 that forces the long title to wrap.
    return {
        cell("title, subtitle, trailing",
             [] { return sized(shopCard("Shop", "How customers see the shop", true), 540); }),
        cell("title only", [] { return sized(shopCard("Shop", {}, false), 540); }),
        cell("subtitle only (trailing not shown)",
             [] { return sized(shopCard({}, "How customers see the shop", true), 540); }),
        cell("no title, no subtitle", [] { return sized(shopCard({}, {}, false), 540); }),
        cell("long Russian title, wraps",
             [] {
                 return sized(shopCard("Настройки печати чеков и отображения логотипа магазина",
                                       "Эти данные печатаются в верхней части каждого чека", true),
                              400);
             }),
    };
}

QList<Cell> formRowCells() {
    // The row looks at its own width, so each cell fixes one. 540 and 560 lie on the two sides of
    // the switch at 560: the first puts the label above the field, the second beside it.
    auto make = [](int width, QString label, QString hint) {
        return
            [width, label, hint] { return sized(new FormRow(label, filled("Value", "12 %"), hint), width); };
    };
    return {
        cell("540 wide: label above", make(540, "Tax rate", "Added to every price")),
        cell("560 wide: side by side", make(560, "Tax rate", "Added to every price")),
        cell("no hint", make(560, "Tax rate", {})),
        cell("long Russian label, 560",
             make(560, "Ставка налога на добавленную стоимость", "Прибавляется к цене")),
        cell("Uzbek, 400", make(400, "Qoʻshilgan qiymat soligʻi", "Har bir narxga qoʻshiladi")),
    };
}

QList<Cell> switchRowCells() {
    // The order of the arguments is title, hint, value, enabled, tile. `enabled` does not call
    // setEnabled(): it decides whether the row gets a callback, and a row without one shows as
    // disabled.
    auto make = [](QString title, QString hint, bool value, bool enabled, bool tile) {
        return [=] {
            // The tile is made inside the builder, so each build has its own. A widget made once
            // outside would be shared by several rows, and a widget can have just one parent.
            auto* leading = tile ? new IconTile(icons::print, theme().colors.accent) : nullptr;
            auto* row = new SwitchRow(
                title, value, enabled ? std::function<void(bool)>([](bool) {}) : nullptr, hint, leading);
            return sized(row, 480);
        };
    };
    return {
        cell("on, icon tile", make("Print receipts", "After every sale", true, true, true)),
        cell("off, no hint", make("Print receipts", {}, false, true, true)),
        cell("no onChanged: disabled", make("Loyalty points", "Set up by the owner", true, false, true)),
        cell("no leading view", make("Shifts", "Open and close cash shifts", false, true, false)),
        cell("long Uzbek", make("Har bir sotuvdan keyin chekni avtomatik chop etish",
                                "Printer sozlamalarida koʻrsatilgan qurilmaga yuboriladi", true, true, true)),
        cell("long Russian", make("Печатать чек автоматически после каждой продажи",
                                  "Чек отправляется на принтер, указанный в настройках", false, true, true)),
    };
}

QList<Cell> tileCells() {
    // The lambdas capture `c` by value, which copies the colours themselves although `c` is a
    // reference. The tiles keep the colours of the moment this list was made, while the builders
    // that call theme() themselves read it when they run.
    const ThemeColors& c = theme().colors;
    return {
        cell("accent", [c] { return new IconTile(icons::store, c.accent); }),
        cell("secondary", [c] { return new IconTile(icons::receiptLong, c.textSecondary); }),
        cell("error", [c] { return new IconTile(icons::deleteOutline, c.error); }),
        cell("size 32", [c] { return new IconTile(icons::payments, c.text, 32); }),
    };
}

QList<Cell> busyCells() {
    // Covers a button that the page had already disabled before it became busy, so
    // setEnabled(false) has to come before busyLabel(). The minimum width is the same in the three
    // cells, which makes a change of size easy to see.
    auto make = [](bool busy, bool disabled) {
        return [busy, disabled] {
            auto* b = new ui::FilledButton("Save");
            b->setMinimumWidth(160);
            if (disabled) b->setEnabled(false);
            busyLabel(b, busy, "Save");
            return b;
        };
    };
    return {
        cell("idle", make(false, false)),
        cell("busy", make(true, false)),
        cell("busy, disabled by the page", make(true, true)),
        cell("Russian",
             [] {
                 // The button starts without text: busyLabel() puts the label on it, also when it
                 // is not busy.
                 auto* b = new ui::FilledButton(QString());
                 busyLabel(b, false, "Сохранить изменения");
                 return b;
             }),
    };
}

QList<Cell> rightToLeftCells() {
    auto none = [] {};
    return {
        cell("search",
             [] {
                 auto* s = new ToolbarSearch("بحث عن المنتجات", {});
                 s->setFixedWidth(300);
                 return rtl(s);
             }),
        cell("drop-down",
             [] {
                 return rtl(
                     new ToolbarDropdown("جميع المواقع", {}, {}, {.icon = icons::store, .width = 220}));
             }),
        cell("buttons",
             [none] {
                 // A horizontal layout follows the direction it inherits from rtl(), so the button
                 // added first ends up on the right.
                 auto* row = new QWidget;
                 auto* box = new QHBoxLayout(row);
                 box->setContentsMargins(0, 0, 0, 0);
                 box->addWidget(toolbarPrimary("إضافة منتج", none));
                 box->addWidget(toolbarOutlined("تصدير", none, icons::download));
                 return rtl(row);
             }),
        cell("filter chips",
             [] {
                 // Built directly and not through liveFilters(), so the selection stays on 2 after
                 // a click.
                 return rtl(new FilterChips({{1, "الكل", 128}, {2, "جديد", 6}, {3, "مكتمل"}}, 2, {}));
             }),
        cell("chip tabs",
             [] {
                 return rtl(new ChipTabs({"الورديات", "المصروفات"}, 0, {}));
             }),
        cell("segments",
             [] {
                 // The fixed width goes inside and the direction outside. Both holders have no
                 // margins, so the order does not change the 320 that the tabs get.
                 return rtl(sized(new SegmentTabs({"يوم", "أسبوع", "شهر"}, 0, {}), 320));
             }),
        cell("view switch", [] { return rtl(new ViewSwitch(true, {})); }),
        cell("pager", [] { return rtl(sized(new PagerFooter("487 سجلات", 3, 10, [](int) {}), 540)); }),
        cell("settings tabs",
             [] {
                 return rtl(sized(new SettingsTabs({"عام", "الإيصالات", "الضرائب"}, 1, {}), 400));
             }),
        cell("form row, 560",
             [] {
                 return rtl(
                     sized(new FormRow("اسم المتجر", filled("الاسم", "Gulzor"), "يظهر على الإيصال"), 560));
             }),
        cell("switch row",
             [] {
                 // The title, the hint and the icon tile are all given, so the mirrored order of
                 // tile, texts and switch shows in one row.
                 return rtl(sized(new SwitchRow(
                                      "طباعة الإيصالات", true, [](bool) {}, "بعد كل عملية بيع",
                                      new IconTile(icons::print, theme().colors.accent)),
                                  480));
             }),
    };
}

QList<Cell> pageWidthCells() {
    // The contents are wrapped in PageWide instead of sized(), so each cell takes the page's width
    // and changes between runs with different --widths.
    auto none = [] {};
    return {
        cell("toolbar row",
             [none] {
                 auto* row = new QWidget;
                 auto* box = new QHBoxLayout(row);
                 box->setContentsMargins(0, 0, 0, 0);
                 box->setSpacing(12);
                 // The search field alone has a stretch factor, so it takes the width that the
                 // other controls leave over.
                 box->addWidget(new ToolbarSearch("Search products", {}), 1);
                 box->addWidget(new ToolbarDropdown("All categories", {}, {}));
                 box->addWidget(new ViewSwitch(true, {}));
                 box->addWidget(toolbarOutlined("Export", none, icons::download));
                 box->addWidget(toolbarPrimary("Add product", none));
                 return new PageWide(row);
             }),
        cell("segment tabs",
             [] {
                 return new PageWide(new SegmentTabs({"Overview", "Products", "Forecast"}, 0, {}));
             }),
        cell("pager, 10 pages on 4",
             [] { return new PageWide(new PagerFooter("487 records", 3, 10, [](int) {})); }),
        cell("settings tabs",
             [] {
                 // Has six tabs, more than the cells with fixed widths, so a narrow page has to
                 // scroll them while a wide one may show them in full.
                 return new PageWide(new SettingsTabs(
                     {"General", "Receipts", "Taxes", "Storefront", "Notifications", "Data and export"}, 0,
                     {}));
             }),
        cell("form row: stacked below 560, side by side from 560",
             [] {
                 return new PageWide(
                     new FormRow("Tax rate", filled("Value", "12 %"), "Added to every price"));
             }),
    };
}

Board tools() {
    // Gathers the lists into sections in the order they appear on the board. The cell functions
    // run here and make descriptions; the controls themselves are built later.
    return Board{"kit-tools",
                 {{"At the page's width", pageWidthCells()},
                  {"Toolbar search (44 high)", searchCells()},
                  {"Toolbar drop-down (40 high)", dropdownCells()},
                  {"Toolbar drop-down, open",
                   {cell("menu below the button", openDropdown,
                         [](QWidget* w) {
                             // The menu is opened in the `prepare` step, after the page has been
                             // built. If no widget has this name, the cell simply stays closed.
                             if (auto* d = w->findChild<QWidget*>("galleryDropdown"))
                                 static_cast<ToolbarDropdown*>(d)->open();
                         })}},
                  {"Toolbar buttons (44 high)", buttonCells()},
                  {"Filter chips", filterCells()},
                  {"Chip tabs", chipTabCells()},
                  {"Segment tabs (40 high)", segmentCells()},
                  {"View switch", viewSwitchCells()},
                  {"Pager footer (52 high)", pagerCells()},
                  {"Settings tabs (44 high)", settingsTabCells(), true},
                  {"Settings card", settingsCardCells(), true},
                  {"Form row (side by side from 560 of its own width)", formRowCells()},
                  {"Switch row", switchRowCells()},
                  {"Icon tile", tileCells()},
                  {"Busy save button", busyCells()},
                  {"Right to left (Arabic)", rightToLeftCells()}}};
}

// ---- the settings page body as a whole screen ----

QWidget* settingsScreen(bool rightToLeft) {
    // Both language versions come from this one function, so they have the same structure and
    // differ in their texts and direction. The values in the text fields stay in Latin script in
    // both, which shows left-to-right text inside a mirrored form.
    auto* page = new QWidget;
    // Needed for the palette's Window colour to be painted when the page is shown inside another
    // widget.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    page->setPalette(pal);
    if (rightToLeft) page->setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(page);
    // The page has no side margins of its own: the tabs' row and the columns each bring 16. Adding
    // them here as well would inset the content twice.
    col->setContentsMargins(0, 16, 0, 0);
    col->setSpacing(12);
    auto* tabsRow = new QWidget;
    auto* tabsBox = new QHBoxLayout(tabsRow);
    tabsBox->setContentsMargins(16, 0, 16, 0);
    // Both branches name QStringList because a bare list in braces has no type and can't stand in
    // a conditional.
    auto* tabs = new SettingsTabs(rightToLeft ? QStringList{"عام", "الإيصالات", "الضرائب", "واجهة المتجر"}
                                              : QStringList{"General", "Receipts", "Taxes", "Storefront",
                                                            "Notifications", "Data and export"},
                                  0, {});
    tabs->setObjectName("screenTabs");
    tabsBox->addWidget(tabs);
    col->addWidget(tabsRow);

    const bool ar = rightToLeft;
    auto* shop = new SettingsCard(
        {.title = ar ? "المتجر" : "Shop",
         .subtitle = ar ? "كيف يرى العملاء المتجر" : "How customers see the shop",
         .trailing = new ui::TextButton(ar ? "تعديل" : "Edit")},
        {new FormRow(ar ? "اسم المتجر" : "Shop name", filled(ar ? "الاسم" : "Name", "Gulzor Flowers")),
         new FormRow(ar ? "الهاتف" : "Phone", filled(ar ? "الهاتف" : "Phone", "+998 90 123 45 67"),
                     ar ? "يطبع تحت الاسم" : "Printed under the name"),
         new FormRow(ar ? "العنوان" : "Address",
                     filled(ar ? "العنوان" : "Address", "Tashkent, Chilanzar 7"))});
    // The third row gets {} in place of a callback, so it shows as disabled though its value is
    // on, beside two rows that can be switched.
    auto* till = new SettingsCard(
        {.title = ar ? "نقطة البيع" : "Till"},
        {new SwitchRow(
             ar ? "الورديات" : "Cash shifts", true, [](bool) {},
             ar ? "فتح وإغلاق الورديات" : "Open and close shifts at the till",
             new IconTile(icons::pointOfSale, theme().colors.accent)),
         new SwitchRow(
             ar ? "طباعة الإيصالات" : "Print receipts", false, [](bool) {},
             ar ? "بعد كل عملية بيع" : "After every sale", new IconTile(icons::print, theme().colors.accent)),
         new SwitchRow(ar ? "نقاط الولاء" : "Loyalty points", true, {},
                       ar ? "يضبطها المالك" : "Set up by the owner",
                       new IconTile(icons::localOffer, theme().colors.textSecondary))});
    auto* save = new ui::FilledButton(QString());
    // Shows the page in the middle of saving. The button was made without text, so its label too
    // comes from this call.
    busyLabel(save, true, ar ? "حفظ" : "Save");
    // The card's list takes plain widgets as well as form rows, so the save button simply follows
    // the last row.
    auto* receipt = new SettingsCard(
        {.title = ar ? "الإيصال" : "Receipt",
         .subtitle = ar ? "السطور أسفل الإيصال" : "Lines under the total"},
        {new FormRow(ar ? "التذييل" : "Footer", filled(ar ? "النص" : "Text", "Thank you!")), save});
    // The first two lists are the columns: shop and till together, the receipt on its own. The top
    // margin is 0 because the layout's spacing of 12 already separates the columns from the tabs.
    auto* cols = new SettingsColumns({shop, till}, {receipt}, 480, QMargins(16, 0, 16, 16));
    // The stretch factor gives the columns the height left below the tabs; the tabs' row has none.
    col->addWidget(cols, 1);
    return page;
}

Screen settingsPage() {
    // The lambda delays settingsScreen() until the screen is built. The empty braces after it mean
    // that there is no `prepare` step.
    return Screen{"kit-settings", [] { return settingsScreen(false); }, {}, 860};
}

Screen settingsPageRtl() {
    return Screen{"kit-settings-rtl", [] { return settingsScreen(true); }, {}, 860};
}

// These come last because static objects in one file are initialised in the order of their
// definition, so ruLong and uzLong are ready by then. This normally happens before main(), when
// widgets can't be created yet.
Registration _tools(tools());
Registration _settings(settingsPage());
Registration _settingsRtl(settingsPageRtl());

} // namespace
