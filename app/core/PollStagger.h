#pragma once

#include "core/Store.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace kestrova {

// Keeps a periodic read apart from the store's sync: a poll that falls due while a sync runs
// waits until it has ended and `gapMs` more have passed, so that the sync's answers and the
// poll's are never taken in on the same frame. A poll already waiting is not asked for twice.
class PollStagger {
public:
    static constexpr int gapMs = 250;

    // `poll` runs now or later, and only while `context` lives.
    void run(QObject* context, std::function<void()> poll) {
        if (_waiting) return;
        Store& store = Store::instance();
        if (!store.syncing()) {
            poll();
            return;
        }
        _waiting =
            QObject::connect(&store, &Notifier::changed, context, [this, context, poll = std::move(poll)] {
                if (Store::instance().syncing()) return;
                QObject::disconnect(std::exchange(_waiting, {}));
                QTimer::singleShot(gapMs, context, poll);
            });
    }
    bool waiting() const { return bool(_waiting); }

private:
    QMetaObject::Connection _waiting;
};

} // namespace kestrova
