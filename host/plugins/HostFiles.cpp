/*
 * Supplies the host's plug-ins with dialog texts, file copying, picture encoding and replaceable
 * dialogs. hostText picks a row by key and a column by the stored language, and copyOver words its
 * errors with it. Copying and encoding report failure through the return value and a message in
 * error, which must not be null. The dialogs sit in one static HostDialogs whose empty slots are
 * filled on request.
 */
#include "HostFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>

#include <cstring>

namespace kestrova::host {

namespace {

struct HostTextRow {
    const char* key;
    const char16_t* ru;
    const char16_t* uz;
    const char16_t* en;
};

// The translations in a row have to keep the same %1 and %2, because callers fill them by number.
constexpr HostTextRow _hostTexts[] = {
    {"pick_photo", u"Выберите фото", u"Rasmni tanlang", u"Choose a photo"},
    {"images", u"Изображения (%1)", u"Rasmlar (%1)", u"Images (%1)"},
    {"save_copy", u"Сохранить копию", u"Nusxasini saqlash", u"Save a copy"},
    {"save_failed", u"Не удалось сохранить", u"Saqlab boʻlmadi", u"Save failed"},
    {"could_not_save", u"Не удалось сохранить %1: %2", u"%1 saqlanmadi: %2", u"Could not save %1: %2"},
    {"could_not_read", u"Не удалось прочитать %1: %2", u"%1 oʻqilmadi: %2", u"Could not read %1: %2"},
    {"unreadable_image", u"Это изображение не удалось прочитать", u"Bu rasmni oʻqib boʻlmadi",
     u"The picture could not be read"},
};

// Read from QSettings on each call, so a language change shows in the next text. Nothing stored
// gives ru; a stored de gives en.
QString _hostLanguage() {
    const QString lang = QSettings().value(QStringLiteral("lang"), QStringLiteral("ru")).toString();
    return lang == u"ru" || lang == u"uz" ? lang : QStringLiteral("en");
}

HostDialogs& _dialogs() {
    static HostDialogs dialogs;
    return dialogs;
}

HostDialogs _toolkitDialogs() {
    return HostDialogs{
        [](const QString& title, const QString& suggested, const QString& filter) {
            return QFileDialog::getOpenFileName(nullptr, title, suggested, filter);
        },
        [](const QString& title, const QString& suggested) {
            return QFileDialog::getSaveFileName(nullptr, title, suggested);
        },
        [](const QString& title, const QString& text) { QMessageBox::warning(nullptr, title, text); }};
}

bool _opaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    // One 32-bit layout lets the loop read any source format as QRgb. A single pixel with alpha
    // 254 is enough to return false.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

} // namespace

QString hostText(const char* key) {
    const QString lang = _hostLanguage();
    for (const HostTextRow& row : _hostTexts)
        if (std::strcmp(row.key, key) == 0)
            return QString::fromUtf16(lang == u"ru" ? row.ru : lang == u"uz" ? row.uz : row.en);
    return QString::fromLatin1(key);
}

bool copyOver(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = hostText("could_not_read").arg(source, in.errorString());
        return false;
    }
    // QSaveFile writes beside the target and renames over it only on commit; a failure anywhere
    // before leaves the target untouched and removes the temporary file.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = hostText("could_not_save").arg(target, out.errorString());
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        // A 150 KiB file takes reads of 65536, 65536 and 22528 bytes, then a 0 that ends the loop.
        // A negative count is a read error and must not pass for the end.
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            *error = hostText("could_not_read").arg(source, in.errorString());
            return false;
        }
        if (n == 0) break;
        if (out.write(buffer, n) != n) {
            // Taken first, since cancelWriting puts its own text in errorString.
            const QString reason = out.errorString();
            out.cancelWriting();
            *error = hostText("could_not_save").arg(target, reason);
            return false;
        }
    }
    // commit flushes what is still buffered before it renames, so a full disk can surface as late
    // as this.
    if (!out.commit()) {
        *error = hostText("could_not_save").arg(target, out.errorString());
        return false;
    }
    return true;
}

std::optional<EncodedImage> encodePicked(const QImage& image, int quality, const QString& baseName,
                                         QString* error) {
    // With the base name photo, one translucent pixel gives photo.png and quality is ignored; an
    // opaque picture gives photo.jpg. A null image counts as opaque here and then fails in the
    // writer.
    const bool png = !_opaque(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, png ? "png" : "jpg");
    if (!png) writer.setQuality(quality);
    const QImage pixels =
        png ? image.convertToFormat(QImage::Format_ARGB32) : image.convertToFormat(QImage::Format_RGB888);
    if (!writer.write(pixels)) {
        *error = writer.errorString();
        return std::nullopt;
    }
    return EncodedImage{bytes, baseName + (png ? QStringLiteral(".png") : QStringLiteral(".jpg")),
                        png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")};
}

const HostDialogs& hostDialogs() {
    // The empty slots are filled in the shared object itself, so the returned reference stays
    // valid but its content changes with the next setHostDialogsForTests.
    HostDialogs& d = _dialogs();
    // Each one not replaced is the toolkit's own.
    const HostDialogs toolkit = _toolkitDialogs();
    if (!d.open) d.open = toolkit.open;
    if (!d.save) d.save = toolkit.save;
    if (!d.warn) d.warn = toolkit.warn;
    return d;
}

// Replaces all three at once; an empty HostDialogs brings the toolkit's dialogs back on the next
// hostDialogs call.
void setHostDialogsForTests(HostDialogs dialogs) {
    _dialogs() = std::move(dialogs);
}

} // namespace kestrova::host
