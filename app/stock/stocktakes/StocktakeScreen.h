#pragma once

// One stocktake document, where it is counted: lines counted by typing a quantity, stepping it
// (desktop) or scanning a code; lines added one item at a time or filled from the catalog; blind
// mode switched; the document posted or cancelled. Below the desktop breakpoint (and at any width
// until the document is loaded) a page with an app bar and one column; from it on the desktop
// layout. Both show the same state and run the same operations.
//
// Writes that the service must decide now (scan, fill, add, cancel, post) are never queued: without
// an answer they fail, and pressing again is the same write. A line's count and its removal are
// queued like other writes, and a queued one changes the shown document at once. While one of its
// operations runs the page holds (it cannot be left); the steppers' counts run beside them and are
// sent by the section (StocktakeCounts), so the newest count of every line goes also when the page
// is left. Posting waits for every count, sent or queued, first.

#include "stock/stocktakes/StocktakeRecord.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QStackedLayout;

namespace kestrova {

class StocktakePhonePage;
class StocktakePcPage;

class StocktakeScreen : public ui::View {
public:
    explicit StocktakeScreen(QString id, QWidget* parent = nullptr);

    QString id() const { return _id; }
    bool hasDoc() const { return _hasDoc; }
    // The document's own keys; its lines are in lines().
    const QJsonObject& doc() const { return _doc; }
    StocktakeLines* lines() const { return _lines; }
    QString error() const { return _error; }
    bool busy() const { return _busy > 0; }
    bool draft() const;
    bool admin() const; // owners and admins post and switch blind mode
    bool hide() const;  // the service withholds the books from this user
    QString status() const;
    QString number() const;
    LineFilter filter() const { return _lines->filter(); }
    QString query() const { return _lines->query(); }
    // The desktop layout is shown.
    bool showsPc() const;
    StocktakePhonePage* phonePage() const { return _phone; }
    StocktakePcPage* pcPage() const { return _pc; }

    void setQuery(const QString& text);
    void setFilter(LineFilter filter);

    // The step base of a line: its count, else its expected quantity, else 0.
    static double stepBase(const QJsonObject& line);

    // The operations the controls run.
    QCoro::Task<> _load();
    QCoro::Task<> _count(QJsonObject line);
    void _setQty(QJsonObject line, std::optional<double> quantity);
    QCoro::Task<> _scanCode(QString text);
    // `trigger`: the button that started it, greyed with a progress while it runs.
    QCoro::Task<> _addItem(QWidget* trigger = nullptr);
    QCoro::Task<> _fill(QWidget* trigger = nullptr);
    QCoro::Task<> _setBlind(bool value, QWidget* trigger = nullptr);
    QCoro::Task<> _cancelDoc(QWidget* trigger = nullptr);
    QCoro::Task<> _post(QWidget* trigger = nullptr);
    // Enter in the desktop's search-and-scan field: the narrowing is emptied, then the code goes
    // out (only in a draft).
    void submitPcField(const QString& text);

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;

private:
    QString _path(const QString& suffix = {}) const;
    // Runs one operation with the busy flag and the page held; the action answers the text of its
    // failure, empty when it went through.
    QCoro::Task<> _run(QWidget* trigger, std::function<QCoro::Task<QString>()> action);
    QList<QWidget*> _backButtons() const;
    QCoro::Task<bool> _confirm(QString title);
    // Takes an answer that holds the document ("items", not "_queued"); false for any other.
    bool _adopt(const QJsonValue& answer);
    void _setDoc(const QJsonObject& doc);
    // A line's change as the service would make it, shown at once.
    void _applyToLine(const QString& lineId, const QJsonObject& change);
    void _countFailed(const QString& message);
    void _focusScan();

    QString _id;
    QJsonObject _doc;
    bool _hasDoc = false;
    QString _error;
    int _busy = 0; // operations under way; they may overlap (scan field, desktop menu)
    bool _posting = false;
    StocktakeLines* _lines;

    QStackedLayout* _stack;
    StocktakePhonePage* _phone;
    StocktakePcPage* _pc = nullptr;
    bool _pcShown = false;
    bool _focusOnShow = false;
};

} // namespace kestrova
