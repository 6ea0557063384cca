#include "data/services/session_access.h"

#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"

namespace session {
QString baseApiUrl() { return di::sl().get<TenantCubit>().baseApiUrl(); }
QString baseApiUrlWithoutVersion() { return di::sl().get<TenantCubit>().baseApiUrlWithoutVersion(); }
std::optional<QString> token() {
    const auto& user = di::sl().get<UserCubit>().loggedInUser();
    if (!user) return std::nullopt;
    return user->accessToken;
}
}  // namespace session
