#pragma once

// The network receipt printer: its settings in the preference store, the ESC/POS frame of a
// receipt with its text in code page 866, and the sending over one TCP connection per print.

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <exception>

namespace kestrova {

// The printer as the user set it up. Read afresh before every print, so a saved change applies
// to the next one.
struct PrinterSettings {
    // The preference keys, each read and written alone.
    static constexpr QStringView hostKey = u"printer.host";
    static constexpr QStringView portKey = u"printer.port";
    static constexpr QStringView widthKey = u"printer.width";
    static constexpr QStringView autoPrintKey = u"printer.autoPrint";

    static constexpr int defaultPort = 9100;
    static constexpr int defaultWidth = 32; // 58 mm paper; 48 is 80 mm

    QString host; // empty when no printer is set
    int port = defaultPort;
    int width = defaultWidth; // characters per line
    bool autoPrint = false;   // print every finished sale at once

    // A host is set (white space alone is none).
    bool configured() const { return !host.trimmed().isEmpty(); }

    // The stored settings; an absent or unreadable key takes its default.
    static QCoro::Task<PrinterSettings> load();
    // Writes the host (trimmed), the port, the width and the flag, in this order, one at a time.
    QCoro::Task<> save() const;

    bool operator==(const PrinterSettings&) const = default;
};

// The one failure of a print. `message` is the key "no_printer" when no host is set, else the
// host, ":", the port and the system's reason in parentheses.
class PrinterException : public std::exception {
public:
    explicit PrinterException(QString message);
    const QString& message() const { return _message; }
    const char* what() const noexcept override { return _what.constData(); }

private:
    QString _message;
    QByteArray _what;
};

// Static functions only; a print keeps no state beyond its own connection.
class ReceiptPrinter {
public:
    ReceiptPrinter() = delete;

    // The marker in front of a receipt line that prints bold: the character 1, then "B:".
    // The two literals keep the hexadecimal escape from swallowing the "B".
    static constexpr QStringView boldMarker = u"\x01"
                                              u"B:";

    // A printer that has not taken the connection, or the frame, within this long does not answer:
    // the print fails instead of waiting for the system's own time-out of minutes.
    static constexpr int answerMs = 5000;

    // Sends the lines to the printer on a connection of their own and completes once the frame was
    // handed to the system and the connection closed. Throws PrinterException (also when the
    // printer does not answer within answerMs); nothing is retried or queued.
    static QCoro::Task<> printLines(PrinterSettings settings, QStringList lines);

    // The ESC/POS frame of the lines: initialise, single-byte characters, code page 866, each line
    // and a line feed (bold ones between bold on and off), three feeds and a partial cut. Before
    // the text is encoded, the direction marks of money texts are dropped, "×" becomes "x" and
    // control characters become spaces, so that no line can carry printer commands of its own.
    static QByteArray encode(const QStringList& lines);

    // The line with the bold marker in front.
    static QString bold(const QString& line) { return boldMarker.toString() + line; }
};

// One byte per character in code page 866: ASCII as it is, the Russian alphabet, Ё ё Ў ў and №;
// the Uzbek Ғ ғ Қ қ Ҳ ҳ as the Russian letters they are built on; the Uzbek apostrophes and the
// single quotation marks as "'"; every other character, surrogate pairs included, as "?".
QByteArray cp866(QStringView text);

} // namespace kestrova
