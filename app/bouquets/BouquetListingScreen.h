#pragma once

// The editor of one bouquet listing for the storefront and the till: its stems, its price with a
// discount, its name and description in three languages, its badge, flags and photos. Pushed as an
// AppRoute page with a listing id, or without one for a new listing; closes with true after a save
// or a delete, and with nothing when the user leaves.
//
// Below 1000 pixels of window width, and while loading or after a failed load, it is the phone
// form (ListingPhone.cpp); from 1000 the desktop page with its live preview (ListingPc.cpp). Both
// are built from the one state (ListingState) and rebuilt when a choice, a stepper, a switch or an
// answer changes it. Typing only writes into the state and brings the figures, marks and the
// preview up to date in place, so the field keeps its cursor.

#include "bouquets/ListingState.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class Breakpoints;
class Label;
class ScrollColumn;
class TextField;
} // namespace ui

class BouquetListingScreen : public ui::View {
public:
    explicit BouquetListingScreen(QString listingId = {}, QWidget* parent = nullptr);
    // An editor over a state that is already loaded, without asking the service: the component
    // gallery shows its layouts this way.
    explicit BouquetListingScreen(ListingState loaded, QWidget* parent = nullptr);

    const ListingState& state() const { return _s; }

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;

private:
    // Flows.
    QCoro::Task<> _loadComposites();
    QCoro::Task<> _load();
    QCoro::Task<> _addStem();
    QCoro::Task<> _addPhoto(QByteArray bytes, QString fileName);
    // A confirmed removal of an uploaded photo, sent by ListingPhotoRemovals.
    void _removePhoto(int index);
    void _followRemovals();
    QCoro::Task<> _save();
    QCoro::Task<> _delete();
    void _openProduct(const QString& productId, bool unbounded);
    // The held editor: the named button of the layout shown (else the layout), and every button.
    QWidget* _holdTrigger(const char* name) const;
    QList<QWidget*> _holdControls() const;
    void _toast(const QString& message, bool error = true);
    void _leave(bool changed);

    // Rebuilds at once; the widgets that asked for it are deleted later.
    void _rebuild();
    // After typing: the figures, marks, title and preview follow.
    void _typed();
    // Registers what `_typed` brings up to date in the layout being built.
    void _live(std::function<void()> update);

    // Shared pieces (ListingPhone.cpp).
    QWidget* _photoStrip(bool pc);
    ui::TextField* _nameField(const QString& lang, bool pc);
    ui::TextField* _descField(const QString& lang, bool pc);
    ui::TextField* _priceField(bool pc);
    QWidget* _modeAndDiscount(bool pc);
    QWidget* _badgeField(bool pc);
    QWidget* _saveButton(int width);
    // The label in grey filling the row, the value after it (500, or 700 when bold), coloured
    // when a colour is given. `valueOut` receives the value's label for updates.
    static QWidget* _sumRow(const QString& label, const QString& value, bool bold, const QColor& color,
                            ui::Label** valueOut = nullptr);

    // Phone form (ListingPhone.cpp).
    QWidget* _phone();
    QWidget* _phoneBody();
    QWidget* _langTabs(bool description);
    QWidget* _recipeRow(int line);
    QWidget* _figuresCard();

    // Desktop page (ListingPc.cpp).
    QWidget* _pc();
    QWidget* _pcContent();
    QWidget* _pcPricing();
    QWidget* _pcPreview();
    QWidget* _pcTabs();
    QWidget* _pcRecipe();
    QWidget* _pcLine(int line);
    static QWidget* _field(const QString& label, QWidget* child, bool required = false);

    ListingState _s;
    QVBoxLayout* _root;
    ui::Breakpoints* _width;
    QPointer<QWidget> _content;
    QPointer<ui::ScrollColumn> _scroll;
    QList<std::function<void()>> _updates;
    bool _toldOnClose = false;
};

// The question before a deletion: the title, the message when not empty, "cancel" and a red
// "delete". True only for "delete".
QCoro::Task<bool> _confirmDialog(QWidget* context, QString title, QString message);

} // namespace kestrova
