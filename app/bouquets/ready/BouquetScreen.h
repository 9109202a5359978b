#pragma once

// The page of one ready bouquet: its figures, what it is made of, how many more its stems allow,
// and its actions: make more, change the price, rename, take apart and write off. Pushed as an
// AppRoute page with the bouquet's record as the list holds it; shows that record without asking
// and reads it again after each action that keeps the page. Every action goes through `_run`: the
// page holds while the write runs, and the sync of the till's data and the lists' reload follow
// from the section (BouquetWrites), also when the page is gone by then.
//
// The page answers every back request itself, closing with whether an action succeeded; taking
// the bouquet apart or writing it off closes it with true. A sold or written-off bouquet shows its
// figures only. Below 1000 pixels of window width the phone layout, from 1000 the desktop one
// (BouquetLayouts.cpp).

#include "core/Writes.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class Breakpoints;
}

class BouquetScreen : public ui::View {
public:
    explicit BouquetScreen(QJsonObject bouquet, QWidget* parent = nullptr);

    const QJsonObject& bouquet() const { return _b; }
    bool busy() const { return _busy; }
    bool changed() const { return _changed; }
    int copies() const { return _copies; }

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;

private:
    // The frame of every write: the page holds (greyed, `trigger` with a progress) while the
    // section sends it and, once accepted, syncs and tells the lists; then the page closes with
    // true when `leave`, else the record is read again. A refusal is told and changes nothing.
    QCoro::Task<> _run(WriteIntent intent, QPointer<QWidget> trigger, bool leave = false);
    QCoro::Task<> _reload();
    // A dialog with one field: its text trimmed, nothing when cancelled or left empty.
    QCoro::Task<std::optional<QString>> _ask(QString title, QString label, QString initial = {},
                                             bool number = false);
    QCoro::Task<bool> _confirm(QString question);

    QCoro::Task<> _restock();
    QCoro::Task<> _assemble();
    QCoro::Task<> _price();
    QCoro::Task<> _rename();
    QCoro::Task<> _disassemble();
    QCoro::Task<> _writeOff();
    // Starts an action of `trigger` (the button pressed).
    void _start(QWidget* trigger, const std::function<QCoro::Task<>()>& action, const char* what);
    void _close(bool result);
    void _takeBack();

    bool _available() const;
    QString _id() const;

    // Layouts (BouquetLayouts.cpp).
    QWidget* _phone();
    QWidget* _pc();
    QWidget* _pcLeft();
    QWidget* _pcComposition();
    QWidget* _pcMake();

    QJsonObject _b;
    bool _busy = false;
    bool _changed = false;
    int _copies = 1;
    QVBoxLayout* _root;
    ui::Breakpoints* _width;
    QPointer<QWidget> _content;
    QPointer<QWidget> _trigger; // the button of the action being started
};

} // namespace kestrova
