#pragma once

// The list frame of the phone stock lists: a list view over a model, what shows in its place
// while it holds no row (a spinner, the error, the empty text), paging when the end comes near,
// and pull-to-refresh: pulling (or scrolling up) past the top while rows are shown asks for a
// reload and keeps a spinner over the list until the owner says that reload ended.

#include <QJsonObject>
#include <QList>
#include <QAbstractListModel>
#include <QWidget>

#include <functional>

class QListView;
class QStackedLayout;

namespace kestrova {

namespace ui {
class Label;
class Spinner;
} // namespace ui

// Rows of JSON objects; pages are appended without resetting the rows above them.
class JsonRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<QJsonObject> rows);
    void append(const QList<QJsonObject>& rows);
    const QList<QJsonObject>& rows() const { return _rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QJsonObject> _rows;
};

class StockListFrame : public QWidget {
public:
    static constexpr int nearEnd = 400;   // pixels below the visible part that ask for the next page
    static constexpr int pullDistance = 64;

    StockListFrame(JsonRowsModel* model, QWidget* parent = nullptr);

    QListView* view() const { return _view; }
    // What shows while no row is held: a spinner while busy, else the error, else the empty text.
    void showState(bool busy, const QString& error, const QString& emptyText);
    void onNearEnd(std::function<void()> fn) { _nearEnd = std::move(fn); }
    void onPull(std::function<void()> fn) { _pull = std::move(fn); }
    // The pull's spinner stays until the reload it started ends.
    void pullDone();
    bool pulling() const { return _pulling; }
    // What a pull does, for tests and the wheel.
    void pull();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    JsonRowsModel* _model;
    QListView* _view;
    QStackedLayout* _stack;
    QWidget* _empty;
    ui::Spinner* _spinner;
    ui::Label* _text;
    ui::Spinner* _pullSpinner;
    std::function<void()> _nearEnd;
    std::function<void()> _pull;
    bool _pulling = false;
    int _pressY = -1;
};

} // namespace kestrova
