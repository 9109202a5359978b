#pragma once

// What the share and image-picker plug-ins do with files, apart from their dialogs: the host's own
// texts in the app's language, a copy that never loses the file it replaces, a picked picture
// encoded in a format that keeps what it shows, and the dialogs themselves behind a hook.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace kestrova::host {

// A text of the host's dialogs in the app's language: the stored "lang" preference, Russian when
// none is stored; Russian, Uzbek or English, English for any other language. "%1" and "%2" stand
// for the paths and reasons a message names. An unknown key is returned as it is.
QString hostText(const char* key);

// Copies `source` to `target` through a temporary file in the target's folder, renamed over the
// target once complete: a file already at `target` stays as it was until the copy has succeeded.
// False with `error` set when the copy failed.
bool copyOver(const QString& source, const QString& target, QString* error);

struct EncodedImage {
    QByteArray bytes;
    QString name;
    QString mime;
};
// A picked picture encoded for sending: PNG when any of its pixels is not fully opaque (JPEG would
// turn the transparency black), else JPEG at `quality`; the name is `baseName` with the suffix of
// those bytes. None with `error` set when the encoder failed.
std::optional<EncodedImage> encodePicked(const QImage& image, int quality, const QString& baseName,
                                         QString* error);

// The plug-ins' dialogs: a file to open, a file to save (title, suggested path, filter; the
// chosen path, empty when cancelled) and a warning (title, text). Tests replace them; one left
// empty is the toolkit's own.
struct HostDialogs {
    std::function<QString(const QString& title, const QString& suggested, const QString& filter)> open;
    std::function<QString(const QString& title, const QString& suggested)> save;
    std::function<void(const QString& title, const QString& text)> warn;
};
const HostDialogs& hostDialogs();
void setHostDialogsForTests(HostDialogs dialogs);

} // namespace kestrova::host
