#pragma once

// The product editor: the page on which one product is created, changed or deleted together with
// its variants, photos, storefront visibility and points of sale, with its stock, usage and latest
// movements shown beside. Pushed as an AppRoute page; closes with true after a save or a delete.
//
// Below 1000 pixels of window width (and while loading or after a failed load) it is the phone
// form; from 1000 the desktop page with its tabs. Both are built from the one state and rebuilt
// whenever a choice, a switch or an answer changes it; typing only writes into the state.

#include "catalog/editor/ProductEditState.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class QVBoxLayout;

namespace kestrova::ui {
class Breakpoints;
class Button;
class ScrollColumn;
class TextField;
} // namespace kestrova::ui

namespace kestrova {

class ProductEditScreen : public ui::View {
public:
    explicit ProductEditScreen(QString productId = {}, QWidget* parent = nullptr);
    // An editor over a state that is already loaded, without asking the service: the component
    // gallery shows its layouts this way.
    explicit ProductEditScreen(ProductEditState loaded, QWidget* parent = nullptr);

    const ProductEditState& state() const { return _s; }

protected:
    void refresh() override;

private:
    // Flows.
    QCoro::Task<> _load();
    QCoro::Task<> _save();
    QCoro::Task<> _delete();
    QCoro::Task<> _newCategory();
    QCoro::Task<> _newBrand();
    // The name dialog of a quick creation at `path`; the created row (marked "_queued" when it
    // waits in the offline queue), or none when cancelled.
    QCoro::Task<std::optional<QJsonObject>> _quickCreate(QString title, QString path, QString kind,
                                                         bool withSlug);
    QCoro::Task<> _addPhoto(QByteArray bytes, QString fileName);
    QCoro::Task<> _removePhoto(int index);
    QCoro::Task<> _photoMenu(int index);
    QCoro::Task<> _variantPhoto(QString variantId, QByteArray bytes, QString fileName);
    QCoro::Task<> _removeVariantPhoto(QString variantId);
    QCoro::Task<> _loadUsage();
    QCoro::Task<> _loadMovements();
    QCoro::Task<> _aiDescription();

    void _toast(const QString& message);
    // Closes the page; without `saved` (cancel, the breadcrumb) not while a save or delete runs.
    void _leave(bool saved);
    // What a save or a deletion greys while it runs, as the page was last built.
    QList<QWidget*> _holdControls() const;
    // Rebuilds at once; the widgets that asked for it are deleted later.
    void _rebuild();

    // Phone form (ProductEditForm.cpp).
    QWidget* _phone();
    QWidget* _phoneBody();
    QWidget* _variantCard(int index);
    QWidget* _photoStrip();
    QWidget* _variantPhotoStrip(int index);
    QWidget* _dropdown(const QString& label, const QString& value, const QList<QJsonObject>& items,
                       std::function<void(QString)> onChanged, bool clearable, std::function<void()> onAdd,
                       const char* name);
    QWidget* _barcodeField(int index, bool dense);
    QWidget* _descriptionField(bool dense);

    // Desktop layout (ProductEditPc.cpp).
    QWidget* _pc();
    QWidget* _pcMainTab();
    QWidget* _pcVariantsTab();
    QWidget* _pcStockTab();
    QWidget* _pcPreview();

    // Cards (ProductEditCards.cpp).
    QWidget* _visibilityCard();
    QWidget* _stockPanel();
    QWidget* _usageCard();
    QWidget* _movementsCard();
    QList<QJsonObject> _points() const;

    ProductEditState _s;
    QVBoxLayout* _root;
    QPointer<QWidget> _content;
    QPointer<ui::ScrollColumn> _scroll;
    ui::Breakpoints* _width;
    // The write controls of the layout last built.
    QPointer<ui::Button> _saveButton;
    QPointer<QWidget> _deleteButton, _cancelButton, _crumbButton;
};

} // namespace kestrova
