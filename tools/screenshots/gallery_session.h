#pragma once
// The session screens of the gallery need: a tenant whose server accepts connections and never
// answers, so that whatever a screen asks for at start stays under way while the gallery hands it
// its states, and branch 1 as the current branch.
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"

namespace gallery {

// The port of a loopback server that accepts connections and never answers.
inline quint16 silentPort() {
    static QTcpServer* silent = nullptr;
    if (!silent) {
        silent = new QTcpServer;
        silent->listen(QHostAddress::LocalHost, 0);
    }
    return silent->serverPort();
}

// The demo tenant, on the silent server, as the current tenant.
inline void useSilentTenant() {
    auto& tenants = di::sl().get<TenantCubit>();
    Tenant tenant;
    tenant.id = QStringLiteral("1");
    tenant.name = QStringLiteral("Demo");
    tenant.domain = QStringLiteral("127.0.0.1:%1").arg(silentPort());
    tenants.setCurrentTenant(tenant);
    tenants.initializeOrUpdateCurrentTenant();
}

inline void silentSession() {
    if (di::sl().isEmpty()) di::setup();
    useSilentTenant();
    di::sl().get<BranchCubit>().setCurrentBranchId(1);
}

// A signed-in user who may switch number series, so that the document bars show the series
// button. Asked for by every entry that shows a document bar, in both languages: an entry before
// it may have started the container afresh.
inline void signInSwitchingUser() {
    if (di::sl().isEmpty()) di::setup();
    auto& users = di::sl().get<UserCubit>();
    if (users.loggedInUser() && users.loggedInUser()->mainRole == 0) return;
    User user;
    user.id = QStringLiteral("1");
    user.userCode = QStringLiteral("demo");
    user.accessToken = QStringLiteral("gallery");
    user.mainRole = 0;
    QEventLoop loop;
    users.setLoggedInUser(user).then(&loop, [&](bool) {
        users.initializeOrUpdateLoggedInUser().then(&loop, [&] { loop.quit(); });
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace gallery
