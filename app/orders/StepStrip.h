#pragma once

// The strip of a wizard's steps: a numbered circle and a title per step, joined by lines. The steps
// up to the current one are filled in the accent; the current title is in the accent. Tapping a
// step reports its index, forward or back, without any check.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace kestrova {

class StepStrip : public QWidget {
public:
    StepStrip(QStringList titles, int current, std::function<void(int)> onTap, QWidget* parent = nullptr);
    int current() const { return _current; }
    QAbstractButton* step(int index) const { return _steps.value(index); }
    // Whether the line before step `index` (from 1) is drawn in the accent.
    bool connectorDone(int index) const;

private:
    int _current;
    QList<QAbstractButton*> _steps;
    QList<QWidget*> _connectors;
};

} // namespace kestrova
