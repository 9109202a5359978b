#pragma once

// The brands tab of the catalog settings: the shop's brands in a list with an add button; a
// dialog creates, changes or deletes one brand. Also the floating add button that the couriers
// tab shares.

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace kestrova {

namespace ui {
class ScrollColumn;
}

namespace ui {
class ListTile;
}

// The tabs' floating add button: a plus on the accent, no shadow.
QWidget* _fab(std::function<void()> onPressed);
// A tappable row of a catalog settings list, on the surface colour.
ui::ListTile* catalogRow(const QString& title, const QString& subtitle, const QString& objectName);
// Every row of a catalog settings list ("/brands", "/couriers") as maps.
QCoro::Task<QList<QJsonObject>> catalogRows(QString path);

// The list of a catalog settings tab: a spinner while the first load runs, else the error or the
// empty text while there are no rows, else the rows with dividers and pull-to-refresh; the add
// button floats at the bottom end.
class CatalogListPage : public QWidget {
public:
    CatalogListPage(QString emptyKey, std::function<QCoro::Task<>()> refresh, std::function<void()> onAdd,
                    QWidget* parent = nullptr);
    // Shows the rows (built by the owner) or the state of an empty list.
    void show(QList<QWidget*> rows, bool loading, const std::optional<QString>& error);
    QWidget* fab() const { return _fabButton; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void _placeFab();
    QString _emptyKey;
    QStackedLayout* _stack;
    QWidget* _empty;
    QWidget* _emptyContent = nullptr;
    ui::ScrollColumn* _list;
    QWidget* _fabButton;
};

class BrandsTab : public QWidget {
public:
    explicit BrandsTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& brands() const { return _brands; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _loadError; }
    QCoro::Task<> reload() { return _load(); }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _edit(std::optional<QJsonObject> row);
    void _show();

    QList<QJsonObject> _brands;
    bool _loading = true;
    std::optional<QString> _loadError;
    CatalogListPage* _page;
};

} // namespace kestrova
