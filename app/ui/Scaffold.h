#pragma once

// The page frame: an optional app bar above the body on the page background, and a drawer that
// slides over the whole scaffold from the start edge, over a barrier.

#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/Overlay.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;

namespace kestrova::ui {

class AppBar;
class ElidedLabel;
class IconButton;

// `content` at the centre of a holder, `margin` pixels in from each of its edges: the spinner or
// the message of a page or list that has nothing else to show.
QWidget* centred(QWidget* content, int margin);
// An empty space `height` pixels high between the rows of a column.
QWidget* gap(int height);

class Scaffold : public QWidget {
public:
    explicit Scaffold(QWidget* parent = nullptr);

    void setAppBar(AppBar* bar);
    AppBar* appBar() const { return _bar; }
    void setBody(QWidget* body);
    QWidget* body() const { return _body; }
    // The drawer is built anew each time it opens.
    void setDrawer(Builder drawer, int width = 304);
    bool hasDrawer() const { return bool(_drawerBuilder); }
    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const { return _drawerFrame && !_closing; }
    QWidget* drawer() const { return _drawerPanel; }

    static Scaffold* of(const QWidget* w);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _placeDrawer();
    QBoxLayout* _column;
    QPointer<AppBar> _bar;
    QPointer<QWidget> _body;
    Builder _drawerBuilder;
    int _drawerWidth = 304;
    QPointer<OverlayFrame> _drawerFrame;
    QPointer<QWidget> _drawerPanel;
    QPointer<Progress> _slide;
    bool _closing = false;
};

// White, 56 high, a 1-pixel line along its bottom edge; leading button, title at the start
// (titleLarge at 700, one line), actions at the end.
class AppBar : public QWidget {
public:
    // Auto: the menu button when the scaffold has a drawer, else a back button when the page's
    // route is not the first of its stack (it asks the stack's maybePop). Menu: always the drawer.
    enum class Leading { Auto, Menu, None };

    explicit AppBar(const QString& title = {}, const QList<QWidget*>& actions = {},
                    QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;
    void setActions(const QList<QWidget*>& actions);
    void setLeading(Leading mode);
    IconButton* leadingButton() const { return _leadingButton; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void _syncLeading();
    QHBoxLayout* _row;
    QHBoxLayout* _actions;
    ElidedLabel* _title;
    IconButton* _leadingButton = nullptr;
    QWidget* _leadingBox;
    Leading _mode = Leading::Auto;
};

} // namespace kestrova::ui
