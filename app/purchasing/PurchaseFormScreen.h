#pragma once

// The page on which a new purchase order is composed: the supplier, the order's currency and rate,
// lines for catalog variants and for products not yet in the catalog, extra costs, the expected
// day and notes. It saves a draft, or saves and receives all of the goods at once; offline both
// requests are queued in order. It closes with true after a save.
//
// Other sections open it with openPurchaseForm (the supplier card with its supplier, the planning
// tab with one prefilled line).

#include "purchasing/PurchaseDraft.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QVBoxLayout;

namespace kestrova {

class ConvertedPrice;

namespace ui {
class Button;
class DropdownField;
class IconButton;
class Label;
class TextField;
} // namespace ui

// A line to start with: a variant of the till's items and its quantity.
struct PurchasePrefill {
    QString variantId;
    double quantity = 1;
};

class PurchaseFormScreen : public ui::View {
public:
    explicit PurchaseFormScreen(std::optional<QString> supplierId = std::nullopt,
                                QList<PurchasePrefill> prefill = {}, QWidget* parent = nullptr);

    const PurchaseDraft& draft() const { return _d; }
    const QList<QJsonObject>& suppliers() const { return _suppliers; }
    const QList<QJsonObject>& currencies() const { return _currencies; }
    bool saving() const { return _saving; }
    // The order the service created for this page: a save and receive whose receiving failed
    // keeps it, so that the next press only receives it, as it was saved (the fields are locked).
    const std::optional<QString>& createdId() const { return _createdId; }
    bool lockedAsSaved() const { return _lockedAsSaved; }

protected:
    void refresh() override;

private:
    // ---- start ----
    QCoro::Task<> _loadCurrencies();
    QCoro::Task<> _loadSuppliers();

    // ---- actions ----
    QCoro::Task<> _add();
    QCoro::Task<> _pickCurrency();
    QCoro::Task<> _pickExpected();
    QCoro::Task<> _save(bool receive);
    void _close();

    // ---- layout (PurchaseFormLayout.cpp) ----
    void _build();
    QWidget* _currencyRow();
    QWidget* _lineCard(int index);
    QWidget* _newLineCard(int index);
    QWidget* _extraRow(int index);
    void _rebuildLines();
    void _rebuildExtras();
    void _syncSuppliers();
    void _onCostTyped(int index, const QString& text);
    void _markFields();
    // After a creation whose receiving failed: the fields are locked and a note says that the
    // order is received as it was saved.
    void _lockAsSaved();

    PurchaseDraft _d;
    QList<QJsonObject> _suppliers;
    QList<QJsonObject> _currencies;
    bool _saving = false;
    bool _regrouping = false;
    // Set by the first refused save: from then on every field that cannot be sent is marked.
    bool _marking = false;
    std::optional<QString> _createdId;
    bool _lockedAsSaved = false;

    // The fields of the lines and extra costs on show, by list and index.
    struct LineFields {
        QPointer<ui::TextField> qty, cost, price;
    };
    QList<LineFields> _lineFields;
    QList<LineFields> _newLineFields;
    QList<QPointer<ui::TextField>> _amountFields;

    QPointer<ui::DropdownField> _supplierField;
    QPointer<ui::Button> _currencyButton;
    QPointer<ui::TextField> _rateField;
    QPointer<QVBoxLayout> _linesBox;
    QPointer<QVBoxLayout> _extrasBox;
    QPointer<ui::Button> _expectedButton;
    QPointer<ui::Label> _extraLabel;
    QPointer<ui::Label> _totalLabel;
    QPointer<ui::Label> _convertedLabel;
    QPointer<ConvertedPrice> _convertedPrice;
    QPointer<ui::Label> _savedNote;
    QPointer<QWidget> _column; // everything the user edits, and the two buttons
    QPointer<ui::Button> _draftButton;
    QPointer<ui::Button> _receiveButton;
};

// Pushes the form as a page at most `maxWidth` wide on the nearest page stack of `context`; true
// after a save, false when the user went back.
QCoro::Task<bool> openPurchaseForm(QWidget* context, std::optional<QString> supplierId = std::nullopt,
                                   QList<PurchasePrefill> prefill = {}, qreal maxWidth = 640);

} // namespace kestrova
