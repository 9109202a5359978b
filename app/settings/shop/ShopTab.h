#pragma once

// The shop's own record: the profile (name, phone, store type, time zone, currency, language)
// saved with one button, the logo uploaded at once, the till's switches and the daily alerts
// written one at a time, and, for the owner, the deletion of the whole shop. A sample receipt
// follows the typed name and phone. The profile reaches the rest of the application through the
// session's shop record; each till switch also through a store sync, from which the till, the
// shell and the store read it.

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QStackedLayout;
class QVBoxLayout;

namespace kestrova {

class SwitchRow;

namespace ui {
class Button;
class TextField;
} // namespace ui

class ShopTab : public QWidget {
public:
    static const QStringList& storeTypes(); // without "cafe", which only a cafe sees
    static const QStringList& timezones();
    static const QStringList& currencies();
    static const QList<std::pair<QString, QString>>& languages(); // code and its fixed label
    // The switches of the till card: the key of the shop setting and its title and hint keys.
    struct TillFlag {
        QString key, titleKey, hintKey;
        bool absentIsOn; // shown on while the setting is absent
    };
    static const QList<TillFlag>& tillFlags();
    // Whether a till setting's value shows its switch on.
    static bool flagIsOn(const QString& key, const QJsonValue& value);

    explicit ShopTab(QWidget* parent = nullptr);

    // What of the shop signed in has not reached the service yet: sales and shift operations,
    // customers made at the till and queued writes.
    static int unsentWork();

    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    const std::optional<QString>& loadError() const { return _error; }
    int loadCount() const { return _loadCount; }
    const QJsonObject& settings() const { return _settings; }
    bool dailyAlerts() const { return _dailyAlerts; }
    const std::optional<QString>& logoUrl() const { return _logoUrl; }
    const QString& storeType() const { return _storeType; }
    const QString& timezone() const { return _timezone; }
    const QString& currency() const { return _currency; }
    const QString& language() const { return _language; }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _save();
    QCoro::Task<> _flag(QString key, bool value);
    QCoro::Task<> _setAlerts(bool value);
    QCoro::Task<> _uploadLogo();
    QCoro::Task<> _deleteShop();

    // The form, built anew after every successful load.
    QWidget* _form();
    QWidget* _profileCard();
    QWidget* _tillCard();
    QWidget* _previewCard();
    QWidget* _logoRow();
    QWidget* _dd(const QString& label, const QString& objectName, const QString& value, QStringList entries,
                 std::function<void(QString)> onChanged, std::function<QString(QString)> labelOf = {});
    void _syncLive();  // the letter tile and the preview follow the name and phone as typed
    void _syncFlags(); // the switches show the state

    // State.
    QString _name, _phone; // as loaded; the fields hold what is typed
    QString _currency = QStringLiteral("UZS");
    QString _timezone = QStringLiteral("Asia/Tashkent");
    QString _storeType = QStringLiteral("general");
    QString _language = QStringLiteral("ru");
    std::optional<QString> _email;
    std::optional<QString> _logoUrl;
    QJsonObject _settings;
    bool _dailyAlerts = false;
    bool _loading = true;
    bool _saving = false;
    std::optional<QString> _error;
    int _loadCount = 0;

    // Views.
    QStackedLayout* _stack = nullptr;
    QPointer<QWidget> _formView;
    QWidget* _errorView = nullptr;
    ui::TextField* _nameField = nullptr;
    ui::TextField* _phoneField = nullptr;
    QVBoxLayout* _logoBox = nullptr;
    QPointer<QWidget> _logoTile;
    QVBoxLayout* _previewBox = nullptr;
    QPointer<QWidget> _preview;
    QHash<QString, SwitchRow*> _flagRows;
    SwitchRow* _alertsRow = nullptr;
    ui::Button* _saveButton = nullptr;
    ui::Button* _cancelButton = nullptr;
    ui::Button* _uploadButton = nullptr;
    ui::Button* _deleteButton = nullptr; // the owner's only
};

} // namespace kestrova
