#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QVariantMap>

namespace kestrova::host {

namespace {

// A desktop "share" of a file: the user picks where a copy goes.
bool saveCopy(const QString& source, QString* error) {
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(QFileInfo(source).fileName());
    const QString target = QFileDialog::getSaveFileName(nullptr, QObject::tr("Save a copy"), suggested);
    if (target.isEmpty()) return false;
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath()) return true;
    if (QFile::exists(target) && !QFile::remove(target)) {
        *error = QObject::tr("Could not replace %1").arg(target);
        return false;
    }
    QFile file(source);
    if (!file.copy(target)) {
        *error = QObject::tr("Could not save %1: %2").arg(target, file.errorString());
        return false;
    }
    return true;
}

} // namespace

void registerShare(engine::PluginRegistrar* registrar) {
    registrar->channel(engine::channels::share)
        ->setMethodCallHandler([](const engine::MethodCall& call, engine::MethodResult result) {
            const QVariantMap args = call.arguments.toMap();
            if (call.method == "shareText") {
                QApplication::clipboard()->setText(args.value("text").toString());
                return result.success(true);
            }
            if (call.method != "shareFiles") return result.notImplemented();
            bool saved = false;
            for (const QVariant& p : args.value("paths").toList()) {
                QString error;
                if (saveCopy(p.toString(), &error)) {
                    saved = true;
                } else if (!error.isEmpty()) {
                    QMessageBox::warning(nullptr, QObject::tr("Save failed"), error);
                    return result.error("save_failed", error);
                }
            }
            result.success(saved);
        });
}

} // namespace kestrova::host
