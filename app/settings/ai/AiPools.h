#pragma once

// The AI features the shop's customers use and how many free uses each customer gets: the virtual
// try-on for clothing and shoe shops, the bouquet generator for flower shops. The keys live in the
// shop's record; the page reads it once when it opens, its switches change only the page's copy,
// and Save writes the three keys of the shop's feature. Which feature is offered follows the
// session's store type at every build, never the record loaded.

#include "settings/SettingsCalls.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace kestrova {

class SwitchRow;

namespace ui {
class Button;
class TextField;
} // namespace ui

// A count of free uses as typed: blanks around it ignored, then decimal digits only. `value` is
// what is saved: the number clamped to 0 … 100000, or 0 for anything else ("1.5", "-3", "1e3",
// letters, nothing).
struct FreeUses {
    enum class Reading { Whole, Clamped, NotWhole, Empty };
    int value = 0;
    Reading reading = Reading::Empty;
};
FreeUses parseFreeUses(const QString& text);

class AiPoolsTab : public QWidget {
public:
    static constexpr int maxFreeUses = 100000;
    enum class Group { None, TryOn, Bouquet };
    // The group of a store type: "clothing", "shoes" and "clothing_and_shoes" try on, "flowers"
    // generates bouquets, every other type (and none) has no AI feature here.
    static Group groupOf(const QString& storeType);

    explicit AiPoolsTab(QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    const std::optional<QString>& loadError() const { return _error; }
    const QJsonObject& org() const { return _org; }
    Group shownGroup() const { return _built; }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _save();
    // The page for the session's store type; built again when the type moves to another group.
    void _build();
    QWidget* _body(Group group);
    SwitchRow* _switch(const QString& titleKey, const QString& key, char16_t icon);
    bool _switchValue(const QString& key) const;
    int _number(ui::TextField* field);

    static QString _type();

    ShopStamp _shop; // the session and shop the page was opened in
    QJsonObject _org;
    ui::TextField* _tryonFree;
    ui::TextField* _bouquetFree;
    bool _loading = true;
    bool _saving = false;
    std::optional<QString> _error;

    Group _built = Group::None;
    QStackedLayout* _stack = nullptr;
    QPointer<QWidget> _page;
    ui::Button* _saveButton = nullptr;
};

} // namespace kestrova
