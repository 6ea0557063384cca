/*
 * Fetches the gold and silver rates with public access, from the session's base URL without its
 * version.
 */
#include "data/services/rate_service.h"

#include "data/services/session_access.h"
#include "platform/server_access.h"

QFuture<ResultMap> RateService::getGoldSilverRate() {
    return ServerAccess::instance().get(ApiUrl(session::baseApiUrlWithoutVersion()).path("/gold-silver-rates"),
                                        Access::Public);
}
