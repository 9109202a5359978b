#pragma once

// The table of the settings hub: seven groups in a fixed order, each with one or more tabs, and
// the door through which each tab's content comes in.
//
// The table fixes where a tab stands, its label (tr of its key) and the frame around its content
// (none, a list panel or a form panel). The content itself is registered, by its key, from the
// file of the code that owns the tab's screen, in this section or in another one:
//
//     static const SettingsTabContent _tab("locations", [] { return new LocationsTab; });
//
// The builder is called each time the tab is shown (every switch to the tab builds it anew) and
// returns the bare view; the table adds the frame. A key may be registered once (a second
// registration ends the process at start); a key the table does not hold is never shown. A tab
// whose content is not registered yet shows its title on the page background.

#include "shell/kit/Panel.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

using SettingsContentFactory = std::function<QWidget*()>;

// Registers the content of the tab `tabKey` at static initialisation.
struct SettingsTabContent {
    SettingsTabContent(const char* tabKey, SettingsContentFactory factory);
};

// The content registered for `tabKey`, or an empty function.
SettingsContentFactory settingsTabContent(const QString& tabKey);

struct SettingsTab {
    QString key;                     // the label key; also the key of the registered content
    std::function<QWidget*()> build; // a new content view, in its frame, at every call
};

struct SettingsGroup {
    QString titleKey;
    char16_t icon = 0;
    QList<SettingsTab> tabs;
};

// The table, created at first use and never changed.
const QList<SettingsGroup>& settingsGroups();
// The first group whose title key is `titleKey`, or null.
const SettingsGroup* settingsGroup(const QString& titleKey);

// A tab that is one list: inside a kit panel without inner spacing or margin.
class ListPanel : public Panel {
public:
    explicit ListPanel(QWidget* child, QWidget* parent = nullptr);
};

// A tab that is one form: inside such a panel, at the top-start corner and at most 760 wide.
class FormPanel : public QWidget {
public:
    static constexpr int maxWidth = 760;
    explicit FormPanel(QWidget* child, QWidget* parent = nullptr);
    Panel* panel() const { return _panel; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Panel* _panel;
};

} // namespace kestrova
