#pragma once

// The payment methods the till offers at checkout: the list with each method's on/off switch, the
// editor (beside the list from 900 pixels of the tab's own width, else a page of its own) and the
// shop's currency as a read-only line. Every change is followed by a store sync, so the till's
// payment sheet offers what was set here.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kestrova {

class SettingsCard;
class SwitchRow;

namespace ui {
class Breakpoints;
class Button;
class DropdownField;
class KeyedSlot;
class TextField;
} // namespace ui

// The six types a method can be given, in the editor's order; other stored types are shown as
// they are and saved as "cash".
const QStringList& paymentMethodTypes();
// The label of a method's type: tr("pmt_" + type) for the six, the type itself as the service
// sends it for any other ("crypto"), "-" for none.
QString paymentTypeLabel(const QString& type);

// The icon of a method's type: banknote, card, QR code, transfer arrows, star; a wallet for
// "mixed" and every other text.
char16_t _pmIcon(const QString& type);

class PaymentMethodEditScreen : public QWidget {
public:
    // `method` null: a new method. `embedded`: the card beside the list, which reports through
    // `onSaved` (true after a delete; false after a save or a cancel) and never closes; otherwise a
    // page that closes with true after a save or a delete.
    PaymentMethodEditScreen(std::optional<QJsonObject> method, bool embedded,
                            std::function<void(bool deleted)> onSaved = {}, QWidget* parent = nullptr);

    bool isEmbedded() const { return _embedded; }
    bool isSaving() const { return _saving; }
    QString type() const { return _type; }
    bool active() const { return _active; }

private:
    QWidget* _card();
    QWidget* _page();
    QCoro::Task<> _save();
    QCoro::Task<> _delete();
    QCoro::Task<> _menu(QWidget* anchor);
    void _finish(bool deleted);

    std::optional<QJsonObject> _method;
    bool _embedded;
    std::function<void(bool)> _onSaved;
    ui::TextField* _name = nullptr;
    SwitchRow* _activeRow = nullptr;
    QString _type = QStringLiteral("cash");
    bool _active = true;
    bool _saving = false;
    QList<QWidget*> _buttons; // the form's other buttons, held while it writes
    ui::Button* _saveButton = nullptr;
    QWidget* _deleteTrigger = nullptr; // the page's trash, or the card's menu button
};

class PaymentMethodsTab : public ui::View {
public:
    static constexpr int wideFrom = 900; // of the tab's own width
    static constexpr int paneWidth = 520;

    explicit PaymentMethodsTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& methods() const { return _methods; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _error; }
    // None: nothing chosen; an id: that method; empty text: the form for a new method.
    const std::optional<QString>& selectedId() const { return _selectedId; }
    int paneRevision() const { return _paneRevision; }
    bool isWide() const { return _layout == Layout::Wide || _layout == Layout::WideWithPane; }
    PaymentMethodEditScreen* pane() const;
    QCoro::Task<> reload() { return _load(); }

protected:
    void refresh() override;

private:
    enum class Layout { None, Narrow, Wide, WideWithPane };

    QCoro::Task<> _load();
    QCoro::Task<> _toggle(QString id, bool value);
    QCoro::Task<> _push(std::optional<QJsonObject> method);
    void _onSaved(bool deleted);
    void _tap(const QJsonObject& method);
    void _add();
    void _arrange(Layout layout);
    void _fillRows(bool wide);
    std::optional<QJsonObject> _methodById(const QString& id) const;

    QList<QJsonObject> _methods;
    bool _loading = true;
    std::optional<QString> _error;
    std::optional<QString> _selectedId;
    int _paneRevision = 0;
    QSet<QString> _switching; // ids whose active switch is being written

    Layout _layout = Layout::None;
    QVBoxLayout* _box = nullptr;
    QWidget* _body = nullptr;
    SettingsCard* _methodsCard = nullptr;
    QVBoxLayout* _rows = nullptr;
    QWidget* _currencyCard = nullptr;
    ui::KeyedSlot* _pane = nullptr;
    ui::Breakpoints* _width = nullptr;
};

} // namespace kestrova
