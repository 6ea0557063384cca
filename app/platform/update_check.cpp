/*
 * Keeps one replaceable update service and gives the default answers of its operations: the check
 * and the in-app request both finish at once, with no update and with false. Opening the store
 * tries the in-app request first where the info permits it, and falls back to the store link.
 */
#include "platform/update_check.h"

#include <QDesktopServices>
#include <QPromise>
#include <QUrl>

namespace {
std::unique_ptr<AppUpdateService>& current() {
    static std::unique_ptr<AppUpdateService> service;
    return service;
}

}  // namespace

QString appUpdateStoreText(AppUpdateStore store) {
    switch (store) {
        case AppUpdateStore::googlePlay: return QStringLiteral("AppUpdateStore.googlePlay");
        case AppUpdateStore::appStore: return QStringLiteral("AppUpdateStore.appStore");
        case AppUpdateStore::other: break;
    }
    return QStringLiteral("AppUpdateStore.other");
}

AppUpdateService& AppUpdateService::instance() {
    // setInstance(nullptr) empties the slot, so the next call here builds the default again. A
    // replaced service is destroyed, along with references handed out earlier.
    if (!current()) current() = std::make_unique<AppUpdateService>();
    return *current();
}

void AppUpdateService::setInstance(std::unique_ptr<AppUpdateService> service) { current() = std::move(service); }

QFuture<std::optional<AppUpdateInfo>> AppUpdateService::checkForRequiredUpdate() {
    return QtFuture::makeReadyFuture(std::optional<AppUpdateInfo>());
}

QFuture<bool> AppUpdateService::requestImmediateUpdate(const AppUpdateInfo&) { return QtFuture::makeReadyFuture(false); }

bool AppUpdateService::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

QFuture<bool> AppUpdateService::openStore(const AppUpdateInfo& info) {
    auto byLink = [this, info]() -> bool {
        const QUrl url(info.storeUrl, QUrl::TolerantMode);
        // A link without a scheme, such as "example.com/app", gives false.
        if (!url.isValid() || url.scheme().isEmpty()) return false;
        return openUrl(url);
    };
    if (info.storeKind == AppUpdateStore::googlePlay && info.immediateUpdateAllowed) {
        return requestImmediateUpdate(info)
            .then([byLink](bool updated) { return updated || byLink(); })
            .onFailed([byLink] { return byLink(); });
    }
    return QtFuture::makeReadyFuture(byLink());
}
