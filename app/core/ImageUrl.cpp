/*
 * Turns a stored image address into one to load: the thumbnail name is swapped in first, then the
 * origin is joined on.
 */
#include "core/ImageUrl.h"

#include "core/Api.h"

namespace kestrova {

QString imageUrlOf(const QString& url, bool thumb) {
    return imageUrlOf(url, thumb, Api::instance().origin());
}

QString imageUrlOf(const QString& url, bool thumb, const QString& origin) {
    if (url.isEmpty()) return {};
    QString out = url;
    if (thumb) {
        static const QString image = QStringLiteral("/image.webp");
        static const QString webp = QStringLiteral(".webp");
        // Tested before ".webp", which it also ends with: "/u/image.webp" must give
        // "/u/thumb.webp", not "/u/image-thumb.webp".
        if (out.endsWith(image))
            out.replace(out.indexOf(image), image.size(), QStringLiteral("/thumb.webp"));
        else if (out.endsWith(webp))
            out.replace(out.size() - webp.size(), webp.size(), QStringLiteral("-thumb.webp"));
    }
    // Comes after the swap, so full addresses get thumbnails too.
    if (out.startsWith(QLatin1String("http"))) return out;
    // "u/p1.webp" is as much a path on the host as "/u/p1.webp"; gluing it on would change the host.
    const bool slashOut = out.startsWith(QLatin1Char('/')), slashOrigin = origin.endsWith(QLatin1Char('/'));
    if (!slashOut && !slashOrigin) return origin + QLatin1Char('/') + out;
    // One of the two slashes is dropped, avoiding "//u/p1.webp".
    if (slashOut && slashOrigin) return origin + out.mid(1);
    return origin + out;
}

} // namespace kestrova
