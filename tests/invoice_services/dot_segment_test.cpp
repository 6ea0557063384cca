#include <functional>

#include "data/services/quick_add_customer_service.h"
#include "data/services/sale_back_service.h"
#include "data/services/sale_service.h"
#include "service_fixture.h"

namespace {
using PathSegmentTest = ServiceFixture;
}  // namespace

// "", "." and ".." as a document number or an account id would address another resource once the URL
// parser folds them: the operation fails with the fixed text and nothing leaves the client.
TEST_F(PathSegmentTest, EmptyAndDotSegmentsAreRefusedAndNothingIsSent) {
    SaleService sales;
    SaleBackService returns;
    QuickAddCustomerService accounts;
    const struct {
        const char* name;
        std::function<QFuture<ResultMap>()> call;
    } cases[] = {
        {"show ..", [&] { return sales.showSale("..", 3, std::nullopt); }},
        {"show .", [&] { return sales.showSale(".", 3, std::nullopt); }},
        {"delete ..", [&] { return sales.deleteSale(".."); }},
        {"delete .", [&] { return sales.deleteSale("."); }},
        {"update ..", [&] {
             return sales.updateSale(Json::parse(R"({"val":[{"bond_num":".."}],"def_branch":"2"})"));
         }},
        {"source lookup ..", [&] { return returns.fetchFromSalesInvoice(3, ".."); }},
        {"account delete ..", [&] { return accounts.destroy(".."); }},
        // An empty number would name the collection itself: PATCH …/sales/, DELETE …/sales//delete.
        {"show empty", [&] { return sales.showSale("", 3, std::nullopt); }},
        {"delete empty", [&] { return sales.deleteSale(""); }},
        {"update empty", [&] {
             return sales.updateSale(Json::parse(R"({"val":[{"bond_num":""}],"def_branch":"2"})"));
         }},
        {"source lookup empty", [&] { return returns.fetchFromSalesInvoice(3, ""); }},
        {"account delete empty", [&] { return accounts.destroy(""); }},
    };
    server.setHandler([](const RecordedRequest&) { return ScriptedAnswer::json(200, "{}"); });
    for (const auto& c : cases) {
        const ResultMap map = awaitFuture(c.call());
        EXPECT_FALSE(result::ok(map)) << c.name;
        EXPECT_EQ(result::msg(map), failure::kSomethingWentWrong) << c.name;
    }
    EXPECT_TRUE(server.requests.isEmpty());
    // A number that only holds dots among other characters is an ordinary segment.
    awaitFuture(sales.showSale("...", 3, std::nullopt));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].target, "/api/v1/default/sales/...?def_branch=3");
}
