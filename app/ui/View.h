#pragma once

// Screens keep their widgets and bring them in line with their state in refresh(). Changes ask for
// a refresh with scheduleRefresh(); any number of requests in one turn of the event loop give one.

#include <QWidget>

namespace kestrova::ui {

class View : public QWidget {
public:
    explicit View(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    virtual void refresh() = 0;
    void scheduleRefresh();

private:
    bool _pending = false;
};

} // namespace kestrova::ui
