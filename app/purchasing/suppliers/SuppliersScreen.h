#pragma once

// The suppliers tab. On a narrow window a searchable list of the shop's suppliers (an inactive one
// in grey) that opens a supplier's act, with pull-to-refresh and a button for a new supplier; from
// 1000 pixels the desktop page (SuppliersPc). The list loads when the tab is made, whichever
// layout shows, and again when a page it opened closes with true.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace kestrova {

class SuppliersPc;

namespace ui {
class Breakpoints;
class Label;
class ScrollColumn;
class Spinner;
class TextField;
} // namespace ui

class SuppliersScreen : public ui::View {
public:
    static constexpr int pageWidth = 640;
    static constexpr int rowBatch = 60;

    explicit SuppliersScreen(QWidget* parent = nullptr);

    const QList<QJsonObject>& suppliers() const { return _suppliers; }
    const QString& search() const { return _search; }
    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    SuppliersPc* pc() const { return _pc; }
    // The rows of the phone list in their order.
    QList<QJsonObject> shown() const;

    void setSearch(const QString& text);
    QCoro::Task<> _load();
    // The act of a supplier, or the editor of a new one without.
    QCoro::Task<> _open(std::optional<QJsonObject> supplier);

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _build();
    void _fillRows();
    void _moreRows();
    void _placeFab();

    QList<QJsonObject> _suppliers;
    QString _search;
    bool _loading = true;
    std::optional<QString> _error;
    int _loads = 0;

    ui::Breakpoints* _width = nullptr;
    bool _builtPc = false;
    QWidget* _content = nullptr;
    SuppliersPc* _pc = nullptr;
    ui::ScrollColumn* _list = nullptr;
    QVBoxLayout* _rows = nullptr;
    QList<QWidget*> _tiles;
    QList<QJsonObject> _shown;
    QWidget* _empty = nullptr;
    ui::Spinner* _emptySpinner = nullptr;
    ui::Label* _emptyText = nullptr;
    QAbstractButton* _fab = nullptr;
};

} // namespace kestrova
