/*
 * Gives a service test a running HTTPS server, a tenant pointing at it and the token tok. SetUp
 * and TearDown reset the dependency container around each test, and standardHeaders builds the
 * header list that recorded requests are compared with.
 */
#pragma once
// A signed-in session whose tenant is the loopback HTTPS test server.
#include <gtest/gtest.h>

#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/server_access.h"
#include "support/await.h"
#include "support/test_https_server.h"

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));
        // Has to come before the tenant is set, which takes its address from server.host().
        ASSERT_TRUE(server.start());
        di::sl().reset();
        di::setup();
        auto& tenants = di::sl().get<TenantCubit>();
        tenants.setCurrentTenant(Tenant{QStringLiteral("1"), QStringLiteral("Demo"), server.host()});
        tenants.initializeOrUpdateCurrentTenant();
        ServerAccess::instance().setTokenProvider([] { return std::optional<QString>(QStringLiteral("tok")); });
    }
    void TearDown() override {
        // ServerAccess is a singleton that outlives the test, so the provider is removed by hand.
        ServerAccess::instance().setTokenProvider({});
        di::sl().reset();
    }

    // The only request the server received.
    const RecordedRequest& onlyRequest() const {
        EXPECT_EQ(server.requests.size(), 1);
        return server.requests.last();
    }

    // Order counts in the comparison: "second" puts Content-Type after Accept, "last" puts it at
    // the end, and the empty default leaves it out.
    static HeaderList standardHeaders(const QByteArray& contentTypeAt = "") {
        HeaderList headers{{"Accept", "application/json"}};
        if (contentTypeAt == "second") headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer tok")));
        headers.append(qMakePair(QByteArray("Accept-Language"), QByteArray("ar")));
        headers.append(qMakePair(QByteArray("App-Version-Id"), QByteArray("1.0")));
        headers.append(qMakePair(QByteArray("X-Client-Type"), QByteArray("mobile")));
        if (contentTypeAt == "last") headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        return headers;
    }

    TestHttpsServer server;
};
