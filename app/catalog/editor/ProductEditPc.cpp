// The product editor's desktop layout from 1000 pixels of window width: a breadcrumb, the title
// row, three tabs (main, variants, stock) over the same state as the phone form, and a bottom bar
// that stays in view.

#include "catalog/editor/ProductEditForm.h"
#include "catalog/editor/ProductEditScreen.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/StoreFields.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Panel.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Settings.h"
#include "shell/kit/StoreFieldsForm.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Async.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kestrova {

using editform::boundField;

namespace {

// Builds the wide page anew from the edit state `_s` each time `_rebuild()` asks for it. `_pc()`
// lays out the frame and puts the body of the tab named by `_s.pcTab` into the scroll column, so
// the widgets of the other two tabs do not exist meanwhile. Bound text fields write straight into
// `_s` through pointers, while switches, dropdowns and tab changes set a member and call
// `_rebuild()`, which discards this page. `_pc()` also hands out the pointers to the scroll column
// and the buttons, by which `_rebuild()` restores the scroll position and `_save()` and
// `_delete()` hold the controls.
constexpr int _photoColumn = 200;
constexpr int _cardWidth = 520;

// A label above its field, 4 pixels apart.
QWidget* _box(const QString& label, QWidget* field) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* l = new ui::Label(label, theme().text.bodyMedium.withSize(14, 1.3));
    l->setColor(theme().colors.textSecondary);
    col->addWidget(l);
    col->addWidget(field);
    return box;
}

// Fields side by side by their weights, 16 pixels apart.
QWidget* _pcRow(const QList<std::pair<QWidget*, int>>& cells) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    // Cells of unequal height line up at their tops instead of being stretched. Only the vertical
    // alignment is given, so each still fills its share of the width.
    for (const auto& [w, flex] : cells) h->addWidget(w, flex, Qt::AlignTop);
    return row;
}

// The price field's digits as money; digits too many for an amount are grouped as they are.
QString _moneyText(const QString& field) {
    QString digits;
    // Keeps the ASCII digits only, so the grouping in the field's text falls away: "12 500"
    // becomes "12500".
    for (const QChar c : field)
        if (c >= u'0' && c <= u'9') digits += c;
    // A price not filled in stays an empty cell and is not shown as zero.
    if (digits.isEmpty()) return {};
    if (const std::optional<qint64> value = parseMoneyInput(digits)) return formatMoney(*value, Session::instance().currency());
    QString grouped;
    // A space goes in where the number of digits still to come is a multiple of three: of 1234567,
    // six are left at i = 1 and three at i = 4, which gives "1 234 567". The test for i > 0 keeps
    // 123456 from starting with a space.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += u' ';
        grouped += digits.at(i);
    }
    // U+202A and U+202C enclose the amount as a left-to-right run, so that number and unit keep
    // their order inside right-to-left text.
    return QChar(0x202A) + grouped + u' ' + currencyUnit(Session::instance().currency()) + QChar(0x202C);
}

// The first picked photo, covering a square with rounded corners.
class PendingPreview : public QWidget {
public:
    // Bytes that cannot be decoded leave the image null, and the paint then stops after the
    // background.
    explicit PendingPreview(const QByteArray& bytes) { _image.loadFromData(bytes); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        // Set before the fill, so that background and photo are both cut to the rounded corners.
        p.setClipPath(clip);
        p.fillRect(rect(), theme().colors.pageBackground);
        if (_image.isNull()) return;
        // Expanding keeps the proportions and covers the whole square: an 800 by 400 photo in a
        // 200 pixel square becomes 400 by 200. The offset below is then (200 - 400) / 2 = -100,
        // which cuts 100 pixels off each side.
        const QImage scaled = _image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    }

private:
    QImage _image;
};

} // namespace

// Picks the large picture in this order: the first saved image, the first pending pick, the first
// variant's image. A pending pick thus shows only while the product has no saved image, and only
// that case needs a widget that paints from bytes instead of a URL.
QWidget* ProductEditScreen::_pcPreview() {
    QWidget* preview;
    if (!_s.pendingPhotos.isEmpty() && _s.images.isEmpty()) {
        preview = new PendingPreview(_s.pendingPhotos.first().bytes);
    } else {
        // `value(0)` yields a default variant when the list is empty, where `at(0)` would be out
        // of range.
        const QString url = !_s.images.isEmpty() ? _s.images.first() : _s.variants.value(0).image;
        preview = new ProductThumb(url, _s.name, 12);
    }
    preview->setObjectName(QStringLiteral("pePreview"));
    preview->setFixedSize(_photoColumn, _photoColumn);
    return preview;
}

// `_rebuild()` clears `_scroll` and the button pointers before it calls this. A button that is not
// created here therefore stays null, and `_holdControls()` passes over it.
QWidget* ProductEditScreen::_pc() {
    auto* page = new QWidget;
    // `_rebuild()` compares this object name to learn whether the previous content was the desktop
    // page, and keeps the scroll position only then. Renaming it here alone would break that.
    page->setObjectName(QStringLiteral("productEditPc"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    // Breadcrumb.
    auto* crumbs = new QWidget;
    auto* crumbRow = new QHBoxLayout(crumbs);
    crumbRow->setContentsMargins(0, 0, 0, 0);
    crumbRow->setSpacing(0);
    auto* back = new ui::TextButton(kestrova::tr("sk_products"));
    back->setObjectName(QStringLiteral("peCrumbBack"));
    back->setEnabled(!_s.saving);
    _crumbButton = back;
    // Leaving with false closes the route with an empty result, which a caller can tell from the
    // true of a finished save or deletion. `_leave()` does nothing while the page is held.
    QObject::connect(back, &QAbstractButton::clicked, this, [this] { _leave(false); });
    crumbRow->addWidget(back);
    auto* here = new ui::Label(QStringLiteral("  /  ") + kestrova::tr(_s.isNew() ? "new_product" : "sk_pe_editing"),
                               theme().text.bodyMedium.withSize(14, 1.3));
    here->setColor(theme().colors.textSecondary);
    crumbRow->addWidget(here);
    crumbRow->addStretch(1);
    col->addWidget(crumbs);

    // Title row: the name as it was at this rebuild.
    auto* titleRow = new QWidget;
    auto* titleLine = new QHBoxLayout(titleRow);
    titleLine->setContentsMargins(0, 0, 0, 0);
    const QString name = _s.name.trimmed();
    // A new product keeps the general title even after a name was typed, and a name of blanks
    // alone falls back to it too.
    auto* title = new ui::ElidedLabel(_s.isNew() || name.isEmpty() ? kestrova::tr("new_product") : _s.name,
                                      theme().text.headlineMedium.withSize(30, 1.2).withWeight(800));
    title->setObjectName(QStringLiteral("peTitle"));
    titleLine->addWidget(title, 1);
    // Without an id there is nothing to delete on the service, and `_delete()` returns at once in
    // that case as well.
    if (!_s.isNew()) {
        auto* bin = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        bin->setObjectName(QStringLiteral("peDelete"));
        bin->setColor(theme().colors.error);
        bin->setEnabled(!_s.saving);
        _deleteButton = bin;
        QObject::connect(bin, &QAbstractButton::clicked, this,
                         [this] { spawn(_delete(), QStringLiteral("product deletion")); });
        titleLine->addWidget(bin);
    }
    col->addWidget(titleRow);

    auto* tabs = new ChipTabs({kestrova::tr("sk_pe_main"), kestrova::tr("sk_pe_variants"), kestrova::tr("sk_pe_stock")},
                              _s.pcTab, [this](int i) {
                                  // The chosen tab lives in `_s` and not in the widget, since the
                                  // tab bar itself is replaced by the rebuild.
                                  _s.pcTab = i;
                                  _rebuild();
                              });
    tabs->setObjectName(QStringLiteral("peTabs"));
    col->addWidget(tabs);

    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("peScroll"));
    scroll->setSpacing(16);
    // `_rebuild()` reads the scroll bar's value through this pointer before it discards the page,
    // and sets it again on the new column after a frame.
    _scroll = scroll;
    // 1 is the variants tab and 2 the stock tab; any other value shows the main tab.
    scroll->addWidget(_s.pcTab == 1 ? _pcVariantsTab() : _s.pcTab == 2 ? _pcStockTab() : _pcMainTab());
    // The stretch gives all spare height to the scroll column. The bar is added to the page after
    // it and not inside it, so it does not scroll away.
    col->addWidget(scroll, 1);

    // Bottom bar.
    auto* bar = new QWidget;
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(12);
    auto* active = new ui::Switch;
    active->setObjectName(QStringLiteral("peActive"));
    // Set before the signal is connected. The other way round, restoring a checked state would
    // emit `toggled` and start a rebuild inside this one, again and again.
    active->setChecked(_s.isActive);
    QObject::connect(active, &QAbstractButton::toggled, this, [this](bool on) {
        _s.isActive = on;
        _rebuild();
    });
    barRow->addWidget(active);
    barRow->addWidget(new ui::Label(kestrova::tr("sk_pe_active")));
    barRow->addStretch(1);
    auto* cancel = new ui::OutlinedButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("peCancel"));
    cancel->setFixedSize(140, 44);
    cancel->setEnabled(!_s.saving);
    _cancelButton = cancel;
    QObject::connect(cancel, &QAbstractButton::clicked, this, [this] { _leave(false); });
    barRow->addWidget(cancel);
    auto* save = new ui::FilledButton(kestrova::tr("save"));
    save->setObjectName(QStringLiteral("peSave"));
    save->setFixedSize(160, 44);
    save->setBusy(_s.saving);
    save->setEnabled(!_s.saving);
    // `_save()` sets `saving` and rebuilds first, and only then takes its hold, so the button it
    // holds is the one made by that rebuild.
    _saveButton = save;
    QObject::connect(save, &QAbstractButton::clicked, this, [this] { spawn(_save(), QStringLiteral("product save")); });
    barRow->addWidget(save);
    col->addWidget(new Panel(bar, QMargins(16, 12, 16, 12)));
    return page;
}

// The form for the product and its first variant in one view: SKU, prices and initial stock belong
// to `_s.variants[0]`, while name, category, unit and brand belong to the product.
QWidget* ProductEditScreen::_pcMainTab() {
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    // The list must hold at least one variant here. The fields below keep pointers into this
    // element, and an append may move the list's storage, so code that changes the list has to
    // rebuild the page before those fields are used again.
    EditVariant& first = _s.variants[0];

    // Main panel: photos beside the fields.
    auto* photos = new QWidget;
    photos->setFixedWidth(_photoColumn);
    auto* photoCol = new QVBoxLayout(photos);
    photoCol->setContentsMargins(0, 0, 0, 0);
    photoCol->setSpacing(12);
    photoCol->addWidget(_pcPreview());
    photoCol->addWidget(_photoStrip());
    photoCol->addStretch(1);

    auto* fields = new QWidget;
    auto* fieldCol = new QVBoxLayout(fields);
    fieldCol->setContentsMargins(0, 0, 0, 0);
    fieldCol->setSpacing(16);
    // Wraps `_dropdown` for the four lists of this tab. `target` points to a member of `_s`, which
    // outlives the widget; a choice is written there and the page is rebuilt to show it.
    const auto drop = [this](const QString& value, const QList<QJsonObject>& items, QString* target, bool clearable,
                             std::function<void()> onAdd, const char* name) {
        return _dropdown(
            QString(), value, items,
            [this, target](QString id) {
                *target = id;
                _rebuild();
            },
            clearable, std::move(onAdd), name);
    };
    // The fields get an empty label of their own because `_box` already draws the caption above
    // them.
    fieldCol->addWidget(
        _pcRow({{_box(kestrova::tr("sk_pe_product_name"), boundField(&_s.name, QString(), "peName", false, Qt::ImhNone)), 2},
              {_box(kestrova::tr("sku"), boundField(&first.sku, QString(), "peSku", false, Qt::ImhNone)), 1}}));
    fieldCol->addWidget(_pcRow(
        {{_box(kestrova::tr("barcode"), _barcodeField(0, true)), 2},
         {_box(kestrova::tr("category"),
               drop(_s.categoryId, _s.categories, &_s.categoryId, true,
                    [this] { spawn(_newCategory(), QStringLiteral("quick category")); }, "peCategory")),
          1}}));
    // The unit is the one choice here that cannot be cleared and has no entry for creating a new
    // one. Both prices run in money mode, so their stored text contains grouping.
    fieldCol->addWidget(_pcRow(
        {{_box(kestrova::tr("sk_unit_short"), drop(_s.unitId, _s.units, &_s.unitId, false, {}, "peUnit")), 1},
         {_box(kestrova::tr("sk_pe_sell_price"), boundField(&first.price, QString(), "pePrice", true, Qt::ImhDigitsOnly)), 1},
         {_box(kestrova::tr("sk_pe_buy_price"), boundField(&first.cost, QString(), "peCost", true, Qt::ImhDigitsOnly)), 1}}));
    fieldCol->addWidget(_pcRow(
        {{_box(kestrova::tr("fl_description"), _descriptionField(true)), 2},
         {_box(kestrova::tr("brand"), drop(_s.brandId, _s.brands, &_s.brandId, true,
                                           [this] { spawn(_newBrand(), QStringLiteral("quick brand")); }, "peBrand")),
          1}}));
    // The opening quantity can be entered only until the first variant has an id. `_save()` stores
    // that id as soon as the product is created, so after a later step fails the rebuilt form no
    // longer offers this field.
    if (first.id.isEmpty() && !_s.isService) {
        auto* stock = _box(kestrova::tr("initial_stock"),
                           boundField(&first.stock, QString(), "peStock", false, Qt::ImhFormattedNumbersOnly));
        stock->setFixedWidth(240);
        fieldCol->addWidget(stock);
    }
    fieldCol->addStretch(1);

    auto* mainBody = new QWidget;
    auto* mainRow = new QHBoxLayout(mainBody);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(24);
    mainRow->addWidget(photos, 0);
    mainRow->addWidget(fields, 1);
    auto* mainPanel = new Panel(mainBody, QMargins(16, 16, 16, 16));
    mainPanel->setObjectName(QStringLiteral("peMainPanel"));
    col->addWidget(mainPanel);

    // Variants summary beside the stock.
    QList<QStringList> rows;
    // The rows are plain text taken at this rebuild, with a general name for a variant that has
    // none.
    for (const EditVariant& v : _s.variants)
        rows.append({v.name.isEmpty() ? kestrova::tr("sk_pe_single") : v.name, v.sku, _moneyText(v.price)});
    auto* table = new MiniTable(
        {{kestrova::tr("sk_pe_variant"), 3, false}, {kestrova::tr("sku"), 3, false}, {kestrova::tr("price"), 3, true}},
        rows);
    table->setObjectName(QStringLiteral("peVariantsTable"));
    auto* add = toolbarOutlined(
        kestrova::tr("add_variant"),
        [this] {
            // All three changes come before the rebuild: the flag makes the variants tab offer its
            // own add button, and the tab index brings the new empty card into view.
            _s.hasVariants = true;
            _s.variants.append(EditVariant());
            _s.pcTab = 1;
            _rebuild();
        },
        ui::icons::add);
    add->setObjectName(QStringLiteral("peAddVariant"));
    auto* variantsBody = new QWidget;
    auto* variantsCol = new QVBoxLayout(variantsBody);
    variantsCol->setContentsMargins(0, 0, 0, 0);
    variantsCol->setSpacing(8);
    variantsCol->addWidget(new CardTitle(kestrova::tr("sk_pe_variants")));
    variantsCol->addWidget(table);
    variantsCol->addWidget(add, 0, Qt::AlignLeading);
    variantsCol->addStretch(1);
    auto* variantsPanel = new Panel(variantsBody, QMargins(16, 16, 16, 16));
    variantsPanel->setObjectName(QStringLiteral("peVariantsPanel"));
    auto* pairRow = new QWidget;
    auto* pairLine = new QHBoxLayout(pairRow);
    pairLine->setContentsMargins(0, 0, 0, 0);
    pairLine->setSpacing(16);
    pairLine->addWidget(variantsPanel, 1);
    // The stock tab builds this same panel; as one tab exists at a time, it is not on the page
    // twice.
    pairLine->addWidget(_stockPanel(), 1);
    col->addWidget(pairRow);

    // More.
    auto* moreBody = new QWidget;
    auto* moreCol = new QVBoxLayout(moreBody);
    moreCol->setContentsMargins(0, 0, 0, 0);
    moreCol->setSpacing(8);
    moreCol->addWidget(new CardTitle(kestrova::tr("sk_pe_more")));
    // Needs a rebuild because the initial stock, the store's own fields and the movements card all
    // depend on this flag.
    auto* service = new SwitchRow(kestrova::tr("service_no_stock"), _s.isService, [this](bool on) {
        _s.isService = on;
        _rebuild();
    });
    service->setObjectName(QStringLiteral("peService"));
    moreCol->addWidget(service);
    if (!_s.isService) {
        auto* form = StoreFieldsForm::forEntity(QStringLiteral("product"), &_s.attributes, [this] { scheduleRefresh(); });
        // Whether there are fields is known only once the form is built. An empty one was never
        // put into a layout and so has no parent to delete it, hence the explicit delete.
        if (form->hasFields()) moreCol->addWidget(form);
        else delete form;
    }
    moreCol->addWidget(_visibilityCard());
    auto* more = new Panel(moreBody, QMargins(16, 16, 16, 16));
    more->setObjectName(QStringLiteral("peMorePanel"));
    col->addWidget(more);
    return tab;
}

QWidget* ProductEditScreen::_pcVariantsTab() {
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    auto* has = new SwitchRow(kestrova::tr("has_variants"), _s.hasVariants, [this](bool on) {
        // Only the flag changes: variants already entered stay in `_s.variants` when the switch
        // goes off.
        _s.hasVariants = on;
        _rebuild();
    });
    has->setObjectName(QStringLiteral("peHasVariants"));
    col->addWidget(has);
    auto* cards = new QWidget;
    auto* flow = new ui::FlowLayout(cards, 16, 16);
    flow->setContentsMargins(0, 0, 0, 0);
    // Cards are made by position, so a change to the list has to be followed by a rebuild to keep
    // card and variant matched.
    for (int i = 0; i < _s.variants.size(); ++i) {
        QWidget* card = _variantCard(i);
        card->setFixedWidth(_cardWidth);
        flow->addWidget(card);
    }
    col->addWidget(cards);
    if (_s.hasVariants) {
        auto* add = toolbarOutlined(
            kestrova::tr("add_variant"),
            [this] {
                // The new variant has no id yet. That is how `_save()` tells that it must be
                // posted, where a variant with an id is patched.
                _s.variants.append(EditVariant());
                _rebuild();
            },
            ui::icons::add);
        add->setObjectName(QStringLiteral("peAddVariant"));
        col->addWidget(add, 0, Qt::AlignLeading);
    }
    return tab;
}

QWidget* ProductEditScreen::_pcStockTab() {
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(_stockPanel());
    // The usage is fetched by a task of its own that `_load()` starts after the product has
    // arrived, so the tab must also work without it.
    if (_s.usage) col->addWidget(_usageCard());
    // A product not yet saved has no movements to show, and a service keeps no stock.
    if (!_s.isNew() && !_s.isService) col->addWidget(_movementsCard());
    return tab;
}

} // namespace kestrova
