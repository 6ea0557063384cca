/*
 * Fetches the branch list with one GET and returns the answer undecoded.
 */
#include "data/services/branch_service.h"

#include "data/services/session_access.h"
#include "platform/server_access.h"

QFuture<ResultMap> BranchService::myBranches() {
    return ServerAccess::instance().get(ApiUrl(session::baseApiUrl()).path("/default/mybranches"));
}
