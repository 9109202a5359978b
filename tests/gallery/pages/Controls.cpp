// The theme's standard controls in every state.

#include "Gallery.h"

#include <core/Theme.h>
#include <ui/Async.h>
#include <ui/FlowLayout.h>
#include <ui/Labels.h>
#include <ui/Surface.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/Chip.h>
#include <ui/controls/DropdownField.h>
#include <ui/controls/Icons.h>
#include <ui/controls/ListTile.h>
#include <ui/controls/ScrollColumn.h>
#include <ui/controls/SegmentedButton.h>
#include <ui/controls/Spinner.h>
#include <ui/controls/TextField.h>
#include <ui/controls/Toggles.h>

#include <QBoxLayout>
#include <QTimer>

using namespace kestrova;
using namespace kestrova::gallery;
namespace icons = kestrova::ui::icons;

namespace {

// Builds six boards of sample widgets and registers them during static initialization. A board is
// a list of titled sections, and a section is a list of captioned cells. Each cell carries a
// factory that makes a new widget on every call, plus an optional prepare step for a state put on
// afterwards, such as focus, disabled or pressed. This template wraps a factory returning a
// concrete widget pointer in one returning QWidget*, so factories of different types fit in one
// list. Factories capture by value, because they outlive the function that wrote them.
template <class F> Cell cell(const QString& caption, F build, std::function<void(QWidget*)> prepare = {}) {
    return Cell{caption, [build]() -> QWidget* { return build(); }, std::move(prepare)};
}

// Passed as a prepare step, so the factory of an enabled cell can serve its disabled twin
// unchanged.
void disable(QWidget* w) {
    w->setEnabled(false);
}

// ---- buttons ----

QList<Cell> buttonCells(ui::ButtonVariant v, const QString& name) {
    // The captures copy both the variant and the name. The name arrives as a reference that is
    // gone by the time the factory runs. Five cells below share this factory, and each call gives
    // a button of its own.
    auto make = [v, name] { return new ui::Button(name, v); };
    // Pressed and busy are put on in the prepare step, where the widget arrives as a plain
    // QWidget*. The casts there are unchecked and hold only because make returns a ui::Button; if
    // make changes its type, they must change too.
    return {
        cell("enabled", make),
        cell("disabled", make, disable),
        cell("focused", make, tabFocus),
        cell("pressed", make, [](QWidget* w) { static_cast<ui::Button*>(w)->setDown(true); }),
        cell("busy", make, [](QWidget* w) { static_cast<ui::Button*>(w)->setBusy(true); }),
        cell("with icon",
             [v, name] {
                 // The glyph belongs to the content and not to a state, so this cell has its own
                 // factory and make stays without an icon.
                 auto* b = new ui::Button(name, v);
                 b->setGlyph(icons::add);
                 return b;
             }),
    };
}

// The two local lists hold what does not follow the common pattern of states. The text button
// variants come from buttonCells, six cells for each of three variants, so 18 in all.
Board buttons() {
    QList<Cell> icon = {
        cell("icon", [] { return new ui::IconButton(icons::notifications, "Notifications"); }),
        cell("badge 3",
             [] {
                 auto* b = new ui::IconButton(icons::notifications);
                 // The badge takes text and not a count. Whoever sets it decides on the
                 // shortening, which is why the next cell passes "99+" as it is to be shown.
                 b->setBadgeText("3");
                 return b;
             }),
        cell("badge 99+",
             [] {
                 auto* b = new ui::IconButton(icons::notifications);
                 b->setBadgeText("99+");
                 return b;
             }),
        cell("dot",
             [] {
                 auto* b = new ui::IconButton(icons::notificationsNone);
                 b->setBadgeDot(true);
                 return b;
             }),
        cell(
            "focused", [] { return new ui::IconButton(icons::search); }, tabFocus),
        cell("selected",
             [] {
                 auto* b = new ui::IconButton(icons::filterList);
                 // Must come before setChecked: a Qt button that is not checkable ignores being
                 // checked, and the cell would look like a plain one.
                 b->setCheckable(true);
                 b->setChecked(true);
                 return b;
             }),
        cell(
            "disabled", [] { return new ui::IconButton(icons::deleteItem); }, disable),
        cell("avatar",
             [] {
                 auto* b = new ui::IconButton(icons::person);
                 // The theme is read inside the factory, so the colours are those of the theme in
                 // force when the widget is made, not when the board was registered.
                 b->setBackground(theme().colors.selectedBackground);
                 b->setColor(theme().colors.accent);
                 // An 18 icon in a 32 button leaves 14 over, which is 7 on each side when the icon
                 // is centred.
                 b->setIconSize(18);
                 b->setButtonSize(32);
                 return b;
             }),
    };
    QList<Cell> danger = {
        cell("filled, error colour",
             [] {
                 auto* b = new ui::FilledButton("Delete");
                 // The error colour replaces the variant's own colour. The filled and the text
                 // button both get it, to show what the same call does to each.
                 b->setColor(theme().colors.error);
                 return b;
             }),
        cell("text, error colour",
             [] {
                 auto* b = new ui::TextButton("Delete");
                 b->setColor(theme().colors.error);
                 return b;
             }),
        cell("full width",
             [] {
                 auto* b = new ui::FilledButton("Pay 125 000");
                 // A minimum and not a fixed width: a layout may stretch the button further but
                 // cannot shrink it below 320.
                 b->setMinimumWidth(320);
                 return b;
             }),
    };
    // The sections are listed in the order given here, which differs from the order in which the
    // local lists are built above.
    return Board{"buttons",
                 {{"Filled button", buttonCells(ui::ButtonVariant::Filled, "Save")},
                  {"Outlined button", buttonCells(ui::ButtonVariant::Outlined, "Cancel")},
                  {"Text button", buttonCells(ui::ButtonVariant::Text, "Show all")},
                  {"Colours and widths", danger},
                  {"Icon buttons", icon}}};
}

// ---- fields ----

ui::TextField* field(const QString& label, int width = 280) {
    auto* f = new ui::TextField(label);
    f->setFixedWidth(width);
    return f;
}

// Content such as text, hint or error is set in the factories, while focus and disabling come from
// prepare steps. That is why "filled" and "focused, filled" have the same factory body and differ
// only in the last argument.
Board fields() {
    QList<Cell> text = {
        cell("empty", [] { return field("Name"); }),
        cell(
            "focused, hint",
            [] {
                auto* f = field("Name");
                f->setHint("As on the receipt");
                return f;
            },
            tabFocus),
        cell("filled",
             [] {
                 auto* f = field("Name");
                 f->setText("Roses, red");
                 return f;
             }),
        cell(
            "focused, filled",
            [] {
                auto* f = field("Name");
                f->setText("Roses, red");
                return f;
            },
            tabFocus),
        cell("helper",
             [] {
                 auto* f = field("Barcode");
                 f->setHelper("EAN-13 or your own code");
                 return f;
             }),
        cell("error",
             [] {
                 auto* f = field("Price");
                 // The text has two commas and so is no number, which fits the message. Nothing
                 // here checks it, though: the error is set by hand, and text and message must be
                 // kept in step by whoever edits them.
                 f->setText("12,5,0");
                 f->setError("Enter a number");
                 return f;
             }),
        cell(
            "focused, error",
            [] {
                auto* f = field("Price");
                f->setText("12,5,0");
                f->setError("Enter a number");
                return f;
            },
            tabFocus),
        cell(
            "disabled",
            [] {
                auto* f = field("Shop");
                f->setText("Gulzor Flowers");
                return f;
            },
            disable),
        cell("prefix icon, no label",
             [] {
                 // The null string stands for no label, so only the icon and the hint tell what
                 // the field is for.
                 auto* f = field(QString());
                 f->setPrefixIcon(icons::search);
                 f->setHint("Search products");
                 return f;
             }),
        cell("suffix icon and text",
             [] {
                 auto* f = field("Amount");
                 f->setText("125 000");
                 f->setSuffixText("UZS");
                 // The handler is empty because the cell only shows the icon; pressing it leaves
                 // the amount as it is.
                 f->setSuffixIcon(icons::close, [] {});
                 return f;
             }),
        cell("password",
             [] {
                 auto* f = field("Password");
                 f->setPassword(true);
                 f->setText("secret12");
                 // The empty handler means that pressing the eye does not switch the password
                 // setting made above.
                 f->setSuffixIcon(icons::visibility, [] {});
                 return f;
             }),
        cell("multi-line",
             [] {
                 auto* f = field("Note", 360);
                 // The text below has one line break, so it fills two lines before any wrapping.
                 // The field is 360 wide instead of the default 280.
                 f->setMultiLine(3, 6);
                 f->setText("Deliver before noon.\nCall the customer on arrival.");
                 return f;
             }),
    };
    // Each pair is a value and the label shown for it. setValue takes the first half: "card"
    // selects the entry labelled "Card". Every drop-down factory captures its own copy of the
    // list, since this local is gone when they run; QList shares its data, so the copies are
    // cheap.
    auto items =
        QList<std::pair<QVariant, QString>>{{"cash", "Cash"}, {"card", "Card"}, {"transfer", "Transfer"}};
    QList<Cell> dropdown = {
        cell("empty",
             [items] {
                 auto* d = new ui::DropdownField("Payment method");
                 d->setItems(items);
                 d->setFixedWidth(280);
                 return d;
             }),
        cell("chosen",
             [items] {
                 auto* d = new ui::DropdownField("Payment method");
                 d->setItems(items);
                 // Set after setItems, so that the value names an entry the field already has.
                 d->setValue("card");
                 d->setFixedWidth(280);
                 return d;
             }),
        cell(
            "focused",
            [items] {
                auto* d = new ui::DropdownField("Payment method");
                d->setItems(items);
                d->setValue("card");
                d->setFixedWidth(280);
                return d;
            },
            tabFocus),
        cell("error",
             [items] {
                 auto* d = new ui::DropdownField("Payment method");
                 d->setItems(items);
                 // No value is set in this cell, so the error appears on a field where nothing has
                 // been chosen.
                 d->setError("Choose a method");
                 d->setFixedWidth(280);
                 return d;
             }),
        cell(
            "disabled",
            [items] {
                auto* d = new ui::DropdownField("Payment method");
                d->setItems(items);
                d->setValue("cash");
                d->setFixedWidth(280);
                return d;
            },
            disable),
    };
    return Board{"fields", {{"Text field", text}, {"Drop-down field", dropdown}}};
}

// ---- toggles ----

Board toggles() {
    // Calling sw makes no widget: it returns a factory that remembers the state. sw(true) can
    // therefore be handed to several cells, and each still gets its own switch.
    auto sw = [](bool on) {
        return [on] {
            auto* s = new ui::Switch;
            s->setChecked(on);
            return s;
        };
    };
    // The inner lambda copies the text. That matters most for the default argument, a temporary
    // that dies at the end of the expression calling check.
    auto check = [](Qt::CheckState st, const QString& text = "Track stock") {
        return [st, text] {
            auto* c = new ui::CheckBox(text);
            // Only the partial cell becomes tristate. For Qt::Checked and Qt::Unchecked the
            // comparison gives false, so those boxes keep to two states.
            c->setTristate(st == Qt::PartiallyChecked);
            c->setCheckState(st);
            return c;
        };
    };
    auto radio = [](bool on) {
        return [on] {
            // The label follows the state, so the chosen and the unchosen button read as two
            // options of one question.
            auto* r = new ui::RadioButton(on ? "By weight" : "By piece");
            r->setChecked(on);
            return r;
        };
    };
    // The error state of the checkbox is set through a prepare step because check takes only a
    // state and a text. The cast there relies on check returning a ui::CheckBox.
    return Board{
        "toggles",
        {{"Switch",
          {cell("off", sw(false)), cell("on", sw(true)), cell("off, focused", sw(false), tabFocus),
           cell("on, focused", sw(true), tabFocus), cell("off, disabled", sw(false), disable),
           cell("on, disabled", sw(true), disable)}},
         {"Checkbox",
          {cell("unchecked", check(Qt::Unchecked)), cell("checked", check(Qt::Checked)),
           cell("partial", check(Qt::PartiallyChecked)), cell("focused", check(Qt::Checked), tabFocus),
           cell("error", check(Qt::Unchecked, "I accept the terms"),
                [](QWidget* w) { static_cast<ui::CheckBox*>(w)->setError(true); }),
           cell("disabled", check(Qt::Checked), disable)}},
         {"Radio button",
          {cell("off", radio(false)), cell("on", radio(true)), cell("focused", radio(true), tabFocus),
           cell("disabled", radio(true), disable)}}}};
}

// ---- segments and chips ----

Board selection() {
    // Makes a factory for a control with the first n of four fixed labels. The id of a segment is
    // its label in lower case, so selected must be written that way: segs(3, "month") adds day,
    // week and month and selects the last of them.
    auto segs = [](int n, const QVariant& selected) {
        return [n, selected] {
            auto* s = new ui::SegmentedButton;
            const QStringList labels{"Day", "Week", "Month", "Year"};
            // n must not exceed 4, the number of labels; a larger one would read past the end of
            // the list.
            for (int i = 0; i < n; ++i)
                s->addSegment(labels[i].toLower(), labels[i]);
            // Comes after the loop, so that the id being selected already belongs to a segment.
            s->setSelected(selected);
            return s;
        };
    };
    auto chip = [](const QString& text, bool selected) {
        return [text, selected] {
            auto* c = new ui::Chip(text);
            // Made selectable even when selected is false: the plain chip is then one that could
            // be selected, unlike the avatar and delete chips below, which skip this call.
            c->setSelectable(true);
            c->setSelected(selected);
            return c;
        };
    };
    return Board{"selection",
                 {{"Segmented button",
                   {cell("two", segs(2, "day")), cell("four", segs(4, "week")),
                    cell("focused", segs(3, "month"), tabFocus),
                    cell("with icons, no check",
                         [] {
                             auto* s = new ui::SegmentedButton;
                             // Switches off the mark for the selected segment, leaving each
                             // segment with the icon given to it below. "board" is selected all
                             // the same.
                             s->setShowSelectedIcon(false);
                             s->addSegment("list", "List", icons::receiptLong);
                             s->addSegment("board", "Board", icons::dashboard);
                             s->setSelected("board");
                             return s;
                         }),
                    cell("disabled segment",
                         [] {
                             auto* s = new ui::SegmentedButton;
                             s->addSegment("cash", "Cash");
                             s->addSegment("card", "Card");
                             s->addSegment("debt", "Debt");
                             s->setSelected("cash");
                             // Disables one segment by its id, so it has to follow the addSegment
                             // call for "debt". The next cell disables the whole control instead.
                             s->setSegmentEnabled("debt", false);
                             return s;
                         }),
                    cell("disabled", segs(2, "week"), disable)}},
                  {"Chips",
                   {cell("plain", chip("Roses", false)), cell("selected", chip("Roses", true)),
                    cell("focused", chip("Tulips", false), tabFocus),
                    cell("avatar (action)",
                         [] {
                             auto* c = new ui::Chip("Offline · Queued: 3");
                             // A fixed, opaque colour and not one from the theme, so it stays the
                             // same when the theme changes.
                             c->setAvatar(icons::cloudOff, QColor(0xEF, 0x6C, 0x00));
                             return c;
                         }),
                    cell("delete",
                         [] {
                             auto* c = new ui::Chip("Red");
                             // The handler does nothing, so using the delete control takes no chip
                             // off the board.
                             c->setOnDelete([] {});
                             return c;
                         }),
                    cell("disabled", chip("Peonies", true), disable)}}}};
}

// ---- lists, dividers, progress ----

Board lists() {
    // Kind 1 is the two-line tile with an amount at the end; any other value gives the one-line
    // "Cash" tile. The null subtitle is what makes it one line.
    auto tile = [](int kind) {
        return [kind] {
            auto* t = new ui::ListTile(kind == 1 ? "Bouquet «Spring»" : "Cash",
                                       kind == 1 ? "12 stems · ready" : QString());
            t->setFixedWidth(360);
            t->setLeadingIcon(kind == 1 ? icons::localFlorist : icons::payments);
            if (kind == 1) t->setTrailingText("125 000");
            t->setClickable(true);
            return t;
        };
    };
    // Selection is set in a prepare step on the same tile(1) factory that the focused and disabled
    // cells use, so these states can be compared on equal content.
    return Board{
        "lists",
        {{"List tile",
          {cell("one line", tile(0)), cell("two lines, trailing money", tile(1)),
           cell("focused", tile(1), tabFocus),
           cell("selected", tile(1), [](QWidget* w) { static_cast<ui::ListTile*>(w)->setSelected(true); }),
           cell("disabled", tile(1), disable),
           cell("trailing control",
                [] {
                    auto* t = new ui::ListTile("Print receipts");
                    t->setFixedWidth(360);
                    t->setLeadingIcon(icons::print);
                    // The trailing place takes a whole widget here, where the other tiles pass it
                    // text. The switch is created without a parent and handed to the tile.
                    auto* s = new ui::Switch;
                    s->setChecked(true);
                    t->setTrailing(s);
                    return t;
                }),
           cell("leading text (quantity)",
                [] {
                    auto* t = new ui::ListTile("Roses, red", "60 cm");
                    t->setFixedWidth(360);
                    // Text takes the leading place that the tiles from the factory above give to
                    // an icon.
                    t->setLeadingText("12×");
                    t->setTrailingText("96 000");
                    return t;
                }),
           cell("long title",
                [] {
                    // Title and subtitle are both long, and an amount is added as well, so the
                    // tile has to share its 360 between all three.
                    auto* t = new ui::ListTile(
                        "A very long product name that does not fit on one line of the tile at all",
                        "Subtitle that also goes on");
                    t->setFixedWidth(360);
                    t->setTrailingText("1 250 000");
                    return t;
                })}},
         {"Card",
          {cell("card",
                [] {
                    auto* card = new ui::Card;
                    card->setFixedWidth(360);
                    auto* col = new QVBoxLayout(card);
                    // Without zero margins and spacing the style's defaults would leave gaps, and
                    // neither the tiles nor the divider would reach the edges of the card.
                    col->setContentsMargins(0, 0, 0, 0);
                    col->setSpacing(0);
                    auto* a = new ui::ListTile("Cash", "Opened at 09:00");
                    a->setTrailingText("1 250 000");
                    // The tile has no parent until it is added. addWidget makes it a child of the
                    // card, which then deletes it along with itself.
                    col->addWidget(a);
                    col->addWidget(new ui::Divider);
                    auto* b = new ui::ListTile("Card");
                    b->setTrailingText("480 000");
                    col->addWidget(b);
                    return card;
                })},
          true},
         {"Divider and progress",
          {cell("divider",
                [] {
                    // A bare holder that gives the thin line some room around it. It has no
                    // layout, so the divider must be placed by hand.
                    auto* w = new QWidget;
                    w->setFixedSize(240, 24);
                    auto* d = new ui::Divider(Qt::Horizontal, 16, 0, w);
                    // Full width of the holder and 1 high at y = 12, which leaves 12 above and 11
                    // below in a height of 24. The numbers repeat the holder's size and must
                    // change with it.
                    d->setGeometry(0, 12, 240, 1);
                    return w;
                }),
           cell("spinner", [] { return new ui::Spinner; }),
           cell("spinner 20 on button colour",
                [] {
                    auto* s = new ui::Spinner(20, 2);
                    s->setColor(theme().colors.textSecondary);
                    return s;
                }),
           cell("determinate 30 %",
                [] {
                    auto* s = new ui::Spinner;
                    // The value is a fraction: 0.3 stands for 30 %. The two spinners before it set
                    // no value at all.
                    s->setValue(0.3);
                    return s;
                }),
           cell(
               "pull to refresh, refreshing",
               [] {
                   auto* c = new ui::ScrollColumn;
                   // The size is fixed in both directions, so the column stays at 180 high however
                   // many tiles are added.
                   c->setFixedSize(320, 180);
                   for (const char* name : {"Roses", "Tulips", "Peonies"}) {
                       auto* t = new ui::ListTile(name, "In stock");
                       c->addWidget(t);
                   }
                   // Set here in the factory, so the handler is in place when the prepare step
                   // calls refresh(). The lambda captures nothing, so the suspended coroutine does
                   // not depend on the lambda object staying alive.
                   c->setOnRefresh([]() -> QCoro::Task<> {
                       // Never finishes within the picture: the indicator stays.
                       ui::Completer<void> never;
                       // The completer is local to the coroutine and nobody else gets hold of it
                       // to complete it, so execution stays suspended at this point.
                       co_await never.wait();
                   });
                   return c;
               },
               [](QWidget* w) { static_cast<ui::ScrollColumn*>(w)->refresh(); })}}}};
}

// ---- text ----

Board text() {
    // Read while the board is being built, unlike the colours that other factories fetch when they
    // run. The styles are copied into the cells, so a later change of theme does not reach the
    // role samples.
    const TextRoles& r = theme().text;
    auto role = [](const QString& name, TextStyle style) {
        return [name, style] {
            auto* l = new ui::Label(name, style);
            // Keeps a sample on one line, however narrow its cell.
            l->setWordWrap(false);
            return l;
        };
    };
    // The figures in the captions are typed by hand and not taken from r. When a role changes in
    // the theme, its caption has to be changed here as well.
    QList<Cell> roles = {
        cell("displaySmall 44/52 700", role("12 500 000", r.displaySmall)),
        cell("headlineMedium 32/40 700", role("Dashboard", r.headlineMedium)),
        cell("headlineSmall 28/32 700", role("Orders", r.headlineSmall)),
        cell("titleLarge 20/28 600", role("Payment", r.titleLarge)),
        cell("titleMedium 17/24 600", role("Today's sales", r.titleMedium)),
        cell("titleSmall 16/22 600", role("Customer", r.titleSmall)),
        cell("bodyLarge 16/24", role("Body large text", r.bodyLarge)),
        cell("bodyMedium 16/22", role("Body text of every screen", r.bodyMedium)),
        cell("bodySmall 14/18", role("Small secondary text", r.bodySmall)),
        cell("labelLarge 16/20 600", role("Button label", r.labelLarge)),
        cell("labelMedium 14/18 500", role("Table heading", r.labelMedium)),
        cell("labelSmall 12/16 500", role("NAV LABEL", r.labelSmall)),
    };
    // The designated initializers set a single option, weight or colour, and leave the others at
    // their defaults. Like the roles, these styles are worked out once, when the board is built.
    QList<Cell> money = {
        cell("moneyStyle(28)", role("1 250 000", moneyStyle(28))),
        cell("moneyStyle(20)", role("125 000", moneyStyle(20))),
        cell("moneyStyle(16, 600)", role("12 500", moneyStyle(16, {.weight = 600}))),
        cell("moneyStyle(14, error)", role("-3 000", moneyStyle(14, {.color = theme().colors.error}))),
    };
    QList<Cell> fitting = {
        cell("elided",
             [] {
                 auto* l = new ui::ElidedLabel("A name far too long for the space it is given");
                 // The width limit is what brings out the ellipsis; with room enough the whole
                 // name would be shown.
                 l->setFixedWidth(200);
                 return l;
             }),
        cell("scaled to fit",
             [] {
                 auto* l = new ui::FitLabel("12 345 678 900", moneyStyle(28));
                 // Narrower than the amount needs at size 28, so the label has to scale its text
                 // down.
                 l->setFixedWidth(160);
                 return l;
             }),
        cell("two lines at most",
             [] {
                 auto* l = new ui::Label(
                     "A longer description that wraps onto a second line and then stops with an ellipsis "
                     "instead of going on and on");
                 l->setMaxLines(2);
                 // The wrapping depends on this width: only in a narrow label does the text need
                 // more than the two lines allowed.
                 l->setFixedWidth(260);
                 return l;
             }),
        cell("flow layout",
             [] {
                 auto* w = new QWidget;
                 w->setFixedWidth(300);
                 auto* flow = new ui::FlowLayout(w);
                 for (const char* t : {"Roses", "Tulips", "Peonies", "Lilies", "Orchids", "Chrysanthemums"}) {
                     auto* c = new ui::Chip(t);
                     flow->addWidget(c);
                 }
                 // The height of a flow layout depends on how the chips break into rows, so it can
                 // be asked for only after all six are added. The argument 300 must match the
                 // fixed width above, or the height would be for other rows.
                 w->setFixedHeight(flow->heightForWidth(300));
                 return w;
             }),
    };
    return Board{"text", {{"Text roles", roles, true}, {"Money", money, true}, {"Fitting text", fitting}}};
}

// Creating these objects is what hands the boards over; their names are not used again. They are
// initialized from top to bottom, normally before main. A QWidget cannot be made before the
// QApplication exists, so the page functions must keep every new inside a factory.
gallery::Registration _buttons(buttons());
gallery::Registration _fields(fields());
gallery::Registration _toggles(toggles());
gallery::Registration _selection(selection());
gallery::Registration _lists(lists());
gallery::Registration _text(text());

} // namespace
