#pragma once

// The two bars above the analytics tabs. On narrow windows a scrollable tab bar of text labels at
// the start, the current one in the accent with a line under it. On desktop windows the tab row:
// chip tabs in a horizontal scroll that takes the free width, 16 pixels, and the current tab's
// period control; the row is drawn again when the current tab changes and whenever a tab's load
// ends, so a period chosen in the menu shows once the load it started has ended.

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace kestrova {

class AnTab;
class ChipTabs;

// A horizontal strip that a vertical wheel scrolls too.
class AnHScroll : public QScrollArea {
public:
    explicit AnHScroll(QWidget* content, QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* e) override;
};

class AnPhoneTabBar : public QWidget {
public:
    AnPhoneTabBar(QStringList labels, int index, std::function<void(int)> onChanged,
                  QWidget* parent = nullptr);
    void setIndex(int index);
    int index() const { return _index; }
    QAbstractButton* tab(int i) const { return _tabs.value(i); }

private:
    QList<QAbstractButton*> _tabs;
    int _index;
};

class AnTabRow : public QWidget {
public:
    // `periodFor` gives the period control of a tab index (null for none).
    AnTabRow(QStringList labels, int index, std::function<void(int)> onChanged,
             std::function<QWidget*(int)> periodFor, QWidget* parent = nullptr);

    void setIndex(int index);
    // Listens to a tab's load counter (once per tab).
    void listen(AnTab* tab);
    // Draws the row again: the chips' selection and the current tab's period control.
    void redraw();
    ChipTabs* chips() const { return _chips; }
    QWidget* period() const { return _period; }

private:
    ChipTabs* _chips;
    int _index;
    std::function<QWidget*(int)> _periodFor;
    QHBoxLayout* _row;
    QPointer<QWidget> _period;
    QList<QPointer<AnTab>> _listened;
};

} // namespace kestrova
