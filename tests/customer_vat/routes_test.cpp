// The routes of the customer and supplier browser and of the VAT declaration: each builds its
// screen without a state holder and without asking the server anything until the screen shows.
#include <gtest/gtest.h>

#include "invoice_services/service_fixture.h"
#include "invoice_state/print_qstring.h"
#include "presentation/screens/customers/customer_management_screen.h"
#include "presentation/screens/value_added_tax/value_added_tax_screen.h"
#include "business_logic/cubit/sanad/sanad_cubit.h"
#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"
#include "business_logic/cubit/sanad/sanad_row_cubit.h"
#include "business_logic/cubit/sanad/sanad_selection_cubit.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "presentation/screens/sanad/sanad_screen.h"
#include "routes.h"

#include <QSet>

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

// The table's 26 names, in the order they are tested. Each row whose screen is built opens it; a
// name with "/" added opens nothing. The voucher group gives each page its five holders, made on
// first use and closed when the page leaves.
TEST_F(ServiceFixture, TheRouteTableOpensEachBuiltNameAndTheVoucherGroupLivesWithItsPage) {
    const QStringList names{
        "/splash-screen", "/language-selection-screen", "/onboarding-screen", "/login-screen", "/",
        "/sales-screen", "/purchases-screen", "/sales-back-screen", "/selling-calibration-screen",
        "/buying-calibration-screen", "/purchases-back-screen", "/sanad-kabd-screen", "/sanad-sarf-screen",
        "/goldlock-screen", "/kashf-hesab-screen", "/balance-inquiry-screen", "/customers-screen",
        "/suppliers-screen", "/value-added-tax-screen", "/sales-report-screen", "/sales-back-report-screen",
        "/purchases-report-screen", "/purchases-back-report-screen", "/sales-details-report-screen",
        "/purchases-details-report-screen", "/report-screen"};
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 26);
    const QStringList built{"/splash-screen",     "/language-selection-screen", "/onboarding-screen",
                            "/login-screen",      "/",                          "/sanad-kabd-screen",
                            "/sanad-sarf-screen", "/customers-screen",          "/suppliers-screen",
                            "/value-added-tax-screen"};
    Routes routes;
    for (const QString& name : names) {
        auto route = routes.generateRoutes({name, {}});
        if (built.contains(name)) {
            ASSERT_TRUE(route) << name.toStdString();
            EXPECT_EQ(route->settings.name, name);
        }
        EXPECT_FALSE(routes.generateRoutes({name + "/", {}})) << name.toStdString();
    }

    for (SanadType type : {SanadType::Kabd, SanadType::Sarf}) {
        auto route = routes.generateRoutes({type == SanadType::Kabd ? "/sanad-kabd-screen" : "/sanad-sarf-screen", {}});
        RouteScope scope;
        route->provide(scope);
        EXPECT_FALSE(scope.created<SanadCubit>());
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        auto* screen = qobject_cast<SanadScreen*>(page.get());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->type(), type);
        EXPECT_TRUE(scope.created<SanadCubit>() && scope.created<SanadFieldVisibilityCubit>() &&
                    scope.created<SanadSelectionCubit>() && scope.created<SanadRowCubit>() &&
                    scope.created<SanadSettingCubit>());
        page.reset();
        scope.closeAll();
        EXPECT_TRUE(scope.get<SanadCubit>().isClosed());
        EXPECT_TRUE(scope.get<SanadFieldVisibilityCubit>().isClosed());
        EXPECT_TRUE(scope.get<SanadRowCubit>().isClosed());
    }
}
