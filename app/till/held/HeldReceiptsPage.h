#pragma once

// The held-receipts page of desktop widths: the parked receipts as cards that a search narrows,
// and beside them the receipt picked, whose lines can be changed before it goes back to the till.
// Changes made here live in a draft cart per receipt, kept only while the page is open.

#include "trade/Cart.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QGridLayout;
class QScrollArea;

namespace kestrova {

namespace ui {
class Label;
}

class HeldReceiptsPage : public QWidget {
public:
    static constexpr int cardMaxWidth = 440;
    static constexpr int cardHeight = 215;
    static constexpr int gap = 16;
    static constexpr int sideWidth = 420;

    explicit HeldReceiptsPage(Cart& cart, QWidget* parent = nullptr);

    // The receipt's label, else "v3h_receipt_no" and its number among `all` (the oldest 001).
    static QString titleOf(const QJsonObject& entry, const QList<QJsonObject>& all);
    // Whether the receipt's title, customer and line names hold the trimmed, lower-cased query.
    static bool matches(const QJsonObject& entry, const QList<QJsonObject>& all, const QString& query);

    // For tests: the draft of a receipt when one has been made.
    Cart* draftOf(const QString& id) const { return _drafts.value(id); }
    std::optional<QString> selectedId() const { return _selectedId; }

private:
    void _rebuild();
    void _rebuildSide();
    void _select(const QString& id);
    QWidget* _card(const QJsonObject& entry, const QList<QJsonObject>& all, bool selected);
    QWidget* _side(const QJsonObject& entry, const QList<QJsonObject>& all);
    void _step(Cart& draft, CartLinePtr line, double delta);
    Cart& _draft(const QJsonObject& entry);
    QCoro::Task<> _addItem(QJsonObject entry);
    QCoro::Task<> _continue(QJsonObject entry);
    QCoro::Task<> _delete(QJsonObject entry);
    std::optional<QJsonObject> _selected(const QList<QJsonObject>& all) const;

    QPointer<Cart> _cart;
    QString _query;
    std::optional<QString> _selectedId;
    QHash<QString, Cart*> _drafts; // children of the page: disposed with it
    QList<QJsonObject> _all;
    QList<QJsonObject> _shown;

    QWidget* _grid = nullptr;
    QScrollArea* _gridScroll = nullptr;
    ui::Label* _none = nullptr;
    QWidget* _sideHolder = nullptr;
    QPointer<QWidget> _sideContent;
    QPointer<Cart> _sideDraft; // the draft the side panel follows
    QMetaObject::Connection _sideFollow;
};

} // namespace kestrova
