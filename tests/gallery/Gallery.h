#pragma once

// The gallery's pages. Two kinds:
// - a board: sections of cells, each cell one control in one state, rendered in a window of its
//   own (so that each can hold the keyboard focus) and laid out in rows at the page's width, with
//   a caption naming the state;
// - a screen: a whole window at the page's width, built and then prepared (a dialog opened, a
//   toast shown) before the picture is taken.
// Register a page from any .cpp in pages/ with a static `Registration`:
//
//     static gallery::Registration _reg(gallery::Board{"buttons", {section(...), ...}});

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <variant>

namespace kestrova::gallery {

struct Cell {
    QString caption;
    std::function<QWidget*()> build;
    std::function<void(QWidget* built)> prepare = {}; // focus, open, set state after showing
};

struct Section {
    QString title;
    QList<Cell> cells;
    bool onPage = false; // cells on the page background instead of a white surface
};

struct Board {
    QString name;
    QList<Section> sections;
};

struct Screen {
    QString name;
    std::function<QWidget*()> build; // fills the window
    std::function<void(QWidget* window)> prepare = {};
    int height = 720;
};

using Page = std::variant<Board, Screen>;

QList<Page>& pages();

struct Registration {
    explicit Registration(Page page) { pages().append(std::move(page)); }
};

// Focus as the keyboard gives it (state layers show only for keyboard focus).
void tabFocus(QWidget* w);

// Runs `task` to its end in a local event loop, giving up after five seconds.
void runToEnd(QCoro::Task<> task);

} // namespace kestrova::gallery
