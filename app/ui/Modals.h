#pragma once

// Dialogs, menus and bottom sheets. Each is a modal route of the nearest page stack (or the root
// one when asked): drawn inside that stack's own area, over a barrier, never as a top-level window,
// and completes with the value it is closed with ({} when dismissed or discarded).

#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/Surface.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <utility>

class QBoxLayout;

namespace kestrova::ui {

struct ModalOptions {
    bool barrierDismissible = true;
    QColor barrier;                // invalid: the theme's barrier (black at 0x8A)
    bool useRootNavigator = false; // the outermost stack instead of the nearest one
};

// The theme's dialog: title (titleLarge, 700), content (bodyMedium in the secondary colour when it
// is text) and actions at the end. Between 280 and 560 pixels wide.
class AlertDialog : public Surface {
public:
    AlertDialog(const QString& title, QWidget* content, const QList<QWidget*>& actions);
    AlertDialog(const QString& title, const QString& message, const QList<QWidget*>& actions);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
};

// A modal route; the helpers below build them. `content` is built when the route is pushed.
class ModalRoute : public Route {
    Q_OBJECT
public:
    enum class Placement { Dialog, Menu, Sheet };
    struct Anchor {
        int left = 0, top = 0, right = 0, bottom = 0; // insets of the anchor in the stack's area
    };
    ModalRoute(Placement placement, Builder content, ModalOptions options = {});
    void setAnchor(const Anchor& anchor, int width);       // menus
    void setSheet(bool scrollControlled, bool dragHandle); // sheets
    void place();                                          // lays the panel out again

protected:
    QWidget* createFrame(QWidget* host) override;
    void layoutFrame(const QRect& area) override;
    void opened() override;
    bool dismissible() const override { return _options.barrierDismissible; }

private:
    QRect _panelRect(const QRect& area) const;
    void _dragSheet(int dy, bool released);

    Placement _placement;
    Builder _builder;
    ModalOptions _options;
    Anchor _anchor;
    int _menuWidth = 280;
    bool _scrollControlled = false;
    bool _dragHandle = false;
    int _sheetOffset = 0;
    QPointer<Progress> _slide;
    QPointer<QWidget> _panel;
};

QCoro::Task<QVariant> showDialog(QWidget* context, Builder content, ModalOptions options = {});

// Off-desktop presentation of the adaptive modal: from the bottom edge, at most 640 wide; at most
// 9/16 of the area high unless scroll-controlled; an optional drag handle that drags it away.
QCoro::Task<QVariant> showBottomSheet(QWidget* context, Builder content, bool scrollControlled = false,
                                      bool dragHandle = true, ModalOptions options = {});

struct MenuEntry {
    QVariant value; // invalid: a heading or an entry that cannot be chosen
    Builder view;   // the row's content; when empty, `text` in the menu's label style
    QString text;
    int height = 48; // headings 32, two-line entries 56
    bool enabled = true;
};

// Insets of the anchor rectangle in the stack's area, as the toolkit's menus take them: the menu
// opens at the anchor's top-left (growing leftwards when the anchor is nearer the right edge) and
// keeps 8 pixels from the edges.
using RelativeRect = ModalRoute::Anchor;

// A pop-up menu exactly `width` wide with a transparent barrier; {} when closed without a choice.
QCoro::Task<QVariant> showMenu(QWidget* context, RelativeRect position, int width, QList<MenuEntry> entries);

// The position of a menu `menuWidth` wide that opens `gap` pixels below `anchor`'s bottom-left
// corner, in the area of the anchor's nearest stack.
RelativeRect menuPositionBelow(const QWidget* anchor, int menuWidth, int gap = 4);

// A two-button confirmation; true only when the confirm button was pressed.
QCoro::Task<bool> showConfirm(QWidget* context, QString title, QString message, QString cancelText,
                              QString confirmText, QColor confirmColor = {});

// The simple dialog of options; the chosen option's value, {} when dismissed.
QCoro::Task<QVariant> showChoice(QWidget* context, QString title,
                                 QList<std::pair<QVariant, QString>> options);

} // namespace kestrova::ui
