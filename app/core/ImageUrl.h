#pragma once

#include <QString>

namespace kestrova {

// The address to display for an image that the service stores. With `thumb`, the thumbnail beside
// it: a trailing "/image.webp" becomes "/thumb.webp" (its first occurrence), else a trailing ".webp"
// becomes "-thumb.webp"; other addresses stay as they are. An address that starts with "http" is
// used as it is; any other is a path on the service's host and is joined to Api's origin, with a
// "/" between them when the path lacks one. An empty address stays empty: it names no image.
QString imageUrlOf(const QString& url, bool thumb = false);

// The same against a given origin (the service's base address without "/api/v1").
QString imageUrlOf(const QString& url, bool thumb, const QString& origin);

} // namespace kestrova
