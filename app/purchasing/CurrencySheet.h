#pragma once

// The sheet in which the purchase form's currency is chosen: a search field over the currencies
// the service knows, the shop's own first. It closes with the chosen code.

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class TextField;
}

// The rows the sheet lists for a search text: the currencies (the shop's alone, as
// {"code": base, "name": base}, when there are none), those whose code or name holds the query
// without regard to case, the one whose code is `base` first and the others in their order.
QList<QJsonObject> currencyRows(const QList<QJsonObject>& currencies, const QString& base,
                                const QString& query);

class CurrencySheet : public QWidget {
public:
    CurrencySheet(QList<QJsonObject> currencies, QString base, QWidget* parent = nullptr);

    QString query() const { return _query; }
    void setQuery(const QString& text);
    const QList<QJsonObject>& shown() const { return _shown; }
    // Closes the sheet with the code of a row.
    void choose(int row);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _rebuild();

    QList<QJsonObject> _currencies;
    QString _base;
    QString _query;
    QList<QJsonObject> _shown;
    ui::TextField* _search;
    QWidget* _rowsBox;
    QVBoxLayout* _rows;
};

// Opens the sheet in an adaptive modal (scroll-controlled, with a drag handle); the chosen code, or
// nothing when it is dismissed.
QCoro::Task<std::optional<QString>> pickCurrency(QWidget* context, QList<QJsonObject> currencies,
                                                 QString base);

} // namespace kestrova
