/*
 * Signs in and out with POST requests built on the session's base URL, which therefore needs an
 * installed source before either call.
 */
#include "data/services/user_service.h"

#include "data/services/session_access.h"
#include "platform/server_access.h"

QFuture<ResultMap> UserService::login(const QString& password, const QString& userCode) {
    return ServerAccess::instance().postForm(
        ApiUrl(session::baseApiUrl()).path("/auth/login"),
        {{QStringLiteral("user_code"), userCode}, {QStringLiteral("password"), password}}, Access::Public);
}

QFuture<ResultMap> UserService::logout() {
    return ServerAccess::instance().post(ApiUrl(session::baseApiUrl()).path("/auth/logout")).then([](ResultMap map) {
        // A successful answer is cut down to its status; any other map reaches the caller
        // unchanged.
        if (result::ok(map)) return ResultMap{{QStringLiteral("status"), true}};
        return map;
    });
}
