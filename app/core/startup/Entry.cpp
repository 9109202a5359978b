#include "core/Platform.h"

#include <engine/PluginRegistry.h>

#include <QLabel>
#include <QVBoxLayout>

// The App's one exported entry point; the engine runs it once the window holds its view.
extern "C" Q_DECL_EXPORT int kestrova_app_main(QWidget* view, kestrova::engine::PluginRegistry* registry) {
    if (!view) return 1;
    kestrova::platform::setRegistry(registry);
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    auto* root = new QLabel("Kestrova", view);
    root->setObjectName("appRoot");
    root->setAlignment(Qt::AlignCenter);
    box->addWidget(root);
    return 0;
}
