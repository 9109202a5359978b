#pragma once

// What the settings suites share: a window holding a screen on a page stack, choosing an entry of
// a drop-down as a user would, and the text of the toast shown now.

#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

namespace kestrova::testing {

struct ScreenWindow {
    std::unique_ptr<ui::testing::TestWindow> window;
    ui::Navigator* nav = nullptr;

    // `make` builds the screen as the first page of a stack filling a window `width` wide.
    template <class F> QWidget* open(int width, F make, int height = 900) {
        window = std::make_unique<ui::testing::TestWindow>(width, height);
        QWidget* screen = make();
        nav = new ui::Navigator(new ui::AppRoute([screen] { return screen; }));
        window->setContent(nav);
        window->show();
        ui::testing::settle();
        return screen;
    }
};

// Opens `field`'s menu on its page stack and clicks the entry shown as `text`.
inline bool choose(ui::DropdownField* field, const QString& text) {
    if (!field) return false;
    ui::Navigator* nav = ui::Navigator::of(field);
    const int depth = nav->depth();
    field->open();
    if (!ui::testing::waitUntil([&] { return nav->depth() > depth; })) return false;
    QWidget* entry = ui::testing::findByText(nav->top()->content(), text);
    if (!entry || !ui::testing::click(entry)) return false;
    return ui::testing::waitUntil([&] { return nav->depth() == depth; });
}

// Replaces what a text field holds by typing `text`.
inline void retype(ui::TextField* field, const QString& text) {
    field->lineEdit()->clear();
    ui::testing::type(field->lineEdit(), text);
}

inline QString toastText(const QWidget* inside) {
    ui::ToastArea* area = ui::ToastArea::of(inside);
    return area && area->isShowing() ? area->text() : QString();
}

inline bool toastIsError(const QWidget* inside) {
    ui::ToastArea* area = ui::ToastArea::of(inside);
    return area && area->isShowing() && area->isError();
}

} // namespace kestrova::testing
