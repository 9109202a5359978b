/*
 * Joins a fixed table of groups and tabs with content builders that other code registers by key.
 * Static objects fill the registry, and the table is created when it is first asked for. A tab's
 * build function looks up its builder at the moment it is called, falls back to a placeholder when
 * there is none, and otherwise puts the new view into the tab's frame.
 */
#include "settings/SettingsGroups.h"

#include "shell/SectionPlaceholder.h"
#include "ui/controls/Icons.h"

#include <QHash>
#include <QSet>

namespace kestrova {

namespace {

// A function-local static, because registrations run from static objects in different files, whose
// order is not fixed; the map is created by whichever call comes first.
QHash<QString, SettingsContentFactory>& _settingsContents() {
    static QHash<QString, SettingsContentFactory> contents;
    return contents;
}

enum class SettingsFrame { None, List, Form };

SettingsTab _settingsTab(const char* key, SettingsFrame frame) {
    const QString k = QString::fromUtf8(key);
    // Captures the key, not the builder, so content registered after the table was created is
    // still found.
    return {k, [k, frame]() -> QWidget* {
                const SettingsContentFactory make = settingsTabContent(k);
                if (!make) return new SectionPlaceholder(k);
                QWidget* content = make();
                switch (frame) {
                case SettingsFrame::None:
                    return content;
                case SettingsFrame::List:
                    return new ListPanel(content);
                case SettingsFrame::Form:
                    return new FormPanel(content);
                }
                return content;
            }};
}

QList<SettingsGroup> _settingsTable() {
    namespace i = ui::icons;
    QList<SettingsGroup> groups = {
        {"tab_shop",
         i::store,
         {_settingsTab("v3_main", SettingsFrame::None), _settingsTab("locations", SettingsFrame::List),
          _settingsTab("team", SettingsFrame::List), _settingsTab("tab_roles", SettingsFrame::List)}},
        {"sg_money",
         i::payments,
         {_settingsTab("v3_pay_methods", SettingsFrame::None),
          _settingsTab("tab_online", SettingsFrame::Form),
          _settingsTab("tab_currencies", SettingsFrame::List),
          _settingsTab("tab_loyalty", SettingsFrame::Form)}},
        {"sg_catalog",
         i::gridView,
         {_settingsTab("tab_categories", SettingsFrame::None),
          _settingsTab("tab_brands", SettingsFrame::List), _settingsTab("tab_tags", SettingsFrame::List),
          _settingsTab("tab_order_sources", SettingsFrame::List),
          _settingsTab("tab_customer_sources", SettingsFrame::List),
          _settingsTab("tab_couriers", SettingsFrame::List)}},
        // The groups of one tab use their title key for the tab as well.
        {"v3_sg_storefront", i::storefront, {_settingsTab("v3_sg_storefront", SettingsFrame::None)}},
        {"v3_sg_ai", i::autoAwesome, {_settingsTab("v3_sg_ai", SettingsFrame::None)}},
        {"tab_data", i::storage, {_settingsTab("tab_data", SettingsFrame::None)}},
        {"v3_sg_printer", i::print, {_settingsTab("v3_sg_printer", SettingsFrame::None)}},
    };
    QSet<QString> known;
    for (const SettingsGroup& g : groups)
        for (const SettingsTab& t : g.tabs)
            known.insert(t.key);
    // A registered key that the table lacks, a misspelt one for instance, is only logged. The
    // check runs once, when the table is created, so later registrations are not covered.
    for (auto it = _settingsContents().cbegin(); it != _settingsContents().cend(); ++it)
        if (!known.contains(it.key()))
            qWarning("settings: the content of \"%s\" is registered, but the table has no such tab",
                     qPrintable(it.key()));
    return groups;
}

} // namespace

SettingsTabContent::SettingsTabContent(const char* tabKey, SettingsContentFactory factory) {
    const QString key = QString::fromUtf8(tabKey);
    // Two owners of one tab would make what it shows depend on the link order.
    if (_settingsContents().contains(key))
        qFatal("settings: the content of \"%s\" is registered twice", tabKey);
    _settingsContents().insert(key, std::move(factory));
}

SettingsContentFactory settingsTabContent(const QString& tabKey) {
    // A key that is not in the map gives an empty function, which the tab's build function tests
    // for.
    return _settingsContents().value(tabKey);
}

const QList<SettingsGroup>& settingsGroups() {
    static const QList<SettingsGroup> groups = _settingsTable();
    return groups;
}

// The result points into the static table, so it stays valid and must not be deleted by the
// caller.
const SettingsGroup* settingsGroup(const QString& titleKey) {
    for (const SettingsGroup& g : settingsGroups())
        if (g.titleKey == titleKey) return &g;
    return nullptr;
}

ListPanel::ListPanel(QWidget* child, QWidget* parent) : Panel(child, {}, {}, parent) {
    setObjectName("settingsListPanel");
}

FormPanel::FormPanel(QWidget* child, QWidget* parent) : QWidget(parent) {
    setObjectName("settingsFormPanel");
    _panel = new Panel(child, {}, {}, this);
}

// The panel at the top-start corner, as wide as the area up to the bound and as high as the area:
// a form that scrolls does so inside the panel.
void FormPanel::resizeEvent(QResizeEvent*) {
    // In an area 1000 wide the panel is 760 wide, at x = 0 or, right to left, at x = 240. An area
    // 500 wide is filled completely.
    const int w = std::min(width(), maxWidth);
    const int x = layoutDirection() == Qt::RightToLeft ? width() - w : 0;
    _panel->setGeometry(x, 0, w, height());
}

QSize FormPanel::sizeHint() const {
    // Only the width is bounded, to match the geometry set on resize; the height stays what the
    // panel asks for.
    return _panel->sizeHint().boundedTo(QSize(maxWidth, QWIDGETSIZE_MAX));
}

} // namespace kestrova
