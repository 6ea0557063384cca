/*
 * Builds the session singletons, connects them to the request layer and restores the stored
 * session. setup() has to run before the first lookup, since get() throws for an unregistered
 * type; it stores factories only, and an object is made when first asked for. The sources given to
 * session query the cubits at each call, so a changed tenant or user is seen without registering
 * again.
 */
#include "business_logic/helper/di.h"

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/rate/cubit/rate_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "data/services/session_access.h"
#include "platform/continuation.h"
#include "platform/server_access.h"

namespace di {

Container& sl() {
    static Container container;
    return container;
}

void setup() {
    Container& c = sl();
    c.registerLazySingleton<TenantCubit>([] { return new TenantCubit(TenantRepo(std::make_shared<TenantService>())); });
    c.registerLazySingleton<UserCubit>([] {
        // UserCubit keeps a plain pointer; the container goes on owning the TenantCubit.
        return new UserCubit(UserRepo(std::make_shared<UserService>()), &sl().get<TenantCubit>());
    });
    c.registerLazySingleton<BranchCubit>([] { return new BranchCubit(BranchRepo(std::make_shared<BranchService>())); });
    c.registerLazySingleton<RateCubit>([] { return new RateCubit(RateRepo(std::make_shared<RateService>())); });
    session::setSource({
        [] { return sl().get<TenantCubit>().baseApiUrl(); },
        [] { return sl().get<TenantCubit>().baseApiUrlWithoutVersion(); },
        []() -> std::optional<QString> {
            const auto& user = sl().get<UserCubit>().loggedInUser();
            if (!user) return std::nullopt;
            return user->accessToken;
        },
    });
    ServerAccess::instance().setTokenProvider([] { return session::token(); });
}

QFuture<void> restoreSession() {
    // A reference into the container, so the assignment below is remembered there and reset()
    // forgets it together with the singletons.
    std::optional<QFuture<void>>& restore = sl().restore();
    if (restore) return *restore;
    // Looking UserCubit up creates TenantCubit first; the user is restored before the tenant, and
    // the tenant whatever became of the user's restore.
    UserCubit& user = sl().get<UserCubit>();
    restore = thenWhileAlive(&user, user.initializeOrUpdateLoggedInUser(),
                             [](const QFuture<void>&) { sl().get<TenantCubit>().initializeOrUpdateCurrentTenant(); });
    return *restore;
}

}  // namespace di
