#pragma once
// The store update check. On the desktop no store delivers updates, so the check always answers
// that no update is required; the required-update path of the splash screen stays whole and is
// reached through a replaced service (tests).
#include <QFuture>
#include <QString>
#include <memory>
#include <optional>

enum class AppUpdateStore { googlePlay, appStore, other };

// "AppUpdateStore." followed by the value's name.
QString appUpdateStoreText(AppUpdateStore store);

// What a required update looks like.
struct AppUpdateInfo {
    std::optional<QString> version;
    QString storeUrl;
    AppUpdateStore storeKind = AppUpdateStore::other;
    bool immediateUpdateAllowed = false;
};

class AppUpdateService {
public:
    virtual ~AppUpdateService() = default;

    // The required update, or none. Here: none, at once.
    virtual QFuture<std::optional<AppUpdateInfo>> checkForRequiredUpdate();
    // Whether the store could be opened: an immediate in-app update where the store offers one,
    // else the store's link opened with the system's default handler.
    virtual QFuture<bool> openStore(const AppUpdateInfo& info);

    static AppUpdateService& instance();
    // Replaces the service the application uses; nullptr restores the platform's own.
    static void setInstance(std::unique_ptr<AppUpdateService> service);

protected:
    // The store's own in-app update; no store offers one on the desktop.
    virtual QFuture<bool> requestImmediateUpdate(const AppUpdateInfo& info);
    // Opens a link with the system's default handler.
    virtual bool openUrl(const QUrl& url);
};
