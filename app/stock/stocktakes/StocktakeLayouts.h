#pragma once

// The two layouts of the stocktake document. Each reads the screen's state in sync() and runs
// the screen's operations; neither holds state of its own beyond its widgets.

#include "shell/kit/Table.h"

#include <QJsonObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QListView;
class QStackedLayout;
class QVBoxLayout;
class QHBoxLayout;

namespace kestrova {

class StocktakeScreen;
class StocktakeProgress;
class ToolbarSearch;

namespace ui {
class AppBar;
class Button;
class Chip;
class IconButton;
class Label;
class OutlinedButton;
class FilledButton;
class Spinner;
class TextField;
} // namespace ui
class SwitchRow;

// A line of the phone list: the name, the expected quantity and reason, and at the end the count
// and the difference.
class StocktakePhoneDelegate : public QStyledItemDelegate {
public:
    StocktakePhoneDelegate(const StocktakeScreen* screen, QObject* parent)
        : QStyledItemDelegate(parent), _screen(screen) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    // The difference the tile shows: the document's own, else one worked out while the books are
    // shown; nothing otherwise.
    static std::optional<double> shownDifference(const QJsonObject& line, bool hide);

private:
    const StocktakeScreen* _screen;
};

class StocktakePhonePage : public QWidget {
public:
    explicit StocktakePhonePage(StocktakeScreen* screen, QWidget* parent = nullptr);
    void sync();

    ui::AppBar* appBar() const { return _bar; }
    ui::TextField* scanField() const { return _scan; }
    ui::TextField* searchField() const { return _search; }
    QListView* list() const { return _list; }
    ui::Label* summary() const { return _summary; }
    ui::Label* money() const { return _money; }

private:
    StocktakeScreen* _screen;
    ui::AppBar* _bar;
    ui::IconButton* _fillAction;
    QStackedLayout* _stack;
    ui::Spinner* _spinner;
    ui::Label* _error;
    ui::Label* _summary;
    ui::Label* _money;
    SwitchRow* _blind;
    QWidget* _scanRow;
    ui::TextField* _scan;
    ui::Button* _add;
    ui::TextField* _search;
    QList<ui::Chip*> _chips;
    QListView* _list;
    QWidget* _bottom;
    ui::Button* _cancel;
    ui::Button* _post;
};

// The columns of the desktop table; the books and the difference without labels while hidden.
QList<Col> stocktakePcCols(bool hide);

// A row of the desktop table: the thumbnail and name, the books, the stepper (minus, the counted
// box, plus), the difference pill and the counted check box; the stepper's parts and the check
// box are its hit areas.
class StocktakePcDelegate : public QStyledItemDelegate {
public:
    enum class Hit { none, minus, box, plus, check };
    static constexpr int rowHeight = 60;

    StocktakePcDelegate(StocktakeScreen* screen, QObject* parent)
        : QStyledItemDelegate(parent), _screen(screen) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& o,
                     const QModelIndex& i) override;
    // Where a hit area lies in a row's rectangle.
    QRect hitRect(const QRect& row, Hit hit, Qt::LayoutDirection direction = Qt::LeftToRight) const;
    // What a click at `pos` inside the row does to `line`.
    void act(const QJsonObject& line, Hit hit);

private:
    StocktakeScreen* _screen;
};

class StocktakePcPage : public QWidget {
public:
    explicit StocktakePcPage(StocktakeScreen* screen, QWidget* parent = nullptr);
    void sync();

    ToolbarSearch* field() const { return _field; }
    QListView* table() const { return _table; }
    QWidget* backButton() const;
    // The card's way back to the list, greyed with the header's while the page holds.
    QWidget* keepButton() const { return _keep; }
    StocktakePcDelegate* delegate() const { return _delegate; }
    QWidget* filters() const { return _filters; }
    ui::IconButton* menuButton() const { return _menu; }
    QWidget* card() const { return _card; }
    // The menu's entries for this document and user ("fill", "add", "blind", "cancel").
    QStringList menuEntries() const;
    void menuChoice(const QString& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void _openMenu();
    void _syncCard();
    void _placeProgress();

    StocktakeScreen* _screen;
    QWidget* _left = nullptr;
    ui::IconButton* _back;
    ui::Label* _title;
    QHBoxLayout* _header = nullptr;
    QHBoxLayout* _belowRow = nullptr;
    QWidget* _progressGroup = nullptr;
    bool _progressBelow = false;
    ui::Label* _ofTotal;
    StocktakeProgress* _progress;
    ui::Label* _percent;
    QHBoxLayout* _pillSlot;
    QWidget* _pill = nullptr;
    QString _pillStatus;
    ui::IconButton* _menu;
    QHBoxLayout* _filterSlot;
    QWidget* _filters = nullptr;
    QString _filterKey;
    ui::Button* _add;
    ToolbarSearch* _field;
    QVBoxLayout* _headSlot;
    QWidget* _head = nullptr;
    int _headHide = -1;
    QListView* _table;
    StocktakePcDelegate* _delegate;
    QVBoxLayout* _sideBox;
    QWidget* _card = nullptr;
    QPointer<QWidget> _finish;
    QPointer<QWidget> _keep;
    QString _cardKey;
};

} // namespace kestrova
