// The routes of the customer and supplier browser and of the VAT declaration: each builds its
// screen without a state holder and without asking the server anything until the screen shows.
#include <gtest/gtest.h>

#include "invoice_services/service_fixture.h"
#include "invoice_state/print_qstring.h"
#include "presentation/screens/customers/customer_management_screen.h"
#include "presentation/screens/value_added_tax/value_added_tax_screen.h"
#include "routes.h"

TEST_F(ServiceFixture, AccountRoutesBuildTheirScreensAndSendNothingUntilShown) {
    Routes routes;
    struct Row {
        const char* name;
        int supplier;  // -1: the VAT screen
    } rows[] = {{"/customers-screen", 0}, {"/suppliers-screen", 1}, {"/value-added-tax-screen", -1}};
    for (const Row& row : rows) {
        auto route = routes.generateRoutes({row.name, QVariant(7)});
        ASSERT_TRUE(route) << row.name;
        EXPECT_FALSE(route->provide) << row.name;  // no state holder
        RouteScope scope;
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        if (row.supplier < 0) {
            EXPECT_TRUE(qobject_cast<ValueAddedTaxScreen*>(page.get())) << row.name;
        } else {
            auto* screen = qobject_cast<CustomerManagementScreen*>(page.get());
            ASSERT_TRUE(screen) << row.name;
            EXPECT_EQ(screen->isSupplier(), row.supplier == 1);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(server.requests.isEmpty()) << row.name;
        EXPECT_FALSE(routes.generateRoutes({QString::fromLatin1(row.name) + "/", {}})) << row.name;
    }
}
