#pragma once

// The shop's public web catalogue (the storefront), on the shop's record "/organizations/me":
// whether it is published, which blocks it shows, its accent colour, its texts for search
// engines, its logo and link-preview image, the contacts customers write to, and where it is
// reached: its own address under the storefront domain, renamed after the service's check, a QR
// code of it, and custom domains. Switches, colours and images are written at once, each on its
// own and put back when the service refuses; the five texts go together with one button.

#include "core/Writes.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QStackedLayout;
class QVBoxLayout;

namespace kestrova {

class SettingsTabs;
class SwitchRow;

namespace ui {
class Button;
class Label;
class TextField;
} // namespace ui

// A link to the storefront, or the reason there is none: the address is empty and the reason
// says, in the reader's language, what is missing or wrong.
struct StorefrontLink {
    QString url;
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};
// Whether the text is a host name: labels of letters, digits and "-" (no "-" at either end), 1 to
// 63 characters each once in ASCII form, 253 at most in all; a name in another script counts.
bool isHostName(const QString& text);
// The storefront's address: "https://" and the first active primary custom domain, or else
// "https://", the shop's slug, "." and the storefront domain. Refused when the slug is empty
// (and no custom domain serves) or the host is not a host name.
StorefrontLink storefrontLink(const QJsonObject& org, const QList<QJsonObject>& domains);
// The messenger link that opens the storefront; always by the slug, percent-encoded. Refused when
// the slug is empty or the bot link is not a web address.
StorefrontLink storefrontMessengerTarget(const QJsonObject& org);
// The two addresses as text; empty when refused.
QString storefrontUrl(const QJsonObject& org, const QList<QJsonObject>& domains);
QString storefrontMessengerLink(const QJsonObject& org);
// An accent colour text ("#" and six hexadecimal digits) as a colour; anything else gives the
// default accent.
QColor storefrontAccent(const QJsonValue& text);
// An own colour as typed: "#" and three or six hexadecimal digits, the "#" optional; the stored
// form ("#" and six lower-case digits), or none when the text is not such a colour.
std::optional<QString> normalisedAccent(const QString& typed);
// The six accent colours offered.
const QStringList& storefrontPalette();

class StorefrontTab : public QWidget {
public:
    explicit StorefrontTab(QWidget* parent = nullptr);

    const QJsonObject& org() const { return _org; }
    const QList<QJsonObject>& domains() const { return _domains; }
    const QJsonObject& dnsHelp() const { return _dnsHelp; }
    int shownTab() const { return _shownTab; }
    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    const std::optional<QString>& loadError() const { return _error; }
    int loadCount() const { return _loadCount; }
    QString url() const { return _link().url; }
    QCoro::Task<> reload() { return _load(); }
    void showTab(int index);

private:
    QCoro::Task<> _load();
    // `trigger`, `tile`: the control pressed, held while its write runs.
    QCoro::Task<> _patch(QJsonObject changes, QPointer<QWidget> trigger);
    QCoro::Task<> _saveText();
    QCoro::Task<> _uploadImage(QString path, QString key, QPointer<QWidget> tile);
    QCoro::Task<> _removeImage(QString path, QString key, QPointer<QWidget> trigger);
    QCoro::Task<> _ownColour();
    // A domain's write while `trigger` holds; the domains are read again once it was taken.
    QCoro::Task<> _domainCall(WriteIntent intent, QPointer<QWidget> trigger);
    QCoro::Task<> _addDomain(QPointer<QWidget> trigger);
    QCoro::Task<> _renameSlug(QPointer<QWidget> trigger);
    QCoro::Task<> _open();
    void _copy(const StorefrontLink& link);

    // The views. The body is built once, after the first load; `_sync` brings every part that
    // shows the record up to date, and the text fields keep what is typed.
    QWidget* _body();
    QWidget* _main();
    QWidget* _contacts();
    QWidget* _domain();
    QWidget* _preview(const QColor& accent);
    SwitchRow* _switch(const QString& titleKey, const QString& key, bool def = false,
                       const QString& hint = {}, bool enabled = true);
    QWidget* _image(const QString& label, const QString& key, const QString& path, const QString& hint,
                    int w = 112);
    QWidget* _accentChoice();
    void _sync();
    void _syncPreview();
    void _syncDomain();
    void _showError();
    StorefrontLink _link() const;

    // State.
    QJsonObject _org;
    QList<QJsonObject> _domains;
    QJsonObject _dnsHelp;
    ui::TextField* _telegram;
    ui::TextField* _instagram;
    ui::TextField* _whatsapp;
    ui::TextField* _seoTitle;
    ui::TextField* _seoDescription;
    bool _loading = true;
    bool _saving = false;
    std::optional<QString> _error;
    int _shownTab = 0;
    int _loadCount = 0;

    // Views.
    QStackedLayout* _stack = nullptr;
    QWidget* _errorView = nullptr;
    QPointer<QWidget> _bodyView;
    SettingsTabs* _tabs = nullptr;
    QList<QWidget*> _tabCards;
    QHash<QString, std::pair<SwitchRow*, bool>> _switches;
    ui::Label* _address = nullptr;
    QVBoxLayout* _accentBox = nullptr;
    QHash<QString, QVBoxLayout*> _imageBoxes;
    QHash<QString, int> _imageWidths;
    QHash<QString, QString> _imagePaths;
    QVBoxLayout* _previewBox = nullptr;
    QVBoxLayout* _domainBox = nullptr;
    ui::Button* _saveButton = nullptr;
};

} // namespace kestrova
