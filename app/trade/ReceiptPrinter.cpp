#include "trade/ReceiptPrinter.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Preferences.h"

#include <QMetaEnum>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

namespace kestrova {

// ---- settings ----

namespace {

QString _readText(const QVariant& v, const QString& fallback) {
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) return v.toString();
    return fallback;
}

// The preference store keeps numbers as texts on some platforms; both forms are read.
int _readInt(const QVariant& v, int fallback) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? n : fallback;
    }
    default:
        return fallback;
    }
}

bool _readFlag(const QVariant& v, bool fallback) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1")) return true;
        if (s == QLatin1String("false") || s == QLatin1String("0")) return false;
        return fallback;
    }
    default:
        return fallback;
    }
}

QCoro::Task<> _save(PrinterSettings s) {
    co_await Preferences::set(PrinterSettings::hostKey.toString(), s.host.trimmed());
    co_await Preferences::set(PrinterSettings::portKey.toString(), s.port);
    co_await Preferences::set(PrinterSettings::widthKey.toString(), s.width);
    co_await Preferences::set(PrinterSettings::autoPrintKey.toString(), s.autoPrint);
}

} // namespace

QCoro::Task<PrinterSettings> PrinterSettings::load() {
    PrinterSettings s;
    s.host = _readText(co_await Preferences::get(hostKey.toString()), QString());
    s.port = _readInt(co_await Preferences::get(portKey.toString()), defaultPort);
    s.width = _readInt(co_await Preferences::get(widthKey.toString()), defaultWidth);
    s.autoPrint = _readFlag(co_await Preferences::get(autoPrintKey.toString()), false);
    co_return s;
}

QCoro::Task<> PrinterSettings::save() const {
    // The coroutine works on a copy: the settings it was called on may be gone before it ends.
    return _save(*this);
}

PrinterException::PrinterException(QString message)
    : _message(std::move(message)), _what(_message.toUtf8()) {}

// ---- code page 866 ----

QByteArray cp866(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // one character outside the code page
            out += '?';
            continue;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c >= 0x0410 && c <= 0x043F) {
            out += char(c - 0x390);
        } else if (c >= 0x0440 && c <= 0x044F) {
            out += char(c - 0x360);
        } else {
            // clang-format off
            switch (c) {
            case 0x0401: out += char(0xF0); break; // Ё
            case 0x0451: out += char(0xF1); break; // ё
            case 0x040E: out += char(0xF6); break; // Ў
            case 0x045E: out += char(0xF7); break; // ў
            case 0x2116: out += char(0xFC); break; // №
            // The Uzbek letters that the code page lacks print as the Russian ones they are built on.
            case 0x0492: out += char(0x83); break; // Ғ as Г
            case 0x0493: out += char(0xA3); break; // ғ as г
            case 0x049A: out += char(0x8A); break; // Қ as К
            case 0x049B: out += char(0xAA); break; // қ as к
            case 0x04B2: out += char(0x95); break; // Ҳ as Х
            case 0x04B3: out += char(0xE5); break; // ҳ as х
            // The apostrophes of Uzbek in Latin letters.
            case 0x02BB:
            case 0x02BC:
            case 0x2018:
            case 0x2019: out += '\''; break;
            default: out += '?'; break;
            }
            // clang-format on
        }
    }
    return out;
}

// ---- the frame ----

namespace {

// The text of a line as the printer may receive it. Money texts carry U+202A and U+202C, and the
// texts of a right-to-left interface U+2066 to U+2069, which the code page has no byte for and
// which would print as "?" around every amount and label; the quantity lines' "×" would too. Control
// characters from the service's texts (names, titles) could start printer commands, such as opening the cash
// drawer, so they print as spaces.
QString _printable(QStringView line) {
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (isDirectionMark(u)) continue;
        if (u == 0x00D7)
            out += QLatin1Char('x');
        else if (u < 0x20 || u == 0x7F)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

} // namespace

QByteArray ReceiptPrinter::encode(const QStringList& lines) {
    QByteArray out;
    out.append("\x1B\x40", 2);     // ESC @: initialise
    out.append("\x1C\x2E", 2);     // FS .: cancel the double-byte character mode
    out.append("\x1B\x74\x11", 3); // ESC t 17: code page 866
    for (const QString& line : lines) {
        if (line.startsWith(boldMarker)) {
            out.append("\x1B\x45\x01", 3); // ESC E 1: bold on
            out += cp866(_printable(QStringView(line).mid(boldMarker.size())));
            out += '\n';                   // fed while bold is still on
            out.append("\x1B\x45\x00", 3); // ESC E 0: bold off
        } else {
            out += cp866(_printable(line));
            out += '\n';
        }
    }
    out.append("\n\n\n", 3);
    out.append("\x1D\x56\x42\x00", 4); // GS V 66 0: feed to the cutter and cut partially
    return out;
}

// ---- sending ----

namespace {

// One socket and the first failure it reported. The print waits on it for one state after the
// other; a waiter is woken from the event loop, never inside the socket's own signal.
class Connection {
public:
    Connection() {
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket,
                         [this](QAbstractSocket::SocketError e) {
                             if (!failure) failure = _reason(e);
                             _wake(false);
                         });
        const auto check = [this] {
            if (_ready && _ready()) _wake(true);
        };
        QObject::connect(&socket, &QAbstractSocket::stateChanged, &socket, check);
        QObject::connect(&socket, &QIODevice::bytesWritten, &socket, check);
        _deadline.setSingleShot(true);
        QObject::connect(&_deadline, &QTimer::timeout, &socket, [this] {
            if (!failure) failure = QStringLiteral("timeout");
            _wake(false);
        });
    }
    // A print dropped while it waits still closes its socket, without waking anyone.
    ~Connection() {
        QObject::disconnect(&socket, nullptr, nullptr, nullptr);
        socket.abort();
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // True once `ready` holds; false when the socket has reported a failure or `ms` passed.
    QCoro::Task<bool> until(std::function<bool()> ready, int ms) {
        if (failure) co_return false;
        if (ready()) co_return true;
        Completer<bool> waiter;
        _waiter = waiter;
        _ready = std::move(ready);
        _deadline.start(ms);
        const bool ok = co_await waiter.wait();
        _deadline.stop();
        _waiter.reset();
        _ready = nullptr;
        co_return ok;
    }

    QTcpSocket socket;
    std::optional<QString> failure;

private:
    void _wake(bool ok) {
        if (_waiter) _waiter->complete(ok);
    }

    QString _reason(QAbstractSocket::SocketError e) const {
        const QString text = socket.errorString();
        if (!text.isEmpty()) return text;
        const char* name = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(e);
        return name ? QString::fromLatin1(name) : QString::number(int(e));
    }

    std::optional<Completer<bool>> _waiter;
    std::function<bool()> _ready;
    QTimer _deadline;
};

PrinterException _failed(const QString& host, int port, const QString& reason) {
    return PrinterException(host + QLatin1Char(':') + QString::number(port) + QStringLiteral(" (") + reason +
                            QLatin1Char(')'));
}

} // namespace

QCoro::Task<> ReceiptPrinter::printLines(PrinterSettings settings, QStringList lines) {
    const QString host = settings.host.trimmed();
    if (host.isEmpty()) throw PrinterException(QStringLiteral("no_printer"));
    // A stored port outside the TCP range would otherwise wrap around to some other port.
    if (settings.port < 0 || settings.port > 65535)
        throw _failed(host, settings.port, QStringLiteral("Invalid port"));
    const QByteArray frame = encode(lines);

    Connection c;
    QTcpSocket& s = c.socket;
    try {
        s.connectToHost(host, quint16(settings.port));
        bool ok = co_await c.until([&s] { return s.state() == QAbstractSocket::ConnectedState; }, answerMs);
        if (ok) ok = s.write(frame) == frame.size();
        if (ok) ok = co_await c.until([&s] { return s.bytesToWrite() == 0; }, answerMs);
        if (!ok) {
            s.abort();
            throw _failed(host, settings.port, c.failure ? *c.failure : s.errorString());
        }
        s.disconnectFromHost();
        co_await c.until([&s] { return s.state() == QAbstractSocket::UnconnectedState; }, answerMs);
        s.abort(); // a failure while closing still leaves nothing open
    } catch (...) {
        s.abort();
        throw;
    }
}

} // namespace kestrova
