#pragma once

// The "bouquets" tab of a flower shop. From 1000 pixels of window width it is the desktop view
// (BouquetsPcView), made anew each time the window widens past that; below, a row of chips picks
// the shop's listings (the BouquetListingsView grid) or the ready bouquets of one status, listed
// under the chips, with a floating button that starts a new listing or assembles new ready
// bouquets. A ready bouquet opens its page; whatever an opened page saved reloads the list.
//
// Only the newest load's answer fills the list: an answer for a chip left behind is dropped.

#include "bouquets/tab/BouquetListingsView.h"
#include "bouquets/tab/BouquetsPcView.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace kestrova {

namespace ui {
class Breakpoints;
class Chip;
} // namespace ui

class BouquetsScreen : public ui::View {
public:
    explicit BouquetsScreen(QWidget* parent = nullptr);

    QString status() const { return _status; }
    const QList<QJsonObject>& ready() const { return _ready; }
    bool busy() const { return _answered != _asked; }
    std::optional<QString> error() const { return _error; }
    BouquetsPcView* pcView() const { return _pc; }
    BouquetListingsViewState* listingsView() const { return _listings; }

    // What a chip does: "listings", "available", "sold" or "written_off".
    void select(const QString& status);

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _open(QJsonObject bouquet);
    QCoro::Task<> _create();
    QWidget* _readyList();
    QString _readyKey() const; // what the ready list shows: the status and its rows or its state
    QWidget* _readyRow(const QJsonObject& bouquet);
    void _placeFab();

    QString _status = QStringLiteral("listings");
    QList<QJsonObject> _ready;
    std::optional<QString> _error;
    quint64 _asked = 0, _answered = 0;

    QVBoxLayout* _root;
    ui::Breakpoints* _width;
    QWidget* _phone;
    QVBoxLayout* _body;
    QList<ui::Chip*> _chips;
    QAbstractButton* _fab;
    QPointer<BouquetsPcView> _pc;
    QPointer<BouquetListingsViewState> _listings;
    QPointer<QWidget> _shown;
    QString _shownKey;
};

} // namespace kestrova
