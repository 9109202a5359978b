#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QThreadPool;

namespace kestrova {

// Gives the memory that the allocator keeps free back to the system once the work that freed it
// has settled. The answers of the service are decoded on worker threads and freed on the UI
// thread; the allocator keeps what they leave in the arenas of those threads, where it seldom
// shrinks by itself, and the process would hold a little more after every sync and section.
//
// `settled()` after such work: a trim runs on a thread of its own once no further call has come
// for `quietMs` and no request to the service is out (what it answers is decoded and freed next),
// never sooner than `gapMs` after the previous trim ended, and never while one runs. Where the
// allocator cannot trim (not glibc), it does nothing.
//
// Besides, from the moment this library is loaded, blocks from 128 KiB on (an answer's text, a
// decoded page, the catalog's text) get pages of their own, which go back to the system as soon
// as they are freed. glibc would otherwise raise that threshold to the largest block freed so far
// (up to 32 MB), and from then on serve such blocks from the arenas, which they leave fragmented.
class MemoryTrim : public QObject {
public:
    static constexpr int quietMs = 3000;
    static constexpr int gapMs = 10000;

    static MemoryTrim& instance();

    void settled();
    // A trim is waiting for its moment or running.
    bool pending() const { return _running || _quiet.isActive(); }

    // Tests: other intervals, another trim (called on the trimming thread) and another test of
    // work still out (none: never busy); resetForTests() returns to the allocator's own trim and
    // the requests of Api once the running trim is done.
    static void setForTests(int quiet, int gap, std::function<void()> trim, std::function<bool()> busy = {});
    static void resetForTests();

private:
    MemoryTrim();
    void _fire();
    void _finished(quint64 run);

    QTimer _quiet;
    QElapsedTimer _lastEnd;
    int _quietMs = quietMs;
    int _gapMs = gapMs;
    std::function<void()> _trim;
    std::function<bool()> _busy;
    bool _running = false;
    bool _again = false;
    quint64 _run = 0;
    static QThreadPool& _thread();
};

} // namespace kestrova
