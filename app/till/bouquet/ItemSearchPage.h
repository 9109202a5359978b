#pragma once

// The stem search page: a full-screen search over the catalog's goods (services left out) from
// which the bouquet line editor picks a stem. Its result is the chosen item, or nothing when the
// user goes back.

#include "core/Item.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QListView;

namespace kestrova::ui {
class IconButton;
}

namespace kestrova {

class ItemSearchPage : public QWidget {
public:
    static constexpr int maxSuggestions = 100;

    // `onChosen` gets the tapped item just before the page's route closes.
    explicit ItemSearchPage(std::function<void(const Item&)> onChosen, QWidget* parent = nullptr);

    // Pushes the page on the page stack of `context`; completes with the chosen item, or nothing.
    static QCoro::Task<std::optional<Item>> pick(QWidget* context);

    // The suggestions for a query: Store's items that are not services and whose search text holds
    // the trimmed, lower-cased query (all of them for an empty one), in store order, the first 100.
    static QList<Item> suggestions(const QString& query);
    // The second line of a suggestion: price · "stock": quantity at the working location (0 without).
    static QString subtitleOf(const Item& item);

    QLineEdit* searchEdit() const { return _edit; }
    QListView* listView() const { return _list; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _update();
    void _choose(int row);

    std::function<void(const Item&)> _onChosen;
    QLineEdit* _edit;
    ui::IconButton* _clear;
    QListView* _list;
    QList<Item> _shown;
};

} // namespace kestrova
