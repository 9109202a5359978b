#pragma once

#include <QWidget>

namespace kestrova {

// The signed-in frame around every section (its full layout arrives with the shell itself).
class HomeShell : public QWidget {
public:
    explicit HomeShell(QWidget* parent = nullptr);
};

} // namespace kestrova
