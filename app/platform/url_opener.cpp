/*
 * Opens https links through a replaceable handler, or through the desktop's own service while no
 * handler is set. canOpen is checked ahead of both routes.
 */
#include "platform/url_opener.h"

#include <QDesktopServices>

namespace {
UrlOpener::Handler& handler() {
    static UrlOpener::Handler h;
    return h;
}
}  // namespace

bool UrlOpener::canOpen(const QUrl& url) {
    return url.isValid() && !url.isRelative() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

bool UrlOpener::open(const QUrl& url) {
    if (!canOpen(url)) return false;
    if (handler()) return handler()(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setHandler(Handler h) { handler() = std::move(h); }
