/*
 * Keeps JSON values as files, one per name, and turns failed system calls into errors that carry a
 * translation key. Each operation checks the name first and then asks for the folder; without a
 * folder, reads give undefined while writes and removals return quietly, having done nothing. A
 * value is encoded, written to a temporary neighbour, flushed and renamed over its target. The
 * coroutine forms only call the synchronous ones, and the folder and the test fault are shared by
 * the whole process.
 */
#include "core/Disk.h"

#include "core/Json.h"
#include "core/Tr.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kestrova {

namespace {

// With testOverride set, remembered is used as it stands and neither the test-runner check nor the
// platform's folder is consulted.
struct DirState {
    QString remembered;
    bool testOverride = false;
};

DirState& _state() {
    static DirState s;
    return s;
}

std::function<void(const QString&)>& _writeFault() {
    static std::function<void(const QString&)> fault;
    return fault;
}

bool _underTestRunner() { return qEnvironmentVariableIsSet("KESTROVA_TEST"); }

// Logs what the system said, then raises the reason a shop understands. errno is read once, first.
[[noreturn]] void _fail(const char* what, const QByteArray& path) {
    const int code = errno;
    qWarning().noquote() << "disk:" << what << QFile::decodeName(path) << "failed:"
                         << QString::fromLocal8Bit(std::strerror(code));
    throw DiskError::fromErrno(code);
}

// A file that holds null holds nothing.
QJsonValue _diskDecode(const QByteArray& bytes) {
    const QJsonValue v = parseJson(bytes);
    return v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
}

// A single write may take fewer bytes than offered: if 4 of 10 are accepted, done becomes 4 and
// the next call offers the other 6. A call interrupted by a signal is repeated.
void _writeAll(int fd, const QByteArray& bytes, const QByteArray& path) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            _fail("write", path);
        }
        done += n;
    }
}

void _syncDir(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename stands; only its durability across power loss is weaker
    ::fsync(fd);
    ::close(fd);
}

} // namespace

DiskError DiskError::fromErrno(int code) {
    const char* key = "disk_io";
    switch (code) {
    case ENOSPC:
#ifdef EDQUOT
    // Not every platform defines EDQUOT; a used-up quota counts as a full disk.
    case EDQUOT:
#endif
        key = "disk_full";
        break;
    case EROFS:
    case EACCES:
    case EPERM:
        key = "disk_read_only";
        break;
    default:
        break;
    }
    DiskError e(key);
    e._reason = key;
    return e;
}

// Errors built from plain text, such as a refused name, have no key and return that text
// untranslated. Otherwise the translation is made on the first call and kept in _text, so the
// returned pointer outlives the call. As nothing may leave a noexcept function, a failing
// translation gives the bare key.
const char* DiskError::what() const noexcept {
    if (!_reason) return std::runtime_error::what();
    if (_text.empty()) {
        try {
            _text = kestrova::tr(QString::fromLatin1(_reason)).toStdString();
        } catch (...) {
            return _reason;
        }
    }
    return _text.c_str();
}

bool Disk::validName(const QString& name) {
    if (name.isEmpty() || name.size() > 200 || name.startsWith('.')) return false;
    for (const QChar c : name) {
        if (c == '/' || c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    }
    // Two dots in a row are refused anywhere: "a..b" fails, "a.b" passes.
    return !name.contains("..");
}

QString Disk::_dir() {
    DirState& s = _state();
    if (!s.testOverride) {
        if (_underTestRunner()) return {};
        if (s.remembered.isEmpty()) {
            const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            if (base.isEmpty()) return {};
            s.remembered = QDir(base).filePath("kestrova");
        }
    }
    if (s.remembered.isEmpty()) return {};
    // Checked on every call, so a folder deleted while the program runs is made again.
    if (!QFileInfo(s.remembered).isDir() && !QDir().mkpath(s.remembered)) return {};
    return s.remembered;
}

void Disk::setDirForTests(const QString& dir) {
    _state().remembered = dir;
    _state().testOverride = !dir.isEmpty();
    // A fault left by one test must not reach the next.
    _writeFault() = nullptr;
}

void Disk::setWriteFaultForTests(std::function<void(const QString& name)> fault) {
    _writeFault() = std::move(fault);
}

QJsonValue Disk::readNow(const QString& name) {
    if (!validName(name)) return QJsonValue::Undefined;
    const QString dir = _dir();
    if (dir.isEmpty()) return QJsonValue::Undefined;
    QFile f(QDir(dir).filePath(name + ".json"));
    if (!f.open(QIODevice::ReadOnly)) return QJsonValue::Undefined;
    return _diskDecode(f.readAll());
}

bool Disk::exists(const QString& name) {
    if (!validName(name)) return false;
    const QString dir = _dir();
    return !dir.isEmpty() && QFileInfo::exists(QDir(dir).filePath(name + ".json"));
}

void Disk::writeNow(const QString& name, const QJsonValue& value) {
    if (!validName(name)) throw DiskError(("refused document name: " + name).toStdString());
    // Spares the encoding when there is nowhere to write.
    if (_dir().isEmpty()) return;
    writeJsonNow(name, compactJson(value));
}

void Disk::writeJsonNow(const QString& name, const QByteArray& bytes) {
    if (!validName(name)) throw DiskError(("refused document name: " + name).toStdString());
    const QString dir = _dir();
    if (dir.isEmpty()) return;
    const QByteArray target = QFile::encodeName(QDir(dir).filePath(name + ".json"));
    const QByteArray temp = target + ".tmp";

    // O_TRUNC clears what an interrupted earlier write may have left under this name; 0600 lets
    // only the owner read and write the file.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) _fail("open", temp);
    try {
        try {
            _writeAll(fd, bytes, temp);
            // Flushed to the device before the rename publishes it.
            if (::fsync(fd) != 0) _fail("fsync", temp);
        } catch (...) {
            ::close(fd);
            throw;
        }
        // Outside the inner try, so that a failing close is not followed by a second close of the
        // same descriptor.
        if (::close(fd) != 0) _fail("close", temp);
        if (_writeFault()) _writeFault()(name);
        if (::rename(temp.constData(), target.constData()) != 0)
            _fail("rename", target);
    } catch (...) {
        // A temporary file that is never renamed would only fill the disk that just failed.
        const int saved = errno;
        ::unlink(temp.constData());
        errno = saved;
        throw;
    }
    _syncDir(dir);
}

void Disk::removeNow(const QString& name) {
    if (!validName(name)) throw DiskError(("refused document name: " + name).toStdString());
    const QString dir = _dir();
    if (dir.isEmpty()) return;
    const QByteArray target = QFile::encodeName(QDir(dir).filePath(name + ".json"));
    if (::unlink(target.constData()) != 0) {
        // A document that is already gone counts as removed.
        if (errno == ENOENT) return;
        _fail("unlink", target);
    }
    // The removal itself reaches the device, like a rename: a document taken out of a list file
    // before it was deleted must not come back after a power loss.
    _syncDir(dir);
}

QCoro::Task<QJsonValue> Disk::read(QString name) { co_return readNow(name); }

QCoro::Task<> Disk::write(QString name, QJsonValue value) {
    // An exception thrown here is kept in the task and reaches whoever awaits it.
    writeNow(name, value);
    co_return;
}

QCoro::Task<> Disk::remove(QString name) {
    removeNow(name);
    co_return;
}

} // namespace kestrova
