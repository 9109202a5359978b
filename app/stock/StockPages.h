#pragma once

// Small pages of the stock screens: the titled page in which the desktop view opens the movement
// history and the transfer form. The AI insight dialog that the stock views open is behind its
// door (showAiInsight).

#include "shell/AiInsightDoor.h"

#include <QString>
#include <QWidget>

namespace kestrova {

// A page with a top bar showing `title` (and a back button on a stack) over `child`.
class TabPage : public QWidget {
public:
    TabPage(const QString& title, QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }

private:
    QWidget* _child;
};

} // namespace kestrova
