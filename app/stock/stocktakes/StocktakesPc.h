#pragma once

// The desktop page of the stocktakes tab: the search and the create button, the filter tabs, the
// table of the listed rows with its footer, and the side card of the shown row.

#include "shell/kit/Table.h"

#include <QJsonObject>
#include <QWidget>

class QVBoxLayout;

namespace kestrova {

class ChipTabs;
class StocktakesScreen;
class ToolbarSearch;

namespace ui {
class Label;
class Spinner;
} // namespace ui

QList<Col> stocktakesCols();

class StocktakesPc : public QWidget {
public:
    explicit StocktakesPc(StocktakesScreen* screen, QWidget* parent = nullptr);
    void sync();

    ToolbarSearch* search() const { return _search; }
    ChipTabs* tabs() const { return _tabs; }
    QList<QWidget*> tableRows() const { return _rowWidgets; }
    QWidget* card() const { return _card; }
    QWidget* footer() const { return _footer; }
    QWidget* createButton() const { return _create; }

private:
    QWidget* _buildCard(const QJsonObject& row);

    StocktakesScreen* _screen;
    ToolbarSearch* _search;
    QWidget* _create;
    ChipTabs* _tabs;
    QWidget* _scroll;
    QVBoxLayout* _rowsBox;
    QList<QWidget*> _rowWidgets;
    QWidget* _empty;
    ui::Spinner* _spinner;
    ui::Label* _emptyText;
    QVBoxLayout* _footerSlot;
    QWidget* _footer = nullptr;
    QWidget* _side;
    QVBoxLayout* _sideBox;
    QWidget* _card = nullptr;
    QString _rowsKey;
    QString _cardKey;
};

} // namespace kestrova
