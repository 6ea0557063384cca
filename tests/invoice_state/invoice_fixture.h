/*
 * Lets tests run the sale repository against scripted HTTP answers. SetUp starts the server,
 * clears the preferences, rebuilds the container and points the tenant at the server; a test then
 * queues answers and calls through repo(). saleRow builds the JSON of one row for such an answer.
 */
#pragma once
// A tenant whose server is the loopback HTTPS test server, and the invoice stack over it.
#include <gtest/gtest.h>

#include "print_qstring.h"

#include <string>
#include <vector>

#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/helper/di.h"
#include "data/repos/sale_repo.h"
#include "data/services/invoice_service.h"
#include "platform/preferences.h"
#include "platform/server_access.h"
#include "support/await.h"
#include "support/test_https_server.h"

class InvoiceServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));
        ASSERT_TRUE(server.start());
        // Preferences is a shared instance, so values stored by an earlier test could otherwise
        // leak into this one.
        Preferences::instance().clear();
        di::sl().reset();
        di::setup();
        auto& tenant = di::sl().get<TenantCubit>();
        tenant.setCurrentTenant(Tenant{QStringLiteral("1"), QStringLiteral("Demo"), server.host()});
        tenant.initializeOrUpdateCurrentTenant();
    }
    void TearDown() override { di::sl().reset(); }

    std::shared_ptr<SaleRepo> repo(InvoiceKind kind = InvoiceKind::Sales) {
        return std::make_shared<SaleRepo>(makeInvoiceService(kind));
    }
    // The next answer of the server.
    void answer(int status, const QByteArray& body) { server.enqueue(ScriptedAnswer::json(status, body)); }

    TestHttpsServer server;
};

// One invoice row as the server sends it.
inline QByteArray saleRow(const char* bondNum, const char* quantity, const char* total, const char* karat,
                          const char* invoiceTotal = "110") {
    // Arguments are inserted unescaped. karat goes in without quotes and must be valid JSON by
    // itself, so 21 gives a number and null a null; the other arguments become JSON strings.
    return QByteArray(R"({"bond_num":")") + bondNum + R"(","quantity":")" + quantity + R"(","selling_price":"50",)" +
           R"("salary":"5","vat":"15","total":")" + total + R"(","quantity_num":"1","branch_code_id":"2",)" +
           R"("invoice_total":")" + invoiceTotal + R"(","discount_total":"0","discount_total_value":"0",)" +
           R"("total_selling_price":"126.5","item_card":{"currency":{"related_currency":)" + karat + "}}}";
}
