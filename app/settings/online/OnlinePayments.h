#pragma once

// The shop's credentials with the two online payment providers, Click and Payme, kept on the
// service apart from the shop's record. They hold secret keys, so the page reads them past the
// response cache and writes them without the offline queue: no copy of them is ever kept on this
// device, and without network a save fails rather than waiting. The secret fields show dots
// unless "show keys" is on, and give nothing to copy or cut while they do. What is read only
// fills the fields; the session, the till's data and the shop record never see it.

#include "settings/SettingsCalls.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace kestrova {

class SwitchRow;

namespace ui {
class Button;
class TextField;
} // namespace ui

class OnlinePaymentsTab : public QWidget {
public:
    static const QString& path(); // "/organizations/me/payment-settings"

    // The write of both providers from what the fields hold: a provider is the object of its
    // trimmed texts when any of its fields is not empty (a field of spaces counts), else null.
    static QJsonObject body(const QString& clickMerchant, const QString& clickService, const QString& clickSecret,
                            const QString& paymeMerchant, const QString& paymeSecret);

    explicit OnlinePaymentsTab(QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    bool keysShown() const { return _showKeys; }
    const std::optional<QString>& loadError() const { return _error; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _save();
    QWidget* _f(ui::TextField* field, const QString& label);
    QWidget* _form();
    void _fill(const QJsonObject& settings);
    void _setShowKeys(bool on);
    bool _masked(QObject* editor) const;

    ShopStamp _shop; // the session and shop the page was opened in
    ui::TextField* _clickMerchant;
    ui::TextField* _clickService;
    ui::TextField* _clickSecret;
    ui::TextField* _paymeMerchant;
    ui::TextField* _paymeSecret;
    bool _loading = true;
    bool _saving = false;
    bool _showKeys = false;
    std::optional<QString> _error;

    QStackedLayout* _stack = nullptr;
    SwitchRow* _showRow = nullptr;
    ui::Button* _saveButton = nullptr;
};

} // namespace kestrova
