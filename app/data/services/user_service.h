#pragma once
#include <QFuture>

#include "platform/result_map.h"

// Sign-in and sign-out on the tenant's server.
class UserService {
public:
    virtual ~UserService() = default;
    // POST /auth/login with the form fields "user_code" and "password", public headers.
    virtual QFuture<ResultMap> login(const QString& password, const QString& userCode);
    // POST /auth/logout with the token and no body; 200 gives {"status": true} alone.
    virtual QFuture<ResultMap> logout();
};
