// The product editor's phone form: one scrolling column of the photos, the product's fields, its
// switches, the store-type fields, the visibility card, a card per variant, the usage and the
// movements, and the save button. Also the field builders that the desktop layout shares.

#include "catalog/editor/ProductEditForm.h"

#include "catalog/editor/ProductEditScreen.h"
#include "core/Format.h"
#include "core/StoreFields.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Settings.h"
#include "shell/kit/StoreFieldsForm.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kestrova {

namespace editform {

// Ties a text field to a string of the editor's state: each edit is written to *target at once, so
// a save reads the state and not the widgets. The field keeps the bare pointer, so the string must
// stay at its address for as long as the field can be edited.
ui::TextField* boundField(QString* target, const QString& label, const char* name, bool money,
                          Qt::InputMethodHints hints) {
    auto* f = new ui::TextField(label);
    f->setObjectName(QString::fromLatin1(name));
    // The stored text goes in before the signal is connected, so showing it does not write it back
    // or regroup it.
    f->setText(*target);
    if (f->lineEdit()) f->lineEdit()->setInputMethodHints(hints);
    QObject::connect(f, &ui::TextField::textChanged, f, [f, target, money](const QString& typed) {
        if (!money) {
            *target = typed;
            return;
        }
        // Digits only, grouped by three; a field never shows 0. More digits than an amount holds
        // stay as bare digits, which the save refuses.
        QString next;
        // For money fields, typing 1200 stores it grouped by three digits, and a value of 0 leaves
        // the field and the state empty. If no amount can be read, every character except 0 to 9
        // is dropped.
        if (const std::optional<qint64> value = parseMoneyInput(typed)) {
            next = *value == 0 ? QString() : groupDigits(*value);
        } else {
            for (const QChar c : typed)
                if (c >= u'0' && c <= u'9') next += c;
        }
        *target = next;
        // The text is put back only if formatting changed it; a signal raised by setText itself
        // then finds nothing left to change and the chain ends. The cursor goes to the end, since
        // grouping moves the digits.
        if (next != typed) {
            f->setText(next);
            if (f->lineEdit()) f->lineEdit()->setCursorPosition(int(next.size()));
        }
    });
    return f;
}

// The field takes all the spare width and the button keeps its own. The row has no parent yet; it
// takes over both widgets, and the caller has to place it in a layout.
QWidget* withButton(QWidget* field, QWidget* button) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(field, 1);
    h->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

// Shares the width by the two factors: with 2 and 1, `a` gets about two thirds. `b` may be null,
// and then `a` fills the row; _variantCard relies on this when there is no stock field.
QWidget* pair(QWidget* a, QWidget* b, int flexA, int flexB) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(a, flexA);
    if (b) h->addWidget(b, flexB);
    return row;
}

} // namespace editform

using editform::boundField;
using editform::pair;
using editform::withButton;

// onChanged gets the chosen id as text, empty for "-". The result is the bare dropdown if onAdd is
// empty, and otherwise a row with an add button, so callers must not count on getting a
// DropdownField.
QWidget* ProductEditScreen::_dropdown(const QString& label, const QString& value, const QList<QJsonObject>& items,
                                      std::function<void(QString)> onChanged, bool clearable,
                                      std::function<void()> onAdd, const char* name) {
    auto* drop = new ui::DropdownField(label);
    drop->setObjectName(QString::fromLatin1(name));
    QList<std::pair<QVariant, QString>> entries;
    // "-" stands for none; an id that no row has shows as nothing chosen and stays in the state.
    if (clearable) entries.append({QVariant(QString()), QStringLiteral("-")});
    // Ids are turned into text because the chosen value is text as well: a row with the number 7
    // becomes "7" and so matches a stored "7".
    for (const QJsonObject& row : items) {
        const QJsonValue id = row.value(QStringLiteral("id"));
        const QJsonValue text = row.value(QStringLiteral("name"));
        entries.append({QVariant(id.isString() ? id.toString() : id.toVariant().toString()),
                        text.isString() ? text.toString() : text.toVariant().toString()});
    }
    drop->setItems(entries);
    // Set before the connect, so that showing the stored choice does not call onChanged, which on
    // the phone form would ask for another rebuild.
    drop->setValue(QVariant(value));
    QObject::connect(drop, &ui::DropdownField::valueChanged, this,
                     [onChanged](const QVariant& v) { onChanged(v.toString()); });
    if (!onAdd) return drop;
    // The desktop form names its add buttons; the phone form's have no tooltip.
    auto* add = new ui::IconButton(ui::icons::add, label.isEmpty() ? kestrova::tr("add") : QString());
    add->setObjectName(QString::fromLatin1(name) + QStringLiteral("Add"));
    QObject::connect(add, &QAbstractButton::clicked, this, [onAdd] { onAdd(); });
    return withButton(drop, add);
}

// `index` must be a valid place in `_s.variants` and serves only while the field is being built.
// The field writes straight into that variant, and `dense` leaves the caption off.
QWidget* ProductEditScreen::_barcodeField(int index, bool dense) {
    EditVariant& v = _s.variants[index];
    auto* field = boundField(&v.barcode, dense ? QString() : kestrova::tr("barcode"),
                             "peBarcode", false, Qt::ImhDigitsOnly);
    auto* generate = new ui::IconButton(editform::aiGlyph, kestrova::tr("generate_barcode"));
    generate->setObjectName(QStringLiteral("peGenerate%1").arg(index));
    // The button remembers the variant's key and not its index, since removing an earlier variant
    // shifts the places. If the variant is gone, no key matches and no barcode changes. A new code
    // replaces the one already there, and the rebuild shows it.
    const quint64 key = v.key;
    QObject::connect(generate, &QAbstractButton::clicked, this, [this, key] {
        for (EditVariant& row : _s.variants)
            if (row.key == key) row.barcode = generateEan13();
        _rebuild();
    });
    return withButton(field, generate);
}

QWidget* ProductEditScreen::_descriptionField(bool dense) {
    auto* field = boundField(&_s.description, dense ? QString() : kestrova::tr("fl_description"), "peDescription",
                             false, Qt::ImhNone);
    // Multi-line: the bound single-line editor is replaced by the text area.
    field->setMultiLine(2, dense ? 5 : 6);
    // The text that boundField filled in went to the editor that has just been replaced, so the
    // new text area needs it again.
    field->setText(_s.description);
    QWidget* button;
    if (_s.aiBusy) {
        auto* spin = new ui::Spinner(18, 2);
        spin->setObjectName(QStringLiteral("peAiBusy"));
        auto* holder = new QWidget;
        // The fixed box holds the place of the button, so the row does not shrink to the small
        // spinner while the description is being written.
        holder->setFixedSize(48, 48);
        auto* c = new QHBoxLayout(holder);
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(spin, 0, Qt::AlignCenter);
        button = holder;
    } else {
        auto* ai = new ui::IconButton(editform::aiGlyph, kestrova::tr("fl_ai_write"));
        ai->setObjectName(QStringLiteral("peAiWrite"));
        QObject::connect(ai, &QAbstractButton::clicked, this,
                         [this] { spawn(_aiDescription(), QStringLiteral("AI description")); });
        button = ai;
    }
    return withButton(field, button);
}

// Shows one of three bodies, tested in this order: the spinner while loading, the error text, or
// the form. The save button belongs to the form, so a product that failed to load cannot be saved
// from here.
QWidget* ProductEditScreen::_phone() {
    auto* page = new ui::Scaffold;
    page->setObjectName(QStringLiteral("productEditPhone"));
    QList<QWidget*> actions;
    // A new product has nothing to delete, and during loading the button is left out. While a save
    // runs it is there but disabled, so that a deletion cannot be started in the middle of it.
    if (!_s.isNew() && !_s.loading) {
        auto* bin = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        bin->setObjectName(QStringLiteral("peDelete"));
        bin->setEnabled(!_s.saving);
        _deleteButton = bin;
        QObject::connect(bin, &QAbstractButton::clicked, this,
                         [this] { spawn(_delete(), QStringLiteral("product deletion")); });
        actions.append(bin);
    }
    page->setAppBar(new ui::AppBar(kestrova::tr(_s.isNew() ? "new_product" : "edit_product"), actions));
    if (_s.loading) {
        auto* box = new QWidget;
        auto* c = new QVBoxLayout(box);
        auto* spin = new ui::Spinner;
        spin->setObjectName(QStringLiteral("peLoading"));
        c->addWidget(spin, 0, Qt::AlignCenter);
        page->setBody(box);
    } else if (_s.loadError) {
        auto* box = new QWidget;
        auto* c = new QVBoxLayout(box);
        c->setContentsMargins(24, 24, 24, 24);
        auto* text = new ui::Label(*_s.loadError);
        text->setObjectName(QStringLiteral("peLoadError"));
        text->setAlignment(Qt::AlignHCenter);
        c->addWidget(text, 0, Qt::AlignCenter);
        page->setBody(box);
    } else {
        page->setBody(_phoneBody());
    }
    return page;
}

// Builds the whole column from `_s`. Several parts depend on the switches: a service loses the
// parameters, the initial stock and the movements, and hasVariants adds the variant names and the
// add button. That is why a change of a switch rebuilds the form.
QWidget* ProductEditScreen::_phoneBody() {
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("peScroll"));
    scroll->setContentMargins(16, 16, 16, 24);
    scroll->setSpacing(12);
    _scroll = scroll;

    scroll->addWidget(_photoStrip());
    scroll->addWidget(boundField(&_s.name, kestrova::tr("product_name"), "peName", false, Qt::ImhNone));
    scroll->addWidget(_descriptionField(false));
    scroll->addWidget(_dropdown(
        kestrova::tr("category"), _s.categoryId, _s.categories,
        [this](QString id) {
            _s.categoryId = id;
            _rebuild();
        },
        true, [this] { spawn(_newCategory(), QStringLiteral("quick category")); }, "peCategory"));
    scroll->addWidget(_dropdown(
        kestrova::tr("brand"), _s.brandId, _s.brands,
        [this](QString id) {
            _s.brandId = id;
            _rebuild();
        },
        true, [this] { spawn(_newBrand(), QStringLiteral("quick brand")); }, "peBrand"));
    // The unit has neither the "-" entry nor an add button, so it can be exchanged for another one
    // but not cleared here.
    scroll->addWidget(_dropdown(
        kestrova::tr("unit"), _s.unitId, _s.units,
        [this](QString id) {
            _s.unitId = id;
            _rebuild();
        },
        false, {}, "peUnit"));

    // `field` points at a member of `_s` itself, which stays in place as long as the screen does,
    // so the handler may keep the pointer.
    const auto toggle = [this](const char* key, const char* name, bool* field) {
        auto* row = new SwitchRow(kestrova::tr(key), *field, [this, field](bool on) {
            *field = on;
            _rebuild();
        });
        row->setObjectName(QString::fromLatin1(name));
        return row;
    };
    scroll->addWidget(toggle("active", "peActive", &_s.isActive));
    scroll->addWidget(toggle("service_no_stock", "peService", &_s.isService));
    scroll->addWidget(toggle("has_variants", "peHasVariants", &_s.hasVariants));

    if (!_s.isService) {
        auto* form = StoreFieldsForm::forEntity(QStringLiteral("product"), &_s.attributes, [this] { scheduleRefresh(); });
        // Whether the store type has any fields for products is known only once the form exists.
        // An unused one has no parent that would free it, so it is deleted here.
        if (form->hasFields()) {
            scroll->addWidget(new ui::Label(kestrova::tr("product_params"), theme().text.titleMedium.withWeight(700)));
            scroll->addWidget(form);
        } else {
            delete form;
        }
    }
    scroll->addWidget(_visibilityCard());
    // Also runs with hasVariants off: the card then has no name or remove button and holds the
    // price, cost and codes of the product itself.
    for (int i = 0; i < _s.variants.size(); ++i) scroll->addWidget(_variantCard(i));
    if (_s.hasVariants) {
        auto* add = new ui::OutlinedButton(kestrova::tr("add_variant"));
        add->setObjectName(QStringLiteral("peAddVariant"));
        add->setGlyph(ui::icons::add);
        QObject::connect(add, &QAbstractButton::clicked, this, [this] {
            // Appending can move the list's elements in memory, while the fields on screen hold
            // pointers into them. The rebuild therefore has to follow at once.
            _s.variants.append(EditVariant());
            _rebuild();
        });
        scroll->addWidget(add);
    }
    // The usage card waits until _loadUsage has stored an answer. The movements card needs only an
    // existing product that is not a service, and shows its "empty" line until there is something
    // to list.
    if (_s.usage) scroll->addWidget(_usageCard());
    if (!_s.isNew() && !_s.isService) scroll->addWidget(_movementsCard());

    auto* save = new ui::FilledButton(kestrova::tr("save"));
    save->setObjectName(QStringLiteral("peSave"));
    // Busy shows the progress, and disabling keeps a second tap from starting another save while
    // the first one runs.
    save->setBusy(_s.saving);
    save->setEnabled(!_s.saving);
    _saveButton = save;
    QObject::connect(save, &QAbstractButton::clicked, this, [this] { spawn(_save(), QStringLiteral("product save")); });
    scroll->addWidget(save);
    return scroll;
}

// Builds the card of one variant with fields bound directly to its entry in `_s.variants`. The
// reference and the index hold for this build only; what runs later goes by the key.
QWidget* ProductEditScreen::_variantCard(int index) {
    EditVariant& v = _s.variants[index];
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    const quint64 key = v.key;

    if (_s.hasVariants) {
        auto* name = boundField(&v.name, kestrova::tr("variant_name"), "peVariantName", false, Qt::ImhNone);
        // The remove button is missing on the last variant, so the list cannot be emptied from
        // here.
        if (_s.variants.size() > 1) {
            auto* remove = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
            remove->setObjectName(QStringLiteral("peRemoveVariant%1").arg(index));
            remove->setColor(theme().colors.error);
            QObject::connect(remove, &QAbstractButton::clicked, this, [this, key] {
                for (qsizetype i = 0; i < _s.variants.size(); ++i) {
                    if (_s.variants.at(i).key != key) continue;
                    // Only a variant with an id is noted in removedVariantIds. One that was added
                    // here and not yet saved just disappears from the list. The id must be read
                    // before removeAt, which destroys the entry.
                    if (!_s.variants.at(i).id.isEmpty()) _s.removedVariantIds.append(_s.variants.at(i).id);
                    _s.variants.removeAt(i);
                    break;
                }
                _rebuild();
            });
            col->addWidget(withButton(name, remove));
        } else {
            col->addWidget(name);
        }
        // The photo strip needs a variant that already has an id, in a product that exists; a
        // variant just added goes without it until then.
        if (!v.id.isEmpty() && !_s.isNew()) col->addWidget(_variantPhotoStrip(index));
    }
    if (!_s.isService) {
        auto* form = StoreFieldsForm::forEntity(QStringLiteral("variant"), &v.attrs, [this] { scheduleRefresh(); });
        if (form->hasFields()) col->addWidget(form);
        else delete form;
    }
    // Both amounts use the money mode of boundField, so the state holds grouped text and an empty
    // string for zero, not a number.
    col->addWidget(pair(boundField(&v.price, kestrova::tr("price"), "pePrice", true, Qt::ImhDigitsOnly),
                        boundField(&v.cost, kestrova::tr("cost_price"), "peCost", true, Qt::ImhDigitsOnly)));
    col->addWidget(_barcodeField(index, false));
    // Stays null for a service and for a variant that already has an id, and the SKU field then
    // takes the whole row. The initial stock is asked for only while the variant is new.
    QWidget* stock = nullptr;
    if (v.id.isEmpty() && !_s.isService)
        stock = boundField(&v.stock, kestrova::tr("initial_stock"), "peStock", false, Qt::ImhFormattedNumbersOnly);
    col->addWidget(pair(boundField(&v.sku, kestrova::tr("sku"), "peSku", false, Qt::ImhNone), stock));

    auto* card = new Panel(body, QMargins(16, 16, 16, 16));
    card->setObjectName(QStringLiteral("peVariant%1").arg(index));
    return card;
}

} // namespace kestrova
