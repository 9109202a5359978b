#pragma once

// The till's showcase: a searchable grid of the shop's bouquet listings with their price and how
// many of them the stock can make, from what Store last synced (so it works offline). Closing it
// on a tile gives that listing to whoever opened it.

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace kestrova {

namespace ui {
class Label;
class TextField;
} // namespace ui

// How many bouquets the stock can make: a number, or a text that reads as one; else 0.
double availableCountOf(const QJsonObject& listing);
// Store's listings whose name holds the trimmed, lower-cased query: those the stock can make
// first, then the others, each part in Store's order.
QList<QJsonObject> showcaseListings(const QString& query);
// A listing can be chosen unless it is in the cart already, or the stock cannot make it and the
// shop does not sell below zero.
bool showcaseSelectable(const QJsonObject& listing, const QSet<QString>& inCartIds, bool allowNegative);

class BouquetPicker : public QWidget {
public:
    explicit BouquetPicker(QSet<QString> inCartIds, QWidget* parent = nullptr);

    const QSet<QString>& inCartIds() const { return _inCartIds; }
    QString query() const { return _query; }
    void setQuery(const QString& text);
    // The listings the grid shows now, in its order.
    const QList<QJsonObject>& shown() const { return _shown; }
    // Closes the picker with a listing, when it can be chosen.
    void choose(const QJsonObject& listing);

    QSize sizeHint() const override;

private:
    void _rebuild();

    QSet<QString> _inCartIds;
    QString _query;
    QList<QJsonObject> _shown;
    ui::TextField* _search;
    QScrollArea* _scroll;
    ui::Label* _empty;
};

// Opens the picker in an adaptive modal; the chosen listing, or nothing.
QCoro::Task<std::optional<QJsonObject>> showBouquetPicker(QWidget* context, QSet<QString> inCartIds);

} // namespace kestrova
