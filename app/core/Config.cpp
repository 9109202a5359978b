/*
 * Supplies the addresses set by the build; the API base alone is held in a static, which the
 * environment or a test can replace, while the others are converted on each call.
 */
#include "core/Config.h"

#include <kestrova/BuildSettings.h>

#include <QtGlobal>

namespace kestrova::config {

namespace {
QString& _baseUrl() {
    static QString url = [] {
        const QString env = qEnvironmentVariable("KESTROVA_BASE_URL");
        // An empty variable counts as unset. Trailing slashes are then cut, so "/api/v1//" ends as
        // "/api/v1".
        QString u = env.isEmpty() ? QString::fromUtf8(build::baseUrl) : env;
        while (u.endsWith('/')) u.chop(1);
        return u;
    }();
    return url;
}
} // namespace

const QString& baseUrl() { return _baseUrl(); }

void overrideBaseUrlForTests(const QString& url) {
    // Overwrites the shared string in place, so references already obtained from baseUrl() see the
    // new address.
    _baseUrl() = url;
    while (_baseUrl().endsWith('/')) _baseUrl().chop(1);
}

QString webAppBaseUrl() { return QString::fromUtf8(build::WebAppBaseUrl); }
QString storefrontDomain() { return QString::fromUtf8(build::StorefrontDomain); }
QString storefrontBotLink() { return QString::fromUtf8(build::StorefrontBotLink); }
QString helpBotLink() { return QString::fromUtf8(build::HelpBotLink); }
QString phoneAccountEmailDomain() { return QString::fromUtf8(build::PhoneAccountEmailDomain); }
QString legalPagesBaseUrl() {
    // The pages' names follow it directly ("terms", "privacy").
    QString url = QString::fromUtf8(build::LegalPagesBaseUrl);
    if (!url.endsWith('/')) url += '/';
    return url;
}

} // namespace kestrova::config
