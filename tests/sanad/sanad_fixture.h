/*
 * Gives voucher tests a tenant, a bearer token and a repository whose requests go to a server run
 * by the test itself. A test queues a reply with answer(), makes a call on what repo() returns,
 * then reads lastTarget() or server.requests to see what was sent. Preferences and the service
 * locator are emptied before the tenant is set, so a test starts without the state of the one
 * before.
 */
#pragma once
// A tenant whose server is the loopback HTTPS test server, and the voucher stack over it.
#include <gtest/gtest.h>

#include <QString>
#include <ostream>

#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/helper/di.h"
#include "data/repos/sanad_repo.h"
#include "platform/preferences.h"
#include "platform/server_access.h"
#include "support/await.h"
#include "support/test_https_server.h"

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace,
// where QString lives.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class SanadServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));
        ASSERT_TRUE(server.start());
        Preferences::instance().clear();
        di::sl().reset();
        di::setup();
        auto& tenant = di::sl().get<TenantCubit>();
        // A server that failed to start has already ended SetUp, so host() is asked of a running
        // one.
        tenant.setCurrentTenant(Tenant{QStringLiteral("1"), QStringLiteral("Demo"), server.host()});
        tenant.initializeOrUpdateCurrentTenant();
        // standardHeaders() expects this token as "Bearer tok"; change both together.
        ServerAccess::instance().setTokenProvider([] { return std::optional<QString>(QStringLiteral("tok")); });
    }
    void TearDown() override { di::sl().reset(); }

    std::shared_ptr<SanadRepo> repo(SanadType type = SanadType::Kabd) {
        return std::make_shared<SanadRepo>(std::make_shared<SanadService>(type));
    }
    void answer(int status, const QByteArray& body) { server.enqueue(ScriptedAnswer::json(status, body)); }
    static HeaderList standardHeaders(bool contentType = false) {
        HeaderList headers{{"Accept", "application/json"},
                           {"Authorization", "Bearer tok"},
                           {"Accept-Language", "ar"},
                           {"App-Version-Id", "1.0"},
                           {"X-Client-Type", "mobile"}};
        if (contentType) headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        return headers;
    }
    // Empty when no request came, since last() may not be called on an empty list.
    QByteArray lastTarget() const { return server.requests.isEmpty() ? QByteArray() : server.requests.last().target; }

    TestHttpsServer server;
};

// One voucher row as the server sends it.
inline QByteArray sanadRow(const char* bondNum, const char* money, const char* account = "11") {
    // The arguments are pasted in unescaped: a quote or backslash in one would break the JSON.
    return QByteArray(R"({"bond_num":")") + bondNum + R"(","money":")" + money +
           R"(","branch_code_id":"2","bond_date":"2024/05/07","sanad_kabd_state":"head","state":"row",)" +
           R"("currency_id":"1","payment_method_id":"0","account_guide_id":")" + account + R"(","kayed_num":"K9"})";
}
