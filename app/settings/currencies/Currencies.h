#pragma once

// The shop's currencies: which are listed, which are active and the colour each one is shown in
// (converted amounts elsewhere pick the colours up at their next load). Every change is written,
// then the lists are read again and the till's data synced; nothing changes on screen before the
// service has answered. The chooser never offers the sum ("UZS"), in which every rate is given.

#include "core/Writes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kestrova {

class SettingsListView;

namespace ui {
class TextField;
}

// The colours a currency may be given, as the lower-case texts sent to the service.
const QStringList& currencyPalette();

// The currencies the chooser offers: those of `currencies`, in order, that are neither "UZS" nor
// listed by the shop already.
QList<QJsonObject> currencyChoices(const QList<QJsonObject>& shopCurrencies,
                                   const QList<QJsonObject>& currencies);

// Whether a currency matches the chooser's search: every one for an empty query, else those whose
// code or name holds the query, letter case aside.
bool currencyMatches(const QJsonObject& currency, const QString& query);

// The chooser: a search field over the currencies offered; closes with the chosen code.
class CurrencyPicker : public QWidget {
public:
    explicit CurrencyPicker(QList<QJsonObject> choices, QWidget* parent = nullptr);

    const QString& query() const { return _query; }
    QList<QJsonObject> shown() const;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _rebuild();

    QList<QJsonObject> _choices;
    QString _query;
    ui::TextField* _search;
    QVBoxLayout* _rows;
};

// The colour dialog of a currency, titled with its code: the default chip (selected while the
// currency has no colour) and the palette, the currency's own colour ringed. An empty text for
// the default, a palette text, or nothing when dismissed.
QCoro::Task<std::optional<QString>> pickCurrencyColour(QWidget* context, QString code, QJsonValue current);

class CurrenciesTab : public QWidget {
public:
    explicit CurrenciesTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& shopCurrencies() const { return _shopCurrencies; }
    const QList<QJsonObject>& currencies() const { return _currencies; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _error; }
    QCoro::Task<> reload() { return _load(); }

private:
    QCoro::Task<> _load();
    // Sends one change of the currency `code` while `trigger` holds (and the rows rebuilt
    // meanwhile grey that currency's controls); the list reads itself again on its notice.
    QCoro::Task<> _run(WriteIntent intent, QString code, QPointer<QWidget> trigger);
    QCoro::Task<> _add();
    QCoro::Task<> _colour(QJsonObject currency, QPointer<QWidget> dot);
    QCoro::Task<> _remove(QString code, QPointer<QWidget> trash);
    void _show();

    QList<QJsonObject> _shopCurrencies;
    QList<QJsonObject> _currencies;
    bool _loading = true;
    std::optional<QString> _error;
    QSet<QString> _changing; // codes with a change on its way
    SettingsListView* _view;
};

} // namespace kestrova
