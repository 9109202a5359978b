#pragma once

// What the stocktake screens read of a stocktake: its status with label, tone and colour, the
// fill modes and the discrepancy reasons, whether a line is counted or differs, and the lines of
// a document held with their search texts, so that a document of 20,000 lines filters per
// keystroke without touching the JSON again.

#include "shell/kit/Tone.h"

#include <QAbstractListModel>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// tr("st_" + status), whatever the status.
QString stocktakeLabel(const QString& status);
// draft: info, posted: success, cancelled: danger; anything else: info.
Tone stocktakeTone(const QString& status);
// The status colour of the phone summary line; anything unknown takes the draft's.
QColor stocktakeColor(const QString& status);

// A row the offline layer lays on the list for a creation still waiting in the queue: a "local-"
// id, no number and no status of its own.
bool stocktakeWaitsToBeMade(const QJsonObject& row);
// "№" and the number; tr("new_stocktake") for a creation still waiting.
QString stocktakeNumberText(const QJsonObject& row);
// The pill of a row: its status, or tr("queued") while its creation waits.
QString stocktakeRowLabel(const QJsonObject& row);
Tone stocktakeRowTone(const QJsonObject& row);

// The fill modes ("in_stock", "all", "none"); "none" is offered only when a stocktake is created.
const QStringList& stocktakeFillModes();
// The discrepancy reasons in the order the count dialog offers them.
const QStringList& stocktakeReasons();
// tr("st_reason_" + reason), tr("st_reason_none") for an empty reason.
QString stocktakeReasonLabel(const QString& reason);

// A line is counted when its "countedQty" is present and not null (0 counts).
bool isCounted(const QJsonObject& line);
// A line differs when its "difference" is present and not 0 as a number (a text that does not
// read counts as 0).
bool hasDiscrepancy(const QJsonObject& line);
// The counted quantity as a number, nothing when the line is not counted.
std::optional<double> countedOf(const QJsonObject& line);
// The expected quantity, nothing when it is null or absent.
std::optional<double> expectedOf(const QJsonObject& line);

// The line filters of the document.
enum class LineFilter { all, uncounted, diff };
QString lineFilterKey(LineFilter filter);

// The lines of one document and the listed ones among them (by query and filter), with the
// document's totals kept up to date as lines change.
class StocktakeLines : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Takes the document's "items" (missing: none); the listed lines follow the current query
    // and filter.
    void setLines(const QList<QJsonObject>& lines);
    void setQuery(const QString& query);
    void setFilter(LineFilter filter);
    QString query() const { return _query; }
    LineFilter filter() const { return _filter; }

    const QList<QJsonObject>& lines() const { return _lines; }
    int indexOfId(const QString& id) const;
    // Replaces line `i` (a count changed); the listed lines are filtered again only when the
    // filter depends on what changed.
    void replaceLine(int i, const QJsonObject& line);
    void removeLine(int i);

    int total() const { return int(_lines.size()); }
    int counted() const { return _counted; }
    int uncounted() const { return total() - _counted; }
    int found() const { return _found; }
    // Sums of "differenceValue" over all lines: the shortage as a positive value, the surplus.
    double shortageValue() const { return _shortage; }
    double surplusValue() const { return _surplus; }

    // The listed lines.
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The position in lines() of listed row `row`.
    int lineAt(int row) const { return _listed.value(row, -1); }
    QList<QJsonObject> listed() const;

private:
    bool _keeps(int i) const;
    void _relist();
    void _recount();

    QList<QJsonObject> _lines;
    QStringList _haystacks; // lower-case "name barcode sku" of each line
    QList<int> _listed;
    QString _query; // trimmed and lower-cased
    LineFilter _filter = LineFilter::all;
    int _counted = 0;
    int _found = 0;
    double _shortage = 0;
    double _surplus = 0;
};

} // namespace kestrova
