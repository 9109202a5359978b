#pragma once

#include <QString>

namespace kestrova::config {

// The service's API base address ("…/api/v1"). The build sets it; $KESTROVA_BASE_URL, read once
// at the first call, may replace it for a development run. Nothing changes it afterwards.
const QString& baseUrl();

// Tests point the client at their own server; only they call this.
void overrideBaseUrlForTests(const QString& url);

QString webAppBaseUrl();
QString storefrontDomain();
QString storefrontBotLink();
QString helpBotLink();
QString phoneAccountEmailDomain();
QString legalPagesBaseUrl(); // ends in "/"

} // namespace kestrova::config
