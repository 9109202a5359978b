// The listing editor's phone form: one scrolling column of the stems, the texts with their
// language chips, the photos, the price and discount, the badge, the switches and the figures.
// Also the pieces the desktop page shares: the text and price fields, the photo strip, the badge
// drop-down, the save button and the figure rows.

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/ListingViews.h"

#include "core/BouquetTheme.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "shell/kit/PhotoStrip.h"
#include "shell/kit/Settings.h"
#include "ui/Async.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kestrova {

namespace {

// Builds the narrow form from the listing state in _s, and the input widgets that the wide page
// takes over, where a pc flag chooses between the two looks. Inputs are filled from _s before
// their signals are connected, so building them does not count as an edit. Typing goes into _s and
// on to _typed(), which leaves the field in use; choices that change what is built call
// scheduleRefresh(). Closures handed to _live() set the texts and states that depend on typing.
// The hint made here is empty for the main language and names the language as optional for the
// others.
QString _fieldHint(const QString& lang) {
    if (lang == ListingState::mainLang()) return {};
    return kestrova::tr("fl_optional_lang").replace(QStringLiteral("{lang}"), lang.toUpper());
}

ui::Label* _phoneHeading(const QString& text, int size, int weight) {
    return new ui::Label(text, theme().text.bodyLarge.withSize(size, 1.375).withWeight(weight));
}

// Reads the state at the time of the call, so a closure that calls it gets the present figures.
// The percentage follows the money in brackets: a percentage of 35 ends the text with " (35%)".
QString _marginText(const ListingState& s) {
    return formatMoney(s.margin(), Session::instance().currency()) + QStringLiteral(" (") +
           QString::number(s.marginPercent()) + QStringLiteral("%)");
}

} // namespace

// ---- shared pieces ----

QWidget* BouquetListingScreen::_sumRow(const QString& label, const QString& value, bool bold,
                                       const QColor& color, ui::Label** valueOut) {
    // A name on the left that takes the spare width and a value at the far end that is not
    // wrapped. The cost, margin and customer price rows of both forms are made here.
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* name = new ui::Label(label, theme().text.bodyMedium);
    name->setColor(theme().colors.textSecondary);
    auto* shown = new ui::Label(value, theme().text.bodyMedium.withWeight(bold ? 700 : 500));
    shown->setWordWrap(false);
    shown->setAlignment(Qt::AlignTrailing);
    // A default QColor is invalid, so a caller that passes {} leaves the label in the colour of
    // its text style.
    if (color.isValid()) shown->setColor(color);
    h->addWidget(name, 1);
    h->addWidget(shown, 0);
    // Gives the caller the value label, for figures that are filled in later. The row owns the
    // label, so the caller must neither delete it nor keep a bare pointer beyond the life of the
    // row.
    if (valueOut) *valueOut = shown;
    return row;
}

// The field is bound to one language for its whole life. After a change of language it is not
// moved over but built again for the new one.
ui::TextField* BouquetListingScreen::_nameField(const QString& lang, bool pc) {
    auto* f = new ui::TextField;
    f->setObjectName(QStringLiteral("name-") + lang);
    // QMap::value() gives an empty text for a language without an entry and adds none; an entry is
    // first made by operator[] when something is typed.
    f->setText(_s.names.value(lang));
    f->setHint(_fieldHint(lang));
    Q_UNUSED(pc);
    // The language is captured by value, so letters typed before a pending refresh still go to the
    // language that the field shows, even if _s already names another one. The text is stored as
    // typed, with its spaces; the places that ask whether a name exists trim it themselves.
    QObject::connect(f, &ui::TextField::textChanged, this, [this, lang](const QString& typed) {
        _s.names[lang] = typed;
        _typed();
    });
    return f;
}

// Works like the name field, with the same binding to one language, but on the map of descriptions
// and over several lines.
ui::TextField* BouquetListingScreen::_descField(const QString& lang, bool pc) {
    auto* f = new ui::TextField;
    f->setObjectName(QStringLiteral("desc-") + lang);
    f->setMultiLine(3, 6);
    f->setText(_s.descriptions.value(lang));
    f->setHint(_fieldHint(lang));
    Q_UNUSED(pc);
    QObject::connect(f, &ui::TextField::textChanged, this, [this, lang](const QString& typed) {
        _s.descriptions[lang] = typed;
        _typed();
    });
    return f;
}

// The desktop page puts its own heading over the field through _field(), so the label is left
// empty there and set on the phone. The state holds the price as text, and typePrice() decides
// what that text becomes.
ui::TextField* BouquetListingScreen::_priceField(bool pc) {
    auto* f = new ui::TextField(pc ? QString() : kestrova::tr("fl_listing_price"));
    f->setObjectName(QStringLiteral("listingPrice"));
    f->setText(_s.priceText);
    // This only asks an on-screen keyboard for digits. Text can still arrive by other means, such
    // as pasting, so the result of typePrice() below is what counts.
    if (f->lineEdit()) f->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    if (pc) {
        f->setSuffixText(currencyUnit(Session::instance().currency()));
        // 17 px tabular figures, so the grouped digits do not shift while typed.
        if (f->lineEdit()) f->lineEdit()->setFont(moneyStyle(17, {}).font());
    }
    QObject::connect(f, &ui::TextField::textChanged, this, [this, f](const QString& typed) {
        // typePrice() takes the raw text and returns the one to show. setText() can raise
        // textChanged again, so the handler relies on typePrice() giving its own result back
        // unchanged: the second pass then finds both texts equal and goes no further.
        const QString next = _s.typePrice(typed);
        if (next != typed) {
            f->setText(next);
            if (f->lineEdit()) f->lineEdit()->setCursorPosition(int(next.size()));
        }
        _typed();
    });
    return f;
}

// The two inputs belong together, because the same digits mean a percentage or a sum of money
// depending on the mode. The segment values "%" and "amount" are keys for the code; just the label
// of the second one differs between the forms.
QWidget* BouquetListingScreen::_modeAndDiscount(bool pc) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* mode = new ui::SegmentedButton;
    mode->setObjectName(QStringLiteral("discountMode"));
    mode->setShowSelectedIcon(false);
    mode->addSegment(QStringLiteral("%"), QStringLiteral("%"));
    const QString currency = Session::instance().currency();
    // The phone names the amount by the currency's code, the desktop by its unit.
    mode->addSegment(QStringLiteral("amount"), pc ? currencyUnit(currency) : currency);
    // Selected before the signal is connected, so that showing the stored mode does not run the
    // handler for a changed one.
    mode->setSelected(_s.percent ? QStringLiteral("%") : QStringLiteral("amount"));
    QObject::connect(mode, &ui::SegmentedButton::selectionChanged, this, [this, mode] {
        const bool percentage = mode->selected().toString() == QStringLiteral("%");
        // Choosing the mode that is already set ends here, so the amount already typed is kept and
        // nothing is built again.
        if (percentage == _s.percent) return;
        _s.chooseMode(percentage);
        // The field is built again, empty; the segment control is not the widget that asks.
        QPointer<BouquetListingScreen> self(this);
        // The handler runs inside a signal of the segment control, and a rebuild replaces that
        // control. Waiting until after the frame lets the signal finish first. The screen itself
        // may be closed by then, which the QPointer shows.
        ui::afterFrame(this, [self] {
            if (self) self->_rebuild();
        });
    });
    auto* field = new ui::TextField;
    field->setObjectName(QStringLiteral("listingDiscount"));
    field->setHint(QStringLiteral("0"));
    field->setText(_s.discountText);
    // Unlike the price, the discount asks the keyboard for formatted numbers, which include a
    // decimal separator. What is accepted is again settled by the state, in typeDiscount().
    if (field->lineEdit()) field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QObject::connect(field, &ui::TextField::textChanged, this, [this, field](const QString& typed) {
        // The same round trip as in the price field: the state returns the text to show, the field
        // is changed only if it differs, and typeDiscount() has to leave its own result as it is.
        const QString next = _s.typeDiscount(typed);
        if (next != typed) {
            field->setText(next);
            if (field->lineEdit()) field->lineEdit()->setCursorPosition(int(next.size()));
        }
        _typed();
    });
    QPointer<ui::TextField> guard(field);
    // Whether the amount is refused is asked of the state after each change and not remembered
    // here. An empty text takes an earlier error away again.
    _live([this, guard] {
        if (guard) guard->setError(_s.percentRefused() ? kestrova::tr("fl_percent_whole") : QString());
    });
    h->addWidget(mode, 0, Qt::AlignTop);
    h->addWidget(field, 1);
    return row;
}

// The first entry has an empty key and stands for no badge, so an empty _s.badge and this entry
// mean the same. The preview card tests for the empty key in the same way.
QWidget* BouquetListingScreen::_badgeField(bool pc) {
    QList<std::pair<QVariant, QString>> items{{QVariant(QString()), kestrova::tr("fl_badge_none")}};
    for (const QString& key : ListingState::badges)
        items.append({QVariant(key), kestrova::tr("fl_badge_" + key)});
    // Both kinds of menu are handled through the base type from here on, so the name, the value
    // and the handler are set once for the two of them. The entries are given in the branches,
    // because each kind takes them through its own method.
    ui::DropdownField* drop = nullptr;
    if (pc) {
        // On the desktop page every badge of the menu is shown as the pill it becomes.
        auto* pills = new BadgeDropdown;
        pills->setEntries(items);
        drop = pills;
    } else {
        drop = new ui::DropdownField(kestrova::tr("fl_badge"));
        drop->setItems(items);
    }
    drop->setObjectName(QStringLiteral("listingBadge"));
    drop->setValue(QVariant(_s.badge));
    QObject::connect(drop, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        _s.badge = v.toString();
        // A refresh is needed because the preview on the desktop page builds its pill from the
        // badge and does not follow it by a closure.
        scheduleRefresh();
    });
    return drop;
}

// A width of 0 leaves the size to the layout, as on the phone, where save and cancel share the row
// equally. Any positive width also fixes the height at 52.
QWidget* BouquetListingScreen::_saveButton(int width) {
    auto* save = new ui::FilledButton(kestrova::tr("save"));
    save->setObjectName(QStringLiteral("listingSave"));
    if (width > 0) save->setFixedSize(width, 52);
    // The label takes the busy state of the moment the button is built, so the page has to be
    // built again when a save starts or ends for the label to follow.
    busyLabel(save, _s.busy, kestrova::tr("save"));
    QObject::connect(save, &QAbstractButton::clicked, this,
                     [this] { spawn(_save(), QStringLiteral("listing save")); });
    QPointer<ui::FilledButton> guard(save);
    // Enabled only while nothing is in flight and the state can be saved. The first condition
    // keeps a second click from starting a second save; the second is asked again as the user
    // types.
    _live([this, guard] {
        if (guard) guard->setEnabled(!_s.busy && _s.canSave());
    });
    return save;
}

// Shows saved photos and picks that are not uploaded yet in one strip, but from two lists. The
// strip reports a removal with the index in the list concerned, so the two handlers below must not
// be exchanged.
QWidget* BouquetListingScreen::_photoStrip(bool pc) {
    PhotoStripOptions o;
    o.urls = _s.images;
    for (const PendingPick& p : _s.pending)
        o.pending.append(p.bytes);
    // The phone form writes the same limit as "/5" in its heading, so the two have to be changed
    // together.
    o.maxPhotos = 5;
    o.thumbs = true;
    o.removable = true;
    o.size = pc ? 128 : 84;
    o.slotLayout = pc;
    // Decided when the strip is built, so the page has to be built again once an upload starts or
    // ends. The callback is then an empty action and not an unset function, so that calling it
    // does no harm.
    if (_s.uploading) {
        // One upload at a time: a photo picked meanwhile is not taken.
        o.onAdd = [](QByteArray, QString) {};
    } else {
        o.onAdd = [this](QByteArray bytes, QString name) {
            // The bytes are moved into the task, which spares a copy of the picture data and lets
            // the task own them after this handler has returned.
            spawn(_addPhoto(std::move(bytes), std::move(name)), QStringLiteral("listing photo"));
        };
    }
    // A saved photo exists on the service, so its removal takes the longer way through
    // _removePhoto(). A pick exists just in the list here and is simply dropped from it.
    o.onRemoveUrl = [this](int index) { _removePhoto(index); };
    o.onRemovePending = [this](int index) {
        // The index dates from the moment the strip was built, and the list may have become
        // shorter since then. removeAt() needs a valid index, so one that no longer fits is
        // ignored.
        if (index < 0 || index >= _s.pending.size()) return;
        _s.pending.removeAt(index);
        scheduleRefresh();
    };
    auto* strip = new PhotoStrip(std::move(o));
    strip->setObjectName(QStringLiteral("listingPhotos"));
    return strip;
}

// ---- phone form ----

QWidget* BouquetListingScreen::_phone() {
    // Chooses one of three bodies under the same app bar: a spinner while loading, the message of
    // a failed load, or the form. Loading is tested first, so an error left from before is not
    // shown during a new load. The form is built in the last case alone, and until then _scroll is
    // not set here.
    auto* page = new ui::Scaffold;
    page->setObjectName(QStringLiteral("listingPhone"));
    QList<QWidget*> actions;
    if (!_s.id.isEmpty()) {
        auto* bin = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        bin->setObjectName(QStringLiteral("listingDelete"));
        bin->setColor(bouquetColors().shortText);
        // Deleting also waits for the load here, since this page is shown while the listing is
        // still being read.
        bin->setEnabled(!_s.busy && !_s.loading);
        QObject::connect(bin, &QAbstractButton::clicked, this,
                         [this] { spawn(_delete(), QStringLiteral("listing deletion")); });
        actions.append(bin);
    }
    // The bar tells a new listing from a saved one by the id, the same test that decides whether
    // there is a bin.
    page->setAppBar(
        new ui::AppBar(kestrova::tr(_s.id.isEmpty() ? "fl_new_listing" : "fl_edit_listing"), actions));
    if (_s.loading) {
        auto* box = new QWidget;
        auto* c = new QVBoxLayout(box);
        auto* spin = new ui::Spinner;
        spin->setObjectName(QStringLiteral("listingLoading"));
        c->addWidget(spin, 0, Qt::AlignCenter);
        page->setBody(box);
    } else if (_s.error) {
        auto* box = new QWidget;
        auto* c = new QVBoxLayout(box);
        c->setContentsMargins(24, 24, 24, 24);
        // The error is optional and is read only in this branch, after the test has shown that
        // there is one.
        auto* text = new ui::Label(*_s.error);
        text->setObjectName(QStringLiteral("listingLoadError"));
        text->setAlignment(Qt::AlignHCenter);
        c->addWidget(text, 0, Qt::AlignCenter);
        page->setBody(box);
    } else {
        page->setBody(_phoneBody());
    }
    return page;
}

// The order of the calls is the order on the screen, with the recipe first. Name and description
// are built for their own languages, nameLang and descLang, so on the phone the two can be edited
// in different languages.
QWidget* BouquetListingScreen::_phoneBody() {
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("listingScroll"));
    scroll->setContentMargins(16, 16, 16, 24);
    scroll->setSpacing(12);
    _scroll = scroll;

    scroll->addWidget(_phoneHeading(kestrova::tr("fl_components"), 16, 700));
    auto* cards = new QWidget;
    auto* cardCol = new QVBoxLayout(cards);
    cardCol->setContentsMargins(0, 0, 0, 0);
    cardCol->setSpacing(8);
    for (int i = 0; i < _s.lines.size(); ++i)
        cardCol->addWidget(_recipeRow(i));
    // An empty box would still take a gap of 12 in the column, so it is left out when there are no
    // lines. It has no parent at that point and nothing else would free it, hence the delete.
    if (!_s.lines.isEmpty())
        scroll->addWidget(cards);
    else
        delete cards;
    auto* add = new ui::OutlinedButton(kestrova::tr("add_stem"));
    add->setObjectName(QStringLiteral("listingAddStem"));
    add->setGlyph(ui::icons::add);
    QObject::connect(add, &QAbstractButton::clicked, this,
                     [this] { spawn(_addStem(), QStringLiteral("stem pick")); });
    scroll->addWidget(add);

    scroll->addWidget(_phoneHeading(kestrova::tr("fl_listing_name"), 16, 600));
    scroll->addWidget(_langTabs(false));
    scroll->addWidget(_nameField(_s.nameLang, false));
    scroll->addWidget(_phoneHeading(kestrova::tr("fl_description"), 16, 600));
    scroll->addWidget(_langTabs(true));
    scroll->addWidget(_descField(_s.descLang, false));

    // Built once for each page: with three photos the heading ends in " 3/5". Changes of the
    // photos refresh the page, which brings the new number.
    scroll->addWidget(_phoneHeading(kestrova::tr("fl_photos") + QStringLiteral(" ") +
                                        QString::number(_s.photoCount()) + QStringLiteral("/5"),
                                    16, 600));
    scroll->addWidget(_photoStrip(false));
    scroll->addWidget(_priceField(false));

    // The discount's heading, with the price it gives while it applies.
    auto* saleRow = new QWidget;
    auto* saleLine = new QHBoxLayout(saleRow);
    saleLine->setContentsMargins(0, 0, 0, 0);
    saleLine->setSpacing(8);
    saleLine->addWidget(_phoneHeading(kestrova::tr("fl_sale_discount"), 16, 600), 1);
    auto* gives = new ui::Label(QString(), theme().text.bodyMedium.withWeight(600));
    gives->setObjectName(QStringLiteral("listingDiscountGives"));
    gives->setWordWrap(false);
    gives->setColor(bouquetColors().goodPhone);
    saleLine->addWidget(gives, 0);
    scroll->addWidget(saleRow);
    QPointer<ui::Label> givesGuard(gives);
    // The label is hidden until compare() gives an earlier price. The percentage is written behind
    // the final price with a true minus sign, U+2212, and not a hyphen: a discount of 15 percent
    // ends in "(−15%)".
    _live([this, givesGuard] {
        if (!givesGuard) return;
        const bool shown = _s.compare().has_value();
        givesGuard->setVisible(shown);
        if (shown)
            givesGuard->setText(formatMoney(_s.finalPrice(), Session::instance().currency()) +
                                QStringLiteral(" (") + QChar(0x2212) + QString::number(_s.discountPercent()) +
                                QStringLiteral("%)"));
    });
    // Mode and amount are built here whatever discountOn says; the phone form has no switch for
    // the discount, unlike the desktop page.
    scroll->addWidget(_modeAndDiscount(false));
    scroll->addWidget(_badgeField(false));

    // Makes a switch row for one flag, as the helper of the desktop page does. The pointer leads
    // into _s, so the handler writes the listing's own flag and needs no code for the single
    // flags.
    const auto toggle = [this](const char* key, const char* name, bool* field) {
        auto* row = new SwitchRow(kestrova::tr(key), *field, [this, field](bool on) {
            *field = on;
            scheduleRefresh();
        });
        row->setObjectName(QString::fromLatin1(name));
        return row;
    };
    // A new listing has no id and is not offered this switch, in line with the desktop page.
    if (!_s.id.isEmpty()) scroll->addWidget(toggle("fl_listing_active", "listingActive", &_s.isActive));
    scroll->addWidget(toggle("fl_show_on_site", "listingOnSite", &_s.showOnStorefront));
    scroll->addWidget(_figuresCard());

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 4, 0, 0);
    buttonRow->setSpacing(12);
    auto* cancel = new ui::OutlinedButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("listingCancel"));
    QObject::connect(cancel, &QAbstractButton::clicked, this, [this] { _leave(false); });
    buttonRow->addWidget(cancel, 1);
    buttonRow->addWidget(_saveButton(0), 1);
    scroll->addWidget(buttons);
    return scroll;
}

// Serves both rows of chips. The flag picks the language that is shown as chosen, the one a click
// sets, the texts that are examined and the object names, so these four must stay on the same
// side.
QWidget* BouquetListingScreen::_langTabs(bool description) {
    auto* box = new QWidget;
    box->setObjectName(description ? QStringLiteral("descLangs") : QStringLiteral("nameLangs"));
    auto* flow = new ui::FlowLayout(box, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString main = ListingState::mainLang();
    const QString current = description ? _s.descLang : _s.nameLang;
    for (const QString& lang : ListingState::langOrder()) {
        auto* chip = new ui::Chip(lang.toUpper());
        chip->setObjectName((description ? QStringLiteral("descLang-") : QStringLiteral("nameLang-")) + lang);
        chip->setSelectable(true);
        chip->setSelected(lang == current);
        // The conditional gives a reference to one of two members, so the assignment changes just
        // the language of this row and leaves the other where it was. The refresh then builds the
        // field for the new language.
        QObject::connect(chip, &QAbstractButton::clicked, this, [this, lang, description] {
            (description ? _s.descLang : _s.nameLang) = lang;
            scheduleRefresh();
        });
        flow->addWidget(chip);
        // The main language carries no mark and so needs no closure.
        if (lang == main) continue;
        QPointer<ui::Chip> guard(chip);
        // A dot marks a language that already has text, as in "EN •", where the desktop tabs put a
        // "+" on those without a name. Spaces alone do not count as text. The label is compared
        // first, so the chip is not touched while its mark stays the same.
        _live([this, guard, lang, description] {
            if (!guard) return;
            const QMap<QString, QString>& texts = description ? _s.descriptions : _s.names;
            const QString label =
                lang.toUpper() + (texts.value(lang).trimmed().isEmpty() ? QString() : QStringLiteral(" •"));
            if (guard->text() != label) guard->setText(label);
        });
    }
    return box;
}

// The phone's counterpart of _pcLine(), for one valid index of the recipe. Price and stock share
// the subtitle, and the handlers take copies of what they need, because the line may be gone or
// moved when they run.
QWidget* BouquetListingScreen::_recipeRow(int index) {
    const ListingLine& line = _s.lines.at(index);
    const QString currency = Session::instance().currency();
    // Collecting the parts first means that a missing price or a service without stock leaves no
    // stray separator; a line with neither gets an empty subtitle.
    QStringList parts;
    if (line.price) parts.append(formatMoney(*line.price, currency));
    if (!line.isService) {
        QString stock = kestrova::tr("stock") + QStringLiteral(": ") + formatQty(line.availableStock);
        // A short line also says how many are needed. With 3 in stock and a quantity of 5, the
        // stock text ends in 3 and is followed by the needed 5 in brackets.
        if (line.isShort())
            stock += QStringLiteral(" (") + kestrova::tr("fl_needed") + QStringLiteral(" ") +
                     QString::number(line.quantity) + QStringLiteral(")");
        parts.append(stock);
    }
    auto* tile = new ui::ListTile(line.title(), parts.join(QStringLiteral(" · ")));
    tile->setObjectName(QStringLiteral("listingLine%1").arg(index));
    tile->titleLabel()->setMaxLines(2);
    if (line.isShort()) tile->subtitleLabel()->setColor(bouquetColors().shortText);
    tile->setLeading(new StemThumb(line.imageUrl, 44, 6));

    auto* trailing = new QWidget;
    auto* h = new QHBoxLayout(trailing);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    const auto compact = [](char16_t glyph, const QString& tip, const QString& name) {
        auto* b = new ui::IconButton(glyph, tip);
        b->setObjectName(name);
        b->setPadded(false);
        b->setButtonSize(36);
        b->setIconSize(20);
        return b;
    };
    auto* minus = compact(ui::icons::remove, QString(), QStringLiteral("lineMinus%1").arg(index));
    auto* qty = new ui::Label(QString::number(line.quantity), theme().text.bodyMedium.withWeight(700));
    qty->setObjectName(QStringLiteral("lineQty%1").arg(index));
    qty->setWordWrap(false);
    auto* plus = compact(ui::icons::add, QString(), QStringLiteral("linePlus%1").arg(index));
    auto* bin =
        compact(ui::icons::deleteOutline, kestrova::tr("delete"), QStringLiteral("lineRemove%1").arg(index));
    bin->setColor(bouquetColors().shortText);
    // Fixed for the life of the row: with 4 shown, minus asks for 3 and plus for 5. The refresh
    // builds the row again with the new number, so that the next press counts from there.
    const qint64 quantity = line.quantity;
    QObject::connect(minus, &QAbstractButton::clicked, this, [this, index, quantity] {
        _s.setQty(index, quantity - 1);
        scheduleRefresh();
    });
    QObject::connect(plus, &QAbstractButton::clicked, this, [this, index, quantity] {
        _s.setQty(index, quantity + 1);
        scheduleRefresh();
    });
    QObject::connect(bin, &QAbstractButton::clicked, this, [this, index] {
        _s.removeLine(index);
        scheduleRefresh();
    });
    h->addWidget(minus);
    h->addWidget(qty);
    h->addWidget(plus);
    h->addWidget(bin);
    tile->setTrailing(trailing);
    // Without a product id the tile is not clickable and has no handler, as there is no product to
    // open. The false tells _openProduct() that the call comes from the phone form; the desktop
    // page passes true.
    if (!line.productId.isEmpty()) {
        tile->setClickable(true);
        const QString productId = line.productId;
        QObject::connect(tile, &ui::ListTile::clicked, this,
                         [this, productId] { _openProduct(productId, false); });
    }
    auto* card = new Panel(tile);
    return card;
}

// Puts the figures at the end of the form, after the inputs they depend on. The cost is written
// once, since changes of the recipe build the form again, while the other two follow the typed
// price and discount.
QWidget* BouquetListingScreen::_figuresCard() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    const QString currency = Session::instance().currency();
    // A cashier sees what the customer pays, but neither the cost nor the margin.
    const bool cashier = ListingState::cashier();
    if (!cashier) {
        auto* row = _sumRow(kestrova::tr("fl_components_cost"), formatMoney(_s.cost(), currency), false, {});
        row->setObjectName(QStringLiteral("figureCost"));
        col->addWidget(row);
    }
    ui::Label* pays = nullptr;
    auto* paysRow = _sumRow(kestrova::tr("fl_customer_pays"), QString(), true, {}, &pays);
    paysRow->setObjectName(QStringLiteral("figurePays"));
    col->addWidget(paysRow);
    // Stays null for a cashier, because no margin row is built. The guard made from it below is
    // then null from the start, and the same test that covers a deleted label skips the margin for
    // a cashier.
    ui::Label* margin = nullptr;
    if (!cashier) {
        auto* row = _sumRow(kestrova::tr("fl_margin"), QString(), false, {}, &margin);
        row->setObjectName(QStringLiteral("figureMargin"));
        col->addWidget(row);
    }
    QPointer<ui::Label> paysGuard(pays), marginGuard(margin);
    _live([this, paysGuard, marginGuard, currency] {
        if (paysGuard) paysGuard->setText(formatMoney(_s.finalPrice(), currency));
        if (marginGuard) {
            marginGuard->setText(_marginText(_s));
            // Zero still counts as good; the warning colour starts with a negative margin, as on
            // the desktop page.
            marginGuard->setColor(_s.margin() >= 0 ? bouquetColors().goodPhone : bouquetColors().shortText);
        }
    });
    auto* card = new Panel(body, QMargins(16, 16, 16, 16));
    card->setObjectName(QStringLiteral("listingFigures"));
    return card;
}

} // namespace kestrova
