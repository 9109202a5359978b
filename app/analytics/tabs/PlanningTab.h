#pragma once

// The inventory planning tab: reorder points, days until stock-out and suggested quantities over a
// look-back window of 30, 60 or 90 days, with a lead time and safety days typed by the user. The
// service computes the plan; the tab sends the inputs, lays the plan out and colours it. Phones get
// the inputs above a summary, a below-reorder switch and the table; desktops the work list of
// PlanningPc with the inputs under its title.
//
// Typing into either number field loads once, 500 ms after the last keystroke. The fields stand
// outside the page's rebuilds, so their focus and cursor survive the loads they start; what was
// typed is kept by the tab and survives a change between phone and desktop widths too. A lead time
// counts only as a whole number above 0 and safety days only as a whole number (else 0); a text
// that is no such number is marked on its field and left out of the request as the query says.

#include "analytics/AnTab.h"
#include "analytics/tabs/PlanningPc.h"
#include "ui/controls/TextField.h"

#include <QPointer>
#include <QTimer>

namespace kestrova {

class InventoryPlanningTab : public AnTab {
public:
    explicit InventoryPlanningTab(QWidget* parent = nullptr);
    ~InventoryPlanningTab() override;

    AnRequests requests() const override;

    const QString& locationId() const { return _locationId; }
    int lookbackDays() const { return _lookbackDays; }
    bool onlyBelow() const { return _onlyBelow; }
    void setLocation(const QString& locationId);
    void setLookback(int days);
    void setOnlyBelow(bool on);

    // The number fields of the current layout (null before the first build of that layout).
    ui::TextField* leadField() const { return _leadTime; }
    ui::TextField* safetyField() const { return _safety; }
    PlanningPc* planningPc() const { return _pc; }
    bool reloadPending() const { return _timer->isActive(); }

    // Whether a field's text is taken as it is typed: lead time a whole number above 0 (or empty),
    // safety days a whole number (or empty).
    static bool leadTimeValid(const QString& text);
    static bool safetyValid(const QString& text);

protected:
    void buildTab() override;

private:
    // A load 500 ms after the last call; each call replaces the pending one.
    void _later();
    QJsonObject _plan() const;
    // The two fields for `desktop`, made anew (with the kept texts) when the layout changed or they
    // went with their page.
    void _ensureFields(bool desktop);
    QList<QWidget*> _phoneHeader();
    QList<QWidget*> _phoneBody();
    QWidget* _pcBody();
    // The desktop inputs on their own, above the page's state while there is no data (none yet,
    // or the first load failed): the user changes them to get data back.
    QWidget* _pcInputsAlone();
    void _newPcInputs();
    void _fillPcInputs();
    QWidget* _lookbackChips();

    QString _locationId; // empty: every point of sale
    int _lookbackDays = 30;
    QString _leadText;                         // as typed; empty: the service chooses
    QString _safetyText = QStringLiteral("3"); // as typed
    bool _onlyBelow = false;
    QTimer* _timer = nullptr;

    int _fieldsMode = -1; // 0 phone, 1 desktop
    QPointer<QWidget> _fieldsRow;
    QPointer<ui::TextField> _leadTime;
    QPointer<ui::TextField> _safety;
    QPointer<QWidget> _pcInputs;
    QPointer<PlanningPc> _pc;
    int _pcReloads = -1; // the load whose plan _pc holds
};

} // namespace kestrova
