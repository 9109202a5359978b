/*
 * Turns the organization record and the custom domain list into storefront links and accent
 * colours, and runs the settings tab that edits them. Both come from the server in _load, which
 * stores them in _org and _domains; the fields and the links are filled from there. Colour changes
 * go through _patch, which shows the new value first and rolls it back on failure, while image
 * changes touch _org only after the server has answered. The coroutines hold a ui::Guard and test
 * it after a wait before touching members, because the tab may be destroyed meanwhile. The link
 * and colour functions at the top keep no state of the tab, and a link that cannot be built
 * carries a problem text instead of a URL.
 */
#include "settings/storefront/Storefront.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Config.h"
#include "core/Json.h"
#include "core/Platform.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"


#include <QBoxLayout>
#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QUrl>

#include <memory>

namespace kestrova {

namespace {

// Read by _load and patched by both _patch and _saveText.
const QString _storefrontOrgPath = QStringLiteral("/organizations/me");

// Storefront images are picked at most this wide, at this JPEG quality.
constexpr int _storefrontImageMaxWidth = 2000;
constexpr int _storefrontImageQuality = 85;

// Null, missing and non-string values all read as an empty text, so callers need only one
// emptiness test.
QString _storefrontText(const QJsonValue& v) {
    return v.isString() ? v.toString() : QString();
}

// A trimmed text, or null when nothing is left: an emptied field clears the stored value.
QJsonValue _storefrontOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

ui::TextField* _storefrontField(const char* objectName) {
    auto* f = new ui::TextField;
    f->setObjectName(QString::fromUtf8(objectName));
    return f;
}

} // namespace

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid. The lower-case form is the one normalisedAccent produces, so a stored colour can be
// compared with these texts directly.
const QStringList& storefrontPalette() {
    static const QStringList palette = [] {
        QStringList texts;
        for (const QColor& c : settingsColors().storefrontPalette)
            texts << c.name(); // "#" and six lower-case digits
        return texts;
    }();
    return palette;
}

// Accepts a bare host only: a scheme, port, path or trailing dot makes it false. "shop.example"
// passes; "-shop.example" and "shop.example/a" do not. A single label without a dot also passes.
bool isHostName(const QString& text) {
    if (text.isEmpty() || text.endsWith(u'.')) return false;
    // An international name is checked in its ASCII form, so the limits of 253 and 63 count
    // encoded bytes and not typed letters. toAce gives an empty result for a name it cannot
    // encode.
    const QByteArray ace = QUrl::toAce(text.toLower());
    if (ace.isEmpty() || ace.size() > 253) return false;
    for (const QByteArray& label : ace.split('.')) {
        // An empty label comes from two dots in a row.
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (const char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

namespace {

StorefrontLink _refused(const QString& problem) {
    return {{}, problem};
}

StorefrontLink _badHost(const QString& host) {
    return _refused(kestrova::tr("sf_bad_host").replace(QStringLiteral("{host}"), host));
}

// "https://" and the host, built by QUrl; refused when the host is not a host name.
StorefrontLink _webAddress(const QString& host) {
    // Checked before QUrl sees the text, because QUrl also takes hosts that are not names, such as
    // a bracketed IPv6 address.
    if (!isHostName(host)) return _badHost(host);
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host.toLower(), QUrl::StrictMode);
    // In strict mode a host that QUrl cannot parse leaves the URL without one, which this catches.
    if (!url.isValid() || url.host().isEmpty()) return _badHost(host);
    // Full encoding keeps an international host in its ASCII form, so the link can be pasted
    // anywhere.
    return {url.toString(QUrl::FullyEncoded), {}};
}

} // namespace

StorefrontLink storefrontLink(const QJsonObject& org, const QList<QJsonObject>& domains) {
    for (const QJsonObject& d : domains)
        if (d.value("status") == QJsonValue("active") && d.value("isPrimary") == QJsonValue(true))
            return _webAddress(_storefrontText(d.value("domain")).trimmed());
    const QString slug = _storefrontText(org.value("slug")).trimmed();
    if (slug.isEmpty()) return _refused(kestrova::tr("sf_no_slug"));
    return _webAddress(slug + u'.' + config::storefrontDomain());
}

// Puts the slug into the configured bot link as its startapp parameter. The configured link is
// validated first, and a bad one is itself quoted in the problem text.
StorefrontLink storefrontMessengerTarget(const QJsonObject& org) {
    const QString slug = _storefrontText(org.value("slug")).trimmed();
    if (slug.isEmpty()) return _refused(kestrova::tr("sf_no_slug"));
    QUrl link(config::storefrontBotLink(), QUrl::StrictMode);
    if (!link.isValid() || link.host().isEmpty() ||
        (link.scheme() != QStringLiteral("https") && link.scheme() != QStringLiteral("http")))
        return _badHost(config::storefrontBotLink());
    // Replaces any query the configured link already had. The slug is percent-encoded so that it
    // stays one value: "a&b" becomes "startapp=a%26b" and not two parameters.
    link.setQuery(QStringLiteral("startapp=") + QString::fromLatin1(QUrl::toPercentEncoding(slug)),
                  QUrl::StrictMode);
    if (!link.isValid()) return _badHost(config::storefrontBotLink());
    return {link.toString(QUrl::FullyEncoded), {}};
}

// Empty when the link was refused; callers that must tell the reason use storefrontLink.
QString storefrontUrl(const QJsonObject& org, const QList<QJsonObject>& domains) {
    return storefrontLink(org, domains).url;
}

QString storefrontMessengerLink(const QJsonObject& org) {
    return storefrontMessengerTarget(org).url;
}

QColor storefrontAccent(const QJsonValue& text) {
    // Six digits after the first character, read behind an opaque alpha; anything else is the
    // default accent, so that a short or long text never turns into a transparent colour.
    const QString t = _storefrontText(text);
    static const QRegularExpression six(QStringLiteral("^[0-9a-fA-F]{6}$"));
    // The length is tested first, so the slice passed to the pattern is exactly six characters.
    // "#1A2b3c" is read as a colour; "#abc" gives the default, which is why short forms are
    // widened by normalisedAccent before they are stored.
    if (t.size() != 7 || !six.match(QStringView(t).mid(1)).hasMatch()) return settingsColors().accentDefault;
    return QColor::fromRgb(QRgb(t.mid(1).toUInt(nullptr, 16))); // opaque: the alpha of a QRgb is ignored here
}

// Returns "#" and six lower-case digits, or nothing when the text is no colour. The "#" is
// optional and outer spaces are dropped: " FF8800" gives "#ff8800".
std::optional<QString> normalisedAccent(const QString& typed) {
    static const QRegularExpression shape(QStringLiteral("^#?([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$"));
    const QRegularExpressionMatch m = shape.match(typed.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString digits = m.captured(1).toLower();
    if (digits.size() == 6) return u'#' + digits;
    QString wide = QStringLiteral("#");
    // Each digit of the short form is doubled, so "#AbC" becomes "#aabbcc".
    for (const QChar c : digits)
        wide += QString(2, c);
    return wide;
}

// The text fields are created here and not with the body, since _load fills them before it builds
// the body for the first time.
StorefrontTab::StorefrontTab(QWidget* parent) : QWidget(parent) {
    setObjectName("storefrontTab");
    _telegram = _storefrontField("sfTelegram");
    _telegram->setPrefixText(QStringLiteral("@"));
    _instagram = _storefrontField("sfInstagram");
    _instagram->setPrefixText(QStringLiteral("@"));
    _whatsapp = _storefrontField("sfWhatsapp");
    _whatsapp->setPrefixText(QStringLiteral("+"));
    _whatsapp->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _seoTitle = _storefrontField("sfSeoTitle");
    _seoTitle->lineEdit()->setMaxLength(70);
    _seoDescription = _storefrontField("sfSeoDescription");
    _seoDescription->setMultiLine(3, 3);
    connect(_seoTitle, &ui::TextField::textChanged, this, [this] { _syncPreview(); });
    connect(_seoDescription, &ui::TextField::textChanged, this, [this](const QString& text) {
        // At most 160 characters, as the title's field holds at most 70.
        if (text.size() > 160) {
            QPlainTextEdit* area = _seoDescription->textEdit();
            QTextCursor at = area->textCursor();
            // The cursor position is read before setText replaces the content and is put back
            // afterwards, capped to the new end: typing a 161st character at the end leaves it at
            // 160.
            const int position = std::min(at.position(), 160);
            _seoDescription->setText(text.left(160));
            at.setPosition(position);
            area->setTextCursor(at);
            return;
        }
        _syncPreview();
    });

    // The first page added is the one shown, so the spinner is visible until _load switches to the
    // body or the error page.
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    auto* waiting = new QWidget;
    auto* center = new QVBoxLayout(waiting);
    auto* spinner = new ui::Spinner;
    spinner->setObjectName("sfLoading");
    center->addWidget(spinner, 0, Qt::AlignCenter);
    _stack->addWidget(waiting);
    _errorView = new QWidget;
    _stack->addWidget(_errorView);
    // Started last, because _load works on the fields and the stack created above.
    spawn(_load(), "storefront load");
}

StorefrontLink StorefrontTab::_link() const {
    return storefrontLink(_org, _domains);
}

// May be called before the body exists: the index is then only remembered. Out-of-range values go
// to the nearest tab, so -1 selects 0 and 5 selects 2.
void StorefrontTab::showTab(int index) {
    _shownTab = std::clamp(index, 0, 2);
    if (_tabs) _tabs->setIndex(_shownTab);
    for (int i = 0; i < _tabCards.size(); ++i)
        _tabCards.at(i)->setVisible(i == _shownTab);
}

// Asks for the organization, then for the domains. Only a failure of the first leads to the error
// page; it is kept in failure until the second request has ended.
QCoro::Task<> StorefrontTab::_load() {
    ui::Guard guard(this);
    std::optional<QJsonObject> org;
    std::optional<ApiException> failure;
    try {
        auto request = Api::instance().get(_storefrontOrgPath);
        org = expectRecord(co_await std::move(request));
    } catch (const ApiException& e) {
        failure = e;
    }
    if (!guard) co_return;
    QList<QJsonObject> domains;
    try {
        auto request = Api::instance().get(QStringLiteral("/custom-domains"));
        const QJsonObject answer = expectRecord(co_await std::move(request));
        // Tested before _dnsHelp is written, as that member is gone once the tab is destroyed.
        if (!guard) co_return;
        domains = objectsOf(answer.value("data").toArray());
        const QJsonValue help = answer.value("dnsHelp");
        _dnsHelp = help.isObject() ? help.toObject() : QJsonObject();
    } catch (const ApiException&) {
        // Without the list the address falls back to the slug; the DNS help stays as it was.
        if (!guard) co_return;
    }
    // After a failed domain request this stores an empty list, replacing any earlier one.
    _domains = domains;
    if (org) {
        _org = *org;
        _telegram->setText(_storefrontText(_org.value("telegramUsername")));
        _instagram->setText(_storefrontText(_org.value("instagramUsername")));
        _whatsapp->setText(_storefrontText(_org.value("whatsappPhone")));
        _seoTitle->setText(_storefrontText(_org.value("publicStoreTitle")));
        _seoDescription->setText(_storefrontText(_org.value("publicStoreDescription")));
        _error.reset();
        ++_loadCount;
        // Built once, on the first successful load; later loads refill the same widgets.
        if (!_bodyView) {
            _bodyView = _body();
            _stack->addWidget(_bodyView);
        }
        _sync();
        _stack->setCurrentWidget(_bodyView);
    } else {
        // Dereferencing is valid here: the first try block sets either org or failure, and any
        // other exception leaves the coroutine.
        _error = _err(*failure);
        _showError();
    }
    _loading = false;
}

void StorefrontTab::_showError() {
    // A widget takes only one layout, so the old one must go before a new one is installed.
    // Deleting a layout does not delete its widgets, so the labels of an earlier error are removed
    // separately.
    delete _errorView->layout();
    qDeleteAll(_errorView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    auto* box = new QVBoxLayout(_errorView);
    auto* text = new ui::Label(_error.value_or(QString()),
                               theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    text->setObjectName("sfLoadError");
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    box->addStretch(1);
    box->addWidget(text);
    box->addStretch(1);
    _stack->setCurrentWidget(_errorView);
}

// Applies the changes to _org and the view at once, then sends them. If the write is not accepted,
// the previous values of these keys return and the error is shown. For example, changing "#112233"
// to "#aabbcc" shows the new colour immediately and goes back to "#112233" on refusal.
QCoro::Task<> StorefrontTab::_patch(QJsonObject changes, QPointer<QWidget> trigger) {
    ui::Guard guard(this);
    ui::Hold hold(trigger);
    // What this write replaces, and only that: another write's keys are not touched on failure.
    QJsonObject before;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const QJsonValue v = _org.value(it.key());
        // A key that was absent is remembered as null, so a rollback leaves it present with a null
        // value.
        before.insert(it.key(), v.isUndefined() ? QJsonValue(QJsonValue::Null) : v);
    }
    QJsonObject next = _org;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        next.insert(it.key(), it.value());
    _org = next;
    _sync();
    const WriteWitness witness(this);
    auto sent = settingsWrite(WriteIntent::patch(_storefrontOrgPath, changes, Expect::Object));
    const WriteOutcome out = co_await std::move(sent);
    if (out.queued()) witness.tell(out);
    if (out.accepted() || !guard) co_return;
    hold.end();
    // Starts from the current _org and not from a copy taken before the wait, so other keys
    // changed in the meantime survive the rollback.
    QJsonObject back = _org;
    for (auto it = before.begin(); it != before.end(); ++it)
        back.insert(it.key(), it.value());
    _org = back;
    _sync();
    toast(this, out.text(), true);
}

// Sends all five text fields in one patch, whether or not they were edited.
QCoro::Task<> StorefrontTab::_saveText() {
    // _saving stays set from just before the send until the answer, so a second call in that time
    // does nothing.
    if (_saving) co_return;
    const auto handle = [](const QString& typed) {
        QString t = typed.trimmed();
        const qsizetype at = t.indexOf(u'@');
        // Only the first "@" is removed, wherever it stands: " @roza" becomes "roza".
        if (at >= 0) t.remove(at, 1);
        return t;
    };
    QString digits;
    // Keeps ASCII digits only, dropping the plus sign, spaces and brackets: "+1 (2) 3" becomes
    // "123".
    for (const QChar c : _whatsapp->text().trimmed())
        if (c >= u'0' && c <= u'9') digits += c;
    QJsonObject body;
    body.insert("telegramUsername", _storefrontOrNull(handle(_telegram->text())));
    body.insert("instagramUsername", _storefrontOrNull(handle(_instagram->text())));
    // A field holding something but no digit sends an empty text; an empty field sends null.
    body.insert("whatsappPhone",
                _whatsapp->text().trimmed().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(digits));
    body.insert("publicStoreTitle", _storefrontOrNull(_seoTitle->text().trimmed()));
    body.insert("publicStoreDescription", _storefrontOrNull(_seoDescription->text().trimmed()));
    ui::Guard guard(this);
    const WriteWitness witness(this);
    ui::Hold hold(_saveButton);
    _saving = true;
    auto sent = settingsWrite(WriteIntent::patch(_storefrontOrgPath, body, Expect::Object));
    const WriteOutcome out = co_await std::move(sent);
    // Told on the window when the tab was switched away from meanwhile.
    witness.tell(out, kestrova::tr("saved"));
    if (!guard) co_return;
    _saving = false;
}

// The key names the image's address both in the upload's answer and in _org. Unlike _patch,
// nothing is shown in advance, as the address is known only from the answer.
QCoro::Task<> StorefrontTab::_uploadImage(QString path, QString key, QPointer<QWidget> tile) {
    ui::Guard guard(this);
    const WriteWitness witness(this);
    // Held from the press through the picker and the upload: one image per press.
    ui::Hold hold(tile);
    auto pick = pickGalleryImage(_storefrontImageMaxWidth, _storefrontImageQuality,
                                 QStringLiteral("image.jpg"), QStringLiteral("storefront image"));
    const std::optional<PickedImage> picked = co_await std::move(pick);
    // No picked image ends the upload silently, while one without bytes is reported below.
    if (!guard || !picked) co_return;
    if (picked->bytes.isEmpty()) {
        toast(this, kestrova::tr("photo_failed"), true);
        co_return;
    }
    auto sent = settingsWrite(WriteIntent::upload(path, picked->bytes, picked->fileName));
    const WriteOutcome out = co_await std::move(sent);
    // An upload kept in the queue goes on in the background; the tile keeps the old image.
    if (out.queued()) {
        witness.tell(kestrova::tr("st_photo_queued"));
        co_return;
    }
    // The record is read only from a done write; otherwise the value stays undefined or null and
    // fails the string test below.
    const QJsonValue url = out.done() ? out.record.toObject().value(key) : QJsonValue();
    if (!out.done() || !url.isString() || url.toString().isEmpty()) {
        // A done upload that names no address is not known to have been taken.
        witness.tell(out.done() ? kestrova::tr("write_no_answer") : out.text(), true);
        co_return;
    }
    // Told before the guard is tested, so the result is reported even when the tab is gone.
    witness.tell(kestrova::tr("st_saved"));
    if (!guard) co_return;
    QJsonObject next = _org;
    next.insert(key, url);
    _org = next;
    _sync();
}

// The image disappears from the view only after the removal has been accepted, so there is nothing
// to roll back.
QCoro::Task<> StorefrontTab::_removeImage(QString path, QString key, QPointer<QWidget> trigger) {
    ui::Guard guard(this);
    const WriteWitness witness(this);
    ui::Hold hold(trigger);
    auto sent = settingsWrite(WriteIntent::remove(path));
    const WriteOutcome out = co_await std::move(sent);
    // A done removal gets no message; the other outcomes are told even if the tab no longer
    // exists.
    if (!out.done()) witness.tell(out);
    if (!out.accepted() || !guard) co_return;
    hold.end();
    QJsonObject next = _org;
    next.insert(key, QJsonValue::Null);
    _org = next;
    _sync();
}

QCoro::Task<> StorefrontTab::_ownColour() {
    ui::Guard guard(this);
    const QJsonValue accent = _org.value("publicAccentColor");
    // Shared between the coroutine and the dialog's handlers, which keep the text alive while the
    // dialog is open. It starts as the current accent, or as a lone "#" when none is set.
    auto typed = std::make_shared<QString>(accent.isString() ? accent.toString() : QStringLiteral("#"));
    auto dialog = ui::showDialog(this, [typed]() -> QWidget* {
        auto* field = new ui::TextField(QStringLiteral("HEX"));
        field->setObjectName("sfOwnColourField");
        field->setHint(settingsColors().accentDefault.name());
        field->setText(*typed);
        QObject::connect(field, &ui::TextField::textChanged, field,
                         [typed](const QString& t) { *typed = t; });
        ui::focusWhenShown(field);
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("sfOwnColourCancel");
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName("sfOwnColourSave");
        auto* d = new ui::AlertDialog(kestrova::tr("st_colour_own"), field, {cancel, save});
        d->setObjectName("sfOwnColourDialog");
        QObject::connect(cancel, &QAbstractButton::clicked, d, [d] {
            // Closing without a value is what marks a cancel: the answer is then not valid. Saving
            // an emptied field still gives a valid answer, which normalisedAccent refuses with a
            // message.
            if (ui::Route* r = ui::Route::of(d)) r->close({});
        });
        QObject::connect(save, &QAbstractButton::clicked, d, [d, typed] {
            if (ui::Route* r = ui::Route::of(d)) r->close(*typed);
        });
        return d;
    });
    const QVariant answer = co_await std::move(dialog);
    if (!guard || !answer.isValid()) co_return;
    const std::optional<QString> colour = normalisedAccent(answer.toString());
    if (!colour) {
        toast(this, kestrova::tr("st_colour_bad"), true);
        co_return;
    }
    // No trigger is passed, as the dialog and its save button are already closed.
    auto write = _patch(QJsonObject{{"publicAccentColor", *colour}}, {});
    co_await std::move(write);
}

QCoro::Task<> StorefrontTab::_open() {
    const StorefrontLink link = _link();
    if (!link.ok()) {
        toast(this, link.problem, true);
        co_return;
    }
    platform::openLink(this, link.url);
}

void StorefrontTab::_copy(const StorefrontLink& link) {
    if (!link.ok()) {
        toast(this, link.problem, true);
        return;
    }
    // The platform may offer no clipboard object, so the pointer is tested before use.
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(link.url);
    toast(this, kestrova::tr("link_copied"));
}

namespace {
// Constructed during static initialisation, before main. The lambda puts off creating the tab,
// because a QWidget needs an existing QApplication.
const SettingsTabContent _storefrontTabContent("v3_sg_storefront", [] { return new StorefrontTab; });
} // namespace

} // namespace kestrova
