/*
 * Turns the JSON of a stocktake into what the screens show, and keeps the lines of one document as
 * a list model. The free functions read one row or line at a time and hold no state.
 * StocktakeLines keeps the lines, their search texts at the same positions, and the positions that
 * pass query and filter. Changes to the lines go through setLines() or replaceLine(), which keep
 * these lists and the running totals in step. Views see only the listed positions, while the
 * totals cover the whole document.
 */
#include "stock/stocktakes/StocktakeRecord.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Tr.h"

#include <QJsonValue>

namespace kestrova {

QString stocktakeLabel(const QString& status) {
    return kestrova::tr(QStringLiteral("st_") + status);
}

// Both tests are needed: a row with the "_queued" flag but an id from the service already exists
// there and keeps its own number and status.
bool stocktakeWaitsToBeMade(const QJsonObject& row) {
    return row.value(QStringLiteral("_queued")).toBool() &&
           isLocalId(idText(row.value(QStringLiteral("id"))));
}

QString stocktakeNumberText(const QJsonObject& row) {
    if (stocktakeWaitsToBeMade(row)) return kestrova::tr("new_stocktake");
    return QStringLiteral("№") + jsonValueText(row.value(QStringLiteral("number")));
}

QString stocktakeRowLabel(const QJsonObject& row) {
    if (stocktakeWaitsToBeMade(row)) return kestrova::tr("queued");
    return stocktakeLabel(jsonValueText(row.value(QStringLiteral("status"))));
}

Tone stocktakeRowTone(const QJsonObject& row) {
    // The waiting test comes first in the row functions, because such a row has no status from
    // which a tone or a label could be taken.
    if (stocktakeWaitsToBeMade(row)) return Tone::warning;
    return stocktakeTone(jsonValueText(row.value(QStringLiteral("status"))));
}

Tone stocktakeTone(const QString& status) {
    if (status == u"posted") return Tone::success;
    if (status == u"cancelled") return Tone::danger;
    return Tone::info;
}

QColor stocktakeColor(const QString& status) {
    const StocktakeColors& c = stocktakeColors();
    if (status == u"posted") return c.posted;
    if (status == u"cancelled") return c.cancelled;
    return c.draft;
}

const QStringList& stocktakeFillModes() {
    static const QStringList modes{QStringLiteral("in_stock"), QStringLiteral("all"), QStringLiteral("none")};
    return modes;
}

const QStringList& stocktakeReasons() {
    static const QStringList reasons{QStringLiteral("spoilage"), QStringLiteral("theft"),
                                     QStringLiteral("error"), QStringLiteral("other")};
    return reasons;
}

QString stocktakeReasonLabel(const QString& reason) {
    return kestrova::tr(reason.isEmpty() ? QStringLiteral("st_reason_none")
                                         : QStringLiteral("st_reason_") + reason);
}

bool isCounted(const QJsonObject& line) {
    // QJsonObject::value() gives Undefined for a missing key and Null for a stored null, so both
    // have to be ruled out; either one means not counted.
    const QJsonValue v = line.value(QStringLiteral("countedQty"));
    return !v.isNull() && !v.isUndefined();
}

bool hasDiscrepancy(const QJsonObject& line) {
    const QJsonValue v = line.value(QStringLiteral("difference"));
    return !v.isNull() && !v.isUndefined() && asNum(v) != 0;
}

std::optional<double> countedOf(const QJsonObject& line) {
    if (!isCounted(line)) return std::nullopt;
    return asNum(line.value(QStringLiteral("countedQty")));
}

std::optional<double> expectedOf(const QJsonObject& line) {
    const QJsonValue v = line.value(QStringLiteral("expectedQty"));
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    return asNum(v);
}

QString lineFilterKey(LineFilter filter) {
    switch (filter) {
    case LineFilter::uncounted:
        return QStringLiteral("uncounted");
    case LineFilter::diff:
        return QStringLiteral("diff");
    case LineFilter::all:
        break;
    }
    return QStringLiteral("all");
}

namespace {

// Strings and numbers are accepted, so a barcode stored as a number can be searched by its digits.
// Other types give an empty text.
QString _text(const QJsonObject& line, const QString& key) {
    const QJsonValue v = line.value(key);
    return v.isString() || v.isDouble() ? v.toVariant().toString() : QString();
}

// The spaces keep a match from running across two fields: without them the name "Tea 5" and the
// barcode "123" would be found by "5123". Lower case matches what setQuery() does to the query.
QString _haystack(const QJsonObject& line) {
    return (_text(line, QStringLiteral("name")) + QLatin1Char(' ') + _text(line, QStringLiteral("barcode")) +
            QLatin1Char(' ') + _text(line, QStringLiteral("sku")))
        .toLower();
}

double _value(const QJsonObject& line) {
    return asNum(line.value(QStringLiteral("differenceValue")));
}

} // namespace

// The search texts must be rebuilt before the loop, since _keeps() reads them by line position.
// Everything happens inside one model reset, so views never see rows of the old list over the new
// lines.
void StocktakeLines::setLines(const QList<QJsonObject>& lines) {
    beginResetModel();
    _lines = lines;
    _haystacks.clear();
    _haystacks.reserve(_lines.size());
    for (const QJsonObject& line : std::as_const(_lines))
        _haystacks.append(_haystack(line));
    _recount();
    _listed.clear();
    for (int i = 0; i < _lines.size(); ++i)
        if (_keeps(i)) _listed.append(i);
    endResetModel();
}

// The cleaned query is what gets compared, so typing a trailing space or changing the case does
// not filter the list again.
void StocktakeLines::setQuery(const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q == _query) return;
    _query = q;
    _relist();
}

void StocktakeLines::setFilter(LineFilter filter) {
    if (filter == _filter) return;
    _filter = filter;
    _relist();
}

// Gives a position in _lines, not a listed row, and -1 when the id is gone.
int StocktakeLines::indexOfId(const QString& id) const {
    for (int i = 0; i < _lines.size(); ++i)
        if (_lines.at(i).value(QStringLiteral("id")).toVariant().toString() == id) return i;
    return -1;
}

void StocktakeLines::replaceLine(int i, const QJsonObject& line) {
    if (i < 0 || i >= _lines.size()) return;
    // The old line is kept because the totals move by the difference between old and new. A value
    // going from -30 to 10 takes 30 off the shortage and adds 10 to the surplus, without a pass
    // over all lines.
    const QJsonObject before = _lines.at(i);
    _counted += (isCounted(line) ? 1 : 0) - (isCounted(before) ? 1 : 0);
    _found += (hasDiscrepancy(line) ? 1 : 0) - (hasDiscrepancy(before) ? 1 : 0);
    const double was = _value(before), now = _value(line);
    _shortage += (now < 0 ? -now : 0) - (was < 0 ? -was : 0);
    _surplus += (now > 0 ? now : 0) - (was > 0 ? was : 0);
    _lines.replace(i, line);
    // Has to come before _keeps() below, which would otherwise test the new line against its old
    // search text.
    _haystacks.replace(i, _haystack(line));
    // A line that joins or leaves the filter (counted while "uncounted" is shown) relists at
    // once; otherwise its row is repainted where it stands.
    const int row = int(_listed.indexOf(i));
    if ((row >= 0) != _keeps(i)) {
        _relist();
        return;
    }
    if (row >= 0) emit dataChanged(index(row, 0), index(row, 0));
}

// Every later position shifts, so the whole list goes through setLines() again. An index of -1
// from indexOfId() ends at the range check.
void StocktakeLines::removeLine(int i) {
    if (i < 0 || i >= _lines.size()) return;
    QList<QJsonObject> lines = _lines;
    lines.removeAt(i);
    setLines(lines);
}

int StocktakeLines::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_listed.size());
}

// A row is looked up in two steps: with _listed holding 2 and 5, row 1 is the line at position 5.
QVariant StocktakeLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _listed.size() || role != Qt::UserRole) return {};
    return QVariant::fromValue(_lines.at(_listed.at(index.row())));
}

QList<QJsonObject> StocktakeLines::listed() const {
    QList<QJsonObject> out;
    out.reserve(_listed.size());
    for (int i : _listed)
        out.append(_lines.at(i));
    return out;
}

// A line has to pass the query and the filter; an empty query lets every line through to the
// filter.
bool StocktakeLines::_keeps(int i) const {
    if (!_query.isEmpty() && !_haystacks.at(i).contains(_query)) return false;
    switch (_filter) {
    case LineFilter::uncounted:
        return !isCounted(_lines.at(i));
    case LineFilter::diff:
        return hasDiscrepancy(_lines.at(i));
    case LineFilter::all:
        break;
    }
    return true;
}

void StocktakeLines::_relist() {
    beginResetModel();
    _listed.clear();
    for (int i = 0; i < _lines.size(); ++i)
        if (_keeps(i)) _listed.append(i);
    endResetModel();
}

// Starts from zero and sums all lines. A negative value raises the shortage by its size; a value
// of 0 lands in the surplus branch and changes nothing.
void StocktakeLines::_recount() {
    _counted = _found = 0;
    _shortage = _surplus = 0;
    for (const QJsonObject& line : std::as_const(_lines)) {
        _counted += isCounted(line) ? 1 : 0;
        _found += hasDiscrepancy(line) ? 1 : 0;
        const double v = _value(line);
        if (v < 0)
            _shortage -= v;
        else
            _surplus += v;
    }
}

} // namespace kestrova
