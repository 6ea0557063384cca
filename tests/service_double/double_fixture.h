#pragma once
// A running stand-in whose CA the client trusts and whose directory the client uses, with a fresh
// container and empty stores; signIn() goes through the client's own sign-in.
#include <gtest/gtest.h>

#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "support/double_process.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "platform/server_access.h"
#include "support/app_session.h"
#include "support/await.h"

class DoubleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(serveDirectoryFrom(stand)) << stand.errorOutput().toStdString();
        resetDevice();
        di::setup();
    }
    void TearDown() override { di::sl().reset(); }

    UserCubit& user() { return di::sl().get<UserCubit>(); }
    TenantCubit& tenant() { return di::sl().get<TenantCubit>(); }

    // Signs in through UserCubit and waits for the outcome; "" on success, else the error's text.
    QString signIn(const QString& tenantCode, const QString& userCode, const QString& password) {
        user().login(password, tenantCode, userCode);
        const bool done = waitUntil([&] { return stateIs<LoginSuccess>(user().state()) || stateIs<LoginError>(user().state()); });
        if (!done) return QStringLiteral("timed out");
        if (auto error = stateAs<LoginError>(user().state())) return error->msg;
        return {};
    }
    QString signInAsAdmin() { return signIn("demo", "admin", "demo123"); }

    DoubleProcess stand;
};
