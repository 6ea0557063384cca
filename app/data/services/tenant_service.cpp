/*
 * Looks up a tenant with one GET whose base comes from Settings, so the URL is built without
 * session::baseApiUrl().
 */
#include "data/services/tenant_service.h"

#include "platform/server_access.h"
#include "platform/settings.h"

QFuture<ResultMap> TenantService::showTenant(const QString& code) {
    return ServerAccess::instance().get(ApiUrl(Settings::directoryUrl()).path("/v1/default/tenants").segment(code),
                                        Access::Public);
}
