#pragma once

// In-memory doubles of the host's plug-ins, registered on a registry of the test's own, so that
// App code reaches them through the same channels as in the application.

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kestrova::testing {

struct PluginDoubles {
    engine::PluginRegistry registry;
    QVariantMap preferences;            // the preference store
    QList<QString> launchedUrls;        // what the URL launcher was asked to open
    bool launchSucceeds = true;
    QList<QVariantMap> shared;          // shareFiles / shareText calls
    QVariant nextPickedImage;           // what the image picker answers next (invalid: cancelled)
    QString pickError;                  // when set, the picker answers with this error code

    PluginDoubles();
    // Makes these the App's plug-ins (platform::setRegistry); the destructor undoes it.
    void install();
    ~PluginDoubles();
};

} // namespace kestrova::testing
