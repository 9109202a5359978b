#pragma once

// The period chooser at the end of the desktop analytics tab row (and of the desktop AI reports):
// a 44-pixel white outlined button with a calendar icon, the label and a down arrow, opening a
// menu of the options in order, the current value ticked; a choice calls `onSelected` and changes
// nothing itself (the caller sets the period and builds the control again). With `onPrev` or
// `onNext` two 44 × 44 arrow buttons follow, 8 pixels apart; an arrow without an action is drawn
// in #E4E7EC and does nothing.
//
// Box model: [button: 12][icon 18][8][label 500][12][arrow 20][12] ([8][◀ 44]) ([8][▶ 44]).

#include "analytics/kit/AnViews.h"

#include <QAbstractButton>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace kestrova {

class PeriodMenu : public QWidget {
public:
    PeriodMenu(QList<AnOption> options, const QVariant& value, const QString& label,
               std::function<void(const QVariant&)> onSelected, std::function<void()> onPrev = {},
               std::function<void()> onNext = {}, QWidget* parent = nullptr);

    QString label() const { return _label; }
    const QList<AnOption>& options() const { return _options; }
    QVariant value() const { return _value; }
    void open(); // what a click on the button does
    bool isOpen() const { return _open; }
    QAbstractButton* button() const { return _button; }
    QAbstractButton* prevButton() const { return _prev; }
    QAbstractButton* nextButton() const { return _next; }

private:
    QList<AnOption> _options;
    QVariant _value;
    QString _label;
    std::function<void(const QVariant&)> _onSelected;
    QAbstractButton* _button = nullptr;
    QAbstractButton* _prev = nullptr;
    QAbstractButton* _next = nullptr;
    bool _open = false;
};

} // namespace kestrova

namespace kestrova {

// The label of a period in days among `periods`: the matching option's, else the first option's.
QString periodLabel(const QList<AnOption>& periods, int days);
// The period menu of a tab whose periods are days: labelled tr("v4_period"), ": " and the
// current period's label, without arrows; a choice calls `onSelected` with the days.
PeriodMenu* daysPeriodMenu(const QList<AnOption>& periods, int days, std::function<void(int)> onSelected);

} // namespace kestrova
