#pragma once

// The first pages a searched list was answered with, by the query that asked for them. Going back
// to a search the list has already shown (most often: clearing the field back to the unfiltered
// first page) shows that answer at once instead of asking the service again. A page is kept for a
// minute; the list forgets them all when it reloads for a change (a write, a pull).

#include "core/Clock.h"
#include "core/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace kestrova::ui {

class HeldPages {
public:
    static constexpr qint64 keptMs = 60'000;
    static constexpr int kept = 8; // the searches of one sitting, not every word ever typed

    std::optional<QJsonValue> find(const QJsonObject& query) const {
        const auto it = _pages.constFind(compactJson(query));
        if (it == _pages.cend() || Clock::msSinceEpoch() - it->at >= keptMs) return std::nullopt;
        return it->answer;
    }

    void keep(const QJsonObject& query, const QJsonValue& answer) {
        const qint64 now = Clock::msSinceEpoch();
        // Out of date or the oldest past the count: gone, so that the pages stay few.
        for (auto it = _pages.begin(); it != _pages.end();)
            it = now - it->at >= keptMs ? _pages.erase(it) : std::next(it);
        if (_pages.size() >= kept) {
            auto oldest = _pages.begin();
            for (auto it = _pages.begin(); it != _pages.end(); ++it)
                if (it->at < oldest->at) oldest = it;
            _pages.erase(oldest);
        }
        _pages.insert(compactJson(query), Page{answer, now});
    }

    void clear() { _pages.clear(); }

private:
    struct Page {
        QJsonValue answer;
        qint64 at = 0;
    };
    QHash<QByteArray, Page> _pages;
};

} // namespace kestrova::ui
