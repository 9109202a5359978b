#pragma once
// The shell's dark navigation menu: permanent at the left of wide windows (232 wide, 76 collapsed)
// or a drawer on narrow ones. Tabs appear in three fixed groups with their badge counts.
#include <QList>
#include <QString>
#include <QWidget>
#include "ui/Motion.h"
#include <functional>
#include <utility>

namespace kestrova {

struct MenuTab {
    QString key;
    char16_t glyph = 0;
};

class SideMenu : public QWidget {
public:
    static constexpr int expandedWidth = 232;
    static constexpr int collapsedWidth = 76;
    static constexpr int shortBelow = 950;
    // The fixed groups: a title key (empty: none) and the tab keys in menu order.
    static const QList<std::pair<QString, QStringList>>& groups();

    SideMenu(bool permanent, bool collapsed, std::function<void()> toggle, QList<MenuTab> tabs, int selected,
             std::function<void(int)> select, QWidget* parent = nullptr);

    bool collapsed() const { return _collapsed; }
    // Moves the selection without rebuilding, so the fills fade over 200 ms.
    void setSelected(int index);
    int selected() const { return _selected; }
    // The fill of the item named `objectName` as painted now, or the one it is fading to.
    QColor itemFill(const QString& objectName, bool target = false) const;
    int menuWidth() const { return _collapsed ? collapsedWidth : expandedWidth; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void _run(std::function<void()> action);
    bool _permanent;
    bool _collapsed;
    int _selected;
    ui::ColorTransition _background;
    QList<std::pair<int, QWidget*>> _items; // tab position and item, for moving the selection
};

} // namespace kestrova
