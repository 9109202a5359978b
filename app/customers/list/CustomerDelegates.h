#pragma once

// How the customers tab paints its rows (CustomerListModel): the phone's customer cards, the
// desktop table's rows laid out like its head, and the birthday and event rows with their days
// badge. A tap on a row opens the row's card, except for a customer still waiting in the queue.

#include "shell/kit/Table.h"

#include <QStyledItemDelegate>

#include <functional>

namespace kestrova {

using CustomerOpen = std::function<void(const QString& id)>;

// The customer card of tab all on the phone: a white box with a 1-pixel border and corners of
// radius 12, 12 pixels inside, 12 from the sides and 8 below; the avatar, the name, the contact
// line, the last visit and birthday line, the tags, and the money spent at the end.
class CustomerTileDelegate : public QStyledItemDelegate {
public:
    static constexpr int sideMargin = 12;
    static constexpr int gapBelow = 8;
    static constexpr int firstAbove = 4;
    static constexpr int lastBelow = 88; // the last card scrolls clear of the add button
    static constexpr int avatar = 52;

    CustomerTileDelegate(CustomerOpen open, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    CustomerOpen _open;
};

// A row of the desktop table under a TableHead of the same columns: 56 pixels high, the cells in
// the head's column boxes; the row whose customer the pane shows is selected.
class CustomerRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 56;
    static constexpr int tagFrom = 220; // the name cell's width from which it shows the first tag

    static QList<Col> columns();

    CustomerRowDelegate(CustomerOpen open, std::function<bool(const QString& id)> selected, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    CustomerOpen _open;
    std::function<bool(const QString&)> _selected;
};

// A row of tab birthdays or events: the birthday or event icon, the title, the subtitle and the
// days badge; amber when the day is at most 7 days away; a 1-pixel line below, indented 16.
class CustomerDayDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 64;

    CustomerDayDelegate(CustomerOpen open, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The days badge's box for `text` at the end of `row`.
    static QRect badgeRect(const QRect& row, const QString& text, Qt::LayoutDirection dir);

private:
    CustomerOpen _open;
};

} // namespace kestrova
