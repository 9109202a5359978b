// Offline: the response cache, its index, the offline answers rebuilt from it and the overlay of
// queued writes.
#include "core/Offline.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Worker.h"

#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QThreadPool>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

const QString _cacheIndexFile = u"api_cache_index"_s;
constexpr qsizetype _indexMax = 800;
constexpr qsizetype _indexKeep = 750;
constexpr qint64 _indexWriteGapMs = 3000;
constexpr qsizetype _answersMax = 64;

using Pairs = QList<std::pair<QString, QString>>;

Pairs _query(const QUrl& url) {
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

// One form for every path the cache compares: QUrl's own encoding of it.
QString _fullPath(const QUrl& url) {
    return url.path(QUrl::FullyEncoded);
}
QString _normPath(const QString& path) {
    QUrl u;
    u.setPath(path, QUrl::TolerantMode);
    return u.path(QUrl::FullyEncoded);
}

// The id of a row as text; "null" when it has none (so that id-less rows count as one).
QString _idText(const QJsonValue& row) {
    if (!row.isObject()) return QString::fromUtf8(compactJson(row));
    const QJsonValue id = row.toObject().value(u"id"_s);
    return id.isNull() || id.isUndefined() ? u"null"_s : jsonValueText(id);
}

bool _hasId(const QJsonValue& row, const QString& id) {
    return row.isObject() && row.toObject().contains(u"id"_s) && _idText(row) == id;
}

bool _isRange(const QString& key) {
    return key == u"from"_s || key == u"to"_s || key.endsWith(u"From"_s) || key.endsWith(u"To"_s);
}
bool _isLower(const QString& key) {
    return key == u"from"_s || key.endsWith(u"From"_s);
}

bool _sharedKey(const QString& key) {
    return key == u"page"_s || key == u"limit"_s || key == u"search"_s || key == u"q"_s || _isRange(key);
}

// An ISO-8601 date, or date and time; local time unless it carries a zone.
QDateTime _dateTime(const QJsonValue& v) {
    if (!v.isString()) return {};
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (dt.isValid()) return dt;
    const QDate d = QDate::fromString(s, Qt::ISODate);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

QJsonValue _withRows(const QJsonValue& pattern, const QJsonArray& rows) {
    if (pattern.isArray()) return rows;
    QJsonObject out = pattern.toObject();
    out.insert(u"data"_s, rows);
    out.insert(u"total"_s, rows.size());
    out.insert(u"_offline"_s, true);
    return out;
}

QJsonObject _merged(QJsonObject target, const QJsonObject& body) {
    for (auto it = body.begin(); it != body.end(); ++it)
        target.insert(it.key(), it.value());
    target.insert(u"_queued"_s, true);
    return target;
}

qint64 _savedAtOrder(const QJsonValue& savedAt) {
    return savedAt.isDouble() ? savedAt.toInteger() : std::numeric_limits<qint64>::min();
}

} // namespace

std::optional<QJsonArray> Offline::rowsOf(const QJsonValue& answer) {
    if (answer.isArray()) return answer.toArray();
    if (answer.isObject()) {
        const QJsonValue data = answer.toObject().value(u"data"_s);
        if (data.isArray()) return data.toArray();
    }
    return std::nullopt;
}

QString Offline::keyOf(const QUrl& url) {
    Pairs items = _query(url);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text = _fullPath(url) + QLatin1Char('?');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) text += QLatin1Char('&');
        text += items.at(i).first + QLatin1Char('=') + items.at(i).second;
    }
    // FNV-1a over UTF-16 units, kept to 63 bits after every step.
    quint64 h = 0xcbf29ce484222325ULL;
    for (const QChar c : std::as_const(text)) {
        h ^= c.unicode();
        h *= 0x100000001b3ULL;
        h &= 0x7FFFFFFFFFFFFFFFULL;
    }
    return u"c_"_s + QString::number(h, 16);
}

// ---------- the index ----------

void Offline::_setLine(const QString& key, QJsonValue savedAt, QString url) {
    _index.insert(key, IndexLine{std::move(savedAt), std::move(url), ++_order});
}

void Offline::_readIndex(const QJsonValue& file) {
    _index.clear();
    _answers.clear();
    const QJsonObject lines = file.toObject();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        const QJsonValue v = it.value();
        if (!v.isArray()) {
            _setLine(it.key(), v, {});
            continue;
        }
        const QJsonArray pair = v.toArray();
        _setLine(it.key(), pair.isEmpty() ? QJsonValue() : pair.at(0),
                 pair.size() > 1 ? pair.at(1).toString() : QString());
    }
}

QJsonObject Offline::_indexJson() const {
    QJsonObject out;
    for (auto it = _index.cbegin(); it != _index.cend(); ++it) {
        out.insert(it.key(),
                   QJsonArray{it->savedAt.isUndefined() ? QJsonValue(QJsonValue::Null) : it->savedAt,
                              it->url.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(it->url)});
    }
    return out;
}

QCoro::Task<> Offline::_writeIndex() {
    co_await _writeFile(_cacheIndexFile, _indexJson());
}

// ---------- the cache's files ----------

QThreadPool& Offline::_cacheFiles() {
    // One thread: every file is written and removed in the order asked for, so a removal never
    // overtakes the write of the same file. Each write waits for the disk (fsync), which held the
    // UI thread for milliseconds while a sync and the polls brought their answers.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

void Offline::finishCacheWrites() {
    _cacheFiles().waitForDone();
}

QCoro::Task<bool> Offline::_writeFile(QString name, QJsonValue value) {
    auto writing = onWorker(_cacheFiles(), [name, value = std::move(value), live = _filesLive] {
        // Cleared since it was asked for: the answer belongs to the cache left behind.
        if (!live->load()) return false;
        Disk::writeNow(name, value);
        return true;
    });
    co_return co_await std::move(writing);
}

QCoro::Task<> Offline::_removeFile(QString name) {
    auto removing = onWorker(_cacheFiles(), [name] { Disk::removeNow(name); });
    co_await std::move(removing);
}

QCoro::Task<QJsonValue> Offline::_readAnswer(QString key) {
    if (const auto held = _answers.constFind(key); held != _answers.cend()) co_return held->answer;
    co_return co_await Disk::read(key);
}

void Offline::_doneWriting(const QString& key) {
    const auto it = _writing.find(key);
    if (it == _writing.end()) return;
    if (--*it <= 0) _writing.erase(it);
}

QCoro::Task<> Offline::_trim() {
    QList<std::pair<QString, IndexLine>> lines;
    lines.reserve(_index.size());
    for (auto it = _index.cbegin(); it != _index.cend(); ++it)
        lines.append({it.key(), it.value()});
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        const qint64 sa = _savedAtOrder(a.second.savedAt), sb = _savedAtOrder(b.second.savedAt);
        return sa != sb ? sa < sb : a.second.order < b.second.order;
    });
    const qsizetype drop = lines.size() - _indexKeep;
    QStringList gone;
    for (qsizetype i = 0; i < drop; ++i) {
        _index.remove(lines.at(i).first);
        _answers.remove(lines.at(i).first);
        gone << lines.at(i).first;
    }
    for (const QString& key : std::as_const(gone)) {
        if (!_index.contains(key)) co_await _removeFile(key); // unless remembered again meanwhile
    }
}

// ---------- storing and looking up ----------

Offline::Stamp Offline::stamp() const {
    return Stamp{_generation, Session::instance().generation(), Clock::msSinceEpoch()};
}

bool Offline::current(const Stamp& stamp) const {
    return stamp.cache == _generation && stamp.session == Session::instance().generation();
}

QCoro::Task<> Offline::remember(QUrl url, QJsonValue answer, std::optional<quint64> generation) {
    Stamp s = stamp();
    if (generation) s.cache = *generation;
    co_await remember(std::move(url), std::move(answer), s);
}

QCoro::Task<> Offline::remember(QUrl url, QJsonValue answer, Stamp stamp) {
    if (answer.isUndefined() || answer.isNull()) co_return;
    ++_cacheWrites;
    const auto written = qScopeGuard([this] { --_cacheWrites; });
    co_await load();
    if (!current(stamp)) co_return;
    const QString key = keyOf(url);
    // A read asked later has been answered first: its copy stays.
    const auto line = _index.constFind(key);
    if (line != _index.cend() && line->savedAt.isDouble() && line->savedAt.toInteger() > stamp.startedAt)
        co_return;
    // Memory first: a read of the same request while the file is written gets this answer.
    const std::optional<IndexLine> before =
        line != _index.cend() ? std::optional<IndexLine>(*line) : std::nullopt;
    _setLine(key, stamp.startedAt, url.toString(QUrl::FullyEncoded));
    const quint64 mine = _order;
    // The line set here, not one of a cache cleared and filled again meanwhile.
    auto stillMine = [this, &key, mine, generation = stamp.cache] {
        const auto now = _index.constFind(key);
        return generation == _generation && now != _index.cend() && now->order == mine;
    };
    const quint64 epoch = _epoch;
    ++_writing[key];
    _hold(key, answer);
    bool wrote = false;
    std::exception_ptr failure;
    try {
        wrote = co_await _writeFile(key, answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (epoch == _epoch) _doneWriting(key); // a reset forgot it already
    if (failure) {
        // The file still holds what it held: so does the cache.
        if (stillMine()) {
            _answers.remove(key);
            if (before)
                _index.insert(key, *before);
            else
                _index.remove(key);
        }
        std::rethrow_exception(failure);
    }
    if (!current(stamp)) {
        // Left (signed out) while the file was written: that answer belongs to the user or shop
        // left behind. A clear of the cache removes the file itself, after this write.
        if (stillMine()) {
            _index.remove(key);
            _answers.remove(key);
        }
        if (wrote && stamp.cache == _generation) co_await _removeFile(key);
        co_return;
    }
    // What the warm-up fetches waits on disk for the network to go away; held in memory as well,
    // its whole list (a hundred pages of products) would push out what the screens read.
    if (_warming && stillMine()) _answers.remove(key);
    if (_index.size() > _indexMax) co_await _trim();
    const qint64 now = Clock::msSinceEpoch();
    if (now - _indexWrittenAt > _indexWriteGapMs) {
        _indexWrittenAt = now;
        co_await _writeIndex();
    }
}

QCoro::Task<std::optional<Offline::Cached>> Offline::peek(QUrl url) {
    co_await load();
    const quint64 gen = _generation;
    const QString key = keyOf(url);
    const auto it = _index.constFind(key);
    if (it == _index.cend() || !it->savedAt.isDouble()) co_return std::nullopt;
    const qint64 savedAt = it->savedAt.toInteger();
    if (const auto held = _answers.find(key); held != _answers.end()) {
        held->used = ++_answerUse;
        co_return Cached{held->answer, savedAt};
    }
    const QJsonValue answer = co_await Disk::read(key);
    if (answer.isUndefined() || gen != _generation) co_return std::nullopt;
    // Still the line it was read for (not written again or trimmed meanwhile).
    if (const auto now = _index.constFind(key); now != _index.cend() && now->savedAt.isDouble() && now->savedAt.toInteger() == savedAt)
        _hold(key, answer);
    co_return Cached{answer, savedAt};
}

void Offline::_hold(const QString& key, QJsonValue answer) {
    if (!_answers.contains(key) && _answers.size() >= _answersMax) {
        // An answer whose file is still being written is the only copy of it that reads can get.
        auto oldest = _answers.end();
        for (auto a = _answers.begin(); a != _answers.end(); ++a)
            if (!_writing.contains(a.key()) && (oldest == _answers.end() || a->used < oldest->used))
                oldest = a;
        if (oldest != _answers.end()) _answers.erase(oldest);
    }
    _answers.insert(key, Held{std::move(answer), ++_answerUse});
}

QCoro::Task<> Offline::clearCache() {
    ++_generation;
    // File writes still waiting on the cache's thread are skipped there; the clear below comes
    // after the one that may be under way.
    _filesLive->store(false);
    _filesLive = std::make_shared<std::atomic<bool>>(true);
    // A warm-up still filling the cache of the shop left stops at its next step; it does not
    // hold the next shop's back.
    _warming = false;
    ++_warmRun;
    co_await load();
    _index.clear();
    _answers.clear();
    _lastWarmUp.reset();
    // On the cache's thread, after every file operation asked for before. The empty index goes
    // out first: should the process end among the deletions, no old answer is served from the
    // index to the next shop. Every cache file goes, also those whose index line never reached
    // the index file (the process ended within the index's write gap), unless the next shop's
    // answer already stands in the index.
    const QJsonObject index = _indexJson();
    const QStringList keep = _index.keys();
    auto clearing = onWorker(_cacheFiles(), [index, keep] {
        Disk::writeNow(_cacheIndexFile, index);
        const QString dir = Disk::_dir();
        if (dir.isEmpty()) return;
        static const QRegularExpression cacheFile(u"^(c_[0-9a-f]{1,16})\\.json$"_s);
        for (const QString& name : QDir(dir).entryList({u"c_*.json"_s}, QDir::Files)) {
            const auto m = cacheFile.match(name);
            if (m.hasMatch() && !keep.contains(m.captured(1))) Disk::removeNow(m.captured(1));
        }
    });
    co_await std::move(clearing);
}

// ---------- offline answers ----------

QList<std::pair<QUrl, qint64>> Offline::_cachedFor(const QString& fullPath) const {
    struct Entry {
        QUrl url;
        qint64 savedAt;
        quint64 order;
    };
    QList<Entry> found;
    for (auto it = _index.cbegin(); it != _index.cend(); ++it) {
        if (it->url.isEmpty()) continue;
        const QUrl url(it->url);
        if (!url.isValid() || _fullPath(url) != fullPath) continue;
        found.append(Entry{url, _savedAtOrder(it->savedAt), it->order});
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.savedAt != b.savedAt ? a.savedAt > b.savedAt : a.order > b.order;
    });
    QList<std::pair<QUrl, qint64>> out;
    out.reserve(found.size());
    for (const Entry& e : found)
        out.append({e.url, e.savedAt});
    return out;
}

QJsonValue Offline::_localRow(const QUrl& url) const {
    QString basePath = _fullPath(QUrl(config::baseUrl()));
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    QString apiPath = _fullPath(url);
    if (!basePath.isEmpty() && apiPath.startsWith(basePath)) apiPath = apiPath.mid(basePath.size());
    if (!apiPath.contains(u"local-"_s)) return QJsonValue::Undefined;
    for (const QJsonObject& write : _queue) {
        if (!ofCurrentShop(write)) continue;
        const QString localId = write.value(u"localId"_s).toString();
        if (write.value(u"method"_s).toString() != u"POST"_s || localId.isEmpty()) continue;
        if (_normPath(write.value(u"path"_s).toString() + QLatin1Char('/') + localId) != apiPath) continue;
        QJsonObject row = write.value(u"body"_s).toObject();
        row.insert(u"id"_s, localId);
        row.insert(u"_queued"_s, true);
        return row;
    }
    return QJsonValue::Undefined;
}

QCoro::Task<QJsonValue> Offline::_fromSiblings(QUrl url) {
    const Pairs q = _query(url);
    QHash<QString, QString> mine;
    bool ranged = false;
    for (const auto& [k, v] : q) {
        if (!mine.contains(k)) mine.insert(k, v);
        ranged = ranged || _isRange(k);
    }
    const auto agrees = [&mine](const Pairs& other) {
        QHash<QString, QString> theirs;
        for (const auto& [k, v] : other)
            if (!theirs.contains(k)) theirs.insert(k, v);
        for (auto it = mine.cbegin(); it != mine.cend(); ++it)
            if (!_sharedKey(it.key()) && (!theirs.contains(it.key()) || theirs.value(it.key()) != it.value()))
                return false;
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
            if (!_sharedKey(it.key()) && !mine.contains(it.key())) return false;
        return true;
    };

    // Siblings whose files read, newest first; the newest is the pattern of the answer.
    QList<QJsonValue> answers;
    for (const auto& [sibling, savedAt] : _cachedFor(_fullPath(url))) {
        if (!agrees(_query(sibling))) continue;
        const QJsonValue answer = co_await _readAnswer(keyOf(sibling));
        if (answer.isUndefined()) continue;
        answers.append(answer);
        // Without a range only the newest is used; a range gathers the union of all of them.
        if (!ranged || !rowsOf(answers.first())) break;
    }
    if (answers.isEmpty()) co_return QJsonValue::Undefined;
    const QJsonValue pattern = answers.first();
    if (!rowsOf(pattern)) co_return ranged ? QJsonValue(QJsonValue::Undefined) : pattern;

    bool pageOk = false;
    const int page = mine.value(u"page"_s).toInt(&pageOk);
    if (pageOk && page > 1) co_return _withRows(pattern, {});

    QJsonArray rows;
    QSet<QString> seen;
    for (const QJsonValue& answer : std::as_const(answers)) {
        for (const QJsonValue& row : rowsOf(answer).value_or(QJsonArray())) {
            const QString id = _idText(row);
            if (seen.contains(id)) continue;
            seen.insert(id);
            rows.append(row);
        }
    }

    for (const auto& [key, value] : q) {
        if (!_isRange(key)) continue;
        const QDateTime bound = _dateTime(value);
        if (!bound.isValid()) continue;
        QStringList fields;
        if (key == u"from"_s || key == u"to"_s)
            fields = {u"date"_s, u"createdAt"_s, u"occurredAt"_s};
        else
            fields = {key.chopped(key.endsWith(u"From"_s) ? 4 : 2)};
        const bool lower = _isLower(key);
        QJsonArray kept;
        for (const QJsonValue& row : std::as_const(rows)) {
            if (!row.isObject()) continue;
            const QJsonObject o = row.toObject();
            QJsonValue field = QJsonValue::Undefined;
            for (const QString& f : std::as_const(fields)) {
                if (o.contains(f) && !o.value(f).isNull()) {
                    field = o.value(f);
                    break;
                }
            }
            const QDateTime at = _dateTime(field);
            if (!at.isValid()) continue;
            if (lower ? at >= bound : at <= bound) kept.append(row);
        }
        rows = kept;
    }

    const QString search =
        (mine.contains(u"search"_s) ? mine.value(u"search"_s) : mine.value(u"q"_s)).trimmed().toLower();
    if (!search.isEmpty()) {
        QJsonArray kept;
        for (const QJsonValue& row : std::as_const(rows))
            if (QString::fromUtf8(compactJson(row)).toLower().contains(search)) kept.append(row);
        rows = kept;
    }
    co_return _withRows(pattern, rows);
}

QCoro::Task<QJsonValue> Offline::_fromParentList(QUrl url) {
    const QStringList segments = _fullPath(url).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() < 2) co_return QJsonValue::Undefined;
    const QString parent = QLatin1Char('/') + segments.mid(0, segments.size() - 1).join(QLatin1Char('/'));
    const QString id = QUrl::fromPercentEncoding(segments.last().toUtf8());
    for (const auto& [list, savedAt] : _cachedFor(parent)) {
        const QJsonValue answer = co_await _readAnswer(keyOf(list));
        for (const QJsonValue& row : rowsOf(answer).value_or(QJsonArray())) {
            if (!_hasId(row, id)) continue;
            QJsonObject found = row.toObject();
            found.insert(u"_offline"_s, true);
            co_return found;
        }
    }
    co_return QJsonValue::Undefined;
}

QCoro::Task<QJsonValue> Offline::recall(QUrl url) {
    co_await load();
    const quint64 gen = _generation;
    // The exact answer needs no index line: it may have been saved just before the process ended.
    QJsonValue answer = co_await _readAnswer(keyOf(url));
    if (answer.isUndefined()) answer = _localRow(url);
    if (answer.isUndefined()) answer = co_await _fromSiblings(url);
    if (answer.isUndefined()) answer = co_await _fromParentList(url);
    if (gen != _generation) co_return QJsonValue::Undefined;
    co_return answer;
}

// ---------- the overlay of queued writes ----------

namespace {

// The rows of an answer the overlay works on and the member they are in: the answer itself when it
// is a list ("" then), its "data", or the "items" of a list envelope (an object that is no record
// of its own, so that a document's lines are never taken for a list).
std::optional<std::pair<QString, QJsonArray>> _overlayRows(const QJsonValue& answer) {
    if (answer.isArray()) return std::pair<QString, QJsonArray>{QString(), answer.toArray()};
    if (!answer.isObject()) return std::nullopt;
    const QJsonObject o = answer.toObject();
    if (o.value(u"data"_s).isArray())
        return std::pair<QString, QJsonArray>{u"data"_s, o.value(u"data"_s).toArray()};
    if (!o.contains(u"id"_s) && o.value(u"items"_s).isArray())
        return std::pair<QString, QJsonArray>{u"items"_s, o.value(u"items"_s).toArray()};
    return std::nullopt;
}

// Query keys that choose a slice or an order of a list, not which rows belong to it.
bool _pagingKey(const QString& key) {
    return key == u"page"_s || key == u"limit"_s || key == u"offset"_s || key == u"sort"_s ||
           key == u"sortBy"_s || key == u"order"_s || key == u"dir"_s;
}

// Whether a row made by a queued creation (`body`, queued at `at`) belongs to the list that `query`
// asks for: on its first page, found by its search text, inside its ranges, and with the value
// of every other filter in the member of that name (or that name with "Id"). A yes-or-no filter
// that the row does not carry ("openOnly") is no reason to leave it out; any other is.
bool _fitsQuery(const QJsonObject& query, const QJsonObject& body, const QString& at) {
    for (auto it = query.begin(); it != query.end(); ++it) {
        const QString key = it.key();
        const QString value = jsonValueText(it.value()).trimmed();
        if (it.value().isNull() || it.value().isUndefined()) continue;
        if (key == u"page"_s) {
            bool ok = false;
            const int page = value.toInt(&ok);
            if (ok && page > 1) return false;
            continue;
        }
        if (_pagingKey(key)) continue;
        if (key == u"search"_s || key == u"q"_s) {
            const QString needle = value.toLower();
            if (!needle.isEmpty() && !QString::fromUtf8(compactJson(body)).toLower().contains(needle))
                return false;
            continue;
        }
        if (_isRange(key)) {
            const QDateTime bound = _dateTime(QJsonValue(value));
            if (!bound.isValid()) continue;
            QJsonValue field = QJsonValue::Undefined;
            if (key == u"from"_s || key == u"to"_s) {
                for (const QString& f : {u"date"_s, u"createdAt"_s, u"occurredAt"_s})
                    if (body.contains(f) && !body.value(f).isNull()) {
                        field = body.value(f);
                        break;
                    }
                // Made now, as far as this list is concerned.
                if (field.isUndefined()) field = at;
            } else {
                field = body.value(key.chopped(key.endsWith(u"From"_s) ? 4 : 2));
            }
            const QDateTime when = _dateTime(field);
            if (!when.isValid()) return false;
            // A day given as an upper bound takes the whole day.
            const bool inside = _isLower(key)
                                    ? when >= bound
                                    : (value.size() == 10 ? when.date() <= bound.date() : when <= bound);
            if (!inside) return false;
            continue;
        }
        QJsonValue member = body.value(key);
        if (member.isUndefined() || member.isNull()) member = body.value(key + u"Id"_s);
        if (member.isUndefined() || member.isNull()) {
            if (value == u"true"_s || value == u"false"_s) continue;
            return false;
        }
        const QString has =
            member.isBool() ? (member.toBool() ? u"true"_s : u"false"_s) : jsonValueText(member);
        const QStringList wanted = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        bool any = false;
        for (const QString& w : wanted)
            any = any || w.trimmed() == has;
        if (!any) return false;
    }
    return true;
}

// What a queued write acts on, when it names a record by its path ("/orders/7/status" acts on 7,
// "status"; "/orders/7" on 7, "edit"), and its path's collection ("/orders").
struct Acted {
    QString collection;
    QString id;
    QString action;
};
std::optional<Acted> _actedOn(const QString& method, const QString& writePath) {
    const QStringList segments = writePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() < 2 || method == u"DELETE"_s || method == u"UPLOAD"_s) return std::nullopt;
    Acted out;
    out.collection = QLatin1Char('/') + segments.at(0);
    out.id = QUrl::fromPercentEncoding(segments.at(1).toUtf8());
    if (isLocalId(out.id) && segments.size() == 2 && method == u"POST"_s) return std::nullopt;
    out.action = segments.size() > 2 ? segments.at(2) : u"edit"_s;
    return out;
}

// The stock a queued write of the stock moves acts on: the (variant, location) pairs of its lines
// ("items") or of its body; an empty location stands for any.
QList<std::pair<QString, QString>> _stockActedOn(const QString& writePath, const QJsonObject& body) {
    QList<std::pair<QString, QString>> out;
    if (!writePath.startsWith(u"/inventory"_s)) return out;
    const auto add = [&out](const QJsonObject& line) {
        const QString variant = jsonValueText(line.value(u"variantId"_s));
        if (!variant.isEmpty()) out.append({variant, jsonValueText(line.value(u"locationId"_s))});
    };
    add(body);
    for (const QJsonValue& line : body.value(u"items"_s).toArray())
        add(line.toObject());
    return out;
}

bool _isStockRowOf(const QJsonValue& row, const QList<std::pair<QString, QString>>& stock) {
    if (!row.isObject()) return false;
    const QJsonObject o = row.toObject();
    const QString variant = jsonValueText(o.value(u"variantId"_s));
    if (variant.isEmpty()) return false;
    const QString location = jsonValueText(o.value(u"locationId"_s));
    for (const auto& [v, l] : stock)
        if (v == variant && (l.isEmpty() || location.isEmpty() || l == location)) return true;
    return false;
}

QJsonObject _marked(QJsonObject row, const QString& action) {
    row.insert(u"_queued"_s, true);
    QJsonArray actions = row.value(u"_queuedActions"_s).toArray();
    if (!actions.contains(action)) actions.append(action);
    row.insert(u"_queuedActions"_s, actions);
    return row;
}

} // namespace

namespace {

// The rows of an answer while the queued writes are laid over them: every row found by its id in
// one lookup, however many writes name it. Rows made by queued creations come first, the newest
// at the top; a deleted row stays out.
class OverlaidRows {
public:
    explicit OverlaidRows(const QJsonArray& rows) {
        _rows.reserve(rows.size());
        for (const QJsonValue& row : rows)
            _add(row, false);
    }
    void make(QJsonObject row) {
        _add(row, true);
        _changed = true;
    }
    // A queued change of every row with that id (its body laid on the row; none for an action
    // only), with what it waits to do.
    void change(const QString& id, const QJsonObject& body, const QString& action) {
        const auto at = _byId.constFind(id);
        if (at == _byId.cend()) return;
        for (const qsizetype i : *at)
            _change(_rows[i], body, action);
    }
    void remove(const QString& id) {
        const auto at = _byId.constFind(id);
        if (at == _byId.cend()) return;
        for (const qsizetype i : *at)
            if (!_rows[i].gone) {
                _rows[i].gone = true;
                _changed = true;
            }
    }
    template <typename Test> void markWhere(Test test, const QString& action) {
        for (Row& row : _rows)
            if (test(row.value)) _change(row, {}, action);
    }
    bool changed() const { return _changed; }
    QJsonArray rows() const {
        QJsonArray out;
        for (qsizetype i = _rows.size() - 1; i >= 0; --i)
            if (_rows[i].made && !_rows[i].gone) out.append(_shown(_rows[i]));
        for (const Row& row : _rows)
            if (!row.made && !row.gone) out.append(_shown(row));
        return out;
    }

private:
    // A row as the answer had it or as a creation made it, and the queued changes laid on it
    // when the rows are put together: each row is copied once, however many writes name it.
    struct Row {
        QJsonValue value;
        bool made = false;
        bool gone = false;
        QList<QJsonObject> bodies;
        QStringList actions;
    };
    void _add(const QJsonValue& row, bool made) {
        if (row.isObject() && row.toObject().contains(u"id"_s)) _byId[_idText(row)].append(_rows.size());
        _rows.append(Row{row, made, false, {}, {}});
    }
    void _change(Row& row, const QJsonObject& body, const QString& action) {
        if (row.gone || !row.value.isObject()) return;
        if (!body.isEmpty()) row.bodies.append(body);
        if (!row.actions.contains(action)) row.actions.append(action);
        _changed = true;
    }
    static QJsonValue _shown(const Row& row) {
        if (row.actions.isEmpty()) return row.value;
        QJsonObject out = row.value.toObject();
        for (const QJsonObject& body : row.bodies)
            for (auto it = body.begin(); it != body.end(); ++it)
                out.insert(it.key(), it.value());
        out.insert(u"_queued"_s, true);
        QJsonArray actions = out.value(u"_queuedActions"_s).toArray();
        for (const QString& action : row.actions)
            if (!actions.contains(action)) actions.append(action);
        out.insert(u"_queuedActions"_s, actions);
        return out;
    }
    QList<Row> _rows;
    QHash<QString, QList<qsizetype>> _byId;
    bool _changed = false;
};

} // namespace

const QList<Offline::OverlayWrite>& Offline::_parsedForOverlay() const {
    if (_overlayRevision == _queueRevision) return _overlayWrites;
    _overlayWrites.clear();
    _overlayWrites.reserve(_queue.size());
    for (const QJsonObject& write : _queue) {
        OverlayWrite w;
        if (const QJsonValue org = write.value(u"orgId"_s); org.isString()) w.org = org.toString();
        w.method = write.value(u"method"_s).toString();
        w.path = write.value(u"path"_s).toString().section(QLatin1Char('?'), 0, 0);
        const qsizetype slash = w.path.lastIndexOf(QLatin1Char('/'));
        if (slash > 0) {
            w.parent = w.path.left(slash);
            w.last = QUrl::fromPercentEncoding(w.path.mid(slash + 1).toUtf8());
        }
        w.body = write.value(u"body"_s).toObject();
        w.at = write.value(u"at"_s).toString();
        if (w.method == u"POST"_s) {
            w.made = w.body;
            const QString localId = write.value(u"localId"_s).toString();
            w.made.insert(u"id"_s, localId.isEmpty() ? write.value(u"id"_s) : QJsonValue(localId));
            w.made.insert(u"_queued"_s, true);
        }
        w.stock = _stockActedOn(w.path, w.body);
        if (!w.stock.isEmpty())
            w.stockAction = w.path == u"/inventory"_s ? u"adjust"_s : w.path.section(QLatin1Char('/'), -1);
        if (const std::optional<Acted> acted = _actedOn(w.method, w.path)) {
            w.actedCollection = acted->collection;
            w.actedId = acted->id;
            w.action = acted->action;
        }
        _overlayWrites.append(std::move(w));
    }
    _overlayRevision = _queueRevision;
    return _overlayWrites;
}

QJsonValue Offline::overlay(const QString& path, const QJsonObject& query, const QJsonValue& answer) const {
    if (_queue.isEmpty() || answer.isUndefined() || answer.isNull()) return answer;
    QString base = path.section(QLatin1Char('?'), 0, 0);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const std::optional<std::pair<QString, QJsonArray>> found = _overlayRows(answer);
    std::optional<OverlaidRows> rows;
    if (found) rows.emplace(found->second);
    QJsonValue result = answer;
    const QString shop = Session::instance().orgId();

    for (const OverlayWrite& write : _parsedForOverlay()) {
        // Another shop's writes are not this shop's rows (a write queued before writes named
        // their shop counts for every shop).
        if (!write.org.isEmpty() && write.org != shop) continue;
        const bool changes = write.method == u"PATCH"_s || write.method == u"PUT"_s;
        // The write's path names one record of this list ("/orders/7" on "/orders").
        const bool ofThisList = !write.last.isEmpty() && write.parent == base;

        if (write.method == u"POST"_s && write.path == base && rows) {
            if (!_fitsQuery(query, write.body, write.at)) continue;
            rows->make(write.made);
        } else if (changes && ofThisList && rows) {
            rows->change(write.last, write.body, u"edit"_s);
        } else if (write.method == u"DELETE"_s && ofThisList && rows) {
            rows->remove(write.last);
        } else if (changes && write.path == base && result.isObject() && !found) {
            result = _marked(_merged(result.toObject(), write.body), u"edit"_s);
        } else if (!write.stock.isEmpty() && rows) {
            const auto& stock = write.stock;
            rows->markWhere([&stock](const QJsonValue& row) { return _isStockRowOf(row, stock); },
                            write.stockAction);
        } else if (!write.actedId.isEmpty() && (base.endsWith(write.actedCollection) ||
                                                base.contains(write.actedCollection + QLatin1Char('/')))) {
            // The record it acts on, wherever an answer of its collection carries it: the answer
            // itself or a row (a list, a detail, the supplier's list of its purchase orders).
            if (result.isObject() && _hasId(result, write.actedId))
                result = _marked(result.toObject(), write.action);
            if (rows) rows->change(write.actedId, {}, write.action);
        }
    }

    if (!rows || !rows->changed()) return result;
    if (found->first.isEmpty()) return rows->rows();
    QJsonObject out = result.toObject();
    out.insert(found->first, rows->rows());
    return out;
}

} // namespace kestrova
