/*
 * Lets the user pick one currency from a searchable list. pickCurrency() opens the sheet in a
 * modal and waits for its result. Typing leads to setQuery(), which rebuilds _shown through
 * currencyRows() and makes one tile for each row; clicking a tile calls choose(), which closes the
 * route with that row's code. Tiles know their row only by its position in _shown, so the two have
 * to be rebuilt together.
 */
#include "purchasing/CurrencySheet.h"

#include "core/Json.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace kestrova {

QList<QJsonObject> currencyRows(const QList<QJsonObject>& currencies, const QString& base,
                                const QString& query) {
    QList<QJsonObject> rows = currencies;
    // With no currencies known, the base itself becomes the single row. It is added before the
    // filter, so a query that does not match hides it too.
    if (rows.isEmpty())
        rows.append(QJsonObject{{QStringLiteral("code"), base}, {QStringLiteral("name"), base}});
    const QString q = query.toLower();
    if (!q.isEmpty())
        rows.removeIf([&q](const QJsonObject& c) {
            // A row stays when its code or its name contains the query, ignoring case: "us" keeps
            // USD.
            return !jsonValueText(c.value(QStringLiteral("code"))).toLower().contains(q) &&
                   !jsonValueText(c.value(QStringLiteral("name"))).toLower().contains(q);
        });
    // The shop's own currency first; the others keep their order.
    std::stable_sort(rows.begin(), rows.end(), [&base](const QJsonObject& a, const QJsonObject& b) {
        // True only when a is the base and b is not, so two rows with the base code count as
        // equal, as a sort requires. With base UZS, the order USD, EUR, UZS becomes UZS, USD, EUR.
        return jsonValueText(a.value(QStringLiteral("code"))) == base &&
               jsonValueText(b.value(QStringLiteral("code"))) != base;
    });
    return rows;
}

CurrencySheet::CurrencySheet(QList<QJsonObject> currencies, QString base, QWidget* parent)
    : QWidget(parent), _currencies(std::move(currencies)), _base(std::move(base)),
      _search(new ui::TextField) {
    setObjectName(QStringLiteral("currencySheet"));
    _search->setObjectName(QStringLiteral("currencySearch"));
    _search->setHint(kestrova::tr("search_currency"));
    _search->setPrefixIcon(ui::icons::search);
    connect(_search, &ui::TextField::textChanged, this, [this](const QString& text) { setQuery(text); });

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _rowsBox = new QWidget;
    // The rows lie on the sheet's own white, as the item picker's do.
    QPalette pal = scroll->palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    scroll->setPalette(pal);
    scroll->viewport()->setPalette(pal);
    _rowsBox->setPalette(pal);
    _rowsBox->setAutoFillBackground(true);
    _rows = new QVBoxLayout(_rowsBox);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    scroll->setWidget(_rowsBox);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 56, 8); // clear of the dialog's close button
    column->setSpacing(8);
    column->addWidget(_search);
    column->addWidget(scroll, 1);
    _rebuild();
}

// Serves both typing and calls from code. _query is set before setText(), whose textChanged signal
// comes back here and ends at the first test.
void CurrencySheet::setQuery(const QString& text) {
    if (text == _query) return;
    _query = text;
    if (_search->text() != text) _search->setText(text);
    _rebuild();
}

void CurrencySheet::_rebuild() {
    _shown = currencyRows(_currencies, _base, _query);
    // takeAt() only releases the layout item, so the tile and the item are freed separately. The
    // closing stretch is an item without a widget.
    while (QLayoutItem* item = _rows->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (int i = 0; i < _shown.size(); ++i) {
        const QJsonObject& c = _shown.at(i);
        const QString code = jsonValueText(c.value(QStringLiteral("code")));
        QString name = jsonValueText(c.value(QStringLiteral("name")));
        const QString symbol = jsonValueText(c.value(QStringLiteral("symbol")));
        if (!symbol.isEmpty()) name += QStringLiteral(" (") + symbol + u')';
        auto* tile = new ui::ListTile(code, name);
        tile->setObjectName(QStringLiteral("currencyRow_") + code);
        tile->titleLabel()->setTextStyle(theme().text.bodyMedium.withWeight(700));
        tile->setClickable(true);
        connect(tile, &ui::ListTile::clicked, this, [this, i] { choose(i); });
        _rows->addWidget(tile);
    }
    _rows->addStretch(1);
}

void CurrencySheet::choose(int row) {
    // Ignores a position outside the rows now shown.
    if (row < 0 || row >= _shown.size()) return;
    const QString code = jsonValueText(_shown.at(row).value(QStringLiteral("code")));
    if (ui::Route* route = ui::Route::of(this)) route->close(code);
}

QSize CurrencySheet::sizeHint() const {
    // 70 % of the window's height, whatever the list holds.
    const QWidget* top = window();
    // A window 1000 pixels high gives 700. When the sheet is itself the window, its own height
    // would feed back into the hint, so 560 is used.
    const int height = top && top != this ? int(top->height() * 0.7) : 560;
    return {480, height};
}

void CurrencySheet::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const int height = sizeHint().height();
    // Equal limits fix the height, so filtering the list does not resize the sheet. They are
    // worked out anew each time it is shown.
    setMinimumHeight(height);
    setMaximumHeight(height);
    // Focus is set on the next turn of the event loop, after this show event has finished. With
    // _search as the context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, _search, [search = _search] {
        if (search->lineEdit()) search->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<std::optional<QString>> pickCurrency(QWidget* context, QList<QJsonObject> currencies,
                                                 QString base) {
    QCoro::Task<QVariant> modal =
        showAdaptiveModal([currencies, base]() -> QWidget* { return new CurrencySheet(currencies, base); },
                          context, true, true);
    const QVariant result = co_await std::move(modal);
    // choose() closes the route with a QString. A result that is invalid or of another type
    // therefore counts as no choice.
    if (!result.isValid() || result.typeId() != QMetaType::QString) co_return std::nullopt;
    std::optional<QString> code = result.toString();
    co_return code;
}

} // namespace kestrova
