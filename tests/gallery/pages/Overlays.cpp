// Page stacks, routes and what opens over them: dialogs, menus, sheets, the drawer and toasts.

#include "Gallery.h"

#include <core/Theme.h>
#include <core/Toast.h>
#include <ui/Input.h>
#include <ui/Labels.h>
#include <ui/Modals.h>
#include <ui/Navigator.h>
#include <ui/Scaffold.h>
#include <ui/Testing.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/Icons.h>
#include <ui/controls/ListTile.h>
#include <ui/controls/TextField.h>

#include <QBoxLayout>

using namespace kestrova;
using namespace kestrova::gallery;
namespace icons = kestrova::ui::icons;

namespace {

// A plain page: an app bar and a few list tiles on white.
QWidget* listPage(const QString& title, bool drawer = false) {
    auto* s = new ui::Scaffold;
    // pageOf() finds the page by this name, and drawer() casts what it finds to ui::Scaffold, so
    // the name has to stay on the scaffold and not move to the body.
    s->setObjectName("page");
    auto* bell = new ui::IconButton(icons::notifications, "Notifications");
    bell->setBadgeText("3");
    s->setAppBar(new ui::AppBar(title, {new ui::IconButton(icons::search, "Search"), bell}));
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(0);
    for (int i = 1; i <= 6; ++i) {
        // The counter is glued on as a single digit: i = 3 gives "Order #103" and "Today, 12:03",
        // with "75 000" trailing. From i = 10 on the time would read "12:010", so more than nine
        // rows need another format.
        auto* t = new ui::ListTile(QStringLiteral("Order #10%1").arg(i), "Today, 12:0" + QString::number(i));
        t->setLeadingIcon(icons::receipt);
        t->setTrailingText(QStringLiteral("%1 000").arg(i * 25));
        t->setClickable(true);
        col->addWidget(t);
    }
    // The stretch takes the height left over, which keeps the six tiles together at the top.
    col->addStretch(1);
    // A plain child widget lets its parent show through. Auto-fill makes it paint the palette's
    // Window colour, so this flag and the palette change below work only together.
    body->setAutoFillBackground(true);
    QPalette pal = body->palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    body->setPalette(pal);
    s->setBody(body);
    if (drawer) {
        // The drawer is handed over as a function that builds the menu, not as a finished widget.
        // It captures nothing, so the menu is the same whatever title the page has.
        s->setDrawer([] {
            auto* menu = new QWidget;
            auto* col = new QVBoxLayout(menu);
            col->setContentsMargins(0, 16, 0, 16);
            col->setSpacing(0);
            auto* shop = new ui::Label("Gulzor Flowers", theme().text.titleMedium);
            shop->setContentsMargins(16, 0, 16, 8);
            col->addWidget(shop);
            for (auto [glyph, text] : QList<std::pair<char16_t, QString>>{{icons::pointOfSale, "Till"},
                                                                          {icons::receiptLong, "Orders"},
                                                                          {icons::inventory2, "Products"},
                                                                          {icons::people, "Customers"},
                                                                          {icons::settings, "Settings"}}) {
                auto* t = new ui::ListTile(text);
                t->setLeadingIcon(glyph);
                t->setClickable(true);
                // The selected entry is fixed and does not follow the page title. It fits the
                // drawer() screen, whose page is also called "Orders"; a drawer under another
                // title would still mark this row.
                t->setSelected(text == "Orders");
                col->addWidget(t);
            }
            col->addStretch(1);
            return menu;
        });
    }
    return s;
}

// Wraps listPage() in a route under a navigator of its own. The title comes in by reference but is
// captured by value, because the route keeps the function after this call has returned and a
// reference could dangle by then.
QWidget* root(const QString& title, bool drawer = false) {
    return new ui::Navigator(new ui::AppRoute([title, drawer] { return listPage(title, drawer); }));
}

// Gives the overlays a widget inside the page to open from. Every listPage() carries the same
// name, so once a second page is pushed the name no longer tells the two apart; pushedPage() goes
// through the navigator instead.
QWidget* pageOf(QWidget* window) {
    return ui::testing::findByName(window, "page");
}

// Shows the pattern most screens here follow: one function builds the page, and a second gets the
// widget and opens something over it. The answer to the question is not read, as the open dialog
// is all the picture needs.
Screen dialog() {
    return Screen{"dialog", [] { return root("Orders"); },
                  [](QWidget* w) {
                      // The error colour is passed for a deletion that can't be undone; the "Send
                      // again?" question in toastOverDialog() leaves this argument out.
                      ui::spawn(ui::showConfirm(pageOf(w), "Delete the order?",
                                                "The order and its payments are removed for good.", "Cancel",
                                                "Delete", theme().colors.error));
                  }};
}

Screen form() {
    return Screen{"dialog-form", [] { return root("Customers"); },
                  [](QWidget* w) {
                      // The content is made inside the builder, so each call yields fresh fields
                      // and buttons. One field is filled and the other carries an error, which
                      // puts both states into one picture.
                      ui::spawn(ui::showDialog(pageOf(w), [] {
                          auto* content = new QWidget;
                          auto* col = new QVBoxLayout(content);
                          col->setContentsMargins(0, 0, 0, 0);
                          col->setSpacing(12);
                          auto* name = new ui::TextField("Name");
                          name->setText("Dilnoza");
                          auto* phone = new ui::TextField("Phone");
                          phone->setError("Enter a phone number");
                          col->addWidget(name);
                          col->addWidget(phone);
                          auto* cancel = new ui::TextButton("Cancel");
                          auto* save = new ui::FilledButton("Save");
                          auto* dlg = new ui::AlertDialog("New customer", content, {cancel, save});
                          dlg->setMinimumWidth(440);
                          // The dialog has not been returned yet and can't be on screen, so focus
                          // is requested for later. The field with the error is chosen, which
                          // shows error and focus together.
                          ui::focusWhenShown(phone);
                          return dlg;
                      }));
                  }};
}

Screen choice() {
    return Screen{"dialog-choice", [] { return root("Profile"); },
                  [](QWidget* w) {
                      // Each pair is a language code and its label, written in that language
                      // itself so that its speakers can recognise it.
                      ui::spawn(ui::showChoice(pageOf(w), "Language",
                                               {{"ru", "Русский"}, {"uz", "Oʻzbekcha"}, {"en", "English"}}));
                  }};
}

Screen menu() {
    return Screen{
        "menu", [] { return root("Dashboard"); },
        [](QWidget* w) {
            // The menu hangs from the app bar's title, not from the page. The same widget serves
            // as the anchor in menuPositionBelow() and as the first argument of showMenu().
            QWidget* bar = ui::testing::findByName(w, "appBarTitle");
            QList<ui::MenuEntry> entries;
            // The heading has an empty QVariant where the shops below carry their id, so it stands
            // for no shop.
            entries.append({QVariant(),
                            [] {
                                auto* l = new ui::Label("Shops", theme().text.labelSmall.withWeight(600));
                                return l;
                            },
                            "Shops", 32});
            for (auto [id, name, sub] : QList<std::tuple<QString, QString, QString>>{
                     {"org1", "Gulzor Flowers", "gulzor.kestrova.shop · Owner"},
                     {"org2", "Second Shop", "second.kestrova.shop · Admin"}}) {
                // Worked out here, while id is at hand, and copied into the row builder. Only
                // "org1" matches, so just the first shop gets the check mark.
                const bool current = id == "org1";
                // The builder is kept in the list and may run after the loop has moved on, so it
                // holds copies. The name = name form is there because structured bindings can't be
                // captured by plain name before C++20.
                entries.append(
                    {id,
                     [name = name, sub = sub, current] {
                         auto* row = new QWidget;
                         auto* h = new QHBoxLayout(row);
                         h->setContentsMargins(0, 0, 0, 0);
                         h->setSpacing(12);
                         h->addWidget(new ui::Icon(icons::storefront, 18, theme().colors.textSecondary));
                         auto* v = new QVBoxLayout;
                         v->setSpacing(0);
                         v->addWidget(new ui::ElidedLabel(name, theme().text.labelMedium.withWeight(600)));
                         v->addWidget(new ui::ElidedLabel(sub, theme().text.labelSmall.withWeight(400)));
                         // The text column takes all the spare width. That pushes the check mark
                         // to the far edge and leaves the elided labels as much room as there is
                         // before they shorten.
                         h->addLayout(v, 1);
                         if (current) h->addWidget(new ui::Icon(icons::check, 18, theme().colors.accent));
                         return row;
                     },
                     name, 56});
            }
            // The width of 320 is given twice, once to place the menu and once to show it. Change
            // both together, or the position is worked out for a menu of another size.
            ui::spawn(ui::showMenu(bar, ui::menuPositionBelow(bar, 320), 320, entries));
        }};
}

Screen sheet() {
    return Screen{"sheet", [] { return root("Till"); },
                  [](QWidget* w) {
                      ui::spawn(ui::showBottomSheet(
                          pageOf(w),
                          [] {
                              auto* content = new QWidget;
                              auto* col = new QVBoxLayout(content);
                              col->setContentsMargins(0, 0, 0, 16);
                              col->setSpacing(0);
                              for (auto [glyph, text] :
                                   QList<std::pair<char16_t, QString>>{{icons::person, "My profile"},
                                                                       {icons::language, "Language"},
                                                                       {icons::settings, "Settings"},
                                                                       {icons::logout, "Sign out"}}) {
                                  auto* t = new ui::ListTile(text);
                                  // QColor() is an invalid colour, meaning that no colour is
                                  // chosen for the icon. The last row is recognised by its text,
                                  // so rewording "Sign out" means changing the list and both
                                  // comparisons, or the row loses its red.
                                  t->setLeadingIcon(glyph,
                                                    text == "Sign out" ? theme().colors.error : QColor());
                                  if (text == "Sign out") t->titleLabel()->setColor(theme().colors.error);
                                  t->setClickable(true);
                                  col->addWidget(t);
                              }
                              return content;
                          },
                          false, true));
                  }};
}

Screen drawer() {
    return Screen{"drawer", [] { return root("Orders", true); },
                  [](QWidget* w) { static_cast<ui::Scaffold*>(pageOf(w))->openDrawer(); }};
}

Screen toasts() {
    return Screen{"toast", [] { return root("Products"); }, [](QWidget* w) { toast(w, "Saved"); }};
}

Screen toastOverDialog() {
    return Screen{"toast-error-over-dialog", [] { return root("Products"); },
                  [](QWidget* w) {
                      // The dialog is started first and its answer is not awaited here, so the
                      // toast call follows at once, while the question is still open. The order of
                      // the two calls is what the screen is about.
                      ui::spawn(ui::showConfirm(pageOf(w), "Send again?", "The sale is waiting in the queue.",
                                                "Cancel", "Send"));
                      toast(w, "No connection: the sale is kept and will be sent later", true);
                  }};
}

Screen pushedPage(const QString& name, qreal maxWidth) {
    return Screen{name, [] { return root("Sales"); },
                  [maxWidth](QWidget* w) {
                      // The navigator is looked up in the built window because root() returns it
                      // as a plain QWidget. If none is found, the screen stays on its first page.
                      // The width limit goes to the pushed route alone, so "Sales" beneath it is
                      // not narrowed.
                      auto* nav = w->findChild<ui::Navigator*>();
                      if (!nav) return;
                      ui::spawn(nav->push(new ui::AppRoute([] { return listPage("Sale #1042"); }, maxWidth)));
                  }};
}

Screen inlineCard() {
    // Nests two navigators: an inner one for the card beside the menu, and an outer one that holds
    // the whole hub. A route pushed on the inner one belongs to the right-hand side only.
    return Screen{"inline-card", [] {
                      auto* hub = new QWidget;
                      auto* row = new QHBoxLayout(hub);
                      row->setContentsMargins(16, 16, 16, 16);
                      row->setSpacing(16);
                      auto* menu = new QWidget;
                      menu->setFixedWidth(240);
                      auto* mcol = new QVBoxLayout(menu);
                      mcol->setContentsMargins(0, 0, 0, 0);
                      for (const char* t : {"Shop", "Payment methods", "Receipts", "Team"}) {
                          auto* tile = new ui::ListTile(t);
                          tile->setClickable(true);
                          // Turned into a QString first, since comparing two const char* values
                          // would compare addresses and not text. The selected tile names the page
                          // shown in the card.
                          tile->setSelected(QString(t) == "Receipts");
                          mcol->addWidget(tile);
                      }
                      mcol->addStretch(1);
                      row->addWidget(menu);
                      auto* nav =
                          new ui::Navigator(new ui::AppRoute([] { return listPage("Receipts"); }, 640));
                      // With a stretch of 1 against the menu's fixed 240, the card area takes all
                      // the remaining width, while its route is limited to 640.
                      row->addWidget(new ui::InlineRoutes(nav), 1);
                      // Unlike root(), this route returns a widget that already exists, so its
                      // function can supply only that one hub and not a new one per call.
                      return new ui::Navigator(new ui::AppRoute([hub] { return hub; }));
                  }};
}

// These objects are set up during static initialisation, normally before main() has made the
// application object. Qt allows no widgets that early, so the functions called here must only fill
// in a Screen and leave widgets and theme() to the lambdas.
gallery::Registration _dialog(dialog());
gallery::Registration _form(form());
gallery::Registration _choice(choice());
gallery::Registration _menu(menu());
gallery::Registration _sheet(sheet());
gallery::Registration _drawer(drawer());
gallery::Registration _toast(toasts());
gallery::Registration _toastOver(toastOverDialog());
// The same pushed page is registered under two width limits, and the name repeats the limit so
// that the pictures can be told apart.
gallery::Registration _page640(pushedPage("page-640", 640));
gallery::Registration _page840(pushedPage("page-840", 840));
gallery::Registration _inline(inlineCard());

} // namespace
