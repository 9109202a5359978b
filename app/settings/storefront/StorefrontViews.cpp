// The views of the storefront tab: the tabs and the bottom buttons, the main and contacts cards
// with their switches, images and accent colours, and the preview card. `_sync` brings them up
// to the record after every change; the text fields are never rebuilt, so typing survives.

#include "settings/storefront/Storefront.h"

#include "settings/SettingsImage.h"

#include "settings/tags/NamedColors.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/ImageUrl.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Settings.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QPainter>

namespace kestrova {

namespace {

// Each labelled row in the main and contacts cards takes this label width, so the fields of the
// two cards start at the same x position.
constexpr int _sfLabelWidth = 220;
constexpr int _sfPreviewWidth = 440;
constexpr int _sfImageHeight = 112;
constexpr int _sfSwatch = 34;

// The holder counts the line as 1 pixel and shares the rest out as margins, the odd pixel going
// below. For a height of 24, `half` is 23 / 2 = 11, so there are 11 pixels above, 1 of line and 12
// below.
QWidget* _sfDivider(int height) {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    const int half = (height - 1) / 2;
    box->setContentsMargins(0, half, 0, height - 1 - half);
    box->addWidget(new ui::Divider);
    return holder;
}

// The upload tile of an image row. Box model: 128 by 112, #F7F8FA with a 1-pixel border and
// corners of 12; the upload icon (24) over the label (14 px, grey), centred together.
class StorefrontUploadTile : public QAbstractButton {
public:
    StorefrontUploadTile() {
        setFixedSize(128, _sfImageHeight);
        setCursor(Qt::PointingHandCursor);
        setText(kestrova::tr("v3_upload"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors& c = theme().colors;
        // The half-pixel inset puts the centre of the 1-pixel pen on pixel centres, so the border
        // stays sharp and inside the widget. On the plain rect, half of the stroke would be cut
        // off at the edges.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(c.border, 1));
        p.setBrush(underMouse() ? c.border : c.pageBackground);
        p.drawRoundedRect(box, 12, 12);
        // The icon covers y 30 to 54 and the label y 60 to 82, a group 52 high with 30 left above
        // and below it in the 112 of the tile. These offsets are fixed, so a change of
        // `_sfImageHeight` needs new ones here.
        ui::paintIcon(p, QRectF(0, 30, width(), 24), ui::icons::upload, 24, c.textSecondary);
        const TextStyle style = theme().text.bodySmall.withSize(14, 1.3);
        p.setFont(style.font());
        p.setPen(c.textSecondary);
        p.drawText(QRectF(4, 60, width() - 8, 22), Qt::AlignHCenter | Qt::AlignVCenter, text());
    }
};

// A widget as high as its width over `ratio`, its one child filling it.
class StorefrontAspect : public QWidget {
public:
    // The child is reparented, so this widget deletes it. `ratio` is width over height and must
    // not be zero, since both height calculations divide by it.
    StorefrontAspect(QWidget* child, qreal ratio) : _child(child), _ratio(ratio) {
        child->setParent(this);
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    // The fraction is cut off, not rounded: at a ratio of 1.6, a width of 400 gives 250, and 401
    // gives 250 as well.
    int heightForWidth(int w) const override { return int(w / _ratio); }
    QSize sizeHint() const override { return {320, int(320 / _ratio)}; }

protected:
    // The child is in no layout, so this is what sizes it; without it the child would keep its old
    // geometry when the column changes width.
    void resizeEvent(QResizeEvent*) override { _child->setGeometry(rect()); }

private:
    QWidget* _child;
    qreal _ratio;
};

// The preview's add-to-cart bar: 44 high, corners of 8, filled with the accent, the label centred
// in white at 600.
class StorefrontCartBar : public QWidget {
public:
    // The accent is fixed for the life of the bar. A new colour shows because `_syncPreview`
    // builds a new bar, not because this one is updated.
    explicit StorefrontCartBar(const QColor& accent) : _accent(accent) {
        setObjectName("sfPreviewCart");
        setFixedHeight(44);
    }
    QColor accent() const { return _accent; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_accent);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        p.setFont(theme().text.bodyMedium.withWeight(600).font());
        p.setPen(theme().colors.onAccent);
        p.drawText(rect(), Qt::AlignCenter, kestrova::tr("v3_to_cart"));
    }

private:
    QColor _accent;
};

} // namespace

// Builds the frame of the tab and leaves the parts that depend on the record empty. `_main`,
// `_image` and `_preview` store the labels and boxes they make in members, and `_sync` fills those
// later. The text fields are members that are placed into rows here, not created.
QWidget* StorefrontTab::_body() {
    auto* body = new QWidget;
    body->setObjectName("sfBody");
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _tabs =
        new SettingsTabs({kestrova::tr("v3_main"), kestrova::tr("sf_domains"), kestrova::tr("v3_contacts")},
                         _shownTab, [this](int i) { showTab(i); });
    _tabs->setObjectName("sfTabs");
    col->addWidget(_tabs);
    col->addSpacing(12);

    // The cards stand in the order of the tab titles above: main, domains, contacts. A tab added
    // or moved in one list has to be added or moved in the other.
    _tabCards = {_main(), _domain(), _contacts()};
    auto* preview = _preview(settingsColors().previewAccent);
    auto* columns = new SettingsColumns(_tabCards, {preview}, _sfPreviewWidth, QMargins(0, 0, 0, 0));
    columns->setObjectName("sfColumns");
    col->addWidget(columns, 1);

    auto* bottom = new QWidget;
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(12);
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("sfSave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_saveText(), "storefront texts"); });
    auto* open = new ui::OutlinedButton(kestrova::tr("v3_open_storefront"));
    open->setObjectName("sfOpen");
    connect(open, &QAbstractButton::clicked, this, [this] { spawn(_open(), "storefront open"); });
    row->addWidget(_saveButton, 1);
    row->addWidget(open, 1);
    col->addWidget(bottom);
    // Runs last, once the tabs, the cards and the save button exist. It uses the same `_shownTab`
    // that the tab strip was built with, so the strip and the visible card agree from the start.
    showTab(_shownTab);
    return body;
}

// Makes one switch and registers it under the record field it controls, so that `_sync` can set it
// without knowing the rows. With `enabled` false, `onChanged` stays an empty function and a tap
// starts no write.
SwitchRow* StorefrontTab::_switch(const QString& titleKey, const QString& key, bool def, const QString& hint,
                                  bool enabled) {
    std::function<void(bool)> onChanged;
    if (enabled)
        onChanged = [this, key](bool on) {
            // The row does not exist yet when this lambda is made, so it is looked up by key at
            // the time of the tap. A key that is no longer registered yields a null row, hence the
            // check before `toggle()`.
            const SwitchRow* row = _switches.value(key).first;
            spawn(_patch(QJsonObject{{key, on}}, row ? row->toggle() : nullptr), "storefront switch");
        };
    auto* row = new SwitchRow(kestrova::tr(titleKey), def, onChanged, hint);
    row->setObjectName("sfSwitch_" + key);
    // The default is kept beside the row because `_sync` falls back to it whenever the record has
    // no boolean for this key.
    _switches.insert(key, {row, def});
    return row;
}

QWidget* StorefrontTab::_main() {
    // `_sync` dereferences each registered row, so rows of an earlier build must not stay behind.
    // The two flower shop keys would, if the card were built again for a shop of another kind. A
    // card that registers switches of its own has to be built after this call.
    _switches.clear();
    QList<QWidget*> rows;
    rows << _switch("sf_enabled", "publicCatalogEnabled", false, kestrova::tr("sf_enabled_hint"));
    rows << _sfDivider(24);

    // The address in a read-only frame with its copy button at the end.
    auto* frame = new ui::Card;
    frame->setObjectName("sfAddressFrame");
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(16, 4, 4, 4);
    // Starts empty; `_sync` writes either the address or the text of the problem into it.
    _address = new ui::Label({}, theme().text.bodyMedium);
    _address->setObjectName("sfAddress");
    line->addWidget(_address, 1);
    auto* copy = new ui::IconButton(ui::icons::contentCopy, kestrova::tr("copy_link"));
    copy->setObjectName("sfCopyAddress");
    // The link is worked out at the time of the click, so it follows the current record and not
    // the one the card was built with.
    connect(copy, &QAbstractButton::clicked, this, [this] { _copy(_link()); });
    line->addWidget(copy);
    rows << new FormRow(kestrova::tr("sf_slug_title"), frame, {}, _sfLabelWidth);

    rows << new FormRow(kestrova::tr("sf_seo_title"), _seoTitle, {}, _sfLabelWidth);
    rows << new FormRow(kestrova::tr("sf_seo_desc"), _seoDescription, {}, _sfLabelWidth);
    rows << _image(kestrova::tr("sf_logo"), "logoUrl", "/organizations/me/logo",
                   kestrova::tr("st_logo_hint"));
    rows << _image(kestrova::tr("sf_og"), "publicOgImageUrl", "/organizations/me/og-image",
                   kestrova::tr("st_og_hint"), 336);
    // Only an empty holder is placed in the row. `_sync` puts a fresh `_accentChoice` into
    // `_accentBox`, which lets the colours be rebuilt without touching the rest of the card.
    auto* accent = new QWidget;
    accent->setObjectName("sfAccent");
    _accentBox = new QVBoxLayout(accent);
    _accentBox->setContentsMargins(0, 0, 0, 0);
    rows << new FormRow(kestrova::tr("sf_branding_title"), accent, {}, _sfLabelWidth);
    rows << _sfDivider(24);
    rows << _switch("sf_inquiry", "publicShowInquiryForm", true);
    rows << _switch("sf_branding", "publicShowBranding", true);
    // The kind of shop is read once, while the card is built. For other shops these two keys are
    // never registered here, so `_sync` does not look at their fields.
    if (Session::instance().isFlowerShop()) {
        rows << _switch("sf_bouquet_gen", "bouquetGeneratorEnabled");
        rows << _switch("sf_bunch", "bunchBuilderEnabled");
    }
    auto* card = new SettingsCard({}, rows);
    card->setObjectName("sfMainCard");
    return card;
}

QWidget* StorefrontTab::_contacts() {
    QList<QWidget*> rows{new FormRow(QStringLiteral("Telegram"), _telegram, {}, _sfLabelWidth),
                         new FormRow(QStringLiteral("Instagram"), _instagram, {}, _sfLabelWidth),
                         new FormRow(QStringLiteral("WhatsApp"), _whatsapp, {}, _sfLabelWidth)};
    SettingsCardOptions o;
    o.subtitle = kestrova::tr("sf_contacts");
    auto* card = new SettingsCard(o, rows);
    card->setObjectName("sfContactsCard");
    return card;
}

// Builds the upload tile and an empty place for the image. `key` is the record field that holds
// the image address, and it also joins the three maps from which `_sync` takes the box, the width
// and the service path. A new image row therefore needs a key of its own.
QWidget* StorefrontTab::_image(const QString& label, const QString& key, const QString& path,
                               const QString& hint, int w) {
    // The image goes under the tile when the two do not fit side by side.
    auto* field = new QWidget;
    auto* row = new ui::FlowLayout(field, 16, 16);
    row->setContentsMargins(0, 0, 0, 0);
    auto* tile = new StorefrontUploadTile;
    tile->setObjectName("sfUpload_" + key);
    connect(tile, &QAbstractButton::clicked, this,
            [this, path, key, tile] { spawn(_uploadImage(path, key, tile), "storefront image"); });
    row->addWidget(tile);
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    // The holder follows the size of its content: it grows when `_sync` adds an image and shrinks
    // when the image is taken out, so the flow layout can place it beside or under the tile.
    box->setSizeConstraint(QLayout::SetFixedSize);
    row->addWidget(holder);
    _imageBoxes.insert(key, box);
    _imageWidths.insert(key, w);
    _imagePaths.insert(key, path);
    return new FormRow(label, field, hint, _sfLabelWidth);
}

// Shows one of three states of the record: no colour marks the default chip, a palette colour
// rings its swatch, and another colour appears as a dot on the own-colour chip. Nothing here is
// updated in place; `_sync` calls this again and replaces the whole row.
QWidget* StorefrontTab::_accentChoice() {
    auto* wrap = new QWidget;
    auto* flow = new ui::FlowLayout(wrap, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    const QJsonValue current = _org.value("publicAccentColor");
    const QString accent = current.isString() ? current.toString() : QString();
    auto* standard = new ui::Chip(kestrova::tr("colour_default"));
    standard->setObjectName("sfAccentDefault");
    standard->setSelectable(true);
    // Undefined means that the record lacks the field, null that the colour was cleared; both
    // count as the default. An empty string is neither, so it leaves this chip unselected.
    standard->setSelected(current.isNull() || current.isUndefined());
    connect(standard, &QAbstractButton::clicked, this, [this, standard] {
        // Sets the mark from the record before the write starts, so a tap alone does not make the
        // default look chosen. The new state shows when the row is rebuilt from the changed
        // record.
        standard->setSelected(_org.value("publicAccentColor").isNull() ||
                              _org.value("publicAccentColor").isUndefined());
        spawn(_patch(QJsonObject{{"publicAccentColor", QJsonValue::Null}}, standard), "storefront colour");
    });
    flow->addWidget(standard);
    for (int i = 0; i < storefrontPalette().size(); ++i) {
        const QString colour = storefrontPalette().at(i);
        auto* swatch = new PaletteCircle(colour, _sfSwatch);
        swatch->setObjectName(QStringLiteral("sfAccentSwatch_%1").arg(i));
        // The colours are compared as text, so case matters: "#AABBCC" in the record does not ring
        // a swatch of "#aabbcc". The `contains` test further down compares in the same way and
        // would then show that colour as the shop's own.
        swatch->setRinged(colour == accent);
        connect(swatch, &QAbstractButton::clicked, this, [this, colour, swatch] {
            spawn(_patch(QJsonObject{{"publicAccentColor", colour}}, swatch), "storefront colour");
        });
        flow->addWidget(swatch);
    }
    auto* own = new ui::Chip(kestrova::tr("st_colour_own"));
    own->setObjectName("sfAccentOwn");
    if (!accent.isEmpty() && !storefrontPalette().contains(accent))
        own->setAvatar(ui::icons::lens, storefrontAccent(current));
    connect(own, &QAbstractButton::clicked, this, [this] { spawn(_ownColour(), "storefront own colour"); });
    flow->addWidget(own);
    return wrap;
}

// Makes only the card and its empty box. `_syncPreview` fills the box and works out the accent
// itself.
QWidget* StorefrontTab::_preview(const QColor&) {
    auto* holder = new QWidget;
    _previewBox = new QVBoxLayout(holder);
    _previewBox->setContentsMargins(0, 0, 0, 0);
    SettingsCardOptions o;
    o.title = kestrova::tr("v3_sf_preview");
    o.subtitle = kestrova::tr("v3_sf_preview_hint");
    auto* card = new SettingsCard(o, {holder});
    card->setObjectName("sfPreviewCard");
    return card;
}

// Rebuilds the whole preview from two sources: the title and description come from the text
// fields, so unsaved typing shows, while the logo, the colour and the fallback name come from
// `_org`. Before `_preview` has made the box there is nothing to fill, and the call returns.
void StorefrontTab::_syncPreview() {
    if (!_previewBox) return;
    ui::discardAll(_previewBox);
    const QJsonValue accentText = _org.value("publicAccentColor");
    const QColor accent =
        accentText.isString() ? storefrontAccent(accentText) : settingsColors().previewAccent;
    const ThemeColors& c = theme().colors;

    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QString seoTitle = _seoTitle->text().trimmed();
    // A title of spaces alone is trimmed to nothing and so counts as empty, which brings in the
    // organisation's name.
    const QString title = seoTitle.isEmpty() ? _org.value("name").toString() : seoTitle;
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    const QJsonValue logo = _org.value("logoUrl");
    QWidget* mark;
    if (logo.isString() && !logo.toString().isEmpty()) {
        mark = new SettingsImage(logo.toString(), QSize(48, 48), 8, false);
        mark->setObjectName("sfPreviewLogo");
    } else {
        // Both marks are 48 by 48 with corners of 8, so the head keeps its layout whether or not
        // there is a logo.
        mark = new ProductThumb(QString(), title, 8);
        mark->setObjectName("sfPreviewLetter");
        mark->setFixedSize(48, 48);
    }
    head->addWidget(mark, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new ui::Label(title, theme().text.bodyLarge.withWeight(700));
    titleLabel->setObjectName("sfPreviewTitle");
    texts->addWidget(titleLabel);
    const QString description = _seoDescription->text().trimmed();
    if (!description.isEmpty()) {
        auto* desc =
            new ui::Label(description, theme().text.bodySmall.withSize(14, 1.3).withColor(c.textSecondary));
        desc->setObjectName("sfPreviewDescription");
        texts->addWidget(desc);
    }
    head->addLayout(texts, 1);
    auto* end = new ui::Label(QString(QChar(ui::icons::shoppingBag)), theme().text.bodyLarge);
    // The bag is a character of the icon font, so the label's text style is replaced by one with
    // that font family; a text font would not draw the icon.
    end->setTextStyle(TextStyle{22, 24, 400, c.textSecondary, iconFontFamily()});
    head->addWidget(end, 0, Qt::AlignVCenter);
    col->addLayout(head);

    // The first item with a price stands for the catalogue.
    const Item* first = nullptr;
    // Items with a price of zero or less are passed over. If none has a price, `first` stays null
    // and the picture, name, price and cart bar are all left out, leaving only the head.
    for (const Item& item : Store::instance().items())
        if (item.price > 0) {
            first = &item;
            break;
        }
    if (first) {
        col->addSpacing(16);
        auto* thumb = new ProductThumb(first->imageUrl, first->name, 12);
        // At 1.6 the picture is 240 high for a width of 384, and it keeps that shape as the column
        // changes width.
        auto* picture = new StorefrontAspect(thumb, 1.6);
        picture->setObjectName("sfPreviewItem");
        col->addWidget(picture);
        col->addSpacing(12);
        auto* name = new ui::Label(first->title(), theme().text.bodyMedium.withWeight(700));
        name->setObjectName("sfPreviewItemTitle");
        col->addWidget(name);
        col->addSpacing(4);
        auto* price =
            new ui::Label(formatMoney(first->price, Session::instance().currency()), moneyStyle(20));
        price->setObjectName("sfPreviewPrice");
        col->addWidget(price);
        col->addSpacing(12);
        col->addWidget(new StorefrontCartBar(accent));
    }
    auto* panel = new Panel(content, QMargins(16, 16, 16, 16));
    panel->setObjectName("sfPreviewPanel");
    _previewBox->addWidget(panel);
}

// Safe to call early: until `_bodyView` is set there are no widgets to update, and the call does
// nothing. After that it copies the state of `_org` into the widgets and replaces the parts that
// cannot be changed in place.
void StorefrontTab::_sync() {
    if (!_bodyView) return;
    for (auto it = _switches.cbegin(); it != _switches.cend(); ++it) {
        const QJsonValue v = _org.value(it.key());
        const bool def = it.value().second;
        // A missing or non-boolean field shows the default. With no "publicShowBranding" in the
        // record, that switch is on, while "publicCatalogEnabled" would be off.
        it.value().first->setValue(v.isBool() ? v.toBool() : def);
    }
    const StorefrontLink link = _link();
    // Drops the 8 characters of the scheme for display only, and relies on a valid link starting
    // with them. Without a valid link, the frame shows the reason instead.
    _address->setText(link.ok() ? link.url.mid(QStringLiteral("https://").size()) : link.problem);
    if (_accentBox) {
        // The chips and swatches live only until the next sync, so a bare pointer to one must not
        // be kept across it.
        ui::discardAll(_accentBox);
        _accentBox->addWidget(_accentChoice());
    }
    for (auto it = _imageBoxes.cbegin(); it != _imageBoxes.cend(); ++it) {
        QVBoxLayout* box = it.value();
        ui::discardAll(box);
        const QJsonValue url = _org.value(it.key());
        // The box is emptied before this check, so a removed image disappears and only the upload
        // tile is left in the row.
        if (!url.isString() || url.toString().isEmpty()) continue;
        const QString key = it.key();
        const QString path = _imagePaths.value(key);
        auto* image =
            new SettingsImage(url.toString(), QSize(_imageWidths.value(key), _sfImageHeight), 12, true);
        image->setObjectName("sfImage_" + key);
        auto* close = new ui::IconButton(ui::icons::close, {}, image);
        close->setObjectName("sfRemove_" + key);
        close->setIconSize(16);
        close->setButtonSize(28);
        close->setPadded(false);
        close->setBackground(theme().colors.surface);
        // The button is a child of the image and in no layout, so it needs its final size before
        // it is placed by its own width. In an image 336 wide, a button 28 wide goes to x = 336 -
        // 28 - 4 = 304. It is deleted together with the image.
        close->adjustSize();
        close->move(image->width() - close->width() - 4, 4);
        connect(close, &QAbstractButton::clicked, this, [this, path, key, close] {
            spawn(_removeImage(path, key, close), "storefront image removal");
        });
        box->addWidget(image);
    }
    _syncPreview();
    _syncDomain();
}

} // namespace kestrova
