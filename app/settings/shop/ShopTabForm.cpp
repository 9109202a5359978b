// The views of the shop tab: the profile card with the logo row and the drop-downs, the till card
// and the receipt preview. What they change goes through the tab's state and its writes.

#include "settings/SettingsImage.h"
#include "settings/SettingsList.h"
#include "settings/shop/ShopTab.h"

#include "core/Async.h"
#include "core/ImageUrl.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/ReceiptPreview.h"
#include "shell/kit/Settings.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/Paint.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace kestrova {

namespace {

// One label width for the FormRows of the profile card, with the logo row and the drop-downs among
// them, so that their labels line up.
constexpr int _shopLabelWidth = 220;
constexpr int _shopPreviewWidth = 480;
constexpr int _shopLogoSide = 96;
constexpr int _shopPaperChars = 48;

// `height` counts the line itself as one pixel and splits the rest above and below. For 32, half
// is 31 / 2 = 15, so the margins are 15 above and 32 - 1 - 15 = 16 below; an even height puts the
// odd pixel below.
QWidget* _shopDivider(int height) {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    const int half = (height - 1) / 2;
    box->setContentsMargins(0, half, 0, height - 1 - half);
    box->addWidget(new ui::Divider);
    return holder;
}

} // namespace

// Replaces the view pointers of the former form with those of a new one. The three cards come
// first, because _syncLive needs the fields and both boxes they create and _syncFlags needs the
// switch rows; the cards themselves leave the logo tile, the preview and the switch positions to
// these two calls.
QWidget* ShopTab::_form() {
    _flagRows.clear();
    // Set back here because _tillCard assigns it for the owner alone; for another role it has to
    // be null and not point into the former form.
    _deleteButton = nullptr;
    auto* columns = new SettingsColumns({_profileCard(), _tillCard()}, {_previewCard()}, _shopPreviewWidth,
                                        QMargins(0, 0, 0, 16));
    columns->setObjectName("shopForm");
    _syncLive();
    _syncFlags();
    return columns;
}

// The drop-downs write each choice straight into the state, while the typed name and phone stay in
// their fields and leave _name and _phone as loaded.
QWidget* ShopTab::_profileCard() {
    _nameField = new ui::TextField;
    _nameField->setObjectName("shopName");
    _nameField->setText(_name);
    // Connected after setText, so that filling the field cannot start _syncLive while _phoneField,
    // _logoBox and _previewBox are still null or belong to the former form.
    connect(_nameField, &ui::TextField::textChanged, this, [this] { _syncLive(); });
    _phoneField = new ui::TextField;
    _phoneField->setObjectName("shopPhone");
    _phoneField->setHint(QStringLiteral("+998 90 123 45 67"));
    _phoneField->setText(_phone);
    _phoneField->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(_phoneField, &ui::TextField::textChanged, this, [this] { _syncLive(); });

    QList<QWidget*> rows{_logoRow(), ui::gap(8),
                         new FormRow(kestrova::tr("shop_name"), _nameField, {}, _shopLabelWidth),
                         new FormRow(kestrova::tr("phone"), _phoneField, {}, _shopLabelWidth)};
    // The e-mail is for reading only: no member keeps this field and none of its signals is
    // connected, so nothing typed could come back from it.
    if (_email && !_email->isEmpty()) {
        auto* email = new ui::TextField;
        email->setObjectName("shopEmail");
        email->setText(*_email);
        email->setReadOnly(true);
        email->setEnabled(false);
        rows << new FormRow(kestrova::tr("email"), email, {}, _shopLabelWidth);
    }
    // A copy, so that appending "cafe" leaves the shared list alone. Without the append _dd would
    // still show a cafe's type, but as an unlisted value at the top; this way it comes last.
    QStringList types = storeTypes();
    // Only a cafe keeps its type among the choices; no other shop can pick it.
    if (_storeType == u"cafe") types << QStringLiteral("cafe");
    rows << _dd(
        kestrova::tr("store_type"), "shopStoreType", _storeType, types, [this](QString v) { _storeType = v; },
        [](QString t) { return kestrova::tr("st_" + t); });
    rows << _dd(kestrova::tr("timezone"), "shopTimezone", _timezone, timezones(),
                [this](QString v) { _timezone = v; });
    rows << _dd(kestrova::tr("shop_currency"), "shopCurrency", _currency, currencies(),
                [this](QString v) { _currency = v; });
    QStringList codes;
    for (const auto& [code, label] : languages())
        codes << code;
    rows << _dd(
        kestrova::tr("shop_language"), "shopLanguage", _language, codes, [this](QString v) { _language = v; },
        [](QString code) {
            // Only the label is looked up here, and the value of the drop-down remains the code. A
            // code that languages() lacks, which _dd may have put first, is shown as it is.
            for (const auto& [c, label] : languages())
                if (c == code) return label;
            return code;
        });
    rows << _shopDivider(32);

    auto* cancel = new ui::OutlinedButton(kestrova::tr("cancel"));
    cancel->setObjectName("shopCancel");
    cancel->setMaximumWidth(160);
    // Cancel undoes nothing field by field: it loads the shop again, and the form built after a
    // successful load takes the place of what was typed and chosen.
    connect(cancel, &QAbstractButton::clicked, this, [this] { spawn(_load(), "shop load"); });
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("shopSave");
    _saveButton->setMaximumWidth(240);
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "shop save"); });
    _cancelButton = cancel;
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The buttons share the width 2 to 3 up to their limits of 160 and 240, which have the same
    // ratio. With 300 pixels for both they get 120 and 180; beyond 400 the stretch in front takes
    // the surplus and keeps them at the trailing edge.
    row->addStretch(0);
    row->addWidget(cancel, 2);
    row->addWidget(_saveButton, 3);
    rows << actions;

    auto* card = new SettingsCard({}, rows);
    card->setObjectName("shopProfileCard");
    return card;
}

// Builds the row with an empty holder of fixed size; _syncLive puts the image or the letter tile
// into it, so the row does not shift when one replaces the other.
QWidget* ShopTab::_logoRow() {
    auto* field = new QWidget;
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    auto* tileHolder = new QWidget;
    tileHolder->setFixedSize(_shopLogoSide, _shopLogoSide);
    _logoBox = new QVBoxLayout(tileHolder);
    _logoBox->setContentsMargins(0, 0, 0, 0);
    row->addWidget(tileHolder, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    auto* upload = new ui::OutlinedButton(kestrova::tr("v3_upload_logo"));
    upload->setObjectName("shopUploadLogo");
    _uploadButton = upload;
    connect(upload, &QAbstractButton::clicked, this, [this] { spawn(_uploadLogo(), "shop logo"); });
    side->addWidget(upload, 0, Qt::AlignLeading);
    auto* note = new ui::Label(kestrova::tr("v3_logo_formats"), theme().text.bodyMedium.withSize(14, 1.3));
    note->setColor(theme().colors.textSecondary);
    note->setWordWrap(true);
    side->addWidget(note);
    side->addStretch(1);
    row->addLayout(side, 1);
    // Forgets the tile of the former form. If that were an image still alive, _syncLive would keep
    // it as current and the new _logoBox would stay empty.
    _logoTile = nullptr;
    return new FormRow(kestrova::tr("v3_shop_logo"), field, {}, _shopLabelWidth);
}

// `value` only sets the first choice; later ones reach the tab through onChanged alone. `entries`
// is a copy, so adding to it does not change the caller's list: with entries a, b and value x the
// items are x, a, b.
QWidget* ShopTab::_dd(const QString& label, const QString& objectName, const QString& value,
                      QStringList entries, std::function<void(QString)> onChanged,
                      std::function<QString(QString)> labelOf) {
    // A value set elsewhere stays shown, first, and is saved back unchanged.
    if (!entries.contains(value)) entries.prepend(value);
    QList<std::pair<QVariant, QString>> items;
    for (const QString& e : entries)
        items.append({e, labelOf ? labelOf(e) : e});
    auto* field = new ui::DropdownField;
    field->setObjectName(objectName);
    field->setItems(items);
    field->setValue(value);
    // Connected after setValue, so showing the stored value is not reported as a choice. An
    // invalid variant is dropped, which keeps the state from being overwritten with an empty
    // string.
    connect(field, &ui::DropdownField::valueChanged, this, [onChanged](const QVariant& v) {
        if (v.isValid() && onChanged) onChanged(v.toString());
    });
    return new FormRow(label, field, {}, _shopLabelWidth);
}

// Every switch is created off and gets its real position from _syncFlags at the end of _form. A
// press starts a write for that one setting, apart from the save button of the profile.
QWidget* ShopTab::_tillCard() {
    QList<QWidget*> rows;
    for (const TillFlag& f : tillFlags()) {
        const QString key = f.key;
        auto* row = new SwitchRow(
            kestrova::tr(f.titleKey), false, [this, key](bool on) { spawn(_flag(key, on), "till setting"); },
            kestrova::tr(f.hintKey));
        row->setObjectName("shopFlag_" + key);
        _flagRows.insert(key, row);
        rows << row;
    }
    _alertsRow = new SwitchRow(
        kestrova::tr("smart_alerts"), false, [this](bool on) { spawn(_setAlerts(on), "daily alerts"); },
        kestrova::tr("smart_alerts_hint"));
    _alertsRow->setObjectName("shopDailyAlerts");
    rows << _alertsRow;
    // The role is read while the form is built, so a role changed later shows here only with the
    // next form.
    if (Session::instance().role() == u"owner") {
        rows << ui::gap(16);
        auto* remove = new ui::OutlinedButton(kestrova::tr("delete_shop"));
        remove->setObjectName("shopDelete");
        remove->setGlyph(ui::icons::deleteOutline);
        remove->setColor(settingsColors().danger);
        connect(remove, &QAbstractButton::clicked, this, [this] { spawn(_deleteShop(), "shop delete"); });
        _deleteButton = remove;
        auto* holder = new QWidget;
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(remove, 0, Qt::AlignLeading);
        h->addStretch(1);
        rows << holder;
    }
    SettingsCardOptions o;
    o.title = kestrova::tr("till_settings");
    auto* card = new SettingsCard(o, rows);
    card->setObjectName("shopTillCard");
    return card;
}

// Leaves the holder empty and forgets the former preview, so that the first _syncLive has nothing
// to discard and adds a new one to this box.
QWidget* ShopTab::_previewCard() {
    auto* holder = new QWidget;
    _previewBox = new QVBoxLayout(holder);
    _previewBox->setContentsMargins(0, 0, 0, 0);
    _preview = nullptr;
    SettingsCardOptions o;
    o.title = kestrova::tr("v3_receipt_preview");
    auto* card = new SettingsCard(o, {holder});
    card->setObjectName("shopPreviewCard");
    return card;
}

// Called once by _form and then on every change of the name or the phone. Until a form has been
// built it does nothing.
void ShopTab::_syncLive() {
    if (!_nameField || !_logoBox || !_previewBox) return;
    const QString name = _nameField->text();
    const QString phone = _phoneField->text();
    const bool hasLogo = _logoUrl && !_logoUrl->isEmpty();
    // The stored logo stays as it is; the letter tile follows every keystroke.
    if (!hasLogo || !dynamic_cast<SettingsImage*>(_logoTile.data())) {
        // Reached in two cases: without a logo, where the letter is made anew from the current
        // name, and with a logo while the tile is a letter or missing, where the image takes its
        // place. The test goes by the type of the tile and does not compare addresses.
        if (_logoTile) ui::discard(_logoTile);
        QWidget* tile;
        if (hasLogo) {
            // The stored logo: 96 square, corners of 12, an image icon when it cannot be loaded.
            tile = new SettingsImage(*_logoUrl, QSize(_shopLogoSide, _shopLogoSide), 12, true);
            tile->setObjectName("shopLogoImage");
        } else {
            tile = new ProductThumb(QString(), name, 12);
            tile->setObjectName("shopLogoLetter");
            tile->setFixedSize(_shopLogoSide, _shopLogoSide);
        }
        _logoTile = tile;
        _logoBox->addWidget(tile);
    }
    // The receipt is replaced as a whole on every call, also when the logo tile was kept, since it
    // shows the name and the phone as typed.
    if (_preview) ui::discard(_preview);
    _preview = new ReceiptPreview(name, _logoUrl, {phone}, _shopPaperChars);
    _previewBox->addWidget(_preview);
}

void ShopTab::_syncFlags() {
    // A key missing from _settings yields an undefined value, not false; that is the case
    // TillFlag::absentIsOn exists for, so the decision is left to flagIsOn.
    for (auto it = _flagRows.cbegin(); it != _flagRows.cend(); ++it)
        it.value()->setValue(flagIsOn(it.key(), _settings.value(it.key())));
    if (_alertsRow) _alertsRow->setValue(_dailyAlerts);
}

} // namespace kestrova
