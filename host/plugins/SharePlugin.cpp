/*
 * Handles two kinds of sharing on one channel: text goes to the clipboard, and files are copied
 * one by one to places the user picks. The copying helper reports through both its result and an
 * error text, and the handler needs the two together to tell a cancelled dialog from a failed
 * copy.
 */
#include "HostFiles.h"
#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

namespace kestrova::host {

namespace {

// A desktop "share" of a file: the user picks where a copy goes. A file already there is replaced
// only once the copy is complete.
bool saveCopy(const QString& source, QString* error) {
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(QFileInfo(source).fileName());
    const QString target = hostDialogs().save(hostText("save_copy"), suggested);
    // Leaves the error empty, which is how the caller knows that the user cancelled.
    if (target.isEmpty()) return false;
    // Picking the source itself counts as saved, and the file is not copied onto itself.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath()) return true;
    return copyOver(source, target, error);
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
            // Becomes true once one file is saved: cancelling one of three dialogs still ends in
            // true, while an empty list gives false.
            bool saved = false;
            for (const QVariant& p : args.value("paths").toList()) {
                QString error;
                if (saveCopy(p.toString(), &error)) {
                    saved = true;
                } else if (!error.isEmpty()) {
                    hostDialogs().warn(hostText("save_failed"), error);
                    // The first failure ends the loop; copies made before it stay where they are.
                    return result.error("save_failed", error);
                }
            }
            result.success(saved);
        });
}

} // namespace kestrova::host
