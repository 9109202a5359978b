#pragma once

#include <QJsonValue>
#include <QString>
#include <QCoroTask>

#include <functional>
#include <stdexcept>
#include <string>

namespace kestrova {

// A write or delete of a document failed (full disk, missing rights, a refused name). Its text is
// for the people at the counter: the reason in the user's language ("disk_full",
// "disk_read_only", "disk_io"); the system's own wording goes to the log where it is thrown.
//
// Disk's writes may run on a worker thread, where no text may be translated: the error keeps the
// reason's key, and its text is made from it on the thread that reads it (the UI thread).
class DiskError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The error for a failed system call, from its errno.
    static DiskError fromErrno(int code);

    const char* what() const noexcept override;

private:
    const char* _reason = nullptr; // the translation key, for errors made from an errno
    mutable std::string _text;
};

// The application's only store of local files: small JSON documents, one file "<name>.json" per
// name in the folder "kestrova" under the application-support folder. A document is replaced
// only whole (temporary file, fsync, rename, fsync of the folder), so after a crash or a power
// loss it holds its old or its new content, never a torn one; a write that fails takes its
// temporary file away, and a removal is synced to the folder as well. Reads never fail: a
// missing, unreadable or non-JSON document (and a JSON null) reads as undefined.
class Disk {
public:
    static QCoro::Task<QJsonValue> read(QString name);
    static QCoro::Task<> write(QString name, QJsonValue value);
    static QCoro::Task<> remove(QString name);

    // The same operations, done before returning; the asynchronous ones are built on these.
    static QJsonValue readNow(const QString& name);
    static void writeNow(const QString& name, const QJsonValue& value);
    // The same for a document already encoded: `json` is the compact JSON text of its value.
    static void writeJsonNow(const QString& name, const QByteArray& json);
    static void removeNow(const QString& name);
    static bool exists(const QString& name);

    // Names are plain file names chosen by code or carried by queued entries; anything that could
    // leave the folder ("/", "\", "..", a leading ".", control characters, empty) is refused.
    static bool validName(const QString& name);

    // The data folder, created when missing; empty when there is none (under the test runner
    // without a folder of its own, or when the platform gives none).
    static QString _dir();

    // Tests point Disk at a fresh folder (empty: back to "no folder" under the test runner).
    static void setDirForTests(const QString& dir);
    // Tests: called with the document's name once its temporary file is complete, just before
    // the rename; what it throws fails the write there, as a full disk or a crash would (empty:
    // no fault). Reset by setDirForTests.
    static void setWriteFaultForTests(std::function<void(const QString& name)> fault);
};

} // namespace kestrova
