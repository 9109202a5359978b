#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QListView;

namespace kestrova {

class Cart;
class CustomerSearchModel;

namespace ui {
class Icon;
class IconButton;
class ListTile;
class TextField;
} // namespace ui

// The customer row of the receipt: the customer attached to the sale with its phone, points,
// personal discount and birthday. A tap opens the customer search; the trailing buttons open the
// customer in the editor (not for a customer made here and not yet sent) or detach it. The row
// keeps nothing of its own: it shows the cart's customer and follows the cart's notifications.
class CustomerPicker : public QWidget {
public:
    explicit CustomerPicker(Cart& cart, QWidget* parent = nullptr);

    // The parts under the name joined by " · ": phone, points, personal discount, birthday.
    static QString subtitleOf(const QJsonObject& customer);

    // Replaces a chosen customer by its full record from the service (the list rows lack the
    // loyalty account, the personal discount and the birthday), unless another customer has been
    // chosen meanwhile. A customer made at the till is left alone, and a failed read keeps the row.
    static QCoro::Task<> _loadFull(QPointer<Cart> cart, QJsonObject customer);

    // The quick creation dialog: a name and a phone, kept by Store without network. The new
    // local row, or nothing when cancelled.
    static QCoro::Task<std::optional<QJsonObject>> _newCustomer(QWidget* context);

private:
    void _refresh();
    QCoro::Task<> _openSearch();
    QCoro::Task<> _edit(QJsonObject customer);

    QPointer<Cart> _cart;
    ui::ListTile* _tile = nullptr;
    ui::Icon* _addIcon = nullptr;
    ui::IconButton* _editButton = nullptr;
    ui::IconButton* _clearButton = nullptr;
};

// The full-page customer search. Under the query field: a row that creates a customer, then the
// till's own customers that match (those made here and not yet sent first), then what the service
// finds for the query. The service is asked once the typing has paused for 300 ms, never from the
// cache, and its failures only leave its rows out, so offline the page still offers the local
// matches. Closes with the chosen customer map, with {"_new": true} for the create row, or with
// nothing.
class CustomerSearch : public QWidget {
public:
    static constexpr int debounceMs = 300;
    static constexpr int localLimit = 100;
    static constexpr int serviceLimit = 20;

    explicit CustomerSearch(QWidget* parent = nullptr);
    ~CustomerSearch() override;

    // One entry of the list: the create row, or a customer.
    struct Row {
        bool create = false;
        QJsonObject customer;
    };
    const QList<Row>& rows() const;

    // The till's customers that match the query, at most `localLimit`, in Store's order: every one
    // for an empty query; else by name, or by phone digits when the query has digits.
    static QList<QJsonObject> localMatches(const QString& query);

    // Rebuilds the list for the field's query and starts the service search of a new query.
    void buildSuggestions();

    // The delayed service search of one query: nothing is asked when the field no longer holds
    // `text` after the pause; every failure gives an empty list.
    QCoro::Task<QList<QJsonObject>> _search(QString text);

    // Closes the page with what the row at `index` stands for.
    void choose(int index);

    ui::TextField* queryField() const { return _query; }
    QListView* list() const { return _list; }

private:
    QCoro::Task<> _follow(quint64 run, QString text);
    void _fill();

    QString _lastQuery; // the lower-cased query of the last service search started
    quint64 _run = 0;   // the service search whose answer may be shown
    std::optional<QList<QJsonObject>> _answered;

    ui::TextField* _query = nullptr;
    QListView* _list = nullptr;
    CustomerSearchModel* _model = nullptr;
};

} // namespace kestrova
